#pragma once
// The project window and the layer window: their tab strips, the property
// grids with the in-place editor, drop-down buttons and value lists on the
// current row, the descriptions under the grids, the current-object box of
// the layer window and the object list window it drops down. A table view
// stands in for the hand-drawn grid and its scroll bar, a line edit for the
// overlay editor, list widgets for the drop-downs. Every edit is settled by
// the commit protocol before anything else acts (LostAllEditCheck).

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QObject>
#include <QPointer>
#include <QTabBar>
#include <QTableWidget>
#include <QToolButton>

#include "model/object_list.h"
#include "model/value_lists.h"
#include "properties/commits.h"
#include "properties/grid_edit.h"
#include "properties/object_page.h"
#include "properties/property_grid.h"
#include "ui/document/shell_services.h"

class QSplitter;
class QWheelEvent;

namespace hgn {

class ColourPalette;
class DocFrame;
class GRPFrm;

// The grid control: two visible columns (caption, value), whole rows, its
// own scroll bar stepping one row and, per page, the visible rows less one.
class GridTable : public QTableWidget {
  Q_OBJECT
 public:
  using QTableWidget::QTableWidget;
  [[nodiscard]] int RowPx() const;
  [[nodiscard]] int PageStep() const;
  // One whole row is the least the grid shows; its scroll bar squeezes in.
  [[nodiscard]] QSize minimumSizeHint() const override;

 protected:
  void updateGeometries() override;
};

class GridPanels : public QObject, public GridEditHost, public ObjectListWindow {
  Q_OBJECT
 public:
  // Lays the controls into the two hosts (the panels' client widgets). `fg`
  // is the property-grid database the main window keeps open.
  GridPanels(QWidget& projectHost, QWidget& layerHost, db::Database& fg, DocFrame& frame, ShellServices& shell);
  ~GridPanels() override;

  // The project window shows tab 1 (Project) or 2 (Shade) of the window.
  void fgiStr(GRPFrm* doc, int16_t tab);
  // The tab the project window has selected (1 or 2).
  [[nodiscard]] int16_t ProjectTab() const { return tab_; }
  // The layer window lists the current layer of the window.
  // True when the list was built, which refreshed the palettes' buttons.
  bool ObjListBuild(GRPFrm* doc);
  // The layer window's grid shows the page of the layer (kind 0) or of the
  // object at row `dms` of its kind table in the window's database.
  void FgObjectShow(GRPFrm* doc, int16_t layer, int16_t kind, int16_t dms);
  // Column 1 of a row of the object grid (and its editor when on that row).
  void FgValueSet(int32_t row, const QString& text);
  // After a geometric change of the object that the pick state names: the
  // rows the change can alter rewritten in place where the grid shows that
  // object's page; another page gives way to the current object's.
  void FgDataRefresh(db::Database& db, int16_t layer);
  // A row of the layer page (the margins, the origin) rewritten; nothing
  // while the grid shows an object's page, whose rows mean other things.
  void LayerRowSet(int32_t row, const QString& text);
  // The editor placed on the current row of the project or the layer grid.
  void InitReset();
  void LayerReset() override;
  // Settles a pending edit; true when its value was refused.
  bool LostAllEditCheck();
  // Closes the grids' drop-down lists, the object list window and the colour
  // palette, leaving a pending edit as it is.
  void DropDownsClose() { edit_.DropDownsClose(); }
  // The drop-down lists settle the edit themselves: a press on them is no
  // press elsewhere that closes the drop-downs first. The object list window
  // opens only once the edit is settled, and picks by its own presses.
  [[nodiscard]] bool IsDropControl(const QWidget* w) const;
  // A press on a drop-down button, before anything closes the drop-downs:
  // the button's click then closes an open drop-down instead of opening it.
  void DropButtonPressed(const QWidget* w);
  // The layer tabs' tool tips, one per layer.
  void LayerTabTipsSet(const QStringList& tips);
  // The object list: the last entry index, an object's entry, a pick.
  [[nodiscard]] int16_t ObjListLastIndex() const;
  [[nodiscard]] int16_t ObjListIndexOf(int16_t kind, int16_t dms) const;
  void ObjListChoose(GRPFrm* doc, int16_t index);
  // The layer page's zoom row (and its editor when it is the current row)
  // shows the zoom in force after a layout; only while the layer itself is
  // the current object (nowLB 0).
  void ZoomRowSet(int16_t zoom, int16_t layerZoom, int16_t nowLB);
  // The zoom percent of every zoom step, for the layer page's zoom row.
  void SetZoomSteps(const std::array<int16_t, 8>* steps) { zoomSteps_ = steps; }
  // The colour palette that the colour rows open (target 1, the layer
  // grid's colour row): a pick goes into the row's editor and is committed.
  void SetPalette(ColourPalette& iro);
  // Whether a widget is one of the main window's passive surfaces (the bar
  // with the menu boxes, a palette's own surface or a disabled palette
  // button): a press there leaves a pending edit open, its editor keeping
  // the focus.
  void SetPassiveSurface(std::function<bool(QWidget*)> passive) { passiveSurface_ = std::move(passive); }
  // Alt pressed and released alone in a grid (its host or editor): the
  // main window's keyboard menu mode, the keys going back to the control
  // once the menu is left.
  void SetMenuMode(std::function<void(QWidget*)> enter) { menuMode_ = std::move(enter); }
  // A grid took the keys on purpose (after a refused value's message): the
  // keys belong there now, not where the message found them.
  void SetKeysClaimed(std::function<void(QWidget*)> claimed) { keysClaimed_ = std::move(claimed); }
  // The outer height that the main window's client area leaves the project
  // and layer windows (0: no limit); each is corrected to it.
  void PanelRoomSet(int32_t height);
  // The outer height the project (0) or layer (1) window keeps where the
  // client area leaves it room: the one the user or the layout gave it.
  [[nodiscard]] int32_t PanelWantedHeight(int i) const;

