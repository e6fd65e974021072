/*
 * Recomputes entries of the selection list while a vertex is dragged: a path member's end with
 * what is joined to it, or the corners of a solid's planes. The tables are only read here; joints,
 * directions and corners come from stored coordinates, and results go to the list, for arcs
 * through the caller's mover. Lines and planes are thus formed anew from the stored geometry at
 * each call, and their moves do not add up. Real takes a list point to stored coordinates and Zmn
 * takes it back.
 */
#include "edit/member_drag.h"

#include <cmath>
#include <map>

#include "edit/edit_support.h"
#include "geometry/coords.h"
#include "geometry/lines.h"
#include "model/layer_queries.h"
#include "model/object_queries.h"
#include "model/pick_state.h"
#include "model/kind_rows.h"
#include "platform/db/try.h"
#include "model/tables.h"

namespace hgn {
namespace {

using edit_detail::Zmn;
using edit_detail::Real;

using edit_detail::Member;
using edit_detail::PointColumns;
using edit_detail::ReadMembers;
using edit_detail::RowSingles;


db::Result<Segment> StoredEnds(db::Database& db, int16_t kind, int16_t dms) {
  HGN_TRY_ASSIGN(const std::vector<float> v,
                 RowSingles(db, kind == kKindLine ? "Line" : "Arc", dms, PointColumns("Pt", 1, 2)));
  return Segment{PointXY{v[0], v[1]}, PointXY{v[2], v[3]}};
}

// The path being dragged and its member list, read once per call.
struct Drag {
  db::Database& db;
  FcsList& list;
  const ArcEndMover& moveArcEnd;
  int16_t path;
  std::vector<Member> members;

  // Rows count from 1, as in PathJoinedMemberFind, so its 0 for none gives null here.
  const Member* Row(int16_t j) const {
    return j >= 1 && static_cast<size_t>(j) <= members.size() ? &members[static_cast<size_t>(j - 1)] : nullptr;
  }
  FcsListEntry* Entry(const Member& m) {
    const int16_t i = FindFcsEntry(list, m.Obj, m.Dms);
    return i > 0 ? &list[static_cast<size_t>(i - 1)] : nullptr;
  }
  // An arc without a list entry, or an empty mover, is passed over without an error. p is handed
  // on by reference: if the mover corrects it, the caller goes on with the corrected point.
  db::Status MoveArc(const Member& m, int16_t end, PointXY& p) {
    const int16_t i = FindFcsEntry(list, m.Obj, m.Dms);
    if (i <= 0 || !moveArcEnd) return db::Ok();
    return moveArcEnd(list, i, m.Dms, end, p);
  }

  db::Result<int16_t> DotAt(int16_t skip, const PointXY& real) { return PathDotMemberAt(db, path, skip, real); }

  // End f of member j set to p.
  db::Status EndSet(int16_t j, int16_t f, PointXY p) {
    // Only this end moves and nothing joined further on is followed, which ends the walk even on a
    // closed path.
    const Member* m = Row(j);
    if (!m) return db::Ok();
    if (m->Obj == kKindLine) {
      if (FcsListEntry* e = Entry(*m)) e->Pt[static_cast<size_t>(f - 1)] = p;
      return db::Ok();
    }
    if (m->Obj == kKindArc) return MoveArc(*m, f, p);
    return db::Ok();
  }

  // The line through p along the member's stored direction: where its other
  // end g goes.
  db::Result<PointXY> Slide(const Member& m, int16_t g, const PointXY& p, Segment& stored) {
    HGN_TRY_ASSIGN(stored, StoredEnds(db, kKindLine, m.Dms));
    const PointXY q = Real(p);
    // foot becomes the pointer's projection on the stored line, and the offset from it shifts end
    // g. With a stored line (0,0) to (10,0) and the pointer at (8,3), foot is (8,0) and end 1 goes
    // to (0,3): the direction is kept, the length may change.
    PointXY foot = q;
    PtLineFoot(stored, foot);
    const PointXY& lg = stored[static_cast<size_t>(g - 1)];
    return Zmn({Sng(static_cast<double>(lg.X) + q.X - foot.X), Sng(static_cast<double>(lg.Y) + q.Y - foot.Y)});
  }

