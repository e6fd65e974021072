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

namespace hgn::corner_edits {

inline constexpr float kPiSingle = 3.14159f;

inline PointXY Add(PointXY a, PointXY b) { return {a.X + b.X, a.Y + b.Y}; }
inline PointXY Sub(PointXY a, PointXY b) { return {a.X - b.X, a.Y - b.Y}; }
inline PointXY Scaled(PointXY a, float f) { return {a.X * f, a.Y * f}; }
inline float Length(PointXY d) { return std::sqrt(d.X * d.X + d.Y * d.Y); }
inline bool Finite(PointXY p) { return std::isfinite(p.X) && std::isfinite(p.Y); }

// The typed number when it asks for a change of `shown`: none when both
// round to the same 0.01 (the text stays as typed), and none when it is no
// finite number (the text shows `shown` again).
inline std::optional<float> TypedChange(QString& text, float shown) {
  const float typed = TypedNumber(text);
  if (!std::isfinite(typed)) {
    text = FmtNum(Round2(shown));
    return std::nullopt;
  }
  if (Round2(typed) == Round2(shown)) return std::nullopt;
  return typed;
}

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

// The writer's context: the commit and the current object.
struct CornerEdit {
  CommitContext& c;
  const CurrentObject& cur;

  // Takes the selection marks off and paints the object over.
  db::Status MarksOff() {
    c.win.hndFcsDraw();
    return c.win.EraseObject(c.layer, cur.kind, cur.dms);
  }
  // Every shown site piece and road joins the selection.
  db::Status SiteWithRoads() { return SelectSiteWithRoads(c.db, c.layer, c.undo[kUndoFcsBMLDsp]); }

  // The move path: handle `vertex` of the object (part 2 a point, 3 a handle,
  // 1 with shift 1 a plane's tilt) dragged from `from` to `target`, real mm.
  db::Status Move(int16_t part, int16_t vertex, int16_t shift, PointXY target, PointXY from) {
    NumericMoveSpec m;
    m.kind = cur.kind;
    m.part = part;
    m.record = cur.dms;
    m.listRow = cur.nowLB;
    m.vertex = vertex;
    m.shift = shift;
    m.target = target;
    m.from = from;
    return c.win.NumericMove(c.layer, c.undo, m);
  }

  // Column 1 of the object grid's row `caption` (`fallback` without a grid).
  void CellSet(const QString& caption, int32_t fallback, const QString& text) {
    const int32_t row = c.objectGrid ? c.objectGrid->RowOf(caption) : fallback;
    if (row >= 0) c.win.FgValueSet(row, text);
  }
};

}  // namespace hgn::corner_edits
