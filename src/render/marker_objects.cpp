/*
 * Draws markers and roads, each found by its row position in a record set opened for the call. A
 * marker is drawn in two steps: the symbol first, then the caption, for which the same record set
 * is handed on, still standing on the row. Both steps size themselves from the same mSz, which
 * keeps the caption clear of the symbol. Fields are read and checked before drawing, so a row that
 * fails to read leaves no half-drawn symbol, caption or road.
 */
#include "render/marker_objects.h"

#include <array>
#include <cmath>
#include <optional>
#include <span>

#include "geometry/coords.h"
#include "render/object_rows.h"
#include "render/object_support.h"
#include "render/page_text.h"
#include "render/primitives.h"

namespace hgn {

namespace {

constexpr double kMarkerPiD = 3.14159;

// The caption's anchor offset (in units of d) and the text's top-left corner
// relative to the anchor (in units of w and h) by DPos.
struct CaptionPlace {
  int dx, dy;
  double fw, fh;
};

// Y grows downwards. With the centre at (100, 100), d = 6 and a text 40 wide and 10 high, position
// 0 gives the anchor (100, 94) and the corner (80, 84): the text spans 80 to 120 and ends at 94,
// centred above the symbol.
CaptionPlace PlaceOf(int16_t pos) {
  switch (pos) {
    case 0: return {0, -1, -0.5, -1};   // above
    case 1: return {0, 1, -0.5, 0};     // below
    case 2: return {1, 0, 0, -0.5};     // right
    case 3: return {-1, 0, -1, -0.5};   // left
    case 4: return {1, -1, 0, -1};      // upper right
    case 5: return {-1, -1, -1, -1};    // upper left
    case 6: return {1, 1, 0, 0};        // lower right
    case 7: return {-1, 1, -1, 0};      // lower left
    default: return {0, 0, 0, 0};       // on the centre itself
  }
}

}  // namespace

db::Status DrawMarkerObj(gdi::Dc& dc, db::Database& db, int32_t row, bool colorFlag) {
  auto rs = db.OpenTable("Marker");
  if (!rs.ok()) return rs.status();
  if (db::Status s = rs->MoveTo(row); !s.ok()) return s;
  FieldReader f(*rs);
  PointXY P = f.Point("Pt(1)");
  const float mSz = f.Single("mSz");
  const int16_t form = f.Int("DForm");
  const gdi::Rgb color = ColorOrWhite(colorFlag, f.Long("DColor"));
  // One check serves all the fields read above, so it must stay ahead of the first use of their
  // values.
  if (!f.status().ok()) return f.status();

  {
    // The symbol is always one pixel wide, whatever the pen scale.
    PenScope pen(dc, gdi::SolidPen(1, color));
    RealToZmn(P);
    // The size is converted like a font height but used as a radius, so a circle or square is
    // twice that height across.
    const float r = FontHeightZmn(mSz);
    const double c30 = std::cos(kMarkerPiD / 6), s30 = std::sin(kMarkerPiD / 6);
    // The fifth point repeats the first to close the outline; the filled form passes only the
    // first four.
    const std::array<PointXY, 5> square = {
        PointXY{Sng(P.X - static_cast<double>(r)), Sng(P.Y - static_cast<double>(r))},
        PointXY{Sng(P.X - static_cast<double>(r)), Sng(P.Y + static_cast<double>(r))},
        PointXY{Sng(P.X + static_cast<double>(r)), Sng(P.Y + static_cast<double>(r))},
        PointXY{Sng(P.X + static_cast<double>(r)), Sng(P.Y - static_cast<double>(r))},
        PointXY{Sng(P.X - static_cast<double>(r)), Sng(P.Y - static_cast<double>(r))}};
    // Equal-sided, with P at its centre: for r = 10 around (0, 0) the corners are (0, -10),
    // (-8.66, 5) and (8.66, 5). The last point again only closes the outline.
    const std::array<PointXY, 4> triangle = {
        PointXY{P.X, Sng(P.Y - static_cast<double>(r))},
        PointXY{Sng(P.X - r * c30), Sng(P.Y + r * s30)},
        PointXY{Sng(P.X + r * c30), Sng(P.Y + r * s30)},
        PointXY{P.X, Sng(P.Y - static_cast<double>(r))}};
    // Set by the three outline forms, 0, 2 and 4; on a filled form a dot in the same colour would
    // not show.
    bool open = false;
    switch (form) {
      case 0:
        DrawCircleMarker(dc, P, r, color, color, false);
        open = true;
        break;
      case 1: DrawCircleMarker(dc, P, r, color, color, true); break;
      case 2:
        DrawPolyline(dc, square);
        open = true;
        break;
      case 3: FillPolygon(dc, std::span<const PointXY>(square.data(), 4), color); break;
      case 4:
        DrawPolyline(dc, triangle);
        open = true;
        break;
      case 5: FillPolygon(dc, std::span<const PointXY>(triangle.data(), 3), color); break;
      // An unknown form draws no symbol, but its caption is still drawn below.
      default: break;
    }
    // Only symbols of more than two screen pixels in radius get a centre dot.
    if (open && r > 2 * Conv().ScreenTpp.X) DrawPixel(dc, P, color);
  }
  return DrawMarkerCap(dc, *rs, colorFlag);
}

// Reads what it needs from the row itself, so a caller only has to position the record set; P must
// be converted here again.
db::Status DrawMarkerCap(gdi::Dc& dc, db::Recordset& markerRs, bool colorFlag) {
  FieldReader f(markerRs);
  const QString cap = f.Text("Cap");
  PointXY P = f.Point("Pt(1)");
  const float mSz = f.Single("mSz");
  const int16_t pos = f.Int("DPos");
  const FontRec font = ReadFontRec(f);
  const gdi::Rgb textColor = ColorOrWhite(colorFlag, f.Long("FColor"));
  const int16_t boxStyle = f.Int("FBStyle");
  const gdi::Rgb boxColor = ColorOrWhite(colorFlag, f.Long("FBColor"));
  if (!f.status().ok()) return f.status();
  if (cap.isEmpty()) return db::Ok();

  RealToZmn(P);
  // The anchor lies 1.2 symbol radii from the centre along each axis used, which leaves a gap of
  // 0.2 radii beside a circle or square.
  const double d = 1.2 * FontHeightZmn(mSz);
  const CaptionPlace place = PlaceOf(pos);
  const PointXY anchor{Sng(P.X + place.dx * d), Sng(P.Y + place.dy * d)};
  // Captions of markers are never turned.
  const std::optional<gdi::LogFont> lf = MakePageFont(font, 0.0f, Conv().PaperH);
  // Without a usable font the caption is left out and the call still succeeds.
  if (!lf) return db::Ok();
  FontScope fontScope(dc, *lf);
  float w = 0, h = 0;
  MeasureZmn(cap, *lf, w, h);
  // The corner depends on the measured size, so measuring has to come first.
  const PointXY ref{Sng(anchor.X + place.fw * w), Sng(anchor.Y + place.fh * h)};
  // The box goes down before the text, which it would otherwise cover; only style 1 has one.
  if (boxStyle == 1) FillTextBox(dc, ref, w, h, boxColor);
  TextColorScope color(dc, textColor);
  TransparentScope bk(dc);
  TextAt(dc, ref, cap);
  return db::Ok();
}

db::Status DrawRoadObj(gdi::Dc& dc, db::Database& db, int32_t row, bool colorFlag) {
  auto rs = db.OpenTable("Road");
  if (!rs.ok()) return rs.status();
  if (db::Status s = rs->MoveTo(row); !s.ok()) return s;
  FieldReader f(*rs);
  const int16_t style = f.Int("RStyle");
  const gdi::Rgb color = ColorOrWhite(colorFlag, f.Long("RColor"));
  const int16_t width = f.Int("BWidth");
  Segment pts = {f.Point("Pt(1)"), f.Point("Pt(2)")};
  if (!f.status().ok()) return f.status();
  // Tested after the field check, so an unreadable row is reported even when its road would not be
  // drawn.
  if (style <= 0) return db::Ok();
  PenScope pen(dc, gdi::SolidPen(PenWidthPx(width), color));
  RealToZmn(pts[0]);
  RealToZmn(pts[1]);
  DrawWideLine(dc, WidthCount(width), style, pts);
  return db::Ok();
}

}  // namespace hgn
