#pragma once
// The project file's user interface for tests that read files which must
// read cleanly: any message fails the test, the busy pointer and the load
// bar are not shown.

#include <gtest/gtest.h>

#include <QString>

#include "platform/db/db.h"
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

// Reads the checked-in project tests/ui/data/NAME into db, as the program
// reads a file; any message fails the test.
inline bool ReadDataProject(db::Database& db, const QString& name) {
  const QString source = QString::fromLocal8Bit(qgetenv("HGN_SOURCE_DIR")) + QStringLiteral("/tests/ui/data/") + name;
  QuietFileUi ui;
  return ReadProjectFile(db, source, name, ui);
}

}  // namespace hgn::testing
