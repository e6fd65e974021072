// The choices of the object grid: True/False switches and value-list codes.

#include "geometry/numbers.h"
#include "model/layer_queries.h"
#include "model/object_list.h"
#include "model/selection_reset.h"
#include "model/tables.h"
#include "platform/db/try.h"
#include "properties/commits.h"
#include "properties/ref_lists.h"

namespace hgn {

namespace {

const char* KindTableOf(int16_t kind) {
  static const char* const kTables[] = {"Layer", "Compas", "Line",   "Arc",    "Path",  "Plot",
                                        "Road",  "Plane",  "Solid", "Marker", "Table", "Picture"};
  return kind >= 0 && kind <= 11 ? kTables[kind] : "";
}

struct Select {
  CommitContext& c;
  PropertyGrid& grid;
  int32_t row;
  CurrentObject cur;
  QString caption;
  QString cell;
  int32_t paperWidth = 0;
  int32_t paperHeight = 0;
  bool redraw = false;
  bool writeBack = true;
};

db::Result<db::Recordset> ObjectRow(Select& s) {
  HGN_TRY_ASSIGN(db::Recordset rs, s.c.db.OpenTable(KindTableOf(s.cur.kind)));
  HGN_TRY(rs.MoveTo(s.cur.dms));
  return rs;
}

db::Result<db::Recordset> LayerRowOf(Select& s) {
  HGN_TRY_ASSIGN(db::Recordset rs, s.c.db.OpenTable("Layer"));
  HGN_TRY(rs.MoveTo(s.c.layer - 1));
  return rs;
}

db::Status Erase(Select& s) {
  s.c.win.hndFcsDraw();
  return s.c.win.EraseObject(s.c.layer, s.cur.kind, s.cur.dms);
}

// The grid row of a caption of the current page (the stated row when the
// grid does not have it).
int32_t RowOf(Select& s, const QString& caption, int32_t fallback) {
  const int32_t r = s.grid.RowOf(caption);
  return r >= 0 ? r : fallback;
}

// Edge styles above 8 and a shown value or angle exclude each other.
db::Status EdgesOff(Select& s, db::Recordset& rs, int32_t row1, int32_t row2) {
  for (int i = 1; i <= 2; ++i) {
    const std::string f = db::Indexed("Edge", i);
    HGN_TRY_ASSIGN(const int16_t edge, rs.Int16(f));
    if (edge > 8) {
      HGN_TRY(rs.Write(f, int16_t{0}));
      const QString cap = QStringLiteral("EdgeStyle(%1)").arg(i);
      s.c.win.FgValueSet(RowOf(s, cap, i == 1 ? row1 : row2), ValueListText(s.c.lists, cap, 0));
    }
  }
  return db::Ok();
}

// Type 7 -----------------------------------------------------------------------

db::Status Toggle(Select& s, bool value) {
  CommitContext& c = s.c;
  const QString& cap = s.caption;
  if (cap == QStringLiteral("OriginCenter")) {
    HGN_TRY_ASSIGN(db::Recordset rs, LayerRowOf(s));
    HGN_TRY_ASSIGN(const bool stored, rs.Bool("OriginCenter"));
    if (stored == value) return db::Ok();
    HGN_TRY(rs.Write("OriginCenter", value));
    HGN_TRY_ASSIGN(const bool visible, rs.Bool("OriginVisible"));
    rs.Close();
    c.win.hndFcsDraw();
    if (visible) c.win.DrawLayerOrigin(c.layer);
    // The origin pseudo-row alone makes the selection of this move.
    HGN_TRY(ClearFcs(c.db, c.layer));
    HGN_TRY(c.win.SnapshotOrigin(c.layer, c.undo));
    return OriginMoveTo(
        c, PointXY{static_cast<float>(s.paperWidth) / 2.0f, static_cast<float>(s.paperHeight) / 2.0f}, visible);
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
    c.DBChanged = true;
    return db::Ok();
  }
  struct Flag {
    int16_t kind;
    const char* caption;
    const char* field;
  };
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
    HGN_TRY(ClearFcs(c.db, c.layer));
    if (stored) {
      // Hidden: the layer becomes the current object.
      HGN_TRY(c.win.EraseObject(c.layer, 10, s.cur.dms));
      HGN_TRY(rs.Write("Vsb", value));
      rs.Close();
      HGN_TRY_ASSIGN(const int16_t entry, ObjectListIndex(0, 0));
      ObjList().ObjListCurrent = entry;
      HGN_TRY(NowObjSet(c.db, c.layer, 0, 0));
      s.writeBack = false;
    } else {
      HGN_TRY(rs.Write("Vsb", value));
      rs.Close();
      HGN_TRY_ASSIGN(db::Recordset lb, c.db.OpenTable(db::Indexed("LB", c.layer)));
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
      HGN_TRY(rs.Write({{"Calculation", code}, {"SLCng", true}, {"MSLDsp", false}}));
      HGN_TRY(c.win.EraseShadowLines(c.layer, QStringLiteral("MSL"), interval));
      c.win.hndZmnSet();
      c.win.LayerChange(c.layer);
      c.win.EButtonReset();
      s.redraw = true;
    } else {
      HGN_TRY(rs.Write({{"Calculation", code}, {"SLCng", true}}));
    }
    c.DBChanged = true;
    return db::Ok();
  }
  if (s.caption == QStringLiteral("Interval")) {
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
  if (stored == code) return false;
  HGN_TRY(Erase(s));
  HGN_TRY(rs.Write(field, code));
  s.cell = ValueListText(s.c.lists, s.caption, code);
  return true;
}

db::Status GroupStyle(Select& s, int16_t code) {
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
    if (!field) return db::Ok();
    HGN_TRY_ASSIGN(const bool written, StyleWrite(s, field, code));
    if (!written) return db::Ok();
    HGN_TRY(StyleListSet(s.c.db, s.cur.kind, st.styleCode, s.cur.dms, code));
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

db::Status Choice(Select& s, ChoiceList& list) {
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
    HGN_TRY_ASSIGN(const int32_t px, road.Long("RRef_X"));
    HGN_TRY_ASSIGN(const int32_t py, road.Long("RRef_Y"));
    road.Close();
    HGN_TRY(RoadRefListFill(c.db, c.layer, list, kListApply));
    HGN_TRY_ASSIGN(db::Recordset again, ObjectRow(s));
    HGN_TRY_ASSIGN(int32_t nx, again.Long("RRef_X"));
    HGN_TRY_ASSIGN(int32_t ny, again.Long("RRef_Y"));
    if (nx != px || ny != py) {
      again.Close();
      HGN_TRY(Erase(s));
      HGN_TRY_ASSIGN(const bool refused, c.win.RoadRefSet(c.layer, c.undo, s.cur.dms, px, py));
      if (!refused) {
        c.win.hndZmnFcsSet();
        c.win.LayerChange(c.layer);
        s.redraw = true;
      } else {
        // Refused: the previous side back, the road shown again, the document unchanged.
        HGN_TRY_ASSIGN(db::Recordset back, ObjectRow(s));
        HGN_TRY(back.Write({{"RRef_X", px}, {"RRef_Y", py}}));
        nx = px;
        ny = py;
        c.win.ShowMessage(QStringLiteral("道路が敷地内を通るため、") + c.win.ECommandHead(7) +
                          QStringLiteral("できません。"));
        c.win.hndZmnFcsSet();
        c.win.AllDraw();
      }
    }
    QString name;
    int16_t index = 0;
    if (nx > 0) {
      HGN_TRY_ASSIGN(db::Recordset plot, c.db.OpenTable("Plot"));
      HGN_TRY(plot.MoveTo(nx));
      HGN_TRY_ASSIGN(name, plot.Text("ObjName"));
      HGN_TRY_ASSIGN(index, plot.Int16("ObjIndex"));
    }
    s.cell = NameNumberPairText(name, index, static_cast<int16_t>(nx), static_cast<int16_t>(ny));
    return db::Ok();
  }
  const std::optional<int16_t> code = ChosenCode(list.Text());
  if (!code) return db::Ok();
  if (s.cur.kind == 0) return LayerCode(s, *code);
  if (s.cur.kind == 2 && cap == QStringLiteral("DispData")) {
    HGN_TRY_ASSIGN(db::Recordset rs, ObjectRow(s));
    HGN_TRY_ASSIGN(const int16_t stored, rs.Int16("LData"));
    if (stored == *code) return db::Ok();
    HGN_TRY(Erase(s));
    HGN_TRY(rs.Write("LData", *code));
    s.cell = ValueListText(c.lists, cap, *code);
    if (*code > 0) HGN_TRY(EdgesOff(s, rs, 12, 13));
    c.win.hndZmnFcsSet();
    s.redraw = true;
    return db::Ok();
  }
  if (s.cur.kind == 4 || s.cur.kind == 8) return GroupStyle(s, *code);
  if ((s.cur.kind == 5 || s.cur.kind == 7) && cap == QStringLiteral("BackStyle")) return FaceBackStyle(s, *code);
  return db::Ok();
}

}  // namespace

db::Status ObjGridSelect(CommitContext& c, PropertyGrid& grid, int32_t row, ChoiceList& list, int32_t paperWidth,
                         int32_t paperHeight) {
  db::Savepoint sp(c.db);
  HGN_TRY(sp.status());
  HGN_TRY_ASSIGN(const CurrentObject cur, CurrentObjectOf(c.db, c.layer));
  Select s{c, grid, row, cur, grid.Caption(row), list.Text(), paperWidth, paperHeight};
  const int16_t type = grid.Type(row);
  if (type == 7) {
    if (s.cell == QStringLiteral("True") || s.cell == QStringLiteral("False"))
      HGN_TRY(Toggle(s, s.cell == QStringLiteral("True")));
  } else if (type == 8) {
    HGN_TRY(Choice(s, list));
  }
  HGN_TRY(sp.Commit());
  if (s.redraw) ReplayChanged(c);
  if (s.writeBack) grid.SetValue(row, s.cell);
  return db::Ok();
}

}  // namespace hgn
