// Checks of the template and settings databases that the build makes from
// data/*.sql: the tables and columns the program addresses by name and by
// position, the rows a new drawing starts with, and the value lists.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One column as Database::columns reads it from SQLite's table_info. The query returns texts, so
// the two flags are worked out there from the texts "0" and "<null>".
struct Column {
  std::string name;
  std::string type;
  // SQLite reports 0 for a column outside the primary key and otherwise its place within the key,
  // so any value but "0" counts as true.
  bool pk = false;
  // True when the column is declared with a DEFAULT clause. SettingsDatabases requires it to be
  // false everywhere.
  bool hasDefault = false;
};

// A read-only connection to one of the built data files, owned by this object and closed by its
// destructor. Opening can fail without an exception, so a test must check ok() before it runs a
// query. The other readers are all built on query(), which hands back plain texts.
class Database {
 public:
  explicit Database(const std::string& file) {
    // The build or test runner names the data directory in the environment; without it the file is
    // looked for in the current directory.
    const char* dir = std::getenv("HGN_DATA_DIR");
    path_ = std::string(dir ? dir : ".") + "/" + file;
    // Read-only mode without the create flag makes a missing file an error. Otherwise SQLite would
    // make an empty database, and the tests would report missing tables instead of a missing file.
    if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
      // SQLite usually returns a handle even when opening fails, and it has to be closed. Setting
      // it to null makes ok() false and turns the close in the destructor into a no-op.
      sqlite3_close(db_);
      db_ = nullptr;
    }
  }
  ~Database() { sqlite3_close(db_); }
  // A copy would share the handle, and both destructors would close it.
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // This tells only that the open call succeeded. SQLite reads the content later, so a file that
  // is not a database first shows up as a failed query.
  bool ok() const { return db_ != nullptr; }
  const std::string& path() const { return path_; }

  // Rows of a query as texts (NULL as the marker "<null>").
  std::vector<std::vector<std::string>> query(const std::string& sql,
                                              const std::string& param = {}) const {
    std::vector<std::vector<std::string>> rows;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
      // A statement that does not compile is recorded as a test failure, but execution goes on
      // with an empty result. Callers must therefore cope with no rows. Nothing needs finalizing
      // here, since a failed prepare leaves the statement null.
      ADD_FAILURE() << path_ << ": " << sqlite3_errmsg(db_) << " in " << sql;
      return rows;
    }
    // An empty param means that nothing is bound, and an unbound placeholder counts as NULL.
    // SQLITE_TRANSIENT makes SQLite take its own copy of the text.
    if (!param.empty()) sqlite3_bind_text(st, 1, param.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(st) == SQLITE_ROW) {
      std::vector<std::string> row;
      for (int i = 0; i < sqlite3_column_count(st); ++i) {
        const unsigned char* t = sqlite3_column_text(st, i);
        // For NULL the text pointer is null, and building a string from it would be undefined, so
        // the marker is used instead.
        row.push_back(sqlite3_column_type(st, i) == SQLITE_NULL ? "<null>"
                                                                 : reinterpret_cast<const char*>(t));
      }
      rows.push_back(row);
    }
    sqlite3_finalize(st);
    return rows;
  }

  std::set<std::string> tables() const {
    std::set<std::string> names;
    // SQLite's own bookkeeping tables, such as the one behind AUTOINCREMENT, would be listed too
    // and would break the exact comparisons of table sets.
    for (auto& r : query("SELECT name FROM sqlite_master WHERE type = 'table'")) names.insert(r[0]);
    return names;
  }

  std::vector<Column> columns(const std::string& table) const {
    std::vector<Column> cols;
    for (auto& r : query("SELECT name, type, pk, dflt_value FROM pragma_table_info(?) ORDER BY cid",
                         table))
      cols.push_back({r[0], r[1], r[2] != "0", r[3] != "<null>"});
    return cols;
  }

  // The columns the program sees: the hidden "_"-columns left out.
  std::vector<Column> visibleColumns(const std::string& table) const {
    // Only an underscore at the very start hides a column: "_ord" is dropped, while "Pt(1)_X"
    // stays.
    std::vector<Column> cols;
    for (auto& c : columns(table))
      if (c.name.rfind('_', 0) != 0) cols.push_back(c);
    return cols;
  }

  // Returns -1 when the query fails, so a missing table cannot pass for an empty one.
  long long count(const std::string& table) const {
    auto r = query("SELECT count(*) FROM " + quoted(table));
    return r.empty() ? -1 : std::stoll(r[0][0]);
  }

  // Rows in the order every walk of the program takes: by the primary key.
  std::vector<std::vector<std::string>> rows(const std::string& table,
                                             const std::string& cols = "*") const {
    // The first column is taken as the key without looking at its pk flag; the tests check
    // separately that the key stands first. For a missing table the fallback only lets the query
    // run into its error and be reported.
    std::string key = columns(table).empty() ? "rowid" : quoted(columns(table)[0].name);
    // The column list goes into the SQL as it is, so callers must quote names with brackets
    // themselves.
    return query("SELECT " + cols + " FROM " + quoted(table) + " ORDER BY " + key);
  }

  // Names such as LB(1) or Pt(1)_X are valid in SQL only inside double quotes. The name itself
  // must not contain a double quote, as none is escaped here.
  static std::string quoted(const std::string& name) { return "\"" + name + "\""; }

 private:
  std::string path_;
  sqlite3* db_ = nullptr;
};

