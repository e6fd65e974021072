#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <string>

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include "geometry/coords.h"
#include "line_checks.h"
#include "model/rules_fixture.h"
#include "platform/gdi/painter_dc.h"
#include "regulation/measurement_lines.h"
#include "render/derived_lines.h"
#include "site_cases.h"

using namespace hgn;
using namespace hgn::testing;

namespace {

// What the segment output gives for each site; the 5 m and 10 m lines are
// always one closed chain round the site, also where a road ends.
struct WholeCase {
  SiteCase site;
  int ml0Segments;  // 0: no assumed boundary beyond the site (no roads)
};

std::vector<WholeCase> Cases() {
  return {{SquareSite(), 0}, {SquareWithRoad(), 1}, {CornerSite(), 9}, {IrregularSite(), 20}};
}

}  // namespace

TEST(WholeSite, EveryVertexLiesItsDistanceBeyondTheAssumedBoundary) {
  for (const WholeCase& c : Cases()) {
    const MeasureLineSet s = ComputeMeasureLines(c.site.outline, RoadList(c.site));
    for (int l = 0; l < 3; ++l) {
      const double D = l * 5000.0;
      for (int k = 1; k <= ListCount(s.Lines[static_cast<size_t>(l)]); ++k) {
        for (const PointXY& v : s.Lines[static_cast<size_t>(l)][static_cast<size_t>(k)]) {
          const auto d = BeyondAssumedBoundary(c.site.outline, RoadList(c.site), v, D);
          ASSERT_TRUE(d.has_value()) << c.site.name << " line " << l << " (" << v.X << ", " << v.Y << ")";
          EXPECT_NEAR(*d, D, 1.0) << c.site.name << " line " << l << " (" << v.X << ", " << v.Y << ")";
        }
      }
    }
  }
}

TEST(WholeSite, LinesCloseWithoutGapsOrOverlaps) {
  for (const WholeCase& c : Cases()) {
    const MeasureLineSet s = ComputeMeasureLines(c.site.outline, RoadList(c.site));
    EXPECT_EQ(ListCount(s.Lines[0]), c.ml0Segments) << c.site.name;
    if (c.ml0Segments > 0) {
      const ChainReport ml0 = Chains(s.Lines[0], 1.0);
      EXPECT_EQ(ml0.chains, 1) << c.site.name;
      EXPECT_EQ(Overlaps(s.Lines[0], 0.5), 0) << c.site.name;
    }
    for (int l = 1; l < 3; ++l) {
      const OffsetSegmentList& line = s.Lines[static_cast<size_t>(l)];
      ASSERT_GT(ListCount(line), 4) << c.site.name;
      const ChainReport r = Chains(line, 1.0);
      EXPECT_EQ(r.segmentsUsed, ListCount(line)) << c.site.name;
      EXPECT_EQ(r.chains, 1) << c.site.name << " line " << l;
      EXPECT_EQ(r.closed, 1) << c.site.name << " line " << l;
      EXPECT_EQ(r.branchPoints, 0) << c.site.name << " line " << l;
      EXPECT_EQ(Overlaps(line, 0.5), 0) << c.site.name << " line " << l;
    }
  }
}

TEST(WholeSite, SquareLinesRunParallelWithCornerArcsOfTheirDistance) {
  const MeasureLineSet s = ComputeMeasureLines(SquareSite().outline, RoadList(SquareSite()));
  for (int l = 1; l < 3; ++l) {
    const double D = l * 5000.0;
    // The bottom side first, straight at -D, then the arc round (20000, 0).
    const OffsetSegment first = s.Lines[static_cast<size_t>(l)][1];
    EXPECT_EQ(first[0], (PointXY{0, static_cast<float>(-D)}));
    EXPECT_EQ(first[1], (PointXY{20000, static_cast<float>(-D)}));
    // Every arc vertex lies D from its corner and the arcs turn a quarter each.
    int arcSegments = 0;
    for (int k = 1; k <= ListCount(s.Lines[static_cast<size_t>(l)]); ++k) {
      const OffsetSegment& g = s.Lines[static_cast<size_t>(l)][static_cast<size_t>(k)];
      if (g[0].X != g[1].X && g[0].Y != g[1].Y) ++arcSegments;
    }
    // Chords of at most 1000 mm: 7 on the 5 m quarter circle, 14 on the 10 m one.
    EXPECT_EQ(arcSegments, l == 1 ? 4 * 7 : 4 * 14);
  }
}

