/*
 * Enlarges a dialog that is already laid out. FrameContentsFit grows one group box downwards, and
 * CaptionFit widens the dialog to what CaptionWidth measures. Both shift only direct children that
 * already exist, so they belong after the controls are made, and both change nothing where there
 * is room enough.
 */
#include "dialogs/dialog_fit.h"

#include <algorithm>

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QStyle>
#include <QStyleOptionGroupBox>

namespace hgn {

void FrameContentsFit(QDialog& dialog, QGroupBox& frame) {
  QStyleOptionGroupBox opt;
  opt.initFrom(&frame);
  opt.text = frame.title();
  opt.lineWidth = 1;
  opt.midLineWidth = 0;
  opt.textAlignment = frame.alignment();
  opt.subControls = QStyle::SC_GroupBoxFrame | (frame.title().isEmpty() ? QStyle::SC_None : QStyle::SC_GroupBoxLabel);
  const QRect contents = frame.style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxContents, &frame);
  const QList<QWidget*> inside = frame.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
  if (inside.isEmpty()) return;
  int first = frame.height();
  for (const QWidget* w : inside) first = std::min(first, w->y());
  // With the contents area starting at 20 and the highest control at 15, lack is 20 + 1 - 15 = 6.
  const int lack = contents.top() + 1 - first;
  if (lack <= 0) return;
  for (QWidget* w : inside) w->move(w->x(), w->y() + lack);
  // Taken before the resize, because the controls below still stand relative to the old bottom
  // edge.
  const int frameBottom = frame.y() + frame.height();
  frame.resize(frame.width(), frame.height() + lack);
  for (QWidget* w : dialog.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    if (w != &frame && w->y() >= frameBottom) w->move(w->x(), w->y() + lack);
  dialog.setFixedSize(dialog.width(), dialog.height() + lack);
}

int CaptionWidth(const QString& caption) {
  // The title in a bold face, the window menu's icon and three title
  // buttons beside it, and the frame's edges.
  QFont bold = QApplication::font();
  bold.setBold(true);
  const QFontMetrics fm(bold);
  // A font height of 16 gives 4 * 26 + 40 = 144 pixels beside the text.
  const int buttons = 4 * (fm.height() + 10) + 40;
  return fm.horizontalAdvance(caption) + buttons;
}

void CaptionFit(QDialog& dialog) {
  const int extra = CaptionWidth(dialog.windowTitle()) - dialog.width();
  if (extra <= 0) return;
  for (QWidget* w : dialog.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    w->move(w->x() + extra / 2, w->y());
  dialog.setFixedSize(dialog.width() + extra, dialog.height());
}

}  // namespace hgn
