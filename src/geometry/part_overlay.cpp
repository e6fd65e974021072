// Which of two parts lies above, the parts and pieces that cannot be seen,
// and the overlay that puts the parts of a view into painting order.
#include "geometry/part_overlay.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <mutex>
#include <numeric>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include "geometry/coords.h"
#include "geometry/part_pairs.h"
#include "geometry/hit_snap.h"
#include "geometry/lines.h"

namespace hgn {

namespace {

using gdi::Region;
using gdi::RegionKind;
using gdi::RegionOp;

constexpr std::array<std::array<int, 2>, 4> kEdgeWalk{{{3, 0}, {0, 1}, {1, 2}, {2, 3}}};

double OverlayDist(const PointXY& a, const PointXY& b) {
  return std::hypot(static_cast<double>(b.X) - a.X, static_cast<double>(b.Y) - a.Y);
}

// OverlayDist(a, b) > limit, the same answer without the square root where
// the sum of squares lies clearly to one side of limit squared (its
// rounding is a part in 10^15, the root's below one unit in the last place);
// near it, or where the sum is not a number, as OverlayDist answers.
bool OverlayDistOver(const PointXY& a, const PointXY& b, double limit) {
  const double dx = static_cast<double>(b.X) - a.X, dy = static_cast<double>(b.Y) - a.Y;
  const double sq = dx * dx + dy * dy, lim2 = limit * limit;
  if (sq > lim2 * 1.01) return true;
  if (sq < lim2 * 0.99) return false;
  return std::hypot(dx, dy) > limit;
}

bool SameObject(const PartRow& a, const PartRow& b) { return a.Knd == b.Knd && a.Dms == b.Dms; }

bool Parallel(const PartRow& a, const PartRow& b) {
  return std::fabs(std::fabs(a.a.X) - std::fabs(b.a.X)) < 0.001f && std::fabs(std::fabs(a.a.Y) - std::fabs(b.a.Y)) < 0.001f;
}

bool Meets(RegionKind k) { return k == RegionKind::Simple || k == RegionKind::Complex; }

// The regions' boxes meet: a quick answer for the common case of parts far
// apart, equal to what the intersection itself reports then.
bool BoxesMeet(const Region& a, const Region& b) { return a.qt().boundingRect().intersects(b.qt().boundingRect()); }

RegionKind Intersect(Region& out, const Region& a, const Region& b) {
  if (!BoxesMeet(a, b)) {
    out = Region();
    return RegionKind::Null;
  }
  return Region::CombineInto(out, a, b, RegionOp::And);
}

// (a | b) less a is empty: b lies within a.
bool WithinRegion(const Region& b, const Region& a) {
  Region u, rest;
  Region::CombineInto(u, a, b, RegionOp::Or);
  return Region::CombineInto(rest, u, a, RegionOp::Diff) == RegionKind::Null;
}

// Some corner of x lies above (sign +1) or below (-1) y's plane by more than 0.1.
bool AnyVertexBeyond(const PartRow& x, const PartRow& y, int sign) {
  for (int k = 1; k <= 4; ++k) {
    const double f = PartPlaneValue(y, PartVertex(x, k));
    if (std::fabs(f) > 0.1 && f * y.a.Z * sign > 0) return true;
  }
  return false;
}

// The hidden-part rules of a pair with a wall in it: va (vb) cleared where
// b hides a (a hides b). False, with nothing cleared, when neither is a wall.
bool WallPairHides(const PartRow& a, const PartRow& b, int16_t bsA, int16_t bsB, bool& va, bool& vb) {
  const bool vertA = PartIsVertical(a), vertB = PartIsVertical(b);
  if (!vertA && !vertB) return false;
  bool below = false;
  if (vertA && vertB) {
    std::array<float, 2> h{};
    bool hidden = false;
    if (Parallel(a, b) && VerticalPairHeights(a, b, h, hidden) && hidden) {
      if (h[0] >= h[1]) {
        vb = false;
      } else {
        va = false;
      }
    }
  } else if (vertA) {
    if (VerticalInPart(b, a, below) && below && bsB >= 1) va = false;
  } else {
    if (VerticalInPart(a, b, below) && below && bsA >= 1) vb = false;
  }
  return true;
}

// The rules of two faces whose regions meet: a face whose region lies within
// the other's, no corner of it beyond the other, is hidden by it (va, vb
// cleared as WallPairHides clears them).
void WithinHides(const PartRow& a, const PartRow& b, const Region& oa, const Region& ob, int16_t bsA, int16_t bsB,
                 bool& va, bool& vb) {
  bool skipAWithin = false;
  if (WithinRegion(ob, oa)) {
    if (!AnyVertexBeyond(b, a, +1)) {
      if (bsA >= 1) vb = false;
      skipAWithin = true;
    }
  }
  if (!skipAWithin && WithinRegion(oa, ob) && !AnyVertexBeyond(a, b, +1) && bsB >= 1) va = false;
}

// Walls and regions of the hidden-part test (Part of the overlay before splitting).
void HiddenPairCheck(const PartRow& a, const PartRow& b, const Region& oa, const Region& ob, bool& va, bool& vb,
                     Region& visA, Region& visB, int16_t bsA, int16_t bsB) {
  if (WallPairHides(a, b, bsA, bsB, va, vb)) return;
  if (SameObject(a, b)) return;
  Region both;
  if (!Meets(Intersect(both, oa, ob))) return;
  WithinHides(a, b, oa, ob, bsA, bsB, va, vb);
  if (va && vb && !AnyVertexBeyond(b, a, -1) && bsB >= 1) {
    Region rest;
    if (Region::CombineInto(rest, visA, both, RegionOp::Diff) == RegionKind::Null) va = false;
    visA = rest;
  }
  if (va && vb && !AnyVertexBeyond(a, b, -1) && bsA >= 1) {
    Region rest;
    if (Region::CombineInto(rest, visB, both, RegionOp::Diff) == RegionKind::Null) vb = false;
    visB = rest;
  }
}

// sliver: PieceIsSliver(p), worked out once per piece.
void PieceHiddenCheck(const PartRow& p, const PartRow& q, Region& rp, const Region& oq, bool& keep, int16_t bsQ,
                      bool sliver) {
  if (PartIsVertical(p) || PartIsVertical(q)) {
    std::array<float, 2> h{};
    bool hidden = false;
    if (PartIsVertical(p) && PartIsVertical(q) && Parallel(p, q) && VerticalPairHeights(p, q, h, hidden) && hidden &&
        h[0] < h[1])
      keep = false;
    return;
  }
  if (sliver || bsQ < 1) return;
  Region both;
  if (Intersect(both, rp, oq) != RegionKind::Simple) return;
  const double f = PartPlaneValue(q, PartVertex(p, 5));
  const bool centreBelow = std::fabs(f) > 0.1 && f * q.a.Z < 0;
  if (WithinRegion(rp, oq) && centreBelow) {
    keep = false;
    return;
  }
  if (centreBelow) {
    Region rest;
    const RegionKind k = Region::CombineInto(rest, rp, both, RegionOp::Diff);
    rp = rest;
    Region u;
    if (k == RegionKind::Null && Region::CombineInto(u, oq, both, RegionOp::Or) == RegionKind::Simple) keep = false;
  }
}

std::atomic<uint64_t> gPairChecks{0};

// The parts (or pieces) that an overlay step visits as partners of one part:
// every one when comparing all pairs, else those whose widened plan boxes
// meet its own (the others cannot affect it, see OverlayReach), in ascending
// order either way, so that every step visits its pairs in the reference's
// order and the results do not change.
class Partners {
 public:
  Partners(const std::vector<PlanBox>& boxes, bool everyPair) : everyPair_(everyPair) {
    if (everyPair) {
      all_.resize(boxes.size());
      std::iota(all_.begin(), all_.end(), 0u);
    } else {
      grid_.emplace_back(boxes);
    }
  }
  const std::vector<uint32_t>& Of(const PlanBox& box) {
    if (everyPair_) return all_;
    grid_.front().Meeting(box, found_);
    return found_;
  }
  // What one thread asking at the same time as others keeps.
  struct Query {
    BoxGrid::Scratch scratch;
    std::vector<uint32_t> found;
  };
  // Those numbered from `from` on; every one when comparing all pairs.
  const std::vector<uint32_t>& Of(const PlanBox& box, Query& q, uint32_t from = 0) const {
    if (everyPair_) return all_;
    grid_.front().Meeting(box, q.found, q.scratch, from);
    return q.found;
  }
  [[nodiscard]] bool EveryPair() const { return everyPair_; }

