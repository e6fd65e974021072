#include "projectfile/project_reader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <future>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <QFileInfo>

#include "model/column_grid.h"
#include "model/layer_queries.h"
#include "model/part_tables.h"
#include "model/rowaccess.h"
#include "projectfile/byte_io.h"
#include "projectfile/kind_records.h"
#include "projectfile/project_writer.h"

namespace hgn {

namespace {

constexpr char kHeader[] = "Hikagenomics Version 1.0";
constexpr char kHeaderStem[] = "Hikagenomics Version ";
constexpr int kLayers = 10;

constexpr RecordField kGroundRow[] = {{"X", FieldType::Single}, {"Y", FieldType::Single}, {"Z", FieldType::Single}};
constexpr RecordField kSegmentRow[] = {{"Pt(1)_X", FieldType::Single}, {"Pt(1)_Y", FieldType::Single},
                                     {"Pt(2)_X", FieldType::Single}, {"Pt(2)_Y", FieldType::Single}};

// A decimal number as the writer makes it: digits only, no leading zero,
// at most 32767.
bool ParseNumber(std::string_view s, int& n) {
  if (s.empty() || s.size() > 5 || (s.size() > 1 && s[0] == '0')) return false;
  int v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  if (v > INT16_MAX) return false;
  n = v;
  return true;
}

// base "(" n ")"
bool ParseIndexed(std::string_view name, std::string_view base, int& n) {
  if (name.size() < base.size() + 3 || name.substr(0, base.size()) != base || name[base.size()] != '(' ||
      name.back() != ')')
    return false;
  return ParseNumber(name.substr(base.size() + 1, name.size() - base.size() - 2), n);
}

enum class Section {
  Kind,
  PathMembers,
  SolidMembers,
  Intervals,
  PictureParts,
  LayerList,
  NoLayerList,  // "LB(k)" that is not one of the ten layer lists
  LayerParts,
  Ground,
  Segments,
  Unknown
};

struct SectionName {
  Section section = Section::Unknown;
  int n = 0;         // kind, owner number or layer
};

// The grammar of the names the writer makes.
SectionName ClassifySection(std::string_view name) {
  SectionName r;
  if (int16_t k = KindOfTableName(name); k > 0) return {Section::Kind, k};
  int n = 0;
  if (ParseIndexed(name, "PList", n) && n >= 1) return {Section::PathMembers, n};
  if (ParseIndexed(name, "SList", n) && n >= 1) return {Section::SolidMembers, n};
  if (ParseIndexed(name, "mS", n) && n >= 1) return {Section::Intervals, n};
  if (ParseIndexed(name, "Part", n) && n >= 1) return {Section::PictureParts, n};
  if (name.size() >= 4 && name.substr(0, 3) == "LB(" && name.back() == ')')
    return ParseIndexed(name, "LB", n) && n >= 1 && n <= kLayers ? SectionName{Section::LayerList, n}
                                                                 : SectionName{Section::NoLayerList, 0};
  if (name.substr(0, 2) == "Ly") {
    std::size_t i = 2;
    while (i < name.size() && name[i] >= '0' && name[i] <= '9') ++i;
    if (!ParseNumber(name.substr(2, i - 2), n) || n < 1 || n > kLayers) return r;
    const std::string_view rest = name.substr(i);
    int k = 0;
    if (rest == "Part") return {Section::LayerParts, n};
    if (rest.substr(0, 2) == "Gp" && ParseNumber(rest.substr(2), k) && k >= 1) return {Section::Ground, n};
    if (rest == "BL0" || rest == "ML0" || rest == "ML5" || rest == "ML10") return {Section::Segments, n};
    if ((rest.substr(0, 3) == "MTL" || rest.substr(0, 3) == "MSL") && ParseNumber(rest.substr(3), k) && k <= 16)
      return {Section::Segments, n};
  }
  return r;
}

int FieldIndexOf(RecordLayout layout, std::string_view name) {
  for (std::size_t i = 0; i < layout.size(); ++i)
    if (layout[i].name == name) return static_cast<int>(i);
  return -1;
}

// Whether the graph (edges from node i to the nodes in edges[i]) has a cycle.
bool HasCycle(const std::vector<std::vector<int>>& edges) {
  enum : uint8_t { White, Grey, Black };
  std::vector<uint8_t> colour(edges.size(), White);
  std::vector<std::pair<int, std::size_t>> stack;
  for (std::size_t start = 0; start < edges.size(); ++start) {
    if (colour[start] != White) continue;
    stack.push_back({static_cast<int>(start), 0});
    colour[start] = Grey;
    while (!stack.empty()) {
      auto& [node, next] = stack.back();
      const auto& out = edges[static_cast<std::size_t>(node)];
      if (next < out.size()) {
        const int to = out[next++];
        if (colour[static_cast<std::size_t>(to)] == Grey) return true;
        if (colour[static_cast<std::size_t>(to)] == White) {
          colour[static_cast<std::size_t>(to)] = Grey;
          stack.push_back({to, 0});
        }
      } else {
        colour[static_cast<std::size_t>(node)] = Black;
        stack.pop_back();
      }
    }
  }
  return false;
}

// Appends rows to one table, many in a statement; they are in the table
// once Flush has succeeded. Handed on in the background: nothing else uses
// the database meanwhile.
class Inserter {
 public:
  db::Status Open(db::Database& database, const std::string& table, RecordLayout layout,
                  std::initializer_list<std::string_view> extra = {}) {
    std::vector<std::string> cols;
    for (const RecordField& f : layout) cols.emplace_back(f.name);
    for (std::string_view c : extra) cols.emplace_back(c);
    auto out = db::RowAppender::Open(database, table, cols, db::RowAppender::Handing::Background);
    if (!out.ok()) return out.status();
    out_ = std::move(out).value();
    return db::Ok();
  }

