// Delete all and its undo on a layer of many lines in the started program:
// while the work runs the pointer is the busy pointer, and it is the arrow
// of before once the program is at rest. The pointer is watched from a
// connection of its own to the X server, on a thread of its own, since the
// program's thread is busy with the work.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <mutex>
#include <thread>

#include "ui/desktop/desktop_fixture.h"

// Xlib's macros would hide the program's names.
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#undef Bool
#undef Status

namespace hgn {
namespace {

// The serials of the cursors the server shows, watched until stopped.
class CursorWatch {
 public:
  CursorWatch() : display_(XOpenDisplay(nullptr)) {}
  ~CursorWatch() {
    Stop();
    if (display_ != nullptr) XCloseDisplay(display_);
  }
  bool Ok() const { return display_ != nullptr; }
  unsigned long Now() {
    XFixesCursorImage* c = XFixesGetCursorImage(display_);
    const unsigned long serial = c != nullptr ? c->cursor_serial : 0;
    if (c != nullptr) XFree(c);
    return serial;
  }
  void Start() {
    stop_ = false;
    thread_ = std::thread([this] {
      while (!stop_) {
        const unsigned long s = Now();
        {
          std::lock_guard<std::mutex> lock(m_);
          seen_.insert(s);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
    });
  }
  std::set<unsigned long> Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    std::lock_guard<std::mutex> lock(m_);
    return seen_;
  }

 private:
  Display* display_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::mutex m_;
  std::set<unsigned long> seen_;
};

class LargeDelete : public testing::DesktopProgram {};

TEST_F(LargeDelete, DeleteAllAndItsUndoShowTheBusyPointerWhileTheyRun) {
  CursorWatch watch;
  ASSERT_TRUE(watch.Ok());
  {
    db::Savepoint sp(Work());
    for (int i = 0; i < 6000; ++i) {
      const float x = static_cast<float>(i % 100) * 4000.0f, y = static_cast<float>(i / 100) * 1000.0f;
      AddObject(kKindLine, {{"Pt(1)_X", x}, {"Pt(1)_Y", y}, {"Pt(2)_X", x + 3000.0f}, {"Pt(2)_Y", y + 500.0f}});
    }
    ASSERT_TRUE(sp.Commit().ok());
  }
  Shown();
  x.Click(FreeDrawingPoint());
  x.Key(QStringLiteral("ctrl+a"));
  x.Settle();
  auto shown = [&] {
    return Work().Scalar("SELECT COUNT(*) FROM \"LB(1)\" WHERE \"Dsp\" <> 0").value_or(db::Value()).asInt();
  };
  ASSERT_EQ(Work().Scalar("SELECT COUNT(*) FROM \"FcsObj\"").value_or(db::Value()).asInt(), 6000);
  for (const char* key : {"Delete", "ctrl+z"}) {
    x.Settle();
    const unsigned long rest = watch.Now();
    watch.Start();
    x.Key(QString::fromLatin1(key));
    x.Settle();
    const std::set<unsigned long> seen = watch.Stop();
    EXPECT_GT(seen.size(), 1u) << key << ": the pointer did not change while the work ran";
    EXPECT_EQ(watch.Now(), rest) << key << ": the pointer is not the one of before";
  }
  EXPECT_EQ(shown(), 6000) << "the undo did not show every line again";
}

}  // namespace
}  // namespace hgn