  [[nodiscard]] QTabBar& Tabs() { return *tabs_[0]; }
  [[nodiscard]] QTabBar& LayerTabs() { return *tabs_[1]; }
  [[nodiscard]] QTableWidget& ProjectTable() { return *table_[0]; }
  [[nodiscard]] QTableWidget& ObjectTable() { return *table_[1]; }
  [[nodiscard]] GridTable& Table(int i) { return *table_[static_cast<size_t>(i)]; }
  [[nodiscard]] QLineEdit& Editor(int i) { return *editor_[static_cast<size_t>(i)]; }
  [[nodiscard]] QToolButton& DropButton(int i) { return *drop_[static_cast<size_t>(i)]; }
  [[nodiscard]] QToolButton& PageButton() { return *pageButton_; }
  [[nodiscard]] QToolButton& ZoomButton(int i) { return *zoomButtons_[static_cast<size_t>(i)]; }
  [[nodiscard]] QListWidget& ValueList(int i) { return *valueList_[static_cast<size_t>(i)]; }
  [[nodiscard]] QListWidget& LayerList() { return *layerList_; }
  [[nodiscard]] QLabel& MemoCaption(int i) { return *memoCaption_[static_cast<size_t>(i)]; }
  [[nodiscard]] QLabel& MemoText(int i) { return *memoText_[static_cast<size_t>(i)]; }
  [[nodiscard]] QListWidget& ObjectList() { return *list_; }
  [[nodiscard]] QFrame& ObjListWindow() { return *objWindow_; }
  [[nodiscard]] QLabel& ActiveList() { return *activeList_; }
  [[nodiscard]] PropertyGrid& ProjectGrid() { return grid_[0]; }
  [[nodiscard]] PropertyGrid& ObjectGrid() { return grid_[1]; }
  [[nodiscard]] int32_t MemoHeight(int i) const { return memoHeight_[static_cast<size_t>(i)]; }
  // Opens the object list window under the current-object box.
  void ObjListWindowShow();

  // GridEditHost
  void DataSet(int16_t grid, int32_t row, QString& text) override;
  void FgSelectList(int16_t grid, int32_t row) override;
  bool DispCheck() override;
  void DispSelect(int16_t mode) override;
  void ColorSelect(int16_t mode, int32_t row) override;
  bool OtherDocAbove() override { return false; }
  void FrmBarTagSet(int16_t tag) override;
  void DocFocus() override;
  void PanelFocus(int16_t grid) override;
  void ShowMessage(const QString& text) override;
  void ListHide(int16_t list) override;
  bool ObjListWindowOpen() override { return objWindow_ != nullptr && objWindow_->isVisible(); }
  void ObjListWindowHide() override;
  bool PaletteOpen() override;
  void PaletteHide() override;
  void CurrentRowShow(int16_t grid, int32_t row) override;

