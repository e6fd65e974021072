#include "platform/emf/metafile_sheet.h"

#include <utility>

#include "platform/vb/vb.h"

namespace hgn::emf {

namespace {

// Millimetres to twips through whole steps of 1/960 inch, each rounding
// halves to even (an A0 sheet's 1189 mm fall exactly between two twips).
int32_t TwipsOf(int32_t mm) {
  const double steps = vb::RoundHalfEven(mm / 25.4 * 960);
  return static_cast<int32_t>(vb::RoundHalfEven(steps * 1440 / 960));
}

}  // namespace

MetafileSheet OrientSheet(int16_t paperW, int16_t paperH, int16_t paperForm) {
  int32_t w = paperW, h = paperH;
  if ((paperForm == 0 && w > h) || (paperForm == 1 && w < h)) std::swap(w, h);
  MetafileSheet sheet;
  sheet.width = w;
  sheet.height = h;
  sheet.frame = EmfRect{0, 0, w * 100, h * 100};
  sheet.mapping = Mapping{gdi::SizeL{w * 10, h * 10}, gdi::SizeL{w * 10, h * 10}};
  sheet.devExtX = TwipsOf(w);
  sheet.devExtY = TwipsOf(h);
  return sheet;
}

}  // namespace hgn::emf
