/*
 * Draws one picture into its rectangle on the sheet. The picture row is read first; after the
 * background come heights and margins, then the caption, the parts and the height marks. The
 * margins are settled before the parts because they fix the centre about which the parts are
 * scaled, and the lowest part point found on the way becomes the zero line of the marks. Positions
 * are worked out in paper millimetres and converted just before drawing. Erasing stops after the
 * white rectangle.
 */
#include "render/picture_objects.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>

#include "geometry/coords.h"
#include "geometry/value_texts.h"
#include "model/rowaccess.h"
#include "render/layer_parts.h"
#include "render/object_rows.h"
#include "render/object_support.h"
#include "render/page_text.h"
#include "render/primitives.h"
#include "render/render_services.h"

namespace hgn {

namespace {

// The font of every text of a picture; the sizes vary by text.
FontRec PictureFont(float size) {
  FontRec f;
  f.Fn = QStringLiteral("ＭＳ Ｐゴシック");
  f.Sz = size;
  return f;
}
constexpr float kDefaultSize = 10.5f;
// A quarter turn in radians, the direction of the numbers that read upward beside the dimension
// lines.
constexpr float kUpward = 1.570795f;

struct PictureRow {
  FrameRect Rect;
  int16_t BStyle = 0;
  QString Cap;
  // The divisor from real to paper millimetres: at 100, a height of 3000 takes 30 mm on the sheet.
  int16_t PicScale = 1;
  float PA_X = 0;
  int16_t PRef = 0;
  int16_t PData = 0;
  int16_t LayerNo = 0;
};

// Opens its own record set on the table and copies the row out, so the result does not depend on
// any record set position later on.
db::Result<PictureRow> ReadPicture(db::Database& db, int32_t row) {
  auto rs = db.OpenTable("Picture");
  if (!rs.ok()) return rs.status();
  if (db::Status s = rs->MoveTo(row); !s.ok()) return s;
  PictureRow r;
  if (db::Status s = RectFieldRW(*rs, "PRect_", r.Rect, false); !s.ok()) return s;
  FieldReader f(*rs);
  r.BStyle = f.Int("BStyle");
  r.Cap = f.Text("Cap");
  r.PicScale = f.Int("PicScale");
  r.PA_X = f.Single("PA_X");
  r.PRef = f.Int("PRef");
  r.PData = f.Int("PData");
  r.LayerNo = f.Int("LayerNo");
  // One check stands for all the reads above; the values may be used only after it has passed.
  if (!f.status().ok()) return f.status();
  return r;
}

// Keeps m when v is not greater, so a running maximum started at 0 never falls below 0.
float Max0(float v, float m) { return v > m ? v : m; }

// The greatest of 0 and the four corner heights of the current Plane row.
float HighestCorner(FieldReader& f) {
  float h = 0.0f;
  for (int i = 1; i <= 4; ++i) h = Max0(f.Single("Zp(" + std::to_string(i) + ")"), h);
  return h;
}

// Rounds to single precision first, then converts from paper millimetres to window units.
PointXY PaperPt(double x, double y) {
  PointXY p{Sng(x), Sng(y)};
  PaperToZmn(p);
  return p;
}

// The marks' drawing: lines in paper millimetres, dots, upward numbers.
class Marks {
 public:
  Marks(gdi::Dc& dc) : dc_(dc) {
    const ConvState& c = Conv();
    // DevExtY / PaperH is the number of window units per paper millimetre, so the dots are half a
    // millimetre across. At 100 units per millimetre the radius is 25. A paper height of 0 gives
    // radius 0 instead of a division by zero.
    dotR_ = c.PaperH == 0 ? 0.0f : Sng(c.DevExtY * 0.5 / c.PaperH / 2);
  }
  void Tick(double x1, double y1, double x2, double y2) {
    Segment s = {PointXY{Sng(x1), Sng(y1)}, PointXY{Sng(x2), Sng(y2)}};
    // DrawSegment converts the points of s in place, so what last_ keeps is in window units, which
    // Dot expects. Storing s before this call would leave paper millimetres there.
    DrawSegment(dc_, s);
    last_ = s;
  }
  void Dimension(double x, double y1, double y2) {
    Tick(x, y1, x, y2);
    Dot(last_[0]);
    Dot(last_[1]);
  }
  void Dot(const PointXY& p) { DrawCircleMarker(dc_, p, dotR_, Color16(0), Color16(0), true); }
  [[nodiscard]] const Segment& last() const { return last_; }
  // A whole-millimetre number reading upward, centred on the paper point.
  void Number(float value, double x, double y, float size) {
    // The number is left out when no font can be made; the lines around it are drawn all the same.
    const std::optional<gdi::LogFont> lf = MakePageFont(PictureFont(size), kUpward, Conv().PaperH);
    if (!lf) return;
    FontScope font(dc_, *lf);
    DrawTextRotated(dc_, WholeMmText(value), PaperPt(x, y), 0, *lf);
  }
  void Level(const QString& text, double x, double y, int16_t align) {
    const std::optional<gdi::LogFont> lf = MakePageFont(PictureFont(8.0f), 0.0f, Conv().PaperH);
    if (!lf) return;
    FontScope font(dc_, *lf);
    DrawTextAligned(dc_, text, PaperPt(x, y), align, *lf);
  }

