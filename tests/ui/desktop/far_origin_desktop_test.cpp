// A layer whose origin lies far out on the paper (3.4e38 or 1e37 mm, where
// the window units of the drawing overflow): the site plan with that origin,
// named on the command line, everything selected with Ctrl+A and flipped
// through 変形 → 反転/回転. The flip is refused with the dialog's number
// message and the dialog stays; after Cancel, Delete and Ctrl+Z bring every
// object back as it was, and Ctrl+S saves them: the file opens with the
// building, the site, its road and every point as they were. The path is
// walked twice.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include "dialogs/arrange_dialogs.h"
#include "geometry/value_texts.h"
#include "model/kind_rows.h"
#include "projectfile/kind_records.h"
#include "projectfile/pf_fixture.h"
#include "projectfile/project_reader.h"
#include "projectfile/project_writer.h"
#include "ui/desktop/desktop_fixture.h"
#include "ui/support/quiet_file_ui.h"

namespace hgn {
namespace {

// Every Single of the points of every shown object of layer 1 in a working
// database, by table, row and field.
std::map<std::string, float> LayerPoints(db::Database& db) {
  std::map<std::string, float> out;
  auto q = db.Prepare("SELECT \"Obj\", \"Dms\" FROM \"LB(1)\" WHERE \"Dsp\" <> 0");
  EXPECT_TRUE(q.ok());
  if (!q.ok()) return out;
  while (q->Step().value_or(false)) {
    const auto kind = static_cast<int16_t>(q->Column(0).asInt());
    const auto dms = static_cast<int>(q->Column(1).asInt());
    if (kind < 1 || kind > kKindCount) continue;
    const std::string table(KindTableName(kind));
    auto rs = db.OpenTable(table);
    EXPECT_TRUE(rs.ok());
    if (!rs.ok() || !rs->MoveTo(dms).ok()) continue;
    const std::string object = table + "(" + std::to_string(dms) + ")";
    out[object + ".Disp"] = rs->Bool("Disp").value_or(false) ? 1.0f : 0.0f;
    for (const RecordField& f : KindRecordLayout(kind))
      if (f.type == FieldType::Single && (f.name.starts_with("Pt(") || f.name.starts_with("At(") ||
                                          f.name.starts_with("CRect_") || f.name.starts_with("SRect_") ||
                                          f.name.starts_with("PRect_") || f.name.starts_with("SRz(")))
        out[object + "." + std::string(f.name)] = rs->Single(f.name).value_or(NAN);
  }
  return out;
}

class FarOriginDesktop : public testing::DesktopProgram {
 protected:
  virtual double Origin() const = 0;
  // The site plan with layer 1's origin at Origin() on both axes, in the
  // user's folder, named on the command line.
  QString StartArguments() override {
    path_ = home_.filePath(QStringLiteral("far.hgn"));
    QTemporaryDir dir;
    db::Database db = testing::FreshWorkingDb(dir);
    EXPECT_TRUE(testing::ReadDataProject(db, QStringLiteral("site_plan.hgn")));
    testing::Exec(db, "UPDATE \"Layer\" SET \"OriginLeft\" = ?1, \"OriginTop\" = ?1 WHERE \"_ord\" = 0", {Origin()});
    written_ = LayerPoints(db);
    const db::Result<QByteArray> bytes = ProjectFileBytes(db);
    EXPECT_TRUE(bytes.ok());
    QFile f(path_);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly) && bytes.ok() && f.write(*bytes) == bytes->size());
    return path_;
  }
  void SetUp() override {
    DesktopProgram::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_NE(doc, nullptr);
    HGN_WAIT_FOR(doc->Caption() == QStringLiteral("far"), "the project was not opened");
    AnswerMessages();
    x.Settle();
  }
  int Selected() {
    return static_cast<int>(Work().Scalar("SELECT count(*) FROM \"FcsObj\"").value_or(db::Value()).asInt());
  }
  int Shown() {
    return static_cast<int>(
        Work().Scalar("SELECT count(*) FROM \"LB(1)\" WHERE \"Dsp\" <> 0").value_or(db::Value()).asInt());
  }

