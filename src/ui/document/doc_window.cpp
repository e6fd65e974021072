#include "ui/document/doc_window.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDateTime>
#include <QFile>
#include <QMdiArea>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QKeyEvent>
#include <QWhatsThis>
#include <QWheelEvent>
#include <QSizeGrip>
#include <QStyle>
#include <QStyleOptionTitleBar>

#include "edit/picture_parts.h"
#include "edit/selection_rows.h"
#include "geometry/coords.h"
#include "model/layer_queries.h"
#include "model/part_tables.h"
#include "model/row_geometry.h"
#include "model/selection_reset.h"
#include "model/tables.h"
#include "platform/files/work_folder.h"
#include "platform/gdi/painter_dc.h"
#include "platform/vb/vb.h"
#include "ui/document/busy_pointer.h"
#include "ui/document/doc_db.h"
#include "projectfile/overwrite_check.h"
#include "projectfile/project_open.h"
#include "projectfile/project_writer.h"
#include "dialogs/print_dialog.h"
#include "properties/commits.h"
#include "render/metafile_export.h"
#include "render/print_pages.h"
#include "ui/document/doc_commit_window.h"
#include "ui/document/mouse_actions.h"
#include "ui/document/render_table.h"
#include "ui/document/shell_file_ui.h"
#include "edit/hit_tests.h"
#include "edit/mouse_action.h"
#include "edit/pick_scene.h"
#include "edit/plane_reshape.h"
#include "edit/selection_grips.h"
#include "geometry/value_texts.h"
#include "model/key_walk.h"
#include "model/object_list.h"
#include "model/pick_state.h"
#include "regulation/equal_time_lines.h"
#include "regulation/layer_results.h"
#include "regulation/measurement_lines.h"
#include "regulation/time_shadows.h"
#include "ui/document/doc_results.h"

namespace hgn {

namespace {

const QString kProduct = QStringLiteral("Hikagenomics");

// The title without a final ".hgn", compared without regard to case.
QString TitleCaption(const QString& title) {
  if (title.endsWith(QStringLiteral(".hgn"), Qt::CaseInsensitive)) return title.left(title.size() - 4);
  return title;
}

// Whether the table has no row; false when it cannot be read (the clearing
// that follows reports it).
bool TableEmpty(db::Database& db, const std::string& table) {
  const auto any = db.Scalar("SELECT EXISTS (SELECT 1 FROM " + db::Quoted(table) + ")");
  return any.ok() && any->kind() == db::Value::Kind::Int && any->asInt() == 0;
}

}  // namespace

// ZumenArea ----------------------------------------------------------------------

ZumenArea::ZumenArea(GRPFrm& owner) : QWidget(&owner), owner_(owner) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  // A press must not activate the window before the press handler has seen
  // it (a press on another window only activates it): the area takes the
  // focus from its own handlers.
  setFocusPolicy(Qt::NoFocus);
  setMouseTracking(true);  // the monitor follows the pointer
}

void ZumenArea::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(0, 0, buffer_);
}

void ZumenArea::resizeEvent(QResizeEvent*) {
  if (width() <= 0 || height() <= 0) {
    buffer_ = QImage();
    return;
  }
  buffer_ = QImage(size(), QImage::Format_RGB32);
  owner_.RenderBuffer(buffer_);
}

namespace {

int16_t ShiftBits(Qt::KeyboardModifiers m) {
  int16_t bits = 0;
  if (m & Qt::ShiftModifier) bits |= 1;
  if (m & Qt::ControlModifier) bits |= 2;
  if (m & Qt::AltModifier) bits |= 4;
  return bits;
}

// The key codes of the drawing window's own keys; 0 for any other key.
int16_t KeyCodeOf(int key) {
  switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return kKeyTab;
    case Qt::Key_Escape: return kKeyEsc;
    case Qt::Key_PageUp: return kKeyPageUp;
    case Qt::Key_PageDown: return kKeyPageDown;
    case Qt::Key_Left: return kKeyLeft;
    case Qt::Key_Up: return kKeyUp;
    case Qt::Key_Right: return kKeyRight;
    case Qt::Key_Down: return kKeyDown;
    case Qt::Key_Delete: return kKeyDelete;
    default: return 0;
  }
}

}  // namespace

void ZumenArea::mousePressEvent(QMouseEvent* event) {
  owner_.ZumenMouseDown(event->button(), event->buttons(), ShiftBits(event->modifiers()), event->position());
  event->accept();
}

void ZumenArea::mouseMoveEvent(QMouseEvent* event) {
  owner_.ZumenMouseMove(event->buttons(), ShiftBits(event->modifiers()), event->position());
  event->accept();
}

void ZumenArea::mouseReleaseEvent(QMouseEvent* event) {
  owner_.ZumenMouseUp(event->button(), event->buttons(), ShiftBits(event->modifiers()), event->position());
  event->accept();
}

void ZumenArea::focusInEvent(QFocusEvent* event) {
  owner_.ZumenGotFocus();
  QWidget::focusInEvent(event);
}

bool ZumenArea::event(QEvent* event) {
  // The window sees its keys first, Tab included.
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    int16_t code = KeyCodeOf(key->key());
    int16_t shift = ShiftBits(key->modifiers());
    if (key->key() == Qt::Key_Backtab) shift |= 1;
    if (code != 0) {
      owner_.KeyDown(code, shift);
      return true;
    }
  }
  return QWidget::event(event);
}

// GRPFrm ---------------------------------------------------------------------------

