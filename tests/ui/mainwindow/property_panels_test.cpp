// The property panels on the real main window: values typed into the grids
// go through the commit protocol into the active drawing window, refusals
// show the type's message and store nothing, the layer tabs show the layer
// names, and the object list window picks and selects objects. With
// HGN_SHOT_DIR set, the panels are saved there as pictures.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include "edit/list_rows.h"
#include "model/object_list.h"
#include "properties/panel_layout.h"
#include "ui/document/doc_window.h"
#include "ui/mainwindow/grid_panels.h"
#include "ui/mainwindow/main_palettes.h"
#include "ui/mainwindow/main_window.h"
#include "ui/support/grid_input.h"
#include "ui/support/layer_objects.h"
#include "ui/support/main_window_fixture.h"

namespace hgn {
namespace {

class PropertyPanels : public testing::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    main->resize(1200, 900);
    main->Panels().DockBarPalettes();
    QApplication::processEvents();
    doc = static_cast<GRPFrm*>(main->NewDocWindow());
    ASSERT_NE(doc, nullptr);
    QApplication::processEvents();
  }
  void TearDown() override {
    MainWindowTest::TearDown();
    ObjList() = ObjListState{};
  }
  GridPanels& Grids() { return main->Palettes().Grids(); }
  void RowOf(int i, const QString& caption) { testing::GridRowOf(Grids(), i, caption); }
  void Type(int i, const QString& text) { testing::GridType(Grids(), i, text); }
  float Latitude() {
    auto rs = doc->WorkDB().OpenTable("Shade");
    EXPECT_TRUE(rs.ok());
    return rs->Single("Latitude").value_or(-1.0f);
  }
  bool LayerFlag(const char* field) {
    auto rs = doc->WorkDB().OpenTable("Layer");
    EXPECT_TRUE(rs.ok());
    return rs->Bool(field).value_or(false);
  }
  void SetLayerFlags(std::initializer_list<std::pair<std::string_view, db::Value>> fields) {
    auto rs = doc->WorkDB().OpenTable("Layer");
    ASSERT_TRUE(rs.ok());
    ASSERT_TRUE(rs->Write(fields).ok());
  }
  size_t Selected() {
    auto rows = SelectionRows(doc->WorkDB(), "FcsObj");
    EXPECT_TRUE(rows.ok());
    return rows.ok() ? rows->size() : 0;
  }
  // Lines named L01, L02 ... on layer 1, the list built again.
  void AddLines(int count) {
    for (int k = 1; k <= count; ++k)
      testing::AddObject(doc->WorkDB(), 2, QStringLiteral("L%1").arg(k, 2, 10, QLatin1Char('0')),
                         {{"Pt(1)_X", 1000.0f * k}, {"Pt(1)_Y", 0.0f}, {"Pt(2)_X", 1000.0f * k}, {"Pt(2)_Y", 5000.0f}});
    main->Palettes().ObjListBuild(doc->WorkDB(), 1);
    QApplication::processEvents();
  }
  // The panel holding the widget floats at the size, so that it shows whole.
  QWidget* Float(QWidget* w, QSize size) {
    QWidget* panel = w->window();
    for (QWidget* p = w; p != nullptr; p = p->parentWidget())
      if (auto* dock = qobject_cast<QDockWidget*>(p)) {
        dock->setFloating(true);
        dock->resize(size);
        panel = dock;
      }
    QApplication::processEvents();
    return panel;
  }
  void Shot(QWidget* w, const char* name, QSize size) {
    const QString dir = qEnvironmentVariable("HGN_SHOT_DIR");
    if (dir.isEmpty()) return;
    QWidget* panel = Float(w, size);
    panel->grab().save(QDir(dir).filePath(QString::fromLatin1(name) + QStringLiteral(".png")));
  }

  GRPFrm* doc = nullptr;
};

