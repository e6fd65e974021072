// Values, types and names of the working-database layer.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "platform/db/db.h"

namespace hgn::db {
namespace {

// Type names are matched without regard to case, and a length in parentheses does not hinder the
// match, so TEXT(50) gives Text. INTEGER is a type of its own beside INT16 and INT32, and an empty
// declaration gives Any rather than a failure.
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

// A number that does not fit is reported as a failed result, not clamped to the nearest limit:
// 32767 is kept as it is, while -32769, one below the Int16 minimum, is refused.
TEST(DbValue, Int16WriteIsRangeChecked) {
  EXPECT_FALSE(CoerceForWrite(ColType::Int16, 40000).ok());
  EXPECT_FALSE(CoerceForWrite(ColType::Int16, -32769).ok());
  EXPECT_EQ(CoerceForWrite(ColType::Int16, 32767).value(), Value(32767));
  // Reals round halves to even, then the range is checked.
  EXPECT_EQ(CoerceForWrite(ColType::Int16, 2.5).value(), Value(2));
  EXPECT_EQ(CoerceForWrite(ColType::Int16, 3.5).value(), Value(4));
  // The tie goes to the even neighbour 32768, one past the Int16 maximum, so the write fails.
  EXPECT_FALSE(CoerceForWrite(ColType::Int16, 32767.5).ok());
  // A text is refused even when it spells a number in range; writing does not parse texts.
  EXPECT_FALSE(CoerceForWrite(ColType::Int16, QStringLiteral("1")).ok());
  // The Int32 maximum is 2147483647, so 3000000000 fails, while 70000, too large for Int16,
  // passes.
  EXPECT_FALSE(CoerceForWrite(ColType::Int32, 3000000000LL).ok());
  EXPECT_EQ(CoerceForWrite(ColType::Int32, 70000).value(), Value(70000));
}

TEST(DbValue, SingleIsRoundedToFloat) {
  auto v = CoerceForWrite(ColType::Single, 0.1);
  ASSERT_TRUE(v.ok());
  // 0.1 has no exact binary form, so narrowing it to float and widening it again gives another
  // double than 0.1; a comparison with plain 0.1 would fail here.
  EXPECT_EQ(v->asReal(), static_cast<double>(0.1f));
  // The largest float is about 3.4e38. A number beyond it fails instead of turning into infinity,
  // in line with the refusal of NaN and infinity below.
  EXPECT_FALSE(CoerceForWrite(ColType::Single, 1e300).ok());
  EXPECT_FALSE(CoerceForWrite(ColType::Single, std::numeric_limits<double>::quiet_NaN()).ok());
  EXPECT_FALSE(CoerceForWrite(ColType::Double, std::numeric_limits<double>::infinity()).ok());
  // Reading narrows as well, so a SINGLE value that arrives as the full double 0.1 reads the same
  // as one written through CoerceForWrite.
  EXPECT_EQ(NormalizeRead(ColType::Single, Value(0.1)).asReal(), static_cast<double>(0.1f));
}

// Writing maps a nonzero number to -1, so 5 is stored as -1. Reading is looser: ToBool takes 1 as
// well as -1 for true, and null for false.
TEST(DbValue, BoolIsMinusOneOrZero) {
  EXPECT_EQ(CoerceForWrite(ColType::Bool, true).value(), Value(-1));
  EXPECT_EQ(CoerceForWrite(ColType::Bool, false).value(), Value(0));
  EXPECT_EQ(CoerceForWrite(ColType::Bool, 5).value(), Value(-1));
  EXPECT_TRUE(ToBool(Value(1)).value());
  EXPECT_TRUE(ToBool(Value(-1)).value());
  EXPECT_FALSE(ToBool(Value(0)).value());
  EXPECT_FALSE(ToBool(Value()).value());
}

// Null turns into the zero or empty value of the type asked for, but a value that is present and
// does not fit still fails: 40000 as Int16, or the number 3 as text.
TEST(DbValue, NullReadsAsZeroOrEmpty) {
  EXPECT_EQ(ToInt16(Value()).value(), 0);
  EXPECT_EQ(ToSingle(Value()).value(), 0.0f);
  EXPECT_EQ(ToText(Value()).value(), QString());
  EXPECT_FALSE(ToInt16(Value(40000)).ok());
  EXPECT_FALSE(ToText(Value(3)).ok());
}

// A number written without making a Value is stored exactly as the Value
// path stores it (CoerceForWrite, then a bind of its result): the same
// storage class and the same number in a column of every declared type, and
// a failure wherever that path fails or stores no number.
TEST(DbValue, NumbersBoundWithoutValuesAreStoredAsTheValuePathStoresThem) {
  auto db = Database::OpenMemory();
  ASSERT_TRUE(db.ok());
  // The declaration goes into CREATE TABLE as written, so the column affinity that SQLite derives
  // from it acts on both tables alike.
  const std::vector<std::pair<const char*, ColType>> types = {
      {"INT16", ColType::Int16},     {"INT32", ColType::Int32}, {"SINGLE", ColType::Single},
      {"DOUBLE", ColType::Double},   {"BOOL", ColType::Bool},   {"DATE", ColType::Date},
      {"TEXT(20)", ColType::Text},   {"BLOB", ColType::Blob},   {"INTEGER", ColType::Integer},
      {"REAL", ColType::Real},       {"", ColType::Any}};
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // The inputs sit on edges: 9007199254740993 is 2^53 + 1, which no double can hold, 1e19 is past
  // the int64 maximum of about 9.22e18, and -32768.5 is a tie whose even neighbour -32768 still
  // fits Int16.
  const std::vector<Value> inputs = {
      Value(0), Value(1), Value(-1), Value(5), Value(32767), Value(32768), Value(-32769), Value(3000000000LL),
      Value(int64_t{9007199254740993}), Value(std::numeric_limits<int64_t>::max()),
      Value(0.0), Value(-0.0), Value(0.1), Value(1.0), Value(2.5), Value(3.5), Value(-2.5), Value(32767.5),
      Value(-32768.5), Value(1e300), Value(3.4e38), Value(1e19), Value(nan), Value(inf), Value(-inf)};
  // The key grows with each input and is shared by its two rows, which is how the joins below pair
  // them. It runs on through all the types and into the texts.
  int64_t key = 0;
  for (const auto& [decl, type] : types) {
    ASSERT_EQ(ParseColType(decl), type) << decl;
    const std::string cols = std::string("(\"k\" INTEGER PRIMARY KEY, \"v\" ") + decl + ")";
    // Both tables are made anew for each type, so the comparison and the counts see the rows of
    // one type at a time.
    ASSERT_TRUE(db->ExecScript("DROP TABLE IF EXISTS \"ByValue\"; DROP TABLE IF EXISTS \"Typed\";").ok());
    ASSERT_TRUE(db->Exec("CREATE TABLE \"ByValue\" " + cols).ok());
    ASSERT_TRUE(db->Exec("CREATE TABLE \"Typed\" " + cols).ok());
    auto byValue = db->Prepare("INSERT INTO \"ByValue\" (\"k\", \"v\") VALUES (?1, ?2)");
    auto typed = db->Prepare("INSERT INTO \"Typed\" (\"k\", \"v\") VALUES (?1, ?2)");
    ASSERT_TRUE(byValue.ok() && typed.ok());
    for (const Value& in : inputs) {
      ++key;
      // Seventeen significant digits tell any two doubles apart, so a failure message names the
      // input exactly.
      const std::string what = std::string(decl) + " " + QString::number(in.asNumber(), 'g', 17).toStdString();
      auto coerced = CoerceForWrite(type, in);
      StoredNumber n;
      const bool fast = CoerceNumberForWrite(type, in, n);
      EXPECT_EQ(fast, coerced.ok() && coerced->isNumber()) << what;
      // A refused input adds a row to neither table but uses up its key, so gaps in the keys are
      // normal and the counts still agree.
      if (!fast) continue;
      // isInt says which field holds the result: n.i for an integer, n.r for a real.
      EXPECT_TRUE((n.isInt ? Value(n.i) : Value(n.r)) == *coerced) << what;
      // The statement is prepared once per type, and SQLite refuses new bindings on a statement
      // that has been stepped until it is reset.
      byValue->Reset();
      ASSERT_TRUE(byValue->Bind(1, Value(key)).ok() && byValue->Bind(2, *coerced).ok());
      ASSERT_TRUE(byValue->Step().ok()) << what;
      typed->Reset();
      ASSERT_TRUE(typed->BindInt64(1, key).ok());
      ASSERT_TRUE((n.isInt ? typed->BindInt64(2, n.i) : typed->BindDouble(2, n.r)).ok());
      ASSERT_TRUE(typed->Step().ok()) << what;
    }
    // Row for row the same storage class and the same bits.
    auto differ = db->Scalar(
        "SELECT count(*) FROM \"ByValue\" b LEFT JOIN \"Typed\" t ON t.\"k\" = b.\"k\" "
        "WHERE t.\"k\" IS NULL OR typeof(t.\"v\") <> typeof(b.\"v\") OR t.\"v\" IS NOT b.\"v\"");
    // The left join keeps ByValue rows that have no partner, so a missing Typed row counts as a
    // difference. IS NOT also catches null against a number, where <> would give null.
    ASSERT_TRUE(differ.ok());
    EXPECT_EQ(differ->asInt(), 0) << decl;
    // The join starts from ByValue and cannot see rows present in Typed alone; equal counts rule
    // those out.
    EXPECT_EQ(db->Scalar("SELECT count(*) FROM \"Typed\"")->asInt(),
              db->Scalar("SELECT count(*) FROM \"ByValue\"")->asInt())
        << decl;
  }
  // Texts, the empty one and one that is not Latin-1 among them, come back
  // the same bound either way.
  ASSERT_TRUE(db->ExecScript("DROP TABLE IF EXISTS \"ByValue\"; DROP TABLE IF EXISTS \"Typed\";"
                             "CREATE TABLE \"ByValue\" (\"k\" INTEGER PRIMARY KEY, \"v\" TEXT(20));"
                             "CREATE TABLE \"Typed\" (\"k\" INTEGER PRIMARY KEY, \"v\" TEXT(20));")
                  .ok());
  // QString() is a null string and the literal "" an empty one, and both must be stored as text,
  // not as null. The text 12 must not become a number.
  const QString texts[] = {QString(), QStringLiteral(""), QStringLiteral("ab"), QStringLiteral("平面 1"),
                           QStringLiteral("12")};
  for (const QString& t : texts) {
    ++key;
    ASSERT_TRUE(db->Exec("INSERT INTO \"ByValue\" (\"k\", \"v\") VALUES (?1, ?2)", {Value(key), Value(t)}).ok());
    auto typed = db->Prepare("INSERT INTO \"Typed\" (\"k\", \"v\") VALUES (?1, ?2)");
    ASSERT_TRUE(typed.ok());
    ASSERT_TRUE(typed->BindInt64(1, key).ok() && typed->BindText(2, t.toUtf8()).ok());
    ASSERT_TRUE(typed->Step().ok());
    // The storage class is joined to the text, so a number would lack the prefix and a null would
    // make the whole result null.
    auto back = db->Scalar("SELECT typeof(\"v\") || ':' || \"v\" FROM \"Typed\" WHERE \"k\" = ?1", {Value(key)});
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back->asText(), QStringLiteral("text:") + t);
  }
  // An inner join is enough here, since each insert above is asserted and no row can be missing.
  auto differ = db->Scalar(
      "SELECT count(*) FROM \"ByValue\" b JOIN \"Typed\" t ON t.\"k\" = b.\"k\" "
      "WHERE typeof(t.\"v\") <> typeof(b.\"v\") OR t.\"v\" IS NOT b.\"v\"");
  ASSERT_TRUE(differ.ok());
  EXPECT_EQ(differ->asInt(), 0);

