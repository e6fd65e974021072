#pragma once
// Names of the working database's tables: the eleven kind tables by kind, the
// layer lists and the tables named at run time after a layer, an owner's
// position or a level; the creation of run-time tables from the templates of
// HGNtype.dat, and the copy store made from HGNcopy.dat.
//
// Every name is built from fixed words and integers only; a kind never comes
// from text that a user typed.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include <QString>

#include "platform/db/db.h"

namespace hgn {

// Object kinds (the Obj field). 0 is the layer itself in the object list.
enum ObjKind : int16_t {
  kKindLayer = 0,
  kKindCompas = 1,
  kKindLine = 2,
  kKindArc = 3,
  kKindPath = 4,
  kKindPlot = 5,
  kKindRoad = 6,
  kKindPlane = 7,
  kKindSolid = 8,
  kKindMarker = 9,
  kKindTable = 10,
  kKindPicture = 11,
};

// The kind table of kinds 1 to 11 ("Compas" ... "Picture"), which is also the
// kind word of the object list; empty for any other kind.
[[nodiscard]] std::string_view KindTableName(int32_t kind);

// The kind word of an object-list entry: "Layer" for kind 0, else the kind
// table's name; empty for a kind outside 0 to 11.
[[nodiscard]] std::string_view KindWord(int32_t kind);

// "LB(n)", "PList(k)", "SList(k)", "Part(k)", "Ly<n>Part", "mS(k)", "Ly<n>Gp<k>".
[[nodiscard]] std::string LBTable(int32_t layer);
[[nodiscard]] std::string PListTable(int32_t path);
[[nodiscard]] std::string SListTable(int32_t solid);
[[nodiscard]] std::string PartTable(int32_t picture);
[[nodiscard]] std::string LayerPartTable(int32_t layer);
[[nodiscard]] std::string MarkerTimesTable(int32_t marker);
[[nodiscard]] std::string GroundGroupTable(int32_t layer, int32_t group);

// The boundary and measurement-line tables: "BL0", "ML0", "ML5", "ML10" after
// "Ly<n>", "Fcs" or "Ret".
inline constexpr std::array<std::string_view, 4> kMeasureLineSuffixes{"BL0", "ML0", "ML5", "ML10"};
[[nodiscard]] std::string MeasureLineTable(int32_t layer, std::string_view suffix);

// "Ly<n>MSL<i>" (equal-time shadow lines) and "Ly<n>MTL<i>" (time shadows), i 0 to 16.
[[nodiscard]] std::string ShadowSameTimeTable(int32_t layer, int32_t level);
[[nodiscard]] std::string ShadowTimeTable(int32_t layer, int32_t step);

// Creates the table `name` in the working database with the columns of the
// template `templateName` of HGNtype.dat beside the program, and no rows. The
// template is found by its exact name; a template that does not exist and a
// table of that name that exists already are failures (nothing is created).
[[nodiscard]] db::Status WorkTableCreate(db::Database& db, std::string_view name,
                                         std::string_view templateName);

// The number of ground groups of a layer: Ly<n>Gp1, Ly<n>Gp2, ... up to the
// first one missing (a later one is not read).
[[nodiscard]] int16_t GroundGroupCount(db::Database& db, int32_t layer);

// A fresh copy store: a copy of HGNcopy.dat beside the program in a new file
// of the temporary folder, deleted when it closes.
[[nodiscard]] db::Result<db::Database> CopyStoreCreate();

}  // namespace hgn
