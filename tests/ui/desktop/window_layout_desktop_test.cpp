// The windows of the started program keep their places on a desktop: the
// floating panels stay over the main window whatever brings it forward (a
// click on its caption or a palette, a restore, a maximise, a dialog of a
// menu or a palette button opening and closing), the drawing windows carry
// the program's icon, cascading lays every drawing window from its offset to
// the client area's edges, and the panels and the drawing window stay inside
// the main window and keep their sizes across relayouts, a reopened project,
// a restored and a resized main window.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTableWidget>
#include <QToolButton>

#include "dialogs/arrange_dialogs.h"
#include "dialogs/style_dialogs.h"
#include "dialogs/file_dialog.h"
#include "dialogs/font_dialog.h"
#include "dialogs/move_dialog.h"
#include "dialogs/print_dialog.h"
#include "platform/db/database.h"
#include "ui/desktop/desktop_fixture.h"
#include "ui/mainwindow/grid_panels.h"
#include "ui/mainwindow/main_menus.h"
#include "ui/mainwindow/main_palettes.h"
#include "ui/mainwindow/menu_table.h"

namespace hgn {
namespace {

int StackPlace(const std::vector<unsigned long>& order, const QWidget* w) {
  const auto it = std::find(order.begin(), order.end(), static_cast<unsigned long>(w->winId()));
  return it == order.end() ? -1 : static_cast<int>(it - order.begin());
}

QImage IconPixels(const QIcon& icon) { return icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32); }

class WindowLayout : public testing::DesktopProgram {
 protected:
  // The floating panels 0 to 2: project window, layer window, tool palette.
  std::vector<QDockWidget*> Panels() {
    std::vector<QDockWidget*> out;
    for (int p = 0; p < 3; ++p) out.push_back(main_->Palettes().Panel(p));
    return out;
  }
  // Every shown floating panel lies above the main window in the window
  // manager's stacking order; the names of those that do not.
  std::string Below() {
    const std::vector<unsigned long> order = x.Stacking();
    std::string below;
    for (QDockWidget* p : Panels())
      if (p->isVisible() && StackPlace(order, p) < StackPlace(order, main_))
        below += p->windowTitle().toStdString() + " ";
    return below;
  }
  // The middle of the main window's caption on the screen.
  QPoint Caption() {
    const QRect frame = main_->frameGeometry();
    const QRect client = main_->geometry();
    return x.At(main_, QPoint(frame.center().x() - client.left(), (frame.top() - client.top()) / 2));
  }
  // Opens dialog D by `open` (a menu row, a palette button), checks the
  // panels while it is open and after it was cancelled.
  template <class D>
  void PanelsAboveWhileOpen(const std::string& what, const std::function<bool()>& open) {
    SCOPED_TRACE(what);
    bool answered = false;
    std::string below;
    WhenActive<D>(
        [&](D& d) {
          x.WindowManagerSettle();
          below = Below();
          Shot(QStringLiteral("panels-with-dialog"));
          QPushButton* cancel = nullptr;
          for (QPushButton* b : d.template findChildren<QPushButton*>())
            if (b->text().startsWith(QStringLiteral("ｷｬﾝｾﾙ"))) cancel = b;
          ASSERT_NE(cancel, nullptr);
          x.Click(cancel);
        },
        &answered);
    ASSERT_TRUE(open());
    HGN_WAIT_FOR(answered && testing::ActiveOf<D>() == nullptr, "the dialog was not answered");
    EXPECT_EQ(below, "") << "panels behind the main window while the dialog was open";
    HGN_WAIT_FOR(main_->isActiveWindow(), "the main window did not come back");
    x.WindowManagerSettle();
    EXPECT_EQ(Below(), "") << "panels behind the main window after the dialog";
  }
  template <class D>
  void PanelsAboveWhileOpen(const QString& menu, const QString& row) {
    PanelsAboveWhileOpen<D>(row.toStdString() + " from the menu", [&] { return Menu(menu, row); });
  }
  // The same for a dialog opened by a button of the edit palette, clicked
  // quickly: the program gets the press and the release together, so that
  // the dialog comes up before anything the program does for the press
  // alone.
  template <class D>
  void PanelsAboveWhileOpen(int editButton) {
    QToolButton* b = main_->Palettes().EButton(editButton);
    PanelsAboveWhileOpen<D>(b->toolTip().toStdString() + " from the edit palette", [&] {
      if (!testing::XInput::WaitFor([b] { return b->isEnabled() && Uncovered(b); })) return false;
      x.QuickClick(x.Centre(b));
      return true;
    });
  }
  // A rectangle of the screen lies inside another.
  static bool Inside(const QRect& inner, const QRect& outer) { return outer.contains(inner); }
  // The client area of the main window on the screen.
  QRect ClientOnScreen() const {
    QWidget* v = main_->Area()->viewport();
    return QRect(v->mapToGlobal(QPoint(0, 0)), v->size());
  }
  // What lies outside the main window's client area: the floating panels'
  // frames and the drawing windows.
  std::string Outside() {
    std::string out;
    const QRect client = ClientOnScreen();
    for (QDockWidget* p : Panels())
      if (p->isVisible() && !Inside(p->frameGeometry(), client))
        out += p->windowTitle().toStdString() + " at " + std::to_string(p->frameGeometry().x()) + "," +
               std::to_string(p->frameGeometry().y()) + " " + std::to_string(p->frameGeometry().width()) + "x" +
               std::to_string(p->frameGeometry().height()) + "; ";
    for (QMdiSubWindow* sub : main_->Area()->subWindowList())
      if (sub->isVisible() && !Inside(sub->geometry(), QRect(QPoint(0, 0), main_->Area()->viewport()->size())))
        out += sub->windowTitle().toStdString() + "; ";
    if (!out.empty())
      out += "client " + std::to_string(client.x()) + "," + std::to_string(client.y()) + " " +
             std::to_string(client.width()) + "x" + std::to_string(client.height());
    return out;
  }
  QTabBar& ProjectTabs() { return main_->Palettes().Grids().Tabs(); }
  QTabBar& LayerTabs() { return main_->Palettes().Grids().LayerTabs(); }
  void ClickTab(QTabBar& tabs, int i) {
    ASSERT_TRUE(ClickUncovered(&tabs));
    x.Click(&tabs, tabs.tabRect(i).center());
    HGN_WAIT_FOR(tabs.currentIndex() == i, "the tab did not change");
    x.Settle();
  }
  // Whole grid rows shown by a panel's grid.
  static int RowsShown(QTableWidget& t) {
    const int rowPx = t.rowHeight(0);
    return rowPx > 0 ? t.viewport()->height() / rowPx : 0;
  }
};

TEST_F(WindowLayout, TheFloatingPanelsStayAboveTheMainWindowWhileADialogIsOpenAndAfterIt) {
  AddObject(2, {{"Pt(1)_X", 0.0f}, {"Pt(1)_Y", 0.0f}, {"Pt(2)_X", 10000.0f}, {"Pt(2)_Y", -5000.0f}});
  Shown();
  x.WindowManagerSettle();
  ASSERT_EQ(Below(), "");
  ASSERT_TRUE(Menu(QStringLiteral("編集"), QStringLiteral("すべて選択")));
  PanelsAboveWhileOpen<MoveFrm>(8);
  PanelsAboveWhileOpen<RolFrm>(9);
  PanelsAboveWhileOpen<ArgFrm>(10);
  PanelsAboveWhileOpen<RolFrm>(QStringLiteral("変形"), QStringLiteral("反転/回転"));
  PanelsAboveWhileOpen<MoveFrm>(QStringLiteral("変形"), QStringLiteral("移動"));
  PanelsAboveWhileOpen<SenFrm>(QStringLiteral("書式"), QStringLiteral("線種"));
  PanelsAboveWhileOpen<FontFrm>(QStringLiteral("書式"), QStringLiteral("ﾌｫﾝﾄ"));
  Shot(QStringLiteral("panels-after-dialogs"));
}

TEST_F(WindowLayout, TheFloatingPanelsStayAboveTheMainWindowWhenItsCaptionOrAPaletteIsClicked) {
  x.WindowManagerSettle();
  ASSERT_EQ(Below(), "") << "at the start";
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    x.Click(Caption());
    x.WindowManagerSettle();
    EXPECT_EQ(Below(), "") << "after a click on the main window's caption";
    Shot(QStringLiteral("panels-caption-click"));
    // The paper position of the standard palette's monitor: a click there
    // does nothing else.
    x.Click(main_->Palettes().MoniLbl(0));
    x.WindowManagerSettle();
    EXPECT_EQ(Below(), "") << "after a click on the standard palette";
  }
}

