#pragma once
// Small helpers of the site, road and plane rules: typed reads of the fields
// they share.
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

}  // namespace hgn::rules_detail
