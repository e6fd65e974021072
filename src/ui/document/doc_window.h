#pragma once
// The drawing window: one open project inside the main window. It owns its
// working database (a private copy of HGNstd.dat, deleted when the window
// closes), its current layer, its paper, its undo record and the recorded
// drawings of its ten layers. The drawing area paints from a back buffer the
// size of the view, into which the current layer's recordings are replayed
// at the scroll offset; the sheet itself is never a widget of its own size.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include <QImage>
#include <QMdiSubWindow>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "edit/font_format.h"
#include "geometry/coords.h"
#include "edit/grid_colour.h"
#include "edit/style_apply.h"
#include "edit/mouse_action.h"
#include "model/command_services.h"
#include "model/rows.h"
#include "platform/db/db.h"
#include "projectfile/project_ui.h"
#include "properties/property_grid.h"
#include "ui/document/layer_cache.h"
#include "ui/document/main_panels.h"
#include "ui/document/operations.h"
#include "ui/document/sheet_layout.h"
#include "ui/document/shell_services.h"

class QScrollBar;
class QSizeGrip;
class QEvent;
class QMouseEvent;

namespace hgn {

// A mouse event of another button than the left one on a scroll bar, as the
// bar takes it: the left button's press, moves and release (nullptr for
// any other event), so that every button steps, pages and drags alike and a
// right press brings up no menu.
std::unique_ptr<QMouseEvent> AsLeftButton(const QEvent* event);

class ActiveDocHost;

class GRPFrm;
class PrnFrm;

// The program's print dialog (built at its first use).
PrnFrm* PrintDialogInstance();
class FeedbackDrawer;
class PickScene;

// The mouse actions of the current tool (interactive drawing): started on a
// press that picked something, fed with the moves, snapped and committed at
// the release. Without them a press picks and nothing more runs. Points are
// window units as the events give them; `offset` is what the pick moved the
// press point by. The actions draw on the window's back buffer themselves.
class MouseActions {
 public:
  virtual ~MouseActions() = default;
  virtual void MouseDownAction(GRPFrm& window, const PointXY& point) = 0;
  virtual void DragFeedback(GRPFrm& window, const PointXY& point, const PointXY& offset) = 0;
  // At every release while an action runs; the action decides whether the
  // band ended far enough from the press to be snapped.
  virtual void DragEndSnap(GRPFrm& window, const PointXY& point, const PointXY& offset) = 0;
  virtual void MouseUpCommit(GRPFrm& window) = 0;
};

// The two monitor texts for a pointer at paper millimetres p: the paper
// position, and the real position for the layer's origin (paper mm) and
// scale, north up; each "0.0 , 0.0".
struct MonitorTexts {
  QString Paper;
  QString Real;
};
[[nodiscard]] MonitorTexts MonitorTextsAt(const PointXY& paperMm, const PointXY& origin, int16_t scale);

// Set after a What's-This help was shown: the next press on a drawing area
// does nothing.
bool& SkipMouseDown();
// Ends the What's-This mode and shows the help of the control.
void WhatsThisShow(QWidget* control, MainPanels& panels);

// What a drawing window needs of the main window that holds it.
class DocFrame {
 public:
  virtual ~DocFrame() = default;
  virtual MainPanels& Panels() = 0;
  virtual void SetMainCaption(const QString& text) = 0;
  // The open drawing window with that number (FormIndexByTag); nullptr when none.
  virtual GRPFrm* DocByNumber(int16_t number) = 0;
  // Gives the main window the keyboard focus (no drawing window to take it).
  virtual void MainTakeFocus() = 0;
  // The program's file dialog in save mode, shown modally: false when
  // cancelled; else the chosen file's full path and name. The dialog is
  // unloaded after an accepted choice.
  // The colour palette opened below a box of a style dialog for target
  // `target` (IroTarget); the chosen colour, or nothing.
  virtual std::optional<int32_t> ChooseColour(int16_t /*target*/, int32_t /*colour*/, const QPoint& /*below*/) {
    return std::nullopt;
  }
  // The palette's 48 colours (ColorTable), whether it is shown, hiding it
  // (ChooseColour then ends with nothing) and marking a colour on it for a
  // target, for the keys of a style dialog's colour box.
  virtual std::array<int32_t, 48> PaletteColours() { return {}; }
  virtual bool PaletteShown() { return false; }
  // Whether the press being delivered is the one that closed the palette.
  virtual bool PaletteClosingPress() { return false; }
  virtual void PaletteHide() {}
  virtual void PaletteMark(int16_t /*target*/, int32_t /*colour*/) {}
  virtual bool RunSaveDialog(const OpenDialogSetup& /*setup*/, QString& /*fileName*/, QString& /*fileTitle*/) {
    return false;
  }
  // The copy store shared by every drawing window; nullptr when none.
  virtual db::Database* CopyStore() { return nullptr; }
};

// Saving comes with the project-file commands; without a saver a changed
// window cannot be saved, so closing it with "yes" keeps it open.
class DocSaver {
 public:
  virtual ~DocSaver() = default;
  // OverWrite: true when the window's content is safe in a file afterwards.
  virtual bool OverWrite(GRPFrm& window) = 0;
};

// What the conditional paste reads of its dialog: the offset from one
// pasted copy to the next and the number of copies.
struct PasteRequest {
  float Hn = 0.0f;
  float Vn = 0.0f;
  int16_t Kn = 0;
};

// The scroll state of one bar: its range and steps from the layout, and the
// position (minus the drawing box's top or left, in sheet units).
struct BarState {
  BarScroll Range;
  double Pos = 0.0;
};

// The drawing area: shows the back buffer.
class ZumenArea : public QWidget {
  Q_OBJECT
 public:
  explicit ZumenArea(GRPFrm& owner);
  QImage& buffer() { return buffer_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  bool event(QEvent* event) override;

 private:
  GRPFrm& owner_;
  QImage buffer_;
};

class GRPFrm : public QWidget, public DocWindow {
  Q_OBJECT
 public:
  // Opens window number n: its working database copied from the template
  // and its load work done. nullptr, with the reason in `error`, when the
  // working database cannot be made; nothing is left behind then.
  static GRPFrm* Create(int16_t number, ShellServices& shell, DocFrame& frame, QString& error,
                        QWidget* parent = nullptr);
  ~GRPFrm() override;

