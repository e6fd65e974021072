#include "regulation/equal_time_lines.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string>
#include <utility>

#include "model/rowaccess.h"
#include "platform/vb/vb.h"
#include "regulation/result_tables.h"
#include "regulation/shadow_casters.h"
#include "regulation/shadow_run.h"
#include "regulation/shadow_support.h"
#include "regulation/sun_table.h"

namespace hgn {

using shadow_detail::Fail;

namespace {

// Nearest integer, halves to even (the rounding mode in force is to nearest).
inline int32_t Round(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

inline int Sgn(int32_t v) { return (v > 0) - (v < 0); }

int32_t ClampCell(int32_t c, int16_t g) { return std::clamp<int32_t>(c, 0, g + 1); }

void Mark(ShadeScanState& st, std::vector<int16_t>& starts, std::vector<int16_t>& ends, int32_t x1, int32_t x2) {
  if (x1 > x2) std::swap(x1, x2);
  starts.push_back(static_cast<int16_t>(ClampCell(CellIndex(st.G, x1), st.G)));
  ends.push_back(static_cast<int16_t>(ClampCell(CellIndex(st.G, x2) + 1, st.G)));
}

// The union of the stretches, run by run: +1 at a run's first cell, -1 at the
// cell after its last; stretches that overlap or touch make one run.
void Merge(std::vector<int16_t>& starts, std::vector<int16_t>& ends, std::vector<int16_t>& rowCounts) {
  const size_t m = starts.size();
  if (m == 0) return;
  if (m == 1) {
    rowCounts[static_cast<size_t>(starts[0])] += 1;
    rowCounts[static_cast<size_t>(ends[0])] -= 1;
  } else {
    std::vector<std::pair<int16_t, int16_t>> spans(m);
    for (size_t i = 0; i < m; ++i) spans[i] = {starts[i], ends[i]};
    std::sort(spans.begin(), spans.end());
    int16_t runStart = spans[0].first, runEnd = spans[0].second;
    for (size_t i = 1; i < m; ++i) {
      if (spans[i].first <= runEnd) {
        runEnd = std::max(runEnd, spans[i].second);
        continue;
      }
      rowCounts[static_cast<size_t>(runStart)] += 1;
      rowCounts[static_cast<size_t>(runEnd)] -= 1;
      runStart = spans[i].first;
      runEnd = spans[i].second;
    }
    rowCounts[static_cast<size_t>(runStart)] += 1;
    rowCounts[static_cast<size_t>(runEnd)] -= 1;
  }
  starts.clear();
  ends.clear();
}

// The shadow tips of one face at one instant: their distances north of the
// row (h), and their X in the morning (xm) and at the afternoon mirror (xa).
struct Tips {
  int32_t h[5], xm[5], xa[5];
};

enum class WalkResult { Stretch, Point, None };

// The edges of the shadow quadrilateral against the row, as the scan reads
// them: a stretch between two different crossings (or along an edge lying on
// the row), else a single crossing point, else nothing.
WalkResult Walk(const Tips& t, int32_t& m1, int32_t& m2, int32_t& a1, int32_t& a2) {
  int n = 0;
  int32_t pm[2] = {0, 0}, pa[2] = {0, 0};
  for (int e = 0; e < 4; ++e) {
    if (Sgn(t.h[e]) * Sgn(t.h[e + 1]) > 0) continue;
    if (t.h[e] == t.h[e + 1]) {
      if (t.xm[e] != t.xm[e + 1]) {
        m1 = t.xm[e], m2 = t.xm[e + 1], a1 = t.xa[e], a2 = t.xa[e + 1];
        return WalkResult::Stretch;
      }
      pm[n] = t.xm[e];
      pa[n] = t.xa[e];
    } else {
      const double q = static_cast<double>(t.h[e]) / (static_cast<double>(t.h[e]) - t.h[e + 1]);
      pm[n] = Round(t.xm[e] - (static_cast<double>(t.xm[e]) - t.xm[e + 1]) * q);
      pa[n] = Round(t.xa[e] - (static_cast<double>(t.xa[e]) - t.xa[e + 1]) * q);
    }
    ++n;
    if (n == 2) {
      if (pm[0] != pm[1] || pa[0] != pa[1]) {
        m1 = pm[0], m2 = pm[1], a1 = pa[0], a2 = pa[1];
        return WalkResult::Stretch;
      }
      n = 1;  // a repeated point counts once
    }
  }
  if (n == 1) {
    m1 = m2 = pm[0];
    a1 = a2 = pa[0];
    return WalkResult::Point;
  }
  return WalkResult::None;
}

}  // namespace

void ShadeScanInit(ShadeScanState& st, int16_t g) {
  st.G = g;
  st.SpanStartM.clear();
  st.SpanEndM.clear();
  st.SpanStartA.clear();
  st.SpanEndA.clear();
}

void SpanMarkM(ShadeScanState& st, int32_t x1, int32_t x2) { Mark(st, st.SpanStartM, st.SpanEndM, x1, x2); }
void SpanMarkA(ShadeScanState& st, int32_t x1, int32_t x2) { Mark(st, st.SpanStartA, st.SpanEndA, x1, x2); }
void SpanPointM(ShadeScanState& st, int32_t x) { Mark(st, st.SpanStartM, st.SpanEndM, x, x); }
void SpanPointA(ShadeScanState& st, int32_t x) { Mark(st, st.SpanStartA, st.SpanEndA, x, x); }
void SpanMergeM(ShadeScanState& st, std::vector<int16_t>& rowCounts) { Merge(st.SpanStartM, st.SpanEndM, rowCounts); }
void SpanMergeA(ShadeScanState& st, std::vector<int16_t>& rowCounts) { Merge(st.SpanStartA, st.SpanEndA, rowCounts); }

void ShadeRowScan(const ShadowContext& ctx, ShadeScanState& st, float d, const std::vector<GridFace>& faces,
                  int32_t y, std::vector<int16_t>& rowCounts, std::vector<char>& faceDone) {
  const int32_t n = ctx.N;
  const bool fromNorth = d >= 0.0f;
  const auto& sunX = ctx.Sun.SunX;
  const auto& sunY = ctx.Sun.SunY;
  const int32_t sunYMin = *std::min_element(sunY.begin(), sunY.end());
  const int32_t sunYMax = *std::max_element(sunY.begin(), sunY.end());

  // The faces that matter for this row, in order. A face whose shadow lies
  // wholly on the far side of the row at every instant changes nothing; one
  // wholly on the side the scan comes from only clears the reach flag at
  // every step and is done at noon (its "blocker" flag). The tips grow with
  // SunY, so the smallest and largest SunY bound them at every instant.
  struct Active {
    int32_t f;
    bool blocker;
  };
  std::vector<Active> list;
  list.reserve(faces.size());
  for (size_t f = 0; f < faces.size(); ++f) {
    if (faceDone[f]) continue;
    bool allNorth = true, allSouth = true;
    for (int c = 0; c < 4; ++c) {
      const GridCorner& g = faces[f].C[static_cast<size_t>(c)];
      if (Round(sunYMin / 32000.0 * g.Z + (static_cast<double>(g.Y) - y)) <= 0) allNorth = false;
      if (Round(sunYMax / 32000.0 * g.Z + (static_cast<double>(g.Y) - y)) >= 0) allSouth = false;
    }
    if (fromNorth ? allSouth : allNorth) continue;
    list.push_back(Active{static_cast<int32_t>(f), fromNorth ? allNorth : allSouth});
  }

  auto tipsAt = [&](const GridFace& face, int32_t k, bool noon, Tips& t) {
    const double sy = sunY[static_cast<size_t>(k)] / 32000.0;
    const double sx = sunX[static_cast<size_t>(k)] / 32000.0;
    for (int c = 0; c < 5; ++c) {
      const GridCorner& g = face.C[static_cast<size_t>(c)];
      t.h[c] = Round(sy * g.Z + (static_cast<double>(g.Y) - y));
      if (noon) {
        t.xm[c] = t.xa[c] = Round(sx * g.Z + g.X);
      } else {
        const int32_t o = Round(sx * g.Z);
        t.xm[c] = g.X + o;
        t.xa[c] = g.X - o;
      }
    }
  };
  auto fromSide = [fromNorth](const Tips& t) { return fromNorth ? t.h[0] > 0 : t.h[0] < 0; };

  int reach = 0;
  bool lastRecorded = false;
  Tips t{};
  for (int32_t k = 0; k < n; ++k) {
    st.SpanStartM.clear();
    st.SpanEndM.clear();
    st.SpanStartA.clear();
    st.SpanEndA.clear();
    for (const Active& a : list) {
      if (a.blocker) {
        reach = 0;
        continue;
      }
      tipsAt(faces[static_cast<size_t>(a.f)], k, false, t);
      int32_t m1 = 0, m2 = 0, a1 = 0, a2 = 0;
      switch (Walk(t, m1, m2, a1, a2)) {
        case WalkResult::Stretch:
        case WalkResult::Point:
          SpanMarkM(st, m1, m2);
          SpanMarkA(st, a1, a2);
          reach = 1;
          break;
        case WalkResult::None:
          if (fromSide(t)) reach = 0;
          break;
      }
    }
    lastRecorded = !st.SpanStartM.empty();
    if (lastRecorded) {
      SpanMergeM(st, rowCounts);
      SpanMergeA(st, rowCounts);
    } else if (reach == 1) {
      return;  // the shadows have left the row for the rest of the day
    }
  }
  if (!lastRecorded) return;
  // Noon: one instant, the morning lists only; the reach flag is left alone.
  st.SpanStartM.clear();
  st.SpanEndM.clear();
  for (const Active& a : list) {
    if (a.blocker) {
      faceDone[static_cast<size_t>(a.f)] = 1;
      continue;
    }
    tipsAt(faces[static_cast<size_t>(a.f)], n, true, t);
    int32_t m1 = 0, m2 = 0, a1 = 0, a2 = 0;
    if (Walk(t, m1, m2, a1, a2) == WalkResult::None) {
      if (fromSide(t)) faceDone[static_cast<size_t>(a.f)] = 1;
    } else {
      SpanMarkM(st, m1, m2);
    }
  }
  SpanMergeM(st, rowCounts);
}

void ShadeRowClass(const ShadowContext& ctx, std::vector<int16_t>& rowCounts, std::vector<int16_t>& windowRow) {
  int32_t t = 0;
  const int32_t n = ctx.N > 0 ? ctx.N : 1;
  for (size_t i = 0; i < rowCounts.size(); ++i) {
    t += rowCounts[i];
    if (t <= 0) {
      t = 0;
      windowRow[i] = -1;
    } else {
      windowRow[i] = static_cast<int16_t>(((t - 1) * 8) / n);
    }
    rowCounts[i] = 0;
  }
}

bool ShadeRowsScan(const ShadowContext& ctx, float d, const std::vector<GridFace>& faces,
                   const std::vector<int32_t>& ys, const ShadowWorkers& workers,
                   std::vector<std::vector<int16_t>>& classes, int64_t leadRows, int64_t* rescanned) {
  const int64_t count = static_cast<int64_t>(ys.size());
  const size_t cells = static_cast<size_t>(ctx.G) + 2;
  const size_t nf = faces.size();
  auto row = [](int64_t r) { return static_cast<size_t>(r); };
  classes.assign(ys.size(), std::vector<int16_t>(cells, -1));
  // The faces each row marked done, and the faces done when each chunk started.
  std::vector<std::vector<int32_t>> marked(ys.size());
  const int64_t chunks = ShadowWorkers::ChunksFor(count, 3);
  std::vector<std::vector<char>> chunkDone(static_cast<size_t>(chunks));
  const bool finished = workers.Run(count, chunks, [&](int64_t c, int64_t begin, int64_t end) {
    ShadeScanState st;
    ShadeScanInit(st, ctx.G);
    std::vector<int16_t> counts(cells, 0), lead(cells, -1);
    std::vector<char> done(nf, 0), before;
    for (int64_t r = std::max<int64_t>(0, begin - leadRows); r < begin; ++r) {
      if (workers.Cancelled()) return;
      ShadeRowScan(ctx, st, d, faces, ys[row(r)], counts, done);
      ShadeRowClass(ctx, counts, lead);
    }
    chunkDone[static_cast<size_t>(c)] = done;
    for (int64_t r = begin; r < end; ++r) {
      if (workers.Cancelled()) return;
      before = done;
      ShadeRowScan(ctx, st, d, faces, ys[row(r)], counts, done);
      ShadeRowClass(ctx, counts, classes[row(r)]);
      for (size_t f = 0; f < nf; ++f)
        if (done[f] != before[f]) marked[row(r)].push_back(static_cast<int32_t>(f));
    }
  });
  if (!finished) return false;
  // The rows in order with the faces done as one scan leaves them. A row that
  // its chunk scanned with other faces done is scanned again.
  ShadeScanState st;
  ShadeScanInit(st, ctx.G);
  std::vector<int16_t> counts(cells, 0);
  std::vector<char> done(nf, 0);
  if (rescanned) *rescanned = 0;
  for (int64_t c = 0; c < chunks; ++c) {
    std::vector<char>& assumed = chunkDone[static_cast<size_t>(c)];
    for (int64_t r = count * c / chunks; r < count * (c + 1) / chunks; ++r) {
      if (workers.Cancelled()) return false;
      if (done != assumed) {
        if (rescanned) ++*rescanned;
        ShadeRowScan(ctx, st, d, faces, ys[row(r)], counts, done);
        ShadeRowClass(ctx, counts, classes[row(r)]);
      } else {
        for (int32_t f : marked[row(r)]) done[static_cast<size_t>(f)] = 1;
      }
      for (int32_t f : marked[row(r)]) assumed[static_cast<size_t>(f)] = 1;
    }
  }
  return true;
}

namespace {

// One tracing step of the scan: the conditions' scan fields at the step and
// the rows of its window (oldest, middle, newest; -1 for a row of no shadow).
struct TraceStep {
  int32_t RowY = 0;
  float StepOld = 0.0f, StepNew = 0.0f;
  std::array<int64_t, 3> rows{};
};

// The pieces of one step in the order the tracing hands them on.
class CollectingSink : public ShadowPieceSink {
 public:
  explicit CollectingSink(std::vector<std::pair<int16_t, Segment>>& pieces) : pieces_(pieces) {}
  db::Status Piece(int16_t level, const Segment& real) override {
    pieces_.emplace_back(level, real);
    return db::Ok();
  }

