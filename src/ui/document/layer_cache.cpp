/*
 * Turns the working database into three recordings per layer (drawing, marks, frame) and plays
 * them back without reading the database again. The host half reads rows, hands them to the
 * renderers and puts failures in its report instead of returning them. The cache half decides when
 * a slot is recorded whole, appended to, thinned out or cleared. One kept copy, the recording from
 * before the last drop, lets an undo do without recording; the ten layers share it, so code here
 * that alters a layer's drawing slot has to forget or replace it.
 */
#include "ui/document/layer_cache.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "model/layer_queries.h"
#include "model/part_tables.h"
#include "model/tables.h"
#include "render/layer_drawing.h"
#include "render/layer_parts.h"
#include "render/line_objects.h"
#include "render/path_objects.h"
#include "ui/document/doc_db.h"

namespace hgn {

namespace {

// Layer numbers run from 1 to 10 and index the slots directly, with no shift, so the methods
// taking a layer test it before they touch a slot.
bool ValidLayer(int16_t layer) { return layer >= 1 && layer <= 10; }

void PlayXor(gdi::Dc& dc, const gdi::Recording& r) {
  if (r.IsEmpty()) return;
  const gdi::Rop2 old = dc.SetRop2(gdi::Rop2::XorPen);
  dc.PlayRecording(r);
  dc.SetRop2(old);
}

}  // namespace

// All or nothing: the five fields are read and their statuses noted before the test, and one that
// fails gives no frame row at all.
std::optional<LayerFrameRow> DocDrawHost::ReadLayerFrame(int16_t layer) {
  auto rs = doc_detail::OpenLayerRow(db_, layer);
  if (!rs.ok()) {
    report_.Note(rs.status());
    return std::nullopt;
  }
  LayerFrameRow f;
  auto left = rs->Single("MergeLeft");
  auto top = rs->Single("MergeTop");
  auto right = rs->Single("MergeRight");
  auto bottom = rs->Single("MergeBottom");
  auto origin = rs->Bool("OriginVisible");
  for (const db::Status* s : {&left.status(), &top.status(), &right.status(), &bottom.status(), &origin.status()})
    report_.Note(*s);
  if (!left.ok() || !top.ok() || !right.ok() || !bottom.ok() || !origin.ok()) return std::nullopt;
  f.Margins = MarginRect{*left, *top, *right, *bottom};
  f.OriginVisible = *origin;
  return f;
}

// An empty selection gives an empty list; nothing is returned only when a read fails, and the rows
// gathered up to then are thrown away.
std::optional<std::vector<SelectedObjRow>> DocDrawHost::ReadSelectedRows() {
  auto rs = db_.OpenTable("FcsObj");
  if (!rs.ok()) {
    report_.Note(rs.status());
    return std::nullopt;
  }
  std::vector<SelectedObjRow> rows;
  while (rs->HasCurrent()) {
    auto obj = rs->Int16("Obj");
    auto dms = rs->Int16("Dms");
    auto grp = rs->Int16("Grp");
    if (!obj.ok() || !dms.ok() || !grp.ok()) {
      report_.Note(!obj.ok() ? obj.status() : (!dms.ok() ? dms.status() : grp.status()));
      return std::nullopt;
    }
    rows.push_back(SelectedObjRow{*obj, *dms, *grp});
    db::Status s = rs->MoveNext();
    if (!s.ok()) {
      report_.Note(s);
      return std::nullopt;
    }
  }
  return rows;
}

void DocDrawHost::DrawLayerWithOthers(gdi::Dc& dc, int16_t layer) {
  // The hgn:: prefix is needed: without it the name would find this member, not the free function.
  report_.Note(hgn::DrawLayerWithOthers(dc, db_, layer, services_));
}

void DocDrawHost::DrawSelectionGrips(gdi::Dc& dc, int16_t layer, bool& boundaryFlag) {
  // Without a drawer boundaryFlag keeps the value it came in with.
  if (grips_) report_.Note(grips_(dc, db_, layer, boundaryFlag));
}

void DocDrawHost::DrawObjectByKind(gdi::Dc& dc, int16_t layer, int16_t kind, int32_t row, bool colorFlag) {
  report_.Note(hgn::DrawObjectByKind(dc, db_, layer, kind, row, colorFlag, services_));
}

void DocDrawHost::DrawLineObj(gdi::Dc& dc, int32_t row, bool colorFlag) {
  auto rs = db_.OpenTable("Line");
  if (!rs.ok()) return report_.Note(rs.status());
  db::Status s = rs->MoveTo(row);
  // The move can succeed and still leave no current row; s would then be noted as a success, so
  // that case gets an error of its own.
  if (!s.ok() || !rs->HasCurrent()) return report_.Note(s.ok() ? db::Status::Error(QStringLiteral("Line: no row")) : s);
  report_.Note(hgn::DrawLineObj(dc, *rs, db_, row, 0, 0.0f, colorFlag, services_));
}

void DocDrawHost::DrawArcObj(gdi::Dc& dc, int32_t row, bool colorFlag) {
  auto rs = db_.OpenTable("Arc");
  if (!rs.ok()) return report_.Note(rs.status());
  db::Status s = rs->MoveTo(row);
  if (!s.ok() || !rs->HasCurrent()) return report_.Note(s.ok() ? db::Status::Error(QStringLiteral("Arc: no row")) : s);
  report_.Note(hgn::DrawArcObj(dc, *rs, db_, colorFlag));
}

void DocDrawHost::DrawPathObj(gdi::Dc& dc, const gdi::Region& marginRegion, int32_t row, bool colorFlag) {
  auto paths = db_.OpenTable("Path");
  auto lines = db_.OpenTable("Line");
  auto arcs = db_.OpenTable("Arc");
  if (!paths.ok() || !lines.ok() || !arcs.ok())
    return report_.Note(!paths.ok() ? paths.status() : (!lines.ok() ? lines.status() : arcs.status()));
  report_.Note(hgn::DrawPathObj(dc, marginRegion, *paths, *lines, *arcs, db_, row, colorFlag, services_));
}

// A failed read comes back as an error, not as false; the callers in LayerCache turn it into false
// themselves.
db::Result<bool> LayerHasShownObject(db::Database& db, int16_t layer) {
  HGN_TRY_ASSIGN(db::Recordset lb, db.OpenTable(LBTable(layer)));
  HGN_TRY(lb.MoveTo(1));
  while (lb.HasCurrent()) {
    HGN_TRY_ASSIGN(bool shown, lb.Bool("Dsp"));
    if (shown) return true;
    HGN_TRY(lb.MoveNext());
  }
  return false;
}

db::Result<bool> SelectionHasRows(db::Database& db) {
  // A selection the database holds as rows not made into its table yet.
  if (const std::optional<std::size_t> rows = db.KeptBlockRows("FcsObj")) return *rows > 0;
  HGN_TRY_ASSIGN(db::Recordset rs, db.OpenTable("FcsObj"));
  return rs.HasCurrent();
}

void LayerCache::hndZmnSet(LayerDrawHost& host, db::Database& db, int16_t layer) {
  if (!ValidLayer(layer)) return;
  // The kept copy is older than the recording made here, and an undrop would bring that older
  // drawing back.
  ForgetDropped(layer);
  bool show = LayerHasShownObject(db, layer).value_or(false);
  if (!show) show = LayerShowsOthers(db, layer).value_or(false);
  ZmnMetaMake(meta_.ZmnMeta[static_cast<size_t>(layer)], host, layer, show);
}

void LayerCache::hndFcsSet(LayerDrawHost& host, db::Database& db, int16_t layer, UndoRecord& undo) {
  if (!ValidLayer(layer)) return;
  const bool show = SelectionHasRows(db).value_or(false);
  bool boundary = undo[9] != 0;
  FcsMetaMake(meta_.FcsMeta[static_cast<size_t>(layer)], host, layer, boundary, show);
  // The flag goes in and out through undo[9]: any nonzero value is read as set, but set is written
  // back as -1. A 1 that stays set thus returns as -1.
  undo[9] = boundary ? int16_t{-1} : int16_t{0};
}

void LayerCache::hndWakuSet(LayerDrawHost& host, int16_t layer) {
  if (!ValidLayer(layer)) return;
  gdi::Recording& slot = meta_.WakuMeta[static_cast<size_t>(layer)];
  auto dc = PlayMetafileOn(slot, false, true);
  (void)DrawLayerFrame(*dc, host, layer);  // a failed read leaves an empty frame
  slot = dc->Finish();
}

// The object's row has to be in the database before the call, because an empty slot makes this a
// recording of the whole layer from the tables.
bool LayerCache::hndZmnAdd(LayerDrawHost& host, int16_t layer, int16_t kind, int32_t row) {
  if (!ValidLayer(layer)) return false;
  ForgetDropped(layer);
  gdi::Recording& slot = meta_.ZmnMeta[static_cast<size_t>(layer)];
  // A dropped drawing is recorded whole: appending to nothing would leave a
  // drawing of the new object alone.
  if (slot.IsEmpty()) {
    ZmnMetaMake(slot, host, layer, true);
    return true;
  }
  return ZmnMetaAddObj(slot, host, layer, kind, row);
}

bool LayerCache::hndZmnFcsAdd(LayerDrawHost& host, int16_t layer) {
  if (!ValidLayer(layer)) return false;
  ForgetDropped(layer);
  gdi::Recording& slot = meta_.ZmnMeta[static_cast<size_t>(layer)];
  if (slot.IsEmpty()) {
    // Recording the whole layer covers the selected objects too, so nothing is appended after it.
    ZmnMetaMake(slot, host, layer, true);
    return true;
  }
  return ZmnFcsMetaAddObj(slot, host, layer);
}

// One object of another kind refuses the whole list: (2, 5) and (3, 1) give two keys, (2, 5) and
// (4, 1) give nothing. The keys keep the order of the objects, so callers that compare them sort
// first.
std::optional<std::vector<int64_t>> LayerCache::FreeLineKeys(
    const std::vector<std::pair<int16_t, int32_t>>& objects) {
  std::vector<int64_t> keys;
  keys.reserve(objects.size());
  for (const auto& [kind, row] : objects) {
    if (kind != 2 && kind != 3) return std::nullopt;
    keys.push_back(DrawnObjectKey(kind, row));
  }
  return keys;
}

// Only a copy of this same layer goes; a change of layer 4 leaves a copy made for layer 3 usable.
void LayerCache::ForgetDropped(int16_t layer) {
  if (dropped_ && dropped_->layer == layer) dropped_.reset();
}

// Call it after the objects are hidden in the database, since the test for anything left to show
// reads the tables as they stand.
bool LayerCache::hndZmnDrop(db::Database& db, int16_t layer, const std::vector<std::pair<int16_t, int32_t>>& objects) {
  if (!ValidLayer(layer) || objects.empty()) return false;
  gdi::Recording& slot = meta_.ZmnMeta[static_cast<size_t>(layer)];
  std::optional<std::vector<int64_t>> keys = FreeLineKeys(objects);
  if (!keys) return false;
  // The recording before the drop stays whole for an undo that shows the
  // objects again (the drop then makes a list of its own).
  gdi::Recording before = slot;
  // On refusal the slot is as it was, so an earlier kept copy still fits and is left alone.
  if (!slot.LeaveOut(*keys)) return false;
  bool show = LayerHasShownObject(db, layer).value_or(false);
  if (!show) show = LayerShowsOthers(db, layer).value_or(false);
  if (!show) slot.Clear();
  // Sorted so that an undo may name the same objects in another order.
  std::sort(keys->begin(), keys->end());
  dropped_ = Dropped{layer, std::move(before), std::move(*keys)};
  return true;
}

std::optional<LayerPartsShown> ReadLayerPartsShown(db::Database& db, int16_t layer) {
  if (!ValidLayer(layer)) return std::nullopt;
  LayerPartsShown shown;
  db::Result<std::shared_ptr<const std::vector<PartRow>>> rows = SharedPartRows(db, LayerPartTable(layer));
  if (!rows.ok() || *rows == nullptr) return std::nullopt;
  shown.rows = std::move(*rows);
  auto rs = doc_detail::OpenLayerRow(db, layer);
  if (!rs.ok()) return std::nullopt;
  const char* names[] = {"BMLDsp", "MSLDsp", "MTLDsp", "GpDsp", "Zf"};
  // Names and flags are paired by position and the loop runs to the size of flags, so a name added
  // above needs that array widened too.
  for (size_t i = 0; i < shown.flags.size(); ++i) {
    auto f = rs->Bool(names[i]);
    if (!f.ok()) return std::nullopt;
    shown.flags[i] = *f;
  }
  return shown;
}

bool LayerCache::hndZmnDropParts(db::Database& db, int16_t layer, const LayerPartsShown& before) {
  if (!ValidLayer(layer)) return false;
  gdi::Recording& slot = meta_.ZmnMeta[static_cast<size_t>(layer)];
  if (slot.IsEmpty() || before.rows == nullptr) return false;
  const std::optional<LayerPartsShown> now = ReadLayerPartsShown(db, layer);
  // Equal flags rule out a change in what else the layer draws, and a table that has not become
  // shorter has lost no part.
  if (!now || now->flags != before.flags || now->rows->size() >= before.rows->size()) return false;
  const std::vector<PartRow>& after = *now->rows;
  // The rows that stay, in order; the others are left out by their keys,
  // and no face that lost a part may keep one.
  const auto faceOf = [](const PartRow& p) {
    // Kind in the upper 16 bits, Dms in the lower: kind 2 with Dms 3 gives 0x00020003. The cast to
    // uint16_t stops a negative Dms from filling the upper half with ones.
    return static_cast<uint32_t>(static_cast<uint16_t>(p.Knd)) << 16 | static_cast<uint16_t>(p.Dms);
  };
  std::unordered_map<uint32_t, uint32_t> earlier;
  std::unordered_set<uint32_t> gone;
  std::vector<int64_t> keys;
  size_t j = 0;
  for (const PartRow& p : *before.rows) {
    const uint32_t face = faceOf(p);
    // The part's place within its face, from 0. Rows that stay are counted as well, so this comes
    // before the match; otherwise the keys of later parts would be too low.
    const uint32_t k = earlier[face]++;
    // Both lists are walked once, j marking the next surviving row. From A1 A2 B1 to B1, the two A
    // rows get keys with places 0 and 1, and B1 matches and moves j to 1.
    if (j < after.size() && after[j] == p) {
      ++j;
      continue;
    }
    keys.push_back(DrawnPartKey(p.Knd, p.Dms, k));
    gone.insert(face);
  }
  // Surviving rows left over mean one is new, altered or moved. From A B C to C A, only C is
  // matched, j stops at 1 of 2, and the drop is refused.
  if (j != after.size()) return false;
  // If a face lost its part 0 but kept part 1, the next call would count the kept one as 0, so
  // such a face refuses the drop.
  for (const PartRow& p : after)
    if (gone.count(faceOf(p)) != 0) return false;
  if (!slot.LeaveOut(keys)) return false;
  // Forgotten only once the drop has succeeded, as a refusal leaves the slot unchanged. The kept
  // copy still holds the parts just removed and must not come back.
  ForgetDropped(layer);
  bool show = LayerHasShownObject(db, layer).value_or(false);
  if (!show) show = LayerShowsOthers(db, layer).value_or(false);
  if (!show) slot.Clear();
  return true;
}

bool LayerCache::hndZmnUndrop(int16_t layer, const std::vector<std::pair<int16_t, int32_t>>& objects) {
  if (!ValidLayer(layer) || !dropped_ || dropped_->layer != layer) return false;
  std::optional<std::vector<int64_t>> keys = FreeLineKeys(objects);
  if (!keys) return false;
  std::sort(keys->begin(), keys->end());
  if (*keys != dropped_->keys) return false;
  // This also works when the drop left the slot cleared, because the copy was taken before. The
  // move empties the copy, so it serves one undo only.
  meta_.ZmnMeta[static_cast<size_t>(layer)] = std::move(dropped_->before);
  dropped_.reset();
  return true;
}

void LayerCache::hndZmnCls(int16_t layer) {
  if (!ValidLayer(layer)) return;
  ForgetDropped(layer);
  meta_.ZmnMeta[static_cast<size_t>(layer)].Clear();
}

// Row i of the table is taken for layer i, so the rows must stand in layer order; with fewer than
// ten the walk just ends. A layer number out of range is no error and drops nothing.
db::Status LayerCache::LayerChange(db::Database& db, int16_t m) {
  if (!ValidLayer(m)) return db::Ok();
  HGN_TRY_ASSIGN(db::Recordset rs, db.OpenTable("Layer"));
  // For m = 3 the field is DispLayer(3), read in the row of each other layer.
  const std::string field = db::Name("DispLayer(", m, ")");
  for (int16_t i = 1; i <= 10; ++i) {
    if (!rs.HasCurrent()) break;
    if (i != m) {
      HGN_TRY_ASSIGN(bool shows, rs.Bool(field));
      if (shows) hndZmnCls(i);
    }
    HGN_TRY(rs.MoveNext());
  }
  return db::Ok();
}

db::Status LayerCache::FitZoomCachesRelease(db::Database& db, int16_t current) {
  HGN_TRY_ASSIGN(db::Recordset rs, db.OpenTable("Layer"));
  for (int16_t i = 1; i <= 10; ++i) {
    if (!rs.HasCurrent()) break;
    if (i != current) {
      HGN_TRY_ASSIGN(int16_t zoom, rs.Int16("LayerZoom"));
      if (zoom == 0) {
        meta_.WakuMeta[static_cast<size_t>(i)].Clear();
        // Goes through hndZmnCls rather than clearing the slot, so that a kept copy from before
        // the resize goes as well.
        hndZmnCls(i);
        meta_.FcsMeta[static_cast<size_t>(i)].Clear();
      }
    }
    HGN_TRY(rs.MoveNext());
  }
  return db::Ok();
}

void LayerCache::Clear() {
  // Without this an undrop could fill a slot that was just cleared.
  dropped_.reset();
  for (size_t i = 0; i < meta_.ZmnMeta.size(); ++i) {
    meta_.ZmnMeta[i].Clear();
    meta_.WakuMeta[i].Clear();
    meta_.FcsMeta[i].Clear();
  }
}

void LayerCache::hndZmnDraw(gdi::Dc& dc, int16_t layer) const {
  if (!ValidLayer(layer)) return;
  const gdi::Recording& r = meta_.ZmnMeta[static_cast<size_t>(layer)];
  if (!r.IsEmpty()) dc.PlayRecording(r);
}

void LayerCache::hndWakuDraw(gdi::Dc& dc, int16_t layer) const {
  if (ValidLayer(layer)) PlayXor(dc, meta_.WakuMeta[static_cast<size_t>(layer)]);
}

void LayerCache::hndFcsDraw(gdi::Dc& dc, int16_t layer) const {
  if (ValidLayer(layer)) PlayXor(dc, meta_.FcsMeta[static_cast<size_t>(layer)]);
}

// The drawing has to go first: played over the frame and marks it could cover them, and playing
// those again would then draw them instead of erasing them.
void LayerCache::AllDraw(gdi::Dc& dc, int16_t layer) const {
  hndZmnDraw(dc, layer);
  hndWakuDraw(dc, layer);
  hndFcsDraw(dc, layer);
}

}  // namespace hgn
