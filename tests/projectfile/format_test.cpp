// Byte layout of the project file: value encodings, record sizes, the record
// layouts against the template's columns, and the file of an empty drawing.
#include <gtest/gtest.h>

#include <cstring>

#include "pf_fixture.h"
#include "projectfile/project_writer.h"

namespace hgn::testing {
namespace {

// QByteArray::fromHex skips characters that are not hex digits, so a mistyped digit in a case
// gives shorter data, not an error.
QByteArray Hex(const char* hex) { return QByteArray::fromHex(hex); }

TEST(ProjectFileEncoding, ValuesAreLittleEndianAndTextsCountTheirCodePageBytes) {
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*write)(ByteWriter&);
    const char* hex;
  };
  // The count in front of a text is of encoded bytes: 日影 is two characters but four bytes, hence
  // 0400, while each half-width katakana takes one. The emoji is two UTF-16 units in the QString
  // yet becomes a single "?" (3f), so "a" and the emoji count 2.
  const Case cases[] = {
      {"True", [](ByteWriter& w) { w.Bool(true); }, "ffff"},
      {"False", [](ByteWriter& w) { w.Bool(false); }, "0000"},
      {"Integer -2", [](ByteWriter& w) { w.Int16(-2); }, "feff"},
      {"Long 0x123456", [](ByteWriter& w) { w.Long(0x123456); }, "56341200"},
      {"Single 1.5", [](ByteWriter& w) { w.Single(1.5f); }, "0000c03f"},
      {"Date 1.25", [](ByteWriter& w) { w.Date(1.25); }, "000000000000f43f"},
      {"empty text", [](ByteWriter& w) { (void)w.Text(QString()); }, "0000"},
      {"two full-width characters", [](ByteWriter& w) { (void)w.Text(QStringLiteral("日影")); }, "040093fa8965"},
      {"half-width katakana", [](ByteWriter& w) { (void)w.Text(QStringLiteral("ﾚｲﾔ")); }, "0300dab2d4"},
      {"no code page form", [](ByteWriter& w) { (void)w.Text(QStringLiteral("a\U0001F600")); }, "0200613f"},
  };
  for (const Case& c : cases) {
    ByteWriter w;
    c.write(w);
    EXPECT_EQ(w.bytes().toHex(), QByteArray(c.hex)) << c.what;
  }
}

TEST(ProjectFileEncoding, TextTooLongForItsCountIsRefused) {
  ByteWriter w;
  EXPECT_TRUE(w.Text(QString(32767, QLatin1Char('a'))));
  // 16384 characters of two bytes each make one byte more than 32767, the largest signed 16-bit
  // count. The size checked next shows that the refused text left nothing behind, not even its
  // count.
  EXPECT_FALSE(w.Text(QString(16384, QChar(0x65E5))));  // 32768 bytes
  EXPECT_EQ(w.size(), 2 + 32767);
}

TEST(ProjectFileEncoding, ReaderRefusesToRunPastTheEndOrTakeANegativeLength) {
  struct Case {
    const char* hex;
    bool ok;
  };
  // In order: a count that fits, a count of 4 with 3 bytes left, a count of -1, and half a count.
  // The last two have enough bytes and differ in content: 8140 is a character of the code page,
  // ff41 is not.
  const Case cases[] = {{"0300616263", true}, {"0400616263", false}, {"ffff", false}, {"01", false},
                        {"02008140", true},   {"0200ff41", false}};
  for (const Case& c : cases) {
    const QByteArray data = Hex(c.hex);
    ByteReader in(data);
    QString t;
    EXPECT_EQ(in.Text(t), c.ok) << c.hex;
    // A refused text takes nothing, even where its count could be read, as in 0400616263: the
    // position is back in front of the count.
    if (!c.ok) {
      EXPECT_EQ(in.position(), 0) << c.hex;
    }
  }
  const QByteArray three = Hex("010203");
  ByteReader in(three);
  int32_t l = 0;
  // A Long needs four bytes and three are left. The failed read must not move the position, or the
  // Int16 after it would not get the first two bytes, 01 02.
  EXPECT_FALSE(in.Long(l));
  int16_t i = 0;
  EXPECT_TRUE(in.Int16(i));
  EXPECT_EQ(i, 0x0201);
}