TEST_F(WindowLayout, TheFloatingPanelsStayAboveTheMainWindowRestoredAndMaximisedByItsCaption) {
  ASSERT_TRUE(main_->isMaximized());
  for (const bool maximised : {false, true, false, true}) {
    SCOPED_TRACE(maximised ? "maximised" : "restored");
    x.DoubleClick(Caption());
    HGN_WAIT_FOR(main_->isMaximized() == maximised, "the double click on the caption did not change the state");
    x.WindowManagerSettle();
    Shot(maximised ? QStringLiteral("panels-maximised") : QStringLiteral("panels-restored"));
    EXPECT_EQ(Below(), "") << "panels behind the main window";
  }
}

// The restored main window asked for a size smaller than its smallest (as a
// drag of its frame asks the window manager) stops where its client area is
// 167 x 219 pixels: the smallest size, 2 FrameX + 167 by 2 FrameY + CaptionY
// + 219 pixels, holds frame and caption, which the window manager adds.
TEST_F(WindowLayout, TheMainWindowMadeSmallerStopsAtItsSmallestSize) {
  ASSERT_TRUE(main_->isMaximized());
  x.DoubleClick(Caption());
  HGN_WAIT_FOR(!main_->isMaximized(), "the double click on the caption did not restore the main window");
  x.WindowManagerSettle();
  const QSize restored = main_->size();
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    x.ResizeByWindowManager(main_, QSize(40, 30));
    HGN_EXPECT_WAIT_FOR(main_->size() != restored, "the main window kept its size");
    x.WindowManagerSettle();
    EXPECT_EQ(main_->size(), QSize(167, 219));
    x.ResizeByWindowManager(main_, restored);
    HGN_WAIT_FOR(main_->size() == restored, "the main window did not take its size again");
    x.WindowManagerSettle();
  }
}

