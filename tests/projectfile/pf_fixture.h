/*
 * Supplies the steps of a round trip: a test copies the template, fills it with rows, has it
 * written to bytes, and may take those bytes apart with ListSections, change a section and join
 * them again with Assemble before reading them back. Dumps taken before and after a read show
 * whether a refused file left a trace. The database helpers report failures through EXPECT, so a
 * test runs on after one and gets a fallback value such as an empty database or -1.
 */
#pragma once
// Working databases made from the template for the project file tests, a
// recording fake of the windows' side, a lister of a file's sections and a
// dump of a whole database for before/after comparisons.

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "platform/db/db.h"
#include "projectfile/byte_io.h"
#include "projectfile/kind_records.h"
#include "projectfile/project_ui.h"

namespace hgn::testing {

// Keeps what each call passed, so a test can check messages and their order after the read has
// returned. Nothing is shown and nothing blocks.
class FakeUi : public OpenFileUi {
 public:
  void MsgShow(const QString& text) override { messages << text; }
  void SetBusyPointer(bool busy) override { busyCalls.push_back(busy); }
  void LoadBarShow(int64_t total) override { loadTotal = total; }
  void LoadBarSet(int64_t progress) override { progressSteps.push_back(progress); }
  void LoadBarHide() override { ++loadHides; }
  int ShowRetryQuestion(const QString& question, const QString& caption) override {
    questions << question;
    questionCaption = caption;
    // Queued answers are used up front first. Once none is left the reply is cancel, so a caller
    // that keeps asking until it is told to stop does not loop forever.
    return answers.empty() ? kMsgResultCancel : TakeAnswer();
  }
  // Needs a non-empty queue, since front() on an empty vector is undefined; ShowRetryQuestion
  // checks this first.
  int TakeAnswer() {
    int a = answers.front();
    answers.erase(answers.begin());
    return a;
  }