  // DocWindow
  bool DBSaved() const override { return dbSaved_; }
  bool DBChanged() const override { return dbChanged_; }
  void LoadFileSet(const QString& newDB, const QString& path, const QString& stxt,
                   const files::FileStamp& onDisk = files::FileStamp()) override;
  bool LoadFileTake(const QString& newDB, const QString& path, const QString& stxt,
                    const files::FileStamp& onDisk) override;
  bool LoadOpenTake(db::Database&& work, const QString& path, const QString& stxt,
                    const files::FileStamp& onDisk) override;
  void SetFocus() override;

  [[nodiscard]] int16_t Number() const { return number_; }
  [[nodiscard]] QString Caption() const { return caption_; }
  [[nodiscard]] db::Database& WorkDB() { return work_; }
  [[nodiscard]] QString WorkDBPath() const { return workPath_; }
  [[nodiscard]] int16_t nowLayer() const { return nowLayer_; }
  [[nodiscard]] PaperPair nowPaper() const { return nowPaper_; }
  [[nodiscard]] float ViewRatio() const { return viewRatio_; }
  [[nodiscard]] int16_t FitZoomTag() const { return fitZoomTag_; }
  [[nodiscard]] const BarState& Bar(int bar) const { return bars_[static_cast<size_t>(bar & 1)]; }
  [[nodiscard]] const LayerCache& Cache() const { return cache_; }
  [[nodiscard]] UndoRecord& UndoRec() { return undo_; }
  [[nodiscard]] ShellServices& Shell() { return shell_; }
  [[nodiscard]] QString FileStr() const { return fileStr_; }
  [[nodiscard]] QString ShortStr() const { return shortStr_; }
  [[nodiscard]] int16_t FrmBarTag() const { return frmBarTag_; }
  void SetFrmBarTag(int16_t v) { frmBarTag_ = v; }
  [[nodiscard]] ZumenArea* Zumen() const { return zumen_; }
  // The drawing box's place and size in the drawing area, in pixels.
  [[nodiscard]] QRect SheetRect() const { return sheetRect_; }
  void SetSaver(DocSaver* saver) { saver_ = saver; }
  // The window's public operations by name (the menus and palettes run them).
  [[nodiscard]] OperationTable& Operations() { return ops_; }
  // Whether the drawing holds changes not saved; while it does, a file beside
  // the working database says so (files::MarkUnsaved), so that a start after
  // the program died leaves its working files.
  void SetDBChanged(bool changed);

