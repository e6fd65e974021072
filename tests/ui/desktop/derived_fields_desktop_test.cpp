// The fields that follow from an object's geometry, in the started program:
// a road's distances from its site side are measured again after every
// edit that moves the road, whether the edit was made on the road or on
// the site piece that carried it, and the layer window's grid shows them.
// The project is the site plan of tests/ui/data, whose road lies on the
// site's south side with a stored distance of 6,000 that its points do not
// give.
#include <gtest/gtest.h>

#include <string>

#include <QListWidget>
#include <QTableWidget>

#include "model/current_object.h"
#include "model/object_list.h"
#include "ui/desktop/derived_check.h"
#include "ui/desktop/desktop_fixture.h"
#include "ui/mainwindow/grid_panels.h"

namespace hgn {
namespace {

class DerivedFields : public testing::SitePlanProgram {
 protected:
  CurrentObject Current() { return CurrentObjectOf(Work(), doc->nowLayer()).value_or(CurrentObject{}); }
  // The object's entry of the object list clicked, and its page shown.
  void Pick(int16_t kind, int16_t dms) {
    PickListed(kind, dms);
    HGN_WAIT_FOR(Current().kind == kind && Current().dms == dms, "the object was not made current");
  }
  QString Shown(const QString& caption) {
    PropertyGrid& g = Grids().ObjectGrid();
    return g.Value(g.RowOf(caption));
  }
  // Every derived field of every object as its geometry gives it, but for
  // the values the file came with on objects no edit has touched.
  void ExpectDerivedHold(const std::string& when) {
    const std::string fault = check_.Fault(Work());
    EXPECT_TRUE(fault.empty()) << when << ": " << fault;
  }
  testing::DerivedFieldsCheck check_;
};

// The road's Distance(1) typed as 3000; site piece 1's Length(1) typed as
// 30000, which carries the road's end 2 onto the piece's new corner 2;
// then the road's Z(1) typed as 500. The road's end 2 lies on side 1 of the
// piece: its distance is 0, stored and shown, after each step and through
// undo and redo.
TEST_F(DerivedFields, RoadDistancesFollowTheSiteThatCarriedTheRoad) {
  check_.Baseline(Work());
  Pick(kKindRoad, 1);
  TypeRow(1, QStringLiteral("Distance(1)"), QStringLiteral("3000"));
  HGN_WAIT_FOR(std::abs(Field(kKindRoad, 1, "RDist_X") - 3000.0f) < 0.5f, "the distance was not stored");
  ExpectDerivedHold("after Distance(1)");

  Pick(kKindPlot, 1);
  const float x2 = Field(kKindPlot, 1, "Pt(2)_X");
  TypeRow(1, QStringLiteral("Length(1)"), QStringLiteral("30000"));
  HGN_WAIT_FOR(Field(kKindPlot, 1, "Pt(2)_X") != x2, "the length was not stored");
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
  ExpectDerivedHold("after Length(1)");
  EXPECT_NEAR(Field(kKindRoad, 1, "RDist_Y"), 0.0f, 0.5f);

  Pick(kKindRoad, 1);
  EXPECT_EQ(Shown(QStringLiteral("Distance(2)")), QStringLiteral("0"));
  TypeRow(1, QStringLiteral("Z(1)"), QStringLiteral("500"));
  HGN_WAIT_FOR(Field(kKindRoad, 1, "Zp(1)") == 500.0f, "the height was not stored");
  EXPECT_NEAR(Field(kKindRoad, 1, "RDist_Y"), 0.0f, 0.5f);
  EXPECT_EQ(Shown(QStringLiteral("Distance(2)")), QStringLiteral("0"));
  ExpectDerivedHold("after Z(1)");

  // The last step undone and redone, twice over (Ctrl+Z takes it back and
  // gives it again in turn): the distances go with the points each way.
  for (int k = 0; k < 4; ++k) {
    const float z = Field(kKindRoad, 1, "Zp(1)");
    x.Key(QStringLiteral("ctrl+z"));
    HGN_WAIT_FOR(Field(kKindRoad, 1, "Zp(1)") != z, "Ctrl+Z did not change the road's height");
    ExpectDerivedHold("after Ctrl+Z " + std::to_string(k + 1));
    EXPECT_NEAR(Field(kKindRoad, 1, "RDist_Y"), 0.0f, 0.5f);
  }
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
}

// The road's Inclination typed: its points lie on the site's side, so both
// stored distances become 0, in place of the 6,000 the file came with.
TEST_F(DerivedFields, InclinationEditMeasuresTheRoadAgain) {
  EXPECT_EQ(Field(kKindRoad, 1, "RDist_X"), 6000.0f) << "the site plan changed";
  check_.Baseline(Work());
  for (const char* degrees : {"5", "3"}) {
    SCOPED_TRACE(degrees);
    Pick(kKindRoad, 1);
    const float z = Field(kKindRoad, 1, "Zp(2)");
    TypeRow(1, QStringLiteral("Inclination [deg]"), QString::fromLatin1(degrees));
    HGN_WAIT_FOR(Field(kKindRoad, 1, "Zp(2)") != z || Field(kKindRoad, 1, "Zp(1)") != 0.0f,
                 "the inclination was not stored");
    EXPECT_NEAR(Field(kKindRoad, 1, "RDist_X"), 0.0f, 0.5f);
    EXPECT_EQ(Shown(QStringLiteral("Distance(1)")), QStringLiteral("0"));
    ExpectDerivedHold("after the inclination");
  }
}

}  // namespace
}  // namespace hgn
