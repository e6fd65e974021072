// libFuzzer target of the project file reader: any bytes either read into
// the working database or are refused leaving it exactly as it was; a file
// that reads must save again.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <QByteArray>
#include <QString>

#include "model/part_tables.h"
#include "platform/db/db.h"
#include "projectfile/project_reader.h"
#include "projectfile/project_writer.h"

namespace {

struct State {
  hgn::db::Database work;
  hgn::db::Database types;
};

State* Init() {
  auto* s = new State;
  auto work = hgn::db::Database::CopyOfTemplate(hgn::db::DataFilePath(QStringLiteral("HGNstd.dat")));
  auto types = hgn::db::Database::Open(hgn::db::DataFilePath(QStringLiteral("HGNtype.dat")), hgn::db::OpenMode::ReadOnly);
  if (!work.ok() || !types.ok()) {
    std::fprintf(stderr, "the data files are missing: set HGN_DATA_DIR\n");
    std::abort();
  }
  s->work = std::move(work).value();
  s->types = std::move(types).value();
  return s;
}

int64_t TableCount(hgn::db::Database& db) {
  auto v = db.Scalar("SELECT count(*) FROM sqlite_master");
  return v.ok() ? v->asInt() : -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static State* s = Init();
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  // Every input starts from the same fresh database.
  hgn::db::Savepoint outer(s->work);
  const int64_t tables = TableCount(s->work);
  auto projectRow = s->work.Scalar("SELECT group_concat(\"FileName\") FROM \"Project\"");
  const hgn::ReadOutcome r = hgn::ReadProjectData(s->work, bytes, QStringLiteral("fuzz.hgn"), s->types);
  // The overlays a read prepares on workers are part of its work: done
  // before the leak check looks at what the input left.
  hgn::LayerOverlaysSettle();
  if (r.ok) {
    if (!hgn::ProjectFileBytes(s->work).ok()) {
      std::fprintf(stderr, "a file that reads does not save\n");
      std::abort();
    }
  } else {
    auto after = s->work.Scalar("SELECT group_concat(\"FileName\") FROM \"Project\"");
    if (TableCount(s->work) != tables || !after.ok() || !projectRow.ok() || !(*after == *projectRow)) {
      std::fprintf(stderr, "a refused file changed the database\n");
      std::abort();
    }
  }
  (void)outer.Rollback();
  return 0;
}
