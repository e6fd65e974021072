// The object list at a drawing window's activation: built when the window
// is activated for the first time, when its database changed since its last
// activation and when another window's list came in between; an activation
// with nothing changed since the last one (the window manager's after an
// open, a window restored) keeps the list that one built. Select all, which
// changes only the selection, leaves a list so built standing.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include <QFile>

#include "edit/undo.h"
#include "model/object_list.h"
#include "projectfile/project_reader.h"
#include "ui/document/doc_window.h"
#include "ui/support/fake_shell.h"
#include "ui/support/quiet_file_ui.h"

namespace hgn {
namespace {

using testing::FakeShell;

// Builds the list of the window whose database it is asked for, as the
// panels do (taking the entries as they stand when they are still those a
// build gives), and counts the builds by database.
class CountingPanels : public MainPanels {
 public:
  std::map<const db::Database*, int> builds;
  int kept = 0;
  void ObjListBuild(db::Database& d, int16_t layer) override {
    if (ObjListStillBuilt(d, layer)) {
      ++kept;
      return;
    }
    ++builds[&d];
    ASSERT_TRUE(ObjectListRebuild(d, layer).ok());
  }
};

class Frame : public DocFrame {
 public:
  MainPanels& Panels() override { return panels; }
  void SetMainCaption(const QString&) override {}
  GRPFrm* DocByNumber(int16_t) override { return nullptr; }
  void MainTakeFocus() override {}
  CountingPanels panels;
};

class ActivationList : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = Conv(); }
  void TearDown() override {
    for (GRPFrm* w : windows_) {
      w->SetDBChanged(false);
      delete w;
    }
    ObjList() = ObjListState{};
    Conv() = saved_;
  }
  GRPFrm* Open(int16_t n) {
    QString error;
    GRPFrm* w = GRPFrm::Create(n, shell, frame, error);
    EXPECT_NE(w, nullptr) << error.toStdString();
    if (w == nullptr) return nullptr;
    shell.DocOrderSet(kDocOrderInsert, n);
    windows_.push_back(w);
    const QString fixture =
        QString::fromLocal8Bit(qgetenv("HGN_SOURCE_DIR")) + QStringLiteral("/tests/ui/data/site_plan.hgn");
    testing::QuietFileUi ui;
    EXPECT_TRUE(ReadProjectFile(w->WorkDB(), fixture, QStringLiteral("site_plan.hgn"), ui));
    return w;
  }
  int Builds(GRPFrm* w) { return frame.panels.builds[&w->WorkDB()]; }

  FakeShell shell;
  Frame frame;
  std::vector<GRPFrm*> windows_;
  ConvState saved_;
};

TEST_F(ActivationList, AnActivationWithNothingChangedKeepsTheListTheLastOneBuilt) {
  GRPFrm* w = Open(1);
  GRPFrm* other = Open(2);
  ASSERT_NE(w, nullptr);
  ASSERT_NE(other, nullptr);
  shell.DocOrderSet(1, 1);
  w->DocWindowActivate();
  ASSERT_EQ(Builds(w), 1);
  const std::vector<ObjListEntry> built = ObjList().ObjListTexts;
  ASSERT_GT(built.size(), 1u);
  w->DocWindowActivate();
  EXPECT_EQ(Builds(w), 1) << "built again though nothing changed";
  EXPECT_EQ(ObjList().ObjListTexts, built);
  // The database changed: an object hidden.
  ASSERT_TRUE(w->WorkDB().Exec("UPDATE [LB(1)] SET Dsp = 0 WHERE rowid = (SELECT MAX(rowid) FROM [LB(1)])").ok());
  w->DocWindowActivate();
  EXPECT_EQ(Builds(w), 2) << "the list does not follow the change";
  EXPECT_EQ(ObjList().ObjListTexts.size(), built.size() - 1);
  // Another window's list in between, of the same project.
  shell.DocOrderSet(1, 2);
  other->DocWindowActivate();
  shell.DocOrderSet(1, 1);
  w->DocWindowActivate();
  EXPECT_EQ(Builds(w), 3) << "the other window's list was kept";
  EXPECT_EQ(ObjList().ObjListTexts.size(), built.size() - 1);
}

TEST_F(ActivationList, SelectAllLeavesTheListStanding) {
  GRPFrm* w = Open(1);
  ASSERT_NE(w, nullptr);
  w->DocWindowActivate();
  ASSERT_EQ(Builds(w), 1);
  const std::vector<ObjListEntry> built = ObjList().ObjListTexts;
  OpArgs a;
  ASSERT_TRUE(w->Operations().Run(QStringLiteral("FcsAll"), a));
  EXPECT_EQ(Builds(w), 1) << "the list was built again after select all";
  EXPECT_EQ(frame.panels.kept, 1);
  EXPECT_EQ(ObjList().ObjListTexts, built);
  // Every shown object selected.
  const int64_t shown =
      w->WorkDB().Scalar("SELECT COUNT(*) FROM [LB(1)] WHERE rowid > (SELECT MIN(rowid) FROM [LB(1)]) AND Dsp <> 0")
          .value_or(db::Value()).asInt();
  const int64_t flagged =
      w->WorkDB().Scalar("SELECT COUNT(*) FROM [LB(1)] WHERE rowid > (SELECT MIN(rowid) FROM [LB(1)]) AND Fcs <> 0")
          .value_or(db::Value()).asInt();
  EXPECT_GT(shown, 0);
  EXPECT_EQ(flagged, shown);
  // A change in between: the list after select all is built from the database.
  ASSERT_TRUE(w->WorkDB().Exec("UPDATE [LB(1)] SET Dsp = 0 WHERE rowid = (SELECT MAX(rowid) FROM [LB(1)])").ok());
  ASSERT_TRUE(w->Operations().Run(QStringLiteral("FcsAll"), a));
  EXPECT_EQ(Builds(w), 2);
  EXPECT_EQ(ObjList().ObjListTexts.size(), built.size() - 1);
}

}  // namespace
}  // namespace hgn
