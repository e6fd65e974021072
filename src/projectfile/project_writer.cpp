/*
 * Turns the working database into the bytes of a project file and puts them on disk.
 * WriteProjectFile stores the new name inside a savepoint, has Writer build the whole file in
 * memory, replaces the file and then commits. Writer::Run first numbers the live rows of each kind
 * into maps_, and the later sections translate their references through those maps, so the maps
 * must be complete before a kind section is written. Errors travel up as db::Status, and the first
 * one ends the run without returning bytes. Objects that are not live are left out, so numbers in
 * the file can differ from row positions in the database.
 */
#include "projectfile/project_writer.h"

#include "model/layer_queries.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <string>
#include <vector>

#include <QDir>
#include <QFileInfo>

#include "model/rowaccess.h"
#include "projectfile/byte_io.h"
#include "projectfile/kind_records.h"
#include "projectfile/table_rows.h"
#include "model/tables.h"

namespace hgn {

namespace {

using Maps = std::array<ProjectFileMap, kKindCount + 1>;

// Exactly 24 characters; Run writes them without the terminating zero and without a length in
// front.
constexpr char kWrittenHeader[] = "Hikagenomics Version 1.0";

// The code below reads these columns by position (r[0] Obj, r[1] Dms, r[2] Disp), so reordering
// the entries changes the meaning of those indexes. The same holds for kListRow and kIntervalRow.
constexpr RecordField kMemberRow[] = {{"Obj", FieldType::Integer}, {"Dms", FieldType::Integer},
                                    {"Disp", FieldType::Boolean}};
constexpr RecordField kListRow[] = {{"Obj", FieldType::Integer}, {"Dms", FieldType::Integer},
                                  {"Fcs", FieldType::Boolean}, {"Dsp", FieldType::Boolean}};
constexpr RecordField kIntervalRow[] = {{"X", FieldType::Integer}, {"Y", FieldType::Integer}};
constexpr RecordField kWrittenGroundRow[] = {{"X", FieldType::Single}, {"Y", FieldType::Single}, {"Z", FieldType::Single}};
constexpr RecordField kWrittenSegmentRow[] = {{"Pt(1)_X", FieldType::Single}, {"Pt(1)_Y", FieldType::Single},
                                     {"Pt(2)_X", FieldType::Single}, {"Pt(2)_Y", FieldType::Single}};

// The kinds in the order of their sections.
constexpr int16_t kSectionOrder[] = {kCompasKind, kPathKind,  kLineKind,   kArcKind,   kPlotKind,   kRoadKind,
                                     kSolidKind,  kPlaneKind, kMarkerKind, kTableKind, kPictureKind};

db::Status Fail(const QString& why) { return db::Status::Error(why); }

// Counts are stored as signed 16-bit numbers: 32767 rows pass, 32768 are refused here before a
// cast could change the value.
db::Status CountFits(std::size_t n, const std::string& table) {
  if (n > static_cast<std::size_t>(INT16_MAX))
    return Fail(QStringLiteral("more than 32767 rows in ") + QString::fromStdString(table));
  return db::Ok();
}

// A reference through a map; one past its end names no written object.
int16_t Renumber(const ProjectFileMap& map, int64_t r) {
  // Row 0 is the template row, so 0 doubles as "no object". With the map {0, 1, 0, 2}, reference 3
  // becomes 2, while reference 2 (a row that is not live) and reference 7 (past the end) both
  // become 0.
  if (r <= 0 || r >= static_cast<int64_t>(map.size())) return 0;
  return map[static_cast<std::size_t>(r)];
}

// Holds the state of one save: the output so far, the number maps and the live counts. Run hands
// the output away at its end, so a Writer serves for a single run, and the database must outlive
// it.
class Writer {
 public:
  explicit Writer(db::Database& db) : db_(db) {}

  db::Result<QByteArray> Run() {
    // The header, Project, Shade and the ten layer records have fixed places and carry no section
    // name or count; from the kind sections on, each section starts with Head.
    out_.Raw(QByteArray(kWrittenHeader, 24));
    db::Status s = FixedRecord("Project", ProjectRecordLayout());
    if (s.ok()) s = FixedRecord("Shade", ShadeRecordLayout());
    if (s.ok()) s = Layers();
    // All kinds are mapped before the first section is written, because a section may refer to a
    // kind that comes later in kSectionOrder: the path lists, for example, may name any path, line
    // or arc.
    for (int16_t k = 1; s.ok() && k <= kKindCount; ++k) s = BuildMap(k);
    for (int16_t k : kSectionOrder) {
      if (!s.ok()) break;
      s = KindSection(k);
      if (!s.ok()) break;
      // Dependent lists follow once the kinds they name are written: PList after compas, path,
      // line and arc, SList after solid and plane.
      if (k == kArcKind) s = MemberLists("PList", kPathKind);
      if (k == kPlaneKind) s = MemberLists("SList", kSolidKind);
      if (k == kMarkerKind) s = Intervals();
      if (k == kPictureKind) s = PictureParts();
    }
    if (s.ok()) s = LayerLists();
    for (int n = 1; s.ok() && n <= 10; ++n) s = LayerTables(n);
    // The closing section has a count of 0 and is written only if everything before it succeeded.
    if (s.ok()) s = Head("End", 0);
    if (!s.ok()) return s;
    return out_.take();
  }

