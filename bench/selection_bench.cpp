// Selecting every object of a layer of 5,000 objects by dragging a window
// around the whole sheet, and drawing the grips of that selection into a
// back buffer the size of the sheet. Target: under 100 ms together, so that
// the marks follow the mouse-up at once. Arg 0 starts from nothing selected,
// arg 1 from the whole layer selected (which the drag empties first).
// Run with HGN_DATA_DIR pointing at the folder of HGNstd.dat.
#include <benchmark/benchmark.h>

#include <QImage>

#include "bench_layers.h"
#include "edit/selection_grips.h"
#include "edit/selection_pick.h"
#include "model/object_list.h"
#include "model/selection_reset.h"
#include "platform/gdi/painter_dc.h"

namespace {

using hgn::PointXY;
namespace db = hgn::db;

void BM_WindowSelectAllAndGrips(benchmark::State& state) {
  db::Database work = hgn::bench::MakeLayer();
  hgn::bench::ScreenState();
  // The object list holds the layer's entry: the layer stays current.
  hgn::ObjList() = hgn::ObjListState{};
  hgn::ObjListAdd(hgn::ObjectListEntryOf(work, 1, 0, 0).value());
  QImage buffer(1588, 1123, QImage::Format_RGB32);
  const PointXY corner{23811.0f, 16838.0f};
  for (auto _ : state) {
    state.PauseTiming();
    if (state.range(0) == 0) (void)hgn::ClearFcs(work, 1);
    buffer.fill(Qt::white);
    state.ResumeTiming();
    if (!hgn::SelectInWindow(work, 1, PointXY{0.0f, 0.0f}, corner).ok()) state.SkipWithError("selection failed");
    hgn::gdi::ImageDc dc(buffer);
    dc.SetRop2(hgn::gdi::Rop2::XorPen);
    bool boundary = false;
    if (!hgn::DrawSelectionGrips(dc, work, 1, boundary, true, {}).ok()) state.SkipWithError("grips failed");
  }
  auto rows = work.Scalar("SELECT COUNT(*) FROM \"FcsObj\"");
  state.counters["selected"] = rows.ok() ? static_cast<double>(rows->asInt()) : -1.0;
}
BENCHMARK(BM_WindowSelectAllAndGrips)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
