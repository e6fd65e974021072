#include "platform/memory/heap.h"

#include <cstdlib>
#include <system_error>
#include <thread>
#include <vector>

// jemalloc reads its settings from this symbol as it starts, before main:
// the arenas and their bookkeeping on transparent large pages (asked for
// with madvise, which the system answers in its "madvise" mode), and freed
// pages never decayed back to the system (an edit of a large drawing makes
// and drops rows by the megabyte). Where jemalloc is not linked (the
// sanitizer builds, with their own allocator) nothing reads it.
extern "C" {
extern const char* malloc_conf;
const char* malloc_conf = "thp:always,metadata_thp:always,dirty_decay_ms:-1,muzzy_decay_ms:-1";
}

namespace hgn::memory {

const char* const kAllocatorSettings = malloc_conf;

namespace {

// Builds where a sanitizer replaces the allocator: nothing to make ready.
constexpr bool kOwnAllocator =
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
    true;
#else
    false;
#endif
#else
    false;
#endif

}  // namespace

void PrepareHeap(std::size_t bytes) {
  if (kOwnAllocator) return;
  // Blocks below the size the library maps on their own, so that they come
  // from the heap and go back to it.
  constexpr std::size_t kBlock = std::size_t{1} << 20;
  std::vector<char*> blocks;
  blocks.reserve(bytes / kBlock + 1);
  for (std::size_t taken = 0; taken < bytes; taken += kBlock) {
    auto* b = static_cast<char*>(std::malloc(kBlock));
    if (b == nullptr) break;
    blocks.push_back(b);
  }
  auto touch = [](const std::vector<char*>& taken) {
    constexpr std::size_t kPage = 4096;
    for (char* b : taken)
      for (std::size_t at = 0; at < kBlock; at += kPage) static_cast<volatile char*>(b)[at] = 0;
    for (char* b : taken) std::free(b);
  };
  try {
    std::thread([blocks, touch] { touch(blocks); }).detach();
  } catch (const std::system_error&) {
    // No thread to spare: the blocks go back untouched, and the program
    // starts as it would without them.
    for (char* b : blocks) std::free(b);
  }
}

}  // namespace hgn::memory
