// The drawing windows of the started program in the order they were last
// active, keys through the X server: when the active window closes (by File,
// Close, by Ctrl+F4, by its control menu or by its close box) or is
// minimised, the window that was active just before it comes forward and the
// Window menu lists the windows in that order; Ctrl+F6 and Ctrl+Shift+F6 step
// through the drawing windows; Alt+- opens and closes the active drawing
// window's control menu.
#include <gtest/gtest.h>

#include <QMdiSubWindow>
#include <QMenu>
#include <QStyle>
#include <QStyleOptionTitleBar>

#include "ui/desktop/desktop_fixture.h"
#include "ui/mainwindow/main_menus.h"
#include "ui/mainwindow/menu_table.h"

namespace hgn {
namespace {

class WindowOrder : public testing::AnsweringProgram {
 protected:
  int Windows() { return static_cast<int>(main_->Area()->subWindowList().size()); }
  // The window numbers of DocOrder, the active one first, as "3 2 1".
  std::string Order() {
    std::string out;
    const std::vector<int16_t>& order = shell_->DocOrder();
    for (size_t i = 1; i < order.size(); ++i) out += (i > 1 ? " " : "") + std::to_string(order[i]);
    return out;
  }
  // The captions the Window menu lists, from its first window row on, as
  // "Project2 Project1".
  std::string Listed() {
    MainMenus& menus = main_->Menus();
    menus.Fill(kMenuWindow);
    std::string out;
    for (int16_t row = 4; row < 12; ++row) {
      const QAction* a = menus.RowAction(kMenuWindow, row);
      if (a == nullptr || !a->isVisible()) break;
      // "&1 Project2": the caption after the number.
      const QString text = a->text();
      out += (row > 4 ? " " : "") + text.mid(text.indexOf(QLatin1Char(' ')) + 1).toStdString();
    }
    return out;
  }
  // Whether `w` is the active drawing window, for the program and for the area.
  bool Active(const GRPFrm* w) {
    return main_->ActiveDoc() == w && main_->Area()->activeSubWindow() == w->SubWindow();
  }
  // A new drawing window by Ctrl+N from the drawing of the active one.
  GRPFrm* NewWindow() {
    const int before = Windows();
    x.Click(FreeDrawingPoint());
    x.Key(QStringLiteral("ctrl+n"));
    GRPFrm* made = nullptr;
    if (!testing::XInput::WaitFor([&] { return Windows() == before + 1 && (made = main_->ActiveDoc()) != doc; }))
      ADD_FAILURE() << "Ctrl+N opened no window";
    x.Settle();
    if (made != nullptr) doc = made;
    return made;
  }
  // The drawing window in its normal state where no floating panel lies
  // over its caption.
  void Clear(QMdiSubWindow* sub) {
    sub->setGeometry(QRect(QPoint(240, 60), QSize(480, 360)));
    x.Settle();
  }
  // Row `row` (0 restore ... 5 close) of a control menu.
  static QAction* ControlRow(QMenu* menu, int row) {
    int n = 0;
    for (QAction* a : menu->actions())
      if (!a->isSeparator() && a->isVisible() && n++ == row) return a;
    return nullptr;
  }
  // The window at position 2 of the Window menu brought forward by its digit.
  void SecondListed() {
    x.Key(QStringLiteral("alt+w"));
    x.Key(QStringLiteral("2"));
  }
};

// Project1, then two new windows (the order 3 2 1). Each way of closing the
// active window, and minimising it, brings forward the window that was
// active just before it, not the first one made; the Window menu lists the
// rest in that order. Before each way the two older windows swap places, so
// that the one to come forward is now the older, now the newer. Twice.
TEST_F(WindowOrder, TheWindowActiveBeforeComesForwardWhenTheActiveOneClosesOrIsMinimised) {
  GRPFrm* first = doc;
  ASSERT_NE(NewWindow(), nullptr);
  ASSERT_EQ(Order(), "2 1");
  enum class Way { Menu, CtrlF4, ControlMenu, CloseBox, Minimise };
  const Way ways[] = {Way::Menu, Way::CtrlF4, Way::ControlMenu, Way::CloseBox, Way::Minimise};
  const char* const names[] = {"File, Close", "Ctrl+F4", "the control menu", "the close box", "minimise"};
  for (int walk = 0; walk < 2; ++walk) {
    for (const Way way : ways) {
      SCOPED_TRACE(std::string(walk == 0 ? "first walk, " : "second walk, ") + names[static_cast<int>(way)]);
      GRPFrm* before = main_->ActiveDoc();
      ASSERT_NE(before, nullptr);
      GRPFrm* other = before == first ? nullptr : first;
      for (QMdiSubWindow* sub : main_->Area()->subWindowList())
        if (sub->widget() != before && other == nullptr) other = qobject_cast<GRPFrm*>(sub->widget());
      ASSERT_NE(other, nullptr);
      const std::string rest = std::to_string(before->Number()) + " " + std::to_string(other->Number());
      GRPFrm* made = NewWindow();
      ASSERT_NE(made, nullptr);
      ASSERT_EQ(Order(), std::to_string(made->Number()) + " " + rest);
      QPointer<GRPFrm> closing = made;
      QMdiSubWindow* sub = made->SubWindow();
      switch (way) {
        case Way::Menu:
          ASSERT_TRUE(Menu(QStringLiteral("ﾌｧｲﾙ"), QStringLiteral("閉じる")));
          break;
        case Way::CtrlF4:
          x.Click(FreeDrawingPoint());
          x.Key(QStringLiteral("ctrl+F4"));
          break;
        case Way::ControlMenu: {
          Clear(sub);
          x.Click(testing::CaptionPartOnScreen(sub, QStyle::SC_TitleBarSysMenu));
          QMenu* control = sub->systemMenu();
          HGN_WAIT_FOR(control->isVisible(), "the caption icon did not open the control menu");
          x.Settle();
          x.Click(control, control->actionGeometry(ControlRow(control, 5)).center());
          break;
        }
        case Way::CloseBox: {
          // Dragged by its caption to the left, its close box clear of the
          // floating panels; the pointer then moved over the box as a hand
          // moves it (the frame marks the button under the pointer from a
          // move that starts on it).
          const QPoint caption = testing::CaptionPartOnScreen(sub, QStyle::SC_TitleBarLabel);
          const int left = sub->x();
          x.Drag(caption, caption - QPoint(400, 0));
          HGN_WAIT_FOR(sub->x() < left - 300, "the drag did not move the window");
          x.Settle();
          const QPoint box = testing::CaptionPartOnScreen(sub, QStyle::SC_TitleBarCloseButton);
          x.MoveTo(box - QPoint(2, 0));
          x.Settle();
          x.MoveTo(box);
          x.Settle();
          x.Click(box);
          break;
        }
        case Way::Minimise:
          // By its control menu's minimise row, from the keys.
          x.Click(FreeDrawingPoint());
          x.Key(QStringLiteral("alt+minus"));
          HGN_WAIT_FOR(sub->systemMenu()->isVisible(), "Alt+- did not open the control menu");
          x.Key(QStringLiteral("n"));
          break;
      }
      if (way == Way::Minimise) {
        HGN_WAIT_FOR(sub->isMinimized(), "the window was not minimised");
        HGN_EXPECT_WAIT_FOR(Active(before), "the window active before did not come forward, order " + Order());
        x.Settle();
        EXPECT_EQ(Order(), std::to_string(before->Number()) + " " + std::to_string(made->Number()) + " " +
                               std::to_string(other->Number()));
        // The minimised window back by the Window menu, and closed.
        SecondListed();
        HGN_WAIT_FOR(Active(made) && !sub->isMinimized(), "the Window menu did not bring the minimised window back");
        x.Settle();
        ASSERT_TRUE(Menu(QStringLiteral("ﾌｧｲﾙ"), QStringLiteral("閉じる")));
      }
      HGN_WAIT_FOR(closing == nullptr && Windows() == 2, "the window did not close");
      HGN_EXPECT_WAIT_FOR(Active(before), "the window active before did not come forward, order " + Order());
      x.Settle();
      EXPECT_EQ(Order(), rest);
      EXPECT_EQ(Listed(), before->Caption().toStdString() + " " + other->Caption().toStdString());
      EXPECT_EQ(main_->windowTitle().toStdString(), before->Caption().toStdString() + " - Hikagenomics");
      if (HasFatalFailure()) return;
      // The two older windows swap places.
      SecondListed();
      HGN_WAIT_FOR(Active(other), "the Window menu did not bring the other window");
      x.Settle();
      doc = other;
    }
  }
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
}

// Ctrl+F6 brings forward the drawing window below the active one and puts
// the active one at the bottom, so that it goes round them all; Ctrl+Shift+F6
// brings forward the bottom one. From the drawing and from the tool palette,
// twice.
TEST_F(WindowOrder, CtrlF6StepsThroughTheDrawingWindows) {
  GRPFrm* w1 = doc;
  GRPFrm* w2 = NewWindow();
  GRPFrm* w3 = NewWindow();
  ASSERT_TRUE(w2 != nullptr && w3 != nullptr);
  ASSERT_EQ(Order(), "3 2 1");
  for (int walk = 0; walk < 2; ++walk) {
    SCOPED_TRACE(walk == 0 ? "from the drawing" : "from the tool palette");
    if (walk == 0) {
      x.Click(FreeDrawingPoint());
      HGN_WAIT_FOR(w3->Zumen()->hasFocus(), "the drawing took no focus");
    } else {
      ASSERT_TRUE(ClickUncovered(main_->Palettes().Tool(0))) << "the tool palette stays covered";
      HGN_WAIT_FOR(main_->Palettes().Tool(0)->hasFocus(), "the tool palette did not take the focus");
    }
    const std::pair<const char*, GRPFrm*> steps[] = {{"ctrl+F6", w2},       {"ctrl+F6", w1},
                                                     {"ctrl+F6", w3},       {"ctrl+shift+F6", w1},
                                                     {"ctrl+shift+F6", w2}, {"ctrl+shift+F6", w3}};
    for (const auto& step : steps) {
      const char* const chord = step.first;
      GRPFrm* const next = step.second;
      SCOPED_TRACE(chord);
      x.Key(QString::fromLatin1(chord));
      HGN_EXPECT_WAIT_FOR(Active(next), "the order is " + Order() + ", not " + next->Caption().toStdString() + " first");
      x.Settle();
      EXPECT_EQ(main_->windowTitle().toStdString(), next->Caption().toStdString() + " - Hikagenomics");
      EXPECT_EQ(shell_->DocOrder()[1], next->Number());
    }
  }
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
}

// Alt+- opens the active drawing window's control menu, at its own caption
// icon in the normal state and under the icon on the menu bar when it is
// maximised; Alt+- again closes it, and so does Esc. Twice each.
TEST_F(WindowOrder, AltMinusOpensAndClosesTheDrawingWindowsControlMenu) {
  QMdiSubWindow* sub = doc->SubWindow();
  Clear(sub);
  QMenu* control = sub->systemMenu();
  ASSERT_NE(control, nullptr);
  for (const bool maximised : {false, false, true, true}) {
    SCOPED_TRACE(maximised ? "maximised" : "normal");
    if (maximised && !sub->isMaximized()) {
      x.DoubleClick(testing::CaptionPartOnScreen(sub, QStyle::SC_TitleBarLabel));
      HGN_WAIT_FOR(sub->isMaximized(), "the double click did not maximise the window");
    }
    x.Click(FreeDrawingPoint());
    HGN_WAIT_FOR(doc->Zumen()->hasFocus(), "the drawing took no focus");
    x.Key(QStringLiteral("alt+minus"));
    HGN_WAIT_FOR(control->isVisible(), "Alt+- did not open the control menu");
    x.Settle();
    QPoint icon = testing::CaptionPartOnScreen(sub, QStyle::SC_TitleBarSysMenu);
    if (maximised) {
      QWidget* barIcon = MenuBar()->cornerWidget(Qt::TopLeftCorner);
      ASSERT_TRUE(barIcon != nullptr && barIcon->isVisible()) << "no caption icon on the menu bar";
      icon = barIcon->mapToGlobal(barIcon->rect().center());
    }
    EXPECT_LE(std::abs(control->geometry().left() - icon.x()), 24) << "the control menu is not at the icon";
    EXPECT_LE(std::abs(control->geometry().top() - icon.y()), 24) << "the control menu is not under the icon";
    // The menu bar is left as it was: no box highlighted.
    EXPECT_EQ(MenuBar()->activeAction(), nullptr);
    x.Key(QStringLiteral("alt+minus"));
    HGN_WAIT_FOR(!control->isVisible(), "Alt+- did not close the control menu");
    x.Settle();
    EXPECT_EQ(MenuBar()->activeAction(), nullptr) << "the Alt release entered keyboard menu mode";
    x.Key(QStringLiteral("alt+minus"));
    HGN_WAIT_FOR(control->isVisible(), "Alt+- did not open the control menu again");
    x.Key(QStringLiteral("Escape"));
    HGN_WAIT_FOR(!control->isVisible(), "Esc did not close the control menu");
    x.Settle();
    EXPECT_EQ(sub->isMaximized(), maximised);
  }
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace hgn
