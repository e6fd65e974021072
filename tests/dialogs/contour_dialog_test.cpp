// The site contour dialog: its boxes' checks and messages, the restore
// points, and the values that its OK hands to the drawing window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "dialogs/recording_host.h"
#include "dialogs/typing.h"

#include "dialogs/contour_dialog.h"
#include "geometry/numbers.h"

namespace hgn {
namespace {

// Checks the site contour dialog from typed keys to the values its OK hands over. A text must pass
// IsNumericText, fit a Single and, for the increment, not be zero; otherwise the box shows its
// message and goes back to its restore point, the last accepted value. The fixture opens the
// dialog on a recording host, which collects messages and calls, and copies the dialog's values at
// the moment OK calls the window. Box 0 is the start height and box 1 the increment.
TEST(IsNumericText, WhatTheBoxesTakeForANumber) {
  for (const char* yes : {"0", "12", "-3", "+4", "1.5", ".5", "5.", "1,500", "-1,000.25"})
    EXPECT_TRUE(paramdlg::IsNumericText(QString::fromLatin1(yes))) << yes;
  // A lone sign, point or separator has no digit and fails, and so does exponent notation,
  // although a general number parser would take 1e3.
  for (const char* no : {"", "-", ".", ",", "1.2.3", "1-2", "--1", "1e3", "a", " "})
    EXPECT_FALSE(paramdlg::IsNumericText(QString::fromLatin1(no))) << no;
}

class ContourDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dialog = std::make_unique<CntFrm>(host);
    host.onCall = [this](const QString& call) {
      // The values are read during the call, as the drawing window would read them, and not after
      // the dialog has closed.
      if (call == QStringLiteral("ContaFrmSet(0)")) applied.push_back(dialog->Values());
    };
    dialog->Prepare(ContourValues{12.5f, -1.0f, 0.0f, 500.0f, true});
    dialog->show();
    // Lets the show and focus events arrive, since the tests rely on box 0 having the focus.
    QApplication::processEvents();
  }
  void Type(int box, const QString& text) { testing::TypeInto(dialog->Box(box), text); }

  testing::RecordingHost host;
  // Refers into host and so has to be declared after it.
  std::vector<QString>& messages = host.messages;
  // The dialog is given host when it is made; declared later, it is destroyed first.
  std::unique_ptr<CntFrm> dialog;
  std::vector<ContourValues> applied;
};

TEST_F(ContourDialogTest, ShowsTheLayersValues) {
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("敷地等高線"));
  EXPECT_EQ(dialog->MaxLabel(0)->text(), QStringLiteral("12.5"));
  EXPECT_EQ(dialog->MaxLabel(1)->text(), QStringLiteral("-1"));
  EXPECT_EQ(dialog->Box(0)->text(), QStringLiteral("0"));
  EXPECT_EQ(dialog->Box(1)->text(), QStringLiteral("500"));
  EXPECT_TRUE(dialog->Option(0)->isChecked());
  EXPECT_TRUE(dialog->Box(0)->hasFocus());
}

TEST_F(ContourDialogTest, AnIncrementOfZeroIsRefusedAndThePreviousComesBack) {
  // All three spellings read as zero, the negative one too, so the sign does not get -0 past the
  // check.
  for (const char* bad : {"0", "-0", "0.0"}) {
    messages.clear();
    Type(1, QString::fromLatin1(bad));
    QTest::keyClick(dialog->Box(1), Qt::Key_Return);
    EXPECT_EQ(messages, std::vector<QString>{QStringLiteral("データ（0 < 実数型）が不正です。")}) << bad;
    EXPECT_EQ(dialog->Box(1)->text(), QStringLiteral("500")) << bad;
    EXPECT_EQ(dialog->Cn(), 1);
    EXPECT_TRUE(dialog->isVisible());
  }
  EXPECT_FLOAT_EQ(dialog->Values().Zd, 500.0f);
  // A negative increment is taken as typed.
  messages.clear();
  Type(1, QStringLiteral("-1,500"));
  QTest::keyClick(dialog->Box(1), Qt::Key_Return);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(dialog->Box(1)->text(), QStringLiteral("-1,500"));
  EXPECT_FLOAT_EQ(dialog->Values().Zd, -1500.0f);
}

