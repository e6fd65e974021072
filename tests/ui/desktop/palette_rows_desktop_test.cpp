// The two palettes docked under the menu bar, hidden and shown again from the
// View menu: the palette that comes back takes the row below the one that
// stayed.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDockWidget>
#include <QLabel>
#include <QToolButton>

#include "ui/desktop/desktop_fixture.h"
#include "ui/mainwindow/main_palettes.h"

namespace hgn {
namespace {

class PaletteRowsDesktop : public testing::AnsweringProgram {
 protected:
  QDockWidget* Std() { return main_->Palettes().Panel(3); }
  QDockWidget* Edit() { return main_->Palettes().Panel(4); }
  // The row of a docked palette by its place on the screen.
  static int Top(const QDockWidget* d) { return d->mapToGlobal(QPoint(0, 0)).y(); }
};

TEST_F(PaletteRowsDesktop, APaletteShownAgainTakesTheRowBelowTheOther) {
  const struct {
    const char* Row;
    int Palette;  // 3 standard, 4 edit
  } cases[] = {{"標準ﾊﾟﾚｯﾄ", 3}, {"編集ﾊﾟﾚｯﾄ", 4}, {"標準ﾊﾟﾚｯﾄ", 3}};
  for (const auto& c : cases) {
    QDockWidget* own = main_->Palettes().Panel(c.Palette);
    QDockWidget* other = main_->Palettes().Panel(7 - c.Palette);
    ASSERT_FALSE(own->isFloating());
    ASSERT_FALSE(other->isFloating());
    ASSERT_TRUE(Menu(QStringLiteral("表示"), QString::fromUtf8(c.Row)));
    HGN_WAIT_FOR(own->isHidden(), std::string("the palette stayed shown: ") + c.Row);
    x.Settle();
    const int otherTop = Top(other);
    ASSERT_TRUE(Menu(QStringLiteral("表示"), QString::fromUtf8(c.Row)));
    HGN_WAIT_FOR(own->isVisible(), std::string("the palette did not come back: ") + c.Row);
    HGN_EXPECT_WAIT_FOR(Top(own) > Top(other), std::string("the palette came back above the other: ") + c.Row);
    // The one that stayed keeps the first row.
    EXPECT_EQ(Top(other), otherTop) << c.Row;
  }
}

// The docked rows at three widths of the main window, the widest again at
// the end: every button and cell stands where the row puts it from the
// panel's left edge; a narrow window hides each button and font cell whose
// right edge comes within 11 pixels of the panel's end (the first standard
// button always shows), and the monitor and the zoom cell while the row is
// cut off.
TEST_F(PaletteRowsDesktop, TheDockedRowsKeepTheirPlacesAndANarrowWindowHidesWhatPassesTheirEnd) {
  MainPalettes& pal = main_->Palettes();
  const int stdLeft[16] = {11, 34, 57, 80, 109, 132, 155, 184, 207, 236, 259, 282, 311, 334, 357, 386};
  const int editLeft[18] = {171, 194, 217, 246, 269, 292, 321, 344, 373, 396, 419, 448, 471, 494, 523, 546, 569, 592};
  const struct {
    int Left;
    int Width;
  } cells[3] = {{11, 114}, {125, 40}, {622, 48}};
  main_->showNormal();
  for (int width : {1000, 450, 300, 1000}) {
    SCOPED_TRACE(width);
    main_->resize(width, main_->height());
    HGN_WAIT_FOR(main_->width() == width && Std()->width() == width && Edit()->width() == width,
                 "the docked rows are " + std::to_string(Std()->width()) + " and " + std::to_string(Edit()->width()) +
                     " wide");
    x.Settle();
    const bool cut = width < 675;
    for (int i = 0; i < 16; ++i) {
      const QToolButton* b = pal.MButton(i);
      EXPECT_EQ(b->mapTo(Std(), QPoint(0, 0)), QPoint(stdLeft[i], 2)) << "standard button " << i;
      EXPECT_EQ(b->isVisible(), i == 0 || width >= stdLeft[i] + 23 + 11) << "standard button " << i;
    }
    for (int i = 0; i < 18; ++i) {
      const QToolButton* b = pal.EButton(i);
      EXPECT_EQ(b->mapTo(Edit(), QPoint(0, 0)), QPoint(editLeft[i], 2)) << "edit button " << i;
      EXPECT_EQ(b->isVisible(), width >= editLeft[i] + 23 + 11) << "edit button " << i;
    }
    for (int c = 0; c < 3; ++c) {
      const QComboBox* cell = pal.TxtDai(c);
      EXPECT_EQ(cell->mapTo(Edit(), QPoint(0, 0)), QPoint(cells[c].Left, 4)) << "text cell " << c;
      EXPECT_EQ(cell->isVisible(), c == 2 ? !cut : width >= cells[c].Left + cells[c].Width + 11) << "text cell " << c;
    }
    EXPECT_EQ(pal.MoniLbl(0)->isVisible(), !cut);
    EXPECT_EQ(pal.MoniLbl(1)->isVisible(), !cut);
  }
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace hgn

namespace hgn {
namespace {

// The tool palette sized by the user's drag of its right edge: as many
// columns as fit, and the panel fitted to the buttons.
class ToolPaletteDesktop : public testing::AnsweringProgram {};

TEST_F(ToolPaletteDesktop, DraggingTheRightEdgeLaysTheToolsOutInTheColumnsThatFit) {
  MainPalettes& pal = main_->Palettes();
  QDockWidget* panel = pal.Panel(2);
  HGN_WAIT_FOR(panel->isVisible() && panel->isFloating(), "the tool palette is not shown");
  ASSERT_EQ(pal.ToolColumnsNow(), 2);
  const int tool = pal.Tool(0)->width();
  // The edge pulled out to room for thirteen buttons: twelve columns, one row.
  const QRect outer = panel->frameGeometry();
  const int y = outer.top() + outer.height() / 2;
  x.Drag(QPoint(outer.right(), y), QPoint(outer.left() + 13 * tool + tool / 2, y));
  HGN_EXPECT_WAIT_FOR(pal.ToolColumnsNow() == 12, "columns: " + std::to_string(pal.ToolColumnsNow()));
  HGN_EXPECT_WAIT_FOR(pal.Tool(11)->mapToGlobal(QPoint()).y() == pal.Tool(0)->mapToGlobal(QPoint()).y(),
                      "the last tool is not in the first row");
  // The panel fits the row: no room beside the last button.
  HGN_EXPECT_WAIT_FOR(panel->widget()->width() == 12 * tool, "content width: " + std::to_string(panel->widget()->width()));
  // Pulled in to a button and a half: one column.
  const QRect wide = panel->frameGeometry();
  const int y2 = wide.top() + wide.height() / 2;
  x.Drag(QPoint(wide.right(), y2), QPoint(wide.left() + tool + tool / 2, y2));
  HGN_EXPECT_WAIT_FOR(pal.ToolColumnsNow() == 1, "columns: " + std::to_string(pal.ToolColumnsNow()));
  HGN_EXPECT_WAIT_FOR(pal.Tool(1)->mapToGlobal(QPoint()).y() > pal.Tool(0)->mapToGlobal(QPoint()).y(),
                      "the second tool is not below the first");
  // No wider than the caption needs.
  HGN_EXPECT_WAIT_FOR(panel->widget()->width() <= std::max(tool, panel->titleBarWidget()->sizeHint().width()),
                      "content width: " + std::to_string(panel->widget()->width()));
}

}  // namespace
}  // namespace hgn
