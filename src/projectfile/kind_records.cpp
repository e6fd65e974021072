/*
 * Holds the field order of each record in a project file and moves records between database rows,
 * value lists and bytes. Static tables give each record its layout, and kKinds ties a kind number
 * to its table name, layout and optional reference to another object. Writing goes from
 * ResolveRecordColumns through KindRecGet, which converts the row and renumbers its reference, to
 * EncodeRecord; reading goes from DecodeRecord to KindRecPut, which appends a live row. Both
 * directions walk the same layout, so the order of a table's entries is the file format itself. No
 * state is kept between calls beyond what the caller passes in.
 */
#include "projectfile/kind_records.h"

#include <cmath>
#include <cstring>

namespace hgn {

namespace {

constexpr FieldType I = FieldType::Integer;
constexpr FieldType L = FieldType::Long;
constexpr FieldType S = FieldType::Single;
constexpr FieldType D = FieldType::Date;
constexpr FieldType B = FieldType::Boolean;
constexpr FieldType T = FieldType::Text;

// Names must match the database columns, odd spellings included, since ResolveRecordColumns fails
// on a name it cannot find. Moving, adding or retyping an entry changes the bytes of each record
// written, so files written before would decode wrongly.
constexpr RecordField kProject[] = {
    {"FileName", T},  {"Address", T},   {"Company", T},     {"Desighner", T}, {"DrawDate", D},
    {"EavesHeight", I}, {"PaperForm", I}, {"PaperSize", I}, {"ProjectName", T}, {"ProjectNo", T},
    {"UseZoning", I}, {"SetBack", I},   {"PrnArea", I},     {"PrnStr", T},
};

// No texts here, so the record has one size, 2+4+4+2+8+2+2 = 24 bytes, and DecodeRecord can take
// it in a single run.
constexpr RecordField kShade[] = {
    {"Declination", I}, {"Latitude", S},     {"Longitude", S},    {"MsLevel", I},
    {"ObservedTime", D}, {"Restriction1", I}, {"Restriction5", I},
};

// A column such as "DispLayer(1)" is a field of its own, as there is no array type. LayerName
// comes first, so decoding starts with a text; the run after it, Azimuth and ten Booleans, is 4 +
// 20 = 24 bytes.
constexpr RecordField kLayer[] = {
    {"LayerName", T},     {"Azimuth", S},       {"DispLayer(1)", B},  {"DispLayer(2)", B},
    {"DispLayer(3)", B},  {"DispLayer(4)", B},  {"DispLayer(5)", B},  {"DispLayer(6)", B},
    {"DispLayer(7)", B},  {"DispLayer(8)", B},  {"DispLayer(9)", B},  {"DispLayer(10)", B},
    {"DrawingName", T},   {"DrawingNo", T},     {"MergeLeft", S},     {"MergeTop", S},
    {"MergeRight", S},    {"MergeBottom", S},   {"OriginCenter", B},  {"OriginLeft", S},
    {"OriginTop", S},     {"OriginVisible", B}, {"LayerScale", I},    {"LayerZoom", I},
    {"Sy6", I},           {"Zm7", I},           {"ZuLeft", I},        {"ZuTop", I},
    {"NowObj", I},        {"NowLB", I},         {"NowEdg", I},        {"Zf", B},
    {"GL", S},            {"MLCng", B},         {"SLCng", B},         {"TLCng", B},
    {"PTCng", B},         {"GLCng", B},         {"BMLDsp", B},        {"MSLDsp", B},
    {"MTLDsp", B},        {"CanDsp", B},        {"GpDsp", B},         {"PSzDsp", B},
    {"Calculation", I},   {"MsInterval", I},    {"Zp(1)_X", S},       {"Zp(1)_Y", S},
    {"Zp(2)_X", S},       {"Zp(2)_Y", S},
};

// One entry is 6 Integers and 19 Singles, 12 + 76 = 88 bytes, with no text.
constexpr RecordField kPart[] = {
    {"Dms", I},     {"Knd", I},     {"DStyle(1)", I}, {"DStyle(2)", I}, {"DStyle(3)", I}, {"DStyle(4)", I},
    {"Pt(1)_X", S}, {"Pt(1)_Y", S}, {"Pt(2)_X", S},   {"Pt(2)_Y", S},   {"Pt(3)_X", S},   {"Pt(3)_Y", S},
    {"Pt(4)_X", S}, {"Pt(4)_Y", S}, {"Pt(5)_X", S},   {"Pt(5)_Y", S},   {"Zp(1)", S},     {"Zp(2)", S},
    {"Zp(3)", S},   {"Zp(4)", S},   {"Zp(5)", S},     {"a_X", S},       {"a_Y", S},       {"a_Z", S},
    {"d", S},
};

// Cap is an Integer here but a text in Line, Arc, Plot, Marker and Picture, so a field's type has
// to be taken from its own layout and not from its name.
constexpr RecordField kCompas[] = {
    {"id", I},      {"ObjName", T},  {"CColor", L},  {"Pt_X", S},     {"Pt_Y", S},  {"CStyle", I},
    {"Fn", T},      {"Sz", S},       {"Sty", I},     {"Scn", B},      {"Sud", B},   {"CFColor", L},
    {"CBColor", L}, {"CBStyle", I},  {"ObjIndex", I}, {"Cap", I},     {"CLeng", S}, {"LayerNo", I},
};

// Three texts cut this record into four fixed runs: id (2 bytes), LAlign to BWidth (20), LData to
// Edge(2) (8), and Sz to LayerNo. Grp is the reference to a path that Get renumbers; LData is
// copied as it stands.
constexpr RecordField kLine[] = {
    {"id", I},      {"ObjName", T},  {"LAlign", I},  {"ESz", S},      {"LBColor", L}, {"LBStyle", I},
    {"LColor", L},  {"LStyle", I},   {"BWidth", I},  {"Cap", T},      {"LData", I},   {"LSide", I},
    {"Edge(1)", I}, {"Edge(2)", I},  {"Fn", T},      {"Sz", S},       {"Sty", I},     {"Scn", B},
    {"Sud", B},     {"LFColor", L},  {"LForm", I},   {"ObjIndex", I}, {"Pt(1)_X", S}, {"Pt(1)_Y", S},
    {"Pt(2)_X", S}, {"Pt(2)_Y", S},  {"TFlag", B},   {"Wt(1)_X", S},  {"Wt(1)_Y", S}, {"Wt(2)_X", S},
    {"Wt(2)_Y", S}, {"Wt(3)_X", S},  {"Wt(3)_Y", S}, {"Wt(4)_X", S},  {"Wt(4)_Y", S}, {"Grp", I},
    {"LayerNo", I},
};

constexpr RecordField kArc[] = {
    {"id", I},        {"ObjName", T},  {"ALign", I},    {"At(1)_X", S},  {"At(1)_Y", S},  {"At(2)_X", S},
    {"At(2)_Y", S},   {"At(3)_X", S},  {"At(3)_Y", S},  {"At(4)_X", S},  {"At(4)_Y", S},  {"AngDisp", B},
    {"RadDisp", B},   {"ESz", S},      {"ABColor", L},  {"ABStyle", I},  {"AColor", L},   {"AStyle", I},
    {"BWidth", I},    {"Cap", T},      {"ARever", B},   {"ASide", I},    {"Edge(1)", I},  {"Edge(2)", I},
    {"Fn", T},        {"Sz", S},       {"Sty", I},      {"Scn", B},      {"Sud", B},      {"AFColor", L},
    {"AForm", I},     {"ObjIndex", I}, {"PathRoute", I}, {"Pt(1)_X", S}, {"Pt(1)_Y", S},  {"Pt(2)_X", S},
    {"Pt(2)_Y", S},   {"TFlag", B},    {"Wt(1)_X", S},  {"Wt(1)_Y", S},  {"Wt(2)_X", S},  {"Wt(2)_Y", S},
    {"Wt(3)_X", S},   {"Wt(3)_Y", S},  {"Wt(4)_X", S},  {"Wt(4)_Y", S},  {"Grp", I},      {"LayerNo", I},
};

// Grp, at index 16, counts in paths too, so a path refers to an object of its own kind.
constexpr RecordField kPath[] = {
    {"id", I},           {"ObjName", T},    {"PBColor", L},       {"PBStyle", I},     {"PColor", L},
    {"PStyle", I},       {"BWidth", I},     {"PRect_Left", S},    {"PRect_Top", S},   {"PRect_Right", S},
    {"PRect_Bottom", S}, {"PCSz", S},       {"PCStyle", I},       {"PFColor", L},     {"PFStyle", I},
    {"ObjIndex", I},     {"Grp", I},        {"LayerNo", I},
};

// Plots hold no reference themselves but are what a road's RRef_X counts in, so their numbering
// matters to the Road records.
constexpr RecordField kPlot[] = {
    {"id", I},          {"ObjName", T},     {"KBColor", L},     {"KBStyle", I},  {"KColor", L},
    {"KStyle(1)", I},   {"KStyle(2)", I},   {"KStyle(3)", I},   {"KWidth(1)", I}, {"KWidth(2)", I},
    {"KWidth(3)", I},   {"KCap(1)", I},     {"KCap(2)", I},     {"KCap(3)", I},  {"KFColor", L},
    {"KFStyle", I},     {"Fn", T},          {"Sz", S},          {"Sty", I},      {"Scn", B},
    {"Sud", B},         {"KRColor", L},     {"PBColor", L},     {"PBStyle", I},  {"KHiDisp", B},
    {"ObjIndex", I},    {"Cap", T},         {"KLabDisp", B},    {"KSiDisp(1)", B}, {"KSiDisp(2)", B},
    {"KSiDisp(3)", B},  {"Pt(1)_X", S},     {"Pt(1)_Y", S},     {"Pt(2)_X", S},  {"Pt(2)_Y", S},
    {"Pt(3)_X", S},     {"Pt(3)_Y", S},     {"Zp(1)", S},       {"Zp(2)", S},    {"Zp(3)", S},
    {"Zp(4)", S},       {"a_X", S},         {"a_Y", S},         {"a_Z", S},      {"d", S},
    {"LayerNo", I},
};

// RRef_X, at index 8, is the one field renumbered; RRef_Y next to it goes through unchanged. Both
// are Long, where the Grp and PRef references of other kinds are Integers.
constexpr RecordField kRoad[] = {
    {"id", I},      {"ObjName", T}, {"RColor", L},  {"RStyle", I},  {"BWidth", I},  {"RDist_X", S},
    {"RDist_Y", S}, {"ObjIndex", I}, {"RRef_X", L}, {"RRef_Y", L},  {"Pt(1)_X", S}, {"Pt(1)_Y", S},
    {"Pt(2)_X", S}, {"Pt(2)_Y", S}, {"Zp(1)", S},   {"Zp(2)", S},   {"LayerNo", I},
};

// Grp counts in solids, not in planes, while a picture's PRef counts in planes.
constexpr RecordField kPlane[] = {
    {"id", I},           {"ObjName", T},   {"BColor", L},      {"BStyle", I},    {"DColor", L},
    {"DStyle", I},       {"BWidth", I},    {"FColor", L},      {"FStyle", I},    {"ObjIndex", I},
    {"Pt(1)_X", S},      {"Pt(1)_Y", S},   {"Pt(2)_X", S},     {"Pt(2)_Y", S},   {"Pt(3)_X", S},
    {"Pt(3)_Y", S},      {"Pt(4)_X", S},   {"Pt(4)_Y", S},     {"Pt(5)_X", S},   {"Pt(5)_Y", S},
    {"Zp(1)", S},        {"Zp(2)", S},     {"Zp(3)", S},       {"Zp(4)", S},     {"Zp(5)", S},
    {"PRect_Left", S},   {"PRect_Top", S}, {"PRect_Right", S}, {"PRect_Bottom", S}, {"a_X", S},
    {"a_Y", S},          {"a_Z", S},       {"d", S},           {"Grp", I},       {"LayerNo", I},
};

constexpr RecordField kSolid[] = {
    {"id", I},           {"ObjName", T},   {"SBColor", L},     {"SBStyle", I},   {"SColor", L},
    {"SStyle", I},       {"BWidth", I},    {"SRect_Left", S},  {"SRect_Top", S}, {"SRect_Right", S},
    {"SRect_Bottom", S}, {"SRz(1)", S},    {"SRz(2)", S},      {"SFColor", L},   {"SFStyle", I},
    {"ObjIndex", I},     {"Grp", I},       {"LayerNo", I},
};

constexpr RecordField kMarker[] = {
    {"id", I},       {"ObjName", T},  {"DColor", L},  {"Cap", T},      {"DForm", I},  {"DPos", I},
    {"mSz", S},      {"Fn", T},       {"Sz", S},      {"Sty", I},      {"Scn", B},    {"Sud", B},
    {"FColor", L},   {"FBColor", L},  {"FBStyle", I}, {"ObjIndex", I}, {"Pt(1)_X", S}, {"Pt(1)_Y", S},
    {"Rst", I},      {"LayerNo", I},
};

// No field of this record is renumbered; CData is copied as a plain Integer.
constexpr RecordField kTable[] = {
    {"id", I},          {"ObjName", T},     {"BColor", L},        {"BStyle", I},       {"DColor", L},
    {"BWidth", I},      {"Pos", I},         {"Knd", I},           {"FColor", L},       {"Vsb", B},
    {"ObjIndex", I},    {"CRect_Left", S},  {"CRect_Top", S},     {"CRect_Right", S},  {"CRect_Bottom", S},
    {"CData", I},       {"LayerNo", I},
};

// PRef, at index 10, is the reference to a plane. PData is copied without renumbering.
constexpr RecordField kPicture[] = {
    {"id", I},          {"ObjName", T},     {"BStyle", I},        {"Cap", T},          {"PData", I},
    {"PRect_Left", S},  {"PRect_Top", S},   {"PRect_Right", S},   {"PRect_Bottom", S}, {"ObjIndex", I},
    {"PRef", I},        {"PicScale", I},    {"PA_X", S},          {"PA_Y", S},         {"Pos", I},
    {"Sy6", I},         {"HiDisp", B},      {"LayerNo", I},
};

// One row of the table below. The views point at literals and the spans at the static arrays
// above, so nothing is owned or freed. refName must be the name of a field in the layout, and
// refTarget is the kind whose map renumbers it. The rows must stand in the order of the kind
// constants, because the kind number is the index: kRoadKind = 6 has to land on "Road".
struct KindInfo {
  std::string_view table;
  RecordLayout layout;
  std::string_view refName;  // "" none
  int16_t refTarget;
  bool positiveOnly;
};

// Indexed by kind; element 0 unused.
const KindInfo kKinds[] = {
    {"", {}, "", 0, false},
    {"Compas", kCompas, "", 0, false},
    {"Line", kLine, "Grp", kPathKind, false},
    {"Arc", kArc, "Grp", kPathKind, false},
    {"Path", kPath, "Grp", kPathKind, false},
    {"Plot", kPlot, "", 0, false},
    {"Road", kRoad, "RRef_X", kPlotKind, true},
    {"Plane", kPlane, "Grp", kSolidKind, false},
    {"Solid", kSolid, "Grp", kSolidKind, false},
    {"Marker", kMarker, "", 0, false},
    {"Table", kTable, "", 0, false},
    {"Picture", kPicture, "PRef", kPlaneKind, true},
};

// Guards indexing of kKinds. 0 is refused as well, since element 0 is only a placeholder that
// keeps kind and index equal.
bool ValidKind(int16_t kind) { return kind >= 1 && kind <= kKindCount; }

// The view need not end in a zero byte, so its length is passed along. Both arguments go to one
// arg() call, which fills %1 and %2 in a single pass; a "%2" inside a field name is then left
// alone.
db::Status FieldError(std::string_view field, const QString& why) {
  return db::Status::Error(QStringLiteral("field %1: %2")
                               .arg(QString::fromUtf8(field.data(), static_cast<qsizetype>(field.size())), why));
}

// Shared body of the writer's copiers. The kind is not checked here, so callers must pass 1 to 11.
// After a failure rec.fields may hold a mix of new and old values and must not be used.
db::Status Get(int16_t kind, db::Recordset& rows, const RecordColumns& cols, KindRecord& rec,
               const ProjectFileMap* map) {
  const KindInfo& k = kKinds[kind];
  db::Status s = ReadRecordRow(rows, k.layout, cols, rec.fields);
  if (!s.ok()) return s;
  // With the map {0, 1, 0, 2}, a reference to row 3 becomes 2, one to row 2 becomes 0 because that
  // row is not written, and one to row 4 becomes 0 because the map ends at 3. A kind that has a
  // reference but is given no map also ends up with 0.
  const RecordReference ref = KindRecordReference(kind);
  if (ref.field >= 0) {
    db::Value& v = rec.fields[static_cast<std::size_t>(ref.field)];
    const int64_t r = v.asInt();
    int64_t renumbered = 0;
    // A reference past the map's end (or below 0) names no written object.
    if (map && r > 0 && r < static_cast<int64_t>(map->size())) renumbered = (*map)[static_cast<std::size_t>(r)];
    v = db::Value(static_cast<long long>(renumbered));
  }
  return db::Ok();
}

// Shared body of the reader's copiers. The kind is not needed: cols says where each value goes, so
// it must have been resolved from the layout the record was decoded with. References are stored as
// they stand in the record, since the renumbering was done when it was made.
db::Status Put(db::Recordset& rows, const RecordColumns& cols, const KindRecord& rec) {
  // Both checks come before AddNew, so a refusal leaves the record set without a pending row. The
  // first compares the number of fields, not their names.
  if (rec.fields.size() != cols.index.size()) return db::Status::Error(QStringLiteral("record of another kind"));
  if (cols.disp < 0) return db::Status::Error(QStringLiteral("kind table without Disp"));
  db::Status s = rows.AddNew();
  // The loop stops at the first failed step and s keeps that error for the caller.
  for (std::size_t i = 0; s.ok() && i < cols.index.size(); ++i) s = rows.Set(cols.index[i], rec.fields[i]);
  // Disp is no field of the record, so it has to be set separately to make the new row live.
  if (s.ok()) s = rows.Set(cols.disp, db::Value(true));
  if (!s.ok()) {
    // Drops the half-filled row so that it is neither stored nor left pending for the next call.
    rows.CancelUpdate();
    return s;
  }
  return rows.Update();
}

}  // namespace

RecordLayout ProjectRecordLayout() { return kProject; }
RecordLayout ShadeRecordLayout() { return kShade; }
RecordLayout LayerRecordLayout() { return kLayer; }
RecordLayout PartEntryLayout() { return kPart; }

std::string_view KindTableName(int16_t kind) { return ValidKind(kind) ? kKinds[kind].table : std::string_view(); }

// The search starts at 1, so an empty name does not match the placeholder at element 0 and gives
// 0. The int16_t counter is the kind itself.
int16_t KindOfTableName(std::string_view name) {
  for (int16_t k = 1; k <= kKindCount; ++k)
    if (kKinds[k].table == name) return k;
  return 0;
}

RecordLayout KindRecordLayout(int16_t kind) { return ValidKind(kind) ? kKinds[kind].layout : RecordLayout(); }

// Sums the widths by type; a text adds nothing, as its size is known only from its value. The
// Project layout gives 8 for its Date and 12 for its six Integers, 20 in all. The widths must
// agree with FixedWidth and with what ByteWriter appends.
int RecordFixedBytes(RecordLayout layout) {
  int n = 0;
  for (const RecordField& f : layout) {
    switch (f.type) {
      case FieldType::Integer:
      case FieldType::Boolean: n += 2; break;
      case FieldType::Long:
      case FieldType::Single: n += 4; break;
      case FieldType::Date: n += 8; break;
      case FieldType::Text: break;
    }
  }
  return n;
}

// Finds the field by name rather than by a stored index, so a layout can be rearranged without
// touching kKinds. For Road the result is field 8, target 5 (plots), positiveOnly true; for Compas
// or an invalid kind the defaults come back, with field -1.
RecordReference KindRecordReference(int16_t kind) {
  RecordReference r;
  if (!ValidKind(kind) || kKinds[kind].refName.empty()) return r;
  const KindInfo& k = kKinds[kind];
  for (std::size_t i = 0; i < k.layout.size(); ++i) {
    if (k.layout[i].name == k.refName) {
      r.field = static_cast<int>(i);
      break;
    }
  }
  r.target = k.refTarget;
  r.positiveOnly = k.positiveOnly;
  return r;
}

// Looks the names up once, so that reading or writing many rows needs only indexes. The result
// belongs to the record set's table and to this layout, and c.index has one entry per field in
// layout order. A missing column is an error that names both column and table.
db::Result<RecordColumns> ResolveRecordColumns(db::Recordset& rows, RecordLayout layout) {
  RecordColumns c;
  c.index.reserve(layout.size());
  for (const RecordField& f : layout) {
    const int i = rows.FieldIndex(f.name);
    if (i < 0) return FieldError(f.name, QStringLiteral("no such column in ") + QString::fromStdString(rows.tableName()));
    c.index.push_back(i);
  }
  // A missing Disp is no error here, because tables of the fixed records can do without it. Put is
  // where it becomes a requirement.
  c.disp = rows.FieldIndex("Disp");
  return c;
}

// The result has the one representation of its type that EncodeRecord expects, so its narrowing
// casts lose nothing afterwards. An Integer field holding 40000 fails here instead of wrapping
// when it is written.
db::Result<db::Value> ConvertField(FieldType type, const db::Value& v) {
  // A column without a value is written as 0 or an empty text.
  switch (type) {
    case FieldType::Integer: {
      auto x = db::ToInt16(v);
      if (!x.ok()) return x.status();
      return db::Value(*x);
    }
    case FieldType::Long: {
      auto x = db::ToInt32(v);
      if (!x.ok()) return x.status();
      return db::Value(*x);
    }
    case FieldType::Single: {
      auto x = db::ToSingle(v);
      if (!x.ok()) return x.status();
      // DecodeRecord refuses numbers that are not finite, so one let through here would give a
      // file that cannot be read back.
      if (!std::isfinite(*x)) return db::Status::Error(QStringLiteral("not a finite number"));
      return db::Value(*x);
    }
    case FieldType::Date: {
      auto x = db::ToDouble(v);
      if (!x.ok()) return x.status();
      if (!std::isfinite(*x)) return db::Status::Error(QStringLiteral("not a finite number"));
      return db::Value(*x);
    }
    case FieldType::Boolean: {
      auto x = db::ToBool(v);
      if (!x.ok()) return x.status();
      return db::Value(*x);
    }
    case FieldType::Text: {
      auto x = db::ToText(v);
      if (!x.ok()) return x.status();
      return db::Value(*x);
    }
  }
  // Reached only by a type value outside the six enumerators.
  return db::Status::Error(QStringLiteral("no such field type"));
}

// Fetches the whole row once and picks the layout's columns from it. The first value that does not
// convert ends the loop with an error naming its field; the values before it are already replaced,
// so the row is usable only after success.
db::Status ReadRecordRow(db::Recordset& rows, RecordLayout layout, const RecordColumns& cols, db::Row& values) {
  auto row = rows.ReadRow();
  if (!row.ok()) return row.status();
  values.resize(layout.size());
  for (std::size_t i = 0; i < layout.size(); ++i) {
    auto v = ConvertField(layout[i].type, (*row)[static_cast<std::size_t>(cols.index[i])]);
    if (!v.ok()) return FieldError(layout[i].name, v.message());
    values[i] = std::move(v).value();
  }
  return db::Ok();
}

// Changes the current row, where Put appends one. Only the layout's columns are set; Disp and
// other columns keep their values. Any failure cancels the edit, so the row is changed as a whole
// or not at all.
db::Status WriteRecordRow(db::Recordset& rows, const RecordColumns& cols, const db::Row& values) {
  if (values.size() != cols.index.size()) return db::Status::Error(QStringLiteral("record of another layout"));
  db::Status s = rows.Edit();
  for (std::size_t i = 0; s.ok() && i < values.size(); ++i) s = rows.Set(cols.index[i], values[i]);
  if (!s.ok()) {
    rows.CancelUpdate();
    return s;
  }
  return rows.Update();
}

// A wrong number of values is refused before anything is appended. A text that is too long is
// found only on reaching it, with the earlier fields already in out, so after false the caller
// must discard the buffer or its tail.
bool EncodeRecord(RecordLayout layout, const db::Row& values, ByteWriter& out) {
  if (values.size() != layout.size()) return false;
  for (std::size_t i = 0; i < layout.size(); ++i) {
    const db::Value& v = values[i];
    switch (layout[i].type) {
      // The cast relies on values that ConvertField or DecodeRecord produced, which fit the
      // field's type.
      case FieldType::Integer: out.Int16(static_cast<int16_t>(v.asInt())); break;
      case FieldType::Long: out.Long(static_cast<int32_t>(v.asInt())); break;
      case FieldType::Single: out.Single(static_cast<float>(v.asNumber())); break;
      case FieldType::Date: out.Date(v.asNumber()); break;
      // Any non-zero number counts as true and is written as FF FF.
      case FieldType::Boolean: out.Bool(v.asInt() != 0); break;
      case FieldType::Text:
        if (!out.Text(v.asText())) return false;
        break;
    }
  }
  return true;
}

namespace {

// The bytes of a field of fixed width; 0 for a text.
qsizetype FixedWidth(FieldType type) {
  // Gives the same widths as RecordFixedBytes, for one field. DecodeRecord adds them up to size a
  // run and DecodeFixed advances by sizeof, so the two must agree or Skip would land in the middle
  // of a value.
  switch (type) {
    case FieldType::Integer:
    case FieldType::Boolean: return 2;
    case FieldType::Long:
    case FieldType::Single: return 4;
    case FieldType::Date: return 8;
    case FieldType::Text: return 0;
  }
  return 0;
}

// The parameter T hides the field type constant T inside this template. The bytes are taken in the
// machine's own order, so the code relies on a little-endian host, as the file is little-endian.
template <class T>
T Load(const char*& p) {
  T x;
  // Copied rather than read through a cast pointer, because after a text of odd length the values
  // stand at odd addresses. p is a reference and moves on to the next value.
  std::memcpy(&x, p, sizeof x);
  p += sizeof x;
  return x;
}

// The fields [from, to) of the layout, none of them a text, from bytes known
// to hold them all; false at a Single or Date that is not finite.
bool DecodeFixed(RecordLayout layout, std::size_t from, std::size_t to, const char* p, db::Row& values) {
  // p is a private copy, so the reader's position does not change here. After false some values
  // are already overwritten; that does no harm, as DecodeRecord then reads the same fields again
  // from the start of the run.
  for (std::size_t i = from; i < to; ++i) {
    switch (layout[i].type) {
      // As db::Value(x) of the field's type makes them.
      case FieldType::Integer: values[i].setInt(Load<int16_t>(p)); break;
      case FieldType::Long: values[i].setInt(Load<int32_t>(p)); break;
      case FieldType::Single: {
        const float x = Load<float>(p);
        if (!std::isfinite(x)) return false;
        // The widening from float to double is exact, so EncodeRecord gets the same float back.
        values[i].setReal(double{x});
        break;
      }
      case FieldType::Date: {
        const double x = Load<double>(p);
        if (!std::isfinite(x)) return false;
        values[i].setReal(x);
        break;
      }
      // A stored 1 becomes -1, so true has one form in memory whatever the file held.
      case FieldType::Boolean: values[i].setInt(Load<int16_t>(p) != 0 ? -1 : 0); break;
      case FieldType::Text: return false;
    }
  }
  return true;
}

// One field read on its own.
bool DecodeField(FieldType type, ByteReader& in, db::Value& value) {
  // Slower twin of DecodeFixed, also used for texts. Each case must accept the same input and
  // build the same value as the fast path, or a record would depend on which path read it. A
  // Single or Date that is not finite has been consumed when false is returned, so the reader then
  // stands just behind it.
  switch (type) {
    case FieldType::Integer: {
      int16_t x = 0;
      if (!in.Int16(x)) return false;
      value = db::Value(x);
      return true;
    }
    case FieldType::Long: {
      int32_t x = 0;
      if (!in.Long(x)) return false;
      value = db::Value(x);
      return true;
    }
    case FieldType::Single: {
      float x = 0;
      if (!in.Single(x) || !std::isfinite(x)) return false;
      value = db::Value(x);
      return true;
    }
    case FieldType::Date: {
      double x = 0;
      if (!in.Date(x) || !std::isfinite(x)) return false;
      value = db::Value(x);
      return true;
    }
    case FieldType::Boolean: {
      bool x = false;
      if (!in.Bool(x)) return false;
      value = db::Value(x);
      return true;
    }
    case FieldType::Text: {
      QString x;
      if (!in.Text(x)) return false;
      value = db::Value(std::move(x));
      return true;
    }
  }
  return false;
}

}  // namespace

// Alternates between single texts and runs of fixed fields. A Road record is read as id (a run of
// 2 bytes), ObjName, then RColor to LayerNo as one run of 52 bytes, so three bounds checks cover
// 17 fields. On false both the values and the reader's position are left partway, and the record
// must be dropped.
bool DecodeRecord(RecordLayout layout, ByteReader& in, db::Row& values) {
  values.resize(layout.size());
  std::size_t i = 0;
  while (i < layout.size()) {
    if (layout[i].type == FieldType::Text) {
      if (!DecodeField(FieldType::Text, in, values[i])) return false;
      ++i;
      continue;
    }
    // The fields up to the next text are checked against the end at once.
    // A run that does not fit, or holds a number that is not finite, is
    // read again field by field, which stops where the first fault is.
    std::size_t end = i;
    // The field at i is not a text, so the run has at least one field and a width above 0; each
    // pass of the outer loop therefore makes progress.
    qsizetype width = 0;
    while (end < layout.size() && layout[end].type != FieldType::Text) width += FixedWidth(layout[end++].type);
    // Peek neither moves the reader nor sets pastEnd(), so a failed attempt leaves no trace. Skip
    // follows only once the whole run has been decoded.
    if (const char* p = in.Peek(width); p != nullptr && DecodeFixed(layout, i, end, p, values)) {
      in.Skip(width);
      i = end;
      continue;
    }
    // Reading field by field lets the reader itself hit the end, which sets pastEnd(). The caller
    // can thus tell a record cut short from one that holds a number that is not finite.
    for (; i < end; ++i)
      if (!DecodeField(layout[i].type, in, values[i])) return false;
  }
  return true;
}

// Checks the kind for the writer, as Get itself does not. The caller picks refMap by
// KindRecordReference(kind).target, so Line, Arc and Path need the map of paths, Road that of
// plots, Plane and Solid that of solids, and Picture that of planes. A map of the wrong kind is
// not noticed and gives wrong references.
db::Status KindRecGet(int16_t kind, db::Recordset& rows, const RecordColumns& cols, KindRecord& rec,
                      const ProjectFileMap& refMap) {
  switch (kind) {
    case kCompasKind: return CompasRecGet(rows, cols, rec);
    case kLineKind: return LineRecGet(rows, cols, rec, refMap);
    case kArcKind: return ArcRecGet(rows, cols, rec, refMap);
    case kPathKind: return PathRecGet(rows, cols, rec, refMap);
    case kPlotKind: return PlotRecGet(rows, cols, rec);
    case kRoadKind: return RoadRecGet(rows, cols, rec, refMap);
    case kPlaneKind: return PlaneRecGet(rows, cols, rec, refMap);
    case kSolidKind: return SolidRecGet(rows, cols, rec, refMap);
    case kMarkerKind: return MarkerRecGet(rows, cols, rec);
    case kTableKind: return TableRecGet(rows, cols, rec);
    case kPictureKind: return PictureRecGet(rows, cols, rec, refMap);
    default: return db::Status::Error(QStringLiteral("no such kind"));
  }
}

// No map is taken, because the references in a record already count written objects. A new kind
// needs a case here and in KindRecGet, as well as a row in kKinds and a higher kKindCount.
db::Status KindRecPut(int16_t kind, db::Recordset& rows, const RecordColumns& cols, const KindRecord& rec) {
  switch (kind) {
    case kCompasKind: return CompasRecPut(rows, cols, rec);
    case kLineKind: return LineRecPut(rows, cols, rec);
    case kArcKind: return ArcRecPut(rows, cols, rec);
    case kPathKind: return PathRecPut(rows, cols, rec);
    case kPlotKind: return PlotRecPut(rows, cols, rec);
    case kRoadKind: return RoadRecPut(rows, cols, rec);
    case kPlaneKind: return PlaneRecPut(rows, cols, rec);
    case kSolidKind: return SolidRecPut(rows, cols, rec);
    case kMarkerKind: return MarkerRecPut(rows, cols, rec);
    case kTableKind: return TableRecPut(rows, cols, rec);
    case kPictureKind: return PictureRecPut(rows, cols, rec);
    default: return db::Status::Error(QStringLiteral("no such kind"));
  }
}

// A null map is right only while the kind has no reference in kKinds. If one were added there, Get
// would turn each such reference into 0 until a map is passed here.
db::Status CompasRecGet(db::Recordset& rows, const RecordColumns& cols, KindRecord& rec) {
  return Get(kCompasKind, rows, cols, rec, nullptr);
}
db::Status LineRecGet(db::Recordset& rows, const RecordColumns& cols, KindRecord& rec, const ProjectFileMap& pathMap) {
  return Get(kLineKind, rows, cols, rec, &pathMap);
}
db::Status ArcRecGet(db::Recordset& rows, const RecordColumns& cols, KindRecord& rec, const ProjectFileMap& pathMap) {
  return Get(kArcKind, rows, cols, rec, &pathMap);
}
// Paths refer to paths, so the map must be filled before the first path is copied; a reference
// beyond its filled part would become 0.
db::Status PathRecGet(db::Recordset& rows, const RecordColumns& cols, KindRecord& rec, const ProjectFileMap& pathMap) {
  return Get(kPathKind, rows, cols, rec, &pathMap);
}
db::Status PlotRecGet(db::Recordset& rows, const RecordColumns& cols, KindRecord& rec) {
  return Get(kPlotKind, rows, cols, rec, nullptr);
}
db::Status RoadRecGet(db::Recordset& rows, const RecordColumns& cols, KindRecord& rec, const ProjectFileMap& plotMap) {
  return Get(kRoadKind, rows, cols, rec, &plotMap);
}
db::Status PlaneRecGet(db::Recordset& rows, const RecordColumns& cols, KindRecord& rec,
                       const ProjectFileMap& solidMap) {
  return Get(kPlaneKind, rows, cols, rec, &solidMap);
}
// As with paths, solids refer to their own kind and need the finished map of solids first.
db::Status SolidRecGet(db::Recordset& rows, const RecordColumns& cols, KindRecord& rec,
                       const ProjectFileMap& solidMap) {
  return Get(kSolidKind, rows, cols, rec, &solidMap);
}
db::Status MarkerRecGet(db::Recordset& rows, const RecordColumns& cols, KindRecord& rec) {
  return Get(kMarkerKind, rows, cols, rec, nullptr);
}
db::Status TableRecGet(db::Recordset& rows, const RecordColumns& cols, KindRecord& rec) {
  return Get(kTableKind, rows, cols, rec, nullptr);
}
db::Status PictureRecGet(db::Recordset& rows, const RecordColumns& cols, KindRecord& rec,
                         const ProjectFileMap& planeMap) {
  return Get(kPictureKind, rows, cols, rec, &planeMap);
}

// This and the ten functions after it differ only in name, since Put takes what it needs from cols
// and rec. The caller has to match record set, columns and record to the kind.
db::Status CompasRecPut(db::Recordset& rows, const RecordColumns& cols, const KindRecord& rec) {
  return Put(rows, cols, rec);
}
db::Status LineRecPut(db::Recordset& rows, const RecordColumns& cols, const KindRecord& rec) {
  return Put(rows, cols, rec);
}
db::Status ArcRecPut(db::Recordset& rows, const RecordColumns& cols, const KindRecord& rec) {
  return Put(rows, cols, rec);
}
db::Status PathRecPut(db::Recordset& rows, const RecordColumns& cols, const KindRecord& rec) {
  return Put(rows, cols, rec);
}
db::Status PlotRecPut(db::Recordset& rows, const RecordColumns& cols, const KindRecord& rec) {
  return Put(rows, cols, rec);
}
db::Status RoadRecPut(db::Recordset& rows, const RecordColumns& cols, const KindRecord& rec) {
  return Put(rows, cols, rec);
}
db::Status PlaneRecPut(db::Recordset& rows, const RecordColumns& cols, const KindRecord& rec) {
  return Put(rows, cols, rec);
}
db::Status SolidRecPut(db::Recordset& rows, const RecordColumns& cols, const KindRecord& rec) {
  return Put(rows, cols, rec);
}
db::Status MarkerRecPut(db::Recordset& rows, const RecordColumns& cols, const KindRecord& rec) {
  return Put(rows, cols, rec);
}
db::Status TableRecPut(db::Recordset& rows, const RecordColumns& cols, const KindRecord& rec) {
  return Put(rows, cols, rec);
}
db::Status PictureRecPut(db::Recordset& rows, const RecordColumns& cols, const KindRecord& rec) {
  return Put(rows, cols, rec);
}

}  // namespace hgn
