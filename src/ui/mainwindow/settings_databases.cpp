/*
 * Checks and opens the four settings databases, and builds the text that names a file at fault.
 * Every file first passes a read-only trial; only then are two opened in place and two as copies
 * with their own name prefixes.
 */
#include "ui/mainwindow/settings_databases.h"

#include <QFileInfo>

namespace hgn {

namespace {

const QString kMissing = QStringLiteral("このﾌｧｲﾙが見つかりません。");
const QString kUnreadable = QStringLiteral("このﾌｧｲﾙを開けません。");

QString Problem(const QString& path, const QString& what) { return path + QLatin1Char('\r') + what; }

// The database can be read: its schema answers a query.
bool Readable(db::Database& d) { return d.Scalar("SELECT count(*) FROM sqlite_master").ok(); }

}  // namespace

QString DataFileProblem(const QString& fileName) {
  const QString path = db::DataFilePath(fileName);
  const QFileInfo info(path);
  if (!info.exists() || !info.isFile()) return Problem(path, kMissing);
  auto d = db::Database::Open(path, db::OpenMode::ReadOnly);
  // SQLite reads a file's header only when first needed, so a file that is no database may still
  // open; the query finds that out. A failed open is never dereferenced.
  if (!d.ok() || !Readable(*d)) return Problem(path, kUnreadable);
  return QString();
}

bool SettingsDatabases::Open(QString& message) {
  // A file that fails here ends the call before any member is touched.
  for (const char* name : {"HGNlst.dat", "HGNfg.dat", "HGNmenu.dat", "HGNcopy.dat"}) {
    message = DataFileProblem(QString::fromLatin1(name));
    if (!message.isEmpty()) return false;
  }
  const auto open = [&](const QString& name, db::Database& target) {
    auto d = db::Database::Open(db::DataFilePath(name));
    if (!d.ok()) return false;
    target = std::move(d).value();
    return true;
  };
  const auto copy = [&](const QString& name, const QString& prefix, db::Database& target) {
    auto d = db::Database::CopyOfTemplate(db::DataFilePath(name), prefix);
    if (!d.ok()) return false;
    target = std::move(d).value();
    target.setDeleteOnClose(true);
    return true;
  };
  struct Step {
    QString name;
    bool ok;
  };
  // The initialisers run in order and all four are tried, even after a failure. If HGNfg.dat and
  // HGNcopy.dat both fail, the loop reports HGNfg.dat.
  const Step steps[] = {
      {QStringLiteral("HGNlst.dat"), open(QStringLiteral("HGNlst.dat"), ListDb)},
      {QStringLiteral("HGNfg.dat"), open(QStringLiteral("HGNfg.dat"), GridDb)},
      {QStringLiteral("HGNmenu.dat"), copy(QStringLiteral("HGNmenu.dat"), QStringLiteral("twm"), MenuDb)},
      {QStringLiteral("HGNcopy.dat"), copy(QStringLiteral("HGNcopy.dat"), QStringLiteral("twc"), CopyDb)},
  };
  for (const Step& s : steps) {
    if (!s.ok) {
      message = Problem(db::DataFilePath(s.name), kUnreadable);
      // Databases that did open, before or after the failed one, are closed here.
      Close();
      return false;
    }
  }
  message.clear();
  return true;
}

void SettingsDatabases::Close() {
  ListDb.Close();
  GridDb.Close();
  MenuDb.Close();
  CopyDb.Close();
}

}  // namespace hgn
