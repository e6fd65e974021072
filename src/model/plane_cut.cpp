/*
 * Trims two selected planes against each other by moving corners onto a common cut.
 * PlaneCutCompute reads both faces and two FcsObj rows and works on copies of the rows. Nearly
 * parallel normals go through HorizontalCutLine to a cut in plan and TrimByLine; other pairs go to
 * TrimByPlane, which measures a face against the other's plane. Moves are reckoned from the stored
 * faces, not from corners already moved. FcsObj is written last, and only when no trim was
 * refused.
 */
#include "model/plane_cut.h"

#include <cmath>
#include <optional>
#include <vector>

#include "geometry/coords.h"
#include "geometry/hit_snap.h"
#include "geometry/lines.h"
#include "model/rowaccess.h"
#include "model/rows.h"
#include "model/rules_support.h"
#include "model/site_rules.h"

namespace hgn {

using rules_detail::Fail;
using rules_detail::MoveToRow;
using rules_detail::ReadPt;
using rules_detail::ReadZp;

namespace {

using Dist4 = std::array<float, 4>;

int16_t Next(int16_t k) { return k == 4 ? int16_t{1} : static_cast<int16_t>(k + 1); }
int16_t Prev(int16_t k) { return k == 1 ? int16_t{4} : static_cast<int16_t>(k - 1); }
int Sgn(float v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

PointXYZ Corner3(const PlaneFace& f, int16_t k) { return Pt3Set(f.Pt[k - 1].X, f.Pt[k - 1].Y, f.Zp[k - 1]); }

db::Result<PlaneFace> ReadFace(db::Recordset& plane, int16_t row) {
  HGN_TRY(MoveToRow(plane, row));
  PlaneFace f;
  for (int i = 0; i < 5; ++i) {
    HGN_TRY_ASSIGN(f.Pt[i], ReadPt(plane, i + 1));
    HGN_TRY_ASSIGN(f.Zp[i], ReadZp(plane, i + 1));
  }
  HGN_TRY_ASSIGN(f.A.X, plane.Single("a_X"));
  HGN_TRY_ASSIGN(f.A.Y, plane.Single("a_Y"));
  HGN_TRY_ASSIGN(f.A.Z, plane.Single("a_Z"));
  HGN_TRY_ASSIGN(f.d, plane.Single("d"));
  return f;
}

bool HasNormal(const PlaneFace& f) { return f.A.X != 0.0f || f.A.Y != 0.0f || f.A.Z != 0.0f; }

float HorizontalPart(const PointXYZ& n) {
  return Sng(std::sqrt(static_cast<double>(n.X) * n.X + static_cast<double>(n.Y) * n.Y));
}

double PlanDist(const PointXY& a, const PointXY& b) {
  const double dx = static_cast<double>(b.X) - a.X, dy = static_cast<double>(b.Y) - a.Y;
  return std::sqrt(dx * dx + dy * dy);
}

bool Tiny(const Segment& s) {
  return std::fabs(static_cast<double>(s[1].X) - s[0].X) < 0.001 &&
         std::fabs(static_cast<double>(s[1].Y) - s[0].Y) < 0.001;
}

// The crossing of two lines, when they have one.
std::optional<PointXY> LineCrossing(const Segment& l1, const Segment& l2) {
  if (Tiny(l1) || Tiny(l2)) return std::nullopt;
  const LinePair pair{l1, l2};
  if (LinesParallel(LinesAngle(pair))) return std::nullopt;
  PointXY x{NAN, NAN};
  int16_t turn = 0;
  std::array<bool, 2> within{};
  SegsCross(pair, x, turn, within);
  if (!std::isfinite(x.X) || !std::isfinite(x.Y)) return std::nullopt;
  return x;
}

// The far corner M (first with the strictly greatest |D|) and its neighbours.
struct Corners {
  int16_t M = 1, n = 2, p = 4, o = 3;
};

// Ties keep the lower number: distances 1, -5, 5, 0 give M 2, n 3, p 1 and o 4. With all four zero
// M stays 1.
Corners FarCorner(const Dist4& D) {
  Corners c;
  float best = 0.0f;
  for (int16_t k = 1; k <= 4; ++k) {
    if (std::fabs(D[k - 1]) > best) {
      best = std::fabs(D[k - 1]);
      c.M = k;
    }
  }
  c.n = Next(c.M);
  c.p = Prev(c.M);
  c.o = Next(c.n);
  return c;
}

}  // namespace

// Plan move: corner d goes to where the cut line crosses the line through
// the stored corners c and d, its height from the plane's own equation.
// Nothing moves for parallel lines or an upright plane (no height there).
void SetFcsVertexOnPlane(const PlaneFace& f, SelPoints& row, const Segment& cut, int16_t c, int16_t d) {
  const auto x = LineCrossing(cut, Segment{f.Pt[c - 1], f.Pt[d - 1]});
  if (!x) return;
  // Solves A . P + d = 0 for the height: A (1, 0, 1) with d -10 at X 4, Y 0 gives 6. A zero A.Z
  // divides to infinity or NaN, which the finite test catches.
  const double z = -(static_cast<double>(f.A.Y) * x->Y + static_cast<double>(f.A.X) * x->X + f.d) / f.A.Z;
  if (!std::isfinite(z) || !std::isfinite(Sng(z))) return;
  PointXY w = *x;
  RealToZmn(w);
  row.Pt[d - 1] = w;
  row.Zp[d - 1] = Sng(z);
}

// The distance changes evenly along the edge, so t marks where it reaches zero. From 6 at c to -2
// at d, t is 0.75, three quarters of the way; from 6 to 2 it is 1.5, a point beyond d.
EdgeMeet PlaneVertexDelta(const PlaneFace& f, const Dist4& D, int16_t c, int16_t d) {
  EdgeMeet m;
  const double diff = static_cast<double>(D[c - 1]) - D[d - 1];
  // Ends almost equally far from the cut: the edge runs along it and has no dependable meeting
  // point.
  if (std::fabs(Sng(diff)) < 0.01f) return m;
  const double t = D[c - 1] / diff;
  const PointXY& pc = f.Pt[c - 1];
  const PointXY& pd = f.Pt[d - 1];
  m.at = Pt3Set(Sng(pc.X + t * (static_cast<double>(pd.X) - pc.X)), Sng(pc.Y + t * (static_cast<double>(pd.Y) - pc.Y)),
                Sng(f.Zp[c - 1] + t * (static_cast<double>(f.Zp[d - 1]) - f.Zp[c - 1])));
  m.computed = true;
  m.ok = m.at.Z >= 0.0f;
  return m;
}

// 3-D move of corner d from c; False (nothing moved) when the meeting point
// does not exist or lies below the ground.
bool SetFcsVertex(const PlaneFace& f, SelPoints& row, const Dist4& D, int16_t c, int16_t d) {
  const EdgeMeet m = PlaneVertexDelta(f, D, c, d);
  if (!m.ok) return false;
  PointXY w = PtSet(m.at.X, m.at.Y);
  RealToZmn(w);
  row.Pt[d - 1] = w;
  row.Zp[d - 1] = m.at.Z;
  return true;
}

namespace {

// A triangle with a doubled corner at M (either edge at M shorter than
// 0.01). nullopt: refused by the angle at M.
std::optional<bool> TrimTriangle(const PlaneFace& f, SelPoints& row, const Dist4& D, Corners c,
                                 const Segment* cut) {
  if (FaceCornerAngle(f.Pt, f.Zp, c.M) > 90.0f) return std::nullopt;
  // This edge has no length, so M steps to its twin. With 1 and 2 doubled, M 1 becomes 2, n 3 and
  // p 1.
  if (FaceEdgeLen(f.Pt, f.Zp, c.M) < 0.01f) {
    c.M = c.n;
    c.n = Next(c.n);
    c.p = Prev(c.M);
  }
  // When n lies on the same side as M, that edge does not cross the cut; M and n step one edge on
  // while p stays.
  if (Sgn(D[c.n - 1]) == Sgn(D[c.M - 1])) {
    c.M = c.n;
    c.n = Next(c.n);
  }
  // Can be the same corner as n, as with M 3, n 4, p 1. The second move still measures from its
  // stored place, since moves read f and write row.
  const int16_t beforeP = Prev(c.p);
  if (cut != nullptr) {
    SetFcsVertexOnPlane(f, row, *cut, c.M, c.n);
    SetFcsVertexOnPlane(f, row, *cut, beforeP, c.p);
  } else {
    (void)SetFcsVertex(f, row, D, c.M, c.n);
    (void)SetFcsVertex(f, row, D, beforeP, c.p);
  }
  return PtsSameSide3D(row, c.M, c.n, beforeP, c.p);
}

bool IsTriangle(const PlaneFace& f, const Corners& c) {
  return FaceEdgeLen(f.Pt, f.Zp, c.M) < 0.01f || FaceEdgeLen(f.Pt, f.Zp, c.p) < 0.01f;
}

// One plane of a horizontal pair, cut by a line in plan. nullopt: refused.
std::optional<bool> TrimByLine(const PlaneFace& f, SelPoints& row, const Segment& cut) {
  Dist4 D{};
  for (int16_t k = 1; k <= 4; ++k) D[k - 1] = PtLineDist(cut, f.Pt[k - 1]);
  const Corners c = FarCorner(D);
  if (IsTriangle(f, c)) return TrimTriangle(f, row, D, c, &cut);
  const double dm = D[c.M - 1];
  // The neighbour whose distance differs more from M's is moved, and the opposite corner with it.
  // With M 10, p -4 and n 8 the differences are 14 and 2, so p and o move; a tie also goes to p.
  if (std::fabs(D[c.p - 1] - dm) >= std::fabs(D[c.n - 1] - dm)) {
    SetFcsVertexOnPlane(f, row, cut, c.M, c.p);
    SetFcsVertexOnPlane(f, row, cut, c.n, c.o);
    return PtsSameSide(row, c.M, c.p, c.n, c.o);
  }
  SetFcsVertexOnPlane(f, row, cut, c.M, c.n);
  SetFcsVertexOnPlane(f, row, cut, c.p, c.o);
  return PtsSameSide(row, c.M, c.n, c.p, c.o);
}

// One plane of an intersecting pair, cut by the other plane. nullopt: refused.
std::optional<bool> TrimByPlane(const PlaneFace& f, SelPoints& row, const PlaneFace& other) {
  Dist4 D{};
  for (int16_t k = 1; k <= 4; ++k) {
    PointXYZ q = Corner3(f, k);
    D[k - 1] = PtPlaneFoot(other.A, other.d, q);
  }
  const Corners c = FarCorner(D);
  if (IsTriangle(f, c)) return TrimTriangle(f, row, D, c, nullptr);

  // Chord A keeps M and p (n moves from M, o from p); chord B keeps M and n.
  // nullopt when the second move fails.
  auto chordA = [&]() -> std::optional<bool> {
    (void)SetFcsVertex(f, row, D, c.M, c.n);
    if (!SetFcsVertex(f, row, D, c.p, c.o)) return std::nullopt;
    return PtsSameSide3D(row, c.M, c.n, c.p, c.o);
  };
  auto chordB = [&]() -> std::optional<bool> {
    (void)SetFcsVertex(f, row, D, c.M, c.p);
    if (!SetFcsVertex(f, row, D, c.n, c.o)) return std::nullopt;
    return PtsSameSide3D(row, c.M, c.p, c.n, c.o);
  };

  const EdgeMeet p1 = PlaneVertexDelta(f, D, c.M, c.n);
  const EdgeMeet p2 = PlaneVertexDelta(f, D, c.M, c.p);
  if (p1.ok && p2.ok) {
    const EdgeMeet p3 = PlaneVertexDelta(f, D, c.p, c.o);
    const EdgeMeet p4 = PlaneVertexDelta(f, D, c.n, c.o);
    // Both points lie in both planes, so s runs along their shared line; CutLineClip then replaces
    // it by the stretch across the other face.
    Segment3 s{p1.at, p2.at};
    if (CutLineClip(other, s)) {
      // A chord whose far end cannot be computed has no overlap to offer.
      const float ovA = p3.computed ? SegOverlapLen3D(s, Segment3{p1.at, p3.at}) : 0.0f;
      const float ovB = p4.computed ? SegOverlapLen3D(s, Segment3{p4.at, p2.at}) : 0.0f;
      if (ovA > 0.0f || ovB > 0.0f) {
        // The chord that shares more length with the other face wins: overlaps of 0 and 250 pick
        // B, and so does a tie.
        const std::optional<bool> r = ovA > ovB ? chordA() : chordB();
        return r.value_or(true);  // the second move failed: counted as trimmed
      }
    }
    // No overlap to choose by: the chord across the longer fall of distance
    // from M, as a level plane chooses its pair of corners.
    const double dm = D[c.M - 1];
    // The chords skip their side test when the second move fails, so it is run here on whatever
    // row then holds.
    if (std::fabs(D[c.p - 1] - dm) >= std::fabs(D[c.n - 1] - dm)) {
      (void)chordB();
      return PtsSameSide3D(row, c.M, c.p, c.n, c.o);
    }
    (void)chordA();
    return PtsSameSide3D(row, c.M, c.n, c.p, c.o);
  }
  if (p1.ok) return chordA().value_or(false);
  if (p2.ok) return chordB().value_or(false);
  return false;
}

// The cut line of a horizontal pair; nullopt when the pair is refused.
std::optional<Segment> HorizontalCutLine(const PlaneFace& f1, const PlaneFace& f2) {
  std::vector<PointXY> cross;
  for (int16_t k = 1; k <= 4; ++k) {
    for (int16_t j = 1; j <= 4; ++j) {
      const LinePair pair{Segment{f1.Pt[k - 1], f1.Pt[Next(k) - 1]}, Segment{f2.Pt[j - 1], f2.Pt[Next(j) - 1]}};
      PointXY x{NAN, NAN};
      int16_t turn = 0;
      std::array<bool, 2> within{};
      SegsCross(pair, x, turn, within);
      // A crossing counts only within both edges, not on their extensions. The list follows f1's
      // edges, so its order need not go round the shared area.
      if (within[0] && within[1] && std::isfinite(x.X) && std::isfinite(x.Y)) cross.push_back(x);
    }
  }
  switch (cross.size()) {
    case 0: {
      // Without a crossing the cut is square to the line joining the fifth points, at its middle.
      // From (0, 0) and (10, 0) it runs through (5, 0) and (5, 10).
      const PointXY& c1 = f1.Pt[4];
      const PointXY& c2 = f2.Pt[4];
      if (PlanDist(c1, c2) < 0.01) return std::nullopt;
      const double mx = (static_cast<double>(c1.X) + c2.X) / 2, my = (static_cast<double>(c1.Y) + c2.Y) / 2;
      const double dx = static_cast<double>(c2.X) - c1.X, dy = static_cast<double>(c2.Y) - c1.Y;
      return Segment{PtSet(Sng(mx), Sng(my)), PtSet(Sng(mx - dy), Sng(my + dx))};
    }
    case 2:
      if (PlanDist(cross[0], cross[1]) < 0.01) return std::nullopt;
      return Segment{cross[0], cross[1]};
    case 3: {
      Segment cut{};
      bool flag = true;
      TriangleSideOnPlaneEdge(f1, f2, {cross[0], cross[1], cross[2]}, cut, flag);
      if (!flag) return std::nullopt;
      return cut;
    }
    case 4: {
      std::array<PointXY, 4> c{cross[0], cross[1], cross[2], cross[3]};
      {
        PointXY x{NAN, NAN};
        int16_t turn = 0;
        std::array<bool, 2> within{};
        SegsCross(LinePair{Segment{c[0], c[1]}, Segment{c[2], c[3]}}, x, turn, within);
        // If 0-1 and 2-3 cross, they are diagonals; swapping the middle points makes neighbours in
        // the list sides. (0, 0), (1, 1), (1, 0), (0, 1) becomes a square walked round its edge.
        if (within[0] && within[1]) std::swap(c[1], c[2]);
      }
      auto onOneEdge = [&](const PointXY& a, const PointXY& b) {
        for (const PlaneFace* f : {&f1, &f2}) {
          for (int16_t k = 1; k <= 4; ++k) {
            const Segment e{f->Pt[k - 1], f->Pt[Next(k) - 1]};
            if (PtOnSeg(e, a) && PtOnSeg(e, b)) return true;
          }
        }
        return false;
      };
      // Takes the first side that does not run along an edge of either face. When the first three
      // all do, the fourth is returned untested.
      for (int i = 0; i < 3; ++i) {
        if (!onOneEdge(c[i], c[i + 1])) return Segment{c[i], c[i + 1]};
      }
      return Segment{c[3], c[0]};
    }
    default:
      return std::nullopt;
  }
}

// One savepoint spans both rows and is committed after the second Update, so that a failure does
// not leave one plane trimmed alone.
db::Status WriteRows(db::Database& db, const std::array<SelPoints, 2>& rows) {
  db::Savepoint sp(db);
  HGN_TRY(sp.status());
  HGN_TRY_ASSIGN(db::Recordset sel, db.OpenTable("FcsObj"));
  for (int r = 0; r < 2; ++r) {
    HGN_TRY(MoveToRow(sel, r));
    HGN_TRY(sel.Edit());
    for (int i = 0; i < 4; ++i) {
      HGN_TRY(sel.Set(db::Name("Pt(", i + 1, ")_X"), rows[r].Pt[i].X));
      HGN_TRY(sel.Set(db::Name("Pt(", i + 1, ")_Y"), rows[r].Pt[i].Y));
      HGN_TRY(sel.Set(db::Indexed("Zp", i + 1), rows[r].Zp[i]));
    }
    HGN_TRY(sel.Update());
  }
  return sp.Commit();
}

}  // namespace

// Walks the face's edges and collects where the line meets them, stopping at the second distinct
// point. seg is replaced only on true.
bool CutLineClip(const PlaneFace& face, Segment3& seg) {
  std::vector<PointXYZ> got;
  for (int16_t k = 1; k <= 4; ++k) {
    const Segment3 edge{Corner3(face, k), Corner3(face, Next(k))};
    if (Dist3D(edge) <= 0.1f) continue;
    const float d1 = PtSegDist3D(edge, seg[0]);
    const float d2 = PtSegDist3D(edge, seg[1]);
    // Both ends lie within 0.1 of this edge, so the whole edge is taken, even where it reaches
    // past seg.
    if (std::fabs(d1) < 0.1f && std::fabs(d2) < 0.1f) {
      seg = edge;
      return true;
    }
    PointXYZ x;
    SegPlaneCross(d1, d2, seg, x);
    if (!PtOnSeg3D(edge, x)) continue;
    // A line through a corner meets both edges there; counting it twice would end the search with
    // a segment of no length.
    if (got.size() == 1 && Dist3D(Segment3{got[0], x}) <= 0.01f) continue;
    got.push_back(x);
    if (got.size() == 2) {
      seg = Segment3{got[0], got[1]};
      return true;
    }
  }
  return false;
}

db::Result<bool> CutLineClipToPlane(db::Database& db, int16_t planeRow, Segment3& seg) {
  HGN_TRY_ASSIGN(db::Recordset plane, db.OpenTable("Plane"));
  HGN_TRY_ASSIGN(const PlaneFace f, ReadFace(plane, planeRow));
  return CutLineClip(f, seg);
}

// Meant for segments on one line. With a from 0 to 10, b from 2 to 5 shares 3, and b from 4 to 15
// shares 6, measured between the ends that lie on the other segment.
float SegOverlapLen3D(const Segment3& a, const Segment3& b) {
  const bool b0 = PtOnSeg3D(a, b[0]), b1 = PtOnSeg3D(a, b[1]);
  if (b0 && b1) return Dist3D(b);
  const bool a0 = PtOnSeg3D(b, a[0]), a1 = PtOnSeg3D(b, a[1]);
  if (a0 && a1) return Dist3D(a);
  if ((a0 || a1) && (b0 || b1)) return Dist3D(Segment3{a0 ? a[0] : a[1], b0 ? b[0] : b[1]});
  return 0.0f;
}

// Picks the first side, in the order 0-1, 1-2, 2-0, that lies along exactly one edge of the two
// faces; none or two passes it over. flag is only ever cleared, so the caller sets it true first.
void TriangleSideOnPlaneEdge(const PlaneFace& p1, const PlaneFace& p2, const std::array<PointXY, 3>& c,
                             Segment& cut, bool& flag) {
  for (int s = 0; s < 3; ++s) {
    const PointXY& a = c[s];
    const PointXY& b = c[(s + 1) % 3];
    int count = 0;
    for (const PlaneFace* f : {&p1, &p2}) {
      for (int16_t k = 1; k <= 4; ++k) {
        const Segment e{f->Pt[k - 1], f->Pt[Next(k) - 1]};
        if (PtOnSeg(e, a) && PtOnSeg(e, b)) ++count;
      }
    }
    if (count == 1) {
      cut = Segment{a, b};
      return;
    }
  }
  flag = false;
}

// planes[i] must be the plane of FcsObj row i, as faces and rows are paired by index alone. False
// means no trim; database failures come back as errors.
db::Result<bool> PlaneCutCompute(db::Database& db, int16_t curKind, int16_t curRow,
                                 const std::array<int16_t, 2>& planes, bool checkOnly) {
  std::array<PlaneFace, 2> face;
  {
    HGN_TRY_ASSIGN(db::Recordset plane, db.OpenTable("Plane"));
    for (int i = 0; i < 2; ++i) {
      HGN_TRY_ASSIGN(face[i], ReadFace(plane, planes[i]));
    }
  }
  std::array<FcsObjRow, 2> sel;
  {
    HGN_TRY_ASSIGN(db::Recordset fcs, db.OpenTable("FcsObj"));
    HGN_TRY_ASSIGN(const int64_t rows, fcs.RecordCount());
    if (rows < 2) return false;  // two selected planes are needed
    for (int i = 0; i < 2; ++i) {
      HGN_TRY(MoveToRow(fcs, i));
      HGN_TRY(FcsRowRead(fcs, sel[i]));
    }
  }
  // A plane without a normal (a damaged row) has no side to cut at.
  if (!HasNormal(face[0]) || !HasNormal(face[1])) return false;

  std::array<SelPoints, 2> work{sel[0].P, sel[1].P};
  bool ok = true;
  const float angle = FacesAngle(face[0].A, face[1].A);
  if (angle < 1.0f || angle > 179.0f) {
    // The cut in plan is for level planes: the pair is refused when both normals lean, as with
    // (0.6, 0, 0.8), whose horizontal part is 0.6.
    if (HorizontalPart(face[0].A) >= 0.01f && HorizontalPart(face[1].A) >= 0.01f) return false;
    const std::optional<Segment> cut = HorizontalCutLine(face[0], face[1]);
    if (!cut) return false;
    for (int i = 0; i < 2 && ok; ++i) ok = TrimByLine(face[i], work[i], *cut).value_or(false);
  } else {
    std::array<bool, 2> trimmed{true, true};
    if (curKind == 7) {
      // With a plane as the current object only that one is trimmed; when curRow does not match
      // the first row, the second is taken.
      const bool first = sel[0].Dms == curRow;
      trimmed = {first, !first};
    }
    for (int i = 0; i < 2 && ok; ++i) {
      if (trimmed[i]) ok = TrimByPlane(face[i], work[i], face[1 - i]).value_or(false);
    }
  }
  if (!ok) return false;
  // A check has done the full computation by now, so it gives the same answer as a real run, short
  // of a write error.
  if (checkOnly) return true;
  HGN_TRY(WriteRows(db, work));
  return true;
}

}  // namespace hgn
