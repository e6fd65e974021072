// The print dialog and the site contour dialog of the started program,
// confirmed with OK as a user does; what they ask for is what is stored.
#include <gtest/gtest.h>

#include <utility>

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "app/message_boxes.h"
#include "dialogs/contour_dialog.h"
#include "dialogs/number_box.h"
#include "dialogs/print_dialog.h"
#include "model/kind_rows.h"
#include "ui/desktop/desktop_fixture.h"
#include "ui/desktop/spool_printer.h"

namespace hgn {
namespace {

class MoreDialogs : public testing::DesktopProgram {};

TEST_F(MoreDialogs, ThePrintDialogsChosenLayersAreStoredWithTheProject) {
  testing::SpoolPrinter printer;
  bool answered = false;
  WhenActive<PrnFrm>(
      [this](PrnFrm& d) {
        x.Click(d.Option(2));  // chosen layers
        TypeOver(d.ListBox(), QStringLiteral("1-2"));
        Shot(QStringLiteral("print-dialog"));
        x.Click(d.Command(0));
      },
      &answered);
  ASSERT_TRUE(Menu(QStringLiteral("ﾌｧｲﾙ"), QStringLiteral("印刷")));
  HGN_WAIT_FOR(answered && testing::ActiveOf<PrnFrm>() == nullptr, "the print dialog was not answered");
  // Layers 1 and 2 went to the printer.
  HGN_EXPECT_WAIT_FOR(printer.Printed(), "nothing was printed");
  auto rs = Work().OpenTable("Project");
  ASSERT_TRUE(rs.ok());
  EXPECT_EQ(rs->Int16("PrnArea").value_or(-1), 2);
  EXPECT_EQ(rs->Text("PrnStr").value_or(QString()), QStringLiteral("1-2"));
}

TEST_F(MoreDialogs, ThePrintDialogsListBoxAsTheUserMeetsIt) {
  testing::SpoolPrinter printer;
  AnswerMessages();
  bool answered = false;
  WhenActive<PrnFrm>(
      [this](PrnFrm& d) {
        QLineEdit* list = d.ListBox();
        x.Click(d.Option(2));
        TypeOver(list, QStringLiteral("1-2"));
        x.Key(QStringLiteral("Return"));
        x.Settle();
        EXPECT_TRUE(d.isVisible());  // Enter takes the list and closes nothing
        // Another range empties the list box; a click into it chooses the
        // layer list again, brings the list back and selects it whole.
        x.Click(d.Option(0));
        HGN_WAIT_FOR(d.Cn() == 0 && list->text().isEmpty(), "the first option did not empty the list");
        x.Click(list);
        HGN_WAIT_FOR(list->hasFocus() && d.Cn() == 2, "the list box did not take the range");
        x.Settle();
        EXPECT_TRUE(d.Option(2)->isChecked());
        EXPECT_EQ(list->text(), QStringLiteral("1-2"));
        EXPECT_EQ(list->selectedText(), QStringLiteral("1-2"));
        Shot(QStringLiteral("print-dialog-list-selected"));
        // A letter is dropped; a refused list brings the accepted one back.
        x.Type(QStringLiteral("3-2x"));
        x.Settle();
        EXPECT_EQ(list->text(), QStringLiteral("3-2"));
        x.Key(QStringLiteral("Return"));
        HGN_WAIT_FOR(messages_.size() == 1 && !answering_, "the refused list showed no message");
        EXPECT_EQ(messages_.value(0), QStringLiteral("印刷範囲が正しくありません。"));
        HGN_WAIT_FOR(list->text() == QStringLiteral("1-2"), "the accepted list did not come back");
        // Back in front after the message, the dialog puts the focus on the
        // chosen range's option.
        HGN_WAIT_FOR(d.Option(2)->hasFocus(), "the focus did not go to the chosen range");
        EXPECT_EQ(d.Cn(), 2);
        Shot(QStringLiteral("print-dialog-after-refusal"));
        // Esc puts the last accepted list back and leaves the dialog open.
        x.Click(list);
        x.Type(QStringLiteral(",5"));
        x.Key(QStringLiteral("Escape"));
        x.Settle();
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(list->text(), QStringLiteral("1-2"));
        // A refused list stops OK: the click that brought the focus to OK is
        // spent on the message, and nothing is printed.
        x.Click(list);
        x.Type(QStringLiteral("0,3"));
        x.Click(d.Command(0));
        HGN_WAIT_FOR(messages_.size() == 2 && !answering_, "OK with a refused list showed no message");
        HGN_WAIT_FOR(d.Option(2)->hasFocus(), "the focus did not go to the chosen range");
        x.Settle();
        EXPECT_TRUE(d.isVisible());
        EXPECT_FALSE(d.Accepted());
        EXPECT_EQ(list->text(), QStringLiteral("1-2"));
        x.Click(d.Command(1));
      },
      &answered);
  ASSERT_TRUE(Menu(QStringLiteral("ﾌｧｲﾙ"), QStringLiteral("印刷")));
  HGN_WAIT_FOR(answered && testing::ShownOf<PrnFrm>() == nullptr, "the print dialog was not answered");
  x.Settle();
  // Cancelled: nothing printed, the project's range unchanged.
  EXPECT_EQ(printer.jobs, 0);
  auto rs = Work().OpenTable("Project");
  ASSERT_TRUE(rs.ok());
  EXPECT_EQ(rs->Int16("PrnArea").value_or(-1), 0);
}

TEST_F(MoreDialogs, TheContourDialogsStartAndStepAreStoredOnTheLayer) {
  ASSERT_NE(doc, nullptr);
  AddObject(5, {{"Pt(1)_X", 0.0f}, {"Pt(1)_Y", 0.0f}, {"Pt(2)_X", 20000.0f}, {"Pt(2)_Y", 0.0f}, {"Pt(3)_X", 0.0f},
                {"Pt(3)_Y", 15000.0f}, {"Zp(1)", 0.0f}, {"Zp(2)", 2000.0f}, {"Zp(3)", 4000.0f}});
  Shown();
  bool answered = false;
  WhenActive<CntFrm>(
      [this](CntFrm& d) {
        x.Click(d.Option(0));  // shown
        TypeOver(d.Box(0), QStringLiteral("500"));
        TypeOver(d.Box(1), QStringLiteral("1,000"));
        Shot(QStringLiteral("contour-dialog"));
        x.Click(d.OkButton());
      },
      &answered);
  ASSERT_TRUE(Menu(QStringLiteral("表示"), QStringLiteral("敷地等高線")));
  HGN_WAIT_FOR(answered && testing::ActiveOf<CntFrm>() == nullptr, "the contour dialog was not answered");
  Shot(QStringLiteral("contour-after"));
  auto ly = OpenLayerRow(Work(), doc->nowLayer());
  ASSERT_TRUE(ly.ok());
  EXPECT_TRUE(ly->Bool("Zf").value_or(false));
  EXPECT_FLOAT_EQ(ly->Single("Zp(2)_X").value_or(-1), 500.0f);
  EXPECT_FLOAT_EQ(ly->Single("Zp(2)_Y").value_or(-1), 1000.0f);
}

// The contour dialog's boxes at the keyboard, in two openings: Down and Up
// move between the two boxes; an increment of 0 and a "-" left by Tab are
// refused with their messages, the box shows what it held and keeps the
// focus; Esc puts back the value the box had when it was entered; Cancel
// writes nothing to the layer.
TEST_F(MoreDialogs, TheContourDialogsBoxesTakeTheirKeys) {
  ASSERT_NE(doc, nullptr);
  AddObject(5, {{"Pt(1)_X", 0.0f}, {"Pt(1)_Y", 0.0f}, {"Pt(2)_X", 20000.0f}, {"Pt(2)_Y", 0.0f}, {"Pt(3)_X", 0.0f},
                {"Pt(3)_Y", 15000.0f}, {"Zp(1)", 0.0f}, {"Zp(2)", 2000.0f}, {"Zp(3)", 4000.0f}});
  Shown();
  AnswerMessages();
  auto layerValues = [this] {
    auto ly = OpenLayerRow(Work(), doc->nowLayer());
    EXPECT_TRUE(ly.ok());
    return std::make_pair(ly->Single("Zp(2)_X").value_or(-1), ly->Single("Zp(2)_Y").value_or(-1));
  };
  for (int walk = 0; walk < 2; ++walk) {
    SCOPED_TRACE(walk);
    messages_.clear();
    std::pair<float, float> before;
    bool answered = false;
    WhenActive<CntFrm>(
        [&](CntFrm& d) {
          before = layerValues();  // as the opener left the layer
          NumberBox* start = d.Box(0);
          NumberBox* step = d.Box(1);
          HGN_WAIT_FOR(start->hasFocus(), "the start box has no focus");
          x.Key(QStringLiteral("Down"));
          HGN_WAIT_FOR(step->hasFocus(), "Down did not reach the increment box");
          const QString held = step->text();
          // An increment of 0: refused, the box shows what it held.
          x.Key(QStringLiteral("ctrl+a"));
          x.Type(QStringLiteral("0"));
          x.Key(QStringLiteral("Return"));
          HGN_WAIT_FOR(messages_.size() == 1 && !answering_, "the increment 0 showed no message");
          EXPECT_EQ(messages_.value(0), QStringLiteral("データ（0 < 実数型）が不正です。"));
          HGN_EXPECT_WAIT_FOR(step->hasFocus() && step->text() == held,
                              "after the refusal the increment box shows " + step->text().toStdString());
          // A "-" left by Tab: refused, the focus comes back to the box.
          x.Key(QStringLiteral("ctrl+a"));
          x.Type(QStringLiteral("-"));
          x.Key(QStringLiteral("Tab"));
          HGN_WAIT_FOR(messages_.size() == 2 && !answering_, "the \"-\" showed no message");
          EXPECT_EQ(messages_.value(1), QStringLiteral("データ（実数型）が不正です。"));
          HGN_EXPECT_WAIT_FOR(step->hasFocus() && step->text() == held, "the focus did not come back to the box");
          // Up to the start box; Esc there puts back what it held.
          x.Key(QStringLiteral("Up"));
          HGN_WAIT_FOR(start->hasFocus(), "Up did not reach the start box");
          const QString startHeld = start->text();
          x.Key(QStringLiteral("ctrl+a"));
          x.Type(QStringLiteral("1,500"));
          x.Key(QStringLiteral("Escape"));
          x.Settle();
          EXPECT_EQ(start->text(), startHeld);
          EXPECT_TRUE(d.isVisible()) << "Esc closed the dialog";
          // A valid start typed, then Cancel: nothing is written.
          x.Key(QStringLiteral("ctrl+a"));
          x.Type(QStringLiteral("1,500"));
          x.Click(d.CancelButton());
        },
        &answered);
    ASSERT_TRUE(Menu(QStringLiteral("表示"), QStringLiteral("敷地等高線")));
    HGN_WAIT_FOR(answered && testing::ShownOf<CntFrm>() == nullptr, "the contour dialog was not answered");
    x.Settle();
    EXPECT_EQ(layerValues(), before) << "Cancel wrote to the layer";
    EXPECT_EQ(messages_.size(), 2) << messages_.join(u'|').toStdString();
  }
}

}  // namespace
}  // namespace hgn
