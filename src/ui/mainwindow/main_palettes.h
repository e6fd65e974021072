#pragma once
// The main window's palettes and panels: the drawing tool palette, the
// standard and edit palettes (docked in rows under the menu bar, at the left
// edge, or floating in one of their five layouts), the floating project,
// layer and object-list panels with their captions, the monitor, the three
// text cells with their drop-down lists and the colour palette. Every button
// runs its command through the menu dispatcher and is enabled exactly when
// the menu row of the same command would be; the states follow the active
// drawing window.

#include <array>
#include <functional>
#include <cstdint>
#include <map>
#include <optional>

#include <QDockWidget>
#include <QFrame>
#include <QColor>
#include <QComboBox>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include "ui/document/main_panels.h"
#include "ui/document/shell_services.h"
#include "ui/mainwindow/palette_table.h"

class QButtonGroup;
class QLabel;
class QToolButton;

namespace hgn {

class FrmMDI;
class GRPFrm;
class LoadBarBox;
class GridPanels;
class MainMenus;

// The caption of a panel: its title (active or inactive colours) and close
// box when it floats; a grip when a palette is docked.
class PanelTitle : public QWidget {
  Q_OBJECT
 public:
  PanelTitle(const QString& text, QDockWidget& dock);
  void SetActive(bool active);
  [[nodiscard]] bool IsActive() const { return active_; }
  // Docked palettes show a grip instead of the caption.
  void SetGrip(bool grip, Qt::Orientation along);
  // The caption's height while the panel floats.
  [[nodiscard]] int CaptionHeight() const;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  // The close box closes the panel at the release of a press on it,
  // wherever the pointer is then.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QDockWidget& dock_;
  QLabel* label_ = nullptr;
  QToolButton* close_ = nullptr;
  bool closePressed_ = false;
  bool active_ = false;
  bool grip_ = false;
  Qt::Orientation along_ = Qt::Horizontal;
};

// The contents of the standard or edit palette, laid out for one PaletteDock
// value: 0 the docked row (cut off with an overflow mark when the row does
// not fit), 1..5 the floating layouts.
class PaletteBar : public QWidget {
  Q_OBJECT
 public:
  PaletteBar(int palette, QWidget* parent = nullptr);
  void AddButton(QToolButton* b) { buttons_.push_back(b); }
  void AddCell(QWidget* c) { cells_.push_back(c); }
  void SetOverflowMark(QToolButton* mark) { overflow_ = mark; }
  // The standard palette's progress bar, placed by the layout.
  void SetLoadBar(QWidget* bar) { loadBar_ = bar; }
  void Layout(int16_t dock);
  [[nodiscard]] int16_t Dock() const { return dock_; }
  [[nodiscard]] bool IsCutOff() const;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

 private:
  void Place();
  [[nodiscard]] int CaptionOffset() const;
  [[nodiscard]] int PanelLeft() const;
  int palette_;
  int16_t dock_ = 0;
  PaletteGeometry geometry_;
  std::vector<QToolButton*> buttons_;
  std::vector<QWidget*> cells_;
  QToolButton* overflow_ = nullptr;
  QWidget* loadBar_ = nullptr;
};

// A text cell of the edit palette: a drop-down list with a compact face, the
// value in a sunken field and a narrow arrow box at its right end. The zoom
// cell's face shows the zoom in per cent while its list holds the steps.
class TextCell : public QComboBox {
  Q_OBJECT
 public:
  using QComboBox::QComboBox;
  void SetShownText(const QString& text);
  [[nodiscard]] QString ShownText() const { return shown_; }
  // The arrow box at the right end, 10 pixels wide; only a press in it
  // (edges included) opens the list.
  [[nodiscard]] QRect ArrowBox() const;
  // The list drops down under the cell. With `keepInside` set, a list that
  // would end more than 4 pixels beyond that window's inner right edge ends
  // at the cell's right edge instead.
  void showPopup() override;
  QWidget* keepInside = nullptr;
  // A press on the arrow of the open list closes it and calls `arrowClose`.
  void hidePopup() override;
  std::function<void()> arrowClose;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QString shown_;
};

// The shared colour palette: 48 colours in 6 columns and 8 rows, the current
// colour marked; it records which colour it edits (IroTarget).
class ColourPalette : public QFrame {
  Q_OBJECT
 public:
  explicit ColourPalette(QWidget* parent = nullptr);
  void SetTable(const std::array<int32_t, 48>& table) { table_ = table; update(); }
  [[nodiscard]] const std::array<int32_t, 48>& Table() const { return table_; }
  // Records the target and places the mark (-1 hides it).
  void IroSelectSet(int16_t code, int32_t colour);
  [[nodiscard]] int16_t Target() const { return target_; }
  [[nodiscard]] int16_t MarkIndex() const { return mark_; }
  // The mark's top-left corner in twips; its shown flag.
  [[nodiscard]] QPoint MarkTwips() const { return markTwips_; }
  [[nodiscard]] bool MarkShown() const { return markShown_; }
  // While the press that closed the palette is handed to the control under it.
  [[nodiscard]] bool ClosingPress() const { return closingPress_; }

