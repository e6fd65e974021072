#pragma once
// What the in-place editor of a grid row is, chosen by the row's caption:
// a typed value, a drop-down list (with how many entries it offers), the
// layer display list, a colour, a list the drawing fills, or the buttons of
// a page dialog; and the entries of a value list.

#include <cstdint>
#include <initializer_list>
#include <vector>

#include <QString>

#include "geometry/value_texts.h"

namespace hgn {

enum class RowEdit { Text, List, DispLayer, PageButton, ZoomButtons, Colour, DrawnList };

struct RowEditKind {
  RowEdit edit = RowEdit::Text;
  int16_t entries = 0;  // entries a value list offers at most; 0 all
};

// The project grid (grid 0) and the layer grid (grid 1); `activeKind` is
// the kind of the object the layer grid shows (4 a path).
[[nodiscard]] RowEditKind ProjectRowEdit(const QString& caption);
[[nodiscard]] RowEditKind LayerRowEdit(const QString& caption, int16_t activeKind);
[[nodiscard]] bool IsColourCaption(const QString& caption);
// Whether `caption` is one of `names` (UTF-8).
[[nodiscard]] bool CaptionIsOneOf(const QString& caption, std::initializer_list<const char*> names);

// The entries of a caption's value list: "<n> - <head>" per row of its
// table, at most `count` (0 all); "True" and "False" for a caption without
// a table.
[[nodiscard]] std::vector<QString> ValueListEntries(const ValueListProvider& lists, const QString& caption,
                                                    int16_t count);

// The entry of a list that a value text stands for: "True" 0, "False" 1,
// else the number before the first "-"; -1 when there is none.
[[nodiscard]] int32_t ListEntryOfValue(const QString& value);

}  // namespace hgn
