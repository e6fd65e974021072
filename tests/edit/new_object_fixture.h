#pragma once
// A registration of new objects on the edit fixture's layer 1: a recording
// host, a recording rubber-band drawer and a call with the window defaults.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edit/new_object.h"
#include "edit/list_rows.h"
#include "edit/undo.h"
#include "edit/edit_fixture.h"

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

class NewObjectTest : public EditDb {
 protected:
  void SetUp() override {
    EditDb::SetUp();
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

  float F(const std::string& table, int64_t pos, const std::string& field) {
    return static_cast<float>(db::ToDouble(Get(table, pos, field)).value_or(-99999.0));
  }
  QString T(const std::string& table, int64_t pos, const std::string& field) {
    return Get(table, pos, field).asText();
  }
  std::vector<FcsObjRow> Selection() { return Ok(SelectionRows(work, "FcsObj")); }
  int16_t NowLB() { return static_cast<int16_t>(Int("Layer", 0, "NowLB")); }

  NewObjectDefaults defaults;
  UndoRecord undo{0, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  ClickPointSet clicks{};
  RecordingHost host;
  BandRecorder band;
};

}  // namespace hgn::testing
