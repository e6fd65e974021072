// The copy store, copy and cut, paste with its links and member tables, the
// conditional paste's offsets, and a copy, paste, delete, undo and redo run
// through the commands' own functions.

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryDir>

#include <cmath>
#include <map>

#include "edit/commit.h"
#include "edit/copy_store.h"
#include "edit/delete.h"
#include "edit/edit_fixture.h"
#include "edit/list_rows.h"
#include "edit/paste.h"
#include "edit/selection_rows.h"
#include "edit/undo_step.h"
#include "model/selection_reset.h"
#include "render/emf_readers.h"
#include "render/metafile_export.h"
#include "render/render_services.h"

namespace hgn::testing {
namespace {

class Clipboard : public StoreDb {
 protected:
  void SetUp() override {
    StoreDb::SetUp();
    ASSERT_TRUE(ObjectListRebuild(work, 1).ok());
  }
  std::pair<int16_t, int16_t> NamedLine(const QString& name, int16_t index, float y) {
    auto r = Line(0, y, 100, y);
    Fields("Line", r.first, {{"ObjName", name}, {"ObjIndex", index}});
    return r;
  }
  int64_t StoreCount(const std::string& table) {
    auto v = store.Scalar("SELECT COUNT(*) FROM " + db::Quoted(table));
    return v.ok() ? v->asInt() : -1;
  }
  db::Value StoreGet(const std::string& table, int64_t pos, const std::string& field) {
    auto rs = store.OpenTable(table);
    EXPECT_TRUE(rs.ok());
    EXPECT_TRUE(rs->MoveTo(pos).ok());
    auto v = rs->Get(field);
    return v.ok() ? *v : db::Value();
  }
  std::vector<int16_t> ConKinds() {
    std::vector<int16_t> v;
    auto rs = store.OpenTable("Con");
    while (rs.ok() && !rs->Eof()) {
      v.push_back(rs->Int16("Obj").value_or(-1));
      (void)rs->MoveNext();
    }
    return v;
  }
  // Every row of every table of the store, as text.
  QString StoreDump() {
    QString out;
    auto names = store.TableNames();
    EXPECT_TRUE(names.ok());
    for (const std::string& t : *names) {
      auto q = store.Prepare("SELECT * FROM " + db::Quoted(t) + " ORDER BY rowid");
      EXPECT_TRUE(q.ok());
      out += QString::fromStdString(t) + ":\n";
      while (q->Step().value_or(false)) {
        for (int i = 0; i < q->ColumnCount(); ++i) {
          const db::Value v = q->Column(i);
          out += v.kind() == db::Value::Kind::Real ? QString::number(v.asReal(), 'g', 17) : v.asText() + QString::number(v.asInt());
          out += QLatin1Char('|');
        }
        out += QLatin1Char('\n');
      }
    }
    return out;
  }
  db::Status Paste() { return PasteCommand(work, store, 1, undo, msg, &refused); }

