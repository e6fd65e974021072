// The typed values of the layer, project and shade rows.

#include <cmath>

#include "geometry/numbers.h"
#include "model/object_list.h"
#include "model/layer_queries.h"
#include "platform/db/try.h"
#include "platform/vb/vb.h"
#include "properties/commits.h"
#include "properties/grid_rows.h"
#include "properties/line_data_text.h"
#include "properties/shade_steps.h"
#include "regulation/layer_results.h"

namespace hgn {

namespace {

// Layer n is read from position n - 1, so layer 1 is the first row; this holds only while the
// table's rows lie in layer order.
db::Result<db::Recordset> LayerRow(db::Database& db, int16_t layer) {
  HGN_TRY_ASSIGN(db::Recordset rs, db.OpenTable("Layer"));
  HGN_TRY(rs.MoveTo(layer - 1));
  return rs;
}

// The line-data erase of item `code`: lines showing it are painted over on
// this window, the other layers showing it lose their recorded drawings.
db::Status LineDataEraseAll(CommitContext& c, int16_t code, bool& redraw) {
  // `redraw` is only ever raised here, so a caller that already asked for a redraw keeps its
  // request when nothing was erased.
  HGN_TRY_ASSIGN(const bool erased, c.win.LineDataErase(c.layer, code));
  if (erased) redraw = true;
  return c.win.LineDataLayersInvalidate(c.layer, code);
}

// Whether the layer's markers need their shadow hours again after a change
// of the layer's data: a table of shadow hours on the layer, or one on
// another layer that takes its data from it.
db::Status MarkerHoursFollow(CommitContext& c) {
  // Both callers write the new azimuth before coming here. One table on the layer itself or one
  // reference from another layer is enough to start the calculation; otherwise nothing is done.
  HGN_TRY_ASSIGN(const std::vector<int16_t> own, ShadowHourTables(c.db, c.layer));
  HGN_TRY_ASSIGN(const bool refs, TableRefsLayer(c.db, c.layer));
  if (!own.empty() || refs) return c.win.PointShadowCalc(c.layer);
  return db::Ok();
}

// Stale shadow results of the current layer: SLCng, TLCng and PTCng set,
// both shadow displays off. Gives whether a display was on.
db::Result<bool> LayerShadowReset(db::Recordset& layerRow) {
  // The two display flags are read before the write below turns them off; read afterwards, they
  // would report that no display was on.
  HGN_TRY_ASSIGN(const bool msl, layerRow.Bool("MSLDsp"));
  HGN_TRY_ASSIGN(const bool mtl, layerRow.Bool("MTLDsp"));
  HGN_TRY(layerRow.Write({{"SLCng", true}, {"TLCng", true}, {"PTCng", true}, {"MSLDsp", false}, {"MTLDsp", false}}));
  return msl || mtl;
}


// A. The layer's name.
db::Status LayerNameCommit(CommitContext& c, db::Recordset& layerRow, QString& text) {
  // An unchanged name ends the edit, and a refused one puts the stored name back into `text`,
  // which the grid then shows. Only an accepted name is cut to the limit and carried on to the
  // object list, the tab's tooltip and the table.
  HGN_TRY_ASSIGN(const QString stored, layerRow.Text("LayerName"));
  if (text == stored) return db::Ok();
  if (!NameRuleAllowed(text)) {
    text = stored;
    return db::Ok();
  }
  text = text.left(kLayerNameLimit);
  ObjListState& ol = ObjList();
  HGN_TRY_ASSIGN(const int16_t nowObj, layerRow.Int16("NowObj"));
  ObjListEntry entry{text + QStringLiteral(" Layer"), 0, 0};
  // The entry is replaced at its old index, before the sort; the bounds test skips a NowObj that
  // no longer fits the list.
  if (nowObj >= 0 && nowObj < static_cast<int16_t>(ol.ObjListTexts.size())) ol.ObjListTexts[nowObj] = entry;
  c.win.ActiveListTextSet(entry.text);
  ObjListSort();
  ObjListRowsSet(entry);
  // Sorting under the new name can move the entry, so its index is looked up again and written to
  // NowObj together with the name.
  HGN_TRY_ASSIGN(const int16_t index, ObjectListIndex(0, 0));
  ol.ObjListCurrent = index;
  HGN_TRY(layerRow.Write({{"LayerName", text}, {"NowObj", index}}));
  HGN_TRY_ASSIGN(const int16_t scale, layerRow.Int16("LayerScale"));
  c.win.LayerTabToolTipSet(text + QStringLiteral("  ") + ScaleText(scale));
  c.DBChanged = true;
  return db::Ok();
}

// B. A margin.
db::Status MarginCommit(CommitContext& c, db::Recordset& layerRow, const QString& caption, QString& text) {
  const float typed = TypedNumber(text);
  HGN_TRY_ASSIGN(const float stored, layerRow.Single(caption.toStdString()));
  if (Unchanged(typed, stored)) return db::Ok();
  // Written as a negated comparison so that NaN is refused along with negative numbers; a margin
  // of 0 is allowed. A refusal shows the stored margin again.
  if (!(typed >= 0.0f) || !std::isfinite(typed)) {
    text = FmtNum(stored);
    return db::Ok();
  }
  // Taken before the write, so that the undo record holds the frame as it was before this edit.
  HGN_TRY(c.win.SnapshotMergeFrame(c.layer, c.undo));
  c.undo[kUndoIsUndo] = -1;
  c.undo[kUndoMirror] = 0;
  c.undo[kUndoCode] = kUndoOtherGeometricEdit;
  HGN_TRY(layerRow.Write(caption.toStdString(), typed));
  // A margin edit does its own drawing and has no `redraw` flag to raise, so FgValueCommit does
  // not replay the drawing a second time.
  c.win.hndZmnFcsSet();
  c.win.hndWakuSet();
  c.win.ZumenClear();
  c.win.AllDraw();
  c.win.LayerChange(c.layer);
  // The undo and repeat buttons name the margin's edit.
  c.win.MButtonReset();
  c.win.EButtonReset();
  text = FmtNum(typed);
  c.DBChanged = true;
  return db::Ok();
}

// C. The origin.
db::Status OriginCommit(CommitContext& c, db::Recordset& layerRow, const QString& caption, QString& text) {
  const float typed = TypedNumber(text);
  HGN_TRY_ASSIGN(const float left, layerRow.Single("OriginLeft"));
  HGN_TRY_ASSIGN(const float top, layerRow.Single("OriginTop"));
  const bool isLeft = caption == QStringLiteral("OriginLeft");
  if (Unchanged(typed, isLeft ? left : top)) return db::Ok();
  HGN_TRY_ASSIGN(const bool visible, layerRow.Bool("OriginVisible"));
  c.win.hndFcsDraw();
  // Called while the layer still has its old origin; OriginMoveTo calls it again once the origin
  // has moved. The snapshot below must also come before that move.
  if (visible) c.win.DrawLayerOrigin(c.layer);
  HGN_TRY(c.win.SnapshotOrigin(c.layer, c.undo));
  text = FmtNum(typed);
  // Only one coordinate was typed, so the other is passed on as stored: a typed OriginLeft of 30
  // with a stored top of 12 moves the origin to (30, 12).
  return OriginMoveTo(c, isLeft ? PointXY{typed, top} : PointXY{left, typed}, visible, true);
}

// D. Drawing name and number.
db::Status DrawingTextCommit(CommitContext& c, db::Recordset& layerRow, const QString& caption, QString& text,
                             bool& redraw) {
  HGN_TRY_ASSIGN(const QString stored, layerRow.Text(caption.toStdString()));
  if (text == stored) return db::Ok();
  text = text.left(kTextLimit);
  const int16_t code = caption == QStringLiteral("DrawingName") ? kLineDataDrawingName : kLineDataDrawingNo;
  // The erase comes before the write, while the row still holds the text that the lines are
  // showing.
  HGN_TRY(LineDataEraseAll(c, code, redraw));
  HGN_TRY(layerRow.Write(caption.toStdString(), text));
  if (redraw) {
    c.win.hndZmnSet();
    c.win.LayerChange(c.layer);
  }
  c.DBChanged = true;
  return db::Ok();
}

// E. The layer's azimuth.
db::Status LayerAzimuthCommit(CommitContext& c, db::Recordset& layerRow, QString& text, bool& redraw) {
  // The edit takes one of two ways. If a shadow display was on, it has just been switched off and
  // the whole drawing is made anew. If not, only the objects that depend on the azimuth are erased
  // and the drawing is replayed by FgValueCommit.
  const float typed = TypedNumber(text);
  HGN_TRY_ASSIGN(const float stored, layerRow.Single("Azimuth"));
  if (Unchanged(typed, stored)) return db::Ok();
  HGN_TRY_ASSIGN(const bool shown, LayerShadowReset(layerRow));
  if (!shown) {
    HGN_TRY_ASSIGN(const std::vector<int16_t> compasses,
                   ShownRows(c.db, "Compas", c.layer, [](db::Recordset&) -> db::Result<bool> { return true; }));
    HGN_TRY_ASSIGN(const std::vector<int16_t> tables, ShadowHourTables(c.db, c.layer));
    for (int16_t r : compasses) HGN_TRY(c.win.EraseObject(c.layer, 1, r));
    for (int16_t r : tables) HGN_TRY(c.win.EraseObject(c.layer, 10, r));
    HGN_TRY(layerRow.Write("Azimuth", typed));
    HGN_TRY(MarkerHoursFollow(c));
    // With nothing erased there is nothing to replay, so the change is flagged here; in the other
    // branch ReplayChanged sets DBChanged after the commit.
    if (compasses.empty() && tables.empty()) {
      c.DBChanged = true;
    } else {
      c.win.hndZmnSet();
      c.win.LayerChange(c.layer);
      redraw = true;
    }
  } else {
    HGN_TRY(layerRow.Write("Azimuth", typed));
    HGN_TRY(MarkerHoursFollow(c));
    RecordAndRedraw(c);
    c.DBChanged = true;
  }
  text = FmtNum(typed);
  return db::Ok();
}

// F. The Project rows.
db::Status ProjectCommit(CommitContext& c, const QString& caption, QString& text, bool& redraw) {
  // The file name returns early because it touches only the captions. The date and the five text
  // fields also appear as line data, so their old drawings are erased before the new value is
  // written.
  HGN_TRY_ASSIGN(db::Recordset rs, c.db.OpenTable("Project"));
  HGN_TRY(rs.MoveFirst());
  if (caption == QStringLiteral("(ﾌｧｲﾙ名)")) {
    HGN_TRY_ASSIGN(const QString stored, rs.Text("FileName"));
    if (text == stored) return db::Ok();
    if (!NameRuleAllowed(text)) {
      text = stored;
      return db::Ok();
    }
    text = text.left(kFileNameLimit);
    HGN_TRY(rs.Write("FileName", text));
    c.win.DocCaptionSet(text);
    c.win.MainCaptionSet(text + QStringLiteral(" - Hikagenomics"));
    c.DBChanged = true;
    return db::Ok();
  }
  if (caption == QStringLiteral("DrawDate")) {
    const std::optional<QDateTime> typed = ReadDateTime(text);
    if (!typed) return db::Ok();
    HGN_TRY_ASSIGN(const double stored, rs.Date("DrawDate"));
    // Only the days are compared, and the date is stored at midnight: typing 15:30 on the stored
    // day changes nothing.
    if (vb::FromOleDate(stored).date() == typed->date()) return db::Ok();
    HGN_TRY(LineDataEraseAll(c, kLineDataDrawDate, redraw));
    text = typed->date().toString(QStringLiteral("yyyy/MM/dd"));
    HGN_TRY(rs.Write("DrawDate", vb::ToOleDate(QDateTime(typed->date(), QTime(0, 0)))));
    c.DBChanged = true;
  } else {
    struct Field {
      const char* caption;
      int16_t code;
    };
    // Each caption is also the column's name in the Project table, so its spelling must match the
    // database exactly.
    static constexpr Field kFields[] = {{"Address", kLineDataAddress},
                                        {"Company", kLineDataCompany},
                                        {"Desighner", kLineDataDesighner},
                                        {"ProjectName", kLineDataProjectName},
                                        {"ProjectNo", kLineDataProjectNo}};
    for (const Field& f : kFields) {
      if (caption != QLatin1String(f.caption)) continue;
      HGN_TRY_ASSIGN(const QString stored, rs.Text(f.caption));
      if (text == stored) return db::Ok();
      text = text.left(kTextLimit);
      HGN_TRY(LineDataEraseAll(c, f.code, redraw));
      HGN_TRY(rs.Write(f.caption, text));
      c.DBChanged = true;
    }
  }
  if (redraw) {
    c.win.hndZmnSet();
    c.win.LayerChange(c.layer);
  }
  return db::Ok();
}

// G. The Shade rows.
db::Status ShadeCommit(CommitContext& c, db::Recordset& layerRow, const QString& caption, QString& text,
                       bool& redraw) {
  // Latitude, longitude and observed time share one path: compare, erase what shows the old value,
  // write, and let the caller replay. Latitude alone also makes shadow results stale, and it
  // leaves this path early when a shadow display was on.
  HGN_TRY_ASSIGN(db::Recordset rs, c.db.OpenTable("Shade"));
  HGN_TRY(rs.MoveFirst());
  const bool latitude = caption == QStringLiteral("NorthLatitude [deg]");
  const bool longitude = caption == QStringLiteral("EastLongitude [deg]");
  // A shade row's number is read as typed: a "," ends it.
  const float typed = LeadingNumber(text);
  std::optional<QDateTime> observed;
  int16_t code = kLineDataObservedTime;
  if (latitude || longitude) {
    HGN_TRY_ASSIGN(const float stored, rs.Single(latitude ? "Latitude" : "Longitude"));
    if (Unchanged(typed, stored)) return db::Ok();
    code = latitude ? kLineDataLatitude : kLineDataLongitude;
  } else {
    observed = ReadDateTime(text);
    if (!observed) return db::Ok();
    // The text is brought to one format before the comparison, so even an unchanged time is shown
    // in that format.
    text = observed->toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
    // The stored date counts days, so multiplying by 86400 gives seconds: a fraction of 0.5 is
    // noon, 43200 s. Rounding both sides keeps tiny differences in the fractions from counting as
    // an edit.
    HGN_TRY_ASSIGN(const double stored, rs.Date("ObservedTime"));
    // Compared as instants to the second, not as texts.
    if (std::llround(stored * 86400.0) == std::llround(vb::ToOleDate(*observed) * 86400.0)) return db::Ok();
  }
  if (latitude) {
    // The latitude belongs to the whole project, so the other layers' results go stale too,
    // whether or not this layer was showing shadows.
    HGN_TRY(OtherLayersShadeReset(c.db, c.layer));
    HGN_TRY_ASSIGN(const bool shown, LayerShadowReset(layerRow));
    if (shown) {
      // The lines showing the latitude on other layers are stale as well.
      HGN_TRY(c.win.LineDataLayersInvalidate(c.layer, kLineDataLatitude));
      HGN_TRY(rs.Write("Latitude", typed));
      HGN_TRY(c.win.PointTableLayersRefresh());
      // The full redraw replaces the single erases further down. Returning with `redraw` untouched
      // keeps FgValueCommit from drawing again.
      RecordAndRedraw(c);
      c.win.EButtonReset();
      c.DBChanged = true;
      text = FmtNum(typed);
      return db::Ok();
    }
  }
  HGN_TRY(LineDataEraseAll(c, code, redraw));
  HGN_TRY_ASSIGN(const std::vector<int16_t> compasses,
                 ShownRows(c.db, "Compas", c.layer, [](db::Recordset& r) -> db::Result<bool> {
                   HGN_TRY_ASSIGN(const int16_t style, r.Int16("CStyle"));
                   // Only compasses of this style are erased for a Shade value, while a change of
                   // azimuth erases every shown compass of the layer.
                   return style == 3;
                 }));
  HGN_TRY_ASSIGN(const std::vector<int16_t> tables, ShadowHourTables(c.db, c.layer));
  if (!compasses.empty() || !tables.empty()) {
    if (!redraw) c.win.hndFcsDraw();
    for (int16_t r : compasses) HGN_TRY(c.win.EraseObject(c.layer, 1, r));
    for (int16_t r : tables) HGN_TRY(c.win.EraseObject(c.layer, 10, r));
    redraw = true;
  }
  if (latitude) {
    HGN_TRY(rs.Write("Latitude", typed));
    HGN_TRY(c.win.PointTableLayersRefresh());
    text = FmtNum(typed);
  } else if (longitude) {
    HGN_TRY(rs.Write("Longitude", typed));
    text = FmtNum(typed);
  } else {
    HGN_TRY(rs.Write("ObservedTime", vb::ToOleDate(*observed)));
    HGN_TRY(c.win.CompasLayersInvalidate());
  }
  c.DBChanged = true;
  if (redraw) {
    c.win.hndZmnSet();
    c.win.LayerChange(c.layer);
  }
  return db::Ok();
}

// Chooses the writer by caption first and by the current object's kind only where a caption is
// shared. Writers that receive `redraw` leave the replay to FgValueCommit; the margin and origin
// writers draw for themselves.
db::Status Dispatch(CommitContext& c, db::Recordset& layerRow, int16_t kind, const QString& caption, QString& text,
                    bool& redraw) {
  if (caption == QStringLiteral("(ﾚｲﾔ名)")) return LayerNameCommit(c, layerRow, text);
  if (CaptionIsOneOf(caption, {"MergeBottom", "MergeLeft", "MergeRight", "MergeTop"}))
    return MarginCommit(c, layerRow, caption, text);
  if (CaptionIsOneOf(caption, {"OriginLeft", "OriginTop"})) return OriginCommit(c, layerRow, caption, text);
  if (CaptionIsOneOf(caption, {"DrawingName", "DrawingNo"})) return DrawingTextCommit(c, layerRow, caption, text, redraw);
  if (caption == QStringLiteral("Azimuth [deg]")) {
    // The same caption serves objects and the layer: kinds 2 to 7 and 11 go to the object's
    // writer, kind 0 changes the layer, and another kind, such as 8, leaves everything as it is.
    if ((kind >= 2 && kind <= 7) || kind == 11) return ObjPropertyCommit(c, caption, text);
    if (kind == 0) return LayerAzimuthCommit(c, layerRow, text, redraw);
    return db::Ok();
  }
  if (CaptionIsOneOf(caption, {"(ﾌｧｲﾙ名)", "DrawDate", "Address", "Company", "Desighner", "ProjectName", "ProjectNo"}))
    return ProjectCommit(c, caption, text, redraw);
  if (CaptionIsOneOf(caption, {"NorthLatitude [deg]", "EastLongitude [deg]", "ObservedTime"}))
    return ShadeCommit(c, layerRow, caption, text, redraw);
  return ObjPropertyCommit(c, caption, text);
}

}  // namespace

// Layer names and file names share this rule. A single dot passes, so "a.b" is allowed and "a..b"
// is not; the space test covers every Unicode space, not just the ASCII one.
bool NameRuleAllowed(const QString& name) {
  if (name.isEmpty()) return false;
  if (name.contains(QLatin1Char('/')) || name.contains(QStringLiteral(".."))) return false;
  for (QChar ch : name)
    if (ch.isSpace() || ch == QLatin1Char('(') || ch == QLatin1Char(')')) return false;
  return true;
}

float TypedNumber(const QString& text) {
  const double v = vb::ReadTypedNumber(text);
  return std::isfinite(v) ? vb::Sng(v) : 0.0f;
}

// Reading stops at the first character that cannot belong to the number, so "1,234" gives 1, and
// text with no leading number gives 0.
float LeadingNumber(const QString& text) {
  const double v = vb::Val(text);
  return std::isfinite(v) ? vb::Sng(v) : 0.0f;
}

// Reads the number before the first " - ": "3 - Name" gives 3, and "-2 - Name" gives -2 because
// the sign has no space before it. An entry without the separator, without a number or outside 16
// bits, such as 40000, gives nothing.
std::optional<int16_t> ChosenCode(const QString& entry) {
  const int dash = entry.indexOf(QStringLiteral(" - "));
  if (dash < 0) return std::nullopt;
  bool ok = false;
  const int code = entry.left(dash).trimmed().toInt(&ok);
  if (!ok || code < -32768 || code > 32767) return std::nullopt;
  return static_cast<int16_t>(code);
}

// Clears and draws everything anew, where ReplayChanged does not clear. It leaves DBChanged to the
// caller. Nothing may return between the two LockUpdates calls, or the window would stay locked.
void RecordAndRedraw(CommitContext& c) {
  c.win.LockUpdates(true);
  c.win.hndZmnSet();
  c.win.ZumenClear();
  c.win.AllDraw();
  c.win.LockUpdates(false);
  c.win.LayerChange(c.layer);
}

void ReplayChanged(CommitContext& c) {
  c.win.LockUpdates(true);
  c.win.hndWakuDraw();
  c.win.AllDraw();
  c.win.LockUpdates(false);
  c.win.LayerChange(c.layer);
  c.DBChanged = true;
}

// The caller must have put the origin's snapshot into `c.undo` beforehand; only the entries that
// describe the edit are filled in here.
db::Status OriginMoveTo(CommitContext& c, PointXY origin, bool visible, bool checkCentre) {
  c.undo[kUndoIsUndo] = -1;
  c.undo[kUndoMirror] = 0;
  c.undo[kUndoCode] = 8;
  HGN_TRY(c.win.LayerOriginMove(c.layer, origin, checkCentre));
  if (visible) {
    c.win.DrawLayerOrigin(c.layer);
    c.win.hndWakuSet();
  }
  c.win.hndFcsSetDraw();
  // The undo and repeat buttons name the origin's move.
  c.win.MButtonReset();
  c.win.EButtonReset();
  c.DBChanged = true;
  return db::Ok();
}

db::Status OtherLayersShadeReset(db::Database& db, int16_t layer) {
  db::Savepoint sp(db);
  HGN_TRY(sp.status());
  HGN_TRY(OtherLayersShadowReset(db, layer));
  HGN_TRY_ASSIGN(db::Recordset rs, db.OpenTable("Layer"));
  HGN_TRY(rs.MoveFirst());
  // `n` counts rows and stands for the layer number, so at most ten layers are visited. With layer
  // 3 given, rows 1, 2 and 4 to 10 are marked; the skipped layer is handled by LayerShadowReset.
  for (int16_t n = 1; !rs.Eof() && n <= 10; ++n) {
    if (n != layer) HGN_TRY(rs.Write({{"PTCng", true}}));
    HGN_TRY(rs.MoveNext());
  }
  return sp.Commit();
}

db::Status FgValueCommit(CommitContext& c, PropertyGrid& grid, int32_t row, QString& text) {
  const QString caption = grid.Caption(row);
  // The savepoint spans all the reads and writes of the edit. An error returns before the commit,
  // the replay and the grid update.
  db::Savepoint sp(c.db);
  HGN_TRY(sp.status());
  bool redraw = false;
  {
    // The inner block ends the life of the layer's recordset before the savepoint is committed.
    HGN_TRY_ASSIGN(const CurrentObject cur, CurrentObjectOf(c.db, c.layer));
    HGN_TRY_ASSIGN(db::Recordset layerRow, LayerRow(c.db, c.layer));
    HGN_TRY(Dispatch(c, layerRow, cur.kind, caption, text, redraw));
  }
  HGN_TRY(sp.Commit());
  if (redraw) ReplayChanged(c);
  // By now the writer may have cut, reformatted or restored `text`, so the cell shows the result
  // and not necessarily what was typed.
  grid.SetValue(grid.editorRow, text);
  return db::Ok();
}

}  // namespace hgn
