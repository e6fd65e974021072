// A pick snapshot kept across edits and brought up to date (Follow) holds
// exactly what a fresh read of the layer holds, whatever reached the
// database in between: the delete, its undo and redo, select all, record
// set writes, statements, a new object, member lists changed, dropped or not
// yet made in the engine, a rolled-back savepoint, and another project in
// the same database object. A copy followed from an old snapshot gives the
// same.

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

#include "edit/delete_select.h"
#include "edit/selection_pick.h"
#include "edit/edit_fixture.h"
#include "edit/undo_step.h"
#include "model/part_tables.h"
#include "projectfile/project_reader.h"
#include "projectfile/project_writer.h"

namespace hgn::testing {
namespace {

// Every field of a snapshot as text (floats as their exact bits).
std::string SceneText(const PickScene& s) {
  std::ostringstream o;
  o << std::hexfloat;
  auto pt = [&](const PointXY& p) { o << p.X << ',' << p.Y << ' '; };
  auto rect = [&](const FrameRect& r) { o << r.Left << ',' << r.Top << ',' << r.Right << ',' << r.Bottom << ' '; };
  const SceneLayer& L = s.LayerRow;
  o << "layer " << s.Layer << ' ' << L.NowLB << ' ' << L.NowEdg << ' ' << L.Azimuth << ' ' << L.Zf << ' '
    << L.OriginVisible << ' ' << L.BMLDsp << ' ';
  rect(L.Merge);
  o << "\nshade " << s.Shade.ObservedTime << ' ' << s.Shade.Latitude << ' ' << s.Shade.Longitude << '\n';
  for (size_t r = 0; r < s.List.size(); ++r) {
    const LBRow& lb = s.List[r];
    o << "lb " << lb.Obj << ' ' << lb.Dms << ' ' << lb.Fcs << ' ' << lb.Dsp << " key "
      << (r < s.ListKeys.size() ? s.ListKeys[r] : -1) << '\n';
  }
  for (const SceneLine& l : s.Lines) {
    o << "line ";
    for (const PointXY& p : l.Pt) pt(p);
    for (const PointXY& p : l.Wt) pt(p);
    o << l.TFlag << ' ' << l.Grp << '\n';
  }
  for (const SceneArc& a : s.Arcs) {
    o << "arc ";
    for (const PointXY& p : a.At) pt(p);
    for (const PointXY& p : a.Pt) pt(p);
    for (const PointXY& p : a.Wt) pt(p);
    o << a.RadDisp << a.TFlag << ' ' << a.AForm << ' ' << a.ASide << ' ' << a.Grp << '\n';
  }
  for (const ScenePath& p : s.Paths) {
    o << "path " << p.PBStyle << ' ' << p.PFStyle << ' ' << p.PCStyle << ' ' << p.PCSz << ' ' << p.Grp << ' ';
    rect(p.Rect);
    o << '\n';
  }
  for (const ScenePlane& p : s.Planes) {
    o << "plane ";
    for (const PointXY& q : p.Pt) pt(q);
    for (float z : p.Zp) o << z << ' ';
    o << p.a.X << ',' << p.a.Y << ',' << p.a.Z << ' ' << p.d << ' ' << p.BStyle << ' ' << p.FStyle << ' ' << p.Grp
      << '\n';
  }
  for (const SceneSolid& p : s.Solids) {
    o << "solid " << p.Grp << ' ' << p.SRz[0] << ' ' << p.SRz[1] << ' ';
    rect(p.Rect);
    o << '\n';
  }
  for (const ScenePlot& p : s.Plots) {
    o << "plot ";
    for (const PointXY& q : p.Pt) pt(q);
    for (float z : p.Zp) o << z << ' ';
    o << p.KBStyle << ' ' << p.KFStyle << ' ' << p.LayerNo << ' ' << p.Disp << '\n';
  }
  for (const SceneRoad& r : s.Roads) {
    o << "road ";
    for (const PointXY& q : r.Pt) pt(q);
    pt(r.RDist);
    o << r.Zp[0] << ' ' << r.Zp[1] << ' ' << r.RRef_X << ' ' << r.RRef_Y << '\n';
  }
  for (const SceneCompas& c : s.Compasses) {
    o << "compas ";
    pt(c.Pt);
    o << c.CLeng << ' ' << c.CStyle << '\n';
  }
  for (const PointXY& m : s.Markers) {
    o << "marker ";
    pt(m);
    o << '\n';
  }
  for (const auto* boxes : {&s.Tables, &s.Pictures})
    for (const SceneBox& b : *boxes) {
      o << "box " << b.Vsb << ' ';
      rect(b.Rect);
      o << '\n';
    }
  for (const auto* lists : {&s.PLists, &s.SLists}) {
    o << "lists\n";
    for (const auto& [k, list] : *lists) {
      o << "  " << k << ':';
      for (const SceneMember& m : list) o << ' ' << m.Obj << '/' << m.Dms << '/' << m.Disp;
      o << '\n';
    }
  }
  for (size_t r = 0; r < s.Boxes.size(); ++r) {
    o << "reach " << r << ' ' << s.Boxes[r].Bounded << ' ';
    rect(s.Boxes[r].Box);
    o << '\n';
  }
  return o.str();
}

class PickSceneFollow : public StoreDb {
 protected:
  // Two box buildings, each a solid of a wall and a roof, the member list of
  // the first made in the engine, that of the second kept by the database
  // until something reaches it (as a project read from a file holds it).
  void Buildings() {
    auto types = db::Database::Open(db::DataFilePath(QStringLiteral("HGNtype.dat")), db::OpenMode::ReadOnly);
    ASSERT_TRUE(types.ok()) << types.message().toStdString();
    for (int b = 0; b < 2; ++b) {
      const float x0 = 20000.0f * static_cast<float>(b), x1 = x0 + 10000.0f, y1 = 8000.0f;
      const int16_t wall = Plane({PointXY{x0, 0}, {x1, 0}, {x1, 0}, {x0, 0}}, {0, 0, 6000, 6000}).first;
      const int16_t roof = Plane({PointXY{x0, 0}, {x1, 0}, {x1, y1}, {x0, y1}}, {6000, 6000, 6000, 6000}).first;
      const int16_t solid = Obj(kKindSolid, {{"Grp", 0}, {"SRect_Left", x0}, {"SRect_Top", y1}, {"SRect_Right", x1},
                                             {"SRect_Bottom", 0.0f}, {"SRz(1)", 6000.0f}, {"SRz(2)", 0.0f}})
                                .first;
      Fields("Plane", wall, {{"Grp", solid}});
      Fields("Plane", roof, {{"Grp", solid}});
      if (b == 0) {
        Members(kKindSolid, solid, {{kKindPlane, wall, true}, {kKindPlane, roof, true}});
      } else {
        ASSERT_TRUE(work.CreateDeferredTable(SListTable(solid), *types, "List", {"Obj", "Dms", "Disp"},
                                             {{db::Value(kKindPlane), db::Value(wall), db::Value(-1)},
                                              {db::Value(kKindPlane), db::Value(roof), db::Value(-1)}})
                        .ok());
        kept = solid;
      }
    }
  }
  int16_t kept = 0;  // the solid whose list is kept by the database