 private:
  // Starts a section with its name as a text and the number of rows that follow. The caller must
  // then write exactly that many rows, which is why the lists below count their live rows first.
  db::Status Head(const std::string& name, std::size_t count) {
    db::Status s = CountFits(count, name);
    if (!s.ok()) return s;
    if (!out_.Text(QString::fromStdString(name))) return Fail(QStringLiteral("section name too long"));
    out_.Int16(static_cast<int16_t>(count));
    return db::Ok();
  }

  db::Status Encode(RecordLayout layout, const db::Row& values) {
    if (!EncodeRecord(layout, values, out_)) return Fail(QStringLiteral("a text longer than 32767 bytes"));
    return db::Ok();
  }

  // Writes the table's current row after opening, which must exist; further rows are not looked
  // at.
  db::Status FixedRecord(const char* table, RecordLayout layout) {
    auto rs = db_.OpenTable(table);
    if (!rs.ok()) return rs.status();
    if (!rs->HasCurrent()) return Fail(QStringLiteral("no row in ") + QString::fromUtf8(table));
    auto cols = ResolveRecordColumns(*rs, layout);
    if (!cols.ok()) return cols.status();
    db::Row values;
    db::Status s = ReadRecordRow(*rs, layout, *cols, values);
    if (!s.ok()) return s;
    return Encode(layout, values);
  }

  db::Status Layers() {
    auto rs = db_.OpenTable("Layer");
    if (!rs.ok()) return rs.status();
    const RecordLayout layout = LayerRecordLayout();
    auto cols = ResolveRecordColumns(*rs, layout);
    if (!cols.ok()) return cols.status();
    // The position of NowLB is looked up by name, so it follows the layout if fields are moved.
    int nowLB = -1;
    for (std::size_t i = 0; i < layout.size(); ++i)
      if (layout[i].name == "NowLB") nowLB = static_cast<int>(i);
    db::Row values;
    for (int layer = 1; layer <= 10; ++layer) {
      if (!rs->HasCurrent()) return Fail(QStringLiteral("fewer than ten layers"));
      db::Status s = ReadRecordRow(*rs, layout, *cols, values);
      if (!s.ok()) return s;
      // LayerLists leaves out rows whose Dsp is 0, so the stored NowLB cannot simply be copied;
      // LBDispIndex supplies the value to write for this layer.
      auto shown = LBDispIndex(db_, static_cast<int16_t>(layer), static_cast<int16_t>(values[static_cast<std::size_t>(nowLB)].asInt()));
      if (!shown.ok()) return shown.status();
      values[static_cast<std::size_t>(nowLB)] = db::Value(*shown);
      s = Encode(layout, values);
      if (!s.ok()) return s;
      s = rs->MoveNext();
      if (!s.ok()) return s;
    }
    return db::Ok();
  }

  // Every row position of the kind, 0 for the template row and for rows that
  // are not live, 1, 2, ... for the live ones.
  db::Status BuildMap(int16_t kind) {
    const std::string table(KindTableName(kind));
    static constexpr RecordField kDisp[] = {{"Disp", FieldType::Boolean}};
    auto rows = SelectRows(db_, table, kDisp);
    if (!rows.ok()) return rows.status();
    // The template row is not counted. Passing this check also keeps live, a 16-bit counter, from
    // overflowing below.
    db::Status s = CountFits(rows->empty() ? 0 : rows->size() - 1, table);
    if (!s.ok()) return s;
    ProjectFileMap& map = maps_[static_cast<std::size_t>(kind)];
    // An empty table still gets one entry, so index 0 is valid in every map. Rows template, live,
    // not live, live give {0, 1, 0, 2} and a live count of 2.
    map.assign(rows->empty() ? 1 : rows->size(), 0);
    int16_t live = 0;
    for (std::size_t r = 1; r < rows->size(); ++r)
      if ((*rows)[r][0].asInt() != 0) map[r] = ++live;
    liveCount_[static_cast<std::size_t>(kind)] = live;
    return db::Ok();
  }

