#pragma once
// What opening a project file shows and asks, through the program's message
// and question boxes, with the busy pointer while it reads.

#include <QApplication>

#include "projectfile/project_ui.h"
#include "ui/document/shell_services.h"

namespace hgn {

class ShellOpenFileUi : public OpenFileUi {
 public:
  explicit ShellOpenFileUi(ShellServices& shell) : shell_(shell) {}
  ~ShellOpenFileUi() override { SetBusyPointer(false); }
  ShellOpenFileUi(const ShellOpenFileUi&) = delete;
  ShellOpenFileUi& operator=(const ShellOpenFileUi&) = delete;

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
