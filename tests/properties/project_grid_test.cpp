/*
 * Checks the row definitions of the grid pages, the text a project or shade grid shows once it is
 * filled, and the reader for typed dates. Definitions are read through fg and values through work.
 * A test stores a field with Put and fills the grid again before it looks at the text.
 */
#include <gtest/gtest.h>

#include <map>

#include "grid_fixture.h"
#include "platform/vb/vb.h"
#include "properties/property_grid.h"

using namespace hgn;
using hgn::testing::GridDb;

namespace {

class ProjectGrid : public GridDb {};

TEST_F(ProjectGrid, EveryPageHasItsRowsAndCaptionsFindTheirRows) {
  const std::map<QString, int> rows = {{"Project", 11}, {"Shade", 7},  {"Layer", 19},  {"Compas", 9}, {"Line", 22},
                                       {"Arc", 31},     {"Path", 18},  {"Plot", 45},   {"Road", 20},  {"Plane", 36},
                                       {"Solid", 19},   {"Marker", 11}, {"Table", 13}, {"Picture", 12}};
  for (const auto& [page, n] : rows) {
    auto defs = GridDefRead(fg, page);
    // ASSERT leaves the test here on a failed read, so the rows below are not taken from a result
    // that holds none.
    ASSERT_TRUE(defs.ok()) << page.toStdString();
    EXPECT_EQ(static_cast<int>(defs->size()), n) << page.toStdString();
    for (const GridDefRow& d : *defs) EXPECT_FALSE(d.Memo.isEmpty()) << page.toStdString() << d.Str.toStdString();
  }
  // The "Index" row of each object page, as the pages lay their rows out.
  const std::map<QString, int> index = {{"Compas", 6}, {"Line", 16},  {"Arc", 21},   {"Path", 13},
                                        {"Plot", 27},  {"Road", 11},  {"Plane", 18}, {"Solid", 13},
                                        {"Marker", 7}, {"Table", 7},  {"Picture", 6}};
  // The same caption sits on another row on each kind of page, 6 on Compas but 16 on Line, so a
  // lookup needs the page as well as the caption.
  for (const auto& [page, row] : index) EXPECT_EQ(hgn::testing::Ok(GridDefRowOf(fg, page, QStringLiteral("Index"))), row) << page.toStdString();
  EXPECT_EQ(hgn::testing::Ok(GridDefRowOf(fg, QStringLiteral("Table"), QStringLiteral("Visible"))), 12);
  EXPECT_EQ(hgn::testing::Ok(GridDefRowOf(fg, QStringLiteral("Line"), QStringLiteral("EdgeStyle(1)"))), 12);
  EXPECT_EQ(hgn::testing::Ok(GridDefRowOf(fg, QStringLiteral("Arc"), QStringLiteral("EdgeStyle(2)"))), 18);
  EXPECT_EQ(hgn::testing::Ok(GridDefRowOf(fg, QStringLiteral("Picture"), QStringLiteral("Reference"))), 9);
  EXPECT_FALSE(GridDefRead(fg, QStringLiteral("Nothing")).ok());
  // The quote would close a quoted table name if the page were pasted into a statement; such a
  // name has to come back as an error.
  EXPECT_FALSE(GridDefRead(fg, QStringLiteral("Project\"; DROP TABLE \"Shade")).ok());
}

TEST_F(ProjectGrid, ProjectAndShadeRowsWithTheirValues) {
  PropertyGrid g;
  ASSERT_TRUE(ProjectGridFill(work, fg, *lists, 1, g).ok());
  ASSERT_EQ(g.rows.size(), 11u);
  const QStringList project = {"(ﾌｧｲﾙ名)", "Address",     "Company",   "Desighner", "DrawDate", "EavesHeight",
                               "PaperForm", "PaperSize", "ProjectName", "ProjectNo", "UseZoning"};
  for (int r = 0; r < 11; ++r) EXPECT_EQ(g.Caption(r), project[r]);
  // The rows are looked up by caption, so this check does not rest on the order tested above.
  for (const char* coded : {"EavesHeight", "PaperForm", "PaperSize", "UseZoning"})
    EXPECT_EQ(g.Type(g.RowOf(QLatin1String(coded))), 8) << coded;
  // The date is stored as an OLE day number. DrawDate shows no time and pads month and day, so
  // March 9 reads 03/09.
  Put("Project", 0, "DrawDate", vb::ToOleDate(QDateTime(QDate(2024, 3, 9), QTime(0, 0))));
  ASSERT_TRUE(ProjectGridFill(work, fg, *lists, 1, g).ok());
  EXPECT_EQ(g.Value(4), QStringLiteral("2024/03/09"));

  struct Case {
    float latitude;
    const char* shown;
  };
  // At most two decimals are shown, rounded and without trailing zeros: 35.678 gives 35.68 and 35
  // has no point.
  for (const Case& k : {Case{35.0f, "35"}, Case{35.5f, "35.5"}, Case{35.678f, "35.68"}}) {
    Put("Shade", 0, "Latitude", k.latitude);
    Put("Shade", 0, "ObservedTime", vb::ToOleDate(QDateTime(QDate(2001, 2, 3), QTime(9, 5, 0))));
    ASSERT_TRUE(ProjectGridFill(work, fg, *lists, 2, g).ok());
    ASSERT_EQ(g.rows.size(), 7u);
    EXPECT_EQ(g.Caption(3), QStringLiteral("NorthLatitude [deg]"));
    EXPECT_EQ(g.Value(3), QLatin1String(k.shown));
    // Unlike DrawDate, month, day and hour are not padded here; minutes and seconds are.
    EXPECT_EQ(g.Value(4), QStringLiteral("2001/2/3 9:05:00"));
  }
  EXPECT_EQ(g.Caption(5), QStringLiteral("Restriction(10m)"));
  // The stored code of row 0 is not set by this test, so any code passes as long as the separator
  // is there.
  EXPECT_TRUE(g.Value(0).startsWith(QStringLiteral("0 - ")) || g.Value(0).contains(QStringLiteral(" - ")));
  // A page number that is refused must leave the grid as it was: the seven shade rows remain.
  EXPECT_FALSE(ProjectGridFill(work, fg, *lists, 3, g).ok());
  EXPECT_EQ(g.rows.size(), 7u);
}

TEST(ReadDateTime, TypedDatesAndTimes) {
  struct Case {
    const char* text;
    QDateTime want;
  };
  // Slashes or dashes, padded or not, are read alike; missing seconds or a missing time count as
  // zero, and outer blanks are ignored.
  const Case cases[] = {{"2001/2/3 9:05:00", QDateTime(QDate(2001, 2, 3), QTime(9, 5))},
                        {"2001/02/03 09:05", QDateTime(QDate(2001, 2, 3), QTime(9, 5))},
                        {"2001-2-3", QDateTime(QDate(2001, 2, 3), QTime(0, 0))},
                        {" 2020/12/21 12:00:30 ", QDateTime(QDate(2020, 12, 21), QTime(12, 0, 30))}};
  for (const Case& c : cases) {
    auto t = ReadDateTime(QLatin1String(c.text));
    ASSERT_TRUE(t.has_value()) << c.text;
    EXPECT_EQ(*t, c.want) << c.text;
  }
  // February 30 and hour 25 must give no value instead of rolling over into the next month or day.
  for (const char* bad : {"", "2001/2/30", "tomorrow", "2001/2/3 25:00"}) EXPECT_FALSE(ReadDateTime(QLatin1String(bad))) << bad;
}

}  // namespace
