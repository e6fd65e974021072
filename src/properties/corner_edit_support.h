#pragma once
// What the writers of site-piece and plane corners share: the typed value
// against the shown one, the object's row, the moves through the window and
// the cells of the object grid found by caption.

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
#include "properties/edit_geometry.h"
#include "properties/geometry_edits.h"

namespace hgn::corner_edits {

using edit_geometry::Add;
using edit_geometry::CaptionNumber;
using edit_geometry::Finite;
using edit_geometry::KindRow;
using edit_geometry::kPiSingle;
using edit_geometry::Length;
using edit_geometry::ReadPt;
using edit_geometry::Scaled;
using edit_geometry::Sub;

// Corner numbers 1 to `count`, wrapping.
inline int16_t Wrap(int k, int count) { return static_cast<int16_t>(((k - 1) % count + count) % count + 1); }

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
