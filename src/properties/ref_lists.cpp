/*
 * Serves the choice lists whose entries come from the drawing's own tables. Each public function
 * handles filling, marking and applying, and works out its candidates again from the database when
 * it needs them, so an entry is tied to its stored value by position alone. Filling and applying
 * must therefore see the same candidates in the same order. The road, data layer and plane lists
 * put a fixed entry at 0, which moves candidate k to entry k + 1.
 */
#include "properties/ref_lists.h"

#include <utility>
#include <vector>

#include "geometry/value_texts.h"
#include "model/object_list.h"
#include "model/site_rules.h"
#include "model/tables.h"
#include "platform/db/try.h"

namespace hgn {

namespace {

const QString kNone = QStringLiteral("(なし)");
const QString kThisLayer = QStringLiteral("現在のﾚｲﾔ");

// Ascending, so that list positions are stable: for layer 3 the result is 1, 2, 4 to 10, and
// position 2 stands for layer 4.
std::vector<int16_t> OtherLayers(int16_t layer) {
  std::vector<int16_t> v;
  for (int16_t i = 1; i <= 10; ++i)
    if (i != layer) v.push_back(i);
  return v;
}

// The flags are sized from the items, so the list must be filled before this is called. An index
// outside the items is still stored but sets no flag.
void SelectIndex(ChoiceList& list, int32_t index) {
  list.listIndex = index;
  list.selected.assign(list.items.size(), false);
  if (index >= 0 && index < static_cast<int32_t>(list.items.size())) list.selected[index] = true;
}

// Layers are numbered from 1 and their records from 0, so layer 1 is read at position 0.
db::Result<QString> LayerNameOf(db::Database& db, int16_t layer) {
  HGN_TRY_ASSIGN(db::Recordset rs, db.OpenTable("Layer"));
  HGN_TRY(rs.MoveTo(layer - 1));
  return rs.Text("LayerName");
}

struct Member {
  int16_t obj;
  int16_t dms;
};

// Each owner has its own member table. Any kind but 4 is looked up as a solid, so the caller must
// rule out other kinds first. Hidden members are left out, which makes positions in the result
// count shown members only.
db::Result<std::vector<Member>> ShownMembers(db::Database& db, int16_t kind, int16_t owner) {
  std::vector<Member> out;
  HGN_TRY_ASSIGN(db::Recordset rs, db.OpenTable(kind == 4 ? PListTable(owner) : SListTable(owner)));
  HGN_TRY(rs.MoveFirst());
  while (!rs.Eof()) {
    HGN_TRY_ASSIGN(const bool disp, rs.Bool("Disp"));
    if (disp) {
      Member m{};
      HGN_TRY_ASSIGN(m.obj, rs.Int16("Obj"));
      HGN_TRY_ASSIGN(m.dms, rs.Int16("Dms"));
      out.push_back(m);
    }
    HGN_TRY(rs.MoveNext());
  }
  return out;
}

// A side is identified by the position of its record in the Plot table and its edge number, 1 to
// 3.
struct Side {
  int16_t plot;
  int16_t edge;
  QString text;
};

// Works in two passes: the plots are collected first, and the inner block lets their record set go
// before SiteEdgeIsOuter is handed the database for each of the three edges.
db::Result<std::vector<Side>> OuterSides(db::Database& db, int16_t layer) {
  std::vector<Side> sides;
  std::vector<std::pair<int16_t, std::pair<QString, int16_t>>> plots;
  {
    HGN_TRY_ASSIGN(db::Recordset rs, db.OpenTable("Plot"));
    HGN_TRY(rs.MoveFirst());
    // Record 0 is counted but not taken, so real plots have positions from 1 and a stored 0 is
    // free to mean no reference.
    for (int16_t p = 0; !rs.Eof(); ++p) {
      if (p > 0) {
        HGN_TRY_ASSIGN(const bool disp, rs.Bool("Disp"));
        HGN_TRY_ASSIGN(const int16_t ln, rs.Int16("LayerNo"));
        if (disp && ln == layer) {
          HGN_TRY_ASSIGN(const QString name, rs.Text("ObjName"));
          HGN_TRY_ASSIGN(const int16_t index, rs.Int16("ObjIndex"));
          plots.push_back({p, {name, index}});
        }
      }
      HGN_TRY(rs.MoveNext());
    }
  }
  for (const auto& [p, ni] : plots) {
    for (int16_t j = 1; j <= 3; ++j) {
      int16_t neighbour = 0;
      HGN_TRY_ASSIGN(const bool outer, SiteEdgeIsOuter(db, layer, p, j, neighbour));
      if (outer) sides.push_back({p, j, NameNumberPairText(ni.first, ni.second, p, j)});
    }
  }
  return sides;
}

// cur.dms is a position within the table of the current object's kind, and the kind is not checked
// here. The caller must pass the table that belongs to it.
db::Result<db::Recordset> CurrentKindRow(db::Database& db, int16_t layer, const char* table) {
  HGN_TRY_ASSIGN(const CurrentObject cur, CurrentObjectOf(db, layer));
  HGN_TRY_ASSIGN(db::Recordset rs, db.OpenTable(table));
  HGN_TRY(rs.MoveTo(cur.dms));
  return rs;
}

}  // namespace

db::Status LayerDispToggle(CommitContext& c, ChoiceList& list, int16_t mode) {
  const std::vector<int16_t> others = OtherLayers(c.layer);
  if (mode == kListFill) {
    list.items.clear();
    for (int16_t i : others) {
      HGN_TRY_ASSIGN(QString name, LayerNameOf(c.db, i));
      list.items.push_back(name);
    }
    list.selected.assign(list.items.size(), false);
    return db::Ok();
  }
  // The current layer's own record holds one switch for each other layer.
  HGN_TRY_ASSIGN(db::Recordset rs, c.db.OpenTable("Layer"));
  HGN_TRY(rs.MoveTo(c.layer - 1));
  if (mode == kListMark) {
    list.selected.assign(others.size(), false);
    for (size_t k = 0; k < others.size(); ++k) {
      // The field is chosen by layer number, not by list position: on layer 3, entry 2 reads the
      // switch of layer 4.
      HGN_TRY_ASSIGN(const bool on, rs.Bool(db::Indexed("DispLayer", others[k])));
      list.selected[k] = on;
    }
    list.listIndex = -1;
    return db::Ok();
  }
  if (mode != kListApply) return db::Ok();
  bool changed = false;
  // All switches are written within one Edit and Update, changed or not; the comparison serves
  // only to decide about DBChanged. A selection shorter than the list counts as off for the
  // missing entries.
  HGN_TRY(rs.Edit());
  for (size_t k = 0; k < others.size(); ++k) {
    HGN_TRY_ASSIGN(const bool on, rs.Bool(db::Indexed("DispLayer", others[k])));
    const bool want = k < list.selected.size() && list.selected[k];
    if (want != on) changed = true;
    HGN_TRY(rs.Set(db::Indexed("DispLayer", others[k]), want));
  }
  HGN_TRY(rs.Update());
  rs.Close();
  if (changed) c.DBChanged = true;
  RecordAndRedraw(c);
  return db::Ok();
}

db::Status GroupMemberListFill(CommitContext& c, int16_t kind, ChoiceList& list, int16_t mode) {
  // There is no stored choice to mark, so the selection is just cleared, without reading the
  // database.
  if (mode == kListMark) {
    list.listIndex = -1;
    return db::Ok();
  }
  HGN_TRY_ASSIGN(const CurrentObject cur, CurrentObjectOf(c.db, c.layer));
  if (cur.kind != 4 && cur.kind != 8) return db::Ok();
  HGN_TRY_ASSIGN(const std::vector<Member> members, ShownMembers(c.db, cur.kind, cur.dms));
  (void)kind;
  if (mode == kListFill) {
    list.items.clear();
    int n = 0;
    for (const Member& m : members) {
      HGN_TRY_ASSIGN(const QString text, ObjectListText(c.db, c.layer, m.obj, m.dms));
      // The number follows the shown members: if the second of three is hidden, the third reads "2
      // - ..." and sits at index 1, where applying finds it again in `members`.
      list.items.push_back(QString::number(++n) + QStringLiteral(" - ") + text);
    }
    list.listIndex = -1;
    return db::Ok();
  }
  if (mode != kListApply) return db::Ok();
  if (list.listIndex < 0 || list.listIndex >= static_cast<int32_t>(members.size())) return db::Ok();
  const Member& m = members[list.listIndex];
  HGN_TRY_ASSIGN(const int16_t index, ObjectListIndex(m.obj, m.dms));
  return c.win.ObjListSelect(c.layer, c.undo, index);
}

db::Status RoadRefListFill(db::Database& db, int16_t layer, ChoiceList& list, int16_t mode) {
  HGN_TRY_ASSIGN(const std::vector<Side> sides, OuterSides(db, layer));
  if (mode == kListFill) {
    list.items = {kNone};
    for (const Side& s : sides) list.items.push_back(s.text);
    list.listIndex = -1;
    return db::Ok();
  }
  HGN_TRY_ASSIGN(db::Recordset road, CurrentKindRow(db, layer, "Road"));
  if (mode == kListMark) {
    HGN_TRY_ASSIGN(const int32_t x, road.Long("RRef_X"));
    HGN_TRY_ASSIGN(const int32_t y, road.Long("RRef_Y"));
    // Entry 0 is the fallback, so a stored side that is no longer among the outer ones is marked
    // as "(なし)". With sides (2,1), (2,3), (5,1) and 2, 3 stored, k is 1 and entry 2 is marked.
    int32_t at = 0;
    for (size_t k = 0; k < sides.size(); ++k)
      if (sides[k].plot == x && sides[k].edge == y) {
        at = static_cast<int32_t>(k) + 1;
        break;
      }
    SelectIndex(list, at);
    return db::Ok();
  }
  if (mode != kListApply) return db::Ok();
  if (list.listIndex == 0) {
    // Both fields are written together because only the pair names a side.
    HGN_TRY(road.Write({{"RRef_X", 0}, {"RRef_Y", 0}}));
    list.editorText = kNone;
  } else if (list.listIndex >= 1 && list.listIndex <= static_cast<int32_t>(sides.size())) {
    const Side& s = sides[list.listIndex - 1];
    HGN_TRY(road.Write({{"RRef_X", static_cast<int32_t>(s.plot)}, {"RRef_Y", static_cast<int32_t>(s.edge)}}));
  }
  return db::Ok();
}

db::Status DataLayerListFill(db::Database& db, int16_t layer, int16_t kind, ChoiceList& list, int16_t mode) {
  const std::vector<int16_t> others = OtherLayers(layer);
  if (mode == kListFill) {
    list.items = {kThisLayer};
    for (int16_t i : others) {
      HGN_TRY_ASSIGN(QString name, LayerNameOf(db, i));
      list.items.push_back(name);
    }
    list.listIndex = -1;
    return db::Ok();
  }
  // Field and table must be chosen by the same test; any kind other than 10 is treated as a
  // picture.
  const char* field = kind == 10 ? "CData" : "PData";
  HGN_TRY_ASSIGN(db::Recordset rs, CurrentKindRow(db, layer, kind == 10 ? "Table" : "Picture"));
  if (mode == kListMark) {
    HGN_TRY_ASSIGN(const int16_t stored, rs.Int16(field));
    // The current layer is not in `others`, so its number falls back to entry 0. On layer 3 a
    // stored 4 is found at k = 2 and marks entry 3.
    int32_t at = 0;
    for (size_t k = 0; k < others.size(); ++k)
      if (others[k] == stored) at = static_cast<int32_t>(k) + 1;
    SelectIndex(list, at);
    return db::Ok();
  }
  if (mode != kListApply) return db::Ok();
  if (list.listIndex == 0) {
    // The real layer number is stored rather than 0, so the reference keeps naming this layer when
    // another one becomes current.
    HGN_TRY(rs.Write(field, layer));
    list.editorText = kThisLayer;
  } else if (list.listIndex >= 1 && list.listIndex <= static_cast<int32_t>(others.size())) {
    const int16_t j = others[list.listIndex - 1];
    HGN_TRY(rs.Write(field, j));
    rs.Close();
    HGN_TRY_ASSIGN(list.editorText, LayerNameOf(db, j));
  }
  return db::Ok();
}

// The candidates depend on the picture's stored data layer, not on the current layer. Changing
// PData therefore changes what each entry means, and the list has to be filled again. Every mode,
// filling included, needs the current object to be a picture.
db::Status PlaneRefListFill(db::Database& db, int16_t layer, ChoiceList& list, int16_t mode) {
  HGN_TRY_ASSIGN(db::Recordset pic, CurrentKindRow(db, layer, "Picture"));
  HGN_TRY_ASSIGN(const int16_t dataLayer, pic.Int16("PData"));
  struct Plane {
    int16_t pos;
    QString text;
  };
  std::vector<Plane> planes;
  {
    HGN_TRY_ASSIGN(db::Recordset rs, db.OpenTable("Plane"));
    HGN_TRY(rs.MoveFirst());
    for (int16_t p = 0; !rs.Eof(); ++p) {
      if (p > 0) {
        HGN_TRY_ASSIGN(const bool disp, rs.Bool("Disp"));
        HGN_TRY_ASSIGN(const int16_t ln, rs.Int16("LayerNo"));
        if (disp && ln == dataLayer) {
          HGN_TRY_ASSIGN(const QString name, rs.Text("ObjName"));
          HGN_TRY_ASSIGN(const int16_t index, rs.Int16("ObjIndex"));
          // The position goes into both the label and PRef, again counted with record 0 left out.
          planes.push_back({p, NameNumberText(p, name, index)});
        }
      }
      HGN_TRY(rs.MoveNext());
    }
  }
  if (mode == kListFill) {
    list.items = {kNone};
    for (const Plane& p : planes) list.items.push_back(p.text);
    list.listIndex = -1;
    return db::Ok();
  }
  if (mode == kListMark) {
    HGN_TRY_ASSIGN(const int16_t stored, pic.Int16("PRef"));
    // A stored plane that is hidden or lies on another layer than the data layer is not among the
    // candidates and shows as "(なし)".
    int32_t at = 0;
    for (size_t k = 0; k < planes.size(); ++k)
      if (planes[k].pos == stored) at = static_cast<int32_t>(k) + 1;
    SelectIndex(list, at);
    return db::Ok();
  }
  if (mode != kListApply) return db::Ok();
  if (list.listIndex == 0) {
    HGN_TRY(pic.Write("PRef", int16_t{0}));
    list.editorText = kNone;
  } else if (list.listIndex >= 1 && list.listIndex <= static_cast<int32_t>(planes.size())) {
    HGN_TRY(pic.Write("PRef", planes[list.listIndex - 1].pos));
    SelectIndex(list, list.listIndex);
  }
  return db::Ok();
}

}  // namespace hgn
