#pragma once
// Helpers shared by the files of the mouse actions.

#include <cstdint>

#include "geometry/point.h"
#include "model/rows.h"
#include "platform/db/db.h"

namespace hgn::mouse_detail {

// The switches of the Layer row that an action reads.
struct LayerFlags {
  int16_t NowLB = 0;
  bool BMLDsp = false;
  bool MSLDsp = false;
  bool MTLDsp = false;
  bool OriginVisible = false;
  int16_t MsInterval = 0;
  FrameRect Merge;  // margins, paper mm from the paper edges
};
[[nodiscard]] db::Result<LayerFlags> ReadLayerFlags(db::Database& db, int16_t layer);

// The layer itself becomes the current object.
[[nodiscard]] db::Status LayerBecomesCurrent(db::Database& db, int16_t layer);
// The object becomes the current one when the object list's current entry
// is another.
[[nodiscard]] db::Status ObjectBecomesCurrent(db::Database& db, int16_t layer, int16_t kind, int16_t dms,
                                              int16_t lns, int16_t edge);
[[nodiscard]] db::Status WriteNowEdg(db::Database& db, int16_t layer, int16_t edge);

// More than 3 pixels of the current device apart.
[[nodiscard]] bool Beyond3Pixels(const PointXY& a, const PointXY& b);

// Side `side` of site piece `site` in window units, from its first corner.
[[nodiscard]] db::Status SiteSideWindow(db::Database& db, int16_t site, int16_t side, Segment& ends);

}  // namespace hgn::mouse_detail
