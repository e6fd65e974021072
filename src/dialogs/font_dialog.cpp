/*
 * Lets the user pick a font's face, size, style, colours and decorations, and draws a sample of
 * the choice. The working values stand in v_: Activate loads them into the boxes, the boxes write
 * changes back, and DrawFont paints from them. The size takes a longer way, since typed text must
 * pass FntSizeError in TakeSize before it becomes v_.Sz, while oldSz_ holds the size that Esc
 * brings back. OK goes on to CallBack only after TakeSize succeeds. While code fills the list
 * boxes, filling_ keeps their handlers from taking the new row as the user's choice.
 */
#include "dialogs/font_dialog.h"

#include <algorithm>
#include <cmath>

#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QWindow>
#include <QPushButton>
#include <QToolButton>

#include "geometry/value_texts.h"
#include "model/value_lists.h"
#include "platform/gdi/fonts.h"
#include "platform/gdi/painter_dc.h"

namespace hgn {

namespace {

constexpr int kTpp = 15;  // layouts are in twips at 15 a pixel
// The index of the last of the 17 sizes. The loops and steps below index FontSizes() with it, so
// it must change together with that list.
constexpr int kLastSize = 16;

// Integer division drops any part of a pixel. For example, the face box at 1320, 270 with 2340 by
// 300 twips lies at 88, 18 and is 156 by 20 pixels.
QRect Tw(int left, int top, int width, int height) {
  return QRect(left / kTpp, top / kTpp, width / kTpp, height / kTpp);
}

// The row order is the value kept in v_.Sty: 1 and 3 are italic, 2 and 3 are bold. DrawFont tests
// these numbers, so the names can't be reordered alone.
const char* const kStyleNames[] = {"標準", "斜体", "太字", "太字斜体"};
const char* const kSampleText = "Ａａあぁアァ亜字";

// The buddy gets the focus when the caption's Alt key is pressed, so the box must be built before
// its label. The width of 1000 twips is only a start; adjustSize fits the label to its text.
QLabel* Label(const char* text, QWidget* buddy, QWidget* parent, int left, int top) {
  auto* l = new CaptionLabel(QString::fromUtf8(text), parent);
  l->setBuddy(buddy);
  l->setGeometry(Tw(left, top, 1000, 255));
  l->adjustSize();
  return l;
}

// Without a focus policy a click leaves the focus where it is, so pressing the size button does
// not by itself make the size box lose it.
QToolButton* DropButton(QWidget* parent, int left, int top) {
  auto* b = new QToolButton(parent);
  b->setArrowType(Qt::DownArrow);
  b->setFocusPolicy(Qt::NoFocus);
  b->setGeometry(Tw(left, top, 240, 210));
  return b;
}

QComboBox* ListBox(QWidget* parent, const QRect& r) {
  auto* box = new QComboBox(parent);
  box->setGeometry(r);
  return box;
}

// The position of a size in the list, -1 when absent.
int SizeIndexOf(float size) {
  const auto& list = FontSizes();
  // The comparison is exact, so the -1 that stands for an empty size and a size between two
  // entries both give -1.
  const auto* it = std::find(list.begin(), list.end(), size);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

// The last list entry not above the size; -1 below 8 or above 72.
int SizeIndexBelow(float size) {
  const auto& list = FontSizes();
  if (size < list.front() || size > list.back()) return -1;
  // The list ascends, so the last entry that passes the test is the nearest one at or below the
  // size.
  int q = -1;
  for (int i = 0; i <= kLastSize; ++i)
    if (list[static_cast<size_t>(i)] <= size) q = i;
  return q;
}

}  // namespace

// Returns 0 for a usable size, 1 for text that is not a number, 2 for zero or less and 3 above
// 1638; 1638 itself passes. Empty text passes too, and TakeSize turns it into -1. SizeRefusal
// picks its message by these codes.
int16_t FntSizeError(const QString& text) {
  if (text.isEmpty()) return 0;
  if (!paramdlg::IsNumericText(text)) return 1;
  const double x = paramdlg::ReadNumber(text, paramdlg::BoxChars::Decimal);
  if (x <= 0) return 2;
  if (x > 1638) return 3;
  return 0;
}

// Up goes towards the start of the list, to smaller sizes, and down to larger ones. A size between
// entries 4 and 5 starts at 5 for up and at 4 for down, so one step lands on 4 or 5, its direct
// neighbours. Up from the empty size (-1) changes nothing, and down from it gives the first entry.
float FontSizeStepped(float size, bool up) {
  int q = SizeIndexOf(size);
  if (q == -1 && size != -1.0F) {
    q = SizeIndexBelow(size);
    if (up && q < kLastSize) ++q;
  }
  const int from = q;
  if (up && q > 0) --q;
  if (!up && q < kLastSize) ++q;
  // An unmoved index returns the size itself and not a list entry, which lets StepSize see by
  // comparison that nothing changed.
  return q == from || q < 0 ? size : FontSizes()[static_cast<size_t>(q)];
}

// The keys that come to the shown size list belong to the size box; a press
// beside the list closes it and reaches the control under it at once, except
// on the size button, which only closes it.
class FontFrm::SizeListInput : public QObject {
 public:
  // The list is the parent and deletes this object, so nobody else keeps a pointer to it. Both the
  // list and its viewport are watched: presses on rows reach the viewport, while keys and presses
  // outside the popup reach the list.
  explicit SizeListInput(FontFrm& d) : QObject(d.sizeList_), d_(d) {
    d.sizeList_->installEventFilter(this);
    d.sizeList_->viewport()->installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick) return false;
    QListWidget* list = d_.sizeList_;
    // A press on a row (the second press of a double click too) chooses it.
    if (watched == list->viewport() &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
      const int row = list->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint()).row();
      // A press below the last row is swallowed, and the list stays open.
      if (row < 0) return true;
      // The restore copy stays: Esc undoes the choice.
      const float s = FontSizes()[static_cast<size_t>(row)];
      d_.v_.Sz = s;
      list->hide();
      d_.ShowSize(s);
      d_.DrawFont();
      return true;
    }
    if (watched != list) return false;
    if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      const int k = key->key();
      // KeyPreview opens the list with the same keys, so here they only close it and are not
      // passed on to the size box.
      if ((key->modifiers() & Qt::AltModifier) != 0 && (k == Qt::Key_Up || k == Qt::Key_Down)) {
        list->hide();
        return true;
      }
      const QString text = key->text();
      // These keys finish the choice or edit the text, so the list closes before the size box gets
      // them. Other keys, such as Up and Down, are passed on with the list still open, and
      // ShowSize then moves its marked row.
      if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Escape || k == Qt::Key_Tab ||
          k == Qt::Key_Backtab || k == Qt::Key_Backspace ||
          (text.size() == 1 && (text.at(0).isDigit() || text.at(0) == QLatin1Char('.'))))
        list->hide();
      QApplication::sendEvent(d_.size_, event);
      return true;
    }
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (list->rect().contains(mouse->position().toPoint())) return false;
      // Qt would replay the press to the widget below when a popup closes. As the press is sent by
      // hand further down, the control would get it twice. Qt clears the flag with each new mouse
      // event, so it is set anew here.
      list->setAttribute(Qt::WA_NoMouseReplay);
      // The list must be hidden before the press is sent, because Qt routes a window's mouse input
      // to an open popup.
      list->hide();
      const QPointF global = mouse->globalPosition();
      QWidget* under = QApplication::widgetAt(global.toPoint());
      // The size button is left out because its click would open the list again at once.
      if (under != nullptr && under != d_.sizeDrop_ && under->window() == &d_ && d_.windowHandle() != nullptr) {
        QWidget* f = under;
        // Climbs from the pressed widget to the nearest one that takes focus by click, stopping at
        // the window. The focus moves before the press goes out, so the pressed control finds it
        // already in place.
        while (f != nullptr && (f->focusPolicy() & Qt::ClickFocus) != Qt::ClickFocus && !f->isWindow())
          f = f->parentWidget();
        if (f != nullptr && (f->focusPolicy() & Qt::ClickFocus) == Qt::ClickFocus) f->setFocus(Qt::MouseFocusReason);
        QWindow* win = d_.windowHandle();
        QMouseEvent press(QEvent::MouseButtonPress, win->mapFromGlobal(global), global, mouse->button(),
                          mouse->buttons(), mouse->modifiers());
        QApplication::sendEvent(win, &press);
      }
      return true;
    }
    return false;
  }

 private:
  FontFrm& d_;
};

