// The recorded drawings of a window: what a change of a layer drops, what a
// resize drops, when nothing is recorded, and the XOR replay of the marks.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QImage>

#include "model/part_tables.h"
#include "model/tables.h"
#include "platform/gdi/painter_dc.h"
#include "render/render_services.h"
#include "render/drawing_fixture.h"
#include "render/object_renderers.h"
#include "render/part_test_rows.h"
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

// Hiding free lines and arcs and leaving their drawing out of the recording
// gives the picture that recording the layer anew gives: lines of several
// colours, styles and widths crossing each other, with arrowheads and a
// value, arcs, and a path whose members are drawn by the path.
class LeaveOutTest : public LayerCacheTest {
 protected:
  QImage Draw(const LayerCache& cache) {
    QImage image(1260, 891, QImage::Format_RGB32);
    image.fill(Qt::white);
    gdi::ImageDc dc(image);
    cache.hndZmnDraw(dc, 1);
    return image;
  }
  // Hides the object as a delete does: its own row and its list row.
  void Hide(int16_t kind, int32_t row, int32_t listPos) {
    SetFields(kind == 2 ? "Line" : "Arc", row, {{"Disp", false}});
    SetFields("LB(1)", listPos, {{"Dsp", false}});
  }
  void Scene() {
    AddListed(2, AddLine({-15000, -10000}, {15000, 10000}, {{"LColor", 1}}));
    AddListed(2, AddLine({-15000, 10000}, {15000, -10000}, {{"LColor", 2}, {"LStyle", 2}}));
    AddListed(2, AddLine({-15000, 0}, {15000, 0}, {{"LColor", 1}, {"BWidth", 3}}));
    AddListed(3, AddArc({0, 0}, {8000, 0}, 0, 270, {{"AColor", 4}}));
    AddListed(2, AddLine({0, -10000}, {0, 10000},
                   {{"Edge(1)", 5}, {"Edge(2)", 5}, {"Cap", "A"}, {"LData", 12}, {"LSide", 2}, {"LColor", 9}}));
    AddListed(3, AddArc({3000, 3000}, {6000, 3000}, 90, 45, {{"AColor", 1}, {"AStyle", 1}}, 0.5f));
    AddListed(2, AddLine({-15000, 5000}, {15000, 5000}, {{"LColor", 1}}));
    const int32_t m1 = AddLine({-12000, -7000}, {12000, -7000}, {{"LColor", 3}});
    const int32_t m2 = AddLine({12000, -7000}, {0, -2000}, {{"LColor", 3}});
    AddListRow("LB(1)", 2, m1);
    AddListRow("LB(1)", 2, m2);
    pathMembers = {{2, m1}, {2, m2}};
    const int32_t path = AddPath(pathMembers);
    AddListed(4, path);
    listed[listed.size() - 1].pos = static_cast<int32_t>(listed.size()) + 2;
  }
  std::vector<std::pair<int16_t, int32_t>> pathMembers;
};

TEST_F(LeaveOutTest, LeavingHiddenObjectsOutDrawsAsRecordingAnew) {
  Scene();
  // Each case hides these entries of listed (all free lines and arcs).
  const std::vector<std::vector<size_t>> cases = {{0}, {1}, {2}, {3}, {4}, {5}, {6}, {1, 3}, {0, 2, 6}, {5, 4, 1}};
  for (const std::vector<size_t>& hide : cases) {
    LayerCache kept, anew;
    DocDrawHost host(work, NoRenderServices());
    // Restores the scene, then records it.
    for (const ListedObj& o : listed) {
      if (o.kind == 4) continue;
      SetFields(o.kind == 2 ? "Line" : "Arc", o.row, {{"Disp", true}});
      SetFields("LB(1)", o.pos, {{"Dsp", true}});
    }
    kept.hndZmnSet(host, work, 1);
    const QImage before = Draw(kept);
    std::vector<std::pair<int16_t, int32_t>> hidden;
    for (size_t i : hide) {
      Hide(listed[i].kind, listed[i].row, listed[i].pos);
      hidden.emplace_back(listed[i].kind, listed[i].row);
    }
    ASSERT_TRUE(kept.hndZmnDrop(work, 1, hidden)) << hide.size();
    anew.hndZmnSet(host, work, 1);
    const QImage after = Draw(anew);
    EXPECT_NE(after, before) << "case of " << hide.size() << " starting with " << hide[0];
    EXPECT_EQ(Draw(kept), after) << "case of " << hide.size() << " starting with " << hide[0];
    EXPECT_TRUE(host.report().ok()) << host.report().status().message().toStdString();
  }
}

