// The size rows of paths and solids: the members stretched about the frame's
// centre line, or a solid's planes about its lowest height.

#include <cmath>
#include <optional>
#include <string>

#include "edit/edit_support.h"
#include "geometry/coords.h"
#include "geometry/numbers.h"
#include "model/tables.h"
#include "platform/db/try.h"
#include "properties/geometry_edits.h"
#include "properties/position_edits.h"

namespace hgn {

namespace {

float FrameSizeOf(const ShownFrame& f, GroupAxis axis) {
  switch (axis) {
    case GroupAxis::Height:
      return f.rect.Top - f.rect.Bottom;
    case GroupAxis::Width:
      return f.rect.Right - f.rect.Left;
    case GroupAxis::Depth:
      return f.z[0] - f.z[1];
  }
  return 0.0f;
}

// Point p (real mm) stretched along the axis about ref, in window units.
PointXY Stretched(PointXY p, GroupAxis axis, float k, PointXY ref) {
  if (axis == GroupAxis::Height) p.Y = ref.Y + (p.Y - ref.Y) * k;
  if (axis == GroupAxis::Width) p.X = ref.X + (p.X - ref.X) * k;
  RealToZmn(p);
  return p;
}

// A line, arc or plane stretched into its list entry.
db::Status MemberScale(db::Database& db, FcsListEntry& en, GroupAxis axis, float k, PointXY ref, bool& finite) {
  const int16_t kind = en.Obj;
  const int corners = kind == kKindPlane ? 4 : 2;
  std::vector<std::string> cols = edit_detail::PointColumns(kind == kKindArc ? "At" : "Pt", 1, corners);
  if (kind == kKindPlane) cols.insert(cols.end(), {"Zp(1)", "Zp(2)", "Zp(3)", "Zp(4)"});
  HGN_TRY_ASSIGN(const std::vector<float> v, edit_detail::RowSingles(db, KindTableName(kind), en.Dms, cols));
  for (size_t i = 0; i < static_cast<size_t>(corners); ++i) {
    if (axis == GroupAxis::Depth) {
      en.Zp[i] = ref.X + (v[2 * corners + i] - ref.X) * k;
      finite = finite && std::isfinite(en.Zp[i]);
    } else {
      en.Pt[i] = Stretched({v[2 * i], v[2 * i + 1]}, axis, k, ref);
      finite = finite && std::isfinite(en.Pt[i].X) && std::isfinite(en.Pt[i].Y);
    }
  }
  return db::Ok();
}

db::Status MembersScale(db::Database& db, FcsList& list, int16_t kind, int16_t group, GroupAxis axis, float k,
                        PointXY ref, std::vector<bool>& pending, std::vector<int16_t>& walked, bool& finite) {
  for (const int16_t g : walked)
    if (g == group) return db::Ok();  // a damaged file's cycle of groups
  walked.push_back(group);
  HGN_TRY_ASSIGN(const std::vector<edit_detail::Member> members,
                 edit_detail::ReadMembers(db, kind == kKindPath ? PListTable(group) : SListTable(group)));
  const int16_t stretched = kind == kKindSolid ? kKindPlane : kKindLine;
  for (const edit_detail::Member& m : members) {
    if (!m.Disp) continue;
    if (m.Obj == kind) {
      HGN_TRY(MembersScale(db, list, kind, m.Dms, axis, k, ref, pending, walked, finite));
      continue;
    }
    const int16_t e = FindFcsEntry(list, m.Obj, m.Dms);
    if (e == 0 || !pending[static_cast<size_t>(e - 1)]) continue;
    pending[static_cast<size_t>(e - 1)] = false;
    if (m.Obj == stretched || (kind == kKindPath && m.Obj == kKindArc))
      HGN_TRY(MemberScale(db, list[static_cast<size_t>(e - 1)], axis, k, ref, finite));
  }
  return db::Ok();
}

}  // namespace

db::Status GroupMemberScale(db::Database& db, FcsList& list, int16_t kind, int16_t group, GroupAxis axis, float k,
                            PointXY ref, std::vector<bool>& pending, bool& finite) {
  std::vector<int16_t> walked;
  return MembersScale(db, list, kind, group, axis, k, ref, pending, walked, finite);
}

db::Status GroupSizeSet(CommitContext& c, const CurrentObject& cur, GroupAxis axis, QString& text, bool& changed) {
  HGN_TRY_ASSIGN(const ShownFrame before, ShownFrameOf(c.db, cur.kind, cur.dms));
  const float size = FrameSizeOf(before, axis);
  const std::optional<float> change = TypedChange(text, size);
  if (!change) return db::Ok();
  // A frame without extent in that direction (0.01 or less) has no ratio:
  // its members are put on the reference line, which for a frame of size 0
  // leaves them where they are; the edit is still one step.
  const float k = size > 0.01f ? *change / size : 0.0f;
  if (!std::isfinite(k)) {
    text = FmtNum(Round2(size));
    return db::Ok();
  }
  const FrameRect& f = before.rect;
  const PointXY ref = axis == GroupAxis::Depth ? PointXY{before.z[1], 0.0f}
                                               : PointXY{(f.Left + f.Right) / 2.0f, (f.Top + f.Bottom) / 2.0f};
  FcsList list;
  HGN_TRY(SyncFcsList(c.db, list, true));
  std::vector<bool> pending(list.size(), true);
  bool finite = true;
  HGN_TRY(GroupMemberScale(c.db, list, cur.kind, cur.dms, axis, k, ref, pending, finite));
  if (!finite) {
    text = FmtNum(Round2(size));
    return db::Ok();
  }
  GeometryEdit w{c, cur};
  HGN_TRY(w.MarksOff());
  HGN_TRY(w.CommitList(list, kUndoOtherGeometricEdit));
  HGN_TRY_ASSIGN(const ShownFrame after, ShownFrameOf(c.db, cur.kind, cur.dms));
  text = FmtNum(Round2(FrameSizeOf(after, axis)));
  changed = true;
  return db::Ok();
}

}  // namespace hgn