TEST_F(PropertyPanels, LatitudeTypedInTheShadeGridIsStoredAndTheLinesGoStale) {
  SetLayerFlags({{"SLCng", false}, {"TLCng", false}, {"PTCng", false}});
  {
    auto rs = doc->WorkDB().OpenTable("Shade");
    ASSERT_TRUE(rs.ok());
    ASSERT_TRUE(rs->Write("Latitude", 35.0f).ok());
  }
  Grids().Tabs().setCurrentIndex(1);
  QApplication::processEvents();
  EXPECT_EQ(Grids().ProjectTab(), 2);
  EXPECT_EQ(Grids().ProjectTable().rowCount(), 7);
  RowOf(0, QStringLiteral("NorthLatitude [deg]"));
  EXPECT_EQ(Grids().MemoCaption(0).text(), QStringLiteral("NorthLatitude [deg]"));
  Type(0, QStringLiteral("35.68"));
  EXPECT_FLOAT_EQ(Latitude(), 35.68f);
  EXPECT_EQ(Grids().ProjectGrid().Value(3), QStringLiteral("35.68"));
  EXPECT_EQ(Grids().Editor(0).text(), QStringLiteral("35.68"));
  EXPECT_TRUE(LayerFlag("SLCng"));
  EXPECT_TRUE(LayerFlag("TLCng"));
  EXPECT_TRUE(LayerFlag("PTCng"));
  EXPECT_TRUE(doc->DBChanged());
  EXPECT_TRUE(shell.messages.empty());
}

TEST_F(PropertyPanels, ARefusedValueShowsItsMessageStoresNothingAndKeepsTheTab) {
  Grids().Tabs().setCurrentIndex(1);
  QApplication::processEvents();
  const float before = Latitude();
  RowOf(0, QStringLiteral("NorthLatitude [deg]"));
  const QString shown = Grids().ProjectGrid().Value(3);
  Type(0, QStringLiteral("abc"));
  ASSERT_EQ(shell.messages.size(), 1u);
  EXPECT_EQ(shell.messages[0], QStringLiteral("データ（実数型）が不正です。"));
  EXPECT_FLOAT_EQ(Latitude(), before);
  EXPECT_EQ(Grids().Editor(0).text(), shown);
  EXPECT_FALSE(doc->DBChanged());

  // With a refused value pending, a click on the other tab keeps this one.
  QLineEdit& e = Grids().Editor(0);
  e.selectAll();
  QTest::keyClicks(&e, QStringLiteral("x1"));
  QTabBar& tabs = Grids().Tabs();
  QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.tabRect(0).center());
  QApplication::processEvents();
  EXPECT_EQ(tabs.currentIndex(), 1);
  EXPECT_EQ(shell.messages.size(), 2u);
  EXPECT_FLOAT_EQ(Latitude(), before);
  // Nothing pending now: the click goes through.
  QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.tabRect(0).center());
  QApplication::processEvents();
  EXPECT_EQ(tabs.currentIndex(), 0);
  EXPECT_EQ(tabs.tabText(0), QStringLiteral("ﾌﾟﾛｼﾞｪｸﾄ"));
  EXPECT_EQ(tabs.tabText(1), QStringLiteral("日影ﾃﾞｰﾀ"));
}

TEST_F(PropertyPanels, ALayerNameShowsInItsTabsToolTip) {
  QTabBar& tabs = Grids().LayerTabs();
  ASSERT_EQ(tabs.count(), 10);
  for (int k = 0; k < 10; ++k) EXPECT_EQ(tabs.tabText(k), QString::number(k + 1));
  RowOf(1, QStringLiteral("(ﾚｲﾔ名)"));
  Type(1, QStringLiteral("SitePlan"));
  EXPECT_TRUE(tabs.tabToolTip(0).startsWith(QStringLiteral("SitePlan  "))) << tabs.tabToolTip(0).toStdString();
  EXPECT_TRUE(shell.messages.empty());
  // The name rule refuses a blank name with its own message.
  Type(1, QString());
  ASSERT_EQ(shell.messages.size(), 1u);
  EXPECT_EQ(shell.messages[0], QStringLiteral("名前を入力して下さい。"));
  EXPECT_TRUE(tabs.tabToolTip(0).startsWith(QStringLiteral("SitePlan  ")));
}