  db::Status KindSection(int16_t kind) {
    const int16_t live = liveCount_[static_cast<std::size_t>(kind)];
    // A kind without live objects has no section at all, rather than one with a count of 0.
    if (live == 0) return db::Ok();
    const std::string table(KindTableName(kind));
    db::Status s = Head(table, static_cast<std::size_t>(live));
    if (!s.ok()) return s;
    auto rs = db_.OpenTable(table);
    if (!rs.ok()) return rs.status();
    const RecordLayout layout = KindRecordLayout(kind);
    auto cols = ResolveRecordColumns(*rs, layout);
    if (!cols.ok()) return cols.status();
    const ProjectFileMap& map = maps_[static_cast<std::size_t>(kind)];
    const RecordReference ref = KindRecordReference(kind);
    // References inside the record point to rows of the kind ref.target, so they need that kind's
    // map, not the map of the kind being written.
    const ProjectFileMap& refMap = maps_[static_cast<std::size_t>(ref.target)];
    KindRecord rec;
    std::size_t pos = 0;
    // pos must stay equal to the recordset's row position, so MoveNext runs for skipped rows too,
    // including the template row, whose map entry is 0.
    for (; rs->HasCurrent() && pos < map.size(); ++pos) {
      if (map[pos] > 0) {
        s = KindRecGet(kind, *rs, *cols, rec, refMap);
        if (!s.ok()) return s;
        // The first field takes the object's number in the file, replacing what was read from the
        // row.
        rec.fields[0] = db::Value(map[pos]);
        s = Encode(layout, rec.fields);
        if (!s.ok()) return s;
      }
      s = rs->MoveNext();
      if (!s.ok()) return s;
    }
    // The table changed between the count and the walk.
    if (pos != map.size()) return Fail(QStringLiteral("rows changed while saving ") + QString::fromStdString(table));
    return db::Ok();
  }

  // Writes one section for each live owner that has a list table with rows. The table is found by
  // the owner's old row number but the section is named with the new one: if path 3 becomes number
  // 2, the rows of PList3 go out as PList2.
  db::Status MemberLists(const char* base, int16_t owner) {
    const ProjectFileMap& ownerMap = maps_[static_cast<std::size_t>(owner)];
    for (std::size_t n = 1; n < ownerMap.size(); ++n) {
      if (ownerMap[n] <= 0) continue;
      const std::string table = db::Indexed(base, static_cast<long long>(n));
      // A live owner without its member list keeps having none.
      if (!TableExists(db_, table)) continue;
      auto rows = SelectRows(db_, table, kMemberRow);
      if (!rows.ok()) return rows.status();
      if (rows->empty()) continue;
      std::size_t live = 0;
      for (const db::Row& r : *rows) live += r[2].asInt() != 0 ? 1 : 0;
      // A list whose rows are all switched off still gets its section, with a count of 0; only a
      // table without rows is skipped.
      db::Status s = Head(db::Indexed(base, ownerMap[n]), live);
      if (!s.ok()) return s;
      for (const db::Row& r : *rows) {
        if (r[2].asInt() == 0) continue;
        const int64_t obj = r[0].asInt();
        const bool allowed = owner == kPathKind ? (obj == kLineKind || obj == kArcKind || obj == kPathKind)
                                                : (obj == kPlaneKind || obj == kSolidKind);
        // Besides enforcing the format, this check keeps obj a valid index into maps_ for the line
        // that renumbers the member.
        if (!allowed) return Fail(QStringLiteral("a member of another kind in ") + QString::fromStdString(table));
        out_.Int16(static_cast<int16_t>(obj));
        out_.Int16(Renumber(maps_[static_cast<std::size_t>(obj)], r[1].asInt()));
        out_.Int16(0);
      }
    }
    return db::Ok();
  }

  // Works like MemberLists in naming sections by the new marker number, but writes every row, and
  // an existing table without rows still gives a section with a count of 0.
  db::Status Intervals() {
    const ProjectFileMap& markers = maps_[kMarkerKind];
    for (std::size_t n = 1; n < markers.size(); ++n) {
      if (markers[n] <= 0) continue;
      const std::string table = db::Indexed("mS", static_cast<long long>(n));
      if (!TableExists(db_, table)) continue;
      auto rows = SelectRows(db_, table, kIntervalRow);
      if (!rows.ok()) return rows.status();
      db::Status s = Head(db::Indexed("mS", markers[n]), rows->size());
      if (!s.ok()) return s;
      for (const db::Row& r : *rows) {
        out_.Int16(static_cast<int16_t>(r[0].asInt()));
        out_.Int16(static_cast<int16_t>(r[1].asInt()));
      }
    }
    return db::Ok();
  }