FontFrm::FontFrm(StyleDialogHost& host, QWidget* parent)
    : ParamDialog(host, QStringLiteral("ﾌｫﾝﾄの指定"), parent), boxes_(host, [this] { DrawFont(); }) {
  // Tall enough for Cancel at the bottom: the client area, no caption.
  setFixedSize(5895 / kTpp - 6, 3900 / kTpp);
  face_ = ListBox(this, Tw(1320, 270, 2340, 300));
  face_->addItems(gdi::ScreenFontFamilies());
  face_->setMaxVisibleItems(5);
  Label("ﾌｫﾝﾄ名(&F)：", face_, this, 390, 300);
  size_ = new NumberBox(paramdlg::BoxChars::Decimal, this);
  size_->setGeometry(Tw(4500, 270, 975, 300));
  sizeDrop_ = DropButton(this, 5205, 315);
  // The button lies over the right end of the box, so it has to be above it to be seen and
  // pressed. The colour buttons are raised for the same reason.
  sizeDrop_->raise();
  Label("ｻｲｽﾞ(&S)：", size_, this, 3750, 300);
  // The size list: the 17 sizes, five rows shown, dropped down below the
  // size box; the box keeps the keys while it is shown.
  sizeList_ = new QListWidget(this);
  sizeList_->setWindowFlags(Qt::Popup);
  sizeList_->setFocusPolicy(Qt::NoFocus);
  sizeList_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  sizeList_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  for (float s : FontSizes()) sizeList_->addItem(FontSizeText(s));
  sizeList_->hide();
  new SizeListInput(*this);
  style_ = ListBox(this, Tw(1320, 765, 1410, 300));
  for (const char* n : kStyleNames) style_->addItem(QString::fromUtf8(n));
  Label("ｽﾀｲﾙ(&Y)：", style_, this, 390, 795);
  colour_ = new ColourBox(this);
  colour_->setGeometry(Tw(3870, 765, 1605, 300));
  drops_[0] = DropButton(this, 5205, 810);
  drops_[0]->raise();
  Label("色(&C)：", colour_, this, 3270, 795);

  auto* back = new QGroupBox(QStringLiteral("背景"), this);
  back->setGeometry(Tw(2880, 1200, 2775, 1215));
  backStyle_ = ListBox(back, Tw(990, 330, 1605, 300));
  const ValueListProvider* lists = ProgramValueLists();
  // Without the program's value lists the rows show their plain numbers, 0 and 1.
  for (int16_t i = 0; i < 2; ++i)
    backStyle_->addItem(lists != nullptr ? ValueListText(*lists, QStringLiteral("BackStyle"), i) : QString::number(i));
  Label("ｽﾀｲﾙ(&G)：", backStyle_, back, 150, 360);
  backColour_ = new ColourBox(back);
  backColour_->setGeometry(Tw(990, 750, 1605, 300));
  drops_[1] = DropButton(back, 2325, 795);
  drops_[1]->raise();
  Label("色(&B)：", backColour_, back, 150, 780);

  auto* deco = new QGroupBox(QStringLiteral("文字飾り"), this);
  deco->setGeometry(Tw(240, 1200, 2415, 1215));
  strike_ = ListBox(deco, Tw(1455, 330, 885, 300));
  underline_ = ListBox(deco, Tw(1455, 750, 885, 300));
  // Row 0 is True and row 1 is False, so a value of 0 in v_.Scn or v_.Sud turns the decoration on.
  for (QComboBox* b : {strike_, underline_}) b->addItems({QStringLiteral("True"), QStringLiteral("False")});
  Label("取り消し線(&K)：", strike_, deco, 150, 360);
  Label("下線(&U)：", underline_, deco, 150, 780);

  auto* samp = new QGroupBox(QStringLiteral("ｻﾝﾌﾟﾙ"), this);
  samp->setGeometry(Tw(240, 2550, 3885, 1215));
  sample_ = new SamplePicture(samp);
  sample_->setGeometry(Tw(120, 240, 3615, 855));
  ok_ = MakeButton(QStringLiteral("OK"), false);
  ok_->setGeometry(Tw(4440, 2760, 1215, 375));
  cancel_ = MakeButton(QStringLiteral("ｷｬﾝｾﾙ"), true);
  cancel_->setGeometry(Tw(4440, 3360, 1215, 375));
  for (QWidget* w : std::initializer_list<QWidget*>{face_, size_, style_, colour_, backStyle_, backColour_, strike_,
                                                    underline_, ok_, cancel_})
    Watch(w);

  // The list boxes: a chosen row is the value.
  auto chosen = [this](QComboBox* box, auto take) {
    // Connected only after the boxes are filled: the first row added to an empty combo box becomes
    // current, and that signal would overwrite v_.
    connect(box, &QComboBox::currentIndexChanged, this, [this, box, take](int i) {
      if (filling_ || i < 0) return;
      take(box, i);
      DrawFont();
    });
  };
  chosen(face_, [this](QComboBox* b, int i) { v_.Fn = b->itemText(i); });
  chosen(style_, [this](QComboBox*, int i) { v_.Sty = static_cast<int16_t>(i); });
  chosen(backStyle_, [this](QComboBox*, int i) { v_.CBS = static_cast<int16_t>(i); });
  chosen(strike_, [this](QComboBox*, int i) { v_.Scn = static_cast<int16_t>(i); });
  chosen(underline_, [this](QComboBox*, int i) { v_.Sud = static_cast<int16_t>(i); });
  for (int i = 0; i < 2; ++i) {
    connect(drops_[static_cast<size_t>(i)], &QToolButton::clicked, this, [this, i, &host] {
      // A refused size stops the colour choice, so the message and the colour chooser don't come
      // up together.
      if (!TakeSize()) return;
      ColourBox* box = i == 0 ? colour_ : backColour_;
      int32_t& value = i == 0 ? v_.CC : v_.CBC;
      box->setFocus(Qt::MouseFocusReason);
      // 3 and 5 are the places of the two colour boxes in the table that Activate and FocusArrived
      // use.
      SetCn(static_cast<int16_t>(i == 0 ? 3 : 5));
      if (auto c = host.ChooseColour(static_cast<int16_t>(2 + i), value, box->mapToGlobal(QPoint(0, box->height())))) {
        value = *c;
        box->SetColour(value);
        DrawFont();
      }
    });
  }
  // The face: a row of the screen's font list, or a name kept as it came.
  {
    ValueBoxes::Box b;
    b.widget = face_;
    b.get = [this] { return static_cast<int32_t>(face_->currentIndex()); };
    // An uninstalled face has row -1 but is still a value, so the name decides whether the box is
    // filled. For the same reason keep and restore work with the name and not the row.
    b.filled = [this] { return !v_.Fn.isEmpty(); };
    b.show = [this](int32_t v) { ShowFace(v < 0 ? QString() : face_->itemText(v)); };
    b.lastRow = [this] { return static_cast<int32_t>(face_->count() - 1); };
    b.keep = [this] { oldFn_ = v_.Fn; };
    b.restore = [this] { ShowFace(oldFn_); };
    boxes_.Add(std::move(b));
  }
  auto listBox = [this](QComboBox* box, int16_t& value, int32_t last) {
    ValueBoxes::Box b;
    b.widget = box;
    // Refers to the member of v_ itself, not to a copy, so the box sees values that were loaded
    // after the constructor ran.
    b.get = [&value] { return static_cast<int32_t>(value); };
    b.show = [this, box, &value](int32_t v) {
      value = static_cast<int16_t>(v);
      // The chosen handler stays quiet while filling_ is set, which is why the value is written
      // directly above.
      filling_ = true;
      box->setCurrentIndex(v);
      filling_ = false;
    };
    b.lastRow = [last] { return last; };
    boxes_.Add(std::move(b));
  };
  listBox(style_, v_.Sty, 3);
  boxes_.AddColour(colour_, v_.CC, 2, drops_[0]);
  listBox(backStyle_, v_.CBS, 1);
  boxes_.AddColour(backColour_, v_.CBC, 3, drops_[1]);
  listBox(strike_, v_.Scn, 1);
  listBox(underline_, v_.Sud, 1);
  connect(sizeDrop_, &QToolButton::clicked, this, [this] {
    if (!TakeSize()) return;
    OpenSizeList();
  });
  connect(size_, &NumberBox::enterPressed, this, [this] {
    if (TakeSize()) {
      // Enter makes the typed size the new restore copy, so a later Esc returns to it and not to
      // the size before.
      oldSz_ = v_.Sz;
      size_->setCursorPosition(0);
    }
  });
  connect(size_, &NumberBox::escPressed, this, [this] {
    v_.Sz = oldSz_;
    ShowSize(v_.Sz);
    DrawFont();
  });
  connect(size_, &NumberBox::upPressed, this, [this] { StepSize(true); });
  connect(size_, &NumberBox::downPressed, this, [this] { StepSize(false); });
  connect(ok_, &QPushButton::clicked, this, [this] {
    if (!TakeSize()) return;
    Host().SetButtonPressFlag();
    CallBack(QString(), 0, QString(), QStringLiteral("ArrangePage"), 0);
  });
  connect(cancel_, &QPushButton::clicked, this, [this] {
    Host().SetButtonPressFlag();
    hide();
  });
}

