/*
 * Measures the extents of nested paths and solids, stores them as frames, reorders and releases
 * group members, and works out which group a click addresses. PathExtent and SolidExtent walk the
 * member tables recursively down to lines, arcs and planes; the seed, grow, get and store
 * functions wrap them and differ in how they start and what they write. Click resolving,
 * compacting and releasing are written once over OwnerKinds, and the public path and solid
 * functions pass kPaths or kSolids. A released member keeps its row with Disp off, so the walks
 * skip such rows. Group state lives in the database tables, while OwnerResolve also writes the
 * shared pick record.
 */
#include "edit/groups.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "edit/edit_support.h"
#include "edit/hit_tests.h"
#include "geometry/arc_cross.h"
#include "geometry/lines.h"
#include "geometry/numbers.h"
#include "model/layer_queries.h"
#include "model/pick_state.h"
#include "model/kind_rows.h"
#include "platform/db/try.h"
#include "platform/vb/vb.h"
#include "model/rowaccess.h"
#include "model/tables.h"

namespace hgn {
namespace {



using edit_detail::Member;
using edit_detail::PointColumns;
using edit_detail::ReadMembers;
using edit_detail::RowSingles;

// The order is relied on by SolidExtent: the x and y of corners 1 to 4 fill indexes 0 to 7, and
// their heights fill 8 to 11.
std::vector<std::string> PlaneColumns() {
  std::vector<std::string> c = PointColumns("Pt", 1, 4);
  for (const char* z : {"Zp(1)", "Zp(2)", "Zp(3)", "Zp(4)"}) c.emplace_back(z);
  return c;
}

// Y points up, so Top grows with max and Bottom shrinks with min. The frame must already hold a
// real extent, since its present edges take part in the comparison.
void Widen(FrameRect& f, const PointXY& p) {
  f.Left = std::min(f.Left, p.X);
  f.Right = std::max(f.Right, p.X);
  f.Top = std::max(f.Top, p.Y);
  f.Bottom = std::min(f.Bottom, p.Y);
}
// Accepts the two points in either order. For (3, 1) and (1, 5) the result is Left 1, Top 5, Right
// 3, Bottom 1.
FrameRect FrameOf(const PointXY& a, const PointXY& b) {
  return {std::min(a.X, b.X), std::max(a.Y, b.Y), std::max(a.X, b.X), std::min(a.Y, b.Y)};
}

db::Result<ArcAt> ReadArc(db::Database& db, int16_t pos) {
  HGN_TRY_ASSIGN(const std::vector<float> v,
                 RowSingles(db, "Arc", pos, PointColumns("At", 1, 4)));
  return ArcAt{PointXY{v[0], v[1]}, PointXY{v[2], v[3]}, PointXY{v[4], v[5]}, PointXY{v[6], v[7]}};
}

// The extent of one member of a path (lines, arcs, nested paths at any
// depth): `have` tells whether anything was met yet.
db::Status PathExtent(db::Database& db, int16_t p, FrameRect& f, bool& have, int16_t* firstRow,
                      std::set<int16_t>& seen) {
  // A path already met adds nothing and is no error. If path 2 holds path 3 and path 3 holds path
  // 2, the second visit to 2 ends here; a path listed twice has given its extent the first time.
  if (!seen.insert(p).second) return db::Ok();
  HGN_TRY_ASSIGN(const std::vector<Member> rows, ReadMembers(db, PListTable(p)));
  for (size_t i = 0; i < rows.size(); ++i) {
    const Member& m = rows[i];
    if (!m.Disp) continue;
    // Taken before the member is measured, so that the test at the end of the pass can tell
    // whether this very member brought the first extent, be it a line, an arc or a whole nested
    // path.
    const bool before = have;
    FrameRect box;
    bool boxed = false;
    if (m.Obj == kKindLine) {
      HGN_TRY_ASSIGN(const std::vector<float> v,
                     RowSingles(db, "Line", m.Dms, PointColumns("Pt", 1, 2)));
      box = FrameOf({v[0], v[1]}, {v[2], v[3]});
      boxed = true;
    } else if (m.Obj == kKindArc) {
      HGN_TRY_ASSIGN(const ArcAt at, ReadArc(db, m.Dms));
      box = ArcRectGet(at);
      boxed = true;
    } else if (m.Obj == kKindPath) {
      // The nested walk gets no firstRow, because its row numbers belong to another member list.
      // The caller's row is recorded below instead: with a hidden line, an empty nested path and
      // an arc, the count becomes 3.
      HGN_TRY(PathExtent(db, m.Dms, f, have, nullptr, seen));
    }
    if (boxed) {
      if (!have) {
        // The first box is copied, not widened into f, because the edges f starts with are no
        // measured extent and would be drawn into the result.
        f = box;
        have = true;
      } else {
        // Two opposite corners are enough, since the box has its sides along the axes and its
        // edges in order.
        Widen(f, {box.Left, box.Top});
        Widen(f, {box.Right, box.Bottom});
      }
    }
    if (!before && have && firstRow && *firstRow == 0) *firstRow = static_cast<int16_t>(i + 1);
  }
  return db::Ok();
}

// The corners and heights of planes by position (PlaneColumns), read by one
// statement for all the planes of a walk over many solids.
class PlaneCorners {
 public:
  explicit PlaneCorners(db::Database& db) : db_(db) {}
  db::Result<std::vector<float>> Read(int16_t pos) {
    // The statement is prepared at the first plane and kept, so a walk that meets no plane never
    // prepares it and later planes only bind a new position.
    if (!query_) {
      const std::vector<std::string> cols = PlaneColumns();
      std::string sql = "SELECT ";
      for (size_t i = 0; i < cols.size(); ++i) sql += (i ? ", " : "") + db::Quoted(cols[i]);
      sql += " FROM \"Plane\" WHERE rowid = ?1";
      HGN_TRY_ASSIGN(db::Query q, db_.Prepare(sql));
      query_.emplace(std::move(q));
      columns_ = cols.size();
    }
    db::Query& q = *query_;
    HGN_TRY(q.BindAll({static_cast<long long>(pos)}));
    HGN_TRY_ASSIGN(const bool row, q.Step());
    if (!row) {
      // The kept statement is reset on this path too, so that it can be bound again for another
      // plane.
      q.Reset();
      return db::Status::Error(QStringLiteral("Plane: no row %1").arg(pos));
    }
    std::vector<float> v;
    v.reserve(columns_);
    for (size_t i = 0; i < columns_; ++i) v.push_back(Sng(q.Column(static_cast<int>(i)).asNumber()));
    q.Reset();
    return v;
  }

