// A drawing moved far out by the program's own edits: every object selected
// with Ctrl+A and moved twice by 500,000 mm east through the move dialog (a
// million metres from the site it was drawn at, its Y as it was), saved with
// Ctrl+S and opened again through the File menu, opens with every object
// where it was moved.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "dialogs/file_dialog.h"
#include "dialogs/move_dialog.h"
#include "dialogs/paste_dialog.h"
#include "model/kind_rows.h"
#include "projectfile/project_writer.h"
#include "projectfile/kind_records.h"
#include "ui/desktop/desktop_fixture.h"

namespace hgn {
namespace {

class FarMove : public testing::DesktopProgram {
 protected:
  // The site plan, copied onto the user's desktop, named on the command line.
  QString StartArguments() override {
    const QString source =
        QString::fromLocal8Bit(qgetenv("HGN_SOURCE_DIR")) + QStringLiteral("/tests/ui/data/site_plan.hgn");
    path_ = QDir(places_.desktop).filePath(QStringLiteral("plan.hgn"));
    EXPECT_TRUE(QFile::copy(source, path_)) << source.toStdString();
    QFile::setPermissions(path_, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return path_;
  }
  void SetUp() override {
    DesktopProgram::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_NE(doc, nullptr);
    HGN_WAIT_FOR(doc->Caption() == QFileInfo(path_).completeBaseName(), "the project was not opened");
    AnswerMessages();
    x.Settle();
  }

  // Every Single of every object of every kind, by table, row and field,
  // but the text boxes of lines and arcs: each drawing writes them again
  // from the window units of its zoom.
  std::map<std::string, float> Singles() {
    std::map<std::string, float> out;
    for (int16_t kind = 1; kind <= kKindCount; ++kind) {
      const std::string table(KindTableName(kind));
      auto rs = Work().OpenTable(table);
      EXPECT_TRUE(rs.ok()) << table;
      if (!rs.ok()) continue;
      for (int row = 0; rs->HasCurrent(); ++row, (void)rs->MoveNext()) {
        if (row == 0 || !rs->Bool("Disp").value_or(false)) continue;
        const std::string object = table + "(" + std::to_string(row) + ")";
        for (const RecordField& f : KindRecordLayout(kind))
          if (f.type == FieldType::Single && !f.name.starts_with("Wt("))
            out[object + "." + std::string(f.name)] = rs->Single(f.name).value_or(NAN);
      }
    }
    return out;
  }
  int64_t Selected() { return Work().Scalar("SELECT count(*) FROM \"FcsObj\"").value_or(db::Value()).asInt(); }

  // 変形 → 移動, the horizontal offset typed, OK.
  void MoveBy(const QString& offset) {
    bool answered = false;
    WhenActive<MoveFrm>(
        [this, offset](MoveFrm& d) {
          TypeOver(d.Box(0), offset);
          x.Click(d.OkButton());
        },
        &answered);
    ASSERT_TRUE(Menu(QStringLiteral("変形"), QStringLiteral("移動")));
    HGN_WAIT_FOR(answered && testing::ShownOf<MoveFrm>() == nullptr, "the move dialog was not answered");
    x.Settle();
  }

  QString path_;
};

TEST_F(FarMove, ADrawingMovedAMillionMetresOutSavesAndOpensWhereItWasMoved) {
  const std::map<std::string, float> start = Singles();
  ASSERT_GT(start.size(), 20u);
  const float siteX = start.at("Plot(1).Pt(1)_X");

  x.Key(QStringLiteral("ctrl+a"));
  HGN_WAIT_FOR(Selected() > 0, "Ctrl+A selected nothing");
  // The objects chosen, by the names Singles gives them.
  std::set<std::string> chosen;
  {
    auto q = Work().Prepare("SELECT \"Obj\", \"Dms\" FROM \"FcsObj\"");
    ASSERT_TRUE(q.ok());
    while (q->Step().value_or(false))
      chosen.insert(std::string(KindTableName(static_cast<int16_t>(q->Column(0).asInt()))) + "(" +
                    std::to_string(q->Column(1).asInt()) + ")");
  }
  for (int i = 1; i <= 2; ++i) {
    MoveBy(QStringLiteral("500000"));
    HGN_WAIT_FOR(std::fabs(Singles().at("Plot(1).Pt(1)_X") - (siteX + i * 500000.0f)) < 1.0f,
                 "move " + std::to_string(i) + " did not take the site along");
  }
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char(' ')).toStdString();
  // Each corner and end of the objects chosen went along: its X a million
  // more, its Y exactly as it was.
  const std::map<std::string, float> moved = Singles();
  int points = 0;
  for (const auto& [field, was] : start) {
    const std::string object = field.substr(0, field.find('.'));
    if (field.find(".Pt(") == std::string::npos || !chosen.contains(object)) continue;
    ++points;
    if (field.back() == 'X')
      EXPECT_NEAR(moved.at(field), was + 1e6f, 1.0f) << field;
    else
      EXPECT_EQ(moved.at(field), was) << field;
  }
  EXPECT_GT(points, 10);

