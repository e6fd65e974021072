/*
 * Draws one compass row on a device context and builds the date and time text of its caption.
 * DrawCompasObj reads the row into a CompasRow, works out the centre, the north tip and two unit
 * vectors in window units, and then lays out every text relative to them. Figure turns polar
 * offsets from the centre into points, adding the sheet's north azimuth each time. Distances such
 * as CLeng stay in paper millimetres until a point is converted, so paper and window points must
 * not be mixed. Pen, font, text colour and background mode are held by scopes that put the old
 * values back on each way out.
 */
#include "render/compass_objects.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include <QDate>

#include "geometry/coords.h"
#include "geometry/numbers.h"
#include "platform/vb/vb.h"
#include "render/object_rows.h"
#include "render/object_support.h"
#include "render/page_text.h"
#include "render/primitives.h"

namespace hgn {

namespace {

constexpr double kPiD = 3.14159;

// Gives the pen width as a whole number, or 1 when the conversion yields no value, so a pen can
// still be made.
int32_t RoundWidth(double v) {
  const std::optional<int32_t> w = vb::CLng(v);
  return w ? *w : 1;
}

struct CompasRow {
  PointXY Pt;
  float CLeng = 0;
  int16_t CStyle = 0;
  gdi::Rgb CColor = 0, CFColor = 0, CBColor = 0;
  int16_t CBStyle = 0;
  int16_t Cap = 0;
  FontRec Font;
};

db::Result<CompasRow> ReadCompas(db::Database& db, int32_t row) {
  auto rs = db.OpenTable("Compas");
  if (!rs.ok()) return rs.status();
  if (db::Status s = rs->MoveTo(row); !s.ok()) return s;
  // The reader is asked for its status once, after the last field, so a record with a failed field
  // is never returned.
  FieldReader f(*rs);
  CompasRow r;
  r.Pt = f.Point("Pt");
  r.CLeng = f.Single("CLeng");
  r.CStyle = f.Int("CStyle");
  r.CColor = f.Long("CColor");
  r.CFColor = f.Long("CFColor");
  r.CBColor = f.Long("CBColor");
  r.CBStyle = f.Int("CBStyle");
  r.Cap = f.Int("Cap");
  r.Font = ReadFontRec(f);
  if (!f.status().ok()) return f.status();
  return r;
}

// The figure of one compass in window units.
class Figure {
 public:
  Figure(const PointXY& centrePaper, float az) : paper_(centrePaper), az_(az) {}

  // The paper point d millimetres from t in the direction phi (radians from
  // north, counter-clockwise on the sheet), in window units.
  [[nodiscard]] PointXY Polar(const PointXY& t, double phi, double d) const {
    // Both terms are subtracted because paper Y grows downwards. With az 0, phi 0 gives (t.X, t.Y
    // - d), straight up the sheet, and phi 90 degrees gives (t.X - d, t.Y), to the left.
    PointXY p{Sng(t.X - d * std::sin(static_cast<double>(az_) + phi)),
              Sng(t.Y - d * std::cos(static_cast<double>(az_) + phi))};
    PaperToZmn(p);
    return p;
  }
  [[nodiscard]] PointXY Polar(double phi, double d) const { return Polar(paper_, phi, d); }
  // The same point kept in paper millimetres, for figures built on it.
  [[nodiscard]] PointXY PolarPaper(double phi, double d) const {
    return PointXY{Sng(paper_.X - d * std::sin(static_cast<double>(az_) + phi)),
                   Sng(paper_.Y - d * std::cos(static_cast<double>(az_) + phi))};
  }

