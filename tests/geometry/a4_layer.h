#pragma once

#include <gtest/gtest.h>

#include "geometry/arcs.h"
#include "geometry/coords.h"

// An A4 landscape sheet at 1:100 on a 17820 x 12600 twip drawing area: 60
// window units to the paper millimetre; the layer's origin sits at the
// paper's centre, window (8910, 6300). With a screen, one pixel is 15 twips
// (25 real mm).
inline void SetA4Layer(bool withScreen = false) {
  using namespace hgn;
  Conv() = ConvState{};
  if (withScreen) Conv().ScreenTpp = PtSet(15, 15);
  ASSERT_TRUE(LayerConvSet(PtSet(17820, 12600), 297, 210, 100, 148.5f, 105.0f));
}

// An arc from its centre, start point, the sweep's two angles and the ratio.
inline hgn::ArcAt MakeArc(hgn::PointXY c, hgn::PointXY a, float t1, float t2, float k) {
  return hgn::ArcAt{c, a, hgn::PtSet(t1, t2), hgn::PtSet(k, 0)};
}