// Field lists are written compactly: "Name:T" with T one of I (Integer),
// L (Long), S (Single), B (Boolean), D (Date), T (Text); "Pt(1..2)_XY:S"
// stands for Pt(1)_X, Pt(1)_Y, Pt(2)_X, Pt(2)_Y; "Zp(1..3):S" for Zp(1) to
// Zp(3); "FONT" for the five font fields.
struct Field {
  std::string name;
  char type;
};

// Splits the text at blanks and handles each token as the FONT shorthand, a plain field or a
// numbered range. The order of the output matters, because the tests compare it with the table
// column by column.
std::vector<Field> expand(const std::string& text) {
  std::vector<Field> out;
  std::istringstream in(text);
  std::string tok;
  while (in >> tok) {
    if (tok == "FONT") {
      // The recursion ends after one level, since the inner text does not contain FONT itself.
      for (auto& f : expand("Fn:T Sz:S Sty:I Scn:B Sud:B")) out.push_back(f);
      continue;
    }
    auto colon = tok.rfind(':');
    std::string name = tok.substr(0, colon);
    char type = tok[colon + 1];
    // A token without ".." is taken literally, so "Pt(1)_X" stays one field and its brackets are
    // not examined.
    auto dots = name.find("..");
    if (dots == std::string::npos) {
      out.push_back({name, type});
      continue;
    }
    auto open = name.find('(');
    auto close = name.find(')');
    std::string stem = name.substr(0, open);
    // In "At(1..4)_XY" the bracket opens at 2, the dots start at 4 and the bracket closes at 7.
    // That leaves "1" before the dots, "4" after them and "_XY" as the rest. The lengths are
    // computed, so a two-digit end as in "DispLayer(1..10)" works too.
    int from = std::stoi(name.substr(open + 1, dots - open - 1));
    int to = std::stoi(name.substr(dots + 2, close - dots - 2));
    std::string rest = name.substr(close + 1);
    for (int i = from; i <= to; ++i) {
      std::string base = stem + "(" + std::to_string(i) + ")";
      // Only the ending "_XY" doubles a field, so "At(1..4)_XY" gives eight fields. Another ending
      // is appended unchanged, and an empty one gives names like "Zp(1)".
      if (rest == "_XY") {
        out.push_back({base + "_X", type});
        out.push_back({base + "_Y", type});
      } else {
        out.push_back({base + rest, type});
      }
    }
  }
  return out;
}

// A letter outside the six gives "?", which no column declares, so a typing error in a layout
// makes the type comparison fail.
std::string declaredType(char t) {
  switch (t) {
    case 'I': return "INT16";
    case 'L': return "INT32";
    case 'S': return "SINGLE";
    case 'B': return "BOOL";
    case 'D': return "DATE";
    case 'T': return "TEXT";
  }
  return "?";
}

// Bytes of a field in the project file, not counting the 2-byte length of a text.
int fixedBytes(const std::vector<Field>& fields) {
  // Long and single take 4 bytes, a date 8, a text 0 and everything else, integer and boolean, 2.
  // For Compas the font fields add 4 + 2 + 2 + 2 = 10, and the whole record comes to 46.
  int n = 0;
  for (auto& f : fields) n += f.type == 'L' || f.type == 'S' ? 4 : f.type == 'D' ? 8 : f.type == 'T' ? 0 : 2;
  return n;
}

// Joining the names lets one comparison cover number, spelling and order, and a failure prints
// both lists in full.
std::string names(const std::vector<Column>& cols) {
  std::string s;
  for (auto& c : cols) s += c.name + " ";
  return s;
}

// It must format exactly like the overload for columns, including the trailing blank, because the
// two results are compared with each other.
std::string names(const std::vector<Field>& fields) {
  std::string s;
  for (auto& f : fields) s += f.name + " ";
  return s;
}

// The kind records of the project file, field by field, with the field count
// and fixed byte count that the record table of the file format gives.
struct KindRecord {
  const char* table;
  // The number of fields after expansion. Texts count here although they add nothing to the fixed
  // byte count, so the two numbers catch different slips in a layout.
  int fields;
  int fixed;
  const char* layout;
};

