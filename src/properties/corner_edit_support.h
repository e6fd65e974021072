#pragma once
// What the writers of site-piece and plane corners share: the typed value
// against the shown one, the object's row, the moves through the window and
// the cells of the object grid found by caption.

#include <cmath>
#include <optional>

#include <QString>

#include "edit/commit.h"
#include "edit/selection_rows.h"
#include "edit/undo.h"
#include "geometry/numbers.h"
#include "model/current_object.h"
#include "model/tables.h"
#include "platform/db/try.h"
#include "properties/commits.h"
#include "properties/geometry_edits.h"

namespace hgn::corner_edits {

inline constexpr float kPiSingle = 3.14159f;

inline PointXY Add(PointXY a, PointXY b) { return {a.X + b.X, a.Y + b.Y}; }
inline PointXY Sub(PointXY a, PointXY b) { return {a.X - b.X, a.Y - b.Y}; }
inline PointXY Scaled(PointXY a, float f) { return {a.X * f, a.Y * f}; }
inline float Length(PointXY d) { return std::sqrt(d.X * d.X + d.Y * d.Y); }
inline bool Finite(PointXY p) { return std::isfinite(p.X) && std::isfinite(p.Y); }

inline db::Result<db::Recordset> KindRow(db::Database& db, int16_t kind, int16_t dms) {
  HGN_TRY_ASSIGN(db::Recordset rs, db.OpenTable(KindTableName(kind)));
  HGN_TRY(rs.MoveTo(dms));
  return rs;
}

inline db::Result<PointXY> ReadPt(db::Recordset& rs, int n) {
  PointXY p;
  HGN_TRY_ASSIGN(p.X, rs.Single(db::Name("Pt(", n, ")_X")));
  HGN_TRY_ASSIGN(p.Y, rs.Single(db::Name("Pt(", n, ")_Y")));
  return p;
}

// Corner numbers 1 to `count`, wrapping.
inline int16_t Wrap(int k, int count) { return static_cast<int16_t>(((k - 1) % count + count) % count + 1); }

// The number n of a caption "<head>(n)<tail>" with n from 1 to `count`.
inline std::optional<int16_t> CaptionNumber(const QString& caption, const QString& head, const QString& tail,
                                            int count) {
  for (int n = 1; n <= count; ++n)
    if (caption == head + QStringLiteral("(%1)").arg(n) + tail) return static_cast<int16_t>(n);
  return std::nullopt;
}

// The writer's context, with the plane tilt's shifted move and the cells of
// other rows.
struct CornerEdit : GeometryEdit {
  // The move path: handle `vertex` of the object (part 2 a point, 3 a handle,
  // 1 with shift 1 a plane's tilt) dragged from `from` to `target`, real mm.
  db::Status Move(int16_t part, int16_t vertex, int16_t shift, PointXY target, PointXY from) {
    return GeometryEdit::Move(part, vertex, target, from, kUndoOtherGeometricEdit, shift);
  }

  // Column 1 of the object grid's row `caption` (`fallback` without a grid).
  void CellSet(const QString& caption, int32_t fallback, const QString& text) {
    const int32_t row = c.objectGrid ? c.objectGrid->RowOf(caption) : fallback;
    if (row >= 0) c.win.FgValueSet(row, text);
  }
};

}  // namespace hgn::corner_edits
