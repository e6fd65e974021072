// The recorded drawings of a window: what a change of a layer drops, what a
// resize drops, when nothing is recorded, and the XOR replay of the marks.
#include <gtest/gtest.h>

#include <QImage>

#include "model/tables.h"
#include "platform/gdi/painter_dc.h"
#include "render/render_services.h"
#include "render/drawing_fixture.h"
#include "ui/document/layer_cache.h"

namespace hgn {
namespace {

class LayerCacheTest : public testing::DrawingDb {
 protected:
  // A small recording in every slot of every layer.
  void FillAll(LayerCache& cache) {
    for (size_t i = 1; i <= 10; ++i) {
      for (auto* arr : {&cache.Meta().ZmnMeta, &cache.Meta().WakuMeta, &cache.Meta().FcsMeta}) {
        gdi::PictureDc dc;
        dc.SetPixel(1, 1, 0);
        (*arr)[i] = dc.Finish();
      }
    }
  }
  void SetLayer(int16_t layer, const testing::Fields& f) { SetFields("Layer", layer - 1, f); }
};

TEST_F(LayerCacheTest, ChangeOfALayerDropsOnlyTheDrawingsThatShowIt) {
  LayerCache cache;
  FillAll(cache);
  SetLayer(1, {{"DispLayer(3)", true}});
  SetLayer(5, {{"DispLayer(3)", true}});
  SetLayer(3, {{"DispLayer(3)", true}});  // its own flag is not a showing
  ASSERT_TRUE(cache.LayerChange(work, 3).ok());
  for (int16_t i = 1; i <= 10; ++i) {
    const bool dropped = i == 1 || i == 5;
    EXPECT_EQ(cache.Meta().ZmnMeta[static_cast<size_t>(i)].IsEmpty(), dropped) << i;
    EXPECT_FALSE(cache.Meta().WakuMeta[static_cast<size_t>(i)].IsEmpty()) << i;
    EXPECT_FALSE(cache.Meta().FcsMeta[static_cast<size_t>(i)].IsEmpty()) << i;
  }
  // Dropping a drawing that is not there does nothing.
  cache.hndZmnCls(1);
  EXPECT_TRUE(cache.Meta().ZmnMeta[1].IsEmpty());
}

TEST_F(LayerCacheTest, ResizeDropsOtherFitPageLayersOnly) {
  LayerCache cache;
  FillAll(cache);
  for (int16_t i = 1; i <= 10; ++i) SetLayer(i, {{"LayerZoom", i % 2 == 0 ? 0 : 4}});
  ASSERT_TRUE(cache.FitZoomCachesRelease(work, 2).ok());
  for (int16_t i = 1; i <= 10; ++i) {
    const bool dropped = i % 2 == 0 && i != 2;
    const size_t k = static_cast<size_t>(i);
    EXPECT_EQ(cache.Meta().ZmnMeta[k].IsEmpty(), dropped) << i;
    EXPECT_EQ(cache.Meta().WakuMeta[k].IsEmpty(), dropped) << i;
    EXPECT_EQ(cache.Meta().FcsMeta[k].IsEmpty(), dropped) << i;
  }
}

TEST_F(LayerCacheTest, EmptyLayerHasNoDrawingButAFrame) {
  LayerCache cache;
  DocDrawHost host(work, NoRenderServices());
  UndoRecord undo{};
  cache.hndZmnSet(host, work, 1);
  cache.hndFcsSet(host, work, 1, undo);
  cache.hndWakuSet(host, 1);
  EXPECT_TRUE(cache.Meta().ZmnMeta[1].IsEmpty());
  EXPECT_TRUE(cache.Meta().FcsMeta[1].IsEmpty());  // nothing selected
  EXPECT_FALSE(cache.Meta().WakuMeta[1].IsEmpty());
  // A shown line gives a drawing; a layer that only shows another one too.
  AddLine({-1000, 0}, {1000, 0});
  AddListRow("LB(1)", 2, 1);
  cache.hndZmnSet(host, work, 1);
  EXPECT_FALSE(cache.Meta().ZmnMeta[1].IsEmpty());
  SetLayer(4, {{"DispLayer(1)", true}});
  cache.hndZmnSet(host, work, 4);
  EXPECT_FALSE(cache.Meta().ZmnMeta[4].IsEmpty());
  EXPECT_TRUE(host.report().ok()) << host.report().status().message().toStdString();
}

TEST_F(LayerCacheTest, AppendingToADroppedDrawingRecordsTheWholeLayer) {
  LayerCache cache;
  DocDrawHost host(work, NoRenderServices());
  AddLine({-5000, -3000}, {5000, 3000});
  AddListRow("LB(1)", 2, 1);
  AddLine({-5000, 3000}, {5000, -3000});
  AddListRow("LB(1)", 2, 2);
  const auto draw = [&] {
    QImage image(1260, 891, QImage::Format_RGB32);
    image.fill(Qt::white);
    gdi::ImageDc dc(image);
    cache.hndZmnDraw(dc, 1);
    return image;
  };
  cache.hndZmnSet(host, work, 1);
  const QImage whole = draw();
  cache.hndZmnCls(1);
  ASSERT_TRUE(cache.hndZmnAdd(host, 1, 2, 2));
  EXPECT_EQ(draw(), whole);  // both lines, not the new one alone
}

TEST_F(LayerCacheTest, PlayingTheFrameTwiceLeavesTheDrawingAsItWas) {
  LayerCache cache;
  DocDrawHost host(work, NoRenderServices());
  AddLine({-5000, -3000}, {5000, 3000});
  AddListRow("LB(1)", 2, 1);
  cache.hndZmnSet(host, work, 1);
  cache.hndWakuSet(host, 1);
  QImage image(1260, 891, QImage::Format_RGB32);
  image.fill(Qt::white);
  gdi::ImageDc dc(image);
  cache.hndZmnDraw(dc, 1);
  const QImage drawn = image.copy();
  cache.hndWakuDraw(dc, 1);
  EXPECT_NE(image, drawn);  // the frame shows
  cache.hndWakuDraw(dc, 1);
  EXPECT_EQ(image, drawn);  // and is gone again
  EXPECT_EQ(dc.GetRop2(), gdi::Rop2::CopyPen);
  // An empty slot plays nothing.
  cache.hndFcsDraw(dc, 1);
  EXPECT_EQ(image, drawn);
}

}  // namespace
}  // namespace hgn
