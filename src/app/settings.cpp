/*
 * Builds the program's start values and turns what the running platform reports into the records
 * the program uses. SysInit writes to two places, the conversion state behind Conv() and the
 * caller's SharedSettings, and takes the paper table, the palette and the recent files from the
 * helpers here. It leaves ToolSelColor and SysMetrics alone; ToolSelColorSet and SysMetricsGet are
 * separate calls. Metrics pass from PlatformMetrics through SysMetricsFrom, which chooses the
 * frame size by the version text. MRUAdd changes the list in memory only, and MRUSave carries it
 * to the store.
 */
#include "app/settings.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPalette>
#include <QScreen>
#include <QStyle>
#include <QSysInfo>

#include "geometry/coords.h"
#include "geometry/value_texts.h"
#include "model/rowaccess.h"
#include "platform/text/cp932.h"

namespace hgn {

namespace {

constexpr int32_t SettingsRgb(int r, int g, int b) { return r + 256 * g + 65536 * b; }

QString MruKey(int i) { return kMruSection + QStringLiteral("/MRUName") + QString::number(i + 1); }

}  // namespace

std::array<PaperPair, 7> MakePaperTable() {
  std::array<PaperPair, 7> t{};
  t[0] = PaperPair{1189, 841};
  // Starts at 1 because each size is cut from the one before: 1189 x 841 gives 841 x 594, then 594
  // x 420.
  for (size_t i = 1; i < t.size(); ++i) {
    // The halves (594.5, 148.5) are cut down, not rounded.
    t[i] = PaperPair{t[i - 1].H, static_cast<int16_t>(t[i - 1].W / 2)};
  }
  return t;
}

std::array<int32_t, 48> MakeColorTable() {
  static constexpr int rows[8][6][3] = {
      {{255, 255, 255}, {224, 224, 224}, {192, 192, 192}, {128, 128, 128}, {64, 64, 64}, {0, 0, 0}},
      {{255, 192, 192}, {255, 128, 128}, {255, 0, 0}, {192, 0, 0}, {128, 0, 0}, {64, 0, 0}},
      {{255, 224, 192}, {255, 192, 128}, {255, 128, 0}, {192, 64, 0}, {128, 64, 0}, {128, 64, 64}},
      {{255, 255, 192}, {255, 255, 128}, {255, 255, 0}, {192, 192, 0}, {128, 128, 0}, {64, 64, 0}},
      {{192, 255, 192}, {128, 255, 128}, {0, 255, 0}, {0, 192, 0}, {0, 128, 0}, {0, 64, 0}},
      {{192, 255, 255}, {128, 255, 255}, {0, 255, 255}, {0, 192, 192}, {0, 128, 128}, {0, 64, 64}},
      {{192, 192, 255}, {128, 128, 255}, {0, 0, 255}, {0, 0, 192}, {0, 0, 128}, {0, 0, 64}},
      {{255, 192, 255}, {255, 128, 255}, {255, 0, 255}, {192, 0, 192}, {128, 0, 128}, {64, 0, 64}},
  };
  std::array<int32_t, 48> t{};
  // Stored row by row, six shades to a row: index 8 is row 1, column 2, pure red, and holds 255.
  for (size_t r = 0; r < 8; ++r)
    for (size_t c = 0; c < 6; ++c) t[r * 6 + c] = SettingsRgb(rows[r][c][0], rows[r][c][1], rows[r][c][2]);
  return t;
}

void SysInit(SharedSettings& s, QSettings& store) {
  ConvState& c = Conv();
  // 1440 twips to the inch at the screen's logical resolution.
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Without a screen or a usable resolution 96 dpi is assumed, which gives 1440 / 96 = 15 twips
  // per pixel.
  const double dpiX = screen != nullptr && screen->logicalDotsPerInchX() > 0 ? screen->logicalDotsPerInchX() : 96.0;
  const double dpiY = screen != nullptr && screen->logicalDotsPerInchY() > 0 ? screen->logicalDotsPerInchY() : 96.0;
  c.ScreenTpp = PointXY{Sng(1440.0 / dpiX), Sng(1440.0 / dpiY)};
  c.DeviceTpp = c.ScreenTpp;
  c.PenScale = 1.0f;
  c.PaperOff = PointXY{0.0f, 0.0f};

  s.KeepMaximized = false;
  s.MenuActive = 0;
  s.AltArmed = -1;
  s.MenuKeyMoved = 0;
  // Shell::NextDocNumber raises the counter before returning it, so the first number it hands out
  // is 2.
  s.DocCounter = 1;
  s.DocOrder.assign(1, 0);
  s.MenuBarCurrent = -1;
  s.MenuDropOpen = 0;
  s.HoverIndex = {-1, -1, -1, -1, -1};
  s.PopupState = {-1, -1};
  s.CurrentTool = 0;
  s.ObjListAnchorRow = -1;
  s.Sheet.DefaultPaper = PaperPair{4200, 2970};
  s.Sheet.PaperTable = MakePaperTable();
  s.ClickPoints = {};
  s.Sheet.DefaultFont = FontRec{QStringLiteral("ＭＳ Ｐゴシック"), 10.5f, 0, false, false};
  MRULoad(s.MRUList, store);
  s.Sheet.ZoomSteps = {35, 25, 50, 75, 100, 200, 400, 35};
  s.ColorTable = MakeColorTable();
}

void ToolSelColorSet(SharedSettings& s, int32_t buttonFace, int32_t buttonHighlight) {
  s.ToolSelColor = ColorMean(buttonFace, buttonHighlight);
}

SysMetricsRec SysMetricsFrom(const RawMetrics& raw, const QString& platformVersion) {
  SysMetricsRec m;
  m.DlgFrameX = raw.DlgFrameX;
  m.DlgFrameY = raw.DlgFrameY;
  // The whole text must match; any other version text keeps the sizing frame's own measure.
  if (platformVersion == QStringLiteral("Windows 95")) {
    m.FrameX = raw.DlgFrameX;
    m.FrameY = raw.DlgFrameY;
  } else {
    m.FrameX = raw.FrameX;
    m.FrameY = raw.FrameY;
  }
  m.CaptionY = raw.CaptionY;
  m.MenuY = raw.MenuY;
  m.HScrollY = raw.HScrollY;
  m.MenuFont = raw.MenuFont;
  return m;
}

RawMetrics PlatformMetrics() {
  RawMetrics r;
  const QStyle* st = QApplication::style();
  if (st == nullptr) return r;
  // The lower bound of 1 keeps a style that reports no frame from yielding a zero or negative
  // size.
  r.FrameX = r.FrameY = std::max(1, st->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth));
  r.DlgFrameX = r.DlgFrameY = std::max(1, st->pixelMetric(QStyle::PM_DefaultFrameWidth) + 1);
  r.CaptionY = std::max(1, st->pixelMetric(QStyle::PM_TitleBarHeight));
  r.HScrollY = static_cast<int16_t>(std::max(1, st->pixelMetric(QStyle::PM_ScrollBarExtent)));
  const QFont menuFont = QApplication::font("QMenuBar");
  r.MenuY = static_cast<int16_t>(QFontMetrics(menuFont).height() + 2 * st->pixelMetric(QStyle::PM_MenuBarVMargin) +
                                 2 * st->pixelMetric(QStyle::PM_MenuBarPanelWidth));
  // The platform's description of the menu font, as the row access layer
  // converts it: the height in pixels, bold only at weight 700.
  LogFontFields lf;
  const text::Cp932Encoded face = text::ToCp932(menuFont.family());
  lf.lfFaceName = face.bytes;
  // Negative by the LOGFONT convention: the height is that of the characters, not of the line
  // cell. QFontInfo supplies the pixels because QFont::pixelSize() is -1 for a font sized in
  // points.
  lf.lfHeight = -QFontInfo(menuFont).pixelSize();
  lf.lfWeight = menuFont.weight();
  lf.lfItalic = menuFont.italic() ? 1 : 0;
  lf.lfUnderline = menuFont.underline() ? 1 : 0;
  lf.lfStrikeOut = menuFont.strikeOut() ? 1 : 0;
  LogFontToRec(lf, r.MenuFont);
  // A face name without a CP932 form is kept as the platform gives it.
  if (!face.ok()) r.MenuFont.Fn = menuFont.family();
  return r;
}

