// The drawing window's scroll bars take a press of any mouse button as a
// press of the left one: an arrow steps one line, the track beside the thumb
// one page, and no menu of the bar's own comes up.
#include "ui/desktop/desktop_fixture.h"

#include <QMenu>
#include <QScrollBar>
#include <QStyle>

namespace hgn {
namespace {

class DrawingScrollBar : public testing::SitePlanProgram {
 protected:
  QScrollBar* Bar() {
    for (QScrollBar* b : doc->findChildren<QScrollBar*>())
      if (b->parentWidget() == doc && b->orientation() == Qt::Horizontal) return b;
    return nullptr;
  }
  // The drawing's left, as the layer row stores it.
  float ZuLeft() {
    auto rs = OpenLayerRow(Work(), 1);
    return rs.ok() ? rs->Single("ZuLeft").value_or(NAN) : NAN;
  }
  // Where a part of the bar lies, in the bar's own pixels.
  QPoint PartAt(QStyle::SubControl part) { return testing::ScrollBarPart(*Bar(), part); }
  // A menu that comes up is noted and closed again (its own event loop
  // would hold the test).
  void WatchMenus() {
    auto* t = new QTimer(main_);
    t->setInterval(20);
    QObject::connect(t, &QTimer::timeout, t, [this] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<QMenu*>(w); m != nullptr && m->isVisible()) {
          menuSeen_ = true;
          m->close();
        }
    });
    t->start();
  }
  bool menuSeen_ = false;
  // The drawing's move for a click of `button` on a part of the bar.
  float StepBy(QStyle::SubControl part, int button) {
    const float before = ZuLeft();
    menuSeen_ = false;
    x.Click(x.At(Bar(), PartAt(part)), button);
    x.Settle();
    const bool moved = testing::XInput::WaitFor([&] { return ZuLeft() != before; }, 3000);
    EXPECT_FALSE(menuSeen_) << "a menu of the bar came up";
    return moved ? ZuLeft() - before : 0.0f;
  }
};

TEST_F(DrawingScrollBar, EveryButtonStepsAsTheLeftOne) {
  ASSERT_NE(Bar(), nullptr);
  ASSERT_EQ(ZuLeft(), 0.0f);
  WatchMenus();
  const float line = StepBy(QStyle::SC_ScrollBarAddLine, 1);
  ASSERT_LT(line, 0.0f) << "a click on the right arrow does not scroll";
  const float page = StepBy(QStyle::SC_ScrollBarAddPage, 1);
  ASSERT_LT(page, line) << "a click on the track does not step a page";
  for (int round = 0; round < 2; ++round) {
    for (int button : {3, 2}) {
      SCOPED_TRACE(::testing::Message() << "button " << button << ", round " << round + 1);
      EXPECT_NEAR(StepBy(QStyle::SC_ScrollBarAddLine, button), line, 1.0f);
      EXPECT_NEAR(StepBy(QStyle::SC_ScrollBarSubLine, button), -line, 1.0f);
      EXPECT_NEAR(StepBy(QStyle::SC_ScrollBarSubPage, button), -page, 1.0f);
      EXPECT_NEAR(StepBy(QStyle::SC_ScrollBarAddPage, button), page, 1.0f);
    }
  }
  EXPECT_TRUE(doc->Zumen()->hasFocus()) << "the drawing area lost the focus";
}

// An arrow or the track held down steps once: no step repeats while the
// button is held; twice each way.
TEST_F(DrawingScrollBar, AHeldButtonStepsOnce) {
  ASSERT_NE(Bar(), nullptr);
  for (int round = 0; round < 2; ++round)
    for (const QStyle::SubControl part : {QStyle::SC_ScrollBarAddLine, QStyle::SC_ScrollBarAddPage,
                                          QStyle::SC_ScrollBarSubLine, QStyle::SC_ScrollBarSubPage}) {
      SCOPED_TRACE(::testing::Message() << "part " << part << ", round " << round + 1);
      const float before = ZuLeft();
      x.MoveTo(x.At(Bar(), PartAt(part)));
      x.Press();
      HGN_WAIT_FOR(ZuLeft() != before, "the press did not step");
      const float once = ZuLeft();
      // Held well past the time after which a held button repeats.
      EXPECT_FALSE(testing::XInput::WaitFor([&] { return ZuLeft() != once; }, 1500))
          << "the held button stepped again";
      x.Release();
      x.Settle();
      EXPECT_EQ(ZuLeft(), once);
    }
}

}  // namespace
}  // namespace hgn
