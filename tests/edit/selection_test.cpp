// The selection: rows by kind, click and window selection, grips, the wipe,
// the in-memory list with its drag outline, refreshed window points and
// shared site and road vertices. Layer 1 maps real (x, y) to window
// (10000 + x, 20000 - y) and paper (x, y) to window (100 x, 100 y); a screen
// pixel is 15 window units.

#include <gtest/gtest.h>

#include <QImage>
#include <bit>
#include <cmath>
#include <limits>
#include <map>

#include "edit/edit_fixture.h"
#include "edit/edit_availability.h"
#include "edit/selection_grips.h"
#include "edit/selection_list.h"
#include "edit/selection_pick.h"
#include "edit/reshape.h"
#include "edit/selection_rows.h"
#include "edit/selection_wipe.h"
#include "geometry/coords.h"
#include "model/object_list.h"
#include "model/selection_reset.h"
#include "model/pick_state.h"
#include "platform/gdi/painter_dc.h"
#include "regulation/sun_azimuth.h"
#include "render/primitives.h"
#include "support/fake_dc.h"

namespace hgn::testing {
namespace {

using selection_detail::ReadFcsRows;

class SelectionSet : public EditDb {
 protected:
  std::vector<FcsObjRow> Rows() {
    std::vector<FcsObjRow> out;
    for (const auto& k : Ok(ReadFcsRows(work))) out.push_back(k.Row);
    return out;
  }
  // The list rows whose Fcs is set.
  std::vector<int16_t> Flagged() {
    std::vector<int16_t> out;
    const int64_t n = Count(LBTable(1));
    for (int64_t r = 0; r < n; ++r)
      if (Flag(LBTable(1), r, "Fcs")) out.push_back(static_cast<int16_t>(r));
    return out;
  }
  std::pair<int16_t, int16_t> Marker(float x, float y) { return Obj(kKindMarker, {{"Pt(1)_X", x}, {"Pt(1)_Y", y}}); }
  std::pair<int16_t, int16_t> Site(PointXY a, PointXY b, PointXY c, float outer = 1) {
    return Obj(kKindPlot, {{"Pt(1)_X", a.X}, {"Pt(1)_Y", a.Y}, {"Pt(2)_X", b.X}, {"Pt(2)_Y", b.Y}, {"Pt(3)_X", c.X},
                           {"Pt(3)_Y", c.Y}, {"Zp(1)", 100.0f}, {"Zp(2)", 200.0f}, {"Zp(3)", 300.0f}, {"Zp(4)", outer}});
  }
  std::pair<int16_t, int16_t> Road(PointXY a, PointXY b) {
    return Obj(kKindRoad, {{"Pt(1)_X", a.X}, {"Pt(1)_Y", a.Y}, {"Pt(2)_X", b.X}, {"Pt(2)_Y", b.Y}, {"Zp(1)", 0.0f},
                           {"Zp(2)", 0.0f}, {"RDist_X", 4000.0f}, {"RDist_Y", 0.0f}, {"RRef_X", 0}, {"RRef_Y", 0}});
  }
  std::pair<int16_t, int16_t> Arc(PointXY c, PointXY axis, PointXY p1, PointXY p2) {
    return Obj(kKindArc, {{"At(1)_X", c.X}, {"At(1)_Y", c.Y}, {"At(2)_X", axis.X}, {"At(2)_Y", axis.Y}, {"At(3)_X", 0.0f},
                          {"At(3)_Y", 90.0f}, {"At(4)_X", 1.0f}, {"At(4)_Y", 0.0f}, {"Pt(1)_X", p1.X}, {"Pt(1)_Y", p1.Y},
                          {"Pt(2)_X", p2.X}, {"Pt(2)_Y", p2.Y}, {"TFlag", false}, {"Grp", 0}});
  }
  // The object list of layer 1: the layer, then every shown row.
  void BuildObjectList() {
    ObjList() = ObjListState{};
    ObjListAdd(Ok(ObjectListEntryOf(work, 1, 0, 0)));
    db::Recordset lb = Open(LBTable(1));
    ASSERT_TRUE(lb.MoveTo(1).ok());
    while (lb.HasCurrent()) {
      if (lb.Bool("Dsp").value())
        ObjListAdd(Ok(ObjectListEntryOf(work, 1, lb.Int16("Obj").value(), lb.Int16("Dms").value())));
      ASSERT_TRUE(lb.MoveNext().ok());
    }
  }
};

void ExpectNear(const PointXY& got, const PointXY& want, const char* what) {
  EXPECT_NEAR(got.X, want.X, 0.05) << what;
  EXPECT_NEAR(got.Y, want.Y, 0.05) << what;
}

// --- rows by kind ------------------------------------------------------------

TEST_F(SelectionSet, RowContentsByKind) {
  const auto [site, siteR] = Site({0, 0}, {1000, 0}, {0, 500}, 2);
  const auto [road, roadR] = Road({0, -100}, {1000, -100});
  Fields("Road", road, {{"RRef_X", site}, {"RRef_Y", 1}});
  const auto [arc, arcR] = Arc({0, 0}, {100, 0}, {100, 0}, {0, 100});
  const auto [plane, planeR] = Plane({PointXY{0, 0}, PointXY{10, 0}, PointXY{10, 10}, PointXY{0, 10}}, {1, 2, 3, 4});
  const auto [solid, solidR] = Obj(kKindSolid, {{"Grp", 0}, {"SRect_Left", 0.0f}, {"SRect_Top", 10.0f},
                                                {"SRect_Right", 10.0f}, {"SRect_Bottom", 0.0f}, {"SRz(1)", 9.0f},
                                                {"SRz(2)", 1.0f}});
  Members(kKindSolid, solid, {});
  const auto [table, tableR] = Obj(kKindTable, {{"CRect_Left", 10.0f}, {"CRect_Top", 20.0f}, {"CRect_Right", 30.0f},
                                                {"CRect_Bottom", 40.0f}, {"Vsb", true}});
  for (int16_t r : {siteR, roadR, arcR, planeR, solidR, tableR}) ASSERT_TRUE(FcsObjFromLB(work, 1, r).ok());
  const std::vector<FcsObjRow> rows = Rows();
  ASSERT_EQ(rows.size(), 6u);
  // The site closes on its first point and keeps its outer side.
  EXPECT_EQ(rows[0].P.Pt[3], rows[0].P.Pt[0]);
  EXPECT_EQ(rows[0].P.Pt[1], W(1000, 0));
  EXPECT_EQ(rows[0].P.Zp, (std::array<float, 4>{100, 200, 300, 2}));
  // The road keeps its widths and its site as stored.
  EXPECT_EQ(rows[1].P.Pt[2], (PointXY{4000, 0}));
  EXPECT_EQ(rows[1].P.Zp[2], site);
  EXPECT_EQ(rows[1].P.Zp[3], 1);
  // The arc: centre and axis point in window units, angles and ratio as stored.
  EXPECT_EQ(rows[2].P.Pt[0], W(0, 0));
  EXPECT_EQ(rows[2].P.Pt[1], W(100, 0));
  EXPECT_EQ(rows[2].P.Pt[2], (PointXY{0, 90}));
  EXPECT_EQ(rows[2].P.Pt[3], (PointXY{1, 0}));
  EXPECT_EQ(rows[3].P.Zp, (std::array<float, 4>{1, 2, 3, 4}));
  EXPECT_EQ(rows[4].P.Zp, (std::array<float, 4>{9, 1, 0, 0}));
  EXPECT_EQ(rows[4].P.Pt[0], W(0, 10));
  // The table's frame is paper millimetres: the layer scale does not move it.
  EXPECT_EQ(rows[5].P.Pt[0], (PointXY{1000, 2000}));
  EXPECT_EQ(rows[5].P.Pt[1], (PointXY{3000, 4000}));
  EXPECT_EQ(Flagged(), (std::vector<int16_t>{siteR, roadR, arcR, planeR, solidR, tableR}));
}

TEST_F(SelectionSet, CompassTipFollowsTheAzimuth) {
  const auto [c, cr] = Obj(kKindCompas, {{"Pt_X", 150.0f}, {"Pt_Y", 100.0f}, {"CLeng", 20.0f}, {"CStyle", 0}});
  struct Case {
    float azimuth;
    PointXY tip;
  } cases[] = {{0, {15000, 8000}}, {90, {13000, 10000}}, {180, {15000, 12000}}};
  for (const Case& k : cases) {
    ASSERT_TRUE(work.Exec("DELETE FROM \"FcsObj\"").ok());
    Fields("Layer", 0, {{"Azimuth", k.azimuth}});
    ASSERT_TRUE(FcsObjFromLB(work, 1, cr).ok());
    const std::vector<FcsObjRow> rows = Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].P.Pt[0], (PointXY{15000, 10000}));
    ExpectNear(rows[0].P.Pt[1], k.tip, "tip");
  }
  // A refresh after the azimuth turned from 180 to 0 turns the tip back up.
  Fields("Layer", 0, {{"Azimuth", 0.0f}});
  ASSERT_TRUE(RefreshFcsRow(work, 1, cr).ok());
  ExpectNear(Rows()[0].P.Pt[1], {15000, 8000}, "refreshed tip");
}

