// The choices of the object grid: True/False switches and value-list codes.

#include "edit/undo.h"
#include "geometry/numbers.h"
#include "model/kind_rows.h"
#include "model/layer_queries.h"
#include "model/object_list.h"
#include "model/selection_reset.h"
#include "model/tables.h"
#include "platform/db/try.h"
#include "properties/attribute_edits.h"
#include "properties/commits.h"
#include "properties/ref_lists.h"
#include "properties/site_labels.h"
#include "geometry/coords.h"
#include "geometry/hit_snap.h"
#include "model/row_geometry.h"
#include "model/rowaccess.h"
#include "model/site_rules.h"

namespace hgn {

namespace {

// The kind number is the index: 0 is the layer, 5 a site piece in Plot, 11 a picture. A number
// outside 0 to 11 gives an empty name and never reads past the array.
const char* KindTableOf(int16_t kind) {
  static const char* const kTables[] = {"Layer", "Compas", "Line",   "Arc",    "Path",  "Plot",
                                        "Road",  "Plane",  "Solid", "Marker", "Table", "Picture"};
  return kind >= 0 && kind <= 11 ? kTables[kind] : "";
}

// The state of one choice, handed from ObjGridSelect to the handler that carries it out. The
// handlers work directly on the caller's context and grid through the references, and report back
// through cell, redraw and writeBack.
struct Select {
  CommitContext& c;
  PropertyGrid& grid;
  int32_t row;
  // Copied before anything changes, so it still names the object of the choice when a handler
  // makes the layer current.
  CurrentObject cur;
  QString caption;
  // Starts as the chosen list text. A handler may replace it by the text that belongs to the value
  // stored in the end.
  QString cell;
  int32_t paperWidth = 0;
  int32_t paperHeight = 0;
  // Set by handlers that painted over something; ObjGridSelect then replays the drawing once,
  // after the commit.
  bool redraw = false;
  // Cleared when the row must not receive the cell text: the handler has set it already, or the
  // page no longer belongs to the current object.
  bool writeBack = true;
};

// Opens a fresh recordset on each call. Handlers call it again after a step that may have changed
// the row, so that they read the new values.
db::Result<db::Recordset> ObjectRow(Select& s) {
  HGN_TRY_ASSIGN(db::Recordset rs, s.c.db.OpenTable(KindTableOf(s.cur.kind)));
  HGN_TRY(rs.MoveTo(s.cur.dms));
  return rs;
}

db::Result<db::Recordset> LayerRowOf(Select& s) {
  HGN_TRY_ASSIGN(db::Recordset rs, s.c.db.OpenTable("Layer"));
  // Layers count from 1 and records from 0, so layer 1 is at position 0.
  HGN_TRY(rs.MoveTo(s.c.layer - 1));
  return rs;
}

// StyleWrite and the flag switches call this before they write the field, while the row still
// describes the object as it is drawn.
db::Status Erase(Select& s) {
  s.c.win.hndFcsDraw();
  return s.c.win.EraseObject(s.c.layer, s.cur.kind, s.cur.dms);
}

// The grid row of a caption of the current page (the stated row when the
// grid does not have it).
int32_t SelectRowOf(Select& s, const QString& caption, int32_t fallback) {
  const int32_t r = s.grid.RowOf(caption);
  return r >= 0 ? r : fallback;
}

// Edge styles above 8 and a shown value or angle exclude each other.
db::Status EdgesOff(Select& s, db::Recordset& rs, int32_t row1, int32_t row2) {
  // Each end is tested by itself: a style of 9 is set to 0 and its grid cell follows, a style of 8
  // stays. The recordset must stand on the current object, and it stays open for the caller.
  for (int i = 1; i <= 2; ++i) {
    const std::string f = db::Indexed("Edge", i);
    HGN_TRY_ASSIGN(const int16_t edge, rs.Int16(f));
    if (edge > 8) {
      HGN_TRY(rs.Write(f, int16_t{0}));
      const QString cap = QStringLiteral("EdgeStyle(%1)").arg(i);
      s.c.win.FgValueSet(SelectRowOf(s, cap, i == 1 ? row1 : row2), ValueListText(s.c.lists, cap, 0));
    }
  }
  return db::Ok();
}

// The layer's ground-level groups shown or not: computed first when the
// layer has none yet and the computations can run on it.
db::Status GroundGroupsToggle(Select& s, bool value) {
  CommitContext& c = s.c;
  HGN_TRY_ASSIGN(db::Recordset rs, LayerRowOf(s));
  HGN_TRY_ASSIGN(const bool stored, rs.Bool("GpDsp"));
  if (stored == value) return db::Ok();
  HGN_TRY(rs.Write("GpDsp", value));
  rs.Close();
  // The table's presence tells whether groups were computed before; for layer 3 the name is
  // Ly3Gp1.
  bool shown = TableExists(c.db, db::Name("Ly", c.layer, "Gp1"));
  if (!shown) {
    HGN_TRY_ASSIGN(shown, c.win.GroundLevelCompute(c.layer));
  }
  // There are still no groups, so nothing on the drawing changes: the new switch value is kept and
  // the data marked as changed, without a redraw.
  if (!shown) {
    c.DBChanged = true;
    return db::Ok();
  }
  if (stored) c.win.hndFcsDraw();
  c.win.hndZmnSet();
  c.win.LayerChange(c.layer);
  s.redraw = true;
  return db::Ok();
}

// The labels and side sizes of every shown site piece of the layer.
db::Status SiteLabelsToggle(Select& s, bool value) {
  CommitContext& c = s.c;
  HGN_TRY_ASSIGN(db::Recordset rs, LayerRowOf(s));
  HGN_TRY_ASSIGN(const bool stored, rs.Bool("PSzDsp"));
  if (stored == value) return db::Ok();
  c.win.hndFcsDraw();
  HGN_TRY_ASSIGN(const std::vector<SitePieceEdges> pieces, SiteOuterEdges(c.db, c.layer));
  // Every piece is painted over before PSzDsp and the label flags change, because the drawing must
  // be erased in the state in which it was made.
  for (const SitePieceEdges& p : pieces) HGN_TRY(c.win.EraseObject(c.layer, 5, p.pos));
  HGN_TRY(rs.Write("PSzDsp", value));
  // Closed first, since the label update gets the database and not this record.
  rs.Close();
  HGN_TRY(PropSiteLabelSet(c.db, c.layer, value));
  c.win.hndZmnSet();
  s.redraw = true;
  return db::Ok();
}

// Type 7 -----------------------------------------------------------------------

db::Status Toggle(Select& s, bool value) {
  // Finds the switch by its caption, and for object flags by the kind as well. A switch that
  // already has the wanted value returns at once, so choosing it again paints nothing. A caption
  // that no branch knows is no failure and changes nothing.
  CommitContext& c = s.c;
  const QString& cap = s.caption;
  // Switching either way moves the origin to the middle of the paper. The sizes become float
  // before they are halved, so a paper of 420 by 297 gives (210, 148.5).
  if (cap == QStringLiteral("OriginCenter")) {
    HGN_TRY_ASSIGN(db::Recordset rs, LayerRowOf(s));
    HGN_TRY_ASSIGN(const bool stored, rs.Bool("OriginCenter"));
    if (stored == value) return db::Ok();
    HGN_TRY(rs.Write("OriginCenter", value));
    HGN_TRY_ASSIGN(const bool visible, rs.Bool("OriginVisible"));
    rs.Close();
    c.win.hndFcsDraw();
    if (visible) c.win.DrawLayerOrigin(c.layer);
    // The origin pseudo-row alone makes the selection of this move, as for
    // a typed origin: the undo of the move must not move other objects too.
    HGN_TRY(c.win.SnapshotOrigin(c.layer, c.undo));
    // The switch keeps the value just written: switched off, the origin
    // still goes to the centre but no longer follows it.
    return OriginMoveTo(
        c, PointXY{static_cast<float>(s.paperWidth) / 2.0f, static_cast<float>(s.paperHeight) / 2.0f}, visible,
        false);
  }
  if (cap == QStringLiteral("OriginVisible")) {
    HGN_TRY_ASSIGN(db::Recordset rs, LayerRowOf(s));
    HGN_TRY_ASSIGN(const bool stored, rs.Bool("OriginVisible"));
    if (stored == value) return db::Ok();
    c.win.hndFcsDraw();
    HGN_TRY(rs.Write("OriginVisible", value));
    c.win.DrawLayerOrigin(c.layer);
    c.win.hndFcsDraw();
    c.win.hndWakuSet();
    // Marked here because this branch paints the origin itself and leaves redraw unset, so no
    // replay follows.
    c.DBChanged = true;
    return db::Ok();
  }
  if (cap == QStringLiteral("CornerLabelDisp")) return GroundGroupsToggle(s, value);
  if (cap == QStringLiteral("DispInPlot")) return SiteLabelsToggle(s, value);
  struct Flag {
    int16_t kind;
    const char* caption;
    const char* field;
  };
  // Flags that need no more than one field written, keyed by kind: 3 for arcs and 5 for site
  // pieces. A new switch of this sort needs only a line here, provided its kind is redrawn as one
  // of these two.
  static constexpr Flag kFlags[] = {{3, "DispReversal", "ARever"}, {3, "AngleDisp", "AngDisp"},
                                    {3, "RadiusDisp", "RadDisp"},  {5, "HeightDisp", "KHiDisp"},
                                    {5, "LabelDisp", "KLabDisp"},  {5, "SizeDisp(1)", "KSiDisp(1)"},
                                    {5, "SizeDisp(2)", "KSiDisp(2)"}, {5, "SizeDisp(3)", "KSiDisp(3)"}};
  for (const Flag& f : kFlags) {
    if (s.cur.kind != f.kind || cap != QLatin1String(f.caption)) continue;
    HGN_TRY_ASSIGN(db::Recordset rs, ObjectRow(s));
    HGN_TRY_ASSIGN(const bool stored, rs.Bool(f.field));
    if (stored == value) return db::Ok();
    HGN_TRY(Erase(s));
    HGN_TRY(rs.Write(f.field, value));
    // Only switching the angle on clears the edge styles. 17 and 18 are the places of the two
    // EdgeStyle rows on the arc page, counted from 0, used if the grid lacks the captions.
    if (f.kind == 3 && cap == QStringLiteral("AngleDisp") && value) HGN_TRY(EdgesOff(s, rs, 17, 18));
    if (f.kind == 3) {
      c.win.hndZmnFcsSet();
      if (cap == QStringLiteral("DispReversal")) c.win.LayerChange(c.layer);
    } else {
      c.win.hndZmnSet();
    }
    s.redraw = true;
    return db::Ok();
  }
  if (s.cur.kind == 10 && cap == QStringLiteral("Visible")) {
    HGN_TRY_ASSIGN(db::Recordset rs, ObjectRow(s));
    HGN_TRY_ASSIGN(const bool stored, rs.Bool("Vsb"));
    if (stored == value) return db::Ok();
    c.win.hndFcsDraw();
    // The selection is emptied in both directions, then filled again only when the table becomes
    // visible.
    HGN_TRY(ClearFcs(c.db, c.layer));
    if (stored) {
      // Hidden: the layer becomes the current object.
      HGN_TRY(c.win.EraseObject(c.layer, 10, s.cur.dms));
      HGN_TRY(rs.Write("Vsb", value));
      rs.Close();
      HGN_TRY_ASSIGN(const int16_t entry, ObjectListIndex(0, 0));
      ObjList().ObjListCurrent = entry;
      HGN_TRY(NowObjSet(c.db, c.layer, 0, 0));
      // The layer is now current, so the text must not be written into a row of the table's page.
      s.writeBack = false;
    } else {
      HGN_TRY(rs.Write("Vsb", value));
      rs.Close();
      HGN_TRY_ASSIGN(db::Recordset lb, c.db.OpenTable(db::Indexed("LB", c.layer)));
      // Looked up after Vsb is written. The list row found is what both the selection and the
      // current object are set by.
      HGN_TRY_ASSIGN(const int16_t r, FindLayerListRow(lb, 10, s.cur.dms));
      lb.Close();
      HGN_TRY(c.win.AddToFcs(FcsAdder::Object, c.layer, 10, s.cur.dms, r));
      HGN_TRY_ASSIGN(const int16_t entry, ObjectListIndex(10, s.cur.dms));
      ObjList().ObjListCurrent = entry;
      HGN_TRY(NowObjSet(c.db, c.layer, r, 0));
    }
    c.win.hndZmnFcsSet();
    s.redraw = true;
    return db::Ok();
  }
  return db::Ok();
}

// Type 8 -----------------------------------------------------------------------

db::Status LayerCode(Select& s, int16_t code) {
  CommitContext& c = s.c;
  HGN_TRY_ASSIGN(db::Recordset rs, LayerRowOf(s));
  if (s.caption == QStringLiteral("Calculation")) {
    HGN_TRY_ASSIGN(const int16_t stored, rs.Int16("Calculation"));
    if (stored == code) return db::Ok();
    HGN_TRY_ASSIGN(const bool msl, rs.Bool("MSLDsp"));
    HGN_TRY_ASSIGN(const int16_t interval, rs.Int16("MsInterval"));
    if (msl) {
      c.win.hndFcsDraw();
      // The shown lines belong to the old calculation, so their switch goes off in the same write
      // that stores the new code. The lines themselves are painted over next.
      HGN_TRY(rs.Write({{"Calculation", code}, {"SLCng", true}, {"MSLDsp", false}}));
      HGN_TRY(c.win.EraseShadowLines(c.layer, QStringLiteral("MSL"), interval));
      c.win.hndZmnSet();
      c.win.LayerChange(c.layer);
      c.win.EButtonReset();
      s.redraw = true;
    } else {
      // No lines are shown, so nothing is painted: the code and the SLCng mark are enough.
      HGN_TRY(rs.Write({{"Calculation", code}, {"SLCng", true}}));
    }
    c.DBChanged = true;
    return db::Ok();
  }
  if (s.caption == QStringLiteral("Interval")) {
    // The old interval is kept because the shown lines were drawn with it; the erasing below needs
    // it after the row already holds the new one.
    HGN_TRY_ASSIGN(const int16_t old, rs.Int16("MsInterval"));
    if (old == code) return db::Ok();
    bool lines = false;
    HGN_TRY_ASSIGN(lines, c.win.LineDataErase(c.layer, 11));
    if (lines) s.redraw = true;
    HGN_TRY(c.win.LineDataLayersInvalidate(c.layer, 11));
    HGN_TRY(rs.Write("MsInterval", code));
    HGN_TRY_ASSIGN(const bool msl, rs.Bool("MSLDsp"));
    HGN_TRY_ASSIGN(const bool mtl, rs.Bool("MTLDsp"));
    if (msl || mtl) {
      c.win.hndFcsDraw();
      if (msl) HGN_TRY(c.win.EraseShadowLines(c.layer, QStringLiteral("MSL"), old));
      if (mtl) HGN_TRY(c.win.EraseShadowLines(c.layer, QStringLiteral("MTL"), old));
      c.win.EButtonReset();
      s.redraw = true;
    }
    // Reached with redraw set by erased line data or by shown shadow lines. Testing it once here
    // refreshes the window a single time even when both applied.
    if (s.redraw) {
      c.win.hndZmnSet();
      c.win.LayerChange(c.layer);
    }
    c.DBChanged = true;
  }
  return db::Ok();
}

// A style code into the current object's field: the object painted over
// first, the cell showing the code's entry. False when it was stored already.
db::Result<bool> StyleWrite(Select& s, const char* field, int16_t code) {
  HGN_TRY_ASSIGN(db::Recordset rs, ObjectRow(s));
  HGN_TRY_ASSIGN(const int16_t stored, rs.Int16(field));
  // Leaves before the object is painted over, so choosing the stored style again causes no flicker
  // and no redraw.
  if (stored == code) return false;
  HGN_TRY(Erase(s));
  HGN_TRY(rs.Write(field, code));
  s.cell = ValueListText(s.c.lists, s.caption, code);
  return true;
}

db::Status GroupStyle(Select& s, int16_t code) {
  // One style of a path (kind 4) and a solid (kind 8): the caption, the field in either table, and
  // the number by which StyleListSet knows the style.
  struct Style {
    const char* caption;
    const char* pathField;
    const char* solidField;
    int16_t styleCode;
  };
  static constexpr Style kStyles[] = {{"BorderStyle", "PStyle", "SStyle", 0},
                                      {"BackStyle", "PBStyle", "SBStyle", 1},
                                      {"FillStyle", "PFStyle", "SFStyle", 2},
                                      {"CornerStyle", "PCStyle", nullptr, 3}};
  for (const Style& st : kStyles) {
    if (s.caption != QLatin1String(st.caption)) continue;
    const char* field = s.cur.kind == 4 ? st.pathField : st.solidField;
    // A solid has no corner style, marked by the null field. The choice is then dropped without a
    // change.
    if (!field) return db::Ok();
    HGN_TRY_ASSIGN(const bool written, StyleWrite(s, field, code));
    if (!written) return db::Ok();
    // Runs only after the group's own row has taken the code, and passes the same code on with the
    // group's kind and row.
    HGN_TRY(StyleListSet(s.c.db, s.cur.kind, st.styleCode, s.cur.dms, code));
    // Only a solid's back style rebuilds the layer's parts; a path's back style and all other
    // styles go straight to the redraw.
    if (st.styleCode == 1 && s.cur.kind == 8) HGN_TRY(s.c.win.BuildLayerParts(s.c.layer));
    s.c.win.hndZmnSet();
    s.redraw = true;
    return db::Ok();
  }
  return db::Ok();
}

// The back style of a site piece or plane: whether the face hides what lies
// under it, so the layer's parts follow it as a solid's do.
db::Status FaceBackStyle(Select& s, int16_t code) {
  HGN_TRY_ASSIGN(const bool written, StyleWrite(s, s.cur.kind == 5 ? "KBStyle" : "BStyle", code));
  if (!written) return db::Ok();
  HGN_TRY(s.c.win.BuildLayerParts(s.c.layer));
  s.c.win.hndZmnFcsSet();
  s.redraw = true;
  return db::Ok();
}

// Tables and pictures ---------------------------------------------------------------

const char* BoxRectField(int16_t kind) { return kind == 10 ? "CRect_" : "PRect_"; }

// The report table's box sized for its data layer and kind, its selection
// row following.
db::Status TableResize(Select& s, db::Recordset& rs, int16_t dataLayer, int16_t knd) {
  FrameRect r;
  HGN_TRY(RectFieldRW(rs, "CRect_", r, false));
  float w = 0, h = 0;
  HGN_TRY(s.c.win.ReportTableSizeOf(dataLayer, knd, w, h));
  // The left and top edges stay and the others follow. Y grows downwards on paper, so the bottom
  // is top plus height: a top of 30 and a height of 50 give 80.
  r.Right = r.Left + w;
  r.Bottom = r.Top + h;
  HGN_TRY(RectFieldRW(rs, "CRect_", r, true));
  // Closes the caller's recordset, so fields such as Knd must be written before this function is
  // called and the record not used after it. The selection row is refreshed only once the new
  // frame is stored.
  rs.Close();
  HGN_TRY(s.c.win.RefreshFcsRow(s.c.layer, s.cur.nowLB));
  s.c.win.hndZmnFcsSet();
  s.redraw = true;
  return db::Ok();
}

// The box placed at one of the nine places of the sheet, moved as the
// selection moves. A move the drawing refuses leaves the box and its
// stored place as they were.
db::Status BoxPosition(Select& s, int16_t code) {
  CommitContext& c = s.c;
  HGN_TRY_ASSIGN(db::Recordset rs, ObjectRow(s));
  HGN_TRY_ASSIGN(const int16_t stored, rs.Int16("Pos"));
  if (stored == code) return db::Ok();
  HGN_TRY(Erase(s));
  HGN_TRY(rs.Write("Pos", code));
  FrameRect before;
  HGN_TRY(RectFieldRW(rs, BoxRectField(s.cur.kind), before, false));
  // Closed before the move, which works through the window on the database; the row is opened
  // again afterwards to see what the move did.
  rs.Close();
  FrameRect merge;
  {
    HGN_TRY_ASSIGN(db::Recordset ly, LayerRowOf(s));
    HGN_TRY(RectFieldRW(ly, "Merge", merge, false));
  }
  const MarginFrame margins{merge.Left, merge.Top, merge.Right, merge.Bottom};
  const std::array<PointXY, 2> box{PointXY{before.Left, before.Top}, PointXY{before.Right, before.Bottom}};
  // Starts at the box's present corner, so a place that leaves the target untouched means no move.
  PointXY target = box[0];
  PlacePosGet(margins, code, box, target);
  // Measured in paper units, before the conversion below. Differences up to 0.001 are rounding and
  // do not count as a move.
  const bool moves = std::fabs(target.X - box[0].X) > 0.001f || std::fabs(target.Y - box[0].Y) > 0.001f;
  PaperToReal(target);
  NumericMoveRequest m;
  m.kind = s.cur.kind;
  m.part = 1;
  m.record = s.cur.dms;
  m.listRow = s.cur.nowLB;
  m.target = target;
  // The move runs from the box's present corner.
  m.from = box[0];
  PaperToReal(m.from);
  m.undoCode = kUndoMove;
  HGN_TRY(c.win.NumericMove(c.layer, c.undo, m));
  HGN_TRY_ASSIGN(db::Recordset again, ObjectRow(s));
  FrameRect after;
  HGN_TRY(RectFieldRW(again, BoxRectField(s.cur.kind), after, false));
  int16_t shown = code;
  // A refusal shows only in the outcome: a move was wanted, yet the corner is exactly where it
  // was. Without the moves test, a box already standing at the chosen place would look refused and
  // lose its new code.
  if (moves && after.Left == before.Left && after.Top == before.Top) {
    // Refused: the place the box still stands at.
    HGN_TRY(again.Write("Pos", stored));
    shown = stored;
  }
  again.Close();
  s.cell = ValueListText(c.lists, s.caption, shown);
  c.win.hndZmnFcsSet();
  // Set after a refusal too, because the box was painted over before the move was tried.
  s.redraw = true;
  return db::Ok();
}

db::Status TableDataLayer(Select& s, ChoiceList& list) {
  CommitContext& c = s.c;
  int16_t old = 0;
  {
    HGN_TRY_ASSIGN(db::Recordset rs, ObjectRow(s));
    // Read before the list call, because that call stores the chosen layer itself. Comparing the
    // field before and after is the only way to see whether the choice changed anything.
    HGN_TRY_ASSIGN(old, rs.Int16("CData"));
  }
  HGN_TRY(DataLayerListFill(c.db, c.layer, 10, list, kListApply));
  HGN_TRY_ASSIGN(db::Recordset rs, ObjectRow(s));
  HGN_TRY_ASSIGN(const int16_t data, rs.Int16("CData"));
  if (data == old) return db::Ok();
  HGN_TRY_ASSIGN(const int16_t knd, rs.Int16("Knd"));
  // Kinds 1 and 2 have the ground levels of the data layer checked before the table is erased and
  // measured.
  if (knd == 1 || knd == 2) HGN_TRY(c.win.GroundLevelCheck(data));
  HGN_TRY(Erase(s));
  return TableResize(s, rs, data, knd);
}

db::Status TableKind(Select& s, int16_t code) {
  CommitContext& c = s.c;
  HGN_TRY_ASSIGN(db::Recordset rs, ObjectRow(s));
  HGN_TRY_ASSIGN(const int16_t stored, rs.Int16("Knd"));
  if (stored == code) return db::Ok();
  HGN_TRY_ASSIGN(const int16_t data, rs.Int16("CData"));
  // Tests the new kind, not the stored one, and comes before the first change: if the check fails,
  // the table is neither painted over nor altered.
  if (code == 1 || code == 2) HGN_TRY(c.win.GroundLevelCheck(data));
  HGN_TRY(Erase(s));
  HGN_TRY(rs.Write("Knd", code));
  s.cell = ValueListText(c.lists, s.caption, code);
  return TableResize(s, rs, data, code);
}

// The picture's view from its reference plane; the parts built again and
// the view rows of the grid shown anew.
db::Status PictureViewSet(Select& s, db::Recordset& rs, int16_t dataLayer, int16_t plane) {
  CommitContext& c = s.c;
  // The stored angles are the fallback: without a reference plane they stay and are shown again
  // unchanged.
  HGN_TRY_ASSIGN(float ax, rs.Single("PA_X"));
  HGN_TRY_ASSIGN(float ay, rs.Single("PA_Y"));
  if (plane > 0) {
    PointXY view;
    HGN_TRY(PlanePtsGet(c.db, plane, view));
    ax = view.X;
    ay = view.Y;
    HGN_TRY(rs.Write({{"PA_X", ax}, {"PA_Y", ay}}));
  }
  // The caller's recordset ends here, so PictureDataLayer writes scale and plane before it calls
  // this. The angles must be stored before the parts are built and the selection row is refreshed.
  rs.Close();
  HGN_TRY(c.win.BuildPictureParts(dataLayer, s.cur.dms));
  HGN_TRY(c.win.RefreshFcsRow(c.layer, s.cur.nowLB));
  // X holds the altitude and Y the azimuth. 1 and 2 are the places of these rows on the picture
  // page, counted from 0.
  c.win.FgValueSet(SelectRowOf(s, QStringLiteral("Altitude [deg]"), 1), FmtNum(ax));
  c.win.FgValueSet(SelectRowOf(s, QStringLiteral("Azimuth [deg]"), 2), FmtNum(ay));
  c.win.hndZmnFcsSet();
  s.redraw = true;
  return db::Ok();
}

// The plane text of a picture's reference: "(なし)" for none.
db::Result<QString> PlaneRefText(db::Database& db, int16_t plane) {
  // Row 0 of the table is not a real plane, so 0 or less gives the text for none without opening
  // the table.
  if (plane <= 0) return NameNumberText(0, QString(), 0);
  HGN_TRY_ASSIGN(db::Recordset rs, db.OpenTable("Plane"));
  HGN_TRY(rs.MoveTo(plane));
  HGN_TRY_ASSIGN(const QString name, rs.Text("ObjName"));
  HGN_TRY_ASSIGN(const int16_t index, rs.Int16("ObjIndex"));
  return NameNumberText(plane, name, index);
}

db::Status PictureDataLayer(Select& s, ChoiceList& list) {
  CommitContext& c = s.c;
  int16_t old = 0;
  {
    HGN_TRY_ASSIGN(db::Recordset rs, ObjectRow(s));
    HGN_TRY_ASSIGN(old, rs.Int16("PData"));
  }
  HGN_TRY(DataLayerListFill(c.db, c.layer, 11, list, kListApply));
  HGN_TRY_ASSIGN(db::Recordset rs, ObjectRow(s));
  HGN_TRY_ASSIGN(const int16_t data, rs.Int16("PData"));
  if (data == old) return db::Ok();
  HGN_TRY(Erase(s));
  int16_t scale = 0;
  {
    HGN_TRY_ASSIGN(db::Recordset ly, OpenLayerRow(c.db, data));
    HGN_TRY_ASSIGN(scale, ly.Int16("LayerScale"));
  }
  // Another data layer makes the old scale and plane meaningless, so the picture takes the new
  // layer's scale and first plane. The view, the parts and the Reference and Scale rows then
  // follow from these two.
  HGN_TRY_ASSIGN(const int16_t plane, LayerFirstPlane(c.db, data));
  HGN_TRY(rs.Write({{"PicScale", scale}, {"PRef", plane}}));
  HGN_TRY_ASSIGN(const QString planeText, PlaneRefText(c.db, plane));
  HGN_TRY(PictureViewSet(s, rs, data, plane));
  c.win.FgValueSet(SelectRowOf(s, QStringLiteral("Reference"), 9), planeText);
  c.win.FgValueSet(SelectRowOf(s, QStringLiteral("Scale"), 10), ScaleText(scale));
  return db::Ok();
}

db::Status PictureReference(Select& s, ChoiceList& list) {
  CommitContext& c = s.c;
  int16_t old = 0;
  {
    HGN_TRY_ASSIGN(db::Recordset rs, ObjectRow(s));
    HGN_TRY_ASSIGN(old, rs.Int16("PRef"));
  }
  HGN_TRY(PlaneRefListFill(c.db, c.layer, list, kListApply));
  HGN_TRY_ASSIGN(db::Recordset rs, ObjectRow(s));
  HGN_TRY_ASSIGN(const int16_t plane, rs.Int16("PRef"));
  HGN_TRY_ASSIGN(const int16_t data, rs.Int16("PData"));
  if (plane != old) {
    HGN_TRY(Erase(s));
    HGN_TRY(PictureViewSet(s, rs, data, plane));
  }
  // Set even when the plane is the same, so the cell always shows the text of the stored plane and
  // not the raw list entry.
  HGN_TRY_ASSIGN(s.cell, PlaneRefText(c.db, plane));
  return db::Ok();
}

// The order of the tests matters. Rows whose list call stores the choice itself come first,
// because their entries are not read as codes; the rest is decoded by ChosenCode and sent to the
// handler for its kind. What no branch claims goes to AttributeListSelect.
db::Status ChoiceRows(Select& s, ChoiceList& list) {
  CommitContext& c = s.c;
  const QString& cap = s.caption;
  // The object lists store the chosen entry themselves.
  if ((s.cur.kind == 4 || s.cur.kind == 8) && cap == QStringLiteral("ObjectList")) {
    s.grid.SetValue(s.row, QStringLiteral("(ﾘｽﾄ)"));
    s.writeBack = false;
    return GroupMemberListFill(c, s.cur.kind, list, kListApply);
  }
  if (s.cur.kind == 6 && cap == QStringLiteral("Reference")) {
    HGN_TRY_ASSIGN(db::Recordset road, ObjectRow(s));
    // The pair is kept before the list call overwrites it: RoadRefSet is given the previous
    // reference, and a refused choice is put back from it.
    HGN_TRY_ASSIGN(const int32_t px, road.Long("RRef_X"));
    HGN_TRY_ASSIGN(const int32_t py, road.Long("RRef_Y"));
    road.Close();
    HGN_TRY(RoadRefListFill(c.db, c.layer, list, kListApply));
    HGN_TRY_ASSIGN(db::Recordset again, ObjectRow(s));
    HGN_TRY_ASSIGN(int32_t nx, again.Long("RRef_X"));
    HGN_TRY_ASSIGN(int32_t ny, again.Long("RRef_Y"));
    // Either part may change alone: another side of the same site piece is a new reference too.
    if (nx != px || ny != py) {
      again.Close();
      HGN_TRY(Erase(s));
      HGN_TRY_ASSIGN(const bool refused, c.win.RoadRefSet(c.layer, c.undo, s.cur.dms, px, py));
      if (!refused) {
        c.win.hndZmnFcsSet();
        c.win.LayerChange(c.layer);
        s.redraw = true;
      } else {
        // Refused, without a message: the previous side back, the cell
        // showing it again, and the road drawn again. The road's widths are
        // as they were (a refused choice measures nothing into them).
        HGN_TRY_ASSIGN(db::Recordset back, ObjectRow(s));
        HGN_TRY(back.Write({{"RRef_X", px}, {"RRef_Y", py}}));
        nx = px;
        ny = py;
        c.DBChanged = true;
        c.win.hndZmnFcsSet();
        c.win.AllDraw();
      }
    }
    QString name;
    int16_t index = 0;
    // With no site piece the name stays empty and Plot is not opened.
    if (nx > 0) {
      HGN_TRY_ASSIGN(db::Recordset plot, c.db.OpenTable("Plot"));
      HGN_TRY(plot.MoveTo(nx));
      HGN_TRY_ASSIGN(name, plot.Text("ObjName"));
      HGN_TRY_ASSIGN(index, plot.Int16("ObjIndex"));
    }
    s.cell = NameNumberPairText(name, index, static_cast<int16_t>(nx), static_cast<int16_t>(ny));
    return db::Ok();
  }
  if (s.cur.kind == 10 && cap == QStringLiteral("DataLayer")) return TableDataLayer(s, list);
  if (s.cur.kind == 11 && cap == QStringLiteral("DataLayer")) return PictureDataLayer(s, list);
  if (s.cur.kind == 11 && cap == QStringLiteral("Reference")) return PictureReference(s, list);
  const std::optional<int16_t> code = ChosenCode(list.Text());
  // A text that carries no code changes nothing and is no failure.
  if (!code) return db::Ok();
  if (s.cur.kind == 0) return LayerCode(s, *code);
  if (s.cur.kind == 2 && cap == QStringLiteral("DispData")) {
    HGN_TRY_ASSIGN(db::Recordset rs, ObjectRow(s));
    HGN_TRY_ASSIGN(const int16_t stored, rs.Int16("LData"));
    if (stored == *code) return db::Ok();
    HGN_TRY(Erase(s));
    HGN_TRY(rs.Write("LData", *code));
    s.cell = ValueListText(c.lists, cap, *code);
    // Only a code above 0 shows data and so clears the edge styles. 12 and 13 are the places of
    // the EdgeStyle rows on the line page, counted from 0.
    if (*code > 0) HGN_TRY(EdgesOff(s, rs, 12, 13));
    c.win.hndZmnFcsSet();
    s.redraw = true;
    return db::Ok();
  }
  if ((s.cur.kind == 10 || s.cur.kind == 11) && cap == QStringLiteral("Position")) return BoxPosition(s, *code);
  if (s.cur.kind == 10 && cap == QStringLiteral("Kind")) return TableKind(s, *code);
  if (s.cur.kind == 4 || s.cur.kind == 8) return GroupStyle(s, *code);
  if ((s.cur.kind == 5 || s.cur.kind == 7) && cap == QStringLiteral("BackStyle")) return FaceBackStyle(s, *code);
  return AttributeListSelect(c, s.grid, s.cur, cap, *code, s.redraw, s.cell);
}

}  // namespace

db::Status ObjGridSelect(CommitContext& c, PropertyGrid& grid, int32_t row, ChoiceList& list, int32_t paperWidth,
                         int32_t paperHeight) {
  // All database changes of the handlers fall between this savepoint and its commit. The replay,
  // the undo palette and the write to the chosen row wait until the commit has succeeded.
  db::Savepoint sp(c.db);
  HGN_TRY(sp.status());
  HGN_TRY_ASSIGN(const CurrentObject cur, CurrentObjectOf(c.db, c.layer));
  // A copy, because the handlers change the context's undo record in place; the comparison at the
  // end needs the earlier state.
  const UndoRecord undoBefore = c.undo;
  Select s{c, grid, row, cur, grid.Caption(row), list.Text(), paperWidth, paperHeight};
  // Type 7 is a True/False row and type 8 a list row. Another type runs no handler, and the chosen
  // text is simply put into the row.
  const int16_t type = grid.Type(row);
  if (type == 7) {
    if (s.cell == QStringLiteral("True") || s.cell == QStringLiteral("False"))
      HGN_TRY(Toggle(s, s.cell == QStringLiteral("True")));
  } else if (type == 8) {
    HGN_TRY(ChoiceRows(s, list));
  }
  HGN_TRY(sp.Commit());
  if (s.redraw) ReplayChanged(c);
  // A choice that made an undoable edit (a road's side, a position) is
  // offered for undo at once: the palette follows the undo record.
  if (c.undo != undoBefore) c.win.MButtonReset();
  if (s.writeBack) grid.SetValue(row, s.cell);
  return db::Ok();
}

}  // namespace hgn
