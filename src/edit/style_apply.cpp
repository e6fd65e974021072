/*
 * Reads the line and fill values the selected objects share, and writes confirmed values back into
 * them. Both directions take the selection's rows, look up the field names of each kind and open
 * the object's own row through KindRow. The apply functions compare before writing, so an object
 * that already has the values is neither written nor counted. The window's StyleRec is changed
 * only after the commit, and only when no object was written. A dialog value of -1 means mixed and
 * is never stored.
 */
#include "edit/style_apply.h"

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "edit/format_walk.h"
#include "edit/style_fields.h"
#include "model/kind_rows.h"
#include "model/tables.h"
#include "platform/db/try.h"

namespace hgn {

namespace {

// A running common value: -1 until the first value, -1 again once two differ.
template <class T>
struct Merge {
  T value = -1;
  // Tells a mixed result from one with no value at all. Values 3 and 5 give -1, and a further 3
  // leaves it at -1 because seen stays set.
  bool seen = false;
  void Add(T v) {
    if (v == -1) return;  // a stored -1 takes no part
    if (!seen) {
      value = v;
      seen = true;
    } else if (v != value) {
      value = -1;
    }
  }
};

using format_walk::FcsRow;
using format_walk::IsCurrent;
using format_walk::KindRow;
using format_walk::SelectionRows;

// What an apply walks: the layer's current object (when it can be read),
// whether the selection is the origin mark or the margin frame, the rows.
struct ApplyScan {
  std::optional<CurrentObject> now;
  bool layerRow = false;
  std::vector<FcsRow> rows;
};

db::Result<ApplyScan> ScanForApply(db::Database& db, int16_t layer) {
  ApplyScan scan;
  // Not wrapped in the error macro: a current object that cannot be read does not stop the apply.
  scan.now = format_walk::CurrentOf(db, layer);
  HGN_TRY_ASSIGN(scan.rows, SelectionRows(db, scan.layerRow));
  return scan;
}

// The kinds whose Grp field FillStyleApply reads; the field is not asked of the others.
bool IsGroupKind(int16_t kind) { return kind == kKindPath || kind == kKindPlane || kind == kKindSolid; }


}  // namespace

db::Result<LineValues> LineStyleRead(db::Database& db, const StyleRec& style) {
  bool layerRow = false;
  HGN_TRY_ASSIGN(std::vector<FcsRow> rows, SelectionRows(db, layerRow));
  Merge<int16_t> w, s;
  Merge<int32_t> c;
  for (const FcsRow& r : rows) {
    const LineFields f = LineFieldsOf(r.Obj);
    // Each kind with widths or styles also has a colour, so an empty colour means no line fields
    // at all.
    if (f.colour.empty()) continue;
    HGN_TRY_ASSIGN(db::Recordset rs, KindRow(db, r));
    // The three edges of a site triangle go into the same merge, so widths 1, 1, 2 make even a
    // single triangle mixed.
    for (std::string_view field : f.widths) {
      HGN_TRY_ASSIGN(int16_t v, rs.Int16(field));
      w.Add(v);
    }
    for (std::string_view field : f.styles) {
      HGN_TRY_ASSIGN(int16_t v, rs.Int16(field));
      s.Add(v);
    }
    HGN_TRY_ASSIGN(int32_t v, rs.Long(f.colour));
    c.Add(v);
  }
  // The window's style is used only when none of the three merges saw a value. A marker alone has
  // just a colour, so its width and style come back as -1.
  if (!w.seen && !s.seen && !c.seen) return LineValues{style.LW, style.LS, style.LC};
  return LineValues{w.value, s.value, c.value};
}

db::Result<FillValues> FillStyleRead(db::Database& db, const StyleRec& style) {
  bool layerRow = false;
  HGN_TRY_ASSIGN(std::vector<FcsRow> rows, SelectionRows(db, layerRow));
  Merge<int32_t> bc, fc;
  Merge<int16_t> bs, fs;
  bool pf = true;
  for (const FcsRow& r : rows) {
    const FillFields f = FillFieldsOf(r.Obj);
    if (!f.Any()) continue;
    HGN_TRY_ASSIGN(db::Recordset rs, KindRow(db, r));
    if (!f.backColour.empty()) {
      HGN_TRY_ASSIGN(int32_t v, rs.Long(f.backColour));
      bc.Add(v);
    }
    HGN_TRY_ASSIGN(int16_t b, rs.Int16(f.backStyle));
    bs.Add(b);
    // A kind with a fill colour also has a fill style, so one test covers both; tables and
    // pictures have neither.
    if (!f.fillColour.empty()) {
      HGN_TRY_ASSIGN(int32_t v, rs.Long(f.fillColour));
      fc.Add(v);
      HGN_TRY_ASSIGN(int16_t st, rs.Int16(f.fillStyle));
      fs.Add(st);
    }
    if (r.Obj == kKindPath) pf = false;
  }
  if (!bc.seen && !bs.seen && !fc.seen && !fs.seen) return FillValues{pf, style.FS, style.FC, style.BS, style.BC};
  return FillValues{pf, fs.value, fc.value, bs.value, bc.value};
}

db::Result<StyleApplyResult> LineStyleApply(db::Database& db, int16_t layer, const LineValues& v,
                                            StyleRec& style) {
  HGN_TRY_ASSIGN(ApplyScan scan, ScanForApply(db, layer));
  const std::optional<CurrentObject>& now = scan.now;
  const bool layerRow = scan.layerRow;
  const std::vector<FcsRow>& rows = scan.rows;
  StyleApplyResult result;
  db::Savepoint sp(db);
  HGN_TRY(sp.status());
  // With the origin mark or the margin frame selected no object is written, so the values end up
  // in style.
  if (!layerRow) {
    for (const FcsRow& r : rows) {
      const LineFields f = LineFieldsOf(r.Obj);
      if (f.colour.empty()) continue;
      HGN_TRY_ASSIGN(db::Recordset rs, KindRow(db, r));
      std::vector<std::pair<std::string_view, db::Value>> writes;
      auto mark = [&](const std::vector<std::string_view>& fields, int16_t value) -> db::Status {
        if (value == -1 || fields.empty()) return db::Ok();
        bool differs = false;
        for (std::string_view field : fields) {
          HGN_TRY_ASSIGN(int16_t old, rs.Int16(field));
          differs = differs || old != value;
        }
        // One differing field rewrites the whole group: widths 1, 2, 2 set to 2 write all three
        // fields.
        if (differs)
          for (std::string_view field : fields) writes.emplace_back(field, value);
        return db::Ok();
      };
      HGN_TRY(mark(f.widths, v.LW));
      HGN_TRY(mark(f.styles, v.LS));
      if (v.LC != -1) {
        HGN_TRY_ASSIGN(int32_t old, rs.Long(f.colour));
        if (old != v.LC) writes.emplace_back(f.colour, v.LC);
      }
      if (writes.empty()) continue;
      for (const auto& [field, value] : writes) HGN_TRY(rs.Write(field, value));
      ++result.Count;
      result.CurrentWritten = result.CurrentWritten || IsCurrent(now, r);
    }
  }
  HGN_TRY(sp.Commit());
  result.Written = result.Count > 0;
  // Also reached when every selected object already had the values; confirming them then sets the
  // style for new objects. Coming after the commit, it leaves style alone when a write fails.
  if (!result.Written) {
    if (v.LW != -1) style.LW = v.LW;
    if (v.LC != -1) style.LC = v.LC;
    if (v.LS != -1) style.LS = v.LS;
  }
  return result;
}

db::Result<StyleApplyResult> FillStyleApply(db::Database& db, int16_t layer, const FillValues& v,
                                            StyleRec& style) {
  HGN_TRY_ASSIGN(ApplyScan scan, ScanForApply(db, layer));
  const std::optional<CurrentObject>& now = scan.now;
  const bool layerRow = scan.layerRow;
  const std::vector<FcsRow>& rows = scan.rows;
  StyleApplyResult result;
  // Kept apart from Count: group members make the result Written but do not add to the number of
  // objects.
  int memberWrites = 0;
  db::Savepoint sp(db);
  HGN_TRY(sp.status());

  // Writes the differing fields of one object; true when it wrote.
  auto writeFill = [&](const FcsRow& r, db::Recordset& rs, const FillFields& f) -> db::Result<bool> {
    std::vector<std::pair<std::string_view, db::Value>> writes;
    if (!f.backColour.empty() && v.BC != -1) {
      HGN_TRY_ASSIGN(int32_t old, rs.Long(f.backColour));
      if (old != v.BC) writes.emplace_back(f.backColour, v.BC);
    }
    // The name is not tested for being empty, because both passes hand over only kinds that have a
    // back style.
    if (v.BS != -1) {
      HGN_TRY_ASSIGN(int16_t old, rs.Int16(f.backStyle));
      if (old != v.BS) writes.emplace_back(f.backStyle, v.BS);
    }
    if (!f.fillColour.empty() && v.FC != -1) {
      HGN_TRY_ASSIGN(int32_t old, rs.Long(f.fillColour));
      if (old != v.FC) writes.emplace_back(f.fillColour, v.FC);
    }
    // Styles 7 and above are the path's own: other kinds keep theirs.
    if (!f.fillStyle.empty() && v.FS != -1 && (r.Obj == kKindPath || v.FS < 7)) {
      HGN_TRY_ASSIGN(int16_t old, rs.Int16(f.fillStyle));
      if (old != v.FS) writes.emplace_back(f.fillStyle, v.FS);
    }
    for (const auto& [field, value] : writes) HGN_TRY(rs.Write(field, value));
    if (!writes.empty()) result.CurrentWritten = result.CurrentWritten || IsCurrent(now, r);
    return !writes.empty();
  };

  if (!layerRow) {
    bool memberLeft = false;
    for (const FcsRow& r : rows) {
      const FillFields f = FillFieldsOf(r.Obj);
      if (!f.Any()) continue;
      HGN_TRY_ASSIGN(db::Recordset rs, KindRow(db, r));
      if (IsGroupKind(r.Obj)) {
        HGN_TRY_ASSIGN(int16_t grp, rs.Int16("Grp"));
        // A Grp of 0 is written in this pass; any other value waits for the second one, which
        // takes only values above 0.
        if (grp != 0) {
          memberLeft = true;
          continue;
        }
      }
      HGN_TRY_ASSIGN(bool wrote, writeFill(r, rs, f));
      if (wrote) ++result.Count;
    }
    if (memberLeft) {
      // Runs under the same savepoint as the first pass, so an error here keeps that pass from
      // being committed too.
      for (const FcsRow& r : rows) {
        if (!IsGroupKind(r.Obj)) continue;
        HGN_TRY_ASSIGN(db::Recordset rs, KindRow(db, r));
        HGN_TRY_ASSIGN(int16_t grp, rs.Int16("Grp"));
        if (grp <= 0) continue;
        HGN_TRY_ASSIGN(bool wrote, writeFill(r, rs, FillFieldsOf(r.Obj)));
        if (wrote) ++memberWrites;
      }
    }
  }
  HGN_TRY(sp.Commit());
  // Members written in the second pass are a change too: the layer is drawn
  // again and the window's style stays.
  result.Written = result.Count > 0 || memberWrites > 0;
  if (!result.Written) {
    if (v.FS != -1) style.FS = v.FS;
    if (v.FC != -1) style.FC = v.FC;
    if (v.BS != -1) style.BS = v.BS;
    if (v.BC != -1) style.BC = v.BC;
  }
  return result;
}

}  // namespace hgn
