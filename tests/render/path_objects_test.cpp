#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>

#include <QImage>

#include "platform/gdi/painter_dc.h"
#include "render/line_objects.h"
#include "render/path_corners.h"
#include "render/path_objects.h"
#include "support/fake_dc.h"
#include "drawing_fixture.h"

using namespace hgn;
using hgn::testing::DrawingDb;
using hgn::testing::FakeDc;

namespace {

class PathCorners : public DrawingDb {
 protected:
  void SetUp() override {
    DrawingDb::SetUp();
    hgn::testing::UnitSheet();
  }
};

// Window units of the unit sheet: X as it is, Y turned.
PointXY W(double x, double y) { return PointXY{Sng(x), Sng(-y)}; }

void ExpectNear(const PointXY& a, const PointXY& b, const char* what) {
  EXPECT_NEAR(a.X, b.X, 2e-4) << what;
  EXPECT_NEAR(a.Y, b.Y, 2e-4) << what;
}

}  // namespace

TEST_F(PathCorners, ChamferAndRoundCornerOfARightAngle) {
  const int32_t a = AddLine({0, 0}, {100, 0});
  const int32_t b = AddLine({0, 0}, {0, 100});
  const int32_t path = AddPath({{2, a}, {2, b}});
  PointXY end;
  ArcRecord piece;
  ASSERT_TRUE(PathCornerPoints(work, a, 1, path, 1, 10.0f, end, piece).ok());
  ExpectNear(end, W(7.07107, 0), "chamfer cut");
  ExpectNear(piece[1], W(7.07107, 0), "chamfer cut in the piece");
  ExpectNear(piece[0], W(3.535534, 3.535534), "chamfer midpoint, 5 from the corner");

  ASSERT_TRUE(PathCornerPoints(work, a, 1, path, 2, 10.0f, end, piece).ok());
  ExpectNear(end, W(10, 0), "tangent point");
  ExpectNear(piece[0], W(10, 10), "centre, 14.1421 from the corner");
  ExpectNear(piece[1], W(2.928932, 2.928932), "midpoint, 4.1421 from the corner");
  EXPECT_NEAR(piece[2].X, 0, 1e-6);
  EXPECT_NEAR(piece[2].Y, 45, 1e-3);
  EXPECT_EQ(piece[3], (PointXY{1, 0}));

  // The other line of the corner takes the other half.
  ASSERT_TRUE(PathCornerPoints(work, b, 1, path, 2, 10.0f, end, piece).ok());
  ExpectNear(end, W(0, 10), "tangent point on the second line");
}

TEST_F(PathCorners, NoCornerWhereTheLinesDoNotMakeOne) {
  struct Case {
    const char* what;
    PointXY b1, b2;
    int16_t style;
    bool arcNeighbour;
  } cases[] = {
      {"straight on", {0, 0}, {-100, 0}, 1, false},
      {"folding back", {0, 0}, {50, 0}, 2, false},
      {"ends 0.01 apart", {0.01f, 0}, {0, 100}, 1, false},
      {"sharp style", {0, 0}, {0, 100}, 3, false},
      {"an arc at the end", {0, 0}, {0, 100}, 1, true},
  };
  for (const Case& c : cases) {
    const int32_t a = AddLine({0, 0}, {100, 0});
    std::vector<std::pair<int16_t, int32_t>> members = {{2, a}};
    if (c.arcNeighbour)
      members.push_back({3, AddArc({0, 50}, {0, 0}, 0, 90)});
    else
      members.push_back({2, AddLine(c.b1, c.b2)});
    const int32_t path = AddPath(members);
    PointXY end;
    ArcRecord piece;
    ASSERT_TRUE(PathCornerPoints(work, a, 1, path, c.style, 10.0f, end, piece).ok());
    ExpectNear(end, W(0, 0), c.what);
    EXPECT_EQ(piece[0], piece[1]) << c.what;
    EXPECT_EQ(piece[3], (PointXY{})) << c.what;
  }
}

TEST_F(PathCorners, ZeroLengthMemberWithANeighbourGetsNoCorner) {
  const int32_t a = AddLine({0, 0}, {0, 0});
  const int32_t b = AddLine({0, 0}, {0, 100});
  const int32_t path = AddPath({{2, a}, {2, b}});
  for (int16_t style : {1, 2}) {
    PointXY end;
    ArcRecord piece;
    ASSERT_TRUE(PathCornerPoints(work, a, 1, path, style, 10.0f, end, piece).ok());
    EXPECT_TRUE(std::isfinite(end.X) && std::isfinite(end.Y));
    ExpectNear(end, W(0, 0), "zero length");
  }
}

