// A damaged project named on the command line whose reading runs long
// enough for the progress box: a Return pressed while the box is up — the
// answer a user has ready for the message that comes — must not stop the
// reading, so that the refusal's message still shows.
#include <gtest/gtest.h>

#include <QFile>
#include <QProgressDialog>
#include <QTemporaryDir>

#include "platform/db/db.h"
#include "projectfile/project_writer.h"
#include "ui/desktop/desktop_fixture.h"
#include "ui/document/shell_file_ui.h"
#include "ui/support/quiet_file_ui.h"

namespace hgn {
namespace {

// A project of n lines, n arcs and a marker written to path, the marker on a
// layer that is not there: the reader goes through the lines and the arcs
// before it finds the file damaged.
void WriteFarSurvey(const QString& path, int n) {
  QTemporaryDir dir;
  auto made = db::Database::CopyOfTemplate(db::DataFilePath(QStringLiteral("HGNstd.dat")), QStringLiteral("tw"), dir.path());
  ASSERT_TRUE(made.ok());
  db::Database& d = *made;
  {
    db::Savepoint sp(d);
    auto lines = std::move(d.OpenTable("Line")).value();
    db::Row row = lines.ReadRow().value();
    auto at = [&](const char* f) -> db::Value& { return row[static_cast<std::size_t>(lines.FieldIndex(f))]; };
    auto lb = std::move(d.Prepare("INSERT INTO \"LB(1)\" (\"Obj\", \"Dms\", \"Fcs\", \"Dsp\") VALUES (2, ?1, 0, -1)")).value();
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
      ASSERT_TRUE(lb.BindAll({i}).ok());
      ASSERT_TRUE(lb.Step().status().ok());
    }
    auto arcs = std::move(d.OpenTable("Arc")).value();
    db::Row a = arcs.ReadRow().value();
    auto arcLb = std::move(d.Prepare("INSERT INTO \"LB(1)\" (\"Obj\", \"Dms\", \"Fcs\", \"Dsp\") VALUES (3, ?1, 0, -1)")).value();
    for (int i = 1; i <= n; ++i) {
      a[static_cast<std::size_t>(arcs.FieldIndex("id"))] = i;
      a[static_cast<std::size_t>(arcs.FieldIndex("LayerNo"))] = 1;
      a[static_cast<std::size_t>(arcs.FieldIndex("At(1)_X"))] = static_cast<float>((i - 1) % 100) * 4000.0f;
      a[static_cast<std::size_t>(arcs.FieldIndex("At(1)_Y"))] = static_cast<float>((i - 1) / 100) * 1000.0f;
      ASSERT_TRUE(arcs.AppendRow(a).ok());
      ASSERT_TRUE(arcLb.BindAll({i}).ok());
      ASSERT_TRUE(arcLb.Step().status().ok());
    }
    auto markers = std::move(d.OpenTable("Marker")).value();
    db::Row m = markers.ReadRow().value();
    m[static_cast<std::size_t>(markers.FieldIndex("id"))] = 1;
    m[static_cast<std::size_t>(markers.FieldIndex("LayerNo"))] = 11;
    ASSERT_TRUE(markers.AppendRow(m).ok());
    ASSERT_TRUE(d.Exec("INSERT INTO \"LB(1)\" (\"Obj\", \"Dms\", \"Fcs\", \"Dsp\") VALUES (9, 1, 0, -1)").ok());
    ASSERT_TRUE(sp.Commit().ok());
  }
  testing::QuietFileUi ui;
  ASSERT_TRUE(WriteProjectFile(d, path, QStringLiteral("survey.hgn"), ui));
  d.setDeleteOnClose(true);
  d.Close();
}

class OpenProgress : public testing::DesktopProgram {
 protected:
  void SetUp() override {
    ASSERT_TRUE(file_.isValid());
    WriteFarSurvey(Path(), 15000);
    if (HasFatalFailure()) return;
    delay_ = ShellFileUi::ProgressDelayMs();
    ShellFileUi::ProgressDelayMs() = 0;
    // While the program starts: a Return once the progress box is up and
    // active, and every message box noted and answered.
    auto* t = new QTimer(qApp);
    t->setInterval(20);
    QObject::connect(t, &QTimer::timeout, t, [this] {
      if (busy_) return;
      busy_ = true;
      if (!returned_) {
        if (QProgressDialog* box = testing::ActiveOf<QProgressDialog>(); box != nullptr) {
          x.Key(QStringLiteral("Return"));
          returned_ = true;
          // The key has been handled: is the box still reading?
          boxAfterReturn_ = testing::ShownOf<QProgressDialog>() != nullptr;
        }
      }
      if (MsgFrm* m = testing::ShownOf<MsgFrm>(); m != nullptr) {
        seen_ << m->Label()->text();
        x.Click(m->Button(0));
        testing::XInput::WaitFor([m] { return !m->isVisible(); }, 3000);
      }
      busy_ = false;
    });
    t->start();
    watch_ = t;
    DesktopProgram::SetUp();
  }
  void TearDown() override {
    delete watch_;
    ShellFileUi::ProgressDelayMs() = delay_;
    DesktopProgram::TearDown();
  }
  QString StartArguments() override { return Path(); }
  QString Path() const { return file_.filePath(QStringLiteral("survey.hgn")); }

  QTemporaryDir file_;
  QTimer* watch_ = nullptr;
  int delay_ = 500;
  bool busy_ = false;
  bool returned_ = false;
  bool boxAfterReturn_ = false;
  QStringList seen_;
};

TEST_F(OpenProgress, AReturnWhileADamagedFileIsReadLeavesTheReadingToItsMessage) {
  ASSERT_TRUE(returned_) << "the progress box never came up while the file was read";
  EXPECT_TRUE(boxAfterReturn_) << "the Return stopped the reading";
  HGN_WAIT_FOR(!seen_.isEmpty(), "no message for the damaged file");
  EXPECT_EQ(seen_, QStringList{QStringLiteral("ファイルが壊れているため開けません。")});
  // The program stands with its empty drawing.
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->Caption(), QStringLiteral("Project1"));
}

}  // namespace
}  // namespace hgn
