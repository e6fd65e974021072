#pragma once
// The project-file commands' view of the program: the message and question
// boxes of the shared services and the busy pointer.

#include <memory>

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>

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
  // The load bar: a bar over the active window that fills as the file is
  // read. A reading still going after ProgressDelayMs gives way to a modal
  // progress box with "ｷｬﾝｾﾙ", which stops it.
  void LoadBarShow(int64_t total) override;
  void LoadBarSet(int64_t position) override;
  void LoadBarHide() override;
  bool LoadCancelled() override { return cancelled_; }
  [[nodiscard]] QProgressBar* LoadBar() const { return bar_.get(); }
  // How long a reading runs before the box with its cancel button shows
  // (tests set 0).
  static int& ProgressDelayMs() {
    static int delay = 500;
    return delay;
  }
  int ShowRetryQuestion(const QString& question, const QString& caption) override {
    return shell_.ShowQuestionBox(question, kQuestionRetry, caption);
  }

 private:
  ShellServices& shell_;
  bool busy_ = false;
  std::unique_ptr<QProgressBar> bar_;
  std::unique_ptr<QProgressDialog> box_;
  QElapsedTimer clock_;
  bool cancelled_ = false;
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
  cancelled_ = false;
  clock_.start();
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

inline void ShellFileUi::LoadBarSet(int64_t position) {
  if (!bar_ && !box_) return;
  const int64_t clamped = position < 0 ? 0 : (position > total_ ? total_ : position);
  const int value = static_cast<int>(clamped * 1000 / total_);
  if (!box_ && clock_.elapsed() >= ProgressDelayMs()) {
    // No parent: the box is this object's, whatever the event loop closes
    // meanwhile. Modal to the whole program: while it is up, its button and
    // Esc are the only input the program takes.
    box_ = std::make_unique<QProgressDialog>(QStringLiteral("ファイルを読み込んでいます..."), QStringLiteral("ｷｬﾝｾﾙ"),
                                             0, 1000);
    box_->setWindowTitle(QStringLiteral("Hikagenomics"));
    box_->setWindowModality(Qt::ApplicationModal);
    box_->setAutoReset(false);
    box_->setAutoClose(false);
    if (QWidget* over = QApplication::activeWindow()) {
      box_->adjustSize();
      box_->move(over->geometry().center() - box_->rect().center());
    }
    // Only a click on ｷｬﾝｾﾙ (or Space on it) and Esc stop the reading: a
    // Return typed as the box comes up is the answer the user has ready for
    // the message that follows, and must not throw the reading away.
    for (QPushButton* b : box_->findChildren<QPushButton*>()) {
      b->setAutoDefault(false);
      b->setDefault(false);
    }
    bar_.reset();
    box_->show();
  }
  if (box_) {
    box_->setValue(value);
    QApplication::processEvents();
    if (box_->wasCanceled()) cancelled_ = true;
    return;
  }
  bar_->setValue(value);
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

inline void ShellFileUi::LoadBarHide() {
  bar_.reset();
  box_.reset();
}

}  // namespace hgn
