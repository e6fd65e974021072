/*
 * Draws single lines and arcs in three stages: the current row is copied into a struct, the stroke
 * is drawn from it in page units, then edge marks and text are added. A style of 0 or less drops
 * only the stroke; marks and text still follow. Only a row that cannot be read ends the work
 * early, later failures being kept until the rest is drawn.
 */
#include "render/line_objects.h"

#include "geometry/coords.h"
#include "render/edge_marks.h"
#include "render/object_rows.h"
#include "render/object_texts.h"
#include "render/path_corners.h"
#include "render/primitives.h"

namespace hgn {

const RenderServices& NoRenderServices() {
  static const RenderServices none;
  return none;
}

db::Status DrawLineObj(gdi::Dc& dc, db::Recordset& lineRs, db::Database& db, int32_t row, int16_t cornerStyle,
                       float cornerSize, bool colorFlag, const RenderServices& services) {
  auto read = ReadLineObjRow(lineRs);
  if (!read.ok()) return read.status();
  const LineObjRow& line = *read;
  DrawReport report;
  if (line.LStyle > 0) {
    const gdi::Rgb color = colorFlag ? line.LColor : Color16(15);
    // The old pen is put back by hand at the end of this block, so a failed corner is noted, not
    // returned: a return in between would leave this pen selected.
    const gdi::Pen old = dc.SelectPen(gdi::SolidPen(PenWidthPx(line.BWidth), color));
    const int16_t w = WidthCount(line.BWidth);
    Segment pts = line.Pt;
    for (int16_t i = 1; i <= 2; ++i) {
      PointXY& p = pts[static_cast<size_t>(i - 1)];
      // Outside a path with a corner style each end is only converted to page units; otherwise the
      // corner call receives the end still in real units.
      if (cornerStyle < 1) {
        RealToZmn(p);
        continue;
      }
      const db::Status s =
          DrawPathLineCorner(dc, db, row, line.Grp, line.LStyle, cornerStyle, cornerSize, w, i, p);
      if (!s.ok()) RealToZmn(p);  // the plain end when the corner cannot be read
      report.Note(s);
    }
    DrawWideLine(dc, w, line.LStyle, pts);
    dc.SelectPen(old);
  }
  for (int16_t i = 1; i <= 2; ++i)
    if (line.Edge[static_cast<size_t>(i - 1)] > 0) DrawLineEdgeRow(dc, line, colorFlag, i);
  report.Note(DrawLineTextRow(dc, lineRs, line, db, colorFlag, services));
  return report.status();
}

db::Status DrawArcObj(gdi::Dc& dc, db::Recordset& arcRs, db::Database& /*db*/, bool colorFlag) {
  auto read = ReadArcObjRow(arcRs);
  if (!read.ok()) return read.status();
  const ArcObjRow& arc = *read;
  if (arc.AStyle > 0) {
    const gdi::Rgb color = colorFlag ? arc.AColor : Color16(15);
    const gdi::Pen old = dc.SelectPen(gdi::SolidPen(PenWidthPx(arc.BWidth), color));
    // Only the first two entries are points to convert; the other two go on as stored.
    ArcRecord rec = {arc.At[0], arc.At[1], arc.At[2], arc.At[3]};
    RealToZmn(rec[0]);
    RealToZmn(rec[1]);
    if (arc.RadDisp) {
      const Segment radius{rec[0], rec[1]};
      DrawPolyline(dc, radius);
    }
    // Stored styles start at 1 because 0 means no arc, so stored style 1 is passed as 0;
    // DrawLineObj passes its style unshifted.
    DrawStyledArc(dc, WidthCount(arc.BWidth), rec, static_cast<int16_t>(arc.AStyle - 1));
    dc.SelectPen(old);
  }
  const db::Status text = DrawArcTextRow(dc, arcRs, arc, colorFlag);
  for (int16_t i = 1; i <= 2; ++i)
    if (arc.Edge[static_cast<size_t>(i - 1)] > 0) DrawArcEdgeRow(dc, arc, colorFlag, i);
  return text;
}

}  // namespace hgn
