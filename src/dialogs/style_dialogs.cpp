/*
 * Runs the two dialogs that choose a line's style, colour and width and a fill's styles and
 * colours, each with a live sample. The chosen values sit in the dialogs' own members (LS, LC, LW
 * and FS, FC, BS, BC), where -1 stands for undefined and shows as a blank box. Activate loads the
 * boxes from those members, each edit writes straight back and redraws the sample, and OK reports
 * through CallBack. ValueBoxes gives the list and colour boxes their shared keys and keeps the
 * copy of each value that Esc restores; the width box has its own handling in SenFrm.
 */
#include "dialogs/style_dialogs.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QAbstractItemView>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionComboBox>
#include <QResizeEvent>
#include <QFontMetrics>
#include <QStyle>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include "geometry/coords.h"
#include "geometry/value_texts.h"
#include "model/value_lists.h"
#include "platform/gdi/painter_dc.h"
#include "render/fill_patterns.h"
#include "render/primitives.h"

namespace hgn {

namespace {

constexpr int kStyleTpp = 15;  // layouts are in twips at 15 a pixel

// Each number is divided on its own and rounded toward zero, so 1605 x 300 twips gives a box of
// 107 x 20 pixels.
QRect StyleTw(int left, int top, int width, int height) {
  return QRect(left / kStyleTpp, top / kStyleTpp, width / kStyleTpp, height / kStyleTpp);
}

// The value lists of the list database, opened once.
const ValueListProvider* Lists() { return ProgramValueLists(); }

// Clearing and refilling moves the box's current row, which emits currentIndexChanged; once that
// signal is connected, a caller has to hold filling_ over this call. Without a list database the
// rows show their plain numbers.
void FillList(QComboBox* box, const char* property, int rows) {
  box->clear();
  for (int16_t i = 0; i < rows; ++i) {
    const QString text =
        Lists() != nullptr ? ValueListText(*Lists(), QString::fromLatin1(property), i) : QString::number(i);
    box->addItem(text);
  }
}

QLabel* StyleLabel(const QString& text, QWidget* buddy, QWidget* parent, const QRect& r) {
  auto* l = new CaptionLabel(text, parent);
  l->setBuddy(buddy);
  l->setGeometry(r);
  return l;
}

QToolButton* StyleDropButton(QWidget* parent, const QRect& r) {
  auto* b = new QToolButton(parent);
  b->setArrowType(Qt::DownArrow);
  b->setFocusPolicy(Qt::NoFocus);
  b->setGeometry(r);
  return b;
}

// Drawing a sample in twips: one window unit is one twip at 15 a pixel.
struct SampleScale {
  // The member guard is constructed before this body runs, so it meets the shared conversion state
  // before these values replace it. Keep the object alive for as long as the sample is being
  // drawn.
  SampleScale() {
    Conv().ScreenTpp = PointXY{15.0F, 15.0F};
    Conv().DeviceTpp = PointXY{15.0F, 15.0F};
    Conv().PenScale = 1.0F;
  }
  ConvStateGuard guard;
};

// A list box's list drops down below the box, five rows high at most beside
// a scroll bar, whatever the platform's style does with drop-down lists (a
// style may lay the list over the box).
class ListBelowStyle : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == SH_ComboBox_Popup) return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};

// The arrow button at the right end of a list box.
QRect ListArrow(QComboBox* box) {
  QStyleOptionComboBox opt;
  opt.initFrom(box);
  opt.editable = false;
  opt.subControls = QStyle::SC_All;
  return box->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxArrow, box);
}

}  // namespace

