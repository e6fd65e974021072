/*
 * Projects every face of the grid along the sun's direction into a quadrilateral, cuts the edges
 * of each quadrilateral where others cover them and stores what is left. TmShadeRun goes through
 * the morning times: TmShadeQuads gives the quadrilaterals of a time and its mirror,
 * ShadeOutlineWrite turns them into segments on the worker threads, and the calling thread writes
 * and draws them. A pair's tables must be filled before it is drawn, and the flags are written
 * after the last pair, just before the commit.
 */
#include "regulation/time_shadows.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "geometry/lines.h"
#include "model/rowaccess.h"
#include "regulation/result_tables.h"
#include "regulation/shadow_casters.h"
#include "regulation/shadow_run.h"
#include "regulation/shadow_support.h"

namespace hgn {

using shadow_detail::Fail;

namespace {

double Dist(const PointXY& a, const PointXY& b) {
  const double dx = static_cast<double>(b.X) - a.X, dy = static_cast<double>(b.Y) - a.Y;
  return std::sqrt(dx * dx + dy * dy);
}

constexpr int NextC(int k) { return (k + 1) % 4; }
constexpr int PrevC(int k) { return (k + 3) % 4; }

}  // namespace

void TmShadeQuads(const ShadowContext& ctx, const ShadowGrid& grid, int16_t b, std::vector<ShadowQuad>& morning,
                  std::vector<ShadowQuad>& afternoon) {
  // The N steps cover 8:00 to noon, so half hour b is step N x b / 8: with N = 16, b = 3 gives
  // step 6. The clamp keeps the index inside the N + 1 entries.
  const size_t s = static_cast<size_t>(std::clamp<int32_t>(
      static_cast<int32_t>(std::nearbyint(static_cast<double>(ctx.N) * b / 8)), 0, ctx.N));
  const double sy = ctx.Sun.SunY[s], sx = ctx.Sun.SunX[s];
  morning.assign(grid.Faces.size(), ShadowQuad{});
  afternoon.assign(grid.Faces.size(), ShadowQuad{});
  for (size_t f = 0; f < grid.Faces.size(); ++f) {
    for (size_t k = 0; k < 4; ++k) {
      const GridCorner& c = grid.Faces[f].C[k];
      // A corner's shadow moves in proportion to its height: with SunY = 16000 and Z = 200 it
      // lands 100 further along Y. The afternoon shares this Y, and only the X offset changes
      // sign.
      const float y = Sng(c.Y + sy * c.Z / 32000);
      const float o = Sng(sx * c.Z / 32000);  // Single, as the offsets are kept
      morning[f][k] = PointXY{Sng(static_cast<double>(c.X) + o), y};
      afternoon[f][k] = PointXY{Sng(static_cast<double>(c.X) - o), y};
    }
    // The repeated corner lets edge k be read as elements k and k + 1 without wrapping round.
    morning[f][4] = morning[f][0];
    afternoon[f][4] = afternoon[f][0];
  }
}

// Finds where the edge's two ends lie relative to the interval and replaces the interval ends that
// reach beyond the edge. For an interval from 0 to 10, an edge from 4 to 20 has codes 0 and 1 and
// leaves 4 to 10. An edge from 20 to 4 has codes 1 and 0 and leaves the same stretch, turned round
// to 10 to 4.
bool SegOverlapClip(const Segment& edge, Segment& interval) {
  const PointXY s1 = interval[0], s2 = interval[1];
  const double dx = static_cast<double>(s2.X) - s1.X, dy = static_cast<double>(s2.Y) - s1.Y;
  const double len2 = dx * dx + dy * dy;
  if (len2 == 0.0) return false;
  // Where an edge end lies along the interval: -1 before S1, 0 within, 1
  // beyond S2. Measured along the interval's direction, so that rounding
  // across a level or upright line does not move an end to the wrong side.
  auto code = [&](const PointXY& e) {
    if (e == s1) return 0;
    const double t = ((static_cast<double>(e.X) - s1.X) * dx + (static_cast<double>(e.Y) - s1.Y) * dy) / len2;
    if (t < 0.0) return -1;
    return t <= 1.0 ? 0 : 1;
  };
  const int c1 = code(edge[0]), c2 = code(edge[1]);
  if (c1 == c2) {
    // Both ends beyond the same side miss the interval; both within it mean that the whole edge is
    // covered.
    if (c1 != 0) return false;
    interval = edge;
  } else if (c1 == 0 && c2 == -1) {
    interval[1] = edge[0];
  } else if (c1 == 0 && c2 == 1) {
    interval[0] = edge[0];
  } else if (c1 == 1 && c2 == 0) {
    interval[0] = edge[1];  // the overlap runs from E2 to S2
  } else if (c1 == -1 && c2 == 0) {
    interval[1] = edge[1];  // the overlap runs from S1 to E2
  }  // -1 and 1: the interval lies within the edge
  // QuadOutline relies on this order when it takes the first point as the start of a covered
  // stretch and the second as its end.
  if (Dist(edge[0], interval[0]) > Dist(edge[0], interval[1])) std::swap(interval[0], interval[1]);
  return true;
}

namespace {

// The corner (0 to 3) at which a four-cornered shadow turns against its other
// three, a notch; -1 when it has none (convex, a repeated corner, a straight
// corner, or sides that cross).
int QuadReflexCorner(const ShadowQuad& q) {
  int reflex = -1, left = 0;
  for (size_t k = 0; k < 4; ++k) {
    const PointXY& p = q[(k + 3) % 4];
    const PointXY& c = q[k];
    const PointXY& n = q[(k + 1) % 4];
    const double ix = static_cast<double>(c.X) - p.X, iy = static_cast<double>(c.Y) - p.Y;
    const double ox = static_cast<double>(n.X) - c.X, oy = static_cast<double>(n.Y) - c.Y;
    const double li = std::hypot(ix, iy), lo = std::hypot(ox, oy);
    // Very short sides have no reliable direction. The negated test also sends a length that is
    // NaN to -1.
    if (!(li > 0.1 && lo > 0.1)) return -1;
    // Dividing by both lengths makes this the sine of the turning angle, so the limit for a
    // straight corner does not depend on the shadow's size.
    const double turn = (ix * oy - iy * ox) / (li * lo);
    if (std::fabs(turn) <= 1e-6) return -1;
    if (turn > 0) ++left;
  }
  // A notch means three turns one way and one the other. Left counts of 0 and 4 belong to a convex
  // shape, and 2 to one whose sides cross.
  if (left != 1 && left != 3) return -1;
  for (size_t k = 0; k < 4; ++k) {
    const PointXY& p = q[(k + 3) % 4];
    const PointXY& c = q[k];
    const PointXY& n = q[(k + 1) % 4];
    const double turn = (static_cast<double>(c.X) - p.X) * (static_cast<double>(n.Y) - c.Y) -
                        (static_cast<double>(c.Y) - p.Y) * (static_cast<double>(n.X) - c.X);
    // With three left turns the notch is the single right turn, with one left turn it is that left
    // turn, so the corners may run either way round.
    if ((left == 3) == (turn < 0)) reflex = static_cast<int>(k);
  }
  return reflex;
}

// The shapes that cover the edges of other shadows: a shadow with a notch
// covers as the two triangles either side of the diagonal from its reflex
// corner (the cover test reads a convex shape), any other as it is.
std::vector<std::vector<ShadowQuad>> Coverers(const std::vector<ShadowQuad>& quads) {
  std::vector<std::vector<ShadowQuad>> out(quads.size());
  for (size_t g = 0; g < quads.size(); ++g) {
    const ShadowQuad& q = quads[g];
    const int r = QuadReflexCorner(q);
    if (r < 0) {
      out[g] = {q};
      continue;
    }
    // Numbers the corners from the reflex corner: for r = 2 the triangles are corners 2, 3, 0 and
    // 0, 1, 2. Each repeats its third corner to fill the fourth place of a ShadowQuad.
    auto at = [&](int k) { return q[static_cast<size_t>((r + k) % 4)]; };
    out[g] = {ShadowQuad{at(0), at(1), at(2), at(2), at(0)}, ShadowQuad{at(2), at(3), at(0), at(0), at(2)}};
  }
  return out;
}

// The pieces of the union outline along the edges of quadrilateral i.
void QuadOutline(const ShadowConditions& cond, const std::vector<ShadowQuad>& quads,
                 const std::vector<std::vector<ShadowQuad>>& coverers, size_t i, const PixelRegion& ground,
                 float minLen, std::vector<Segment>& covered, std::vector<float>& cuts, std::vector<Segment>& pieces) {
  std::array<float, 4> dist{};
  for (int k = 0; k < 4; ++k) {
    const PointXY e1 = quads[i][static_cast<size_t>(k)], e2 = quads[i][static_cast<size_t>(k) + 1];
    const Segment edge{e1, e2};
    const float len = Sng(Dist(e1, e2));
    if (len <= 0.1f) continue;
    // PtLineDist is signed, and own counts this quadrilateral's corners on the positive side of
    // the edge's line. Distances up to 0.1 count as on the line.
    int own = 0;
    for (size_t c = 0; c < 4; ++c)
      if (PtLineDist(edge, quads[i][c]) > 0.1f) ++own;
    covered.clear();
    for (size_t g = 0; g < quads.size(); ++g) {
      if (g == i) continue;
      // The corners of a shape on the positive side of the line tell which two of its sides cross
      // the line. The stretch between the two crossings, clipped to the edge, is what the shape
      // covers.
      for (const ShadowQuad& q : coverers[g]) {
        for (size_t c = 0; c < 4; ++c) dist[c] = PtLineDist(edge, q[c]);
        int corners[4];
        int count = 0;
        for (int c = 0; c < 4; ++c)
          if (dist[static_cast<size_t>(c)] > 0.1f) corners[count++] = c;
        // A shape with no corner on the positive side may still lie against the edge from the
        // other side. When this quadrilateral has corners on the positive side, the shape's
        // corners on the line are taken instead, so that a shared edge is covered too.
        if (count == 0 && own > 0) {
          for (int c = 0; c < 4; ++c)
            if (std::fabs(dist[static_cast<size_t>(c)]) < 0.1f) corners[count++] = c;
        }
        int inner = -1;  // the last corner on the other side, for three corners
        // With three corners beyond the line, both crossing sides meet at the fourth. If that one
        // is merely on the line, the shape only touches the line and covers nothing.
        if (count == 3) {
          for (int c = 0; c < 4; ++c)
            if (dist[static_cast<size_t>(c)] < -0.1f) inner = c;
          if (inner < 0) count = 0;
        }
        Segment lineA, lineB;
        auto line = [&](int from, int to) {
          return Segment{q[static_cast<size_t>(from)], q[static_cast<size_t>(to)]};
        };
        if (count == 1) {
          const int c = corners[0];
          lineA = line(PrevC(c), c);
          lineB = line(c, NextC(c));
        } else if (count == 2) {
          int c1 = corners[0], c2 = corners[1];
          // Corners 3 and 0 are neighbours across the wrap. Swapped, they give sides 2-3 and 0-1;
          // unswapped, both lines would be side 3-0.
          if (c1 == 0 && c2 == 3) std::swap(c1, c2);
          lineA = line(PrevC(c1), c1);
          lineB = line(c2, NextC(c2));
        } else if (count == 3) {
          lineA = line(inner, NextC(inner));
          lineB = line(PrevC(inner), inner);
        } else {
          continue;  // this shape of g covers nothing of this edge
        }
        Segment iv;
        // A side of no length (a triangle's repeated corner) gives no crossing.
        if (!LinesCross(LinePair{edge, lineA}, iv[0], 3)) continue;
        if (!LinesCross(LinePair{edge, lineB}, iv[1], 3)) continue;
        if (SegOverlapClip(edge, iv)) covered.push_back(iv);
      }
    }
    auto keep = [&](const PointXY& a, const PointXY& b) {
      Segment real;
      ShadePtToReal(Segment{PointXY{Sng(a.X / 100.0), Sng(a.Y / 100.0)}, PointXY{Sng(b.X / 100.0), Sng(b.Y / 100.0)}},
                    cond, real);
      // The length is measured after the conversion because minLen is in real millimetres.
      if (Dist(real[0], real[1]) > minLen && SegLeavesRgn(real, ground)) pieces.push_back(real);
    };
    if (covered.empty()) {
      keep(e1, e2);
      continue;
    }
    cuts.clear();
    for (const Segment& iv : covered) {
      for (const PointXY& p : iv) {
        const float t = Sng(Dist(e1, p));
        // Cuts within 0.1 of an end of the edge would only split off slivers; the ends themselves
        // are added below.
        if (t > 0.1f && t < len - 0.1f) cuts.push_back(t);
      }
    }
    if (cuts.size() >= 2) SortUniqueSng(cuts);
    cuts.insert(cuts.begin(), 0.0f);
    cuts.push_back(len);
    // For an edge of length 100 covered from 20 to 60 and from 50 to 80, the cuts are 0, 20, 50,
    // 60, 80 and 100. The midpoints 35, 55 and 70 are covered, so only 0 to 20 and 80 to 100 are
    // kept.
    for (size_t j = 1; j < cuts.size(); ++j) {
      const double mid = (static_cast<double>(cuts[j - 1]) + cuts[j]) / 2;
      bool inside = false;
      for (const Segment& iv : covered) {
        const double d1 = Dist(e1, iv[0]), d2 = Dist(e1, iv[1]);
        if (mid - d1 > 0.1 && d2 - mid > 0.1) {
          inside = true;
          break;
        }
      }
      if (inside) continue;
      auto at = [&](float t) {
        const double r = t / static_cast<double>(len);
        return PointXY{Sng(e1.X + (static_cast<double>(e2.X) - e1.X) * r),
                       Sng(e1.Y + (static_cast<double>(e2.Y) - e1.Y) * r)};
      };
      keep(at(cuts[j - 1]), at(cuts[j]));
    }
  }
}

}  // namespace

void ShadeOutlineWrite(const ShadowConditions& cond, const std::vector<ShadowQuad>& quads, const PixelRegion& ground,
                       float minLen, std::vector<Segment>& pieces, const ShadowWorkers& workers) {
  // Each quadrilateral's pieces on the shadow threads, then all in order.
  std::vector<std::vector<Segment>> perQuad(quads.size());
  // Built once before the threads start, which then only read it. Each quadrilateral has its own
  // slot in perQuad, so the threads need no lock.
  const std::vector<std::vector<ShadowQuad>> coverers = Coverers(quads);
  const int64_t count = static_cast<int64_t>(quads.size());
  (void)workers.Run(count, ShadowWorkers::ChunksFor(count, 4), [&](int64_t, int64_t begin, int64_t end) {
    // Scratch buffers of one chunk, reused from one quadrilateral to the next; QuadOutline clears
    // them before use.
    std::vector<Segment> covered;
    std::vector<float> cuts;
    for (int64_t i = begin; i < end && !workers.Cancelled(); ++i)
      QuadOutline(cond, quads, coverers, static_cast<size_t>(i), ground, minLen, covered, cuts,
                  perQuad[static_cast<size_t>(i)]);
  });
  // Adds to what pieces already holds, so a caller that wants one outline alone clears it first,
  // as TmShadeRun does.
  for (const std::vector<Segment>& q : perQuad) pieces.insert(pieces.end(), q.begin(), q.end());
}

namespace {

db::Status AppendPieces(db::Database& db, const std::string& table, const std::vector<Segment>& pieces) {
  if (pieces.empty()) return db::Ok();
  HGN_TRY_ASSIGN(db::Query q, db.Prepare("INSERT INTO " + db::Quoted(table) +
                                    " (\"Pt(1)_X\", \"Pt(1)_Y\", \"Pt(2)_X\", \"Pt(2)_Y\") VALUES (?1, ?2, ?3, ?4)"));
  for (const Segment& s : pieces) {
    HGN_TRY(q.BindAll({s[0].X, s[0].Y, s[1].X, s[1].Y}));
    // Step carries out the insert; an INSERT without a RETURNING clause yields no row, so the
    // result is not used.
    HGN_TRY_ASSIGN(const bool row, q.Step());
    (void)row;
  }
  return db::Ok();
}

db::Status TmShadeRun(gdi::Dc& dc, db::Database& db, int16_t layer, ShadowUi& ui, ShadowDrawing& drawing,
                      bool& shown) {
  using shadow_detail::WriteLayerFlags;
  HGN_TRY_ASSIGN(const shadow_detail::LineFlags flags, shadow_detail::ReadLineFlags(db, layer, "MTLDsp", "TLCng"));
  // The call works as a toggle: lines on display are erased and nothing is computed.
  if (flags.Dsp) return shadow_detail::EraseShown(dc, db, layer, drawing, QStringLiteral("MTL"), flags, "MTLDsp");
  // Without a pending change the stored tables still hold, and setting the display flag is enough.
  if (!flags.Cng) return WriteLayerFlags(db, layer, {{"MTLDsp", true}});

  shadow_detail::ShadowStart start(db, layer, ui);
  HGN_TRY(start.Begin(flags.GLCng, kTimeShadows, kTimeShadowSteps, shown));
  std::vector<CasterFace> faces;
  ShadowGrid grid;
  HGN_TRY_ASSIGN(const bool casts, start.CastersOnGrid(faces, grid));
  if (!casts) return start.Commit();  // nothing casts shadow: empty tables, flags kept

  gdi::Region ground;
  HGN_TRY(ui.GroundRgnMake(db, layer, ground, 1));
  const ConvState& window = start.window;
  const ShadowConditions& cond = start.cond;
  const float minLen = Sng(TwipRealLength() / 3.0);
  shadow_detail::RegionPixels groundPixels(ground);
  {
    gdi::DcStateGuard keepDc(dc);
    {
      shadow_detail::WindowState ws(window);
      drawing.ClipToMargins(dc, flags.Margins);
    }
    // The callback runs on this thread while the workers compute, which keeps the user interface
    // calls off the worker threads.
    const ShadowWorkers workers(ui.CancelFlag(), [&ui] { ui.WhileWaiting(); });
    std::vector<ShadowQuad> morning, afternoon;
    std::vector<Segment> pieces;
    // Nine passes fill seventeen tables: b = 3 writes tables 3 and 13, while noon, b = 8, is its
    // own mirror and is written once.
    for (int16_t b = 0; b <= 8; ++b) {
      TmShadeQuads(start.ctx, grid, b, morning, afternoon);
      pieces.clear();
      ShadeOutlineWrite(cond, morning, groundPixels, minLen, pieces, workers);
      // Checked before the insert, so that a partial outline is not stored. Leaving here also
      // skips the flags and the commit below.
      if (workers.Cancelled()) return shadow_detail::Cancelled();
      HGN_TRY(AppendPieces(db, db::Name("Ly", layer, kTimeShadows, b), pieces));
      if (b < 8) {
        pieces.clear();
        ShadeOutlineWrite(cond, afternoon, groundPixels, minLen, pieces, workers);
        if (workers.Cancelled()) return shadow_detail::Cancelled();
        HGN_TRY(AppendPieces(db, db::Name("Ly", layer, kTimeShadows, 16 - b), pieces));
      }
      shadow_detail::WindowState ws(window);
      drawing.DrawTimeShadowPair(dc, db, layer, b);
    }
  }
  // TLCng is cleared only once all the tables are filled; cleared earlier, it could mark an
  // unfinished set as current.
  HGN_TRY(WriteLayerFlags(db, layer, {{"TLCng", false}, {"MTLDsp", true}}));
  return start.Commit();
}

}  // namespace

db::Status TmShadeSet(gdi::Dc& dc, db::Database& db, int16_t layer, ShadowUi& ui, ShadowDrawing& drawing) {
  return shadow_detail::RunShadowComputation(ui, [&](bool& shown) { return TmShadeRun(dc, db, layer, ui, drawing, shown); });
}

}  // namespace hgn
