/*
 * Registers a newly drawn object so that it is stored completely or leaves no trace.
 * NewObjectRegist copies the state held in memory and calls NewObjectWrite, which opens a
 * savepoint and runs Register. Register chooses a template, lets KindWork pass control to the
 * writer for the kind, then lists the object, sets the layer's change flags and takes the undo
 * snapshot. The writers report back through the shared Reg: the row number, the selection points,
 * the change flags and a possible refusal.
 */
#include "edit/new_object.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "edit/new_object_kinds.h"
#include "edit/selection_rows.h"
#include "edit/undo.h"
#include "geometry/arcs.h"
#include "geometry/coords.h"
#include "model/free_index.h"
#include "model/kind_rows.h"
#include "model/object_list.h"
#include "model/part_tables.h"
#include "model/rowaccess.h"
#include "model/tables.h"
#include "platform/db/try.h"
#include "regulation/layer_results.h"

namespace hgn {

namespace new_object_detail {

// The layer list r.lb must be open before this is called; Register sees to that before KindWork. A
// templ of 0 means that no object serves as the pattern. The result is the number by which the
// list and the selection refer to the row.
db::Result<int16_t> NewKindRow(Reg& r, db::Recordset& t, int16_t kind, int16_t templ) {
  return NamedObjRowDuplicate(r.lb, r.db, t, kind, r.call.layer, templ);
}

namespace {

using Fields = std::vector<std::pair<std::string_view, db::Value>>;

// Appends to the list, so it must come after the kind's own fields: assigning those replaces the
// whole list and would drop the font.
void FontFields(const FontRec& f, Fields& out) {
  out.emplace_back("Fn", f.Fn);
  out.emplace_back("Sz", f.Sz);
  out.emplace_back("Sty", f.Sty);
  out.emplace_back("Scn", f.Scn);
  out.emplace_back("Sud", f.Sud);
}

}  // namespace

// Gathers the fields first and writes them in one loop at the end. The same few style values go to
// differently named columns, depending on the kind. The row must be in edit mode already, and the
// caller still has to call Update. An unknown kind sets nothing and is no error here; KindWork
// rejects it.
db::Status SetDefaults(Reg& r, db::Recordset& t, int16_t kind) {
  const StyleRec& s = r.d().style;
  const TextColorRec& c = r.d().text;
  Fields f;
  switch (kind) {
    case kKindCompas:
      f = {{"CColor", s.LC}, {"CFColor", c.CC}, {"CBStyle", c.CBS}, {"CBColor", c.CBC}};
      FontFields(r.d().font, f);
      break;
    case kKindLine:
      f = {{"BWidth", s.LW}, {"LStyle", s.LS},  {"LColor", s.LC},   {"LAlign", r.d().align},
           {"LFColor", c.CC}, {"LBStyle", c.CBS}, {"LBColor", c.CBC}};
      FontFields(r.d().font, f);
      break;
    case kKindArc:
      f = {{"BWidth", s.LW}, {"AStyle", s.LS},  {"AColor", s.LC},   {"ALign", r.d().align},
           {"AFColor", c.CC}, {"ABStyle", c.CBS}, {"ABColor", c.CBC}};
      FontFields(r.d().font, f);
      break;
    case kKindPath:
      f = {{"PBColor", s.BC}, {"PBStyle", s.BS}, {"BWidth", s.LW}, {"PStyle", s.LS},
           {"PColor", s.LC},  {"PFColor", s.FC}, {"PFStyle", s.FS}};
      break;
    case kKindPlot:
      // A piece has three widths and three line styles; all three start out equal.
      f = {{"KBColor", s.BC},    {"KWidth(1)", s.LW}, {"KWidth(2)", s.LW}, {"KWidth(3)", s.LW},
           {"KStyle(1)", s.LS},  {"KStyle(2)", s.LS}, {"KStyle(3)", s.LS}, {"KColor", s.LC},
           {"KRColor", c.CC},    {"PBStyle", c.CBS},  {"PBColor", c.CBC},  {"KFColor", s.FC},
           {"KFStyle", s.FS}};
      FontFields(r.d().font, f);
      break;
    case kKindRoad: f = {{"BWidth", s.LW}, {"RStyle", s.LS}, {"RColor", s.LC}}; break;
    case kKindPlane:
      f = {{"BWidth", s.LW}, {"DStyle", s.LS}, {"DColor", s.LC}, {"FStyle", s.FS}, {"FColor", s.FC}, {"BColor", s.BC}};
      break;
    case kKindSolid:
      f = {{"BWidth", s.LW},   {"SStyle", s.LS},  {"SColor", s.LC},
           {"SFStyle", s.FS}, {"SFColor", s.FC}, {"SBColor", s.BC}};
      break;
    case kKindMarker:
      f = {{"DColor", s.LC}, {"FColor", c.CC}, {"FBStyle", c.CBS}, {"FBColor", c.CBC}};
      FontFields(r.d().font, f);
      break;
    case kKindTable:
      // CData starts as the layer being drawn on, as PData does for a picture. TableKind and
      // PictureKind read it back to find the layer whose data they show.
      f = {{"DColor", s.LC}, {"BWidth", s.LW}, {"BStyle", s.BS}, {"BColor", s.BC}, {"FColor", c.CC},
           {"CData", r.call.layer}};
      break;
    case kKindPicture: f = {{"BStyle", s.BS}, {"PData", r.call.layer}}; break;
    default: break;
  }
  for (const auto& [name, value] : f) HGN_TRY(t.Set(name, value));
  return db::Ok();
}

// Enters an object in three places: the layer's list table, the selection and the object list in
// memory. Markers use it for all but the last one, and Register for the object in r.dms.
db::Result<Listed> AppendListed(Reg& r, int16_t kind, int16_t dms, int16_t grp, const std::array<PointXY, 4>& pts,
                                const std::array<float, 4>& zp) {
  HGN_TRY(r.lb.Append({{"Obj", kind}, {"Dms", dms}, {"Fcs", true}, {"Dsp", true}}));
  HGN_TRY_ASSIGN(const int64_t count, r.lb.RecordCount());
  // Checked before the cast, which would otherwise wrap. Rows count from 0, so 32768 rows still
  // give lns 32767, and one more is an error. The row just appended then goes with the rest of the
  // registration.
  if (count - 1 > INT16_MAX) return db::Status::Error(QStringLiteral("the layer list is full"));
  const auto lns = static_cast<int16_t>(count - 1);
  HGN_TRY(AddFcsRow(r.fcs, kind, dms, lns, grp, pts, zp));
  HGN_TRY_ASSIGN(const ObjListEntry entry, ObjectListEntryOf(r.db, r.call.layer, kind, dms));
  ObjListAdd(entry);
  ObjListSortedAdd(entry);
  return Listed{lns, entry};
}

// A copied row keeps the look of its template, and only a row without one gets the current styles.
// The row is left in edit mode, so the caller can set its own fields before Update.
db::Status EditNewRow(Reg& r, db::Recordset& t, int16_t kind, int16_t templ) {
  HGN_TRY(t.Edit());
  return templ == 0 ? SetDefaults(r, t, kind) : db::Ok();
}

// The prefix carries everything but the axis: "Pt(1)_" writes the columns "Pt(1)_X" and "Pt(1)_Y".
db::Status SetPoint(db::Recordset& t, const std::string& prefix, const PointXY& p) {
  HGN_TRY(t.Set(prefix + "X", p.X));
  return t.Set(prefix + "Y", p.Y);
}

// Creates the row of a path or a solid and prepares what its members need: the member list, the
// members' own table, their base name and the free numbers for naming them. Adding the members is
// left to the caller.
db::Result<GroupStart> NewGroupRow(Reg& r, db::Recordset& t, int16_t kind, int16_t memberKind) {
  HGN_TRY_ASSIGN(r.dms, NewKindRow(r, t, kind, r.templ));
  HGN_TRY(EditNewRow(r, t, kind, r.templ));
  HGN_TRY(t.Update());
  GroupStart g;
  // The name of the list table contains the new row's number, so the row has to exist first. Each
  // kind other than a path is treated as a solid.
  const std::string listName = kind == kKindPath ? PListTable(r.dms) : SListTable(r.dms);
  HGN_TRY(WorkTableCreate(r.db, listName, "List"));
  HGN_TRY_ASSIGN(g.members, r.db.OpenTable(listName));
  HGN_TRY_ASSIGN(g.memberTable, r.db.OpenTable(KindTableName(memberKind)));
  // Row 0 of the member table supplies the name text, so the table stands on that row when it is
  // handed over.
  HGN_TRY(MoveToRow(g.memberTable, 0));
  HGN_TRY_ASSIGN(g.memberName, g.memberTable.Text("ObjName"));
  HGN_TRY_ASSIGN(g.names, ObjIndexFreeGet(r.db, r.call.layer, memberKind));
  return g;
}

namespace {

// Compass: its centre at the press point, its length the drag's, pointing to
// the layer's north.
db::Status CompasKind(Reg& r) {
  ClickPointSet& cp = r.cp();
  const double rr = std::hypot(static_cast<double>(cp[1].X) - cp[0].X, static_cast<double>(cp[1].Y) - cp[0].Y);
  const auto radius = Sng(rr);
  // The rubber band: the full circle about the press point.
  if (r.erase()) r.call.band->ArcRecord({cp[0], PointXY{Sng(static_cast<double>(cp[0].X) + radius), cp[0].Y},
                                         PointXY{0.0f, 0.0f}, PointXY{1.0f, 0.0f}},
                                        kXorWhite);
  // The drag gives only the length; the direction comes from the layer. With a = 0, a centre at
  // (200, 300) and a radius of 50, the tip lands on (200, 250), wherever the release was.
  const double a = CompassAngle(r.azimuth);
  // Single: the turned point is stored back into the click points.
  cp[1] = PointXY{Sng(cp[0].X - radius * std::sin(a)), Sng(cp[0].Y - radius * std::cos(a))};
  r.FcsPts[0] = cp[0];
  r.FcsPts[1] = cp[1];
  HGN_TRY_ASSIGN(db::Recordset t, r.db.OpenTable("Compas"));
  HGN_TRY_ASSIGN(r.dms, NewKindRow(r, t, kKindCompas, r.templ));
  const PointXY c = ZmnPaper(cp[0]);
  const PointXY tip = ZmnPaper(cp[1]);
  // Measured between the two converted points, so the stored length is in paper units like the
  // centre, not in window units like the radius.
  const float len = Sng(std::hypot(static_cast<double>(tip.X) - c.X, static_cast<double>(tip.Y) - c.Y));
  HGN_TRY(EditNewRow(r, t, kKindCompas, r.templ));
  HGN_TRY(t.Set("CStyle", 0));
  HGN_TRY(SetPoint(t, "Pt_", c));
  HGN_TRY(t.Set("CLeng", len));
  return t.Update();
}

// The selection points stay in window units, while the row gets real coordinates.
db::Status LineKind(Reg& r) {
  ClickPointSet& cp = r.cp();
  r.FcsPts[0] = cp[0];
  r.FcsPts[1] = cp[1];
  HGN_TRY_ASSIGN(db::Recordset t, r.db.OpenTable("Line"));
  HGN_TRY_ASSIGN(r.dms, NewKindRow(r, t, kKindLine, r.templ));
  const PointXY p1 = Real(cp[0]);
  const PointXY p2 = Real(cp[1]);
  HGN_TRY(EditNewRow(r, t, kKindLine, r.templ));
  HGN_TRY(SetPoint(t, "Pt(1)_", p1));
  HGN_TRY(SetPoint(t, "Pt(2)_", p2));
  // Set for a copy too, so a group number in the template row is not carried over to this single
  // line.
  HGN_TRY(t.Set("Grp", 0));
  HGN_TRY(t.Update());
  if (r.erase()) r.call.band->PolylinePen({cp[0], cp[1]}, kXorWhite);
  return db::Ok();
}

// Arc: a quarter circle about the press point ending at the release point.
db::Status ArcKind(Reg& r) {
  ClickPointSet& cp = r.cp();
  HGN_TRY_ASSIGN(db::Recordset t, r.db.OpenTable("Arc"));
  HGN_TRY_ASSIGN(r.dms, NewKindRow(r, t, kKindArc, r.templ));
  // The third entry holds the two angles, -90 to 0 for the quarter. CompasKind passes 0 and 0
  // there for its full circle.
  const ArcAt at{Real(cp[0]), Real(cp[1]), PointXY{-90.0f, 0.0f}, PointXY{1.0f, 0.0f}};
  PointXY p1;
  PointXY p2;
  // The end points are derived from the arc and stored beside it, so the row's Pt and At columns
  // agree from the start.
  ArcEndPt(at, 1, p1);
  ArcEndPt(at, 2, p2);
  HGN_TRY(EditNewRow(r, t, kKindArc, r.templ));
  for (int i = 0; i < 4; ++i)
    HGN_TRY(SetPoint(t, "At(" + std::to_string(i + 1) + ")_", at[static_cast<size_t>(i)]));
  HGN_TRY(SetPoint(t, "Pt(1)_", p1));
  HGN_TRY(SetPoint(t, "Pt(2)_", p2));
  HGN_TRY(t.Set("Grp", 0));
  HGN_TRY(t.Update());
  r.FcsPts[0] = cp[0];
  r.FcsPts[1] = cp[1];
  // These two entries are no positions, so they are passed on without conversion.
  r.FcsPts[2] = at[2];
  r.FcsPts[3] = at[3];
  if (r.erase()) {
    r.call.band->ArcRecord({r.FcsPts[0], r.FcsPts[1], r.FcsPts[2], r.FcsPts[3]}, kXorWhite);
    r.call.band->PolylinePen({cp[0], cp[1]}, kXorWhite);
  }
  return db::Ok();
}

// A kind without a writer ends in an error, so NewObjectWrite never commits a half-made
// registration for it.
db::Status KindWork(Reg& r) {
  switch (r.kind) {
    case kKindCompas: return CompasKind(r);
    case kKindLine: return LineKind(r);
    case kKindArc: return ArcKind(r);
    case kKindPath: return PathKind(r);
    case kKindPlot: return SiteKind(r);
    case kKindRoad: return RoadKind(r);
    case kKindPlane: return PlaneKind(r);
    case kKindSolid: return SolidKind(r);
    case kKindMarker: return MarkerKind(r);
    case kKindTable: return TableKind(r);
    case kKindPicture: return PictureKind(r);
    default: return db::Status::Error(QStringLiteral("no object kind %1").arg(r.kind));
  }
}

// Everything after the frame's start, inside the caller's savepoint.
db::Status Register(Reg& r, UndoRecord& undo, bool& registered) {
  const int16_t layer = r.call.layer;
  // The selection is emptied before any row is added, so that afterwards it holds only what this
  // registration creates.
  HGN_TRY(r.db.Exec("DELETE FROM \"FcsObj\""));
  r.kind = r.call.tool;
  // The undo record is already changed before the figure is known to be acceptable. Both callers
  // keep a copy for that reason.
  undo[kUndoRepeatCode] = 0;
  undo[kUndoCode] = kUndoNewObject;
  undo[kUndoIsUndo] = UndoBool(true);
  undo[kUndoMirror] = 0;
  HGN_TRY_ASSIGN(r.fcs, r.db.OpenTable("FcsObj"));
  int16_t nowLB = 0;
  {
    HGN_TRY_ASSIGN(db::Recordset ly, OpenLayerRow(r.db, layer));
    HGN_TRY_ASSIGN(nowLB, ly.Int16("NowLB"));
    HGN_TRY_ASSIGN(r.azimuth, ly.Single("Azimuth"));
  }
  HGN_TRY_ASSIGN(r.lb, r.db.OpenTable(LBTable(layer)));
  // NowLB is a row number in the layer's list; that row tells the kind and number of the current
  // object.
  HGN_TRY(MoveToRow(r.lb, nowLB));
  HGN_TRY_ASSIGN(r.curObj, r.lb.Int16("Obj"));
  HGN_TRY_ASSIGN(r.curDms, r.lb.Int16("Dms"));
  r.templ = r.curObj == r.kind ? r.curDms : int16_t{0};

  HGN_TRY(KindWork(r));
  // A refusal returns Ok but leaves `registered` false, and this pair is what tells NewObjectWrite
  // to roll back.
  if (r.refused) return db::Ok();

  // The object's own list row, selection row and entry.
  std::array<PointXY, 4> pts{};
  std::array<float, 4> zp{};
  for (size_t i = 0; i < 4; ++i) {
    pts[i] = r.FcsPts[i];
    zp[i] = r.FcsZp[i];
  }
  // Comes after the kind's own work, so the main object's row follows those that the work has
  // added, such as the earlier markers of a drag.
  HGN_TRY_ASSIGN(const Listed listed, AppendListed(r, r.kind, r.dms, 0, pts, zp));
  ObjListRowsSet(listed.entry);

  // The layer's current object and change flags.
  if (r.ShadeChange) HGN_TRY(BuildLayerParts(r.db, layer));
  {
    HGN_TRY_ASSIGN(db::Recordset ly, OpenLayerRow(r.db, layer));
    HGN_TRY(ly.Edit());
    if (r.BoundaryChange) {
      HGN_TRY(ly.Set("MLCng", true));
      HGN_TRY(ly.Set("BMLDsp", false));
    }
    // PTCng is among the flags set here, so the marker case is needed only when the shading is
    // unchanged.
    if (r.ShadeChange) {
      for (const char* f : {"SLCng", "TLCng", "PTCng", "GLCng"}) HGN_TRY(ly.Set(f, true));
      HGN_TRY(ly.Set("MSLDsp", false));
      HGN_TRY(ly.Set("MTLDsp", false));
    } else if (r.MarkerChange) {
      HGN_TRY(ly.Set("PTCng", true));
    }
    HGN_TRY(ly.Update());
  }
  if (r.ShadeChange) HGN_TRY(CanDspSave(r.db, layer));
  // The layer's NowLB and NowEdg too.
  HGN_TRY(NowObjSet(r.db, layer, listed.lns, 0));
  // Taken last, so that it covers the new rows, the flags and the new current object.
  HGN_TRY(SaveRestoreRetSnapshot(r.db, layer, undo, true));
  registered = true;
  return db::Ok();
}

}  // namespace

}  // namespace new_object_detail

using new_object_detail::Reg;

// There are three outcomes: an error status, Ok with `registered` false for a refused figure, and
// Ok with it true. After an error the undo record may be left partly changed; NewObjectRegist puts
// it back.
db::Status NewObjectWrite(db::Database& db, UndoRecord& undo, NewObjectCall& call, NewObjectHost& host,
                          bool& registered) {
  registered = false;
  if (call.clickPoints == nullptr || call.pick == nullptr)
    return db::Status::Error(QStringLiteral("a registration without click points or pick state"));
  db::Savepoint sp(db);
  HGN_TRY(sp.status());
  Reg r(db, call, host);
  const UndoRecord undoBefore = undo;
  HGN_TRY(new_object_detail::Register(r, undo, registered));
  if (!registered) {
    // A refused figure leaves the document and the undo record as they were.
    undo = undoBefore;
    return sp.Rollback();
  }
  HGN_TRY(sp.Commit());
  // Only after the commit, so the window is never redrawn for an object that is then rolled back.
  host.NewObjectRedraw(call.layer, r.BoundaryChange || r.ShadeChange || r.MarkerChange, r.kind, r.dms);
  return db::Ok();
}

// Returns false for a refusal as well as for an error, but only an error restores the copies below
// and shows a message.
bool NewObjectRegist(db::Database& db, UndoRecord& undo, NewObjectCall& call, NewObjectHost& host) {
  // The in-memory state that the registration changes on its way.
  const ObjListState list = ObjList();
  const UndoRecord undoBefore = undo;
  // A missing pick or point set gets a default copy, so a null pointer reaches the check in
  // NewObjectWrite, which reports it as an error.
  const PickState pickBefore = call.pick != nullptr ? *call.pick : PickState{};
  const ClickPointSet pointsBefore = call.clickPoints != nullptr ? *call.clickPoints : ClickPointSet{};
  int16_t nowLB = 0;
  // If the layer row cannot be read, 0 stands in, which is the layer itself.
  if (auto ly = OpenLayerRow(db, call.layer); ly.ok()) nowLB = ly->Int16("NowLB").value_or(0);
  bool registered = false;
  const db::Status s = NewObjectWrite(db, undo, call, host, registered);
  if (s.ok()) return registered;

  // Nothing of the registration stays: the object list, its rows in the
  // window, the current object, the undo record and the pick state as before.
  const size_t grown = ObjList().ObjListTexts.size();
  ObjList() = list;
  if (list.window != nullptr)
    list.window->RowsRewrite(list.ObjListTexts, static_cast<int32_t>(std::max(grown, list.ObjListTexts.size())));
  (void)NowObjShow(db, call.layer, nowLB);
  undo = undoBefore;
  if (call.pick != nullptr) {
    *call.pick = pickBefore;
    // Part is the one field not put back: it is cleared, as MouseDownAction does for a refused
    // press.
    call.pick->Part = 0;
  }
  if (call.clickPoints != nullptr) *call.clickPoints = pointsBefore;
  host.MsgShow(db::kUnexpectedError);
  return false;
}

}  // namespace hgn