TEST_F(WindowLayout, TheRestoredMainWindowTakesItsOwnPlaceAndThePanelsTheirPlacesInEachState) {
  ASSERT_TRUE(main_->isMaximized());
  x.WindowManagerSettle();
  // Each panel's frame relative to the client area's top left.
  const auto places = [this] {
    std::vector<QRect> out;
    for (QDockWidget* p : Panels()) out.push_back(p->frameGeometry().translated(-ClientOnScreen().topLeft()));
    return out;
  };
  // The names of the panels that lie over another.
  const auto overlaps = [this] {
    std::string out;
    const std::vector<QDockWidget*> panels = Panels();
    for (size_t i = 0; i < panels.size(); ++i)
      for (size_t j = i + 1; j < panels.size(); ++j)
        if (panels[i]->isVisible() && panels[j]->isVisible() &&
            panels[i]->frameGeometry().intersects(panels[j]->frameGeometry()))
          out += panels[i]->windowTitle().toStdString() + " over " + panels[j]->windowTitle().toStdString() + "; ";
    return out;
  };
  const std::vector<QRect> maximised = places();
  const QRect work = main_->screen()->availableGeometry();

  // Restored by a double click on its caption: three quarters of the
  // screen's work area, the panels inside it and none over another.
  x.DoubleClick(Caption());
  HGN_WAIT_FOR(!main_->isMaximized(), "the main window was not restored");
  x.WindowManagerSettle();
  HGN_EXPECT_WAIT_FOR(main_->width() >= work.width() * 3 / 4 - 8 && main_->height() >= work.height() * 3 / 4 - 8,
                      "the restored main window is " + std::to_string(main_->width()) + " x " +
                          std::to_string(main_->height()));
  HGN_EXPECT_WAIT_FOR(Outside().empty() && overlaps().empty(), "after the restore: " + Outside() + overlaps());
  Shot(QStringLiteral("restored-main-window"));
  const QRect restored = main_->geometry();
  const std::vector<QRect> restoredPlaces = places();

  // Maximised again: the panels back in their places, at their sizes.
  x.DoubleClick(Caption());
  HGN_WAIT_FOR(main_->isMaximized(), "the main window was not maximised again");
  x.WindowManagerSettle();
  HGN_EXPECT_WAIT_FOR(places() == maximised, "the panels did not come back to their places in the maximised window");

  // Restored again: the same size and place, the panels where they were.
  x.DoubleClick(Caption());
  HGN_WAIT_FOR(!main_->isMaximized(), "the main window was not restored again");
  x.WindowManagerSettle();
  HGN_EXPECT_WAIT_FOR(main_->geometry() == restored, "the main window did not come back to its restored place");
  HGN_EXPECT_WAIT_FOR(places() == restoredPlaces, "the panels did not come back to their places in the restored window");
  EXPECT_EQ(overlaps(), "");
}

TEST_F(WindowLayout, ADrawingWindowShowsTheProgramsIconAndSoDoesTheMenuBarWhenItIsMaximised) {
  const QImage program = IconPixels(QIcon(db::DataFilePath(QStringLiteral("icons/program.svg"))));
  ASSERT_FALSE(program.isNull());
  QMdiSubWindow* sub = doc->SubWindow();
  EXPECT_EQ(IconPixels(sub->windowIcon()), program) << "the drawing window's caption icon";
  EXPECT_EQ(IconPixels(main_->windowIcon()), program) << "the main window's icon";

  // Maximised by a double click on its caption.
  x.DoubleClick(x.At(sub, QPoint(sub->width() / 2, 6)));
  HGN_WAIT_FOR(sub->isMaximized(), "the double click did not maximise the drawing window");
  QWidget* corner = nullptr;
  HGN_WAIT_FOR((corner = MenuBar()->cornerWidget(Qt::TopLeftCorner)) != nullptr && corner->isVisible(),
               "no caption icon on the menu bar");
  Shot(QStringLiteral("maximised-icon"));
  EXPECT_EQ(IconPixels(corner->windowIcon()), program) << "the menu bar's caption icon";
}

TEST_F(WindowLayout, CascadeLaysEachDrawingWindowFromItsOffsetToTheClientAreasEdges) {
  // A second drawing window.
  ASSERT_TRUE(Menu(QStringLiteral("ﾌｧｲﾙ"), QStringLiteral("新規作成")));
  HGN_WAIT_FOR(main_->Area()->subWindowList().size() == 2, "no second drawing window");
  auto* second = static_cast<GRPFrm*>(main_->ActiveDocWindow());
  ASSERT_NE(second, doc);
  ASSERT_TRUE(Menu(QStringLiteral("ｳｨﾝﾄﾞｳ"), QStringLiteral("重ねて表示")));
  x.Settle();
  Shot(QStringLiteral("cascade"));
  const QSize client = main_->Area()->viewport()->size();
  // 210 twips are 14 pixels at 15 twips a pixel.
  EXPECT_EQ(doc->SubWindow()->geometry(), QRect(QPoint(0, 0), client));
  EXPECT_EQ(second->SubWindow()->geometry(), QRect(QPoint(14, 14), client - QSize(14, 14)));
  EXPECT_EQ(main_->ActiveDocWindow(), second) << "the active window stays in front";
  EXPECT_EQ(main_->Area()->activeSubWindow(), second->SubWindow());
}

