/*
 * Pins the texts, indexes and lengths that the value_texts functions produce for given inputs.
 * Most tests run a local table of inputs and wanted results through one function and print the
 * failing input. Two functions need a helper: the value-list texts read their rows from a fake
 * provider with one known list, and the path shortener gets a width function that charges ten
 * pixels per character. The serial-number test is the one that depends on call order, because each
 * call changes the table that the next one reads.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

#include "geometry/value_texts.h"

using namespace hgn;

namespace {

// Lets the case tables hold plain UTF-8 literals, Japanese ones included. Qt compares an empty and
// a null QString as equal, so a wanted "" also matches a null result.
QString U(const char* s) { return QString::fromUtf8(s); }

// Two lists: "BorderStyle" -> table "LSSTR" with three rows.
class FakeLists : public ValueListProvider {
 public:
  // The empty table name for any other property is what sends ValueListText to its True/False
  // entries.
  QString ValueListTableOf(const QString& propertyName) const override {
    return propertyName == QStringLiteral("BorderStyle") ? QStringLiteral("LSSTR") : QString();
  }
  // The range test must stay ahead of the array access: row 9, asked for below, would otherwise
  // read past the three heads.
  std::optional<QString> ValueListHead(const QString& table, int16_t n) const override {
    if (table != QStringLiteral("LSSTR") || n < 0 || n > 2) return std::nullopt;
    static const char* heads[] = {"実線", "破線", "点線"};
    return QString::fromUtf8(heads[n]);
  }
};

}  // namespace

TEST(ValueTexts, ColourScaleAndZoomTexts) {
  EXPECT_EQ(HexColorText(0), QStringLiteral("   &H00000000&"));
  EXPECT_EQ(HexColorText(255), QStringLiteral("   &H000000FF&"));  // red
  EXPECT_EQ(HexColorText(0xFFFFFF), QStringLiteral("   &H00FFFFFF&"));
  EXPECT_EQ(HexColorText(0x00AB12CD), QStringLiteral("   &H00AB12CD&"));
  // A negative colour prints as its 32-bit two's complement pattern, still eight digits.
  EXPECT_EQ(HexColorText(-1), QStringLiteral("   &HFFFFFFFF&"));

  EXPECT_EQ(ScaleText(1), U("1/1(実寸)"));
  EXPECT_EQ(ScaleText(100), QStringLiteral("1/100"));
  EXPECT_EQ(ScaleText(250), QStringLiteral("1/250"));

  struct Case {
    int16_t pct, option;
    bool note;
    const char* want;
  };
  // The note needs both option 0 and the flag; options 4 and 7 go without it even when the flag is
  // set. A percentage of 0 leaves the number out but keeps " %".
  const Case zooms[] = {
      {35, 0, true, "35 % (全体表示)"},
      {35, 0, false, "35 %"},
      {100, 4, true, "100 %"},
      {120, 7, true, "120 %"},
      {0, 3, false, " %"},
      {0, 0, true, " % (全体表示)"},
  };
  for (const Case& c : zooms) EXPECT_EQ(ZoomText(c.pct, c.option, c.note), U(c.want)) << c.want;
}

TEST(ValueTexts, ScaleChoicesAndDenominators) {
  struct Case {
    int16_t denominator, custom, index;
  };
  // Index 0 means both full size and "not in the list", so the way back is lossy: 300 with a
  // custom 350 gives 0, which IndexToScale turns into 1.
  const Case cases[] = {
      {1, 300, 0}, {100, 300, 1}, {200, 300, 2}, {250, 300, 3}, {400, 300, 4}, {500, 300, 5},
      {250, 250, 3},  // fixed values are tested before the custom one
      {300, 300, 6},
      {300, 350, 0},
      {0, 350, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ScaleToIndex(c.denominator, c.custom), c.index) << c.denominator;

  // The position in this array is the index; the last entry, 6, returns the custom denominator
  // passed in.
  const int16_t back[] = {1, 100, 200, 250, 400, 500, 350};
  for (int16_t i = 0; i <= 6; ++i) EXPECT_EQ(IndexToScale(i, 350), back[i]) << i;
  EXPECT_EQ(IndexToScale(7, 350), 0);
  EXPECT_EQ(IndexToScale(-1, 350), 0);
}

TEST(ValueTexts, ValueListTextWithAndWithoutAList) {
  FakeLists lists;
  EXPECT_EQ(ValueListText(lists, QStringLiteral("BorderStyle"), 0), U("0 - 実線"));
  EXPECT_EQ(ValueListText(lists, QStringLiteral("BorderStyle"), 2), U("2 - 点線"));
  EXPECT_EQ(ValueListText(lists, QStringLiteral("BorderStyle"), 9), QStringLiteral("9 - "));  // no such row
  // Without a list: the two entries of a True/False list.
  EXPECT_EQ(ValueListText(lists, QStringLiteral("Visible"), 0), QStringLiteral("True"));
  EXPECT_EQ(ValueListText(lists, QStringLiteral("Visible"), 1), QStringLiteral("False"));
  EXPECT_EQ(ValueListText(lists, QStringLiteral("Visible"), -1), QString());
  EXPECT_EQ(ValueListText(lists, QStringLiteral("Visible"), 2), QString());
}

TEST(ValueTexts, ObjectReferenceTexts) {
  EXPECT_EQ(NameNumberText(0, QStringLiteral("Plane"), 3), U("(なし)"));
  EXPECT_EQ(NameNumberText(5, QStringLiteral("Plane"), 3), QStringLiteral("Plane(3)"));
  EXPECT_EQ(NameNumberPairText(U("敷地"), 2, 0, 0), U("(なし)"));
  // The 4 never shows in the text; it only counts in deciding whether the reference is "none".
  EXPECT_EQ(NameNumberPairText(U("敷地"), 2, 4, 3), U("敷地(2)-3"));
  EXPECT_EQ(NameNumberPairText(U("敷地"), 2, 0, 3), U("敷地(2)-3"));  // only both 0 is "none"
  EXPECT_EQ(NameNumberPairText(U("敷地"), 2, 4, 0), U("敷地(2)-0"));
}

TEST(ValueTexts, LeadCharGetKeepsAtMostTwoSingleByteWidths) {
  struct Case {
    const char* caption;
    int16_t form;
    const char* want;
  };
  // Forms 0 and 2 fill two widths, 1 and 3 take one character, other forms give nothing. A
  // full-width character uses both widths, so "A日" (1 + 2 = 3) stops after "A". Blanks must go
  // before the cut: in " 日" the blank would otherwise use one width and leave no room for 日.
  const Case cases[] = {
      {"AB", 0, "AB"},      {"AB", 1, "A"},       {"ABC", 2, "AB"},   {"AB", 3, "A"},
      {"日本", 0, "日"},    {"日本", 1, "日"},    {"日A", 0, "日"},   {"A日", 2, "A"},
      {" 日", 0, "日"},     {"A ", 0, "A"},       {" A", 2, "A"},     {"  ", 0, ""},
      {"ｱｲｳ", 0, "ｱｲ"},   {"日", 0, "日"},      {"", 0, ""},        {"", 1, ""},
      {"AB", 4, ""},        {"AB", -1, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LeadCharGet(U(c.caption), c.form), U(c.want)) << c.caption << " form " << c.form;
  }
}

TEST(ValueTexts, IndexToLetter) {
  struct Case {
    int16_t n;
    const char* want;
  };
  // 0 to 25 are capitals and 26 to 51 small letters; numbers outside both ranges are written in
  // decimal.
  const Case cases[] = {{0, "A"}, {25, "Z"}, {26, "a"}, {51, "z"}, {52, "52"}, {32767, "32767"}, {-1, "-1"}};
  for (const Case& c : cases) EXPECT_EQ(IndexToLetter(c.n), U(c.want)) << c.n;
}

TEST(ValueTexts, PathTailAndLeadingBlanks) {
  EXPECT_EQ(PathTail(QStringLiteral("/home/user/site.hgn")), QStringLiteral("site.hgn"));
  EXPECT_EQ(PathTail(QStringLiteral("site.hgn")), QStringLiteral("site.hgn"));
  EXPECT_EQ(PathTail(QStringLiteral("/home/user/")), QString());
  EXPECT_EQ(PathTail(QStringLiteral("C:\\a\\b.hgn")), QStringLiteral("C:\\a\\b.hgn"));  // "\" is no separator

  // Removes exactly the three spaces HexColorText puts in front.
  EXPECT_EQ(TrimLeadingBlanks(HexColorText(0xFFFFFF)), QStringLiteral("&H00FFFFFF&"));
  EXPECT_EQ(TrimLeadingBlanks(QStringLiteral("a  ")), QStringLiteral("a  "));
  EXPECT_EQ(TrimLeadingBlanks(QStringLiteral("   ")), QString());
  EXPECT_EQ(TrimLeadingBlanks(QString()), QString());
  EXPECT_EQ(TrimLeadingBlanks(QStringLiteral("\tx")), QStringLiteral("\tx"));
  EXPECT_EQ(TrimLeadingBlanks(U("　x")), U("　x"));  // a full-width blank is not a space
}

TEST(ValueTexts, ShortPathTextDropsLeadingFoldersUntilNarrow) {
  // Ten pixels per character: 17 characters (170 px) fit, 18 (180 px) do not.
  const TextWidthFn tenPerChar = [](const QString& s) { return static_cast<int>(s.size()) * 10; };
  struct Case {
    const char* path;
    const char* want;
  };
  // Each dropped element leaves "_/" behind, so the first drop can make the text longer.
  // "/aaaaaaa/bbbbbbb/c" has 18 characters; without the root element it is "_/aaaaaaa/bbbbbbb/c"
  // with 19, and without the next folder "_/_/bbbbbbb/c" with 13, which fits. Dropping stops while
  // two elements are left.
  const Case cases[] = {
      {"/home/u/site", "/home/u/site"},
      {"aaaaaaaaa/bbbbbbb", "aaaaaaaaa/bbbbbbb"},
      // The last element alone is never tried.
      {"aaaaaaaaa/bbbbbbbb", "aaaaaaaaa/bbbbbbbb"},
      // The root's empty element is dropped first, then the folders.
      {"/aaaaaaa/bbbbbbb/c", "_/_/bbbbbbb/c"},
      // Never narrow enough: the last text measured.
      {"/a/b/cccccccccccccccccccc", "_/_/b/cccccccccccccccccccc"},
      {"site.hgn", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ShortPathText(U(c.path), tenPerChar), U(c.want)) << c.path;

  // With no width function there is nothing to measure by, and the path comes back unchanged.
  EXPECT_EQ(ShortPathText(QStringLiteral("/a/b"), TextWidthFn{}), QStringLiteral("/a/b"));
}

TEST(ValueTexts, AnsiBytesAndLengths) {
  struct Case {
    QByteArray bytes;
    const char* want;
  };
  // The explicit sizes matter: built from a literal alone, a QByteArray ends before the first zero
  // byte, and the zero is what marks the end of the text here.
  const Case cases[] = {
      {QByteArray("ABC\0", 4), "ABC"},
      {QByteArray("ABC"), ""},                 // no zero byte at all
      {QByteArray("\0ABC", 4), ""},            // zero first
      {QByteArray(), ""},
      {QByteArray("\x93\xFA\x96\x7B\0junk", 9), "日本"},
      {QByteArray("\xB1\xB2\0", 3), "ｱｲ"},    // half-width katakana
      {QByteArray("A\x93\0", 3), "A?"},        // a lead byte without its second byte
  };
  for (const Case& c : cases) EXPECT_EQ(AnsiBytesToText(c.bytes), U(c.want)) << c.want;

  EXPECT_EQ(AnsiLength(QString()), 0);
  EXPECT_EQ(AnsiLength(QStringLiteral("AB")), 2);
  EXPECT_EQ(AnsiLength(U("日本")), 4);
  // One byte for A, two for 日 and one for the half-width ｱ.
  EXPECT_EQ(AnsiLength(U("A日ｱ")), 4);
  EXPECT_EQ(AnsiLength(QString(40000, u'A')), 40000);  // beyond an Integer
}

TEST(ValueTexts, CeilToHalf) {
  struct Case {
    float x;
    float want;
  };
  // The result is the smallest multiple of 0.5 not below x: 35.01 doubled is 70.02, rounded up 71,
  // halved 35.5. FLT_MAX must come back as it is, although doubling it in float would overflow.
  const Case cases[] = {
      {2.1f, 2.5f}, {2.5f, 2.5f}, {-0.3f, 0.0f}, {35.0f, 35.0f}, {35.01f, 35.5f}, {35.1f, 35.5f},
      {-35.1f, -35.0f}, {-35.5f, -35.5f}, {0.0f, 0.0f}, {1e-30f, 0.5f}, {FLT_MAX, FLT_MAX},
  };
  for (const Case& c : cases) EXPECT_EQ(CeilToHalf(c.x), c.want) << c.x;
  // Needed beside the table because -0.0f == 0.0f holds, so the comparison above cannot see a
  // negative zero.
  EXPECT_FALSE(std::signbit(CeilToHalf(-0.3f)));
  EXPECT_EQ(CeilToHalf(std::numeric_limits<float>::quiet_NaN()), 0.0f);
  EXPECT_EQ(CeilToHalf(std::numeric_limits<float>::infinity()), FLT_MAX);
  EXPECT_EQ(CeilToHalf(-std::numeric_limits<float>::infinity()), -FLT_MAX);
}

TEST(ValueTexts, PairIndexOfMatchesKindAndOldPosition) {
  const std::vector<PasteMapEntry> map = {
      {3, 10, 4}, {5, 11, 4}, {5, 12, 7}, {5, 13, 4},
  };
  // Results count from 1, which leaves 0 free for "not found".
  EXPECT_EQ(PairIndexOf(3, 4, map), 1);
  EXPECT_EQ(PairIndexOf(5, 4, map), 2);   // the first of two
  EXPECT_EQ(PairIndexOf(5, 7, map), 3);
  EXPECT_EQ(PairIndexOf(5, 12, map), 0);  // a new position is not an old one
  EXPECT_EQ(PairIndexOf(4, 4, map), 0);
  EXPECT_EQ(PairIndexOf(3, 4, {}), 0);
}

TEST(ValueTexts, NameSerialNextTakesFreeNumbersFirst) {
  // Objects named "L" use 0, 1 and 3: next new number 4, number 2 free.
  NameSerialTable table = {{QStringLiteral("L"), {4, 2}}};
  // The last number is taken first and removed while others lie below it. The bottom one is the
  // counter: it is returned, stays, and goes up by one. So {4, 2} gives 2, then 4, then 5, and
  // ends as {6}.
  EXPECT_EQ(NameSerialNext(table, QStringLiteral("L")), 2);
  EXPECT_EQ(NameSerialNext(table, QStringLiteral("L")), 4);
  EXPECT_EQ(NameSerialNext(table, QStringLiteral("L")), 5);
  ASSERT_EQ(table.size(), 1u);
  EXPECT_EQ(table[0].Numbers, (std::vector<int16_t>{6}));

  // Lowest free number on top of the stack.
  table = {{QStringLiteral("L"), {6, 4, 2, 0}}};
  const int16_t order[] = {0, 2, 4, 6, 7};
  for (int16_t want : order) EXPECT_EQ(NameSerialNext(table, QStringLiteral("L")), want);

  // Unknown names (compared exactly) are added and start at 0.
  table = {{QStringLiteral("L"), {4}}};
  EXPECT_EQ(NameSerialNext(table, QStringLiteral("l")), 0);
  EXPECT_EQ(NameSerialNext(table, QStringLiteral("l")), 1);
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table[1].Name, QStringLiteral("l"));
  // Serving "l" must leave the counter of "L" alone.
  EXPECT_EQ(table[0].Numbers, (std::vector<int16_t>{4}));

  NameSerialTable empty;
  // An empty name is a name like any other and gets its own entry.
  EXPECT_EQ(NameSerialNext(empty, QString()), 0);
  EXPECT_EQ(empty.size(), 1u);

  // An entry without numbers starts afresh; the counter does not wrap.
  table = {{QStringLiteral("A"), {}}, {QStringLiteral("B"), {32767}}};
  EXPECT_EQ(NameSerialNext(table, QStringLiteral("A")), 0);
  EXPECT_EQ(table[0].Numbers, (std::vector<int16_t>{1}));
  EXPECT_EQ(NameSerialNext(table, QStringLiteral("B")), 32767);
  // The counter stays at the int16_t maximum instead of going negative.
  EXPECT_EQ(table[1].Numbers, (std::vector<int16_t>{32767}));
}

TEST(ValueTexts, ColorMeanRoundsHalvesToEven) {
  struct Case {
    int32_t a, b, want;
  };
  // Each colour byte is averaged by itself, with no carry into its neighbour. The pair 2 and 3
  // tells the rounding apart: 2.5 goes to the even 2, where rounding half up would give 3.
  const Case cases[] = {
      {0xFFFFFF, 0x000000, 0x808080},  // 127.5 -> 128
      {0x000001, 0x000002, 0x000002},  // red 1.5 -> 2
      {0x000002, 0x000003, 0x000002},  // red 2.5 -> 2
      {0x030000, 0x040000, 0x040000},  // blue 3.5 -> 4
      {0xC0C0C0, 0xFFFFFF, 0xE0E0E0},  // 223.5 -> 224
      {0x10203040, 0x50607080, 0x00405060},  // the high bytes play no part
      {-1, -1, 0xFFFFFF},
  };
  for (const Case& c : cases) EXPECT_EQ(ColorMean(c.a, c.b), c.want) << std::hex << c.a << " " << c.b;
}