  db::Status Insert(const db::Row& values) {
    for (const db::Value& v : values) out_.Add(v);
    return out_.EndRow();
  }

  // A row of whole numbers, stored as Insert stores them as Values.
  db::Status InsertWhole(std::span<const int64_t> values) {
    for (int64_t v : values) out_.Int(v);
    return out_.EndRow();
  }

  db::Status Flush() { return out_.Flush(); }

 private:
  db::RowAppender out_;
};

// A part entry straight from the bytes, with one check against the end; false
// (nothing read) when the entry does not fit or holds a Single that is not
// finite: DecodeRecord then finds the fault.
constexpr qsizetype kPartEntryBytes = 6 * 2 + 19 * 4;

bool DecodePartEntry(ByteReader& in, PartRow& p) {
  const char* b = in.Peek(kPartEntryBytes);
  if (b == nullptr) return false;
  auto whole = [&b] {
    int16_t v;
    std::memcpy(&v, b, sizeof v);
    b += sizeof v;
    return v;
  };
  bool finite = true;
  auto single = [&b, &finite] {
    float v;
    std::memcpy(&v, b, sizeof v);
    b += sizeof v;
    finite = finite && std::isfinite(v);
    return v;
  };
  p.Dms = whole();
  p.Knd = whole();
  for (int16_t& v : p.DStyle) v = whole();
  for (PointXY& pt : p.Pt) {
    pt.X = single();
    pt.Y = single();
  }
  for (float& v : p.Zp) v = single();
  p.a.X = single();
  p.a.Y = single();
  p.a.Z = single();
  p.d = single();
  if (!finite) return false;
  in.Skip(kPartEntryBytes);
  return true;
}

// Appends the object rows of one kind table, many in a statement: the
// layout's fields and Disp True, each value stored as a record set's
// AddNew / Update stores it (converted by the column's declared type), the
// key given by the table as for any appended row. The rows are in the table
// once Flush has succeeded.
class KindAppender {
 public:
  db::Status Open(db::Database& database, const db::Recordset& rows, const RecordColumns& cols) {
    if (cols.disp < 0) return db::Status::Error(QStringLiteral("kind table without Disp"));
    table_ = rows.tableName();
    columns_.clear();
    for (int i : cols.index) columns_.push_back(rows.Field(i));
    columns_.push_back(rows.Field(cols.disp));
    std::vector<std::string> names;
    for (const db::ColumnInfo& c : columns_) names.push_back(c.name);
    // Handed on in the background: the records that follow are decoded
    // meanwhile (nothing else uses the database until Flush).
    auto out = db::RowAppender::Open(database, table_, names, db::RowAppender::Handing::Background);
    if (!out.ok()) return out.status();
    out_ = std::move(out).value();
    return db::Ok();
  }

  // stored, when given, gets the values given to the columns (only those
  // marked in keep when it is given; the others are left as they are).
  db::Status Append(const KindRecord& rec, db::Row* stored = nullptr, const std::vector<bool>* keep = nullptr) {
    if (rec.fields.size() + 1 != columns_.size()) return db::Status::Error(QStringLiteral("record of another kind"));
    if (stored) stored->resize(columns_.size());
    static const db::Value kShown(true);
    for (std::size_t i = 0; i < columns_.size(); ++i) {
      const db::ColumnInfo& c = columns_[i];
      const db::Value& given = i < rec.fields.size() ? rec.fields[i] : kShown;
      db::StoredNumber n;
      if (db::CoerceNumberForWrite(c.type, given, n)) {
        // A number stored as a number, without making a Value.
        if (n.isInt)
          out_.Int(n.i);
        else
          out_.Real(n.r);
        if (stored && (!keep || (*keep)[i])) {
          if (n.isInt)
            (*stored)[i].setInt(n.i);
          else
            (*stored)[i].setReal(n.r);
        }
        continue;
      }
      if (given.kind() == db::Value::Kind::Text && (c.type == db::ColType::Text || c.type == db::ColType::Any)) {
        // A text is stored as it is given; the names of a drawing repeat,
        // and each is made UTF-8 once.
        const QString text = given.asText();
        if (text != lastText_) {
          lastText_ = text;
          lastUtf8_ = text.toUtf8();
        }
        out_.Text(lastUtf8_);
        if (stored && (!keep || (*keep)[i])) (*stored)[i] = given;
        continue;
      }
      auto v = db::CoerceForWrite(c.type, given);
      if (!v.ok()) {
        // The row is not ended: its values go.
        (void)out_.EndRow();
        return db::Status::Error(QStringLiteral("%1.%2: %3")
                                     .arg(QString::fromStdString(table_), QString::fromStdString(c.name), v.message()));
      }
      out_.Add(*v);
      if (stored && (!keep || (*keep)[i])) (*stored)[i] = std::move(v).value();
    }
    return out_.EndRow();
  }