void FontFrm::ShowSize(float size) {
  size_->ShowText(FontSizeText(size));
  size_->selectAll();
  // The shown list marks the size's row.
  if (sizeList_->isVisible()) {
    const int q = SizeIndexOf(size);
    if (q >= 0)
      sizeList_->setCurrentRow(q);
    else
      sizeList_->setCurrentRow(-1);
  }
}

// Callers run TakeSize first, so v_.Sz matches the text in the box when its row is looked up.
void FontFrm::OpenSizeList() {
  SetCn(1);
  size_->setFocus(Qt::MouseFocusReason);
  const int q = SizeIndexOf(v_.Sz);
  // One pixel below the box, one pixel narrower, five rows high.
  const int rows = 5;
  int height = 2 * sizeList_->frameWidth();
  // Puts the current row last of the five when it isn't among the first five: row 10 gives top 6
  // and shows rows 6 to 10. A size that isn't listed (-1) starts at row 0.
  const int top = q < rows ? 0 : std::min(q - rows + 1, sizeList_->count() - rows);
  for (int r = top; r < top + rows; ++r) height += sizeList_->sizeHintForRow(r);
  sizeList_->setGeometry(QRect(size_->mapToGlobal(QPoint(0, size_->height() + 1)), QSize(size_->width() - 1, height)));
  sizeList_->setCurrentRow(q);
  sizeList_->show();
  // Comes after setCurrentRow, which may scroll the list by itself.
  sizeList_->scrollToItem(sizeList_->item(top), QAbstractItemView::PositionAtTop);
}