TEST_F(PropertyPanels, LayersClickedInTheDispLayerListAreShownOnceItsButtonClosesIt) {
  RowOf(1, QStringLiteral("DispLayer"));
  QToolButton& button = Grids().DropButton(1);
  QTest::mouseClick(&button, Qt::LeftButton);
  QListWidget& list = Grids().LayerList();
  ASSERT_TRUE(list.isVisible());
  ASSERT_GE(list.count(), 2);
  // Two layers clicked: the list stays open for more.
  for (int k : {0, 1}) QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.item(k)).center());
  EXPECT_TRUE(list.isVisible());
  EXPECT_FALSE(LayerFlag("DispLayer(2)"));
  // The button closes it and the layers are shown under this one.
  QTest::mouseClick(&button, Qt::LeftButton);
  EXPECT_FALSE(list.isVisible());
  EXPECT_TRUE(LayerFlag("DispLayer(2)"));
  EXPECT_TRUE(LayerFlag("DispLayer(3)"));
  EXPECT_FALSE(LayerFlag("DispLayer(4)"));
  EXPECT_TRUE(doc->DBChanged());
  EXPECT_TRUE(shell.messages.empty());
}

TEST_F(PropertyPanels, PickingInTheObjectListSelectsInTheDrawing) {
  testing::AddObject(doc->WorkDB(), 5, QStringLiteral("敷地"),
                     {{"Pt(1)_X", 0.0f}, {"Pt(1)_Y", 0.0f}, {"Pt(2)_X", 40000.0f}, {"Pt(2)_Y", 0.0f},
                      {"Pt(3)_X", 0.0f}, {"Pt(3)_Y", 30000.0f}});
  main->Palettes().ObjListBuild(doc->WorkDB(), 1);
  QApplication::processEvents();
  QListWidget& list = Grids().ObjectList();
  ASSERT_EQ(list.count(), 2);
  EXPECT_EQ(Selected(), 0u);
  const int site = list.item(0)->text().contains(QStringLiteral("敷地")) ? 0 : 1;
  list.setCurrentRow(site);
  QApplication::processEvents();
  ASSERT_EQ(Selected(), 1u);
  EXPECT_EQ(SelectionRows(doc->WorkDB(), "FcsObj")->front().Obj, 5);
  EXPECT_EQ(Grids().ObjectTable().rowCount(), 45);
  EXPECT_TRUE(Grids().ActiveList().text().contains(QStringLiteral("敷地")));
}

TEST_F(PropertyPanels, ObjectListWindowRowsAndScrolling) {
  AddLines(7);  // 8 entries with the layer's
  Grids().ObjListWindowShow();
  QApplication::processEvents();
  QListWidget& list = Grids().ObjectList();
  EXPECT_TRUE(Grids().ObjListWindow().isVisible());
  EXPECT_EQ(list.count(), 8);
  EXPECT_EQ(list.verticalScrollBar()->maximum(), 0);
  Grids().ObjListWindowHide();

  AddLines(1);  // 9 entries
  Grids().ObjListWindowShow();
  QApplication::processEvents();
  EXPECT_EQ(list.verticalScrollBar()->minimum(), 0);
  EXPECT_EQ(list.verticalScrollBar()->maximum(), 1);
  Grids().ObjListWindowHide();

  AddLines(3);  // 12 entries, entry 5 current: rows 4 to 11 shown
  Grids().ObjListChoose(doc, 5);
  QApplication::processEvents();
  EXPECT_EQ(ObjList().ObjListCurrent, 5);
  QWidget* panel = Float(&Grids().ObjectTable(), QSize(320, 520));
  Grids().ObjListWindowShow();
  QApplication::processEvents();
  EXPECT_EQ(list.verticalScrollBar()->value(), 4);
  EXPECT_EQ(list.indexAt(QPoint(2, 2)).row(), 4);
  // It drops down right under the current-object box, from one pixel left
  // of its corner, a window of its own that the panel owns.
  const QWidget* box = Grids().ActiveList().parentWidget();
  EXPECT_TRUE(Grids().ObjListWindow().isWindow());
  EXPECT_EQ(Grids().ObjListWindow().parentWidget(), panel);
  EXPECT_EQ(Grids().ObjListWindow().geometry().topLeft(), box->mapToGlobal(QPoint(-1, box->height())));
  const QString dir = qEnvironmentVariable("HGN_SHOT_DIR");
  if (!dir.isEmpty()) panel->grab().save(QDir(dir).filePath(QStringLiteral("object_list_window.png")));
  Grids().ObjListWindowHide();
}

