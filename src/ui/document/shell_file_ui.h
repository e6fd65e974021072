#pragma once
// The project-file commands' view of the program: the message and question
// boxes of the shared services and the busy pointer.

#include <memory>

#include <QApplication>
#include <QProgressBar>

#include "projectfile/project_ui.h"
#include "ui/document/shell_services.h"

namespace hgn {

class ShellFileUi : public OpenFileUi {
 public:
  explicit ShellFileUi(ShellServices& shell) : shell_(shell) {}
  ShellFileUi(const ShellFileUi&) = delete;
  ShellFileUi& operator=(const ShellFileUi&) = delete;
  ~ShellFileUi() override { SetBusyPointer(false); }

  void MsgShow(const QString& text) override { shell_.MsgShow(text, kMsgError); }
  void SetBusyPointer(bool busy) override {
    if (busy && !busy_) QApplication::setOverrideCursor(Qt::WaitCursor);
    if (!busy && busy_) QApplication::restoreOverrideCursor();
    busy_ = busy;
  }
  // The load bar: a bar over the active window that fills as the file is read.
  void LoadBarShow(int64_t total) override;
  void LoadBarSet(int64_t position) override;
  void LoadBarHide() override;
  [[nodiscard]] QProgressBar* LoadBar() const { return bar_.get(); }
  int ShowRetryQuestion(const QString& question, const QString& caption) override {
    return shell_.ShowQuestionBox(question, kQuestionRetry, caption);
  }

 private:
  ShellServices& shell_;
  bool busy_ = false;
  std::unique_ptr<QProgressBar> bar_;
  int64_t total_ = 0;
};

inline void ShellFileUi::LoadBarShow(int64_t total) {
  total_ = total > 0 ? total : 1;
  bar_ = std::make_unique<QProgressBar>();
  bar_->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  bar_->setRange(0, 1000);
  bar_->setValue(0);
  bar_->setTextVisible(false);
  bar_->resize(320, 18);
  if (QWidget* over = QApplication::activeWindow()) {
    const QRect r = over->geometry();
    bar_->move(r.center().x() - 160, r.center().y() - 9);
  }
  bar_->show();
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

inline void ShellFileUi::LoadBarSet(int64_t position) {
  if (!bar_) return;
  const int64_t clamped = position < 0 ? 0 : (position > total_ ? total_ : position);
  bar_->setValue(static_cast<int>(clamped * 1000 / total_));
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

inline void ShellFileUi::LoadBarHide() { bar_.reset(); }

}  // namespace hgn
