// The overlay that puts the parts of a view into painting order: hidden parts
// taken out, parts split along the planes of the parts that cross them,
// pieces that cannot be seen dropped, and which piece lies above which. The
// tests of its steps are in part_overlay_hidden.cpp and part_overlay_order.cpp,
// the painting order in part_overlay_emission.cpp, the overlay of a changed
// view in part_overlay_update.cpp.
#include "geometry/part_overlay.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "geometry/coords.h"
#include "geometry/part_overlay_internal.h"
#include "geometry/part_pairs.h"

namespace hgn {

using overlay_detail::gPairChecks;
using overlay_detail::GraphOf;
using overlay_detail::PaintingOrder;

namespace overlay_detail {

std::atomic<uint64_t> gPairChecks{0};

void AboveFromOrders(const OrderRuns& orders, PieceLists& above, PieceLists* below) {
  // Entered pair by pair in the order of k and of its partners, piece x's
  // list would hold the pieces k < x that lie above it (ascending, as k
  // goes), then the pieces l > x above it (ascending, as x's partners are):
  // so it is ascending. The lists are made so over the cores, in one block:
  // each list's room counted, the pieces before x gathered in place for x,
  // then put in order, and those after x written behind them.
  const size_t m = orders.size();
  std::vector<uint32_t> before(m, 0), after(m, 0);  // the entries of x before x, and after it
  // The same for the lists below: the entries of x that pieces before x
  // write (those x writes itself are its orders that are not after[x]).
  std::vector<uint32_t> belowBefore(below != nullptr ? m : 0, 0);
  Spread(m, [&] {
    return [&](size_t begin, size_t end) {
      for (size_t k = begin; k < end; ++k)
        for (const auto& [l, lAbove] : orders[k]) {
          if (lAbove) {
            ++after[k];
            if (below != nullptr) std::atomic_ref<uint32_t>(belowBefore[l]).fetch_add(1, std::memory_order_relaxed);
          } else {
            std::atomic_ref<uint32_t>(before[l]).fetch_add(1, std::memory_order_relaxed);
          }
        }
    };
  });
  // Each list's start; the pieces before x are written from the end of
  // their room backwards (their count counted down), those after x behind them.
  above.at.resize(m + 1);
  above.at[0] = 0;
  for (size_t x = 0; x < m; ++x) above.at[x + 1] = above.at[x] + before[x] + after[x];
  above.list.resize(above.at[m]);
  if (below != nullptr) {
    below->at.resize(m + 1);
    below->at[0] = 0;
    for (size_t x = 0; x < m; ++x) below->at[x + 1] = below->at[x] + belowBefore[x] + orders[x].size() - after[x];
    below->list.resize(below->at[m]);
  }
  Spread(m, [&] {
    return [&](size_t begin, size_t end) {
      for (size_t k = begin; k < end; ++k) {
        size_t mine = above.at[k + 1] - after[k];
        size_t mineBelow = below != nullptr ? below->at[k + 1] - (orders[k].size() - after[k]) : 0;
        for (const auto& [l, lAbove] : orders[k]) {
          if (lAbove) {
            above.list[mine++] = l;
            if (below != nullptr) {
              const uint32_t left = std::atomic_ref<uint32_t>(belowBefore[l]).fetch_sub(1, std::memory_order_relaxed);
              below->list[below->at[l] + left - 1] = static_cast<uint32_t>(k);
            }
            continue;
          }
          const uint32_t left = std::atomic_ref<uint32_t>(before[l]).fetch_sub(1, std::memory_order_relaxed);
          above.list[above.at[l] + left - 1] = static_cast<uint32_t>(k);
          if (below != nullptr) below->list[mineBelow++] = l;
        }
      }
    };
  });
  Spread(m, [&] {
    return [&](size_t begin, size_t end) {
      for (size_t x = begin; x < end; ++x)
        std::sort(above.list.begin() + static_cast<std::ptrdiff_t>(above.at[x]),
                  above.list.begin() + static_cast<std::ptrdiff_t>(above.at[x + 1] - after[x]));
    };
  });
}

OverlayGraph GraphOf(const std::vector<PartRow>& parts, const std::vector<int16_t>& backStyles, bool everyPair,
                     double reach, PieceLists* below) {
  const size_t n = parts.size();
  std::vector<int16_t> styles = backStyles;
  styles.resize(n, 0);
  uint64_t pairs = 0;
  std::vector<PlanBox> boxes(n);
  if (!everyPair)
    for (size_t i = 0; i < n; ++i) boxes[i] = PartPlanBox(parts[i], reach);
  Partners partners(boxes, everyPair);
  // The regions of parts and pieces are made once and handed from step to
  // step; the reference comparing every pair makes each anew, as the steps
  // describe it.
  const bool reuse = !everyPair;
  // 1. Parts wholly behind opaque parts.
  std::vector<bool> valid;
  std::vector<Region> outlines;
  HiddenPartsMarkWith(parts, valid, styles, boxes, partners, pairs, reuse ? &outlines : nullptr);
  // 2. Regions.
  std::vector<Region> region(n);
  std::vector<bool> splitter(n, false);
  for (size_t i = 0; i < n; ++i) {
    if (!valid[i]) continue;
    region[i] = reuse ? std::move(outlines[i]) : PartRegion(parts[i]);
    splitter[i] = true;
  }
  // 3. Splitting along the planes of the parts that cross.
  const PairFacts facts(parts, region, !everyPair);
  OverlayGraph g;
  PieceList& pieces = g.pieces;
  // Pieces that are their part uncut (no plane split it).
  std::vector<bool> wholePart;
  PartNeighbours neighbours;
  if (everyPair) {
    for (size_t i = 0; i < n; ++i) {
      if (!valid[i]) continue;
      std::vector<PartRow> list{parts[i]};
      bool split = false;
      for (const uint32_t j : partners.Of(boxes[i])) {
        if (j == i || !valid[j] || !splitter[j]) continue;
        ++pairs;
        if (!PartSplitPairCheck(parts[i], parts[j], region[i], region[j])) continue;
        split = true;
        const size_t count = list.size();
        for (size_t e = 0; e < count; ++e) {
          std::vector<PartRow> more = SplitPartByPlane(list[e], parts[j]);
          list.insert(list.end(), more.begin(), more.end());
        }
      }
      if (!split) splitter[i] = false;
      pieces.insert(pieces.end(), list.begin(), list.end());
      g.partOf.insert(g.partOf.end(), list.size(), static_cast<uint32_t>(i));
      wholePart.insert(wholePart.end(), list.size(), !split);
    }
  } else {
    // The walk above in three rounds, the first and the last over the
    // cores. A part splits by the parts after it that cross it and by the
    // ones before it that were split themselves (a part no plane split
    // splits nothing after it). 1: which partners cross each part, and how
    // many partners it has; 2: in order, which parts were split; 3: each
    // part cut along the planes of the partners it splits by.
    std::vector<std::vector<uint32_t>> crossing(n);
    std::vector<std::vector<uint32_t>> before(n);  // partners before the part (their splitter flag decides)
    std::vector<uint64_t> after(n, 0);             // partners after it (all counted)
    neighbours.boxes = &boxes;
    neighbours.near.resize(n);
    Spread(n, [&] {
      return [&, query = Partners::Query{}](size_t begin, size_t end) mutable {
      for (size_t i = begin; i < end; ++i) {
        if (!valid[i]) continue;
        neighbours.near[i] = partners.Of(boxes[i], query);
        for (const uint32_t j : neighbours.near[i]) {
          if (j == i || !valid[j]) continue;
          if (j < i)
            before[i].push_back(j);
          else
            ++after[i];
          // Not walls, no pixel in common: PartSplitPairCheck says no.
          if (facts.FlatApart(i, j)) continue;
          // For two parts that are no walls its answer, without building
          // the regions' intersection.
          const bool flat = !facts.Vertical(i) && !facts.Vertical(j);
          if (flat ? !SameObject(parts[i], parts[j]) && RegionsMeet(region[i], region[j]) &&
                         PlanesStraddle(parts[i], parts[j])
                   : PartSplitPairCheck(parts[i], parts[j], region[i], region[j]))
            crossing[i].push_back(j);
        }
      }
      };
    });
    for (size_t i = 0; i < n; ++i) {
      if (!valid[i]) continue;
      pairs += after[i];
      for (const uint32_t j : before[i]) pairs += splitter[j] ? 1 : 0;
      bool split = false;
      for (const uint32_t j : crossing[i]) split = split || j > i || splitter[j];
      if (!split) splitter[i] = false;
    }
    std::vector<std::vector<PartRow>> lists(n);
    const double t = TwipRealLength();
    Spread(n, [&] {
      // Each part split in the thread's own list, which keeps its room from
      // part to part; the part's list then takes its pieces at once.
      return [&, list = std::vector<PartRow>()](size_t begin, size_t end) mutable {
      for (size_t i = begin; i < end; ++i) {
        if (!valid[i]) continue;
        list.assign(1, parts[i]);
        for (const uint32_t j : crossing[i]) {
          if (j < i && !splitter[j]) continue;
          // Every piece so far against the plane, the new ones appended.
          const PlaneMeasure plane(parts[j].a, parts[j].d);
          const size_t count = list.size();
          for (size_t e = 0; e < count; ++e) (void)SplitPartByPlaneInto(list[e], plane, t, list);
        }
        lists[i].assign(list.begin(), list.end());
      }
      };
    });
    // The lists one after another, each part's pieces copied to their place
    // over the cores (the list sized without writing its rows: the copies
    // are the first to touch its memory).
    std::vector<size_t> at(n + 1, 0);
    for (size_t i = 0; i < n; ++i) at[i + 1] = at[i] + lists[i].size();
    pieces.resize(at[n]);
    g.partOf.resize(at[n]);
    Spread(n, [&] {
      return [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i) {
          std::copy(lists[i].begin(), lists[i].end(), pieces.begin() + static_cast<std::ptrdiff_t>(at[i]));
          std::fill_n(g.partOf.begin() + static_cast<std::ptrdiff_t>(at[i]), lists[i].size(), static_cast<uint32_t>(i));
        }
      };
    });
    wholePart.reserve(at[n]);
    for (size_t i = 0; i < n; ++i) wholePart.insert(wholePart.end(), lists[i].size(), !splitter[i]);
    ReleaseSpread(lists, crossing, before);
  }
  // 4. Pieces that cannot be seen.
  std::vector<bool>& keep = g.keep;
  std::vector<Region> pieceRegions;
  const size_t m = pieces.size();
  // Written over the cores, each thread the first to touch its stretch.
  UnwrittenList<PlanBox> pieceBoxes(m);
  if (!everyPair)
    Spread(m, [&] {
      return [&](size_t begin, size_t end) {
        for (size_t k = begin; k < end; ++k) pieceBoxes[k] = PartPlanBox(pieces[k], reach);
      };
    });
  else
    std::fill(pieceBoxes.begin(), pieceBoxes.end(), PlanBox{});
  PieceFilter(parts, region, facts, valid, pieces, keep, styles, reach, partners, pairs, g.partOf,
              reuse ? &wholePart : nullptr, pieceRegions, everyPair ? std::span<const PlanBox>() : pieceBoxes,
              everyPair ? nullptr : &neighbours);
  // 5. Regions of the kept pieces; a site piece facing down is dropped.
  // Reused, the regions the filter made are taken as they are: those of
  // pieces not kept are never read.
  std::vector<Region> pr = reuse ? std::move(pieceRegions) : std::vector<Region>(m);
  for (size_t k = 0; k < m; ++k) {
    if (!keep[k]) continue;
    if (pieces[k].Knd == 5 && pieces[k].a.Z < -0.00001f) {
      keep[k] = false;
      continue;
    }
    if (!reuse) pr[k] = PartRegion(pieces[k]);
  }
  // 6. Which piece lies above which. When every piece's box lies within its
  // part's, two pieces whose boxes meet come from parts whose boxes meet:
  // each piece's partners are found among the pieces of its part's
  // neighbours, without a grid of the pieces.
  bool withinParts = !everyPair;
  for (size_t k = 0; k < m && withinParts; ++k) withinParts = BoxWithin(pieceBoxes[k], boxes[g.partOf[k]]);
  std::vector<size_t> firstPiece;
  if (withinParts) {
    firstPiece.assign(n + 1, 0);
    for (const uint32_t i : g.partOf) ++firstPiece[i + 1];
    for (size_t i = 0; i < n; ++i) firstPiece[i + 1] += firstPiece[i];
  }
  std::optional<Partners> others;
  if (!withinParts) others.emplace(pieceBoxes, everyPair);
  const float t = TwipRealLength();
  const std::vector<int32_t> plane = everyPair ? std::vector<int32_t>(m, -1) : SamePlaneClasses(pieces, keep, t);
  // The orders of each piece's pairs with the pieces after it, worked out
  // over the cores (each piece's own list), then entered in the order of
  // the pieces and their partners, as one walk over the pairs enters them.
  std::vector<char> vertical(m, 0), kept(m, 0);  // a byte a piece: read for every pair
  for (size_t k = 0; k < m; ++k) {
    vertical[k] = PartIsVertical(pieces[k]) ? 1 : 0;
    kept[k] = keep[k] ? 1 : 0;
  }
  OrderRuns orders(m, everyPair ? m : kSpreadChunk);
  std::atomic<uint64_t> ordered{0};
  auto orderRange = [&](size_t begin, size_t end, Partners::Query* query) {
    uint64_t pairsHere = 0;
    // The orders of the range's pieces, one after another.
    OrderRuns::Run run;
    run.at.reserve(end - begin + 1);
    for (size_t k = begin; k < end; run.at.push_back(static_cast<uint32_t>(run.orders.size())), ++k) {
      if (!kept[k] || k + 1 >= m) continue;
      if (withinParts) {
        // The pieces after k of the parts from k's own on whose boxes meet
        // k's part's, in ascending order.
        const uint32_t p = g.partOf[k];
        query->found.clear();
        for (const uint32_t q : neighbours.near[p]) {
          // A part whose box misses k's holds no piece whose box meets it.
          if (q < p || !BoxesMeet(boxes[q], pieceBoxes[k])) continue;
          for (size_t l = std::max(firstPiece[q], k + 1); l < firstPiece[q + 1]; ++l)
            if (BoxesMeet(pieceBoxes[l], pieceBoxes[k])) query->found.push_back(static_cast<uint32_t>(l));
        }
      }
      const std::vector<uint32_t>& partners =
          withinParts        ? query->found
          : query != nullptr ? others->Of(pieceBoxes[k], *query, static_cast<uint32_t>(k + 1))
                             : others->Of(pieceBoxes[k]);
      for (const uint32_t l : partners) {
        if (l <= k || !kept[l]) continue;
        ++pairsHere;
        if (plane[k] >= 0 && plane[k] == plane[l]) continue;
        bool lAbove = false;
        const bool flat = facts.On() && !vertical[k] && !vertical[l] && !SameObject(pieces[k], pieces[l]);
        if (flat ? !FlatOverlapOrder(pieces[k], pieces[l], pr[k], pr[l], lAbove, t)
                 : !OverlapOrderAt(pieces[k], pieces[l], pr[k], pr[l], lAbove, t))
          continue;
        run.orders.emplace_back(l, lAbove);
      }
    }
    orders.Set(begin, std::move(run));
    ordered += pairsHere;
  };
  if (everyPair) {
    orderRange(0, m, nullptr);
  } else {
    Spread(m, [&] {
      return [&orderRange, query = Partners::Query{}](size_t begin, size_t end) mutable {
        orderRange(begin, end, &query);
      };
    });
  }
  pairs += ordered.load();
  if (everyPair) {
    // The reference enters them pair by pair.
    std::vector<std::vector<size_t>> above(m);
    for (size_t k = 0; k < m; ++k)
      for (const auto& [l, lAbove] : orders[k]) {
        if (lAbove) {
          above[k].push_back(l);
        } else {
          above[l].push_back(k);
        }
      }
    g.above = PieceLists::Of(above);
  } else {
    AboveFromOrders(orders, g.above, below);
  }
  gPairChecks += pairs;
  if (!everyPair) {
    // What the steps leave behind goes over the cores too.
    ReleaseSpread(pr, region, neighbours.near);
  }
  return g;
}

std::vector<PartRow> PiecesPainted(const OverlayGraph& g, const std::vector<size_t>& emitted) {
  std::vector<PartRow> out;
  out.reserve(emitted.size());
  // The list's pages are made present over the cores before it is filled:
  // the first touch of a fresh page costs more than the copy into it.
  PagesInOverCores(out.data(), emitted.size() * sizeof(PartRow));
  for (auto it = emitted.rbegin(); it != emitted.rend(); ++it) out.push_back(g.pieces[*it]);
  return out;
}

std::vector<PartRow> PaintingOrder(const OverlayGraph& g, std::vector<size_t>* emittedOut, bool* cycleBroken,
                                   const PieceLists* below) {
  std::vector<size_t> emitted = EmissionOrder(g.above, g.keep, cycleBroken, below);
  std::vector<PartRow> out = PiecesPainted(g, emitted);
  if (emittedOut != nullptr) *emittedOut = std::move(emitted);
  return out;
}

}  // namespace overlay_detail

namespace {

std::vector<PartRow> Overlay(const std::vector<PartRow>& parts, const std::vector<int16_t>& backStyles,
                             bool everyPair) {
  // Every pair compared: the lists below are made from the lists above.
  overlay_detail::PieceLists below;
  overlay_detail::PieceLists* withBelow = everyPair ? nullptr : &below;
  const overlay_detail::OverlayGraph g =
      GraphOf(parts, backStyles, everyPair, everyPair ? 0.0 : OverlayReach(parts), withBelow);
  return PaintingOrder(g, nullptr, nullptr, withBelow);
}

}  // namespace

std::vector<PartRow> OverlayParts(const std::vector<PartRow>& parts, const std::vector<int16_t>& backStyles) {
  return Overlay(parts, backStyles, false);
}

std::vector<PartRow> OverlayPartsEveryPair(const std::vector<PartRow>& parts, const std::vector<int16_t>& backStyles) {
  return Overlay(parts, backStyles, true);
}

uint64_t OverlayPairChecks() { return gPairChecks.load(); }

}  // namespace hgn
