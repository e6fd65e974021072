#pragma once
// Small drawing jobs for other parts of the program: a closed polygon in
// pixels, the progress bar of file reading, a pair of time shadows, and the
// blanking of report tables and sites before they are drawn again. They draw
// straight onto the device context they are given.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include <QString>

#include "platform/gdi/dc.h"

namespace hgn {

// Closed polygon through (xs[i], ys[i]), i = 0 to lastIndex, device pixels:
// filled with the colour when filled is true, then outlined with a one-pixel
// pen of the colour.
void DrawPolygonPx(gdi::Dc& dc, std::span<const int32_t> xs, std::span<const int32_t> ys, int32_t lastIndex,
                   bool filled, gdi::Rgb color);

// The main window's progress bar while a project file is read.
class LoadBarView {
 public:
  virtual ~LoadBarView() = default;
  // The total (the file's length) as text, as the reader left it.
  [[nodiscard]] virtual QString TotalText() const = 0;
  [[nodiscard]] virtual int32_t Width() const = 0;
  // Sets the filled bar's width and repaints it at once.
  virtual void SetBarWidth(int32_t width) = 0;
};

// Width of the filled bar = (Width - 8) x position / total; an unknown or zero
// total shows an empty bar.
void LoadBarSet(LoadBarView& bar, int32_t position);

// A row of table Table, from position 1.
struct ReportTableRow {
  int32_t Position = 0;
  bool Disp = false;
  int16_t CData = 0;
  int16_t LayerNo = 0;  // the table's own layer, whose data CData 0 shows
};

// A row of a layer's list LB(n).
struct ListRow {
  int16_t Obj = 0;
  int32_t Dms = 0;
  bool Dsp = false;
};

// The working database and the renderers these jobs reach; implemented by the
// document's drawing code. Reads give nullopt when the database fails.
class DrawServicesHost {
 public:
  virtual ~DrawServicesHost() = default;
  [[nodiscard]] virtual bool TableExists(const QString& name) = 0;
  // Every segment of the table in the colour; normal false draws in white in
  // copy mode.
  virtual void DrawSegTable(gdi::Dc& dc, const QString& name, gdi::Rgb color, bool normal) = 0;
  [[nodiscard]] virtual std::optional<std::vector<ReportTableRow>> ReadReportTables() = 0;
  virtual void DrawTableBox(gdi::Dc& dc, int32_t row) = 0;
  [[nodiscard]] virtual std::optional<std::vector<ListRow>> ReadListRows(int16_t layer) = 0;
  virtual void ErasePlotObj(gdi::Dc& dc, int16_t layer, int32_t row) = 0;
};

// The drawing colour of shadow level 0 to 16 (level i is i half-hours).
gdi::Rgb QBColorRgb(int16_t level);

// Time shadows of level and 16 - level (level 8 alone), each in its colour;
// a table that does not exist draws nothing.
void DrawTmShadowPair(gdi::Dc& dc, DrawServicesHost& host, int16_t layer, int16_t level);
// Blanks the box of every shown report table on the data of the layer.
[[nodiscard]] bool DrawLayerTableBoxes(gdi::Dc& dc, DrawServicesHost& host, int16_t layer);
// Erases every shown site of the layer's list.
[[nodiscard]] bool DrawListedPlots(gdi::Dc& dc, DrawServicesHost& host, int16_t layer);

}  // namespace hgn