  // Save (menu File row 3): to the window's own file when it was saved under
  // its project's name followed by ".hgn", else through save as. DF is true
  // when the content is safe in a file; an unchanged saved window writes
  // nothing and leaves DF as the caller set it.
  void OverWrite(bool& DF);
  // Save as (menu File row 4): asks for a name with the file dialog and
  // writes the project there. DF false when cancelled or not written; the
  // window's names and flags then stay as they were.
  void SaveNameFile(bool& DF);
  // Export (menu File row 5): the current layer as an enhanced metafile.
  void ExportSet();
  // Print (menu File row 6): the print dialog on the default printer; its
  // OK prints (InsatuSet). Printer set-up (row 7): the printer's properties.
  void Insatu();
  void InsatuSet();
  void PrinterSet();
  // True while a print job of this window runs: nothing may close it then.
  [[nodiscard]] bool Printing() const { return printing_; }

  // The activation work (DocWindowActivate) and FormActive.
  void DocWindowActivate();
  void FormActive() { DocWindowActivate(); }
  // Called when the window is activated: the activation work, then the
  // main window's caption.
  void Activated();
  // Lays the window out for the current layer (DocLayoutReset).
  void DocLayoutReset();
  // Relays out, records the current layer anew and repaints.
  void FrmReset();
  // The paper from the Project row, then FrmReset.
  void PaperFormSizeSet();
  // Records the current layer's drawing, marks or frame anew.
  void hndZmnSet();
  void hndFcsSet();
  void hndWakuSet();
  void hndZmnFcsSet() {
    hndZmnSet();
    hndFcsSet();
  }
  // Moves the drawing to bar `bar`'s position and stores it in the layer row.
  void DocScroll(int bar);
  // The zoom step buttons: 0 smaller, 1 larger. False (a beep) at the limits.
  bool ZoomStepChange(int16_t direction);
  // Shows the current layer at zoom step 0..7 (the zoom list's rows).
  void SetZoom(int16_t step);
  // Renders the back buffer from the recordings and repaints.
  void AllDraw();
  // The drawing window's caption (the project's file name).
  void CaptionSet(const QString& text);
  // The property-grid commits on this window: the panels hand over the grid,
  // the row and the typed text (or the chosen entry); the text to show comes
  // back in `text`. Failures have been reported.
  void DataSet(PropertyGrid& grid, int32_t row, QString& text, const ValueListProvider& lists,
               PropertyGrid* objectGrid = nullptr);
  void ProjectSelect(PropertyGrid& grid, int32_t row, const QString& chosen, const ValueListProvider& lists);

