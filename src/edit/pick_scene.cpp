#include "edit/pick_scene.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "model/column_grid.h"
#include "model/kind_rows.h"
#include "model/part_tables.h"
#include "platform/db/try.h"
#include "model/tables.h"

namespace hgn {
namespace {



// One SELECT of the listed columns of a table, in stored order; fn gets the
// statement on each row. A missing table reads as empty.
template <class Fn>
db::Status ForEachRow(db::Database& db, std::string_view table, std::initializer_list<std::string_view> cols,
                      Fn fn) {
  if (!db.TableExists(table)) return db::Ok();
  std::string sql = "SELECT ";
  bool first = true;
  for (std::string_view c : cols) {
    if (!first) sql += ", ";
    sql += db::Quoted(c);
    first = false;
  }
  sql += " FROM " + db::Quoted(table) + " ORDER BY rowid";
  HGN_TRY_ASSIGN(db::Query q, db.Prepare(sql));
  for (;;) {
    HGN_TRY_ASSIGN(const bool row, q.Step());
    if (!row) break;
    fn(q);
  }
  return db::Ok();
}

// Column readers: Singles as stored, Booleans non-zero, Integers.
// A column as a number, as Value::asNumber gives it (0 for text, blob and
// null), read without making a Value: a snapshot reads every cell of a layer.
double N(const db::Query& q, int i) { return q.ColumnAsNumber(i); }
float F(const db::Query& q, int i) { return Sng(N(q, i)); }
bool B(const db::Query& q, int i) { return N(q, i) != 0.0; }
int16_t I(const db::Query& q, int i) { return static_cast<int16_t>(N(q, i)); }
PointXY P(const db::Query& q, int i) { return {F(q, i), F(q, i + 1)}; }

// Room for the rows of a table read into rows, made at once rather than by
// growing row by row (a missing table: none).
template <class T>
void ReserveRows(db::Database& db, std::string_view table, std::vector<T>& rows) {
  if (!db.TableExists(table)) return;
  const db::Result<db::Value> n = db.Scalar("SELECT count(*) FROM " + db::Quoted(table));
  if (n.ok() && n->asInt() > 0) rows.reserve(static_cast<size_t>(std::min<int64_t>(n->asInt(), 32768)));
}

// The row at position id of a kind table, the vector grown to hold it.
template <class T>
T& Slot(std::vector<T>& rows, int64_t id) {
  if (id < 0 || id > 32767) {
    static T scratch;
    scratch = T{};
    return scratch;
  }
  if (rows.size() <= static_cast<size_t>(id)) rows.resize(static_cast<size_t>(id) + 1);
  return rows[static_cast<size_t>(id)];
}

// The box around the points; no points: not bounded.
struct BoxBuilder {
  PickScene::RowBox b;
  void Add(const PointXY& p) {
    if (!std::isfinite(p.X) || !std::isfinite(p.Y)) return;
    if (!b.Bounded) {
      b.Bounded = true;
      b.Box = FrameRect{p.X, p.Y, p.X, p.Y};
      return;
    }
    b.Box.Left = std::min(b.Box.Left, p.X);
    b.Box.Right = std::max(b.Box.Right, p.X);
    b.Box.Top = std::max(b.Box.Top, p.Y);
    b.Box.Bottom = std::min(b.Box.Bottom, p.Y);
  }
};

// What the hit tests and snaps of a row can reach, in real millimetres:
// lines, arcs (unless their text runs along the curve, whose band is sized
// in window units), site triangles, roads, planes and markers. The height
// handles of a current site or road lie outside: the current object is
// never passed over.
PickScene::RowBox BoxOf(const PickScene& s, const LBRow& row) {
  BoxBuilder bb;
  switch (row.Obj) {
    case 2:
      if (const SceneLine* l = PickScene::At(s.Lines, row.Dms)) {
        for (const PointXY& p : l->Pt) bb.Add(p);
        if (l->TFlag)
          for (const PointXY& p : l->Wt) bb.Add(p);
      }
      break;
    case 3:
      if (const SceneArc* a = PickScene::At(s.Arcs, row.Dms)) {
        if (a->TFlag && a->AForm != 2 && a->AForm != 3) return {};
        const CornerRect whole = ArcRectCompute(a->At);
        bb.Add(whole[0]);
        bb.Add(whole[1]);
        bb.Add(a->At[0]);
        bb.Add(a->At[1]);
        for (const PointXY& p : a->Pt) bb.Add(p);
        if (a->TFlag)
          for (const PointXY& p : a->Wt) bb.Add(p);
      }
      break;
    case 5:
      if (const ScenePlot* p = PickScene::At(s.Plots, row.Dms))
        for (const PointXY& q : p->Pt) bb.Add(q);
      break;
    case 6:
      if (const SceneRoad* r = PickScene::At(s.Roads, row.Dms))
        for (const PointXY& q : r->Pt) bb.Add(q);
      break;
    case 7:
      if (const ScenePlane* p = PickScene::At(s.Planes, row.Dms))
        for (size_t i = 0; i < 4; ++i) bb.Add(p->Pt[i]);
      break;
    case 9:
      if (const PointXY* m = PickScene::At(s.Markers, row.Dms)) bb.Add(*m);
      break;
    default: break;
  }
  return bb.b;
}

}  // namespace

const std::vector<SceneMember>& PickScene::PList(int16_t k) const {
  static const std::vector<SceneMember> none;
  auto it = PLists.find(k);
  return it == PLists.end() ? none : it->second;
}

const std::vector<SceneMember>& PickScene::SList(int16_t k) const {
  static const std::vector<SceneMember> none;
  auto it = SLists.find(k);
  return it == SLists.end() ? none : it->second;
}

bool PickScene::MayReach(size_t lns, const PointXY& real, float marginX, float marginY) const {
  if (lns >= Boxes.size() || !Boxes[lns].Bounded) return true;
  const FrameRect& b = Boxes[lns].Box;
  return real.X >= b.Left - marginX && real.X <= b.Right + marginX && real.Y >= b.Bottom - marginY &&
         real.Y <= b.Top + marginY;
}

int16_t PickScene::ListRowOf(int16_t kind, int16_t dms) const {
  for (size_t r = 1; r < List.size(); ++r) {
    const LBRow& row = List[r];
    if (row.Dsp && row.Obj == kind && row.Dms == dms) return static_cast<int16_t>(r);
  }
  return 0;
}

namespace {

// The parts of a snapshot read table by table, each part emptied first, so
// that reading a part again gives what a whole load gives.

db::Status ReadLayerRow(db::Database& db, PickScene& s) {
  s.LayerRow = SceneLayer{};
  int64_t row = 0;
  return ForEachRow(db, "Layer",
                    {"NowLB", "NowEdg", "Azimuth", "Zf", "OriginVisible", "BMLDsp", "MergeLeft", "MergeTop",
                     "MergeRight", "MergeBottom"},
                    [&](const db::Query& q) {
                      if (row++ != s.Layer - 1) return;
                      s.LayerRow = {I(q, 0), I(q, 1), F(q, 2), B(q, 3), B(q, 4), B(q, 5),
                                    FrameRect{F(q, 6), F(q, 7), F(q, 8), F(q, 9)}};
                    });
}

db::Status ReadShade(db::Database& db, PickScene& s) {
  s.Shade = SceneShade{};
  bool shadeRead = false;
  return ForEachRow(db, "Shade", {"ObservedTime", "Latitude", "Longitude"}, [&](const db::Query& q) {
    if (shadeRead) return;
    s.Shade = {q.Column(0).asNumber(), F(q, 1), F(q, 2)};
    shadeRead = true;
  });
}

db::Status ReadList(db::Database& db, PickScene& s) {
  s.List.clear();
  s.ListKeys.clear();
  ReserveRows(db, LBTable(s.Layer), s.List);
  s.ListKeys.reserve(s.List.capacity());
  return ForEachRow(db, LBTable(s.Layer), {"Obj", "Dms", "Fcs", "Dsp", "rowid"}, [&](const db::Query& q) {
    s.List.push_back({I(q, 0), I(q, 1), B(q, 2), B(q, 3)});
    int64_t key = 0;
    double real = 0.0;
    if (q.ColumnNumber(4, key, real) != db::Query::NumberKind::Int) key = static_cast<int64_t>(real);
    s.ListKeys.push_back(key);
  });
}

db::Status ReadLines(db::Database& db, PickScene& s) {
  s.Lines.clear();
  ReserveRows(db, "Line", s.Lines);
  return ForEachRow(db, "Line",
                    {"id", "Pt(1)_X", "Pt(1)_Y", "Pt(2)_X", "Pt(2)_Y", "TFlag", "Wt(1)_X", "Wt(1)_Y", "Wt(2)_X",
                     "Wt(2)_Y", "Wt(3)_X", "Wt(3)_Y", "Wt(4)_X", "Wt(4)_Y", "Grp"},
                    [&](const db::Query& q) {
                      SceneLine& l = Slot(s.Lines, q.Column(0).asInt());
                      l.Pt = {P(q, 1), P(q, 3)};
                      l.TFlag = B(q, 5);
                      for (int i = 0; i < 4; ++i) l.Wt[static_cast<size_t>(i)] = P(q, 6 + 2 * i);
                      l.Grp = I(q, 14);
                    });
}

db::Status ReadArcs(db::Database& db, PickScene& s) {
  s.Arcs.clear();
  ReserveRows(db, "Arc", s.Arcs);
  return ForEachRow(db, "Arc",
                    {"id", "At(1)_X", "At(1)_Y", "At(2)_X", "At(2)_Y", "At(3)_X", "At(3)_Y", "At(4)_X", "At(4)_Y",
                     "Pt(1)_X", "Pt(1)_Y", "Pt(2)_X", "Pt(2)_Y", "RadDisp", "TFlag", "AForm", "ASide", "Wt(1)_X",
                     "Wt(1)_Y", "Wt(2)_X", "Wt(2)_Y", "Wt(3)_X", "Wt(3)_Y", "Wt(4)_X", "Wt(4)_Y", "Grp"},
                    [&](const db::Query& q) {
                      SceneArc& a = Slot(s.Arcs, q.Column(0).asInt());
                      for (int i = 0; i < 4; ++i) a.At[static_cast<size_t>(i)] = P(q, 1 + 2 * i);
                      a.Pt = {P(q, 9), P(q, 11)};
                      a.RadDisp = B(q, 13);
                      a.TFlag = B(q, 14);
                      a.AForm = I(q, 15);
                      a.ASide = I(q, 16);
                      for (int i = 0; i < 4; ++i) a.Wt[static_cast<size_t>(i)] = P(q, 17 + 2 * i);
                      a.Grp = I(q, 25);
                    });
}

// Owners: the positions of the rows after the template row (1 to 32767).
db::Status ReadPaths(db::Database& db, PickScene& s, std::vector<int16_t>& owners) {
  s.Paths.clear();
  owners.clear();
  return ForEachRow(db, "Path",
                    {"id", "PBStyle", "PFStyle", "PCStyle", "PCSz", "Grp", "PRect_Left", "PRect_Top", "PRect_Right",
                     "PRect_Bottom"},
                    [&](const db::Query& q) {
                      const int64_t id = q.Column(0).asInt();
                      Slot(s.Paths, id) = {I(q, 1), I(q, 2), I(q, 3), F(q, 4), I(q, 5),
                                           FrameRect{F(q, 6), F(q, 7), F(q, 8), F(q, 9)}};
                      if (id > 0 && id <= 32767) owners.push_back(static_cast<int16_t>(id));
                    });
}

// The planes from the grids kept of the table (a project just read keeps
// them as written): false, with nothing read, when they are not both kept.
bool PlanesFromKept(db::Database& db, PickScene& s) {
  static const std::vector<GridColumn> kFace = FaceTableColumns(kKindPlane);
  const std::optional<ColumnGrid> face = KeptColumnGrid(db, "Plane", kFace);
  if (!face) return false;
  const std::optional<ColumnGrid> more = KeptColumnGrid(db, "Plane", PlaneSnapshotColumns());
  if (!more || more->rows() != face->rows()) return false;
  s.Planes.reserve(std::min<size_t>(face->rows(), 32768));
  // Face columns: each corner's X, Y and height, then a, d and BStyle.
  for (size_t r = 0; r < face->rows(); ++r) {
    ScenePlane& p = Slot(s.Planes, more->Int32(r, 0));
    for (size_t i = 0; i < 5; ++i) {
      p.Pt[i] = {face->Single(r, 3 * i), face->Single(r, 3 * i + 1)};
      p.Zp[i] = face->Single(r, 3 * i + 2);
    }
    p.a = {face->Single(r, 15), face->Single(r, 16), face->Single(r, 17)};
    p.d = face->Single(r, 18);
    p.BStyle = face->Int16(r, 19);
    p.FStyle = more->Int16(r, 1);
    p.Grp = more->Int16(r, 2);
  }
  return true;
}

db::Status ReadPlanes(db::Database& db, PickScene& s) {
  s.Planes.clear();
  if (PlanesFromKept(db, s)) return db::Ok();
  ReserveRows(db, "Plane", s.Planes);
  return ForEachRow(db, "Plane",
                    {"id", "Pt(1)_X", "Pt(1)_Y", "Pt(2)_X", "Pt(2)_Y", "Pt(3)_X", "Pt(3)_Y", "Pt(4)_X", "Pt(4)_Y",
                     "Pt(5)_X", "Pt(5)_Y", "Zp(1)", "Zp(2)", "Zp(3)", "Zp(4)", "Zp(5)", "a_X", "a_Y", "a_Z", "d",
                     "BStyle", "FStyle", "Grp"},
                    [&](const db::Query& q) {
                      ScenePlane& p = Slot(s.Planes, q.Column(0).asInt());
                      for (int i = 0; i < 5; ++i) {
                        p.Pt[static_cast<size_t>(i)] = P(q, 1 + 2 * i);
                        p.Zp[static_cast<size_t>(i)] = F(q, 11 + i);
                      }
                      p.a = {F(q, 16), F(q, 17), F(q, 18)};
                      p.d = F(q, 19);
                      p.BStyle = I(q, 20);
                      p.FStyle = I(q, 21);
                      p.Grp = I(q, 22);
                    });
}

db::Status ReadSolids(db::Database& db, PickScene& s, std::vector<int16_t>& owners) {
  s.Solids.clear();
  owners.clear();
  return ForEachRow(db, "Solid",
                    {"id", "Grp", "SRect_Left", "SRect_Top", "SRect_Right", "SRect_Bottom", "SRz(1)", "SRz(2)"},
                    [&](const db::Query& q) {
                      const int64_t id = q.Column(0).asInt();
                      Slot(s.Solids, id) = {I(q, 1), FrameRect{F(q, 2), F(q, 3), F(q, 4), F(q, 5)},
                                            {F(q, 6), F(q, 7)}};
                      if (id > 0 && id <= 32767) owners.push_back(static_cast<int16_t>(id));
                    });
}

db::Status ReadPlots(db::Database& db, PickScene& s) {
  s.Plots.clear();
  ReserveRows(db, "Plot", s.Plots);
  return ForEachRow(db, "Plot",
                    {"id", "Pt(1)_X", "Pt(1)_Y", "Pt(2)_X", "Pt(2)_Y", "Pt(3)_X", "Pt(3)_Y", "Zp(1)", "Zp(2)",
                     "Zp(3)", "Zp(4)", "KBStyle", "KFStyle", "LayerNo", "Disp"},
                    [&](const db::Query& q) {
                      ScenePlot& p = Slot(s.Plots, q.Column(0).asInt());
                      for (int i = 0; i < 3; ++i) p.Pt[static_cast<size_t>(i)] = P(q, 1 + 2 * i);
                      for (int i = 0; i < 4; ++i) p.Zp[static_cast<size_t>(i)] = F(q, 7 + i);
                      p.KBStyle = I(q, 11);
                      p.KFStyle = I(q, 12);
                      p.LayerNo = I(q, 13);
                      p.Disp = B(q, 14);
                    });
}

db::Status ReadRoads(db::Database& db, PickScene& s) {
  s.Roads.clear();
  return ForEachRow(db, "Road",
                    {"id", "Pt(1)_X", "Pt(1)_Y", "Pt(2)_X", "Pt(2)_Y", "Zp(1)", "Zp(2)", "RDist_X", "RDist_Y",
                     "RRef_X", "RRef_Y"},
                    [&](const db::Query& q) {
                      SceneRoad& r = Slot(s.Roads, q.Column(0).asInt());
                      r.Pt = {P(q, 1), P(q, 3)};
                      r.Zp = {F(q, 5), F(q, 6)};
                      r.RDist = P(q, 7);
                      r.RRef_X = static_cast<int32_t>(q.Column(9).asNumber());
                      r.RRef_Y = static_cast<int32_t>(q.Column(10).asNumber());
                    });
}

db::Status ReadCompasses(db::Database& db, PickScene& s) {
  s.Compasses.clear();
  return ForEachRow(db, "Compas", {"id", "Pt_X", "Pt_Y", "CLeng", "CStyle"}, [&](const db::Query& q) {
    Slot(s.Compasses, q.Column(0).asInt()) = {P(q, 1), F(q, 3), I(q, 4)};
  });
}

db::Status ReadMarkers(db::Database& db, PickScene& s) {
  s.Markers.clear();
  return ForEachRow(db, "Marker", {"id", "Pt(1)_X", "Pt(1)_Y"},
                    [&](const db::Query& q) { Slot(s.Markers, q.Column(0).asInt()) = P(q, 1); });
}

db::Status ReadTables(db::Database& db, PickScene& s) {
  s.Tables.clear();
  return ForEachRow(db, "Table", {"id", "Vsb", "CRect_Left", "CRect_Top", "CRect_Right", "CRect_Bottom"},
                    [&](const db::Query& q) {
                      Slot(s.Tables, q.Column(0).asInt()) = {B(q, 1), FrameRect{F(q, 2), F(q, 3), F(q, 4), F(q, 5)}};
                    });
}

db::Status ReadPictures(db::Database& db, PickScene& s) {
  s.Pictures.clear();
  return ForEachRow(db, "Picture", {"id", "PRect_Left", "PRect_Top", "PRect_Right", "PRect_Bottom"},
                    [&](const db::Query& q) {
                      Slot(s.Pictures, q.Column(0).asInt()) = {true, FrameRect{F(q, 1), F(q, 2), F(q, 3), F(q, 4)}};
                    });
}

// The member lists of the owners: a list whose table has not changed since
// it was read is kept (every list when `all`), the lists of owners that are
// gone are dropped. A list not made in the engine yet is taken from the
// database's kept rows; the others are read many tables to a statement, in
// row order.
db::Status FollowMembers(db::Database& db, std::string_view prefix, const std::vector<int16_t>& owners, bool all,
                         std::map<int16_t, std::vector<SceneMember>>& lists,
                         std::map<int16_t, db::ChangeMark>& marks) {
  static const std::vector<std::string_view> kColumns{"Obj", "Dms", "Disp"};
  // The same owners (in order), no list table changed: everything stays.
  if (!all && marks.size() == owners.size() && lists.size() == owners.size()) {
    bool same = true;
    auto mark = marks.begin();
    auto list = lists.begin();
    for (size_t i = 0; i < owners.size() && same; ++i, ++mark, ++list)
      same = mark->first == owners[i] && list->first == owners[i] &&
             mark->second == db.TableMark(db::Indexed(prefix, owners[i]));
    if (same) return db::Ok();
  }
  std::map<int16_t, std::vector<SceneMember>> out;
  std::map<int16_t, db::ChangeMark> outMarks;
  std::vector<int16_t> unread;  // owners whose made tables are read below
  for (int16_t k : owners) {
    const std::string table = db::Indexed(prefix, k);
    const db::ChangeMark mark = db.TableMark(table);
    auto kept = lists.find(k);
    auto keptMark = marks.find(k);
    std::vector<SceneMember>& list = out[k];
    outMarks.emplace(k, mark);
    if (!all && kept != lists.end() && keptMark != marks.end() && keptMark->second == mark) {
      list = std::move(kept->second);
    } else if (std::optional<std::vector<db::Row>> rows = db.KeptRows(table, kColumns)) {
      list.reserve(rows->size());
      for (const db::Row& r : *rows)
        list.push_back({static_cast<int16_t>(r[0].asNumber()), static_cast<int16_t>(r[1].asNumber()),
                        r[2].asNumber() != 0.0});
    } else {
      unread.push_back(k);
    }
  }
  // SQLite takes at most 500 terms of a compound statement.
  constexpr size_t kPerStatement = 250;
  const auto statement = [&](size_t from, size_t to, bool checked) {
    std::string sql;
    for (size_t i = from; i < to; ++i) {
      const std::string table = db::Indexed(prefix, unread[i]);
      if (checked && !db.TableExists(table)) continue;  // a missing list reads as empty
      if (!sql.empty()) sql += " UNION ALL ";
      sql += "SELECT " + std::to_string(i) + ", rowid, \"Obj\", \"Dms\", \"Disp\" FROM " + db::Quoted(table);
    }
    return sql;
  };
  for (size_t from = 0; from < unread.size(); from += kPerStatement) {
    const size_t to = std::min(unread.size(), from + kPerStatement);
    // The lists of owners are there as a rule: their names are looked up
    // only when a statement over all of them fails.
    db::Result<db::Query> prepared = db.Prepare(statement(from, to, false));
    if (!prepared.ok()) {
      const std::string sql = statement(from, to, true);
      if (sql.empty()) continue;
      prepared = db.Prepare(sql);
    }
    HGN_TRY_ASSIGN(db::Query q, std::move(prepared));
    std::vector<std::vector<std::pair<int64_t, SceneMember>>> read(to - from);
    for (;;) {
      HGN_TRY_ASSIGN(const bool row, q.Step());
      if (!row) break;
      const int64_t i = q.Column(0).asInt();
      if (i < static_cast<int64_t>(from) || i >= static_cast<int64_t>(to)) continue;
      read[static_cast<size_t>(i) - from].emplace_back(q.Column(1).asInt(), SceneMember{I(q, 2), I(q, 3), B(q, 4)});
    }
    for (size_t i = from; i < to; ++i) {
      auto& rows = read[i - from];
      std::stable_sort(rows.begin(), rows.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
      std::vector<SceneMember>& list = out[unread[i]];
      list.reserve(rows.size());
      for (const auto& r : rows) list.push_back(r.second);
    }
  }
  lists = std::move(out);
  marks = std::move(outMarks);
  return db::Ok();
}

}  // namespace

// Where each table the snapshot read stood when it was read.
struct PickScene::Marks {
  db::ChangeMark all;
  db::ChangeMark layer, shade, list, lines, arcs, paths, planes, solids, plots, roads, compasses, markers, tables,
      pictures;
  std::vector<int16_t> pathOwners, solidOwners;
  std::map<int16_t, db::ChangeMark> plists, slists;
};

PickScene::PickScene() = default;
PickScene::~PickScene() = default;
PickScene::PickScene(PickScene&&) noexcept = default;
PickScene& PickScene::operator=(PickScene&&) noexcept = default;

PickScene::PickScene(const PickScene& o)
    : Db(o.Db),
      Layer(o.Layer),
      PlaneOutline(o.PlaneOutline),
      LayerRow(o.LayerRow),
      Shade(o.Shade),
      List(o.List),
      ListKeys(o.ListKeys),
      Lines(o.Lines),
      Arcs(o.Arcs),
      Paths(o.Paths),
      Planes(o.Planes),
      Solids(o.Solids),
      Plots(o.Plots),
      Roads(o.Roads),
      Compasses(o.Compasses),
      Markers(o.Markers),
      Tables(o.Tables),
      Pictures(o.Pictures),
      PLists(o.PLists),
      SLists(o.SLists),
      Boxes(o.Boxes),
      marks_(o.marks_ ? std::make_unique<Marks>(*o.marks_) : nullptr) {}

PickScene& PickScene::operator=(const PickScene& o) {
  if (this != &o) *this = PickScene(o);
  return *this;
}

db::Result<PickScene> PickScene::LoadLayerRow(db::Database& db, int16_t layer) {
  HGN_TRY(CheckLayer(layer));
  PickScene s;
  s.Db = &db;
  s.Layer = layer;
  HGN_TRY(ReadLayerRow(db, s));
  return s;
}

db::Result<PickScene> PickScene::Load(db::Database& db, int16_t layer) {
  HGN_TRY(CheckLayer(layer));
  PickScene s;
  s.Db = &db;
  s.Layer = layer;
  HGN_TRY(s.Follow(db));
  return s;
}

db::Result<PickScene> PickScene::Followed(db::Database& db, int16_t layer, const PickScene* from) {
  if (from == nullptr || from->Layer != layer) return Load(db, layer);
  PickScene s(*from);
  HGN_TRY(s.Follow(db));
  return s;
}

bool PickScene::ListCurrent(const db::Database& db) const {
  if (marks_ == nullptr || Db != &db) return false;
  const db::ChangeMark mark = db.TableMark(LBTable(Layer));
  return mark != db::ChangeMark{} && marks_->list == mark;
}

void PickScene::ListKept(const db::Database& db) {
  if (marks_ != nullptr && Db == &db) marks_->list = db.TableMark(LBTable(Layer));
}

bool PickScene::Current(const db::Database& db) const {
  return marks_ != nullptr && Db == &db && marks_->all != db::ChangeMark{} && marks_->all == db.Mark();
}

db::Status PickScene::Follow(db::Database& db) {
  HGN_TRY(CheckLayer(Layer));
  if (Current(db)) return db::Ok();
  // A snapshot of another database, or one never read, is read whole.
  const bool all = marks_ == nullptr || Db != &db;
  if (all) marks_ = std::make_unique<Marks>();
  Db = &db;
  Marks& m = *marks_;
  const db::ChangeMark now = db.Mark();
  // Whether a table changed since it was read: its mark then updated to now.
  const auto changed = [&](db::ChangeMark& kept, std::string_view table) {
    const db::ChangeMark mark = db.TableMark(table);
    const bool moved = all || mark == db::ChangeMark{} || kept != mark;
    kept = mark;
    return moved;
  };
  // A failed read leaves the snapshot to be read whole the next time.
  auto failed = [&](db::Status s) {
    marks_.reset();
    return s;
  };
  bool boxes = false;
  if (changed(m.layer, "Layer"))
    if (db::Status s = ReadLayerRow(db, *this); !s.ok()) return failed(s);
  if (changed(m.shade, "Shade"))
    if (db::Status s = ReadShade(db, *this); !s.ok()) return failed(s);
  if (changed(m.list, LBTable(Layer))) {
    if (db::Status s = ReadList(db, *this); !s.ok()) return failed(s);
    boxes = true;
  }
  const struct {
    db::ChangeMark& mark;
    const char* table;
    db::Status (*read)(db::Database&, PickScene&);
    bool boxed;
  } kinds[] = {{m.lines, "Line", ReadLines, true},      {m.arcs, "Arc", ReadArcs, true},
               {m.planes, "Plane", ReadPlanes, true},   {m.plots, "Plot", ReadPlots, true},
               {m.roads, "Road", ReadRoads, true},      {m.compasses, "Compas", ReadCompasses, false},
               {m.markers, "Marker", ReadMarkers, true}, {m.tables, "Table", ReadTables, false},
               {m.pictures, "Picture", ReadPictures, false}};
  // Lines and arcs are reached only through the list's own rows and its
  // paths' members: a table that the list reaches neither way (a layer of
  // buildings; a survey whose arcs another layer lists) is left unread, and
  // read once the list has such a row.
  bool lines = false, arcs = false;
  for (size_t r = 1; r < List.size() && !(lines && arcs); ++r) {
    const int16_t obj = List[r].Obj;
    lines = lines || obj == kKindLine || obj == kKindPath;
    arcs = arcs || obj == kKindArc || obj == kKindPath;
  }
  for (const auto& k : kinds) {
    if ((&k.mark == &m.lines && !lines) || (&k.mark == &m.arcs && !arcs)) {
      if (&k.mark == &m.lines) Lines.clear();
      else Arcs.clear();
      k.mark = db::ChangeMark{};  // never a table's mark: read once needed
      continue;
    }
    if (!changed(k.mark, k.table)) continue;
    if (db::Status s = k.read(db, *this); !s.ok()) return failed(s);
    boxes = boxes || k.boxed;
  }
  if (changed(m.paths, "Path"))
    if (db::Status s = ReadPaths(db, *this, m.pathOwners); !s.ok()) return failed(s);
  if (changed(m.solids, "Solid"))
    if (db::Status s = ReadSolids(db, *this, m.solidOwners); !s.ok()) return failed(s);
  if (boxes) {
    Boxes.assign(List.size(), RowBox{});
    for (size_t r = 1; r < List.size(); ++r) Boxes[r] = BoxOf(*this, List[r]);
  }
  if (db::Status s = FollowMembers(db, "PList", m.pathOwners, all, PLists, m.plists); !s.ok()) return failed(s);
  if (db::Status s = FollowMembers(db, "SList", m.solidOwners, all, SLists, m.slists); !s.ok()) return failed(s);
  m.all = now;
  return db::Ok();
}

}  // namespace hgn
