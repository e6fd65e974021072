// The click that brings the program forward from behind another program's
// window only activates it: it starts no drawing action.
#include <gtest/gtest.h>

#include <QToolButton>

#include "model/tables.h"
#include "ui/desktop/desktop_fixture.h"

namespace hgn {
namespace {

class ActivationClick : public testing::DesktopProgram {
 protected:
  int Lines() {
    const std::string table(KindTableName(2));
    return static_cast<int>(Work()
                                .Scalar("SELECT count(*) FROM " + db::Quoted(table) +
                                        " WHERE rowid > (SELECT min(rowid) FROM " + db::Quoted(table) + ")")
                                .value_or(db::Value())
                                .asInt());
  }
};

TEST_F(ActivationClick, TheClickThatBringsTheProgramForwardDrawsNothing) {
  ASSERT_NE(doc, nullptr);
  ASSERT_TRUE(ClickUncovered(main_->Palettes().Tool(2)));
  HGN_WAIT_FOR(doc->nowTool() == 2, "the line tool was not chosen");
  ASSERT_EQ(Lines(), 0);

  const QRect screen = main_->screen()->geometry();
  testing::OtherProgramWindow other(screen.right() - 260, screen.bottom() - 200, 240, 180);
  ASSERT_TRUE(other.Ok());
  HGN_WAIT_FOR(QGuiApplication::applicationState() != Qt::ApplicationActive,
               "the other program's window did not take the activation");

  // A drag that would draw a line brings the program forward only.
  const QPoint from = FreeDrawingPoint();
  x.Drag(from, from + QPoint(120, -60));
  HGN_WAIT_FOR(main_->isActiveWindow(), "the click did not bring the program forward");
  x.Settle();

  // The next drag draws; the count shows that the first one drew nothing.
  x.Drag(from + QPoint(0, -100), from + QPoint(120, -160));
  HGN_WAIT_FOR(Lines() >= 1, "the drag in the active program drew no line");
  x.Settle();
  EXPECT_EQ(Lines(), 1);
}

}  // namespace
}  // namespace hgn
