// The drawing window's repaint of its visible part, a 1920 x 1080 view of an
// A1 sheet at 100 % holding 5,000 objects, replayed from the layer's
// recordings; and one step of a rubber band drawn in XOR on that view (the
// old band out, the new one in). Targets: the repaint under 16 ms, the
// rubber-band step under 2 ms.
// Run with HGN_DATA_DIR pointing at the folder of HGNstd.dat.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>

#include "bench_app.h"
#include "bench_layers.h"
#include "geometry/coords.h"
#include "model/part_tables.h"
#include "edit/dc_feedback.h"
#include "geometry/drag_feedback.h"
#include "platform/db/db.h"
#include "platform/gdi/painter_dc.h"
#include "ui/document/doc_results.h"
#include "ui/document/layer_cache.h"
#include "ui/document/render_table.h"

namespace {

using hgn::PointXY;
namespace db = hgn::db;

using hgn::bench::EnsureApp;

// The shared layer of 5,000 objects with its planes' parts built, placed in
// the middle of the view below.
db::Database MakeSheet() {
  db::Database work = hgn::bench::MakeLayer();
  (void)hgn::BuildLayerParts(work, 1);
  (void)work.Exec("UPDATE \"Layer\" SET \"LayerScale\" = 100, \"OriginLeft\" = 212, \"OriginTop\" = 400,"
                  " \"MergeLeft\" = 0, \"MergeTop\" = 0, \"MergeRight\" = 841, \"MergeBottom\" = 594"
                  " WHERE rowid = (SELECT MIN(rowid) FROM \"Layer\")");
  return work;
}

// A1 at 100 %: 841 x 594 mm at 56.7 twips per millimetre, 15 twips a pixel
// (3179 x 2245 pixels); 1:100 with the objects in the middle of the view.
void ScreenState() { (void)hgn::LayerConvSet(PointXY{47684.7f, 33679.8f}, 841, 594, 100, 212.0f, 400.0f); }

// The view: the part of the sheet 600 pixels in from its left and 500 down.
const QRect kSheetInView(-600, -500, 3179, 2245);

struct Window {
  db::Database work = MakeSheet();
  hgn::LayerCache cache;
  std::unique_ptr<hgn::DocDrawHost> host;
  QImage buffer{1920, 1080, QImage::Format_RGB32};
  Window() {
    EnsureApp();
    ScreenState();
    host = std::make_unique<hgn::DocDrawHost>(work, hgn::ProgramRenderServices());
    cache.hndZmnSet(*host, work, 1);
    cache.hndWakuSet(*host, 1);
  }
  // What the window's repaint does: the background, the white sheet, then
  // the recordings.
  void Repaint() {
    buffer.fill(Qt::darkGray);
    QPainter painter(&buffer);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(kSheetInView, Qt::white);
    painter.setClipRect(kSheetInView);
    painter.translate(kSheetInView.topLeft());
    hgn::gdi::PainterDc dc(painter);
    cache.AllDraw(dc, 1);
  }
};

void BM_WindowRepaint(benchmark::State& state) {
  Window w;
  for (auto _ : state) {
    w.Repaint();
    benchmark::DoNotOptimize(w.buffer.constBits());
  }
  state.counters["recorded"] = w.cache.Meta().ZmnMeta[1].IsEmpty() ? 0 : 1;
}
BENCHMARK(BM_WindowRepaint)->Unit(benchmark::kMillisecond);

// One move of a window-selection drag across most of the view: the old
// dotted rectangle drawn again (out), the new one drawn (in).
void BM_RubberBandStep(benchmark::State& state) {
  Window w;
  w.Repaint();
  hgn::BufferDc dc(w.buffer, kSheetInView);
  dc.dc().SetRop2(hgn::gdi::Rop2::XorPen);
  hgn::DcFeedbackDrawer drawer(dc.dc());
  const PointXY tpp = hgn::Conv().ScreenTpp;
  const PointXY press{700.0f * tpp.X, 600.0f * tpp.Y};
  PointXY current{2300.0f * tpp.X, 1400.0f * tpp.Y};
  hgn::DragRectDraw(drawer, press, current);
  for (auto _ : state) {
    const PointXY next{current.X + tpp.X, current.Y + tpp.Y};
    hgn::DragRectDraw(drawer, press, current);  // out
    hgn::DragRectDraw(drawer, press, next);     // in
    current = next;
    if (current.X > 2500.0f * tpp.X) {
      hgn::DragRectDraw(drawer, press, current);
      current = PointXY{2300.0f * tpp.X, 1400.0f * tpp.Y};
      hgn::DragRectDraw(drawer, press, current);
    }
  }
}
BENCHMARK(BM_RubberBandStep)->Unit(benchmark::kMicrosecond);

}  // namespace