GRPFrm::GRPFrm(int16_t number, ShellServices& shell, DocFrame& frame, QWidget* parent)
    : QWidget(parent), number_(number), shell_(shell), frame_(frame) {
  zumen_ = new ZumenArea(*this);
  for (int bar = 0; bar < 2; ++bar) {
    auto* sb = new QScrollBar(bar == 0 ? Qt::Vertical : Qt::Horizontal, this);
    sb->setFocusPolicy(Qt::NoFocus);
    sb->setContextMenuPolicy(Qt::PreventContextMenu);  // a right press steps as a left one
    sb->setTracking(false);
    sb->setWhatsThis(bar == 0 ? QStringLiteral("図面の見える範囲を上下に動かします。")
                              : QStringLiteral("図面の見える範囲を左右に動かします。"));
    sb->installEventFilter(this);
    connect(sb, &QScrollBar::actionTriggered, this, [this, bar](int action) { ScrollAction(bar, action); });
    connect(sb, &QScrollBar::sliderReleased, this, [this, bar] { ScrollReleased(bar); });
    scroll_[static_cast<size_t>(bar)] = sb;
  }
  corner_ = new QSizeGrip(this);
  // The selection marks: the grips and outlines of the selected objects,
  // their rows flagged as selected, the current plane's laid-out face.
  grips_ = [this](gdi::Dc& dc, db::Database& db, int16_t layer, bool& boundaryFlag) {
    if (gripScene_ != nullptr && gripScene_->Layer == layer && &db == &work_)
      return DrawSelectionGrips(dc, db, *gripScene_, boundaryFlag, true, PlaneOutlineFn(ScenePlaneOutline));
    // The layer's snapshot, once read, follows the edits; with nothing
    // selected the marks read no more than the layer's row.
    if (&db == &work_ && layer == nowLayer_ && scenes_[static_cast<size_t>(layer)] != nullptr &&
        SelectionHasRows(db).value_or(true))
      if (const PickScene* scene = FollowedScene())
        return DrawSelectionGrips(dc, db, *scene, boundaryFlag, true, PlaneOutlineFn(ScenePlaneOutline));
    return DrawSelectionGrips(dc, db, layer, boundaryFlag, true, PlaneOutlineFn(ScenePlaneOutline));
  };
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Dark);  // the platform's application-workspace colour
  AddOperations();
}

void GRPFrm::AddOperations() {
  // The next step of the one-level undo: true an undo, false a redo.
  ops_.Add(QStringLiteral("CheckRet"), [this](OpArgs& a) { a.Flag = undo_[3] != 0; });
  ops_.Add(QStringLiteral("CheckMLDsp"), [this](OpArgs& a) { a.Flag = LayerFlag(0); });
  ops_.Add(QStringLiteral("CheckSLDsp"), [this](OpArgs& a) { a.Flag = LayerFlag(1); });
  ops_.Add(QStringLiteral("CheckTLDsp"), [this](OpArgs& a) { a.Flag = LayerFlag(2); });
  ops_.Add(QStringLiteral("CheckCanDsp"), [this](OpArgs& a) { a.Flag = LayerFlag(3); });
  // The File menu's save, save as and export; DF comes back in the flag.
  ops_.Add(QStringLiteral("OverWrite"), [this](OpArgs& a) { OverWrite(a.Flag); });
  ops_.Add(QStringLiteral("SaveNameFile"), [this](OpArgs& a) { SaveNameFile(a.Flag); });
  ops_.Add(QStringLiteral("ExportSet"), [this](OpArgs&) { ExportSet(); });
  // The page dialogs and their callback.
  ops_.Add(QStringLiteral("PageSelect"), [this](OpArgs& a) { PageSelect(a.N, a.Flag); });
  ops_.Add(QStringLiteral("ArrangePage"), [this](OpArgs&) { ArrangePage(); });
  ops_.Add(QStringLiteral("FcsColor"), [this](OpArgs& a) { FcsColor(a.N); });
  ops_.Add(QStringLiteral("ArrangeColor"), [this](OpArgs& a) { ArrangeColor(a.N); });
  // The zoom step of the current layer (0 the whole page .. 7 the user's own).
  ops_.Add(QStringLiteral("CheckZoom"), [this](OpArgs& a) {
    auto rs = doc_detail::OpenLayerRow(work_, nowLayer_);
    if (!rs.ok()) return ReportOnce(rs.status());
    const int16_t z = rs->Int16("LayerZoom").value_or(0);
    a.N = z >= 0 && z <= 7 ? z : int16_t{0};
  });
  ops_.Add(QStringLiteral("SetZoom"), [this](OpArgs& a) { SetZoom(a.N); });
  ops_.Add(QStringLiteral("Insatu"), [this](OpArgs&) { Insatu(); });
  ops_.Add(QStringLiteral("InsatuSet"), [this](OpArgs&) { InsatuSet(); });
  ops_.Add(QStringLiteral("PrinterSet"), [this](OpArgs&) { PrinterSet(); });
  AddEditOperations();
  AddFormatOperations();
  AddDialogOperations();
  AddEditCommandOps();
}

void GRPFrm::SetZoom(int16_t step) {
  if (step < 0 || step > 7) return;
  auto rs = doc_detail::OpenLayerRow(work_, nowLayer_);
  if (!rs.ok()) return ReportOnce(rs.status());
  if (rs->Int16("LayerZoom").value_or(-1) == step) return;
  const db::Status w = rs->Write("LayerZoom", step);
  if (!w.ok()) return ReportOnce(w);
  FrmReset();
}

bool GRPFrm::LayerFlag(int16_t sw) {
  const db::Result<bool> flag = LayerDisplayFlag(work_, nowLayer_, sw);
  ReportOnce(flag.status());
  return flag.ok() && *flag;
}

GRPFrm::~GRPFrm() {
  cache_.Clear();
  // The working database goes with the window, whatever ended it, and what
  // the program kept of its part tables with it.
  PartCachesForget();
  work_.setDeleteOnClose(true);
  work_.Close();
}

GRPFrm* GRPFrm::Create(int16_t number, ShellServices& shell, DocFrame& frame, QString& error, QWidget* parent) {
  auto* w = new GRPFrm(number, shell, frame, parent);
  const db::Status s = w->LoadWork();
  if (!s.ok()) {
    error = s.message();
    delete w;
    return nullptr;
  }
  w->SetMouseActions(&ProgramMouseActions());
  return w;
}

