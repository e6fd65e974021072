// A group's members join the selection with the list row a search of the
// layer's list finds for them: the first shown row of the object, however
// often and wherever else it is listed.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "edit/edit_fixture.h"
#include "edit/list_rows.h"
#include "model/selection_reset.h"

namespace hgn {
namespace {

using testing::Ok;

class SelectionGroupRows : public testing::StoreDb {
 protected:
  // Another list row of layer 1 for an object already listed; its row number.
  int16_t ListAgain(int16_t kind, int16_t dms, bool shown) {
    EXPECT_TRUE(work.Exec("INSERT INTO \"LB(1)\" (\"Obj\", \"Dms\", \"Fcs\", \"Dsp\") VALUES (?1, ?2, 0, ?3)",
                          {kind, dms, shown ? -1 : 0})
                    .ok());
    return static_cast<int16_t>(Ok(work.Scalar("SELECT COUNT(*) FROM \"LB(1)\"")).asInt() - 1);
  }
  // The list row of each selected object, by (kind, number).
  std::map<std::pair<int16_t, int16_t>, int16_t> SelectedRows() {
    std::map<std::pair<int16_t, int16_t>, int16_t> rows;
    for (const FcsObjRow& r : Ok(SelectionRows(work, "FcsObj"))) rows[{r.Obj, r.Dms}] = r.Lns;
    return rows;
  }
};

TEST_F(SelectionGroupRows, MembersTakeTheirFirstShownListRow) {
  struct Case {
    const char* what;
    bool hideOwnRow;    // the member's own (first) row hidden
    bool laterShown;    // the row listed later shown
    bool expectLater;   // the member selected with the later row
  };
  const std::vector<Case> cases = {
      {"listed twice, both shown: the first", false, true, false},
      {"the first hidden, the later shown: the later", true, true, true},
      {"the later hidden: the first", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Path A holds line 1 and path B, which holds lines 2 and 3 (a new
    // nest each case, the selection emptied).
    BuildNest();
    ASSERT_TRUE(ClearFcs(work, 1).ok());
    const int16_t later = ListAgain(kKindLine, L2, c.laterShown);
    if (c.hideOwnRow) Fields(LBTable(1), L2r, {{"Dsp", false}});
    PickListed(Ar);
    const auto rows = SelectedRows();
    ASSERT_EQ(rows.count({kKindLine, L2}), 1u);
    EXPECT_EQ(rows.at({kKindLine, L2}), c.expectLater ? later : L2r);
    EXPECT_EQ(rows.at({kKindLine, L3}), L3r);
    EXPECT_EQ(rows.at({kKindPath, B}), Br);
    EXPECT_EQ(rows.at({kKindPath, A}), Ar);
  }
}

}  // namespace
}  // namespace hgn