// Tiling lays the windows out from the front one on, as the desktop's own
// tiling of child windows does: two or three in rows (one above the other)
// or columns (side by side), four in a square, the front window at the top
// left; a minimised window is left out and lies along the bottom edge.
TEST_F(WindowLayout, TilingStartsFromTheFrontWindowAndSquaresFourWindows) {
  for (int n = 2; n <= 4; ++n) {
    ASSERT_TRUE(Menu(QStringLiteral("ﾌｧｲﾙ"), QStringLiteral("新規作成")));
    HGN_WAIT_FOR(main_->Area()->subWindowList().size() == n, "no new drawing window");
  }
  QMdiArea* area = main_->Area();
  const QSize client = area->viewport()->size();
  const int w = client.width(), h = client.height();
  // The windows from the front to the back.
  const auto frontFirst = [area] {
    QList<QMdiSubWindow*> l = area->subWindowList(QMdiArea::StackingOrder);
    std::reverse(l.begin(), l.end());
    return l;
  };
  const QList<QMdiSubWindow*> order = frontFirst();
  ASSERT_EQ(order.front(), area->activeSubWindow());
  const QRect square[] = {{0, 0, w / 2, h / 2}, {0, h / 2, w / 2, h - h / 2}, {w / 2, 0, w - w / 2, h / 2},
                          {w / 2, h / 2, w - w / 2, h - h / 2}};
  for (const char* row : {"上下に並べて表示", "左右に並べて表示"}) {
    SCOPED_TRACE(row);
    ASSERT_TRUE(Menu(QStringLiteral("ｳｨﾝﾄﾞｳ"), QString::fromUtf8(row)));
    x.Settle();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(order[i]->geometry(), square[i]) << "window " << i << " from the front";
    EXPECT_EQ(frontFirst(), order) << "tiling changed which window is in front";
  }
  Shot(QStringLiteral("tiled-four"));
  // The back window minimised: three left, in rows and in columns.
  QMdiSubWindow* back = order.back();
  back->showMinimized();
  HGN_WAIT_FOR(back->isMinimized(), "the back window was not minimised");
  x.Settle();
  const int above = h - back->height();
  std::vector<QMdiSubWindow*> shown;
  for (QMdiSubWindow* sub : frontFirst())
    if (!sub->isMinimized()) shown.push_back(sub);
  ASSERT_EQ(shown.size(), 3u);
  struct Case {
    const char* row;
    QRect rects[3];
  };
  const Case cases[] = {
      {"上下に並べて表示", {{0, 0, w, above / 3}, {0, above / 3, w, 2 * above / 3 - above / 3},
                            {0, 2 * above / 3, w, above - 2 * above / 3}}},
      {"左右に並べて表示", {{0, 0, w / 3, above}, {w / 3, 0, 2 * w / 3 - w / 3, above},
                            {2 * w / 3, 0, w - 2 * w / 3, above}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    ASSERT_TRUE(Menu(QStringLiteral("ｳｨﾝﾄﾞｳ"), QString::fromUtf8(c.row)));
    x.Settle();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(shown[i]->geometry(), c.rects[i]) << "window " << i << " from the front";
    EXPECT_EQ(back->geometry().bottom(), h - 1) << "the icon does not lie along the bottom edge";
  }
}

// A minimised window hands the activation to the most recently active
// other window that is not minimised, or, when all the others are, to the
// most recently active of them.
TEST_F(WindowLayout, AMinimisedWindowHandsOnToTheMostRecentlyActiveOther) {
  QMdiSubWindow* a = doc->SubWindow();
  for (int n = 2; n <= 3; ++n) {
    ASSERT_TRUE(Menu(QStringLiteral("ﾌｧｲﾙ"), QStringLiteral("新規作成")));
    HGN_WAIT_FOR(main_->Area()->subWindowList().size() == n, "no new drawing window");
  }
  QMdiSubWindow* c = main_->Area()->activeSubWindow();
  QMdiSubWindow* b = nullptr;
  for (QMdiSubWindow* sub : main_->Area()->subWindowList())
    if (sub != a && sub != c) b = sub;
  ASSERT_TRUE(b != nullptr && c != a);
  // b, then a brought forward by a click on its caption: a, b, c from the
  // most recent.
  // (Each opened 14 pixels lower than the one before: the top of its
  // caption shows above the next one.)
  for (QMdiSubWindow* sub : {b, a}) {
    x.Click(x.At(sub, QPoint(sub->width() / 2, 6)));
    HGN_WAIT_FOR(main_->Area()->activeSubWindow() == sub, "the click on the caption did not activate the window");
  }
  struct Step {
    QMdiSubWindow* minimised;
    QMdiSubWindow* next;
  };
  for (const Step& s : {Step{a, b}, Step{b, c}, Step{c, b}}) {
    s.minimised->showMinimized();
    HGN_EXPECT_WAIT_FOR(main_->Area()->activeSubWindow() == s.next, "another window came forward");
  }
}

// Arranging the icons lays them along the bottom edge from the left; a row
// that is full goes on in the row above, so that no icon lies past the
// client area's right edge. Arranged twice, after the icons were moved.
TEST_F(WindowLayout, ArrangeIconsGoesOnInTheRowAboveWhenTheBottomRowIsFull) {
  for (int n = 2; n <= 3; ++n) {
    ASSERT_TRUE(Menu(QStringLiteral("ﾌｧｲﾙ"), QStringLiteral("新規作成")));
    HGN_WAIT_FOR(main_->Area()->subWindowList().size() == n, "no new drawing window");
  }
  QMdiArea* area = main_->Area();
  QList<QMdiSubWindow*> subs = area->subWindowList(QMdiArea::StackingOrder);
  for (QMdiSubWindow* sub : subs) sub->showMinimized();
  HGN_WAIT_FOR(std::all_of(subs.begin(), subs.end(), [](QMdiSubWindow* s) { return s->isMinimized(); }),
               "the windows were not all minimised");
  const QSize icon = subs.front()->size();
  // The main window made narrow enough for two icons in a row, not three.
  ASSERT_TRUE(main_->isMaximized());
  x.DoubleClick(Caption());
  HGN_WAIT_FOR(!main_->isMaximized(), "the double click on the caption did not restore the main window");
  x.WindowManagerSettle();
  const int frame = main_->width() - area->viewport()->width();
  const QSize narrow(frame + icon.width() * 5 / 2, main_->height());
  x.ResizeByWindowManager(main_, narrow);
  HGN_WAIT_FOR(main_->size() == narrow, "the main window did not take its narrow size");
  x.WindowManagerSettle();
  const int w = area->viewport()->width(), h = area->viewport()->height();
  ASSERT_LT(w, 3 * icon.width());
  ASSERT_GE(w, 2 * icon.width());
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    for (QMdiSubWindow* sub : subs) sub->move(w / 3, h / 3);  // anywhere
    ASSERT_TRUE(Menu(QStringLiteral("ｳｨﾝﾄﾞｳ"), QStringLiteral("ｱｲｺﾝの整列")));
    x.Settle();
    // From the back to the front.
    subs = area->subWindowList(QMdiArea::StackingOrder);
    const QPoint places[] = {{0, h - icon.height()}, {icon.width(), h - icon.height()}, {0, h - 2 * icon.height()}};
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(subs[i]->pos(), places[i]) << "icon " << i;
      EXPECT_TRUE(QRect(0, 0, w, h).contains(subs[i]->geometry())) << "icon " << i << " lies outside the client area";
    }
  }
  Shot(QStringLiteral("arranged-icons"));
}

