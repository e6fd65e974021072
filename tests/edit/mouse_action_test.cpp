// The mouse actions of the drawing area over a working database: the pick
// table, the start rules and refusals of the tools, the band geometry, the
// release rule and the branches of the commit. The window is a recording
// fake; positions follow edit_fixture.h (one real mm is one window unit, a
// screen pixel 15 units).
#include <cmath>
#include <optional>
#include <tuple>

#include "edit/edit_fixture.h"
#include "edit/hit_tests.h"
#include "edit/list_rows.h"
#include "edit/mouse_action.h"
#include "edit/plane_reshape.h"
#include "edit/selection_rows.h"
#include "edit/undo.h"
#include "edit/selection_wipe.h"
#include "geometry/coords.h"
#include "model/selection_reset.h"
#include "support/fake_dc.h"

namespace hgn::testing {
namespace {

class FakeWipe : public SelectionWipeHost {
 public:
  db::Status WipeLine(gdi::Dc&, int32_t) override { return db::Ok(); }
  db::Status WipeArc(gdi::Dc&, int32_t) override { return db::Ok(); }
  db::Status WipePath(gdi::Dc&, const gdi::Region&, int32_t) override { return db::Ok(); }
  db::Status WipeObject(gdi::Dc&, int16_t, int16_t, int32_t) override { return db::Ok(); }
  db::Status WipeMeasureLines(gdi::Dc&, int16_t) override {
    ++measureLines;
    return db::Ok();
  }
  db::Status WipeShadowLines(gdi::Dc&, int16_t, const QString&, int16_t) override {
    ++shadowLines;
    return db::Ok();
  }
  db::Status WipeGroundGroups(gdi::Dc&, int16_t) override { return db::Ok(); }
  db::Status WipeTableBoxes(gdi::Dc&, int16_t) override { return db::Ok(); }
  int measureLines = 0, shadowLines = 0;
};

class FakeWindow : public MouseWindow {
 public:
  explicit FakeWindow(db::Database& db) : db_(db) {}
  gdi::Dc& Dc() override { return dc; }
  PickScene* Scene() override {
    auto s = PickScene::Load(db_, 1);
    if (!s.ok()) return nullptr;
    scene.emplace(std::move(s).value());
    return &*scene;
  }
  void hndFcsDraw() override { ++marksToggled; }
  void hndFcsSetDraw() override { ++marksRecorded; }
  void hndZmnFcsSet() override { ++drawingRecorded; }
  void hndWakuSet() override {}
  void AllDraw() override {}
  void LayerChange(int16_t) override {}
  void ToolChangeSub(int16_t p) override { pointer = p; }
  void MButtonReset() override {}
  void EButtonReset() override {}
  void SetDBChanged() override { changed = true; }
  void FgDataRefresh() override {}
  void OriginMoved() override {}
  SelectionWipeHost& WipeHost() override { return wipe; }
  void LayerFrameXor() override { ++frameXors; }
  bool NewObjectRegist(bool fromMouse) override {
    ++registered;
    registeredPick = Pick();
    registeredClicks = MouseAction().ClickPoints;
    EXPECT_TRUE(fromMouse);
    return true;
  }

  FakeDc dc;
  FakeWipe wipe;
  std::optional<PickScene> scene;
  int marksToggled = 0, marksRecorded = 0, drawingRecorded = 0, registered = 0, frameXors = 0;
  int16_t pointer = 0;
  bool changed = false;
  PickState registeredPick;
  ClickPointSet registeredClicks{};

 private:
  db::Database& db_;
};

class MouseActionTest : public EditDb {
 protected:
  void SetUp() override {
    EditDb::SetUp();
    Pick() = PickState{};
    MouseAction() = MouseActionState{};
    SelectionList().clear();
    win.emplace(work);
  }
  void TearDown() override {
    Pick() = PickState{};
    MouseAction() = MouseActionState{};
    SelectionList().clear();
    win.reset();
    EditDb::TearDown();
  }
  MouseContext Ctx(int16_t tool) { return MouseContext{work, 1, tool, undo, *win}; }

