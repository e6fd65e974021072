// Shapes far larger than what shows, drawn as the program draws them on the
// drawing area's image (1200 by 850 pixels, an A3 sheet at 1/100): a site
// triangle a hundred thousand kilometres across painted over in white (the
// erasing that ran before every transform of a selection), the same site
// drawn, a compass whose arm is 1e30 mm of paper, and a layer of every kind
// at that span exported as a metafile. Each costs what shows, not what the
// numbers span. Run with HGN_DATA_DIR pointing at the folder of HGNstd.dat.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include <QImage>
#include <QTemporaryDir>

#include "bench_app.h"
#include "fixture_rows.h"
#include "geometry/coords.h"
#include "platform/db/db.h"
#include "platform/gdi/fonts.h"
#include "platform/gdi/painter_dc.h"
#include "render/compass_objects.h"
#include "render/layer_drawing.h"
#include "render/metafile_export.h"
#include "render/object_renderers.h"
#include "render/plot_objects.h"
#include "render/render_services.h"

namespace {

using namespace hgn;

// A working database from the template with one row of the table written.
struct FarDrawing {
  FarDrawing() {
    bench::EnsureApp();
    gdi::InstallFontSubstitutions();
    auto d = db::Database::CopyOfTemplate(db::DataFilePath(QStringLiteral("HGNstd.dat")));
    if (!d.ok()) std::abort();
    db = std::move(d).value();
    image.fill(Qt::white);
    // An A3 sheet at three pixels to the millimetre, scale 1/100, the
    // origin in the middle.
    Conv() = ConvState{};
    Conv().PaperW = 420;
    Conv().PaperH = 297;
    Conv().DevExtX = 1260 * 15;
    Conv().DevExtY = 891 * 15;
    Conv().LayerScale = 100;
    Conv().OriginLeft = 210;
    Conv().OriginTop = 148.5f;
  }
  int32_t Add(const char* table, std::initializer_list<std::pair<const char*, db::Value>> fields) {
    auto rs = db.OpenTable(table);
    if (!rs.ok()) std::abort();
    const int32_t id = static_cast<int32_t>(*rs->RecordCount());
    if (!rs->MoveTo(0).ok()) std::abort();
    db::Row row = *rs->ReadRow();
    row[0] = db::Value(id);
    if (!rs->AppendRow(row).ok() || !rs->MoveTo(id).ok()) std::abort();
    for (const auto& [name, v] : fields)
      if (!rs->Write(name, v).ok()) std::abort();
    return id;
  }

  ConvStateGuard restore;
  db::Database db;
  QImage image{1200, 850, QImage::Format_RGB32};
};

constexpr float kFar = 1e11f;

// The site triangle as the site tool registers it, listed in layer 1.
int32_t FarSite(FarDrawing& d) {
  bench::SiteWriter sites(d.db);
  const int32_t row = sites.Add({PointXY{-kFar, -kFar}, PointXY{kFar, -kFar}, PointXY{kFar, kFar}}, {0.0f, 0.0f, 0.0f});
  sites.Finish();
  return row;
}

void BM_FarSiteErased(benchmark::State& state) {
  FarDrawing d;
  const int32_t row = FarSite(d);
  gdi::ImageDc dc(d.image);
  for (auto _ : state)
    if (!ErasePlot(dc, d.db, 1, row, NoRenderServices()).ok()) state.SkipWithError("failed");
}
BENCHMARK(BM_FarSiteErased)->Unit(benchmark::kMillisecond);

void BM_FarSiteDrawn(benchmark::State& state) {
  FarDrawing d;
  const int32_t row = FarSite(d);
  gdi::ImageDc dc(d.image);
  for (auto _ : state)
    if (!DrawPlotObj(dc, 1, d.db, row, true, nullptr).ok()) state.SkipWithError("failed");
}
BENCHMARK(BM_FarSiteDrawn)->Unit(benchmark::kMillisecond);

void BM_FarCompass(benchmark::State& state) {
  FarDrawing d;
  const int32_t row = d.Add("Compas", {{"Pt_X", 100.0f}, {"Pt_Y", 100.0f}, {"CLeng", 1e30f}, {"CStyle", int16_t{1}},
                                       {"LayerNo", 1}, {"Disp", true}});
  gdi::ImageDc dc(d.image);
  for (auto _ : state)
    if (!DrawCompasObj(dc, d.db, row, 0.0f, 0.0f, 45000.5, true, nullptr).ok()) state.SkipWithError("failed");
}
BENCHMARK(BM_FarCompass)->Unit(benchmark::kMillisecond);

void BM_FarLayerExported(benchmark::State& state) {
  FarDrawing d;
  const int32_t site = FarSite(d);
  const int32_t compass = d.Add("Compas", {{"Pt_X", 100.0f}, {"Pt_Y", 100.0f}, {"CLeng", 1e30f}, {"LayerNo", 1},
                                           {"Disp", true}});
  const int32_t line = d.Add("Line", {{"Pt(1)_X", -kFar}, {"Pt(1)_Y", kFar}, {"Pt(2)_X", kFar}, {"Pt(2)_Y", -kFar},
                                      {"LayerNo", 1}, {"Disp", true}});
  auto lb = d.db.OpenTable("LB(1)");
  (void)site;  // listed by the site writer
  for (const auto& [kind, row] : {std::pair{1, compass}, std::pair{2, line}})
    if (!lb->Append({{"Obj", int16_t(kind)}, {"Dms", row}, {"Fcs", false}, {"Dsp", true}}).ok()) std::abort();
  // The renderers of every kind (no value lists, the sun due south).
  const RenderServices renderers = StandardRenderServices(nullptr, [](double, float, float) { return 0.0f; });
  size_t bytes = 0;
  for (auto _ : state) {
    const db::Result<QByteArray> emf = LayerEmfBytes(d.db, 1, renderers);
    if (!emf.ok()) state.SkipWithError("failed");
    bytes = emf.ok() ? static_cast<size_t>(emf->size()) : 0;
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_FarLayerExported)->Unit(benchmark::kMillisecond);

}  // namespace
