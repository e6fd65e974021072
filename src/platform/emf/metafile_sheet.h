#pragma once
// The page of an exported metafile: the sheet turned as the drawing asks, its
// frame, the extents of the one-to-one mapping, and the sheet's size in twips
// as the drawing sees it while it draws into the metafile.

#include <cstdint>

#include "platform/emf/emf_dc.h"

namespace hgn::emf {

struct MetafileSheet {
  int32_t width = 0;   // W: whole millimetres across
  int32_t height = 0;  // H: whole millimetres down
  EmfRect frame;       // 0, 0, W x 100, H x 100 in hundredths of a millimetre
  Mapping mapping;     // window and viewport extents both W x 10 by H x 10
  int32_t devExtX = 0; // the width in twips, taken through whole steps of 1/960 inch
  int32_t devExtY = 0;
};

// paperForm 0 puts the shorter side across, 1 the longer side, any other value
// keeps the paper as given. A side of 0 mm gives a frame and extents of 0
// (EmfDc then leaves the mapping out).
[[nodiscard]] MetafileSheet OrientSheet(int16_t paperW, int16_t paperH, int16_t paperForm);

}  // namespace hgn::emf