TEST(ArcOutline, ForwardAndReversedListTheSameEnds) {
  ConvStateGuard guard;
  hgn::testing::UnitSheet();
  const ArcRecord fwd = {PointXY{0, 0}, PointXY{100, 0}, PointXY{0, 90}, PointXY{1, 0}};
  ArcRecord rev = fwd;
  rev[3].Y = 1;
  std::vector<gdi::PointL> a, b;
  ArcOutlinePoints(fwd, a);
  ArcOutlinePoints(rev, b);
  ASSERT_GE(a.size(), 40u);  // a quarter of a circle of 100 pixels, every 3 pixels
  EXPECT_EQ(a.front(), (gdi::PointL{100, 0}));
  EXPECT_EQ(a.back(), (gdi::PointL{0, -100}));
  EXPECT_EQ(b.front(), (gdi::PointL{0, -100}));
  EXPECT_EQ(b.back(), (gdi::PointL{100, 0}));
  for (const gdi::PointL& p : a) EXPECT_NEAR(std::hypot(p.x, p.y), 100, 1.0);
}

// A band whose end angle lies numerically below its start (across 180
// degrees) still runs back along its outer edge over the whole arc.
TEST(ArcOutline, BandAcrossTheHalfTurnHasBothEdges) {
  ConvStateGuard guard;
  hgn::testing::UnitSheet();
  for (PointXY angles : {PointXY{30, 150}, PointXY{150, -150}}) {
    const ArcRecord arc = {PointXY{0, 0}, PointXY{100, 0}, angles, PointXY{1, 0}};
    std::vector<gdi::PointL> outline;
    WideLineOutline(arc, 20, 5, 0, outline);
    size_t inner = 0, outer = 0;
    for (const gdi::PointL& p : outline) {
      const double r = std::hypot(p.x, p.y);
      if (std::fabs(r - 105) < 1.5) ++inner;
      if (std::fabs(r - 125) < 1.5) ++outer;
    }
    EXPECT_GT(inner, 20u) << angles.X;
    EXPECT_GT(outer, 20u) << angles.X;
    EXPECT_EQ(outline.front(), outline.back());
  }
}

class PathOutline : public DrawingDb {
 protected:
  // A rectangle 4 m by 3 m drawn counter-clockwise from the origin.
  int32_t Rectangle(int16_t style, float size) {
    const int32_t l1 = AddLine({0, 0}, {4000, 0});
    const int32_t l2 = AddLine({4000, 0}, {4000, 3000});
    const int32_t l3 = AddLine({4000, 3000}, {0, 3000});
    const int32_t l4 = AddLine({0, 3000}, {0, 0});
    return AddPath({{2, l1}, {2, l2}, {2, l3}, {2, l4}}, {{"PCStyle", style}, {"PCSz", size}});
  }
  std::vector<gdi::PointL> Outline(int32_t path, int16_t style, float size, std::vector<PathMemberRef>* members = nullptr) {
    auto list = work.OpenTable("PList(" + std::to_string(path) + ")");
    auto lines = work.OpenTable("Line");
    auto arcs = work.OpenTable("Arc");
    std::vector<gdi::PointL> polygon;
    std::vector<PathMemberRef> m;
    EXPECT_TRUE(PathOutlinePoints(*list, *lines, *arcs, work, path, style, size, polygon, m).ok());
    if (members) *members = m;
    return polygon;
  }
  static gdi::PointL Pixel(PointXY p) {
    RealToZmn(p);
    return gdi::PointL{PxX(p.X), PxY(p.Y)};
  }
};

TEST_F(PathOutline, ChamferedRectangleHasEightCutPoints) {
  const int32_t path = Rectangle(1, 1000);
  std::vector<PathMemberRef> members;
  const auto polygon = Outline(path, 1, 1000, &members);
  const double c = 1000 / (2 * std::sin(3.14159 / 4));  // 707.1 from each corner
  const std::vector<PointXY> expected = {
      {Sng(c), 0}, {Sng(4000 - c), 0}, {4000, Sng(c)}, {4000, Sng(3000 - c)},
      {Sng(4000 - c), 3000}, {Sng(c), 3000}, {0, Sng(3000 - c)}, {0, Sng(c)}};
  ASSERT_EQ(polygon.size(), 8u);
  for (size_t i = 0; i < 8; ++i) {
    const gdi::PointL e = Pixel(expected[i]);
    EXPECT_NEAR(polygon[i].x, e.x, 1) << i;
    EXPECT_NEAR(polygon[i].y, e.y, 1) << i;
  }
  ASSERT_EQ(members.size(), 4u);
  for (const PathMemberRef& m : members) EXPECT_EQ(m.Path, path);
}