// A list box is a text box with a drop-down button: only the button opens
// the list, a press on the value gives the box the focus, the wheel changes
// nothing, and while the list is shown the keys still go to the box.
class ValueBoxes::ListKeys : public QObject {
 public:
  // The box owns this filter. Its list and the popup window around the list are watched as well,
  // because the window gets the Show event and the list gets the keys while it is open.
  explicit ListKeys(QComboBox* box) : QObject(box), box_(box) {
    box->installEventFilter(this);
    box->view()->installEventFilter(this);
    box->view()->window()->installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::Show:
        // One pixel below the box, one pixel narrower than the box, and as
        // high as its rows shown whole (five at most), the current row among them.
        if (auto* list = qobject_cast<QWidget*>(watched); list != nullptr && list == box_->view()->window() && list != box_) {
          list->setGeometry(QRect(box_->mapToGlobal(QPoint(0, box_->height() + 1)), QSize(box_->width() - 1, list->height())));
          // The rows can be measured against the view only once the window is really shown, so the
          // height is fitted after this event has ended. The list is the timer's context, so
          // nothing runs if it is destroyed first.
          QTimer::singleShot(0, list, [this, list] { ListFit(list); });
        }
        break;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
        // A press outside the arrow is swallowed after the focus is given, otherwise the box would
        // open its list for it.
        if (watched == box_ &&
            !ListArrow(box_).contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
          box_->setFocus(Qt::MouseFocusReason);
          return true;
        }
        break;
      // The wheel is dropped over the closed box only; over the open list it still scrolls.
      case QEvent::Wheel: return watched == box_;
      case QEvent::KeyPress: {
        // Keys sent on to the box below pass through this same filter again; this test lets them
        // through instead of sending them round in a loop.
        if (watched != box_->view()) break;
        auto* key = static_cast<QKeyEvent*>(event);
        const bool vertical = key->key() == Qt::Key_Up || key->key() == Qt::Key_Down;
        if ((key->modifiers() & Qt::AltModifier) != 0 && vertical) {
          box_->hidePopup();
          return true;
        }
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) box_->hidePopup();
        // The list itself takes no key: the box and its dialog do.
        QApplication::sendEvent(box_, event);
        return true;
      }
      default: break;
    }
    return false;
  }

 private:
  // Resizes the popup so that its rows show whole, and picks the top row. With 20 rows, 5 visible
  // and row 7 current, top is 7 - 5 + 1 = 3, so rows 3 to 7 show and the current one is last; a
  // current row of 0 to 4 leaves the list at its top.
  void ListFit(QWidget* list) {
    QAbstractItemView* view = box_->view();
    const int rows = std::min(box_->count(), box_->maxVisibleItems());
    if (!list->isVisible() || rows <= 0) return;
    // The current row stays in view, as low as it can from the top row.
    const int current = view->currentIndex().isValid() ? view->currentIndex().row() : 0;
    const int top = current < rows ? 0 : current - rows + 1;
    int height = 0;
    for (int r = top; r < top + rows; ++r) height += std::max(view->sizeHintForRow(r), 1);
    // The window changes by the difference between the rows and the viewport, which leaves its
    // frame as it was: rows of 90 pixels in a viewport of 80 make it 10 higher.
    list->resize(list->width(), list->height() + height - view->viewport()->height());
    view->scrollTo(view->model()->index(top, box_->modelColumn()), QAbstractItemView::PositionAtTop);
  }
  QComboBox* box_;
};

// A press on a colour box's drop-down button that closed the palette only
// closes it: the button opens nothing on its release.
class ValueBoxes::DropPress : public QObject {
 public:
  DropPress(StyleDialogHost& host, QAbstractButton* button) : QObject(button), host_(host) {
    button->installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* event) override {
    // The host is asked only for a press or a double click, since the test on the event type comes
    // first. A swallowed press never puts the button down, so its release gives no click.
    return (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) &&
           host_.PaletteClosingPress();
  }

 private:
  StyleDialogHost& host_;
};

// ---------------------------------------------------------------------------

void ValueBoxes::Add(Box b) {
  // The helpers need no further care: the button owns its DropPress and the list box owns its
  // ListKeys.
  if (b.button != nullptr) new DropPress(host_, b.button);
  if (auto* combo = qobject_cast<QComboBox*>(b.widget)) {
    auto* style = new ListBelowStyle;
    // setStyle does not take ownership, so the style is made a child of the box and goes with it.
    style->setParent(combo);
    combo->setStyle(style);
    combo->setMaxVisibleItems(5);
    combo->view()->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    new ListKeys(combo);
  }
  boxes_.push_back(std::move(b));
}

// Gives null for a widget that was never added, such as the width box or a button; callers use
// that to tell managed boxes from the rest.
ValueBoxes::Box* ValueBoxes::Of(const QWidget* w) {
  for (Box& b : boxes_)
    if (b.widget == w) return &b;
  return nullptr;
}

// The value is held by reference, so the variable must outlive the boxes; the dialogs pass their
// own members. The target is the number under which the host's palette knows this colour, and
// being other than 0 it also marks the box as a colour box.
void ValueBoxes::AddColour(ColourBox* box, int32_t& value, int16_t target, QAbstractButton* button) {
  Box b;
  b.widget = box;
  b.target = target;
  b.get = [&value] { return value; };
  b.show = [box, &value](int32_t c) {
    value = c;
    box->SetColour(c);
  };
  b.button = button;
  Add(std::move(b));
}

// Takes the copy that Esc goes back to, through the box's own keep function where it has one.
void ValueBoxes::Keep(Box& b) {
  if (b.keep)
    b.keep();
  else
    b.old = b.get();
}

// Called when the focus comes to w. Its own copy is left alone, so Esc in w returns to the value
// from before the focus arrived: a list entered at row 1 and stepped to row 3 goes back to row 1.
void ValueBoxes::KeepOthers(const QWidget* w) {
  for (Box& b : boxes_)
    if (b.widget != w) Keep(b);
}

