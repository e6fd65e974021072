#include "edit/commit.h"

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "edit/derived_fields.h"
#include "edit/edit_support.h"
#include "edit/kept_values.h"
#include "edit/layer_edits.h"
#include "edit/pick_scene.h"
#include "edit/selection_list.h"
#include "edit/selection_rows.h"
#include "edit/transform_support.h"
#include "edit/transforms.h"
#include "edit/undo.h"
#include "geometry/arcs.h"
#include "geometry/coords.h"
#include "geometry/faces.h"
#include "geometry/hit_snap.h"
#include "model/kind_rows.h"
#include "model/part_tables.h"
#include "model/pick_state.h"
#include "model/tables.h"
#include "platform/db/try.h"
#include "regulation/layer_results.h"
#include "regulation/line_tables.h"

namespace hgn {
namespace {

using edit_detail::Real;
using edit_detail::Zmn;
using transform_detail::Columns;
using transform_detail::UpdateColumns;

PointXY Paper(PointXY p) {
  ZmnToPaper(p);
  return p;
}

// The real points a row writes: its window points in real millimetres or,
// for a move by a real offset, its stored points carried by that offset, so
// that an axis the move leaves alone keeps its values exactly (the window
// points went through the sheet's conversion both ways).
class RealPoints {
 public:
  RealPoints(db::Database& db, const std::optional<PointXY>& shift) : db_(db), shift_(shift) {}
  // Points 1 to n of `base` in the kind table (the window points Pt(1) to
  // Pt(n) of the row otherwise).
  db::Result<std::vector<PointXY>> Of(const FcsObjRow& r, std::string_view table, std::string_view base, int n) const {
    std::vector<PointXY> out;
    if (!shift_) {
      for (int i = 0; i < n; ++i) out.push_back(Real(r.P.Pt[static_cast<size_t>(i)]));
      return out;
    }
    HGN_TRY_ASSIGN(out, edit_detail::StoredPoints(db_, table, base, r.Dms, n));
    for (PointXY& p : out) p = {Sng(static_cast<double>(p.X) + shift_->X), Sng(static_cast<double>(p.Y) + shift_->Y)};
    return out;
  }
  [[nodiscard]] bool Shifted() const { return shift_.has_value(); }

