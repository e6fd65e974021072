// The click that brings the program back from another program only brings
// it forward, wherever it lands: a drag in the drawing draws nothing, a tool
// button chooses nothing, a box's button answers nothing. The next click,
// in the active program, acts. Each path is walked twice.
#include <gtest/gtest.h>

#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>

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
  // Whether the menu bar's File box shows on the screen (its label's dark
  // pixels), not another program's window over it.
  bool FileBoxShown() {
    QMenuBar* bar = MenuBar();
    // The box's lower two thirds, where its label stands.
    QRect box = bar->actionGeometry(bar->actions().at(0));
    box.setTop(box.top() + box.height() / 3);
    const QPoint at = bar->mapToGlobal(box.topLeft());
    const QImage shot =
        QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), box.width(), box.height()).toImage();
    for (int y = 0; y < shot.height(); ++y)
      for (int x0 = 0; x0 < shot.width(); ++x0)
        if (qGray(shot.pixel(x0, y)) < 96) return true;
    return false;
  }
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

// The click that brings the program forward lands on a floating panel: the
// whole program comes in front of the other program's window, the keys go
// back to what had them when the program was left, the drawing or the
// project grid, and only that one's panel shows its caption active. Each
// case twice.
TEST_F(ActivatingClick, AClickOnAPanelThatBringsTheProgramForwardLeavesTheKeysWhereTheyWere) {
  MainPalettes& pal = main_->Palettes();
  QTableWidget& layers = Grids().Table(1);
  const auto keysInDrawing = [this] { return doc->Zumen()->hasFocus(); };
  const auto keysInGrid = [this] { return Grids().Table(0).hasFocus(); };
  const struct {
    const char* had;
    bool grid;  // the project grid had the keys, else the drawing
  } cases[] = {{"the drawing", false}, {"the drawing", false}, {"the project grid", true}, {"the project grid", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.had);
    if (c.grid) {
      ClickRow(0, QStringLiteral("Company"));
      HGN_WAIT_FOR(keysInGrid(), "the project grid took no focus");
    } else {
      x.Click(FreeDrawingPoint());
      HGN_WAIT_FOR(keysInDrawing(), "the drawing took no focus");
    }
    LeaveProgram();
    if (HasFatalFailure()) return;
    HGN_WAIT_FOR(!FileBoxShown(), "the other program's window does not lie over the menu bar");
    x.Click(layers.viewport(), QPoint(layers.viewport()->width() / 2, layers.viewport()->height() / 2));
    HGN_WAIT_FOR(QApplication::activeWindow() != nullptr, "the program did not come forward");
    HGN_EXPECT_WAIT_FOR(FileBoxShown(), "the main window stayed behind the other program's window");
    x.Settle();
    HGN_EXPECT_WAIT_FOR(c.grid ? keysInGrid() : keysInDrawing(),
                        std::string("the keys did not go back to ") + c.had);
    x.Settle();
    EXPECT_FALSE(pal.Title(1)->IsActive()) << "the layer window's caption turned active";
    EXPECT_EQ(pal.Title(0)->IsActive(), c.grid);
  }
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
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
