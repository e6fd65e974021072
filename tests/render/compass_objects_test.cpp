#include <gtest/gtest.h>

#include <QDateTime>

#include "platform/vb/vb.h"
#include "render/compass_objects.h"
#include "drawing_fixture.h"
#include "object_test_support.h"

using namespace hgn;
using namespace hgn::testing;

namespace {

double Moment(int y, int mo, int d, int h, int mi) {
  return vb::ToOleDate(QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::UTC));
}

class Compass : public DrawingDb {
 protected:
  // A compass at (100, 100) paper mm with a 20 mm arm.
  int32_t Add(int16_t style, Fields more = {}) {
    Fields f = {{"Pt_X", 100.0f}, {"Pt_Y", 100.0f}, {"CLeng", 20.0f}, {"CStyle", style}, {"CColor", kLine},
                {"CFColor", kText}, {"CBColor", kBox}, {"CBStyle", 0}, {"Cap", 0}, {"Fn", "ＭＳ Ｐゴシック"},
                {"Sz", 10.5f}, {"LayerNo", 1}};
    f.insert(f.end(), more.begin(), more.end());
    return AddObject("Compas", f);
  }
  FakeDc Draw(int32_t row, float north, float sun, bool colorFlag = true) {
    FakeDc dc;
    EXPECT_TRUE(DrawCompasObj(dc, work, row, north, sun, Moment(2024, 12, 21, 9, 30), colorFlag, &lists).ok());
    return dc;
  }
  static constexpr gdi::Rgb kLine = gdi::MakeRgb(0, 0, 200);
  static constexpr gdi::Rgb kText = gdi::MakeRgb(200, 0, 0);
  static constexpr gdi::Rgb kBox = gdi::MakeRgb(255, 255, 0);
  FixedLists lists;
};

const DcCall* TextCall(const FakeDc& dc, const QString& text) {
  for (const DcCall& c : dc.calls)
    if (c.op == "TextOut" && c.text == text) return &c;
  return nullptr;
}

}  // namespace

TEST(CompassCaption, DateAndTimeLines) {
  struct Case {
    int h, mi;
    const char* time;
  } cases[] = {{9, 30, "午前 9:30:00"}, {14, 5, "午後 2:05:00"}, {12, 0, "午後 12:00:00"}, {0, 15, "午前 12:15:00"},
               {23, 59, "午後 11:59:00"}, {11, 59, "午前 11:59:00"}};
  for (const Case& c : cases) {
    QString date, time;
    CompassTimeLines(Moment(2024, 12, 21, c.h, c.mi), date, time);
    EXPECT_EQ(date, QStringLiteral("2024年12月21日"));
    EXPECT_EQ(time, QString::fromUtf8(c.time)) << c.h << ":" << c.mi;
  }
  QString date, time;
  CompassTimeLines(Moment(1899, 12, 29, 6, 0), date, time);  // before the epoch: the time still counts forward
  EXPECT_EQ(date, QStringLiteral("1899年12月29日"));
  EXPECT_EQ(time, QStringLiteral("午前 6:00:00"));
  CompassTimeLines(std::numeric_limits<double>::quiet_NaN(), date, time);
  EXPECT_TRUE(date.isEmpty() && time.isEmpty());
}

TEST_F(Compass, PenWidthsAndCircleByPenScale) {
  const int32_t row = Add(1);
  {
    FakeDc dc = Draw(row, 0, 0);
    EXPECT_EQ(dc.Count("Arc"), 1u);  // the platform's circle on the screen
    std::vector<int32_t> widths = LineWidths(dc);
    std::sort(widths.begin(), widths.end());
    EXPECT_EQ(widths, (std::vector<int32_t>{1, 3}));
  }
  Conv().PenScale = 2.5f;
  FakeDc dc = Draw(row, 0, 0);
  EXPECT_EQ(dc.Count("Arc"), 0u);  // the stepped circle
  EXPECT_GT(dc.Count("LineTo"), 20u);
  std::vector<int32_t> widths = LineWidths(dc);
  std::sort(widths.begin(), widths.end());
  EXPECT_EQ(widths, (std::vector<int32_t>{5, 15}));
}

