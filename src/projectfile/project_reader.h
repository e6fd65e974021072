#pragma once
// Reading a project file into a fresh working database (a copy of the
// template HGNstd.dat). The file is checked while it is read: every section
// name must be one the writer makes, every count and text length must be
// sane, every reference must name an object or table of the file, and the
// file must end with "End" before its data runs out. A refused file leaves
// the database as it was: the whole read is one transaction.

#include <cstdint>

#include <QByteArray>
#include <QString>

#include "platform/db/db.h"
#include "projectfile/project_ui.h"

namespace hgn {

struct ReadOutcome {
  bool ok = false;
  QString message;  // the message for the user when not ok
  QString detail;   // what was wrong, for logs and tests
};

// Reads the file's bytes into database. types is the opened type database
// (HGNtype.dat) whose templates make the created tables; progress, when
// given, gets LoadBarSet with the bytes read so far after each section.
[[nodiscard]] ReadOutcome ReadProjectData(db::Database& database, const QByteArray& data, const QString& title,
                                          db::Database& types, ProjectFileUi* progress = nullptr);

// ReadProjectFile: reads the file at path (title: its name without folder,
// which less a final ".hgn" becomes the project's FileName), with the busy
// pointer and the progress bar shown meanwhile; on failure shows the message
// and returns false. stamp, when given, gets the stamp of the file read.
//
// The messages: a file that is not there, the operating system's error of
// reading it (files::FileErrorText), a wrong header (kNotProjectFileMsg,
// kOtherVersionMsg), data that ends too soon (kPastEndMsg), contents that
// break the format (kDamagedFileMsg).
[[nodiscard]] bool ReadProjectFile(db::Database& database, const QString& path, const QString& title,
                                   ProjectFileUi& ui, files::FileStamp* stamp = nullptr);

}  // namespace hgn
