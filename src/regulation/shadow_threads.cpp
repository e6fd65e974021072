/*
 * Threads draw chunk numbers from one shared atomic counter until none is left or the cancel flag
 * is set. On one thread the caller does the work itself; otherwise it starts helpers, waits for
 * them and joins them all before Run returns, so a body may safely refer to the caller's local
 * variables.
 */
#include "regulation/shadow_threads.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "geometry/coords.h"

namespace hgn {

namespace {

std::atomic<int> chosenThreads{0};

}  // namespace

int ShadowThreadCount() {
  const int chosen = chosenThreads.load();
  if (chosen > 0) return chosen;
  // hardware_concurrency may report 0 when the number is unknown.
  return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

void SetShadowThreadCount(int threads) { chosenThreads.store(std::max(0, threads)); }

int64_t ShadowWorkers::ChunksFor(int64_t count, int perThread) {
  const int threads = ShadowThreadCount();
  if (threads == 1) return 1;  // one piece of work from the start to the end
  // With 8 threads, 4 chunks per thread and 20 rows, 32 is cut to 20.
  return std::clamp<int64_t>(static_cast<int64_t>(threads) * perThread, 1, std::max<int64_t>(count, 1));
}

bool ShadowWorkers::Run(int64_t count, int64_t chunks,
                        const std::function<void(int64_t chunk, int64_t begin, int64_t end)>& body) const {
  if (count <= 0 || chunks <= 0) return !Cancelled();
  std::atomic<int64_t> next{0};
  auto work = [&] {
    // Each chunk ends where the next begins: 10 rows in 4 chunks give 0-2, 2-5, 5-7 and 7-10.
    for (int64_t c = next++; c < chunks && !Cancelled(); c = next++)
      body(c, count * c / chunks, count * (c + 1) / chunks);
  };
  const int64_t threads = std::min<int64_t>(ShadowThreadCount(), chunks);
  if (threads <= 1) {
    work();
    return !Cancelled();
  }
  const ConvState state = Conv();
  std::vector<std::thread> helpers;
  helpers.reserve(static_cast<std::size_t>(threads));
  std::mutex m;
  std::condition_variable finished;
  int64_t running = threads;
  for (int64_t t = 0; t < threads; ++t) {
    helpers.emplace_back([&] {
      {
        ConvSnapshot own(state);
        work();
      }
      const std::lock_guard<std::mutex> lock(m);
      if (--running == 0) finished.notify_one();
    });
  }
  if (waiting_) {
    std::unique_lock<std::mutex> lock(m);
    while (!finished.wait_for(lock, std::chrono::milliseconds(50), [&] { return running == 0; })) {
      // Unlocked during the callback, so that a finishing helper can still lower running.
      lock.unlock();
      waiting_();
      lock.lock();
    }
  }
  for (std::thread& h : helpers) h.join();
  return !Cancelled();
}

}  // namespace hgn
