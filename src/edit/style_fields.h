#pragma once
// The line and fill fields of each kind's table: what the line style and
// fill commands write, and where the grid's colour cells read and write.

#include <cstdint>
#include <string_view>
#include <vector>

#include "model/tables.h"

namespace hgn {

// The line fields of a kind: widths and styles (three for a site
// triangle's edges), the colour; empty where the kind has none.
struct LineFields {
  std::vector<std::string_view> widths;
  std::vector<std::string_view> styles;
  std::string_view colour;
};

inline LineFields LineFieldsOf(int16_t kind) {
  switch (kind) {
    case kKindCompas: return {{}, {}, "CColor"};
    case kKindLine: return {{"BWidth"}, {"LStyle"}, "LColor"};
    case kKindArc: return {{"BWidth"}, {"AStyle"}, "AColor"};
    case kKindPath: return {{"BWidth"}, {"PStyle"}, "PColor"};
    case kKindPlot:
      return {{"KWidth(1)", "KWidth(2)", "KWidth(3)"}, {"KStyle(1)", "KStyle(2)", "KStyle(3)"}, "KColor"};
    case kKindRoad: return {{"BWidth"}, {"RStyle"}, "RColor"};
    case kKindPlane: return {{"BWidth"}, {"DStyle"}, "DColor"};
    case kKindSolid: return {{"BWidth"}, {"SStyle"}, "SColor"};
    case kKindMarker: return {{}, {}, "DColor"};
    case kKindTable: return {{"BWidth"}, {}, "DColor"};
    default: return {};
  }
}

// The fill fields of a kind, in the order they are written: back colour,
// back style, fill colour, fill style.
struct FillFields {
  std::string_view backColour, backStyle, fillColour, fillStyle;
  [[nodiscard]] bool Any() const { return !backStyle.empty(); }
};

inline FillFields FillFieldsOf(int16_t kind) {
  switch (kind) {
    case kKindPath: return {"PBColor", "PBStyle", "PFColor", "PFStyle"};
    case kKindPlot: return {"KBColor", "KBStyle", "KFColor", "KFStyle"};
    case kKindPlane: return {"BColor", "BStyle", "FColor", "FStyle"};
    case kKindSolid: return {"SBColor", "SBStyle", "SFColor", "SFStyle"};
    case kKindTable: return {"BColor", "BStyle", {}, {}};
    case kKindPicture: return {{}, "BStyle", {}, {}};
    default: return {};
  }
}

}  // namespace hgn
