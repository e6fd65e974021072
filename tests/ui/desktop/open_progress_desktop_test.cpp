// A project named on the command line that takes a while to read: the
// standard palette's progress bar stands in the monitor's place with its
// caption "ﾛｰﾄﾞ中...", its inner frame grows as the file is read and is
// painted on the screen as it goes, and the monitor comes back after.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QScreen>
#include <QTemporaryDir>

#include "platform/db/db.h"
#include "projectfile/project_writer.h"
#include "ui/desktop/desktop_fixture.h"
#include "ui/mainwindow/load_bar.h"
#include "ui/support/quiet_file_ui.h"

namespace hgn {
namespace {

// A project of n lines and n arcs written to path.
void WriteSurvey(const QString& path, int n) {
  QTemporaryDir dir;
  auto made = db::Database::CopyOfTemplate(db::DataFilePath(QStringLiteral("HGNstd.dat")), QStringLiteral("tw"), dir.path());
  ASSERT_TRUE(made.ok());
  db::Database& d = *made;
  {
    db::Savepoint sp(d);
    auto lines = std::move(d.OpenTable("Line")).value();
    db::Row row = lines.ReadRow().value();
    auto at = [&](const char* f) -> db::Value& { return row[static_cast<std::size_t>(lines.FieldIndex(f))]; };
    auto lb = std::move(d.Prepare("INSERT INTO \"LB(1)\" (\"Obj\", \"Dms\", \"Fcs\", \"Dsp\") VALUES (?1, ?2, 0, -1)")).value();
    for (int i = 1; i <= n; ++i) {
      const float x = static_cast<float>((i - 1) % 100) * 4000.0f, y = static_cast<float>((i - 1) / 100) * 1000.0f;
      at("id") = i;
      at("LayerNo") = 1;
      at("Disp") = true;
      at("Pt(1)_X") = x;
      at("Pt(1)_Y") = y;
      at("Pt(2)_X") = x + 3000.0f;
      at("Pt(2)_Y") = y + 500.0f;
      ASSERT_TRUE(lines.AppendRow(row).ok());
      ASSERT_TRUE(lb.BindAll({2, i}).ok());
      ASSERT_TRUE(lb.Step().status().ok());
    }
    auto arcs = std::move(d.OpenTable("Arc")).value();
    db::Row a = arcs.ReadRow().value();
    for (int i = 1; i <= n; ++i) {
      a[static_cast<std::size_t>(arcs.FieldIndex("id"))] = i;
      a[static_cast<std::size_t>(arcs.FieldIndex("LayerNo"))] = 1;
      a[static_cast<std::size_t>(arcs.FieldIndex("At(1)_X"))] = static_cast<float>((i - 1) % 100) * 4000.0f;
      a[static_cast<std::size_t>(arcs.FieldIndex("At(1)_Y"))] = static_cast<float>((i - 1) / 100) * 1000.0f;
      ASSERT_TRUE(arcs.AppendRow(a).ok());
      ASSERT_TRUE(lb.BindAll({3, i}).ok());
      ASSERT_TRUE(lb.Step().status().ok());
    }
    ASSERT_TRUE(sp.Commit().ok());
  }
  testing::QuietFileUi ui;
  ASSERT_TRUE(WriteProjectFile(d, path, QStringLiteral("survey.hgn"), ui));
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
// of the way, what the X server shows of the bar.
class BarWatch : public QObject {
 public:
  std::vector<BarStep> steps;
  QImage screen;       // the bar as the screen showed it
  int screenFrame = 0; // the frame's width painted before that picture

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint || watched->objectName() != QStringLiteral("BarDai")) return false;
    auto* frame = static_cast<QWidget*>(watched);
    auto* bar = qobject_cast<LoadBarBox*>(frame->parentWidget());
    if (bar == nullptr) return false;
    const int before = steps.empty() ? 0 : steps.back().frameWidth;
    if (screen.isNull() && before * 3 > bar->width() && before * 3 < 2 * bar->width()) {
      const QPoint at = bar->mapToGlobal(QPoint(0, 0));
      screen = QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), bar->width(), bar->height()).toImage();
      screenFrame = before;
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
    WriteSurvey(Path(), 6000);
    if (HasFatalFailure()) return;
    qApp->installEventFilter(&watch_);
    DesktopProgram::SetUp();
    qApp->removeEventFilter(&watch_);
  }
  QString StartArguments() override { return Path(); }
  QString Path() const { return file_.filePath(QStringLiteral("survey.hgn")); }

  QTemporaryDir file_;
  BarWatch watch_;
};

TEST_F(OpenProgress, TheLoadBarFillsInTheMonitorsPlaceWhileTheFileIsRead) {
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->FileStr(), Path()) << "the project was not opened";
  const std::vector<BarStep>& steps = watch_.steps;
  ASSERT_GE(steps.size(), 4u) << "the bar's frame was hardly painted while the file was read";
  int last = -1, distinct = 0;
  for (const BarStep& s : steps) {
    EXPECT_TRUE(s.barShown);
    EXPECT_FALSE(s.monitorShown) << "the monitor's value stayed beside the bar";
    EXPECT_EQ(s.caption, QStringLiteral("ﾛｰﾄﾞ中..."));
    EXPECT_GE(s.frameWidth, last) << "the frame shrank while the file was read";
    if (s.frameWidth > last) ++distinct;
    last = s.frameWidth;
  }
  EXPECT_EQ(steps.front().frameWidth, 0);
  EXPECT_GE(distinct, 4) << "the frame did not grow step by step";
  // At the end of the file the frame is 8 pixels narrower than the bar.
  EXPECT_GE(steps.back().frameWidth, steps.back().barWidth - 9);
  EXPECT_LE(steps.back().frameWidth, steps.back().barWidth - 8);

  // The screen showed the frame painted part of the way, with the caption:
  // the frame's colour left, the bar's own colour right, and text in both.
  ASSERT_FALSE(watch_.screen.isNull()) << "no picture of the bar half way";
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
