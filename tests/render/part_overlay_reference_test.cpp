// The overlay compares only parts whose widened plan boxes meet; the
// overlay comparing every pair is kept as the reference. On the benchmarks'
// scenes and on generated blocks (buildings apart, touching, overlapping and
// stacked, flat and tilted roofs, walls, sites under and around them, scales
// 1/100 to 1/1000, the whole drawing turned by an odd angle) and on heaps
// of copies of one set of faces in one place, the layer's
// part table must be the reference's bit for bit and draw the same picture.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include "../../bench/bench_layers.h"
#include "../../bench/box_block.h"
#include "../../bench/parts_scene.h"
#include "drawing_fixture.h"
#include "geometry/faces.h"
#include "geometry/part_overlay.h"
#include "model/part_tables.h"
#include "model/row_geometry.h"
#include "model/rowaccess.h"
#include "platform/gdi/painter_dc.h"
#include "render/layer_parts.h"
#include "render/part_test_rows.h"

using namespace hgn;

namespace {

using hgn::testing::PartRowBits;

// The layer's parts drawn on an A3 sheet at the layer's scale.
QImage Drawing(db::Database& work, int16_t scale) {
  ConvStateGuard guard;
  hgn::testing::SheetA3();
  Conv().LayerScale = scale;
  QImage image(1260, 891, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    gdi::PainterDc dc(painter);
    EXPECT_TRUE(DrawLayerParts(dc, work, 1, true, true).ok());
  }
  return image;
}

int16_t LayerScaleOf(db::Database& work) {
  auto rs = work.OpenTable("Layer");
  auto s = rs->Int16("LayerScale");
  return s.ok() ? *s : 100;
}

// Builds layer 1's parts as the program does and compares them, and their
// drawing, with the reference overlay's.
void ExpectSameAsReference(db::Database& work, const std::string& scene, size_t* outRows = nullptr,
                           bool draw = true) {
  ASSERT_TRUE(BuildLayerParts(work, 1).ok()) << scene;
  auto built = ReadPartRows(work, "Ly1Part");
  ASSERT_TRUE(built.ok()) << scene;
  std::vector<PartRow> parts, reference;
  std::vector<int16_t> styles;
  ASSERT_TRUE(CollectLayerParts(work, 1, parts, styles).ok()) << scene;
  {
    ConvStateGuard guard;
    ASSERT_TRUE(CanonicalConvSet(work, 1).ok());
    reference = parts.size() > 1 ? OverlayPartsEveryPair(parts, styles) : parts;
  }
  ASSERT_EQ(built->size(), reference.size()) << scene;
  EXPECT_TRUE(PartRowBits(*built) == PartRowBits(reference)) << scene;
  if (outRows != nullptr) *outRows = reference.size();
  if (!draw) return;
  const int16_t scale = LayerScaleOf(work);
  const QImage fast = Drawing(work, scale);
  ASSERT_TRUE(WritePartRows(work, "Ly1Part", reference).ok());
  EXPECT_TRUE(fast == Drawing(work, scale)) << scene;
}

db::Database Template() {
  auto d = db::Database::CopyOfTemplate(db::DataFilePath(QStringLiteral("HGNstd.dat")));
  EXPECT_TRUE(d.ok());
  return std::move(d).value();
}

using hgn::testing::AddFace;

// One generated block, everything turned by angle about the origin.
class SceneMaker {
 public:
  explicit SceneMaker(std::mt19937& rng) : rng_(rng) {}

  double Uniform(double lo, double hi) { return lo + (hi - lo) * (static_cast<double>(rng_()) / 4294967296.0); }
  int Pick(int n) { return static_cast<int>(rng_() % static_cast<uint32_t>(n)); }

