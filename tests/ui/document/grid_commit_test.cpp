// The property-grid commits on a real drawing window: the captions, the
// sheet and the changed flag follow a typed file name and a chosen paper form.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>

#include "geometry/coords.h"
#include "model/value_lists.h"
#include "properties/object_list_ops.h"
#include "properties/property_grid.h"
#include "ui/document/doc_window.h"
#include "properties/grid_settings.h"
#include "properties/recording_window.h"
#include "ui/support/caption_frame.h"
#include "ui/support/fake_shell.h"

namespace hgn {
namespace {

using testing::FakeShell;

class GridCommit : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = Conv();
    QString error;
    w = GRPFrm::Create(1, shell, frame, error);
    ASSERT_NE(w, nullptr) << error.toStdString();
    shell.DocOrderSet(kDocOrderInsert, 1);
    area.resize(900, 700);
    sub = new DocSubWindow(w, shell.metrics);
    area.addSubWindow(sub);
    area.show();
    sub->setGeometry(0, 0, 800, 600);
    sub->showNormal();
    QApplication::processEvents();
    settings.Open();
  }
  void TearDown() override { Conv() = saved_; }

  FakeShell shell;
  testing::CaptionFrame frame;
  QMdiArea area;
  GRPFrm* w = nullptr;
  DocSubWindow* sub = nullptr;
  testing::GridSettings settings;
  db::Database& fg = settings.fg;
  std::unique_ptr<ValueLists>& lists = settings.lists;
  ConvState saved_;
};

TEST_F(GridCommit, AFileNameTypedIntoTheProjectGridNamesTheWindows) {
  PropertyGrid project;
  ASSERT_TRUE(ProjectGridFill(w->WorkDB(), fg, *lists, 1, project).ok());
  EXPECT_EQ(project.Value(0), QStringLiteral("Project1"));
  ASSERT_FALSE(w->DBChanged());
  project.editorRow = 0;
  QString text = QStringLiteral("集合住宅A棟");
  w->DataSet(project, 0, text, *lists);
  EXPECT_EQ(text, QStringLiteral("集合住宅A棟"));
  EXPECT_EQ(w->Caption(), QStringLiteral("集合住宅A棟"));
  EXPECT_EQ(sub->windowTitle(), QStringLiteral("集合住宅A棟"));
  EXPECT_EQ(frame.caption, QStringLiteral("集合住宅A棟 - Hikagenomics"));
  EXPECT_TRUE(w->DBChanged());
  ASSERT_TRUE(ProjectGridFill(w->WorkDB(), fg, *lists, 1, project).ok());
  EXPECT_EQ(project.Value(0), QStringLiteral("集合住宅A棟"));
}

TEST_F(GridCommit, APaperFormChosenTurnsTheSheet) {
  PropertyGrid project;
  ASSERT_TRUE(ProjectGridFill(w->WorkDB(), fg, *lists, 1, project).ok());
  // The main window lists the layer's objects when the window is activated.
  testing::RecordingWindow none;
  bool changed = false;
  CommitContext c{w->WorkDB(), w->nowLayer(), w->UndoRec(), changed, none, *lists};
  ASSERT_TRUE(ObjListBuild(c).ok());
  const PaperPair before = w->nowPaper();
  const int32_t row = project.RowOf(QStringLiteral("PaperForm"));
  auto form = w->WorkDB().Scalar("SELECT \"PaperForm\" FROM \"Project\"");
  ASSERT_TRUE(form.ok());
  const int16_t other = db::ToInt16(*form).value_or(0) == 0 ? 1 : 0;
  w->ProjectSelect(project, row, QStringLiteral("%1 - x").arg(other), *lists);
  EXPECT_EQ(w->nowPaper().W, before.H);
  EXPECT_EQ(w->nowPaper().H, before.W);
  EXPECT_TRUE(w->DBChanged());
  EXPECT_TRUE(shell.messages.empty());
}

}  // namespace
}  // namespace hgn