void ValueBoxes::KeepLists() {
  for (Box& b : boxes_)
    if (b.target == 0) Keep(b);
}

void ValueBoxes::KeepColours() {
  for (Box& b : boxes_)
    if (b.target != 0) Keep(b);
}

// At most the visible lists are closed; a hidden one is not touched.
void ValueBoxes::CloseDropDowns() {
  for (Box& b : boxes_)
    if (auto* c = qobject_cast<QComboBox*>(b.widget); c != nullptr && c->view()->isVisible()) c->hidePopup();
  if (host_.PaletteShown()) host_.PaletteHide();
}

// True means the key was dealt with here, false leaves it to the caller. passOthers, which the
// line dialog sets, also reselects a colour box's text after Enter and Esc and lets keys without
// text through to it.
bool ValueBoxes::Key(QWidget* w, QKeyEvent* event, bool passOthers) {
  Box* b = Of(w);
  if (b == nullptr) return false;
  auto* combo = qobject_cast<QComboBox*>(w);
  auto* line = qobject_cast<QLineEdit*>(w);
  const int key = event->key();
  const bool alt = (event->modifiers() & Qt::AltModifier) != 0;
  switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return false;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      CloseDropDowns();
      // Enter makes the present value the one that a later Esc returns to.
      Keep(*b);
      if (line != nullptr) {
        line->setCursorPosition(0);
        if (passOthers) line->selectAll();
      }
      return true;
    case Qt::Key_Escape:
      CloseDropDowns();
      if (b->restore)
        b->restore();
      else
        b->show(b->old);
      if (line != nullptr) {
        line->setCursorPosition(0);
        if (passOthers) line->selectAll();
      }
      redraw_();
      return true;
    case Qt::Key_Backspace: {
      // A box that supplies its own filled test decides for itself; otherwise anything but -1
      // counts as filled. A box that is already blank still uses up the key, without a redraw.
      if (b->filled ? b->filled() : b->get() != -1) {
        CloseDropDowns();
        b->show(-1);
        redraw_();
      }
      return true;
    }
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right: {
      const bool back = key == Qt::Key_Up || key == Qt::Key_Left;
      const bool vertical = key == Qt::Key_Up || key == Qt::Key_Down;
      if (alt) {
        if (!vertical) return true;
        // A list box opens its list itself; the list closes it again.
        if (combo != nullptr) return false;
        if (host_.PaletteShown()) {
          host_.PaletteHide();
        } else if (b->button != nullptr) {
          // The click is queued so that the palette opens after this key event has ended rather
          // than inside it.
          QMetaObject::invokeMethod(b->button, &QAbstractButton::click, Qt::QueuedConnection);
        }
        return true;
      }
      // In a list box Left acts as Up and Right as Down. From a blank box a forward key gives row
      // 0 and a back key does nothing; there is no wrapping at either end.
      if (b->target == 0) {
        const int32_t v = b->get();
        int32_t n = v;
        if (v < 0) {
          if (!back) n = 0;
        } else if (back) {
          if (v > 0) n = v - 1;
        } else if (v < b->lastRow()) {
          n = v + 1;
        }
        // show sets the value without going through the change handler, so the redraw has to be
        // asked for here.
        if (n != v) {
          b->show(n);
          // An open list marks the row.
          if (combo != nullptr && combo->view()->isVisible())
            combo->view()->setCurrentIndex(combo->model()->index(n, combo->modelColumn()));
          redraw_();
        }
        return true;
      }
      // A colour box steps through the palette's cells, six to a row.
      const std::array<int32_t, 48> table = host_.PaletteColours();
      const int32_t colour = b->get();
      // A blank box, or a colour that is not in the palette, has no cell and stays at -1; Right
      // then gives cell 0, and Left and Up do nothing.
      int p = -1;
      if (colour != -1) {
        const auto* it = std::find(table.begin(), table.end(), colour);
        if (it != table.end()) p = static_cast<int>(it - table.begin());
      }
      int n = p;
      if (back && !vertical) {
        if (p % 6 > 0) n = p - 1;
      } else if (back) {
        if (p >= 6) n = p - 6;
      } else if (!vertical) {
        if (p % 6 != 5) n = p + 1;
      } else if (p < 42) {
        n = p + 6;
      }
      if (n != p) {
        const int32_t c = table[static_cast<size_t>(n)];
        // The palette's mark moves along with the box, under the same target that ChooseColour is
        // given.
        host_.PaletteMark(b->target, c);
        b->show(c);
        if (line != nullptr) line->selectAll();
        redraw_();
      }
      return true;
    }
    default: break;
  }
  // Typed characters are dropped; Delete, Home and End may move in a
  // colour box's text, but no key changes a list box's row.
  if (passOthers && line != nullptr && event->text().isEmpty()) return false;
  return true;
}