// Each layout lists the fields in record order and leaves out Disp, which the test adds itself. A
// change to a layout must be matched by its two counts.
const KindRecord kKindRecords[] = {
    {"Compas", 18, 46,
     "id:I ObjName:T CColor:L Pt_X:S Pt_Y:S CStyle:I FONT CFColor:L CBColor:L CBStyle:I "
     "ObjIndex:I Cap:I CLeng:S LayerNo:I"},
    {"Line", 37, 102,
     "id:I ObjName:T LAlign:I ESz:S LBColor:L LBStyle:I LColor:L LStyle:I BWidth:I Cap:T "
     "LData:I LSide:I Edge(1..2):I FONT LFColor:L LForm:I ObjIndex:I Pt(1..2)_XY:S TFlag:B "
     "Wt(1..4)_XY:S Grp:I LayerNo:I"},
    {"Arc", 48, 140,
     "id:I ObjName:T ALign:I At(1..4)_XY:S AngDisp:B RadDisp:B ESz:S ABColor:L ABStyle:I "
     "AColor:L AStyle:I BWidth:I Cap:T ARever:B ASide:I Edge(1..2):I FONT AFColor:L AForm:I "
     "ObjIndex:I PathRoute:I Pt(1..2)_XY:S TFlag:B Wt(1..4)_XY:S Grp:I LayerNo:I"},
    {"Path", 18, 50,
     "id:I ObjName:T PBColor:L PBStyle:I PColor:L PStyle:I BWidth:I PRect_Left:S PRect_Top:S "
     "PRect_Right:S PRect_Bottom:S PCSz:S PCStyle:I PFColor:L PFStyle:I ObjIndex:I Grp:I "
     "LayerNo:I"},
    {"Plot", 46, 126,
     "id:I ObjName:T KBColor:L KBStyle:I KColor:L KStyle(1..3):I KWidth(1..3):I KCap(1..3):I "
     "KFColor:L KFStyle:I FONT KRColor:L PBColor:L PBStyle:I KHiDisp:B ObjIndex:I Cap:T "
     "KLabDisp:B KSiDisp(1..3):B Pt(1..3)_XY:S Zp(1..4):S a_X:S a_Y:S a_Z:S d:S LayerNo:I"},
    {"Road", 17, 54,
     "id:I ObjName:T RColor:L RStyle:I BWidth:I RDist_X:S RDist_Y:S ObjIndex:I RRef_X:L "
     "RRef_Y:L Pt(1..2)_XY:S Zp(1..2):S LayerNo:I"},
    {"Plane", 35, 120,
     "id:I ObjName:T BColor:L BStyle:I DColor:L DStyle:I BWidth:I FColor:L FStyle:I "
     "ObjIndex:I Pt(1..5)_XY:S Zp(1..5):S PRect_Left:S PRect_Top:S PRect_Right:S "
     "PRect_Bottom:S a_X:S a_Y:S a_Z:S d:S Grp:I LayerNo:I"},
    {"Solid", 18, 52,
     "id:I ObjName:T SBColor:L SBStyle:I SColor:L SStyle:I BWidth:I SRect_Left:S SRect_Top:S "
     "SRect_Right:S SRect_Bottom:S SRz(1..2):S SFColor:L SFStyle:I ObjIndex:I Grp:I LayerNo:I"},
    {"Marker", 20, 48,
     "id:I ObjName:T DColor:L Cap:T DForm:I DPos:I mSz:S FONT FColor:L FBColor:L FBStyle:I "
     "ObjIndex:I Pt(1..1)_XY:S Rst:I LayerNo:I"},
    {"Table", 17, 46,
     "id:I ObjName:T BColor:L BStyle:I DColor:L BWidth:I Pos:I Knd:I FColor:L Vsb:B "
     "ObjIndex:I CRect_Left:S CRect_Top:S CRect_Right:S CRect_Bottom:S CData:I LayerNo:I"},
    {"Picture", 18, 44,
     "id:I ObjName:T BStyle:I Cap:T PData:I PRect_Left:S PRect_Top:S PRect_Right:S "
     "PRect_Bottom:S ObjIndex:I PRef:I PicScale:I PA_X:S PA_Y:S Pos:I Sy6:I HiDisp:B "
     "LayerNo:I"},
};

// The fixed records of the project file: the tables Project, Shade and Layer.
const KindRecord kSettingsRecords[] = {
    {"Project", 14, 20,
     "FileName:T Address:T Company:T Desighner:T DrawDate:D EavesHeight:I PaperForm:I "
     "PaperSize:I ProjectName:T ProjectNo:T UseZoning:I SetBack:I PrnArea:I PrnStr:T"},
    {"Shade", 7, 24,
     "Declination:I Latitude:S Longitude:S MsLevel:I ObservedTime:D Restriction1:I "
     "Restriction5:I"},
    {"Layer", 50, 118,
     "LayerName:T Azimuth:S DispLayer(1..10):B DrawingName:T DrawingNo:T MergeLeft:S "
     "MergeTop:S MergeRight:S MergeBottom:S OriginCenter:B OriginLeft:S OriginTop:S "
     "OriginVisible:B LayerScale:I LayerZoom:I Sy6:I Zm7:I ZuLeft:I ZuTop:I NowObj:I NowLB:I "
     "NowEdg:I Zf:B GL:S MLCng:B SLCng:B TLCng:B PTCng:B GLCng:B BMLDsp:B MSLDsp:B MTLDsp:B "
     "CanDsp:B GpDsp:B PSzDsp:B Calculation:I MsInterval:I Zp(1..2)_XY:S"},
};

// The same eleven tables as in kKindRecords. A new kind has to be entered in both, as some tests
// walk this list and others walk the records.
const char* const kKindTables[] = {"Compas", "Line",  "Arc",    "Path",  "Plot",   "Road",
                                   "Plane",  "Solid", "Marker", "Table", "Picture"};

// All eight tables share the layout kSegment and start without rows.
const char* const kSegmentCopies[] = {"FcsBL0", "FcsML0", "FcsML5", "FcsML10",
                                      "RetBL0", "RetML0", "RetML5", "RetML10"};

const char* const kSegment = "Pt(1..2)_XY:S";
// The points are written out one by one because each Zp follows its own X and Y. The range
// "Pt(1..4)_XY" would put all eight coordinates before the first Zp.
const char* const kSelection =
    "Obj:I Dms:I Lns:I Grp:I Pt(1)_X:S Pt(1)_Y:S Zp(1):S Pt(2)_X:S Pt(2)_Y:S Zp(2):S "
    "Pt(3)_X:S Pt(3)_Y:S Zp(3):S Pt(4)_X:S Pt(4)_Y:S Zp(4):S";

