#pragma once
// Measurement points (table Marker): a small symbol at a point of the site,
// sized in points, with an optional caption beside it; and roads (table
// Road): the road's far side as one styled segment. Both are placed in real
// millimetres and follow the layer's origin and scale.

#include <cstdint>

#include "platform/db/db.h"
#include "platform/gdi/dc.h"

namespace hgn {

// Marker `row`: its symbol by DForm, then its caption. colorFlag false draws
// everything in white.
[[nodiscard]] db::Status DrawMarkerObj(gdi::Dc& dc, db::Database& db, int32_t row, bool colorFlag);
// The caption of the marker on which the record set stands, by DPos.
[[nodiscard]] db::Status DrawMarkerCap(gdi::Dc& dc, db::Recordset& markerRs, bool colorFlag);

// Road `row`: the segment Pt(1)-Pt(2) in its style, colour and width; a style
// of 0 or less draws nothing.
[[nodiscard]] db::Status DrawRoadObj(gdi::Dc& dc, db::Database& db, int32_t row, bool colorFlag);

}  // namespace hgn
