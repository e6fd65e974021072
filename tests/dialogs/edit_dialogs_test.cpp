// The conditional paste, enlarge/shrink and flip/rotate dialogs: their
// checks with the exact messages, how their boxes and options follow each
// other, and what their OK asks of and hands to the drawing window.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "dialogs/recording_host.h"
#include "dialogs/typing.h"

#include "dialogs/arrange_dialogs.h"
#include "dialogs/paste_dialog.h"

namespace hgn {
namespace {

// Drives the paste, scale and turn dialogs by keys and mouse and checks what each asks of the
// drawing window. The window is played by a recording host that logs calls and messages and
// refuses the calls named in its refused set. Each OK follows one path: the typed text is checked,
// then whether the result can be held, then whether roads and arcs allow it, and last comes the
// call that applies it. A refusal at any step gives one message, leaves the dialog open and stops
// the later steps. Each fixture copies the dialog's values when the applying call arrives.
const QString kNotReal = QStringLiteral("データ（実数型）が不正です。");

using Calls = std::vector<QString>;
using Messages = std::vector<QString>;

// ---------------------------------------------------------------------------
// Conditional paste

class PasteDialogTest : public ::testing::Test {
 protected:
  // Makes a new dialog each time, so no restore point survives from an earlier Open. With fl
  // false, boxes 2 and 3 are disabled; az is the direction in radians. The callbacks reach the
  // dialog through the fixture, so they read the current one after a second Open.
  void Open(bool fl, float az) {
    dialog = std::make_unique<PstFrm>(host);
    host.onCall = [this](const QString& call) {
      if (call == QStringLiteral("SpecialPasteSet(0)")) pasted.push_back({dialog->Offsets(), dialog->Kn()});
    };
    // Stands in for the window's own check: it notes the count it was asked about and returns
    // whatever answer the test has set.
    dialog->SetCheck([this](int16_t count) {
      asked.push_back(count);
      return answer;
    });
    dialog->Prepare(fl, az);
    dialog->show();
    QApplication::processEvents();
  }
  // Index 4 stands for the count box, the same number that Cn() reports for it.
  void Type(int box, const QString& text) {
    testing::TypeInto(box == 4 ? dialog->CountBox() : dialog->Box(box), text);
  }
  void Enter(int box) { QTest::keyClick(box == 4 ? dialog->CountBox() : dialog->Box(box), Qt::Key_Return); }

