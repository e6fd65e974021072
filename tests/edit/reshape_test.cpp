// One step of a drag or numeric edit on the in-memory selection list: moves,
// turns, vertex carries, refusals, arc ends, height handles, group frames,
// plane outlines and drags, and the plane cut's corner writers.

#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <tuple>

#include "edit/edit_fixture.h"
#include "edit/plane_reshape.h"
#include "edit/reshape.h"
#include "model/pick_state.h"
#include "platform/gdi/painter_dc.h"

namespace hgn::testing {
namespace {

// A window point back in real millimetres (the fixture's mapping).
PointXY R(const PointXY& w) { return {w.X - 10000.0f, 20000.0f - w.Y}; }

void ExpectNear(const PointXY& got, const PointXY& want, float tol, const char* what) {
  EXPECT_NEAR(got.X, want.X, tol) << what;
  EXPECT_NEAR(got.Y, want.Y, tol) << what;
}

class Reshape : public EditDb {
 protected:
  void TearDown() override {
    Pick() = PickState{};
    EditDb::TearDown();
  }
  static FcsListEntry SiteEntry(int16_t dms, int16_t lns, PointXY a, PointXY b, PointXY c,
                                std::array<float, 3> z = {0, 0, 0}) {
    return {kKindPlot, dms, lns, 0, {W(a.X, a.Y), W(b.X, b.Y), W(c.X, c.Y), W(a.X, a.Y)}, {z[0], z[1], z[2], 1}};
  }
  static FcsListEntry RoadEntry(int16_t dms, int16_t lns, PointXY a, PointXY b, float z1 = 0, float z2 = 0) {
    return {kKindRoad, dms, lns, 0, {W(a.X, a.Y), W(b.X, b.Y), {}, {}}, {z1, z2, 0, 0}};
  }
  static FcsListEntry LineEntry(int16_t dms, int16_t lns, PointXY a, PointXY b, int16_t grp = 0) {
    return {kKindLine, dms, lns, grp, {W(a.X, a.Y), W(b.X, b.Y), {}, {}}, {}};
  }
  static FcsListEntry PlaneEntry(int16_t dms, int16_t lns, std::array<PointXY, 4> p, std::array<float, 4> z,
                                 int16_t grp = 0) {
    return {kKindPlane, dms, lns, grp, {W(p[0].X, p[0].Y), W(p[1].X, p[1].Y), W(p[2].X, p[2].Y), W(p[3].X, p[3].Y)}, z};
  }

