#pragma once
// The property grids of the main window's panels as the user works them: a
// row picked by its caption, a text typed into its editor (Japanese as the
// input method commits it) and Enter.

#include <gtest/gtest.h>

#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>

#include "ui/mainwindow/grid_panels.h"

namespace hgn::testing {

// Typed: plain keys for ASCII, anything else as the input method commits it.
inline void TypeText(QWidget* w, const QString& text) {
  bool ascii = true;
  for (const QChar c : text) ascii = ascii && c.unicode() < 0x80;
  if (ascii) {
    QTest::keyClicks(w, text);
    return;
  }
  QInputMethodEvent ime;
  ime.setCommitString(text);
  QApplication::sendEvent(w, &ime);
}

// Grid i (0 the project window's, 1 the layer window's) on the row of the caption.
inline void GridRowOf(GridPanels& grids, int i, const QString& caption) {
  PropertyGrid& g = i == 0 ? grids.ProjectGrid() : grids.ObjectGrid();
  const int row = g.RowOf(caption);
  ASSERT_GE(row, 0) << caption.toStdString();
  grids.Table(i).setCurrentCell(row, 0);
  QApplication::processEvents();
}

// The text typed over grid i's editor, then Enter.
inline void GridType(GridPanels& grids, int i, const QString& text) {
  QLineEdit& e = grids.Editor(i);
  e.selectAll();
  QTest::keyClick(&e, Qt::Key_Delete);
  TypeText(&e, text);
  QTest::keyClick(&e, Qt::Key_Return);
  QApplication::processEvents();
}

}  // namespace hgn::testing