  // Some results spelled out.
  struct Case {
    ColType type;
    Value in;
    // When ok is false, stored is a filler and is not compared.
    bool ok;
    Value stored;
  };
  // 16777217 is 2^24 + 1, which float cannot hold; the tie goes to 16777216. The integer 7 becomes
  // the real 7.0 in a Double column, and Any still refuses infinity.
  const Case cases[] = {
      {ColType::Int16, Value(2.5), true, Value(2)},
      {ColType::Int16, Value(-2.5), true, Value(-2)},
      {ColType::Int16, Value(32768), false, Value()},
      {ColType::Int32, Value(3.5), true, Value(4)},
      {ColType::Integer, Value(2.5), true, Value(2)},
      {ColType::Single, Value(0.1), true, Value(static_cast<double>(0.1f))},
      {ColType::Single, Value(int64_t{16777217}), true, Value(16777216.0)},
      {ColType::Single, Value(1e300), false, Value()},
      {ColType::Double, Value(7), true, Value(7.0)},
      {ColType::Bool, Value(5), true, Value(-1)},
      {ColType::Bool, Value(0.0), true, Value(0)},
      {ColType::Any, Value(inf), false, Value()},
      {ColType::Text, Value(1), false, Value()},
      {ColType::Blob, Value(1.5), false, Value()},
  };
  for (const Case& c : cases) {
    StoredNumber n;
    ASSERT_EQ(CoerceNumberForWrite(c.type, c.in, n), c.ok) << ColTypeName(c.type) << " " << c.in.asNumber();
    if (c.ok) {
      EXPECT_TRUE((n.isInt ? Value(n.i) : Value(n.r)) == c.stored) << ColTypeName(c.type);
    }
  }
}

// The accepted names hold letters, digits, underscores and parentheses. Quotes, semicolons,
// hyphens, blanks and square brackets are refused; a double quote, for one, would end a quoted
// identifier early.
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
  // The letters are acceptable in themselves, so this name fails for its length of 65 alone.
  EXPECT_FALSE(IsValidName(std::string(65, 'a')));
}

// Name joins its parts with nothing between them, while Indexed adds the parentheses. Quoted adds
// the double quotes without which SQL would not read LB(3) as one identifier.
TEST(DbNames, BuildsNamesFromWordsAndIntegers) {
  EXPECT_EQ(Indexed("LB", 3), "LB(3)");
  EXPECT_EQ(Indexed("PList", 12), "PList(12)");
  EXPECT_EQ(Name("Ly", 1, "MSL", 16), "Ly1MSL16");
  EXPECT_EQ(Name("Pt(", 2, ")_Y"), "Pt(2)_Y");
  EXPECT_EQ(Quoted("LB(3)"), "\"LB(3)\"");
  EXPECT_TRUE(NamesEqualNoCase("AT(1)_X", "At(1)_x"));
  // Case is ignored but length is not: the second name lacks the final t.
  EXPECT_FALSE(NamesEqualNoCase("Ly1Part", "Ly1Par"));
}

}  // namespace
}  // namespace hgn::db