  // Shared by the picture parts and the layer parts. evenWhenEmpty decides whether an empty table
  // gives a section with a count of 0 (pictures) or nothing (layers).
  db::Status PartRows(const std::string& table, const std::string& section, bool evenWhenEmpty) {
    auto rows = SelectRows(db_, table, PartEntryLayout());
    if (!rows.ok()) return rows.status();
    if (rows->empty() && !evenWhenEmpty) return db::Ok();
    db::Status s = Head(section, rows->size());
    if (!s.ok()) return s;
    for (db::Row& r : *rows) {
      const int64_t knd = r[1].asInt();
      // Only plots and planes are renumbered; for any other kind the reference is written as 0.
      const int16_t dms = knd == kPlotKind    ? Renumber(maps_[kPlotKind], r[0].asInt())
                          : knd == kPlaneKind ? Renumber(maps_[kPlaneKind], r[0].asInt())
                                              : int16_t{0};
      r[0] = db::Value(dms);
      s = Encode(PartEntryLayout(), r);
      if (!s.ok()) return s;
    }
    return db::Ok();
  }

  db::Status PictureParts() {
    const ProjectFileMap& pictures = maps_[kPictureKind];
    for (std::size_t n = 1; n < pictures.size(); ++n) {
      if (pictures[n] <= 0) continue;
      const std::string table = db::Indexed("Part", static_cast<long long>(n));
      // A live picture without its part table keeps having none.
      if (!TableExists(db_, table)) continue;
      db::Status s = PartRows(table, db::Indexed("Part", pictures[n]), true);
      if (!s.ok()) return s;
    }
    return db::Ok();
  }

  db::Status LayerLists() {
    for (int n = 1; n <= 10; ++n) {
      const std::string table = db::Indexed("LB", n);
      auto rows = SelectRows(db_, table, kListRow);
      if (!rows.ok()) return rows.status();
      std::size_t shown = 0;
      // Starts at 1 because row 0 is not a list entry. This loop and the writing loop below must
      // use the same test, or the count in the section head would be wrong.
      for (std::size_t i = 1; i < rows->size(); ++i) shown += (*rows)[i][3].asInt() != 0 ? 1 : 0;
      if (shown == 0) continue;
      db::Status s = Head(table, shown);
      if (!s.ok()) return s;
      for (std::size_t i = 1; i < rows->size(); ++i) {
        const db::Row& r = (*rows)[i];
        if (r[3].asInt() == 0) continue;
        const int64_t obj = r[0].asInt();
        // obj indexes maps_, which has entries up to kKindCount, so other values are refused
        // before the lookup.
        if (obj < 1 || obj > kKindCount) return Fail(QStringLiteral("a list row of no kind in ") + QString::fromStdString(table));
        out_.Int16(static_cast<int16_t>(obj));
        out_.Int16(Renumber(maps_[static_cast<std::size_t>(obj)], r[1].asInt()));
        out_.Bool(r[2].asInt() != 0);
      }
    }
    return db::Ok();
  }

  // Copies a table without renumbering; a missing or empty table leaves no section.
  db::Status PlainRows(const std::string& table, RecordLayout layout) {
    if (!TableExists(db_, table)) return db::Ok();
    auto rows = SelectRows(db_, table, layout);
    if (!rows.ok()) return rows.status();
    if (rows->empty()) return db::Ok();
    db::Status s = Head(table, rows->size());
    for (const db::Row& r : *rows) {
      if (!s.ok()) break;
      s = Encode(layout, r);
    }
    return s;
  }

  // Writes the layer's tables in a fixed order: parts, ground groups, then the BL0, ML, MTL and
  // MSL segment tables.
  db::Status LayerTables(int n) {
    const std::string part = db::Name("Ly", n, "Part");
    db::Status s = TableExists(db_, part) ? PartRows(part, part, false) : db::Ok();
    for (int k = 1; s.ok(); ++k) {
      const std::string gp = GroundGroupTable(n, k);
      // Groups are numbered from 1 without a known end, so the first missing table ends the
      // search; a group after a gap would not be written.
      if (!TableExists(db_, gp)) break;
      s = PlainRows(gp, kWrittenGroundRow);
    }
    for (const char* w : {"BL0", "ML0", "ML5", "ML10"})
      if (s.ok()) s = PlainRows(db::Name("Ly", n, w), kWrittenSegmentRow);
    for (int i = 0; s.ok() && i <= 16; ++i) s = PlainRows(db::Name("Ly", n, "MTL", i), kWrittenSegmentRow);
    for (int i = 0; s.ok() && i <= 16; ++i) s = PlainRows(db::Name("Ly", n, "MSL", i), kWrittenSegmentRow);
    return s;
  }

