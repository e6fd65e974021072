// A large project named on the command line (4,000 buildings): the
// standard palette's progress bar stands in the monitor's place with its
// caption "ﾛｰﾄﾞ中...", its inner frame grows as the file is read and is
// painted on the screen as it goes, and the monitor comes back after.
#include <gtest/gtest.h>

#include <string>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QScreen>
#include <QTemporaryDir>

#include "platform/db/db.h"
#include "projectfile/project_writer.h"
#include "ui/desktop/desktop_fixture.h"
#include "ui/mainwindow/load_bar.h"
#include "ui/support/quiet_file_ui.h"

#include "../../../bench/box_block.h"

namespace hgn {
namespace {

// A block of box buildings (each a solid with its member list: a section of
// its own) written to path.
void WriteBlock(const QString& path, int buildings) {
  QTemporaryDir dir;
  db::Database d = bench::MakeBlock(dir, buildings);
  testing::QuietFileUi ui;
  ASSERT_TRUE(WriteProjectFile(d, path, QStringLiteral("block.hgn"), ui));
  d.setDeleteOnClose(true);
  d.Close();
}

// What the bar showed each time its frame was painted during the reading.
struct BarStep {
  int frameWidth = 0;
  int barWidth = 0;
  bool barShown = false;
  bool monitorShown = true;
  QString caption;
};

// Notes every paint of the frame, and once the frame has been painted part
// of the way (neither nearly empty nor nearly full), what the X server
// shows of the bar.
class BarWatch : public QObject {
 public:
  std::vector<BarStep> steps;
  QImage screen;       // the bar as the screen showed it
  int screenFrame = 0; // the frame's width painted before that picture
  testing::XInput* input = nullptr;  // the server's side of the screen

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint || watched->objectName() != QStringLiteral("BarDai")) return false;
    auto* frame = static_cast<QWidget*>(watched);
    auto* bar = qobject_cast<LoadBarBox*>(frame->parentWidget());
    if (bar == nullptr) return false;
    const int before = steps.empty() ? 0 : steps.back().frameWidth;
    if (screen.isNull() && before >= 12 && before <= bar->width() - 24) {
      // Where the server shows it (the main window may be on its way to
      // the place the program gave it).
      const QPoint at = input->ServerPlace(bar, QPoint(0, 0));
      screen = QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), bar->width(), bar->height()).toImage();
      screenFrame = before;
      // The whole screen for the eye, as DesktopShot keeps it (no events
      // may run here: the reading is under way).
      if (const QString dir = qEnvironmentVariable("HGN_DESKTOP_SHOTS"); !dir.isEmpty()) {
        QDir().mkpath(dir);
        QGuiApplication::primaryScreen()->grabWindow(0).save(dir + QStringLiteral("/open_progress.png"));
      }
    }
    steps.push_back(BarStep{frame->width(), bar->width(), bar->isVisible(),
                            bar->MonitorValue() != nullptr && bar->MonitorValue()->isVisible(), bar->Caption()->text()});
    return false;
  }
};

class OpenProgress : public testing::DesktopProgram {
 protected:
  void SetUp() override {
    ASSERT_TRUE(file_.isValid());
    WriteBlock(Path(), 4000);
    if (HasFatalFailure()) return;
    watch_.input = &x;
    qApp->installEventFilter(&watch_);
    DesktopProgram::SetUp();
    qApp->removeEventFilter(&watch_);
  }
  QString StartArguments() override { return Path(); }
  QString Path() const { return file_.filePath(QStringLiteral("block.hgn")); }

  QTemporaryDir file_;
  BarWatch watch_;
};

TEST_F(OpenProgress, TheLoadBarFillsInTheMonitorsPlaceWhileTheFileIsRead) {
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->FileStr(), Path()) << "the project was not opened";
  const std::vector<BarStep>& steps = watch_.steps;
  // Painted at each step that grows it (a step that leaves its width shows
  // nothing new and is not painted again).
  ASSERT_GE(steps.size(), 10u) << "the bar's frame was hardly painted while the file was read";
  int last = -1, distinct = 0;
  std::string widths;
  for (const BarStep& s : steps) widths += std::to_string(s.frameWidth) + " ";
  SCOPED_TRACE("frame widths: " + widths);
  for (const BarStep& s : steps) {
    EXPECT_TRUE(s.barShown);
    EXPECT_FALSE(s.monitorShown) << "the monitor's value stayed beside the bar";
    EXPECT_EQ(s.caption, QStringLiteral("ﾛｰﾄﾞ中..."));
    EXPECT_GE(s.frameWidth, last) << "the frame shrank while the file was read";
    if (s.frameWidth > last) ++distinct;
    last = s.frameWidth;
  }
  EXPECT_LT(steps.front().frameWidth * 10, steps.front().barWidth) << "the frame started well on";
  EXPECT_GE(distinct, 10) << "the frame did not grow step by step";
  // At the end of the file the frame is 8 pixels narrower than the bar.
  EXPECT_GE(steps.back().frameWidth, steps.back().barWidth - 9);
  EXPECT_LE(steps.back().frameWidth, steps.back().barWidth - 8);

  // The screen showed the frame painted part of the way, with the caption:
  // the frame's colour left, the bar's own colour right, and text in both.
  ASSERT_FALSE(watch_.screen.isNull()) << "no picture of the bar part of the way";
  const QImage& im = watch_.screen;
  const QRgb frame = QApplication::palette().color(QPalette::Highlight).rgb();
  const QRgb face = QApplication::palette().color(QPalette::Window).rgb();
  const int y = 6;
  EXPECT_EQ(im.pixel(6, y) | 0xFF000000u, frame | 0xFF000000u);
  EXPECT_EQ(im.pixel(im.width() - 7, y) | 0xFF000000u, face | 0xFF000000u);
  int text = 0;
  for (int x = 4; x < im.width() - 4; ++x)
    for (int row = 4; row < im.height() - 4; ++row) {
      const QRgb c = im.pixel(x, row) | 0xFF000000u;
      if (c != (frame | 0xFF000000u) && c != (face | 0xFF000000u)) ++text;
    }
  EXPECT_GT(text, 20) << "no caption on the bar";

  // Afterwards the monitor is back and the bar gone.
  auto* bar = main_->Palettes().LoadBarWidget();
  ASSERT_NE(bar, nullptr);
  EXPECT_FALSE(bar->isVisible());
  EXPECT_TRUE(main_->Palettes().MoniLbl(0)->isVisible());
}

}  // namespace
}  // namespace hgn
