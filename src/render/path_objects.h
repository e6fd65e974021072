#pragma once
// Path objects (kind 4): the area enclosed by a path's member lines and arcs,
// and by every path nested in it, filled with the back colour and the hatch
// pattern laid along the first member; then the members drawn with their own
// styles, marks and texts, each path's members kept out of the inside of the
// other paths of the tree.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "geometry/point.h"
#include "platform/db/db.h"
#include "platform/gdi/dc.h"
#include "render/render_services.h"

namespace hgn {

// One member of a path tree: its direct owner path, its kind (2 line, 3 arc)
// and its row.
struct PathMemberRef {
  int32_t Path = 0;
  int16_t Kind = 0;
  int32_t Row = 0;
  friend bool operator==(const PathMemberRef&, const PathMemberRef&) = default;
};

// Per path of a tree (entry 0 the top path, then the nested paths depth
// first): the region of its outline (winding fill), the outline less the band
// of the border pen, and its row. A path without outline points has neither
// region and row 0.
struct PathRegionTable {
  std::vector<std::optional<gdi::Region>> Outline;
  std::vector<std::optional<gdi::Region>> Inner;
  std::vector<int32_t> Row;
};

// Appends the outline of path `pathRow` (its shown member lines and arcs of
// the member table on which `memberList` is open, in order; corners by the
// corner style and size) to the polygon in device pixels, and one entry per
// shown member line or arc to the member list. Nested paths add nothing here.
[[nodiscard]] db::Status PathOutlinePoints(db::Recordset& memberList, db::Recordset& lineRs, db::Recordset& arcRs,
                                           db::Database& db, int32_t pathRow, int16_t cornerStyle,
                                           float cornerSize, std::vector<gdi::PointL>& polygon,
                                           std::vector<PathMemberRef>& members);

// Draws path `row` with every path nested in it. `margin` is the layer's
// margin frame in device pixels; wherever the clip is changed, the margin is
// selected again. The Path record set ends on the row. Draws what it can and
// returns the first failure. A nested path met a second time in the tree
// (a cycle) is left out.
[[nodiscard]] db::Status DrawPathObj(gdi::Dc& dc, const gdi::Region& margin, db::Recordset& pathRs,
                                     db::Recordset& lineRs, db::Recordset& arcRs, db::Database& db, int32_t row,
                                     bool colorFlag, const RenderServices& services = NoRenderServices());

// The members of the list owned by `pathRow`, in list order, each line with
// the corner style and size of the path its Grp names.
[[nodiscard]] db::Status DrawPathMembers(gdi::Dc& dc, db::Recordset& pathRs, db::Recordset& lineRs,
                                         db::Recordset& arcRs, db::Database& db, int32_t pathRow,
                                         const std::vector<PathMemberRef>& members, bool colorFlag,
                                         const RenderServices& services);
// Every member of the list in white.
[[nodiscard]] db::Status ErasePathMembers(gdi::Dc& dc, db::Recordset& pathRs, db::Recordset& lineRs,
                                          db::Recordset& arcRs, db::Database& db,
                                          const std::vector<PathMemberRef>& members,
                                          const RenderServices& services);

// The frame of a path's fill pattern from its first member: the member's
// direction less a quarter turn, and its base point (a line's Pt(1), an arc's
// centre), real millimetres. Other kinds give 0 and leave base as it was.
[[nodiscard]] db::Result<float> PathMemberDirection(db::Recordset& lineRs, db::Recordset& arcRs, int16_t kind,
                                                    int32_t row, PointXY& base);
// The member's extent in the frame turned about base by -(angle + pi/2):
// box[0] = (least X, greatest Y), box[1] = (greatest X, least Y), real mm.
// An arc counts with the box of the arc itself (ArcRectGet).
[[nodiscard]] db::Status MemberExtentTurned(db::Recordset& lineRs, db::Recordset& arcRs, int16_t kind, int32_t row,
                                            float angle, const PointXY& base, std::array<PointXY, 2>& box);
// Widens the box by members 1 to the end of the list, turned the same way.
[[nodiscard]] db::Status MembersExtentTurned(db::Recordset& lineRs, db::Recordset& arcRs,
                                             const std::vector<PathMemberRef>& members, float angle,
                                             const PointXY& base, std::array<PointXY, 2>& box);

}  // namespace hgn
