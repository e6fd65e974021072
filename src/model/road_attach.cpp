#include "model/road_attach.h"

#include <cmath>
#include <optional>

#include "geometry/coords.h"
#include "geometry/lines.h"
#include "model/rowaccess.h"
#include "model/rules_support.h"
#include "model/selection_reset.h"
#include "model/site_rules.h"

namespace hgn {

using rules_detail::Fail;
using rules_detail::MoveToRow;
using rules_detail::ReadPt;

namespace {

// What the change does to the road, worked out in memory.
struct RoadChange {
  Segment far{};       // the new far side, real mm
  float w1 = 0.0f;     // widths at end 1 and end 2
  float w2 = 0.0f;
  int16_t site = 0;    // the new reference
  int32_t edge = 0;
};

bool Finite(const RoadChange& c) {
  return std::isfinite(c.far[0].X) && std::isfinite(c.far[0].Y) && std::isfinite(c.far[1].X) &&
         std::isfinite(c.far[1].Y) && std::isfinite(c.w1) && std::isfinite(c.w2);
}

// The change, or nullopt when it is refused before the crossing test.
db::Result<std::optional<RoadChange>> WorkOut(db::Database& db, int16_t b, int32_t prevEdge) {
  HGN_TRY_ASSIGN(db::Recordset road, db.OpenTable("Road"));
  HGN_TRY(MoveToRow(road, b));
  int32_t refX = 0;
  RoadChange c;
  HGN_TRY_ASSIGN(refX, road.Long("RRef_X"));
  HGN_TRY_ASSIGN(c.edge, road.Long("RRef_Y"));
  Segment pt;
  HGN_TRY_ASSIGN(pt[0], ReadPt(road, 1));
  HGN_TRY_ASSIGN(pt[1], ReadPt(road, 2));
  HGN_TRY_ASSIGN(c.w1, road.Single("RDist_X"));
  HGN_TRY_ASSIGN(c.w2, road.Single("RDist_Y"));
  if (refX < INT16_MIN || refX > INT16_MAX) return std::optional<RoadChange>{};
  c.site = static_cast<int16_t>(refX);
  c.far = pt;

  if (c.edge < 1) {
    // Free: the far side stays; lying off every side, the road's distances
    // from its side become 0 (the undo gives the old ones back).
    c.w1 = 0.0f;
    c.w2 = 0.0f;
    return std::optional<RoadChange>{c};
  }
  if (c.edge > 3 || c.site < 1) return std::optional<RoadChange>{};

  HGN_TRY_ASSIGN(db::Recordset plot, db.OpenTable("Plot"));
  HGN_TRY_ASSIGN(const int64_t rows, plot.RecordCount());
  if (c.site >= rows) return std::optional<RoadChange>{};
  HGN_TRY(MoveToRow(plot, c.site));
  HGN_TRY_ASSIGN(const bool disp, plot.Bool("Disp"));
  if (!disp) return std::optional<RoadChange>{};
  PointXY a, bb;
  HGN_TRY_ASSIGN(a, ReadPt(plot, static_cast<int>(c.edge)));
  HGN_TRY_ASSIGN(bb, ReadPt(plot, c.edge == 3 ? 1 : static_cast<int>(c.edge) + 1));
  const double dx = static_cast<double>(bb.X) - a.X;
  const double dy = static_cast<double>(bb.Y) - a.Y;
  // An edge shorter than the distance rule's 0.001 has no direction to measure from.
  if (std::fabs(dx) < 0.001 && std::fabs(dy) < 0.001) return std::optional<RoadChange>{};
  const double len = std::sqrt(dx * dx + dy * dy);

  if (prevEdge != 0) {
    // Moved to another edge: the widths stay and the far side follows.
    const double nx = dy / len, ny = -dx / len;
    c.far[0] = PtSet(Sng(a.X + c.w1 * nx), Sng(a.Y + c.w1 * ny));
    c.far[1] = PtSet(Sng(bb.X + c.w2 * nx), Sng(bb.Y + c.w2 * ny));
  } else {
    // Newly attached: the far side stays and the widths are measured.
    const Segment edge{a, bb};
    c.w1 = PtLineDist(edge, pt[0]);
    c.w2 = PtLineDist(edge, pt[1]);
  }
  if (!Finite(c)) return std::optional<RoadChange>{};
  return std::optional<RoadChange>{c};
}

db::Status Record(db::Database& db, int16_t layer, UndoRecord& undo, int16_t b, int32_t prevSite,
                  int32_t prevEdge, PickState& pick, const RoadRefServices& sv, const RoadChange& c) {
  undo[kUndoIsUndo] = -1;
  undo[kUndoMirror] = 0;
  HGN_TRY(sv.undo.SaveRestoreRetSnapshot(db, layer, undo, true));
  {
    HGN_TRY_ASSIGN(db::Recordset sel, db.OpenTable("FcsObj"));
    HGN_TRY_ASSIGN(const int32_t r, FindRowByObjDms(sel, 6, b));
    if (r == 0) return Fail(QStringLiteral("RoadRefSet: road %1 is not selected").arg(b));
    PointXY p1 = c.far[0], p2 = c.far[1];
    RealToZmn(p1);
    RealToZmn(p2);
    HGN_TRY(sel.Write({{"Pt(1)_X", p1.X},
                             {"Pt(1)_Y", p1.Y},
                             {"Pt(2)_X", p2.X},
                             {"Pt(2)_Y", p2.Y},
                             {"Pt(3)_X", c.w1},
                             {"Pt(3)_Y", c.w2},
                             {"Pt(4)_X", 0.0f},
                             {"Pt(4)_Y", 0.0f},
                             {"Zp(3)", static_cast<float>(c.site)},
                             {"Zp(4)", static_cast<float>(c.edge)}}));
  }
  {
    // The row shows the road as it was before the choice; the commit stores
    // that in RetObj and then writes the selection row over it. Widths
    // measured from the new edge are part of the change: they reach the row
    // only through the selection row, so that the undo gives back the
    // widths of before.
    HGN_TRY_ASSIGN(db::Recordset road, db.OpenTable("Road"));
    HGN_TRY(MoveToRow(road, b));
    HGN_TRY(road.Write({{"RRef_X", prevSite}, {"RRef_Y", prevEdge}}));
  }
  pick.Kind = 6;
  pick.Dms = b;
  // The road has changed: the layer's lines are stale and go off with the
  // command. The selection's copies of them, taken when the road was
  // selected, would otherwise come back as the layer's lines.
  HGN_TRY(MeasureLinesStale(db, layer, undo[kUndoFcsBMLDsp]));
  return sv.commit.CommitSelectionEdit(db, layer, undo);
}

}  // namespace

bool RoadRefSet(db::Database& db, int16_t layer, UndoRecord& undo, int16_t b, int32_t prevSite, int32_t prevEdge,
                PickState& pick, const RoadRefServices& services) {
  const UndoRecord undoBefore = undo;
  const PickState pickBefore = pick;
  auto failed = [&]() {
    undo = undoBefore;
    pick = pickBefore;
    services.msg.MsgFrm(db::kUnexpectedError, 0);
    return true;
  };

  db::Savepoint sp(db);
  if (!sp.status().ok()) return failed();

  auto change = WorkOut(db, b, prevEdge);
  if (!change.ok()) return failed();
  if (!change->has_value()) return true;
  const RoadChange& c = **change;

  auto crosses = SiteOverlaps(db, layer, c.far);
  if (!crosses.ok()) return failed();
  if (*crosses) return true;

  if (!Record(db, layer, undo, b, prevSite, prevEdge, pick, services, c).ok()) {
    (void)sp.Rollback();
    return failed();
  }
  if (!sp.Commit().ok()) return failed();
  services.grid.FgDataRefresh(db, layer);
  undo[kUndoCode] = kUndoOtherGeometricEdit;
  return false;
}

}  // namespace hgn
