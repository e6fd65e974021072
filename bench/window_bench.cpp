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

#include "geometry/coords.h"
#include "geometry/drag_feedback.h"
#include "platform/db/db.h"
#include "platform/gdi/painter_dc.h"
#include "ui/document/doc_results.h"
#include "ui/document/layer_cache.h"
#include "ui/document/render_table.h"

namespace {

using hgn::PointXY;
namespace db = hgn::db;

void EnsureApp() {
  static int argc = 1;
  static char name[] = "hgn_bench";
  static char* argv[] = {name, nullptr};
  if (QGuiApplication::instance() != nullptr) return;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QGuiApplication app(argc, argv);
}

// 3,000 lines (every fourth with its length as text), 1,000 arcs, 500 site
// triangles and 500 roads on a grid of 100 x 50 cells of 800 x 1,000 mm at
// 1:100, in list order of their kinds mixed.
db::Database MakeSheet() {
  auto d = db::Database::CopyOfTemplate(db::DataFilePath(QStringLiteral("HGNstd.dat")));
  db::Database work = std::move(d).value();
  db::Savepoint sp(work);
  int16_t line = 0, arc = 0, plot = 0, road = 0;
  for (int i = 0; i < 5000; ++i) {
    const float x = static_cast<float>(i % 100) * 800.0f, y = static_cast<float>(i / 100) * 1000.0f;
    int16_t kind = 0, id = 0;
    switch (i % 10) {
      case 0: case 1: case 2: case 3: case 4: case 5: {
        id = ++line;
        kind = 2;
        (void)work.Exec("INSERT INTO \"Line\" (\"id\", \"Pt(1)_X\", \"Pt(1)_Y\", \"Pt(2)_X\", \"Pt(2)_Y\", \"TFlag\","
                        " \"Grp\", \"LayerNo\", \"Disp\") VALUES (?1, ?2, ?3, ?4, ?5, ?6, 0, 1, -1)",
                        {id, x, y, x + 700.0f, y + 300.0f, i % 4 == 0});
        break;
      }
      case 6: case 7: {
        id = ++arc;
        kind = 3;
        (void)work.Exec("INSERT INTO \"Arc\" (\"id\", \"At(1)_X\", \"At(1)_Y\", \"At(2)_X\", \"At(2)_Y\", \"At(3)_X\","
                        " \"At(3)_Y\", \"At(4)_X\", \"At(4)_Y\", \"Pt(1)_X\", \"Pt(1)_Y\", \"Pt(2)_X\", \"Pt(2)_Y\","
                        " \"Grp\", \"LayerNo\", \"Disp\") VALUES (?1, ?2, ?3, ?4, ?3, 0, 90, 0.6, 0, ?4, ?3, ?2, ?5,"
                        " 0, 1, -1)",
                        {id, x + 400.0f, y + 500.0f, x + 700.0f, y + 680.0f});
        break;
      }
      case 8: {
        id = ++plot;
        kind = 5;
        (void)work.Exec("INSERT INTO \"Plot\" (\"id\", \"Pt(1)_X\", \"Pt(1)_Y\", \"Pt(2)_X\", \"Pt(2)_Y\", \"Pt(3)_X\","
                        " \"Pt(3)_Y\", \"LayerNo\", \"Disp\") VALUES (?1, ?2, ?3, ?4, ?3, ?2, ?5, 1, -1)",
                        {id, x, y, x + 780.0f, y + 980.0f});
        break;
      }
      default: {
        id = ++road;
        kind = 6;
        (void)work.Exec("INSERT INTO \"Road\" (\"id\", \"Pt(1)_X\", \"Pt(1)_Y\", \"Pt(2)_X\", \"Pt(2)_Y\", \"LayerNo\","
                        " \"Disp\") VALUES (?1, ?2, ?3, ?4, ?3, 1, -1)",
                        {id, x, y + 900.0f, x + 780.0f});
        break;
      }
    }
    (void)work.Exec("INSERT INTO \"LB(1)\" (\"Obj\", \"Dms\", \"Fcs\", \"Dsp\") VALUES (?1, ?2, 0, -1)", {kind, id});
  }
  (void)work.Exec("UPDATE \"Layer\" SET \"LayerScale\" = 100, \"OriginLeft\" = 20, \"OriginTop\" = 574,"
                  " \"MergeLeft\" = 0, \"MergeTop\" = 0, \"MergeRight\" = 841, \"MergeBottom\" = 594"
                  " WHERE rowid = (SELECT MIN(rowid) FROM \"Layer\")");
  (void)sp.Commit();
  return work;
}

// A1 at 100 %: 841 x 594 mm at 56.7 twips per millimetre, 15 twips a pixel
// (3179 x 2245 pixels); 1:100 with the origin near the bottom left.
void ScreenState() { (void)hgn::LayerConvSet(PointXY{47684.7f, 33679.8f}, 841, 594, 100, 20.0f, 574.0f); }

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
