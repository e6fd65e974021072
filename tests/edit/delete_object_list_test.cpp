// A delete takes the entries of what it hides out of the object list kept
// from the last build, and writes the window's rows that change: the list,
// its current entry and the window's rows must be those a build from the
// layer as it stands gives, through the delete, its undo and its redo.

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "edit/delete_select.h"
#include "edit/edit_fixture.h"
#include "edit/undo.h"
#include "edit/undo_step.h"
#include "model/object_list.h"

namespace hgn::testing {
namespace {

class DeleteObjectList : public StoreDb {
 protected:
  void SetUp() override {
    StoreDb::SetUp();
    ObjList() = ObjListState{};
    ObjList().window = &window;
    // Names that sort apart from the list's order: the first, middle and
    // last entries are not the first, middle and last rows.
    const char* names[] = {"kite", "Apple", "zebra", "mango", "banana", "Yak"};
    for (int i = 0; i < 6; ++i) {
      const auto [line, row] = Line(0, 100.0f * static_cast<float>(i), 100, 100.0f * static_cast<float>(i));
      Fields("Line", line, {{"ObjName", QString::fromLatin1(names[i])}, {"ObjIndex", 1}});
      byName[names[i]] = {line, row};
    }
    BuildNest();  // paths A and B with lines L1 to L3
    Fields("Line", L1, {{"ObjName", QStringLiteral("nest")}, {"ObjIndex", 1}});
    Fields("Line", L2, {{"ObjName", QStringLiteral("nest")}, {"ObjIndex", 2}});
    Fields("Line", L3, {{"ObjName", QStringLiteral("nest")}, {"ObjIndex", 3}});
  }
  void TearDown() override {
    ObjList() = ObjListState{};
    StoreDb::TearDown();
  }

  struct Listed {
    std::vector<ObjListEntry> entries;
    int16_t current = 0;
  };
  // The list as the window's build leaves it: built from the database and
  // kept as built.
  void BuildAndKeep() {
    ASSERT_TRUE(ObjectListRebuild(work, 1).ok());
    ObjListKeepBuilt(work, 1);
  }
  // What a build from scratch gives now; the list's state is left as it was.
  Listed Afresh() {
    const ObjListState saved = ObjList();
    ObjList().window = nullptr;
    EXPECT_TRUE(ObjectListRebuild(work, 1).ok());
    // The current object the layer's row names.
    const int16_t nowLB = static_cast<int16_t>(Int("Layer", 0, "NowLB"));
    const int16_t kind = nowLB > 0 ? static_cast<int16_t>(Int(LBTable(1), nowLB, "Obj")) : int16_t{0};
    const int16_t dms = nowLB > 0 ? static_cast<int16_t>(Int(LBTable(1), nowLB, "Dms")) : int16_t{0};
    Listed l{ObjList().ObjListTexts, Ok(ObjectListIndex(kind, dms))};
    ObjList() = saved;
    return l;
  }
  void ExpectAsBuilt(const char* step) {
    SCOPED_TRACE(step);
    const Listed fresh = Afresh();
    EXPECT_EQ(ObjList().ObjListTexts, fresh.entries);
    EXPECT_EQ(ObjList().sorted, fresh.entries);
    EXPECT_EQ(ObjList().ObjListCurrent, fresh.current);
    std::vector<QString> texts;
    for (const ObjListEntry& e : fresh.entries) texts.push_back(e.text);
    EXPECT_EQ(window.Shown(), texts);
  }

  RowsWindow window;
  std::map<std::string, std::pair<int16_t, int16_t>> byName;  // {line, list row}
  RecordedMessages msg;
  UndoRecord undo{0, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
};

TEST_F(DeleteObjectList, TheListAfterADeleteItsUndoAndRedoIsTheListBuiltAfresh) {
  struct Case {
    const char* what;
    const char* name;  // the line picked (nullptr: the nest's member L2)
    bool current;      // the picked object is the current one
  };
  const Case cases[] = {
      {"the first entry", "Apple", false},
      {"a middle entry", "mango", false},
      {"the last entry", "zebra", false},
      {"a member of a group (the whole group goes)", nullptr, false},
      {"the current entry", "kite", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int16_t row = c.name != nullptr ? byName[c.name].second : L2r;
    BuildAndKeep();
    const size_t before = ObjList().ObjListTexts.size();
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(round == 0 ? "first walk" : "second walk");
      ASSERT_TRUE(ClearFcs(work, 1).ok());
      ASSERT_TRUE(FcsObjFromLB(work, 1, row).ok());
      if (c.current) {
        // The picked line made current as a click makes it.
        ObjList().ObjListCurrent = Ok(ObjectListIndex(kKindLine, byName[c.name].first));
        ASSERT_TRUE(NowObjSet(work, 1, row, 0).ok());
      }
      // The list kept from the last build stands: the delete only takes out.
      ASSERT_TRUE(ObjListNamesStand(work, 1));
      ASSERT_TRUE(DeleteCommand(work, 1, undo, msg).ok());
      EXPECT_LT(ObjList().ObjListTexts.size(), before);
      ExpectAsBuilt("deleted");
      UndoStepServices services;
      ASSERT_TRUE(UndoRedoStep(work, 1, undo, services, msg).ok());
      EXPECT_EQ(ObjList().ObjListTexts.size(), before);
      ExpectAsBuilt("undone");
      ASSERT_TRUE(UndoRedoStep(work, 1, undo, services, msg).ok());
      ExpectAsBuilt("redone");
      ASSERT_TRUE(UndoRedoStep(work, 1, undo, services, msg).ok());
      ExpectAsBuilt("undone again");
    }
    EXPECT_TRUE(msg.shown.empty());
  }
}

// Entries whose texts sort as equal (names that differ in letter case
// only) stand in the order of their rows: the delete builds the list again
// rather than take out, and the list is the one built afresh.
TEST_F(DeleteObjectList, EqualTextsInTheListBuildItAgain) {
  const auto [twin, twinRow] = Line(0, 900, 100, 900);
  Fields("Line", twin, {{"ObjName", QStringLiteral("KITE")}, {"ObjIndex", 1}});
  BuildAndKeep();
  const ObjListState kept = ObjList();
  // Taken alone, the update refuses the list and leaves it as it was.
  std::vector<std::pair<int16_t, int16_t>> shown;
  for (const ObjListEntry& e : kept.ObjListTexts)
    if (e.Obj != kKindLayer) shown.emplace_back(e.Obj, e.Dms);
  const ObjListEntry layerEntry = Ok(ObjectListEntryOf(work, 1, kKindLayer, 0));
  EXPECT_FALSE(ObjListEntriesHide(shown, {{kKindLine, twin}}, layerEntry));
  EXPECT_EQ(ObjList().ObjListTexts, kept.ObjListTexts);
  // Through the delete, the list is built again.
  ASSERT_TRUE(FcsObjFromLB(work, 1, twinRow).ok());
  ASSERT_TRUE(DeleteCommand(work, 1, undo, msg).ok());
  ExpectAsBuilt("deleted");
}

}  // namespace
}  // namespace hgn::testing
