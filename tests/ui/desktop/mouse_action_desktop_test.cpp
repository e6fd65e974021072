// A mouse action on the drawing area of the started program, from the
// left-button press to its release, with the other buttons of the mouse
// pressed on the way.
#include <gtest/gtest.h>

#include <string>

#include "model/pick_state.h"
#include "ui/desktop/desktop_fixture.h"

namespace hgn {
namespace {

class MouseAction : public testing::AnsweringProgram {
 protected:
  void ChooseTool(int tool) {
    ASSERT_TRUE(ClickUncovered(main_->Palettes().Tool(tool))) << "the tool palette stays covered";
    HGN_WAIT_FOR(doc->nowTool() == tool, "the tool button did not choose tool " + std::to_string(tool));
  }
  // The rows of a kind table, its template row not counted.
  int Count(const char* table) {
    return static_cast<int>(
        Work()
            .Scalar("SELECT count(*) FROM " + db::Quoted(table) + " WHERE rowid > (SELECT min(rowid) FROM " +
                    db::Quoted(table) + ")")
            .value_or(db::Value())
            .asInt());
  }
};

// The left button released while the right or the middle one is still held
// ends the line being drawn: the line is entered and no action runs any more,
// so moving the pointer afterwards draws no band.
TEST_F(MouseAction, TheLeftReleaseEndsTheActionWhileAnotherButtonIsHeld) {
  ChooseTool(kKindLine);
  int lines = Count("Line");
  int row = 0;
  for (const int other : {3, 2}) {
    SCOPED_TRACE("other button " + std::to_string(other));
    const QPoint from = FreeDrawingPoint() + QPoint(0, -60 * row++);
    const QPoint to = from + QPoint(80, -40);
    x.MoveTo(from);
    x.Press(1);
    x.MoveTo(from + QPoint(40, -20));
    x.MoveTo(to);
    HGN_WAIT_FOR(Pick().Part > 0, "the press started no action");
    x.Press(other);
    x.Release(1);
    HGN_WAIT_FOR(Count("Line") == lines + 1, "the release of the left button entered no line");
    EXPECT_EQ(Pick().Part, 0) << "the action still runs";
    x.Release(other);
    x.Settle();
    x.MoveTo(to + QPoint(30, 30));
    EXPECT_EQ(Pick().Part, 0);
    EXPECT_EQ(Count("Line"), lines + 1);
    lines = Count("Line");
  }
}

}  // namespace
}  // namespace hgn
