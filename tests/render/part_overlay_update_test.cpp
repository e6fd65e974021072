// An overlay that keeps the pieces of the parts a change cannot reach must
// give, after every change, the rows an overlay of every part gives. Random
// scenes of overlapping box buildings and the blocks of the benchmarks lose
// random sets of faces one step after another (some come back, some are
// changed), and the updated overlay and the layer's part table are compared
// with a full overlay after each step, bit for bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <QTemporaryDir>

#include "../../bench/box_block.h"
#include "geometry/faces.h"
#include "geometry/part_overlay.h"
#include "model/part_tables.h"
#include "model/row_geometry.h"
#include "model/rowaccess.h"
#include "platform/db/try.h"
#include "render/part_test_rows.h"
#include "support/sanitizers.h"

using namespace hgn;

namespace {

using hgn::testing::PartRowBits;

db::Database FreshWork() {
  auto d = db::Database::CopyOfTemplate(db::DataFilePath(QStringLiteral("HGNstd.dat")));
  EXPECT_TRUE(d.ok());
  return std::move(d).value();
}

// A plane (four corners) or site triangle (three) on layer 1, its back shown.
void AddSceneFace(db::Database& db, bool site, const std::array<PointXYZ, 4>& c) {
  hgn::testing::AddFace(db, site, c, 1, 0);
}

double SceneUniform(std::mt19937& rng, double lo, double hi) {
  return lo + (hi - lo) * (static_cast<double>(rng()) / 4294967296.0);
}
int ScenePick(std::mt19937& rng, int n) { return static_cast<int>(rng() % static_cast<uint32_t>(n)); }

// Box buildings in clusters over a wide area: within a cluster they overlap,
// touch, stand on each other; walls, flat or tilted roofs, some floors, a
// sloping site under some clusters, the whole turned by an odd angle.
void RandomScene(db::Database& db, std::mt19937& rng) {
  const double angle = SceneUniform(rng, 0, 6.283);
  auto P = [&](double x, double y, double z) {
    const double c = std::cos(angle), s = std::sin(angle);
    return PointXYZ{static_cast<float>(c * x - s * y), static_cast<float>(s * x + c * y), static_cast<float>(z)};
  };
  const int clusters = 3 + ScenePick(rng, 5);
  for (int c = 0; c < clusters; ++c) {
    const double ox = SceneUniform(rng, -150000, 150000), oy = SceneUniform(rng, -150000, 150000);
    if (ScenePick(rng, 3) == 0) {
      const double s = 30000, g = SceneUniform(rng, -0.05, 0.05);
      AddSceneFace(db, true, {P(ox - s, oy - s, 0), P(ox + s, oy - s, g * s), P(ox + s, oy + s, 2 * g * s), {}});
      AddSceneFace(db, true, {P(ox - s, oy - s, 0), P(ox + s, oy + s, 2 * g * s), P(ox - s, oy + s, g * s), {}});
    }
    const int buildings = 1 + ScenePick(rng, 6);
    double px0 = ox, py0 = oy, px1 = ox + 8000, py1 = oy + 6000, ptop = 0;
    for (int b = 0; b < buildings; ++b) {
      const double w = SceneUniform(rng, 3000, 12000), h = SceneUniform(rng, 3000, 10000);
      double x0 = ox + SceneUniform(rng, -15000, 15000), y0 = oy + SceneUniform(rng, -15000, 15000), z0 = 0;
      const int mode = b == 0 ? 0 : ScenePick(rng, 4);
      if (mode == 1) {
        x0 = px1;
        y0 = py0 + SceneUniform(rng, -h / 2, (py1 - py0) / 2);
      } else if (mode == 2) {
        x0 = px0 + SceneUniform(rng, -w / 2, (px1 - px0) / 2);
        y0 = py0 + SceneUniform(rng, -h / 2, (py1 - py0) / 2);
      } else if (mode == 3) {
        x0 = px0 + (px1 - px0) / 4;
        y0 = py0 + (py1 - py0) / 4;
        z0 = ptop;
      }
      const double x1 = x0 + (mode == 3 ? (px1 - px0) / 2 : w), y1 = y0 + (mode == 3 ? (py1 - py0) / 2 : h);
      const double top = z0 + SceneUniform(rng, 3000, 15000), rise = ScenePick(rng, 2) == 0 ? 0.0 : SceneUniform(rng, 500, 3000);
      const std::array<double, 4> cx = {x0, x1, x1, x0}, cy = {y0, y0, y1, y1};
      const std::array<double, 4> eave = {top, top + rise, top + rise, top};
      for (size_t k = 0; k < 4; ++k) {
        const size_t n = (k + 1) % 4;
        AddSceneFace(db, false, {P(cx[k], cy[k], z0), P(cx[n], cy[n], z0), P(cx[n], cy[n], eave[n]), P(cx[k], cy[k], eave[k])});
      }
      AddSceneFace(db, false, {P(x0, y0, eave[0]), P(x1, y0, eave[1]), P(x1, y1, eave[2]), P(x0, y1, eave[3])});
      if (ScenePick(rng, 3) == 0) AddSceneFace(db, false, {P(x0, y0, z0), P(x1, y0, z0), P(x1, y1, z0), P(x0, y1, z0)});
      px0 = x0, py0 = y0, px1 = x1, py1 = y1, ptop = top;
    }
  }
}

// The layer's faces as the part table's build reads them.
void LayerFaces(db::Database& work, std::vector<PartRow>& parts, std::vector<int16_t>& styles) {
  ASSERT_TRUE(CollectLayerParts(work, 1, parts, styles).ok());
}

// Steps of changes to the faces, each compared with a full overlay: a random
// set of the shown faces goes (one face, a run of neighbours in the list, or
// several anywhere), or some that went come back in their places, or one
// face is lifted or given another back style.
void ExpectUpdatesFollowFullOverlay(const std::vector<PartRow>& all, const std::vector<int16_t>& allStyles,
                                    std::mt19937& rng, int steps, const std::string& label, size_t& reusedTotal) {
  std::vector<bool> shown(all.size(), true);
  std::vector<PartRow> faces = all;
  std::vector<int16_t> styles = allStyles;
  OverlayMemo memo;
  const auto current = [&](std::vector<PartRow>& p, std::vector<int16_t>& s) {
    p.clear();
    s.clear();
    for (size_t i = 0; i < all.size(); ++i) {
      if (!shown[i]) continue;
      p.push_back(faces[i]);
      s.push_back(styles[i]);
    }
  };
  for (int step = 0; step <= steps; ++step) {
    const std::vector<bool> before = shown;
    const std::vector<PartRow> facesBefore = faces;
    const std::vector<int16_t> stylesBefore = styles;
    if (step > 0) {
      const int what = ScenePick(rng, 10);
      const size_t n = all.size();
      if (what < 6) {  // faces go
        const int count = what < 3 ? 1 : 1 + ScenePick(rng, what < 5 ? 6 : 20);
        const size_t start = static_cast<size_t>(ScenePick(rng, static_cast<int>(n)));
        for (int k = 0; k < count; ++k) {
          const size_t i = what < 5 ? (start + static_cast<size_t>(k)) % n : static_cast<size_t>(ScenePick(rng, static_cast<int>(n)));
          shown[i] = false;
        }
      } else if (what < 8) {  // some come back
        for (size_t i = 0; i < n; ++i)
          if (!shown[i] && ScenePick(rng, 2) == 0) shown[i] = true;
      } else {  // one face changes
        const size_t i = static_cast<size_t>(ScenePick(rng, static_cast<int>(n)));
        if (what == 8) {
          for (float& z : faces[i].Zp) z += 700.0f;
          faces[i].d -= 700.0f * faces[i].a.Z;
        } else {
          styles[i] = static_cast<int16_t>(styles[i] == 0 ? 1 : 0);
        }
      }
    }
    std::vector<PartRow> p;
    std::vector<int16_t> s;
    current(p, s);
    size_t reused = 0;
    // Every other step that only took faces away goes through the overlay
    // without them (which may refuse: then the update overlays them).
    std::optional<std::vector<PartRow>> without;
    bool onlyGone = step > 0 && step % 2 == 0 && facesBefore == faces && stylesBefore == styles;
    std::vector<bool> gone;  // for each face shown before
    for (size_t i = 0; onlyGone && i < all.size(); ++i) {
      onlyGone = before[i] || !shown[i];
      if (before[i]) gone.push_back(!shown[i]);
    }
    if (onlyGone) {
      without = OverlayPartsWithout(gone, memo);
      if (without) reused = p.size();
    }
    const std::vector<PartRow> updated = without ? *without : OverlayPartsUpdate(p, s, memo, &reused);
    const std::vector<PartRow> full = OverlayParts(p, s);
    ASSERT_EQ(updated.size(), full.size()) << label << " step " << step;
    ASSERT_TRUE(PartRowBits(updated) == PartRowBits(full)) << label << " step " << step;
    reusedTotal += reused;
  }
}

}  // namespace

