// Delete all and its undo on a layer of many lines in the started program:
// while the work runs the pointer is the busy pointer, and it is the arrow
// of before once the program is at rest. The pointer is watched through the
// X server's reports of every pointer it shows (support/pointer_watch.h),
// since the program's thread is busy with the work.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/move_dialog.h"
#include "dialogs/paste_dialog.h"
#include "support/pointer_watch.h"
#include "ui/desktop/desktop_fixture.h"

namespace hgn {
namespace {

using testing::HasBusyPointer;
using testing::PointerWatch;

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

// The watch itself: a busy pointer that the server shows for a moment only,
// set and taken back with no event handled in between, is noted all the
// same, however late the test reads the server's reports.
TEST_F(LargeDelete, ABusyPointerShownForAMomentIsNoted) {
  PointerWatch watch;
  ASSERT_TRUE(watch.Ok()) << "the pointers are watched on a desktop of still pointers (tests/support/xdesktop)";
  x.MoveTo(FreeDrawingPoint());
  x.Settle();
  const std::string rest = watch.Now().name;
  watch.Start();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  QGuiApplication::sync();
  QApplication::restoreOverrideCursor();
  x.Settle();
  const std::vector<std::string> seen = watch.Stop();
  EXPECT_TRUE(HasBusyPointer(seen)) << "the busy pointer shown for a moment was not noted";
  EXPECT_EQ(watch.Now().name, rest) << "the pointer is not the one of before";
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), rest) << "the last pointer noted is not the one shown now";
}

TEST_F(LargeDelete, DeleteAllAndItsUndoShowTheBusyPointerWhileTheyRun) {
  PointerWatch watch;
  ASSERT_TRUE(watch.Ok()) << "the pointers are watched on a desktop of still pointers (tests/support/xdesktop)";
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
    const PointerWatch::Shown rest = watch.Now();
    watch.Start();
    x.Key(QString::fromLatin1(key));
    x.Settle();
    EXPECT_TRUE(HasBusyPointer(watch.Stop())) << key << ": the pointer was not the busy pointer while the work ran";
    EXPECT_EQ(watch.Now().serial, rest.serial) << key << ": the pointer is not the one of before";
  }
  EXPECT_EQ(shown(), 6000) << "the undo did not show every line again";
}

// Select all, copy, paste, the conditional paste and a move by the move
// dialog on a layer of many lines: each shows the busy pointer while it
// runs, and the pointer of before once it is done.
TEST_F(LargeDelete, SelectAllCopyPasteAndMoveShowTheBusyPointerWhileTheyRun) {
  PointerWatch watch;
  ASSERT_TRUE(watch.Ok()) << "the pointers are watched on a desktop of still pointers (tests/support/xdesktop)";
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
    const std::string rest = watch.Now().name;
    watch.Start();
    start();
    EXPECT_TRUE(testing::XInput::WaitFor(done, 120000)) << what << " did not run";
    x.Settle();
    const std::vector<std::string> seen = watch.Stop();
    if (key) {
      EXPECT_EQ(watch.Now().name, rest) << what << ": the pointer is not the one of before";
    }
    return seen;
  };
  auto busy = [](const std::vector<std::string>& seen) { return HasBusyPointer(seen); };
  EXPECT_TRUE(busy(watched("select all", [&] { x.Key(QStringLiteral("ctrl+a")); },
                           [&] { return Count("SELECT COUNT(*) FROM \"FcsObj\"") == 6000; })))
      << "select all: the pointer was not the busy pointer while the work ran";
  EXPECT_TRUE(busy(watched("copy", [&] { x.Key(QStringLiteral("ctrl+c")); }, [&] { return doc->UndoRec()[0] == 2; })))
      << "copy: the pointer was not the busy pointer while the work ran";
  EXPECT_TRUE(busy(watched("paste", [&] { x.Key(QStringLiteral("ctrl+v")); }, [&] { return shown() == 12000; })))
      << "paste: the pointer was not the busy pointer while the work ran";

  // The conditional paste and the move: the pointer is watched from the click on OK.
  std::vector<std::string> seen;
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