  x.Key(QStringLiteral("ctrl+s"));
  HGN_WAIT_FOR(doc->DBSaved() && !doc->DBChanged(), "Ctrl+S did not save");
  x.Settle();
  EXPECT_TRUE(messages_.isEmpty()) << "the save showed " << messages_.join(QLatin1Char(' ')).toStdString();

  GRPFrm* const was = doc;
  bool answered = false;
  WhenActive<OpnFrm>(
      [this](OpnFrm& d) {
        x.Click(d.ToolButton(4));
        HGN_WAIT_FOR(d.nowDir() == filedlg::kDesktopKey, "the file dialog did not show the desktop");
        TypeOver(d.NameBox(), QStringLiteral("plan.hgn"));
        x.Click(d.OkButton());
      },
      &answered);
  ASSERT_TRUE(Menu(QStringLiteral("ﾌｧｲﾙ"), QStringLiteral("開く")));
  GRPFrm* now = nullptr;
  HGN_WAIT_FOR(answered && (now = static_cast<GRPFrm*>(main_->ActiveDocWindow())) != nullptr && now != was,
               "the saved project did not open: " + messages_.join(QLatin1Char(' ')).toStdString());
  doc = now;
  x.Settle();
  EXPECT_TRUE(messages_.isEmpty()) << "the opening showed " << messages_.join(QLatin1Char(' ')).toStdString();
  // Every object where it was moved, each number as it was saved; the
  // window shows them.
  const std::map<std::string, float> reopened = Singles();
  EXPECT_EQ(reopened.size(), moved.size());
  for (const auto& [field, saved] : moved) {
    const auto it = reopened.find(field);
    EXPECT_TRUE(it != reopened.end() && it->second == saved)
        << field << " saved " << saved << ", opened " << (it != reopened.end() ? it->second : NAN);
  }
  EXPECT_TRUE(doc->isVisible());
}

// Far offsets are moved in one step: the drawing moved out by 500,000 mm
// twice comes back with one move of -1,000,000, and 729,000 and 999,999 move
// as typed. A move that would take a corner past the largest Single is
// refused with the box's message: the dialog stays open and nothing moves.
TEST_F(FarMove, FarOffsetsMoveInOneStepUpToTheLargestSingle) {
  const float siteX = Singles().at("Plot(1).Pt(1)_X");
  x.Key(QStringLiteral("ctrl+a"));
  HGN_WAIT_FOR(Selected() > 0, "Ctrl+A selected nothing");
  const auto siteAt = [this, siteX](double offset) {
    return std::fabs(Singles().at("Plot(1).Pt(1)_X") - static_cast<float>(siteX + offset)) < 1.0f;
  };
  MoveBy(QStringLiteral("500000"));
  MoveBy(QStringLiteral("500000"));
  HGN_WAIT_FOR(siteAt(1e6), "the moves out did not take the site along");
  MoveBy(QStringLiteral("-1,000,000"));
  HGN_EXPECT_WAIT_FOR(siteAt(0), "one move of -1,000,000 did not bring the site back");
  MoveBy(QStringLiteral("729000"));
  HGN_EXPECT_WAIT_FOR(siteAt(729000), "the move of 729,000 did not take the site along");
  MoveBy(QStringLiteral("999999"));
  HGN_EXPECT_WAIT_FOR(siteAt(729000 + 999999), "the move of 999,999 did not take the site along");
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char(' ')).toStdString();

