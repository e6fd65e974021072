#pragma once
// Reads back an enhanced metafile for the tests: the header's fields and the
// records in order, with the structural checks every file must pass.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <QByteArray>
#include <QString>

namespace emftest {

// Record types, numbered as the format numbers them.
enum : uint32_t {
  kHeader = 1, kPolygon = 3, kPolyline = 4, kPolyPolyline = 7, kPolyPolygon = 8, kSetWindowExtEx = 9, kSetViewportExtEx = 11, kEof = 14,
  kSetPixelV = 15, kSetMapMode = 17, kSetBkMode = 18, kSetPolyFillMode = 19, kSetRop2 = 20,
  kSetTextAlign = 22, kSetTextColor = 24, kSetBkColor = 25, kMoveToEx = 27, kIntersectClipRect = 30, kSaveDc = 33,
  kRestoreDc = 34, kSelectObject = 37, kCreatePen = 38, kCreateBrushIndirect = 39, kDeleteObject = 40,
  kEllipse = 42, kArc = 45, kLineTo = 54, kBeginPath = 59, kEndPath = 60, kCloseFigure = 61,
  kFillPath = 62, kStrokePath = 64, kWidenPath = 66, kSelectClipPath = 67, kAbortPath = 68, kFillRgn = 71, kFrameRgn = 72,
  kExtSelectClipRgn = 75, kExtCreateFontIndirectW = 82, kExtTextOutW = 84, kPolygon16 = 86,
  kPolyline16 = 87, kPolyPolyline16 = 90, kPolyPolygon16 = 91,
};

struct Rect {
  int32_t left, top, right, bottom;
  friend bool operator==(const Rect&, const Rect&) = default;
};

struct Record {
  uint32_t type = 0;
  uint32_t offset = 0;  // in the file
  QByteArray data;      // the whole record, type and size included

  [[nodiscard]] uint32_t U32(int at) const {
    uint32_t v = 0;
    std::memcpy(&v, data.constData() + at, 4);
    return v;
  }
  [[nodiscard]] int32_t I32(int at) const { return static_cast<int32_t>(U32(at)); }
  [[nodiscard]] int16_t I16(int at) const {
    int16_t v = 0;
    std::memcpy(&v, data.constData() + at, 2);
    return v;
  }
  [[nodiscard]] float F32(int at) const {
    float v = 0;
    std::memcpy(&v, data.constData() + at, 4);
    return v;
  }
  [[nodiscard]] Rect RectAt(int at) const { return Rect{I32(at), I32(at + 4), I32(at + 8), I32(at + 12)}; }
  [[nodiscard]] QString Utf16(int at, int units) const {
    QString s;
    for (int i = 0; i < units; ++i) s.append(QChar(static_cast<char16_t>(static_cast<uint16_t>(I16(at + 2 * i)))));
    return s;
  }
};

struct File {
  std::vector<Record> records;
  std::vector<std::string> faults;  // structural faults found while reading

  [[nodiscard]] const Record& header() const { return records.front(); }
  [[nodiscard]] std::vector<const Record*> OfType(uint32_t type) const {
    std::vector<const Record*> out;
    for (const Record& r : records)
      if (r.type == type) out.push_back(&r);
    return out;
  }
  [[nodiscard]] std::vector<uint32_t> Types() const {
    std::vector<uint32_t> out;
    for (const Record& r : records) out.push_back(r.type);
    return out;
  }
  // The types between the header and the end, without the object and mode
  // bookkeeping: what is drawn, in order.
  [[nodiscard]] std::vector<uint32_t> DrawingTypes() const;
};

// Walks the file: record sizes multiples of 4 and inside the file, header
// counts (bytes, records, handles) matching, exactly one header first and one
// end record last, and the objects' life: created into a free slot below the
// header's handle count, selected and used only while alive, never deleted
// while selected (also in a saved state), all deleted by the end.
File Walk(const QByteArray& bytes);

}  // namespace emftest
