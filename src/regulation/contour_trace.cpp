/*
 * Turns a window of three classified rows into line pieces. The step function runs the tracer for
 * each level and then shifts the window, so the newest row must be filled in before the call.
 * Pieces go straight to the sink, and an error from it ends the step before the shift.
 */
#include "regulation/contour_trace.h"

#include <algorithm>

namespace hgn {

db::Status SameTmContourLevel(int16_t level, const ShadowContext& ctx, const ShadowConditions& cond,
                              const ShadeClassWindow& w, const PixelRegion& ground, ShadowPieceSink& sink) {
  const int32_t g = ctx.G;
  const std::vector<int16_t>& r1 = w[0];
  const std::vector<int16_t>& r2 = w[1];
  const std::vector<int16_t>& r3 = w[2];
  auto in = [level](const std::vector<int16_t>& row, int32_t i) { return row[static_cast<size_t>(i)] >= level; };
  // Single: the rows' positions in cells.
  const float y2 = Sng(static_cast<double>(cond.RowY) / 100 + cond.StepNew);
  const float y1 = Sng(static_cast<double>(y2) + cond.StepOld);
  auto at = [&](int32_t i, float y) { return PointXY{Sng(i - g / 2.0), y}; };
  auto keep = [&](const PointXY& from, const PointXY& to) -> db::Status {
    Segment real;
    ShadePtToReal(Segment{from, to}, cond, real);
    if (!SegOutsideRgn(real, ground)) return db::Ok();
    return sink.Piece(level, real);
  };
  for (int32_t i = 0; i <= g; ++i) {
    if (!in(r2, i)) continue;
    const PointXY p2 = at(i, y2);
    // A piece between two inside cells is kept only where a neighbouring side is open; with all
    // cells around it inside, it would run through the interior.
    if (i > 0 && in(r2, i - 1) && ((!in(r1, i - 1) && !in(r1, i)) || (!in(r3, i - 1) && !in(r3, i)))) {
      if (db::Status s = keep(at(i - 1, y2), p2); !s.ok()) return s;
    }
    if (i > 0 && in(r1, i - 1) && (!in(r1, i) || !in(r2, i - 1))) {
      if (db::Status s = keep(at(i - 1, y1), p2); !s.ok()) return s;
    }
    if (in(r1, i) && (i == 0 || i == g || (!in(r1, i - 1) && !in(r2, i - 1)) || (!in(r1, i + 1) && !in(r2, i + 1)))) {
      if (db::Status s = keep(at(i, y1), p2); !s.ok()) return s;
    }
    if (i < g && in(r1, i + 1) && (!in(r2, i + 1) || !in(r1, i))) {
      if (db::Status s = keep(at(i + 1, y1), p2); !s.ok()) return s;
    }
  }
  return db::Ok();
}

db::Status SameTmContourStep(const ShadowContext& ctx, const ShadowConditions& cond, ShadeClassWindow& w,
                             const PixelRegion& ground, ShadowPieceSink& sink) {
  // A row that is never in shadow has no piece at any level.
  const bool anyShadow = std::any_of(w[1].begin(), w[1].end(), [](int16_t c) { return c >= 0; });
  if (anyShadow) {
    for (int16_t level = 0; level <= 16; ++level) {
      if (db::Status s = SameTmContourLevel(level, ctx, cond, w, ground, sink); !s.ok()) return s;
    }
  }
  // The swaps reuse the oldest row's storage for the newest, which is why it must be refilled with
  // -1.
  std::swap(w[0], w[1]);
  std::swap(w[1], w[2]);
  std::fill(w[2].begin(), w[2].end(), int16_t{-1});
  return db::Ok();
}

}  // namespace hgn
