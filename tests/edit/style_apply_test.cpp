// The line and fill style of the selection: the common values read for the
// dialogs and the writes into the selected objects' kind rows.
#include <gtest/gtest.h>

#include "edit/edit_fixture.h"
#include "edit/style_apply.h"

namespace hgn {
namespace {

// Each test puts objects into their kind tables, selects them through FcsObj, runs a read or an
// apply on `work`, and reads the kind rows back. `style` stands for the window's style. An apply
// may change it, so its state carries from one call to the next within a test; gtest builds a new
// fixture for each test.
class StyleTest : public testing::EditDb {
 protected:
  // `obj` is the pair that Obj returns: the kind-table row first, then the list row. Rows are
  // appended, so repeated calls build a multiple selection in call order.
  void Select(std::pair<int16_t, int16_t> obj, int16_t kind) {
    db::Recordset sel = Open("FcsObj");
    ASSERT_TRUE(sel.Append({{"Obj", kind}, {"Dms", obj.first}, {"Lns", obj.second}}).ok());
  }
  // Opens the table anew on each call, so a value read after an apply comes from the database. The
  // check is an EXPECT because gtest's ASSERT macros cannot be used in a function that returns a
  // value.
  int32_t Get(int16_t kind, int16_t pos, const char* field) {
    db::Recordset rs = Open(std::string(KindTableName(kind)));
    EXPECT_TRUE(rs.MoveTo(pos).ok());
    return rs.Long(field).value();
  }
  StyleRec style;
};

TEST_F(StyleTest, NothingSelectedUsesAndKeepsTheWindowStyle) {
  style.LW = 2;
  // The order is width, style, colour. Only the width was set above; 1 and 0 are what a new
  // StyleRec holds.
  EXPECT_EQ(LineStyleRead(work, style).value(), (LineValues{2, 1, 0}));
  EXPECT_EQ(FillStyleRead(work, style).value(), (FillValues{true, 0, 0, 0, 0xFFFFFF}));
  const StyleApplyResult r = LineStyleApply(work, 1, LineValues{3, -1, 0xFF}, style).value();
  EXPECT_FALSE(r.Written);
  EXPECT_EQ(style.LW, 3);
  EXPECT_EQ(style.LS, 1);  // mixed: left as it was
  EXPECT_EQ(style.LC, 0xFF);
}

TEST_F(StyleTest, TwoLinesAndAPlaneTakeTheLineStyle) {
  auto a = Obj(kKindLine, {{"BWidth", 1}, {"LStyle", 1}, {"LColor", 0x00FF00}});
  auto b = Obj(kKindLine, {{"BWidth", 2}, {"LStyle", 1}, {"LColor", 0x00FF00}});
  auto p = Obj(kKindPlane, {{"BWidth", 1}, {"DStyle", 1}, {"DColor", 0x00FF00}, {"Grp", 0}});
  Select(a, kKindLine);
  Select(b, kKindLine);
  Select(p, kKindPlane);
  // Widths 1, 2 and 1 disagree and merge to -1. The plane's DStyle and DColor are compared with
  // the lines' LStyle and LColor, and these agree.
  EXPECT_EQ(LineStyleRead(work, style).value(), (LineValues{-1, 1, 0x00FF00}));
  const StyleApplyResult r = LineStyleApply(work, 1, LineValues{-1, 3, 0x0000FF}, style).value();
  EXPECT_EQ(r.Count, 3);
  EXPECT_TRUE(r.Written);
  EXPECT_EQ(Get(kKindLine, a.first, "BWidth"), 1);  // a mixed width reaches nothing
  EXPECT_EQ(Get(kKindLine, b.first, "BWidth"), 2);
  EXPECT_EQ(Get(kKindLine, a.first, "LStyle"), 3);
  EXPECT_EQ(Get(kKindPlane, p.first, "DStyle"), 3);
  EXPECT_EQ(Get(kKindPlane, p.first, "DColor"), 0x0000FF);
  EXPECT_EQ(style.LS, 1);  // objects changed: the window's style stays
  // The same values again: nothing to write, and they become the style.
  const StyleApplyResult again = LineStyleApply(work, 1, LineValues{-1, 3, 0x0000FF}, style).value();
  EXPECT_FALSE(again.Written);
  EXPECT_EQ(style.LS, 3);
}

TEST_F(StyleTest, CompassAndMarkerShareOnlyTheColour) {
  auto c = Obj(kKindCompas, {{"CColor", 0x123456}});
  auto m = Obj(kKindMarker, {{"DColor", 0x123456}});
  Select(c, kKindCompas);
  Select(m, kKindMarker);
  // Here -1 does not mean that values differ: these two kinds contribute no width or style. Both
  // objects still count in the apply below, for the colour alone.
  EXPECT_EQ(LineStyleRead(work, style).value(), (LineValues{-1, -1, 0x123456}));
  EXPECT_EQ(LineStyleApply(work, 1, LineValues{5, 2, 0xFF}, style).value().Count, 2);
  EXPECT_EQ(Get(kKindCompas, c.first, "CColor"), 0xFF);
  EXPECT_EQ(Get(kKindMarker, m.first, "DColor"), 0xFF);
}

TEST_F(StyleTest, SiteTriangleEdgesMergeAndAreWrittenTogether) {
  auto t = Obj(kKindPlot, {{"KWidth(1)", 1}, {"KWidth(2)", 1}, {"KWidth(3)", 2}, {"KStyle(1)", 1},
                           {"KStyle(2)", 1}, {"KStyle(3)", 1}, {"KColor", 0}});
  Select(t, kKindPlot);
  // One object can be mixed in itself: edge widths 1, 1 and 2 give -1, while the three equal
  // styles give 1.
  EXPECT_EQ(LineStyleRead(work, style).value(), (LineValues{-1, 1, 0}));
  // Count is of objects, so three edges written make 1.
  EXPECT_EQ(LineStyleApply(work, 1, LineValues{2, -1, -1}, style).value().Count, 1);
  for (const char* f : {"KWidth(1)", "KWidth(2)", "KWidth(3)"}) EXPECT_EQ(Get(kKindPlot, t.first, f), 2) << f;
}

TEST_F(StyleTest, PathStylesReachPathsOnlyAndOnlyPicturesBackStyle) {
  auto path = Obj(kKindPath, {{"PBColor", 0}, {"PBStyle", 0}, {"PFColor", 0}, {"PFStyle", 1}, {"Grp", 0}});
  auto plane = Obj(kKindPlane, {{"BColor", 0}, {"BStyle", 0}, {"FColor", 0}, {"FStyle", 1}, {"Grp", 0}});
  Select(path, kKindPath);
  Select(plane, kKindPlane);
  const FillValues read = FillStyleRead(work, style).value();
  EXPECT_FALSE(read.PF);
  EXPECT_EQ(read, (FillValues{false, 1, 0, 0, 0}));
  // After PF come fill style, fill colour, back style and back colour. Style 12 reaches the path's
  // PFStyle but not the plane's FStyle, which stays 1; the plane still counts through its other
  // three values.
  EXPECT_EQ(FillStyleApply(work, 1, FillValues{false, 12, 0xFF, 1, 0xFF00}, style).value().Count, 2);
  EXPECT_EQ(Get(kKindPath, path.first, "PFStyle"), 12);
  EXPECT_EQ(Get(kKindPlane, plane.first, "FStyle"), 1);
  EXPECT_EQ(Get(kKindPlane, plane.first, "FColor"), 0xFF);
  EXPECT_EQ(Get(kKindPlane, plane.first, "BStyle"), 1);
  EXPECT_EQ(Get(kKindPlane, plane.first, "BColor"), 0xFF00);
}

TEST_F(StyleTest, PictureOnlyGivesItsBackStyle) {
  auto pic = Obj(kKindPicture, {{"BStyle", 1}});
  Select(pic, kKindPicture);
  // Only the back style has a source in a picture, so the other three values are -1.
  EXPECT_EQ(FillStyleRead(work, style).value(), (FillValues{true, -1, -1, 1, -1}));
  EXPECT_EQ(LineStyleRead(work, style).value(), (LineValues{1, 1, 0}));
}

TEST_F(StyleTest, MembersOfAGroupAreWrittenInTheSecondPassAndCount) {
  auto solid = Obj(kKindSolid, {{"SBColor", 5}, {"SBStyle", 1}, {"SFColor", 5}, {"SFStyle", 2}, {"Grp", 0}});
  auto member = Obj(kKindPlane, {{"BColor", 0}, {"BStyle", 0}, {"FColor", 0}, {"FStyle", 0}, {"Grp", 1}});
  Select(solid, kKindSolid);
  Select(member, kKindPlane);
  // The solid already has the values: only the member changes, and that is
  // a change of the document too (the window's style stays).
  style.FS = 0;
  const StyleApplyResult r = FillStyleApply(work, 1, FillValues{true, 2, 5, 1, 5}, style).value();
  // Count leaves out both the unchanged solid and the group member, so a Count of 0 does not mean
  // that nothing was written; Written tells that.
  EXPECT_EQ(r.Count, 0);
  EXPECT_TRUE(r.Written);
  EXPECT_EQ(style.FS, 0);
  EXPECT_EQ(Get(kKindPlane, member.first, "FStyle"), 2);
  EXPECT_EQ(Get(kKindPlane, member.first, "BColor"), 5);
}

TEST_F(StyleTest, TheMarginFrameRowActsAsNothingSelected) {
  auto a = Obj(kKindLine, {{"BWidth", 1}, {"LStyle", 1}, {"LColor", 0}});
  {
    db::Recordset sel = Open("FcsObj");
    ASSERT_TRUE(sel.Append({{"Obj", 0}, {"Dms", 0}, {"Lns", 0}}).ok());
  }
  Select(a, kKindLine);
  // The selected line holds 1, 1 and 0 itself, so the apply below is what shows that it is passed
  // over: its width stays 1 while the window's becomes 4.
  EXPECT_EQ(LineStyleRead(work, style).value(), (LineValues{1, 1, 0}));
  EXPECT_FALSE(LineStyleApply(work, 1, LineValues{4, -1, -1}, style).value().Written);
  EXPECT_EQ(Get(kKindLine, a.first, "BWidth"), 1);
  EXPECT_EQ(style.LW, 4);
}

}  // namespace
}  // namespace hgn
