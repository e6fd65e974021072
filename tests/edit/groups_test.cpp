// Owners of clicked members, the order of member lists, taking emptied
// groups out of their owners, and the frames of paths, solids and arcs.

#include "edit/groups.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "edit/edit_fixture.h"
#include "model/pick_state.h"

namespace hgn::testing {
namespace {

class Groups : public EditDb {};

TEST_F(Groups, ClickOnANestedMemberAddressesTheRightOwner) {
  BuildNest();
  struct Case {
    const char* what;
    int16_t current;
    int16_t dms, lns, sub;
  } cases[] = {
      {"no current object", 0, A, Ar, 0},
      {"the outer path is current", Ar, A, Ar, 2},
      {"a sibling is current", L3r, B, Br, 1},
      {"the nested path is current", Br, B, Br, 1},
      {"a member of the outer path is current", L1r, A, Ar, 0},
  };
  for (const Case& c : cases) {
    Pick() = PickState{0, 2, 0, 0, 1, 0, 4};
    int16_t listRow = -1;
    ASSERT_TRUE(PathOwnerResolve(work, 1, c.current, kKindLine, L2, B, listRow).ok()) << c.what;
    EXPECT_EQ(listRow, Ar) << c.what;
    EXPECT_EQ(Pick(), (PickState{kKindPath, 2, c.dms, c.lns, 1, c.sub, 4})) << c.what;
  }
}

TEST_F(Groups, SolidOwnerAndADamagedCycle) {
  const auto [pl, plr] = Plane({PointXY{0, 0}, PointXY{10, 0}, PointXY{10, 10}, PointXY{0, 10}}, {0, 0, 0, 0});
  const auto [s1, s1r] = Obj(kKindSolid, {{"Grp", 0}});
  const auto [s2, s2r] = Obj(kKindSolid, {{"Grp", 0}});
  Fields("Plane", pl, {{"Grp", s1}});
  Fields("Solid", s1, {{"Grp", s2}});
  Members(kKindSolid, s1, {{kKindPlane, pl}});
  Members(kKindSolid, s2, {{kKindSolid, s1}});
  int16_t listRow = 0;
  ASSERT_TRUE(SolidOwnerResolve(work, 1, 0, kKindPlane, pl, s1, listRow).ok());
  EXPECT_EQ(listRow, s2r);
  EXPECT_EQ(Pick().Kind, kKindSolid);
  EXPECT_EQ(Pick().Dms, s2);
  // An owner chain that comes back on itself is reported, not followed for ever.
  Fields("Solid", s2, {{"Grp", s1}});
  EXPECT_FALSE(SolidOwnerResolve(work, 1, 0, kKindPlane, pl, s1, listRow).ok());
}

TEST_F(Groups, CompactPutsReleasedRowsFirst) {
  const auto [p, pr] = Obj(kKindPath, {{"Grp", 0}});
  Members(kKindPath, p, {{kKindLine, 5, true}, {kKindLine, 6, false}, {kKindArc, 2, true}});
  const auto [q, qr] = Obj(kKindPath, {{"Grp", 0}});
  Members(kKindPath, q, {{kKindLine, 7, false}, {kKindLine, 8, false}});
  const auto [hidden, hr] = Obj(kKindPath, {{"Grp", 0}});
  Fields("Path", hidden, {{"Disp", false}});
  Members(kKindPath, hidden, {{kKindLine, 9, true}, {kKindLine, 10, false}});
  ASSERT_TRUE(PathListsCompact(work).ok());
  auto rows = [&](int16_t k) {
    std::vector<std::tuple<int64_t, int64_t, bool>> v;
    db::Recordset rs = Open(PListTable(k));
    while (!rs.Eof()) {
      v.emplace_back(*rs.Int16("Obj"), *rs.Int16("Dms"), *rs.Bool("Disp"));
      EXPECT_TRUE(rs.MoveNext().ok());
    }
    return v;
  };
  using R = std::vector<std::tuple<int64_t, int64_t, bool>>;
  EXPECT_EQ(rows(p), (R{{2, 6, false}, {2, 5, true}, {3, 2, true}}));
  EXPECT_EQ(rows(q), (R{{2, 7, false}, {2, 8, false}}));
  EXPECT_EQ(rows(hidden), (R{{2, 9, true}, {2, 10, false}}));
}

TEST_F(Groups, RemovingEmptiedPathsWalksUpTheChain) {
  // C holds only B, B holds only A, A is emptied.
  const auto [a, ar] = Obj(kKindPath, {{"Grp", 0}});
  const auto [b, br] = Obj(kKindPath, {{"Grp", 0}});
  const auto [c, cr] = Obj(kKindPath, {{"Grp", 0}});
  Fields("Path", a, {{"Grp", b}});
  Fields("Path", b, {{"Grp", c}});
  Members(kKindPath, b, {{kKindPath, a}});
  Members(kKindPath, c, {{kKindPath, b}});
  ASSERT_TRUE(PathFromOwnerRemove(work, 1, a, b).ok());
  EXPECT_FALSE(Flag("Path", b, "Disp"));
  EXPECT_FALSE(Flag("Path", c, "Disp"));
  EXPECT_FALSE(Flag(LBTable(1), br, "Dsp"));
  EXPECT_FALSE(Flag(LBTable(1), cr, "Dsp"));
  EXPECT_FALSE(Flag(PListTable(c), 0, "Disp"));

  // An owner that keeps a member gets its frame from what remains.
  const auto [l, lr] = Line(2, 5, 8, 1);
  const auto [d, dr] = Obj(kKindPath, {{"Grp", 0}});
  const auto [e, er] = Obj(kKindPath, {{"Grp", 0}});
  Fields("Path", d, {{"Grp", e}});
  Members(kKindPath, e, {{kKindPath, d}, {kKindLine, l}});
  Fields("Path", e, {{"PRect_Left", -50.0f}, {"PRect_Top", 50.0f}, {"PRect_Right", 50.0f}, {"PRect_Bottom", -50.0f}});
  ASSERT_TRUE(PathFromOwnerRemove(work, 1, d, e).ok());
  EXPECT_TRUE(Flag("Path", e, "Disp"));
  EXPECT_FLOAT_EQ(db::ToDouble(Get("Path", e, "PRect_Left")).value_or(0), 2.0);
  EXPECT_FLOAT_EQ(db::ToDouble(Get("Path", e, "PRect_Top")).value_or(0), 5.0);
  EXPECT_FLOAT_EQ(db::ToDouble(Get("Path", e, "PRect_Right")).value_or(0), 8.0);
  EXPECT_FLOAT_EQ(db::ToDouble(Get("Path", e, "PRect_Bottom")).value_or(0), 1.0);
}

void ExpectFrame(const FrameRect& f, double l, double t, double r, double b, double tol, const char* what) {
  EXPECT_NEAR(f.Left, l, tol) << what;
  EXPECT_NEAR(f.Top, t, tol) << what;
  EXPECT_NEAR(f.Right, r, tol) << what;
  EXPECT_NEAR(f.Bottom, b, tol) << what;
}

TEST(ArcFrames, WholeQuarterHalfThreeQuarterAndTilted) {
  const auto circle = [](float s, float e) {
    return ArcAt{PointXY{0, 0}, PointXY{10, 0}, PointXY{s, e}, PointXY{1, 0}};
  };
  ExpectFrame(ArcRectGet(circle(30, 30)), -10, 10, 10, -10, 1e-4, "whole circle");
  ExpectFrame(ArcRectGet(circle(0, 90)), 0, 10, 10, 0, 1e-4, "quarter");
  ExpectFrame(ArcRectGet(circle(0, 180)), -10, 10, 10, 0, 1e-4, "half");
  ExpectFrame(ArcRectGet(circle(90, 0)), -10, 10, 10, -10, 1e-4, "three quarters");

  // Centre (5, 3), first semi-axis 8 long at 0.5 radian, ratio 0.5, from 20
  // to 160 degrees. The extent of the arc's own points, sampled here:
  const double th = 0.5;
  ArcAt tilted{PointXY{5, 3}, PointXY{Sng(5 + 8 * std::cos(th)), Sng(3 + 8 * std::sin(th))}, PointXY{20, 160},
               PointXY{0.5f, 0}};
  double l = 1e9, t = -1e9, r = -1e9, b = 1e9;
  for (int i = 0; i <= 140000; ++i) {
    const double m = (20 + i / 1000.0) * 3.14159265358979 / 180;
    const double rad = 8 * 0.5 / std::sqrt(0.25 * std::cos(m) * std::cos(m) + std::sin(m) * std::sin(m));
    const double x = 5 + rad * std::cos(m + th), y = 3 + rad * std::sin(m + th);
    l = std::min(l, x);
    r = std::max(r, x);
    t = std::max(t, y);
    b = std::min(b, y);
  }
  ExpectFrame(FrameRect{Sng(l), Sng(t), Sng(r), Sng(b)}, -1.805, 8.199, 9.547, 1.965, 0.001, "sampled");
  ExpectFrame(ArcRectGet(tilted), -1.805, 8.199, 9.547, 1.965, 0.001, "tilted");
  EXPECT_EQ(tilted[2], (PointXY{20, 160}));
}

// The same arcs wherever they lie: the box of an arc far from the origin is
// the extent of its own points, as near it. The first is an ellipse of ratio
// 0.8 whose sweep from -67.98 to 14.51 degrees passes its axis end, drawn
// and stretched where a user left it; the second the tilted ellipse above;
// the third a quarter circle whose start lies just short of its lowest point,
// where a level line through the start meets the circle again at a shallow
// angle (it lost its clipped bottom when an origin move shifted it by
// 1,637 mm).
TEST(ArcFrames, FarFromTheOriginAsNearIt) {
  struct Shape {
    float a, th, k, start, end;
  };
  const Shape shapes[] = {{1243.8965f, -1.7686e-6f, 0.800000548f, -67.9798355f, 14.5118961f},
                          {8.0f, 0.5f, 0.5f, 20.0f, 160.0f},
                          {7067.5571f, 0.0599266f, 1.0f, -90.0f, 0.0f}};
  const PointXY centres[] = {{0.0f, 0.0f},
                             {-6123.46045f, -11555.9385f},
                             {-6123.46045f, -9918.93945f},
                             {19463.5703f, 2904.75146f},
                             {23463.5703f, 4404.75146f},
                             {27463.5703f, 5904.75146f},
                             {-31005.0f, -12003.0f}};
  for (const Shape& s : shapes) {
    for (const PointXY& c : centres) {
      const ArcAt arc{c, PointXY{Sng(c.X + s.a * std::cos(s.th)), Sng(c.Y + s.a * std::sin(s.th))},
                      PointXY{s.start, s.end}, PointXY{s.k, 0}};
      // The extent of the arc's own points, by the polar angle from its axis.
      double l = 1e9, t = -1e9, r = -1e9, b = 1e9;
      const int steps = 200000;
      for (int i = 0; i <= steps; ++i) {
        const double m = (s.start + (s.end - s.start) * i / steps) * 3.14159265358979 / 180;
        const double rad = s.a * s.k / std::sqrt(s.k * s.k * std::cos(m) * std::cos(m) + std::sin(m) * std::sin(m));
        const double x = rad * std::cos(m + s.th), y = rad * std::sin(m + s.th);
        l = std::min(l, x);
        r = std::max(r, x);
        t = std::max(t, y);
        b = std::min(b, y);
      }
      const std::string what = "centre (" + std::to_string(c.X) + ", " + std::to_string(c.Y) + "), axis " +
                               std::to_string(s.a);
      ExpectFrame(ArcRectGet(arc), c.X + l, c.Y + t, c.X + r, c.Y + b, 0.02, what.c_str());
    }
  }
}

TEST_F(Groups, PathAndSolidFrames) {
  const auto [l, lr] = Line(8, 1, 2, 5);
  const auto [arc, ar] = Obj(kKindArc, {{"At(1)_X", 100.0f}, {"At(1)_Y", 0.0f}, {"At(2)_X", 110.0f},
                                        {"At(2)_Y", 0.0f}, {"At(3)_X", 0.0f}, {"At(3)_Y", 90.0f},
                                        {"At(4)_X", 1.0f}, {"At(4)_Y", 0.0f}});
  const auto [empty, er] = Obj(kKindPath, {{"Grp", 0}});
  Members(kKindPath, empty, {{kKindLine, l, false}});
  const auto [p, pr] = Obj(kKindPath, {{"Grp", 0}});
  // The emptied nested path comes first: the frame seeds from the line.
  Members(kKindPath, p, {{kKindPath, empty}, {kKindLine, l}});
  FrameRect f{-99, 99, 99, -99};
  int16_t count = -1;
  ASSERT_TRUE(PathRectSeed(work, p, f, count).ok());
  EXPECT_EQ(count, 2);
  ExpectFrame(f, 2, 5, 8, 1, 0, "line after an emptied path");
  Members(kKindPath, p, {{kKindArc, arc}});
  ASSERT_TRUE(PathRectGet(work, p, f).ok());
  ExpectFrame(f, 2, 10, 110, 0, 1e-4, "line and quarter arc");

  // Nothing shown: (0, 0, 0, 0); a cycle of a damaged file ends.
  f = FrameRect{-99, 99, 99, -99};
  ASSERT_TRUE(PathRectGet(work, empty, f).ok());
  EXPECT_EQ(f, FrameRect{});
  Members(kKindPath, empty, {{kKindPath, p}});
  ASSERT_TRUE(PathRectGet(work, p, f).ok());
  ExpectFrame(f, 2, 10, 110, 0, 1e-4, "with a cycle");

  // A solid of one plane: corners 1 to 4 (not the fifth point) and heights.
  const auto [pl, plr] = Plane({PointXY{0, 0}, PointXY{10, 0}, PointXY{10, 20}, PointXY{0, 20}}, {500, 0, 0, 500});
  Fields("Plane", pl, {{"Pt(5)_X", 900.0f}, {"Pt(5)_Y", -900.0f}, {"Zp(5)", 9000.0f}});
  const auto [s, sr] = Obj(kKindSolid, {{"Grp", 0}});
  Members(kKindSolid, s, {{kKindPlane, pl}});
  std::array<float, 2> z{-1, -1};
  ASSERT_TRUE(SolidRectGet(work, s, f, z).ok());
  ExpectFrame(f, 0, 20, 10, 0, 0, "solid");
  EXPECT_EQ(z, (std::array<float, 2>{500, 0}));
  const auto [es, esr] = Obj(kKindSolid, {{"Grp", 0}});
  ASSERT_TRUE(SolidRectGet(work, es, f, z).ok());
  EXPECT_EQ(f, FrameRect{});
  EXPECT_EQ(z, (std::array<float, 2>{0, 0}));
}

}  // namespace
}  // namespace hgn::testing
