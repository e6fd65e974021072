// The print dialog's range choice and list checks, the printing box, the kept
// printer settings and the splash window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "dialogs/recording_host.h"

#include "dialogs/contour_dialog.h"
#include "dialogs/move_dialog.h"
#include "dialogs/print_dialog.h"
#include "dialogs/splash_window.h"

namespace hgn {
namespace {

// Drives the print dialog with simulated clicks and keys, then checks the printing box, the kept
// printer settings and the splash window in tests of their own. The fixture builds a dialog whose
// two callbacks add to messages and count settings, so a test can see what the dialog reported. A
// test calls Show to load a range and a list, edits through the widgets, clicks a command and
// reads the result back with Accepted, Cn and Ct. A disabled test at the end saves pictures of
// these windows and of the contour and move dialogs.
class PrintDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dialog = std::make_unique<PrnFrm>([this](const QString& m) { messages.push_back(m); }, [this] { ++settings; });
  }
  // Prepare must run before show, so that the window opens with these values. Processing the
  // events lets pending show and focus work finish before a test sends input.
  void Show(int16_t range, const QString& list) {
    dialog->Prepare(QStringLiteral("site_plan"), QStringLiteral("Office"), range, list);
    dialog->show();
    QApplication::processEvents();
  }
  // The selection makes the first typed key replace the old list. An empty text sends no key at
  // all and so leaves the old list standing.
  void TypeInList(const QString& text) {
    dialog->ListBox()->setFocus();
    dialog->ListBox()->selectAll();
    QTest::keyClicks(dialog->ListBox(), text);
  }

  std::unique_ptr<PrnFrm> dialog;
  std::vector<QString> messages;
  int settings = 0;
};

TEST_F(PrintDialogTest, OpensWithTheStoredRangeAndList) {
  Show(2, QStringLiteral("1,3-5"));
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("印刷 - site_plan"));
  EXPECT_TRUE(dialog->Option(2)->isChecked());
  EXPECT_EQ(dialog->ListBox()->text(), QStringLiteral("1,3-5"));
  QTest::mouseClick(dialog->Command(0), Qt::LeftButton);
  EXPECT_TRUE(dialog->Accepted());
  EXPECT_EQ(dialog->Cn(), 2);
  EXPECT_EQ(dialog->Ct(), QStringLiteral("1,3-5"));
  EXPECT_TRUE(messages.empty());
}

TEST_F(PrintDialogTest, RefusedListsShowTheMessageAndBringBackTheLastAcceptedList) {
  // Each list breaks a different rule: 0 lies below the first number, 3-2 runs backwards, 11 is
  // past the upper limit, and 1,,2 has an empty entry.
  for (const char* bad : {"0,3", "3-2", "11", "1,,2"}) {
    // Preparing again in each round makes 4-8 the last accepted list, which the refusal must
    // restore.
    Show(2, QStringLiteral("4-8"));
    TypeInList(QString::fromLatin1(bad));
    EXPECT_EQ(dialog->ListBox()->text(), QString::fromLatin1(bad));
    // Clearing after the typing ensures that the message checked below comes from the click.
    messages.clear();
    QTest::mouseClick(dialog->Command(0), Qt::LeftButton);
    EXPECT_FALSE(dialog->Accepted()) << bad;
    // This has to stop the test on failure, because back() on an empty vector is undefined.
    ASSERT_FALSE(messages.empty()) << bad;
    EXPECT_EQ(messages.back(), QStringLiteral("印刷範囲が正しくありません。"));
    EXPECT_EQ(dialog->ListBox()->text(), QStringLiteral("4-8")) << bad;
  }
}

