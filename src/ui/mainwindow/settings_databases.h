#pragma once
// The settings databases the main window opens for the program's whole run:
// the value lists (HGNlst.dat) and the property-grid definitions (HGNfg.dat)
// as they are, the menu tables (HGNmenu.dat) and the copy store (HGNcopy.dat)
// as private copies in the temporary folder, deleted when they close.

#include <QString>

#include "platform/db/db.h"

namespace hgn {

struct SettingsDatabases {
  db::Database ListDb;
  db::Database GridDb;
  db::Database MenuDb;
  db::Database CopyDb;

  // Opens all four from the folder of the data files. On failure nothing
  // stays open and `message` names the file: its path, a line break and what
  // is wrong with it.
  [[nodiscard]] bool Open(QString& message);
  // Closes all four; the copies are deleted.
  void Close();
};

// Checks that a data file beside the program is there and is a database that
// can be read; the program's message naming it otherwise (empty when fine).
QString DataFileProblem(const QString& fileName);

}  // namespace hgn
