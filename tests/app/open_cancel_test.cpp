// Opening a project from the File menu's recent-file row on the real main
// window, offscreen, with the progress box's "ｷｬﾝｾﾙ" pressed as soon as the
// box shows: the reading stops, and every window keeps the project it had.
#include <gtest/gtest.h>

#include <QDir>
#include <QMdiArea>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "app/program_fixture.h"
#include "platform/db/db.h"
#include "projectfile/project_writer.h"
#include "ui/document/shell_file_ui.h"
#include "ui/mainwindow/main_menus.h"
#include "ui/mainwindow/menu_table.h"
#include "ui/support/quiet_file_ui.h"

namespace hgn {
namespace {

class OpenCancelTest : public testing::StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    delay_ = ShellFileUi::ProgressDelayMs();
  }
  void TearDown() override {
    ShellFileUi::ProgressDelayMs() = delay_;
    StartedProgram::TearDown();
  }
  GRPFrm* Active() { return static_cast<GRPFrm*>(main_->ActiveDocWindow()); }
  static QString Address(GRPFrm& w) {
    auto v = w.WorkDB().Scalar("SELECT \"Address\" FROM \"Project\"");
    return v.ok() ? v->asText() : QStringLiteral("<error>");
  }
  // A project of another office, saved as docs/<name>.hgn and put first in
  // the recent-file list.
  QString SaveProject(const QString& name) {
    QTemporaryDir scratch;
    auto made = db::Database::CopyOfTemplate(db::DataFilePath(QStringLiteral("HGNstd.dat")), QStringLiteral("tw"),
                                             scratch.path());
    EXPECT_TRUE(made.ok());
    if (!made.ok()) return QString();
    EXPECT_TRUE(made->Exec("UPDATE \"Project\" SET \"Address\" = '大阪市北区'").ok());
    const QString path = places_.documents + QLatin1Char('/') + name + QStringLiteral(".hgn");
    testing::QuietFileUi ui;
    EXPECT_TRUE(WriteProjectFile(*made, path, name + QStringLiteral(".hgn"), ui));
    made->setDeleteOnClose(true);
    made->Close();
    shell_->MRUAdd(path);
    return path;
  }
  // The first recent-file row of the File menu, with the progress box's
  // "ｷｬﾝｾﾙ" clicked as soon as the box shows when cancel is set. True when
  // a box showed.
  bool OpenRecent(bool cancel) {
    ShellFileUi::ProgressDelayMs() = 0;
    bool shown = false;
    QTimer press;
    QObject::connect(&press, &QTimer::timeout, [&] {
      for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QProgressDialog*>(top);
        if (box == nullptr || !box->isVisible() || shown) continue;
        shown = true;
        if (!cancel) continue;
        auto* button = box->findChild<QPushButton*>();
        EXPECT_NE(button, nullptr);
        if (button != nullptr) {
          EXPECT_EQ(button->text(), QStringLiteral("ｷｬﾝｾﾙ"));
          QTest::mouseClick(button, Qt::LeftButton);
        }
      }
    });
    press.start(0);
    main_->Menus().PBClick(kMenuFile, 8);
    press.stop();
    return shown;
  }
  QStringList TempFiles() const { return QDir(tmp_.path()).entryList(QDir::Files | QDir::Hidden); }

  int delay_ = 500;
};

TEST_F(OpenCancelTest, ACancelledOpenLeavesEveryWindowAsItWas) {
  const QString path = SaveProject(QStringLiteral("osaka"));
  ASSERT_FALSE(path.isEmpty());
  struct Case {
    const char* what;
    bool changed;  // an open without the cancel would make a new window
  };
  for (const Case c : {Case{"the untouched first window would take it", false},
                       Case{"a window with changes keeps them", true}}) {
    GRPFrm* w = Active();
    ASSERT_NE(w, nullptr) << c.what;
    if (c.changed) {
      ASSERT_TRUE(w->WorkDB().Exec("UPDATE \"Project\" SET \"Address\" = '東京都千代田区'").ok());
      w->SetDBChanged(true);
    }
    const QString address = Address(*w);
    const QString caption = w->Caption();
    const QString workPath = w->WorkDB().path();
    const std::vector<int16_t> order = shell_->DocOrder();
    const qsizetype windows = main_->Area()->subWindowList().size();
    const QStringList temp = TempFiles();

    // The recent file chosen; the progress box's ｷｬﾝｾﾙ pressed.
    EXPECT_TRUE(OpenRecent(true)) << c.what;

    // No message, no new window, the same project in the same database.
    EXPECT_TRUE(messages.empty()) << c.what;
    EXPECT_EQ(shell_->DocOrder(), order) << c.what;
    EXPECT_EQ(main_->Area()->subWindowList().size(), windows) << c.what;
    ASSERT_EQ(Active(), w) << c.what;
    EXPECT_EQ(w->WorkDB().path(), workPath) << c.what;
    EXPECT_EQ(Address(*w), address) << c.what;
    EXPECT_EQ(w->Caption(), caption) << c.what;
    EXPECT_TRUE(w->FileStr().isEmpty()) << c.what;
    EXPECT_FALSE(w->DBSaved()) << c.what;
    EXPECT_EQ(w->DBChanged(), c.changed) << c.what;
    // Nothing read is left behind in the temporary folder.
    EXPECT_EQ(TempFiles(), temp) << c.what;
    // The box is gone and the pointer is the normal one again.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << c.what;
    for (QWidget* top : QApplication::topLevelWidgets())
      EXPECT_FALSE(qobject_cast<QProgressDialog*>(top) != nullptr && top->isVisible()) << c.what;
  }

  // Let run, the same row opens the project in a new window (the active one
  // has changes): the cancel was all that kept it out.
  GRPFrm* before = Active();
  EXPECT_TRUE(OpenRecent(false));
  EXPECT_TRUE(messages.empty());
  GRPFrm* opened = Active();
  ASSERT_NE(opened, nullptr);
  EXPECT_NE(opened, before);
  EXPECT_EQ(opened->FileStr(), path);
  EXPECT_EQ(Address(*opened), QStringLiteral("大阪市北区"));
  EXPECT_EQ(Address(*before), QStringLiteral("東京都千代田区"));
}

}  // namespace
}  // namespace hgn