TEST_F(SelectionSet, NestedPathComesWithItsMembersOnceAndLast) {
  BuildNest();
  ASSERT_TRUE(FcsObjFromLB(work, 1, L2r).ok());
  // Shift on a second member of the same path adds nothing again.
  ASSERT_TRUE(FcsObjFromLB(work, 1, L3r).ok());
  const std::vector<FcsObjRow> rows = Rows();
  ASSERT_EQ(rows.size(), 5u);
  const std::array<std::pair<int16_t, int16_t>, 5> want{{{kKindLine, A}, {kKindLine, B}, {kKindLine, B},
                                                         {kKindPath, A}, {kKindPath, 0}}};
  const std::array<int16_t, 5> lns{L1r, L2r, L3r, Br, Ar};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(rows[i].Obj, want[i].first) << i;
    EXPECT_EQ(rows[i].Grp, want[i].second) << i;
    EXPECT_EQ(rows[i].Lns, lns[i]) << i;
  }
  EXPECT_EQ(Flagged().size(), 5u);
  // The rebuild from the flags gives the same rows.
  ASSERT_TRUE(RebuildFcsObj(work, 1).ok());
  EXPECT_EQ(Rows().size(), 5u);
  EXPECT_EQ(Rows().back().Lns, Ar);
}

TEST_F(SelectionSet, SiteWithRoadsIsIdempotent) {
  const auto [s1, s1r] = Site({0, 0}, {100, 0}, {0, 100});
  const auto [s2, s2r] = Site({100, 0}, {100, 100}, {0, 100});
  const auto [s3, s3r] = Site({200, 0}, {300, 0}, {200, 100});
  const auto [r1, r1r] = Road({0, -10}, {100, -10});
  const auto [r2, r2r] = Road({500, -10}, {600, -10});
  const auto [m, mr] = Marker(50, 50);
  ASSERT_TRUE(FcsObjFromLB(work, 1, s2r).ok());
  int16_t copied = 7;
  ASSERT_TRUE(SelectSiteWithRoads(work, 1, copied).ok());
  EXPECT_EQ(copied, 0);  // the boundary lines are not shown: the edit leaves them off
  EXPECT_EQ(Rows().size(), 5u);
  ASSERT_TRUE(SelectSiteWithRoads(work, 1, copied).ok());
  EXPECT_EQ(Rows().size(), 5u);
  EXPECT_EQ(Flagged(), (std::vector<int16_t>{s1r, s2r, s3r, r1r, r2r}));
  Fields("Layer", 0, {{"BMLDsp", true}});
  ASSERT_TRUE(SelectSiteWithRoads(work, 1, copied).ok());
  EXPECT_EQ(copied, -1);
  (void)mr;
}

TEST_F(SelectionSet, ReleaseGroupMemberAndItsFailedLookup) {
  BuildNest();
  ASSERT_TRUE(FcsObjFromLB(work, 1, L1r).ok());
  ASSERT_TRUE(ReleaseGroupMember(work, 1).ok());  // L1, a member of A
  EXPECT_EQ(Rows()[0].Grp, 0);
  EXPECT_EQ(Int("Line", L1, "Grp"), 0);
  EXPECT_FALSE(Flag(PListTable(A), 0, "Disp"));
  // Released already: the lookup finds nothing and nothing changes.
  Fields("Line", L1, {{"Grp", A}});
  const std::vector<FcsObjRow> before = Rows();
  ASSERT_TRUE(ReleaseGroupMember(work, 1).ok());
  EXPECT_EQ(Int("Line", L1, "Grp"), A);
  EXPECT_EQ(Rows(), before);
  // A row past the end changes nothing either.
  ASSERT_TRUE(ReleaseGroupMember(work, 99).ok());
  EXPECT_EQ(Rows(), before);
  // No row with that list row: a refresh writes nothing.
  ASSERT_TRUE(RefreshFcsRow(work, 1, 99).ok());
  EXPECT_EQ(Rows(), before);
}

// --- the rows shared by the selection's readers ------------------------------------