TEST_F(PathOutline, RoundedCornersRunThroughTheQuarterCircles) {
  const int32_t path = Rectangle(2, 1000);
  const auto polygon = Outline(path, 2, 1000);
  ASSERT_GT(polygon.size(), 8u);
  // Every point lies on the rounded rectangle: within a pixel of the sides or
  // of the circles of radius 1000 mm (10 pixels) about the inner corners.
  const gdi::PointL centres[] = {Pixel({1000, 1000}), Pixel({3000, 1000}), Pixel({3000, 2000}), Pixel({1000, 2000})};
  const gdi::PointL lo = Pixel({0, 3000}), hi = Pixel({4000, 0});
  size_t onCircles = 0;
  for (const gdi::PointL& p : polygon) {
    bool onSide = std::abs(p.x - lo.x) <= 1 || std::abs(p.x - hi.x) <= 1 || std::abs(p.y - lo.y) <= 1 ||
                  std::abs(p.y - hi.y) <= 1;
    bool onCircle = false;
    for (const gdi::PointL& c : centres) onCircle |= std::fabs(std::hypot(p.x - c.x, p.y - c.y) - 30) <= 1.0;
    EXPECT_TRUE(onSide || onCircle) << p.x << "," << p.y;
    onCircles += onCircle && !onSide;
  }
  EXPECT_GT(onCircles, 8u);
  // The sharp style keeps the plain ends: two per line.
  const int32_t sharp = Rectangle(3, 1000);
  EXPECT_EQ(Outline(sharp, 3, 1000).size(), 8u);
}

// A rounded rectangle encloses its whole inside whichever way round its lines
// run: the outline follows the chain through every fillet, also where the
// corners turn clockwise, and never crosses itself at a corner.
TEST_F(PathOutline, RoundedCornersEncloseTheInsideInBothDirections) {
  const PointXY ccw[] = {{0, 0}, {4000, 0}, {4000, 3000}, {0, 3000}};
  const PointXY cw[] = {{0, 0}, {0, 3000}, {4000, 3000}, {4000, 0}};
  for (const PointXY* corner : {ccw, cw}) {
    std::vector<std::pair<int16_t, int32_t>> members;
    for (int i = 0; i < 4; ++i) members.push_back({2, AddLine(corner[i], corner[(i + 1) % 4])});
    const int32_t path = AddPath(members, {{"PCStyle", 2}, {"PCSz", 1000}});
    const auto polygon = Outline(path, 2, 1000);
    const gdi::Region area = gdi::Region::FromPolygon(polygon, gdi::PolyFill::Winding);
    const char* way = corner == ccw ? "counter-clockwise" : "clockwise";
    // Half a metre in from the middle of each side, the middle, and inside
    // each fillet near its corner: all inside.
    for (PointXY in : {PointXY{2000, 500}, PointXY{3500, 1500}, PointXY{2000, 2500}, PointXY{500, 1500},
                       PointXY{2000, 1500}, PointXY{500, 500}, PointXY{3500, 500}, PointXY{3500, 2500},
                       PointXY{500, 2500}}) {
      const gdi::PointL p = Pixel(in);
      EXPECT_TRUE(area.Contains(p.x, p.y)) << way << " " << in.X << "," << in.Y;
    }
    // The corners themselves lie outside the fillets.
    for (PointXY out : {PointXY{100, 100}, PointXY{3900, 100}, PointXY{3900, 2900}, PointXY{100, 2900}}) {
      const gdi::PointL p = Pixel(out);
      EXPECT_FALSE(area.Contains(p.x, p.y)) << way << " " << out.X << "," << out.Y;
    }
  }
}

class PathDrawing : public DrawingDb {
 protected:
  gdi::Region WholeSheet() { return gdi::Region::FromRect(0, 0, 1261, 892); }
  // Segments drawn per pen colour (one MoveTo followed by LineTo).
  static std::map<gdi::Rgb, int> SegmentsByColour(const FakeDc& dc) {
    std::map<gdi::Rgb, int> n;
    for (const auto& c : dc.calls)
      if (c.op == "LineTo") ++n[c.pen.color];
    return n;
  }
};