 private:
  db::Database& db_;
  std::optional<PointXY> shift_;
};

// The whole part of a stored reference, rounded down; a value that is no
// number or does not fit stores 0.
int32_t WholePart(float v) {
  const double f = std::floor(static_cast<double>(v));
  if (!std::isfinite(f) || f < std::numeric_limits<int32_t>::min() || f > std::numeric_limits<int32_t>::max()) return 0;
  return static_cast<int32_t>(f);
}

// Exchanges the values of two columns of one row.
db::Status SwapColumns(db::Database& db, std::string_view table, int64_t id, const std::string& a,
                       const std::string& b) {
  return db.Exec("UPDATE " + db::Quoted(table) + " SET " + db::Quoted(a) + " = " + db::Quoted(b) + ", " +
                     db::Quoted(b) + " = " + db::Quoted(a) + " WHERE rowid = ?1",
                 {static_cast<long long>(id)});
}

// What the first pass wrote, for the layer's update.
struct Marks {
  bool site = false;
  bool shape = false;
  bool siteOrRoad = false;
  bool marker = false;
};

db::Status WriteCompas(db::Database& db, const FcsObjRow& r) {
  const PointXY p1 = Paper(r.P.Pt[0]), p2 = Paper(r.P.Pt[1]);
  const float dx = Sng(static_cast<double>(p2.X) - p1.X), dy = Sng(static_cast<double>(p2.Y) - p1.Y);
  // Single: the length on the paper, whatever the layer's scale.
  const float len = Sng(std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy));
  return UpdateColumns(db, "Compas", r.Dms, {{"Pt_X", p1.X}, {"Pt_Y", p1.Y}, {"CLeng", len}});
}

db::Status WriteLine(db::Database& db, const FcsObjRow& r, const RealPoints& real) {
  HGN_TRY_ASSIGN(const std::vector<PointXY> p, real.Of(r, "Line", "Pt", 2));
  const PointXY p1 = p[0], p2 = p[1];
  return UpdateColumns(db, "Line", r.Dms,
                       {{"Pt(1)_X", p1.X}, {"Pt(1)_Y", p1.Y}, {"Pt(2)_X", p2.X}, {"Pt(2)_Y", p2.Y}, {"Grp", r.Grp}});
}

db::Status MirrorArc(db::Database& db, const FcsObjRow& r);
db::Status MirrorPlot(db::Database& db, const FcsObjRow& r);

db::Status WriteArc(db::Database& db, const FcsObjRow& r, bool mirror, const RealPoints& real) {
  HGN_TRY_ASSIGN(const std::vector<PointXY> c, real.Of(r, "Arc", "At", 2));
  const ArcAt at{c[0], c[1], r.P.Pt[2], r.P.Pt[3]};
  PointXY e1, e2;
  if (real.Shifted()) {
    // Moved: the end points go with the centre, as they were.
    HGN_TRY_ASSIGN(const std::vector<PointXY> ends, real.Of(r, "Arc", "Pt", 2));
    e1 = ends[0];
    e2 = ends[1];
  } else {
    ArcEndPt(at, 1, e1);
    ArcEndPt(at, 2, e2);
  }
  HGN_TRY(UpdateColumns(db, "Arc", r.Dms,
                        {{"At(1)_X", at[0].X}, {"At(1)_Y", at[0].Y}, {"At(2)_X", at[1].X}, {"At(2)_Y", at[1].Y},
                         {"At(3)_X", at[2].X}, {"At(3)_Y", at[2].Y}, {"At(4)_X", at[3].X}, {"At(4)_Y", at[3].Y},
                         {"Pt(1)_X", e1.X}, {"Pt(1)_Y", e1.Y}, {"Pt(2)_X", e2.X}, {"Pt(2)_Y", e2.Y},
                         {"Grp", r.Grp}}));
  return mirror ? MirrorArc(db, r) : db::Ok();
}

// A flipped arc runs the other way round: its ends trade their marks.
db::Status MirrorArc(db::Database& db, const FcsObjRow& r) {
  HGN_TRY(SwapColumns(db, "Arc", r.Dms, "Edge(1)", "Edge(2)"));
  return db.Exec(
      "UPDATE \"Arc\" SET \"PathRoute\" = CASE WHEN \"PathRoute\" = 0 THEN 1 ELSE 0 END WHERE rowid = ?1",
      {static_cast<long long>(r.Dms)});
}

db::Status WritePlot(db::Database& db, const FcsObjRow& r, bool mirror, const RealPoints& real) {
  HGN_TRY_ASSIGN(const std::vector<PointXY> p, real.Of(r, "Plot", "Pt", 3));
  const TriPts pts{p[0], p[1], p[2]};
  const TriVals zs{r.P.Zp[0], r.P.Zp[1], r.P.Zp[2]};
  const transform_detail::PlaneEq eq = transform_detail::TrianglePlane(pts, zs);
  HGN_TRY(UpdateColumns(db, "Plot", r.Dms,
                        {{"Pt(1)_X", pts[0].X}, {"Pt(1)_Y", pts[0].Y}, {"Pt(2)_X", pts[1].X}, {"Pt(2)_Y", pts[1].Y},
                         {"Pt(3)_X", pts[2].X}, {"Pt(3)_Y", pts[2].Y}, {"Zp(1)", r.P.Zp[0]}, {"Zp(2)", r.P.Zp[1]},
                         {"Zp(3)", r.P.Zp[2]}, {"Zp(4)", r.P.Zp[3]}, {"a_X", eq.n.X}, {"a_Y", eq.n.Y},
                         {"a_Z", eq.n.Z}, {"d", eq.d}}));
  return mirror ? MirrorPlot(db, r) : db::Ok();
}

// A flip exchanges the first two corners, so sides 2 and 3 trade places.
db::Status MirrorPlot(db::Database& db, const FcsObjRow& r) {
  for (const char* f : {"KStyle", "KWidth", "KCap"})
    HGN_TRY(SwapColumns(db, "Plot", r.Dms, db::Name(f, "(2)"), db::Name(f, "(3)")));
  return db::Ok();
}

db::Status WriteRoad(db::Database& db, const FcsObjRow& r, const RealPoints& real) {
  HGN_TRY_ASSIGN(const std::vector<PointXY> p, real.Of(r, "Road", "Pt", 2));
  const PointXY p1 = p[0], p2 = p[1];
  return UpdateColumns(db, "Road", r.Dms,
                       {{"Pt(1)_X", p1.X}, {"Pt(1)_Y", p1.Y}, {"Pt(2)_X", p2.X}, {"Pt(2)_Y", p2.Y},
                        {"Zp(1)", r.P.Zp[0]}, {"Zp(2)", r.P.Zp[1]}, {"RDist_X", r.P.Pt[2].X},
                        {"RDist_Y", r.P.Pt[2].Y}, {"RRef_X", WholePart(r.P.Zp[2])}, {"RRef_Y", WholePart(r.P.Zp[3])}});
}

db::Status WritePlane(db::Database& db, const FcsObjRow& r, const RealPoints& real) {
  FacePts pts{};
  FaceZs zs{};
  // Moved: the centre goes with the corners, as it was.
  HGN_TRY_ASSIGN(const std::vector<PointXY> p, real.Of(r, "Plane", "Pt", real.Shifted() ? 5 : 4));
  for (size_t i = 0; i < 4; ++i) {
    pts[i] = p[i];
    // A corner below half a millimetre (negative ones too) stands on the ground.
    zs[i] = r.P.Zp[i] < 0.5f ? 0.0f : r.P.Zp[i];
  }
  FaceCentroidSet(pts, zs);
  if (real.Shifted()) pts[4] = p[4];
  const transform_detail::PlaneEq eq = transform_detail::FacePlaneEq(pts, zs);
  Columns cols;
  for (size_t i = 0; i < 5; ++i) {
    cols.emplace_back(db::Name("Pt(", static_cast<int>(i) + 1, ")_X"), pts[i].X);
    cols.emplace_back(db::Name("Pt(", static_cast<int>(i) + 1, ")_Y"), pts[i].Y);
    cols.emplace_back(db::Name("Zp(", static_cast<int>(i) + 1, ")"), zs[i]);
  }
  cols.emplace_back("a_X", eq.n.X);
  cols.emplace_back("a_Y", eq.n.Y);
  cols.emplace_back("a_Z", eq.n.Z);
  cols.emplace_back("d", eq.d);
  cols.emplace_back("Grp", r.Grp);
  return UpdateColumns(db, "Plane", r.Dms, cols);
}

db::Status WriteMarker(db::Database& db, const FcsObjRow& r, const RealPoints& real) {
  HGN_TRY_ASSIGN(const std::vector<PointXY> at, real.Of(r, "Marker", "Pt", 1));
  const PointXY p = at[0];
  return UpdateColumns(db, "Marker", r.Dms, {{"Pt(1)_X", p.X}, {"Pt(1)_Y", p.Y}});
}

db::Status WriteSheetBox(db::Database& db, const FcsObjRow& r, const MarginFrame& margins) {
  const PointXY p1 = Paper(r.P.Pt[0]), p2 = Paper(r.P.Pt[1]);
  const char* prefix = r.Obj == kKindTable ? "CRect_" : "PRect_";
  const int16_t pos = PlacementIndexAt(margins, {p1, p2});
  return UpdateColumns(db, KindTableName(r.Obj), r.Dms,
                       {{db::Name(prefix, "Left"), p1.X}, {db::Name(prefix, "Top"), p1.Y},
                        {db::Name(prefix, "Right"), p2.X}, {db::Name(prefix, "Bottom"), p2.Y}, {"Pos", pos}});
}

// A path's or solid's frame from its shown members, into its row and back
// into its selection row.
db::Status WriteGroup(db::Database& db, const selection_detail::KeyedRow& k) {
  const FcsObjRow& r = k.Row;
  SelPoints p = r.P;
  if (r.Obj == kKindPath) {
    HGN_TRY_ASSIGN(const FrameRect f, transform_detail::PathFrameRefresh(db, r.Dms));
    HGN_TRY(UpdateColumns(db, "Path", r.Dms, {{"Grp", r.Grp}}));
    p.Pt[0] = Zmn({f.Left, f.Top});
    p.Pt[1] = Zmn({f.Right, f.Bottom});
  } else {
    HGN_TRY_ASSIGN(const transform_detail::SolidFrame f, transform_detail::SolidFrameRefresh(db, r.Dms));
    HGN_TRY(UpdateColumns(db, "Solid", r.Dms, {{"Grp", r.Grp}}));
    p.Pt[0] = Zmn({f.Rect.Left, f.Rect.Top});
    p.Pt[1] = Zmn({f.Rect.Right, f.Rect.Bottom});
    p.Zp[0] = f.Z[0];
    p.Zp[1] = f.Z[1];
  }
  return selection_detail::WriteFcsPoints(db, k.Key, p);
}

// A selection row that still stands for the values kept with it writes
// them as they were stored; only its group link comes from the row.
db::Status WriteKept(db::Database& db, const FcsObjRow& r, const Columns& kept, bool mirror) {
  Columns cols = kept;
  if (r.Obj == kKindLine || r.Obj == kKindArc || r.Obj == kKindPlane) cols.emplace_back("Grp", r.Grp);
  HGN_TRY(UpdateColumns(db, KindTableName(r.Obj), r.Dms, cols));
  if (!mirror) return db::Ok();
  if (r.Obj == kKindArc) return MirrorArc(db, r);
  if (r.Obj == kKindPlot) return MirrorPlot(db, r);
  return db::Ok();
}

db::Status LayerUpdate(db::Database& db, int16_t layer, const UndoRecord& undo, const Marks& m) {
  if (m.site) {
    HGN_TRY(LayerZRangeSet(db, layer));
    HGN_TRY(SiteOuterSideSet(db, layer));
  }
  if (!m.shape && !m.siteOrRoad && !m.marker) return db::Ok();
  Columns flags;
  if (m.shape) {
    HGN_TRY(BuildLayerParts(db, layer));
    for (const char* f : {"SLCng", "TLCng", "PTCng", "GLCng"}) flags.emplace_back(f, true);
    flags.emplace_back("MSLDsp", false);
    flags.emplace_back("MTLDsp", false);
  }
  if (m.siteOrRoad) {
    // The selection copies, kept in step by the edit, become the layer's lines.
    HGN_TRY(BMLCopy(db, layer, "Fcs", false));
    flags.emplace_back("BMLDsp", undo[kUndoFcsBMLDsp] != 0);
  }
  if (m.marker && !m.shape) flags.emplace_back("PTCng", true);
  HGN_TRY_ASSIGN(db::Recordset ly, OpenLayerRow(db, layer));
  HGN_TRY(ly.Edit());
  for (const auto& [field, value] : flags) HGN_TRY(ly.Set(field, value));
  HGN_TRY(ly.Update());
  ly.Close();
  if (m.shape) HGN_TRY(CanDspSave(db, layer));
  return db::Ok();
}

// The widths that the selection rows of roads carry, as stored again.
db::Status SelectedRoadWidthsSync(db::Database& db, const std::vector<selection_detail::KeyedRow>& rows) {
  for (const auto& k : rows) {
    if (k.Row.Obj != kKindRoad) continue;
    HGN_TRY_ASSIGN(const std::vector<float> w, edit_detail::RowSingles(db, "Road", k.Row.Dms, {"RDist_X", "RDist_Y"}));
    if (k.Row.P.Pt[2].X == w[0] && k.Row.P.Pt[2].Y == w[1]) continue;
    SelPoints p = k.Row.P;
    p.Pt[2] = {w[0], w[1]};
    HGN_TRY(selection_detail::WriteFcsPoints(db, k.Key, p));
  }
  return db::Ok();
}

db::Status WriteBack(db::Database& db, int16_t layer, const UndoRecord& undo,
                     const std::optional<PointXY>& shift = std::nullopt) {
  HGN_TRY(CheckLayer(layer));
  HGN_TRY_ASSIGN(const std::vector<selection_detail::KeyedRow> rows, selection_detail::ReadFcsRows(db));
  if (rows.empty()) return db::Ok();
  MarginFrame margins;
  {
    HGN_TRY_ASSIGN(db::Recordset ly, OpenLayerRow(db, layer));
    FrameRect merge;
    HGN_TRY(RectFieldRW(ly, "Merge", merge, false));
    margins = MarginFrame{merge.Left, merge.Top, merge.Right, merge.Bottom};
  }
  const bool mirror = undo[kUndoMirror] != 0;
  HGN_TRY_ASSIGN(const KeptSelection keptValues, KeptSelection::Read(db));
  const RealPoints real(db, shift);
  Marks m;
  // Members first; the frames of their groups follow in the second pass.
  for (const auto& k : rows) {
    const FcsObjRow& r = k.Row;
    if (r.Obj == kKindPath || r.Obj == kKindSolid) continue;
    m.site = m.site || r.Obj == kKindPlot;
    m.shape = m.shape || r.Obj == kKindPlot || r.Obj == kKindPlane;
    m.siteOrRoad = m.siteOrRoad || r.Obj == kKindPlot || r.Obj == kKindRoad;
    m.marker = m.marker || r.Obj == kKindMarker;
    if (const std::optional<Columns> kept = keptValues.Of(r)) {
      HGN_TRY(WriteKept(db, r, *kept, mirror));
      continue;
    }
    switch (r.Obj) {
      case kKindCompas: HGN_TRY(WriteCompas(db, r)); break;
      case kKindLine: HGN_TRY(WriteLine(db, r, real)); break;
      case kKindArc: HGN_TRY(WriteArc(db, r, mirror, real)); break;
      case kKindPlot: HGN_TRY(WritePlot(db, r, mirror, real)); break;
      case kKindRoad: HGN_TRY(WriteRoad(db, r, real)); break;
      case kKindPlane: HGN_TRY(WritePlane(db, r, real)); break;
      case kKindMarker: HGN_TRY(WriteMarker(db, r, real)); break;
      case kKindTable:
      case kKindPicture: HGN_TRY(WriteSheetBox(db, r, margins)); break;
      default: break;  // the origin and margin pseudo-rows stay
    }
  }
  // By the order of FcsObj a nested group comes before the one that holds it.
  // A group's frame worked out here from its members as committed is not
  // worked out again with the fields that follow from the geometry.
  std::set<std::pair<int16_t, int16_t>> framed;
  for (const auto& k : rows) {
    if (k.Row.Obj != kKindPath && k.Row.Obj != kKindSolid) continue;
    const std::optional<Columns> kept = keptValues.Of(k.Row);
    HGN_TRY(WriteGroup(db, k));
    // The frame as it was stored, not as computed again from its members.
    if (kept) HGN_TRY(UpdateColumns(db, KindTableName(k.Row.Obj), k.Row.Dms, *kept));
    else framed.emplace(k.Row.Obj, k.Row.Dms);
    if (k.Row.Obj == kKindSolid) m.shape = true;
  }
  // The kept values serve the one write-back after a restore of the snapshot.
  HGN_TRY(DropSelectionKeptValues(db));
  // What follows from the committed points, for these objects and the ones
  // that follow them, before anything of the layer reads it.
  std::vector<std::pair<int16_t, int16_t>> objects;
  for (const auto& k : rows) objects.emplace_back(k.Row.Obj, k.Row.Dms);
  HGN_TRY(DerivedFieldsAfterEdit(db, objects, framed));
  HGN_TRY(SelectedRoadWidthsSync(db, rows));
  return LayerUpdate(db, layer, undo, m);
}

// The RetObj rows' keys in table order.
db::Result<std::vector<int64_t>> RetKeys(db::Database& db) {
  HGN_TRY_ASSIGN(db::Query q, db.Prepare("SELECT rowid FROM \"RetObj\" ORDER BY rowid"));
  std::vector<int64_t> keys;
  for (;;) {
    HGN_TRY_ASSIGN(const bool row, q.Step());
    if (!row) break;
    keys.push_back(q.Column(0).asInt());
  }
  return keys;
}

db::Status Commit(db::Database& db, int16_t layer, UndoRecord& undo, const std::optional<PointXY>& shift) {
  HGN_TRY_ASSIGN(db::Recordset ly, OpenLayerRow(db, layer));
  HGN_TRY_ASSIGN(const float azimuth, ly.Single("Azimuth"));
  HGN_TRY_ASSIGN(const bool bmlDsp, ly.Bool("BMLDsp"));
  HGN_TRY_ASSIGN(const int16_t nowEdg, ly.Int16("NowEdg"));
  if (nowEdg != undo[kUndoRetEdg]) HGN_TRY(ly.Write("NowEdg", undo[kUndoRetEdg]));
  ly.Close();

  HGN_TRY_ASSIGN(const std::vector<selection_detail::KeyedRow> rows, selection_detail::ReadFcsRows(db));
  HGN_TRY_ASSIGN(const std::vector<int64_t> ret, RetKeys(db));
  if (ret.size() < rows.size())
    return db::Status::Error(QStringLiteral("commit: RetObj holds %1 rows for %2 selected").arg(ret.size()).arg(rows.size()));
  bool objects = false;
  for (const auto& k : rows) objects = objects || (k.Row.Obj >= kKindCompas && k.Row.Obj <= kKindPicture);
  bool siteOrRoad = false;
  std::vector<FcsObjRow> kept;
  if (objects) {
    HGN_TRY_ASSIGN(const PickScene scene, PickScene::Load(db, layer));
    const float angle = CompassAngle(azimuth);
    for (size_t i = 0; i < rows.size(); ++i) {
      const FcsObjRow& r = rows[i].Row;
      if (r.Obj < kKindCompas || r.Obj > kKindPicture) continue;  // RetObj keeps the pseudo-row
      const std::optional<FcsObjRow> before = SelectionRowOf(scene, r.Obj, r.Dms, angle);
      if (!before) return db::Status::Error(QStringLiteral("commit: kind %1 has no row %2").arg(r.Obj).arg(r.Dms));
      Columns cols;
      for (size_t j = 0; j < 4; ++j) {
        cols.emplace_back(db::Name("Pt(", static_cast<int>(j) + 1, ")_X"), before->P.Pt[j].X);
        cols.emplace_back(db::Name("Pt(", static_cast<int>(j) + 1, ")_Y"), before->P.Pt[j].Y);
        cols.emplace_back(db::Name("Zp(", static_cast<int>(j) + 1, ")"), before->P.Zp[j]);
      }
      cols.emplace_back("Grp", before->Grp);
      HGN_TRY(UpdateColumns(db, "RetObj", ret[i], cols));
      FcsObjRow k = *before;
      k.Obj = r.Obj;
      k.Dms = r.Dms;
      kept.push_back(k);
      siteOrRoad = siteOrRoad || r.Obj == kKindPlot || r.Obj == kKindRoad;
    }
  }
  // The snapshot keeps the stored values that its window points stand for.
  HGN_TRY(KeepSnapshotValues(db, kept));
  // The undo copies of the boundary and measurement lines go with the
  // display they belong to: lines shown are copied; lines that an edit has
  // switched off stay off when the next swap brings that shape back, instead
  // of showing copies taken of the shape before it.
  if (siteOrRoad) {
    if (bmlDsp) HGN_TRY(BMLCopy(db, layer, "Ret", true));
    undo[kUndoRetBMLDsp] = UndoBool(bmlDsp);
  }
  return WriteBack(db, layer, undo, shift);
}

}  // namespace

