// The data texts of lines: the project, shade and layer values by code, the
// coded values as their list texts, the latitude with its raised value and
// the layer values of the selected layer.
#include <gtest/gtest.h>

#include <QDateTime>

#include "grid_fixture.h"
#include "platform/vb/vb.h"
#include "properties/line_data_text.h"

using namespace hgn;
using hgn::testing::GridDb;

namespace {

class LineData : public GridDb {
 protected:
  // A failed result is recorded as a test failure and comes back as "?". No expected text is "?",
  // so an error cannot pass for the empty text that some codes give.
  QString Text(int16_t code, int16_t layer = 1) {
    const db::Result<QString> t = LineDataText(work, *lists, code, layer);
    EXPECT_TRUE(t.ok()) << t.message().toStdString();
    return t.ok() ? *t : QStringLiteral("?");
  }
};

TEST_F(LineData, CodesGiveTheirValuesAsTexts) {
  Put("Project", 0, "Address", QStringLiteral("東京都千代田区1-1"));
  Put("Project", 0, "Company", QStringLiteral("日影設計"));
  Put("Project", 0, "Desighner", QStringLiteral("山田"));
  Put("Project", 0, "ProjectName", QStringLiteral("計画A"));
  Put("Project", 0, "ProjectNo", QStringLiteral("No.7"));
  // The date is stored as an OLE date number. At midnight code 6 shows the date alone with padded
  // month and day, 2024/05/06, while code 15 adds the time with an unpadded hour, 9:30:00.
  Put("Project", 0, "DrawDate", vb::ToOleDate(QDateTime(QDate(2024, 5, 6), QTime(0, 0))));
  Put("Project", 0, "EavesHeight", int16_t{1});
  Put("Project", 0, "UseZoning", int16_t{0});
  Put("Shade", 0, "Declination", int16_t{1});
  Put("Shade", 0, "Longitude", 139.75f);
  Put("Shade", 0, "ObservedTime", vb::ToOleDate(QDateTime(QDate(2024, 12, 21), QTime(9, 30, 0))));
  Put("Shade", 0, "MsLevel", int16_t{2});
  Put("Shade", 0, "Restriction1", int16_t{1});
  Put("Shade", 0, "Restriction5", int16_t{2});
  Put("Layer", 0, "MsInterval", int16_t{1});
  // The expected list texts are read from the same value lists the code under test is given, so
  // the cases need no copies of them. A missing entry becomes "(none)".
  auto head = [&](const char* table, int16_t n) {
    return lists->ValueListHead(QString::fromLatin1(table), n).value_or(QStringLiteral("(none)"));
  };
  struct Case {
    int16_t code;
    QString want;
  };
  // Codes without a text, -1 among them, must still succeed and give an empty string, since Text
  // fails the test on an error.
  const Case cases[] = {
      {0, {}}, {2, {}}, {12, {}}, {22, {}}, {-1, {}},
      {1, QStringLiteral("東京都千代田区1-1")},
      {3, QStringLiteral("日影設計")},
      {4, QStringLiteral("春秋分")},  // the list text alone, no code in front
      {5, QStringLiteral("山田")},
      {6, QStringLiteral("2024/05/06")},
      {9, QStringLiteral("139.75ﾟ")},
      {10, head("EVSTR", 1)},
      {11, head("TVSTR", 1)},
      {13, head("MLSTR", 2)},
      {15, QStringLiteral("2024/12/21 9:30:00")},
      {16, QStringLiteral("計画A")},
      {17, QStringLiteral("No.7")},
      {18, head("L1STR", 1)},
      {19, head("L5STR", 2)},
      {21, head("UZSTR", 0)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Text(c.code), c.want) << c.code;
    // Catches an entry missing from the lists even if both sides of the comparison above came out
    // as "(none)".
    EXPECT_FALSE(Text(c.code).startsWith(QStringLiteral("(none)"))) << c.code;
  }
}

TEST_F(LineData, TheLatitudeShowsItsValueRaisedToTheNextHalf) {
  struct Case {
    float latitude;
    const char* want;
  };
  // The raised value is the next multiple of 0.5: 35.3 doubled is 70.6, up to 71, halved 35.5;
  // 35.6 gives 71.2, 72, 36. Values already on a half, 35 and 35.5, stay as they are.
  for (const Case& c : {Case{35.3f, "35.3ﾟ ( 35.5ﾟ )"}, Case{35.0f, "35ﾟ ( 35ﾟ )"}, Case{35.6f, "35.6ﾟ ( 36ﾟ )"},
                        Case{35.5f, "35.5ﾟ ( 35.5ﾟ )"}}) {
    Put("Shade", 0, "Latitude", c.latitude);
    EXPECT_EQ(Text(14), QString::fromUtf8(c.want)) << c.latitude;
  }
}

TEST_F(LineData, LayerValuesComeFromTheSelectedLayer) {
  // Rows count from 0, so row 0 is layer 1 and row 2 is layer 3.
  Put("Layer", 0, "DrawingName", QStringLiteral("配置図"));
  Put("Layer", 2, "DrawingName", QStringLiteral("日影図"));
  Put("Layer", 0, "DrawingNo", QStringLiteral("A-01"));
  Put("Layer", 0, "LayerScale", int16_t{1});
  Put("Layer", 2, "LayerScale", int16_t{200});
  // A line of layer 3 drawn while layer 1's tab is selected shows layer 1's.
  EXPECT_EQ(Text(7, 1), QStringLiteral("配置図"));
  EXPECT_EQ(Text(7, 3), QStringLiteral("日影図"));
  EXPECT_EQ(Text(8, 1), QStringLiteral("A-01"));
  EXPECT_EQ(Text(20, 1), QStringLiteral("1/1(実寸)"));
  EXPECT_EQ(Text(20, 3), QStringLiteral("1/200"));
  // Layer 11 must give an error, so the function is called directly; Text would count that error
  // as a failure.
  EXPECT_FALSE(LineDataText(work, *lists, 7, 11).ok());
}

TEST_F(LineData, AFieldWithoutAValueShowsNothing) {
  ASSERT_TRUE(work.Exec("UPDATE \"Project\" SET \"DrawDate\" = NULL, \"Address\" = NULL").ok());
  ASSERT_TRUE(work.Exec("UPDATE \"Shade\" SET \"Latitude\" = NULL, \"Declination\" = NULL").ok());
  // A NULL latitude drops the degree signs and brackets too, and a NULL declination is not read as
  // choice 0.
  for (const int16_t code : {1, 4, 6, 14}) EXPECT_EQ(Text(code), QString()) << code;
}

}  // namespace
