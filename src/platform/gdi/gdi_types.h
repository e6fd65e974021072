#pragma once
// Value types of the drawing device: colours, pens, brushes, fonts and the
// mode enumerations. Coordinates are whole device pixels (X right, Y down).
// Pens, brushes and fonts are plain values: selecting one into a device
// context copies it, so there is nothing to delete afterwards.

#include <cstdint>

#include <QString>

namespace hgn::gdi {

// A colour as the program stores it: 24-bit RGB in a Long, red in the low byte.
using Rgb = int32_t;

constexpr Rgb MakeRgb(int r, int g, int b) {
  return static_cast<Rgb>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int RedOf(Rgb c) { return c & 0xFF; }
constexpr int GreenOf(Rgb c) { return (c >> 8) & 0xFF; }
constexpr int BlueOf(Rgb c) { return (c >> 16) & 0xFF; }
// The colour with all 24 bits inverted: what an XOR mark uses to show c on white.
constexpr Rgb Complement(Rgb c) { return static_cast<Rgb>(~c & 0xFFFFFF); }

struct PointL {
  int32_t x = 0;
  int32_t y = 0;
  friend bool operator==(const PointL&, const PointL&) = default;
};

struct SizeL {
  int32_t cx = 0;
  int32_t cy = 0;
  friend bool operator==(const SizeL&, const SizeL&) = default;
};

// Left and top inside, right and bottom outside.
struct RectI {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  friend bool operator==(const RectI&, const RectI&) = default;
};

enum class PenStyle { Solid, Dash, Dot, DashDot, DashDotDot, Null };

// Width 0 and 1 draw one-pixel lines that leave out their last pixel; wider
// pens have round ends and joins.
struct Pen {
  PenStyle style = PenStyle::Solid;
  int32_t width = 1;
  Rgb color = 0;
  friend bool operator==(const Pen&, const Pen&) = default;
};

inline Pen SolidPen(int32_t width, Rgb color) { return Pen{PenStyle::Solid, width, color}; }

enum class BrushStyle { Solid, Null, Hatch };
enum class HatchStyle { Horizontal, Vertical, FDiagonal, BDiagonal, Cross, DiagCross };

struct Brush {
  BrushStyle style = BrushStyle::Solid;
  Rgb color = 0xFFFFFF;
  HatchStyle hatch = HatchStyle::Horizontal;
  friend bool operator==(const Brush&, const Brush&) = default;
};

inline Brush SolidBrush(Rgb color) { return Brush{BrushStyle::Solid, color, HatchStyle::Horizontal}; }
inline Brush NullBrush() { return Brush{BrushStyle::Null, 0, HatchStyle::Horizontal}; }
inline Brush HatchBrush(HatchStyle h, Rgb color) { return Brush{BrushStyle::Hatch, color, h}; }

// A logical font in the platform's terms. height > 0 is the character cell
// height in pixels, height < 0 the character (em) height, 0 a default size.
// escapement is the direction of the text in tenths of a degree,
// counter-clockwise on the sheet.
struct LogFont {
  int32_t height = 0;
  int32_t width = 0;
  int32_t escapement = 0;
  int32_t orientation = 0;
  int32_t weight = 400;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  uint8_t charSet = 1;
  QString faceName;
  friend bool operator==(const LogFont&, const LogFont&) = default;
};

enum class Rop2 { CopyPen, XorPen };
enum class BkMode { Transparent, Opaque };
enum class PolyFill { Alternate, Winding };
enum class RegionOp { And, Or, Xor, Diff, Copy };

// Text alignment flags, as the platform numbers them.
namespace ta {
constexpr uint32_t kLeft = 0;
constexpr uint32_t kRight = 2;
constexpr uint32_t kCenter = 6;
constexpr uint32_t kTop = 0;
constexpr uint32_t kBottom = 8;
constexpr uint32_t kBaseline = 24;
}  // namespace ta

}  // namespace hgn::gdi