 private:
  std::vector<std::pair<int16_t, Segment>>& pieces_;
};

}  // namespace

db::Status SameTmScan(const ShadowContext& ctx, ShadowConditions& cond, const ShadowGrid& grid,
                      const PixelRegion& ground, ShadowPieceSink& sink, const ShadowWorkers& workers) {
  const size_t cells = static_cast<size_t>(ctx.G) + 2;
  const int32_t rows = static_cast<int32_t>(std::floor((static_cast<double>(grid.TopRow) - grid.BottomRow) / 100));
  const bool southward = cond.StepOld == 1.0f;
  const bool fromNorth = cond.StepOld >= 0.0f;
  int32_t step = southward ? -100 : 100;

  // Every row the scan takes: the first, `rows` steps on, and a last,
  // shorter row on the far edge of the grid when the steps stop short of it.
  std::vector<int32_t> ys;
  ys.reserve(static_cast<size_t>(std::max(rows, 0)) + 2);
  ys.push_back(southward ? grid.TopRow : grid.BottomRow);
  for (int32_t r = 0; r < rows; ++r) ys.push_back(ys.back() + step);
  const bool edgeRow = ys.back() > grid.BottomRow && ys.back() < grid.TopRow;
  if (edgeRow) ys.push_back(fromNorth ? grid.BottomRow : grid.TopRow);
  std::vector<std::vector<int16_t>> classes;
  if (!ShadeRowsScan(ctx, cond.StepOld, grid.Faces, ys, workers, classes)) return shadow_detail::Cancelled();

  // The tracing steps as the scan makes them: one after every row but the
  // first, and one more after the last with no newer row.
  const int64_t last = static_cast<int64_t>(ys.size()) - 1;
  std::vector<TraceStep> steps;
  steps.reserve(ys.size());
  cond.RowY = ys.front();
  for (int64_t r = 1; r <= last; ++r) {
    if (edgeRow && r == last)
      cond.StepNew = Sng((static_cast<double>(cond.RowY) - (fromNorth ? grid.BottomRow : grid.TopRow)) / 100);
    cond.RowY = ys[static_cast<size_t>(r)];
    steps.push_back(TraceStep{cond.RowY, cond.StepOld, cond.StepNew, {r - 2, r - 1, r}});
  }
  if (edgeRow) {
    cond.StepOld = cond.StepNew;
    step = static_cast<int32_t>(vb::RoundHalfEven(-static_cast<double>(cond.StepNew) * 100));
  }
  // The newest row is all -1 now: the lines close along the last row.
  cond.RowY += step;
  steps.push_back(TraceStep{cond.RowY, cond.StepOld, cond.StepNew, {last - 1, last, -1}});

  // The steps' pieces on the shadow threads, then stored and drawn in order
  // on this thread.
  std::vector<std::vector<std::pair<int16_t, Segment>>> pieces(steps.size());
  const int64_t count = static_cast<int64_t>(steps.size());
  const std::vector<int16_t> none(cells, -1);
  db::Status failed = db::Ok();
  std::mutex failedLock;
  const int64_t chunks = ShadowWorkers::ChunksFor(count, 4);
  const bool finished = workers.Run(count, chunks, [&](int64_t, int64_t begin, int64_t end) {
    ShadeClassWindow w;
    ShadowConditions at = cond;
    for (int64_t k = begin; k < end && !workers.Cancelled(); ++k) {
      const TraceStep& t = steps[static_cast<size_t>(k)];
      for (size_t i = 0; i < 3; ++i) w[i] = t.rows[i] >= 0 ? classes[static_cast<size_t>(t.rows[i])] : none;
      at.RowY = t.RowY;
      at.StepOld = t.StepOld;
      at.StepNew = t.StepNew;
      CollectingSink collect(pieces[static_cast<size_t>(k)]);
      if (db::Status s = SameTmContourStep(ctx, at, w, ground, collect); !s.ok()) {
        std::lock_guard<std::mutex> lock(failedLock);
        if (failed.ok()) failed = s;
      }
    }
  });
  if (!finished) return shadow_detail::Cancelled();
  HGN_TRY(failed);
  for (const auto& stepPieces : pieces)
    for (const auto& [level, piece] : stepPieces) HGN_TRY(sink.Piece(level, piece));
  return db::Ok();
}

std::array<bool, 17> SameTmLevelShow(int16_t msInterval, int16_t restriction5, int16_t restriction1) {
  std::array<bool, 17> show{};
  switch (msInterval) {
    case 0:
      if (restriction5 >= 0 && restriction5 <= 2) show[static_cast<size_t>(6 + 2 * restriction5)] = true;
      if (restriction1 >= 0 && restriction1 <= 2) show[static_cast<size_t>(4 + restriction1)] = true;
      break;
    case 1:
      for (size_t i = 0; i <= 16; i += 2) show[i] = true;
      break;
    case 2:
      show.fill(true);
      break;
    default:
      break;
  }
  return show;
}

namespace {

// Stores each piece in its level's table and draws the shown levels at once,
// in the window's conversion state.
class TableSink : public ShadowPieceSink {
 public:
  TableSink(gdi::Dc& dc, ShadowDrawing& drawing, const ConvState& window, const std::array<bool, 17>& show)
      : dc_(dc), drawing_(drawing), window_(window), show_(show) {}