  // 2e38 twice: the second would pass the largest Single.
  const QString far = QStringLiteral("200000000000000000000000000000000000000");
  MoveBy(far);
  HGN_WAIT_FOR(Singles().at("Plot(1).Pt(1)_X") > 1.9e38f, "the move of 2e38 did not take the site along");
  ASSERT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char(' ')).toStdString();
  const std::map<std::string, float> before = Singles();
  bool answered = false;
  bool stayed = false;
  WhenActive<MoveFrm>(
      [&](MoveFrm& d) {
        TypeOver(d.Box(0), far);
        x.Click(d.OkButton());
        EXPECT_TRUE(testing::XInput::WaitFor([&] { return !messages_.isEmpty() && !answering_; }))
            << "the move was not refused";
        x.Settle();
        stayed = d.isVisible();
        x.Click(d.CancelButton());
      },
      &answered);
  ASSERT_TRUE(Menu(QStringLiteral("変形"), QStringLiteral("移動")));
  HGN_WAIT_FOR(answered && testing::ShownOf<MoveFrm>() == nullptr, "the move dialog was not answered");
  x.Settle();
  EXPECT_EQ(messages_, QStringList{QStringLiteral("データ（実数型）が不正です。")});
  EXPECT_TRUE(stayed) << "the refused move closed the dialog";
  EXPECT_EQ(Singles(), before) << "the refused move changed the drawing";
}

// The conditional paste takes far offsets as the move does: the building
// copied and pasted twice 2e38 mm apart would put the second copy past the
// largest Single, and is refused with the box's message; the dialog stays
// open and nothing is pasted. Once is pasted.
TEST_F(FarMove, AConditionalPastePastTheLargestSingleIsRefused) {
  // The building picked in the object list, copied.
  x.Click(&Grids().ActiveList());
  QListWidget& list = Grids().ObjectList();
  HGN_WAIT_FOR(Grids().ObjListWindow().isVisible() && list.count() >= 3, "the object list did not open");
  int row = -1;
  for (int k = 0; k < static_cast<int>(ObjList().ObjListTexts.size()) && row < 0; ++k)
    if (ObjList().ObjListTexts[static_cast<size_t>(k)].Obj == kKindSolid) row = k;
  ASSERT_GE(row, 0) << "the building has no entry";
  list.scrollToItem(list.item(row));
  x.Settle();
  x.Click(list.viewport()->mapToGlobal(list.visualItemRect(list.item(row)).center()));
  HGN_WAIT_FOR(ObjList().ObjListCurrent == row, "the building was not picked");
  x.Key(QStringLiteral("ctrl+c"));
  x.Settle();
  const std::map<std::string, float> before = Singles();
  const QString far = QStringLiteral("200000000000000000000000000000000000000");
  const auto paste = [&](const QString& count, bool& stayed) {
    bool answered = false;
    WhenActive<PstFrm>(
        [&](PstFrm& d) {
          TypeOver(d.Box(0), far);
          TypeOver(d.CountBox(), count);
          const qsizetype seen = messages_.size();
          x.Click(d.OkButton());
          testing::XInput::WaitFor([&] { return !d.isVisible() || (messages_.size() > seen && !answering_); });
          x.Settle();
          stayed = d.isVisible();
          if (stayed) x.Click(d.CancelButton());
        },
        &answered);
    ASSERT_TRUE(Menu(QStringLiteral("編集"), QStringLiteral("条件付き貼り付け")));
    HGN_WAIT_FOR(answered && testing::ShownOf<PstFrm>() == nullptr, "the paste dialog was not answered");
    x.Settle();
  };
  bool stayed = false;
  paste(QStringLiteral("2"), stayed);
  EXPECT_EQ(messages_, QStringList{QStringLiteral("データ（実数型）が不正です。")});
  EXPECT_TRUE(stayed) << "the refused paste closed the dialog";
  EXPECT_EQ(Singles(), before) << "the refused paste changed the drawing";
  // One copy 2e38 mm out is pasted.
  messages_.clear();
  paste(QStringLiteral("1"), stayed);
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char(' ')).toStdString();
  EXPECT_FALSE(stayed);
  EXPECT_GT(Singles().at("Solid(2).SRect_Left"), 1.9e38f);
}

