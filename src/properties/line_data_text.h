#pragma once
// The data text of a line: a value of the project, of the shade settings or
// of a layer that a line shows beside its caption, chosen by the line's data
// code LData.

#include <cstdint>

#include <QString>

#include "geometry/value_texts.h"
#include "platform/db/db.h"

namespace hgn {

// Data codes of a line ("DispData").
inline constexpr int16_t kLineDataAddress = 1;
inline constexpr int16_t kLineDataAngle = 2;  // drawn by the renderer
inline constexpr int16_t kLineDataCompany = 3;
inline constexpr int16_t kLineDataDeclination = 4;
inline constexpr int16_t kLineDataDesighner = 5;
inline constexpr int16_t kLineDataDrawDate = 6;
inline constexpr int16_t kLineDataDrawingName = 7;
inline constexpr int16_t kLineDataDrawingNo = 8;
inline constexpr int16_t kLineDataLongitude = 9;
inline constexpr int16_t kLineDataEavesHeight = 10;
inline constexpr int16_t kLineDataInterval = 11;
inline constexpr int16_t kLineDataLength = 12;  // drawn by the renderer
inline constexpr int16_t kLineDataMsLevel = 13;
inline constexpr int16_t kLineDataLatitude = 14;
inline constexpr int16_t kLineDataObservedTime = 15;
inline constexpr int16_t kLineDataProjectName = 16;
inline constexpr int16_t kLineDataProjectNo = 17;
inline constexpr int16_t kLineDataRestriction1 = 18;
inline constexpr int16_t kLineDataRestriction5 = 19;
inline constexpr int16_t kLineDataScale = 20;
inline constexpr int16_t kLineDataUseZoning = 21;

// The text of data code `code`: the Project or Shade value it names, or the
// value of layer `selectedLayer` (the layer whose tab is selected, whatever
// layer the line lies on) for the drawing name, number, interval and scale.
// Codes 2 and 12 (drawn by the renderer) and codes outside 1 to 21 give the
// empty text without reading anything. A coded value shows its list's text
// without the code; a field left without a value shows nothing.
[[nodiscard]] db::Result<QString> LineDataText(db::Database& db, const ValueListProvider& lists, int16_t code,
                                               int16_t selectedLayer);

}  // namespace hgn