// Road ends elsewhere than at a right-angled corner: part-way along a side
// (where the rest of the side keeps its lines), and at a corner that turns by
// more than a quarter (where the line goes on round the site's corner after
// turning round the road's end).
TEST(WholeSite, LinesStayClosedWhereRoadsEnd) {
  SiteCase shortRoad = SquareWithRoad();
  shortRoad.roads = {{PointXY{5000, -6000}, PointXY{15000, -6000}}};
  SiteCase obtuse;
  obtuse.outline = {PointXY{}, PointXY{0, 0}, PointXY{20000, 0}, PointXY{15000, 15000}, PointXY{0, 15000}};
  obtuse.roads = {{PointXY{0, -6000}, PointXY{20000, -6000}}};
  SiteCase wideShort = SquareWithRoad();
  wideShort.roads = {{PointXY{-4000, -12000}, PointXY{12000, -12000}}};
  const std::vector<std::pair<const char*, SiteCase>> sites{
      {"road along the middle of a side", shortRoad},
      {"obtuse corner", obtuse},
      {"wide road ending part-way", wideShort}};
  for (const auto& [name, site] : sites) {
    const MeasureLineSet s = ComputeMeasureLines(site.outline, RoadList(site));
    for (int l = 1; l < 3; ++l) {
      const double D = l * 5000.0;
      const OffsetSegmentList& line = s.Lines[static_cast<size_t>(l)];
      const ChainReport r = Chains(line, 1.0);
      EXPECT_EQ(r.segmentsUsed, ListCount(line)) << name << " line " << l;
      EXPECT_EQ(r.chains, 1) << name << " line " << l;
      EXPECT_EQ(r.closed, 1) << name << " line " << l;
      EXPECT_EQ(r.branchPoints, 0) << name << " line " << l;
      EXPECT_EQ(Overlaps(line, 0.5), 0) << name << " line " << l;
      // Where the turn round a road end meets a corner's arc it ends on one of
      // the arc's chords, which fall inside the arc by up to c² / 8D for a
      // chord c of just over 1000 mm.
      const double tol = 1.0 + 1100.0 * 1100.0 / (8 * D);
      for (int k = 1; k <= ListCount(line); ++k) {
        for (const PointXY& v : line[static_cast<size_t>(k)]) {
          const auto d = BeyondAssumedBoundary(site.outline, RoadList(site), v, D);
          ASSERT_TRUE(d.has_value()) << name << " line " << l << " (" << v.X << ", " << v.Y << ")";
          EXPECT_NEAR(*d, D, tol) << name << " line " << l << " (" << v.X << ", " << v.Y << ")";
        }
      }
    }
  }
}

TEST(WholeSite, RoadMovesTheLinesOutByHalfItsWidth) {
  const MeasureLineSet s = ComputeMeasureLines(SquareWithRoad().outline, RoadList(SquareWithRoad()));
  ASSERT_EQ(ListCount(s.Lines[0]), 1);
  EXPECT_EQ(s.Lines[0][1], (OffsetSegment{PointXY{0, -3000}, PointXY{20000, -3000}}));
  for (int l = 1; l < 3; ++l) {
    const float y = static_cast<float>(-3000 - l * 5000);
    EXPECT_EQ(s.Lines[static_cast<size_t>(l)][1], (OffsetSegment{PointXY{0, y}, PointXY{20000, y}}));
  }
}

TEST(WholeSite, OutlineOfFewerThanThreeVerticesGivesEmptyLines) {
  const SitePolygon two{PointXY{}, PointXY{0, 0}, PointXY{1000, 0}};
  const SitePolygon repeated{PointXY{}, PointXY{0, 0}, PointXY{1000, 0}, PointXY{1000.005f, 0.005f}, PointXY{0, 0}};
  for (const SitePolygon& p : {SitePolygon{PointXY{}}, two, repeated}) {
    const MeasureLineSet s = ComputeMeasureLines(p, RoadLineList{RoadLine{}});
    for (const OffsetSegmentList& l : s.Lines) EXPECT_EQ(ListCount(l), 0);
  }
}

