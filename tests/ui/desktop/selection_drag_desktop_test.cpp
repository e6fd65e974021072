// A selection dragged in the started program: at the first move the selected
// objects are painted white where they stood, and the layer's frame and origin
// mark that they crossed stay whole while the outline follows the pointer.
#include <gtest/gtest.h>

#include <algorithm>

#include <QImage>

#include "ui/desktop/desktop_fixture.h"

namespace hgn {
namespace {

class SelectionDrag : public testing::DesktopProgram {
 protected:
  // The pixels of the origin mark in the box of the buffer about the origin:
  // the mark is drawn in XOR, blue on the white sheet and yellow over a
  // black line; neither white, black nor grey.
  int OriginMarkPixels() {
    const QPoint at = AreaOf(PointXY{0.0f, 0.0f});
    const QImage& b = doc->Zumen()->buffer();
    int n = 0;
    for (int y = at.y() - 12; y <= at.y() + 12; ++y)
      for (int x = at.x() - 12; x <= at.x() + 12; ++x) {
        if (!b.valid(x, y)) continue;
        const QRgb c = b.pixel(x, y);
        const int hi = std::max({qRed(c), qGreen(c), qBlue(c)}), lo = std::min({qRed(c), qGreen(c), qBlue(c)});
        if (hi - lo > 150) ++n;
      }
    return n;
  }
};

TEST_F(SelectionDrag, TheOriginMarkUnderAWipedObjectStaysWhole) {
  // A vertical line through the origin, over the mark's middle column.
  AddObject(2, {{"Pt(1)_X", 0.0f}, {"Pt(1)_Y", -6000.0f}, {"Pt(2)_X", 0.0f}, {"Pt(2)_Y", 6000.0f}});
  Shown();
  const int before = OriginMarkPixels();
  ASSERT_GT(before, 0) << "the origin mark is not on the sheet";

  // Pressed on the line away from the mark and dragged well to the right.
  const QPoint from = ScreenOf(PointXY{0.0f, 4000.0f});
  x.MoveTo(from);
  x.Press();
  for (int i = 1; i <= 6; ++i) x.MoveTo(from + QPoint(20 * i, 0));
  x.Settle();
  HGN_EXPECT_WAIT_FOR(Pick().Part == 1 && Pick().Kind == 2, "the press did not grab the line");
  const int during = OriginMarkPixels();
  x.Release();
  x.Settle();
  EXPECT_EQ(during, before) << "the wiped line took pixels of the origin mark with it";
}

// An object dragged by its body with Shift held moves as a body: no turn is
// set up for it, whose pivot only a grabbed point or handle has.
class ShiftBodyDrag : public testing::AnsweringProgram {};

TEST_F(ShiftBodyDrag, TheObjectMovesWithoutAMessage) {
  struct Case {
    int16_t kind;
    float y;
    const char* what;
  };
  for (const Case c : {Case{2, 4000.0f, "line"}, Case{6, -4000.0f, "road"}}) {
    SCOPED_TRACE(c.what);
    // A horizontal object clear of the origin mark and of the other case.
    const int16_t dms = AddObject(c.kind, {{"Pt(1)_X", -6000.0f}, {"Pt(1)_Y", c.y},
                                           {"Pt(2)_X", 6000.0f}, {"Pt(2)_Y", c.y}}).first;
    Shown();
    const float before = Field(c.kind, dms, "Pt(1)_X");

    // Shift held from the press on its body away from its ends to the release.
    const QPoint from = ScreenOf(PointXY{-3000.0f, c.y});
    x.DragWith(QStringLiteral("shift"), from, from + QPoint(120, 0));
    x.Settle();
    HGN_EXPECT_WAIT_FOR(Field(c.kind, dms, "Pt(1)_X") > before + 1000.0f, "the body did not move");
    EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('|')).toStdString();
    messages_.clear();
  }
}

// The building of the site plan, a solid of one roof plane 10 m by 4 m
// about the origin, dragged by a corner handle: the solid turns and scales
// about the middle of its frame so that the grabbed corner follows the
// pointer.
class SolidHandleDrag : public testing::SitePlanProgram {};

TEST_F(SolidHandleDrag, TheGrabbedCornerFollowsThePointer) {
  // The solid selected by a click on its upper side, away from the site's lines.
  x.Click(ScreenOf(PointXY{-2500.0f, 2000.0f}));
  x.Settle();
  HGN_WAIT_FOR(Work().Scalar("SELECT count(*) FROM \"FcsObj\" WHERE \"Obj\" = 8").value_or(db::Value()).asInt() == 1,
               "the click did not select the solid");
  ASSERT_FLOAT_EQ(Field(kKindPlane, 1, "Pt(3)_X"), 5000.0f);
  ASSERT_FLOAT_EQ(Field(kKindPlane, 1, "Pt(3)_Y"), 2000.0f);

  // Its upper right corner dragged a metre east and 60 cm north.
  const PointXY to{6000.0f, 2600.0f};
  x.Drag(ScreenOf(PointXY{5000.0f, 2000.0f}), ScreenOf(to));
  x.Settle();
  HGN_WAIT_FOR(Field(kKindPlane, 1, "Pt(3)_X") != 5000.0f, "the drag changed nothing");
  // Within a few pixels of the release point; the middle stays where it was.
  EXPECT_NEAR(Field(kKindPlane, 1, "Pt(3)_X"), to.X, 250.0f);
  EXPECT_NEAR(Field(kKindPlane, 1, "Pt(3)_Y"), to.Y, 250.0f);
  EXPECT_NEAR(Field(kKindPlane, 1, "Pt(1)_X"), -to.X, 250.0f);
  EXPECT_NEAR(Field(kKindPlane, 1, "Pt(1)_Y"), -to.Y, 250.0f);
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('|')).toStdString();
}

}  // namespace
}  // namespace hgn
