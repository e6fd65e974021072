// The project window's shade grid on a real drawing window: a latitude typed
// into its cell while the equal-time lines are shown gives, when the lines
// are shown again, the lines of the new latitude.
#include <gtest/gtest.h>

#include <QTest>

#include <QApplication>
#include <QMdiArea>

#include "geometry/coords.h"
#include "model/object_list.h"
#include "model/tables.h"
#include "regulation/equal_time_lines.h"
#include "regulation/shadow_fixture.h"
#include "support/fake_dc.h"
#include "ui/document/doc_window.h"
#include "ui/mainwindow/grid_panels.h"
#include "properties/grid_settings.h"
#include "ui/support/caption_frame.h"
#include "ui/support/fake_shell.h"

namespace hgn {
namespace {

// Runs GridPanels against a drawing window that works on a database built by the ShadowDb helpers.
// SetUp fills `work` and then swaps it into the window, so from there on the tests read the
// drawing through Doc(), not `work`. One test types a latitude through the grid's editor and
// compares the line rows before the edit, after it, and after a recomputation from emptied tables.
// The other builds the object list and checks that choosing a row reaches both the shared
// ObjList() state and the Layer row.
class GridPanelsTest : public hgn::testing::ShadowDb {
 protected:
  void SetUp() override {
    ShadowDb::SetUp();
    AddSiteRect(1, -15000, -10000, 15000, 10000);
    const std::vector<int16_t> box = AddBox(1, hgn::testing::Box{-6000, -4000, 6000, 4000, 15000});
    Layer(1, {{"Calculation", 0}, {"LayerName", QStringLiteral("配置図")}});
    Shade({{"Latitude", 35.0f}});
    {
      // The first wall is listed in the layer's object list.
      auto lb = work.OpenTable(LBTable(1));
      ASSERT_TRUE(lb.ok());
      // The pick test finds its row by Obj 7, so it depends on this entry.
      ASSERT_TRUE(lb->Append({{"Obj", int16_t{7}}, {"Dms", box.front()}, {"Fcs", false}, {"Dsp", true}}).ok());
    }
    QString error;
    w = GRPFrm::Create(1, shell, frame, error);
    ASSERT_NE(w, nullptr) << error.toStdString();
    shell.DocOrderSet(kDocOrderInsert, 1);
    // The window works on the drawing made above.
    std::swap(w->WorkDB(), work);
    area.resize(900, 700);
    auto* sub = new DocSubWindow(w, shell.metrics);
    area.addSubWindow(sub);
    area.show();
    sub->setGeometry(0, 0, 800, 600);
    sub->showNormal();
    QApplication::processEvents();
    // `fg` refers to the database inside `settings`, so it is opened before the panels receive it.
    settings.Open();
    panels = std::make_unique<GridPanels>(projectHost, layerHost, fg, frame, shell);
    (void)box;
  }
  void TearDown() override {
    // The panels hold on to the window's surroundings, so they go before the base class tears down
    // its part.
    panels.reset();
    // ObjList() outlives the fixture; without the reset one test's entries would still be there in
    // the next.
    ObjList() = ObjListState{};
    ShadowDb::TearDown();
  }
  db::Database& Doc() { return w->WorkDB(); }
  // Reads row 0 of Layer. A failed open, move or read also gives false.
  bool DocFlag(const char* field) {
    auto rs = Doc().OpenTable("Layer");
    return rs.ok() && rs->MoveTo(0).ok() && rs->Bool(field).value_or(false);
  }
  db::Status ShowLines() { return SameTmShadeSet(dc, Doc(), 1, ui, drawing); }
  std::vector<std::vector<db::Row>> Lines() { return hgn::testing::EqualTimeLines(Doc(), 1); }

