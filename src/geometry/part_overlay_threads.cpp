// The helper threads that the overlay's steps share their work with
// (Spread in part_overlay_internal.h hands them their chunks).
#include <sys/mman.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>

#include "geometry/part_overlay_internal.h"

namespace hgn::overlay_detail {

HelperThreads& HelperThreads::Get() {
  // Never destroyed: its threads wait on it until the program ends.
  static HelperThreads* helpers = new HelperThreads;
  return *helpers;
}

bool HelperThreads::Run(size_t wanted, const std::function<void()>& task, const std::function<void()>& mine) {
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

void HelperThreads::Work() {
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

void PagesInOverCores(void* at, size_t bytes) {
  constexpr uintptr_t kPage = 4096;
  if (at == nullptr || bytes == 0) return;
  const auto first = reinterpret_cast<uintptr_t>(at) & ~(kPage - 1);
  const size_t pages = (reinterpret_cast<uintptr_t>(at) + bytes - first + kPage - 1) / kPage;
  Spread(pages, [&] {
    return [&](size_t begin, size_t end) {
      // Where the system cannot do so the writer faults them in itself.
      (void)madvise(reinterpret_cast<void*>(first + begin * kPage), (end - begin) * kPage, MADV_POPULATE_WRITE);
    };
  });
}

}  // namespace hgn::overlay_detail