  void Make(db::Database& db, int16_t scale) {
    angle_ = Uniform(0, 2 * 3.14159265358979);
    const double spread = 12000.0 * scale / 100.0;
    // A sloping site of 2 x 2 cells under the buildings, sometimes lifted
    // above their feet.
    if (Pick(10) < 7) {
      const double gx = Uniform(-0.05, 0.05), gy = Uniform(-0.05, 0.05), z0 = Pick(4) == 0 ? 1500.0 : 0.0;
      auto z = [&](double x, double y) { return z0 + gx * x + gy * y; };
      for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) {
          const double x0 = -spread + spread * i, y0 = -spread + spread * j, x1 = x0 + spread, y1 = y0 + spread;
          const int16_t back = static_cast<int16_t>(Pick(3) == 0 ? 0 : 1);
          AddFace(db, true, {P(x0, y0, z(x0, y0)), P(x1, y0, z(x1, y0)), P(x1, y1, z(x1, y1)), {}}, back, 1);
          AddFace(db, true, {P(x0, y0, z(x0, y0)), P(x1, y1, z(x1, y1)), P(x0, y1, z(x0, y1)), {}}, back, 1);
        }
    }
    const int buildings = 2 + Pick(6);
    Box prev{};
    for (int b = 0; b < buildings; ++b) {
      Box box;
      const double w = Uniform(3000, 12000), h = Uniform(3000, 12000);
      const int mode = b == 0 ? 0 : Pick(4);
      box.z0 = 0;
      if (mode == 0) {  // apart
        box.x0 = Uniform(-spread, spread - w);
        box.y0 = Uniform(-spread, spread - h);
      } else if (mode == 1) {  // touching: sharing the previous one's east wall
        box.x0 = prev.x1;
        box.y0 = prev.y0 + Uniform(-h / 2, (prev.y1 - prev.y0) / 2);
      } else if (mode == 2) {  // overlapping
        box.x0 = prev.x0 + Uniform(-w / 2, (prev.x1 - prev.x0) / 2);
        box.y0 = prev.y0 + Uniform(-h / 2, (prev.y1 - prev.y0) / 2);
      } else {  // stacked on the previous one, smaller
        box.x0 = prev.x0 + Uniform(0, (prev.x1 - prev.x0) / 4);
        box.y0 = prev.y0 + Uniform(0, (prev.y1 - prev.y0) / 4);
        box.z0 = prev.top;
      }
      box.x1 = box.x0 + (mode == 3 ? (prev.x1 - prev.x0) / 2 : w);
      box.y1 = box.y0 + (mode == 3 ? (prev.y1 - prev.y0) / 2 : h);
      box.top = box.z0 + Uniform(3000, 15000);
      Building(db, box);
      prev = box;
    }
  }

 private:
  struct Box {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0, z0 = 0, top = 0;
  };

  PointXYZ P(double x, double y, double z) const {
    const double c = std::cos(angle_), s = std::sin(angle_);
    return PointXYZ{static_cast<float>(c * x - s * y), static_cast<float>(s * x + c * y), static_cast<float>(z)};
  }

  // Four walls up to the roof's edge heights, a flat, mono-pitch or gable
  // roof, sometimes a floor.
  void Building(db::Database& db, const Box& b) {
    const int roof = Pick(3);
    const double rise = Uniform(500, 4000);
    const std::array<double, 4> cx = {b.x0, b.x1, b.x1, b.x0}, cy = {b.y0, b.y0, b.y1, b.y1};
    std::array<double, 4> eave{b.top, b.top, b.top, b.top};
    if (roof == 1) eave = {b.top, b.top + rise, b.top + rise, b.top};  // rising to the east
    const int16_t back = static_cast<int16_t>(Pick(4) == 0 ? 0 : 1), fill = static_cast<int16_t>(Pick(7));
    for (size_t k = 0; k < 4; ++k) {
      const size_t n = (k + 1) % 4;
      AddFace(db, false, {P(cx[k], cy[k], b.z0), P(cx[n], cy[n], b.z0), P(cx[n], cy[n], eave[n]), P(cx[k], cy[k], eave[k])},
              back, fill);
    }
    if (roof == 2) {  // a gable along X, its ridge over the middle
      const double ym = (b.y0 + b.y1) / 2, ridge = b.top + rise;
      AddFace(db, false, {P(b.x0, b.y0, b.top), P(b.x1, b.y0, b.top), P(b.x1, ym, ridge), P(b.x0, ym, ridge)}, back, fill);
      AddFace(db, false, {P(b.x0, ym, ridge), P(b.x1, ym, ridge), P(b.x1, b.y1, b.top), P(b.x0, b.y1, b.top)}, back, fill);
    } else {
      AddFace(db, false, {P(cx[0], cy[0], eave[0]), P(cx[1], cy[1], eave[1]), P(cx[2], cy[2], eave[2]), P(cx[3], cy[3], eave[3])},
              back, fill);
    }
    if (Pick(3) == 0)
      AddFace(db, false, {P(cx[0], cy[0], b.z0), P(cx[1], cy[1], b.z0), P(cx[2], cy[2], b.z0), P(cx[3], cy[3], b.z0)}, 1, 0);
  }