TEST_F(PrintDialogTest, KeysInTheListBox) {
  Show(2, QStringLiteral("2"));
  TypeInList(QStringLiteral("1a,x3"));  // letters are dropped
  EXPECT_EQ(dialog->ListBox()->text(), QStringLiteral("1,3"));
  // Enter takes a good list without a message; Esc goes back to it.
  QTest::keyClick(dialog->ListBox(), Qt::Key_Return);
  // Enter made 1,3 the accepted list, replacing the 2 from the opening, so the Esc below returns
  // to 1,3 and not to 2.
  EXPECT_TRUE(messages.empty());
  EXPECT_TRUE(dialog->isVisible());
  QTest::keyClicks(dialog->ListBox(), QStringLiteral("-"));
  QTest::keyClick(dialog->ListBox(), Qt::Key_Escape);
  EXPECT_EQ(dialog->ListBox()->text(), QStringLiteral("1,3"));
  EXPECT_TRUE(dialog->isVisible());
  // Enter with a bad list: the message, and the list back.
  dialog->ListBox()->setText(QStringLiteral("9-1"));
  // setText bypasses the key filter, so the check at Enter is what has to catch the backwards
  // range 9-1.
  QTest::keyClick(dialog->ListBox(), Qt::Key_Return);
  // Comparing the whole vector also proves that the good Enter and the Esc before it added no
  // message.
  EXPECT_EQ(messages, std::vector<QString>{QStringLiteral("印刷範囲が正しくありません。")});
  EXPECT_EQ(dialog->ListBox()->text(), QStringLiteral("1,3"));
}

TEST_F(PrintDialogTest, AnEmptyListIsPutBackQuietlyOnTheWayToTheButtons) {
  Show(2, QStringLiteral("5"));
  TypeInList(QString());
  // TypeInList with an empty text only selects, so the box is emptied here directly.
  dialog->ListBox()->clear();
  // Moving the focus away triggers the check of the box. An empty list is replaced by the accepted
  // 5 without the message that a malformed list gets.
  dialog->Command(2)->setFocus();
  QApplication::processEvents();
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(dialog->ListBox()->text(), QStringLiteral("5"));
  QTest::mouseClick(dialog->Command(2), Qt::LeftButton);
  EXPECT_EQ(settings, 1);
}

// Leaving range 2 blanks the box, but the dialog still remembers 6-7. Focusing the box is enough
// to select range 2 again and refill it, without a click on the option.
TEST_F(PrintDialogTest, TheOtherRangesEmptyTheListAndTheListBoxBringsItBack) {
  Show(2, QStringLiteral("6-7"));
  QTest::mouseClick(dialog->Option(0), Qt::LeftButton);
  EXPECT_EQ(dialog->Cn(), 0);
  EXPECT_TRUE(dialog->ListBox()->text().isEmpty());
  QTest::mouseClick(dialog->Option(1), Qt::LeftButton);
  EXPECT_EQ(dialog->Cn(), 1);
  dialog->ListBox()->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(dialog->Cn(), 2);
  EXPECT_TRUE(dialog->Option(2)->isChecked());
  EXPECT_EQ(dialog->ListBox()->text(), QStringLiteral("6-7"));
  // Cancel prints nothing.
  QTest::mouseClick(dialog->Command(1), Qt::LeftButton);
  EXPECT_FALSE(dialog->Accepted());
  EXPECT_FALSE(dialog->isVisible());
}

TEST(PrintingBox, TheButtonAndEscRaiseTheFlagAndTheBoxStays) {
  AbtFrm box;
  box.show();
  EXPECT_EQ(box.windowTitle(), QStringLiteral("Hikagenomics"));
  EXPECT_EQ(box.CancelButton()->text(), QStringLiteral("ｷｬﾝｾﾙ"));
  EXPECT_FALSE(box.AbortRaised());
  QTest::keyClick(&box, Qt::Key_Escape);
  EXPECT_TRUE(box.AbortRaised());
  EXPECT_TRUE(box.isVisible());
  // close() returns false when the widget refuses the close event, so the box stays up even after
  // the flag is raised.
  EXPECT_FALSE(box.close());  // no close from the window menu
  // The flag of the first box is already up, so a second box is needed to show that the button
  // raises it too.
  AbtFrm other;
  QTest::mouseClick(other.CancelButton(), Qt::LeftButton);
  EXPECT_TRUE(other.AbortRaised());
}

