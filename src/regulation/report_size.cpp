/*
 * Works out how wide and high a report table is drawn, in paper millimetres. Stale results are
 * recomputed first, because the row counts and polygons measured afterwards come from the
 * database. The diagram is then measured edge by edge from the ground group tables, while the
 * other kinds count rows and let ReportBlocksFor split them into blocks that fit the sheet.
 */
#include "regulation/report_size.h"

#include <cmath>
#include <string>

#include "geometry/coords.h"
#include "model/kind_rows.h"
#include "model/tables.h"
#include "platform/vb/vb.h"
#include "regulation/ground_level.h"
#include "regulation/marker_times.h"
#include "regulation/shadow_support.h"

namespace hgn {

namespace {

// Shown rows of a kind table on the layer, from row 1 on.
db::Result<int32_t> ShownRows(db::Database& db, const std::string& table, int16_t layer) {
  HGN_TRY_ASSIGN(const std::vector<int32_t> rows, LiveRowPositions(db, table, layer));
  return static_cast<int32_t>(rows.size());
}

}  // namespace

// Adds one block at a time until the rounded-up share fits. For 70 rows at 31 per block, two
// blocks need 35 each, so three blocks of 24 result. The loop ends at the latest with one row per
// block, and 0 rows give one block of 0 rows.
ReportBlocks ReportBlocksFor(int32_t rows, int32_t rowsPerBlock) {
  const int32_t r = rowsPerBlock < 1 ? 1 : rowsPerBlock;
  int32_t b = 1;
  int32_t t = rows;
  while (t > r) {
    ++b;
    t = rows / b + (rows % b != 0 ? 1 : 0);
  }
  return ReportBlocks{static_cast<int16_t>(b), static_cast<int16_t>(t)};
}

db::Status ReportTableSize(db::Database& db, int16_t dataLayer, int16_t kind, float& width, float& height,
                           ShadowUi& ui) {
  // This comes before the layer check, so an unknown kind succeeds whatever the layer number is.
  if (kind < 0 || kind > 3) return db::Ok();
  HGN_TRY(shadow_detail::CheckLayer(dataLayer));
  float mergeTop = 0, mergeBottom = 0;
  bool glCng = false, ptCng = false;
  int16_t scale = 0;
  {
    HGN_TRY_ASSIGN(db::Recordset lr, shadow_detail::OpenLayerRow(db, dataLayer));
    HGN_TRY_ASSIGN(mergeTop, lr.Single("MergeTop"));
    HGN_TRY_ASSIGN(mergeBottom, lr.Single("MergeBottom"));
    HGN_TRY_ASSIGN(glCng, lr.Bool("GLCng"));
    HGN_TRY_ASSIGN(ptCng, lr.Bool("PTCng"));
    HGN_TRY_ASSIGN(scale, lr.Int16("LayerScale"));
  }
  if ((kind == 1 || kind == 2) && glCng) HGN_TRY(GroundLevelCalc(db, dataLayer));
  if (kind == 3 && ptCng) HGN_TRY(PointShadowCalc(db, dataLayer, ui));

  if (kind == 2) {
    if (!db.TableExists(GroundGroupTable(dataLayer, 1))) {
      width = 90.0f;
      height = 10.0f;
      return db::Ok();
    }
    // A scale of 0 or less would divide by zero: taken as full size.
    const double s = scale > 0 ? scale : 1;
    // The groups lie side by side: 10 mm first, then each group's plan edge lengths divided by the
    // scale, then 10 mm after each group. At scale 100, one group with edges totalling 4000 gives
    // 10 + 40 + 10 = 60, and a final width of 85.
    float w = 10.0f;
    float h = 0.0f;
    for (int32_t k = 1; db.TableExists(GroundGroupTable(dataLayer, k)); ++k) {
      HGN_TRY_ASSIGN(db::Recordset rs, db.OpenTable(GroundGroupTable(dataLayer, k)));
      HGN_TRY(rs.MoveFirst());
      bool havePrev = false;
      float px = 0, py = 0, pz = 0;
      while (!rs.Eof()) {
        HGN_TRY_ASSIGN(const float x, rs.Single("X"));
        HGN_TRY_ASSIGN(const float y, rs.Single("Y"));
        HGN_TRY_ASSIGN(const float z, rs.Single("Z"));
        // An edge needs two points, so the first row of a group only sets the previous point.
        if (havePrev) {
          const double dx = static_cast<double>(x) - px;
          const double dy = static_cast<double>(y) - py;
          w = Sng(w + std::sqrt(dx * dx + dy * dy) / s);
          if (pz / s > h) h = Sng(pz / s);
        }
        px = x;
        py = y;
        pz = z;
        havePrev = true;
        HGN_TRY(rs.MoveNext());
      }
      w = Sng(w + 10.0);
    }
    if (h < 10.0f) h = 10.0f;
    width = Sng(w + 25.0);
    height = Sng(h + 53.0);
    return db::Ok();
  }

  // The free height of a block: the sheet between its margins, less 6 mm,
  // wherever the table's top lies.
  const double free = static_cast<double>(Conv().PaperH) - mergeTop - mergeBottom - 6.0;
  const double hRounded = vb::RoundHalfEven(free);
  // Rows are 8 mm high and a part row is dropped: 250.5 rounds to 250 and gives 31 rows. The clamp
  // keeps the cast in range, and a negative result counts as 1 in ReportBlocksFor.
  const int32_t perBlock = static_cast<int32_t>(std::fmax(std::fmin(hRounded, 32767.0), -32768.0)) / 8;
  // Two rows are counted even when there is no data.
  int32_t n = 2;
  if (kind == 0) {
    HGN_TRY_ASSIGN(const int32_t shown, ShownRows(db, "Plot", dataLayer));
    n += shown;
  } else if (kind == 3) {
    HGN_TRY_ASSIGN(const int32_t shown, ShownRows(db, "Marker", dataLayer));
    n += shown;
  } else {
    for (int32_t k = 1; db.TableExists(GroundGroupTable(dataLayer, k)); ++k) {
      HGN_TRY_ASSIGN(db::Recordset rs, db.OpenTable(GroundGroupTable(dataLayer, k)));
      HGN_TRY_ASSIGN(const int64_t rows, rs.RecordCount());
      // Counts edges, not points: a group of 5 rows adds 4.
      if (rows > 1) n += static_cast<int32_t>(rows - 1);
    }
  }
  const ReportBlocks b = ReportBlocksFor(n, perBlock);
  width = Sng(90.0 * b.Blocks);
  height = Sng(8.0 * b.RowsPerBlock);
  return db::Ok();
}

}  // namespace hgn