// A site triangle a hundred thousand kilometres across, its corners at
// (-1e11, -1e11), (1e11, -1e11) and (1e11, 1e11) mm: the file named on the
// command line.
class FarSite : public FarMove {
 protected:
  QString StartArguments() override {
    path_ = QDir(places_.desktop).filePath(QStringLiteral("far.hgn"));
    QTemporaryDir dir;
    auto made = db::Database::CopyOfTemplate(db::DataFilePath(QStringLiteral("HGNstd.dat")), QStringLiteral("tw"),
                                             dir.path());
    EXPECT_TRUE(made.ok());
    if (!made.ok()) return path_;
    db::Database db = std::move(made).value();
    constexpr float kFar = 1e11f;
    testing::AddObject(db, kKindPlot, QStringLiteral("A"),
                       {{"Pt(1)_X", -kFar}, {"Pt(1)_Y", -kFar}, {"Pt(2)_X", kFar}, {"Pt(2)_Y", -kFar},
                        {"Pt(3)_X", kFar}, {"Pt(3)_Y", kFar}});
    EXPECT_TRUE(BuildLayerParts(db, 1).ok());
    const db::Result<QByteArray> bytes = ProjectFileBytes(db);
    EXPECT_TRUE(bytes.ok());
    QFile f(path_);
    EXPECT_TRUE(bytes.ok() && f.open(QIODevice::WriteOnly) && f.write(*bytes) == bytes->size());
    return path_;
  }
};

// Ctrl+A, 変形 → 移動 1000, OK: the selection painted over and the drawing
// drawn again cost what the window shows (erasing the site once built all
// its rows of pixels: the program grew by gigabytes and died). The site
// moved east, its Y as they were, and the program goes on.
TEST_F(FarSite, ASiteAHundredThousandKilometresAcrossMovesAndTheProgramGoesOn) {
  const std::map<std::string, float> start = Singles();
  x.Key(QStringLiteral("ctrl+a"));
  HGN_WAIT_FOR(Selected() > 0, "Ctrl+A selected nothing");
  MoveBy(QStringLiteral("1000"));
  HGN_WAIT_FOR(doc->DBChanged(), "the move did not run");
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char(' ')).toStdString();
  const std::map<std::string, float> moved = Singles();
  for (const char* corner : {"Pt(1)", "Pt(2)", "Pt(3)"}) {
    const std::string at = std::string("Plot(1).") + corner;
    EXPECT_EQ(moved.at(at + "_X"), Sng(static_cast<double>(start.at(at + "_X")) + 1000.0)) << at;
    EXPECT_EQ(moved.at(at + "_Y"), start.at(at + "_Y")) << at;
  }
  // The program answers: the drawing's menus open and close as ever.
  x.Key(QStringLiteral("ctrl+a"));
  HGN_WAIT_FOR(Selected() > 0, "Ctrl+A selected nothing after the move");
  EXPECT_TRUE(doc->isVisible());
}

}  // namespace
}  // namespace hgn