 private:
  db::Database& db_;
  std::optional<db::Query> query_;
  size_t columns_ = 0;
};

// Works like PathExtent, but for planes, and gathers the height range beside the frame. Both share
// the one flag `have`: z has a meaning exactly when f has. Heights 0, 0, 3, 3 give z = {3, 0}.
db::Status SolidExtent(db::Database& db, PlaneCorners& planes, int16_t s, FrameRect& f, std::array<float, 2>& z,
                       bool& have, int16_t* firstRow, std::set<int16_t>& seen) {
  if (!seen.insert(s).second) return db::Ok();
  HGN_TRY_ASSIGN(const std::vector<Member> rows, ReadMembers(db, SListTable(s)));
  for (size_t i = 0; i < rows.size(); ++i) {
    const Member& m = rows[i];
    if (!m.Disp) continue;
    const bool before = have;
    if (m.Obj == kKindPlane) {
      HGN_TRY_ASSIGN(const std::vector<float> v, planes.Read(m.Dms));
      for (int c = 0; c < 4; ++c) {
        const PointXY q{v[static_cast<size_t>(2 * c)], v[static_cast<size_t>(2 * c + 1)]};
        const float h = v[static_cast<size_t>(8 + c)];
        // The first corner alone seeds the frame as a point and both heights as one value; the
        // plane's other three corners then widen them like those of later planes.
        if (!have) {
          f = FrameOf(q, q);
          z = {h, h};
          have = true;
        } else {
          Widen(f, q);
          z[0] = std::max(z[0], h);
          z[1] = std::min(z[1], h);
        }
      }
    } else if (m.Obj == kKindSolid) {
      HGN_TRY(SolidExtent(db, planes, m.Dms, f, z, have, nullptr, seen));
    }
    if (!before && have && firstRow && *firstRow == 0) *firstRow = static_cast<int16_t>(i + 1);
  }
  return db::Ok();
}

// The kinds of the owner tables.
struct OwnerKinds {
  int16_t owner;       // 4 or 8
  std::string_view table;
  int16_t firstMember; // the member kinds: 2..4 or 7..8
  int16_t lastMember;
};
// The member range includes the owner's own kind, because groups nest; OwnerResolve tests it as a
// closed range.
constexpr OwnerKinds kPaths{kKindPath, "Path", kKindLine, kKindPath};
constexpr OwnerKinds kSolids{kKindSolid, "Solid", kKindPlane, kKindSolid};

db::Result<int16_t> TopGroupRow(db::Database& db, const OwnerKinds& k, int16_t p) {
  HGN_TRY_ASSIGN(db::Recordset rs, db.OpenTable(k.table));
  return k.owner == kKindPath ? TopPathRow(rs, p) : TopSolidRow(rs, p);
}
db::Result<int16_t> MemberRow(db::Database& db, const OwnerKinds& k, int16_t owner, int16_t kind, int16_t dms) {
  return k.owner == kKindPath ? PathMemberIndex(db, owner, kind, dms, true)
                              : SolidMemberIndex(db, owner, kind, dms, true);
}

db::Status OwnerResolve(db::Database& db, const OwnerKinds& k, int16_t layer, int16_t current, int16_t kind,
                        int16_t dms, int16_t owner, int16_t& listRow) {
  HGN_TRY(CheckLayer(layer));
  HGN_TRY_ASSIGN(db::Recordset lb, db.OpenTable(LBTable(layer)));
  HGN_TRY_ASSIGN(const int16_t T, TopGroupRow(db, k, owner));
  HGN_TRY_ASSIGN(const int16_t R, FindLayerListRow(lb, k.owner, T));
  listRow = R;
  int16_t dmsOut = T, lnsOut = R, sub = 0;
  if (current > 0) {
    HGN_TRY(MoveToRow(lb, current));
    HGN_TRY_ASSIGN(const int16_t CK, lb.Int16("Obj"));
    HGN_TRY_ASSIGN(const int16_t CD, lb.Int16("Dms"));
    if (CK >= k.firstMember && CK <= k.lastMember) {
      HGN_TRY_ASSIGN(const int16_t CG, ObjectGroupOf(db, CK, CD));
      // The current object has no owner. Only if it is the clicked object's outermost group itself
      // is a member row looked up; the address stays T either way.
      if (CG <= 0) {
        if (current == R) {
          HGN_TRY_ASSIGN(sub, MemberRow(db, k, T, kind, dms));
        }
      } else {
        HGN_TRY_ASSIGN(const int16_t CT, TopGroupRow(db, k, CG));
        HGN_TRY_ASSIGN(const int16_t RC, FindLayerListRow(lb, k.owner, CT));
        // Equal list rows mean that the current object and the clicked one share their outermost
        // group. Otherwise the defaults stand and the click starts again from the outside.
        if (RC == R) {
          // The clicked object is a sibling of the current one, or that object itself, so their
          // common direct owner is addressed.
          if (CG == owner) {
            dmsOut = owner;
            HGN_TRY_ASSIGN(lnsOut, FindLayerListRow(lb, k.owner, owner));
            HGN_TRY_ASSIGN(sub, MemberRow(db, k, owner, kind, dms));
          } else if (CK == k.owner) {
            // The current object is a nested group. It stays addressed only if the clicked object
            // is its direct member; a deeper or unrelated member falls back to T.
            HGN_TRY_ASSIGN(const int16_t inCurrent, MemberRow(db, k, CD, kind, dms));
            if (inCurrent > 0) {
              dmsOut = CD;
              lnsOut = current;
              sub = inCurrent;
            }
          }
        }
      }
    }
  }
  // The pick record is read and written here only after every lookup has succeeded, so an early
  // return leaves it as it was. Part, Vertex and Shift are passed back unchanged.
  const PickState p = Pick();
  PickStateSet(k.owner, p.Part, dmsOut, lnsOut, p.Vertex, sub, p.Shift);
  return db::Ok();
}

// Moves the shown rows behind the released ones and keeps the order within both sets: A shown, B
// released, C shown becomes B, A, C. Row numbers of members change by this, so a member row found
// earlier no longer holds afterwards.
db::Status ListsCompact(db::Database& db, const OwnerKinds& k) {
  db::Savepoint sp(db);
  HGN_TRY(sp.status());
  std::vector<int16_t> owners;
  {
    // The ids are collected first and the query ends with this block, before the member tables are
    // changed. Owner 0 is left out.
    HGN_TRY_ASSIGN(db::Query q, db.Prepare("SELECT \"id\" FROM " + db::Quoted(k.table) +
                                           " WHERE \"id\" > 0 AND \"Disp\" <> 0 ORDER BY \"id\""));
    for (;;) {
      HGN_TRY_ASSIGN(const bool row, q.Step());
      if (!row) break;
      owners.push_back(static_cast<int16_t>(q.Column(0).asNumber()));
    }
  }
  for (int16_t o : owners) {
    const std::string table = k.owner == kKindPath ? PListTable(o) : SListTable(o);
    // An owner without a member table has nothing to reorder and is no failure.
    if (!db.TableExists(table)) continue;
    HGN_TRY_ASSIGN(db::Recordset rs, db.OpenTable(table));
    std::vector<std::pair<int16_t, int16_t>> shown;
    while (!rs.Eof()) {
      HGN_TRY_ASSIGN(const bool disp, rs.Bool("Disp"));
      if (disp) {
        HGN_TRY_ASSIGN(const int16_t obj, rs.Int16("Obj"));
        HGN_TRY_ASSIGN(const int16_t dms, rs.Int16("Dms"));
        shown.emplace_back(obj, dms);
        HGN_TRY(rs.Delete());
      }
      HGN_TRY(rs.MoveNext());
    }
    // The rows are appended only after the scan has ended; otherwise the scan could meet them
    // again at the end of the table.
    for (const auto& [obj, dms] : shown) HGN_TRY(rs.Append({{"Obj", obj}, {"Dms", dms}, {"Disp", true}}));
  }
  return sp.Commit();
}

// Climbs from owner to owner for as long as each one is left empty. If path 7 is the only member
// of path 4, and path 4 lies in path 2 beside a line, then removing 7 from 4 hides 4, releases 4
// from 2, stores a new frame for 2 and stops. The row that the first m has in the owner table is
// not touched, its Grp included.
db::Status FromOwnerRemove(db::Database& db, const OwnerKinds& k, int16_t layer, int16_t m, int16_t o) {
  HGN_TRY(CheckLayer(layer));
  db::Savepoint sp(db);
  HGN_TRY(sp.status());
  std::set<int16_t> seen;
  // The climb ends above an outermost group, whose Grp is not above 0, or at an owner met before,
  // so a ring of owners cannot hold it.
  while (o > 0 && seen.insert(o).second) {
    HGN_TRY_ASSIGN(const int16_t i, MemberRow(db, k, o, k.owner, m));
    if (i <= 0) break;
    const std::string table = k.owner == kKindPath ? PListTable(o) : SListTable(o);
    {
      HGN_TRY_ASSIGN(db::Recordset list, db.OpenTable(table));
      // Member rows count from 1 but MoveToRow counts from 0: member row 3 is at position 2.
      HGN_TRY(MoveToRow(list, i - 1));
      HGN_TRY(list.Write("Disp", false));
    }
    HGN_TRY_ASSIGN(const std::vector<Member> rows, ReadMembers(db, table));
    // Any shown row keeps the owner alive, even a nested group that has no extent of its own.
    const bool keeps = std::any_of(rows.begin(), rows.end(), [](const Member& r) { return r.Disp; });
    HGN_TRY_ASSIGN(db::Recordset owners, db.OpenTable(k.table));
    HGN_TRY(MoveToRow(owners, o));
    if (keeps) {
      FrameRect f;
      if (k.owner == kKindPath) {
        HGN_TRY(RectFieldRW(owners, "PRect_", f, false));
        // The frame is measured again from the remaining members, because taking one away can
        // shrink it and widening the stored frame could not. Owners further up are not visited.
        HGN_TRY(PathRectGet(db, o, f));
        HGN_TRY(MoveToRow(owners, o));
        HGN_TRY(RectFieldRW(owners, "PRect_", f, true));
      } else {
        std::array<float, 2> z{};
        HGN_TRY(RectFieldRW(owners, "SRect_", f, false));
        HGN_TRY(SolidRectGet(db, o, f, z));
        HGN_TRY(MoveToRow(owners, o));
        HGN_TRY(RectFieldRW(owners, "SRect_", f, true));
        HGN_TRY(owners.Write({{"SRz(1)", z[0]}, {"SRz(2)", z[1]}}));
      }
      break;
    }
    HGN_TRY(owners.Write("Disp", false));
    HGN_TRY_ASSIGN(const int16_t up, owners.Int16("Grp"));
    {
      HGN_TRY_ASSIGN(db::Recordset lb, db.OpenTable(LBTable(layer)));
      HGN_TRY_ASSIGN(const int16_t lns, FindLayerListRow(lb, k.owner, o));
      // lb is not moved between the search and the write, so the write relies on the search
      // leaving it on the found row. The flag is named Dsp in the layer list, but Disp in the
      // owner and member tables.
      if (lns > 0) HGN_TRY(lb.Write("Dsp", false));
    }
    // The emptied owner now becomes the member to release from its own owner.
    m = o;
    o = up;
  }
  return sp.Commit();
}

}  // namespace

namespace {

// A frame around members at the end of the range of Singles keeps its
// edges there (a circle's box may reach beyond it).
FrameRect Held(const FrameRect& f) {
  return FrameRect{HeldSingle(f.Left), HeldSingle(f.Top), HeldSingle(f.Right), HeldSingle(f.Bottom)};
}

}  // namespace
db::Status PathRectSeed(db::Database& db, int16_t p, FrameRect& frame, int16_t& count) {
  count = 0;
  FrameRect f;
  bool have = false;
  std::set<int16_t> seen;
  // The whole extent is measured; its first contributing member is the seed.
  HGN_TRY(PathExtent(db, p, f, have, &count, seen));
  frame = have ? Held(f) : FrameRect{};
  return db::Ok();
}

// Starts with `have` set, so the frame passed in counts as a real extent. A frame of zeros would
// pull the origin into the result. The walk works on a copy, and a failure leaves the caller's
// frame alone.
db::Status PathRectGrow(db::Database& db, int16_t p, FrameRect& frame) {
  FrameRect f = frame;
  bool have = true;
  std::set<int16_t> seen;
  HGN_TRY(PathExtent(db, p, f, have, nullptr, seen));
  frame = Held(f);
  return db::Ok();
}

// PathRectSeed already measures all members, so no grow step follows; only the row number is
// dropped.
db::Status PathRectGet(db::Database& db, int16_t p, FrameRect& frame) {
  int16_t count = 0;
  return PathRectSeed(db, p, frame, count);
}

db::Status SolidRectSeed(db::Database& db, int16_t s, FrameRect& frame, std::array<float, 2>& z, int16_t& count) {
  count = 0;
  FrameRect f;
  std::array<float, 2> h{};
  bool have = false;
  std::set<int16_t> seen;
  PlaneCorners planes(db);
  HGN_TRY(SolidExtent(db, planes, s, f, h, have, &count, seen));
  frame = have ? Held(f) : FrameRect{};
  z = have ? h : std::array<float, 2>{};
  return db::Ok();
}

// Both the frame and z must hold a real range on entry. With z = {0, 0}, a plane lying at height 5
// gives {5, 0}, not {5, 5}.
db::Status SolidRectGrow(db::Database& db, int16_t s, FrameRect& frame, std::array<float, 2>& z) {
  bool have = true;
  std::set<int16_t> seen;
  PlaneCorners planes(db);
  HGN_TRY(SolidExtent(db, planes, s, frame, z, have, nullptr, seen));
  frame = Held(frame);
  return db::Ok();
}

db::Status SolidRectGet(db::Database& db, int16_t s, FrameRect& frame, std::array<float, 2>& z) {
  int16_t count = 0;
  return SolidRectSeed(db, s, frame, z, count);
}

db::Status PathOwnerResolve(db::Database& db, int16_t layer, int16_t current, int16_t kind, int16_t dms,
                            int16_t owner, int16_t& listRow) {
  return OwnerResolve(db, kPaths, layer, current, kind, dms, owner, listRow);
}

db::Status SolidOwnerResolve(db::Database& db, int16_t layer, int16_t current, int16_t kind, int16_t dms,
                             int16_t owner, int16_t& listRow) {
  return OwnerResolve(db, kSolids, layer, current, kind, dms, owner, listRow);
}

db::Status PathListsCompact(db::Database& db) { return ListsCompact(db, kPaths); }
db::Status SolidListsCompact(db::Database& db) { return ListsCompact(db, kSolids); }

db::Status PathFromOwnerRemove(db::Database& db, int16_t layer, int16_t m, int16_t o) {
  return FromOwnerRemove(db, kPaths, layer, m, o);
}
db::Status SolidFromOwnerRemove(db::Database& db, int16_t layer, int16_t m, int16_t o) {
  return FromOwnerRemove(db, kSolids, layer, m, o);
}

// Any kind other than kKindPath is taken as a solid. Each group is measured from its lines, arcs
// or planes, never from the stored frames of nested groups, so the order of `groups` does not
// affect the frames.
db::Status GroupFramesStore(db::Database& db, int16_t kind, const std::vector<int16_t>& groups) {
  if (kind == kKindPath) {
    for (int16_t dms : groups) {
      FrameRect f;
      std::array<float, 2> z{};
      HGN_TRY(GroupFrameStore(db, kind, dms, f, z));
    }
    return db::Ok();
  }
  // GroupFrameStore's reads and writes, with one record set and one plane
  // statement for all of them.
  HGN_TRY_ASSIGN(db::Recordset t, db.OpenTable("Solid"));
  PlaneCorners planes(db);
  for (int16_t dms : groups) {
    HGN_TRY(MoveToRow(t, dms));
    FrameRect f;
    std::array<float, 2> h{};
    bool have = false;
    int16_t count = 0;
    // The set is new for each solid. If it were shared, a solid measured earlier in the list would
    // be skipped as a member of a later one and be missing from its frame.
    std::set<int16_t> seen;
    HGN_TRY(SolidExtent(db, planes, dms, f, h, have, &count, seen));
    // A solid without a shown plane keeps the frame and heights it stored.
    if (!have) continue;
    HGN_TRY(MoveToRow(t, dms));
    HGN_TRY(t.Write({{"SRect_Left", f.Left},
                     {"SRect_Top", f.Top},
                     {"SRect_Right", f.Right},
                     {"SRect_Bottom", f.Bottom},
                     {"SRz(1)", h[0]},
                     {"SRz(2)", h[1]}}));
  }
  return db::Ok();
}

// For a path, z stays as the caller passed it, and a path without any shown extent stores the
// frame (0, 0, 0, 0).
db::Status GroupFrameStore(db::Database& db, int16_t kind, int16_t dms, FrameRect& frame,
                           std::array<float, 2>& z) {
  if (kind == kKindPath) {
    HGN_TRY(PathRectGet(db, dms, frame));
    HGN_TRY_ASSIGN(db::Recordset t, db.OpenTable("Path"));
    HGN_TRY(MoveToRow(t, dms));
    return RectFieldRW(t, "PRect_", frame, true);
  }
  HGN_TRY_ASSIGN(db::Recordset t, db.OpenTable("Solid"));
  HGN_TRY(MoveToRow(t, dms));
  HGN_TRY(RectFieldRW(t, "SRect_", frame, false));
  HGN_TRY_ASSIGN(z[0], t.Single("SRz(1)"));
  HGN_TRY_ASSIGN(z[1], t.Single("SRz(2)"));
  HGN_TRY(SolidRectGet(db, dms, frame, z));
  HGN_TRY(MoveToRow(t, dms));
  HGN_TRY(RectFieldRW(t, "SRect_", frame, true));
  return t.Write({{"SRz(1)", z[0]}, {"SRz(2)", z[1]}});
}

}  // namespace hgn
