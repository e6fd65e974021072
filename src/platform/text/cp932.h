#pragma once
// Japanese code page 932 (Shift-JIS with the vendor extensions) <-> Unicode.
// Project files and byte lengths of texts are in this code page; everything
// inside the program is Unicode.

#include <cstdint>

#include <QByteArray>
#include <QString>

namespace hgn::text {

struct Cp932Encoded {
  QByteArray bytes;
  // Index (in UTF-16 units) of the first character that has no CP932 form,
  // -1 when every character converted.
  int badIndex = -1;
  [[nodiscard]] bool ok() const { return badIndex < 0; }
};

struct Cp932Decoded {
  QString text;
  // Byte offset of the first byte sequence that is not CP932, -1 when all
  // bytes converted.
  int badOffset = -1;
  [[nodiscard]] bool ok() const { return badOffset < 0; }
};

// Unconvertible characters are reported, never dropped: on failure bytes is
// empty and badIndex names the character.
[[nodiscard]] Cp932Encoded ToCp932(const QString& text);
// On failure text is empty and badOffset names the byte.
[[nodiscard]] Cp932Decoded FromCp932(const QByteArray& bytes);

// Number of bytes the text takes in CP932 (two for a Japanese character, one
// for ASCII and half-width katakana). A character without a CP932 form counts
// as one byte, the "?" the code page substitutes for it.
int Cp932Length(const QString& text);

// True for the first byte of a two-byte character.
constexpr bool IsCp932LeadByte(uint8_t b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

}  // namespace hgn::text
