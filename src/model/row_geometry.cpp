/*
 * Turns stored rows into conversion settings, device pixels and bounding boxes. CanonicalConvSet
 * fills the shared state behind Conv(), which CornerPixels reads, so a conversion must be set up
 * before corners are turned into pixels. The row readers fetch points from the database and pass
 * them to in-memory functions; a failed read or move ends the call with its error. The two box
 * functions take their geometry as arguments and need no database.
 */
#include "model/row_geometry.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "geometry/arc_cross.h"
#include "geometry/coords.h"
#include "geometry/faces.h"
#include "geometry/hit_snap.h"
#include "geometry/lines.h"
#include "model/query_support.h"
#include "model/rules_support.h"

namespace hgn {

using model_detail::CheckLayer;
using model_detail::Fail;
using model_detail::MoveToRow;

db::Status LayerConvSet(db::Database& db, int16_t layer, PointXY areaSize, int16_t paperW, int16_t paperH) {
  HGN_TRY(CheckLayer(layer));
  HGN_TRY_ASSIGN(db::Recordset rs, db.OpenTable("Layer"));
  // Layers count from 1 and row positions from 0, so layer 1 is row 0.
  HGN_TRY(MoveToRow(rs, layer - 1));
  HGN_TRY_ASSIGN(int16_t scale, rs.Int16("LayerScale"));
  HGN_TRY_ASSIGN(float left, rs.Single("OriginLeft"));
  HGN_TRY_ASSIGN(float top, rs.Single("OriginTop"));
  if (!LayerConvSet(areaSize, paperW, paperH, scale, left, top))
    return Fail(QStringLiteral("drawing area size out of range"));
  return db::Ok();
}

db::Status CanonicalConvSet(db::Database& db, int16_t layer) {
  HGN_TRY(CheckLayer(layer));
  HGN_TRY_ASSIGN(db::Recordset rs, db.OpenTable("Layer"));
  HGN_TRY(MoveToRow(rs, layer - 1));
  HGN_TRY_ASSIGN(const int16_t scale, rs.Int16("LayerScale"));
  HGN_TRY_ASSIGN(const float left, rs.Single("OriginLeft"));
  HGN_TRY_ASSIGN(const float top, rs.Single("OriginTop"));
  // The state is touched only after every read has succeeded, so a failed read leaves the previous
  // conversion in place.
  ConvState& c = Conv();
  // 127 mm is 5 inches, 7200 twips: window units are twips at 100 %.
  c.PaperW = 127;
  c.PaperH = 127;
  c.DevExtX = 7200;
  c.DevExtY = 7200;
  c.PaperOff = PointXY{};
  c.LayerScale = scale;
  c.OriginLeft = left;
  c.OriginTop = top;
  c.ScreenTpp = PointXY{15.0f, 15.0f};
  c.DeviceTpp = PointXY{15.0f, 15.0f};
  c.PenScale = 1.0f;
  return db::Ok();
}

db::Status PlanePtsGet(db::Database& db, int16_t row, PointXY& view) {
  HGN_TRY_ASSIGN(db::Recordset rs, db.OpenTable("Plane"));
  HGN_TRY(MoveToRow(rs, row));
  FacePts pts{};
  FaceZs zs{};
  // Slots 0 to 3 take corners 1 to 4 and slot 4 the centre, Pt(5); `view` is not passed on until
  // all five are read.
  for (int i = 0; i < 5; ++i) {
    HGN_TRY_ASSIGN(pts[i].X, rs.Single(db::Name("Pt(", static_cast<int>(i) + 1, ")_X")));
    HGN_TRY_ASSIGN(pts[i].Y, rs.Single(db::Name("Pt(", static_cast<int>(i) + 1, ")_Y")));
    HGN_TRY_ASSIGN(zs[i], rs.Single(db::Name("Zp(", i + 1, ")")));
  }
  PlanePtsGet(pts, zs, view);
  return db::Ok();
}

// All or nothing: one corner without a pixel value on either axis empties the whole result, so
// callers compare its size with the number of points given.
std::vector<gdi::PointL> CornerPixels(std::span<const PointXY> real) {
  std::vector<gdi::PointL> out;
  out.reserve(real.size());
  const ConvState& c = Conv();
  for (PointXY p : real) {
    RealToZmn(p);
    const auto x = AxisPixel(p.X, c.DeviceTpp.X);
    const auto y = AxisPixel(p.Y, c.DeviceTpp.Y);
    if (!x || !y) return {};
    out.push_back(gdi::PointL{*x, *y});
  }
  return out;
}

namespace {

// CornerPixels of corners 1 to N of the current row.
template <size_t N>
db::Result<std::array<gdi::PointL, N>> RowCornerPixels(db::Recordset& rs) {
  std::array<PointXY, N> real{};
  for (size_t i = 0; i < N; ++i) {
    HGN_TRY_ASSIGN(real[i], rules_detail::ReadPt(rs, static_cast<int>(i) + 1));
  }
  const std::vector<gdi::PointL> px = CornerPixels(real);
  if (px.size() != N) return Fail(QStringLiteral("corner beyond the device's pixels"));
  std::array<gdi::PointL, N> out{};
  std::copy(px.begin(), px.end(), out.begin());
  return out;
}

}  // namespace

// Reads the row the recordset already stands on; the caller must have moved it there.
db::Result<std::array<gdi::PointL, 4>> RowPointsToPixels(db::Recordset& rs) { return RowCornerPixels<4>(rs); }

db::Result<std::array<gdi::PointL, 3>> SitePixelTriangle(db::Database& db, int16_t row) {
  HGN_TRY_ASSIGN(db::Recordset rs, db.OpenTable("Plot"));
  HGN_TRY(MoveToRow(rs, row));
  return RowCornerPixels<3>(rs);
}

// Starts from the box of the whole ellipse and pulls sides in to the arc's ends. Equal start and
// end angles mean a full ellipse, which keeps the whole box.
FrameRect ArcRectGet(const ArcAt& at) {
  const CornerRect whole = ArcRectCompute(at);
  FrameRect box{whole[0].X, whole[0].Y, whole[1].X, whole[1].Y};
  if (at[2].X == at[2].Y) return box;
  std::array<PointXY, 2> e;
  ArcEndPt(at, 1, e[0]);
  ArcEndPt(at, 2, e[1]);
  ArcAt mid = at;
  // Half the sweep added to the start angle makes end 1 of this copy the middle of the arc, which
  // decides below whether an end replaces the near or the far side.
  mid[2].X = Sng(static_cast<double>(at[2].X) + ArcSweep(at[2], false) / 2.0);
  PointXY M;
  ArcEndPt(mid, 1, M);
  for (size_t i = 0; i < 2; ++i) {
    const PointXY& E = e[i];
    const PointXY& other = e[1 - i];
    // An end already on the bottom side would give a test line of no length, so the line then runs
    // to the top instead.
    const float yTo = std::fabs(static_cast<double>(E.Y) - box.Bottom) < 0.01 ? box.Top : box.Bottom;
    if (EllipseAxisLineCross(Segment{E, PointXY{E.X, yTo}}, at, other)) {
      if (E.X >= M.X) box.Right = E.X;
      else box.Left = E.X;
    }
    // Reads the box as already trimmed: if this end has just become the left side, the line runs
    // to the right side.
    const float xTo = std::fabs(static_cast<double>(E.X) - box.Left) < 0.01 ? box.Right : box.Left;
    if (EllipseAxisLineCross(Segment{E, PointXY{xTo, E.Y}}, at, other)) {
      if (E.Y > M.Y) box.Top = E.Y;
      else box.Bottom = E.Y;
    }
  }
  return box;
}

namespace {
float FiniteOr0(float x) { return std::isfinite(x) ? x : 0.0f; }
}  // namespace

// Lays the face out flat in its own plane, with one corner at (0, 0), and boxes the four laid-out
// corners, so a tilted face is measured at its true size and not as seen from above.
void PlaneFaceExtentGet(const FacePts& pts, const FaceZs& zs, FrameRect& rect) {
  PointXYZ n{};
  float d = 0.0f;
  FacePlane(pts, zs, n, d);
  std::array<PointXY, 4> q{};
  auto next = [](int k) { return (k + 1) % 4; };  // corners counted from 0 here
  if (std::fabs(n.X) < 0.01f && std::fabs(n.Y) < 0.01f) {
    int k = -1;
    // The first edge longer than 0.01 serves as the x axis, since a shorter one gives no reliable
    // direction; a face without one gets an all-zero box.
    for (int i = 0; i < 4 && k < 0; ++i)
      if (FaceEdgeLen(pts, zs, static_cast<int16_t>(i + 1)) > 0.01f) k = i;
    if (k < 0) {
      rect = FrameRect{};
      return;
    }
    const int k2 = next(k);
    q[1] = PointXY{FaceEdgeLen(pts, zs, static_cast<int16_t>(k + 1)), 0.0f};
    const Segment base{pts[k], pts[k2]};
    const float dx = pts[k2].X - pts[k].X, dy = pts[k2].Y - pts[k].Y;
    const Segment cross{pts[k], PointXY{pts[k].X + dy, pts[k].Y - dx}};
    for (int j = 2; j < 4; ++j) {
      // `cross` runs to the right of the base edge, so its signed distance is negative going
      // forward and the minus makes x grow along the edge. For corners (0,0), (10,0), (10,5),
      // (0,5) the third lands on (10, 5). The absolute value keeps y positive for either winding.
      const PointXY& c = pts[(k + j) % 4];
      q[j] = PointXY{-PtLineDist(cross, c), std::fabs(PtLineDist(base, c))};
    }
  } else {
    int16_t low = 1, count = 0;
    const float zmin = LowestOfFourHeights({zs[0], zs[1], zs[2], zs[3]}, low, count);
    const int i = low - 1;
    // At right angles to the normal's horizontal part, this line keeps the height of the lowest
    // corner; `fall` runs across it, so distances from the two give the slope and sideways
    // directions.
    const Segment level{pts[i], PointXY{pts[i].X + n.Y, pts[i].Y - n.X}};
    const Segment fall{pts[i], PointXY{pts[i].X - n.X, pts[i].Y - n.Y}};
    for (int j = 1; j < 4; ++j) {
      const int c = (i + j) % 4;
      const float h = PtLineDist(level, pts[c]);
      const float up = zs[c] - zmin;
      // Length up the slope by Pythagoras: a corner 3 higher and 4 away from the level line gets y
      // = 5.
      q[j] = PointXY{PtLineDist(fall, pts[c]), std::sqrt(up * up + h * h)};
    }
  }
  rect = FrameRect{q[0].X, q[0].Y, q[0].X, q[0].Y};
  for (int j = 1; j < 4; ++j) {
    // A non-finite coordinate counts as 0, which is the starting corner's own value and so cannot
    // widen the box.
    rect.Left = std::max(rect.Left, FiniteOr0(q[j].X));
    rect.Top = std::max(rect.Top, FiniteOr0(q[j].Y));
    rect.Right = std::min(rect.Right, FiniteOr0(q[j].X));
    rect.Bottom = std::min(rect.Bottom, FiniteOr0(q[j].Y));
  }
}

}  // namespace hgn