  std::mt19937& rng_;
  double angle_ = 0;
};

// Copies of one set of faces heaped in one place, as a user's repeated paste
// or another program's export leaves them: their planes are the same bits.
// Some faces are warped (a corner lifted off the plane the others span, by
// less or more than the overlay's tolerances), some copies are nudged a
// little, in plan or in height, so that their planes differ by a rounding.
class CopyHeapMaker {
 public:
  // At least `fewest` copies, up to 9 more.
  explicit CopyHeapMaker(std::mt19937& rng, int fewest = 2) : rng_(rng), fewest_(fewest) {}

  double Uniform(double lo, double hi) { return lo + (hi - lo) * (static_cast<double>(rng_()) / 4294967296.0); }
  int Pick(int n) { return static_cast<int>(rng_() % static_cast<uint32_t>(n)); }

  void Make(db::Database& db, int16_t scale) {
    angle_ = Uniform(0, 2 * 3.14159265358979);
    const double size = Uniform(2000, 9000) * scale / 100.0;
    std::vector<std::array<PointXYZ, 4>> faces;
    std::vector<bool> sites;
    if (Pick(2) == 0) {  // a site triangle under the heap
      faces.push_back({P(-2 * size, -2 * size, 100), P(2 * size, -2 * size, 300), P(0, 2 * size, 200), {}});
      sites.push_back(true);
    }
    // A box: four walls, a roof flat or tilted, sometimes a floor.
    const double h = Uniform(2500, 9000), tilt = Pick(2) == 0 ? 0.0 : Uniform(200, 3000);
    const std::array<double, 4> cx = {0, size, size, 0}, cy = {0, 0, size * 0.7, size * 0.7};
    std::array<double, 4> eave = {h, h + tilt, h + tilt, h};
    // A warped roof: one corner off the plane of the other three, up or down.
    static const double kLifts[] = {0.0, 0.004, 0.05, 0.4, 3.0, 40.0};
    const double lift = Pick(2) == 0 ? kLifts[Pick(6)] * (Pick(2) == 0 ? -1 : 1) : 0.0;
    for (size_t k = 0; k < 4; ++k) {
      const size_t n = (k + 1) % 4;
      faces.push_back({P(cx[k], cy[k], 0), P(cx[n], cy[n], 0), P(cx[n], cy[n], eave[n]), P(cx[k], cy[k], eave[k])});
      sites.push_back(false);
    }
    faces.push_back({P(cx[0], cy[0], eave[0]), P(cx[1], cy[1], eave[1]), P(cx[2], cy[2], eave[2] + lift),
                     P(cx[3], cy[3], eave[3])});
    sites.push_back(false);
    if (Pick(2) == 0) {
      faces.push_back({P(cx[0], cy[0], 0), P(cx[1], cy[1], 0), P(cx[2], cy[2], 0), P(cx[3], cy[3], 0)});
      sites.push_back(false);
    }
    const int copies = fewest_ + Pick(10);
    for (int c = 0; c < copies; ++c) {
      // Now and then a copy a little off the others.
      const int nudge = Pick(6);
      const double dx = nudge == 0 ? Uniform(-1, 1) : 0.0, dz = nudge == 1 ? Uniform(-2, 2) : 0.0;
      const int16_t back = static_cast<int16_t>(Pick(4) == 0 ? 0 : 1), fill = static_cast<int16_t>(Pick(7));
      for (size_t f = 0; f < faces.size(); ++f) {
        if (sites[f] && c > 0 && Pick(2) == 0) continue;
        std::array<PointXYZ, 4> q = faces[f];
        for (PointXYZ& v : q) {
          v.X = static_cast<float>(v.X + dx);
          v.Z = static_cast<float>(v.Z + dz);
        }
        AddFace(db, sites[f], q, sites[f] ? static_cast<int16_t>(1) : back, fill);
      }
    }
  }

 private:
  PointXYZ P(double x, double y, double z) const {
    const double c = std::cos(angle_), s = std::sin(angle_);
    return PointXYZ{static_cast<float>(c * x - s * y), static_cast<float>(s * x + c * y), static_cast<float>(z)};
  }