TEST_F(LeaveOutTest, ObjectsTheRecordingCannotTellApartAreRecordedAnew) {
  Scene();
  LayerCache cache;
  DocDrawHost host(work, NoRenderServices());
  cache.hndZmnSet(host, work, 1);
  const QImage whole = Draw(cache);
  // Members of a path (drawn by the path), objects of no drawing, other
  // kinds and nothing at all: refused, the recording unchanged.
  const std::vector<std::vector<std::pair<int16_t, int32_t>>> refused = {
      {pathMembers[0]}, {{2, listed[0].row}, pathMembers[1]}, {{2, 999}}, {{3, 999}}, {{4, listed.back().row}}, {}};
  for (const auto& r : refused) {
    EXPECT_FALSE(cache.hndZmnDrop(work, 1, r)) << r.size();
    EXPECT_EQ(Draw(cache), whole) << r.size();
  }
  // A recording that was appended to is replayed into a new one, which
  // keeps no bounds.
  const int32_t extra = AddLine({-1000, 8000}, {1000, 8000});
  AddListRow("LB(1)", 2, extra);
  ASSERT_TRUE(cache.hndZmnAdd(host, 1, 2, extra));
  EXPECT_FALSE(cache.hndZmnDrop(work, 1, {{2, listed[0].row}}));
}

TEST_F(LeaveOutTest, HidingTheLastShownObjectLeavesNoRecording) {
  AddLine({-5000, -3000}, {5000, 3000});
  AddListRow("LB(1)", 2, 1);
  LayerCache cache;
  DocDrawHost host(work, NoRenderServices());
  cache.hndZmnSet(host, work, 1);
  ASSERT_FALSE(cache.Meta().ZmnMeta[1].IsEmpty());
  Hide(2, 1, 1);
  ASSERT_TRUE(cache.hndZmnDrop(work, 1, {{2, 1}}));
  EXPECT_TRUE(cache.Meta().ZmnMeta[1].IsEmpty());  // as hndZmnSet leaves it
}

// Hiding buildings drawn through the layer's parts and leaving the drawing
// of their parts out of the recording gives the picture that recording the
// layer anew gives; where the parts of the buildings that stay change too
// (a building overlapped the hidden one), or the layer now draws something
// else, the recording is left as it was for the caller to record anew.
class PartsLeaveOutTest : public LeaveOutTest {
 protected:
  struct Building {
    std::vector<std::pair<int32_t, int32_t>> faces;  // (Plane row, LB(1) position)
  };
  int64_t Count(const char* table) {
    auto n = work.Scalar(std::string("SELECT COUNT(*) FROM \"") + table + "\"");
    return n.ok() ? n->asInt() : -1;
  }
  // A box of four walls and a roof, opaque, with a back.
  Building Box(float x0, float y0, float x1, float y1, float top) {
    Building b;
    const std::array<float, 4> cx = {x0, x1, x1, x0}, cy = {y0, y0, y1, y1};
    const auto add = [&](const std::array<PointXYZ, 4>& c) {
      testing::AddFace(work, false, c, 1, 2);
      b.faces.emplace_back(static_cast<int32_t>(Count("Plane") - 1), static_cast<int32_t>(Count("LB(1)") - 1));
    };
    for (size_t k = 0; k < 4; ++k) {
      const size_t n = (k + 1) % 4;
      add({PointXYZ{cx[k], cy[k], 0}, PointXYZ{cx[n], cy[n], 0}, PointXYZ{cx[n], cy[n], top},
           PointXYZ{cx[k], cy[k], top}});
    }
    add({PointXYZ{x0, y0, top}, PointXYZ{x1, y0, top}, PointXYZ{x1, y1, top}, PointXYZ{x0, y1, top}});
    return b;
  }
  void Show(const Building& b, bool shown) {
    for (const auto& f : b.faces) {
      SetFields("Plane", f.first, {{"Disp", shown}});
      SetFields("LB(1)", f.second, {{"Dsp", shown}});
    }
  }
  const RenderServices& Services() {
    static const RenderServices services = StandardRenderServices(nullptr, {});
    return services;
  }
};

