// Emptying the selection and the follow-up of the boundary and measurement
// lines after an edit of selected sites and roads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geometry/coords.h"
#include "model/selection_reset.h"
#include "model/work_fixture.h"

namespace hgn {
namespace {

using Selection = hgn::testing::WorkDb;

class RecordingFollowUps : public SelectionFollowUps {
 public:
  db::Status FcsBMLMove(db::Database&, PointXY offset) override {
    calls.push_back("move");
    moved = offset;
    return result;
  }
  db::Status FcsBMLFollow(db::Database&) override {
    calls.push_back("follow");
    return result;
  }
  db::Status UpdateRoadEdgeLinks(db::Database&, int16_t plotRow, int16_t corner) override {
    calls.push_back("roads:" + std::to_string(plotRow) + ":" + std::to_string(corner));
    return result;
  }
  std::vector<std::string> calls;
  PointXY moved{};
  db::Status result;
};

TEST_F(Selection, ClearFcsClearsOnlyTheRowsTheSelectionNames) {
  for (int i = 1; i <= 4; ++i) ListAppend(1, kKindLine, static_cast<int16_t>(i), true, true);
  Select(kKindLine, 1, 1);
  Select(kKindLine, 3, 3);
  FillCopies("Fcs");
  FillCopies("Ret");
  ASSERT_TRUE(ClearFcs(work, 1).ok());
  EXPECT_FALSE(Flag(LBTable(1), 1, "Fcs"));
  EXPECT_FALSE(Flag(LBTable(1), 3, "Fcs"));
  // A flag without a selection row stays set.
  EXPECT_TRUE(Flag(LBTable(1), 2, "Fcs"));
  EXPECT_TRUE(Flag(LBTable(1), 4, "Fcs"));
  EXPECT_EQ(Count("FcsObj"), 0);
  EXPECT_EQ(CopyRows("Fcs"), 0);
  EXPECT_EQ(CopyRows("Ret"), 4);  // the undo copies are not the selection's

  // An empty selection changes no flag and still empties the copies.
  FillCopies("Fcs");
  ASSERT_TRUE(ClearFcs(work, 1).ok());
  EXPECT_TRUE(Flag(LBTable(1), 2, "Fcs"));
  EXPECT_EQ(CopyRows("Fcs"), 0);

  // Rows named against the list's order, the last row among them.
  Select(kKindLine, 4, 4);
  Select(kKindLine, 2, 2);
  ASSERT_TRUE(ClearFcs(work, 1).ok());
  EXPECT_FALSE(Flag(LBTable(1), 2, "Fcs"));
  EXPECT_FALSE(Flag(LBTable(1), 4, "Fcs"));
}

TEST_F(Selection, ClearFcsFailureChangesNothing) {
  ListAppend(1, kKindLine, 1, true, true);
  Select(kKindLine, 1, 1);
  Select(kKindLine, 2, 7);  // names a list row past the end
  FillCopies("Fcs");
  EXPECT_FALSE(ClearFcs(work, 1).ok());
  EXPECT_TRUE(Flag(LBTable(1), 1, "Fcs"));
  EXPECT_EQ(Count("FcsObj"), 2);
  EXPECT_EQ(CopyRows("Fcs"), 4);
  EXPECT_FALSE(ClearFcs(work, 0).ok());
}

TEST_F(Selection, BMLDeleteEmptiesTheFourCopiesOrNothing) {
  FillCopies("Fcs");
  FillCopies("Ret");
  ASSERT_TRUE(BMLDelete(work, "Ret").ok());
  EXPECT_EQ(CopyRows("Ret"), 0);
  EXPECT_EQ(CopyRows("Fcs"), 4);
  // Only the two fixed prefixes name tables.
  EXPECT_FALSE(BMLDelete(work, "Ly1").ok());
  EXPECT_FALSE(BMLDelete(work, "fcs").ok());
  EXPECT_FALSE(BMLDelete(work, "Fcs\"; DROP TABLE \"Layer").ok());
  // A missing table fails, and the tables before it keep their rows.
  ASSERT_TRUE(work.DropTable("FcsML5").ok());
  EXPECT_FALSE(BMLDelete(work, "Fcs").ok());
  EXPECT_EQ(Count("FcsBL0"), 1);
  EXPECT_EQ(Count("FcsML0"), 1);
}

// The selection of the cases below: a site triangle (Plot 1), a road (Road 1), or both.
struct MLCase {
  const char* name;
  bool site;
  bool road;
  PickState pick;
  std::vector<std::string> calls;
  bool mlCng;       // MLCng afterwards
  int16_t element9; // undo element 9 afterwards (starts at -1)
  bool copiesKept;
};

TEST_F(Selection, MLCngCheckCases) {
  const MLCase cases[] = {
      {"roads only, moved", false, true, {6, 1, 1, 2, 0, 0, 0}, {}, true, 0, false},
      {"site and road, moved", true, true, {5, 1, 1, 1, 0, 0, 0}, {"move"}, false, -1, true},
      {"site corner with shift 1", true, false, {5, 2, 1, 1, 2, 0, 1}, {"follow"}, false, -1, true},
      {"site corner without shift", true, true, {5, 2, 1, 1, 2, 0, 0}, {"roads:1:2"}, true, 0, false},
      {"site edge reshaped without shift", true, false, {5, 3, 1, 1, 1, 0, 0}, {}, true, 0, false},
      {"no site and no road", false, false, {2, 1, 1, 3, 0, 0, 0}, {}, false, -1, true},
      {"road corner with shift 1", false, true, {6, 2, 1, 2, 1, 0, 1}, {}, true, 0, false},
  };
  for (const MLCase& c : cases) {
    SetUp();
    ConvStateGuard conv;
    ASSERT_TRUE(LayerConvSet({4200.0f, 2970.0f}, 420, 297, 100, 0.0f, 0.0f));
    auto [plot, plotLns] = Add(kKindPlot, 1);
    auto [road, roadLns] = Add(kKindRoad, 1);
    auto [line, lineLns] = Add(kKindLine, 1);
    Put("Plot", plot, "Pt(1)_X", 1000.0f);
    Put("Plot", plot, "Pt(1)_Y", -500.0f);
    if (c.site) Select(kKindPlot, plot, plotLns, {150.0f, 20.0f});
    if (c.road) Select(kKindRoad, road, roadLns);
    Select(kKindLine, line, lineLns);
    FillCopies("Fcs");
    Put("Layer", 0, "MLCng", false);  // the template has every result still to compute
    Pick() = c.pick;
    RecordingFollowUps svc;
    int16_t element9 = -1;
    ASSERT_TRUE(MLCngCheck(work, 1, element9, svc).ok()) << c.name;
    EXPECT_EQ(svc.calls, c.calls) << c.name;
    EXPECT_EQ(Flag("Layer", 0, "MLCng"), c.mlCng) << c.name;
    EXPECT_EQ(element9, c.element9) << c.name;
    EXPECT_EQ(CopyRows("Fcs") == 4, c.copiesKept) << c.name;
    if (!svc.calls.empty() && svc.calls[0] == "move") {
      // The triangle's new Pt(1) (window units in its selection row) less its stored one.
      PointXY now{150.0f, 20.0f};
      ZmnToReal(now);
      EXPECT_FLOAT_EQ(svc.moved.X, now.X - 1000.0f) << c.name;
      EXPECT_FLOAT_EQ(svc.moved.Y, now.Y + 500.0f) << c.name;
    }
  }
}

TEST_F(Selection, MLCngCheckFailureLeavesTheLayerAndTheUndoRecord) {
  auto [plot, plotLns] = Add(kKindPlot, 1);
  Add(kKindRoad, 1);
  Select(kKindPlot, plot, plotLns);
  FillCopies("Fcs");
  Put("Layer", 0, "MLCng", false);
  Pick() = PickState{5, 2, plot, plotLns, 3, 0, 0};
  RecordingFollowUps svc;
  svc.result = db::Status::Error(QStringLiteral("refused"));
  int16_t element9 = -1;
  EXPECT_FALSE(MLCngCheck(work, 1, element9, svc).ok());
  EXPECT_EQ(element9, -1);
  EXPECT_FALSE(Flag("Layer", 0, "MLCng"));
  EXPECT_EQ(CopyRows("Fcs"), 4);

  // The moved site's Plot row missing: reported, nothing moved.
  svc.result = db::Ok();
  svc.calls.clear();
  Pick() = PickState{5, 1, plot, plotLns, 0, 0, 0};
  ASSERT_TRUE(work.Exec("UPDATE \"FcsObj\" SET \"Dms\" = 40").ok());
  EXPECT_FALSE(MLCngCheck(work, 1, element9, svc).ok());
  EXPECT_TRUE(svc.calls.empty());
}

}  // namespace
}  // namespace hgn