  RecordedMessages msg;
  UndoRecord undo{0, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
};

TEST_F(PickSceneFollow, AFollowedSnapshotHoldsWhatAFreshReadHoldsAfterEveryKindOfChange) {
  BuildNest();  // path A holds line 1 and path B (lines 2 and 3)
  Line(0, 1000, 3000, 1500);
  Arc({5000, 5000}, {5150, 5000}, 0, 90, {5150, 5000}, {5000, 5090});
  Buildings();
  const int16_t site = Site({-20000, -20000}, {-10000, -20000}, {-10000, -10000}).first;
  const int16_t road = Road({-20000, -21000}, {-10000, -21000}).first;
  Fields("Road", road, {{"RRef_X", site}, {"RRef_Y", 1}});
  ASSERT_TRUE(BuildLayerParts(work, 1).ok());
  ASSERT_TRUE(ObjectListRebuild(work, 1).ok());

  PickScene followed = Scene();
  const PickScene first = followed;
  const std::string firstDump = SceneText(first);
  EXPECT_TRUE(followed.Current(work));
  // The list the database keeps is read as its rows were given.
  ASSERT_EQ(followed.SList(kept).size(), 2u);
  EXPECT_TRUE(followed.SList(kept)[0].Disp && followed.SList(kept)[1].Disp);
  EXPECT_EQ(followed.SList(kept)[0].Obj, kKindPlane);
  UndoStepServices services;
  const struct {
    const char* what;
    std::function<void()> change;
  } steps[] = {
      {"select all", [&] { ASSERT_TRUE(SelectAllCommand(work, 1, undo, msg).ok()); }},
      {"delete", [&] { ASSERT_TRUE(DeleteCommand(work, 1, undo, msg).ok()); }},
      {"undo", [&] { ASSERT_TRUE(UndoRedoStep(work, 1, undo, services, msg).ok()); }},
      {"redo", [&] { ASSERT_TRUE(UndoRedoStep(work, 1, undo, services, msg).ok()); }},
      {"undo again", [&] { ASSERT_TRUE(UndoRedoStep(work, 1, undo, services, msg).ok()); }},
      {"a line moved by a record set", [&] { Fields("Line", L1, {{"Pt(1)_X", 55.0f}, {"Grp", 0}}); }},
      {"planes moved by a statement",
       [&] { ASSERT_TRUE(work.Exec("UPDATE \"Plane\" SET \"Pt(1)_X\" = \"Pt(1)_X\" + 10").ok()); }},
      {"a new line", [&] { Line(-500, -500, -100, -100); }},
      {"the kept member list reached", [&] {
         ASSERT_TRUE(work.Exec("UPDATE " + db::Quoted(SListTable(kept)) + " SET \"Disp\" = 0 WHERE rowid = "
                               "(SELECT min(rowid) FROM " + db::Quoted(SListTable(kept)) + ")")
                         .ok());
       }},
      {"a member hidden", [&] {
         db::Recordset rs = Open(PListTable(A));
         ASSERT_TRUE(rs.Write("Disp", false).ok());
       }},
      {"a member list dropped", [&] { ASSERT_TRUE(work.DropTable(PListTable(B)).ok()); }},
      {"changes rolled back", [&] {
         db::Savepoint sp(work);
         Fields("Arc", 1, {{"AForm", 2}});
         Fields("Solid", kept, {{"SRz(1)", 9000.0f}});
         ASSERT_TRUE(work.ClearTable(LBTable(1)).ok());
         ASSERT_TRUE(sp.Rollback().ok());
       }},
      {"the layer and shade rows", [&] {
         Fields("Layer", 0, {{"NowLB", L2r}, {"NowEdg", 1}, {"Azimuth", 30.0f}});
         Fields("Shade", 0, {{"Latitude", 40.0f}});
       }},
      {"the list emptied", [&] { ASSERT_TRUE(work.ClearTable(LBTable(1)).ok()); }},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    ASSERT_TRUE(msg.shown.empty());
    EXPECT_FALSE(followed.Current(work));
    ASSERT_TRUE(followed.Follow(work).ok());
    EXPECT_TRUE(followed.Current(work));
    const std::string fresh = SceneText(Scene());
    EXPECT_EQ(SceneText(followed), fresh);
  }
  // Everything since the first read, followed at once from a copy of it.
  const PickScene late = Ok(PickScene::Followed(work, 1, &first));
  EXPECT_EQ(SceneText(late), SceneText(Scene()));
  EXPECT_EQ(SceneText(first), firstDump);  // the snapshot copied stays as it was read
}

TEST_F(PickSceneFollow, ASnapshotOfAnotherProjectInTheSameDatabaseObjectIsReadWhole) {
  Line(0, 0, 100, 0);
  ASSERT_TRUE(ObjectListRebuild(work, 1).ok());
  PickScene followed = Scene();
  // Another project taken into the same object, as the window does when it
  // opens a file: the same tables, other rows.
  auto other = db::Database::CopyOfTemplate(db::DataFilePath(QStringLiteral("HGNstd.dat")));
  ASSERT_TRUE(other.ok());
  db::Database old = std::move(work);
  work = std::move(other).value();
  Line(7, 7, 8, 8);
  Line(9, 9, 10, 10);
  ASSERT_TRUE(ObjectListRebuild(work, 1).ok());
  EXPECT_FALSE(followed.Current(work));
  ASSERT_TRUE(followed.Follow(work).ok());
  EXPECT_EQ(SceneText(followed), SceneText(Scene()));
  EXPECT_EQ(followed.List.size(), 3u);
  old.setDeleteOnClose(true);
}

TEST_F(PickSceneFollow, LinesAndArcsAreReadOnceTheListReachesThem) {
  // A layer of buildings: its list reaches no line or arc.
  Buildings();
  ASSERT_TRUE(ObjectListRebuild(work, 1).ok());
  PickScene followed = Scene();
  EXPECT_TRUE(followed.Lines.empty());
  EXPECT_TRUE(followed.Arcs.empty());
  // Then a line and an arc are drawn on it: the snapshot followed reads them.
  const int16_t line = Line(0, 1000, 3000, 1500).first;
  Arc({5000, 5000}, {5150, 5000}, 0, 90, {5150, 5000}, {5000, 5090});
  ASSERT_TRUE(ObjectListRebuild(work, 1).ok());
  ASSERT_TRUE(followed.Follow(work).ok());
  EXPECT_EQ(SceneText(followed), SceneText(Scene()));
  EXPECT_FALSE(followed.Lines.empty());
  EXPECT_FALSE(followed.Arcs.empty());
  const int16_t row = followed.ListRowOf(kKindLine, line);
  ASSERT_GT(row, 0);
  EXPECT_TRUE(followed.MayReach(static_cast<size_t>(row), PointXY{1500.0f, 1250.0f}, 1.0f, 1.0f));
  EXPECT_FALSE(followed.MayReach(static_cast<size_t>(row), PointXY{-9000.0f, -9000.0f}, 1.0f, 1.0f));
}

// The click's selection works over the window's snapshot in place: its list
// flags follow the selection written, so that the snapshot followed after
// the click holds what a fresh read holds, whether the click selects a
// building by its plane, a path by a nested member, an object already
// selected, or meets a list flag that the selection table does not name (as
// a damaged file may hold; clearing the selection leaves it).
TEST_F(PickSceneFollow, ASnapshotTheClickSelectsOverHoldsWhatAFreshReadHolds) {
  BuildNest();
  Buildings();
  ASSERT_TRUE(ObjectListRebuild(work, 1).ok());
  PickScene followed = Scene();
  int16_t plane = 0;
  for (size_t r = 1; r < followed.List.size() && plane == 0; ++r)
    if (followed.List[r].Obj == kKindPlane) plane = static_cast<int16_t>(r);
  ASSERT_GT(plane, 0);
  // The solid of another building than the plane's.
  const int16_t owner = followed.Planes[static_cast<size_t>(followed.List[static_cast<size_t>(plane)].Dms)].Grp;
  int16_t other = 0;
  for (size_t r = 1; r < followed.List.size() && other == 0; ++r)
    if (followed.List[r].Obj == kKindSolid && followed.List[r].Dms != owner) other = static_cast<int16_t>(r);
  ASSERT_GT(other, 0);
  const struct {
    const char* what;
    std::function<void()> before;
    int16_t row;
  } clicks[] = {
      {"a plane of a building", [] {}, plane},
      {"a line of a nested path", [] {}, L2r},
      {"the path selected already", [] {}, L3r},
      {"a stray flag on a row the selection does not name",
       [&] {
         Fields(LBTable(1), other, {{"Fcs", true}});
         ASSERT_TRUE(followed.Follow(work).ok());
       },
       plane},
  };
  for (const auto& click : clicks) {
    SCOPED_TRACE(click.what);
    click.before();
    ASSERT_TRUE(SelectClickedObject(work, 1, click.row, {}, &followed).ok());
    ASSERT_TRUE(followed.Follow(work).ok());
    EXPECT_EQ(SceneText(followed), SceneText(Scene()));
  }
  // The stray flag stays in the list, and the snapshot shows it.
  EXPECT_TRUE(followed.List[static_cast<size_t>(other)].Fcs);
}

}  // namespace
}  // namespace hgn::testing

namespace hgn::testing {
namespace {

// A project just read keeps the columns of its planes as written, and the
// snapshot takes them from there: it holds exactly what a read of the tables
// through another connection (which keeps nothing of this one's) holds, also
// after the planes changed, read again twice.
TEST_F(PickSceneFollow, ASnapshotOfAProjectJustReadHoldsWhatItsTablesHold) {
  Buildings();
  // Planes of odd styles and owners, and one past the others' numbers.
  const int16_t odd = Plane({PointXY{-5000.5f, 1e-3f}, {-1000, 0}, {-1000, 7000.25f}, {-5000, 7000}}, {0, 1, 2, 3}).first;
  Fields("Plane", odd, {{"BStyle", -1}, {"FStyle", 32767}, {"Grp", 0}, {"a_X", -0.0f}, {"d", 3.4e38f}});
  ASSERT_TRUE(BuildLayerParts(work, 1).ok());
  ASSERT_TRUE(ObjectListRebuild(work, 1).ok());
  auto bytes = ProjectFileBytes(work);
  ASSERT_TRUE(bytes.ok());
  auto types = db::Database::Open(db::DataFilePath(QStringLiteral("HGNtype.dat")), db::OpenMode::ReadOnly);
  ASSERT_TRUE(types.ok());
  auto read = db::Database::CopyOfTemplate(db::DataFilePath(QStringLiteral("HGNstd.dat")));
  ASSERT_TRUE(read.ok());
  const ReadOutcome r = ReadProjectData(*read, *bytes, QStringLiteral("town.hgn"), *types);
  ASSERT_TRUE(r.ok) << r.detail.toStdString();

  auto snapshots = [&](const char* when) {
    SCOPED_TRACE(when);
    auto other = db::Database::Open(read->path(), db::OpenMode::ReadOnly);
    ASSERT_TRUE(other.ok());
    auto kept = PickScene::Load(*read, 1), fresh = PickScene::Load(*other, 1);
    ASSERT_TRUE(kept.ok() && fresh.ok());
    ASSERT_EQ(kept->Planes.size(), 6u);
    // The member lists the reader hands to the database are not in the file
    // yet: the other connection reads them empty.
    auto planes = [](const PickScene& scene) {
      std::istringstream in(SceneText(scene));
      std::string out, line;
      while (std::getline(in, line))
        if (line.rfind("plane ", 0) == 0 || line.rfind("reach ", 0) == 0) out += line + '\n';
      return out;
    };
    EXPECT_EQ(planes(*kept), planes(*fresh));
  };
  snapshots("just read");
  snapshots("read again");
  ASSERT_TRUE(read->Exec("UPDATE \"Plane\" SET \"Pt(2)_Y\" = \"Pt(2)_Y\" + 7, \"Grp\" = 0").ok());
  snapshots("after the planes changed");
  snapshots("after the planes changed, read again");
}

}  // namespace
}  // namespace hgn::testing