  // The page dialogs (PageDialogOpen): kind 0 scale, 1 zoom, 2 font (for
  // the grid's current object with `fontForCurrent`, else for the
  // selection). Returns when the dialog is closed; its OK calls ArrangePage
  // while it is still shown.
  void PageSelect(int16_t kind, bool fontForCurrent = false);
  // PageDialogApply: the values of the page dialog that called back.
  void ArrangePage();
  // The move (1), flip/rotate (2) and enlarge/shrink (3) dialogs over the
  // selection (ArrangeDialogOpen); their OK calls ArrangeCheck and
  // ArrangeFcs while the dialog is still shown.
  void ArrangeDialogOpen(int16_t kind);
  // Their checks: a selected road that the dialog's transform would bring
  // across the site (not when a site is selected), an arc whose ellipse
  // the enlarge/shrink would take beyond an axis ratio of 10 either way.
  // True refuses.
  bool ArrangeCheck(int16_t kind);
  bool ArrangeArcCheck();
  // The move dialog's check of its offset (kind 1): true refuses a move
  // that would take a corner of the selection (with the whole site and its
  // roads when a site piece is selected) beyond the largest Single, which
  // no table and no project file can hold.
  bool ArrangeReachCheck(int16_t kind);
  // Applies the dialog of that kind to the selection as one undoable step.
  void ArrangeFcs(int16_t kind);
  // The site contour dialog on the current layer (ContourDialogOpen) and its
  // callback, which writes the settings into the layer and redraws it.
  void ContourDialogOpen();
  void ContaFrmSet();
  // The conditional paste dialog (SpecialPasteDialog) over the copy store,
  // whose Con row `current` (from 1; 0 none) holds the object that was
  // current at the copy. Its OK asks this window's SpecialPasteCheck (N in:
  // the count, -1 when the repeat asks for the dialog's own; out: Flag
  // refused, N the count left, Text the message of PasteRefusalText) and
  // runs SpecialPasteSet, which reads the dialog's values through
  // SpecialPasteValues (nothing before the first opening).
  void SpecialPasteDialog(db::Database& store, int16_t current);
  [[nodiscard]] std::optional<PasteRequest> SpecialPasteValues() const;
  // The line (0) and fill (1) dialogs over the selection (StyleDialogOpen),
  // and their callback (StyleDialogApply).
  void FcsColor(int16_t kind);
  void ArrangeColor(int16_t kind);
  [[nodiscard]] const StyleRec& Style() const { return nowStyle_; }
  // A colour row of the object grid committed with a colour of the colour
  // palette (`committed`, the cell's "&H00BBGGRR&" text): the current
  // object's field, and the members of a path or solid, take it; the layer
  // is drawn again when the colour can be seen. What the row's cell and
  // swatch show, or nothing when the text is no palette colour.
  std::optional<GridColourResult> PaletteColorApply(const QString& key, const QString& committed,
                                                    const std::array<int32_t, 48>& palette);

  // Unload: asks about saving when changed; false when the window stays open.
  // Otherwise the window's recordings and working database are gone.
  bool QueryUnload();
  // The main window's commit of a pending grid edit; true when refused.
  bool frameRefusesClose() { return frame_.Panels().LostAllEditCheck(); }
  // Resize and state changes (Resize event of the window).
  void WindowResized();

  // The sub-window of the main window's MDI area that holds this window.
  QMdiSubWindow* SubWindow() const;
  bool IsMinimized() const;
  bool IsMaximized() const;
  // The state a minimised window is restored to: 0 normal, 2 maximised.
  [[nodiscard]] int16_t FrmCtlTag() const { return frmCtlTag_; }

  // Paints the back buffer (used by the drawing area).
  void RenderBuffer(QImage& buffer) const;
  // Whether the back buffer was painted in the present workspace colour.
  [[nodiscard]] bool InWorkspaceColour() const { return drawnWorkspace_ == palette().color(QPalette::Dark).rgb(); }

  // The display toggles: 0 regulation lines, 1 equal-time shadow lines, 2
  // time shadows of the current layer, computed when stale, then the window
  // redrawn with the result shown or hidden.
  void CalcCommandRun(int16_t kind);
  // Plays the selection marks once more in XOR on the drawing area (which
  // takes them off, or puts them back).
  void hndFcsDraw();
  // Drops the cached drawing of a layer; drops the drawings that show layer m.
  void hndZmnCls(int16_t layer) { cache_.hndZmnCls(layer); }
  void LayerChange(int16_t m);
  // Erases the lines showing the data code before its value changes; true
  // when a line was erased (the marks are then off too).
  bool DataLinesErase(int16_t code);
  // The centred origins follow a new paper; the caller resets the window.
  void AllGentenSet();
  // The monitor's copies of the coordinate state's origin and scale; the
  // origin also goes into the mapping the window keeps (an origin move
  // leaves every window point where it was).
  void nowGentenSet();
  void nowScaleSet();
  [[nodiscard]] PointXY MoniOrigin() const { return moniOrigin_; }
  [[nodiscard]] int16_t MoniScale() const { return moniScale_; }
  // The layer tab change to the layer whose tab was chosen.
  void ZN_Change(int16_t layer);
  // Repeat of the last repeatable edit command.
  void RepSet();
  // The conditional paste's values: the offset from one pasted copy to the
  // next (real millimetres) and the number of copies.
  void SetConditionalPaste(float hn, float vn, int16_t kn);
  // The records for new objects: the font and the text colours that the
  // next new object gets while nothing is selected.
  [[nodiscard]] FontRec GetFont() const { return nowFont_; }
  void SetFont(const FontRec& font) { nowFont_ = font; }
  [[nodiscard]] TextColorRec GetColor() const { return nowColor_; }
  void FcsColorSet(const TextColorRec& color) { nowColor_ = color; }
  // The tool: the drawing area's pointer, then nowTool.
  void ToolChange(int16_t tool);
  void ToolChangeSub(int16_t pointer);
  [[nodiscard]] int16_t nowTool() const { return nowTool_; }

