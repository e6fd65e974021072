// A program that starts as the released program does, with its allocator and
// that allocator's compiled-in settings (built without the sanitizers, whose
// allocator would stand in its place), then starts a command the way the
// print command is started and writes out what that command's environment
// holds.
//   start_probe  ->  "<thp> <dirty decay> <muzzy decay> <metadata thp> <background thread>\n<the command's
//                     GLIBC_TUNABLES or (unset)>\n"
//   start_probe large-blocks  ->  "large blocks: <rounds> rounds\n" once threads have taken and freed large
//                     and small blocks side by side and every arena has handed its freed pages back, a few
//                     times over (a fault in how the large blocks' memory is made or released ends it
//                     with a crash).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <jemalloc/jemalloc.h>

#include <QCoreApplication>
#include <QProcess>

namespace {

int LargeBlocks() {
  constexpr int kRounds = 3;
  unsigned arenas = 0;
  std::size_t n = sizeof arenas;
  if (mallctl("arenas.narenas", &arenas, &n, nullptr, 0) != 0) return 3;
  for (int round = 0; round < kRounds; ++round) {
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < 8; ++t)
      threads.emplace_back([t, round] {
        unsigned seed = 77u * (t + 1) + static_cast<unsigned>(round);
        std::vector<void*> large, small;
        for (int i = 0; i < 40; ++i) {
          seed = seed * 1103515245u + 12345u;
          const std::size_t size = (std::size_t{1} << 20) + seed % (std::size_t{3} << 20);
          void* p = std::malloc(size);
          if (p == nullptr) std::abort();
          std::memset(p, 1, size);
          large.push_back(p);
          for (int k = 0; k < 50; ++k) {
            void* q = std::malloc(16 + (seed >> 3) % 2000);
            if (q == nullptr) std::abort();
            std::memset(q, 2, 16);
            small.push_back(q);
          }
          if (large.size() > 4) {
            std::free(large.front());
            large.erase(large.begin());
          }
          if (small.size() > 5000) {
            for (std::size_t k = 0; k < 2500; ++k) std::free(small[k]);
            small.erase(small.begin(), small.begin() + 2500);
          }
        }
        for (void* p : large) std::free(p);
        for (void* p : small) std::free(p);
      });
    for (std::thread& t : threads) t.join();
    // What the allocator's thread hands back in time, handed back at once.
    for (unsigned a = 0; a < arenas; ++a)
      (void)mallctl(("arena." + std::to_string(a) + ".purge").c_str(), nullptr, nullptr, nullptr, 0);
  }
  std::printf("large blocks: %d rounds\n", kRounds);
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc > 1 && std::strcmp(argv[1], "large-blocks") == 0) return LargeBlocks();
  // The settings the allocator took as the process started.
  const char* thp = "?";
  const char* metadata = "?";
  ssize_t dirty = 0;
  ssize_t muzzy = 0;
  bool background = false;
  std::size_t n = sizeof thp;
  if (mallctl("opt.thp", &thp, &n, nullptr, 0) != 0) return 3;
  n = sizeof metadata;
  if (mallctl("opt.metadata_thp", &metadata, &n, nullptr, 0) != 0) return 3;
  n = sizeof dirty;
  if (mallctl("opt.dirty_decay_ms", &dirty, &n, nullptr, 0) != 0) return 3;
  n = sizeof muzzy;
  if (mallctl("opt.muzzy_decay_ms", &muzzy, &n, nullptr, 0) != 0) return 3;
  // Whether the thread that gives freed pages back runs (it starts with the
  // first use of the heap).
  n = sizeof background;
  if (mallctl("background_thread", &background, &n, nullptr, 0) != 0) return 3;
  QCoreApplication app(argc, argv);
  QProcess command;
  command.start(QStringLiteral("/bin/sh"),
                {QStringLiteral("-c"), QStringLiteral("printf '%s' \"${GLIBC_TUNABLES-(unset)}\"")});
  if (!command.waitForFinished(60000)) return 2;
  std::printf("%s %zd %zd %s %s\n%s\n", thp, dirty, muzzy, metadata, background ? "true" : "false",
              command.readAllStandardOutput().constData());
  return 0;
}
