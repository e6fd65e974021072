#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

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

// A failed conversion leaves nothing behind for the next one, and threads
// converting at once each get their own right results.
TEST(Cp932, ConversionsAfterFailuresAndOnSeveralThreads) {
  const QString text = QStringLiteral("日影規制 ﾃｽﾄ～①");
  // 日 93FA, 影 8965, 規 8B4B, 制 90A7, blank, ﾃ C3, ｽ BD, ﾄ C4, ～ 8160, ① 8740.
  const QByteArray bytes = QByteArray::fromHex("93fa89658b4b90a720c3bdc481608740");
  const Cp932Encoded first = ToCp932(text);
  ASSERT_TRUE(first.ok());
  ASSERT_EQ(first.bytes, bytes);
  for (int round = 0; round < 3; ++round) {
    EXPECT_FALSE(FromCp932(QByteArray("ab\x82", 3)).ok());  // cut off after a lead byte
    EXPECT_FALSE(ToCp932(QStringLiteral("x😀")).ok());
    Cp932Decoded dec = FromCp932(bytes);
    ASSERT_TRUE(dec.ok());
    EXPECT_EQ(dec.text, text);
    EXPECT_EQ(ToCp932(text).bytes, bytes);
  }
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      const QString own = text + QString::number(t);
      for (int i = 0; i < 200; ++i) {
        const Cp932Encoded enc = ToCp932(own);
        const Cp932Decoded dec = FromCp932(enc.bytes);
        if (!enc.ok() || !dec.ok() || dec.text != own || enc.bytes != bytes + QByteArray::number(t)) ++wrong;
      }
    });
  for (std::thread& th : threads) th.join();
  EXPECT_EQ(wrong.load(), 0);
}

// Texts decoded in turn, more of them than are kept, and again, and from a
// buffer that changes afterwards: each comes back as its own text, never one
// decoded before it.
TEST(Cp932, TextsDecodedInTurnEachGiveTheirOwn) {
  const QString texts[] = {QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("ＭＳ 明朝"), QStringLiteral("日影"),
                           QStringLiteral("日影規制"), QStringLiteral("ﾃｽﾄ"), QStringLiteral("測定線"),
                           QStringLiteral("日陰")};
  for (int round = 0; round < 3; ++round)
    for (int step = 0; step < 7; ++step) {
      const QString& text = texts[(step * (round + 1)) % 7];
      const Cp932Encoded enc = ToCp932(text);
      ASSERT_TRUE(enc.ok());
      const Cp932Decoded dec = FromCp932(enc.bytes);
      ASSERT_TRUE(dec.ok());
      EXPECT_EQ(dec.text, text) << round << " " << step;
    }
  // Bytes handed over as a view of the caller's buffer, which then holds
  // another text of the same length.
  QByteArray buffer = ToCp932(QStringLiteral("雨樋")).bytes;
  const QByteArray other = ToCp932(QStringLiteral("雨戸")).bytes;
  ASSERT_EQ(buffer.size(), other.size());
  EXPECT_EQ(FromCp932(QByteArray::fromRawData(buffer.constData(), buffer.size())).text, QStringLiteral("雨樋"));
  std::copy(other.begin(), other.end(), buffer.begin());
  EXPECT_EQ(FromCp932(other).text, QStringLiteral("雨戸"));
  // A byte sequence that is not CP932 fails every time, after good ones too.
  EXPECT_FALSE(FromCp932(QByteArray("\x93\xfa\x82", 3)).ok());
  EXPECT_FALSE(FromCp932(QByteArray("\x93\xfa\x82", 3)).ok());
}

TEST(Cp932, LeadBytes) {
  EXPECT_TRUE(IsCp932LeadByte(0x82));
  EXPECT_TRUE(IsCp932LeadByte(0xE0));
  EXPECT_FALSE(IsCp932LeadByte(0xB7));  // half-width katakana
  EXPECT_FALSE(IsCp932LeadByte('A'));
}
