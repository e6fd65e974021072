#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <map>
#include <utility>
#include <vector>

#include "grid_fixture.h"
#include "model/pick_state.h"
#include "properties/data_refresh.h"

using namespace hgn;
using hgn::testing::GridDb;

namespace {

class DataRefresh : public GridDb {
 protected:
  using Fields = std::initializer_list<std::pair<const char*, db::Value>>;

  int16_t AddKind(int16_t kind, Fields fields) {
    const int16_t dms = Add(kind, 1, QStringLiteral("A"), 1).first;
    for (const auto& [f, v] : fields) Put(std::string(KindTableName(kind)), dms, f, v);
    return dms;
  }
  ObjectPageContext Context() { return ObjectPageContext{work, fg, *lists, {35, 50, 75, 100, 150, 200, 400, 120}}; }
  // The page of the object filled, then the refresh for the object the pick
  // state names: the rows it wrote, by row.
  std::map<int32_t, QString> Refresh(int16_t kind, int16_t dms) {
    ObjectPageContext c = Context();
    Pick().Kind = kind;
    Pick().Dms = dms;
    std::map<int32_t, QString> written;
    const db::Status s = FgDataRefresh(c, 1, [&](int32_t row, const QString& text) { written[row] = text; });
    EXPECT_TRUE(s.ok()) << s.message().toStdString();
    return written;
  }
  PropertyGrid Page(int16_t kind, int16_t dms) {
    ObjectPageContext c = Context();
    PropertyGrid grid;
    GridSwatches sw;
    EXPECT_TRUE(ObjectPageFill(c, 1, kind, dms, grid, sw).ok());
    return grid;
  }
  float F(const char* table, int16_t dms, const char* field) {
    return static_cast<float>(db::ToDouble(Get(table, dms, field)).value_or(NAN));
  }
};

// Each kind's refresh rewrites exactly the rows of these captions, with the
// texts that a fill of the page shows.
TEST_F(DataRefresh, EveryKindRewritesItsGeometricRowsAtTheirRows) {
  const std::map<int16_t, std::vector<const char*>> captions = {
      {1, {"CenterLeft", "CenterTop", "Length"}},
      {2, {"Azimuth [deg]", "CenterX", "CenterY", "Length", "X(1)", "X(2)", "Y(1)", "Y(2)"}},
      {3, {"Angle [deg]", "Angle(1) [deg]", "Angle(2) [deg]", "AspectRatio", "Azimuth [deg]", "CenterX", "CenterY",
           "EdgeStyle(1)", "EdgeStyle(2)", "Radius", "SourceX", "SourceY", "X(1)", "X(2)", "Y(1)", "Y(2)"}},
      {4, {"CenterX", "CenterY", "Height", "LeftX", "TopY", "Width"}},
      {5, {"Angle(1) [deg]", "Angle(2) [deg]", "Angle(3) [deg]", "Azimuth [deg]", "BorderStyle(2)", "BorderStyle(3)",
           "BorderWidth(2)", "BorderWidth(3)", "Caption(2)", "Caption(3)", "CenterX", "CenterY", "CenterZ",
           "Height(1)", "Height(2)", "Height(3)", "Length(1)", "Length(2)", "Length(3)", "SizeDisp(2)", "SizeDisp(3)",
           "X(1)", "X(2)", "X(3)", "Y(1)", "Y(2)", "Y(3)", "Z(1)", "Z(2)", "Z(3)"}},
      {6, {"Azimuth [deg]", "CenterX", "CenterY", "CenterZ", "Distance(1)", "Distance(2)", "Inclination [deg]",
           "Length", "Reference", "X(1)", "X(2)", "Y(1)", "Y(2)", "Z(1)", "Z(2)"}},
      {7, {"Angle(1) [deg]", "Angle(2) [deg]", "Angle(3) [deg]", "Angle(4) [deg]", "Azimuth [deg]", "BackStyle",
           "BorderWidth", "CenterX", "CenterY", "CenterZ", "Height", "Inclination [deg]", "Length(1)", "Length(2)",
           "Length(3)", "Length(4)", "Width", "X(1)", "X(2)", "X(3)", "X(4)", "Y(1)", "Y(2)", "Y(3)", "Y(4)", "Z(1)",
           "Z(2)", "Z(3)", "Z(4)"}},
      {8, {"CenterX", "CenterY", "CenterZ", "Depth", "Height", "LeftX", "Level", "TopY", "Width"}},
      {9, {"X(1)", "Y(1)"}},
      {10, {"Left", "Position", "Top"}},
      {11, {"Left", "Position", "Top"}},
  };
  for (const auto& [kind, caps] : captions) {
    SCOPED_TRACE(kind);
    const int16_t dms = AddKind(kind, {});
    const std::map<int32_t, QString> written = Refresh(kind, dms);
    const PropertyGrid page = Page(kind, dms);
    std::vector<QString> got;
    for (const auto& [row, text] : written) {
      got.push_back(page.Caption(row));
      EXPECT_EQ(text, page.Value(row)) << page.Caption(row).toStdString();
    }
    std::sort(got.begin(), got.end());
    std::vector<QString> want;
    for (const char* c : caps) want.push_back(QString::fromUtf8(c));
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);
  }
}

TEST_F(DataRefresh, TheLayerOrNoObjectLeavesTheGridAlone) {
  EXPECT_TRUE(Refresh(0, 0).empty());
  EXPECT_TRUE(Refresh(2, 0).empty());
}