// ---------------------------------------------------------------------------

SamplePicture::SamplePicture(QWidget* parent) : QWidget(parent) {}

// Has to come before each drawing: it makes the image fit the widget and wipes the last sample. It
// does not repaint the widget; the callers do that with update once they have drawn.
void SamplePicture::Clear() {
  if (image_.size() != size()) image_ = QImage(size(), QImage::Format_RGB32);
  image_.fill(Qt::white);
}

void SamplePicture::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The image is null until the first Clear.
  if (!image_.isNull()) p.drawImage(0, 0, image_);
}

ColourBox::ColourBox(QWidget* parent) : QLineEdit(parent) {
  setReadOnly(true);
  // Room for the swatch on the left and the drop button on the right.
  setTextMargins(14, 0, 16, 0);
  // The eleven characters must fit beside the swatch and the button.
  QFont f = font();
  f.setPixelSize(9);
  setFont(f);
}

void ColourBox::resizeEvent(QResizeEvent* event) {
  QLineEdit::resizeEvent(event);
  // In the platform's font the text may need a smaller size to show whole.
  const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
  const QMargins m = textMargins();
  // For a box of 107 pixels with a frame of 2, this leaves 107 - 14 - 16 - 4 - 6 = 67 pixels for
  // the text.
  const int room = width() - m.left() - m.right() - 2 * frame - 6;
  QFont f = font();
  // The search starts at 9 each time, so a box made wider gets its larger font back. If nothing
  // fits, the size ends at 6.
  for (int px = 9; px >= 6; --px) {
    f.setPixelSize(px);
    if (QFontMetrics(f).horizontalAdvance(QStringLiteral("&H00000000&")) <= room) break;
  }
  // Setting the font only when the size differs avoids needless layout work during a resize.
  if (f.pixelSize() != font().pixelSize()) setFont(f);
}

// Changes only what the box shows. The dialog's own value is set by the caller, and -1 empties the
// text and hides the swatch.
void ColourBox::SetColour(int32_t colour) {
  colour_ = colour;
  setText(colour == -1 ? QString() : HexColorText(colour).trimmed());
  setCursorPosition(0);
  update();
}

void ColourBox::paintEvent(QPaintEvent* event) {
  QLineEdit::paintEvent(event);
  if (colour_ == -1) return;
  QPainter p(this);
  const QColor c(gdi::RedOf(colour_), gdi::GreenOf(colour_), gdi::BlueOf(colour_));
  const int s = 12;
  const QRect r(4, (height() - s) / 2, s, s);
  p.fillRect(r, c);
  p.setPen(Qt::black);
  // A one-pixel pen draws one pixel past a rectangle's width and height, so the outline is made
  // one smaller to fall on the edge of the 12-pixel swatch.
  p.drawRect(r.adjusted(0, 0, -1, -1));
}

// ---------------------------------------------------------------------------