  RecordedMessages msg;
  bool refused = false;
  UndoRecord undo{0, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
};

TEST_F(Clipboard, CopyKeepsRowsLinksAndLiveMembers) {
  const auto [site, siteR] = Obj(kKindPlot, {{"Pt(1)_X", 0.0f}, {"Pt(1)_Y", 0.0f}, {"Pt(2)_X", 100.0f},
                                             {"Pt(2)_Y", 0.0f}, {"Pt(3)_X", 0.0f}, {"Pt(3)_Y", 100.0f}});
  const auto [other, otherR] = Add(kKindPlot, 1);
  const auto [road, roadR] = Obj(kKindRoad, {{"RRef_X", site}, {"RRef_Y", 2}, {"RDist_X", 5.0f}, {"RDist_Y", 6.0f}});
  const auto [far, farR] = Obj(kKindRoad, {{"RRef_X", other}, {"RRef_Y", 1}, {"RDist_X", 7.0f}, {"RDist_Y", 8.0f}});
  BuildNest();
  const auto [gone, goneR] = Line(0, 300, 100, 300);
  Fields("Line", gone, {{"Grp", B}, {"Disp", false}});
  Put(LBTable(1), goneR, "Dsp", false);
  Members(kKindPath, B, {{kKindLine, gone, false}});
  ASSERT_TRUE(AddOriginToFcs(work).ok());  // a pseudo row: not copied
  Select(kKindRoad, road, roadR);
  Select(kKindPlot, site, siteR);
  Select(kKindRoad, far, farR);
  PickListed(Ar);
  Fields("Layer", 0, {{"NowLB", Br}});
  ASSERT_TRUE(CopySelection(work, 1, store).ok());

  // Road, site, road, then the path's members ahead of the paths.
  EXPECT_EQ(ConKinds(), (std::vector<int16_t>{6, 5, 6, 2, 2, 2, 4, 4}));
  EXPECT_EQ(StoreGet("Road", 0, "RRef_X").asInt(), 2);  // the site's Con row
  EXPECT_EQ(StoreGet("Road", 0, "RRef_Y").asInt(), 2);
  EXPECT_FLOAT_EQ(StoreGet("Road", 0, "RDist_X").asNumber(), 5.0f);
  for (const char* f : {"RRef_X", "RRef_Y", "RDist_X", "RDist_Y"}) EXPECT_EQ(StoreGet("Road", 1, f).asNumber(), 0) << f;
  EXPECT_EQ(Int("Road", far, "RRef_X"), other);  // the document's road is unchanged
  EXPECT_EQ(StoreGet("Line", 0, "id").asInt(), L1);  // rows keep their source id and owner
  EXPECT_EQ(StoreGet("Line", 0, "Grp").asInt(), A);
  EXPECT_EQ(StoreGet("Line", 1, "Grp").asInt(), B);
  // B's deleted member is left out of its copied list.
  EXPECT_EQ(StoreCount(PListTable(B)), 2);
  EXPECT_EQ(StoreCount(PListTable(A)), 2);
  EXPECT_EQ(CopyStoreCurrent(), 7);  // B, the current object

  // A second copy holds only its own selection.
  ASSERT_TRUE(ClearFcs(work, 1).ok());
  PickListed(L1r);  // a member: selected with its outermost path
  Fields("Layer", 0, {{"NowLB", siteR}});
  const QString firstFile = store.path();
  ASSERT_TRUE(CopySelection(work, 1, store).ok());
  EXPECT_FALSE(QFile::exists(firstFile));
  EXPECT_EQ(ConKinds(), (std::vector<int16_t>{2, 2, 2, 4, 4}));
  EXPECT_EQ(StoreCount("Road"), 0);
  EXPECT_EQ(CopyStoreCurrent(), 0);  // the current object was not copied
}

TEST_F(Clipboard, PasteNumbersByNameAndTakesTheNextPositions) {
  struct Case {
    std::vector<int16_t> shown;
    std::vector<int16_t> expected;
  } cases[] = {
      {{0, 1}, {2, 3}},
      {{0, 2}, {1, 3}},
      {{}, {0, 1}},
  };
  for (const Case& c : cases) {
    SetUp();
    for (size_t i = 0; i < c.shown.size(); ++i) NamedLine("a", c.shown[i], float(i));
    const auto [other, otherR] = NamedLine("b", 0, 50);
    (void)other;
    // Copied: two lines named "a" (their own numbers do not matter).
    const auto [c1, c1r] = NamedLine("a", 7, 60);
    const auto [c2, c2r] = NamedLine("a", 8, 70);
    Select(kKindLine, c1, c1r);
    Select(kKindLine, c2, c2r);
    ASSERT_TRUE(CopySelection(work, 1, store).ok());
    // The copied lines leave the layer again unless the case shows them.
    Put(LBTable(1), c1r, "Dsp", false);
    Put(LBTable(1), c2r, "Dsp", false);
    ASSERT_TRUE(ClearFcs(work, 1).ok());
    const int64_t before = Count("Line");
    ASSERT_TRUE(Paste().ok());
    ASSERT_EQ(Count("Line"), before + 2);
    for (int i = 0; i < 2; ++i) {
      const auto pos = static_cast<int16_t>(before + i);
      EXPECT_EQ(Int("Line", pos, "id"), pos);
      EXPECT_EQ(Int("Line", pos, "ObjIndex"), c.expected[size_t(i)]) << c.shown.size();
      EXPECT_EQ(Int("Line", pos, "LayerNo"), 1);
    }
    EXPECT_EQ(Count("FcsObj"), 2);
    EXPECT_EQ(undo[kUndoCode], kUndoPaste);
    EXPECT_EQ(Count("RetObj"), 2);  // the pasted objects, for undo
    TearDown();
  }
  SetUp();
}

TEST_F(Clipboard, PasteOfASiteOntoASiteIsRefused) {
  const auto [site, siteR] = Add(kKindPlot, 1);
  Select(kKindPlot, site, siteR);
  ASSERT_TRUE(CopySelection(work, 1, store).ok());
  ASSERT_TRUE(ClearFcs(work, 1).ok());
  const int64_t plots = Count("Plot"), list = Count(LBTable(1));
  ASSERT_TRUE(Paste().ok());
  EXPECT_TRUE(refused);
  EXPECT_EQ(msg.shown, (std::vector<QString>{QStringLiteral("すでに敷地ﾃﾞｰﾀのあるﾚｲﾔには敷地を貼り付けできません。")}));
  EXPECT_EQ(Count("Plot"), plots);
  EXPECT_EQ(Count(LBTable(1)), list);
  EXPECT_EQ(undo[kUndoCode], -1);
  // With the layer's site deleted the paste goes through.
  Put("Plot", site, "Disp", false);
  Put(LBTable(1), siteR, "Dsp", false);
  ASSERT_TRUE(Paste().ok());
  EXPECT_FALSE(refused);
  EXPECT_EQ(Count("Plot"), plots + 1);
}

TEST_F(Clipboard, PastedPathsRoadsAndPicturesAreRelinked) {
  // A path of three lines, a path inside a path, a road on its site, and a
  // picture whose part names a site that the target does not show.
  const auto [l1, l1r] = Line(0, 0, 10, 0);
  const auto [l2, l2r] = Line(10, 0, 10, 10);
  const auto [l3, l3r] = Line(10, 10, 0, 0);
  const auto [p, pr] = Obj(kKindPath, {{"Grp", 0}});
  for (int16_t l : {l1, l2, l3}) Fields("Line", l, {{"Grp", p}});
  Members(kKindPath, p, {{kKindLine, l1}, {kKindLine, l2}, {kKindLine, l3}});
  BuildNest();
  const auto [site, siteR] = Obj(kKindPlot, {{"Pt(1)_X", 0.0f}, {"Pt(1)_Y", 0.0f}, {"Pt(2)_X", 100.0f},
                                             {"Pt(2)_Y", 0.0f}, {"Pt(3)_X", 0.0f}, {"Pt(3)_Y", 100.0f}});
  const auto [road, roadR] = Obj(kKindRoad, {{"RRef_X", site}, {"RRef_Y", 1}, {"RDist_X", 5.0f}, {"RDist_Y", 6.0f},
                                             {"Zp(1)", 1.5f}, {"Zp(2)", 2.5f}});
  const auto [pic, picR] = Obj(kKindPicture, {{"PData", 1}, {"PRef", 3}});
  ASSERT_TRUE(WorkTableCreate(work, PartTable(pic), "Part").ok());
  {
    db::Recordset parts = Open(PartTable(pic));
    ASSERT_TRUE(parts.Append({{"Knd", 5}, {"Dms", 99}}).ok());
  }
  PickListed(pr);
  PickListed(Ar);
  PickListed(roadR);
  Select(kKindPlot, site, siteR);
  PickListed(picR);
  ASSERT_TRUE(CopySelection(work, 1, store).ok());
  // Into layer 2, which shows no site.
  ASSERT_TRUE(ClearFcs(work, 1).ok());
  const int16_t lineBase = static_cast<int16_t>(Count("Line"));
  const int16_t pathBase = static_cast<int16_t>(Count("Path"));
  std::vector<PasteMapEntry> map;
  int16_t bml = -1;
  bool parts = false;
  ASSERT_TRUE(ObjectListRebuild(work, 2).ok());
  ASSERT_TRUE(PasteObjects(work, store, 2, 0.0f, bml, parts, nullptr, &map).ok());
  EXPECT_TRUE(parts);
  EXPECT_EQ(bml, 0);
  auto newPos = [&](int16_t kind, int16_t old) {
    for (const PasteMapEntry& e : map)
      if (e.kind == kind && e.oldPos == old) return static_cast<int16_t>(e.newPos);
    return int16_t{-1};
  };
  const int16_t np = newPos(kKindPath, p);
  EXPECT_EQ(np, pathBase);
  {
    std::vector<int16_t> members;
    db::Recordset list = Open(PListTable(np));
    while (!list.Eof()) {
      EXPECT_TRUE(Ok(list.Bool("Disp")));
      members.push_back(Ok(list.Int16("Dms")));
      ASSERT_TRUE(list.MoveNext().ok());
    }
    EXPECT_EQ(members, (std::vector<int16_t>{lineBase, int16_t(lineBase + 1), int16_t(lineBase + 2)}));
  }
  const auto sel = SelectionRows(work, "FcsObj").value();
  ASSERT_EQ(sel.size(), map.size());
  for (int16_t l : {l1, l2, l3}) {
    EXPECT_EQ(Int("Line", newPos(kKindLine, l), "Grp"), np);
    EXPECT_EQ(Int("Line", newPos(kKindLine, l), "LayerNo"), 2);
  }
  for (size_t i = 0; i < sel.size(); ++i) {
    EXPECT_EQ(sel[i].Dms, map[i].newPos);
    const bool grouped = map[i].kind == kKindLine || map[i].kind == kKindPath;
    const int64_t expect = grouped ? Int(std::string(KindTableName(map[i].kind)), map[i].newPos, "Grp") : 0;
    EXPECT_EQ(sel[i].Grp, expect) << i;
  }
  // The nested path belongs to the pasted outer one.
  EXPECT_EQ(Int("Path", newPos(kKindPath, B), "Grp"), newPos(kKindPath, A));
  EXPECT_EQ(Int("Line", newPos(kKindLine, L2), "Grp"), newPos(kKindPath, B));
  // The road follows its pasted site; its selection row carries the link.
  const int16_t nr = newPos(kKindRoad, road), ns = newPos(kKindPlot, site);
  EXPECT_EQ(Int("Road", nr, "RRef_X"), ns);
  EXPECT_EQ(Int("Road", nr, "RRef_Y"), 1);
  EXPECT_FLOAT_EQ(float(Get("Road", nr, "RDist_X").asNumber()), 5.0f);
  for (const FcsObjRow& r : sel)
    if (r.Obj == kKindRoad) {
      EXPECT_EQ(r.P.Zp[2], ns);
      EXPECT_EQ(r.P.Zp[3], 1);
      EXPECT_FLOAT_EQ(r.P.Zp[0], 1.5f);
      EXPECT_FLOAT_EQ(r.P.Zp[1], 2.5f);
    } else if (r.Obj == kKindPlot) {
      EXPECT_EQ(r.P.Pt[3], r.P.Pt[0]);
      EXPECT_EQ(r.P.Zp[3], float(Get("Plot", ns, "Zp(4)").asNumber()));
    }
  // The picture's part names a site that is not shown: no parts, no reference plane.
  const int16_t npic = newPos(kKindPicture, pic);
  EXPECT_EQ(Count(PartTable(npic)), 0);
  EXPECT_EQ(Int("Picture", npic, "PRef"), 0);
  EXPECT_TRUE(Flag("Layer", 1, "MLCng"));
  EXPECT_TRUE(Flag("Layer", 1, "SLCng"));
}

TEST_F(Clipboard, ConditionalPasteMovesEachCopyAndLeavesTheStoreAsCopied) {
  const auto [l, lr] = Line(0, 0, 100, 50);
  const auto [pl, plr] = Plane({PointXY{0, 0}, {100, 0}, {100, 100}, {0, 100}}, {0, 0, 30, 30});
  const auto [c, cr] = Obj(kKindCompas, {{"Pt_X", 50.0f}, {"Pt_Y", 60.0f}, {"CLeng", 10.0f}});
  const auto [t, tr] = Obj(kKindTable, {{"CRect_Left", 10.0f}, {"CRect_Top", 20.0f}, {"CRect_Right", 30.0f},
                                        {"CRect_Bottom", 40.0f}});
  // A path of two lines and a solid of one plane travel along.
  const auto [m1, m1r] = Line(0, 0, 10, 0);
  const auto [m2, m2r] = Line(0, 10, 10, 10);
  const auto [p, pr] = Obj(kKindPath, {{"Grp", 0}});
  Fields("Line", m1, {{"Grp", p}});
  Fields("Line", m2, {{"Grp", p}});
  Members(kKindPath, p, {{kKindLine, m1}, {kKindLine, m2}});
  const auto [sp, spr] = Plane({PointXY{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {4, 4, 9, 9});
  const auto [so, sor] = Obj(kKindSolid, {{"Grp", 0}, {"SRz(1)", 9.0f}, {"SRz(2)", 4.0f}});
  Fields("Plane", sp, {{"Grp", so}});
  Members(kKindSolid, so, {{kKindPlane, sp}});
  for (auto [k, d, r] : {std::tuple{kKindLine, l, lr}, {kKindPlane, pl, plr}, {kKindCompas, c, cr}, {kKindTable, t, tr}})
    Select(k, d, r);
  PickListed(pr);
  PickListed(sor);
  ASSERT_TRUE(CopySelection(work, 1, store).ok());
  ASSERT_TRUE(ClearFcs(work, 1).ok());
  const QString before = StoreDump();
  const int16_t lineBase = static_cast<int16_t>(Count("Line"));
  const int16_t planeBase = static_cast<int16_t>(Count("Plane"));
  const int16_t compasBase = static_cast<int16_t>(Count("Compas"));
  const int16_t tableBase = static_cast<int16_t>(Count("Table"));
  ASSERT_TRUE(ConditionalPasteCommand(work, store, 1, undo, 3, 1000.0f, 500.0f, msg).ok());
  EXPECT_EQ(StoreDump(), before);
  EXPECT_EQ(undo[kUndoCode], kUndoCondPaste);
  EXPECT_EQ(Count("FcsObj"), 3 * 9);
  const auto sel = Ok(SelectionRows(work, "FcsObj"));
  const int16_t pathBase = static_cast<int16_t>(Count("Path") - 3);
  const int16_t solidBase = static_cast<int16_t>(Count("Solid") - 3);
  for (int k = 1; k <= 3; ++k) {
    // Each copy's members belong to that copy's group, in the tables and the selection rows.
    const auto path = static_cast<int16_t>(pathBase + k - 1);
    const auto solid = static_cast<int16_t>(solidBase + k - 1);
    int members = 0;
    for (const FcsObjRow& r : sel) {
      if (r.Obj == kKindLine && r.Grp == path) {
        ++members;
        EXPECT_EQ(Int("Line", r.Dms, "Grp"), path);
      }
      if (r.Obj == kKindPlane && r.Grp == solid) {
        ++members;
        EXPECT_EQ(Int("Plane", r.Dms, "Grp"), solid);
      }
      if (r.Obj == kKindSolid && r.Dms == solid) {
        EXPECT_FLOAT_EQ(r.P.Zp[0], 9.0f);  // its height range, as a selected solid has
        EXPECT_FLOAT_EQ(r.P.Zp[1], 4.0f);
      }
    }
    EXPECT_EQ(members, 3) << k;
    EXPECT_EQ(Count(PListTable(path)), 2);
    // The path's frame moved with it.
    EXPECT_FLOAT_EQ(float(Get("Path", path, "PRect_Left").asNumber()),
                    float(Get("Path", p, "PRect_Left").asNumber()) + 1000.0f * k);
  }
  for (int k = 1; k <= 3; ++k) {
    const auto i = static_cast<int16_t>(k - 1);
    // Each copy brings three lines (l first) and two planes (pl first).
    const auto li = static_cast<int16_t>(lineBase + 3 * i);
    EXPECT_FLOAT_EQ(float(Get("Line", li, "Pt(1)_X").asNumber()), 1000.0f * k);
    EXPECT_FLOAT_EQ(float(Get("Line", li, "Pt(2)_Y").asNumber()), 50.0f + 500.0f * k);
    // Paper millimetres at 1:100: 10 right and 5 up per offset.
    EXPECT_FLOAT_EQ(float(Get("Compas", compasBase + i, "Pt_X").asNumber()), 50.0f + 10.0f * k);
    EXPECT_FLOAT_EQ(float(Get("Compas", compasBase + i, "Pt_Y").asNumber()), 60.0f - 5.0f * k);
    EXPECT_FLOAT_EQ(float(Get("Compas", compasBase + i, "CLeng").asNumber()), 10.0f);
    EXPECT_FLOAT_EQ(float(Get("Table", tableBase + i, "CRect_Top").asNumber()), 20.0f - 5.0f * k);
    EXPECT_FLOAT_EQ(float(Get("Table", tableBase + i, "CRect_Right").asNumber()), 30.0f + 10.0f * k);
    // The plane's centre and equation are fitted again: the centre is the
    // mean of the moved corners, the slope keeps its normal.
    const auto pp = static_cast<int16_t>(planeBase + 2 * i);
    EXPECT_NEAR(Get("Plane", pp, "Pt(5)_X").asNumber(), 50.0 + 1000.0 * k, 1e-3);
    EXPECT_NEAR(Get("Plane", pp, "Pt(5)_Y").asNumber(), 50.0 + 500.0 * k, 1e-3);
    EXPECT_NEAR(Get("Plane", pp, "Zp(5)").asNumber(), 15.0, 1e-3);
    EXPECT_FLOAT_EQ(float(Get("Plane", pp, "Zp(3)").asNumber()), 30.0f);
    // Rise 30 over 100 along y: normal (0, -0.3, 1) normalised; a point of the face satisfies the equation.
    const double n = std::sqrt(1.0 + 0.09);
    const double ax = Get("Plane", pp, "a_X").asNumber(), ay = Get("Plane", pp, "a_Y").asNumber(),
                 az = Get("Plane", pp, "a_Z").asNumber(), d = Get("Plane", pp, "d").asNumber();
    EXPECT_NEAR(std::abs(ay), 0.3 / n, 1e-4);
    EXPECT_NEAR(std::abs(az), 1.0 / n, 1e-4);
    EXPECT_NEAR(ax, 0.0, 1e-5);
    const double x = 1000.0 * k + 100, y = 500.0 * k + 100, z = 30;
    EXPECT_NEAR((ax * x + ay * y + az * z + d) / std::max(1.0, std::abs(d)), 0.0, 1e-4);
  }
}

// The conditional paste's reach: any offsets pass whose last copy keeps
// every moved value a finite Single, points in real millimetres and frames
// in paper millimetres alike; past the largest Single the paste would be
// refused.
TEST_F(Clipboard, AConditionalPasteFitsWhileItsLastCopyIsFinite) {
  const auto [l, lr] = Line(0, 0, 100, 50);
  // A table far out on its sheet.
  const auto [t, tr] = Obj(kKindTable, {{"CRect_Left", 3e38f}, {"CRect_Top", 20.0f}, {"CRect_Right", 3e38f},
                                        {"CRect_Bottom", 40.0f}});
  Select(kKindLine, l, lr);
  ASSERT_TRUE(CopySelection(work, 1, store).ok());
  struct Case {
    int16_t scale, times;
    float dx, dy;
    bool fits;
  };
  const Case cases[] = {
      {100, 1, 1e6f, -1e6f, true},         {100, 100, 3e36f, 0.0f, true},   {100, 100, 3.5e36f, 0.0f, false},
      {100, 1, 3.4e38f, 0.0f, true},       {100, 2, 2e38f, 0.0f, false},    {100, 1, 0.0f, -3.4e38f, true},
      {100, 2, 0.0f, -2e38f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.times << " x (" << c.dx << ", " << c.dy << ")");
    EXPECT_EQ(Ok(ConditionalPasteFits(store, c.scale, c.times, c.dx, c.dy)), c.fits);
  }
  // A table's frame in paper millimetres moves by the offset at the
  // layer's scale: 1e38 real millimetres take it past the largest Single at
  // 1/1, not at 1/500.
  ASSERT_TRUE(ClearFcs(work, 1).ok());
  Select(kKindTable, t, tr);
  ASSERT_TRUE(CopySelection(work, 1, store).ok());
  EXPECT_FALSE(Ok(ConditionalPasteFits(store, 1, 1, 1e38f, 0.0f)));
  EXPECT_TRUE(Ok(ConditionalPasteFits(store, 500, 1, 1e38f, 0.0f)));
  EXPECT_TRUE(Ok(ConditionalPasteFits(store, 1, 1, -1e38f, 0.0f)));
}

TEST_F(Clipboard, TheClipboardHoldsThePictureInThreeFormsAndAReaderDrawsIt) {
  const auto [l1, l1r] = Line(0, 0, 3000, 0);
  const auto [l2, l2r] = Line(0, 0, 0, 2000);
  Select(kKindLine, l1, l1r);
  Select(kKindLine, l2, l2r);
  QGuiApplication::clipboard()->clear();
  ASSERT_TRUE(CopyCommand(work, 1, store, undo, msg, &NoRenderServices()).ok());
  EXPECT_EQ(undo[kUndoCode], -1);
  EXPECT_EQ(undo[kUndoRepeatCode], 2);
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(mime, nullptr);
  const QByteArray emf = mime->data(QStringLiteral("image/x-emf"));
  ASSERT_GT(emf.size(), 100);
  EXPECT_FALSE(mime->data(QStringLiteral("image/svg+xml")).isEmpty());
  const QImage image = qvariant_cast<QImage>(mime->imageData());
  ASSERT_FALSE(image.isNull());
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const ReaderRun run = ConvertWithReader(EmfReader::Inkscape, emf, dir.path());
  if (!run.present) GTEST_SKIP() << "no metafile reader is installed";
  ASSERT_FALSE(run.image.isNull()) << run.error.toStdString();
  const PictureComparison cmp = CompareWithReader(image, run.image);
  // Two one-pixel lines: the reader may place them a pixel off, so most,
  // not all, of the ink must agree.
  EXPECT_GT(cmp.ink, 100);
  EXPECT_LT(cmp.share, 0.5) << cmp.differing << " of " << cmp.ink;
}

// A user's run: select, copy, paste, delete, undo (shows again), undo again
// (redoes: hidden again), and cut with undo and redo.
TEST_F(Clipboard, CopyPasteDeleteUndoRedo) {
  const auto [l1, l1r] = Line(0, 0, 100, 0);
  const auto [l2, l2r] = Line(0, 50, 100, 50);
  UndoStepServices services;
  // select and copy l1
  PickListed(l1r);
  Fields("Layer", 0, {{"NowLB", l1r}});
  ASSERT_TRUE(CopyCommand(work, 1, store, undo, msg).ok());
  EXPECT_EQ(CopyStoreCurrent(), 1);
  // paste: a third line, selected and current
  ASSERT_TRUE(Paste().ok());
  const int16_t pasted = 3;
  const int16_t pastedR = static_cast<int16_t>(Count(LBTable(1)) - 1);
  EXPECT_EQ(Int(LBTable(1), pastedR, "Dms"), pasted);
  EXPECT_TRUE(Flag(LBTable(1), pastedR, "Fcs"));
  EXPECT_FALSE(Flag(LBTable(1), l1r, "Fcs"));
  EXPECT_EQ(Int("Layer", 0, "NowLB"), pastedR);
  EXPECT_EQ(SelectionRows(work, "RetObj").value(), SelectionRows(work, "FcsObj").value());
  // undo the paste: the new line is hidden
  ASSERT_TRUE(UndoRedoStep(work, 1, undo, services, msg).ok());
  EXPECT_FALSE(Flag("Line", pasted, "Disp"));
  EXPECT_FALSE(Flag(LBTable(1), pastedR, "Dsp"));
  EXPECT_EQ(undo[kUndoIsUndo], 0);
  // the second undo redoes: shown and selected again
  ASSERT_TRUE(UndoRedoStep(work, 1, undo, services, msg).ok());
  EXPECT_TRUE(Flag("Line", pasted, "Disp"));
  EXPECT_TRUE(Flag(LBTable(1), pastedR, "Dsp"));
  EXPECT_TRUE(Flag(LBTable(1), pastedR, "Fcs"));
  EXPECT_EQ(Count("FcsObj"), 1);
  // move the pasted line 100 mm right as a move command does; undo takes it
  // back, the second undo moves it again
  {
    ASSERT_TRUE(SaveRestoreRetSnapshot(work, 1, undo, true).ok());
    auto rows = Ok(selection_detail::ReadFcsRows(work));
    ASSERT_EQ(rows.size(), 1u);
    for (PointXY& p : rows[0].Row.P.Pt) p.X += 100.0f;  // one window unit is one real millimetre here
    ASSERT_TRUE(selection_detail::WriteFcsRow(work, rows[0].Key, rows[0].Row).ok());
    SelectionCommit commit;
    ASSERT_TRUE(commit.CommitSelectionEdit(work, 1, undo).ok());
    undo[kUndoCode] = kUndoMove;
    undo[kUndoIsUndo] = -1;
  }
  EXPECT_FLOAT_EQ(float(Get("Line", pasted, "Pt(1)_X").asNumber()), 100.0f);
  ASSERT_TRUE(UndoRedoStep(work, 1, undo, services, msg).ok());
  EXPECT_FLOAT_EQ(float(Get("Line", pasted, "Pt(1)_X").asNumber()), 0.0f);
  EXPECT_FLOAT_EQ(float(Get("Line", pasted, "Pt(2)_X").asNumber()), 100.0f);
  ASSERT_TRUE(UndoRedoStep(work, 1, undo, services, msg).ok());
  EXPECT_FLOAT_EQ(float(Get("Line", pasted, "Pt(1)_X").asNumber()), 100.0f);
  EXPECT_FLOAT_EQ(float(Get("Line", pasted, "Pt(2)_X").asNumber()), 200.0f);
  // delete the pasted line (the delete command: snapshot first)
  ASSERT_TRUE(SaveRestoreRetSnapshot(work, 1, undo, true).ok());
  ASSERT_TRUE(DeleteSelection(work, 1).ok());
  undo[kUndoCode] = kUndoDelete;
  undo[kUndoIsUndo] = -1;
  EXPECT_FALSE(Flag(LBTable(1), pastedR, "Dsp"));
  EXPECT_EQ(Count("FcsObj"), 0);
  ASSERT_TRUE(UndoRedoStep(work, 1, undo, services, msg).ok());
  EXPECT_TRUE(Flag(LBTable(1), pastedR, "Dsp"));
  EXPECT_EQ(Count("FcsObj"), 1);
  ASSERT_TRUE(UndoRedoStep(work, 1, undo, services, msg).ok());
  EXPECT_FALSE(Flag(LBTable(1), pastedR, "Dsp"));
  // cut l2: stored, hidden; undo shows it again, redo hides it
  ASSERT_TRUE(ClearFcs(work, 1).ok());
  PickListed(l2r);
  QGuiApplication::clipboard()->clear();
  ASSERT_TRUE(CutCommand(work, 1, store, undo, msg, &NoRenderServices()).ok());
  // The cut line's picture went to the clipboard before the line was hidden.
  const QImage cutPicture = qvariant_cast<QImage>(QGuiApplication::clipboard()->mimeData()->imageData());
  ASSERT_FALSE(cutPicture.isNull());
  EXPECT_GT(cutPicture.width(), 3);
  EXPECT_EQ(ConKinds(), std::vector<int16_t>{2});
  EXPECT_FLOAT_EQ(float(StoreGet("Line", 0, "Pt(1)_Y").asNumber()), 50.0f);
  EXPECT_FALSE(Flag("Line", l2, "Disp"));
  EXPECT_EQ(undo[kUndoCode], kUndoCut);
  ASSERT_TRUE(UndoRedoStep(work, 1, undo, services, msg).ok());
  EXPECT_TRUE(Flag("Line", l2, "Disp"));
  EXPECT_TRUE(Flag(LBTable(1), l2r, "Fcs"));
  ASSERT_TRUE(UndoRedoStep(work, 1, undo, services, msg).ok());
  EXPECT_FALSE(Flag("Line", l2, "Disp"));
  EXPECT_TRUE(msg.shown.empty());
}

// A failing paste leaves the document as it was and shows the program's message.
TEST_F(Clipboard, AFailedPasteChangesNothing) {
  const auto [l1, l1r] = Line(0, 0, 100, 0);
  Select(kKindLine, l1, l1r);
  ASSERT_TRUE(CopySelection(work, 1, store).ok());
  ASSERT_TRUE(store.Exec("UPDATE \"Con\" SET \"Obj\" = 42").ok());  // a damaged store
  const int64_t lines = Count("Line"), list = Count(LBTable(1));
  const UndoRecord before = undo;
  EXPECT_FALSE(Paste().ok());
  EXPECT_EQ(msg.shown, (std::vector<QString>{QStringLiteral("予期しないエラーが発生しました。")}));
  EXPECT_EQ(Count("Line"), lines);
  EXPECT_EQ(Count(LBTable(1)), list);
  EXPECT_EQ(Count("FcsObj"), 1);
  EXPECT_EQ(undo, before);
}

}  // namespace
}  // namespace hgn::testing
