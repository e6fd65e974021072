#pragma once
// A colour given to a path or solid carried on to its members: the back,
// line or fill colour of every displayed member, nested paths and solids and
// their members included.

#include <cstdint>

#include "platform/db/db.h"

namespace hgn {

// Colour roles of a group's colour rows.
inline constexpr int16_t kColourBack = 1;  // "BackColor"
inline constexpr int16_t kColourLine = 2;  // "BorderColor"
inline constexpr int16_t kColourFill = 3;  // "FillColor"

// The field of member kind `kind` that colour role `role` writes; nullptr
// where the kind has none (a line's or arc's fill, a kind that is never a
// member).
[[nodiscard]] const char* MemberColourField(int16_t kind, int16_t role);

// Writes `colour` (24-bit RGB) into the role's field of every displayed
// member of path (groupKind 4) or solid (groupKind 8) at row `dms`, at every
// depth; members hidden in their list keep their colours, and so do their
// own members. The group's own row is the caller's. One transaction.
[[nodiscard]] db::Status PropGroupColorSet(db::Database& db, int16_t groupKind, int16_t role, int16_t dms,
                                           int32_t colour);

}  // namespace hgn
