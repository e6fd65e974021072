// The released program's allocator is jemalloc (linked into the program
// alone; the sanitizer builds keep their own allocator, and HGN_JEMALLOC is
// defined only where jemalloc is linked). It reads its settings from this
// symbol as it starts, before main, so that nothing of them reaches the
// environment of what the program starts:
// - the heap on the system's ordinary pages: a large page is cleared whole
//   at its first touch, which costs a small drawing more than the drawing's
//   own work;
// - blocks of 1 MiB and more taken from an arena of their own, whose memory
//   is on large (2 MiB) pages where the system gives them on request (below);
// - pages freed and left unused for some seconds handed back to the system
//   by a thread of the allocator's own, so that the memory of a closed or
//   emptied drawing goes back while the program stays idle.
#include <cstddef>

extern "C" {
extern const char* malloc_conf;
const char* malloc_conf = "thp:default,metadata_thp:disabled,dirty_decay_ms:10000,muzzy_decay_ms:0,"
                          "oversize_threshold:1048576,background_thread:true,max_background_threads:1";
}

#ifdef HGN_JEMALLOC
#include <sys/mman.h>
#include <sys/types.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <jemalloc/jemalloc.h>

namespace {

// The large lists an open makes (the pieces of a drawing's parts, their
// boxes and relations, the rows of its tables, the file's bytes) are blocks
// of megabytes, touched once each as they are filled. On a virtual machine
// the first touch of a fresh page costs more than the work done on it; a
// large page is taken at once for 512 of them. The small blocks stay on
// ordinary pages: a large page there would hold whole megabytes for a few
// bytes of an empty drawing. Freed blocks are kept and reused as the rest
// of the heap's for some seconds, then handed back.
constexpr std::size_t kLargePage = std::size_t{2} << 20;
constexpr std::size_t kLargeBlock = std::size_t{1} << 20;  // the oversize_threshold above

extent_hooks_t gHeapHooks;   // the arena's own, which do the work
extent_hooks_t gLargeHooks;  // the same, their memory on large pages

void* LargePagesAlloc(extent_hooks_t*, void* at, std::size_t size, std::size_t alignment, bool* zero, bool* commit,
                      unsigned arena) {
  // A stretch starts on a large page, so that as much of it as can lies on
  // them.
  if (at == nullptr && size >= kLargePage) alignment = std::max(alignment, kLargePage);
  void* p = gHeapHooks.alloc(&gHeapHooks, at, size, alignment, zero, commit, arena);
  if (p != nullptr) (void)madvise(p, size, MADV_HUGEPAGE);
  return p;
}

// A freed large block's stretch, once the allocator lets it go, is kept by
// the allocator as address space (its pages handed back): it leaves the
// large pages first, or the system's collector of large pages would fill it
// again around a page still in use there. Unmapping it here instead
// corrupted the allocator's heap, which reuses the address space it keeps.
bool LargePagesDalloc(extent_hooks_t*, void* at, std::size_t size, bool, unsigned) {
  (void)madvise(at, size, MADV_NOHUGEPAGE);
  return true;  // kept: the allocator hands its pages back and reuses it
}

// Puts the arena of the large blocks on large pages. It is made by the
// first large block; one is taken (never touched) to find its number.
// Without it (another allocator's settings in force) nothing changes.
void LargeBlocksOnLargePages() {
  void* probe = std::malloc(kLargeBlock);
  if (probe == nullptr) return;
  unsigned arena = 0, mine = 0;
  std::size_t len = sizeof arena;
  const bool found = mallctl("arenas.lookup", &arena, &len, &probe, sizeof probe) == 0;
  len = sizeof mine;
  const bool own = mallctl("thread.arena", &mine, &len, nullptr, 0) == 0;
  if (found && own && arena != mine) {
    const std::string name = "arena." + std::to_string(arena);
    extent_hooks_t* hooks = nullptr;
    len = sizeof hooks;
    if (mallctl((name + ".extent_hooks").c_str(), &hooks, &len, nullptr, 0) == 0 && hooks != nullptr &&
        hooks->alloc != nullptr) {
      gHeapHooks = *hooks;
      gLargeHooks = *hooks;
      gLargeHooks.alloc = LargePagesAlloc;
      gLargeHooks.dalloc = LargePagesDalloc;
      extent_hooks_t* large = &gLargeHooks;
      (void)mallctl((name + ".extent_hooks").c_str(), nullptr, nullptr, &large, sizeof large);
      // Freed large blocks kept for reuse as long as the rest of the heap's
      // (the allocator would hand them back at once).
      ssize_t decay = 10000;
      (void)mallctl((name + ".dirty_decay_ms").c_str(), nullptr, nullptr, &decay, sizeof decay);
      // The arena's first stretch, made for the probe before the hooks: a
      // large page, on one (the system places a mapping of one so).
      const auto first = reinterpret_cast<std::uintptr_t>(probe) & ~(kLargePage - 1);
      (void)madvise(reinterpret_cast<void*>(first), kLargePage, MADV_HUGEPAGE);
    }
  }
  std::free(probe);
}

// Before main: the program's own threads are not yet made.
const bool gLargeBlocksSet = (LargeBlocksOnLargePages(), true);

}  // namespace
#endif