// 40 random scenes (12 under the sanitizers), 25 steps each, at scales from
// 1/100 to 1/1000, in four quarters that run side by side. Most steps must
// keep most parts' pieces (else nothing was updated).
class PartOverlayUpdateScenes : public ::testing::TestWithParam<int> {};

TEST_P(PartOverlayUpdateScenes, RandomScenesFollowTheFullOverlay) {
  ConvStateGuard guard;
  const int16_t scales[] = {100, 200, 300, 500, 1000};
  size_t reused = 0, parts = 0;
  // Each step is checked against a full overlay, which runs ten times slower
  // under the sanitizers: there the first twelve scenes (all five scales)
  // look for memory faults, the release build compares all forty.
#if HGN_ASAN
  constexpr int kScenes = 12;
#else
  constexpr int kScenes = 40;
#endif
  constexpr int kQuarter = kScenes / 4;
  for (int scene = GetParam() * kQuarter; scene < (GetParam() + 1) * kQuarter; ++scene) {
    std::mt19937 rng(20261215u + static_cast<unsigned>(scene));
    db::Database work = FreshWork();
    {
      db::Savepoint sp(work);
      RandomScene(work, rng);
      ASSERT_TRUE(sp.Commit().ok());
    }
    ASSERT_TRUE(work.Exec("UPDATE \"Layer\" SET \"LayerScale\" = ?1 WHERE rowid = (SELECT MIN(rowid) FROM \"Layer\")",
                          {scales[scene % 5]})
                    .ok());
    std::vector<PartRow> all;
    std::vector<int16_t> styles;
    LayerFaces(work, all, styles);
    ASSERT_TRUE(CanonicalConvSet(work, 1).ok());
    ExpectUpdatesFollowFullOverlay(all, styles, rng, 25, "scene " + std::to_string(scene), reused);
    parts += 25 * all.size();
    if (HasFailure()) return;
  }
  EXPECT_GT(reused, parts / 4);
}