// FcsObj as SQL reads it, each value by its bits (a zero's sign included).
std::vector<std::array<int64_t, 17>> TableBits(db::Database& db) {
  std::vector<std::array<int64_t, 17>> out;
  auto q = db.Prepare("SELECT rowid, \"Obj\", \"Dms\", \"Lns\", \"Grp\", \"Pt(1)_X\", \"Pt(1)_Y\", \"Zp(1)\", "
                      "\"Pt(2)_X\", \"Pt(2)_Y\", \"Zp(2)\", \"Pt(3)_X\", \"Pt(3)_Y\", \"Zp(3)\", \"Pt(4)_X\", "
                      "\"Pt(4)_Y\", \"Zp(4)\" FROM \"FcsObj\" ORDER BY rowid");
  EXPECT_TRUE(q.ok());
  while (q.ok() && q->Step().value_or(false)) {
    std::array<int64_t, 17> row{};
    for (int i = 0; i < 5; ++i) row[static_cast<size_t>(i)] = q->Column(i).asInt();
    for (int i = 5; i < 17; ++i)
      row[static_cast<size_t>(i)] = std::bit_cast<uint32_t>(static_cast<float>(q->Column(i).asNumber()));
    out.push_back(row);
  }
  return out;
}

std::vector<std::array<int64_t, 17>> ReadBits(db::Database& db) {
  std::vector<std::array<int64_t, 17>> out;
  for (const auto& k : Ok(ReadFcsRows(db))) {
    std::array<int64_t, 17> row{k.Key, k.Row.Obj, k.Row.Dms, k.Row.Lns, k.Row.Grp};
    for (size_t i = 0; i < 4; ++i) {
      row[5 + 3 * i] = std::bit_cast<uint32_t>(k.Row.P.Pt[i].X);
      row[6 + 3 * i] = std::bit_cast<uint32_t>(k.Row.P.Pt[i].Y);
      row[7 + 3 * i] = std::bit_cast<uint32_t>(k.Row.P.Zp[i]);
    }
    out.push_back(row);
  }
  return out;
}

// The rows the readers share (kept from the appends and reads) are the
// table's after every kind of change: appends, a caller's row whose values
// the table stores otherwise (a NaN, a zero's sign), a rewrite, a rolled
// back addition, a clear and a rebuild.
// A marker's own row with values a column can store otherwise than given: a
// NaN and negative zeros.
FcsObjRow AwkwardMarkerRow(int16_t dms, int16_t lns) {
  FcsObjRow own;
  own.Obj = kKindMarker;
  own.Dms = dms;
  own.Lns = lns;
  own.P.Pt[0] = {std::numeric_limits<float>::quiet_NaN(), -0.0f};
  own.P.Zp[3] = -0.0f;
  return own;
}

TEST_F(SelectionSet, SharedRowsAreTheTablesAfterEveryChange) {
  const auto [l1, l1r] = Line(0, 0, 100, 0);
  const auto [l2, l2r] = Line(-10000, 20000, 5, 5);  // window point (0, 0)
  const auto [m, mr] = Marker(50, 50);
  const auto [s1, s1r] = Site({0, 0}, {100, 0}, {0, 100});
  (void)l1;
  (void)l2;
  (void)m;
  (void)s1;
  auto check = [&](const char* step) {
    EXPECT_EQ(ReadBits(work), TableBits(work)) << step;
    EXPECT_EQ(ReadBits(work), TableBits(work)) << step << " (read again)";
  };
  ASSERT_TRUE(FcsObjFromLB(work, 1, l1r).ok());
  check("one append");
  ASSERT_TRUE(FcsObjFromLB(work, 1, l2r).ok());
  ASSERT_TRUE(FcsObjFromLB(work, 1, s1r).ok());
  check("appends after a read");
  {
    db::Savepoint sp(work);
    auto opened = SelectionAdder::Open(work, 1);
    ASSERT_TRUE(opened.ok());
    SelectionAdder add = std::move(opened).value();
    ASSERT_TRUE(add.AddRow(AwkwardMarkerRow(m, mr)).ok());
    ASSERT_TRUE(sp.Commit().ok());
  }
  check("a row stored otherwise than given");
  ASSERT_EQ(TableBits(work).size(), 4u);
  {
    auto rows = Ok(ReadFcsRows(work));
    SelPoints p = rows[0].Row.P;
    p.Pt[0] = {1.5f, 2.5f};
    ASSERT_TRUE(selection_detail::WriteFcsPoints(work, rows[0].Key, p).ok());
  }
  check("a rewrite");
  {
    db::Savepoint sp(work);
    auto opened = SelectionAdder::Open(work, 1);
    ASSERT_TRUE(opened.ok());
    SelectionAdder add = std::move(opened).value();
    ASSERT_TRUE(add.Clear().ok());
    ASSERT_TRUE(add.AddObjectToFcs(s1r).ok());
  }  // rolled back
  check("an addition rolled back");
  ASSERT_EQ(TableBits(work).size(), 4u);
  {
    db::Savepoint sp(work);
    auto opened = SelectionAdder::Open(work, 1);
    ASSERT_TRUE(opened.ok());
    SelectionAdder add = std::move(opened).value();
    ASSERT_TRUE(add.Clear().ok());
    ASSERT_TRUE(add.AddObjectToFcs(s1r).ok());
    ASSERT_TRUE(sp.Commit().ok());
  }
  check("a clear and an addition");
  ASSERT_EQ(TableBits(work).size(), 1u);
  ASSERT_TRUE(work.Exec("UPDATE \"FcsObj\" SET \"Dms\" = 77").ok());
  check("a change by SQL");
  Fields(LBTable(1), l1r, {{"Fcs", true}});
  Fields(LBTable(1), l2r, {{"Fcs", true}});
  ASSERT_TRUE(RebuildFcsObj(work, 1).ok());
  check("a rebuild");
  ASSERT_EQ(TableBits(work).size(), 3u);
}