  std::mt19937& rng_;
  int fewest_;
  double angle_ = 0;
};

// Heaps of 40 copies and more: several hundred parts, so that the overlay's
// steps share them out over the cores.
class LargeCopyHeapMaker : public CopyHeapMaker {
 public:
  explicit LargeCopyHeapMaker(std::mt19937& rng) : CopyHeapMaker(rng, 40) {}
};

// Copies of the kinds' template rows (every corner at the origin, level) with
// the first corner moved along X: faces without area, all on one plane, as
// a project of many copies of fresh objects holds them.
void AddTemplateCopies(db::Database& db, const char* table, int16_t kind, int n) {
  auto rs = db.OpenTable(table);
  ASSERT_TRUE(rs.ok());
  auto lb = db.OpenTable("LB(1)");
  for (int i = 1; i <= n; ++i) {
    auto id = ObjRowDuplicate(*rs, 1, 0, 0);
    ASSERT_TRUE(id.ok());
    ASSERT_TRUE(rs->Edit().ok());
    ASSERT_TRUE(rs->Set("Pt(1)_X", i * 10.5).ok());
    ASSERT_TRUE(rs->Set("Disp", true).ok());
    ASSERT_TRUE(rs->Update().ok());
    ASSERT_TRUE(lb->Append({{"Obj", kind}, {"Dms", *id}, {"Fcs", false}, {"Dsp", true}}).ok());
  }
}

}  // namespace

// Scenes `first` to `first + count - 1` from `Maker`, one scale after another from 1/100 to
// 1/1000, each against the reference; every fourth is drawn as well (the
// drawing reads nothing but the table and the objects' styles), to keep the
// run short. The pieces must differ from the faces: the scenes split and
// hide, the tables are not just the faces.
template <class Maker>
void ExpectScenesSameAsReference(unsigned seed, int first, int count, const std::string& label) {
  const int16_t scales[] = {100, 200, 300, 500, 1000};
  size_t pieces = 0, parts = 0;
  for (int scene = first; scene < first + count; ++scene) {
    // A seed of each scene's own: any range of scenes can run on its own.
    std::mt19937 rng(seed + static_cast<unsigned>(scene));
    db::Database work = Template();
    const int16_t scale = scales[scene % 5];
    {
      db::Savepoint sp(work);
      Maker(rng).Make(work, scale);
      ASSERT_TRUE(sp.Commit().ok());
    }
    ASSERT_TRUE(work.Exec("UPDATE \"Layer\" SET \"LayerScale\" = ?1 WHERE rowid = (SELECT MIN(rowid) FROM \"Layer\")",
                          {scale})
                    .ok());
    std::vector<PartRow> faces;
    std::vector<int16_t> styles;
    ASSERT_TRUE(CollectLayerParts(work, 1, faces, styles).ok());
    parts += faces.size();
    size_t rows = 0;
    ExpectSameAsReference(work, label + " " + std::to_string(scene), &rows, scene % 4 == 0);
    pieces += rows;
    if (::testing::Test::HasFailure()) break;
  }
  EXPECT_NE(pieces, parts);
}

TEST(PartOverlayReference, CopiesInOnePlaceMatchTheReference) {
  ConvStateGuard guard;
  {
    // The objects of the project-file benchmark, fewer of them.
    db::Database work = Template();
    {
      db::Savepoint sp(work);
      AddTemplateCopies(work, "Plot", 5, 60);
      AddTemplateCopies(work, "Plane", 7, 90);
      ASSERT_TRUE(sp.Commit().ok());
    }
    ExpectSameAsReference(work, "template copies");
  }
  ExpectScenesSameAsReference<CopyHeapMaker>(20240917u, 0, 60, "heap");
}

// Where many copies lie in one place, which part a pair's finding hides
// depends on what the pairs before it hid: the large heaps, their pairs
// worked out over the cores, must still match the walk of every pair.
TEST(PartOverlayReference, LargeCopyHeapsMatchTheReference) {
  ConvStateGuard guard;
  ExpectScenesSameAsReference<LargeCopyHeapMaker>(20250302u, 0, 10, "large heap");
}

