#pragma once
// The run-time tables of a layer's results and their upkeep: creating,
// emptying and dropping work tables made from the templates of HGNtype.dat,
// the 17 segment tables of the equal-time shadow lines ("Ly<n>MSL<i>") and of
// the time shadows ("Ly<n>MTL<i>"), and their move with the layer's origin.

#include <cstdint>
#include <string_view>

#include "platform/db/db.h"

namespace hgn {

// The two families of shadow segment tables.
inline constexpr std::string_view kSameTimeLines = "MSL";
inline constexpr std::string_view kTimeShadows = "MTL";

// Puts a work table in the wanted state: an existing table is emptied (empty
// true) or dropped (empty false); a missing table is created empty from the
// template (either flag). A template that HGNtype.dat lacks is a failure.
[[nodiscard]] db::Status WorkTableClear(db::Database& db, std::string_view table, std::string_view templateName,
                                        bool empty);

// The 17 tables "Ly<n>" + suffix + i, i = 0 to 16, exist and are empty after
// it. The suffix is "MSL" or "MTL"; anything else is a failure.
[[nodiscard]] db::Status LayerLineTablesClear(db::Database& db, int16_t layer, std::string_view suffix);

// Drops Ly<n>Gp1, Gp2, ... up to the first one missing.
[[nodiscard]] db::Status GroundGroupTablesDrop(db::Database& db, int16_t layer);

// Subtracts the offset (real mm) from both ends of every segment of the
// family's 17 tables; missing tables are skipped. Each new value is a Single.
[[nodiscard]] db::Status ShadeLineMove(db::Database& db, int16_t layer, std::string_view suffix, float dX,
                                       float dY);

}  // namespace hgn