TEST_F(PropertyPanels, ShiftEnterOnTheBoxThenDownSelectsThePair) {
  AddLines(3);
  Grids().ObjListChoose(doc, 1);
  QApplication::processEvents();
  ASSERT_EQ(Selected(), 1u);
  QLabel& box = Grids().ActiveList();
  QTest::keyClick(&box, Qt::Key_Return, Qt::ShiftModifier);
  QTest::keyClick(&box, Qt::Key_Down);
  QApplication::processEvents();
  EXPECT_EQ(ObjList().ObjListCurrent, 2);
  EXPECT_EQ(Selected(), 2u);
  // Up at the first entry and Down at the last do nothing.
  Grids().ObjListChoose(doc, 0);
  QTest::keyClick(&box, Qt::Key_Up);
  EXPECT_EQ(ObjList().ObjListCurrent, 0);
}

TEST_F(PropertyPanels, TheZoomRowHasItsStepButtons) {
  RowOf(1, QStringLiteral("Zoom"));
  EXPECT_TRUE(Grids().PageButton().isVisible());
  EXPECT_TRUE(Grids().ZoomButton(0).isVisible());
  EXPECT_TRUE(Grids().ZoomButton(1).isVisible());
  EXPECT_FALSE(Grids().DropButton(1).isVisible());
  // The page button stands rightmost, the larger step left of it.
  EXPECT_LT(Grids().ZoomButton(0).x(), Grids().ZoomButton(1).x());
  EXPECT_LT(Grids().ZoomButton(1).x(), Grids().PageButton().x());
  const QString before = Grids().ObjectGrid().Value(Grids().ObjectGrid().RowOf(QStringLiteral("Zoom")));
  Grids().ZoomButton(1).click();
  QApplication::processEvents();
  EXPECT_NE(Grids().ObjectGrid().Value(Grids().ObjectGrid().RowOf(QStringLiteral("Zoom"))), before);
  // A typed row has no buttons.
  RowOf(1, QStringLiteral("(ﾚｲﾔ名)"));
  EXPECT_FALSE(Grids().PageButton().isVisible());
  EXPECT_FALSE(Grids().ZoomButton(0).isVisible());
  EXPECT_FALSE(Grids().Editor(1).isReadOnly());
}

TEST_F(PropertyPanels, LayoutNumbers) {
  EXPECT_EQ(Grids().MemoHeight(0), 43);
  EXPECT_EQ(Grids().MemoHeight(1), 43);
  EXPECT_EQ(Grids().MemoText(0).height(), 24);
  EXPECT_EQ(Grids().MemoText(1).height(), 24);
  // The grid's scroll bar steps one row, a page the visible rows less one.
  GridTable& t = Grids().Table(1);
  t.resize(t.width(), 5 * t.RowPx() + 2 * t.frameWidth());
  QApplication::processEvents();
  EXPECT_EQ(t.verticalScrollBar()->singleStep(), 1);
  EXPECT_EQ(t.verticalScrollBar()->pageStep(), 4);
}

TEST_F(PropertyPanels, ListRowsOfferTheirValueLists) {
  Grids().Tabs().setCurrentIndex(0);
  RowOf(0, QStringLiteral("PaperForm"));
  EXPECT_TRUE(Grids().DropButton(0).isVisible());
  EXPECT_TRUE(Grids().Editor(0).isReadOnly());
  QListWidget& list = Grids().ValueList(0);
  ASSERT_EQ(list.count(), 2);
  EXPECT_TRUE(list.item(0)->text().startsWith(QStringLiteral("0 - ")));
  // Alt+Down opens the list, Down picks the other entry, Alt+Down commits it.
  QLineEdit& e = Grids().Editor(0);
  const QString before = e.text();
  QTest::keyClick(&e, Qt::Key_Down, Qt::AltModifier);
  EXPECT_TRUE(list.isVisible());
  QTest::keyClick(&e, list.currentRow() == 0 ? Qt::Key_Down : Qt::Key_Up);
  const QString chosen = e.text();
  EXPECT_NE(chosen, before);
  QTest::keyClick(&e, Qt::Key_Down, Qt::AltModifier);
  QApplication::processEvents();
  EXPECT_FALSE(list.isVisible());
  EXPECT_EQ(Grids().ProjectGrid().Value(Grids().ProjectGrid().RowOf(QStringLiteral("PaperForm"))), chosen);
  EXPECT_TRUE(doc->DBChanged());
  Shot(&Grids().ProjectTable(), "project_window", QSize(300, 420));
}

