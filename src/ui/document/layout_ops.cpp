// The drawing window's layout: its bars, the page mapping of a resize, a
// layer tab or a full reset (with the cached window points of the selection
// and its undo snapshot carried to the new mapping), scrolling and the zoom
// steps.

#include <algorithm>
#include <memory>
#include <optional>

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSizeGrip>
#include <QWheelEvent>
#include <QWhatsThis>

#include "edit/selection_rows.h"
#include "geometry/coords.h"
#include "model/layer_queries.h"
#include "model/row_geometry.h"
#include "platform/vb/vb.h"
#include "ui/document/busy_pointer.h"
#include "ui/document/doc_db.h"
#include "ui/document/doc_window.h"

namespace hgn {

namespace {

// Each arrow button is 270 twips long along its bar.
constexpr int32_t kButtonLen = 270;

int32_t RoundToInt(double v) { return static_cast<int32_t>(vb::RoundHalfEven(v)); }

// Whether every named field of the current row holds what a write of its
// value would store: such a write changes nothing but the database's change
// mark, and what was read from the database before stays valid without it.
bool FieldsHold(db::Recordset& rs, std::initializer_list<std::pair<std::string_view, db::Value>> fields) {
  for (const auto& [name, value] : fields) {
    const int i = rs.FieldIndex(name);
    if (i < 0) return false;
    const auto now = rs.Get(i);
    const auto stored = db::CoerceForWrite(rs.Field(i).type, value);
    if (!now.ok() || !stored.ok() || !(*now == *stored)) return false;
  }
  return true;
}

}  // namespace

void GRPFrm::PlaceBars() {
  const int t = shell_.SysMetrics().HScrollY;
  const int w = width();
  const int h = height();
  scroll_[0]->setGeometry(w - t, 0, t, std::max(0, h - t));
  scroll_[1]->setGeometry(0, h - t, std::max(0, w - t), t);
  corner_->setGeometry(w - t, h - t, t, t);
  zumen_->setGeometry(0, 0, std::max(0, w - t), std::max(0, h - t));
}

void GRPFrm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (!IsMinimized()) WindowResized();
}

void GRPFrm::WindowResized() {
  if (!host_) return;
  int16_t zoom = 0;
  if (auto rs = doc_detail::OpenLayerRow(work_, nowLayer_); rs.ok()) zoom = rs->Int16("LayerZoom").value_or(0);
  const bool firstLayout = fitZoomTag_ == 0;
  MainPanels& panels = frame_.Panels();
  panels.PanelTitleActivate(0);

  if (IsMinimized()) {
    panels.MaximizedControlsShow(false);
    minFlag_ = true;
    const std::vector<int16_t>& order = shell_.DocOrder();
    if (order.size() < 3) {
      panels.PanelDispSet(false);
      panels.MenuStateSet(false);
      panels.MenuBarLayout();
      return;
    }
    GRPFrm* next = nullptr;
    GRPFrm* firstOther = nullptr;
    for (size_t i = 1; i < order.size(); ++i) {
      if (order[i] == number_) continue;
      GRPFrm* w = frame_.DocByNumber(order[i]);
      if (w == nullptr) continue;
      if (firstOther == nullptr) firstOther = w;
      if (!w->IsMinimized()) {
        next = w;
        break;
      }
    }
    if (next == nullptr) next = firstOther;
    if (next != nullptr) next->SetFocus();
    return;
  }

  if (height() <= 0) return;
  PlaceBars();
  const bool maximized = IsMaximized();
  corner_->setVisible(!maximized);
  panels.MaximizedControlsShow(maximized);
  panels.MenuBarLayout();
  if (minFlag_) DocWindowActivate();
  frmCtlTag_ = maximized ? int16_t{2} : int16_t{0};
  minFlag_ = false;
  // A window behind the active one (the area resizes every maximised
  // window) lays itself out and records its drawings in its own mapping,
  // then gives the conversion back to the active window, whose edits go on
  // in it.
  std::optional<ConvStateGuard> keep;
  if (!IsActive()) keep.emplace();

  DocLayoutReset();
  if (firstLayout) hndWakuSet();
  ReportOnce(cache_.FitZoomCachesRelease(work_, nowLayer_));
  if (zoom == 0) {
    hndZmnFcsSet();
    hndWakuSet();
  }
  AllDraw();
}

void GRPFrm::DocLayoutReset() { ReportOnce(LayoutWithDb()); }

