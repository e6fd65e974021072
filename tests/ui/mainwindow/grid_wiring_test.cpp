// The layer window's grid wired to the drawing window on the real main
// window: a colour picked in the palette for a colour row (or stepped with
// the arrow keys) is stored and shown with its swatch, the "Font" row opens
// the font dialog for the current object, the layer window has the focus
// after the zoom dialog, a typed arc sweep with the centre as current edge
// moves both ends as one undoable step, and a refused value holds the
// drawing window's activation until its next press. With HGN_SHOT_DIR set,
// the layer window is saved there after a colour change.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>

#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QTimer>
#include <QWhatsThis>

#include "dialogs/font_dialog.h"
#include "dialogs/zoom_scale_dialogs.h"
#include "edit/selection_rows.h"
#include "edit/undo.h"
#include "geometry/value_texts.h"
#include "model/kind_rows.h"
#include "model/object_list.h"
#include "model/rowaccess.h"
#include "model/tables.h"
#include "ui/document/doc_window.h"
#include "ui/mainwindow/grid_colours.h"
#include "ui/mainwindow/grid_panels.h"
#include "ui/mainwindow/main_menus.h"
#include "ui/mainwindow/main_palettes.h"
#include "ui/mainwindow/main_window.h"
#include "properties/panel_layout.h"
#include "ui/mainwindow/menu_table.h"
#include "ui/support/dialog_answer.h"
#include "ui/support/mouse_fixture.h"