// The rows show the geometry, and the fields of the row that follow from it
// are worked out and stored first, however stale they were: a site piece's
// plane, a road's distances from its site side (none when it names no
// side), a plane's centre corner, plane and extent, a path's and a solid's
// frame and height range.
TEST_F(DataRefresh, FieldsThatFollowFromTheGeometryAreStoredAndShown) {
  const int16_t line = AddKind(2, {{"Pt(1)_X", 0.0f}, {"Pt(1)_Y", 0.0f}, {"Pt(2)_X", 0.0f}, {"Pt(2)_Y", 1000.0f}});
  std::map<int32_t, QString> rows = Refresh(2, line);
  EXPECT_EQ(rows[17], QStringLiteral("1,000"));  // Length
  EXPECT_EQ(rows[3], QStringLiteral("0"));       // Azimuth, up the sheet
  EXPECT_EQ(rows[9], QStringLiteral("500"));     // CenterY

  const int16_t site = AddKind(5, {{"Pt(1)_X", 0.0f}, {"Pt(1)_Y", 0.0f}, {"Pt(2)_X", 10000.0f}, {"Pt(2)_Y", 0.0f},
                                   {"Pt(3)_X", 0.0f}, {"Pt(3)_Y", 10000.0f}, {"Zp(1)", 0.0f}, {"Zp(2)", 0.0f},
                                   {"Zp(3)", 1000.0f}, {"a_X", 0.5f}, {"a_Y", 0.5f}, {"a_Z", 0.0f}, {"d", 7.0f}});
  rows = Refresh(5, site);
  // The plane through (0, 0, 0), (10000, 0, 0), (0, 10000, 1000).
  EXPECT_EQ(F("Plot", site, "a_X"), 0.0f);
  EXPECT_NEAR(F("Plot", site, "a_Y"), -0.0995037f, 1e-6f);
  EXPECT_NEAR(F("Plot", site, "a_Z"), 0.995037f, 1e-6f);
  EXPECT_EQ(F("Plot", site, "d"), 0.0f);
  EXPECT_EQ(rows[1], QStringLiteral("90"));
  EXPECT_EQ(rows[31], QStringLiteral("14,142.14"));  // Length(2)

  // A road 6000 outside side 1 of the counterclockwise piece, stored as 6000
  // and 2: both distances are 6000.
  const int16_t road = AddKind(6, {{"Pt(1)_X", 0.0f}, {"Pt(1)_Y", -6000.0f}, {"Pt(2)_X", 10000.0f},
                                   {"Pt(2)_Y", -6000.0f}, {"RDist_X", 6000.0f}, {"RDist_Y", 2.0f},
                                   {"RRef_X", int32_t{site}}, {"RRef_Y", int32_t{1}}});
  rows = Refresh(6, road);
  EXPECT_EQ(F("Road", road, "RDist_X"), 6000.0f);
  EXPECT_EQ(F("Road", road, "RDist_Y"), 6000.0f);
  EXPECT_EQ(rows[8], QStringLiteral("6,000"));
  EXPECT_EQ(rows[9], QStringLiteral("6,000"));
  EXPECT_EQ(rows[13], QStringLiteral("A(1)-1"));
  // Detached (side 0): both 0.
  Put("Road", road, "RRef_Y", int32_t{0});
  rows = Refresh(6, road);
  EXPECT_EQ(F("Road", road, "RDist_X"), 0.0f);
  EXPECT_EQ(rows[9], QStringLiteral("0"));

  // A roof 4000 x 2000 at 3000 whose centre corner and plane are stale.
  const int16_t plane =
      AddKind(7, {{"Pt(1)_X", 0.0f}, {"Pt(1)_Y", 0.0f}, {"Pt(2)_X", 4000.0f}, {"Pt(2)_Y", 0.0f}, {"Pt(3)_X", 4000.0f},
                  {"Pt(3)_Y", 2000.0f}, {"Pt(4)_X", 0.0f}, {"Pt(4)_Y", 2000.0f}, {"Zp(1)", 3000.0f}, {"Zp(2)", 3000.0f},
                  {"Zp(3)", 3000.0f}, {"Zp(4)", 3000.0f}, {"Pt(5)_X", 7.0f}, {"Pt(5)_Y", 8.0f},
                  {"Zp(5)", 9.0f}, {"a_X", 1.0f}, {"d", 5.0f}});
  rows = Refresh(7, plane);
  EXPECT_EQ(F("Plane", plane, "Pt(5)_X"), 2000.0f);
  EXPECT_EQ(F("Plane", plane, "Pt(5)_Y"), 1000.0f);
  EXPECT_EQ(F("Plane", plane, "Zp(5)"), 3000.0f);
  EXPECT_EQ(F("Plane", plane, "a_X"), 0.0f);
  EXPECT_EQ(F("Plane", plane, "a_Z"), 1.0f);
  EXPECT_EQ(F("Plane", plane, "d"), -3000.0f);
  EXPECT_EQ(F("Plane", plane, "PRect_Left") - F("Plane", plane, "PRect_Right"), 4000.0f);
  EXPECT_EQ(rows[11], QStringLiteral("2,000"));  // CenterX
  EXPECT_EQ(rows[13], QStringLiteral("3,000"));  // CenterZ
  EXPECT_EQ(rows[17], QStringLiteral("0"));      // Inclination
  EXPECT_EQ(rows[35], QStringLiteral("4,000"));  // Width
}

}  // namespace
