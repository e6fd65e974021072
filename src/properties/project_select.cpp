// The choices of the project grid: the coded Project and Shade values.

#include "geometry/numbers.h"
#include "model/object_list.h"
#include "model/selection_reset.h"
#include "platform/db/try.h"
#include "properties/commits.h"
#include "properties/object_list_ops.h"
#include "properties/shade_steps.h"

namespace hgn {

namespace {

// Ties a grid caption to the table and field that store its code; the names can differ, as
// MeasureLevel is kept in MsLevel. `dataCode` also steers ProjectGridSelect: among the Shade rows
// 4 and 13 go to ShadowProcedure, the rest to LimitProcedure.
struct Coded {
  const char* caption;
  const char* table;
  const char* field;
  int16_t dataCode;  // the line data item, -1 none
};

constexpr Coded kCoded[] = {{"EavesHeight", "Project", "EavesHeight", 10},
                            {"UseZoning", "Project", "UseZoning", 21},
                            {"PaperForm", "Project", "PaperForm", -1},
                            {"PaperSize", "Project", "PaperSize", -1},
                            {"Declination", "Shade", "Declination", 4},
                            {"MeasureLevel", "Shade", "MsLevel", 13},
                            {"Restriction(10m)", "Shade", "Restriction1", 18},
                            {"Restriction(5m)", "Shade", "Restriction5", 19}};

// The value is taken from the table's first record, the same one that WriteCode changes, so the
// comparison in ProjectGridSelect is with what a write would replace.
db::Result<int16_t> StoredCode(db::Database& db, const Coded& f) {
  HGN_TRY_ASSIGN(db::Recordset rs, db.OpenTable(f.table));
  HGN_TRY(rs.MoveFirst());
  return rs.Int16(f.field);
}

// Does not set DBChanged; the callers do that after a successful write.
db::Status WriteCode(db::Database& db, const char* table, const char* field, int16_t code) {
  HGN_TRY_ASSIGN(db::Recordset rs, db.OpenTable(table));
  HGN_TRY(rs.MoveFirst());
  return rs.Write(field, code);
}

// The limits on the 10 m and 5 m lines: no stale flag; the drawn regulation
// levels and the shadow-hours tables change.
db::Status LimitProcedure(CommitContext& c, const Coded& f, int16_t code, bool& erased) {
  // Both values are copied out so that the Layer recordset ends with the block, before the erasing
  // calls run.
  bool msl = false;
  int16_t interval = 0;
  {
    HGN_TRY_ASSIGN(db::Recordset rs, c.db.OpenTable("Layer"));
    // Layer n is the record at position n - 1.
    HGN_TRY(rs.MoveTo(c.layer - 1));
    HGN_TRY_ASSIGN(msl, rs.Bool("MSLDsp"));
    HGN_TRY_ASSIGN(interval, rs.Int16("MsInterval"));
  }
  // `erased` is only ever raised here, never cleared, so what an earlier step reported to the
  // caller is kept.
  HGN_TRY_ASSIGN(const bool lines, c.win.LineDataErase(c.layer, f.dataCode));
  if (lines) erased = true;
  HGN_TRY(c.win.LineDataLayersInvalidate(c.layer, f.dataCode));
  // The drawn levels are erased only when their display is on and the interval is 0.
  if (msl && interval == 0) {
    HGN_TRY(c.win.EraseShadowLines(c.layer, QStringLiteral("MSL"), 0));
    erased = true;
  }
  HGN_TRY(EraseShadowHourTables(c, erased));
  HGN_TRY(WriteCode(c.db, f.table, f.field, code));
  c.DBChanged = true;
  return db::Ok();
}

// A new sheet: the selection emptied, the layer made current, the undo record
// cleared, the current layer's origin kept at its offset from the centre.
db::Status PaperProcedure(CommitContext& c, bool turn, int16_t code) {
  // The selection is emptied before the layer becomes the current object and the undo record is
  // reset.
  HGN_TRY(ClearFcs(c.db, c.layer));
  // The layer's entry must be listed to become current.
  if (ObjList().ObjListTexts.empty()) HGN_TRY(ObjListBuild(c));
  HGN_TRY_ASSIGN(const int16_t layerEntry, ObjectListIndex(0, 0));
  ObjList().ObjListCurrent = layerEntry;
  HGN_TRY(NowObjSet(c.db, c.layer, 0, 0));
  c.undo[0] = 0;
  c.undo[kUndoCode] = -1;
  c.undo[kUndoIsUndo] = 0;
  c.undo[kUndoMirror] = 0;
  // The size must be read before the sheet changes, since the origin shift needs both the old and
  // the new one.
  int32_t w0 = 0, h0 = 0;
  c.win.PaperSize(w0, h0);
  // A change of form turns the sheet and does not use `code`. A change of size passes `code` on
  // with the present orientation: 1 when the width is at least the height, so also for a square
  // sheet, otherwise 0.
  if (turn) {
    c.win.PaperTurn();
  } else {
    c.win.PaperSizeSet(code, w0 >= h0 ? int16_t{1} : int16_t{0});
  }
  int32_t w1 = 0, h1 = 0;
  c.win.PaperSize(w1, h1);
  // Turning a sheet of 420 by 297 gives a shift of -61.5 and 61.5. An origin at the old centre,
  // 210 and 148.5, moves to 148.5 and 210, the new centre.
  PointXY origin = PaperOriginShift(c, w0, h0, w1, h1);
  {
    HGN_TRY_ASSIGN(db::Recordset rs, c.db.OpenTable("Layer"));
    HGN_TRY(rs.MoveTo(c.layer - 1));
    HGN_TRY_ASSIGN(const float left, rs.Single("OriginLeft"));
    HGN_TRY_ASSIGN(const float top, rs.Single("OriginTop"));
    origin = PointXY{left + origin.X, top + origin.Y};
    HGN_TRY(rs.Write({{"OriginLeft", origin.X}, {"OriginTop", origin.Y}}));
  }
  // Without an object grid the fixed rows 14 and 15 take the new origin.
  const int32_t leftRow = c.objectGrid ? c.objectGrid->RowOf(QStringLiteral("OriginLeft")) : 14;
  const int32_t topRow = c.objectGrid ? c.objectGrid->RowOf(QStringLiteral("OriginTop")) : 15;
  c.win.FgValueSet(leftRow, FmtNum(origin.X));
  c.win.FgValueSet(topRow, FmtNum(origin.Y));
  HGN_TRY(c.win.AllGentenSet());
  c.win.FrmReset();
  c.win.MButtonReset();
  c.win.EButtonReset();
  return db::Ok();
}

}  // namespace

// Half the growth of the sheet in each direction. The sizes become floats before the division, so
// an odd size such as 297 keeps its half, 148.5.
PointXY PaperOriginShift(CommitContext&, int32_t w0, int32_t h0, int32_t w1, int32_t h1) {
  return PointXY{static_cast<float>(w1) / 2.0f - static_cast<float>(w0) / 2.0f,
                 static_cast<float>(h1) / 2.0f - static_cast<float>(h0) / 2.0f};
}

// Stores a coded choice and refreshes what depends on it. A row of another type, an unlisted
// caption or a choice without a code skips all that, and the grid just takes the chosen text.
db::Status ProjectGridSelect(CommitContext& c, PropertyGrid& grid, int32_t row, const QString& chosen) {
  const QString caption = grid.Caption(row);
  const Coded* f = nullptr;
  for (const Coded& k : kCoded)
    if (caption == QLatin1String(k.caption)) f = &k;
  const std::optional<int16_t> code = ChosenCode(chosen);
  bool erased = false;
  if (grid.Type(row) == 8 && f && code) {
    // All table changes of one choice belong to this savepoint. A failing step returns before the
    // commit and also before the grid takes the new text.
    db::Savepoint sp(c.db);
    HGN_TRY(sp.status());
    HGN_TRY_ASSIGN(const int16_t stored, StoredCode(c.db, *f));
    const bool isShade = QLatin1String(f->table) == QStringLiteral("Shade");
    const bool changed = stored != *code;
    if (isShade) {
      if (changed) {
        if (f->dataCode == 4 || f->dataCode == 13) {
          HGN_TRY(ShadowProcedure(c, f->table, f->field, f->dataCode, *code, erased));
        } else {
          HGN_TRY(LimitProcedure(c, *f, *code, erased));
        }
      }
    } else {
      const QString cap = caption;
      if (changed) {
        // The paper rows have -1 here and no line data to drop; their effects follow in
        // PaperProcedure.
        if (f->dataCode >= 0) {
          HGN_TRY_ASSIGN(const bool lines, c.win.LineDataErase(c.layer, f->dataCode));
          if (lines) erased = true;
          HGN_TRY(c.win.LineDataLayersInvalidate(c.layer, f->dataCode));
        }
        HGN_TRY(WriteCode(c.db, f->table, f->field, *code));
        c.DBChanged = true;
      }
      // Not tied to `changed`: choosing code 0 or 1 again still brings a measuring level other
      // than 0 back to 0.
      if (cap == QStringLiteral("UseZoning") && *code < 2) {
        // The low-rise residential zones measure at 1.5 m only.
        HGN_TRY_ASSIGN(db::Recordset shade, c.db.OpenTable("Shade"));
        HGN_TRY(shade.MoveFirst());
        HGN_TRY_ASSIGN(const int16_t level, shade.Int16("MsLevel"));
        // Closed before ShadowProcedure is called to change the same table.
        shade.Close();
        if (level != 0) HGN_TRY(ShadowProcedure(c, "Shade", "MsLevel", 13, 0, erased));
      }
      if (changed && (cap == QStringLiteral("PaperForm") || cap == QStringLiteral("PaperSize")))
        HGN_TRY(PaperProcedure(c, cap == QStringLiteral("PaperForm"), *code));
    }
    if (erased) c.win.hndZmnSet();
    HGN_TRY(sp.Commit());
  }
  grid.SetValue(row, chosen);
  // Runs after the commit and after the grid has its text, and only if something drawn was erased.
  if (erased) ReplayChanged(c);
  return db::Ok();
}

}  // namespace hgn
