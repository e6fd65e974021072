#include "properties/attribute_edits.h"

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "geometry/numbers.h"
#include "geometry/value_texts.h"
#include "model/kind_rows.h"
#include "model/layer_queries.h"
#include "model/object_list.h"
#include "model/tables.h"
#include "platform/db/try.h"
#include "properties/edit_geometry.h"
#include "properties/grid_check.h"

namespace hgn {

namespace {

constexpr int kCaptionLimit = 255;
// The highest number a typed index may take: the numbers it pushes up must
// still fit an Integer.
constexpr int16_t kIndexMax = std::numeric_limits<int16_t>::max() - 1;
// The end-mark styles drawn at the size ESz, and the first style that
// leaves no room for a line's data text or an arc's angle.
constexpr int16_t kSizedEdgeLow = 3, kSizedEdgeHigh = 8, kEdgeWithoutText = 9;
constexpr float kDefaultArrowSize = 2.5f;

using edit_geometry::KindRow;

// The selection marks taken off and the object painted over before its
// look changes.
db::Status MarksOff(CommitContext& c, const CurrentObject& cur) {
  c.win.hndFcsDraw();
  return c.win.EraseObject(c.layer, cur.kind, cur.dms);
}

bool IsLineOrArc(int16_t kind) { return kind == kKindLine || kind == kKindArc; }

// The whole part of a typed number as an Integer, read as it stands (a ","
// ends it); nothing when it does not fit one.
std::optional<int16_t> WholePart(const QString& text) {
  const double v = std::floor(static_cast<double>(LeadingNumber(text)));
  if (!(v >= std::numeric_limits<int16_t>::min() && v <= std::numeric_limits<int16_t>::max())) return std::nullopt;
  return static_cast<int16_t>(v);
}

// Typed rows --------------------------------------------------------------------------

db::Status EdgeSizeSet(CommitContext& c, const CurrentObject& cur, QString& text, bool& changed) {
  const float typed = LeadingNumber(text);
  HGN_TRY_ASSIGN(db::Recordset rs, KindRow(c.db, cur.kind, cur.dms));
  HGN_TRY_ASSIGN(const float stored, rs.Single("ESz"));
  if (Round2(typed) == Round2(stored)) return db::Ok();
  HGN_TRY_ASSIGN(const int16_t edge1, rs.Int16("Edge(1)"));
  HGN_TRY_ASSIGN(const int16_t edge2, rs.Int16("Edge(2)"));
  auto sized = [](int16_t e) { return e >= kSizedEdgeLow && e <= kSizedEdgeHigh; };
  if (sized(edge1) || sized(edge2)) {
    changed = true;
    HGN_TRY(MarksOff(c, cur));
  }
  HGN_TRY(rs.Write("ESz", typed));
  text = FmtNum(typed);
  c.DBChanged = true;
  return db::Ok();
}

db::Status CaptionSet(CommitContext& c, const CurrentObject& cur, QString& text, bool& changed) {
  const QString caption = text.left(kCaptionLimit);
  HGN_TRY_ASSIGN(db::Recordset rs, KindRow(c.db, cur.kind, cur.dms));
  HGN_TRY_ASSIGN(const QString stored, rs.Text("Cap"));
  text = caption;
  if (caption == stored) return db::Ok();
  changed = true;
  HGN_TRY(MarksOff(c, cur));
  return rs.Write("Cap", caption);
}

// A border width into `field`; a path's or solid's width goes on to its
// members. The cell shows the stored width.
db::Status WidthSet(CommitContext& c, const CurrentObject& cur, const std::string& field, QString& text,
                    bool& changed) {
  HGN_TRY_ASSIGN(db::Recordset rs, KindRow(c.db, cur.kind, cur.dms));
  HGN_TRY_ASSIGN(const int16_t stored, rs.Int16(field));
  const std::optional<int16_t> width = WholePart(text);
  if (!width) {
    c.win.ShowMessage(IntegerTypeMessage());
    text = QString::number(stored);
    return db::Ok();
  }
  text = QString::number(*width);
  if (*width == stored) return db::Ok();
  changed = true;
  HGN_TRY(MarksOff(c, cur));
  HGN_TRY(rs.Write(field, *width));
  rs.Close();
  if (cur.kind == kKindPath || cur.kind == kKindSolid) HGN_TRY(StyleListSet(c.db, cur.kind, -1, cur.dms, *width));
  return db::Ok();
}

// Names and numbers -----------------------------------------------------------------

// The entries of the objects rewritten from their rows, sorted, the window's
// rows written again and the current object's entry made current again
// (in the list state and in the layer's NowObj), its text in the bar.
db::Status EntriesRewrite(CommitContext& c, const CurrentObject& cur, const std::vector<int16_t>& dmsList) {
  ObjListState& ol = ObjList();
  for (const int16_t dms : dmsList) {
    HGN_TRY_ASSIGN(const int16_t at, ObjectListIndex(cur.kind, dms));
    if (at < 0 || at >= static_cast<int16_t>(ol.ObjListTexts.size())) continue;
    HGN_TRY_ASSIGN(ol.ObjListTexts[static_cast<size_t>(at)], ObjectListEntryOf(c.db, c.layer, cur.kind, dms));
  }
  HGN_TRY_ASSIGN(const ObjListEntry entry, ObjectListEntryOf(c.db, c.layer, cur.kind, cur.dms));
  c.win.ActiveListTextSet(entry.text);
  if (ol.ObjListTexts.size() > 1) ObjListSort();
  ObjListRowsSet(entry);
  HGN_TRY_ASSIGN(const int16_t now, ObjectListIndex(cur.kind, cur.dms));
  if (now >= 0 && now < static_cast<int16_t>(ol.ObjListTexts.size())) ol.ObjListCurrent = now;
  HGN_TRY_ASSIGN(db::Recordset layerRow, c.db.OpenTable("Layer"));
  HGN_TRY(layerRow.MoveTo(c.layer - 1));
  return layerRow.Write("NowObj", ol.ObjListCurrent);
}

// List rows ---------------------------------------------------------------------------

// The field of a style row by caption and kind (nullptr: the kind has none).
const char* StyleField(const QString& caption, int16_t kind) {
  struct Entry {
    const char* caption;
    int16_t kind;
    const char* field;
  };
  static constexpr Entry kFields[] = {
      {"BackStyle", kKindLine, "LBStyle"},        {"BackStyle", kKindArc, "ABStyle"},
      {"BackStyle", kKindTable, "BStyle"},        {"BackStyle", kKindPicture, "BStyle"},
      {"BorderStyle", kKindLine, "LStyle"},       {"BorderStyle", kKindArc, "AStyle"},
      {"BorderStyle", kKindRoad, "RStyle"},       {"BorderStyle", kKindPlane, "DStyle"},
      {"BorderStyle(1)", kKindPlot, "KStyle(1)"}, {"BorderStyle(2)", kKindPlot, "KStyle(2)"},
      {"BorderStyle(3)", kKindPlot, "KStyle(3)"}, {"Caption(1)", kKindPlot, "KCap(1)"},
      {"Caption(2)", kKindPlot, "KCap(2)"},       {"Caption(3)", kKindPlot, "KCap(3)"},
      {"FillStyle", kKindPlot, "KFStyle"},        {"FillStyle", kKindPlane, "FStyle"},
      {"DispSide", kKindLine, "LSide"},           {"DispSide", kKindArc, "ASide"},
      {"Form", kKindLine, "LForm"},               {"Form", kKindArc, "AForm"},
      {"PathRoute", kKindArc, "PathRoute"},       {"DispStyle", kKindCompas, "CStyle"},
      {"Indication", kKindCompas, "Cap"},         {"DispForm", kKindMarker, "DForm"},
      {"DispPosition", kKindMarker, "DPos"},      {"Restriction", kKindMarker, "Rst"},
  };
  for (const Entry& e : kFields)
    if (e.kind == kind && caption == QLatin1String(e.caption)) return e.field;
  return nullptr;
}

// Whether a new style of the row shows on the drawing: a line's or arc's
// back style only behind a text, an arc's route only inside a path.
db::Result<bool> StyleShows(db::Recordset& rs, const QString& caption, int16_t kind) {
  if (caption == QStringLiteral("BackStyle") && IsLineOrArc(kind)) {
    HGN_TRY_ASSIGN(const QString cap, rs.Text("Cap"));
    if (!cap.isEmpty()) return true;
    if (kind == kKindLine) {
      HGN_TRY_ASSIGN(const int16_t data, rs.Int16("LData"));
      return data > 0;
    }
    return rs.Bool("AngDisp");
  }
  if (caption == QStringLiteral("PathRoute")) {
    HGN_TRY_ASSIGN(const int16_t group, rs.Int16("Grp"));
    return group != 0;
  }
  return true;
}

struct Choice {
  CommitContext& c;
  const PropertyGrid& grid;
  const CurrentObject& cur;
  const QString& caption;
  int16_t code;
  bool& redraw;
  QString& cell;
};

// A row of the grid by caption (the page's usual row when the grid lacks it).
int32_t RowOf(const PropertyGrid& grid, const QString& caption, int32_t fallback) {
  const int32_t r = grid.RowOf(caption);
  return r >= 0 ? r : fallback;
}

db::Status StyleSet(Choice& k, const char* field) {
  HGN_TRY_ASSIGN(db::Recordset rs, KindRow(k.c.db, k.cur.kind, k.cur.dms));
  HGN_TRY_ASSIGN(const int16_t stored, rs.Int16(field));
  if (stored == k.code) return db::Ok();
  HGN_TRY_ASSIGN(const bool shows, StyleShows(rs, k.caption, k.cur.kind));
  if (shows) {
    HGN_TRY(MarksOff(k.c, k.cur));
  } else {
    k.c.DBChanged = true;
  }
  HGN_TRY(rs.Write(field, k.code));
  k.cell = ValueListText(k.c.lists, k.caption, k.code);
  if (shows) {
    k.c.win.hndZmnSet();
    k.redraw = true;
  }
  return db::Ok();
}

db::Status AlignSet(Choice& k) {
  const char* field = k.cur.kind == kKindLine ? "LAlign" : "ALign";
  HGN_TRY_ASSIGN(db::Recordset rs, KindRow(k.c.db, k.cur.kind, k.cur.dms));
  HGN_TRY_ASSIGN(const int16_t stored, rs.Int16(field));
  if (stored == k.code) return db::Ok();
  HGN_TRY(MarksOff(k.c, k.cur));
  HGN_TRY(rs.Write(field, k.code));
  k.cell = ValueListText(k.c.lists, k.caption, k.code);
  k.c.win.hndZmnSet();
  // The edit palette's alignment buttons show the current object's.
  k.c.win.EButtonReset();
  k.redraw = true;
  return db::Ok();
}

// An end mark: one above 8 leaves no room for a line's data or an arc's
// angle; a mark drawn at the size ESz gets a size when it has none.
db::Status DimDispSet(Choice& k) {
  CommitContext& c = k.c;
  const std::string field = k.caption == QStringLiteral("EdgeStyle(2)") ? "Edge(2)" : "Edge(1)";
  HGN_TRY_ASSIGN(db::Recordset rs, KindRow(c.db, k.cur.kind, k.cur.dms));
  HGN_TRY_ASSIGN(const int16_t stored, rs.Int16(field));
  if (stored == k.code) return db::Ok();
  HGN_TRY(MarksOff(c, k.cur));
  const bool line = k.cur.kind == kKindLine;
  std::vector<std::pair<std::string_view, db::Value>> writes{{field, k.code}};
  if (k.code >= kEdgeWithoutText) {
    if (line) {
      HGN_TRY_ASSIGN(const int16_t data, rs.Int16("LData"));
      if (data > 0) {
        writes.push_back({"LData", int16_t{0}});
        c.win.FgValueSet(RowOf(k.grid, QStringLiteral("DispData"), 10),
                         ValueListText(c.lists, QStringLiteral("DispData"), 0));
      }
    } else {
      HGN_TRY_ASSIGN(const bool angle, rs.Bool("AngDisp"));
      if (angle) {
        writes.push_back({"AngDisp", false});
        c.win.FgValueSet(RowOf(k.grid, QStringLiteral("AngleDisp"), 5), QStringLiteral("False"));
      }
    }
  } else if (k.code >= kSizedEdgeLow && k.code <= kSizedEdgeHigh) {
    HGN_TRY_ASSIGN(const float size, rs.Single("ESz"));
    if (size == 0.0f) {
      writes.push_back({"ESz", kDefaultArrowSize});
      c.win.FgValueSet(RowOf(k.grid, QStringLiteral("ArrowSize"), line ? 2 : 6), FmtNum(kDefaultArrowSize));
    }
  }
  HGN_TRY(rs.Edit());
  for (const auto& [name, value] : writes) HGN_TRY(rs.Set(name, value));
  HGN_TRY(rs.Update());
  k.cell = ValueListText(c.lists, k.caption, k.code);
  c.win.hndZmnSet();
  k.redraw = true;
  return db::Ok();
}

}  // namespace

db::Status PropNameSet(CommitContext& c, const CurrentObject& cur, QString& text) {
  const QString name = text.left(kObjNameLimit);
  HGN_TRY_ASSIGN(db::Recordset rs, KindRow(c.db, cur.kind, cur.dms));
  HGN_TRY_ASSIGN(const QString stored, rs.Text("ObjName"));
  // Compared as it would be stored: a longer text whose first characters
  // are the name changes nothing, its number included.
  if (name == stored) {
    text = stored;
    return db::Ok();
  }
  std::optional<QString> refusal = GridValueRefusal(5, name);
  if (!refusal && !NameRuleAllowed(name)) refusal = GridValueRefusal(5, QStringLiteral(" "));
  if (refusal) {
    c.win.ShowMessage(*refusal);
    text = stored;
    return db::Ok();
  }
  HGN_TRY_ASSIGN(db::Recordset lb, c.db.OpenTable(LBTable(c.layer)));
  HGN_TRY_ASSIGN(const int16_t last, FreeObjIndex(lb, c.db, cur.kind, name));
  lb.Close();
  const auto index = static_cast<int16_t>(last + 1);
  HGN_TRY(rs.Write({{"ObjName", name}, {"ObjIndex", index}}));
  rs.Close();
  text = name;
  if (c.objectGrid != nullptr) {
    const int32_t indexRow = c.objectGrid->RowOf(QStringLiteral("Index"));
    if (indexRow >= 0) c.win.FgValueSet(indexRow, QString::number(index));
  }
  HGN_TRY(EntriesRewrite(c, cur, {cur.dms}));
  c.DBChanged = true;
  return db::Ok();
}

db::Status PropIndexSet(CommitContext& c, const CurrentObject& cur, QString& text) {
  HGN_TRY_ASSIGN(db::Recordset rs, KindRow(c.db, cur.kind, cur.dms));
  HGN_TRY_ASSIGN(const int16_t stored, rs.Int16("ObjIndex"));
  HGN_TRY_ASSIGN(const QString name, rs.Text("ObjName"));
  const std::optional<int16_t> typed = WholePart(text);
  text = QString::number(stored);
  if (!typed || *typed < 0 || *typed > kIndexMax) {
    c.win.ShowMessage(IntegerTypeMessage());
    return db::Ok();
  }
  const int16_t index = *typed;
  if (index == stored) return db::Ok();
  // The same-named objects at or above the new number, each one up.
  HGN_TRY_ASSIGN(const std::vector<int32_t> shown, LiveRowPositions(c.db, KindTableName(cur.kind), c.layer));
  HGN_TRY_ASSIGN(db::Recordset table, c.db.OpenTable(KindTableName(cur.kind)));
  std::vector<std::pair<int16_t, int16_t>> moves;  // row, its number
  for (const int32_t pos : shown) {
    if (pos == cur.dms) continue;
    const auto dms = static_cast<int16_t>(pos);
    HGN_TRY(table.MoveTo(dms));
    HGN_TRY_ASSIGN(const QString other, table.Text("ObjName"));
    HGN_TRY_ASSIGN(const int16_t number, table.Int16("ObjIndex"));
    if (other != name || number < index) continue;
    if (number >= std::numeric_limits<int16_t>::max()) {
      c.win.ShowMessage(IntegerTypeMessage());
      return db::Ok();
    }
    moves.emplace_back(dms, number);
  }
  HGN_TRY(rs.Write("ObjIndex", index));
  rs.Close();
  std::vector<int16_t> rewritten{cur.dms};
  for (const auto& [dms, number] : moves) {
    HGN_TRY(table.MoveTo(dms));
    HGN_TRY(table.Write("ObjIndex", static_cast<int16_t>(number + 1)));
    rewritten.push_back(dms);
  }
  table.Close();
  text = QString::number(index);
  HGN_TRY(EntriesRewrite(c, cur, rewritten));
  c.DBChanged = true;
  return db::Ok();
}

db::Status AttributeRowCommit(CommitContext& c, const CurrentObject& cur, const QString& caption, QString& text,
                              bool& changed, bool& handled) {
  handled = true;
  const int16_t kind = cur.kind;
  if (caption == QStringLiteral("(ｵﾌﾞｼﾞｪｸﾄ名)")) return PropNameSet(c, cur, text);
  if (caption == QStringLiteral("Index")) return PropIndexSet(c, cur, text);
  if (caption == QStringLiteral("ArrowSize") && IsLineOrArc(kind)) return EdgeSizeSet(c, cur, text, changed);
  if ((caption == QStringLiteral("Caption") &&
       (IsLineOrArc(kind) || kind == kKindMarker || kind == kKindPicture)) ||
      (caption == QStringLiteral("Label") && kind == kKindPlot))
    return CaptionSet(c, cur, text, changed);
  if (caption == QStringLiteral("BorderWidth") &&
      (IsLineOrArc(kind) || kind == kKindRoad || kind == kKindPlane || kind == kKindTable || kind == kKindPath ||
       kind == kKindSolid))
    return WidthSet(c, cur, "BWidth", text, changed);
  if (kind == kKindPlot) {
    for (int k = 1; k <= 3; ++k)
      if (caption == QStringLiteral("BorderWidth(%1)").arg(k))
        return WidthSet(c, cur, db::Indexed("KWidth", k), text, changed);
  }
  handled = false;
  return db::Ok();
}

db::Status AttributeListSelect(CommitContext& c, const PropertyGrid& grid, const CurrentObject& cur,
                               const QString& caption, int16_t code, bool& redraw, QString& cell) {
  Choice k{c, grid, cur, caption, code, redraw, cell};
  if (IsLineOrArc(cur.kind)) {
    if (caption == QStringLiteral("Alignment")) return AlignSet(k);
    if (caption == QStringLiteral("EdgeStyle(1)") || caption == QStringLiteral("EdgeStyle(2)")) return DimDispSet(k);
  }
  if (const char* field = StyleField(caption, cur.kind)) return StyleSet(k, field);
  return db::Ok();
}

}  // namespace hgn