void FontFrm::SizeRefusal(int16_t code) {
  // The old size goes back before the message shows, so that a focus change during the message
  // finds valid text and brings no second refusal.
  size_->ShowText(FontSizeText(oldSz_));
  SetCn(1);
  const char* text = code == 1 ? kNotRealNumberMsg : code == 2 ? kFontSizeAboveZeroMsg : kFontSizeAtMostMsg;
  ShowMessage(QString::fromUtf8(text));
}

// Moves the typed text into v_.Sz and redraws, or refuses it and leaves v_.Sz alone. oldSz_ is not
// touched on success, so Esc can still undo the size until Enter is pressed or another control
// gets the focus.
bool FontFrm::TakeSize() {
  if (const int16_t code = FntSizeError(size_->text()); code != 0) {
    SizeRefusal(code);
    return false;
  }
  v_.Sz = size_->text().isEmpty() ? -1.0F
                                 : static_cast<float>(paramdlg::ReadNumber(size_->text(), paramdlg::BoxChars::Decimal));
  DrawFont();
  return true;
}

void FontFrm::StepSize(bool up) {
  const float s = FontSizeStepped(v_.Sz, up);
  if (s == v_.Sz) return;
  v_.Sz = s;
  ShowSize(v_.Sz);
  DrawFont();
}

