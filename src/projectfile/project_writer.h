#pragma once
// Saving a drawing: the whole working database into a project file.

#include <cstdint>

#include <QByteArray>
#include <QString>

#include "platform/db/db.h"
#include "projectfile/project_ui.h"

namespace hgn {

// The name kept in the Project row and record: name without a final ".hgn"
// (compared without regard to case), else name unchanged.
QString ProjectFileNameOf(const QString& name);

// The project file's bytes for the database as it is (header, the fixed
// records, the sections of live objects renumbered 1, 2, ... per kind, and
// "End"). The database is only read. Fails when a value does not fit its
// field, a table holds more than 32767 rows, or a list names a kind it
// cannot hold.
[[nodiscard]] db::Result<QByteArray> ProjectFileBytes(db::Database& database);

// For tests: the writing of the file fails with the device error (EIO)
// after this many bytes (-1: never).
struct WriteOptions {
  int64_t failAfterBytes = -1;
};
// The options of every write that names none: the seam through which tests
// make the program's own saves fail.
WriteOptions& WriteSeam();

// WriteProjectFile: stores the file name (name less ".hgn") in the Project
// row and writes the file at path. The file is written to a temporary file
// in the same folder and put in place of the old one only when complete, so
// a failure leaves the previous file as it was, removes the temporary file,
// leaves the Project row unchanged, shows the message of the operating
// system's error and returns false. written, when given, gets the stamp of
// the file written.
[[nodiscard]] bool WriteProjectFile(db::Database& database, const QString& path, const QString& name,
                                    ProjectFileUi& ui, const WriteOptions& options = WriteSeam(),
                                    files::FileStamp* written = nullptr);

}  // namespace hgn
