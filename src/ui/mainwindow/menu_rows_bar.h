#pragma once
// The main window's menu bar: its boxes in rows within the bar's width, a
// box that does not fit on a row starting the next one, so that every box
// stays shown however narrow the main window is. A maximised drawing
// window's caption icon stands at the start of the first row and its
// caption buttons at the end of the last row, or on a row of their own when
// they do not fit after the last box. The bar is as high as its rows.
//
// While the boxes take one row the bar is the toolkit's own menu bar. In
// rows, the toolkit's bar keeps running the menus (the keys, the open
// drop-down, the mnemonics) on boxes one pixel wide, all of them on one
// row; this bar draws the boxes in their rows, hands each press and move on
// a box to the toolkit's bar at that box's place there, and opens each
// drop-down under its box.

#include <vector>

#include <QMenuBar>
#include <QRect>
#include <QSize>

class QStyle;

namespace hgn {

// The boxes' places in rows, from their widths alone.
struct MenuRowsInput {
  std::vector<int> Widths;  // each box's width; 0 for a box not shown
  int Spacing = 0;          // between two boxes of a row
  int FirstX = 0;           // the first row's first box starts here
  int RowX = 0;             // every further row starts here
  int Right = 0;            // a box fits on a row when it ends at or before this
  int Top = 0;              // the first row's top
  int RowHeight = 0;
  int ButtonsWidth = 0;     // the caption buttons' width; 0 when none are shown
  int ButtonsRight = 0;     // where the caption buttons end
};
struct MenuRowsPlaces {
  std::vector<QRect> Boxes;  // an empty rectangle for a box not shown
  QRect Buttons;             // empty when none are shown
  int Rows = 1;
};
// A box that does not fit after the one before starts a new row, also the
// first box and also a box that does not fit on a row of its own; the
// caption buttons go after the last box when they fit there, else on a row
// of their own, against the right edge.
[[nodiscard]] MenuRowsPlaces MenuRowsPlace(const MenuRowsInput& in);

class MenuRowsBar : public QMenuBar {
  Q_OBJECT
 public:
  explicit MenuRowsBar(QWidget* parent = nullptr);

  // Where the bar shows the box of a menu (its action); empty for none.
  Q_INVOKABLE QRect BoxRect(QAction* box) const;
  // The box under a point of the bar; nullptr for none.
  [[nodiscard]] QAction* BoxAt(QPoint at) const;
  // The rows the boxes take at the bar's width.
  [[nodiscard]] int Rows() const { return rows_; }
  // The size the style gives a box of `widget` (the toolkit's boxes of a
  // bar in rows are one pixel wide): for the style's size of a menu-bar item.
  [[nodiscard]] static QSize BaseBoxSize(const QWidget* widget, QSize size);

  int heightForWidth(int width) const override;

 protected:
  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void actionEvent(QActionEvent* e) override;
  void changeEvent(QEvent* e) override;

 private:
  struct Metrics {
    int Panel = 0;      // the bar's frame
    int Margin = 0;     // left and right of the boxes
    int Top = 0;        // above the first row
    int Below = 0;      // the space below the last row, with the frame and margin
    int Spacing = 0;
    int RowHeight = 0;
    std::vector<int> Widths;
  };
  [[nodiscard]] Metrics Measure() const;
  [[nodiscard]] MenuRowsPlaces Place(int width, const Metrics& m) const;
  // The boxes placed at the bar's width; the toolkit's bar told when they
  // go into rows or back onto one, the layout when the rows change.
  void Relayout();
  // The point of the toolkit's bar that stands for a point of this one.
  [[nodiscard]] QPoint BasePoint(QPoint at) const;

  mutable bool measuring_ = false;
  bool inRows_ = false;
  bool placing_ = false;
  int rows_ = 1;
  std::vector<QRect> boxes_;
};

}  // namespace hgn