TEST(PartOverlayReference, BenchmarkScenesMatchTheReference) {
  ConvStateGuard guard;
  {
    db::Database work = bench::Scene();
    ExpectSameAsReference(work, "sloping site with 40 buildings");
  }
  {
    db::Database work = bench::MakeLayer();
    ExpectSameAsReference(work, "layer of 5,000 objects");
  }
  {
    QTemporaryDir dir;
    db::Database work = bench::MakeBlock(dir, 60);
    size_t rows = 0;
    ExpectSameAsReference(work, "block of 60 box buildings", &rows);
    EXPECT_GT(rows, 60u);
  }
}

// A dense block (boxes of 10 by 8 m on a pitch of 6 by 5 m, every building
// overlapping its neighbours in both directions): enough parts and pieces
// that every step of the overlay shares its work out over the cores, and
// many walls and roofs hiding, splitting and lying above each other, so that
// the order in which the pairs' findings are applied shows.
TEST(PartOverlayReference, DenseBlockMatchesTheReference) {
  ConvStateGuard guard;
  QTemporaryDir dir;
  db::Database work = bench::MakeBlock(dir, 96, 6000.0f, 5000.0f);
  size_t rows = 0;
  ExpectSameAsReference(work, "dense block of 96 box buildings", &rows);
  // The parts are split into many pieces.
  EXPECT_GT(rows, 2u * 96u * 6u);
}

// Blocks on other pitches: touching at their walls and rows (10 by 8 m),
// walls of every other building on one plane (5 by 4 m), all in one place
// (the same plan, only the heights differ), nearly within each other (2 by
// 1 m), and the dense pitch with more buildings. Each must be the reference's
// and also the overlay that the program made before the pieces of a split
// were appended in place and the relations gathered over the cores (its
// rows' bits, hashed).
uint64_t RowsHash(const std::vector<PartRow>& rows) {
  uint64_t h = 14695981039346656037ull;
  for (const uint32_t v : PartRowBits(rows))
    for (int b = 0; b < 4; ++b) {
      h ^= (v >> (8 * b)) & 0xFFu;
      h *= 1099511628211ull;
    }
  return h;
}

TEST(PartOverlayReference, BlocksOnOtherPitchesMatchTheReferenceAndTheEarlierOverlay) {
  struct Case {
    float pitchX, pitchY;
    int buildings;
    size_t rows;
    uint64_t earlier;
  };
  const Case cases[] = {
      {10000, 8000, 48, 241, 0x546b3217462ec41full}, {5000, 4000, 48, 334, 0xc4de072f1b1d2411ull},
      {0, 0, 8, 20, 0x4ad494e791636295ull},          {2000, 1000, 24, 322, 0xed9f25c8d3c3d595ull},
      {6000, 5000, 200, 4270, 0x64797357f2bedf59ull},
  };
  for (const Case& c : cases) {
    const std::string scene = std::to_string(c.buildings) + " buildings on a pitch of " +
                              std::to_string(static_cast<int>(c.pitchX)) + " by " +
                              std::to_string(static_cast<int>(c.pitchY)) + " mm";
    QTemporaryDir dir;
    db::Database work = bench::MakeBlock(dir, c.buildings, c.pitchX, c.pitchY);
    std::vector<PartRow> parts;
    std::vector<int16_t> styles;
    ASSERT_TRUE(CollectLayerParts(work, 1, parts, styles).ok()) << scene;
    {
      ConvStateGuard guard;
      ASSERT_TRUE(CanonicalConvSet(work, 1).ok());
      const std::vector<PartRow> overlaid = OverlayParts(parts, styles);
      EXPECT_EQ(overlaid.size(), c.rows) << scene;
      EXPECT_EQ(RowsHash(overlaid), c.earlier) << scene;
    }
    ExpectSameAsReference(work, scene, nullptr, false);
  }
}

// 200 generated scenes in four quarters, each a test of its own so that the
// quarters run side by side.
class PartOverlayGeneratedScenes : public ::testing::TestWithParam<int> {};

TEST_P(PartOverlayGeneratedScenes, MatchTheReference) {
  ConvStateGuard guard;
  ExpectScenesSameAsReference<SceneMaker>(20240611u, GetParam() * 50, 50, "scene");
}

INSTANTIATE_TEST_SUITE_P(Quarters, PartOverlayGeneratedScenes, ::testing::Range(0, 4));
