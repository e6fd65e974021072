#pragma once
// Number helpers: the rounding to hundredths applied before a value is stored
// or shown, its display text, the removal of thousands separators from typed
// numbers, and the halves of a 32-bit message parameter.

#include <cstdint>

#include <QString>

namespace hgn {

// x rounded to 0.01, halves of a hundredth away from zero, tested on the exact
// value of the Single (2.675f lies below 2.675 and gives 2.67).
// Not a number gives 0; an infinity gives the largest Single of its sign.
[[nodiscard]] float Round2(float x);

// The display text of x rounded to 0.01, halves upwards (-0.125 gives
// "-0.12"): "#,##0" for whole values, "#,##0.0" for tenths, else "#,##0.00".
// Not a number gives "0"; an infinity is shown as the largest Single of its sign.
[[nodiscard]] QString FmtNum(float x);

// v as a Single held within the range of Singles: a sum beyond it gives the
// largest Single of its sign instead of an infinity; not a number gives 0.
[[nodiscard]] float HeldSingle(double v);

// The text without any ",". Any length is handled.
[[nodiscard]] QString DelComma(const QString& text);

// The upper 16 bits of v as a signed 16-bit integer (-65536 and -1 give -1).
[[nodiscard]] constexpr int16_t HiWord(int32_t v) {
  return static_cast<int16_t>(v >> 16);
}

// The lower 16 bits of v as a signed 16-bit integer (65535 gives -1).
[[nodiscard]] constexpr int16_t LoWord(int32_t v) {
  return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(v) & 0xFFFFu));
}

}  // namespace hgn