db::Status GRPFrm::LayoutWithDb() {
  if (!host_ || zumen_->height() <= 0 || zumen_->width() <= 0) return db::Ok();  // no inner area
  const PointXY tpp = Conv().ScreenTpp;
  const int t = shell_.SysMetrics().HScrollY;
  const int32_t cw = RoundToInt(width() * static_cast<double>(tpp.X));
  const int32_t ch = RoundToInt(height() * static_cast<double>(tpp.Y));
  const int32_t barW = RoundToInt((width() - t) * static_cast<double>(tpp.X));
  const int32_t barH = RoundToInt((height() - t) * static_cast<double>(tpp.Y));

  SheetSettings& s = shell_.Sheet();
  float ratio = 0.0f;  // this layout's own copy
  HGN_TRY(PaperSizeGet(work_, s, nowPaper_, ratio));
  sheet_ = s.DefaultPaper;

  HGN_TRY_ASSIGN(db::Recordset rs, doc_detail::OpenLayerRow(work_, nowLayer_));
  HGN_TRY_ASSIGN(int16_t layerZoom, rs.Int16("LayerZoom"));
  if (layerZoom < 0 || layerZoom > 7) layerZoom = 0;  // an unknown choice shows the whole page
  HGN_TRY_ASSIGN(int16_t z7, rs.Int16("Zm7"));
  int16_t fit = fitZoomTag_ != 0 ? fitZoomTag_ : s.ZoomSteps[0];
  if (layerZoom == 0) {
    fit = FitZoom(barW, barH, sheet_, ratio);
    if (fitZoomTag_ == 0) z7 = fit;  // the user zoom starts at the fit value
    if (!FieldsHold(rs, {{"ZuTop", 0}, {"ZuLeft", 0}})) {
      HGN_TRY(rs.Write({{"ZuTop", 0}, {"ZuLeft", 0}}));
    }
  }
  if (!FieldsHold(rs, {{"Zm7", z7}})) {
    HGN_TRY(rs.Write("Zm7", z7));
  }
  HGN_TRY_ASSIGN(int16_t nowLB, rs.Int16("NowLB"));
  HGN_TRY_ASSIGN(float zuLeft, rs.Single("ZuLeft"));
  HGN_TRY_ASSIGN(float zuTop, rs.Single("ZuTop"));
  fitZoomTag_ = fit;

  int16_t zoom = fit;
  if (layerZoom == 7)
    zoom = z7;
  else if (layerZoom >= 1 && layerZoom <= 6)
    zoom = s.ZoomSteps[static_cast<size_t>(layerZoom)];
  if (IsActive()) {
    s.ZoomSteps[0] = fit;
    s.ZoomSteps[7] = z7;
    frame_.Panels().ZoomLabelsSet(zoom, layerZoom, nowLB);
  }

  view_ = ViewFor(zoom, cw, ch, barW, barH, sheet_, ratio);
  bars_[1].Range = BarFor(sheet_.W, view_.InnerW, barW, kButtonLen);
  bars_[1].Pos = -ClampScroll(zuLeft, bars_[1].Range.HalfRange);
  bars_[0].Range = BarFor(sheet_.H, view_.InnerH, barH, kButtonLen);
  bars_[0].Pos = -ClampScroll(zuTop, bars_[0].Range.HalfRange);
  SyncScrollBar(0);
  SyncScrollBar(1);

  const PointXY extent{Sng(static_cast<double>(sheet_.W) * view_.UnitTwips),
                       Sng(static_cast<double>(sheet_.H) * view_.UnitTwips)};
  // The cached window points of the undo snapshot go through model units
  // from the mapping they were made under (this window's last one) to the
  // new one, and the selection's are made again from the kind tables.
  if (convSet_) Conv() = conv_;
  HGN_TRY(RetObjPointsConvert(work_, false));
  HGN_TRY(LayerConvSet(work_, nowLayer_, extent, nowPaper_.W, nowPaper_.H));
  KeepConv();
  HGN_TRY(RetObjPointsConvert(work_, true));
  HGN_TRY(RefreshFcsScreenPoints(work_, nowLayer_));
  nowGentenSet();
  nowScaleSet();
  return db::Ok();
}

void GRPFrm::KeepConv() {
  conv_ = Conv();
  convSet_ = true;
}

void GRPFrm::SyncScrollBar(int bar) {
  QScrollBar* sb = scroll_[static_cast<size_t>(bar)];
  const BarState& b = bars_[static_cast<size_t>(bar)];
  const QSignalBlocker block(sb);
  const int half = b.Range.HalfRange;
  sb->setRange(-half, half);
  // The thumb stays one sixth of the track whatever the zoom.
  sb->setPageStep(std::max(1, 2 * half / 5));
  sb->setSingleStep(1);
  sb->setValue(RoundToInt(b.Pos));
  // The drawing box's place in the drawing area, in pixels.
  const PointXY tpp = Conv().ScreenTpp;
  const double k = view_.UnitTwips;
  const double left = (-bars_[1].Pos - view_.ScaleLeft) * k / tpp.X;
  const double top = (-bars_[0].Pos - view_.ScaleTop) * k / tpp.Y;
  sheetRect_ = QRect(RoundToInt(left), RoundToInt(top), RoundToInt(sheet_.W * k / tpp.X),
                     RoundToInt(sheet_.H * k / tpp.Y));
}

// (A middle press on the track steps a page instead of jumping there.)
std::unique_ptr<QMouseEvent> AsLeftButton(const QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove: break;
    default: return nullptr;
  }
  const auto* m = static_cast<const QMouseEvent*>(event);
  const Qt::MouseButtons others = Qt::RightButton | Qt::MiddleButton;
  if (!(m->button() & others) && !(m->buttons() & others)) return nullptr;
  const auto left = [&](Qt::MouseButtons b) {
    return (b & others) ? (b & ~others) | Qt::LeftButton : b;
  };
  const Qt::MouseButton button =
      m->button() == Qt::NoButton ? Qt::NoButton : static_cast<Qt::MouseButton>(left(m->button()).toInt());
  return std::make_unique<QMouseEvent>(m->type(), m->position(), m->scenePosition(), m->globalPosition(), button,
                                       left(m->buttons()), m->modifiers(), m->pointingDevice());
}

