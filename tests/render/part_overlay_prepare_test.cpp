// After a project is read, the overlay of each layer whose part table is
// current is prepared on a worker, so that the first edit overlays again only
// what it reaches. The edit that arrives while the worker still runs waits
// for it; the table it writes is the full overlay's, bit for bit, and the
// pairs compared are exactly a full overlay's (the worker's) and the update's.
#include <gtest/gtest.h>

#include <bit>
#include <random>
#include <vector>

#include <QTemporaryDir>

#include "../../bench/box_block.h"
#include "geometry/coords.h"
#include "geometry/part_overlay.h"
#include "model/part_tables.h"
#include "model/row_geometry.h"
#include "render/part_test_rows.h"

using namespace hgn;

namespace {

using hgn::testing::PartRowBits;

// Hides (or shows again) the six planes of building b in layer 1's list.
void ShowBlockBuilding(db::Database& work, int b, bool show) {
  ASSERT_TRUE(work.Exec("UPDATE \"LB(1)\" SET \"Dsp\" = ?1 WHERE \"Obj\" = 7 AND \"Dms\" BETWEEN ?2 AND ?3",
                        {show ? -1 : 0, b * 6 - 5, b * 6})
                  .ok());
}

}  // namespace

// Each round: the table is current, a refresh (as after a read) prepares the
// overlay, and at once a building goes or comes back and the table is built.
// Another program state (the overlays kept from an earlier drawing) must not
// count: the refresh drops them first.
TEST(PartOverlayPrepare, FirstEditAfterAReadUsesThePreparedOverlay) {
  ConvStateGuard guard;
  QTemporaryDir dir;
  db::Database work = bench::MakeBlock(dir, 1000);
  ASSERT_TRUE(BuildLayerParts(work, 1).ok());
  std::mt19937 rng(11u);
  int hidden = 0;
  for (int round = 0; round < 16; ++round) {
    // What a full overlay of the faces as they stand compares, and what an
    // update to the faces after the change compares beyond it.
    const int building = 1 + static_cast<int>(rng() % 1000u);
    const bool none = round % 4 == 0;  // a build with nothing changed
    std::vector<PartRow> now, after, full;
    std::vector<int16_t> nowStyles, afterStyles;
    ASSERT_TRUE(CollectLayerParts(work, 1, now, nowStyles).ok());
    if (!none) ShowBlockBuilding(work, hidden != 0 ? hidden : building, hidden != 0);
    ASSERT_TRUE(CollectLayerParts(work, 1, after, afterStyles).ok());
    if (!none) ShowBlockBuilding(work, hidden != 0 ? hidden : building, hidden == 0);
    uint64_t fullPairs = 0, updatePairs = 0;
    {
      ConvStateGuard canonical;
      ASSERT_TRUE(CanonicalConvSet(work, 1).ok());
      OverlayMemo memo;
      const uint64_t a = OverlayPairChecks();
      (void)OverlayPartsUpdate(now, nowStyles, memo);
      const uint64_t b = OverlayPairChecks();
      (void)OverlayPartsUpdate(after, afterStyles, memo);
      fullPairs = b - a;
      updatePairs = OverlayPairChecks() - b;
      full = OverlayParts(after, afterStyles);
    }
    const uint64_t at = OverlayPairChecks();
    auto refreshed = LayerPartsRefresh(work);
    ASSERT_TRUE(refreshed.ok());
    EXPECT_EQ(*refreshed, 0) << "round " << round;
    if (!none) {
      ShowBlockBuilding(work, hidden != 0 ? hidden : building, hidden != 0);
      hidden = hidden != 0 ? 0 : building;
    }
    ASSERT_TRUE(BuildLayerParts(work, 1).ok());
    EXPECT_EQ(OverlayPairChecks() - at, fullPairs + updatePairs) << "round " << round;
    auto built = ReadPartRows(work, "Ly1Part");
    ASSERT_TRUE(built.ok());
    ASSERT_EQ(built->size(), full.size()) << "round " << round;
    ASSERT_TRUE(PartRowBits(*built) == PartRowBits(full)) << "round " << round;
  }
}

// A refresh that finds the table stale builds it at once, as before; an edit
// after it overlays again only what it reaches.
TEST(PartOverlayPrepare, StaleTableIsBuiltAndKeptForTheNextEdit) {
  ConvStateGuard guard;
  QTemporaryDir dir;
  db::Database work = bench::MakeBlock(dir, 200);
  ASSERT_TRUE(BuildLayerParts(work, 1).ok());
  ASSERT_TRUE(work.Exec("DELETE FROM \"Ly1Part\"").ok());
  auto refreshed = LayerPartsRefresh(work);
  ASSERT_TRUE(refreshed.ok());
  EXPECT_EQ(*refreshed, 1);
  ShowBlockBuilding(work, 17, false);
  std::vector<PartRow> faces, full;
  std::vector<int16_t> styles;
  ASSERT_TRUE(CollectLayerParts(work, 1, faces, styles).ok());
  uint64_t fullPairs = 0;
  {
    ConvStateGuard canonical;
    ASSERT_TRUE(CanonicalConvSet(work, 1).ok());
    const uint64_t a = OverlayPairChecks();
    full = OverlayParts(faces, styles);
    fullPairs = OverlayPairChecks() - a;
  }
  const uint64_t at = OverlayPairChecks();
  ASSERT_TRUE(BuildLayerParts(work, 1).ok());
  EXPECT_LT(OverlayPairChecks() - at, fullPairs / 4);
  auto built = ReadPartRows(work, "Ly1Part");
  ASSERT_TRUE(built.ok());
  ASSERT_TRUE(PartRowBits(*built) == PartRowBits(full));
}