  // Statements for one row and for kBatch rows of every level's table.
  db::Status Prepare(db::Database& db, int16_t layer) {
    for (int i = 0; i <= 16; ++i) {
      const std::string head = "INSERT INTO " + db::Quoted(db::Name("Ly", layer, kSameTimeLines, i)) +
                               " (\"Pt(1)_X\", \"Pt(1)_Y\", \"Pt(2)_X\", \"Pt(2)_Y\") VALUES ";
      std::string many = head;
      for (size_t r = 0; r < kBatch; ++r) many += r == 0 ? "(?, ?, ?, ?)" : ", (?, ?, ?, ?)";
      HGN_TRY_ASSIGN(one_[static_cast<size_t>(i)], db.Prepare(head + "(?, ?, ?, ?)"));
      HGN_TRY_ASSIGN(many_[static_cast<size_t>(i)], db.Prepare(many));
    }
    return db::Ok();
  }

  // Stored in the level's table in the order given (kBatch rows at a time),
  // and drawn at once when the level is shown.
  db::Status Piece(int16_t level, const Segment& s) override {
    std::vector<Segment>& waiting = waiting_[static_cast<size_t>(level)];
    waiting.push_back(s);
    if (waiting.size() == kBatch) HGN_TRY(Store(many_[static_cast<size_t>(level)], waiting));
    if (show_[static_cast<size_t>(level)]) {
      shadow_detail::WindowState ws(window_);
      drawing_.DrawShadowPiece(dc_, level, s);
    }
    return db::Ok();
  }

