// The overlay of a view that changed a little: what a memo holds from the
// last overlay is kept for the parts the change cannot reach.
#include "geometry/part_overlay.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "geometry/coords.h"
#include "geometry/part_overlay_internal.h"
#include "geometry/part_pairs.h"

namespace hgn {

using overlay_detail::GraphOf;
using overlay_detail::ObjectKey;
using overlay_detail::OverlayGraph;
using overlay_detail::PaintingOrder;
using overlay_detail::PiecesPainted;
using overlay_detail::Spread;

struct OverlayMemo::State {
  ConvState conv;
  double reach = 0;
  std::vector<PartRow> parts;
  std::vector<int16_t> styles;  // one a part
  OverlayGraph graph;
  std::vector<size_t> firstPiece;  // the pieces of part i: firstPiece[i] to firstPiece[i + 1]
  std::vector<size_t> emitted;     // the pieces in their emission order
  bool cycleBroken = true;         // the emission went through a cycle
};

OverlayMemo::OverlayMemo() = default;
OverlayMemo::~OverlayMemo() = default;
OverlayMemo::OverlayMemo(OverlayMemo&&) noexcept = default;
OverlayMemo& OverlayMemo::operator=(OverlayMemo&&) noexcept = default;

namespace {

bool SameConv(const ConvState& a, const ConvState& b) {
  return a.DevExtX == b.DevExtX && a.DevExtY == b.DevExtY && a.PaperW == b.PaperW && a.PaperH == b.PaperH &&
         a.PaperOff == b.PaperOff && a.LayerScale == b.LayerScale && a.OriginLeft == b.OriginLeft &&
         a.OriginTop == b.OriginTop && a.ScreenTpp == b.ScreenTpp && a.DeviceTpp == b.DeviceTpp &&
         a.PenScale == b.PenScale;
}

bool Bounded(const PlanBox& b) {
  return !b.Unbounded && std::isfinite(b.Left) && std::isfinite(b.Right) && std::isfinite(b.Bottom) &&
         std::isfinite(b.Top);
}

bool Within(const PlanBox& in, const PlanBox& out) {
  return in.Left >= out.Left && in.Right <= out.Right && in.Bottom >= out.Bottom && in.Top <= out.Top;
}

// The first piece of each part, and whether every part's box and every
// piece's box has bounds and each piece's box lies within its part's: then
// whatever a piece's box meets, its part's box meets too, and the parts
// whose boxes meet no other's stand apart from them, pieces included.
void FirstPieces(size_t parts, const OverlayGraph& g, std::vector<size_t>& firstPiece) {
  firstPiece.assign(parts + 1, 0);
  for (const uint32_t i : g.partOf) ++firstPiece[i + 1];
  for (size_t i = 0; i < parts; ++i) firstPiece[i + 1] += firstPiece[i];
}

bool PiecesWithinParts(const std::vector<PartRow>& parts, const OverlayGraph& g, double reach,
                       std::vector<size_t>& firstPiece) {
  FirstPieces(parts.size(), g, firstPiece);
  std::vector<PlanBox> boxes(parts.size());
  // Worked out over the cores.
  std::atomic<bool> within{true};
  Spread(parts.size(), [&] {
    return [&](size_t begin, size_t end) {
      for (size_t i = begin; i < end; ++i) {
        boxes[i] = PartPlanBox(parts[i], reach);
        if (!Bounded(boxes[i])) within = false;
      }
    };
  });
  if (!within) return false;
  Spread(g.pieces.size(), [&] {
    return [&](size_t begin, size_t end) {
      for (size_t k = begin; k < end && within.load(std::memory_order_relaxed); ++k) {
        const PlanBox b = PartPlanBox(g.pieces[k], reach);
        if (!Bounded(b) || !Within(b, boxes[g.partOf[k]])) within = false;
      }
    };
  });
  return within;
}

// The memo's overlay without the pieces of the parts that went (kept[j]
// false for part j of the memo), when those pieces have no relation with the
// others and the emission went through no cycle: the emission of the pieces
// that stay depends only on the pieces above them, whose order the removal
// keeps, so the painting order is the old one without the pieces that went.
// The memo then holds the overlay of the parts that stay; nothing, with the
// memo unchanged, otherwise.
std::optional<std::vector<PartRow>> WithoutApartParts(OverlayMemo::State& st, const std::vector<bool>& kept) {
  OverlayGraph& g = st.graph;
  const size_t m = g.pieces.size();
  if (st.cycleBroken || st.emitted.size() > m || st.firstPiece.size() != kept.size() + 1) return std::nullopt;
  constexpr size_t kNone = std::numeric_limits<size_t>::max();
  std::vector<size_t> to(m, kNone);
  size_t left = 0;
  for (size_t k = 0; k < m; ++k)
    if (kept[g.partOf[k]]) to[k] = left++;
  for (size_t k = 0; k < m; ++k) {
    const bool stays = to[k] != kNone;
    for (const size_t a : g.above[k])
      if (a >= m || (to[a] != kNone) != stays) return std::nullopt;
  }
  // The parts, styles and pieces that stay close up in place.
  std::vector<uint32_t> partTo(kept.size(), 0);
  size_t parts = 0;
  for (size_t j = 0; j < kept.size(); ++j) {
    partTo[j] = static_cast<uint32_t>(parts);
    if (!kept[j]) continue;
    if (parts != j) {
      st.parts[parts] = st.parts[j];
      st.styles[parts] = st.styles[j];
    }
    ++parts;
  }
  st.parts.resize(parts);
  st.styles.resize(parts);
  // The lists of the pieces that stay close up in place too, renumbered
  // (in order still: the numbering keeps the order of the pieces).
  size_t entries = 0;
  for (size_t k = 0; k < m; ++k) {
    const size_t t = to[k];
    if (t == kNone) continue;
    const size_t from = g.above.at[k], count = g.above.at[k + 1] - from;
    if (t != k) {
      g.pieces[t] = std::move(g.pieces[k]);
      g.above.at[t] = entries;
    }
    for (size_t e = 0; e < count; ++e) g.above.list[entries + e] = static_cast<uint32_t>(to[g.above.list[from + e]]);
    entries += count;
    g.above.at[t + 1] = entries;
    g.partOf[t] = partTo[g.partOf[k]];
    g.keep[t] = g.keep[k];
  }
  g.pieces.resize(left);
  g.above.at.resize(left + 1);
  g.above.list.resize(entries);
  g.partOf.resize(left);
  g.keep.resize(left);
  size_t e = 0;
  for (const size_t k : st.emitted)
    if (to[k] != kNone) st.emitted[e++] = to[k];
  st.emitted.resize(e);
  FirstPieces(parts, g, st.firstPiece);
  return PiecesPainted(g, st.emitted);
}

}  // namespace

std::vector<PartRow> OverlayPartsUpdate(std::vector<PartRow> parts, const std::vector<int16_t>& backStyles,
                                        OverlayMemo& memo, size_t* reused) {
  const size_t n = parts.size();
  std::vector<int16_t> styles = backStyles;
  styles.resize(n, 0);
  const double reach = OverlayReach(parts);
  if (reused != nullptr) *reused = 0;
  // Every part overlaid; the memo keeps the result only where each piece
  // stays within its part's box.
  const auto full = [&] {
    auto st = std::make_unique<OverlayMemo::State>();
    st->conv = Conv();
    st->reach = reach;
    // The memo takes the parts themselves: they are the caller's no more.
    st->parts = std::move(parts);
    st->styles = styles;
    // The pieces below each piece come with the graph: the emission needs
    // them, the memo does not.
    overlay_detail::PieceLists below;
    st->graph = GraphOf(st->parts, styles, false, reach, &below);
    std::vector<PartRow> out = PaintingOrder(st->graph, &st->emitted, &st->cycleBroken, &below);
    if (PiecesWithinParts(st->parts, st->graph, reach, st->firstPiece))
      memo.state = std::move(st);
    else
      memo.state.reset();
    return out;
  };
  const OverlayMemo::State* old = memo.state.get();
  if (old == nullptr || !SameConv(old->conv, Conv()) || !(old->reach == reach)) return full();
  // Each object once among the old parts and once among the new (sorted
  // keys, no two alike), the old ones found by their key.
  const auto byKey = [](const std::vector<PartRow>& rows, std::vector<std::pair<uint32_t, size_t>>& keys) {
    keys.resize(rows.size());
    for (size_t j = 0; j < rows.size(); ++j) keys[j] = {ObjectKey(rows[j]), j};
    std::sort(keys.begin(), keys.end());
    return std::adjacent_find(keys.begin(), keys.end(), [](const auto& a, const auto& b) {
             return a.first == b.first;
           }) == keys.end();
  };
  std::vector<std::pair<uint32_t, size_t>> oldAt, newAt;
  if (!byKey(old->parts, oldAt) || !byKey(parts, newAt)) return full();
  // The parts that stand as they stood, in the same order, each with its row
  // in the memo; the others are new or changed.
  std::vector<int64_t> match(n, -1);
  std::vector<bool> oldKept(old->parts.size(), false);
  {
    int64_t last = -1;
    for (size_t i = 0; i < n; ++i) {
      const uint32_t key = ObjectKey(parts[i]);
      const auto it = std::lower_bound(oldAt.begin(), oldAt.end(), std::pair<uint32_t, size_t>{key, 0});
      if (it == oldAt.end() || it->first != key) continue;
      const size_t j = it->second;
      if (!(old->parts[j] == parts[i]) || old->styles[j] != styles[i]) continue;
      if (static_cast<int64_t>(j) <= last) return full();
      last = static_cast<int64_t>(j);
      match[i] = last;
      oldKept[j] = true;
    }
  }
  std::vector<PlanBox> boxes(n);
  for (size_t i = 0; i < n; ++i) {
    boxes[i] = PartPlanBox(parts[i], reach);
    if (!Bounded(boxes[i])) return full();
  }
  // The parts a change can reach: the changed ones, those whose boxes meet a
  // changed or removed part's box, and so on through every box they meet.
  const BoxGrid grid(boxes);
  std::vector<bool> redo(n, false);
  std::vector<size_t> queue;
  std::vector<uint32_t> found;
  const auto reachFrom = [&](const PlanBox& box) {
    grid.Meeting(box, found);
    for (const uint32_t i : found) {
      if (redo[i]) continue;
      redo[i] = true;
      queue.push_back(i);
    }
  };
  for (size_t i = 0; i < n; ++i) {
    if (match[i] >= 0) continue;
    redo[i] = true;
    queue.push_back(i);
  }
  for (size_t j = 0; j < old->parts.size(); ++j) {
    if (oldKept[j]) continue;
    const PlanBox b = PartPlanBox(old->parts[j], reach);
    if (!Bounded(b)) return full();
    reachFrom(b);
  }
  for (size_t head = 0; head < queue.size(); ++head) {
    reachFrom(boxes[queue[head]]);
    if (queue.size() > n / 2) return full();
  }
  // Only parts that stood apart went: the others keep their pieces and
  // their order.
  if (queue.empty()) {
    if (std::optional<std::vector<PartRow>> out = WithoutApartParts(*memo.state, oldKept)) {
      if (reused != nullptr) *reused = n;
      return std::move(*out);
    }
  }
  // Those parts overlaid on their own: no part outside them can affect them.
  std::vector<size_t> redone;
  std::vector<PartRow> subParts;
  std::vector<int16_t> subStyles;
  for (size_t i = 0; i < n; ++i) {
    if (!redo[i]) continue;
    redone.push_back(i);
    subParts.push_back(parts[i]);
    subStyles.push_back(styles[i]);
  }
  const OverlayGraph sub = GraphOf(subParts, subStyles, false, reach);
  std::vector<size_t> subFirst;
  if (!PiecesWithinParts(subParts, sub, reach, subFirst)) return full();
  // The pieces in the order the overlay of every part numbers them, with
  // their relations renumbered.
  auto st = std::make_unique<OverlayMemo::State>();
  OverlayGraph& g = st->graph;
  constexpr size_t kNone = std::numeric_limits<size_t>::max();
  std::vector<size_t> fromOld(old->graph.pieces.size(), kNone), fromSub(sub.pieces.size(), kNone);
  std::vector<std::pair<bool, size_t>> source;  // (from sub, piece there) for each new piece
  // Room for every piece at once (the old ones kept and the new), rather
  // than growing through copies of a whole drawing's pieces.
  const size_t most = old->graph.pieces.size() + sub.pieces.size();
  source.reserve(most);
  g.pieces.reserve(most);
  g.partOf.reserve(most);
  g.keep.reserve(most);
  size_t local = 0;
  for (size_t i = 0; i < n; ++i) {
    size_t first = 0, last = 0;
    const bool fresh = redo[i];
    if (fresh) {
      first = subFirst[local];
      last = subFirst[local + 1];
      ++local;
    } else {
      first = old->firstPiece[static_cast<size_t>(match[i])];
      last = old->firstPiece[static_cast<size_t>(match[i]) + 1];
    }
    const OverlayGraph& from = fresh ? sub : old->graph;
    for (size_t k = first; k < last; ++k) {
      (fresh ? fromSub : fromOld)[k] = g.pieces.size();
      source.emplace_back(fresh, k);
      g.pieces.push_back(from.pieces[k]);
      g.partOf.push_back(static_cast<uint32_t>(i));
      g.keep.push_back(from.keep[k]);
    }
  }
  g.above.at.reserve(g.pieces.size() + 1);
  for (size_t k = 0; k < g.pieces.size(); ++k) {
    const auto [fresh, at] = source[k];
    const std::span<const uint32_t> rel = fresh ? sub.above[at] : old->graph.above[at];
    const std::vector<size_t>& to = fresh ? fromSub : fromOld;
    const size_t first = g.above.list.size();
    for (const size_t a : rel) {
      // A relation to a piece that is no longer there: the parts did not
      // stand apart as their boxes said.
      if (a >= to.size() || to[a] == kNone) return full();
      g.above.list.push_back(static_cast<uint32_t>(to[a]));
    }
    std::sort(g.above.list.begin() + static_cast<std::ptrdiff_t>(first), g.above.list.end());
    g.above.Close();
  }
  // The kept pieces were found within their parts' boxes when they were
  // made, the new ones above.
  FirstPieces(n, g, st->firstPiece);
  st->conv = Conv();
  st->reach = reach;
  st->parts = std::move(parts);
  st->styles = std::move(styles);
  std::vector<PartRow> out = PaintingOrder(g, &st->emitted, &st->cycleBroken);
  memo.state = std::move(st);
  if (reused != nullptr) *reused = n - redone.size();
  return out;
}

std::optional<std::vector<PartRow>> OverlayPartsWithout(const std::vector<bool>& gone, OverlayMemo& memo) {
  OverlayMemo::State* st = memo.state.get();
  if (st == nullptr || gone.size() != st->parts.size() || !SameConv(st->conv, Conv())) return std::nullopt;
  const std::vector<PartRow>& parts = st->parts;
  const double reach = OverlayReach(parts, gone);
  if (!(st->reach == reach)) return std::nullopt;
  // The boxes of the parts that go, and whether any meets a box that stays
  // (then the parts it reaches must be overlaid again).
  std::vector<PlanBox> goneBoxes;
  for (size_t j = 0; j < parts.size(); ++j) {
    if (!gone[j]) continue;
    goneBoxes.push_back(PartPlanBox(parts[j], reach));
    if (!Bounded(goneBoxes.back())) return std::nullopt;
  }
  if (goneBoxes.empty()) return std::nullopt;
  std::vector<bool> kept(parts.size(), false);
  for (size_t i = 0; i < parts.size(); ++i) {
    if (gone[i]) continue;
    kept[i] = true;
    const PlanBox b = PartPlanBox(parts[i], reach);
    if (!Bounded(b)) return std::nullopt;
    for (const PlanBox& g : goneBoxes)
      if (BoxesMeet(b, g)) return std::nullopt;
  }
  return WithoutApartParts(*st, kept);
}

const std::vector<PartRow>* OverlayMemoParts(const OverlayMemo& memo) {
  return memo.state ? &memo.state->parts : nullptr;
}

const std::vector<int16_t>* OverlayMemoStyles(const OverlayMemo& memo) {
  return memo.state ? &memo.state->styles : nullptr;
}

}  // namespace hgn
