#pragma once
// Small helpers of the site, road and plane rules: typed reads of the fields
// they share, and a window point in screen pixels.
// Internal to the model folder.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include <QString>

#include "geometry/point.h"
#include "model/kind_rows.h"
#include "platform/db/db.h"
#include "platform/db/try.h"

namespace hgn::rules_detail {

inline db::Status Fail(const QString& what) { return db::Status::Error(what); }

using ::hgn::MoveToRow;

// Field "<base>(i)_X" / "_Y" of the current row as a point.
db::Result<PointXY> ReadPt(db::Recordset& rs, std::string_view base, int i);
// "Pt(i)_X", "Pt(i)_Y".
inline db::Result<PointXY> ReadPt(db::Recordset& rs, int i) { return ReadPt(rs, "Pt", i); }
// "Zp(i)".
db::Result<float> ReadZp(db::Recordset& rs, int i);

// The current Plot row's three corners and heights.
struct SiteTri {
  std::array<PointXY, 3> Pt{};
  std::array<float, 3> Zp{};
};
db::Result<SiteTri> ReadSiteTri(db::Recordset& plot);

// One axis of a window point in screen pixels: Int(v x 100 + 0.5) over the
// pixel size in hundredths, then to the nearest pixel with halves to even.
// No pixel (nullopt) for a pixel size of 0 or a value beyond 32 bits.
std::optional<int32_t> AxisPixel(float v, float tpp);

}  // namespace hgn::rules_detail