 signals:
  void ColourChosen(int16_t target, int32_t colour);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  std::array<int32_t, 48> table_{};
  int16_t target_ = 0;
  int16_t mark_ = -1;
  QPoint markTwips_;
  bool markShown_ = false;
  bool closingPress_ = false;
};

class MainPalettes : public QObject, public MainPanels {
  Q_OBJECT
 public:
  MainPalettes(FrmMDI& main, MainMenus& menus, ShellServices& shell);
  ~MainPalettes() override;

  // Panels 0..5: project window, layer window, tool palette, standard
  // palette, edit palette, object list.
  [[nodiscard]] QDockWidget* Panel(int panel) const;
  // The project and shade grid and the object list in panels 0 and 1.
  [[nodiscard]] GridPanels& Grids() const { return *grids_; }
  [[nodiscard]] PanelTitle* Title(int panel) const;
  [[nodiscard]] QToolButton* Tool(int tool) const { return tools_[static_cast<size_t>(tool)]; }
  [[nodiscard]] QToolButton* MButton(int i) const { return mbuttons_[static_cast<size_t>(i)]; }
  [[nodiscard]] QToolButton* EButton(int i) const { return ebuttons_[static_cast<size_t>(i)]; }
  [[nodiscard]] QComboBox* TxtDai(int cell) const { return cells_[static_cast<size_t>(cell)]; }
  [[nodiscard]] QLabel* MoniLbl(int field) const { return moniLbl_[static_cast<size_t>(field)]; }
  [[nodiscard]] PaletteBar* Bar(int palette) const { return bars_[static_cast<size_t>(palette)]; }
  [[nodiscard]] ColourPalette* Iro() const { return iro_; }
  [[nodiscard]] int16_t CurrentTool() const { return currentTool_; }
  // The tri-state of edit buttons 0..5: -1 disabled, 0 off, 1 on.
  [[nodiscard]] int16_t EditValue(int i) const { return editValue_[static_cast<size_t>(i)]; }
  // The stored floating layout of palette 0 (standard) or 1 (edit).
  [[nodiscard]] int16_t FloatLayout(int palette) const { return floatLayout_[static_cast<size_t>(palette)]; }
  [[nodiscard]] int ToolColumnsNow() const { return toolColumns_; }

  void SetColorTable(const std::array<int32_t, 48>& table);
  // Opens the colour palette at a point of the screen for a target.
  void IroShow(int16_t code, int32_t colour, const QPoint& globalPos);

  // The control of the active floating panel that should get the focus back
  // (PanelFocusHwnd); nullptr when no panel caption is active.
  [[nodiscard]] QWidget* PanelFocusWidget() const;
  // Panel 0 (project window), 1 (layer window) or 2 (tool palette, its
  // current tool) gets the focus and its caption turns active; false, with
  // nothing done, while the panel is closed.
  bool PanelFocus(int panel);
  // Whether a press on w commits a pending property-grid edit first.
  [[nodiscard]] bool PressCommitsEdit(QWidget* w) const;
  // Gives the focus back to that control and activates its panel's caption;
  // with no drawing window open the main window takes the focus.
  void PanelFocusRestore(QWidget* w);
  // Alt pressed and released alone in a floating panel's control w: the
  // main window takes the keys in keyboard menu mode on the File box, and w
  // gets them back once the menu is left without a command that moved them.
  void MenuModeFromPanel(QWidget* w);
  // After the program's activation, once a window of it is active: the keys
  // back where they were when the program was left, unless a press came.
  void KeysBackAfterActivation();
  // The keys back to w, a floating panel's control; nullptr: the drawing.
  void KeysBackTo(QWidget* w);
  // The focus was moved on purpose (to a drawing): a panel control that lost
  // the focus to a modal window does not get it back when that closes, the
  // drawing does.
  void FocusClaimed() override {
    // After a modal window the drawing is the place the keys belong to now.
    keysBack_ = nullptr;
    menuKeys_ = nullptr;
    keysLeft_ = nullptr;
    drawingClaimed_ = true;
  }
  // A command of the dispatcher begins and ends: a modal window it shows
  // gives the keys back where they were when it began.
  void CommandKeysTake();
  void CommandKeysDrop();
  // The captions of the standard and edit palettes while they float: active
  // while the program is, inactive while another program is.
  void PaletteTitleActivate(bool active);

