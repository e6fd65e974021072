/*
 * Writes the captions and computed values of lines and arcs along or across them, and records in
 * the row the area each text covers. DrawLineText and DrawArcText read the current row and pass it
 * to the Row functions, which compose and measure the text, place its block by alignment and side,
 * fill the background, store the area and write the characters. Placement is worked out in window
 * units, while TextOut takes pixels. The record set must stay on the row throughout, and an exit
 * for want of a text still clears the row's text flag.
 */
#include "render/object_texts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

#include "geometry/arcs.h"
#include "geometry/coords.h"
#include "geometry/lines.h"
#include "geometry/numbers.h"
#include "platform/vb/vb.h"
#include "render/page_text.h"
#include "render/path_corners.h"

namespace hgn {

namespace {

// A cap on the one-pixel steps of a walk along an arc.
constexpr int64_t kMaxSteps = 4'000'000;

// This is the half-width katakana mark U+FF9F, not the degree sign U+00B0. It is measured with the
// text, so its width counts in the box.
const QString kDegree = QStringLiteral("ﾟ");

// Rounds halves to the even neighbour: 2.5 gives 2 and 3.5 gives 4. Values beyond the range stop
// at its ends and non-finite ones give 0, because casting them directly would be undefined.
int32_t ToLong(double v) {
  if (!std::isfinite(v)) return 0;
  const double r = vb::RoundHalfEven(v);
  if (r <= std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  if (r >= std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(r);
}

// Turns a distance in pixels into whole steps, rounded down. Zero, negative and non-finite
// distances give 0, which leaves a walk where it stands.
int64_t StepCount(double v) {
  if (!(v > 0) || !std::isfinite(v)) return 0;
  return std::min<int64_t>(static_cast<int64_t>(std::floor(v)), kMaxSteps);
}

PointXY Plus(const PointXY& p, const PointXY& v, double f) {
  return PointXY{Sng(p.X + v.X * f), Sng(p.Y + v.Y * f)};
}

QString Join(const QString& caption, const QString& datum) {
  if (datum.isEmpty()) return caption;
  if (caption.isEmpty()) return datum;
  return caption + QLatin1Char(' ') + datum;
}

// The characters of a text one by one (a surrogate pair stays together).
std::vector<QString> Characters(const QString& text) {
  std::vector<QString> out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      out.push_back(text.mid(i, 2));
      ++i;
    } else {
      out.push_back(text.mid(i, 1));
    }
  }
  return out;
}

// The font height and the gap between the object and its text, window units.
struct TextSizes {
  float h = 0.0f;
  float g = 0.0f;
};

// Up to PenScale 1 the pen width is thinned by integer division: 1 to 3 give 1, 4 to 6 give 2.
// Above 1 it is kept and scaled. A width of 4 at PenScale 1, with DeviceTpp.Y 15 and a height of
// 100, gives a gap of floor(2 x 15 / 2 + 20) = 35.
TextSizes SizesOf(float sz, int16_t bwidth) {
  const ConvState& c = Conv();
  TextSizes t;
  t.h = c.PaperH == 0 ? 0.0f : Sng(static_cast<double>(sz) * 25.4 / 72 * c.DevExtY / c.PaperH);
  double w = 0, s = 1;
  if (c.PenScale > 1.0f) {
    w = bwidth;
    s = c.PenScale;
  } else {
    w = (bwidth - 1) / 3 + 1;
  }
  // Int: rounded down, half the pen's width plus a fifth of the font height.
  t.g = Sng(std::floor(w * s * c.DeviceTpp.Y / 2 + 0.2 * t.h));
  return t;
}

// Selects the colour and transparent background for writing and puts them
// and the font back at the end.
class TextScope {
 public:
  // Must be made before the first SelectFont of a drawing, since it remembers the font current at
  // that moment. The arc text selects a font per character, and the single restore covers them
  // all.
  TextScope(gdi::Dc& dc, gdi::Rgb color)
      : dc_(dc), color_(dc.SetTextColor(color)), bk_(dc.SetBkMode(gdi::BkMode::Transparent)), font_(dc.CurrentFont()) {}
  ~TextScope() {
    dc_.SetTextColor(color_);
    dc_.SetBkMode(bk_);
    dc_.SelectFont(font_);
  }
  TextScope(const TextScope&) = delete;
  TextScope& operator=(const TextScope&) = delete;

