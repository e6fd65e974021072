#pragma once
// The project-file commands' view of the program: the message and question
// boxes of the shared services and the busy pointer.

#include <QApplication>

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
  void LoadBarShow(int64_t) override {}
  void LoadBarSet(int64_t) override {}
  void LoadBarHide() override {}
  int ShowRetryQuestion(const QString& question, const QString& caption) override {
    return shell_.ShowQuestionBox(question, kQuestionRetry, caption);
  }

 private:
  ShellServices& shell_;
  bool busy_ = false;
};

}  // namespace hgn
