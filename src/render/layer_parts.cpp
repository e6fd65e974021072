#include "render/layer_parts.h"

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "geometry/coords.h"
#include "geometry/faces.h"
#include "model/column_grid.h"
#include "model/part_tables.h"
#include "model/rowaccess.h"
#include "render/object_rows.h"
#include "render/object_support.h"
#include "render/primitives.h"
#include "render/render_services.h"

namespace hgn {

namespace {

gdi::HatchStyle HatchOf(int16_t fillStyle) { return static_cast<gdi::HatchStyle>(fillStyle - 1); }

// The fixed style of a picture's frame part.
void FrameStyle(PartStyle& st) {
  st.BackStyle = 1;
  st.FillStyle = 0;
  st.BackColor = Color16(7);
  st.LineColor = Color16(0);
  st.FillColor = Color16(7);
  st.EdgeStyle = {1, 1, 0, 1};
  st.EdgeWidth = {1, 1, 1, 1};
}

// The style of the part by its kind; false when the kind draws nothing or
// its object row is missing.
db::Result<bool> StyleOf(db::Recordset& plotRs, db::Recordset& planeRs, const PartRow& part, PartStyle& st) {
  st = PartStyle{};
  if (part.Knd == 12) {
    FrameStyle(st);
    return true;
  }
  if (part.Knd != 5 && part.Knd != 7) return false;
  db::Recordset& rs = part.Knd == 5 ? plotRs : planeRs;
  auto has = MoveToRowIfAny(rs, part.Dms);
  if (!has.ok()) return has.status();
  if (!*has) return false;
  FieldReader f(rs);
  if (part.Knd == 5) {
    st.BackStyle = f.Int("KBStyle");
    st.FillStyle = f.Int("KFStyle");
    st.BackColor = f.Long("KBColor");
    st.LineColor = f.Long("KColor");
    st.FillColor = f.Long("KFColor");
    for (size_t j = 0; j < 3; ++j) {
      st.EdgeStyle[j] = f.Int("KStyle(" + std::to_string(j + 1) + ")");
      st.EdgeWidth[j] = f.Int("KWidth(" + std::to_string(j + 1) + ")");
    }
    st.EdgeStyle[3] = 0;
    st.EdgeWidth[3] = 1;
  } else {
    st.BackStyle = f.Int("BStyle");
    st.FillStyle = f.Int("FStyle");
    st.BackColor = f.Long("BColor");
    st.LineColor = f.Long("DColor");
    st.FillColor = f.Long("FColor");
    const int16_t style = f.Int("DStyle");
    const int16_t width = f.Int("BWidth");
    st.EdgeStyle = {style, style, style, style};
    st.EdgeWidth = {width, width, width, width};
  }
  if (!f.status().ok()) return f.status();
  return true;
}

// The style columns of every plot and plane read at once, in the order
// StyleOf reads them.
struct StyleGrids {
  std::optional<ColumnGrid> plot, plane;
};

StyleGrids ReadStyleGrids(db::Database& db) {
  static const std::vector<GridColumn> kPlot = [] {
    std::vector<GridColumn> c = {{"KBStyle", ColumnAs::Int16}, {"KFStyle", ColumnAs::Int16},
                                 {"KBColor", ColumnAs::Int32}, {"KColor", ColumnAs::Int32},
                                 {"KFColor", ColumnAs::Int32}};
    for (int j = 1; j <= 3; ++j) {
      c.push_back({"KStyle(" + std::to_string(j) + ")", ColumnAs::Int16});
      c.push_back({"KWidth(" + std::to_string(j) + ")", ColumnAs::Int16});
    }
    return c;
  }();
  StyleGrids g;
  g.plot = ReadColumnGrid(db, "Plot", kPlot);
  if (g.plot) g.plane = ReadColumnGrid(db, "Plane", PlaneStyleColumns());
  return g;
}

// StyleOf from the grids.
bool GridStyleOf(const StyleGrids& g, const PartRow& part, PartStyle& st) {
  st = PartStyle{};
  if (part.Knd == 12) {
    FrameStyle(st);
    return true;
  }
  if (part.Knd != 5 && part.Knd != 7) return false;
  const ColumnGrid& grid = part.Knd == 5 ? *g.plot : *g.plane;
  if (!grid.HasRow(part.Dms)) return false;
  const auto r = static_cast<size_t>(part.Dms);
  st.BackStyle = grid.Int16(r, 0);
  st.FillStyle = grid.Int16(r, 1);
  st.BackColor = grid.Int32(r, 2);
  st.LineColor = grid.Int32(r, 3);
  st.FillColor = grid.Int32(r, 4);
  if (part.Knd == 5) {
    for (size_t j = 0; j < 3; ++j) {
      st.EdgeStyle[j] = grid.Int16(r, 5 + 2 * j);
      st.EdgeWidth[j] = grid.Int16(r, 6 + 2 * j);
    }
    st.EdgeStyle[3] = 0;
    st.EdgeWidth[3] = 1;
  } else {
    const int16_t style = grid.Int16(r, 5);
    const int16_t width = grid.Int16(r, 6);
    st.EdgeStyle = {style, style, style, style};
    st.EdgeWidth = {width, width, width, width};
  }
  return true;
}

}  // namespace

void FillPart(gdi::Dc& dc, const PartRow& part, const PartStyle& st, bool colorFlag) {
  std::array<gdi::PointL, 4> px;
  PartQuadToPixels(part, px);
  std::vector<gdi::PointL> polygon(px.begin(), px.end());
  // A face far larger than what can show (a high magnification, a large
  // scale, a far coordinate) is cut to what the target shows: a region costs
  // in proportion to the rows of pixels it spans. Inside, its pixels stay as
  // they were.
  const gdi::Region region = gdi::Region::FromPolygonShown(polygon, gdi::PolyFill::Alternate, dc.ShownBox());
  if (!colorFlag) {
    dc.FillRgn(region, gdi::SolidBrush(Color16(15)));
    return;
  }
  const bool back = st.BackStyle == 1;
  // Fill styles above 6 name no pattern: no hatch.
  const bool hatch = st.FillStyle > 0 && st.FillStyle <= 6;
  if (back && hatch) {
    const gdi::BkMode oldMode = dc.SetBkMode(gdi::BkMode::Opaque);
    const gdi::Rgb oldColor = dc.SetBkColor(st.BackColor);
    dc.FillRgn(region, gdi::HatchBrush(HatchOf(st.FillStyle), st.FillColor));
    dc.SetBkColor(oldColor);
    dc.SetBkMode(oldMode);
  } else if (back) {
    dc.FillRgn(region, gdi::SolidBrush(st.BackColor));
  } else if (hatch) {
    dc.FillRgn(region, gdi::HatchBrush(HatchOf(st.FillStyle), st.FillColor));
  }
}

void DrawPartEdges(gdi::Dc& dc, const PartRow& part, int16_t backStyle, gdi::Rgb color,
                   const std::array<int16_t, 4>& styles, const std::array<int16_t, 4>& widths, bool colorFlag,
                   bool linePass) {
  const ConvState& c = Conv();
  std::array<PointXY, 5> Q;
  for (size_t i = 0; i < 4; ++i) {
    Q[i] = part.Pt[i];
    RealToZmn(Q[i]);
  }
  Q[4] = Q[0];
  const gdi::Rgb col = ColorOrWhite(colorFlag, color);
  for (size_t k = 0; k < 4; ++k) {
    const int16_t j = part.DStyle[k];
    int16_t s = 0, w = 1, b = 0;
    if (j >= 1 && j <= 4) {
      s = styles[static_cast<size_t>(j - 1)];
      w = widths[static_cast<size_t>(j - 1)];
      b = backStyle;
    }
    const bool draw = linePass ? s > 0 : (s == 0 && b > 0 && j != 0);
    if (!draw) continue;
    const double dX = static_cast<double>(Q[k + 1].X) - Q[k].X, dY = static_cast<double>(Q[k + 1].Y) - Q[k].Y;
    const double L = std::sqrt(dX * dX + dY * dY);
    if (!(L > c.DeviceTpp.X)) continue;
    // One device pixel further, so that the pixel of the far corner is painted.
    const PointXY E{Sng(Q[k].X + (L + c.DeviceTpp.X) * dX / L), Sng(Q[k].Y + (L + c.DeviceTpp.Y) * dY / L)};
    PenScope pen(dc, gdi::SolidPen(PenWidthPx(w), col));
    DrawWideLine(dc, WidthCount(w), s, Segment{Q[k], E});
  }
}

void DrawPartContours(gdi::Dc& dc, const ContourLevels& levels, const PartRow& part, gdi::Rgb color,
                      bool colorFlag) {
  std::vector<Segment3> segs;
  FaceContourPts(part, levels, segs);
  if (segs.empty()) return;
  const gdi::Rgb col = ColorOrWhite(colorFlag, color);
  PenScope pen(dc, gdi::SolidPen(1, col));
  for (const Segment3& s : segs) {
    PointXY a{s[0].X, s[0].Y}, b{s[1].X, s[1].Y};
    RealToZmn(a);
    RealToZmn(b);
    const std::array<PointXY, 2> line = {a, b};
    DrawPolyline(dc, line);
    DrawPixel(dc, b, col);  // the line leaves out its last pixel
  }
}

namespace {

// A part of the given style; for a site's contours plotRs stands on its row.
db::Status DrawStyledPart(gdi::Dc& dc, db::Recordset& layerRs, db::Recordset& plotRs, const PartRow& part,
                          const PartStyle& st, bool colorFlag, bool contourFlag) {
  if (std::fabs(part.a.Z) > 0.01f && (st.BackStyle > 0 || st.FillStyle > 0)) FillPart(dc, part, st, colorFlag);
  if (Conv().PenScale == 1.0f)
    DrawPartEdges(dc, part, st.BackStyle, st.BackColor, st.EdgeStyle, st.EdgeWidth, colorFlag, false);
  if (part.Knd == 5 && contourFlag) {
    // The site's own layer decides whether its contours show.
    FieldReader pf(plotRs);
    const int16_t owner = pf.Int("LayerNo");
    if (!pf.status().ok()) return pf.status();
    if (owner >= 1 && owner <= 10) {
      if (db::Status s = layerRs.MoveTo(owner - 1); !s.ok()) return s;
      FieldReader lf(layerRs);
      const bool zf = lf.Bool("Zf");
      const ContourLevels levels = {lf.Point("Zp(1)"), lf.Point("Zp(2)")};
      if (!lf.status().ok()) return lf.status();
      if (zf) DrawPartContours(dc, levels, part, st.LineColor, colorFlag);
    }
  }
  DrawPartEdges(dc, part, st.BackStyle, st.LineColor, st.EdgeStyle, st.EdgeWidth, colorFlag, true);
  return db::Ok();
}

}  // namespace

db::Status DrawPart(gdi::Dc& dc, db::Recordset& layerRs, db::Recordset& plotRs, db::Recordset& planeRs,
                    const PartRow& part, bool colorFlag, bool contourFlag) {
  PartStyle st;
  auto has = StyleOf(plotRs, planeRs, part, st);
  if (!has.ok()) return has.status();
  if (!*has) return db::Ok();
  return DrawStyledPart(dc, layerRs, plotRs, part, st, colorFlag, contourFlag);
}

namespace {

// Bounds the drawing of each part on the device under its DrawnPartKey.
class PartBounds {
 public:
  PartBounds(gdi::Dc& dc, size_t parts) : dc_(dc) { earlier_.reserve(parts); }
  class Scope {
   public:
    Scope(PartBounds& b, const PartRow& part) : dc_(b.dc_) {
      const uint32_t face = static_cast<uint32_t>(static_cast<uint16_t>(part.Knd)) << 16 | static_cast<uint16_t>(part.Dms);
      dc_.ObjectBegin(DrawnPartKey(part.Knd, part.Dms, b.earlier_[face]++));
    }
    ~Scope() { dc_.ObjectEnd(); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    gdi::Dc& dc_;
  };