// Compares the visible columns with a layout, first the names and then the types.
void expectColumns(const Database& db, const std::string& table, const std::vector<Field>& want) {
  auto got = db.visibleColumns(table);
  // This must be an ASSERT: the loop below indexes got by the size of want, and equal name lists
  // guarantee equal lengths. It leaves only this helper, so the calling test carries on.
  ASSERT_EQ(names(got), names(want)) << db.path() << " " << table;
  for (size_t i = 0; i < want.size(); ++i)
    EXPECT_EQ(got[i].type, declaredType(want[i].type)) << table << "." << want[i].name;
}

// The hidden ordinal column first, as every table that is not a kind table has it.
void expectOrdinalFirst(const Database& db, const std::string& table) {
  auto cols = db.columns(table);
  // A missing table yields an empty column list, so this check has to come before cols[0] is read.
  ASSERT_FALSE(cols.empty()) << db.path() << " has no table " << table;
  EXPECT_EQ(cols[0].name, "_ord") << table;
  EXPECT_EQ(cols[0].type, "INTEGER") << table;
  EXPECT_TRUE(cols[0].pk) << table;
}

// The expected set has 6 single tables, 11 kinds, 10 layer lists and 8 segment tables, 35 in all.
// Comparing whole sets reports a surplus table as well as a missing one.
TEST(TemplateDatabase, HoldsExactlyTheDocumentTables) {
  Database db("HGNstd.dat");
  ASSERT_TRUE(db.ok()) << db.path();
  std::set<std::string> want = {"Project", "Shade", "Layer", "FcsObj", "RetObj", "AnsObj"};
  for (auto t : kKindTables) want.insert(t);
  for (int n = 1; n <= 10; ++n) want.insert("LB(" + std::to_string(n) + ")");
  for (auto t : kSegmentCopies) want.insert(t);
  EXPECT_EQ(db.tables(), want);
}

TEST(TemplateDatabase, KindTablesFollowTheProjectFileRecords) {
  Database db("HGNstd.dat");
  ASSERT_TRUE(db.ok()) << db.path();
  for (auto& rec : kKindRecords) {
    SCOPED_TRACE(rec.table);
    auto fields = expand(rec.layout);
    // The transcription agrees with the record table's own counts.
    EXPECT_EQ(int(fields.size()), rec.fields);
    EXPECT_EQ(fixedBytes(fields), rec.fixed);
    // Added only after the two counts are checked, since it would raise both of them.
    fields.push_back({"Disp", 'B'});  // not in the record; always the last column

    auto cols = db.columns(rec.table);
    EXPECT_EQ(names(cols), names(fields));
    // The checks below index cols by field number, so a table with other columns is left here and
    // the next one is tried.
    if (names(cols) != names(fields)) continue;
    // The layout gives id as a 16-bit integer, but as the primary key it is declared INTEGER. It
    // is checked apart, and the type loop starts at 1.
    EXPECT_EQ(cols[0].type, "INTEGER");
    EXPECT_TRUE(cols[0].pk);
    for (size_t i = 1; i < fields.size(); ++i)
      EXPECT_EQ(cols[i].type, declaredType(fields[i].type)) << fields[i].name;
  }
}

// Unlike the kind tables, these carry the hidden ordinal, so they are compared through
// visibleColumns, which leaves it out.
TEST(TemplateDatabase, SettingsTablesFollowTheProjectFileRecords) {
  Database db("HGNstd.dat");
  ASSERT_TRUE(db.ok()) << db.path();
  for (auto& rec : kSettingsRecords) {
    SCOPED_TRACE(rec.table);
    auto fields = expand(rec.layout);
    EXPECT_EQ(int(fields.size()), rec.fields);
    EXPECT_EQ(fixedBytes(fields), rec.fixed);
    expectOrdinalFirst(db, rec.table);
    expectColumns(db, rec.table, fields);
  }
}

TEST(TemplateDatabase, KindTablesHoldOnlyACompleteTemplateRow) {
  Database db("HGNstd.dat");
  ASSERT_TRUE(db.ok()) << db.path();
  for (auto t : kKindTables) {
    SCOPED_TRACE(t);
    auto rows = db.rows(t);
    EXPECT_EQ(rows.size(), 1u);
    // EXPECT with continue, instead of ASSERT, lets the remaining kinds be checked, while rows[0]
    // is still reached only when it exists.
    if (rows.size() != 1u) continue;
    auto cols = db.columns(t);
    // Keyed by column name so that the checks below do not depend on position. Looking up an
    // absent column yields an empty string, which fails the comparison.
    std::map<std::string, std::string> row;
    for (size_t i = 0; i < cols.size(); ++i) {
      row[cols[i].name] = rows[0][i];
      // A new object copies every column of this row; the project file
      // writer fails on a column without a value.
      EXPECT_NE(rows[0][i], "<null>") << cols[i].name;
    }
    EXPECT_EQ(row["id"], "0");
    EXPECT_FALSE(row["ObjName"].empty());
    // No blank or bracket: the object list finds an object by its name.
    EXPECT_EQ(row["ObjName"].find_first_of(" ()"), std::string::npos);
    EXPECT_EQ(row["ObjIndex"], "0");
    // Live, so that its copies are live; in no layer, so no scan takes it.
    EXPECT_EQ(row["Disp"], "-1");
    EXPECT_EQ(row["LayerNo"], "0");
    // References of a new object point nowhere.
    for (auto ref : {"Grp", "RRef_X", "RRef_Y", "PRef"})
      if (row.count(ref)) {
        // Kinds differ in their reference columns: Line has Grp, Road has RRef_X and RRef_Y,
        // Picture has PRef. The count test passes over those a kind lacks.
        EXPECT_EQ(row[ref], "0") << ref;
      }
  }
}

