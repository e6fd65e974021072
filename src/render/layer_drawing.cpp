/*
 * Draws the layers and single objects held in the working database and paints them out again in
 * white. DrawLayer clips to the layer's margin, draws its parts and derived lines, and then the
 * shown rows of its list LB(n) in order. DrawOtherLayers does the same for the other layers
 * switched on, with Conv() set to each one's scale and origin for that time. Single objects go
 * through DrawObject, which chooses by kind and calls the renderers in RenderServices; a renderer
 * that is not set draws nothing. Failures inside a layer are collected in a DrawReport, so one bad
 * object does not stop the rest.
 */
#include "render/layer_drawing.h"

#include <array>
#include <exception>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "geometry/coords.h"
#include "geometry/numbers.h"
#include "model/column_grid.h"
#include "model/rowaccess.h"
#include "render/derived_lines.h"
#include "render/line_objects.h"
#include "render/object_rows.h"
#include "render/path_objects.h"
#include "render/primitives.h"

namespace hgn {

namespace {

const MarginRect kWholeSheet{};

db::Status Failure(const char* what) { return db::Status::Error(QString::fromUtf8(what)); }

// Layers are numbered from 1 while rows and DispLayer count from 0; without this check layer 0
// would ask for row -1.
db::Status LayerInRange(int16_t layer) {
  if (layer < 1 || layer > 10) return db::Status::Error(QStringLiteral("layer %1 out of range").arg(layer));
  return db::Ok();
}

// Runs a drawing and turns anything thrown inside it into a failure, so that
// nothing escapes a paint or a print.
template <class F>
db::Status Guarded(F&& f) {
  try {
    // The result of f passes through unchanged; only exceptions are turned into a Status.
    return f();
  } catch (const std::exception& e) {
    return db::Status::Error(QStringLiteral("drawing failed: %1").arg(QString::fromUtf8(e.what())));
  } catch (...) {
    return Failure("drawing failed");
  }
}

// What the layer drawing reads of a Layer row.
struct LayerRow {
  // The first four flags switch the measure lines, the MSL and MTL levels and the ground groups
  // on. Zf is only passed on to DrawLayerParts.
  bool BMLDsp = false, MSLDsp = false, MTLDsp = false, GpDsp = false, Zf = false;
  int16_t MsInterval = 0;
  MarginRect Margin;
  float Azimuth = 0.0f;
  // Entry i - 1 tells whether layer i is drawn along with this one.
  std::array<bool, 10> DispLayer{};
  int16_t LayerScale = 0;
  float OriginLeft = 0.0f, OriginTop = 0.0f;
  float GL = 0.0f;
};

// Reads all columns first and asks the reader's status once at the end, so a row is returned whole
// or not at all.
db::Result<LayerRow> ReadLayerRow(db::Database& db, int16_t layer) {
  if (db::Status s = LayerInRange(layer); !s.ok()) return s;
  auto rs = db.OpenTable("Layer");
  if (!rs.ok()) return rs.status();
  if (db::Status s = rs->MoveTo(layer - 1); !s.ok()) return s;
  FieldReader f(*rs);
  LayerRow r;
  r.BMLDsp = f.Bool("BMLDsp");
  r.MSLDsp = f.Bool("MSLDsp");
  r.MTLDsp = f.Bool("MTLDsp");
  r.GpDsp = f.Bool("GpDsp");
  r.Zf = f.Bool("Zf");
  r.MsInterval = f.Int("MsInterval");
  r.Azimuth = f.Single("Azimuth");
  for (int i = 0; i < 10; ++i)
    r.DispLayer[static_cast<size_t>(i)] = f.Bool("DispLayer(" + std::to_string(i + 1) + ")");
  r.LayerScale = f.Int("LayerScale");
  r.OriginLeft = f.Single("OriginLeft");
  r.OriginTop = f.Single("OriginTop");
  r.GL = f.Single("GL");
  if (!f.status().ok()) return f.status();
  FrameRect m;
  // The false makes this a read: m is filled from the columns that begin with Merge.
  if (db::Status s = RectFieldRW(*rs, "Merge", m, false); !s.ok()) return s;
  r.Margin = MarginRect{m.Left, m.Top, m.Right, m.Bottom};
  return r;
}

// Leaves the clip on the whole sheet however the drawing ends.
class WholeSheetAtEnd {
 public:
  explicit WholeSheetAtEnd(gdi::Dc& dc) : dc_(dc) {}
  // Being a destructor, this also runs on an early return and when a renderer throws.
  ~WholeSheetAtEnd() { SetClipRect(dc_, kWholeSheet); }
  // A copy would reset the clip a second time, at the end of its own life.
  WholeSheetAtEnd(const WholeSheetAtEnd&) = delete;
  WholeSheetAtEnd& operator=(const WholeSheetAtEnd&) = delete;