  db::Status Flush() { return out_.Flush(); }

 private:
  std::string table_;
  std::vector<db::ColumnInfo> columns_;
  db::RowAppender out_;
  QString lastText_;  // the text last given, and its UTF-8 bytes
  QByteArray lastUtf8_;
};

// The columns of Plot or Plane a check of the part tables reads, kept as the
// rows are written: each value converted as the table gives it back (a
// whole-number real the column's affinity stores as an integer reads back
// as the same number).
class KeptFaces {
 public:
  // rs stands on the table's first row; the rows to come hold the values of
  // the layout's fields and Disp, as KindAppender writes them.
  void Start(int16_t kind, db::Recordset& rs, const RecordColumns& cols, std::size_t rows) {
    Start(FaceTableColumns(kind), rs, cols, rows);
  }
  // The same for the columns wanted.
  void Start(std::vector<GridColumn> wanted, db::Recordset& rs, const RecordColumns& cols, std::size_t rows) {
    ok_ = false;
    wanted_ = std::move(wanted);
    at_.clear();
    types_.clear();
    values_.clear();
    if (cols.disp < 0) return;
    std::vector<int> fields = cols.index;
    fields.push_back(cols.disp);
    for (const GridColumn& column : wanted_) {
      int found = -1;
      for (std::size_t k = 0; k < fields.size(); ++k)
        if (db::NamesEqualNoCase(rs.Field(fields[k]).name, column.name)) found = static_cast<int>(k);
      if (found < 0) return;
      at_.push_back(static_cast<std::size_t>(found));
      types_.push_back(rs.Field(fields[static_cast<std::size_t>(found)]).type);
    }
    auto first = rs.ReadRow();
    if (!first.ok()) return;
    db::Row row;
    for (int f : fields) row.push_back((*first)[static_cast<std::size_t>(f)]);
    values_.reserve((rows + 1) * wanted_.size());
    ok_ = true;
    Add(row);
  }
  void Add(const db::Row& row) {
    for (std::size_t i = 0; ok_ && i < wanted_.size(); ++i) {
      const db::Value& stored = row[at_[i]];
      const ColumnAs as = wanted_[i].as;
      // The common cases of ReadStoredAs inline (a read keeps thousands of
      // rows): a real read as a Single, a whole number of a column that is
      // not a Single read as a whole number in range.
      if (stored.kind() == db::Value::Kind::Real && as == ColumnAs::Single) {
        values_.push_back(static_cast<double>(static_cast<float>(stored.asReal())));
        continue;
      }
      if (stored.kind() == db::Value::Kind::Int && types_[i] != db::ColType::Single &&
          (as == ColumnAs::Int16 || as == ColumnAs::Int32)) {
        const int64_t n = stored.asInt();
        const bool in = as == ColumnAs::Int16 ? n >= INT16_MIN && n <= INT16_MAX : n >= INT32_MIN && n <= INT32_MAX;
        if (in) {
          values_.push_back(static_cast<double>(n));
          continue;
        }
      }
      const auto v = ReadStoredAs(as, types_[i], stored);
      if (v)
        values_.push_back(*v);
      else
        ok_ = false;
    }
  }
  // Which of the row's values Add reads (none when nothing is kept), by
  // position in a row of size values.
  std::vector<bool> Reads(std::size_t size) const {
    std::vector<bool> reads(size, false);
    AddReads(reads);
    return reads;
  }
  void AddReads(std::vector<bool>& reads) const {
    const std::size_t size = reads.size();
    if (ok_)
      for (std::size_t a : at_)
        if (a < size) reads[a] = true;
  }
  std::optional<ColumnGrid> Grid() {
    if (!ok_) return std::nullopt;
    return ColumnGrid(wanted_.size(), std::move(values_));
  }

 private:
  bool ok_ = false;
  std::vector<GridColumn> wanted_;  // the columns the check reads, in grid order
  std::vector<std::size_t> at_;
  std::vector<db::ColType> types_;
  std::vector<double> values_;
};

class Reader {
 public:
  Reader(db::Database& database, const QByteArray& data, db::Database& types, ProjectFileUi* progress)
      : db_(database), in_(data), types_(types), progress_(progress) {}

  ReadOutcome Run(const QString& title) {
    QByteArray first;
    if (!in_.Raw(std::min<qsizetype>(24, in_.size()), first) || first != QByteArray(kHeader, 24)) {
      // Nothing after the header is read and nothing is written.
      return {false, first.contains(kHeaderStem) ? kOtherVersionMsg : kNotProjectFileMsg, QStringLiteral("header")};
    }
    db::Savepoint sp(db_);
    if (!sp.status().ok()) return {false, db::kUnexpectedError, sp.status().message()};
    bool ok = FixedRecords(title) && Sections() && CheckReferences() && KeepListGrids() && ListMembers() &&
              RefreshParts();
    if (ok) {
      db::Status s = sp.Commit();
      if (!s.ok()) {
        failure_ = {false, db::kUnexpectedError, s.message()};
        ok = false;
      }
    }
    if (!ok) return failure_;
    return {true, QString(), QString()};
  }

