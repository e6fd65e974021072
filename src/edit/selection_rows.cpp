/*
 * Builds and maintains the rows of the selection table FcsObj, and the matching Fcs flags of a
 * layer's object list, from a snapshot of the layer. SelectionRowOf turns an object into a row;
 * SelectionAdder passes it to AddRow, which stores the row and flags the list in database and
 * snapshot alike. Rows read or appended are kept per thread under the table's change mark, so that
 * the next reader can do without the table. The adder opens no savepoint itself: functions such as
 * FcsObjFromLB hold one around it. Deferred rows and flags reach the database only through
 * FlushRows and FlushListFlags.
 */
#include "edit/selection_rows.h"

#include <utility>
#include <array>

#include <cmath>
#include <map>
#include <string>

#include "edit/edit_support.h"
#include "edit/kept_values.h"
#include "geometry/coords.h"
#include "model/kind_rows.h"
#include "model/layer_queries.h"
#include "model/selection_reset.h"
#include "model/tables.h"
#include "platform/db/try.h"
#include "regulation/line_tables.h"

namespace hgn {
namespace {

using edit_detail::PaperZmn;
using edit_detail::Zmn;

// "Obj", "Dms", "Lns", "Grp", then Pt(i)_X, Pt(i)_Y, Zp(i) for i = 1 to 4.
const std::vector<std::string>& FcsColumns() {
  // The order is a contract: ReadRows finds the points by position, WriteFcsPoints starts at index
  // 4, and PutFcsRows emits its values in the same order. A column added or moved here has to be
  // followed in all of them.
  static const std::vector<std::string> cols = [] {
    std::vector<std::string> c{"Obj", "Dms", "Lns", "Grp"};
    for (int i = 1; i <= 4; ++i) {
      c.push_back(db::Name("Pt(", i, ")_X"));
      c.push_back(db::Name("Pt(", i, ")_Y"));
      c.push_back(db::Name("Zp(", i, ")"));
    }
    return c;
  }();
  return cols;
}

// Twelve values in the order of FcsColumns from index 4 on: X, Y and height of the first point,
// then of the second, and so on. The UPDATE statements number their parameters to match.
std::vector<db::Value> PointValues(const SelPoints& p) {
  std::vector<db::Value> v;
  for (size_t i = 0; i < 4; ++i) {
    v.emplace_back(p.Pt[i].X);
    v.emplace_back(p.Pt[i].Y);
    v.emplace_back(p.Zp[i]);
  }
  return v;
}

// Runs a prepared statement once with values bound from parameter 1. The reset at the end makes
// the same statement ready for the next call, as the adder's flag update needs.
db::Status Bound(db::Query& q, const std::vector<db::Value>& values) {
  for (size_t i = 0; i < values.size(); ++i) HGN_TRY(q.Bind(static_cast<int>(i) + 1, values[i]));
  HGN_TRY_ASSIGN(const bool row, q.Step());
  (void)row;
  q.Reset();
  return db::Ok();
}

// The rows of FcsObj last read or appended, with the table's mark then.
// Each thread keeps its own.
struct KeptFcsRows {
  // A default mark means that nothing is known of the table's state; ReadSharedFcsRows and
  // KeepRows both refuse to keep or use rows under it.
  db::ChangeMark mark;
  selection_detail::SharedFcsRows rows;
};
KeptFcsRows& KeptFcs() {
  thread_local KeptFcsRows kept;
  return kept;
}

// A point or height as the table gives it back: a NaN is stored as Null,
// which reads as 0, and a zero without its sign.
float AsStored(float v) { return std::isnan(v) || v == 0.0f ? 0.0f : v; }
// Applied to rows kept after an append, so that a reader served from memory gets the same values
// as one that reads the table.
FcsObjRow AsStored(FcsObjRow r) {
  for (size_t i = 0; i < 4; ++i) {
    r.P.Pt[i].X = AsStored(r.P.Pt[i].X);
    r.P.Pt[i].Y = AsStored(r.P.Pt[i].Y);
    r.P.Zp[i] = AsStored(r.P.Zp[i]);
  }
  return r;
}

}  // namespace

// Degrees to radians with pi cut to 3.14159, then rounded to single: 90 degrees gives about
// 1.570795. The tip of a compass is worked out from this value, so the adder and the refresh
// functions all take it from here.
float CompassAngle(float azimuthDegrees) { return Sng(static_cast<double>(azimuthDegrees) * 3.14159 / 180.0); }

// Computes an object's row from the snapshot alone. The list row number Lns is left for the caller
// to fill in, and Grp is set only for the kinds that can belong to a path or solid. Empty when the
// kind's table has no row dms.
std::optional<FcsObjRow> SelectionRowOf(const PickScene& s, int16_t kind, int16_t dms, float angle) {
  FcsObjRow r;
  r.Obj = kind;
  r.Dms = dms;
  auto& pt = r.P.Pt;
  auto& zp = r.P.Zp;
  // Puts the left top corner in the first point and the right bottom one in the second; the other
  // two points stay zero.
  auto corners = [&](const FrameRect& f, bool paper) {
    pt[0] = paper ? PaperZmn({f.Left, f.Top}) : Zmn({f.Left, f.Top});
    pt[1] = paper ? PaperZmn({f.Right, f.Bottom}) : Zmn({f.Right, f.Bottom});
  };
  switch (kind) {
    case 1: {
      const SceneCompas* c = PickScene::At(s.Compasses, dms);
      if (!c) return std::nullopt;
      // The tip lies CLeng from Pt, on paper, before the conversion to window units. With Pt at
      // (100, 200), CLeng 50 and angle 0 it is (100, 150); at 90 degrees it is about (50, 200).
      const PointXY tip{Sng(c->Pt.X - static_cast<double>(c->CLeng) * std::sin(static_cast<double>(angle))),
                        Sng(c->Pt.Y - static_cast<double>(c->CLeng) * std::cos(static_cast<double>(angle)))};
      pt[0] = PaperZmn(c->Pt);
      pt[1] = PaperZmn(tip);
      return r;
    }
    case 2: {
      const SceneLine* l = PickScene::At(s.Lines, dms);
      if (!l) return std::nullopt;
      pt[0] = Zmn(l->Pt[0]);
      pt[1] = Zmn(l->Pt[1]);
      r.Grp = l->Grp;
      return r;
    }
    case 3: {
      const SceneArc* a = PickScene::At(s.Arcs, dms);
      if (!a) return std::nullopt;
      pt[0] = Zmn(a->At[0]);
      pt[1] = Zmn(a->At[1]);
      // The last two entries are copied without conversion. They are not window points, which is
      // why RefreshFcsScreenPoints and RetObjPointsConvert touch only the first two of an arc.
      pt[2] = a->At[2];
      pt[3] = a->At[3];
      r.Grp = a->Grp;
      return r;
    }
    case 4: {
      const ScenePath* p = PickScene::At(s.Paths, dms);
      if (!p) return std::nullopt;
      corners(p->Rect, false);
      r.Grp = p->Grp;
      return r;
    }
    case 5: {
      const ScenePlot* p = PickScene::At(s.Plots, dms);
      if (!p) return std::nullopt;
      for (size_t i = 0; i < 3; ++i) pt[i] = Zmn(p->Pt[i]);
      // The fourth point repeats the first and closes the triangle. RetObjPointsConvert restores
      // this after converting the other three.
      pt[3] = pt[0];
      zp = p->Zp;
      return r;
    }
    case 6: {
      const SceneRoad* d = PickScene::At(s.Roads, dms);
      if (!d) return std::nullopt;
      pt[0] = Zmn(d->Pt[0]);
      pt[1] = Zmn(d->Pt[1]);
      // RDist travels unconverted in the third point, and the two RRef values take the place of
      // the last two heights. Code that treats all points and heights of a row alike would spoil
      // them.
      pt[2] = d->RDist;
      zp = {d->Zp[0], d->Zp[1], static_cast<float>(d->RRef_X), static_cast<float>(d->RRef_Y)};
      return r;
    }
    case 7: {
      const ScenePlane* p = PickScene::At(s.Planes, dms);
      if (!p) return std::nullopt;
      for (size_t i = 0; i < 4; ++i) {
        pt[i] = Zmn(p->Pt[i]);
        zp[i] = p->Zp[i];
      }
      r.Grp = p->Grp;
      return r;
    }
    case 8: {
      const SceneSolid* p = PickScene::At(s.Solids, dms);
      if (!p) return std::nullopt;
      corners(p->Rect, false);
      zp = {p->SRz[0], p->SRz[1], 0.0f, 0.0f};
      r.Grp = p->Grp;
      return r;
    }
    case 9: {
      const PointXY* m = PickScene::At(s.Markers, dms);
      if (!m) return std::nullopt;
      pt[0] = Zmn(*m);
      return r;
    }
    case 10:
    case 11: {
      const SceneBox* b = PickScene::At(kind == 10 ? s.Tables : s.Pictures, dms);
      if (!b) return std::nullopt;
      corners(b->Rect, true);
      return r;
    }
    // Kind 0, the pseudo rows of the origin and the merge frame, also ends here: no object of the
    // snapshot stands behind them.
    default: return std::nullopt;
  }
}

// ---------------------------------------------------------------------------

struct SelectionAdder::State {
  db::Database* db = nullptr;
  PickScene own;               // the snapshot when the adder holds it
  // Points into this same object unless Over replaces it, so a State must stay where it was made.
  // Moving a SelectionAdder moves only the pointer to it.
  PickScene* scene = &own;     // the snapshot worked over (own or the caller's)
  std::vector<int64_t> listKeys;  // rowid of each LB(n) row by position
  std::optional<FcsRowWriter> insert;  // appends to FcsObj
  db::Query flag;
  // Filled from the table at the open and extended by AddRow, deferred rows included, so that an
  // object reached twice gets one row.
  std::set<std::pair<int16_t, int16_t>> held;  // (Obj, Dms) of the FcsObj rows
  float angle = 0.0f;
  std::optional<FcsObjRow> last;
  std::string list;                  // the quoted name of LB(n)
  bool deferFlags = false;           // flags collected for FlushListFlags
  std::vector<int64_t> pendingFlags;  // their rows' rowid
  bool deferRows = false;                // rows collected for FlushRows
  std::vector<FcsObjRow> pendingRows;    // in the order they were added
  // Whether the snapshot's list is the database's, flags included, once the
  // additions are committed: it was current at the open and flagged no row
  // that the selection table does not name (Clear unflags those alone).
  bool listFollows = false;
  // The first shown list row of each (Obj, Dms), as ListRowOf finds it, made
  // at the first group added: a group's members are found without a walk of
  // the list each (the adder changes only the rows' flags). By kind, then
  // by Dms (0 to 32767).
  std::array<std::vector<int16_t>, 12> firstShown;
  bool indexed = false;
  // FcsObj's rows as the additions leave them (those read at the open, then
  // the appended ones with their keys), followed while nothing else changes
  // the table between the additions (its mark); kept for the next reader
  // when the adder ends.
  std::shared_ptr<const std::vector<selection_detail::KeyedRow>> rowsRead;
  bool rowsPlain = false;
  std::vector<selection_detail::KeyedRow> rowsAdded;
  db::ChangeMark rowsMark;
  bool rowsFollow = false;
  int64_t lastKey = 0;

