#include "ui/document/doc_commit_window.h"

#include <QPainter>

#include "edit/commit.h"
#include "edit/layer_edits.h"
#include "edit/picture_parts.h"
#include "edit/selection_rows.h"
#include "edit/undo.h"
#include "model/kind_rows.h"
#include "model/layer_queries.h"
#include "model/object_list.h"
#include "model/part_tables.h"
#include "model/pick_state.h"
#include "model/road_attach.h"
#include "model/rowaccess.h"
#include "model/selection_reset.h"
#include "platform/db/try.h"
#include "properties/commits.h"
#include "properties/geometry_edits.h"
#include "properties/object_list_ops.h"
#include "regulation/layer_results.h"
#include "regulation/marker_times.h"
#include "edit/selection_wipe.h"
#include "render/derived_lines.h"
#include "render/layer_drawing.h"
#include "render/primitives.h"
#include "ui/document/doc_results.h"
#include "ui/document/doc_window.h"
#include "ui/document/grid_refresh.h"
#include "ui/document/render_table.h"
#include "ui/document/shell_services.h"

namespace hgn {

namespace {

// Draws onto the drawing area's back buffer (sheet coordinates) and shows it.
template <class Draw>
void OnZumen(GRPFrm& w, Draw&& draw) {
  ZumenArea* z = w.Zumen();
  if (z == nullptr || z->buffer().isNull()) return;
  {
    BufferDc dc(z->buffer(), w.SheetRect());
    draw(dc.dc());
  }
  z->update();
}

db::Result<FrameRect> LayerMargins(db::Database& db, int16_t layer) {
  FrameRect merge;
  HGN_TRY_ASSIGN(db::Recordset rs, OpenLayerRow(db, layer));
  HGN_TRY(RectFieldRW(rs, "Merge", merge, false));
  return merge;
}

// The undo snapshot of the edit commands (FcsObj into RetObj and back).
class RetSnapshot final : public UndoSnapshotService {
 public:
  db::Status SaveRestoreRetSnapshot(db::Database& db, int16_t layer, UndoRecord& undo, bool save) override {
    return hgn::SaveRestoreRetSnapshot(db, layer, undo, save);
  }
};

// Keeps the message of a failure for the commit, which reports it once
// after rolling back.
class KeptMessage final : public MessageService {
 public:
  int16_t MsgFrm(const QString& text, int16_t) override {
    text_ = text;
    return 1;
  }
  [[nodiscard]] const QString& Text() const { return text_; }

