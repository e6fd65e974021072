#pragma once
// The colour rows of the object grid ("BorderColor", "BackColor",
// "FillColor", "ForeColor"): the field a row shows for the current object,
// and the write of a colour picked in the colour palette, carried to the
// live members of a path or solid. The layer is drawn again only when the
// colour can be seen.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include <QString>

#include "platform/db/db.h"

namespace hgn {

// The field of a colour row for a kind, its swatch beside the row, and the
// part of a group's members it reaches (1 back, 2 border, 3 fill).
struct GridColourField {
  std::string_view Field;
  int16_t Swatch = 0;
  int16_t GroupPart = 0;
};
[[nodiscard]] std::optional<GridColourField> GridColourFieldOf(const QString& key, int16_t kind);

// The colour of a committed colour cell ("&H00BBGGRR&", blanks around), or
// nothing when the text is not one.
[[nodiscard]] std::optional<int32_t> ColourOfHexText(const QString& text);

// The stored colour of the current object's field for a row; nothing when
// the row names no field of its kind.
[[nodiscard]] db::Result<std::optional<int32_t>> GridColourRead(db::Database& db, int16_t layer, const QString& key);

struct GridColourResult {
  bool Written = false;  // the field took a new colour
  bool Visible = false;  // ... that can be seen: the layer is drawn again
  int32_t Colour = -1;
  int16_t Swatch = -1;
};

// Writes `colour` into the current object's field for the row (and its
// group's live members). A colour that is not one of the palette's 48 does
// nothing.
[[nodiscard]] db::Result<GridColourResult> GridColourApply(db::Database& db, int16_t layer, const QString& key,
                                                           int32_t colour, const std::array<int32_t, 48>& palette);

}  // namespace hgn
