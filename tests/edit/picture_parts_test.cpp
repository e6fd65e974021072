/*
 * Checks how BuildPictureParts turns the objects of a layer into the part table and the frame of a
 * picture. The tests put planes or a site on layer 2, or leave it empty, add a Picture row, build
 * it, and read the stored parts and frame back from the database. Frames are checked at paper size
 * and parts at model size, so the scale shows in the frame alone. The last test has
 * PicturePartsRefresh do the building for a picture that has no part table yet.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "edit/picture_parts.h"
#include "geometry/faces.h"
#include "model/part_tables.h"
#include "model/rules_fixture.h"
#include "platform/gdi/fonts.h"
#include "render/page_text.h"

using namespace hgn;
using hgn::testing::RulesDb;

namespace {

class PictureParts : public RulesDb {
 protected:
  void SetUp() override {
    RulesDb::SetUp();
    // The expected caption widths are measured with a font asked for by name, so the substitutions
    // must be in place before any text is measured.
    gdi::InstallFontSubstitutions();
  }
  // The frame's corner starts at (20, 30), the base of the numbers expected below. PData holds 2,
  // the layer the tests build from; PicturePartsRefresh is passed no layer.
  int32_t Picture(float paX, float paY, int16_t pRef, int16_t scale, const QString& cap = QString(), int16_t pos = 0) {
    return AddObject("Picture", 1,
                     {{"PA_X", paX}, {"PA_Y", paY}, {"PRef", pRef}, {"PicScale", scale}, {"Cap", cap}, {"Pos", pos},
                      {"PData", 2}, {"PRect_Left", 20.0f}, {"PRect_Top", 30.0f}});
  }
  FrameRect Frame(int32_t row) {
    db::Recordset rs = Open("Picture");
    EXPECT_TRUE(rs.MoveTo(row).ok());
    FrameRect r;
    // False reads the record into r. EXPECT is used because ASSERT cannot stand in a function that
    // returns a value.
    EXPECT_TRUE(RectFieldRW(rs, "PRect_", r, false).ok());
    return r;
  }
  std::vector<PartRow> Parts(int32_t row) { return ReadPartRows(work, PartTable(row)).value(); }
  // The caption's width on paper, measured as the screen measures it.
  static double TextWidth(const QString& text) {
    FontRec f;
    f.Fn = QStringLiteral("ＭＳ Ｐゴシック");
    f.Sz = 10.5f;
    const auto lf = MakePageFont(f, 0, Conv().PaperH);
    int32_t len = 0;
    gdi::SizeL ext;
    TextExtentZmn(text, len, ext, *lf);
    // Device units become a share of the device extent, then a length on the paper's width.
    return static_cast<double>(ext.cx) * Conv().DeviceTpp.X / Conv().DevExtX * Conv().PaperW;
  }
  // Hands the plane's number back, so that a call can wrap AddPlane and still give the reference
  // plane.
  int16_t Listed(int16_t layer, int16_t plane) {
    AddLB(layer, 7, plane);
    return plane;
  }
};

}  // namespace

TEST_F(PictureParts, AnEmptyLayerGivesAnEmptyTableAndACaptionFrame) {
  // Free, and at a fixed placement: a picture without parts keeps its corner either way.
  for (const int16_t pos : {0, 3, 9}) {
    SCOPED_TRACE(pos);
    const int32_t pic = Picture(30, 45, 0, 1, QStringLiteral("外観"), pos);
    ASSERT_TRUE(BuildPictureParts(work, 2, pic, MarginFrame{10, 10, 10, 10}).ok());
    EXPECT_TRUE(work.TableExists(PartTable(pic)));
    EXPECT_TRUE(Parts(pic).empty());
    const FrameRect f = Frame(pic);
    EXPECT_EQ(f.Left, 20.0f);
    EXPECT_EQ(f.Top, 30.0f);
    // The caption is followed by three spaces and the scale, and the frame is 10 wider than that
    // text.
    EXPECT_NEAR(f.Right, 20 + TextWidth(QStringLiteral("外観   1/1(実寸)")) + 10, 0.01);
    EXPECT_EQ(f.Bottom, 40.0f);
    // Guards the check of Right: text measured as zero wide would satisfy it with a frame only 10
    // wide.
    EXPECT_GT(f.Right - f.Left, 20.0f);
  }
}

TEST_F(PictureParts, AnElevationLeavesRoomForItsLevelMarks) {
  // Facing north (direction 0 looks along +Y): a front wall 10 m wide and
  // 3000 high as the reference, a taller plane of 6000 behind it.
  const int16_t front = Listed(2, AddPlane(2, {{{0, 0, 0}, {10000, 0, 0}, {10000, 0, 3000}, {0, 0, 3000}}}));
  // Narrower than the wall, so it sets the height of the extent (6000) but not its width (10000).
  Listed(2, AddPlane(2, {{{2000, 5000, 6000}, {8000, 5000, 6000}, {8000, 9000, 6000}, {2000, 9000, 6000}}}));
  const int32_t pic = Picture(0, 0, front, 100);
  ASSERT_TRUE(BuildPictureParts(work, 2, pic, MarginFrame{}).ok());
  const std::vector<PartRow> parts = Parts(pic);
  ASSERT_FALSE(parts.empty());
  // The extent as the view projects the corners.
  double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
  for (const PointXYZ& c : {PointXYZ{0, 0, 0}, PointXYZ{10000, 0, 3000}, PointXYZ{2000, 5000, 6000},
                            PointXYZ{8000, 9000, 6000}, PointXYZ{10000, 0, 0}, PointXYZ{0, 0, 3000}}) {
    PointXYZ q = c;
    PtViewProject(PointXY{0, 0}, q);
    minX = std::min<double>(minX, q.X), maxX = std::max<double>(maxX, q.X);
    minY = std::min<double>(minY, q.Y), maxY = std::max<double>(maxY, q.Y);
  }
  EXPECT_NEAR(maxX - minX, 10000, 1);
  EXPECT_NEAR(maxY - minY, 6000, 1);
  const FrameRect f = Frame(pic);
  // With the caption empty, the drawing alone sets the width: 10000 / 100 = 100, which puts Right
  // at 154.
  EXPECT_NEAR(f.Right, 20 + 5 + 100 + 24 + 5, 0.01);  // 10 m at 1/100, room 24
  EXPECT_NEAR(f.Bottom, 30 + 60 + 15, 0.01);
  // Centred on the extent, depths from 0.
  float lo = 1e9f, hi = -1e9f, zmin = 1e9f;
  for (const PartRow& p : parts) {
    for (size_t k = 0; k < 4; ++k) {
      lo = std::min(lo, p.Pt[k].X), hi = std::max(hi, p.Pt[k].X), zmin = std::min(zmin, p.Zp[k]);
    }
  }
  // The width of 10000 is split evenly about 0 and not divided by the scale.
  EXPECT_NEAR(lo, -5000, 1);
  EXPECT_NEAR(hi, 5000, 1);
  EXPECT_NEAR(zmin, 0, 0.01);
  // A plan view never leaves that room.
  const int32_t plan = Picture(90, 0, front, 100);
  // Same layer, reference and scale; only PA_X differs, and Right drops from 154 to 130.
  ASSERT_TRUE(BuildPictureParts(work, 2, plan, MarginFrame{}).ok());
  EXPECT_NEAR(Frame(plan).Right, 20 + 5 + 100 + 5, 0.01);
}

TEST_F(PictureParts, WallsStandUnderRaisedStretchesOfTheSiteOutline) {
  // A flat site: no walls.
  const int16_t s = AddSite(2, PointXY{0, 0}, PointXY{10000, 0}, PointXY{0, 8000});
  AddLB(2, 5, s);
  const int32_t pic = Picture(30, 20, 0, 100);
  ASSERT_TRUE(BuildPictureParts(work, 2, pic, MarginFrame{}).ok());
  for (const PartRow& p : Parts(pic)) EXPECT_NE(p.Knd, 12);
  // One raised corner: a wall on each side that meets it.
  db::Recordset rs = Open("Plot");
  ASSERT_TRUE(rs.MoveTo(s).ok());
  // Two sides of the outline meet at corner 2, hence two walls.
  ASSERT_TRUE(rs.Write({{"Zp(2)", 1500.0f}}).ok());
  ASSERT_TRUE(BuildPictureParts(work, 2, pic, MarginFrame{}).ok());
  int walls = 0;
  for (const PartRow& p : Parts(pic)) {
    if (p.Knd != 12) continue;
    ++walls;
    // The top corner over the low end coincides with the bottom corner there.
    const bool lowEndFirst = std::fabs(p.Zp[0] - p.Zp[3]) < 0.01f && p.Pt[0] == p.Pt[3];
    const bool lowEndSecond = std::fabs(p.Zp[1] - p.Zp[2]) < 0.01f && p.Pt[1] == p.Pt[2];
    // Corners 0 and 3 are one end of the wall, 1 and 2 the other. Exactly one end may close to a
    // point: both closed would be no wall, neither would mean that both ends are raised.
    EXPECT_TRUE(lowEndFirst != lowEndSecond);
  }
  EXPECT_EQ(walls, 2);
}

TEST_F(PictureParts, AScaleBelowOneCountsAsOneAndAFixedPlacementMovesTheFrame) {
  Listed(2, AddPlane(2, {{{0, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}, {0, 1000, 0}}}));
  // The scale of 0 would divide by zero if it were used as it stands.
  const int32_t pic = Picture(90, 0, 0, 0, QString(), 3);
  const MarginFrame margins{10, 10, 10, 10};
  ASSERT_TRUE(BuildPictureParts(work, 2, pic, margins).ok());
  const FrameRect f = Frame(pic);
  EXPECT_TRUE(std::isfinite(f.Right) && std::isfinite(f.Bottom));
  EXPECT_NEAR(f.Bottom - f.Top, 1000 + 15, 0.5);  // 1 m at full size
  PointXY at;
  PlacePosGet(margins, 3, {PointXY{f.Left, f.Top}, PointXY{f.Right, f.Bottom}}, at);
  // Placing the finished frame again must give the corner it already has; the next check shows
  // that it did leave the stored 20.
  EXPECT_EQ((PointXY{f.Left, f.Top}), at);
  EXPECT_NE(f.Left, 20.0f);
}

TEST_F(PictureParts, PicturesWithoutPartTablesGetThemAfterReading) {
  Listed(2, AddPlane(2, {{{0, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}, {0, 1000, 0}}}));
  const int32_t shown = Picture(90, 0, 0, 100);
  const int32_t built = Picture(90, 0, 0, 100);
  ASSERT_TRUE(BuildPictureParts(work, 2, built, MarginFrame{}).ok());
  const std::vector<PartRow> kept = Parts(built);
  const int32_t deleted = AddObject("Picture", 1, {{"PData", 2}}, false);
  auto n = PicturePartsRefresh(work);
  ASSERT_TRUE(n.ok()) << n.message().toStdString();
  // Only the first picture counts: the second has its table already, and the deleted one gets
  // none.
  EXPECT_EQ(*n, 1);
  EXPECT_EQ(Parts(shown).size(), 1u);
  EXPECT_EQ(Parts(built), kept);
  EXPECT_FALSE(work.TableExists(PartTable(deleted)));
  // A second run finds nothing left to build.
  EXPECT_EQ(*PicturePartsRefresh(work), 0);
}
