/*
 * Draws the site area table, the mean ground level table, the shadow hours table and the mean
 * ground level diagram from one row of the table "Table" and the data of the layer that the row
 * names. The three tables go through RowTable, which draws the frame and then keeps x and y as the
 * corner of the current row; the diagram computes its own positions. The two calculation tables
 * write whole parts on the way down and the small decimals on the way back, so rows must be
 * stepped back as often as they were stepped forward. Failures of the database end a drawing with
 * its status, leaving what is already drawn; a font that cannot be made only drops texts.
 */
#include "render/report_tables.h"

#include <array>
#include <cmath>
#include <optional>
#include <string>

#include "geometry/coords.h"
#include "geometry/lines.h"
#include "geometry/value_texts.h"
#include "model/rows.h"
#include "model/tables.h"
#include "platform/db/try.h"
#include "platform/vb/vb.h"
#include "render/object_rows.h"
#include "render/object_support.h"
#include "render/page_text.h"
#include "render/primitives.h"

namespace hgn {

namespace {

// The program's default font; each table changes only its size.
FontRec SizedFont(float sz) { return FontRec{QStringLiteral("ＭＳ Ｐゴシック"), sz, 0, false, false}; }
constexpr float kTitlePt = 10.5f;
constexpr float kRowPt = 9.0f;
constexpr float kSmallPt = 7.0f;
constexpr float kHeaderPt = 6.0f;

// Empty when no font could be made. The drawers then leave out the texts of that size and still
// return Ok, so a missing font is not reported as a failure.
std::optional<gdi::LogFont> PageFont(float sz, float angle = 0.0f) {
  return MakePageFont(SizedFont(sz), angle, Conv().PaperH);
}

// Positions are worked out in double and rounded to Single here, before the conversion from paper
// millimetres.
PointXY Paper(double x, double y) {
  PointXY p{Sng(x), Sng(y)};
  PaperToZmn(p);
  return p;
}

// The fields of a Table row that the drawers read; CData is the layer whose
// data the table shows.
struct TableRow {
  int16_t CData = 0;
  gdi::Rgb DColor = 0;
  gdi::Rgb BColor = 0;
  gdi::Rgb FColor = 0;
  int16_t BWidth = 1;
  int16_t BStyle = 0;
  float Left = 0, Top = 0, Right = 0, Bottom = 0;
  [[nodiscard]] bool DataLayerOk() const { return CData >= 1 && CData <= 10; }
};

// Turns row dms into a TableRow. A position without a current row is an error, not an empty table.
// The fields are read without a check after each one; the status of the reader, looked at once at
// the end, covers them together.
db::Result<TableRow> ReadTableRow(db::Database& db, int32_t dms, bool colorFlag) {
  auto rs = db.OpenTable("Table");
  if (!rs.ok()) return rs.status();
  HGN_TRY(rs->MoveTo(dms));
  if (!rs->HasCurrent()) return db::Status::Error(QStringLiteral("Table: no row at %1").arg(dms));
  FieldReader f(*rs);
  TableRow t;
  // 0 is the table's own layer ("the current layer"); any other value outside
  // 1 to 10 names no layer, and the table draws its frame alone.
  const int16_t data = f.Int("CData");
  t.CData = data == 0 ? f.Int("LayerNo") : data;
  t.DColor = ColorOrWhite(colorFlag, f.Long("DColor"));
  t.BColor = ColorOrWhite(colorFlag, f.Long("BColor"));
  t.FColor = ColorOrWhite(colorFlag, f.Long("FColor"));
  t.BWidth = f.Int("BWidth");
  t.BStyle = f.Int("BStyle");
  t.Left = f.Single("CRect_Left");
  t.Top = f.Single("CRect_Top");
  t.Right = f.Single("CRect_Right");
  t.Bottom = f.Single("CRect_Bottom");
  if (!f.status().ok()) return f.status();
  return t;
}

// What the three row tables share: the frame pen and text colour for the
// whole drawing, the back, the frame, the title row and the walk over rows
// and blocks (x the block's left edge, y the row's top, paper mm).
class RowTable {
 public:
  // The initialiser of bk_ switches to transparent and keeps the mode that was set before; the
  // body puts that mode back for the box and frame, and Title switches to transparent again for
  // the texts. A caller that returns before Title therefore leaves just back and frame.
  RowTable(gdi::Dc& dc, const TableRow& t)
      : dc_(dc),
        t_(t),
        pen_(dc, gdi::SolidPen(PenWidthPx(t.BWidth), t.DColor)),
        text_(dc, t.FColor),
        bk_(dc.SetBkMode(gdi::BkMode::Transparent)) {
    dc.SetBkMode(bk_);
    if (t.BStyle == 1) DrawRectBox(dc, PointXY{t.Left, t.Top}, PointXY{t.Right, t.Bottom}, t.BColor, true);
    // After the back, because the fill would otherwise cover the frame line.
    DrawRectBox(dc, PointXY{t.Left, t.Top}, PointXY{t.Right, t.Bottom}, t.DColor, false);
    x = t.Left;
    y = t.Top;
  }
  ~RowTable() { dc_.SetBkMode(bk_); }
  RowTable(const RowTable&) = delete;
  RowTable& operator=(const RowTable&) = delete;