 private:
  // A refusal after a valid header: the data ran out, or broke a rule of
  // the format.
  bool Damaged(const QString& why) {
    failure_ = {false, in_.pastEnd() ? kPastEndMsg : kDamagedFileMsg, why};
    return false;
  }
  bool DbFailed(const db::Status& s) {
    failure_ = {false, db::kUnexpectedError, s.message()};
    return false;
  }
  // A fault met after rows that wait in out: they are handed on first, so
  // that the read fails as it would have with each row written at once.
  template <class Out>
  bool DamagedAfter(Out& out, const QString& why) {
    if (db::Status s = out.Flush(); !s.ok()) return DbFailed(s);
    return Damaged(why);
  }
  // Reports the bytes read so far.
  void Progress() {
    if (progress_) progress_->LoadBarSet(in_.position());
  }

  // Project, Shade and the ten Layer records, each into its row.
  bool FixedRecords(const QString& title) {
    db::Row values;
    if (!DecodeRecord(ProjectRecordLayout(), in_, values)) return Damaged(QStringLiteral("Project record"));
    // The name kept in the record plays no part: the file's own name counts.
    values[0] = db::Value(ProjectFileNameOf(title));
    if (!WriteFirstRow("Project", ProjectRecordLayout(), values)) return false;
    if (!DecodeRecord(ShadeRecordLayout(), in_, values)) return Damaged(QStringLiteral("Shade record"));
    if (!WriteFirstRow("Shade", ShadeRecordLayout(), values)) return false;
    Progress();

    auto rs = db_.OpenTable("Layer");
    if (!rs.ok()) return DbFailed(rs.status());
    auto cols = ResolveRecordColumns(*rs, LayerRecordLayout());
    if (!cols.ok()) return DbFailed(cols.status());
    const int nowLB = FieldIndexOf(LayerRecordLayout(), "NowLB");
    for (int layer = 1; layer <= kLayers; ++layer) {
      if (!DecodeRecord(LayerRecordLayout(), in_, values)) return Damaged(QStringLiteral("Layer record"));
      nowLB_[static_cast<std::size_t>(layer)] = static_cast<int>(values[static_cast<std::size_t>(nowLB)].asInt());
      if (!rs->HasCurrent()) return DbFailed(db::Status::Error(QStringLiteral("fewer than ten layers")));
      db::Status s = WriteRecordRow(*rs, *cols, values);
      if (s.ok()) s = rs->MoveNext();
      if (!s.ok()) return DbFailed(s);
    }
    Progress();
    return true;
  }

  bool WriteFirstRow(const char* table, RecordLayout layout, const db::Row& values) {
    auto rs = db_.OpenTable(table);
    if (!rs.ok()) return DbFailed(rs.status());
    if (!rs->HasCurrent()) return DbFailed(db::Status::Error(QStringLiteral("no row in ") + QString::fromUtf8(table)));
    auto cols = ResolveRecordColumns(*rs, layout);
    if (!cols.ok()) return DbFailed(cols.status());
    db::Status s = WriteRecordRow(*rs, *cols, values);
    return s.ok() || DbFailed(s);
  }

  bool Sections() {
    while (true) {
      QString qname;
      int16_t count = 0;
      if (!in_.Text(qname) || !in_.Int16(count)) return Damaged(QStringLiteral("section head past the end"));
      const std::string name = qname.toStdString();
      if (name == "End") return true;  // its count is not looked at
      // A count of 0 or less reads no entries.
      if (count < 0) count = 0;
      const SectionName sec = ClassifySection(name);
      bool ok = true;
      switch (sec.section) {
        case Section::Kind: ok = KindSection(static_cast<int16_t>(sec.n), count); break;
        case Section::PathMembers: ok = MemberSection(name, kPathKind, sec.n, count); break;
        case Section::SolidMembers: ok = MemberSection(name, kSolidKind, sec.n, count); break;
        case Section::Intervals: ok = IntervalSection(name, sec.n, count); break;
        case Section::PictureParts: ok = PartSection(name, count, kPictureKind, sec.n); break;
        case Section::LayerList: ok = LayerListSection(name, sec.n, count); break;
        case Section::NoLayerList:
          // The list of a layer that does not exist: its table is missing,
          // whatever the count.
          return DbFailed(db::Status::Error(QStringLiteral("no layer list ") + qname));
        case Section::LayerParts: ok = PartSection(name, count, 0, sec.n); break;
        case Section::Ground: ok = PlainSection(name, "D3", kGroundRow, count); break;
        case Section::Segments: ok = PlainSection(name, "Sen", kSegmentRow, count); break;
        case Section::Unknown:
          // A name the writer never makes cannot be skipped: its entries have
          // no known size. With no entries there is nothing to misread.
          if (count > 0) return Damaged(QStringLiteral("unknown section ") + qname);
          break;
      }
      if (!ok) return false;
      Progress();
    }
  }

