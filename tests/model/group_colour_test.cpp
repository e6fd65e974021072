// A colour given to a path or solid reaches the right field of each shown
// member, nested groups and their members included.
#include <gtest/gtest.h>

#include "model/group_colour.h"
#include "model/work_fixture.h"

namespace hgn {
namespace {

// Groups are built from fresh rows and member lists, coloured through PropGroupColorSet, and the
// members' rows are then read back from their kind tables. One test follows a colour down nested
// solids and past hidden members; the other goes through the pairs of colour role and member kind
// in a path.
class GroupColour : public testing::WorkDb {
 protected:
  int64_t Colour(int16_t kind, int16_t pos, const char* field) {
    return Int(std::string(KindTableName(kind)), pos, field);
  }
  // The checks that a row was left alone compare with this value, so they prove something only
  // while new rows start with another colour.
  static constexpr int32_t kRed = 0x0000FF;
};

TEST_F(GroupColour, ABorderColourOfASolidReachesItsPlanesAndNestedSolids) {
  const int16_t solid = Add(kKindSolid, 1).first;
  const int16_t nested = Add(kKindSolid, 1).first;
  const int16_t hiddenSolid = Add(kKindSolid, 1).first;
  const int16_t p1 = Add(kKindPlane, 1).first;
  const int16_t p2 = Add(kKindPlane, 1).first;
  const int16_t deep = Add(kKindPlane, 1).first;
  const int16_t hiddenPlane = Add(kKindPlane, 1).first;
  const int16_t underHidden = Add(kKindPlane, 1).first;
  Members(kKindSolid, solid,
          {{kKindPlane, p1}, {kKindPlane, p2}, {kKindSolid, nested}, {kKindPlane, hiddenPlane, false},
           {kKindSolid, hiddenSolid, false}});
  // The plane "deep" is in no list but this one, so it turns red only if the nested solid's own
  // list is walked.
  Members(kKindSolid, nested, {{kKindPlane, deep}});
  // This plane is shown in its own list; only the hidden entry of the solid above it keeps the
  // colour away.
  Members(kKindSolid, hiddenSolid, {{kKindPlane, underHidden}});
  ASSERT_TRUE(PropGroupColorSet(work, kKindSolid, kColourLine, solid, kRed).ok());
  for (const int16_t p : {p1, p2, deep}) EXPECT_EQ(Colour(kKindPlane, p, "DColor"), kRed) << p;
  EXPECT_EQ(Colour(kKindSolid, nested, "SColor"), kRed);
  EXPECT_NE(Colour(kKindPlane, hiddenPlane, "DColor"), kRed);
  EXPECT_NE(Colour(kKindPlane, underHidden, "DColor"), kRed);
  EXPECT_NE(Colour(kKindSolid, hiddenSolid, "SColor"), kRed);
  EXPECT_NE(Colour(kKindSolid, solid, "SColor"), kRed);  // the group's own row is the caller's
  EXPECT_NE(Colour(kKindPlane, p1, "BColor"), kRed);
}

TEST_F(GroupColour, EachRoleWritesItsFieldOfEachMemberKind) {
  struct Case {
    int16_t role;
    int16_t kind;
    const char* field;  // nullptr: the member keeps every colour
  };
  const Case cases[] = {{kColourBack, kKindLine, "LBColor"}, {kColourLine, kKindLine, "LColor"},
                        {kColourFill, kKindLine, nullptr},    {kColourBack, kKindArc, "ABColor"},
                        {kColourLine, kKindArc, "AColor"},    {kColourFill, kKindArc, nullptr},
                        {kColourBack, kKindPath, "PBColor"},  {kColourLine, kKindPath, "PColor"},
                        {kColourFill, kKindPath, "PFColor"}};
  for (const Case& c : cases) {
    // A new path and member for each case keep colours written by earlier cases out of the result.
    const int16_t path = Add(kKindPath, 1).first;
    const int16_t member = Add(c.kind, 1).first;
    Members(kKindPath, path, {{c.kind, member}});
    // A member path gets an empty list of its own, so a walk into it finds nothing further to
    // colour.
    if (c.kind == kKindPath) Members(kKindPath, member, {});
    const std::string table(KindTableName(c.kind));
    // The whole row is kept, so a write to any field shows in the nullptr cases.
    const db::Row before = [&] {
      db::Recordset rs = Open(table);
      EXPECT_TRUE(rs.MoveTo(member).ok());
      return rs.ReadRow().value();
    }();
    const db::Status s = PropGroupColorSet(work, kKindPath, c.role, path, kRed);
    // A role without a field in the member, such as a fill colour on a line, still succeeds.
    ASSERT_TRUE(s.ok()) << s.message().toStdString();
    if (c.field != nullptr) {
      EXPECT_EQ(Int(table, member, c.field), kRed) << c.role << " " << c.kind;
    } else {
      db::Recordset rs = Open(table);
      ASSERT_TRUE(rs.MoveTo(member).ok());
      EXPECT_EQ(rs.ReadRow().value(), before) << c.role << " " << c.kind;
    }
  }
  // An unknown role, or a kind that is no group, is an error instead.
  EXPECT_FALSE(PropGroupColorSet(work, kKindPath, 4, 1, kRed).ok());
  EXPECT_FALSE(PropGroupColorSet(work, kKindLine, kColourLine, 1, kRed).ok());
}

}  // namespace
}  // namespace hgn
