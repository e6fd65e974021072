// The undo of a deletion of planes gives back the layer's part table as it
// stood before the deletion when nothing has reached the faces since, and
// builds it from the faces when something has (a shown plane moved, the
// layer's scale changed, another deletion in between).

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "edit/delete_select.h"
#include "edit/edit_fixture.h"
#include "edit/undo_step.h"
#include "model/part_tables.h"
#include "support/table_text.h"

namespace hgn::testing {
namespace {

class DeleteUndoParts : public StoreDb, public ::testing::WithParamInterface<int> {
 protected:
  // Every row of the layer's part table, each field as exact text.
  QStringList Parts() { return TableRowsText(work, LayerPartTable(1)); }

  RecordedMessages msg;
  UndoRecord undo{0, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
};

// What reaches the faces between the deletion and its undo; kept: the table
// from before the deletion comes back as it was.
struct Between {
  const char* what;
  bool kept;
  void (*change)(db::Database& work, int16_t shown);
};
const Between kBetween[] = {
    {"nothing", true, [](db::Database&, int16_t) {}},
    {"a shown plane moved", false,
     [](db::Database& work, int16_t shown) {
       auto rs = work.OpenTable("Plane");
       ASSERT_TRUE(rs.ok() && rs->MoveTo(shown).ok() && rs->Write("Pt(1)_X", 2500.0f).ok());
     }},
    {"the layer's scale changed", false,
     [](db::Database& work, int16_t) {
       auto rs = work.OpenTable("Layer");
       ASSERT_TRUE(rs.ok() && rs->Write("LayerScale", int16_t{200}).ok());
     }},
};

TEST_P(DeleteUndoParts, TheUndoGivesBackTheTableItHadOrBuildsItWhenTheFacesChangedInBetween) {
  const Between& c = kBetween[GetParam()];
  SCOPED_TRACE(c.what);
  // Three overlapping roofs, the first two deleted, the third staying.
  std::vector<int16_t> rows;
  int16_t third = 0;
  for (int i = 0; i < 3; ++i) {
    const float x0 = 3000.0f * static_cast<float>(i), x1 = x0 + 5000.0f, h = 3000.0f + 1000.0f * static_cast<float>(i);
    const auto [plane, row] = Plane({PointXY{x0, 0}, {x1, 0}, {x1, 4000}, {x0, 4000}}, {h, h, h, h});
    rows.push_back(row);
    third = plane;
  }
  ASSERT_TRUE(BuildLayerParts(work, 1).ok());
  ASSERT_TRUE(ObjectListRebuild(work, 1).ok());
  // The table as the program keeps it, its rows in the reverse of the built
  // order: only the one kept by the deletion is in this order.
  std::vector<PartRow> before = Ok(ReadPartRows(work, LayerPartTable(1)));
  ASSERT_GT(before.size(), 2u);
  std::reverse(before.begin(), before.end());
  ASSERT_TRUE(WritePartRows(work, LayerPartTable(1), before).ok());
  const QStringList kept = Parts();

  PickListed(rows[0]);
  PickListed(rows[1]);
  ASSERT_TRUE(DeleteCommand(work, 1, undo, msg).ok());
  c.change(work, third);
  UndoStepServices services;
  ASSERT_TRUE(UndoRedoStep(work, 1, undo, services, msg).ok());
  const QStringList undone = Parts();
  ASSERT_TRUE(BuildLayerParts(work, 1).ok());
  const QStringList built = Parts();
  if (c.kept) {
    EXPECT_EQ(undone, kept);
  } else {
    EXPECT_EQ(undone, built);
    EXPECT_NE(undone, kept);
  }
  EXPECT_TRUE(msg.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(Between, DeleteUndoParts, ::testing::Range(0, 3));

}  // namespace
}  // namespace hgn::testing
