/*
 * Keeps the activation order of windows in a vector whose element 0 is a filler, and lets the user
 * choose from a list of captions in that order. The dialog itself knows rows only: OK turns the
 * chosen row into a position and passes it to the callback.
 */
#include "app/window_list.h"

#include <algorithm>

#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace hgn {

void DocOrderSet(std::vector<int16_t>& order, int16_t operation, int16_t number) {
  // With element 0 present, begin() + 1 is valid below even when no number is listed.
  if (order.empty()) order.push_back(0);
  const auto first = std::find(order.begin() + 1, order.end(), number);
  switch (operation) {
    case 0:
      order.insert(order.begin() + 1, number);
      break;
    case 1:
      // The rotation keeps the order of the others: {0, 5, 3, 7} with number 7 becomes {0, 7, 5,
      // 3}.
      if (first != order.end()) std::rotate(order.begin() + 1, first, first + 1);
      break;
    case 2:
      if (first != order.end()) order.erase(first);
      break;
    default:
      break;
  }
}

namespace {
// Twips at 15 to the pixel.
int ListPx(int twips) { return twips / 15; }
}  // namespace

WinFrm::WinFrm(const QStringList& captions, std::function<void(int16_t)> activate, QWidget* parent)
    : QDialog(parent), activate_(std::move(activate)) {
  setWindowTitle(QStringLiteral("ｳｨﾝﾄﾞｳの選択"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setFixedSize(ListPx(4680) - 6, ListPx(2640) - 24);
  auto* label = new QLabel(QStringLiteral("ｳｨﾝﾄﾞｳ(&A)："), this);
  label->move(ListPx(120), ListPx(120));
  list_ = new QListWidget(this);
  list_->setGeometry(ListPx(120), ListPx(435), ListPx(2895), ListPx(2040));
  label->setBuddy(list_);
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  auto* cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
  ok->setGeometry(ListPx(3180), ListPx(435), ListPx(1215), ListPx(345));
  cancel->setGeometry(ListPx(3180), ListPx(900), ListPx(1215), ListPx(345));
  ok->setDefault(true);
  list_->addItems(captions);
  if (!captions.isEmpty()) list_->setCurrentRow(static_cast<int>(captions.size()) - 1);
  connect(ok, &QPushButton::clicked, this, [this] {
    // Row 0 is position 1, as element 0 of the order is unused; an empty list gives row -1 and
    // activates nothing. The box is hidden first, so it is off the screen while the callback runs.
    const int row = list_->currentRow();
    hide();
    if (row >= 0 && activate_) activate_(static_cast<int16_t>(row + 1));
    accept();
  });
  connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
}

void WinFrm::keyReleaseEvent(QKeyEvent* event) {
  // A released Alt does not reach the main window's menu bar.
  if (event->key() == Qt::Key_Alt) {
    event->accept();
    return;
  }
  QDialog::keyReleaseEvent(event);
}

}  // namespace hgn
