/*
 * Settles the text waiting in either grid before another action goes on. LostAllEditCheck closes
 * the drop-downs, takes the first grid whose editor differs from its current row and commits it;
 * -1 tells the caller to abandon its action. The commit checks typed values and hands them to the
 * host, while choices go to the host's list or colour operations.
 */
#include "properties/grid_edit.h"

#include "properties/grid_check.h"
#include "properties/grid_rows.h"

namespace hgn {

bool GridEditProtocol::HasPendingEdit(int16_t i) const {
  const GridEditState& g = grids_[static_cast<size_t>(i)];
  if (g.grid == nullptr || g.current < 0 || g.current >= static_cast<int32_t>(g.grid->rows.size())) return false;
  // Blanks are trimmed because the commit puts choice values into the editor without their leading
  // ones.
  return g.editorText != TrimLeadingBlanks(g.grid->Value(g.current));
}

void GridEditProtocol::LeaveCell(int16_t i) { Grid(i).pendingText = Grid(i).editorText; }

void GridEditProtocol::DropDownsClose() {
  if (grids_[0].listOpen) {
    grids_[0].listOpen = false;
    host_.ListHide(0);
  }
  if (grids_[1].listOpen) {
    grids_[1].listOpen = false;
    host_.ListHide(1);
  }
  if (grids_[1].layerListOpen) {
    grids_[1].layerListOpen = false;
    host_.ListHide(2);
  }
  if (host_.ObjListWindowOpen()) host_.ObjListWindowHide();
  if (host_.PaletteOpen()) host_.PaletteHide();
}

int16_t GridEditProtocol::PendingEditGrid() {
  DropDownsClose();
  for (int16_t i : {int16_t{0}, int16_t{1}})
    if (HasPendingEdit(i)) return i;
  return -1;
}

int16_t GridEditProtocol::LostAllEditCheck() {
  const int16_t i = PendingEditGrid();
  if (i < 0) return 0;
  if (HasPendingEdit(i) && GridEditCommit(i) != 0) return -1;
  return 0;
}

int16_t GridEditProtocol::GridEditCommit(int16_t i) {
  GridEditState& g = Grid(i);
  if (g.grid == nullptr) return 0;
  PropertyGrid& grid = *g.grid;
  const int32_t cur = g.current;
  const int32_t er = grid.editorRow;
  // Once the grid has moved on, the edit belongs to editorRow and its text is in pendingText. With
  // editorRow 3 and current 5, the saved text is checked against row 3.
  const bool caseA = er == cur;
  const int32_t r = caseA ? cur : er;
  const QString s0 = caseA ? g.editorText : g.pendingText;
  const QString caption = grid.Caption(r);
  const int16_t code = grid.Type(r);

  if (!IsChoiceType(code)) {
    if (grid.Value(r) == s0) {
      if (!caseA) g.editorText = grid.Value(cur);
      return 0;
    }
    if (const std::optional<QString> refusal = CheckGridValue(grid, r, s0)) {
      host_.ShowMessage(*refusal);
      if (caseA) {
        g.editorText = grid.Value(cur);
        host_.FrmBarTagSet(static_cast<int16_t>(i + 1));
        // With another window above, 0 lets the caller go on; the stored value is already back in
        // the editor.
        if (host_.OtherDocAbove()) {
          host_.DocFocus();
          return 0;
        }
        host_.PanelFocus(i);
        return -1;
      }
      // The grid goes back to the edited row and shows its stored value.
      if (g.current != er) {
        LeaveCell(i);
        g.current = er;
        host_.CurrentRowShow(i, er);
      }
      g.editorText = grid.Value(er);
      host_.FrmBarTagSet(static_cast<int16_t>(i + 1));
      host_.PanelFocus(i);
      return -1;
    }
    // DataSet takes the text by reference and may rewrite it, so it gets a copy, and the editor or
    // pendingText takes the result.
    QString s = s0;
    host_.DataSet(i, r, s);
    if (caseA) {
      g.editorText = s;
    } else {
      g.pendingText = s;
      g.editorText = grid.Value(cur);
    }
    return 0;
  }

  if (IsListType(code)) {
    if (caption == QLatin1String("DispLayer")) {
      if (!caseA || g.layerListChanged) {
        if (g.layerListOpen) {
          g.layerListOpen = false;
          host_.ListHide(2);
          if (host_.DispCheck()) host_.DispSelect(1);
        }
        if (caseA) g.layerListChanged = false;
      }
    } else if (IsColourCaption(caption)) {
      if (host_.PaletteOpen()) host_.PaletteHide();
      if (TrimLeadingBlanks(grid.Value(r)) != s0) host_.ColorSelect(1, r);
    } else {
      if (g.listOpen) {
        g.listOpen = false;
        host_.ListHide(i);
      }
      if (grid.Value(r) != s0) host_.FgSelectList(i, r);
    }
  }
  // Page types (10 and 11) come straight here. Showing the current row's trimmed value leaves
  // nothing pending for HasPendingEdit.
  g.editorText = TrimLeadingBlanks(grid.Value(cur));
  return 0;
}

}  // namespace hgn