TEST_F(PartsLeaveOutTest, LeavingHiddenBuildingsOutDrawsAsRecordingAnew) {
  AddListed(2, AddLine({-15000, -9000}, {15000, 9000}, {{"LColor", 1}}));
  const Building apart1 = Box(-14000, -9000, -9000, -5000, 6000);
  const Building overlapped = Box(-3000, -3000, 3000, 3000, 9000);
  const Building over = Box(0, 0, 5000, 4000, 12000);
  const Building apart2 = Box(9000, 5000, 14000, 9000, 3000);
  struct Case {
    std::vector<const Building*> hide;
    int kept;  // 1: the parts are left out; 0: refused, the recording as it was; -1: either
    const char* what;
  };
  const Case cases[] = {
      {{&apart1}, 1, "one building apart"},
      {{&apart1, &apart2}, 1, "two buildings apart"},
      {{&over}, 0, "a building over another one, whose parts it cut"},
      {{&apart2, &overlapped}, -1, "one apart, one under another"},
  };
  for (const Case& c : cases) {
    for (const Building* b : {&apart1, &overlapped, &over, &apart2}) Show(*b, true);
    ASSERT_TRUE(BuildLayerParts(work, 1).ok());
    LayerCache kept, anew;
    DocDrawHost host(work, Services());
    kept.hndZmnSet(host, work, 1);
    const QImage before = Draw(kept);
    const std::optional<LayerPartsShown> shown = ReadLayerPartsShown(work, 1);
    ASSERT_TRUE(shown.has_value()) << c.what;
    for (const Building* b : c.hide) Show(*b, false);
    ASSERT_TRUE(BuildLayerParts(work, 1).ok());
    const bool dropped = kept.hndZmnDropParts(work, 1, *shown);
    if (c.kept >= 0) EXPECT_EQ(dropped, c.kept == 1) << c.what;
    anew.hndZmnSet(host, work, 1);
    const QImage after = Draw(anew);
    EXPECT_NE(after, before) << c.what;
    EXPECT_EQ(Draw(kept), dropped ? after : before) << c.what;
    EXPECT_TRUE(host.report().ok()) << host.report().status().message().toStdString();
  }
}

TEST_F(PartsLeaveOutTest, ALayerThatNowDrawsSomethingElseIsRecordedAnew) {
  const Building a = Box(-14000, -9000, -9000, -5000, 6000);
  const Building b = Box(9000, 5000, 14000, 9000, 3000);
  ASSERT_TRUE(BuildLayerParts(work, 1).ok());
  DocDrawHost host(work, Services());
  LayerCache cache;
  cache.hndZmnSet(host, work, 1);
  const QImage whole = Draw(cache);
  const std::optional<LayerPartsShown> shown = ReadLayerPartsShown(work, 1);
  ASSERT_TRUE(shown.has_value());
  // Nothing went: nothing to leave out.
  EXPECT_FALSE(cache.hndZmnDropParts(work, 1, *shown));
  Show(a, false);
  ASSERT_TRUE(BuildLayerParts(work, 1).ok());
  // The layer's measurement lines shown since.
  SetLayer(1, {{"BMLDsp", true}});
  EXPECT_FALSE(cache.hndZmnDropParts(work, 1, *shown));
  EXPECT_EQ(Draw(cache), whole);
  SetLayer(1, {{"BMLDsp", false}});
  ASSERT_TRUE(cache.hndZmnDropParts(work, 1, *shown));
  // The last building hidden: no recording, as recording anew leaves.
  const std::optional<LayerPartsShown> one = ReadLayerPartsShown(work, 1);
  ASSERT_TRUE(one.has_value());
  Show(b, false);
  ASSERT_TRUE(BuildLayerParts(work, 1).ok());
  ASSERT_TRUE(cache.hndZmnDropParts(work, 1, *one));
  EXPECT_TRUE(cache.Meta().ZmnMeta[1].IsEmpty());
}

}  // namespace
}  // namespace hgn
