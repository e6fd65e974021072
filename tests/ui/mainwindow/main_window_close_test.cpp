// The main window closed and deleted with changed drawings: the save question
// answered "no" closes everything; when it is cancelled the drawings stay,
// and deleting the main window then takes them with it, without asking
// again and without calling back a main window that is half gone.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QPointer>

#include "ui/document/doc_window.h"
#include "ui/mainwindow/main_window.h"
#include "ui/support/main_window_fixture.h"

namespace hgn {
namespace {

class MainWindowClose : public testing::MainWindowTest {
 protected:
  GRPFrm* ChangedDoc() {
    auto* doc = static_cast<GRPFrm*>(main->NewDocWindow());
    EXPECT_NE(doc, nullptr);
    if (doc != nullptr) doc->SetDBChanged(true);
    QApplication::processEvents();
    return doc;
  }
};

TEST_F(MainWindowClose, ASaveQuestionAnsweredNoClosesTheDrawingAndTheMainWindow) {
  QPointer<GRPFrm> doc = ChangedDoc();
  const QString work = doc->WorkDB().path();
  shell.answers = {kAnswerNo};
  EXPECT_TRUE(main->close());
  EXPECT_EQ(shell.questions.size(), 1u);
  EXPECT_EQ(shell.order, (std::vector<int16_t>{0}));
  delete main;
  main = nullptr;
  EXPECT_TRUE(doc.isNull());
  EXPECT_FALSE(QFileInfo::exists(work));  // the working copy went with its window
}

TEST_F(MainWindowClose, DeletingTheMainWindowAfterACancelledQuestionTakesTheDrawingsWithIt) {
  QPointer<GRPFrm> changed = ChangedDoc();
  QPointer<GRPFrm> other = ChangedDoc();
  const QString work = changed->WorkDB().path();
  // Cancelled: nothing closes, the drawings stay shown.
  EXPECT_FALSE(main->close());
  EXPECT_EQ(shell.questions.size(), 1u);
  ASSERT_FALSE(changed.isNull());
  ASSERT_FALSE(other.isNull());
  EXPECT_TRUE(main->isVisible());
  EXPECT_EQ(shell.order.size(), 3u);
  // Deleted while both are open and changed: no further question, both gone.
  delete main;
  main = nullptr;
  EXPECT_EQ(shell.questions.size(), 1u);
  EXPECT_TRUE(changed.isNull());
  EXPECT_TRUE(other.isNull());
  EXPECT_EQ(shell.order, (std::vector<int16_t>{0}));
  EXPECT_FALSE(QFileInfo::exists(work));
}

}  // namespace
}  // namespace hgn