  // A second section of a kind appends its records after those of the
  // first; their numbers go on from there.
  bool KindSection(int16_t kind, int count) {
    const bool again = kindSeen_[static_cast<std::size_t>(kind)];
    kindSeen_[static_cast<std::size_t>(kind)] = true;
    const int before = counts_[static_cast<std::size_t>(kind)];
    const std::string table(KindTableName(kind));
    auto rs = db_.OpenTable(table);
    if (!rs.ok()) return DbFailed(rs.status());
    auto rows = rs->RecordCount();
    if (!rows.ok()) return DbFailed(rows.status());
    if (*rows != before + 1) return DbFailed(db::Status::Error(QStringLiteral("kind table not fresh")));
    const RecordLayout layout = KindRecordLayout(kind);
    auto cols = ResolveRecordColumns(*rs, layout);
    if (!cols.ok()) return DbFailed(cols.status());
    const RecordReference ref = KindRecordReference(kind);
    const int layerNo = FieldIndexOf(layout, "LayerNo");
    const int layerRef = kind == kTableKind ? FieldIndexOf(layout, "CData")
                         : kind == kPictureKind ? FieldIndexOf(layout, "PData")
                                                : -1;
    KindAppender out;
    if (db::Status s = out.Open(db_, *rs, *cols); !s.ok()) return DbFailed(s);
    // The sites and planes are kept as written, for the check of the part
    // tables; the table's first row as it reads.
    KeptFaces* kept = kind == kPlotKind ? &plots_ : kind == kPlaneKind ? &planes_ : nullptr;
    // The planes' other columns the pick snapshot and the drawing read are
    // kept beside them.
    const bool planes = kind == kPlaneKind;
    if (kept && !again) kept->Start(kind, *rs, *cols, static_cast<std::size_t>(count));
    if (planes && !again) {
      planeMore_.Start(PlaneSnapshotColumns(), *rs, *cols, static_cast<std::size_t>(count));
      planeStyles_.Start(PlaneStyleColumns(), *rs, *cols, static_cast<std::size_t>(count));
    }
    std::vector<bool> keep = kept ? kept->Reads(layout.size() + 1) : std::vector<bool>();
    if (planes) {
      planeMore_.AddReads(keep);
      planeStyles_.AddReads(keep);
    }
    KindRecord rec;
    for (int i = before + 1; i <= before + count; ++i) {
      if (!DecodeRecord(layout, in_, rec.fields)) return DamagedAfter(out, QStringLiteral("record past the end"));
      if (rec.fields[0].asInt() != i) return DamagedAfter(out, QStringLiteral("record number out of order"));
      const int64_t layer = rec.fields[static_cast<std::size_t>(layerNo)].asInt();
      if (layer < 1 || layer > kLayers) return DamagedAfter(out, QStringLiteral("LayerNo out of range"));
      if (layerRef >= 0) {
        const int64_t data = rec.fields[static_cast<std::size_t>(layerRef)].asInt();
        if (data < 1 || data > kLayers) return DamagedAfter(out, QStringLiteral("data layer out of range"));
      }
      if (ref.field >= 0) {
        const int64_t r = rec.fields[static_cast<std::size_t>(ref.field)].asInt();
        Refer(ref.target, r);
        if (kind == kPathKind || kind == kSolidKind) {
          auto& parents = kind == kPathKind ? pathParents_ : solidParents_;
          parents.push_back({i, static_cast<int>(r)});
        }
      }
      db::Status s = out.Append(rec, kept ? &stored_ : nullptr, &keep);
      if (!s.ok()) return DbFailed(s);
      if (kept) kept->Add(stored_);
      if (planes) {
        planeMore_.Add(stored_);
        planeStyles_.Add(stored_);
      }
    }
    if (db::Status s = out.Flush(); !s.ok()) return DbFailed(s);
    counts_[static_cast<std::size_t>(kind)] = before + count;
    return true;
  }

  // A table made from a section exists once: a second section of its name
  // fails as the database's creation of it does.
  bool Unseen(const std::string& name) {
    return !TableExists(db_, name) || DbFailed(db::Status::Error(QStringLiteral("table twice: ") + QString::fromStdString(name)));
  }

  // A face table's grid of every row written, kept as what a read of the
  // table would give.
  void KeepFaceGrid(const std::optional<ColumnGrid>& grid, int16_t kind) {
    KeepGrid(grid, std::string(KindTableName(kind)), FaceTableColumns(kind));
  }
  void KeepGrid(const std::optional<ColumnGrid>& grid, const std::string& table, std::span<const GridColumn> columns) {
    if (!grid) return;
    const auto rows = db_.Scalar("SELECT COUNT(*) FROM " + db::Quoted(table));
    if (!rows.ok() || rows->asInt() != static_cast<int64_t>(grid->rows())) return;
    KeepColumnGrid(db_, table, columns, *grid);
  }

  // The face table of a kind without a section: the table as the template
  // made it, of which the first row is kept.
  void KeepUnwritten(int16_t kind, KeptFaces& kept) {
    if (kindSeen_[static_cast<std::size_t>(kind)]) return;
    auto rs = db_.OpenTable(std::string(KindTableName(kind)));
    if (!rs.ok() || !rs->HasCurrent()) return;
    auto cols = ResolveRecordColumns(*rs, KindRecordLayout(kind));
    if (cols.ok()) kept.Start(kind, *rs, *cols, 0);
  }

  bool CreateTable(const std::string& name, const char* templateName) {
    if (!Unseen(name)) return false;
    db::Status s = db_.CreateTableFromTemplate(name, types_, templateName);
    return s.ok() || DbFailed(s);
  }

