// The site contour settings of a layer: the proposed increment for a height
// range, the proposal stored when the layer has none, and the write-back of
// the dialog's values with whether the layer must be drawn again.
#include <gtest/gtest.h>

#include "edit/contour_settings.h"
#include "model/kind_rows.h"
#include "model/work_fixture.h"

namespace hgn {
namespace {

TEST(ContourStep, ProposalForAHeightRange) {
  struct Case {
    float top, bottom, step;
  };
  const Case cases[] = {
      // A tenth of the range: above 10 to one significant digit ...
      {1250.0f, 0.0f, 100.0f},   // 125 -> 100
      {1500.0f, 0.0f, 200.0f},   // 150 -> 200
      {3460.0f, 0.0f, 300.0f},   // 346 -> 300
      {960.0f, -10.0f, 100.0f},  // 97 -> 100
      {110.0f, 0.0f, 10.0f},     // 11 -> 10
      // ... from 1 to 10 to a whole number ...
      {100.0f, 0.0f, 10.0f},
      {25.0f, 0.0f, 3.0f},  // 2.5 -> 3
      {14.0f, 0.0f, 1.0f},  // 1.4 -> 1
      // ... below 1 at its first significant decimal.
      {5.0f, 0.0f, 0.5f},
      {0.36f, 0.0f, 0.04f},  // 0.036 -> 0.04
      {2.0f, 1.5f, 0.05f},
      // No range: one unit, never 0 (the dialog refuses an increment of 0).
      {3.0f, 3.0f, 1.0f},
      {1.0f, 2.0f, 1.0f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(ContourStepProposal(c.top, c.bottom), c.step, c.step * 1e-5f) << c.top << " " << c.bottom;
  }
}

class ContourSettingsTest : public testing::WorkDb {
 protected:
  void Layer(std::initializer_list<std::pair<std::string_view, db::Value>> fields) {
    auto ly = OpenLayerRow(work, 1);
    ASSERT_TRUE(ly.ok());
    ASSERT_TRUE(ly->Write(fields).ok());
  }
  float Single(const char* field) {
    auto ly = OpenLayerRow(work, 1);
    return ly->Single(field).value();
  }
};

TEST_F(ContourSettingsTest, ALayerWithoutAnIncrementGetsTheProposalStored) {
  Layer({{"Zp(1)_X", 1250.0f}, {"Zp(1)_Y", 130.0f}, {"Zp(2)_X", 0.0f}, {"Zp(2)_Y", 0.0f}, {"Zf", false}});
  const auto s = ContourSettingsOpen(work, 1);
  ASSERT_TRUE(s.ok()) << s.message().toStdString();
  // A tenth of 1120 is 112, one digit: 100; the start the multiple of 100 below 130.
  EXPECT_FLOAT_EQ(s->Step, 100.0f);
  EXPECT_FLOAT_EQ(s->Start, 100.0f);
  EXPECT_FLOAT_EQ(s->Top, 1250.0f);
  EXPECT_FLOAT_EQ(s->Bottom, 130.0f);
  EXPECT_FALSE(s->Shown);
  EXPECT_FLOAT_EQ(Single("Zp(2)_Y"), 100.0f);
  EXPECT_FLOAT_EQ(Single("Zp(2)_X"), 100.0f);
  // A negative lowest height: the multiple towards 0.
  Layer({{"Zp(1)_X", 0.0f}, {"Zp(1)_Y", -250.0f}, {"Zp(2)_Y", 0.0f}});
  const auto n = ContourSettingsOpen(work, 1);
  ASSERT_TRUE(n.ok());
  EXPECT_FLOAT_EQ(n->Step, 30.0f);   // 25 -> 30
  EXPECT_FLOAT_EQ(n->Start, -240.0f);  // 30 x Fix(-8.33)
  // No height range yet: an increment of one unit is stored all the same.
  Layer({{"Zp(1)_X", 3.5f}, {"Zp(1)_Y", 3.5f}, {"Zp(2)_Y", 0.0f}});
  const auto flat = ContourSettingsOpen(work, 1);
  ASSERT_TRUE(flat.ok());
  EXPECT_FLOAT_EQ(flat->Step, 1.0f);
  EXPECT_FLOAT_EQ(flat->Start, 3.0f);
  EXPECT_FLOAT_EQ(Single("Zp(2)_Y"), 1.0f);
  // An increment of its own is kept.
  Layer({{"Zp(2)_X", 7.0f}, {"Zp(2)_Y", -500.0f}});
  const auto kept = ContourSettingsOpen(work, 1);
  ASSERT_TRUE(kept.ok());
  EXPECT_FLOAT_EQ(kept->Step, -500.0f);
  EXPECT_FLOAT_EQ(kept->Start, 7.0f);
}

TEST_F(ContourSettingsTest, ApplyWritesWhatDiffersAndSaysWhenTheLayerChanges) {
  Layer({{"Zp(2)_X", 0.0f}, {"Zp(2)_Y", 100.0f}, {"Zf", false}});
  struct Step {
    bool shown;
    float start, step;
    bool redraw;
  };
  const Step steps[] = {
      {false, 0.0f, 100.0f, false},  // nothing differs
      {false, 50.0f, 100.0f, false},  // written, but the lines are hidden
      {true, 50.0f, 100.0f, true},    // shown now
      {true, 50.0f, 250.0f, true},    // another increment while shown
      {false, 50.0f, 250.0f, true},   // hidden again
  };
  for (const Step& s : steps) {
    const auto r = ContourSettingsApply(work, 1, s.shown, s.start, s.step);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(*r, s.redraw) << s.shown << " " << s.start << " " << s.step;
    auto ly = OpenLayerRow(work, 1);
    EXPECT_EQ(ly->Bool("Zf").value(), s.shown);
    EXPECT_FLOAT_EQ(ly->Single("Zp(2)_X").value(), s.start);
    EXPECT_FLOAT_EQ(ly->Single("Zp(2)_Y").value(), s.step);
  }
}

}  // namespace
}  // namespace hgn
