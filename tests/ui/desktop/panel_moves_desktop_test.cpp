// The floating panels' close boxes and the maximised drawing window's caption
// buttons, pressed and let go off them, and the panels moved by their
// captions past the main window's client area.
#include <gtest/gtest.h>

#include <QDockWidget>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStyle>
#include <QStyleOptionComplex>
#include <QToolButton>

#include "ui/desktop/desktop_fixture.h"
#include "ui/mainwindow/main_palettes.h"

namespace hgn {
namespace {

class PanelMovesDesktop : public testing::AnsweringProgram {
 protected:
  // A press on `from`, the pointer moved away in steps, the release at `to`.
  void PressAndLetGoAt(QPoint from, QPoint to) {
    x.MoveTo(from);
    x.Press();
    for (int k = 1; k <= 4; ++k) x.MoveTo(from + (to - from) * k / 4);
    x.Release();
    x.Settle();
  }
  QToolButton* CloseBox(int panel) { return main_->Palettes().Title(panel)->findChild<QToolButton*>(); }
  // The panel's caption pressed and the pointer moved by `by` in four steps,
  // the button still held; the place the panel went to at the first step.
  QPoint PressAndMoveCaption(QDockWidget* d, QPoint by) {
    const QPoint grab = x.At(d->titleBarWidget(), QPoint(12, d->titleBarWidget()->height() / 2));
    x.MoveTo(grab);
    x.Press();
    x.MoveTo(grab + by / 4);
    x.Settle();
    const QPoint passed = d->frameGeometry().topLeft();
    for (int k = 2; k <= 4; ++k) x.MoveTo(grab + by * k / 4);
    // Every report of the window manager for the places asked so far has come.
    x.WindowManagerSettle();
    return passed;
  }
  static std::string Place(QPoint p) { return std::to_string(p.x()) + ", " + std::to_string(p.y()); }
};

TEST_F(PanelMovesDesktop, ACloseBoxLetGoOffItStillClosesItsPanel) {
  MainPalettes& pal = main_->Palettes();
  // The standard palette floating, beside the three panels.
  pal.PaletteFloat(0, main_->mapToGlobal(QPoint(300, 300)));
  HGN_WAIT_FOR(pal.Panel(3)->isFloating() && pal.Panel(3)->windowHandle() != nullptr &&
                   pal.Panel(3)->windowHandle()->isExposed(),
               "the standard palette did not float");
  x.WindowManagerSettle();
  // The project window twice: shown again from the View menu in between.
  for (int panel : {0, 1, 2, 3, 0}) {
    SCOPED_TRACE(panel);
    QDockWidget* d = pal.Panel(panel);
    if (d->isHidden()) {
      ASSERT_TRUE(Menu(QStringLiteral("表示"), QStringLiteral("ﾌﾟﾛｼﾞｪｸﾄ ｳｨﾝﾄﾞｳ")));
      HGN_WAIT_FOR(d->isVisible() && d->windowHandle()->isExposed(), "the panel did not come back");
      x.WindowManagerSettle();
    }
    QToolButton* box = CloseBox(panel);
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(testing::XInput::WaitFor([&] { return Uncovered(box); })) << "the close box is covered";
    PressAndLetGoAt(x.Centre(box), FreeDrawingPoint());
    HGN_EXPECT_WAIT_FOR(d->isHidden(), "the panel stayed shown");
  }
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
}

TEST_F(PanelMovesDesktop, ACaptionButtonOfTheMaximisedWindowLetGoOffItStillRuns) {
  QMdiSubWindow* sub = doc->SubWindow();
  ASSERT_NE(sub, nullptr);
  const struct {
    QStyle::SubControl Button;
    const char* What;
    std::function<bool()> Done;
  } cases[] = {
      {QStyle::SC_MdiMinButton, "minimise", [&] { return sub->isMinimized(); }},
      {QStyle::SC_MdiNormalButton, "restore", [&] { return !sub->isMaximized() && !sub->isMinimized(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    sub->showMaximized();
    QWidget* buttons = nullptr;
    HGN_WAIT_FOR((buttons = MenuBar()->cornerWidget(Qt::TopRightCorner)) != nullptr && buttons->isVisible() &&
                     sub->isMaximized(),
                 "the caption buttons are not on the menu bar");
    x.Settle();
    QStyleOptionComplex opt;
    opt.initFrom(buttons);
    opt.subControls = QStyle::SC_MdiMinButton | QStyle::SC_MdiNormalButton | QStyle::SC_MdiCloseButton;
    const QRect button = buttons->style()->subControlRect(QStyle::CC_MdiControls, &opt, c.Button, buttons);
    ASSERT_FALSE(button.isEmpty());
    PressAndLetGoAt(x.At(buttons, button.center()), x.At(buttons, button.center() + QPoint(-200, 150)));
    HGN_EXPECT_WAIT_FOR(c.Done(), "the button's command did not run");
  }
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
}

TEST_F(PanelMovesDesktop, APanelMovedPastTheClientAreasLeftOrTopEdgeComesBackToIt) {
  MainPalettes& pal = main_->Palettes();
  const QPoint client = main_->mapToGlobal(QPoint(0, 0));
  // The tool palette past the left edge, the project window past the top,
  // the tool palette past both.
  const struct {
    int Panel;
    QPoint By;  // how far past the left and the top edge the panel is moved
  } cases[] = {{2, {-40, 0}}, {0, {0, -30}}, {2, {-25, -25}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Panel);
    QDockWidget* d = pal.Panel(c.Panel);
    ASSERT_TRUE(d->isVisible() && d->isFloating());
    const QRect frame = d->frameGeometry();
    const QPoint grab = x.At(d->titleBarWidget(), QPoint(12, d->titleBarWidget()->height() / 2));
    // The frame's corner goes to the client area's corner shifted by `By`
    // (kept where it is along an edge that `By` leaves alone).
    const QPoint to(c.By.x() < 0 ? client.x() + c.By.x() : frame.left() + 40,
                    c.By.y() < 0 ? client.y() + c.By.y() : frame.top() + 40);
    x.Drag(grab, grab + (to - frame.topLeft()));
    // It stops at the edge it passed (waited for as a whole: on the way the
    // window system may still report a place the drag passed inside).
    const auto atEdge = [&] {
      const QRect f = d->frameGeometry();
      return f.left() >= client.x() && f.top() >= client.y() && (c.By.x() >= 0 || f.left() == client.x()) &&
             (c.By.y() >= 0 || f.top() == client.y());
    };
    HGN_EXPECT_WAIT_FOR(atEdge(), "the panel stayed at " + std::to_string(d->frameGeometry().left()) + ", " +
                                      std::to_string(d->frameGeometry().top()));
    x.Settle();
  }
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
}

// The window manager reports each place a window was asked to go to, and on
// a busy desktop a report can come after the window was asked on: the
// report of a place the drag passed inside the client area comes just
// before the release. The panel still comes back from past the top edge.
TEST_F(PanelMovesDesktop, APanelLetGoPastTheTopEdgeComesBackThoughAPlaceItPassedIsReportedLate) {
  QDockWidget* d = main_->Palettes().Panel(0);
  ASSERT_TRUE(d->isVisible() && d->isFloating());
  const QPoint client = main_->mapToGlobal(QPoint(0, 0));
  const QRect frame = d->frameGeometry();
  const QPoint passed = PressAndMoveCaption(d, QPoint(-40, client.y() - 30 - frame.top()));
  ASSERT_GE(passed.y(), client.y()) << "the first step left the client area";
  ASSERT_LT(x.ServerRect(d).top(), client.y()) << "the drag did not take the panel past the top edge";
  x.ReportGeometryLate(d, QRect(passed, frame.size()));
  x.Release();
  x.WindowManagerSettle();
  HGN_EXPECT_WAIT_FOR(x.ServerRect(d).top() == client.y(),
                      "the panel lies at " + Place(x.ServerRect(d).topLeft()) + " on the screen");
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
}

// A late report of a place the panel passed after which no report of its
// last place comes (the window manager carried the requests out of turn):
// the program does not go on taking the panel to be at the place passed.
// The report comes alone, then with a height one pixel more, which the
// layer window trims to its whole rows again: a resize that Qt asks for at
// the place it has for the window.
TEST_F(PanelMovesDesktop, APanelStaysWhereItWasLetGoThoughAPlaceItPassedIsReportedLast) {
  QDockWidget* d = main_->Palettes().Panel(1);
  ASSERT_TRUE(d->isVisible() && d->isFloating());
  for (int extra : {0, 1}) {
    SCOPED_TRACE(extra);
    const QPoint passed = PressAndMoveCaption(d, QPoint(-120 + 200 * extra, -40));
    x.Release();
    x.WindowManagerSettle();
    const QRect end = x.ServerRect(d);
    ASSERT_NE(end.topLeft(), passed) << "the drag did not move the panel";
    ASSERT_EQ(end, d->frameGeometry());
    x.ReportGeometryLate(d, QRect(passed, end.size() + QSize(0, extra)));
    x.WindowManagerSettle();
    HGN_EXPECT_WAIT_FOR(x.ServerRect(d).topLeft() == end.topLeft() && d->frameGeometry().topLeft() == end.topLeft(),
                        "the panel lies at " + Place(x.ServerRect(d).topLeft()) + " on the screen, at " +
                            Place(d->frameGeometry().topLeft()) + " for the program, not at " + Place(end.topLeft()));
  }
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace hgn
