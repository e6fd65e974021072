// What's-This mode (Shift+F1) on the frame of a drawing window of the started
// program: a press on its caption, its buttons, its border or its scroll bars
// shows their help and does nothing else (the window is neither minimised,
// maximised nor closed), a press on its caption icon opens its control menu,
// and so do the caption buttons of a maximised window on the menu bar; the
// main window's close box pressed in that mode shows the help of the close
// button and the program goes on.
#include <gtest/gtest.h>

#include <QMdiSubWindow>
#include <QMenu>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QWhatsThis>

#include "ui/desktop/desktop_fixture.h"

namespace hgn {
namespace {

class FrameHelp : public testing::DesktopProgram {
 protected:
  // The shown What's-This text, nullptr while none is shown.
  static QWidget* HelpShown() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && QLatin1String(w->metaObject()->className()) == QLatin1String("QWhatsThat")) return w;
    return nullptr;
  }
};

TEST_F(FrameHelp, APressOnADrawingWindowsFrameInHelpModeShowsItsHelp) {
  QMdiSubWindow* sub = doc->SubWindow();
  // The window in its normal state, clear of the floating panels.
  sub->setGeometry(QRect(QPoint(240, 60), QSize(480, 360)));
  x.Settle();
  x.Click(FreeDrawingPoint());
  HGN_WAIT_FOR(doc->Zumen()->hasFocus(), "the drawing took no focus");
  const QRect before = sub->geometry();
  QScrollBar* vertical = nullptr;
  for (QScrollBar* b : doc->findChildren<QScrollBar*>())
    if (b->orientation() == Qt::Vertical) vertical = b;
  ASSERT_NE(vertical, nullptr);
  struct Case {
    const char* part;
    QPoint at;  // on the screen
  };
  const Case cases[] = {
      {"caption", sub->mapToGlobal(testing::CaptionPart(sub, QStyle::SC_TitleBarLabel))},
      {"minimise button", sub->mapToGlobal(testing::CaptionPart(sub, QStyle::SC_TitleBarMinButton))},
      {"maximise button", sub->mapToGlobal(testing::CaptionPart(sub, QStyle::SC_TitleBarMaxButton))},
      {"close button", sub->mapToGlobal(testing::CaptionPart(sub, QStyle::SC_TitleBarCloseButton))},
      {"left border", sub->mapToGlobal(QPoint(1, sub->height() / 2))},
      {"vertical scroll bar", vertical->mapToGlobal(vertical->rect().center())},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.part);
    x.Key(QStringLiteral("shift+F1"));
    HGN_WAIT_FOR(QWhatsThis::inWhatsThisMode(), "Shift+F1 did not enter the help mode");
    x.Click(c.at);
    HGN_EXPECT_WAIT_FOR(HelpShown() != nullptr, "no help was shown");
    x.Settle();
    EXPECT_FALSE(QWhatsThis::inWhatsThisMode()) << "the help mode went on";
    EXPECT_EQ(sub->geometry(), before) << "the press changed the window";
    EXPECT_TRUE(sub->isVisible() && !sub->isMinimized() && !sub->isMaximized());
    QWhatsThis::hideText();
    x.Click(FreeDrawingPoint());
    HGN_WAIT_FOR(HelpShown() == nullptr, "the help stayed up");
  }
  // The caption icon opens the control menu.
  x.Key(QStringLiteral("shift+F1"));
  HGN_WAIT_FOR(QWhatsThis::inWhatsThisMode(), "Shift+F1 did not enter the help mode");
  x.Click(sub->mapToGlobal(testing::CaptionPart(sub, QStyle::SC_TitleBarSysMenu)));
  HGN_EXPECT_WAIT_FOR(sub->systemMenu()->isVisible(), "the caption icon did not open the control menu");
  EXPECT_FALSE(QWhatsThis::inWhatsThisMode());
  x.Key(QStringLiteral("Escape"));
  HGN_WAIT_FOR(!sub->systemMenu()->isVisible(), "Esc did not close the control menu");
  // The main window's close box: its help, and the program goes on.
  x.Key(QStringLiteral("shift+F1"));
  HGN_WAIT_FOR(QWhatsThis::inWhatsThisMode(), "Shift+F1 did not enter the help mode");
  x.CloseByWindowManager(main_);
  HGN_EXPECT_WAIT_FOR(HelpShown() != nullptr, "the close box in help mode showed no help");
  x.Settle();
  EXPECT_TRUE(main_->isVisible()) << "the close box closed the program in help mode";
  EXPECT_EQ(main_->ActiveDocWindow(), doc);
  EXPECT_FALSE(QWhatsThis::inWhatsThisMode());
}

// A maximised drawing window's caption buttons stand on the menu bar: each
// pressed in What's-This mode shows its help and does nothing else.
TEST_F(FrameHelp, TheCaptionButtonsOfAMaximisedWindowOnTheBarShowTheirHelp) {
  QMdiSubWindow* sub = doc->SubWindow();
  x.DoubleClick(sub->mapToGlobal(QPoint(sub->width() / 2, 6)));
  HGN_WAIT_FOR(sub->isMaximized(), "the double click did not maximise the drawing window");
  QWidget* corner = nullptr;
  HGN_WAIT_FOR((corner = MenuBar()->cornerWidget(Qt::TopRightCorner)) != nullptr && corner->isVisible(),
               "no caption buttons on the menu bar");
  // The buttons as the style lays them out in their holder.
  QWidget* buttons = corner->findChildren<QWidget*>().isEmpty() ? corner : corner->findChildren<QWidget*>().first();
  QStyleOptionComplex opt;
  opt.initFrom(buttons);
  opt.subControls = QStyle::SC_MdiMinButton | QStyle::SC_MdiNormalButton | QStyle::SC_MdiCloseButton;
  for (const QStyle::SubControl button :
       {QStyle::SC_MdiMinButton, QStyle::SC_MdiNormalButton, QStyle::SC_MdiCloseButton}) {
    SCOPED_TRACE(static_cast<int>(button));
    const QPoint at = buttons->style()->subControlRect(QStyle::CC_MdiControls, &opt, button, buttons).center();
    x.Key(QStringLiteral("shift+F1"));
    HGN_WAIT_FOR(QWhatsThis::inWhatsThisMode(), "Shift+F1 did not enter the help mode");
    x.Click(buttons, at);
    HGN_EXPECT_WAIT_FOR(HelpShown() != nullptr, "no help was shown");
    x.Settle();
    EXPECT_FALSE(QWhatsThis::inWhatsThisMode());
    EXPECT_TRUE(sub->isVisible() && sub->isMaximized()) << "the press acted on the window";
    EXPECT_EQ(main_->ActiveDocWindow(), doc);
    QWhatsThis::hideText();
    x.Click(FreeDrawingPoint());
    HGN_WAIT_FOR(HelpShown() == nullptr, "the help stayed up");
  }
}

}  // namespace
}  // namespace hgn
