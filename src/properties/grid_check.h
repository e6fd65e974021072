#pragma once
// The check of a typed grid value against its row's value type: the text is
// refused with the type's message (shown in the program's message box by
// the caller) or accepted. Nothing is written.

#include <cstdint>
#include <optional>

#include <QString>

#include "properties/property_grid.h"

namespace hgn {

// Value types of the grid rows (the column 2 code).
inline constexpr int16_t kGridTypeYesNo = 7;
inline constexpr int16_t kGridTypeCoded = 8;
inline constexpr int16_t kGridTypeLayers = 9;
inline constexpr int16_t kGridTypePageLow = 10;
inline constexpr int16_t kGridTypePageHigh = 11;

// Codes 7 to 11: the row is edited by a list, a palette or a page dialog.
[[nodiscard]] constexpr bool IsChoiceType(int16_t code) { return code >= 7 && code <= 11; }
// Codes 7 to 9: the row has a drop-down (value list, layer list or palette).
[[nodiscard]] constexpr bool IsListType(int16_t code) { return code >= 7 && code <= 9; }

// The refusal message of `text` for value type `code` on the row of
// `caption`; nothing when the text is accepted. Beyond its type's test, a
// real value must be one a Single holds, and the latitude must be one the
// sun table serves.
[[nodiscard]] std::optional<QString> GridValueRefusal(int16_t code, const QString& text,
                                                      const QString& caption = QString());

// The message of a number that does not fit the Integer it is stored in.
[[nodiscard]] QString IntegerTypeMessage();

// CheckGridValue: the refusal of `text` for row `row` of `grid` (its type
// read from column 2).
[[nodiscard]] std::optional<QString> CheckGridValue(const PropertyGrid& grid, int32_t row, const QString& text);

}  // namespace hgn