  // ObjectListWindow
  void richAdd(const QString& text, int32_t row) override;
  void RowsLoad(int32_t count) override;
  void RowLabelsSet(int32_t row, const QString& head, const QString& rest) override;
  void RowEntrySet(int32_t row, const QString& text) override;
  void RowsRewrite(const std::vector<ObjListEntry>& entries, int32_t oldCount) override;
  void RowsEntriesSet(const std::vector<ObjListEntry>& entries) override;
  void RowLabelsPlace(int32_t /*row*/) override {}
  void ActiveListTextSet(const QString& text) override;
  void RichHeadBold(RichBox /*box*/) override {}
  void ActiveListTagSet(const QString& tag) override { activeKind_ = static_cast<int16_t>(tag.toInt()); }
  void FgObjectShow(db::Database& db, int16_t layer, int16_t kind, int16_t dms) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildProjectWindow(QWidget& host);
  void BuildLayerWindow(QWidget& host);
  void BuildGrid(int i, QWidget& host);
  void BuildMemo(int i, QWidget& host);
  // The current-object box with its drop-down button, and the object list
  // window it opens (object_list_window.cpp); the box's frame.
  QWidget* ObjListBoxBuild(QWidget& host);
  // The box in the highlight colours while it holds the focus.
  void ActiveListHilite(bool focused);
  // The box's and the list window's events: whether the event was taken
  // (the filter's result), nothing when they are not theirs.
  std::optional<bool> ObjListEvent(QObject* watched, QEvent* event);
  // The grid's rows shown again; the current row kept.
  void GridShow(int i);
  // The editor, buttons and description on the current row (Cell edit set).
  void CellEditSet(int i);
  // The editor and the row's buttons placed on the current row's value cell
  // (the buttons from its right end leftwards), shown while it is in view.
  void OverlaysFollow(int i);
  // Grid i's buttons in that order: the drop-down button first, then (the
  // layer grid) the page button and the zoom steps.
  [[nodiscard]] std::vector<QToolButton*> OverlayButtons(int i) const;
  // A current row that the wheel left out of view brought back into it.
  void CurrentRowReveal(int i);
  // The wheel over grid i: its rows scroll by the scroll bar's steps; the
  // current row stays, and so does the editor with its edit. Always taken.
  bool GridWheel(int i, QWheelEvent* wheel);
  // After the user scrolled grid i: a current row left above the view gives
  // way to the first visible row, one left below to the last visible row.
  void CurrentRowKeepInView(int i);
  // After grid i got lower: a current row out of the view moves the grid
  // by one row towards it; one still outside gives way as above.
  void CurrentRowIntoView(int i);
  void DropButtonsHide(int i);
  // The grid's current row changed by the user (leave-cell, row change).
  void RowChanged(int i, int row, int previous);
  // The drop-down of the current row opens.
  void DropDownShow(int i);
  // The stored value of grid i's current list row marked in its list (the
  // layer list of "DispLayer", a list drawn from the drawing, or the value
  // list by the entry number the editor text begins with).
  void GridListMark(int i);
  // The layer grid's list drawn from the drawing for the row's caption,
  // filled and the stored value marked.
  void DrawnListLoad(const QString& caption);
  void ListPicked(int i, QListWidgetItem* item);
  void EditorKey(int i, QKeyEvent* key, bool& handled);
  // The keys of grid i's host (the grid holding the focus while no edit is
  // open): Esc, Tab, Shift+Tab, Alt, Up, Down and typed characters; every
  // other key is taken and does nothing.
  void HostKey(int i, QKeyEvent* key, bool& handled);
  // The editor or the grid of a panel losing the focus: whether it went to a
  // passive surface of the main window (a press there, see
  // SetPassiveSurface); then the control gets the focus back (from a menu-bar
  // box once its menu is left) and a pending edit stays open.
  bool FocusIfVisible(QWidget* control, const QFocusEvent* lost);
  // Refreshes both grids from the window's database after a commit.
  void GridsRefresh();
  void CurrentObjectShow();
  [[nodiscard]] bool Usable() const { return doc_ != nullptr && lists_ != nullptr; }
  void LayerTabChosen(int index);
  void ObjWindowKey(QKeyEvent* key, bool& handled);
  // The focus to w, and the activation to its window when another window of
  // the program holds it (the object list window is a window of its own).
  static void FocusTo(QWidget* w, Qt::FocusReason reason = Qt::OtherFocusReason);
  void BoxKey(QKeyEvent* key, bool& handled);
  // Colour rows: the palette's pick committed for the row, the arrow keys
  // and Esc moving the palette's mark and the row's swatch (ColorMarkMove).
  void PaletteColourPicked(int32_t colour);
  void ColourKey(int row, int key);
  void ColorMarkMove(int32_t row, int32_t colour);
  // The page dialog of the layer grid's "Scale", "Zoom" or "Font" row.
  void PageDialogRun();
  // The window's FrmBarTag is cleared when its drawing area takes the focus
  // or at its next press, which only focuses it.
  bool FrmBarTagEvent(QObject* watched, QEvent* event);
  // Alt with a menu letter in a panel opens that menu of the main window's
  // menu bar, Alt+Q closes the main window, and Alt pressed and released
  // alone opens the first menu (a floating panel is outside the bar's reach).
  bool MenuAltKey(QObject* watched, QEvent* event);
  // A panel keeps its least width and shows whole grid rows, at least one
  // and at most all of them, within the height the user gave it and the
  // room of the main window's client area.
  void PanelSizeCorrect(int i);
  [[nodiscard]] QWidget* PanelOf(int i) const;
  // Whether the widget lies in the project or the layer window.
  [[nodiscard]] bool InPanels(const QWidget* w) const;
  void Pick(int32_t index);

