/*
 * Builds the start-up splash as a frameless window of fixed size and paints its logo in code, with
 * no image file. The constructor does its work in one pass: it keeps the window from taking the
 * focus, lays out the frame, the logo and the text labels from twips, and centres the window on
 * the primary screen. SplashLogo keeps no state of its own and draws in fractions of its current
 * size, so the picture follows whatever geometry it is given.
 */
#include "dialogs/splash_window.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

#include "dialogs/number_box.h"

namespace hgn {

namespace {

// The size is fractional because the platform line asks for 14.25 points.
QFont SplashFont(double points) {
  QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
  f.setPointSizeF(points);
  f.setBold(true);
  return f;
}

// The label is sized to its text here because PlaceRightAligned reads its width straight
// afterwards.
QLabel* TextLabel(const QString& text, double points, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  l->setFont(SplashFont(points));
  l->setAttribute(Qt::WA_TranslucentBackground);
  l->adjustSize();
  return l;
}

// A label sized to its text whose right edge stays where a right-aligned
// label of the layout ends.
void PlaceRightAligned(QLabel* label, int leftTw, int topTw, int widthTw) {
  // Both lines placed this way end at pixel 444, from (5160 + 1500) / 15 and (5175 + 1485) / 15,
  // so a wider font grows to the left.
  const int right = (leftTw + widthTw) / 15;
  label->move(right - label->width(), topTw / 15);
}

}  // namespace

QString SplashVersionText(int major, int minor, int revision) {
  return QStringLiteral("Version %1.%2.%3").arg(major).arg(minor).arg(revision);
}

FrmSplash::FrmSplash(int major, int minor, int revision)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFocusPolicy(Qt::NoFocus);
  setCursor(Qt::WaitCursor);
  setFixedSize(TwipsRect(0, 0, 7380, 4245).size());
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(0xE0, 0xE0, 0xE0));
  setPalette(pal);
  setFont(SplashFont(9));

  auto* frame = new QFrame(this);
  frame->setFrameShape(QFrame::Box);
  frame->setFrameShadow(QFrame::Sunken);
  frame->setGeometry(TwipsRect(150, 60, 7080, 4050));
  // The logo is made before the labels because later children of the frame lie above earlier ones;
  // made after them it would cover the text.
  auto* logo = new SplashLogo(frame);
  logo->setGeometry(TwipsRect(240, 360, 6600, 3465));
  auto* maker = TextLabel(QStringLiteral("Hikagenomics"), 12, frame);
  maker->move(TwipsRect(1560, 720, 0, 0).topLeft());
  QPalette mp = maker->palette();
  mp.setColor(QPalette::WindowText, mp.color(QPalette::HighlightedText));
  maker->setPalette(mp);
  auto* platform = TextLabel(QStringLiteral("for Linux"), 14.25, frame);
  PlaceRightAligned(platform, 5160, 3120, 1500);
  version_ = TextLabel(SplashVersionText(major, minor, revision), 12, frame);
  PlaceRightAligned(version_, 5175, 3480, 1485);

  // Without a screen the window simply stays where the platform puts it.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect r = rect();
    r.moveCenter(screen->geometry().center());
    move(r.topLeft());
  }
}

QString FrmSplash::VersionLabel() const { return version_->text(); }

void SplashLogo::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r = rect();
  // The winter sky, the sun low in the south, a building and its long shadow.
  QLinearGradient sky(r.topLeft(), r.bottomLeft());
  sky.setColorAt(0.0, QColor(0x2A, 0x5C, 0x9A));
  sky.setColorAt(1.0, QColor(0xB8, 0xD4, 0xEE));
  p.fillRect(r, sky);
  const double w = r.width();
  const double h = r.height();
  const QRectF ground(0, h * 0.72, w, h * 0.28);
  p.fillRect(ground, QColor(0xD8, 0xD0, 0xB8));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xFF, 0xD8, 0x60));
  p.drawEllipse(QPointF(w * 0.84, h * 0.30), h * 0.09, h * 0.09);
  // The building's foot is at 0.40 + 0.32 = 0.72 of the height, exactly where the ground begins.
  const QRectF building(w * 0.56, h * 0.40, w * 0.12, h * 0.32);
  QPolygonF shadow;
  // The corners go round the outline in order; swapping the last two would cross the sides. The
  // building is painted afterwards, over the shadow's near edge.
  shadow << QPointF(building.left(), h * 0.72) << QPointF(building.right(), h * 0.72)
         << QPointF(w * 0.20, h * 0.95) << QPointF(w * 0.04, h * 0.95);
  p.setBrush(QColor(0x50, 0x50, 0x60, 150));
  p.drawPolygon(shadow);
  p.setBrush(QColor(0xF4, 0xF4, 0xF0));
  p.setPen(QPen(QColor(0x40, 0x40, 0x48), 1.5));
  p.drawRect(building);
  p.setPen(QPen(QColor(0x80, 0x88, 0x90), 1));
  // Five lines at sixths of the height divide the wall into six storeys.
  for (int floor = 1; floor < 6; ++floor) {
    const double y = building.top() + building.height() * floor / 6.0;
    p.drawLine(QPointF(building.left(), y), QPointF(building.right(), y));
  }
  // The program's name across the sky.
  QFont title(QStringLiteral("ＭＳ Ｐゴシック"));
  title.setPixelSize(static_cast<int>(h * 0.11));
  title.setBold(true);
  p.setFont(title);
  p.setPen(Qt::white);
  p.drawText(QRectF(w * 0.05, h * 0.36, w * 0.5, h * 0.2), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("日影図・日影規制"));
}

}  // namespace hgn
