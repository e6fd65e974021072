// The overlay's painting order from the above relations of its pieces: the
// same order as the plain walk of passes (every pass over all pieces, a
// cycle broken at its lowest-numbered piece by a search from each piece), on
// hand-made relations and on random ones full of cycles.
#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <vector>

#include "geometry/part_overlay.h"

namespace hgn {
namespace {

using Above = std::vector<std::vector<size_t>>;

// The walk as written plainly: passes from the first piece to the last until
// one emits nothing, then the lowest piece that reaches itself goes.
std::vector<size_t> PlainWalk(const Above& above, const std::vector<bool>& keep) {
  const size_t m = above.size();
  std::vector<size_t> emitted;
  std::vector<bool> pending = keep;
  auto free = [&](size_t k) {
    for (size_t a : above[k])
      if (pending[a]) return false;
    return true;
  };
  for (;;) {
    bool any = false;
    for (size_t k = 0; k < m; ++k) {
      if (!pending[k] || !free(k)) continue;
      emitted.push_back(k);
      pending[k] = false;
      any = true;
    }
    if (any) continue;
    bool released = false;
    for (size_t k = 0; k < m && !released; ++k) {
      if (!pending[k]) continue;
      std::vector<bool> seen(m, false);
      std::vector<size_t> stack(above[k].begin(), above[k].end());
      bool cycle = false;
      while (!stack.empty() && !cycle) {
        const size_t x = stack.back();
        stack.pop_back();
        if (!pending[x] || seen[x]) continue;
        if (x == k) {
          cycle = true;
          break;
        }
        seen[x] = true;
        stack.insert(stack.end(), above[x].begin(), above[x].end());
      }
      if (cycle) {
        emitted.push_back(k);
        pending[k] = false;
        released = true;
      }
    }
    if (!released) break;
  }
  return emitted;
}

TEST(OverlayEmission, HandMadeRelations) {
  struct Case {
    const char* what;
    Above above;
    std::vector<bool> keep;
    std::vector<size_t> order;
  };
  const std::vector<Case> cases = {
      {"nothing above anything: ascending", {{}, {}, {}}, {true, true, true}, {0, 1, 2}},
      // 0 lies under 1, 1 under 2: the topmost goes first, one per pass.
      {"a chain downwards", {{1}, {2}, {}}, {true, true, true}, {2, 1, 0}},
      // 2 lies under 0: emitting 0 frees it ahead of the walk.
      {"freed ahead of the walk goes in the same pass", {{}, {}, {0}}, {true, true, true}, {0, 1, 2}},
      {"freed behind the walk waits for the next pass", {{2}, {}, {}}, {true, true, true}, {1, 2, 0}},
      // 0 -> 1 -> 2 -> 0, and 3 under 1: the cycle breaks at 0.
      {"a cycle breaks at its lowest piece", {{1}, {2}, {0}, {1}}, {true, true, true, true}, {0, 2, 1, 3}},
      // 0 hangs under the cycle 1 -> 2 -> 1 without being on it.
      {"a piece under a cycle is not the one released", {{1}, {2}, {1}}, {true, true, true}, {1, 0, 2}},
      {"pieces not kept take no part", {{1}, {}, {}}, {true, false, true}, {0, 2}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OverlayEmissionOrder(c.above, c.keep), c.order) << c.what;
    EXPECT_EQ(PlainWalk(c.above, c.keep), c.order) << c.what << " (the plain walk)";
  }
}

// Random relations between kept pieces, dense enough for many cycles and
// long chains, sparse enough for many passes: the order is the plain walk's.
TEST(OverlayEmission, RandomRelationsGiveThePlainWalksOrder) {
  std::mt19937 rng(60);
  for (int round = 0; round < 300; ++round) {
    const size_t m = 1 + rng() % 60;
    const double density = (rng() % 4 + 1) / (2.0 * static_cast<double>(m));
    std::bernoulli_distribution edge(density), kept(0.9);
    std::vector<bool> keep(m);
    for (size_t k = 0; k < m; ++k) keep[k] = kept(rng);
    Above above(m);
    // As the overlay makes them: at most one relation per pair, between kept pieces.
    for (size_t k = 0; k < m; ++k)
      for (size_t l = k + 1; l < m; ++l) {
        if (!keep[k] || !keep[l] || !edge(rng)) continue;
        if (rng() % 2 == 0)
          above[k].push_back(l);
        else
          above[l].push_back(k);
      }
    const std::vector<size_t> plain = PlainWalk(above, keep);
    ASSERT_EQ(OverlayEmissionOrder(above, keep), plain) << "round " << round << ", " << m << " pieces";
  }
}

}  // namespace
}  // namespace hgn
