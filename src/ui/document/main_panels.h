#pragma once
// The main window's menus, palettes and panels as the drawing windows and the
// start-up call them. Their own work comes with the menu bar, the palettes
// and the property panels; until then every call does nothing (a pending
// grid edit is never refused), so the calls stay where they belong.

#include <cstdint>

#include <QString>
#include <QStringList>

#include "model/command_services.h"
#include "platform/db/db.h"
#include "render/draw_services.h"
#include "ui/document/shell_services.h"

namespace hgn {

// The progress bar LoadBar of the main window's status area, with its
// filled frame BarDai, as the project-file reader drives it (LoadBarSet
// sets the frame's width).
class StatusLoadBar : public LoadBarView {
 public:
  // The status area is in use: its first monitor field is shown.
  [[nodiscard]] virtual bool MonitorShown() const = 0;
  // The monitor's value gives way to the bar: the frame empty, the total
  // kept as decimal text, the bar shown and painted at once.
  virtual void Start(int64_t total) = 0;
  // The bar hidden, the monitor's value shown again.
  virtual void Stop() = 0;
};

class MainPanels {
 public:
  virtual ~MainPanels() = default;

  // Start-up: the two bar palettes docked under the menu bar, the menu bar
  // sized for the metrics, the floating panels placed, the tool buttons set
  // (selection tool pressed), the colour palette and popup menu loaded hidden.
  virtual void DockBarPalettes() {}
  virtual void MenuBarRebuild(int16_t) {}
  virtual void FloatPanels(const SysMetricsRec&) {}
  virtual void ToolButtonsInit() {}
  virtual void PopupsLoad() {}

  // Closes an open drop-down of the menu bar; whether one is open.
  virtual void PopupCloseAll() {}
  virtual bool PopupOpen() { return false; }
  // Commits a pending property-grid edit; true when the value was refused.
  virtual bool LostAllEditCheck() { return false; }
  virtual void PanelDispSet(bool) {}
  virtual void MenuStateSet(bool) {}
  virtual void MenuBarLayout() {}
  virtual void PanelTitleActivate(int16_t) {}
  // The focus moved on purpose to a drawing.
  virtual void FocusClaimed() {}
  // The caption icon and buttons of a maximised drawing window on the menu bar.
  virtual void MaximizedControlsShow(bool) {}

  // Brings the panels to a drawing window's project and layer.
  virtual void OptionMenuReset() {}
  virtual void fgiStr(int16_t) {}
  // The page the project window has selected: 1 project rows, 2 shade rows.
  virtual int16_t ProjectTab() { return 1; }
  virtual void InitReset() {}
  virtual void ObjListBuild(db::Database&, int16_t) {}
  // The object list, then the states of both palettes' buttons, each state
  // worked out once (a list that is built refreshes the buttons itself).
  virtual void ObjListBuildAndButtons(db::Database& d, int16_t layer, UndoRecord& undo) {
    ObjListBuild(d, layer);
    MButtonReset(d, layer, undo);
    EButtonReset();
  }
  virtual void FgObjectShow(db::Database&, int16_t, int16_t, int16_t) {}
  // Column 1 of row `row` of the object grid shows the text (the editor too
  // when it is on that row).
  virtual void FgValueSet(int32_t /*row*/, const QString& /*text*/) {}
  // After a geometric change of the object that the pick state names: the
  // rows of the object grid the change can alter rewritten in place.
  virtual void FgDataRefresh(db::Database&, int16_t /*layer*/) {}
  // Column 1 of row `row` of the object grid while it shows the layer page.
  virtual void LayerRowSet(int32_t /*row*/, const QString& /*text*/) {}
  virtual void LayerReset() {}
  virtual void MButtonReset(db::Database&, int16_t, UndoRecord&) {}
  virtual void EButtonReset() {}
  // The tool palette follows the window's tool.
  virtual void ToolFollow(int16_t) {}
  // The layer grid's zoom row and the edit palette's zoom cell.
  virtual void ZoomLabelsSet(int16_t, int16_t, int16_t) {}

  // Clears the hover highlight of the main window's buttons.
  virtual void HoverReset() {}
  // The layer tabs' tool tips, one per layer in order.
  virtual void LayerTabTipsSet(const QStringList&) {}
  // A palette button is held down; cleared when a press is refused.
  virtual void PaletteButtonDownSet(bool) {}
  // The object list of the current layer: its last entry index (entry 0 is
  // the layer itself), the index of an object's entry (-1 when none), and the
  // choice of an entry, which makes that object the current and only
  // selected one and redraws (the window's richChange).
  virtual int16_t ObjListLastIndex() { return 0; }
  virtual int16_t ObjListIndexOf(int16_t /*kind*/, int16_t /*dms*/) { return -1; }
  virtual void ObjListChoose(db::Database&, int16_t /*layer*/, int16_t /*index*/) {}
  // Whether the standard (0) or edit (1) palette is shown.
  virtual bool PaletteShown(int16_t) { return false; }
  // After a change of the system's colours: when the button face, shadow or
  // highlight colour differs from the one the buttons were painted in, the
  // tool, standard and edit buttons are painted anew and true is returned.
  virtual bool ButtonColoursRefresh() { return false; }
  // The monitor: the pointer's position on the paper (field 0) and on the
  // site (field 1), as the drawing window writes it.
  virtual void MonitorSet(int16_t, const QString&) {}
  // The status area's progress bar; nullptr where there is none.
  virtual StatusLoadBar* LoadBar() { return nullptr; }
};

}  // namespace hgn
