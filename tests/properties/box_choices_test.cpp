// The layer switches of the ground-level groups and the site labels, and the
// choices of tables and pictures: their place on the sheet (a refused move
// keeps the stored place), their data layer and a picture's reference plane.
#include <gtest/gtest.h>

#include "grid_fixture.h"
#include "model/layer_queries.h"
#include "properties/ref_lists.h"

using namespace hgn;
using hgn::testing::GridDb;

namespace {

class BoxChoices : public GridDb {
 protected:
  void Choose(const QString& caption, ChoiceList& list) {
    CommitContext c = Context();
    const db::Status s = ObjGridSelect(c, objectGrid, objectGrid.RowOf(caption), list, 420, 297);
    // A move or edit the drawing refuses must still come back as ok, or this assertion would fail
    // the refusal tests. A failing ASSERT leaves only this helper; the calling test runs on.
    ASSERT_TRUE(s.ok()) << s.message().toStdString();
  }
  // One entry at index 0 is enough for choices made by their text, such as "5 - 中央". Where the
  // index picks the record or layer, the tests fill the real list instead.
  void Choose(const QString& caption, const QString& entry) {
    ChoiceList list;
    list.items = {entry};
    list.listIndex = 0;
    Choose(caption, list);
  }
  QString Cell(const QString& caption) { return objectGrid.Value(objectGrid.RowOf(caption)); }
  float Num(const char* table, int row, const char* field) {
    // A value that does not convert reads as -1, which none of the expected box edges equals.
    return static_cast<float>(db::ToDouble(Get(table, row, field)).value_or(-1));
  }
  void SiteTriangle(int16_t row, PointXY a, PointXY b, PointXY c) {
    const PointXY pts[] = {a, b, c};
    // The fields count from 1, the array from 0: pts[0] goes to Pt(1)_X and Pt(1)_Y.
    for (int k = 0; k < 3; ++k) {
      Put("Plot", row, db::Indexed("Pt", k + 1) + "_X", pts[k].X);
      Put("Plot", row, db::Indexed("Pt", k + 1) + "_Y", pts[k].Y);
    }
  }
};

TEST_F(BoxChoices, GroundGroupsWithoutResultsOnlyRecordTheSwitch) {
  // The switch starts off, so the flag found on afterwards was set by the choice.
  Put("Layer", 0, "GpDsp", false);
  ShowPage(QStringLiteral("Layer"));
  Choose(QStringLiteral("CornerLabelDisp"), QStringLiteral("True"));
  EXPECT_TRUE(Flag("Layer", 0, "GpDsp"));
  EXPECT_TRUE(changed);
  EXPECT_FALSE(win.Drew());
}

TEST_F(BoxChoices, SiteLabelsFollowTheLayerSwitch) {
  // Two pieces sharing the side from (10000, 0) to (0, 10000): edge 2 of
  // the first, edge 3 of the second.
  const auto [a, aRow] = Add(5, 1, QStringLiteral("A"), 1);
  const auto [b, bRow] = Add(5, 1, QStringLiteral("B"), 1);
  SiteTriangle(a, {0, 0}, {10000, 0}, {0, 10000});
  SiteTriangle(b, {10000, 0}, {10000, 10000}, {0, 10000});
  // Every edge starts without a label and with style 0, so whatever is on below was put there by
  // the switch.
  for (int16_t r : {a, b})
    for (int k = 1; k <= 3; ++k) {
      Put("Plot", r, db::Indexed("KSiDisp", k), false);
      Put("Plot", r, db::Indexed("KStyle", k), int16_t{0});
    }
  Put("Layer", 0, "PSzDsp", false);
  ShowPage(QStringLiteral("Layer"));
  Choose(QStringLiteral("DispInPlot"), QStringLiteral("True"));
  EXPECT_TRUE(Flag("Layer", 0, "PSzDsp"));
  for (int16_t r : {a, b}) {
    EXPECT_TRUE(Flag("Plot", r, "KHiDisp"));
    EXPECT_TRUE(Flag("Plot", r, "KLabDisp"));
  }
  EXPECT_TRUE(Flag("Plot", a, "KSiDisp(1)"));
  EXPECT_TRUE(Flag("Plot", a, "KSiDisp(3)"));
  EXPECT_TRUE(Flag("Plot", b, "KSiDisp(1)"));
  EXPECT_TRUE(Flag("Plot", b, "KSiDisp(2)"));
  // The shared side is shown once, by the earlier piece.
  EXPECT_TRUE(Flag("Plot", a, "KSiDisp(2)"));
  // The style of the shared side goes from 0 to 1 with the switch, and has to return to 0 when the
  // labels are turned off.
  EXPECT_EQ(Int("Plot", a, "KStyle(2)"), 1);
  EXPECT_FALSE(Flag("Plot", b, "KSiDisp(3)"));
  EXPECT_TRUE(win.Drew());

  // A nonzero value on the edge that shows no label: switching off must reset it there too, which
  // a field already at 0 could not prove.
  Put("Plot", b, "KCap(3)", int16_t{2});
  Choose(QStringLiteral("DispInPlot"), QStringLiteral("False"));
  EXPECT_FALSE(Flag("Plot", a, "KSiDisp(1)"));
  EXPECT_FALSE(Flag("Plot", a, "KSiDisp(2)"));
  EXPECT_EQ(Int("Plot", a, "KStyle(2)"), 0);
  EXPECT_EQ(Int("Plot", b, "KCap(3)"), 0);
  EXPECT_FALSE(Flag("Plot", a, "KLabDisp"));
}

TEST_F(BoxChoices, APlaceOnTheSheetMovesTheBoxOrKeepsTheStoredPlace) {
  // The pair is taken apart with std::get because the lambda below captures t, and before C++20 a
  // structured binding cannot be captured.
  const auto t_tRow_ = Add(10, 1, QStringLiteral("T"), 1);
  const auto t = std::get<0>(t_tRow_);
  const auto tRow = std::get<1>(t_tRow_);
  Put("Table", t, "CRect_Left", 10.0f);
  Put("Table", t, "CRect_Top", 10.0f);
  Put("Table", t, "CRect_Right", 60.0f);
  Put("Table", t, "CRect_Bottom", 40.0f);
  Put("Table", t, "Pos", int16_t{0});
  // The usable area runs from 20 to 400 across and from 20 to 277 down; the box set above is 50
  // wide and 30 high.
  for (const char* f : {"MergeLeft", "MergeTop"}) Put("Layer", 0, f, 20.0f);
  Put("Layer", 0, "MergeRight", 400.0f);
  Put("Layer", 0, "MergeBottom", 277.0f);
  Current(tRow);
  ShowPage(QStringLiteral("Table"));

  // The drawing refuses the move: the box stays, and so does its place.
  Choose(QStringLiteral("Position"), QStringLiteral("5 - 中央"));
  // The request is recorded even though it is refused, so one entry shows that the move was asked
  // for before anything was stored.
  ASSERT_EQ(win.moves.size(), 1u);
  EXPECT_EQ(win.moves[0].kind, 10);
  EXPECT_EQ(win.moves[0].part, 1);
  EXPECT_EQ(win.moves[0].record, t);
  EXPECT_EQ(win.moves[0].listRow, tRow);
  EXPECT_EQ(win.moves[0].undoCode, 8);
  EXPECT_EQ(Int("Table", t, "Pos"), 0);
  // The cell must go back to the stored code, not keep the entry just chosen.
  EXPECT_TRUE(Cell(QStringLiteral("Position")).startsWith(QStringLiteral("0 - ")));

  // The move is taken: the new place is stored.
  win.moveHook = [this, t](const NumericMoveRequest&) {
    Put("Table", t, "CRect_Left", 185.0f);
    Put("Table", t, "CRect_Top", 133.5f);
    return db::Ok();
  };
  Choose(QStringLiteral("Position"), QStringLiteral("5 - 中央"));
  EXPECT_EQ(Int("Table", t, "Pos"), 5);
  EXPECT_TRUE(Cell(QStringLiteral("Position")).startsWith(QStringLiteral("5 - ")));
  EXPECT_TRUE(win.Drew());
}

TEST_F(BoxChoices, ATablesDataLayerSizesItsBox) {
  const auto [t, tRow] = Add(10, 1, QStringLiteral("T"), 1);
  Put("Table", t, "CData", int16_t{1});
  Put("Table", t, "Knd", int16_t{1});
  Put("Table", t, "CRect_Left", 10.0f);
  Put("Table", t, "CRect_Top", 20.0f);
  Current(tRow);
  ShowPage(QStringLiteral("Table"));
  // The size the window reports for the table. The box keeps its left and top corner and grows
  // from there: 10 + 80 = 90 to the right, 20 + 45 = 65 down.
  win.reportW = 80;
  win.reportH = 45;
  ChoiceList list;
  ASSERT_TRUE(DataLayerListFill(work, 1, 10, list, kListFill).ok());
  // Guards index 2 below: entry 0 is the table's own layer, the others follow in order.
  ASSERT_GE(list.items.size(), 3u);
  list.listIndex = 2;  // the second of the other layers: layer 3
  Choose(QStringLiteral("DataLayer"), list);
  EXPECT_EQ(Int("Table", t, "CData"), 3);
  EXPECT_TRUE(win.log.contains(QStringLiteral("GroundLevelCheck 3")));
  EXPECT_TRUE(win.log.contains(QStringLiteral("ReportTableSize 3 1")));
  EXPECT_FLOAT_EQ(Num("Table", t, "CRect_Right"), 90.0f);
  EXPECT_FLOAT_EQ(Num("Table", t, "CRect_Bottom"), 65.0f);

  // Another kind of table on the same data: sized again, no ground level for kind 3.
  win.log.clear();
  win.reportW = 50;
  Choose(QStringLiteral("Kind"), QStringLiteral("3 - 日影時間"));
  EXPECT_EQ(Int("Table", t, "Knd"), 3);
  EXPECT_FALSE(win.log.contains(QStringLiteral("GroundLevelCheck 3")));
  // The left edge is still 10, so the new width of 50 puts the right edge at 60.
  EXPECT_FLOAT_EQ(Num("Table", t, "CRect_Right"), 60.0f);
}

TEST_F(BoxChoices, APicturesDataLayerTakesItsScaleAndFirstPlane) {
  const auto [p, pRow] = Add(11, 1, QStringLiteral("P"), 1);
  Put("Picture", p, "PData", int16_t{1});
  Put("Picture", p, "PRef", int16_t{0});
  // Layer rows count from 0, so row 2 is layer 3, the one chosen below.
  Put("Layer", 2, "LayerScale", int16_t{300});
  const auto [plane, planeRow] = Add(7, 3, QStringLiteral("屋根"), 2);
  (void)planeRow;
  Current(pRow);
  ShowPage(QStringLiteral("Picture"));
  ChoiceList list;
  ASSERT_TRUE(DataLayerListFill(work, 1, 11, list, kListFill).ok());
  list.listIndex = 2;  // layer 3
  Choose(QStringLiteral("DataLayer"), list);
  EXPECT_EQ(Int("Picture", p, "PData"), 3);
  EXPECT_EQ(Int("Picture", p, "PicScale"), 300);
  // The lookup is checked against the plane added above first, so a wrong PRef below can be told
  // from a wrong lookup.
  auto first = LayerFirstPlane(work, 3);
  ASSERT_TRUE(first.ok());
  EXPECT_EQ(*first, plane);
  EXPECT_EQ(Int("Picture", p, "PRef"), plane);
  EXPECT_TRUE(win.log.contains(QStringLiteral("BuildPictureParts 3 %1").arg(p)));

  // Its reference back to none: the cell says so.
  win.log.clear();
  ChoiceList refs;
  ASSERT_TRUE(PlaneRefListFill(work, 1, refs, kListFill).ok());
  // Entry 0 of the reference list stands for no plane and is stored as 0.
  refs.listIndex = 0;
  Choose(QStringLiteral("Reference"), refs);
  EXPECT_EQ(Int("Picture", p, "PRef"), 0);
  EXPECT_EQ(Cell(QStringLiteral("Reference")), QStringLiteral("(なし)"));
  // Dropping the reference leaves the data layer alone: the parts are built again from layer 3.
  EXPECT_TRUE(win.log.contains(QStringLiteral("BuildPictureParts 3 %1").arg(p)));
}

}  // namespace
