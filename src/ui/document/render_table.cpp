#include "ui/document/render_table.h"

#include <memory>

#include "model/value_lists.h"
#include "properties/line_data_text.h"
#include "regulation/ground_level.h"
#include "regulation/report_size.h"
#include "regulation/sun_azimuth.h"
#include "render/object_renderers.h"
#include "render/report_tables.h"

namespace hgn {

namespace {

// The window side of a computation started by the drawing of a report
// table: it runs inside a paint or a print, so it changes no pointer and
// opens no message box; its failure comes back to the drawing as a status.
class DrawingShadowUi : public ShadowUi {
 public:
  void BusyPointer(bool) override {}
  void ShowMessage(const QString&) override {}
  db::Status GroundLevelCalc(db::Database& db, int16_t layer) override { return hgn::GroundLevelCalc(db, layer); }
  db::Status GroundRgnMake(db::Database& db, int16_t layer, gdi::Region& region, int32_t grow) override {
    return hgn::GroundRgnMake(db, layer, region, static_cast<float>(grow));
  }
};

std::function<int16_t()>& SelectedLayerSource() {
  static std::function<int16_t()> source;
  return source;
}

}  // namespace

void SelectedLayerSourceSet(std::function<int16_t()> source) { SelectedLayerSource() = std::move(source); }

ShadowUi& QuietShadowUi() {
  static DrawingShadowUi ui;
  return ui;
}

const RenderServices& ProgramRenderServices() {
  // Built once: the renderers of every kind, the value-list texts of the list
  // database beside the program (checked at start-up; without it captions
  // that come from a list stay empty), the sun's azimuth for the compass, the
  // ground level and the report tables.
  static const RenderServices table = [] {
    std::shared_ptr<const ValueListProvider> lists;
    if (auto opened = ValueLists::Open(); opened.ok())
      lists = std::make_shared<ValueLists>(std::move(opened.value()));
    RenderServices base;
    // A data text that cannot be read is drawn empty: the drawing goes on.
    if (lists) {
      base.ProjectSummaryText = [lists](db::Database& db, int16_t code) {
        const std::function<int16_t()>& source = SelectedLayerSource();
        const int16_t layer = source ? source() : int16_t{1};
        db::Result<QString> text = LineDataText(db, *lists, code, layer);
        return text.ok() ? std::move(text).value() : QString();
      };
    }
    base.GroundLevelCalc = [](db::Database& db, int16_t layer) { return GroundLevelCalc(db, layer); };
    base.GroundRgnMake = [](db::Database& db, int16_t layer, gdi::Region& region, int32_t grow) {
      return GroundRgnMake(db, layer, region, static_cast<float>(grow));
    };
    base.LabelPosOutsideRgn = [](const gdi::Region& region, PointXY& p) { LabelPosOutsideRgn(region, p); };
    base.ReportTableSize = [](db::Database& db, int16_t layer, int16_t kind, float& w, float& h) {
      DrawingShadowUi ui;
      return ReportTableSize(db, layer, kind, w, h, ui);
    };
    base.DrawSiteAreaTable = [](gdi::Dc& dc, db::Database& db, int32_t row, bool colorFlag) {
      return DrawSiteAreaTable(dc, db, row, colorFlag);
    };
    base.DrawAvgGLTable = [](gdi::Dc& dc, db::Database& db, int32_t row, bool colorFlag) {
      return DrawAvgGLTable(dc, db, row, colorFlag);
    };
    base.DrawAvgGLDiagram = [](gdi::Dc& dc, db::Database& db, int32_t row, float gl, int16_t scale,
                               bool colorFlag) { return DrawAvgGLDiagram(dc, db, row, gl, scale, colorFlag); };
    base.DrawShadowHoursTable = [](gdi::Dc& dc, db::Database& db, int32_t row, int16_t r5, int16_t r1,
                                   bool colorFlag) { return DrawShadowHoursTable(dc, db, row, r5, r1, colorFlag); };
    return StandardRenderServices(std::move(lists),
                                  [](double t, float lat, float lon) { return SunAzimuth(t, lat, lon); },
                                  std::move(base));
  }();
  return table;
}

}  // namespace hgn
