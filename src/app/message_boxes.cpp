/*
 * Builds two modal message boxes whose geometry is worked out in twips and turned into pixels only
 * when widgets are placed. In both, the text is normalised and measured, a layout function turns
 * its size and the box's kind into a BoxLayout, and the widgets are set from that. MsgFrm can be
 * prepared again and again, each layout starting from the one before, while DsgFrm is laid out
 * once in its constructor. Either box ends through a button's click, by mouse or access letter,
 * which stores a numeric answer and passes it to done().
 */
#include "app/message_boxes.h"

#include <algorithm>

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include "geometry/coords.h"
#include "platform/vb/vb.h"

namespace hgn {

namespace {

int32_t R(double v) { return static_cast<int32_t>(vb::RoundHalfEven(v)); }

// A scale of zero or less returns the twips unchanged, which also avoids a division by zero. At 15
// twips per pixel, 1335 twips become 89 pixels.
int Px(int32_t twips, float tpp) { return tpp > 0.0f ? R(twips / static_cast<double>(tpp)) : twips; }

// The letter after & is what PressByAccessLetter matches; captions without one, such as OK, can't
// be pressed by letter.
const QString kOk = QStringLiteral("OK");
const QString kYes = QStringLiteral("はい(&Y)");
const QString kNo = QStringLiteral("いいえ(&N)");
const QString kCancel = QStringLiteral("ｷｬﾝｾﾙ");
const QString kRetry = QStringLiteral("再試行(&R)");
const QString kOverwrite = QStringLiteral("上書き保存(&O)");
const QString kSaveAs = QStringLiteral("別名で保存(&A)");

// Starting values for QuestionBoxLayout. What it doesn't overwrite reaches the box as set here,
// such as the button top of 870 and the third button's caption and visibility.
BoxLayout QuestionDesign() {
  BoxLayout l;
  l.Width = 4590;
  l.Height = 1335;
  l.LabelLeft = 840;
  l.LabelTop = 330;
  l.ButtonTop = 870;
  l.ButtonWidth = 1320;
  l.ButtonLeft = {210, 1635, 3075};
  l.ButtonShown = {true, true, true};
  l.ButtonCaption = {kYes, kNo, kCancel};
  l.IconShown = {true, false};
  return l;
}

QPixmap Icon(QStyle::StandardPixmap which) {
  return QApplication::style()->standardIcon(which).pixmap(32, 32);
}

// The label's size in twips, as it sizes itself to the text.
void LabelTwips(QLabel& label, const BoxMetrics& m, int32_t& w, int32_t& h) {
  label.adjustSize();
  // Empty text counts as zero wide but keeps the height of the size hint, so the layout still
  // reserves that height.
  const QSize s = label.text().isEmpty() ? QSize(0, label.sizeHint().height()) : label.sizeHint();
  w = R(s.width() * static_cast<double>(m.Tpp.X));
  h = R(s.height() * static_cast<double>(m.Tpp.Y));
}

void Place(QWidget& w, int32_t left, int32_t top, int32_t width, int32_t height, const BoxMetrics& m) {
  w.setGeometry(Px(left, m.Tpp.X), Px(top, m.Tpp.Y), Px(width, m.Tpp.X), Px(height, m.Tpp.Y));
}

// The letter of a shown button's access key, typed alone (Shift allowed),
// presses that button, as it does in the platform's message boxes. True
// when a button was pressed.
template <size_t N>
bool PressByAccessLetter(const QKeyEvent& key, const std::array<QPushButton*, N>& buttons) {
  // Ctrl, Alt or Meta held leaves the key to the dialog's normal handling.
  if ((key.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) != 0) return false;
  for (QPushButton* b : buttons) {
    // A hidden button can still carry a caption with an access letter, as MsgFrm's second one does
    // for kinds 0 and 1, and must not answer.
    if (b == nullptr || !b->isVisible() || !b->isEnabled()) continue;
    // mnemonic() yields Alt plus the letter, so only its key part is compared with the typed key.
    const QKeySequence mnemonic = QKeySequence::mnemonic(b->text());
    if (mnemonic.isEmpty() || mnemonic[0].key() != key.key()) continue;
    b->click();
    return true;
  }
  return false;
}

}  // namespace

BoxMetrics CurrentBoxMetrics() {
  BoxMetrics m;
  m.Tpp = Conv().ScreenTpp;
  const QStyle* st = QApplication::style();
  if (st != nullptr) {
    m.CaptionY = std::max(1, st->pixelMetric(QStyle::PM_TitleBarHeight));
    m.DlgFrameX = m.DlgFrameY = std::max(1, st->pixelMetric(QStyle::PM_DefaultFrameWidth) + 1);
  }
  return m;
}

QString BoxText(const QString& text) {
  QString t = text;
  // The pairs go first: replacing single carriage returns before them would turn each "\r\n" into
  // two line breaks.
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return t;
}

BoxLayout MsgFrmDesign() {
  BoxLayout l;
  l.Width = 3630;
  l.Height = 1575;
  l.LabelLeft = 840;
  l.LabelTop = 180;
  l.ButtonTop = 1080;
  l.ButtonWidth = 1305;
  l.ButtonLeft = {1080, 2280, 0};
  l.ButtonShown = {true, false, false};
  l.ButtonCaption = {kOk, kNo, QString()};
  l.IconShown = {true, false};
  return l;
}

// With 15 twips per pixel, a frame of 3 pixels and a label of 3000 by 300, Width is 4230,
// InnerWidth 4140 and mid 2070. The height of 1155 is raised to the minimum of 1455, putting the
// button top at 960 and the label top at 330.
BoxLayout MsgFrmLayout(int32_t labelW, int32_t labelH, int16_t kind, const BoxMetrics& m, const BoxLayout& previous) {
  BoxLayout l = previous;
  const double tx = m.Tpp.X;
  const double ty = m.Tpp.Y;
  l.Width = R(tx * (2.0 * m.DlgFrameX + 76.0) + labelW);
  l.InnerWidth = R(l.Width - 2.0 * m.DlgFrameX * tx);
  const int32_t mid = R(l.InnerWidth / 2.0);
  int32_t h = R(ty * 57.0 + labelH);
  // The minimum of 97 pixels applies until the label is taller than 40 pixels; beyond that the box
  // grows with it.
  if (ty * 97.0 > h) h = R(ty * 97.0);
  l.InnerHeight = h;
  l.Height = R(ty * (m.CaptionY + 2.0 * m.DlgFrameY) + h);
  const int32_t top = R(h - ty * 33.0);
  l.LabelTop = R((top - labelH) / 2.0);
  const int32_t bw = l.ButtonWidth;
  switch (kind) {
    case 0:
    case 1:
      l.IconShown = {kind == 0, kind == 1};
      l.ButtonTop = top;
      l.ButtonCaption[0] = kOk;
      l.ButtonLeft[0] = R(mid - bw / 2.0);
      l.ButtonShown[1] = false;
      break;
    case 2:
      l.IconShown = {false, true};
      l.ButtonTop = top;
      l.ButtonCaption[0] = kYes;
      // The two buttons stand 4 pixels either side of the middle. With mid 2070, width 1305 and 15
      // twips per pixel they start at 705 and 2130.
      l.ButtonLeft[0] = R(mid - bw - 4.0 * tx);
      l.ButtonLeft[1] = R(mid + 4.0 * tx);
      l.ButtonShown[1] = true;
      break;
    default:
      break;  // icons and buttons as the previous use left them
  }
  return l;
}

BoxLayout QuestionBoxLayout(int32_t labelW, int32_t labelH, int16_t kind, const BoxMetrics& m) {
  (void)labelH;  // the label grows downwards; the box keeps its height
  BoxLayout l = QuestionDesign();
  const double tx = m.Tpp.X;
  const double ty = m.Tpp.Y;
  l.Width = R(tx * 82.0 + labelW);
  if (kind == 2) {
    // The three buttons of the overwrite question, wider for their
    // captions; the box is never narrower than its row of buttons.
    l.ButtonWidth = 1620;
    l.ButtonCaption = {kOverwrite, kSaveAs, kCancel};
    // 420 is a margin of 210 at each end and 14 pixels are the two gaps. With a 3 pixel frame at
    // 15 twips per pixel the minimum is 5580, and the buttons start at 210, 1935 and 3660.
    l.Width = std::max(l.Width, R(3.0 * l.ButtonWidth + 14.0 * tx + 420.0 + 2.0 * m.DlgFrameX * tx));
  }
  l.InnerWidth = R(l.Width - 2.0 * m.DlgFrameX * tx);
  const int32_t mid = R(l.InnerWidth / 2.0);
  const int32_t bw = l.ButtonWidth;
  if (kind == 0 || kind == 2) {
    l.IconShown = {true, false};
    l.LabelTop = 330;
    l.Height = 1725;
    if (kind == 0) l.ButtonCaption[0] = kYes;
    l.ButtonLeft[0] = R(mid - 1.5 * bw - 7.0 * tx);
    l.ButtonLeft[1] = R(mid - bw / 2.0);
    l.ButtonShown[1] = true;
    l.ButtonLeft[2] = R(mid + bw / 2.0 + 7.0 * tx);
  } else if (kind == 1) {
    l.IconShown = {false, true};
    l.LabelTop = 150;
    l.Height = 1770;
    l.ButtonCaption[0] = kRetry;
    // Only the first and third slots are used, so cancel keeps its own slot and with it its
    // answer.
    l.ButtonLeft[0] = R(mid - bw - 3.0 * tx);
    l.ButtonShown[1] = false;
    l.ButtonLeft[2] = R(mid + 3.0 * tx);
  }
  // Height includes the title bar and frame, which are taken off here because the dialog is sized
  // by its inner area.
  l.InnerHeight = R(l.Height - ty * (m.CaptionY + 2.0 * m.DlgFrameY));
  return l;
}

// MsgFrm ---------------------------------------------------------------------------

MsgFrm::MsgFrm(QWidget* parent) : QDialog(parent) {
  // No close box: the box is answered with its buttons (Esc answers as closed).
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setWindowTitle(QStringLiteral("Hikagenomics"));
  label_ = new QLabel(this);
  // Plain text keeps QLabel from reading markup in a message as formatting.
  label_->setTextFormat(Qt::PlainText);
  icons_[0] = new QLabel(this);
  icons_[0]->setPixmap(Icon(QStyle::SP_MessageBoxCritical));
  icons_[1] = new QLabel(this);
  icons_[1]->setPixmap(Icon(QStyle::SP_MessageBoxWarning));
  layout_ = MsgFrmDesign();
  for (int i = 0; i < 2; ++i) {
    auto* b = new QPushButton(layout_.ButtonCaption[static_cast<size_t>(i)], this);
    buttons_[static_cast<size_t>(i)] = b;
    connect(b, &QPushButton::clicked, this, [this, i] {
      // The answer follows the position, not the caption: the first button gives 6 even when it
      // reads OK.
      answer_ = i == 0 ? int16_t{6} : int16_t{7};
      hide();
      done(answer_);
    });
  }
  buttons_[0]->setDefault(true);
  buttons_[1]->hide();
  icons_[1]->hide();
}

// The text must be set before it is measured, and the layout computed before anything is placed.
// Passing layout_ back in lets a kind outside 0 to 2 keep the icons and buttons of the previous
// use.
void MsgFrm::Prepare(const QString& text, int16_t kind, const QString& caption) {
  const BoxMetrics m = CurrentBoxMetrics();
  label_->setText(BoxText(text));
  int32_t lw = 0;
  int32_t lh = 0;
  LabelTwips(*label_, m, lw, lh);
  layout_ = MsgFrmLayout(lw, lh, kind, m, layout_);
  setWindowTitle(caption);
  setFixedSize(Px(layout_.InnerWidth, m.Tpp.X), Px(layout_.InnerHeight, m.Tpp.Y));
  Place(*label_, layout_.LabelLeft, layout_.LabelTop, lw, lh, m);
  for (size_t i = 0; i < 2; ++i) {
    Place(*icons_[i], 150, 210, 480, 480, m);
    icons_[i]->setVisible(layout_.IconShown[i]);
    buttons_[i]->setText(layout_.ButtonCaption[i]);
    Place(*buttons_[i], layout_.ButtonLeft[i], layout_.ButtonTop, layout_.ButtonWidth, 315, m);
    buttons_[i]->setVisible(i == 0 || layout_.ButtonShown[1]);
  }
}

void MsgFrm::showEvent(QShowEvent* event) {
  // Chosen at show time, since children of a hidden dialog don't count as visible. With two
  // buttons the second gets the focus, so Enter answers 7 unless the user moves it.
  QDialog::showEvent(event);
  (buttons_[1]->isVisible() ? buttons_[1] : buttons_[0])->setFocus();
}

void MsgFrm::keyPressEvent(QKeyEvent* event) {
  if (PressByAccessLetter(*event, buttons_)) return;
  QDialog::keyPressEvent(event);
}

// DsgFrm ---------------------------------------------------------------------------

DsgFrm::DsgFrm(const QString& text, int16_t kind, const QString& caption, QWidget* parent) : QDialog(parent) {
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setWindowTitle(caption);
  const BoxMetrics m = CurrentBoxMetrics();
  label_ = new QLabel(BoxText(text), this);
  label_->setTextFormat(Qt::PlainText);
  icons_[0] = new QLabel(this);
  // The icons are in the reverse order of MsgFrm's: here slot 0 is the warning and slot 1 the
  // critical one.
  icons_[0]->setPixmap(Icon(QStyle::SP_MessageBoxWarning));
  icons_[1] = new QLabel(this);
  icons_[1]->setPixmap(Icon(QStyle::SP_MessageBoxCritical));
  int32_t lw = 0;
  int32_t lh = 0;
  LabelTwips(*label_, m, lw, lh);
  layout_ = QuestionBoxLayout(lw, lh, kind, m);
  setFixedSize(Px(layout_.InnerWidth, m.Tpp.X), Px(layout_.InnerHeight, m.Tpp.Y));
  Place(*label_, layout_.LabelLeft, layout_.LabelTop, lw, lh, m);
  for (size_t i = 0; i < 2; ++i) {
    Place(*icons_[i], 150, 210, 480, 480, m);
    icons_[i]->setVisible(layout_.IconShown[i]);
  }
  // Answers by slot: overwrite gives 6, save under another name 7 and cancel 2; retry, also in the
  // first slot, gives 6.
  static constexpr int16_t kAnswers[3] = {6, 7, 2};
  for (size_t i = 0; i < 3; ++i) {
    auto* b = new QPushButton(layout_.ButtonCaption[i], this);
    buttons_[i] = b;
    Place(*b, layout_.ButtonLeft[i], layout_.ButtonTop, layout_.ButtonWidth, 315, m);
    b->setVisible(layout_.ButtonShown[i]);
    const int16_t answer = kAnswers[i];
    connect(b, &QPushButton::clicked, this, [this, answer] {
      answer_ = answer;
      done(answer);
    });
  }
  buttons_[0]->setDefault(true);
}

void DsgFrm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  buttons_[0]->setFocus();
}

void DsgFrm::keyPressEvent(QKeyEvent* event) {
  if (PressByAccessLetter(*event, buttons_)) return;
  QDialog::keyPressEvent(event);
}

}  // namespace hgn