// The rebuild hands its rows to the table together: the table holds what the
// adders store appending them one by one (keys, order, and each value's kind:
// whole numbers as integers, fractions as reals), and the rows kept for the
// readers are the table's.
TEST_F(SelectionSet, RebuildStoresWhatAppendsOneByOneStore) {
  BuildNest();
  const auto [l, lr] = Line(0.1f, -2.75f, -100, 1e7f);
  const auto [a, ar] = Arc({0.5f, 0}, {100, 0.25f}, {100, 0}, {0, 100});
  const auto [m, mr] = Marker(-0.0f, 33.3f);
  const auto [s, sr] = Site({0, 0}, {100.5f, 0}, {0, 100});
  const auto [d, dr] = Road({0, -100}, {1000, -100});
  (void)l;
  (void)a;
  (void)m;
  (void)s;
  (void)d;
  // The whole table as text, each value as quote() gives it (its kind shows).
  auto cells = [&] {
    std::vector<std::string> out;
    std::string sql = "SELECT quote(rowid)";
    for (const char* c : {"Obj", "Dms", "Lns", "Grp"}) sql += std::string(", quote(\"") + c + "\")";
    for (int i = 1; i <= 4; ++i)
      sql += ", quote(\"Pt(" + std::to_string(i) + ")_X\"), quote(\"Pt(" + std::to_string(i) +
             ")_Y\"), quote(\"Zp(" + std::to_string(i) + ")\")";
    auto q = work.Prepare(sql + " FROM \"FcsObj\" ORDER BY rowid");
    EXPECT_TRUE(q.ok());
    while (q.ok() && q->Step().value_or(false))
      for (int i = 0; i < 17; ++i) out.push_back(q->Column(i).asText().toStdString());
    return out;
  };
  for (int16_t r : {L2r, lr, ar, mr, sr, dr}) ASSERT_TRUE(FcsObjFromLB(work, 1, r).ok());
  // The same rows appended one by one, in the rebuild's order.
  {
    db::Savepoint sp(work);
    auto opened = SelectionAdder::Open(work, 1);
    ASSERT_TRUE(opened.ok());
    SelectionAdder add = std::move(opened).value();
    ASSERT_TRUE(add.Clear().ok());
    for (int16_t r : {Ar, lr, ar, mr, sr, dr}) ASSERT_TRUE(add.AddByKind(r).ok());
    ASSERT_TRUE(sp.Commit().ok());
  }
  const std::vector<std::string> oneByOne = cells();
  ASSERT_EQ(oneByOne.size(), 10u * 17u);
  ASSERT_TRUE(RebuildFcsObj(work, 1).ok());
  // The rows the readers are given before anything reaches the table by a
  // statement are those it then holds.
  const auto kept = ReadBits(work);
  EXPECT_EQ(cells(), oneByOne);
  EXPECT_EQ(kept, TableBits(work));
  EXPECT_EQ(ReadBits(work), TableBits(work));
  // Collected over rows already there (the first one gone, so that the keys
  // do not start at 1), a caller's row among them whose values the table
  // stores otherwise (a NaN, a zero's sign): the kept rows still carry the
  // table's keys and values.
  ASSERT_TRUE(work.Exec("DELETE FROM \"FcsObj\" WHERE rowid = 1").ok());
  const auto [m2, m2r] = Marker(7.5f, 8);
  const auto [m3, m3r] = Marker(9, 9);
  (void)m2;
  {
    db::Savepoint sp(work);
    auto opened = SelectionAdder::Open(work, 1);
    ASSERT_TRUE(opened.ok());
    SelectionAdder add = std::move(opened).value();
    add.DeferRows();
    ASSERT_TRUE(add.AddRow(AwkwardMarkerRow(m3, m3r)).ok());
    ASSERT_TRUE(add.AddObjectToFcs(m2r).ok());
    ASSERT_TRUE(add.FlushRows().ok());
    ASSERT_TRUE(sp.Commit().ok());
  }
  const std::vector<std::string> after = cells();
  ASSERT_EQ(after.size(), 11u * 17u);
  EXPECT_EQ(after[9 * 17], "11");
  EXPECT_EQ(after[9 * 17 + 5], "NULL");  // the NaN
  EXPECT_EQ(after[9 * 17 + 6], "0");     // the zero without its sign
  EXPECT_EQ(ReadBits(work), TableBits(work));
}

// The readers that take Obj, Dms, Lns and Grp as whole numbers (rounding a
// stored real, refusing a text) read what the table holds, not the shared
// rows, when a row is stored otherwise.
TEST_F(SelectionSet, StrictReadersOfRowsStoredAsReals) {
  // Both rows read as roads (6) when rounded, as sites (5) when cut.
  for (int i = 0; i < 2; ++i)
    ASSERT_TRUE(work.Exec("INSERT INTO \"FcsObj\" (\"Obj\", \"Dms\", \"Lns\", \"Grp\") VALUES (5.6, ?1, 0, 0)",
                          {i + 1}).ok());
  ASSERT_EQ(Ok(ReadFcsRows(work)).size(), 2u);  // the shared rows are read first
  EXPECT_TRUE(Ok(EditCommandCheck(work, nullptr, 1, 4)));  // a cross cut of two roads
  ASSERT_TRUE(work.Exec("UPDATE \"FcsObj\" SET \"Obj\" = 'x' WHERE rowid = 1").ok());
  (void)Ok(ReadFcsRows(work));
  EXPECT_FALSE(EditCommandCheck(work, nullptr, 1, 4).ok());
}

// --- click selection -----------------------------------------------------------

TEST_F(SelectionSet, ClickSelection) {
  BuildNest();
  const auto [m, mr] = Marker(500, 500);
  int erased = 0;
  auto erase = [&] { ++erased; };
  // A nested member stands for the outer path.
  Pick() = PickState{kKindLine, 1, L2, L2r, 0, 0, 0};
  ASSERT_TRUE(SelectClickedObject(work, 1, L2r, erase).ok());
  EXPECT_EQ(Rows().size(), 5u);
  EXPECT_EQ(Rows().back().Lns, Ar);
  EXPECT_EQ(Pick().Kind, kKindPath);
  EXPECT_EQ(erased, 1);
  // A press on a selected member leaves the selection.
  ASSERT_TRUE(SelectClickedObject(work, 1, L3r, erase).ok());
  EXPECT_EQ(Rows().size(), 5u);
  EXPECT_EQ(erased, 2);
  // Another object replaces the selection.
  ASSERT_TRUE(SelectClickedObject(work, 1, mr, erase).ok());
  ASSERT_EQ(Rows().size(), 1u);
  EXPECT_EQ(Rows()[0].Obj, kKindMarker);
  EXPECT_EQ(Flagged(), (std::vector<int16_t>{mr}));
  // Row 0 is never selected.
  ASSERT_TRUE(SelectClickedObject(work, 1, 0, erase).ok());
  EXPECT_EQ(Flagged(), (std::vector<int16_t>{mr}));
  // An outer path that is not shown: the clicked line itself.
  Put(LBTable(1), Ar, "Dsp", false);
  Pick() = PickState{kKindLine, 1, L1, L1r, 0, 0, 0};
  ASSERT_TRUE(SelectClickedObject(work, 1, L1r, erase).ok());
  ASSERT_EQ(Rows().size(), 1u);
  EXPECT_EQ(Rows()[0].Lns, L1r);
  EXPECT_EQ(Pick(), (PickState{kKindLine, 1, L1, L1r, 0, 0, 0}));
}

