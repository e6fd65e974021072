// Corner rows typed into the layer window's grid on the real main window: a
// plane corner's height slides the corner down the face, a site piece's
// side length rebuilds the side about the opposite corner; the shadows go
// stale, and Ctrl+Z on the drawing takes the edit back.
#include <gtest/gtest.h>

#include <cmath>

#include <QApplication>
#include <QListWidget>
#include <QTest>

#include "geometry/faces.h"
#include "model/object_list.h"
#include "properties/grid_views.h"
#include "ui/document/doc_window.h"
#include "ui/mainwindow/grid_panels.h"
#include "ui/mainwindow/main_palettes.h"
#include "ui/mainwindow/main_window.h"
#include "ui/support/grid_input.h"
#include "ui/support/layer_objects.h"
#include "ui/support/main_window_fixture.h"

namespace hgn {
namespace {

class CornerGridEdit : public testing::MainWindowTest {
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
  float Field(const char* table, const char* field) {
    auto rs = doc->WorkDB().OpenTable(table);
    EXPECT_TRUE(rs.ok());
    EXPECT_TRUE(rs->MoveTo(1).ok());
    return rs->Single(field).value_or(-1.0f);
  }
  // Makes the object list's entry of the kind current.
  void PickKind(int kind) {
    main->Palettes().ObjListBuild(doc->WorkDB(), 1);
    QApplication::processEvents();
    QListWidget& list = Grids().ObjectList();
    for (int r = 0; r < list.count(); ++r)
      if (ObjList().ObjListTexts.at(static_cast<size_t>(r)).Obj == kind) list.setCurrentRow(r);
    QApplication::processEvents();
  }
  // Types the text into the object grid's row of the caption, then Enter.
  void TypeInto(const QString& caption, const QString& text) {
    testing::GridRowOf(Grids(), 1, caption);
    testing::GridType(Grids(), 1, text);
  }
  void Undo() {
    QTest::keyClick(doc->Zumen(), Qt::Key_Z, Qt::ControlModifier);
    QApplication::processEvents();
  }
  void StaleFlagsOff() {
    auto rs = doc->WorkDB().OpenTable("Layer");
    ASSERT_TRUE(rs.ok());
    ASSERT_TRUE(rs->Write({{"SLCng", false}, {"TLCng", false}}).ok());
  }
  bool ShadowsStale() {
    auto rs = doc->WorkDB().OpenTable("Layer");
    EXPECT_TRUE(rs.ok());
    return rs->Bool("SLCng").value_or(false);
  }
  QString Shown(const QString& caption) {
    const int row = Grids().ObjectGrid().RowOf(caption);
    return row >= 0 ? Grids().ObjectGrid().Value(row) : QString();
  }

  GRPFrm* doc = nullptr;
};

TEST_F(CornerGridEdit, ACornerHeightTypedInTheGridMovesTheCornerAndUndoes) {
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
  StaleFlagsOff();
  PickKind(7);
  ASSERT_EQ(Shown(QStringLiteral("Z(3)")), QStringLiteral("12,000"));
  TypeInto(QStringLiteral("Z(3)"), QStringLiteral("9,000"));

  // Height 9000 lies (9000 - 6000) / 0.75 = 4000 up the plan from the eaves.
  EXPECT_NEAR(Field("Plane", "Zp(3)"), 9000.0f, 0.05f);
  EXPECT_NEAR(Field("Plane", "Pt(3)_Y"), 9000.0f, 0.05f);
  EXPECT_NEAR(Field("Plane", "Pt(3)_X"), 11000.0f, 0.05f);
  EXPECT_NEAR(Field("Plane", "Zp(2)"), 6000.0f, 0.05f);
  EXPECT_EQ(Shown(QStringLiteral("Z(3)")), QStringLiteral("9,000"));
  EXPECT_TRUE(doc->DBChanged());
  EXPECT_TRUE(ShadowsStale());

  Undo();
  EXPECT_NEAR(Field("Plane", "Zp(3)"), 12000.0f, 0.05f);
  EXPECT_NEAR(Field("Plane", "Pt(3)_Y"), 13000.0f, 0.05f);
}

TEST_F(CornerGridEdit, ASideLengthTypedInTheGridRebuildsTheSideAndUndoes) {
  testing::AddObject(doc->WorkDB(), 5, QStringLiteral("敷地"),
                     {{"Pt(1)_X", 0.0f}, {"Pt(1)_Y", 0.0f}, {"Pt(2)_X", 4000.0f}, {"Pt(2)_Y", 0.0f},
                      {"Pt(3)_X", 0.0f}, {"Pt(3)_Y", 3000.0f}});
  StaleFlagsOff();
  PickKind(5);
  ASSERT_EQ(Shown(QStringLiteral("Length(1)")), QStringLiteral("4,000"));
  // No current edge: corner 3 stays and sides 2 (5000) and 3 (3000) keep
  // their lengths; the new side runs level from x = a at height y.
  TypeInto(QStringLiteral("Length(1)"), QStringLiteral("5000"));
  const double a = (5000.0 * 5000 - 3000.0 * 3000 - 5000.0 * 5000) / (2 * 5000);
  const double y = 3000 - std::sqrt(3000.0 * 3000 - a * a);
  EXPECT_NEAR(Field("Plot", "Pt(1)_X"), a, 0.05);
  EXPECT_NEAR(Field("Plot", "Pt(1)_Y"), y, 0.05);
  EXPECT_NEAR(Field("Plot", "Pt(2)_X"), a + 5000, 0.05);
  EXPECT_NEAR(Field("Plot", "Pt(3)_Y"), 3000.0f, 0.05);
  EXPECT_EQ(Shown(QStringLiteral("Length(1)")), QStringLiteral("5,000"));
  EXPECT_TRUE(doc->DBChanged());
  EXPECT_TRUE(ShadowsStale());

  Undo();
  EXPECT_NEAR(Field("Plot", "Pt(1)_X"), 0.0f, 0.05);
  EXPECT_NEAR(Field("Plot", "Pt(2)_X"), 4000.0f, 0.05);
  EXPECT_NEAR(Field("Plot", "Pt(2)_Y"), 0.0f, 0.05);
}

}  // namespace
}  // namespace hgn
