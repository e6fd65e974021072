#pragma once
// The project file's user interface for tests that read files which must
// read cleanly: any message fails the test, the busy pointer and the load
// bar are not shown.

#include <gtest/gtest.h>

#include "projectfile/project_reader.h"

namespace hgn::testing {

class QuietFileUi : public ProjectFileUi {
 public:
  void MsgShow(const QString& text) override { ADD_FAILURE() << text.toStdString(); }
  void SetBusyPointer(bool) override {}
  void LoadBarShow(int64_t) override {}
  void LoadBarSet(int64_t) override {}
  void LoadBarHide() override {}
};

}  // namespace hgn::testing