  // A member list is handed to the database with its rows: a large project
  // has thousands of them, and the database makes each one only when it is
  // first used.
  bool MemberSection(const std::string& name, int16_t owner, int n, int count) {
    if (!Unseen(name)) return false;
    owners_.push_back({owner, n});
    std::vector<db::Row> rows;
    rows.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
      int16_t obj = 0, dms = 0, unused = 0;
      // The third number of a member entry carries nothing.
      if (const char* b = in_.Peek(6)) {
        std::memcpy(&obj, b, 2);
        std::memcpy(&dms, b + 2, 2);
        in_.Skip(6);
      } else if (!in_.Int16(obj) || !in_.Int16(dms) || !in_.Int16(unused)) {
        return Damaged(QStringLiteral("member past the end"));
      }
      const bool allowed = owner == kPathKind ? (obj == kLineKind || obj == kArcKind || obj == kPathKind)
                                              : (obj == kPlaneKind || obj == kSolidKind);
      if (!allowed) return Damaged(QStringLiteral("member of another kind"));
      Refer(obj, dms);
      if (obj == owner) (owner == kPathKind ? pathMembers_ : solidMembers_).push_back({n, dms});
      db::Row& row = rows.emplace_back();
      row.reserve(3);
      row.emplace_back(obj);
      row.emplace_back(dms);
      row.emplace_back(true);
    }
    db::Status s = db_.CreateDeferredTable(name, types_, "List", {"Obj", "Dms", "Disp"}, std::move(rows));
    return s.ok() || DbFailed(s);
  }

  bool IntervalSection(const std::string& name, int n, int count) {
    if (!CreateTable(name, "mS")) return false;
    owners_.push_back({kMarkerKind, n});
    static constexpr RecordField kRow[] = {{"X", FieldType::Integer}, {"Y", FieldType::Integer}};
    Inserter ins;
    db::Status s = ins.Open(db_, name, kRow);
    if (!s.ok()) return DbFailed(s);
    for (int i = 0; i < count; ++i) {
      int16_t x = 0, y = 0;
      if (!in_.Int16(x) || !in_.Int16(y)) return DamagedAfter(ins, QStringLiteral("interval past the end"));
      const int64_t row[] = {x, y};
      s = ins.InsertWhole(row);
      if (!s.ok()) return DbFailed(s);
    }
    s = ins.Flush();
    return s.ok() || DbFailed(s);
  }

  // The parts of a picture (owner Picture, its number n) or of layer n
  // (owner 0).
  bool PartSection(const std::string& name, int count, int16_t owner, int n) {
    if (owner == 0) return LayerPartSection(name, count, n);
    if (!CreateTable(name, "Part")) return false;
    owners_.push_back({owner, n});
    auto ins = PartRowAppender::Open(db_, name, db::RowAppender::Handing::Background);
    if (!ins.ok()) return DbFailed(ins.status());
    PartRow p;
    for (int i = 0; i < count; ++i) {
      if (!DecodePartEntry(in_, p)) {
        // The entry is short or damaged: reading it as a record fails the
        // same way and tells whether it ran past the end.
        db::Row values;
        (void)DecodeRecord(PartEntryLayout(), in_, values);
        return DamagedAfter(*ins, QStringLiteral("part past the end"));
      }
      if (p.Knd == kPlotKind || p.Knd == kPlaneKind) Refer(p.Knd, p.Dms);
      // Each entry goes into its table unchanged: the table gives back
      // these numbers.
      if (db::Status s = ins->Write(p); !s.ok()) return DbFailed(s);
    }
    if (db::Status s = ins->Flush(); !s.ok()) return DbFailed(s);
    return true;
  }

  // A layer's parts are handed to the database with their rows, made in
  // the engine only when something first reaches them (the drawing and the
  // edits take the rows kept here).
  bool LayerPartSection(const std::string& name, int count, int n) {
    if (!Unseen(name)) return false;
    std::vector<PartRow>& rows = layerParts_[static_cast<std::size_t>(n)].emplace();
    rows.reserve(static_cast<std::size_t>(std::max(count, 0)));
    PartRow p;
    for (int i = 0; i < count; ++i) {
      if (!DecodePartEntry(in_, p)) {
        // The entry is short or damaged: reading it as a record fails the
        // same way and tells whether it ran past the end.
        db::Row values;
        (void)DecodeRecord(PartEntryLayout(), in_, values);
        return Damaged(QStringLiteral("part past the end"));
      }
      if (p.Knd == kPlotKind || p.Knd == kPlaneKind) Refer(p.Knd, p.Dms);
      // Each entry goes into its table unchanged: the table gives back
      // these numbers.
      rows.push_back(p);
    }
    // One copy of the rows for the table and the drawing that follows the
    // read, which takes them from here.
    const auto held = std::make_shared<const std::vector<PartRow>>(rows);
    if (db::Status s = db_.CreateDeferredTable(name, types_, "Part", PartBlockColumns(), PartRowBlock(held)); !s.ok())
      return DbFailed(s);
    KeepPartRows(db_, name, held);
    return true;
  }

  bool PlainSection(const std::string& name, const char* templateName, RecordLayout layout, int count) {
    if (!CreateTable(name, templateName)) return false;
    Inserter ins;
    db::Status s = ins.Open(db_, name, layout);
    if (!s.ok()) return DbFailed(s);
    db::Row values;
    for (int i = 0; i < count; ++i) {
      if (!DecodeRecord(layout, in_, values)) return DamagedAfter(ins, QStringLiteral("entry past the end"));
      s = ins.Insert(values);
      if (!s.ok()) return DbFailed(s);
    }
    s = ins.Flush();
    return s.ok() || DbFailed(s);
  }

