/*
 * Turns object kinds and integer positions into the table names of the working database, and
 * creates or counts the tables so named. The name functions build text without touching a
 * database; a caller hands the result to calls such as WorkTableCreate.
 */
#include "model/tables.h"

#include <limits>

#include "model/query_support.h"

namespace hgn {

namespace {

constexpr std::array<std::string_view, 12> kKindWords{
    "Layer", "Compas", "Line", "Arc", "Path", "Plot", "Road", "Plane", "Solid", "Marker", "Table", "Picture"};

}  // namespace

std::string_view KindTableName(int32_t kind) {
  // Kind 0 is a valid index of the array but has no kind table, so it gives an empty name here
  // while KindWord(0) gives "Layer".
  if (kind < 1 || kind > 11) return {};
  return kKindWords[static_cast<std::size_t>(kind)];
}

std::string_view KindWord(int32_t kind) {
  if (kind < 0 || kind > 11) return {};
  return kKindWords[static_cast<std::size_t>(kind)];
}

// The number in closing parentheses, as in "LB(12)", is what the database layer reads to pick a
// shard.
std::string LBTable(int32_t layer) { return db::Indexed("LB", layer); }
std::string PListTable(int32_t path) { return db::Indexed("PList", path); }
std::string SListTable(int32_t solid) { return db::Indexed("SList", solid); }
std::string PartTable(int32_t picture) { return db::Indexed("Part", picture); }
std::string LayerPartTable(int32_t layer) { return db::Name("Ly", layer, "Part"); }
std::string MarkerTimesTable(int32_t marker) { return db::Indexed("mS", marker); }
std::string GroundGroupTable(int32_t layer, int32_t group) { return db::Name("Ly", layer, "Gp", group); }

std::string MeasureLineTable(int32_t layer, std::string_view suffix) {
  return db::Name("Ly", layer, suffix);
}

std::string ShadowSameTimeTable(int32_t layer, int32_t level) { return db::Name("Ly", layer, "MSL", level); }
std::string ShadowTimeTable(int32_t layer, int32_t step) { return db::Name("Ly", layer, "MTL", step); }

db::Status WorkTableCreate(db::Database& db, std::string_view name, std::string_view templateName) {
  return db::CreateTableFromTemplate(db, name, templateName);
}

// With Gp1, Gp2 and Gp4 present the result is 2. The bound stops k at 32767, before ++k could
// overflow.
int16_t GroundGroupCount(db::Database& db, int32_t layer) {
  int16_t k = 0;
  while (k < std::numeric_limits<int16_t>::max() && db.TableExists(GroundGroupTable(layer, k + 1))) ++k;
  return k;
}

db::Result<db::Database> CopyStoreCreate() {
  return db::Database::CopyOfTemplate(db::DataFilePath(QStringLiteral("HGNcopy.dat")), QStringLiteral("twc"));
}

}  // namespace hgn