  // Press at p (window units) with the tool: the pick and the start.
  void Press(int16_t tool, PointXY p, int16_t shift = 0) {
    Pick() = PickState{};
    Pick().Shift = shift;
    PickScene s = Scene();
    const PointXY event = p;
    ASSERT_TRUE(PickAtPoint(s, tool, p).ok());
    offset = {p.X - event.X, p.Y - event.Y};
    if (Pick().Part <= 0) return;
    MouseContext c = Ctx(tool);
    ASSERT_TRUE(MouseDownAction(c, p).ok());
  }
  // Moves through the points and releases at the last one, as the window does.
  void Drag(int16_t tool, std::initializer_list<PointXY> moves) {
    MouseContext c = Ctx(tool);
    PointXY last{};
    for (const PointXY& m : moves) {
      if (Pick().Part > 0) {
        ASSERT_TRUE(DragFeedback(c, m, offset).ok());
      }
      last = m;
    }
    if (Pick().Part <= 0) return;
    ASSERT_TRUE(DragEndSnap(c, last, offset).ok());
    ASSERT_TRUE(MouseUpCommit(c).ok());
  }

  // A site piece anticlockwise in real mm, shown on layer 1.
  std::pair<int16_t, int16_t> Site(PointXY a, PointXY b, PointXY d, float z = 0.0f) {
    return Obj(kKindPlot, {{"Pt(1)_X", a.X}, {"Pt(1)_Y", a.Y}, {"Pt(2)_X", b.X}, {"Pt(2)_Y", b.Y}, {"Pt(3)_X", d.X},
                           {"Pt(3)_Y", d.Y}, {"Zp(1)", z}, {"Zp(2)", z}, {"Zp(3)", z}, {"Zp(4)", 1.0f},
                           {"KBStyle", 0}, {"KFStyle", 0}});
  }
  int Rows(const std::string& table) {
    auto rs = work.OpenTable(table);
    return rs.ok() ? static_cast<int>(rs->RecordCount().value_or(-1)) : -1;
  }

