// The frame of a registration with compasses, lines and arcs.

#include <gtest/gtest.h>

#include <cmath>

#include "edit/new_object_fixture.h"
#include "model/object_list.h"

namespace hgn::testing {
namespace {

using NewObject = NewObjectTest;

TEST_F(NewObject, LineFromTheLayerCopiesRowZeroWithTheWindowDefaults) {
  ASSERT_TRUE(Regist(kKindLine, W(0, 0), W(3000, 4000)));
  const int16_t d = 1;  // the first line after the template row
  EXPECT_EQ(Count("Line"), 2);
  EXPECT_FLOAT_EQ(F("Line", d, "Pt(1)_X"), 0.0f);
  EXPECT_FLOAT_EQ(F("Line", d, "Pt(1)_Y"), 0.0f);
  EXPECT_FLOAT_EQ(F("Line", d, "Pt(2)_X"), 3000.0f);
  EXPECT_FLOAT_EQ(F("Line", d, "Pt(2)_Y"), 4000.0f);
  EXPECT_EQ(Int("Line", d, "ObjIndex"), 0);
  EXPECT_EQ(Int("Line", d, "LayerNo"), 1);
  EXPECT_EQ(Int("Line", d, "Grp"), 0);
  EXPECT_EQ(T("Line", d, "ObjName"), T("Line", 0, "ObjName"));
  // The window's defaults.
  EXPECT_EQ(Int("Line", d, "BWidth"), 3);
  EXPECT_EQ(Int("Line", d, "LStyle"), 2);
  EXPECT_EQ(Int("Line", d, "LColor"), 0x0000FF);
  EXPECT_EQ(Int("Line", d, "LAlign"), 3);
  EXPECT_EQ(Int("Line", d, "LFColor"), 0x111111);
  EXPECT_EQ(Int("Line", d, "LBStyle"), 1);
  EXPECT_EQ(Int("Line", d, "LBColor"), 0x222222);
  EXPECT_EQ(T("Line", d, "Fn"), QStringLiteral("ＭＳ 明朝"));
  EXPECT_FLOAT_EQ(F("Line", d, "Sz"), 12.0f);
  EXPECT_EQ(Int("Line", d, "Sty"), 2);
  EXPECT_TRUE(Flag("Line", d, "Scn"));

  // Its list row, selected and shown, is the layer's current object.
  EXPECT_EQ(Count("LB(1)"), 2);
  EXPECT_EQ(Int("LB(1)", 1, "Obj"), kKindLine);
  EXPECT_EQ(Int("LB(1)", 1, "Dms"), d);
  EXPECT_TRUE(Flag("LB(1)", 1, "Fcs"));
  EXPECT_TRUE(Flag("LB(1)", 1, "Dsp"));
  EXPECT_EQ(NowLB(), 1);
  EXPECT_EQ(Int("Layer", 0, "NowEdg"), 0);
  // The selection holds the line alone, in window units.
  const auto sel = Selection();
  ASSERT_EQ(sel.size(), 1u);
  EXPECT_EQ(sel[0].Obj, kKindLine);
  EXPECT_EQ(sel[0].Dms, d);
  EXPECT_EQ(sel[0].Lns, 1);
  EXPECT_EQ(sel[0].P.Pt[0], W(0, 0));
  EXPECT_EQ(sel[0].P.Pt[1], W(3000, 4000));
  // Undo undoes a new object; the snapshot holds it.
  EXPECT_EQ(undo[kUndoRepeatCode], 0);
  EXPECT_EQ(undo[kUndoCode], kUndoNewObject);
  EXPECT_EQ(undo[kUndoIsUndo], -1);
  EXPECT_EQ(Count("RetObj"), 1);
  // The object list gained its entry as the current one.
  const ObjListState& list = ObjList();
  ASSERT_EQ(list.ObjListTexts.size(), 2u);
  const QString text = T("Line", 0, "ObjName") + QStringLiteral("(0) Line");
  EXPECT_EQ(list.ObjListTexts[static_cast<size_t>(list.ObjListCurrent)].text, text);
  // No change mark: the line alone is appended to the drawing.
  ASSERT_EQ(host.redraws.size(), 1u);
  EXPECT_FALSE(host.redraws[0].recordAgain);
  EXPECT_EQ(host.redraws[0].kind, kKindLine);
  EXPECT_EQ(host.redraws[0].dms, d);
  EXPECT_TRUE(host.messages.empty());
  EXPECT_FALSE(Flag("Layer", 0, "MLCng"));
}

TEST_F(NewObject, NextLineCopiesTheCurrentLineAndTakesTheLowestFreeIndex) {
  ASSERT_TRUE(Regist(kKindLine, W(0, 0), W(100, 0)));
  Fields("Line", 1, {{"LColor", 0x00ABCD}, {"ObjName", QStringLiteral("壁")}, {"Grp", 7}, {"Cap", QStringLiteral("c")}});
  ASSERT_TRUE(Regist(kKindLine, W(0, 100), W(100, 100)));
  EXPECT_EQ(T("Line", 2, "ObjName"), QStringLiteral("壁"));
  EXPECT_EQ(Int("Line", 2, "LColor"), 0x00ABCD);
  EXPECT_EQ(T("Line", 2, "Cap"), QStringLiteral("c"));
  EXPECT_EQ(Int("Line", 2, "ObjIndex"), 1);
  EXPECT_EQ(Int("Line", 2, "Grp"), 0);  // a copy of a member is no member
  // The first is deleted (hidden): the next one of the name takes 0 again.
  Fields("Line", 1, {{"Disp", false}});
  Fields("LB(1)", 1, {{"Dsp", false}});
  ASSERT_TRUE(Regist(kKindLine, W(0, 200), W(100, 200)));
  EXPECT_EQ(Int("Line", 3, "ObjIndex"), 0);
  EXPECT_EQ(Selection().size(), 1u);
}

TEST_F(NewObject, AnotherKindCurrentGivesRowZeroWithDefaults) {
  ASSERT_TRUE(Regist(kKindLine, W(0, 0), W(100, 0)));
  Fields("Arc", 0, {{"AColor", 0x777777}});
  ASSERT_TRUE(Regist(kKindArc, W(0, 0), W(10, 0)));
  EXPECT_EQ(Int("Arc", 1, "AColor"), 0x0000FF);
  EXPECT_EQ(Int("Arc", 1, "AStyle"), 2);
  EXPECT_EQ(Int("Arc", 1, "ALign"), 3);
}

TEST_F(NewObject, ArcIsAQuarterCircleEndingAtTheReleasePoint) {
  ASSERT_TRUE(Regist(kKindArc, W(0, 0), W(10, 0)));
  // The click points convert to (0, 0) and (10, 0) within single precision.
  EXPECT_NEAR(F("Arc", 1, "At(1)_X"), 0.0f, 1e-3);
  EXPECT_NEAR(F("Arc", 1, "At(1)_Y"), 0.0f, 1e-3);
  EXPECT_NEAR(F("Arc", 1, "At(2)_X"), 10.0f, 1e-3);
  EXPECT_NEAR(F("Arc", 1, "At(2)_Y"), 0.0f, 1e-3);
  EXPECT_FLOAT_EQ(F("Arc", 1, "At(3)_X"), -90.0f);
  EXPECT_FLOAT_EQ(F("Arc", 1, "At(3)_Y"), 0.0f);
  EXPECT_FLOAT_EQ(F("Arc", 1, "At(4)_X"), 1.0f);
  // The start point is the axis point turned 90 degrees clockwise.
  EXPECT_NEAR(F("Arc", 1, "Pt(1)_X"), 0.0f, 1e-3);
  EXPECT_NEAR(F("Arc", 1, "Pt(1)_Y"), -10.0f, 1e-3);
  EXPECT_NEAR(F("Arc", 1, "Pt(2)_X"), 10.0f, 1e-3);
  EXPECT_NEAR(F("Arc", 1, "Pt(2)_Y"), 0.0f, 1e-3);
  EXPECT_EQ(Int("Arc", 1, "Grp"), 0);
  const auto sel = Selection();
  ASSERT_EQ(sel.size(), 1u);
  EXPECT_EQ(sel[0].P.Pt[0], W(0, 0));
  EXPECT_EQ(sel[0].P.Pt[1], W(10, 0));
  EXPECT_EQ(sel[0].P.Pt[2], (PointXY{-90.0f, 0.0f}));
  EXPECT_EQ(sel[0].P.Pt[3], (PointXY{1.0f, 0.0f}));
}

TEST_F(NewObject, CompassPointsToTheLayersNorthWithTheDragsLength) {
  // Paper millimetres are window units / 100 in the fixture.
  struct Case {
    float azimuth;
    PointXY press, release, tip;
  } cases[] = {
      {0.0f, {15000, 10000}, {14000, 10000}, {15000, 9000}},   // dragged leftwards, still up
      {90.0f, {15000, 10000}, {15000, 11000}, {14000, 10000}},  // azimuth 90: to the left
  };
  int16_t n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.azimuth);
    Fields("Layer", 0, {{"Azimuth", c.azimuth}});
    ASSERT_TRUE(Regist(kKindCompas, c.press, c.release));
    ++n;
    EXPECT_NEAR(clicks[1].X, c.tip.X, 0.01);
    EXPECT_NEAR(clicks[1].Y, c.tip.Y, 0.01);
    EXPECT_FLOAT_EQ(F("Compas", n, "Pt_X"), 150.0f);
    EXPECT_FLOAT_EQ(F("Compas", n, "Pt_Y"), 100.0f);
    EXPECT_NEAR(F("Compas", n, "CLeng"), 10.0f, 1e-4);
    EXPECT_EQ(Int("Compas", n, "CStyle"), 0);
    const auto sel = Selection();
    ASSERT_EQ(sel.size(), 1u);
    EXPECT_NEAR(sel[0].P.Pt[1].X, c.tip.X, 0.01);
    EXPECT_NEAR(sel[0].P.Pt[1].Y, c.tip.Y, 0.01);
  }
  // The first compass was current: the second copied it (its colour stays).
  EXPECT_EQ(Int("Compas", 1, "CColor"), 0x0000FF);
}