SenFrm::SenFrm(StyleDialogHost& host, QWidget* parent)
    : ParamDialog(host, QStringLiteral("線"), parent), boxes_(host, [this] { DrawSen(); }) {
  // Tall enough for the buttons at the bottom: the client area, no caption.
  setFixedSize(3015 / kStyleTpp, 3705 / kStyleTpp);
  auto* frame = new QGroupBox(QStringLiteral("線"), this);
  frame->setGeometry(StyleTw(120, 180, 2760, 1740));
  style_ = new QComboBox(frame);
  style_->setGeometry(StyleTw(990, 300, 1605, 300));
  // The six rows, 0 to 5, have to agree with the lastRow of 5 given to boxes_ below.
  FillList(style_, "BorderStyle", 6);
  StyleLabel(QStringLiteral("ｽﾀｲﾙ(&S)："), style_, frame, StyleTw(180, 330, 800, 255));
  colour_ = new ColourBox(frame);
  colour_->setGeometry(StyleTw(990, 780, 1605, 300));
  colourDrop_ = StyleDropButton(frame, StyleTw(2325, 810, 240, 240));
  colourDrop_->raise();
  StyleLabel(QStringLiteral("色(&C)："), colour_, frame, StyleTw(180, 810, 800, 255));
  width_ = new NumberBox(paramdlg::BoxChars::Digits, frame);
  width_->SetGrey(false);
  width_->setGeometry(StyleTw(990, 1260, 1305, 300));
  StyleLabel(QStringLiteral("太さ(&W)："), width_, frame, StyleTw(180, 1290, 800, 255));
  for (int i = 0; i < 2; ++i) {
    spin_[static_cast<size_t>(i)] = new QToolButton(frame);
    spin_[static_cast<size_t>(i)]->setArrowType(i == 0 ? Qt::UpArrow : Qt::DownArrow);
    spin_[static_cast<size_t>(i)]->setFocusPolicy(Qt::NoFocus);
    spin_[static_cast<size_t>(i)]->setGeometry(StyleTw(2325, 1260 + 150 * i, 240, 150));
  }
  auto* samp = new QGroupBox(QStringLiteral("ｻﾝﾌﾟﾙ"), this);
  samp->setGeometry(StyleTw(120, 2040, 2775, 975));
  sample_ = new SamplePicture(samp);
  sample_->setGeometry(StyleTw(120, 240, 2535, 600));
  ok_ = MakeButton(QStringLiteral("OK"), false);
  ok_->setGeometry(StyleTw(360, 3150, 975, 375));
  cancel_ = MakeButton(QStringLiteral("ｷｬﾝｾﾙ"), true);
  cancel_->setGeometry(StyleTw(1680, 3150, 975, 375));
  for (QWidget* w : {static_cast<QWidget*>(style_), static_cast<QWidget*>(colour_), static_cast<QWidget*>(width_),
                     static_cast<QWidget*>(ok_), static_cast<QWidget*>(cancel_)})
    Watch(w);

  connect(style_, &QComboBox::currentIndexChanged, this, [this](int i) {
    // filling_ is set while the program itself changes the row, so only the user's choice is taken
    // here.
    if (filling_) return;
    LS = static_cast<int16_t>(i);
    DrawSen();
  });
  {
    ValueBoxes::Box b;
    b.widget = style_;
    b.get = [this] { return static_cast<int32_t>(LS); };
    b.show = [this](int32_t v) {
      LS = static_cast<int16_t>(v);
      filling_ = true;
      style_->setCurrentIndex(v);
      filling_ = false;
    };
    b.lastRow = [] { return 5; };
    boxes_.Add(std::move(b));
    ValueBoxes::Box c;
    c.widget = colour_;
    c.target = 4;
    c.get = [this] { return LC; };
    c.show = [this](int32_t v) {
      LC = v;
      colour_->SetColour(v);
    };
    c.button = colourDrop_;
    boxes_.Add(std::move(c));
  }
  connect(colourDrop_, &QToolButton::clicked, this, [this, &host] {
    // The drop button takes no focus, so pressing it does not trigger the width check of
    // FocusArrived; the check is made here. Moving the focus to the colour box then takes the
    // typed width.
    if (SenWidthError()) return WidthRefusal();
    colour_->setFocus(Qt::MouseFocusReason);
    // No colour comes back when none was chosen, and LC then stays as it was.
    if (auto c = host.ChooseColour(4, LC, colour_->mapToGlobal(QPoint(0, colour_->height())))) {
      LC = *c;
      colour_->SetColour(LC);
      DrawSen();
    }
  });
  connect(width_, &NumberBox::enterPressed, this, [this] {
    if (SenWidthError()) {
      held_ = std::max<int16_t>(oldLW_, 0);
      WidthRefusal();
      return;
    }
    TakeWidth();
    oldLW_ = LW;
    width_->setCursorPosition(0);
    width_->selectAll();
  });
  connect(width_, &NumberBox::escPressed, this, [this] {
    LW = oldLW_;
    width_->ShowText(LW == -1 ? QString() : QString::number(LW));
    held_ = LW == -1 ? 0 : LW;
    width_->selectAll();
    DrawSen();
  });
  connect(width_, &NumberBox::upPressed, this, [this] { SenWidthStep(true); });
  connect(width_, &NumberBox::downPressed, this, [this] { SenWidthStep(false); });
  for (int i = 0; i < 2; ++i) {
    connect(spin_[static_cast<size_t>(i)], &QToolButton::clicked, this, [this, i] {
      width_->setFocus(Qt::MouseFocusReason);
      // Repeats what FocusArrived records, so that the next Activate returns to the width box.
      senFocus_ = 2;
      SenWidthStep(i == 0);
    });
  }
  connect(ok_, &QPushButton::clicked, this, [this] {
    if (SenWidthError()) return WidthRefusal();
    // The width box still has the focus when OK is pressed without the
    // focus moving: its text is taken as its focus loss takes it.
    if (focusWidget() == width_) TakeWidth();
    CallBack(QString(), 0, QString(), QStringLiteral("ArrangeColor"), 0);
  });
  connect(cancel_, &QPushButton::clicked, this, [this] { hide(); });
}

// An empty text is valid and means an undefined width. Otherwise the width must be above 0 and at
// most 8192, so 0 and 8193 are both refused.
bool SenFrm::SenWidthError() const {
  if (width_->text().isEmpty()) return false;
  const double x = paramdlg::ReadNumber(width_->text(), width_->Kind());
  return x <= 0 || x > 8192;
}

// The old text is put back before the message is shown, so a focus change around the message
// checks that text and not the refused one.
void SenFrm::WidthRefusal() {
  width_->ShowText(oldLW_ == -1 ? QString() : QString::number(oldLW_));
  senFocus_ = 2;
  ShowMessage(QString::fromUtf8(kLineWidthMsg));
}

