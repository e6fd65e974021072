// What the small parameter dialogs share: the key filter and numeric test
// of their boxes, how numbers are read and shown, and the dialog frame
// (no default button, Esc restores, messages re-activate, OK calls back by
// name, Cancel keeps the box's focus, closing ends like Cancel).
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "dialogs/arrange_dialogs.h"
#include "dialogs/contour_dialog.h"
#include "dialogs/dialog_fit.h"
#include "dialogs/move_dialog.h"
#include "dialogs/param_dialog.h"
#include "dialogs/paste_dialog.h"
#include "dialogs/recording_host.h"
#include "dialogs/zoom_scale_dialogs.h"

namespace hgn {
namespace {

using paramdlg::BoxChars;

TEST(ParamNumbers, KeyFilterPerBoxKind) {
  struct Case {
    BoxChars kind;
    QString admitted;
    QString dropped;
  };
  const Case cases[] = {
      {BoxChars::Digits, "0123456789\b", ".-,aE+ "},
      {BoxChars::Decimal, "09.\b", "-,a"},
      {BoxChars::Signed, "09.-", ",a+"},
      {BoxChars::Offset, "09.-,", "a+e"},
  };
  for (const Case& c : cases) {
    for (QChar ch : c.admitted) EXPECT_TRUE(paramdlg::AdmitsChar(c.kind, ch)) << int(c.kind) << " " << int(ch.unicode());
    for (QChar ch : c.dropped) EXPECT_FALSE(paramdlg::AdmitsChar(c.kind, ch)) << int(c.kind) << " " << int(ch.unicode());
  }
  // Full-width digits are not digits of a number box.
  EXPECT_FALSE(paramdlg::AdmitsChar(BoxChars::Digits, QChar(0xFF11)));
}

TEST(ParamNumbers, NumericTest) {
  for (const char* yes : {"0", "-12", "+3", "1.5", "-.5", "1,234.5", " 12 ", "12."})
    EXPECT_TRUE(paramdlg::IsNumericText(QString::fromUtf8(yes))) << yes;
  for (const char* no : {"", " ", "-", ".", ",", "1.2.3", "1-2", "--1", "abc", "1e5"})
    EXPECT_FALSE(paramdlg::IsNumericText(QString::fromUtf8(no))) << no;
}

TEST(ParamNumbers, ReadingAndShowing) {
  EXPECT_DOUBLE_EQ(paramdlg::ReadNumber("007", BoxChars::Digits), 7.0);
  EXPECT_DOUBLE_EQ(paramdlg::ReadNumber("", BoxChars::Digits), 0.0);
  EXPECT_DOUBLE_EQ(paramdlg::ReadNumber("12.5x", BoxChars::Decimal), 12.5);
  EXPECT_DOUBLE_EQ(paramdlg::ReadNumber("1,234.5", BoxChars::Offset), 1234.5);
  EXPECT_DOUBLE_EQ(paramdlg::ReadNumber("1,234.5", BoxChars::Signed), 1.0);
  // Halves go to the even neighbour.
  EXPECT_EQ(paramdlg::ToInteger(2.5), std::optional<int16_t>(2));
  EXPECT_EQ(paramdlg::ToInteger(3.5), std::optional<int16_t>(4));
  EXPECT_FALSE(paramdlg::ToInteger(40000.0).has_value());
  EXPECT_EQ(paramdlg::ShowSingle(100.0F), "100");
  EXPECT_EQ(paramdlg::ShowSingle(12.5F), "12.5");
  EXPECT_EQ(paramdlg::ShowSingle(-45.0F), "-45");
  EXPECT_EQ(paramdlg::ShowSingle(0.1F), "0.1");
  EXPECT_EQ(paramdlg::ShowSingle(1234567.0F), "1234567");
  EXPECT_EQ(paramdlg::ShowOffset(1234.5F), "1,234.5");
  EXPECT_EQ(paramdlg::ShowOffset(-3.0F), "-3");
}

class ParamHost : public ParamDialogHost {
 public:
  int16_t DlgMsgShow(const QString& text, int16_t kind, const QString& caption) override {
    messages.push_back(text);
    kinds.push_back(kind);
    captions.push_back(caption);
    return 1;
  }
  bool AskActive(const QString& operation, int16_t n) override {
    calls.push_back(QStringLiteral("%1(%2)").arg(operation).arg(n));
    return refuse;
  }
  void RunActive(const QString& operation, int16_t n) override {
    calls.push_back(QStringLiteral("%1(%2)").arg(operation).arg(n));
    visibleAtApply = visibleProbe != nullptr && visibleProbe->isVisible();
  }
  std::vector<QString> messages, captions, calls;
  std::vector<int16_t> kinds;
  bool refuse = false;
  QWidget* visibleProbe = nullptr;
  bool visibleAtApply = false;
};

// A one-box dialog in the reporting style: its box is checked when it loses
// the focus and the range is 1 to 9.
class OneBoxDialog : public ParamDialog {
 public:
  explicit OneBoxDialog(ParamHost& host) : ParamDialog(host, QStringLiteral("ﾃｽﾄ")) {
    box = new NumberBox(BoxChars::Signed, this);
    box->SetGrey(false);
    other = new NumberBox(BoxChars::Signed, this);
    other->SetGrey(false);
    ok = MakeButton(QStringLiteral("OK"), false);
    cancel = MakeButton(QStringLiteral("ｷｬﾝｾﾙ"), true);
    auto* l = new QVBoxLayout(this);
    l->addWidget(box);
    l->addWidget(other);
    l->addWidget(ok);
    l->addWidget(cancel);
    Watch(box);
    Watch(cancel);
    connect(box, &NumberBox::enterPressed, this, [this] { Accept(); });
    connect(box, &NumberBox::escPressed, this, [this] { box->ShowText(paramdlg::ShowSingle(last)); });
    connect(ok, &QPushButton::clicked, this,
            [this] { CallBack("ArrangeCheck", 1, "動かせません。", "ArrangeFcs", 1); });
    connect(cancel, &QPushButton::clicked, this, [this] { hide(); });
  }
  void Activate() override {
    ++activations;
    box->ShowText(paramdlg::ShowSingle(value));
    if (Cn() == 0) box->setFocus(Qt::OtherFocusReason);
  }
  void FocusArrived(QWidget* w) override {
    if (w == box) last = value;
  }
  void FocusLeft(QWidget* w) override {
    if (w == box) Accept();
  }
  void Pressed(QWidget* w) override {
    if (w == cancel) box->ShowText(paramdlg::ShowSingle(last));
  }
  void ClosedByUser() override { ++closes; }
  bool Accept() {
    const QString t = box->text();
    const double x = paramdlg::ReadNumber(t, box->Kind());
    if (!paramdlg::IsNumericText(t) || x < 1 || x > 9) {
      box->ShowText(paramdlg::ShowSingle(last));
      SetCn(0);
      ShowMessage(paramdlg::IsNumericText(t) ? QStringLiteral("範囲外です。") : QString::fromUtf8(kNotRealNumberMsg));
      return false;
    }
    value = last = static_cast<float>(x);
    return true;
  }
  NumberBox* box;
  NumberBox* other;
  QPushButton* ok;
  QPushButton* cancel;
  float value = 5;
  float last = 5;
  int activations = 0;
  int closes = 0;
};

struct Shown {
  explicit Shown(OneBoxDialog& d) : dlg(d) {
    dlg.show();
    QApplication::setActiveWindow(&dlg);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&dlg));
  }
  OneBoxDialog& dlg;
};