 private:
  bool everyPair_;
  std::vector<uint32_t> all_, found_;
  std::vector<BoxGrid> grid_;
};

// Helper threads kept for the overlay's steps from the first that wants
// them to the end of the program: a thread made for each step (some ninety
// an overlay) costs its making and its first touches of memory each time.
// One step at a time has them; a step that finds them taken (another
// thread's overlay, or a step within a step) makes threads of its own.
class HelperThreads {
 public:
  static HelperThreads& Get() {
    // Never destroyed: its threads wait on it until the program ends.
    static HelperThreads* helpers = new HelperThreads;
    return *helpers;
  }

  // Runs task on up to `wanted` helpers and mine on the calling thread,
  // and returns once all have ended; false, with nothing run, when the
  // helpers are taken.
  bool Run(size_t wanted, const std::function<void()>& task, const std::function<void()>& mine) {
    std::unique_lock<std::mutex> turn(busy_, std::try_to_lock);
    if (!turn.owns_lock()) return false;
    while (made_ < wanted) {
      try {
        std::thread([this] { Work(); }).detach();
        ++made_;
      } catch (const std::system_error&) {
        break;  // fewer helpers: the others take what they would have
      }
    }
    {
      const std::lock_guard<std::mutex> l(lock_);
      task_ = &task;
      wanted_ = std::min(wanted, made_);
      taken_ = 0;
      ended_ = 0;
      ++round_;
    }
    start_.notify_all();
    mine();
    std::unique_lock<std::mutex> l(lock_);
    end_.wait(l, [this] { return ended_ == wanted_; });
    task_ = nullptr;
    return true;
  }

 private:
  void Work() {
    uint64_t seen = 0;
    std::unique_lock<std::mutex> l(lock_);
    for (;;) {
      start_.wait(l, [&] { return round_ != seen && taken_ < wanted_; });
      seen = round_;
      ++taken_;
      const std::function<void()>* task = task_;
      l.unlock();
      (*task)();
      l.lock();
      if (++ended_ == wanted_) end_.notify_all();
    }
  }

  std::mutex busy_;  // held by the step that has the helpers
  std::mutex lock_;
  std::condition_variable start_, end_;
  size_t made_ = 0;  // under busy_
  const std::function<void()>* task_ = nullptr;
  size_t wanted_ = 0, taken_ = 0, ended_ = 0;
  uint64_t round_ = 0;
};

// Runs [0, count) in chunks on the machine's cores (the calling thread
// among them): each thread makes its worker once (makeWorker(), which
// keeps what the thread reuses from chunk to chunk) and calls it as
// worker(begin, end) for each chunk it takes; each helper thread runs under
// the caller's conversion state and region box. One chunk after another on
// the calling thread when the work is small or no thread is to be had. A
// worker must write only what belongs to its own range.
template <class MakeWorker>
void Spread(size_t count, MakeWorker makeWorker) {
  constexpr size_t kChunk = 256;
  const size_t chunks = (count + kChunk - 1) / kChunk;
  const size_t cores = std::max(1u, std::thread::hardware_concurrency());
  const size_t threads = std::min({cores, chunks, size_t{8}});
  std::atomic<size_t> next{0};
  auto work = [&] {
    auto worker = makeWorker();
    for (size_t c = next++; c < chunks; c = next++) worker(c * kChunk, std::min(count, (c + 1) * kChunk));
  };
  if (threads <= 1) {
    work();
    return;
  }
  const ConvState state = Conv();
  const gdi::RectI box = PartRegionBox();
  const std::function<void()> helped = [&] {
    const ConvSnapshot conv(state);
    const PartRegionBoxAs region(box);
    work();
  };
  if (HelperThreads::Get().Run(threads - 1, helped, work)) return;
  std::vector<std::thread> helpers;
  try {
    helpers.reserve(threads - 1);
    for (size_t t = 1; t < threads; ++t)
      helpers.emplace_back([&] {
        const ConvSnapshot conv(state);
        const PartRegionBoxAs region(box);
        work();
      });
  } catch (const std::system_error&) {
    // Fewer helpers: the calling thread takes what they would have.
  }
  work();
  for (std::thread& h : helpers) h.join();
}

// Empties the vectors, their elements destroyed over the cores (each may
// hold memory of its own: lists, regions).
template <class... T>
void ReleaseSpread(std::vector<T>&... v) {
  const size_t most = std::max({v.size()...});
  Spread(most, [&] {
    return [&](size_t begin, size_t end) {
      for (size_t i = begin; i < end; ++i) ((i < v.size() ? void(v[i] = T()) : void()), ...);
    };
  });
  (v.clear(), ...);
}

// What the overlay's pair loops look at again and again, worked out once
// per part (or piece), so that a pair whose answer these already give costs
// a few comparisons: whether it is a wall (seen edge-on) and the box of its
// pixel region. Kept only by the overlay that filters its pairs; the
// reference comparing every pair runs each test in full.
class PairFacts {
 public:
  PairFacts(const std::vector<PartRow>& parts, const std::vector<Region>& regions, bool on) : on_(on) {
    if (!on) return;
    vertical_.resize(parts.size());
    box_.resize(parts.size());
    for (size_t i = 0; i < parts.size(); ++i) {
      vertical_[i] = PartIsVertical(parts[i]);
      // The box of an empty region is empty and meets no box.
      box_[i] = regions[i].qt().boundingRect();
    }
  }
  [[nodiscard]] bool On() const { return on_; }
  [[nodiscard]] bool Vertical(size_t i) const { return vertical_[i]; }
  [[nodiscard]] const QRect& Box(size_t i) const { return box_[i]; }
  // Neither is a wall and their regions have no pixel in common (their boxes
  // do not meet).
  [[nodiscard]] bool FlatApart(size_t i, size_t j) const {
    return on_ && !vertical_[i] && !vertical_[j] && !box_[i].intersects(box_[j]);
  }