  // Hands the followed rows to the thread's kept rows, but only if the table still carries the
  // mark of the last addition. With nothing appended there is nothing new to hand over.
  void KeepRows() {
    if (!rowsFollow || rowsAdded.empty() || db == nullptr || rowsMark == db::ChangeMark{} ||
        db->TableMark("FcsObj") != rowsMark)
      return;
    auto all = std::make_shared<std::vector<selection_detail::KeyedRow>>();
    all->reserve((rowsRead ? rowsRead->size() : 0) + rowsAdded.size());
    if (rowsRead) all->insert(all->end(), rowsRead->begin(), rowsRead->end());
    all->insert(all->end(), rowsAdded.begin(), rowsAdded.end());
    KeptFcs() = KeptFcsRows{rowsMark, {std::move(all), rowsPlain}};
  }
  // Runs when the adder ends, and may ask the database for its mark; the database therefore has to
  // outlive the adder.
  ~State() { KeepRows(); }

  int16_t ListRowOf(int16_t kind, int16_t dms) {
    if (!indexed) {
      indexed = true;
      for (auto& rows : firstShown) rows.clear();
      for (size_t r = 1; r < scene->List.size(); ++r) {
        const LBRow& row = scene->List[r];
        if (!row.Dsp || row.Obj < 0 || static_cast<size_t>(row.Obj) >= firstShown.size() || row.Dms < 0) continue;
        std::vector<int16_t>& rows = firstShown[static_cast<size_t>(row.Obj)];
        // Space for all 32768 possible Dms values is taken only for kinds that occur in the list,
        // after which each lookup is a single index.
        if (rows.empty()) rows.assign(32768, 0);
        int16_t& at = rows[static_cast<size_t>(row.Dms)];
        // Only the first shown row of an object is recorded. Zero can mean "not found" because the
        // loop starts at row 1.
        if (at == 0) at = static_cast<int16_t>(r);
      }
    }
    if (kind < 0 || static_cast<size_t>(kind) >= firstShown.size() || dms < 0) return 0;
    const std::vector<int16_t>& rows = firstShown[static_cast<size_t>(kind)];
    return rows.empty() ? int16_t{0} : rows[static_cast<size_t>(dms)];
  }
};

SelectionAdder::SelectionAdder(std::unique_ptr<State> s) : s_(std::move(s)) {}
SelectionAdder::SelectionAdder(SelectionAdder&&) noexcept = default;
SelectionAdder& SelectionAdder::operator=(SelectionAdder&&) noexcept = default;
SelectionAdder::~SelectionAdder() = default;

db::Result<SelectionAdder> SelectionAdder::Open(db::Database& db, int16_t layer) {
  HGN_TRY_ASSIGN(PickScene scene, PickScene::Load(db, layer));
  return Open(db, std::move(scene));
}

// The adder takes the snapshot over; TakeScene gives it back with the flags the additions have
// set.
db::Result<SelectionAdder> SelectionAdder::Open(db::Database& db, PickScene scene) {
  auto s = std::make_unique<State>();
  s->own = std::move(scene);
  HGN_TRY(Prepare(db, *s));
  return SelectionAdder(std::move(s));
}

// Works on the caller's snapshot in place. It must stay alive and unmoved as long as the adder is
// used.
db::Result<SelectionAdder> SelectionAdder::Over(db::Database& db, PickScene& scene) {
  auto s = std::make_unique<State>();
  s->scene = &scene;
  HGN_TRY(Prepare(db, *s));
  return SelectionAdder(std::move(s));
}

// Collects what the additions rely on: the list's row keys, the objects already selected and the
// two prepared statements. It changes nothing in the database's selection.
db::Status SelectionAdder::Prepare(db::Database& db, State& s) {
  const PickScene& scene = *s.scene;
  s.db = &db;
  s.angle = CompassAngle(scene.LayerRow.Azimuth);
  const std::string list = db::Quoted(LBTable(scene.Layer));
  if (scene.ListCurrent(db) && scene.ListKeys.size() == scene.List.size()) {
    s.listKeys = scene.ListKeys;  // the snapshot's list is the database's
  } else {
    // Read in key order so that position r here is row r of the snapshot's list; AddRow looks up
    // the key of a list row by that number.
    HGN_TRY_ASSIGN(db::Query keys, db.Prepare("SELECT rowid FROM " + list + " ORDER BY rowid"));
    for (;;) {
      HGN_TRY_ASSIGN(const bool row, keys.Step());
      if (!row) break;
      s.listKeys.push_back(keys.Column(0).asInt());
    }
  }
  HGN_TRY_ASSIGN(const selection_detail::SharedFcsRows read, selection_detail::ReadSharedFcsRows(db));
  std::set<int16_t> named;
  for (const auto& r : *read.rows) {
    s.held.insert({r.Row.Obj, r.Row.Dms});
    named.insert(r.Row.Lns);
  }
  s.rowsRead = read.rows;
  s.rowsPlain = read.plain;
  s.rowsMark = db.TableMark("FcsObj");
  s.rowsFollow = true;
  // The rows come in key order, so the last one holds the highest key; 0 stands for an empty
  // table, the case FlushRows treats apart.
  s.lastKey = read.rows->empty() ? 0 : read.rows->back().Key;
  s.listFollows = scene.ListCurrent(db) && s.listKeys.size() == scene.List.size();
  // A flagged list row that no selection row names ends the claim. If rows 3 and 5 are flagged but
  // the table names only 3, listFollows becomes false.
  for (size_t r = 0; r < scene.List.size() && s.listFollows; ++r)
    if (scene.List[r].Fcs && named.count(static_cast<int16_t>(r)) == 0) s.listFollows = false;
  HGN_TRY_ASSIGN(s.insert, FcsRowWriter::Open(db, "FcsObj"));
  HGN_TRY_ASSIGN(s.flag, db.Prepare("UPDATE " + list + " SET \"Fcs\" = ?1 WHERE rowid = ?2"));
  s.list = list;
  return db::Ok();
}

const PickScene& SelectionAdder::Scene() const { return *s_->scene; }
// Leaves an empty snapshot behind, so the index of shown rows is dropped with it; its row numbers
// would otherwise point into a list that is gone.
PickScene SelectionAdder::TakeScene() {
  s_->indexed = false;
  return std::exchange(*s_->scene, PickScene{});
}

// Declares the snapshot's list current although the flags were just written to the database. Call
// it after the commit, since the claim holds only for committed additions.
void SelectionAdder::SceneListKept() {
  if (s_->listFollows) s_->scene->ListKept(*s_->db);
}
float SelectionAdder::Angle() const { return s_->angle; }

bool SelectionAdder::Holds(int16_t kind, int16_t dms) const { return s_->held.count({kind, dms}) > 0; }

// Empties the selection in the database first, then brings the adder's own record in line, so that
// further additions start from an empty table. The index of shown rows stays valid, as only flags
// change.
db::Status SelectionAdder::Clear() {
  HGN_TRY(ClearFcs(*s_->db, s_->scene->Layer));
  // The table is empty now.
  s_->rowsRead.reset();
  s_->rowsAdded.clear();
  s_->rowsPlain = true;
  s_->rowsMark = s_->db->TableMark("FcsObj");
  s_->rowsFollow = true;
  s_->lastKey = 0;
  s_->held.clear();
  s_->last.reset();
  // Additions still waiting belong to the selection just cleared; a later flush would bring them
  // back.
  s_->pendingFlags.clear();
  s_->pendingRows.clear();
  for (LBRow& r : s_->scene->List) r.Fcs = false;
  return db::Ok();
}

std::optional<FcsObjRow> SelectionAdder::LastAppended() const { return s_->last; }

// The one place where the adders store a row. An object already held gets no second row, but its
// list flag is still set if missing. A list row of 0 or past the end is an error.
db::Status SelectionAdder::AddRow(const FcsObjRow& row) {
  if (row.Lns <= 0 || static_cast<size_t>(row.Lns) >= s_->scene->List.size())
    return db::Status::Error(QStringLiteral("selection: list row %1 does not exist").arg(row.Lns));
  if (!s_->held.insert({row.Obj, row.Dms}).second) {
    // held already: only the flag below
  } else if (s_->deferRows) {
    s_->pendingRows.push_back(row);
    s_->last = row;
  } else {
    State& s = *s_;
    // If anything else has changed the table since the last addition, the rows collected here no
    // longer describe it. Following then stops, and only Clear starts it again.
    s.rowsFollow = s.rowsFollow && s.db->TableMark("FcsObj") == s.rowsMark;
    int64_t key = 0;
    HGN_TRY(s.insert->Append(row, &key));
    s.last = row;
    // Rows follow in key order.
    s.rowsFollow = s.rowsFollow && key > s.lastKey;
    if (s.rowsFollow) {
      s.rowsAdded.push_back({key, AsStored(row)});
      s.rowsMark = s.db->TableMark("FcsObj");
      s.lastKey = key;
    }
  }
  LBRow& lb = s_->scene->List[static_cast<size_t>(row.Lns)];
  // The snapshot's flag decides whether the database is written, so a row already flagged costs no
  // statement.
  if (!lb.Fcs) {
    const int64_t key = s_->listKeys[static_cast<size_t>(row.Lns)];
    if (s_->deferFlags)
      s_->pendingFlags.push_back(key);
    else
      HGN_TRY(Bound(s_->flag, {true, key}));
    // Set at once even when the database's flag is deferred. A flag collected and then not flushed
    // would leave snapshot and database apart.
    lb.Fcs = true;
  }
  return db::Ok();
}

// From here on AddRow only collects the rows. They are not in the table until FlushRows is called,
// which also returns the adder to direct appending.
void SelectionAdder::DeferRows() { s_->deferRows = true; }

namespace {

// The rows' values in FcsColumns' order, as FcsRowWriter binds them: whole
// numbers as integers, the points and heights as reals.
template <class Out>
db::Status PutFcsRows(Out& out, const std::vector<FcsObjRow>& rows) {
  // Serves both a RowBlock and a RowAppender, so that the two ways of storing in FlushRows give
  // identical rows.
  for (const FcsObjRow& row : rows) {
    for (const int16_t v : {row.Obj, row.Dms, row.Lns, row.Grp}) out.Int(v);
    for (size_t i = 0; i < 4; ++i) {
      out.Real(double{row.P.Pt[i].X});
      out.Real(double{row.P.Pt[i].Y});
      out.Real(double{row.P.Zp[i]});
    }
    HGN_TRY(out.EndRow());
  }
  return db::Ok();
}

}  // namespace

// Stores the collected rows in one go and ends the deferral. The rows still count as followed
// afterwards only if their keys are known for certain.
db::Status SelectionAdder::FlushRows() {
  State& s = *s_;
  s.deferRows = false;
  if (s.pendingRows.empty()) return db::Ok();
  const std::vector<FcsObjRow> rows = std::exchange(s.pendingRows, {});
  s.rowsFollow = s.rowsFollow && s.db->TableMark("FcsObj") == s.rowsMark;
  // Into an empty table (a selection built anew): the rows are handed to the
  // database, which makes the table with them when something first reaches
  // it (their keys from 1); the readers take the rows kept here.
  bool handed = false;
  if (s.rowsFollow && s.lastKey == 0 && (!s.rowsRead || s.rowsRead->empty()) && s.rowsAdded.empty()) {
    // Sixteen columns: four whole numbers and four times X, Y and height.
    db::RowBlock block(16, rows.size());
    HGN_TRY(PutFcsRows(block, rows));
    HGN_TRY_ASSIGN(handed, s.db->HandOverRows("FcsObj", FcsColumns(), std::move(block)));
  } else {
    HGN_TRY_ASSIGN(db::RowAppender out, db::RowAppender::Open(*s.db, "FcsObj", FcsColumns()));
    HGN_TRY(PutFcsRows(out, rows));
    HGN_TRY(out.Flush());
  }
  if (!s.rowsFollow) return db::Ok();
  if (!handed) {
    // Each row took the key after the table's last: with the last key where
    // the count puts it, the rows hold lastKey + 1 on, in order.
    HGN_TRY_ASSIGN(const db::Value last, s.db->Scalar("SELECT max(rowid) FROM \"FcsObj\""));
    const auto n = static_cast<int64_t>(rows.size());
    // With last key 7 and three rows appended, the highest key must now be 10, and the rows then
    // hold 8, 9 and 10. Any other result means the keys cannot be told, and following stops.
    s.rowsFollow = last.kind() == db::Value::Kind::Int && last.asInt() == s.lastKey + n;
    if (!s.rowsFollow) return db::Ok();
  }
  s.rowsAdded.reserve(s.rowsAdded.size() + rows.size());
  // Counts the keys up from the last one known; for rows handed over to an empty table they begin
  // at 1.
  for (const FcsObjRow& row : rows) s.rowsAdded.push_back({++s.lastKey, AsStored(row)});
  s.rowsMark = s.db->TableMark("FcsObj");
  return db::Ok();
}

void SelectionAdder::DeferListFlags() { s_->deferFlags = true; }

// Sets all collected flags with one statement. The keys go in as a JSON array such as [3,7,12],
// which json_each unfolds, so their number is not bound by a limit on parameters.
db::Status SelectionAdder::FlushListFlags() {
  s_->deferFlags = false;
  if (s_->pendingFlags.empty()) return db::Ok();
  QByteArray keys = "[";
  for (const int64_t key : s_->pendingFlags) {
    if (keys.size() > 1) keys += ',';
    keys += QByteArray::number(static_cast<qlonglong>(key));
  }
  keys += ']';
  // The keys are dropped before the statement runs. If it fails they are not tried again, so the
  // caller has to roll back.
  s_->pendingFlags.clear();
  return s_->db->Exec("UPDATE " + s_->list + " SET \"Fcs\" = ?1 WHERE rowid IN (SELECT \"value\" FROM json_each(?2))",
                      {true, QString::fromLatin1(keys)});
}

namespace {
// Returns a copy, so the caller's row does not change when an addition sets flags in the list. Row
// 0 is refused like one past the end.
db::Result<LBRow> ListRowAt(const PickScene& s, int16_t lns) {
  if (lns <= 0 || static_cast<size_t>(lns) >= s.List.size())
    return db::Status::Error(QStringLiteral("selection: list row %1 does not exist").arg(lns));
  return s.List[static_cast<size_t>(lns)];
}
}  // namespace

// Adds the kinds that belong to no path or solid; Grp is therefore always written as 0.
db::Status SelectionAdder::AddObjectToFcs(int16_t lns) {
  HGN_TRY_ASSIGN(const LBRow lb, ListRowAt(*s_->scene, lns));
  switch (lb.Obj) {
    case 5: case 6: case 9: case 10: case 11: break;
    default: return db::Ok();  // other kinds have their own adders; a flag without a row would
                               // break the selection
  }
  std::optional<FcsObjRow> row = SelectionRowOf(*s_->scene, lb.Obj, lb.Dms, s_->angle);
  if (!row) return db::Status::Error(QStringLiteral("selection: kind %1 has no row %2").arg(lb.Obj).arg(lb.Dms));
  row->Lns = lns;
  row->Grp = 0;
  return AddRow(*row);
}

// Reads the object as a compass whatever kind the list row names, then stores the list row's own
// kind.
db::Status SelectionAdder::AddCompasToFcs(int16_t lns) {
  HGN_TRY_ASSIGN(const LBRow lb, ListRowAt(*s_->scene, lns));
  std::optional<FcsObjRow> row = SelectionRowOf(*s_->scene, 1, lb.Dms, s_->angle);
  if (!row) return db::Status::Error(QStringLiteral("selection: no compass %1").arg(lb.Dms));
  row->Obj = lb.Obj;
  row->Lns = lns;
  return AddRow(*row);
}

// Unlike AddObjectToFcs, this keeps the Grp that SelectionRowOf found, so the selection row still
// names the owner of a line, arc or plane.
db::Status SelectionAdder::AddVertexObjectToFcs(int16_t lns) {
  HGN_TRY_ASSIGN(const LBRow lb, ListRowAt(*s_->scene, lns));
  if (lb.Obj != 2 && lb.Obj != 3 && lb.Obj != 7) return db::Ok();  // as above
  std::optional<FcsObjRow> row = SelectionRowOf(*s_->scene, lb.Obj, lb.Dms, s_->angle);
  if (!row) return db::Status::Error(QStringLiteral("selection: kind %1 has no row %2").arg(lb.Obj).arg(lb.Dms));
  row->Lns = lns;
  return AddRow(*row);
}

db::Status SelectionAdder::AddGroup(int16_t lns, bool solid, std::set<int16_t>& seen) {
  HGN_TRY_ASSIGN(const LBRow lb, ListRowAt(*s_->scene, lns));
  const int16_t ownerKind = solid ? 8 : 4;
  // The owner's own row is read before its members are visited.
  std::optional<FcsObjRow> own = SelectionRowOf(*s_->scene, ownerKind, lb.Dms, s_->angle);
  if (!own) return db::Status::Error(QStringLiteral("selection: kind %1 has no row %2").arg(ownerKind).arg(lb.Dms));
  own->Obj = lb.Obj;
  own->Lns = lns;
  if (!seen.insert(lb.Dms).second) return db::Ok();  // a damaged file's cycle
  const auto& members = solid ? s_->scene->SList(lb.Dms) : s_->scene->PList(lb.Dms);
  for (const SceneMember& m : members) {
    if (!m.Disp) continue;
    // A member without a shown list row is passed over, since a selection row needs a list row to
    // name and to flag.
    const int16_t row = s_->ListRowOf(m.Obj, m.Dms);
    if (row <= 0) continue;
    if (!solid && (m.Obj == 2 || m.Obj == 3)) HGN_TRY(AddVertexObjectToFcs(row));
    if (!solid && m.Obj == 4) HGN_TRY(AddGroup(row, false, seen));
    if (solid && m.Obj == 7) HGN_TRY(AddVertexObjectToFcs(row));
    if (solid && m.Obj == 8) HGN_TRY(AddGroup(row, true, seen));
  }
  return AddRow(*own);
}

db::Status SelectionAdder::AddPathToFcs(int16_t lns) {
  std::set<int16_t> seen;
  return AddGroup(lns, false, seen);
}

db::Status SelectionAdder::AddSolidToFcs(int16_t lns) {
  std::set<int16_t> seen;
  return AddGroup(lns, true, seen);
}

// Kinds not named here fall to AddObjectToFcs, which takes five of them and ignores the rest
// without an error.
db::Status SelectionAdder::AddByKind(int16_t lns) {
  HGN_TRY_ASSIGN(const LBRow lb, ListRowAt(*s_->scene, lns));
  switch (lb.Obj) {
    case 1: return AddCompasToFcs(lns);
    case 2: case 3: case 7: return AddVertexObjectToFcs(lns);
    case 4: return AddPathToFcs(lns);
    case 8: return AddSolidToFcs(lns);
    default: return AddObjectToFcs(lns);
  }
}

// ---------------------------------------------------------------------------

namespace {

// Adds a row for something that is no object of the list, so no flag is set. It bypasses the
// adder: one that is open meanwhile sees the table's mark change and stops following its rows.
db::Status AppendPseudoRow(db::Database& db, int16_t dms, const std::array<PointXY, 4>& pt) {
  db::Savepoint sp(db);
  HGN_TRY(sp.status());
  HGN_TRY_ASSIGN(db::Recordset fcs, db.OpenTable("FcsObj"));
  HGN_TRY(AddFcsRow(fcs, 0, dms, 0, 0, pt, std::array<float, 4>{}));
  return sp.Commit();
}

// The outermost owner of a member through the snapshot's Grp links; 0 on a cycle.
int16_t TopOwner(const PickScene& s, int16_t owner, bool solid) {
  std::set<int16_t> seen;
  for (;;) {
    // An owner met a second time means the links run in a circle, and without this test the walk
    // would not end.
    if (!seen.insert(owner).second) return 0;
    int16_t up = 0;
    if (solid) {
      const SceneSolid* p = PickScene::At(s.Solids, owner);
      if (!p) return 0;
      up = p->Grp;
    } else {
      const ScenePath* p = PickScene::At(s.Paths, owner);
      if (!p) return 0;
      up = p->Grp;
    }
    // An owner without an owner of its own is the top. If path 3 has Grp 7 and path 7 has Grp 0,
    // the walk from 3 gives 7.
    if (up <= 0) return owner;
    owner = up;
  }
}

}  // namespace

// Dms 1 marks the origin row and Dms 2 the merge frame; the origin uses the first point only, the
// frame the first two.
db::Status AddOriginToFcs(db::Database& db) {
  const ConvState& c = Conv();
  return AppendPseudoRow(db, 1, {PointXY{c.OriginLeft, c.OriginTop}, PointXY{}, PointXY{}, PointXY{}});
}

db::Status AddMergeFrameToFcs(const FrameRect& f, db::Database& db) {
  return AppendPseudoRow(db, 2, {PointXY{f.Left, f.Top}, PointXY{f.Right, f.Bottom}, PointXY{}, PointXY{}});
}

namespace selection_detail {

// The group owner of a list row's object (kinds 2, 3, 4, 7, 8), 0 for none.
int16_t GroupOfRow(const PickScene& s, const LBRow& lb) {
  switch (lb.Obj) {
    case 2: if (auto* p = PickScene::At(s.Lines, lb.Dms)) return p->Grp; break;
    case 3: if (auto* p = PickScene::At(s.Arcs, lb.Dms)) return p->Grp; break;
    case 4: if (auto* p = PickScene::At(s.Paths, lb.Dms)) return p->Grp; break;
    case 7: if (auto* p = PickScene::At(s.Planes, lb.Dms)) return p->Grp; break;
    case 8: if (auto* p = PickScene::At(s.Solids, lb.Dms)) return p->Grp; break;
    default: break;
  }
  return 0;
}

// Adds the object of a list row, or its whole outermost path or solid if it is a member. A row
// number out of range is ignored here, whereas the adder's own methods report it.
db::Status AddFromList(SelectionAdder& add, int16_t lns) {
  const PickScene& s = add.Scene();
  if (lns <= 0 || static_cast<size_t>(lns) >= s.List.size()) return db::Ok();
  const LBRow lb = s.List[static_cast<size_t>(lns)];
  const int16_t grp = GroupOfRow(s, lb);
  if (grp > 0) {
    const bool solid = lb.Obj == 7 || lb.Obj == 8;
    const int16_t top = TopOwner(s, grp, solid);
    // When the owner links are broken or circular, or the top owner has no shown list row, row
    // stays 0 and the clicked object is added by itself below.
    const int16_t row = top > 0 ? s.ListRowOf(solid ? 8 : 4, top) : 0;
    if (row > 0) return solid ? add.AddSolidToFcs(row) : add.AddPathToFcs(row);
  }
  return add.AddByKind(lns);
}

namespace {
// Only the selection and its snapshot have this layout.
std::string SelectionTable(std::string_view table) {
  // Any name other than RetObj leads to FcsObj, so the caller's text never becomes part of the
  // SQL.
  return table == "RetObj" ? std::string("\"RetObj\"") : std::string("\"FcsObj\"");
}
}  // namespace

namespace {
// Every row of the table; `plain` as SharedFcsRows tells.
db::Result<std::vector<KeyedRow>> ReadRows(db::Database& db, std::string_view table, bool& plain) {
  plain = true;
  std::string sql = "SELECT rowid";
  for (const std::string& c : FcsColumns()) sql += ", " + db::Quoted(c);
  sql += " FROM " + SelectionTable(table) + " ORDER BY rowid";
  HGN_TRY_ASSIGN(db::Query q, db.Prepare(sql));
  std::vector<KeyedRow> out;
  for (;;) {
    HGN_TRY_ASSIGN(const bool row, q.Step());
    if (!row) break;
    KeyedRow k;
    k.Key = q.Column(0).asInt();
    // Each column as a number, 0 for anything else (as Value::asNumber),
    // without making a Value: a selection can hold a whole drawing.
    auto N = [&](int i) { return q.ColumnAsNumber(i); };
    auto I = [&](int i) {
      int64_t n = 0;
      double r = 0.0;
      // One value that is not an integer within 16 bits makes the whole read not plain; the number
      // is still converted and the row is still returned.
      if (q.ColumnNumber(i, n, r) != db::Query::NumberKind::Int || n < INT16_MIN || n > INT16_MAX) plain = false;
      return static_cast<int16_t>(N(i));
    };
    auto F = [&](int i) { return Sng(N(i)); };
    k.Row.Obj = I(1);
    k.Row.Dms = I(2);
    k.Row.Lns = I(3);
    k.Row.Grp = I(4);
    for (int i = 0; i < 4; ++i) {
      // Column 0 is the key and 1 to 4 the whole numbers, so point i begins at column 5 + 3 * i:
      // the second point sits in 8 and 9, its height in 10.
      k.Row.P.Pt[static_cast<size_t>(i)] = {F(5 + 3 * i), F(6 + 3 * i)};
      k.Row.P.Zp[static_cast<size_t>(i)] = F(7 + 3 * i);
    }
    out.push_back(k);
  }
  return out;
}
}  // namespace

// Answers from the thread's kept rows when the table's mark has not changed, otherwise reads the
// table. The rows are shared and constant, so a holder keeps its list intact when the table
// changes later.
db::Result<SharedFcsRows> ReadSharedFcsRows(db::Database& db) {
  const db::ChangeMark mark = db.TableMark("FcsObj");
  KeptFcsRows& kept = KeptFcs();
  if (mark != db::ChangeMark{} && kept.mark == mark && kept.rows.rows) return kept.rows;
  bool plain = true;
  HGN_TRY_ASSIGN(std::vector<KeyedRow> rows, ReadRows(db, "FcsObj", plain));
  SharedFcsRows out{std::make_shared<const std::vector<KeyedRow>>(std::move(rows)), plain};
  // Kept only when the read left the table as it was.
  if (mark != db::ChangeMark{} && db.TableMark("FcsObj") == mark) kept = KeptFcsRows{mark, out};
  return out;
}

db::Result<std::vector<KeyedRow>> ReadFcsRows(db::Database& db, std::string_view table) {
  // Rows of RetObj are read afresh each time; only FcsObj has kept rows.
  if (table == "RetObj") {
    bool plain = true;
    return ReadRows(db, table, plain);
  }
  HGN_TRY_ASSIGN(const SharedFcsRows shared, ReadSharedFcsRows(db));
  return *shared.rows;
}

// Writes the points and heights and leaves Obj, Dms, Lns and Grp alone. Column index 4 becomes
// parameter 1 and index 15 parameter 12, hence 13 for the key.
db::Status WriteFcsPoints(db::Database& db, int64_t key, const SelPoints& p, std::string_view table) {
  std::string sql = "UPDATE " + SelectionTable(table) + " SET ";
  const auto& cols = FcsColumns();
  for (size_t i = 4; i < cols.size(); ++i) sql += (i > 4 ? ", " : "") + db::Quoted(cols[i]) + " = ?" + std::to_string(i - 3);
  sql += " WHERE rowid = ?13";
  std::vector<db::Value> v = PointValues(p);
  v.emplace_back(static_cast<long long>(key));
  return db.Exec(sql, v);
}

// Writes all sixteen columns of a row, with the key as parameter 17.
db::Status WriteFcsRow(db::Database& db, int64_t key, const FcsObjRow& row) {
  std::string sql = "UPDATE \"FcsObj\" SET ";
  const auto& cols = FcsColumns();
  for (size_t i = 0; i < cols.size(); ++i) sql += (i ? ", " : "") + db::Quoted(cols[i]) + " = ?" + std::to_string(i + 1);
  sql += " WHERE rowid = ?17";
  std::vector<db::Value> v{row.Obj, row.Dms, row.Lns, row.Grp};
  for (db::Value& p : PointValues(row.P)) v.push_back(std::move(p));
  v.emplace_back(static_cast<long long>(key));
  return db.Exec(sql, v);
}

}  // namespace selection_detail

db::Status FcsObjFromLB(db::Database& db, int16_t layer, int16_t lns) {
  if (lns <= 0) return db::Ok();
  db::Savepoint sp(db);
  HGN_TRY(sp.status());
  HGN_TRY_ASSIGN(SelectionAdder add, SelectionAdder::Open(db, layer));
  HGN_TRY(selection_detail::AddFromList(add, lns));
  return sp.Commit();
}

// Once a shown site is selected, selects every other shown site and road too. With none selected
// nothing changes, and linesCopied keeps the value the caller gave it.
db::Status SelectSiteWithRoads(db::Database& db, int16_t layer, int16_t& linesCopied) {
  db::Savepoint sp(db);
  HGN_TRY(sp.status());
  HGN_TRY_ASSIGN(SelectionAdder add, SelectionAdder::Open(db, layer));
  const std::vector<LBRow>& list = add.Scene().List;
  bool site = false;
  for (size_t r = 1; r < list.size() && !site; ++r) site = list[r].Obj == 5 && list[r].Dsp && list[r].Fcs;
  if (!site) return sp.Commit();
  for (size_t r = 1; r < add.Scene().List.size(); ++r) {
    const LBRow lb = add.Scene().List[r];
    if (lb.Dsp && !lb.Fcs && (lb.Obj == 5 || lb.Obj == 6)) HGN_TRY(add.AddObjectToFcs(static_cast<int16_t>(r)));
  }
  const bool copy = add.Scene().LayerRow.BMLDsp;
  if (copy) HGN_TRY(BMLCopy(db, layer, "Fcs", true));
  HGN_TRY(sp.Commit());
  // Set only after the commit, so a failure leaves the caller's value untouched; -1 stands for
  // true.
  linesCopied = copy ? int16_t{-1} : int16_t{0};
  return db::Ok();
}

// Takes the selected member out of its path or solid: its Grp becomes 0, its entry in the owner's
// member list is hidden, and the selection row follows. `row` counts the selection rows from 1 in
// key order; one out of range changes nothing.
db::Status ReleaseGroupMember(db::Database& db, int16_t row) {
  db::Savepoint sp(db);
  HGN_TRY(sp.status());
  HGN_TRY_ASSIGN(std::vector<selection_detail::KeyedRow> rows, selection_detail::ReadFcsRows(db));
  if (row <= 0 || static_cast<size_t>(row) > rows.size()) return sp.Commit();
  selection_detail::KeyedRow sel = rows[static_cast<size_t>(row) - 1];
  const int16_t kind = sel.Row.Obj;
  const bool path = kind == 2 || kind == 3 || kind == 4;
  const bool solid = kind == 7 || kind == 8;
  if (path || solid) {
    HGN_TRY_ASSIGN(db::Recordset rs, db.OpenTable(KindTableName(kind)));
    HGN_TRY(MoveToRow(rs, sel.Row.Dms));
    HGN_TRY_ASSIGN(const int16_t owner, rs.Int16("Grp"));
    if (owner <= 0) return db::Ok();  // rolled back: nothing changes
    HGN_TRY_ASSIGN(const int16_t index, path ? PathMemberIndex(db, owner, kind, sel.Row.Dms, true)
                                              : SolidMemberIndex(db, owner, kind, sel.Row.Dms, true));
    if (index <= 0) return db::Ok();
    HGN_TRY(rs.Write("Grp", int16_t{0}));
    HGN_TRY_ASSIGN(db::Recordset members, db.OpenTable(path ? PListTable(owner) : SListTable(owner)));
    // The member index counts from 1, the recordset from 0. Returning below without a commit also
    // undoes the Grp written just before.
    HGN_TRY(members.MoveTo(index - 1));
    if (!members.HasCurrent()) return db::Ok();
    HGN_TRY(members.Write("Disp", false));
  }
  sel.Row.Grp = 0;
  HGN_TRY(selection_detail::WriteFcsRow(db, sel.Key, sel.Row));
  return sp.Commit();
}

// Recomputes points and heights of the first selection row that names this list row. The layer is
// loaded only once such a row is found.
db::Status RefreshFcsRow(db::Database& db, int16_t layer, int16_t lns) {
  HGN_TRY_ASSIGN(std::vector<selection_detail::KeyedRow> rows, selection_detail::ReadFcsRows(db));
  for (const auto& r : rows) {
    if (r.Row.Lns != lns) continue;
    HGN_TRY_ASSIGN(PickScene s, PickScene::Load(db, layer));
    if (lns <= 0 || static_cast<size_t>(lns) >= s.List.size()) return db::Ok();
    const LBRow lb = s.List[static_cast<size_t>(lns)];
    std::optional<FcsObjRow> fresh = SelectionRowOf(s, lb.Obj, lb.Dms, CompassAngle(s.LayerRow.Azimuth));
    // An object that is no longer there gets zero points instead of an error, unlike in
    // RefreshFcsScreenPoints.
    return selection_detail::WriteFcsPoints(db, r.Key, fresh ? fresh->P : SelPoints{});
  }
  return db::Ok();
}

// The first row of the list, row 0 of the snapshot, is left out by its key, and hidden rows do not
// count. LIMIT 1 ends the search at the first hit, so the count is 0 or 1.
db::Result<bool> ListHasSelectedFlags(db::Database& db, int16_t layer) {
  const std::string list = db::Quoted(LBTable(layer));
  HGN_TRY_ASSIGN(const db::Value flagged,
                 db.Scalar("SELECT count(*) FROM (SELECT 1 FROM " + list + " WHERE \"Fcs\" <> 0 AND \"Dsp\" <> 0" +
                           " AND rowid > (SELECT min(rowid) FROM " + list + ") LIMIT 1)"));
  return flagged.asInt() != 0;
}

// Here the list flags are the source and the table the result. Rows already flagged cost no flag
// update in AddRow; a group's unflagged members get theirs when the owner is added.
db::Status RebuildFcsObj(db::Database& db, int16_t layer, const PickScene* from) {
  db::Savepoint sp(db);
  HGN_TRY(sp.status());
  HGN_TRY(db.ClearTable("FcsObj"));
  // Nothing flagged (a project just read, a layer never selected in): the
  // table stays empty, without reading the layer's objects.
  HGN_TRY_ASSIGN(const bool flagged, ListHasSelectedFlags(db, layer));
  if (!flagged) return sp.Commit();
  HGN_TRY_ASSIGN(PickScene scene, PickScene::Followed(db, layer, from));
  HGN_TRY_ASSIGN(SelectionAdder add, SelectionAdder::Open(db, std::move(scene)));
  // The whole selection goes in at once: a drawing saved with everything
  // selected brings a row for every object.
  add.DeferRows();
  const size_t n = add.Scene().List.size();
  for (size_t r = 1; r < n; ++r) {
    // Read anew on each turn, because adding an owner may have flagged members further down the
    // list.
    const LBRow lb = add.Scene().List[r];
    if (!lb.Fcs || !lb.Dsp) continue;
    if (selection_detail::GroupOfRow(add.Scene(), lb) != 0) continue;  // members come with their owner
    HGN_TRY(add.AddByKind(static_cast<int16_t>(r)));
  }
  // Without this the collected rows would never reach the table, and the commit would leave it
  // empty.
  HGN_TRY(add.FlushRows());
  return sp.Commit();
}

// Recomputes the window points of the whole selection in one savepoint. A selected object missing
// from the snapshot is an error, and the rows already rewritten are then rolled back.
db::Status RefreshFcsScreenPoints(db::Database& db, int16_t layer, const PickScene* from) {
  HGN_TRY_ASSIGN(std::vector<selection_detail::KeyedRow> rows, selection_detail::ReadFcsRows(db));
  if (rows.empty()) return db::Ok();
  HGN_TRY_ASSIGN(PickScene s, PickScene::Followed(db, layer, from));
  const float angle = CompassAngle(s.LayerRow.Azimuth);
  db::Savepoint sp(db);
  HGN_TRY(sp.status());
  for (const auto& r : rows) {
    const int16_t kind = r.Row.Obj;
    // Pseudo rows of kind 0 have no object to recompute from and keep their points.
    if (kind < 1 || kind > 11) continue;
    std::optional<FcsObjRow> fresh = SelectionRowOf(s, kind, r.Row.Dms, angle);
    if (!fresh) return db::Status::Error(QStringLiteral("selection: kind %1 has no row %2").arg(kind).arg(r.Row.Dms));
    // The window points of the kind; stored values and heights stay.
    static constexpr std::array<int, 12> kPoints{0, 2, 2, 2, 2, 4, 2, 4, 2, 1, 2, 2};
    // Starts from the stored row and replaces only the leading points: for a road two, so its
    // third point and heights survive. A site takes all four, as SelectionRowOf already repeats
    // the first point as the fourth.
    SelPoints p = r.Row.P;
    for (int i = 0; i < kPoints[static_cast<size_t>(kind)]; ++i)
      p.Pt[static_cast<size_t>(i)] = fresh->P.Pt[static_cast<size_t>(i)];
    HGN_TRY(selection_detail::WriteFcsPoints(db, r.Key, p));
  }
  return sp.Commit();
}

// Converts the points of RetObj in place, to window units or back. It does not look at the present
// state of the points, so calling it twice in the same direction would convert them twice.
db::Status RetObjPointsConvert(db::Database& db, bool toWindow) {
  HGN_TRY_ASSIGN(std::vector<selection_detail::KeyedRow> rows, selection_detail::ReadFcsRows(db, "RetObj"));
  if (rows.empty()) return db::Ok();
  // The window points of each kind: compass 2, line 2, arc 2, path 2, site 3,
  // road 2, plane 4, solid 2, marker 1, table 2, picture 2.
  static constexpr std::array<int, 12> kPoints{0, 2, 2, 2, 2, 3, 2, 4, 2, 1, 2, 2};
  const auto convert = [toWindow](int16_t kind, SelPoints& p) {
    if (kind < 1 || kind > 11) return;
    // Compasses, tables and pictures are placed on paper and the other kinds in real coordinates,
    // the same split SelectionRowOf makes.
    const bool paper = kind == kKindCompas || kind == kKindTable || kind == kKindPicture;
    for (int i = 0; i < kPoints[static_cast<size_t>(kind)]; ++i) {
      PointXY& q = p.Pt[static_cast<size_t>(i)];
      if (toWindow)
        paper ? PaperToZmn(q) : RealToZmn(q);
      else
        paper ? ZmnToPaper(q) : ZmnToReal(q);
    }
    // Copied after the conversion, so the closing point equals the first exactly.
    if (kind == kKindPlot) p.Pt[3] = p.Pt[0];
  };
  db::Savepoint sp(db);
  HGN_TRY(sp.status());
  for (const auto& r : rows) {
    if (r.Row.Obj < 1 || r.Row.Obj > 11) continue;
    SelPoints p = r.Row.P;
    convert(r.Row.Obj, p);
    HGN_TRY(selection_detail::WriteFcsPoints(db, r.Key, p, "RetObj"));
  }
  // The values kept with the snapshot follow its points the same way.
  HGN_TRY(ConvertSnapshotKeptPoints(db, convert));
  return sp.Commit();
}

}  // namespace hgn
