// The direction of a copied object, read from the copy store alone.

#include "edit/copy_direction.h"

#include <gtest/gtest.h>

#include "model/tables.h"
#include "platform/db/db.h"

namespace hgn::testing {
namespace {

class CopyDirection : public ::testing::Test {
 protected:
  void SetUp() override {
    auto d = db::Database::CopyOfTemplate(db::DataFilePath(QStringLiteral("HGNcopy.dat")));
    ASSERT_TRUE(d.ok()) << d.message().toStdString();
    store = std::move(d).value();
  }
  void Con(int16_t kind) {
    auto rs = store.OpenTable("Con");
    ASSERT_TRUE(rs.ok());
    ASSERT_TRUE(rs->Append({{"Obj", kind}}).ok());
  }
  void Row(int16_t kind, std::initializer_list<std::pair<std::string_view, db::Value>> fields) {
    auto rs = store.OpenTable(KindTableName(kind));
    ASSERT_TRUE(rs.ok());
    ASSERT_TRUE(rs->Append(fields).ok());
    Con(kind);
  }
  void LineTo(float x, float y, int16_t id = 0) {
    Row(kKindLine, {{"id", id}, {"Pt(1)_X", 0.0f}, {"Pt(1)_Y", 0.0f}, {"Pt(2)_X", x}, {"Pt(2)_Y", y}});
  }
  float Dir(int16_t n) {
    auto r = CopyObjDirAngle(store, n);
    EXPECT_TRUE(r.ok()) << r.message().toStdString();
    return r.ok() ? *r : 99.0f;
  }
  db::Database store;
};

TEST_F(CopyDirection, LinesGiveTheirRightHandNormal) {
  struct Case {
    float x, y, want;
  } cases[] = {
      {10, 0, -1.570795f}, {0, 10, 0.0f},         {-10, 0, 1.570795f},
      {0, -10, -3.14159f}, {0, 0, 0.0f},          {0.000005f, 10, 0.0f},
  };
  int16_t n = 0;
  for (const Case& c : cases) {
    LineTo(c.x, c.y);
    EXPECT_NEAR(Dir(++n), c.want, 1e-6) << c.x << "," << c.y;
  }
}

TEST_F(CopyDirection, RankWithinTheKindAndOtherKinds) {
  LineTo(10, 0);
  // A plane with corners counter-clockwise, falling towards +Y: its upward
  // normal leans to +Y, and (0, 1) turned a quarter clockwise is -X: pi/2.
  Row(kKindPlane, {{"Pt(1)_X", 0.0f}, {"Pt(1)_Y", 0.0f}, {"Pt(2)_X", 10.0f}, {"Pt(2)_Y", 0.0f},
                   {"Pt(3)_X", 10.0f}, {"Pt(3)_Y", 10.0f}, {"Pt(4)_X", 0.0f}, {"Pt(4)_Y", 10.0f},
                   {"Zp(1)", 10.0f}, {"Zp(2)", 10.0f}, {"Zp(3)", 0.0f}, {"Zp(4)", 0.0f}});
  LineTo(0, 10);
  EXPECT_NEAR(Dir(3), 0.0f, 1e-6) << "the second row of Line";
  EXPECT_NEAR(Dir(2), 1.570795f, 1e-4) << "the first row of Plane";
  // A level plane too small to have an edge: 0.
  Row(kKindPlane, {{"Pt(1)_X", 0.0f}, {"Pt(1)_Y", 0.0f}, {"Pt(2)_X", 0.001f}, {"Pt(2)_Y", 0.0f},
                   {"Pt(3)_X", 0.001f}, {"Pt(3)_Y", 0.001f}, {"Pt(4)_X", 0.0f}, {"Pt(4)_Y", 0.001f},
                   {"Zp(1)", 0.0f}, {"Zp(2)", 0.0f}, {"Zp(3)", 0.0f}, {"Zp(4)", 0.0f}});
  EXPECT_EQ(Dir(4), 0.0f);
  Row(kKindCompas, {});
  EXPECT_EQ(Dir(5), 0.0f);
  // An arc: its first semi-axis, from the centre.
  Row(kKindArc, {{"At(1)_X", 5.0f}, {"At(1)_Y", 5.0f}, {"At(2)_X", 5.0f}, {"At(2)_Y", -5.0f}, {"At(3)_X", 30.0f}});
  EXPECT_NEAR(Dir(6), -3.14159f, 1e-6);
  EXPECT_FALSE(CopyObjDirAngle(store, 7).ok());
  EXPECT_FALSE(CopyObjDirAngle(store, 0).ok());
}

TEST_F(CopyDirection, APathTakesItsFirstMembersDirectionAtAnyDepth) {
  // Outer path 20 holds path 21, which holds line 30 pointing along -X.
  LineTo(-10, 0, 30);
  Row(kKindPath, {{"id", 21}});
  Row(kKindPath, {{"id", 20}});
  ASSERT_TRUE(store.Exec("CREATE TABLE \"PList(21)\" (\"Obj\" INT16, \"Dms\" INT16, \"Disp\" BOOLEAN)").ok());
  ASSERT_TRUE(store.Exec("CREATE TABLE \"PList(20)\" (\"Obj\" INT16, \"Dms\" INT16, \"Disp\" BOOLEAN)").ok());
  ASSERT_TRUE(store.Exec("INSERT INTO \"PList(21)\" VALUES (2, 30, 1)").ok());
  ASSERT_TRUE(store.Exec("INSERT INTO \"PList(20)\" VALUES (4, 21, 1)").ok());
  EXPECT_NEAR(Dir(3), 1.570795f, 1e-6);
  EXPECT_NEAR(Dir(2), 1.570795f, 1e-6);
}

// A solid or path copied with none of its members shown has an empty
// member list in the store: it gives 0, as a group whose first member was
// not copied does, and the paste it serves goes on.
TEST_F(CopyDirection, AGroupWithoutCopiedMembersGivesNoDirection) {
  Row(kKindSolid, {{"id", 12}});
  Row(kKindPath, {{"id", 13}});
  ASSERT_TRUE(store.Exec("CREATE TABLE \"SList(12)\" (\"Obj\" INT16, \"Dms\" INT16, \"Disp\" BOOLEAN)").ok());
  ASSERT_TRUE(store.Exec("CREATE TABLE \"PList(13)\" (\"Obj\" INT16, \"Dms\" INT16, \"Disp\" BOOLEAN)").ok());
  EXPECT_EQ(Dir(1), 0.0f);
  EXPECT_EQ(Dir(2), 0.0f);
}

}  // namespace
}  // namespace hgn::testing
