// The program's message and question boxes on the started program take the
// letter of a button's access key typed alone, as the platform's boxes do:
// the save question answered with N or Y, the file dialog's overwrite
// question with N, then Y.
#include <gtest/gtest.h>

#include <QFile>
#include <QPushButton>

#include "app/message_boxes.h"
#include "dialogs/file_dialog.h"
#include "ui/desktop/desktop_fixture.h"

namespace hgn {
namespace {

class MessageBoxKeys : public testing::DesktopProgram {
 protected:
  // The site plan, copied beside the user's settings, named on the command line.
  QString StartArguments() override {
    path_ = DataCopy(QStringLiteral("site_plan.hgn"));
    return path_;
  }
  void SetUp() override {
    DesktopProgram::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_NE(doc, nullptr);
    HGN_WAIT_FOR(doc->Caption() == QStringLiteral("site_plan"), "the site plan was not opened");
    x.Settle();
    saved_ = Bytes();
    ASSERT_FALSE(saved_.isEmpty());
  }
  QByteArray Bytes() const {
    QFile f(path_);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // The project's name typed into the project window: the drawing is changed.
  void Change() {
    TypeRow(0, QStringLiteral("ProjectName"), QStringLiteral("keyed"));
    HGN_WAIT_FOR(doc->DBChanged(), "the drawing did not change");
  }
  // ﾌｧｲﾙ → 閉じる, the save question answered with the key alone.
  void CloseAnswering(const QString& key) {
    bool answered = false;
    WhenActive<DsgFrm>([this, key](DsgFrm&) { x.Key(key); }, &answered);
    ASSERT_TRUE(Menu(QStringLiteral("ﾌｧｲﾙ"), QStringLiteral("閉じる")));
    HGN_WAIT_FOR(answered, "the save question did not come");
    HGN_WAIT_FOR(testing::ShownOf<DsgFrm>() == nullptr, "the key did not answer the question");
    HGN_WAIT_FOR(main_->ActiveDocWindow() == nullptr, "the drawing window stayed open");
  }
  QString path_;
  QByteArray saved_;
};

TEST_F(MessageBoxKeys, NAloneAnswersTheSaveQuestionNo) {
  Change();
  CloseAnswering(QStringLiteral("n"));
  EXPECT_EQ(Bytes(), saved_) << "the answer No saved the drawing";
}

TEST_F(MessageBoxKeys, YAloneAnswersTheSaveQuestionYes) {
  Change();
  CloseAnswering(QStringLiteral("y"));
  EXPECT_NE(Bytes(), saved_) << "the answer Yes did not save the drawing";
  EXPECT_TRUE(Bytes().contains("keyed"));
}

TEST_F(MessageBoxKeys, TheOverwriteQuestionTakesNThenY) {
  Change();
  bool answered = false;
  bool stayed = false;
  bool keptAfterNo = false;
  WhenActive<OpnFrm>(
      [&](OpnFrm& d) {
        // The file's own name: the overwrite question, answered N.
        bool asked = false;
        WhenActive<MsgFrm>([this](MsgFrm&) { x.Key(QStringLiteral("n")); }, &asked);
        TypeOver(d.NameBox(), path_);
        x.Click(d.OkButton());
        EXPECT_TRUE(testing::XInput::WaitFor([&] { return asked && testing::ShownOf<MsgFrm>() == nullptr; }))
            << "N did not answer the overwrite question";
        x.Settle();
        stayed = d.isVisible();
        keptAfterNo = Bytes() == saved_;
        // Again, answered Y.
        asked = false;
        WhenActive<MsgFrm>([this](MsgFrm&) { x.Key(QStringLiteral("y")); }, &asked);
        x.Click(d.OkButton());
        EXPECT_TRUE(testing::XInput::WaitFor([&] { return asked && testing::ShownOf<MsgFrm>() == nullptr; }))
            << "Y did not answer the overwrite question";
      },
      &answered);
  ASSERT_TRUE(Menu(QStringLiteral("ﾌｧｲﾙ"), QStringLiteral("名前を付けて保存")));
  HGN_WAIT_FOR(answered && testing::ShownOf<OpnFrm>() == nullptr, "the file dialog was not answered");
  EXPECT_TRUE(stayed) << "the answer No closed the file dialog";
  EXPECT_TRUE(keptAfterNo) << "the answer No overwrote the file";
  HGN_EXPECT_WAIT_FOR(Bytes().contains("keyed"), "the answer Yes did not overwrite the file");
}

}  // namespace
}  // namespace hgn
