#pragma once
// The four report tables of a sheet, drawn from the data of their data layer
// (the Table row's CData): the site area table, the average ground level
// table, the average ground level diagram and the shadow hours at the
// measurement points. The frame (CRect_*) is in paper millimetres and has
// been sized just before; the drawers only read and draw. A false colour
// flag draws everything white, which erases the table on the white sheet.
// A CData outside 1 to 10 draws the frame alone.

#include <cstdint>
#include <vector>

#include <QString>

#include "geometry/point.h"
#include "platform/db/db.h"
#include "platform/gdi/dc.h"

namespace hgn {

// A value in the report's split display: v rounded to a whole unit (halves
// to even); the whole thousands "#,##0." with the sign, and the remainder
// "000". 12345 reads "12." and "345"; -1500 reads "-1." and "500".
struct SplitText {
  QString Whole;
  QString Decimals;
};
[[nodiscard]] SplitText SplitDisplay(float v);

// The clock time of minute t after 8:00 ("9:05") and a duration of d
// minutes in hours and minutes ("1.35").
[[nodiscard]] QString ClockText(int32_t t);
[[nodiscard]] QString DurationText(int32_t d);

// Pushes the anchors (window units, left to right) of neighbouring labels
// apart until each gap is at least minGap(i - 1, i): the two move apart
// symmetrically, then the labels to the left move on by the whole shortfall.
void LabelsPushApart(std::vector<float>& anchors, const std::vector<float>& minGaps);

[[nodiscard]] db::Status DrawSiteAreaTable(gdi::Dc& dc, db::Database& db, int32_t dms, bool colorFlag);
[[nodiscard]] db::Status DrawAvgGLTable(gdi::Dc& dc, db::Database& db, int32_t dms, bool colorFlag);
[[nodiscard]] db::Status DrawAvgGLDiagram(gdi::Dc& dc, db::Database& db, int32_t dms, float gl, int16_t scale,
                                          bool colorFlag);
[[nodiscard]] db::Status DrawShadowHoursTable(gdi::Dc& dc, db::Database& db, int32_t dms, int16_t restriction5,
                                              int16_t restriction1, bool colorFlag);

}  // namespace hgn
