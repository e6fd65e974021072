// The outline of a solid's faces drawn once per edge: which edges count as
// the same one does not depend on the layer's scale or the zoom, only on
// where they lie on the screen.

#include <gtest/gtest.h>

#include <QImage>

#include "edit/edit_fixture.h"
#include "edit/xor_draw.h"
#include "platform/gdi/painter_dc.h"

namespace hgn::testing {
namespace {

class XorOutlineScale : public EditDb {};

TEST_F(XorOutlineScale, EdgesAFewPixelsApartShowAtAnyScaleAndZoom) {
  // Two long edges 3 pixels (45 units) apart, as the two long sides of a
  // thin wall's top face, each listed once and in opposite directions; and
  // an edge shared by two faces, its ends off by less than a pixel.
  const std::vector<Segment> segs{
      Segment{PointXY{1500, 1500}, PointXY{4500, 1500}}, Segment{PointXY{4500, 1545}, PointXY{1500, 1545}},
      Segment{PointXY{1500, 3000}, PointXY{4500, 3000}}, Segment{PointXY{4507, 3000}, PointXY{1493, 3000}}};
  struct Case {
    int16_t scale;
    float areaWidth;  // the sheet's width in window units: the zoom
    const char* what;
  };
  const Case cases[] = {{100, 42000.0f, "1:100 at this fixture's zoom"},
                        {500, 42000.0f, "1:500"},
                        {200, 21000.0f, "1:200 at half the zoom"},
                        {1000, 10500.0f, "1:1000 at a quarter of the zoom"}};
  for (const Case& c : cases) {
    ASSERT_TRUE(LayerConvSet(PointXY{c.areaWidth, c.areaWidth * 297.0f / 420.0f}, 420, 297, c.scale, 100.0f, 200.0f));
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    const QImage blank = image.copy();
    {
      gdi::ImageDc dc(image);
      dc.SetRop2(gdi::Rop2::XorPen);
      XorSegmentsOnce(dc, segs);
    }
    // Both sides of the wall show (rows 100 and 103), and the shared edge
    // once (row 200: light grey, not XORed away).
    EXPECT_EQ(image.pixel(200, 100) & 0xFFFFFF, 0xC0C0C0u) << c.what;
    EXPECT_EQ(image.pixel(200, 103) & 0xFFFFFF, 0xC0C0C0u) << c.what;
    EXPECT_EQ(image.pixel(200, 200) & 0xFFFFFF, 0xC0C0C0u) << c.what;
    {
      gdi::ImageDc dc(image);
      dc.SetRop2(gdi::Rop2::XorPen);
      XorSegmentsOnce(dc, segs);
    }
    EXPECT_EQ(image, blank) << c.what;
  }
}

}  // namespace
}  // namespace hgn::testing