TEST_F(PathDrawing, EachMemberIsDrawnOnceWithAndWithoutNestedPaths) {
  auto line = [&](PointXY a, PointXY b, int colour) { return AddLine(a, b, {{"LColor", colour}}); };
  const int32_t inner = AddPath({{2, line({1000, 1000}, {2000, 1000}, 11)}, {2, line({2000, 1000}, {2000, 2000}, 12)},
                                 {2, line({2000, 2000}, {1000, 1000}, 13)}});
  const int32_t top = AddPath({{2, line({0, 0}, {4000, 0}, 1)}, {2, line({4000, 0}, {4000, 3000}, 2)},
                               {2, line({4000, 3000}, {0, 0}, 3)}, {4, inner}},
                              {{"PBStyle", 1}, {"PBColor", 0x00FFFF}});
  for (int32_t row : {top, inner}) {
    auto paths = work.OpenTable("Path");
    auto lines = work.OpenTable("Line");
    auto arcs = work.OpenTable("Arc");
    FakeDc dc;
    ASSERT_TRUE(DrawPathObj(dc, WholeSheet(), *paths, *lines, *arcs, work, row, true).ok());
    const auto n = SegmentsByColour(dc);
    const std::vector<int> colours = row == top ? std::vector<int>{1, 2, 3, 11, 12, 13} : std::vector<int>{11, 12, 13};
    for (int c : colours) EXPECT_EQ(n.count(c) ? n.at(c) : 0, 1) << "colour " << c << " path " << row;
    EXPECT_EQ(n.size(), colours.size());
    EXPECT_EQ(*paths->Position(), row);  // left on the path's row
    EXPECT_EQ(dc.Count("FillRgn") >= 1, row == top);
  }
}

TEST_F(PathDrawing, NestedCycleEndsAndErasingPaintsOnlyWhatWasFilled) {
  const int32_t a = AddPath({{2, AddLine({0, 0}, {1000, 0}, {{"LColor", 5}})}});
  const int32_t b = AddPath({{2, AddLine({0, 0}, {0, 1000}, {{"LColor", 6}})}, {4, a}});
  AddListRow("PList(" + std::to_string(a) + ")", 4, b);  // a path inside itself through b
  AddListRow("PList(" + std::to_string(a) + ")", 4, a);
  for (bool colour : {true, false}) {
    auto paths = work.OpenTable("Path");
    auto lines = work.OpenTable("Line");
    auto arcs = work.OpenTable("Arc");
    FakeDc dc;
    ASSERT_TRUE(DrawPathObj(dc, WholeSheet(), *paths, *lines, *arcs, work, a, colour).ok());
    const auto n = SegmentsByColour(dc);
    if (colour) {
      EXPECT_EQ(n.at(5), 1);
      EXPECT_EQ(n.at(6), 1);
    } else {
      EXPECT_EQ(n.at(0xFFFFFF), 2);  // both members in white, nothing filled
      EXPECT_EQ(dc.Count("FillRgn"), 0u);
    }
  }
}

