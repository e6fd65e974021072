// A latitude typed into the shade grid while the equal-time shadow lines are
// shown: the lines go off and, shown again, are those of the new latitude.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "grid_fixture.h"
#include "grid_settings.h"
#include "model/value_lists.h"
#include "properties/commits.h"
#include "properties/property_grid.h"
#include "regulation/equal_time_lines.h"
#include "regulation/shadow_fixture.h"
#include "support/fake_dc.h"

using namespace hgn;
using hgn::testing::Box;

namespace {

class ShadeLines : public hgn::testing::ShadowDb {
 protected:
  void SetUp() override {
    ShadowDb::SetUp();
    settings.Open();
    AddSiteRect(1, -15000, -10000, 15000, 10000);
    AddBox(1, Box{-6000, -4000, 6000, 4000, 15000});
    Layer(1, {{"Calculation", 0}});
    Shade({{"Latitude", 35.0f}});
  }
  db::Status ShowLines() { return SameTmShadeSet(dc, work, 1, ui, drawing); }
  std::vector<std::vector<db::Row>> Lines() { return hgn::testing::EqualTimeLines(work, 1); }
  hgn::testing::FakeDc dc;
  hgn::testing::FakeShadowUi ui;
  hgn::testing::FakeShadowDrawing drawing;
  hgn::testing::RecordingWindow win;
  hgn::testing::GridSettings settings;
  db::Database& fg = settings.fg;
  std::unique_ptr<ValueLists>& lists = settings.lists;
};

TEST_F(ShadeLines, ALatitudeChangeRecomputesTheShownLines) {
  ASSERT_TRUE(ShowLines().ok());
  ASSERT_TRUE(LayerFlag(1, "MSLDsp"));
  const auto at35 = Lines();

  PropertyGrid shade;
  ASSERT_TRUE(ProjectGridFill(work, fg, *lists, 2, shade).ok());
  const int32_t row = shade.RowOf(QStringLiteral("NorthLatitude [deg]"));
  shade.editorRow = row;
  UndoRecord undo{};
  bool changed = false;
  CommitContext c{work, 1, undo, changed, win, *lists};
  QString text = QStringLiteral("43");
  ASSERT_TRUE(FgValueCommit(c, shade, row, text).ok());
  EXPECT_EQ(text, QStringLiteral("43"));
  EXPECT_EQ(shade.Value(row), QStringLiteral("43"));
  EXPECT_TRUE(changed);
  // The lines are off and stale; the drawing was shown anew without them.
  EXPECT_FALSE(LayerFlag(1, "MSLDsp"));
  EXPECT_TRUE(LayerFlag(1, "SLCng"));
  EXPECT_TRUE(win.Drew());

  // Shown again, they are computed for 43 degrees ...
  ASSERT_TRUE(ShowLines().ok());
  EXPECT_TRUE(LayerFlag(1, "MSLDsp"));
  const auto after = Lines();
  EXPECT_NE(after, at35);
  // ... and equal a fresh computation at 43 degrees.
  Layer(1, {{"MSLDsp", false}, {"SLCng", true}});
  for (int i = 0; i <= 16; ++i) ASSERT_TRUE(work.Exec("DELETE FROM \"" + db::Name("Ly1MSL", i) + "\"").ok());
  ASSERT_TRUE(ShowLines().ok());
  EXPECT_EQ(Lines(), after);
}

}  // namespace