db::Status WriteBackSelection(db::Database& db, int16_t layer, const UndoRecord& undo) {
  db::Savepoint sp(db);
  HGN_TRY(sp.status());
  HGN_TRY(WriteBack(db, layer, undo));
  return sp.Commit();
}

db::Status CommitSelectionEdit(db::Database& db, int16_t layer, UndoRecord& undo, const std::optional<PointXY>& shift) {
  UndoRecord u = undo;
  db::Savepoint sp(db);
  HGN_TRY(sp.status());
  HGN_TRY(Commit(db, layer, u, shift));
  HGN_TRY(sp.Commit());
  undo = u;
  return db::Ok();
}

db::Status SelectionCommit::CommitSelectionEdit(db::Database& db, int16_t layer, UndoRecord& undo) {
  return ::hgn::CommitSelectionEdit(db, layer, undo);
}

db::Status EditFollowUps::FcsBMLMove(db::Database& db, PointXY offset) { return ::hgn::FcsBMLMove(db, offset); }

db::Status EditFollowUps::FcsBMLFollow(db::Database& db) { return ::hgn::FcsBMLFollow(db, Pick(), clicks_[0]); }

db::Status EditFollowUps::UpdateRoadEdgeLinks(db::Database& db, int16_t plotRow, int16_t corner) {
  return ::hgn::UpdateRoadEdgeLinks(db, plotRow, corner);
}

