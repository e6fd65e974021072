#pragma once
// The splash window shown while the program starts: the logo, the maker's
// line, the platform line and the version. It takes no input and is closed
// as soon as the main window is shown.

#include <cstdint>

#include <QString>
#include <QWidget>

class QLabel;

namespace hgn {

// "Version " and the three parts of the version, as plain decimal numbers.
[[nodiscard]] QString SplashVersionText(int major, int minor, int revision);

class FrmSplash : public QWidget {
  Q_OBJECT
 public:
  // The window of the given version, centred on the screen.
  FrmSplash(int major, int minor, int revision);
  [[nodiscard]] QString VersionLabel() const;

 private:
  QLabel* version_ = nullptr;
};

// The logo: the sun over a building and the shadow it casts.
class SplashLogo : public QWidget {
  Q_OBJECT
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace hgn