  // Member j, joined at its end f, follows the pointer p.
  db::Status NeighbourFollow(int16_t j, int16_t f, PointXY p) {
    const Member* m = Row(j);
    if (!m) return db::Ok();
    if (m->Obj == kKindArc) return MoveArc(*m, f, p);
    if (m->Obj != kKindLine) return db::Ok();
    FcsListEntry* e = Entry(*m);
    if (!e) return db::Ok();
    const int16_t g = f == 2 ? 1 : 2;
    e->Pt[static_cast<size_t>(f - 1)] = p;
    Segment stored;
    HGN_TRY_ASSIGN(const PointXY N, Slide(*m, g, p, stored));
    e->Pt[static_cast<size_t>(g - 1)] = N;
    // The far joint is looked up where the table still has it, not at N, which exists only in the
    // list.
    const PointXY& lg = stored[static_cast<size_t>(g - 1)];
    HGN_TRY_ASSIGN(const int16_t t, DotAt(j, lg));
    if (t > 0) {
      if (const Member* dot = Row(t))
        if (FcsListEntry* de = Entry(*dot)) de->Pt[1] = N;
      return db::Ok();
    }
    int16_t h = 0, x = 0;
    HGN_TRY(PathJoinedMemberFind(db, path, j, lg, h, x));
    if (h > 0) HGN_TRY(EndSet(h, x, N));
    return db::Ok();
  }
};

}  // namespace

// Finds the first shown line or arc, in member order, with a stored end at pt, leaving out member
// m itself. row and end stay 0 when there is none, which is not an error.
db::Status PathJoinedMemberFind(db::Database& db, int16_t path, int16_t m, const PointXY& pt, int16_t& row,
                                int16_t& end) {
  row = 0;
  end = 0;
  HGN_TRY_ASSIGN(const std::vector<Member> members, ReadMembers(db, PListTable(path)));
  for (size_t i = 0; i < members.size(); ++i) {
    const Member& r = members[i];
    if (!r.Disp || r.Obj == kKindPath || static_cast<int16_t>(i + 1) == m) continue;
    if (r.Obj != kKindLine && r.Obj != kKindArc) continue;
    HGN_TRY_ASSIGN(const Segment s, StoredEnds(db, r.Obj, r.Dms));
    if (r.Obj == kKindLine && s[0] == s[1]) continue;  // a point member is never joined here
    for (int16_t k = 1; k <= 2; ++k) {
      const PointXY& q = s[static_cast<size_t>(k - 1)];
      // The tolerance is a box, tested per axis: an end off by 0.15 in both X and Y still counts
      // as joined, one off by 0.25 in X does not.
      if (std::fabs(static_cast<double>(pt.X) - q.X) < 0.2 && std::fabs(static_cast<double>(pt.Y) - q.Y) < 0.2) {
        row = static_cast<int16_t>(i + 1);
        end = k;
        return db::Ok();
      }
    }
  }
  return db::Ok();
}

db::Status PathMemberVertexMove(db::Database& db, FcsList& list, const ArcEndMover& moveArcEnd, PointXY& pointer) {
  const PickState pick = Pick();
  Drag d{db, list, moveArcEnd, pick.Dms, {}};
  HGN_TRY_ASSIGN(d.members, ReadMembers(db, PListTable(pick.Dms)));
  const int16_t m = pick.SubIndex, e = pick.Vertex, o = e == 2 ? 1 : 2;
  const Member* row = d.Row(m);
  if (!row || (e != 1 && e != 2)) return db::Ok();
  if (row->Obj == kKindLine) {
    FcsListEntry* entry = d.Entry(*row);
    if (!entry) return db::Ok();
    // Set before the slide, because a point member has no direction to keep and returns below with
    // just this end moved.
    entry->Pt[static_cast<size_t>(e - 1)] = pointer;
    Segment stored;
    HGN_TRY_ASSIGN(const PointXY N, d.Slide(*row, o, pointer, stored));
    if (stored[0] == stored[1]) return db::Ok();  // a point member moves only its dragged end
    entry->Pt[static_cast<size_t>(o - 1)] = N;
    const PointXY& le = stored[static_cast<size_t>(e - 1)];
    const PointXY& lo = stored[static_cast<size_t>(o - 1)];
    int16_t j = 0, f = 0;
    HGN_TRY_ASSIGN(const int16_t dotE, d.DotAt(m, le));
    HGN_TRY(PathJoinedMemberFind(db, d.path, m, le, j, f));
    // A dot at the joint lets a joined line turn: only its near end follows the pointer. Without a
    // dot the line keeps its direction through NeighbourFollow, and its far end slides as well.
    if (dotE > 0) {
      if (const Member* dot = d.Row(dotE))
        if (FcsListEntry* de = d.Entry(*dot)) de->Pt[0] = de->Pt[1] = pointer;
      if (j > 0) HGN_TRY(d.EndSet(j, f, pointer));
    } else if (j > 0) {
      HGN_TRY(d.NeighbourFollow(j, f, pointer));
    }
    HGN_TRY_ASSIGN(const int16_t dotO, d.DotAt(m, lo));
    if (dotO > 0) {
      if (const Member* dot = d.Row(dotO))
        if (FcsListEntry* de = d.Entry(*dot)) de->Pt[1] = N;
    } else {
      HGN_TRY(PathJoinedMemberFind(db, d.path, m, lo, j, f));
      if (j > 0) HGN_TRY(d.EndSet(j, f, N));
    }
    return db::Ok();
  }
  if (row->Obj == kKindArc) {
    HGN_TRY(d.MoveArc(*row, e, pointer));
    HGN_TRY_ASSIGN(const Segment stored, StoredEnds(db, kKindArc, row->Dms));
    const PointXY& ae = stored[static_cast<size_t>(e - 1)];
    HGN_TRY_ASSIGN(const int16_t dot, d.DotAt(m, ae));
    if (dot > 0) {
      if (const Member* dm = d.Row(dot))
        if (FcsListEntry* de = d.Entry(*dm)) de->Pt[1] = pointer;
      return db::Ok();
    }
    int16_t j = 0, f = 0;
    HGN_TRY(PathJoinedMemberFind(db, d.path, m, ae, j, f));
    if (j > 0) HGN_TRY(d.NeighbourFollow(j, f, pointer));
  }
  return db::Ok();
}

// Turns and scales the listed planes of the solid named by entry (counted from 1) about anchor[0];
// anchor[1] is the pressed point. Both must be in stored coordinates, as anchor[0] is subtracted
// from stored corners.
db::Status PlaneCornerMove(db::Database& db, FcsList& list, int16_t entry, const std::array<PointXY, 2>& anchor,
                           const PointXY& pointer) {
  if (entry < 1 || static_cast<size_t>(entry) > list.size()) return db::Ok();
  const double r0 = std::hypot(static_cast<double>(anchor[1].X) - anchor[0].X,
                               static_cast<double>(anchor[1].Y) - anchor[0].Y);
  if (!(r0 >= 0.001)) return db::Ok();  // pressed at the centre: no turn or scale to form
  const float theta = SegmentAngleRad(Segment{anchor[0], anchor[1]}, pointer);
  const PointXY q = Real(pointer);
  // Pressed 20 from the centre and now 30 away gives 1.5, so a corner 10 away ends 15 away.
  const double scale =
      std::hypot(static_cast<double>(q.X) - anchor[0].X, static_cast<double>(q.Y) - anchor[0].Y) / r0;
  const int16_t solid = list[static_cast<size_t>(entry - 1)].Dms;
  HGN_TRY_ASSIGN(db::Recordset solids, db.OpenTable("Solid"));
  // Planes of one owner share the answer, so TopSolidRow runs once per owner.
  std::map<int16_t, int16_t> top;  // owner -> its outermost solid
  for (FcsListEntry& e : list) {
    if (e.Obj != kKindPlane || e.Grp <= 0) continue;
    auto it = top.find(e.Grp);
    if (it == top.end()) {
      HGN_TRY_ASSIGN(const int16_t t, TopSolidRow(solids, e.Grp));
      it = top.emplace(e.Grp, t).first;
    }
    if (it->second != solid) continue;
    // The corners come from the table and not from e.Pt, which may hold the previous move's result
    // and would be turned and scaled again.
    HGN_TRY_ASSIGN(const std::vector<float> v, RowSingles(db, "Plane", e.Dms, PointColumns("Pt", 1, 4)));
    for (size_t j = 0; j < 4; ++j) {
      const PointXY rel{Sng(scale * (static_cast<double>(v[2 * j]) - anchor[0].X)),
                        Sng(scale * (static_cast<double>(v[2 * j + 1]) - anchor[0].Y))};
      PointXY out;
      PtRotate(anchor[0], rel, theta, out);
      e.Pt[j] = Zmn(out);
    }
  }
  return db::Ok();
}

}  // namespace hgn
