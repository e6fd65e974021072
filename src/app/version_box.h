#pragma once
// The version box of the Help menu: the product's picture, name and version.
// Its system-information button shows the platform and the versions of Qt
// and SQLite the program runs on.

#include <functional>

#include <QDialog>
#include <QString>

class QPushButton;
class QLabel;

namespace hgn {

// "Ver. " and major.minor.revision of the program.
QString VersionText();
// The lines the system-information button shows.
QString SystemInfoText();

class InfFrm : public QDialog {
  Q_OBJECT
 public:
  // `message` shows a text from inside the box (the dialog bracket).
  explicit InfFrm(std::function<void(const QString&)> message, QWidget* parent = nullptr);
  QLabel* VersionLabel() const { return version_; }
  QPushButton* OkButton() const { return ok_; }
  QPushButton* SysInfoButton() const { return sysInfo_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QLabel* version_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* sysInfo_ = nullptr;
  std::function<void(const QString&)> message_;
};

}  // namespace hgn