QString MoveRefusalMessage(MoveRefusal refusal, int16_t undoCode, const ValueListProvider& lists) {
  const QString reason = refusal == kMoveSiteTurnsOver ? QStringLiteral("敷地が反転するため、")
                                                       : QStringLiteral("道路が敷地内を通るため、");
  return reason + lists.ValueListHead(QStringLiteral("ECom"), undoCode).value_or(QString()) +
         QStringLiteral("できません。");
}

bool RunSelectionCommand(db::Database& db, UndoRecord& undo, MessageService& msg,
                         const std::function<db::Status()>& body) {
  const UndoRecord undoBefore = undo;
  const PickState pickBefore = Pick();
  bool done = false;
  bool beyond = false;
  {
    db::Savepoint sp(db);
    if (sp.status().ok()) {
      const db::Status s = body();
      beyond = transform_detail::IsBeyondSingles(s);
      if (s.ok()) done = sp.Commit().ok();
    }
    // Not committed: the savepoint rolls everything back as it goes.
  }
  if (done) return true;
  undo = undoBefore;
  Pick() = pickBefore;
  // An edit whose result the file cannot hold is refused as a number the
  // program cannot take.
  msg.MsgFrm(beyond ? QString::fromUtf8(kNotRealNumberMsg) : db::kUnexpectedError, 0);
  return false;
}