INSTANTIATE_TEST_SUITE_P(Quarters, PartOverlayUpdateScenes, ::testing::Range(0, 4));

// The blocks of the benchmarks: the dense one (every building overlapping
// its neighbours, so that any change reaches the whole block and every part
// is overlaid again) and the spaced one of 4,000 buildings (where a change
// reaches a building or two), faces going and coming back, each step
// compared with a full overlay.
struct OverlayBlock {
  int buildings;
  float pitchX, pitchY;
  int steps;
};

class PartOverlayUpdateBlocks : public ::testing::TestWithParam<OverlayBlock> {};

TEST_P(PartOverlayUpdateBlocks, BenchmarkBlocksFollowTheFullOverlay) {
  ConvStateGuard guard;
  const OverlayBlock& b = GetParam();
  QTemporaryDir dir;
  db::Database work = bench::MakeBlock(dir, b.buildings, b.pitchX, b.pitchY);
  std::vector<PartRow> all;
  std::vector<int16_t> styles;
  LayerFaces(work, all, styles);
  ASSERT_TRUE(CanonicalConvSet(work, 1).ok());
  std::mt19937 rng(static_cast<unsigned>(b.buildings));
  size_t reused = 0;
  const std::string label = "block of " + std::to_string(b.buildings);
  ExpectUpdatesFollowFullOverlay(all, styles, rng, b.steps, label, reused);
  if (HasFailure()) return;
  if (b.pitchX == bench::kBlockPitch) EXPECT_GT(reused, static_cast<size_t>(b.steps) * all.size() / 2) << label;
}