// Callers check SenWidthError first. An empty text, or a number that does not convert to an
// integer, gives -1, and held_ then becomes 0, its mark for no width.
void SenFrm::TakeWidth() {
  if (width_->text().isEmpty()) {
    LW = -1;
  } else {
    LW = paramdlg::ToInteger(paramdlg::ReadNumber(width_->text(), width_->Kind())).value_or(-1);
  }
  held_ = LW == -1 ? 0 : LW;
  DrawSen();
}

// Up makes the line thinner and Down makes it thicker: from 3, Up gives 2 and Down gives 4. From
// an empty box Down starts at 1 and Up does nothing.
void SenFrm::SenWidthStep(bool up) {
  if (width_->text().isEmpty() && up) return;
  int d = 0;
  if (!width_->text().isEmpty()) {
    // A text beyond the largest width (typed or pasted) is refused like a
    // typed one, so that no such width is stepped into the value; 0 steps.
    const double x = paramdlg::ReadNumber(width_->text(), width_->Kind());
    // The range test is written as a negation so that a value that is not a number is refused too;
    // fractions such as 2.5 are refused by the second test.
    if (!(x >= 0 && x <= 8192) || x != std::floor(x)) return WidthRefusal();
    d = static_cast<int>(x);
  }
  if (up && d > 0) --d;
  if (!up && d < 8192) ++d;
  held_ = static_cast<int16_t>(d);
  SenWidthSet();
}

// A held_ of 0 means the step went below the thinnest line. If LW is undefined the box is emptied;
// otherwise LW and the text stay as they are and only held_ returns to 1.
void SenFrm::SenWidthSet() {
  if (held_ != 0) {
    LW = held_;
    width_->ShowText(QString::number(LW));
    if (SenCheck()) {
      DrawSen();
      width_->selectAll();
    }
  } else if (LW == -1) {
    width_->clear();
  } else {
    held_ = 1;  // Up stops at 1
  }
}

// Loads the boxes from LS, LC and LW and takes the row and the width as the values Esc restores.
// The colour's copy is taken elsewhere, when the focus reaches another box or the window stops
// being active.
void SenFrm::Activate() {
  filling_ = true;
  style_->setCurrentIndex(LS);
  filling_ = false;
  colour_->SetColour(LC);
  width_->ShowText(LW == -1 ? QString() : QString::number(LW));
  held_ = LW == -1 ? 0 : LW;
  boxes_.KeepLists();
  oldLW_ = LW;
  DrawSen();
  QWidget* boxes[] = {style_, colour_, width_};
  // senFocus_ names the box last used: 0 style, 1 colour, 2 width. The clamp keeps the index
  // inside the array.
  boxes[std::clamp<int>(senFocus_, 0, 2)]->setFocus(Qt::OtherFocusReason);
}

void SenFrm::FocusArrived(QWidget* w) {
  // Cancel is left out of the test, so a bad width does not hold the user in the dialog.
  if ((w == style_ || w == colour_ || w == width_ || w == ok_) && SenWidthError()) {
    WidthRefusal();
    return;
  }
  if (w == style_) senFocus_ = 0;
  if (w == colour_) {
    senFocus_ = 1;
    colour_->selectAll();
  }
  if (w == width_) {
    senFocus_ = 2;
    width_->selectAll();
  }
  // OK takes no copies, because arriving there is not the start of another edit.
  if (w != ok_) {
    // The restore copies of the other boxes take their values.
    boxes_.KeepOthers(w);
    if (w != width_) oldLW_ = LW;
  }
}

void SenFrm::FocusLeft(QWidget* w) {
  if (w == style_ || w == colour_ || w == width_) boxes_.CloseDropDowns();
  // A width out of range is not taken here; the refusal comes from FocusArrived when the focus
  // reaches its next box.
  if (w == width_ && !SenWidthError()) TakeWidth();
}

// The width box is not among boxes_, so Key returns false for it and its Enter, Esc and arrows
// come through the NumberBox signals.
bool SenFrm::KeyPreview(QKeyEvent* event) { return boxes_.Key(focusWidget(), event, true); }

void SenFrm::changeEvent(QEvent* event) {
  ParamDialog::changeEvent(event);
  // Colours present when the window stops being active become the ones Esc restores.
  if (event->type() == QEvent::ActivationChange && !isActiveWindow()) boxes_.KeepColours();
}

void SenFrm::Pressed(QWidget* w) {
  // The last kept width goes back into the box, so a half-typed number is not left there when the
  // dialog is dropped.
  if (w == cancel_) width_->ShowText(oldLW_ == -1 ? QString() : QString::number(oldLW_));
}

