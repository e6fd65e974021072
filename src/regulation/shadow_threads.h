#pragma once
// The threads of the shadow computations. A computation splits its
// independent rows or points into chunks whose bounds depend only on the
// amount of work, runs the chunks on the machine's cores and merges the
// results in chunk order, so that its tables are the same whatever the
// number of threads. Worker threads compute only: they never draw, never
// touch the database, and compute under a copy of the conversion state that
// was in force when the work was handed out. A cancel reaches them through a
// flag they look at before each row or point.

#include <atomic>
#include <cstdint>
#include <functional>
#include <utility>

namespace hgn {

// The number of threads the shadow computations use: the machine's cores
// unless set. SetShadowThreadCount(0) goes back to the machine's cores.
int ShadowThreadCount();
void SetShadowThreadCount(int threads);

class ShadowWorkers {
 public:
  // `waiting`, when given, is called on the calling thread about every 50 ms
  // while worker threads compute (the window shows its progress box there and
  // takes the press of its cancel button).
  explicit ShadowWorkers(const std::atomic<bool>* cancel = nullptr, std::function<void()> waiting = {})
      : cancel_(cancel), waiting_(std::move(waiting)) {}

  // Calls body(chunk, begin, end) for the chunks 0 .. chunks - 1 of
  // [0, count) (chunk c runs from count * c / chunks to count * (c + 1) /
  // chunks), on up to ShadowThreadCount() threads, and returns when all are
  // done. False when the computation was cancelled.
  bool Run(int64_t count, int64_t chunks,
           const std::function<void(int64_t chunk, int64_t begin, int64_t end)>& body) const;

  // Whether the computation was cancelled; bodies look before each row or point.
  [[nodiscard]] bool Cancelled() const { return cancel_ && cancel_->load(std::memory_order_relaxed); }

  // The number of chunks for work of `count` rows: a few per thread, so that
  // uneven rows still keep every core busy, and none empty; one on one thread.
  [[nodiscard]] static int64_t ChunksFor(int64_t count, int perThread);

 private:
  const std::atomic<bool>* cancel_;
  std::function<void()> waiting_;
};

}  // namespace hgn
