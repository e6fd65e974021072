// The axis ratio that an enlargement or reduction gives a circle, which the
// enlarge/shrink dialog holds to 0.1 to 10 (both limits allowed).

#include <gtest/gtest.h>

#include <cmath>

#include "edit/edit_fixture.h"
#include "edit/selection_rows.h"
#include "edit/transforms.h"
#include "model/object_list.h"

namespace hgn::testing {
namespace {

class ArcRatioLimits : public EditDb {};

TEST_F(ArcRatioLimits, ACircleStretchedInOneDirectionGetsThePercentageAsItsRatio) {
  struct Case {
    float percent;
    double ratio;  // the short axis over the long one
    bool allowed;
  };
  const Case cases[] = {{50.0f, 0.5, true}, {5.0f, 0.05, false}, {10.0f, 0.1, true},
                        {1000.0f, 0.1, true}, {2000.0f, 0.05, false}, {200.0f, 0.5, true}};
  for (const Case& c : cases) {
    for (const int16_t mode : {kScaleHorizontal, kScaleVertical}) {
      SCOPED_TRACE(::testing::Message() << c.percent << " % mode " << mode);
      ASSERT_TRUE(work.Exec("DELETE FROM \"FcsObj\"").ok());
      const auto [a, ar] = Arc({0, 0}, {100, 0}, 0, 0, {100, 0}, {100, 0});  // a whole circle
      ASSERT_TRUE(ObjectListRebuild(work, 1).ok());
      ASSERT_TRUE(FcsObjFromLB(work, 1, ar).ok());
      UndoRecord undo{};
      ASSERT_TRUE(ScaleSelection(work, 1, undo, mode, c.percent).ok());
      const float k = static_cast<float>(db::ToDouble(Get("Arc", a, "At(4)_X")).value_or(-1));
      // Either axis may come first: k or 1 / k.
      const double shortOverLong = k <= 1.0f ? k : 1.0 / k;
      EXPECT_NEAR(shortOverLong, c.ratio, 1e-4);
      EXPECT_EQ(k >= 0.1f && k <= 10.0f, c.allowed) << "ratio " << k;
    }
  }
}

}  // namespace
}  // namespace hgn::testing
