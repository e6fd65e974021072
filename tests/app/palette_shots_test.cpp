// Pictures of the palettes for the eye, taken on the started program under
// a real X server (scripts/palette-screenshots sets HGN_SHOT_DIR); skipped
// in the ordinary test runs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QGuiApplication>
#include <QMdiArea>
#include <QPixmap>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "app/shell.h"
#include "app/startup.h"
#include "ui/document/doc_window.h"
#include "ui/mainwindow/main_palettes.h"
#include "ui/mainwindow/main_window.h"

namespace hgn {
namespace {

void Settle() {
  for (int i = 0; i < 10; ++i) {
    QApplication::processEvents();
    QTest::qWait(50);
  }
}

void Shot(const QString& dir, const char* name) {
  Settle();
  const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
  ASSERT_TRUE(screen.save(dir + QLatin1Char('/') + QString::fromLatin1(name)));
}

TEST(PaletteShots, DockedFloatingAndTheColourPalette) {
  const QString dir = QString::fromLocal8Bit(qgetenv("HGN_SHOT_DIR"));
  if (dir.isEmpty() || QGuiApplication::platformName() != QStringLiteral("xcb"))
    GTEST_SKIP() << "pictures only under a real X server";
  QTemporaryDir home;
  Shell shell(std::make_unique<QSettings>(home.filePath(QStringLiteral("user.ini")), QSettings::IniFormat));
  const QString project =
      QString::fromLocal8Bit(qgetenv("HGN_SOURCE_DIR")) + QStringLiteral("/tests/ui/data/site_plan.hgn");
  FrmMDI* main = Main(shell, QLatin1Char('"') + project + QLatin1Char('"'));
  ASSERT_NE(main, nullptr);
  main->setGeometry(0, 24, 1200, 820);
  Settle();
  MainPalettes& pal = main->Palettes();
  pal.FloatPanels(shell.Settings().SysMetrics);
  pal.Tool(2)->click();
  // The text operations come with the edit commands; stand-ins show the
  // cells and toggles filled.
  OperationTable& ops = main->ActiveDoc()->Operations();
  ops.Add(QStringLiteral("FontCheck"), [](OpArgs& a) {
    a.Text = QStringLiteral("IPAPGothic");
    a.N = 2;
    a.Value = 10.5f;
  });
  ops.Add(QStringLiteral("AlignCheck"), [](OpArgs& a) { a.N = 0; });
  for (const char* name : {"NewStySet", "NewAlgSet", "NewFontSet"}) ops.Add(QString::fromLatin1(name), [](OpArgs&) {});
  pal.EButtonReset();
  // 1. Both palettes docked in their rows under the menu bar.
  Shot(dir, "palettes-top.png");
  // 2. Docked at the left edge.
  pal.PaletteDockAt(0, Qt::LeftDockWidgetArea);
  pal.PaletteDockAt(1, Qt::LeftDockWidgetArea);
  Settle();
  pal.FloatPanels(shell.Settings().SysMetrics);
  Shot(dir, "palettes-left.png");
  // 3. Floating: the standard palette in its first-undock layout, the edit
  // palette resized to the narrowest layout.
  const QPoint origin = main->mapToGlobal(QPoint(0, 0));
  pal.PaletteFloat(0, origin + QPoint(260, 120));
  pal.PaletteFloat(1, origin + QPoint(260, 260));
  Settle();
  pal.Panel(4)->resize(200, pal.Panel(4)->height());
  Shot(dir, "palettes-floating.png");
  // 4. Back in the bar, narrow: the rows cut off; the colour palette open.
  pal.DockRowsSet(0);
  main->setGeometry(0, 24, 560, 700);
  Settle();
  pal.IroShow(1, shell.Settings().ColorTable[9], origin + QPoint(300, 200));
  Shot(dir, "palettes-narrow-colour.png");
  pal.Iro()->hide();
  main->close();
  shell.SetPanels(nullptr);
  delete main;
}

}  // namespace
}  // namespace hgn
