/*
 * Checks how page fonts are sized and styled, how texts are measured, and where aligned and
 * rotated texts land. MakePageFont turns a FontRec, an angle and a sheet height into a LogFont
 * using the shared state behind Conv(), so tests that depend on that state declare a
 * ConvStateGuard and then set a known sheet. The drawing test measures its text with TextExtentZmn
 * first and derives the expected TextOut positions from that extent.
 */
#include <gtest/gtest.h>

#include "geometry/coords.h"
#include "render/page_text.h"
#include "support/fake_dc.h"

using namespace hgn;
using hgn::testing::FakeDc;

namespace {
void A4LandscapeOnScreen() {
  // Starting from a fresh ConvState keeps values set by an earlier test, such as a zero
  // DeviceTpp.Y, out of the results.
  Conv() = ConvState{};
  Conv().DevExtX = 5940;
  Conv().DevExtY = 4200;
  Conv().PaperW = 420;
  Conv().PaperH = 297;
}

FontRec Gothic(float size, int16_t style = 0) {
  return FontRec{QStringLiteral("ＭＳ Ｐゴシック"), size, style, 0, 0};
}
}  // namespace

TEST(PageText, FontCellHeightFollowsTheSheetAndDevice) {
  ConvStateGuard guard;
  A4LandscapeOnScreen();
  // H = 10.5 x 25.4 / 72 x 4200 / 297 = 52.38216 (Single); 52.38216 / 15 = 3.4921.
  std::optional<gdi::LogFont> f = MakePageFont(Gothic(10.5f), 0, 297);
  ASSERT_TRUE(f.has_value());
  EXPECT_EQ(f->height, 3);
  EXPECT_EQ(f->width, 0);
  EXPECT_EQ(f->faceName, QStringLiteral("ＭＳ Ｐゴシック"));
  // Zoomed in ten times the same text is ten times as high in pixels.
  Conv().DevExtY = 42000;
  // 523.8216 / 15 = 34.92 gives 35, not ten times the earlier 3: rounding comes after the scaling.
  EXPECT_EQ(MakePageFont(Gothic(10.5f), 0, 297)->height, 35);
}

TEST(PageText, EscapementWeightItalicAndLines) {
  ConvStateGuard guard;
  A4LandscapeOnScreen();
  struct Case {
    float angle;
    int16_t style;
    int32_t escapement, weight;
    bool italic;
  };
  // Angles in radians become tenths of a degree. Styles 1, 2 and 3 give italic, bold and both; 7
  // and -1 fall back to plain, so the style is not read as a bit mask.
  const Case cases[] = {{1.570795f, 0, 900, 400, false}, {0, 3, 0, 700, true},  {0, 2, 0, 700, false},
                        {0, 1, 0, 400, true},            {0, 7, 0, 400, false}, {3.14159f, -1, 1800, 400, false}};
  for (const Case& c : cases) {
    const std::optional<gdi::LogFont> f = MakePageFont(Gothic(12, c.style), c.angle, 297);
    ASSERT_TRUE(f.has_value());
    EXPECT_EQ(f->escapement, c.escapement) << c.angle;
    EXPECT_EQ(f->weight, c.weight) << c.style;
    EXPECT_EQ(f->italic, c.italic) << c.style;
  }
  FontRec lines = Gothic(12);
  lines.Scn = true;
  lines.Sud = true;
  const gdi::LogFont f = *MakePageFont(lines, 0, 297);
  EXPECT_TRUE(f.strikeOut);
  EXPECT_TRUE(f.underline);
}

TEST(PageText, NoFontForALongFaceOrADegenerateSheet) {
  ConvStateGuard guard;
  A4LandscapeOnScreen();
  FontRec longFace = Gothic(10);
  longFace.Fn = QString(16, QChar(0x3042));  // 32 bytes in code page 932
  EXPECT_FALSE(MakePageFont(longFace, 0, 297).has_value());
  longFace.Fn.chop(1);
  longFace.Fn += QLatin1Char('a');  // 31 bytes fit
  EXPECT_TRUE(MakePageFont(longFace, 0, 297).has_value());
  // The sheet height and DeviceTpp.Y are both divisors in the font height, so a zero in either
  // yields no font.
  EXPECT_FALSE(MakePageFont(Gothic(10), 0, 0).has_value());
  Conv().DeviceTpp.Y = 0;
  EXPECT_FALSE(MakePageFont(Gothic(10), 0, 297).has_value());
}

TEST(PageText, MeasuresCodePageBytes) {
  gdi::LogFont f;
  f.height = 16;
  f.faceName = QStringLiteral("ＭＳ Ｐゴシック");
  int32_t len = 0;
  gdi::SizeL ext;
  TextExtentZmn(QStringLiteral("日影"), len, ext, f);
  EXPECT_EQ(len, 4);
  EXPECT_GT(ext.cx, 0);
  EXPECT_NEAR(ext.cy, 16, 1);
  TextExtentZmn(QStringLiteral("ﾛｰﾄﾞ"), len, ext, f);
  // Four half-width characters take one byte each, whereas the two kanji above take two each.
  EXPECT_EQ(len, 4);
  FakeDc dc;
  TextExtentDC(dc, QStringLiteral("abc"), len, ext);
  EXPECT_EQ(len, 3);
  EXPECT_EQ(ext, (gdi::SizeL{30, 20}));
}

TEST(PageText, AlignedAndRotatedTextsArePlacedByTheirCode) {
  ConvStateGuard guard;
  A4LandscapeOnScreen();
  gdi::LogFont f;
  f.height = 16;
  f.faceName = QStringLiteral("ＭＳ Ｐゴシック");
  int32_t len = 0;
  gdi::SizeL ext;
  const QString text = QStringLiteral("日影規制");
  TextExtentZmn(text, len, ext, f);
  const PointXY p{1500, 1500};  // pixel (100, 100)
  struct Case {
    int16_t code;
    double along;  // offset along the run in pixels
  };
  // Code 0 centres the run on the point, 1 and 5 start it there, and 2 ends it there.
  const Case cases[] = {{0, -ext.cx / 2.0}, {1, 0}, {2, -static_cast<double>(ext.cx)}, {5, 0}};
  for (const Case& c : cases) {
    FakeDc level, up;
    DrawTextAligned(level, text, p, c.code, f);
    DrawTextRotated(up, text, p, c.code, f);
    ASSERT_EQ(level.Count("TextOut"), 1u);
    const auto l = level.Only("TextOut").front();
    EXPECT_NEAR(l.a[0], 100 + c.along, 0.51) << c.code;
    EXPECT_NEAR(l.a[1], 100 - ext.cy / 2.0, 0.51) << c.code;
    EXPECT_EQ(l.text, text);
    const auto u = up.Only("TextOut").front();
    // Rotated text runs upwards, so the offset along the run is subtracted from y and half the
    // height moves to x. With code 2 and a width of 64, level text starts at x = 36 and rotated
    // text at y = 164.
    EXPECT_NEAR(u.a[0], 100 - ext.cy / 2.0, 0.51) << c.code;
    EXPECT_NEAR(u.a[1], 100 - c.along, 0.51) << c.code;
  }
}