// Paths thousands of times the size of the sheet (scale 1/1, 3 pixels per
// real millimetre, the origin at pixel (630, 445.5)): drawing them finishes,
// and the sheet shows the filled part of each that falls on it.
TEST_F(PathDrawing, FarLargerThanTheSheetFillsWhatFallsOnIt) {
  Conv().LayerScale = 1;
  constexpr double kR = 100000;  // 100 m: 300 000 pixels
  constexpr double kGap = 50;    // the half disc's leftmost point, right of the origin
  struct Case {
    const char* what;
    std::function<int32_t()> make;
    // Inside the shape, and the distance from its edge, in real millimetres.
    std::function<bool(double, double)> inside;
    std::function<double(double, double)> fromEdge;
  };
  const double cx = kR + kGap;
  const Case cases[] = {
      {"half disc of an arc and its diameter",
       [&] {
         const int32_t arc = AddArc({Sng(cx), 0}, {Sng(cx + kR), 0}, 90, 270);
         const int32_t line = AddLine({Sng(cx), Sng(-kR)}, {Sng(cx), Sng(kR)});
         return AddPath({{3, arc}, {2, line}}, {{"PBStyle", 1}, {"PBColor", hgn::testing::Rgb(255, 255, 0)}});
       },
       [&](double x, double y) { return std::hypot(x - cx, y) < kR; },
       [&](double x, double y) { return std::fabs(std::hypot(x - cx, y) - kR); }},
      {"triangle under the diagonal through the origin",
       [&] {
         const float l = Sng(2 * kR);
         const int32_t a = AddLine({-l, -l}, {l, l});
         const int32_t b = AddLine({l, l}, {l, -l});
         const int32_t c = AddLine({l, -l}, {-l, -l});
         return AddPath({{2, a}, {2, b}, {2, c}}, {{"PBStyle", 1}, {"PBColor", hgn::testing::Rgb(255, 255, 0)}});
       },
       [](double x, double y) { return y < x; },
       [](double x, double y) { return std::fabs(x - y) / std::sqrt(2.0); }},
  };
  for (const Case& c : cases) {
    const int32_t row = c.make();
    QImage im(1261, 892, QImage::Format_RGB32);
    im.fill(Qt::white);
    {
      gdi::ImageDc dc(im);
      auto paths = work.OpenTable("Path");
      auto lines = work.OpenTable("Line");
      auto arcs = work.OpenTable("Arc");
      ASSERT_TRUE(DrawPathObj(dc, WholeSheet(), *paths, *lines, *arcs, work, row, true).ok()) << c.what;
    }
    int in = 0, out = 0, wrong = 0;
    for (int py = 0; py < im.height(); ++py)
      for (int px = 0; px < im.width(); ++px) {
        const double x = (px + 0.5 - 630) / 3, y = (445.5 - (py + 0.5)) / 3;
        if (c.fromEdge(x, y) < 2) continue;  // the edge and the member lines drawn on it
        const bool filled = im.pixel(px, py) == qRgb(255, 255, 0);
        const bool expected = c.inside(x, y);
        (expected ? in : out) += 1;
        if (filled != expected && ++wrong <= 5) ADD_FAILURE() << c.what << " at " << px << "," << py;
      }
    EXPECT_EQ(wrong, 0) << c.what;
    EXPECT_GT(in, 100000) << c.what;
    EXPECT_GT(out, 100000) << c.what;
  }
}

// Borders of nested loops on the sheet (A3, 1/100: 0.03 pixels per real
// millimetre, the origin at pixel (630, 445.5)): a loop's border is hidden
// where it runs inside another loop of the same path, and drawn elsewhere.
TEST_F(PathDrawing, BordersInsideAnotherLoopOfThePathAreHidden) {
  const int32_t red = hgn::testing::Rgb(255, 0, 0), blue = hgn::testing::Rgb(0, 0, 255);
  auto square = [&](float l, float b, float r, float t, int32_t colour) {
    return std::vector<std::pair<int16_t, int32_t>>{{2, AddLine({l, b}, {r, b}, {{"LColor", colour}})},
                                                    {2, AddLine({r, b}, {r, t}, {{"LColor", colour}})},
                                                    {2, AddLine({r, t}, {l, t}, {{"LColor", colour}})},
                                                    {2, AddLine({l, t}, {l, b}, {{"LColor", colour}})}};
  };
  // Pixels of the colour, by pixel column and row.
  auto draw = [&](int32_t row) {
    QImage im(1261, 892, QImage::Format_RGB32);
    im.fill(Qt::white);
    gdi::ImageDc dc(im);
    auto paths = work.OpenTable("Path");
    auto lines = work.OpenTable("Line");
    auto arcs = work.OpenTable("Arc");
    EXPECT_TRUE(DrawPathObj(dc, WholeSheet(), *paths, *lines, *arcs, work, row, true).ok());
    return im;
  };
  auto count = [](const QImage& im, int32_t colour, int x0, int x1, int y0, int y1) {
    int n = 0;
    const QRgb c = qRgb(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) n += im.pixel(x, y) == c;
    return n;
  };

  // A loop wholly inside the other: its border is hidden, the outer one shown.
  {
    auto members = square(0, 0, 4000, 3000, red);  // pixels x 630..750, y 355.5..445.5
    const int32_t inner = AddPath(square(1000, 1000, 2000, 2000, blue));
    members.push_back({4, inner});
    const QImage im = draw(AddPath(members));
    EXPECT_EQ(count(im, blue, 0, 1260, 0, 891), 0);
    EXPECT_GT(count(im, red, 628, 632, 360, 440), 60);  // the left side
    EXPECT_GT(count(im, red, 748, 752, 360, 440), 60);  // the right side
  }
  // Overlapping loops: each border shows only outside the other loop.
  {
    auto members = square(0, 0, 4000, 3000, red);
    const int32_t other = AddPath(square(2000, 1000, 6000, 2000, blue));  // x 690..810, y 385.5..415.5
    members.push_back({4, other});
    const QImage im = draw(AddPath(members));
    EXPECT_EQ(count(im, blue, 0, 747, 0, 891), 0);           // inside the first loop
    EXPECT_GT(count(im, blue, 753, 1260, 380, 420), 100);    // beyond it
    EXPECT_EQ(count(im, red, 748, 752, 389, 412), 0);        // the right side within the other loop
    EXPECT_GT(count(im, red, 748, 752, 358, 382), 20);       // and above it
    EXPECT_GT(count(im, red, 748, 752, 419, 443), 20);       // and below it
  }
}

