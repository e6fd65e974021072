/*
 * Turns a member kind and colour role into a column name and writes the colour there while
 * GroupMembersApply walks the group's members.
 */
#include "model/group_colour.h"

#include "model/kind_rows.h"
#include "model/layer_queries.h"
#include "model/tables.h"
#include "platform/db/try.h"

namespace hgn {

const char* MemberColourField(int16_t kind, int16_t role) {
  struct Fields {
    int16_t kind;
    const char* back;
    const char* line;
    const char* fill;
  };
  static constexpr Fields kFields[] = {{kKindLine, "LBColor", "LColor", nullptr},
                                       {kKindArc, "ABColor", "AColor", nullptr},
                                       {kKindPath, "PBColor", "PColor", "PFColor"},
                                       {kKindPlane, "BColor", "DColor", "FColor"},
                                       {kKindSolid, "SBColor", "SColor", "SFColor"}};
  for (const Fields& f : kFields) {
    if (f.kind != kind) continue;
    if (role == kColourBack) return f.back;
    if (role == kColourLine) return f.line;
    if (role == kColourFill) return f.fill;
  }
  return nullptr;
}

db::Status PropGroupColorSet(db::Database& db, int16_t groupKind, int16_t role, int16_t dms, int32_t colour) {
  if (role < kColourBack || role > kColourFill)
    return db::Status::Error(QStringLiteral("no colour role %1").arg(role));
  // A failure part way returns without the commit, so a group is not left half recoloured.
  db::Savepoint sp(db);
  HGN_TRY(sp.status());
  HGN_TRY(GroupMembersApply(db, groupKind, dms, [&](int16_t kind, db::Recordset& row) -> db::Status {
    // A kind without the field is passed over without an error: the fill role on a path holding a
    // line and a nested path writes PFColor in the nested path and leaves the line alone.
    if (const char* field = MemberColourField(kind, role)) return row.Write(field, colour);
    return db::Ok();
  }));
  return sp.Commit();
}

}  // namespace hgn