  // One step with the pick state given; answers the refusal.
  MoveRefusal Step(FcsList& list, PickState pick, PointXY& point, DragPoints drag = {}) {
    Pick() = pick;
    MoveRefusal refusal = -1;
    db::Status s = FcsDragMove(work, 1, list, drag, refusal, point);
    EXPECT_TRUE(s.ok()) << s.message().toStdString();
    return refusal;
  }
};

// ---- move mode and turns ---------------------------------------------------------

TEST_F(Reshape, ARoadAloneIsRefusedAcrossTheSiteAndMovesWithIt) {
  const auto [s, sr] = Site({0, 0}, {1000, 0}, {0, 1000});
  const auto r_rr_ = Road({-500, -100}, {500, -100});
  const auto r = std::get<0>(r_rr_);
  const auto rr = std::get<1>(r_rr_);
  const DragPoints drag{W(0, 0), W(0, 0), {}};
  const FcsListEntry road = RoadEntry(r, rr, {-500, -100}, {500, -100});

  // Up by 200: the road would run at y 100 through the piece.
  FcsList alone{road};
  PointXY point = W(0, 200);
  EXPECT_EQ(Step(alone, {kKindRoad, 1, r, rr, 0, 0, 0}, point, drag), kMoveRoadCrossesSite);
  EXPECT_EQ(point, drag.Previous);
  EXPECT_EQ(alone[0], road);

  // A step of nothing refuses nothing; up by 50 only touches nothing.
  point = W(0, 0);
  EXPECT_EQ(Step(alone, {kKindRoad, 1, r, rr, 0, 0, 0}, point, drag), kMoveAccepted);
  EXPECT_EQ(alone[0], road);

  // With the site selected the same step moves both.
  FcsList both{SiteEntry(s, sr, {0, 0}, {1000, 0}, {0, 1000}), road};
  point = W(0, 200);
  EXPECT_EQ(Step(both, {kKindRoad, 1, r, rr, 0, 0, 0}, point, drag), kMoveAccepted);
  EXPECT_EQ(point, W(0, 200));
  EXPECT_EQ(both[0].Pt[3], W(0, 200));
  EXPECT_EQ(both[1].Pt[0], W(-500, 100));
  EXPECT_EQ(both[1].Pt[1], W(500, 100));
}

TEST_F(Reshape, AMarkerHandleMovesEverythingAndATableHandleNothing) {
  const auto [m, mr] = Obj(kKindMarker, {{"Pt(1)_X", 0.0f}, {"Pt(1)_Y", 0.0f}});
  const auto [l, lr] = Line(0, 0, 100, 0);
  FcsList list{{kKindMarker, m, mr, 0, {W(0, 0), {}, {}, {}}, {}}, LineEntry(l, lr, {0, 0}, {100, 0})};
  PointXY point = W(30, 40);
  EXPECT_EQ(Step(list, {kKindMarker, 2, m, mr, 1, 0, 0}, point, {W(0, 0), W(0, 0), {}}), kMoveAccepted);
  EXPECT_EQ(list[0].Pt[0], W(30, 40));
  EXPECT_EQ(list[1].Pt[0], W(30, 40));
  EXPECT_EQ(list[1].Pt[1], W(130, 40));

  const FcsList before = list;
  point = W(500, 500);
  EXPECT_EQ(Step(list, {kKindTable, 2, 1, 1, 1, 0, 0}, point), kMoveAccepted);
  EXPECT_EQ(list, before);
  // A picked object missing from the list changes nothing.
  EXPECT_EQ(Step(list, {kKindLine, 2, static_cast<int16_t>(l + 1), 9, 1, 0, 0}, point), kMoveAccepted);
  EXPECT_EQ(list, before);
}

TEST_F(Reshape, ShiftAloneTurnsTheSelectionShiftWithCtrlDragsTheHandle) {
  const auto [l, lr] = Line(0, 0, 1000, 0);
  const DragPoints drag{W(1000, 0), W(1000, 0), {PointXY{0, 0}, PointXY{1000, 0}}};
  struct Case {
    int16_t shift;
    PointXY end2;  // real
  } cases[] = {{1, {0, 1000}}, {1 | 2, {0, 600}}, {1 | 4, {0, 600}}};
  for (const Case& c : cases) {
    FcsList list{LineEntry(l, lr, {0, 0}, {1000, 0})};
    PointXY point = W(0, 600);
    EXPECT_EQ(Step(list, {kKindLine, 2, l, lr, 2, 0, c.shift}, point, drag), kMoveAccepted);
    ExpectNear(R(list[0].Pt[0]), {0, 0}, 0.05f, "fixed end");
    ExpectNear(R(list[0].Pt[1]), c.end2, 0.1f, "turned or dragged end");
  }
}

TEST_F(Reshape, TurningRoadsAloneIsRefusedWhenOneWouldCrossTheSite) {
  Site({0, 0}, {1000, 0}, {0, 1000});
  const auto r_rr_ = Road({-100, -100}, {-100, -600});
  const auto r = std::get<0>(r_rr_);
  const auto rr = std::get<1>(r_rr_);
  const DragPoints drag{{}, {}, {PointXY{-100, -100}, PointXY{-100, -600}}};
  FcsList list{RoadEntry(r, rr, {-100, -100}, {-100, -600})};
  const FcsList before = list;
  // A half turn about (-100, -100) takes the far end to (-100, 400), across
  // edge 3 of the piece (x = 0)? No: x stays -100, so turn a quarter towards
  // +x instead: the far end goes to (400, -100) along the piece's edge 1
  // side, outside; then up through the piece.
  PointXY point = W(400, 300);
  EXPECT_EQ(Step(list, {kKindRoad, 2, r, rr, 1, 0, 1}, point, drag), kMoveRoadCrossesSite);
  EXPECT_EQ(list, before);
  point = W(-600, -100);  // a quarter turn the other way, away from the site
  EXPECT_EQ(Step(list, {kKindRoad, 2, r, rr, 1, 0, 1}, point, drag), kMoveAccepted);
  ExpectNear(R(list[0].Pt[1]), {-600, -100}, 0.1f, "turned end");
}

// ---- shared vertices -------------------------------------------------------------

TEST(SharedVertices, CoincidenceIsStrictlyUnderTwoTenthsInBothDirections) {
  struct Case {
    float dx, dy;
    bool shared;
  } cases[] = {{0.19f, 0.19f, true}, {0.2f, 0.0f, false}, {0.0f, -0.2f, false}, {-0.19f, 0.1f, true}};
  for (const Case& c : cases) {
    FcsList list{{kKindPlot, 1, 1, 0, {PointXY{0, 0}, PointXY{100, 0}, PointXY{0, -100}, PointXY{0, 0}}, {}},
                 {kKindRoad, 1, 2, 0, {PointXY{c.dx, c.dy}, PointXY{c.dx, c.dy}, {}, {}}, {}}};
    ListVertices out(1);
    FindSharedVertices(list, 1, 1, out);
    // An entry with two points on the handle gives only the first.
    EXPECT_EQ(out.size(), c.shared ? 2u : 1u) << c.dx << "," << c.dy;
    if (c.shared) EXPECT_EQ(out[1], (ListVertex{2, 1}));
  }
}

TEST_F(Reshape, ALineEndCarriesFreeNeighboursButNotPathMembers) {
  const auto [l, lr] = Line(0, 0, 100, 0);
  const auto [m, mr] = Line(100, 0, 100, 100);  // stands for a path member
  const auto [n, nr] = Line(100, 0, 200, 50);
  const auto [p, pr] = Plane({PointXY{100, 0}, PointXY{300, 0}, PointXY{300, 200}, PointXY{100, 200}}, {0, 0, 0, 0});
  FcsList list{LineEntry(l, lr, {0, 0}, {100, 0}), LineEntry(m, mr, {100, 0}, {100, 100}, 7),
               LineEntry(n, nr, {100, 0}, {200, 50}),
               PlaneEntry(p, pr, {PointXY{100, 0}, PointXY{300, 0}, PointXY{300, 200}, PointXY{100, 200}}, {0, 0, 0, 0})};
  ListVertices out(1);
  FindJoinedEnds(list, 1, 2, out);
  EXPECT_EQ(out, (ListVertices{{}, {3, 1}, {4, 1}}));

  PointXY point = W(150, -50);
  Step(list, {kKindLine, 2, l, lr, 2, 0, 0}, point);
  EXPECT_EQ(list[0].Pt[1], W(150, -50));
  EXPECT_EQ(list[1].Pt[0], W(100, 0));  // the path member stays
  EXPECT_EQ(list[2].Pt[0], W(150, -50));
}

TEST_F(Reshape, AtMouseUpAnEndInTheSamePixelColumnBecomesVertical) {
  const auto [l, lr] = Line(0, 0, 0, 1000);
  const auto [n, nr] = Line(0, 1000, 500, 1000);
  // One pixel is 15 units: window X 10000 lies in column 667, which ends
  // before 10012.5; the rows of 20000 and 19995 are both 1333.
  struct Case {
    PointXY end2;
    PointXY want;
  } cases[] = {{{7, 1000}, {0, 1000}}, {{13, 1000}, {13, 1000}}, {{3, 5}, {0, 0}}};
  for (const Case& c : cases) {
    FcsList list{LineEntry(l, lr, {0, 0}, c.end2), LineEntry(n, nr, c.end2, {500, 1000})};
    Pick() = PickState{kKindLine, 2, l, lr, 2, 0, 0};
    ASSERT_TRUE(FinishVertexMove(work, list).ok());
    EXPECT_EQ(list[0].Pt[1], W(c.want.X, c.want.Y)) << c.end2.X;
    EXPECT_EQ(list[1].Pt[0], W(c.want.X, c.want.Y)) << "the joined end follows";
  }
}

// ---- site corners and road ends -----------------------------------------------------

TEST_F(Reshape, SiteCornerChecks) {
  const auto s1_s1r_ = Site({0, 0}, {1000, 0}, {0, 1000});
  const auto s1 = std::get<0>(s1_s1r_);
  const auto s1r = std::get<1>(s1_s1r_);
  const auto s2_s2r_ = Site({1000, 0}, {1000, 1000}, {0, 1000});
  const auto s2 = std::get<0>(s2_s2r_);
  const auto s2r = std::get<1>(s2_s2r_);
  const auto r_rr_ = Road({1000, 0}, {2000, 0});
  const auto r = std::get<0>(r_rr_);
  const auto rr = std::get<1>(r_rr_);
  Road({-200, 500}, {-1000, 500});
  auto fresh = [&] {
    return FcsList{SiteEntry(s1, s1r, {0, 0}, {1000, 0}, {0, 1000}), SiteEntry(s2, s2r, {1000, 0}, {1000, 1000}, {0, 1000}),
                   RoadEntry(r, rr, {1000, 0}, {2000, 0})};
  };
  struct Case {
    const char* what;
    int16_t vertex;
    PointXY to;
    MoveRefusal refusal;
  } cases[] = {
      // Corner 1 of piece 1 onto the line through its corners 2 and 3.
      {"on the opposite line", 1, {500, 500}, kMoveSiteTurnsOver},
      {"past it", 1, {600, 600}, kMoveSiteTurnsOver},
      // Corner 2 (shared with piece 2 and the road's end): fine for piece 1,
      // but piece 2 turns over.
      {"shared corner turns the other piece", 2, {500, 1200}, kMoveSiteTurnsOver},
      // Corner 1 dragged so that edge 3-1 crosses the road left of the site.
      {"edge across a road", 1, {-500, 0}, kMoveRoadCrossesSite},
      {"accepted", 1, {-100, -100}, kMoveAccepted},
  };
  for (const Case& c : cases) {
    FcsList list = fresh();
    const FcsList before = list;
    PointXY point = W(c.to.X, c.to.Y);
    EXPECT_EQ(Step(list, {kKindPlot, 2, s1, s1r, c.vertex, 0, 0}, point), c.refusal) << c.what;
    if (c.refusal != kMoveAccepted) EXPECT_EQ(list, before) << c.what;
  }
  // The accepted drag of corner 1 keeps the copy of corner 1; the shared
  // corner 2 carries piece 2's corner and the road's end.
  FcsList list = fresh();
  PointXY point = W(-100, -100);
  Step(list, {kKindPlot, 2, s1, s1r, 1, 0, 0}, point);
  EXPECT_EQ(list[0].Pt[0], W(-100, -100));
  EXPECT_EQ(list[0].Pt[3], W(-100, -100));
  point = W(1050, 50);
  EXPECT_EQ(Step(list, {kKindPlot, 2, s1, s1r, 2, 0, 0}, point), kMoveAccepted);
  EXPECT_EQ(list[0].Pt[1], W(1050, 50));
  EXPECT_EQ(list[1].Pt[0], W(1050, 50));
  EXPECT_EQ(list[2].Pt[0], W(1050, 50));
}

TEST_F(Reshape, RoadEndChecks) {
  Site({0, 0}, {1000, 0}, {0, 1000});
  const auto r_rr_ = Road({-500, -200}, {500, -200});
  const auto r = std::get<0>(r_rr_);
  const auto rr = std::get<1>(r_rr_);
  const auto [q, qr] = Road({500, -200}, {1500, -200});
  struct Case {
    PointXY to;
    MoveRefusal refusal;
  } cases[] = {{{500, 0}, kMoveAccepted},                 // onto edge 1, not across
               {{500, 300}, kMoveRoadCrossesSite},        // the dragged road across
               {{1200, 300}, kMoveRoadCrossesSite}};      // only the joined road across
  for (const Case& c : cases) {
    FcsList list{RoadEntry(r, rr, {-500, -200}, {500, -200}), RoadEntry(q, qr, {500, -200}, {1500, -200})};
    const FcsList before = list;
    PointXY point = W(c.to.X, c.to.Y);
    EXPECT_EQ(Step(list, {kKindRoad, 2, r, rr, 2, 0, 0}, point), c.refusal) << c.to.X << "," << c.to.Y;
    if (c.refusal == kMoveAccepted) {
      EXPECT_EQ(list[0].Pt[1], point);
      EXPECT_EQ(list[1].Pt[0], point);
    } else {
      EXPECT_EQ(list, before);
    }
  }
}

// ---- arcs ------------------------------------------------------------------------------

TEST_F(Reshape, ArcEnds) {
  // A quarter circle of radius 1000 about the origin, from (1000, 0) to (0, 1000).
  const auto a_ar_ = Arc({0, 0}, {1000, 0}, 0, 90, {1000, 0}, {0, 1000});
  const auto a = std::get<0>(a_ar_);
  const auto ar = std::get<1>(a_ar_);
  auto entry = [&](float a1, float a2) {
    return FcsListEntry{kKindArc, a, ar, 0, {W(0, 0), W(1000, 0), PointXY{a1, a2}, PointXY{1, 0}}, {}};
  };
  // The start end onto the fixed end: refused, the stored end comes back.
  FcsList list{entry(0, 90)};
  const FcsList before = list;
  PointXY point = W(0, 1000);
  ASSERT_TRUE(MoveArcEndPoint(work, list, 1, a, 1, point).ok());
  EXPECT_EQ(list, before);
  EXPECT_EQ(point, W(1000, 0));

  // The start end to (2000, 0): the arc scales about its end (0, 1000); the
  // end comes back on the pointer and the other end stays.
  point = W(2000, 0);
  ASSERT_TRUE(MoveArcEndPoint(work, list, 1, a, 1, point).ok());
  ExpectNear(R(point), {2000, 0}, 0.5f, "moved end");
  PointXY end;
  ArcEndPt({R(list[0].Pt[0]), R(list[0].Pt[1]), list[0].Pt[2], list[0].Pt[3]}, 2, end);
  ExpectNear(end, {0, 1000}, 0.5f, "fixed end");

  // A full ellipse stays closed: both angles move together.
  FcsList full{entry(30, 30)};
  point = W(0, 1500);
  ASSERT_TRUE(MoveArcEndPoint(work, full, 1, a, 2, point).ok());
  EXPECT_EQ(full[0].Pt[2].X, full[0].Pt[2].Y);
}

// ---- height handles ------------------------------------------------------------------

TEST_F(Reshape, RoadHeightsClampAtZeroAndSharedVerticesTakeTheSameHeight) {
  // The road's measuring line lies 45 (the pick tolerance) to its left: a
  // point h above it gives height h.
  const auto r_rr_ = Road({0, 0}, {1000, 0}, 100, 300);
  const auto r = std::get<0>(r_rr_);
  const auto rr = std::get<1>(r_rr_);
  const auto s1_s1r_ = Site({0, 0}, {0, -1000}, {1000, -1000}, {100, 0, 0});
  const auto s1 = std::get<0>(s1_s1r_);
  const auto s1r = std::get<1>(s1_s1r_);
  const auto s2_s2r_ = Site({0, 0}, {-1000, -1000}, {0, -1000}, {100, 0, 0});
  const auto s2 = std::get<0>(s2_s2r_);
  const auto s2r = std::get<1>(s2_s2r_);
  auto fresh = [&] {
    return FcsList{RoadEntry(r, rr, {0, 0}, {1000, 0}, 100, 300),
                   SiteEntry(s1, s1r, {0, 0}, {0, -1000}, {1000, -1000}, {100, 0, 0}),
                   SiteEntry(s2, s2r, {0, 0}, {-1000, -1000}, {0, -1000}, {100, 0, 0})};
  };
  FcsList list = fresh();
  PointXY point = W(0, 45 + 250);
  Step(list, {kKindRoad, 3, r, rr, 1, 0, 0}, point);
  EXPECT_NEAR(list[0].Zp[0], 250, 0.01);
  EXPECT_NEAR(list[1].Zp[0], 250, 0.01);
  EXPECT_NEAR(list[2].Zp[0], 250, 0.01);

  list = fresh();
  point = W(0, -500);
  Step(list, {kKindRoad, 3, r, rr, 1, 0, 0}, point);
  EXPECT_EQ(list[0].Zp[0], 0.0f);
  EXPECT_EQ(list[1].Zp[0], 0.0f);

  // The middle handle (at 45 + 200 over the middle) moved down by 500:
  // both ends go down by 100, the lower reaching 0.
  list = fresh();
  point = W(500, 45 + 200 - 500);
  Step(list, {kKindRoad, 3, r, rr, 0, 0, 0}, point);
  EXPECT_NEAR(list[0].Zp[0], 0, 0.01);
  EXPECT_NEAR(list[0].Zp[1], 200, 0.01);
}

// ---- frames --------------------------------------------------------------------------

TEST_F(Reshape, ANestedPathFrameIsUpdatedInnerFirst) {
  BuildNest();
  // Entries in load order: members before their paths.
  FcsList list{LineEntry(L1, L1r, {0, 0}, {100, 0}, A), LineEntry(L2, L2r, {0, 100}, {100, 100}, B),
               LineEntry(L3, L3r, {0, 200}, {100, 200}, B),
               {kKindPath, B, Br, A, {W(0, 200), W(100, 100), {}, {}}, {}},
               {kKindPath, A, Ar, 0, {W(0, 200), W(100, 0), {}, {}}, {}}};
  PointXY point = W(300, 100);
  Step(list, {kKindLine, 2, L2, L2r, 2, 0, 0}, point);
  EXPECT_EQ(list[3].Pt[0], W(0, 200));
  EXPECT_EQ(list[3].Pt[1], W(300, 100));
  // The outer frame took in the inner one's new corner.
  EXPECT_EQ(list[4].Pt[0], W(0, 200));
  EXPECT_EQ(list[4].Pt[1], W(300, 0));
}

// A path of a line and a half circle: the frame takes the arc's own box, not
// that of its whole ellipse.
TEST_F(Reshape, APathFrameTakesInTheArcNotItsWholeEllipse) {
  const auto [l, lr] = Line(0, 0, 100, 0);
  const auto a_ar_ = Arc({200, 0}, {300, 0}, 0, 180, {300, 0}, {100, 0});
  const auto a = std::get<0>(a_ar_);
  const auto ar = std::get<1>(a_ar_);
  const auto [p, pr] = Obj(kKindPath, {{"Grp", 0}, {"PRect_Left", 0.0f}, {"PRect_Top", 100.0f},
                                       {"PRect_Right", 300.0f}, {"PRect_Bottom", 0.0f}});
  Fields("Line", l, {{"Grp", p}});
  Fields("Arc", a, {{"Grp", p}});
  Members(kKindPath, p, {{kKindLine, l}, {kKindArc, a}});
  FcsList list{LineEntry(l, lr, {0, 0}, {100, 0}, p),
               {kKindArc, a, ar, p, {W(200, 0), W(300, 0), PointXY{0, 180}, PointXY{1, 0}}, {}},
               {kKindPath, p, pr, 0, {W(0, 100), W(300, 0), {}, {}}, {}}};
  // The line's first end dragged out along its line: the frame is the line
  // and the half circle, 350 wide and 100 high.
  PointXY point = W(-50, 0);
  Step(list, {kKindLine, 2, l, lr, 1, 0, 0}, point);
  EXPECT_NEAR(list[2].Pt[1].X - list[2].Pt[0].X, 350, 0.5);
  EXPECT_NEAR(list[2].Pt[1].Y - list[2].Pt[0].Y, 100, 0.5);
}

TEST_F(Reshape, AMemberOfANestedPathIsPickedAgainAtThePress) {
  BuildNest();
  // A is current; its member B was grabbed by the end of L2 at (0, 100).
  Fields("Layer", 0, {{"NowLB", Ar}});
  FcsList list{LineEntry(L1, L1r, {0, 0}, {100, 0}, A), LineEntry(L2, L2r, {0, 100}, {100, 100}, B),
               LineEntry(L3, L3r, {0, 200}, {100, 200}, B),
               {kKindPath, B, Br, A, {W(0, 200), W(100, 100), {}, {}}, {}},
               {kKindPath, A, Ar, 0, {W(0, 200), W(100, 0), {}, {}}, {}}};
  DragPoints drag;
  drag.Press = W(0, 100);
  drag.Previous = drag.Press;
  PointXY point = W(-300, 100);
  Step(list, {kKindPath, 2, A, Ar, 1, 2, 0}, point, drag);
  // The pick now names L2 inside B, and L2's first end went to the pointer.
  EXPECT_EQ(Pick().Kind, kKindPath);
  EXPECT_EQ(Pick().Dms, B);
  EXPECT_EQ(Pick().Lns, Br);
  EXPECT_EQ(Pick().SubIndex, 1);
  EXPECT_EQ(Pick().Vertex, 1);
  EXPECT_EQ(list[1].Pt[0], W(-300, 100));
  EXPECT_EQ(list[2].Pt[0], W(0, 200));  // L3 stays
  // B's frame took in the moved end.
  EXPECT_EQ(list[3].Pt[0], W(-300, 200));
}

// ---- planes ----------------------------------------------------------------------------

TEST_F(Reshape, AWallOutlineIsItsTrueRectangleBesideIt) {
  // A wall along y = 0 from x 0 to 1000, 300 high (on a base of z0).
  for (float z0 : {0.0f, 200.0f}) {
    const FacePts c{PointXY{0, 0}, PointXY{1000, 0}, PointXY{1000, 0}, PointXY{0, 0}, PointXY{}};
    const FaceZs z{z0, z0, z0 + 300, z0 + 300, 0};
    PlaneOutlinePts o;
    CalcPlaneOutline(PointXYZ{}, 0, c, z, o);
    // The outline lies on one side of the wall's line: n = (0, +-1).
    const float side = R(o[0]).Y > 0 ? 1.0f : -1.0f;
    const float t = 45;  // 3 pixels
    ExpectNear(R(o[0]), {0, side * (z0 + t)}, 0.05f, "corner 1");
    ExpectNear(R(o[1]), {1000, side * (z0 + t)}, 0.05f, "corner 2");
    ExpectNear(R(o[2]), {1000, side * (z0 + 300 + t)}, 0.05f, "corner 3");
    ExpectNear(R(o[3]), {0, side * (z0 + 300 + t)}, 0.05f, "corner 4");
    ExpectNear(R(o[4]), {500, side * (z0 + 150 + t)}, 0.05f, "centre");
    // The stored equation gives the same figure.
    PlaneOutlinePts given;
    CalcPlaneOutline(PointXYZ{0, side, 0}, 1, c, z, given);
    for (size_t i = 0; i < 5; ++i) ExpectNear(given[i], o[i], 0.05f, "given normal");
  }
}

TEST_F(Reshape, APlaneOutlineDrawnTwiceInXorLeavesTheImageAsItWas) {
  QImage image(400, 300, QImage::Format_RGB32);
  image.fill(Qt::white);
  const QImage blank = image.copy();
  // Window units are 15 per pixel at the device's own mapping: keep the figure small.
  const std::array<PointXY, 4> c{PointXY{-9000, 17000}, PointXY{-6000, 17000}, PointXY{-6000, 17000},
                                 PointXY{-9000, 17000}};
  const std::array<float, 4> z{0, 0, 1500, 1500};
  {
    gdi::ImageDc dc(image);
    dc.SetRop2(gdi::Rop2::XorPen);
    DrawPlaneOutlineXor(dc, c, z);
  }
  EXPECT_NE(image, blank);
  {
    gdi::ImageDc dc(image);
    dc.SetRop2(gdi::Rop2::XorPen);
    DrawPlaneOutlineXor(dc, c, z);
  }
  EXPECT_EQ(image, blank);
}

TEST_F(Reshape, AWallCornerDragTurnsAboutTheFarEndAndEndsOnThePointer) {
  const std::array<PointXY, 4> p{PointXY{0, 0}, PointXY{1000, 0}, PointXY{1000, 0}, PointXY{0, 0}};
  const auto [w, wr] = Plane(p, {0, 0, 300, 300});
  FcsList list{PlaneEntry(w, wr, p, {0, 0, 300, 300})};
  // Corner 1 to Q = (100, 1200): 1500 from P2 (was 1000) at a new direction.
  const PointXY q{100, 1200};
  PointXY point = W(q.X, q.Y);
  Step(list, {kKindPlane, 2, w, wr, 1, 0, 0}, point);
  ExpectNear(R(list[0].Pt[0]), q, 0.5f, "corner 1");
  ExpectNear(R(list[0].Pt[3]), q, 0.5f, "corner 4");
  ExpectNear(R(list[0].Pt[1]), {1000, 0}, 0.05f, "corner 2 stays");
  ExpectNear(R(point), q, 0.5f, "pointer handed back");
  EXPECT_NEAR(list[0].Zp[0], 0, 0.01);
  EXPECT_NEAR(list[0].Zp[3], 300, 0.5);

  // A plane lying on the ground does not change.
  const std::array<PointXY, 4> g{PointXY{0, 2000}, PointXY{1000, 2000}, PointXY{1000, 3000}, PointXY{0, 3000}};
  const auto [f, fr] = Plane(g, {0, 0, 0, 0});
  FcsList flat{PlaneEntry(f, fr, g, {0, 0, 0, 0})};
  const FcsList before = flat;
  point = W(-200, 1800);
  Step(flat, {kKindPlane, 2, f, fr, 1, 0, 0}, point);
  EXPECT_EQ(flat, before);
}

// The same turn of a wall about its far end, drawn near the origin and some
// thirty metres away from it: its foot stays on the ground and its top level,
// wherever the wall stands. Either of the two corners on the pointer's side
// (the foot and the top above it) may be the grabbed one.
TEST_F(Reshape, AWallFarFromTheOriginKeepsItsFootAndTopWhenTurned) {
  const float h = 6226.8f;
  for (const PointXY at : {PointXY{0, 0}, PointXY{-27000, 15000}}) {
    const PointXY p1{at.X + 315.764f, at.Y + 3491.139f}, p2{at.X + 5885.133f, at.Y + 706.329f};
    const std::array<PointXY, 4> p{p1, p2, p2, p1};
    const auto [w, wr] = Plane(p, {0, 0, h, h});
    // The pointer as far from p2 as p1 is, in another direction.
    const PointXY q{at.X - 304.01f, at.Y + 1394.04f};
    for (const int16_t v : {1, 4}) {
      SCOPED_TRACE(::testing::Message() << "wall at " << at.X << ", " << at.Y << ", corner " << v);
      FcsList list{PlaneEntry(w, wr, p, {0, 0, h, h})};
      PointXY point = W(q.X, q.Y);
      Step(list, {kKindPlane, 2, w, wr, v, v, 0}, point);
      ExpectNear(R(list[0].Pt[0]), q, 0.5f, "corner 1");
      ExpectNear(R(list[0].Pt[1]), p2, 0.05f, "corner 2 stays");
      EXPECT_NEAR(list[0].Zp[0], 0, 0.05) << "corner 1 on the ground";
      EXPECT_NEAR(list[0].Zp[1], 0, 0.05) << "corner 2 on the ground";
      EXPECT_NEAR(list[0].Zp[2], h, 0.5) << "corner 3 at the top";
      EXPECT_NEAR(list[0].Zp[3], h, 0.5) << "corner 4 at the top";
    }
  }
}

TEST_F(Reshape, DraggingTheTopEdgeOfAWallOutlineRaisesItsTop) {
  const std::array<PointXY, 4> p{PointXY{0, 0}, PointXY{1000, 0}, PointXY{1000, 0}, PointXY{0, 0}};
  const auto [w, wr] = Plane(p, {0, 0, 300, 300});
  FcsList list{PlaneEntry(w, wr, p, {0, 0, 300, 300})};
  PlaneOutlinePts o;
  CalcPlaneOutline(PointXYZ{}, 0, {p[0], p[1], p[2], p[3], PointXY{}}, {0, 0, 300, 300, 0}, o);
  const float side = R(o[0]).Y > 0 ? 1.0f : -1.0f;
  // Edge 3 (corners 3 and 4) is the top; 200 further out.
  PointXY point = W(500, side * (45 + 300 + 200));
  Step(list, {kKindPlane, 3, w, wr, 0, 3, 0}, point);
  EXPECT_NEAR(list[0].Zp[2], 500, 0.5);
  EXPECT_NEAR(list[0].Zp[3], 500, 0.5);
  EXPECT_NEAR(list[0].Zp[0], 0, 0.01);
  ExpectNear(R(list[0].Pt[2]), {1000, 0}, 0.5f, "the wall stays on its line");

  // Back to one pixel short of the bottom edge: refused, nothing changes.
  const FcsList before = list;
  point = W(500, side * (45 + 10));
  Step(list, {kKindPlane, 3, w, wr, 0, 3, 0}, point);
  EXPECT_EQ(list, before);
}

// ---- plane turns, reshapes, tilts and lifts ---------------------------------------------

class PlaneDrags : public Reshape {
 protected:
  // The stored outline of plane row `dms` with corners and heights.
  static PlaneOutlinePts Outline(const std::array<PointXY, 4>& p, const std::array<float, 4>& z) {
    PlaneOutlinePts o;
    CalcPlaneOutline(PointXYZ{}, 0, {p[0], p[1], p[2], p[3], PointXY{}}, {z[0], z[1], z[2], z[3], 0}, o);
    return o;
  }
  // a + (b - a) turned a quarter in window units.
  static PointXY Quarter(const PointXY& a, const PointXY& b) { return {a.X - (b.Y - a.Y), a.Y + (b.X - a.X)}; }
};

TEST_F(PlaneDrags, ALevelPlaneTurnsAboutItsCentreAndTheOthersWithIt) {
  const std::array<PointXY, 4> p{PointXY{0, 0}, PointXY{2000, 0}, PointXY{2000, 1000}, PointXY{0, 1000}};
  const std::array<PointXY, 4> q{PointXY{3000, 0}, PointXY{3100, 0}, PointXY{3100, 100}, PointXY{3000, 100}};
  const auto a_ar_ = Plane(p, {200, 200, 200, 200});
  const auto a = std::get<0>(a_ar_);
  const auto ar = std::get<1>(a_ar_);
  Fields("Plane", a, {{"Pt(5)_X", 1000.0f}, {"Pt(5)_Y", 500.0f}, {"a_X", 0.0f}, {"a_Y", 0.0f}, {"a_Z", 1.0f}});
  const auto b_br_ = Plane(q, {50, 50, 50, 50});
  const auto b = std::get<0>(b_br_);
  const auto br = std::get<1>(b_br_);
  FcsList list{PlaneEntry(a, ar, p, {200, 200, 200, 200}), PlaneEntry(b, br, q, {50, 50, 50, 50})};
  const PlaneOutlinePts o = Outline(p, {200, 200, 200, 200});
  PointXY point = Quarter(o[4], o[0]);
  Step(list, {kKindPlane, 3, a, ar, 1, 0, 1}, point);
  // A quarter turn either way about (1000, 500).
  const bool ccw = std::fabs(R(list[0].Pt[0]).X - 1500) < 1;
  ExpectNear(R(list[0].Pt[0]), ccw ? PointXY{1500, -500} : PointXY{500, 1500}, 0.5f, "corner 1");
  ExpectNear(R(list[0].Pt[2]), ccw ? PointXY{500, 1500} : PointXY{1500, -500}, 0.5f, "corner 3");
  ExpectNear(R(list[1].Pt[0]), ccw ? PointXY{1500, 2500} : PointXY{500, -1500}, 0.5f, "the other plane");
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(list[0].Zp[i], 200, 0.01);
    EXPECT_EQ(list[1].Zp[i], 50.0f);
  }
}

TEST_F(PlaneDrags, ASlopedPlaneTurnsAboutItsGroundedCornerAndStopsAtTheGround) {
  // Grounded at corner 1 only, rising towards corner 3.
  const std::array<PointXY, 4> p{PointXY{0, 0}, PointXY{1000, 0}, PointXY{1000, 1000}, PointXY{0, 1000}};
  const std::array<float, 4> z{0, 100, 200, 100};
  const auto a_ar_ = Plane(p, z);
  const auto a = std::get<0>(a_ar_);
  const auto ar = std::get<1>(a_ar_);
  Fields("Plane", a, {{"Pt(5)_X", 500.0f}, {"Pt(5)_Y", 500.0f}, {"Zp(5)", 100.0f}, {"a_X", -0.0705f},
                      {"a_Y", -0.0705f}, {"a_Z", 0.995f}});
  const PlaneOutlinePts o = Outline(p, z);
  // Corner 3 a quarter turn about corner 1 (the pivot): corners 2 or 4 would
  // sink, so the turn stops where one of them reaches height 0.
  for (int side : {1, -1}) {
    FcsList list{PlaneEntry(a, ar, p, z)};
    PointXY point = Quarter(o[0], o[2]);
    if (side < 0) point = {2 * o[0].X - point.X, 2 * o[0].Y - point.Y};
    Step(list, {kKindPlane, 3, a, ar, 3, 0, 1}, point);
    ExpectNear(R(list[0].Pt[0]), {0, 0}, 0.5f, "the pivot stays");
    EXPECT_NEAR(list[0].Zp[0], 0, 0.5);
    const float lowest = std::min({list[0].Zp[1], list[0].Zp[2], list[0].Zp[3]});
    EXPECT_NEAR(lowest, 0, 0.5) << side;
    EXPECT_NE(list[0], PlaneEntry(a, ar, p, z)) << side;
  }
  // Dragging the grounded corner itself turns about the centre: it moves.
  FcsList list{PlaneEntry(a, ar, p, z)};
  PointXY point = Quarter(o[4], o[0]);
  Step(list, {kKindPlane, 3, a, ar, 1, 0, 1}, point);
  EXPECT_GT(std::hypot(R(list[0].Pt[0]).X, R(list[0].Pt[0]).Y), 1.0);
}

TEST_F(PlaneDrags, ACornerOfASquareIsHeldOnTheFaceAndComesBackWithTheMouse) {
  const std::array<PointXY, 4> p{PointXY{0, 0}, PointXY{1000, 0}, PointXY{1000, 1000}, PointXY{0, 1000}};
  const std::array<float, 4> z{0, 0, 0, 0};
  const auto a_ar_ = Plane(p, z);
  const auto a = std::get<0>(a_ar_);
  const auto ar = std::get<1>(a_ar_);
  Fields("Plane", a, {{"a_X", 0.0f}, {"a_Y", 0.0f}, {"a_Z", 1.0f}});
  const PlaneOutlinePts o = Outline(p, z);
  const FcsListEntry start = PlaneEntry(a, ar, p, z);
  // Corner 3 is dragged: the first edge stays, so the plan of the other
  // corners stays too.
  auto drag = [&](PointXY m) {
    FcsList list{start};
    Step(list, {kKindPlane, 3, a, ar, 3, 0, 0}, m);
    return list[0];
  };
  // The mouse on the corner's own outline point: the start shape.
  FcsListEntry e = drag(o[2]);
  for (size_t i = 0; i < 4; ++i) ExpectNear(R(e.Pt[i]), p[i], 0.05f, "start shape");
  // Just across the diagonal 2-4: onto the diagonal, here its middle.
  e = drag({o[4].X + 0.1f * (o[0].X - o[2].X), o[4].Y + 0.1f * (o[0].Y - o[2].Y)});
  ExpectNear(R(e.Pt[2]), {500, 500}, 0.5f, "on the diagonal");
  for (size_t i : {0, 1, 3}) ExpectNear(R(e.Pt[i]), p[i], 0.5f, "the other corners stay");
  // Across the diagonal and beyond the line through corners 4 and 1 (on
  // edge 3-4 extended past 4): onto corner 4.
  e = drag({o[3].X + 0.3f * (o[3].X - o[2].X), o[3].Y + 0.3f * (o[3].Y - o[2].Y)});
  ExpectNear(R(e.Pt[2]), {0, 1000}, 0.5f, "onto the next corner");
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(e.Zp[i], 0.0f);
}

TEST_F(PlaneDrags, ACornerOfASlopedFaceNeverGoesBelowGround) {
  const std::array<PointXY, 4> p{PointXY{0, 0}, PointXY{1000, 0}, PointXY{1000, 1000}, PointXY{0, 1000}};
  const std::array<float, 4> z{100, 300, 500, 300};
  const auto a_ar_ = Plane(p, z);
  const auto a = std::get<0>(a_ar_);
  const auto ar = std::get<1>(a_ar_);
  Fields("Plane", a, {{"a_X", -0.196f}, {"a_Y", -0.196f}, {"a_Z", 0.961f}});
  const PlaneOutlinePts o = Outline(p, z);
  float lowest = 1e9f;
  for (float fx = -3; fx <= 3; fx += 0.5f)
    for (float fy = -3; fy <= 3; fy += 0.5f) {
      FcsList list{PlaneEntry(a, ar, p, z)};
      PointXY m{o[1].X + fx * 1000, o[1].Y + fy * 1000};
      Step(list, {kKindPlane, 3, a, ar, 2, 0, 0}, m);
      EXPECT_GE(list[0].Zp[1], -0.01f) << fx << "," << fy;
      lowest = std::min(lowest, list[0].Zp[1]);
    }
  EXPECT_NEAR(lowest, 0, 0.5);  // some positions stop on the ground
}

TEST_F(PlaneDrags, TiltAndLift) {
  // Rising along +y from height 100: its lowest line is y = 0 and its
  // outline lies on the -y side.
  const std::array<PointXY, 4> p{PointXY{0, 0}, PointXY{1000, 0}, PointXY{1000, 1000}, PointXY{0, 1000}};
  const std::array<float, 4> z{100, 100, 600, 600};
  const std::array<PointXY, 4> q{PointXY{3000, 0}, PointXY{3100, 0}, PointXY{3100, 100}, PointXY{3000, 100}};
  const auto a_ar_ = Plane(p, z);
  const auto a = std::get<0>(a_ar_);
  const auto ar = std::get<1>(a_ar_);
  const auto b_br_ = Plane(q, {30, 30, 50, 50});
  const auto b = std::get<0>(b_br_);
  const auto br = std::get<1>(b_br_);
  auto fresh = [&] { return FcsList{PlaneEntry(a, ar, p, z), PlaneEntry(b, br, q, {30, 30, 50, 50})}; };
  const DragPoints press{W(500, 500), W(500, 500), {}};
  struct Case {
    PointXY pointer;
    float rise;
  } lifts[] = {{{500, 400}, 100}, {{800, 500}, 0}, {{500, 900}, -30}};
  for (const Case& c : lifts) {
    FcsList list = fresh();
    PointXY point = W(c.pointer.X, c.pointer.Y);
    Step(list, {kKindPlane, 3, a, ar, 0, 0, 0}, point, press);
    for (size_t i = 0; i < 4; ++i) {
      EXPECT_NEAR(list[0].Zp[i], z[i] + c.rise, 0.01) << c.pointer.Y;
      EXPECT_EQ(list[0].Pt[i], fresh()[0].Pt[i]);
    }
    EXPECT_NEAR(list[1].Zp[0], 30 + c.rise, 0.01);
  }
  // Tilt with the pointer along the lowest line: nothing changes.
  FcsList list = fresh();
  PointXY point = W(900, 500);
  Step(list, {kKindPlane, 1, a, ar, 0, 0, 1}, point, press);
  for (size_t i = 0; i < 4; ++i) {
    ExpectNear(R(list[0].Pt[i]), p[i], 0.5f, "tilt along the line");
    EXPECT_NEAR(list[0].Zp[i], z[i], 0.5);
  }
}

TEST_F(PlaneDrags, AWallTiltedFarEnoughLiesFlat) {
  const std::array<PointXY, 4> p{PointXY{0, 0}, PointXY{1000, 0}, PointXY{1000, 0}, PointXY{0, 0}};
  const auto [a, ar] = Plane(p, {0, 0, 300, 300});
  const DragPoints press{W(500, 0), W(500, 0), {}};
  for (float y : {1000.0f, -1000.0f}) {
    FcsList list{PlaneEntry(a, ar, p, {0, 0, 300, 300})};
    PointXY point = W(500, y);
    Step(list, {kKindPlane, 1, a, ar, 0, 0, 1}, point, press);
    // The top corners lie 300 from the wall's line, at height 0, on the
    // pointer's side.
    ExpectNear(R(list[0].Pt[2]), {1000, y > 0 ? 300.0f : -300.0f}, 0.5f, "corner 3");
    ExpectNear(R(list[0].Pt[3]), {0, y > 0 ? 300.0f : -300.0f}, 0.5f, "corner 4");
    EXPECT_NEAR(list[0].Zp[2], 0, 0.5);
    EXPECT_NEAR(list[0].Zp[3], 0, 0.5);
  }
}

TEST_F(Reshape, SiteHeightHandlesClampAtZero) {
  // One piece whose first outer side is edge 1 (0,0)-(1000,0): its
  // measuring line lies 45 below that side, and a pointer moving down raises
  // the handles.
  const auto [s, sr] = Site({0, 0}, {1000, 0}, {0, 1000}, {100, 200, 300});
  const FcsList list{SiteEntry(s, sr, {0, 0}, {1000, 0}, {0, 1000}, {100, 200, 300})};
  const DragPoints press{W(300, 300), W(300, 300), {}};
  struct Case {
    int16_t handle;
    float dy;  // pointer movement in real Y
    std::array<float, 3> z;
  } cases[] = {
      {0, -50, {150, 250, 350}},  // the piece handle: all three together
      {0, 5000, {0, 100, 200}},   // down past the ground: the lowest reaches 0
      {1, 0, {0, 200, 300}},      // corner 1's handle onto the measuring line
      {2, 5000, {100, 0, 300}},   // corner 2's handle far up: 0, not below
  };
  for (const Case& c : cases) {
    FcsList l = list;
    // Corner handles: the point on the measuring line below the corner
    // (corner 1 at x 0, corner 2 at x 1000), shifted by dy.
    PointXY point = c.handle == 0 ? W(300, 300 + c.dy) : W(c.handle == 1 ? 0.0f : 1000.0f, -45 + c.dy);
    Step(l, {kKindPlot, 3, s, sr, c.handle, 0, 0}, point, press);
    for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(l[0].Zp[i], c.z[i], 0.01) << c.handle << " " << c.dy << " " << i;
  }
}

TEST_F(Reshape, RoadsOnTheEdgesAtAMovedSiteCornerGetNewDistances) {
  const auto [s, sr] = Site({0, 0}, {1000, 0}, {0, 1000});
  const auto [r1, r1r] = Road({0, -100}, {1000, -100});  // along edge 1 (at corner 2)
  const auto [r3, r3r] = Road({-100, 1000}, {-100, 0});  // along edge 3 (not at corner 2)
  Select(kKindPlot, s, sr);
  Select(kKindRoad, r1, r1r);
  Select(kKindRoad, r3, r3r);
  FcsList list;
  ASSERT_TRUE(SyncFcsList(work, list, true).ok());
  // The selection rows as the loader leaves them: the site's corners in
  // window units, the roads' links to their edges.
  list[0].Pt = {W(0, 0), W(1000, 200), W(0, 1000), W(0, 0)};
  list[1].Zp = {0, 0, static_cast<float>(s), 1};
  list[1].Pt[2] = {7, 7};
  list[2].Zp = {0, 0, static_cast<float>(s), 3};
  list[2].Pt[2] = {7, 7};
  ASSERT_TRUE(SyncFcsList(work, list, false).ok());
  ASSERT_TRUE(UpdateRoadEdgeLinks(work, s, 2).ok());
  ASSERT_TRUE(SyncFcsList(work, list, true).ok());
  // Edge 1 now runs from (0, 0) to (1000, 200): the signed distances of the
  // road's stored ends from it, positive on its right.
  const double len = std::hypot(1000.0, 200.0);
  auto dist = [&](double x, double y) { return (x * 200 - y * 1000) / len; };
  EXPECT_NEAR(list[1].Pt[2].X, dist(0, -100), 0.01);
  EXPECT_NEAR(list[1].Pt[2].Y, dist(1000, -100), 0.01);
  EXPECT_EQ(list[2].Pt[2], (PointXY{7, 7}));
  list.clear();
}

}  // namespace
}  // namespace hgn::testing