 private:
  QString text_;
};

}  // namespace

// Recorded drawings and replays ------------------------------------------------------

void DocCommitWindow::hndFcsDraw() { w_.hndFcsDraw(); }
void DocCommitWindow::hndZmnSet() { w_.hndZmnSet(); }
void DocCommitWindow::hndZmnFcsSet() { w_.hndZmnFcsSet(); }
void DocCommitWindow::hndWakuSet() { w_.hndWakuSet(); }
// The frame played once more in XOR: it goes off the drawing area, or back on.
void DocCommitWindow::hndWakuDraw() {
  OnZumen(w_, [this](gdi::Dc& dc) { w_.Cache().hndWakuDraw(dc, w_.nowLayer()); });
}
void DocCommitWindow::hndFcsSetDraw() {
  w_.hndFcsSet();
  w_.AllDraw();
}
// The drawing area emptied: the workspace around a blank sheet.
void DocCommitWindow::ZumenClear() {
  ZumenArea* z = w_.Zumen();
  if (z == nullptr || z->buffer().isNull()) return;
  z->buffer().fill(w_.palette().color(QPalette::Dark).rgb());
  {
    QPainter painter(&z->buffer());
    painter.fillRect(w_.SheetRect(), Qt::white);
  }
  z->update();
}
void DocCommitWindow::AllDraw() { w_.AllDraw(); }
void DocCommitWindow::LockUpdates(bool locked) {
  if (w_.Zumen()) w_.Zumen()->setUpdatesEnabled(!locked);
}
void DocCommitWindow::LayerChange(int16_t layer) { w_.LayerChange(layer); }
void DocCommitWindow::EButtonReset() { frame_.Panels().EButtonReset(); }
void DocCommitWindow::MButtonReset() { frame_.Panels().MButtonReset(w_.WorkDB(), w_.nowLayer(), w_.UndoRec()); }

// Painting over -------------------------------------------------------------------------

db::Status DocCommitWindow::EraseObject(int16_t layer, int16_t kind, int16_t dms) {
  db::Status s = db::Ok();
  OnZumen(w_, [&](gdi::Dc& dc) { s = hgn::EraseObject(dc, w_.WorkDB(), layer, kind, dms, ProgramRenderServices()); });
  return s;
}

db::Status DocCommitWindow::DrawFcsClipped(int16_t layer) {
  db::Status s = db::Ok();
  OnZumen(w_, [&](gdi::Dc& dc) {
    RendererWipe wipe(w_.WorkDB(), ProgramRenderServices());
    s = hgn::DrawFcsClipped(dc, w_.WorkDB(), layer, wipe);
  });
  return s;
}

db::Result<bool> DocCommitWindow::LineDataErase(int16_t, int16_t code) { return w_.DataLinesErase(code); }

db::Status DocCommitWindow::LineDataLayersInvalidate(int16_t layer, int16_t code) {
  std::vector<int16_t> dropped;
  HGN_TRY(hgn::LineDataLayersInvalidate(w_.WorkDB(), layer, code, [&](int16_t l) { dropped.push_back(l); }));
  DropLayers(dropped);
  return db::Ok();
}

void DocCommitWindow::DrawLayerOrigin(int16_t layer) {
  DocDrawHost host(w_.WorkDB(), ProgramRenderServices());
  OnZumen(w_, [&](gdi::Dc& dc) { (void)hgn::DrawLayerOrigin(dc, host, layer, true); });
}

db::Status DocCommitWindow::EraseShadowLines(int16_t layer, const QString& family, int16_t interval) {
  HGN_TRY_ASSIGN(const FrameRect m, LayerMargins(w_.WorkDB(), layer));
  db::Status s = db::Ok();
  OnZumen(w_, [&](gdi::Dc& dc) {
    gdi::DcStateGuard state(dc);
    SetClipRect(dc, MarginRect{m.Left, m.Top, m.Right, m.Bottom});
    s = DrawShadowLineLevels(dc, w_.WorkDB(), layer, family, false, interval);
  });
  return s;
}

// Captions and the panels ---------------------------------------------------------------

void DocCommitWindow::DocCaptionSet(const QString& text) { w_.CaptionSet(text); }
void DocCommitWindow::MainCaptionSet(const QString& text) { frame_.SetMainCaption(text); }
// The tab shows every layer's name and scale again (the text is the edited layer's).
void DocCommitWindow::LayerTabToolTipSet(const QString&) { frame_.Panels().LayerTabTipsSet(w_.LayerTabTips()); }
void DocCommitWindow::FgValueSet(int32_t row, const QString& text) { frame_.Panels().FgValueSet(row, text); }
void DocCommitWindow::FgObjectShow(int16_t layer, int16_t kind, int16_t dms) {
  frame_.Panels().FgObjectShow(w_.WorkDB(), layer, kind, dms);
}
void DocCommitWindow::FgDataRefresh(int16_t layer) { frame_.Panels().FgDataRefresh(w_.WorkDB(), layer); }
void DocCommitWindow::ActiveListTextSet(const QString& text) {
  if (ObjectListWindow* list = ObjList().window) list->ActiveListTextSet(text);
}

// Derived tables ------------------------------------------------------------------------

void DocCommitWindow::DropLayers(const std::vector<int16_t>& layers) {
  bool current = false;
  for (int16_t l : layers) {
    if (l == w_.nowLayer()) current = true;
    else w_.hndZmnCls(l);
  }
  if (current) w_.hndZmnSet();
}

db::Status DocCommitWindow::PointShadowCalc(int16_t layer) {
  return hgn::PointShadowCalc(w_.WorkDB(), layer, QuietShadowUi());
}

db::Status DocCommitWindow::PointTableLayersRefresh() {
  std::vector<int16_t> dropped;
  HGN_TRY(hgn::PointTableLayersRefresh(w_.WorkDB(), QuietShadowUi(), [&](int16_t l) { dropped.push_back(l); }));
  DropLayers(dropped);
  return db::Ok();
}

db::Status DocCommitWindow::CompasLayersInvalidate() {
  std::vector<int16_t> dropped;
  HGN_TRY(hgn::CompasLayersInvalidate(w_.WorkDB(), [&](int16_t l) { dropped.push_back(l); }));
  DropLayers(dropped);
  return db::Ok();
}

db::Status DocCommitWindow::BuildLayerParts(int16_t layer) { return hgn::BuildLayerParts(w_.WorkDB(), layer); }
db::Status DocCommitWindow::BuildPictureParts(int16_t dataLayer, int16_t record) {
  // The picture lies on the current layer: its margins place a fixed picture.
  HGN_TRY_ASSIGN(const FrameRect merge, LayerMargins(w_.WorkDB(), w_.nowLayer()));
  const MarginFrame margins{merge.Left, merge.Top, merge.Right, merge.Bottom};
  return hgn::BuildPictureParts(w_.WorkDB(), dataLayer, record, margins);
}

// The ground-level groups need a site on the layer.
db::Result<bool> DocCommitWindow::GroundLevelCompute(int16_t layer) {
  HGN_TRY_ASSIGN(const bool site, LayerHasSite(w_.WorkDB(), layer));
  if (!site) return false;
  HGN_TRY(ProgramRenderServices().GroundLevelCalc(w_.WorkDB(), layer));
  return true;
}

db::Status DocCommitWindow::GroundLevelCheck(int16_t layer) {
  return hgn::GroundLevelCheck(w_.WorkDB(), layer, QuietShadowUi());
}

db::Status DocCommitWindow::ReportTableSizeOf(int16_t dataLayer, int16_t kind, float& width, float& height) {
  return ProgramRenderServices().ReportTableSize(w_.WorkDB(), dataLayer, kind, width, height);
}

// The selection and its undo snapshots --------------------------------------------------

// The object joins the layer's selection with its members (a path or a
// solid) and its handle points.
db::Status DocCommitWindow::AddToFcs(FcsAdder how, int16_t layer, int16_t, int16_t, int16_t lbRow) {
  HGN_TRY_ASSIGN(SelectionAdder adder, SelectionAdder::Open(w_.WorkDB(), layer));
  switch (how) {
    case FcsAdder::Compas: return adder.AddCompasToFcs(lbRow);
    case FcsAdder::VertexObject: return adder.AddVertexObjectToFcs(lbRow);
    case FcsAdder::Path: return adder.AddPathToFcs(lbRow);
    case FcsAdder::Solid: return adder.AddSolidToFcs(lbRow);
    case FcsAdder::Object: return adder.AddObjectToFcs(lbRow);
  }
  return db::Ok();
}

db::Status DocCommitWindow::SnapshotSelection(int16_t layer, UndoRecord& undo) {
  return SaveRestoreRetSnapshot(w_.WorkDB(), layer, undo, true);
}

db::Status DocCommitWindow::RefreshFcsRow(int16_t layer, int16_t lbRow) {
  return hgn::RefreshFcsRow(w_.WorkDB(), layer, lbRow);
}

// As a pick of the entry in the object list; the panels show the new
// current object once the commit is over.
db::Status DocCommitWindow::ObjListSelect(int16_t layer, UndoRecord& undo, int32_t index) {
  bool own = w_.DBChanged();
  CommitContext c{w_.WorkDB(), layer, undo, changed_ != nullptr ? *changed_ : own, *this, lists_, objectGrid_};
  HGN_TRY(hgn::ObjListSelect(c, index));
  if (changed_ == nullptr && own) w_.SetDBChanged(true);
  return db::Ok();
}

// The margin frame alone, with its present values, makes the selection
// that the undo snapshot keeps.
db::Status DocCommitWindow::SnapshotMergeFrame(int16_t layer, UndoRecord& undo) {
  HGN_TRY_ASSIGN(const FrameRect merge, LayerMargins(w_.WorkDB(), layer));
  HGN_TRY(ClearFcs(w_.WorkDB(), layer));
  HGN_TRY(AddMergeFrameToFcs(merge, w_.WorkDB()));
  return SaveRestoreRetSnapshot(w_.WorkDB(), layer, undo, true);
}

// The origin pseudo-row alone, at the present origin, likewise.
db::Status DocCommitWindow::SnapshotOrigin(int16_t layer, UndoRecord& undo) {
  HGN_TRY(ClearFcs(w_.WorkDB(), layer));
  HGN_TRY(AddOriginToFcs(w_.WorkDB()));
  return SaveRestoreRetSnapshot(w_.WorkDB(), layer, undo, true);
}

// The road's change of side as one undoable edit of the selection. A
// failure on the way comes back as a failure of the commit, which rolls
// back and reports it once.
db::Result<bool> DocCommitWindow::RoadRefSet(int16_t layer, UndoRecord& undo, int16_t road, int32_t prevSite,
                                             int32_t prevEdge) {
  RetSnapshot snapshot;
  SelectionCommit commit;
  WindowGridRefresh grid(w_);
  KeptMessage failure;
  const bool refused = hgn::RoadRefSet(w_.WorkDB(), layer, undo, road, prevSite, prevEdge, Pick(),
                                       RoadRefServices{snapshot, commit, grid, failure});
  if (!failure.Text().isEmpty()) return db::Status::Error(QStringLiteral("road side: %1").arg(failure.Text()));
  return refused;
}

void DocCommitWindow::ShowMessage(const QString& text) { w_.Shell().MsgShow(text, kMsgError); }

QString DocCommitWindow::ECommandHead(int16_t undoCode) {
  return lists_.ValueListHead(QStringLiteral("ECom"), undoCode).value_or(QString());
}

// The layer's coordinates follow the origin so that nothing moves on the
// sheet; the monitor reads from the new origin.
db::Status DocCommitWindow::LayerOriginMove(int16_t layer, PointXY origin, bool checkCentre) {
  HGN_TRY(hgn::LayerOriginMove(w_.WorkDB(), layer, origin, checkCentre, nullptr,
                               [this](int32_t row, const QString& text) { frame_.Panels().LayerRowSet(row, text); }));
  w_.nowGentenSet();
  return db::Ok();
}

db::Status DocCommitWindow::NumericMove(int16_t layer, UndoRecord& undo, const NumericMoveRequest& move) {
  ShellMessages msg(w_.Shell());
  return NumericMoveSelection(w_.WorkDB(), layer, undo, move, msg, lists_, nullptr);
}

// The sheet ---------------------------------------------------------------------------

void DocCommitWindow::PaperSize(int32_t& width, int32_t& height) {
  width = w_.nowPaper().W;
  height = w_.nowPaper().H;
}
// The Project row holds the new form or size already: the window takes its
// sheet from there.
void DocCommitWindow::PaperTurn() { w_.PaperFormSizeSet(); }
void DocCommitWindow::PaperSizeSet(int16_t, int16_t) { w_.PaperFormSizeSet(); }
db::Status DocCommitWindow::AllGentenSet() {
  w_.AllGentenSet();
  return db::Ok();
}
void DocCommitWindow::FrmReset() { w_.FrmReset(); }

}  // namespace hgn
