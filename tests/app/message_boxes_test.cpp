// The message and question boxes: their layout by text and kind, their
// answers, and what happens to a box that is closed without a button or that
// comes while another is shown.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "model/pick_state.h"
#include "app/message_boxes.h"
#include "app/shell.h"

namespace hgn {
namespace {

// 15 twips to the pixel, an 18-pixel caption, a 2-pixel dialog frame.
BoxMetrics Metrics() {
  BoxMetrics m;
  m.CaptionY = 18;
  m.DlgFrameX = 2;
  m.DlgFrameY = 2;
  return m;
}

TEST(MsgFrmLayout, SizesTheBoxToTheLabel) {
  const BoxMetrics m = Metrics();
  struct Case {
    const char* what;
    int32_t labelW, labelH;
    int32_t width, innerHeight, buttonTop, labelTop;
  };
  const Case cases[] = {
      // Empty text: 80 pixels wide, the minimum height of 97 pixels.
      {"empty", 0, 0, 1200, 1455, 960, 480},
      // One line of 12 pixels: still the minimum; the buttons 64 pixels down.
      {"one line", 3000, 180, 4200, 1455, 960, 390},
      // Three lines of 12 pixels: the label and the box grow.
      {"three lines", 3000, 540, 4200, 1455, 960, 210},
      // Six lines: beyond the minimum, the buttons move down with the label.
      {"six lines", 3000, 1080, 4200, 855 + 1080, 1935 - 495, (1935 - 495 - 1080) / 2},
  };
  for (const Case& c : cases) {
    const BoxLayout l = MsgFrmLayout(c.labelW, c.labelH, 0, m, MsgFrmDesign());
    EXPECT_EQ(l.Width, c.width) << c.what;
    EXPECT_EQ(l.InnerHeight, c.innerHeight) << c.what;
    EXPECT_EQ(l.Height, 15 * (18 + 4) + c.innerHeight) << c.what;
    EXPECT_EQ(l.ButtonTop, c.buttonTop) << c.what;
    EXPECT_EQ(l.LabelTop, c.labelTop) << c.what;
  }
}

TEST(MsgFrmLayout, ButtonsAndIconsByKind) {
  const BoxMetrics m = Metrics();
  // Label 3000 twips: inner width 1140 + 3000 = 4140, mid 2070.
  const BoxLayout error = MsgFrmLayout(3000, 180, 0, m, MsgFrmDesign());
  EXPECT_EQ(error.IconShown, (std::array<bool, 2>{true, false}));
  EXPECT_EQ(error.ButtonCaption[0], QStringLiteral("OK"));
  EXPECT_EQ(error.ButtonLeft[0], 2070 - 652);  // 1417.5 to the even neighbour
  EXPECT_FALSE(error.ButtonShown[1]);
  const BoxLayout warning = MsgFrmLayout(3000, 180, 1, m, error);
  EXPECT_EQ(warning.IconShown, (std::array<bool, 2>{false, true}));
  EXPECT_FALSE(warning.ButtonShown[1]);
  const BoxLayout yesNo = MsgFrmLayout(3000, 180, 2, m, warning);
  EXPECT_EQ(yesNo.ButtonCaption[0], QStringLiteral("はい(&Y)"));
  EXPECT_EQ(yesNo.ButtonCaption[1], QStringLiteral("いいえ(&N)"));
  EXPECT_EQ(yesNo.ButtonLeft[0], 2070 - 1305 - 60);
  EXPECT_EQ(yesNo.ButtonLeft[1], 2070 + 60);
  EXPECT_TRUE(yesNo.ButtonShown[1]);
  // Another kind keeps what the previous use left.
  const BoxLayout other = MsgFrmLayout(1500, 180, 9, m, yesNo);
  EXPECT_EQ(other.ButtonCaption, yesNo.ButtonCaption);
  EXPECT_EQ(other.ButtonLeft, yesNo.ButtonLeft);
  EXPECT_EQ(other.IconShown, yesNo.IconShown);
  EXPECT_EQ(other.Width, 2700);
}

TEST(QuestionBoxLayout, ThreeButtonsOrARetry) {
  const BoxMetrics m = Metrics();
  // Label 3000: width 1230 + 3000 = 4230, inner 4170, mid 2085.
  const BoxLayout save = QuestionBoxLayout(3000, 180, 0, m);
  EXPECT_EQ(save.Width, 4230);
  EXPECT_EQ(save.Height, 1725);
  EXPECT_EQ(save.LabelTop, 330);
  EXPECT_EQ(save.ButtonTop, 870);
  EXPECT_EQ(save.ButtonLeft, (std::array<int32_t, 3>{2085 - 1980 - 105, 2085 - 660, 2085 + 660 + 105}));
  EXPECT_EQ(save.ButtonShown, (std::array<bool, 3>{true, true, true}));
  EXPECT_EQ(save.IconShown, (std::array<bool, 2>{true, false}));
  const BoxLayout retry = QuestionBoxLayout(3000, 180, 1, m);
  EXPECT_EQ(retry.Height, 1770);
  EXPECT_EQ(retry.LabelTop, 150);
  EXPECT_EQ(retry.ButtonCaption[0], QStringLiteral("再試行(&R)"));
  EXPECT_EQ(retry.ButtonLeft[0], 2085 - 1320 - 45);
  EXPECT_EQ(retry.ButtonLeft[2], 2085 + 45);
  EXPECT_FALSE(retry.ButtonShown[1]);
  EXPECT_EQ(retry.IconShown, (std::array<bool, 2>{false, true}));
}

// The overwrite question: the save question's layout with buttons that say
// what they do, 1620 twips wide, and a box never narrower than the buttons.
TEST(QuestionBoxLayout, OverwriteButtonsNameTheirSteps) {
  const BoxMetrics m = Metrics();
  // Label 3000: the buttons need 3 * 1620 + 2 * 105 + 2 * 210 and the frame
  // 60, so 5550 wide, inner 5490, mid 2745.
  const BoxLayout narrow = QuestionBoxLayout(3000, 180, 2, m);
  EXPECT_EQ(narrow.Width, 5550);
  EXPECT_EQ(narrow.InnerWidth, 5490);
  EXPECT_EQ(narrow.ButtonWidth, 1620);
  EXPECT_EQ(narrow.ButtonLeft, (std::array<int32_t, 3>{210, 2745 - 810, 2745 + 810 + 105}));
  EXPECT_EQ(narrow.ButtonCaption,
            (std::array<QString, 3>{QStringLiteral("上書き保存(&O)"), QStringLiteral("別名で保存(&A)"),
                                    QStringLiteral("ｷｬﾝｾﾙ")}));
  EXPECT_EQ(narrow.ButtonShown, (std::array<bool, 3>{true, true, true}));
  EXPECT_EQ(narrow.IconShown, (std::array<bool, 2>{true, false}));
  EXPECT_EQ(narrow.Height, 1725);
  // A long question sizes the box as the save question does.
  const BoxLayout wide = QuestionBoxLayout(9000, 360, 2, m);
  EXPECT_EQ(wide.Width, 10230);
  EXPECT_EQ(wide.ButtonLeft[1], (10230 - 60) / 2 - 810);
}

TEST(BoxText, CarriageReturnsBreakLines) {
  EXPECT_EQ(BoxText(QStringLiteral("a\rb\r\rc")), QStringLiteral("a\nb\n\nc"));
  EXPECT_EQ(BoxText(QStringLiteral("a\r\nb")), QStringLiteral("a\nb"));
}

QPushButton* ButtonByText(QDialog& d, const QString& text) {
  for (QPushButton* b : d.findChildren<QPushButton*>())
    if (b->text() == text && b->isVisibleTo(&d)) return b;
  return nullptr;
}

// Boxes answered by a script instead of the user.
class ShellBoxes : public ::testing::Test {
 protected:
  ShellBoxes() : shell(nullptr) {
    shell.SetModalShow([this](QDialog& d, bool dialogBracket) {
      brackets.push_back(dialogBracket);
      texts.push_back(d.findChild<QLabel*>() != nullptr ? d.findChild<QLabel*>()->text() : QString());
      const QString press = script.empty() ? QString() : script.front();
      if (!script.empty()) script.erase(script.begin());
      if (press == QStringLiteral("<nested>")) {
        d.show();  // a second message comes while this one is up
        nested = shell.MsgShow(QStringLiteral("second"), kMsgYesNo);
        d.hide();
        return 0;
      }
      if (press.isEmpty()) return 0;  // closed without a button
      QPushButton* b = ButtonByText(d, press);
      EXPECT_NE(b, nullptr) << press.toStdString();
      if (b != nullptr) b->click();
      return 1;
    });
  }
  Shell shell;
  std::vector<QString> script;
  std::vector<bool> brackets;
  std::vector<QString> texts;
  int16_t nested = 0;
};

TEST_F(ShellBoxes, YesNoAnswersAndClosedMeansNo) {
  script = {QStringLiteral("はい(&Y)")};
  EXPECT_EQ(shell.MsgShow(QStringLiteral("上書きしますか？"), kMsgYesNo), kAnswerYes);
  script = {QStringLiteral("いいえ(&N)")};
  EXPECT_EQ(shell.MsgShow(QStringLiteral("q"), kMsgYesNo), kAnswerNo);
  script = {QStringLiteral("はい(&Y)")};
  EXPECT_EQ(shell.DlgMsgShow(QStringLiteral("q"), kMsgYesNo, QStringLiteral("ﾌｧｲﾙを開く")), kAnswerYes);
  EXPECT_EQ(shell.MsgBoxResult(), kAnswerYes);
  // Closed without a button after a yes: no, not the older yes.
  script = {QString()};
  EXPECT_EQ(shell.MsgShow(QStringLiteral("q"), kMsgYesNo), kAnswerNo);
  EXPECT_EQ(shell.MsgBoxResult(), kAnswerNo);
  EXPECT_EQ(brackets, (std::vector<bool>{false, false, true, false}));
  EXPECT_EQ(shell.MessageBox().windowTitle(), QStringLiteral("Hikagenomics"));
}

TEST_F(ShellBoxes, AMessageEndsTheMouseActionOfTheDrawingWindow) {
  Pick() = PickState{2, 2, 1, 1, 1, 0, 0};  // a line's end point held
  script = {QStringLiteral("OK")};
  shell.MsgShow(QStringLiteral("m"), kMsgError);
  EXPECT_EQ(Pick().Part, 0);
  EXPECT_EQ(Pick().Dms, 1);  // only the action ends
  Pick() = PickState{};
}

TEST_F(ShellBoxes, AMessageWhileAnotherIsShownIsDroppedAsNo) {
  script = {QStringLiteral("<nested>")};
  shell.MsgShow(QStringLiteral("first"), kMsgError);
  EXPECT_EQ(nested, kAnswerNo);
  EXPECT_EQ(texts.size(), 1u);  // the second was never shown
}

TEST_F(ShellBoxes, QuestionAnswersAndClose) {
  struct Case {
    int16_t kind;
    QString press;
    int16_t answer;
  };
  const Case cases[] = {
      {kQuestionSave, QStringLiteral("はい(&Y)"), kAnswerYes},
      {kQuestionSave, QStringLiteral("いいえ(&N)"), kAnswerNo},
      {kQuestionSave, QStringLiteral("ｷｬﾝｾﾙ"), kAnswerCancel},
      {kQuestionSave, QString(), kAnswerCancel},
      {kQuestionRetry, QStringLiteral("再試行(&R)"), kAnswerYes},
      {kQuestionRetry, QStringLiteral("ｷｬﾝｾﾙ"), kAnswerCancel},
      {kQuestionRetry, QString(), kAnswerCancel},
      {kQuestionOverwrite, QStringLiteral("上書き保存(&O)"), kAnswerYes},
      {kQuestionOverwrite, QStringLiteral("別名で保存(&A)"), kAnswerNo},
      {kQuestionOverwrite, QStringLiteral("ｷｬﾝｾﾙ"), kAnswerCancel},
      {kQuestionOverwrite, QString(), kAnswerCancel},
  };
  for (const Case& c : cases) {
    script = {c.press};
    EXPECT_EQ(shell.ShowQuestionBox(QStringLiteral("Project1 は変更されています。保存しますか？"), c.kind,
                                    QStringLiteral("Hikagenomics")),
              c.answer)
        << c.kind << " " << c.press.toStdString();
  }
  // The retry question has no "no".
  DsgFrm retry(QStringLiteral("q"), kQuestionRetry, QStringLiteral("c"));
  EXPECT_EQ(ButtonByText(retry, QStringLiteral("いいえ(&N)")), nullptr);
}

TEST_F(ShellBoxes, MessageTextShowsItsLines) {
  script = {QStringLiteral("OK")};
  shell.MsgShow(QStringLiteral("/x/a.hgn\rこのﾌｧｲﾙが見つかりません。"), kMsgError);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0], QStringLiteral("/x/a.hgn\nこのﾌｧｲﾙが見つかりません。"));
}

}  // namespace
}  // namespace hgn
