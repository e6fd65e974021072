#pragma once
// Internal to the overlay's files (part_overlay*.cpp): the tests of a pair of
// parts that their steps share, the partners each part is compared with, the
// helper threads the steps share their work with, and what the steps of one
// file hand to those of another. Only .cpp files of this folder include it.

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <mutex>
#include <numeric>
#include <system_error>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include <QRect>

#include "geometry/coords.h"
#include "geometry/faces.h"
#include "geometry/part_overlay.h"
#include "geometry/part_pairs.h"
#include "geometry/part_row.h"
#include "platform/gdi/region.h"

namespace hgn::overlay_detail {

using gdi::Region;
using gdi::RegionKind;
using gdi::RegionOp;

inline double OverlayDist(const PointXY& a, const PointXY& b) {
  return std::hypot(static_cast<double>(b.X) - a.X, static_cast<double>(b.Y) - a.Y);
}

inline bool SameObject(const PartRow& a, const PartRow& b) { return a.Knd == b.Knd && a.Dms == b.Dms; }

// The object of a part as one number: two parts have the same key when they
// are of the same object.
inline uint32_t ObjectKey(const PartRow& p) {
  return static_cast<uint32_t>(static_cast<uint16_t>(p.Knd)) << 16 | static_cast<uint16_t>(p.Dms);
}

inline bool Parallel(const PartRow& a, const PartRow& b) {
  return std::fabs(std::fabs(a.a.X) - std::fabs(b.a.X)) < 0.001f && std::fabs(std::fabs(a.a.Y) - std::fabs(b.a.Y)) < 0.001f;
}

inline bool Meets(RegionKind k) { return k == RegionKind::Simple || k == RegionKind::Complex; }

// The regions' boxes meet: a quick answer for the common case of parts far
// apart, equal to what the intersection itself reports then.
inline bool BoxesMeet(const Region& a, const Region& b) { return a.qt().boundingRect().intersects(b.qt().boundingRect()); }

inline RegionKind Intersect(Region& out, const Region& a, const Region& b) {
  if (!BoxesMeet(a, b)) {
    out = Region();
    return RegionKind::Null;
  }
  return Region::CombineInto(out, a, b, RegionOp::And);
}

// The allocator of the overlay's large lists that the cores fill (the
// pieces, their boxes): a list sized at once leaves its new elements
// unwritten (each a plain aggregate: the allocation itself makes its
// objects), so that the threads that then fill the list are the first to
// touch its memory, each its own stretch, rather than one thread clearing
// all of it before. Every other way of making an element is the ordinary
// one.
template <class T>
struct UnwrittenAllocator : std::allocator<T> {
  static_assert((std::is_aggregate_v<T> || std::is_scalar_v<T>) && std::is_trivially_copyable_v<T> &&
                std::is_trivially_destructible_v<T>);
  using value_type = T;
  template <class U>
  struct rebind {
    using other = UnwrittenAllocator<U>;
  };
  UnwrittenAllocator() noexcept = default;
  template <class U>
  explicit UnwrittenAllocator(const UnwrittenAllocator<U>&) noexcept {}
  void construct(T*) noexcept {}
  template <class... A>
  void construct(T* p, A&&... a) {
    ::new (static_cast<void*>(p)) T(std::forward<A>(a)...);
  }
};
template <class T>
using UnwrittenList = std::vector<T, UnwrittenAllocator<T>>;
using PieceList = UnwrittenList<PartRow>;

// A list of pieces for each piece, all in one block: piece k's entries are
// list[at[k]] up to list[at[k + 1]]. One block for all rather than a list
// of its own for every piece, each made, filled and let go on its own.
struct PieceLists {
  UnwrittenList<size_t> at = UnwrittenList<size_t>(1, 0);
  UnwrittenList<uint32_t> list;
  [[nodiscard]] size_t size() const { return at.size() - 1; }
  [[nodiscard]] std::span<const uint32_t> operator[](size_t k) const {
    return {list.data() + at[k], list.data() + at[k + 1]};
  }
  // Ends the list of the next piece: the entries appended since the last.
  void Close() { at.push_back(list.size()); }
  // The same lists from one list a piece.
  static PieceLists Of(const std::vector<std::vector<size_t>>& lists) {
    PieceLists out;
    out.at.reserve(lists.size() + 1);
    for (const std::vector<size_t>& l : lists) {
      for (const size_t k : l) out.list.push_back(static_cast<uint32_t>(k));
      out.Close();
    }
    return out;
  }
};

// The orders of each piece k with its partners l after it: (l, whether l
// lies above k), in the order of the partners. Kept in runs of `span`
// pieces, the chunks of a step over the cores (Spread), each run written by
// the thread that took its chunk.
class OrderRuns {
 public:
  using Order = std::pair<uint32_t, bool>;
  struct Run {
    std::vector<uint32_t> at{0};  // the orders of the run's piece i: orders[at[i]] up to orders[at[i + 1]]
    std::vector<Order> orders;
  };
  OrderRuns(size_t pieces, size_t span) : pieces_(pieces), span_(std::max<size_t>(span, 1)), runs_((pieces + span_ - 1) / span_) {}
  [[nodiscard]] size_t size() const { return pieces_; }
  [[nodiscard]] std::span<const Order> operator[](size_t k) const {
    const Run& r = runs_[k / span_];
    const size_t i = k % span_;
    return {r.orders.data() + r.at[i], r.orders.data() + r.at[i + 1]};
  }
  // The run of pieces from `first` (the first of a run) on.
  void Set(size_t first, Run run) {
    if (first < pieces_) runs_[first / span_] = std::move(run);
  }