  // A second section of a layer's list appends its rows after the first.
  bool LayerListSection(const std::string& name, int layer, int count) {
    static constexpr RecordField kRow[] = {{"Obj", FieldType::Integer}, {"Dms", FieldType::Integer},
                                         {"Fcs", FieldType::Boolean}};
    Inserter ins;
    db::Status s = ins.Open(db_, name, kRow, {"Dsp"});
    if (!s.ok()) return DbFailed(s);
    for (int i = 0; i < count; ++i) {
      int16_t obj = 0, dms = 0, fcsRaw = 0;
      if (const char* b = in_.Peek(6)) {
        std::memcpy(&obj, b, 2);
        std::memcpy(&dms, b + 2, 2);
        std::memcpy(&fcsRaw, b + 4, 2);
        in_.Skip(6);
      } else {
        bool fcs = false;
        if (!in_.Int16(obj) || !in_.Int16(dms) || !in_.Bool(fcs))
          return DamagedAfter(ins, QStringLiteral("list row past the end"));
        fcsRaw = fcs ? -1 : 0;
      }
      if (obj < 1 || obj > kKindCount) return DamagedAfter(ins, QStringLiteral("list row of no kind"));
      Refer(obj, dms);
      // Fcs a Boolean (-1 / 0), Dsp True, as their Values bind.
      const int64_t row[] = {obj, dms, fcsRaw != 0 ? -1 : 0, -1};
      s = ins.InsertWhole(row);
      if (!s.ok()) return DbFailed(s);
      listed_[static_cast<std::size_t>(layer)].emplace_back(obj, dms);
    }
    if (s = ins.Flush(); !s.ok()) return DbFailed(s);
    lbRows_[static_cast<std::size_t>(layer)] += count;
    return true;
  }

  // The lists' rows are kept as a read of their shown, kind and number
  // columns would give them, for the check of the group members that
  // follows: the rows just written (each shown), after the list's own row
  // as the table gives it. A list whose rows are not exactly these is read
  // from the table.
  bool KeepListGrids() {
    const std::vector<GridColumn>& kColumns = LayerListGridColumns();
    for (int layer = 1; layer <= kLayers; ++layer) {
      const std::vector<std::pair<int16_t, int16_t>>& rows = listed_[static_cast<std::size_t>(layer)];
      if (rows.empty()) continue;
      const std::string name = db::Indexed("LB", layer);
      const auto count = db_.Scalar("SELECT COUNT(*) FROM " + db::Quoted(name));
      if (!count.ok() || count->asInt() != static_cast<int64_t>(rows.size()) + 1) continue;
      auto rs = db_.OpenTable(name);
      if (!rs.ok() || !rs->HasCurrent()) continue;
      auto first = rs->ReadRow();
      if (!first.ok()) continue;
      std::vector<db::ColType> types;
      std::vector<double> values;
      values.reserve((rows.size() + 1) * std::size(kColumns));
      for (const GridColumn& c : kColumns) {
        const int f = rs->FieldIndex(c.name);
        const auto v = f >= 0 ? ReadStoredAs(c.as, rs->Field(f).type, (*first)[static_cast<std::size_t>(f)])
                              : std::nullopt;
        if (!v) break;
        types.push_back(rs->Field(f).type);
        values.push_back(*v);
      }
      if (types.size() != std::size(kColumns)) continue;
      bool ok = true;
      for (const auto& [obj, dms] : rows) {
        // Dsp True, Obj and Dms as bound.
        const db::Value given[] = {db::Value(true), db::Value(obj), db::Value(dms)};
        for (std::size_t i = 0; ok && i < std::size(kColumns); ++i) {
          const auto v = ReadStoredAs(kColumns[i].as, types[i], given[i]);
          if (v)
            values.push_back(*v);
          else
            ok = false;
        }
      }
      if (ok) KeepColumnGrid(db_, name, kColumns, ColumnGrid(std::size(kColumns), std::move(values)));
    }
    return true;
  }

  // A member of a path or solid that its layer's list does not name would be
  // neither drawn nor picked nor moved with its group: it gets its row.
  bool ListMembers() {
    const db::Result<int> added = ListUnlistedMembers(db_);
    return added.ok() || DbFailed(added.status());
  }

  // A file whose part tables are missing or do not fit its sites and planes
  // (written by another program, or edited outside) gets them built again.
  bool RefreshParts() {
    // The bar stays where the last section left it (the head of "End").
    // The part tables are checked against the rows just written, not read
    // back: each entry went into its table unchanged; so did the sites and
    // planes, converted by their columns' types. A table without a section
    // holds what the template gave it: only its first row is kept, and a
    // face on a row not kept (or a value that did not convert) sends the
    // check to the tables.
    KeepUnwritten(kPlotKind, plots_);
    KeepUnwritten(kPlaneKind, planes_);
    const std::optional<ColumnGrid> plot = plots_.Grid(), plane = planes_.Grid();
    KnownFaceTables faces;
    if (plot && plane) faces = {&*plot, &*plane};
    db::Result<int> r = LayerPartsRefresh(db_, &layerParts_, &faces);
    if (!r.ok()) return DbFailed(r.status());
    // The first edit of the faces reads them from what was written.
    KeepFaceGrid(plot, kPlotKind);
    KeepFaceGrid(plane, kPlaneKind);
    if (plane)
      for (auto& [more, columns] : {std::pair{&planeMore_, &PlaneSnapshotColumns()},
                                    std::pair{&planeStyles_, &PlaneStyleColumns()}})
        if (const std::optional<ColumnGrid> grid = more->Grid(); grid && grid->rows() == plane->rows())
          KeepGrid(grid, "Plane", *columns);
    return true;
  }

