// What the palettes hold, without widgets: the font sizes and style
// switches, the colour palette's mark, the floating layouts chosen by width,
// the places of the buttons, the rows of the bar after a palette's drag, and
// the tool palette's columns and keys.
#include <gtest/gtest.h>

#include "ui/mainwindow/palette_table.h"

namespace hgn {
namespace {

TEST(PaletteTable, SeventeenFontSizesAndTheirTexts) {
  const float expected[] = {8, 9, 10, 10.5f, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
  ASSERT_EQ(FontSizes().size(), 17u);
  for (size_t i = 0; i < 17; ++i) EXPECT_EQ(FontSizes()[i], expected[i]) << i;
  EXPECT_EQ(FontSizeText(10.5f), QStringLiteral("10.5"));
  EXPECT_EQ(FontSizeText(12.0f), QStringLiteral("12"));
  EXPECT_EQ(FontSizeText(72.0f), QStringLiteral("72"));
  EXPECT_EQ(FontSizeText(20.0f), QStringLiteral("20"));  // not "2e+01"
  // Differing sizes (-1) leave the cell empty.
  EXPECT_EQ(FontSizeText(-1.0f), QString());
}

TEST(PaletteTable, FontStyleStepSwitchesOneBit) {
  // Style bits: italic 1, bold 2; kind 0 sets or clears bold, kind 1 italic.
  for (int16_t kind = -1; kind <= 3; ++kind)
    for (int16_t on : {int16_t{0}, int16_t{1}, int16_t{-1}})
      for (int16_t style = 0; style <= 3; ++style) {
        int16_t expected = style;
        const int bit = kind == 0 ? 2 : kind == 1 ? 1 : 0;
        if (bit != 0) expected = static_cast<int16_t>(on != 0 ? (style | bit) : (style & ~bit));
        int16_t s = style;
        FontStyleStep(kind, on, s);
        EXPECT_EQ(s, expected) << "kind " << kind << " on " << on << " style " << style;
      }
  // The cases named for the palette: bold off on 3, italic on on 2, bold on on 2.
  int16_t s = 3;
  FontStyleStep(0, 0, s);
  EXPECT_EQ(s, 1);
  s = 2;
  FontStyleStep(1, 1, s);
  EXPECT_EQ(s, 3);
  s = 2;
  FontStyleStep(0, 1, s);
  EXPECT_EQ(s, 2);
}

TEST(PaletteTable, ColourMarkPlaceAndIndex) {
  // Six columns of 255 twips from 15: index 47 is column 5, row 7.
  EXPECT_EQ(IroMarkPos(47), QPoint(1290, 1800));
  EXPECT_EQ(IroMarkPos(0), QPoint(15, 15));
  EXPECT_EQ(IroMarkPos(7), QPoint(270, 270));
  // A colour outside the palette stands left of the grid.
  EXPECT_EQ(IroMarkPos(-1), QPoint(-240, 15));
  std::array<int32_t, 48> table{};
  for (size_t i = 0; i < table.size(); ++i) table[i] = static_cast<int32_t>(0x010101 * i);
  EXPECT_EQ(PaletteIndexOf(table, 0x010101 * 47), 47);
  EXPECT_EQ(PaletteIndexOf(table, 0x123456), -1);
}

TEST(PaletteTable, FloatingLayoutChosenByWidth) {
  const int fx = 4;
  struct Case {
    int Palette;
    int Width;
    int16_t Layout;
  };
  const Case cases[] = {
      {0, 2 * fx + 667, 0}, {0, 2 * fx + 666, 1}, {0, 2 * fx + 404, 1}, {0, 2 * fx + 403, 2},
      {0, 2 * fx + 352, 2}, {0, 2 * fx + 351, 3}, {0, 2 * fx + 225, 3}, {0, 2 * fx + 224, 4},
      {0, 20, 4},           {1, 2 * fx + 437, 1}, {1, 2 * fx + 436, 2}, {1, 2 * fx + 355, 2},
      {1, 2 * fx + 354, 3}, {1, 2 * fx + 235, 3}, {1, 2 * fx + 234, 4},
  };
  for (const Case& c : cases) EXPECT_EQ(FloatLayoutFor(c.Palette, c.Width, fx), c.Layout) << c.Palette << " " << c.Width;
  EXPECT_EQ(FloatLayoutSize(0, 1), QSize(404, 68));
  EXPECT_EQ(FloatLayoutSize(0, 2), QSize(352, 68));
  EXPECT_EQ(FloatLayoutSize(1, 2), QSize(355, 68));
  EXPECT_EQ(FloatLayoutSize(1, 4), QSize(127, 208));
}

TEST(PaletteTable, ButtonPlacesInTheLayouts) {
  // Standard palette, first floating layout: runs from 3, 101, 176, 228, 303
  // and 378, each button 23 pixels right of the one before, at top 18.
  const PaletteGeometry s1 = StdPaletteGeometry(1);
  const int starts[] = {3, 3, 3, 3, 101, 101, 101, 176, 176, 228, 228, 228, 303, 303, 303, 378};
  const int firsts[] = {0, 0, 0, 0, 4, 4, 4, 7, 7, 9, 9, 9, 12, 12, 12, 15};
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(s1.Buttons[static_cast<size_t>(i)], QPoint(starts[i] + 23 * (i - firsts[i]), 18)) << i;
  EXPECT_EQ(s1.Cells[0], QPoint(408, 17));
  // The docked row starts right of the grip; the monitor stands at 416.
  const PaletteGeometry s0 = StdPaletteGeometry(0);
  EXPECT_EQ(s0.Buttons[0], QPoint(11, 2));
  EXPECT_EQ(s0.Buttons[15], QPoint(386, 2));
  EXPECT_EQ(s0.Cells[1], QPoint(520, 2));
  // Layout 2 (PaletteDock 3): buttons 12..14 and 15 on the second row, then the monitor.
  const PaletteGeometry s3 = StdPaletteGeometry(3);
  EXPECT_EQ(s3.Buttons[12], QPoint(3, 46));
  EXPECT_EQ(s3.Buttons[15], QPoint(78, 46));
  EXPECT_EQ(s3.Cells[0], QPoint(108, 45));
  // Edit palette, narrowest layout: name cell alone, size cell before the
  // style buttons, the zoom cell alone at the bottom.
  const PaletteGeometry e5 = EditPaletteGeometry(5);
  EXPECT_EQ(e5.Cells[0], QPoint(3, 20));
  EXPECT_EQ(e5.Cells[1], QPoint(3, 48));
  EXPECT_EQ(e5.Cells[2], QPoint(3, 188));
  EXPECT_EQ(e5.Buttons[0], QPoint(49, 46));
  EXPECT_EQ(e5.Buttons[17], QPoint(3 + 3 * 23, 158));
  std::vector<int> rows;
  for (size_t i = 0; i < e5.Grooves.size(); ++i)
    if (!e5.GrooveVertical[i]) rows.push_back(e5.Grooves[i].y1());
  EXPECT_EQ(rows, (std::vector<int>{42, 71, 99, 127, 155, 183}));
  // The zoom cell follows the last button by 29 pixels in layouts 1 to 3.
  for (int16_t dock : {int16_t{3}, int16_t{4}}) {
    const PaletteGeometry e = EditPaletteGeometry(dock);
    EXPECT_EQ(e.Cells[2].x(), e.Buttons[17].x() + 29) << dock;
    EXPECT_EQ(e.Cells[2].y(), e.Buttons[17].y() + 2) << dock;
  }
  // Every button inside its floating client area.
  for (int16_t dock = 1; dock <= 5; ++dock)
    for (const PaletteGeometry& g : {StdPaletteGeometry(dock), EditPaletteGeometry(dock)})
      for (const QPoint& p : g.Buttons) {
        EXPECT_LE(p.x() + 23, g.Client.width()) << dock;
        EXPECT_LE(p.y() + 22, g.Client.height()) << dock;
      }
}

TEST(PaletteTable, GroovesStandInFrontOfTheirElements) {
  // A groove's shadow line stands 4 pixels left of a button, 5 left of the
  // monitor, and 5 left of the zoom cell only where that cell ends the first
  // row (docked and the widest floating layout).
  struct Case {
    int palette;
    int16_t dock;
    int x;    // the shadow line
    int top;  // the row it spans
  } cases[] = {
      {0, 0, 105, 2},   // docked, in front of button 4
      {0, 0, 411, 2},   // docked, in front of the monitor
      {0, 1, 403, 18},  // the monitor ending the row
      {0, 3, 103, 46},  // the monitor after button 15 on the second row
      {1, 0, 617, 2},   // docked zoom cell
      {1, 1, 609, 18},  // zoom cell ending the first row
      {1, 2, 172, 46},  // zoom cell after button 17 on a lower row
      {1, 3, 299, 46},
      {1, 4, 172, 74},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "palette " << c.palette << " dock " << c.dock << " x " << c.x);
    const PaletteGeometry g = c.palette == 0 ? StdPaletteGeometry(c.dock) : EditPaletteGeometry(c.dock);
    bool found = false;
    for (size_t i = 0; i < g.Grooves.size(); ++i) {
      const QLine& l = g.Grooves[i];
      if (g.GrooveVertical[i] && l.x1() == c.x && l.y1() <= c.top && l.y2() >= c.top + 20) found = true;
    }
    EXPECT_TRUE(found);
  }
}

TEST(PaletteTable, DockedGroovesHighlightFromTheRowTop) {
  // In the docked row a groove's shadow line runs from y 1 and its highlight,
  // one pixel right of it, from y 0, except in front of the zoom cell, where
  // both start at y 1. Both end at y 23.
  struct Case {
    int palette;
    int shadowX;
    int lightTop;
  } cases[] = {
      {0, 105, 0},  // in front of button 4
      {0, 411, 0},  // in front of the monitor
      {1, 167, 0},  // in front of button 0, after the font-size cell
      {1, 617, 1},  // in front of the zoom cell
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "palette " << c.palette << " x " << c.shadowX);
    const PaletteGeometry g = c.palette == 0 ? StdPaletteGeometry(0) : EditPaletteGeometry(0);
    ASSERT_EQ(g.GrooveLights.size(), g.Grooves.size());
    bool found = false;
    for (size_t i = 0; i < g.Grooves.size(); ++i) {
      if (!g.GrooveVertical[i] || g.Grooves[i].x1() != c.shadowX) continue;
      found = true;
      EXPECT_EQ(g.Grooves[i], QLine(c.shadowX, 1, c.shadowX, 23));
      EXPECT_EQ(g.GrooveLights[i], QLine(c.shadowX + 1, c.lightTop, c.shadowX + 1, 23));
    }
    EXPECT_TRUE(found);
  }
}

TEST(PaletteTable, ToolColumnsAndKeys) {
  const int b = 25;
  const int fx = 4;
  EXPECT_EQ(ToolColumns(2 * fx + b * 3 / 2, b, fx), 1);
  EXPECT_EQ(ToolColumns(2 * fx + 13 * b, b, fx), 12);
  EXPECT_EQ(ToolColumns(2 * fx + 5 * b + 3, b, fx), 5);
  // Five columns: two full rows and one more.
  EXPECT_EQ(ToolPaletteSize(5, b, fx, 4, 14), QSize(5 * b + 8, 3 * b + 8 + 14 + 4));
  EXPECT_EQ(ToolPaletteSize(12, b, fx, 4, 14), QSize(12 * b + 8, b + 8 + 14 + 4));
  // One column: up and down move, left and right do nothing.
  EXPECT_EQ(ToolNeighbour(4, 1, 0, 1), std::optional<int16_t>(5));
  EXPECT_EQ(ToolNeighbour(4, 1, 0, -1), std::optional<int16_t>(3));
  EXPECT_EQ(ToolNeighbour(4, 1, 1, 0), std::nullopt);
  EXPECT_EQ(ToolNeighbour(11, 1, 0, 1), std::nullopt);
  // Twelve columns: the other way round.
  EXPECT_EQ(ToolNeighbour(4, 12, 1, 0), std::optional<int16_t>(5));
  EXPECT_EQ(ToolNeighbour(4, 12, 0, 1), std::nullopt);
  EXPECT_EQ(ToolNeighbour(0, 12, -1, 0), std::nullopt);
  // Five columns: down from 7 falls into the gap of the last row.
  EXPECT_EQ(ToolNeighbour(7, 5, 0, 1), std::nullopt);
  EXPECT_EQ(ToolNeighbour(6, 5, 0, 1), std::optional<int16_t>(11));
  EXPECT_EQ(ToolTabNext(11, false), 0);
  EXPECT_EQ(ToolTabNext(0, true), 11);
  EXPECT_EQ(ToolTabNext(3, false), 4);
}

TEST(PaletteTable, TheRowsOfTheBarAfterAPalettesDrag) {
  // The other palette's top at 48 (row 2) or 22 (row 1); y the outline's top.
  struct Case {
    const char* what;
    bool fromGrip;
    int16_t ownRow, otherRow;
    int otherTop, y;
    int16_t own, other;
  };
  const Case cases[] = {
      {"docked alone", false, 0, 0, 0, 30, 1, 0},
      {"docked above the other", false, 0, 1, 22, 10, 1, 2},
      {"docked with its top on the other's", false, 0, 1, 22, 22, 2, 1},
      {"docked below the other's top, in its row", false, 0, 1, 22, 30, 2, 1},
      {"the first row dropped below the second's top", true, 1, 2, 48, 49, 2, 1},
      {"the first row dropped on the second's top", true, 1, 2, 48, 48, 1, 2},
      {"the second row dropped above the first's top", true, 2, 1, 22, 21, 1, 2},
      {"the second row dropped on the first's top", true, 2, 1, 22, 22, 2, 1},
      {"alone in the bar, dropped low", true, 1, 0, 0, 40, 1, 0},
  };
  for (const Case& c : cases) {
    const DockRows rows = DockRowsAfterDrop(c.fromGrip, c.ownRow, c.otherRow, c.otherTop, c.y);
    EXPECT_EQ(rows.Own, c.own) << c.what;
    EXPECT_EQ(rows.Other, c.other) << c.what;
  }
}

TEST(PaletteTable, TipsTopicsAndCommands) {
  EXPECT_EQ(QString::fromUtf8(ToolDef(0).Tip), QStringLiteral("ﾎﾟｲﾝﾀ"));
  EXPECT_EQ(QString::fromUtf8(ToolDef(9).Tip), QStringLiteral("測定点"));
  for (int i = 0; i < kToolCount; ++i) EXPECT_EQ(ToolDef(i).Topic, 1581 + i);
  // The menu row each command button runs. The fourth standard button,
  // tipped "印刷", runs File row 5 (the layer written as a metafile), not
  // the print row 6.
  EXPECT_EQ(QString::fromUtf8(StdButtonDef(3).Tip), QStringLiteral("印刷"));
  const MenuCmdId standard[kStdButtonCount] = {{1, 0}, {1, 1}, {1, 3}, {1, 5}, {2, 2}, {2, 3}, {2, 4}, {2, 0},
                                               {2, 1}, {5, 0}, {5, 1}, {5, 2}, {5, 3}, {5, 4}, {5, 5}, {7, 0}};
  for (int i = 0; i < kStdButtonCount; ++i) EXPECT_EQ(StdButtonDef(i).Cmd, standard[i]) << "standard button " << i;
  const MenuCmdId edit[kEditButtonCount - 6] = {{4, 6}, {4, 7}, {5, 6}, {5, 7}, {5, 8}, {3, 0},
                                                {3, 1}, {3, 2}, {3, 5}, {3, 6}, {3, 7}, {3, 8}};
  for (int i = 6; i < kEditButtonCount; ++i) EXPECT_EQ(EditButtonDef(i).Cmd, edit[i - 6]) << "edit button " << i;
  for (int i = 0; i < 6; ++i) EXPECT_EQ(EditButtonDef(i).Cmd.Menu, -1) << "edit button " << i;
  EXPECT_EQ(DisplayToggleTip(15, true), QStringLiteral("規制値ﾗｲﾝ非表示"));
  EXPECT_EQ(DisplayToggleTip(17, false), QStringLiteral("等時間日影ﾗｲﾝ表示"));
  EXPECT_EQ(PanelCaption(3), QStringLiteral("標準"));
  EXPECT_EQ(PanelCaption(4), QStringLiteral("編集"));
}

}  // namespace
}  // namespace hgn