TEST_F(ContourDialogTest, NotANumberOnLeavingTheBoxComesBackToIt) {
  Type(0, QStringLiteral("-"));
  // Moving the focus is enough to run the check of the box being left; no Enter is needed.
  dialog->Box(1)->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(messages, std::vector<QString>{QStringLiteral("データ（実数型）が不正です。")});
  EXPECT_EQ(dialog->Box(0)->text(), QStringLiteral("0"));
  EXPECT_TRUE(dialog->Box(0)->hasFocus());
  EXPECT_EQ(dialog->Cn(), 0);
}

// Start heights and increments have no range of their own: any number a
// Single holds passes; a run of digits past the largest Single would be an
// infinite height, and is refused with the box's message and its restore
// point.
TEST_F(ContourDialogTest, AnyHeightASingleHoldsPasses) {
  // Forty nines are about 1e40, while the largest Single is about 3.4e38. The other text, -3.4e38,
  // lies just inside the range.
  const QString beyond = QString(40, QLatin1Char('9'));
  const QString largest = QStringLiteral("-340,000,000,000,000,000,000,000,000,000,000,000,000");
  for (int box : {0, 1}) {
    SCOPED_TRACE(box);
    messages.clear();
    Type(box, largest);
    QTest::keyClick(dialog->Box(box), Qt::Key_Return);
    EXPECT_TRUE(messages.empty());
    Type(box, beyond);
    QTest::keyClick(dialog->Box(box), Qt::Key_Return);
    EXPECT_EQ(messages, std::vector<QString>{QStringLiteral("データ（実数型）が不正です。")});
    // The restore point is now the number accepted a moment before, not the value the dialog
    // opened with.
    EXPECT_EQ(dialog->Box(box)->text(), FmtNum(-3.4e38f));
  }
  EXPECT_EQ(dialog->Values().Zs, -3.4e38f);
  EXPECT_EQ(dialog->Values().Zd, -3.4e38f);
}

TEST_F(ContourDialogTest, KeysAndTheValuesHandedToTheWindow) {
  Type(0, QStringLiteral("1a,5x00"));  // letters are dropped
  EXPECT_EQ(dialog->Box(0)->text(), QStringLiteral("1,500"));
  QTest::keyClick(dialog->Box(0), Qt::Key_Down);  // to the increment box, checking the start
  EXPECT_TRUE(dialog->Box(1)->hasFocus());
  EXPECT_EQ(dialog->Box(0)->text(), QStringLiteral("1,500"));  // kept as typed
  Type(1, QStringLiteral("250"));
  QTest::keyClicks(dialog->Box(1), QStringLiteral("9"));
  QTest::keyClick(dialog->Box(1), Qt::Key_Escape);  // back to the restore point
  // 250 was never confirmed with Enter or by leaving the box, so Escape passes over it to 500.
  EXPECT_EQ(dialog->Box(1)->text(), QStringLiteral("500"));
  Type(1, QStringLiteral("250"));
  QTest::mouseClick(dialog->Option(1), Qt::LeftButton);
  // The typed 250 is accepted without Enter, because the box is checked on the way to OK.
  QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
  ASSERT_EQ(applied.size(), 1u);
  EXPECT_FLOAT_EQ(applied[0].Zs, 1500.0f);
  EXPECT_FLOAT_EQ(applied[0].Zd, 250.0f);
  EXPECT_FALSE(applied[0].Zf);
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_TRUE(messages.empty());
}

TEST_F(ContourDialogTest, CancelAfterAnInvalidTextShowsNothingAndHandsNothing) {
  Type(1, QStringLiteral("0"));
  // Cancel takes the focus from a box holding a refused text, yet the check must stay silent and
  // the old increment must come back.
  QTest::mouseClick(dialog->CancelButton(), Qt::LeftButton);
  EXPECT_TRUE(messages.empty());
  EXPECT_TRUE(applied.empty());
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(dialog->Box(1)->text(), QStringLiteral("500"));
}

}  // namespace
}  // namespace hgn
