/*
 * Draws one site triangle from its table row: height line, inner sides, texts, name and corner
 * discs, in that order, so that the discs lie on top. Which sides are outer is found for all three
 * before anything is drawn, and that result decides on side lines, captions and discs alike.
 * Lengths shown as text are measured in real coordinates, while positions and gaps are worked out
 * in window units. Erasing takes the same path with white in place of the colours.
 */
#include "render/plot_objects.h"

#include <cmath>
#include <optional>
#include <string>

#include "geometry/coords.h"
#include "geometry/faces.h"
#include "geometry/lines.h"
#include "model/site_rules.h"
#include "render/object_rows.h"
#include "render/object_support.h"
#include "render/page_text.h"
#include "render/primitives.h"

namespace hgn {

namespace {

// Index k holds the values of side k + 1, which runs from corner k to the next corner, the last
// one closing the triangle.
struct PlotRow {
  std::array<PointXY, 3> Pt{};
  gdi::Rgb KColor = 0, KRColor = 0, KFColor = 0, PBColor = 0;
  std::array<int16_t, 3> KStyle{}, KWidth{}, KCap{};
  std::array<bool, 3> KSiDisp{};
  bool KHiDisp = false, KLabDisp = false;
  QString Cap;
  FontRec Font;
  int16_t PBStyle = 0;
};

db::Result<PlotRow> ReadPlot(db::Database& db, int32_t row) {
  auto rs = db.OpenTable("Plot");
  if (!rs.ok()) return rs.status();
  if (db::Status s = rs->MoveTo(row); !s.ok()) return s;
  FieldReader f(*rs);
  PlotRow r;
  for (size_t k = 0; k < 3; ++k) {
    // The table counts from 1 and the arrays from 0: k = 0 reads Pt(1), KStyle(1) and so on.
    const std::string n = std::to_string(k + 1);
    r.Pt[k] = f.Point("Pt(" + n + ")");
    r.KStyle[k] = f.Int("KStyle(" + n + ")");
    r.KWidth[k] = f.Int("KWidth(" + n + ")");
    r.KCap[k] = f.Int("KCap(" + n + ")");
    r.KSiDisp[k] = f.Bool("KSiDisp(" + n + ")");
  }
  r.KColor = f.Long("KColor");
  r.KRColor = f.Long("KRColor");
  r.KFColor = f.Long("KFColor");
  r.PBColor = f.Long("PBColor");
  r.PBStyle = f.Int("PBStyle");
  r.KHiDisp = f.Bool("KHiDisp");
  r.KLabDisp = f.Bool("KLabDisp");
  r.Cap = f.Text("Cap");
  r.Font = ReadFontRec(f);
  if (!f.status().ok()) return f.status();
  return r;
}

// Goes round the corners 0, 1, 2 and back to 0.
size_t NextCorner(size_t k) { return (k + 1) % 3; }

// Works in the units of its points, so callers get real lengths or window lengths depending on
// what they pass. The differences are taken in double and only the result is rounded to single.
float Length(const PointXY& a, const PointXY& b) {
  const double dx = static_cast<double>(b.X) - a.X, dy = static_cast<double>(b.Y) - a.Y;
  return Sng(std::sqrt(dx * dx + dy * dy));
}

// Takes the point by value, so the row's real coordinates stay as they were for the length
// calculations.
PointXY Zmn(PointXY p) {
  RealToZmn(p);
  return p;
}

// A text along a line: u the unit vector along which it reads (window
// units), B the base point on the line, L the segment's length, p the pen
// width in pixels for the gap; standing on the line or hanging under it.
struct AlongLine {
  PointXY u, B;
  float L = 0;
  double p = 1;
  bool standing = true;
};

// Centres the text on the segment and shifts it off the line. The origin O is the text's top left
// corner as seen along u, and the background box is built from it. The angle theta must describe
// the same direction as u, since the font is turned by one and the position found by the other.
void DrawTextAlong(gdi::Dc& dc, const PlotRow& r, const QString& text, float theta, const AlongLine& a,
                   gdi::Rgb color, bool colorFlag) {
  if (text.isEmpty()) return;
  const std::optional<gdi::LogFont> lf = MakePageFont(r.Font, theta, Conv().PaperH);
  if (!lf) return;
  const float H = FontHeightZmn(r.Font.Sz);
  float w = 0, h = 0;
  MeasureZmn(text, *lf, w, h);
  // Int: half the pen's width plus a fifth of the font height, whole units.
  const double g = std::floor(a.p * Conv().DeviceTpp.Y / 2 + 0.2 * H);
  // Window Y grows downward, so for u = (1, 0) the upward direction is (0, -1).
  const PointXY up{a.u.Y, Sng(-static_cast<double>(a.u.X))};
  // A text of width 400 on a line of 1000 starts 300 in. One wider than the line gives a negative
  // start and overhangs equally at both ends.
  const double along = (static_cast<double>(a.L) - w) / 2;
  // Standing text must be raised by its own height as well as the gap, because O is its top edge;
  // hanging text needs the gap alone.
  const PointXY O = a.standing ? Along(Along(a.B, up, H + g), a.u, along) : Along(Along(a.B, up, -g), a.u, along);
  if (r.PBStyle == 1) {
    const PointXY p1 = Along(O, a.u, w);
    const std::array<PointXY, 5> box = {O, p1, Along(p1, up, -static_cast<double>(h)),
                                        Along(O, up, -static_cast<double>(h)), O};
    FillPolygon(dc, box, ColorOrWhite(colorFlag, r.PBColor));
  }
  FontScope font(dc, *lf);
  TextColorScope tc(dc, ColorOrWhite(colorFlag, color));
  TransparentScope bk(dc);
  TextAt(dc, O, text);
}

// Drops the perpendicular from the corner opposite the base side and writes its real length along
// it. For base side 3, A is corner 3, B corner 1 and Cr corner 2.
void DrawPlotHeight(gdi::Dc& dc, const PlotRow& r, bool colorFlag) {
  const float penScale = Conv().PenScale;
  const int16_t f = PlotHeightBase(r.Pt);
  // Three coinciding corners have no base: no height to show.
  if (f == 0) return;
  const PointXY A = r.Pt[static_cast<size_t>(f - 1)];
  const PointXY B = r.Pt[NextCorner(static_cast<size_t>(f - 1))];
  const PointXY Cr = r.Pt[NextCorner(NextCorner(static_cast<size_t>(f - 1)))];
  // PtLineFoot replaces the point it is given, so it works on a copy and Cr keeps the corner.
  PointXY F = Cr;
  PtLineFoot(Segment{A, B}, F);
  const float dX = Sng(static_cast<double>(Cr.X) - F.X), dY = Sng(static_cast<double>(Cr.Y) - F.Y);
  const float theta = VecAngle(dX, dY);
  const float len = Sng(std::sqrt(static_cast<double>(dX) * dX + static_cast<double>(dY) * dY));
  const PointXY Cz = Zmn(Cr), Fz = Zmn(F);
  {
    const int32_t width = penScale <= 1.0f ? 1 : PenWidthPx(1);
    PenScope pen(dc, gdi::SolidPen(width, ColorOrWhite(colorFlag, r.KColor)));
    const std::array<PointXY, 2> line = {Cz, Fz};
    DrawPolyline(dc, line);
  }
  const float L = Length(Fz, Cz);
  // Corners in one line give no height to label, and the division by L below needs a length above
  // 0. Both are tested because L comes from converted, rounded points.
  if (!(len > 0) || !(L > 0)) return;
  AlongLine a;
  a.u = PointXY{Sng((static_cast<double>(Cz.X) - Fz.X) / L), Sng((static_cast<double>(Cz.Y) - Fz.Y) / L)};
  a.B = Fz;
  a.L = L;
  a.p = penScale <= 1.0f ? 1.0 : penScale;
  a.standing = true;
  DrawTextAlong(dc, r, WholeMmText(len), theta, a, r.KFColor, colorFlag);
}

// Style 0 means no line. The pen carries the width, and the style picks the dash pattern.
void DrawPlotSide(gdi::Dc& dc, const PlotRow& r, size_t k, bool colorFlag) {
  const int16_t s = r.KStyle[k];
  if (s == 0) return;
  PenScope pen(dc, gdi::SolidPen(PenWidthPx(r.KWidth[k]), ColorOrWhite(colorFlag, r.KColor)));
  const Segment seg = {Zmn(r.Pt[k]), Zmn(r.Pt[NextCorner(k)])};
  DrawWideLine(dc, WidthCount(r.KWidth[k]), s, seg);
}

// Writes caption and length along one side. The reading direction may be turned against the side's
// own direction, and the text then changes from hanging under the line to standing on it.
void DrawPlotLabels(gdi::Dc& dc, const PlotRow& r, size_t k, bool outer, bool colorFlag,
                    const ValueListProvider* lists) {
  const PointXY P1 = r.Pt[k], P2 = r.Pt[NextCorner(k)];
  const float dX = Sng(static_cast<double>(P2.X) - P1.X), dY = Sng(static_cast<double>(P2.Y) - P1.Y);
  const float a = VecNormalAngle(dX, dY);
  const bool reversed = a >= 0;
  // A shared side is labelled once, by the triangle in which it points leftward.
  if (!reversed && !outer) return;
  const float theta = reversed ? VecAngle(-dX, -dY) : VecAngle(dX, dY);
  const float len = Sng(std::sqrt(static_cast<double>(dX) * dX + static_cast<double>(dY) * dY));
  // Only outer sides carry a caption. An inner side with a caption number but no length display
  // ends up with an empty text, for which DrawTextAlong draws nothing.
  const QString caption = outer && r.KCap[k] > 0 ? ListText(lists, QStringLiteral("LKSTR"), r.KCap[k]) : QString();
  const QString text = r.KSiDisp[k] ? caption + QLatin1Char(' ') + WholeMmText(len) : caption;
  const PointXY Z1 = Zmn(P1), Z2 = Zmn(P2);
  const float L = Length(Z1, Z2);
  if (!(len > 0) || !(L > 0)) return;
  const float penScale = Conv().PenScale;
  AlongLine al;
  // The pen width in pixels, so that the gap starts at the edge of the line. KWidth 4 gives (4 -
  // 1) / 3 + 1 = 2 at pen scale 1, and 4 * 2 = 8 at pen scale 2.
  al.p = static_cast<double>(WidthCount(r.KWidth[k])) * (penScale > 1.0f ? penScale : 1.0);
  al.L = L;
  if (!reversed) {
    al.u = PointXY{Sng((static_cast<double>(Z2.X) - Z1.X) / L), Sng((static_cast<double>(Z2.Y) - Z1.Y) / L)};
    al.B = Z1;
    al.standing = false;
  } else {
    // Turned round, the text starts from the far corner, so both u and the base point change ends
    // together with theta.
    al.u = PointXY{Sng((static_cast<double>(Z1.X) - Z2.X) / L), Sng((static_cast<double>(Z1.Y) - Z2.Y) / L)};
    al.B = Z2;
    al.standing = true;
  }
  DrawTextAlong(dc, r, text, theta, al, r.KRColor, colorFlag);
}

void DrawPlotCap(gdi::Dc& dc, const PlotRow& r, bool colorFlag) {
  const std::optional<gdi::LogFont> lf = MakePageFont(r.Font, 0.0f, Conv().PaperH);
  if (!lf) return;
  PointXY M;
  TriCentroid(r.Pt, M);
  // The centroid is found in real coordinates and converted only afterwards.
  RealToZmn(M);
  float w = 0, h = 0;
  MeasureZmn(r.Cap, *lf, w, h);
  const float H = FontHeightZmn(r.Font.Sz);
  // Half the text width to the left and half the font height up puts the middle of the name on the
  // centroid.
  const PointXY O{Sng(M.X - static_cast<double>(w) / 2), Sng(M.Y - static_cast<double>(H) / 2)};
  if (r.PBStyle == 1) FillTextBox(dc, O, w, h, ColorOrWhite(colorFlag, r.PBColor));
  FontScope font(dc, *lf);
  TextColorScope tc(dc, ColorOrWhite(colorFlag, r.KRColor));
  TransparentScope bk(dc);
  TextAt(dc, O, r.Cap);
}

// Marks the corners at the ends of outer sides. A triangle with inner sides only gets no discs.
void DrawPlotCorners(gdi::Dc& dc, const PlotRow& r, const std::array<bool, 3>& outer, bool colorFlag) {
  const ConvState& cs = Conv();
  const gdi::Rgb c = ColorOrWhite(colorFlag, r.KColor);
  // Both values are divisors below; without them there is no disc size.
  if (cs.PaperH == 0 || cs.ScreenTpp.Y == 0.0f) return;
  // 2 paper millimetres cut down to whole screen pixels.
  double D = std::nearbyint(std::floor(2.0 * cs.DevExtY / cs.PaperH / cs.ScreenTpp.Y) * cs.ScreenTpp.Y);
  // One more screen pixel on each side of the centre when erasing. At 56.7 units per millimetre
  // and 15 per pixel, 113.4 / 15 is cut to 7 pixels, or 105 units; erasing makes it 135.
  if (!colorFlag) D = std::nearbyint(D + 2.0 * cs.ScreenTpp.Y);
  // Flags are collected first so that a corner shared by two outer sides is drawn once.
  std::array<bool, 3> marked{};
  for (size_t k = 0; k < 3; ++k) {
    if (!outer[k]) continue;
    marked[k] = true;
    marked[NextCorner(k)] = true;
  }
  for (size_t i = 0; i < 3; ++i) {
    if (!marked[i]) continue;
    const PointXY P = Zmn(r.Pt[i]);
    DrawCircleMarker(dc, P, Sng(D / 2), c, Color16(15), true);
    // The centre dot is needed only when drawing, as the white disc already covers it when
    // erasing.
    if (colorFlag) DrawPixel(dc, P, c);
  }
}

}  // namespace

int16_t PlotHeightBase(const std::array<PointXY, 3>& corners) {
  int16_t base = 0;
  float longest = 0.0f;
  for (int16_t f = 3; f >= 1; --f) {
    const size_t i = static_cast<size_t>(f - 1);
    const float len = Length(corners[i], corners[NextCorner(i)]);
    // The strict comparison lets the side met first win a tie: with sides 1 to 3 of 3000, 5000 and
    // 5000, side 3 is taken first and side 2 does not replace it.
    if (len > longest) {
      longest = len;
      base = f;
    }
  }
  return base;
}

db::Status DrawPlotObj(gdi::Dc& dc, int16_t layer, db::Database& db, int32_t row, bool colorFlag,
                       const ValueListProvider* lists) {
  auto read = ReadPlot(db, row);
  if (!read.ok()) return read.status();
  const PlotRow& r = *read;
  // The edge test below takes the row as a 16-bit number, so a larger one would be cut down to a
  // different row.
  if (row < 0 || row > INT16_MAX) return db::Status::Error(QStringLiteral("Plot row %1 out of range").arg(row));
  std::array<bool, 3> outer{};
  for (size_t k = 0; k < 3; ++k) {
    int16_t neighbour = 0;
    auto o = SiteEdgeIsOuter(db, layer, static_cast<int16_t>(row), static_cast<int16_t>(k + 1), neighbour);
    // A failed edge test returns before the first stroke, so no half-drawn triangle is left.
    if (!o.ok()) return o.status();
    outer[k] = *o;
  }
  if (r.KHiDisp) DrawPlotHeight(dc, r, colorFlag);
  for (size_t k = 0; k < 3; ++k) {
    // Outer sides are left to the layer's parts; their texts are still written here.
    if (!outer[k]) DrawPlotSide(dc, r, k, colorFlag);
    if (r.KSiDisp[k] || r.KCap[k] > 0) DrawPlotLabels(dc, r, k, outer[k], colorFlag, lists);
  }
  if (r.KLabDisp && !r.Cap.isEmpty()) DrawPlotCap(dc, r, colorFlag);
  // Comes last so that the white-filled discs cover the line ends meeting in the corners.
  DrawPlotCorners(dc, r, outer, colorFlag);
  return db::Ok();
}

}  // namespace hgn
