// The layer window's grid shows the page of the object picked in the object
// list: a site triangle, a plane and a picture of the active drawing window.
// With HGN_SHOT_DIR set, the layer window is saved there as a picture of
// each page.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QDockWidget>

#include "model/object_list.h"
#include "model/rowaccess.h"
#include "model/tables.h"
#include "properties/grid_views.h"
#include "ui/document/doc_window.h"
#include "ui/mainwindow/grid_panels.h"
#include "ui/mainwindow/main_palettes.h"
#include "ui/mainwindow/main_window.h"
#include "ui/support/layer_objects.h"
#include "ui/support/main_window_fixture.h"

namespace hgn {
namespace {

class ObjectGridPanel : public testing::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    main->resize(1200, 900);
    main->Panels().DockBarPalettes();
    QApplication::processEvents();
  }
  void TearDown() override {
    MainWindowTest::TearDown();
    ObjList() = ObjListState{};
  }
  GridPanels& Grids() { return main->Palettes().Grids(); }
  static void AddObject(db::Database& work, int16_t kind, const QString& name, testing::ObjectFields fields) {
    testing::AddObject(work, kind, name, fields);
  }
  QString Value(const QString& caption) {
    QTableWidget& t = Grids().ObjectTable();
    for (int r = 0; r < t.rowCount(); ++r)
      if (t.item(r, 0)->text() == caption) return t.item(r, 1)->text();
    ADD_FAILURE() << caption.toStdString();
    return {};
  }
  // Makes the list's entry of the kind current.
  static void Pick(QListWidget& list, int kind) {
    for (int r = 0; r < list.count(); ++r)
      if (ObjList().ObjListTexts.at(static_cast<size_t>(r)).Obj == kind) list.setCurrentRow(r);
  }
  void Shot(const char* name) {
    const QString dir = qEnvironmentVariable("HGN_SHOT_DIR");
    if (dir.isEmpty()) return;
    QWidget* w = Grids().ObjectTable().window();
    for (QWidget* p = Grids().ObjectTable().parentWidget(); p != nullptr; p = p->parentWidget())
      if (qobject_cast<QDockWidget*>(p) != nullptr) w = p;
    // The docked layer window is short in this test's main window: give it room to show the grid.
    if (auto* dock = qobject_cast<QDockWidget*>(w)) {
      dock->setFloating(true);
      dock->resize(340, 860);
    }
    QApplication::processEvents();
    w->grab().save(QDir(dir).filePath(QString::fromLatin1(name) + QStringLiteral(".png")));
  }
};