  hgn::testing::FakeShell shell;
  hgn::testing::CaptionFrame frame;
  QMdiArea area;
  GRPFrm* w = nullptr;
  QWidget projectHost, layerHost;
  hgn::testing::GridSettings settings;
  db::Database& fg = settings.fg;
  std::unique_ptr<GridPanels> panels;
  hgn::testing::FakeDc dc;
  hgn::testing::FakeShadowUi ui;
  hgn::testing::FakeShadowDrawing drawing;
};

TEST_F(GridPanelsTest, ALatitudeTypedIntoTheShadeGridRecomputesTheLines) {
  ASSERT_TRUE(ShowLines().ok());
  ASSERT_TRUE(DocFlag("MSLDsp"));
  const auto at35 = Lines();

  panels->fgiStr(w, 1);
  EXPECT_EQ(panels->ProjectTable().rowCount(), 11);
  // The same table widget is refilled for the new tab, going from 11 rows to 7.
  panels->Tabs().setCurrentIndex(1);  // the user picks the Shade tab
  QTableWidget& table = panels->ProjectTable();
  ASSERT_EQ(table.rowCount(), 7);
  ASSERT_EQ(table.item(3, 0)->text(), QStringLiteral("NorthLatitude [deg]"));
  EXPECT_EQ(table.item(3, 1)->text(), QStringLiteral("35"));
  table.setCurrentCell(3, 0);
  QLineEdit& editor = panels->Editor(0);
  // With the old text selected, the typed digits replace it instead of being added to it.
  editor.selectAll();
  QTest::keyClicks(&editor, QStringLiteral("43"));  // typed into the cell's editor
  QTest::keyClick(&editor, Qt::Key_Return);
  EXPECT_EQ(table.item(3, 1)->text(), QStringLiteral("43"));
  EXPECT_TRUE(w->DBChanged());
  EXPECT_FALSE(DocFlag("MSLDsp"));
  EXPECT_TRUE(DocFlag("SLCng"));
  EXPECT_TRUE(shell.messages.empty());

  ASSERT_TRUE(ShowLines().ok());
  const auto after = Lines();
  EXPECT_NE(after, at35);
  // A fresh computation at 43 degrees gives the same lines.
  {
    auto rs = Doc().OpenTable("Layer");
    ASSERT_TRUE(rs.ok() && rs->MoveTo(0).ok());
    // Puts both flags back to the state checked right after the edit, so that ShowLines starts
    // from the same point again.
    ASSERT_TRUE(rs->Write({{"MSLDsp", false}, {"SLCng", true}}).ok());
  }
  // Empties all 17 tables, 0 to 16, so equal lines cannot come from rows left by the previous run.
  for (int i = 0; i <= 16; ++i) ASSERT_TRUE(Doc().Exec("DELETE FROM \"" + db::Name("Ly1MSL", i) + "\"").ok());
  ASSERT_TRUE(ShowLines().ok());
  EXPECT_EQ(Lines(), after);
}

TEST_F(GridPanelsTest, TheObjectListOfTheLayerAndAPick) {
  panels->ObjListBuild(w);
  QListWidget& list = panels->ObjectList();
  ASSERT_GE(list.count(), 2);
  EXPECT_EQ(list.item(list.currentRow())->text(), QStringLiteral("配置図 Layer"));
  int plane = -1;
  // List rows and ObjListTexts share their index, so a position found in one selects the row in
  // the other.
  for (int i = 0; i < list.count(); ++i)
    if (ObjList().ObjListTexts.at(static_cast<size_t>(i)).Obj == 7) plane = i;
  ASSERT_GE(plane, 0);
  list.setCurrentRow(plane);  // a click on the row
  EXPECT_EQ(ObjList().ObjListCurrent, plane);
  auto rs = Doc().OpenTable("Layer");
  ASSERT_TRUE(rs.ok() && rs->MoveTo(0).ok());
  // A missing value reads as 0 and fails here too.
  EXPECT_GT(rs->Int16("NowLB").value_or(0), 0);
}

}  // namespace
}  // namespace hgn
