// Ctrl+F4, the key the drawing window's control menu shows beside its close
// row, closes the active drawing window as that row does, wherever the focus
// is in the program: an unchanged drawing at once; a changed one (a value
// still being typed into a grid counts, it is committed first) after the
// save question, whose Cancel keeps the window.
#include <gtest/gtest.h>

#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>

#include "app/message_boxes.h"
#include "ui/desktop/desktop_fixture.h"

namespace hgn {
namespace {

class CloseKey : public testing::AnsweringProgram {
 protected:
  int Windows() { return static_cast<int>(main_->Area()->subWindowList().size()); }
  // A new drawing window, the active one.
  void NewWindow() {
    const int before = Windows();
    ASSERT_TRUE(Menu(QStringLiteral("ﾌｧｲﾙ"), QStringLiteral("新規作成")));
    HGN_WAIT_FOR(Windows() == before + 1 && main_->ActiveDocWindow() != nullptr, "no new drawing window");
    doc = static_cast<GRPFrm*>(main_->ActiveDocWindow());
    x.Settle();
  }
  // Ctrl+F4 on a changed drawing, its save question answered with button
  // `answer` (0 はい, 1 いいえ, 2 キャンセル).
  void CloseKeyAnswering(int answer) {
    bool asked = false;
    WhenActive<DsgFrm>([this, answer](DsgFrm& q) { x.Click(q.Button(answer)); }, &asked);
    x.Key(QStringLiteral("ctrl+F4"));
    HGN_WAIT_FOR(asked, "Ctrl+F4 did not ask about saving the changed drawing");
    HGN_WAIT_FOR(testing::ShownOf<DsgFrm>() == nullptr, "the save question stayed open");
    x.Settle();
  }
};

TEST_F(CloseKey, CtrlF4ClosesTheActiveDrawingWindowAsItsControlMenusCloseRowDoes) {
  // The control menu shows the key beside its close row.
  QMenu* control = doc->SubWindow()->systemMenu();
  ASSERT_NE(control, nullptr);
  bool shown = false;
  for (const QAction* a : control->actions())
    shown = shown || (a->isVisible() && a->text().startsWith(QStringLiteral("閉じる")) &&
                      a->text().endsWith(QStringLiteral("\tCtrl+F4")));
  EXPECT_TRUE(shown) << "the control menu shows no close row with Ctrl+F4";

  for (int walk = 0; walk < 2; ++walk) {
    SCOPED_TRACE(walk == 0 ? "first walk" : "second walk");
    if (walk == 1) NewWindow();
    if (HasFatalFailure()) return;
    // Unchanged: the focus in the drawing, then on the tool palette.
    ASSERT_FALSE(doc->DBChanged());
    if (walk == 0) {
      x.Click(FreeDrawingPoint());
      HGN_WAIT_FOR(doc->Zumen()->hasFocus(), "the drawing did not take the focus");
    } else {
      ASSERT_TRUE(ClickUncovered(main_->Palettes().Tool(0))) << "the tool palette stays covered";
      HGN_WAIT_FOR(main_->Palettes().Tool(0)->hasFocus(), "the tool palette did not take the focus");
    }
    QPointer<GRPFrm> unchanged = doc;
    const int before = Windows();
    x.Key(QStringLiteral("ctrl+F4"));
    HGN_WAIT_FOR(unchanged == nullptr && Windows() == before - 1, "Ctrl+F4 left the unchanged drawing open");
    EXPECT_EQ(testing::ShownOf<DsgFrm>(), nullptr);

    // Changed by a value still being typed into the project window.
    NewWindow();
    if (HasFatalFailure()) return;
    QPointer<GRPFrm> changed = doc;
    ClickRow(0, QStringLiteral("ProjectName"));
    if (HasFatalFailure()) return;
    TypeOver(&Grids().Editor(0), QStringLiteral("keyed"));
    ASSERT_TRUE(Grids().Editor(0).hasFocus());
    ASSERT_FALSE(doc->DBChanged());
    // Cancel keeps the window, the typed value committed.
    CloseKeyAnswering(2);
    if (HasFatalFailure()) return;
    ASSERT_NE(changed, nullptr) << "Cancel closed the drawing window";
    EXPECT_EQ(main_->ActiveDocWindow(), changed.data());
    EXPECT_TRUE(changed->DBChanged()) << "the value being typed was not committed";
    // Again, answered No: the window closes unsaved.
    CloseKeyAnswering(1);
    if (HasFatalFailure()) return;
    HGN_WAIT_FOR(changed == nullptr, "No left the drawing window open");
  }
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace hgn
