/*
 * Building the list of a layer's objects and picking entries from it are tested against the
 * fixture's database. ObjListBuild fills the shared ObjList() state with sorted texts and settles
 * the current entry, which it also writes to the Layer table. ObjListSelect then works on
 * positions in that list, so a build has to come first and the tests look positions up by text.
 */
#include <gtest/gtest.h>

#include "grid_fixture.h"
#include "model/object_list.h"
#include "properties/object_list_ops.h"

using namespace hgn;
using hgn::testing::GridDb;

namespace {

class ObjectList : public GridDb {
 protected:
  std::vector<QString> Texts() {
    std::vector<QString> v;
    for (const ObjListEntry& e : ObjList().ObjListTexts) v.push_back(e.text);
    return v;
  }
  // Gives -1 when no entry has the text.
  int32_t IndexOf(const QString& text) {
    const auto& t = ObjList().ObjListTexts;
    for (size_t i = 0; i < t.size(); ++i)
      if (t[i].text == text) return static_cast<int32_t>(i);
    return -1;
  }
};

TEST_F(ObjectList, EntriesAreSortedAsTexts) {
  Put("Layer", 0, "LayerName", QStringLiteral("A"));
  for (int16_t n : {1, 2, 10}) Add(2, 1, QStringLiteral("Line"), n);
  Add(3, 1, QStringLiteral("Arc"), 1);
  Add(2, 1, QStringLiteral("Gone"), 1, false);
  CommitContext c = Context();
  ASSERT_TRUE(ObjListBuild(c).ok());
  // Numbers are compared as characters, so "Line(10)" comes before "Line(2)", and "Line(1)" comes
  // before both because ")" sorts ahead of "0". "Gone" was added as not displayed and has no
  // entry.
  EXPECT_EQ(Texts(), (std::vector<QString>{"A Layer", "Arc(1) Arc", "Line(1) Line", "Line(10) Line", "Line(2) Line"}));
  EXPECT_EQ(ObjList().ObjListCurrent, 0);
}

TEST_F(ObjectList, TheCurrentEntryFollowsNowLB) {
  Add(2, 1, QStringLiteral("B"), 1);
  const auto [dms, row] = Add(2, 1, QStringLiteral("A"), 1);
  Current(row, 1);
  CommitContext c = Context();
  ASSERT_TRUE(ObjListBuild(c).ok());
  EXPECT_EQ(ObjList().ObjListTexts[ObjList().ObjListCurrent].text, QStringLiteral("A(1) Line"));
  // NowObj holds a position in the sorted list, whereas NowLB holds a list row, so NowObj has to
  // be written anew by the build.
  EXPECT_EQ(Int("Layer", 0, "NowObj"), ObjList().ObjListCurrent);
  // A current row that shows nothing any more: the layer is current.
  Put(LBTable(1), row, "Dsp", false);
  ASSERT_TRUE(ObjListBuild(c).ok());
  EXPECT_EQ(ObjList().ObjListTexts[ObjList().ObjListCurrent].Obj, 0);
  EXPECT_EQ(Int("Layer", 0, "NowLB"), 0);
  (void)dms;
}

TEST_F(ObjectList, PickingAPathMemberSelectsTheOutermostPathOnce) {
  const auto [line, lineRow] = Add(2, 1, QStringLiteral("L"), 1);
  const auto [inner, innerRow] = Add(4, 1, QStringLiteral("In"), 1);
  const auto [outer, outerRow] = Add(4, 1, QStringLiteral("Out"), 1);
  // Grp holds the record of the enclosing path, so the line leads to the inner path and that one
  // to the outer.
  Put("Line", line, "Grp", inner);
  Put("Path", inner, "Grp", outer);
  CommitContext c = Context();
  ASSERT_TRUE(ObjListBuild(c).ok());
  ASSERT_TRUE(ObjListSelect(c, IndexOf(QStringLiteral("L(1) Line"))).ok());
  EXPECT_EQ(win.added, (std::vector<std::pair<int16_t, int16_t>>{{4, outer}}));
  // The selection gets the outer path, but the current row remains that of the line that was
  // picked.
  EXPECT_EQ(Int("Layer", 0, "NowLB"), lineRow);
  // Anchored on the path, the member picked: the path once.
  win.added.clear();
  // The line resolves to the outer path and the anchor is that path itself, so without a check for
  // duplicates it would be added twice.
  ASSERT_TRUE(ObjListSelect(c, IndexOf(QStringLiteral("L(1) Line")), IndexOf(QStringLiteral("Out(1) Path"))).ok());
  EXPECT_EQ(win.added, (std::vector<std::pair<int16_t, int16_t>>{{4, outer}}));
  // The layer's entry empties the selection and adds nothing.
  win.added.clear();
  ASSERT_TRUE(ObjListSelect(c, IndexOf(QStringLiteral("Layer1 Layer"))).ok());
  EXPECT_TRUE(win.added.empty());
  EXPECT_EQ(Int("Layer", 0, "NowLB"), 0);
  (void)innerRow;
  (void)outerRow;
}

TEST_F(ObjectList, PickingAHiddenTableShowsIt) {
  const auto [table, row] = Add(10, 1, QStringLiteral("T"), 1);
  Put("Table", table, "Vsb", false);
  ShowPage(QStringLiteral("Table"));
  CommitContext c = Context();
  ASSERT_TRUE(ObjListBuild(c).ok());
  // Whatever the build logged is dropped, so that the log holds only what the pick causes.
  win.log.clear();
  ASSERT_TRUE(ObjListSelect(c, IndexOf(QStringLiteral("T(1) Table"))).ok());
  EXPECT_TRUE(Flag("Table", table, "Vsb"));
  EXPECT_TRUE(changed);
  ASSERT_FALSE(win.cells.empty());
  // The Table page is open, so its Visible cell has to follow the record as well.
  EXPECT_EQ(win.cells.back(), std::make_pair(int32_t{12}, QStringLiteral("True")));
  EXPECT_TRUE(win.Drew());
  (void)row;
}

}  // namespace