// The buttons of the current row stand at the right end of its value cell,
// with the editor left of them, whatever the panel's size: narrower, lower
// with a scroll bar taking width from the value column, so low that the row
// would leave the view (the grid moves one row to it, and the row keeps its
// buttons as the last one shown) and back.
TEST_F(PropertyPanels, TheCurrentRowsButtonsFollowTheGridAsItsPanelIsResized) {
  struct Case {
    int grid;
    const char* caption;
    bool scrollBar;  // rows below it, hidden by a lower grid under a scroll bar
  };
  for (const Case& c : {Case{0, "EavesHeight", true}, Case{1, "DispInPlot", true}, Case{1, "Zoom", false}}) {
    SCOPED_TRACE(c.caption);
    GridTable& t = Grids().Table(c.grid);
    QWidget* panel = Float(&t, QSize(320, 900));
    RowOf(c.grid, QString::fromLatin1(c.caption));
    const int row = (c.grid == 0 ? Grids().ProjectGrid() : Grids().ObjectGrid()).RowOf(QString::fromLatin1(c.caption));
    ASSERT_EQ(t.currentRow(), row);
    ASSERT_EQ(t.verticalScrollBar()->value(), 0);
    // From the right: the drop-down button, or the page button and the zoom steps.
    std::vector<QToolButton*> buttons = {&Grids().DropButton(c.grid)};
    if (QLatin1String(c.caption) == QLatin1String("Zoom"))
      buttons = {&Grids().PageButton(), &Grids().ZoomButton(1), &Grids().ZoomButton(0)};
    // What stands elsewhere than on the row's value cell; nothing once placed.
    const auto misplaced = [&] {
      std::string out;
      const QRect cell = t.visualRect(t.model()->index(row, 1));
      int right = std::min(cell.right() + 1, t.viewport()->width());
      for (QToolButton* b : buttons) {
        const QRect at = b->geometry();
        if (!b->isVisible() || at.right() + 1 != right || at.top() != cell.top() ||
            !t.viewport()->rect().contains(at))
          out += "a button at " + std::to_string(at.left()) + ".." + std::to_string(at.right()) +
                 (b->isVisible() ? "; " : " hidden; ");
        right = at.left();
      }
      const QRect editor = Grids().Editor(c.grid).geometry();
      if (editor.right() + 1 != right) out += "the editor to " + std::to_string(editor.right()) + "; ";
      if (!out.empty())
        out += "cell " + std::to_string(cell.left()) + ".." + std::to_string(cell.right()) + " in " +
               std::to_string(t.viewport()->width());
      return out;
    };
    // The header takes the value column's new width on its own time.
    const auto placed = [&](const char* when) {
      (void)QTest::qWaitFor([&] { return misplaced().empty(); }, 5000);
      EXPECT_EQ(misplaced(), "") << when;
    };
    placed("at first");
    panel->resize(panel->width() - 60, panel->height());
    QApplication::processEvents();
    placed("narrower");
    const int rowPx = t.RowPx();
    if (c.scrollBar) {
      // Two rows more than up to the current one shown.
      panel->resize(panel->width(), panel->height() - t.viewport()->height() + (row + 2) * rowPx);
      QApplication::processEvents();
      ASSERT_TRUE(t.verticalScrollBar()->isVisible()) << "the rows still fit";
      ASSERT_EQ(t.verticalScrollBar()->value(), 0);
      placed("lower, with a scroll bar");
    }
    const int before = panel->height();
    // Room for the rows above the current one alone: the grid moves one row
    // down its rows, and the row stays current as the last one shown.
    panel->resize(panel->width(), panel->height() - t.viewport()->height() + row * rowPx);
    QApplication::processEvents();
    (void)QTest::qWaitFor([&] { return t.verticalScrollBar()->value() == 1; }, 5000);
    EXPECT_EQ(t.verticalScrollBar()->value(), 1) << "the grid did not move one row to its current row";
    EXPECT_EQ(t.currentRow(), row);
    placed("lower than its row");
    panel->resize(panel->width(), before);
    QApplication::processEvents();
    placed("in view again");
  }
}