void FontFrm::ShowFace(const QString& name) {
  v_.Fn = name;
  // The list's names compare exactly, case included: a name that differs
  // from a listed face only in case is not that face.
  const int row = name.isEmpty() ? -1 : face_->findText(name, Qt::MatchFixedString | Qt::MatchCaseSensitive);
  filling_ = true;
  // A face that is not installed is shown as it came. The placeholder is set
  // first: clearing it while no row is current makes the first row current.
  face_->setPlaceholderText(!name.isEmpty() && row < 0 ? name : QString());
  face_->setCurrentIndex(row);
  filling_ = false;
}

// Values outside a box's rows show no row but stay unchanged in v_ until the user chooses one.
void FontFrm::Activate() {
  ShowFace(v_.Fn);
  filling_ = true;
  style_->setCurrentIndex(v_.Sty >= 0 && v_.Sty <= 3 ? v_.Sty : -1);
  backStyle_->setCurrentIndex(v_.CBS == 0 || v_.CBS == 1 ? v_.CBS : -1);
  strike_->setCurrentIndex(v_.Scn == 0 || v_.Scn == 1 ? v_.Scn : -1);
  underline_->setCurrentIndex(v_.Sud == 0 || v_.Sud == 1 ? v_.Sud : -1);
  filling_ = false;
  oldSz_ = v_.Sz;
  size_->ShowText(FontSizeText(v_.Sz));
  colour_->SetColour(v_.CC);
  backColour_->SetColour(v_.CBC);
  boxes_.KeepLists();
  DrawFont();
  QWidget* boxes[] = {face_, size_, style_, colour_, backStyle_, backColour_, strike_, underline_};
  // Cn holds the box to focus, from 0 for the face to 7 for the underline; the clamp keeps any
  // other number inside the table. FocusArrived writes these numbers from an equal table, so both
  // must keep the same order.
  boxes[std::clamp<int>(Cn(), 0, 7)]->setFocus(Qt::OtherFocusReason);
}

