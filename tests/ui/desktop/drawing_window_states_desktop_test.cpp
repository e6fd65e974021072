// A drawing window of the started program maximised, minimised and restored
// by the user: the main window's caption stays the program's own, and the
// control menu of a minimised window offers its rows and restores the window
// to the state it was minimised from.
#include <gtest/gtest.h>

#include <QMdiSubWindow>
#include <QMenu>
#include <QStyle>
#include <QStyleOptionComplex>
#include <QStyleOptionTitleBar>

#include "dialogs/file_dialog.h"
#include "ui/desktop/desktop_fixture.h"

namespace hgn {
namespace {

class DrawingWindowStates : public testing::AnsweringProgram {
 protected:
  // The caption buttons of the maximised drawing window on the menu bar.
  QWidget* BarButtons() {
    QWidget* corner = MenuBar()->cornerWidget(Qt::TopRightCorner);
    if (corner == nullptr || !corner->isVisible()) return nullptr;
    return corner->findChildren<QWidget*>().isEmpty() ? corner : corner->findChildren<QWidget*>().first();
  }
  // Where a button (minimise, restore, close) of them lies on the screen.
  QPoint BarButton(QStyle::SubControl button) {
    QWidget* buttons = BarButtons();
    QStyleOptionComplex opt;
    opt.initFrom(buttons);
    opt.subControls = QStyle::SC_MdiMinButton | QStyle::SC_MdiNormalButton | QStyle::SC_MdiCloseButton;
    return x.At(buttons, buttons->style()->subControlRect(QStyle::CC_MdiControls, &opt, button, buttons).center());
  }
  // The enabled flags of the six rows of a control menu, restore to close,
  // as "1" and "0".
  static std::string RowsEnabled(QMenu* menu) {
    std::string flags;
    for (QAction* a : menu->actions())
      if (!a->isSeparator() && a->isVisible()) flags += a->isEnabled() ? '1' : '0';
    return flags;
  }
  static QAction* Row(QMenu* menu, int row) {
    int n = 0;
    for (QAction* a : menu->actions())
      if (!a->isSeparator() && a->isVisible() && n++ == row) return a;
    return nullptr;
  }
  void Maximise(QMdiSubWindow* sub) {
    x.DoubleClick(testing::CaptionPartOnScreen(sub, QStyle::SC_TitleBarLabel));
    HGN_WAIT_FOR(sub->isMaximized() && BarButtons() != nullptr, "the double click did not maximise the window");
    x.Settle();
  }
};

// Maximised, a new window opened maximised from it, the first activated
// again from the Window menu, restored from the bar: the main window's
// caption is the active drawing window's followed by " - Hikagenomics"
// throughout, twice over.
TEST_F(DrawingWindowStates, TheMainCaptionIsTheProgramsOwnWhileAWindowIsMaximised) {
  QMdiSubWindow* first = doc->SubWindow();
  const QString firstCaption = QStringLiteral("Project1 - Hikagenomics");
  ASSERT_EQ(main_->windowTitle().toStdString(), firstCaption.toStdString());
  for (int walk = 0; walk < 2; ++walk) {
    SCOPED_TRACE(walk == 0 ? "first walk" : "second walk");
    Maximise(first);
    if (HasFatalFailure()) return;
    EXPECT_EQ(main_->windowTitle().toStdString(), firstCaption.toStdString());
    // Ctrl+N: the new window opens maximised, the caption its own.
    x.Click(FreeDrawingPoint());
    x.Key(QStringLiteral("ctrl+n"));
    GRPFrm* second = nullptr;
    HGN_WAIT_FOR((second = main_->ActiveDoc()) != doc && second != nullptr, "Ctrl+N opened no window");
    HGN_WAIT_FOR(second->SubWindow()->isMaximized(), "the new window did not open maximised");
    x.Settle();
    const QString secondCaption = second->Caption() + QStringLiteral(" - Hikagenomics");
    EXPECT_EQ(main_->windowTitle().toStdString(), secondCaption.toStdString());
    // The first window again, from the Window menu (its second row).
    x.Key(QStringLiteral("alt+w"));
    x.Key(QStringLiteral("2"));
    HGN_WAIT_FOR(main_->ActiveDoc() == doc && first->isMaximized(), "the Window menu did not bring the first window");
    x.Settle();
    EXPECT_EQ(main_->windowTitle().toStdString(), firstCaption.toStdString());
    // Restored by the bar's restore button: the caption stays.
    x.Click(BarButton(QStyle::SC_MdiNormalButton));
    HGN_WAIT_FOR(!first->isMaximized(), "the restore button did not restore the window");
    x.Settle();
    EXPECT_EQ(main_->windowTitle().toStdString(), firstCaption.toStdString());
    // The second window brought back (normal, as the first is now) and
    // closed by File, Close.
    x.Key(QStringLiteral("alt+w"));
    x.Key(QStringLiteral("2"));
    HGN_WAIT_FOR(main_->ActiveDoc() == second, "the Window menu did not bring the second window");
    EXPECT_FALSE(second->SubWindow()->isMaximized());
    EXPECT_EQ(main_->windowTitle().toStdString(), secondCaption.toStdString());
    ASSERT_TRUE(Menu(QStringLiteral("ﾌｧｲﾙ"), QStringLiteral("閉じる"))) << "no close row";
    HGN_WAIT_FOR(main_->ActiveDoc() == doc, "the second window did not close");
    second = nullptr;
    x.Settle();
    EXPECT_EQ(main_->windowTitle().toStdString(), firstCaption.toStdString());
  }
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
}

// The control menu of a minimised window (its caption icon clicked): restore,
// move, maximise and close offered, size and minimise not; restore brings
// the window back maximised or normal, as it was minimised; move takes the
// arrow keys. Minimised from maximised and from normal, twice each.
TEST_F(DrawingWindowStates, AMinimisedWindowsControlMenuRestoresItToItsFormerState) {
  QMdiSubWindow* sub = doc->SubWindow();
  // In its normal state clear of the floating panels, its caption buttons too.
  sub->setGeometry(QRect(QPoint(240, 60), QSize(480, 360)));
  x.Settle();
  const bool fromMaximised[] = {true, false, true, false};
  for (const bool maximised : fromMaximised) {
    SCOPED_TRACE(maximised ? "minimised from maximised" : "minimised from normal");
    if (maximised) {
      Maximise(sub);
      if (HasFatalFailure()) return;
      x.Click(BarButton(QStyle::SC_MdiMinButton));
    } else {
      x.Click(testing::CaptionPartOnScreen(sub, QStyle::SC_TitleBarMinButton));
    }
    HGN_WAIT_FOR(sub->isMinimized(), "the window was not minimised");
    x.Settle();
    QMenu* menu = sub->systemMenu();
    x.Click(testing::CaptionPartOnScreen(sub, QStyle::SC_TitleBarSysMenu));
    HGN_WAIT_FOR(menu->isVisible(), "the caption icon did not open the control menu");
    x.Settle();
    EXPECT_EQ(RowsEnabled(menu), "110011") << "rows restore, move, size, minimise, maximise, close";
    // Move by the keys: Right three steps and Return.
    QAction* move = Row(menu, 1);
    ASSERT_NE(move, nullptr);
    if (move->isEnabled()) {
      const int left = sub->x();
      x.Click(menu, menu->actionGeometry(move).center());
      HGN_WAIT_FOR(!menu->isVisible(), "the move row did not close the menu");
      for (int i = 0; i < 3; ++i) x.Key(QStringLiteral("Right"));
      x.Key(QStringLiteral("Return"));
      HGN_EXPECT_WAIT_FOR(sub->x() > left, "the arrow keys did not move the minimised window");
      EXPECT_TRUE(sub->isMinimized());
      x.Click(testing::CaptionPartOnScreen(sub, QStyle::SC_TitleBarSysMenu));
      HGN_WAIT_FOR(menu->isVisible(), "the caption icon did not open the control menu again");
      x.Settle();
    } else {
      ADD_FAILURE() << "the move row is not offered";
    }
    QAction* restore = Row(menu, 0);
    ASSERT_NE(restore, nullptr);
    x.Click(menu, menu->actionGeometry(restore).center());
    HGN_WAIT_FOR(!sub->isMinimized(), "restore did not bring the window back");
    x.Settle();
    EXPECT_EQ(sub->isMaximized(), maximised) << "restored to the wrong state";
    EXPECT_TRUE(main_->Palettes().Panel(0)->isVisible()) << "the project window did not come back";
    if (sub->isMaximized()) {
      x.Click(BarButton(QStyle::SC_MdiNormalButton));
      HGN_WAIT_FOR(!sub->isMaximized(), "the restore button did not restore the window");
      x.Settle();
    }
  }
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
}

// The site plan's window maximised, and a project opened from the File menu:
// it comes in a new window (the active one holds a file), which opens in the
// normal state, the bar showing no caption buttons. Twice.
class OpenWhileMaximised : public testing::SitePlanProgram {};

TEST_F(OpenWhileMaximised, AProjectOpenedIntoANewWindowOpensItNormal) {
  QMdiSubWindow* sub = doc->SubWindow();
  const QString path = home_.filePath(QStringLiteral("site_plan.hgn"));
  for (int walk = 0; walk < 2; ++walk) {
    SCOPED_TRACE(walk == 0 ? "first walk" : "second walk");
    x.DoubleClick(sub->mapToGlobal(QPoint(sub->width() / 2, 6)));
    HGN_WAIT_FOR(sub->isMaximized() && MenuBar()->cornerWidget(Qt::TopRightCorner) != nullptr &&
                     MenuBar()->cornerWidget(Qt::TopRightCorner)->isVisible(),
                 "the double click did not maximise the window");
    x.Settle();
    bool answered = false;
    WhenActive<OpnFrm>(
        [&](OpnFrm& d) {
          TypeOver(d.NameBox(), path);
          x.Click(d.OkButton());
        },
        &answered);
    ASSERT_TRUE(Menu(QStringLiteral("ﾌｧｲﾙ"), QStringLiteral("開く")));
    GRPFrm* opened = nullptr;
    HGN_WAIT_FOR(answered && (opened = main_->ActiveDoc()) != nullptr && opened != doc,
                 "the project did not open in a new window: " + messages_.join(QLatin1Char(' ')).toStdString());
    HGN_WAIT_FOR(opened->Number() != doc->Number() && opened->SubWindow()->isVisible(), "no new window shown");
    x.Settle();
    EXPECT_FALSE(opened->SubWindow()->isMaximized()) << "the new window opened maximised";
    QWidget* buttons = MenuBar()->cornerWidget(Qt::TopRightCorner);
    EXPECT_TRUE(buttons == nullptr || !buttons->isVisible()) << "the bar shows a maximised window's caption buttons";
    // The new window closed again by File, Close.
    ASSERT_TRUE(Menu(QStringLiteral("ﾌｧｲﾙ"), QStringLiteral("閉じる")));
    HGN_WAIT_FOR(main_->ActiveDoc() == doc, "the new window did not close");
    x.Settle();
    if (sub->isMaximized()) {
      sub->showNormal();
      x.Settle();
    }
  }
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace hgn