// The fill pattern's rectangle counts an arc member with the box of the arc
// itself, not of its whole ellipse: a quarter circle of radius 1000 about
// the origin spans (0, 1000) to (1000, 0), turned into the pattern's frame.
TEST_F(PathDrawing, AnArcMemberCountsWithItsOwnBoxForTheFillPattern) {
  constexpr float kQuarter = 1.5707963f;
  struct Case {
    const char* what;
    float start, end;
    float angle;  // of the pattern frame; -pi/2 leaves the points as they are
    float left, top, right, bottom;
  } cases[] = {
      {"quarter", 0, 90, -kQuarter, 0, 1000, 1000, 0},
      {"three quarters", 0, 270, -kQuarter, -1000, 1000, 1000, -1000},
      {"whole circle", 30, 30, -kQuarter, -1000, 1000, 1000, -1000},
      {"quarter, the frame a quarter turn round", 0, 90, 0, 0, 0, 1000, -1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int32_t arc = AddArc({0, 0}, {1000, 0}, c.start, c.end);
    auto lines = work.OpenTable("Line");
    auto arcs = work.OpenTable("Arc");
    std::array<PointXY, 2> box{};
    ASSERT_TRUE(MemberExtentTurned(*lines, *arcs, 3, arc, c.angle, PointXY{0, 0}, box).ok());
    EXPECT_NEAR(box[0].X, c.left, 0.05);
    EXPECT_NEAR(box[0].Y, c.top, 0.05);
    EXPECT_NEAR(box[1].X, c.right, 0.05);
    EXPECT_NEAR(box[1].Y, c.bottom, 0.05);
  }

  // Drawn: the pattern's lines run within the arc's own box, none from the
  // rest of its circle (the centre at pixel (630, 445.5), 30 pixels to the
  // radius); the last line of a family may lie up to its 4-pixel step past
  // the box.
  const int32_t green = hgn::testing::Rgb(0, 128, 0);
  struct Drawn {
    const char* what;
    PointXY axis;
    float start, end;
    int left, top, right, bottom;  // pixels
  } drawn[] = {
      {"quarter", {1000, 0}, 0, 90, 630, 415, 660, 446},
      {"quarter from the top", {0, 1000}, 0, 90, 600, 415, 630, 446},
      {"quarter below", {1000, 0}, 270, 360, 630, 445, 660, 476},
  };
  for (const Drawn& c : drawn) {
    SCOPED_TRACE(c.what);
    const int32_t path =
        AddPath({{3, AddArc({0, 0}, c.axis, c.start, c.end)}}, {{"PFStyle", 5}, {"PFColor", green}});
    auto paths = work.OpenTable("Path");
    auto lines = work.OpenTable("Line");
    auto arcs = work.OpenTable("Arc");
    FakeDc dc;
    ASSERT_TRUE(DrawPathObj(dc, WholeSheet(), *paths, *lines, *arcs, work, path, true).ok());
    int pattern = 0;
    for (const auto& call : dc.calls) {
      if ((call.op != "MoveTo" && call.op != "LineTo") || call.pen.color != static_cast<gdi::Rgb>(green)) continue;
      ++pattern;
      EXPECT_GE(call.a[0], c.left - 5) << call.op;
      EXPECT_LE(call.a[0], c.right + 5) << call.op;
      EXPECT_GE(call.a[1], c.top - 5) << call.op;
      EXPECT_LE(call.a[1], c.bottom + 5) << call.op;
    }
    EXPECT_GT(pattern, 10);
  }
}