// A record stops at its first fault: a number that is not finite before the
// data ends is damage, a field that needs more bytes than are left is the
// end of the data.
TEST(ProjectFileRecords, DecodingStopsAtTheFirstFault) {
  // The text splits the fixed-size fields into two runs, a and b of 6 bytes and c, d and e of 14,
  // so the cases can cut the data inside either run or in the text.
  static constexpr RecordField kLayout[] = {{"a", FieldType::Integer}, {"b", FieldType::Single},
                                          {"t", FieldType::Text},    {"c", FieldType::Long},
                                          {"d", FieldType::Date},    {"e", FieldType::Boolean}};
  // a -2, b 1.5, t "ab", c 0x123456, d 1.25, e True: 2 + 4 + 4 + 4 + 8 + 2 bytes.
  const char* valid = "feff0000c03f0200616256341200000000000000f43fffff";
  struct Case {
    const char* what;
    const char* hex;
    bool pastEnd;
  };
  // The last case ends one byte short, just as the third does, but its Date is infinite. A decoder
  // that refused a short run before looking at the numbers complete in it would report the end of
  // the data here, not damage.
  const Case cases[] = {
      {"first run cut short", "feff0000", true},
      {"text count past the end", "feff0000c03f050061", true},
      {"last run cut short", "feff0000c03f0200616256341200000000000000f43fff", true},
      {"Single not a number before the end", "feff0000c07f0200616256341200", false},
      {"Single not a number, data cut short after it", "feff0000c07f02", false},
      {"Date infinite, data cut short after it", "feff0000c03f0200616256341200000000000000f07fff", false},
  };
  for (const Case& c : cases) {
    const QByteArray data = Hex(c.hex);
    ByteReader in(data);
    db::Row values;
    EXPECT_FALSE(DecodeRecord(kLayout, in, values)) << c.what;
    EXPECT_EQ(in.pastEnd(), c.pastEnd) << c.what;
  }
  // Two more bytes follow the record; decoding must leave them unread and stop at 24.
  const QByteArray data = Hex(valid) + Hex("0700");
  ByteReader in(data);
  db::Row values;
  ASSERT_TRUE(DecodeRecord(kLayout, in, values));
  // True comes back as -1, the signed value of its bytes ffff. 1.5 and 1.25 are exact in binary,
  // so the rows can be compared for equality.
  const db::Row expected = {db::Value(int64_t{-2}),   db::Value(1.5),  db::Value(QStringLiteral("ab")),
                            db::Value(int64_t{0x123456}), db::Value(1.25), db::Value(int64_t{-1})};
  EXPECT_TRUE(values == expected);
  EXPECT_EQ(in.position(), 24);
  EXPECT_FALSE(in.pastEnd());
}

TEST(ProjectFileRecords, FieldCountsAndFixedBytesOfEveryRecord) {
  struct Case {
    int16_t kind;
    std::size_t fields;
    int fixed;
  };
  // The fixed bytes leave out the texts altogether, their two-byte counts included: a Path has 50,
  // and its record with an empty name takes 52.
  const Case cases[] = {{kCompasKind, 18, 46}, {kLineKind, 37, 102},  {kArcKind, 48, 140},    {kPathKind, 18, 50},
                        {kPlotKind, 46, 126},  {kRoadKind, 17, 54},   {kPlaneKind, 35, 120},  {kSolidKind, 18, 52},
                        {kMarkerKind, 20, 48}, {kTableKind, 17, 46},  {kPictureKind, 18, 44}};
  for (const Case& c : cases) {
    EXPECT_EQ(KindRecordLayout(c.kind).size(), c.fields) << KindTableName(c.kind);
    EXPECT_EQ(RecordFixedBytes(KindRecordLayout(c.kind)), c.fixed) << KindTableName(c.kind);
  }
  EXPECT_EQ(RecordFixedBytes(ProjectRecordLayout()), 20);
  EXPECT_EQ(RecordFixedBytes(ShadeRecordLayout()), 24);
  EXPECT_EQ(RecordFixedBytes(LayerRecordLayout()), 118);
  EXPECT_EQ(RecordFixedBytes(PartEntryLayout()), 88);
}

// The records copy the template's columns, in the same order, Disp aside.
TEST(ProjectFileRecords, LayoutsFollowTheWorkingDatabaseColumns) {
  QTemporaryDir dir;
  db::Database work = FreshWorkingDb(dir);
  struct Case {
    std::string table;
    RecordLayout layout;
  };
  std::vector<Case> cases = {{"Project", ProjectRecordLayout()}, {"Shade", ShadeRecordLayout()},
                             {"Layer", LayerRecordLayout()}};
  for (int16_t k = 1; k <= kKindCount; ++k) cases.push_back({std::string(KindTableName(k)), KindRecordLayout(k)});
  for (const Case& c : cases) {
    auto cols = work.Columns(c.table);
    ASSERT_TRUE(cols.ok()) << c.table;
    // The names are compared as ordered lists, so a column that only changed places fails too.
    // Values are matched to fields by position, and a swap would put them under the wrong names.
    std::vector<std::string> names;
    for (const auto& col : *cols)
      if (!col.hidden && col.name != "Disp") names.push_back(col.name);
    std::vector<std::string> fields;
    for (const RecordField& f : c.layout) fields.emplace_back(f.name);
    EXPECT_EQ(fields, names) << c.table;
  }
  // The columns of a part entry are checked against the kinds database, where Part is the model
  // table, and no column but the hidden ones is left out.
  db::Database types = TypesDb();
  auto part = types.Columns("Part");
  ASSERT_TRUE(part.ok());
  std::vector<std::string> names, fields;
  for (const auto& col : *part)
    if (!col.hidden) names.push_back(col.name);
  for (const RecordField& f : PartEntryLayout()) fields.emplace_back(f.name);
  EXPECT_EQ(fields, names);
}

