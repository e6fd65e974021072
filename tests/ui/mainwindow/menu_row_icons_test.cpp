// The rows of the drop-down menus carry the glyph of the palette button that
// runs the same command, taken from the row's picture code in the menu
// database; rows without a picture, and the mark rows, show none.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QToolButton>

#include "ui/mainwindow/main_menus.h"
#include "ui/mainwindow/main_palettes.h"
#include "ui/mainwindow/main_window.h"
#include "ui/support/main_window_fixture.h"

namespace hgn {
namespace {

class MenuRowIcons : public testing::MainWindowTest {};

QImage Picture(const QIcon& icon) { return icon.pixmap(16, 16).toImage(); }

TEST_F(MenuRowIcons, RowsShowTheGlyphOfTheirPaletteButton) {
  struct Case {
    int16_t menu;
    int16_t slot;
    char palette;  // 'S' standard, 'E' edit, '-' no icon
    int button;
  };
  const Case cases[] = {
      {1, 0, 'S', 0},   // new project
      {1, 3, 'S', 2},   // save
      {1, 5, 'S', 3},   // the layer as a metafile, which the fourth button runs
      {1, 6, '-', 0},   // print: no button of its own
      {1, 2, '-', 0},   // close: no picture
      {2, 0, 'S', 7},   // undo
      {2, 1, 'S', 8},   // repeat
      {2, 2, 'S', 4},   // cut
      {2, 4, 'S', 6},   // paste
      {3, 0, 'E', 11},  // project window
      {3, 3, '-', 0},   // standard palette: a mark row
      {3, 5, 'E', 14},  // site contours
      {3, 8, 'E', 17},  // equal-time shadow lines
      {4, 3, 'E', 3},   // align left
      {4, 7, 'E', 7},   // send to back
      {5, 0, 'S', 9},   // cross cut
      {5, 5, 'S', 14},  // dissolve a solid
      {5, 8, 'E', 10},  // enlarge or shrink
      {6, 0, '-', 0},   // tile
      {7, 0, 'S', 15},  // help contents
  };
  MainPalettes& pal = main->Palettes();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "menu " << c.menu << " slot " << c.slot);
    main->Menus().Fill(c.menu);
    QApplication::processEvents();
    QAction* row = main->Menus().RowAction(c.menu, c.slot);
    ASSERT_NE(row, nullptr);
    if (c.palette == '-') {
      EXPECT_TRUE(row->icon().isNull());
      continue;
    }
    ASSERT_FALSE(row->icon().isNull());
    const QToolButton* b = c.palette == 'S' ? pal.MButton(c.button) : pal.EButton(c.button);
    EXPECT_EQ(Picture(row->icon()), Picture(b->icon()));
  }
}

}  // namespace
}  // namespace hgn
