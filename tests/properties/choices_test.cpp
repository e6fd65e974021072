#include <gtest/gtest.h>

#include "grid_fixture.h"
#include "model/object_list.h"
#include "properties/property_grid.h"
#include "properties/object_list_ops.h"
#include "properties/ref_lists.h"

using namespace hgn;
using hgn::testing::GridDb;

namespace {

class Choices : public GridDb {
 protected:
  void SetUp() override {
    // The base set-up goes first, because the fill below uses the fixture's own members.
    GridDb::SetUp();
    ASSERT_TRUE(ProjectGridFill(work, fg, *lists, 1, project).ok());
  }
  // The text alone decides the choice here, so a test can also pass one that is no entry of the
  // row.
  void Choose(PropertyGrid& grid, const QString& caption, const QString& entry) {
    CommitContext c = Context();
    const db::Status s = ProjectGridSelect(c, grid, grid.RowOf(caption), entry);
    ASSERT_TRUE(s.ok()) << s.message().toStdString();
  }
  // A choice of the object grid's list for the row of `caption`.
  void ChooseObject(const QString& caption, const QString& entry) {
    ChoiceList list;
    list.items = {entry};
    list.listIndex = 0;
    CommitContext c = Context();
    ASSERT_TRUE(ObjGridSelect(c, objectGrid, objectGrid.RowOf(caption), list, 420, 297).ok());
  }
  PropertyGrid project;
};

TEST_F(Choices, LowRiseZoningForcesTheMeasurementLevel) {
  struct Case {
    int16_t zoning, level, want;
  };
  // Codes 0 and 1 force the level to 0: {0, 2} and {1, 1} both end at 0. {1, 0} is at 0 already,
  // and {5, 2} keeps its 2 because code 5 forces nothing.
  for (const Case& k : {Case{0, 2, 0}, Case{1, 1, 0}, Case{1, 0, 0}, Case{5, 2, 2}}) {
    Put("Shade", 0, "MsLevel", k.level);
    Put("Project", 0, "UseZoning", k.zoning);  // the same code chosen again
    // Cleared on every pass, so a flag set by an earlier case cannot answer for this one.
    Put("Layer", 2, "SLCng", false);
    Choose(project, QStringLiteral("UseZoning"), QStringLiteral("%1 - x").arg(k.zoning));
    EXPECT_EQ(Int("Shade", 0, "MsLevel"), k.want) << k.zoning << "/" << k.level;
    // The layer is flagged only when the level really changed; {1, 0, 0} must leave the flag off.
    EXPECT_EQ(Flag("Layer", 2, "SLCng"), k.level != k.want) << k.zoning << "/" << k.level;
  }
}

TEST_F(Choices, PaperFormTurnsTheSheetAndKeepsTheOriginOffCentre) {
  // The sheet stands upright, 297 by 420, before it is turned.
  win.paperW = 297;
  win.paperH = 420;
  Put("Layer", 0, "OriginLeft", 100.0f);
  Put("Layer", 0, "OriginTop", 200.0f);
  Put("Project", 0, "PaperForm", int16_t{0});
  CommitContext c = Context();
  ASSERT_TRUE(ObjListBuild(c).ok());
  Choose(project, QStringLiteral("PaperForm"), QStringLiteral("1 - 横"));
  EXPECT_EQ(Int("Project", 0, "PaperForm"), 1);
  const float w0 = 297, h0 = 420;
  // The origin keeps its distance from the sheet's centre. Across, 100 - 148.5 = -48.5 before, and
  // 161.5 - 210 = -48.5 after; down, 200 becomes 138.5, 10 above the centre both times.
  EXPECT_FLOAT_EQ(static_cast<float>(db::ToDouble(Get("Layer", 0, "OriginLeft")).value_or(0)), 100 + (h0 - w0) / 2);
  EXPECT_FLOAT_EQ(static_cast<float>(db::ToDouble(Get("Layer", 0, "OriginTop")).value_or(0)), 200 + (w0 - h0) / 2);
  EXPECT_EQ(undo[kUndoCode], -1);
  EXPECT_EQ(Int("Layer", 0, "NowLB"), 0);
  EXPECT_TRUE(changed);
  EXPECT_EQ(project.Value(project.RowOf(QStringLiteral("PaperForm"))), QStringLiteral("1 - 横"));
}

TEST_F(Choices, TextsThatAreNoEntryStoreNothing) {
  Put("Project", 0, "EavesHeight", int16_t{0});
  Choose(project, QStringLiteral("EavesHeight"), QStringLiteral("True"));
  EXPECT_EQ(Int("Project", 0, "EavesHeight"), 0);
  EXPECT_FALSE(changed);
  // A text that is no entry is not stored, yet the cell is not put back either.
  EXPECT_EQ(project.Value(project.RowOf(QStringLiteral("EavesHeight"))), QStringLiteral("True"));
  // A proper entry on the same row goes through, so it was the text that stopped the first one.
  Choose(project, QStringLiteral("EavesHeight"), QStringLiteral("1 - 高さ10m超"));
  EXPECT_EQ(Int("Project", 0, "EavesHeight"), 1);
  EXPECT_TRUE(win.log.contains("LineDataErase 10"));
}

TEST_F(Choices, DeclinationChangedWithNothingShownRedrawsNothing) {
  Put("Shade", 0, "Declination", int16_t{0});
  PropertyGrid shade;
  // The declination row is on page 2, which gets a grid of its own because project holds page 1.
  ASSERT_TRUE(ProjectGridFill(work, fg, *lists, 2, shade).ok());
  Choose(shade, QStringLiteral("Declination"), QStringLiteral("1 - x"));
  EXPECT_EQ(Int("Shade", 0, "Declination"), 1);
  // The change concerns all ten layers, so both flags are needed on each, even with nothing to
  // redraw.
  for (int n = 0; n < 10; ++n) EXPECT_TRUE(Flag("Layer", n, "SLCng") && Flag("Layer", n, "PTCng")) << n;
  EXPECT_FALSE(win.Drew());
  EXPECT_TRUE(changed);
}

TEST_F(Choices, TheChoiceTableOfTheObjectGrid) {
  // A line's displayed value clears an edge style above 8.
  const auto [line, lineRow] = Add(2, 1, QStringLiteral("L"), 1);
  // 9 is the first style above the limit; the 3 on the other edge shows that lower styles are left
  // alone.
  Put("Line", line, "Edge(1)", int16_t{9});
  Put("Line", line, "Edge(2)", int16_t{3});
  Current(lineRow);
  ShowPage(QStringLiteral("Line"));
  ChooseObject(QStringLiteral("DispData"), QStringLiteral("12 - 長さ"));
  EXPECT_EQ(Int("Line", line, "LData"), 12);
  EXPECT_EQ(Int("Line", line, "Edge(1)"), 0);
  EXPECT_EQ(Int("Line", line, "Edge(2)"), 3);
  // One cell is rewritten, that of the edge that was reset; the edge that kept its style is not
  // touched.
  ASSERT_EQ(win.cells.size(), 1u);
  EXPECT_EQ(win.cells[0].first, 12);
  EXPECT_TRUE(win.cells[0].second.startsWith(QStringLiteral("0 - ")));
  EXPECT_TRUE(win.Drew());

  // A solid's back style rebuilds the layer's parts; its border style does not.
  const auto [solid, solidRow] = Add(8, 1, QStringLiteral("S"), 1);
  // The solid has no members, and the rebuild is still asked for.
  Members(8, solid, {});
  Current(solidRow);
  ShowPage(QStringLiteral("Solid"));
  win.log.clear();
  ChooseObject(QStringLiteral("BackStyle"), QStringLiteral("1 - 不透明"));
  EXPECT_TRUE(win.log.contains("BuildLayerParts"));
  // Without emptying the log, the rebuild from the back style would make the next check fail.
  win.log.clear();
  ChooseObject(QStringLiteral("BorderStyle"), QStringLiteral("2 - 点線"));
  EXPECT_FALSE(win.log.contains("BuildLayerParts"));

  // A plane's back style rebuilds them too.
  const auto [plane, planeRow] = Add(7, 1, QStringLiteral("F"), 1);
  Current(planeRow);
  ShowPage(QStringLiteral("Plane"));
  win.log.clear();
  ChooseObject(QStringLiteral("BackStyle"), QStringLiteral("1 - 不透明"));
  EXPECT_EQ(Int("Plane", plane, "BStyle"), 1);
  EXPECT_TRUE(win.log.contains("BuildLayerParts"));

  // Hiding a table makes the layer current and leaves its cell alone.
  const auto [table, tableRow] = Add(10, 1, QStringLiteral("T"), 1);
  Put("Table", table, "Vsb", true);
  Current(tableRow);
  ShowPage(QStringLiteral("Table"));
  const int32_t visibleRow = objectGrid.RowOf(QStringLiteral("Visible"));
  // The cell is set by hand, so that "True" at the end shows the choice did not write "False" into
  // it.
  objectGrid.SetValue(visibleRow, QStringLiteral("True"));
  // Each list row holds its text, kind and record. The table is in row 1, so a current row of 0
  // means the layer.
  ObjList().ObjListTexts = {{QStringLiteral("Layer1 Layer"), 0, 0}, {QStringLiteral("T(1) Table"), 10, table}};
  ChoiceList list;
  list.items = {QStringLiteral("True"), QStringLiteral("False")};
  list.listIndex = 1;
  CommitContext c = Context();
  ASSERT_TRUE(ObjGridSelect(c, objectGrid, visibleRow, list, 420, 297).ok());
  EXPECT_FALSE(Flag("Table", table, "Vsb"));
  EXPECT_EQ(Int("Layer", 0, "NowLB"), 0);
  EXPECT_EQ(ObjList().ObjListCurrent, 0);
  EXPECT_EQ(objectGrid.Value(visibleRow), QStringLiteral("True"));
}

TEST_F(Choices, ARefusedRoadReferenceKeepsTheOldSide) {
  const auto [site, siteRow] = Add(5, 1, QStringLiteral("S"), 1);
  const auto [road, roadRow] = Add(6, 1, QStringLiteral("R"), 1);
  (void)siteRow;
  Current(roadRow);
  ShowPage(QStringLiteral("Road"));
  ChoiceList list;
  list.items = {QStringLiteral("(なし)")};
  list.listIndex = 0;
  // Stored after the page was shown: the cell can read "S(1)-2" below only if the refusal writes
  // it anew from RRef_X (the piece) and RRef_Y (the side).
  Put("Road", road, "RRef_X", static_cast<int32_t>(site));
  Put("Road", road, "RRef_Y", 2);
  win.refuseRoad = true;
  CommitContext c = Context();
  const db::Status s = ObjGridSelect(c, objectGrid, objectGrid.RowOf(QStringLiteral("Reference")), list, 420, 297);
  // A refusal by the drawing is not an error of the commit, so the status stays ok.
  ASSERT_TRUE(s.ok()) << s.message().toStdString();
  EXPECT_EQ(Int("Road", road, "RRef_X"), site);
  EXPECT_EQ(objectGrid.Value(objectGrid.RowOf(QStringLiteral("Reference"))), QStringLiteral("S(1)-2"));
  EXPECT_EQ(Int("Road", road, "RRef_Y"), 2);
  // No message: the cell shows the old side again. The document is marked.
  EXPECT_TRUE(changed);
  EXPECT_TRUE(win.messages.empty());
}

TEST_F(Choices, TheLayerSwitchListOfLayerThree) {
  for (int16_t n = 1; n <= 10; ++n) Put("Layer", n - 1, "LayerName", QStringLiteral("L%1").arg(n));
  ChoiceList list;
  CommitContext c = Context(3);
  ASSERT_TRUE(LayerDispToggle(c, list, kListFill).ok());
  // Layer 3 itself is left out. Below it the index is the layer less 1, above it the layer less 2:
  // L2 is at index 1, L4 at index 2.
  EXPECT_EQ(list.items, (std::vector<QString>{"L1", "L2", "L4", "L5", "L6", "L7", "L8", "L9", "L10"}));
  Put("Layer", 2, "DispLayer(4)", true);
  ASSERT_TRUE(LayerDispToggle(c, list, kListMark).ok());
  EXPECT_TRUE(list.selected[2]);
  EXPECT_FALSE(list.selected[1]);
  // Applied unchanged: written and redrawn, the document not marked.
  ASSERT_TRUE(LayerDispToggle(c, list, kListApply).ok());
  EXPECT_FALSE(changed);
  EXPECT_TRUE(win.Drew());
  // Index 0 is layer 1. This is the first selection that differs from what is stored, so this
  // apply marks the document.
  list.selected[0] = true;
  ASSERT_TRUE(LayerDispToggle(c, list, kListApply).ok());
  EXPECT_TRUE(Flag("Layer", 2, "DispLayer(1)"));
  EXPECT_TRUE(changed);
}

TEST_F(Choices, AHiddenMemberIsNotCounted) {
  const auto [l1, r1] = Add(2, 1, QStringLiteral("A"), 1);
  const auto [l2, r2] = Add(2, 1, QStringLiteral("B"), 1);
  const auto [l3, r3] = Add(2, 1, QStringLiteral("C"), 1);
  const auto [path, pathRow] = Add(4, 1, QStringLiteral("P"), 1);
  // The false hides the second member, B.
  Members(4, path, {{2, l1}, {2, l2, false}, {2, l3}});
  Current(pathRow);
  // The hidden B has no row here: A is in row 1 and C in row 2.
  ObjList().ObjListTexts = {{QStringLiteral("Layer1 Layer"), 0, 0}, {QStringLiteral("A(1) Line"), 2, l1},
                            {QStringLiteral("C(1) Line"), 2, l3}, {QStringLiteral("P(1) Path"), 4, path}};
  ChoiceList list;
  CommitContext c = Context();
  ASSERT_TRUE(GroupMemberListFill(c, 4, list, kListFill).ok());
  EXPECT_EQ(list.items, (std::vector<QString>{"1 - A(1) Line", "2 - C(1) Line"}));
  // Index 1 is C, although C is the third member. Its row in the object list is 2, and that is
  // what gets picked; counting B would pick the wrong object.
  list.listIndex = 1;
  ASSERT_TRUE(GroupMemberListFill(c, 4, list, kListApply).ok());
  EXPECT_EQ(win.picks, (std::vector<int32_t>{2}));
  (void)r1;
  (void)r2;
  (void)r3;
}

TEST_F(Choices, DataLayerOfATable) {
  for (int16_t n = 1; n <= 10; ++n) Put("Layer", n - 1, "LayerName", QStringLiteral("L%1").arg(n));
  const auto [t, row] = Add(10, 5, QStringLiteral("T"), 1);
  Current(row, 0, 5);
  ChoiceList list;
  ASSERT_TRUE(DataLayerListFill(work, 5, 10, list, kListFill).ok());
  EXPECT_EQ(list.items.front(), QStringLiteral("現在のﾚｲﾔ"));
  // Entry 0 means the table's own layer and is stored as that layer's number, 5, not as 0. Marking
  // turns the 5 back into index 0.
  list.listIndex = 0;
  ASSERT_TRUE(DataLayerListFill(work, 5, 10, list, kListApply).ok());
  EXPECT_EQ(Int("Table", t, "CData"), 5);
  ASSERT_TRUE(DataLayerListFill(work, 5, 10, list, kListMark).ok());
  EXPECT_EQ(list.listIndex, 0);
  list.listIndex = 6;  // layers 1 2 3 4 6 7: the sixth is layer 7
  ASSERT_TRUE(DataLayerListFill(work, 5, 10, list, kListApply).ok());
  EXPECT_EQ(Int("Table", t, "CData"), 7);
  EXPECT_EQ(list.editorText, QStringLiteral("L7"));
  // An index past the end of the list is no error: the call returns ok and layer 7 stays stored.
  list.listIndex = 40;
  ASSERT_TRUE(DataLayerListFill(work, 5, 10, list, kListApply).ok());
  EXPECT_EQ(Int("Table", t, "CData"), 7);
}

}  // namespace
