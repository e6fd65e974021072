#pragma once
// The lines that the regulation computations store per layer and that are
// not objects of the layer's list: the measurement lines at 0 m, 5 m and
// 10 m, the equal-time shadow lines and time shadows of the selected levels,
// and the letters of the ground-level points. With the colour flag false they
// are drawn in white in copy mode (erased).

#include <array>
#include <cstdint>

#include <QString>

#include "geometry/point.h"
#include "platform/db/db.h"
#include "platform/gdi/dc.h"
#include "render/render_services.h"

namespace hgn {

// Levels 0 to 16 that a set ("MSL" equal-time lines, "MTL" time shadows)
// shows for the interval: 1 every hour (even levels), 2 every half hour (all),
// 0 the regulation levels (Restriction5 0/1/2 gives 6/8/10, Restriction1
// 0/1/2 gives 4/5/6); the time shadows take 0 as 2. Anything else: none.
[[nodiscard]] std::array<bool, 17> ShadowLevelsSelected(const QString& set, int16_t interval, int16_t restriction5,
                                                        int16_t restriction1);

// One segment (real millimetres) in the line style with the selected pen, and
// its end pixel, which the line leaves out, in the colour.
void DrawSegmentReal(gdi::Dc& dc, int16_t widthCount, const Segment& pts, gdi::Rgb color, int16_t style);
// One piece of a shadow line as it is found: a plain line in the pen of the
// derived lines (one pixel, or twice the pen scale) of the colour, which is
// selected for it and put back afterwards.
void DrawShadowLinePiece(gdi::Dc& dc, const Segment& pts, gdi::Rgb color);
// Every segment row from the record set's current row to its end, solid.
[[nodiscard]] db::Status DrawSegmentRows(gdi::Dc& dc, db::Recordset& rows, gdi::Rgb color, bool colorFlag);

// The tables "Ly<n>ML0", "ML5", "ML10" that exist, in their colours and styles.
[[nodiscard]] db::Status DrawMeasureLines(gdi::Dc& dc, db::Database& db, int16_t layer, bool colorFlag);
// The selected levels of the set; a level whose table is missing (empty
// levels are not kept by the project file) draws as empty.
[[nodiscard]] db::Status DrawShadowLineLevels(gdi::Dc& dc, db::Database& db, int16_t layer, const QString& set,
                                              bool colorFlag, int16_t interval);
// The letters of the ground-level points, A, B, ... on across the tables
// "Ly<n>Gp1", "Gp2", ..., moved off the polygons. Brings the ground level up
// to date first when drawing and the layer marks it stale.
[[nodiscard]] db::Status DrawGroundGroups(gdi::Dc& dc, db::Database& db, int16_t layer, bool colorFlag,
                                          const RenderServices& services);

}  // namespace hgn