  // One paste as the window would see it, both parts read during the same call.
  struct Paste {
    OffsetValues offsets;
    int16_t count;
  };
  testing::RecordingHost host;
  std::unique_ptr<PstFrm> dialog;
  std::vector<int16_t> asked;
  std::vector<Paste> pasted;
  // Left as it is made, it lets a paste through; a test sets it before pressing OK to have the
  // paste refused.
  PasteAnswer answer;
};

// The first argument picks the reason and the second is the count still possible. Of these four
// texts just reason 3 shows the count, here 2.
TEST_F(PasteDialogTest, RefusalTextsOfTheCheck) {
  EXPECT_EQ(PasteRefusalText(0, 0), QStringLiteral("すでに敷地ﾃﾞｰﾀのあるﾚｲﾔには敷地を貼り付けできません。"));
  EXPECT_EQ(PasteRefusalText(1, 1), QStringLiteral("敷地ﾃﾞｰﾀは１回しか貼り付けできません。"));
  EXPECT_EQ(PasteRefusalText(2, 0), QStringLiteral("道路が敷地内を通るため、貼り付けできません。"));
  EXPECT_EQ(PasteRefusalText(3, 2), QStringLiteral("道路が敷地内を通るため、2回しか貼り付けできません。"));
}

TEST_F(PasteDialogTest, WithoutADirectionOnlyTheAxesAndTheCount) {
  Open(false, 0.0f);
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("条件付き貼り付け"));
  EXPECT_EQ(dialog->Box(0)->text(), QStringLiteral("0"));
  EXPECT_EQ(dialog->CountBox()->text(), QStringLiteral("1"));
  // Without a direction these two boxes have no meaning, so they are empty as well as disabled and
  // cannot show an offset that is not used.
  for (int i : {2, 3}) {
    EXPECT_FALSE(dialog->Box(i)->isEnabled());
    EXPECT_TRUE(dialog->Box(i)->text().isEmpty());
    EXPECT_FALSE(dialog->Caption(i)->isEnabled());
  }
  // Tab from the vertical box goes straight to the count; Up in box 0 round to box 1.
  dialog->Box(1)->setFocus();
  QTest::keyClick(dialog->Box(1), Qt::Key_Tab);
  EXPECT_TRUE(dialog->CountBox()->hasFocus());
  dialog->Box(0)->setFocus();
  // With boxes 2 and 3 out of the round, the box before 0 is 1.
  QTest::keyClick(dialog->Box(0), Qt::Key_Up);
  EXPECT_TRUE(dialog->Box(1)->hasFocus());
  // Up and Down do nothing in the count box; it takes digits only.
  dialog->CountBox()->setFocus();
  QTest::keyClick(dialog->CountBox(), Qt::Key_Up);
  EXPECT_TRUE(dialog->CountBox()->hasFocus());
  // The sign, point, comma and letter are dropped key by key, which leaves 3 and 2.
  Type(4, QStringLiteral("-3.,a2"));
  EXPECT_EQ(dialog->CountBox()->text(), QStringLiteral("32"));
}

TEST_F(PasteDialogTest, CountChecksWithTheirMessages) {
  Open(false, 0.0f);
  struct Case {
    const char* typed;
    QString message;  // empty: accepted
    int16_t kn;
  };
  // The rows run in order on one dialog: 100 is accepted first and becomes the restore point that
  // the next three refusals return to. Moving a row changes the kn expected after it.
  const Case cases[] = {
      {"100", {}, 100},
      {"101", QStringLiteral("データ（0 < 整数型 < 100）が不正です。"), 100},
      {"0", QStringLiteral("データ（0 < 整数型）が不正です。"), 100},
      {"", kNotReal, 100},
      {"7", {}, 7},
  };
  for (const Case& c : cases) {
    host.messages.clear();
    Type(4, QString::fromLatin1(c.typed));
    Enter(4);
    if (c.message.isEmpty()) {
      EXPECT_TRUE(host.messages.empty()) << c.typed;
      EXPECT_EQ(dialog->CountBox()->text(), QString::fromLatin1(c.typed));
    } else {
      EXPECT_EQ(host.messages, Messages{c.message}) << c.typed;
      // The box shows its restore point and keeps the focus.
      EXPECT_EQ(dialog->CountBox()->text(), QString::number(c.kn)) << c.typed;
      EXPECT_EQ(dialog->Cn(), 4);
      EXPECT_TRUE(dialog->CountBox()->hasFocus());
    }
    EXPECT_EQ(dialog->Kn(), c.kn) << c.typed;
  }
}

// Boxes 0 and 1 hold the offset along the axes, 2 and 3 the same offset along and across the
// direction. Confirming a box in one pair recomputes the other pair. At direction 0 the two agree,
// so 10 and 5 appear unchanged on both sides.
TEST_F(PasteDialogTest, TheTwoPairsFollowEachOther) {
  Open(true, 0.0f);
  Type(0, QStringLiteral("10"));
  Enter(0);
  EXPECT_EQ(dialog->Box(2)->text(), QStringLiteral("10"));
  EXPECT_EQ(dialog->Box(3)->text(), QStringLiteral("0"));
  Type(2, QStringLiteral("10"));
  Enter(2);
  Type(3, QStringLiteral("5"));
  Enter(3);
  EXPECT_EQ(dialog->Box(0)->text(), QStringLiteral("10"));
  EXPECT_EQ(dialog->Box(1)->text(), QStringLiteral("5"));
  // Esc shows what the box held when it was entered, computed or not.
  dialog->Box(0)->setFocus();
  // Box 0 was last filled by the computation from boxes 2 and 3, and Escape returns to that 10.
  QTest::keyClicks(dialog->Box(0), QStringLiteral("99"));
  QTest::keyClick(dialog->Box(0), Qt::Key_Escape);
  EXPECT_EQ(dialog->Box(0)->text(), QStringLiteral("10"));
  // Separators are read away and shown again grouped.
  Open(true, static_cast<float>(M_PI / 2));
  Type(0, QStringLiteral("1000.5"));
  Enter(0);
  EXPECT_EQ(dialog->Box(0)->text(), QStringLiteral("1,000.5"));
  EXPECT_FLOAT_EQ(dialog->Offsets().Hn, 1000.5f);
  // At 90 degrees an X offset lies across the direction, to its right.
  EXPECT_NEAR(dialog->Offsets().Pn, 0.0, 1e-3);
  EXPECT_NEAR(dialog->Offsets().An, -1000.5, 1e-3);
}

TEST_F(PasteDialogTest, OkPastesWhatTheCheckAllows) {
  Open(false, 0.0f);
  Type(0, QStringLiteral("1,500"));
  Enter(0);
  Type(1, QStringLiteral("-20"));
  Type(4, QStringLiteral("3"));
  // Box 1 and the count were typed without Enter, so OK has to take them over before it asks the
  // check.
  QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
  // One question for the whole count, not one for each copy.
  EXPECT_EQ(asked, std::vector<int16_t>{3});
  ASSERT_EQ(pasted.size(), 1u);
  EXPECT_FLOAT_EQ(pasted[0].offsets.Hn, 1500.0f);
  EXPECT_FLOAT_EQ(pasted[0].offsets.Vn, -20.0f);
  EXPECT_EQ(pasted[0].count, 3);
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(PasteDialogTest, ARefusedPasteOffersTheCountLeft) {
  Open(false, 0.0f);
  Type(4, QStringLiteral("5"));
  // Roads would cross the site at the third paste: two stay clear.
  answer = PasteAnswer{true, 2, PasteRefusalText(3, 2)};
  // The refusal carries the count that is still possible. The dialog puts it into the count box,
  // so a second OK would ask for 2 copies instead of 5.
  QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
  EXPECT_EQ(asked, std::vector<int16_t>{5});
  EXPECT_EQ(host.messages, Messages{QStringLiteral("道路が敷地内を通るため、2回しか貼り付けできません。")});
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_TRUE(pasted.empty());
  EXPECT_EQ(dialog->Kn(), 2);
  EXPECT_EQ(dialog->CountBox()->text(), QStringLiteral("2"));
  EXPECT_TRUE(dialog->CountBox()->hasFocus());
  // A site onto a layer that has one: the count left is 0, the box offers 1.
  answer = PasteAnswer{true, 0, PasteRefusalText(0, 0)};
  QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
  // A count of 0 would fail the box's own check, so the number offered does not go below 1.
  EXPECT_EQ(dialog->CountBox()->text(), QStringLiteral("1"));
  EXPECT_EQ(dialog->Kn(), 1);
  // Cancel ends it without a paste.
  QTest::mouseClick(dialog->CancelButton(), Qt::LeftButton);
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_TRUE(pasted.empty());
}

TEST_F(PasteDialogTest, AnOffsetThatIsNotANumberComesBackToItsBox) {
  Open(true, 0.3f);
  Type(2, QStringLiteral("-"));
  // Leaving the box runs its check, which fails for a lone minus sign and brings the focus back
  // from the count box.
  dialog->CountBox()->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(host.messages, Messages{kNotReal});
  EXPECT_EQ(dialog->Box(2)->text(), QStringLiteral("0"));
  EXPECT_EQ(dialog->Cn(), 2);
  EXPECT_TRUE(dialog->Box(2)->hasFocus());
  // Cancel after an invalid text: no message.
  host.messages.clear();
  Type(0, QStringLiteral("."));
  QTest::mouseClick(dialog->CancelButton(), Qt::LeftButton);
  EXPECT_TRUE(host.messages.empty());
  // Neither the refused text nor Cancel may reach the drawing window.
  EXPECT_TRUE(host.calls.empty());
}

// The paste's offsets are taken as the move's: any number a Single holds
// passes, however far; a run of digits past the largest Single is refused
// with the box's own message and no infinite offset reaches the paste.
TEST_F(PasteDialogTest, AnyOffsetASingleHoldsPasses) {
  Open(false, 0.0f);
  // Both texts get the same message: one has no digits, and the other, about 1e45, is beyond the
  // largest Single.
  for (const QString& typed : {QString(45, QLatin1Char('9')), QStringLiteral("-")}) {
    SCOPED_TRACE(typed.toStdString());
    host.messages.clear();
    Type(1, typed);
    Enter(1);
    EXPECT_EQ(host.messages, Messages{kNotReal});
    EXPECT_EQ(dialog->Box(1)->text(), QStringLiteral("0"));
  }
  host.messages.clear();
  Type(0, QStringLiteral("728,184"));
  Enter(0);
  // Typed without separators and far outside any sheet, it still passes, since the size of a
  // Single is the one limit on an offset.
  Type(1, QStringLiteral("-5000000"));
  Enter(1);
  EXPECT_TRUE(host.messages.empty());
  QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
  EXPECT_TRUE(host.messages.empty());
  ASSERT_EQ(pasted.size(), 1u);
  EXPECT_FLOAT_EQ(pasted[0].offsets.Hn, 728184.0f);
  EXPECT_FLOAT_EQ(pasted[0].offsets.Vn, -5000000.0f);
}

// A paste that the drawing window finds would take its last copy past the
// largest Single is refused with the box's own message before the window's
// own check: the dialog stays open and nothing is pasted.
TEST_F(PasteDialogTest, APastePastTheLargestSingleIsRefused) {
  // The host refuses by the text of the call, number included. It works nothing out itself; the
  // numbers below are an example that fits, since 2e38 is a valid Single but three times that,
  // 6e38, is not.
  host.refused.insert(QStringLiteral("SpecialPasteReachCheck(3)"));
  Open(false, 0.0f);
  Type(0, QStringLiteral("200,000,000,000,000,000,000,000,000,000,000,000,000"));
  Enter(0);
  Type(4, QStringLiteral("3"));
  Enter(4);
  ASSERT_TRUE(host.messages.empty());
  QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
  EXPECT_EQ(host.messages, Messages{kNotReal});
  EXPECT_TRUE(pasted.empty());
  // The reach is asked first, so a refusal there must end OK before the window's own check runs.
  EXPECT_TRUE(asked.empty()) << "the window's own check was asked after the refusal";
  EXPECT_TRUE(dialog->isVisible());
  // The count is kept as typed; this refusal offers no smaller one.
  EXPECT_EQ(dialog->Kn(), 3);
  EXPECT_EQ(dialog->Offsets().Hn, 2e38f);
}

// ---------------------------------------------------------------------------
// Enlarge/shrink

class ScaleDialogTest : public ::testing::Test {
 protected:
  // With fl true, options 2 and 3 and their boxes can be chosen as well; with false just the two
  // axes can. The dialog is new each time, but host keeps its calls and messages from one Open to
  // the next.
  void Open(bool fl) {
    dialog = std::make_unique<ArgFrm>(host);
    host.onCall = [this](const QString& call) {
      if (call == QStringLiteral("ArrangeFcs(3)")) applied.push_back(dialog->Values());
    };
    dialog->Prepare(fl);
    dialog->show();
    QApplication::processEvents();
  }
  void Ok() { QTest::mouseClick(dialog->OkButton(), Qt::LeftButton); }

  testing::RecordingHost host;
  std::unique_ptr<ArgFrm> dialog;
  std::vector<ArrangeValues> applied;
};

TEST_F(ScaleDialogTest, OpensOnTheHorizontalAtAHundred) {
  Open(false);
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("縮小/拡大"));
  EXPECT_TRUE(dialog->Option(0)->isChecked());
  EXPECT_EQ(dialog->Box(0)->text(), QStringLiteral("100"));
  EXPECT_TRUE(dialog->Box(0)->hasFocus());
  for (int i : {2, 3}) {
    EXPECT_FALSE(dialog->Option(i)->isEnabled());
    EXPECT_FALSE(dialog->Box(i)->isEnabled());
  }
  // 100 and 100.0 change nothing and ask nothing.
  for (const char* same : {"100", "100.0"}) {
    Open(true);
    testing::TypeInto(dialog->Box(0), QString::fromLatin1(same));
    // A scale of 100 percent is no change, so OK closes the dialog before the first question to
    // the window.
    Ok();
    EXPECT_FALSE(dialog->isVisible()) << same;
  }
  // Covers both rounds of the loop, as nothing cleared the host in between.
  EXPECT_TRUE(host.calls.empty());
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(ScaleDialogTest, PercentageChecks) {
  struct Case {
    const char* typed;
    QString message;  // empty: accepted
  };
  const QString range = QStringLiteral("データ（0 < 実数型 <= 50000）が不正です。");
  // 50000 comes first so that it is the restore point of all four refusals; it is also the upper
  // end of the range and is accepted. 33.5 comes last because it replaces that value.
  const Case cases[] = {
      {"50000", {}}, {"50001", range}, {"0", range}, {".", kNotReal}, {"", kNotReal}, {"33.5", {}},
  };
  Open(false);
  for (const Case& c : cases) {
    host.messages.clear();
    testing::TypeInto(dialog->Box(0), QString::fromLatin1(c.typed));
    QTest::keyClick(dialog->Box(0), Qt::Key_Return);
    if (c.message.isEmpty()) {
      EXPECT_TRUE(host.messages.empty()) << c.typed;
      EXPECT_FLOAT_EQ(dialog->Values().Ct, QString::fromLatin1(c.typed).toFloat()) << c.typed;
    } else {
      EXPECT_EQ(host.messages, Messages{c.message}) << c.typed;
      // Back to the last accepted percentage.
      EXPECT_EQ(dialog->Box(0)->text(), QStringLiteral("50000")) << c.typed;
      EXPECT_FLOAT_EQ(dialog->Values().Ct, 50000.0f);
    }
  }
  // A negative percentage cannot be typed.
  testing::TypeInto(dialog->Box(0), QStringLiteral("-50"));
  EXPECT_EQ(dialog->Box(0)->text(), QStringLiteral("50"));
}

TEST_F(ScaleDialogTest, EachDirectionRemembersItsPercentage) {
  Open(true);
  testing::TypeInto(dialog->Box(0), QStringLiteral("150"));
  // Choosing another direction accepts the 150 and keeps it for direction 0. Only the chosen
  // direction shows its percentage, so box 0 goes empty while its value is remembered.
  QTest::mouseClick(dialog->Option(1), Qt::LeftButton);
  EXPECT_TRUE(dialog->Box(1)->hasFocus());
  EXPECT_EQ(dialog->Box(1)->text(), QStringLiteral("100"));
  EXPECT_TRUE(dialog->Box(0)->text().isEmpty());
  EXPECT_EQ(dialog->Values().Cn, 1);
  testing::TypeInto(dialog->Box(1), QStringLiteral("80"));
  QTest::mouseClick(dialog->Option(0), Qt::LeftButton);
  EXPECT_EQ(dialog->Box(0)->text(), QStringLiteral("150"));
  EXPECT_TRUE(dialog->Box(1)->text().isEmpty());
  // The unit label of the azimuth direction takes the focus into its box.
  QTest::mousePress(dialog->Unit(3), Qt::LeftButton);
  EXPECT_TRUE(dialog->Box(3)->hasFocus());
  EXPECT_EQ(dialog->Values().Cn, 3);
  EXPECT_TRUE(dialog->Option(3)->isChecked());
  QTest::mouseRelease(dialog->Unit(3), Qt::LeftButton);
  // Up and Down go round the available directions.
  QTest::keyClick(dialog->Box(3), Qt::Key_Down);
  EXPECT_TRUE(dialog->Box(0)->hasFocus());
  EXPECT_EQ(dialog->Box(0)->text(), QStringLiteral("150"));
  // Cancel forgets them: the next opening starts at 100 everywhere.
  QTest::mouseClick(dialog->CancelButton(), Qt::LeftButton);
  EXPECT_FALSE(dialog->isVisible());
  // The same dialog is prepared again instead of calling Open, which would make a new one and
  // could not show that Cancel cleared the percentages.
  dialog->Prepare(true);
  dialog->show();
  QApplication::setActiveWindow(dialog.get());
  // A box has the focus only while its window is active, and the dialog was hidden in between.
  ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
  EXPECT_EQ(dialog->Box(0)->text(), QStringLiteral("100"));
  QTest::mouseClick(dialog->Option(1), Qt::LeftButton);
  EXPECT_EQ(dialog->Box(1)->text(), QStringLiteral("100"));
}

TEST_F(ScaleDialogTest, WithoutADirectionUpAndDownStayOnTheAxes) {
  Open(false);
  // With directions 2 and 3 unavailable, the round has just two stops, so Up from 0 lands on 1.
  QTest::keyClick(dialog->Box(0), Qt::Key_Up);
  EXPECT_TRUE(dialog->Box(1)->hasFocus());
  EXPECT_EQ(dialog->Values().Cn, 1);
  QTest::keyClick(dialog->Box(1), Qt::Key_Down);
  EXPECT_TRUE(dialog->Box(0)->hasFocus());
  // A press on an unavailable unit label does nothing.
  QTest::mouseClick(dialog->Unit(2), Qt::LeftButton);
  EXPECT_TRUE(dialog->Box(0)->hasFocus());
}

// An enlargement whose result the drawing cannot hold is refused with the
// box's own message before the road and the arcs are asked; the dialog stays
// with the typed percentage.
TEST_F(ScaleDialogTest, AnEnlargementTheDrawingCannotHoldIsRefused) {
  Open(false);
  host.refused = {QStringLiteral("ArrangeReachCheck(3)")};
  testing::TypeInto(dialog->Box(0), QStringLiteral("200"));
  Ok();
  EXPECT_EQ(host.messages, Messages{QStringLiteral("データ（実数型）が不正です。")});
  // The list holds this one call: the road and arc checks are not reached once the reach is
  // refused.
  EXPECT_EQ(host.calls, (Calls{"ArrangeReachCheck(3)"}));
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(dialog->Box(0)->text(), QStringLiteral("200"));
  EXPECT_TRUE(applied.empty());
}

TEST_F(ScaleDialogTest, OkAsksTheRoadAndTheArcThenScales) {
  Open(true);
  host.refused = {QStringLiteral("ArrangeCheck(3)")};
  QTest::mouseClick(dialog->Option(2), Qt::LeftButton);
  // The percentage decides the wording of a refusal: 150 is above 100 and says enlarge, 50 below
  // says that it cannot shrink.
  testing::TypeInto(dialog->Box(2), QStringLiteral("150"));
  Ok();
  EXPECT_EQ(host.messages, Messages{QStringLiteral("道路が敷地内を通るため、拡大できません。")});
  EXPECT_TRUE(dialog->isVisible());
  testing::TypeInto(dialog->Box(2), QStringLiteral("50"));
  Ok();
  EXPECT_EQ(host.messages.back(), QStringLiteral("道路が敷地内を通るため、縮小できません。"));
  // The typed percentage stays for another try.
  EXPECT_EQ(dialog->Box(2)->text(), QStringLiteral("50"));
  // With the road no longer refused, OK gets one step further and stops at the arcs.
  host.refused = {QStringLiteral("ArrangeArcCheck(0)")};
  Ok();
  EXPECT_EQ(host.messages.back(), QStringLiteral("楕円のｱｽﾍﾟｸﾄ比が制限外になるため、縮小できません。"));
  host.refused.clear();
  // Drops the calls of the refused tries, so that the list below is one complete OK.
  host.calls.clear();
  Ok();
  // The order matters: the call that changes the drawing comes last, after each of the three
  // questions has been allowed.
  EXPECT_EQ(host.calls, (Calls{"ArrangeReachCheck(3)", "ArrangeCheck(3)", "ArrangeArcCheck(0)", "ArrangeFcs(3)"}));
  ASSERT_EQ(applied.size(), 1u);
  EXPECT_EQ(applied[0].Cn, 2);
  EXPECT_FLOAT_EQ(applied[0].Ct, 50.0f);
  EXPECT_FALSE(dialog->isVisible());
}

TEST_F(ScaleDialogTest, AnInvalidPercentageAtOkIsReportedOnce) {
  Open(false);
  testing::TypeInto(dialog->Box(0), QStringLiteral("0"));
  // The click takes the focus from the box and presses OK, two occasions to check the same text;
  // the user must see one message.
  Ok();
  EXPECT_EQ(host.messages, Messages{QStringLiteral("データ（0 < 実数型 <= 50000）が不正です。")});
  EXPECT_TRUE(host.calls.empty());
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(dialog->Box(0)->text(), QStringLiteral("100"));
}

// ---------------------------------------------------------------------------
// Flip/rotate

class TurnDialogTest : public ::testing::Test {
 protected:
  // With fl false, options 2 and 3 are disabled; options 0 and 1 and the rotation, 4, can be
  // chosen either way.
  void Open(bool fl) {
    dialog = std::make_unique<RolFrm>(host);
    host.onCall = [this](const QString& call) {
      if (call == QStringLiteral("ArrangeFcs(2)")) applied.push_back(dialog->Values());
    };
    dialog->Prepare(fl);
    dialog->show();
    QApplication::processEvents();
  }
  void Ok() { QTest::mouseClick(dialog->OkButton(), Qt::LeftButton); }
  void Angle(const QString& typed) { testing::TypeInto(dialog->AngleBox(), typed); }

  testing::RecordingHost host;
  std::unique_ptr<RolFrm> dialog;
  std::vector<ArrangeValues> applied;
};

TEST_F(TurnDialogTest, FlipsAskTheRoadThenFlip) {
  Open(false);
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("反転/回転"));
  EXPECT_TRUE(dialog->Option(0)->isChecked());
  EXPECT_TRUE(dialog->Option(0)->hasFocus());
  EXPECT_TRUE(dialog->AngleBox()->text().isEmpty());
  // These two flips need a direction, and the dialog was opened without one.
  EXPECT_FALSE(dialog->Option(2)->isEnabled());
  EXPECT_FALSE(dialog->Option(3)->isEnabled());
  QTest::mouseClick(dialog->Option(1), Qt::LeftButton);
  host.refused = {QStringLiteral("ArrangeCheck(2)")};
  Ok();
  EXPECT_EQ(host.messages, Messages{QStringLiteral("道路が敷地内を通るため、反転できません。")});
  EXPECT_TRUE(dialog->isVisible());
  host.refused.clear();
  // The choice survived the refusal, so pressing OK again is enough and flip 1 is applied.
  Ok();
  ASSERT_EQ(applied.size(), 1u);
  EXPECT_EQ(applied[0].Cn, 1);
  EXPECT_FALSE(dialog->isVisible());
}

TEST_F(TurnDialogTest, AngleChecks) {
  Open(true);
  QTest::mouseClick(dialog->Option(4), Qt::LeftButton);
  EXPECT_TRUE(dialog->AngleBox()->hasFocus());
  EXPECT_EQ(dialog->AngleBox()->text(), QStringLiteral("0"));
  EXPECT_EQ(dialog->Values().Cn, 4);
  struct Case {
    const char* typed;
    QString message;
    float ct;  // Ct afterwards
  };
  const QString range = QStringLiteral("指定角度 (|実数型| <= 360) が不正です。");
  // The ends of the range count as valid, so 360 passes and -360.5 does not. The rows share one
  // dialog, and each refusal returns to the angle accepted before it: 361 goes back to -90, -360.5
  // to 12.5.
  const Case cases[] = {
      {"-90", {}, -90.0f}, {"361", range, -90.0f}, {"12.5", {}, 12.5f}, {"-360.5", range, 12.5f},
      {"-", kNotReal, 12.5f}, {"360", {}, 360.0f},
  };
  for (const Case& c : cases) {
    host.messages.clear();
    Angle(QString::fromLatin1(c.typed));
    QTest::keyClick(dialog->AngleBox(), Qt::Key_Return);
    if (c.message.isEmpty())
      EXPECT_TRUE(host.messages.empty()) << c.typed;
    else
      EXPECT_EQ(host.messages, Messages{c.message}) << c.typed;
    EXPECT_FLOAT_EQ(dialog->Values().Ct, c.ct) << c.typed;
    // Accepted as typed; refused, back to the last accepted angle.
    const QString shown = c.message.isEmpty() ? QString::fromLatin1(c.typed) : paramdlg::ShowSingle(c.ct);
    EXPECT_EQ(dialog->AngleBox()->text(), shown) << c.typed;
  }
}

// A full turn in either direction ends where it began and counts as an angle of 0. The first OK
// then empties and greys the box without a message or a call; the second finds no number in it and
// says so.
TEST_F(TurnDialogTest, NoTurnAtAllKeepsTheDialogOpen) {
  for (const char* none : {"360", "-360", "0"}) {
    Open(true);
    host.messages.clear();
    QTest::mouseClick(dialog->Option(4), Qt::LeftButton);
    Angle(QString::fromLatin1(none));
    Ok();
    EXPECT_TRUE(dialog->isVisible()) << none;
    EXPECT_TRUE(dialog->AngleBox()->text().isEmpty()) << none;
    EXPECT_TRUE(dialog->AngleBox()->IsGrey()) << none;
    EXPECT_EQ(dialog->Values().Cn, 4);
    EXPECT_FLOAT_EQ(dialog->Values().Ct, 0.0f);
    EXPECT_TRUE(host.messages.empty()) << none;
    // A second OK with the box still empty.
    Ok();
    EXPECT_EQ(host.messages, Messages{kNotReal}) << none;
  }
  // No round cleared the calls, so this holds for all three angles and both presses of OK.
  EXPECT_TRUE(host.calls.empty());
}

TEST_F(TurnDialogTest, RotationAsksTheRoadThenTurns) {
  Open(false);
  // The unit label chooses the rotation.
  QTest::mouseClick(dialog->Unit(), Qt::LeftButton);
  EXPECT_TRUE(dialog->AngleBox()->hasFocus());
  Angle(QStringLiteral("90"));
  // Up goes to the last available flip.
  QTest::keyClick(dialog->AngleBox(), Qt::Key_Up);
  EXPECT_TRUE(dialog->Option(1)->hasFocus());
  EXPECT_EQ(dialog->Values().Cn, 1);
  QTest::mouseClick(dialog->Option(4), Qt::LeftButton);
  // The angle was kept while a flip was chosen and comes back with the rotation.
  EXPECT_EQ(dialog->AngleBox()->text(), QStringLiteral("90"));
  host.refused = {QStringLiteral("ArrangeCheck(2)")};
  Ok();
  EXPECT_EQ(host.messages, Messages{QStringLiteral("道路が敷地内を通るため、回転できません。")});
  EXPECT_EQ(dialog->AngleBox()->text(), QStringLiteral("90"));
  host.refused.clear();
  Ok();
  ASSERT_EQ(applied.size(), 1u);
  EXPECT_EQ(applied[0].Cn, 4);
  EXPECT_FLOAT_EQ(applied[0].Ct, 90.0f);
  EXPECT_FALSE(dialog->isVisible());
}

// A flip or turn whose result the drawing cannot hold (the drawing window
// finds it) is refused with the box's own message before the road is asked;
// the dialog stays with its choice and nothing is applied.
TEST_F(TurnDialogTest, AFlipOrTurnTheDrawingCannotHoldIsRefused) {
  Open(false);
  host.refused = {QStringLiteral("ArrangeReachCheck(2)")};
  // The three choices open to a dialog without a direction: two flips and the rotation, which also
  // needs an angle before it can ask anything.
  for (const int option : {0, 1, 4}) {
    SCOPED_TRACE(option);
    QTest::mouseClick(dialog->Option(option), Qt::LeftButton);
    if (option == 4) Angle(QStringLiteral("90"));
    host.messages.clear();
    host.calls.clear();
    Ok();
    EXPECT_EQ(host.messages, Messages{QStringLiteral("データ（実数型）が不正です。")});
    EXPECT_EQ(host.calls, (Calls{"ArrangeReachCheck(2)"}));
    EXPECT_TRUE(dialog->isVisible());
    // The choice is left standing, so the user can change the selection or the angle and try
    // again.
    EXPECT_EQ(dialog->Values().Cn, option);
  }
  EXPECT_TRUE(applied.empty());
}

TEST_F(TurnDialogTest, CancelWithTheRotationChosenForgetsTheAngle) {
  Open(true);
  QTest::mouseClick(dialog->Option(4), Qt::LeftButton);
  Angle(QStringLiteral("45"));
  QTest::keyClick(dialog->AngleBox(), Qt::Key_Return);
  EXPECT_FLOAT_EQ(dialog->Values().Ct, 45.0f);
  QTest::mouseClick(dialog->CancelButton(), Qt::LeftButton);
  EXPECT_FALSE(dialog->isVisible());
  // The angle had been accepted with Enter, so this shows that Cancel resets a stored value and
  // not just the text in the box.
  EXPECT_FLOAT_EQ(dialog->Values().Ct, 0.0f);
  EXPECT_TRUE(host.calls.empty());
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(TurnDialogTest, AnInvalidAngleAtOkIsReportedOnce) {
  Open(false);
  QTest::mouseClick(dialog->Option(4), Qt::LeftButton);
  Angle(QStringLiteral("400"));
  Ok();
  EXPECT_EQ(host.messages, Messages{QStringLiteral("指定角度 (|実数型| <= 360) が不正です。")});
  EXPECT_TRUE(host.calls.empty());
  EXPECT_TRUE(dialog->isVisible());
  // No angle was accepted since the rotation was chosen, so the restore point is still the 0 it
  // starts with.
  EXPECT_EQ(dialog->AngleBox()->text(), QStringLiteral("0"));
}

// ---------------------------------------------------------------------------
// Pictures of the dialogs for the eye, written under a virtual X server:
//   HGN_SHOT_DIR=out test_dialogs --gtest_also_run_disabled_tests --gtest_filter=EditDialogWindows.*

// Shows a dialog as the active window, as its opener does.
void ShowActive(QWidget& w) {
  w.show();
  QApplication::setActiveWindow(&w);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
}

// Pending events are handled first so that the picture has the latest text and focus. The folder
// must already exist, because save does not create it; a failed save is reported with the
// picture's name.
void Shoot(QWidget& w, const QString& name) {
  QApplication::processEvents();
  const QString out = QString::fromLocal8Bit(qgetenv("HGN_SHOT_DIR"));
  EXPECT_TRUE(w.grab().save(out + QStringLiteral("/") + name + QStringLiteral(".png"))) << name.toStdString();
}

// GoogleTest skips names that begin with DISABLED_ unless told to run them, so ordinary runs write
// no pictures.
TEST(EditDialogWindows, DISABLED_Screenshots) {
  ASSERT_FALSE(qgetenv("HGN_SHOT_DIR").isEmpty());
  testing::RecordingHost host;
  PstFrm paste(host);
  paste.Prepare(false, 0.0f);
  ShowActive(paste);
  Shoot(paste, QStringLiteral("paste-dialog"));
  // Each dialog is hidden before it is prepared with a direction, so it opens anew for its second
  // picture.
  paste.hide();
  paste.Prepare(true, 0.5f);
  ShowActive(paste);
  testing::TypeInto(paste.Box(0), QStringLiteral("1500"));
  // Enter makes the dialog work out the offsets along and across the direction, so the picture
  // shows both pairs filled.
  QTest::keyClick(paste.Box(0), Qt::Key_Return);
  Shoot(paste, QStringLiteral("paste-dialog-direction"));
  paste.hide();

  ArgFrm scale(host);
  scale.Prepare(false);
  ShowActive(scale);
  Shoot(scale, QStringLiteral("scale-dialog"));
  scale.hide();
  scale.Prepare(true);
  ShowActive(scale);
  QTest::mouseClick(scale.Option(2), Qt::LeftButton);
  testing::TypeInto(scale.Box(2), QStringLiteral("50"));
  Shoot(scale, QStringLiteral("scale-dialog-direction"));
  scale.hide();

  RolFrm turn(host);
  turn.Prepare(false);
  ShowActive(turn);
  Shoot(turn, QStringLiteral("turn-dialog"));
  turn.hide();
  turn.Prepare(true);
  ShowActive(turn);
  QTest::mouseClick(turn.Option(4), Qt::LeftButton);
  // No Enter follows, so the angle is pictured while it is still being typed.
  testing::TypeInto(turn.AngleBox(), QStringLiteral("-45"));
  Shoot(turn, QStringLiteral("turn-dialog-angle"));
  turn.hide();
}

}  // namespace
}  // namespace hgn