db::Status GRPFrm::LoadWork() {
  const QString templatePath = db::DataFilePath(QStringLiteral("HGNstd.dat"));
  if (!QFile::exists(templatePath))
    return db::Status::Error(QStringLiteral("%1 が見つかりません。").arg(templatePath));
  auto copy = db::Database::CopyOfTemplate(templatePath, QStringLiteral("tw"));
  if (!copy.ok()) return db::Status::Error(QStringLiteral("%1 を開けません。").arg(templatePath));
  work_ = std::move(copy).value();
  work_.setDeleteOnClose(true);
  workPath_ = work_.path();
  host_ = std::make_unique<DocDrawHost>(work_, ProgramRenderServices());
  host_->SetGripDrawer(grips_);

  caption_ = QStringLiteral("Project") + QString::number(number_);
  setWindowTitle(caption_);
  fileStr_.clear();
  dbChanged_ = dbSaved_ = minFlag_ = false;
  frmBarTag_ = frmCtlTag_ = 0;

  // The scroll values before the first layout, from the sheet's size.
  SheetSettings& s = shell_.Sheet();
  const int16_t W = s.DefaultPaper.W;
  const int16_t H = s.DefaultPaper.H;
  bars_[0].Range.Low = (H / -5) * 4;
  bars_[0].Range.High = (H / 5) * 4;
  bars_[0].Range.LineStep = H / 60;
  bars_[0].Range.PageStep = H / 6;
  bars_[1].Range.Low = (W / -5) * 4;
  bars_[1].Range.High = (W / 5) * 4;
  bars_[1].Range.LineStep = W / 50;
  bars_[1].Range.PageStep = W / 5;

  nowFont_ = s.DefaultFont;
  nowAlg_ = 1;
  nowColor_ = TextColorRec{};
  nowStyle_ = StyleRec{};
  nowLayer_ = 1;
  nowTool_ = 0;
  PaperSizeSet(s, nowPaper_, viewRatio_, 3, 1);

  {
    db::Savepoint sp(work_);
    HGN_TRY(sp.status());
    HGN_TRY_ASSIGN(db::Recordset project, work_.OpenTable("Project"));
    const QDateTime now = QDateTime::currentDateTime();
    HGN_TRY(project.Write({{"FileName", caption_}, {"DrawDate", std::floor(vb::ToOleDate(now))}}));
    HGN_TRY_ASSIGN(db::Recordset shade, work_.OpenTable("Shade"));
    // To the second, as the observed time is shown.
    const QDateTime observed = QDateTime(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second()));
    HGN_TRY(shade.Write("ObservedTime", vb::ToOleDate(observed)));
    HGN_TRY(sp.Commit());
  }

  MainPanels& panels = frame_.Panels();
  panels.OptionMenuReset();
  panels.fgiStr(1);
  panels.InitReset();
  panels.FgObjectShow(work_, nowLayer_, 0, 0);
  panels.LayerReset();
  panels.MButtonReset(work_, nowLayer_, undo_);
  panels.EButtonReset();
  return db::Ok();
}

QMdiSubWindow* GRPFrm::SubWindow() const { return qobject_cast<QMdiSubWindow*>(parentWidget()); }

bool GRPFrm::IsMinimized() const {
  const QMdiSubWindow* sub = SubWindow();
  return sub != nullptr && sub->isMinimized();
}

bool GRPFrm::IsMaximized() const {
  const QMdiSubWindow* sub = SubWindow();
  return sub != nullptr && sub->isMaximized();
}

bool GRPFrm::IsActive() const {
  const std::vector<int16_t>& order = shell_.DocOrder();
  return order.size() > 1 && order[1] == number_;
}

void GRPFrm::SetFocus() {
  frame_.Panels().FocusClaimed();
  if (QMdiSubWindow* sub = SubWindow()) {
    if (QMdiArea* area = sub->mdiArea()) area->setActiveSubWindow(sub);
  }
  if (!isVisible()) return;
  // From a floating panel, a window of its own, the focus lands in the
  // drawing once the main window is the active one again.
  QWidget* top = window();
  if (!top->isActiveWindow() && QApplication::activeWindow() != nullptr && QApplication::activeModalWidget() == nullptr)
    top->activateWindow();
  zumen_->setFocus();
}

void GRPFrm::ReportOnce(const db::Status& s) {
  if (s.ok() || reported_) return;
  reported_ = true;
  shell_.MsgShow(db::kUnexpectedError, kMsgError);
}

void GRPFrm::Activated() {
  // The platform activates the window before it hands over the press that
  // asked for it; a press into the drawing of a window behind starts nothing.
  if (zumen_ != nullptr && QApplication::mouseButtons() != Qt::NoButton &&
      zumen_->rect().contains(zumen_->mapFromGlobal(QCursor::pos())))
    pressActivated_ = true;
  DocWindowActivate();
  frame_.SetMainCaption(caption_ + QStringLiteral(" - ") + kProduct);
}

void GRPFrm::DocWindowActivate() {
  if (frmBarTag_ != 0) return;
  MainPanels& panels = frame_.Panels();
  panels.PopupCloseAll();
  shell_.DocOrderSet(kDocOrderToFront, number_);
  if (IsMinimized()) {
    panels.PanelDispSet(false);
    panels.MenuStateSet(false);
    panels.MenuBarLayout();
    frame_.MainTakeFocus();
    return;
  }
  // The project read table by table in one transaction.
  db::Batch batch(work_);
  panels.OptionMenuReset();
  panels.PanelDispSet(true);
  panels.fgiStr(panels.ProjectTab());
  panels.InitReset();
  // The shared zoom slots follow the active window: its fit zoom and its
  // current layer's user zoom.
  SheetSettings& s = shell_.Sheet();
  if (fitZoomTag_ != 0) s.ZoomSteps[0] = fitZoomTag_;
  if (auto rs = doc_detail::OpenLayerRow(work_, nowLayer_); rs.ok()) {
    if (auto z7 = rs->Int16("Zm7"); z7.ok()) s.ZoomSteps[7] = *z7;
  }
  ReportOnce(PaperSizeGet(work_, s, nowPaper_, viewRatio_));
  const PointXY extent{Sng(static_cast<double>(sheet_.W) * view_.UnitTwips),
                       Sng(static_cast<double>(sheet_.H) * view_.UnitTwips)};
  const bool mapped = view_.UnitTwips > 0.0f;
  if (mapped) {
    ReportOnce(LayerConvSet(work_, nowLayer_, extent, nowPaper_.W, nowPaper_.H));
    KeepConv();
  }
  // Each layer keeps its own selection in its list's flags: the selection
  // table is the current layer's, rebuilt under this window's mapping.
  // Activated again with nothing changed since its last activation (as when
  // the window manager activates the main window once the file dialog that
  // opened the project has closed), the window keeps the selection table and
  // the object list that one made; the table's window points, made under the
  // mapping of whichever window set it last, are made again in this one's.
  if (!activatedKept_ || !ObjListStillBuilt(work_, nowLayer_)) {
    // A layer with selected objects is read once: the snapshot kept for the
    // picks serves the rebuild and the grips drawn after it.
    if (ListHasSelectedFlags(work_, nowLayer_).value_or(false)) (void)Scene();
    ReportOnce(RebuildFcsObj(work_, nowLayer_, KeptScene()));
    panels.ObjListBuild(work_, nowLayer_);
  } else if (mapped) {
    ReportOnce(RefreshFcsScreenPoints(work_, nowLayer_, KeptScene()));
  }
  nowGentenSet();
  nowScaleSet();
  panels.ToolFollow(nowTool_);
  panels.LayerTabTipsSet(LayerTabTips());
  panels.MenuStateSet(true);
  // The palettes follow the window that is active now.
  panels.MButtonReset(work_, nowLayer_, undo_);
  panels.EButtonReset();
  // A list the panels could not build (no active window to build it for)
  // is left empty: built at the next activation.
  activatedKept_ = !ObjList().ObjListTexts.empty();
  if (activatedKept_) ObjListKeepBuilt(work_, nowLayer_);
}

