// libFuzzer target of the project file reader and of the drawing of what it
// reads: any bytes either read into the working database or are refused
// leaving it exactly as it was; a file that reads must save again, and each
// of its layers is drawn as the program draws it, onto an image and into a
// metafile, whatever its numbers are.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QString>

#include "geometry/coords.h"
#include "model/part_tables.h"
#include "model/row_geometry.h"
#include "model/value_lists.h"
#include "platform/db/db.h"
#include "platform/gdi/fonts.h"
#include "platform/gdi/painter_dc.h"
#include "projectfile/project_reader.h"
#include "projectfile/project_writer.h"
#include "regulation/ground_level.h"
#include "regulation/report_size.h"
#include "regulation/sun_azimuth.h"
#include "render/layer_drawing.h"
#include "render/metafile_export.h"
#include "render/object_renderers.h"
#include "render/report_tables.h"

namespace {

// The regulation side of a drawing of report tables: no pointer, no message.
class QuietShadowUi : public hgn::ShadowUi {
 public:
  void BusyPointer(bool) override {}
  void ShowMessage(const QString&) override {}
  hgn::db::Status GroundLevelCalc(hgn::db::Database& db, int16_t layer) override {
    return hgn::GroundLevelCalc(db, layer);
  }
  hgn::db::Status GroundRgnMake(hgn::db::Database& db, int16_t layer, hgn::gdi::Region& region,
                                int32_t grow) override {
    return hgn::GroundRgnMake(db, layer, region, static_cast<float>(grow));
  }
};

// The renderers of every kind, as the program fills its table.
hgn::RenderServices Renderers() {
  using namespace hgn;
  std::shared_ptr<const ValueListProvider> lists;
  if (auto opened = ValueLists::Open(); opened.ok()) lists = std::make_shared<ValueLists>(std::move(opened.value()));
  RenderServices base;
  base.GroundLevelCalc = [](db::Database& db, int16_t layer) { return GroundLevelCalc(db, layer); };
  base.GroundRgnMake = [](db::Database& db, int16_t layer, gdi::Region& region, int32_t grow) {
    return GroundRgnMake(db, layer, region, static_cast<float>(grow));
  };
  base.LabelPosOutsideRgn = [](const gdi::Region& region, PointXY& p) { LabelPosOutsideRgn(region, p); };
  base.ReportTableSize = [](db::Database& db, int16_t layer, int16_t kind, float& w, float& h) {
    QuietShadowUi ui;
    return ReportTableSize(db, layer, kind, w, h, ui);
  };
  base.DrawSiteAreaTable = [](gdi::Dc& dc, db::Database& db, int32_t row, bool colorFlag) {
    return DrawSiteAreaTable(dc, db, row, colorFlag);
  };
  base.DrawAvgGLTable = [](gdi::Dc& dc, db::Database& db, int32_t row, bool colorFlag) {
    return DrawAvgGLTable(dc, db, row, colorFlag);
  };
  base.DrawAvgGLDiagram = [](gdi::Dc& dc, db::Database& db, int32_t row, float gl, int16_t scale, bool colorFlag) {
    return DrawAvgGLDiagram(dc, db, row, gl, scale, colorFlag);
  };
  base.DrawShadowHoursTable = [](gdi::Dc& dc, db::Database& db, int32_t row, int16_t r5, int16_t r1,
                                 bool colorFlag) { return DrawShadowHoursTable(dc, db, row, r5, r1, colorFlag); };
  return StandardRenderServices(std::move(lists), [](double t, float lat, float lon) { return SunAzimuth(t, lat, lon); },
                                std::move(base));
}

struct State {
  hgn::db::Database work;
  hgn::db::Database types;
  hgn::RenderServices renderers;
  QImage image;
};

State* Init() {
  // Drawing needs the platform's fonts, without a screen.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "hgn_reader_fuzz";
  static char* argv[] = {name, nullptr};
  static QGuiApplication app(argc, argv);
  hgn::gdi::InstallFontSubstitutions();
  auto* s = new State;
  auto work = hgn::db::Database::CopyOfTemplate(hgn::db::DataFilePath(QStringLiteral("HGNstd.dat")));
  auto types = hgn::db::Database::Open(hgn::db::DataFilePath(QStringLiteral("HGNtype.dat")), hgn::db::OpenMode::ReadOnly);
  if (!work.ok() || !types.ok()) {
    std::fprintf(stderr, "the data files are missing: set HGN_DATA_DIR\n");
    std::abort();
  }
  s->work = std::move(work).value();
  s->types = std::move(types).value();
  s->renderers = Renderers();
  // A drawing area of a sheet at one pixel to the paper millimetre.
  s->image = QImage(420, 297, QImage::Format_RGB32);
  return s;
}

int64_t TableCount(hgn::db::Database& db) {
  auto v = db.Scalar("SELECT count(*) FROM sqlite_master");
  return v.ok() ? v->asInt() : -1;
}

// Each layer that lists objects drawn onto the drawing area's image and
// exported as a metafile, under the layer's conversion state. A drawing may
// fail (a damaged row) but must end, and cost what it can show.
void DrawLayers(State& s) {
  const hgn::ConvStateGuard restore;
  for (int16_t layer = 1; layer <= 10; ++layer) {
    const std::string list = hgn::db::Indexed("LB", layer);
    if (!s.work.TableExists(list)) continue;
    hgn::Conv() = hgn::ConvState{};
    const hgn::PointXY extent{420.0f * 15.0f, 297.0f * 15.0f};
    if (!hgn::LayerConvSet(s.work, layer, extent, 420, 297).ok()) continue;
    s.image.fill(Qt::white);
    {
      hgn::gdi::ImageDc dc(s.image);
      (void)hgn::DrawLayerWithOthers(dc, s.work, layer, s.renderers);
    }
    (void)hgn::LayerEmfBytes(s.work, layer, s.renderers);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static State* s = Init();
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  // Every input starts from the same fresh database.
  hgn::db::Savepoint outer(s->work);
  const int64_t tables = TableCount(s->work);
  auto projectRow = s->work.Scalar("SELECT group_concat(\"FileName\") FROM \"Project\"");
  const hgn::ReadOutcome r = hgn::ReadProjectData(s->work, bytes, QStringLiteral("fuzz.hgn"), s->types);
  // The overlays a read prepares on workers are part of its work: done
  // before the leak check looks at what the input left.
  hgn::LayerOverlaysSettle();
  if (r.ok) {
    if (!hgn::ProjectFileBytes(s->work).ok()) {
      std::fprintf(stderr, "a file that reads does not save\n");
      std::abort();
    }
    DrawLayers(*s);
    hgn::LayerOverlaysSettle();
  } else {
    auto after = s->work.Scalar("SELECT group_concat(\"FileName\") FROM \"Project\"");
    if (TableCount(s->work) != tables || !after.ok() || !projectRow.ok() || !(*after == *projectRow)) {
      std::fprintf(stderr, "a refused file changed the database\n");
      std::abort();
    }
  }
  (void)outer.Rollback();
  return 0;
}
