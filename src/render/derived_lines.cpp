/*
 * Draws or wipes stored segments and labels that belong to a layer's computed results. The public
 * functions choose tables by layer number and name suffix, read them row by row, and pass each
 * segment to DrawSegmentReal, which converts it to window units. They share one pen rule, taken
 * from Conv().PenScale, and put the device context back afterwards. A table that does not exist is
 * passed over, while errors are gathered so that the remaining tables are still drawn.
 */
#include "render/derived_lines.h"

#include <string>

#include "geometry/coords.h"
#include "geometry/value_texts.h"
#include "platform/vb/vb.h"
#include "render/draw_services.h"
#include "render/object_rows.h"
#include "render/page_text.h"
#include "render/primitives.h"
#include "model/tables.h"

namespace hgn {

namespace {

// Layer 3 with the suffix "ML5" gives "Ly3ML5".
std::string LayerTable(int16_t layer, const std::string& suffix) { return "Ly" + std::to_string(layer) + suffix; }

// The pen of every derived line: one pixel on the screen, two at the scale of
// a printer page or metafile.
struct DerivedPen {
  int32_t width = 1;
  int16_t count = 1;
};

DerivedPen DerivedPenOf() {
  const float s = Conv().PenScale;
  if (s <= 1.0f) return {};
  // Halves go to the even number: a scale of 1.25 gives 2.5 and so 2, while 1.75 gives 3.5 and so
  // 4. A width out of range falls back to 1, with the count still 2.
  const double w = vb::RoundHalfEven(2.0 * s);
  return DerivedPen{w >= 1 && w < 1e6 ? static_cast<int32_t>(w) : 1, 2};
}

// Sets no drawing mode itself, so a caller that erases must hold an EraseMode around it.
db::Status DrawTableSegments(gdi::Dc& dc, db::Database& db, const std::string& table, gdi::Rgb color, int16_t style) {
  auto rs = db.OpenTable(table);
  if (!rs.ok()) return rs.status();
  const DerivedPen pen = DerivedPenOf();
  const gdi::Pen old = dc.SelectPen(gdi::SolidPen(pen.width, color));
  db::Status status;
  for (; !rs->Eof(); (void)rs->MoveNext()) {
    FieldReader f(*rs);
    const Segment seg{f.Point("Pt(1)"), f.Point("Pt(2)")};
    // Leaves the loop rather than the function, so that the old pen is selected again below.
    if (!f.status().ok()) {
      status = f.status();
      break;
    }
    DrawSegmentReal(dc, pen.count, seg, color, style);
  }
  dc.SelectPen(old);
  return status;
}

// Sets copy mode for an erase and puts the previous mode back.
class EraseMode {
 public:
  EraseMode(gdi::Dc& dc, bool colorFlag) : dc_(dc), active_(!colorFlag) {
    if (active_) old_ = dc.SetRop2(gdi::Rop2::CopyPen);
  }
  ~EraseMode() {
    if (active_) dc_.SetRop2(old_);
  }
  EraseMode(const EraseMode&) = delete;
  EraseMode& operator=(const EraseMode&) = delete;