  // The keyboard of the drawing window (key codes and shift bits 1 Shift, 2 Ctrl).
  void KeyDown(int16_t& key, int16_t& shift);
  // The mouse on the drawing area, at pixel positions of the area.
  void ZumenMouseDown(Qt::MouseButton button, Qt::MouseButtons buttons, int16_t shift, const QPointF& at);
  void ZumenMouseMove(Qt::MouseButtons buttons, int16_t shift, const QPointF& at);
  void ZumenMouseUp(Qt::MouseButton button, Qt::MouseButtons buttons, int16_t shift, const QPointF& at);
  // The drawing area got the focus: the floating panels' captions turn
  // inactive, unless a refused grid value has just given the focus back.
  void ZumenGotFocus();
  // Pixels of the drawing area as window units (twips from the drawing
  // box's top-left) and as paper millimetres.
  [[nodiscard]] PointXY WindowUnitsAt(const QPointF& at) const;
  [[nodiscard]] PointXY PaperMmAt(const QPointF& at) const;
  // The pick snapshot of the current layer, brought up to date after a
  // change (SceneReset).
  PickScene* Scene();
  // The next Scene() follows the database: what changed since the snapshot
  // was read is read again.
  void SceneReset();
  // The current layer's snapshot as the database stands now, when one has
  // been read (the one Scene() gives, or a followed copy of it that Scene()
  // gives from then on); null when none has been read or the read fails.
  const PickScene* FollowedScene();
  // The current layer's snapshot as last read or followed (it may be behind
  // the database: PickScene::Followed brings a copy up to date); null when
  // none has been read.
  [[nodiscard]] const PickScene* KeptScene() const;
  [[nodiscard]] DocFrame& Frame() { return frame_; }
  void SetMouseActions(MouseActions* actions) { actions_ = actions; }
  [[nodiscard]] PointXY PressOffset() const { return pressOffset_; }
  void SetGripDrawer(DocDrawHost::GripDrawer drawer);
  // What draws the layers' recordings (none before the work is loaded).
  [[nodiscard]] LayerDrawHost* DrawHost() const { return host_.get(); }
  // Registers a new object of the current tool from the window's click
  // points (a compass turns point 2). False when nothing was registered (a
  // failure has been reported and nothing changed).
  bool NewObjectRegist(bool fromMouse);
  // The keyboard entry of a new object of the current tool (Enter on the
  // tool palette): a default figure in the middle of the visible drawing.
  void KeyObjSet();
  // The stacking order of the selection (back 0: to the front, 1: to the
  // back), the cross cut of the two selected objects and the plane cut of
  // the two selected planes.
  void MoveLB(int16_t back);
  void CrossCut();
  void PlaneCut();
  // The click points of the running mouse action (or of the keyboard entry).
  [[nodiscard]] std::array<PointXY, 4>& ClickPoints() { return MouseAction().ClickPoints; }
  // The layer tabs' tool tips: each layer's name, two blanks and its scale.
  [[nodiscard]] QStringList LayerTabTips();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  GRPFrm(int16_t number, ShellServices& shell, DocFrame& frame, QWidget* parent);
  [[nodiscard]] db::Status LoadWork();
  // LoadFileSet and LoadFileTake once the new working database is open:
  // false, with the message shown and the window as it was, when it cannot
  // be prepared (the database is then closed and deleted).
  bool LoadFileUse(db::Result<db::Database> next, const QString& path, const QString& stxt,
                   const files::FileStamp& onDisk);
  [[nodiscard]] db::Status LayoutWithDb();
  // The working database closed and deleted, with the files beside it.
  void CloseWork();
  void PlaceBars();
  void ScrollAction(int bar, int action);
  void ScrollReleased(int bar);
  void SyncScrollBar(int bar);
  void ReportOnce(const db::Status& s);
  // The window takes a project file: its path and title, its captions and
  // the recent-file list.
  void TakeFile(const QString& path, const QString& title);
  void AddOperations();
  // The Project row's PaperForm (0 when it cannot be read).
  [[nodiscard]] int16_t PaperFormOf();
  void AddEditOperations();
  // The parameter dialogs of the edit commands and their callbacks.
  void AddDialogOperations();
  // The font and alignment commands (format_ops.cpp), the font dialog and
  // the ending shared by the format commands: the redraw after a change,
  // and the grid of the current object shown anew when it was written.
  void AddFormatOperations();
  void FontDialogOpen(bool current);
  void FontDialogApply();
  void FormatDone(const db::Result<FormatResult>& result);
  void FormatEnd(bool written, bool currentWritten);
  void FormatRedraw();
  // The host of the page and style dialogs, kept beside them.
  ActiveDocHost& PageDialogHost();
  // The edit commands' operations (edit_ops.cpp) and what ends each command
  // that changed the layer: the redraw, the object list and the palettes.
  void AddEditCommandOps();
  // After a paste: the pasted objects (the selection) appended to the
  // layer's recording, or the layer recorded anew when sites, planes or
  // solids came in (their parts were built again); then as EditCommandDone.
  void PasteDone(bool partsChanged);
  // The redraw and the updates that end an edit command, with updates of
  // the drawing area locked before.
  void EditShown();
  // The layer's drawing is recorded anew, unless `hidden` names the free
  // lines and arcs (kind, row) the command hid and nothing else changed:
  // then their drawing is left out of the recording; or unless `shownAgain`
  // names those an undone delete showed again: then the recording the
  // delete left them out of comes back, when nothing was recorded since; or
  // unless `partsBefore` holds what the layer showed of its parts before a
  // delete that hid only planes and solids: then the drawing of the parts
  // that went is left out.
  void EditCommandDone(const std::vector<std::pair<int16_t, int32_t>>* hidden = nullptr,
                       const std::vector<std::pair<int16_t, int32_t>>* shownAgain = nullptr,
                       const LayerPartsShown* partsBefore = nullptr);
  // The selection (or the undo snapshot, `table` "RetObj") when it holds
  // only free lines and arcs (kind, row), for EditCommandDone after a delete
  // or its undo; nothing otherwise.
  std::optional<std::vector<std::pair<int16_t, int32_t>>> SelectedFreeLines(std::string_view table = "FcsObj");
  // The layer's parts as shown when the selection holds only planes and
  // solids (which the layer draws through its parts alone), for
  // EditCommandDone after a delete; nothing otherwise.
  std::optional<LayerPartsShown> PartsShownBeforeDelete();
  // The copy store of the program's run; nullptr without one.
  [[nodiscard]] db::Database* CopyStore();
  // The coordinate state for the current layer and the drawing area.
  void ConvForLayer();
  // The redraw after a cut (the marks back when nothing was cut).
  void CutRedraw(bool done);
  // The common end of an edit command: the drawing again (with the
  // selection's marks or without), DBChanged, the layer's panels, the focus
  // and the palettes.
  void EditRedraw(bool withSelection);
  // Background press outside the drawing box.
  void BackgroundPress();
  void ShowMonitors(const QPointF& at);
  void ObjectWalk(bool backward);
  void HandleStep(int16_t key);
  void SelectionClear();
  void ScrollStep(int bar, int direction, bool page);
  // A display flag of the current layer (LayerDisplayFlag); false when it cannot be read.
  [[nodiscard]] bool LayerFlag(int16_t sw);
  [[nodiscard]] bool IsActive() const;
  // The redraw after a registration (NewObjectRegist).
  void NewObjectRedraw(bool recordAgain, int16_t kind, int16_t dms);