  // Ctrl+A, 反転/回転 OK (refused, the dialog stays, Cancel), Delete,
  // Ctrl+Z, Ctrl+S; then the file holds what the drawing held.
  void Walk() {
    const std::map<std::string, float> before = LayerPoints(Work());
    const int shown = Shown();
    ASSERT_GE(shown, 3);
    messages_.clear();
    x.Key(QStringLiteral("ctrl+a"));
    HGN_WAIT_FOR(Selected() > 0, "Ctrl+A selected nothing");

    bool answered = false;
    bool stayed = false;
    WhenActive<RolFrm>(
        [&](RolFrm& d) {
          x.Click(d.Option(0));
          x.Click(d.OkButton());
          EXPECT_TRUE(testing::XInput::WaitFor([&] { return !messages_.isEmpty() && !answering_; }))
              << "the flip was not refused";
          x.Settle();
          stayed = d.isVisible();
          x.Click(d.CancelButton());
        },
        &answered);
    ASSERT_TRUE(Menu(QStringLiteral("変形"), QStringLiteral("反転/回転")));
    HGN_WAIT_FOR(answered && testing::ShownOf<RolFrm>() == nullptr, "the flip dialog was not answered");
    x.Settle();
    EXPECT_EQ(messages_, QStringList{QString::fromUtf8(kNotRealNumberMsg)});
    EXPECT_TRUE(stayed) << "the refused flip closed the dialog";
    EXPECT_EQ(LayerPoints(Work()), before) << "the refused flip changed the drawing";

    // Still everything selected.
    ASSERT_GT(Selected(), 0);
    x.Key(QStringLiteral("Delete"));
    HGN_WAIT_FOR(Shown() < shown, "Delete deleted nothing");
    x.Key(QStringLiteral("ctrl+z"));
    HGN_WAIT_FOR(Shown() == shown, "Ctrl+Z did not bring the objects back");
    x.Settle();
    EXPECT_EQ(LayerPoints(Work()), before) << "the undo did not bring back what was deleted";

    x.Key(QStringLiteral("ctrl+s"));
    HGN_WAIT_FOR(doc->DBSaved() && !doc->DBChanged(), "Ctrl+S did not save");
    x.Settle();
    EXPECT_EQ(messages_, QStringList{QString::fromUtf8(kNotRealNumberMsg)}) << "a step said more";

    // The file holds every object as it was.
    QTemporaryDir dir;
    db::Database reread = testing::FreshWorkingDb(dir);
    testing::QuietFileUi ui;
    ASSERT_TRUE(ReadProjectFile(reread, path_, QStringLiteral("far.hgn"), ui));
    EXPECT_EQ(LayerPoints(reread), before) << "the saved file does not hold the drawing";
  }

  QString path_;
  std::map<std::string, float> written_;
};

class FarOriginAtTheLargestSingle : public FarOriginDesktop {
  double Origin() const override { return 3.4e38; }
};
class FarOriginAt1e37 : public FarOriginDesktop {
  double Origin() const override { return 1e37; }
};

TEST_F(FarOriginAtTheLargestSingle, ARefusedFlipThenDeleteAndUndoSavesTheBuilding) {
  EXPECT_EQ(LayerPoints(Work()), written_) << "the project did not open as written";
  bool building = false;
  for (const auto& [field, v] : written_) building = building || field.starts_with("Solid(");
  EXPECT_TRUE(building) << "the building is not on layer 1";
  for (int pass = 1; pass <= 2; ++pass) {
    SCOPED_TRACE(pass);
    Walk();
    if (HasFatalFailure()) return;
  }
}

TEST_F(FarOriginAt1e37, ARefusedFlipThenDeleteAndUndoSavesTheBuilding) {
  EXPECT_EQ(LayerPoints(Work()), written_) << "the project did not open as written";
  for (int pass = 1; pass <= 2; ++pass) {
    SCOPED_TRACE(pass);
    Walk();
    if (HasFatalFailure()) return;
  }
}

}  // namespace
}  // namespace hgn
