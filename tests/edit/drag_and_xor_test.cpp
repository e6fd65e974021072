// Handle drags of path members and solids in the selection list, and the
// XOR helpers.

#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <optional>
#include <tuple>
#include <vector>

#include "edit/edit_fixture.h"
#include "edit/member_drag.h"
#include "edit/xor_draw.h"
#include "model/pick_state.h"
#include "platform/gdi/painter_dc.h"
#include "render/layer_metafiles.h"

namespace hgn::testing {
namespace {

class MemberDrag : public EditDb {};

TEST_F(MemberDrag, DraggingARectangleCornerKeepsItRectangular) {
  const auto [l1, r1] = Line(0, 0, 1000, 0);
  const auto [l2, r2] = Line(1000, 0, 1000, 1000);
  const auto [l3, r3] = Line(1000, 1000, 0, 1000);
  const auto [l4, r4] = Line(0, 1000, 0, 0);
  const auto p_pr_ = Obj(kKindPath, {{"Grp", 0}});
  const auto p = std::get<0>(p_pr_);
  const auto pr = std::get<1>(p_pr_);
  Members(kKindPath, p, {{kKindLine, l1}, {kKindLine, l2}, {kKindLine, l3}, {kKindLine, l4}});
  auto entry = [&](int16_t dms, PointXY a, PointXY b) {
    return FcsListEntry{kKindLine, dms, 0, p, {W(a.X, a.Y), W(b.X, b.Y), {}, {}}, {}};
  };
  FcsList list{entry(l1, {0, 0}, {1000, 0}), entry(l2, {1000, 0}, {1000, 1000}),
               entry(l3, {1000, 1000}, {0, 1000}), entry(l4, {0, 1000}, {0, 0}),
               FcsListEntry{kKindPath, p, pr, 0, {}, {}}};
  // End 2 of member 1, the corner (1000, 0), goes to (1200, -100).
  Pick() = PickState{kKindPath, 2, p, pr, 2, 1, 0};
  PointXY pointer = W(1200, -100);
  ASSERT_TRUE(PathMemberVertexMove(work, list, nullptr, pointer).ok());
  EXPECT_EQ(list[0].Pt[0], W(0, -100));
  EXPECT_EQ(list[0].Pt[1], W(1200, -100));
  EXPECT_EQ(list[1].Pt[0], W(1200, -100));
  EXPECT_EQ(list[1].Pt[1], W(1200, 1000));
  EXPECT_EQ(list[2].Pt[0], W(1200, 1000));
  EXPECT_EQ(list[2].Pt[1], W(0, 1000));  // the opposite corner stays
  EXPECT_EQ(list[3].Pt[0], W(0, 1000));
  EXPECT_EQ(list[3].Pt[1], W(0, -100));

  // Every move starts from the stored rows: back on the corner, all as stored.
  pointer = W(1000, 0);
  ASSERT_TRUE(PathMemberVertexMove(work, list, nullptr, pointer).ok());
  EXPECT_EQ(list[1].Pt[1], W(1000, 1000));
  EXPECT_EQ(list[3].Pt[1], W(0, 0));

  // An end 0.2 or more away is not joined; a released member is not carried.
  int16_t row = -1, end = -1;
  ASSERT_TRUE(PathJoinedMemberFind(work, p, 1, PointXY{1000.2f, 0.0f}, row, end).ok());
  EXPECT_EQ(row, 0);
  ASSERT_TRUE(PathJoinedMemberFind(work, p, 1, PointXY{1000.19f, 0.1f}, row, end).ok());
  EXPECT_EQ(row, 2);
  EXPECT_EQ(end, 1);
  Fields(PListTable(p), 1, {{"Disp", false}});
  ASSERT_TRUE(PathJoinedMemberFind(work, p, 1, PointXY{1000, 0}, row, end).ok());
  EXPECT_EQ(row, 0);
}

TEST_F(MemberDrag, PointMembersAndArcMembers) {
  const auto [l1, r1] = Line(0, 0, 1000, 0);
  const auto [dot, rd] = Line(1000, 0, 1000, 0);
  const auto [l2, r2] = Line(1000, 0, 1000, 1000);
  const auto arc_ra_ = Obj(kKindArc, {{"Pt(1)_X", 1000.0f}, {"Pt(1)_Y", 1000.0f}, {"Pt(2)_X", 0.0f},
                                        {"Pt(2)_Y", 2000.0f}});
  const auto arc = std::get<0>(arc_ra_);
  const auto ra = std::get<1>(arc_ra_);
  const auto [l3, r3] = Line(0, 2000, -500, 2000);
  const auto p_pr_ = Obj(kKindPath, {{"Grp", 0}});
  const auto p = std::get<0>(p_pr_);
  const auto pr = std::get<1>(p_pr_);
  Members(kKindPath, p, {{kKindLine, l1}, {kKindLine, dot}, {kKindLine, l2}, {kKindArc, arc}, {kKindLine, l3}});
  auto entry = [&](int16_t kind, int16_t dms, PointXY a, PointXY b) {
    return FcsListEntry{kind, dms, 0, p, {W(a.X, a.Y), W(b.X, b.Y), {}, {}}, {}};
  };
  const FcsList stored{entry(kKindLine, l1, {0, 0}, {1000, 0}), entry(kKindLine, dot, {1000, 0}, {1000, 0}),
                       entry(kKindLine, l2, {1000, 0}, {1000, 1000}), entry(kKindArc, arc, {1000, 1000}, {0, 2000}),
                       entry(kKindLine, l3, {0, 2000}, {-500, 2000})};
  // The reshape of arcs stands in: it records the end it was asked to move.
  std::vector<std::pair<int16_t, PointXY>> arcMoves;
  const ArcEndMover mover = [&](FcsList&, int16_t, int16_t row, int16_t end, PointXY& pt) {
    EXPECT_EQ(row, arc);
    arcMoves.emplace_back(end, pt);
    return db::Ok();
  };

  // A point member at the dragged joint: it moves onto the pointer, and the
  // member beyond gets its end set there without sliding.
  FcsList list = stored;
  Pick() = PickState{kKindPath, 2, p, pr, 2, 1, 0};
  PointXY pointer = W(1200, -100);
  ASSERT_TRUE(PathMemberVertexMove(work, list, mover, pointer).ok());
  EXPECT_EQ(list[0].Pt[1], W(1200, -100));
  EXPECT_EQ(list[1].Pt[0], W(1200, -100));
  EXPECT_EQ(list[1].Pt[1], W(1200, -100));
  EXPECT_EQ(list[2].Pt[0], W(1200, -100));
  EXPECT_EQ(list[2].Pt[1], W(1000, 1000));
  EXPECT_TRUE(arcMoves.empty());

  // Dragging the point member itself moves only its dragged end.
  list = stored;
  Pick() = PickState{kKindPath, 2, p, pr, 2, 2, 0};
  ASSERT_TRUE(PathMemberVertexMove(work, list, mover, pointer).ok());
  EXPECT_EQ(list[1].Pt[1], W(1200, -100));
  EXPECT_EQ(list[1].Pt[0], W(1000, 0));
  EXPECT_EQ(list[0], stored[0]);

  // Member 3's far end joins the arc: dragging it asks the arc to follow at
  // its start; the arc's own drag moves only its end and carries line 3.
  list = stored;
  Pick() = PickState{kKindPath, 2, p, pr, 2, 3, 0};
  pointer = W(1100, 1100);
  ASSERT_TRUE(PathMemberVertexMove(work, list, mover, pointer).ok());
  ASSERT_EQ(arcMoves.size(), 1u);
  EXPECT_EQ(arcMoves[0].first, 1);
  EXPECT_EQ(arcMoves[0].second, W(1100, 1100));
  arcMoves.clear();
  list = stored;
  Pick() = PickState{kKindPath, 2, p, pr, 2, 4, 0};
  pointer = W(100, 2100);
  ASSERT_TRUE(PathMemberVertexMove(work, list, mover, pointer).ok());
  ASSERT_EQ(arcMoves.size(), 1u);
  EXPECT_EQ(arcMoves[0].first, 2);
  EXPECT_EQ(list[4].Pt[0], W(100, 2100));  // line 3 follows, keeping its direction
  EXPECT_EQ(list[4].Pt[1], W(-500, 2100));
}

TEST_F(MemberDrag, SolidTurnsAndScalesAboutItsCentre) {
  const std::array<PointXY, 4> sq{PointXY{1000, 1000}, PointXY{2000, 1000}, PointXY{2000, 2000}, PointXY{1000, 2000}};
  const auto [pl, plr] = Plane(sq, {0, 0, 0, 0});
  const auto [free, freer] = Plane(sq, {0, 0, 0, 0});
  const auto [inner, innerr] = Obj(kKindSolid, {{"Grp", 0}});
  const auto [outer, outerr] = Obj(kKindSolid, {{"Grp", 0}});
  const auto [other, otherr] = Obj(kKindSolid, {{"Grp", 0}});
  Fields("Solid", inner, {{"Grp", outer}});
  Fields("Plane", pl, {{"Grp", inner}});
  const std::array<PointXY, 4> stored{W(1000, 1000), W(2000, 1000), W(2000, 2000), W(1000, 2000)};
  FcsList list{{kKindPlane, pl, plr, inner, stored, {}},
               {kKindPlane, free, freer, other, stored, {}},
               {kKindSolid, inner, innerr, outer, {}, {}},
               {kKindSolid, outer, outerr, 0, {}, {}}};
  const std::array<PointXY, 2> anchor{PointXY{1500, 1500}, PointXY{2000, 1500}};
  struct Case {
    const char* what;
    PointXY pointer;
    std::array<PointXY, 4> want;
  } cases[] = {
      {"twice the distance", W(2500, 1500), {W(500, 500), W(2500, 500), W(2500, 2500), W(500, 2500)}},
      {"a quarter turn", W(1500, 2000), {W(2000, 1000), W(2000, 2000), W(1000, 2000), W(1000, 1000)}},
      {"back on the press point", W(2000, 1500), stored},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(PlaneCornerMove(work, list, 4, anchor, c.pointer).ok());
    for (size_t j = 0; j < 4; ++j) {
      EXPECT_NEAR(list[0].Pt[j].X, c.want[j].X, 0.5) << c.what << " corner " << j + 1;
      EXPECT_NEAR(list[0].Pt[j].Y, c.want[j].Y, 0.5) << c.what << " corner " << j + 1;
    }
    EXPECT_EQ(list[1].Pt, stored) << c.what;  // a plane of another solid
  }
  // Pressed on the centre: nothing can be formed, nothing changes.
  ASSERT_TRUE(PlaneCornerMove(work, list, 4, anchor, W(2500, 1500)).ok());
  const FcsList before = list;
  ASSERT_TRUE(PlaneCornerMove(work, list, 4, {anchor[0], anchor[0]}, W(3000, 3000)).ok());
  EXPECT_EQ(list, before);
}

class Xor : public EditDb {};

TEST_F(Xor, SharedEdgeShowsOnceAndASecondDrawingRestoresTheImage) {
  QImage image(400, 300, QImage::Format_RGB32);
  image.fill(Qt::white);
  const QImage blank = image.copy();
  // Two planes' edges: A->B once, then B->A with ends off by less than a
  // screen pixel, and an edge of their own each.
  const std::vector<Segment> segs{
      Segment{PointXY{1500, 1500}, PointXY{4500, 3000}}, Segment{PointXY{1500, 1500}, PointXY{1500, 4000}},
      Segment{PointXY{4507, 2993}, PointXY{1493, 1507}}, Segment{PointXY{4500, 3000}, PointXY{5000, 4500}}};
  {
    gdi::ImageDc dc(image);
    dc.SetRop2(gdi::Rop2::XorPen);
    XorSegmentsOnce(dc, segs);
  }
  // The shared edge shows light grey along its middle (pixel (200, 150) is on
  // (100, 100)-(300, 200)); so do the others.
  EXPECT_EQ(image.pixel(200, 150) & 0xFFFFFF, 0xC0C0C0u);
  EXPECT_EQ(image.pixel(100, 200) & 0xFFFFFF, 0xC0C0C0u);
  {
    gdi::ImageDc dc(image);
    dc.SetRop2(gdi::Rop2::XorPen);
    XorSegmentsOnce(dc, segs);
  }
  EXPECT_EQ(image, blank);

  // Three occurrences: one drawing; no segment: nothing.
  QImage once(400, 300, QImage::Format_RGB32), thrice(400, 300, QImage::Format_RGB32);
  once.fill(Qt::white);
  thrice.fill(Qt::white);
  {
    gdi::ImageDc a(once), b(thrice);
    a.SetRop2(gdi::Rop2::XorPen);
    b.SetRop2(gdi::Rop2::XorPen);
    XorSegmentsOnce(a, {segs[0]});
    XorSegmentsOnce(b, {segs[2], segs[0], segs[0]});
    XorSegmentsOnce(b, {});
  }
  EXPECT_EQ(once, thrice);
  EXPECT_NE(once, blank);
}

TEST_F(Xor, ArcPolylineEndsOnItsEndAndRestoresThePen) {
  QImage image(400, 300, QImage::Format_RGB32);
  image.fill(Qt::white);
  gdi::ImageDc dc(image);
  const gdi::Pen before = dc.CurrentPen();
  // Centre (200, 150) px, radius 60 px, from 90 to -90 degrees: the left half.
  const ArcAt arc{PointXY{3000, 2250}, PointXY{3900, 2250}, PointXY{90, -90}, PointXY{1, 0}};
  DrawArcPolyline(dc, arc, gdi::MakeRgb(0, 0, 0));
  EXPECT_EQ(dc.CurrentPen(), before);
  EXPECT_EQ(dc.CurrentPosition(), (gdi::PointL{200, 210}));  // the end, straight below the centre
  EXPECT_EQ(image.pixel(140, 150) & 0xFFFFFF, 0u);          // the leftmost point is drawn
  EXPECT_EQ(image.pixel(260, 150) & 0xFFFFFF, 0xFFFFFFu);   // the right half is not
  // No size: nothing, and no endless walk.
  DrawArcPolyline(dc, ArcAt{PointXY{3000, 2250}, PointXY{3000, 2250}, PointXY{0, 0}, PointXY{1, 0}}, 0);
  DrawArcPolyline(dc, ArcAt{PointXY{3000, 2250}, PointXY{3900, 2250}, PointXY{0, 0}, PointXY{0, 0}}, 0);
}

// The layer's frame row as the drawing window would read it; nothing else.
class FrameOnlyHost : public LayerDrawHost {
 public:
  std::optional<LayerFrameRow> ReadLayerFrame(int16_t) override {
    return LayerFrameRow{MarginRect{20, 10, 10, 10}, true};
  }
  std::optional<std::vector<SelectedObjRow>> ReadSelectedRows() override { return std::vector<SelectedObjRow>{}; }
  void DrawLayerWithOthers(gdi::Dc&, int16_t) override {}
  void DrawSelectionGrips(gdi::Dc&, int16_t, bool&) override {}
  void DrawObjectByKind(gdi::Dc&, int16_t, int16_t, int32_t, bool) override {}
  void DrawLineObj(gdi::Dc&, int32_t, bool) override {}
  void DrawArcObj(gdi::Dc&, int32_t, bool) override {}
  void DrawPathObj(gdi::Dc&, const gdi::Region&, int32_t, bool) override {}
};

TEST_F(Xor, LayerFrameTogglesAndLeavesTheDeviceAsItWas) {
  // The sheet at 15 units a pixel: 2800 x 1980 pixels.
  QImage image(2800, 1980, QImage::Format_RGB32);
  image.fill(Qt::white);
  const QImage blank = image.copy();
  FrameOnlyHost host;
  gdi::ImageDc dc(image);
  const gdi::Region clip = gdi::Region::FromRect(0, 0, 500, 500);
  dc.SelectClipRgn(&clip);
  LayerFrameXorDraw(dc, host, 1);
  EXPECT_NE(image, blank);
  EXPECT_EQ(dc.GetRop2(), gdi::Rop2::CopyPen);
  ASSERT_TRUE(dc.GetClipRgn().has_value());
  EXPECT_EQ(*dc.GetClipRgn(), clip);
  LayerFrameXorDraw(dc, host, 1);
  EXPECT_EQ(image, blank);
}

TEST_F(Xor, OffsetPolarAndMidRect) {
  // Slope 0: the full distance to the left of the edge's direction (north
  // of an edge running east, with direction 0); a right angle: on the line.
  const Segment edge{PointXY{0, 0}, PointXY{1000, 0}};
  PointXY p{300, 700};
  PointOffsetPolar(edge, p, PointXY{100, 50}, 500, 0, 0);
  EXPECT_NEAR(p.X, 400, 1e-3);
  EXPECT_NEAR(p.Y, 550, 1e-3);
  p = PointXY{300, 700};
  PointOffsetPolar(edge, p, PointXY{100, 50}, 500, 0, Sng(3.14159265 / 2));
  EXPECT_NEAR(p.X, 400, 1e-3);
  EXPECT_NEAR(p.Y, 50, 1e-3);
  p = PointXY{300, 700};
  PointOffsetPolar(edge, p, PointXY{0, 0}, -500, 0, 0);
  EXPECT_NEAR(p.Y, -500, 1e-3);

  const FrameRect r = SegmentMidRect(Segment{PointXY{0, 0}, PointXY{1000, 2000}});
  EXPECT_EQ(r, (FrameRect{W(500, 1000).X, W(500, 1000).Y, W(500, 1000).X, W(500, 1000).Y}));
}

}  // namespace
}  // namespace hgn::testing