// While SenCheck fails, the sample stays plain white.
void SenFrm::DrawSen() {
  sample_->Clear();
  if (SenCheck()) {
    SampleScale scale;
    gdi::ImageDc dc(sample_->Image());
    const int p = SamplePenWidth(LW);
    // Half the line's length in twips, growing with the pen. Even at one pixel it is 106 pixels
    // against half a sample of about 84, so the line runs past both sides and its ends are not
    // seen.
    const float h = 106.0F * static_cast<float>(p) * 15.0F;
    const float w = static_cast<float>(sample_->width() * kStyleTpp);
    // The middle of the sample less two pixels: a height of 40 pixels is 600 twips, giving 300 -
    // 30 = 270, or pixel 18.
    const float y = static_cast<float>(sample_->height() * kStyleTpp) / 2.0F - 2.0F * 15.0F;
    const gdi::Pen old = dc.SelectPen(gdi::SolidPen(p, LC));
    DrawWideLine(dc, static_cast<int16_t>(p), LS, Segment{PointXY{w / 2 - h, y}, PointXY{w / 2 + h, y}});
    // The earlier pen is selected again before the device context goes away.
    dc.SelectPen(old);
  }
  sample_->update();
}

// ---------------------------------------------------------------------------

FilFrm::FilFrm(StyleDialogHost& host, QWidget* parent)
    : ParamDialog(host, QStringLiteral("塗り"), parent), boxes_(host, [this] { DrawSamp(); }) {
  setFixedSize(5520 / kStyleTpp, 3000 / kStyleTpp);
  auto* fore = new QGroupBox(QStringLiteral("前景"), this);
  fore->setGeometry(StyleTw(120, 180, 3945, 1260));
  // The rows of this list are not filled here, since their number depends on PF; Activate does it.
  fillStyle_ = new QComboBox(fore);
  fillStyle_->setGeometry(StyleTw(990, 300, 2745, 300));
  StyleLabel(QStringLiteral("ｽﾀｲﾙ(&S)："), fillStyle_, fore, StyleTw(180, 330, 800, 255));
  fillColour_ = new ColourBox(fore);
  fillColour_->setGeometry(StyleTw(990, 780, 1605, 300));
  drops_[0] = StyleDropButton(fore, StyleTw(2325, 810, 240, 240));
  drops_[0]->raise();
  StyleLabel(QStringLiteral("色(&C)："), fillColour_, fore, StyleTw(180, 810, 800, 255));
  auto* back = new QGroupBox(QStringLiteral("背景"), this);
  back->setGeometry(StyleTw(120, 1560, 2775, 1260));
  backStyle_ = new QComboBox(back);
  backStyle_->setGeometry(StyleTw(990, 300, 1605, 300));
  FillList(backStyle_, "BackStyle", 2);
  StyleLabel(QStringLiteral("ｽﾀｲﾙ(&G)："), backStyle_, back, StyleTw(180, 330, 800, 255));
  backColour_ = new ColourBox(back);
  backColour_->setGeometry(StyleTw(990, 780, 1605, 300));
  drops_[1] = StyleDropButton(back, StyleTw(2325, 810, 240, 240));
  drops_[1]->raise();
  StyleLabel(QStringLiteral("色(&B)："), backColour_, back, StyleTw(180, 840, 800, 255));
  auto* samp = new QGroupBox(QStringLiteral("ｻﾝﾌﾟﾙ"), this);
  samp->setGeometry(StyleTw(3120, 1560, 2295, 1260));
  sample_ = new SamplePicture(samp);
  sample_->setGeometry(StyleTw(120, 240, 2055, 870));
  ok_ = MakeButton(QStringLiteral("OK"), false);
  ok_->setGeometry(StyleTw(4320, 360, 975, 375));
  cancel_ = MakeButton(QStringLiteral("ｷｬﾝｾﾙ"), true);
  cancel_->setGeometry(StyleTw(4320, 960, 975, 375));

  connect(fillStyle_, &QComboBox::currentIndexChanged, this, [this](int i) {
    if (filling_) return;
    FS = static_cast<int16_t>(i);
    DrawSamp();
  });
  connect(backStyle_, &QComboBox::currentIndexChanged, this, [this](int i) {
    if (filling_) return;
    BS = static_cast<int16_t>(i);
    DrawSamp();
  });
  for (int i = 0; i < 2; ++i) {
    connect(drops_[static_cast<size_t>(i)], &QToolButton::clicked, this, [this, i, &host] {
      ColourBox* box = i == 0 ? fillColour_ : backColour_;
      int32_t& value = i == 0 ? FC : BC;
      box->setFocus(Qt::MouseFocusReason);
      // Targets 5 for the foreground and 6 for the background must match the ones given to
      // AddColour below, or the palette's mark and the box would part ways.
      if (auto c = host.ChooseColour(static_cast<int16_t>(5 + i), value, box->mapToGlobal(QPoint(0, box->height())))) {
        value = *c;
        box->SetColour(value);
        DrawSamp();
      }
    });
  }
  for (QWidget* w : std::initializer_list<QWidget*>{fillStyle_, fillColour_, backStyle_, backColour_}) Watch(w);
  // Each list box writes to the member passed as value, which is held by reference; last is a
  // function so that the row limit can change after the box is added.
  auto listBox = [this](QComboBox* box, int16_t& value, std::function<int32_t()> last) {
    ValueBoxes::Box b;
    b.widget = box;
    b.get = [&value] { return static_cast<int32_t>(value); };
    b.show = [this, box, &value](int32_t v) {
      value = static_cast<int16_t>(v);
      filling_ = true;
      box->setCurrentIndex(v);
      filling_ = false;
    };
    b.lastRow = std::move(last);
    boxes_.Add(std::move(b));
  };
  // The last rows 6 and 19 go with the 7 and 20 rows that Activate fills; change them together.
  listBox(fillStyle_, FS, [this] { return PF ? 6 : 19; });
  boxes_.AddColour(fillColour_, FC, 5, drops_[0]);
  listBox(backStyle_, BS, [] { return 1; });
  boxes_.AddColour(backColour_, BC, 6, drops_[1]);
  connect(ok_, &QPushButton::clicked, this,
          [this] { CallBack(QString(), 0, QString(), QStringLiteral("ArrangeColor"), 1); });
  connect(cancel_, &QPushButton::clicked, this, [this] { hide(); });
}

