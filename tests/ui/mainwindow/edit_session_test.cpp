// An editing session on the real main window, driven as an architect drives
// it: lines and walls drawn with the mouse, then the cross cut, the plane
// cut, the stacking order and the move dialog through the menus, the keys
// and the palette buttons, with undo and redo, the layer window's grid
// following; and the conditional paste dialog typed into.
// The tables are checked after each step against values worked out here;
// with HGN_SHOT_DIR set the main window is saved there after the steps
// (scripts/edit-session runs this under a virtual X server).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "dialogs/move_dialog.h"
#include "dialogs/paste_dialog.h"
#include "edit/copy_store.h"
#include "geometry/coords.h"
#include "model/object_list.h"
#include "model/pick_state.h"
#include "model/tables.h"
#include "ui/document/doc_window.h"
#include "ui/mainwindow/grid_panels.h"
#include "ui/mainwindow/main_menus.h"
#include "ui/mainwindow/main_palettes.h"
#include "ui/mainwindow/main_window.h"
#include "ui/mainwindow/menu_table.h"
#include "ui/support/dialog_answer.h"
#include "ui/support/mouse_fixture.h"

namespace hgn {
namespace {

// Real millimetres of a segment's ends.
struct Seg {
  PointXY a, b;
};

// Where the unbounded lines through two segments cross (none when parallel).
std::optional<PointXY> LinesCross(const Seg& s, const Seg& t) {
  const double dx1 = s.b.X - s.a.X, dy1 = s.b.Y - s.a.Y;
  const double dx2 = t.b.X - t.a.X, dy2 = t.b.Y - t.a.Y;
  const double den = dx1 * dy2 - dy1 * dx2;
  if (std::abs(den) < 1e-9) return std::nullopt;
  const double u = ((t.a.X - s.a.X) * dy2 - (t.a.Y - s.a.Y) * dx2) / den;
  return PointXY{static_cast<float>(s.a.X + u * dx1), static_cast<float>(s.a.Y + u * dy1)};
}

double Dist(PointXY p, PointXY q) { return std::hypot(double(p.X) - q.X, double(p.Y) - q.Y); }

// Whether x lies on the segment (within a millimetre).
bool OnSeg(const Seg& s, PointXY x) { return std::abs(Dist(s.a, x) + Dist(x, s.b) - Dist(s.a, s.b)) < 1.0; }

// A line cut at x: its end nearer to x moves there (end 1 on a tie).
Seg CutAt(const Seg& s, PointXY x) { return Dist(s.a, x) > Dist(s.b, x) ? Seg{s.a, x} : Seg{x, s.b}; }

// One millimetre: the mouse places points on whole pixels and the window
// keeps them in its own units, so values are compared to the millimetre.
constexpr float kMm = 1.0f;

class EditSession : public testing::MouseWindowTest {
 protected:
  void SetUp() override {
    MouseWindowTest::SetUp();
    CopyStoreCurrent() = 0;
    main->resize(1280, 900);
    main->Panels().DockBarPalettes();
    doc->SubWindow()->showMaximized();
    QApplication::processEvents();
    // The layer window, whose grid shows the current object (View menu row 1).
    Menu(kMenuDisp, 1);
  }
  void TearDown() override {
    CopyStoreCurrent() = 0;
    MouseWindowTest::TearDown();
  }