TEST_F(SelectionSet, ClickOnAPlaneOfASolidByItsSecondaryHandle) {
  const auto [pl, plr] = Plane({PointXY{0, 0}, PointXY{10, 0}, PointXY{10, 10}, PointXY{0, 10}}, {0, 0, 0, 0});
  const auto [s, sr] = Obj(kKindSolid, {{"Grp", 0}});
  Fields("Plane", pl, {{"Grp", s}});
  Members(kKindSolid, s, {{kKindPlane, pl}});
  Pick() = PickState{kKindPlane, 3, pl, plr, 1, 0, 0};
  ASSERT_TRUE(SelectClickedObject(work, 1, plr, {}).ok());
  ASSERT_EQ(Rows().size(), 1u);
  EXPECT_EQ(Rows()[0].Grp, s);
  ASSERT_TRUE(work.Exec("DELETE FROM \"FcsObj\"").ok());
  Put(LBTable(1), plr, "Fcs", false);
  Pick() = PickState{kKindPlane, 2, pl, plr, 1, 0, 0};
  ASSERT_TRUE(SelectClickedObject(work, 1, plr, {}).ok());
  ASSERT_EQ(Rows().size(), 2u);
  EXPECT_EQ(Rows()[1].Obj, kKindSolid);
}

// --- window selection -------------------------------------------------------------

