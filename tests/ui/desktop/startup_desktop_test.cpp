// The program's start on a desktop with a window manager: the main window
// maximised with its panels and first drawing window laid out for that size,
// the floating panels above it, and the menu bar answering the first click.
#include <gtest/gtest.h>

#include <algorithm>

#include <QDockWidget>
#include <QScreen>

#include "ui/desktop/desktop_fixture.h"

namespace hgn {
namespace {

// Index of a window in the window manager's stacking order (bottom first);
// -1 when it is not managed.
int StackIndex(const std::vector<unsigned long>& order, const QWidget* w) {
  const auto it = std::find(order.begin(), order.end(), static_cast<unsigned long>(w->winId()));
  return it == order.end() ? -1 : static_cast<int>(it - order.begin());
}

std::vector<QDockWidget*> FloatingPanels(FrmMDI* main) {
  std::vector<QDockWidget*> out;
  for (QDockWidget* d : main->findChildren<QDockWidget*>())
    if (d->isFloating() && d->isVisible()) out.push_back(d);
  return out;
}

class DesktopStart : public testing::ProgramFolders {
 protected:
  bool AllAbove(const std::vector<QDockWidget*>& panels, const QWidget* main) {
    const std::vector<unsigned long> order = x.Stacking();
    for (QDockWidget* p : panels)
      if (StackIndex(order, p) < StackIndex(order, main)) return false;
    return true;
  }
  // Starts the program, checks it as a user sees it, closes it.
  void StartAndLook(int round) {
    SCOPED_TRACE(round);
    QTemporaryDir home;
    Shell shell(std::make_unique<QSettings>(home.filePath(QStringLiteral("user.ini")), QSettings::IniFormat));
    FrmMDI* main = Main(shell, QString());
    ASSERT_NE(main, nullptr);
    struct Closer {
      Shell& s;
      FrmMDI*& m;
      ~Closer() { CloseProgram(s, m); }
    } closer{shell, main};
    HGN_WAIT_FOR(main->isActiveWindow(), "the main window never became active");

    // Maximised: the whole screen but for the window manager's frame.
    const QRect avail = main->screen()->availableGeometry();
    EXPECT_TRUE(main->isMaximized());
    HGN_EXPECT_WAIT_FOR(main->frameGeometry().width() >= avail.width() - 2 &&
                            main->frameGeometry().height() >= avail.height() - 2,
                        "the main window is not maximised");

    // The first drawing window fills the client area (its cascade offset is 0).
    auto* doc = static_cast<GRPFrm*>(main->ActiveDocWindow());
    ASSERT_NE(doc, nullptr);
    HGN_EXPECT_WAIT_FOR(doc->SubWindow()->geometry() == QRect(QPoint(0, 0), main->Area()->viewport()->size()),
                        "the first drawing window does not fill the client area");

    // Each floating panel lies inside the maximised window and above it.
    const std::vector<QDockWidget*> panels = FloatingPanels(main);
    EXPECT_GE(panels.size(), 3u);
    const QRect mainRect = main->geometry();
    for (QDockWidget* p : panels) {
      SCOPED_TRACE(p->windowTitle().toStdString());
      EXPECT_TRUE(mainRect.contains(p->geometry().center()));
    }
    HGN_EXPECT_WAIT_FOR(AllAbove(panels, main), "a floating panel lies behind the main window");
    if (round < 5) testing::DesktopShot(QStringLiteral("start-%1").arg(round + 1));
  }

  testing::XInput x;
};

TEST_F(DesktopStart, TwentyStartsInARowEachMaximisedWithItsPanelsAndDrawingWindowLaidOut) {
  ASSERT_TRUE(x.Ok());
  for (int round = 0; round < 20; ++round) {
    StartAndLook(round);
    if (HasFailure()) break;
  }
}

class DesktopWindows : public testing::DesktopProgram {};

TEST_F(DesktopWindows, FloatingPanelsStayAboveTheMainWindowWhenItIsClicked) {
  const std::vector<QDockWidget*> panels = FloatingPanels(main_);
  ASSERT_GE(panels.size(), 3u);
  // Free of every panel: a point of the drawing area left of the panels.
  const QPoint inDrawing = FreeDrawingPoint();
  x.Click(inDrawing);
  x.Click(main_->menuBar(), QPoint(main_->menuBar()->width() - 5, 5));
  x.Key(QStringLiteral("Escape"));
  HGN_EXPECT_WAIT_FOR(
      [&] {
        const std::vector<unsigned long> order = x.Stacking();
        for (QDockWidget* p : panels)
          if (StackIndex(order, p) < StackIndex(order, main_)) return false;
        return true;
      }(),
      "a floating panel fell behind the main window");
}

TEST_F(DesktopWindows, TheFirstClickOnTheMenuBarAfterAClickInTheDrawingOpensTheMenu) {
  QMenu* file = nullptr;
  for (QAction* a : MenuBar()->actions())
    if (a->text().startsWith(QStringLiteral("ﾌｧｲﾙ"))) file = a->menu();
  ASSERT_NE(file, nullptr);
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    x.Click(FreeDrawingPoint());
    x.Click(MenuBar(), MenuBar()->actionGeometry(file->menuAction()).center());
    // (A bar left opening menus on hover opened it at the move and closed it at the press.)
    HGN_WAIT_FOR(file->isVisible(), "the File menu did not open on the first click");
    x.Key(QStringLiteral("Escape"));
    HGN_WAIT_FOR(!file->isVisible(), "Esc did not close the menu");
  }
}

}  // namespace
}  // namespace hgn