bool GRPFrm::eventFilter(QObject* watched, QEvent* event) {
  for (int bar = 0; bar < 2; ++bar) {
    if (watched != scroll_[static_cast<size_t>(bar)]) continue;
    if (const std::unique_ptr<QMouseEvent> left = AsLeftButton(event)) {
      QApplication::sendEvent(watched, left.get());
      return true;
    }
    if (event->type() == QEvent::Wheel) {
      // The wheel steps the bar as its arrows do: the drawing and the stored
      // position follow the thumb.
      auto* wheel = static_cast<QWheelEvent*>(event);
      const QPoint d = wheel->angleDelta();
      const int notches = (d.y() != 0 ? d.y() : d.x()) / 120;
      if (notches != 0) ScrollStep(bar, notches > 0 ? -1 : 1, false);
      return true;
    }
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
      if (QWhatsThis::inWhatsThisMode()) return true;  // the help mode takes the press
      MainPanels& panels = frame_.Panels();
      panels.PopupCloseAll();
      if (panels.LostAllEditCheck()) {  // a refused grid value: the press does nothing
        panels.PaletteButtonDownSet(false);
        return true;
      }
      // One step per press (and one more for a double click): no repeat while held.
      stepArmed_[static_cast<size_t>(bar)] = true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void GRPFrm::ScrollAction(int bar, int action) {
  QScrollBar* sb = scroll_[static_cast<size_t>(bar)];
  BarState& b = bars_[static_cast<size_t>(bar)];
  double delta = 0.0;
  switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: delta = b.Range.LineStep; break;
    case QAbstractSlider::SliderSingleStepSub: delta = -b.Range.LineStep; break;
    case QAbstractSlider::SliderPageStepAdd: delta = b.Range.PageStep; break;
    case QAbstractSlider::SliderPageStepSub: delta = -b.Range.PageStep; break;
    case QAbstractSlider::SliderMove: return;  // only the thumb moves; the drawing follows at the release
    default: sb->setSliderPosition(RoundToInt(b.Pos)); return;
  }
  if (!stepArmed_[static_cast<size_t>(bar)]) {
    sb->setSliderPosition(RoundToInt(b.Pos));
    return;
  }
  stepArmed_[static_cast<size_t>(bar)] = false;
  const double next = StepPosition(b.Pos, delta, b.Range.Low, b.Range.High);
  sb->setSliderPosition(RoundToInt(next));
  if (Sng(next) != Sng(b.Pos)) {
    b.Pos = next;
    DocScroll(bar);
  }
  if (isVisible()) zumen_->setFocus();
}

void GRPFrm::ScrollReleased(int bar) {
  QScrollBar* sb = scroll_[static_cast<size_t>(bar)];
  bars_[static_cast<size_t>(bar)].Pos = sb->sliderPosition();
  DocScroll(bar);
}

void GRPFrm::DocScroll(int bar) {
  const float p = Sng(-bars_[static_cast<size_t>(bar)].Pos);
  SyncScrollBar(bar);
  AllDraw();
  ReportOnce(LayerScrollPosSave(work_, nowLayer_, p, static_cast<int16_t>(bar)));
  if (isVisible()) zumen_->setFocus();
}

void GRPFrm::FrmReset() {
  doc_detail::BusyPointer busy;
  DocLayoutReset();
  hndZmnSet();
  hndWakuSet();
  hndFcsSet();
  AllDraw();
}

void GRPFrm::PaperFormSizeSet() {
  ReportOnce(PaperSizeGet(work_, shell_.Sheet(), nowPaper_, viewRatio_));
  FrmReset();
}

bool GRPFrm::ZoomStepChange(int16_t direction) {
  auto rs = doc_detail::OpenLayerRow(work_, nowLayer_);
  if (!rs.ok()) {
    ReportOnce(rs.status());
    return false;
  }
  SheetSettings& s = shell_.Sheet();
  int16_t layerZoom = rs->Int16("LayerZoom").value_or(0);
  if (layerZoom < 0 || layerZoom > 7) layerZoom = 0;
  int16_t zoom = fitZoomTag_;
  if (layerZoom == 7)
    zoom = rs->Int16("Zm7").value_or(fitZoomTag_);
  else if (layerZoom != 0)
    zoom = s.ZoomSteps[static_cast<size_t>(layerZoom)];
  const std::optional<int16_t> next = ZoomStepNext(zoom, direction == 1);
  if (!next) {
    QApplication::beep();
    return false;
  }
  const db::Status w = rs->Write({{"LayerZoom", 7}, {"Zm7", *next}});
  if (!w.ok()) {
    ReportOnce(w);
    return false;
  }
  s.ZoomSteps[7] = *next;
  FrmReset();
  return true;
}

}  // namespace hgn