  int16_t number_ = 0;
  ShellServices& shell_;
  DocFrame& frame_;
  DocSaver* saver_ = nullptr;
  OperationTable ops_;

  // Public variables of the window.
  int16_t frmBarTag_ = 0;
  // Brought to the front by the press into its drawing that is arriving:
  // that press only brings the window forward.
  bool pressActivated_ = false;
  // The window's activation has run to its end once (its object list is
  // then kept as built: see DocWindowActivate).
  bool activatedKept_ = false;
  int16_t frmCtlTag_ = 0;
  bool minFlag_ = false;
  int16_t nowTool_ = 0;
  QString fileStr_;
  QString shortStr_;
  // The window's file as it read or last wrote it.
  files::FileStamp onDisk_;
  bool dbChanged_ = false;
  bool dbSaved_ = false;
  int16_t nowAlg_ = 1;
  QString caption_;

  // Private state.
  PaperPair nowPaper_{420, 297};
  int16_t nowLayer_ = 1;
  float viewRatio_ = 10.0f;
  UndoRecord undo_{0, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  float pasteHn_ = 0.0f;
  float pasteVn_ = 0.0f;
  int16_t pasteKn_ = 1;
  db::Database work_;
  QString workPath_;
  FontRec nowFont_;
  StyleRec nowStyle_;
  TextColorRec nowColor_;
  PointXY moniOrigin_{};
  int16_t moniScale_ = 0;
  LayerCache cache_;
  std::unique_ptr<DocDrawHost> host_;
  int16_t fitZoomTag_ = 0;  // the window's fit-page zoom; 0 before its first layout
  std::array<BarState, 2> bars_{};
  SheetView view_{};
  PaperPair sheet_{4200, 2970};
  std::array<bool, 2> stepArmed_{false, false};
  bool reported_ = false;
  bool printing_ = false;
  MouseActions* actions_ = nullptr;
  PointXY pressOffset_{};
  // The pick snapshots of the layers ([1] to [10]), kept across edits and
  // activations and brought up to date from what changed.
  std::array<std::unique_ptr<PickScene>, 11> scenes_;
  // Whether Scene() is to bring a layer's snapshot up to date first.
  std::array<bool, 11> sceneFollow_{};
  // Snapshots that FollowedScene() replaced while the mouse work may still
  // hold them; dropped at the next SceneReset().
  std::vector<std::unique_ptr<PickScene>> retiredScenes_;
  // A snapshot of the layer that matches the database for the marks being
  // recorded now (set only around one recording); null: the marks read it.
  const PickScene* gripScene_ = nullptr;
  DocDrawHost::GripDrawer grips_;

  ZumenArea* zumen_ = nullptr;
  // The conversion state of this window's last layout or activation: the
  // mapping its cached window points (selection, undo snapshot) are in.
  ConvState conv_;
  bool convSet_ = false;
  void KeepConv();
  std::array<QScrollBar*, 2> scroll_{nullptr, nullptr};
  QSizeGrip* corner_ = nullptr;
  QRect sheetRect_;
  mutable QRgb drawnWorkspace_ = 0;
};

// The MDI sub-window of a drawing window: its close asks the window first,
// its state changes reach the window's resize work, and a normal window does
// not get smaller than its minimum size.
class DocSubWindow : public QMdiSubWindow {
  Q_OBJECT
 public:
  DocSubWindow(GRPFrm* doc, const SysMetricsRec& metrics, QWidget* parent = nullptr);
  GRPFrm* doc() const { return doc_; }
  // The smallest normal size: (2 FrameX + HScrollY + 138) x (2 FrameY +
  // CaptionY + HScrollY + 49) pixels.
  static QSize MinimumFor(const SysMetricsRec& m);

  // The What's-This texts of the frame's parts: the caption, the minimise
  // button, the restore button of a minimised window, the maximise and the
  // close buttons, and the border.
  struct FrameHelp {
    QString Caption;
    QString Minimize;
    QString Restore;
    QString Maximize;
    QString Close;
    QString Border;
  };
  void SetFrameHelp(FrameHelp help) { help_ = std::move(help); }

 protected:
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // A press on the frame in What's-This mode: the help of the part pressed
  // (the caption icon opens the control menu). False for the client area.
  bool FrameWhatsThis(QPoint at, QPoint global);

  QPointer<GRPFrm> doc_;
  FrameHelp help_;
};

}  // namespace hgn