// Each test gets a fixture of its own and so a fresh working database; what one test changes does
// not reach the next.
class EmptyDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    work = FreshWorkingDb(dir);
  }
  // ASSERT cannot be used in a function that returns a value, so a failure is recorded and empty
  // bytes are returned; the caller has to check the size before it looks inside.
  QByteArray Bytes() {
    auto b = ProjectFileBytes(work);
    EXPECT_TRUE(b.ok()) << b.message().toStdString();
    return b.ok() ? *b : QByteArray();
  }
  QTemporaryDir dir;
  db::Database work;
};

TEST_F(EmptyDrawing, IsHeaderFixedRecordsAndEnd) {
  // With every text emptied, each takes just its two-byte count and the size can be worked out: a
  // layer is 118 fixed bytes and three counts, 124.
  Exec(work, "UPDATE \"Layer\" SET \"LayerName\" = '', \"DrawingName\" = '', \"DrawingNo\" = ''");
  Exec(work, "UPDATE \"Project\" SET \"FileName\" = '', \"Address\" = '', \"Company\" = '', \"Desighner\" = '', "
             "\"ProjectName\" = '', \"ProjectNo\" = '', \"PrnStr\" = ''");
  const QByteArray b = Bytes();
  // Header 24, Project 20 + 7 empty texts, Shade 24, ten layers of 124, "End".
  const int expected = 24 + (20 + 7 * 2) + 24 + 10 * 124 + (2 + 3 + 2);
  // The sum is 24 + 34 + 24 + 1240 + 7 = 1329. The test stops here on a mismatch, because the
  // offsets below hold only for this layout.
  ASSERT_EQ(b.size(), expected);
  EXPECT_EQ(b.left(24), QByteArray("Hikagenomics Version 1.0"));
  EXPECT_EQ(b.right(7).toHex(), QByteArray("0300456e640000"));
  // Shade: winter solstice, Tokyo, 4 m, limits 3 h / 2 h, as the template holds.
  const QByteArray shade = b.mid(24 + 34, 24);
  int16_t declination = 0, msLevel = 0;
  float latitude = 0;
  // The fields are packed without padding, so the latitude starts at byte 2; memcpy reads it
  // without needing alignment.
  std::memcpy(&declination, shade.constData(), 2);
  std::memcpy(&latitude, shade.constData() + 2, 4);
  std::memcpy(&msLevel, shade.constData() + 10, 2);
  EXPECT_EQ(declination, 0);
  EXPECT_FLOAT_EQ(latitude, 35.68f);
  EXPECT_EQ(msLevel, 1);
  // A layer record: empty name, then Azimuth, then DispLayer(1) True of layer 1.
  const QByteArray layer1 = b.mid(24 + 34 + 24, 124);
  EXPECT_EQ(layer1.left(2).toHex(), QByteArray("0000"));
  // The name's count takes 2 bytes and Azimuth 4, so the flags start at 6: the first layer shows
  // itself (ffff) and not the second (0000).
  EXPECT_EQ(layer1.mid(6, 4).toHex(), QByteArray("ffff0000"));
  EXPECT_EQ(SectionNames(b), std::vector<std::string>{"End"});
}

TEST_F(EmptyDrawing, NullColumnsAreWrittenAsZeroAndEmptyText) {
  Exec(work, "UPDATE \"Project\" SET \"Address\" = NULL, \"EavesHeight\" = NULL, \"DrawDate\" = NULL");
  AddObject(work, "Path", {{"ObjName", db::Value()}, {"PColor", db::Value()}, {"PCSz", db::Value()}});
  auto b = ProjectFileBytes(work);
  ASSERT_TRUE(b.ok()) << b.message().toStdString();
  // Kept in a variable because the pointer from FindSection is used in the checks below.
  const auto sections = ListSections(*b);
  const SectionInfo* path = FindSection(sections, "Path");
  ASSERT_NE(path, nullptr);
  // A Path record with an empty name is 52 bytes.
  EXPECT_EQ(path->entries.size(), 52);
  // These offsets count on the empty name: a longer one would push the colour and the size further
  // back.
  EXPECT_EQ(path->entries.mid(2, 2).toHex(), QByteArray("0000"));
  EXPECT_EQ(path->entries.mid(10, 4).toHex(), QByteArray("00000000"));  // PColor
  EXPECT_EQ(path->entries.mid(34, 4).toHex(), QByteArray("00000000"));  // PCSz
}

TEST_F(EmptyDrawing, ValuesThatDoNotFitTheirFieldFailTheBytes) {
  struct Case {
    const char* sql;
  };
  // 40000 is above 32767, the most an Integer field holds, and 1e300 is far above the largest
  // Single, about 3.4e38. Making the bytes must fail as a whole, not store a wrapped or infinite
  // number.
  const Case cases[] = {
      {"UPDATE \"Project\" SET \"EavesHeight\" = 40000"},
      {"UPDATE \"Shade\" SET \"Latitude\" = 1e300"},
  };
  for (const Case& c : cases) {
    db::Savepoint sp(work);
    Exec(work, c.sql);
    EXPECT_FALSE(ProjectFileBytes(work).ok()) << c.sql;
  }
}

}  // namespace
}  // namespace hgn::testing