void SysMetricsGet(SysMetricsRec& m) { m = SysMetricsFrom(PlatformMetrics(), WindowsVersion()); }

QString WindowsVersion() { return QSysInfo::prettyProductName().trimmed(); }

void MRUAdd(std::array<QString, 4>& list, const QString& name) {
  // Paths are compared exactly: letter case tells files apart here.
  bool matched = false;
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i] != name) continue;
    matched = true;
    // Runs from the match towards the top, so each entry is copied before it is overwritten;
    // adding C to A, B, C, D gives C, A, B, D. The test comes before the decrement, so the
    // unsigned index stops at 0 and a match at the top moves nothing.
    for (size_t k = i; k-- > 0;) list[k + 1] = list[k];
  }
  // A new name pushes everything down one place: E added to A, B, C, D gives E, A, B, C.
  if (!matched)
    for (size_t k = list.size() - 1; k-- > 0;) list[k + 1] = list[k];
  list[0] = name;
}

void MRULoad(std::array<QString, 4>& list, QSettings& store) {
  for (int i = 0; i < 4; ++i) list[static_cast<size_t>(i)] = store.value(MruKey(i), QString()).toString();
}

void MRUSave(const std::array<QString, 4>& list, QSettings& store) {
  // Empty entries are written too, so a slot that has been cleared replaces its old name in the
  // store.
  for (int i = 0; i < 4; ++i) store.setValue(MruKey(i), list[static_cast<size_t>(i)]);
  // setValue may only change QSettings' cache; sync writes it out now.
  store.sync();
}

}  // namespace hgn
