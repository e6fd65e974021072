#include <gtest/gtest.h>

#include "platform/text/cp932.h"

using namespace hgn::text;

TEST(Cp932, RoundTripsAndByteLengths) {
  struct Case { QString text; int bytes; };
  const Case cases[] = {
      {QStringLiteral("ｷｬﾝｾﾙ"), 5},
      {QStringLiteral("日影"), 4},
      {QStringLiteral("ABC"), 3},
      {QStringLiteral(""), 0},
      {QStringLiteral("Hikagenomics Version 1.0"), 24},
      {QStringLiteral("このﾌｧｲﾙが見つかりません。"), 26},
      {QStringLiteral("～①"), 4},
  };
  for (const auto& c : cases) {
    Cp932Encoded enc = ToCp932(c.text);
    ASSERT_TRUE(enc.ok()) << c.text.toStdString();
    EXPECT_EQ(enc.bytes.size(), c.bytes) << c.text.toStdString();
    EXPECT_EQ(Cp932Length(c.text), c.bytes);
    Cp932Decoded dec = FromCp932(enc.bytes);
    ASSERT_TRUE(dec.ok());
    EXPECT_EQ(dec.text, c.text);
  }
}

TEST(Cp932, UnconvertibleCharactersAreReported) {
  Cp932Encoded enc = ToCp932(QStringLiteral("ab😀c"));
  EXPECT_FALSE(enc.ok());
  EXPECT_EQ(enc.badIndex, 2);
  EXPECT_TRUE(enc.bytes.isEmpty());
  EXPECT_EQ(Cp932Length(QStringLiteral("ab😀c")), 4);

  // A lead byte without its trail byte, and a byte that starts nothing.
  Cp932Decoded dec = FromCp932(QByteArray("ab\x82", 3));
  EXPECT_FALSE(dec.ok());
  EXPECT_EQ(dec.badOffset, 2);
  EXPECT_FALSE(FromCp932(QByteArray("\xA0", 1)).ok() && FromCp932(QByteArray("\x85\x40", 2)).ok());
}

TEST(Cp932, LeadBytes) {
  EXPECT_TRUE(IsCp932LeadByte(0x82));
  EXPECT_TRUE(IsCp932LeadByte(0xE0));
  EXPECT_FALSE(IsCp932LeadByte(0xB7));  // half-width katakana
  EXPECT_FALSE(IsCp932LeadByte('A'));
}
