// The font dialog offscreen: the size box's checks with their messages, the
// size steps through the list, the boxes of mixed values and the sample,
// OK calling the window back and Cancel putting an invalid size back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "dialogs/font_dialog.h"
#include "dialogs/typing.h"

namespace hgn {
namespace {

class FontHost : public StyleDialogHost {
 public:
  int16_t DlgMsgShow(const QString& text, int16_t, const QString& caption) override {
    messages.push_back(text);
    captions.push_back(caption);
    return 1;
  }
  bool AskActive(const QString&, int16_t) override { return false; }
  void RunActive(const QString& operation, int16_t) override {
    calls.push_back(operation);
    if (probe != nullptr) size = probe->Values().Sz;
  }
  void SetButtonPressFlag() override { ++presses; }
  std::optional<int32_t> ChooseColour(int16_t target, int32_t, const QPoint&) override {
    targets.push_back(target);
    return 0x00FF00;
  }
  std::vector<QString> messages, captions, calls;
  std::vector<int16_t> targets;
  FontFrm* probe = nullptr;
  float size = 0.0F;
  int presses = 0;
};

void Open(FontFrm& d) {
  d.SetValues(FontValues{QStringLiteral("IPAGothic"), 12.0F, 2, 1, 0, 0x0000FF, 1, 0xFFFFC0});
  d.SetCn(0);
  d.show();
  QApplication::setActiveWindow(&d);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
}

TEST(FontDialog, SizeChecksAndTheirMessages) {
  struct Case {
    const char* typed;
    const char* message;  // nullptr: accepted
    float size;
  };
  const Case cases[] = {
      {"0", "指定ｻｲｽﾞ (実数型 > 0) が不正です。", 0},
      {"1639", "指定ｻｲｽﾞ (実数型 <= 1638) が不正です。", 0},
      {"1.2.3", "データ（実数型）が不正です。", 0},
      {"1638", nullptr, 1638.0F},
      {"0.5", nullptr, 0.5F},
      {"", nullptr, -1.0F},
  };
  for (const Case& c : cases) {
    FontHost host;
    FontFrm d(host);
    Open(d);
    testing::TypeInto(d.SizeBox(), QString::fromUtf8(c.typed));
    QTest::keyClick(d.SizeBox(), Qt::Key_Return);
    EXPECT_TRUE(d.isVisible()) << c.typed;
    if (c.message == nullptr) {
      EXPECT_TRUE(host.messages.empty()) << c.typed;
      EXPECT_EQ(d.Values().Sz, c.size) << c.typed;
    } else {
      ASSERT_EQ(host.messages.size(), 1U) << c.typed;
      EXPECT_EQ(host.messages[0], QString::fromUtf8(c.message));
      EXPECT_EQ(host.captions[0], QStringLiteral("Hikagenomics"));
      EXPECT_EQ(d.Values().Sz, 12.0F) << c.typed;  // never taken
      EXPECT_EQ(d.SizeBox()->text(), "12") << c.typed;
      EXPECT_EQ(QApplication::focusWidget(), d.SizeBox()) << c.typed;
    }
    d.hide();
  }
}

TEST(FontDialog, SizeStepsThroughTheList) {
  struct Case {
    float from;
    bool up;
    float to;
  };
  const Case cases[] = {
      {13.0F, true, 12.0F},  {13.0F, false, 14.0F}, {100.0F, false, 8.0F}, {100.0F, true, 100.0F},
      {72.0F, false, 72.0F}, {-1.0F, false, 8.0F},  {-1.0F, true, -1.0F},  {5.0F, true, 5.0F},
      {10.5F, true, 10.0F},  {10.5F, false, 11.0F}, {8.0F, true, 8.0F},
  };
  for (const Case& c : cases) EXPECT_EQ(FontSizeStepped(c.from, c.up), c.to) << c.from << " " << c.up;
  // On the box: Up and Down.
  FontHost host;
  FontFrm d(host);
  Open(d);
  d.SizeBox()->setFocus();
  QTest::keyClick(d.SizeBox(), Qt::Key_Down);
  EXPECT_EQ(d.Values().Sz, 14.0F);
  EXPECT_EQ(d.SizeBox()->text(), "14");
  QTest::keyClick(d.SizeBox(), Qt::Key_Up);
  QTest::keyClick(d.SizeBox(), Qt::Key_Up);
  EXPECT_EQ(d.SizeBox()->text(), "11");
  // Esc puts back the size of the last Enter (the opening's here).
  QTest::keyClick(d.SizeBox(), Qt::Key_Escape);
  EXPECT_EQ(d.Values().Sz, 12.0F);
}

TEST(FontDialog, MixedValuesAreEmptyBoxesAndHideTheSample) {
  FontHost host;
  FontFrm d(host);
  Open(d);
  EXPECT_TRUE(d.SampleShown());
  EXPECT_EQ(d.StrikeBox()->currentText(), "False");
  EXPECT_EQ(d.UnderlineBox()->currentText(), "True");  // 0 is on
  EXPECT_EQ(d.StyleBox()->currentText(), QStringLiteral("太字"));
  // The sample is drawn in the text colour on the opaque back colour.
  const QImage& img = d.Sample()->Image();
  bool blue = false, back = false;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      blue = blue || QColor(img.pixel(x, y)) == QColor(0xFF, 0, 0);
      back = back || QColor(img.pixel(x, y)) == QColor(0xC0, 0xFF, 0xFF);
    }
  EXPECT_TRUE(blue);  // 0x0000FF is red in the program's byte order
  EXPECT_TRUE(back);
  // Backspace in the face box makes the face mixed: the sample goes.
  d.FaceBox()->setFocus();
  QTest::keyClick(d.FaceBox(), Qt::Key_Backspace);
  EXPECT_TRUE(d.Values().Fn.isEmpty());
  EXPECT_EQ(d.FaceBox()->currentIndex(), -1);
  EXPECT_FALSE(d.SampleShown());
  // Choosing a face defines it again.
  d.FaceBox()->setCurrentIndex(0);
  EXPECT_FALSE(d.Values().Fn.isEmpty());
  EXPECT_TRUE(d.SampleShown());
  d.hide();
  // Opened with mixed values: empty boxes.
  FontValues mixed = d.Values();
  mixed.Sty = -1;
  mixed.Scn = -1;
  mixed.CC = -1;
  d.SetValues(mixed);
  d.show();
  QApplication::processEvents();
  EXPECT_EQ(d.StyleBox()->currentIndex(), -1);
  EXPECT_EQ(d.StrikeBox()->currentIndex(), -1);
  EXPECT_EQ(d.ColourField()->text(), "");
  EXPECT_FALSE(d.SampleShown());
}

TEST(FontDialog, OkCallsBackAndCancelPutsTheSizeBack) {
  FontHost host;
  FontFrm d(host);
  host.probe = &d;
  Open(d);
  // The colour boxes open the palette for targets 2 and 3.
  QTest::mouseClick(d.ColourButton(0), Qt::LeftButton);
  QTest::mouseClick(d.ColourButton(1), Qt::LeftButton);
  EXPECT_EQ(host.targets, (std::vector<int16_t>{2, 3}));
  EXPECT_EQ(d.Values().CC, 0x00FF00);
  EXPECT_EQ(d.Values().CBC, 0x00FF00);
  testing::TypeInto(d.SizeBox(), QStringLiteral("20"));
  QTest::mouseClick(d.OkButton(), Qt::LeftButton);
  EXPECT_EQ(host.calls, (std::vector<QString>{QStringLiteral("ArrangePage")}));
  EXPECT_EQ(host.size, 20.0F);  // the typed size was taken before the call
  EXPECT_FALSE(d.isVisible());

  // Cancel with an invalid size: no message, no call.
  Open(d);
  testing::TypeInto(d.SizeBox(), QStringLiteral("0"));
  QTest::mouseClick(d.CancelButton(), Qt::LeftButton);
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(host.calls.size(), 1U);
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(d.Values().Sz, 12.0F);
}


TEST(FontDialog, TheFaceIsFoundByItsExactName) {
  FontHost host;
  FontFrm d(host);
  Open(d);
  ASSERT_GT(d.FaceBox()->count(), 0);
  const QString listed = d.FaceBox()->itemText(0);
  QString otherCase = listed.toLower();
  if (otherCase == listed) otherCase = listed.toUpper();
  ASSERT_NE(otherCase, listed) << "the first face has no letters";
  // A listed face is its row; a name that differs from it only in case is
  // no listed face: no row is current and the box shows the name as it came.
  struct Case {
    QString name;
    int row;
  };
  const Case cases[] = {{listed, 0}, {otherCase, -1}, {QString(), -1}};
  for (const Case& c : cases) {
    FontValues v = d.Values();
    v.Fn = c.name;
    d.hide();
    d.SetValues(v);
    d.show();
    QApplication::processEvents();
    EXPECT_EQ(d.FaceBox()->currentIndex(), c.row) << c.name.toStdString();
    if (c.row < 0 && !c.name.isEmpty()) EXPECT_EQ(d.FaceBox()->placeholderText(), c.name);
  }
}

}  // namespace
}  // namespace hgn
