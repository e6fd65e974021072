// Roads keyed in along the site on the started program: the road tool and
// Enter on the tool palette lay a road along the current side of the site.
// Where the side moved outward would cut into a site piece, the road is
// still entered, with no width, instead of being refused.
#include <gtest/gtest.h>

#include <QToolButton>

#include "model/kind_rows.h"
#include "model/tables.h"
#include "ui/desktop/desktop_fixture.h"

namespace hgn {
namespace {

class KeyedRoad : public testing::AnsweringProgram {
 protected:
  // The live rows of a kind table on the current layer.
  int Live(int16_t kind) {
    return static_cast<int>(LiveRowPositions(Work(), KindTableName(kind), doc->nowLayer()).value_or({}).size());
  }
  int Int(int16_t kind, int16_t id, const char* name) {
    auto rs = Work().OpenTable(std::string(KindTableName(kind)));
    EXPECT_TRUE(rs.ok() && rs->MoveTo(id).ok());
    return rs.ok() ? rs->Int16(name).value_or(-1) : -1;
  }
  // The tool chosen with a click on its button, then Enter on the tool
  // palette; true once a new object of the kind is there or a message came.
  bool KeyIn(int16_t tool) {
    QToolButton* button = main_->Palettes().Tool(tool);
    if (!ClickUncovered(button)) {
      ADD_FAILURE() << "the tool palette stays covered";
      return false;
    }
    if (!testing::XInput::WaitFor([&] { return doc->nowTool() == tool; })) {
      ADD_FAILURE() << "the click did not choose tool " << tool;
      return false;
    }
    if (!testing::XInput::WaitFor([button] { return button->hasFocus(); }, 1500)) {
      // Ctrl+T hands the keyboard to the tool palette.
      x.Key(QStringLiteral("ctrl+t"));
      if (!testing::XInput::WaitFor([button] { return button->hasFocus(); })) {
        ADD_FAILURE() << "the tool palette took no focus";
        return false;
      }
    }
    const int before = Live(tool);
    const qsizetype said = messages_.size();
    x.Key(QStringLiteral("Return"));
    const bool done = testing::XInput::WaitFor([&] { return Live(tool) > before || messages_.size() > said; });
    x.Settle();
    return done;
  }
};

// Five site pieces keyed in one after the other fan out round one corner;
// the road keyed in after them goes along the last piece's current side,
// whose outward offset cuts into the first piece: the road is entered on
// that side, attached to it, with width 0.
TEST_F(KeyedRoad, AlongASideWhoseOffsetCutsAPieceItIsEnteredWithNoWidth) {
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(KeyIn(kKindPlot)) << "site piece " << i + 1 << " was not keyed in";
    ASSERT_TRUE(messages_.isEmpty()) << "site piece " << i + 1 << ": " << messages_.join(u'|').toStdString();
    ASSERT_EQ(Live(kKindPlot), i + 1);
  }
  Shot(QStringLiteral("keyed-road-five-pieces"));
  ASSERT_TRUE(KeyIn(kKindRoad)) << "Enter with the road tool did nothing";
  Shot(QStringLiteral("keyed-road-entered"));
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
  const std::vector<int32_t> roads = LiveRowPositions(Work(), KindTableName(kKindRoad), doc->nowLayer()).value_or({});
  ASSERT_EQ(roads.size(), 1u) << "no road was entered";
  const auto r = static_cast<int16_t>(roads[0]);
  EXPECT_EQ(Field(kKindRoad, r, "RDist_X"), 0.0f);
  EXPECT_EQ(Field(kKindRoad, r, "RDist_Y"), 0.0f);
  EXPECT_GT(Int(kKindRoad, r, "RRef_X"), 0) << "the road is not attached to the side";
  EXPECT_GT(Int(kKindRoad, r, "RRef_Y"), 0) << "the road is not attached to the side";
}

}  // namespace
}  // namespace hgn
