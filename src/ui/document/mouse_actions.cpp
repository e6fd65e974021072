#include "ui/document/mouse_actions.h"

#include <optional>

#include "edit/selection_wipe.h"
#include "edit/xor_draw.h"
#include "model/kind_rows.h"
#include "model/rowaccess.h"
#include "platform/db/try.h"
#include "render/primitives.h"
#include "ui/document/doc_results.h"
#include "ui/document/render_table.h"

namespace hgn {

MouseCommits& ProgramMouseCommits() {
  static MouseCommits commits;
  return commits;
}

namespace {

// The margins of the running action's layer (paper mm), read at its press.
FrameRect& ActionMargins() {
  static FrameRect margins;
  return margins;
}

// The window's side of one mouse event.
class WindowMouse : public MouseWindow {
 public:
  explicit WindowMouse(GRPFrm& w) : w_(w), wipe_(w.WorkDB(), ProgramRenderServices()) {}

  gdi::Dc& Dc() override {
    if (!dc_) {
      dc_.emplace(w_.Zumen()->buffer(), w_.SheetRect());
      gdi::Dc& dc = dc_->dc();
      dc.SetRop2(gdi::Rop2::XorPen);
      // The margin frame is dragged without the clip of its own inside.
      if (Pick().Part != 5) {
        const FrameRect& m = ActionMargins();
        SetClipRect(dc, MarginRect{m.Left, m.Top, m.Right, m.Bottom});
      }
    }
    return dc_->dc();
  }
  // Ends the event's painting on the buffer (the window paints on it itself).
  void Release() { dc_.reset(); }

  PickScene* Scene() override { return w_.Scene(); }
  void hndFcsDraw() override {
    Release();
    w_.hndFcsDraw();
  }
  void hndFcsSetDraw() override {
    Release();
    w_.hndFcsSet();
    w_.AllDraw();
  }
  void hndZmnFcsSet() override {
    Release();
    w_.hndZmnFcsSet();
  }
  void hndWakuSet() override {
    Release();
    w_.hndWakuSet();
  }
  void AllDraw() override {
    Release();
    w_.AllDraw();
  }
  void LayerChange(int16_t layer) override { w_.LayerChange(layer); }
  void ToolChangeSub(int16_t pointer) override { w_.ToolChangeSub(pointer); }
  void MButtonReset() override { w_.Frame().Panels().MButtonReset(w_.WorkDB(), w_.nowLayer(), w_.UndoRec()); }
  void EButtonReset() override { w_.Frame().Panels().EButtonReset(); }
  void SetDBChanged() override { w_.SetDBChanged(true); }
  void FgDataRefresh() override { w_.Frame().Panels().FgDataRefresh(w_.WorkDB(), w_.nowLayer()); }
  void OriginMoved() override {
    Release();
    w_.nowGentenSet();
  }
  void LayerRowSet(int32_t row, const QString& text) override { w_.Frame().Panels().LayerRowSet(row, text); }
  SelectionWipeHost& WipeHost() override { return wipe_; }
  void LayerFrameXor() override {
    if (LayerDrawHost* host = w_.DrawHost()) LayerFrameXorDraw(Dc(), *host, w_.nowLayer());
  }
  bool NewObjectRegist(bool fromMouse) override {
    Release();
    if (const auto& f = ProgramMouseCommits().NewObjectRegist) return f(w_, fromMouse);
    // The window draws the new object, which also takes the band off.
    return w_.NewObjectRegist(fromMouse);
  }

 private:
  GRPFrm& w_;
  RendererWipe wipe_;
  std::optional<BufferDc> dc_;
};

class ProgramMouse : public MouseActions {
 public:
  void MouseDownAction(GRPFrm& w, const PointXY& point) override {
    if (auto ly = OpenLayerRow(w.WorkDB(), w.nowLayer()); ly.ok())
      (void)RectFieldRW(*ly, "Merge", ActionMargins(), false);
    Run(w, [&point](MouseContext& c) { return hgn::MouseDownAction(c, point); });
    // The selection may have changed: later picks and snaps read it anew.
    w.SceneReset();
  }
  void DragFeedback(GRPFrm& w, const PointXY& point, const PointXY& offset) override {
    Run(w, [&](MouseContext& c) { return hgn::DragFeedback(c, point, offset); });
  }
  void DragEndSnap(GRPFrm& w, const PointXY& point, const PointXY& offset) override {
    // The snaps pass over the selected objects as the drag left them selected.
    w.SceneReset();
    Run(w, [&](MouseContext& c) { return hgn::DragEndSnap(c, point, offset); });
  }
  void MouseUpCommit(GRPFrm& w) override {
    Run(w, [](MouseContext& c) { return hgn::MouseUpCommit(c); });
    SelectionList().clear();
    w.SceneReset();
    // Whatever band or outline is left goes: the drawing as recorded now.
    w.AllDraw();
  }

 private:
  template <class F>
  void Run(GRPFrm& w, F&& step) {
    if (w.Zumen() == nullptr || w.Zumen()->buffer().isNull()) {
      Pick().Part = 0;
      return;
    }
    db::Status s;
    {
      WindowMouse win(w);
      MouseContext c{w.WorkDB(), w.nowLayer(), w.nowTool(), w.UndoRec(), win};
      s = step(c);
      win.Release();
    }
    if (s.ok()) return;
    // The action ends; what the database holds is shown again.
    Pick().Part = 0;
    SelectionList().clear();
    w.SceneReset();
    w.hndZmnFcsSet();
    w.AllDraw();
    w.Shell().MsgShow(db::kUnexpectedError, kMsgError);
  }
};

}  // namespace

MouseActions& ProgramMouseActions() {
  static ProgramMouse actions;
  return actions;
}

}  // namespace hgn