void FilFrm::Activate() {
  // Without filling_, emptying the list would report row -1 and the first new item row 0, and FS
  // would be overwritten before it is shown.
  filling_ = true;
  FillList(fillStyle_, "FillStyle", PF ? 7 : 20);
  fillStyle_->setCurrentIndex(FS);
  backStyle_->setCurrentIndex(BS);
  filling_ = false;
  fillColour_->SetColour(FC);
  backColour_->SetColour(BC);
  boxes_.KeepLists();
  DrawSamp();
}

void FilFrm::FocusArrived(QWidget* w) {
  boxes_.KeepOthers(w);
  // A colour box's text is selected whole when the focus comes into it.
  if (auto* box = qobject_cast<ColourBox*>(w)) box->selectAll();
}

void FilFrm::FocusLeft(QWidget* w) {
  // The buttons are not among boxes_, so leaving one of them closes nothing.
  if (boxes_.Of(w) != nullptr) boxes_.CloseDropDowns();
}

bool FilFrm::KeyPreview(QKeyEvent* event) { return boxes_.Key(focusWidget(), event); }

void FilFrm::changeEvent(QEvent* event) {
  ParamDialog::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && !isActiveWindow()) boxes_.KeepColours();
}

// Draws in layers: the background colour, the pattern over it, and the outline last. Each layer
// needs both its style and its colour, so a half-defined one is left out while the other still
// shows; the outline is drawn even when both are undefined.
void FilFrm::DrawSamp() {
  sample_->Clear();
  const bool fore = FS != -1 && FC != -1;
  const bool backDefined = BS != -1 && BC != -1;
  {
    gdi::ImageDc dc(sample_->Image());
    if (fore || backDefined) {
      SampleScale scale;
      // The same rectangle as the outline, in pixels: 180 / 15 = 12 and 195 / 15 = 13, while 121
      // and 42 lie one past 1800 / 15 = 120 and 615 / 15 = 41.
      const gdi::Region r = gdi::Region::FromRect(12, 13, 121, 42);
      if (backDefined && BS == 1) dc.FillRgn(r, gdi::SolidBrush(BC));
      if (fore && FS > 0) {
        // The clip keeps the pattern inside the rectangle, and restoring the saved state lifts it
        // again before the outline is drawn.
        const int saved = dc.SaveDc();
        dc.SelectClipRgn(&r);
        // Single: the quarter turn as the program has always drawn it.
        DrawFillPattern(dc, -1.570795F, PointXY{180.0F, 615.0F}, {PointXY{180.0F, 195.0F}, PointXY{1800.0F, 615.0F}},
                        FS, FC);
        dc.RestoreDc(saved);
      }
    }
    // The sample's outline stays over the drawing.
    SampleScale scale;
    // Five points for four corners: the first is repeated to close the outline.
    const std::array<PointXY, 5> outline{PointXY{180.0F, 195.0F}, PointXY{1800.0F, 195.0F}, PointXY{1800.0F, 615.0F},
                                         PointXY{180.0F, 615.0F}, PointXY{180.0F, 195.0F}};
    DrawPolylinePen(dc, outline, 0);
  }
  sample_->update();
}

}  // namespace hgn
