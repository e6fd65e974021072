/*
 * Draws the mark at one end of a line or arc. The record set versions read the row on which the
 * set stands and pass it to the row versions, which work out the tip, three head points, the
 * colours and the turn of the letters and put them in a MarkInput. DrawMark draws from that
 * record, whether a line or an arc lies behind it. Sizes and pixel positions depend on the shared
 * state in Conv(), so sheet, scale and device resolution have to be set before a call.
 */
#include "render/edge_marks.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "geometry/arcs.h"
#include "geometry/coords.h"
#include "geometry/lines.h"
#include "geometry/value_texts.h"
#include "platform/vb/vb.h"
#include "render/page_text.h"
#include "render/primitives.h"

namespace hgn {

namespace {

// A cap on the two-pixel steps of an arc's arrowhead.
constexpr int64_t kMaxHeadSteps = 1'000'000;

// Window units per paper millimetre; 0 without a sheet.
float PaperUnit() {
  const ConvState& c = Conv();
  // Without a sheet the 0 makes circles and arc arrowheads shrink to nothing instead of dividing
  // by zero.
  return c.PaperH == 0 ? 0.0f : Sng(static_cast<double>(c.DevExtY) / c.PaperH);
}

PointXY Add(const PointXY& a, const PointXY& b, double f = 1.0) {
  return PointXY{Sng(a.X + b.X * f), Sng(a.Y + b.Y * f)};
}

// What differs between a line and an arc once the geometry is known.
struct MarkInput {
  int16_t code = 0;
  PointXY P;               // the tip, window units
  // W1 and W2 are the ends of the two barbs, S the middle between them. They are filled for every
  // code, but only codes 3 to 8 read them.
  std::array<PointXY, 3> head{};  // W1, W2, S, window units (arrowheads only)
  gdi::Rgb color = 0;       // mark colour
  gdi::Rgb letterColor = 0;
  int16_t bwidth = 0;
  QString cap;
  int16_t form = 0;
  FontRec font;
  float theta = 0.0f;      // turn of the letters
  bool arcPixels = false;  // the text origin by the rectangle rule
};

// The pen is put back at the single exit, so a case has to leave by break and not by return.
void DrawMark(gdi::Dc& dc, const MarkInput& m) {
  const gdi::Rgb white = Color16(15);
  const gdi::Pen oldPen = dc.SelectPen(gdi::SolidPen(PenWidthPx(m.bwidth), m.color));
  const float wu = PaperUnit();
  switch (m.code) {
    case 1: DrawCircleMarker(dc, m.P, Sng(0.5 * wu / 2), m.color, m.color, true); break;
    case 2:
      DrawCircleMarker(dc, m.P, Sng(2.0 * wu / 2), m.color, white, true);
      DrawPixel(dc, m.P, m.color);
      break;
    case 3: case 4: case 5: case 6: case 7: case 8: {
      const PointXY& W1 = m.head[0];
      // Codes 3 to 5 take both barbs; codes 6 to 8 stop at the middle S and give half a head.
      // Within each three the order is open, white with an outline, solid.
      const PointXY& T3 = m.code <= 5 ? m.head[1] : m.head[2];
      const std::array<PointXY, 3> tri = {W1, m.P, T3};
      if (m.code == 3 || m.code == 6) {
        // Code 3 strokes W1, tip, W2 as an open V; code 6 passes two points and strokes one barb.
        DrawPolyline(dc, std::span<const PointXY>(tri.data(), m.code == 3 ? 3 : 2));
      } else if (m.code == 4 || m.code == 7) {
        // The white fill comes first, as it would otherwise cover the inner half of the outline.
        FillPolygon(dc, tri, white);
        const std::array<PointXY, 4> ring = {W1, m.P, T3, W1};
        DrawPolyline(dc, ring);
      } else {
        FillPolygon(dc, tri, m.color);
      }
      break;
    }
    case 9: case 10: {
      if (m.cap.isEmpty()) break;
      const QString letters = LeadCharGet(m.cap, m.form);
      if (letters.isEmpty()) break;
      const std::optional<gdi::LogFont> font = MakePageFont(m.font, m.theta, Conv().PaperH);
      if (!font) break;
      const gdi::LogFont oldFont = dc.SelectFont(*font);
      int32_t len = 0;
      gdi::SizeL ext;
      TextExtentZmn(letters, len, ext, *font);
      const ConvState& c = Conv();
      // Half the text size in window units: 40 pixels at 15 units each give 300.
      const double hw = static_cast<double>(c.DeviceTpp.X) * ext.cx / 2;
      const double hh = static_cast<double>(c.DeviceTpp.Y) * ext.cy / 2;
      const double ct = std::cos(static_cast<double>(m.theta)), st = std::sin(static_cast<double>(m.theta));
      // r points along the letters and u towards their top. Window Y grows downwards, hence the
      // minus signs: theta 0 gives r = (1, 0) and u = (0, -1).
      const PointXY r{Sng(ct), Sng(-st)};
      const PointXY u{Sng(-st), Sng(-ct)};
      // The letters are centred on the tip: half a width back and half a height up is their top
      // left corner, where TextOut starts.
      const PointXY T = Add(Add(m.P, r, -hw), u, hh);
      if (m.code == 9) {
        const PointXY T2 = Add(T, u, -2 * hh);
        const std::array<PointXY, 5> cell = {T, T2, Add(T2, r, 2 * hw), Add(T, r, 2 * hw), T};
        FillPolygon(dc, cell, white);
      } else {
        // The circle follows the font size, not the measured text: 10 points are 3.53 mm, times
        // 0.707 a radius of about 2.49 mm.
        const float rho = Sng(static_cast<double>(m.font.Sz) * 25.4 / 72 * 0.707 * wu);
        DrawCircleMarker(dc, m.P, rho, m.color, white, true);
      }
      const gdi::Rgb oldText = dc.SetTextColor(m.letterColor);
      const gdi::BkMode oldBk = dc.SetBkMode(gdi::BkMode::Transparent);
      const int32_t x = m.arcPixels ? Pxr(T.X, c.DeviceTpp.X) : PxX(T.X);
      const int32_t y = m.arcPixels ? Pxr(T.Y, c.DeviceTpp.Y) : PxY(T.Y);
      dc.TextOut(x, y, letters);
      dc.SetTextColor(oldText);
      dc.SetBkMode(oldBk);
      dc.SelectFont(oldFont);
      break;
    }
    default: break;
  }
  dc.SelectPen(oldPen);
}

// The letters' turn from a base direction by the form.
float LetterTurn(double bx, double by, int16_t form) {
  // The base direction is turned in quarter steps: from (1, 0), form 1 gives (0, 1), form 2 (0,
  // -1), form 3 (-1, 0), and other forms keep it.
  switch (form) {
    case 1: return VecAngle(Sng(-by), Sng(bx));
    case 2: return VecAngle(Sng(by), Sng(-bx));
    case 3: return VecAngle(Sng(-bx), Sng(-by));
    default: return VecAngle(Sng(bx), Sng(by));
  }
}

}  // namespace

void DrawLineEdgeRow(gdi::Dc& dc, const LineObjRow& row, bool colorFlag, int16_t k) {
  const double dx = static_cast<double>(row.Pt[1].X) - row.Pt[0].X;
  const double dy = static_cast<double>(row.Pt[1].Y) - row.Pt[0].Y;
  const float len = Sng(std::sqrt(dx * dx + dy * dy));
  if (!(len > 0) || !std::isfinite(len)) return;  // a point has no direction: no mark
  MarkInput m;
  m.code = row.Edge[k == 1 ? 0 : 1];
  // This copy stays in real millimetres for the head points, while m.P is converted to window
  // units.
  const PointXY tip = row.Pt[k == 1 ? 0 : 1];
  m.P = tip;
  RealToZmn(m.P);
  m.color = colorFlag ? row.LColor : Color16(15);
  m.letterColor = colorFlag ? row.LFColor : Color16(15);
  m.bwidth = row.BWidth;
  m.cap = row.Cap;
  m.form = row.LForm;
  m.font = row.Font;
  // Arrowheads: formed in real millimetres, exactly s long along the line.
  const double s = static_cast<double>(row.ESz) * Conv().LayerScale;
  // The head must reach from the tip into the line, so the direction is reversed at end 2.
  const double sigma = k == 1 ? 1.0 : -1.0;
  const double ux = dx / len, uy = dy / len;
  const double nx = -uy, ny = ux;
  // The head is as wide as it is long. For a line from (0, 0) to (1000, 0) with s = 200, end 1
  // gets W1 (200, 100), W2 (200, -100) and S (200, 0).
  m.head[0] = PointXY{Sng(tip.X + sigma * s * (ux + nx / 2)), Sng(tip.Y + sigma * s * (uy + ny / 2))};
  m.head[1] = PointXY{Sng(tip.X + sigma * s * (ux - nx / 2)), Sng(tip.Y + sigma * s * (uy - ny / 2))};
  m.head[2] = PointXY{Sng(tip.X + sigma * s * ux), Sng(tip.Y + sigma * s * uy)};
  for (PointXY& p : m.head) RealToZmn(p);
  m.theta = LetterTurn(dx, dy, row.LForm);
  DrawMark(dc, m);
}

void DrawArcEdgeRow(gdi::Dc& dc, const ArcObjRow& row, bool colorFlag, int16_t k) {
  const double dx = static_cast<double>(row.At[1].X) - row.At[0].X;
  const double dy = static_cast<double>(row.At[1].Y) - row.At[0].Y;
  const float len = Sng(std::sqrt(dx * dx + dy * dy));
  if (!(len > 0) || !std::isfinite(len)) return;  // zero radius: no mark
  const ConvState& c = Conv();
  MarkInput m;
  m.code = row.Edge[k == 1 ? 0 : 1];
  m.P = row.Pt[k == 1 ? 0 : 1];
  RealToZmn(m.P);
  m.color = colorFlag ? row.AColor : Color16(15);
  m.letterColor = colorFlag ? row.AFColor : Color16(15);
  m.bwidth = row.BWidth;
  m.cap = row.Cap;
  m.form = row.AForm;
  m.font = row.Font;
  m.arcPixels = true;

  PointXY C = row.At[0], A = row.At[1];
  RealToZmn(C);
  RealToZmn(A);
  // Y is subtracted the other way round because window Y grows downwards; phi is then the axis
  // angle with Y upwards.
  const double ax = static_cast<double>(A.X) - C.X, ay = static_cast<double>(C.Y) - A.Y;
  const float r = Sng(std::sqrt(ax * ax + ay * ay));
  const float phi = VecAngle(Sng(ax), Sng(ay));
  const float e = row.At[3].X;
  float theta = Sng((k == 1 ? row.At[2].X : row.At[2].Y) * 3.14159 / 180);
  // The walk below moves theta along the curve, but the letters need the tangent at the end
  // itself.
  const float thetaK = theta;
  const bool direction = k == 1;

  // Arrowheads: a walk of two-pixel steps along the curve into the arc.
  const float s = Sng(static_cast<double>(row.ESz) * PaperUnit());
  PointXY Q;
  EllipsePt(r, e, theta, Q);
  const float step = Sng(2.0 * c.DeviceTpp.X);
  if (step > 0 && m.code >= 3 && m.code <= 8) {
    // With s = 135 and a step of 30 the quotient 4.5 rounds to the even 4 steps.
    const double steps = vb::RoundHalfEven(static_cast<double>(s) / step);
    const int64_t count = std::isfinite(steps) ? std::clamp<int64_t>(static_cast<int64_t>(steps), 0, kMaxHeadSteps) : 0;
    for (int64_t i = 0; i < count; ++i) EllipseOffsetAngle(r, e, theta, step, direction, Q);
  }
  PointXY S;
  PtRotateScr(C, Q, phi, S);
  // w is the chord from the tip to the walked point and left its quarter turn: w = (60, 0) puts
  // the barbs at (60, -30) and (60, 30) from the tip.
  const PointXY w{Sng(static_cast<double>(S.X) - m.P.X), Sng(static_cast<double>(S.Y) - m.P.Y)};
  const PointXY left{w.Y, -w.X};
  m.head[0] = PointXY{Sng(m.P.X + static_cast<double>(w.X) + left.X / 2.0), Sng(m.P.Y + static_cast<double>(w.Y) + left.Y / 2.0)};
  m.head[1] = PointXY{Sng(m.P.X + static_cast<double>(w.X) - left.X / 2.0), Sng(m.P.Y + static_cast<double>(w.Y) - left.Y / 2.0)};
  m.head[2] = PointXY{Sng(m.P.X + static_cast<double>(w.X)), Sng(m.P.Y + static_cast<double>(w.Y))};

  // Letters: turned to the tangent at the end, in the arc texts' reading sense.
  PointXY E, F;
  EllipsePt(r, e, thetaK, E);
  EllipseTangentStep(E, r, e, row.ARever, F);
  double t = static_cast<double>(LetterTurn(static_cast<double>(E.X) - F.X, static_cast<double>(E.Y) - F.Y, row.AForm)) + phi;
  // Adding phi can pass a full turn: 7.0 comes back as about 0.717.
  if (t >= 6.28318) t -= std::floor(t / 6.28318) * 2 * 3.14159;
  m.theta = Sng(t);
  DrawMark(dc, m);
}

db::Status DrawLineEdge(gdi::Dc& dc, db::Recordset& lineRs, bool colorFlag, int16_t k) {
  auto row = ReadLineObjRow(lineRs);
  if (!row.ok()) return row.status();
  DrawLineEdgeRow(dc, *row, colorFlag, k);
  return db::Ok();
}

db::Status DrawArcEdge(gdi::Dc& dc, db::Recordset& arcRs, bool colorFlag, int16_t k) {
  auto row = ReadArcObjRow(arcRs);
  if (!row.ok()) return row.status();
  DrawArcEdgeRow(dc, *row, colorFlag, k);
  return db::Ok();
}

}  // namespace hgn