 private:
  gdi::Dc& dc_;
  gdi::Rgb color_;
  gdi::BkMode bk_;
  gdi::LogFont font_;
};

}  // namespace

// An Edge code of 9 or more drops the caption but not the datum. Codes 2 and 12 are worked out
// here from the real end points and never reach the service: ends (0, 0) and (3, 4) give code 12
// the length 5. The other codes from 1 to 21 add nothing when the service slot is empty.
QString LineObjText(const LineObjRow& row, db::Database& db, const RenderServices& services) {
  const QString caption = (row.Edge[0] < 9 && row.Edge[1] < 9) ? row.Cap : QString();
  const float dx = Sng(static_cast<double>(row.Pt[1].X) - row.Pt[0].X);
  const float dy = Sng(static_cast<double>(row.Pt[1].Y) - row.Pt[0].Y);
  QString datum;
  const int16_t code = row.LData;
  if (code == 2) {
    datum = FmtNum(Sng(static_cast<double>(VecNormalAngle(dx, dy)) * 180 / 3.14159)) + kDegree;
  } else if (code == 12) {
    datum = FmtNum(Sng(std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy)));
  } else if (code >= 1 && code <= 21 && services.ProjectSummaryText) {
    datum = services.ProjectSummaryText(db, code);
  }
  return Join(caption, datum);
}

QString ArcObjText(const ArcObjRow& row) {
  const QString caption = (row.Edge[0] < 9 && row.Edge[1] < 9) ? row.Cap : QString();
  QString datum;
  if (row.AngDisp) datum = FmtNum(ArcSweep(row.At[2], false)) + kDegree;
  return Join(caption, datum);
}

