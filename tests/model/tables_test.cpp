// Table names, tables made from the templates, the ground groups, the copy
// store, the value lists and the geometry read from rows.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "geometry/coords.h"
#include "model/row_geometry.h"
#include "model/value_lists.h"
#include "model/work_fixture.h"

namespace hgn {
namespace {

using hgn::testing::Ok;
using Tables = hgn::testing::WorkDb;

// Each got is a std::string of its own, so comparing it with a const char* compares characters,
// not pointers. The last rows mark the ends of the ranges: KindTableName has names for 1 and 11
// and gives an empty text for 0 and 12, while KindWord already has a word at 0 and gives an empty
// text for -1.
TEST(TableNames, BuiltFromWordsAndNumbers) {
  struct Case {
    std::string got;
    const char* expected;
  };
  const Case cases[] = {
      {LBTable(10), "LB(10)"},
      {PListTable(5), "PList(5)"},
      {SListTable(12), "SList(12)"},
      {PartTable(3), "Part(3)"},
      {LayerPartTable(1), "Ly1Part"},
      {MarkerTimesTable(7), "mS(7)"},
      {GroundGroupTable(2, 3), "Ly2Gp3"},
      {MeasureLineTable(4, "ML10"), "Ly4ML10"},
      {ShadowSameTimeTable(1, 16), "Ly1MSL16"},
      {ShadowTimeTable(10, 0), "Ly10MTL0"},
      {std::string(KindTableName(1)), "Compas"},
      {std::string(KindTableName(11)), "Picture"},
      {std::string(KindTableName(0)), ""},
      {std::string(KindTableName(12)), ""},
      {std::string(KindWord(0)), "Layer"},
      {std::string(KindWord(7)), "Plane"},
      {std::string(KindWord(-1)), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST_F(Tables, WorkTableCreateFromTheTypeDatabase) {
  ASSERT_TRUE(WorkTableCreate(work, PListTable(5), "List").ok());
  db::Recordset rs = Open("PList(5)");
  // The ordinal key column _ord is hidden from a record set's fields, so Obj is field 0. ASSERT
  // stops the test here, before fields are read by index from a table of another shape.
  ASSERT_EQ(rs.FieldCount(), 3);
  EXPECT_EQ(rs.Field(0).name, "Obj");
  EXPECT_EQ(rs.Field(1).name, "Dms");
  EXPECT_EQ(rs.Field(2).name, "Disp");
  EXPECT_EQ(rs.RecordCount().value(), 0);
  // A part table accepts a row appended with no values.
  ASSERT_TRUE(WorkTableCreate(work, LayerPartTable(1), "Part").ok());
  EXPECT_TRUE(Open("Ly1Part").Append({}).ok());
  // Names are compared exactly.
  EXPECT_TRUE(TableExists(work, "Ly1Part"));
  EXPECT_FALSE(TableExists(work, "ly1part"));
  // A template the type database lacks (letter case counts) creates nothing;
  // a table that exists already is not made again.
  EXPECT_FALSE(WorkTableCreate(work, "PList(6)", "list").ok());
  EXPECT_FALSE(TableExists(work, "PList(6)"));
  EXPECT_FALSE(WorkTableCreate(work, "PList(5)", "List").ok());
  EXPECT_FALSE(WorkTableCreate(work, "PList(7); DROP", "List").ok());
}

TEST_F(Tables, GroundGroupsUpToTheFirstMissingOne) {
  EXPECT_EQ(GroundGroupCount(work, 2), 0);
  // Group 3 is left out on purpose. The count runs 1, 2 and stops at the missing Ly2Gp3, so it
  // gives 2 although three tables exist and Ly2Gp4 is one of them. Groups of a layer must
  // therefore be numbered without gaps to be counted.
  for (int k : {1, 2, 4}) ASSERT_TRUE(WorkTableCreate(work, GroundGroupTable(2, k), "D3").ok());
  EXPECT_EQ(GroundGroupCount(work, 2), 2);
  EXPECT_EQ(GroundGroupCount(work, 1), 0);
}

TEST_F(Tables, CopyStoreStartsEmptyWithTheWorkingKindColumns) {
  auto s = CopyStoreCreate();
  ASSERT_TRUE(s.ok()) << s.message().toStdString();
  db::Database store = std::move(s).value();
  EXPECT_TRUE(store.deleteOnClose());
  db::Recordset con = store.OpenTable("Con").value();
  EXPECT_EQ(con.RecordCount().value(), 0);
  // 1 to 11 are the kinds that KindTableName has a table for; 0 or 12 would give an empty table
  // name.
  for (int kind = 1; kind <= 11; ++kind) {
    const std::string table(KindTableName(kind));
    db::Recordset copy = store.OpenTable(table).value();
    EXPECT_EQ(copy.RecordCount().value(), 0) << table;
    // Rows move between the two by position: the same fields in the same order.
    db::Recordset mine = Open(table);
    // The loop below indexes the copy's fields by the working table's count, so unequal counts
    // must end the test first.
    ASSERT_EQ(copy.FieldCount(), mine.FieldCount()) << table;
    for (int i = 0; i < mine.FieldCount(); ++i) EXPECT_EQ(copy.Field(i).name, mine.Field(i).name) << table;
  }
}

TEST(ValueLists, PropertyNamesAndTheirLists) {
  struct Case {
    const char* property;
    const char* table;
  };
  // Names are matched whole: the three Restriction names lead to three different lists,
  // BorderStyle shares one list with BorderStyle(3), and a trailing blank is enough to find none.
  const Case cases[] = {
      {"EavesHeight", "EVSTR"},     {"Interval", "TVSTR"},    {"MeasureLevel", "MLSTR"},
      {"Restriction(10m)", "L1STR"}, {"Restriction(5m)", "L5STR"}, {"Restriction", "MKSTR"},
      {"BorderStyle", "LSSTR"},     {"BorderStyle(3)", "LSSTR"}, {"EdgeStyle(2)", "LESTR"},
      {"Caption(1)", "LKSTR"},      {"Position", "TPSTR"},    {"Kind", "LWSTR"},
      {"Disp", "LQSTR"},            {"Zoom", "ZMSTR"},        {"FillStyle", "LFSTR"},
      // Other letter case, other spelling, columns instead of grid names: none.
      {"eavesheight", ""},          {"ZOOM", ""},             {"MsInterval", ""},
      {"BorderStyle(4)", ""},       {"", ""},                 {"Restriction(10m) ", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ValueListTableOf(QString::fromUtf8(c.property)), QString::fromUtf8(c.table)) << c.property;
}

TEST(ValueLists, HeadOfACode) {
  auto lists = ValueLists::Open();
  ASSERT_TRUE(lists.ok()) << lists.message().toStdString();
  // Code 0 is the list's first row.
  EXPECT_EQ(Ok(ValueListHead(lists->database(), QStringLiteral("PSSTR"), 0)), QStringLiteral("A0"));
  // Codes are row positions counted from 0. This list ends at code 6, so 7 is the first code past
  // its end and is an error, not an empty head.
  EXPECT_EQ(Ok(ValueListHead(lists->database(), QStringLiteral("PSSTR"), 6)), QStringLiteral("A6"));
  EXPECT_FALSE(ValueListHead(lists->database(), QStringLiteral("PSSTR"), 7).ok());
  EXPECT_FALSE(ValueListHead(lists->database(), QStringLiteral("PSSTR"), -1).ok());
  EXPECT_FALSE(ValueListHead(lists->database(), QStringLiteral("NOSTR"), 0).ok());
  EXPECT_FALSE(ValueListHead(lists->database(), QStringLiteral("PSSTR\" --"), 0).ok());
  // Through the provider that the value texts use.
  const ValueListProvider& p = *lists;
  EXPECT_EQ(ValueListText(p, QStringLiteral("PaperSize"), 3), QStringLiteral("3 - A3"));
  // A code without a head still gives a text: the number and the dash stay and the head is empty.
  EXPECT_EQ(ValueListText(p, QStringLiteral("PaperSize"), 9), QStringLiteral("9 - "));
  EXPECT_EQ(ValueListText(p, QStringLiteral("OriginVisible"), 0), QStringLiteral("True"));
  // Seen through the provider, a missing head is an empty optional, not an error with a message.
  EXPECT_FALSE(p.ValueListHead(QStringLiteral("ECom"), -2).has_value());
  EXPECT_TRUE(p.ValueListHead(QStringLiteral("ECom"), 7).has_value());
  EXPECT_FALSE(ValueLists::Open(QStringLiteral("/nonexistent/HGNlst.dat")).ok());
}

TEST_F(Tables, LayerConvSetFromTheLayerRow) {
  // The fixture resets ObjList and Pick around each test but not the state behind Conv(), which
  // this test changes.
  ConvStateGuard guard;
  // Put takes a row position counted from 0, LayerConvSet a layer number counted from 1, so row 3
  // holds the values of layer 4.
  Put("Layer", 3, "LayerScale", 200);
  Put("Layer", 3, "OriginLeft", 12.5f);
  Put("Layer", 3, "OriginTop", 30.0f);
  ASSERT_TRUE(LayerConvSet(work, 4, {6300.5f, 4455.5f}, 420, 297).ok());
  const ConvState& c = Conv();
  EXPECT_EQ(c.DevExtX, 6300);  // halves to the even neighbour
  // 4455.5 goes up to 4456, the even one of its neighbours, where 6300.5 goes down to 6300. Plain
  // rounding up of halves would pass here and fail above.
  EXPECT_EQ(c.DevExtY, 4456);
  EXPECT_EQ(c.PaperW, 420);
  EXPECT_EQ(c.PaperH, 297);
  EXPECT_EQ(c.LayerScale, 200);
  EXPECT_EQ(c.OriginLeft, 12.5f);
  EXPECT_EQ(c.OriginTop, 30.0f);
  // Refusals leave the state as it was.
  const ConvState before = Conv();
  EXPECT_FALSE(LayerConvSet(work, 0, {10.0f, 10.0f}, 420, 297).ok());
  EXPECT_FALSE(LayerConvSet(work, 1, {1e12f, 10.0f}, 420, 297).ok());
  EXPECT_EQ(Conv().DevExtX, before.DevExtX);
  EXPECT_EQ(Conv().LayerScale, before.LayerScale);
}

TEST_F(Tables, PlanePtsGetOfStoredFaces) {
  struct Case {
    const char* name;
    float pts[4][2];
    float zs[4];
    float elevation, direction;
  };
  // The level square has one height throughout and gives elevation 90. The wall's corners 3 and 4
  // stand 3000 above corners 2 and 1, so the face is upright and gives 0.
  const Case cases[] = {
      {"level square", {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}, {0, 0, 0, 0}, 90.0f, -180.0f},
      {"wall along X", {{0, 0}, {1000, 0}, {1000, 0}, {0, 0}}, {0, 0, 3000, 3000}, 0.0f, -180.0f},
  };
  for (const Case& c : cases) {
    auto [dms, lns] = Add(kKindPlane, 1);
    for (int i = 0; i < 4; ++i) {
      // Corner fields are numbered from 1: i = 0 writes Pt(1)_X, Pt(1)_Y and Zp(1).
      Put("Plane", dms, db::Name("Pt(", i + 1, ")_X"), c.pts[i][0]);
      Put("Plane", dms, db::Name("Pt(", i + 1, ")_Y"), c.pts[i][1]);
      Put("Plane", dms, db::Name("Zp(", i + 1, ")"), c.zs[i]);
    }
    // Neither case expects -1, so a call that reports success without filling view fails the
    // checks.
    PointXY view{-1.0f, -1.0f};
    ASSERT_TRUE(PlanePtsGet(work, dms, view).ok()) << c.name;
    EXPECT_NEAR(view.X, c.elevation, 1e-3) << c.name;
    EXPECT_NEAR(view.Y, c.direction, 1e-3) << c.name;
  }
  PointXY view{7.0f, 8.0f};
  EXPECT_FALSE(PlanePtsGet(work, 40, view).ok());
  // On failure the caller's view keeps its value.
  EXPECT_EQ(view.X, 7.0f);
}

}  // namespace
}  // namespace hgn