// The band above the client area losing and getting back the docked edit
// palette's row: the drawing windows keep their bottom edges on the screen,
// their tops going with the client area (the upper of two tiled windows
// shrinks and grows, it does not slide), and a minimised one its place.
TEST_F(WindowLayout, WhenTheBandChangesItsHeightTheDrawingWindowsKeepTheirBottomEdges) {
  ASSERT_TRUE(Menu(QStringLiteral("ﾌｧｲﾙ"), QStringLiteral("新規作成")));
  HGN_WAIT_FOR(main_->Area()->subWindowList().size() == 2, "no second drawing window");
  ASSERT_TRUE(Menu(QStringLiteral("ﾌｧｲﾙ"), QStringLiteral("新規作成")));
  HGN_WAIT_FOR(main_->Area()->subWindowList().size() == 3, "no third drawing window");
  auto* third = static_cast<GRPFrm*>(main_->ActiveDocWindow());
  third->SubWindow()->showMinimized();
  HGN_WAIT_FOR(third->SubWindow()->isMinimized(), "the third window was not minimised");
  ASSERT_TRUE(Menu(QStringLiteral("ｳｨﾝﾄﾞｳ"), QStringLiteral("上下に並べて表示")));
  x.Settle();
  QMdiSubWindow* upper = nullptr;
  for (QMdiSubWindow* sub : main_->Area()->subWindowList())
    if (!sub->isMinimized() && sub->geometry().top() == 0) upper = sub;
  ASSERT_NE(upper, nullptr) << "no window at the top of the client area";
  QMdiSubWindow* icon = third->SubWindow();
  QWidget* viewport = main_->Area()->viewport();
  const auto onScreen = [viewport](const QMdiSubWindow* sub) {
    return QRect(viewport->mapToGlobal(sub->geometry().topLeft()), sub->size());
  };
  const QRect upperBefore = onScreen(upper);
  const QRect iconBefore = onScreen(icon);
  ASSERT_LT(upperBefore.bottom(), viewport->mapToGlobal(QPoint(0, viewport->height())).y() - 1)
      << "the upper window reaches the client area's bottom";
  QDockWidget* edit = main_->Palettes().Panel(4);
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    const int clientTop = viewport->mapToGlobal(QPoint(0, 0)).y();
    ASSERT_TRUE(Menu(QStringLiteral("表示"), QStringLiteral("編集ﾊﾟﾚｯﾄ")));
    HGN_WAIT_FOR(edit->isHidden() && viewport->mapToGlobal(QPoint(0, 0)).y() < clientTop,
                 "the band did not lose the palette's row");
    x.Settle();
    const int dTop = viewport->mapToGlobal(QPoint(0, 0)).y() - clientTop;
    EXPECT_EQ(onScreen(upper).bottom(), upperBefore.bottom()) << "the upper window's bottom edge moved";
    EXPECT_EQ(onScreen(upper).top(), upperBefore.top() + dTop) << "the upper window's top left the client area's";
    EXPECT_EQ(onScreen(icon).topLeft(), iconBefore.topLeft()) << "the minimised window moved";
    ASSERT_TRUE(Menu(QStringLiteral("表示"), QStringLiteral("編集ﾊﾟﾚｯﾄ")));
    HGN_WAIT_FOR(!edit->isHidden() && viewport->mapToGlobal(QPoint(0, 0)).y() == clientTop,
                 "the band did not get the palette's row back");
    x.Settle();
    EXPECT_EQ(onScreen(upper), upperBefore) << "the upper window did not come back to its place";
    EXPECT_EQ(onScreen(icon).topLeft(), iconBefore.topLeft()) << "the minimised window moved";
  }
}