  QStringList messages;
  QStringList questions;
  QString questionCaption;
  std::vector<int> answers;
  std::vector<bool> busyCalls;
  std::vector<int64_t> progressSteps;
  // Starts at -1 so that a bar never shown differs from one shown with a total of 0.
  int64_t loadTotal = -1;
  int loadHides = 0;
};

using Fields = std::initializer_list<std::pair<const char*, db::Value>>;

inline QString TemplatePath() { return db::DataFilePath(QStringLiteral("HGNstd.dat")); }

// A fresh working database in the folder.
inline db::Database FreshWorkingDb(const QTemporaryDir& dir) {
  auto d = db::Database::CopyOfTemplate(TemplatePath(), QStringLiteral("tw"), dir.path());
  EXPECT_TRUE(d.ok()) << d.message().toStdString();
  return d.ok() ? std::move(d).value() : db::Database();
}

inline db::Database TypesDb() {
  auto d = db::Database::Open(db::DataFilePath(QStringLiteral("HGNtype.dat")), db::OpenMode::ReadOnly);
  EXPECT_TRUE(d.ok()) << d.message().toStdString();
  return d.ok() ? std::move(d).value() : db::Database();
}

// Appends a copy of the kind's template row with id = its position, live
// unless Disp is given, LayerNo 1, then the fields; returns the position.
inline int AddObject(db::Database& db, const char* table, Fields fields = {}) {
  auto rs = db.OpenTable(table);
  EXPECT_TRUE(rs.ok());
  if (!rs.ok()) return -1;
  // Counted before the append. The template row is included, so a table holding only that row
  // gives 1, and the first object gets id 1.
  auto count = rs->RecordCount();
  auto tmpl = rs->ReadRow();
  EXPECT_TRUE(tmpl.ok());
  db::Row row = *tmpl;
  auto set = [&](const char* name, const db::Value& v) {
    int i = rs->FieldIndex(name);
    EXPECT_GE(i, 0) << table << "." << name;
    if (i >= 0) row[static_cast<std::size_t>(i)] = v;
  };
  set("id", static_cast<long long>(*count));
  set("LayerNo", 1);
  set("Disp", true);
  if (std::string(table) == "Table") set("CData", 1);
  if (std::string(table) == "Picture") set("PData", 1);
  // Applied last, so the caller's fields win over the defaults above: {"Disp", false} makes a row
  // that is not live. A name the table lacks fails the test and is skipped.
  for (const auto& [n, v] : fields) set(n, v);
  EXPECT_TRUE(rs->AppendRow(row).ok());
  return static_cast<int>(*count);
}

inline void Exec(db::Database& db, const std::string& sql, std::initializer_list<db::Value> params = {}) {
  db::Status s = db.Exec(sql, params);
  EXPECT_TRUE(s.ok()) << s.message().toStdString() << " in " << sql;
}

inline void CreateFromType(db::Database& db, const std::string& name, const char* templ) {
  db::Status s = db::CreateTableFromTemplate(db, name, templ);
  EXPECT_TRUE(s.ok()) << s.message().toStdString();
}

// Appends a row to LB(layer).
inline void AddListRow(db::Database& db, int layer, int obj, int dms, bool shown = true, bool fcs = false) {
  Exec(db, "INSERT INTO " + db::Quoted(db::Indexed("LB", layer)) + " (\"Obj\", \"Dms\", \"Fcs\", \"Dsp\") VALUES (?1, ?2, ?3, ?4)",
       {obj, dms, db::Value(fcs), db::Value(shown)});
}

// Takes the list's full table name, such as PList(1), where AddListRow takes only the layer
// number.
inline void AddMember(db::Database& db, const std::string& list, int obj, int dms, bool live = true) {
  Exec(db, "INSERT INTO " + db::Quoted(list) + " (\"Obj\", \"Dms\", \"Disp\") VALUES (?1, ?2, ?3)",
       {obj, dms, db::Value(live)});
}

// One section of a file: its name, count and entries' bytes.
struct SectionInfo {
  std::string name;
  // The count from the section's head. Assemble writes it back unchecked against the entries,
  // which lets a test make a file whose count and data disagree.
  int count = 0;
  QByteArray entries;
  qsizetype offset = 0;  // of the head in the file
};

// The sections after the fixed records, "End" last; empty on a file that
// does not parse.
inline std::vector<SectionInfo> ListSections(const QByteArray& file) {
  std::vector<SectionInfo> out;
  ByteReader in(file);
  QByteArray header;
  db::Row values;
  // The fixed records are decoded only to move the reader past them, as their length is not a
  // constant here; the values are overwritten each time and dropped.
  if (!in.Raw(24, header) || !DecodeRecord(ProjectRecordLayout(), in, values) ||
      !DecodeRecord(ShadeRecordLayout(), in, values))
    return {};
  for (int i = 0; i < 10; ++i)
    if (!DecodeRecord(LayerRecordLayout(), in, values)) return {};
  while (true) {
    QString name;
    int16_t count = 0;
    // Taken before the name is read, so it points at the head; Assemble cuts the fixed part off at
    // the first section's offset.
    const qsizetype offset = in.position();
    if (!in.Text(name) || !in.Int16(count)) return {};
    SectionInfo s{name.toStdString(), count, {}, offset};
    const qsizetype start = in.position();
    // Ends the list whatever its count says, and bytes behind it are not kept.
    if (s.name == "End") {
      out.push_back(s);
      return out;
    }
    int16_t kind = KindOfTableName(s.name);
    // A count of zero or below reads no entries, and the section is still listed.
    for (int e = 0; e < count; ++e) {
      bool ok = true;
      if (kind > 0) {
        ok = DecodeRecord(KindRecordLayout(kind), in, values);
      } else {
        const std::string p = s.name.substr(0, 2);
        qsizetype size = 0;
        // Bytes per entry for names that are no kind, chosen by the name's form. PList(2) gives 6,
        // Ly1Part gives 88 by its ending, Ly1Gp2 gives 12 by its G, and Ly1MTL3 falls through to
        // 16. A wrong size would shift the start of every later section.
        if (p == "PL" || p == "SL" || p == "LB") size = 6;
        else if (p == "mS") size = 4;
        else if (p == "Pa" || (p == "Ly" && s.name.size() > 4 && s.name.substr(s.name.size() - 4) == "Part")) size = 88;
        else if (p == "Ly" && s.name.find('G') != std::string::npos) size = 12;
        else size = 16;
        QByteArray skip;
        ok = in.Raw(size, skip);
      }
      if (!ok) return {};
    }
    // Kept as raw bytes, so an unchanged section goes back into a file exactly as it came.
    s.entries = file.mid(start, in.position() - start);
    out.push_back(s);
  }
}

inline std::vector<std::string> SectionNames(const QByteArray& file) {
  std::vector<std::string> names;
  for (const auto& s : ListSections(file)) names.push_back(s.name);
  return names;
}

// The pointer leads into the caller's vector: it must outlive the use, and adding or removing
// sections may invalidate it. Null when no section has the name.
inline const SectionInfo* FindSection(const std::vector<SectionInfo>& sections, const std::string& name) {
  for (const auto& s : sections)
    if (s.name == name) return &s;
  return nullptr;
}

// A file made of the fixed part of file (everything before its first
// section) and the sections given.
inline QByteArray Assemble(const QByteArray& file, const std::vector<SectionInfo>& sections) {
  const auto original = ListSections(file);
  // Without a parsed first section there is no place to cut, so the result is empty; callers can
  // test for that.
  if (original.empty()) return {};
  ByteWriter w;
  w.Raw(file.left(original.front().offset));
  for (const auto& s : sections) {
    (void)w.Text(QString::fromStdString(s.name));
    w.Int16(static_cast<int16_t>(s.count));
    w.Raw(s.entries);
  }
  return w.take();
}

// The little-endian 16-bit numbers of a section's entries.
inline std::vector<int16_t> Int16s(const QByteArray& bytes) {
  std::vector<int16_t> v;
  ByteReader in(bytes);
  int16_t x = 0;
  while (in.Int16(x)) v.push_back(x);
  return v;
}

// Every table with every row as text, for before/after comparisons.
inline std::map<std::string, std::vector<std::string>> Dump(db::Database& db) {
  std::map<std::string, std::vector<std::string>> out;
  auto names = db.TableNames();
  EXPECT_TRUE(names.ok());
  if (!names.ok()) return out;
  for (const std::string& t : *names) {
    // Ordering by rowid keeps the row order the same between two dumps, so they can be compared
    // directly.
    auto q = db.Prepare("SELECT * FROM " + db::Quoted(t) + " ORDER BY rowid");
    EXPECT_TRUE(q.ok());
    // Makes the table's entry even when it has no rows, so an empty table created or dropped
    // between two dumps shows as a difference.
    auto& rows = out[t];
    while (true) {
      auto step = q->Step();
      if (!step.ok() || !*step) break;
      std::string line;
      for (int i = 0; i < q->ColumnCount(); ++i) {
        db::Value v = q->Column(i);
        // Null gets its own mark, which sets it apart from an empty text.
        line += v.isNull() ? "<null>" : v.kind() == db::Value::Kind::Text ? v.asText().toStdString()
                                                                          : std::to_string(v.asNumber());
        line += "|";
      }
      rows.push_back(line);
    }
  }
  return out;
}

inline QByteArray ReadAll(const QString& path) {
  QFile f(path);
  // A file that cannot be opened gives the same empty result as an empty one.
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

inline bool WriteAll(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  // A short write counts as failure too, not just a failed open.
  return f.write(bytes) == bytes.size();
}

// The file name the project row of a working database holds.
inline QString FileNameInDb(db::Database& db) {
  auto v = db.Scalar("SELECT \"FileName\" FROM \"Project\"");
  return v.ok() ? v->asText() : QStringLiteral("<error>");
}

}  // namespace hgn::testing
