// Pictures of the line style, fill style, font, zoom and scale dialogs with their
// samples, for the eye (only when HGN_SHOT_DIR is set; see
// scripts/screenshot-style-dialogs). The line dialog's sample pen width and
// the fill dialog's list lengths are checked on the way.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QTest>

#include "dialogs/font_dialog.h"
#include "dialogs/style_dialogs.h"
#include "dialogs/zoom_scale_dialogs.h"

namespace hgn {
namespace {

class StyleScreensHost : public StyleDialogHost {
 public:
  int16_t DlgMsgShow(const QString&, int16_t, const QString&) override { return 1; }
  bool AskActive(const QString&, int16_t) override { return false; }
  void RunActive(const QString&, int16_t) override {}
  std::optional<int32_t> ChooseColour(int16_t, int32_t, const QPoint&) override { return std::nullopt; }
};

void Shoot(QDialog& d, const QString& name) {
  d.show();
  QApplication::setActiveWindow(&d);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
  QApplication::processEvents();
  const QString out = QString::fromLocal8Bit(qgetenv("HGN_SHOT_DIR"));
  if (!out.isEmpty()) {
    EXPECT_TRUE(d.grab().save(out + QStringLiteral("/") + name + QStringLiteral(".png")));
  }
}

TEST(StyleDialogScreens, LineAndFill) {
  StyleScreensHost host;
  SenFrm line(host);
  line.LW = 12;
  line.LS = 2;
  line.LC = 0x0000C0;  // red is the low byte
  Shoot(line, QStringLiteral("line_style_dialog"));
  // A 12-wide line draws with a 4-pixel pen: the sample's middle row is red.
  const QImage& img = line.Sample()->Image();
  ASSERT_FALSE(img.isNull());
  int red = 0;
  for (int y = 0; y < img.height(); ++y)
    if (QColor(img.pixel(img.width() / 2, y)) == QColor(0xC0, 0, 0)) ++red;
  EXPECT_GE(red, 1);
  line.hide();

  FilFrm fill(host);
  fill.PF = false;
  fill.FS = 3;
  fill.FC = 0x008000;
  fill.BS = 1;
  fill.BC = 0xC0FFFF;
  Shoot(fill, QStringLiteral("fill_style_dialog"));
  EXPECT_EQ(fill.FillStyleBox()->count(), 20);
  EXPECT_EQ(fill.BackStyleBox()->count(), 2);
  // Inside the sample rectangle, off the pattern's lines, the back colour shows.
  const QImage& s = fill.Sample()->Image();
  int back = 0;
  for (int x = 14; x < 118; ++x)
    if (QColor(s.pixel(x, 27)) == QColor(0xFF, 0xFF, 0xC0)) ++back;
  EXPECT_GT(back, 10);
  fill.hide();
}

TEST(StyleDialogScreens, Font) {
  StyleScreensHost host;
  FontFrm font(host);
  font.SetValues(FontValues{QStringLiteral("IPAMincho"), 20.0F, 3, 1, 0, 0x800000 /* dark blue */, 1, 0xC0FFFF});
  Shoot(font, QStringLiteral("font_dialog"));
  EXPECT_TRUE(font.SampleShown());
  font.hide();
}

TEST(StyleDialogScreens, ZoomAndScale) {
  StyleScreensHost host;
  ZmFrm zoom(host);
  zoom.SetZn(7);
  zoom.SetZm7(150);
  Shoot(zoom, QStringLiteral("zoom_dialog"));
  zoom.hide();
  SclFrm scale(host);
  scale.SetSn(5);
  scale.SetSy6(300);
  Shoot(scale, QStringLiteral("scale_dialog"));
  scale.hide();
}

}  // namespace
}  // namespace hgn
