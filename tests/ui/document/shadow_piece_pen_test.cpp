// The pieces of the equal-time shadow lines drawn onto the window while they
// are computed: each in its level's colour with the pen of the derived lines,
// whatever pen the window's drawing left selected, and that pen put back.

#include <gtest/gtest.h>

#include "geometry/coords.h"
#include "platform/gdi/gdi_types.h"
#include "render/drawing_fixture.h"
#include "render/draw_services.h"
#include "support/fake_dc.h"
#include "ui/document/doc_results.h"
#include "ui/support/fake_shell.h"

namespace hgn {
namespace {

using testing::FakeDc;

TEST(ShadowPiecePen, EachPieceInItsLevelColourAndThePenPutBack) {
  const ConvState saved = Conv();
  testing::SheetA3();
  struct Case {
    float penScale;
    int32_t width;
  };
  const Case cases[] = {{1.0f, 1}, {0.5f, 1}, {2.5f, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.penScale);
    Conv().PenScale = c.penScale;
    for (const int16_t level : {int16_t{0}, int16_t{8}, int16_t{16}}) {
      SCOPED_TRACE(level);
      testing::FakeShell shell;
      FakeDc dc;
      const gdi::Pen before = gdi::SolidPen(3, gdi::MakeRgb(1, 2, 3));  // left by other drawing
      dc.SelectPen(before);
      WindowResultsUi ui(shell, nullptr, dc);
      ui.DrawShadowPiece(dc, level, Segment{PointXY{0, 0}, PointXY{5000, 3000}});
      const auto lines = dc.Only("LineTo");
      ASSERT_FALSE(lines.empty());
      for (const auto& l : lines) EXPECT_EQ(l.pen, gdi::SolidPen(c.width, QBColorRgb(level)));
      EXPECT_EQ(dc.CurrentPen(), before);
    }
  }
  Conv() = saved;
}

}  // namespace
}  // namespace hgn
