/*
 * Shows or hides a layer's regulation lines and recomputes them from the database when needed.
 * MSLineDspSet reads the layer's flags, and for hidden, stale lines it collects the outline and
 * the roads, passes them through ComputeMeasureLines and stores the result with WriteMeasureLines.
 * The lists handed between these steps hold data from element 1 on, so loops start at 1 and new
 * lists start with one dummy entry. The database work of the toggle runs inside one savepoint.
 */
#include "regulation/measurement_lines.h"

#include <cmath>
#include <string>

#include "model/site_rules.h"
#include "platform/db/try.h"
#include "model/tables.h"
#include "regulation/line_tables.h"
#include "regulation/offset_lines.h"
#include "regulation/road_analysis.h"

namespace hgn {

namespace {

db::Status LineFail(const QString& what) { return db::Status::Error(what); }

// Compares each axis by itself, not the distance: with tol 0.01, points 0.009 apart in both X and
// Y are near although they lie about 0.0127 apart.
bool Near(const PointXY& a, const PointXY& b, float tol) {
  return std::fabs(double{a.X} - b.X) < tol && std::fabs(double{a.Y} - b.Y) < tol;
}

// In the order of the offset codes 1 to 3, so index c here matches Lines[c] in a MeasureLineSet.
constexpr std::array<std::string_view, 3> kLineSuffixes{"ML0", "ML5", "ML10"};

// The pointer shows the hourglass while it lives.
class BusyScope {
 public:
  // Paired with the destructor, so the pointer is also restored when HGN_TRY returns early.
  explicit BusyScope(MeasureLineScreen& s) : s_(s) { s_.BusyPointer(true); }
  ~BusyScope() { s_.BusyPointer(false); }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  MeasureLineScreen& s_;
};

}  // namespace

MeasureLineSet ComputeMeasureLines(const SitePolygon& polygon, const RoadLineList& roads) {
  MeasureLineSet out;
  // Repeated vertices would make edges of no length, which have no normal.
  SitePolygon p{PointXY{}};
  // Each vertex is compared with the last one kept, not with its input neighbour: of X = 0, 0.006
  // and 0.012 on one Y, the second is dropped and the third stays.
  for (int v = 1; v <= ListCount(polygon); ++v) {
    const PointXY& pt = polygon[static_cast<size_t>(v)];
    if (!Finite(pt)) continue;
    if (ListCount(p) >= 1 && Near(pt, p.back(), 0.01f)) continue;
    p.push_back(pt);
  }
  while (ListCount(p) >= 2 && Near(p.back(), p[1], 0.01f)) p.pop_back();
  // Tested after the cleaning, since dropping repeated vertices can leave fewer than three.
  if (ListCount(p) < 3) return out;
  // A far side of no length has no direction to face the site with.
  RoadLineList r{RoadLine{}};
  for (int k = 1; k <= ListCount(roads); ++k) {
    const RoadLine& road = roads[static_cast<size_t>(k)];
    if (!Finite(road[0]) || !Finite(road[1]) || Near(road[0], road[1], 0.001f)) continue;
    r.push_back(road);
  }
  RoadPieceList pieces(1);
  // The pieces do not depend on the line's distance, so one analysis serves all three offsets.
  MLCalc(p, r, pieces);
  for (int c = 1; c <= 3; ++c)
    MLOffsetSet(p, pieces, static_cast<int16_t>(c), out.Lines[static_cast<size_t>(c - 1)], kChordStep);
  return out;
}

db::Result<SitePolygon> CollectSitePolygon(db::Database& db, int16_t layer) {
  auto outline = SiteOutlineCollect(db, layer);
  if (!outline.ok()) return outline.status();
  SitePolygon p{PointXY{}};
  for (const PointXYZ& q : *outline) p.push_back(PointXY{q.X, q.Y});
  return p;
}

db::Result<RoadLineList> CollectRoads(db::Database& db, int16_t layer) {
  RoadLineList roads{RoadLine{}};
  auto rs = db.OpenTable("Road");
  if (!rs.ok()) return rs.status();
  // Row 0 is the template row, no road.
  if (!rs->Eof()) HGN_TRY(rs->MoveNext());
  while (!rs->Eof()) {
    // Null is tested before the typed reads, so a row with a Null in either column is passed over
    // without reading its value.
    bool nullLayer = true, nullDisp = true;
    HGN_TRY_ASSIGN(nullLayer, rs->IsNull("LayerNo"));
    HGN_TRY_ASSIGN(nullDisp, rs->IsNull("Disp"));
    if (!nullLayer && !nullDisp) {
      int16_t no = 0;
      bool disp = false;
      HGN_TRY_ASSIGN(no, rs->Int16("LayerNo"));
      HGN_TRY_ASSIGN(disp, rs->Bool("Disp"));
      if (no == layer && disp) {
        RoadLine road;
        HGN_TRY_ASSIGN(road[0].X, rs->Single("Pt(1)_X"));
        HGN_TRY_ASSIGN(road[0].Y, rs->Single("Pt(1)_Y"));
        HGN_TRY_ASSIGN(road[1].X, rs->Single("Pt(2)_X"));
        HGN_TRY_ASSIGN(road[1].Y, rs->Single("Pt(2)_Y"));
        roads.push_back(road);
      }
    }
    HGN_TRY(rs->MoveNext());
  }
  return roads;
}

db::Status WriteMeasureLines(db::Database& db, int16_t layer, const MeasureLineSet& lines) {
  for (size_t c = 0; c < 3; ++c) {
    const std::string name = MeasureLineTable(layer, kLineSuffixes[c]);
    // Emptied before the list is tested for segments, so a line that now has none does not keep
    // its old rows.
    HGN_TRY(measure_detail::SegmentTableClear(db, name, true));
    const OffsetSegmentList& segs = lines.Lines[c];
    if (ListCount(segs) == 0) continue;
    auto rs = db.OpenTable(name);
    if (!rs.ok()) return rs.status();
    for (int k = 1; k <= ListCount(segs); ++k) {
      const OffsetSegment& s = segs[static_cast<size_t>(k)];
      // Nothing that is not finite is written.
      if (!Finite(s[0]) || !Finite(s[1])) continue;
      HGN_TRY(rs->Append({{"Pt(1)_X", s[0].X}, {"Pt(1)_Y", s[0].Y}, {"Pt(2)_X", s[1].X}, {"Pt(2)_Y", s[1].Y}}));
    }
  }
  return db::Ok();
}

db::Status MSLineDspSet(MeasureLineScreen& screen, db::Database& db, int16_t layer) {
  if (layer < 1 || layer > 10) return LineFail(QStringLiteral("layer %1 out of 1..10").arg(layer));
  db::Savepoint sp(db);
  HGN_TRY(sp.status());
  bool shown = false, stale = false;
  {
    auto ly = db.OpenTable("Layer");
    if (!ly.ok()) return ly.status();
    // Layer numbers count from 1 and row positions from 0: layer 1 is row 0.
    HGN_TRY(ly->MoveTo(layer - 1));
    if (!ly->HasCurrent()) return LineFail(QStringLiteral("Layer: no row for layer %1").arg(layer));
    HGN_TRY_ASSIGN(shown, ly->Bool("BMLDsp"));
    HGN_TRY_ASSIGN(stale, ly->Bool("MLCng"));
  }
  // Shown lines are only erased from the screen, and their tables keep their rows. Hidden lines
  // that are not stale skip both branches: the stored tables are reused and only the flag changes.
  if (shown) {
    HGN_TRY(screen.EraseMeasureLines(db, layer));
  } else if (stale) {
    BusyScope busy(screen);
    SitePolygon polygon;
    RoadLineList roads;
    HGN_TRY_ASSIGN(polygon, CollectSitePolygon(db, layer));
    HGN_TRY_ASSIGN(roads, CollectRoads(db, layer));
    // Fewer than three outline vertices (no shown site): three empty tables.
    HGN_TRY(WriteMeasureLines(db, layer, ComputeMeasureLines(polygon, roads)));
  }
  {
    auto ly = db.OpenTable("Layer");
    if (!ly.ok()) return ly.status();
    HGN_TRY(ly->MoveTo(layer - 1));
    // Flips the value read at the start, and only after the erase or the table rewrite has
    // succeeded.
    HGN_TRY(ly->Write("BMLDsp", !shown));
  }
  return sp.Commit();
}

}  // namespace hgn
