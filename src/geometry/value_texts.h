#pragma once
// Texts that the property grid, the panels, the menus and the drawings show
// for stored values (colours, scales, zooms, value-list entries, object
// references, mark labels), and small text and number utilities beside them.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QString>

namespace hgn {

// The message of a box whose text is not a number, and of an edit whose
// result a project file cannot hold.
inline constexpr const char* kNotRealNumberMsg = "データ（実数型）が不正です。";

// The value lists of the list database, as the document model reads them.
class ValueListProvider {
 public:
  virtual ~ValueListProvider() = default;
  // The list table that shows the property's codes; empty when it has none.
  virtual QString ValueListTableOf(const QString& propertyName) const = 0;
  // The head text of row n of the list table; nothing when there is no such row.
  virtual std::optional<QString> ValueListHead(const QString& table, int16_t n) const = 0;
};

// One record of the paste map: the kind, the new and the old row position.
struct PasteMapEntry {
  int32_t kind = 0;
  int32_t newPos = 0;
  int32_t oldPos = 0;
};

// Per object name, the numbers to give new objects: Numbers[0] is the next
// new number, the entries after it a stack of free numbers below it (the last
// one on top).
struct NameSerialEntry {
  QString Name;
  std::vector<int16_t> Numbers;
};
using NameSerialTable = std::vector<NameSerialEntry>;

// Texts from values ----------------------------------------------------------

// "   &H" + eight upper-case hexadecimal digits + "&"; the three blanks leave
// room for the swatch drawn in the same cell. Red is the low byte.
[[nodiscard]] QString HexColorText(int32_t colour);

// "1/1(実寸)" for 1, else "1/" and the denominator.
[[nodiscard]] QString ScaleText(int16_t denominator);

// The percentage (0 shows as nothing) followed by " %", and " (全体表示)" when
// the zoom option is 0 (fit page) and fitNote is set.
[[nodiscard]] QString ZoomText(int16_t percentage, int16_t zoomOption, bool fitNote);

// Scale denominator -> scale choice 0..6 (6 the custom denominator, tested
// after the fixed ones); anything else 0.
[[nodiscard]] int16_t ScaleToIndex(int16_t denominator, int16_t customDenominator);
// Scale choice 0..6 -> denominator; anything else 0.
[[nodiscard]] int16_t IndexToScale(int16_t index, int16_t customDenominator);

// With a value list: n + " - " + the head of row n (a row the list lacks
// gives n + " - " alone). Without one: "True" for 0, "False" for 1, else empty.
[[nodiscard]] QString ValueListText(const ValueListProvider& lists, const QString& propertyName, int16_t n);

// "(なし)" when the row position is 0, else name + "(" + number + ")".
[[nodiscard]] QString NameNumberText(int16_t rowPos, const QString& name, int16_t number);
// "(なし)" when row position and edge are both 0, else name + "(" + number + ")-" + edge.
[[nodiscard]] QString NameNumberPairText(const QString& name, int16_t number, int16_t rowPos, int16_t edge);

// The label of a line or arc mark for display form 0..3: never wider than two
// single-byte characters. Any other form gives an empty text.
[[nodiscard]] QString LeadCharGet(const QString& caption, int16_t form);

// 0..25 "A".."Z", 26..51 "a".."z", 52 and above the decimal digits; a
// negative n also gives its decimal text ("-1").
[[nodiscard]] QString IndexToLetter(int16_t n);

// Text and number utilities ---------------------------------------------------

// The part after the last "/" (the program runs on Linux: paths are POSIX);
// the whole text when it has none.
[[nodiscard]] QString PathTail(const QString& path);

// Measures a text's width in pixels in the font of the menu's drop-down list.
using TextWidthFn = std::function<int(const QString&)>;

// A folder path shortened for a menu entry until it measures under 180
// pixels: each dropped leading folder stands as "_/". When nothing short
// enough is found, the last text tried; a path without "/" gives an empty
// text. Without a measuring function every text counts as 0 pixels wide.
[[nodiscard]] QString ShortPathText(const QString& folderPath, const TextWidthFn& textWidth);

// The text without its leading spaces (U+0020 only).
[[nodiscard]] QString TrimLeadingBlanks(const QString& text);

// The CP932 bytes before the first zero byte as text; empty when the first
// byte is zero or there is no zero byte. A byte that is not CP932 reads as "?".
[[nodiscard]] QString AnsiBytesToText(const QByteArray& bytes);

// The number of bytes of the text in CP932 (two per Japanese character). A
// Long, so that a long text cannot overflow it.
[[nodiscard]] int32_t AnsiLength(const QString& text);

// The smallest multiple of 0.5 not below x (2.1 -> 2.5, -0.3 -> 0).
// Not a number gives 0; an infinity gives the largest Single of its sign.
[[nodiscard]] float CeilToHalf(float x);

// The first index (from 1) of the map whose record has this kind and old
// position; 0 when none.
[[nodiscard]] int32_t PairIndexOf(int32_t kind, int32_t oldPos, const std::vector<PasteMapEntry>& map);

// The number to give the next object of the name: the top free number, else
// the next new number (which then moves up by one). A name not in the table
// is added and gets 0. An entry without numbers is treated as a new name; the
// next new number stops at 32767.
[[nodiscard]] int16_t NameSerialNext(NameSerialTable& table, const QString& name);

// Each of red, green and blue the mean of the two colours' components, halves
// to the even neighbour; the high byte of the result is 0.
[[nodiscard]] int32_t ColorMean(int32_t a, int32_t b);

}  // namespace hgn