TEST(TemplateDatabase, SettingsRowsAreOneProjectOneShadeAndTenLayers) {
  Database db("HGNstd.dat");
  ASSERT_TRUE(db.ok()) << db.path();
  EXPECT_EQ(db.count("Project"), 1);
  EXPECT_EQ(db.count("Shade"), 1);
  EXPECT_EQ(db.count("Layer"), 10);
  for (auto t : {"Project", "Shade", "Layer"})
    for (auto& row : db.rows(t))
      for (auto& v : row) EXPECT_NE(v, "<null>") << t;

  auto layers = db.rows("Layer", "\"LayerName\"");
  std::set<std::string> distinct;
  for (auto& r : layers) {
    // Duplicate names collapse in the set, so a size of 10 below proves that all ten differ.
    distinct.insert(r[0]);
    EXPECT_EQ(r[0].find_first_of(" ()"), std::string::npos) << r[0];
  }
  EXPECT_EQ(distinct.size(), 10u);
  // Row k-1 is layer k: its own flag is the one set among DispLayer(1..10).
  std::string sel;
  // Builds a quoted list, "DispLayer(1)", "DispLayer(2)" and so on, so that index i - 1 of a
  // result row is the flag for layer i.
  for (int i = 1; i <= 10; ++i) sel += std::string(i > 1 ? ", " : "") + "\"DispLayer(" + std::to_string(i) + ")\"";
  // The rows come back in key order, which is what ties row k - 1 to layer k. A true flag is
  // stored as -1.
  auto disp = db.rows("Layer", sel);
  for (int k = 1; k <= 10; ++k)
    for (int i = 1; i <= 10; ++i)
      EXPECT_EQ(disp[k - 1][i - 1], i == k ? "-1" : "0") << "layer " << k << " DispLayer(" << i << ")";
  // The contour increment 0 means "not set yet"; the stale flags are set.
  for (auto& r : db.rows("Layer", "\"Zp(2)_Y\", \"MLCng\", \"SLCng\", \"TLCng\", \"PTCng\", \"GLCng\"")) {
    // Compared as a number, because the stored zero may come back as "0" or "0.0".
    EXPECT_EQ(std::stod(r[0]), 0.0);
    // Index 0 is the contour increment; the five flags follow it.
    for (size_t i = 1; i < r.size(); ++i) EXPECT_EQ(r[i], "-1");
  }
}

// Each list starts with one row of zeros at position 0, so rows appended later begin at position
// 1.
TEST(TemplateDatabase, LayerListsHoldTheLayersOwnRow) {
  Database db("HGNstd.dat");
  ASSERT_TRUE(db.ok()) << db.path();
  for (int n = 1; n <= 10; ++n) {
    std::string t = "LB(" + std::to_string(n) + ")";
    SCOPED_TRACE(t);
    expectOrdinalFirst(db, t);
    expectColumns(db, t, expand("Obj:I Dms:I Fcs:B Dsp:B"));
    // The columns are named so that the hidden ordinal stays out of the comparison; its value is
    // not checked.
    auto rows = db.rows(t, "\"Obj\", \"Dms\", \"Fcs\", \"Dsp\"");
    EXPECT_EQ(rows.size(), 1u);
    if (rows.size() != 1u) continue;
    EXPECT_EQ(rows[0], (std::vector<std::string>{"0", "0", "0", "0"}));
  }
}

// The three selection tables are checked against one shared layout, and so are the eight segment
// tables. A column added to just one of a group fails here.
TEST(TemplateDatabase, SelectionTablesAndLineCopiesStartEmpty) {
  Database db("HGNstd.dat");
  ASSERT_TRUE(db.ok()) << db.path();
  // Whole rows move between the three with INSERT ... SELECT *: same columns, same order.
  for (auto t : {"FcsObj", "RetObj", "AnsObj"}) {
    SCOPED_TRACE(t);
    expectOrdinalFirst(db, t);
    expectColumns(db, t, expand(kSelection));
    EXPECT_EQ(db.count(t), 0);
  }
  for (auto t : kSegmentCopies) {
    SCOPED_TRACE(t);
    expectOrdinalFirst(db, t);
    expectColumns(db, t, expand(kSegment));
    EXPECT_EQ(db.count(t), 0);
  }
}

TEST(TypeTemplates, HoldTheFiveTemplatesWithoutRows) {
  Database db("HGNtype.dat");
  ASSERT_TRUE(db.ok()) << db.path();
  // Maps each template to its visible columns. The rules fixture makes its member lists from
  // "List", so a change there reaches those tests too.
  const std::map<std::string, std::string> want = {
      {"Sen", kSegment},
      {"D3", "X:S Y:S Z:S"},
      {"List", "Obj:I Dms:I Disp:B"},
      {"Part", "Dms:I Knd:I DStyle(1..4):I Pt(1..5)_XY:S Zp(1..5):S a_X:S a_Y:S a_Z:S d:S"},
      {"mS", "X:I Y:I"},
  };
  std::set<std::string> wantNames;
  for (auto& [name, layout] : want) {
    SCOPED_TRACE(name);
    wantNames.insert(name);
    expectOrdinalFirst(db, name);
    expectColumns(db, name, expand(layout));
    EXPECT_EQ(db.count(name), 0);
  }
  // The loop shows that each expected table is present and right; this comparison also rejects
  // tables beyond the five.
  EXPECT_EQ(db.tables(), wantNames);
}

