// The two palettes docked under the menu bar, one per row: hidden and shown
// again from the View menu, the palette that comes back takes the row below
// the one that stayed; dragged out by its grip and back into the bar by its
// caption, or moved by its grip within the bar, each palette keeps a row of
// its own with every button shown.
// The tool palette: its columns, the choice of a tool and its keys.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDockWidget>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>
#include <QWhatsThis>

#include "ui/desktop/desktop_fixture.h"
#include "ui/mainwindow/main_menus.h"
#include "ui/mainwindow/main_palettes.h"
#include "ui/mainwindow/menu_table.h"

namespace hgn {
namespace {

class PaletteRowsDesktop : public testing::AnsweringProgram {
 protected:
  QDockWidget* Std() { return main_->Palettes().Panel(3); }
  QDockWidget* Edit() { return main_->Palettes().Panel(4); }
  // The row of a docked palette by its place on the screen.
  static int Top(const QDockWidget* d) { return d->mapToGlobal(QPoint(0, 0)).y(); }
};

TEST_F(PaletteRowsDesktop, APaletteShownAgainTakesTheRowBelowTheOther) {
  const struct {
    const char* Row;
    int Palette;  // 3 standard, 4 edit
  } cases[] = {{"標準ﾊﾟﾚｯﾄ", 3}, {"編集ﾊﾟﾚｯﾄ", 4}, {"標準ﾊﾟﾚｯﾄ", 3}};
  for (const auto& c : cases) {
    QDockWidget* own = main_->Palettes().Panel(c.Palette);
    QDockWidget* other = main_->Palettes().Panel(7 - c.Palette);
    ASSERT_FALSE(own->isFloating());
    ASSERT_FALSE(other->isFloating());
    ASSERT_TRUE(Menu(QStringLiteral("表示"), QString::fromUtf8(c.Row)));
    HGN_WAIT_FOR(own->isHidden(), std::string("the palette stayed shown: ") + c.Row);
    x.Settle();
    const int otherTop = Top(other);
    ASSERT_TRUE(Menu(QStringLiteral("表示"), QString::fromUtf8(c.Row)));
    HGN_WAIT_FOR(own->isVisible(), std::string("the palette did not come back: ") + c.Row);
    HGN_EXPECT_WAIT_FOR(Top(own) > Top(other), std::string("the palette came back above the other: ") + c.Row);
    // The one that stayed keeps the first row.
    EXPECT_EQ(Top(other), otherTop) << c.Row;
  }
}

// The docked rows at three widths of the main window, the widest again at
// the end: every button and cell stands where the row puts it from the
// panel's left edge; a narrow window hides each button and font cell whose
// right edge comes within 11 pixels of the panel's end (the first standard
// button always shows), and the monitor and the zoom cell while the row is
// cut off.
TEST_F(PaletteRowsDesktop, TheDockedRowsKeepTheirPlacesAndANarrowWindowHidesWhatPassesTheirEnd) {
  MainPalettes& pal = main_->Palettes();
  const int stdLeft[16] = {11, 34, 57, 80, 109, 132, 155, 184, 207, 236, 259, 282, 311, 334, 357, 386};
  const int editLeft[18] = {171, 194, 217, 246, 269, 292, 321, 344, 373, 396, 419, 448, 471, 494, 523, 546, 569, 592};
  const struct {
    int Left;
    int Width;
  } cells[3] = {{11, 114}, {125, 40}, {622, 48}};
  main_->showNormal();
  for (int width : {1000, 450, 300, 1000}) {
    SCOPED_TRACE(width);
    main_->resize(width, main_->height());
    HGN_WAIT_FOR(main_->width() == width && Std()->width() == width && Edit()->width() == width,
                 "the docked rows are " + std::to_string(Std()->width()) + " and " + std::to_string(Edit()->width()) +
                     " wide");
    x.Settle();
    const bool cut = width < 675;
    for (int i = 0; i < 16; ++i) {
      const QToolButton* b = pal.MButton(i);
      EXPECT_EQ(b->mapTo(Std(), QPoint(0, 0)), QPoint(stdLeft[i], 2)) << "standard button " << i;
      EXPECT_EQ(b->isVisible(), i == 0 || width >= stdLeft[i] + 23 + 11) << "standard button " << i;
    }
    for (int i = 0; i < 18; ++i) {
      const QToolButton* b = pal.EButton(i);
      EXPECT_EQ(b->mapTo(Edit(), QPoint(0, 0)), QPoint(editLeft[i], 2)) << "edit button " << i;
      EXPECT_EQ(b->isVisible(), width >= editLeft[i] + 23 + 11) << "edit button " << i;
    }
    for (int c = 0; c < 3; ++c) {
      const QComboBox* cell = pal.TxtDai(c);
      EXPECT_EQ(cell->mapTo(Edit(), QPoint(0, 0)), QPoint(cells[c].Left, 4)) << "text cell " << c;
      EXPECT_EQ(cell->isVisible(), c == 2 ? !cut : width >= cells[c].Left + cells[c].Width + 11) << "text cell " << c;
    }
    EXPECT_EQ(pal.MoniLbl(0)->isVisible(), !cut);
    EXPECT_EQ(pal.MoniLbl(1)->isVisible(), !cut);
  }
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
}

// The site plan with both palettes docked: the standard palette in row 1,
// the edit palette in row 2.
class PaletteDockingDesktop : public testing::SitePlanProgram {
 protected:
  MainPalettes& Pal() { return main_->Palettes(); }
  QDockWidget* Std() { return Pal().Panel(3); }
  QDockWidget* Edit() { return Pal().Panel(4); }
  static int Top(const QDockWidget* d) { return d->mapToGlobal(QPoint(0, 0)).y(); }
  // The bar's lower edge on the screen: the top of the drawing windows' area.
  int BarBottom() { return main_->Area()->mapToGlobal(QPoint(0, 0)).y(); }
  // A point of a palette's grip (docked) or of its caption left of its close
  // box (floating).
  QPoint Handle(QDockWidget* d) {
    QWidget* title = d->titleBarWidget();
    return d->isFloating() ? x.At(title, QPoint(30, title->height() / 2)) : x.Centre(title);
  }
  // A row of the View menu chosen by the keys alone (no click, which a held
  // window manager would keep).
  void ViewRowByKeys(const QString& row) {
    x.Key(QStringLiteral("alt+v"));
    QMenu* menu = nullptr;
    HGN_WAIT_FOR((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr,
                 "the View menu did not open");
    QAction* wanted = nullptr;
    for (QAction* a : menu->actions())
      if (a->text().startsWith(row)) wanted = a;
    ASSERT_NE(wanted, nullptr) << "no row " << row.toStdString();
    for (int i = 0; i < menu->actions().size() && menu->activeAction() != wanted; ++i) {
      const QAction* before = menu->activeAction();
      x.Key(QStringLiteral("Down"));
      HGN_WAIT_FOR(menu->activeAction() != before, "Down did not move in the View menu");
    }
    ASSERT_EQ(menu->activeAction(), wanted);
    x.Key(QStringLiteral("Return"));
    HGN_WAIT_FOR(QApplication::activePopupWidget() == nullptr, "the View menu stayed open");
  }
  // Both palettes in rows of their own, in this order from the top, each row
  // whole: every button, the monitor and the zoom cell shown, no overflow
  // mark. The standard palette's last buttons and the monitor by name.
  void ExpectRows(QDockWidget* upper, QDockWidget* lower, const std::string& what) {
    HGN_EXPECT_WAIT_FOR(!upper->isFloating() && !lower->isFloating() && Top(lower) >= Top(upper) + upper->height(),
                        what + ": the palettes share a row or stand in the wrong order; tops " +
                            std::to_string(Top(upper)) + " and " + std::to_string(Top(lower)));
    x.Settle();
    for (int k = 0; k < 2; ++k) {
      PaletteBar* bar = Pal().Bar(k);
      EXPECT_FALSE(bar->IsCutOff()) << what << ": palette " << k << " is cut off, " << bar->width() << " wide";
      EXPECT_EQ(bar->Dock(), 0) << what;
    }
    for (int i = 0; i < kStdButtonCount; ++i) {
      const QToolButton* b = Pal().MButton(i);
      EXPECT_TRUE(b->isVisible() && b->mapTo(Std(), QPoint(b->width(), 0)).x() <= Std()->width())
          << what << ": standard button " << i << " is not shown";
    }
    for (int i = 0; i < kEditButtonCount; ++i)
      EXPECT_TRUE(Pal().EButton(i)->isVisible()) << what << ": edit button " << i << " is not shown";
    EXPECT_TRUE(Pal().MoniLbl(0)->isVisible() && Pal().MoniLbl(1)->isVisible()) << what << ": the monitor is hidden";
    EXPECT_TRUE(Pal().TxtDai(2)->isVisible()) << what << ": the zoom cell is hidden";
  }
};

// Out by the grip and back by the caption, twice: once onto the edit
// palette's row right of it (below its top), once onto the menu bar (above
// its top). A double click on the floating caption leaves it floating.
TEST_F(PaletteDockingDesktop, APaletteDockedBackByItsCaptionTakesARowOfItsOwn) {
  ASSERT_NO_FATAL_FAILURE(ExpectRows(Std(), Edit(), "at the start"));
  const struct {
    const char* what;
    bool above;  // dropped with the outline's top above the edit palette's
  } walks[] = {{"onto the edit palette's row", false}, {"onto the menu bar", true}};
  for (const auto& w : walks) {
    SCOPED_TRACE(w.what);
    // Out of the bar by the grip, onto the drawing: it floats in the stored
    // layout 2 (two rows, the monitor in the second), and the edit palette
    // moves up to row 1.
    const int menuBottom = Top(Std()) < Top(Edit()) ? Top(Std()) : Top(Edit());
    const QPoint grip = Handle(Std());
    const QPoint drop = x.At(main_->Area(), QPoint(300, 250));
    // Where the outline's corner ends: the palette's corner moved by the drag.
    const QPoint corner = Std()->mapToGlobal(QPoint(0, 0)) + (drop - grip);
    x.Drag(grip, drop);
    HGN_WAIT_FOR(Std()->isFloating() && Std()->windowHandle() != nullptr && Std()->windowHandle()->isExposed(),
                 "the standard palette did not float");
    // There, though the bar has lost a row meanwhile.
    x.WindowManagerSettle();
    HGN_EXPECT_WAIT_FOR(Std()->frameGeometry().topLeft() == corner,
                        "it floats at " + std::to_string(Std()->frameGeometry().top()) + ", not at the drop's " +
                            std::to_string(corner.y()));
    HGN_EXPECT_WAIT_FOR(Pal().Bar(0)->Dock() == 3 && Pal().FloatLayout(0) == 2,
                        "it floats in layout " + std::to_string(Pal().FloatLayout(0)));
    HGN_EXPECT_WAIT_FOR(Top(Edit()) == menuBottom, "the edit palette did not move up to row 1");
    EXPECT_EQ(Pal().DockRow(0), 0);
    EXPECT_EQ(Pal().DockRow(1), 1);
    // A double click on the caption does not dock it.
    const QPoint placed = Std()->frameGeometry().topLeft();
    x.DoubleClick(Handle(Std()));
    x.Settle();
    EXPECT_TRUE(Std()->isFloating()) << "a double click docked the palette";
    EXPECT_EQ(Std()->frameGeometry().topLeft(), placed) << "a double click moved the palette";
    // Back by the caption, the outline's top inside the bar: right of the
    // edit palette a little below its top, or on the menu bar above it.
    const QPoint from = Handle(Std());
    const int grabbed = from.y() - Std()->frameGeometry().top();
    const int outlineTop = w.above ? Top(Edit()) - 8 : Top(Edit()) + 6;
    ASSERT_LT(outlineTop, BarBottom());
    x.Drag(from, QPoint(main_->mapToGlobal(QPoint(main_->width() - 250, 0)).x(), outlineTop + grabbed));
    if (w.above)
      ExpectRows(Std(), Edit(), w.what);
    else
      ExpectRows(Edit(), Std(), w.what);
    EXPECT_EQ(Pal().DockRow(0), w.above ? 1 : 2);
    EXPECT_EQ(Pal().DockRow(1), w.above ? 2 : 1);
    Shot(QStringLiteral("palette-docked-back-") + (w.above ? QStringLiteral("above") : QStringLiteral("below")));
  }
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
}

// The window manager frames a palette pulled out of the bar late (a busy
// machine): while it does, the program is told of the frame's passing
// place at the screen's corner, and the bar above the client area changes
// meanwhile (the edit palette hidden and shown again from the View menu).
// The palette floats at the drop all the same, not at the client area's
// corner. Once: the manager that has carried out the requests it kept may
// still move the new window a moment later (the program puts it back), so a
// press right after would not be sure to reach it; the way back into the
// bar is walked by the test above.
TEST_F(PaletteDockingDesktop, APalettePulledOutStaysAtTheDropWhileTheWindowManagerFramesIt) {
  ASSERT_NO_FATAL_FAILURE(ExpectRows(Std(), Edit(), "before"));
  const QPoint grip = Handle(Std());
  const QPoint drop = x.At(main_->Area(), QPoint(300, 250));
  const QPoint corner = Std()->mapToGlobal(QPoint(0, 0)) + (drop - grip);
  // Held once the drag is under way: the manager's grab on a press waits
  // for it.
  x.MoveTo(grip);
  x.Press();
  x.MoveTo(grip + (drop - grip) / 2);
  ASSERT_TRUE(x.WindowManagerHold()) << "the desktop names no window manager";
  x.MoveTo(drop);
  x.Release();
  HGN_WAIT_FOR(Std()->isFloating() && Std()->frameGeometry().topLeft() == corner,
               "the standard palette did not float at the drop");
  x.ReportGeometryLate(Std(), QRect(QPoint(0, 0), Std()->size()));
  x.Settle();
  for (bool shown : {false, true}) {
    ASSERT_NO_FATAL_FAILURE(ViewRowByKeys(QStringLiteral("編集ﾊﾟﾚｯﾄ")));
    HGN_WAIT_FOR(Edit()->isVisible() == shown, "the View menu did not hide or show the edit palette");
    x.Settle();
  }
  x.WindowManagerRelease();
  x.WindowManagerSettle();
  HGN_EXPECT_WAIT_FOR(x.ServerShows(Std()), "the standard palette is not shown");
  HGN_EXPECT_WAIT_FOR(Std()->frameGeometry().topLeft() == corner &&
                          x.ServerRect(Std()).topLeft() == Std()->geometry().topLeft(),
                      "it floats at " + std::to_string(Std()->frameGeometry().left()) + ", " +
                          std::to_string(Std()->frameGeometry().top()) + ", not at the drop's " +
                          std::to_string(corner.x()) + ", " + std::to_string(corner.y()));
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
}

// The upper palette moved by its grip below the lower one's top swaps the
// rows, and back again; moved less, it keeps its row.
TEST_F(PaletteDockingDesktop, APaletteMovedByItsGripWithinTheBarSwapsRows) {
  ASSERT_NO_FATAL_FAILURE(ExpectRows(Std(), Edit(), "at the start"));
  // A little down, not as far as the edit palette's top: nothing changes.
  const QPoint grip = Handle(Std());
  x.Drag(grip, grip + QPoint(40, (Top(Edit()) - Top(Std())) / 2));
  x.Settle();
  ExpectRows(Std(), Edit(), "moved within its row");
  for (QDockWidget* moved : {Std(), Edit()}) {
    QDockWidget* other = moved == Std() ? Edit() : Std();
    SCOPED_TRACE(moved == Std() ? "the standard palette" : "the edit palette");
    // The upper one, its outline's top 4 pixels below the lower one's top.
    ASSERT_LT(Top(moved), Top(other));
    const QPoint from = Handle(moved);
    x.Drag(from, from + QPoint(0, Top(other) - Top(moved) + 4));
    ExpectRows(other, moved, "moved below the other's top");
  }
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
}

// In What's-This mode a docked palette's grip drags the palette out as at
// other times, no help shown and the mode going on; the caption of the
// floating palette then does nothing, not even dock it. Out of the mode the
// caption docks it again. Twice.
TEST_F(PaletteDockingDesktop, InHelpModeTheGripStillDragsAndTheCaptionDoesNothing) {
  const auto helpShown = [] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && QLatin1String(w->metaObject()->className()) == QLatin1String("QWhatsThat")) return true;
    return false;
  };
  for (int walk = 0; walk < 2; ++walk) {
    SCOPED_TRACE(walk == 0 ? "first walk" : "second walk");
    ASSERT_FALSE(Std()->isFloating());
    x.Click(FreeDrawingPoint());
    x.Key(QStringLiteral("shift+F1"));
    HGN_WAIT_FOR(QWhatsThis::inWhatsThisMode(), "Shift+F1 did not enter the help mode");
    x.Drag(Handle(Std()), x.At(main_->Area(), QPoint(300, 250)));
    HGN_WAIT_FOR(Std()->isFloating() && Std()->windowHandle() != nullptr && Std()->windowHandle()->isExposed(),
                 "the grip did not drag the palette out in the help mode");
    x.WindowManagerSettle();
    EXPECT_FALSE(helpShown()) << "the grip showed help";
    EXPECT_TRUE(QWhatsThis::inWhatsThisMode()) << "the grip ended the help mode";
    // The caption dragged into the bar: the palette stays where it floats.
    const QPoint placed = Std()->frameGeometry().topLeft();
    const QPoint from = Handle(Std());
    const QPoint into(from.x(), Top(Edit()) + 6 + (from.y() - placed.y()));
    x.Drag(from, into);
    x.Settle();
    EXPECT_TRUE(Std()->isFloating()) << "the caption docked the palette in the help mode";
    EXPECT_EQ(Std()->frameGeometry().topLeft(), placed) << "the caption moved the palette in the help mode";
    EXPECT_TRUE(QWhatsThis::inWhatsThisMode()) << "the caption ended the help mode";
    EXPECT_FALSE(helpShown()) << "the caption showed help";
    x.Key(QStringLiteral("Escape"));
    HGN_WAIT_FOR(!QWhatsThis::inWhatsThisMode(), "Esc did not leave the help mode");
    // Out of it, the same drag docks the palette below the edit palette.
    x.Drag(Handle(Std()), into);
    ExpectRows(Edit(), Std(), "docked again");
  }
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
}

// In What's-This mode a close box does nothing: the project window and the
// floating standard palette stay shown, no help comes up and the mode goes
// on. Each twice.
TEST_F(PaletteDockingDesktop, InHelpModeACloseBoxDoesNothing) {
  const auto helpShown = [] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && QLatin1String(w->metaObject()->className()) == QLatin1String("QWhatsThat")) return true;
    return false;
  };
  x.Drag(Handle(Std()), x.At(main_->Area(), QPoint(300, 250)));
  HGN_WAIT_FOR(Std()->isFloating() && Std()->windowHandle() != nullptr && Std()->windowHandle()->isExposed(),
               "the grip did not drag the palette out");
  x.WindowManagerSettle();
  for (QDockWidget* panel : {Pal().Panel(0), Std(), Pal().Panel(0), Std()}) {
    SCOPED_TRACE(panel == Std() ? "the standard palette" : "the project window");
    auto* box = panel->titleBarWidget()->findChild<QToolButton*>();
    ASSERT_NE(box, nullptr);
    x.Click(FreeDrawingPoint());
    x.Key(QStringLiteral("shift+F1"));
    HGN_WAIT_FOR(QWhatsThis::inWhatsThisMode(), "Shift+F1 did not enter the help mode");
    ASSERT_TRUE(ClickUncovered(box)) << "the close box stays covered";
    x.Settle();
    EXPECT_TRUE(panel->isVisible()) << "the close box closed the panel in the help mode";
    EXPECT_FALSE(helpShown()) << "the close box showed help";
    EXPECT_TRUE(QWhatsThis::inWhatsThisMode()) << "the close box ended the help mode";
    QWhatsThis::hideText();
    x.Key(QStringLiteral("Escape"));
    HGN_WAIT_FOR(!QWhatsThis::inWhatsThisMode(), "Esc did not leave the help mode");
  }
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
}

