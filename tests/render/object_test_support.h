#pragma once
// Helpers of the tests of compasses, markers, roads, sites, parts and
// pictures: a value list of fixed texts, the pens and texts a fake device
// context saw, and pixel points of real or paper millimetres.

#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include <QString>

#include "geometry/coords.h"
#include "geometry/value_texts.h"
#include "render/primitives.h"
#include "support/fake_dc.h"

namespace hgn::testing {

class FixedLists : public ValueListProvider {
 public:
  std::map<std::pair<QString, int16_t>, QString> rows = {
      {{QStringLiteral("LISTR"), 1}, QStringLiteral("N")},
      {{QStringLiteral("LKSTR"), 1}, QStringLiteral("隣地境界線")},
      {{QStringLiteral("LKSTR"), 2}, QStringLiteral("道路境界線")},
  };
  QString ValueListTableOf(const QString&) const override { return QString(); }
  std::optional<QString> ValueListHead(const QString& table, int16_t n) const override {
    auto it = rows.find({table, n});
    if (it == rows.end()) return std::nullopt;
    return it->second;
  }
};

// The widths of the pens that drew lines (LineTo), each once, in order met.
inline std::vector<int32_t> LineWidths(const FakeDc& dc) {
  std::vector<int32_t> out;
  for (const DcCall& c : dc.Only("LineTo"))
    if (std::find(out.begin(), out.end(), c.pen.width) == out.end()) out.push_back(c.pen.width);
  return out;
}

// Every colour the drawing used: pens that drew, brushes that filled, text colours set.
inline std::set<gdi::Rgb> ColoursUsed(const FakeDc& dc) {
  std::set<gdi::Rgb> out;
  for (const DcCall& c : dc.calls) {
    if (c.op == "LineTo" || c.op == "Ellipse" || c.op == "Arc" || c.op == "Polygon") out.insert(c.pen.color);
    if (c.op == "FillRgn") out.insert(c.brush.color);
  }
  return out;
}

inline std::vector<DcCall> Texts(const FakeDc& dc) { return dc.Only("TextOut"); }

inline gdi::PointL PaperPx(float x, float y) {
  PointXY p{x, y};
  PaperToZmn(p);
  return gdi::PointL{PxX(p.X), PxY(p.Y)};
}

inline gdi::PointL RealPx(float x, float y) {
  PointXY p{x, y};
  RealToZmn(p);
  return gdi::PointL{PxX(p.X), PxY(p.Y)};
}

}  // namespace hgn::testing
