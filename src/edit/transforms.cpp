#include "edit/transforms.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "edit/commit.h"
#include "edit/edit_support.h"
#include "edit/groups.h"
#include "edit/selection_rows.h"
#include "edit/transform_support.h"
#include "edit/undo.h"
#include "geometry/arcs.h"
#include "geometry/coords.h"
#include "geometry/faces.h"
#include "geometry/lines.h"
#include "model/kind_rows.h"
#include "model/layer_queries.h"
#include "model/object_queries.h"
#include "model/pick_state.h"
#include "model/selection_reset.h"
#include "model/site_rules.h"
#include "model/tables.h"
#include "platform/db/try.h"
#include "regulation/line_tables.h"

namespace hgn {
namespace {

using edit_detail::Mid;
using edit_detail::Real;
using edit_detail::RowSingles;
using edit_detail::StoredHeights;
using edit_detail::StoredPoints;
using edit_detail::Zmn;
using selection_detail::KeyedRow;
using transform_detail::Columns;
using transform_detail::StoredFrame;
using transform_detail::UpdateColumns;

// The program's pi and its half, as the stored angles use them.
constexpr double kPi = 3.14159;
constexpr double kHalfPi = 1.570795;

// Columns Pt(first..)_X/_Y (or At) for the points, and Zp(1..) for the heights.
void AddPoints(Columns& cols, std::string_view base, int first, const std::vector<PointXY>& pts) {
  for (size_t i = 0; i < pts.size(); ++i) {
    const int k = first + static_cast<int>(i);
    cols.emplace_back(db::Name(base, "(", k, ")_X"), pts[i].X);
    cols.emplace_back(db::Name(base, "(", k, ")_Y"), pts[i].Y);
  }
}
void AddHeights(Columns& cols, const std::vector<float>& zs) {
  for (size_t i = 0; i < zs.size(); ++i) cols.emplace_back(db::Name("Zp(", static_cast<int>(i) + 1, ")"), zs[i]);
}

// The box of merged points: each point tested against each extreme on its own.
struct Extent {
  float minX = 3.4E+38f, minY = 3.4E+38f, maxX = -3.4E+38f, maxY = -3.4E+38f;
  bool any = false;
  void Add(const PointXY& p) {
    if (p.X > maxX) maxX = p.X;
    if (p.X < minX) minX = p.X;
    if (p.Y > maxY) maxY = p.Y;
    if (p.Y < minY) minY = p.Y;
    any = true;
  }
  PointXY Centre() const { return any ? Mid({minX, minY}, {maxX, maxY}) : PointXY{}; }
};

// The point of the current object (kind, dms) for vertex `edg`.
db::Result<PointXY> CurrentObjectPoint(db::Database& db, int16_t kind, int16_t dms, int16_t edg) {
  // A vertex number beyond the object's count takes its last vertex.
  auto vertex = [&](const std::vector<PointXY>& p) { return p[static_cast<size_t>(std::min<int>(edg, static_cast<int>(p.size())) - 1)]; };
  switch (kind) {
    case kKindLine:
    case kKindRoad: {
      HGN_TRY_ASSIGN(const std::vector<PointXY> p, StoredPoints(db, KindTableName(kind), "Pt", dms, 2));
      return edg >= 1 ? vertex(p) : Mid(p[0], p[1]);
    }
    case kKindArc: {
      HGN_TRY_ASSIGN(const std::vector<PointXY> at, StoredPoints(db, "Arc", "At", dms, 2));
      if (edg == 0) return at[0];
      if (edg < 0 || edg >= 3) return at[1];
      HGN_TRY_ASSIGN(const std::vector<PointXY> p, StoredPoints(db, "Arc", "Pt", dms, 2));
      return vertex(p);
    }
    case kKindPath:
    case kKindSolid: {
      HGN_TRY_ASSIGN(const FrameRect f,
                     StoredFrame(db, KindTableName(kind), kind == kKindPath ? "PRect_" : "SRect_", dms));
      return Mid({f.Left, f.Top}, {f.Right, f.Bottom});
    }
    case kKindPlot: {
      HGN_TRY_ASSIGN(const std::vector<PointXY> p, StoredPoints(db, "Plot", "Pt", dms, 3));
      if (edg >= 1) return vertex(p);
      HGN_TRY_ASSIGN(const std::vector<float> z, StoredHeights(db, "Plot", dms, 3));
      PointXY c;
      float h = 0.0f;
      TriCentroidVal({p[0], p[1], p[2]}, {z[0], z[1], z[2]}, c, h);
      return c;
    }
    case kKindPlane: {
      HGN_TRY_ASSIGN(const std::vector<PointXY> p, StoredPoints(db, "Plane", "Pt", dms, 5));
      if (edg >= 1) return p[static_cast<size_t>(std::min<int>(edg, 4) - 1)];
      return p[4];
    }
    default: return PointXY{};  // compasses, markers, tables and pictures: the real origin
  }
}

// The rows of FcsObj as the walks change them, each written back at once.
struct Selection {
  db::Database& db;
  std::vector<KeyedRow> rows;
  db::Status Write(size_t i) { return selection_detail::WriteFcsPoints(db, rows[i].Key, rows[i].Row.P); }
  // The index of the object's row; rows.size() when it is not selected.
  size_t Find(int16_t kind, int16_t dms) const {
    for (size_t i = 0; i < rows.size(); ++i)
      if (rows[i].Row.Obj == kind && rows[i].Row.Dms == dms) return i;
    return rows.size();
  }
};

db::Result<Selection> ReadSelection(db::Database& db) {
  HGN_TRY_ASSIGN(std::vector<KeyedRow> rows, selection_detail::ReadFcsRows(db));
  return Selection{db, std::move(rows)};
}

// The undo prelude of every transform: the snapshot of the unchanged selection.
db::Status UndoPrelude(db::Database& db, int16_t layer, UndoRecord& u, int16_t code) {
  u[kUndoIsUndo] = UndoBool(true);
  u[kUndoMirror] = 0;
  HGN_TRY(SaveRestoreRetSnapshot(db, layer, u, true));
  u[kUndoCode] = code;
  return db::Ok();
}

// The end step: the selection rows of paths and solids from their stored frames.
db::Status GroupRowsFromFrames(Selection& sel) {
  for (size_t i = 0; i < sel.rows.size(); ++i) {
    FcsObjRow& r = sel.rows[i].Row;
    if (r.Obj != kKindPath && r.Obj != kKindSolid) continue;
    const bool path = r.Obj == kKindPath;
    HGN_TRY_ASSIGN(const FrameRect f, StoredFrame(sel.db, KindTableName(r.Obj), path ? "PRect_" : "SRect_", r.Dms));
    r.P.Pt[0] = Zmn({f.Left, f.Top});
    r.P.Pt[1] = Zmn({f.Right, f.Bottom});
    if (!path) {
      HGN_TRY_ASSIGN(const std::vector<float> z, RowSingles(sel.db, "Solid", r.Dms, {"SRz(1)", "SRz(2)"}));
      r.P.Zp[0] = z[0];
      r.P.Zp[1] = z[1];
    }
    HGN_TRY(sel.Write(i));
  }
  return db::Ok();
}

// The current object at vertex 1 or 2 goes to the other end, in the pick
// record and in the layer's NowEdg.
db::Status CurrentVertexSwap(db::Database& db, int16_t layer, PickState& pick, const FcsObjRow& r) {
  if (pick.Kind != r.Obj || pick.Dms != r.Dms || (pick.Vertex != 1 && pick.Vertex != 2)) return db::Ok();
  pick.Vertex = static_cast<int16_t>(3 - pick.Vertex);
  HGN_TRY_ASSIGN(db::Recordset ly, OpenLayerRow(db, layer));
  return ly.Write("NowEdg", pick.Vertex);
}

using PointMap = std::function<PointXY(const PointXY&)>;

std::vector<PointXY> Mapped(const std::vector<PointXY>& pts, const PointMap& t) {
  std::vector<PointXY> out;
  for (const PointXY& p : pts) out.push_back(t(p));
  return out;
}

// The plain points of row i (lines and roads 2, site pieces 3, planes 4,
// markers 1) mapped by t in the kind table and in the selection row; false
// for any other kind, which is left as it is.
db::Result<bool> MapPlainPoints(Selection& sel, size_t i, const PointMap& t) {
  FcsObjRow& r = sel.rows[i].Row;
  const int n = r.Obj == kKindLine || r.Obj == kKindRoad ? 2
                : r.Obj == kKindPlot                     ? 3
                : r.Obj == kKindPlane                    ? 4
                : r.Obj == kKindMarker                   ? 1
                                                         : 0;
  if (n == 0) return false;
  const std::string_view table = KindTableName(r.Obj);
  HGN_TRY_ASSIGN(const std::vector<PointXY> p0, StoredPoints(sel.db, table, "Pt", r.Dms, n));
  const std::vector<PointXY> p = Mapped(p0, t);
  Columns cols;
  AddPoints(cols, "Pt", 1, p);
  HGN_TRY(UpdateColumns(sel.db, table, r.Dms, cols));
  for (size_t k = 0; k < p.size(); ++k) r.P.Pt[k] = Zmn(p[k]);
  if (r.Obj == kKindPlot) r.P.Pt[3] = r.P.Pt[0];
  HGN_TRY(sel.Write(i));
  return true;
}

// The corners of a site piece or plane mapped by t and put in `order` (an
// index of the old corners for each new one), their heights with them, in the
// kind table and in the selection row.
db::Status FlipCorners(Selection& sel, size_t i, const PointMap& t, const std::vector<size_t>& order) {
  FcsObjRow& r = sel.rows[i].Row;
  const std::string_view table = KindTableName(r.Obj);
  const int n = static_cast<int>(order.size());
  HGN_TRY_ASSIGN(const std::vector<PointXY> p0, StoredPoints(sel.db, table, "Pt", r.Dms, n));
  HGN_TRY_ASSIGN(const std::vector<float> z0, StoredHeights(sel.db, table, r.Dms, n));
  std::vector<PointXY> p;
  std::vector<float> z;
  for (const size_t k : order) {
    p.push_back(t(p0[k]));
    z.push_back(z0[k]);
  }
  Columns cols;
  AddPoints(cols, "Pt", 1, p);
  AddHeights(cols, z);
  HGN_TRY(UpdateColumns(sel.db, table, r.Dms, cols));
  for (size_t k = 0; k < p.size(); ++k) {
    r.P.Pt[k] = Zmn(p[k]);
    r.P.Zp[k] = z[k];
  }
  if (r.Obj == kKindPlot) r.P.Pt[3] = r.P.Pt[0];
  return sel.Write(i);
}

// The flip of every selected object by the mirror t; true in `mirrored` when
// an arc or a site piece was turned over.
db::Status FlipWalk(Selection& sel, int16_t layer, PickState& pick, bool siteSel, const PointMap& t,
                    bool& mirrored) {
  db::Database& db = sel.db;
  for (size_t i = 0; i < sel.rows.size(); ++i) {
    FcsObjRow& r = sel.rows[i].Row;
    const int16_t d = r.Dms;
    switch (r.Obj) {
      case kKindLine: {
        HGN_TRY(MapPlainPoints(sel, i, t).status());
        HGN_TRY(transform_detail::PathOwnersRefresh(db, r.Grp));
        break;
      }
      case kKindArc: {
        HGN_TRY_ASSIGN(const std::vector<PointXY> pt, StoredPoints(db, "Arc", "Pt", d, 2));
        HGN_TRY_ASSIGN(const std::vector<PointXY> at, StoredPoints(db, "Arc", "At", d, 4));
        // The image of the old end is the new start; the angles run the other way.
        const std::vector<PointXY> ends{t(pt[1]), t(pt[0])};
        const std::vector<PointXY> def{t(at[0]), t(at[1]), PointXY{-at[2].Y, -at[2].X}};
        Columns cols;
        AddPoints(cols, "Pt", 1, ends);
        AddPoints(cols, "At", 1, def);
        HGN_TRY(UpdateColumns(db, "Arc", d, cols));
        r.P.Pt = {Zmn(def[0]), Zmn(def[1]), def[2], at[3]};
        HGN_TRY(sel.Write(i));
        HGN_TRY(transform_detail::PathOwnersRefresh(db, r.Grp));
        HGN_TRY(CurrentVertexSwap(db, layer, pick, r));
        mirrored = true;
        break;
      }
      case kKindPlot: {
        // Corners 1 and 2 exchange: the corners keep their turning sense.
        HGN_TRY(FlipCorners(sel, i, t, {1, 0, 2}));
        // Sides 2 and 3 trade places: the roads on them change their side number once.
        std::vector<int16_t> roads;
        HGN_TRY(RoadsOnSiteEdge(db, layer, d, 3, roads).status());
        HGN_TRY(RoadsOnSiteEdge(db, layer, d, 2, roads).status());
        for (const int16_t road : roads) {
          HGN_TRY_ASSIGN(const std::vector<float> e, RowSingles(db, "Road", road, {"RRef_Y"}));
          const int32_t side = e[0] == 2.0f ? 3 : 2;
          HGN_TRY(UpdateColumns(db, "Road", road, {{"RRef_Y", side}}));
          const size_t j = sel.Find(kKindRoad, road);
          if (j < sel.rows.size()) {
            sel.rows[j].Row.P.Zp[3] = static_cast<float>(side);
            HGN_TRY(sel.Write(j));
          }
        }
        mirrored = true;
        break;
      }
      case kKindRoad: {
        HGN_TRY_ASSIGN(std::vector<PointXY> p, StoredPoints(db, "Road", "Pt", d, 2));
        HGN_TRY_ASSIGN(std::vector<float> z, StoredHeights(db, "Road", d, 2));
        HGN_TRY_ASSIGN(std::vector<float> w, RowSingles(db, "Road", d, {"RDist_X", "RDist_Y"}));
        p = Mapped(p, t);
        // Along its flipped site piece a road runs the other way round.
        if (siteSel) {
          std::swap(p[0], p[1]);
          std::swap(z[0], z[1]);
          std::swap(w[0], w[1]);
        }
        Columns cols;
        AddPoints(cols, "Pt", 1, p);
        AddHeights(cols, z);
        cols.emplace_back("RDist_X", w[0]);
        cols.emplace_back("RDist_Y", w[1]);
        HGN_TRY(UpdateColumns(db, "Road", d, cols));
        r.P.Pt[0] = Zmn(p[0]);
        r.P.Pt[1] = Zmn(p[1]);
        r.P.Pt[2] = PointXY{w[0], w[1]};
        r.P.Zp[0] = z[0];
        r.P.Zp[1] = z[1];
        HGN_TRY(sel.Write(i));
        if (siteSel) HGN_TRY(CurrentVertexSwap(db, layer, pick, r));
        break;
      }
      case kKindPlane: {
        HGN_TRY(FlipCorners(sel, i, t, {1, 0, 3, 2}));
        HGN_TRY(transform_detail::SolidOwnersRefresh(db, r.Grp));
        break;
      }
      case kKindMarker: HGN_TRY(MapPlainPoints(sel, i, t).status()); break;
      default: break;  // compasses, tables, pictures, groups and pseudo-rows
    }
  }
  return db::Ok();
}

// The rotation of every selected object by the turn t (angle a about c).
db::Status RotateWalk(Selection& sel, const PointMap& t) {
  db::Database& db = sel.db;
  for (size_t i = 0; i < sel.rows.size(); ++i) {
    FcsObjRow& r = sel.rows[i].Row;
    const int16_t d = r.Dms;
    if (r.Obj == kKindArc) {
      HGN_TRY_ASSIGN(const std::vector<PointXY> at0, StoredPoints(db, "Arc", "At", d, 4));
      const ArcAt at{t(at0[0]), t(at0[1]), at0[2], at0[3]};
      PointXY e1, e2;
      ArcEndPt(at, 1, e1);
      ArcEndPt(at, 2, e2);
      Columns cols;
      AddPoints(cols, "At", 1, {at[0], at[1]});
      AddPoints(cols, "Pt", 1, {e1, e2});
      HGN_TRY(UpdateColumns(db, "Arc", d, cols));
      r.P.Pt[0] = Zmn(at[0]);
      r.P.Pt[1] = Zmn(at[1]);
      HGN_TRY(sel.Write(i));
      HGN_TRY(transform_detail::PathOwnersRefresh(db, r.Grp));
      continue;
    }
    HGN_TRY_ASSIGN(const bool mapped, MapPlainPoints(sel, i, t));
    if (mapped && r.Obj == kKindLine) HGN_TRY(transform_detail::PathOwnersRefresh(db, r.Grp));
    if (mapped && r.Obj == kKindPlane) HGN_TRY(transform_detail::SolidOwnersRefresh(db, r.Grp));
  }
  return db::Ok();
}

// The direction of the current object for the slanted choices: 0 without one.
db::Result<float> CurrentDirection(db::Database& db, int16_t layer, const PickState& pick) {
  if (pick.Lns <= 0) return 0.0f;
  return ObjDirAngle(db, layer, pick.Lns);
}

// An object direction within 0.00001 of the Y axis (the object runs along ±Y
// in ObjDirAngle's convention), or within 0.0001 of a quarter turn from it.
bool NearYAxis(float theta) {
  return std::fabs(theta) < 0.00001f || std::fabs(std::fabs(static_cast<double>(theta)) - kPi) < 0.00001;
}
bool NearXAxis(float theta) { return std::fabs(std::fabs(static_cast<double>(theta)) - kHalfPi) < 0.0001; }

// The line through c in direction alpha (radians), 1000 mm long.
Segment LineThrough(const PointXY& c, float alpha) {
  return {c, PointXY{Sng(c.X + 1000.0 * std::cos(static_cast<double>(alpha))),
                     Sng(c.Y + 1000.0 * std::sin(static_cast<double>(alpha)))}};
}

db::Status FlipRotate(db::Database& db, int16_t layer, UndoRecord& u, PickState& pick, int16_t cn, float ct) {
  HGN_TRY(CheckLayer(layer));
  HGN_TRY(WindowPointsHold(db));
  HGN_TRY_ASSIGN(const bool siteSel, FcsHasSite(db));
  HGN_TRY_ASSIGN(const PointXY c, GetSelectionCenter(db, layer));
  float theta = 0.0f;
  if (cn == kFlipAlong || cn == kFlipAcross) {
    HGN_TRY_ASSIGN(theta, CurrentDirection(db, layer, pick));
    // Along or across an axis: the exact axis-parallel flip.
    if (NearYAxis(theta)) cn = cn == kFlipAlong ? kFlipHorizontal : kFlipVertical;
    else if (NearXAxis(theta)) cn = cn == kFlipAlong ? kFlipVertical : kFlipHorizontal;
  }
  if (cn >= kFlipHorizontal && cn <= kRotate) {
    HGN_TRY(UndoPrelude(db, layer, u, cn == kRotate ? kUndoOtherGeometricEdit : kUndoFlip));
    HGN_TRY_ASSIGN(Selection sel, ReadSelection(db));
    if (cn == kRotate) {
      // Single: the angle in radians, by the program's pi.
      const float a = Sng(static_cast<double>(ct) * kPi / 180.0);
      const PointMap turn = [c, a](const PointXY& p) {
        PointXY out;
        PtRotate(c, PointXY{p.X - c.X, p.Y - c.Y}, a, out);
        return out;
      };
      HGN_TRY(RotateWalk(sel, turn));
      HGN_TRY(FcsBMLRotate(db, c, a));
    } else {
      bool mirrored = false;
      if (cn == kFlipHorizontal || cn == kFlipVertical) {
        const int16_t fx = cn == kFlipHorizontal ? 1 : -1, fy = cn == kFlipHorizontal ? -1 : 1;
        const PointMap flip = [c, fx, fy](const PointXY& p) {
          return PointXY{c.X - (p.X - c.X) * fx, c.Y - (p.Y - c.Y) * fy};
        };
        HGN_TRY(FlipWalk(sel, layer, pick, siteSel, flip, mirrored));
        HGN_TRY(FcsBMLFlip(db, c, fx, fy));
      } else {
        // Single after each addition: along the object, or a quarter turn more across it.
        float alpha = Sng(theta + kHalfPi);
        if (cn == kFlipAcross) alpha = Sng(alpha + kHalfPi);
        const Segment axis = LineThrough(c, alpha);
        const PointMap mirror = [axis](const PointXY& p) {
          PointXY f = p;
          PtLineFoot(axis, f);
          return PointXY{2.0f * f.X - p.X, 2.0f * f.Y - p.Y};
        };
        HGN_TRY(FlipWalk(sel, layer, pick, siteSel, mirror, mirrored));
        HGN_TRY(FcsBMLMirror(db, axis));
      }
      u[kUndoMirror] = UndoBool(mirrored);
    }
    // Roads turned without their site no longer bound the lines, which went
    // with the copies: they are computed again when next shown. So are the
    // lines of a flipped site: its pieces keep their turning sense and its
    // roads run along them the same way round, and the lines computed from
    // that are not the mirror image of the old ones.
    HGN_TRY_ASSIGN(const bool roadSel, FcsHasKind(db, kKindRoad));
    if ((roadSel && !siteSel) || (siteSel && cn != kRotate))
      HGN_TRY(MeasureLinesStale(db, layer, u[kUndoFcsBMLDsp]));
  }
  HGN_TRY_ASSIGN(Selection sel, ReadSelection(db));
  return GroupRowsFromFrames(sel);
}

db::Status Scale(db::Database& db, int16_t layer, UndoRecord& u, const PickState& pick, int16_t mode, float percent) {
  HGN_TRY(CheckLayer(layer));
  HGN_TRY(WindowPointsHold(db));
  HGN_TRY_ASSIGN(const PointXY c, GetSelectionCenter(db, layer));
  HGN_TRY_ASSIGN(const float theta, CurrentDirection(db, layer, pick));
  // Horizontal and vertical stretches run through the object's exact direction near an axis.
  int16_t m = mode;
  if (mode == kScaleHorizontal) {
    if (NearYAxis(theta)) m = kScaleAlong;
    else if (NearXAxis(theta)) m = kScaleAcross;
  } else if (mode == kScaleVertical) {
    if (NearYAxis(theta)) m = kScaleAcross;
    else if (NearXAxis(theta)) m = kScaleAlong;
  }
  float phi = 0.0f;
  PointMap t;
  if (m == kScaleHorizontal || m == kScaleVertical) {
    const float sx = m == kScaleHorizontal ? percent / 100.0f : 1.0f;
    const float sy = m == kScaleVertical ? percent / 100.0f : 1.0f;
    phi = m == kScaleHorizontal ? Sng(-kHalfPi) : 0.0f;
    t = [c, sx, sy](const PointXY& p) { return PointXY{c.X + (p.X - c.X) * sx, c.Y + (p.Y - c.Y) * sy}; };
  } else {
    const float alpha = m == kScaleAlong ? Sng(theta + kHalfPi) : Sng(Sng(theta + kHalfPi) + kHalfPi);
    phi = m == kScaleAlong ? alpha : theta;
    if (phi > static_cast<float>(kPi)) phi = Sng(phi - 2 * kPi);
    const Segment line = LineThrough(c, alpha);
    t = [line, percent](const PointXY& p) {
      PointXY f = p;
      PtLineFoot(line, f);
      return PointXY{(p.X - f.X) * percent / 100.0f + f.X, (p.Y - f.Y) * percent / 100.0f + f.Y};
    };
  }
  HGN_TRY(UndoPrelude(db, layer, u, kUndoOtherGeometricEdit));
  HGN_TRY_ASSIGN(Selection sel, ReadSelection(db));
  for (size_t i = 0; i < sel.rows.size(); ++i) {
    FcsObjRow& r = sel.rows[i].Row;
    const int16_t d = r.Dms;
    if (r.Obj == kKindArc) {
      HGN_TRY_ASSIGN(const std::vector<PointXY> pt, StoredPoints(db, "Arc", "Pt", d, 2));
      HGN_TRY_ASSIGN(const std::vector<PointXY> a0, StoredPoints(db, "Arc", "At", d, 4));
      ArcAt at{a0[0], a0[1], a0[2], a0[3]};
      // The ellipse is carried through two of its points and the corner of
      // their tangent box; the ends keep their places on the stretched curve.
      std::array<PointXY, 2> q{};
      PointXY corner;
      ArcTangentBoxPts(phi, at, q, corner);
      q = {t(q[0]), t(q[1])};
      at[0] = t(at[0]);
      corner = t(corner);
      ArcAxesFromTangentBox(at, q, corner);
      const PointXY e1 = t(pt[0]), e2 = t(pt[1]);
      if (at[2].X != at[2].Y) {
        const Segment axis{at[0], at[1]};
        at[2] = PointXY{-SegPtAngle(axis, e1), -SegPtAngle(axis, e2)};
      }
      Columns cols;
      AddPoints(cols, "At", 1, {at[0], at[1], at[2], at[3]});
      HGN_TRY(UpdateColumns(db, "Arc", d, cols));
      r.P.Pt = {Zmn(at[0]), Zmn(at[1]), at[2], at[3]};
      HGN_TRY(sel.Write(i));
      HGN_TRY(transform_detail::PathOwnersRefresh(db, r.Grp));
      continue;
    }
    HGN_TRY_ASSIGN(const bool mapped, MapPlainPoints(sel, i, t));
    if (mapped && r.Obj == kKindLine) HGN_TRY(transform_detail::PathOwnersRefresh(db, r.Grp));
  }
  // The boundary and measurement lines are computed again when next shown.
  {
    HGN_TRY_ASSIGN(db::Recordset ly, OpenLayerRow(db, layer));
    HGN_TRY(ly.Write("MLCng", true));
  }
  HGN_TRY(BMLDelete(db, "Fcs"));
  u[kUndoFcsBMLDsp] = UndoBool(false);
  // The widths of the roads on a site side, measured from the side as it now is.
  for (size_t i = 0; i < sel.rows.size(); ++i) {
    FcsObjRow& r = sel.rows[i].Row;
    if (r.Obj != kKindRoad || !(r.P.Zp[3] > 0.0f) || !(r.P.Zp[2] > 0.0f)) continue;
    const int k = static_cast<int>(r.P.Zp[3]);
    if (k < 1 || k > 3 || !std::isfinite(r.P.Zp[2]) || r.P.Zp[2] > 32767.0f) continue;
    const auto s = static_cast<int16_t>(std::floor(r.P.Zp[2]));
    const size_t a = static_cast<size_t>(k - 1), b = static_cast<size_t>(k % 3);
    Segment side;
    const size_t j = sel.Find(kKindPlot, s);
    if (j < sel.rows.size()) {
      side = {Real(sel.rows[j].Row.P.Pt[a]), Real(sel.rows[j].Row.P.Pt[b])};
    } else {
      HGN_TRY_ASSIGN(const std::vector<PointXY> corners, StoredPoints(db, "Plot", "Pt", s, 3));
      side = {corners[a], corners[b]};
    }
    r.P.Pt[2] = PointXY{PtLineDist(side, Real(r.P.Pt[0])), PtLineDist(side, Real(r.P.Pt[1]))};
    HGN_TRY(sel.Write(i));
  }
  return db::Ok();
}

// One transform as one transaction: the record and the pick state change
// only when everything succeeded.
db::Status Transaction(db::Database& db, UndoRecord& undo,
                       const std::function<db::Status(UndoRecord&, PickState&)>& body) {
  UndoRecord u = undo;
  PickState pick = Pick();
  db::Savepoint sp(db);
  HGN_TRY(sp.status());
  HGN_TRY(body(u, pick));
  HGN_TRY(sp.Commit());
  undo = u;
  Pick() = pick;
  return db::Ok();
}

}  // namespace

db::Result<PointXY> GetSelectionCenter(db::Database& db, int16_t layer) {
  int16_t nowLB = 0, nowEdg = 0;
  {
    HGN_TRY_ASSIGN(db::Recordset ly, OpenLayerRow(db, layer));
    HGN_TRY_ASSIGN(nowLB, ly.Int16("NowLB"));
    HGN_TRY_ASSIGN(nowEdg, ly.Int16("NowEdg"));
  }
  if (nowLB != 0) {
    HGN_TRY_ASSIGN(db::Recordset lb, db.OpenTable(LBTable(layer)));
    HGN_TRY(MoveToRow(lb, nowLB));
    HGN_TRY_ASSIGN(const int16_t obj, lb.Int16("Obj"));
    HGN_TRY_ASSIGN(const int16_t dms, lb.Int16("Dms"));
    lb.Close();
    return CurrentObjectPoint(db, obj, dms, nowEdg);
  }
  HGN_TRY_ASSIGN(const std::vector<KeyedRow> rows, selection_detail::ReadFcsRows(db));
  Extent box;
  for (const KeyedRow& k : rows) {
    const FcsObjRow& r = k.Row;
    switch (r.Obj) {
      case kKindLine:
      case kKindRoad:
      case kKindPlot:
      case kKindPlane: {
        const int n = r.Obj == kKindPlot ? 3 : r.Obj == kKindPlane ? 4 : 2;
        HGN_TRY_ASSIGN(const std::vector<PointXY> p, StoredPoints(db, KindTableName(r.Obj), "Pt", r.Dms, n));
        for (const PointXY& q : p) box.Add(q);
        break;
      }
      case kKindArc: {
        HGN_TRY_ASSIGN(const std::vector<PointXY> at, StoredPoints(db, "Arc", "At", r.Dms, 4));
        const FrameRect f = ArcRectGet({at[0], at[1], at[2], at[3]});
        // Each side is a candidate for its own extreme only.
        if (f.Left < box.minX) box.minX = f.Left;
        if (f.Bottom < box.minY) box.minY = f.Bottom;
        if (f.Right > box.maxX) box.maxX = f.Right;
        if (f.Top > box.maxY) box.maxY = f.Top;
        box.any = true;
        break;
      }
      default: break;  // groups count through their members; sheet objects and pseudo-rows not at all
    }
  }
  return box.Centre();
}

db::Status WindowPointsHold(db::Database& db) {
  const ConvState& c = Conv();
  if (c.DevExtX == 0 || c.DevExtY == 0 || c.LayerScale == 0) return db::Ok();
  const double unitX = std::fabs(static_cast<double>(c.PaperW) / c.DevExtX * c.LayerScale);
  const double unitY = std::fabs(static_cast<double>(c.PaperH) / c.DevExtY * c.LayerScale);
  const auto holds = [](double stored, double back, double unit) {
    return std::isfinite(back) && std::fabs(back - stored) <= std::max(unit, 1e-5 * std::fabs(stored));
  };
  HGN_TRY_ASSIGN(const std::vector<KeyedRow> rows, selection_detail::ReadFcsRows(db));
  for (const KeyedRow& k : rows) {
    const FcsObjRow& r = k.Row;
    std::vector<PointXY> pts;
    switch (r.Obj) {
      case kKindLine:
      case kKindRoad:
      case kKindPlot:
      case kKindPlane:
      case kKindMarker: {
        const int n = r.Obj == kKindPlot ? 3 : r.Obj == kKindPlane ? 4 : r.Obj == kKindMarker ? 1 : 2;
        HGN_TRY_ASSIGN(pts, StoredPoints(db, KindTableName(r.Obj), "Pt", r.Dms, n));
        break;
      }
      case kKindArc: {
        HGN_TRY_ASSIGN(pts, StoredPoints(db, "Arc", "At", r.Dms, 2));
        HGN_TRY_ASSIGN(const std::vector<PointXY> ends, StoredPoints(db, "Arc", "Pt", r.Dms, 2));
        pts.insert(pts.end(), ends.begin(), ends.end());
        break;
      }
      default: break;  // sheet objects in paper millimetres, groups through their members
    }
    for (const PointXY& p : pts) {
      const PointXY back = Real(Zmn(p));
      if (!holds(p.X, back.X, unitX) || !holds(p.Y, back.Y, unitY)) return transform_detail::BeyondSingles();
    }
  }
  return db::Ok();
}

db::Status FlipRotateSelection(db::Database& db, int16_t layer, UndoRecord& undo, int16_t cn, float ct) {
  return Transaction(db, undo, [&](UndoRecord& u, PickState& pick) { return FlipRotate(db, layer, u, pick, cn, ct); });
}

db::Status ScaleSelection(db::Database& db, int16_t layer, UndoRecord& undo, int16_t mode, float percent) {
  return Transaction(db, undo, [&](UndoRecord& u, PickState& pick) { return Scale(db, layer, u, pick, mode, percent); });
}

ArrangeOutcome ArrangeFlipRotate(db::Database& db, int16_t layer, UndoRecord& undo, int16_t cn, float ct,
                                 const ArrangeServices& services) {
  if (cn == kRotate && (ct == 0.0f || std::fabs(ct) == 360.0f)) return ArrangeOutcome::Nothing;
  const bool done = RunSelectionCommand(db, undo, services.msg, [&]() -> db::Status {
    if (services.prepare) HGN_TRY(services.prepare());
    HGN_TRY(FlipRotateSelection(db, layer, undo, cn, ct));
    return WriteBackSelection(db, layer, undo);
  });
  if (!done) return ArrangeOutcome::Failed;
  if (services.grid) services.grid->FgDataRefresh(db, layer);
  return ArrangeOutcome::Done;
}

ArrangeOutcome ArrangeScale(db::Database& db, int16_t layer, UndoRecord& undo, int16_t mode, float percent,
                            const ArrangeServices& services) {
  if (percent == 100.0f) return ArrangeOutcome::Nothing;
  const bool done = RunSelectionCommand(db, undo, services.msg, [&]() -> db::Status {
    if (services.prepare) HGN_TRY(services.prepare());
    HGN_TRY(ScaleSelection(db, layer, undo, mode, percent));
    return WriteBackSelection(db, layer, undo);
  });
  if (!done) return ArrangeOutcome::Failed;
  if (services.grid) services.grid->FgDataRefresh(db, layer);
  return ArrangeOutcome::Done;
}

}  // namespace hgn