// A floating palette dragged by its caption past the client area's left
// edge below the bar floats at that edge; past its top it docks. Twice.
TEST_F(PaletteDockingDesktop, AFloatingPaletteDroppedPastTheLeftEdgeFloatsThereAndPastTheTopDocks) {
  for (int walk = 0; walk < 2; ++walk) {
    SCOPED_TRACE(walk == 0 ? "first walk" : "second walk");
    x.Drag(Handle(Std()), x.At(main_->Area(), QPoint(300, 250)));
    HGN_WAIT_FOR(Std()->isFloating() && Std()->windowHandle() != nullptr && Std()->windowHandle()->isExposed(),
                 "the grip did not drag the palette out");
    x.WindowManagerSettle();
    const QPoint client = main_->mapToGlobal(QPoint(0, 0));
    // 40 pixels past the left edge, 100 below the bar.
    QPoint from = Handle(Std());
    QPoint corner = Std()->frameGeometry().topLeft();
    x.Drag(from, from + QPoint(client.x() - 40 - corner.x(), BarBottom() + 100 - corner.y()));
    HGN_EXPECT_WAIT_FOR(Std()->isFloating() && Std()->frameGeometry().left() == client.x(),
                        "the palette floats at " + std::to_string(Std()->frameGeometry().left()) +
                            ", not at the client area's left edge " + std::to_string(client.x()));
    EXPECT_EQ(Std()->frameGeometry().top(), BarBottom() + 100);
    // Past the top: it docks, the edit palette's top lying below.
    from = Handle(Std());
    corner = Std()->frameGeometry().topLeft();
    x.Drag(from, from + QPoint(200, client.y() - 30 - corner.y()));
    ExpectRows(Std(), Edit(), "docked past the top");
  }
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace hgn

namespace hgn {
namespace {

// The tool palette sized by the user's drag of its right edge: as many
// columns as fit, and the panel fitted to the buttons.
class ToolPaletteDesktop : public testing::AnsweringProgram {};

TEST_F(ToolPaletteDesktop, DraggingTheRightEdgeLaysTheToolsOutInTheColumnsThatFit) {
  MainPalettes& pal = main_->Palettes();
  QDockWidget* panel = pal.Panel(2);
  HGN_WAIT_FOR(panel->isVisible() && panel->isFloating(), "the tool palette is not shown");
  ASSERT_EQ(pal.ToolColumnsNow(), 2);
  const int tool = pal.Tool(0)->width();
  // The edge pulled out to room for thirteen buttons: twelve columns, one row.
  const QRect outer = panel->frameGeometry();
  const int y = outer.top() + outer.height() / 2;
  x.Drag(QPoint(outer.right(), y), QPoint(outer.left() + 13 * tool + tool / 2, y));
  HGN_EXPECT_WAIT_FOR(pal.ToolColumnsNow() == 12, "columns: " + std::to_string(pal.ToolColumnsNow()));
  HGN_EXPECT_WAIT_FOR(pal.Tool(11)->mapToGlobal(QPoint()).y() == pal.Tool(0)->mapToGlobal(QPoint()).y(),
                      "the last tool is not in the first row");
  // The panel fits the row: no room beside the last button.
  HGN_EXPECT_WAIT_FOR(panel->widget()->width() == 12 * tool, "content width: " + std::to_string(panel->widget()->width()));
  // Pulled in to a button and a half: one column.
  const QRect wide = panel->frameGeometry();
  const int y2 = wide.top() + wide.height() / 2;
  x.Drag(QPoint(wide.right(), y2), QPoint(wide.left() + tool + tool / 2, y2));
  HGN_EXPECT_WAIT_FOR(pal.ToolColumnsNow() == 1, "columns: " + std::to_string(pal.ToolColumnsNow()));
  HGN_EXPECT_WAIT_FOR(pal.Tool(1)->mapToGlobal(QPoint()).y() > pal.Tool(0)->mapToGlobal(QPoint()).y(),
                      "the second tool is not below the first");
  // No wider than the caption needs.
  HGN_EXPECT_WAIT_FOR(panel->widget()->width() <= std::max(tool, panel->titleBarWidget()->sizeHint().width()),
                      "content width: " + std::to_string(panel->widget()->width()));
}

// The window manager's report of the size the palette had before the drag
// comes late, while the button is still held at the drag's end: the palette
// keeps the columns the drag chose and its size for them.
TEST_F(ToolPaletteDesktop, ASizeLeftByTheDragReportedLateKeepsTheColumnsTheDragChose) {
  MainPalettes& pal = main_->Palettes();
  QDockWidget* panel = pal.Panel(2);
  HGN_WAIT_FOR(panel->isVisible() && panel->isFloating(), "the tool palette is not shown");
  const int tool = pal.Tool(0)->width();
  const QRect outer = panel->frameGeometry();
  const QPoint from(outer.right(), outer.top() + outer.height() / 2);
  const QPoint to(outer.left() + 13 * tool + tool / 2, from.y());
  x.MoveTo(from);
  x.Press();
  for (int k = 1; k <= 8; ++k) x.MoveTo(from + (to - from) * k / 8);
  x.WindowManagerSettle();
  HGN_WAIT_FOR(pal.ToolColumnsNow() == 12, "columns: " + std::to_string(pal.ToolColumnsNow()));
  x.ReportGeometryLate(panel, outer);
  x.Release();
  x.WindowManagerSettle();
  HGN_EXPECT_WAIT_FOR(pal.ToolColumnsNow() == 12 && panel->widget()->width() == 12 * tool,
                      "columns: " + std::to_string(pal.ToolColumnsNow()) +
                          ", content width: " + std::to_string(panel->widget()->width()));
}

// A tool is chosen by the press on its button: the pointer taken off the
// button before the release still leaves that tool current, in the palette
// and in the drawing window.
TEST_F(ToolPaletteDesktop, APressOnAToolChoosesItAlsoWhenReleasedOffTheButton) {
  MainPalettes& pal = main_->Palettes();
  HGN_WAIT_FOR(pal.Panel(2)->isVisible() && pal.Panel(2)->isFloating(), "the tool palette is not shown");
  ASSERT_EQ(pal.CurrentTool(), 0);
  for (int16_t tool : {int16_t{6}, int16_t{2}}) {
    x.Drag(x.Centre(pal.Tool(tool)), FreeDrawingPoint());
    HGN_EXPECT_WAIT_FOR(pal.CurrentTool() == tool && doc->nowTool() == tool && pal.Tool(tool)->isChecked(),
                        "tool " + std::to_string(tool) + " not chosen: palette " + std::to_string(pal.CurrentTool()) +
                            ", drawing window " + std::to_string(doc->nowTool()));
    // The keys go on from the chosen tool: Tab moves to the next one.
    x.Key(QStringLiteral("Tab"));
    HGN_EXPECT_WAIT_FOR(pal.CurrentTool() == tool + 1 && pal.Tool(static_cast<int16_t>(tool + 1))->hasFocus(),
                        "Tab did not go on from tool " + std::to_string(tool));
  }
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
}

// Clicks on the main window's surfaces that take no focus (disabled palette
// buttons, a menu box whose drop-down is then left with Esc) leave the keys
// with the floating panel that had them: the tool palette's arrows go on from
// the current tool, the project window's from its current row.
class PanelKeysDesktop : public testing::AnsweringProgram {};

TEST_F(PanelKeysDesktop, TheFloatingPanelsKeepTheKeysWhileTheBarsSurfacesAreClicked) {
  MainPalettes& pal = main_->Palettes();
  HGN_WAIT_FOR(pal.Panel(2)->isVisible() && pal.Panel(2)->isFloating(), "the tool palette is not shown");
  ASSERT_EQ(pal.ToolColumnsNow(), 2);
  GridTable& grid = pal.Grids().Table(0);
  // The control that has a panel's keys, and where they stand: the current
  // tool (two columns: Right one on, Down two) or the grid's current row.
  const auto keys = [&](int panel) -> QWidget* {
    if (panel == 2) return pal.Tool(pal.CurrentTool());
    return &grid;
  };
  const auto at = [&](int panel) { return panel == 2 ? int{pal.CurrentTool()} : grid.currentRow(); };
  x.Click(FreeDrawingPoint());
  QMenuBar* bar = MenuBar();
  QMenu* edit = main_->Menus().Menu(kMenuEdit);
  // Cut and copy have nothing to take: disabled; -1 is the Edit box.
  const struct {
    int panel;             // 2 tool palette, 0 project window
    const char* panelKey;  // gives the panel the keys first
    int button;
    const char* key;
    int step;
  } steps[] = {{2, "ctrl+t", 4, "Right", 1}, {2, nullptr, 5, "Down", 2}, {2, nullptr, -1, "Down", 2},
               {0, "ctrl+r", 4, "Down", 1},  {0, nullptr, -1, "Down", 1}, {0, nullptr, 5, "Down", 1}};
  for (const auto& s : steps) {
    if (s.panelKey != nullptr) x.Key(QString::fromLatin1(s.panelKey));
    HGN_WAIT_FOR(keys(s.panel)->hasFocus(), "panel " + std::to_string(s.panel) + " does not have the keys");
    const int before = at(s.panel);
    if (s.button < 0) {
      x.Click(bar, bar->actionGeometry(bar->actions().at(1)).center());
      HGN_WAIT_FOR(edit->isVisible(), "a click on the Edit box did not open its drop-down");
      x.Key(QStringLiteral("Escape"));
      x.Key(QStringLiteral("Escape"));
      HGN_WAIT_FOR(!edit->isVisible() && bar->activeAction() == nullptr, "Esc did not leave the menu");
    } else {
      QToolButton* b = pal.MButton(s.button);
      ASSERT_FALSE(b->isEnabled()) << "standard button " << s.button << " is enabled";
      x.Click(b);
    }
    HGN_EXPECT_WAIT_FOR(keys(s.panel)->hasFocus() && pal.Title(s.panel)->IsActive(),
                        "panel " + std::to_string(s.panel) + " lost the keys to a click on " +
                            (s.button < 0 ? std::string("the Edit box") : "standard button " + std::to_string(s.button)));
    x.Key(QString::fromLatin1(s.key));
    HGN_EXPECT_WAIT_FOR(at(s.panel) == before + s.step, std::string(s.key) + " in panel " + std::to_string(s.panel) +
                                                            " went from " + std::to_string(before) + " to " +
                                                            std::to_string(at(s.panel)));
  }
  EXPECT_EQ(doc->nowTool(), pal.CurrentTool());
  // Esc hands the tool palette's keys to the drawing on purpose: a click on
  // a disabled button then leaves them there.
  x.Key(QStringLiteral("ctrl+t"));
  HGN_WAIT_FOR(keys(2)->hasFocus(), "Ctrl+T did not give the tool palette the keys");
  x.Key(QStringLiteral("Escape"));
  HGN_WAIT_FOR(doc->Zumen()->hasFocus(), "Esc did not give the drawing the keys");
  x.Click(pal.MButton(4));
  x.Settle();
  EXPECT_TRUE(doc->Zumen()->hasFocus() && !pal.Title(2)->IsActive()) << "the drawing lost the keys to the tool palette";
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace hgn