 private:
  gdi::Dc& dc_;
};

// Leaves the record set on the row, and callers count on that: DrawArcObj is given no row number
// and draws the row on which the set stands.
db::Result<int16_t> GroupOf(db::Recordset& rs, int32_t row) {
  if (db::Status s = rs.MoveTo(row); !s.ok()) return s;
  return rs.Int16("Grp");
}

struct ShadeRow {
  double ObservedTime = 0;
  float Latitude = 0, Longitude = 0;
  int16_t Restriction5 = 0, Restriction1 = 0;
};

// Moves to no row, so it reads the one on which a newly opened set stands.
db::Result<ShadeRow> ReadShade(db::Database& db) {
  auto rs = db.OpenTable("Shade");
  if (!rs.ok()) return rs.status();
  FieldReader f(*rs);
  ShadeRow s;
  s.ObservedTime = f.Double("ObservedTime");
  s.Latitude = f.Single("Latitude");
  s.Longitude = f.Single("Longitude");
  s.Restriction5 = f.Int("Restriction5");
  s.Restriction1 = f.Int("Restriction1");
  if (!f.status().ok()) return f.status();
  return s;
}

// Works in a fixed order: find the data layer, leave if hidden, store the new size, then draw. The
// renderers get only the row number, so the stored box has to be up to date before they run.
db::Status DrawReportTable(gdi::Dc& dc, db::Database& db, int16_t layer, int32_t row, bool colorFlag,
                           const RenderServices& services) {
  auto rs = db.OpenTable("Table");
  if (!rs.ok()) return rs.status();
  if (db::Status s = rs->MoveTo(row); !s.ok()) return s;
  FieldReader f(*rs);
  int16_t data = f.Int("CData");
  const int16_t owner = f.Int("LayerNo");
  const int16_t knd = f.Int("Knd");
  const bool visible = f.Bool("Vsb");
  const float left = f.Single("CRect_Left");
  const float top = f.Single("CRect_Top");
  if (!f.status().ok()) return f.status();
  // No data layer (0) or one out of range: the table's own layer.
  data = DataLayerOf(data, owner, layer);
  // A hidden table leaves here, before its size is worked out, and keeps its stored corners.
  if (!visible) return db::Ok();
  // The top left corner stays and the far corner follows the content: left 10 with a width of 50
  // stores 60 on the right. Without this renderer the stored box is left as it is.
  if (services.ReportTableSize) {
    float w = 0, h = 0;
    if (db::Status s = services.ReportTableSize(db, data, knd, w, h); !s.ok()) return s;
    // A table at the end of the range of Singles keeps its far edges there.
    if (db::Status s = rs->Write({{"CRect_Right", HeldSingle(static_cast<double>(left) + w)},
                                  {"CRect_Bottom", HeldSingle(static_cast<double>(top) + h)}});
        !s.ok())
      return s;
  }
  switch (knd) {
    case 0: return services.DrawSiteAreaTable ? services.DrawSiteAreaTable(dc, db, row, colorFlag) : db::Ok();
    case 1: return services.DrawAvgGLTable ? services.DrawAvgGLTable(dc, db, row, colorFlag) : db::Ok();
    case 2: {
      if (!services.DrawAvgGLDiagram) return db::Ok();
      // The level and scale come from the layer whose data the diagram shows, which need not be
      // the layer being drawn.
      auto dataLayer = ReadLayerRow(db, data);
      if (!dataLayer.ok()) return dataLayer.status();
      return services.DrawAvgGLDiagram(dc, db, row, dataLayer->GL, dataLayer->LayerScale, colorFlag);
    }
    case 3: {
      if (!services.DrawShadowHoursTable) return db::Ok();
      auto shade = ReadShade(db);
      if (!shade.ok()) return shade.status();
      return services.DrawShadowHoursTable(dc, db, row, shade->Restriction5, shade->Restriction1, colorFlag);
    }
    default: return db::Ok();
  }
}

// Returns Ok for a kind it does not draw and for a renderer that is not set, so callers cannot
// tell from the status whether anything was drawn. EraseObject passes colorFlag false to get the
// same shape in white.
db::Status DrawObject(gdi::Dc& dc, db::Database& db, int16_t layer, int16_t kind, int32_t row, bool colorFlag,
                      const RenderServices& services) {
  switch (kind) {
    case 1: {
      // Tested first, so that the Layer and Shade rows are not read for nothing.
      if (!services.DrawCompasObj) return db::Ok();
      auto lr = ReadLayerRow(db, layer);
      if (!lr.ok()) return lr.status();
      auto shade = ReadShade(db);
      if (!shade.ok()) return shade.status();
      const float sun =
          services.SunAzimuth ? services.SunAzimuth(shade->ObservedTime, shade->Latitude, shade->Longitude) : 0.0f;
      return services.DrawCompasObj(dc, db, row, lr->Azimuth, sun, shade->ObservedTime, colorFlag);
    }
    case 2:
    case 3: {
      auto rs = db.OpenTable(kind == 2 ? "Line" : "Arc");
      if (!rs.ok()) return rs.status();
      // Fetches the group and at the same time puts the set on the row that is drawn below.
      auto grp = GroupOf(*rs, row);
      if (!grp.ok()) return grp.status();
      if (*grp != 0) return db::Ok();  // drawn by its path
      return kind == 2 ? DrawLineObj(dc, *rs, db, row, 0, 0.0f, colorFlag, services)
                       : DrawArcObj(dc, *rs, db, colorFlag);
    }
    case 4: {
      // A path's members are rows of Line and Arc, so all three tables have to be open.
      auto lines = db.OpenTable("Line");
      if (!lines.ok()) return lines.status();
      auto arcs = db.OpenTable("Arc");
      if (!arcs.ok()) return arcs.status();
      auto paths = db.OpenTable("Path");
      if (!paths.ok()) return paths.status();
      auto grp = GroupOf(*paths, row);
      if (!grp.ok()) return grp.status();
      if (*grp != 0) return db::Ok();  // drawn by the path it is nested in
      auto lr = ReadLayerRow(db, layer);
      if (!lr.ok()) return lr.status();
      return DrawPathObj(dc, MarginRegion(lr->Margin), *paths, *lines, *arcs, db, row, colorFlag, services);
    }
    case 5: return services.DrawPlotObj ? services.DrawPlotObj(dc, layer, db, row, colorFlag) : db::Ok();
    case 6: return services.DrawRoadObj ? services.DrawRoadObj(dc, db, row, colorFlag) : db::Ok();
    case 9: return services.DrawMarkerObj ? services.DrawMarkerObj(dc, db, row, colorFlag) : db::Ok();
    case 10: return DrawReportTable(dc, db, layer, row, colorFlag, services);
    case 11: return services.DrawPictureObj ? services.DrawPictureObj(dc, db, layer, row, colorFlag) : db::Ok();
    default: return db::Ok();  // planes and solids appear through the layer's parts
  }
}

// The free lines and arcs of the layer whose own drawing this is are drawn
// within bounds (DrawnObjectKey), so that a recording can leave them out.
// The (Obj, Dms) of the shown rows of LB(layer) from row 1 on, in the
// list's order, read in one statement; nothing when a row would not read as
// a record set reads it (the walk then reports it at its turn).
std::optional<std::vector<std::pair<int16_t, int16_t>>> ShownListRows(db::Database& db, int16_t layer) {
  std::vector<std::pair<int16_t, int16_t>> rows;
  // A list kept as just written (a project just read) is not read again.
  if (const std::optional<ColumnGrid> kept = KeptColumnGrid(db, db::Indexed("LB", layer), LayerListGridColumns())) {
    // Starts at 1 because row 0 stands for the layer itself. The grid's columns are used in the
    // order Dsp, Obj, Dms, unlike the statement below.
    for (size_t pos = 1; pos < kept->rows(); ++pos)
      if (kept->Bool(pos, 0)) rows.emplace_back(kept->Int16(pos, 1), kept->Int16(pos, 2));
    return rows;
  }
  // SQLite accepts OFFSET only after a LIMIT, and -1 means no limit. The offset of 1 skips the
  // layer's own row.
  auto q = db.Prepare("SELECT \"Obj\", \"Dms\", \"Dsp\" FROM " + db::Quoted(db::Indexed("LB", layer)) +
                      " ORDER BY rowid LIMIT -1 OFFSET 1");
  if (!q.ok()) return std::nullopt;
  for (;;) {
    const db::Result<bool> row = q->Step();
    // What has been gathered is dropped. Nothing has been drawn from it yet, so the walk can start
    // afresh without drawing a row twice.
    if (!row.ok()) return std::nullopt;
    if (!*row) break;
    const auto obj = db::ToInt16(q->Column(0));
    const auto dms = db::ToInt16(q->Column(1));
    const auto dsp = db::ToBool(q->Column(2));
    // Tested before Dsp, so even a hidden row that will not convert sends the whole list to the
    // walk.
    if (!obj.ok() || !dms.ok() || !dsp.ok()) return std::nullopt;
    if (*dsp) rows.emplace_back(*obj, *dms);
  }
  return rows;
}

// Draws one layer with Conv() as it stands; the caller sets scale and origin and catches
// exceptions. markObjects brackets the free lines and arcs for a recording.
db::Status DrawLayerUnguarded(gdi::Dc& dc, db::Database& db, int16_t layer, const RenderServices& services,
                              bool markObjects) {
  auto read = ReadLayerRow(db, layer);
  if (!read.ok()) return read.status();
  const LayerRow& lr = *read;
  DrawReport report;
  SetClipRect(dc, lr.Margin);
  WholeSheetAtEnd wholeSheet(dc);

  // The parts and derived lines come first, so the listed objects are painted over them.
  if (services.DrawLayerParts) report.Note(services.DrawLayerParts(dc, db, layer, true, lr.Zf));
  if (lr.BMLDsp) report.Note(DrawMeasureLines(dc, db, layer, true));
  if (lr.MSLDsp) report.Note(DrawShadowLineLevels(dc, db, layer, QStringLiteral("MSL"), true, lr.MsInterval));
  if (lr.MTLDsp) report.Note(DrawShadowLineLevels(dc, db, layer, QStringLiteral("MTL"), true, lr.MsInterval));
  if (lr.GpDsp) report.Note(DrawGroundGroups(dc, db, layer, true, services));

  const gdi::Region margin = MarginRegion(lr.Margin);
  // Opened once for all rows. A table that fails to open is reported only when a row needs it, and
  // objects of other kinds are still drawn.
  auto lines = db.OpenTable("Line");
  auto arcs = db.OpenTable("Arc");
  auto paths = db.OpenTable("Path");
  auto list = db.OpenTable("LB(" + std::to_string(layer) + ")");
  // Without the list no object can be drawn, but what was drawn above stays and earlier failures
  // are kept in the report.
  if (!list.ok()) {
    report.Note(list.status());
    return report.status();
  }
  // Row 0 stands for the layer itself and is never drawn.
  if (db::Status s = list->MoveTo(1); !s.ok()) {
    report.Note(s);
    return report.status();
  }
  // Lines, arcs and paths use the sets opened above instead of going through DrawObject, which
  // would open the tables anew for each row. An exception from one of them ends the layer and is
  // caught by the caller's Guarded.
  const auto drawRow = [&](int16_t obj, int16_t dms) {
    if (obj == 2 || obj == 3 || obj == 4) {
      auto& rs = obj == 2 ? lines : (obj == 3 ? arcs : paths);
      if (!rs.ok()) {
        report.Note(rs.status());
        return;
      }
      auto grp = GroupOf(*rs, dms);
      if (!grp.ok()) {
        report.Note(grp.status());
        return;
      }
      if (*grp != 0) return;  // members are drawn by their path
      if (obj == 2 || obj == 3) {
        if (markObjects) dc.ObjectBegin(DrawnObjectKey(obj, dms));
        report.Note(obj == 2 ? DrawLineObj(dc, *lines, db, dms, 0, 0.0f, true, services) : DrawArcObj(dc, *arcs, db, true));
        if (markObjects) dc.ObjectEnd();
      } else if (lines.ok() && arcs.ok()) {
        // Drawing the path needs its own set and both member sets; if one of those failed to open,
        // its status is noted instead.
        report.Note(DrawPathObj(dc, margin, *paths, *lines, *arcs, db, dms, true, services));
      } else {
        report.Note(lines.ok() ? arcs.status() : lines.status());
      }
      return;
    }
    // Guarded one by one, so an exception in one object's renderer costs that object and the list
    // goes on.
    report.Note(Guarded([&] { return DrawObject(dc, db, layer, obj, dms, true, services); }));
  };
  // The rows from 1 read at once (a walk row by row costs more than the
  // drawing of most rows); a list that will not read so is walked.
  if (const auto rows = ShownListRows(db, layer)) {
    for (const auto& [obj, dms] : *rows) drawRow(obj, dms);
    return report.status();
  }
  // The set already stands on row 1 from the MoveTo above, so the layer's own row is skipped here
  // too.
  for (; !list->Eof(); (void)list->MoveNext()) {
    FieldReader f(*list);
    const int16_t obj = f.Int("Obj");
    const int16_t dms = f.Int("Dms");
    const bool dsp = f.Bool("Dsp");
    if (!f.status().ok()) {
      report.Note(f.status());
      // The unreadable row is noted and passed over; the loop header still moves on to the next
      // one.
      continue;
    }
    if (!dsp) continue;
    drawRow(obj, dms);
  }
  return report.status();
}

db::Status EraseSolidOnce(gdi::Dc& dc, db::Recordset& planeRs, db::Database& db, int32_t row,
                          std::set<int32_t>& visited) {
  // Solids may contain each other. If solid 3 lists 5 and 5 lists 3, the second visit to 3 stops
  // here instead of recursing without end.
  if (!visited.insert(row).second) return db::Ok();  // a solid met again: its planes are done
  const std::string name = "SList(" + std::to_string(row) + ")";
  // A solid without a list has nothing to paint out, which is no failure.
  if (!db.TableExists(name)) return db::Ok();
  auto list = db.OpenTable(name);
  if (!list.ok()) return list.status();
  DrawReport report;
  for (; !list->Eof(); (void)list->MoveNext()) {
    FieldReader f(*list);
    const int16_t obj = f.Int("Obj");
    const int16_t dms = f.Int("Dms");
    const bool disp = f.Bool("Disp");
    if (!f.status().ok()) {
      report.Note(f.status());
      continue;
    }
    if (!disp) continue;
    // ErasePlane moves the shared set to its own row, so it does not matter where an inner solid
    // left it. The list being walked belongs to this call alone.
    if (obj == 7) report.Note(ErasePlane(dc, planeRs, dms));
    if (obj == 8) report.Note(EraseSolidOnce(dc, planeRs, db, dms, visited));
  }
  return report.status();
}

// The prefix names the four corner columns, so one routine serves report tables and pictures. The
// stored box is used as it is, without working out a size.
db::Status EraseBox(gdi::Dc& dc, db::Database& db, const char* table, const char* prefix, int32_t row) {
  auto rs = db.OpenTable(table);
  if (!rs.ok()) return rs.status();
  if (db::Status s = rs->MoveTo(row); !s.ok()) return s;
  FrameRect r;
  if (db::Status s = RectFieldRW(*rs, prefix, r, false); !s.ok()) return s;
  DrawRectBox(dc, PointXY{r.Left, r.Top}, PointXY{r.Right, r.Bottom}, Color16(15), true);
  return db::Ok();
}

// Takes the point by value because RealToZmn converts it in place.
gdi::PointL Pixel(PointXY p) {
  RealToZmn(p);
  return gdi::PointL{PxX(p.X), PxY(p.Y)};
}

}  // namespace

db::Status DrawLayer(gdi::Dc& dc, db::Database& db, int16_t layer, const RenderServices& services) {
  // Every object's rows read (and its text box written) in one transaction.
  db::Batch batch(db);
  // The guard lies inside the batch's lifetime, so an exception has become a Status before the
  // batch ends.
  return Guarded([&] { return DrawLayerUnguarded(dc, db, layer, services, true); });
}

db::Status DrawOtherLayers(gdi::Dc& dc, db::Database& db, int16_t layer, const RenderServices& services) {
  db::Batch batch(db);
  return Guarded([&]() -> db::Status {
    auto base = ReadLayerRow(db, layer);
    if (!base.ok()) return base.status();
    DrawReport report;
    for (int16_t i = 1; i <= 10; ++i) {
      // The layer's own flag is ignored, since DrawLayer draws it. The rest go from 1 to 10, so a
      // higher number lies on top of a lower one.
      if (i == layer || !base->DispLayer[static_cast<size_t>(i - 1)]) continue;
      auto shown = ReadLayerRow(db, i);
      if (!shown.ok()) {
        report.Note(shown.status());
        continue;
      }
      // The shown layer's scale and origin for its drawing only.
      ConvStateGuard restore;
      // The guard is declared inside the loop, so each layer starts from the caller's state and
      // the last one leaves nothing behind.
      Conv().LayerScale = shown->LayerScale;
      Conv().OriginLeft = shown->OriginLeft;
      Conv().OriginTop = shown->OriginTop;
      report.Note(DrawLayerUnguarded(dc, db, i, services, false));
    }
    return report.status();
  });
}

db::Status DrawLayerWithOthers(gdi::Dc& dc, db::Database& db, int16_t layer, const RenderServices& services) {
  DrawReport report;
  // The others are drawn first so that the layer itself ends up on top. It is drawn even when they
  // fail.
  report.Note(DrawOtherLayers(dc, db, layer, services));
  report.Note(DrawLayer(dc, db, layer, services));
  return report.status();
}

db::Status DrawObjectByKind(gdi::Dc& dc, db::Database& db, int16_t layer, int16_t kind, int32_t row, bool colorFlag,
                            const RenderServices& services) {
  // Sets no clip to the layer's margin, unlike EraseObject; the object is drawn within the clip
  // the caller has set.
  return Guarded([&] { return DrawObject(dc, db, layer, kind, row, colorFlag, services); });
}

db::Status EraseObject(gdi::Dc& dc, db::Database& db, int16_t layer, int16_t kind, int32_t row,
                       const RenderServices& services) {
  return Guarded([&]() -> db::Status {
    auto lr = ReadLayerRow(db, layer);
    if (!lr.ok()) return lr.status();
    // Saved before the clip is narrowed to the margin, so the caller's clip returns on every path
    // out of the switch.
    gdi::DcStateGuard state(dc);
    SetClipRect(dc, lr->Margin);
    switch (kind) {
      case 5: return ErasePlot(dc, db, layer, row, services);
      case 7:
      case 8: {
        auto planes = db.OpenTable("Plane");
        if (!planes.ok()) return planes.status();
        return kind == 7 ? ErasePlane(dc, *planes, row) : EraseSolid(dc, *planes, db, row);
      }
      case 10: return EraseTableBox(dc, db, row);
      case 11: return ErasePictureBox(dc, db, row);
      // The remaining kinds are painted out by drawing them again in white. A line, arc or path
      // that belongs to a group draws nothing here, just as in colour.
      default: return DrawObject(dc, db, layer, kind, row, false, services);
    }
  });
}

db::Status ErasePlot(gdi::Dc& dc, db::Database& db, int16_t layer, int32_t row, const RenderServices& services) {
  DrawReport report;
  // A failure here is only noted, so the triangle below is still blanked and the failure returned
  // at the end.
  if (services.DrawPlotObj) report.Note(services.DrawPlotObj(dc, layer, db, row, false));
  auto plots = db.OpenTable("Plot");
  if (!plots.ok()) return plots.status();
  if (db::Status s = plots->MoveTo(row); !s.ok()) return s;
  FieldReader f(*plots);
  std::array<gdi::PointL, 3> corner;
  std::array<int16_t, 3> width{};
  // Width i belongs to the side that starts at corner i: 1 to 2, 2 to 3 and 3 back to 1.
  for (int i = 0; i < 3; ++i) {
    corner[static_cast<size_t>(i)] = Pixel(f.Point("Pt(" + std::to_string(i + 1) + ")"));
    width[static_cast<size_t>(i)] = f.Int("KWidth(" + std::to_string(i + 1) + ")");
  }
  if (!f.status().ok()) return f.status();
  const gdi::Rgb white = Color16(15);
  // Whole-number division: width 1 gives a pen of 3, width 4 one of 4 and width 10 one of 6. Only
  // this first call keeps the returned pen, as the later ones would return a white one.
  const gdi::Pen old = dc.SelectPen(gdi::SolidPen((width[0] - 1) / 3 + 3, white));
  dc.MoveTo(corner[0].x, corner[0].y);
  dc.LineTo(corner[1].x, corner[1].y);
  dc.SelectPen(gdi::SolidPen((width[1] - 1) / 3 + 3, white));
  dc.LineTo(corner[2].x, corner[2].y);
  dc.SelectPen(gdi::SolidPen((width[2] - 1) / 3 + 3, white));
  dc.LineTo(corner[0].x, corner[0].y);
  // The sides are already covered; the polygon blanks the inside, edged with the third side's pen.
  const gdi::Brush oldBrush = dc.SelectBrush(gdi::SolidBrush(white));
  dc.Polygon(corner.data(), 3);
  dc.SelectBrush(oldBrush);
  dc.SelectPen(old);
  return report.status();
}

// Moves the caller's record set to the row and leaves it there. All fields are read before the
// first stroke, so a row that will not read paints nothing.
db::Status ErasePlane(gdi::Dc& dc, db::Recordset& planeRs, int32_t row) {
  if (db::Status s = planeRs.MoveTo(row); !s.ok()) return s;
  FieldReader f(planeRs);
  std::array<gdi::PointL, 4> corner;
  for (int i = 0; i < 4; ++i) corner[static_cast<size_t>(i)] = Pixel(f.Point("Pt(" + std::to_string(i + 1) + ")"));
  const int16_t bwidth = f.Int("BWidth");
  if (!f.status().ok()) return f.status();
  const gdi::Rgb white = Color16(15);
  // The same pen rule as in ErasePlot, with one width for all four sides.
  const gdi::Pen old = dc.SelectPen(gdi::SolidPen((bwidth - 1) / 3 + 3, white));
  dc.MoveTo(corner[0].x, corner[0].y);
  for (int i = 1; i < 4; ++i) dc.LineTo(corner[static_cast<size_t>(i)].x, corner[static_cast<size_t>(i)].y);
  dc.LineTo(corner[0].x, corner[0].y);
  const gdi::Brush oldBrush = dc.SelectBrush(gdi::SolidBrush(white));
  dc.Polygon(corner.data(), 4);
  dc.SelectBrush(oldBrush);
  dc.SelectPen(old);
  return db::Ok();
}

db::Status EraseSolid(gdi::Dc& dc, db::Recordset& planeRs, db::Database& db, int32_t row) {
  // A new set for each call, so solids met in an earlier erasing are painted out again.
  std::set<int32_t> visited;
  return EraseSolidOnce(dc, planeRs, db, row, visited);
}

db::Status EraseTableBox(gdi::Dc& dc, db::Database& db, int32_t row) {
  return EraseBox(dc, db, "Table", "CRect_", row);
}

db::Status ErasePictureBox(gdi::Dc& dc, db::Database& db, int32_t row) {
  return EraseBox(dc, db, "Picture", "PRect_", row);
}

}  // namespace hgn