db::Status DrawLineTextRow(gdi::Dc& dc, db::Recordset& lineRs, const LineObjRow& row, db::Database& db,
                           bool colorFlag, const RenderServices& services) {
  const ConvState& c = Conv();
  const double dx = static_cast<double>(row.Pt[1].X) - row.Pt[0].X;
  const double dy = static_cast<double>(row.Pt[1].Y) - row.Pt[0].Y;
  const float L = Sng(std::sqrt(dx * dx + dy * dy));
  if (!(L > 0) || !std::isfinite(L)) return WriteTextBox(lineRs, nullptr);  // a point: no text
  const QString text = LineObjText(row, db, services);
  if (text.isEmpty()) return WriteTextBox(lineRs, nullptr);

  // Codes outside their ranges are read as 0.
  const int16_t form = row.LForm >= 0 && row.LForm <= 3 ? row.LForm : 0;
  const int16_t align = row.LAlign >= 0 && row.LAlign <= 2 ? row.LAlign : 0;
  const int16_t side = row.LSide >= 0 && row.LSide <= 2 ? row.LSide : 0;
  const float fdx = Sng(dx), fdy = Sng(dy);
  float esc = 0.0f;
  // Form 0 reads from Pt(1) towards Pt(2), form 1 a quarter turn to the left of that, form 2 a
  // quarter turn to the right and form 3 backwards. Forms 0 and 1 lay the block along the line, 2
  // and 3 across it.
  switch (form) {
    case 1: esc = VecAngle(-fdy, fdx); break;
    case 2: esc = VecAngle(fdy, -fdx); break;
    case 3: esc = VecAngle(-fdx, -fdy); break;
    default: esc = VecAngle(fdx, fdy); break;
  }
  const std::optional<gdi::LogFont> font = MakePageFont(row.Font, esc, c.PaperH);
  if (!font) return WriteTextBox(lineRs, nullptr);

  const double ux = dx / L, uy = dy / L;
  // Unit vectors along the line and to its right. The signs allow for y running the other way in
  // window units: a line straight to the right gives a = (1, 0) and n = (0, 1).
  const PointXY a{Sng(ux), Sng(-uy)};
  const PointXY n{Sng(uy), Sng(ux)};
  const double p = c.DeviceTpp.X, pY = c.DeviceTpp.Y;
  const TextSizes ts = SizesOf(row.Font.Sz, row.BWidth);
  const double h = ts.h, g = ts.g;

  const double f = align == 0 ? 0.0 : (align == 1 ? 0.5 : 1.0);
  PointXY A{Sng(row.Pt[0].X + dx * f), Sng(row.Pt[0].Y + dy * f)};
  RealToZmn(A);

  int32_t nb = 0;
  gdi::SizeL ext;
  TextExtentZmn(text, nb, ext, *font);
  const std::vector<QString> chars = Characters(text);
  const bool along = form == 0 || form == 1;
  // Forms 1 and 3 give each character a cell as long as the font is high, so 5 characters of 20
  // pixels take 100 pixels whatever their widths.
  const double W = (form == 0 || form == 2) ? ext.cx * p : static_cast<double>(chars.size()) * ext.cy * pY;

  // R is the corner the block is built from. Along the line the block reaches from R by h in the
  // direction of n; across it, by W against n. So with W = 400 and g = 30, side 0 puts R 430 out
  // and the block covers 430 back to 30.
  PointXY R = A;
  if (along) {
    R = Plus(R, n, side == 0 ? g : (side == 1 ? -h / 2 : -(h + g)));
    R = Plus(R, a, align == 0 ? 0.0 : (align == 1 ? -W / 2 : -W));
  } else {
    R = Plus(R, n, side == 0 ? W + g : (side == 1 ? W / 2 : -g));
    R = Plus(R, a, align == 0 ? 0.0 : (align == 1 ? -h / 2 : -h));
  }

  std::array<PointXY, 5> box;
  if (along) {
    box[0] = Plus(R, a, -p);
    box[1] = Plus(box[0], n, h);
    box[3] = Plus(R, a, W + p);
    box[2] = Plus(box[3], n, h);
  } else {
    const double ex = form == 2 ? (h + 2 * p) * ux : (h + p) * ux;
    const double ey = form == 2 ? -(h + 2 * pY) * uy : -(h + pY) * uy;
    const PointXY e{Sng(ex), Sng(ey)};
    box[0] = Plus(R, n, p);
    box[3] = Plus(R, n, -(W + p));
    box[1] = Plus(box[0], e, 1.0);
    box[2] = Plus(box[3], e, 1.0);
  }
  box[4] = box[0];

  const gdi::Rgb white = Color16(15);
  // The fill comes before the writing, or it would cover the text.
  if (row.LBStyle == 1) FillPolygon(dc, box, colorFlag ? row.LBColor : white);

  std::array<PointXY, 4> stored = {box[0], box[1], box[2], box[3]};
  for (PointXY& q : stored) ZmnToReal(q);
  // The status is kept and returned at the end, so a failed write does not keep the text from
  // being drawn.
  const db::Status written = WriteTextBox(lineRs, &stored);

  TextScope scope(dc, colorFlag ? row.LFColor : white);
  dc.SelectFont(*font);
  auto write = [&](const PointXY& at, const QString& t) { dc.TextOut(PxX(at.X), PxY(at.Y), t); };
  auto charWidth = [&](const QString& ch) {
    int32_t b = 0;
    gdi::SizeL e;
    TextExtentZmn(ch, b, e, *font);
    return static_cast<double>(e.cx);
  };
  switch (form) {
    case 0: write(R, text); break;
    case 1: {
      // C follows the middle of the block. Text of form 1 reads against n, so starting half a
      // character's width along n centres it on C.
      PointXY C = Plus(R, n, h / 2);
      for (const QString& ch : chars) {
        write(Plus(C, n, charWidth(ch) * p / 2), ch);
        C = Plus(C, a, h);
      }
      break;
    }
    // Reading along n, the text has its top-left corner diagonally opposite R: h further along the
    // line and W back.
    case 2: write(Plus(Plus(R, a, h), n, -W), text); break;
    default: {
      PointXY C = Plus(R, a, h / 2);
      for (const QString& ch : chars) {
        write(Plus(C, a, charWidth(ch) * p / 2), ch);
        C = Plus(C, n, -h);
      }
      break;
    }
  }
  return written;
}

// A field that cannot be read ends the call with its status, with nothing drawn and the stored box
// untouched.
db::Status DrawLineText(gdi::Dc& dc, db::Recordset& lineRs, db::Database& db, bool colorFlag,
                        const RenderServices& services) {
  auto row = ReadLineObjRow(lineRs);
  if (!row.ok()) return row.status();
  return DrawLineTextRow(dc, lineRs, *row, db, colorFlag, services);
}