TEST_F(Compass, ArrowheadAndCaptionTurnWithNorth) {
  const int32_t row = Add(0, {{"Cap", 1}});
  const gdi::PointL c = PaperPx(100, 100);
  struct Case {
    float north;
    int dx, dy;  // where the arrowhead and caption lie from the centre
  } cases[] = {{0, 0, -1}, {90, -1, 0}, {180, 0, 1}, {-90, 1, 0}};
  for (const Case& k : cases) {
    FakeDc dc = Draw(row, k.north, 0);
    const auto fills = dc.Only("FillRgn");
    ASSERT_EQ(fills.size(), 1u) << k.north;
    EXPECT_EQ(fills[0].brush.color, kLine);
    // The tip lies 20 mm (60 pixels) out towards north; the head's back
    // points lie on the circle behind it, less far the other way.
    const auto& b = fills[0].a;
    const int64_t towards = k.dx > 0 ? b[2] - c.x : k.dx < 0 ? c.x - b[0] : k.dy > 0 ? b[3] - c.y : c.y - b[1];
    const int64_t away = k.dx > 0 ? c.x - b[0] : k.dx < 0 ? b[2] - c.x : k.dy > 0 ? c.y - b[1] : b[3] - c.y;
    EXPECT_NEAR(towards, 60, 2) << k.north;
    EXPECT_LT(away, 54) << k.north;
    const DcCall* cap = TextCall(dc, QStringLiteral("N"));
    ASSERT_NE(cap, nullptr) << k.north;
    // 20 mm arm at 3 pixels a millimetre: the caption stands beyond the tip.
    EXPECT_GT((cap->a[0] - c.x) * k.dx + (cap->a[1] - c.y) * k.dy, 60) << k.north;
  }
}

TEST_F(Compass, SameSizeOnTheSheetAtEveryScale) {
  const int32_t row = Add(1);
  Conv().LayerScale = 100;
  const auto a = Draw(row, 0, 0).Only("LineTo");
  Conv().LayerScale = 500;
  const auto b = Draw(row, 0, 0).Only("LineTo");
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].a, b[i].a);
}

TEST_F(Compass, CaptionOnlyWithACodeAndItsBox) {
  struct Case {
    int16_t cap, boxStyle, style;
    bool text, box;
  } cases[] = {
      {0, 1, 0, false, false},  // no caption, no box
      {1, 1, 1, true, true},
      {1, 0, 1, true, false},
      {9, 1, 1, false, false},  // past the end of the list: an empty text
      {1, 1, 4, true, true},    // design 4 draws only the caption
  };
  for (const Case& k : cases) {
    const int32_t row = Add(k.style, {{"Cap", k.cap}, {"CBStyle", k.boxStyle}});
    FakeDc dc = Draw(row, 0, 0);
    EXPECT_EQ(TextCall(dc, QStringLiteral("N")) != nullptr, k.text) << k.cap << " " << k.style;
    size_t boxes = 0;
    for (const DcCall& c : dc.Only("FillRgn")) boxes += c.brush.color == kBox;
    EXPECT_EQ(boxes, k.box ? 1u : 0u) << k.cap << " " << k.style;
    if (k.style == 4) {
      EXPECT_EQ(dc.Count("LineTo"), 0u);
      EXPECT_EQ(dc.Count("Arc"), 0u);
    }
  }
  // Design -1: the circle and nothing else.
  FakeDc dc = Draw(Add(-1), 0, 0);
  EXPECT_EQ(dc.Count("Arc"), 1u);
  EXPECT_EQ(dc.Count("LineTo"), 0u);
  EXPECT_EQ(dc.Count("FillRgn"), 0u);
}

TEST_F(Compass, ErasingDrawsEverythingWhite) {
  for (int16_t style : {0, 1, 2, 3}) {
    FakeDc dc = Draw(Add(style, {{"Cap", 1}, {"CBStyle", 1}}), 0, 30, false);
    EXPECT_EQ(ColoursUsed(dc), (std::set<gdi::Rgb>{Color16(15)})) << style;
    EXPECT_GT(dc.Count("TextOut"), 0u);
  }
}