TEST_F(SelectionSet, WindowSelectionEdges) {
  // Markers at window X -0.7 (cut to 0), 2 and 3, all at window Y 20000.
  const auto [m0, m0r] = Marker(-10000.7f, 0);
  const auto [m2, m2r] = Marker(-9998, 0);
  const auto [m3, m3r] = Marker(-9997, 0);
  BuildObjectList();
  struct Case {
    const char* what;
    PointXY press, release;
    std::vector<int16_t> selected;
  } cases[] = {
      {"zero width", {50, 19000}, {50, 21000}, {}},
      {"zero height", {-50, 20000}, {50, 20000}, {}},
      {"-0.7 counts as 0, the left edge inside", {0, 19000}, {100, 21000}, {m0r, m2r, m3r}},
      {"the right edge outside", {-50, 19000}, {2, 21000}, {m0r}},
      {"2.5 rounds to 2", {2.5f, 19000}, {100, 21000}, {m2r, m3r}},
      {"3.5 rounds to 4", {3.5f, 19000}, {100, 21000}, {}},
      {"corners given the other way round", {100, 21000}, {-50, 19000}, {m0r, m2r, m3r}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(SelectInWindow(work, 1, c.press, c.release).ok()) << c.what;
    std::vector<int16_t> got;
    for (const FcsObjRow& r : Rows()) got.push_back(r.Lns);
    EXPECT_EQ(got, c.selected) << c.what;
    EXPECT_FALSE(Flag(LBTable(1), 0, "Fcs")) << c.what;  // the layer's own row, current when nothing is
  }
}

TEST_F(SelectionSet, WindowSelectionOfACompassTakesItsShadowPointsLast) {
  // Centre paper (150, 100), length 20 mm; the band reaches 2000 window units
  // north (the tip), 1000 south and 510 east and west (the cross bar at 500).
  const auto [c, cr] = Obj(kKindCompas, {{"Pt_X", 150.0f}, {"Pt_Y", 100.0f}, {"CLeng", 20.0f}, {"CStyle", 3}});
  BuildObjectList();
  struct Case {
    const char* what;
    double moment;  // 21 Dec 2024 in Tokyo
    bool selected;
  } cases[] = {{"noon: the shadow falls north, inside", 45647.5, true},
               {"nine o'clock: the shadow swings out of the band", 45647.375, false}};
  for (const Case& k : cases) {
    Fields("Shade", 0, {{"ObservedTime", k.moment}, {"Latitude", 35.68f}, {"Longitude", 139.77f}});
    // The shadow point half a length out lies inside the band only while the
    // sun stands within 30 degrees of south.
    const float sun = SunAzimuth(k.moment, 35.68f, 139.77f);
    ASSERT_EQ(std::fabs(std::sin(sun * 3.14159 / 180)) * 1000 < 510, k.selected) << k.what << " " << sun;
    ASSERT_TRUE(SelectInWindow(work, 1, {14490, 8000}, {15511, 11001}).ok()) << k.what;
    EXPECT_EQ(Rows().size(), k.selected ? 1u : 0u) << k.what;
  }
  (void)cr;
}

TEST_F(SelectionSet, WindowSelectionOfPathsAndTheCurrentObject) {
  BuildNest();
  const auto [m, mr] = Marker(500, 500);
  const auto [far, farR] = Marker(5000, 5000);
  BuildObjectList();
  // The nested lines lie inside but the outer frame does not: nothing.
  ASSERT_TRUE(SelectInWindow(work, 1, W(-10, 210), W(110, 90)).ok());
  EXPECT_TRUE(Rows().empty());
  EXPECT_EQ(Int("Layer", 0, "NowLB"), 0);
  // The frame inside: the path with every member; it alone becomes current.
  ASSERT_TRUE(SelectInWindow(work, 1, W(-10, 210), W(110, -10)).ok());
  EXPECT_EQ(Rows().size(), 5u);
  EXPECT_EQ(Int("Layer", 0, "NowLB"), Ar);
  EXPECT_EQ(Int("Layer", 0, "NowEdg"), 0);
  // Several with the current one among them: it stays, with its edge.
  Fields("Layer", 0, {{"NowEdg", 2}});
  ASSERT_TRUE(SelectInWindow(work, 1, W(-10, 600), W(600, -10)).ok());
  EXPECT_EQ(Rows().size(), 6u);
  EXPECT_EQ(Int("Layer", 0, "NowLB"), Ar);
  EXPECT_EQ(Int("Layer", 0, "NowEdg"), 2);
  // Several without it: the layer.
  Fields("Layer", 0, {{"NowLB", farR}});
  ASSERT_TRUE(SelectInWindow(work, 1, W(-10, 600), W(600, -10)).ok());
  EXPECT_EQ(Int("Layer", 0, "NowLB"), 0);
  (void)mr;
}

TEST_F(SelectionSet, WindowSelectionOfACompassOfStyleThree) {
  // Centre paper (150, 100), length 20 mm: points up to 2000 window units out.
  const auto [c, cr] = Obj(kKindCompas, {{"Pt_X", 150.0f}, {"Pt_Y", 100.0f}, {"CLeng", 20.0f}, {"CStyle", 3}});
  BuildObjectList();
  ASSERT_TRUE(SelectInWindow(work, 1, {12900, 7900}, {17100, 12100}).ok());
  EXPECT_EQ(Rows().size(), 1u);
  // The north tip 2000 above the centre left out.
  ASSERT_TRUE(SelectInWindow(work, 1, {12900, 8100}, {17100, 12100}).ok());
  EXPECT_TRUE(Rows().empty());
  (void)cr;
}

// --- grips -------------------------------------------------------------------------

// Filled grips are region fills; outlined ones four lines from a move.
struct GripCount {
  size_t filled, outlined;
};
GripCount CountGrips(const FakeDc& dc) { return {dc.Count("FillRgn"), dc.Count("MoveTo")}; }

TEST_F(SelectionSet, GripsOnePixelApartAreDrawnOnce) {
  struct Case {
    float dx, dy;
    size_t drawn;
  } cases[] = {{15, 15, 1}, {15, 0, 1}, {30, 0, 2}, {0, 30, 2}, {30, 15, 2}};
  for (const Case& c : cases) {
    FakeDc dc;
    DrawnGrips grips;
    DrawGrip(dc, {3000, 3000}, grips, true, kGripBlue, false);
    DrawGrip(dc, {3000 + c.dx, 3000 + c.dy}, grips, true, kGripBlue, false);
    EXPECT_EQ(dc.Count("FillRgn"), c.drawn) << c.dx << "," << c.dy;
  }
  // A larger grip on a remembered pixel takes the normal one away first.
  FakeDc dc;
  DrawnGrips grips;
  DrawGrip(dc, {3000, 3000}, grips, true, kGripBlue, false);
  DrawGrip(dc, {3015, 3000}, grips, true, kGripBlue, true);
  EXPECT_EQ(dc.Count("FillRgn"), 3u);
  EXPECT_EQ(grips.size(), 1u);
  EXPECT_EQ(grips.Find(201, 200), 0);
}

TEST_F(SelectionSet, GripsOfArcsAndOfAnUprightPlane) {
  const auto [a1, a1r] = Arc({0, 0}, {300, 0}, {0, 300}, {-300, 0});
  const auto [a2, a2r] = Arc({1000, 0}, {1300, 0}, {1300, 0}, {1000, 300});
  // Upright: corners 1 and 4, 2 and 3 coincide in plan.
  const auto [pl, plr] = Plane({PointXY{2000, 0}, PointXY{2600, 0}, PointXY{2600, 0}, PointXY{2000, 0}},
                               {0, 0, 3000, 3000});
  Fields("Plane", pl, {{"Pt(5)_X", 2300.0f}, {"Pt(5)_Y", 0.0f}});
  struct Case {
    const char* what;
    int16_t current;
    std::vector<int16_t> selected;
    size_t filled, outlined;
  } cases[] = {
      {"the current arc", a1r, {a1r}, 4, 0},
      {"another arc", 0, {a2r}, 0, 2},
      {"a current upright plane", plr, {plr}, 3, 0},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(work.Exec("DELETE FROM \"FcsObj\"").ok());
    for (int16_t r : c.selected) ASSERT_TRUE(FcsObjFromLB(work, 1, r).ok());
    Fields("Layer", 0, {{"NowLB", c.current}, {"NowEdg", 0}});
    FakeDc dc;
    bool boundary = false;
    ASSERT_TRUE(DrawSelectionGrips(dc, work, 1, boundary, true, {}).ok()) << c.what;
    const GripCount n = CountGrips(dc);
    EXPECT_EQ(n.filled, c.filled) << c.what;
    EXPECT_EQ(n.outlined, c.outlined) << c.what;
  }
}

TEST_F(SelectionSet, GripsKeepTheFlagsOfTheSelectionOnly) {
  const auto [m1, m1r] = Marker(0, 0);
  const auto [m2, m2r] = Marker(500, 0);
  ASSERT_TRUE(FcsObjFromLB(work, 1, m1r).ok());
  // The current object is not selected: its grips show, its flag stays off.
  Fields("Layer", 0, {{"NowLB", m2r}});
  FakeDc dc;
  bool boundary = false;
  ASSERT_TRUE(DrawSelectionGrips(dc, work, 1, boundary, true, {}).ok());
  EXPECT_EQ(Flagged(), (std::vector<int16_t>{m1r}));
  EXPECT_EQ(dc.Count("FillRgn"), 1u);  // the current marker, larger
  EXPECT_EQ(dc.Count("MoveTo"), 1u);   // the selected one, outlined
  // With the mark off the selection is emptied.
  ASSERT_TRUE(DrawSelectionGrips(dc, work, 1, boundary, false, {}).ok());
  EXPECT_TRUE(Rows().empty());
  EXPECT_TRUE(Flagged().empty());
}

TEST_F(SelectionSet, GripsOfSitesAndRoadsRefreshTheBoundaryCopies) {
  const auto [s1, s1r] = Site({0, 0}, {100, 0}, {0, 100});
  const auto [s2, s2r] = Site({100, 0}, {100, 100}, {0, 100});
  const auto [r1, r1r] = Road({0, -10}, {100, -10});
  struct Case {
    const char* what;
    std::vector<int16_t> selected;
    int16_t current;
    bool shown, refreshed;
  } cases[] = {
      {"a current site alone", {s1r}, s1r, true, false},
      {"another site among the rows", {s1r, s2r}, s1r, true, true},
      {"a current road", {r1r}, r1r, true, true},
      {"boundary lines hidden", {r1r}, r1r, false, false},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(ClearFcs(work, 1).ok());
    for (int16_t r : c.selected) ASSERT_TRUE(FcsObjFromLB(work, 1, r).ok());
    Fields("Layer", 0, {{"NowLB", c.current}, {"NowEdg", 0}, {"BMLDsp", c.shown}});
    FakeDc dc;
    bool boundary = false;
    ASSERT_TRUE(DrawSelectionGrips(dc, work, 1, boundary, true, {}).ok()) << c.what;
    EXPECT_EQ(boundary, c.refreshed) << c.what;
  }
}

// The back buffer after drawing a layer of lines, with the device's mix mode XOR.
QImage Buffer() {
  QImage img(1100, 1450, QImage::Format_RGB32);
  img.fill(Qt::white);
  return img;
}

TEST_F(SelectionSet, GripsAndOutlinesTwiceInXorLeaveTheBufferAsItWas) {
  BuildNest();
  const auto [s1, s1r] = Site({1000, 0}, {2000, 0}, {1000, 800}, 1);
  const auto [r1, r1r] = Road({1000, -200}, {2000, -200});
  const auto [pl, plr] = Plane({PointXY{3000, 0}, PointXY{3600, 0}, PointXY{3600, 600}, PointXY{3000, 600}},
                               {0, 0, 3000, 3000});
  const auto [m, mr] = Marker(4000, 500);
  BuildObjectList();
  ASSERT_TRUE(SelectInWindow(work, 1, W(-100, 1000), W(5000, -1000)).ok());
  Fields("Layer", 0, {{"NowLB", s1r}, {"NowEdg", 2}});
  const PlaneOutlineFn outline = [](const ScenePlane& p, std::array<PointXY, 5>& o) {
    for (size_t i = 0; i < 4; ++i) {
      PointXY q{p.Pt[i].X, p.Pt[i].Y - 900.0f};
      RealToZmn(q);
      o[i] = q;
    }
    o[4] = {(o[0].X + o[2].X) / 2, (o[0].Y + o[2].Y) / 2};
  };
  QImage img = Buffer();
  // Something under the marks.
  {
    gdi::ImageDc dc(img);
    DrawPolylinePen(dc, std::array<PointXY, 2>{W(-100, 50), W(4500, 50)}, gdi::MakeRgb(0, 0, 0));
  }
  const QImage before = img.copy();
  for (int pass = 0; pass < 2; ++pass) {
    gdi::ImageDc dc(img);
    dc.SetRop2(gdi::Rop2::XorPen);
    bool boundary = false;
    ASSERT_TRUE(DrawSelectionGrips(dc, work, 1, boundary, true, outline).ok());
    if (pass == 0) EXPECT_NE(img, before);
  }
  EXPECT_EQ(img, before);
  // The drag outline of the same selection, twice.
  FcsList list;
  ASSERT_TRUE(SyncFcsList(work, list, true).ok());
  for (int pass = 0; pass < 2; ++pass) {
    gdi::ImageDc dc(img);
    dc.SetRop2(gdi::Rop2::XorPen);
    ASSERT_TRUE(DrawFcsOutline(dc, work, list, PickState{kKindPlot, 1, s1, s1r, 0, 0, 0}, {}).ok());
    if (pass == 0) EXPECT_NE(img, before);
  }
  EXPECT_EQ(img, before);
}

// --- wiping ------------------------------------------------------------------------

class WipeLog : public SelectionWipeHost {
 public:
  std::vector<std::string> calls;
  db::Status WipeLine(gdi::Dc&, int32_t row) override { return Log("line " + std::to_string(row)); }
  db::Status WipeArc(gdi::Dc&, int32_t row) override { return Log("arc " + std::to_string(row)); }
  db::Status WipePath(gdi::Dc&, const gdi::Region&, int32_t row) override { return Log("path " + std::to_string(row)); }
  db::Status WipeObject(gdi::Dc&, int16_t, int16_t kind, int32_t row) override {
    return Log("kind " + std::to_string(kind) + " " + std::to_string(row));
  }
  db::Status WipeMeasureLines(gdi::Dc&, int16_t) override { return Log("measure lines"); }
  db::Status WipeShadowLines(gdi::Dc&, int16_t, const QString& set, int16_t) override {
    return Log(set.toStdString());
  }
  db::Status WipeGroundGroups(gdi::Dc&, int16_t) override { return Log("ground"); }
  db::Status WipeTableBoxes(gdi::Dc&, int16_t) override { return Log("tables"); }

 private:
  db::Status Log(std::string s) {
    calls.push_back(std::move(s));
    return db::Ok();
  }
};

TEST_F(SelectionSet, WipeTable) {
  BuildNest();
  const auto [s1, s1r] = Site({1000, 0}, {2000, 0}, {1000, 800});
  const auto [pl, plr] = Plane({PointXY{3000, 0}, PointXY{3600, 0}, PointXY{3600, 600}, PointXY{3000, 600}},
                               {0, 0, 0, 0});
  const auto [so, sor] = Obj(kKindSolid, {{"Grp", 0}});
  const auto [pm, pmr] = Plane({PointXY{0, 0}, PointXY{10, 0}, PointXY{10, 10}, PointXY{0, 10}}, {0, 0, 0, 0});
  Fields("Plane", pm, {{"Grp", so}});
  Members(kKindSolid, so, {{kKindPlane, pm}});
  const auto [m, mr] = Marker(4000, 500);
  Fields("Layer", 0, {{"BMLDsp", true}, {"MSLDsp", true}, {"MTLDsp", true}, {"GpDsp", true}});
  struct Case {
    const char* what;
    std::vector<int16_t> rows;
    std::vector<std::string> calls;
  } cases[] = {
      {"empty", {}, {}},
      {"a site", {s1r}, {"kind 5 " + std::to_string(s1), "measure lines", "MSL", "MTL", "ground", "tables"}},
      {"a plane", {plr}, {"kind 7 " + std::to_string(pl), "MSL", "MTL", "ground", "tables"}},
      {"a solid through its own row", {sor}, {"kind 8 " + std::to_string(so), "MSL", "MTL", "ground", "tables"}},
      {"a marker", {mr}, {"kind 9 " + std::to_string(m), "tables"}},
      {"a path once", {L1r}, {"path " + std::to_string(A)}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(ClearFcs(work, 1).ok());
    for (int16_t r : c.rows) ASSERT_TRUE(FcsObjFromLB(work, 1, r).ok());
    FakeDc dc;
    WipeLog log;
    ASSERT_TRUE(DrawFcsClipped(dc, work, 1, log).ok()) << c.what;
    EXPECT_EQ(log.calls, c.calls) << c.what;
    EXPECT_FALSE(dc.GetClipRgn().has_value()) << c.what;
  }
  // Hidden overlays stay: a site with nothing shown wipes itself alone.
  Fields("Layer", 0, {{"BMLDsp", false}, {"MSLDsp", false}, {"MTLDsp", false}, {"GpDsp", false}});
  ASSERT_TRUE(ClearFcs(work, 1).ok());
  ASSERT_TRUE(FcsObjFromLB(work, 1, s1r).ok());
  FakeDc dc;
  dc.SetRop2(gdi::Rop2::XorPen);
  WipeLog log;
  int16_t copied = 0;
  ASSERT_TRUE(SelectSiteRoadsAndRedraw(dc, work, 1, copied, log).ok());
  EXPECT_EQ(log.calls, (std::vector<std::string>{"kind 5 " + std::to_string(s1), "tables"}));
  EXPECT_EQ(dc.GetRop2(), gdi::Rop2::XorPen);
}

// --- the in-memory list and the drag outline ------------------------------------

TEST_F(SelectionSet, ListLoadAndStore) {
  BuildNest();
  FcsList list{FcsListEntry{}};
  ASSERT_TRUE(SyncFcsList(work, list, true).ok());
  EXPECT_TRUE(list.empty());  // an empty selection
  ASSERT_TRUE(FcsObjFromLB(work, 1, L1r).ok());
  const std::vector<FcsObjRow> rows = Rows();
  ASSERT_TRUE(SyncFcsList(work, list, true).ok());
  ASSERT_EQ(list.size(), 5u);
  EXPECT_EQ(FindFcsEntry(list, kKindPath, A), 5);
  EXPECT_EQ(FindFcsEntry(list, kKindMarker, 1), 0);
  ASSERT_TRUE(SyncFcsList(work, list, false).ok());
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(Rows(), rows);
  // Moved in memory and stored; an entry past the last row is dropped.
  ASSERT_TRUE(SyncFcsList(work, list, true).ok());
  list[0].Pt[0].X += 100;
  list.push_back(list[0]);
  ASSERT_TRUE(SyncFcsList(work, list, false).ok());
  EXPECT_EQ(Rows().size(), 5u);
  EXPECT_EQ(Rows()[0].P.Pt[0].X, rows[0].P.Pt[0].X + 100);
}

TEST_F(SelectionSet, DragOutlinePrimitives) {
  const PointXY p1 = W(0, 0), p2 = W(600, 0);
  FcsListEntry marker{kKindMarker, 1, 1, 0, {p1}, {}};
  FcsListEntry table{kKindTable, 1, 2, 0, {p1, W(600, -300)}, {}};
  FcsListEntry upright{kKindPlane, 1, 3, 0, {p1, p2, p2, p1}, {0, 0, 3000, 3000}};
  FcsListEntry sloped{kKindPlane, 2, 4, 0, {p1, p2, W(600, 600), W(0, 600)}, {0, 0, 350, 350}};
  // Two planes of a solid sharing the edge from (600, 0) to (600, 600).
  FcsListEntry left{kKindPlane, 3, 5, 9, {p1, p2, W(600, 600), W(0, 600)}, {}};
  FcsListEntry right{kKindPlane, 4, 6, 9, {p2, W(1200, 0), W(1200, 600), W(600, 600)}, {}};
  FcsListEntry solid{kKindSolid, 9, 7, 0, {W(0, 600), W(1200, 0)}, {}};
  struct Case {
    const char* what;
    FcsList list;
    size_t lines;  // one-pixel segments drawn (MoveTo ... LineTo runs)
  } cases[] = {
      {"empty", {}, 0},
      {"a marker's cross", {marker}, 2},
      {"a table's frame", {table}, 1},
      {"an upright plane: one line", {upright}, 1},
      {"a sloped plane: its four edges", {sloped}, 1},
      {"a solid's shared edge once", {left, right, solid}, 7},
  };
  for (const Case& c : cases) {
    FakeDc dc;
    ASSERT_TRUE(DrawFcsOutline(dc, work, c.list, PickState{}, {}).ok()) << c.what;
    EXPECT_EQ(dc.Count("MoveTo"), c.lines) << c.what;
  }
  FakeDc dc;
  ASSERT_TRUE(DrawFcsOutline(dc, work, {upright}, PickState{}, {}).ok());
  EXPECT_EQ(dc.Count("LineTo"), 1u);
  FakeDc sl;
  ASSERT_TRUE(DrawFcsOutline(sl, work, {sloped}, PickState{}, {}).ok());
  EXPECT_EQ(sl.Count("LineTo"), 4u);
}

// --- window points after a page change and shared vertices -------------------------

TEST_F(SelectionSet, ScreenPointsFollowTheExtent) {
  const auto [s1, s1r] = Site({0, 0}, {1000, 0}, {0, 500});
  const auto [a, ar] = Arc({0, 0}, {100, 0}, {100, 0}, {0, 100});
  const auto [t, tr] = Obj(kKindTable, {{"CRect_Left", 10.0f}, {"CRect_Top", 20.0f}, {"CRect_Right", 30.0f},
                                        {"CRect_Bottom", 40.0f}});
  for (int16_t r : {s1r, ar, tr}) ASSERT_TRUE(FcsObjFromLB(work, 1, r).ok());
  ASSERT_TRUE(AddOriginToFcs(work).ok());
  const std::vector<FcsObjRow> before = Rows();
  ASSERT_TRUE(LayerConvSet(PointXY{84000.0f, 59400.0f}, 420, 297, 100, 100.0f, 200.0f));
  ASSERT_TRUE(RefreshFcsScreenPoints(work, 1).ok());
  const std::vector<FcsObjRow> after = Rows();
  ASSERT_EQ(after.size(), before.size());
  const std::array<int, 4> points{4, 2, 2, 0};  // window points of site, arc, table, origin
  for (size_t r = 0; r < after.size(); ++r) {
    for (size_t i = 0; i < 4; ++i) {
      const bool window = static_cast<int>(i) < points[r];
      const PointXY want = window ? PointXY{before[r].P.Pt[i].X * 2, before[r].P.Pt[i].Y * 2} : before[r].P.Pt[i];
      ExpectNear(after[r].P.Pt[i], want, "point");
    }
    EXPECT_EQ(after[r].P.Zp, before[r].P.Zp);
  }
  EXPECT_EQ(after[0].P.Pt[3], after[0].P.Pt[0]);
}

TEST_F(SelectionSet, SharedSiteAndRoadVertices) {
  const auto [s1, s1r] = Site({0, 0}, {100, 0}, {0, 100});
  const auto [s2, s2r] = Site({100, 0}, {100, 100}, {0, 100});
  const auto [s3, s3r] = Site({0, 100}, {-100, 100}, {-100, 0});
  const auto [r1, r1r] = Road({0, 100}, {0, 200});
  const auto [m, mr] = Marker(0, 100);
  const auto [r2, r2r] = Road({0.2f, 100}, {50, 200});
  for (int16_t r : {s1r, s2r, s3r, r1r, mr, r2r}) ASSERT_TRUE(FcsObjFromLB(work, 1, r).ok());
  // The height edit of a site or road vertex collects them over the
  // selection list read from FcsObj.
  FcsList list;
  ASSERT_TRUE(SyncFcsList(work, list, true).ok());
  ListVertices shared{{1, 3}};
  FindSharedVertices(list, 1, 3, shared);  // (0, 100) of site 1
  std::vector<int16_t> rows, vertices;
  for (const ListVertex& v : shared) {
    rows.push_back(v.Entry);
    vertices.push_back(v.Vertex);
  }
  EXPECT_EQ(rows, (std::vector<int16_t>{1, 2, 3, 4}));
  EXPECT_EQ(vertices, (std::vector<int16_t>{3, 3, 1, 1}));
  (void)m;
}

}  // namespace
}  // namespace hgn::testing
