#pragma once
// The compass: a north mark in one of four designs about a centre point in
// paper millimetres, with an optional caption beyond the north tip; design 3
// also shows where shadows fall at the observed moment, the angle between
// north and that direction and a three-line caption of the date and time.

#include <cstdint>

#include <QString>

#include "geometry/value_texts.h"
#include "platform/db/db.h"
#include "platform/gdi/dc.h"

namespace hgn {

// Compass `row` of table Compas. northAzimuth: the layer's Azimuth, degrees
// counter-clockwise from the top of the sheet; sunAzimuth: as SunAzimuth
// gives it (180: the sun is down); observedTime: the Shade's ObservedTime, for
// the caption of design 3. colorFlag false draws everything in white. The
// caption text comes from the value list LISTR (none without lists).
// A compass whose arm is shorter than one window unit (R = 0) draws nothing.
[[nodiscard]] db::Status DrawCompasObj(gdi::Dc& dc, db::Database& db, int32_t row, float northAzimuth,
                                       float sunAzimuth, double observedTime, bool colorFlag,
                                       const ValueListProvider* lists);

// The two caption lines of the date and time: "yyyy年m月d日" and "午前 " or
// "午後 " followed by the 12-hour clock time "h:mm:ss" (0:15 gives
// "午前 12:15:00", 12:00 "午後 12:00:00"). The time is taken to the second.
void CompassTimeLines(double observedTime, QString& dateLine, QString& timeLine);

}  // namespace hgn