// Kind rows move between the drawing and the store in both directions, so the two files must agree
// in column names, order and types, apart from the key.
TEST(CopyStore, KindTablesHaveTheWorkingDatabasesColumns) {
  Database store("HGNcopy.dat");
  Database std("HGNstd.dat");
  ASSERT_TRUE(store.ok()) << store.path();
  ASSERT_TRUE(std.ok()) << std.path();
  std::set<std::string> want = {"Con"};
  expectOrdinalFirst(store, "Con");
  expectColumns(store, "Con", expand("Obj:I"));
  EXPECT_EQ(store.count("Con"), 0);
  for (auto t : kKindTables) {
    SCOPED_TRACE(t);
    want.insert(t);
    // Rows keep their copy order; "id" is the position in the source drawing.
    expectOrdinalFirst(store, t);
    auto got = store.visibleColumns(t);
    // The working database is read with columns(), as its kind tables start with id and have no
    // hidden ordinal. The store's tables have one, so it is removed above before the two are
    // compared.
    auto doc = std.columns(t);
    EXPECT_EQ(names(got), names(doc));
    // The test for an empty list is needed as well: if both files lacked the table, the names
    // would match and got[0] would be read out of range.
    if (got.empty() || names(got) != names(doc)) continue;
    // In the store id is ordinary data and _ord is the key, so two copied rows may carry the same
    // id. Hence the plain 16-bit type and a type loop that starts at 1.
    EXPECT_EQ(got[0].type, "INT16");
    for (size_t i = 1; i < doc.size(); ++i) EXPECT_EQ(got[i].type, doc[i].type) << doc[i].name;
    EXPECT_EQ(store.count(t), 0);
  }
  EXPECT_EQ(store.tables(), want);
}

// Value lists: the number of rows that each property's drop-down offers.
struct ListSize {
  const char* table;
  int rows;
};

// Besides giving the sizes, this is the complete set of tables expected in the file, so a new list
// must be entered here too.
const ListSize kListSizes[] = {
    {"EVSTR", 2}, {"UZSTR", 10}, {"LASTR", 2},  {"PSSTR", 7}, {"LZSTR", 3},  {"DCSTR", 3},
    {"TVSTR", 3}, {"MLSTR", 3},  {"L1STR", 3},  {"L5STR", 3}, {"LGSTR", 3},  {"LHSTR", 2},
    {"LSSTR", 6}, {"LESTR", 11}, {"LDSTR", 3},  {"LPSTR", 22}, {"LMSTR", 4}, {"LBSTR", 2},
    {"LCSTR", 3}, {"LFSTR", 20}, {"LKSTR", 4},  {"LTSTR", 4}, {"LISTR", 5},  {"LVSTR", 6},
    {"DPSTR", 8}, {"TPSTR", 10}, {"LWSTR", 4},  {"LQSTR", 2}, {"MKSTR", 3},  {"ZMSTR", 8},
    {"ECom", 14},
};

TEST(ValueLists, EveryListHasItsRowsOfText) {
  Database db("HGNlst.dat");
  ASSERT_TRUE(db.ok()) << db.path();
  std::set<std::string> want;
  for (auto& l : kListSizes) {
    SCOPED_TRACE(l.table);
    want.insert(l.table);
    expectOrdinalFirst(db, l.table);
    expectColumns(db, l.table, expand("head:T"));
    auto rows = db.rows(l.table, "\"head\"");
    EXPECT_EQ(int(rows.size()), l.rows);
    for (auto& r : rows) {
      // The marker for NULL is itself a non-empty text, so the check for an empty string alone
      // would let NULL through.
      EXPECT_NE(r[0], "<null>");
      EXPECT_FALSE(r[0].empty());
    }
  }
  EXPECT_EQ(db.tables(), want);
}

// Codes whose meaning the program fixes: row `code` of the list names it.
struct FixedCode {
  const char* table;
  // Counts from 0 in the order of the hidden ordinal, so inserting a row in the middle of a list
  // shifts every later code.
  int code;
  const char* text;
};