void FontFrm::FocusArrived(QWidget* w) {
  // While the size text is invalid, Cn and the restore copies stay as they are.
  if (FntSizeError(size_->text()) != 0) return;
  static const std::array<int, 8> order{0, 1, 2, 3, 4, 5, 6, 7};
  QWidget* boxes[] = {face_, size_, style_, colour_, backStyle_, backColour_, strike_, underline_};
  for (int i : order)
    if (boxes[i] == w) SetCn(static_cast<int16_t>(i));
  // The restore copies of the other boxes take their values.
  boxes_.KeepOthers(w);
  // Reaching another control settles the size: from here on Esc in the size box returns to this
  // value.
  if (w != size_) oldSz_ = v_.Sz;
  if (w == size_) size_->selectAll();
  if (w == colour_ || w == backColour_) static_cast<QLineEdit*>(w)->selectAll();
}

void FontFrm::FocusLeft(QWidget* w) {
  if (boxes_.Of(w) != nullptr) boxes_.CloseDropDowns();
  if (w == size_) {
    sizeList_->hide();
    // The result isn't needed: on a refusal TakeSize has already put the old text back and shown
    // the message.
    TakeSize();
  }
}

void FontFrm::changeEvent(QEvent* event) {
  ParamDialog::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && !isActiveWindow()) boxes_.KeepColours();
}