// A press into the drawing of a window behind the active one brings that
// window to the front and starts nothing: a drag with the line tool draws no
// line there; the next drag does.
TEST_F(WindowLayout, APressOnTheDrawingOfAWindowBehindOnlyBringsItToTheFront) {
  // The line tool in the first window, then a second window in front of it.
  ASSERT_TRUE(ClickUncovered(main_->Palettes().Tool(2))) << "the tool palette stays covered";
  HGN_WAIT_FOR(doc->nowTool() == 2, "the line tool was not chosen");
  ASSERT_TRUE(Menu(QStringLiteral("ﾌｧｲﾙ"), QStringLiteral("新規作成")));
  HGN_WAIT_FOR(main_->Area()->subWindowList().size() == 2, "no second drawing window");
  auto* second = static_cast<GRPFrm*>(main_->ActiveDocWindow());
  ASSERT_NE(second, doc);
  ASSERT_TRUE(Menu(QStringLiteral("ｳｨﾝﾄﾞｳ"), QStringLiteral("左右に並べて表示")));
  x.Settle();
  const auto lines = [this] {
    return Work().Scalar("SELECT count(*) FROM \"Line\" WHERE rowid > (SELECT min(rowid) FROM \"Line\")")
        .value_or(db::Value())
        .asInt();
  };
  ASSERT_EQ(lines(), 0);
  // Left of and above the middle of the first window's sheet (where the
  // origin mark stands), a place no panel covers.
  const QPoint from = x.At(doc->Zumen(), doc->SheetRect().center() - QPoint(doc->SheetRect().width() / 4, 60));
  const QPoint to = from + QPoint(60, 30);
  x.Drag(from, to);
  HGN_WAIT_FOR(main_->ActiveDocWindow() == doc, "the first window did not come to the front");
  // The same drag again, now on the active window, draws its line.
  x.Drag(from, to);
  HGN_WAIT_FOR(lines() >= 1, "the drag on the active window drew nothing");
  EXPECT_EQ(lines(), 1) << "the press that brought the window to the front drew a line too";
}

// The edit palette's zoom cell follows the window that comes to the front:
// the first window, at a zoom step of its own, shows that step again when
// the Window menu brings it back from the second window's fit page.
TEST_F(WindowLayout, TheZoomCellShowsTheZoomOfTheWindowBroughtToTheFront) {
  auto* cell = dynamic_cast<TextCell*>(main_->Palettes().TxtDai(2));
  ASSERT_NE(cell, nullptr);
  OpArgs a;
  a.N = 5;  // 200 %
  ASSERT_TRUE(doc->Operations().Run(QStringLiteral("SetZoom"), a));
  HGN_WAIT_FOR(cell->ShownText() == QStringLiteral("200 %"), "the first window's zoom cell reads " +
                                                                cell->ShownText().toStdString());
  ASSERT_TRUE(Menu(QStringLiteral("ﾌｧｲﾙ"), QStringLiteral("新規作成")));
  HGN_WAIT_FOR(main_->Area()->subWindowList().size() == 2, "no second drawing window");
  auto* second = static_cast<GRPFrm*>(main_->ActiveDocWindow());
  ASSERT_NE(second, doc);
  HGN_WAIT_FOR(cell->ShownText() != QStringLiteral("200 %"), "the second window's fit page is not shown");
  const QString fit = cell->ShownText();

  // A click on the first window's caption, above the second window.
  QWidget* first = doc->SubWindow();
  x.Click(first->mapToGlobal(QPoint(first->width() / 2, 6)));
  HGN_WAIT_FOR(main_->ActiveDocWindow() == doc, "the first window did not come to the front");
  x.Settle();
  Shot(QStringLiteral("zoom-cell-first-window"));
  EXPECT_EQ(cell->ShownText(), QStringLiteral("200 %")) << "the second window's " << fit.toStdString();

  ASSERT_TRUE(Menu(QStringLiteral("ｳｨﾝﾄﾞｳ"), QStringLiteral("2 ")));
  HGN_WAIT_FOR(main_->ActiveDocWindow() == second, "the second window did not come to the front");
  x.Settle();
  EXPECT_EQ(cell->ShownText(), fit);
}

// The text of a row's value cell fits between the cell's left edge and
// `right` (the viewport's x where something lies over the cell), with the
// cell's padding.
std::string CellCut(QTableWidget& t, int row, int right) {
  const QTableWidgetItem* item = t.item(row, 1);
  if (item == nullptr) return "no cell";
  const QRect r = t.visualItemRect(item);
  const int need = QFontMetrics(t.font()).horizontalAdvance(item->text()) + 6;
  if (r.left() + need <= std::min(right, r.right())) return "";
  return "\"" + item->text().toStdString() + "\" needs " + std::to_string(need) + " of " +
         std::to_string(std::min(right, r.right()) - r.left());
}