  UndoRecord undo{0, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  std::optional<FakeWindow> win;
  PointXY offset{};
};

float Px(float n) { return n * 15.0f; }

TEST_F(MouseActionTest, PickTable) {
  // A press 2 pixels beside the end of a line lands on the end.
  auto [line, lineRow] = Line(-1500, 0, 1500, 0);
  PickScene s = Scene();
  PointXY p = W(1500 + Px(2), Px(-2));
  ASSERT_TRUE(PickAtPoint(s, 0, p).ok());
  EXPECT_EQ(Pick(), (PickState{kKindLine, 2, line, lineRow, 2, 0, 0}));
  EXPECT_EQ(p, W(1500, 0));

  // The origin mark (real (0, 0)) over the line's middle takes the body.
  Fields("Layer", 0, {{"OriginVisible", true}});
  s = Scene();
  p = W(Px(2), Px(-1));
  ASSERT_TRUE(PickAtPoint(s, 0, p).ok());
  EXPECT_EQ(Pick(), (PickState{0, kPickOrigin, 1, 0, 0, 0, 0}));
  EXPECT_EQ(p, W(0, 0));
  // Over the line's end it does not.
  Fields("Line", line, {{"Pt(1)_X", 0.0f}});
  s = Scene();
  p = W(Px(1), 0);
  ASSERT_TRUE(PickAtPoint(s, 0, p).ok());
  EXPECT_EQ(Pick().Part, kPickVertex);
  EXPECT_EQ(Pick().Kind, kKindLine);

  // Nothing under the point: the body of nothing, the point unmoved.
  p = W(20000, 5000);
  ASSERT_TRUE(PickAtPoint(s, 0, p).ok());
  EXPECT_EQ(Pick(), (PickState{0, 1, 0, 0, 0, 0, 0}));
  EXPECT_EQ(p, W(20000, 5000));
}

TEST_F(MouseActionTest, StackedOpaquePlanesGoToTheHigherCentre) {
  // Two opaque planes over the same square; the later one is lower.
  const std::array<PointXY, 4> sq{PointXY{0, 0}, {3000, 0}, {3000, 3000}, {0, 3000}};
  auto high = Plane(sq, {5000, 5000, 5000, 5000}, 1);
  auto low = Plane(sq, {2000, 2000, 2000, 2000}, 1);
  Fields("Plane", high.first, {{"Zp(5)", 5000.0f}});
  Fields("Plane", low.first, {{"Zp(5)", 2000.0f}});
  PickScene s = Scene();
  PointXY p = W(1500, 1500);
  ASSERT_TRUE(PickAtPoint(s, 0, p).ok());
  EXPECT_EQ(Pick().Kind, kKindPlane);
  EXPECT_EQ(Pick().Dms, high.first);
  EXPECT_EQ(Pick().Part, kPickBody);
}

TEST_F(MouseActionTest, AHandleOfTheCurrentPlaneWinsOverAPlaneOnTop) {
  const std::array<PointXY, 4> sq{PointXY{0, 0}, {3000, 0}, {3000, 3000}, {0, 3000}};
  auto current = Plane(sq, {2000, 2000, 2000, 2000}, 1);
  auto over = Plane(sq, {5000, 5000, 5000, 5000}, 1);
  Fields("Plane", current.first, {{"Zp(5)", 2000.0f}});
  Fields("Plane", over.first, {{"Zp(5)", 5000.0f}});
  Fields("Layer", 0, {{"NowLB", current.second}});
  PickScene s = Scene();
  s.PlaneOutline = ScenePlaneOutline;
  std::array<PointXY, 5> outline{};
  ScenePlaneOutline(s.Planes[static_cast<size_t>(current.first)], outline);
  PointXY p = outline[4];  // the centre handle of its laid-out face
  ASSERT_TRUE(PickAtPoint(s, 0, p).ok());
  EXPECT_EQ(Pick().Part, kPickHandle);
  EXPECT_EQ(Pick().Dms, current.first);
}

TEST_F(MouseActionTest, SiteAndRoadToolsStartOrRefuse) {
  // Two pieces sharing the side (3000, 0)-(0, 3000): piece A's side 2,
  // piece B's side 3 (corner numbering anticlockwise).
  auto [a, aRow] = Site({0, 0}, {3000, 0}, {0, 3000});
  auto [b, bRow] = Site({3000, 0}, {3000, 3000}, {0, 3000});
  (void)aRow;
  (void)bRow;
  struct Case {
    const char* what;
    int16_t tool;
    PointXY at;  // real mm
    bool runs;
  };
  const Case cases[] = {
      {"site tool on an outer side", kKindPlot, {1500, 0}, true},
      {"site tool on the shared side", kKindPlot, {1500, 1500}, false},
      {"site tool inside a piece", kKindPlot, {700, 700}, false},
      {"site tool on empty paper beside the site", kKindPlot, {-2000, -2000}, false},
      {"road tool on an outer side", kKindRoad, {1500, 0}, true},
      {"road tool on an outline corner", kKindRoad, {0, 0}, true},
      {"road tool inside a piece", kKindRoad, {700, 700}, false},
      {"road tool on empty paper", kKindRoad, {-2000, -2000}, true},
  };
  for (const Case& c : cases) {
    Press(c.tool, W(c.at.X, c.at.Y));
    EXPECT_EQ(Pick().Part > 0, c.runs) << c.what;
  }
  // From the outer side 1 of piece A: the anchors are its corners.
  Press(kKindPlot, W(1500, 0));
  EXPECT_EQ(MouseAction().ClickPoints[3], W(0, 0));
  EXPECT_EQ(MouseAction().ClickPoints[2], W(3000, 0));
  EXPECT_TRUE(MouseAction().FirstMovePending);
  // From an outline corner the road is free.
  Press(kKindRoad, W(0, 0));
  EXPECT_EQ(Pick().Kind, 0);
  EXPECT_GT(Pick().Part, 0);

  // Without a site a free triangle starts anywhere.
  Fields("Plot", a, {{"Disp", false}});
  Fields("Plot", b, {{"Disp", false}});
  Press(kKindPlot, W(-2000, -2000));
  EXPECT_GT(Pick().Part, 0);
}

TEST_F(MouseActionTest, BandGeometry) {
  // The free triangle's apex: equilateral, left of the direction on the screen.
  const PointXY a{1000, 1000}, b{4000, 1000};
  const PointXY apex = FreeTriangleApex(a, b);
  EXPECT_NEAR(apex.X, 2500.0, 0.01);
  EXPECT_NEAR(apex.Y, 1000.0 - 3000.0 * std::sqrt(3.0) / 2, 0.05);  // up the screen
  EXPECT_NEAR(std::hypot(apex.X - a.X, apex.Y - a.Y), 3000.0, 0.05);

  // The road's far side: parallel to the side at the pointer's distance, only
  // on the side's outer (right on the screen) side.
  const PointXY s1{1000, 1000}, s2{4000, 1000};  // rightwards on the screen
  Segment far;
  ASSERT_TRUE(RoadFarSide(s1, s2, PointXY{2000, 1600}, far));
  EXPECT_EQ(far[0], (PointXY{1000, 1600}));
  EXPECT_EQ(far[1], (PointXY{4000, 1600}));
  EXPECT_FALSE(RoadFarSide(s1, s2, PointXY{2000, 400}, far));

  // The margin handles: each moves its sides by the drag in paper mm, never
  // beyond the paper's edge.
  const FrameRect m{10, 10, 10, 10};
  const ClickPointSet drag{PointXY{0, 0}, PointXY{Px(20), Px(-8)}};  // 2 mm right, -0.8 mm down? pixels
  PointXY d{Px(20), Px(-8)};
  ZmnToPaper(d);
  struct Case {
    int16_t handle;
    FrameRect expected;
  };
  const Case cases[] = {
      {10, {10 + d.X, 10, 10, 10}},        {11, {10, 10, 10 - d.X, 10}},        {12, {10, 10 + d.Y, 10, 10}},
      {13, {10 + d.X, 10 + d.Y, 10, 10}},  {14, {10, 10 + d.Y, 10 - d.X, 10}},  {15, {10, 10, 10, 10 - d.Y}},
      {16, {10 + d.X, 10, 10, 10 - d.Y}},  {17, {10, 10, 10 - d.X, 10 - d.Y}},
  };
  for (const Case& c : cases) {
    const FrameRect r = RectHandleDrag(m, drag, c.handle);
    EXPECT_FLOAT_EQ(r.Left, c.expected.Left) << c.handle;
    EXPECT_FLOAT_EQ(r.Top, c.expected.Top) << c.handle;
    EXPECT_FLOAT_EQ(r.Right, c.expected.Right) << c.handle;
    EXPECT_FLOAT_EQ(r.Bottom, c.expected.Bottom) << c.handle;
  }
  const ClickPointSet far_out{PointXY{0, 0}, PointXY{-100000, -100000}};
  const FrameRect clamped = RectHandleDrag(m, far_out, 13);
  EXPECT_EQ(clamped.Left, 0.0f);
  EXPECT_EQ(clamped.Top, 0.0f);
}

TEST_F(MouseActionTest, LineWithShiftFromEmptyPaperStepsBy45Degrees) {
  Press(kKindLine, W(0, 0), 1);
  ASSERT_GT(Pick().Part, 0);
  MouseContext c = Ctx(kKindLine);
  // 30 degrees up from the press, 100 pixels out: goes to 45 degrees.
  const double r = Px(100);
  ASSERT_TRUE(DragFeedback(c, W(Sng(r * std::cos(0.5236)), Sng(r * std::sin(0.5236))), offset).ok());
  const PointXY end = MouseAction().ClickPoints[1];
  PointXY real = end;
  ZmnToReal(real);
  EXPECT_NEAR(std::atan2(real.Y, real.X) * 180 / 3.14159265, 45.0, 0.01);
  // 10 degrees: along the X axis.
  ASSERT_TRUE(DragFeedback(c, W(Sng(r * std::cos(0.1745)), Sng(r * std::sin(0.1745))), offset).ok());
  real = MouseAction().ClickPoints[1];
  ZmnToReal(real);
  EXPECT_NEAR(real.Y, 0.0, 0.01);
}

TEST_F(MouseActionTest, BandsStayWithin3PixelsAndStopAtRules) {
  // Within 3 pixels of the press nothing moves.
  Press(kKindLine, W(0, 0));
  MouseContext c = Ctx(kKindLine);
  ASSERT_TRUE(DragFeedback(c, W(Px(3), 0), offset).ok());
  EXPECT_EQ(MouseAction().ClickPoints[1], W(0, 0));
  EXPECT_TRUE(win->dc.calls.empty());
  ASSERT_TRUE(DragFeedback(c, W(Px(10), 0), offset).ok());
  EXPECT_EQ(MouseAction().ClickPoints[1], W(Px(10), 0));
  // Back near the press: the band stays where it was.
  ASSERT_TRUE(DragFeedback(c, W(Px(1), 0), offset).ok());
  EXPECT_EQ(MouseAction().ClickPoints[1], W(Px(10), 0));

  // A triangle from a site side follows only outwards.
  Site({0, 0}, {3000, 0}, {0, 3000});
  Press(kKindPlot, W(1500, 0));
  ASSERT_GT(Pick().Part, 0);
  MouseContext site = Ctx(kKindPlot);
  ASSERT_TRUE(DragFeedback(site, W(1500, -1000), offset).ok());
  EXPECT_EQ(MouseAction().ClickPoints[1], W(1500, -1000));
  ASSERT_TRUE(DragFeedback(site, W(1500, 1000), offset).ok());  // inside: stays
  EXPECT_EQ(MouseAction().ClickPoints[1], W(1500, -1000));
}

TEST_F(MouseActionTest, ReleaseRuleByTool) {
  struct Case {
    const char* what;
    int16_t tool;
    std::vector<PointXY> moves;  // offsets from the press, pixels
    bool creates;
  };
  const Case cases[] = {
      {"line released 2 pixels away", kKindLine, {{2, 0}}, false},
      {"line dragged 10 pixels", kKindLine, {{10, 0}}, true},
      {"line dragged out and back to 2 pixels", kKindLine, {{10, 0}, {2, 0}}, true},
      {"compass out of the box and released 1 pixel away", kKindCompas, {{10, 0}, {1, 0}}, true},
      {"compass clicked", kKindCompas, {}, false},
      {"path 50 pixels wide, none high", kKindPath, {{50, 0}}, false},
      {"path 50 by 20 pixels", kKindPath, {{50, 20}}, true},
      {"marker clicked", kKindMarker, {}, true},
      {"table clicked", kKindTable, {}, false},
  };
  for (const Case& c : cases) {
    win->registered = 0;
    const PointXY press = W(-5000, -5000);
    Press(c.tool, press);
    ASSERT_GT(Pick().Part, 0) << c.what;
    MouseContext ctx = Ctx(c.tool);
    PointXY last = press;
    for (const PointXY& m : c.moves) {
      last = PointXY{press.X + Px(m.X), press.Y + Px(m.Y)};
      ASSERT_TRUE(DragFeedback(ctx, last, offset).ok());
    }
    ASSERT_TRUE(DragEndSnap(ctx, last, offset).ok());
    ASSERT_TRUE(MouseUpCommit(ctx).ok());
    EXPECT_EQ(win->registered, c.creates ? 1 : 0) << c.what;
    EXPECT_EQ(Pick().Part, 0) << c.what;
  }
  // The compass keeps the band's end, not the release point.
  EXPECT_EQ(MouseAction().ClickPoints[1], MouseAction().ClickPoints[0]);
}

TEST_F(MouseActionTest, ReleaseSnapsOntoAnotherObjectOnlyBeyond3Pixels) {
  Line(3000, 0, 3000, 3000);
  // A line drawn to 2 pixels beside the other line's end lands on it.
  Press(kKindLine, W(0, 0));
  Drag(kKindLine, {W(3000 - Px(2), Px(2))});
  ASSERT_EQ(win->registered, 1);
  EXPECT_EQ(win->registeredClicks[1], W(3000, 0));
  // A release snapped back onto the press point counts as a drag.
  win->registered = 0;
  Press(kKindLine, W(3000, 0));
  MouseContext c = Ctx(kKindLine);
  ASSERT_TRUE(DragFeedback(c, W(3000 + Px(10), 0), offset).ok());
  ASSERT_TRUE(DragEndSnap(c, W(3000 + Px(1), Px(1)), offset).ok());
  // The band ended 10 pixels away: the release (1 pixel off the end) snaps
  // onto the end, which is the press point.
  EXPECT_TRUE(MouseAction().EndedOnStart);
  ASSERT_TRUE(MouseUpCommit(c).ok());
  EXPECT_EQ(win->registered, 1);
  EXPECT_FALSE(MouseAction().EndedOnStart);
}

TEST_F(MouseActionTest, BranchTable) {
  using B = MouseBranch;
  struct Case {
    bool drag;
    int16_t tool;
    int16_t kind;
    int16_t part;
    B branch;
  };
  const Case cases[] = {
      {true, 2, 0, 1, B::NewObject},        {true, 9, 9, 1, B::NewObject},       {true, 0, 2, 1, B::MoveSelection},
      {true, 0, 7, 2, B::MoveSelection},    {true, 0, 0, 4, B::OriginMove},      {true, 0, 0, 5, B::MarginResize},
      {true, 0, 0, 1, B::WindowSelect},     {false, 9, 0, 1, B::NewMarker},      {false, 1, 0, 1, B::NoObject},
      {false, 7, 7, 2, B::NoObject},        {false, 0, 5, 1, B::ClickSelect},    {false, 0, 0, 5, B::MarginReleased},
      {false, 0, 0, 4, B::NothingClicked},  {false, 0, 0, 1, B::NothingClicked},
  };
  for (const Case& c : cases) {
    PickState p;
    p.Kind = c.kind;
    p.Part = c.part;
    EXPECT_EQ(MouseUpBranch(c.drag, c.tool, p), c.branch) << c.drag << " " << c.tool << " " << c.kind << " " << c.part;
  }
}

TEST_F(MouseActionTest, SelectionToolClickWindowAndEmptyPaper) {
  auto [l1, r1] = Line(0, 0, 3000, 0);
  auto [l2, r2] = Line(0, 6000, 3000, 6000);
  (void)l1;
  (void)l2;
  ASSERT_TRUE(ObjectListRebuild(work, 1).ok());
  // A click on a line selects it alone and makes it current.
  Press(0, W(1500, 0));
  Drag(0, {});
  auto sel = SelectionRows(work, "FcsObj");
  ASSERT_TRUE(sel.ok());
  ASSERT_EQ(sel->size(), 1u);
  EXPECT_EQ((*sel)[0].Lns, r1);
  // A window round the second line selects it instead.
  Press(0, W(-1000, 7000));
  Drag(0, {W(4000, 5000)});
  sel = SelectionRows(work, "FcsObj");
  ASSERT_EQ(sel->size(), 1u);
  EXPECT_EQ((*sel)[0].Lns, r2);
  EXPECT_EQ(win->registered, 0);
  EXPECT_EQ(undo[kUndoCode], -1);  // nothing to undo after selecting
  // A click on empty paper empties the selection.
  Press(0, W(-8000, -8000));
  Drag(0, {});
  sel = SelectionRows(work, "FcsObj");
  EXPECT_TRUE(sel->empty());
}

TEST_F(MouseActionTest, DragOfASelectedLineCommitsTheMove) {
  auto [line, row] = Line(0, 0, 3000, 0);
  (void)row;
  Press(0, W(1500, 0));
  ASSERT_EQ(Pick().Kind, kKindLine);
  Drag(0, {W(1500, Px(-10)), W(1500, -1000)});
  EXPECT_EQ(undo[kUndoCode], 8);
  EXPECT_TRUE(win->changed);
  // The line table holds the moved line, RetObj the line as it was.
  auto t = Open("Line");
  ASSERT_TRUE(t.MoveTo(line).ok());
  EXPECT_FLOAT_EQ(t.Single("Pt(1)_Y").value_or(0), -1000.0f);
  EXPECT_FLOAT_EQ(t.Single("Pt(2)_Y").value_or(0), -1000.0f);
  EXPECT_FLOAT_EQ(t.Single("Pt(2)_X").value_or(0), 3000.0f);
  auto ret = SelectionRows(work, "RetObj");
  ASSERT_TRUE(ret.ok());
  ASSERT_EQ(ret->size(), 1u);
  EXPECT_EQ((*ret)[0].P.Pt[0], W(0, 0));
}

// Shift taken during a handle drag that started without it turns the
// selection about the grabbed object's own first vertex (not about the
// drawing's origin).
TEST_F(MouseActionTest, ShiftTakenDuringAHandleDragTurnsAboutTheObjectItself) {
  auto [line, row] = Line(1000, 1000, 4000, 1000);
  (void)row;
  Press(0, W(4000, 1000));
  ASSERT_EQ(Pick().Kind, kKindLine);
  ASSERT_EQ(Pick().Part, kPickVertex);
  MouseContext c = Ctx(0);
  ASSERT_TRUE(DragFeedback(c, W(4000, 1500), offset).ok());
  Pick().Shift = 1;  // as the window takes it from each mouse move
  ASSERT_TRUE(DragFeedback(c, W(1000, 4000), offset).ok());
  ASSERT_TRUE(DragEndSnap(c, W(1000, 4000), offset).ok());
  ASSERT_TRUE(MouseUpCommit(c).ok());
  auto t = Open("Line");
  ASSERT_TRUE(t.MoveTo(line).ok());
  EXPECT_NEAR(t.Single("Pt(1)_X").value_or(-1), 1000.0f, 1.0f) << "the turn moved the line's first end";
  EXPECT_NEAR(t.Single("Pt(1)_Y").value_or(-1), 1000.0f, 1.0f) << "the turn moved the line's first end";
  EXPECT_NEAR(t.Single("Pt(2)_X").value_or(-1), 1000.0f, 1.0f);
  EXPECT_NEAR(t.Single("Pt(2)_Y").value_or(-1), 4000.0f, 1.0f);
}

TEST_F(MouseActionTest, ASiteDragRefusedFromItsFirstStepChangesNothing) {
  auto site_row_ = Site({0, 0}, {3000, 0}, {0, 3000});
  auto site = std::get<0>(site_row_);
  auto row = std::get<1>(site_row_);
  (void)row;
  const std::array<const char*, 6> cols{"Pt(1)_X", "Pt(1)_Y", "Pt(2)_X", "Pt(2)_Y", "Pt(3)_X", "Pt(3)_Y"};
  auto read = [&] {
    std::array<float, 6> v{};
    auto t = Open("Plot");
    EXPECT_TRUE(t.MoveTo(site).ok());
    for (size_t i = 0; i < cols.size(); ++i) v[i] = t.Single(cols[i]).value_or(-1);
    return v;
  };
  const auto before = read();
  // Corner 3 dragged across side 1: every step is refused.
  Press(0, W(0, 3000));
  ASSERT_EQ(Pick().Part, kPickVertex);
  Drag(0, {W(0, -1000), W(100, -2000)});
  EXPECT_EQ(undo[kUndoRefusal], 1);
  EXPECT_EQ(read(), before);
  EXPECT_EQ(undo[kUndoCode], -1);  // nothing to undo
  // A step accepted before a refused one commits the accepted position.
  Press(0, W(0, 3000));
  Drag(0, {W(0, 4000), W(0, -1000)});
  EXPECT_FLOAT_EQ(read()[5], 4000.0f);
  EXPECT_EQ(undo[kUndoCode], 7);
}

TEST_F(MouseActionTest, PlaneFromAnEdgeNeedsWidth) {
  const std::array<PointXY, 4> sq{PointXY{0, 0}, {3000, 0}, {3000, 0}, {0, 0}};
  // A vertical face seen in plan along y = 0 ... and a flat one.
  auto flat = Plane({PointXY{0, 3000}, {3000, 3000}, {3000, 6000}, {0, 6000}}, {0, 0, 0, 0});
  (void)sq;
  // Dragging the flat plane's edge 1 along itself: no width, nothing.
  Press(kKindPlane, W(1500, 3000));
  ASSERT_EQ(Pick().Kind, kKindPlane);
  ASSERT_EQ(Pick().SubIndex, 1);
  Drag(kKindPlane, {W(1500 + Px(20), 3000)});
  EXPECT_EQ(win->registered, 0);
  // Outwards: a new plane.
  Press(kKindPlane, W(1500, 3000));
  Drag(kKindPlane, {W(1500, 3000 - Px(20))});
  EXPECT_EQ(win->registered, 1);
  (void)flat;
}

}  // namespace
}  // namespace hgn::testing
