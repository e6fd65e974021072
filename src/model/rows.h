#pragma once
// In-memory records of rows of the working database. Kept free
// of any database header so that code outside the model can use them too.
// Arrays numbered from 1 in the stored names are 0-based here: element 0 is Pt(1).

#include <array>
#include <cstdint>

#include <QByteArray>
#include <QString>

#include "geometry/part_row.h"  // PartRow, shared with the geometry
#include "geometry/point.h"

namespace hgn {

// The layer whose data a report table (CData) or a picture (PData) shows:
// that layer when it is 1 to 10; otherwise (0, "the current layer") the
// object's own layer (LayerNo), and `fallback` when that is no layer either.
inline int16_t DataLayerOf(int16_t data, int16_t owner, int16_t fallback = 0) {
  if (data >= 1 && data <= 10) return data;
  if (owner >= 1 && owner <= 10) return owner;
  return fallback;
}

// A row of a layer object list LB(n).
struct LBRow {
  int16_t Obj = 0;   // kind
  int16_t Dms = 0;   // position in the kind table
  bool Fcs = false;  // selected
  bool Dsp = false;  // live
  friend bool operator==(const LBRow&, const LBRow&) = default;
};

// A stored rectangle: four Singles in the order of the stored fields
// <prefix>Left, Top, Right, Bottom (as two points: Left/Top and
// Right/Bottom).
struct FrameRect {
  float Left = 0.0f;
  float Top = 0.0f;
  float Right = 0.0f;
  float Bottom = 0.0f;
  friend bool operator==(const FrameRect&, const FrameRect&) = default;
};

// An object's text font.
struct FontRec {
  QString Fn;       // face name
  float Sz = 0.0f;  // size in points
  int16_t Sty = 0;  // 0 regular, 1 italic, 2 bold, 3 bold italic
  bool Scn = false; // strike-out
  bool Sud = false; // underline
  friend bool operator==(const FontRec&, const FontRec&) = default;
};

// Line and fill style for new objects.
struct StyleRec {
  int16_t LW = 1;
  int16_t LS = 1;
  int32_t LC = 0;
  int16_t FS = 0;
  int32_t FC = 0;
  int16_t BS = 0;
  int32_t BC = 0xFFFFFF;
};

// Text colours: the text colour, the back style (0 transparent, 1 opaque)
// and the back colour.
struct TextColorRec {
  int32_t CC = 0;
  int16_t CBS = 0;
  int32_t CBC = 0xFFFFFF;
  friend bool operator==(const TextColorRec&, const TextColorRec&) = default;
};

// The values of one FcsObj row besides its four integers.
struct SelPoints {
  std::array<PointXY, 4> Pt{};  // Pt(1..4)
  std::array<float, 4> Zp{};    // Zp(1..4)
  friend bool operator==(const SelPoints&, const SelPoints&) = default;
};

// The fields of the platform's LOGFONT that LogFontToRec reads.
struct LogFontFields {
  QByteArray lfFaceName;  // ANSI (CP932) bytes, possibly zero-terminated inside
  int32_t lfHeight = 0;
  int32_t lfWeight = 0;
  uint8_t lfItalic = 0;
  uint8_t lfUnderline = 0;
  uint8_t lfStrikeOut = 0;
};

}  // namespace hgn