 private:
  gdi::Dc& dc_;
  std::unordered_map<uint32_t, uint32_t> earlier_;
};

}  // namespace

db::Status DrawLayerParts(gdi::Dc& dc, db::Database& db, int16_t layer, bool colorFlag, bool contourFlag) {
  const std::string name = "Ly" + std::to_string(layer) + "Part";
  if (!TableExists(db, name)) return db::Ok();
  auto layers = db.OpenTable("Layer");
  if (!layers.ok()) return layers.status();
  auto plots = db.OpenTable("Plot");
  if (!plots.ok()) return plots.status();
  auto planes = db.OpenTable("Plane");
  if (!planes.ok()) return planes.status();
  DrawReport report;
  // The parts read at once, and the styles of the plots and planes too where
  // the parts are many beside them; a table that would not read so is read
  // row by row, which reports its faults.
  if (auto all = PartRowsAtOnce(db, name)) {
    // The planes' styles kept by the read of the project cost nothing to
    // take: the tables are not counted then.
    const bool kept = KeptColumnGrid(db, "Plane", PlaneStyleColumns()).has_value();
    auto plotRows = kept ? db::Result<int64_t>(0) : plots->RecordCount();
    auto planeRows = kept ? db::Result<int64_t>(0) : planes->RecordCount();
    std::optional<StyleGrids> styles;
    if (plotRows.ok() && planeRows.ok() &&
        static_cast<int64_t>(all->size()) * kRowsPerSeek >= *plotRows + *planeRows) {
      styles = ReadStyleGrids(db);
      if (!styles->plot || !styles->plane) styles.reset();
    }
    PartBounds bounds(dc, all->size());
    for (const PartRow& part : *all) {
      const PartBounds::Scope scope(bounds, part);
      if (!styles) {
        report.Note(DrawPart(dc, *layers, *plots, *planes, part, colorFlag, contourFlag));
        continue;
      }
      PartStyle st;
      if (!GridStyleOf(*styles, part, st)) continue;
      if (part.Knd == 5 && contourFlag) {
        // The contours read the site's own row.
        auto has = MoveToRowIfAny(*plots, part.Dms);
        if (!has.ok() || !*has) {
          report.Note(has.ok() ? db::Ok() : has.status());
          continue;
        }
      }
      report.Note(DrawStyledPart(dc, *layers, *plots, part, st, colorFlag, contourFlag));
    }
    return report.status();
  }
  auto parts = db.OpenTable(name);
  if (!parts.ok()) return parts.status();
  PartBounds bounds(dc, 0);
  PartRowReader reader(*parts);
  for (; !parts->Eof(); (void)parts->MoveNext()) {
    PartRow part;
    if (db::Status s = reader.Read(part); !s.ok()) return s;
    const PartBounds::Scope scope(bounds, part);
    report.Note(DrawPart(dc, *layers, *plots, *planes, part, colorFlag, contourFlag));
  }
  return report.status();
}

}  // namespace hgn