TEST(ParamDialogFrame, BoxKeysEnterEscAndPaste) {
  ParamHost host;
  OneBoxDialog dlg(host);
  Shown s(dlg);
  ASSERT_EQ(QApplication::focusWidget(), dlg.box);
  // Letters are dropped, the box's own characters pass.
  dlg.box->clear();
  QTest::keyClicks(dlg.box, "a7b");
  EXPECT_EQ(dlg.box->text(), "7");
  // Enter accepts the box and keeps the dialog open.
  QTest::keyClick(dlg.box, Qt::Key_Return);
  EXPECT_TRUE(dlg.isVisible());
  EXPECT_FLOAT_EQ(dlg.value, 7.0F);
  EXPECT_TRUE(host.calls.empty());
  // Esc puts the restore point back, leaves the value and the dialog open.
  dlg.box->clear();
  QTest::keyClicks(dlg.box, "3");
  QTest::keyClick(dlg.box, Qt::Key_Escape);
  EXPECT_EQ(dlg.box->text(), "7");
  EXPECT_TRUE(dlg.isVisible());
  // Ctrl+V typed is dropped; a paste by other means reaches the box.
  QApplication::clipboard()->setText(QStringLiteral("xyz"));
  QTest::keyClick(dlg.box, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(dlg.box->text(), "7");
  dlg.box->selectAll();
  dlg.box->paste();
  EXPECT_EQ(dlg.box->text(), "xyz");
}

// Keys that edit the box without typing a character pass the key filter,
// also when the X server gives them a character (Delete types DEL there);
// only the characters typed by the Ctrl shortcuts are dropped.
TEST(ParamDialogFrame, EditingKeysPassTheFilterAsTheXServerSendsThem) {
  ParamHost host;
  OneBoxDialog dlg(host);
  Shown s(dlg);
  auto press = [&](Qt::Key key, Qt::KeyboardModifiers mods, const QString& text) {
    QKeyEvent down(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(dlg.box, &down);
  };
  QApplication::clipboard()->setText(QStringLiteral("45"));
  dlg.box->ShowText(QStringLiteral("123"));
  // Delete removes the character right of the caret.
  press(Qt::Key_Delete, Qt::NoModifier, QString(QChar(0x7f)));
  EXPECT_EQ(dlg.box->text(), "23");
  // Ctrl+V types SYN: dropped.
  press(Qt::Key_V, Qt::ControlModifier, QString(QChar(0x16)));
  EXPECT_EQ(dlg.box->text(), "23");
  // Shift+Insert pastes as the box's context menu does.
  dlg.box->setCursorPosition(2);
  press(Qt::Key_Insert, Qt::ShiftModifier, QString());
  EXPECT_EQ(dlg.box->text(), "2345");
  // Shift+Delete cuts the selection.
  dlg.box->setSelection(0, 2);
  press(Qt::Key_Delete, Qt::ShiftModifier, QString(QChar(0x7f)));
  EXPECT_EQ(dlg.box->text(), "45");
  EXPECT_EQ(QApplication::clipboard()->text(), "23");
}

TEST(ParamDialogFrame, RefusedEntryShowsMessageRestoresAndReactivates) {
  ParamHost host;
  OneBoxDialog dlg(host);
  Shown s(dlg);
  const int before = dlg.activations;
  dlg.box->clear();
  QTest::keyClicks(dlg.box, "-");
  QTest::keyClick(dlg.box, Qt::Key_Return);
  ASSERT_EQ(host.messages.size(), 1U);
  EXPECT_EQ(host.messages[0], QString::fromUtf8("データ（実数型）が不正です。"));
  EXPECT_EQ(host.kinds[0], 0);
  EXPECT_EQ(host.captions[0], "Hikagenomics");
  EXPECT_EQ(dlg.activations, before + 1);
  EXPECT_EQ(dlg.box->text(), "5");
  EXPECT_EQ(QApplication::focusWidget(), dlg.box);
  // The reporting focus loss refuses an out-of-range number too.
  dlg.box->clear();
  QTest::keyClicks(dlg.box, "12");
  dlg.other->setFocus(Qt::TabFocusReason);
  ASSERT_EQ(host.messages.size(), 2U);
  EXPECT_EQ(host.messages[1], QStringLiteral("範囲外です。"));
  EXPECT_EQ(dlg.box->text(), "5");
}

TEST(ParamDialogFrame, OkCallsCheckThenApplyWhileShown) {
  ParamHost host;
  OneBoxDialog dlg(host);
  Shown s(dlg);
  host.visibleProbe = &dlg;
  // Refused by the window: message, the dialog stays with its values.
  host.refuse = true;
  QTest::mouseClick(dlg.ok, Qt::LeftButton);
  EXPECT_EQ(host.calls, (std::vector<QString>{"ArrangeCheck(1)"}));
  EXPECT_EQ(host.messages, (std::vector<QString>{QStringLiteral("動かせません。")}));
  EXPECT_TRUE(dlg.isVisible());
  // Accepted: the apply runs while the dialog is shown, then it hides.
  host.refuse = false;
  host.calls.clear();
  QTest::mouseClick(dlg.ok, Qt::LeftButton);
  EXPECT_EQ(host.calls, (std::vector<QString>{"ArrangeCheck(1)", "ArrangeFcs(1)"}));
  EXPECT_TRUE(host.visibleAtApply);
  EXPECT_FALSE(dlg.isVisible());
}

TEST(ParamDialogFrame, CancelAfterInvalidTextShowsNothing) {
  ParamHost host;
  OneBoxDialog dlg(host);
  Shown s(dlg);
  dlg.box->clear();
  QTest::keyClicks(dlg.box, "99");
  QTest::mouseClick(dlg.cancel, Qt::LeftButton);
  EXPECT_TRUE(host.messages.empty());
  EXPECT_TRUE(host.calls.empty());
  EXPECT_FALSE(dlg.isVisible());
  EXPECT_FLOAT_EQ(dlg.value, 5.0F);
}

TEST(ParamDialogFrame, CloseBoxEndsLikeCancelAndEnterNeverCloses) {
  ParamHost host;
  OneBoxDialog dlg(host);
  {
    Shown s(dlg);
    QTest::keyClick(&dlg, Qt::Key_Return);
    QTest::keyClick(&dlg, Qt::Key_Escape);
    EXPECT_TRUE(dlg.isVisible());
    dlg.close();
  }
  EXPECT_FALSE(dlg.isVisible());
  EXPECT_EQ(dlg.closes, 1);
  EXPECT_TRUE(host.calls.empty());
  // Shown again, it activates afresh from its values.
  Shown s2(dlg);
  EXPECT_EQ(dlg.box->text(), "5");
}

TEST(ParamDialogFrame, EveryCaptionShowsWholeBesideTheTitleButtons) {
  testing::RecordingHost host;
  ZmFrm zoom(host);
  SclFrm scale(host);
  PstFrm paste(host);
  MoveFrm move(host);
  ArgFrm enlarge(host);
  RolFrm turn(host);
  CntFrm contour(host);
  for (QDialog* d : std::initializer_list<QDialog*>{&zoom, &scale, &paste, &move, &enlarge, &turn, &contour})
    EXPECT_GE(d->width(), CaptionWidth(d->windowTitle())) << d->windowTitle().toStdString();
}

}  // namespace
}  // namespace hgn