INSTANTIATE_TEST_SUITE_P(Both, PartOverlayUpdateBlocks,
                         ::testing::Values(OverlayBlock{500, 6000.0f, 5000.0f, 30},
                                           OverlayBlock{4000, bench::kBlockPitch, bench::kBlockPitch, 6}));

// Through the layer's part table as a deletion builds it: buildings of a
// spaced block hidden in the layer's list one after another (and shown
// again), the table after each build the full overlay's, and the build
// comparing far fewer pairs than a build of every part.
TEST(PartOverlayUpdate, PartTableAfterEachDeletionIsTheFullBuild) {
  ConvStateGuard guard;
  QTemporaryDir dir;
  db::Database work = bench::MakeBlock(dir, 1000);
  ASSERT_TRUE(BuildLayerParts(work, 1).ok());
  uint64_t fullPairs = 0;
  {
    std::vector<PartRow> parts;
    std::vector<int16_t> styles;
    LayerFaces(work, parts, styles);
    ConvStateGuard canonical;
    ASSERT_TRUE(CanonicalConvSet(work, 1).ok());
    const uint64_t before = OverlayPairChecks();
    (void)OverlayParts(parts, styles);
    fullPairs = OverlayPairChecks() - before;
  }
  std::mt19937 rng(7u);
  bool writtenInPlace = false;
  for (int step = 0; step < 12; ++step) {
    const int building = 1 + ScenePick(rng, 1000);
    const bool show = step % 4 == 3;
    // The six planes of building b are rows 6b - 5 to 6b.
    ASSERT_TRUE(work.Exec("UPDATE \"LB(1)\" SET \"Dsp\" = ?1 WHERE \"Obj\" = 7 AND \"Dms\" BETWEEN ?2 AND ?3",
                          {show ? -1 : 0, building * 6 - 5, building * 6})
                    .ok());
    const uint64_t at = OverlayPairChecks();
    ASSERT_TRUE(BuildLayerParts(work, 1).ok());
    EXPECT_LT(OverlayPairChecks() - at, fullPairs / 10) << "step " << step;
    auto built = ReadPartRows(work, "Ly1Part");
    ASSERT_TRUE(built.ok());
    std::vector<PartRow> parts;
    std::vector<int16_t> styles;
    LayerFaces(work, parts, styles);
    std::vector<PartRow> full;
    {
      ConvStateGuard canonical;
      ASSERT_TRUE(CanonicalConvSet(work, 1).ok());
      full = OverlayParts(parts, styles);
    }
    ASSERT_EQ(built->size(), full.size()) << "step " << step;
    ASSERT_TRUE(PartRowBits(*built) == PartRowBits(full)) << "step " << step;
    // The table itself, read through another connection (which keeps
    // nothing of this one's): rows written over the last ones in place.
    auto other = db::Database::Open(work.path(), db::OpenMode::ReadOnly);
    ASSERT_TRUE(other.ok());
    auto stored = ReadPartRows(*other, "Ly1Part");
    ASSERT_TRUE(stored.ok());
    ASSERT_TRUE(PartRowBits(*stored) == PartRowBits(full)) << "step " << step;
    auto gap = work.Scalar("SELECT MAX(rowid) - COUNT(*) FROM \"Ly1Part\"");
    ASSERT_TRUE(gap.ok());
    writtenInPlace = writtenInPlace || gap->asInt() > 0;
  }
  EXPECT_TRUE(writtenInPlace) << "every build wrote the whole table";
}