void FontFrm::Pressed(QWidget* w) {
  // Cancel puts the size back first, so that leaving the size box finds a
  // valid size and no message comes.
  if (w == cancel_) {
    // When the size box is then left, TakeSize reads this text, so v_.Sz returns to the old size
    // too.
    size_->ShowText(FontSizeText(oldSz_));
    sizeList_->hide();
  }
}

bool FontFrm::KeyPreview(QKeyEvent* event) {
  // The value boxes get each key first; the size box rules below see only what they did not use.
  if (boxes_.Key(focusWidget(), event)) return true;
  if (size_->hasFocus() && (event->modifiers() & Qt::AltModifier) &&
      (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
    if (TakeSize()) OpenSizeList();
    return true;
  }
  // Left and Right step the size while its list is shown.
  if (sizeList_->isVisible() && !(event->modifiers() & Qt::AltModifier) &&
      (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right)) {
    // Left counts as up and so picks the smaller size, Right the larger one.
    StepSize(event->key() == Qt::Key_Left);
    return true;
  }
  // Left and Right move the caret in the size box, except where the size
  // stands at an end of the list or off it.
  if (size_->hasFocus() && !(event->modifiers() & Qt::AltModifier)) {
    const float sz = v_.Sz;
    // At 8, above 72 or with no size (-1) Left does nothing; at exactly 72 Right does nothing.
    if (event->key() == Qt::Key_Left && (sz <= FontSizes().front() || sz > FontSizes().back())) return true;
    if (event->key() == Qt::Key_Right && sz == FontSizes().back()) return true;
  }
  return false;
}

void FontFrm::ClosedByUser() { Host().SetButtonPressFlag(); }

void FontFrm::DrawFont() {
  // Cleared before the check, so when SampCheck refuses the values the sample is blank and doesn't
  // keep the former font.
  sample_->Clear();
  sampleShown_ = SampCheck();
  if (sampleShown_) {
    gdi::ImageDc dc(sample_->Image());
    gdi::LogFont f;
    // The em height in pixels at 96 dots an inch.
    f.height = -static_cast<int32_t>(std::lround(static_cast<double>(v_.Sz) * 96.0 / 72.0));
    f.weight = v_.Sty == 2 || v_.Sty == 3 ? 700 : 400;
    f.italic = v_.Sty == 1 || v_.Sty == 3;
    f.strikeOut = v_.Scn == 0;
    f.underline = v_.Sud == 0;
    f.charSet = 128;
    f.faceName = v_.Fn;
    const QString text = QString::fromUtf8(kSampleText);
    const gdi::SizeL extent = gdi::MeasureTextOnScreen(f, text);
    const gdi::LogFont old = dc.SelectFont(f);
    dc.SetTextColor(v_.CC);
    // The background colour set below shows behind the text only in opaque mode, which is row 1 of
    // the background style.
    dc.SetBkMode(v_.CBS == 1 ? gdi::BkMode::Opaque : gdi::BkMode::Transparent);
    dc.SetBkColor(v_.CBC);
    // Half of the spare room goes on each side: in the 241 pixel wide sample, text 161 wide starts
    // at 40.
    dc.TextOut((sample_->width() - extent.cx) / 2, (sample_->height() - extent.cy) / 2, text);
    dc.SelectFont(old);
  }
  sample_->update();
}

}  // namespace hgn
