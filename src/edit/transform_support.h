#pragma once
// Small pieces shared by the commit and the transforms of the selection:
// one-statement updates of a row by position, and the plane equations of
// site pieces and planes with a level plane for faces that have none.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "geometry/faces.h"
#include "model/rows.h"
#include "geometry/point.h"
#include "platform/db/db.h"

namespace hgn::transform_detail {

using Columns = std::vector<std::pair<std::string, db::Value>>;

// UPDATE table SET columns WHERE rowid = id, as one statement; nothing to
// set does nothing. A row that does not exist is a failure; a real value
// that is no finite number or lies beyond the range of a Single is the
// failure BeyondSingles (no such value is ever stored).
[[nodiscard]] db::Status UpdateColumns(db::Database& db, std::string_view table, int64_t id, const Columns& cols);

// The failure of an edit whose result a project file cannot hold: a value
// beyond the range of a Single, or points that the window units of the
// layer cannot carry. The command that meets it refuses the edit with
// kNotRealNumberMsg and changes nothing.
[[nodiscard]] db::Status BeyondSingles();
[[nodiscard]] bool IsBeyondSingles(const db::Status& s);

// A plane as stored: unit normal n and d with n.X x + n.Y y + n.Z z + d = 0.
struct PlaneEq {
  PointXYZ n{};
  float d = 0.0f;
};

// The plane of a site piece (FacePlane2) or of a plane's four corners
// (FacePlane). Corners in line have none: the level plane through the first
// corner is taken (n = (0, 0, 1), d = -height 1), so that no table ever gets
// a zero normal or a value that is no number.
[[nodiscard]] PlaneEq TrianglePlane(const TriPts& pts, const TriVals& zs);
[[nodiscard]] PlaneEq FacePlaneEq(const FacePts& pts, const FaceZs& zs);

// The frame <prefix>Left, Top, Right, Bottom of row `dms` of a table, as stored.
[[nodiscard]] db::Result<FrameRect> StoredFrame(db::Database& db, std::string_view table, const char* prefix,
                                                int16_t dms);

// The frame of path p from its shown members at any depth, written into its
// PRect_ (a path without a shown member keeps the frame it has); the frame.
[[nodiscard]] db::Result<FrameRect> PathFrameRefresh(db::Database& db, int16_t p);
// The same for solid s: SRect_ and the height range SRz(1) (highest), SRz(2).
struct SolidFrame {
  FrameRect Rect;
  std::array<float, 2> Z{};
};
[[nodiscard]] db::Result<SolidFrame> SolidFrameRefresh(db::Database& db, int16_t s);
// After a member of path (solid) `grp` moved: its frame and that of its
// outermost owner; the owners between follow in the write-back, which
// refreshes every selected group. grp 0 or below does nothing.
[[nodiscard]] db::Status PathOwnersRefresh(db::Database& db, int16_t grp);
[[nodiscard]] db::Status SolidOwnersRefresh(db::Database& db, int16_t grp);

}  // namespace hgn::transform_detail