// The pen has the fill colour too, so the band shows no edge in whatever pen was selected before.
void FillArcBand(gdi::Dc& dc, const ArcRecord& arc, float width, float gap, int16_t side, gdi::Rgb color) {
  std::vector<gdi::PointL> outline;
  WideLineOutline(arc, width, gap, side, outline);
  const gdi::Pen oldPen = dc.SelectPen(gdi::SolidPen(1, color));
  const gdi::Brush oldBrush = dc.SelectBrush(gdi::SolidBrush(color));
  dc.Polygon(outline.data(), static_cast<int>(outline.size()));
  dc.SelectBrush(oldBrush);
  dc.SelectPen(oldPen);
}

// The curve is worked out in a frame centred on the origin with the vertex axis lying flat; rot
// and C bring the results into place at the end. At[0] is the centre, At[1] the vertex, At[2] the
// start and end degrees, and At[3].X the ratio of the axes.
db::Status DrawArcTextRow(gdi::Dc& dc, db::Recordset& arcRs, const ArcObjRow& row, bool colorFlag) {
  const ConvState& c = Conv();
  const double rdx = static_cast<double>(row.At[1].X) - row.At[0].X;
  const double rdy = static_cast<double>(row.At[1].Y) - row.At[0].Y;
  const float R0 = Sng(std::sqrt(rdx * rdx + rdy * rdy));
  if (!(R0 > 0) || !std::isfinite(R0)) return WriteTextBox(arcRs, nullptr);  // zero radius: no text
  const QString text = ArcObjText(row);
  if (text.isEmpty()) return WriteTextBox(arcRs, nullptr);
  const std::optional<gdi::LogFont> font0 = MakePageFont(row.Font, 0.0f, c.PaperH);
  if (!font0) return WriteTextBox(arcRs, nullptr);

  const TextSizes ts = SizesOf(row.Font.Sz, row.BWidth);
  const double h = ts.h, g = ts.g;
  const double p = c.DeviceTpp.X, pY = c.DeviceTpp.Y;
  PointXY C = row.At[0], V = row.At[1];
  RealToZmn(C);
  RealToZmn(V);
  const double vx = static_cast<double>(V.X) - C.X, vy = static_cast<double>(C.Y) - V.Y;
  const float Rw = Sng(std::sqrt(vx * vx + vy * vy));
  // Centre and vertex on one window unit: no curve to write along.
  if (!(Rw > 0) || !std::isfinite(Rw)) return WriteTextBox(arcRs, nullptr);
  const float rot = VecAngle(Sng(vx), Sng(vy));
  const float k = row.At[3].X;
  const float startDeg = row.At[2].X, endDeg = row.At[2].Y;
  const float start = Sng(startDeg * 3.14159 / 180), end = Sng(endDeg * 3.14159 / 180);
  const float sweepDeg = ArcSweep(row.At[2], false);
  const int16_t form = row.AForm >= 0 && row.AForm <= 3 ? row.AForm : 0;
  const int16_t align = row.ALign >= 0 && row.ALign <= 2 ? row.ALign : 0;
  const int16_t side = row.ASide >= 0 && row.ASide <= 2 ? row.ASide : 0;
  const float step = Sng(p);
  // Approximates the ellipse's perimeter in pixels. A circle with Rw = 1000, k = 1 and p = 10
  // gives 628 steps, which makes the cap below 1272.
  const double perimeterSteps = std::floor(3.14159 * std::sqrt(2 * (static_cast<double>(Rw) * Rw * (1 + static_cast<double>(k) * k))) / p);

  auto walk = [&](float& phi, PointXY& pt, int64_t count, bool up) {
    for (int64_t i = 0; i < count; ++i) EllipseOffsetAngle(Rw, k, phi, step, up, pt);
  };

  // The anchor on the curve.
  float phiA = start;
  if (align == 0) {
    phiA = end;
  } else if (align == 1) {
    // Equal angles do not span equal lengths on an ellipse, so the steps from start to stop are
    // counted and half of them walked again: 301 steps give 150.
    if (std::fabs(std::fabs(static_cast<double>(start)) - std::fabs(static_cast<double>(end))) >= 0.001) {
      const float stop = Sng((static_cast<double>(startDeg) + sweepDeg) * 3.14159 / 180);
      float phi = start;
      PointXY pt;
      EllipsePt(Rw, k, phi, pt);
      int64_t count = 0;
      // Each step moves on by about a pixel; the cap ends a walk that would not.
      const int64_t cap = std::min<int64_t>(StepCount(perimeterSteps) * 2 + 16, kMaxSteps);
      while (phi < stop && count < cap) {
        EllipseOffsetAngle(Rw, k, phi, step, true, pt);
        ++count;
      }
      phiA = start;
      EllipsePt(Rw, k, phiA, pt);
      walk(phiA, pt, count / 2, true);
    } else {
      // Angles of equal size lie evenly about the axis or coincide, so the mean angle is the
      // middle: -45 with a sweep of 90 gives 0. Past half a turn a full one comes off: 90 with a
      // sweep of 360 gives 270, then -90.
      phiA = Sng((static_cast<double>(startDeg) + sweepDeg / 2.0) * 3.14159 / 180);
      if (phiA > kPi) phiA = Sng(phiA - 6.28318);
    }
  }
  PointXY P;
  EllipsePt(Rw, k, phiA, P);

  int32_t nb = 0;
  gdi::SizeL ext;
  TextExtentZmn(text, nb, ext, *font0);
  const std::vector<QString> chars = Characters(text);
  std::vector<int32_t> widths;
  for (const QString& ch : chars) {
    int32_t b = 0;
    gdi::SizeL e;
    TextExtentZmn(ch, b, e, *font0);
    widths.push_back(e.cx);
  }
  const double cy = ext.cy;
  const double Wpx = (form == 0 || form == 2) ? ext.cx : static_cast<double>(chars.size()) * cy;
  const gdi::Rgb white = Color16(15);
  const gdi::Rgb backColor = colorFlag ? row.ABColor : white;

  if (form == 0 || form == 1) {
    // phiS and phiE enclose the text on the curve. The walk goes back from the end angle, both
    // ways from the middle, or forward from the start angle.
    float phiS = phiA, phiE = phiA;
    PointXY pt;
    if (align == 0) {
      EllipsePt(Rw, k, phiS, pt);
      walk(phiS, pt, StepCount(Wpx), false);
    } else if (align == 1) {
      const int64_t half = StepCount(Wpx / 2 + 0.5);
      EllipsePt(Rw, k, phiS, pt);
      walk(phiS, pt, half, false);
      EllipsePt(Rw, k, phiE, pt);
      walk(phiE, pt, half, true);
    } else {
      EllipsePt(Rw, k, phiE, pt);
      walk(phiE, pt, StepCount(Wpx), true);
    }
    const PointXY band{Sng(phiS * 180 / 3.14159), Sng(phiE * 180 / 3.14159)};
    if (row.ABStyle == 1) FillArcBand(dc, ArcRecord{C, V, band, PointXY{k, 0.0f}}, Sng(h), Sng(g), side, backColor);

    PointXY vertex = V;
    ZmnToReal(vertex);
    // For forms 0 and 1 the four stored points are not corners: they hold the centre, the vertex,
    // the text's start and end degrees, and the height and gap in window units. Forms 2 and 3
    // store real corners, so the fields can be understood only together with AForm.
    const std::array<PointXY, 4> stored = {row.At[0], vertex, band, PointXY{Sng(h), Sng(g)}};
    const db::Status written = WriteTextBox(arcRs, &stored);

    TextScope scope(dc, colorFlag ? row.AFColor : white);
    const bool up = row.ARever;
    float phi = up ? phiS : phiE;
    EllipsePt(Rw, k, phi, pt);
    walk(phi, pt, 1, up);
    for (size_t i = 0; i < chars.size(); ++i) {
      const double wi = widths[i];
      const double half = form == 0 ? wi / 2 : cy / 2;
      // Half the cell is walked to reach the character's middle and the rest after drawing, so
      // rounding does not add up: 15 pixels are walked as 8 and 7. A character that cannot be
      // drawn still uses its steps.
      const int64_t first = StepCount(half + 0.5);
      walk(phi, pt, first, up);
      const PointXY mid = pt;
      const float back = Sng(form == 0 ? wi * p / 2 : cy * pY / 2);
      PointXY Q;
      EllipseTangentStep(mid, back, k, row.ARever, Q);
      const double dxr = static_cast<double>(mid.X) - Q.X, dyr = static_cast<double>(mid.Y) - Q.Y;
      const double dl = std::sqrt(dxr * dxr + dyr * dyr);
      if (dl > 0 && std::isfinite(dl)) {
        // The normal turns the opposite way when the reading direction is reversed, so m points to
        // the same side of the curve in both cases.
        const PointXY m = row.ARever ? PointXY{Sng(dyr / dl), Sng(-dxr / dl)} : PointXY{Sng(-dyr / dl), Sng(dxr / dl)};
        const double cyw = cy * pY, wiw = wi * p;
        double o = 0;
        if (form == 0) {
          // The offset leads to the top of the character, which faces the other way when reversed.
          // With cyw = 200 and g = 30 the top lies at 30 or 230, and the character covers 30 to
          // 230 either way.
          if (side == 0) o = row.ARever ? g : cyw + g;
          else if (side == 1) o = row.ARever ? -cyw / 2 : cyw / 2;
          else o = row.ARever ? -(cyw + g) : -g;
        } else {
          // Here the character reads along the normal and is centred in its cell. With wiw = 100,
          // cyw = 200 and g = 30 it starts at 180 or 80 and covers 80 to 180 in both cases.
          if (side == 0) o = row.ARever ? (wiw + cyw) / 2 + g : (cyw - wiw) / 2 + g;
          else if (side == 1) o = row.ARever ? wiw / 2 : -wiw / 2;
          else o = row.ARever ? -((cyw - wiw) / 2 + g) : -((wiw + cyw) / 2 + g);
        }
        const PointXY T = Plus(Q, m, o);
        double e = form == 0 ? VecAngle(Sng(dxr), Sng(dyr)) : VecAngle(Sng(-dyr), Sng(dxr));
        e += rot;
        // Adding rot can pass a full turn; whole turns are taken off, so 7.5 becomes 1.21682.
        if (e >= 6.28318) e -= 2 * 3.14159 * std::floor(e / 6.28318);
        const std::optional<gdi::LogFont> turned = MakePageFont(row.Font, Sng(e), c.PaperH);
        if (turned) {
          dc.SelectFont(*turned);
          PointXY d;
          PtRotatePrn(C, T, rot, d);
          dc.TextOut(ToLong(d.X), ToLong(d.Y), chars[i]);
        }
      }
      const int64_t rest = StepCount(2 * half) - first;
      if (rest > 0) walk(phi, pt, rest, up);
    }
    return written;
  }

  // Across the curve.
  const double Wr = Wpx * pY;
  auto normal = [&](double dist) {
    PointXY out;
    EllipseNormalPt(P, Sng(dist), k, out);
    return out;
  };
  // P1 and P2 are the two ends of the block on the normal through the anchor. The gap is left on
  // the side nearest the curve, and side 1 centres the block on the curve without one.
  PointXY P1, P2;
  if (side == 0) {
    P1 = normal(g);
    P2 = normal(Wr + g);
  } else if (side == 1) {
    P1 = normal(-Wr / 2);
    P2 = normal(Wr / 2);
  } else {
    P1 = normal(-(Wr + g));
    P2 = normal(-g);
  }
  const double ldx = static_cast<double>(P2.X) - P1.X, ldy = static_cast<double>(P2.Y) - P1.Y;
  const double lu = std::sqrt(ldx * ldx + ldy * ldy);
  // A flat ellipse has no normal to write along.
  if (!(lu > 0) || !std::isfinite(lu)) return WriteTextBox(arcRs, nullptr);
  const PointXY u{Sng(ldx / lu), Sng(ldy / lu)};
  const PointXY cw{u.Y, -u.X};
  std::array<PointXY, 4> q;
  // The block's depth is measured clockwise from the normal. For h = 200 it covers 0 to 200 at the
  // end angle, -100 to 100 at the middle and -200 to 0 at the start angle, which keeps it on the
  // arc's side of either end.
  const double lo = align == 0 ? 0.0 : (align == 1 ? -h / 2 : -h);
  const double hi = lo + h;
  q[0] = Plus(P1, cw, lo);
  q[1] = Plus(P1, cw, hi);
  q[2] = Plus(P2, cw, hi);
  q[3] = Plus(P2, cw, lo);
  std::array<PointXY, 4> Q;
  for (size_t i = 0; i < 4; ++i) PtRotateScr(C, q[i], rot, Q[i]);
  const double e = form == 2 ? 2 * p : p;
  // Lengthens an edge past its second point by one pixel, or two in form 2. Edges without length
  // stay as they are, which avoids a division by zero.
  auto further = [&](const PointXY& from, const PointXY& to) {
    const double ddx = static_cast<double>(to.X) - from.X, ddy = static_cast<double>(to.Y) - from.Y;
    const double l = std::sqrt(ddx * ddx + ddy * ddy);
    if (!(l > 0)) return to;
    return PointXY{Sng(to.X + e * ddx / l), Sng(to.Y + e * ddy / l)};
  };
  const std::array<PointXY, 5> b = {Q[0], further(Q[0], Q[1]), further(Q[3], Q[2]), Q[3], Q[0]};
  if (row.ABStyle == 1) FillPolygon(dc, b, backColor);
  std::array<PointXY, 4> stored = {b[0], b[1], b[2], b[3]};
  for (PointXY& s : stored) ZmnToReal(s);
  const db::Status written = WriteTextBox(arcRs, &stored);

  TextScope scope(dc, colorFlag ? row.AFColor : white);
  auto escOf = [](const PointXY& from, const PointXY& to) {
    // The y difference is taken the other way round because y runs downwards in window units while
    // the angle counts it upwards.
    return VecAngle(Sng(static_cast<double>(to.X) - from.X), Sng(static_cast<double>(from.Y) - to.Y));
  };
  if (form == 2) {
    // The text starts at the corner that is its top-left once turned: Q[0] reading towards Q[3],
    // or Q[2] reading towards Q[1].
    const PointXY& at = row.ARever ? Q[0] : Q[2];
    const float esc = row.ARever ? escOf(Q[0], Q[3]) : escOf(Q[2], Q[1]);
    const std::optional<gdi::LogFont> turned = MakePageFont(row.Font, esc, c.PaperH);
    if (turned) {
      dc.SelectFont(*turned);
      dc.TextOut(ToLong(at.X / p), ToLong(at.Y / pY), text);
    }
    return written;
  }
  const PointXY& from = row.ARever ? Q[3] : Q[1];
  const PointXY& to = row.ARever ? Q[0] : Q[2];
  const float esc = row.ARever ? escOf(Q[3], Q[2]) : escOf(Q[1], Q[0]);
  const std::optional<gdi::LogFont> turned = MakePageFont(row.Font, esc, c.PaperH);
  const double cvx = static_cast<double>(to.X) - from.X, cvy = -(static_cast<double>(to.Y) - from.Y);
  const double Lv = std::sqrt(cvx * cvx + cvy * cvy);
  if (!turned || !(Lv > 0)) return written;
  dc.SelectFont(*turned);
  double Dx = from.X / p, Dy = from.Y / pY;
  for (size_t i = 0; i < chars.size(); ++i) {
    // Centres the character in a cell as wide as the font is high: 20 pixels and a width of 12
    // leave 4 before it. A character wider than the cell gets a negative s and starts ahead of it.
    const double s = (h / p - widths[i]) / 2;
    dc.TextOut(ToLong(Dx - cvy * s / Lv), ToLong(Dy - cvx * s / Lv), chars[i]);
    // The column moves on in unrounded pixels and only the TextOut position is rounded, so errors
    // do not grow with the number of characters.
    Dx += h / p * cvx / Lv;
    Dy += -h / pY * cvy / Lv;
  }
  return written;
}

db::Status DrawArcText(gdi::Dc& dc, db::Recordset& arcRs, bool colorFlag) {
  auto row = ReadArcObjRow(arcRs);
  if (!row.ok()) return row.status();
  return DrawArcTextRow(dc, arcRs, *row, colorFlag);
}

}  // namespace hgn
