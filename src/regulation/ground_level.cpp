/*
 * Computes the average ground level of a layer and keeps the outlines it rests on. The planes of
 * the site triangles are cut with the layer's faces, and the resulting ground lines are split
 * where they cross, stripped of loose ends and traced into polygons, each written to its own
 * numbered table. The mean height along those polygons becomes the level stored with the layer.
 * Other code can later turn the same tables into a pixel region and move a label with respect to
 * it. All pixel work reads the shared conversion state from Conv(), so that state must be set
 * before tracing or building a region.
 */
#include "regulation/ground_level.h"

#include <cmath>
#include <string>

#include "geometry/arc_cross.h"
#include "geometry/coords.h"
#include "geometry/faces.h"
#include "geometry/lines.h"
#include "geometry/numbers.h"
#include "model/kind_rows.h"
#include "model/tables.h"
#include "platform/vb/vb.h"
#include "regulation/result_tables.h"
#include "regulation/shadow_casters.h"
#include "regulation/shadow_support.h"

namespace hgn {

using shadow_detail::Fail;

namespace {

// Steps of the loop search of one turn: far beyond what the ground lines of
// one site need, small enough that a tangle of lines ends at once.
constexpr int32_t kLoopSearchBudget = 200000;

double Dist3(const PointXYZ& a, const PointXYZ& b) {
  const double dx = static_cast<double>(b.X) - a.X;
  const double dy = static_cast<double>(b.Y) - a.Y;
  const double dz = static_cast<double>(b.Z) - a.Z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Zero is a class of its own, so a corner exactly on a plane differs from corners on either side;
// GroundLineAdd relies on this to find a face that only has an edge in the plane.
int Sign(float v) { return v > 0.0f ? 1 : (v < 0.0f ? -1 : 0); }

// The point at distance c from P1 along the segment of 3-D length len.
PointXYZ AlongSeg(const SegmentXYZ& s, double c, double len) {
  // A segment without length gives P1 instead of a division by zero.
  const double f = len > 0.0 ? c / len : 0.0;
  return PointXYZ{Sng(s.P1.X + (static_cast<double>(s.P2.X) - s.P1.X) * f),
                  Sng(s.P1.Y + (static_cast<double>(s.P2.Y) - s.P1.Y) * f),
                  Sng(s.P1.Z + (static_cast<double>(s.P2.Z) - s.P1.Z) * f)};
}

gdi::PointL RealToPx(const PointXYZ& p) {
  PointXY w{p.X, p.Y};
  RealToZmn(w);
  return gdi::PointL{GroundPx(w.X, Conv().DeviceTpp.X), GroundPx(w.Y, Conv().DeviceTpp.Y)};
}

// Depth-first search for closed loops along segments whose ends meet within tol. Every loop found
// is joined to the caller's region. The budget is shared by the whole recursion, because the
// number of paths can grow exponentially; when it runs out, the search unwinds and the region
// keeps the loops found so far.
struct LoopSearch {
  const std::vector<SegmentXYZ>& segs;
  float tol;
  gdi::Region& region;
  int32_t budget = kLoopSearchBudget;

  // The chain holds the points walked so far and last is the segment that led to its end. That
  // segment is skipped, or the walk would step straight back and count it as a loop. Each point
  // pushed here is popped again before the next candidate, so the caller gets its chain back
  // unchanged.
  void Add(std::vector<PointXYZ>& chain, size_t last) {
    if (budget <= 0) return;
    --budget;
    const PointXYZ end = chain.back();
    struct Candidate {
      size_t i;
      PointXYZ other;
    };
    std::vector<Candidate> candidates;
    for (size_t i = 0; i < segs.size(); ++i) {
      if (i == last) continue;
      if (SamePoint3D(segs[i].P1, end, tol)) candidates.push_back({i, segs[i].P2});
      if (SamePoint3D(segs[i].P2, end, tol)) candidates.push_back({i, segs[i].P1});
    }
    for (const Candidate& c : candidates) {
      if (budget <= 0) return;
      size_t j = 0;
      for (; j < chain.size(); ++j)
        if (SamePoint3D(c.other, chain[j], tol)) break;
      chain.push_back(c.other);
      // The new point is already on the chain, so j below size - 1 means it met an earlier point.
      // With chain A, B, C, D and a new point B, j is 1 and the polygon is B, A, B, C, D, B: the
      // stretch B-A-B is walked both ways and encloses nothing, leaving the loop B, C, D.
      if (j < chain.size() - 1) {
        // Closed: point j, then the whole chain from its first point.
        std::vector<gdi::PointL> px;
        px.reserve(chain.size() + 1);
        px.push_back(RealToPx(chain[j]));
        for (const PointXYZ& p : chain) px.push_back(RealToPx(p));
        region = gdi::Region::Combine(region, gdi::Region::FromPolygon(px, gdi::PolyFill::Alternate),
                                      gdi::RegionOp::Or);
      } else {
        Add(chain, c.i);
      }
      chain.pop_back();
    }
  }
};

// Rows are inserted in outline order, since GroundLevelAvg takes each row and the one read before
// it as the two ends of a side.
db::Status WritePolygon(db::Database& db, const std::string& name, const std::vector<PointXYZ>& pts) {
  HGN_TRY(WorkTableClear(db, name, "D3", true));
  HGN_TRY_ASSIGN(db::Query q, db.Prepare("INSERT INTO " + db::Quoted(name) + " (\"X\", \"Y\", \"Z\") VALUES (?1, ?2, ?3)"));
  for (const PointXYZ& p : pts) {
    HGN_TRY(q.BindAll({p.X, p.Y, p.Z}));
    HGN_TRY_ASSIGN(const bool row, q.Step());
    (void)row;
  }
  return db::Ok();
}

struct SiteTriangle {
  TriPts pts{};
  TriVals zs{};
};

db::Status GroundLevelRun(db::Database& db, int16_t layer) {
  // The tables must go before anything is traced: readers count up from 1 until a table is
  // missing, so leftovers of an earlier run with more polygons would be read as part of this one.
  // Dropping them first also leaves none behind when the layer has no triangles.
  HGN_TRY(GroundGroupTablesDrop(db, layer));
  std::vector<SiteTriangle> triangles;
  {
    HGN_TRY(ForEachLiveRow(db, "Plot", layer, [&](db::Recordset& rs, int32_t) -> db::Status {
      SiteTriangle t;
      for (int k = 0; k < 3; ++k) {
        const std::string n = std::to_string(k + 1);
        HGN_TRY_ASSIGN(t.pts[k].X, rs.Single("Pt(" + n + ")_X"));
        HGN_TRY_ASSIGN(t.pts[k].Y, rs.Single("Pt(" + n + ")_Y"));
        HGN_TRY_ASSIGN(t.zs[k], rs.Single("Zp(" + n + ")"));
      }
      triangles.push_back(t);
      return db::Ok();
    }));
  }
  HGN_TRY_ASSIGN(db::Recordset lr, shadow_detail::OpenLayerRow(db, layer));
  // Without site triangles only GL is written and GLCng keeps its value, unlike the write at the
  // end, which clears it.
  if (triangles.empty()) return lr.Write("GL", 0.0f);

  std::vector<CasterFace> faces;
  HGN_TRY(LayerPlanesCollect(db, layer, 0.0f, faces));
  std::vector<SegmentXYZ> list;
  for (const SiteTriangle& t : triangles) {
    PointXYZ n;
    float d = 0.0f;
    // A triangle whose corners are in line has no plane and no ground line.
    if (!FacePlane2(t.pts, t.zs, n, d)) continue;
    const std::array<PointXYZ, 4> tri{PointXYZ{t.pts[0].X, t.pts[0].Y, t.zs[0]},
                                      PointXYZ{t.pts[1].X, t.pts[1].Y, t.zs[1]},
                                      PointXYZ{t.pts[2].X, t.pts[2].Y, t.zs[2]},
                                      PointXYZ{t.pts[0].X, t.pts[0].Y, t.zs[0]}};
    for (const CasterFace& f : faces) GroundLineAdd(tri, n, d, f, list);
  }
  // Cleaning and tracing share one tolerance, so ends that count as joined when loose lines are
  // removed also join when the outline is walked.
  const float tol = Sng(TwipRealLength() / 2.0);
  GroundLinesClean(list, tol);
  float gl = 0.0f;
  // Fewer than three lines cannot enclose an area; the level then stays 0 and no table is written.
  if (list.size() > 2) {
    HGN_TRY(GroundGroupsTrace(list, db, layer, tol));
    HGN_TRY_ASSIGN(gl, GroundLevelAvg(db, layer));
  }
  return lr.Write({{"GL", gl}, {"GLCng", false}});
}

}  // namespace

// Rounds to the nearest pixel with halves going to the even one: 30 at 12 per pixel is 2.5 and
// gives 2. A scale that is not positive gives 0, and results outside the 32-bit range are held at
// its ends, because converting them directly would be undefined.
int32_t GroundPx(float v, float tpp) {
  if (!(tpp > 0.0f)) return 0;
  const double px = vb::RoundHalfEven(static_cast<double>(Round2(v)) / tpp);
  if (!(px > -2147483648.0 && px < 2147483647.0)) return px > 0 ? INT32_MAX : INT32_MIN;
  return static_cast<int32_t>(px);
}

// Adds the line in which a face meets the plane of a triangle, limited to the triangle. The
// triangle comes as a closed ring, its first corner repeated as the fourth point. Corners are
// sorted by their side of the plane; if all four agree, including all lying in it, there is no
// line.
void GroundLineAdd(const std::array<PointXYZ, 4>& t, const PointXYZ& n, float d, const CasterFace& face,
                   std::vector<SegmentXYZ>& list) {
  std::array<int, 4> sign{};
  for (size_t k = 0; k < 4; ++k) {
    PointXYZ q = face.C[k];
    sign[k] = Sign(PtPlaneFoot(n, d, q));
  }
  if (sign[0] == sign[1] && sign[1] == sign[2] && sign[2] == sign[3]) return;
  constexpr std::array<std::array<size_t, 2>, 4> edges{{{3, 0}, {0, 1}, {1, 2}, {2, 3}}};
  int found = 0;
  Segment3 seg{};
  for (const auto& e : edges) {
    if (sign[e[0]] == sign[e[1]]) continue;
    PointXYZ cross;
    SegPlaneCrossPt(n, d, Segment3{face.C[e[0]], face.C[e[1]]}, cross);
    // A corner lying on the plane is met by both edges that share it, giving the same point twice.
    // Points closer than 0.1 therefore count as one, and the search goes on for a real second end.
    if (found == 0 || Dist3(seg[0], cross) < 0.1) {
      seg[0] = cross;
      found = 1;
    } else {
      seg[1] = cross;
      found = 2;
      break;
    }
  }
  if (found < 2) return;
  if (!PolyLineCut3D(t, seg)) return;
  const double dx = static_cast<double>(seg[1].X) - seg[0].X;
  const double dy = static_cast<double>(seg[1].Y) - seg[0].Y;
  // Measured in plan only: an upright line has no plan length and would add no weight to the
  // average.
  if (std::sqrt(dx * dx + dy * dy) <= 0.1) return;
  auto near = [](const PointXYZ& a, const PointXYZ& b) {
    return std::fabs(static_cast<double>(a.X) - b.X) < 0.1 && std::fabs(static_cast<double>(a.Y) - b.Y) < 0.1;
  };
  // The same line, in either direction, is kept once; faces sharing an edge or neighbouring
  // triangles can yield it twice. Heights are not compared.
  for (const SegmentXYZ& s : list) {
    if ((near(s.P1, seg[0]) || near(s.P2, seg[0])) && (near(s.P1, seg[1]) || near(s.P2, seg[1]))) return;
  }
  list.push_back(SegmentXYZ{seg[0], seg[1]});
}

// Works in three steps: collect the crossings of every pair, split the lines there, then drop what
// is not joined at both ends. The tracing only follows segments from end to end, so a crossing in
// the middle of a line would be invisible to it without the split.
void GroundLinesClean(std::vector<SegmentXYZ>& list, float tol) {
  const size_t n = list.size();
  std::vector<std::vector<float>> cuts(n, std::vector<float>{0.0f});
  for (size_t i = 0; i + 1 < n; ++i) {
    const Segment3 si{list[i].P1, list[i].P2};
    const double li = Dist3(list[i].P1, list[i].P2);
    for (size_t j = i + 1; j < n; ++j) {
      const Segment3 sj{list[j].P1, list[j].P2};
      const float d1 = PtSegDist3D(si, list[j].P1);
      const float d2 = PtSegDist3D(si, list[j].P2);
      if (!(std::fabs(static_cast<double>(d1) - d2) > 0.1)) continue;
      const double sum = std::fabs(static_cast<double>(d1)) + std::fabs(static_cast<double>(d2));
      if (!(sum > 0.0)) continue;
      const double lj = Dist3(list[j].P1, list[j].P2);
      // The crossing is placed on line j in the ratio of its end distances from line i: with
      // distances 1 and 3 and a length of 8 it lies 2 from P1. This is only an estimate, so the
      // point must then prove to lie on both segments.
      const PointXYZ x = AlongSeg(list[j], std::fabs(static_cast<double>(d1)) / sum * lj, lj);
      if (!PtOnSeg3D(si, x) || !PtOnSeg3D(sj, x)) continue;
      const double ci = Dist3(list[i].P1, x);
      // A crossing within 0.1 of an end needs no cut, as the lines already meet there.
      if (ci > 0.1 && ci < li - 0.1) cuts[i].push_back(Sng(ci));
      const double cj = Dist3(list[j].P1, x);
      if (cj > 0.1 && cj < lj - 0.1) cuts[j].push_back(Sng(cj));
    }
  }
  std::vector<SegmentXYZ> split;
  for (size_t i = 0; i < n; ++i) {
    if (cuts[i].size() <= 1) {
      split.push_back(list[i]);
      continue;
    }
    const double len = Dist3(list[i].P1, list[i].P2);
    std::vector<float>& c = cuts[i];
    SortUniqueSng(c);
    const size_t first = split.size();
    double prev = 0.0;
    for (float cut : c) {
      if (cut - prev > tol) {
        split.push_back(SegmentXYZ{AlongSeg(list[i], prev, len), AlongSeg(list[i], cut, len)});
        prev = cut;
      }
    }
    // A remainder no longer than tol is not made a piece but given to the last one. With length
    // 10, tol 0.5 and cuts at 4 and 9.8 the pieces are 0 to 4 and 4 to 10, so the line still ends
    // exactly at its P2.
    if (len - prev > tol) {
      split.push_back(SegmentXYZ{AlongSeg(list[i], prev, len), list[i].P2});
    } else if (split.size() > first) {
      split.back().P2 = list[i].P2;
    } else {
      split.push_back(list[i]);  // every cut at its start: kept whole
    }
  }
  std::vector<bool> alive(split.size(), true);
  // Removing one segment can leave its neighbour with a loose end, so passes repeat until one
  // removes nothing. Each further pass requires a removal, which guarantees an end.
  for (bool removed = true; removed;) {
    removed = false;
    for (size_t i = 0; i < split.size(); ++i) {
      if (!alive[i]) continue;
      for (const PointXYZ* end : {&split[i].P1, &split[i].P2}) {
        bool joined = false;
        for (size_t j = 0; j < split.size() && !joined; ++j) {
          if (j == i || !alive[j]) continue;
          joined = SamePoint3D(*end, split[j].P1, tol) || SamePoint3D(*end, split[j].P2, tol);
        }
        if (!joined) {
          alive[i] = false;
          removed = true;
          break;
        }
      }
    }
  }
  list.clear();
  for (size_t i = 0; i < split.size(); ++i)
    if (alive[i]) list.push_back(split[i]);
}

// Each turn builds the region of the loops reachable from the first remaining segment, walks one
// outline along its edge and writes it as the next table. Segments not used go to the next turn. A
// walk uses up at least its starting segment, so the list shrinks and the loop ends.
db::Status GroundGroupsTrace(const std::vector<SegmentXYZ>& list, db::Database& db, int16_t layer, float tol) {
  std::vector<SegmentXYZ> rest = list;
  int32_t k = 0;
  const ConvState& cs = Conv();
  while (rest.size() > 2) {
    gdi::Region region;
    {
      std::vector<PointXYZ> chain{rest[0].P1, rest[0].P2};
      LoopSearch search{rest, tol, region};
      search.Add(chain, 0);
    }
    std::vector<SegmentXYZ> kept;
    int start = -1;
    bool startAtP1 = true;
    for (const SegmentXYZ& s : rest) {
      PointXY a{s.P1.X, s.P1.Y};
      PointXY b{s.P2.X, s.P2.Y};
      RealToZmn(a);
      RealToZmn(b);
      const double dx = static_cast<double>(b.X) - a.X;
      const double dy = static_cast<double>(b.Y) - a.Y;
      const double l = std::sqrt(dx * dx + dy * dy);
      bool out1 = false;
      bool out2 = false;
      // Two points are tested, one on each side of the middle, two screen units away at right
      // angles. For dx 10, dy 0 and a ScreenTpp.Y of 15 they lie 30 above and below. A segment too
      // short to have a direction leaves both flags false and is dropped.
      if (l > 0.1) {
        const double tx = cs.ScreenTpp.X;
        const double ty = cs.ScreenTpp.Y;
        const float x1 = Sng(a.X + dx / 2 - 2 * dy * tx / l);
        const float y1 = Sng(a.Y + dy / 2 + 2 * dx * ty / l);
        const float x2 = Sng(a.X + dx / 2 + 2 * dy * tx / l);
        const float y2 = Sng(a.Y + dy / 2 - 2 * dx * ty / l);
        out1 = !region.Contains(GroundPx(x1, cs.DeviceTpp.X), GroundPx(y1, cs.DeviceTpp.Y));
        out2 = !region.Contains(GroundPx(x2, cs.DeviceTpp.X), GroundPx(y2, cs.DeviceTpp.Y));
      }
      if (!out1 && !out2) continue;  // an inner line of the union
      // An outline starts on a segment with the region on one side only. Its direction is chosen
      // so that the outside is on the same hand whichever end is P1. Segments with both sides
      // outside are kept as well, since they may belong to a loop of a later turn.
      if (start < 0 && out1 != out2) {
        start = static_cast<int>(kept.size());
        startAtP1 = out1;
      }
      kept.push_back(s);
    }
    // No segment with exactly one side outside: no polygon can start, and a
    // new turn would find the same; the polygons found so far stand.
    if (start < 0) break;
    std::vector<bool> taken(kept.size(), false);
    const SegmentXYZ& first = kept[static_cast<size_t>(start)];
    std::vector<PointXYZ> poly{startAtP1 ? first.P1 : first.P2, startAtP1 ? first.P2 : first.P1};
    taken[static_cast<size_t>(start)] = true;
    for (size_t step = 1; step < kept.size(); ++step) {
      const PointXYZ cur = poly.back();
      for (size_t i = 0; i < kept.size(); ++i) {
        if (taken[i]) continue;
        if (SamePoint3D(kept[i].P1, cur, tol)) {
          poly.push_back(kept[i].P2);
        } else if (SamePoint3D(kept[i].P2, cur, tol)) {
          poly.push_back(kept[i].P1);
        } else {
          continue;
        }
        taken[i] = true;
        break;
      }
      // A closed outline carries its first point again as its last, so the closing side is among
      // the row pairs that GroundLevelAvg sums.
      if (SamePoint3D(poly.back(), poly.front(), tol)) break;
    }
    ++k;
    HGN_TRY(WritePolygon(db, GroundGroupTable(layer, k), poly));
    rest.clear();
    for (size_t i = 0; i < kept.size(); ++i) {
      if (taken[i]) continue;
      const double d = Dist3(kept[i].P1, kept[i].P2);
      if (d * d > 0.1) rest.push_back(kept[i]);
    }
  }
  return db::Ok();
}

// Mean height weighted by plan length: a side of length 10 at mean height 1 and one of length 30
// at mean height 2 give 70 / 40 = 1.75. The previous point is forgotten at each new table, so no
// side is made up between two polygons.
db::Result<float> GroundLevelAvg(db::Database& db, int16_t layer) {
  float s = 0.0f;
  float t = 0.0f;
  for (int32_t k = 1;; ++k) {
    const std::string name = GroundGroupTable(layer, k);
    if (!db.TableExists(name)) break;
    HGN_TRY_ASSIGN(db::Recordset rs, db.OpenTable(name));
    HGN_TRY(rs.MoveFirst());
    bool havePrev = false;
    PointXYZ prev;
    while (!rs.Eof()) {
      PointXYZ p;
      HGN_TRY_ASSIGN(p.X, rs.Single("X"));
      HGN_TRY_ASSIGN(p.Y, rs.Single("Y"));
      HGN_TRY_ASSIGN(p.Z, rs.Single("Z"));
      if (havePrev) {
        const double dx = static_cast<double>(p.X) - prev.X;
        const double dy = static_cast<double>(p.Y) - prev.Y;
        // Single: both sums are kept in Single, as GL is stored.
        const float l = Sng(std::sqrt(dx * dx + dy * dy));
        const float h = Sng((static_cast<double>(p.Z) + prev.Z) / 2.0);
        s = Sng(static_cast<double>(s) + l);
        t = Sng(static_cast<double>(t) + static_cast<double>(h) * l);
      }
      prev = p;
      havePrev = true;
      HGN_TRY(rs.MoveNext());
    }
  }
  // No length at all: no ground line, level 0.
  if (!(s > 0.0f)) return 0.0f;
  return Sng(static_cast<double>(t) / s);
}

// Adds the polygons to whatever the region already holds, using the conversion state in force at
// the call. A positive grow, in pixels, widens each polygon by joining copies shifted diagonally.
db::Status GroundRgnMake(db::Database& db, int16_t layer, gdi::Region& region, float grow) {
  const ConvState& cs = Conv();
  for (int32_t k = 1;; ++k) {
    const std::string name = GroundGroupTable(layer, k);
    if (!db.TableExists(name)) break;
    HGN_TRY_ASSIGN(db::Recordset rs, db.OpenTable(name));
    HGN_TRY(rs.MoveFirst());
    std::vector<gdi::PointL> px;
    while (!rs.Eof()) {
      PointXY p;
      HGN_TRY_ASSIGN(p.X, rs.Single("X"));
      HGN_TRY_ASSIGN(p.Y, rs.Single("Y"));
      RealToZmn(p);
      px.push_back(gdi::PointL{GroundPx(p.X, cs.DeviceTpp.X), GroundPx(p.Y, cs.DeviceTpp.Y)});
      HGN_TRY(rs.MoveNext());
    }
    if (px.empty()) continue;
    px.push_back(px.front());
    gdi::Region poly = gdi::Region::FromPolygon(px, gdi::PolyFill::Alternate);
    region = gdi::Region::Combine(region, poly, gdi::RegionOp::Or);
    if (grow > 0.0f) {
      const int32_t g = static_cast<int32_t>(vb::RoundHalfEven(grow));
      const int32_t g2 = static_cast<int32_t>(vb::RoundHalfEven(2.0 * grow));
      // Offsets add up, as the same polygon is moved each time. For grow 3 the copies lie at
      // (-3,-3), (3,3), (-3,3) and (3,-3). Both steps are rounded separately: grow 2.5 gives g 2
      // and g2 5, hence shifts of -2 and 3.
      const std::array<gdi::PointL, 4> moves{{{-g, -g}, {g2, g2}, {-g2, 0}, {g2, -g2}}};
      for (const gdi::PointL& m : moves) {
        poly.Offset(m.x, m.y);
        region = gdi::Region::Combine(region, poly, gdi::RegionOp::Or);
      }
    }
  }
  return db::Ok();
}

// Tests eight points around the label and moves it one step, using the middle of the run of inside
// or outside points. Index 0 points to smaller Y and the index rises by 45 degrees through smaller
// X.
void LabelPosOutsideRgn(const gdi::Region& region, PointXY& point) {
  const ConvState& cs = Conv();
  // No paper width: no step to take, the label stays where it is.
  if (cs.PaperW == 0) return;
  const double mm = static_cast<double>(cs.DevExtX) / cs.PaperW;
  const double e = 2.2 * mm;
  const double pi = static_cast<double>(kPi);
  std::array<bool, 8> inside{};
  int i = 0;
  for (int j = 0; j < 8; ++j) {
    const double a = (j + 2) * pi / 4.0;
    const float x = Sng(point.X + e * std::cos(a));
    const float y = Sng(point.Y - e * std::sin(a));
    inside[static_cast<size_t>(j)] = region.Contains(GroundPx(x, cs.DeviceTpp.X), GroundPx(y, cs.DeviceTpp.Y));
    if (inside[static_cast<size_t>(j)]) ++i;
  }
  double g = 0.0;
  // The run searched for is the one not containing index 0, so it cannot wrap and its first index
  // is its start. With 2, 3 and 4 inside, g is 3, and minus 4 it points the opposite way, to 7.
  // With six or more inside, both branches point to the middle of the inside run instead.
  if (!inside[0]) {
    int a = 0;
    for (int j = 0; j < 8; ++j)
      if (inside[static_cast<size_t>(j)]) {
        a = j;
        break;
      }
    g = (2.0 * a + i - 1) / 2.0;
    if (i < 6) g -= 4.0;
  } else {
    int b = 0;
    for (int j = 0; j < 8; ++j)
      if (!inside[static_cast<size_t>(j)]) {
        b = j;
        break;
      }
    g = (2.0 * b + 7 - i) / 2.0;
    if (i > 5) g += 4.0;
  }
  const double a = (g + 2.0) * pi / 4.0;
  point.X = Sng(point.X + e * std::cos(a));
  point.Y = Sng(point.Y - e * std::sin(a) + 0.5 * mm);
}

// The guard stands before CanonicalConvSet, and the run needs that state for its pixel tests.
// Commit comes last, so an error on the way returns with the savepoint uncommitted.
db::Status GroundLevelCalc(db::Database& db, int16_t layer) {
  HGN_TRY(shadow_detail::CheckLayer(layer));
  db::Savepoint sp(db);
  HGN_TRY(sp.status());
  ConvStateGuard guard;
  HGN_TRY(CanonicalConvSet(db, layer));
  HGN_TRY(GroundLevelRun(db, layer));
  return sp.Commit();
}

}  // namespace hgn