TEST_F(ObjectGridPanel, PickedObjectsShowTheirPages) {
  auto* doc = static_cast<GRPFrm*>(main->NewDocWindow());
  ASSERT_NE(doc, nullptr);
  QApplication::processEvents();
  // The layer page first.
  EXPECT_EQ(Grids().ObjectTable().rowCount(), 19);
  EXPECT_EQ(Grids().ObjectTable().item(0, 0)->text(), QStringLiteral("(ﾚｲﾔ名)"));

  db::Database& work = doc->WorkDB();
  AddObject(work, 5, QStringLiteral("敷地"),
            {{"Pt(1)_X", 0.0f}, {"Pt(1)_Y", 0.0f}, {"Pt(2)_X", 40000.0f}, {"Pt(2)_Y", 0.0f},
             {"Pt(3)_X", 0.0f}, {"Pt(3)_Y", 30000.0f}, {"Zp(3)", 600.0f}, {"KBColor", int32_t{0x80FF80}}});
  AddObject(work, 7, QStringLiteral("屋根"),
            {{"Pt(1)_X", 5000.0f}, {"Pt(1)_Y", 5000.0f}, {"Zp(1)", 6000.0f}, {"Pt(2)_X", 11000.0f},
             {"Pt(2)_Y", 5000.0f}, {"Zp(2)", 6000.0f}, {"Pt(3)_X", 11000.0f}, {"Pt(3)_Y", 13000.0f},
             {"Zp(3)", 12000.0f}, {"Pt(4)_X", 5000.0f}, {"Pt(4)_Y", 13000.0f}, {"Zp(4)", 12000.0f},
             {"Pt(5)_X", 8000.0f}, {"Pt(5)_Y", 9000.0f}, {"Zp(5)", 9000.0f}});
  AddObject(work, 11, QStringLiteral("日影"),
            {{"PRect_Left", 250.0f}, {"PRect_Top", 30.0f}, {"PRect_Right", 380.0f}, {"PRect_Bottom", 130.0f},
             {"PA_X", 30.0f}, {"PA_Y", -45.0f}, {"PicScale", int16_t{200}}, {"PData", int16_t{1}}});
  main->Palettes().ObjListBuild(work, 1);
  QApplication::processEvents();
  QListWidget& list = Grids().ObjectList();
  ASSERT_EQ(list.count(), 4);
  Shot("layer_page");

  Pick(list, 5);
  QApplication::processEvents();
  EXPECT_EQ(Grids().ObjectTable().rowCount(), 45);
  EXPECT_EQ(Value(QStringLiteral("Length(2)")), QStringLiteral("50,000"));
  EXPECT_EQ(Value(QStringLiteral("Height(2)")), QStringLiteral("24,000"));
  Shot("site_page");

  Pick(list, 7);
  QApplication::processEvents();
  EXPECT_EQ(Grids().ObjectTable().rowCount(), 36);
  EXPECT_EQ(Value(QStringLiteral("Width")), QStringLiteral("6,000"));
  EXPECT_EQ(Value(QStringLiteral("Height")), QStringLiteral("10,000"));
  EXPECT_EQ(Value(QStringLiteral("Inclination [deg]")), QStringLiteral("36.87"));
  Shot("plane_page");

  Pick(list, 11);
  QApplication::processEvents();
  EXPECT_EQ(Grids().ObjectTable().rowCount(), 12);
  EXPECT_EQ(Value(QStringLiteral("Scale")), QStringLiteral("1/200"));
  EXPECT_EQ(Value(QStringLiteral("DataLayer")), QStringLiteral("現在のﾚｲﾔ"));
  Shot("picture_page");
  doc->SetDBChanged(false);
}

// A rewritten row that is the grid's current one goes into the editor too:
// a colour row without the three blanks left for its swatch, any other row
// as it is, leading blanks included; the cell keeps the whole text.
TEST_F(ObjectGridPanel, ARewrittenCurrentRowGoesIntoTheEditor) {
  auto* doc = static_cast<GRPFrm*>(main->NewDocWindow());
  ASSERT_NE(doc, nullptr);
  QApplication::processEvents();
  db::Database& work = doc->WorkDB();
  AddObject(work, 2, QStringLiteral("線"),
            {{"Pt(1)_X", 0.0f}, {"Pt(1)_Y", 0.0f}, {"Pt(2)_X", 1000.0f}, {"Pt(2)_Y", 0.0f}});
  main->Palettes().ObjListBuild(work, 1);
  QApplication::processEvents();
  Pick(Grids().ObjectList(), 2);
  QApplication::processEvents();
  struct Case {
    const char* caption;
    QString text, editor;
  };
  const Case cases[] = {
      {"BorderColor", QStringLiteral("   &H000000FF&"), QStringLiteral("&H000000FF&")},
      {"Caption", QStringLiteral("  北側"), QStringLiteral("  北側")},
  };
  for (const Case& c : cases) {
    const int32_t row = Grids().ObjectGrid().RowOf(QString::fromUtf8(c.caption));
    ASSERT_GE(row, 0) << c.caption;
    Grids().ObjectTable().setCurrentCell(row, 1);
    QApplication::processEvents();
    Grids().FgValueSet(row, c.text);
    EXPECT_EQ(Grids().ObjectTable().item(row, 1)->text(), c.text) << c.caption;
    EXPECT_EQ(Grids().Editor(1).text(), c.editor) << c.caption;
  }
  doc->SetDBChanged(false);
}

}  // namespace
}  // namespace hgn
