#pragma once
// What the object drawing reaches of other parts of the program: the project
// texts that a line can show, the ground-level work and the sun's azimuth of
// the regulation side, and the renderers of the kinds that are drawn
// elsewhere (sites, roads, markers, compasses, report tables, pictures, the
// layer's plan-view parts). The program fills one table at start-up; a slot
// left empty draws nothing (tests use stand-ins).

#include <cstdint>
#include <functional>

#include <QString>

#include "geometry/point.h"
#include "platform/db/db.h"
#include "platform/gdi/dc.h"

namespace hgn {

struct RenderServices {
  // The text of the project for a datum code of a line (1, 3 to 11, 13 to 21).
  std::function<QString(db::Database&, int16_t code)> ProjectSummaryText;

  // Ground level of a layer: recomputation, the region of its polygons in
  // device pixels grown by `grow` pixels, and a label point moved off it.
  std::function<db::Status(db::Database&, int16_t layer)> GroundLevelCalc;
  std::function<db::Status(db::Database&, int16_t layer, gdi::Region& region, int32_t grow)> GroundRgnMake;
  std::function<void(const gdi::Region& region, PointXY& point)> LabelPosOutsideRgn;

  // Degrees from south, positive towards the west.
  std::function<float(double observedTime, float latitude, float longitude)> SunAzimuth;
  // Paper millimetres of report table kind 0 to 3 for the data of a layer.
  std::function<db::Status(db::Database&, int16_t dataLayer, int16_t kind, float& width, float& height)>
      ReportTableSize;

  // Renderers by kind; the last argument is the colour flag (false: white).
  std::function<db::Status(gdi::Dc&, db::Database&, int16_t layer, bool show, bool zf)> DrawLayerParts;
  std::function<db::Status(gdi::Dc&, db::Database&, int32_t row, float northAzimuth, float sunAzimuth,
                           double observedTime, bool colorFlag)>
      DrawCompasObj;
  std::function<db::Status(gdi::Dc&, int16_t layer, db::Database&, int32_t row, bool colorFlag)> DrawPlotObj;
  std::function<db::Status(gdi::Dc&, db::Database&, int32_t row, bool colorFlag)> DrawRoadObj;
  std::function<db::Status(gdi::Dc&, db::Database&, int32_t row, bool colorFlag)> DrawMarkerObj;
  std::function<db::Status(gdi::Dc&, db::Database&, int16_t layer, int32_t row, bool colorFlag)> DrawPictureObj;
  std::function<db::Status(gdi::Dc&, db::Database&, int32_t row, bool colorFlag)> DrawSiteAreaTable;
  std::function<db::Status(gdi::Dc&, db::Database&, int32_t row, bool colorFlag)> DrawAvgGLTable;
  std::function<db::Status(gdi::Dc&, db::Database&, int32_t row, float gl, int16_t layerScale, bool colorFlag)>
      DrawAvgGLDiagram;
  std::function<db::Status(gdi::Dc&, db::Database&, int32_t row, int16_t restriction5, int16_t restriction1,
                           bool colorFlag)>
      DrawShadowHoursTable;
};

// A table with every slot empty.
const RenderServices& NoRenderServices();

// Keeps the first failure of a drawing that goes on after it: a paint or a
// print draws what it can and reports one error.
class DrawReport {
 public:
  void Note(const db::Status& s) {
    if (!s.ok() && first_.ok()) first_ = s;
  }
  [[nodiscard]] const db::Status& status() const { return first_; }
  [[nodiscard]] bool ok() const { return first_.ok(); }

 private:
  db::Status first_;
};

}  // namespace hgn
