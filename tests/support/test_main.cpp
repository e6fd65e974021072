// Test entry point: one QApplication for the whole run (offscreen platform,
// 96 dpi, scale factor 1 are set by CTest), so that fonts, images and widgets
// behave as in the program.
#include <gtest/gtest.h>

#include <dirent.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include <QApplication>

namespace {

// The threads of this process, this one included.
int ThreadCount() {
  DIR* d = opendir("/proc/self/task");
  if (d == nullptr) return 1;
  int n = 0;
  while (const dirent* e = readdir(d))
    if (e->d_name[0] != '.') ++n;
  closedir(d);
  return n;
}

// At exit, after Qt's own threads (its thread pool's, its bus thread) have
// been told to end and waited for: a thread of theirs that has been waited
// for may still be giving back its thread data as it ends, and the leak
// check that comes next would report that data. The process waits until it
// is the only thread left (a few seconds at the most).
void AwaitOtherThreads() {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (ThreadCount() > 1 && std::chrono::steady_clock::now() < until) std::this_thread::yield();
}

}  // namespace

int main(int argc, char** argv) {
  // Registered before any of Qt's statics: it runs after they are gone, and
  // before the leak check, whose handler the sanitizer registered first.
  std::atexit(AwaitOtherThreads);
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
  if (qgetenv("QT_FONT_DPI").isEmpty()) qputenv("QT_FONT_DPI", "96");
  if (qgetenv("QT_SCALE_FACTOR").isEmpty()) qputenv("QT_SCALE_FACTOR", "1");
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
