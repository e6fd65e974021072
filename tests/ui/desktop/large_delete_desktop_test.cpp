// Delete all and its undo on a layer of many lines in the started program:
// while the work runs the pointer is the busy pointer, and it is the arrow
// of before once the program is at rest. The pointer is watched from a
// connection of its own to the X server, on a thread of its own, since the
// program's thread is busy with the work.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <string>
#include <mutex>
#include <thread>

#include "dialogs/move_dialog.h"
#include "dialogs/paste_dialog.h"
#include "ui/desktop/desktop_fixture.h"

// Xlib's macros would hide the program's names.
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#undef Bool
#undef Status

namespace hgn {
namespace {

// The serials of the cursors the server shows, and their shapes, watched
// until stopped.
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
  // The cursor shown now by its name ("left_ptr", "watch" ...): the serial
  // changes whenever a window's cursor is set again, and a busy cursor may
  // be animated, so that neither tells one cursor from another.
  std::string NameNow() {
    XFixesCursorImage* c = XFixesGetCursorImage(display_);
    if (c == nullptr) return std::string();
    const std::string name = c->name != nullptr ? c->name : "";
    XFree(c);
    return name;
  }
  void Start() {
    stop_ = false;
    {
      std::lock_guard<std::mutex> lock(m_);
      seen_.clear();
      names_.clear();
    }
    thread_ = std::thread([this] {
      while (!stop_) {
        const unsigned long s = Now();
        const std::string name = NameNow();
        {
          std::lock_guard<std::mutex> lock(m_);
          seen_.insert(s);
          names_.insert(name);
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
  // The names of the cursors seen while the last watch ran.
  std::set<std::string> Names() {
    std::lock_guard<std::mutex> lock(m_);
    return names_;
  }

 private:
  Display* display_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::mutex m_;
  std::set<unsigned long> seen_;
  std::set<std::string> names_;
};

class LargeDelete : public testing::DesktopProgram {
 protected:
  // A layer of 6000 lines, shown; the drawing takes the keys.
  void ManyLines() {
    db::Savepoint sp(Work());
    for (int i = 0; i < 6000; ++i) {
      const float x = static_cast<float>(i % 100) * 4000.0f, y = static_cast<float>(i / 100) * 1000.0f;
      AddObject(kKindLine, {{"Pt(1)_X", x}, {"Pt(1)_Y", y}, {"Pt(2)_X", x + 3000.0f}, {"Pt(2)_Y", y + 500.0f}});
    }
    ASSERT_TRUE(sp.Commit().ok());
    Shown();
    x.Click(FreeDrawingPoint());
  }
  int Count(const char* sql) { return Work().Scalar(sql).value_or(db::Value()).asInt(); }
};

TEST_F(LargeDelete, DeleteAllAndItsUndoShowTheBusyPointerWhileTheyRun) {
  CursorWatch watch;
  ASSERT_TRUE(watch.Ok());
  ManyLines();
  if (HasFatalFailure()) return;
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

// Select all, copy, paste, the conditional paste and a move by the move
// dialog on a layer of many lines: each shows the busy pointer while it
// runs, and the pointer of before once it is done.
TEST_F(LargeDelete, SelectAllCopyPasteAndMoveShowTheBusyPointerWhileTheyRun) {
  CursorWatch watch;
  ASSERT_TRUE(watch.Ok());
  AnswerMessages();
  ManyLines();
  if (HasFatalFailure()) return;
  auto shown = [&] { return Count("SELECT COUNT(*) FROM \"LB(1)\" WHERE \"Dsp\" <> 0"); };
  // The pointers seen from the moment `start` runs until `done` holds and
  // the program is at rest. After a key the pointer is the one of before
  // again (after a dialog, the one of what lies under it).
  auto watched = [&](const char* what, const std::function<void()>& start, const std::function<bool()>& done,
                     bool key = true) {
    x.Settle();
    const std::string rest = watch.NameNow();
    watch.Start();
    start();
    EXPECT_TRUE(testing::XInput::WaitFor(done, 120000)) << what << " did not run";
    x.Settle();
    watch.Stop();
    std::set<std::string> seen = watch.Names();
    if (key) EXPECT_EQ(watch.NameNow(), rest) << what << ": the pointer is not the one of before";
    return seen;
  };
  // The busy pointer is the cursor named "wait" (or "watch" in some themes).
  auto busy = [](const std::set<std::string>& seen) { return seen.count("wait") + seen.count("watch") > 0; };
  EXPECT_TRUE(busy(watched("select all", [&] { x.Key(QStringLiteral("ctrl+a")); },
                           [&] { return Count("SELECT COUNT(*) FROM \"FcsObj\"") == 6000; })))
      << "select all: the pointer was not the busy pointer while the work ran";
  EXPECT_TRUE(busy(watched("copy", [&] { x.Key(QStringLiteral("ctrl+c")); }, [&] { return doc->UndoRec()[0] == 2; })))
      << "copy: the pointer was not the busy pointer while the work ran";
  EXPECT_TRUE(busy(watched("paste", [&] { x.Key(QStringLiteral("ctrl+v")); }, [&] { return shown() == 12000; })))
      << "paste: the pointer was not the busy pointer while the work ran";

  // The conditional paste and the move: the pointer is watched from the click on OK.
  std::set<std::string> seen;
  WhenActive<PstFrm>([&](PstFrm& d) {
    TypeOver(d.Box(1), QStringLiteral("1000"));
    seen = watched("conditional paste", [&] { x.Click(d.OkButton()); }, [&] { return shown() == 18000; }, false);
  });
  ASSERT_TRUE(Menu(QStringLiteral("編集"), QStringLiteral("条件付き貼り付け")));
  HGN_WAIT_FOR(doc->UndoRec()[1] == 4 && testing::ShownOf<PstFrm>() == nullptr, "the conditional paste did not run");
  EXPECT_TRUE(busy(seen)) << "conditional paste: the pointer was not the busy pointer while the work ran";

  seen.clear();
  WhenActive<MoveFrm>([&](MoveFrm& d) {
    TypeOver(d.Box(0), QStringLiteral("500"));
    seen = watched("move", [&] { x.Click(d.OkButton()); }, [&] { return doc->UndoRec()[1] == 8; }, false);
  });
  ASSERT_TRUE(Menu(QStringLiteral("変形"), QStringLiteral("移動")));
  HGN_WAIT_FOR(doc->UndoRec()[1] == 8 && testing::ShownOf<MoveFrm>() == nullptr, "the move did not run");
  EXPECT_TRUE(busy(seen)) << "move: the pointer was not the busy pointer while the work ran";
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace hgn
