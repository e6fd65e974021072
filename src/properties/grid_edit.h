#pragma once
// The pending edit of the two property grids and its commit, without the
// widgets: every mouse press, command and close first settles the edit
// (LostAllEditCheck); open drop-downs close, a typed value is checked
// against its row's type and handed to the active drawing window, a choice
// goes to the window's list operations, and a refused value restores the
// stored one and cancels the caller's action.

#include <array>
#include <cstdint>

#include <QString>

#include "geometry/value_texts.h"
#include "properties/property_grid.h"

namespace hgn {

// The overlay state of one grid: its current row, the in-place editor's
// text and the text saved when the grid left a cell, and its drop-downs.
struct GridEditState {
  PropertyGrid* grid = nullptr;
  int32_t current = 0;      // the grid's current row
  QString editorText;       // txtEdit(i)
  QString pendingText;      // the editor text saved at the last leave-cell
  bool listOpen = false;    // the value list of the grid is shown
  bool layerListOpen = false;     // the layer display list (object grid only)
  bool layerListChanged = false;  // a mouse click changed the layer display list
};

// What the commit asks of the panels and of the active drawing window.
class GridEditHost {
 public:
  virtual ~GridEditHost() = default;
  // The active drawing window's operations.
  virtual void DataSet(int16_t grid, int32_t row, QString& text) = 0;
  virtual void FgSelectList(int16_t grid, int32_t row) = 0;
  virtual bool DispCheck() = 0;
  virtual void DispSelect(int16_t mode) = 0;
  virtual void ColorSelect(int16_t mode, int32_t row) = 0;
  // Another drawing window lies above the active one.
  virtual bool OtherDocAbove() { return false; }
  // The active window's activation work is skipped once (FrmBarTag).
  virtual void FrmBarTagSet(int16_t /*tag*/) {}
  // The active drawing window or the grid's panel takes the focus.
  virtual void DocFocus() {}
  virtual void PanelFocus(int16_t /*grid*/) {}
  // The refusal's message in the program's message box.
  virtual void ShowMessage(const QString& text) = 0;
  // Drop-downs that close: a grid's value list (2 the layer display list),
  // the object list window and the colour palette.
  virtual void ListHide(int16_t /*list*/) {}
  virtual bool ObjListWindowOpen() { return false; }
  virtual void ObjListWindowHide() {}
  virtual bool PaletteOpen() { return false; }
  virtual void PaletteHide() {}
  // The grid's current row moved back to the edited row (leave-cell, the
  // row set, row change), as the widget shows it.
  virtual void CurrentRowShow(int16_t /*grid*/, int32_t /*row*/) {}
};

class GridEditProtocol {
 public:
  explicit GridEditProtocol(GridEditHost& host) : host_(host) {}

  [[nodiscard]] GridEditState& Grid(int16_t i) { return grids_[static_cast<size_t>(i)]; }

  // The editor of grid i holds another text than its current row's value.
  [[nodiscard]] bool HasPendingEdit(int16_t i) const;
  // Closes every drop-down: the grids' value lists, the layer display list,
  // the object list window and the colour palette.
  void DropDownsClose();
  // Closes every drop-down, then the first grid with a pending edit; -1 none.
  int16_t PendingEditGrid();
  // Commits grid i's edit: -1 when its value is refused, 0 otherwise.
  int16_t GridEditCommit(int16_t i);
  // -1 when a pending value was refused (the caller abandons its action), 0 otherwise.
  int16_t LostAllEditCheck();

  // The grid leaves its cell: the editor text is kept for the edited row.
  void LeaveCell(int16_t i);

 private:
  GridEditHost& host_;
  std::array<GridEditState, 2> grids_{};
};

}  // namespace hgn
