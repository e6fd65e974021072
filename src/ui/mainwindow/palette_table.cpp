/*
 * Holds the fixed content and pixel layouts of the tool, standard and edit palettes, with the
 * arithmetic that picks a layout and moves through the tool grid. A dock number selects a list of
 * runs, which one shared builder turns into button positions, cell positions and grooves. Dock 0
 * is the row in the bar and docks 1 to 5 are the floating layouts 0 to 4, whose sizes come from
 * one table that also decides which layout fits a dragged width. The functions keep no state
 * between calls. Button numbers are positions in the tables, so the tables, the runs and the code
 * testing for particular numbers must change together.
 */
#include "ui/mainwindow/palette_table.h"

#include <algorithm>
#include <cmath>

#include "edit/font_format.h"

namespace hgn {

namespace {

// Marks a button that has no menu row to run.
constexpr MenuCmdId kNone{-1, -1};

// The position in the table is the tool number, and ToolNeighbour counts these numbers row by row,
// so reordering the entries also moves the tools in the grid.
const PaletteButtonDef kTools[kToolCount] = {
    {"ﾎﾟｲﾝﾀ", 1581, "tool-pointer", kNone},   {"ｺﾝﾊﾟｽ", 1582, "tool-compass", kNone},
    {"直線", 1583, "tool-line", kNone},         {"円弧", 1584, "tool-arc", kNone},
    {"四角", 1585, "tool-path", kNone},         {"敷地", 1586, "tool-site", kNone},
    {"道路", 1587, "tool-road", kNone},         {"平面", 1588, "tool-plane", kNone},
    {"立体", 1589, "tool-solid", kNone},        {"測定点", 1590, "tool-marker", kNone},
    {"図表", 1591, "tool-table", kNone},        {"図面", 1592, "tool-picture", kNone},
};

// Button 3, with the tip "印刷", runs File row 5 as Ctrl+P does: the current
// layer written as an enhanced metafile. The print command is row 6.
const PaletteButtonDef kStd[kStdButtonCount] = {
    {"新しいﾌﾟﾛｼﾞｪｸﾄ", 1340, "std-new", {1, 0}},
    {"ﾌﾟﾛｼﾞｪｸﾄを開く", 1341, "std-open", {1, 1}},
    {"ﾌﾟﾛｼﾞｪｸﾄの上書き保存", 1343, "std-save", {1, 3}},
    {"印刷", 1345, "std-print", {1, 5}},
    {"切り取り", 1362, "std-cut", {2, 2}},
    {"ｺﾋﾟｰ", 1363, "std-copy", {2, 3}},
    {"貼り付け", 1364, "std-paste", {2, 4}},
    {"元に戻せません", 1360, "std-undo", {2, 0}},
    {"繰り返し出来ません", 1361, "std-repeat", {2, 1}},
    {"端末処理", 1420, "std-crosscut", {5, 0}},
    {"ﾊﾟｽ登録", 1421, "std-path-register", {5, 1}},
    {"ﾊﾟｽ解除", 1422, "std-path-dissolve", {5, 2}},
    {"平面処理", 1423, "std-planecut", {5, 3}},
    {"立体登録", 1424, "std-solid-register", {5, 4}},
    {"立体解除", 1425, "std-solid-dissolve", {5, 5}},
    {"ﾄﾋﾟｯｸの検索", 1460, "std-help", {7, 0}},
};

// Positions count here: EditPaletteGeometry groups the buttons by number, DisplayToggleTip singles
// out 15 to 17, and MenuRowIcon reaches an entry as 200 plus its position.
const PaletteButtonDef kEdit[kEditButtonCount] = {
    {"太字", 1480, "edit-bold", kNone},
    {"斜体", 1481, "edit-italic", kNone},
    {"下線", 1482, "edit-underline", kNone},
    {"左揃え", 1403, "edit-align-left", kNone},
    {"中央揃え", 1404, "edit-align-center", kNone},
    {"右揃え", 1405, "edit-align-right", kNone},
    {"最前面へ移動", 1406, "edit-front", {4, 6}},
    {"最背面へ移動", 1407, "edit-back", {4, 7}},
    {"移動", 1426, "edit-move", {5, 6}},
    {"反転/回転", 1427, "edit-rotate", {5, 7}},
    {"縮小/拡大", 1428, "edit-scale", {5, 8}},
    {"ﾌﾟﾛｼﾞｪｸﾄ ｳｨﾝﾄﾞｳ", 1380, "edit-project-window", {3, 0}},
    {"ﾚｲﾔ ｳｨﾝﾄﾞｳ", 1381, "edit-layer-window", {3, 1}},
    {"ﾂｰﾙｳｨﾝﾄﾞｳ", 1382, "edit-tool-window", {3, 2}},
    {"敷地等高線", 1385, "edit-contour", {3, 5}},
    {"規制値ﾗｲﾝ表示", 1386, "edit-regulation-lines", {3, 6}},
    {"時間日影ﾗｲﾝ表示", 1387, "edit-time-shadows", {3, 7}},
    {"等時間日影ﾗｲﾝ表示", 1388, "edit-equal-time-shadows", {3, 8}},
};

// Build treats cell 1 as joined to cell 0 and cell 2 as the zoom cell, so this order is fixed.
const PaletteButtonDef kCells[kTextCellCount] = {
    {"ﾌｫﾝﾄ", 1483, "", kNone}, {"ﾌｫﾝﾄ ｻｲｽﾞ", 1484, "", kNone}, {"ｽﾞｰﾑ", 1485, "", kNone}};

const PaletteButtonDef kMonitor[2] = {{"用紙座標(mm)", 1486, "monitor-paper", kNone},
                                      {"図面座標(mm)", 1487, "monitor-site", kNone}};

// One run of a row: buttons first..last from x, or a cell / monitor field.
enum class RunKind { Buttons, Cell };
// Runs with the same Top form one floating row. For a cell, First and Last both hold the cell
// number.
struct Run {
  RunKind Kind;
  int First;
  int Last;
  int X;
  int Top;
};
Run B(int first, int last, int x, int top) { return Run{RunKind::Buttons, first, last, x, top}; }
Run C(int cell, int x, int top) { return Run{RunKind::Cell, cell, cell, x, top}; }

// Expects the runs from the top row down, because the grooves between rows follow the order in
// which new tops appear. Every button and cell needs a run of its own, or it stays at the null
// point given by the initial fill.
PaletteGeometry Build(const std::vector<Run>& runs, int buttons, int cells, QSize client, bool docked,
                      bool editPalette) {
  PaletteGeometry g;
  g.Buttons.assign(static_cast<size_t>(buttons), QPoint());
  g.Cells.assign(static_cast<size_t>(cells), QPoint());
  g.Client = client;
  // A run standing at this x opens its row and gets no groove in front.
  const int rowStart = docked ? 11 : 3;
  std::vector<int> rowTops;
  for (const Run& r : runs) {
    const int top = r.Top;
    if (std::find(rowTops.begin(), rowTops.end(), top) == rowTops.end()) rowTops.push_back(top);
    if (r.Kind == RunKind::Buttons) {
      // Buttons are 23 pixels apart: a run of buttons 4 to 6 from x 101 puts them at 101, 124 and
      // 147. The next run at 176 leaves six pixels after the last one for the groove.
      for (int b = r.First; b <= r.Last; ++b) g.Buttons[static_cast<size_t>(b)] = QPoint(r.X + 23 * (b - r.First), top);
    } else {
      // Text cells stand 2 pixels below the row's top, monitor fields 1 above.
      g.Cells[static_cast<size_t>(r.First)] = QPoint(r.X, top + (editPalette ? 2 : -1));
    }
    // A groove in front of every run but the row's first; the font-size
    // cell follows the name cell and the second monitor field the first.
    const bool follows = r.Kind == RunKind::Cell && r.First == 1;
    if (r.X > rowStart && !follows) {
      // The monitor, and the zoom cell where it ends the first row, stand one
      // pixel further from their groove; the zoom cell after the last button
      // of a lower row stands as a button does.
      const bool zoomBelow = editPalette && r.Kind == RunKind::Cell && r.First == 2 && !docked && top != 18;
      // The zoom cell at 614 in the top row of dock 1 has its groove at 609; the one at 176 in the
      // second row of dock 2 has it at 172.
      const int x = r.Kind == RunKind::Cell && !zoomBelow ? r.X - 5 : r.X - 4;
      g.Grooves.emplace_back(x, docked ? 1 : top - 1, x, docked ? 23 : top + 21);
      // Docked, the highlight runs from the row's top, but not in front of
      // the zoom cell.
      const bool zoom = editPalette && r.Kind == RunKind::Cell && r.First == 2;
      // The light line lies one pixel right of the dark one. Grooves, GrooveLights and
      // GrooveVertical are filled together, so one index describes the same groove in all three.
      g.GrooveLights.emplace_back(x + 1, docked ? (zoom ? 1 : 0) : top - 1, x + 1, docked ? 23 : top + 21);
      g.GrooveVertical.push_back(true);
    }
  }
  if (!docked) {
    // Between rows: the first groove at 42/43, the next ones 4 (standard)
    // or 3 (edit) pixels above their row.
    for (size_t i = 1; i < rowTops.size(); ++i) {
      // The second row's top is 46 in every floating layout, so 42 is what the standard offset
      // gives anyway; only the edit palette, whose offset would give 43, needs the special case. A
      // third row at 74 has its groove at 70 or 71.
      const int y = i == 1 ? 42 : rowTops[i] - (editPalette ? 3 : 4);
      g.Grooves.emplace_back(3, y, client.width() - 1, y);
      g.GrooveLights.emplace_back(3, y + 1, client.width() - 1, y + 1);
      g.GrooveVertical.push_back(false);
    }
  }
  return g;
}

}  // namespace

// Like the other table lookups, clamps a number out of range to the first or last entry, so the
// reference is valid for any argument.
const PaletteButtonDef& ToolDef(int tool) { return kTools[std::clamp(tool, 0, kToolCount - 1)]; }
const PaletteButtonDef& StdButtonDef(int button) { return kStd[std::clamp(button, 0, kStdButtonCount - 1)]; }
const PaletteButtonDef& EditButtonDef(int button) { return kEdit[std::clamp(button, 0, kEditButtonCount - 1)]; }
// Picture numbers from 100 are standard buttons and from 200 edit buttons: 103 gives "std-print"
// and 206 "edit-front". Any other number gives null, which the caller has to expect.
const char* MenuRowIcon(int16_t pic) {
  if (pic >= 100 && pic < 100 + kStdButtonCount) return StdButtonDef(pic - 100).Icon;
  if (pic >= 200 && pic < 200 + kEditButtonCount) return EditButtonDef(pic - 200).Icon;
  return nullptr;
}
// Row 0 means not docked in the bar. The result holds the moved palette's row first, then the
// other's; DockRowsTake compares the first with the old row to report a change.
DockRows DockRowsAfterDrop(bool fromGrip, int16_t ownRow, int16_t otherRow, int otherTop, int y) {
  const bool otherDocked = otherRow > 0;
  if (!fromGrip) {
    // Docking: above the other palette's top it takes the first row and
    // the other moves down; else the row below the other.
    if (!otherDocked) return {1, otherRow};
    // With the other's top at 26, a drop at 10 takes row 1 and a drop at 26 or lower takes row 2,
    // so a tie goes below.
    return otherTop > y ? DockRows{1, 2} : DockRows{2, 1};
  }
  // Moved within the bar: dropped below the other's top from the first
  // row, or above it from the second, the two swap rows.
  if (otherDocked && ownRow != 2 && otherTop < y) return {2, 1};
  if (otherDocked && ownRow == 2 && otherTop > y) return {1, 2};
  // A drop level with the other's top, or with no other palette docked, changes nothing.
  return {ownRow, otherRow};
}

const PaletteButtonDef& TextCellDef(int cell) { return kCells[std::clamp(cell, 0, kTextCellCount - 1)]; }
const PaletteButtonDef& MonitorDef(int field) { return kMonitor[std::clamp(field, 0, 1)]; }

// Panels 3 and 4 are palettes 0 and 1 of the docking code. Other numbers without a case, 2 among
// them, give an empty caption.
QString PanelCaption(int panel) {
  switch (panel) {
    case 0: return QStringLiteral("ﾌﾟﾛｼﾞｪｸﾄ ｳｨﾝﾄﾞｳ");
    case 1: return QStringLiteral("ﾚｲﾔ ｳｨﾝﾄﾞｳ");
    case 3: return QStringLiteral("標準");
    case 4: return QStringLiteral("編集");
    default: return QString();
  }
}

int32_t PanelTopic(int panel) {
  switch (panel) {
    case 0: return 1500;
    case 1: return 1560;
    case 2: return 1580;
    default: return 0;
  }
}

// The tip names the change to come, not the present state: while the lines are shown it offers to
// hide them. The remaining buttons keep their table tip.
QString DisplayToggleTip(int button, bool shown) {
  switch (button) {
    case 15: return shown ? QStringLiteral("規制値ﾗｲﾝ非表示") : QStringLiteral("規制値ﾗｲﾝ表示");
    case 16: return shown ? QStringLiteral("時間日影ﾗｲﾝ非表示") : QStringLiteral("時間日影ﾗｲﾝ表示");
    case 17: return shown ? QStringLiteral("等時間日影ﾗｲﾝ非表示") : QStringLiteral("等時間日影ﾗｲﾝ表示");
    default: return QString::fromUtf8(EditButtonDef(button).Tip);
  }
}

// The style is read and then overwritten in place; any nonzero value of on counts as true.
void FontStyleStep(int16_t kind, int16_t on, int16_t& style) { style = FontStyleStepped(kind, on != 0, style); }

// Each row adds 28 pixels to a height of 40, so 68 is two rows and 208 seven. Widths must fall
// from layout to layout, as FloatLayoutFor takes the first that fits.
QSize FloatLayoutSize(int palette, int16_t layout) {
  static const QSize std[5] = {{667, 40}, {404, 68}, {352, 68}, {225, 96}, {127, 180}};
  static const QSize edit[5] = {{667, 40}, {437, 68}, {355, 68}, {235, 96}, {127, 208}};
  const int k = std::clamp<int>(layout, 0, 4);
  return palette == 0 ? std[k] : edit[k];
}

// Compares the outer width, both side frames included. For the standard palette with a frame of 4
// the thresholds are 675, 412, 360 and 233, so a width of 411 gives layout 2.
int16_t FloatLayoutFor(int palette, int w, int frameX) {
  // A width exactly at a threshold takes the wider layout.
  for (int16_t k = 0; k < 4; ++k)
    if (w >= 2 * frameX + FloatLayoutSize(palette, k).width()) return k;
  // The narrowest layout has no threshold and takes whatever is left.
  return 4;
}

PaletteGeometry StdPaletteGeometry(int16_t dock) {
  // Monitor fields are cells 0 and 1 of the standard palette.
  std::vector<Run> runs;
  // Puts button groups 0 to lastGroup in the top row at their usual places; the caller adds the
  // remaining groups to lower rows. With lastGroup 3, buttons 0 to 11 are placed and 12 to 15 are
  // left.
  auto row18 = [&runs](int lastGroup) {
    const int xs[] = {3, 101, 176, 228, 303, 378};
    const int firsts[] = {0, 4, 7, 9, 12, 15};
    const int lasts[] = {3, 6, 8, 11, 14, 15};
    for (int g = 0; g <= lastGroup; ++g) runs.push_back(B(firsts[g], lasts[g], xs[g], 18));
  };
  // The progress bar (left, top, width) of each PaletteDock.
  static const int kLoadBar[6][3] = {{416, 3, 255}, {408, 18, 243}, {3, 46, 243},
                                     {108, 46, 243}, {3, 74, 221}, {3, 158, 123}};
  // The bar starts at the x of monitor field 0, or below it at field 1 in dock 5, so it covers the
  // monitor's place. Build lifts the fields by one pixel, which leaves the bar one pixel lower
  // than they are.
  const auto& lb = kLoadBar[std::clamp<int>(dock, 0, 5)];
  const QRect loadBar(lb[0], lb[1], lb[2], kLoadBarHeight);
  switch (dock) {
    case 0: {
      // The monitor's top is 3 against the buttons' 2, since Build raises it by one pixel. The
      // docked size is not among the floating ones, hence the return from here.
      runs = {B(0, 3, 11, 2), B(4, 6, 109, 2), B(7, 8, 184, 2), B(9, 11, 236, 2), B(12, 14, 311, 2), B(15, 15, 386, 2),
              C(0, 416, 3), C(1, 520, 3)};
      PaletteGeometry g = Build(runs, kStdButtonCount, 2, QSize(675, 26), true, false);
      g.LoadBar = loadBar;
      return g;
    }
    case 1:
      row18(5);
      runs.push_back(C(0, 408, 18));
      runs.push_back(C(1, 512, 18));
      break;
    case 2:
      row18(5);
      runs.push_back(C(0, 3, 46));
      runs.push_back(C(1, 107, 46));
      break;
    case 3:
      row18(3);
      runs.push_back(B(12, 14, 3, 46));
      runs.push_back(B(15, 15, 78, 46));
      runs.push_back(C(0, 108, 46));
      runs.push_back(C(1, 212, 46));
      break;
    case 4:
      row18(2);
      runs.push_back(B(9, 11, 3, 46));
      runs.push_back(B(12, 14, 78, 46));
      runs.push_back(B(15, 15, 153, 46));
      runs.push_back(C(0, 3, 74));
      runs.push_back(C(1, 107, 74));
      break;
    default:
      runs = {B(0, 3, 3, 18),  B(4, 6, 3, 46),   B(7, 8, 78, 46), B(9, 11, 3, 74),
              B(12, 14, 3, 102), B(15, 15, 78, 102), C(0, 3, 130),  C(1, 3, 158)};
      break;
  }
  // Dock 1 to 5 becomes layout 0 to 4, so the client size and the runs above describe the same
  // layout.
  PaletteGeometry g = Build(runs, kStdButtonCount, 2,
                            FloatLayoutSize(0, static_cast<int16_t>(std::clamp<int>(dock, 1, 5) - 1)), false, false);
  g.LoadBar = loadBar;
  return g;
}

PaletteGeometry EditPaletteGeometry(int16_t dock) {
  std::vector<Run> runs;
  // The name cell is 114 wide, so from x 3 it ends at 117, just where the size cell begins;
  // TextCellSize and these positions depend on each other.
  auto cells18 = [&runs] {
    runs.push_back(C(0, 3, 18));
    runs.push_back(C(1, 117, 18));
  };
  // Works as the standard palette's row18 does, but starts at 163, past the two text cells and a
  // groove.
  auto row18 = [&runs](int lastGroup) {
    const int xs[] = {163, 238, 313, 365, 440, 515};
    const int firsts[] = {0, 3, 6, 8, 11, 14};
    const int lasts[] = {2, 5, 7, 10, 13, 17};
    for (int g = 0; g <= lastGroup; ++g) runs.push_back(B(firsts[g], lasts[g], xs[g], 18));
  };
  switch (dock) {
    case 0:
      runs = {C(0, 11, 2),       C(1, 125, 2),      B(0, 2, 171, 2),   B(3, 5, 246, 2), B(6, 7, 321, 2),
              B(8, 10, 373, 2),  B(11, 13, 448, 2), B(14, 17, 523, 2), C(2, 622, 2)};
      return Build(runs, kEditButtonCount, 3, QSize(675, 26), true, true);
    case 1:
      cells18();
      row18(5);
      runs.push_back(C(2, 614, 18));
      break;
    case 2:
      cells18();
      row18(3);
      runs.push_back(B(11, 13, 3, 46));
      runs.push_back(B(14, 17, 78, 46));
      runs.push_back(C(2, 176, 46));
      break;
    case 3:
      cells18();
      row18(1);
      runs.push_back(B(6, 7, 3, 46));
      runs.push_back(B(8, 10, 55, 46));
      runs.push_back(B(11, 13, 130, 46));
      runs.push_back(B(14, 17, 205, 46));
      runs.push_back(C(2, 303, 46));
      break;
    case 4:
      cells18();
      row18(0);
      runs.push_back(B(3, 5, 3, 46));
      runs.push_back(B(6, 7, 78, 46));
      runs.push_back(B(8, 10, 130, 46));
      runs.push_back(B(11, 13, 3, 74));
      runs.push_back(B(14, 17, 78, 74));
      runs.push_back(C(2, 176, 74));
      break;
    default:
      // At this width the name cell fills the top row alone, and the size cell opens the second
      // row in front of buttons 0 to 2.
      runs = {C(0, 3, 18),      C(1, 3, 46),      B(0, 2, 49, 46),   B(3, 5, 3, 74),    B(6, 7, 78, 74),
              B(8, 10, 3, 102), B(11, 13, 3, 130), B(14, 17, 3, 158), C(2, 3, 186)};
      break;
  }
  return Build(runs, kEditButtonCount, 3, FloatLayoutSize(1, static_cast<int16_t>(std::clamp<int>(dock, 1, 5) - 1)),
               false, true);
}

QSize TextCellSize(int cell) {
  switch (cell) {
    case 0: return {114, 18};
    case 1: return {40, 18};
    default: return {48, 18};
  }
}

// Turns an outer width into whole columns: 100 wide with buttons of 24 and a frame of 4 leaves 92,
// which holds 3. A width smaller than the frames goes negative and is clamped to one column.
int ToolColumns(int w, int b, int frameX) {
  if (b <= 0) return 1;
  const int n = static_cast<int>(std::floor(static_cast<double>(w - 2 * frameX) / b));
  return std::clamp(n, 1, kToolCount);
}

// The width it returns gives the same column count back from ToolColumns, so a palette snapped to
// its size keeps its columns.
QSize ToolPaletteSize(int columns, int b, int frameX, int frameY, int titleHeight) {
  const int n = std::clamp(columns, 1, kToolCount);
  const int r = kToolCount / n;
  int h = b * r + 2 * frameY + titleHeight + 4;
  // The division above drops an unfilled last row: 12 tools in 5 columns give 2 full rows, and the
  // 2 tools over need a third.
  if (kToolCount % n != 0) h += b;
  return QSize(b * n + 2 * frameX, h);
}

// Steps in the grid without wrapping; an empty result means that there is no other tool in that
// direction.
std::optional<int16_t> ToolNeighbour(int16_t current, int columns, int dx, int dy) {
  const int n = std::clamp(columns, 1, kToolCount);
  const int col = current % n + dx;
  const int row = current / n + dy;
  // The column is checked before the number is formed, as a step right from the last column would
  // otherwise land on the first tool of the next row.
  if (col < 0 || col >= n || row < 0) return std::nullopt;
  const int t = row * n + col;
  // The last row may be partly empty: in 5 columns tool 6 moves down to 11, but tool 9 would reach
  // 14 and stays.
  if (t >= kToolCount || t == current) return std::nullopt;
  return static_cast<int16_t>(t);
}

// Runs through the tools by number whatever the columns, and wraps at both ends, unlike
// ToolNeighbour.
int16_t ToolTabNext(int16_t current, bool back) {
  int n = current + (back ? -1 : 1);
  if (n < 0) n = kToolCount - 1;
  if (n >= kToolCount) n = 0;
  return static_cast<int16_t>(n);
}

// Needs an exact match; a colour held twice gives its first position, and one not in the table
// gives -1.
int16_t PaletteIndexOf(const std::array<int32_t, 48>& table, int32_t colour) {
  for (size_t i = 0; i < table.size(); ++i)
    if (table[i] == colour) return static_cast<int16_t>(i);
  return -1;
}

// Six columns at a pitch of 255 from an offset of 15: index 8 is column 2, row 1, at (525, 270).
// The -1 of an unmatched colour gives (-240, 15).
QPoint IroMarkPos(int16_t index) {
  // Integer remainder and quotient truncate towards zero: -1 stands left of the grid.
  return QPoint((index % 6) * 255 + 15, (index / 6) * 255 + 15);
}

}  // namespace hgn