 private:
  bool on_;
  std::vector<bool> vertical_;
  std::vector<QRect> box_;
};

// What HiddenPairCheck finds for a pair of parts that are both valid when
// it begins, split into the part that depends on the two parts alone (the
// flags it clears before it looks at the visible regions, and whether it
// would take their common pixels from either visible region) and the part
// that depends on the walk so far (the visible regions).
struct HiddenFinding {
  uint32_t j = 0;
  uint32_t both = 0;                    // those pixels, when either goes: their place in the part's list
  bool clearI = false, clearJ = false;  // va or vb cleared by the walls' rules or a region within the other
  bool diffI = false, diffJ = false;    // the common pixels go from visA (then visB) while both stay valid
};

// HiddenPairCheck's answer for parts a and b, both valid, up to the
// visible regions (see HiddenFinding).
void HiddenPairFind(const PartRow& a, const PartRow& b, const Region& oa, const Region& ob, int16_t bsA, int16_t bsB,
                    HiddenFinding& f, Region& both) {
  bool va = true, vb = true;
  if (WallPairHides(a, b, bsA, bsB, va, vb)) {
    f.clearI = !va;
    f.clearJ = !vb;
    return;
  }
  if (SameObject(a, b)) return;
  if (!Meets(Intersect(both, oa, ob))) return;
  WithinHides(a, b, oa, ob, bsA, bsB, va, vb);
  f.clearI = !va;
  f.clearJ = !vb;
  f.diffI = va && vb && !AnyVertexBeyond(b, a, -1) && bsB >= 1;
  f.diffJ = va && vb && !AnyVertexBeyond(a, b, -1) && bsA >= 1;
}

// outlinesOut, when given, receives each part's PartRegion, made here for
// the test: the overlay's later steps need the same regions.
void HiddenPartsMarkWith(const std::vector<PartRow>& parts, std::vector<bool>& valid,
                         const std::vector<int16_t>& backStyles, const std::vector<PlanBox>& boxes,
                         Partners& partners, uint64_t& pairs, std::vector<Region>* outlinesOut = nullptr);

// HiddenPartsMarkWith for the overlay that filters its pairs: what each pair
// finds from its two parts alone is worked out over the cores, then the walk
// takes the pairs in its order and applies what they found, the visible
// regions shrinking pair by pair as in the walk of every pair.
void HiddenPartsMarkSpread(const std::vector<PartRow>& parts, std::vector<bool>& valid,
                           const std::vector<int16_t>& backStyles, const std::vector<PlanBox>& boxes,
                           const Partners& partners, uint64_t& pairs, std::vector<Region>* outlinesOut);

void HiddenPartsMarkWith(const std::vector<PartRow>& parts, std::vector<bool>& valid,
                         const std::vector<int16_t>& backStyles, const std::vector<PlanBox>& boxes,
                         Partners& partners, uint64_t& pairs, std::vector<Region>* outlinesOut) {
  if (!partners.EveryPair()) {
    HiddenPartsMarkSpread(parts, valid, backStyles, boxes, partners, pairs, outlinesOut);
    return;
  }
  const size_t n = parts.size();
  valid.assign(n, true);
  std::vector<Region> outline(n), visible(n);
  for (size_t i = 0; i < n; ++i) {
    outline[i] = PartRegion(parts[i]);
    visible[i] = outline[i];
  }
  for (size_t i = 0; i + 1 < n; ++i) {
    if (!valid[i]) continue;
    for (const uint32_t j : partners.Of(boxes[i])) {
      if (!valid[i]) break;
      if (j <= i || !valid[j]) continue;
      ++pairs;
      bool vi = valid[i], vj = valid[j];
      HiddenPairCheck(parts[i], parts[j], outline[i], outline[j], vi, vj, visible[i], visible[j], backStyles[i],
                      backStyles[j]);
      valid[i] = vi;
      valid[j] = vj;
    }
  }
  if (outlinesOut != nullptr) *outlinesOut = std::move(outline);
}

void HiddenPartsMarkSpread(const std::vector<PartRow>& parts, std::vector<bool>& valid,
                           const std::vector<int16_t>& backStyles, const std::vector<PlanBox>& boxes,
                           const Partners& partners, uint64_t& pairs, std::vector<Region>* outlinesOut) {
  const size_t n = parts.size();
  valid.assign(n, true);
  std::vector<Region> outline(n);
  Spread(n, [&] {
    return [&](size_t begin, size_t end) {
      for (size_t i = begin; i < end; ++i) outline[i] = PartRegion(parts[i]);
    };
  });
  // Only whether a visible region is left empty is asked: their pixels
  // alone are kept.
  std::vector<QRegion> visible(n);
  for (size_t i = 0; i < n; ++i) visible[i] = outline[i].qt();
  const PairFacts facts(parts, outline, true);
  // Each part's pairs with the parts after it, in the walk's order; a pair
  // of flat parts without a pixel in common finds nothing (HiddenPairCheck
  // ends at the intersection).
  std::vector<std::vector<HiddenFinding>> found(n);
  std::vector<std::vector<Region>> boths(n);
  Spread(n, [&] {
    return [&, query = Partners::Query{}](size_t begin, size_t end) mutable {
      for (size_t i = begin; i < end && i + 1 < n; ++i) {
        std::vector<HiddenFinding>& mine = found[i];
        for (const uint32_t j : partners.Of(boxes[i], query, static_cast<uint32_t>(i + 1))) {
          if (j <= i) continue;
          HiddenFinding& f = mine.emplace_back();
          f.j = j;
          if (facts.FlatApart(i, j)) continue;
          Region both;
          HiddenPairFind(parts[i], parts[j], outline[i], outline[j], backStyles[i], backStyles[j], f, both);
          if (!f.diffI && !f.diffJ) continue;
          f.both = static_cast<uint32_t>(boths[i].size());
          boths[i].push_back(std::move(both));
        }
      }
    };
  });
  for (size_t i = 0; i + 1 < n; ++i) {
    if (!valid[i]) continue;
    for (const HiddenFinding& f : found[i]) {
      if (!valid[i]) break;
      const uint32_t j = f.j;
      if (!valid[j]) continue;
      ++pairs;
      bool vi = !f.clearI, vj = !f.clearJ;
      if (vi && vj && f.diffI) {
        visible[i] = visible[i].subtracted(boths[i][f.both].qt());
        if (visible[i].isEmpty()) vi = false;
      }
      if (vi && vj && f.diffJ) {
        visible[j] = visible[j].subtracted(boths[i][f.both].qt());
        if (visible[j].isEmpty()) vj = false;
      }
      valid[i] = vi;
      valid[j] = vj;
    }
  }
  ReleaseSpread(found, boths, visible);
  if (outlinesOut != nullptr) *outlinesOut = std::move(outline);
}

// Box `in` has bounds and lies within box `out`, which has bounds: every box
// that meets `in` meets `out`.
bool BoxWithin(const PlanBox& in, const PlanBox& out) {
  const auto bounded = [](const PlanBox& b) {
    return !b.Unbounded && std::isfinite(b.Left) && std::isfinite(b.Right) && std::isfinite(b.Bottom) &&
           std::isfinite(b.Top);
  };
  return bounded(in) && bounded(out) && in.Left >= out.Left && in.Right <= out.Right && in.Bottom >= out.Bottom &&
         in.Top <= out.Top;
}

// What the overlay that filters its pairs knows of the parts' boxes: each
// valid part's box and the parts whose boxes meet it (ascending). A piece
// whose box lies within its part's box meets only parts among those.
struct PartNeighbours {
  const std::vector<PlanBox>* boxes = nullptr;
  std::vector<std::vector<uint32_t>> near;
};

// A piece whose wholePart is set (when given) is its part uncut, pieceOf
// naming the part: its region is the part's, outlines[part], not made again.
// pieceRegions receives each piece's PartRegion, before the walk takes the
// pixels hidden from it.
void PieceFilter(const std::vector<PartRow>& parts, const std::vector<Region>& outlines, const PairFacts& facts,
                 const std::vector<bool>& valid, const std::vector<PartRow>& pieces, std::vector<bool>& keep,
                 const std::vector<int16_t>& backStyles, double reach, Partners& partners, uint64_t& pairs,
                 const std::vector<uint32_t>& pieceOf, const std::vector<bool>* wholePart,
                 std::vector<Region>& pieceRegions, const std::vector<PlanBox>* pieceBoxes = nullptr,
                 const PartNeighbours* neighbours = nullptr) {
  // A piece meets the part it came from always, whatever the boxes say.
  std::map<std::pair<int16_t, int16_t>, std::vector<uint32_t>> sameObject;
  if (!partners.EveryPair())
    for (size_t j = 0; j < parts.size(); ++j) sameObject[{parts[j].Knd, parts[j].Dms}].push_back(static_cast<uint32_t>(j));
  keep.assign(pieces.size(), true);
  // Each piece's answer is its own: with its box grid the pieces are shared
  // out over the cores (keep is written through a copy, vector<bool> being
  // bits).
  std::vector<char> kept(pieces.size(), 1);
  pieceRegions.assign(pieces.size(), Region());
  std::atomic<uint64_t> counted{0};
  auto range = [&](size_t begin, size_t end, Partners::Query* query) {
  std::vector<uint32_t> visit;
  uint64_t pairsHere = 0;
  for (size_t k = begin; k < end; ++k) {
    Region rk = wholePart != nullptr && (*wholePart)[k] ? outlines[pieceOf[k]] : PartRegion(pieces[k]);
    // A copy: the walk replaces rk, it never changes the region itself.
    pieceRegions[k] = rk;
    const bool sliver = PieceIsSliver(pieces[k]);
    // A piece that is no wall, against a part that is none either, is kept
    // by PieceHiddenCheck when it is a sliver, the part lets it show through,
    // or their regions have no pixel in common (the piece's region only
    // shrinks in the walk, so its first box bounds it throughout).
    const bool flatPiece = facts.On() && !PartIsVertical(pieces[k]);
    const QRect pieceBox = flatPiece ? rk.qt().boundingRect() : QRect();
    bool kk = true;
    const PlanBox pieceBox2 = pieceBoxes != nullptr ? (*pieceBoxes)[k] : PartPlanBox(pieces[k], reach);
    // Within its part's box, the piece's partners are those of the part's
    // neighbours whose boxes meet its own: the grid's answer, found among
    // fewer boxes.
    const bool amongNeighbours = query != nullptr && neighbours != nullptr &&
                                 BoxWithin(pieceBox2, (*neighbours->boxes)[pieceOf[k]]);
    if (amongNeighbours) {
      query->found.clear();
      for (const uint32_t j : neighbours->near[pieceOf[k]])
        if (BoxesMeet((*neighbours->boxes)[j], pieceBox2)) query->found.push_back(j);
    }
    const std::vector<uint32_t>& meeting = amongNeighbours  ? query->found
                                           : query != nullptr ? partners.Of(pieceBox2, *query)
                                                              : partners.Of(pieceBox2);
    const std::vector<uint32_t>* list = &meeting;
    if (!partners.EveryPair()) {
      const auto own = sameObject.find({pieces[k].Knd, pieces[k].Dms});
      if (own != sameObject.end()) {
        visit.clear();
        std::set_union(meeting.begin(), meeting.end(), own->second.begin(), own->second.end(), std::back_inserter(visit));
        list = &visit;
      }
    }
    for (const uint32_t j : *list) {
      if (!kk) break;
      if (!valid[j]) continue;
      ++pairsHere;
      if (flatPiece && !facts.Vertical(j) && (sliver || backStyles[j] < 1 || !pieceBox.intersects(facts.Box(j))))
        continue;
      if (SameObject(pieces[k], parts[j])) {
        if (PartIsVertical(parts[j]) && VerticalPieceOffTop(pieces[k], parts[j])) kk = false;
        continue;
      }
      // A wall and a face that is none: PieceHiddenCheck leaves the piece as it is.
      if (facts.On() && flatPiece == facts.Vertical(j)) continue;
      PieceHiddenCheck(pieces[k], parts[j], rk, outlines[j], kk, backStyles[j], sliver);
    }
    kept[k] = kk ? 1 : 0;
  }
  counted += pairsHere;
  };
  if (partners.EveryPair()) {
    range(0, pieces.size(), nullptr);
  } else {
    Spread(pieces.size(), [&] {
      return [&range, query = Partners::Query{}](size_t begin, size_t end) mutable { range(begin, end, &query); };
    });
  }
  for (size_t k = 0; k < pieces.size(); ++k) keep[k] = kept[k] != 0;
  pairs += counted.load();
}

int Sign0(double v) { return v > 0.001 ? 1 : (v < -0.001 ? -1 : 0); }

// Some corner (1 to 4) of p lies farther than t from p's own plane, as
// VertexOffPlaneInside measures it.
bool OffOwnPlane(const PartRow& p, float t) {
  for (int j = 1; j <= 4; ++j)
    if (std::fabs(PartPlaneValue(p, PartVertex(p, j))) > t) return true;
  return false;
}

// The plan box of an edge widened by how far from it PtOnSeg still finds a
// point on it: within 1 of an end, T of a nearly level or upright edge, and
// otherwise T of its line and less than 2 (T over the edge's run of at least
// T / 2) beyond an end. A crossing that SegCrossPoint finds lies on both
// edges, so in both widened boxes: edges whose boxes are apart do not cross.
// An edge with a corner that is not finite gets a box that is apart from
// none, and so does every edge when T is not finite.
struct EdgeBox {
  double left = 0, bottom = 0, right = 0, top = 0;
  EdgeBox() = default;
  EdgeBox(const PointXY& p, const PointXY& q, double reach)
      : left(std::min<double>(p.X, q.X) - reach),
        bottom(std::min<double>(p.Y, q.Y) - reach),
        right(std::max<double>(p.X, q.X) + reach),
        top(std::max<double>(p.Y, q.Y) + reach) {
    if (!std::isfinite(static_cast<double>(p.X) + p.Y + q.X + q.Y)) {
      left = bottom = -std::numeric_limits<double>::infinity();
      right = top = std::numeric_limits<double>::infinity();
    }
  }
  // T as PtOnSeg takes it, plus a margin for the roundings.
  static double Reach() {
    const double t = TwipRealLength();
    return std::isfinite(t) ? std::max(2.0, t) + 1.0 : std::numeric_limits<double>::infinity();
  }
  [[nodiscard]] bool Apart(const EdgeBox& o) const {
    return right < o.left || o.right < left || top < o.bottom || o.top < bottom;
  }
};

}  // namespace

// --- Order ----------------------------------------------------------------

namespace {

// The crossings of the two outlines' edges, one for each place (crossings
// within 0.1 of one kept are the same), into kept in the order of the edges;
// the walk stops once `most` are kept. Their number.
size_t OutlineCrossings(const PartRow& a, const PartRow& b, std::array<PointXY, 16>& kept, size_t most) {
  // At most one crossing per pair of edges: kept on the stack.
  size_t count = 0;
  // Which of b's edges count, and their boxes, worked out once rather than
  // for each of a's.
  std::array<bool, 4> longB{};
  std::array<EdgeBox, 4> boxB{};
  const double reach = EdgeBox::Reach();
  for (size_t e = 0; e < 4; ++e) {
    const auto& [s2, e2] = kEdgeWalk[e];
    longB[e] = OverlayDistOver(b.Pt[static_cast<size_t>(s2)], b.Pt[static_cast<size_t>(e2)], 0.1);
    boxB[e] = EdgeBox(b.Pt[static_cast<size_t>(s2)], b.Pt[static_cast<size_t>(e2)], reach);
  }
  for (const auto& [s1, e1] : kEdgeWalk) {
    const Segment ea{a.Pt[static_cast<size_t>(s1)], a.Pt[static_cast<size_t>(e1)]};
    if (!OverlayDistOver(ea[0], ea[1], 0.01)) continue;
    const EdgeBox boxA(ea[0], ea[1], reach);
    for (size_t e = 0; e < 4; ++e) {
      if (!longB[e] || boxA.Apart(boxB[e])) continue;
      const auto& [s2, e2] = kEdgeWalk[e];
      const Segment eb{b.Pt[static_cast<size_t>(s2)], b.Pt[static_cast<size_t>(e2)]};
      PointXY x;
      if (!SegCrossPoint(LinePair{ea, eb}, x)) continue;
      const bool seen = std::any_of(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(count), [&](const PointXY& f) {
        return std::fabs(static_cast<double>(f.X) - x.X) < 0.1 && std::fabs(static_cast<double>(f.Y) - x.Y) < 0.1;
      });
      if (seen) continue;
      kept[count++] = x;
      if (count >= most) return count;
    }
  }
  return count;
}

// PlaneAboveCompare after the heights at the crossings' centre: the first
// corner of either part inside the other's outline and off its plane.
bool PlaneAboveByCorners(const PartRow& a, const PartRow& b, bool& bAbove, float t, bool overlapping) {
  if (const int j = VertexOffPlaneInside(b, a, t / 2, overlapping); j > 0) {
    bAbove = PartPlaneValue(b, PartVertex(a, j)) * b.a.Z < 0;
    return true;
  }
  if (const int k = VertexOffPlaneInside(a, b, t / 2, overlapping); k > 0) {
    bAbove = PartPlaneValue(a, PartVertex(b, k)) * a.a.Z > 0;
    return true;
  }
  return false;
}

}  // namespace

bool OutlineCrossCentre(const PartRow& a, const PartRow& b, PointXY& centre) {
  std::array<PointXY, 16> kept{};
  const size_t count = OutlineCrossings(a, b, kept, kept.size());
  if (count < 2) return false;
  double sx = 0, sy = 0;
  for (size_t i = 0; i < count; ++i) {
    sx += kept[i].X;
    sy += kept[i].Y;
  }
  centre = PointXY{Sng(sx / static_cast<double>(count)), Sng(sy / static_cast<double>(count))};
  return true;
}

int VertexOffPlaneInside(const PartRow& x, const PartRow& y, float t, bool overlapping) {
  const int o = x.a.Z > 0 ? -1 : 1;
  const Quad q = PartQuad(x);
  for (int j = 1; j <= 4; ++j) {
    const PointXY v = y.Pt[static_cast<size_t>(j - 1)];
    const bool inside = overlapping ? PointInsideBySides(q, v, t, o) : PointInQuadTol(q, v, t);
    if (inside && std::fabs(PartPlaneValue(x, PartVertex(y, j))) > t) return j;
  }
  return 0;
}

bool PlaneAboveCompare(const PartRow& a, const PartRow& b, bool& bAbove, float t, bool overlapping) {
  const double apart = overlapping ? 0.1 : 1.5 * t;
  PointXY c;
  if (OutlineCrossCentre(a, b, c)) {
    const double zA = -(static_cast<double>(a.a.X) * c.X + static_cast<double>(a.a.Y) * c.Y + a.d) / a.a.Z;
    const double zB = -(static_cast<double>(b.a.X) * c.X + static_cast<double>(b.a.Y) * c.Y + b.d) / b.a.Z;
    if (std::fabs(zA - zB) > apart) {
      bAbove = zA < zB;
      return true;
    }
  }
  return PlaneAboveByCorners(a, b, bAbove, t, overlapping);
}

namespace {

// PartOverlapOrder with T (TwipRealLength) given: the overlay works it out
// once, not for every pair.
bool OverlapOrderAt(const PartRow& a, const PartRow& b, const Region& ra, const Region& rb, bool& bAbove, float t) {
  bAbove = false;
  const bool va = PartIsVertical(a), vb = PartIsVertical(b);
  if (va && vb) {
    if (!Parallel(a, b)) return false;
    std::array<float, 2> h{};
    bool hidden = false;
    if (VerticalPairHeights(a, b, h, hidden) && std::fabs(static_cast<double>(h[0]) - h[1]) > t / 2.0) {
      bAbove = h[0] < h[1];
      return true;
    }
    return false;
  }
  if (va) {
    if (!VerticalTouch(b, a)) return false;
    bAbove = PartPlaneValue(b, PartVertex(a, 5)) * b.a.Z < 0;
    return true;
  }
  if (vb) {
    if (!VerticalTouch(a, b)) return false;
    bAbove = PartPlaneValue(a, PartVertex(b, 5)) * a.a.Z > 0;
    return true;
  }
  if (SameObject(a, b)) return false;
  Region both;
  const RegionKind k = Intersect(both, ra, rb);
  if (k == RegionKind::Error) return false;
  if (Meets(k)) return PlaneAboveCompare(a, b, bAbove, t, true);
  gdi::RectI ba, bb;
  const bool hasA = ra.Box(ba) != RegionKind::Null, hasB = rb.Box(bb) != RegionKind::Null;
  if (hasA && hasB) {
    const Region ea = Region::FromRect(ba.left, ba.top, ba.right + 3, ba.bottom + 3);
    const Region eb = Region::FromRect(bb.left, bb.top, bb.right + 3, bb.bottom + 3);
    Region m;
    if (!Meets(Region::CombineInto(m, ea, eb, RegionOp::And))) return false;
  }
  return PlaneAboveCompare(a, b, bAbove, t, false);
}

}  // namespace

namespace {

// Whether the two regions have a pixel in common: Meets(Intersect(...)),
// without building the intersection where a few bands of each tell.
bool RegionsMeet(const Region& a, const Region& b) {
  if (!BoxesMeet(a, b)) return false;
  const QRegion &qa = a.qt(), &qb = b.qt();
  if (qa.isEmpty() || qb.isEmpty()) return false;
  // Each pair of their rectangles; the bands of a region do not overlap.
  if (static_cast<int64_t>(qa.rectCount()) * qb.rectCount() <= 256) return qa.intersects(qb);
  return !qa.intersected(qb).isEmpty();
}

// The pixels of Region::FromRect(left, top, right, bottom) as a half-open box.
struct PixelBox {
  int64_t left = 0, top = 0, right = 0, bottom = 0;
  bool empty = true;
  PixelBox(int64_t l, int64_t t, int64_t r, int64_t b) {
    if (r <= l || b <= t) return;
    constexpr int64_t kMax = 0x3FFFFFFF;  // FromRect's largest width and height
    left = l;
    top = t;
    right = l + std::min(r - l, kMax);
    bottom = t + std::min(b - t, kMax);
    empty = false;
  }
  [[nodiscard]] bool Meets(const PixelBox& o) const {
    return !empty && !o.empty && std::max(left, o.left) < std::min(right, o.right) &&
           std::max(top, o.top) < std::min(bottom, o.bottom);
  }
};

bool LevelWithFiniteCorners(const PartRow& p) {
  if (!(p.a.X == 0.0f && p.a.Y == 0.0f)) return false;
  for (size_t k = 0; k < 4; ++k)
    if (!std::isfinite(p.Pt[k].X) || !std::isfinite(p.Pt[k].Y)) return false;
  return true;
}

// PlaneAboveCompare, the same answer with less work for two parts on level
// planes (a_X and a_Y zero) with finite corners: the height of such a plane
// at the centre of the outlines' crossings (a finite point, lying on their
// edges) is -d / a_Z wherever the centre lies. So only whether the outlines
// cross at two places or more is asked, and not even that when the heights
// are too close to decide.
bool PlaneAboveCompareQuick(const PartRow& a, const PartRow& b, bool& bAbove, float t, bool overlapping) {
  if (!LevelWithFiniteCorners(a) || !LevelWithFiniteCorners(b)) return PlaneAboveCompare(a, b, bAbove, t, overlapping);
  const double apart = overlapping ? 0.1 : 1.5 * t;
  // (a_X c_X + a_Y c_Y + d) is d, or a zero of either sign where d is one:
  // neither the difference nor the comparison below tells those apart.
  const double zA = -static_cast<double>(a.d) / a.a.Z;
  const double zB = -static_cast<double>(b.d) / b.a.Z;
  if (std::fabs(zA - zB) > apart) {
    // Crossing at two places or more, the heights decide; else the corners
    // do. Where the corners give the heights' answer, it is the answer
    // either way, and the crossings need not be looked for.
    bool byCorners = false;
    const bool cornerFound = PlaneAboveByCorners(a, b, byCorners, t, overlapping);
    std::array<PointXY, 16> kept{};
    if ((cornerFound && byCorners == (zA < zB)) || OutlineCrossings(a, b, kept, 2) >= 2) {
      bAbove = zA < zB;
      return true;
    }
    if (cornerFound) bAbove = byCorners;
    return cornerFound;
  }
  return PlaneAboveByCorners(a, b, bAbove, t, overlapping);
}

// OverlapOrderAt for two parts that are no walls and belong to different
// objects, the same answer without building regions: whether their regions
// meet is asked of the regions' rectangles, whether their boxes widened by 3
// pixels meet of the boxes.
bool FlatOverlapOrder(const PartRow& a, const PartRow& b, const Region& ra, const Region& rb, bool& bAbove, float t) {
  bAbove = false;
  if (RegionsMeet(ra, rb)) return PlaneAboveCompareQuick(a, b, bAbove, t, true);
  gdi::RectI ba, bb;
  const bool hasA = ra.Box(ba) != RegionKind::Null, hasB = rb.Box(bb) != RegionKind::Null;
  if (hasA && hasB) {
    const PixelBox ea(ba.left, ba.top, int64_t{ba.right} + 3, int64_t{ba.bottom} + 3);
    const PixelBox eb(bb.left, bb.top, int64_t{bb.right} + 3, int64_t{bb.bottom} + 3);
    if (!ea.Meets(eb)) return false;
  }
  return PlaneAboveCompareQuick(a, b, bAbove, t, false);
}

}  // namespace

bool PartOverlapOrder(const PartRow& a, const PartRow& b, const Region& ra, const Region& rb, bool& bAbove) {
  return OverlapOrderAt(a, b, ra, rb, bAbove, TwipRealLength());
}

// --- Hidden parts and pieces ----------------------------------------------

void HiddenPartsMark(const std::vector<PartRow>& parts, std::vector<bool>& valid,
                     const std::vector<int16_t>& backStyles) {
  const std::vector<PlanBox> boxes(parts.size());
  Partners every(boxes, true);
  uint64_t pairs = 0;
  HiddenPartsMarkWith(parts, valid, backStyles, boxes, every, pairs);
  gPairChecks += pairs;
}

std::vector<Segment> VerticalUpperEdges(const PartRow& q) {
  const PointXY dir{q.Pt[2].X - q.Pt[0].X, q.Pt[2].Y - q.Pt[0].Y};
  std::array<PointXY, 4> w{};
  for (size_t k = 0; k < 4; ++k) {
    const double ox = static_cast<double>(q.Pt[k].X) - q.Pt[0].X, oy = static_cast<double>(q.Pt[k].Y) - q.Pt[0].Y;
    double u = std::hypot(ox, oy);
    if (k != 2 && !(Sign0(ox) == Sign0(dir.X) && Sign0(oy) == Sign0(dir.Y))) u = -u;
    w[k] = PointXY{Sng(u), q.Zp[k]};
  }
  std::vector<Segment> upper;
  for (size_t e = 0; e < 4; ++e) {
    const Segment edge{w[e], w[(e + 1) % 4]};
    if (!(OverlayDist(edge[0], edge[1]) > 0.01)) continue;
    float s = PtLineDist(edge, w[(e + 2) % 4]);
    if (std::fabs(s) <= 0.01f) s = PtLineDist(edge, w[(e + 3) % 4]);
    if (std::fabs(s) <= 0.01f) continue;
    const float a = VecNormalAngle(edge[1].X - edge[0].X, edge[1].Y - edge[0].Y);
    if (static_cast<double>(a) * s < 0) upper.push_back(edge);
  }
  return upper;
}

bool VerticalPieceOffTop(const PartRow& piece, const PartRow& q) {
  const std::vector<Segment> upper = VerticalUpperEdges(q);
  auto zero = [](double v) { return std::fabs(v) < 0.001 ? 0.0 : v; };
  const double dx = zero(static_cast<double>(q.Pt[2].X) - q.Pt[0].X), dy = zero(static_cast<double>(q.Pt[2].Y) - q.Pt[0].Y);
  std::array<PointXY, 4> w{};
  for (size_t k = 0; k < 4; ++k) {
    const double ox = zero(static_cast<double>(piece.Pt[k].X) - q.Pt[0].X);
    const double oy = zero(static_cast<double>(piece.Pt[k].Y) - q.Pt[0].Y);
    double u = std::hypot(ox, oy);
    if (!(Sign0(ox) == Sign0(dx) && Sign0(oy) == Sign0(dy))) u = -u;
    w[k] = PointXY{Sng(u), piece.Zp[k]};
  }
  for (size_t e = 0; e < 4; ++e) {
    const PointXY& a = w[e];
    const PointXY& b = w[(e + 1) % 4];
    if (!(std::hypot(zero(static_cast<double>(b.X) - a.X), zero(static_cast<double>(b.Y) - a.Y)) > 0.1)) continue;
    for (const Segment& s : upper) {
      if (PtOnSeg(s, a) && PtOnSeg(s, b)) return false;
    }
  }
  return true;
}

bool PieceIsSliver(const PartRow& p) {
  const float t = TwipRealLength();
  const Segment d{p.Pt[0], p.Pt[2]};
  if (OverlayDist(d[0], d[1]) < t) return true;
  return std::fabs(PtLineDist(d, p.Pt[1])) < t && std::fabs(PtLineDist(d, p.Pt[3])) < t;
}

// --- Overlay --------------------------------------------------------------

namespace {

// Classes of pieces that OverlapOrderAt cannot order against each other:
// pieces that are no walls, lie on one plane (its coefficients equal bit for
// bit, as copies of one face have them) and have no corner off that plane by
// more than T/2. For two such pieces PlaneAboveCompare finds equal heights at
// any crossing of the outlines (a difference of 0, or NaN, which is not above
// its limit of 0.1 or 1.5 T, T being positive or NaN), and a corner's value
// on the other's plane is its value on its own, so neither corner test
// decides: every way through OverlapOrderAt ends in "no order". -1 for the
// pieces outside every class.
std::vector<int32_t> SamePlaneClasses(const std::vector<PartRow>& pieces, const std::vector<bool>& keep, float t) {
  std::vector<int32_t> cls(pieces.size(), -1);
  if (0.0 > 1.5 * t) return cls;
  std::map<std::array<uint32_t, 4>, int32_t> ids;
  for (size_t k = 0; k < pieces.size(); ++k) {
    const PartRow& p = pieces[k];
    if (!keep[k] || PartIsVertical(p) || OffOwnPlane(p, t / 2)) continue;
    const std::array<uint32_t, 4> key{std::bit_cast<uint32_t>(p.a.X), std::bit_cast<uint32_t>(p.a.Y),
                                      std::bit_cast<uint32_t>(p.a.Z), std::bit_cast<uint32_t>(p.d)};
    cls[k] = ids.emplace(key, static_cast<int32_t>(ids.size())).first->second;
  }
  return cls;
}

}  // namespace

// The pieces of an overlay before their painting order: pieces[k] comes from
// part partOf[k] (the pieces of a part follow each other, parts in order),
// keep[k] says whether it is painted, above[k] lists the pieces that lie
// above it, ascending.
struct OverlayGraph {
  std::vector<PartRow> pieces;
  std::vector<uint32_t> partOf;
  std::vector<bool> keep;
  std::vector<std::vector<size_t>> above;
};

namespace {

// Steps 1 to 6 of the overlay: the pieces with the part each comes from,
// which are kept, and which lie above which. Every step compares only parts
// and pieces whose boxes widened by reach meet (all of them with everyPair).
OverlayGraph GraphOf(const std::vector<PartRow>& parts, const std::vector<int16_t>& backStyles, bool everyPair,
                     double reach) {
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
  std::vector<PartRow>& pieces = g.pieces;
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
    Spread(n, [&] {
      return [&](size_t begin, size_t end) {
      for (size_t i = begin; i < end; ++i) {
        if (!valid[i]) continue;
        std::vector<PartRow>& list = lists[i];
        list.push_back(parts[i]);
        for (const uint32_t j : crossing[i]) {
          if (j < i && !splitter[j]) continue;
          const size_t count = list.size();
          for (size_t e = 0; e < count; ++e) {
            std::vector<PartRow> more = SplitPartByPlane(list[e], parts[j]);
            list.insert(list.end(), more.begin(), more.end());
          }
        }
      }
      };
    });
    for (size_t i = 0; i < n; ++i) {
      if (!valid[i]) continue;
      const std::vector<PartRow>& list = lists[i];
      pieces.insert(pieces.end(), list.begin(), list.end());
      g.partOf.insert(g.partOf.end(), list.size(), static_cast<uint32_t>(i));
      wholePart.insert(wholePart.end(), list.size(), !splitter[i]);
    }
    ReleaseSpread(lists, crossing, before);
  }
  // 4. Pieces that cannot be seen.
  std::vector<bool>& keep = g.keep;
  std::vector<Region> pieceRegions;
  const size_t m = pieces.size();
  std::vector<PlanBox> pieceBoxes(m);
  if (!everyPair)
    Spread(m, [&] {
      return [&](size_t begin, size_t end) {
        for (size_t k = begin; k < end; ++k) pieceBoxes[k] = PartPlanBox(pieces[k], reach);
      };
    });
  PieceFilter(parts, region, facts, valid, pieces, keep, styles, reach, partners, pairs, g.partOf,
              reuse ? &wholePart : nullptr, pieceRegions, everyPair ? nullptr : &pieceBoxes,
              everyPair ? nullptr : &neighbours);
  // 5. Regions of the kept pieces; a site piece facing down is dropped.
  std::vector<Region> pr(m);
  for (size_t k = 0; k < m; ++k) {
    if (!keep[k]) continue;
    if (pieces[k].Knd == 5 && pieces[k].a.Z < -0.00001f) {
      keep[k] = false;
      continue;
    }
    pr[k] = reuse ? std::move(pieceRegions[k]) : PartRegion(pieces[k]);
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
  std::vector<std::vector<size_t>>& above = g.above;
  above.resize(m);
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
  std::vector<std::vector<std::pair<uint32_t, bool>>> orders(m);
  std::atomic<uint64_t> ordered{0};
  auto orderRange = [&](size_t begin, size_t end, Partners::Query* query) {
    uint64_t pairsHere = 0;
    for (size_t k = begin; k < end && k + 1 < m; ++k) {
      if (!kept[k]) continue;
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
        orders[k].emplace_back(l, lAbove);
      }
    }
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
  // Each list made as large as it will be first.
  {
    std::vector<uint32_t> sizes(m, 0);
    for (size_t k = 0; k < m; ++k)
      for (const auto& [l, lAbove] : orders[k]) ++sizes[lAbove ? k : l];
    for (size_t k = 0; k < m; ++k)
      if (sizes[k] != 0) above[k].reserve(sizes[k]);
  }
  for (size_t k = 0; k < m; ++k)
    for (const auto& [l, lAbove] : orders[k]) {
      if (lAbove) {
        above[k].push_back(l);
      } else {
        above[l].push_back(k);
      }
    }
  gPairChecks += pairs;
  if (!everyPair) {
    // What the steps leave behind goes over the cores too.
    ReleaseSpread(orders, pr, region, neighbours.near);
  }
  return g;
}

std::vector<size_t> EmissionOrder(const std::vector<std::vector<size_t>>& above, const std::vector<bool>& keep,
                                  bool* cycleBroken);

// The pieces in the reverse of their emission.
std::vector<PartRow> PiecesPainted(const OverlayGraph& g, const std::vector<size_t>& emitted) {
  std::vector<PartRow> out;
  out.reserve(emitted.size());
  for (auto it = emitted.rbegin(); it != emitted.rend(); ++it) out.push_back(g.pieces[*it]);
  return out;
}

// 7. Emission in passes: a piece goes once every piece above it has gone.
// 8. The last emitted is painted first.
std::vector<PartRow> PaintingOrder(const OverlayGraph& g, std::vector<size_t>* emittedOut = nullptr,
                                   bool* cycleBroken = nullptr) {
  std::vector<size_t> emitted = EmissionOrder(g.above, g.keep, cycleBroken);
  std::vector<PartRow> out = PiecesPainted(g, emitted);
  if (emittedOut != nullptr) *emittedOut = std::move(emitted);
  return out;
}

std::vector<PartRow> Overlay(const std::vector<PartRow>& parts, const std::vector<int16_t>& backStyles,
                             bool everyPair) {
  return PaintingOrder(GraphOf(parts, backStyles, everyPair, everyPair ? 0.0 : OverlayReach(parts)));
}

}  // namespace

namespace {

// The pending pieces that lie on a cycle of above relations among the
// pending pieces (a strongly connected component of more than one piece).
// Tarjan's walk, without recursion.
std::vector<bool> OnCycles(const std::vector<std::vector<size_t>>& above, const std::vector<char>& pending) {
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
bool ReachesItself(size_t k, const std::vector<std::vector<size_t>>& above, const std::vector<char>& pending,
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
  return EmissionOrder(above, keep, nullptr);
}

namespace {

// cycleBroken, when given, is set when a piece on a cycle had to go first.
std::vector<size_t> EmissionOrder(const std::vector<std::vector<size_t>>& above, const std::vector<bool>& keep,
                                  bool* cycleBroken) {
  if (cycleBroken != nullptr) *cycleBroken = false;
  const size_t m = above.size();
  // A byte a piece: read for every relation.
  std::vector<char> pending(m, 0);
  for (size_t k = 0; k < m && k < keep.size(); ++k) pending[k] = keep[k] ? 1 : 0;
  // How many pending pieces lie above each piece, and the pieces each lies
  // above: those of piece a at below[belowAt[a]] to below[belowAt[a + 1]],
  // in the order the walk over the pieces finds them.
  std::vector<uint32_t> count(m, 0);
  std::vector<size_t> belowAt(m + 1, 0);
  for (size_t k = 0; k < m; ++k) {
    if (!pending[k]) continue;
    for (const size_t a : above[k]) {
      if (a >= m || !pending[a]) continue;
      ++count[k];
      ++belowAt[a + 1];
    }
  }
  for (size_t a = 0; a < m; ++a) belowAt[a + 1] += belowAt[a];
  std::vector<size_t> below(belowAt[m]);
  {
    std::vector<size_t> at(belowAt.begin(), belowAt.end() - 1);
    for (size_t k = 0; k < m; ++k) {
      if (!pending[k]) continue;
      for (const size_t a : above[k])
        if (a < m && pending[a]) below[at[a]++] = k;
    }
  }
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
    for (size_t b = belowAt[k]; b < belowAt[k + 1]; ++b) {
      const size_t w = below[b];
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

}  // namespace

std::vector<PartRow> OverlayParts(const std::vector<PartRow>& parts, const std::vector<int16_t>& backStyles) {
  return Overlay(parts, backStyles, false);
}

std::vector<PartRow> OverlayPartsEveryPair(const std::vector<PartRow>& parts, const std::vector<int16_t>& backStyles) {
  return Overlay(parts, backStyles, true);
}

// --- Overlay of a changed view --------------------------------------------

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

uint32_t ObjectKey(const PartRow& p) {
  return static_cast<uint32_t>(static_cast<uint16_t>(p.Knd)) << 16 | static_cast<uint16_t>(p.Dms);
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
  for (size_t k = 0; k < m; ++k) {
    const size_t t = to[k];
    if (t == kNone) continue;
    if (t != k) {
      g.pieces[t] = std::move(g.pieces[k]);
      g.above[t] = std::move(g.above[k]);
    }
    g.partOf[t] = partTo[g.partOf[k]];
    g.keep[t] = g.keep[k];
    for (size_t& a : g.above[t]) a = to[a];
  }
  g.pieces.resize(left);
  g.above.resize(left);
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

std::vector<PartRow> OverlayPartsUpdate(const std::vector<PartRow>& parts, const std::vector<int16_t>& backStyles,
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
    st->parts = parts;
    st->styles = styles;
    st->graph = GraphOf(parts, styles, false, reach);
    std::vector<PartRow> out = PaintingOrder(st->graph, &st->emitted, &st->cycleBroken);
    if (PiecesWithinParts(parts, st->graph, reach, st->firstPiece))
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
  g.above.resize(g.pieces.size());
  for (size_t k = 0; k < g.pieces.size(); ++k) {
    const auto [fresh, at] = source[k];
    const std::vector<size_t>& rel = fresh ? sub.above[at] : old->graph.above[at];
    const std::vector<size_t>& to = fresh ? fromSub : fromOld;
    std::vector<size_t>& mine = g.above[k];
    mine.reserve(rel.size());
    for (const size_t a : rel) {
      // A relation to a piece that is no longer there: the parts did not
      // stand apart as their boxes said.
      if (a >= to.size() || to[a] == kNone) return full();
      mine.push_back(to[a]);
    }
    std::sort(mine.begin(), mine.end());
  }
  // The kept pieces were found within their parts' boxes when they were
  // made, the new ones above.
  FirstPieces(n, g, st->firstPiece);
  st->conv = Conv();
  st->reach = reach;
  st->parts = parts;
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

uint64_t OverlayPairChecks() { return gPairChecks.load(); }

}  // namespace hgn
