#pragma once
// A registration of new objects on the edit fixture's layer 1: a recording
// host, a recording rubber-band drawer and a call with the window defaults.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "edit/new_object.h"
#include "edit/list_rows.h"
#include "edit/undo.h"
#include "edit/object_fixture.h"

namespace hgn::testing {

class RecordingHost : public NewObjectHost {
 public:
  void NewObjectRedraw(int16_t layer, bool recordAgain, int16_t kind, int16_t dms) override {
    redraws.push_back({layer, recordAgain, kind, dms});
  }
  void MsgShow(const QString& text) override { messages.push_back(text); }
  db::Status ReportTableSize(db::Database&, int16_t dataLayer, int16_t kind, float& width, float& height) override {
    sizes.push_back({dataLayer, kind});
    width = 90.0f;
    height = 40.0f;
    return db::Ok();
  }
  std::vector<std::pair<int16_t, int16_t>> sizes;
  struct Redraw {
    int16_t layer;
    bool recordAgain;
    int16_t kind;
    int16_t dms;
  };
  std::vector<Redraw> redraws;
  std::vector<QString> messages;
};

class BandRecorder : public FeedbackDrawer {
 public:
  void PolylinePen(const std::vector<PointXY>& pts, uint32_t) override { calls.push_back("poly" + std::to_string(pts.size())); }
  void ArcRecord(const ClickPointSet&, uint32_t) override { calls.push_back("arc"); }
  void RectFrame(const PointXY&, const PointXY&, uint32_t) override { calls.push_back("rect"); }
  void DottedPolyline(const std::vector<PointXY>&, uint32_t) override { calls.push_back("dotted"); }
  std::vector<std::string> calls;
};

class NewObjectTest : public ObjectDb {
 protected:
  void SetUp() override {
    ObjectDb::SetUp();
    // The object list as the window shows it: the layer's own entry.
    ASSERT_TRUE(ObjectListRebuild(work, 1).ok());
    // Nothing stale yet, so that what a registration marks shows.
    Fields("Layer", 0, {{"MLCng", false}, {"SLCng", false}, {"TLCng", false}, {"PTCng", false}, {"GLCng", false},
                        {"BMLDsp", true}, {"MSLDsp", true}, {"MTLDsp", true}});
    defaults.style = StyleRec{3, 2, 0x0000FF, 4, 0x00FF00, 1, 0x123456};
    defaults.font = FontRec{QStringLiteral("ＭＳ 明朝"), 12.0f, 2, true, false};
    defaults.align = 3;
    defaults.text = TextColorRec{0x111111, 1, 0x222222};
  }

  // Registers a new object of `tool` with the click points (window units).
  bool Regist(int16_t tool, ClickPointSet points, bool fromMouse = false) {
    clicks = points;
    NewObjectCall call;
    call.layer = 1;
    call.tool = tool;
    call.FromMouse = fromMouse;
    call.band = fromMouse ? &band : nullptr;
    call.clickPoints = &clicks;
    call.pick = &Pick();
    call.defaults = defaults;
    return NewObjectRegist(work, undo, call, host);
  }
  bool Regist(int16_t tool, PointXY a, PointXY b, bool fromMouse = false) {
    return Regist(tool, ClickPointSet{a, b, a, a}, fromMouse);
  }

  // A shown site piece (real mm) and its list row.
  int16_t Piece(PointXY a, PointXY b, PointXY c, std::array<float, 3> z = {}) {
    auto [pos, row] = Site(a, b, c, z);
    pieceRows[pos] = row;
    return pos;
  }
  // A road attached to side `side` of `piece` (0 and 0: a free road).
  int16_t AttachedRoad(PointXY a, PointXY b, int16_t piece, int16_t side, std::array<float, 2> z = {}) {
    const int16_t r = Road(a, b, z[0], z[1]).first;
    Fields("Road", r, {{"RRef_X", piece}, {"RRef_Y", side}});
    return r;
  }
  std::map<int16_t, int16_t> pieceRows;
  QString T(const std::string& table, int64_t pos, const std::string& field) {
    return Get(table, pos, field).asText();
  }
  std::vector<FcsObjRow> Selection() { return Ok(SelectionRows(work, "FcsObj")); }
  int16_t NowLB() { return static_cast<int16_t>(Int("Layer", 0, "NowLB")); }

  NewObjectDefaults defaults;
  ClickPointSet clicks{};
  RecordingHost host;
  BandRecorder band;
};

}  // namespace hgn::testing
