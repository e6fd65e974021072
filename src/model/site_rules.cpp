/*
 * Answers geometric questions about a layer's site triangles, roads and measurement lines from
 * their tables, keeping nothing between calls. An edge shared by two triangles is interior:
 * SiteOuterEdges marks the others, SiteOutlineLoops chains those into loops, and the corner test
 * looks its point up in the loops. The two overlap searches share one crossing test and stop at
 * the first row that meets it. Picking and the point test also depend on the current view
 * conversion, since they compare in window units or pixels. Corner and edge numbers passed in
 * count from 1, the arrays behind them from 0.
 */
#include "model/site_rules.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "geometry/coords.h"
#include "geometry/faces.h"
#include "geometry/hit_snap.h"
#include "geometry/lines.h"
#include "model/kind_rows.h"
#include "model/rowaccess.h"
#include "model/rules_support.h"
#include "platform/gdi/region.h"

namespace hgn {

using rules_detail::Fail;
using rules_detail::MoveToRow;
using rules_detail::ReadPt;
using rules_detail::ReadSiteTri;
using rules_detail::SiteTri;

namespace {

// The tolerance is a box, not a circle, and its limit is excluded: with 0.1, offsets of 0.09 in
// both X and Y pass although the points are about 0.127 apart.
bool Near(const PointXY& a, const PointXY& b, float tol) {
  return std::fabs(Sng(static_cast<double>(a.X) - b.X)) < tol && std::fabs(Sng(static_cast<double>(a.Y) - b.Y)) < tol;
}

int16_t NextCorner3(int16_t k) { return k == 3 ? 1 : static_cast<int16_t>(k + 1); }

bool AmongCorners(const SiteTri& t, const PointXY& p) {
  for (const PointXY& c : t.Pt) {
    if (Near(p, c, 0.1f)) return true;
  }
  return false;
}

// Heights are left out, so edges that meet in plan join even where their ends differ in Z.
bool Joins(const PointXYZ& a, const PointXYZ& b) { return Near(PtSet(a.X, a.Y), PtSet(b.X, b.Y), 0.01f); }

}  // namespace

db::Result<bool> SiteEdgeIsOuter(db::Database& db, int16_t layer, int16_t p, int16_t k, int16_t& neighbour) {
  if (k < 1 || k > 3) return Fail(QStringLiteral("SiteEdgeIsOuter: edge %1 out of 1..3").arg(k));
  HGN_TRY_ASSIGN(db::Recordset plot, db.OpenTable("Plot"));
  HGN_TRY(MoveToRow(plot, p));
  PointXY e1, e2;
  HGN_TRY_ASSIGN(e1, ReadPt(plot, k));
  // Both ends are read before the search, which runs on this same recordset and moves its cursor
  // off row p.
  HGN_TRY_ASSIGN(e2, ReadPt(plot, NextCorner3(k)));

  HGN_TRY_ASSIGN(const int32_t found, FindLiveRow(plot, layer, [&](db::Recordset& rs, int32_t pos) -> db::Result<bool> {
    // The piece has both ends among its own corners, so without this skip it would count as its
    // own neighbour.
    if (pos == p) return false;
    HGN_TRY_ASSIGN(const SiteTri t, ReadSiteTri(rs));
    return AmongCorners(t, e1) && AmongCorners(t, e2);
  }));
  if (found == 0) return true;
  neighbour = static_cast<int16_t>(found);
  return false;
}

db::Result<std::vector<SitePieceEdges>> SiteOuterEdges(db::Database& db, int16_t layer) {
  std::vector<SitePieceEdges> pieces;
  // Runs parallel to pieces: the same index means the same row. With the corners in memory,
  // comparing every edge with every other piece needs no further reads of the table.
  std::vector<SiteTri> tris;
  HGN_TRY(ForEachLiveRow(db, "Plot", layer, [&](db::Recordset& rs, int32_t pos) -> db::Status {
    HGN_TRY_ASSIGN(const SiteTri t, ReadSiteTri(rs));
    SitePieceEdges e;
    e.pos = static_cast<int16_t>(pos);
    for (size_t k = 0; k < 3; ++k) e.corner[k] = Pt3Set(t.Pt[k].X, t.Pt[k].Y, t.Zp[k]);
    pieces.push_back(e);
    tris.push_back(t);
    return db::Ok();
  }));
  for (size_t i = 0; i < pieces.size(); ++i) {
    for (size_t k = 0; k < 3; ++k) {
      const PointXY e1 = tris[i].Pt[k], e2 = tris[i].Pt[(k + 1) % 3];
      bool shared = false;
      for (size_t j = 0; j < tris.size() && !shared; ++j) {
        // Only membership among the corners counts, so a shared edge is recognised whichever
        // direction the other triangle runs it in.
        shared = j != i && AmongCorners(tris[j], e1) && AmongCorners(tris[j], e2);
      }
      pieces[i].outer[k] = !shared;
    }
  }
  return pieces;
}

db::Result<std::vector<std::vector<PointXYZ>>> SiteOutlineLoops(db::Database& db, int16_t layer) {
  struct Edge {
    PointXYZ a, b;
  };
  HGN_TRY_ASSIGN(const std::vector<SitePieceEdges> pieces, SiteOuterEdges(db, layer));
  std::vector<Edge> edges;
  for (const SitePieceEdges& p : pieces) {
    for (size_t k = 0; k < 3; ++k) {
      if (p.outer[k]) edges.push_back(Edge{p.corner[k], p.corner[(k + 1) % 3]});
    }
  }
  std::vector<std::vector<PointXYZ>> loops;
  std::vector<bool> taken(edges.size(), false);
  // Two triangles A,B,C and A,C,D share the edge A-C. The outer edges left are A-B, B-C, C-D and
  // D-A; starting at A-B the chain adds B, C and D, then D-A ends at the start, giving the loop A,
  // B, C, D.
  for (std::size_t start = 0; start < edges.size(); ++start) {
    if (taken[start]) continue;
    taken[start] = true;
    std::vector<PointXYZ> loop{edges[start].a};
    PointXYZ last = edges[start].b;
    while (!Joins(last, edges[start].a)) {
      loop.push_back(last);  // each corner with the height of the edge that reaches it
      bool found = false;
      for (std::size_t e = 0; e < edges.size(); ++e) {
        // Only an edge's start is matched, so the chain never runs an edge backwards. Each step
        // takes one edge for good, which guarantees that the loop ends.
        if (taken[e] || !Joins(edges[e].a, last)) continue;
        taken[e] = true;
        last = edges[e].b;
        found = true;
        break;
      }
      if (!found) break;  // an open chain ends at its last corner
    }
    loops.push_back(std::move(loop));
  }
  return loops;
}

db::Result<std::vector<PointXYZ>> SiteOutlineCollect(db::Database& db, int16_t layer) {
  HGN_TRY_ASSIGN(std::vector<std::vector<PointXYZ>> loops, SiteOutlineLoops(db, layer));
  if (loops.empty()) return std::vector<PointXYZ>{};
  // The loop is moved out of the local list, which is discarded here anyway.
  return std::move(loops.front());
}

db::Result<int16_t> PlotFirstOuterSide(db::Database& db, int16_t layer, int16_t p) {
  for (int16_t k = 1; k <= 3; ++k) {
    int16_t nb = 0;
    // Each call searches the table again, so a piece with no outer edge costs three searches. The
    // neighbour it reports is not needed.
    HGN_TRY_ASSIGN(const bool outer, SiteEdgeIsOuter(db, layer, p, k, nb));
    if (outer) return k;
  }
  return int16_t{1};
}

db::Result<float> PlotOuterSideLowZ(db::Database& db, int16_t layer, int16_t p, int16_t& side, int16_t& nextSide) {
  // Both output numbers are set before the row's heights are read, so they may have changed even
  // when a failure comes back.
  HGN_TRY_ASSIGN(side, PlotFirstOuterSide(db, layer, p));
  nextSide = NextCorner3(side);
  HGN_TRY_ASSIGN(db::Recordset plot, db.OpenTable("Plot"));
  HGN_TRY(MoveToRow(plot, p));
  HGN_TRY_ASSIGN(const SiteTri t, ReadSiteTri(plot));
  // The minimum is over all three corners, including the one that is not on the chosen side.
  return std::min({t.Zp[0], t.Zp[1], t.Zp[2]});
}

db::Result<bool> SiteVertexInner(db::Database& db, int16_t layer, int16_t p, int16_t c) {
  if (c < 1 || c > 3) return Fail(QStringLiteral("SiteVertexInner: corner %1 out of 1..3").arg(c));
  HGN_TRY_ASSIGN(const std::vector<std::vector<PointXYZ>> loops, SiteOutlineLoops(db, layer));
  HGN_TRY_ASSIGN(db::Recordset plot, db.OpenTable("Plot"));
  HGN_TRY(MoveToRow(plot, p));
  HGN_TRY_ASSIGN(const PointXY pc, ReadPt(plot, c));
  // Both ends of every outer edge appear in some loop, a broken chain's last corner included, so a
  // corner found in none is touched by no outer edge. The hub of a closed fan of triangles is such
  // a corner.
  for (const std::vector<PointXYZ>& loop : loops) {
    for (const PointXYZ& q : loop) {
      if (Near(PtSet(q.X, q.Y), pc, 0.01f)) return false;
    }
  }
  return true;
}

bool SegCrossesTriangle(const std::array<PointXY, 3>& tri, const Segment& seg) {
  for (int k = 0; k < 3; ++k) {
    const Segment edge{tri[k], tri[(k + 1) % 3]};
    // A proper crossing needs the edge's ends on opposite sides of the segment's line and the
    // segment's ends on opposite sides of the edge's line. For the edge (0,0)-(10,0), the segment
    // (5,-5)-(5,5) gives -25 both times and crosses; (5,0)-(5,5) gives 0 the second time and only
    // touches.
    const double a = PtLineDist(seg, edge[0]);
    const double b = PtLineDist(seg, edge[1]);
    if (a * b >= 0) continue;
    const double c = PtLineDist(edge, seg[0]);
    const double d = PtLineDist(edge, seg[1]);
    if (c * d < 0) return true;
  }
  return false;
}

db::Result<bool> SiteOverlaps(db::Database& db, int16_t layer, const Segment& seg) {
  HGN_TRY_ASSIGN(const int32_t found, FindLiveRow(db, "Plot", layer, [&](db::Recordset& rs, int32_t) -> db::Result<bool> {
    HGN_TRY_ASSIGN(const SiteTri t, ReadSiteTri(rs));
    return SegCrossesTriangle(t.Pt, seg);
  }));
  return found > 0;
}

db::Result<bool> RoadOverlaps(db::Database& db, int16_t layer, const std::array<PointXY, 3>& tri) {
  // The mirror of SiteOverlaps: here the triangle is fixed and the stored roads supply the
  // segments.
  HGN_TRY_ASSIGN(const int32_t found, FindLiveRow(db, "Road", layer, [&](db::Recordset& rs, int32_t) -> db::Result<bool> {
    Segment s;
    HGN_TRY_ASSIGN(s[0], ReadPt(rs, 1));
    HGN_TRY_ASSIGN(s[1], ReadPt(rs, 2));
    return SegCrossesTriangle(tri, s);
  }));
  return found > 0;
}

db::Result<bool> PointInSite(db::Database& db, int16_t layer, const PointXY& pt) {
  if (!TableExists(db, "Plot")) return false;
  const ConvState& cs = Conv();
  const auto px = AxisPixel(pt.X, cs.ScreenTpp.X);
  const auto py = AxisPixel(pt.Y, cs.ScreenTpp.Y);
  if (!px || !py) return false;  // a point with no pixel lies in no region
  // No region reaches the last pixel of the range (its right edge is left out).
  if (*px == std::numeric_limits<int32_t>::max() || *py == std::numeric_limits<int32_t>::max()) return false;

  HGN_TRY_ASSIGN(const int32_t found, FindLiveRow(db, "Plot", layer, [&](db::Recordset& rs, int32_t) -> db::Result<bool> {
    HGN_TRY_ASSIGN(const SiteTri t, ReadSiteTri(rs));
    std::array<gdi::PointL, 3> poly{};
    for (int i = 0; i < 3; ++i) {
      PointXY w = t.Pt[i];
      // Stored corners are real millimetres while the point is in window units, so the corners are
      // converted before both are divided into pixels.
      RealToZmn(w);
      const auto x = AxisPixel(w.X, cs.ScreenTpp.X);
      const auto y = AxisPixel(w.Y, cs.ScreenTpp.Y);
      // A piece whose corners have no pixel cannot be drawn, so nothing lies in it.
      if (!x || !y) return false;
      poly[i] = gdi::PointL{*x, *y};
    }
    // The triangle's pixel at the point alone: a far corner costs nothing.
    const std::vector<gdi::PointL> corners(poly.begin(), poly.end());
    // The clip rectangle is one pixel wide and high, so a region that is not empty means exactly
    // that the point's pixel is inside. Having turned away the largest pixel number above also
    // keeps the + 1 from overflowing.
    return !gdi::Region::FromPolygonIn(corners, gdi::RectI{*px, *py, *px + 1, *py + 1}).IsEmpty();
  }));
  return found > 0;
}

db::Result<bool> RoadsOnSiteEdge(db::Database& db, int16_t layer, int32_t s, int32_t e, std::vector<int16_t>& roads) {
  // Kept apart from the list, which may already hold positions from the caller and so cannot tell
  // whether this call added one.
  bool any = false;
  HGN_TRY(ForEachLiveRow(db, "Road", layer, [&](db::Recordset& rs, int32_t pos) -> db::Status {
    HGN_TRY_ASSIGN(const int32_t rx, rs.Long("RRef_X"));
    HGN_TRY_ASSIGN(const int32_t ry, rs.Long("RRef_Y"));
    if (rx == s && ry == e) {
      roads.push_back(static_cast<int16_t>(pos));
      any = true;
    }
    return db::Ok();
  }));
  return any;
}

db::Result<bool> MLPick(db::Database& db, int16_t layer, bool shown, PointXY& pt, int16_t& line, int16_t& segment,
                        bool* end) {
  line = 0;
  segment = 0;
  if (end != nullptr) *end = false;
  if (!shown) return false;
  // The order decides between rivals: any hit on the 5 m line wins over the 10 m line, and within
  // a table the body of an earlier row wins over an end of a later one.
  for (int16_t l = 1; l <= 2; ++l) {
    const std::string name = db::Name("Ly", layer, l == 1 ? "ML5" : "ML10");
    if (!TableExists(db, name)) continue;
    HGN_TRY_ASSIGN(db::Recordset t, db.OpenTable(name));
    HGN_TRY(t.MoveFirst());
    int16_t row = 0;
    while (!t.Eof()) {
      ++row;
      Segment s;
      HGN_TRY_ASSIGN(s[0], ReadPt(t, 1));
      HGN_TRY_ASSIGN(s[1], ReadPt(t, 2));
      RealToZmn(s[0]);
      RealToZmn(s[1]);
      for (const PointXY& e : s) {
        // Ends go before the body because a point near an end is usually near the body too, and
        // would otherwise never be reported as an end.
        if (SnapPointToPoint(e, pt)) {
          line = l;
          segment = row;
          if (end != nullptr) *end = true;
          return true;
        }
      }
      // The body takes the row; the point stays where it was.
      PointXY foot = pt;
      if (PtNearSeg(s, foot)) {
        line = l;
        segment = row;
        return true;
      }
      HGN_TRY(t.MoveNext());
    }
  }
  return false;
}

db::Result<bool> SegChainPath(db::Recordset& table, int32_t a, int32_t b, std::vector<PointXY>& points,
                              const PointXY& endPt) {
  if (points.empty()) return true;
  // The cursor goes back where the caller left it.
  const bool atEof = table.Eof();
  std::optional<db::Bookmark> mark;
  if (table.HasCurrent()) {
    HGN_TRY_ASSIGN(mark, table.CurrentBookmark());
  }
  // Past the last row there is no bookmark to return to, so that position is rebuilt by stepping
  // once beyond the last row. An empty table needs nothing.
  auto restore = [&]() -> db::Status {
    if (mark) return table.MoveToBookmark(*mark);
    if (atEof) {
      HGN_TRY(table.MoveLast());
      if (table.HasCurrent()) return table.MoveNext();
    }
    return db::Ok();
  };

  HGN_TRY_ASSIGN(const int64_t count, table.RecordCount());
  // One more than the row count, so that rows counted from 1 index it directly; entry 0 is unused.
  std::vector<bool> available(static_cast<std::size_t>(count) + 1, true);
  // The start segment is taken from the outset, or the chain could run straight back along it. If
  // b is the same segment it can never be reached, and the result is True.
  if (a >= 1 && a <= count) available[static_cast<std::size_t>(a)] = false;

  bool reached = false;
  int64_t before = 0;
  // Rows need not be stored in chain order, so the table is read repeatedly. If the chain runs 1,
  // 3, 2, 4 from a = 1 to b = 4, the first pass takes row 3 and the second takes row 2 and reaches
  // row 4.
  while (!reached) {
    int64_t counted = 0;
    HGN_TRY(table.MoveFirst());
    int64_t row = 0;
    while (!table.Eof() && !reached) {
      ++row;
      if (available[static_cast<std::size_t>(row)]) {
        ++counted;
        PointXY p1, p2;
        HGN_TRY_ASSIGN(p1, ReadPt(table, 1));
        HGN_TRY_ASSIGN(p2, ReadPt(table, 2));
        // Read anew for every row, because a segment taken earlier in the same pass has moved the
        // end of the chain.
        const PointXY last = points.back();
        const bool m1 = Near(p1, last, 0.1f);
        // When both ends lie near the chain's end, the first one counts as the joint and the way
        // goes on to the second.
        const bool m2 = !m1 && Near(p2, last, 0.1f);
        if (m1 || m2) {
          // The last segment contributes the given end point instead of its own far end, so the
          // path can stop partway along it.
          if (row == b) {
            PointXY e = endPt;
            ZmnToReal(e);
            points.push_back(e);
            reached = true;
          } else {
            points.push_back(m1 ? p2 : p1);
            available[static_cast<std::size_t>(row)] = false;
          }
        }
      }
      if (!reached) HGN_TRY(table.MoveNext());
    }
    // A row leaves the count only once taken. The same count twice running means the previous pass
    // took nothing, so no further pass can; a first pass with no free row stops at once, as before
    // starts at 0.
    if (reached || counted == before) break;
    before = counted;
  }
  HGN_TRY(restore());
  return !reached;
}

namespace {
bool CornersOk(int16_t b, int16_t c, int16_t d, int16_t e) {
  auto ok = [](int16_t i) { return i >= 1 && i <= 4; };
  return ok(b) && ok(c) && ok(d) && ok(e);
}
}  // namespace

bool PtsSameSide(const SelPoints& row, int16_t b, int16_t c, int16_t d, int16_t e) {
  if (!CornersOk(b, c, d, e)) return true;  // no corners to compare: nothing lies opposite
  const Segment line{row.Pt[b - 1], row.Pt[c - 1]};
  // With b (0,0), c (10,0), d (2,3) and e (8,-4) the distances are 3 and 4 with opposite signs,
  // the product is -12 and the answer is False. A corner on the line makes the product 0, which
  // counts as the same side.
  const float d1 = PtLineDist(line, row.Pt[d - 1]);
  const float d2 = PtLineDist(line, row.Pt[e - 1]);
  // Single: the product is rounded before its sign is read.
  return !(Sng(static_cast<double>(d1) * d2) < 0.0f);
}

bool PtsSameSide3D(const SelPoints& row, int16_t b, int16_t c, int16_t d, int16_t e) {
  if (!CornersOk(b, c, d, e)) return true;  // no corners to compare: nothing lies opposite
  auto p3 = [&row](int16_t i) { return Pt3Set(row.Pt[i - 1].X, row.Pt[i - 1].Y, row.Zp[i - 1]); };
  const Segment3 line{p3(b), p3(c)};
  auto offset = [&line](PointXYZ q) {
    // The copy is overwritten with the foot on the line, leaving q intact for the difference.
    PointXYZ f = q;
    PtLineFoot3D(line, f);
    return std::array<double, 3>{static_cast<double>(q.X) - f.X, static_cast<double>(q.Y) - f.Y,
                                 static_cast<double>(q.Z) - f.Z};
  };
  const auto od = offset(p3(d));
  const auto oe = offset(p3(e));
  for (int axis = 0; axis < 3; ++axis) {
    // An axis where either offset is zero says nothing. Offsets (0,3,0) and (0,-4,2) disagree in Y
    // and give False; (0,3,0) and (0,0,2) share no non-zero axis and give True.
    if (od[axis] != 0 && oe[axis] != 0 && (od[axis] > 0) != (oe[axis] > 0)) return false;
  }
  return true;
}

namespace {

db::Result<SelPoints> FcsRowPoints(db::Database& db, int32_t r) {
  HGN_TRY_ASSIGN(db::Recordset sel, db.OpenTable("FcsObj"));
  // Callers count rows from 1, MoveToRow from 0.
  HGN_TRY(MoveToRow(sel, static_cast<int64_t>(r) - 1));
  FcsObjRow row;
  HGN_TRY(FcsRowRead(sel, row));
  return row.P;
}

}  // namespace

db::Result<bool> FcsPtsSameSide(db::Database& db, int32_t r, int16_t b, int16_t c, int16_t d, int16_t e) {
  // A bad corner number is a failure here, whereas PtsSameSide on its own would answer True for
  // it.
  if (!CornersOk(b, c, d, e)) return Fail(QStringLiteral("FcsPtsSameSide: vertex out of 1..4"));
  if (r < 1) return Fail(QStringLiteral("FcsPtsSameSide: row %1").arg(r));
  HGN_TRY_ASSIGN(const SelPoints pts, FcsRowPoints(db, r));
  return PtsSameSide(pts, b, c, d, e);
}

db::Result<bool> FcsPtsSameSide3D(db::Database& db, int32_t r, int16_t b, int16_t c, int16_t d, int16_t e) {
  if (!CornersOk(b, c, d, e)) return Fail(QStringLiteral("FcsPtsSameSide3D: vertex out of 1..4"));
  // Row 0 would turn into position -1, so it is refused before the table is opened.
  if (r < 1) return Fail(QStringLiteral("FcsPtsSameSide3D: row %1").arg(r));
  HGN_TRY_ASSIGN(const SelPoints pts, FcsRowPoints(db, r));
  return PtsSameSide3D(pts, b, c, d, e);
}

}  // namespace hgn