TEST_F(Compass, ShadowCompassByTheSunsAzimuth) {
  const int32_t row = Add(3);
  const gdi::PointL c = PaperPx(100, 100);
  // Night: cross bar and north arrow only.
  {
    FakeDc dc = Draw(row, 0, 180);
    EXPECT_EQ(dc.Count("MoveTo"), 4u);
    EXPECT_EQ(dc.Count("Arc"), 0u);
    EXPECT_EQ(dc.Count("TextOut"), 0u);
  }
  struct Case {
    float sun;
    const char* label;
    int labelSide;    // -1 left of the north axis, +1 right
    int captionSide;
    bool arc;
  } cases[] = {
      {30, "30ﾟ", -1, 1, true},
      {-45, "45ﾟ", 1, -1, true},
      {-35.12f, "35.12ﾟ", 1, -1, true},
      {0, "0ﾟ", 1, 1, false},  // along the north arm: no arc
  };
  for (const Case& k : cases) {
    FakeDc dc = Draw(row, 0, k.sun);
    const DcCall* label = TextCall(dc, QString::fromUtf8(k.label));
    ASSERT_NE(label, nullptr) << k.sun;
    if (k.labelSide < 0) {
      EXPECT_LT(label->a[0], c.x) << k.sun;
    } else {
      EXPECT_GT(label->a[0], c.x) << k.sun;
    }
    const DcCall* line3 = TextCall(dc, QStringLiteral("における影の方向"));
    const DcCall* line2 = TextCall(dc, QStringLiteral("午前 9:30:00"));
    const DcCall* line1 = TextCall(dc, QStringLiteral("2024年12月21日"));
    ASSERT_TRUE(line1 && line2 && line3) << k.sun;
    if (k.captionSide > 0) {
      EXPECT_GT(line3->a[0], c.x) << k.sun;
    } else {
      EXPECT_LT(line3->a[0] + 10, c.x) << k.sun;
    }
    // All three lines begin at the same distance from the axis, line 1 northernmost.
    EXPECT_EQ(line1->a[0], line3->a[0]);
    EXPECT_EQ(line2->a[0], line3->a[0]);
    EXPECT_LT(line1->a[1], line2->a[1]);
    EXPECT_LT(line2->a[1], line3->a[1]);
    EXPECT_EQ(dc.Count("Arc"), k.arc ? 1u : 0u) << k.sun;
    EXPECT_EQ(dc.Count("MoveTo"), 7u) << k.sun;  // bar, north arrow, shadow arrow
  }
  // A summer evening: the caption lies south of the shadow tip's projection.
  FakeDc dc = Draw(row, 0, 120);
  const DcCall* line1 = TextCall(dc, QStringLiteral("2024年12月21日"));
  ASSERT_NE(line1, nullptr);
  // Tip at 10 mm along -120 degrees: its projection on the north axis lies 5 mm south.
  EXPECT_GT(line1->a[1], c.y + 3 * 5);
}

TEST_F(Compass, ShadowArrowLeansByTheAzimuth) {
  const int32_t row = Add(3);
  const gdi::PointL c = PaperPx(100, 100);
  for (float sun : {30.0f, -45.0f}) {
    FakeDc dc = Draw(row, 0, sun);
    // The fifth figure begins at the shadow tip: 10 mm from the centre at -sun from north.
    const auto moves = dc.Only("MoveTo");
    ASSERT_EQ(moves.size(), 7u);
    const double a = -sun * 3.14159 / 180;
    EXPECT_NEAR(moves[4].a[0], c.x - 30 * std::sin(a), 1.01) << sun;
    EXPECT_NEAR(moves[4].a[1], c.y - 30 * std::cos(a), 1.01) << sun;
  }
}

TEST_F(Compass, NoArmDrawsNothing) {
  FakeDc dc = Draw(Add(0, {{"CLeng", 0.0f}, {"Cap", 1}}), 0, 30);
  EXPECT_TRUE(dc.calls.empty());
}

TEST_F(Compass, RestoresTheDeviceContext) {
  FakeDc dc;
  const gdi::Pen pen = gdi::SolidPen(7, 123);
  dc.SelectPen(pen);
  dc.SetTextColor(456);
  dc.SetBkMode(gdi::BkMode::Opaque);
  const gdi::LogFont font = dc.CurrentFont();
  ASSERT_TRUE(DrawCompasObj(dc, work, Add(3, {{"Cap", 1}}), 20, 30, Moment(2024, 12, 21, 9, 30), true, &lists).ok());
  EXPECT_EQ(dc.CurrentPen(), pen);
  EXPECT_EQ(dc.CurrentFont(), font);
  EXPECT_EQ(dc.SetTextColor(0), 456);
  EXPECT_EQ(dc.SetBkMode(gdi::BkMode::Opaque), gdi::BkMode::Opaque);
}