TEST_F(WindowLayout, TheGridsShowTheObservedTimeAndTheZoomWhole) {
  GridPanels& grids = main_->Palettes().Grids();
  ClickTab(ProjectTabs(), 1);
  QTableWidget& project = grids.ProjectTable();
  const int observed = grids.ProjectGrid().RowOf(QStringLiteral("ObservedTime"));
  ASSERT_GE(observed, 0);
  EXPECT_EQ(CellCut(project, observed, project.viewport()->width()), "");

  QTableWidget& table = grids.ObjectTable();
  const int zoom = grids.ObjectGrid().RowOf(QStringLiteral("Zoom"));
  ASSERT_GE(zoom, 0);
  table.scrollToItem(table.item(zoom, 0));
  x.Settle();
  x.Click(table.viewport(), table.visualItemRect(table.item(zoom, 0)).center());
  HGN_WAIT_FOR(grids.ZoomButton(0).isVisible() && table.currentRow() == zoom, "the zoom row shows no buttons");
  x.Settle();
  Shot(QStringLiteral("layout-zoom-row"));
  int covered = table.viewport()->width();
  for (QWidget* b : {static_cast<QWidget*>(&grids.ZoomButton(0)), static_cast<QWidget*>(&grids.ZoomButton(1)),
                     static_cast<QWidget*>(&grids.PageButton())})
    if (b->isVisible()) covered = std::min(covered, b->x());
  EXPECT_EQ(CellCut(table, zoom, covered), "");
}

// The last drawing window closed: the main window's caption is the
// program's, the panels are hidden and the coordinate monitors, which the
// pointer over the drawing had filled, are empty.
TEST_F(WindowLayout, TheLastWindowClosedLeavesNoDocumentState) {
  QLabel* paper = main_->Palettes().MoniLbl(0);
  QLabel* real = main_->Palettes().MoniLbl(1);
  x.MoveTo(x.At(doc->Zumen(), doc->Zumen()->rect().center() + QPoint(-40, 30)));
  x.MoveTo(x.At(doc->Zumen(), doc->Zumen()->rect().center() + QPoint(-41, 31)));
  HGN_WAIT_FOR(paper->text().contains(QStringLiteral(" , ")), "the pointer left the paper monitor at " +
                                                                    paper->text().toStdString());
  ASSERT_TRUE(Menu(QStringLiteral("ﾌｧｲﾙ"), QStringLiteral("閉じる")));
  HGN_WAIT_FOR(main_->Area()->subWindowList().isEmpty(), "the drawing window did not close");
  EXPECT_EQ(main_->windowTitle(), QStringLiteral("Hikagenomics"));
  EXPECT_EQ(paper->text(), QString());
  EXPECT_EQ(real->text(), QString());
  for (int p = 0; p < 3; ++p) EXPECT_FALSE(main_->Palettes().Panel(p)->isVisible()) << "panel " << p;
}

// With no drawing window open the File menu keeps new, open and printer
// setup usable and greys close, save, save as, export and print; printer
// setup then asks for the default printer (none here).
TEST_F(WindowLayout, WithNoDrawingWindowPrinterSetupStaysUsable) {
  AnswerMessages();
  struct Restore {
    PrinterSeam saved = PrinterSeamRef();
    ~Restore() { PrinterSeamRef() = saved; }
  } restore;
  PrinterSeamRef().DefaultName = [] { return QString(); };
  ASSERT_TRUE(Menu(QStringLiteral("ﾌｧｲﾙ"), QStringLiteral("閉じる")));
  HGN_WAIT_FOR(main_->Area()->subWindowList().isEmpty(), "the drawing window did not close");
  x.Key(QStringLiteral("alt+f"));
  QMenu* file = main_->Menus().Menu(kMenuFile);
  HGN_WAIT_FOR(file->isVisible(), "Alt+F did not open the File drop-down");
  const struct {
    int16_t Row;
    bool Enabled;
  } rows[] = {{0, true}, {1, true}, {2, false}, {3, false}, {4, false}, {5, false}, {6, false}, {7, true}};
  for (const auto& r : rows) {
    const QAction* a = main_->Menus().RowAction(kMenuFile, r.Row);
    ASSERT_NE(a, nullptr) << "row " << r.Row;
    EXPECT_EQ(a->isEnabled(), r.Enabled) << "row " << r.Row;
  }
  QAction* setup = main_->Menus().RowAction(kMenuFile, 7);
  ASSERT_TRUE(setup->isEnabled());
  // Down past new and open reaches printer setup; Enter runs it.
  for (int i = 0; i < 3; ++i) x.Key(QStringLiteral("Down"));
  HGN_WAIT_FOR(file->activeAction() == setup, "Down did not reach printer setup");
  x.Key(QStringLiteral("Return"));
  HGN_EXPECT_WAIT_FOR(messages_.contains(kNoPrinterSetupMsg), "printer setup did not ask for the default printer");
}

