#pragma once
// What the palettes hold, without any widget: the twelve drawing tools, the
// sixteen standard and eighteen edit buttons with their commands, tool tips,
// help topics and glyphs, the three text cells, the font sizes, the places of
// every button in the docked row and the five floating layouts, the columns
// of the tool palette and its arrow keys, and the mark of the colour palette.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include <QLine>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include "edit/font_format.h"
#include "ui/mainwindow/menu_table.h"

namespace hgn {

// One palette control: tool tip, help topic and the glyph's file (data/icons).
struct PaletteButtonDef {
  const char* Tip;
  int32_t Topic;
  const char* Icon;
  MenuCmdId Cmd;  // the (menu, row) it runs; Menu -1 for none
};

inline constexpr int kToolCount = 12;
inline constexpr int kStdButtonCount = 16;
inline constexpr int kEditButtonCount = 18;
inline constexpr int kTextCellCount = 3;

// The help topic shown for a control that cannot be used now.
inline constexpr int32_t kTopicDisabled = 1300;

[[nodiscard]] const PaletteButtonDef& ToolDef(int tool);
[[nodiscard]] const PaletteButtonDef& StdButtonDef(int button);
[[nodiscard]] const PaletteButtonDef& EditButtonDef(int button);
[[nodiscard]] const PaletteButtonDef& TextCellDef(int cell);

// The icon of a menu row by its picture code: 100 and on the standard
// palette's buttons (100 button 0), 200 and on the edit palette's (200
// button 0). nullptr for no icon: 0 or less, and the program's own pictures
// 1 to 99, of which only the mark (5) is used and the row's check mark
// stands for it.
[[nodiscard]] const char* MenuRowIcon(int16_t pic);

// The monitor's two fields: icon tool tips and help topics.
[[nodiscard]] const PaletteButtonDef& MonitorDef(int field);

// The captions of the six panels: project window, layer window, tool palette
// (none), standard palette, edit palette, object list.
[[nodiscard]] QString PanelCaption(int panel);
// The help topic of a panel's caption (0 none).
[[nodiscard]] int32_t PanelTopic(int panel);

// Tool tips that name what a click will do.
inline const QString kNoUndoTip = QStringLiteral("元に戻せません");
inline const QString kNoRepeatTip = QStringLiteral("繰り返し出来ません");
// The display toggles 15 to 17: the tip while the lines are hidden and shown.
[[nodiscard]] QString DisplayToggleTip(int button, bool shown);

// The font sizes of the size list and their texts: FontSizes and
// FontSizeText of the font commands.

// Switches bold (kind 0) or italic (kind 1) in a style value 0..3 (0 regular,
// 1 italic, 2 bold, 3 bold italic); other kinds leave it unchanged.
void FontStyleStep(int16_t kind, int16_t on, int16_t& style);

// The widest floating layout whose client width fits: 0..4 by the panel's
// outer width w (palette 0 standard, 1 edit).
[[nodiscard]] int16_t FloatLayoutFor(int palette, int w, int frameX);
// The client size of floating layout 0..4.
[[nodiscard]] QSize FloatLayoutSize(int palette, int16_t layout);

// The rows of the bar under the menu bar after a palette's drag ends with the
// top of its outline at `y`, inside the bar: the palette's own DockRow and
// the other palette's (1 or 2; 0 out of the bar). `fromGrip`: the palette
// was docked and dragged by its grip, else it floated and was dragged by its
// caption. `otherRow` is the other palette's row, 0 when it floats or is
// hidden, and `otherTop` its top, in the same coordinates as y.
struct DockRows {
  int16_t Own;
  int16_t Other;
};
[[nodiscard]] DockRows DockRowsAfterDrop(bool fromGrip, int16_t ownRow, int16_t otherRow, int otherTop, int y);

// Where the elements of a palette stand in one PaletteDock (0 docked,
// 1..5 floating layouts 0..4), in pixels of the palette's client area.
struct PaletteGeometry {
  std::vector<QPoint> Buttons;             // left, top of each button (23 x 22)
  std::vector<QPoint> Cells;               // text cells (edit palette) or monitor fields (standard)
  std::vector<QLine> Grooves;              // the shadow line of each groove
  std::vector<QLine> GrooveLights;         // its highlight line, one pixel right of or below it
  std::vector<bool> GrooveVertical;
  QSize Client;                            // the floating client size; width of the full row docked
  QRect LoadBar;                           // standard palette: the progress bar over the monitor's place
};
[[nodiscard]] PaletteGeometry StdPaletteGeometry(int16_t dock);
[[nodiscard]] PaletteGeometry EditPaletteGeometry(int16_t dock);

inline constexpr QSize kPaletteButtonSize{23, 22};
// The text cells: font name, font size, zoom.
[[nodiscard]] QSize TextCellSize(int cell);
// A monitor field: icon (20 wide) and value.
inline constexpr QSize kMonitorFieldSize{104, 22};
// The progress bar's height; its width is the layout's.
inline constexpr int kLoadBarHeight = 20;

// The tool palette: columns for an outer width w (at least 1, at most 12)
// with square buttons of b pixels, and the outer size that fits them.
[[nodiscard]] int ToolColumns(int w, int b, int frameX);
[[nodiscard]] QSize ToolPaletteSize(int columns, int b, int frameX, int frameY, int titleHeight);
// The tool that an arrow key moves to from `current` in a layout of n
// columns (dx, dy one button); nullopt at the edge or a gap of the last row.
[[nodiscard]] std::optional<int16_t> ToolNeighbour(int16_t current, int columns, int dx, int dy);
// Tab and Shift+Tab: the next or previous tool, round the ends.
[[nodiscard]] int16_t ToolTabNext(int16_t current, bool back);

// The colour palette: the index of a colour in the 48-colour table (-1 none)
// and the mark's top-left corner in twips for an index (IroSelectSet).
[[nodiscard]] int16_t PaletteIndexOf(const std::array<int32_t, 48>& table, int32_t colour);
[[nodiscard]] QPoint IroMarkPos(int16_t index);

}  // namespace hgn