namespace {

// The protocol of a point edit inside the caller's savepoint; `refusal` says
// whether the step was refused (then nothing is to be kept).
db::Status MoveSteps(db::Database& db, int16_t layer, UndoRecord& u, const DragPoints& drag, PointXY& point,
                     int16_t undoCode, SelectionFollowUps& followUps, MoveRefusal& refusal,
                     std::optional<PointXY> realShift) {
  // Only a move of the whole selection is the plain shift (a plane picked
  // with Shift tilts instead).
  const PickState& pick = Pick();
  if (pick.Part != 1 || ((pick.Shift & 7) == 1 && pick.Kind == kKindPlane)) realShift.reset();
  // An edit of points through the window units needs units that carry them.
  if (!realShift) HGN_TRY(WindowPointsHold(db));
  RealToZmn(point);
  u[kUndoMirror] = 0;
  u[kUndoIsUndo] = UndoBool(true);
  FcsList list;
  HGN_TRY(SyncFcsList(db, list, true));
  HGN_TRY(SaveRestoreRetSnapshot(db, layer, u, true));
  HGN_TRY(FcsDragMove(db, layer, list, drag, refusal, point));
  u[kUndoRefusal] = refusal;
  if (refusal != kMoveAccepted) return db::Ok();
  HGN_TRY(SyncFcsList(db, list, false));
  u[kUndoCode] = undoCode;
  HGN_TRY(MLCngCheck(db, layer, u[kUndoFcsBMLDsp], followUps));
  return CommitSelectionEdit(db, layer, u, realShift);
}

}  // namespace