// Only some of the codes are pinned to a text. The rest are covered just by the row counts in
// kListSizes.
const FixedCode kFixedCodes[] = {
    {"DCSTR", 0, "冬至"},     {"DCSTR", 1, "春秋分"},   {"DCSTR", 2, "夏至"},
    {"MLSTR", 0, "1.5m"},     {"MLSTR", 1, "4m"},       {"MLSTR", 2, "6.5m"},
    {"L1STR", 0, "2時間"},    {"L1STR", 1, "2.5時間"},  {"L1STR", 2, "3時間"},
    {"L5STR", 0, "3時間"},    {"L5STR", 1, "4時間"},    {"L5STR", 2, "5時間"},
    {"LASTR", 0, "縦"},       {"LASTR", 1, "横"},
    {"PSSTR", 0, "A0"},       {"PSSTR", 3, "A3"},       {"PSSTR", 6, "A6"},
    {"LZSTR", 0, "2分"},      {"LZSTR", 1, "1分"},      {"LZSTR", 2, "30秒"},
    {"TVSTR", 0, "規制時間"}, {"TVSTR", 1, "1時間"},    {"TVSTR", 2, "30分"},
    {"LSSTR", 0, "なし"},     {"LSSTR", 1, "実線"},     {"LSSTR", 2, "破線"},
    {"LSSTR", 3, "点線"},     {"LSSTR", 4, "一点鎖線"}, {"LSSTR", 5, "二点鎖線"},
    {"LBSTR", 0, "透明"},     {"LBSTR", 1, "不透明"},   {"LFSTR", 0, "なし"},
    {"LCSTR", 0, "なし"},     {"LCSTR", 1, "面取り"},   {"LCSTR", 2, "丸め"},
    {"LESTR", 0, "なし"},     {"LESTR", 1, "黒丸"},     {"LESTR", 3, "矢印"},
    {"LESTR", 9, "文字"},     {"LESTR", 10, "文字"},
    {"LHSTR", 0, "順方向"},   {"LHSTR", 1, "逆方向"},
    {"LGSTR", 0, "左"},       {"LGSTR", 1, "中央"},     {"LGSTR", 2, "右"},
    {"LPSTR", 0, "なし"},     {"LPSTR", 1, "所在地"},   {"LPSTR", 2, "角度"},
    {"LPSTR", 3, "会社"},     {"LPSTR", 4, "日影時期"}, {"LPSTR", 5, "設計者"},
    {"LPSTR", 6, "作成日"},   {"LPSTR", 12, "長さ"},    {"LPSTR", 13, "測定面"},
    {"LPSTR", 14, "緯度"},    {"LPSTR", 9, "経度"},     {"LPSTR", 18, "10m"},
    {"LPSTR", 19, "5m"},      {"LPSTR", 20, "縮尺"},    {"LPSTR", 21, "用途地域"},
    {"LKSTR", 0, "なし"},     {"LISTR", 0, "なし"},     {"LTSTR", 3, "日影"},
    {"LVSTR", 0, "白丸"},     {"LVSTR", 1, "黒丸"},     {"LVSTR", 5, "黒三角"},
    {"DPSTR", 0, "上"},       {"DPSTR", 1, "下"},       {"DPSTR", 2, "右"},
    {"DPSTR", 3, "左"},       {"DPSTR", 4, "右上"},     {"DPSTR", 7, "左下"},
    {"TPSTR", 0, "任意"},     {"TPSTR", 1, "左上"},     {"TPSTR", 5, "中央"},
    {"TPSTR", 9, "右下"},
    {"LWSTR", 0, "敷地面積"}, {"LWSTR", 1, "平均地盤面算定表"},
    {"LWSTR", 2, "平均地盤面算定図"}, {"LWSTR", 3, "日影時間"},
    {"MKSTR", 1, "5m"},       {"MKSTR", 2, "10m"},
    {"ZMSTR", 0, "全体"},     {"ZMSTR", 1, "25 %"},     {"ZMSTR", 4, "100 %"},
    {"ZMSTR", 6, "400 %"},    {"ZMSTR", 7, "指定"},
    {"UZSTR", 2, "第一種中高層住居専用地域"}, {"UZSTR", 9, "用途地域の指定のない区域"},
    {"EVSTR", 0, "軒高7m"},   {"EVSTR", 1, "高さ10m"},
    {"ECom", 0, "作図"},      {"ECom", 1, "切り取り"},  {"ECom", 2, "ｺﾋﾟｰ"},
    {"ECom", 3, "貼り付け"},  {"ECom", 4, "条件付き"},  {"ECom", 5, "削除"},
    {"ECom", 6, "すべて選択"}, {"ECom", 7, "変形"},     {"ECom", 8, "移動"},
    {"ECom", 9, "反転"},      {"ECom", 10, "ﾊﾟｽ登録"},  {"ECom", 11, "ﾊﾟｽ解除"},
    {"ECom", 12, "立体登録"}, {"ECom", 13, "立体解除"},
};

TEST(ValueLists, RowsStandInCodeOrder) {
  Database db("HGNlst.dat");
  ASSERT_TRUE(db.ok()) << db.path();
  for (auto& c : kFixedCodes) {
    auto rows = db.rows(c.table, "\"head\"");
    // Stops the whole test when the list is too short, because the next line indexes rows by this
    // code.
    ASSERT_LT(c.code, int(rows.size())) << c.table;
    // Searches for the text within the entry, so an entry with more words around it still passes.
    EXPECT_NE(rows[c.code][0].find(c.text), std::string::npos)
        << c.table << " code " << c.code << " is \"" << rows[c.code][0] << "\"";
  }
}

// Every coded column of the template's rows holds a code of its list.
struct CodedColumn {
  const char* table;
  const char* column;
  const char* list;
};