namespace hgn {
namespace {

// "&H00BBGGRR&" as the stored colour is written in a colour cell.
QString HexOf(int32_t colour) {
  return QStringLiteral("&H%1&").arg(static_cast<uint32_t>(colour), 8, 16, QLatin1Char('0')).toUpper();
}
QColor SwatchOf(int32_t colour) { return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF); }

TEST(GridColours, PaletteMarkStepsStopAtTheEdges) {
  struct Case {
    int16_t from;
    bool back, vertical;
    int16_t want;
  };
  const Case cases[] = {
      {7, true, false, 6},    {6, true, false, 6},    // Left stops at the first column
      {7, true, true, 1},     {5, true, true, 5},     // Up stops at the first row
      {7, false, false, 8},   {11, false, false, 11},  // Right stops at the sixth column
      {7, false, true, 13},   {42, false, true, 42},  {41, false, true, 47},  // Down stops at the eighth row
      {-1, false, false, 0},  {-1, false, true, 5},   {-1, true, false, -1}, {-1, true, true, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(ColourMarkStep(c.from, c.back, c.vertical), c.want) << c.from;
}

TEST(GridColours, PaletteOpensUnderTheCellOrAboveItNearTheBottom) {
  const QSize palette(105, 139);
  const QRect cell(300, 200, 120, 20);  // rows 200..219
  // The right edge on the grid's last visible column, the top under the cell.
  EXPECT_EQ(ColourPalettePlace(499, cell, palette, 900), QPoint(395, 220));
  // Reaching below the main window: the bottom on the cell's top.
  const QPoint above = ColourPalettePlace(499, cell, palette, 300);
  EXPECT_EQ(above.y() + palette.height(), cell.top());
  // Exactly fitting stays below.
  EXPECT_EQ(ColourPalettePlace(499, cell, palette, 220 + 139 - 1).y(), 220);
}

class GridWiring : public testing::MouseWindowTest {
 protected:
  void SetUp() override {
    MouseWindowTest::SetUp();
    main->resize(1200, 900);
    main->Panels().DockBarPalettes();
    // A palette of 48 different colours, black first.
    std::array<int32_t, 48> table{};
    for (int k = 1; k < 48; ++k) table[static_cast<size_t>(k)] = (k * 5) | ((255 - k * 5) << 8) | (((k * 37) % 256) << 16);
    main->Palettes().SetColorTable(table);
    QApplication::processEvents();
  }
  GridPanels& Grids() { return main->Palettes().Grids(); }
  ColourPalette& Iro() { return *main->Palettes().Iro(); }

  // A shown object of `kind` with its fields, selected and current with the
  // current edge, the layer window showing it.
  int16_t AddCurrent(int16_t kind, Fields fields, int16_t edge = 0) {
    const auto [id, lns] = AddObject(kind, fields);
    EXPECT_TRUE(FcsObjFromLB(Work(), 1, lns).ok());
    auto ly = OpenLayerRow(Work(), 1);
    EXPECT_TRUE(ly->Write({{"NowLB", lns}, {"NowEdg", edge}}).ok());
    main->Palettes().ObjListBuild(Work(), 1);
    QApplication::processEvents();
    return id;
  }
  int RowOf(const QString& caption) {
    const int row = Grids().ObjectGrid().RowOf(caption);
    EXPECT_GE(row, 0) << caption.toStdString();
    Grids().Table(1).setCurrentCell(row, 0);
    QApplication::processEvents();
    return row;
  }
  db::Value Field(int16_t kind, int16_t pos, const char* field) {
    auto rs = doc->WorkDB().OpenTable(std::string(KindTableName(kind)));
    EXPECT_TRUE(rs.ok() && rs->MoveTo(pos).ok());
    return rs->Get(field).value_or(db::Value{});
  }
  int32_t Long(int16_t kind, int16_t pos, const char* field) {
    return static_cast<int32_t>(db::ToDouble(Field(kind, pos, field)).value_or(-99));
  }
  float Single(int16_t kind, int16_t pos, const char* field) {
    return static_cast<float>(db::ToDouble(Field(kind, pos, field)).value_or(-99999));
  }
  QString Cell(int row) { return Grids().Table(1).item(row, 1)->text(); }
  QColor Swatch(int row) { return Grids().Table(1).item(row, 1)->data(Qt::DecorationRole).value<QColor>(); }
  // The first palette cell whose colour is not `colour`, from `from` on.
  int16_t OtherCell(int32_t colour, int16_t from = 0) {
    for (int16_t k = from; k < 48; ++k)
      if (Iro().Table()[static_cast<size_t>(k)] != colour) return k;
    return -1;
  }
  void ClickCell(int16_t k) {
    QTest::mouseClick(&Iro(), Qt::LeftButton, {}, QPoint((k % 6) * 17 + 9, (k / 6) * 17 + 9));
    QApplication::processEvents();
  }
  // Runs `open`, which shows the dialog modally; once it is up, `look` sees
  // it and Cancel closes it. True when it was shown.
  template <class Dialog>
  bool CancelWhenShown(const std::function<void()>& open, const std::function<void(Dialog&)>& look = {}) {
    return testing::OpenAndAnswer<Dialog>(main, open, [&](Dialog& d) {
      if (look) look(d);
      QTest::mouseClick(d.CancelButton(), Qt::LeftButton);
    });
  }
  void Shot(const char* name) {
    const QString dir = qEnvironmentVariable("HGN_SHOT_DIR");
    if (dir.isEmpty()) return;
    QWidget* w = &Grids().Table(1);
    for (QWidget* p = w; p != nullptr; p = p->parentWidget())
      if (auto* dock = qobject_cast<QDockWidget*>(p)) {
        dock->setFloating(true);
        dock->resize(300, 520);
        w = dock;
      }
    QApplication::processEvents();
    w->grab().save(QDir(dir).filePath(QString::fromLatin1(name) + QStringLiteral(".png")));
  }

};

TEST_F(GridWiring, PaletteColourForABorderRowIsStoredAndShown) {
  const int16_t line = AddCurrent(kKindLine, {{"Pt(1)_X", 1000.0f}, {"Pt(1)_Y", 1000.0f}, {"Pt(2)_X", 9000.0f},
                                              {"Pt(2)_Y", 6000.0f}, {"LStyle", int16_t{1}}, {"LColor", int32_t{0}}});
  doc->SetDBChanged(false);
  const int row = RowOf(QStringLiteral("BorderColor"));
  // The drop-down button opens the palette under the row, the stored colour marked.
  QTest::mouseClick(&Grids().DropButton(1), Qt::LeftButton);
  QApplication::processEvents();
  ASSERT_TRUE(Iro().isVisible());
  EXPECT_EQ(Iro().Target(), 1);
  const auto& table = Iro().Table();
  const auto black = std::find(table.begin(), table.end(), 0);
  ASSERT_NE(black, table.end());
  EXPECT_EQ(Iro().MarkIndex(), black - table.begin());
  QTableWidget& grid = Grids().Table(1);
  const QRect cell = grid.visualRect(grid.model()->index(row, 1));
  const QPoint cellBottom = grid.viewport()->mapToGlobal(cell.bottomLeft());
  // Just under the cell, its right edge on the grid's (the offscreen platform
  // may add its 2-pixel window frame).
  EXPECT_NEAR(Iro().frameGeometry().top(), cellBottom.y() + 1, 2);
  EXPECT_NEAR(Iro().frameGeometry().left() + Iro().width() - 1,
              grid.viewport()->mapToGlobal(QPoint(grid.viewport()->width() - 1, 0)).x(), 2);
  if (const QString dir = qEnvironmentVariable("HGN_SHOT_DIR"); !dir.isEmpty())
    QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(dir).filePath(QStringLiteral("colour_palette_open.png")));
  // A second press on the button closes the palette and picks nothing.
  QTest::mouseClick(&Grids().DropButton(1), Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_FALSE(Iro().isVisible());
  QTest::mouseClick(&Grids().DropButton(1), Qt::LeftButton);
  QApplication::processEvents();
  ASSERT_TRUE(Iro().isVisible());
  // A pick is stored in the line, the cell and its swatch show it, the palette closes.
  const int16_t k = OtherCell(0, 20);
  const int32_t picked = table[static_cast<size_t>(k)];
  ClickCell(k);
  EXPECT_FALSE(Iro().isVisible());
  EXPECT_EQ(Long(kKindLine, line, "LColor"), picked);
  EXPECT_EQ(Cell(row).trimmed(), HexOf(picked));
  EXPECT_EQ(Swatch(row), SwatchOf(picked));
  EXPECT_EQ(Grids().Editor(1).text(), HexOf(picked));
  EXPECT_TRUE(doc->DBChanged());
  Shot("layer_grid_colour");
}

TEST_F(GridWiring, ArrowKeysStepTheColourAndEscPutsTheStoredOneBack) {
  const int32_t start = 0;
  const int16_t line = AddCurrent(kKindLine, {{"Pt(2)_X", 5000.0f}, {"LStyle", int16_t{0}}, {"LColor", start}});
  const int row = RowOf(QStringLiteral("BorderColor"));
  const auto& table = Iro().Table();
  const auto h = static_cast<int16_t>(std::find(table.begin(), table.end(), start) - table.begin());
  ASSERT_LT(h, 48);
  QLineEdit& editor = Grids().Editor(1);
  editor.setFocus();
  QApplication::processEvents();
  // Right (or Left at the last column) and Down (or Up in the last row).
  const int across = h % 6 != 5 ? Qt::Key_Right : Qt::Key_Left;
  const int16_t h1 = static_cast<int16_t>(h + (across == Qt::Key_Right ? 1 : -1));
  QTest::keyClick(&editor, static_cast<Qt::Key>(across));
  EXPECT_EQ(editor.text(), HexOf(table[static_cast<size_t>(h1)]));
  EXPECT_EQ(Swatch(row), SwatchOf(table[static_cast<size_t>(h1)]));
  EXPECT_EQ(Iro().MarkIndex(), h1);
  const int vertical = h1 < 42 ? Qt::Key_Down : Qt::Key_Up;
  const int16_t h2 = static_cast<int16_t>(h1 + (vertical == Qt::Key_Down ? 6 : -6));
  QTest::keyClick(&editor, static_cast<Qt::Key>(vertical));
  EXPECT_EQ(editor.text(), HexOf(table[static_cast<size_t>(h2)]));
  EXPECT_EQ(Long(kKindLine, line, "LColor"), start);  // nothing stored yet
  // Esc: the stored colour back in the editor and the swatch.
  QTest::keyClick(&editor, Qt::Key_Escape);
  EXPECT_EQ(editor.text(), HexOf(start));
  EXPECT_EQ(Swatch(row), SwatchOf(start));
  // Stepped again and Enter: stored; a line of style 0 is not drawn again
  // but the document is changed.
  editor.setFocus();
  QTest::keyClick(&editor, static_cast<Qt::Key>(across));
  QTest::keyClick(&editor, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(Long(kKindLine, line, "LColor"), table[static_cast<size_t>(h1)]);
  EXPECT_EQ(Cell(row).trimmed(), HexOf(table[static_cast<size_t>(h1)]));
  EXPECT_TRUE(doc->DBChanged());
}

TEST_F(GridWiring, FontRowOpensTheFontDialogForTheCurrentObject) {
  AddCurrent(kKindLine, {{"Pt(2)_X", 5000.0f}});
  RowOf(QStringLiteral("Font"));
  ASSERT_TRUE(Grids().PageButton().isVisible());
  bool forCurrent = false;
  EXPECT_TRUE(CancelWhenShown<FontFrm>([&] { QTest::mouseClick(&Grids().PageButton(), Qt::LeftButton); },
                                       [&](FontFrm& d) { forCurrent = d.FC; }));
  EXPECT_TRUE(forCurrent);
  // Alt+Down in the row's editor opens it the same way.
  Grids().Editor(1).setFocus();
  EXPECT_TRUE(CancelWhenShown<FontFrm>(
      [&] { QTest::keyClick(&Grids().Editor(1), Qt::Key_Down, Qt::AltModifier); }));
}

TEST_F(GridWiring, LayerWindowHasTheFocusAfterTheZoomDialog) {
  main->Palettes().ObjListBuild(Work(), 1);
  RowOf(QStringLiteral("Zoom"));
  doc->SetFocus();
  QApplication::processEvents();
  EXPECT_TRUE(CancelWhenShown<ZmFrm>([&] { QTest::mouseClick(&Grids().PageButton(), Qt::LeftButton); }));
  QApplication::processEvents();
  // The layer window's own focus is on its grid.
  EXPECT_EQ(Grids().Table(1).window()->focusWidget(), &Grids().Table(1));
}

TEST_F(GridWiring, ArcSweepWithTheCentreCurrentMovesBothEndsAsOneStep) {
  for (const int16_t edge : {int16_t{0}, int16_t{3}}) {
    // An arc round (2000, 3000), radius 1000, its axis along +X, from 10 to 100 degrees.
    const float cx = 2000, cy = 3000, r = 1000;
    const int16_t arc = AddCurrent(kKindArc,
                                   {{"At(1)_X", cx}, {"At(1)_Y", cy}, {"At(2)_X", cx + r}, {"At(2)_Y", cy},
                                    {"At(3)_X", 10.0f}, {"At(3)_Y", 100.0f}, {"At(4)_X", 1.0f}},
                                   edge);
    const int row = RowOf(QStringLiteral("Angle [deg]"));
    QLineEdit& editor = Grids().Editor(1);
    editor.setFocus();
    editor.selectAll();
    QTest::keyClicks(&editor, QStringLiteral("60"));
    QTest::keyClick(&editor, Qt::Key_Return);
    QApplication::processEvents();
    // The arc lies symmetric about its axis: -30 to 30 degrees, ends on the circle.
    EXPECT_NEAR(Single(kKindArc, arc, "At(3)_X"), -30.0f, 0.05f) << edge;
    EXPECT_NEAR(Single(kKindArc, arc, "At(3)_Y"), 30.0f, 0.05f) << edge;
    const double a = 30.0 * 3.14159265358979 / 180.0;
    EXPECT_NEAR(Single(kKindArc, arc, "Pt(1)_X"), cx + r * std::cos(a), 2.0) << edge;
    EXPECT_NEAR(Single(kKindArc, arc, "Pt(1)_Y"), cy - r * std::sin(a), 2.0) << edge;
    EXPECT_NEAR(Single(kKindArc, arc, "Pt(2)_X"), cx + r * std::cos(a), 2.0) << edge;
    EXPECT_NEAR(Single(kKindArc, arc, "Pt(2)_Y"), cy + r * std::sin(a), 2.0) << edge;
    EXPECT_EQ(Cell(row).trimmed(), QStringLiteral("60")) << edge;
    EXPECT_EQ(doc->UndoRec()[1], 7) << edge;
    // One undo puts both ends back.
    main->Menus().PBClick(kMenuEdit, 0);
    QApplication::processEvents();
    EXPECT_NEAR(Single(kKindArc, arc, "At(3)_X"), 10.0f, 0.05f) << edge;
    EXPECT_NEAR(Single(kKindArc, arc, "At(3)_Y"), 100.0f, 0.05f) << edge;
  }
}

TEST_F(GridWiring, RefusedValueHoldsTheWindowUntilItsNextPress) {
  AddCurrent(kKindLine, {{"Pt(2)_X", 5000.0f}});
  RowOf(QStringLiteral("X(1)"));
  QLineEdit& editor = Grids().Editor(1);
  editor.setFocus();
  editor.selectAll();
  QTest::keyClicks(&editor, QStringLiteral("abc"));
  QTest::keyClick(&editor, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(doc->FrmBarTag(), 2);
  EXPECT_FALSE(shell.messages.empty());
  // The activation work waits; the next press on the window clears the hold.
  QWidget* area = doc->Zumen();
  QTest::mouseClick(area, Qt::LeftButton, {}, QPoint(5, 5));
  QApplication::processEvents();
  EXPECT_EQ(doc->FrmBarTag(), 0);
}

TEST_F(GridWiring, LayerWindowKeepsItsLeastWidthAndWholeRows) {
  GridTable& t = Grids().Table(1);
  QDockWidget* dock = nullptr;
  for (QWidget* p = &t; p != nullptr && dock == nullptr; p = p->parentWidget()) dock = qobject_cast<QDockWidget*>(p);
  ASSERT_NE(dock, nullptr);
  ASSERT_TRUE(dock->isFloating());
  const int rowPx = t.RowPx();
  const int rows = t.rowCount();
  ASSERT_GT(rows, 3);
  // Narrower than the least client width: it springs back.
  dock->resize(120, dock->height());
  QApplication::processEvents();
  QApplication::processEvents();
  EXPECT_GE(dock->widget()->width(), kPanelLeastWidth);
  // Taller than every row: cut to show them all.
  dock->resize(300, 2000);
  QApplication::processEvents();
  QApplication::processEvents();
  EXPECT_EQ(t.viewport()->height(), rows * rowPx);
  // In between: trimmed down to the last whole row, never up.
  const int before = dock->height();
  dock->resize(300, before - 3 * rowPx - rowPx / 2);
  QApplication::processEvents();
  QApplication::processEvents();
  EXPECT_EQ(t.viewport()->height() % rowPx, 0);
  EXPECT_EQ(dock->height(), before - 4 * rowPx);
  // Lower than one row: raised to exactly one whole row.
  dock->resize(300, 10);
  QApplication::processEvents();
  QApplication::processEvents();
  EXPECT_EQ(t.viewport()->height(), rowPx);
}

TEST_F(GridWiring, WhatsThisModeShowsHelpInsteadOfOpeningTheList) {
  for (QWidget* w : {static_cast<QWidget*>(&Grids().Table(0)), static_cast<QWidget*>(&Grids().Editor(1)),
                     static_cast<QWidget*>(Grids().Table(1).verticalScrollBar()),
                     static_cast<QWidget*>(&Grids().ActiveList())})
    EXPECT_FALSE(w->whatsThis().isEmpty()) << w->metaObject()->className();
  Grids().Tabs().setCurrentIndex(0);
  const int row = Grids().ProjectGrid().RowOf(QStringLiteral("PaperForm"));
  ASSERT_GE(row, 0);
  Grids().Table(0).setCurrentCell(row, 0);
  QApplication::processEvents();
  ASSERT_TRUE(Grids().DropButton(0).isVisible());
  QWhatsThis::enterWhatsThisMode();
  QTest::mouseClick(&Grids().DropButton(0), Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_FALSE(Grids().ValueList(0).isVisible());
  EXPECT_FALSE(QWhatsThis::inWhatsThisMode());
  QWhatsThis::hideText();
}

TEST_F(GridWiring, AltKeysInAPanelTakeTheMenuBar) {
  main->Palettes().ObjListBuild(Work(), 1);
  QLineEdit& editor = Grids().Editor(1);
  editor.setFocus();
  QApplication::processEvents();
  // Alt+E opens the Edit menu.
  QMenu* edit = main->Menus().Menu(kMenuEdit);
  ASSERT_NE(edit, nullptr);
  QTest::keyClick(&editor, Qt::Key_E, Qt::AltModifier);
  QApplication::processEvents();
  EXPECT_TRUE(edit->isVisible());
  edit->hide();
  main->menuBar()->setActiveAction(nullptr);
  QApplication::processEvents();
  // Alt pressed and released alone highlights the File box, nothing dropped
  // down; Esc leaves the menu.
  QMenu* file = main->Menus().Menu(kMenuFile);
  editor.setFocus();
  QTest::keyPress(&editor, Qt::Key_Alt, Qt::AltModifier);
  QTest::keyRelease(&editor, Qt::Key_Alt);
  QApplication::processEvents();
  EXPECT_EQ(main->menuBar()->activeAction(), main->menuBar()->actions().first());
  EXPECT_FALSE(file->isVisible());
  QTest::keyClick(main->menuBar(), Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_EQ(main->menuBar()->activeAction(), nullptr);
  main->menuBar()->setActiveAction(nullptr);
  // Alt on a grid hands the keys to its editor: Alt+Down there opens the row's list.
  Grids().Tabs().setCurrentIndex(0);
  Grids().Table(0).setCurrentCell(Grids().ProjectGrid().RowOf(QStringLiteral("PaperForm")), 0);
  Grids().Table(0).setFocus();
  QApplication::processEvents();
  QTest::keyPress(&Grids().Table(0), Qt::Key_Alt, Qt::AltModifier);
  EXPECT_EQ(Grids().Table(0).window()->focusWidget(), &Grids().Editor(0));
  QTest::keyClick(&Grids().Editor(0), Qt::Key_Down, Qt::AltModifier);
  QTest::keyRelease(&Grids().Editor(0), Qt::Key_Alt);
  QApplication::processEvents();
  EXPECT_TRUE(Grids().ValueList(0).isVisible());
  EXPECT_FALSE(file->isVisible());
}

}  // namespace
}  // namespace hgn
