/*
 * Takes the rows of a copy store, shifts them when an offset is given, and appends them to another
 * database as objects of one layer, then redirects whatever still refers to positions in the
 * store. Both commands run through RunReported, which saves the in-memory object list, and
 * RunPaste, which empties the selection and calls PasteObjects once per copy inside an outer
 * savepoint. PasteObjects imports the rows first and translates references afterwards, once every
 * new position is known. Selection rows, layer flags and the current object follow in that order,
 * because each depends on the finished rows. The object list and the undo record live outside the
 * database, so they are restored or assigned separately from the savepoint.
 */
#include "edit/paste.h"

#include <array>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "edit/copy_store.h"
#include "edit/edit_support.h"
#include "edit/layer_edits.h"
#include "edit/list_rows.h"
#include "edit/selection_rows.h"
#include "geometry/faces.h"
#include "model/kind_rows.h"
#include "model/free_index.h"
#include "model/layer_queries.h"
#include "model/object_list.h"
#include "model/part_tables.h"
#include "model/rowaccess.h"
#include "model/selection_reset.h"
#include "model/tables.h"
#include "platform/db/try.h"
#include "regulation/layer_results.h"

namespace hgn {

namespace {

using edit_detail::PaperZmn;
using edit_detail::Zmn;

db::Status PasteFail(const QString& what) { return db::Status::Error(what); }

// Searches in order and ignores case; -1 for an absent name becomes an error in RowView::Index.
int FieldOf(const std::vector<std::string>& fields, std::string_view name) {
  for (size_t i = 0; i < fields.size(); ++i)
    if (QString::fromStdString(fields[i]).compare(QString::fromUtf8(name.data(), static_cast<int>(name.size())),
                                                  Qt::CaseInsensitive) == 0)
      return static_cast<int>(i);
  return -1;
}

// One store row in memory with reads and writes by field name.
struct RowView {
  // Both members are references, so the field list and the row must outlive the view, and Set
  // changes the caller's row directly.
  const std::vector<std::string>& fields;
  db::Row& row;

