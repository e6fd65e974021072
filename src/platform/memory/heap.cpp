#include "platform/memory/heap.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>
#include <thread>
#include <vector>

#include <unistd.h>

#include "platform/process/ending_signals.h"

#if defined(__GLIBC__)
#include <gnu/libc-version.h>
#endif

namespace hgn::memory {

namespace {

// Whether the library is at least major.minor ("2.35" knows the request).
bool LibraryAtLeast(std::string_view version, int major, int minor) {
  int parts[2] = {0, 0};
  std::size_t at = 0;
  for (int& part : parts) {
    if (at >= version.size() || version[at] < '0' || version[at] > '9') return false;
    while (at < version.size() && version[at] >= '0' && version[at] <= '9')
      part = part * 10 + (version[at++] - '0');
    if (at < version.size() && version[at] == '.') ++at;
  }
  return parts[0] > major || (parts[0] == major && parts[1] >= minor);
}

// Builds where a sanitizer replaces the allocator: the request means nothing.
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

// GLIBC_TUNABLES set back to `before`, or unset.
void RestoreTunables(const std::optional<std::string>& before) {
  if (before)
    ::setenv("GLIBC_TUNABLES", before->c_str(), 1);
  else
    ::unsetenv("GLIBC_TUNABLES");
}

}  // namespace

std::string TunablesBeforeValue(const std::optional<std::string>& tunables) {
  return tunables ? "=" + *tunables : std::string("-");
}

std::optional<std::string> TunablesGiven(std::string_view before) {
  if (before.starts_with('=')) return std::string(before.substr(1));
  return std::nullopt;
}

std::optional<std::string> TunablesForLargePages(const char* tunables, std::string_view pageMode, const char* preload,
                                                 std::string_view libraryVersion) {
  // Only "madvise" gives large pages on request: "always" gives them
  // unasked, "never" not at all.
  if (pageMode.find("[madvise]") == std::string_view::npos) return std::nullopt;
  if (!LibraryAtLeast(libraryVersion, 2, 35)) return std::nullopt;
  // A memory checker's allocator (valgrind's preloaded one) ignores it, and
  // the checker would lose the program at the new start.
  if (preload != nullptr && std::string_view(preload).find("vgpreload") != std::string_view::npos) return std::nullopt;
  const std::string_view set = tunables != nullptr ? tunables : "";
  // Asked for already (by the first start, or by the user either way).
  if (set.find("glibc.malloc.hugetlb") != std::string_view::npos) return std::nullopt;
  std::string next(set);
  if (!next.empty()) next += ':';
  next += kLargePagesTunable;
  return next;
}

void StartWithLargePages(char** argv) {
  // The new start: the request took effect as the process started, and the
  // environment goes back to what the user gave the program, so that what
  // it starts in turn (the print command, a helper) gets that, not ours.
  if (const char* before = std::getenv(kTunablesBefore)) {
    RestoreTunables(TunablesGiven(before));
    ::unsetenv(kTunablesBefore);
    return;
  }
  if (kOwnAllocator || argv == nullptr || argv[0] == nullptr) return;
#if defined(__GLIBC__)
  std::string mode;
  {
    std::ifstream f("/sys/kernel/mm/transparent_hugepage/enabled");
    if (!f) return;
    mode.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  }
  const char* tunables = std::getenv("GLIBC_TUNABLES");
  const std::optional<std::string> next =
      TunablesForLargePages(tunables, mode, std::getenv("LD_PRELOAD"), gnu_get_libc_version());
  if (!next) return;
  // The program's own file, by its name (so the process keeps its name).
  char self[4096];
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self);
  // A name cut short could be another file's.
  if (n <= 0 || static_cast<std::size_t>(n) >= sizeof self) return;
  self[n] = '\0';
  const std::optional<std::string> before =
      tunables != nullptr ? std::optional<std::string>(tunables) : std::nullopt;
  if (::setenv("GLIBC_TUNABLES", next->c_str(), 1) != 0) return;
  if (::setenv(kTunablesBefore, TunablesBeforeValue(before).c_str(), 1) != 0) {
    RestoreTunables(before);
    return;
  }
  // A signal to end the program that comes while it starts again waits for
  // the new start to catch it.
  const sigset_t ending = EndingSignalSet();
  sigset_t old;
  ::sigprocmask(SIG_BLOCK, &ending, &old);
  ::execv(self, argv);
  // Not started again: the program runs on as it was.
  const int saved = errno;
  ::sigprocmask(SIG_SETMASK, &old, nullptr);
  RestoreTunables(before);
  ::unsetenv(kTunablesBefore);
  errno = saved;
#endif
}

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
