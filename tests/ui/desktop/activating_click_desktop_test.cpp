// The click that brings the program back from another program only brings
// it forward, wherever it lands: a drag in the drawing draws nothing, a tool
// button chooses nothing, a box's button answers nothing. The next click,
// in the active program, acts. Each path is walked twice.
#include <gtest/gtest.h>

#include <QPushButton>

#include "app/version_box.h"
#include "ui/desktop/desktop_fixture.h"

namespace hgn {
namespace {

class ActivatingClick : public testing::AnsweringProgram {
 protected:
  void TearDown() override {
    x.OtherProgramClose();
    testing::AnsweringProgram::TearDown();
  }
  int64_t Lines() {
    return Work()
        .Scalar("SELECT count(*) FROM \"Line\" WHERE rowid > (SELECT min(rowid) FROM \"Line\")")
        .value_or(db::Value())
        .asInt();
  }
  int64_t Selected() { return Work().Scalar("SELECT count(*) FROM \"FcsObj\"").value_or(db::Value()).asInt(); }
  // Another program takes the activation from the program.
  void LeaveProgram() {
    ASSERT_TRUE(x.OtherProgramActivate()) << "another program's window did not take the activation";
    HGN_WAIT_FOR(QApplication::activeWindow() == nullptr, "the program kept an active window");
  }
};

TEST_F(ActivatingClick, ADragThatBringsTheProgramForwardDrawsNothing) {
  ASSERT_TRUE(ClickUncovered(main_->Palettes().Tool(2))) << "the tool palette stays covered";
  HGN_WAIT_FOR(doc->nowTool() == 2, "the line tool was not chosen");
  const QPoint start = FreeDrawingPoint();
  for (int walk = 0; walk < 2; ++walk) {
    SCOPED_TRACE(walk == 0 ? "first walk" : "second walk");
    const QPoint from = start + QPoint(0, -40 * walk);
    LeaveProgram();
    if (HasFatalFailure()) return;
    const int64_t selected = Selected();
    x.Drag(from, from + QPoint(100, 60));
    HGN_WAIT_FOR(QApplication::activeWindow() != nullptr, "the program did not come forward");
    x.Settle();
    EXPECT_EQ(Lines(), walk) << "the drag that brought the program forward drew a line";
    EXPECT_EQ(Selected(), selected) << "the drag that brought the program forward changed the selection";
    // The same drag in the active program draws its line, selected.
    x.Drag(from, from + QPoint(100, 60));
    HGN_WAIT_FOR(Lines() == walk + 1, "the drag in the active program drew nothing");
    HGN_EXPECT_WAIT_FOR(Selected() == 1, "the new line is not the selection");
  }
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
}

TEST_F(ActivatingClick, AClickOnAToolThatBringsTheProgramForwardChoosesNothing) {
  MainPalettes& pal = main_->Palettes();
  ASSERT_TRUE(ClickUncovered(pal.Tool(0))) << "the tool palette stays covered";
  HGN_WAIT_FOR(doc->nowTool() == 0, "the selection tool was not chosen");
  // Tools below the other program's window (the top 150 pixels of the
  // screen's left edge).
  for (const int tool : {4, 6}) {
    SCOPED_TRACE(tool);
    ASSERT_GT(x.At(pal.Tool(tool), QPoint(0, 0)).y(), 150);
    const int16_t before = doc->nowTool();
    LeaveProgram();
    if (HasFatalFailure()) return;
    x.Click(pal.Tool(tool));
    HGN_WAIT_FOR(QApplication::activeWindow() != nullptr, "the program did not come forward");
    x.Settle();
    EXPECT_EQ(doc->nowTool(), before) << "the click that brought the program forward chose a tool";
    // Clicked again in the active program, the button chooses its tool.
    ASSERT_TRUE(ClickUncovered(pal.Tool(tool))) << "the tool palette stays covered";
    HGN_WAIT_FOR(doc->nowTool() == tool, "the click in the active program did not choose the tool");
  }
}

TEST_F(ActivatingClick, AClickOnABoxThatBringsTheProgramForwardAnswersNothing) {
  for (int walk = 0; walk < 2; ++walk) {
    SCOPED_TRACE(walk == 0 ? "first walk" : "second walk");
    bool answered = false;
    WhenActive<InfFrm>(
        [&](InfFrm& box) {
          ASSERT_TRUE(x.OtherProgramActivate()) << "another program's window did not take the activation";
          HGN_WAIT_FOR(!box.isActiveWindow(), "the version box kept the activation");
          x.Click(box.OkButton());
          HGN_WAIT_FOR(box.isActiveWindow() || !box.isVisible(), "the version box did not come forward");
          x.Settle();
          ASSERT_TRUE(box.isVisible()) << "the click that brought the program forward closed the version box";
          // The box's button clicked again, in the active program.
          x.Click(box.OkButton());
        },
        &answered);
    ASSERT_TRUE(Menu(QStringLiteral("ﾍﾙﾌﾟ"), QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報")));
    HGN_WAIT_FOR(answered && testing::ShownOf<InfFrm>() == nullptr, "the version box was not closed");
  }
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace hgn
