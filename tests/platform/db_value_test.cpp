// Values, types and names of the working-database layer.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/db/db.h"

namespace hgn::db {
namespace {

TEST(DbValue, ParsesDeclaredTypes) {
  EXPECT_EQ(ParseColType("INT16"), ColType::Int16);
  EXPECT_EQ(ParseColType("int32"), ColType::Int32);
  EXPECT_EQ(ParseColType("SINGLE"), ColType::Single);
  EXPECT_EQ(ParseColType("DOUBLE"), ColType::Double);
  EXPECT_EQ(ParseColType("BOOL"), ColType::Bool);
  EXPECT_EQ(ParseColType("DATE"), ColType::Date);
  EXPECT_EQ(ParseColType("TEXT(50)"), ColType::Text);
  EXPECT_EQ(ParseColType("BLOB"), ColType::Blob);
  EXPECT_EQ(ParseColType("INTEGER"), ColType::Integer);
  EXPECT_EQ(ParseColType(""), ColType::Any);
}

TEST(DbValue, Int16WriteIsRangeChecked) {
  EXPECT_FALSE(CoerceForWrite(ColType::Int16, 40000).ok());
  EXPECT_FALSE(CoerceForWrite(ColType::Int16, -32769).ok());
  EXPECT_EQ(CoerceForWrite(ColType::Int16, 32767).value(), Value(32767));
  // Reals round halves to even, then the range is checked.
  EXPECT_EQ(CoerceForWrite(ColType::Int16, 2.5).value(), Value(2));
  EXPECT_EQ(CoerceForWrite(ColType::Int16, 3.5).value(), Value(4));
  EXPECT_FALSE(CoerceForWrite(ColType::Int16, 32767.5).ok());
  EXPECT_FALSE(CoerceForWrite(ColType::Int16, QStringLiteral("1")).ok());
  EXPECT_FALSE(CoerceForWrite(ColType::Int32, 3000000000LL).ok());
  EXPECT_EQ(CoerceForWrite(ColType::Int32, 70000).value(), Value(70000));
}

TEST(DbValue, SingleIsRoundedToFloat) {
  auto v = CoerceForWrite(ColType::Single, 0.1);
  ASSERT_TRUE(v.ok());
  EXPECT_EQ(v->asReal(), static_cast<double>(0.1f));
  EXPECT_FALSE(CoerceForWrite(ColType::Single, 1e300).ok());
  EXPECT_FALSE(CoerceForWrite(ColType::Single, std::numeric_limits<double>::quiet_NaN()).ok());
  EXPECT_FALSE(CoerceForWrite(ColType::Double, std::numeric_limits<double>::infinity()).ok());
  EXPECT_EQ(NormalizeRead(ColType::Single, Value(0.1)).asReal(), static_cast<double>(0.1f));
}

TEST(DbValue, BoolIsMinusOneOrZero) {
  EXPECT_EQ(CoerceForWrite(ColType::Bool, true).value(), Value(-1));
  EXPECT_EQ(CoerceForWrite(ColType::Bool, false).value(), Value(0));
  EXPECT_EQ(CoerceForWrite(ColType::Bool, 5).value(), Value(-1));
  EXPECT_TRUE(ToBool(Value(1)).value());
  EXPECT_TRUE(ToBool(Value(-1)).value());
  EXPECT_FALSE(ToBool(Value(0)).value());
  EXPECT_FALSE(ToBool(Value()).value());
}

TEST(DbValue, NullReadsAsZeroOrEmpty) {
  EXPECT_EQ(ToInt16(Value()).value(), 0);
  EXPECT_EQ(ToSingle(Value()).value(), 0.0f);
  EXPECT_EQ(ToText(Value()).value(), QString());
  EXPECT_FALSE(ToInt16(Value(40000)).ok());
  EXPECT_FALSE(ToText(Value(3)).ok());
}

TEST(DbNames, ValidNamesAreTheSpecsOnly) {
  EXPECT_TRUE(IsValidName("LB(3)"));
  EXPECT_TRUE(IsValidName("Pt(1)_X"));
  EXPECT_TRUE(IsValidName("Ly1MSL16"));
  EXPECT_TRUE(IsValidName("_ord"));
  EXPECT_FALSE(IsValidName(""));
  EXPECT_FALSE(IsValidName("Line\"; DROP TABLE \"Line"));
  EXPECT_FALSE(IsValidName("Line; DROP TABLE Line"));
  EXPECT_FALSE(IsValidName("Line--"));
  EXPECT_FALSE(IsValidName("a b"));
  EXPECT_FALSE(IsValidName("[Line]"));
  EXPECT_FALSE(IsValidName("Line'"));
  EXPECT_FALSE(IsValidName(std::string(65, 'a')));
}

TEST(DbNames, BuildsNamesFromWordsAndIntegers) {
  EXPECT_EQ(Indexed("LB", 3), "LB(3)");
  EXPECT_EQ(Indexed("PList", 12), "PList(12)");
  EXPECT_EQ(Name("Ly", 1, "MSL", 16), "Ly1MSL16");
  EXPECT_EQ(Name("Pt(", 2, ")_Y"), "Pt(2)_Y");
  EXPECT_EQ(Quoted("LB(3)"), "\"LB(3)\"");
  EXPECT_TRUE(NamesEqualNoCase("AT(1)_X", "At(1)_x"));
  EXPECT_FALSE(NamesEqualNoCase("Ly1Part", "Ly1Par"));
}

}  // namespace
}  // namespace hgn::db