const CodedColumn kCodedColumns[] = {
    {"Project", "EavesHeight", "EVSTR"}, {"Project", "UseZoning", "UZSTR"},
    {"Project", "PaperForm", "LASTR"},   {"Project", "PaperSize", "PSSTR"},
    {"Shade", "Declination", "DCSTR"},   {"Shade", "MsLevel", "MLSTR"},
    {"Shade", "Restriction1", "L1STR"},  {"Shade", "Restriction5", "L5STR"},
    {"Layer", "Calculation", "LZSTR"},   {"Layer", "MsInterval", "TVSTR"},
    {"Layer", "LayerZoom", "ZMSTR"},
    {"Compas", "CStyle", "LTSTR"},       {"Compas", "Cap", "LISTR"},
    {"Compas", "CBStyle", "LBSTR"},
    {"Line", "LAlign", "LGSTR"},         {"Line", "LStyle", "LSSTR"},
    {"Line", "LData", "LPSTR"},          {"Line", "LSide", "LDSTR"},
    {"Line", "Edge(1)", "LESTR"},        {"Line", "Edge(2)", "LESTR"},
    {"Line", "LForm", "LMSTR"},          {"Line", "LBStyle", "LBSTR"},
    {"Arc", "ALign", "LGSTR"},           {"Arc", "AStyle", "LSSTR"},
    {"Arc", "ASide", "LDSTR"},           {"Arc", "Edge(1)", "LESTR"},
    {"Arc", "Edge(2)", "LESTR"},         {"Arc", "AForm", "LMSTR"},
    {"Arc", "PathRoute", "LHSTR"},       {"Arc", "ABStyle", "LBSTR"},
    {"Path", "PBStyle", "LBSTR"},        {"Path", "PStyle", "LSSTR"},
    {"Path", "PCStyle", "LCSTR"},        {"Path", "PFStyle", "LFSTR"},
    {"Plot", "KBStyle", "LBSTR"},        {"Plot", "KStyle(1)", "LSSTR"},
    {"Plot", "KStyle(2)", "LSSTR"},      {"Plot", "KStyle(3)", "LSSTR"},
    {"Plot", "KCap(1)", "LKSTR"},        {"Plot", "KCap(2)", "LKSTR"},
    {"Plot", "KCap(3)", "LKSTR"},        {"Plot", "KFStyle", "LFSTR"},
    {"Plot", "PBStyle", "LBSTR"},
    {"Road", "RStyle", "LSSTR"},
    {"Plane", "BStyle", "LBSTR"},        {"Plane", "DStyle", "LSSTR"},
    {"Plane", "FStyle", "LFSTR"},
    {"Solid", "SBStyle", "LBSTR"},       {"Solid", "SStyle", "LSSTR"},
    {"Solid", "SFStyle", "LFSTR"},
    {"Marker", "DForm", "LVSTR"},        {"Marker", "DPos", "DPSTR"},
    {"Marker", "Rst", "MKSTR"},          {"Marker", "FBStyle", "LBSTR"},
    {"Table", "BStyle", "LBSTR"},        {"Table", "Pos", "TPSTR"},
    {"Table", "Knd", "LWSTR"},
    {"Picture", "BStyle", "LBSTR"},      {"Picture", "Pos", "TPSTR"},
};

// Joins two files: the codes come from the template's rows, the limits from the number of rows in
// the lists. Every row is checked, so for Layer that means all ten.
TEST(ValueLists, TemplateRowsHoldCodesOfTheirLists) {
  Database doc("HGNstd.dat");
  Database lists("HGNlst.dat");
  ASSERT_TRUE(doc.ok()) << doc.path();
  ASSERT_TRUE(lists.ok()) << lists.path();
  for (auto& c : kCodedColumns) {
    // If the list cannot be read this is -1, and then no code passes the upper check below.
    auto size = lists.count(c.list);
    for (auto& r : doc.rows(c.table, Database::quoted(c.column))) {
      // The conversion throws when the value is not a number, NULL included, and that ends the
      // test as a failure.
      int code = std::stoi(r[0]);
      EXPECT_GE(code, 0) << c.table << "." << c.column;
      // Codes count from 0, so a list of three rows allows 0, 1 and 2, and a code equal to the
      // size is already too large.
      EXPECT_LT(code, size) << c.table << "." << c.column << " beyond " << c.list;
    }
  }
}

// Goes through every table of all four files, so new tables are covered without being entered
// here.
TEST(SettingsDatabases, DeclareOnlyTheProgramsTypesAndNothingGenerated) {
  const std::set<std::string> allowed = {"INT16", "INT32", "SINGLE", "DOUBLE",
                                         "BOOL",  "DATE",  "TEXT",   "BLOB"};
  for (auto file : {"HGNstd.dat", "HGNtype.dat", "HGNlst.dat", "HGNcopy.dat"}) {
    Database db(file);
    ASSERT_TRUE(db.ok()) << db.path();
    // Triggers and views are not listed by tables(), so they need this query of their own.
    EXPECT_EQ(db.query("SELECT name FROM sqlite_master WHERE type IN ('trigger', 'view')").size(), 0u)
        << file;
    for (auto& t : db.tables()) {
      auto cols = db.columns(t);
      for (size_t i = 0; i < cols.size(); ++i) {
        auto& c = cols[i];
        // Without defaults, a column omitted from an insert stays NULL and does not quietly
        // receive a value from the schema.
        EXPECT_FALSE(c.hasDefault) << file << " " << t << "." << c.name;
        if (c.pk) {
          // Only the row key: first column, the position or the append order.
          EXPECT_EQ(i, 0u) << file << " " << t;
          EXPECT_TRUE(c.name == "id" || c.name == "_ord") << file << " " << t << "." << c.name;
          // In SQLite only the exact type INTEGER makes a primary key an alias of the rowid. With
          // INT or INT16 it would be a separate column with its own index.
          EXPECT_EQ(c.type, "INTEGER") << file << " " << t << "." << c.name;
        } else {
          // Key columns took the other branch, so INTEGER is not in the allowed set, and an
          // ordinary column declared that way fails.
          EXPECT_TRUE(allowed.count(c.type)) << file << " " << t << "." << c.name << " " << c.type;
        }
      }
    }
  }
}

}  // namespace