 private:
  gdi::Dc& dc_;
  float dotR_ = 0;
  Segment last_{};
};

}  // namespace

db::Status DrawPictureObj(gdi::Dc& dc, db::Database& db, int16_t layer, int32_t row, bool colorFlag) {
  auto read = ReadPicture(db, row);
  if (!read.ok()) return read.status();
  const PictureRow& p = *read;
  const double L = p.Rect.Left, T = p.Rect.Top, R = p.Rect.Right, B = p.Rect.Bottom;
  // The scale dialog keeps 1 to 500; anything below 1 would divide by 0 or turn the view.
  const double s = p.PicScale < 1 ? 1 : p.PicScale;
  // No data layer (0) or one out of range: the picture's own layer.
  const int16_t data = DataLayerOf(p.PData, p.LayerNo, layer);

  // 2. Background; erasing clears the rectangle and stops.
  if (p.BStyle == 1 || !colorFlag) {
    // The first corner is repeated to close the ring. With colorFlag set, only BStyle 1 paints
    // this white ground; erasing paints it whatever the style.
    const std::array<PointXY, 5> ring = {PaperPt(L, T), PaperPt(R, T), PaperPt(R, B), PaperPt(L, B), PaperPt(L, T)};
    FillPolygon(dc, ring, Color16(15));
  }
  if (!colorFlag) return db::Ok();

  auto layers = db.OpenTable("Layer");
  if (!layers.ok()) return layers.status();
  auto plots = db.OpenTable("Plot");
  if (!plots.ok()) return plots.status();
  auto planes = db.OpenTable("Plane");
  if (!planes.ok()) return planes.status();

  // 3. Heights and margins.
  float Hr = 0, Hb = 0, GL = 0;
  if (p.PRef > 0) {
    // A reference plane that names no row is no failure: Hr stays 0, and the test on Hr below then
    // leaves out margins and marks.
    auto has = MoveToRowIfAny(*planes, p.PRef);
    if (!has.ok()) return has.status();
    if (*has) {
      FieldReader f(*planes);
      Hr = HighestCorner(f);
      if (!f.status().ok()) return f.status();
    }
  }
  double mR = 0, mL = 0;
  // Marks belong only to a view with PA_X practically 0 and a reference plane of some height.
  // Otherwise mR stays 0, which later also skips the whole marks step.
  if (std::fabs(p.PA_X) < 0.01f && p.PRef > 0 && Hr > 0.01f) {
    if (db::Status st = layers->MoveTo(data - 1); !st.ok()) return st;
    FieldReader lf(*layers);
    GL = lf.Single("GL");
    if (!lf.status().ok()) return lf.status();
    if (db::Status st = planes->MoveTo(1); !st.ok()) return st;
    for (; !planes->Eof(); (void)planes->MoveNext()) {
      FieldReader f(*planes);
      const int16_t owner = f.Int("LayerNo");
      const bool disp = f.Bool("Disp");
      const float h = HighestCorner(f);
      if (!f.status().ok()) return f.status();
      // Hb becomes the highest corner among the shown planes of the data layer, whereas Hr comes
      // from the reference plane alone.
      if (owner == data && disp) Hb = Max0(h, Hb);
    }
    mR = GL > 0 ? 20 : 10;
    // The left margin is opened only when something stands higher than the reference plane: Hb
    // 6000 with Hr 3000 gives 14 mm, equal heights give 0.
    mL = static_cast<double>(Hb) - Hr > 0.1 ? 14 : 0;
  }

  TextColorScope textColor(dc, Color16(0));
  TransparentScope bk(dc);

  // 4. Caption and scale under the parts.
  if (const std::optional<gdi::LogFont> lf = MakePageFont(PictureFont(kDefaultSize), 0.0f, Conv().PaperH)) {
    // Uses the limited scale, so a stored value below 1 is captioned as the 1 the parts are drawn
    // with.
    const QString scale = ScaleText(static_cast<int16_t>(s));
    const QString text = p.Cap.isEmpty() ? scale : p.Cap + QStringLiteral("   ") + scale;
    FontScope font(dc, *lf);
    DrawTextAligned(dc, text, PaperPt((L + R) / 2, B - 5), 0, *lf);
  }

  // 5. The parts, scaled about the middle of the room left by the margins.
  const double cx = (R + L + mL - mR) / 2, cy = (B + T - 10) / 2;
  float ymin = 0.0f;
  DrawReport report;
  const std::string name = "Part(" + std::to_string(row) + ")";
  // A picture without a part table still gets its caption and marks; ymin then stays 0 and the
  // zero line lies at cy.
  if (TableExists(db, name)) {
    auto parts = db.OpenTable(name);
    if (!parts.ok()) return parts.status();
    PartRowReader reader(*parts);
    for (; !parts->Eof(); (void)parts->MoveNext()) {
      PartRow part;
      if (db::Status st = reader.Read(part); !st.ok()) return st;
      for (PointXY& q : part.Pt) {
        // Must come before q is overwritten, as ymin is in the unscaled units of the part.
        // Starting from 0, it records only points below zero.
        ymin = std::min(ymin, q.Y);
        // Part heights grow upward and paper Y downward, hence the minus. With s = 100, cx = 47
        // and cy = 50, the point (1000, 2000) lands at (57, 30).
        q = PaperPt(q.X / s + cx, cy - q.Y / s);
        ZmnToReal(q);
      }
      // A part that fails to draw is noted and the loop goes on; the report's status is returned
      // at the very end. A part that cannot be read ends the drawing at once.
      report.Note(DrawPart(dc, *layers, *plots, *planes, part, true, false));
    }
  }

  // 6. Marks, from the lowest point of the drawn parts.
  if (mR > 0) {
    // With ymin = -2000, s = 100 and cy = 50 the zero line is at 70, level with the lowest drawn
    // point.
    const double y0 = cy - ymin / s;
    PenScope pen(dc, gdi::SolidPen(1, Color16(0)));
    Marks m(dc);
    if (mL > 0) {
      const double top = y0 - Hb / s;
      m.Dimension(L + 9, y0, top);
      // The tick is 8 mm long (14 - 6), running from the dimension line towards the parts.
      m.Tick(L + 9, y0, L + 9 + (mL - 6), y0);
      m.Tick(L + 9, top, L + 9 + (mL - 6), top);
      m.Number(Hb, L + 7, y0 - Hb / (2 * s), kDefaultSize);
    }
    const double ref = y0 - Hr / s;
    m.Dimension(R - 5, y0, ref);
    // The tick reaches 8 mm inward with the narrow margin and 18 mm with the wide one, where it
    // must pass the second dimension line at R - 13.
    m.Tick(R - 5, y0, R - 5 - (mR - 2), y0);
    m.Tick(R - 5, ref, R - 5 - (mR - 2), ref);
    m.Number(Hr, R - 7, y0 - Hr / (2 * s), kDefaultSize);
    m.Level(QStringLiteral("▽±０"), R - 9, y0 - 1.2, 0);
    if (mR == 20) {
      // The inner line splits Hr at the ground level. For Hr 3000, GL 500 and s 100 the level lies
      // 5 mm above y0; the text 500 is centred at 2.5 mm and 2500 at 17.5 mm, the middle of each
      // stretch.
      const double gl = y0 - GL / s;
      m.Dimension(R - 13, y0, ref);
      m.Tick(R - 13, gl, R - 33, gl);
      // Marks the start of the tick just drawn, where the ground level crosses the inner dimension
      // line; no other Tick may come between.
      m.Dot(m.last()[0]);
      m.Number(GL, R - 15, y0 - GL / (2 * s), 10.5f);
      m.Number(Sng(static_cast<double>(Hr) - GL), R - 15, y0 - (static_cast<double>(Hr) + GL) / (2 * s), 10.5f);
      m.Level(QStringLiteral("▽平均地盤面"), R - 17, gl - 1.2, 2);
    }
  }
  return report.status();
}

}  // namespace hgn