  db::Database& db_;
  ByteWriter out_;
  Maps maps_;
  std::array<int16_t, kKindCount + 1> liveCount_{};
};

// The seam's write fails with a device error once n bytes are written, for
// the time of one save.
class FailingWrites {
 public:
  explicit FailingWrites(int64_t n) : saved_(files::SystemCallSeam()) {
    // A negative n leaves the seam untouched, and the destructor then has nothing to restore.
    if (n < 0) return;
    active_ = true;
    // The lambda keeps its own copy of the real write, so it does not call itself through the
    // seam. With n = 30 and a write of 100 bytes, 30 are written and 30 returned; the next call
    // fails with EIO.
    files::SystemCallSeam().write = [real = saved_.write, left = n](int fd, const void* buf, size_t len) mutable {
      if (left <= 0) {
        errno = EIO;
        return ssize_t{-1};
      }
      const ssize_t w = real(fd, buf, std::min(len, static_cast<size_t>(left)));
      if (w > 0) left -= w;
      return w;
    };
  }
  ~FailingWrites() {
    if (active_) files::SystemCallSeam() = saved_;
  }
  // A copy would restore the seam a second time, possibly over a later change.
  FailingWrites(const FailingWrites&) = delete;
  FailingWrites& operator=(const FailingWrites&) = delete;

 private:
  files::SystemCalls saved_;
  bool active_ = false;
};

}  // namespace

// Removes one ending in any case: "a.HGN" gives "a", "a.hgn.hgn" gives "a.hgn", and a name without
// the ending is returned unchanged.
QString ProjectFileNameOf(const QString& name) {
  if (name.size() >= 4 && name.right(4).compare(QStringLiteral(".hgn"), Qt::CaseInsensitive) == 0)
    return name.left(name.size() - 4);
  return name;
}

db::Result<QByteArray> ProjectFileBytes(db::Database& database) { return Writer(database).Run(); }

// One instance lives for the whole program, so a change made through the reference lasts until it
// is set back.
WriteOptions& WriteSeam() {
  static WriteOptions options;
  return options;
}

bool WriteProjectFile(db::Database& database, const QString& path, const QString& name, ProjectFileUi& ui,
                      const WriteOptions& options, files::FileStamp* written) {
  ui.SetBusyPointer(true);
  // The new file name is stored with the rest of the save: a failure rolls
  // it back with everything else.
  db::Savepoint sp(database);
  // Each later step runs only while s is ok. FileName is set before ProjectFileBytes reads the
  // Project table, so the bytes are built from the row with the new name.
  db::Status s = sp.status();
  if (s.ok()) {
    auto rs = database.OpenTable("Project");
    s = rs.ok() ? rs->Write("FileName", ProjectFileNameOf(name)) : rs.status();
  }
  QString message = db::kUnexpectedError;
  if (s.ok()) {
    // The bytes are complete before the disk is touched, so a failure while building them leaves
    // an existing file as it was.
    auto bytes = ProjectFileBytes(database);
    if (!bytes.ok()) {
      s = bytes.status();
    } else if (!QFileInfo(path).absoluteDir().exists()) {
      // The file dialog offers only folders that are there.
      s = db::Status::Error(QStringLiteral("no folder for ") + path);
    } else {
      files::FileStamp stamp;
      // Lives until the end of this block, so the seam is restored before the commit and before a
      // message is shown.
      FailingWrites failing(options.failAfterBytes);
      const files::FileStatus e = files::ReplaceFile(path, *bytes, &stamp);
      if (!e.ok()) {
        s = db::Status::Error(QStringLiteral("cannot write ") + path);
        // Only a failed file replacement has its own text; other failures show the general
        // message.
        message = files::FileErrorText(e);
      } else if (written != nullptr) {
        *written = stamp;
      }
    }
  }
  // The commit comes last, so the new name is kept only after the file has been replaced.
  if (s.ok()) s = sp.Commit();
  ui.SetBusyPointer(false);
  if (!s.ok()) {
    // A savepoint that never began or has already ended is not active and must not be rolled back.
    // The result is dropped because the failure is reported anyway.
    if (sp.active()) (void)sp.Rollback();
    ui.MsgShow(message);
    return false;
  }
  return true;
}

}  // namespace hgn