TEST_F(NewObject, RubberBandIsErasedOnlyFromTheMouse) {
  ASSERT_TRUE(Regist(kKindLine, W(0, 0), W(100, 0), false));
  ASSERT_TRUE(Regist(kKindArc, W(0, 0), W(100, 0), false));
  EXPECT_TRUE(band.calls.empty());
  ASSERT_TRUE(Regist(kKindLine, W(0, 0), W(100, 0), true));
  ASSERT_TRUE(Regist(kKindArc, W(0, 0), W(100, 0), true));
  ASSERT_TRUE(Regist(kKindCompas, W(0, 0), W(100, 0), true));
  EXPECT_EQ(band.calls, (std::vector<std::string>{"poly2", "arc", "poly2", "arc"}));
}

TEST_F(NewObject, CoincidentClickPointsStillMakeAnObject) {
  ASSERT_TRUE(Regist(kKindLine, W(5, 5), W(5, 5)));
  ASSERT_TRUE(Regist(kKindArc, W(5, 5), W(5, 5)));
  EXPECT_EQ(Count("Line"), 2);
  EXPECT_EQ(Count("Arc"), 2);
  EXPECT_FALSE(std::isnan(F("Arc", 1, "Pt(1)_X")));
}

TEST_F(NewObject, DatabaseFailureLeavesEverythingAsItWas) {
  ASSERT_TRUE(Regist(kKindLine, W(0, 0), W(100, 0)));
  const UndoRecord undoBefore = undo;
  const ObjListState listBefore = ObjList();
  // The layer list refuses new rows from now on.
  ASSERT_TRUE(work.Exec("CREATE TRIGGER fail_lb BEFORE INSERT ON \"LB(1)\" BEGIN SELECT RAISE(ABORT, 'full'); END").ok());
  const std::string before = DumpTables();
  Pick().Part = 1;
  EXPECT_FALSE(Regist(kKindLine, W(0, 100), W(100, 100)));
  EXPECT_EQ(DumpTables(), before);
  EXPECT_EQ(undo, undoBefore);
  EXPECT_EQ(ObjList().ObjListTexts, listBefore.ObjListTexts);
  EXPECT_EQ(ObjList().ObjListCurrent, listBefore.ObjListCurrent);
  EXPECT_EQ(Pick().Part, 0);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0], QStringLiteral("予期しないエラーが発生しました。"));
  EXPECT_EQ(host.redraws.size(), 1u);  // only the first registration redrew
}

}  // namespace
}  // namespace hgn::testing