void GRPFrm::RenderBuffer(QImage& buffer) const {
  if (buffer.isNull()) return;
  drawnWorkspace_ = palette().color(QPalette::Dark).rgb();
  buffer.fill(drawnWorkspace_);
  QPainter painter(&buffer);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.fillRect(sheetRect_, Qt::white);
  painter.setClipRect(sheetRect_);
  painter.translate(sheetRect_.topLeft());
  gdi::PainterDc dc(painter);
  cache_.AllDraw(dc, nowLayer_);
}

void GRPFrm::AllDraw() {
  if (zumen_ == nullptr) return;
  RenderBuffer(zumen_->buffer());
  zumen_->update();
}

void GRPFrm::hndZmnSet() {
  SceneReset();  // the drawing changed: pick from a followed snapshot
  cache_.hndZmnSet(*host_, work_, nowLayer_);
  ReportOnce(host_->report().status());
}

void GRPFrm::hndFcsSet() {
  cache_.hndFcsSet(*host_, work_, nowLayer_, undo_);
  ReportOnce(host_->report().status());
}

void GRPFrm::hndWakuSet() {
  cache_.hndWakuSet(*host_, nowLayer_);
  ReportOnce(host_->report().status());
}

bool GRPFrm::QueryUnload() {
  if (printing_) return false;  // the job's window stays until the job has ended
  MainPanels& panels = frame_.Panels();
  panels.PanelTitleActivate(0);
  bool cancel = false;
  if (dbChanged_) {
    const int16_t answer = shell_.ShowQuestionBox(
        caption_ + QStringLiteral(" は変更されています。保存しますか？"), kQuestionSave, kProduct);
    if (answer == kAnswerYes) {
      bool saved = false;
      if (saver_ != nullptr)
        saved = saver_->OverWrite(*this);
      else
        OverWrite(saved);
      cancel = !saved;
    } else if (answer != kAnswerNo) {
      cancel = true;
    }
  }
  if (cancel) {
    if (!IsMinimized()) panels.PanelDispSet(true);
    SetFocus();
    return false;
  }
  cache_.Clear();
  panels.MaximizedControlsShow(false);
  panels.MenuBarLayout();
  frame_.SetMainCaption(kProduct);
  hide();
  shell_.DocOrderSet(kDocOrderRemove, number_);
  CloseWork();
  if (shell_.DocOrder().size() <= 1) {
    panels.PanelDispSet(false);
    panels.MenuStateSet(false);
    panels.MenuBarLayout();
  }
  return true;
}

void GRPFrm::CloseWork() {
  host_.reset();
  work_.setDeleteOnClose(true);
  work_.Close();
  if (QFile::exists(workPath_)) QFile::remove(workPath_);
  files::MarkUnsaved(workPath_, false);
}

void GRPFrm::SetDBChanged(bool changed) {
  if (changed != dbChanged_) files::MarkUnsaved(workPath_, changed);
  dbChanged_ = changed;
}

void GRPFrm::TakeFile(const QString& path, const QString& title) {
  fileStr_ = path;
  shortStr_ = title;
  caption_ = TitleCaption(title);
  setWindowTitle(caption_);
  if (QMdiSubWindow* sub = SubWindow()) sub->setWindowTitle(caption_);
  frame_.SetMainCaption(caption_ + QStringLiteral(" - ") + kProduct);
  shell_.MRUAdd(path);
}

void GRPFrm::LoadFileSet(const QString& newDB, const QString& path, const QString& stxt,
                         const files::FileStamp& onDisk) {
  (void)LoadFileUse(db::Database::CopyOfTemplate(newDB, QStringLiteral("tw")), path, stxt, onDisk);
}

bool GRPFrm::LoadFileTake(const QString& newDB, const QString& path, const QString& stxt,
                          const files::FileStamp& onDisk) {
  // On a failure the file is deleted here, or left for the caller to delete
  // when it would not open.
  return LoadFileUse(db::Database::OpenWorkingCopy(newDB), path, stxt, onDisk);
}

bool GRPFrm::LoadOpenTake(db::Database&& work, const QString& path, const QString& stxt,
                          const files::FileStamp& onDisk) {
  // On a failure the database is closed and deleted here.
  return LoadFileUse(db::Result<db::Database>(std::move(work)), path, stxt, onDisk);
}

bool GRPFrm::LoadFileUse(db::Result<db::Database> copy, const QString& path, const QString& stxt,
                         const files::FileStamp& onDisk) {
  // The read project becomes the working database; the old one is given up
  // only once the new one is open, so the window always has one. The new
  // one is the window's: deleted when it closes.
  if (copy.ok()) copy->setDeleteOnClose(true);
  // A project just read has no selection list and no copies of selected
  // lines; its object lists keep the selected flags the file holds, from
  // which the activation below builds the current layer's selection (and a
  // change of layer tab that layer's).
  // Tables already empty are left alone, so that the parts just read and
  // checked by the reader are not read again for the drawing below.
  db::Status cleared = copy.status();
  if (cleared.ok() && !TableEmpty(*copy, "FcsObj")) cleared = copy->ClearTable("FcsObj");
  if (cleared.ok() && !std::all_of(kMeasureLineSuffixes.begin(), kMeasureLineSuffixes.end(), [&](std::string_view s) {
        return TableEmpty(*copy, db::Name("Fcs", s));
      }))
    cleared = BMLDelete(*copy, "Fcs");
  if (!cleared.ok()) {
    if (copy.ok()) {
      copy->setDeleteOnClose(true);
      copy->Close();
    }
    shell_.MsgShow(db::kUnexpectedError, kMsgError);
    return false;
  }
  doc_detail::BusyPointer busy;
  cache_.Clear();
  CloseWork();
  work_ = std::move(copy).value();
  work_.setDeleteOnClose(true);
  workPath_ = work_.path();
  host_ = std::make_unique<DocDrawHost>(work_, ProgramRenderServices());
  host_->SetGripDrawer(grips_);
  // Nothing read from the old project is kept.
  SceneReset();
  for (std::unique_ptr<PickScene>& scene : scenes_) scene.reset();
  reported_ = false;
  // Nothing of the old project can be undone in the new one.
  undo_ = UndoRecord{0, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0};

  TakeFile(path, stxt);
  // What follows reads the new project table by table, in one transaction.
  db::Batch batch(work_);
  PaperFormSizeSet();
  FormActive();
  // Pictures of a project written without their part tables get them now
  // that the caption can be measured in this window's units.
  ReportOnce(PicturePartsRefresh(work_).status());
  hndFcsSet();
  AllDraw();
  SetDBChanged(false);
  dbSaved_ = true;
  onDisk_ = onDisk;
  return true;
}

