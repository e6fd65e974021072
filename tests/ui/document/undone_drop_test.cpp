// The drawing an undone delete of free lines and arcs gets back: the
// recording the delete left them out of, given back only while nothing has
// recorded the layer since and only for exactly the objects left out; it
// draws as recording the layer anew does.
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include <QImage>

#include "platform/gdi/painter_dc.h"
#include "render/drawing_fixture.h"
#include "render/render_services.h"
#include "ui/document/layer_cache.h"

namespace hgn {
namespace {

using Objects = std::vector<std::pair<int16_t, int32_t>>;

class UndoneDrop : public testing::DrawingDb {
 protected:
  // Crossing lines of several colours, styles and widths, one with
  // arrowheads and a value, and arcs.
  void Scene() {
    AddListed(2, AddLine({-15000, -10000}, {15000, 10000}, {{"LColor", 1}}));
    AddListed(2, AddLine({-15000, 10000}, {15000, -10000}, {{"LColor", 2}, {"LStyle", 2}}));
    AddListed(3, AddArc({0, 0}, {8000, 0}, 0, 270, {{"AColor", 4}}));
    AddListed(2, AddLine({0, -10000}, {0, 10000},
                   {{"Edge(1)", 5}, {"Edge(2)", 5}, {"Cap", "A"}, {"LData", 12}, {"LSide", 2}, {"LColor", 9}}));
    AddListed(3, AddArc({3000, 3000}, {6000, 3000}, 90, 45, {{"AColor", 1}, {"AStyle", 1}}, 0.5f));
    AddListed(2, AddLine({-15000, 5000}, {15000, 5000}, {{"LColor", 1}, {"BWidth", 3}}));
  }
  // Hidden or shown as a delete and its undo do: its own row and its list row.
  void Show(const ListedObj& o, bool on) {
    SetFields(o.kind == 2 ? "Line" : "Arc", o.row, {{"Disp", on}});
    SetFields("LB(1)", o.pos, {{"Dsp", on}});
  }
  Objects Hide(const std::vector<size_t>& which) {
    Objects out;
    for (size_t i : which) {
      Show(listed[i], false);
      out.emplace_back(listed[i].kind, listed[i].row);
    }
    return out;
  }
  void ShowAll() {
    for (const ListedObj& o : listed) Show(o, true);
  }
  QImage Draw(const LayerCache& cache) {
    QImage image(1260, 891, QImage::Format_RGB32);
    image.fill(Qt::white);
    gdi::ImageDc dc(image);
    cache.hndZmnDraw(dc, 1);
    return image;
  }
};

TEST_F(UndoneDrop, TheUndoneDeleteDrawsAsRecordingTheLayerAnew) {
  Scene();
  // Each case deletes these entries of listed; the last one every object, which
  // leaves the layer no recording until the undo.
  const std::vector<std::vector<size_t>> cases = {{0}, {2}, {3}, {1, 4}, {5, 0, 2}, {0, 1, 2, 3, 4, 5}};
  for (const std::vector<size_t>& hide : cases) {
    ShowAll();
    LayerCache cache, anew;
    DocDrawHost host(work, NoRenderServices());
    cache.hndZmnSet(host, work, 1);
    const QImage before = Draw(cache);
    const Objects hidden = Hide(hide);
    ASSERT_TRUE(cache.hndZmnDrop(work, 1, hidden)) << hide.size();
    EXPECT_NE(Draw(cache), before) << hide.size();
    ShowAll();
    // Given in another order than the delete's.
    const Objects shown(hidden.rbegin(), hidden.rend());
    ASSERT_TRUE(cache.hndZmnUndrop(1, shown)) << hide.size();
    anew.hndZmnSet(host, work, 1);
    EXPECT_EQ(Draw(anew), before) << hide.size();
    EXPECT_EQ(Draw(cache), before) << hide.size();
    // Given back once: a second undo of the same drop records anew.
    EXPECT_FALSE(cache.hndZmnUndrop(1, shown)) << hide.size();
    EXPECT_TRUE(host.report().ok()) << host.report().status().message().toStdString();
  }
}

TEST_F(UndoneDrop, NothingIsGivenBackAfterTheLayerWasRecordedOrForOtherObjects) {
  Scene();
  DocDrawHost host(work, NoRenderServices());
  const int32_t extra = AddLine({-1000, 8000}, {1000, 8000});
  // What happens between the drop of listed 0 and 2 and the undo that shows
  // them again.
  struct Case {
    const char* what;
    std::function<void(LayerCache&)> between;
    Objects shown;
  };
  const Objects dropped = {{listed[0].kind, listed[0].row}, {listed[2].kind, listed[2].row}};
  const std::vector<Case> cases = {
      {"fewer objects", [](LayerCache&) {}, {dropped[0]}},
      {"more objects", [](LayerCache&) {}, {dropped[0], dropped[1], {listed[1].kind, listed[1].row}}},
      {"another object", [](LayerCache&) {}, {dropped[0], {listed[1].kind, listed[1].row}}},
      {"a path among them", [](LayerCache&) {}, {dropped[0], dropped[1], {4, 1}}},
      {"the layer recorded anew", [&](LayerCache& c) { c.hndZmnSet(host, work, 1); }, dropped},
      {"an object appended", [&](LayerCache& c) { (void)c.hndZmnAdd(host, 1, 2, extra); }, dropped},
      {"the drawing dropped", [](LayerCache& c) { c.hndZmnCls(1); }, dropped},
      {"every recording dropped", [](LayerCache& c) { c.Clear(); }, dropped},
      {"a later drop", [&](LayerCache& c) {
         Show(listed[3], false);
         ASSERT_TRUE(c.hndZmnDrop(work, 1, {{listed[3].kind, listed[3].row}}));
         Show(listed[3], true);
       }, dropped},
  };
  for (const Case& k : cases) {
    ShowAll();
    LayerCache cache;
    cache.hndZmnSet(host, work, 1);
    Hide({0, 2});
    ASSERT_TRUE(cache.hndZmnDrop(work, 1, dropped)) << k.what;
    k.between(cache);
    const QImage now = Draw(cache);
    EXPECT_FALSE(cache.hndZmnUndrop(1, k.shown)) << k.what;
    EXPECT_EQ(Draw(cache), now) << k.what << ": the recording changed";
  }
  // Another layer's undo does not take this layer's recording.
  ShowAll();
  LayerCache cache;
  cache.hndZmnSet(host, work, 1);
  Hide({0, 2});
  ASSERT_TRUE(cache.hndZmnDrop(work, 1, dropped));
  EXPECT_FALSE(cache.hndZmnUndrop(2, dropped));
  EXPECT_TRUE(cache.hndZmnUndrop(1, dropped));
}

}  // namespace
}  // namespace hgn
