// A plane corner's height typed into the layer window's grid on the real
// main window: the corner slides down the face to that height, the shadows
// go stale, and Ctrl+Z on the drawing takes the edit back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "geometry/faces.h"
#include "model/object_list.h"
#include "properties/grid_views.h"
#include "ui/document/doc_window.h"
#include "ui/mainwindow/grid_panels.h"
#include "ui/mainwindow/main_palettes.h"
#include "ui/mainwindow/main_window.h"
#include "ui/support/layer_objects.h"
#include "ui/support/main_window_fixture.h"

namespace hgn {
namespace {

// Drives one edit from the grid's line editor down to the stored plane and back through undo. The
// fixture opens a real main window with a new drawing window, and the test writes a face record
// straight into that window's working database. The object list is then rebuilt and the face
// picked, because the grid shows the picked object. Stored values are read back through Field and
// displayed ones through Shown, so the database and the grid are checked apart.
class PlaneGridEdit : public testing::MainWindowTest {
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
    if (doc != nullptr) doc->SetDBChanged(false);  // closing without the question about saving
    MainWindowTest::TearDown();
    // The object list state is reached through a free function and outlives the fixture, so it is
    // reset here to keep this test's entries out of the next one.
    ObjList() = ObjListState{};
  }
  GridPanels& Grids() { return main->Palettes().Grids(); }
  // Reads from record 1 of the table. A missing value comes back as -1, far outside the tolerance
  // of the heights and positions expected below.
  float Field(const char* table, const char* field) {
    auto rs = doc->WorkDB().OpenTable(table);
    EXPECT_TRUE(rs.ok());
    EXPECT_TRUE(rs->MoveTo(1).ok());
    return rs->Single(field).value_or(-1.0f);
  }
  // An unknown caption gives an empty string, so the comparison fails instead of reading a
  // negative row.
  QString Shown(const QString& caption) {
    const int row = Grids().ObjectGrid().RowOf(caption);
    return row >= 0 ? Grids().ObjectGrid().Value(row) : QString();
  }

  // Stays null if SetUp stops early, which is why TearDown tests it.
  GRPFrm* doc = nullptr;
};

TEST_F(PlaneGridEdit, ACornerHeightTypedInTheGridMovesTheCornerAndUndoes) {
  // A roof face rising 6000 over 8000 along +Y, from 6000 to 12000, with its
  // centre and plane stored as the program stores them.
  std::array<PointXYZ, 4> corners{PointXYZ{5000, 5000, 6000}, {11000, 5000, 6000}, {11000, 13000, 12000},
                                  {5000, 13000, 12000}};
  FacePts p{};
  FaceZs z{};
  PointXYZ n{};
  float d = 0;
  ASSERT_TRUE(FaceFromCorners(corners, p, z, n, d));
  testing::AddObject(doc->WorkDB(), 7, QStringLiteral("屋根"),
                     {{"Pt(1)_X", p[0].X}, {"Pt(1)_Y", p[0].Y}, {"Zp(1)", z[0]}, {"Pt(2)_X", p[1].X},
                      {"Pt(2)_Y", p[1].Y}, {"Zp(2)", z[1]}, {"Pt(3)_X", p[2].X}, {"Pt(3)_Y", p[2].Y},
                      {"Zp(3)", z[2]}, {"Pt(4)_X", p[3].X}, {"Pt(4)_Y", p[3].Y}, {"Zp(4)", z[3]},
                      {"Pt(5)_X", p[4].X}, {"Pt(5)_Y", p[4].Y}, {"Zp(5)", z[4]}, {"a_X", n.X}, {"a_Y", n.Y},
                      {"a_Z", n.Z}, {"d", d}});
  {
    // Both flags start cleared, so SLCng found true later must come from the edit.
    auto rs = doc->WorkDB().OpenTable("Layer");
    ASSERT_TRUE(rs.ok());
    ASSERT_TRUE(rs->Write({{"SLCng", false}, {"TLCng", false}}).ok());
  }
  main->Palettes().ObjListBuild(doc->WorkDB(), 1);
  QApplication::processEvents();
  QListWidget& list = Grids().ObjectList();
  for (int r = 0; r < list.count(); ++r)
    if (list.item(r)->data(kObjListKindRole).toInt() == 7) list.setCurrentRow(r);
  QApplication::processEvents();
  ASSERT_EQ(Shown(QStringLiteral("Z(3)")), QStringLiteral("12,000"));

  const int row = Grids().ObjectGrid().RowOf(QStringLiteral("Z(3)"));
  Grids().Table(1).setCurrentCell(row, 0);
  QApplication::processEvents();
  QLineEdit& e = Grids().Editor(1);
  // The old text is cleared first, otherwise the digits would join the 12,000 already there.
  e.selectAll();
  QTest::keyClick(&e, Qt::Key_Delete);
  QTest::keyClicks(&e, QStringLiteral("9,000"));
  QTest::keyClick(&e, Qt::Key_Return);
  QApplication::processEvents();

  // Height 9000 lies (9000 - 6000) / 0.75 = 4000 up the plan from the eaves.
  EXPECT_NEAR(Field("Plane", "Zp(3)"), 9000.0f, 0.05f);
  // The low edge is at Y 5000, so 5000 + 4000 = 9000; that this equals the new height is a
  // coincidence of the numbers. X stays at 11000 because the face slopes along Y alone.
  EXPECT_NEAR(Field("Plane", "Pt(3)_Y"), 9000.0f, 0.05f);
  EXPECT_NEAR(Field("Plane", "Pt(3)_X"), 11000.0f, 0.05f);
  EXPECT_NEAR(Field("Plane", "Zp(2)"), 6000.0f, 0.05f);
  EXPECT_EQ(Shown(QStringLiteral("Z(3)")), QStringLiteral("9,000"));
  EXPECT_TRUE(doc->DBChanged());
  {
    auto rs = doc->WorkDB().OpenTable("Layer");
    ASSERT_TRUE(rs.ok());
    EXPECT_TRUE(rs->Bool("SLCng").value_or(false));
  }

  // The key goes to the drawing, since a line editor would take Ctrl+Z as its own text undo.
  QTest::keyClick(doc->Zumen(), Qt::Key_Z, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_NEAR(Field("Plane", "Zp(3)"), 12000.0f, 0.05f);
  EXPECT_NEAR(Field("Plane", "Pt(3)_Y"), 13000.0f, 0.05f);
}

}  // namespace
}  // namespace hgn
