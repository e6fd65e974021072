#include "app/shell.h"

#include <limits>

#include <QApplication>

#include "app/modal_bracket.h"
#include "app/server_focus.h"
#include "app/window_list.h"
#include "model/pick_state.h"
#include "ui/mainwindow/menu_table.h"

namespace hgn {

Shell::Shell(std::unique_ptr<QSettings> store) : store_(std::move(store)), show_(ShowModal) {}

Shell::~Shell() = default;

void Shell::DocOrderSet(int16_t operation, int16_t number) { hgn::DocOrderSet(s_.DocOrder, operation, number); }

int16_t Shell::NextDocNumber() {
  // Numbers are never given twice; the last one stays when they run out.
  if (s_.DocCounter < std::numeric_limits<int16_t>::max()) ++s_.DocCounter;
  return s_.DocCounter;
}

bool Shell::TakeKeepMaximized() {
  const bool keep = s_.KeepMaximized;
  s_.KeepMaximized = false;
  return keep;
}

bool Shell::KeyboardOn(const QWidget& window) const { return ServerKeyboardOn(window); }

MsgFrm& Shell::MessageBox() {
  if (!msgBox_) msgBox_ = std::make_unique<MsgFrm>();
  return *msgBox_;
}

int16_t Shell::MsgShow(const QString& text, int16_t kind) {
  MsgFrm& box = MessageBox();
  // A message that comes while another is shown is dropped; a question
  // among them counts as answered "no".
  if (box.isVisible()) {
    msgBoxResult_ = kAnswerNo;
    return kAnswerNo;
  }
  // No mouse action of a drawing window goes on under the box: its release
  // goes to the box.
  Pick().Part = 0;
  if (panels_ != nullptr) panels_->PopupCloseAll();
  box.SetAnswer(kAnswerNo);
  box.Prepare(text, kind, QStringLiteral("Hikagenomics"));
  QApplication::beep();
  show_(box, false);
  box.hide();
  msgBoxResult_ = box.Answer();
  return msgBoxResult_;
}

int16_t Shell::DlgMsgShow(const QString& text, int16_t kind, const QString& caption) {
  MsgFrm& box = MessageBox();
  box.SetAnswer(kAnswerNo);
  box.Prepare(text, kind, caption);
  QApplication::beep();
  show_(box, true);
  box.hide();
  msgBoxResult_ = box.Answer();
  return msgBoxResult_;
}

int16_t Shell::ShowQuestionBox(const QString& text, int16_t kind, const QString& caption) {
  msgBoxResult_ = kAnswerCancel;
  DsgFrm box(text, kind, caption);
  QApplication::beep();
  show_(box, kind == kQuestionRetry);
  msgBoxResult_ = box.Answer();
  return msgBoxResult_;
}

void Shell::MRUAdd(const QString& name) { hgn::MRUAdd(s_.MRUList, name); }

void Shell::MRUDel(const QString& name) { hgn::MRUDel(s_.MRUList, name); }

void Shell::MRUSave() {
  if (store_) hgn::MRUSave(s_.MRUList, *store_);
}

}  // namespace hgn
