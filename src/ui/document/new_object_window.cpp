// The drawing window's side of the registration of a new object: the call
// with the window's defaults and the redraw afterwards.

#include "edit/new_object.h"
#include "edit/pick_scene.h"
#include "model/pick_state.h"
#include "ui/document/doc_window.h"
#include "ui/document/render_table.h"

namespace hgn {

namespace {

class WindowNewObjectHost : public NewObjectHost {
 public:
  WindowNewObjectHost(GRPFrm& window, ShellServices& shell, void (GRPFrm::*redraw)(bool, int16_t, int16_t))
      : window_(window), shell_(shell), redraw_(redraw) {}
  void NewObjectRedraw(int16_t /*layer*/, bool recordAgain, int16_t kind, int16_t dms) override {
    (window_.*redraw_)(recordAgain, kind, dms);
  }
  void MsgShow(const QString& text) override { shell_.MsgShow(text, kMsgError); }
  db::Status ReportTableSize(db::Database& db, int16_t dataLayer, int16_t kind, float& width,
                             float& height) override {
    return ProgramRenderServices().ReportTableSize(db, dataLayer, kind, width, height);
  }

 private:
  GRPFrm& window_;
  ShellServices& shell_;
  void (GRPFrm::*redraw_)(bool, int16_t, int16_t);
};

}  // namespace

bool GRPFrm::NewObjectRegist(bool fromMouse) {
  ConvForLayer();
  NewObjectCall call;
  call.layer = nowLayer_;
  call.tool = nowTool_;
  call.FromMouse = fromMouse;
  call.clickPoints = &ClickPoints();
  call.pick = &Pick();
  call.defaults = NewObjectDefaults{nowStyle_, nowFont_, nowAlg_, nowColor_};
  WindowNewObjectHost host(*this, shell_, &GRPFrm::NewObjectRedraw);
  return hgn::NewObjectRegist(work_, undo_, call, host);
}

void GRPFrm::NewObjectRedraw(bool recordAgain, int16_t kind, int16_t dms) {
  SceneReset();  // the layer changed: pick from a followed snapshot
  if (recordAgain) {
    hndZmnSet();
    hndFcsSet();
    hndWakuSet();
  } else {
    // Only the new object is added to the recorded drawing.
    (void)cache_.hndZmnAdd(*host_, nowLayer_, kind, dms);
    ReportOnce(host_->report().status());
    hndFcsSet();
  }
  AllDraw();
}

}  // namespace hgn