namespace {

// The name kept in the Project row.
db::Result<QString> ProjectName(db::Database& db) {
  auto rs = db.OpenTable("Project");
  if (!rs.ok()) return rs.status();
  return rs->Text("FileName");
}

// The export's view of the program: the save dialog of the main window and
// the program's message box.
class ExportUi : public MetafileExportUi {
 public:
  ExportUi(DocFrame& frame, ShellServices& shell) : frame_(frame), shell_(shell) {}
  bool RunSaveDialog(const EmfSaveDialogSetup& s, QString& fileName) override {
    OpenDialogSetup setup;
    setup.InitDir = s.InitDir;
    setup.FileTitle = s.FileTitle;
    setup.Filter = s.Filter;
    setup.FilterIndex = s.FilterIndex;
    setup.Caption = s.Caption;
    setup.FolderLabel = s.FolderLabel;
    setup.OkCaption = s.OkCaption;
    setup.OkHelpTopic = s.OkHelpTopic;
    setup.KindHelpTopic = s.KindHelpTopic;
    QString title;
    return frame_.RunSaveDialog(setup, fileName, title);
  }
  void MsgShow(const QString& text) override { shell_.MsgShow(text, kMsgError); }

 private:
  DocFrame& frame_;
  ShellServices& shell_;
};

}  // namespace

void GRPFrm::OverWrite(bool& DF) {
  if (dbSaved_) {
    auto name = ProjectName(work_);
    if (!name.ok()) {
      shell_.MsgShow(db::kUnexpectedError, kMsgError);
      DF = false;
      return;
    }
    // Exactly the project's name and ".hgn": the file is the window's own.
    if (shortStr_ == *name + QStringLiteral(".hgn")) {
      if (!dbChanged_) return;
      // Another program (or another copy of this one) may have saved the
      // file since this window read or wrote it: its work is not lost
      // without the user's word.
      const OverwriteStep step = OverwriteCheck(onDisk_, fileStr_, shortStr_, [this](const QString& question) {
        return static_cast<int>(shell_.ShowQuestionBox(question, kQuestionOverwrite, kProduct));
      });
      if (step == OverwriteStep::Cancel) {
        DF = false;
        return;
      }
      if (step == OverwriteStep::Write) {
        // The writer replaces the old file only once the new one is
        // complete, so a failed save leaves it as it was.
        ShellFileUi ui(shell_);
        files::FileStamp written;
        DF = WriteProjectFile(work_, fileStr_, shortStr_, ui, WriteSeam(), &written);
        if (DF) {
          SetDBChanged(false);
          onDisk_ = written;
        }
        return;
      }
      // Under another name: the save-as path below.
    }
  }
  SaveNameFile(DF);
}

void GRPFrm::SaveNameFile(bool& DF) {
  auto name = ProjectName(work_);
  if (!name.ok()) {
    shell_.MsgShow(db::kUnexpectedError, kMsgError);
    DF = false;
    return;
  }
  const OpenDialogSetup setup =
      ProjectDialogSetup(true, name->contains(QLatin1Char('.')) ? *name : *name + QStringLiteral(".hgn"));
  QString path, title;
  if (!frame_.RunSaveDialog(setup, path, title)) {
    DF = false;
    return;
  }
  // The writer stores the chosen name in the Project row with the rest of
  // the save, so a failed write keeps the old name too.
  ShellFileUi ui(shell_);
  files::FileStamp written;
  DF = WriteProjectFile(work_, path, title, ui, WriteSeam(), &written);
  if (!DF) return;
  onDisk_ = written;
  TakeFile(path, title);
  FormActive();
  SetDBChanged(false);
  dbSaved_ = true;
}

void GRPFrm::ExportSet() {
  ExportUi ui(frame_, shell_);
  (void)ExportLayerEmf(work_, nowLayer_, ui, ProgramRenderServices());  // a failure has shown its message
}

// Printing -------------------------------------------------------------------------

namespace {

// The print dialog: one for the program, built at its first use and kept
// hidden between uses.
PrnFrm& PrintDialog() {
  static PrnFrm* dialog = new PrnFrm([](const QString&) {}, {});
  return *dialog;
}

}  // namespace

PrnFrm* PrintDialogInstance() { return &PrintDialog(); }

int16_t GRPFrm::PaperFormOf() {
  auto rs = work_.OpenTable("Project");
  if (!rs.ok()) return 0;
  auto form = rs->Int16("PaperForm");
  return form.ok() ? *form : 0;
}

void GRPFrm::Insatu() {
  const QString name = PrinterSeamRef().DefaultName ? PrinterSeamRef().DefaultName() : QString();
  if (name.isEmpty()) {
    shell_.MsgShow(kNoPrinterPrintMsg, 0);
    return;
  }
  KeptPrinter().Refresh(name, PaperFormOf());
  int16_t range = 0;
  QString list;
  QString projectName;
  if (auto rs = work_.OpenTable("Project"); rs.ok()) {
    if (auto v = rs->Int16("PrnArea"); v.ok()) range = *v;
    if (auto v = rs->Text("PrnStr"); v.ok()) list = *v;
    if (auto v = rs->Text("FileName"); v.ok()) projectName = *v;
  }
  PrnFrm& dialog = PrintDialog();
  dialog.SetHandlers([this](const QString& text) { shell_.DlgMsgShow(text, 0, QStringLiteral("Hikagenomics")); },
                     [this, &dialog] {
                       PrinterPropSet(PaperFormOf(), &dialog, [this](const QString& text) {
                         shell_.DlgMsgShow(text, 0, QStringLiteral("Hikagenomics"));
                       });
                     });
  dialog.Prepare(projectName, name, range, list);
  shell_.ShowModalDialog(dialog);
  if (dialog.Accepted()) InsatuSet();
}

