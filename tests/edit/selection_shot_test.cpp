// A small site plan drawn with the renderers and its selection marks drawn
// over it in XOR, as the drawing window shows them: the site triangles and
// roads, a path of three lines and a marker selected by a window around
// them, the middle triangle current. With
// HGN_SELECTION_SHOT set the picture is saved there
// (scripts/selection-screenshot runs this under a virtual X server).

#include <gtest/gtest.h>

#include <QImage>

#include "edit/edit_fixture.h"
#include "edit/selection_grips.h"
#include "edit/selection_pick.h"
#include "edit/selection_rows.h"
#include "model/object_list.h"
#include "model/value_lists.h"
#include "platform/gdi/fonts.h"
#include "platform/gdi/painter_dc.h"
#include "regulation/sun_azimuth.h"
#include "render/layer_drawing.h"
#include "render/object_renderers.h"
#include "render/primitives.h"

namespace hgn::testing {
namespace {

class SelectionShot : public EditDb {
 protected:
  std::pair<int16_t, int16_t> Site(PointXY a, PointXY b, PointXY c, float outer) {
    return Obj(kKindPlot, {{"Pt(1)_X", a.X}, {"Pt(1)_Y", a.Y}, {"Pt(2)_X", b.X}, {"Pt(2)_Y", b.Y}, {"Pt(3)_X", c.X},
                           {"Pt(3)_Y", c.Y}, {"Zp(1)", 0.0f}, {"Zp(2)", 0.0f}, {"Zp(3)", 0.0f}, {"Zp(4)", outer},
                           {"LayerNo", 1}});
  }
  std::pair<int16_t, int16_t> RoadAt(PointXY a, PointXY b) {
    return Obj(kKindRoad, {{"Pt(1)_X", a.X}, {"Pt(1)_Y", a.Y}, {"Pt(2)_X", b.X}, {"Pt(2)_Y", b.Y}, {"Zp(1)", 0.0f},
                           {"Zp(2)", 0.0f}, {"RDist_X", 6000.0f}, {"RDist_Y", 0.0f}});
  }
};

TEST_F(SelectionShot, SitePlanWithItsSelectionMarks) {
  gdi::InstallFontSubstitutions();
  // The sheet at 1:100 fills 1260 x 891 pixels; the real origin at paper (100, 200).
  Conv() = ConvState{};
  ASSERT_TRUE(LayerConvSet(PointXY{18900.0f, 13365.0f}, 420, 297, 100, 100.0f, 200.0f));
  const auto [s1, s1r] = Site({0, 0}, {12000, 0}, {0, 9000}, 1);
  const auto [s2, s2r] = Site({12000, 0}, {12000, 9000}, {0, 9000}, 2);
  const auto [s3, s3r] = Site({12000, 0}, {20000, 0}, {12000, 9000}, 1);
  const auto [r1, r1r] = RoadAt({0, -1000}, {20000, -1000});
  const auto [l1, l1r] = Line(3000, 2000, 9000, 2000);
  const auto [l2, l2r] = Line(9000, 2000, 9000, 7000);
  const auto [l3, l3r] = Line(9000, 7000, 3000, 2000);
  const auto [p, pr] = Obj(kKindPath, {{"Grp", 0}, {"PRect_Left", 3000.0f}, {"PRect_Top", 7000.0f},
                                       {"PRect_Right", 9000.0f}, {"PRect_Bottom", 2000.0f}});
  for (int16_t l : {l1, l2, l3}) Fields("Line", l, {{"Grp", p}});
  Members(kKindPath, p, {{kKindLine, l1}, {kKindLine, l2}, {kKindLine, l3}});
  const auto [m, mr] = Obj(kKindMarker, {{"Pt(1)_X", 16000.0f}, {"Pt(1)_Y", 4000.0f}});
  ObjListAdd(Ok(ObjectListEntryOf(work, 1, 0, 0)));
  for (auto [kind, dms] : {std::pair<int16_t, int16_t>{5, s1}, {5, s2}, {5, s3}, {6, r1}, {2, l1}, {2, l2}, {2, l3},
                           {4, p}, {9, m}})
    ObjListAdd(Ok(ObjectListEntryOf(work, 1, kind, dms)));

  auto lists = ValueLists::Open();
  ASSERT_TRUE(lists.ok()) << lists.message().toStdString();
  const RenderServices services = StandardRenderServices(std::make_shared<ValueLists>(std::move(lists).value()),
                                                         [](double t, float la, float lo) { return SunAzimuth(t, la, lo); });
  QImage im(1260, 891, QImage::Format_RGB32);
  im.fill(0xFFFFFFFF);
  {
    gdi::ImageDc dc(im);
    ASSERT_TRUE(DrawLayer(dc, work, 1, services).ok());
  }

  // Everything by a window around the plan; the middle triangle is the
  // current object, its corner 2 grabbed.
  auto W = [](float x, float y) {
    PointXY q{x, y};
    RealToZmn(q);
    return q;
  };
  ASSERT_TRUE(SelectInWindow(work, 1, W(-500, 9500), W(20500, -1500)).ok());
  ASSERT_EQ(Ok(selection_detail::ReadFcsRows(work)).size(), 9u);
  Fields("Layer", 0, {{"NowLB", s2r}, {"NowEdg", 2}});
  {
    gdi::ImageDc dc(im);
    dc.SetRop2(gdi::Rop2::XorPen);
    bool boundary = false;
    ASSERT_TRUE(DrawSelectionGrips(dc, work, 1, boundary, true, {}).ok());
  }
  // On white paper the filled grips show dark blue: the centre of the
  // current triangle's grabbed corner, and an outlined grip's edge at a path corner.
  auto at = [&](PointXY q) { return im.pixel(PxX(q.X), PxY(q.Y)) & 0xFFFFFF; };
  const PointXY corner = W(12000, 9000);
  EXPECT_EQ(at({corner.X + 2 * 15.0f, corner.Y + 2 * 15.0f}), 0x000080u);
  const PointXY pathCorner = W(3000, 2000);
  EXPECT_EQ(at({pathCorner.X - 2 * 15.0f, pathCorner.Y - 2 * 15.0f}) & 0x0000FF, 0x80u);
  const QByteArray out = qgetenv("HGN_SELECTION_SHOT");
  if (!out.isEmpty()) ASSERT_TRUE(im.save(QString::fromLocal8Bit(out)));
  (void)s1r;
  (void)s3r;
  (void)r1r;
  (void)l1r;
  (void)l2r;
  (void)l3r;
  (void)mr;
  (void)pr;
}

}  // namespace
}  // namespace hgn::testing
