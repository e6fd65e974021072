/*
 * Stores the picked object's derived fields, then computes the whole page once and hands the sink
 * just the rows listed for the object's kind. A failure in either step comes back before the sink
 * has been called, so the shown page is not left half rewritten.
 */
#include "properties/data_refresh.h"

#include "edit/derived_fields.h"
#include "model/pick_state.h"
#include "model/tables.h"

namespace hgn {

std::vector<int32_t> RefreshedRows(int16_t kind) {
  switch (kind) {
    case kKindCompas: return {2, 3, 8};
    case kKindLine: return {3, 8, 9, 17, 18, 19, 20, 21};
    case kKindArc: return {2, 3, 4, 7, 8, 13, 14, 17, 18, 23, 25, 26, 27, 28, 29, 30};
    case kKindPath: return {6, 7, 12, 14, 16, 17};
    case kKindPlot:
      // The attributes of sides 2 and 3 (a flip exchanges them), then the
      // geometry.
      return {9,  15, 34, 10, 16, 35, 12, 13, 17, 18, 19, 4,  30, 31, 32, 1,  2,
              3,  23, 24, 25, 36, 37, 38, 39, 40, 41, 42, 43, 44};
    case kKindRoad: return {8, 9, 5, 6, 7, 1, 12, 10, 14, 15, 16, 17, 18, 19, 13};
    case kKindPlane: {
      std::vector<int32_t> rows{7, 10};
      // Corner n owns rows 22+n, 26+n, 30+n, n and 18+n, so corner 1 rewrites rows 23, 27, 31, 1
      // and 19 in that order.
      for (int32_t n = 1; n <= 4; ++n) rows.insert(rows.end(), {22 + n, 26 + n, 30 + n, n, 18 + n});
      rows.insert(rows.end(), {11, 12, 13, 17, 5, 16, 35});
      return rows;
    }
    case kKindSolid: return {6, 7, 8, 9, 12, 14, 15, 17, 18};
    case kKindMarker: return {9, 10};
    case kKindTable: return {9, 11, 10};
    case kKindPicture: return {7, 11, 8};
    default: return {};
  }
}

db::Status FgDataRefresh(ObjectPageContext& c, int16_t layer, const GridValueSink& valueSet) {
  const int16_t kind = Pick().Kind, dms = Pick().Dms;
  if (kind < kKindCompas || kind > kKindPicture || dms < 1) return db::Ok();
  // The fields of the object's own row that follow from its geometry first:
  // the rows below show them.
  HGN_TRY(DerivedFieldsStore(c.work, kind, dms));
  HGN_TRY_ASSIGN(const std::vector<QString> values, ObjectPageValues(c, layer, kind, dms));
  // A listed row past the end of the built page is skipped, so a page shorter than its list is no
  // error.
  for (const int32_t row : RefreshedRows(kind))
    if (row < static_cast<int32_t>(values.size())) valueSet(row, values[static_cast<size_t>(row)]);
  return db::Ok();
}

}  // namespace hgn