 private:
  PointXY paper_;
  float az_;
};

double Rad(double degrees) { return degrees * kPiD / 180; }

void Segment2(gdi::Dc& dc, const PointXY& a, const PointXY& b) {
  const std::array<PointXY, 2> pts = {a, b};
  DrawPolyline(dc, pts);
}

}  // namespace

void CompassTimeLines(double observedTime, QString& dateLine, QString& timeLine) {
  dateLine.clear();
  timeLine.clear();
  // Both lines stay empty for a time that is not finite or too large, which also keeps the later
  // cast to whole days in range.
  if (!std::isfinite(observedTime) || std::fabs(observedTime) > 3.0e6) return;
  // Before the epoch the fraction still counts forwards from midnight.
  double whole = std::trunc(observedTime);
  int64_t secs = std::llround(std::fabs(observedTime - whole) * 86400.0);
  // Rounding can reach a full day: 1.999999 gives 86399.9 seconds, rounded to 86400, so the clock
  // becomes 0:00:00 and the day 2. Without the carry the hour would be 24.
  if (secs >= 86400) {
    secs -= 86400;
    whole += observedTime < 0 ? -1 : 1;
  }
  const QDate date = QDate(1899, 12, 30).addDays(static_cast<qint64>(whole));
  if (!date.isValid()) return;
  dateLine = QStringLiteral("%1年%2月%3日").arg(date.year()).arg(date.month()).arg(date.day());
  const int64_t h = secs / 3600, m = secs / 60 % 60, s = secs % 60;
  // Hours 0 and 12 both read 12 and the others their remainder: 15:04:05 becomes "午後 3:04:05".
  const int64_t h12 = h % 12 == 0 ? 12 : h % 12;
  timeLine = QString::fromUtf8(h < 12 ? "午前 " : "午後 ") +
             QStringLiteral("%1:%2:%3").arg(h12).arg(m, 2, 10, QLatin1Char('0')).arg(s, 2, 10, QLatin1Char('0'));
}

db::Status DrawCompasObj(gdi::Dc& dc, db::Database& db, int32_t row, float northAzimuth, float sunAzimuth,
                         double observedTime, bool colorFlag, const ValueListProvider* lists) {
  auto read = ReadCompas(db, row);
  if (!read.ok()) return read.status();
  const CompasRow& r = *read;
  const ConvState& cs = Conv();

  // 1. Pen basis, font height and gap; centre, north tip and the unit vectors.
  const double W = cs.PenScale <= 1.0f ? 1.0 : 2.0;
  const double s = cs.PenScale <= 1.0f ? 1.0 : cs.PenScale;
  const float fh = FontHeightZmn(r.Font.Sz);
  // Half the pen width plus a fifth of the font height, so texts keep clear of a thick line too.
  const float gap = Sng(std::floor(W * s * cs.DeviceTpp.Y / 2 + 0.2 * fh));
  // An azimuth that is not finite counts as 0, which puts north at the top of the sheet.
  const float az = std::isfinite(northAzimuth) ? Sng(northAzimuth * kPiD / 180) : 0.0f;
  const float L = r.CLeng;
  const Figure fig(r.Pt, az);
  PointXY C = r.Pt;
  PaperToZmn(C);
  const PointXY N = fig.Polar(0, L);
  const double dx = static_cast<double>(N.X) - C.X, dy = static_cast<double>(N.Y) - C.Y;
  const float R = Sng(std::sqrt(dx * dx + dy * dy));
  // Every placement below divides by R: a compass without an arm has nothing to show.
  if (!(R > 0.0f) || !std::isfinite(R)) return db::Ok();
  // u points from the centre to north and v is u turned a quarter: for u = (0, -1), v is (1, 0),
  // the direction in which text runs. Placing texts along u and v keeps them aligned with a turned
  // compass.
  const PointXY u{Sng(dx / R), Sng(dy / R)};
  const PointXY v{Sng(-dy / R), Sng(dx / R)};

  // 2. Colours.
  const gdi::Rgb lineColor = ColorOrWhite(colorFlag, r.CColor);
  const gdi::Rgb textColor = ColorOrWhite(colorFlag, r.CFColor);
  const gdi::Rgb boxColor = ColorOrWhite(colorFlag, r.CBColor);
  TextColorScope textScope(dc, textColor);

  // 3, 4. The caption beyond the north tip, turned with north.
  const std::optional<gdi::LogFont> captionFont = MakePageFont(r.Font, az, cs.PaperH);
  if (r.Cap > 0 && captionFont) {
    const QString text = ListText(lists, QStringLiteral("LISTR"), r.Cap);
    if (!text.isEmpty()) {
      TransparentScope bk(dc);
      FontScope font(dc, *captionFont);
      float w = 0, h = 0;
      MeasureZmn(text, *captionFont, w, h);
      // The reference is the text's upper left corner: one font height plus the gap beyond the
      // tip, then half the width back. A text 40 wide starts 20 before the north line.
      const PointXY ref = Along(Along(N, u, static_cast<double>(fh) + gap), v, -static_cast<double>(w) / 2);
      // The box is filled before the text is written, or it would cover it.
      if (r.CBStyle == 1) FillTextBox(dc, ref, w, h, boxColor);
      TextAt(dc, ref, text);
    }
  }

  // 5. Pens; the thin pen draws unless the thick one is named.
  const gdi::Pen thin = gdi::SolidPen(RoundWidth(W * s), lineColor);
  const gdi::Pen thick = gdi::SolidPen(RoundWidth(3 * W * s), lineColor);
  PenScope penScope(dc, thin);

  // 6. The small font of design 3.
  FontRec small = r.Font;
  small.Sz = Sng(static_cast<double>(r.Font.Sz) * 0.8);
  const std::optional<gdi::LogFont> smallFont = MakePageFont(small, az, cs.PaperH);
  // This font stays selected to the end of the function, and the texts of design 3 are written
  // with it. The caption's own font scope has already closed by now.
  std::optional<FontScope> smallScope;
  if (smallFont) smallScope.emplace(dc, *smallFont);

  // 7. The circle of designs below 2.
  if (r.CStyle < 2) {
    if (cs.PenScale == 1.0f)
      DrawArc(dc, C, R, 0.0f, 0.0f);
    else
      DrawStyledSegment(dc, static_cast<int16_t>(W), C, R, 0, 0.0f, PointXY{0.0f, 6.28318f}, 1.0f);
  }

  // 8. The figure of the design.
  const double l = L;
  switch (r.CStyle) {
    case 0: {
      // An arrowhead with a notched tail: for l = 30 the two back corners lie on the circle and
      // the notch 20 behind the centre. N is repeated to close the outline.
      const std::array<PointXY, 5> head = {N, fig.Polar(Rad(150), l), fig.Polar(Rad(180), 2 * l / 3),
                                           fig.Polar(Rad(210), l), N};
      FillPolygon(dc, head, lineColor);
      break;
    }
    case 1:
      // Only the northern half is thick. The pen is changed directly here, so thin has to be
      // selected again before the other lines.
      dc.SelectPen(thick);
      Segment2(dc, N, C);
      dc.SelectPen(thin);
      Segment2(dc, fig.Polar(Rad(180), l), C);
      Segment2(dc, fig.Polar(Rad(90), l), fig.Polar(Rad(-90), l));
      break;
    case 2: {
      // The barbs start from the tip in paper millimetres because Polar converts its result
      // itself; passing N would convert the tip twice. At 150 degrees either way they point back
      // along the shaft.
      const PointXY nPaper = fig.PolarPaper(0, l);
      Segment2(dc, N, fig.Polar(Rad(180), l));
      Segment2(dc, N, fig.Polar(nPaper, Rad(150), l / 10));
      Segment2(dc, N, fig.Polar(nPaper, Rad(-150), l / 10));
      break;
    }
    case 3: {
      const double A = sunAzimuth;
      // An angle of exactly 180 either way marks the sun as down: the cross bar and north arrow
      // remain, while angle, shadow arrow and caption are left out.
      const bool sunUp = std::isfinite(A) && std::fabs(A) != 180.0;
      // 9.1 The angle between north and the shadow.
      if (sunUp && smallFont) {
        TransparentScope bk(dc);
        const QString label = FmtNum(Sng(std::fabs(A))) + QStringLiteral("ﾟ");
        float w = 0, h = 0;
        MeasureZmn(label, *smallFont, w, h);
        // R / 5 is the radius of the angle arc; the extra half font height centres the label on
        // the point where the arc meets north.
        const PointXY P = Along(C, u, static_cast<double>(fh) / 2 + static_cast<double>(R) / 5);
        // The label goes on the side of north away from the shadow: a positive A turns the shadow
        // towards v, so the label ends one gap before the line.
        const PointXY ref = A > 0 ? Along(P, v, -(static_cast<double>(gap) + w)) : Along(P, v, gap);
        if (r.CBStyle == 1) FillTextBox(dc, ref, w, h, boxColor);
        TextAt(dc, ref, label);
      }
      // 9.2 Cross bar, 9.3 north arrow.
      const PointXY nPaper = fig.PolarPaper(0, l);
      Segment2(dc, fig.Polar(Rad(90), l / 4), fig.Polar(Rad(-90), l / 4));
      Segment2(dc, N, fig.Polar(Rad(180), l / 2));
      Segment2(dc, N, fig.Polar(nPaper, Rad(150), l / 15));
      Segment2(dc, N, fig.Polar(nPaper, Rad(-150), l / 15));
      if (!sunUp) break;
      // 9.4 The angle arc; a zero angle has no arc (equal angles would draw a circle).
      const float beta = Sng(static_cast<double>(az) + kPiD / 2);
      const float gamma = Sng(beta - A * kPiD / 180);
      if (A > 0)
        DrawArc(dc, C, Sng(R / 5.0), gamma, beta);
      else if (A < 0)
        DrawArc(dc, C, Sng(R / 5.0), beta, gamma);
      // The shadow arrow in the direction -A from north.
      const PointXY tipPaper = fig.PolarPaper(Rad(-A), l / 2);
      const PointXY T = fig.Polar(Rad(-A), l / 2);
      Segment2(dc, T, fig.Polar(Rad(180 - A), l / 4));
      Segment2(dc, T, fig.Polar(tipPaper, Rad(150 - A), l / 20));
      Segment2(dc, T, fig.Polar(tipPaper, Rad(-150 - A), l / 20));
      if (!smallFont) break;
      // The caption of date, time and "における影の方向".
      TransparentScope bk(dc);
      QString line1, line2;
      CompassTimeLines(observedTime, line1, line2);
      const QString line3 = QStringLiteral("における影の方向");
      const double half = static_cast<double>(R) / 2;
      const double cosA = std::cos(Rad(A));
      // g is the height of the last line's top edge along north, and the block clears the arrow
      // tip by two gaps either way. With half 100, fh 12 and gap 3, A = 60 gives 50 + 12 + 6 = 68.
      // A = 120 gives -50 - 24 - 6 = -80, which puts the first line's top at -56, below the tip at
      // -50.
      const double g = std::fabs(A) < 90 ? half * cosA + fh + 2.0 * gap : half * cosA - 2.0 * fh - 2.0 * gap;
      const PointXY Q0 = Along(C, u, g);
      float w1 = 0, h1 = 0, w2 = 0, h2 = 0, w3 = 0, h3 = 0;
      MeasureZmn(line3, *smallFont, w3, h3);
      const double t = half * std::sin(Rad(std::fabs(A)));
      // t is the tip's distance from the north line. The caption is centred on the tip only if it
      // then stays a gap away from that line: with t 86.6 and gap 3, a width of 80 fits and starts
      // at 46.6, while 180 does not and starts at 3.
      const bool centred = t >= static_cast<double>(w3) / 2 + gap;
      PointXY Q3;
      if (A >= 0)
        Q3 = Along(Q0, v, centred ? t - static_cast<double>(w3) / 2 : static_cast<double>(gap));
      else
        Q3 = Along(Q0, v, -(centred ? t + static_cast<double>(w3) / 2 : static_cast<double>(w3) + gap));
      MeasureZmn(line2, *smallFont, w2, h2);
      // The lines are stacked upwards from the last one, one font height apart, and share their
      // left edge.
      const PointXY Q2 = Along(Q3, u, fh);
      MeasureZmn(line1, *smallFont, w1, h1);
      const PointXY Q1 = Along(Q2, u, fh);
      // One box serves all three lines, as wide as the widest; with az 0 its height is two font
      // heights plus h1. It must be filled before the first text.
      if (r.CBStyle == 1)
        FillTextBox(dc, Q1, std::max({w1, w2, w3}), Sng(static_cast<double>(h1) + (static_cast<double>(Q3.Y) - Q1.Y)),
                    boxColor);
      TextAt(dc, Q1, line1);
      TextAt(dc, Q2, line2);
      TextAt(dc, Q3, line3);
      break;
    }
    default: break;
  }
  // 11. The scopes put back the font, the pen and the text colour.
  return db::Ok();
}

}  // namespace hgn