  // The names and the row come from separate places, so the index is also checked against the
  // row's length; a row that is too short gives an error and not a read past its end.
  db::Result<int> Index(std::string_view name) const {
    const int i = FieldOf(fields, name);
    if (i < 0 || static_cast<size_t>(i) >= row.size())
      return PasteFail(QStringLiteral("the copy store has no field %1").arg(QString::fromUtf8(name.data(), static_cast<int>(name.size()))));
    return i;
  }
  db::Result<float> F(std::string_view name) const {
    HGN_TRY_ASSIGN(const int i, Index(name));
    return Sng(row[static_cast<size_t>(i)].asNumber());
  }
  db::Result<int16_t> I(std::string_view name) const {
    HGN_TRY_ASSIGN(const int i, Index(name));
    return static_cast<int16_t>(row[static_cast<size_t>(i)].asInt());
  }
  db::Status Set(std::string_view name, float v) {
    HGN_TRY_ASSIGN(const int i, Index(name));
    row[static_cast<size_t>(i)] = db::Value(v);
    return db::Ok();
  }
  // Indices are one-based as in the field names: P("Pt", 2) reads Pt(2)_X and Pt(2)_Y.
  db::Result<PointXY> P(std::string_view base, int i) const {
    const std::string b(base);
    HGN_TRY_ASSIGN(const float x, F(b + "(" + std::to_string(i) + ")_X"));
    HGN_TRY_ASSIGN(const float y, F(b + "(" + std::to_string(i) + ")_Y"));
    return PointXY{x, y};
  }
  db::Status SetP(std::string_view base, int i, PointXY p) {
    const std::string b(base);
    HGN_TRY(Set(b + "(" + std::to_string(i) + ")_X", p.X));
    return Set(b + "(" + std::to_string(i) + ")_Y", p.Y);
  }
  db::Result<float> Z(int i) const { return F("Zp(" + std::to_string(i) + ")"); }
  // A frame stored as <prefix>Left, Top, Right, Bottom.
  db::Result<std::array<float, 4>> Rect(std::string_view prefix) const {
    const std::string p(prefix);
    std::array<float, 4> r{};
    HGN_TRY_ASSIGN(r[0], F(p + "Left"));
    HGN_TRY_ASSIGN(r[1], F(p + "Top"));
    HGN_TRY_ASSIGN(r[2], F(p + "Right"));
    HGN_TRY_ASSIGN(r[3], F(p + "Bottom"));
    return r;
  }
};

// Single: each moved value is the stored Single plus the offset, rounded once.
float Add(float v, float d) { return Sng(static_cast<double>(v) + d); }

// Both bounds are inclusive, so 1, 1 moves a single point. An error part of the way leaves the
// earlier points moved in the row, which is why callers must drop the row when this fails.
db::Status MovePoints(RowView& v, std::string_view base, int first, int last, float dx, float dy) {
  for (int i = first; i <= last; ++i) {
    HGN_TRY_ASSIGN(const PointXY p, v.P(base, i));
    HGN_TRY(v.SetP(base, i, PointXY{Add(p.X, dx), Add(p.Y, dy)}));
  }
  return db::Ok();
}

// Frames: Left and Right by dx, Top and Bottom by dy.
db::Status MoveRect(RowView& v, std::string_view prefix, float dx, float dy) {
  // All four edges are read before the first is written, so a frame with a missing field leaves
  // the row unchanged.
  HGN_TRY_ASSIGN(const auto r, v.Rect(prefix));
  const std::string p(prefix);
  HGN_TRY(v.Set(p + "Left", Add(r[0], dx)));
  HGN_TRY(v.Set(p + "Top", Add(r[1], dy)));
  HGN_TRY(v.Set(p + "Right", Add(r[2], dx)));
  return v.Set(p + "Bottom", Add(r[3], dy));
}

db::Status SetPlaneEquation(RowView& v, const PointXYZ& n, float d) {
  HGN_TRY(v.Set("a_X", n.X));
  HGN_TRY(v.Set("a_Y", n.Y));
  HGN_TRY(v.Set("a_Z", n.Z));
  return v.Set("d", d);
}

// The selection row of a pasted object from its (moved) store row.
db::Result<FcsObjRow> PastedSelectionRow(int16_t kind, const RowView& v, float azimuth) {
  // Dms, Lns and Grp are left for the caller, which knows them only once the object has its
  // position and its list row.
  FcsObjRow r;
  r.Obj = kind;
  auto& pt = r.P.Pt;
  auto& zp = r.P.Zp;
  switch (kind) {
    case kKindCompas: {
      HGN_TRY_ASSIGN(const float x, v.F("Pt_X"));
      HGN_TRY_ASSIGN(const float y, v.F("Pt_Y"));
      // At azimuth 0 the sine is 0 and the cosine 1, so a compass at (50, 40) with CLeng 10 gets
      // its tip at (50, 30), before PaperZmn is applied.
      HGN_TRY_ASSIGN(const float len, v.F("CLeng"));
      // The compass, tables and pictures are held in paper units, so they go through PaperZmn
      // where the other kinds use Zmn; CopyRowOffset draws the same line with px and py.
      pt[0] = PaperZmn(PointXY{x, y});
      // Single: the north tip follows the target layer's azimuth.
      pt[1] = PaperZmn(PointXY{Sng(x - static_cast<double>(len) * std::sin(azimuth)),
                               Sng(y - static_cast<double>(len) * std::cos(azimuth))});
      break;
    }
    case kKindLine:
    case kKindMarker:
      for (int i = 1; i <= (kind == kKindLine ? 2 : 1); ++i) {
        HGN_TRY_ASSIGN(const PointXY p, v.P("Pt", i));
        pt[static_cast<size_t>(i - 1)] = Zmn(p);
      }
      break;
    case kKindArc: {
      HGN_TRY_ASSIGN(const PointXY c, v.P("At", 1));
      HGN_TRY_ASSIGN(const PointXY a, v.P("At", 2));
      // At(3) and At(4) are taken without Zmn, and CopyRowOffset does not shift them either; only
      // At(1) and At(2) are treated as positions.
      HGN_TRY_ASSIGN(pt[2], v.P("At", 3));
      HGN_TRY_ASSIGN(pt[3], v.P("At", 4));
      pt[0] = Zmn(c);
      pt[1] = Zmn(a);
      break;
    }
    case kKindPath:
    case kKindSolid: {
      HGN_TRY_ASSIGN(const auto f, v.Rect(kind == kKindPath ? "PRect_" : "SRect_"));
      pt[0] = Zmn(PointXY{f[0], f[1]});
      pt[1] = Zmn(PointXY{f[2], f[3]});
      if (kind == kKindSolid) {
        HGN_TRY_ASSIGN(zp[0], v.F("SRz(1)"));
        HGN_TRY_ASSIGN(zp[1], v.F("SRz(2)"));
      }
      break;
    }
    case kKindPlot:
    case kKindPlane: {
      // A site has three corners and its fourth slot repeats the first. Its zp[3] is filled in by
      // PasteObjects after SiteOuterSideSet has run.
      const int corners = kind == kKindPlot ? 3 : 4;
      for (int i = 1; i <= corners; ++i) {
        HGN_TRY_ASSIGN(const PointXY p, v.P("Pt", i));
        pt[static_cast<size_t>(i - 1)] = Zmn(p);
        HGN_TRY_ASSIGN(zp[static_cast<size_t>(i - 1)], v.Z(i));
      }
      if (kind == kKindPlot) pt[3] = pt[0];  // its stored side comes once the outline is known
      break;
    }
    case kKindRoad: {
      for (int i = 1; i <= 2; ++i) {
        HGN_TRY_ASSIGN(const PointXY p, v.P("Pt", i));
        pt[static_cast<size_t>(i - 1)] = Zmn(p);
        HGN_TRY_ASSIGN(zp[static_cast<size_t>(i - 1)], v.Z(i));
      }
      HGN_TRY_ASSIGN(pt[2].X, v.F("RDist_X"));
      HGN_TRY_ASSIGN(pt[2].Y, v.F("RDist_Y"));
      // The link is still the one from the store here. PasteObjects later replaces zp[2] with the
      // pasted site's position, or clears the whole link.
      HGN_TRY_ASSIGN(const int16_t rx, v.I("RRef_X"));
      HGN_TRY_ASSIGN(const int16_t ry, v.I("RRef_Y"));
      zp[2] = rx;
      zp[3] = ry;
      break;
    }
    case kKindTable:
    case kKindPicture: {
      HGN_TRY_ASSIGN(const auto f, v.Rect(kind == kKindTable ? "CRect_" : "PRect_"));
      pt[0] = PaperZmn(PointXY{f[0], f[1]});
      pt[1] = PaperZmn(PointXY{f[2], f[3]});
      break;
    }
    default:
      return PasteFail(QStringLiteral("the copy store holds an object of kind %1").arg(kind));
  }
  return r;
}

// Table names are built from positions, so one may be left from an earlier object at the same
// position. It is emptied, or its old rows would mix with the new ones.
db::Status DocTableMake(db::Database& work, const std::string& name, std::string_view templateName) {
  if (work.TableExists(name)) return work.ClearTable(name);
  return WorkTableCreate(work, name, templateName);
}

// What a kind's pasting keeps through one call.
struct KindPaste {
  bool started = false;
  // The rows the document table held before this call; base + count is the position of the next
  // pasted object of the kind.
  int16_t base = 0;
  int16_t count = 0;
  NameSerialTable names;
  // Stays open across the loop and moves on by one row per object, so the n-th object of a kind in
  // "Con" is matched with the n-th row of that kind's table.
  db::Recordset store;
  db::Recordset doc;
  std::vector<std::string> fields;
};

}  // namespace

db::Status CopyRowOffset(int16_t kind, const std::vector<std::string>& fields, db::Row& row,
                         const PasteOffset& offset) {
  RowView v{fields, row};
  const float dx = offset.dx;
  const float dy = offset.dy;
  // Single: the sheet offset is formed with the scale as a Single.
  const float s = static_cast<float>(std::max<int16_t>(offset.scale, 1));
  // With scale 100, dx 1000 and dy 500 give px 10 and py -5: paper Y runs against the layer's Y. A
  // scale of 0 or less has been raised to 1, so the division is defined.
  const float px = dx / s;
  const float py = -dy / s;
  switch (kind) {
    case kKindLine:
      return MovePoints(v, "Pt", 1, 2, dx, dy);
    case kKindArc:
      HGN_TRY(MovePoints(v, "Pt", 1, 2, dx, dy));
      return MovePoints(v, "At", 1, 2, dx, dy);
    case kKindPath:
      // Only the frame is moved here. The members are objects with rows of their own and are
      // shifted when those rows are pasted.
      return MoveRect(v, "PRect_", dx, dy);
    case kKindPlot: {
      HGN_TRY(MovePoints(v, "Pt", 1, 3, dx, dy));
      TriPts pts{};
      TriVals zs{};
      // The corners are read back after the move, so the plane is fitted to the rounded values
      // that will be stored. The heights do not change, but on a sloping site a sideways shift
      // changes the plane equation.
      for (int i = 0; i < 3; ++i) {
        HGN_TRY_ASSIGN(pts[static_cast<size_t>(i)], v.P("Pt", i + 1));
        HGN_TRY_ASSIGN(zs[static_cast<size_t>(i)], v.Z(i + 1));
      }
      PointXYZ n;
      float d = 0.0f;
      (void)FacePlane2(pts, zs, n, d);
      return SetPlaneEquation(v, n, d);
    }
    case kKindCompas: {
      HGN_TRY_ASSIGN(const float x, v.F("Pt_X"));
      HGN_TRY_ASSIGN(const float y, v.F("Pt_Y"));
      HGN_TRY(v.Set("Pt_X", Add(x, px)));
      return v.Set("Pt_Y", Add(y, py));
    }
    case kKindRoad:
      // The RRef and RDist fields belong to the link with a site and are not shifted; PasteObjects
      // settles that link.
      return MovePoints(v, "Pt", 1, 2, dx, dy);
    case kKindPlane: {
      HGN_TRY(MovePoints(v, "Pt", 1, 4, dx, dy));
      FacePts pts{};
      FaceZs zs{};
      for (int i = 0; i < 4; ++i) {
        HGN_TRY_ASSIGN(pts[static_cast<size_t>(i)], v.P("Pt", i + 1));
        HGN_TRY_ASSIGN(zs[static_cast<size_t>(i)], v.Z(i + 1));
      }
      // Fills entry 4 of both arrays from the four moved corners, which is why the loop reads only
      // four; the result goes back as Pt(5) and Zp(5).
      FaceCentroidSet(pts, zs);
      HGN_TRY(v.SetP("Pt", 5, pts[4]));
      HGN_TRY(v.Set("Zp(5)", zs[4]));
      PointXYZ n;
      float d = 0.0f;
      (void)FacePlane(pts, zs, n, d);
      return SetPlaneEquation(v, n, d);
    }
    case kKindSolid:
      return MoveRect(v, "SRect_", dx, dy);
    case kKindMarker:
      return MovePoints(v, "Pt", 1, 1, dx, dy);
    case kKindTable:
      return MoveRect(v, "CRect_", px, py);
    case kKindPicture:
      return MoveRect(v, "PRect_", px, py);
    default:
      return db::Ok();
  }
}

// Runs the real CopyRowOffset on rows held in memory and writes nothing, so derived values such as
// plane equations are checked as well as the moved points.
db::Result<bool> ConditionalPasteFits(db::Database& store, int16_t scale, int16_t times, float dx, float dy) {
  if (times < 1) return true;
  // The last copy lies farthest out: every value moves along a straight
  // line from the stored one as the copies go on.
  const PasteOffset off{Sng(static_cast<double>(dx) * times), Sng(static_cast<double>(dy) * times), scale};
  // The product itself can overflow: dx 2e38 with two copies gives 4e38, beyond the largest Single
  // of about 3.4e38, and then no row needs to be read.
  if (!std::isfinite(off.dx) || !std::isfinite(off.dy)) return false;
  for (int16_t K = kKindCompas; K <= kKindPicture; ++K) {
    HGN_TRY_ASSIGN(db::Recordset rs, store.OpenTable(KindTableName(K)));
    std::vector<std::string> fields;
    for (int f = 0; f < rs.FieldCount(); ++f) fields.push_back(rs.Field(f).name);
    while (!rs.Eof()) {
      HGN_TRY_ASSIGN(db::Row row, rs.TakeRow());
      HGN_TRY(CopyRowOffset(K, fields, row, off));
      for (const db::Value& v : row)
        if (v.kind() == db::Value::Kind::Real && !std::isfinite(static_cast<float>(v.asReal()))) return false;
    }
  }
  return true;
}

// Two passes are needed because a path, solid or road may refer to an object that comes later in
// the store. The first pass gives each object its position and records it in map; the second looks
// references up there. The entries map, sel and kinds share one order, so index i means the same
// object in all three.
db::Status PasteObjects(db::Database& work, db::Database& store, int16_t layer, float azimuth, int16_t& fcsBMLDsp,
                        bool& changedParts, const PasteOffset* offset, std::vector<PasteMapEntry>* mapOut) {
  HGN_TRY(CheckLayer(layer));
  db::Savepoint sp(work);
  HGN_TRY(sp.status());
  // Pasted objects are added to this list one by one below, so it has to be complete, and rebuilt
  // before the import, while the new rows are not yet in the layer.
  if (ObjList().ObjListTexts.empty()) HGN_TRY(ObjectListRebuild(work, layer));
  HGN_TRY_ASSIGN(const LayerList lb, LayerList::Read(work, layer));
  // The index of the last list row, counted from 0: with 6 rows it is 5, and the first pasted
  // object (k = 1) gets Lns 6.
  const auto lastRow = static_cast<int32_t>(lb.rows.size()) - 1;

  std::vector<int16_t> kinds;
  {
    // The row order defines k, the one-based number of an object in the store, which the copy-time
    // current object and road links are compared with.
    HGN_TRY_ASSIGN(db::Query q, store.Prepare("SELECT \"Obj\" FROM \"Con\" ORDER BY rowid"));
    for (;;) {
      HGN_TRY_ASSIGN(const bool more, q.Step());
      if (!more) break;
      kinds.push_back(static_cast<int16_t>(q.Column(0).asInt()));
    }
  }
  // Lns is a 16-bit value, so the total is checked in 64 bits before the first row is written.
  if (lastRow + static_cast<int64_t>(kinds.size()) > INT16_MAX)
    return PasteFail(QStringLiteral("the layer list cannot take %1 more objects").arg(kinds.size()));

  std::map<int16_t, KindPaste> byKind;
  std::vector<PasteMapEntry> map;
  std::vector<FcsObjRow> sel;
  HGN_TRY_ASSIGN(db::Recordset list, work.OpenTable(LBTable(layer)));
  // Stays 0 when no pasted object matches the copy-time current object; the layer then becomes
  // current.
  int16_t currentRow = 0;
  bool lines = false, marker = false, sites = false;
  for (size_t i = 0; i < kinds.size(); ++i) {
    const int16_t K = kinds[i];
    const auto k = static_cast<int32_t>(i + 1);
    if (K < kKindCompas || K > kKindPicture) return PasteFail(QStringLiteral("the copy store holds an object of kind %1").arg(K));
    KindPaste& kp = byKind[K];
    const std::string table(KindTableName(K));
    // Set up at the first object of a kind, before a row of that kind is appended, so the count is
    // the old one. With 4 rows in the table, the pasted objects get positions 4, 5 and so on.
    if (!kp.started) {
      HGN_TRY_ASSIGN(kp.doc, work.OpenTable(table));
      HGN_TRY_ASSIGN(const int64_t count, kp.doc.RecordCount());
      kp.base = static_cast<int16_t>(count);
      HGN_TRY_ASSIGN(kp.names, ObjIndexFreeGet(work, layer, K));
      HGN_TRY_ASSIGN(kp.store, store.OpenTable(table));
      for (int f = 0; f < kp.store.FieldCount(); ++f) kp.fields.push_back(kp.store.Field(f).name);
      kp.started = true;
    }
    if (static_cast<int32_t>(kp.base) + kp.count > INT16_MAX)
      return PasteFail(QStringLiteral("%1 cannot take more rows").arg(QString::fromStdString(table)));
    const auto d = static_cast<int16_t>(kp.base + kp.count);
    if (kp.store.Eof()) return PasteFail(QStringLiteral("the copy store lacks a row of %1").arg(QString::fromStdString(table)));
    HGN_TRY_ASSIGN(db::Row row, kp.store.TakeRow());
    RowView v{kp.fields, row};
    // The object's id in the store names its member or part table there, and goes into the map so
    // that references can be matched with it.
    HGN_TRY_ASSIGN(const int16_t srcId, v.I("id"));
    HGN_TRY_ASSIGN(const int nameField, v.Index("ObjName"));
    const QString name = row[static_cast<size_t>(nameField)].asText();
    const int16_t objIndex = NameSerialNext(kp.names, name);
    // The offset comes before both the selection row and the import, so that the two show the same
    // moved place.
    if (offset) HGN_TRY(CopyRowOffset(K, kp.fields, row, *offset));
    HGN_TRY_ASSIGN(FcsObjRow s, PastedSelectionRow(K, v, azimuth));

    HGN_TRY(ObjRowImport(row, kp.doc, d, objIndex, layer, true));

    if (K == kKindPath || K == kKindSolid) {
      const std::string from = K == kKindPath ? PListTable(srcId) : SListTable(srcId);
      const std::string to = K == kKindPath ? PListTable(d) : SListTable(d);
      HGN_TRY(DocTableMake(work, to, "List"));
      // The members are copied with their store positions for now; the second pass rewrites them.
      HGN_TRY_ASSIGN(const std::vector<edit_detail::Member> members, edit_detail::ReadMembers(store, from));
      HGN_TRY_ASSIGN(db::Recordset t, work.OpenTable(to));
      for (const edit_detail::Member& m : members) HGN_TRY(t.Append({{"Obj", m.Obj}, {"Dms", m.Dms}, {"Disp", true}}));
    } else if (K == kKindPicture) {
      const std::string from = PartTable(srcId);
      const std::string to = PartTable(d);
      HGN_TRY(DocTableMake(work, to, "Part"));
      if (store.TableExists(from)) {
        HGN_TRY_ASSIGN(db::Recordset parts, store.OpenTable(from));
        if (!parts.Eof()) {
          HGN_TRY_ASSIGN(const int16_t dataLayer, v.I("PData"));
          bool live = false;
          if (dataLayer >= 1 && dataLayer <= 10) {
            // The parts are checked against the target database and not the store, since the
            // objects they were made from may have been deleted after the copy. A PData outside 1
            // to 10 counts as not live.
            HGN_TRY_ASSIGN(live, PartSourcesLive(work, dataLayer, parts));
          }
          if (live) {
            // The check has already worked on this recordset, so it is set back to the first row
            // before the copy.
            HGN_TRY(parts.MoveFirst());
            HGN_TRY_ASSIGN(db::Recordset copy, work.OpenTable(to));
            while (!parts.Eof()) HGN_TRY(RowCopy(parts, copy));
          } else {
            // Parts of objects that are gone would draw what is not there.
            HGN_TRY(MoveToRow(kp.doc, d));
            HGN_TRY(kp.doc.Write("PRef", 0));
          }
        }
      }
    }

    const auto lns = static_cast<int16_t>(lastRow + k);
    LBRow listed{K, d, true, true};
    HGN_TRY(LBRowRW(listed, list, kLBAppend));
    s.Dms = d;
    s.Lns = lns;
    s.Grp = 0;
    sel.push_back(s);
    ++kp.count;
    map.push_back(PasteMapEntry{K, d, srcId});
    HGN_TRY_ASSIGN(const ObjListEntry entry, ObjectListEntryOf(work, layer, K, d));
    ObjListAdd(entry);
    ObjListSortedAdd(entry);
    if (k == CopyStoreCurrent()) currentRow = lns;
    // These flags choose the work done after the loop: a site sets three of them, a plane or solid
    // only changedParts.
    if (K == kKindPlot || K == kKindPlane || K == kKindSolid) changedParts = true;
    lines = lines || K == kKindPlot || K == kKindRoad;
    sites = sites || K == kKindPlot;
    marker = marker || K == kKindMarker;
  }
  // The second pass opens the same document tables again, so the recordsets of the first pass are
  // closed here.
  for (auto& [kind, kp] : byKind) {
    kp.store.Close();
    kp.doc.Close();
  }

  // Members and road links name source positions: translate them.
  for (const PasteMapEntry& j : map) {
    const auto jDms = static_cast<int16_t>(j.newPos);
    if (j.kind == kKindPath || j.kind == kKindSolid) {
      const std::string name = j.kind == kKindPath ? PListTable(jDms) : SListTable(jDms);
      // The list is rewritten in place, so it is read into memory before the table is cleared.
      HGN_TRY_ASSIGN(const std::vector<edit_detail::Member> members, edit_detail::ReadMembers(work, name));
      HGN_TRY(work.ClearTable(name));
      HGN_TRY_ASSIGN(db::Recordset t, work.OpenTable(name));
      for (const edit_detail::Member& m : members) {
        // The result is one-based with 0 for no match: 3 means map[2] and sel[2].
        const int32_t e = PairIndexOf(m.Obj, m.Dms, map);
        if (e == 0) continue;  // a member that was not copied is left out
        const PasteMapEntry& member = map[static_cast<size_t>(e - 1)];
        HGN_TRY(t.Append({{"Obj", m.Obj}, {"Dms", member.newPos}, {"Disp", true}}));
        HGN_TRY_ASSIGN(db::Recordset owner, work.OpenTable(KindTableName(member.kind)));
        HGN_TRY(MoveToRow(owner, member.newPos));
        // The owner is kept both in the member's row and in its selection row, so both are set to
        // the new position.
        HGN_TRY(owner.Write("Grp", jDms));
        sel[static_cast<size_t>(e - 1)].Grp = jDms;
      }
    } else if (j.kind == kKindRoad) {
      HGN_TRY_ASSIGN(db::Recordset road, work.OpenTable("Road"));
      HGN_TRY(MoveToRow(road, jDms));
      HGN_TRY_ASSIGN(const int16_t ry, road.Int16("RRef_Y"));
      // No site is linked, so the road keeps its values as imported.
      if (ry <= 0) continue;
      // Unlike a member, the site is named by its one-based number in the store: RRef_X 3 means
      // map[2], which must be a site to be accepted.
      HGN_TRY_ASSIGN(const int16_t s, road.Int16("RRef_X"));
      const size_t at = &j - map.data();
      if (s >= 1 && static_cast<size_t>(s) <= map.size() && map[static_cast<size_t>(s - 1)].kind == kKindPlot) {
        const auto site = static_cast<int16_t>(map[static_cast<size_t>(s - 1)].newPos);
        HGN_TRY(road.Write("RRef_X", site));
        sel[at].P.Zp[2] = site;
      } else {
        // A link to no pasted site would name another object: the road stands free.
        HGN_TRY(road.Write({{"RRef_X", 0}, {"RRef_Y", 0}, {"RDist_X", 0.0f}, {"RDist_Y", 0.0f}}));
        sel[at].P.Zp[2] = 0;
        sel[at].P.Zp[3] = 0;
        sel[at].P.Pt[2] = PointXY{};
      }
    }
  }

  if (sites) {
    // Run once all sites are in the table; the Zp(4) values are then read back into the selection
    // rows, which were built before they were known.
    HGN_TRY(SiteOuterSideSet(work, layer));
    HGN_TRY_ASSIGN(db::Recordset plot, work.OpenTable("Plot"));
    for (size_t i = 0; i < map.size(); ++i) {
      if (map[i].kind != kKindPlot) continue;
      HGN_TRY(MoveToRow(plot, map[i].newPos));
      HGN_TRY_ASSIGN(sel[i].P.Zp[3], plot.Single("Zp(4)"));
    }
  }
  {
    // The selection rows are written only now because Grp, the road links and zp[3] were still
    // changing up to this point.
    HGN_TRY_ASSIGN(db::Recordset fcs, work.OpenTable("FcsObj"));
    for (const FcsObjRow& r : sel) HGN_TRY(AddFcsRow(fcs, r));
  }

  if (lines || marker || changedParts) {
    HGN_TRY_ASSIGN(db::Recordset ly, OpenLayerRow(work, layer));
    if (lines) {
      HGN_TRY(ly.Write("MLCng", true));
      HGN_TRY(BMLDelete(work, "Fcs"));
      fcsBMLDsp = 0;
    }
    // A marker raises the same change flags as a site, plane or solid, but leaves the layer's
    // height range and CanDsp alone.
    if (changedParts || marker)
      HGN_TRY(ly.Write({{"PTCng", true}, {"SLCng", true}, {"TLCng", true}, {"GLCng", true}, {"MSLDsp", false},
                        {"MTLDsp", false}}));
    if (changedParts) {
      HGN_TRY(LayerZRangeSet(work, layer));
      HGN_TRY(CanDspSave(work, layer));
    }
  }

  int16_t currentKind = kKindLayer, currentDms = 0;
  if (currentRow > 0) {
    // Turns the list row back into an index of sel: with lastRow 5 and currentRow 7 it is 1, the
    // second pasted object.
    const FcsObjRow& c = sel[static_cast<size_t>(currentRow - lastRow - 1)];
    currentKind = c.Obj;
    currentDms = c.Dms;
  }
  HGN_TRY_ASSIGN(const ObjListEntry current, ObjectListEntryOf(work, layer, currentKind, currentDms));
  ObjListRowsSet(current);
  HGN_TRY(NowObjSet(work, layer, currentRow, 0));
  HGN_TRY(sp.Commit());
  // Handed over only after the commit, so a failed paste leaves the caller's vector as it was.
  if (mapOut) *mapOut = std::move(map);
  return db::Ok();
}

namespace {

// The offset fields are read only when code is not kUndoPaste; times sets the number of passes in
// either case.
struct PasteRun {
  int16_t code;
  int16_t times;
  float dx, dy;
};

db::Status RunPaste(db::Database& work, db::Database& store, int16_t layer, UndoRecord& undo, const PasteRun& run,
                    MessageService& msg, bool* refused, bool* partsChanged) {
  if (refused) *refused = false;
  if (partsChanged) *partsChanged = false;
  HGN_TRY(CheckLayer(layer));
  {
    // Both conditions must hold: a store without sites can still be pasted into a layer that has
    // one. The test comes before anything is written, so a refusal needs no rollback.
    HGN_TRY_ASSIGN(const bool layerSite, LayerHasSite(work, layer));
    HGN_TRY_ASSIGN(const db::Value storeSites, store.Scalar("SELECT COUNT(*) FROM \"Plot\""));
    if (layerSite && storeSites.asInt() > 0) {
      msg.MsgFrm(kPasteSiteRefusal, 0);
      if (refused) *refused = true;
      return db::Ok();
    }
  }
  // The work is done on a copy that replaces the caller's record only after the commit, so a
  // failure keeps the earlier undo step.
  UndoRecord u = undo;
  // Encloses the savepoints of the single PasteObjects calls, so a failure in the third copy takes
  // back the first two as well.
  db::Savepoint sp(work);
  HGN_TRY(sp.status());
  HGN_TRY_ASSIGN(db::Recordset ly, OpenLayerRow(work, layer));
  HGN_TRY_ASSIGN(const float azimuthDegrees, ly.Single("Azimuth"));
  HGN_TRY_ASSIGN(const int16_t scale, ly.Int16("LayerScale"));
  ly.Close();
  const float azimuth = CompassAngle(azimuthDegrees);
  u[kUndoRepeatCode] = run.code;
  u[kUndoCode] = run.code;
  u[kUndoIsUndo] = UndoBool(true);
  u[kUndoMirror] = UndoBool(false);
  // Emptied once before the loop and not in it, so the selection ends up holding the objects of
  // every copy.
  HGN_TRY(ClearFcs(work, layer));
  bool changed = false;
  for (int16_t k = 1; k <= run.times; ++k) {
    if (run.code == kUndoPaste) {
      HGN_TRY(PasteObjects(work, store, layer, azimuth, u[kUndoFcsBMLDsp], changed));
    } else {
      // Single: the k-th offset in one rounding, so that no drift builds up.
      const PasteOffset off{Sng(static_cast<double>(run.dx) * k), Sng(static_cast<double>(run.dy) * k), scale};
      HGN_TRY(PasteObjects(work, store, layer, azimuth, u[kUndoFcsBMLDsp], changed, &off));
    }
  }
  // PasteObjects sets changed but does not clear it, so one rebuild after the loop covers all
  // copies.
  if (changed) HGN_TRY(BuildLayerParts(work, layer));
  HGN_TRY(SaveRestoreRetSnapshot(work, layer, u, true));
  HGN_TRY(sp.Commit());
  undo = u;
  if (partsChanged) *partsChanged = changed;
  return db::Ok();
}

db::Status RunReported(db::Database& work, db::Database& store, int16_t layer, UndoRecord& undo,
                       const PasteRun& run, MessageService& msg, bool* refused, bool* partsChanged) {
  // The object list is plain memory that PasteObjects changes as it goes and no savepoint covers,
  // so it is copied before the run.
  const ObjListState saved = ObjList();
  db::Status s = RunPaste(work, store, layer, undo, run, msg, refused, partsChanged);
  // A refusal returns ok, so it does not get a second message here.
  if (!s.ok()) {
    ObjList() = saved;  // the object list as it was
    msg.MsgFrm(db::kUnexpectedError, 0);
  }
  return s;
}

}  // namespace

db::Status PasteCommand(db::Database& work, db::Database& store, int16_t layer, UndoRecord& undo,
                        MessageService& msg, bool* refused, bool* partsChanged) {
  return RunReported(work, store, layer, undo, PasteRun{kUndoPaste, 1, 0.0f, 0.0f}, msg, refused, partsChanged);
}

db::Status ConditionalPasteCommand(db::Database& work, db::Database& store, int16_t layer, UndoRecord& undo,
                                   int16_t times, float dx, float dy, MessageService& msg, bool* refused,
                                   bool* partsChanged) {
  // Returns before RunPaste, so the selection and undo stay as they are, and refused and
  // partsChanged keep the values the caller gave them.
  if (times < 1) return db::Ok();
  return RunReported(work, store, layer, undo, PasteRun{kUndoCondPaste, times, dx, dy}, msg, refused,
                     partsChanged);
}

}  // namespace hgn