TEST(WholeSite, DegenerateRoadsAndCoincidentSitesGiveFiniteLines) {
  SiteCase c = SquareWithRoad();
  c.roads.push_back({PointXY{5000, -2000}, PointXY{5000, -2000}});  // a far side of no length
  c.roads.push_back({PointXY{10000, 0}, PointXY{10000, -9000}});    // running straight out of the site
  const MeasureLineSet s = ComputeMeasureLines(c.outline, RoadList(c));
  for (const OffsetSegmentList& l : s.Lines)
    for (int k = 1; k <= ListCount(l); ++k)
      for (const PointXY& v : l[static_cast<size_t>(k)]) EXPECT_TRUE(Finite(v));
}

namespace {

// The sites of the cases as rows of a working database, then the display toggle.
class WholeSiteDb : public RulesDb {
 protected:
  void Build(int16_t layer, const SiteCase& c) {
    for (const auto& t : c.triangles) AddSite(layer, t[0], t[1], t[2]);
    for (const Segment& r : c.roads) AddRoad(layer, r[0], r[1]);
  }
  // Panel k (two by two) of an A3 sheet at 1200 x 900 pixels at the scale
  // 1/scale, the site's origin at (left, top) mm within the panel: the
  // outline, the roads' far sides in grey and the layer's line tables.
  void DrawPanel(gdi::ImageDc& dc, size_t k, float scale, float left, float top, int16_t layer,
                 const SitePolygon& p, const std::vector<Segment>& roads) {
    Conv() = ConvState{};
    Conv().PaperW = 420;
    Conv().PaperH = 315;
    Conv().DevExtX = 1200 * 15;
    Conv().DevExtY = 900 * 15;
    Conv().LayerScale = scale;
    Conv().OriginLeft = left + 210.0f * static_cast<float>(k % 2);
    Conv().OriginTop = top + 157.5f * static_cast<float>(k / 2);
    for (int i = 1; i <= ListCount(p); ++i)
      DrawSegmentReal(dc, 1, Segment{p[static_cast<size_t>(i)], p[static_cast<size_t>(NextVertex(p, i))]}, 0, 1);
    for (const Segment& r : roads) DrawSegmentReal(dc, 1, r, gdi::MakeRgb(128, 128, 128), 1);
    ASSERT_TRUE(DrawMeasureLines(dc, work, layer, true).ok());
  }

  // The rows of a line table as a segment list (element 0 unused).
  OffsetSegmentList Segs(const std::string& table) {
    OffsetSegmentList out(1);
    for (const Segment& g : SegmentRows(table)) out.push_back(g);
    return out;
  }

  // The sites, each on a layer of its own with its lines toggled on, drawn
  // two by two at 1/400.
  QImage Pictures(const std::vector<SiteCase>& cases);
};

class NoScreen : public MeasureLineScreen {
 public:
  db::Status EraseMeasureLines(db::Database&, int16_t) override { return db::Ok(); }
  void BusyPointer(bool) override {}
};

QString ReferencePath(const char* file) {
  return QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("reference/") + QLatin1String(file));
}

// A white sheet of 1200 x 900 pixels.
QImage Sheet() {
  QImage im(1200, 900, QImage::Format_RGB32);
  im.fill(0xFFFFFFFF);
  return im;
}

// The picture compared with its reference, or saved as the reference when
// HGN_UPDATE_REFERENCE is set.
void MatchReference(const QImage& im, const char* file) {
  const QString path = ReferencePath(file);
  if (qEnvironmentVariableIsSet("HGN_UPDATE_REFERENCE")) {
    ASSERT_TRUE(im.save(path)) << path.toStdString();
    return;
  }
  QImage ref(path);
  ASSERT_FALSE(ref.isNull()) << path.toStdString();
  EXPECT_EQ(im, ref.convertToFormat(QImage::Format_RGB32)) << path.toStdString();
}

// A site turned by `angle` about c, triangles and roads alike.
SiteCase Turned(const SiteCase& c, double angle, const PointXY& about) {
  auto turn = [&](const PointXY& q) {
    const PointXY t = hgn::testing::Turned(PointXY{q.X - about.X, q.Y - about.Y}, angle, about.X, about.Y);
    return t;
  };
  SiteCase out = c;
  out.name += " turned";
  for (auto& t : out.triangles)
    for (PointXY& q : t) q = turn(q);
  for (Segment& r : out.roads) r = Segment{turn(r[0]), turn(r[1])};
  for (int v = 1; v <= ListCount(out.outline); ++v) out.outline[static_cast<size_t>(v)] = turn(out.outline[static_cast<size_t>(v)]);
  return out;
}

}  // namespace

