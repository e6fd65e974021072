#include "edit/font_format.h"

#include <functional>
#include <map>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "edit/format_walk.h"
#include "model/tables.h"
#include "platform/db/try.h"

namespace hgn {

namespace {

using format_walk::FcsRow;
using format_walk::IsCurrent;
using format_walk::KindRow;
using format_walk::SelectionRows;

// The text fields of a kind: text colour, back style, back colour (empty
// where the kind has none) and alignment.
struct TextFields {
  std::string_view colour, backStyle, backColour, align;
};

TextFields TextFieldsOf(int16_t kind) {
  switch (kind) {
    case kKindCompas: return {"CFColor", "CBStyle", "CBColor", {}};
    case kKindLine: return {"LFColor", "LBStyle", "LBColor", "LAlign"};
    case kKindArc: return {"AFColor", "ABStyle", "ABColor", "ALign"};
    case kKindPlot: return {"KRColor", "PBStyle", "PBColor", {}};
    case kKindMarker: return {"FColor", "FBStyle", "FBColor", {}};
    case kKindTable: return {"FColor", {}, {}, {}};
    default: return {};
  }
}

int16_t SwitchOf(bool on) { return on ? 0 : 1; }

// The font fields of a font-kind row.
struct StoredFont {
  FontRec font;
  TextColorRec colour;
};

db::Result<StoredFont> ReadFont(db::Recordset& rs, const TextFields& f) {
  StoredFont s;
  HGN_TRY_ASSIGN(s.font.Fn, rs.Text("Fn"));
  HGN_TRY_ASSIGN(s.font.Sz, rs.Single("Sz"));
  HGN_TRY_ASSIGN(s.font.Sty, rs.Int16("Sty"));
  HGN_TRY_ASSIGN(s.font.Scn, rs.Bool("Scn"));
  HGN_TRY_ASSIGN(s.font.Sud, rs.Bool("Sud"));
  HGN_TRY_ASSIGN(s.colour.CC, rs.Long(f.colour));
  HGN_TRY_ASSIGN(s.colour.CBS, rs.Int16(f.backStyle));
  HGN_TRY_ASSIGN(s.colour.CBC, rs.Long(f.backColour));
  return s;
}

// From this many selected rows of one kind on, the alignment check reads
// the one column it needs of the whole kind table in one pass (select all
// of a large drawing) instead of each selected row; the font check reads
// each distinct font of those rows once.
constexpr size_t kColumnPassFrom = 64;

// The kinds read in one pass: those with enough rows in the selection.
db::Result<std::map<int16_t, format_walk::KindColumns>> ColumnPasses(
    db::Database& db, const std::vector<FcsRow>& rows, const std::function<bool(int16_t)>& wanted,
    const std::function<std::vector<std::string_view>(int16_t)>& columns) {
  std::map<int16_t, size_t> count;
  for (const FcsRow& r : rows)
    if (wanted(r.Obj)) ++count[r.Obj];
  std::map<int16_t, format_walk::KindColumns> out;
  for (const auto& [kind, n] : count) {
    if (n < kColumnPassFrom) continue;
    HGN_TRY_ASSIGN(format_walk::KindColumns c, format_walk::KindColumns::Read(db, kind, columns(kind)));
    out.emplace(kind, std::move(c));
  }
  return out;
}

// The stored fonts of the rows `dms` of font kind `kind`, each distinct
// combination of the eight font fields once, as ReadFont gives them; for a
// selection of thousands of rows, where reading each row is slow. Empty when
// this read cannot stand for ReadFont of every row exactly (a row missing, a
// field missing or a value that does not convert, a position that is not the
// row's id, a stored real zero whose sign a distinct read may not keep): the
// caller then reads the rows one by one. The font check keeps a field's value
// when every row has it and marks it mixed otherwise, whatever the order of
// the rows, so that each distinct combination counts once.
db::Result<std::optional<std::vector<StoredFont>>> DistinctFonts(db::Database& db, int16_t kind,
                                                                const std::vector<int16_t>& dms) {
  const auto None = [] { return db::Result<std::optional<std::vector<StoredFont>>>(std::nullopt); };
  const std::string table = std::string(KindTableName(kind));
  const TextFields f = TextFieldsOf(kind);
  const std::string_view names[8] = {"Fn", "Sz", "Sty", "Scn", "Sud", f.colour, f.backStyle, f.backColour};
  std::vector<db::ColType> types;
  std::string sql = "SELECT DISTINCT ";
  {
    // A table or query that fails leaves the rows to be read one by one,
    // which reports the failure as the read of the first of them does.
    auto rs = db.OpenTable(table);
    if (!rs.ok()) return None();
    for (size_t i = 0; i < 8; ++i) {
      const int field = rs->FieldIndex(names[i]);
      if (field < 0) return None();
      types.push_back(rs->Field(field).type);
      const std::string column = db::Quoted(rs->Field(field).name);
      // Values of one storage class compare equal only when they are equal.
      sql += (i > 0 ? ", typeof(" : "typeof(") + column + "), " + column + " COLLATE BINARY";
    }
  }
  // The table walked in order, each row's place looked up in a map of the
  // selected positions (byte n for position n), not sought one by one.
  sql += " FROM " + db::Quoted(table) + " WHERE substr(?1, rowid + 1, 1) = x'01'";
  // The positions are the ids: ids 0 to count - 1.
  auto span = db.Prepare("SELECT COUNT(*), MIN(rowid), MAX(rowid) FROM " + db::Quoted(table));
  if (!span.ok()) return None();
  if (auto spanRow = span->Step(); !spanRow.ok() || !*spanRow) return None();
  const int64_t count = span->Column(0).asInt();
  if (count <= 0 || span->Column(1).asInt() != 0 || span->Column(2).asInt() != count - 1) return None();
  for (const int16_t d : dms)
    if (d < 0 || d >= count) return None();
  QByteArray selected(static_cast<qsizetype>(count), '\0');
  for (const int16_t d : dms) selected[d] = '\1';
  auto q = db.Prepare(sql);
  if (!q.ok() || !q->BindAll({selected}).ok()) return None();
  std::vector<StoredFont> out;
  for (;;) {
    const db::Result<bool> row = q->Step();
    if (!row.ok()) return None();
    if (!*row) break;
    db::Value v[8];
    for (int i = 0; i < 8; ++i) {
      const db::Value raw = q->Column(2 * i + 1);
      if (raw.kind() == db::Value::Kind::Real && raw.asReal() == 0.0) return None();
      v[i] = db::NormalizeRead(types[static_cast<size_t>(i)], raw);
    }
    StoredFont s;
    auto fn = db::ToText(v[0]);
    auto sz = db::ToSingle(v[1]);
    auto sty = db::ToInt16(v[2]);
    auto scn = db::ToBool(v[3]);
    auto sud = db::ToBool(v[4]);
    auto cc = db::ToInt32(v[5]);
    auto cbs = db::ToInt16(v[6]);
    auto cbc = db::ToInt32(v[7]);
    if (!fn.ok() || !sz.ok() || !sty.ok() || !scn.ok() || !sud.ok() || !cc.ok() || !cbs.ok() || !cbc.ok())
      return None();
    s.font.Fn = *fn;
    s.font.Sz = *sz;
    s.font.Sty = *sty;
    s.font.Scn = *scn;
    s.font.Sud = *sud;
    s.colour.CC = *cc;
    s.colour.CBS = *cbs;
    s.colour.CBC = *cbc;
    out.push_back(std::move(s));
  }
  return std::optional<std::vector<StoredFont>>(std::move(out));
}

using Writes = std::vector<std::pair<std::string_view, db::Value>>;

// The font values that are not mixed and differ from the stored ones.
void FontWrites(const FontValues& v, const FontRec& old, Writes& w) {
  if (!v.Fn.isEmpty() && v.Fn != old.Fn) w.emplace_back("Fn", v.Fn);
  if (v.Sz != -1.0F && v.Sz != old.Sz) w.emplace_back("Sz", v.Sz);
  if (v.Sty != -1 && v.Sty != old.Sty) w.emplace_back("Sty", v.Sty);
  if (v.Scn != -1 && (v.Scn == 0) != old.Scn) w.emplace_back("Scn", v.Scn == 0);
  if (v.Sud != -1 && (v.Sud == 0) != old.Sud) w.emplace_back("Sud", v.Sud == 0);
}

void ColourWrites(const FontValues& v, const TextColorRec& old, const TextFields& f, Writes& w) {
  if (v.CC != -1 && v.CC != old.CC) w.emplace_back(f.colour, v.CC);
  if (v.CBS != -1 && v.CBS != old.CBS) w.emplace_back(f.backStyle, v.CBS);
  if (v.CBC != -1 && v.CBC != old.CBC) w.emplace_back(f.backColour, v.CBC);
}

db::Status WriteAll(db::Recordset& rs, const Writes& w) {
  for (const auto& [field, value] : w) HGN_TRY(rs.Write(field, value));
  return db::Ok();
}

// The window's attributes take the values that are not mixed.
void TakeIntoWindow(const FontValues& v, FontRec& font, TextColorRec& colour) {
  if (!v.Fn.isEmpty()) font.Fn = v.Fn;
  if (v.Sz != -1.0F) font.Sz = v.Sz;
  if (v.Sty != -1) font.Sty = v.Sty;
  if (v.Scn != -1) font.Scn = v.Scn == 0;
  if (v.Sud != -1) font.Sud = v.Sud == 0;
  if (v.CC != -1) colour.CC = v.CC;
  if (v.CBS != -1) colour.CBS = v.CBS;
  if (v.CBC != -1) colour.CBC = v.CBC;
}

// One writer over the selection's rows: `write` gives the changes of one
// row and may tell that the row counts as rewritten even without a change;
// rows with changes are written, and they and the rows told so are counted,
// as one transaction.
template <class RowWrites>
db::Result<FormatResult> WriteSelection(db::Database& db, int16_t layer, bool throughLayerRow, RowWrites write) {
  const std::optional<CurrentObject> now = format_walk::CurrentOf(db, layer);
  bool layerRow = false;
  HGN_TRY_ASSIGN(const std::vector<FcsRow> rows, SelectionRows(db, layerRow, throughLayerRow));
  FormatResult result;
  db::Savepoint sp(db);
  HGN_TRY(sp.status());
  for (const FcsRow& r : rows) {
    const TextFields f = TextFieldsOf(r.Obj);
    if (f.colour.empty()) continue;
    HGN_TRY_ASSIGN(db::Recordset rs, KindRow(db, r));
    Writes w;
    bool rewritten = false;
    HGN_TRY(write(r, rs, f, w, rewritten));
    if (w.empty() && !rewritten) continue;
    HGN_TRY(WriteAll(rs, w));
    ++result.Count;
    result.CurrentWritten = result.CurrentWritten || IsCurrent(now, r);
  }
  HGN_TRY(sp.Commit());
  return result;
}

}  // namespace

FontValues FontValuesOf(const FontRec& font, const TextColorRec& colour) {
  return FontValues{font.Fn,   font.Sz,    font.Sty,  SwitchOf(font.Scn), SwitchOf(font.Sud),
                    colour.CC, colour.CBS, colour.CBC};
}

bool IsFontKind(int16_t kind) {
  return kind == kKindCompas || kind == kKindLine || kind == kKindArc || kind == kKindPlot || kind == kKindMarker;
}

const std::array<float, 17>& FontSizes() {
  static const std::array<float, 17> sizes{8.0F,  9.0F,  10.0F, 10.5F, 11.0F, 12.0F, 14.0F, 16.0F, 18.0F,
                                           20.0F, 22.0F, 24.0F, 26.0F, 28.0F, 36.0F, 48.0F, 72.0F};
  return sizes;
}

QString FontSizeText(float size) {
  if (size == -1.0F) return QString();
  // Fixed notation: 20 is "20", not "2e+01".
  for (int decimals = 0; decimals <= 9; ++decimals) {
    const QString t = QString::number(static_cast<double>(size), 'f', decimals);
    if (t.toFloat() == size) return t;
  }
  return QString::number(static_cast<double>(size), 'f', 9);
}

int16_t FontStyleStepped(int16_t k, bool on, int16_t style) {
  if (k == 0) {
    if (on) return style == 0 ? 2 : style == 1 ? 3 : style;
    return style == 2 ? 0 : style == 3 ? 1 : style;
  }
  if (k == 1) {
    if (on) return style == 0 ? 1 : style == 2 ? 3 : style;
    return style == 1 ? 0 : style == 3 ? 2 : style;
  }
  return style;
}

db::Result<FontValues> FcsFontGet(db::Database& db, const FontRec& font, const TextColorRec& colour) {
  // The palette and the menus ask after every command, often twice: what the
  // selection holds is kept while the database holds still.
  struct Kept {
    db::ChangeMark mark;
    FontValues a;
    bool fontSeen = false, colourSeen = false;
  };
  thread_local Kept kept;
  const db::ChangeMark mark = db.Mark();
  if (mark != db::ChangeMark{} && kept.mark == mark) {
    if (!kept.fontSeen && !kept.colourSeen) return FontValuesOf(font, colour);
    return kept.a;
  }
  db::Batch batch(db);
  format_walk::KindRows kinds(db);
  bool layerRow = false;
  HGN_TRY_ASSIGN(const std::vector<FcsRow> rows, SelectionRows(db, layerRow));
  FontValues a;
  bool fontSeen = false;
  bool colourSeen = false;
  auto colourAdd = [&](int32_t c) {
    if (!colourSeen)
      a.CC = c;
    else if (c != a.CC)
      a.CC = -1;
    colourSeen = true;
  };
  auto fontAdd = [&](const StoredFont& s) {
    const FontValues o = FontValuesOf(s.font, s.colour);
    if (!fontSeen) {
      const int32_t cc = a.CC;
      a = o;
      a.CC = cc;
      fontSeen = true;
    } else {
      if (o.Fn != a.Fn) a.Fn.clear();
      if (o.Sz != a.Sz) a.Sz = -1.0F;
      if (o.Sty != a.Sty) a.Sty = -1;
      if (o.Scn != a.Scn) a.Scn = -1;
      if (o.Sud != a.Sud) a.Sud = -1;
      if (o.CBS != a.CBS) a.CBS = -1;
      if (o.CBC != a.CBC) a.CBC = -1;
    }
    colourAdd(o.CC);
  };
  // The font kinds with many selected rows: each distinct stored font once.
  std::map<int16_t, std::vector<int16_t>> many;
  for (const FcsRow& r : rows)
    if (IsFontKind(r.Obj)) many[r.Obj].push_back(r.Dms);
  std::map<int16_t, std::vector<StoredFont>> distinct;
  for (const auto& [kind, dms] : many) {
    if (dms.size() < kColumnPassFrom) continue;
    HGN_TRY_ASSIGN(std::optional<std::vector<StoredFont>> fonts, DistinctFonts(db, kind, dms));
    if (fonts) distinct.emplace(kind, std::move(*fonts));
  }
  for (const FcsRow& r : rows) {
    const TextFields f = TextFieldsOf(r.Obj);
    if (f.colour.empty() || distinct.contains(r.Obj)) continue;
    HGN_TRY_ASSIGN(db::Recordset* const row, kinds.At(r));
    db::Recordset& rs = *row;
    if (!IsFontKind(r.Obj)) {
      HGN_TRY_ASSIGN(int32_t c, rs.Long(f.colour));
      colourAdd(c);
      continue;
    }
    HGN_TRY_ASSIGN(const StoredFont s, ReadFont(rs, f));
    fontAdd(s);
  }
  for (const auto& [kind, fonts] : distinct)
    for (const StoredFont& s : fonts) fontAdd(s);
  kept = Kept{mark, a, fontSeen, colourSeen};
  if (!fontSeen && !colourSeen) return FontValuesOf(font, colour);
  return a;
}

db::Result<FontValues> CurrentFontGet(db::Database& db, int16_t layer, const FontRec& font,
                                      const TextColorRec& colour) {
  HGN_TRY_ASSIGN(const CurrentObject now, CurrentObjectOf(db, layer));
  if (!IsFontKind(now.kind)) return FontValuesOf(font, colour);
  HGN_TRY_ASSIGN(db::Recordset rs, KindRow(db, FcsRow{now.kind, now.dms}));
  HGN_TRY_ASSIGN(const StoredFont s, ReadFont(rs, TextFieldsOf(now.kind)));
  return FontValuesOf(s.font, s.colour);
}

db::Result<int16_t> FcsAlignGet(db::Database& db, int16_t nowAlg) {
  // Kept as FcsFontGet keeps its answer; nowAlg is the answer for an empty
  // selection.
  struct Kept {
    db::ChangeMark mark;
    bool empty = false;
    int16_t a = -1;
  };
  thread_local Kept kept;
  const db::ChangeMark mark = db.Mark();
  if (mark != db::ChangeMark{} && kept.mark == mark) return kept.empty ? nowAlg : kept.a;
  db::Batch batch(db);
  format_walk::KindRows kinds(db);
  bool layerRow = false;
  HGN_TRY_ASSIGN(const std::vector<FcsRow> rows, SelectionRows(db, layerRow, true));
  if (rows.empty() && !layerRow) {
    kept = Kept{mark, true, -1};
    return nowAlg;
  }
  HGN_TRY_ASSIGN(const auto passes,
                 ColumnPasses(
                     db, rows, [](int16_t k) { return !TextFieldsOf(k).align.empty(); },
                     [](int16_t k) { return std::vector<std::string_view>{TextFieldsOf(k).align}; }));
  int16_t a = -1;
  bool seen = false;
  for (const FcsRow& r : rows) {
    const TextFields f = TextFieldsOf(r.Obj);
    if (f.align.empty()) continue;
    int16_t v = 0;
    if (const auto pass = passes.find(r.Obj); pass != passes.end()) {
      HGN_TRY_ASSIGN(const db::Value value, pass->second.At(r.Dms, 0));
      HGN_TRY_ASSIGN(v, db::ToInt16(value));
    } else {
      HGN_TRY_ASSIGN(db::Recordset* const rs, kinds.At(r));
      HGN_TRY_ASSIGN(v, rs->Int16(f.align));
    }
    if (!seen)
      a = v;
    else if (v != a)
      a = -1;
    seen = true;
  }
  kept = Kept{mark, false, a};
  return a;
}

db::Result<FormatResult> FcsAlignSet(db::Database& db, int16_t layer, int16_t a, int16_t& nowAlg) {
  const auto write = [a](const FcsRow&, db::Recordset& rs, const TextFields& f, Writes& w, bool&) -> db::Status {
    if (f.align.empty()) return db::Ok();
    HGN_TRY_ASSIGN(int16_t old, rs.Int16(f.align));
    if (old != a) w.emplace_back(f.align, a);
    return db::Ok();
  };
  HGN_TRY_ASSIGN(const FormatResult result, WriteSelection(db, layer, true, write));
  if (!result.Written()) nowAlg = a;
  return result;
}

db::Result<FormatResult> FcsFontStyleSet(db::Database& db, int16_t layer, int16_t k, bool on, FontRec& font) {
  const auto write = [k, on](const FcsRow& r, db::Recordset& rs, const TextFields&, Writes& w, bool&) -> db::Status {
    if (!IsFontKind(r.Obj)) return db::Ok();
    if (k == 0 || k == 1) {
      HGN_TRY_ASSIGN(int16_t old, rs.Int16("Sty"));
      const int16_t sty = FontStyleStepped(k, on, old);
      if (sty != old) w.emplace_back("Sty", sty);
    } else if (k == 2) {
      HGN_TRY_ASSIGN(bool old, rs.Bool("Sud"));
      if (old != on) w.emplace_back("Sud", on);
    }
    return db::Ok();
  };
  HGN_TRY_ASSIGN(const FormatResult result, WriteSelection(db, layer, true, write));
  if (!result.Written()) {
    if (k == 0 || k == 1) font.Sty = FontStyleStepped(k, on, font.Sty);
    if (k == 2) font.Sud = on;
  }
  return result;
}

db::Result<FormatResult> FcsFontSet(db::Database& db, int16_t layer, int16_t k, const QString& name, float size,
                                    FontRec& font) {
  const auto write = [k, &name, size](const FcsRow& r, db::Recordset& rs, const TextFields&, Writes& w,
                                      bool&) -> db::Status {
    if (!IsFontKind(r.Obj)) return db::Ok();
    if (k == 0) {
      HGN_TRY_ASSIGN(QString old, rs.Text("Fn"));
      if (old != name) w.emplace_back("Fn", name);
    } else if (k == 1) {
      HGN_TRY_ASSIGN(float old, rs.Single("Sz"));
      if (old != size) w.emplace_back("Sz", size);
    }
    return db::Ok();
  };
  HGN_TRY_ASSIGN(const FormatResult result, WriteSelection(db, layer, true, write));
  if (!result.Written()) {
    if (k == 0) font.Fn = name;
    if (k == 1) font.Sz = size;
  }
  return result;
}

db::Result<FormatResult> FontApply(db::Database& db, int16_t layer, const FontValues& v, bool current, FontRec& font,
                                   TextColorRec& colour) {
  FormatResult result;
  if (current) {
    HGN_TRY_ASSIGN(const CurrentObject now, CurrentObjectOf(db, layer));
    if (!IsFontKind(now.kind)) return result;
    const TextFields f = TextFieldsOf(now.kind);
    HGN_TRY_ASSIGN(db::Recordset rs, KindRow(db, FcsRow{now.kind, now.dms}));
    HGN_TRY_ASSIGN(const StoredFont s, ReadFont(rs, f));
    Writes w;
    FontWrites(v, s.font, w);
    ColourWrites(v, s.colour, f, w);
    if (w.empty()) return result;
    db::Savepoint sp(db);
    HGN_TRY(sp.status());
    HGN_TRY(WriteAll(rs, w));
    HGN_TRY(sp.Commit());
    return FormatResult{1, true};
  }
  // An object counts as rewritten when a value of the dialog differs from
  // its own, a mixed value always differing; only values that are not mixed
  // are written.
  const auto write = [&v](const FcsRow& r, db::Recordset& rs, const TextFields& f, Writes& w,
                          bool& rewritten) -> db::Status {
    if (!IsFontKind(r.Obj)) {
      HGN_TRY_ASSIGN(int32_t old, rs.Long(f.colour));
      if (v.CC != -1 && v.CC != old) w.emplace_back(f.colour, v.CC);
      rewritten = v.CC == -1 || v.CC != old;
      return db::Ok();
    }
    HGN_TRY_ASSIGN(const StoredFont s, ReadFont(rs, f));
    const FontValues o = FontValuesOf(s.font, s.colour);
    rewritten = v.Fn.isEmpty() || v.Fn != o.Fn || v.Sz == -1.0F || v.Sz != o.Sz || v.Sty == -1 || v.Sty != o.Sty ||
                v.Scn != o.Scn || v.Sud != o.Sud || v.CC == -1 || v.CC != o.CC || v.CBS == -1 || v.CBS != o.CBS ||
                v.CBC == -1 || v.CBC != o.CBC;
    FontWrites(v, s.font, w);
    ColourWrites(v, s.colour, f, w);
    return db::Ok();
  };
  HGN_TRY_ASSIGN(result, WriteSelection(db, layer, false, write));
  if (!result.Written()) TakeIntoWindow(v, font, colour);
  return result;
}

}  // namespace hgn
