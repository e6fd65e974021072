/*
 * Answers read-only geometric questions about layer objects: which way a selected object or a path
 * member points, whether the corners of a plane or solid all pass a test, which zero-length path
 * member lies at a point, and which of several plane hits wins. Paths and solids hold lists of
 * other objects, so the first two questions are answered by recursive helpers that follow those
 * lists to a line, arc or plane. Recordsets passed in by the caller serve as moving cursors and do
 * not return to their old row. Read failures go up through the result, while "nothing found" is an
 * ordinary value such as 0.
 */
#include "model/object_queries.h"

#include "model/layer_queries.h"

#include <cmath>
#include <set>
#include <string>

#include "geometry/coords.h"
#include "geometry/faces.h"
#include "geometry/hit_snap.h"
#include "geometry/lines.h"
#include "model/rules_support.h"

namespace hgn {

using rules_detail::Fail;
using rules_detail::MoveToRow;
using rules_detail::ReadPt;
using rules_detail::ReadZp;

namespace {

// Deeper than any path or solid a drawing holds; only a loop gets here.
constexpr int kMaxGroupDepth = 64;

// The product is formed in double and rounded to Single once, so 90 gives about 1.5708.
float DegToRad(float deg) { return Sng(static_cast<double>(deg) * kPi / 180); }

float VecDir(const PointXY& from, const PointXY& to) {
  return VecNormalAngle(Sng(static_cast<double>(to.X) - from.X), Sng(static_cast<double>(to.Y) - from.Y));
}

// Finds the object through the FcsObj row whose Lns equals `lbRow`, then takes the angle from that
// object's own table. A path or solid has no angle itself: it passes the question on to its first
// displayed member. A result of 0 can therefore mean either a real angle of 0 or that no direction
// was found.
db::Result<float> DirOfRow(db::Database& db, db::Recordset& lb, int16_t layer, int16_t lbRow, int depth) {
  // Ends lists that contain each other, which would otherwise recurse without end.
  if (depth > kMaxGroupDepth) return 0.0f;
  int16_t obj = 0, dms = 0;
  {
    HGN_TRY_ASSIGN(db::Recordset sel, db.OpenTable("FcsObj"));
    HGN_TRY(sel.MoveFirst());
    bool found = false;
    while (!sel.Eof()) {
      HGN_TRY_ASSIGN(const int16_t lns, sel.Int16("Lns"));
      if (lns == lbRow) {
        HGN_TRY_ASSIGN(obj, sel.Int16("Obj"));
        HGN_TRY_ASSIGN(dms, sel.Int16("Dms"));
        found = true;
        break;
      }
      HGN_TRY(sel.MoveNext());
    }
    if (!found) return 0.0f;  // not selected: no direction to give
  }
  switch (obj) {
    case 1: {
      HGN_TRY_ASSIGN(db::Recordset lay, db.OpenTable("Layer"));
      // Layers count from 1 but table positions from 0, so layer 3 reads row 2; `dms` in the other
      // cases is already a position.
      HGN_TRY(MoveToRow(lay, layer - 1));
      HGN_TRY_ASSIGN(const float az, lay.Single("Azimuth"));
      return DegToRad(az);
    }
    case 2:
    case 5:
    case 6: {
      const char* table = obj == 2 ? "Line" : (obj == 5 ? "Plot" : "Road");
      HGN_TRY_ASSIGN(db::Recordset t, db.OpenTable(table));
      HGN_TRY(MoveToRow(t, dms));
      PointXY a, b;
      HGN_TRY_ASSIGN(a, ReadPt(t, 1));
      HGN_TRY_ASSIGN(b, ReadPt(t, 2));
      return VecDir(a, b);
    }
    case 3: {
      HGN_TRY_ASSIGN(db::Recordset t, db.OpenTable("Arc"));
      HGN_TRY(MoveToRow(t, dms));
      PointXY a, b;
      HGN_TRY_ASSIGN(a, ReadPt(t, "At", 1));
      HGN_TRY_ASSIGN(b, ReadPt(t, "At", 2));
      return VecDir(a, b);
    }
    case 7: {
      HGN_TRY_ASSIGN(db::Recordset t, db.OpenTable("Plane"));
      HGN_TRY(MoveToRow(t, dms));
      FacePts pts{};
      FaceZs zs{};
      for (int i = 0; i < 5; ++i) {
        HGN_TRY_ASSIGN(pts[i], ReadPt(t, i + 1));
        HGN_TRY_ASSIGN(zs[i], ReadZp(t, i + 1));
      }
      float dir = 0.0f;
      (void)FaceSlope(pts, zs, dir);
      return DegToRad(dir);
    }
    case 4:
    case 8: {
      int16_t mObj = 0, mDms = 0;
      {
        HGN_TRY_ASSIGN(db::Recordset list, db.OpenTable(db::Indexed(obj == 4 ? "PList" : "SList", dms)));
        // PListFirstDisp leaves the list standing on the row it found, and the two reads below
        // depend on that.
        HGN_TRY_ASSIGN(const int16_t first, PListFirstDisp(list));
        if (first == 0) return 0.0f;  // no displayed member: no direction
        HGN_TRY_ASSIGN(mObj, list.Int16("Obj"));
        HGN_TRY_ASSIGN(mDms, list.Int16("Dms"));
      }
      HGN_TRY_ASSIGN(const int16_t row, FindLayerListRow(lb, mObj, mDms));
      if (row == 0) return 0.0f;
      // The recursion looks the member's row up in FcsObj again, so a member that is not selected
      // itself gives 0.
      return DirOfRow(db, lb, layer, row, depth + 1);
    }
    default:
      return 0.0f;
  }
}

// Takes the point by value because RealToZmn converts it in place. A coordinate for which
// AxisPixel gives no pixel counts as outside.
bool CornerInRegion(const gdi::Region& rgn, PointXY p) {
  RealToZmn(p);
  const ConvState& cs = Conv();
  const auto x = AxisPixel(p.X, cs.ScreenTpp.X);
  const auto y = AxisPixel(p.Y, cs.ScreenTpp.Y);
  return x && y && rgn.Contains(*x, *y);
}

// Stops at the first corner that fails. Kinds other than 7 and 8 have no corners to test and pass,
// as does a solid without displayed planes or solids.
db::Result<bool> AllCorners(const CornerTest& inside, db::Database& db, db::Recordset& plane, int16_t kind, int16_t p,
                            std::set<int16_t>& solidsSeen) {
  if (kind == 7) {
    HGN_TRY(MoveToRow(plane, p));
    // Only points 1 to 4 are corners here; the fifth point is not tested.
    for (int i = 1; i <= 4; ++i) {
      HGN_TRY_ASSIGN(const PointXY c, ReadPt(plane, i));
      if (!inside(c)) return false;
    }
    return true;
  }
  if (kind != 8) return true;
  // Passing a solid met before hides nothing, because a failed corner anywhere ends the whole walk
  // with false.
  if (!solidsSeen.insert(p).second) return true;  // already being walked
  std::vector<std::pair<int16_t, int16_t>> members;
  {
    HGN_TRY_ASSIGN(db::Recordset list, db.OpenTable(db::Indexed("SList", p)));
    HGN_TRY(list.MoveFirst());
    while (!list.Eof()) {
      HGN_TRY_ASSIGN(const bool disp, list.Bool("Disp"));
      if (disp) {
        int16_t o = 0, d = 0;
        HGN_TRY_ASSIGN(o, list.Int16("Obj"));
        HGN_TRY_ASSIGN(d, list.Int16("Dms"));
        if (o == 7 || o == 8) members.emplace_back(o, d);
      }
      HGN_TRY(list.MoveNext());
    }
  }
  // The members were gathered first so that the list's recordset is gone before the recursion
  // opens further ones.
  for (const auto& [o, d] : members) {
    HGN_TRY_ASSIGN(const bool in, AllCorners(inside, db, plane, o, d, solidsSeen));
    if (!in) return false;
  }
  return true;
}

}  // namespace

db::Result<float> ObjDirAngle(db::Database& db, int16_t layer, int16_t lbRow) {
  if (layer < 1 || layer > 10) return Fail(QStringLiteral("ObjDirAngle: layer %1 out of 1..10").arg(layer));
  HGN_TRY_ASSIGN(db::Recordset lb, db.OpenTable(db::Indexed("LB", layer)));
  return DirOfRow(db, lb, layer, lbRow, 0);
}

db::Result<bool> PlaneCornersAll(const CornerTest& inside, db::Database& db, db::Recordset& plane, int16_t kind,
                                 int16_t p) {
  std::set<int16_t> seen;
  return AllCorners(inside, db, plane, kind, p, seen);
}

db::Result<bool> PlaneInRegion(const gdi::Region& rgn, db::Database& db, db::Recordset& plane, int16_t layer,
                               int16_t kind, int16_t p) {
  (void)layer;
  return PlaneCornersAll([&](const PointXY& c) { return CornerInRegion(rgn, c); }, db, plane, kind, p);
}

// Writes `start` only for kinds 2 and 3 and after both points were read; otherwise it keeps the
// caller's value.
db::Result<float> PathMemberDirection(db::Recordset& line, db::Database& db, int16_t kind, int16_t p,
                                      PointXY& start) {
  PointXY a, b;
  if (kind == 2) {
    HGN_TRY(MoveToRow(line, p));
    HGN_TRY_ASSIGN(a, ReadPt(line, 1));
    HGN_TRY_ASSIGN(b, ReadPt(line, 2));
  } else if (kind == 3) {
    HGN_TRY_ASSIGN(db::Recordset arc, db.OpenTable("Arc"));
    HGN_TRY(MoveToRow(arc, p));
    HGN_TRY_ASSIGN(a, ReadPt(arc, "At", 1));
    HGN_TRY_ASSIGN(b, ReadPt(arc, "At", 2));
  } else {
    return 0.0f;
  }
  start = PtSet(a.X, a.Y);
  return VecDir(a, b);
}

// Returns the position from 1 in PList `k` of the first displayed zero-length line near `pt`,
// passing over position `m`, or 0 when there is none. Hidden rows and other kinds are counted too:
// a match in the third row gives 3 even if the first two are hidden.
db::Result<int16_t> PathDotMemberAt(db::Database& db, int16_t k, int16_t m, const PointXY& pt) {
  HGN_TRY_ASSIGN(db::Recordset line, db.OpenTable("Line"));
  HGN_TRY_ASSIGN(db::Recordset list, db.OpenTable(db::Indexed("PList", k)));
  HGN_TRY(list.MoveFirst());
  int16_t n = 0;
  while (!list.Eof()) {
    ++n;
    bool disp = false;
    int16_t obj = 0, dms = 0;
    HGN_TRY_ASSIGN(disp, list.Bool("Disp"));
    HGN_TRY_ASSIGN(obj, list.Int16("Obj"));
    HGN_TRY_ASSIGN(dms, list.Int16("Dms"));
    if (disp && obj == 2 && n != m) {
      HGN_TRY(MoveToRow(line, dms));
      PointXY a, b;
      HGN_TRY_ASSIGN(a, ReadPt(line, 1));
      HGN_TRY_ASSIGN(b, ReadPt(line, 2));
      const double dx = static_cast<double>(b.X) - a.X, dy = static_cast<double>(b.Y) - a.Y;
      // Single: the offsets are rounded before they meet the 0.2 bound.
      if (dx * dx + dy * dy == 0.0 && std::fabs(Sng(static_cast<double>(pt.X) - a.X)) < 0.2f &&
          std::fabs(Sng(static_cast<double>(pt.Y) - a.Y)) < 0.2f)
        return n;
    }
    HGN_TRY(list.MoveNext());
  }
  return int16_t{0};
}

// Returns a position from 1 in `hits`, or 0 when it is empty. The choice falls in stages: the
// first hit with Part 3, a sole holder of the highest rank, a hit with a vertex on row `nowLB`,
// then the greatest height of point 5.
db::Result<int16_t> PickTopHit(db::Recordset& plane, const std::vector<PlaneHit>& hits, int16_t nowLB) {
  const int n = static_cast<int>(hits.size());
  if (n == 0) return int16_t{0};
  if (n > INT16_MAX) return Fail(QStringLiteral("PickTopHit: too many candidates"));
  int16_t top = 0;
  for (int i = 0; i < n; ++i) {
    if (hits[i].pick.Part == 3) return static_cast<int16_t>(i + 1);
    if (hits[i].rank >= top) top = hits[i].rank;
  }
  int tied = 0, only = 0;
  for (int i = 0; i < n; ++i) {
    if (hits[i].rank == top) {
      ++tied;
      only = i + 1;
    }
  }
  // Ranks 2, 5, 4 give position 2 here; ranks 2, 5, 5 leave two tied and go on to the stages
  // below, which look at hits of every rank.
  if (tied == 1) return static_cast<int16_t>(only);
  for (int i = 0; i < n; ++i) {
    if (hits[i].pick.Lns == nowLB && hits[i].pick.Vertex > 0) return static_cast<int16_t>(i + 1);
  }
  int16_t best = 1;
  float bestZ = 0.0f;
  for (int i = 0; i < n; ++i) {
    HGN_TRY(MoveToRow(plane, hits[i].pick.Dms));
    HGN_TRY_ASSIGN(const float z, ReadZp(plane, 5));
    // The strict comparison keeps the earlier of equal heights: 0, 3.5, 3.5 gives 2. When no
    // height is above 0, the first hit stands.
    if (z > bestZ) {
      bestZ = z;
      best = static_cast<int16_t>(i + 1);
    }
  }
  return best;
}

}  // namespace hgn
