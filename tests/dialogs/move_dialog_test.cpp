// The move dialog: the coupled offsets, its checks and messages, and what
// its OK hands to the drawing window.
#include <gtest/gtest.h>

#include <cmath>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "dialogs/recording_host.h"
#include "dialogs/typing.h"

#include "dialogs/move_dialog.h"

namespace hgn {
namespace {

class MoveDialogTest : public ::testing::Test {
 protected:
  void Open(bool fl, float az) {
    dialog = std::make_unique<MoveFrm>(host);
    host.onCall = [this](const QString& call) {
      if (call == QStringLiteral("ArrangeCheck(1)")) checked.push_back(dialog->Values());
      if (call == QStringLiteral("ArrangeFcs(1)")) applied.push_back(dialog->Values());
    };
    if (refuse) host.refused.insert(QStringLiteral("ArrangeCheck(1)"));
    dialog->Prepare(fl, az);
    dialog->show();
    QApplication::processEvents();
  }
  void Type(int box, const QString& text) { testing::TypeInto(dialog->Box(box), text); }

  testing::RecordingHost host;
  std::vector<QString>& messages = host.messages;
  std::unique_ptr<MoveFrm> dialog;
  std::vector<OffsetValues> checked;
  std::vector<OffsetValues> applied;
  bool refuse = false;
};

TEST_F(MoveDialogTest, TypedOffsetsReachTheMoveAfterTheCheck) {
  Open(false, 0.0f);
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("移動"));
  EXPECT_FALSE(dialog->Box(2)->isEnabled());
  EXPECT_TRUE(dialog->Box(2)->text().isEmpty());
  Type(0, QStringLiteral("1,500"));
  QTest::keyClick(dialog->Box(0), Qt::Key_Return);
  EXPECT_EQ(dialog->Box(0)->text(), QStringLiteral("1,500"));
  Type(1, QStringLiteral("-2a50.5"));  // the letter is dropped
  QTest::keyClick(dialog->Box(1), Qt::Key_Down);  // round to box 0, accepting box 1
  EXPECT_TRUE(dialog->Box(0)->hasFocus());
  EXPECT_EQ(dialog->Box(1)->text(), QStringLiteral("-250.5"));
  QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
  ASSERT_EQ(applied.size(), 1u);
  EXPECT_FLOAT_EQ(applied[0].Hn, 1500.0f);
  EXPECT_FLOAT_EQ(applied[0].Vn, -250.5f);
  EXPECT_EQ(checked.size(), 1u);
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_TRUE(messages.empty());
}

TEST_F(MoveDialogTest, NoOffsetClosesWithoutCallingAnything) {
  Open(true, 0.3f);
  QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
  EXPECT_TRUE(checked.empty());
  EXPECT_TRUE(applied.empty());
  EXPECT_FALSE(dialog->isVisible());
}

TEST_F(MoveDialogTest, ARefusedMoveKeepsTheDialogOpen) {
  refuse = true;
  Open(false, 0.0f);
  Type(0, QStringLiteral("100"));
  QTest::keyClick(dialog->Box(0), Qt::Key_Return);
  QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
  EXPECT_EQ(messages, std::vector<QString>{QStringLiteral("道路が敷地内を通るため、移動できません。")});
  EXPECT_TRUE(applied.empty());
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(dialog->Box(0)->text(), QStringLiteral("100"));
}

TEST_F(MoveDialogTest, ParallelAndAzimuthFollowTheAxes) {
  const float az = static_cast<float>(M_PI / 2);
  Open(true, az);
  Type(2, QStringLiteral("10"));
  QTest::keyClick(dialog->Box(2), Qt::Key_Return);
  // Along a direction of 90 degrees: 10 up the Y axis.
  EXPECT_NEAR(dialog->Values().Hn, 0.0f, 1e-5);
  EXPECT_FLOAT_EQ(dialog->Values().Vn, 10.0f);
  EXPECT_EQ(dialog->Box(1)->text(), QStringLiteral("10"));
  // And back: an X offset of 3 at 30 degrees.
  Open(true, static_cast<float>(M_PI / 6));
  Type(0, QStringLiteral("3"));
  QTest::keyClick(dialog->Box(0), Qt::Key_Return);
  EXPECT_NEAR(dialog->Values().Pn, 3 * std::cos(M_PI / 6), 1e-5);
  EXPECT_NEAR(dialog->Values().An, -3 * std::sin(M_PI / 6), 1e-5);
  EXPECT_EQ(dialog->Box(2)->text(), QStringLiteral("2.6"));
  EXPECT_EQ(dialog->Box(3)->text(), QStringLiteral("-1.5"));
}

TEST_F(MoveDialogTest, NotANumberIsRefusedAndTheRestorePointComesBack) {
  Open(false, 0.0f);
  Type(0, QStringLiteral("25"));
  QTest::keyClick(dialog->Box(0), Qt::Key_Return);
  Type(0, QStringLiteral("-"));
  dialog->Box(1)->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(messages, std::vector<QString>{QStringLiteral("データ（実数型）が不正です。")});
  EXPECT_EQ(dialog->Box(0)->text(), QStringLiteral("25"));
  EXPECT_TRUE(dialog->Box(0)->hasFocus());
  // Cancel after an invalid text: no message, nothing moved.
  messages.clear();
  Type(0, QStringLiteral("."));
  QTest::mouseClick(dialog->CancelButton(), Qt::LeftButton);
  EXPECT_TRUE(messages.empty());
  EXPECT_TRUE(applied.empty());
  EXPECT_FALSE(dialog->isVisible());
}

// Any offset passes that a Single holds, however far: the far moves of a
// drawing moved out by half a million twice come back in one step. A run of
// digits past the largest Single, or one whose other pair would pass it, is
// refused with the box's own message and never becomes an infinite offset.
TEST_F(MoveDialogTest, AnyOffsetASingleHoldsPasses) {
  struct Case {
    const char* typed;
    bool refused;
  };
  const QString digits40 = QString(40, QLatin1Char('9'));
  for (const Case c : {Case{"729000", false}, Case{"999,999", false}, Case{"-1000000", false},
                       Case{"-1,000,000,000,000,000", false},
                       Case{"340,000,000,000,000,000,000,000,000,000,000,000,000", false}, Case{"", true}}) {
    const QString typed = c.typed[0] == 0 ? digits40 : QString::fromLatin1(c.typed);
    SCOPED_TRACE(typed.toStdString());
    for (int box : {0, 3}) {
      Open(true, 0.5f);
      messages.clear();
      Type(box, typed);
      QTest::keyClick(dialog->Box(box), Qt::Key_Return);
      if (c.refused) {
        EXPECT_EQ(messages, std::vector<QString>{QStringLiteral("データ（実数型）が不正です。")}) << box;
        EXPECT_EQ(dialog->Box(box)->text(), QStringLiteral("0")) << box;
      } else {
        EXPECT_TRUE(messages.empty()) << box;
        EXPECT_EQ(dialog->Values().*(box == 0 ? &OffsetValues::Hn : &OffsetValues::An),
                  static_cast<float>(QString(typed).remove(QLatin1Char(',')).toDouble()))
            << box;
      }
      const OffsetValues v = dialog->Values();
      for (const float f : {v.Hn, v.Vn, v.Pn, v.An}) EXPECT_TRUE(std::isfinite(f)) << box;
    }
  }
  // The largest Single in the parallel box with the largest in the azimuth
  // box: along the axes it would pass the largest Single, and is refused.
  messages.clear();
  Type(2, QStringLiteral("340,000,000,000,000,000,000,000,000,000,000,000,000"));
  QTest::keyClick(dialog->Box(2), Qt::Key_Return);
  EXPECT_TRUE(messages.empty());
  Type(3, QStringLiteral("-340,000,000,000,000,000,000,000,000,000,000,000,000"));
  QTest::keyClick(dialog->Box(3), Qt::Key_Return);
  EXPECT_EQ(messages, std::vector<QString>{QStringLiteral("データ（実数型）が不正です。")});

  // What OK hands on is the last accepted offset.
  Open(false, 0.0f);
  Type(0, QStringLiteral("-1,000,000"));
  QTest::keyClick(dialog->Box(0), Qt::Key_Return);
  Type(1, QStringLiteral("9") + digits40);
  dialog->Box(0)->setFocus();
  QApplication::processEvents();
  messages.clear();
  QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
  ASSERT_EQ(applied.size(), 1u);
  EXPECT_EQ(applied[0].Hn, -1000000.0f);
  EXPECT_EQ(applied[0].Vn, 0.0f);
}

// A move that the drawing window finds would take the drawing beyond the
// largest Single is refused with the box's own message; the dialog stays
// open with its offsets and moves nothing.
TEST_F(MoveDialogTest, AMoveBeyondTheLargestSingleIsRefused) {
  host.refused.insert(QStringLiteral("ArrangeReachCheck(1)"));
  Open(false, 0.0f);
  Type(0, QStringLiteral("300,000,000,000,000,000,000,000,000,000,000,000,000"));
  QTest::keyClick(dialog->Box(0), Qt::Key_Return);
  ASSERT_TRUE(messages.empty());
  QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
  EXPECT_EQ(messages, std::vector<QString>{QStringLiteral("データ（実数型）が不正です。")});
  EXPECT_TRUE(applied.empty());
  EXPECT_TRUE(checked.empty()) << "the road was asked after the refusal";
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(dialog->Values().Hn, 3e38f);
  EXPECT_TRUE(dialog->Box(0)->hasFocus());
}

}  // namespace
}  // namespace hgn