void GRPFrm::InsatuSet() {
  if (printing_) return;
  PrnFrm& dialog = PrintDialog();
  PrintRequest request;
  request.Range = dialog.Cn();
  request.List = dialog.Ct();
  request.CurrentLayer = nowLayer_;
  request.SheetWidthMm = nowPaper_.W;
  request.DocumentName = window()->windowTitle();

  const QString name = PrinterSeamRef().DefaultName ? PrinterSeamRef().DefaultName() : QString();
  std::unique_ptr<AbtFrm> box;
  std::unique_ptr<QPrinterTarget> target;
  KeptPrinterSettings& kept = KeptPrinter();
  if (!name.isEmpty()) {
    kept.Refresh(name, PaperFormOf());
    box = std::make_unique<AbtFrm>();
    target = std::make_unique<QPrinterTarget>(name, kept.Printer().pageLayout(), kept.ScalePercent(), *box);
  }
  // The main window takes no input while the job runs; only the printing
  // box is heard.
  QWidget* main = window();
  const QPointer<QWidget> mainKeys = main->focusWidget();
  printing_ = true;
  main->setEnabled(false);
  if (box) {
    box->show();
    box->repaint();
  }
  const db::Result<PrintOutcome> outcome = PrintPages(work_, target.get(), request, ProgramRenderServices());
  target.reset();
  // The main window takes input again before the box goes, so that the keys
  // come back to the control that had them (the box is modal to the program
  // for that). Disabled, the main window lost its own focus control: it gets
  // it back, or its next activation would give the keys to the first control
  // it finds, another drawing window's.
  main->setEnabled(true);
  if (mainKeys != nullptr && mainKeys->isVisible() && mainKeys->isEnabled()) mainKeys->setFocus(Qt::OtherFocusReason);
  if (box) box->hide();
  box.reset();
  printing_ = false;
  // The screen's conversion for the current layer again.
  if (view_.UnitTwips > 0.0f) {
    const PointXY extent{Sng(static_cast<double>(sheet_.W) * view_.UnitTwips),
                         Sng(static_cast<double>(sheet_.H) * view_.UnitTwips)};
    ReportOnce(LayerConvSet(work_, nowLayer_, extent, nowPaper_.W, nowPaper_.H));
  }
  if (!outcome.ok()) {
    ReportOnce(outcome.status());
  } else if (*outcome == PrintOutcome::NoPrinter) {
    shell_.MsgShow(kNoPrinterPrintMsg, 0);
  }
}

void GRPFrm::PrinterSet() {
  PrinterPropSet(PaperFormOf(), this, [this](const QString& text) { shell_.MsgShow(text, 0); });
}


// The public operations -------------------------------------------------------------

void GRPFrm::AddEditOperations() {
  // The display toggles: the marks off, then the computation and the redraw.
  const struct {
    const char* Name;
    int16_t Kind;
  } toggles[] = {{"MSLineSet", 0}, {"Sh_SameTm", 1}, {"Sh_Tm", 2}};
  for (const auto& t : toggles) {
    const int16_t kind = t.Kind;
    ops_.Add(QString::fromLatin1(t.Name), [this, kind](OpArgs&) {
      hndFcsDraw();
      CalcCommandRun(kind);
    });
  }
  ops_.Add(QStringLiteral("richChange"), [this](OpArgs& a) { frame_.Panels().ObjListChoose(work_, nowLayer_, a.N); });
  // The tool palette's choice: the kind of object the drawing area draws.
  ops_.Add(QStringLiteral("ToolChange"), [this](OpArgs& a) {
    if (a.N >= 0 && a.N <= 11) ToolChange(a.N);
  });
  ops_.Add(QStringLiteral("ToolChangeSub"), [this](OpArgs& a) { ToolChangeSub(a.N); });
  ops_.Add(QStringLiteral("ZN_Change"), [this](OpArgs& a) { ZN_Change(a.N); });
  ops_.Add(QStringLiteral("DataLinesErase"), [this](OpArgs& a) {
    if (DataLinesErase(a.N)) a.Flag = true;
  });
  ops_.Add(QStringLiteral("AllGentenSet"), [this](OpArgs&) { AllGentenSet(); });
  ops_.Add(QStringLiteral("nowGentenSet"), [this](OpArgs&) { nowGentenSet(); });
  ops_.Add(QStringLiteral("nowScaleSet"), [this](OpArgs&) { nowScaleSet(); });
  ops_.Add(QStringLiteral("LayerChange"), [this](OpArgs& a) { LayerChange(a.N); });
  ops_.Add(QStringLiteral("hndFcsDraw"), [this](OpArgs&) { hndFcsDraw(); });
  ops_.Add(QStringLiteral("hndZmnCls"), [this](OpArgs& a) { hndZmnCls(a.N); });
  ops_.Add(QStringLiteral("AllDraw"), [this](OpArgs&) { AllDraw(); });
  ops_.Add(QStringLiteral("FrmReset"), [this](OpArgs&) { FrmReset(); });
  ops_.Add(QStringLiteral("KeyObjSet"), [this](OpArgs&) { KeyObjSet(); });
  ops_.Add(QStringLiteral("MoveLB"), [this](OpArgs& a) { MoveLB(a.N); });
  ops_.Add(QStringLiteral("CrossCut"), [this](OpArgs&) { CrossCut(); });
  ops_.Add(QStringLiteral("PlaneCut"), [this](OpArgs&) { PlaneCut(); });
}

void GRPFrm::ConvForLayer() {
  if (view_.UnitTwips <= 0.0f) return;
  const PointXY extent{Sng(static_cast<double>(sheet_.W) * view_.UnitTwips),
                       Sng(static_cast<double>(sheet_.H) * view_.UnitTwips)};
  ReportOnce(LayerConvSet(work_, nowLayer_, extent, nowPaper_.W, nowPaper_.H));
}