 private:
  gdi::Dc& dc_;
  bool active_;
  gdi::Rop2 old_ = gdi::Rop2::CopyPen;
};

}  // namespace

std::array<bool, 17> ShadowLevelsSelected(const QString& set, int16_t interval, int16_t restriction5,
                                          int16_t restriction1) {
  std::array<bool, 17> levels{};
  // Must come before the tests below: time shadows have no regulation levels, so 0 turns into
  // every half hour.
  if (set == QLatin1String("MTL") && interval == 0) interval = 2;
  if (interval == 1) {
    for (size_t i = 0; i <= 16; i += 2) levels[i] = true;
  } else if (interval == 2) {
    levels.fill(true);
  } else if (interval == 0) {
    // Values outside 0 to 2 add no level, which is how the -1 from DrawShadowLineLevels works.
    // Restriction5 0 and Restriction1 2 both name level 6, which is marked once and so drawn once.
    if (restriction5 >= 0 && restriction5 <= 2) levels[static_cast<size_t>(6 + 2 * restriction5)] = true;
    if (restriction1 >= 0 && restriction1 <= 2) levels[static_cast<size_t>(4 + restriction1)] = true;
  }
  return levels;
}

void DrawSegmentReal(gdi::Dc& dc, int16_t widthCount, const Segment& pts, gdi::Rgb color, int16_t style) {
  // The conversion changes points in place, so it works on a copy and the caller's segment stays
  // in real millimetres.
  Segment w = pts;
  RealToZmn(w[0]);
  RealToZmn(w[1]);
  DrawWideLine(dc, widthCount, style, w);
  DrawPixel(dc, w[1], color);
}

// Uses the drawing mode the context already has; nothing here switches to copy mode.
void DrawShadowLinePiece(gdi::Dc& dc, const Segment& pts, gdi::Rgb color) {
  const DerivedPen pen = DerivedPenOf();
  const gdi::Pen old = dc.SelectPen(gdi::SolidPen(pen.width, color));
  DrawSegmentReal(dc, pen.count, pts, color, 1);
  dc.SelectPen(old);
}

// Leaves the record set at its end, or on the row that failed, so a caller must move it back
// before using it again. It sets its own erase mode, which is why DrawShadowLineLevels has none.
db::Status DrawSegmentRows(gdi::Dc& dc, db::Recordset& rows, gdi::Rgb color, bool colorFlag) {
  EraseMode mode(dc, colorFlag);
  if (!colorFlag) color = Color16(15);
  const DerivedPen pen = DerivedPenOf();
  const gdi::Pen old = dc.SelectPen(gdi::SolidPen(pen.width, color));
  db::Status status;
  for (; !rows.Eof(); (void)rows.MoveNext()) {
    FieldReader f(rows);
    const Segment seg{f.Point("Pt(1)"), f.Point("Pt(2)")};
    if (!f.status().ok()) {
      status = f.status();
      break;
    }
    DrawSegmentReal(dc, pen.count, seg, color, 1);
  }
  dc.SelectPen(old);
  return status;
}

db::Status DrawMeasureLines(gdi::Dc& dc, db::Database& db, int16_t layer, bool colorFlag) {
  struct Line {
    const char* suffix;
    int color;
    int16_t style;
  };
  static constexpr Line kLines[] = {{"ML0", 4, 4}, {"ML5", 3, 3}, {"ML10", 9, 3}};
  // One mode covers all three tables, because DrawTableSegments leaves the mode alone.
  EraseMode mode(dc, colorFlag);
  DrawReport report;
  for (const Line& l : kLines) {
    const std::string name = LayerTable(layer, l.suffix);
    if (!db.TableExists(name)) continue;
    report.Note(DrawTableSegments(dc, db, name, colorFlag ? Color16(l.color) : Color16(15), l.style));
  }
  return report.status();
}

db::Status DrawShadowLineLevels(gdi::Dc& dc, db::Database& db, int16_t layer, const QString& set, bool colorFlag,
                                int16_t interval) {
  int16_t r5 = -1, r1 = -1;
  // Shade is read only when the regulation levels are wanted; otherwise r5 and r1 stay -1 and are
  // not used.
  const bool regulation = interval == 0 && set != QLatin1String("MTL");
  if (regulation) {
    auto shade = db.OpenTable("Shade");
    if (!shade.ok()) return shade.status();
    FieldReader f(*shade);
    r5 = f.Int("Restriction5");
    r1 = f.Int("Restriction1");
    if (!f.status().ok()) return f.status();
  }
  const std::array<bool, 17> levels = ShadowLevelsSelected(set, interval, r5, r1);
  DrawReport report;
  for (int16_t i = 0; i <= 16; ++i) {
    if (!levels[static_cast<size_t>(i)]) continue;
    // For set "MSL" on layer 2 with Restriction5 1 and Restriction1 0, levels 4 and 8 are marked,
    // so "Ly2MSL4" and then "Ly2MSL8" are drawn, each in its level's colour.
    const std::string name = LayerTable(layer, set.toStdString() + std::to_string(i));
    if (!db.TableExists(name)) continue;  // an empty level the project file did not keep
    auto rs = db.OpenTable(name);
    if (!rs.ok()) {
      report.Note(rs.status());
      continue;
    }
    report.Note(DrawSegmentRows(dc, *rs, QBColorRgb(i), colorFlag));
  }
  return report.status();
}

db::Status DrawGroundGroups(gdi::Dc& dc, db::Database& db, int16_t layer, bool colorFlag,
                            const RenderServices& services) {
  DrawReport report;
  // The calculation runs before the tables are looked up, so the letters follow its result. When
  // erasing it is skipped, so the wiped letters are those of the stored points. Its failure is
  // noted and the existing tables are still drawn.
  if (colorFlag && services.GroundLevelCalc) {
    auto layers = db.OpenTable("Layer");
    if (!layers.ok()) return layers.status();
    if (db::Status s = layers->MoveTo(layer - 1); !s.ok()) return s;
    auto stale = layers->Bool("GLCng");
    if (!stale.ok()) return stale.status();
    if (*stale) report.Note(services.GroundLevelCalc(db, layer));
  }
  // Without a first group there is nothing to label, so neither font nor region is made.
  if (!db.TableExists(GroundGroupTable(layer, 1))) return report.status();
  const FontRec labelFont{QStringLiteral("ＭＳ Ｐゴシック"), 8.0f, 0, false, false};
  const std::optional<gdi::LogFont> font = MakePageFont(labelFont, 0.0f, Conv().PaperH);
  if (!font) return report.status();
  gdi::Region region;
  if (services.GroundRgnMake) report.Note(services.GroundRgnMake(db, layer, region, 0));

  const gdi::LogFont oldFont = dc.SelectFont(*font);
  const gdi::Rgb oldText = dc.SetTextColor(colorFlag ? Color16(0) : Color16(15));
  const gdi::BkMode oldBk = dc.SetBkMode(gdi::BkMode::Transparent);
  // The counter runs on across the groups: if the first one labels A to D, the next starts with E.
  int32_t j = 0;
  // Groups are numbered without gaps; the first missing number ends the loop. Errors also use
  // break, so the three settings below are always restored.
  for (int k = 1;; ++k) {
    const std::string name = GroundGroupTable(layer, k);
    if (!db.TableExists(name)) break;
    auto rs = db.OpenTable(name);
    if (!rs.ok()) {
      report.Note(rs.status());
      break;
    }
    auto count = rs->RecordCount();
    if (!count.ok()) {
      report.Note(count.status());
      break;
    }
    // Every point but the last, which repeats the first; a single point is labelled.
    const int64_t labelled = *count <= 1 ? *count : *count - 1;
    for (int64_t r = 0; r < labelled && !rs->Eof(); ++r, (void)rs->MoveNext()) {
      FieldReader f(*rs);
      PointXY p{f.Single("X"), f.Single("Y")};
      if (!f.status().ok()) {
        report.Note(f.status());
        break;
      }
      RealToZmn(p);
      // The region test comes after the conversion, so it receives the point in window units, and
      // it may move p before the letter is written.
      if (services.LabelPosOutsideRgn) services.LabelPosOutsideRgn(region, p);
      // IndexToLetter takes a 16-bit index, so a counter above 32767 is written as a plain number
      // instead of being cut short.
      const QString letter = j <= 32767 ? IndexToLetter(static_cast<int16_t>(j)) : QString::number(j);
      DrawTextAligned(dc, letter, p, 0, *font);
      ++j;
    }
  }
  dc.SetBkMode(oldBk);
  dc.SetTextColor(oldText);
  dc.SelectFont(oldFont);
  return report.status();
}

}  // namespace hgn
