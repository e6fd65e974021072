#pragma once
// The project-file commands' view of the program: the message and question
// boxes of the shared services, the busy pointer and the progress bar of
// the main window's status area.

#include <algorithm>
#include <cstdint>

#include <QApplication>

#include "projectfile/project_ui.h"
#include "render/draw_services.h"
#include "ui/document/main_panels.h"
#include "ui/document/shell_services.h"

namespace hgn {

class ShellFileUi : public OpenFileUi {
 public:
  // panels: the main window's, whose status area shows the progress of a
  // reading; without them (saving) there is no progress bar.
  explicit ShellFileUi(ShellServices& shell, MainPanels* panels = nullptr) : shell_(shell), panels_(panels) {}
  ShellFileUi(const ShellFileUi&) = delete;
  ShellFileUi& operator=(const ShellFileUi&) = delete;
  ~ShellFileUi() override {
    LoadBarHide();
    SetBusyPointer(false);
  }

  void MsgShow(const QString& text) override { shell_.MsgShow(text, kMsgError); }
  void SetBusyPointer(bool busy) override {
    if (busy && !busy_) QApplication::setOverrideCursor(Qt::WaitCursor);
    if (!busy && busy_) QApplication::restoreOverrideCursor();
    busy_ = busy;
  }
  // The status area's progress bar, only while its first monitor field is
  // shown: painted at once at every step, while the reading goes on without
  // giving way to other events.
  void LoadBarShow(int64_t total) override {
    bar_ = panels_ != nullptr ? panels_->LoadBar() : nullptr;
    if (bar_ != nullptr && !bar_->MonitorShown()) bar_ = nullptr;
    if (bar_ != nullptr) bar_->Start(total);
  }
  void LoadBarSet(int64_t position) override {
    if (bar_ == nullptr) return;
    hgn::LoadBarSet(*bar_, static_cast<int32_t>(std::clamp<int64_t>(position, 0, INT32_MAX)));
  }
  void LoadBarHide() override {
    if (bar_ != nullptr) bar_->Stop();
    bar_ = nullptr;
  }
  int ShowRetryQuestion(const QString& question, const QString& caption) override {
    return shell_.ShowQuestionBox(question, kQuestionRetry, caption);
  }

 private:
  ShellServices& shell_;
  MainPanels* panels_ = nullptr;
  StatusLoadBar* bar_ = nullptr;
  bool busy_ = false;
};

}  // namespace hgn