  // A palette docked at the top (in its row 1 or 2), at the left, or floating.
  void PaletteDockAt(int palette, Qt::DockWidgetArea area);
  // Out of the bar (or moved, when it floats already), its frame's top left
  // at `pos` on the screen, in its floating layout.
  void PaletteFloat(int palette, const QPoint& pos);
  // The rows of the bar: which palette stands in row 1 (the other in row 2).
  void DockRowsSet(int firstPalette);
  // The row of the bar palette 0 (standard) or 1 (edit) stands in, 1 or 2;
  // 0 while it floats or is hidden.
  [[nodiscard]] int16_t DockRow(int palette) const { return dockRow_[static_cast<size_t>(palette)]; }

  // MainPanels
  void DockBarPalettes() override;
  void MenuBarRebuild(int16_t) override;
  void FloatPanels(const SysMetricsRec& m) override;
  void ToolButtonsInit() override;
  void PopupsLoad() override;
  void PopupCloseAll() override;
  bool LostAllEditCheck() override;
  void PanelDispSet(bool on) override;
  void MenuStateSet(bool on) override;
  void MenuBarLayout() override;
  void PanelTitleActivate(int16_t state) override;
  void MaximizedControlsShow(bool on) override;
  void OptionMenuReset() override;
  void fgiStr(int16_t i) override;
  void InitReset() override;
  void ObjListBuild(db::Database& d, int16_t layer) override;
  void ObjListBuildAndButtons(db::Database& d, int16_t layer, UndoRecord& undo) override;
  void FgObjectShow(db::Database& d, int16_t a, int16_t b, int16_t c) override;
  void FgValueSet(int32_t row, const QString& text) override;
  void FgDataRefresh(db::Database& d, int16_t layer) override;
  void LayerRowSet(int32_t row, const QString& text) override;
  void LayerReset() override;
  int16_t ProjectTab() override;
  void LayerTabTipsSet(const QStringList& tips) override;
  int16_t ObjListLastIndex() override;
  int16_t ObjListIndexOf(int16_t kind, int16_t dms) override;
  void ObjListChoose(db::Database& d, int16_t layer, int16_t index) override;
  void MButtonReset(db::Database& d, int16_t layer, UndoRecord& undo) override;
  void EButtonReset() override;
  void ToolFollow(int16_t tool) override;
  void ZoomLabelsSet(int16_t zoom, int16_t layerZoom, int16_t nowLB) override;
  bool PaletteShown(int16_t palette) override;
  bool ButtonColoursRefresh() override;
  void MonitorSet(int16_t field, const QString& text) override;
  StatusLoadBar* LoadBar() override;
  [[nodiscard]] LoadBarBox* LoadBarWidget() const { return loadBar_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The zoom cell from the listed layer's zoom step.
  void ZoomCellFromLayer(GRPFrm& doc, int16_t layer);
  QDockWidget* MakePanel(int panel, QWidget* content);
  void BuildToolPalette();
  void BuildStdPalette();
  void BuildEditPalette();
  QToolButton* MakeButton(const PaletteButtonDef& def, QWidget* parent, int size);
  void AddMainOperations();

  // Choosing a tool (the GotFocus of a tool button).
  void ToolChoose(int16_t tool);
  bool ToolKey(int16_t tool, int key, bool shift);
  void ToolPaletteLayout();
  // A click on a command button; on an edit toggle.
  void CommandButtonRun(const MenuCmdId& cmd);
  void EditToggleRelease(int i);
  void EditValueSet(int i, int16_t value);
  void CellChosen(int cell, int index);
  void CellsFill();
  void PaletteLayoutNow(int palette);
  void PaletteSnapSize(int palette);
  // Dragging a palette by its grip (docked) or its caption (floating): an
  // outline follows the pointer, and at the release the palette floats
  // where the outline's top lies below the bar, else it docks or changes
  // rows. True when the event was the drag's.
  bool PaletteDragEvent(int palette, QEvent* event);
  // The outline of the drag for the pointer at `global`, in the main window.
  [[nodiscard]] QRect DragOutlineAt(const QPoint& global) const;
  void DragOutlineShow(const QRect& outline);
  void PaletteDrop(int palette, bool fromGrip, const QRect& outline);
  // Out of the bar: floating with its frame's top left at `corner` of the
  // main window; the other palette, when docked, moves up to row 1.
  void PaletteUndock(int palette, const QPoint& corner);
  // Into the bar from floating, in the row that the outline's top `y`
  // chooses against the other palette.
  void PaletteDockBack(int palette, int y);
  // The rows of both palettes after the palette's drag ended inside the bar
  // with the outline's top at `y`; true when its own row changed.
  bool DockRowsTake(int palette, bool fromGrip, int y);
  // The height of the bar: the menu bar and the docked rows.
  [[nodiscard]] int BarHeight() const;
  // The outer size of the palette floating in its stored layout.
  [[nodiscard]] QSize FloatingOuterSize(int palette) const;
  // Whether the palette stands in the bar and is shown.
  [[nodiscard]] bool DockedShown(int palette) const;
  // The docked palettes placed in the bar one per row, by their DockRow.
  void DockRowsApply();
  void WhatsThisSet(QWidget* w, int32_t topic, bool enabled);
  void PanelShow(int16_t panel);
  // The floating panels go along with the main window's client area and
  // stay inside it.
  void PanelsKeepInside();
  // Panel p's present place becomes the place it keeps in the client area.
  void PanelPlaceTake(int p);
  // Where floating panel p (0..2) goes: the place it was last asked to go to
  // (its frame's top left), or where Qt has it while none was asked.
  [[nodiscard]] QPoint PanelPlace(int p) const;
  // Panel p was asked to go to `at` (by the program or by Qt's drag of its
  // caption), or the window manager put it there itself.
  void PanelAskedNote(int p, const QPoint& at);
  // Panel p asked to go to `to`, also where a late report has Qt take it to
  // be there already.
  void PanelMoveTo(int p, const QPoint& to);
  // Floating panel p (0..2) let go after a move by its caption: a panel that
  // lies left of or above the main window's client area comes back to its
  // left or top edge.
  void PanelBackInside(int p);
  // The main window went from restored to maximised or back: the panels'
  // places and sizes in the state it left are kept, and those of the state
  // it is in now are taken up again, or, the first time, the panels are
  // laid out in its client area as at the start.
  void PanelStateFollow(const QRect& client);
  void PanelLayoutSave(int state);
  void PanelLayoutLoad(int state);
  // The start's layout in a client area: the tool palette at its top left,
  // the project window at its top right and the layer window under it, each
  // half the area high; nothing where the area cannot hold them so.
  void PanelsDefaultLayout(const QRect& client);
  // The focus went to `now`: the caption of the panel it lies in turns active.
  void PanelCaptionFollow(QWidget* now);
  // After a menu opened by a click on the bar: the panel control whose keys
  // the click took gets them back once the menu is left.
  void MenuKeysBack();
  // The keys back to a floating panel's control that had them, unless it is
  // gone or a modal window is up.
  void PanelKeysBack(QWidget* w);
  // Where the keys are now for a modal window that takes them: the focused
  // control, or the one the menu bar will give them back to.
  [[nodiscard]] QWidget* KeysPlace() const;
  // A modal window shown: the place of the keys is kept (the first window only).
  void ModalKeysTake();
  // The last modal window hidden: the keys back at the place kept.
  void ModalKeysGive();
  // The keys landed on `now` after the last modal window closed.
  void ModalKeysLanded(QWidget* now);
  // A control took the keys on purpose right after a modal window closed:
  // the window manager's activation that comes later brings them there, not
  // to the control that had them when the modal window showed.
  void ModalKeysClaimed(QWidget* w);
  [[nodiscard]] GRPFrm* UsableDoc() const;

  FrmMDI& main_;
  MainMenus& menus_;
  ShellServices& shell_;
  std::map<int32_t, QString> topics_;
  std::array<QDockWidget*, 6> panels_{};
  // The project grid and the object list inside the project and layer windows.
  GridPanels* grids_ = nullptr;
  std::array<PanelTitle*, 6> titles_{};
  std::array<bool, 3> panelShown_{true, true, true};
  std::array<bool, 2> paletteShown_{true, true};
  std::array<int16_t, 2> floatLayout_{2, 2};
  std::array<int16_t, 2> dockRow_{1, 2};
  // A palette's drag from the press on its grip or caption to the release.
  struct PaletteDrag {
    int Palette = -1;  // 0 standard, 1 edit; -1 no drag
    bool FromGrip = false;
    QPoint Press;   // on the screen
    QPoint Corner;  // the palette's top left in the main window at the press
  };
  PaletteDrag drag_;
  QWidget* outline_ = nullptr;  // the drag's outline, a window of its own
  std::array<QToolButton*, kToolCount> tools_{};
  std::array<QToolButton*, kStdButtonCount> mbuttons_{};
  std::array<QToolButton*, kEditButtonCount> ebuttons_{};
  std::array<int16_t, 6> editValue_{-1, -1, -1, -1, -1, -1};
  std::array<QComboBox*, kTextCellCount> cells_{};
  // The font name and size the two font cells show (empty when mixed).
  std::array<QString, 2> cellLabels_{};
  std::array<QLabel*, 2> moniLbl_{};
  LoadBarBox* loadBar_ = nullptr;
  std::array<PaletteBar*, 2> bars_{};
  QButtonGroup* toolGroup_ = nullptr;
  QWidget* toolGrid_ = nullptr;
  QWidget* toolHost_ = nullptr;
  ColourPalette* iro_ = nullptr;
  QFrame* objList_ = nullptr;
  UndoRecord dummyUndo_{};
  // The button face, shadow and highlight colours the buttons are painted in.
  std::array<QRgb, 3> buttonColours_{};
  int16_t currentTool_ = 0;
  int toolColumns_ = 2;
  bool toolSizeReported_ = false;  // the tool palette's last resize was the window system's report
  bool snapping_ = false;
  std::array<bool, 2> floatPending_{false, false};
  std::array<bool, 2> floatingLaid_{false, false};
  bool filling_ = false;
  bool docOpen_ = false;
  QPointer<QWidget> remembered_;
  // The place of the keys when the first modal window took them, while one is shown.
  bool modalKeysHeld_ = false;
  QPointer<QWidget> modalKeys_;
  // Given back there when the last one closed (nullptr: the active drawing);
  // checked where they land.
  bool keysBackArmed_ = false;
  QPointer<QWidget> keysBack_;
  QPointer<QWidget> barFrom_;  // the control the menu bar took the keys from
  QPointer<QWidget> pressKeys_;  // the panel control whose keys a palette button's press took
  int commandDepth_ = 0;  // commands of the dispatcher running
  QPointer<QWidget> commandKeys_;  // the place of the keys when the outermost began
  QPointer<QWidget> pressedButton_;  // the command button pressed last, until its release
  bool rememberedSet_ = false;
  // The program was activated: the keys go back to keysBackTo_ (nullptr:
  // the drawing) once one of its windows is the active one.
  bool keysBackPending_ = false;
  QPointer<QWidget> keysBackTo_;
  // ... and once more at the release of the click that activated it.
  bool keysBackAgain_ = false;
  QPointer<QWidget> keysBackAgainTo_;
  QPointer<QWidget> keysLeft_;  // the panel control that lost the keys to the main window's activation
  QPointer<QWidget> menuKeys_;  // the panel control whose keys a click on the menu bar took
  bool drawingClaimed_ = false;  // the program gave the keys to a drawing; the main window's activation follows
  bool pressedSinceActive_ = false;  // a mouse press came since the program was last activated
  bool toolAltAlone_ = false;  // Alt is held on a tool button with no other key yet
  QRect clientNow_;  // the main window's client area on the screen, as the panels were last placed over it
  std::optional<QPoint> originNow_;  // the main window's top left on the screen, as the palettes were last placed
  bool keepInsidePending_ = false;
  // Per floating panel 0..2: its place relative to the client area's top
  // left as the user gave it, and the last places the main window's changes
  // moved it to (whose move events are not the user's).
  std::array<QPoint, 3> placed_{};
  std::array<bool, 3> placeKnown_{};
  std::array<std::array<QPoint, 4>, 3> movedTo_{};
  // Per floating panel or palette: the place it was asked to go to last,
  // and the places asked before. The window system reports every place a window was
  // asked to go to, and a report can come after the window was asked
  // somewhere else: Qt then has the window at that earlier place until the
  // report of the last request comes. So the panels' places are decided by
  // the place asked last, and a resize, which Qt asks for at the place it
  // has, is followed by a request for the place asked last.
  std::array<std::optional<QPoint>, 6> asked_{};
  std::array<std::array<QPoint, 16>, 6> askedBefore_{};
  std::array<int, 6> askedAgain_{};  // how often the place asked last was asked again after a late report
  // The panels' places (as above) and sizes kept for each state of the main
  // window, 0 restored and 1 maximised, while it is in the other one.
  struct PanelLayout {
    std::array<QPoint, 3> placed{};
    std::array<bool, 3> known{};
    std::array<QSize, 3> size{};
    bool set = false;
  };
  std::array<PanelLayout, 2> stateLayouts_{};
  int layoutState_ = -1;  // the state the panels' present places belong to
  QSize enteredClient_;   // the client area as the window came into that state
};

}  // namespace hgn
