#pragma once
// The program's process-wide settings, filled once at start-up: the sheet
// settings (paper, zoom steps, default font), the 48-colour palette, the
// recent-file list, the open-window list, the start values of the main
// window's menu and button state, the tool selection colour and the metrics
// of the window frames. One instance lives for the whole run (Shell).

#include <array>
#include <cstdint>
#include <vector>

#include <QSettings>
#include <QString>

#include "geometry/point.h"
#include "ui/document/shell_services.h"

namespace hgn {

struct SharedSettings {
  SheetSettings Sheet;
  std::array<int32_t, 48> ColorTable{};
  std::array<QString, 4> MRUList;
  std::array<PointXY, 4> ClickPoints{};
  int16_t DocCounter = 1;
  std::vector<int16_t> DocOrder{0};
  bool KeepMaximized = false;
  int16_t CurrentTool = 0;
  std::array<int16_t, 5> HoverIndex{-1, -1, -1, -1, -1};
  int16_t MenuActive = 0;
  int16_t AltArmed = -1;
  int16_t MenuKeyMoved = 0;
  int16_t MenuBarCurrent = -1;
  int16_t MenuDropOpen = 0;
  std::array<int16_t, 2> PopupState{-1, -1};
  int16_t ObjListAnchorRow = -1;
  int32_t ToolSelColor = 0;
  SysMetricsRec SysMetrics;
};

// The fixed names of the per-user settings store; the recent files are kept
// in the section named after the program's title.
inline const QString kOrganizationName = QStringLiteral("Hikagenomics");
inline const QString kApplicationName = QStringLiteral("Hikagenomics");
inline const QString kMruSection = QStringLiteral("Hikagenomics");

// Fills the settings; the recent files come from the store.
void SysInit(SharedSettings& s, QSettings& store);
// The paper sizes A0 to A6: each long side the previous short side, each
// short side the previous long side halved and cut down.
std::array<PaperPair, 7> MakePaperTable();
// The palette, red in the low byte.
std::array<int32_t, 48> MakeColorTable();

// The colour midway between button face and highlight, channel by channel.
void ToolSelColorSet(SharedSettings& s, int32_t buttonFace, int32_t buttonHighlight);

// The platform's metrics as the program uses them; with the version text
// "Windows 95" the sizing frame is the dialog frame.
struct RawMetrics {
  int32_t FrameX = 4;
  int32_t FrameY = 4;
  int32_t DlgFrameX = 3;
  int32_t DlgFrameY = 3;
  int32_t CaptionY = 18;
  int16_t MenuY = 19;
  int16_t HScrollY = 17;
  FontRec MenuFont;
};
SysMetricsRec SysMetricsFrom(const RawMetrics& raw, const QString& platformVersion);
// The metrics of the running style and screen.
RawMetrics PlatformMetrics();
void SysMetricsGet(SysMetricsRec& m);
// The platform's name and version ("" when it cannot be read).
QString WindowsVersion();

// Puts the name at the top of the list; an entry equal to it (exactly:
// letter case counts) is taken out, else the oldest entry goes.
void MRUAdd(std::array<QString, 4>& list, const QString& name);
// Reads and writes the keys "MRUName1" to "MRUName4" (missing keys read as "").
void MRULoad(std::array<QString, 4>& list, QSettings& store);
void MRUSave(const std::array<QString, 4>& list, QSettings& store);

}  // namespace hgn
