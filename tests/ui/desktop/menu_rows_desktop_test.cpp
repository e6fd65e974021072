// The menu bar of the started program in a narrow main window: its boxes
// go on in further rows, every one shown and reached by the mouse and the
// keys, a maximised drawing window's caption icon and buttons in their
// places among them, and the drawing windows keep their bottom edges on the
// screen as the bar grows and shrinks.
#include <gtest/gtest.h>

#include <QMdiSubWindow>
#include <QMenu>
#include <QStyle>
#include <QStyleOptionComplex>
#include <QToolButton>

#include "ui/desktop/desktop_fixture.h"
#include "ui/mainwindow/main_menus.h"
#include "ui/mainwindow/menu_table.h"

namespace hgn {
namespace {

class MenuBarRows : public testing::AnsweringProgram {
 protected:
  // The middle of the main window's caption on the screen.
  QPoint Caption() {
    const QRect frame = main_->frameGeometry();
    const QRect client = main_->geometry();
    return x.At(main_, QPoint(frame.center().x() - client.left(), (frame.top() - client.top()) / 2));
  }
  QRect BarOnScreen() { return QRect(MenuBar()->mapToGlobal(QPoint(0, 0)), MenuBar()->size()); }
  // A drawing window's frame on the screen.
  QRect OnScreen(const QMdiSubWindow* sub) {
    QWidget* viewport = main_->Area()->viewport();
    return QRect(viewport->mapToGlobal(sub->geometry().topLeft()), sub->size());
  }
  // The drop-down open now, nullptr when none is.
  QMenu* OpenDropDown() {
    for (int16_t m = kMenuFile; m <= kMenuHelp; ++m)
      if (main_->Menus().Menu(m)->isVisible()) return main_->Menus().Menu(m);
    return nullptr;
  }
  void CloseMenus() {
    for (int i = 0; i < 2 && (OpenDropDown() != nullptr || MenuBar()->activeAction() != nullptr); ++i)
      x.Key(QStringLiteral("Escape"));
    HGN_WAIT_FOR(OpenDropDown() == nullptr, "the drop-down did not close");
    x.Settle();
  }
  // Each box opened by its Alt+letter: its drop-down opens under a box that
  // lies on the bar, and a click on that box opens the same drop-down.
  void EveryBoxShownAndReached() {
    const char* const letters[] = {"f", "e", "v", "o", "i", "w", "h"};
    const QRect bar = BarOnScreen();
    for (int16_t m = kMenuFile; m <= kMenuHelp; ++m) {
      SCOPED_TRACE(m);
      QMenu* menu = main_->Menus().Menu(m);
      x.Key(QStringLiteral("alt+") + QString::fromLatin1(letters[m - kMenuFile]));
      HGN_WAIT_FOR(menu->isVisible(), "Alt with the box's letter did not open its drop-down");
      x.Settle();
      const QPoint corner = menu->geometry().topLeft();
      EXPECT_TRUE(corner.x() >= bar.left() && corner.x() < bar.right() - 8 && corner.y() > bar.top() &&
                  corner.y() <= bar.bottom() + 2)
          << "the drop-down opens at " << corner.x() << "," << corner.y() << ", not under a box of the bar "
          << bar.x() << "," << bar.y() << " " << bar.width() << "x" << bar.height();
      // Just above the drop-down's corner: its box.
      const QPoint box(corner.x() + 8, corner.y() - 5);
      CloseMenus();
      if (!bar.contains(box)) continue;
      x.Click(box);
      HGN_EXPECT_WAIT_FOR(menu->isVisible(), "a click on the box did not open its drop-down");
      CloseMenus();
    }
  }
};

// The restored main window made about 330 pixels wide, with two drawing
// windows tiled one above the other: every box of the bar is shown (none
// behind an extension button), the bar has more rows, the keys step from a
// box of the first row to one of the next and back, and both windows keep
// their bottom edges while their tops go down with the client area; made
// wide again, the bar has one row and the windows are where they were.
// Twice.
TEST_F(MenuBarRows, ANarrowMainWindowWrapsTheBoxesAndTheWindowsKeepTheirBottomEdges) {
  ASSERT_TRUE(main_->isMaximized());
  x.DoubleClick(Caption());
  HGN_WAIT_FOR(!main_->isMaximized(), "the double click on the caption did not restore the main window");
  x.WindowManagerSettle();
  x.Click(FreeDrawingPoint());
  x.Key(QStringLiteral("ctrl+n"));
  HGN_WAIT_FOR(main_->Area()->subWindowList().size() == 2, "Ctrl+N opened no window");
  ASSERT_TRUE(Menu(QStringLiteral("ｳｨﾝﾄﾞｳ"), QStringLiteral("上下に並べて表示")));
  x.Settle();
  const QList<QMdiSubWindow*> subs = main_->Area()->subWindowList();
  const QSize wide = main_->size();
  const int oneRow = MenuBar()->height();
  const QRect bar = BarOnScreen();
  QMdiSubWindow* top = OnScreen(subs[0]).top() < OnScreen(subs[1]).top() ? subs[0] : subs[1];
  QMdiSubWindow* bottom = top == subs[0] ? subs[1] : subs[0];
  const QRect upper = OnScreen(top);
  const QRect lower = OnScreen(bottom);
  ASSERT_LT(upper.bottom(), lower.bottom());

  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    const int clientTop = main_->Area()->viewport()->mapToGlobal(QPoint(0, 0)).y();
    x.ResizeByWindowManager(main_, QSize(330, wide.height()));
    HGN_WAIT_FOR(main_->width() == 330, "the main window did not take the narrow width");
    x.WindowManagerSettle();
    Shot(QStringLiteral("menu-rows-330"));
    EXPECT_GT(MenuBar()->height(), oneRow) << "the bar has one row only";
    const QToolButton* extension = MenuBar()->findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
    EXPECT_TRUE(extension == nullptr || !extension->isVisible() || extension->width() == 0)
        << "boxes hidden behind the extension button";
    const int dTop = main_->Area()->viewport()->mapToGlobal(QPoint(0, 0)).y() - clientTop;
    EXPECT_EQ(dTop, MenuBar()->height() - oneRow) << "the client area did not go down with the bar";
    EXPECT_EQ(OnScreen(top).bottom(), upper.bottom()) << "the upper window's bottom edge moved";
    EXPECT_EQ(OnScreen(bottom).bottom(), lower.bottom()) << "the lower window's bottom edge moved";
    EXPECT_EQ(OnScreen(top).top(), upper.top() + dTop) << "the upper window's top did not go with the client area";
    EveryBoxShownAndReached();
    if (HasFatalFailure()) return;
    // The keys from the Transform box, on the first row, to the Window
    // box, on the next, and back.
    x.Click(FreeDrawingPoint());
    x.Key(QStringLiteral("Alt_L"));
    HGN_WAIT_FOR(MenuBar()->activeAction() == main_->Menus().Menu(kMenuFile)->menuAction(),
                 "Alt alone did not highlight the File box");
    for (int i = 0; i < 4; ++i) x.Key(QStringLiteral("Right"));
    HGN_WAIT_FOR(MenuBar()->activeAction() == main_->Menus().Menu(kMenuTransForm)->menuAction(),
                 "Right did not reach the Transform box");
    x.Key(QStringLiteral("Return"));
    HGN_WAIT_FOR(OpenDropDown() == main_->Menus().Menu(kMenuTransForm), "Enter did not open the Transform drop-down");
    const int firstRowTop = OpenDropDown()->geometry().top();
    x.Key(QStringLiteral("Right"));
    HGN_WAIT_FOR(OpenDropDown() == main_->Menus().Menu(kMenuWindow), "Right did not open the Window drop-down");
    x.Settle();
    EXPECT_GT(OpenDropDown()->geometry().top(), firstRowTop) << "the Window box is not on a further row";
    x.Key(QStringLiteral("Left"));
    HGN_WAIT_FOR(OpenDropDown() == main_->Menus().Menu(kMenuTransForm), "Left did not open the Transform drop-down");
    CloseMenus();
    x.Key(QStringLiteral("Escape"));

    // Wide again: one row, everything back in its place.
    x.ResizeByWindowManager(main_, wide);
    HGN_WAIT_FOR(main_->size() == wide, "the main window did not take its width again");
    x.WindowManagerSettle();
    EXPECT_EQ(MenuBar()->height(), oneRow);
    EXPECT_EQ(BarOnScreen(), bar);
    EXPECT_EQ(OnScreen(top), upper) << "the upper window did not come back to its place";
    EXPECT_EQ(OnScreen(bottom), lower) << "the lower window did not come back to its place";
  }
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
}

// A maximised drawing window in a main window made 330, 250 and 175 pixels
// wide: its caption icon stands at the start of the first row, its caption
// buttons at the end of the last row or on a row of their own, and no box,
// the icon or the buttons lie over one another, all inside the bar; the
// bar's restore button then restores the window. Twice.
TEST_F(MenuBarRows, AMaximisedWindowsCaptionIconAndButtonsTakeTheirPlacesInTheRows) {
  ASSERT_TRUE(main_->isMaximized());
  x.DoubleClick(Caption());
  HGN_WAIT_FOR(!main_->isMaximized(), "the double click on the caption did not restore the main window");
  x.WindowManagerSettle();
  const QSize wide = main_->size();
  QMdiSubWindow* sub = doc->SubWindow();
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    // Maximised from its control menu, by the keys.
    x.Click(FreeDrawingPoint());
    x.Key(QStringLiteral("alt+minus"));
    HGN_WAIT_FOR(sub->systemMenu()->isVisible(), "Alt+- did not open the control menu");
    x.Key(QStringLiteral("x"));
    HGN_WAIT_FOR(sub->isMaximized(), "the control menu did not maximise the drawing window");
    for (const int width : {330, 250, 175}) {
      SCOPED_TRACE(width);
      x.ResizeByWindowManager(main_, QSize(width, wide.height()));
      HGN_WAIT_FOR(main_->width() == width, "the main window did not take the narrow width");
      x.WindowManagerSettle();
      Shot(QStringLiteral("menu-rows-maximised-%1").arg(width));
      QWidget* icon = MenuBar()->cornerWidget(Qt::TopLeftCorner);
      QWidget* buttons = MenuBar()->cornerWidget(Qt::TopRightCorner);
      ASSERT_TRUE(icon != nullptr && icon->isVisible() && buttons != nullptr && buttons->isVisible());
      std::vector<std::pair<std::string, QRect>> parts{{"icon", icon->geometry()}, {"buttons", buttons->geometry()}};
      for (QAction* box : MenuBar()->actions()) {
        QRect r;
        QMetaObject::invokeMethod(MenuBar(), "BoxRect", Qt::DirectConnection, Q_RETURN_ARG(QRect, r),
                                  Q_ARG(QAction*, box));
        parts.emplace_back(box->text().toStdString(), r);
      }
      for (size_t i = 0; i < parts.size(); ++i) {
        EXPECT_TRUE(MenuBar()->rect().contains(parts[i].second)) << parts[i].first << " is not inside the bar";
        for (size_t j = i + 1; j < parts.size(); ++j)
          EXPECT_FALSE(parts[i].second.intersects(parts[j].second)) << parts[i].first << " over " << parts[j].first;
      }
      EXPECT_LE(icon->geometry().bottom(), parts[2].second.bottom()) << "the icon is not on the first row";
      EXPECT_GE(buttons->geometry().top(), parts.back().second.top()) << "the buttons are above the last box's row";
    }
    // The restore button on the bar, at the narrowest width.
    QWidget* corner = MenuBar()->cornerWidget(Qt::TopRightCorner);
    if (!corner->findChildren<QWidget*>().isEmpty()) corner = corner->findChildren<QWidget*>().first();
    QStyleOptionComplex opt;
    opt.initFrom(corner);
    opt.subControls = QStyle::SC_MdiMinButton | QStyle::SC_MdiNormalButton | QStyle::SC_MdiCloseButton;
    x.Click(corner, corner->style()->subControlRect(QStyle::CC_MdiControls, &opt, QStyle::SC_MdiNormalButton, corner).center());
    HGN_WAIT_FOR(!sub->isMaximized(), "the restore button did not restore the window");
    x.ResizeByWindowManager(main_, wide);
    HGN_WAIT_FOR(main_->size() == wide, "the main window did not take its width again");
    x.WindowManagerSettle();
  }
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace hgn