  void Tool(int16_t kind) {
    QTest::mouseClick(main->Palettes().Tool(kind), Qt::LeftButton);
    QApplication::processEvents();
  }
  void DragReal(PointXY from, PointXY to, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    Drag(PixelOf(from), PixelOf(to), mods, 10);
  }
  void ClickReal(PointXY at) { Click(PixelOf(at)); }
  void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    doc->Zumen()->setFocus();
    QTest::keyClick(doc->Zumen(), key, mods);
    QApplication::processEvents();
  }
  void Menu(int16_t menu, int16_t row) {
    main->Menus().PBClick(menu, row);
    QApplication::processEvents();
  }
  void Button(QToolButton* b) {
    ASSERT_TRUE(b->isEnabled()) << b->toolTip().toStdString();
    QTest::mouseClick(b, Qt::LeftButton);
    QApplication::processEvents();
  }
  int64_t Scalar(const std::string& sql) {
    auto v = Work().Scalar(sql);
    EXPECT_TRUE(v.ok()) << sql;
    return v.ok() ? v->asInt() : -1;
  }
  // The ids of the shown rows of a kind on layer 1, in id order.
  std::vector<int16_t> ShownIds(int16_t kind) {
    std::vector<int16_t> out;
    auto t = Work().OpenTable(std::string(KindTableName(kind)));
    if (!t.ok()) return out;
    for (int64_t p = 1; t->MoveTo(p).ok() && !t->Eof(); ++p)
      if (t->Bool("Disp").value_or(false) && t->Int16("LayerNo").value_or(0) == 1) out.push_back(int16_t(p));
    return out;
  }
  PointXY Pt(int16_t kind, int16_t id, int i) {
    auto t = Work().OpenTable(std::string(KindTableName(kind)));
    EXPECT_TRUE(t.ok() && t->MoveTo(id).ok());
    const std::string n = std::to_string(i);
    return PointXY{t->Single("Pt(" + n + ")_X").value_or(-1e9f), t->Single("Pt(" + n + ")_Y").value_or(-1e9f)};
  }
  float Z(int16_t id, int i) {
    auto t = Work().OpenTable("Plane");
    EXPECT_TRUE(t.ok() && t->MoveTo(id).ok());
    return t->Single("Zp(" + std::to_string(i) + ")").value_or(-1e9f);
  }
  Seg LineSeg(int16_t id) { return Seg{Pt(kKindLine, id, 1), Pt(kKindLine, id, 2)}; }
  static void ExpectNear(PointXY got, PointXY want, const char* what, float within = kMm) {
    EXPECT_NEAR(got.X, want.X, within) << what;
    EXPECT_NEAR(got.Y, want.Y, within) << what;
  }
  // Where the mouse put a point: within a pixel of where it was aimed.
  void ExpectDrawn(PointXY got, PointXY aimed, const char* what) { ExpectNear(got, aimed, what, RealPerPixel()); }
  void ExpectLine(int16_t id, const Seg& want, const char* what) {
    ExpectNear(Pt(kKindLine, id, 1), want.a, what);
    ExpectNear(Pt(kKindLine, id, 2), want.b, what);
  }
  // The list's objects from row 1 on: (kind, id).
  std::vector<std::pair<int16_t, int16_t>> ListRows() {
    std::vector<std::pair<int16_t, int16_t>> out;
    auto lb = Work().OpenTable(LBTable(1));
    if (!lb.ok()) return out;
    for (int64_t p = 1; lb->MoveTo(p).ok() && !lb->Eof(); ++p)
      out.emplace_back(lb->Int16("Obj").value_or(-1), lb->Int16("Dms").value_or(-1));
    return out;
  }
  std::vector<int16_t> SelectionLns() {
    std::vector<int16_t> out;
    auto f = Work().OpenTable("FcsObj");
    if (!f.ok()) return out;
    for (int64_t p = 0; f->MoveTo(p).ok() && !f->Eof(); ++p) out.push_back(f->Int16("Lns").value_or(-1));
    return out;
  }
  int16_t NowLB() { return static_cast<int16_t>(Scalar("SELECT \"NowLB\" FROM \"Layer\" WHERE \"_ord\" = 0")); }
  // A value of the layer window's grid, as a number (its thousands commas dropped).
  double GridNumber(const char* caption) {
    PropertyGrid& g = main->Palettes().Grids().ObjectGrid();
    const int32_t row = g.RowOf(QString::fromLatin1(caption));
    EXPECT_GE(row, 0) << caption;
    bool ok = false;
    const double v = QString(g.Value(row)).remove(QLatin1Char(',')).toDouble(&ok);
    EXPECT_TRUE(ok) << caption << " " << g.Value(row).toStdString();
    return v;
  }
  void Shot(const char* name) {
    const QString dir = qEnvironmentVariable("HGN_SHOT_DIR");
    if (dir.isEmpty()) return;
    QApplication::processEvents();
    main->grab().save(QDir(dir).filePath(QString::fromLatin1(name) + QStringLiteral(".png")));
  }
  // The layer window (a panel of its own beside the main window).
  void GridShot(const char* name) {
    const QString dir = qEnvironmentVariable("HGN_SHOT_DIR");
    if (dir.isEmpty()) return;
    QWidget* panel = main->Palettes().Grids().ObjectTable().window();
    for (QWidget* p = &main->Palettes().Grids().ObjectTable(); p != nullptr; p = p->parentWidget())
      if (auto* dock = qobject_cast<QDockWidget*>(p)) {
        dock->setFloating(true);
        dock->resize(300, 560);  // tall enough for the line's rows
        panel = dock;
      }
    QApplication::processEvents();
    panel->grab().save(QDir(dir).filePath(QString::fromLatin1(name) + QStringLiteral(".png")));
  }
};

TEST_F(EditSession, CrossCutStackingAndPlaneCutThroughMenusKeysAndPalette) {
  // Two lines drawn with the line tool: a long one across and one upright
  // that runs through it.
  Tool(kKindLine);
  DragReal({-9000, 2000}, {6000, 2000});
  DragReal({1000, -6000}, {1000, 5000});
  const std::vector<int16_t> lines = ShownIds(kKindLine);
  ASSERT_EQ(lines.size(), 2u);
  const int16_t l1 = lines[0], l2 = lines[1];
  const Seg s1 = LineSeg(l1), s2 = LineSeg(l2);
  ExpectDrawn(s1.a, {-9000, 2000}, "drawn line 1");
  ExpectDrawn(s2.b, {1000, 5000}, "drawn line 2");
  // Where they meet, and each cut back to it at its nearer end.
  const std::optional<PointXY> x = LinesCross(s1, s2);
  ASSERT_TRUE(x.has_value());
  ASSERT_TRUE(OnSeg(s1, *x) && OnSeg(s2, *x));
  const Seg cut1 = CutAt(s1, *x), cut2 = CutAt(s2, *x);
  // (the hand-worked figures: line 1 keeps its left end, line 2 its lower one)
  ExpectDrawn(cut1.a, {-9000, 2000}, "cut line 1 keeps");
  ExpectDrawn(cut2.a, {1000, -6000}, "cut line 2 keeps");
  Shot("edit_1_two_lines");

  // Ctrl+A: both selected; the upright line, drawn last, stays current.
  Tool(0);
  Key(Qt::Key_A, Qt::ControlModifier);
  ASSERT_EQ(Scalar("SELECT COUNT(*) FROM \"FcsObj\""), 2);
  ASSERT_EQ(ListRows().at(static_cast<size_t>(NowLB() - 1)), (std::pair<int16_t, int16_t>{kKindLine, l2}));
  // The cross cut is offered on the palette; TransForm's first row runs it.
  EXPECT_TRUE(main->Palettes().MButton(9)->isEnabled());
  Menu(kMenuTransForm, 0);
  ExpectLine(l1, cut1, "cut from the menu: line 1");
  ExpectLine(l2, cut2, "cut from the menu: line 2");
  EXPECT_EQ(doc->UndoRec()[kUndoCode], 7);
  EXPECT_TRUE(doc->DBChanged());
  // The layer window's grid shows the current line as it now is.
  EXPECT_NEAR(GridNumber("X(2)"), cut2.b.X, kMm);
  EXPECT_NEAR(GridNumber("Y(2)"), cut2.b.Y, kMm);
  EXPECT_NEAR(GridNumber("Length"), Dist(cut2.a, cut2.b), kMm);
  Shot("edit_2_cross_cut");
  GridShot("edit_2_cross_cut_layer_window");

  // Ctrl+Z undoes the cut, Ctrl+Z again redoes it, a third time undoes it.
  Key(Qt::Key_Z, Qt::ControlModifier);
  ExpectLine(l1, s1, "undo: line 1");
  ExpectLine(l2, s2, "undo: line 2");
  EXPECT_NEAR(GridNumber("Y(2)"), s2.b.Y, kMm);
  Key(Qt::Key_Z, Qt::ControlModifier);
  ExpectLine(l1, cut1, "redo: line 1");
  ExpectLine(l2, cut2, "redo: line 2");
  EXPECT_NEAR(GridNumber("Y(2)"), cut2.b.Y, kMm);
  Key(Qt::Key_Z, Qt::ControlModifier);
  ExpectLine(l2, s2, "undo again: line 2");
  // Ctrl+E (the TransForm row's key) cuts the same way; the palette button
  // then cuts nothing more, the lines already meeting.
  Key(Qt::Key_E, Qt::ControlModifier);
  ExpectLine(l1, cut1, "cut by key: line 1");
  ExpectLine(l2, cut2, "cut by key: line 2");
  Button(main->Palettes().MButton(9));
  ExpectLine(l1, cut1, "cut again: line 1");
  ExpectLine(l2, cut2, "cut again: line 2");

  // Stacking order: a click on line 1 selects it alone; Ctrl+J (Option row 6)
  // brings it to the front, Ctrl+K (row 7) sends it to the back again.
  ClickReal(PointXY{(cut1.a.X + cut1.b.X) / 2, cut1.a.Y});
  ASSERT_EQ(SelectionLns(), (std::vector<int16_t>{1}));
  const std::pair<int16_t, int16_t> first{kKindLine, l1}, second{kKindLine, l2};
  ASSERT_EQ(ListRows(), (std::vector<std::pair<int16_t, int16_t>>{first, second}));
  Key(Qt::Key_J, Qt::ControlModifier);
  EXPECT_EQ(ListRows(), (std::vector<std::pair<int16_t, int16_t>>{second, first}));
  EXPECT_EQ(SelectionLns(), (std::vector<int16_t>{2}));
  EXPECT_EQ(NowLB(), 2);
  // Nothing to undo after a change of the order: Ctrl+Z changes nothing.
  EXPECT_EQ(doc->UndoRec()[kUndoCode], -1);
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(ListRows(), (std::vector<std::pair<int16_t, int16_t>>{second, first}));
  ExpectLine(l1, cut1, "after stacking: line 1");
  Key(Qt::Key_K, Qt::ControlModifier);
  EXPECT_EQ(ListRows(), (std::vector<std::pair<int16_t, int16_t>>{first, second}));
  EXPECT_EQ(SelectionLns(), (std::vector<int16_t>{1}));
  EXPECT_EQ(NowLB(), 1);
  // The edit palette's front button does what Ctrl+J does.
  Button(main->Palettes().EButton(6));
  EXPECT_EQ(ListRows(), (std::vector<std::pair<int16_t, int16_t>>{second, first}));
  Shot("edit_3_stacking");

  // The move dialog (TransForm row 6) on line 2 alone: 500 to the right; the
  // layer window's grid follows the move and its undo.
  ClickReal(PointXY{cut2.a.X, (cut2.a.Y + cut2.b.Y) / 2});
  ASSERT_EQ(Scalar("SELECT \"Dms\" FROM \"FcsObj\""), l2);
  const bool moved = testing::OpenAndAnswer<MoveFrm>(
      main, [&] { Menu(kMenuTransForm, 6); },
      [&](MoveFrm& d) {
        testing::TypeInto(d.Box(0), QStringLiteral("500"), true);
        testing::TypeInto(d.Box(1), QStringLiteral("0"), true);
        QTest::mouseClick(d.OkButton(), Qt::LeftButton);
        EXPECT_FALSE(d.isVisible());
      });
  ASSERT_TRUE(moved);
  const Seg movedLine{{cut2.a.X + 500, cut2.a.Y}, {cut2.b.X + 500, cut2.b.Y}};
  ExpectLine(l2, movedLine, "moved line 2");
  EXPECT_NEAR(GridNumber("X(1)"), movedLine.a.X, kMm);
  EXPECT_NEAR(GridNumber("CenterX"), movedLine.a.X, kMm);
  Key(Qt::Key_Z, Qt::ControlModifier);
  ExpectLine(l2, cut2, "move undone: line 2");
  EXPECT_NEAR(GridNumber("X(1)"), cut2.a.X, kMm);

  // Two walls drawn with the plane tool, each an upright square on its
  // dragged base: one along y = -1000, one across it at x = 5000.
  Tool(kKindPlane);
  DragReal({2000, -1000}, {8000, -1000});
  DragReal({5000, -3000}, {5000, 3000});
  const std::vector<int16_t> planes = ShownIds(kKindPlane);
  ASSERT_EQ(planes.size(), 2u);
  const int16_t wa = planes[0], wb = planes[1];
  std::array<PointXY, 4> b0{};
  std::array<float, 4> bz{};
  for (int i = 0; i < 4; ++i) {
    b0[size_t(i)] = Pt(kKindPlane, wb, i + 1);
    bz[size_t(i)] = Z(wb, i + 1);
  }
  // Wall B's base runs from corner 1 to corner 2, its top from corner 3 back
  // to corner 4.
  ExpectDrawn(b0[0], {5000, -3000}, "wall B corner 1");
  ExpectDrawn(b0[1], {5000, 3000}, "wall B corner 2");
  ExpectNear(b0[2], b0[1], "wall B corner 3 over corner 2");
  ExpectNear(b0[3], b0[0], "wall B corner 4 over corner 1");
  ASSERT_GT(bz[2], bz[0]);
  // A window round both walls selects them; wall B, drawn last, is current.
  Tool(0);
  DragReal({1500, 4000}, {8500, -4000});
  ASSERT_EQ(Scalar("SELECT COUNT(*) FROM \"FcsObj\""), 2);
  ASSERT_EQ(Scalar("SELECT COUNT(*) FROM \"FcsObj\" WHERE \"Obj\" = 7"), 2);
  ASSERT_EQ(ListRows().at(static_cast<size_t>(NowLB() - 1)), (std::pair<int16_t, int16_t>{kKindPlane, wb}));
  // Wall B alone is cut by wall A's face: its far corner (corner 2, 4000
  // from the face against 2000 for corner 1) is kept with the corner over
  // it, and corners 1 and 4 move along the sides onto the face, to where
  // wall B's base meets A's.
  const Seg aBase{Pt(kKindPlane, wa, 1), Pt(kKindPlane, wa, 2)};
  const std::optional<PointXY> meet = LinesCross(aBase, Seg{b0[0], b0[1]});
  ASSERT_TRUE(meet.has_value());
  ExpectDrawn(*meet, {5000, -1000}, "the walls meet");
  const std::array<PointXY, 4> aBefore{Pt(kKindPlane, wa, 1), Pt(kKindPlane, wa, 2), Pt(kKindPlane, wa, 3),
                                       Pt(kKindPlane, wa, 4)};
  Shot("edit_4_two_walls");
  // Offered on the palette (the plane cut button), run from TransForm row 3.
  EXPECT_TRUE(main->Palettes().MButton(12)->isEnabled());
  Menu(kMenuTransForm, 3);
  ExpectNear(Pt(kKindPlane, wb, 1), *meet, "cut wall B corner 1");
  ExpectNear(Pt(kKindPlane, wb, 2), b0[1], "cut wall B corner 2");
  ExpectNear(Pt(kKindPlane, wb, 3), b0[2], "cut wall B corner 3");
  ExpectNear(Pt(kKindPlane, wb, 4), *meet, "cut wall B corner 4");
  EXPECT_NEAR(Z(wb, 1), bz[0], kMm);
  EXPECT_NEAR(Z(wb, 4), bz[3], kMm);
  for (int i = 0; i < 4; ++i) ExpectNear(Pt(kKindPlane, wa, i + 1), aBefore[size_t(i)], "wall A untouched");
  EXPECT_EQ(doc->UndoRec()[kUndoCode], 7);
  EXPECT_EQ(Scalar("SELECT \"SLCng\" <> 0 FROM \"Layer\" WHERE \"_ord\" = 0"), 1);
  Shot("edit_5_plane_cut");
  // Ctrl+Z gives wall B its corners back; Ctrl+Z again cuts it again.
  Key(Qt::Key_Z, Qt::ControlModifier);
  for (int i = 0; i < 4; ++i) ExpectNear(Pt(kKindPlane, wb, i + 1), b0[size_t(i)], "undo: wall B");
  Key(Qt::Key_Z, Qt::ControlModifier);
  ExpectNear(Pt(kKindPlane, wb, 1), *meet, "redo: wall B corner 1");
  ExpectNear(Pt(kKindPlane, wb, 4), *meet, "redo: wall B corner 4");
  // The lines were not touched by any of it.
  ExpectLine(l1, cut1, "at the end: line 1");
  ExpectLine(l2, cut2, "at the end: line 2");
}

// The Edit menu's conditional paste, its dialog typed into: three copies of
// a drawn line, each the typed offset from the one before; one Ctrl+Z takes
// all three away and a second brings them back.
TEST_F(EditSession, TheConditionalPasteDialogPastesThreeCopiesAndOneUndoTakesThemAway) {
  Tool(kKindLine);
  DragReal({-6000, 3000}, {-1000, 3000});
  ASSERT_EQ(ShownIds(kKindLine).size(), 1u);
  const int16_t l = ShownIds(kKindLine)[0];
  const Seg s = LineSeg(l);
  Tool(0);
  Key(Qt::Key_C, Qt::ControlModifier);  // the line, selected since it was drawn
  ASSERT_EQ(Scalar("SELECT COUNT(*) FROM \"FcsObj\""), 1);

  // The Edit menu's conditional paste; in its dialog the offset typed along
  // the axes and the count, then OK.
  const bool answered = testing::OpenAndAnswer<PstFrm>(
      main, [&] { Menu(kMenuEdit, 5); },
      [&](PstFrm& d) {
        // The line has a direction: the along and across boxes are offered too.
        EXPECT_TRUE(d.Box(2)->isEnabled());
        testing::TypeInto(d.Box(0), QStringLiteral("1,500"), true);
        testing::TypeInto(d.Box(1), QStringLiteral("-2000"), true);
        // The line's direction for the paste is its right-hand normal, -Y for a
        // line drawn towards +X: along it the offset is 2000.
        EXPECT_EQ(d.Box(2)->text().remove(QLatin1Char(',')), QStringLiteral("2000"));
        testing::TypeInto(d.CountBox(), QStringLiteral("3"));
        const QString dir = qEnvironmentVariable("HGN_SHOT_DIR");
        if (!dir.isEmpty()) d.grab().save(QDir(dir).filePath(QStringLiteral("edit_6_paste_dialog.png")));
        QTest::mouseClick(d.OkButton(), Qt::LeftButton);
        EXPECT_FALSE(d.isVisible());
      });
  ASSERT_TRUE(answered);

  // Three new lines, the k-th shifted k times by (1500, -2000); they are the selection.
  const std::vector<int16_t> after = ShownIds(kKindLine);
  ASSERT_EQ(after.size(), 4u);
  EXPECT_EQ(after[0], l);
  for (int k = 1; k <= 3; ++k) {
    const PointXY by{1500.0f * k, -2000.0f * k};
    const Seg want{{s.a.X + by.X, s.a.Y + by.Y}, {s.b.X + by.X, s.b.Y + by.Y}};
    ExpectLine(after[size_t(k)], want, "pasted copy");
  }
  ExpectLine(l, s, "the copied line stays");
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM \"FcsObj\""), 3);
  EXPECT_EQ(doc->UndoRec()[kUndoCode], 4);
  EXPECT_TRUE(shell.messages.empty());
  Shot("edit_7_conditional_paste");

  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(ShownIds(kKindLine), (std::vector<int16_t>{l}));
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(ShownIds(kKindLine), after);
}

}  // namespace
}  // namespace hgn