  // A block is 90 mm wide and a row 8 mm high, so the title sits in the middle of the first row.
  // Later blocks have no title row: their rows start at the top of the table.
  void Title(const QString& title) {
    dc_.SetBkMode(gdi::BkMode::Transparent);
    if (auto font = PageFont(kTitlePt)) {
      FontScope fs(dc_, *font);
      DrawTextAligned(dc_, title, Paper(t_.Left + 45.0, t_.Top + 4.0), 0, *font);
    }
    x = t_.Left;
    y = t_.Top + 8.0f;
    RowStep(90.0f);
  }
  void Line(double x1, double y1, double x2, double y2) {
    Segment s{PointXY{Sng(x1), Sng(y1)}, PointXY{Sng(x2), Sng(y2)}};
    DrawSegment(dc_, s);
  }
  void Text(const QString& text, double ax, double ay, int16_t align, const gdi::LogFont& font) {
    DrawTextAligned(dc_, text, Paper(ax, ay), align, font);
  }
  // After a finished row, y at its bottom: a new block or a rule under it.
  void RowStep(float rule) {
    // The 0.1 mm allows for Single rounding in the sums of 8 mm steps. With Top 10 and Bottom 50
    // the title ends at 18 and rows at 26, 34, 42 and 50; at 50 nothing is left, so x moves 90 to
    // the right, y returns to 10 and a vertical line parts the blocks. Above that, the rule under
    // the row is drawn instead.
    if (t_.Bottom - y <= 0.1f) {
      x = Sng(x + 90.0);
      y = t_.Top;
      Line(x, t_.Top, x, t_.Bottom);
    } else {
      Line(x, y, x + rule, y);
    }
  }
  void NextRow(float rule) {
    y = Sng(y + 8.0);
    RowStep(rule);
  }
  // One row back, to the previous block's last row when past the top.
  void WalkBack() {
    // Undoes one NextRow. With Top 10 and Bottom 50, a step back from y = 10 gives 2, which is
    // above the top, so y becomes 42 and x goes 90 to the left. This meets the rows drawn on the
    // way down when the table's height is a multiple of 8 mm.
    y = Sng(y - 8.0);
    if (t_.Top - y > 0.1f) {
      y = Sng(t_.Bottom - 8.0);
      x = Sng(x - 90.0);
    }
  }

  float x = 0;
  float y = 0;