MoveOutcome MoveSelection(db::Database& db, int16_t layer, UndoRecord& undo, const DragPoints& drag, PointXY& point,
                          int16_t& undoCode, const MoveSelectionServices& sv, const std::optional<PointXY>& realShift) {
  const PickState pickBefore = Pick();
  const PointXY pointBefore = point;
  UndoRecord u = undo;
  MoveRefusal refusal = kMoveAccepted;
  db::Status st;
  {
    db::Savepoint sp(db);
    st = sp.status();
    if (st.ok()) st = MoveSteps(db, layer, u, drag, point, undoCode, sv.followUps, refusal, realShift);
    if (st.ok() && refusal == kMoveAccepted) st = sp.Commit();
    // A refused or failed edit is rolled back here, the snapshot with it.
  }
  if (!st.ok()) {
    // The pick state as the caller set it, with no edit running any more.
    Pick() = pickBefore;
    Pick().Part = 0;
    point = pointBefore;
    sv.msg.MsgFrm(transform_detail::IsBeyondSingles(st) ? QString::fromUtf8(kNotRealNumberMsg) : db::kUnexpectedError,
                  0);
    return MoveOutcome::Failed;
  }
  if (refusal != kMoveAccepted) {
    sv.msg.MsgFrm(MoveRefusalMessage(refusal, undoCode, sv.lists), 0);
    // Nothing to undo or repeat; the tables are as they were.
    undo[kUndoIsUndo] = UndoBool(false);
    undo[kUndoMirror] = 0;
    undo[kUndoRepeatCode] = 0;
    undo[kUndoCode] = kUndoNone;
    undo[kUndoRefusal] = refusal;
    undoCode = 0;
  } else {
    undo = u;
  }
  if (sv.grid) sv.grid->FgDataRefresh(db, layer);
  Pick().Part = 0;
  return refusal != kMoveAccepted ? MoveOutcome::Refused : MoveOutcome::Moved;
}

}  // namespace hgn