// The tables the toggle writes, measured by the checker: every site of the
// tests on a layer of its own.
TEST_F(WholeSiteDb, ToggleWritesLinesThatPassTheChecker) {
  const std::vector<SiteCase> cases = NamedSiteCases();
  ASSERT_LE(cases.size(), 10u);
  NoScreen screen;
  for (size_t k = 0; k < cases.size(); ++k) {
    const int16_t layer = static_cast<int16_t>(k + 1);
    Build(layer, cases[k]);
    ASSERT_TRUE(MSLineDspSet(screen, work, layer).ok());
    std::array<OffsetSegmentList, 3> lines;
    const char* suffix[3] = {"ML0", "ML5", "ML10"};
    for (size_t l = 0; l < 3; ++l) lines[l] = Segs("Ly" + std::to_string(layer) + suffix[l]);
    // An assumed boundary beyond the site only in front of roads.
    EXPECT_EQ(ListCount(lines[0]) > 0, !cases[k].roads.empty()) << cases[k].name;
    EXPECT_EQ(LinesFaults(cases[k].name, cases[k].outline, RoadList(cases[k]), lines, cases[k].measured), "");
  }
}

QImage WholeSiteDb::Pictures(const std::vector<SiteCase>& cases) {
  NoScreen screen;
  QImage im = Sheet();
  ConvStateGuard keep;
  {
    gdi::ImageDc dc(im);
    for (size_t k = 0; k < cases.size(); ++k) {
      const int16_t layer = static_cast<int16_t>(k + 1);
      Build(layer, cases[k]);
      EXPECT_TRUE(MSLineDspSet(screen, work, layer).ok());
      DrawPanel(dc, k, 400, 60.0f, 80.0f, layer, cases[k].outline, cases[k].roads);
    }
  }
  return im;
}

TEST_F(WholeSiteDb, FourSitesMatchTheirReferencePicture) {
  MatchReference(Pictures(AllSiteCases()), "measurement_lines.png");
}

// The L-shaped site with roads round its inner corner: far sides meeting in
// an L, drawn to the site, stopping short of it, and the first turned by 37°
// about the site's middle.
TEST_F(WholeSiteDb, LShapedSitesMatchTheirReferencePicture) {
  std::vector<SiteCase> cases = LShapedCases();
  cases.push_back(Turned(cases[0], 37 * std::numbers::pi / 180, PointXY{10000, 10000}));
  MatchReference(Pictures(cases), "measurement_lines_l_shaped.png");
}

// The two layouts that the construction cannot close yet (site_cases.h): the
// road wider than its side at 1/400; at 1/600 the far side seen across a notch as
// drawn, where its lines are sound, and at the first of the turns by 5°, 15°,
// ... that leaves them open.
TEST_F(WholeSiteDb, LimitsOfTheConstructionMatchTheirReferencePicture) {
  std::vector<SiteCase> cases{RoadWiderThanItsSide(), FarSideSeenAcrossANotch()};
  for (int deg = 5; deg < 360 && cases.size() < 3; deg += 10) {
    const SiteCase t = Turned(FarSideSeenAcrossANotch(), deg * std::numbers::pi / 180, PointXY{});
    const MeasureLineSet s = ComputeMeasureLines(t.outline, RoadList(t));
    if (!LinesFaults(t.name, t.outline, RoadList(t), s.Lines, false).empty()) cases.push_back(t);
  }
  ASSERT_EQ(cases.size(), 3u);
  QImage im = Sheet();
  ConvStateGuard keep;
  {
    gdi::ImageDc dc(im);
    for (size_t k = 0; k < cases.size(); ++k) {
      const int16_t layer = static_cast<int16_t>(k + 1);
      ASSERT_TRUE(WriteMeasureLines(work, layer, ComputeMeasureLines(cases[k].outline, RoadList(cases[k]))).ok());
      DrawPanel(dc, k, k == 0 ? 400 : 600, 105.0f, 78.75f, layer, cases[k].outline, cases[k].roads);
    }
  }
  MatchReference(im, "measurement_line_limits.png");
}