TEST_F(PropertyPanels, TheLayerWindowOnASiteWithItsSwatchesAndAListOpen) {
  testing::AddObject(doc->WorkDB(), 5, QStringLiteral("敷地"),
                     {{"Pt(1)_X", 0.0f}, {"Pt(1)_Y", 0.0f}, {"Pt(2)_X", 40000.0f}, {"Pt(2)_Y", 0.0f},
                      {"Pt(3)_X", 0.0f}, {"Pt(3)_Y", 30000.0f}, {"KBColor", int32_t{0x80FF80}}});
  main->Palettes().ObjListBuild(doc->WorkDB(), 1);
  QApplication::processEvents();
  QListWidget& list = Grids().ObjectList();
  for (int r = 0; r < list.count(); ++r)
    if (list.item(r)->text().contains(QStringLiteral("敷地"))) list.setCurrentRow(r);
  QApplication::processEvents();
  ASSERT_EQ(Grids().ObjectTable().rowCount(), 45);
  QWidget* panel = Float(&Grids().ObjectTable(), QSize(330, 560));
  RowOf(1, QStringLiteral("BackStyle"));
  EXPECT_TRUE(Grids().DropButton(1).isVisible());
  QTest::keyClick(&Grids().Editor(1), Qt::Key_Down, Qt::AltModifier);
  QApplication::processEvents();
  QListWidget& values = Grids().ValueList(1);
  EXPECT_TRUE(values.isVisible());
  EXPECT_EQ(values.parentWidget(), panel);
  EXPECT_EQ(Grids().MemoCaption(1).text(), QStringLiteral("BackStyle"));
  const QString dir = qEnvironmentVariable("HGN_SHOT_DIR");
  if (!dir.isEmpty()) panel->grab().save(QDir(dir).filePath(QStringLiteral("layer_window_site.png")));
  // Esc puts the stored value back; the list closes at the next commit.
  QTest::keyClick(&Grids().Editor(1), Qt::Key_Escape);
  EXPECT_FALSE(Grids().LostAllEditCheck());
  EXPECT_FALSE(values.isVisible());
}