 private:
  size_t pieces_, span_;
  std::vector<Run> runs_;
};

// The pairs of parts and pieces the overlays of this process have compared
// (OverlayPairChecks).
extern std::atomic<uint64_t> gPairChecks;

// The parts (or pieces) that an overlay step visits as partners of one part:
// every one when comparing all pairs, else those whose widened plan boxes
// meet its own (the others cannot affect it, see OverlayReach), in ascending
// order either way, so that every step visits its pairs in the reference's
// order and the results do not change.
class Partners {
 public:
  Partners(std::span<const PlanBox> boxes, bool everyPair) : everyPair_(everyPair) {
    if (everyPair) {
      all_.resize(boxes.size());
      std::iota(all_.begin(), all_.end(), 0u);
    } else {
      grid_.emplace_back(std::vector<PlanBox>(boxes.begin(), boxes.end()));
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
  static HelperThreads& Get();

  // Runs task on up to `wanted` helpers and mine on the calling thread,
  // and returns once all have ended; false, with nothing run, when the
  // helpers are taken.
  bool Run(size_t wanted, const std::function<void()>& task, const std::function<void()>& mine);

 private:
  void Work();

  std::mutex busy_;  // held by the step that has the helpers
  std::mutex lock_;
  std::condition_variable start_, end_;
  size_t made_ = 0;  // under busy_
  const std::function<void()>* task_ = nullptr;
  size_t wanted_ = 0, taken_ = 0, ended_ = 0;
  uint64_t round_ = 0;
};

// The size of the chunks Spread hands out (each starts at a multiple of it).
constexpr size_t kSpreadChunk = 256;

// Runs [0, count) in chunks on the machine's cores (the calling thread
// among them): each thread makes its worker once (makeWorker(), which
// keeps what the thread reuses from chunk to chunk) and calls it as
// worker(begin, end) for each chunk it takes; each helper thread runs under
// the caller's conversion state and region box. One chunk after another on
// the calling thread when the work is small or no thread is to be had. A
// worker must write only what belongs to its own range.
template <class MakeWorker>
void Spread(size_t count, MakeWorker makeWorker) {
  constexpr size_t kChunk = kSpreadChunk;
  const size_t chunks = (count + kChunk - 1) / kChunk;
  // Asked once: the system reads its list of processors for every question.
  static const size_t cores = std::max(1u, std::thread::hardware_concurrency());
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

// Makes the pages of a block of memory present (as writing them would,
// without changing what they hold), the stretches shared out over the
// cores: a list then filled by one thread does not stop at each fresh page.
void PagesInOverCores(void* at, size_t bytes);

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

// --- Splitting (part_pieces.cpp) --------------------------------------------

// SplitPartByPlane along the plane of q given as plane, with T given: the
// pieces other than p's own are appended to out, p written before out
// grows (so p may be an element of out). Their number.
size_t SplitPartByPlaneInto(PartRow& p, const PlaneMeasure& plane, double t, std::vector<PartRow>& out);

// --- Hidden parts and pieces (part_overlay_hidden.cpp) --------------------

// outlinesOut, when given, receives each part's PartRegion, made here for
// the test: the overlay's later steps need the same regions.
void HiddenPartsMarkWith(const std::vector<PartRow>& parts, std::vector<bool>& valid,
                         const std::vector<int16_t>& backStyles, const std::vector<PlanBox>& boxes,
                         Partners& partners, uint64_t& pairs, std::vector<Region>* outlinesOut = nullptr);

// Box `in` has bounds and lies within box `out`, which has bounds: every box
// that meets `in` meets `out`.
bool BoxWithin(const PlanBox& in, const PlanBox& out);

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
                 const std::vector<bool>& valid, std::span<const PartRow> pieces, std::vector<bool>& keep,
                 const std::vector<int16_t>& backStyles, double reach, Partners& partners, uint64_t& pairs,
                 const std::vector<uint32_t>& pieceOf, const std::vector<bool>* wholePart,
                 std::vector<Region>& pieceRegions, std::span<const PlanBox> pieceBoxes = {},
                 const PartNeighbours* neighbours = nullptr);

// --- Order (part_overlay_order.cpp) ----------------------------------------

// PartOverlapOrder with T (TwipRealLength) given: the overlay works it out
// once, not for every pair.
bool OverlapOrderAt(const PartRow& a, const PartRow& b, const Region& ra, const Region& rb, bool& bAbove, float t);

// Whether the two regions have a pixel in common: Meets(Intersect(...)),
// without building the intersection where a few bands of each tell.
bool RegionsMeet(const Region& a, const Region& b);

// OverlapOrderAt for two parts that are no walls and belong to different
// objects, the same answer without building regions: whether their regions
// meet is asked of the regions' rectangles, whether their boxes widened by 3
// pixels meet of the boxes.
bool FlatOverlapOrder(const PartRow& a, const PartRow& b, const Region& ra, const Region& rb, bool& bAbove, float t);

// Classes of pieces that OverlapOrderAt cannot order against each other:
// pieces that are no walls, lie on one plane (its coefficients equal bit for
// bit, as copies of one face have them) and have no corner off that plane by
// more than T/2. For two such pieces PlaneAboveCompare finds equal heights at
// any crossing of the outlines (a difference of 0, or NaN, which is not above
// its limit of 0.1 or 1.5 T, T being positive or NaN), and a corner's value
// on the other's plane is its value on its own, so neither corner test
// decides: every way through OverlapOrderAt ends in "no order". -1 for the
// pieces outside every class.
std::vector<int32_t> SamePlaneClasses(std::span<const PartRow> pieces, const std::vector<bool>& keep, float t);

// --- The overlay (part_overlay.cpp) ----------------------------------------

// The pieces of an overlay before their painting order: pieces[k] comes from
// part partOf[k] (the pieces of a part follow each other, parts in order),
// keep[k] says whether it is painted, above[k] lists the pieces that lie
// above it, ascending.
struct OverlayGraph {
  PieceList pieces;
  std::vector<uint32_t> partOf;
  std::vector<bool> keep;
  PieceLists above;
};

// The lists of pieces above each piece (OverlayGraph::above) from the orders
// of each piece k with its partners l after it (whether l lies above k),
// as a walk over k and its partners enters them: each list ascending. With
// below, also the pieces below each piece, in no order.
void AboveFromOrders(const OrderRuns& orders, PieceLists& above, PieceLists* below = nullptr);

// Steps 1 to 6 of the overlay: the pieces with the part each comes from,
// which are kept, and which lie above which. Every step compares only parts
// and pieces whose boxes widened by reach meet (all of them with everyPair).
// With below (not everyPair), also the pieces below each piece (in no order),
// for PaintingOrder: every piece in those lists and in above is kept.
OverlayGraph GraphOf(const std::vector<PartRow>& parts, const std::vector<int16_t>& backStyles, bool everyPair,
                     double reach, PieceLists* below = nullptr);

// The pieces in the reverse of their emission.
std::vector<PartRow> PiecesPainted(const OverlayGraph& g, const std::vector<size_t>& emitted);

// 7. Emission in passes: a piece goes once every piece above it has gone.
// 8. The last emitted is painted first.
// below, when given, holds the pieces below each piece as GraphOf gives them.
std::vector<PartRow> PaintingOrder(const OverlayGraph& g, std::vector<size_t>* emittedOut = nullptr,
                                   bool* cycleBroken = nullptr, const PieceLists* below = nullptr);

// --- Painting order (part_overlay_emission.cpp) ---------------------------

// cycleBroken, when given, is set when a piece on a cycle had to go first.
// below, when given, lists the pieces below each piece (the inverse of
// above, in any order), every piece in either being kept; without it the
// lists are made from above.
std::vector<size_t> EmissionOrder(const PieceLists& above, const std::vector<bool>& keep, bool* cycleBroken,
                                  const PieceLists* below = nullptr);

}  // namespace hgn::overlay_detail