  db::Database& fg_;
  DocFrame& frame_;
  ShellServices& shell_;
  const ValueListProvider* lists_ = nullptr;  // the program's list database
  QPointer<GRPFrm> doc_;
  std::array<QTabBar*, 2> tabs_{};
  std::array<GridTable*, 2> table_{};
  std::array<QLineEdit*, 2> editor_{};
  std::array<QToolButton*, 2> drop_{};
  // The buttons the current row has, whether in view or not.
  std::array<std::vector<QToolButton*>, 2> rowButtons_{};
  std::array<bool, 2> openAtPress_{};
  // The editor lost the focus to a press on its drop-down button while the
  // drop-down was open (the focus moves before the press is delivered).
  std::array<bool, 2> openAtFocusLoss_{};
  QToolButton* pageButton_ = nullptr;
  std::array<QToolButton*, 2> zoomButtons_{};
  std::array<QListWidget*, 2> valueList_{};
  QListWidget* layerList_ = nullptr;
  std::array<QLabel*, 2> memoCaption_{};
  std::array<QLabel*, 2> memoText_{};
  std::array<QWidget*, 2> memoArea_{};
  std::array<int32_t, 2> memoHeight_{};
  QLabel* activeList_ = nullptr;
  QToolButton* objListButton_ = nullptr;
  // The row button (or the current-object box's) that took the last press.
  QPointer<QToolButton> pressedButton_;
  QPointer<QFrame> objWindow_;
  QListWidget* list_ = nullptr;
  std::array<PropertyGrid, 2> grid_{};
  GridEditProtocol edit_{*this};
  GridSwatches swatches_{};
  ChoiceList choice_;
  const std::array<int16_t, 8>* zoomSteps_ = nullptr;
  QPointer<ColourPalette> iro_;
  int16_t tab_ = 1;
  int16_t activeKind_ = 0;
  // The object whose page the object grid shows (kind -1: none).
  int16_t shownKind_ = -1;
  int16_t shownDms_ = 0;
  int16_t anchor_ = -1;
  bool keepOpen_ = false;  // a Shift-click keeps the list open at its next focus loss
  // The object list closed as it lost the activation with the pointer on the
  // current-object box; the press being delivered is the one that closed it;
  // the drop-down button's press found the list open.
  bool closedUnderPointer_ = false;
  bool pressClosedList_ = false;
  bool objButtonOpenAtPress_ = false;
  bool committing_ = false;
  bool wheeling_ = false;  // a wheel turn is scrolling a grid
  bool picking_ = false;
  bool hostsGone_ = false;  // a panel's widgets are being destroyed
  bool altAlone_ = false;   // Alt is held with no other key yet
  bool sizing_ = false;     // a panel's size is being corrected
  bool paletteJustHid_ = false;  // the palette closed in the event now handled
  bool menuJustHid_ = false;     // a drop-down menu closed in the event now handled
  std::function<bool(QWidget*)> passiveSurface_;
  std::function<void(QWidget*)> menuMode_;
  std::function<void(QWidget*)> keysClaimed_;
  bool pressRefused_ = false;    // the press being delivered moved the focus off a refused edit
  // Per grid: the editor took the focus from the press being delivered, and
  // that press (until its release) leaves the editor's text selected.
  std::array<bool, 2> pressFocused_{};
  std::array<bool, 2> pressKept_{};
  // Per panel: the outer height the user gave it (at start-up or by its
  // frame), which a page of fewer rows does not take away; the outer height
  // the main window's client area leaves it (0: no limit); the sizes the
  // corrections asked for last, whose resize events are not the user's.
  std::array<int32_t, 2> wantedHeight_{};
  std::array<int32_t, 2> room_{};
  std::array<std::array<QSize, 4>, 2> asked_{};
  std::array<QSplitter*, 2> splits_{};
  std::array<QWidget*, 2> hosts_{};
};

}  // namespace hgn
