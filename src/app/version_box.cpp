/*
 * Builds a fixed-size dialog from a painted picture, the name, the version text and two buttons.
 * Positions are written in twips and turned into pixels, then shifted or widened where the text
 * needs more room. OK closes the box; the other button gathers the system text at the click and
 * hands it to the caller's callback, so the box shows no message itself.
 */
#include "app/version_box.h"

#include <algorithm>

#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSysInfo>
#include <QtGlobal>

#include "platform/db/db.h"

#ifndef HGN_VERSION
// Must be a string literal, since VersionText puts it inside QStringLiteral; with this default the
// label reads "Ver. 1.0.0".
#define HGN_VERSION "1.0.0"
#endif

namespace hgn {

namespace {

int VersionPx(int twips) { return twips / 15; }

// The product picture: a building and its shadow under the winter sun.
QPixmap ProductPicture(int w, int h) {
  QPixmap pm(w, h);
  pm.fill(QColor(224, 236, 248));
  QPainter p(&pm);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 200, 0));
  p.drawEllipse(QPoint(w / 4, h / 5), w / 8, w / 8);
  // The shadow is painted before the building, which covers their overlap. At 67 by 155 the shadow
  // starts at (22, 135), just under the building's rows 77 to 133.
  p.setBrush(QColor(150, 150, 150));
  p.drawPolygon(QPolygon({QPoint(w / 3, h - 20), QPoint(w - 4, h - 4), QPoint(w - 4, h - 40), QPoint(w * 2 / 3, h - 40)}));
  p.setBrush(QColor(90, 90, 110));
  p.drawRect(QRect(w / 3, h / 2, w / 3, h / 2 - 20));
  return pm;
}

}  // namespace

QString VersionText() { return QStringLiteral("Ver. ") + QStringLiteral(HGN_VERSION); }

QString SystemInfoText() {
  return QSysInfo::prettyProductName() + QLatin1Char('\r') + QStringLiteral("Qt ") +
         QString::fromLatin1(qVersion()) + QLatin1Char('\r') + QStringLiteral("SQLite ") +
         db::EngineVersion();
}

InfFrm::InfFrm(std::function<void(const QString&)> message, QWidget* parent)
    : QDialog(parent), message_(std::move(message)) {
  setWindowTitle(QStringLiteral("Hikagenomicsのﾊﾞｰｼﾞｮﾝ情報"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

  auto* picture = new QLabel(this);
  picture->setFrameStyle(QFrame::Box | QFrame::Plain);
  picture->setGeometry(VersionPx(240), VersionPx(120), VersionPx(1035), VersionPx(2355));
  // The frame takes one pixel on each side, so the label of 69 by 157 gets a picture of 67 by 155.
  picture->setPixmap(ProductPicture(VersionPx(1035) - 2, VersionPx(2355) - 2));

  auto* overName = new QLabel(QStringLiteral("Hikagenomics"), this);
  QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
  f.setPointSize(12);
  // The name stays whole over the picture: a smaller type where it is wider.
  while (f.pointSizeF() > 6.0 && QFontMetrics(f).horizontalAdvance(overName->text()) > VersionPx(975) - 4)
    f.setPointSizeF(f.pointSizeF() - 0.5);
  overName->setFont(f);
  overName->setAlignment(Qt::AlignHCenter);
  overName->setAttribute(Qt::WA_TranslucentBackground);
  overName->setGeometry(VersionPx(270), VersionPx(210), VersionPx(975), VersionPx(300));

  auto* name = new QLabel(QStringLiteral("Hikagenomics"), this);
  name->move(VersionPx(1680), VersionPx(120));
  // The width must be settled here, as the version label's position is worked out from it.
  name->adjustSize();
  version_ = new QLabel(VersionText(), this);
  // After the name, however wide the type makes it.
  version_->move(std::max(VersionPx(2760), name->x() + name->width() + 8), VersionPx(120));
  version_->adjustSize();

  auto* dark = new QFrame(this);
  dark->setGeometry(VersionPx(240), VersionPx(2625), VersionPx(5745) - VersionPx(480) - 6, 1);
  dark->setStyleSheet(QStringLiteral("background: palette(dark);"));
  // Lies one pixel row below the dark line (176 after 175), so that the two read as one groove.
  auto* light = new QFrame(this);
  light->setGeometry(VersionPx(240), VersionPx(2640), VersionPx(5745) - VersionPx(480) - 6, 1);
  light->setStyleSheet(QStringLiteral("background: palette(light);"));

  ok_ = new QPushButton(QStringLiteral("OK"), this);
  ok_->setGeometry(VersionPx(3960), VersionPx(2940), VersionPx(1470), VersionPx(300));
  ok_->setDefault(true);
  sysInfo_ = new QPushButton(QStringLiteral("ｼｽﾃﾑ情報(&S)..."), this);
  sysInfo_->setGeometry(VersionPx(3960), VersionPx(3420), VersionPx(1470), VersionPx(300));
  // The box holds both buttons and the version text whole.
  const int w = std::max(VersionPx(5745) - 6, version_->x() + version_->width() + VersionPx(240));
  // bottom() is the last row inside the button, hence the + 1. The second value is 228 + 20 + 16 =
  // 264, which wins over 259 - 24 = 235.
  setFixedSize(w, std::max(VersionPx(3885) - 24, sysInfo_->geometry().bottom() + 1 + VersionPx(240)));
  connect(ok_, &QPushButton::clicked, this, [this] {
    hide();
    accept();
  });
  connect(sysInfo_, &QPushButton::clicked, this, [this] {
    // Calling an empty callback would throw; without one the button does nothing.
    if (message_) message_(SystemInfoText());
  });
}

void InfFrm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  ok_->setFocus();
}

}  // namespace hgn
