#pragma once
// Row reads shared by the edit folder's files: member lists and a handful of
// Singles of one kind-table row, each with one statement.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "geometry/coords.h"
#include "geometry/point.h"
#include "platform/db/db.h"

namespace hgn::edit_detail {

// Copies of a point converted with the current conversion state.
inline PointXY Zmn(PointXY p) {
  RealToZmn(p);
  return p;
}
inline PointXY Real(PointXY p) {
  ZmnToReal(p);
  return p;
}
inline PointXY PaperZmn(PointXY p) {
  PaperToZmn(p);
  return p;
}
inline PointXY ZmnPaper(PointXY p) {
  ZmnToPaper(p);
  return p;
}
// The midpoint, as a Single.
inline PointXY Mid(const PointXY& a, const PointXY& b) {
  return {static_cast<float>((static_cast<double>(a.X) + b.X) / 2), static_cast<float>((static_cast<double>(a.Y) + b.Y) / 2)};
}

struct Member {
  int16_t Obj = 0;
  int16_t Dms = 0;
  bool Disp = false;
};

// The rows of a member list PList(k) / SList(k) in order; a missing list is empty.
[[nodiscard]] db::Result<std::vector<Member>> ReadMembers(db::Database& db, const std::string& table);

// The columns of row `id` (its key) of a table as Singles; no such row is a failure.
[[nodiscard]] db::Result<std::vector<float>> RowSingles(db::Database& db, std::string_view table, int64_t id,
                                                        const std::vector<std::string>& cols);

// "<base>(i)_X", "<base>(i)_Y" for i = first to last, in that order.
[[nodiscard]] std::vector<std::string> PointColumns(std::string_view base, int first, int last);

// The points <base>(1..n) of row `dms` of a kind table (real mm).
[[nodiscard]] db::Result<std::vector<PointXY>> StoredPoints(db::Database& db, std::string_view table,
                                                            std::string_view base, int16_t dms, int n);
// The heights Zp(1..n) of row `dms` of a kind table.
[[nodiscard]] db::Result<std::vector<float>> StoredHeights(db::Database& db, std::string_view table, int16_t dms,
                                                           int n);

}  // namespace hgn::edit_detail
