#pragma once
// The list of open drawing windows, most recently activated first (element 0
// unused), and the window-list dialog of the Window menu.

#include <cstdint>
#include <functional>
#include <vector>

#include <QDialog>
#include <QStringList>

class QListWidget;

namespace hgn {

// 0 inserts the number at the front, 1 moves it to the front, 2 removes it.
// A number that is not in the list is left alone by 1 and 2; any other
// operation does nothing.
void DocOrderSet(std::vector<int16_t>& order, int16_t operation, int16_t number);

// The window-list dialog: the captions of the open drawing windows, active
// first, with the one activated longest ago selected.
class WinFrm : public QDialog {
  Q_OBJECT
 public:
  // `activate` receives the chosen position (1..n) of DocOrder.
  WinFrm(const QStringList& captions, std::function<void(int16_t)> activate, QWidget* parent = nullptr);
  QListWidget* List() const { return list_; }

 protected:
  void keyReleaseEvent(QKeyEvent* event) override;

 private:
  QListWidget* list_ = nullptr;
  std::function<void(int16_t)> activate_;
};

}  // namespace hgn
