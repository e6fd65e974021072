#pragma once
// Shared by the project-file benchmarks.

#include <cstdint>

#include <QString>

#include "projectfile/project_ui.h"

// A project-file user interface that shows nothing.
class SilentUi : public hgn::ProjectFileUi {
 public:
  void MsgShow(const QString&) override {}
  void SetBusyPointer(bool) override {}
  void LoadBarShow(int64_t) override {}
  void LoadBarSet(int64_t) override {}
  void LoadBarHide() override {}
};