TEST_F(WindowLayout, PanelsAndTheDrawingWindowStayInsideAndKeepTheirSizesAcrossRelayoutsReopenRestoreAndResize) {
  QDockWidget* layer = main_->Palettes().Panel(1);
  QTableWidget& projectGrid = main_->Palettes().Grids().ProjectTable();
  // The window manager has framed and placed the panels the program showed:
  // their places and sizes are taken from then.
  x.WindowManagerSettle();
  HGN_EXPECT_WAIT_FOR(Outside().empty(), "at start-up: " + Outside());
  Shot(QStringLiteral("layout-start"));
  const int layerHeight = layer->height();
  QDockWidget* project = main_->Palettes().Panel(0);
  const QPoint projectPlace = project->pos() - ClientOnScreen().topLeft();
  const int projectRows = RowsShown(projectGrid);

  // Relayouts: the project window's tabs there and back, the layer tabs
  // there and back, each twice.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ClickTab(ProjectTabs(), 1);
    if (round == 0) Shot(QStringLiteral("layout-shade-tab"));
    ClickTab(ProjectTabs(), 0);
    ClickTab(LayerTabs(), 1);
    ClickTab(LayerTabs(), 0);
    HGN_EXPECT_WAIT_FOR(layer->height() == layerHeight,
                        "the layer window's height went from " + std::to_string(layerHeight) + " to " +
                            std::to_string(layer->height()));
    EXPECT_EQ(RowsShown(projectGrid), projectRows) << "the project grid after the shade tab";
  }
  x.WindowManagerSettle();
  Shot(QStringLiteral("layout-after-tabs"));
  HGN_EXPECT_WAIT_FOR(Outside().empty(), "after the relayouts: " + Outside());

  // A project saved, closed and opened again.
  const QString desk = places_.desktop;
  bool answered = false;
  WhenActive<OpnFrm>(
      [&](OpnFrm& d) {
        x.Click(d.ToolButton(4));
        HGN_WAIT_FOR(d.nowDir() == filedlg::kDesktopKey, "the desktop did not open");
        TypeOver(d.NameBox(), QStringLiteral("again"));
        x.Click(d.OkButton());
      },
      &answered);
  ASSERT_TRUE(Menu(QStringLiteral("ﾌｧｲﾙ"), QStringLiteral("名前を付けて保存")));
  HGN_WAIT_FOR(answered && testing::ActiveOf<OpnFrm>() == nullptr, "the save dialog was not answered");
  HGN_WAIT_FOR(QFileInfo::exists(QDir(desk).filePath(QStringLiteral("again.hgn"))), "nothing was saved");
  ASSERT_TRUE(Menu(QStringLiteral("ﾌｧｲﾙ"), QStringLiteral("閉じる")));
  HGN_WAIT_FOR(main_->Area()->subWindowList().isEmpty(), "the drawing window did not close");
  answered = false;
  WhenActive<OpnFrm>(
      [&](OpnFrm& d) {
        x.Click(d.ToolButton(4));
        HGN_WAIT_FOR(d.nowDir() == filedlg::kDesktopKey, "the desktop did not open");
        TypeOver(d.NameBox(), QStringLiteral("again.hgn"));
        x.Click(d.OkButton());
      },
      &answered);
  ASSERT_TRUE(Menu(QStringLiteral("ﾌｧｲﾙ"), QStringLiteral("開く")));
  HGN_WAIT_FOR(answered && testing::ActiveOf<OpnFrm>() == nullptr, "the open dialog was not answered");
  HGN_WAIT_FOR(main_->ActiveDocWindow() != nullptr, "the project did not open");
  doc = static_cast<GRPFrm*>(main_->ActiveDocWindow());
  x.WindowManagerSettle();
  Shot(QStringLiteral("layout-reopened"));
  // Window 2 at its cascade place, 14 pixels in, to the client area's edges.
  const QSize client = main_->Area()->viewport()->size();
  EXPECT_EQ(doc->SubWindow()->geometry(), QRect(QPoint(14, 14), client - QSize(14, 14)));
  HGN_EXPECT_WAIT_FOR(Outside().empty(), "after the reopening: " + Outside());
  EXPECT_EQ(layer->height(), layerHeight);

  // The main window restored by a double click on its caption, then made
  // smaller by its corner.
  x.DoubleClick(Caption());
  HGN_WAIT_FOR(!main_->isMaximized(), "the main window was not restored");
  x.WindowManagerSettle();
  Shot(QStringLiteral("layout-restored"));
  HGN_EXPECT_WAIT_FOR(Outside().empty(), "after the restore: " + Outside());
  const QRect normal = main_->frameGeometry();
  const QPoint grip = x.At(main_, normal.bottomRight() - QPoint(2, 2) - main_->geometry().topLeft());
  // The window manager takes the corner at the press and follows the moves.
  const QPoint to = grip - QPoint(normal.width() / 4, normal.height() / 4);
  x.MoveTo(grip);
  x.WindowManagerSettle();
  x.Press();
  x.WindowManagerSettle();
  for (int i = 1; i <= 12; ++i) {
    x.MoveTo(grip + (to - grip) * i / 12);
    x.WindowManagerSettle();
  }
  x.Release();
  HGN_WAIT_FOR(main_->frameGeometry().width() < normal.width() - 20, "the main window did not get smaller");
  x.WindowManagerSettle();
  Shot(QStringLiteral("layout-resized"));
  HGN_EXPECT_WAIT_FOR(Outside().empty(), "after the resize: " + Outside());

  // Maximised again: everything inside, the layer window as tall as it was.
  x.DoubleClick(Caption());
  HGN_WAIT_FOR(main_->isMaximized(), "the main window was not maximised again");
  x.WindowManagerSettle();
  Shot(QStringLiteral("layout-maximised-again"));
  HGN_EXPECT_WAIT_FOR(Outside().empty(), "after maximising again: " + Outside());
  HGN_EXPECT_WAIT_FOR(layer->height() == layerHeight, "the layer window is " + std::to_string(layer->height()) +
                                                          " high, not " + std::to_string(layerHeight));
  EXPECT_EQ(doc->SubWindow()->geometry(), QRect(QPoint(14, 14), main_->Area()->viewport()->size() - QSize(14, 14)))
      << "the drawing window does not reach to the client area's edges again";
  HGN_EXPECT_WAIT_FOR(project->pos() - ClientOnScreen().topLeft() == projectPlace,
                      "the project window is not back in its place");
}

}  // namespace
}  // namespace hgn