  // Stores the pieces still waiting.
  db::Status Flush() {
    for (size_t i = 0; i < waiting_.size(); ++i) {
      std::vector<Segment> rest;
      rest.swap(waiting_[i]);
      for (const Segment& s : rest) {
        waiting_[i] = {s};
        HGN_TRY(Store(one_[i], waiting_[i]));
      }
    }
    return db::Ok();
  }

 private:
  static constexpr size_t kBatch = 64;

  static db::Status Store(db::Query& q, std::vector<Segment>& pieces) {
    q.Reset();
    int k = 0;
    for (const Segment& s : pieces)
      for (float v : {s[0].X, s[0].Y, s[1].X, s[1].Y}) HGN_TRY(q.Bind(++k, db::Value(v)));
    HGN_TRY_ASSIGN(const bool row, q.Step());
    (void)row;
    pieces.clear();
    return db::Ok();
  }

  gdi::Dc& dc_;
  ShadowDrawing& drawing_;
  const ConvState& window_;
  std::array<bool, 17> show_;
  std::array<db::Query, 17> one_, many_;
  std::array<std::vector<Segment>, 17> waiting_;
};

db::Status SameTmRun(gdi::Dc& dc, db::Database& db, int16_t layer, ShadowUi& ui, ShadowDrawing& drawing,
                     bool& shown) {
  using shadow_detail::WriteLayerFlags;
  HGN_TRY_ASSIGN(const shadow_detail::LineFlags flags, shadow_detail::ReadLineFlags(db, layer, "MSLDsp", "SLCng"));
  // The layer's fineness is in force from here on, whatever the toggle does.
  const ShadowSteps steps = CalculationSteps(flags.Calculation);
  ShadowStepsSet(steps);
  if (flags.Dsp) return shadow_detail::EraseShown(dc, db, layer, drawing, QStringLiteral("MSL"), flags, "MSLDsp");
  if (!flags.Cng) return WriteLayerFlags(db, layer, {{"SLCng", false}, {"MSLDsp", true}});

  shadow_detail::ShadowStart start(db, layer, ui);
  HGN_TRY(start.Begin(flags.GLCng, kSameTimeLines, steps, shown));
  int16_t r5 = 0, r1 = 0;
  {
    HGN_TRY_ASSIGN(db::Recordset shade, db.OpenTable("Shade"));
    HGN_TRY_ASSIGN(r5, shade.Int16("Restriction5"));
    HGN_TRY_ASSIGN(r1, shade.Int16("Restriction1"));
  }
  const std::array<bool, 17> show = SameTmLevelShow(flags.MsInterval, r5, r1);
  std::vector<CasterFace> faces;
  ShadowGrid grid;
  HGN_TRY_ASSIGN(const bool casts, start.CastersOnGrid(faces, grid));
  if (!casts) return start.Commit();  // nothing casts shadow: empty tables, flags kept
  GridFacesSplitNotched(faces, grid);

  gdi::Region ground;
  HGN_TRY(ui.GroundRgnMake(db, layer, ground, 1));
  const ConvState& window = start.window;
  {
    gdi::DcStateGuard keepDc(dc);
    {
      shadow_detail::WindowState ws(window);
      drawing.ClipToMargins(dc, flags.Margins);
    }
    TableSink sink(dc, drawing, window, show);
    HGN_TRY(sink.Prepare(db, layer));
    shadow_detail::RegionPixels groundPixels(ground);
    HGN_TRY(SameTmScan(start.ctx, start.cond, grid, groundPixels, sink, ShadowWorkers(ui.CancelFlag(), [&ui] { ui.WhileWaiting(); })));
    HGN_TRY(sink.Flush());
  }
  HGN_TRY(WriteLayerFlags(db, layer, {{"SLCng", false}, {"MSLDsp", true}}));
  return start.Commit();
}

}  // namespace

db::Status SameTmShadeSet(gdi::Dc& dc, db::Database& db, int16_t layer, ShadowUi& ui, ShadowDrawing& drawing) {
  return shadow_detail::RunShadowComputation(ui, [&](bool& shown) { return SameTmRun(dc, db, layer, ui, drawing, shown); });
}

}  // namespace hgn
