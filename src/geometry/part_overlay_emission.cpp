// The painting order of an overlay's pieces from their above relations: a
// piece goes once every piece above it has gone, a cycle broken at its
// lowest-numbered piece.
#include "geometry/part_overlay.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "geometry/part_overlay_internal.h"

namespace hgn {

using overlay_detail::EmissionOrder;
using overlay_detail::PieceLists;

namespace {

// The pending pieces that lie on a cycle of above relations among the
// pending pieces (a strongly connected component of more than one piece).
// Tarjan's walk, without recursion.
std::vector<bool> OnCycles(const PieceLists& above, const std::vector<char>& pending) {
  const size_t m = above.size();
  constexpr uint32_t kUnseen = std::numeric_limits<uint32_t>::max();
  std::vector<uint32_t> index(m, kUnseen), low(m, 0);
  std::vector<bool> onStack(m, false), onCycle(m, false);
  std::vector<size_t> stack;
  std::vector<std::pair<size_t, size_t>> walk;  // piece, next relation to follow
  uint32_t counter = 0;
  for (size_t root = 0; root < m; ++root) {
    if (!pending[root] || index[root] != kUnseen) continue;
    walk.emplace_back(root, 0);
    index[root] = low[root] = counter++;
    stack.push_back(root);
    onStack[root] = true;
    while (!walk.empty()) {
      auto& [v, e] = walk.back();
      if (e < above[v].size()) {
        const size_t w = above[v][e++];
        if (w >= m || !pending[w]) continue;
        if (index[w] == kUnseen) {
          index[w] = low[w] = counter++;
          stack.push_back(w);
          onStack[w] = true;
          walk.emplace_back(w, 0);
        } else if (onStack[w]) {
          low[v] = std::min(low[v], index[w]);
        }
        continue;
      }
      const size_t done = v;
      walk.pop_back();
      if (!walk.empty()) low[walk.back().first] = std::min(low[walk.back().first], low[done]);
      if (low[done] != index[done]) continue;
      // done is the root of a component: the pieces above it on the stack.
      const bool cycle = stack.back() != done;
      for (;;) {
        const size_t x = stack.back();
        stack.pop_back();
        onStack[x] = false;
        onCycle[x] = cycle;
        if (x == done) break;
      }
    }
  }
  return onCycle;
}

// Whether piece k reaches itself through pending pieces: a search outwards
// from k, ring by ring, that ends once it finds k (a cycle among neighbours
// is found after a few rings). seen holds stamps; the caller's stamp is new.
bool ReachesItself(size_t k, const PieceLists& above, const std::vector<char>& pending,
                   std::vector<uint32_t>& seen, uint32_t stamp, std::vector<size_t>& queue) {
  queue.clear();
  queue.push_back(k);
  for (size_t head = 0; head < queue.size(); ++head) {
    for (const size_t w : above[queue[head]]) {
      if (w == k) return true;
      if (w >= pending.size() || !pending[w] || seen[w] == stamp) continue;
      seen[w] = stamp;
      queue.push_back(w);
    }
  }
  return false;
}

}  // namespace

std::vector<size_t> OverlayEmissionOrder(const std::vector<std::vector<size_t>>& above, const std::vector<bool>& keep) {
  return EmissionOrder(PieceLists::Of(above), keep, nullptr, nullptr);
}

namespace overlay_detail {

std::vector<size_t> EmissionOrder(const PieceLists& above, const std::vector<bool>& keep, bool* cycleBroken,
                                  const PieceLists* belowGiven) {
  if (cycleBroken != nullptr) *cycleBroken = false;
  const size_t m = above.size();
  if (belowGiven != nullptr && belowGiven->size() != m) belowGiven = nullptr;
  // A byte a piece: read for every relation.
  std::vector<char> pending(m, 0);
  for (size_t k = 0; k < m && k < keep.size(); ++k) pending[k] = keep[k] ? 1 : 0;
  // How many pending pieces lie above each piece, and the pieces each lies
  // above (in any order: a piece freed is marked, and the marks are walked
  // in ascending order).
  std::vector<uint32_t> count(m, 0);
  PieceLists inverted;
  if (belowGiven != nullptr) {
    // Every piece in the lists is kept: each counts.
    for (size_t k = 0; k < m; ++k)
      if (pending[k]) count[k] = static_cast<uint32_t>(above.at[k + 1] - above.at[k]);
  } else {
    // Those of piece a in the order the walk over the pieces finds them.
    inverted.at.assign(m + 1, 0);
    for (size_t k = 0; k < m; ++k) {
      if (!pending[k]) continue;
      for (const size_t a : above[k]) {
        if (a >= m || !pending[a]) continue;
        ++count[k];
        ++inverted.at[a + 1];
      }
    }
    for (size_t a = 0; a < m; ++a) inverted.at[a + 1] += inverted.at[a];
    inverted.list.resize(inverted.at[m]);  // piece numbers fit, as in the lists above
    std::vector<size_t> at(inverted.at.begin(), inverted.at.end() - 1);
    for (size_t k = 0; k < m; ++k) {
      if (!pending[k]) continue;
      for (const size_t a : above[k])
        if (a < m && pending[a]) inverted.list[at[a]++] = static_cast<uint32_t>(k);
    }
  }
  const PieceLists& below = belowGiven != nullptr ? *belowGiven : inverted;
  const auto kept = static_cast<size_t>(std::count(pending.begin(), pending.end(), char{1}));
  std::vector<size_t> emitted;
  emitted.reserve(kept);
  // The pieces the running pass will still reach (a bit each: the pass
  // walks them in ascending order, and a piece freed in it lies after the
  // one that freed it), and those freed behind it.
  std::vector<uint64_t> now((m + 63) / 64, 0);
  size_t nowCount = 0;
  const auto mark = [&](size_t w) {
    now[w >> 6] |= uint64_t{1} << (w & 63);
    ++nowCount;
  };
  // The first piece of the running pass at or after `from` (m when none).
  const auto firstFrom = [&](size_t from) {
    size_t at = from >> 6;
    if (nowCount == 0 || at >= now.size()) return m;
    uint64_t word = now[at] & (~uint64_t{0} << (from & 63));
    while (word == 0) {
      if (++at >= now.size()) return m;
      word = now[at];
    }
    return (at << 6) + static_cast<size_t>(std::countr_zero(word));
  };
  std::vector<size_t> next;
  for (size_t k = 0; k < m; ++k)
    if (pending[k] && count[k] == 0) mark(k);
  const auto take = [&](size_t k, bool inPass) {
    emitted.push_back(k);
    pending[k] = 0;
    for (const size_t w : below[k]) {
      if (!pending[w] || --count[w] != 0) continue;
      if (inPass && w > k)
        mark(w);
      else
        next.push_back(w);
    }
  };
  // No pending piece before `lowest` lies on a cycle, and none that the
  // components found not to (taking pieces away makes no cycle).
  size_t lowest = 0;
  std::vector<bool> onCycle;
  std::vector<uint32_t> seen;
  std::vector<size_t> queue;
  uint32_t stamp = 0;
  size_t passFrom = 0;  // no piece of the running pass lies before it
  for (;;) {
    for (size_t k = firstFrom(passFrom); k < m; k = firstFrom(k + 1)) {
      now[k >> 6] &= ~(uint64_t{1} << (k & 63));
      --nowCount;
      take(k, true);
    }
    if (!next.empty()) {
      passFrom = m;
      for (const size_t w : next) {
        mark(w);
        passFrom = std::min(passFrom, w);
      }
      next.clear();
      continue;
    }
    if (emitted.size() == kept) break;
    if (onCycle.empty()) {
      onCycle = OnCycles(above, pending);
      seen.assign(m, 0);
    }
    while (lowest < m && !(pending[lowest] && onCycle[lowest] &&
                           ReachesItself(lowest, above, pending, seen, ++stamp, queue)))
      ++lowest;
    if (lowest >= m) break;
    if (cycleBroken != nullptr) *cycleBroken = true;
    take(lowest, false);
  }
  return emitted;
}

}  // namespace overlay_detail

}  // namespace hgn
