// The drawing area's mouse: the press, the moves and the release handed to
// the action of the current tool, the pick scene that the press searches,
// and the position monitors and the context-help click that the mouse meets.

#include <QApplication>
#include <QCursor>
#include <QWhatsThis>

#include "edit/mouse_action.h"
#include "edit/pick_scene.h"
#include "edit/plane_reshape.h"
#include "geometry/coords.h"
#include "model/pick_state.h"
#include "platform/vb/vb.h"
#include "ui/document/doc_window.h"
#include "ui/document/mouse_actions.h"

namespace hgn {

// Monitors, What's-This -----------------------------------------------------------

namespace {

QString OneDecimal(double v) {
  QString t = vb::DelComma(vb::FormatGrouped(v, 1));
  if (t == QStringLiteral("-0.0")) t = QStringLiteral("0.0");  // no sign on a zero
  return t;
}

QString PairText(double x, double y) { return OneDecimal(x) + QStringLiteral(" , ") + OneDecimal(y); }

}  // namespace

MonitorTexts MonitorTextsAt(const PointXY& paperMm, const PointXY& origin, int16_t scale) {
  const double rx = (static_cast<double>(paperMm.X) - origin.X) * scale;
  const double ry = scale * (static_cast<double>(origin.Y) - paperMm.Y);
  return MonitorTexts{PairText(paperMm.X, paperMm.Y), PairText(rx, ry)};
}

bool& SkipMouseDown() {
  static bool skip = false;
  return skip;
}

void WhatsThisShow(QWidget* control, MainPanels& panels) {
  QApplication::restoreOverrideCursor();
  QWhatsThis::leaveWhatsThisMode();
  panels.PaletteButtonDownSet(false);
  if (control != nullptr && !control->whatsThis().isEmpty())
    QWhatsThis::showText(QCursor::pos(), control->whatsThis(), control);
  SkipMouseDown() = true;
}

PickScene* GRPFrm::Scene() {
  if (nowLayer_ < 1 || nowLayer_ > 10) return nullptr;
  const size_t layer = static_cast<size_t>(nowLayer_);
  std::unique_ptr<PickScene>& slot = scenes_[layer];
  if (!slot) {
    auto loaded = PickScene::Load(work_, nowLayer_);
    ReportOnce(loaded.status());
    if (!loaded.ok()) return nullptr;
    slot = std::make_unique<PickScene>(std::move(loaded).value());
    // The handles of the laid-out face of the current plane can be grabbed.
    slot->PlaneOutline = ScenePlaneOutline;
  } else if (sceneFollow_[layer]) {
    const db::Status s = slot->Follow(work_);
    ReportOnce(s);
    if (!s.ok()) return nullptr;
  }
  sceneFollow_[layer] = false;
  return slot.get();
}

void GRPFrm::SceneReset() {
  sceneFollow_.fill(true);
  retiredScenes_.clear();
}

const PickScene* GRPFrm::KeptScene() const {
  return nowLayer_ >= 1 && nowLayer_ <= 10 ? scenes_[static_cast<size_t>(nowLayer_)].get() : nullptr;
}

const PickScene* GRPFrm::FollowedScene() {
  if (nowLayer_ < 1 || nowLayer_ > 10) return nullptr;
  std::unique_ptr<PickScene>& slot = scenes_[static_cast<size_t>(nowLayer_)];
  if (!slot) return nullptr;
  if (slot->Current(work_)) return slot.get();
  // A copy is brought up to date: the mouse work may hold the one it has.
  auto next = PickScene::Followed(work_, nowLayer_, slot.get());
  if (!next.ok()) return nullptr;
  retiredScenes_.push_back(std::move(slot));
  slot = std::make_unique<PickScene>(std::move(next).value());
  return slot.get();
}

// The mouse -----------------------------------------------------------------------

PointXY GRPFrm::WindowUnitsAt(const QPointF& at) const {
  const PointXY tpp = Conv().ScreenTpp;
  return PointXY{Sng((at.x() - sheetRect_.left()) * tpp.X), Sng((at.y() - sheetRect_.top()) * tpp.Y)};
}

PointXY GRPFrm::PaperMmAt(const QPointF& at) const {
  // The fraction of the drawing box across and down, as the box is laid out.
  if (sheetRect_.width() <= 0 || sheetRect_.height() <= 0) return PointXY{};
  return PointXY{Sng((at.x() - sheetRect_.left()) / sheetRect_.width() * nowPaper_.W),
                 Sng((at.y() - sheetRect_.top()) / sheetRect_.height() * nowPaper_.H)};
}

void GRPFrm::ShowMonitors(const QPointF& at) {
  const MonitorTexts t = MonitorTextsAt(PaperMmAt(at), moniOrigin_, moniScale_);
  frame_.Panels().MonitorSet(0, t.Paper);
  frame_.Panels().MonitorSet(1, t.Real);
}

void GRPFrm::ZumenGotFocus() {
  if (frmBarTag_ == 0) frame_.Panels().PanelTitleActivate(0);
  frmBarTag_ = 0;
}

void GRPFrm::BackgroundPress() {
  MainPanels& panels = frame_.Panels();
  panels.PopupCloseAll();
  if (panels.LostAllEditCheck()) return;
  SkipMouseDown() = false;
  if (isVisible()) zumen_->setFocus();
}

void GRPFrm::ZumenMouseDown(Qt::MouseButton button, Qt::MouseButtons buttons, int16_t shift, const QPointF& at) {
  // This press brought the window to the front: it starts nothing.
  const bool activating = pressActivated_;
  pressActivated_ = false;
  // Outside the drawing box the press falls on the window's background.
  if (!sheetRect_.contains(at.toPoint())) {
    BackgroundPress();
    if (!IsActive()) SetFocus();
    return;
  }
  if (button != Qt::LeftButton || buttons != Qt::LeftButton) return;
  if (SkipMouseDown()) {
    SkipMouseDown() = false;
    Pick().Part = 0;
    return;
  }
  MainPanels& panels = frame_.Panels();
  panels.PopupCloseAll();
  if (panels.LostAllEditCheck()) {
    Pick().Part = 0;
    return;
  }
  if (!IsActive() || activating) {
    // The press only brings this window forward.
    Pick().Part = 0;
    if (!IsActive()) SetFocus();
    return;
  }
  ConvForLayer();
  const PointXY mouse = WindowUnitsAt(at);
  PointXY point = mouse;
  Pick() = PickState{};
  Pick().Shift = shift;
  if (PickScene* scene = Scene()) ReportOnce(PickAtPoint(*scene, nowTool_, point));
  pressOffset_ = PointXY{Sng(static_cast<double>(point.X) - mouse.X), Sng(static_cast<double>(point.Y) - mouse.Y)};
  if (Pick().Part > 0) {
    if (actions_ != nullptr)
      actions_->MouseDownAction(*this, point);
    else
      Pick().Part = 0;  // no action of the tool runs yet
  }
  if (isVisible()) zumen_->setFocus();
}

void GRPFrm::ZumenMouseMove(Qt::MouseButtons buttons, int16_t shift, const QPointF& at) {
  if ((buttons & ~Qt::MouseButtons(Qt::LeftButton)) != Qt::NoButton) return;
  if (frame_.Panels().PopupOpen()) return;
  ShowMonitors(at);
  Pick().Shift = shift;
  if (Pick().Part <= 0 || actions_ == nullptr) {
    frame_.Panels().HoverReset();
    // The pointer over the drawing of the active window: the pick snapshot
    // is read (or brought up to date) now, while the pointer moves, so that
    // the press that follows finds it ready.
    if (buttons == Qt::NoButton && IsActive() && sheetRect_.contains(at.toPoint())) (void)Scene();
    return;
  }
  actions_->DragFeedback(*this, WindowUnitsAt(at), pressOffset_);
  zumen_->update();
}

void GRPFrm::ZumenMouseUp(Qt::MouseButton button, Qt::MouseButtons buttons, int16_t shift, const QPointF& at) {
  (void)shift;
  (void)buttons;
  pressActivated_ = false;
  // The release of the left button ends the action, whatever other button
  // is still held.
  if (button != Qt::LeftButton || Pick().Part <= 0 || actions_ == nullptr) return;
  actions_->DragEndSnap(*this, WindowUnitsAt(at), pressOffset_);
  actions_->MouseUpCommit(*this);
  Pick().Part = 0;
  zumen_->update();
}

}  // namespace hgn
