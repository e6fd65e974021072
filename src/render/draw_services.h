#pragma once
// Small drawing jobs for other parts of the program: the progress bar of
// file reading, a pair of time shadows, and the blanking of report tables
// and sites before they are drawn again. They draw straight onto the device
// context they are given.

#include <cstdint>
#include <vector>

#include <QString>

#include "platform/db/db.h"
#include "platform/gdi/dc.h"
#include "render/render_services.h"

namespace hgn {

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

// The working database and the renderers these jobs reach.
class DrawServicesHost {
 public:
  virtual ~DrawServicesHost() = default;
  [[nodiscard]] virtual bool TableExists(const QString& name) = 0;
  // Every segment of the table in the colour; normal false draws in white in
  // copy mode.
  [[nodiscard]] virtual db::Status DrawSegTable(gdi::Dc& dc, const QString& name, gdi::Rgb color, bool normal) = 0;
  [[nodiscard]] virtual db::Result<std::vector<ReportTableRow>> ReadReportTables() = 0;
  // The box of report table `row`, grown by 3 units and filled white.
  [[nodiscard]] virtual db::Status DrawTableBox(gdi::Dc& dc, int32_t row) = 0;
  [[nodiscard]] virtual db::Result<std::vector<ListRow>> ReadListRows(int16_t layer) = 0;
  // The site of Plot row `row` painted over in white.
  [[nodiscard]] virtual db::Status ErasePlotObj(gdi::Dc& dc, int16_t layer, int32_t row) = 0;
};

// The jobs' host over a working database and the program's renderers.
class WorkDrawServices final : public DrawServicesHost {
 public:
  WorkDrawServices(db::Database& db, const RenderServices& services) : db_(db), services_(services) {}
  bool TableExists(const QString& name) override;
  db::Status DrawSegTable(gdi::Dc& dc, const QString& name, gdi::Rgb color, bool normal) override;
  db::Result<std::vector<ReportTableRow>> ReadReportTables() override;
  db::Status DrawTableBox(gdi::Dc& dc, int32_t row) override;
  db::Result<std::vector<ListRow>> ReadListRows(int16_t layer) override;
  db::Status ErasePlotObj(gdi::Dc& dc, int16_t layer, int32_t row) override;

 private:
  db::Database& db_;
  const RenderServices& services_;
};

// The drawing colour of shadow level 0 to 16 (level i is i half-hours).
gdi::Rgb QBColorRgb(int16_t level);

// Time shadows of level and 16 - level (level 8 alone), each in its colour;
// a table that does not exist draws nothing. The first failure, after both.
[[nodiscard]] db::Status DrawTmShadowPair(gdi::Dc& dc, DrawServicesHost& host, int16_t layer, int16_t level);
// Blanks the box of every shown report table on the data of the layer.
[[nodiscard]] db::Status DrawLayerTableBoxes(gdi::Dc& dc, DrawServicesHost& host, int16_t layer);
// Erases every shown site of the layer's list.
[[nodiscard]] db::Status DrawListedPlots(gdi::Dc& dc, DrawServicesHost& host, int16_t layer);

}  // namespace hgn