// Refresh returns true when it starts new settings for a printer and false when it keeps the
// present ones. The second argument 1 gives landscape at a fresh start.
TEST(KeptPrinter, StartAfreshOnlyForAnotherPrinter) {
  KeptPrinterSettings kept;
  EXPECT_FALSE(kept.Matches(QStringLiteral("Office")));
  EXPECT_TRUE(kept.Refresh(QStringLiteral("Office"), 1));
  EXPECT_EQ(kept.Printer().pageLayout().orientation(), QPageLayout::Landscape);
  kept.Printer().setPageOrientation(QPageLayout::Portrait);  // the user's choice is kept
  // The name matches, so the argument 1 is not applied again and Portrait survives.
  EXPECT_FALSE(kept.Refresh(QStringLiteral("Office"), 1));
  EXPECT_EQ(kept.Printer().pageLayout().orientation(), QPageLayout::Portrait);
  EXPECT_TRUE(kept.Refresh(QStringLiteral("Studio"), 0));
  // A name longer than the 32 kept characters never matches.
  const QString longName(40, QLatin1Char('p'));
  // The name has 40 characters, so even the second call with the same name starts afresh and
  // returns true.
  EXPECT_TRUE(kept.Refresh(longName, 0));
  EXPECT_TRUE(kept.Refresh(longName, 0));
}

TEST(Splash, VersionTextAndNoInput) {
  EXPECT_EQ(SplashVersionText(2, 0, 13), QStringLiteral("Version 2.0.13"));
  EXPECT_EQ(SplashVersionText(1, 1, 0), QStringLiteral("Version 1.1.0"));
  FrmSplash splash(2, 0, 13);
  splash.show();
  EXPECT_EQ(splash.VersionLabel(), QStringLiteral("Version 2.0.13"));
  // Neither a click nor Esc may dismiss the splash window.
  QTest::mouseClick(&splash, Qt::LeftButton);
  QTest::keyClick(&splash, Qt::Key_Escape);
  EXPECT_TRUE(splash.isVisible());
}

}  // namespace
}  // namespace hgn

namespace hgn {
namespace {

// Pictures of the windows for the eye, written under a virtual X server:
//   HGN_SHOT_DIR=out test_dialogs --gtest_also_run_disabled_tests --gtest_filter=DialogWindows.*
TEST(DialogWindows, DISABLED_Screenshots) {
  const QString out = QString::fromLocal8Bit(qgetenv("HGN_SHOT_DIR"));
  // Without a directory the paths below would begin at the file system root, so the test stops
  // here.
  ASSERT_FALSE(out.isEmpty());
  PrnFrm dialog([](const QString&) {}, {});
  dialog.Prepare(QStringLiteral("site_plan"), QStringLiteral("Office-LBP"), 2, QStringLiteral("1,3-5"));
  dialog.show();
  // The window must be exposed before it is grabbed, or the picture could miss its final layout.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  EXPECT_TRUE(dialog.grab().save(out + QStringLiteral("/print-dialog.png")));
  // Choosing option 0 blanks the list, which gives the second picture of the same dialog.
  QTest::mouseClick(dialog.Option(0), Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_TRUE(dialog.grab().save(out + QStringLiteral("/print-dialog-all.png")));
  AbtFrm box;
  box.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
  EXPECT_TRUE(box.grab().save(out + QStringLiteral("/printing-box.png")));
  FrmSplash splash(1, 0, 0);
  splash.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&splash));
  EXPECT_TRUE(splash.grab().save(out + QStringLiteral("/splash.png")));
  // Inside hgn this name means hgn::testing, not the namespace of the test library. The host is
  // declared before the two dialogs that receive it, so it is destroyed after them.
  testing::RecordingHost host;
  CntFrm contour(host);
  contour.Prepare(ContourValues{1250.0f, 0.0f, 0.0f, 250.0f, true});
  contour.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&contour));
  EXPECT_TRUE(contour.grab().save(out + QStringLiteral("/contour-dialog.png")));
  MoveFrm move(host);
  move.Prepare(false, 0.0f);
  move.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&move));
  EXPECT_TRUE(move.grab().save(out + QStringLiteral("/move-dialog.png")));
  // Hiding first lets the same dialog be prepared with other values and opened anew for the
  // direction picture.
  move.hide();
  move.Prepare(true, 0.5f);
  move.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&move));
  EXPECT_TRUE(move.grab().save(out + QStringLiteral("/move-dialog-direction.png")));
}

}  // namespace
}  // namespace hgn