namespace {

// The layer's shown faces (kind and row) in list order, as a deletion
// reads them from the list.
std::vector<std::pair<int16_t, int16_t>> ShownFaceKeys(db::Database& work) {
  std::vector<std::pair<int16_t, int16_t>> out;
  auto q = work.Prepare("SELECT \"Obj\", \"Dms\" FROM \"LB(1)\" WHERE rowid > (SELECT MIN(rowid) FROM \"LB(1)\") "
                        "AND \"Dsp\" <> 0 AND \"Obj\" IN (5, 7) ORDER BY rowid");
  EXPECT_TRUE(q.ok());
  if (!q.ok()) return out;
  for (;;) {
    auto row = q->Step();
    if (!row.ok() || !*row) break;
    out.emplace_back(static_cast<int16_t>(q->Column(0).asInt()), static_cast<int16_t>(q->Column(1).asInt()));
  }
  return out;
}

// The part table as a build of every face overlays it.
std::vector<PartRow> FullBuild(db::Database& work) {
  std::vector<PartRow> parts;
  std::vector<int16_t> styles;
  LayerFaces(work, parts, styles);
  ConvStateGuard canonical;
  EXPECT_TRUE(CanonicalConvSet(work, 1).ok());
  return OverlayParts(parts, styles);
}

}  // namespace

// A deletion's build that takes the faces from the last build: buildings
// hidden one after another, the table each time the full build's; the faces
// are known only while the face tables stand as that build read them (a
// plane moved since without a build, or a build in between, is read again).
TEST(PartOverlayUpdate, BuildWithoutHiddenFacesIsTheFullBuild) {
  ConvStateGuard guard;
  QTemporaryDir dir;
  db::Database work = bench::MakeBlock(dir, 200);
  ASSERT_TRUE(BuildLayerParts(work, 1).ok());
  std::mt19937 rng(11u);
  for (int step = 0; step < 8; ++step) {
    const int building = 1 + ScenePick(rng, 200);
    // Steps 2 and 5: a roof of another building lifted without a build;
    // step 6: a build between the look at the faces and the deletion.
    if (step == 2 || step == 5) {
      const int other = building % 200 + 1;
      ASSERT_TRUE(work.Exec("UPDATE \"Plane\" SET \"Zp(1)\" = \"Zp(1)\" + 900 WHERE rowid = "
                            "(SELECT rowid FROM \"Plane\" ORDER BY rowid LIMIT 1 OFFSET ?1)",
                            {other * 6})
                      .ok());
    }
    const std::vector<std::pair<int16_t, int16_t>> faces = ShownFaceKeys(work);
    const uint64_t known = LayerFacesKnown(work, 1, faces);
    if (step == 2 || step == 5) {
      EXPECT_EQ(known, 0u) << "step " << step;
    } else {
      EXPECT_NE(known, 0u) << "step " << step;
    }
    if (step == 6) ASSERT_TRUE(BuildLayerParts(work, 1).ok());
    ASSERT_TRUE(work.Exec("UPDATE \"LB(1)\" SET \"Dsp\" = 0 WHERE \"Obj\" = 7 AND \"Dms\" BETWEEN ?1 AND ?2",
                          {building * 6 - 5, building * 6})
                    .ok());
    std::vector<bool> gone;
    for (const auto& f : faces) gone.push_back(f.first == 7 && f.second >= building * 6 - 5 && f.second <= building * 6);
    const uint64_t at = OverlayPairChecks();
    ASSERT_TRUE(BuildLayerPartsWithout(work, 1, known, gone).ok());
    // A building of the spaced block stands apart: with its faces known,
    // the others keep their pieces and nothing is compared.
    if (known != 0 && step != 6) EXPECT_EQ(OverlayPairChecks() - at, 0u) << "step " << step;
    auto built = ReadPartRows(work, "Ly1Part");
    ASSERT_TRUE(built.ok());
    const std::vector<PartRow> full = FullBuild(work);
    ASSERT_EQ(built->size(), full.size()) << "step " << step;
    ASSERT_TRUE(PartRowBits(*built) == PartRowBits(full)) << "step " << step;
    auto other = db::Database::Open(work.path(), db::OpenMode::ReadOnly);
    ASSERT_TRUE(other.ok());
    auto stored = ReadPartRows(*other, "Ly1Part");
    ASSERT_TRUE(stored.ok());
    ASSERT_TRUE(PartRowBits(*stored) == PartRowBits(full)) << "step " << step;
  }
}
