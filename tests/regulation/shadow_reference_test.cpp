// One realistic scene drawn as the program shows it: the time shadows at
// every half hour and the 2-hour and 3-hour equal-time lines of a 15 m
// building on a 30 m by 20 m site in Tokyo, measurement plane 4 m, winter
// solstice. Compared with a checked-in picture.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include "platform/gdi/painter_dc.h"
#include "regulation/equal_time_lines.h"
#include "regulation/time_shadows.h"
#include "render/derived_lines.h"
#include "render/draw_services.h"
#include "render/primitives.h"
#include "shadow_fixture.h"

using namespace hgn;
using hgn::testing::Box;
using hgn::testing::FakeShadowUi;
using hgn::testing::ShadowDb;

namespace {

QString ReferencePath() {
  return QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("reference/shadow_scene.png"));
}

// The drawing side built on the renderers, as the document window does it.
class RenderedDrawing : public ShadowDrawing {
 public:
  db::Status EraseShownLines(gdi::Dc& dc, db::Database& db, int16_t layer, const QString& family,
                             int16_t interval) override {
    return DrawShadowLineLevels(dc, db, layer, family, false, interval);
  }
  void ClipToMargins(gdi::Dc& dc, const FrameRect& m) override {
    SetClipRect(dc, MarginRect{m.Left, m.Top, m.Right, m.Bottom});
  }
  void DrawShadowPiece(gdi::Dc& dc, int16_t level, const Segment& piece) override {
    const gdi::Pen old = dc.SelectPen(gdi::SolidPen(1, QBColorRgb(level)));
    DrawSegmentReal(dc, 1, piece, QBColorRgb(level), 1);
    dc.SelectPen(old);
  }
  void DrawTimeShadowPair(gdi::Dc&, db::Database&, int16_t, int16_t) override {}
};

class ShadowReference : public ShadowDb {};

TEST_F(ShadowReference, TimeShadowsAndEqualTimeLinesOfABuildingMatchTheirReference) {
  hgn::testing::ShadowSheet(300);
  Layer(1, {{"LayerScale", 300}, {"MsInterval", 0}, {"Calculation", 1}});
  Shade({{"Latitude", 35.68f}, {"MsLevel", 1}, {"Declination", 0}, {"Restriction5", 0}, {"Restriction1", 0}});
  AddSiteRect(1, -15000, -10000, 15000, 10000);
  const Box building{-6000, -6000, 6000, 2000, 15000};
  AddBox(1, building);
  FakeShadowUi ui;
  // The building's footprint is the ground region: no line runs across it.
  ui.groundPolygon = {{building.x0, building.y0}, {building.x1, building.y0}, {building.x1, building.y1},
                      {building.x0, building.y1}};
  RenderedDrawing drawing;
  QImage im(1260, 891, QImage::Format_RGB32);
  im.fill(0xFFFFFFFF);
  {
    gdi::ImageDc dc(im);
    ASSERT_TRUE(TmShadeSet(dc, work, 1, ui, drawing).ok());
    ASSERT_TRUE(SameTmShadeSet(dc, work, 1, ui, drawing).ok());
    im.fill(0xFFFFFFFF);  // drawn again from the tables, as the window repaints
    ASSERT_TRUE(DrawShadowLineLevels(dc, work, 1, QStringLiteral("MTL"), true, 0).ok());
    ASSERT_TRUE(DrawShadowLineLevels(dc, work, 1, QStringLiteral("MSL"), true, 0).ok());
    const gdi::Pen old = dc.SelectPen(gdi::SolidPen(1, 0));
    auto rect = [&](float x0, float y0, float x1, float y1) {
      const PointXY c[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
      for (int i = 0; i < 4; ++i) DrawSegmentReal(dc, 1, Segment{c[i], c[(i + 1) % 4]}, 0, 1);
    };
    rect(-15000, -10000, 15000, 10000);
    rect(building.x0, building.y0, building.x1, building.y1);
    dc.SelectPen(old);
  }
  EXPECT_TRUE(ui.messages.empty());
  const QString path = ReferencePath();
  if (qEnvironmentVariableIsSet("HGN_UPDATE_REFERENCE")) {
    ASSERT_TRUE(im.save(path)) << path.toStdString();
    return;
  }
  QImage ref(path);
  ASSERT_FALSE(ref.isNull()) << path.toStdString();
  EXPECT_EQ(im, ref.convertToFormat(QImage::Format_RGB32));
}

}  // namespace