void GRPFrm::CalcCommandRun(int16_t kind) {
  ConvForLayer();
  db::Status s;
  bool cancelled = false;
  if (zumen_ != nullptr && !zumen_->buffer().isNull()) {
    BufferDc dc(zumen_->buffer(), sheetRect_);
    WindowResultsUi ui(shell_, zumen_, dc.dc());
    switch (kind) {
      case 0: s = MSLineDspSet(ui, work_, nowLayer_); break;
      case 1: s = SameTmShadeSet(dc.dc(), work_, nowLayer_, ui, ui); break;
      case 2: s = TmShadeSet(dc.dc(), work_, nowLayer_, ui, ui); break;
      default: break;
    }
    cancelled = ui.Cancelled();
    // The shadow runs show their own messages; the regulation lines do not.
    if (!s.ok() && kind == 0) shell_.MsgShow(db::kUnexpectedError, kMsgError);
  }
  (void)cancelled;  // a cancelled run left the tables and flags as they were
  frame_.Panels().PanelTitleActivate(0);
  hndZmnSet();
  AllDraw();
  SetDBChanged(true);
  LayerChange(nowLayer_);
  SetFocus();
}

void GRPFrm::hndFcsDraw() {
  if (zumen_ == nullptr || zumen_->buffer().isNull()) return;
  {
    BufferDc dc(zumen_->buffer(), sheetRect_);
    cache_.hndFcsDraw(dc.dc(), nowLayer_);
  }
  zumen_->update();
}

void GRPFrm::LayerChange(int16_t m) { ReportOnce(cache_.LayerChange(work_, m)); }

QStringList GRPFrm::LayerTabTips() {
  QStringList tips;
  auto rs = work_.OpenTable("Layer");
  if (!rs.ok()) return tips;
  for (int16_t k = 0; k < 10 && rs->HasCurrent(); ++k) {
    const QString name = rs->Text("LayerName").value_or(QString());
    const int16_t scale = rs->Int16("LayerScale").value_or(0);
    tips << name + QStringLiteral("  ") + ScaleText(scale);
    if (!rs->MoveNext().ok()) break;
  }
  return tips;
}

void GRPFrm::ZN_Change(int16_t layer) {
  if (layer == nowLayer_ || layer < 1 || layer > 10) return;
  doc_detail::BusyPointer busy;
  nowLayer_ = layer;
  SceneReset();
  // The selection table becomes the new layer's, from its list's flags.
  ReportOnce(RebuildFcsObj(work_, nowLayer_, KeptScene()));
  frame_.Panels().ObjListBuild(work_, nowLayer_);
  DocLayoutReset();
  const LayerMetafileSet& meta = cache_.Meta();
  if (meta.ZmnMeta[static_cast<size_t>(layer)].IsEmpty()) hndZmnFcsSet();
  if (meta.WakuMeta[static_cast<size_t>(layer)].IsEmpty()) hndWakuSet();
  AllDraw();
}

void GRPFrm::ToolChange(int16_t tool) {
  ToolChangeSub(tool);
  nowTool_ = tool;
}

void GRPFrm::ToolChangeSub(int16_t pointer) {
  if (zumen_ == nullptr) return;
  switch (pointer) {
    case -6: zumen_->setCursor(Qt::SizeBDiagCursor); break;
    case -7: zumen_->setCursor(Qt::SizeVerCursor); break;
    case -8: zumen_->setCursor(Qt::SizeFDiagCursor); break;
    case -9: zumen_->setCursor(Qt::SizeHorCursor); break;
    case -11: zumen_->setCursor(Qt::WaitCursor); break;
    default:
      if (pointer < 0)
        zumen_->setCursor(Qt::ArrowCursor);
      else
        zumen_->setCursor(pointer == 0 ? Qt::ArrowCursor : Qt::CrossCursor);
      break;
  }
}

void GRPFrm::SetGripDrawer(DocDrawHost::GripDrawer drawer) {
  grips_ = std::move(drawer);
  if (host_) host_->SetGripDrawer(grips_);
}


// The keyboard --------------------------------------------------------------------

void GRPFrm::KeyDown(int16_t& key, int16_t& shift) {
  if (IsMinimized()) return;
  const bool ctrl = (shift & 2) != 0;
  switch (key) {
    case kKeyTab: ObjectWalk((shift & 1) != 0); break;
    case kKeyPageUp: ScrollStep(ctrl ? 1 : 0, -1, true); break;
    case kKeyPageDown: ScrollStep(ctrl ? 1 : 0, 1, true); break;
    case kKeyUp:
      if (ctrl)
        ScrollStep(0, -1, false);
      else
        ObjectWalk(true);
      break;
    case kKeyDown:
      if (ctrl)
        ScrollStep(0, 1, false);
      else
        ObjectWalk(false);
      break;
    case kKeyLeft:
      if (ctrl)
        ScrollStep(1, -1, false);
      else
        HandleStep(key);
      break;
    case kKeyRight:
      if (ctrl)
        ScrollStep(1, 1, false);
      else
        HandleStep(key);
      break;
    case kKeyEsc: SelectionClear(); break;
    case kKeyDelete: {
      auto has = SelectionHasRows(work_);
      ReportOnce(has.status());
      if (!has.ok() || !*has) return;
      OpArgs a;
      ops_.Run(QStringLiteral("FcsDel"), a);
      break;
    }
    default: break;
  }
}

void GRPFrm::ObjectWalk(bool backward) {
  MainPanels& panels = frame_.Panels();
  if (panels.ObjListLastIndex() < 1) return;
  auto stop = WalkShownRow(work_, nowLayer_, backward);
  ReportOnce(stop.status());
  if (!stop.ok() || !stop->has_value()) return;
  const int16_t index = panels.ObjListIndexOf((*stop)->Obj, (*stop)->Dms);
  if (index < 0) return;
  OpArgs a;
  a.N = index;
  ops_.Run(QStringLiteral("richChange"), a);
}

void GRPFrm::HandleStep(int16_t key) {
  int16_t old = 0;
  auto next = NowEdgeStep(work_, nowLayer_, key, old);
  ReportOnce(next.status());
  if (!next.ok() || *next == old) return;
  hndFcsDraw();
  if (auto rs = doc_detail::OpenLayerRow(work_, nowLayer_); rs.ok())
    ReportOnce(rs->Write("NowEdg", *next));
  else
    ReportOnce(rs.status());
  hndFcsSet();
  hndFcsDraw();
}

