/*
 * Keeps the selection in memory while it is dragged and draws its outline. SyncFcsList fills the
 * list from FcsObj, the entries are then changed in place, and a second call with load false
 * writes them back by position. DrawFcsOutline works from the list and goes to the database just
 * for the text boxes of lines and arcs, through DrawWidthOutline. The outline relies on the XOR
 * mode set by the caller, so a stroke laid twice in one pass erases itself; planes are handled
 * with that in mind.
 */
#include "edit/selection_list.h"

#include <cmath>

#include "edit/dc_feedback.h"
#include "edit/edit_support.h"
#include "edit/selection_rows.h"
#include "edit/xor_draw.h"
#include "geometry/coords.h"
#include "geometry/faces.h"
#include "geometry/lines.h"
#include "platform/db/try.h"
#include "render/path_corners.h"
#include "render/primitives.h"

namespace hgn {

FcsList& SelectionList() {
  static FcsList list;
  return list;
}

// Rows and entries are paired by position alone, without comparing Obj or Dms, so the order must
// stay the same between load and store. The store stops at the shorter of the two: with three rows
// and two entries the third row keeps its values.
db::Status SyncFcsList(db::Database& db, FcsList& list, bool load) {
  HGN_TRY_ASSIGN(const std::vector<selection_detail::KeyedRow> rows, selection_detail::ReadFcsRows(db));
  if (load) {
    FcsList fresh;
    fresh.reserve(rows.size());
    for (const auto& k : rows) fresh.push_back(FcsListEntry{k.Row.Obj, k.Row.Dms, k.Row.Lns, k.Row.Grp, k.Row.P.Pt, k.Row.P.Zp});
    list = std::move(fresh);
    return db::Ok();
  }
  // The rows are written under one savepoint and the list is emptied after the commit, so an error
  // on the way out leaves the entries in memory.
  db::Savepoint sp(db);
  HGN_TRY(sp.status());
  for (size_t i = 0; i < rows.size() && i < list.size(); ++i) {
    const FcsListEntry& e = list[i];
    HGN_TRY(selection_detail::WriteFcsRow(db, rows[i].Key, FcsObjRow{e.Obj, e.Dms, e.Lns, e.Grp, SelPoints{e.Pt, e.Zp}}));
  }
  HGN_TRY(sp.Commit());
  list.clear();
  return db::Ok();
}

namespace {

using edit_detail::Mid;
using edit_detail::Real;
using edit_detail::Zmn;

// The sum is formed in double and narrowed once at the end, as in BandMinus.
PointXY BandPlus(const PointXY& a, const PointXY& o) {
  return {Sng(static_cast<double>(a.X) + o.X), Sng(static_cast<double>(a.Y) + o.Y)};
}
PointXY BandMinus(const PointXY& a, const PointXY& b) {
  return {Sng(static_cast<double>(a.X) - b.X), Sng(static_cast<double>(a.Y) - b.Y)};
}

int DirectionSign(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// A plane of no group: its four edges, or for a face within a degree of
// upright the one of each pair of opposite edges that runs with the face's
// direction (both would cancel in XOR).
void PlanOutline(gdi::Dc& dc, const FcsListEntry& e, gdi::Rgb color) {
  // FaceSlope gets the corners converted to real units, together with the heights as they are; the
  // drawing below goes on using the window points of the entry.
  FacePts pts{};
  FaceZs zs{};
  for (size_t i = 0; i < 4; ++i) {
    pts[i] = Real(e.Pt[i]);
    zs[i] = e.Zp[i];
  }
  float direction = 0.0f;
  const float tilt = FaceSlope(pts, zs, direction);
  // A tilt of 89.5 is 0.5 away from 90 and goes on to the edge selection; 89 or 91 is exactly 1
  // away and still gets the closed outline.
  if (std::fabs(static_cast<double>(tilt) - 90.0) >= 1.0) {
    DrawPolylinePen(dc, std::array<PointXY, 5>{e.Pt[0], e.Pt[1], e.Pt[2], e.Pt[3], e.Pt[0]}, color);
    return;
  }
  for (size_t j = 0; j < 4; ++j) {
    const size_t k = (j + 1) % 4;
    const PointXY v = BandMinus(e.Pt[k], e.Pt[j]);
    // Turned into degrees like the face's direction, though just the sign is compared. An angle of
    // 0 has a sign of its own and matches no other than a direction of 0.
    const double a = static_cast<double>(VecNormalAngle(v.X, v.Y)) * 180.0 / 3.14159;
    if (DirectionSign(a) == DirectionSign(direction)) DrawPolylinePen(dc, std::array<PointXY, 2>{e.Pt[j], e.Pt[k]}, color);
  }
}

// One shape for both tables: the line query puts 0 in the three places that an arc alone fills, so
// the column numbers below hold for either.
struct TextBoxRow {
  bool TFlag = false;
  PointXY Origin{};  // a line's Pt(1), an arc's At(1)
  int16_t AForm = 0;
  float Ratio = 0.0f;
  int16_t ASide = 0;
  std::array<PointXY, 4> Wt{};
};

// Any kind other than 3 is looked up in Line, so the caller has to rule out other kinds first. A
// missing row gives an empty optional, not an error.
db::Result<std::optional<TextBoxRow>> ReadTextBox(db::Database& db, int16_t kind, int16_t dms) {
  const bool arc = kind == 3;
  const std::string sql =
      arc ? "SELECT \"TFlag\", \"At(1)_X\", \"At(1)_Y\", \"AForm\", \"At(4)_X\", \"ASide\", \"Wt(1)_X\", \"Wt(1)_Y\", "
            "\"Wt(2)_X\", \"Wt(2)_Y\", \"Wt(3)_X\", \"Wt(3)_Y\", \"Wt(4)_X\", \"Wt(4)_Y\" FROM \"Arc\" WHERE \"id\" = ?1"
          : "SELECT \"TFlag\", \"Pt(1)_X\", \"Pt(1)_Y\", 0, 0, 0, \"Wt(1)_X\", \"Wt(1)_Y\", \"Wt(2)_X\", \"Wt(2)_Y\", "
            "\"Wt(3)_X\", \"Wt(3)_Y\", \"Wt(4)_X\", \"Wt(4)_Y\" FROM \"Line\" WHERE \"id\" = ?1";
  HGN_TRY_ASSIGN(db::Query q, db.Prepare(sql));
  HGN_TRY(q.Bind(1, dms));
  HGN_TRY_ASSIGN(const bool found, q.Step());
  if (!found) return std::optional<TextBoxRow>{};
  auto F = [&](int i) { return Sng(q.Column(i).asNumber()); };
  TextBoxRow r;
  r.TFlag = q.Column(0).asNumber() != 0.0;
  r.Origin = {F(1), F(2)};
  r.AForm = static_cast<int16_t>(q.Column(3).asNumber());
  r.Ratio = F(4);
  r.ASide = static_cast<int16_t>(q.Column(5).asNumber());
  // The corners start at column 6 as X, Y pairs: the fourth (i = 3) comes from columns 12 and 13.
  for (int i = 0; i < 4; ++i) r.Wt[static_cast<size_t>(i)] = {F(6 + 2 * i), F(7 + 2 * i)};
  return std::optional<TextBoxRow>{r};
}

}  // namespace

db::Status DrawWidthOutline(gdi::Dc& dc, db::Database& db, int16_t kind, int16_t dms, const PointXY& first,
                            gdi::Rgb color) {
  if (kind != 2 && kind != 3) return db::Ok();
  HGN_TRY_ASSIGN(const std::optional<TextBoxRow> row, ReadTextBox(db, kind, dms));
  if (!row || !row->TFlag) return db::Ok();
  // The box is stored at the object's place in the database, so the shift is the dragged first
  // point less the stored one, both in window units. If the stored point converts to (90, 50) and
  // the dragged one is (100, 50), each shifted point moves 10 to the right.
  const PointXY o = BandMinus(first, Zmn(row->Origin));
  // Here the box follows the curve. Its first two points are shifted, but Wt[2] goes into the
  // place where an arc keeps its angles, and these do not change when the arc moves.
  if (kind == 3 && row->AForm < 2) {
    const ArcRecord band{BandPlus(Zmn(row->Wt[0]), o), BandPlus(Zmn(row->Wt[1]), o), row->Wt[2], PointXY{row->Ratio, 0.0f}};
    std::vector<gdi::PointL> pts;
    WideLineOutline(band, row->Wt[3].X, row->Wt[3].Y, row->ASide, pts);
    if (pts.empty()) return db::Ok();
    const gdi::Pen old = dc.SelectPen(gdi::SolidPen(1, color));
    dc.Polyline(pts.data(), static_cast<int>(pts.size()));
    dc.SelectPen(old);
    return db::Ok();
  }
  // The fifth point repeats the first to close the frame.
  std::array<PointXY, 5> w{};
  for (size_t i = 0; i < 4; ++i) w[i] = BandPlus(Zmn(row->Wt[i]), o);
  w[4] = w[0];
  DrawPolylinePen(dc, w, color);
  return db::Ok();
}

db::Status DrawFcsOutline(gdi::Dc& dc, db::Database& db, const FcsList& list, const PickState& pick,
                          const PlaneOutlineXorFn& planeOutline) {
  if (list.empty()) return db::Ok();
  const gdi::Rgb grey = gdi::Complement(Color16(8));
  const bool moving = pick.Part == 1;
  // Set when a solid or a plane with a group is met; the edges of such planes wait until the loop
  // has ended, because neighbouring planes share them.
  bool edgePass = false;
  DcFeedbackDrawer fd(dc);
  auto realCorners = [](const FcsListEntry& e) {
    std::array<PointXY, 4> c{};
    for (size_t i = 0; i < 4; ++i) c[i] = Real(e.Pt[i]);
    return c;
  };
  for (const FcsListEntry& e : list) {
    const bool grabbed = e.Lns == pick.Lns;
    const std::array<PointXY, 2> seg{e.Pt[0], e.Pt[1]};
    switch (e.Obj) {
      case 1: DrawPolylinePen(dc, seg, grey); break;
      case 2:
        DrawPolylinePen(dc, seg, grey);
        if (moving) HGN_TRY(DrawWidthOutline(dc, db, 2, e.Dms, e.Pt[0], grey));
        break;
      case 3:
        // The curve is followed by the straight line between the arc's first two points.
        DrawArcPolyline(dc, ArcAt{e.Pt[0], e.Pt[1], e.Pt[2], e.Pt[3]}, grey);
        DrawPolylinePen(dc, seg, grey);
        if (moving) HGN_TRY(DrawWidthOutline(dc, db, 3, e.Dms, e.Pt[0], grey));
        break;
      case 4:
      case 8:
        // Paths and solids have no outline here: the grabbed one gets a cross midway between its
        // two frame corners, the others nothing. A solid shows through the edges of its listed
        // planes.
        if (grabbed) DrawCrossMark(dc, Mid(e.Pt[0], e.Pt[1]), grey);
        edgePass = edgePass || e.Obj == 8;
        break;
      case 5:
        DrawPolylinePen(dc, std::array<PointXY, 4>{e.Pt[0], e.Pt[1], e.Pt[2], e.Pt[0]}, grey);
        if (grabbed) PlotBaseLineXor(fd, TriPts{Real(e.Pt[0]), Real(e.Pt[1]), Real(e.Pt[2])}, e.Zp);
        break;
      case 6:
        DrawPolylinePen(dc, seg, grey);
        if (grabbed) DrawOffsetSegmentXor(fd, Segment{Real(e.Pt[0]), Real(e.Pt[1])}, e.Zp[0], e.Zp[1]);
        break;
      case 7:
        if (e.Grp == 0)
          PlanOutline(dc, e, grey);
        else
          edgePass = true;
        // The function may be empty, and calling an empty std::function throws, hence the test.
        if (grabbed && planeOutline) planeOutline(dc, realCorners(e), e.Zp);
        break;
      case 9: DrawCrossMark(dc, e.Pt[0], grey); break;
      case 10:
      case 11: DrawRectFrame(dc, seg, grey); break;
      default: break;
    }
  }
  // A box with all six planes listed gives 24 edges, yet just 12 different ones. Drawn plane by
  // plane, each would be inverted twice and vanish, so they are collected from the whole list and
  // handed over together.
  if (edgePass) {
    std::vector<Segment> edges;
    for (const FcsListEntry& e : list)
      if (e.Obj == 7 && e.Grp != 0)
        for (size_t i = 0; i < 4; ++i) edges.push_back({e.Pt[i], e.Pt[(i + 1) % 4]});
    XorSegmentsOnce(dc, edges);
  }
  return db::Ok();
}

}  // namespace hgn