TEST_F(PropertyPanels, ASolidsDepthTypedInTheGridStretchesItsPlanesAndCtrlZTakesItBack) {
  db::Database& work = doc->WorkDB();
  auto scalar = [&work](const std::string& sql) {
    auto v = work.Scalar(sql);
    EXPECT_TRUE(v.ok()) << sql;
    return v.ok() ? v->asNumber() : -1.0;
  };
  auto height = [&scalar](int plane, int corner) {
    return scalar("SELECT \"Zp(" + std::to_string(corner) + ")\" FROM \"Plane\" WHERE \"id\" = " +
                  std::to_string(plane));
  };
  // A solid of two sloping planes: heights 1000 to 4000 and 2500 to 3000.
  const auto solid = static_cast<int16_t>(scalar("SELECT COUNT(*) FROM \"Solid\""));
  testing::AddObject(work, kKindSolid, QStringLiteral("棟"), {{"Grp", int16_t{0}}});
  const auto first = static_cast<int16_t>(scalar("SELECT COUNT(*) FROM \"Plane\""));
  const float low[2] = {1000, 2500}, rise[2] = {3000, 500};
  for (int k = 0; k < 2; ++k) {
    const float y = 1000.0f * k;
    testing::AddObject(work, kKindPlane, QStringLiteral("面"),
                       {{"Grp", solid}, {"Pt(1)_X", 0.0f}, {"Pt(1)_Y", y}, {"Pt(2)_X", 1000.0f}, {"Pt(2)_Y", y},
                        {"Pt(3)_X", 1000.0f}, {"Pt(3)_Y", y + 1000}, {"Pt(4)_X", 0.0f}, {"Pt(4)_Y", y + 1000},
                        {"Zp(1)", low[k]}, {"Zp(2)", low[k]}, {"Zp(3)", low[k] + rise[k]},
                        {"Zp(4)", low[k] + rise[k]}});
  }
  ASSERT_TRUE(WorkTableCreate(work, SListTable(solid), "List").ok());
  {
    auto members = work.OpenTable(SListTable(solid));
    ASSERT_TRUE(members.ok());
    for (int k = 0; k < 2; ++k)
      ASSERT_TRUE(
          members->Append({{"Obj", kKindPlane}, {"Dms", static_cast<int16_t>(first + k)}, {"Disp", true}}).ok());
  }
  SetLayerFlags({{"SLCng", false}, {"TLCng", false}, {"PTCng", false}, {"GLCng", false}});
  main->Palettes().ObjListBuild(work, 1);
  QApplication::processEvents();
  QListWidget& list = Grids().ObjectList();
  for (int r = 0; r < list.count(); ++r)
    if (list.item(r)->text().contains(QStringLiteral("棟"))) list.setCurrentRow(r);
  QApplication::processEvents();
  PropertyGrid& grid = Grids().ObjectGrid();
  const int32_t depthRow = grid.RowOf(QStringLiteral("Depth"));
  ASSERT_GE(depthRow, 0);
  EXPECT_EQ(grid.Value(depthRow), QStringLiteral("3,000"));

  // Depth 3000 to 4500: every height h becomes 1000 + (h - 1000) * 1.5.
  RowOf(1, QStringLiteral("Depth"));
  Type(1, QStringLiteral("4500"));
  const auto stretched = [](float h) { return 1000 + (h - 1000) * 1.5; };
  for (int k = 0; k < 2; ++k) {
    EXPECT_NEAR(height(first + k, 1), stretched(low[k]), 0.01) << k;
    EXPECT_NEAR(height(first + k, 4), stretched(low[k] + rise[k]), 0.01) << k;
    EXPECT_NEAR(scalar("SELECT \"Pt(3)_Y\" FROM \"Plane\" WHERE \"id\" = " + std::to_string(first + k)),
                1000.0 * k + 1000, 0.01);
  }
  EXPECT_EQ(grid.Value(depthRow), QStringLiteral("4,500"));
  EXPECT_EQ(grid.Value(grid.RowOf(QStringLiteral("Level"))), QStringLiteral("1,000"));
  for (const char* flag : {"SLCng", "TLCng", "PTCng", "GLCng"}) EXPECT_TRUE(LayerFlag(flag)) << flag;
  EXPECT_TRUE(doc->DBChanged());
  EXPECT_TRUE(shell.messages.empty());
  Shot(&Grids().ObjectTable(), "layer_window_solid_depth", QSize(330, 560));

  // One Ctrl+Z: the heights as they were.
  QTest::keyClick(doc->Zumen(), Qt::Key_Z, Qt::ControlModifier);
  QApplication::processEvents();
  for (int k = 0; k < 2; ++k) {
    EXPECT_NEAR(height(first + k, 1), low[k], 0.01) << k;
    EXPECT_NEAR(height(first + k, 4), low[k] + rise[k], 0.01) << k;
  }
  EXPECT_EQ(grid.Value(depthRow), QStringLiteral("3,000"));
}

// In the object list drop-down Left and Right, with or without Alt, step
// through the rows as Up and Down do, and stop at the ends.
TEST_F(PropertyPanels, ObjectListWindowLeftAndRightStepThroughTheRows) {
  AddLines(3);  // 4 entries with the layer's
  Grids().ObjListChoose(doc, 1);
  QApplication::processEvents();
  Grids().ObjListWindowShow();
  QApplication::processEvents();
  QListWidget& list = Grids().ObjectList();
  ASSERT_EQ(list.count(), 4);
  struct Step {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    int current;
  };
  const Step steps[] = {
      {Qt::Key_Right, Qt::NoModifier, 2}, {Qt::Key_Right, Qt::AltModifier, 3}, {Qt::Key_Right, Qt::NoModifier, 3},
      {Qt::Key_Left, Qt::NoModifier, 2},  {Qt::Key_Left, Qt::AltModifier, 1},  {Qt::Key_Left, Qt::NoModifier, 0},
      {Qt::Key_Left, Qt::NoModifier, 0},
  };
  for (const Step& s : steps) {
    QTest::keyClick(&list, s.key, s.mods);
    QApplication::processEvents();
    EXPECT_EQ(ObjList().ObjListCurrent, s.current) << s.key << " " << static_cast<int>(s.mods);
  }
  EXPECT_TRUE(Grids().ObjListWindow().isVisible());
  Grids().ObjListWindowHide();
}

}  // namespace
}  // namespace hgn