void GRPFrm::SelectionClear() {
  hndFcsDraw();
  ReportOnce(ClearFcs(work_, nowLayer_));
  ObjListState& list = ObjList();
  if (!list.ObjListTexts.empty()) {
    auto index = ObjectListIndex(0, 0);
    if (index.ok()) list.ObjListCurrent = *index;
    ReportOnce(NowObjSet(work_, nowLayer_, 0, 0));
  } else if (auto rs = doc_detail::OpenLayerRow(work_, nowLayer_); rs.ok()) {
    // No object list yet: the layer itself becomes the current object.
    ReportOnce(rs->Write({{"NowObj", 0}, {"NowLB", 0}, {"NowEdg", 0}}));
  }
  hndFcsSet();
  hndFcsDraw();
}

void GRPFrm::ScrollStep(int bar, int direction, bool page) {
  BarState& b = bars_[static_cast<size_t>(bar & 1)];
  double p = Sng(b.Pos + direction * (page ? b.Range.PageStep : b.Range.LineStep));
  if (b.Range.Low > p) p = b.Range.Low;
  if (b.Range.High < p) p = b.Range.High;
  b.Pos = p;
  DocScroll(bar & 1);
}

// DocSubWindow ---------------------------------------------------------------------

DocSubWindow::DocSubWindow(GRPFrm* doc, const SysMetricsRec& metrics, QWidget* parent)
    : QMdiSubWindow(parent), doc_(doc) {
  setWidget(doc);
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(doc->Caption());
  setMinimumSize(MinimumFor(metrics));
}

QSize DocSubWindow::MinimumFor(const SysMetricsRec& m) {
  return QSize(2 * m.FrameX + m.HScrollY + 138, 2 * m.FrameY + m.CaptionY + m.HScrollY + 49);
}

bool DocSubWindow::event(QEvent* event) {
  // The frame's parts have help: the pointer shows it over them.
  if (event->type() == QEvent::QueryWhatsThis && !isMaximized() &&
      (widget() == nullptr || !widget()->geometry().contains(static_cast<QHelpEvent*>(event)->pos()))) {
    event->accept();
    return true;
  }
  if (event->type() == QEvent::WhatsThis) {
    const auto* help = static_cast<QHelpEvent*>(event);
    if (FrameWhatsThis(help->pos(), help->globalPos())) {
      event->accept();
      return true;
    }
  }
  return QMdiSubWindow::event(event);
}

bool DocSubWindow::FrameWhatsThis(QPoint at, QPoint global) {
  // The drawing window's own parts (its drawing and scroll bars) answer for
  // themselves; a maximised window has no frame of its own.
  if (isMaximized() || (widget() != nullptr && widget()->isVisible() && widget()->geometry().contains(at)))
    return false;
  // The caption laid out as the area draws it.
  QStyleOptionTitleBar opt;
  opt.initFrom(this);
  opt.subControls = QStyle::SC_All;
  opt.titleBarFlags = windowFlags();
  opt.titleBarState = static_cast<int>(windowState());
  opt.text = windowTitle();
  opt.icon = windowIcon();
  const int border = style()->styleHint(QStyle::SH_TitleBar_NoBorder, &opt, this) ? 0 : 4;
  int height = style()->pixelMetric(QStyle::PM_TitleBarHeight, &opt, this);
  if (border > 0) height += isMinimized() ? 8 : 4;
  opt.rect = QRect(border, border, width() - 2 * border, height - (isMinimized() ? 2 * border : border));
  QString text = help_.Border;
  if (opt.rect.contains(at)) {
    switch (style()->hitTestComplexControl(QStyle::CC_TitleBar, &opt, at, this)) {
      case QStyle::SC_TitleBarSysMenu:
        QWhatsThis::leaveWhatsThisMode();
        showSystemMenu();
        return true;
      case QStyle::SC_TitleBarMinButton: text = help_.Minimize; break;
      case QStyle::SC_TitleBarNormalButton: text = help_.Restore; break;
      case QStyle::SC_TitleBarMaxButton: text = help_.Maximize; break;
      case QStyle::SC_TitleBarCloseButton: text = help_.Close; break;
      default: text = help_.Caption; break;
    }
  }
  QWhatsThis::showText(global, text, this);
  return true;
}

void DocSubWindow::closeEvent(QCloseEvent* event) {
  if (doc_ == nullptr) {
    QMdiSubWindow::closeEvent(event);
    return;
  }
  // The close box commits a pending grid edit first; a refused value keeps
  // the window open.
  if (doc_->frameRefusesClose() || !doc_->QueryUnload()) {
    event->ignore();
    return;
  }
  QMdiSubWindow::closeEvent(event);
}

void DocSubWindow::changeEvent(QEvent* event) {
  QMdiSubWindow::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange || doc_ == nullptr) return;
  // Minimised, maximised or restored; the area's marking of its active
  // window (also as the program gains or loses the activation) changes
  // neither its size nor its state.
  constexpr Qt::WindowStates kShown = Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;
  const Qt::WindowStates old = static_cast<QWindowStateChangeEvent*>(event)->oldState();
  if ((old & kShown) != (windowState() & kShown)) doc_->WindowResized();
}

}  // namespace hgn

namespace hgn {

void GRPFrm::CaptionSet(const QString& text) {
  caption_ = text;
  setWindowTitle(caption_);
  if (QMdiSubWindow* sub = SubWindow()) sub->setWindowTitle(caption_);
}

void GRPFrm::DataSet(PropertyGrid& grid, int32_t row, QString& text, const ValueListProvider& lists,
                     PropertyGrid* objectGrid) {
  DocCommitWindow win(*this, frame_, lists, &dbChanged_, objectGrid);
  CommitContext c{work_, nowLayer_, undo_, dbChanged_, win, lists};
  c.objectGrid = objectGrid;
  const db::Status s = FgValueCommit(c, grid, row, text);
  if (!s.ok()) shell_.MsgShow(db::kUnexpectedError, kMsgError);
}

void GRPFrm::ProjectSelect(PropertyGrid& grid, int32_t row, const QString& chosen, const ValueListProvider& lists) {
  DocCommitWindow win(*this, frame_, lists, &dbChanged_);
  CommitContext c{work_, nowLayer_, undo_, dbChanged_, win, lists};
  const db::Status s = ProjectGridSelect(c, grid, row, chosen);
  if (!s.ok()) shell_.MsgShow(db::kUnexpectedError, kMsgError);
}

}  // namespace hgn