  // A number that names a row of the target kind, checked once every
  // section is read: only the lowest and the highest of each kind count.
  void Refer(int16_t target, int64_t value) {
    const auto k = static_cast<std::size_t>(target);
    refLow_[k] = std::min(refLow_[k], value);
    refHigh_[k] = std::max(refHigh_[k], value);
  }

  // Once every section is read: each number names a row that is there.
  bool CheckReferences() {
    for (std::size_t k = 0; k < counts_.size(); ++k)
      if (refLow_[k] < 0 || refHigh_[k] > counts_[k]) return Damaged(QStringLiteral("reference out of range"));
    for (const Owner& o : owners_)
      if (o.n > counts_[static_cast<std::size_t>(o.kind)]) return Damaged(QStringLiteral("table of no owner"));
    for (int layer = 1; layer <= kLayers; ++layer) {
      const int now = nowLB_[static_cast<std::size_t>(layer)];
      if (now < 0 || now > lbRows_[static_cast<std::size_t>(layer)]) return Damaged(QStringLiteral("NowLB out of range"));
    }
    // Groups and member lists must not hold themselves, directly or not.
    if (Cyclic(pathParents_, kPathKind) || Cyclic(solidParents_, kSolidKind) || Cyclic(pathMembers_, kPathKind) ||
        Cyclic(solidMembers_, kSolidKind))
      return Damaged(QStringLiteral("cyclic group"));
    return true;
  }

  bool Cyclic(const std::vector<std::pair<int, int>>& links, int16_t kind) const {
    std::vector<std::vector<int>> edges(static_cast<std::size_t>(counts_[static_cast<std::size_t>(kind)]) + 1);
    for (const auto& [from, to] : links)
      if (to > 0) edges[static_cast<std::size_t>(from)].push_back(to);
    return HasCycle(edges);
  }

  struct Owner {
    int16_t kind;
    int n;
  };

  db::Database& db_;
  ByteReader in_;
  db::Database& types_;
  ProjectFileUi* progress_;
  ReadOutcome failure_;
  std::array<int, kKindCount + 1> counts_{};
  std::array<bool, kKindCount + 1> kindSeen_{};
  std::array<int, kLayers + 1> lbRows_{};
  std::array<int, kLayers + 1> nowLB_{};
  std::array<std::vector<std::pair<int16_t, int16_t>>, kLayers + 1> listed_;  // Obj, Dms of the rows written
  KnownLayerParts layerParts_;  // the rows of each Ly<n>Part written
  KeptFaces plots_, planes_;    // Plot and Plane as written
  KeptFaces planeMore_;         // Plane's other columns of the pick snapshot
  KeptFaces planeStyles_;       // and its style columns the drawing reads
  db::Row stored_;              // the values of the row last written
  std::array<int64_t, kKindCount + 1> refLow_{}, refHigh_{};  // of the numbers that name rows, by kind
  std::vector<Owner> owners_;
  std::vector<std::pair<int, int>> pathParents_, solidParents_, pathMembers_, solidMembers_;
};

}  // namespace

ReadOutcome ReadProjectData(db::Database& database, const QByteArray& data, const QString& title, db::Database& types,
                            ProjectFileUi* progress) {
  return Reader(database, data, types, progress).Run(title);
}

bool ReadProjectFile(db::Database& database, const QString& path, const QString& title, ProjectFileUi& ui,
                     files::FileStamp* stamp) {
  ui.SetBusyPointer(true);
  // What saves of this file that died left beside it.
  (void)files::RemoveStaleSaveTemporaries(path);
  ReadOutcome r;
  if (!QFileInfo(path).isFile()) {
    r.message = kFileNotFoundMsg;
  } else {
    ui.LoadBarShow(QFileInfo(path).size());
    QByteArray data;
    files::FileStamp read;
    const files::FileStatus e = files::ReadWholeFile(path, data, &read, false);
    if (!e.ok()) {
      r.message = files::FileErrorText(e);
    } else {
      // The hash of the bytes (for the stamp) is worked out on a thread of
      // its own while the project is read: it touches nothing but its own
      // copy of the bytes.
      std::future<QByteArray> hash;
      if (stamp != nullptr) hash = std::async(std::launch::async, [bytes = data] { return files::ContentHash(bytes); });
      auto types = db::Database::Open(db::DataFilePath(QStringLiteral("HGNtype.dat")), db::OpenMode::ReadOnly);
      if (!types.ok())
        r.message = db::kUnexpectedError;
      else
        r = ReadProjectData(database, data, title, *types, &ui);
      if (hash.valid()) read.hash = hash.get();
    }
    if (r.ok && stamp != nullptr) *stamp = read;
    ui.LoadBarHide();
  }
  ui.SetBusyPointer(false);
  if (!r.ok) ui.MsgShow(r.message);
  return r.ok;
}

}  // namespace hgn