 private:
  gdi::Dc& dc_;
  // A reference: the TableRow must outlive the RowTable, which is why the drawers keep the read
  // row in a local variable declared first.
  const TableRow& t_;
  PenScope pen_;
  TextColorScope text_;
  gdi::BkMode bk_;
};

// A triangle of the site as the area table lists it: its caption and its three corners.
struct ShownPlotRow {
  QString Cap;
  std::array<PointXY, 3> Pt{};
};

// Collects the triangles in table order, which becomes the order of the rows. The record at
// position 0 is passed over, and so are records that are not displayed or lie on another layer.
db::Result<std::vector<ShownPlotRow>> ShownTriangles(db::Database& db, int16_t layer) {
  std::vector<ShownPlotRow> out;
  auto rs = db.OpenTable("Plot");
  if (!rs.ok()) return rs.status();
  HGN_TRY(rs->MoveFirst());
  for (int64_t pos = 0; !rs->Eof(); ++pos) {
    if (pos > 0) {
      FieldReader f(*rs);
      const bool disp = f.Bool("Disp");
      const int16_t on = f.Int("LayerNo");
      if (disp && on == layer) {
        ShownPlotRow r;
        r.Cap = f.Text("Cap");
        r.Pt = {f.Point("Pt(1)"), f.Point("Pt(2)"), f.Point("Pt(3)")};
        out.push_back(r);
      }
      if (!f.status().ok()) return f.status();
    }
    HGN_TRY(rs->MoveNext());
  }
  return out;
}

// One segment of the ground-level polygons, in table order over all polygons.
struct GroundSeg {
  int32_t Polygon = 0;  // from 0
  PointXYZ From;
  PointXYZ To;
  float L = 0.0f;  // plan length, mm
};

// One point list per table, with k counted up from 1 until a table is missing, so a gap in the
// numbers ends the list. A table without records gives an empty polygon, which keeps its place but
// adds no segment.
db::Result<std::vector<std::vector<PointXYZ>>> GroundPolygons(db::Database& db, int16_t layer) {
  std::vector<std::vector<PointXYZ>> out;
  for (int32_t k = 1; db.TableExists(GroundGroupTable(layer, k)); ++k) {
    auto rs = db.OpenTable(GroundGroupTable(layer, k));
    if (!rs.ok()) return rs.status();
    HGN_TRY(rs->MoveFirst());
    std::vector<PointXYZ> pts;
    while (!rs->Eof()) {
      FieldReader f(*rs);
      pts.push_back(PointXYZ{f.Single("X"), f.Single("Y"), f.Single("Z")});
      if (!f.status().ok()) return f.status();
      HGN_TRY(rs->MoveNext());
    }
    out.push_back(std::move(pts));
  }
  return out;
}

// Length in X and Y alone; the heights of the two points do not lengthen the segment.
float PlanLength(const PointXYZ& a, const PointXYZ& b) {
  const double dx = static_cast<double>(b.X) - a.X;
  const double dy = static_cast<double>(b.Y) - a.Y;
  return Sng(std::sqrt(dx * dx + dy * dy));
}

}  // namespace

// Splits a value in thousandths into the part up to the point and three digits, so that the two
// can be drawn in different sizes. 12345.6 is rounded to 12346 and gives "12." and "346"; 7 gives
// "0." and "007". A value that is not finite shows as zero.
SplitText SplitDisplay(float v) {
  double n = vb::RoundHalfEven(static_cast<double>(v));
  if (!std::isfinite(n)) n = 0.0;
  const double a = std::fabs(n);
  const double whole = std::floor(a / 1000.0);
  const double rest = a - whole * 1000.0;
  SplitText s;
  // The sign is set by hand because the whole part comes from the absolute value: -500 has the
  // whole part 0, which would lose the minus. -0.4 is rounded to zero first and shows none.
  s.Whole = (n < 0 ? QStringLiteral("-") : QString()) + vb::FormatGrouped(whole, 0) + QStringLiteral(".");
  s.Decimals = QStringLiteral("%1").arg(static_cast<int>(rest), 3, 10, QLatin1Char('0'));
  return s;
}

// t counts minutes from 8:00: 90 gives "9:30" and 480 gives "16:00".
QString ClockText(int32_t t) {
  return QStringLiteral("%1:%2").arg(8 + t / 60).arg(t % 60, 2, 10, QLatin1Char('0'));
}

// Hours and minutes parted by a point, not a decimal fraction: 125 minutes give "2.05".
QString DurationText(int32_t d) { return QStringLiteral("%1.%2").arg(d / 60).arg(d % 60, 2, 10, QLatin1Char('0')); }

// m[i] is the least distance between a[i - 1] and a[i]; m[0] is not used. A pair that is too close
// is moved apart by half the shortfall each. With a = {0, 10, 12} and distances of 10, the last
// pair becomes 6 and 16, and then the first label goes to -4 to keep its distance from 6. The
// anchors must be in ascending order; no outer limit holds them in.
void LabelsPushApart(std::vector<float>& a, const std::vector<float>& m) {
  for (size_t i = 1; i < a.size() && i < m.size(); ++i) {
    const double gap = static_cast<double>(a[i]) - a[i - 1];
    if (!(gap < m[i])) continue;
    const double s = (m[i] - gap) / 2.0;
    a[i] = Sng(a[i] + s);
    a[i - 1] = Sng(a[i - 1] - s);
    // Moving a[i - 1] to the left can bring it too close to its own left neighbour, so the push
    // travels on until a gap is wide enough. Neighbours on the right need no look here, as the
    // outer loop reaches them next.
    for (size_t j = i - 1; j >= 1; --j) {
      const double g = static_cast<double>(a[j]) - a[j - 1];
      if (g >= m[j]) break;
      a[j - 1] = Sng(a[j - 1] - (m[j] - g));
    }
  }
}

// Lists base times height for each shown triangle and halves the sum once, in the last row. The
// first pass writes captions, signs and whole parts and stores the decimals; the second walks back
// up from the total row and adds them in the small font, so the font changes once and not within
// each row.
db::Status DrawSiteAreaTable(gdi::Dc& dc, db::Database& db, int32_t dms, bool colorFlag) {
  auto row = ReadTableRow(db, dms, colorFlag);
  if (!row.ok()) return row.status();
  const TableRow& t = *row;
  RowTable table(dc, t);
  if (!t.DataLayerOk()) return db::Ok();
  auto triangles = ShownTriangles(db, t.CData);
  if (!triangles.ok()) return triangles.status();
  table.Title(QStringLiteral("敷 地 求 積 表"));
  const auto rowFont = PageFont(kRowPt);
  if (!rowFont) return db::Ok();
  std::vector<std::array<QString, 3>> decimals;
  float sum = 0.0f;
  {
    FontScope fs(dc, *rowFont);
    for (const ShownPlotRow& r : *triangles) {
      int16_t side = 1;
      PointXY foot;
      float b = 0.0f;
      // TriangleHeight also fills in b, the base that belongs to the returned height. The sign of
      // the height is dropped, since an area needs its size alone, and a height under 0.001 counts
      // as none.
      float h = TriangleHeight(r.Pt, side, foot, b, true);
      h = std::fabs(h);
      if (h < 0.001f) h = 0.0f;
      // Single: the product is kept unrounded for the total.
      const float p = Sng(static_cast<double>(b) * h / 1000.0);
      // The sum is of doubled areas. With b = 10000 mm and h = 6000 mm, p is 60000 and shows as
      // 60.000, twice the triangle's 30 square metres. As each text is rounded on its own, the
      // shown rows can differ from the shown total in the last digit.
      sum = Sng(static_cast<double>(sum) + p);
      const SplitText sb = SplitDisplay(b), sh = SplitDisplay(h), sp = SplitDisplay(p);
      // Copied because NextRow moves x and y, and may move them to a new block, once this row is
      // finished.
      const double x = table.x, y = table.y;
      table.Text(r.Cap, x + 9, y + 4, 0, *rowFont);
      table.Text(sb.Whole, x + 30, y + 4, 2, *rowFont);
      table.Text(QStringLiteral("×"), x + 42, y + 4, 0, *rowFont);
      table.Text(sh.Whole, x + 54, y + 4, 2, *rowFont);
      table.Text(QStringLiteral("＝"), x + 66, y + 4, 0, *rowFont);
      table.Text(sp.Whole, x + 78, y + 4, 2, *rowFont);
      decimals.push_back({sb.Decimals, sh.Decimals, sp.Decimals});
      table.Line(x + 18, y, x + 18, y + 8);
      table.NextRow(90.0f);
    }
    // The total takes the row after the last triangle, or the first row when there is none. The
    // fraction is put together from a slash in the text and the two digits set apart around it. No
    // NextRow follows, so x and y still mark this row when the decimals are drawn.
    const double x = table.x, y = table.y;
    table.Text(QStringLiteral("総合計 ×  ／"), x + 59.5, y + 4, 2, *rowFont);
    table.Text(QStringLiteral("1"), x + 56.5, y + 3, 0, *rowFont);
    table.Text(QStringLiteral("2"), x + 59.5, y + 5, 0, *rowFont);
    table.Text(QStringLiteral("＝"), x + 66, y + 4, 0, *rowFont);
    table.Text(SplitDisplay(Sng(sum / 2.0)).Whole, x + 78, y + 4, 2, *rowFont);
  }
  if (const auto small = PageFont(kSmallPt)) {
    FontScope fs(dc, *small);
    table.Text(SplitDisplay(Sng(sum / 2.0)).Decimals, table.x + 78, table.y + 3, 1, *small);
    // Backwards, because the walk starts at the total row: each WalkBack lands on the row whose
    // decimals come next from the end. Whole part and decimals share the same x with opposite
    // alignments and so meet at the point.
    for (size_t i = decimals.size(); i-- > 0;) {
      table.WalkBack();
      table.Text(decimals[i][0], table.x + 30, table.y + 3, 1, *small);
      table.Text(decimals[i][1], table.x + 54, table.y + 3, 1, *small);
      table.Text(decimals[i][2], table.x + 78, table.y + 3, 1, *small);
    }
  }
  return db::Ok();
}

// Lists each ground segment as the sum of its two end heights times its plan length, then divides
// half the total by the perimeter. Segments are taken through the polygons in order, and decimals
// and numbers are added on the way back, as in the site area table.
db::Status DrawAvgGLTable(gdi::Dc& dc, db::Database& db, int32_t dms, bool colorFlag) {
  auto row = ReadTableRow(db, dms, colorFlag);
  if (!row.ok()) return row.status();
  const TableRow& t = *row;
  RowTable table(dc, t);
  if (!t.DataLayerOk()) return db::Ok();
  auto polygons = GroundPolygons(db, t.CData);
  if (!polygons.ok()) return polygons.status();
  table.Title(QStringLiteral("平均地盤面算定表"));
  const auto rowFont = PageFont(kRowPt);
  if (!rowFont) return db::Ok();
  std::vector<std::array<QString, 4>> decimals;
  float sumP = 0.0f, sumL = 0.0f;
  {
    FontScope fs(dc, *rowFont);
    for (const std::vector<PointXYZ>& poly : *polygons) {
      // A segment needs two points, so a polygon of n points gives n - 1 rows and an empty one or
      // a single point gives none. The closing side is counted when the table repeats the first
      // point at its end.
      for (size_t i = 1; i < poly.size(); ++i) {
        const float z1 = poly[i - 1].Z, z2 = poly[i].Z;
        const float l = PlanLength(poly[i - 1], poly[i]);
        // Single: P and both sums stay unrounded; only the texts are rounded.
        const float p = Sng((static_cast<double>(z1) + z2) * l / 1000.0);
        sumL = Sng(static_cast<double>(sumL) + l);
        // P is twice the area between the segment and level 0. For heights of 100 and 300 mm over
        // 5000 mm it is 400 * 5000 / 1000 = 2000, shown as 2.000.
        sumP = Sng(static_cast<double>(sumP) + p);
        const SplitText s1 = SplitDisplay(z1), s2 = SplitDisplay(z2), sl = SplitDisplay(l), sp = SplitDisplay(p);
        const double x = table.x, y = table.y;
        table.Text(QStringLiteral("Ｓ"), x + 9.5, y + 4, 2, *rowFont);
        table.Text(QStringLiteral("（"), x + 22, y + 4, 0, *rowFont);
        table.Text(s1.Whole, x + 28.5, y + 4, 2, *rowFont);
        table.Text(QStringLiteral("＋"), x + 35, y + 4, 0, *rowFont);
        table.Text(s2.Whole, x + 42, y + 4, 2, *rowFont);
        table.Text(QStringLiteral("）×"), x + 49, y + 4, 0, *rowFont);
        table.Text(sl.Whole, x + 58, y + 4, 2, *rowFont);
        table.Text(QStringLiteral("＝"), x + 66, y + 4, 0, *rowFont);
        table.Text(sp.Whole, x + 78, y + 4, 2, *rowFont);
        decimals.push_back({s1.Decimals, s2.Decimals, sl.Decimals, sp.Decimals});
        table.Line(x + 18, y, x + 18, y + 8);
        table.NextRow(90.0f);
      }
    }
  }
  // No perimeter: level 0.
  const float avg = sumL > 0.0f ? Sng(static_cast<double>(sumP) * 500.0 / sumL) : 0.0f;
  {
    FontScope fs(dc, *rowFont);
    const double x = table.x, y = table.y;
    table.Text(QStringLiteral("総合計（"), x + 14.5, y + 4, 2, *rowFont);
    table.Text(SplitDisplay(sumP).Whole, x + 23, y + 4, 2, *rowFont);
    table.Text(QStringLiteral("1"), x + 34, y + 3, 0, *rowFont);
    table.Text(QStringLiteral("2"), x + 37, y + 5, 0, *rowFont);
    table.Text(QStringLiteral("）×  ／  ÷ 周長（"), x + 51, y + 4, 2, *rowFont);
    table.Text(SplitDisplay(sumL).Whole, x + 58, y + 4, 2, *rowFont);
    table.Text(QStringLiteral("）"), x + 64.5, y + 4, 2, *rowFont);
    table.Text(QStringLiteral("＝"), x + 66, y + 4, 0, *rowFont);
    // The factor 500 in the average joins the half of the formula with the 1000 that was divided
    // out of P. The single segment of 100 and 300 mm over 5000 mm gives 2000 * 500 / 5000 = 200
    // mm, shown as 0.200.
    table.Text(SplitDisplay(avg).Whole, x + 78, y + 4, 2, *rowFont);
  }
  if (const auto small = PageFont(kSmallPt)) {
    FontScope fs(dc, *small);
    table.Text(SplitDisplay(sumP).Decimals, table.x + 23, table.y + 3, 1, *small);
    table.Text(SplitDisplay(sumL).Decimals, table.x + 58, table.y + 3, 1, *small);
    table.Text(SplitDisplay(avg).Decimals, table.x + 78, table.y + 3, 1, *small);
    for (size_t i = decimals.size(); i-- > 0;) {
      table.WalkBack();
      // The number behind the Ｓ runs from 0 over all polygons together. The diagram counts its
      // segments in the same order, so a row and a stretch with the same number belong together.
      table.Text(QString::number(i), table.x + 9.5, table.y + 5, 1, *small);
      table.Text(decimals[i][0], table.x + 28.5, table.y + 3, 1, *small);
      table.Text(decimals[i][1], table.x + 42, table.y + 3, 1, *small);
      table.Text(decimals[i][2], table.x + 58, table.y + 3, 1, *small);
      table.Text(decimals[i][3], table.x + 78, table.y + 3, 1, *small);
    }
  }
  return db::Ok();
}

namespace {

// A measuring point to be listed. M is also the number in the name of its table of shadow runs.
struct MarkerRow {
  int32_t M = 0;  // position in Marker, from 1
  QString Cap;
  int16_t Group = 0;  // 2 the 10 m line, 1 the 5 m line, 0 anything else
};

// One stretch of shadow, from X to Y in minutes after 8:00; 0 and 480 are the ends of the time
// scale.
struct Run {
  int16_t X = 0;
  int16_t Y = 0;
};

db::Result<std::vector<Run>> MarkerRuns(db::Database& db, int32_t m) {
  std::vector<Run> out;
  // The shadow times create the table of every shown point; a point without
  // one is a fault of the document, passed on rather than drawn as no shadow.
  auto rs = db.OpenTable("mS(" + std::to_string(m) + ")");
  if (!rs.ok()) return rs.status();
  HGN_TRY(rs->MoveFirst());
  while (!rs->Eof()) {
    FieldReader f(*rs);
    Run r{f.Int("X"), f.Int("Y")};
    if (!f.status().ok()) return f.status();
    out.push_back(r);
    HGN_TRY(rs->MoveNext());
  }
  return out;
}

// The limit in hours for a group of points. Mind the pairing: group 2 is looked up with
// restriction1 and group 1 with restriction5. Group 2 with restriction1 = 1 gives 2.5 hours, group
// 1 with restriction5 = 2 gives 5. Group 0 gets a text that says the point is off the lines.
QString LimitText(int16_t group, int16_t restriction5, int16_t restriction1) {
  static const std::array<QString, 3> tenMetres{QStringLiteral("≦ ２"), QStringLiteral("≦ ２.５"),
                                                QStringLiteral("≦ ３")};
  static const std::array<QString, 3> fiveMetres{QStringLiteral("≦ ３"), QStringLiteral("≦ ４"),
                                                 QStringLiteral("≦ ５")};
  if (group == 0) return QStringLiteral("測定線外");
  const int16_t code = group == 2 ? restriction1 : restriction5;
  // A code the program does not know has no limit to show.
  if (code < 0 || code > 2) return QString();
  return group == 2 ? tenMetres[static_cast<size_t>(code)] : fiveMetres[static_cast<size_t>(code)];
}

// A text whose place is settled before it is drawn, either because it waits for another font or
// because it may still be moved.
struct Kept {
  QString Text;
  PointXY At;  // window units
};

}  // namespace

// Draws a time scale as heading, then one row per shown point with bars for its shadow runs, and
// one limit cell per group of points. The time labels are drawn at once in the header font;
// captions, total hours and limits are gathered and drawn at the end in the row font. The points
// are read in full before the title, so a failure there leaves the frame alone.
db::Status DrawShadowHoursTable(gdi::Dc& dc, db::Database& db, int32_t dms, int16_t restriction5,
                                int16_t restriction1, bool colorFlag) {
  auto row = ReadTableRow(db, dms, colorFlag);
  if (!row.ok()) return row.status();
  const TableRow& t = *row;
  RowTable table(dc, t);
  if (!t.DataLayerOk()) return db::Ok();
  std::vector<MarkerRow> markers;
  {
    auto rs = db.OpenTable("Marker");
    if (!rs.ok()) return rs.status();
    HGN_TRY(rs->MoveFirst());
    // pos counts hidden points and those of other layers too, since it later names the table of
    // runs; counting just the listed ones would fetch another point's shadow.
    for (int32_t pos = 0; !rs->Eof(); ++pos) {
      if (pos > 0) {
        FieldReader f(*rs);
        const bool disp = f.Bool("Disp");
        const int16_t on = f.Int("LayerNo");
        const int16_t rst = f.Int("Rst");
        const QString cap = f.Text("Cap");
        if (!f.status().ok()) return f.status();
        // A point of an unknown line is listed with the points on no line.
        if (disp && on == t.CData) markers.push_back(MarkerRow{pos, cap, rst == 1 || rst == 2 ? rst : int16_t{0}});
      }
      HGN_TRY(rs->MoveNext());
    }
  }
  table.Title(QStringLiteral("各測定点における日影時間一覧表"));
  const auto header = PageFont(kHeaderPt);
  if (!header) return db::Ok();
  std::vector<Kept> captions, hours, limits;
  {
    FontScope fs(dc, *header);
    double x = table.x, y = table.y;
    const std::array<double, 4> mids{9, 39, 67.5, 82.5};
    const std::array<QString, 4> tops{QStringLiteral("測  定  点"), QStringLiteral("日  影  の  時  間  帯"),
                                      QStringLiteral("日影時間"), QStringLiteral("日影規制")};
    const std::array<QString, 4> bottoms{QStringLiteral("（図面上の番号）"), QString(),
                                         QStringLiteral("（時間）.（分）"), QStringLiteral("（時間）")};
    for (size_t i = 0; i < 4; ++i) {
      table.Text(tops[i], x + mids[i], y + 2, 0, *header);
      if (!bottoms[i].isEmpty()) table.Text(bottoms[i], x + mids[i], y + 6, 0, *header);
    }
    table.Text(QStringLiteral("8"), x + 21, y + 4, 0, *header);
    table.Line(x + 21, y + 5, x + 21, y + 7);
    // Each step of 0.75 mm is ten minutes: two short ticks and a longer one make half an hour, and
    // each second long tick carries the hour. Sixteen half hours cover 36 mm, from 8 at x + 21 to
    // 16 at x + 57.
    double mark = x + 21;
    for (int k = 1; k <= 16; ++k) {
      for (int s = 0; s < 2; ++s) {
        mark += 0.75;
        table.Line(mark, y + 6, mark, y + 7);
      }
      mark += 0.75;
      table.Line(mark, y + 5, mark, y + 7);
      if (k % 2 == 0) table.Text(QString::number(8 + k / 2), mark, y + 4, 0, *header);
    }
    for (double c : {18.0, 60.0, 75.0}) table.Line(x + c, y, x + c, y + 8);
    table.NextRow(90.0f);

    // The least distance between two time labels, from the widths of the
    // digits and the colon in the header font.
    int32_t len = 0;
    gdi::SizeL w0, w1;
    TextExtentZmn(QStringLiteral("0:00"), len, w0, *header);
    TextExtentZmn(QStringLiteral("00:00"), len, w1, *header);
    // The two samples differ by one digit, so their difference is a digit's width. With widths of
    // 22 and 28 a digit is 6, the colon 28 - 24 = 4 and half a digit 3.
    const double digit = static_cast<double>(w1.cx) - w0.cx;
    const double colon = w1.cx - 4.0 * digit;
    const double half = vb::RoundHalfEven(digit / 2.0);
    const double tpp = Conv().DeviceTpp.X;

    // The rows are ordered by group and, within a group, by position in Marker, so that points
    // under the same limit lie together and can share one limit cell.
    for (int16_t group : {int16_t{2}, int16_t{1}, int16_t{0}}) {
      int32_t rows = 0;
      for (const MarkerRow& mk : markers) {
        if (mk.Group != group) continue;
        ++rows;
        x = table.x;
        y = table.y;
        captions.push_back(Kept{mk.Cap, Paper(x + 9, y + 4)});
        auto runs = MarkerRuns(db, mk.M);
        if (!runs.ok()) return runs.status();
        std::vector<Kept> labels;
        int32_t total = 0;
        for (const Run& r : *runs) {
          // A run that starts and ends in the same minute counts as one minute, both in its own
          // text and in the total.
          const int32_t d = r.Y - r.X == 0 ? 1 : r.Y - r.X;
          total += d;
          // 0.075 mm per minute matches the scale in the heading: 90 minutes lie 6.75 mm to the
          // right of 8, at x + 27.75, under the tick for 9:30.
          const double px = x + 21 + 0.075 * r.X;
          const double py = x + 21 + 0.075 * r.Y;
          // A run that begins at the start of the scale gets no time label or tick there, and one
          // that lasts to 480 gets none at its end.
          if (r.X > 0) {
            labels.push_back(Kept{ClockText(r.X), Paper(px, y + 2)});
            table.Line(px, y + 4.5, px, y + 3.5);
          }
          if (r.Y < 480) {
            labels.push_back(Kept{ClockText(r.Y), Paper(py, y + 2)});
            table.Line(py, y + 4.5, py, y + 3.5);
          }
          table.Text(DurationText(d), x + 21 + 0.075 * (r.X + r.Y) / 2.0, y + 6, 0, *header);
          table.Line(px, y + 4.5, py, y + 4.5);
        }
        if (labels.size() > 1) {
          std::vector<float> anchors, gaps{0.0f};
          for (const Kept& k : labels) anchors.push_back(k.At.X);
          // Keeps the centres of two labels half of each width plus one digit apart. With a digit
          // of 6 and a colon of 4, "9:30" and "10:00" need 4 + 3 * 9 = 31, where their half widths
          // alone take 11 + 14 = 25. The leading 0 in gaps fills the place that LabelsPushApart
          // does not read.
          for (size_t i = 1; i < labels.size(); ++i)
            gaps.push_back(Sng((colon + half * (labels[i - 1].Text.size() + labels[i].Text.size())) * tpp));
          LabelsPushApart(anchors, gaps);
          // Just the labels move; the ticks are already drawn at the true times.
          for (size_t i = 0; i < labels.size(); ++i) labels[i].At.X = anchors[i];
        }
        for (const Kept& k : labels) DrawTextAligned(dc, k.Text, k.At, 0, *header);
        hours.push_back(Kept{runs->empty() ? QStringLiteral("0.00") : DurationText(total), Paper(x + 67.5, y + 4)});
        for (double c : {18.0, 60.0, 75.0}) table.Line(x + c, y, x + c, y + 8);
        // The rule stops at 75 mm and leaves the limit column open, so that the rows of a group
        // form one tall cell. The line from 75 to 90 after the group closes it, unless the group
        // ended at the bottom of a block, where the frame does so.
        table.NextRow(75.0f);
      }
      if (rows == 0) continue;
      const float endX = table.x, endY = table.y;
      if (table.y - t.Top > 0.1f) table.Line(table.x + 75, table.y, table.x + 90, table.y);
      const QString limit = LimitText(group, restriction5, restriction1);
      double gx = table.x, gy = table.y;
      // y at the top means that the group's last row filled the previous block, so the way back
      // starts at that block's bottom.
      if (gy - t.Top <= 0.1) {
        gx -= 90;
        gy = t.Bottom;
      }
      // Goes back over the group's rows and places the limit once per block, in the middle of the
      // group's part there; e is the lower edge of the part. With Top 10, Bottom 50 and three rows
      // ending at 26, two steps reach 10 and put the text at 18; e and gy restart at 50 in the
      // block to the left, the third step gives 42, and the line after the loop puts the text at
      // 46.
      double e = gy;
      for (int32_t i = 0; i < rows; ++i) {
        gy -= 8;
        if (gy - t.Top <= 0.1) {
          limits.push_back(Kept{limit, Paper(gx + 82.5, (gy + e) / 2)});
          gx -= 90;
          gy = t.Bottom;
          e = t.Bottom;
        }
      }
      if (e - gy > 0.1) limits.push_back(Kept{limit, Paper(gx + 82.5, (gy + e) / 2)});
      table.x = endX;
      table.y = endY;
    }
  }
  if (const auto rowFont = PageFont(kRowPt)) {
    FontScope fs(dc, *rowFont);
    for (const auto* list : {&captions, &hours, &limits})
      for (const Kept& k : *list) DrawTextAligned(dc, k.Text, k.At, 0, *rowFont);
  }
  return db::Ok();
}

// Unrolls the ground polygons into one row of stretches along a base line, with lengths and
// heights divided by the scale. Each stretch gets its ground profile, a dimension line per segment
// and one for the perimeter, and the mean level gl runs across them all. Fills come before lines
// and lines before texts, so that the later ones stay visible.
db::Status DrawAvgGLDiagram(gdi::Dc& dc, db::Database& db, int32_t dms, float gl, int16_t scale, bool colorFlag) {
  auto row = ReadTableRow(db, dms, colorFlag);
  if (!row.ok()) return row.status();
  const TableRow& t = *row;
  const ConvState& cs = Conv();
  const int32_t thinWidth = cs.PenScale > 1.0f ? static_cast<int32_t>(vb::RoundHalfEven(cs.PenScale)) : 1;
  PenScope thin(dc, gdi::SolidPen(thinWidth, t.DColor));
  const gdi::Pen thinPen = gdi::SolidPen(thinWidth, t.DColor);
  const gdi::Pen thickPen = gdi::SolidPen(PenWidthPx(t.BWidth), t.DColor);
  const PointXY corners[4] = {Paper(t.Left, t.Top), Paper(t.Right, t.Top), Paper(t.Right, t.Bottom),
                              Paper(t.Left, t.Bottom)};
  // Without the colour flag BColor has been read as white, so the whole area is painted over
  // whatever the row's back style, and nothing else is drawn.
  if (t.BStyle == 1 || !colorFlag) FillPolygon(dc, corners, t.BColor);
  if (!colorFlag) return db::Ok();
  // A scale of 0 or less would divide by zero: taken as full size.
  const double s = scale > 0 ? scale : 1;
  TextColorScope text(dc, t.FColor);
  TransparentScope bk(dc);
  if (const auto title = PageFont(kTitlePt)) {
    FontScope fs(dc, *title);
    // The title stands 5 mm above the bottom edge, or in the middle when the area is less than 10
    // mm high.
    const double cy = t.Bottom - t.Top >= 10.0f ? t.Bottom - 5.0 : (t.Top + t.Bottom) / 2.0;
    DrawTextAligned(dc, QStringLiteral("平均地盤面算定図   ") + ScaleText(scale), Paper((t.Left + t.Right) / 2.0, cy),
                    0, *title);
  }
  if (!t.DataLayerOk() || !db.TableExists(GroundGroupTable(t.CData, 1))) return db::Ok();
  auto polygons = GroundPolygons(db, t.CData);
  if (!polygons.ok()) return polygons.status();

  // The base line for level 0. Heights go up from it, towards smaller y; the 38 mm below hold the
  // dimension lines down to y0 + 23 and the title at y0 + 33.
  const double y0 = t.Bottom - 38.0;
  const double top = t.Top;
  // A radius of 0.25 paper mm in device units, with a guard against a paper width of 0.
  const float dotR = Sng(0.25 * cs.DevExtX / (cs.PaperW != 0 ? cs.PaperW : 1));
  auto line = [&](double x1, double y1, double x2, double y2, const gdi::Pen& pen) {
    PenScope p(dc, pen);
    Segment sg{PointXY{Sng(x1), Sng(y1)}, PointXY{Sng(x2), Sng(y2)}};
    DrawSegment(dc, sg);
  };
  // Converts its points itself, because DrawWideLine gets them ready converted, whereas
  // DrawSegment, used by line, is given paper millimetres.
  auto styled = [&](double x1, double y1, double x2, double y2, int16_t style) {
    DrawWideLine(dc, 1, style, Segment{Paper(x1, y1), Paper(x2, y2)});
  };
  auto dot = [&](double x, double y) { DrawCircleMarker(dc, Paper(x, y), dotR, t.DColor, t.DColor, true); };

  // The developed stretch of every polygon.
  struct Developed {
    double xs = 0, xe = 0;
    std::vector<double> xv;  // every vertex
    float perimeter = 0;
  };
  // x runs on through all polygons with 10 mm between them. A side of 9000 mm at scale 200 takes
  // 45 mm. After the loop x is 10 mm past the last stretch, and this is where the dimension of the
  // mean level stands.
  std::vector<Developed> dev;
  double x = t.Left + 10.0;
  for (const auto& poly : *polygons) {
    Developed d;
    d.xs = x;
    d.xv.push_back(x);
    for (size_t i = 1; i < poly.size(); ++i) {
      const float l = PlanLength(poly[i - 1], poly[i]);
      d.perimeter = Sng(static_cast<double>(d.perimeter) + l);
      x += l / s;
      d.xv.push_back(x);
    }
    d.xe = x;
    dev.push_back(d);
    x += 10.0;
  }
  const double xr = x;
  const double glS = gl / s;

  if (gl > 0.0f) {
    for (size_t k = 0; k < dev.size(); ++k) {
      const auto& poly = (*polygons)[k];
      for (size_t i = 1; i < poly.size(); ++i) {
        const double hp = poly[i - 1].Z / s, hn = poly[i].Z / s;
        // Compared in paper mm after scaling: a segment whose two ends are both no more than 0.1
        // mm high on the sheet has no visible area.
        if (!(hp > 0.1 || hn > 0.1)) continue;
        const double xa = dev[k].xv[i - 1], xb = dev[k].xv[i];
        const PointXY q[4] = {Paper(xa, y0), Paper(xa, y0 - hp), Paper(xb, y0 - hn), Paper(xb, y0)};
        FillPolygon(dc, q, ColorOrWhite(colorFlag, 0xC0C0C0));
      }
    }
  }
  for (size_t k = 0; k < dev.size(); ++k) {
    const auto& poly = (*polygons)[k];
    const Developed& d = dev[k];
    {
      PenScope p(dc, thinPen);
      styled(d.xs, y0, d.xs, top + 10, 3);
    }
    // The ends of the stretch reach down to the perimeter line at y0 + 23, while the inner
    // vertices stop at the segment line at y0 + 16. The far end is first drawn to 16 like any
    // other vertex and lengthened after the loop.
    line(d.xs, y0 + 23, d.xs, y0 + 7, thinPen);
    for (size_t i = 1; i < poly.size(); ++i) {
      const double xb = d.xv[i];
      {
        PenScope p(dc, thinPen);
        styled(xb, y0, xb, top + 10, 3);
      }
      line(xb, y0 + 7, xb, y0 + 16, thinPen);
      dot(xb, y0 + 16);
      const double hp = poly[i - 1].Z / s, hn = poly[i].Z / s;
      if (hp > 0.1 || hn > 0.1) line(d.xv[i - 1], y0 - hp, xb, y0 - hn, thickPen);
    }
    line(d.xe, y0 + 16, d.xe, y0 + 23, thinPen);
    line(d.xs, y0, d.xe, y0, thickPen);
    line(d.xs, y0 + 16, d.xe, y0 + 16, thinPen);
    dot(d.xs, y0 + 16);
    line(d.xs, y0 + 23, d.xe, y0 + 23, thinPen);
    dot(d.xs, y0 + 23);
    dot(d.xe, y0 + 23);
  }
  line(xr - 5, y0, xr + 20, y0, thinPen);
  {
    PenScope p(dc, thinPen);
    styled(t.Left + 5.0, y0 - glS, xr + 20, y0 - glS, 4);
  }
  if (gl > 0.1f) {
    line(xr, y0, xr, y0 - glS, thinPen);
    dot(xr, y0);
    dot(xr, y0 - glS);
  }

  std::vector<std::pair<int32_t, PointXY>> subscripts;
  if (const auto label = PageFont(8.0f)) {
    FontScope fs(dc, *label);
    // A height of 0.1 mm or less, negative ones included, is shown as ±0.
    auto heightText = [](float z) {
      if (z <= 0.1f) return QStringLiteral("±0");
      return QStringLiteral("+") + WholeMmText(z);
    };
    // Both count on from one polygon to the next, so no vertex letter and no segment number starts
    // again.
    int32_t vertex = 0, segment = 0;
    auto letter = [](int32_t v) { return v <= 32767 ? IndexToLetter(static_cast<int16_t>(v)) : QString::number(v); };
    for (size_t k = 0; k < dev.size(); ++k) {
      const auto& poly = (*polygons)[k];
      const Developed& d = dev[k];
      const int32_t firstVertex = vertex;
      DrawTextAligned(dc, letter(vertex++), Paper(d.xs, top + 8), 0, *label);
      if (!poly.empty()) DrawTextAligned(dc, heightText(poly[0].Z), Paper(d.xs, y0 + 2), 0, *label);
      bool fLetter = true, fHeight = true, fLength = true, fSeg = true;
      // A label at its anchor when the segment is long enough on the sheet
      // (the flag set); on a short one the shifted anchor when the flag's
      // state calls for it, and the flag turns over, so that the labels of
      // short segments in a row alternate.
      auto place = [](double len, double threshold, bool& flag, bool shiftWhenSet) {
        // With a threshold of 3 and lengths of 2, 2 and 2, a flag that shifts when set gives
        // shifted, plain, shifted. The next long segment sets the flag again, so each series of
        // short ones starts in the same way.
        if (len >= threshold) {
          flag = true;
          return false;
        }
        const bool shift = flag == shiftWhenSet;
        flag = !flag;
        return shift;
      };
      for (size_t i = 1; i < poly.size(); ++i) {
        const double xa = d.xv[i - 1], xb = d.xv[i];
        const double len = xb - xa;
        // The last point is taken as the first one repeated and gets its letter again. Four points
        // of a triangle use the letter indices 0, 1, 2 and 0, and the next polygon starts at 3.
        const QString v = i + 1 == poly.size() ? letter(firstVertex) : letter(vertex++);
        DrawTextAligned(dc, v, Paper(xb, place(len, 3, fLetter, true) ? top + 5 : top + 8), 0, *label);
        DrawTextAligned(dc, heightText(poly[i].Z), Paper(xb, place(len, 10, fHeight, true) ? y0 + 4 : y0 + 2), 0,
                        *label);
        const float l = PlanLength(poly[i - 1], poly[i]);
        DrawTextAligned(dc, WholeMmText(l), Paper((xa + xb) / 2, place(len, 8, fLength, true) ? y0 + 18 : y0 + 14),
                        0, *label);
        // Called with false, so the first short segment keeps the plain place and the second one
        // is shifted, the other way round from the three labels above.
        const bool segShift = place(len, 5, fSeg, false);
        DrawTextAligned(dc, QStringLiteral("Ｓ"), Paper((xa + xb) / 2 + 1, segShift ? y0 - 6 : y0 - 2), 2, *label);
        // Kept for the last pass, as the number is set in a smaller font. The Ｓ ends at this x and
        // the number starts there, 1 mm lower.
        subscripts.push_back({segment++, Paper((xa + xb) / 2 + 1, segShift ? y0 - 5 : y0 - 1)});
      }
      DrawTextAligned(dc, WholeMmText(d.perimeter), Paper((d.xs + d.xe) / 2, y0 + 21), 0, *label);
    }
    if (gl < 0.1f) {
      DrawTextAligned(dc, QStringLiteral("▽ ±0m部分"), Paper(xr + 2, y0 - 1), 1, *label);
    } else {
      DrawTextAligned(dc, QStringLiteral("▽ 平均地盤面"), Paper(xr + 2, y0 - glS - 1), 1, *label);
      // Under 3 mm on the sheet the two labels would run into each other, so the one for level 0
      // goes below its line with the arrow turned. A level of 450 mm is 4.5 mm at scale 100 and
      // stays above; at scale 200 it is 2.25 mm and goes below.
      if (glS >= 3.0)
        DrawTextAligned(dc, QStringLiteral("▽ ±0m部分"), Paper(xr + 2, y0 - 1), 1, *label);
      else
        DrawTextAligned(dc, QStringLiteral("△ ±0m部分"), Paper(xr + 2, y0 + 1), 1, *label);
    }
  }
  if (gl > 0.1f) {
    // The angle is a quarter turn in radians, which sets the value along the upright dimension
    // line of the mean level.
    if (const auto turned = PageFont(8.0f, 1.570795f)) {
      FontScope fs(dc, *turned);
      DrawTextRotated(dc, WholeMmText(gl), Paper(xr - 2, y0 - glS / 2), 0, *turned);
    }
  }
  if (const auto sub = PageFont(kHeaderPt)) {
    FontScope fs(dc, *sub);
    for (const auto& [n, at] : subscripts) DrawTextAligned(dc, QString::number(n), at, 1, *sub);
  }
  return db::Ok();
}

}  // namespace hgn
