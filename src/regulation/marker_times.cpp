#include "regulation/marker_times.h"

#include <algorithm>

#include "model/kind_rows.h"
#include "model/tables.h"
#include "regulation/result_tables.h"
#include "regulation/shadow_casters.h"
#include "regulation/shadow_run.h"
#include "regulation/shadow_support.h"
#include "regulation/shadow_threads.h"

namespace hgn {

using shadow_detail::Fail;

bool SpanContains(std::array<float, 2>& span, float value) {
  if (span[0] > span[1]) std::swap(span[0], span[1]);
  return span[0] <= value && value <= span[1];
}

namespace {

inline int SgnF(float v) { return (v > 0.0f) - (v < 0.0f); }

// The shadow of one face on the point's row at one instant: its corners'
// offsets from the row (a), morning X (c) and afternoon X (e).
struct RowTips {
  float a[5], c[5], e[5];
};

// Walks the edges of the shadow quadrilateral: the span of the row inside it
// (morning and afternoon) or false when it misses the row.
bool RowSpan(const RowTips& t, std::array<float, 2>& am, std::array<float, 2>& pm) {
  int found = 0;
  for (int k = 0; k < 4; ++k) {
    if (SgnF(t.a[k]) * SgnF(t.a[k + 1]) > 0) continue;
    float m = 0.0f, e = 0.0f;
    if (t.a[k] != t.a[k + 1]) {
      const double q = static_cast<double>(t.a[k]) / (static_cast<double>(t.a[k]) - t.a[k + 1]);
      m = Sng(t.c[k] - (static_cast<double>(t.c[k]) - t.c[k + 1]) * q);
      e = Sng(t.e[k] - (static_cast<double>(t.e[k]) - t.e[k + 1]) * q);
    } else if (t.c[k] != t.c[k + 1]) {  // the edge lies on the row
      am = {t.c[k], t.c[k + 1]};
      pm = {t.e[k], t.e[k + 1]};
      return true;
    } else {
      m = t.c[k];
      e = t.e[k];
    }
    if (found == 0) {
      am = {m, m};
      pm = {e, e};
      found = 1;
    } else {
      am[1] = m;
      pm[1] = e;
      found = 2;
      if (am[1] != am[0]) return true;
    }
  }
  if (found == 0) return false;
  // One point: the row passes through a corner. Points met again at the same
  // morning X keep the last one's afternoon X: a morning shadow seen edge on
  // has a span in the afternoon.
  if (found == 1) {
    am[1] = am[0];
    pm[1] = pm[0];
  }
  return true;
}

}  // namespace

void PtShadeTime(const ShadowContext& ctx, const PointXY& p, const std::vector<GridFace>& faces, MinuteFlags& flags) {
  const int32_t n = std::min<int32_t>(ctx.N, 240);
  RowTips t{};
  for (int32_t i = 0; i <= n; ++i) {
    const double xi = ctx.Sun.SunX[static_cast<size_t>(i)] / 32000.0;
    const double yi = ctx.Sun.SunY[static_cast<size_t>(i)] / 32000.0;
    bool am = false, pm = false;
    for (const GridFace& f : faces) {
      if (am && pm) break;  // both instants are in shadow already
      for (int k = 0; k < 5; ++k) {
        const GridCorner& g = f.C[static_cast<size_t>(k)];
        // Single: the tips as the point's row sees them.
        t.a[k] = Sng(g.Y + yi * g.Z - p.Y);
        t.c[k] = Sng(g.X + xi * g.Z);
        t.e[k] = Sng(g.X - xi * g.Z);
      }
      std::array<float, 2> spanM{}, spanA{};
      if (!RowSpan(t, spanM, spanA)) continue;
      if (SpanContains(spanM, p.X)) am = true;
      if (i < n && SpanContains(spanA, p.X)) pm = true;
    }
    if (am) flags[static_cast<size_t>(i)] = 1;
    if (pm) flags[static_cast<size_t>(2 * n - i)] = 1;
  }
}

std::vector<ShadeRun> MinuteRuns(MinuteFlags& flags) {
  std::vector<ShadeRun> runs;
  int16_t start = -1;
  for (int16_t j = 0; j <= 480; ++j) {
    if (flags[static_cast<size_t>(j)] != 0) {
      if (start < 0) start = j;
    } else if (start >= 0) {
      runs.push_back(ShadeRun{start, j});
      start = -1;
    }
    flags[static_cast<size_t>(j)] = 0;
  }
  if (start >= 0) runs.push_back(ShadeRun{start, 480});
  return runs;
}

namespace {

struct MarkerPoint {
  int32_t m = 0;  // row position in Marker
  PointXY pt;
};

db::Status PointShadowRun(db::Database& db, int16_t layer, ShadowUi& ui, bool& shown) {
  bool glCng = false;
  {
    HGN_TRY_ASSIGN(db::Recordset lr, shadow_detail::OpenLayerRow(db, layer));
    HGN_TRY_ASSIGN(glCng, lr.Bool("GLCng"));
  }
  shadow_detail::ShadowStart start(db, layer, ui);
  HGN_TRY(start.Begin(glCng, {}, kMarkerTimeSteps, shown));

  std::vector<MarkerPoint> markers;
  {
    HGN_TRY(ForEachLiveRow(db, "Marker", layer, [&](db::Recordset& rs, int32_t pos) -> db::Status {
      MarkerPoint mp{pos, {}};
      HGN_TRY_ASSIGN(mp.pt.X, rs.Single("Pt(1)_X"));
      HGN_TRY_ASSIGN(mp.pt.Y, rs.Single("Pt(1)_Y"));
      markers.push_back(mp);
      return db::Ok();
    }));
  }
  for (const MarkerPoint& mp : markers) HGN_TRY(WorkTableClear(db, MarkerTimesTable(mp.m), "mS", true));

  std::vector<CasterFace> faces;
  ShadowGrid grid;
  bool casts = false;
  if (!markers.empty()) {
    HGN_TRY_ASSIGN(casts, start.CastersOnGrid(faces, grid));
  }
  if (casts) {
    GridFacesSplitNotched(faces, grid);
    // The points' minutes on the shadow threads, stored in point order.
    const ShadeGridFrame frame = GridFrame(start.cond);
    std::vector<std::vector<ShadeRun>> minutes(markers.size());
    const ShadowWorkers workers(ui.CancelFlag(), [&ui] { ui.WhileWaiting(); });
    const int64_t count = static_cast<int64_t>(markers.size());
    const int64_t chunks = ShadowWorkers::ChunksFor(count, 2);
    const bool finished = workers.Run(count, chunks, [&](int64_t, int64_t begin, int64_t end) {
      MinuteFlags flags{};
      for (int64_t i = begin; i < end && !workers.Cancelled(); ++i) {
        PointXY p = markers[static_cast<size_t>(i)].pt;
        if (!PtToFrame(frame, p)) continue;
        PtShadeTime(start.ctx, p, grid.Faces, flags);
        minutes[static_cast<size_t>(i)] = MinuteRuns(flags);
      }
    });
    if (!finished) return shadow_detail::Cancelled();
    for (size_t i = 0; i < markers.size(); ++i) {
      const MarkerPoint& mp = markers[i];
      const std::vector<ShadeRun>& runs = minutes[i];
      if (runs.empty()) continue;
      HGN_TRY_ASSIGN(db::Query q, db.Prepare("INSERT INTO " + db::Quoted(MarkerTimesTable(mp.m)) +
                                        " (\"X\", \"Y\") VALUES (?1, ?2)"));
      for (const ShadeRun& r : runs) {
        HGN_TRY(q.BindAll({r.X, r.Y}));
        HGN_TRY_ASSIGN(const bool row, q.Step());
        (void)row;
      }
    }
  }
  {
    HGN_TRY_ASSIGN(db::Recordset lr, shadow_detail::OpenLayerRow(db, layer));
    HGN_TRY(lr.Write("PTCng", false));
  }
  return start.Commit();
}

}  // namespace

db::Status PointShadowCalc(db::Database& db, int16_t layer, ShadowUi& ui) {
  db::Status s =
      shadow_detail::RunShadowComputation(ui, [&](bool& shown) { return PointShadowRun(db, layer, ui, shown); });
  // A latitude the sun table does not serve (one read from a file) skips the
  // computation with its message: the old hours and PTCng stay, so that the
  // tables that show them stay drawn and the commit that asked goes on.
  if (!s.ok() && s.message() == shadow_detail::kSunBelowHorizon) return db::Ok();
  return s;
}

}  // namespace hgn
