// A seeded random walk over what a user does in the started program, every
// input through the X server: drawing with the tool palette and the mouse,
// click and window selection, drags of a selected body, values typed into
// the layer window's grid, the toolbar's zoom list, layer tabs, undo and
// redo, copy, cut and paste, window resizes at the whole-page zoom, delete, select all and the move, flip/rotate,
// enlarge/shrink and conditional paste dialogs, drags of a line's or an arc's
// handles, new objects entered from the keyboard, planes, and the
// registration of paths and solids. After every step it checks what holds whatever
// the step was:
//   - the selection names only shown objects of the current layer, and the
//     object list names exactly the shown objects of the current layer;
//   - the unexpected-error message never shows; every stored number is finite;
//   - a step that changed the kind tables is offered for undo, undo gives
//     back the tables of before it and redo those of after it;
//   - a drag of a selected body by d pixels, with nothing near enough to
//     snap to, moves it by d times the real length of a pixel at the zoom
//     shown; a move dialog's offset d moves the selection by d; a handle
//     dragged by d goes d pixels away and the other points stay;
//   - a keyed-in object is the tool's figure about the middle of the view;
//     a registration makes the free selected objects members of one group;
//   - the selection (the list flags and the selection table alike) is what
//     the walk's own model says the step leaves: a click selects what lies
//     under the pointer with its owner and members, a window what lies
//     wholly inside, select all every shown object of the layer; a typed
//     edit, a refused one and a dialog keep the selection, widened over the
//     whole site and its roads when it holds a site piece;
//   - nothing outside the selection changes: every row of every kind table
//     of an object neither selected before or after the step nor taken
//     along (the site and its roads with a site piece, the members and
//     owners of a group) stays byte for byte;
//   - the site stays whole (corners shared by its pieces and its roads stay
//     together), and after an edit of a site or a road its regulation lines
//     are off, in the menu and the Layer row, or what a fresh computation
//     gives;
//   - a marker set on the shown 5 m or 10 m line records that line.
// Every tenth step (HGN_RANDOM_FRESH_EVERY), after each save and at its end
// it checks that the regulation results the program holds and shows are
// those of the drawing saved and opened afresh (fresh_results_check.h).
// Even seeds start from the site plan (two site pieces, a road, a building,
// a dimension line, the regulation lines) and add typed rows of site pieces
// and roads, values their moves refuse, the arrange dialogs on a site piece
// and markers on the measurement lines; every seed stacks planes at times.
// A failure names the seed and the steps so far.
//
// HGN_RANDOM_SEEDS ("7", "1,5,9" or "100-139") and HGN_RANDOM_STEPS choose a
// longer run than the default.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <iostream>
#include <sstream>

#include <QAbstractItemView>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRadioButton>
#include <QSizeGrip>
#include <QTabBar>
#include <QTableWidget>
#include <QToolButton>

#include "app/message_boxes.h"
#include "dialogs/arrange_dialogs.h"
#include "dialogs/file_choice.h"
#include "dialogs/file_dialog.h"
#include "dialogs/move_dialog.h"
#include "dialogs/paste_dialog.h"
#include "dialogs/zoom_scale_dialogs.h"
#include "edit/plane_reshape.h"
#include "geometry/arcs.h"
#include "geometry/coords.h"
#include "geometry/drag_feedback.h"
#include "model/current_object.h"
#include "model/kind_rows.h"
#include "model/tables.h"
#include "regulation/measurement_lines.h"
#include "properties/data_refresh.h"
#include "ui/desktop/derived_check.h"
#include "ui/desktop/fresh_results_check.h"
#include "ui/desktop/desktop_fixture.h"
#include "ui/mainwindow/grid_panels.h"

namespace hgn {
namespace {

const QString kUnexpected = QStringLiteral("予期しないエラーが発生しました。");

// Whether a value typed into the layer window's grid is recorded for undo.
// The drawing window takes the selection's undo snapshot for every grid
// commit, so the walk types coordinates into the grid; were that switched
// off, HGN_RANDOM_GRID would still bring the typing steps back.
constexpr bool kGridUndoRecorded = true;

// The kinds the walk draws and picks (the first three by the tools of the
// drawing steps; planes for the solids).
constexpr int16_t kWalkKinds[] = {kKindLine, kKindArc, kKindMarker, kKindPlane};
// The kinds a click of the walk may land on: besides those, the site pieces
// and roads of a project opened with a site.
constexpr int16_t kPickedKinds[] = {kKindLine, kKindArc, kKindMarker, kKindPlane, kKindPlot, kKindRoad};

// An object of the working database: its kind and its row in the kind table.
using Obj = std::pair<int16_t, int16_t>;
using ObjSet = std::set<Obj>;

std::string Names(const ObjSet& s) {
  std::string out;
  for (const Obj& o : s) out += (out.empty() ? "" : ", ") + std::string(KindTableName(o.first)) + " " + std::to_string(o.second);
  return out.empty() ? "nothing" : out;
}

// How far stored points can stray by rounding, in real millimetres: their
// largest coordinate, and the rounding of the window units they moved through.
struct Rounding {
  double size = 0.0;
  double window = 0.0;
};

// One row of a kind table, field by field.
struct Row {
  std::vector<std::string> names;
  std::vector<db::Value> values;
};
// Every kind table, rows in position order.
using Tables = std::map<int16_t, std::vector<Row>>;

bool SameValue(const db::Value& a, const db::Value& b) {
  if (a.kind() == db::Value::Kind::Real || b.kind() == db::Value::Kind::Real) {
    if (a.kind() == db::Value::Kind::Null || b.kind() == db::Value::Kind::Null) return a.kind() == b.kind();
    const double x = a.kind() == db::Value::Kind::Real ? a.asReal() : static_cast<double>(a.asInt());
    const double y = b.kind() == db::Value::Kind::Real ? b.asReal() : static_cast<double>(b.asInt());
    // Window units carry real points with a few thousandths of a millimetre
    // lost each way; single precision loses its own share on large values.
    return std::fabs(x - y) <= 0.011 + 4e-7 * std::max(std::fabs(x), std::fabs(y));
  }
  if (a.kind() != b.kind()) return false;
  switch (a.kind()) {
    case db::Value::Kind::Int: return a.asInt() == b.asInt();
    case db::Value::Kind::Text: return a.asText() == b.asText();
    default: return true;
  }
}

std::string ValueText(const db::Value& v) {
  switch (v.kind()) {
    case db::Value::Kind::Real: return QString::number(v.asReal(), 'g', 9).toStdString();
    case db::Value::Kind::Int: return std::to_string(v.asInt());
    case db::Value::Kind::Text: return v.asText().toStdString();
    default: return "~";
  }
}

bool Hidden(const Row& r) {
  for (size_t c = 0; c < r.names.size(); ++c)
    if (r.names[c] == "Disp") return r.values[c].kind() == db::Value::Kind::Int && r.values[c].asInt() == 0;
  return false;
}

// A marker's measurement line is derived data: undo and redo work it out
// again from the restored point, with the pick tolerance of the zoom in
// force, so it may differ from the value of before when the zoom changed.
// So is a site piece's outer side (the number of its first side on the
// site's outline), which every commit of the site works out again: the site
// plan's file holds none.
// A solid's frame and height range likewise (the site plan's building has
// none stored).
bool RecomputedByUndo(int16_t kind, const std::string& field) {
  return (kind == kKindMarker && field == "Rst") || (kind == kKindPlot && field == "Zp(4)") ||
         (kind == kKindSolid && (field.rfind("SRect_", 0) == 0 || field.rfind("SRz(", 0) == 0));
}

// The text box of a line or an arc is rewritten whenever the object is
// drawn, in real millimetres from window units of the zoom in force: a
// redraw at another zoom may move it by the rounding without any edit.
bool RedrawnBox(const std::string& field) { return field.rfind("Wt(", 0) == 0; }

// A plane's frame is the extent of its face laid flat, which the layer
// window's grid works out from the corners and heights and stores each time
// it shows the plane: a click on a plane or a new zoom rewrites it after a
// transform without any edit of its own.
// So is a solid's frame and height range, which the selection of the solid
// works out again (the site plan's building has none stored).
bool GridShownExtent(int16_t kind, const std::string& field) {
  return (kind == kKindPlane && field.rfind("PRect_", 0) == 0) ||
         (kind == kKindSolid && (field.rfind("SRect_", 0) == 0 || field.rfind("SRz(", 0) == 0));
}

// The first difference of two snapshots, empty when they agree. A hidden
// row is no object: it may stand where the other snapshot has none, and its
// fields do not count; nor do the text boxes that every drawing rewrites,
// nor a plane's frame, which the grid rewrites whenever it shows the plane.
// With `afterUndo`, fields that undo works out again are left out.
std::string TablesDiff(const Tables& a, const Tables& b, bool afterUndo = false) {
  for (const auto& [kind, rows] : a) {
    const auto it = b.find(kind);
    const std::string name(KindTableName(kind));
    if (it == b.end()) return name + " missing";
    const std::vector<Row>& other = it->second;
    for (size_t r = 0; r < std::max(rows.size(), other.size()); ++r) {
      const Row* x = r < rows.size() ? &rows[r] : nullptr;
      const Row* y = r < other.size() ? &other[r] : nullptr;
      const bool xHidden = x == nullptr || (r > 0 && Hidden(*x));
      const bool yHidden = y == nullptr || (r > 0 && Hidden(*y));
      if (xHidden && yHidden) continue;
      if (xHidden != yHidden)
        return name + " row " + std::to_string(r) + (xHidden ? " absent or hidden before" : " absent or hidden after");
      for (size_t c = 0; c < x->values.size() && c < y->values.size(); ++c)
        if (!(afterUndo && RecomputedByUndo(kind, x->names[c])) && !RedrawnBox(x->names[c]) &&
            !GridShownExtent(kind, x->names[c]) && !SameValue(x->values[c], y->values[c]))
          return name + " row " + std::to_string(r) + " " + x->names[c] + ": " + ValueText(x->values[c]) +
                 " against " + ValueText(y->values[c]);
    }
  }
  return {};
}

// The seeds and the steps of each: a short default for every build, longer
// runs through the environment, each share of seeds on a desktop of its own;
// e.g. 200 seeds from 100 with 100 steps each, on eight desktops at once,
// from the build directory:
//   seq 100 299 | xargs -n 25 | tr ' ' ',' | xargs -P 8 -I{} sh -c 'HGN_RANDOM_SEEDS={}
//     HGN_RANDOM_STEPS=100 HGN_SOURCE_DIR=$PWD/../.. HGN_DATA_DIR=$PWD/bin QT_FONT_DPI=96
//     QT_SCALE_FACTOR=1 ../../tests/support/xdesktop tests/test_ui_desktop
//     --gtest_filter="Seeds/RandomEditing.*" > walk-{}.log 2>&1'
// (one line: the breaks here are for reading).
std::vector<int> Seeds() {
  const QString s = qEnvironmentVariable("HGN_RANDOM_SEEDS");
  std::vector<int> out;
  for (const QString& part : s.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    const QStringList range = part.split(QLatin1Char('-'));
    if (range.size() == 2) {
      for (int i = range[0].toInt(); i <= range[1].toInt(); ++i) out.push_back(i);
    } else {
      out.push_back(part.toInt());
    }
  }
  if (out.empty()) out = {1, 2, 3};
  return out;
}
// Every how many steps the walk compares the regulation results with a fresh
// computation (HGN_RANDOM_FRESH_EVERY), besides at its end and its saves.
int FreshResultsEvery() {
  const int n = qEnvironmentVariableIntValue("HGN_RANDOM_FRESH_EVERY");
  return n > 0 ? n : 10;
}
int StepsPerSeed() {
  const int n = qEnvironmentVariableIntValue("HGN_RANDOM_STEPS");
  return n > 0 ? n : 12;
}

// A live object of the current layer as the walk sees it.
struct Thing {
  int16_t kind = 0;
  int16_t dms = 0;
  PointXY pick;                // a real point of its body
  std::array<PointXY, 2> box;  // real bounding box: low, high
  std::vector<PointXY> ends;   // end points and handles that a press grabs before the body
  // The drawn outline in real points, segment by segment: what a press within
  // the pick tolerance hits (a site piece is hit inside as well).
  std::vector<std::array<PointXY, 2>> outline;
  int64_t grp = 0;             // the owning path or solid, 0 for none
  // A plan polygon whose inside a press hits as well (empty for none).
  std::vector<PointXY> area;
};

class Walker : public testing::DesktopProgram {
 protected:
  void SetUp() override {
    DesktopProgram::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_NE(doc, nullptr);
    // Every message box is answered with its first button and remembered.
    watcher_ = new QTimer(main_);
    watcher_->setInterval(30);
    QObject::connect(watcher_, &QTimer::timeout, watcher_, [this] {
      if (answering_) return;
      MsgFrm* m = testing::ActiveOf<MsgFrm>();
      // A box read for a while before its button is clicked, as a user does.
      if (m != nullptr && answerDelay_ > 0) {
        if (!readSince_.isValid()) readSince_.start();
        if (readSince_.elapsed() < answerDelay_) return;
      }
      readSince_.invalidate();
      // A box that the window manager leaves inactive for a while is
      // answered all the same, as a user clicks into it.
      if (m == nullptr) {
        MsgFrm* shown = testing::ShownOf<MsgFrm>();
        if (shown == nullptr) {
          shownSince_.invalidate();
          unanswered_ = false;
          return;
        }
        if (!shownSince_.isValid()) shownSince_.start();
        if (shownSince_.elapsed() < 1500) return;
        m = shown;
      }
      shownSince_.invalidate();
      answering_ = true;
      // A box shown while a mouse button is held over the window below it
      // may take a second click: it is remembered once.
      if (!unanswered_) messages_.push_back(m->Label()->text());
      x.Click(m->Button(0));
      unanswered_ = !testing::XInput::WaitFor([m] { return !m->isVisible(); }, 3000);
      answering_ = false;
    });
    watcher_->start();
  }
  void TearDown() override {
    if (watcher_ != nullptr) watcher_->stop();
    DesktopProgram::TearDown();
  }

  int16_t Layer() { return doc->nowLayer(); }

  // --- What the walk reads -------------------------------------------------

  // Every row a query gives, with its column names.
  std::vector<Row> Rows(const std::string& sql) {
    std::vector<Row> all;
    auto q = Work().Prepare(sql);
    EXPECT_TRUE(q.ok()) << sql;
    while (q.ok() && q->Step().value_or(false)) {
      Row r;
      for (int i = 0; i < q->ColumnCount(); ++i) {
        r.names.push_back(q->ColumnName(i));
        r.values.push_back(q->Column(i));
      }
      all.push_back(std::move(r));
    }
    return all;
  }
  Tables Snapshot() {
    Tables t;
    for (int16_t kind = 1; kind <= 11; ++kind)
      t[kind] = Rows("SELECT * FROM " + db::Quoted(std::string(KindTableName(kind))) + " ORDER BY \"id\"");
    return t;
  }
  int64_t Count(const std::string& sql) {
    auto n = Work().Scalar(sql);
    return n.ok() ? n->asInt() : -1;
  }
  float LayerSingle(const char* field) {
    auto rs = OpenLayerRow(Work(), Layer());
    EXPECT_TRUE(rs.ok());
    return rs.ok() ? rs->Single(field).value_or(NAN) : NAN;
  }
  // The zoom in per cent that the toolbar's zoom cell shows.
  int ZoomShown() {
    const QString t = static_cast<TextCell*>(main_->Palettes().TxtDai(2))->ShownText();
    return t.left(t.indexOf(QLatin1Char('%'))).toInt();
  }
  // Real millimetres of one screen pixel: 15 twips a pixel, 56.7 twips a
  // paper millimetre at 100 %, the layer's scale.
  double RealPerPixel() { return 15.0 / (0.567 * ZoomShown()) * LayerSingle("LayerScale"); }

  // The live lines, arcs and markers of the current layer.
  std::vector<Thing> Things() {
    std::vector<Thing> out;
    const CurrentObject now = CurrentObjectOf(Work(), Layer()).value_or(CurrentObject{});
    for (const int16_t kind : kPickedKinds) {
      auto rs = Work().OpenTable(std::string(KindTableName(kind)));
      EXPECT_TRUE(rs.ok());
      if (!rs.ok()) continue;
      auto pos = LiveRowPositions(Work(), KindTableName(kind), Layer());
      EXPECT_TRUE(pos.ok());
      if (!pos.ok()) continue;
      for (const int32_t p : *pos) {
        EXPECT_TRUE(rs->MoveTo(p).ok());
        auto f = [&rs](const char* n) { return rs->Single(n).value_or(NAN); };
        Thing t{kind, static_cast<int16_t>(p), {}, {}, {}, {}, 0, {}};
        if (kind == kKindLine || kind == kKindArc || kind == kKindPlane) {
          const auto g = rs->Get("Grp");
          t.grp = g.ok() && g->kind() == db::Value::Kind::Int ? g->asInt() : 0;
        }
        if (kind == kKindPlot || kind == kKindRoad) {
          const int n = kind == kKindPlot ? 3 : 2;
          std::vector<PointXY> v;
          for (int i = 1; i <= n; ++i) {
            const std::string c = "Pt(" + std::to_string(i) + ")";
            v.push_back({f((c + "_X").c_str()), f((c + "_Y").c_str())});
          }
          t.box = {v[0], v[0]};
          for (const PointXY& q : v) {
            t.box = {PointXY{std::min(t.box[0].X, q.X), std::min(t.box[0].Y, q.Y)},
                     PointXY{std::max(t.box[1].X, q.X), std::max(t.box[1].Y, q.Y)}};
          }
          if (kind == kKindPlot) {
            // Picked on its side from corner 2 to corner 3.
            t.pick = {(v[1].X + v[2].X) / 2, (v[1].Y + v[2].Y) / 2};
            t.outline = {{v[0], v[1]}, {v[1], v[2]}, {v[2], v[0]}};
            // The current piece's height marks stand beside it: their
            // points and outline are handles of the piece.
            if (now.kind == kKindPlot && now.dms == p) {
              std::array<PointXY, 4> marks;
              if (PlotBaseLinePts(TriPts{v[0], v[1], v[2]}, {f("Zp(1)"), f("Zp(2)"), f("Zp(3)"), f("Zp(4)")}, marks)) {
                for (PointXY& q : marks) {
                  ZmnToReal(q);
                  t.box = {PointXY{std::min(t.box[0].X, q.X), std::min(t.box[0].Y, q.Y)},
                           PointXY{std::max(t.box[1].X, q.X), std::max(t.box[1].Y, q.Y)}};
                }
                for (size_t k = 0; k < 3; ++k) t.outline.push_back({marks[k], marks[(k + 1) % 3]});
                t.outline.push_back({marks[3], marks[3]});
              }
            }
          } else {
            // Picked on its side along the site; its far side lies the
            // road's width away on one side or the other.
            t.pick = {(v[0].X + v[1].X) / 2, (v[0].Y + v[1].Y) / 2};
            const double len = std::max(1e-3, static_cast<double>(std::hypot(v[1].X - v[0].X, v[1].Y - v[0].Y)));
            const double w = f("RDist_X");
            const double nx = -(v[1].Y - v[0].Y) / len * w, ny = (v[1].X - v[0].X) / len * w;
            t.outline = {{v[0], v[1]}};
            for (const double sgn : {1.0, -1.0}) {
              const PointXY a{static_cast<float>(v[0].X + sgn * nx), static_cast<float>(v[0].Y + sgn * ny)};
              const PointXY b{static_cast<float>(v[1].X + sgn * nx), static_cast<float>(v[1].Y + sgn * ny)};
              t.outline.push_back({a, b});
              t.outline.push_back({v[0], a});
              t.outline.push_back({v[1], b});
              for (const PointXY& q : {a, b})
                t.box = {PointXY{std::min(t.box[0].X, q.X), std::min(t.box[0].Y, q.Y)},
                         PointXY{std::max(t.box[1].X, q.X), std::max(t.box[1].Y, q.Y)}};
            }
          }
          t.ends = v;
          out.push_back(t);
          continue;
        }
        if (kind == kKindLine) {
          const PointXY a{f("Pt(1)_X"), f("Pt(1)_Y")}, b{f("Pt(2)_X"), f("Pt(2)_Y")};
          t.pick = {(a.X + b.X) / 2, (a.Y + b.Y) / 2};
          t.box = {PointXY{std::min(a.X, b.X), std::min(a.Y, b.Y)}, PointXY{std::max(a.X, b.X), std::max(a.Y, b.Y)}};
          t.ends = {a, b};
          t.outline = {{a, b}};
          // Its shown text's box takes a press as its segment does.
          if (const float tf = f("TFlag"); !std::isnan(tf) && tf != 0.0f) {
            for (const char* i : {"1", "2", "3", "4"})
              t.area.push_back({f(("Wt(" + std::string(i) + ")_X").c_str()), f(("Wt(" + std::string(i) + ")_Y").c_str())});
            for (size_t k = 0; k < 4; ++k) {
              t.outline.push_back({t.area[k], t.area[(k + 1) % 4]});
              t.box = {PointXY{std::min(t.box[0].X, t.area[k].X), std::min(t.box[0].Y, t.area[k].Y)},
                       PointXY{std::max(t.box[1].X, t.area[k].X), std::max(t.box[1].Y, t.area[k].Y)}};
            }
          }
        } else if (kind == kKindMarker) {
          t.pick = {f("Pt(1)_X"), f("Pt(1)_Y")};
          t.box = {t.pick, t.pick};
          t.outline = {{t.pick, t.pick}};
        } else if (kind == kKindPlane) {
          // Picked on the edge from corner 1 to corner 2 (a free plane is a
          // vertical face: that edge is its trace in plan).
          const PointXY a{f("Pt(1)_X"), f("Pt(1)_Y")}, b{f("Pt(2)_X"), f("Pt(2)_Y")};
          t.pick = {(a.X + b.X) / 2, (a.Y + b.Y) / 2};
          // Its corners grab a press before the body, as a line's ends.
          t.ends = {a, b};
          t.box = {a, a};
          for (const char* c : {"1", "2", "3", "4"}) {
            const float px = f(("Pt(" + std::string(c) + ")_X").c_str()), py = f(("Pt(" + std::string(c) + ")_Y").c_str());
            t.box = {PointXY{std::min(t.box[0].X, px), std::min(t.box[0].Y, py)},
                     PointXY{std::max(t.box[1].X, px), std::max(t.box[1].Y, py)}};
          }
          std::vector<PointXY> c;
          for (const char* i : {"1", "2", "3", "4"})
            c.push_back({f(("Pt(" + std::string(i) + ")_X").c_str()), f(("Pt(" + std::string(i) + ")_Y").c_str())});
          t.outline = {{c[0], c[1]}, {c[1], c[2]}, {c[2], c[3]}, {c[3], c[0]}};
          // The face laid down beside its plan: its corners, centre and
          // edges are handles of the current plane (with the selection tool)
          // and of each plane of the current solid, tried before anything
          // drawn over them.
          const bool laidOut = (now.kind == kKindPlane && now.dms == p && doc->nowTool() == 0) ||
                               (now.kind == kKindSolid && t.grp > 0 && now.dms == t.grp);
          if (laidOut) {
            FacePts corners{};
            FaceZs heights{};
            for (size_t i = 0; i < 4; ++i) {
              corners[i] = c[i];
              heights[i] = f(("Zp(" + std::to_string(i + 1) + ")").c_str());
            }
            PlaneOutlinePts o;
            CalcPlaneOutline(PointXYZ{f("a_X"), f("a_Y"), f("a_Z")}, 1, corners, heights, o);
            for (PointXY& q : o) {
              ZmnToReal(q);
              t.box = {PointXY{std::min(t.box[0].X, q.X), std::min(t.box[0].Y, q.Y)},
                       PointXY{std::max(t.box[1].X, q.X), std::max(t.box[1].Y, q.Y)}};
            }
            for (size_t k = 0; k < 4; ++k) t.outline.push_back({o[k], o[(k + 1) % 4]});
            t.outline.push_back({o[4], o[4]});
          }
          // Its inside is hit when it is opaque or filled, and, whatever its
          // styles, when it belongs to a solid nested in the current solid
          // (with the selection tool): that press picks the nested solid.
          bool nested = false;
          if (now.kind == kKindSolid && doc->nowTool() == 0 && t.grp > 0 && t.grp != now.dms) {
            int64_t owner = GrpOf(kKindSolid, static_cast<int16_t>(t.grp));
            for (int i = 0; i < 50 && owner > 0 && !nested; ++i) {
              nested = owner == now.dms;
              owner = GrpOf(kKindSolid, static_cast<int16_t>(owner));
            }
          }
          if (f("BStyle") == 1.0f || f("FStyle") > 0.0f || nested) t.area = c;
        } else {
          const PointXY c{f("At(1)_X"), f("At(1)_Y")}, axis{f("At(2)_X"), f("At(2)_Y")};
          const float s = f("At(3)_X"), e = f("At(3)_Y"), k = f("At(4)_X");
          const double a = std::hypot(axis.X - c.X, axis.Y - c.Y);
          const double theta = std::atan2(axis.Y - c.Y, axis.X - c.X);
          double sweep = e - s;
          if (sweep <= 0) sweep += 360;
          PointXY own;
          EllipsePt(static_cast<float>(a), k, static_cast<float>((s + sweep / 2) * M_PI / 180), own);
          t.pick = {static_cast<float>(c.X + own.X * std::cos(theta) - own.Y * std::sin(theta)),
                    static_cast<float>(c.Y + own.X * std::sin(theta) + own.Y * std::cos(theta))};
          const double r = a * std::max(1.0f, k);
          // Its centre and axis point are handles that grab a press before
          // the body as its ends do; an arc whose sweep is even about its
          // axis has the middle of its curve on the axis point.
          t.ends = {PointXY{f("Pt(1)_X"), f("Pt(1)_Y")}, PointXY{f("Pt(2)_X"), f("Pt(2)_Y")}, c, axis};
          t.box = {PointXY{static_cast<float>(c.X - r), static_cast<float>(c.Y - r)},
                   PointXY{static_cast<float>(c.X + r), static_cast<float>(c.Y + r)}};
          // Its shown text's box takes a press too.
          if (const float tf = f("TFlag"); !std::isnan(tf) && tf != 0.0f)
            for (const char* i : {"1", "2", "3", "4"}) {
              const float px = f(("Wt(" + std::string(i) + ")_X").c_str()), py = f(("Wt(" + std::string(i) + ")_Y").c_str());
              t.box = {PointXY{std::min(t.box[0].X, px), std::min(t.box[0].Y, py)},
                       PointXY{std::max(t.box[1].X, px), std::max(t.box[1].Y, py)}};
            }
        }
        out.push_back(t);
      }
    }
    return out;
  }
  // The selection's objects.
  std::vector<std::pair<int16_t, int16_t>> Selection() {
    std::vector<std::pair<int16_t, int16_t>> out;
    auto q = Work().Prepare("SELECT \"Obj\", \"Dms\" FROM \"FcsObj\" ORDER BY \"_ord\"");
    EXPECT_TRUE(q.ok());
    while (q.ok() && q->Step().value_or(false))
      out.emplace_back(static_cast<int16_t>(q->Column(0).asInt()), static_cast<int16_t>(q->Column(1).asInt()));
    return out;
  }
  // The point fields of an object's row.
  std::vector<std::pair<std::string, float>> Points(int16_t kind, int16_t dms) {
    std::vector<std::pair<std::string, float>> out;
    std::vector<const char*> names;
    if (kind == kKindLine) {
      names = {"Pt(1)_X", "Pt(1)_Y", "Pt(2)_X", "Pt(2)_Y"};
    } else if (kind == kKindMarker) {
      names = {"Pt(1)_X", "Pt(1)_Y"};
    } else if (kind == kKindArc) {
      names = {"At(1)_X", "At(1)_Y", "At(2)_X", "At(2)_Y"};
    } else if (kind == kKindPlane) {
      names = {"Pt(1)_X", "Pt(1)_Y", "Pt(2)_X", "Pt(2)_Y", "Pt(3)_X", "Pt(3)_Y", "Pt(4)_X", "Pt(4)_Y"};
    } else if (kind == kKindPlot) {
      names = {"Pt(1)_X", "Pt(1)_Y", "Pt(2)_X", "Pt(2)_Y", "Pt(3)_X", "Pt(3)_Y"};
    } else if (kind == kKindRoad) {
      names = {"Pt(1)_X", "Pt(1)_Y", "Pt(2)_X", "Pt(2)_Y"};
    }
    for (const char* n : names) out.emplace_back(n, Field(kind, dms, n));
    return out;
  }

  // --- The selection the walk expects ------------------------------------------
  //
  // The walk keeps the selection as it should be: after every checkpoint it
  // holds the program's selection, once that has been found to be one the
  // step may leave. A step says what it may leave as a list of choices, each
  // a set of objects that must be selected and a set that may be: the
  // program's selection must fit one of them. Without a word from the step
  // the selection stays as it was; a step whose selection the walk does not
  // work out (drawing, pasting, deleting, undo, a layer tab, a reopened
  // project) leaves any selection of shown objects of the layer.

  struct Choice {
    ObjSet sure, maybe;
  };
  // The objects of the selection, from the selection table; the origin mark
  // and the margin frame (kind 0) apart.
  ObjSet SelectedSet() {
    ObjSet out;
    for (const auto& o : Selection())
      if (o.first >= 1 && o.first <= 11) out.insert(o);
    return out;
  }
  bool PseudoSelected() {
    for (const auto& o : Selection())
      if (o.first == 0) return true;
    return false;
  }
  // The objects whose layer-list row is shown and flagged as selected.
  ObjSet FlaggedSet() {
    ObjSet out;
    const std::vector<Row> list =
        Rows("SELECT \"Obj\", \"Dms\", \"Fcs\", \"Dsp\" FROM " + db::Quoted(LBTable(Layer())) + " ORDER BY \"_ord\"");
    auto truth = [](const db::Value& v) { return v.kind() == db::Value::Kind::Int && v.asInt() != 0; };
    // Row 0 is the template.
    for (size_t i = 1; i < list.size(); ++i)
      if (truth(list[i].values[2]) && truth(list[i].values[3]))
        out.emplace(static_cast<int16_t>(list[i].values[0].asInt()), static_cast<int16_t>(list[i].values[1].asInt()));
    return out;
  }
  // The shown objects of the layer, members of paths and solids among them.
  ObjSet LiveSet(std::initializer_list<int16_t> kinds = {}) {
    ObjSet out;
    std::vector<int16_t> all(kinds);
    if (all.empty())
      for (int16_t k = 1; k <= 11; ++k) all.push_back(k);
    for (const int16_t k : all)
      for (const int32_t p : LiveRowPositions(Work(), KindTableName(k), Layer()).value_or({}))
        out.emplace(k, static_cast<int16_t>(p));
    return out;
  }
  ObjSet SiteAndRoads() { return LiveSet({kKindPlot, kKindRoad}); }
  static bool HasKind(const ObjSet& s, int16_t kind) {
    return std::any_of(s.begin(), s.end(), [kind](const Obj& o) { return o.first == kind; });
  }
  // A selection holding a site piece, widened as a drag, an arrange dialog
  // or a geometric edit of the piece widens it: every shown site piece and
  // road of the layer joins.
  ObjSet Widened(ObjSet s) {
    if (HasKind(s, kKindPlot))
      for (const Obj& o : SiteAndRoads()) s.insert(o);
    return s;
  }
  // The outermost path or solid that owns an object, the object itself when
  // none does.
  Obj Outermost(Obj o) {
    for (int i = 0; i < 50; ++i) {
      if (o.first != kKindLine && o.first != kKindArc && o.first != kKindPath && o.first != kKindPlane &&
          o.first != kKindSolid)
        return o;
      const int64_t g = GrpOf(o.first, o.second);
      if (g <= 0) return o;
      o = {o.first == kKindPlane || o.first == kKindSolid ? kKindSolid : kKindPath, static_cast<int16_t>(g)};
    }
    return o;
  }
  // A path or solid with its shown members, nested ones with theirs.
  ObjSet WithMembers(Obj o) {
    ObjSet out{o};
    if (o.first != kKindPath && o.first != kKindSolid) return out;
    const std::string list = o.first == kKindPath ? PListTable(o.second) : SListTable(o.second);
    if (!Work().TableExists(list)) return out;
    for (const Row& r : Rows("SELECT \"Obj\", \"Dms\" FROM " + db::Quoted(list) + " WHERE \"Disp\" <> 0 AND \"Obj\" > 0"))
      for (const Obj& m : WithMembers({static_cast<int16_t>(r.values[0].asInt()), static_cast<int16_t>(r.values[1].asInt())}))
        out.insert(m);
    return out;
  }
  // What a click on the object selects: its outermost owner with all its
  // shown members.
  ObjSet ClickSelects(Obj o) { return WithMembers(Outermost(o)); }

  // The program's own screen point of a real point: the walk's geometry
  // (what a click there would hit) is worked out without asking the X
  // server, which is asked only where the walk clicks (ScreenOf).
  QPoint ShownAt(PointXY real) const { return doc->Zumen()->mapToGlobal(AreaOf(real)); }
  // Pixels from a screen point to a real segment.
  double PixelsTo(QPoint p, const std::array<PointXY, 2>& seg) {
    const QPointF a = ShownAt(seg[0]), b = ShownAt(seg[1]);
    const QPointF d = b - a, q = QPointF(p) - a;
    const double len2 = d.x() * d.x() + d.y() * d.y();
    const double t = len2 > 0 ? std::clamp((q.x() * d.x() + q.y() * d.y()) / len2, 0.0, 1.0) : 0.0;
    const QPointF n = a + t * d - QPointF(p);
    return std::hypot(n.x(), n.y());
  }
  // Whether a press at the screen point can hit the thing: on or near its
  // outline, inside a site piece, within an arc's frame.
  bool Near(const Thing& t, QPoint p) {
    constexpr double kReach = 8.0;
    if (t.kind == kKindArc) return ScreenBox(t).adjusted(-8, -8, 8, 8).contains(p);
    for (const auto& seg : t.outline)
      if (PixelsTo(p, seg) <= kReach) return true;
    if (t.kind == kKindPlot && t.ends.size() == 3) {
      auto side = [&](PointXY a, PointXY b) {
        const QPointF u = ShownAt(a), v = ShownAt(b);
        return (v.x() - u.x()) * (p.y() - u.y()) - (v.y() - u.y()) * (p.x() - u.x());
      };
      const double s1 = side(t.ends[0], t.ends[1]), s2 = side(t.ends[1], t.ends[2]), s3 = side(t.ends[2], t.ends[0]);
      if ((s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0)) return true;
    }
    if (t.area.size() >= 3) {
      // Alternate fill: inside when a ray crosses the outline an odd number
      // of times.
      bool in = false;
      for (size_t i = 0, j = t.area.size() - 1; i < t.area.size(); j = i++) {
        const QPointF u = ShownAt(t.area[i]), v = ShownAt(t.area[j]);
        if ((u.y() > p.y()) != (v.y() > p.y()) && p.x() < (v.x() - u.x()) * (p.y() - u.y()) / (v.y() - u.y()) + u.x())
          in = !in;
      }
      if (in) return true;
    }
    return false;
  }
  // Whether a press there can grab the origin mark or the margin frame.
  bool NearOriginOrFrame(QPoint p) {
    const QRect r(p, p);
    const QRect grown = r.adjusted(-10, -10, 10, 10);
    // The origin mark reaches 10 pixels from the origin, and it is tried at
    // the point as a hit on a body left it: moved onto a line or an edge,
    // up to 3 pixels further.
    if (r.adjusted(-14, -14, 14, 14).contains(ShownAt({0.0f, 0.0f}))) return true;
    const QRect sheet(doc->Zumen()->mapToGlobal(doc->SheetRect().topLeft()), doc->SheetRect().size());
    const double pxPerMm = 0.567 * ZoomShown() / 15.0;
    auto px = [&](const char* f) { return static_cast<int>(std::lround(LayerSingle(f) * pxPerMm)); };
    const QRect frame = sheet.adjusted(px("MergeLeft"), px("MergeTop"), -px("MergeRight"), -px("MergeBottom"));
    return !(frame.adjusted(10, 10, -10, -10).contains(grown) || !frame.adjusted(-10, -10, 10, 10).intersects(grown));
  }
  // What a click of the selection tool at the screen point, meant for
  // `meant`, may select: the object under the pointer with its owner and
  // members. Where other objects lie as near, any one of them, each as a
  // click on it selects; a plane of a solid grabbed on its own handle is
  // selected alone. Near the origin mark or the margin frame, nothing.
  std::vector<Choice> ClickChoices(const Thing& meant, QPoint p) {
    std::vector<Choice> out;
    std::vector<Thing> near;
    for (const Thing& t : Things())
      if ((t.kind == meant.kind && t.dms == meant.dms) || Near(t, p)) near.push_back(t);
    for (const Thing& t : near) {
      out.push_back({ClickSelects({t.kind, t.dms}), {}});
      if (t.kind == kKindPlane && t.grp > 0) out.push_back({{{t.kind, t.dms}}, {}});
    }
    if (NearOriginOrFrame(p)) out.push_back({{}, {}});
    return out;
  }
  // What a window from screen point a to b selects: every shown object of
  // the layer that no path or solid owns and whose test points all lie
  // inside, with its members; an object with a test point within two pixels
  // of the window's edge may or may not be.
  Choice WindowChoice(QPoint a, QPoint b) {
    const QRect w = QRect(a, b).normalized();
    Choice c;
    for (const Obj& o : LiveSet()) {
      std::vector<PointXY> pts;
      auto pt = [&](const char* x, const char* y) { pts.push_back({Field(o.first, o.second, x), Field(o.first, o.second, y)}); };
      switch (o.first) {
        case kKindLine:
        case kKindArc:
        case kKindRoad:
          pt("Pt(1)_X", "Pt(1)_Y");
          pt("Pt(2)_X", "Pt(2)_Y");
          break;
        case kKindPlot:
          pt("Pt(1)_X", "Pt(1)_Y");
          pt("Pt(2)_X", "Pt(2)_Y");
          pt("Pt(3)_X", "Pt(3)_Y");
          break;
        case kKindPlane:
          for (const char* i : {"1", "2", "3", "4"})
            pt(("Pt(" + std::string(i) + ")_X").c_str(), ("Pt(" + std::string(i) + ")_Y").c_str());
          break;
        case kKindMarker: pt("Pt(1)_X", "Pt(1)_Y"); break;
        case kKindPath:
          pt("PRect_Left", "PRect_Top");
          pt("PRect_Right", "PRect_Bottom");
          break;
        case kKindSolid:
          pt("SRect_Left", "SRect_Top");
          pt("SRect_Right", "SRect_Bottom");
          break;
        default:
          // Kinds the walk does not place: left to the program.
          c.maybe.insert(o);
          continue;
      }
      if ((o.first == kKindLine || o.first == kKindArc || o.first == kKindPath || o.first == kKindPlane ||
           o.first == kKindSolid) &&
          GrpOf(o.first, o.second) > 0)
        continue;
      bool inside = true, maybe = true;
      for (const PointXY& q : pts) {
        const QPoint s = ShownAt(q);
        inside = inside && w.adjusted(2, 2, -2, -2).contains(s);
        maybe = maybe && w.adjusted(-2, -2, 2, 2).contains(s);
      }
      if (!maybe) continue;
      for (const Obj& m : WithMembers(o)) (inside ? c.sure : c.maybe).insert(m);
    }
    return c;
  }
  // The step's word on the selection it leaves.
  void Expect(std::vector<Choice> choices, const std::string& why) {
    choices_ = std::move(choices);
    choiceWhy_ = why;
    anySelection_ = false;
  }
  void ExpectSame(const std::string& why) { Expect({{sel_, {}}}, why); }
  // The selection as it was, or widened over the site when it holds a piece.
  void ExpectWidened(const std::string& why) { Expect({{sel_, {}}, {Widened(sel_), {}}}, why); }
  void ExpectAny() {
    choices_.clear();
    anySelection_ = true;
  }
  // The selection checked against what the step may leave.
  void CheckSelection() {
    ObjSet now = SelectedSet();
    const ObjSet flagged = FlaggedSet();
    for (const Obj& o : unlisted_) now.erase(o);
    EXPECT_EQ(Names(flagged), Names(now)) << "the list flags and the selection table disagree";
    if (anySelection_) return;
    const std::vector<Choice> choices = choices_.empty() ? std::vector<Choice>{{sel_, {}}} : choices_;
    std::string want;
    for (Choice c : choices) {
      for (const Obj& o : unlisted_) c.sure.erase(o);
      const bool fits = std::includes(now.begin(), now.end(), c.sure.begin(), c.sure.end()) &&
                        std::all_of(now.begin(), now.end(), [&](const Obj& o) { return c.sure.count(o) > 0 || c.maybe.count(o) > 0; });
      if (fits) return;
      want += "\n    " + Names(c.sure) + (c.maybe.empty() ? "" : " and perhaps " + Names(c.maybe));
    }
    ADD_FAILURE() << "after " << (choices_.empty() ? std::string("a step that keeps the selection") : choiceWhy_)
                  << " the selection is " << Names(now) << "; expected one of:" << want;
  }
  // Whether the steps tell the model what they leave (the walk and the site
  // cases do).
  bool modelled_ = false;
  ObjSet sel_;
  // Members of the site plan's building that its file lists in no layer
  // list: neither the object list nor the list flags know them.
  ObjSet unlisted_;
  std::vector<Choice> choices_;
  std::string choiceWhy_;
  bool anySelection_ = false;

  // --- What a step may change ------------------------------------------------------
  //
  // Every row of every kind table of an object that is neither selected
  // before the step or after it, nor taken along with the selection, stays
  // byte for byte. Taken along: with a site piece the whole site and its
  // roads; with a path or solid its members, with a member its owners (the
  // frames). Left out, as every drawing or the grid rewrites them: a line's
  // and an arc's text box, a plane's frame.
  ObjSet TakenAlong(const ObjSet& s) {
    ObjSet out = Widened(s);
    for (const Obj& o : ObjSet(out)) {
      for (const Obj& m : WithMembers(Outermost(o))) out.insert(m);
    }
    return out;
  }
  // withNew: rows the step appended count as changed objects too.
  static ObjSet ChangedObjects(const Tables& a, const Tables& b, bool withNew = false) {
    ObjSet out;
    for (const auto& [kind, rows] : a) {
      const auto it = b.find(kind);
      if (it == b.end()) continue;
      const std::vector<Row>& other = it->second;
      for (size_t r = 1; r < std::max(rows.size(), other.size()); ++r) {
        const Row* x = r < rows.size() ? &rows[r] : nullptr;
        const Row* y = r < other.size() ? &other[r] : nullptr;
        // A row the step appended is a new object.
        if (x == nullptr) {
          if (withNew && y != nullptr && !Hidden(*y)) out.emplace(kind, static_cast<int16_t>(r));
          continue;
        }
        if (y == nullptr) {
          out.emplace(kind, static_cast<int16_t>(r));
          continue;
        }
        if (Hidden(*x) && Hidden(*y)) continue;
        for (size_t c = 0; c < x->values.size() && c < y->values.size(); ++c) {
          if (RedrawnBox(x->names[c]) || GridShownExtent(kind, x->names[c])) continue;
          const db::Value& u = x->values[c];
          const db::Value& v = y->values[c];
          const bool same = u.kind() == v.kind() && (u.kind() != db::Value::Kind::Real || u.asReal() == v.asReal()) &&
                            (u.kind() != db::Value::Kind::Int || u.asInt() == v.asInt()) &&
                            (u.kind() != db::Value::Kind::Text || u.asText() == v.asText());
          if (!same) {
            out.emplace(kind, static_cast<int16_t>(r));
            break;
          }
        }
      }
    }
    return out;
  }
  // The first field of the object's row that differs, for the message.
  static std::string FirstChange(const Tables& a, const Tables& b, const Obj& o) {
    const auto& x = a.at(o.first)[static_cast<size_t>(o.second)];
    const auto& other = b.at(o.first);
    if (static_cast<size_t>(o.second) >= other.size()) return "the row went";
    const auto& y = other[static_cast<size_t>(o.second)];
    for (size_t c = 0; c < x.values.size() && c < y.values.size(); ++c)
      if (ValueText(x.values[c]) != ValueText(y.values[c]) && !RedrawnBox(x.names[c]))
        return x.names[c] + " " + ValueText(x.values[c]) + " -> " + ValueText(y.values[c]);
    return "a field changed in its last digits";
  }
  // Objects that the step changed outside what it may change.
  void CheckUnchosenStay(const Tables& before, const Tables& after, const ObjSet& selBefore, const ObjSet& selAfter) {
    // A moved origin moves every object of the layer.
    if (pseudoBefore_ || PseudoSelected()) return;
    ObjSet may = selBefore;
    may.insert(selAfter.begin(), selAfter.end());
    for (const Choice& c : choices_) {
      may.insert(c.sure.begin(), c.sure.end());
      may.insert(c.maybe.begin(), c.maybe.end());
    }
    may = TakenAlong(may);
    may.insert(alsoChanging_.begin(), alsoChanging_.end());
    for (const Obj& o : ChangedObjects(before, after)) {
      if (may.count(o) > 0) continue;
      ADD_FAILURE() << KindTableName(o.first) << " " << o.second << ", neither chosen nor taken along ("
                    << Names(selBefore) << " selected before, " << Names(selAfter) << " after), changed: "
                    << FirstChange(before, after, o);
    }
  }
  // Objects a step changes besides its selection: those of the last step,
  // for undo and redo.
  ObjSet alsoChanging_;
  ObjSet lastChanged_;
  bool pseudoBefore_ = false;

  // --- The site stays whole; derived lines are never stale ----------------------
  //
  // Corners that two site pieces share, and road ends that lie on a corner,
  // stay together through every step: an edit of one piece takes the whole
  // site along.
  struct Joint {
    Obj a, b;
    std::string fa, fb;  // "Pt(i)"
  };
  std::vector<Joint> SiteJoints() {
    std::vector<Joint> out;
    std::vector<std::tuple<Obj, std::string, PointXY>> corners;
    for (const Obj& o : SiteAndRoads()) {
      const int n = o.first == kKindPlot ? 3 : 2;
      for (int i = 1; i <= n; ++i) {
        const std::string f = "Pt(" + std::to_string(i) + ")";
        corners.emplace_back(o, f, PointXY{Field(o.first, o.second, (f + "_X").c_str()), Field(o.first, o.second, (f + "_Y").c_str())});
      }
    }
    for (size_t i = 0; i < corners.size(); ++i)
      for (size_t j = i + 1; j < corners.size(); ++j) {
        const auto& [oa, fa, pa] = corners[i];
        const auto& [ob, fb, pb] = corners[j];
        if (oa == ob || (oa.first == kKindRoad && ob.first == kKindRoad)) continue;
        if (std::hypot(pa.X - pb.X, pa.Y - pb.Y) < 0.5) out.push_back({oa, ob, fa, fb});
      }
    return out;
  }
  void CheckJoints(const std::vector<Joint>& joints, const ObjSet& selBefore, const ObjSet& selAfter) {
    // A road edited or dragged without a site piece leaves the site's corners.
    bool roadAlone = false;
    for (const ObjSet* s : {&selBefore, &selAfter})
      roadAlone = roadAlone || (HasKind(*s, kKindRoad) && !HasKind(*s, kKindPlot));
    for (const Joint& j : joints) {
      if (roadAlone && (j.a.first == kKindRoad || j.b.first == kKindRoad)) continue;
      if (!LiveSet({j.a.first}).count(j.a) || !LiveSet({j.b.first}).count(j.b)) continue;
      // A road given another site side leaves the corners it lay on.
      if (roadReattached_ && (j.a.first == kKindRoad || j.b.first == kKindRoad)) continue;
      const PointXY pa{Field(j.a.first, j.a.second, (j.fa + "_X").c_str()), Field(j.a.first, j.a.second, (j.fa + "_Y").c_str())};
      const PointXY pb{Field(j.b.first, j.b.second, (j.fb + "_X").c_str()), Field(j.b.first, j.b.second, (j.fb + "_Y").c_str())};
      double gap = std::hypot(pa.X - pb.X, pa.Y - pb.Y);
      // A flip exchanges the first two corners of every site piece (and
      // the ends of a road): the shared points may now have other names.
      // The two objects still meet at as many points as they did.
      if (gap >= 0.05 + 4e-7 * (std::fabs(pa.X) + std::fabs(pa.Y))) {
        auto corners = [this](const Obj& o) {
          std::vector<PointXY> out;
          for (int i = 1; i <= (o.first == kKindPlot ? 3 : 2); ++i) {
            const std::string f = "Pt(" + std::to_string(i) + ")";
            out.push_back({Field(o.first, o.second, (f + "_X").c_str()), Field(o.first, o.second, (f + "_Y").c_str())});
          }
          return out;
        };
        size_t meeting = 0;
        for (const PointXY& p : corners(j.a))
          for (const PointXY& q : corners(j.b))
            if (std::hypot(p.X - q.X, p.Y - q.Y) < 0.05 + 4e-7 * (std::fabs(p.X) + std::fabs(p.Y))) ++meeting;
        const auto before = std::count_if(joints.begin(), joints.end(), [&](const Joint& k) { return k.a == j.a && k.b == j.b; });
        if (meeting >= static_cast<size_t>(before)) gap = 0;
      }
      EXPECT_LT(gap, 0.05 + 4e-7 * (std::fabs(pa.X) + std::fabs(pa.Y))) << "the site came apart: " << KindTableName(j.a.first) << " "
                          << j.a.second << " " << j.fa << " and " << KindTableName(j.b.first) << " " << j.b.second
                          << " " << j.fb << " lie " << gap << " mm apart";
    }
  }
  bool roadReattached_ = false;
  std::vector<Joint> joints_;

  // The segments of a regulation line table of the current layer.
  std::vector<std::array<float, 4>> LineTable(const char* suffix) {
    std::vector<std::array<float, 4>> out;
    const std::string name = "Ly" + std::to_string(Layer()) + suffix;
    if (!Work().TableExists(name)) return out;
    for (const Row& r : Rows("SELECT \"Pt(1)_X\", \"Pt(1)_Y\", \"Pt(2)_X\", \"Pt(2)_Y\" FROM " + db::Quoted(name))) {
      std::array<float, 4> s{};
      for (size_t i = 0; i < 4; ++i)
        s[i] = r.values[i].kind() == db::Value::Kind::Real ? static_cast<float>(r.values[i].asReal())
               : r.values[i].kind() == db::Value::Kind::Int ? static_cast<float>(r.values[i].asInt())
                                                             : NAN;
      out.push_back(s);
    }
    return out;
  }
  std::array<std::vector<std::array<float, 4>>, 3> ShownLines() {
    return {LineTable("ML0"), LineTable("ML5"), LineTable("ML10")};
  }
  // The regulation lines worked out afresh from the site and roads as they stand.
  std::array<std::vector<std::array<float, 4>>, 3> FreshLines() {
    std::array<std::vector<std::array<float, 4>>, 3> out;
    auto polygon = CollectSitePolygon(Work(), Layer());
    auto roads = CollectRoads(Work(), Layer());
    EXPECT_TRUE(polygon.ok() && roads.ok());
    if (!polygon.ok() || !roads.ok()) return out;
    const MeasureLineSet set = ComputeMeasureLines(*polygon, *roads);
    for (size_t c = 0; c < 3; ++c)
      for (size_t k = 1; k < set.Lines[c].size(); ++k) {
        const auto& s = set.Lines[c][k];
        out[c].push_back({s[0].X, s[0].Y, s[1].X, s[1].Y});
      }
    return out;
  }
  // Whether two lists hold the same segments, in any order and either way
  // round, within the tolerance.
  static std::string SegmentsDiffer(std::vector<std::array<float, 4>> a, std::vector<std::array<float, 4>> b) {
    if (a.size() != b.size()) return std::to_string(a.size()) + " segments against " + std::to_string(b.size());
    for (const auto& s : a) {
      const double tol = 0.5 + 2e-6 * (std::fabs(s[0]) + std::fabs(s[1]));
      auto same = [&](const std::array<float, 4>& t) {
        auto d = [](float x1, float y1, float x2, float y2) { return std::hypot(x1 - x2, y1 - y2); };
        return (d(s[0], s[1], t[0], t[1]) < tol && d(s[2], s[3], t[2], t[3]) < tol) ||
               (d(s[0], s[1], t[2], t[3]) < tol && d(s[2], s[3], t[0], t[1]) < tol);
      };
      const auto it = std::find_if(b.begin(), b.end(), same);
      if (it == b.end()) {
        // The nearest one, by its first end, for the message.
        auto gap = [&](const std::array<float, 4>& t) { return std::hypot(t[0] - s[0], t[1] - s[1]); };
        const auto near = std::min_element(b.begin(), b.end(), [&](const auto& u, const auto& v) { return gap(u) < gap(v); });
        return "no counterpart for (" + std::to_string(s[0]) + ", " + std::to_string(s[1]) + ") - (" +
               std::to_string(s[2]) + ", " + std::to_string(s[3]) + ")" +
               (near == b.end() ? std::string()
                                : "; nearest (" + std::to_string((*near)[0]) + ", " + std::to_string((*near)[1]) + ") - (" +
                                      std::to_string((*near)[2]) + ", " + std::to_string((*near)[3]) + ")");
      }
      b.erase(it);
    }
    return {};
  }
  // The rigid motion of the site in a step, read from the corners of its
  // first piece shown before and after: none when the piece changed shape or
  // turned over.
  struct Motion {
    PointXY from, to;
    double c = 1.0, s = 0.0;
  };
  static std::optional<Motion> SiteMotion(const Tables& before, const Tables& after) {
    const auto b = before.find(kKindPlot), a = after.find(kKindPlot);
    if (b == before.end() || a == after.end()) return std::nullopt;
    auto corner = [](const Row& row, int i) {
      PointXY p{NAN, NAN};
      for (size_t k = 0; k < row.names.size(); ++k) {
        const db::Value& v = row.values[k];
        const double x = v.kind() == db::Value::Kind::Real ? v.asReal() : v.kind() == db::Value::Kind::Int ? v.asInt() : NAN;
        if (row.names[k] == "Pt(" + std::to_string(i) + ")_X") p.X = static_cast<float>(x);
        if (row.names[k] == "Pt(" + std::to_string(i) + ")_Y") p.Y = static_cast<float>(x);
      }
      return p;
    };
    for (size_t r = 1; r < b->second.size() && r < a->second.size(); ++r) {
      if (Hidden(b->second[r]) || Hidden(a->second[r])) continue;
      std::array<PointXY, 3> u, v;
      for (int i = 0; i < 3; ++i) {
        u[static_cast<size_t>(i)] = corner(b->second[r], i + 1);
        v[static_cast<size_t>(i)] = corner(a->second[r], i + 1);
      }
      auto len = [](PointXY p, PointXY q) { return std::hypot(double{q.X} - p.X, double{q.Y} - p.Y); };
      auto cross = [](const std::array<PointXY, 3>& t) {
        return (double{t[1].X} - t[0].X) * (double{t[2].Y} - t[0].Y) - (double{t[1].Y} - t[0].Y) * (double{t[2].X} - t[0].X);
      };
      for (int i = 0; i < 3; ++i)
        if (!(std::fabs(len(u[static_cast<size_t>(i)], u[static_cast<size_t>((i + 1) % 3)]) -
                        len(v[static_cast<size_t>(i)], v[static_cast<size_t>((i + 1) % 3)])) < 1.0))
          return std::nullopt;
      if (cross(u) * cross(v) <= 0 || len(u[0], u[1]) < 1.0) return std::nullopt;
      const double turn = std::atan2(double{v[1].Y} - v[0].Y, double{v[1].X} - v[0].X) -
                          std::atan2(double{u[1].Y} - u[0].Y, double{u[1].X} - u[0].X);
      return Motion{u[0], v[0], std::cos(turn), std::sin(turn)};
    }
    return std::nullopt;
  }
  static std::vector<std::array<float, 4>> Moved(const std::vector<std::array<float, 4>>& segs, const Motion& m) {
    std::vector<std::array<float, 4>> out;
    auto map = [&](float x, float y, float& ox, float& oy) {
      const double dx = double{x} - m.from.X, dy = double{y} - m.from.Y;
      ox = static_cast<float>(m.to.X + m.c * dx - m.s * dy);
      oy = static_cast<float>(m.to.Y + m.s * dx + m.c * dy);
    };
    for (const auto& q : segs) {
      std::array<float, 4> t{};
      map(q[0], q[1], t[0], t[1]);
      map(q[2], q[3], t[2], t[3]);
      out.push_back(t);
    }
    return out;
  }
  // After a step that changed the site or its roads, or the regulation
  // lines themselves, the layer's regulation lines are off, in the menu and
  // the Layer row alike, or they are what a fresh computation gives.
  void CheckDerivedLines(const Tables& before, const Tables& after) {
    bool siteChanged = false;
    for (const int16_t kind : {kKindPlot, kKindRoad}) {
      const auto b = before.find(kind), a = after.find(kind);
      if (b == before.end() || a == after.end()) continue;
      for (const Obj& o : ChangedObjects({{kind, b->second}}, {{kind, a->second}}))
        siteChanged = siteChanged || o.first == kind;
    }
    const auto lines = ShownLines();
    const bool linesChanged = lines != lines_;
    if (!siteChanged && !linesChanged) return;
    auto rs = OpenLayerRow(Work(), Layer());
    ASSERT_TRUE(rs.ok());
    const bool shown = rs->Bool("BMLDsp").value_or(false);
    // The display menu's row offers the other state.
    QString offered;
    for (QAction* a : MenuBar()->actions())
      if (a->menu() != nullptr && a->text().remove(QLatin1Char('&')).startsWith(QStringLiteral("表示"))) {
        // The menu's rows are brought up to date as it opens.
        QMetaObject::invokeMethod(a->menu(), "aboutToShow");
        for (QAction* row : a->menu()->actions())
          if (row->text().startsWith(QStringLiteral("規制値ﾗｲﾝ"))) offered = row->text();
      }
    if (!offered.isEmpty()) {
      EXPECT_EQ(offered.startsWith(QStringLiteral("規制値ﾗｲﾝ非表示")), shown)
          << "the display menu offers \"" << offered.toStdString() << "\" while BMLDsp is " << shown;
    }
    if (!shown) return;
    const auto now = ShownLines();
    const auto fresh = FreshLines();
    static const char* kNames[] = {"ML0", "ML5", "ML10"};
    for (size_t c = 0; c < 3; ++c) {
      std::string d = SegmentsDiffer(now[c], fresh[c]);
      // Lines carried along as the whole site turned are the old lines
      // turned with it: their round corners are cut into chords at other
      // points than a fresh computation cuts them.
      if (!d.empty() && siteChanged)
        if (const auto m = SiteMotion(before, after); m && SegmentsDiffer(now[c], Moved(lines_[c], *m)).empty()) d.clear();
      EXPECT_TRUE(d.empty()) << "the shown " << kNames[c] << " line is stale after the "
                             << (siteChanged ? "site changed" : "lines changed with the site as it was") << ": " << d;
    }
  }
  // The regulation lines of the current layer at the last checkpoint.
  std::array<std::vector<std::array<float, 4>>, 3> lines_;

  // Screen rectangles of the drawing.
  QRect ScreenBox(const Thing& t) {
    const QPoint a = ShownAt(t.box[0]), b = ShownAt(t.box[1]);
    return QRect(a, b).normalized();
  }
  // A point of the screen where a press reaches the drawing area itself:
  // on the sheet (a press beside it falls on the window's background).
  bool OnDrawing(QPoint global) {
    QWidget* z = doc->Zumen();
    const QPoint local = z->mapFromGlobal(global);
    if (!z->rect().adjusted(4, 4, -4, -4).contains(local)) return false;
    if (!doc->SheetRect().adjusted(2, 2, -2, -2).contains(local)) return false;
    return QApplication::widgetAt(global) == z;
  }
  QPoint RandomDrawingPoint() {
    QWidget* z = doc->Zumen();
    for (int i = 0; i < 200; ++i) {
      std::uniform_int_distribution<int> px(8, z->width() - 8), py(8, z->height() - 8);
      const QPoint local(px(rng_), py(rng_));
      if (OnDrawing(z->mapToGlobal(local))) return x.At(z, local);
    }
    return FreeDrawingPoint();
  }
  // Whether nothing of the layer, the margin frame and the origin mark lies
  // within `gap` pixels of the screen rectangle (but `except`).
  bool ClearOfSnaps(const QRect& r, int gap, int16_t exceptKind, int16_t exceptDms) {
    const QRect grown = r.adjusted(-gap, -gap, gap, gap);
    for (const Thing& t : Things())
      if (!(t.kind == exceptKind && t.dms == exceptDms) && grown.intersects(ScreenBox(t).adjusted(-1, -1, 1, 1)))
        return false;
    if (grown.contains(ShownAt({0.0f, 0.0f}))) return false;
    // The margin frame: the paper less the margins, in screen pixels.
    const QRect sheet(doc->Zumen()->mapToGlobal(doc->SheetRect().topLeft()), doc->SheetRect().size());
    const double pxPerMm = 0.567 * ZoomShown() / 15.0;
    auto px = [&](const char* f) { return static_cast<int>(std::lround(LayerSingle(f) * pxPerMm)); };
    const QRect frame = sheet.adjusted(px("MergeLeft"), px("MergeTop"), -px("MergeRight"), -px("MergeBottom"));
    return frame.adjusted(gap, gap, -gap, -gap).contains(grown) || !frame.adjusted(-gap, -gap, gap, gap).intersects(grown);
  }

  // --- What the walk does ------------------------------------------------------

  // A row of a menu clicked when it is offered; false (menu closed again)
  // when it is not.
  bool MenuIf(const QString& title, const QString& row) {
    auto plain = [](QString t) { return t.remove(QLatin1Char('&')); };
    QMenu* menu = nullptr;
    for (QAction* a : MenuBar()->actions())
      if (a->menu() != nullptr && plain(a->text()).startsWith(title)) menu = a->menu();
    if (menu == nullptr) return false;
    x.Click(MenuBar(), MenuBar()->actionGeometry(menu->menuAction()).center());
    if (!testing::XInput::WaitFor([menu] { return menu->isVisible(); })) return false;
    for (QAction* a : menu->actions()) {
      if (a->isSeparator() || !plain(a->text()).startsWith(row) || !a->isEnabled()) continue;
      x.Click(menu, menu->actionGeometry(a).center());
      testing::XInput::WaitFor([menu] { return !menu->isVisible(); });
      x.Settle();
      return true;
    }
    x.Key(QStringLiteral("Escape"));
    // The menu lets the pointer go only once its window has gone from the
    // server: a click before that goes to the menu, not where it was aimed.
    testing::XInput::WaitFor([menu] { return !menu->isVisible() && QApplication::activePopupWidget() == nullptr; });
    x.Settle();
    return false;
  }
  // As WhenActive, but the answer can be withdrawn (a menu row that was not
  // offered opens no dialog).
  // The step waits inside the dialog's own event loop: whatever goes wrong
  // there fails the test with a message instead of keeping it waiting.
  template <class D>
  QTimer* Arm(std::function<void(D&)> answer, bool* ran) {
    auto* t = new QTimer(main_);
    t->setInterval(20);
    auto armed = std::make_shared<QElapsedTimer>();
    auto since = std::make_shared<QElapsedTimer>();
    armed->start();
    QObject::connect(t, &QTimer::timeout, t, [this, t, answer, ran, armed, since] {
      D* d = testing::ActiveOf<D>();
      if (d == nullptr) {
        // A shown dialog that the window manager leaves inactive is answered
        // after a while all the same, as a user clicks into it.
        D* shown = testing::ShownOf<D>();
        if (shown != nullptr) {
          if (!since->isValid()) since->start();
          if (since->elapsed() < 1500) return;
          d = shown;
        } else {
          since->invalidate();
          // Another dialog came in its place.
          QWidget* modal = QApplication::activeModalWidget();
          if (modal == nullptr || qobject_cast<MsgFrm*>(modal) != nullptr || armed->elapsed() < 20000) return;
          t->stop();
          t->deleteLater();
          ADD_FAILURE() << "a " << modal->metaObject()->className() << " dialog came instead of a "
                        << D::staticMetaObject.className();
          if (auto* other = qobject_cast<QDialog*>(modal)) {
            other->reject();
          } else {
            modal->close();
          }
          return;
        }
      }
      t->stop();
      t->deleteLater();
      QPointer<D> shown(d);
      // Counted before the answer runs: a dialog is one instance shown again,
      // and the watch over an earlier answer must not take this showing for
      // the earlier one.
      const int answerNo = ++answers_;
      answer(*d);
      *ran = true;
      if (::testing::Test::HasFailure() && shown != nullptr && shown->isVisible()) shown->reject();
      // An answer whose last click got lost.
      QTimer::singleShot(30000, main_, [this, shown, answerNo] {
        if (answerNo != answers_ || shown == nullptr || !shown->isVisible()) return;
        ADD_FAILURE() << "a " << D::staticMetaObject.className() << " dialog stayed open after its answer";
        shown->reject();
      });
    });
    t->start();
    return t;
  }
  int answers_ = 0;
  // Opens the menu row and answers its dialog; false when the row is not offered.
  template <class D>
  bool Dialog(const QString& menu, const QString& row, std::function<void(D&)> answer) {
    bool answered = false;
    QPointer<QTimer> t = Arm<D>(answer, &answered);
    if (!MenuIf(menu, row)) {
      if (t != nullptr) {
        t->stop();
        t->deleteLater();
      }
      return false;
    }
    EXPECT_TRUE(testing::XInput::WaitFor([&] { return answered && testing::ActiveOf<D>() == nullptr; }))
        << "the dialog was not answered";
    if (!answered && t != nullptr) {
      t->stop();
      t->deleteLater();
    }
    return true;
  }

  // A dialog's box typed over: the box shows what was typed before the
  // next box is clicked (leaving it checks it).
  void Fill(QLineEdit* box, const QString& text) {
    TypeOver(box, text);
    if (HasFatalFailure()) return;
    HGN_EXPECT_WAIT_FOR(box->text() == text, "the box shows \"" + box->text().toStdString() + "\" after \"" +
                                                 text.toStdString() + "\" was typed");
  }
  // OK of an arrange dialog: a refused move, turn or scaling shows its
  // message and leaves the dialog open, which the walk then cancels.
  template <class D>
  void OkOrCancel(D& d) {
    const size_t was = messages_.size();
    x.Click(d.OkButton());
    testing::XInput::WaitFor([&] { return !d.isVisible() || (messages_.size() > was && !answering_ &&
                                                             testing::ShownOf<MsgFrm>() == nullptr); }, 5000);
    if (!d.isVisible()) return;
    EXPECT_GT(messages_.size(), was) << "the dialog stayed open without a refusal";
    x.Settle();
    x.Click(d.CancelButton());
  }
  // A click the server sent elsewhere, given once more: noted in the walk's
  // log and on the error stream, so that a run that passes still shows it.
  void Again(const std::string& what) {
    Note("  " + what + ": clicked again");
    std::fprintf(stderr, "walk: %s: clicked again (after: %s)\n", what.c_str(),
                 log_.size() > 1 ? log_[log_.size() - 2].c_str() : "");
  }
  void ChooseTool(int tool) {
    if (tool != 0 && doc->nowTool() != tool) ExpectAny();
    ASSERT_TRUE(ClickUncovered(main_->Palettes().Tool(tool))) << "the tool palette stays covered";
    if (!testing::XInput::WaitFor([&] { return doc->nowTool() == tool; }, 3000)) {
      // Under load a click right after a dialog or a menu has closed can
      // still go to the window that is leaving.
      Again("the click on tool " + std::to_string(tool) + " chose nothing");
      x.Settle();
      ASSERT_TRUE(ClickUncovered(main_->Palettes().Tool(tool))) << "the tool palette stays covered";
    }
    HGN_WAIT_FOR(doc->nowTool() == tool, "the click on the tool button did not choose tool " + std::to_string(tool));
    Checkpoint();
  }
  // The zoom list's row of `percent` chosen; false when it has none or the
  // drawing did not take it.
  bool ToolbarZoomTo(int percent) {
    QComboBox* zoom = main_->Palettes().TxtDai(2);
    int row = -1;
    for (int i = 0; i < zoom->count(); ++i)
      if (zoom->itemText(i).trimmed().startsWith(QString::number(percent))) row = i;
    if (row < 0) return false;
    ToolbarZoom(row);
    return testing::XInput::WaitFor([&] { return ZoomShown() == percent; });
  }
  void ToolbarZoom(int row) {
    auto* zoom = static_cast<TextCell*>(main_->Palettes().TxtDai(2));
    x.Click(zoom, zoom->ArrowBox().center());  // the list opens from its arrow
    if (!testing::XInput::WaitFor([zoom] { return zoom->view()->isVisible(); })) return;
    QAbstractItemView* v = zoom->view();
    x.Click(v->viewport(), v->visualRect(v->model()->index(row, 0)).center());
    testing::XInput::WaitFor([v] { return !v->isVisible(); });
    x.Settle();
  }
  // The row of the caption in the layer window's grid typed over and Enter.
  bool TypeIntoGrid(const QString& caption, const QString& text) {
    if (!ClickGridRow(caption)) return false;
    if (!testing::XInput::WaitFor([this] { return Grids().Table(1).hasFocus(); })) return false;
    QLineEdit& editor = Grids().Editor(1);
    x.Key(QStringLiteral("Tab"));
    if (!testing::XInput::WaitFor([&] { return editor.hasFocus(); })) return false;
    x.Key(QStringLiteral("End"));
    x.Key(QStringLiteral("shift+Home"));
    x.Type(text);
    x.Key(QStringLiteral("Return"));
    x.Settle();
    testing::XInput::WaitFor([this] { return Quiet(); }, 20000);
    x.Settle();
    return true;
  }
  // Undo or redo, by the key or by the menu; what the menu offered.
  void UndoOrRedo(bool byKey) {
    QWidget* f = QApplication::focusWidget();
    if (byKey && qobject_cast<QLineEdit*>(f) == nullptr) {
      x.Key(QStringLiteral("ctrl+z"));
    } else if (!MenuIf(QStringLiteral("編集"), QStringLiteral("元に戻す")) &&
               !MenuIf(QStringLiteral("編集"), QStringLiteral("やり直し"))) {
      ADD_FAILURE() << "neither undo nor redo is offered";
    }
    x.Settle();
  }
  QString UndoTip() { return main_->Palettes().MButton(7)->toolTip(); }

  // --- The checks after every step ----------------------------------------------

  void CheckInvariants() {
    for (const QString& m : messages_) EXPECT_NE(m, kUnexpected) << "the unexpected-error message showed";
    // The selection: shown objects of the current layer only.
    for (const auto& [kind, dms] : Selection()) {
      // Kind 0 is the layer's origin mark (1) or margin frame (2), which a
      // typed origin or margin selects.
      if (kind == 0 && (dms == 1 || dms == 2)) continue;
      ASSERT_GE(kind, 1) << "the selection names kind " << kind << " row " << dms << " on layer " << Layer()
                         << "; LB rows " << Count("SELECT COUNT(*) FROM " + db::Quoted(LBTable(Layer())))
                         << ", tool " << doc->nowTool();
      ASSERT_LE(kind, 11);
      auto rs = Work().OpenTable(std::string(KindTableName(kind)));
      ASSERT_TRUE(rs.ok());
      ASSERT_TRUE(rs->MoveTo(dms).ok() && rs->HasCurrent()) << KindTableName(kind) << " " << dms;
      EXPECT_TRUE(rs->Bool("Disp").value_or(false)) << "the selection names a hidden " << KindTableName(kind);
      EXPECT_EQ(rs->Int16("LayerNo").value_or(-1), Layer()) << "the selection names a " << KindTableName(kind)
                                                          << " of another layer";
    }
    // The object list: exactly the shown objects of the current layer.
    std::multiset<std::pair<int16_t, int16_t>> listed, live;
    for (const ObjListEntry& e : ObjList().ObjListTexts)
      if (e.Obj != 0) listed.emplace(e.Obj, e.Dms);
    for (int16_t kind = 1; kind <= 11; ++kind) {
      auto pos = LiveRowPositions(Work(), KindTableName(kind), Layer());
      ASSERT_TRUE(pos.ok());
      for (const int32_t p : *pos)
        if (unlisted_.count({kind, static_cast<int16_t>(p)}) == 0) live.emplace(kind, static_cast<int16_t>(p));
    }
    EXPECT_TRUE(listed == live) << "the object list names " << listed.size() << " objects, the layer has "
                                << live.size();
    // Every stored field that follows from an object's geometry is what the
    // geometry gives, on every layer (a file's own stale values on objects
    // no edit has reached aside).
    const std::string derived = derived_.Fault(Work());
    EXPECT_TRUE(derived.empty()) << "a stored field does not follow from the geometry: " << derived;
    // Every stored number is finite.
    for (const auto& [kind, rows] : Snapshot())
      for (const Row& r : rows)
        for (size_t c = 0; c < r.values.size(); ++c)
          if (r.values[c].kind() == db::Value::Kind::Real) {
            EXPECT_TRUE(std::isfinite(r.values[c].asReal())) << KindTableName(kind) << " " << r.names[c];
          }
  }


  // --- Saving and reopening, typed rows read back, the page dialogs -------------------

  // What the project file keeps of the working database, one line a row,
  // every object under its number in the file: the live rows of each kind
  // numbered 1, 2, ... in table order, and every reference (the object's own
  // id, Grp, RRef_X, PRef, the Dms of the layer lists, the layers' NowLB)
  // through those numbers. Left out, as the file holds none of them: the
  // template rows, deleted rows and hidden list rows, the Disp and Dsp flags
  // (every row read is live), the selection and undo tables and the derived
  // per-layer tables, which the walk never fills. Left out as well: the
  // text boxes that drawing rewrites.
  std::vector<std::string> FileView() {
    std::vector<std::string> out;
    // Numbers as the file keeps them: the two dates in double precision,
    // every other real in single precision.
    auto text = [](const db::Value& v, const std::string& name = {}) -> std::string {
      if (v.kind() != db::Value::Kind::Real) return ValueText(v);
      if (name == "DrawDate" || name == "ObservedTime") return QString::number(v.asReal(), 'g', 17).toStdString();
      return QString::number(static_cast<float>(v.asReal()), 'g', 9).toStdString();
    };
    auto rows = [this](const std::string& sql) { return Rows(sql); };
    auto truth = [](const db::Value& v) { return v.kind() == db::Value::Kind::Int && v.asInt() != 0; };
    auto field = [](const Row& r, const std::string& name) {
      for (size_t c = 0; c < r.names.size(); ++c)
        if (r.names[c] == name) return r.values[c];
      return db::Value();
    };
    // The new numbers of every kind's rows, 0 for a row not written.
    std::map<int16_t, std::vector<Row>> kinds;
    std::map<int16_t, std::vector<int64_t>> number;
    for (int16_t kind = 1; kind <= 11; ++kind) {
      kinds[kind] = rows("SELECT * FROM " + db::Quoted(std::string(KindTableName(kind))) + " ORDER BY \"id\"");
      int64_t n = 0;
      for (size_t r = 0; r < kinds[kind].size(); ++r)
        number[kind].push_back(r > 0 && truth(field(kinds[kind][r], "Disp")) ? ++n : 0);
    }
    auto renumbered = [&number](int16_t kind, const db::Value& v) {
      const std::vector<int64_t>& m = number[kind];
      const int64_t r = v.kind() == db::Value::Kind::Int ? v.asInt() : 0;
      return r > 0 && r < static_cast<int64_t>(m.size()) ? m[static_cast<size_t>(r)] : int64_t{0};
    };
    for (int16_t kind = 1; kind <= 11; ++kind) {
      const std::vector<Row>& table = kinds[kind];
      for (size_t r = 1; r < table.size(); ++r) {
        if (number[kind][r] == 0) continue;
        std::string line = std::string(KindTableName(kind)) + " " + std::to_string(number[kind][r]) + ":";
        for (size_t c = 0; c < table[r].names.size(); ++c) {
          const std::string& name = table[r].names[c];
          const db::Value& v = table[r].values[c];
          std::string shown;
          // The text box of a line or an arc is rewritten at every drawing,
          // at the zoom in force.
          if (name == "Disp" || RedrawnBox(name)) continue;
          if (name == "id") {
            shown = std::to_string(number[kind][r]);
          } else if (name == "Grp" && (kind == kKindLine || kind == kKindArc || kind == kKindPath)) {
            shown = std::to_string(renumbered(kKindPath, v));
          } else if (name == "Grp" && (kind == kKindPlane || kind == kKindSolid)) {
            shown = std::to_string(renumbered(kKindSolid, v));
          } else if (name == "RRef_X" && kind == kKindRoad) {
            shown = std::to_string(renumbered(kKindPlot, v));
          } else if (name == "PRef" && kind == kKindPicture) {
            shown = std::to_string(renumbered(kKindPlane, v));
          } else {
            shown = text(v, name);
          }
          line += " " + name + "=" + shown;
        }
        out.push_back(line);
      }
    }
    // The layer lists' shown rows, and the layers with NowLB counted among them.
    std::map<int, std::vector<int64_t>> shownBefore;
    for (int layer = 1; layer <= 10; ++layer) {
      const std::vector<Row> list = rows("SELECT * FROM " + db::Quoted(LBTable(layer)) + " ORDER BY \"_ord\"");
      int64_t shown = 0;
      for (size_t r = 0; r < list.size(); ++r) {
        if (r > 0 && truth(field(list[r], "Dsp"))) {
          ++shown;
          const db::Value obj = field(list[r], "Obj");
          const auto kind = static_cast<int16_t>(obj.kind() == db::Value::Kind::Int ? obj.asInt() : 0);
          out.push_back("LB(" + std::to_string(layer) + ") " + std::to_string(shown) + ": Obj=" + text(obj) +
                        " Dms=" + std::to_string(renumbered(kind, field(list[r], "Dms"))) +
                        " Fcs=" + (truth(field(list[r], "Fcs")) ? "1" : "0"));
        }
        shownBefore[layer].push_back(shown);
      }
    }
    for (const char* table : {"Project", "Shade", "Layer"}) {
      const std::vector<Row> all = rows("SELECT * FROM " + db::Quoted(table) + " ORDER BY \"_ord\"");
      for (size_t r = 0; r < all.size(); ++r) {
        std::string line = std::string(table) + " " + std::to_string(r + 1) + ":";
        for (size_t c = 0; c < all[r].names.size(); ++c) {
          const std::string& name = all[r].names[c];
          if (name == "_ord") continue;
          std::string shown = text(all[r].values[c], name);
          if (std::string(table) == "Layer" && name == "NowLB") {
            const std::vector<int64_t>& before = shownBefore[static_cast<int>(r + 1)];
            const int64_t at = all[r].values[c].kind() == db::Value::Kind::Int ? all[r].values[c].asInt() : 0;
            shown = std::to_string(at <= 0 || before.empty() ? 0 : before[static_cast<size_t>(std::min<int64_t>(at, static_cast<int64_t>(before.size()) - 1))]);
          }
          line += " " + name + "=" + shown;
        }
        out.push_back(line);
      }
    }
    return out;
  }
  // The first line where two views differ, empty when they agree.
  static std::string ViewDiff(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
      const std::string x = i < a.size() ? a[i] : "(none)", y = i < b.size() ? b[i] : "(none)";
      if (x == y) continue;
      // The first differing field of the two lines.
      std::istringstream xs(x), ys(y);
      std::string xf, yf;
      while (xs >> xf && ys >> yf)
        if (xf != yf) break;
      return "line " + std::to_string(i + 1) + " (" + x.substr(0, x.find(':')) + "): " + xf + " against " + yf;
    }
    return {};
  }

  // The file dialog's desktop button clicked. A dialog that has just become
  // active can still be placed by the window manager; a click that the
  // server sent elsewhere meanwhile is given once more, and noted.
  void ShowDesktop(OpnFrm& d) {
    x.Settle();
    x.Click(d.ToolButton(4));
    if (testing::XInput::WaitFor([&d] { return d.nowDir() == filedlg::kDesktopKey; }, 3000)) return;
    Again("the click on the file dialog's desktop button showed nothing");
    x.Settle();
    x.Click(d.ToolButton(4));
  }
  // Saves the project by Ctrl+S or the File menu, the first time through the
  // file dialog; then opens the saved file through the File menu and goes on
  // in the window that shows it. The reopened database holds what was saved.
  void SaveAndReopen(const std::string& where) {
    const QString name = QStringLiteral("walk");
    const QString path = QDir(places_.desktop).filePath(name + QStringLiteral(".hgn"));
    const bool first = !doc->DBSaved();
    // A project saved before and unchanged since is not written again: the
    // file keeps what the last write put there, whatever was selected,
    // zoomed or scrolled since.
    const bool writes = first || doc->DBChanged();
    const QDateTime stamp = QFileInfo(path).lastModified();
    // The file dialog, when it comes, saves onto the desktop.
    bool asked = false;
    QPointer<QTimer> arm = Arm<OpnFrm>(
        [this, name](OpnFrm& d) {
          ShowDesktop(d);
          HGN_WAIT_FOR(d.nowDir() == filedlg::kDesktopKey, "the file dialog did not show the desktop");
          Fill(d.NameBox(), name);
          if (HasFailure()) return;
          x.Click(d.OkButton());
        },
        &asked);
    // Ctrl+S or the menu, the first save as the later ones.
    const bool byKey = Uniform(0, 1) == 0 && doc->Zumen()->hasFocus();
    Note(std::string("save by ") + (byKey ? "Ctrl+S" : "the menu") + (first ? ", the first time" : "") + where);
    if (byKey) {
      x.Key(QStringLiteral("ctrl+s"));
    } else if (!MenuIf(QStringLiteral("ﾌｧｲﾙ"), QStringLiteral("上書き保存"))) {
      ADD_FAILURE() << "the File menu offers no save";
    }
    if (first) {
      HGN_EXPECT_WAIT_FOR(asked && testing::ActiveOf<OpnFrm>() == nullptr, "the save dialog was not answered");
    }
    HGN_EXPECT_WAIT_FOR(Quiet() && doc->DBSaved() && !doc->DBChanged() && QFileInfo::exists(path),
                        "the project was not saved");
    x.Settle();
    if (arm != nullptr) {
      arm->stop();
      arm->deleteLater();
    }
    EXPECT_FALSE(!first && asked) << "a project saved before asked for its file name again";
    if (HasFailure()) return;
    for (const QString& m : messages_) Note("  message: " + m.toStdString());
    EXPECT_TRUE(messages_.empty()) << "the save showed a message";
    // The save changes nothing but the file name kept in the project row.
    if (writes) {
      written_ = FileView();
    } else {
      EXPECT_EQ(QFileInfo(path).lastModified(), stamp) << "the unchanged project was written again";
    }
    const std::vector<std::string> saved = written_;
    messages_.clear();

    asked = false;
    GRPFrm* was = doc;
    Note("reopen " + name.toStdString() + ".hgn by the File menu");
    const bool shown = Dialog<OpnFrm>(QStringLiteral("ﾌｧｲﾙ"), QStringLiteral("開く"), [this, name](OpnFrm& d) {
      ShowDesktop(d);
      HGN_WAIT_FOR(d.nowDir() == filedlg::kDesktopKey, "the file dialog did not show the desktop");
      Fill(d.NameBox(), name + QStringLiteral(".hgn"));
      if (HasFailure()) return;
      x.Click(d.OkButton());
    });
    ASSERT_TRUE(shown) << "the File menu offers no open";
    GRPFrm* now = nullptr;
    HGN_WAIT_FOR((now = static_cast<GRPFrm*>(main_->ActiveDocWindow())) != nullptr && now != was && Quiet(),
                 "the reopened project got no window of its own");
    x.Settle();
    doc = now;
    // The file keeps the values that no edit reached.
    derived_.Baseline(Work());
    for (const QString& m : messages_) Note("  message: " + m.toStdString());
    EXPECT_TRUE(messages_.empty()) << "the reopening showed a message";
    const std::string differs = ViewDiff(saved, FileView());
    EXPECT_TRUE(differs.empty()) << "the reopened project differs from the saved one at " << differs;
    EXPECT_TRUE(doc->DBSaved() && !doc->DBChanged()) << "the reopened project counts as changed";
    // The walk goes on in the reopened window, from its tables and selection.
    CheckInvariants();
    const std::string results = fresh_.Fault(Work());
    EXPECT_TRUE(results.empty()) << "a regulation result differs from a fresh computation: " << results;
    Restart();
  }


  // What the project file holds, as of its last write.
  std::vector<std::string> written_;
  // The stored fields that follow from geometry, and the values of the
  // opened file that no edit has reached.
  testing::DerivedFieldsCheck derived_;
  // The regulation results held against those of the project saved and
  // opened afresh (at the walk's start, its saves and its end).
  testing::FreshResultsCheck fresh_;
  // The window shows what a case added to its tables; the rows' own values
  // stand as a file's would.
  void Shown() {
    testing::DesktopProgram::Shown();
    derived_.Baseline(Work());
  }

  // The layer itself made the current entry: a click on the sheet where
  // nothing lies, with the selection tool. False when none was found.
  bool LayerPage() {
    ChooseTool(0);
    if (HasFailure()) return false;
    for (int i = 0; i < 30; ++i) {
      // On a small sheet the random point may be the fallback beside it,
      // where a press falls on the window's background.
      const QPoint p = RandomDrawingPoint();
      if (!OnDrawing(p) || !ClearOfSnaps(QRect(p, p), 12, 0, 0)) continue;
      Expect({{{}, {}}}, "a click on empty paper");
      x.Click(p);
      return testing::XInput::WaitFor(
          [this] { return CurrentObjectOf(Work(), Layer()).value_or(CurrentObject{}).kind == 0 && Selection().empty(); },
          3000);
    }
    return false;
  }
  // The caption's row of the layer window clicked; false when the page has none.
  bool ClickGridRow(const QString& caption) {
    GridTable& table = Grids().Table(1);
    const int row = Grids().ObjectGrid().RowOf(caption);
    if (row < 0) return false;
    table.scrollToItem(table.item(row, 0));
    x.Settle();
    x.Click(table.viewport(), table.visualItemRect(table.item(row, 0)).center());
    return testing::XInput::WaitFor([&] { return table.currentRow() == row; });
  }
  // The text of a row's value cell.
  QString RowText(const QString& caption) {
    const int row = Grids().ObjectGrid().RowOf(caption);
    const QTableWidgetItem* cell = row < 0 ? nullptr : Grids().ObjectTable().item(row, 1);
    return cell == nullptr ? QString() : cell->text();
  }
  QString LayerText(const char* field) {
    auto rs = OpenLayerRow(Work(), Layer());
    EXPECT_TRUE(rs.ok());
    return rs.ok() ? rs->Text(field).value_or(QString()) : QString();
  }
  int LayerInt(const char* field) {
    auto rs = OpenLayerRow(Work(), Layer());
    EXPECT_TRUE(rs.ok());
    return rs.ok() ? rs->Int16(field).value_or(-1) : -1;
  }

  // The grid rows whose typed value the walk reads back, by kind (0 the
  // layer page). How the stored value answers the typed one:
  enum class Stored {
    Field,   // the field holds the number, in single precision
    Length,  // the plan distance from Pt(1) to Pt(2)
    Radius,  // the plan distance from At(1) to At(2)
    MidX,    // the midpoint of Pt(1) and Pt(2)
    MidY,
    Whole,   // the field holds the whole part of the number
    Text,    // the field holds the text
    Choice,  // the field holds the code of the chosen list entry
  };
  struct TypedRow {
    int16_t kind;
    const char* caption;
    Stored stored;
    const char* field;  // of the kind table, or of the layer
    int lo, hi;         // the range of typed numbers; relative to the value shown for coordinates
    bool coordinate;    // real coordinates: the typed value lies near the shown one
    bool recorded;      // the edit is a step of its own for undo
  };
  static const std::vector<TypedRow>& TypedRows() {
    static const std::vector<TypedRow> rows = {
        {kKindLine, "X(1)", Stored::Field, "Pt(1)_X", -3000, 3000, true, true},
        {kKindLine, "Y(1)", Stored::Field, "Pt(1)_Y", -3000, 3000, true, true},
        {kKindLine, "X(2)", Stored::Field, "Pt(2)_X", -3000, 3000, true, true},
        {kKindLine, "Y(2)", Stored::Field, "Pt(2)_Y", -3000, 3000, true, true},
        {kKindLine, "CenterX", Stored::MidX, nullptr, -3000, 3000, true, true},
        {kKindLine, "CenterY", Stored::MidY, nullptr, -3000, 3000, true, true},
        {kKindLine, "Length", Stored::Length, nullptr, 200, 20000, false, true},
        {kKindLine, "ArrowSize", Stored::Field, "ESz", 1, 9, false, false},
        {kKindLine, "BorderWidth", Stored::Whole, "BWidth", 1, 5, false, false},
        {kKindLine, "Caption", Stored::Text, "Cap", 0, 0, false, false},
        {kKindLine, "(ｵﾌﾞｼﾞｪｸﾄ名)", Stored::Text, "ObjName", 0, 0, false, false},
        {kKindLine, "BorderStyle", Stored::Choice, "LStyle", 0, 0, false, false},
        {kKindArc, "CenterX", Stored::Field, "At(1)_X", -3000, 3000, true, true},
        {kKindArc, "CenterY", Stored::Field, "At(1)_Y", -3000, 3000, true, true},
        {kKindArc, "Radius", Stored::Radius, nullptr, 200, 15000, false, true},
        {kKindArc, "ArrowSize", Stored::Field, "ESz", 1, 9, false, false},
        {kKindArc, "Caption", Stored::Text, "Cap", 0, 0, false, false},
        {kKindArc, "(ｵﾌﾞｼﾞｪｸﾄ名)", Stored::Text, "ObjName", 0, 0, false, false},
        {kKindArc, "BorderStyle", Stored::Choice, "AStyle", 0, 0, false, false},
        {kKindMarker, "X(1)", Stored::Field, "Pt(1)_X", -3000, 3000, true, true},
        {kKindMarker, "Y(1)", Stored::Field, "Pt(1)_Y", -3000, 3000, true, true},
        {kKindMarker, "Caption", Stored::Text, "Cap", 0, 0, false, false},
        {kKindMarker, "(ｵﾌﾞｼﾞｪｸﾄ名)", Stored::Text, "ObjName", 0, 0, false, false},
        {0, "OriginLeft", Stored::Field, "OriginLeft", 60, 360, false, true},
        {0, "OriginTop", Stored::Field, "OriginTop", 40, 250, false, true},
        {0, "MergeLeft", Stored::Field, "MergeLeft", 5, 40, false, true},
        {0, "MergeBottom", Stored::Field, "MergeBottom", 5, 40, false, true},
        {0, "DrawingName", Stored::Text, "DrawingName", 0, 0, false, false},
        {0, "(ﾚｲﾔ名)", Stored::Text, "LayerName", 0, 0, false, false},
    };
    return rows;
  }
  // A number to type: whole at times, else with two decimals.
  QString TypedNumber(double around, int lo, int hi) {
    const double v = std::round(around) + Uniform(lo, hi) + (Uniform(0, 1) == 0 ? 0.0 : Uniform(1, 99) / 100.0);
    return QString::number(v, 'f', 2).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
  }
  // The stored answer to a typed number, read back; NAN when unknown.
  double StoredNumber(int16_t kind, int16_t dms, const TypedRow& r) {
    if (kind == 0) return LayerSingle(r.field);
    auto f = [&](const char* n) { return static_cast<double>(Field(kind, dms, n)); };
    switch (r.stored) {
      case Stored::Field:
      case Stored::Whole: return f(r.field);
      case Stored::Length: return std::hypot(f("Pt(2)_X") - f("Pt(1)_X"), f("Pt(2)_Y") - f("Pt(1)_Y"));
      case Stored::Radius: return std::hypot(f("At(2)_X") - f("At(1)_X"), f("At(2)_Y") - f("At(1)_Y"));
      case Stored::MidX: return (f("Pt(1)_X") + f("Pt(2)_X")) / 2;
      case Stored::MidY: return (f("Pt(1)_Y") + f("Pt(2)_Y")) / 2;
      default: return NAN;
    }
  }
  // The stored points a typed number's answer is worked out from (none for
  // a single field).
  std::vector<PointXY> StoredPoints(int16_t kind, int16_t dms, const TypedRow& r) {
    if (kind == 0) return {};
    auto p = [&](const char* x, const char* y) { return PointXY{Field(kind, dms, x), Field(kind, dms, y)}; };
    switch (r.stored) {
      case Stored::Length:
      case Stored::MidX:
      case Stored::MidY: return {p("Pt(1)_X", "Pt(1)_Y"), p("Pt(2)_X", "Pt(2)_Y")};
      case Stored::Radius: return {p("At(1)_X", "At(1)_Y"), p("At(2)_X", "At(2)_Y")};
      default: return {};
    }
  }
  // How far the rounding of points moved through the window units can take
  // them, in real millimetres: the points' largest coordinate, and a few
  // steps of a single at the largest window coordinate they have under the
  // layer's conversion in force (a layer drawn at 1/1000 rounds a thousand
  // times coarser in real millimetres than at 1/1).
  static Rounding RoundingOf(const std::vector<PointXY>& points) {
    Rounding out;
    const ConvState& c = Conv();
    double window = 0.0;
    for (PointXY q : points) {
      out.size = std::max({out.size, std::fabs(static_cast<double>(q.X)), std::fabs(static_cast<double>(q.Y))});
      RealToZmn(q);
      window = std::max({window, std::fabs(static_cast<double>(q.X)), std::fabs(static_cast<double>(q.Y))});
    }
    if (c.DevExtX != 0 && c.DevExtY != 0) {
      const float w = static_cast<float>(window);
      const double step = static_cast<double>(std::nextafter(w, INFINITY)) - w;
      const double perUnit = std::max(static_cast<double>(c.PaperW) / c.DevExtX, static_cast<double>(c.PaperH) / c.DevExtY) *
                             c.LayerScale;
      out.window = 4 * step * perUnit;
    }
    return out;
  }
  QString StoredText(int16_t kind, int16_t dms, const char* field) {
    if (kind == 0) return LayerText(field);
    auto rs = Work().OpenTable(std::string(KindTableName(kind)));
    EXPECT_TRUE(rs.ok() && rs->MoveTo(dms).ok());
    return rs.ok() ? rs->Text(field).value_or(QString()) : QString();
  }
  int StoredInt(int16_t kind, int16_t dms, const char* field) {
    if (kind == 0) return LayerInt(field);
    auto rs = Work().OpenTable(std::string(KindTableName(kind)));
    EXPECT_TRUE(rs.ok() && rs->MoveTo(dms).ok());
    return rs.ok() ? rs->Int16(field).value_or(-1) : -1;
  }
  // What a typed number becomes where the program keeps it: single precision.
  // rounding: of the points the change was worked from, before and after it.
  static void ExpectStored(double stored, const QString& typed, const TypedRow& r, bool geometric,
                           std::optional<double> worked = std::nullopt, Rounding rounding = {}) {
    const double want = worked                        ? *worked
                        : r.stored == Stored::Whole ? std::floor(typed.toDouble())
                                                    : static_cast<double>(static_cast<float>(typed.toDouble()));
    // A point moves through the selection's window units, which lose a few
    // thousandths of a millimetre; a distance or midpoint worked out from two
    // stored points carries their rounding; a single field is the typed
    // number itself.
    const double tolerance =
        geometric ? 0.011 + 4e-7 * std::max(std::fabs(want), rounding.size) + rounding.window : 0.0;
    EXPECT_NEAR(stored, want, tolerance) << "\"" << typed.toStdString() << "\" typed into " << r.caption
                                         << " is stored as " << QString::number(stored, 'g', 9).toStdString()
                                         << " (window rounding " << rounding.window << ")";
  }
  // The radius an arc keeps when R is typed into its Radius row. With the
  // centre or an end as the current handle the axis point moves out to R.
  // With the axis point current the centre moves as a Shift-drag of it does:
  // the other semi-axis b stays and the axis ratio stays within 0.1 and 10,
  // so the first semi-axis stops at ten times b. With no handle of the two
  // nothing moves.
  std::optional<double> TypedRadius(int16_t dms, const QString& typed) {
    auto f = [&](const char* n) { return static_cast<double>(Field(kKindArc, dms, n)); };
    const double r = std::hypot(f("At(2)_X") - f("At(1)_X"), f("At(2)_Y") - f("At(1)_Y"));
    const float want = static_cast<float>(typed.toDouble());
    const int edge = LayerInt("NowEdg");
    if (edge >= 0 && edge <= 2) return want;
    if (edge != 3) return r;
    const double b = r * f("At(4)_X");
    const float ratio = std::clamp(static_cast<float>(b / want), 0.1f, 10.0f);
    return static_cast<double>(static_cast<float>(b / ratio));
  }
  // The row of the table above that caption names for the kind, if any.
  static const TypedRow* CoordinateRow(int16_t kind, const QString& caption) {
    for (const TypedRow& r : TypedRows())
      if (r.kind == kind && caption == QString::fromUtf8(r.caption) && r.coordinate) return &r;
    return nullptr;
  }
  // The rounding of the points a typed coordinate row works from, as they stand.
  Rounding CoordinateRounding(int16_t kind, int16_t dms, const QString& caption) {
    const TypedRow* r = CoordinateRow(kind, caption);
    return r != nullptr ? RoundingOf(StoredPoints(kind, dms, *r)) : Rounding{};
  }
  // A typed coordinate read back, for the rows of the table above; before:
  // the rounding of its points before the change.
  void ExpectTypedRow(int16_t kind, int16_t dms, const QString& caption, const QString& typed, Rounding before) {
    const TypedRow* r = CoordinateRow(kind, caption);
    if (r == nullptr) return;
    const Rounding after = RoundingOf(StoredPoints(kind, dms, *r));
    ExpectStored(StoredNumber(kind, dms, *r), typed, *r, true, std::nullopt,
                 {std::max(before.size, after.size), std::max(before.window, after.window)});
  }
  // A centre typed into CenterX or CenterY of the object alone selected
  // moves every point of it by the difference between the typed centre and
  // the stored one, along that axis only: the check after the step expects
  // that offset.
  void ExpectCentreMove(int16_t kind, int16_t dms, const QString& caption, const QString& typed) {
    const bool isX = caption == QLatin1String("CenterX");
    if (!isX && caption != QLatin1String("CenterY")) return;
    if (kind != kKindLine && kind != kKindArc) return;
    auto f = [&](const char* n) { return static_cast<double>(Field(kind, dms, n)); };
    const double centre = kind == kKindLine ? (isX ? (f("Pt(1)_X") + f("Pt(2)_X")) / 2 : (f("Pt(1)_Y") + f("Pt(2)_Y")) / 2)
                                            : f(isX ? "At(1)_X" : "At(1)_Y");
    const double d = static_cast<double>(static_cast<float>(typed.toDouble())) - centre;
    Expected e;
    e.objects = {{kind, dms}};
    e.before[{kind, dms}] = Points(kind, dms);
    e.offset = isX ? PointXY{static_cast<float>(d), 0.0f} : PointXY{0.0f, static_cast<float>(d)};
    // Window units lose a few thousandths of a millimetre each way; single
    // precision its share of large values.
    e.tolerance = 0.011 + 4e-7 * (std::fabs(centre) + std::fabs(d) + 30000.0);
    expected_ = e;
  }
  // Records that the step changed the tables in a way that is no step for undo.
  bool unrecorded_ = false;
  // The step's change is none that undo takes back: undo still takes back
  // the last recorded step, with the objects that step changed.
  bool notForUndo_ = false;


  // The layer page's zoom or scale dialog (D) opened by the row's page
  // button and answered: option `option`, the user value `user` for the last
  // one, typed after a refused value `bad` when that is not -1; or cancelled.
  template <class D>
  bool AnswerPage(const QString& caption, int option, int user, int bad, bool cancel) {
    if (!ClickGridRow(caption) || !testing::XInput::WaitFor([this] { return Grids().PageButton().isVisible(); }))
      return false;
    bool answered = false;
    const int last = caption == QLatin1String("Zoom") ? 7 : 6;
    const QString refusal = QString::fromUtf8(caption == QLatin1String("Zoom") ? kZoomRangeMsg : kScaleRangeMsg);
    QPointer<QTimer> t = Arm<D>(
        [=, this](D& d) {
          if (cancel) {
            x.Click(d.CancelButton());
            return;
          }
          x.Click(d.OptionButton(option));
          if (option == last) {
            if (bad >= 0) {
              Fill(d.UserBox(), QString::number(bad));
              if (HasFailure()) return;
              x.Click(d.OkButton());
              // The dialog itself stays the modal window: only the message over it is waited for.
              HGN_EXPECT_WAIT_FOR(std::count(messages_.begin(), messages_.end(), refusal) > 0 && !answering_ &&
                                      testing::ShownOf<MsgFrm>() == nullptr,
                                  "the value " + std::to_string(bad) + " was not refused");
              if (HasFailure()) return;
              EXPECT_TRUE(d.isVisible()) << "the refused value closed the dialog";
            }
            Fill(d.UserBox(), QString::number(user));
            if (HasFailure()) return;
          }
          x.Click(d.OkButton());
        },
        &answered);
    x.Click(&Grids().PageButton());
    const bool done = testing::XInput::WaitFor([&] { return answered && testing::ActiveOf<D>() == nullptr; }, 10000);
    if (!answered && t != nullptr) {
      t->stop();
      t->deleteLater();
    }
    EXPECT_TRUE(done) << "the " << caption.toStdString() << " dialog was not answered";
    x.Settle();
    return done;
  }

  // --- The walk ---------------------------------------------------------------------

  void Step(int k);
  // Handle drags, keyboard entry, planes and the registration of groups.
  void HandleDrag(const std::string& where);
  void KeyEntry(const std::string& where);
  void DrawPlane(const std::string& where);
  void RegisterGroup(bool solid, const std::string& where);
  // Typed rows of site pieces and roads, the arrange dialogs on a site
  // piece, markers set on the measurement lines, planes stacked on planes.
  void SiteRowTyped(const std::string& where);
  void SiteArranged(const std::string& where);
  void MarkerOnLine(const std::string& where);
  void StackedPlanes(const std::string& where);
  void CutCommand(const std::string& where);
  void GeometricRowTyped(const std::string& where);
  // The walk starts again from the window's tables and selection.
  void Restart() {
    before_ = Snapshot();
    sel_ = SelectedSet();
    pseudoBefore_ = PseudoSelected();
    joints_ = SiteJoints();
    lines_ = ShownLines();
    choices_.clear();
    anySelection_ = false;
  }
  // A typed row of the object grid: a geometric edit of a site piece widens
  // the selection over the site before it moves anything, refused or not;
  // every other row keeps the selection.
  void ExpectTypedEdit(int16_t kind, const QString& caption) {
    static const QRegularExpression geometric(QStringLiteral("^(X|Y|Z|Angle|Length|Center)"));
    if (kind == kKindPlot && geometric.match(caption).hasMatch()) {
      ExpectWidened("a typed " + caption.toStdString() + " of a site piece");
    } else {
      ExpectSame("a typed " + caption.toStdString());
    }
  }
  // The site plan project, named on the command line, once its window shows it.
  void OpenSitePlan();
  bool site_ = false;
  // Whether the program starts with the site plan.
  virtual bool SiteStart() { return false; }
  QString StartArguments() override {
    if (!SiteStart()) return QString();
    const QString fixture =
        QString::fromLocal8Bit(qgetenv("HGN_SOURCE_DIR")) + QStringLiteral("/tests/ui/data/site_plan.hgn");
    const QString copy = home_.filePath(QStringLiteral("site_plan.hgn"));
    QFile::remove(copy);
    EXPECT_TRUE(QFile::copy(fixture, copy)) << fixture.toStdString();
    QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return copy;
  }
  int64_t GrpOf(int16_t kind, int16_t dms) {
    return Count("SELECT \"Grp\" FROM " + db::Quoted(std::string(KindTableName(kind))) + " WHERE \"id\" = " +
                 std::to_string(dms));
  }
  // Checks what holds after whatever was done since the last check.
  void Checkpoint();
  bool Quiet();
  void Walk(int seed, int steps);
  Tables before_;

  std::mt19937 rng_;
  std::vector<std::string> log_;
  std::vector<QString> messages_;
  QTimer* watcher_ = nullptr;
  QElapsedTimer shownSince_;
  QElapsedTimer readSince_;
  int answerDelay_ = 0;
  bool answering_ = false;
  bool unanswered_ = false;
  // Set by a step that moves the selection by a known real offset.
  struct Expected {
    std::vector<std::pair<int16_t, int16_t>> objects;
    std::map<std::pair<int16_t, int16_t>, std::vector<std::pair<std::string, float>>> before;
    PointXY offset;
    double tolerance = 0;
  };
  std::optional<Expected> expected_;

  int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  const Thing& AnyOf(const std::vector<Thing>& v) {
    return v[static_cast<size_t>(Uniform(0, static_cast<int>(v.size()) - 1))];
  }
  // The selection tool chosen and a click on the thing's body; false when
  // the body lies off the drawing.
  bool ClickOn(const Thing& t) {
    ChooseTool(0);
    const QPoint p = ScreenOf(t.pick);
    if (!OnDrawing(p)) return false;
    Expect(ClickChoices(t, p), "a click on " + std::string(KindTableName(t.kind)) + " " + std::to_string(t.dms));
    x.Click(p);
    return true;
  }
  void Note(const std::string& s) { log_.push_back(std::to_string(log_.size() + 1) + ". " + s); }
  std::string Log() const {
    std::ostringstream o;
    for (const std::string& s : log_) o << "  " << s << "\n";
    return o.str();
  }
};

void Walker::Step(int k) {
  std::vector<Thing> things = Things();
  const std::string where = " (layer " + std::to_string(Layer()) + ", zoom " + std::to_string(ZoomShown()) + "%)";
  switch (k) {
    case 0:
    case 1:
    case 2: {  // draw a line, an arc or a marker
      const int16_t kind = kWalkKinds[k];
      ChooseTool(kind);
      ExpectAny();
      const QPoint a = RandomDrawingPoint();
      if (kind == kKindMarker) {
        Note("marker tool, click" + where);
        x.Click(a);
      } else {
        QPoint b = a + QPoint(Uniform(-200, 200), Uniform(-150, 150));
        if (!OnDrawing(b)) b = a + QPoint(40, 30);
        if (!OnDrawing(b)) b = a - QPoint(40, 30);
        Note(std::string(kind == kKindLine ? "line" : "arc") + " tool, drag by (" + std::to_string(b.x() - a.x()) +
             ", " + std::to_string(b.y() - a.y()) + ")" + where);
        x.Drag(a, b);
      }
      break;
    }
    case 3: {  // click selection of an object, Shift held at times
      if (things.empty()) return Step(0);
      ChooseTool(0);
      const Thing& t = AnyOf(things);
      const QPoint p = ScreenOf(t.pick);
      if (!OnDrawing(p)) return;
      Note("click on " + std::string(KindTableName(t.kind)) + " " + std::to_string(t.dms) + where);
      Expect(ClickChoices(t, p), "a click on " + std::string(KindTableName(t.kind)) + " " + std::to_string(t.dms));
      x.Click(p);
      break;
    }
    case 4: {  // window selection from an empty point
      ChooseTool(0);
      const QPoint a = RandomDrawingPoint();
      QPoint b = a + QPoint(Uniform(-300, 300), Uniform(-250, 250));
      if (!OnDrawing(b)) return;
      if (!ClearOfSnaps(QRect(a, a), 8, 0, 0)) return;
      Note("window selection by (" + std::to_string(b.x() - a.x()) + ", " + std::to_string(b.y() - a.y()) + ")" +
           where);
      Expect({WindowChoice(a, b)}, "a window selection");
      x.Drag(a, b);
      break;
    }
    case 5:
    case 6: {  // a click, then a drag of the body
      if (things.empty()) return Step(0);
      const Thing t = AnyOf(things);
      if (!ClickOn(t)) return;
      const QPoint p = ScreenOf(t.pick);
      Checkpoint();
      const auto sel = Selection();
      if (sel.size() != 1 || sel[0] != std::make_pair(t.kind, t.dms)) return;
      QPoint d(Uniform(-90, 90), Uniform(-90, 90));
      if (std::abs(d.x()) + std::abs(d.y()) < 12) d += QPoint(12, 12);
      if (!OnDrawing(p + d)) return;
      const QRect box = ScreenBox(t);
      // A press within 3 pixels of an end point or handle in X and in Y
      // grabs that point, not the body (a pixel more for the rounding): on a
      // short line or arc the middle is that near, and the drag reshapes.
      const bool onEnd = std::any_of(t.ends.begin(), t.ends.end(), [&](const PointXY& e) {
        const QPoint q = ShownAt(e) - p;
        return std::abs(q.x()) <= 4 && std::abs(q.y()) <= 4;
      });
      // Pressed on the body only, far from anything it could snap to.
      const bool clear =
          !onEnd && ClearOfSnaps(box, 10, t.kind, t.dms) && ClearOfSnaps(box.translated(d), 10, t.kind, t.dms);
      const double rpp = RealPerPixel();
      Note("drag of " + std::string(KindTableName(t.kind)) + " " + std::to_string(t.dms) + " by (" +
           std::to_string(d.x()) + ", " + std::to_string(d.y()) + ") px" + where +
           (onEnd ? " from an end" : clear ? "" : " near others"));
      ExpectWidened("the drag of " + std::string(KindTableName(t.kind)) + " " + std::to_string(t.dms));
      if (clear) {
        Expected e;
        // A site piece takes the whole site and its roads along.
        const ObjSet moving = Widened(ObjSet(sel.begin(), sel.end()));
        e.objects.assign(moving.begin(), moving.end());
        for (const Obj& o : moving) e.before[o] = Points(o.first, o.second);
        // Screen Y grows downwards, real Y upwards.
        e.offset = {static_cast<float>(d.x() * rpp), static_cast<float>(-d.y() * rpp)};
        e.tolerance = rpp * 1.01 + 0.02;
        expected_ = e;
      }
      x.Drag(p, p + d, 10);
      break;
    }
    case 7: {  // a coordinate row typed
      if (things.empty()) return Step(0);
      const Thing& t = AnyOf(things);
      if (!ClickOn(t)) return;
      Checkpoint();
      static const char* kRows[] = {"X(1)", "Y(1)", "X(2)", "Y(2)", "CenterX", "CenterY"};
      const QString caption = QString::fromLatin1(kRows[Uniform(0, 5)]);
      const int row = Grids().ObjectGrid().RowOf(caption);
      if (row < 0) return;
      const QTableWidgetItem* cell = Grids().ObjectTable().item(row, 1);
      if (cell == nullptr) return;
      const float now = cell->text().remove(QLatin1Char(',')).toFloat();
      const QString typed = QString::number(std::round(now) + Uniform(-3000, 3000));
      // The grid shows the layer's current object, which the click chose:
      // on a road along a site side that may be the site piece.
      const CurrentObject cur = CurrentObjectOf(Work(), Layer()).value_or(CurrentObject{});
      Note("typed " + typed.toStdString() + " into " + caption.toStdString() + " of " +
           std::string(KindTableName(cur.kind)) + " " + std::to_string(cur.dms) + " (clicked on " +
           std::string(KindTableName(t.kind)) + " " + std::to_string(t.dms) + ")" + where);
      const bool alone = Selection() == std::vector{std::make_pair(t.kind, t.dms)};
      ExpectTypedEdit(cur.kind, caption);
      if (alone) ExpectCentreMove(t.kind, t.dms, caption, typed);
      const Rounding before = CoordinateRounding(t.kind, t.dms, caption);
      if (TypeIntoGrid(caption, typed) && alone && messages_.empty()) {
        ExpectTypedRow(t.kind, t.dms, caption, typed, before);
      } else {
        expected_.reset();
      }
      break;
    }
    case 8: {  // the toolbar's zoom list
      const int rows = main_->Palettes().TxtDai(2)->count();
      if (rows <= 0) return;
      const int row = Uniform(0, rows - 1);
      Note("zoom list row " + std::to_string(row) + where);
      ToolbarZoom(row);
      break;
    }
    case 9: {  // a layer tab
      QTabBar& tabs = Grids().LayerTabs();
      const int tab = Uniform(0, std::min(2, tabs.count() - 1));
      Note("layer tab " + std::to_string(tab + 1) + where);
      ExpectAny();
      x.Click(&tabs, tabs.tabRect(tab).center());
      testing::XInput::WaitFor([&] { return doc->nowLayer() == tab + 1; }, 3000);
      break;
    }
    case 10: {  // undo or redo
      Note("undo/redo " + UndoTip().toStdString() + where);
      // Undo and redo bring back the objects of the last step, which the
      // step's snapshot makes the selection.
      ExpectAny();
      alsoChanging_ = lastChanged_;
      if (UndoTip().startsWith(QStringLiteral("元に戻せません"))) {
        // Nothing to undo: the key changes nothing.
        if (qobject_cast<QLineEdit*>(QApplication::focusWidget()) == nullptr) x.Key(QStringLiteral("ctrl+z"));
      } else {
        UndoOrRedo(Uniform(0, 1) == 0);
      }
      break;
    }
    case 11: {  // copy and paste
      Note("copy and paste" + where);
      if (MenuIf(QStringLiteral("編集"), QStringLiteral("ｺﾋﾟｰ"))) {
        Checkpoint();
        ExpectAny();
        MenuIf(QStringLiteral("編集"), QStringLiteral("貼り付け"));
      }
      break;
    }
    case 12: {  // delete
      Note("delete" + where);
      ExpectAny();
      if (Uniform(0, 1) == 0 && doc->Zumen()->hasFocus())
        x.Key(QStringLiteral("Delete"));
      else
        MenuIf(QStringLiteral("編集"), QStringLiteral("削除"));
      break;
    }
    case 13: {  // select all
      Note("select all" + where);
      Expect({{LiveSet(), {}}}, "select all");
      MenuIf(QStringLiteral("編集"), QStringLiteral("すべて選択"));
      break;
    }
    case 14: {  // the move dialog
      const auto sel = Selection();
      const int dx = Uniform(-20, 20) * 250, dy = Uniform(-20, 20) * 250;
      Note("move dialog (" + std::to_string(dx) + ", " + std::to_string(dy) + ")" + where);
      Expected e;
      // A site piece takes the whole site and its roads along.
      const ObjSet moving = Widened(ObjSet(sel.begin(), sel.end()));
      e.objects.assign(moving.begin(), moving.end());
      ExpectWidened("the move dialog");
      // The dialog's offset moves the selection's window points, which are
      // written back to real millimetres: the point goes to paper and window
      // units and back, each step rounded to a Single at the size of the
      // point's distance from the sheet's corner. So the result is exact to a
      // few Singles' precision of that distance (at most 1.9e-7 of it when
      // worked through for every zoom and scale), not to a fixed amount: a
      // hundredth of a millimetre is all a Single holds of 100 m. The
      // tolerance is 0.02 mm and 4e-7 of the largest such distance, the
      // coordinates' size and the origin's distance from the sheet's corner.
      double reach = 0;
      for (const auto& o : moving) {
        e.before[o] = Points(o.first, o.second);
        for (const auto& [field, v] : e.before[o])
          reach = std::max(reach, std::fabs(v) + std::fabs(field.back() == 'X' ? dx : dy));
      }
      reach += std::max(std::fabs(LayerSingle("OriginLeft")), std::fabs(LayerSingle("OriginTop"))) *
               std::fabs(LayerSingle("LayerScale"));
      e.offset = {static_cast<float>(dx), static_cast<float>(dy)};
      e.tolerance = 0.02 + 4e-7 * reach;
      const bool shown = Dialog<MoveFrm>(QStringLiteral("変形"), QStringLiteral("移動"), [this, dx, dy](MoveFrm& d) {
        Fill(d.Box(0), QString::number(dx));
        Fill(d.Box(1), QString::number(dy));
        OkOrCancel(d);
      });
      // A refused move moves nothing.
      if (shown && !moving.empty() && messages_.empty()) expected_ = e;
      break;
    }
    case 15: {  // flip or rotate
      const int option = Uniform(0, 4);
      Note("flip/rotate option " + std::to_string(option) + where);
      ExpectWidened("the flip/rotate dialog");
      const int angle = Uniform(-179, 180);
      Dialog<RolFrm>(QStringLiteral("変形"), QStringLiteral("反転/回転"), [this, option, angle](RolFrm& d) {
        x.Click(d.Option(option));
        if (option == 4) Fill(d.AngleBox(), QString::number(angle));
        if (option != 4 || angle != 0) return OkOrCancel(d);
        x.Click(d.OkButton());
        // No turn at all is no rotation: the OK empties the box and the
        // dialog stays, for another angle or the cancel.
        HGN_EXPECT_WAIT_FOR(d.AngleBox()->text().isEmpty(), "a turn of 0 did not empty the angle box");
        EXPECT_TRUE(d.isVisible()) << "a turn of 0 closed the dialog";
        x.Click(d.CancelButton());
      });
      break;
    }
    case 16: {  // enlarge or shrink
      const int option = Uniform(0, 1);
      static const char* kPercents[] = {"50", "80", "125", "200"};
      const QString percent = QString::fromLatin1(kPercents[Uniform(0, 3)]);
      Note("enlarge/shrink " + percent.toStdString() + "% along " + std::to_string(option) + where);
      ExpectWidened("the enlarge/shrink dialog");
      Dialog<ArgFrm>(QStringLiteral("変形"), QStringLiteral("縮小/拡大"), [this, option, percent](ArgFrm& d) {
        x.Click(d.Option(option));
        Fill(d.Box(option), percent);
        OkOrCancel(d);
      });
      break;
    }
    case 17: {  // copy, then the conditional paste
      const int dx = Uniform(-8, 8) * 500, dy = Uniform(-8, 8) * 500, n = Uniform(1, 3);
      Note("copy and conditional paste (" + std::to_string(dx) + ", " + std::to_string(dy) + ") x " +
           std::to_string(n) + where);
      if (!MenuIf(QStringLiteral("編集"), QStringLiteral("ｺﾋﾟｰ"))) return;
      Checkpoint();
      ExpectAny();
      Dialog<PstFrm>(QStringLiteral("編集"), QStringLiteral("条件付き貼り付け"), [this, dx, dy, n](PstFrm& d) {
        Fill(d.Box(0), QString::number(dx));
        Fill(d.Box(1), QString::number(dy));
        Fill(d.CountBox(), QString::number(n));
        // A refused paste leaves the dialog open, which the walk then cancels.
        OkOrCancel(d);
      });
      break;
    }
    case 18: {  // cut, then at times paste
      const bool byKey = Uniform(0, 1) == 0 && doc->Zumen()->hasFocus();
      Note(std::string("cut by ") + (byKey ? "Ctrl+X" : "the menu") + where);
      ExpectAny();
      if (byKey)
        x.Key(QStringLiteral("ctrl+x"));
      else if (!MenuIf(QStringLiteral("編集"), QStringLiteral("切り取り")))
        return;
      if (Uniform(0, 1) == 0) {
        Checkpoint();
        Note("paste after the cut" + where);
        ExpectAny();
        MenuIf(QStringLiteral("編集"), QStringLiteral("貼り付け"));
      }
      break;
    }
    case 19: {  // the drawing window resized at the whole-page zoom, then a body dragged at the zoom it gives
      auto* grip = doc->findChild<QSizeGrip*>();
      if (grip == nullptr || !grip->isVisible()) return;
      Note("zoom list row 0 (whole page)" + where);
      ToolbarZoom(0);
      Checkpoint();
      const QPoint from = x.Centre(grip);
      QPoint d(Uniform(-260, 40), Uniform(-220, 40));
      QWidget* area = doc->window()->findChild<QMdiArea*>();
      if (area == nullptr || !area->rect().contains(area->mapFromGlobal(from + d))) d = QPoint(-120, -90);
      const QSize was = doc->Zumen()->size();
      Note("window resized by (" + std::to_string(d.x()) + ", " + std::to_string(d.y()) + ")" + where);
      x.Drag(from, from + d, 6);
      testing::XInput::WaitFor([&] { return doc->Zumen()->size() != was; }, 3000);
      Checkpoint();
      return Step(5);
    }
    case 40: return HandleDrag(where);
    case 41: return KeyEntry(where);
    case 42: return RegisterGroup(false, where);
    case 43: return RegisterGroup(true, where);
    case 44: return DrawPlane(where);
    case 45: return SiteRowTyped(where);
    case 46: return SiteArranged(where);
    case 47: return MarkerOnLine(where);
    case 48: return StackedPlanes(where);
    case 49: return CutCommand(where);
    case 50: return GeometricRowTyped(where);
    case 30: {  // save, then reopen the saved file
      ExpectAny();
      SaveAndReopen(where);
      break;
    }
    case 31: {  // a row of the layer window typed or chosen, the stored value read back
      int16_t kind = 0, dms = 0;
      if (things.empty() || Uniform(0, 3) == 0) {
        if (!LayerPage()) return;
      } else {
        const Thing t = AnyOf(things);
        if (!ClickOn(t)) return;
        const auto one = std::make_pair(t.kind, t.dms);
        if (!testing::XInput::WaitFor([&] { return Selection() == std::vector{one}; }, 3000)) return;
        kind = t.kind;
        dms = t.dms;
      }
      Checkpoint();
      std::vector<const TypedRow*> rows;
      for (const TypedRow& r : TypedRows())
        if (r.kind == kind) rows.push_back(&r);
      if (rows.empty()) return;  // a kind with no rows in the table (a plane)
      const TypedRow& r = *rows[static_cast<size_t>(Uniform(0, static_cast<int>(rows.size()) - 1))];
      const QString caption = QString::fromUtf8(r.caption);
      if (Grids().ObjectGrid().RowOf(caption) < 0) return;
      const std::string of = " into " + std::string(r.caption) + " of " +
                             (kind == 0 ? std::string("the layer") : std::string(KindTableName(kind)) + " " +
                                                                        std::to_string(dms)) + where;
      const QString tip = UndoTip();
      QString typed;
      int entry = -1;
      std::optional<double> radius;
      double shown = 0.0;
      Rounding before;
      if (r.stored == Stored::Choice) {
        if (!ClickGridRow(caption)) return;
        x.Click(&Grids().DropButton(1));
        QListWidget& list = Grids().ValueList(1);
        if (!testing::XInput::WaitFor([&] { return list.isVisible() && list.count() > 0; })) return;
        entry = Uniform(0, list.count() - 1);
        Note("entry " + std::to_string(entry) + " chosen" + of);
        list.scrollToItem(list.item(entry));
        x.Settle();
        x.Click(list.viewport(), list.visualItemRect(list.item(entry)).center());
        testing::XInput::WaitFor([&] { return !list.isVisible(); });
        x.Settle();
        testing::XInput::WaitFor([this] { return Quiet(); }, 20000);
      } else {
        if (r.stored == Stored::Text) {
          static const char* kWords[] = {"W", "壁", "通り芯", "B-"};
          typed = QString::fromUtf8(kWords[Uniform(0, 3)]) + QString::number(Uniform(1, 99));
        } else {
          shown = r.coordinate ? RowText(caption).remove(QLatin1Char(',')).toDouble() : 0.0;
          typed = TypedNumber(shown, r.lo, r.hi);
        }
        Note("typed \"" + typed.toStdString() + "\"" + of);
        ExpectTypedEdit(kind, caption);
        if (kind != 0) ExpectCentreMove(kind, dms, caption, typed);
        before = RoundingOf(StoredPoints(kind, dms, r));
        before.size = std::max(before.size, std::fabs(shown));
        if (r.stored == Stored::Radius) radius = TypedRadius(dms, typed);
        if (!TypeIntoGrid(caption, typed)) {
          expected_.reset();
          return;
        }
      }
      if (!messages_.empty()) {
        expected_.reset();
        // A refused value leaves the tables as they were.
        const std::string changed = TablesDiff(before_, Snapshot());
        EXPECT_TRUE(changed.empty()) << "a refused value changed the tables: " << changed;
        break;
      }
      if (r.stored == Stored::Text) {
        EXPECT_EQ(StoredText(kind, dms, r.field).toStdString(), typed.toStdString()) << r.caption;
      } else if (r.stored == Stored::Choice) {
        EXPECT_EQ(StoredInt(kind, dms, r.field), entry) << "the entry chosen in " << r.caption;
      } else {
        const bool worked = r.stored != Stored::Field && r.stored != Stored::Whole;
        const Rounding after = RoundingOf(StoredPoints(kind, dms, r));
        ExpectStored(StoredNumber(kind, dms, r), typed, r, worked || r.coordinate, radius,
                     {std::max(before.size, after.size), std::max(before.window, after.window)});
      }
      if (!r.recorded) {
        // Not a step for undo: undo offers what it offered before.
        unrecorded_ = true;
        notForUndo_ = true;
        EXPECT_EQ(UndoTip().toStdString(), tip.toStdString()) << r.caption << " changed what undo offers";
      }
      break;
    }
    case 32:
    case 33: {  // the zoom or the scale dialog of the layer page, then a drag at the view it gives
      const bool zoom = k == 32;
      if (!LayerPage()) return;
      Checkpoint();
      const int last = zoom ? 7 : 6;
      const int option = Uniform(0, last);
      const int user = zoom ? Uniform(10, 400) : Uniform(1, 500);
      // At times a value out of the dialog's range first, which it refuses.
      const int bad = option == last && Uniform(0, 2) == 0 ? (Uniform(0, 1) == 0 ? 0 : (zoom ? 400 : 500) + Uniform(1, 499)) : -1;
      const bool cancel = Uniform(0, 5) == 0;
      const char* optionField = zoom ? "LayerZoom" : "LayerScale";
      const char* userField = zoom ? "Zm7" : "Sy6";
      const int wasOption = LayerInt(optionField), wasUser = LayerInt(userField);
      Note(std::string(zoom ? "zoom" : "scale") + " dialog, " +
           (cancel ? std::string("cancelled")
                   : "option " + std::to_string(option) + (option == last ? " value " + std::to_string(user) : "") +
                         (bad >= 0 ? " after " + std::to_string(bad) : "")) + where);
      const QString caption = zoom ? QStringLiteral("Zoom") : QStringLiteral("Scale");
      const bool answered = zoom ? AnswerPage<ZmFrm>(caption, option, user, bad, cancel)
                                 : AnswerPage<SclFrm>(caption, option, user, bad, cancel);
      if (!answered || HasFailure()) break;
      if (cancel) {
        EXPECT_EQ(LayerInt(optionField), wasOption) << "the cancelled dialog changed " << optionField;
        EXPECT_EQ(LayerInt(userField), wasUser) << "the cancelled dialog changed " << userField;
        break;
      }
      if (zoom) {
        static const int kSteps[] = {0, 25, 50, 75, 100, 200, 400};
        EXPECT_EQ(LayerInt("LayerZoom"), option);
        EXPECT_EQ(LayerInt("Zm7"), option == last ? user : wasUser);
        if (option > 0) {
          const int percent = option == last ? user : kSteps[option];
          EXPECT_EQ(ZoomShown(), percent) << "the zoom shown";
          HGN_EXPECT_WAIT_FOR(RowText(caption).trimmed().startsWith(QString::number(percent) + QStringLiteral(" %")),
                              "the Zoom row shows " + RowText(caption).toStdString());
        }
      } else {
        static const int kScales[] = {1, 100, 200, 250, 400, 500};
        const int scale = option == last ? user : kScales[option];
        EXPECT_EQ(LayerInt("LayerScale"), scale);
        EXPECT_EQ(LayerInt("Sy6"), option == last ? user : wasUser);
        const QString text = scale == 1 ? QStringLiteral("1/1(実寸)") : QStringLiteral("1/%1").arg(scale);
        HGN_EXPECT_WAIT_FOR(RowText(caption).trimmed() == text, "the Scale row shows " + RowText(caption).toStdString());
      }
      if (HasFailure()) break;
      Checkpoint();
      return Step(5);
    }
    default: break;
  }
}

// A handle of one selected line or arc dragged: a line's end, an arc's end
// or its centre. With nothing near enough to snap to, the handle goes
// where the pointer went, d times the real length of a pixel at the zoom in
// force; the other points of the object stay.
void Walker::HandleDrag(const std::string& where) {
  constexpr int kDragSteps = 10;
  std::vector<Thing> candidates;
  for (const Thing& t : Things())
    if (t.kind == kKindLine || t.kind == kKindArc) candidates.push_back(t);
  if (candidates.empty()) return Step(0);
  const Thing t = AnyOf(candidates);
  if (!ClickOn(t)) return;
  Checkpoint();
  const auto sel = Selection();
  if (sel.size() != 1 || sel[0] != std::make_pair(t.kind, t.dms)) return;
  auto point = [&](const char* field) {
    const std::string f(field);
    return PointXY{Field(t.kind, t.dms, (f + "_X").c_str()), Field(t.kind, t.dms, (f + "_Y").c_str())};
  };
  // The handles: a line's two ends; an arc's two ends (Pt) and its centre (At(1)).
  std::vector<std::string> handles = {"Pt(1)", "Pt(2)"};
  if (t.kind == kKindArc) handles.push_back("At(1)");
  const std::string handle = handles[static_cast<size_t>(Uniform(0, static_cast<int>(handles.size()) - 1))];
  const QPoint p = ScreenOf(point(handle.c_str()));
  QPoint d(Uniform(-90, 90), Uniform(-90, 90));
  if (std::abs(d.x()) + std::abs(d.y()) < 12) d += QPoint(12, -12);
  if (!OnDrawing(p) || !OnDrawing(p + d)) return;
  // The press takes this handle only when no other handle of the object
  // lies within the pick tolerance (an arc's axis point may lie on an end:
  // the ends are tried first).
  auto far = [&](const char* other) {
    const QPoint q = ShownAt(point(other));
    return std::abs(q.x() - p.x()) > 6 || std::abs(q.y() - p.y()) > 6;
  };
  bool alone = true;
  for (const std::string& h : handles)
    if (h != handle) alone = alone && far(h.c_str());
  if (handle == "At(1)") alone = alone && far("At(2)");
  const double rpp = RealPerPixel();
  // The other fields of the row, as they stand.
  std::vector<std::string> fields = {"Pt(1)_X", "Pt(1)_Y", "Pt(2)_X", "Pt(2)_Y"};
  if (t.kind == kKindArc)
    for (const char* f : {"At(1)_X", "At(1)_Y", "At(2)_X", "At(2)_Y", "At(3)_X", "At(3)_Y", "At(4)_X"}) fields.push_back(f);
  std::map<std::string, float> before;
  for (const std::string& f : fields) before[f] = Field(t.kind, t.dms, f.c_str());
  const PointXY offset{static_cast<float>(d.x() * rpp), static_cast<float>(-d.y() * rpp)};
  // What moves and what stays: a line's end alone; an arc's centre alone
  // (its axis point, angles and other radius stay); an arc's end, the other
  // end staying and the other radius kept.
  std::vector<std::string> moving, staying;
  for (const std::string& f : fields) {
    const bool own = f.rfind(handle, 0) == 0, end = f.rfind("Pt(", 0) == 0;
    if (own)
      moving.push_back(f);
    else if (handle == "At(1)" ? !end : (end || f == "At(4)_X"))
      staying.push_back(f);
  }
  // An end drag rescales the ellipse: the drag keeps the old shape when the
  // new one would pass the drawable size, or when the arc is closed.
  bool refusable = false;
  if (t.kind == kKindArc && handle != "At(1)") {
    const PointXY e2 = point(handle.c_str()), e1 = point(handle == "Pt(1)" ? "Pt(2)" : "Pt(1)");
    const double chord = std::hypot(e2.X - e1.X, e2.Y - e1.Y);
    const double s = std::hypot(e2.X + offset.X - e1.X, e2.Y + offset.Y - e1.Y) / std::max(chord, 1e-9);
    const double a = std::hypot(before["At(2)_X"] - before["At(1)_X"], before["At(2)_Y"] - before["At(1)_Y"]) * s;
    double n = 2 * a / rpp * 15;
    if (before["At(4)_X"] < 1) n /= std::max(before["At(4)_X"], 1e-6f);
    refusable = n > 30000 || chord < 2 * rpp || std::fabs(before["At(3)_X"] - before["At(3)_Y"]) < 0.02f ||
                std::fabs(std::fabs(before["At(3)_X"] - before["At(3)_Y"]) - 360) < 0.02f;
  }
  const bool clear = alone && ClearOfSnaps(QRect(p, p), 10, t.kind, t.dms) &&
                     ClearOfSnaps(QRect(p + d, p + d), 10, t.kind, t.dms) && !refusable;
  Note("handle " + handle + " of " + std::string(KindTableName(t.kind)) + " " + std::to_string(t.dms) +
       " dragged by (" + std::to_string(d.x()) + ", " + std::to_string(d.y()) + ") px" + where +
       (clear ? "" : " (near others, or a shape the drag may keep)"));
  // An arc's end drag keeps the other end by turning the ellipse through the
  // angle between the old and the new chord seen from the fixed end; an
  // angle below a thousandth of a radian counts as none (the lines' angle
  // rule), so each step of the drag may leave the fixed end off by up to a
  // thousandth of the chord.
  double chordDrift = 0;
  if (t.kind == kKindArc && handle != "At(1)") {
    const PointXY e1 = point(handle == "Pt(1)" ? "Pt(2)" : "Pt(1)"), e2 = point(handle.c_str());
    const double chord = std::max(std::hypot(e2.X - e1.X, e2.Y - e1.Y),
                                  std::hypot(e2.X + offset.X - e1.X, e2.Y + offset.Y - e1.Y));
    chordDrift = (kDragSteps + 1) * 0.001 * chord;
  }
  x.Drag(p, p + d, kDragSteps);
  Checkpoint();
  if (!clear || HasFailure()) return;
  for (const std::string& f : moving) {
    const bool isX = f.back() == 'X';
    EXPECT_NEAR(Field(t.kind, t.dms, f.c_str()), before[f] + (isX ? offset.X : offset.Y), rpp * 1.01 + 0.05)
        << KindTableName(t.kind) << " " << t.dms << " " << f << " after the drag of " << handle;
  }
  for (const std::string& f : staying) {
    const double drift = f.rfind("Pt(", 0) == 0 ? chordDrift : 0.0;
    EXPECT_NEAR(Field(t.kind, t.dms, f.c_str()), before[f], 0.05 + rpp * 0.05 + 2e-6 * std::fabs(before[f]) + drift)
        << KindTableName(t.kind) << " " << t.dms << " " << f << " moved with the drag of " << handle;
  }
}

// A new object from the keyboard: a tool chosen, Enter on the tool palette.
// The figure is the tool's default one, 25 screen pixels about the middle
// of the visible part of the drawing: a line from lower left to upper
// right, an arc of centre 25 sqrt 2 pixels left of the middle through a
// point up and to its right, a marker at the middle, a free plane on the
// line's diagonal.
void Walker::KeyEntry(const std::string& where) {
  static const int16_t kKinds[] = {kKindLine, kKindArc, kKindMarker, kKindPlane};
  const int16_t kind = kKinds[Uniform(0, 3)];
  ChooseTool(kind);
  if (HasFailure()) return;
  QToolButton* tool = main_->Palettes().Tool(kind);
  if (!testing::XInput::WaitFor([tool] { return tool->hasFocus(); }, 1500)) {
    // Ctrl+T hands the keyboard to the tool palette.
    x.Key(QStringLiteral("ctrl+t"));
    if (!testing::XInput::WaitFor([tool] { return tool->hasFocus(); }, 3000)) {
      Note("keyboard entry skipped: the tool palette took no focus" + where);
      return;
    }
  }
  const QRect visible = doc->SheetRect().intersected(doc->Zumen()->rect());
  if (visible.isEmpty()) return;
  const QPointF mid = QPointF(doc->Zumen()->mapToGlobal(QPoint(0, 0))) +
                      QPointF((visible.left() + visible.right() + 1) / 2.0, (visible.top() + visible.bottom() + 1) / 2.0);
  auto live = [this, kind] { return LiveRowPositions(Work(), KindTableName(kind), Layer()).value_or({}); };
  const auto was = live();
  Note("keyboard entry of a " + std::string(KindTableName(kind)) + " (Enter on the tool palette)" + where);
  ExpectAny();
  x.Key(QStringLiteral("Return"));
  testing::XInput::WaitFor([&] { return live().size() > was.size(); }, 3000);
  Checkpoint();
  if (HasFailure()) return;
  std::vector<int32_t> added;
  for (const int32_t p : live())
    if (std::find(was.begin(), was.end(), p) == was.end()) added.push_back(p);
  ASSERT_EQ(added.size(), 1u) << "Enter on the tool palette added " << added.size() << " "
                               << KindTableName(kind) << " objects";
  const int16_t dms = static_cast<int16_t>(added[0]);
  // Expected screen points of the stored fields, Y down.
  const double r2 = std::sqrt(2.0);
  std::vector<std::pair<std::string, QPointF>> want;
  if (kind == kKindLine || kind == kKindPlane) {
    want = {{"Pt(1)", mid + QPointF(-25, 25)}, {"Pt(2)", mid + QPointF(25, -25)}};
    if (kind == kKindPlane) want.insert(want.end(), {{"Pt(3)", mid + QPointF(25, -25)}, {"Pt(4)", mid + QPointF(-25, 25)}});
  } else if (kind == kKindArc) {
    want = {{"At(1)", mid + QPointF(-25 * r2, 0)}, {"At(2)", mid + QPointF(-(r2 - 1) * 25, -25)}};
  } else {
    want = {{"Pt(1)", mid}};
  }
  for (const auto& [field, at] : want) {
    const PointXY stored{Field(kind, dms, (field + "_X").c_str()), Field(kind, dms, (field + "_Y").c_str())};
    const QPoint shown = ShownAt(stored);
    EXPECT_LE(std::fabs(shown.x() - at.x()), 1.01) << KindTableName(kind) << " " << dms << " " << field << " X";
    EXPECT_LE(std::fabs(shown.y() - at.y()), 1.01) << KindTableName(kind) << " " << dms << " " << field << " Y";
  }
}

// A plane drawn with the mouse: a vertical face standing on the dragged segment.
void Walker::DrawPlane(const std::string& where) {
  ChooseTool(kKindPlane);
  if (HasFailure()) return;
  const QPoint a = RandomDrawingPoint();
  QPoint b = a + QPoint(Uniform(-150, 150), Uniform(-120, 120));
  if (!OnDrawing(b)) b = a + QPoint(40, 30);
  if (!OnDrawing(b)) b = a - QPoint(40, 30);
  Note("plane tool, drag by (" + std::to_string(b.x() - a.x()) + ", " + std::to_string(b.y() - a.y()) + ")" + where);
  ExpectAny();
  x.Drag(a, b);
}

// Lines and arcs registered as a path, planes as a solid: the selection
// made by select all or by a window, then the Transform menu's row. The
// free selected objects of the kinds the group takes (lines, arcs and paths;
// planes and solids) all become members of one outermost group of the
// layer, listed in its member table.
void Walker::RegisterGroup(bool solid, const std::string& where) {
  const int16_t group = solid ? kKindSolid : kKindPath;
  auto takes = [solid](int16_t k) {
    return solid ? (k == kKindPlane || k == kKindSolid) : (k == kKindLine || k == kKindArc || k == kKindPath);
  };
  ChooseTool(0);
  if (HasFailure()) return;
  const QPoint a = RandomDrawingPoint();
  const QPoint b = a + QPoint(Uniform(-400, 400), Uniform(-300, 300));
  if (Uniform(0, 2) == 0 || !OnDrawing(b) || !ClearOfSnaps(QRect(a, a), 8, 0, 0)) {
    Note("select all" + where);
    Expect({{LiveSet(), {}}}, "select all");
    MenuIf(QStringLiteral("編集"), QStringLiteral("すべて選択"));
  } else {
    Note("window selection by (" + std::to_string(b.x() - a.x()) + ", " + std::to_string(b.y() - a.y()) + ")" +
         where);
    Expect({WindowChoice(a, b)}, "a window selection");
    x.Drag(a, b);
  }
  Checkpoint();
  if (HasFailure()) return;
  std::vector<std::pair<int16_t, int16_t>> members;
  for (const auto& o : Selection())
    if (takes(o.first) && GrpOf(o.first, o.second) == 0) members.push_back(o);
  const QString row = solid ? QStringLiteral("立体登録") : QStringLiteral("ﾊﾟｽ登録");
  Note(row.toStdString() + " of " + std::to_string(members.size()) + " free objects" + where);
  ExpectAny();
  if (!MenuIf(QStringLiteral("変形"), row)) return;
  Checkpoint();
  if (HasFailure()) return;
  int64_t k = 0;
  for (const auto& m : members)
    if (const int64_t g = GrpOf(m.first, m.second); g > 0) {
      k = g;
      break;
    }
  ASSERT_GT(k, 0) << "no selected " << (solid ? "plane" : "line or arc") << " joined a group";
  const std::string table(KindTableName(group));
  EXPECT_EQ(Count("SELECT COUNT(*) FROM " + db::Quoted(table) + " WHERE \"id\" = " + std::to_string(k) +
                  " AND \"Disp\" <> 0 AND \"Grp\" = 0 AND \"LayerNo\" = " + std::to_string(Layer())),
            1)
      << "the group " << table << " " << k << " is no shown outermost group of the layer";
  const std::string list = solid ? SListTable(static_cast<int32_t>(k)) : PListTable(static_cast<int32_t>(k));
  for (const auto& [kind, dms] : members) {
    if (kind == group && dms == k) continue;
    EXPECT_EQ(GrpOf(kind, dms), k) << KindTableName(kind) << " " << dms << " did not join " << table << " " << k;
    EXPECT_EQ(Count("SELECT COUNT(*) FROM " + db::Quoted(list) + " WHERE \"Obj\" = " + std::to_string(kind) +
                    " AND \"Dms\" = " + std::to_string(dms) + " AND \"Disp\" <> 0"),
              1)
        << list << " does not list " << KindTableName(kind) << " " << dms << " once";
  }
}

// No message box is shown, nor on its way: a box the step brought up may
// take a while to be mapped, and the next input would be lost on its modality.
bool Walker::Quiet() {
  if (answering_ || QApplication::activeModalWidget() != nullptr) return false;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (qobject_cast<MsgFrm*>(w) != nullptr && w->isVisible()) return false;
  return true;
}

void Walker::Checkpoint() {
  x.Settle();
  EXPECT_TRUE(testing::XInput::WaitFor([this] { return Quiet(); }, 20000)) << "a message box stayed unanswered";
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<QDialog*>(w); d != nullptr && d->isVisible() && !answering_)
      ADD_FAILURE() << "a dialog stayed open: " << d->metaObject()->className();
  for (const QString& m : messages_) Note("  message: " + m.toStdString());
  if (qEnvironmentVariableIsSet("HGN_RANDOM_VERBOSE")) {
    std::string now = "  now:";
    for (const int16_t kind : kWalkKinds)
      now += " " + std::string(KindTableName(kind)) + " " +
             std::to_string(LiveRowPositions(Work(), KindTableName(kind), Layer()).value_or({}).size());
    Note(now + ", selected " + std::to_string(Selection().size()) + " (" + Names(SelectedSet()) + "), tool " +
         std::to_string(doc->nowTool()));
  }
  CheckInvariants();
  const Tables after = Snapshot();
  const ObjSet selNow = SelectedSet();
  // The walk's model and what it says may change; the cases below that
  // arrange their own objects check what they say themselves.
  if (modelled_) {
    CheckSelection();
    CheckUnchosenStay(before_, after, sel_, selNow);
    CheckDerivedLines(before_, after);
    CheckJoints(joints_, sel_, selNow);
  }
  if (expected_) {
    for (const auto& o : expected_->objects) {
      const auto now = Points(o.first, o.second);
      const auto& was = expected_->before[o];
      for (size_t j = 0; j < now.size(); ++j) {
        const bool isX = now[j].first.find("_X") != std::string::npos;
        const float want = was[j].second + (isX ? expected_->offset.X : expected_->offset.Y);
        EXPECT_NEAR(now[j].second, want, expected_->tolerance)
            << KindTableName(o.first) << " " << o.second << " " << now[j].first;
      }
    }
  }
  const std::string changed = TablesDiff(before_, after);
  if (!changed.empty() && !HasFailure() && !std::exchange(unrecorded_, false)) {
    // A change of the drawing is offered for undo; undo gives back the
    // tables of before, redo those of after.
    const QString tip = UndoTip();
    EXPECT_TRUE(tip.startsWith(QStringLiteral("元に戻す")) || tip.startsWith(QStringLiteral("やり直し")))
        << "the change is not offered for undo (" << changed << "): " << tip.toStdString();
    if (!HasFailure()) {
      Note("  changed: " + changed + "; " + tip.toStdString());
      messages_.clear();
      UndoOrRedo(Uniform(0, 1) == 0);
      const std::string undone = TablesDiff(before_, Snapshot(), true);
      EXPECT_TRUE(undone.empty()) << "undo did not give back the tables of before: " << undone;
      CheckInvariants();
      UndoOrRedo(Uniform(0, 1) == 0);
      const std::string redone = TablesDiff(after, Snapshot(), true);
      EXPECT_TRUE(redone.empty()) << "redo did not give back the tables of after: " << redone;
      CheckInvariants();
      // The redone step's snapshot is the selection the step left.
      if (modelled_) EXPECT_EQ(Names(SelectedSet()), Names(selNow)) << "undo and redo did not give back the selection of after the step";
      for (const QString& m : messages_) Note("  message: " + m.toStdString());
    }
  }
  if (!changed.empty() && !notForUndo_) lastChanged_ = ChangedObjects(before_, after, true);
  messages_.clear();
  expected_.reset();
  unrecorded_ = false;
  notForUndo_ = false;
  alsoChanging_.clear();
  roadReattached_ = false;
  Restart();
}


// The site plan of the window tests, which the program was started with,
// once shown; its regulation lines are made what a computation from its site
// and road gives (the file's own are drawn by hand), so that lines carried
// along with the site stay comparable with a fresh computation.
void Walker::OpenSitePlan() {
  Note("site_plan.hgn opened from the command line");
  GRPFrm* now = nullptr;
  HGN_WAIT_FOR((now = static_cast<GRPFrm*>(main_->ActiveDocWindow())) != nullptr && Quiet() &&
                   !LiveRowPositions(now->WorkDB(), KindTableName(kKindPlot), 1).value_or({}).empty(),
               "the site plan was not shown");
  x.Settle();
  doc = now;
  for (const QString& m : messages_) Note("  message: " + m.toStdString());
  EXPECT_TRUE(messages_.empty()) << "the opening showed a message";
  messages_.clear();
  unlisted_ = LiveSet();
  for (const ObjListEntry& e : ObjList().ObjListTexts)
    if (e.Obj != 0) unlisted_.erase({e.Obj, e.Dms});
  // The file's road distance of 6,000 is none that its points give: the
  // fields that follow from geometry are made what they give, as the first
  // edit of each object would make them, so that undo comes back to them.
  for (const int16_t kind : {kKindPath, kKindPlot, kKindRoad, kKindPlane, kKindSolid})
    for (int16_t layer = 1; layer <= 10; ++layer)
      for (const int32_t p : LiveRowPositions(Work(), KindTableName(kind), layer).value_or({}))
        ASSERT_TRUE(DerivedFieldsStore(Work(), kind, static_cast<int16_t>(p)).ok());
  derived_.Baseline(Work());
  auto polygon = CollectSitePolygon(Work(), 1);
  auto roads = CollectRoads(Work(), 1);
  ASSERT_TRUE(polygon.ok() && roads.ok());
  ASSERT_TRUE(WriteMeasureLines(Work(), 1, ComputeMeasureLines(*polygon, *roads)).ok());
  doc->FrmReset();
  x.Settle();
  CheckInvariants();
  Note("  selected as saved: " + Names(SelectedSet()) + ", current: " +
       std::to_string(CurrentObjectOf(Work(), 1).value_or(CurrentObject{}).kind));
}

// A row of a site piece or a road typed over, now and then with a value
// its move refuses (a corner taken across the opposite side, a road run
// through the site), or a road given another site side as its reference.
void Walker::SiteRowTyped(const std::string& where) {
  std::vector<Thing> sites;
  for (const Thing& t : Things())
    if (t.kind == kKindPlot || t.kind == kKindRoad) sites.push_back(t);
  if (sites.empty()) return Step(0);
  const Thing t = AnyOf(sites);
  if (!ClickOn(t)) return;
  Checkpoint();
  if (HasFailure()) return;
  const auto sel = Selection();
  if (sel.size() != 1 || (sel[0].first != kKindPlot && sel[0].first != kKindRoad)) return;
  const int16_t kind = sel[0].first, dms = sel[0].second;
  std::vector<QString> captions;
  if (kind == kKindPlot) {
    for (const char* n : {"1", "2", "3"})
      for (const char* r : {"X(%1)", "Y(%1)", "Z(%1)", "Angle(%1) [deg]"}) captions.push_back(QString::fromLatin1(r).arg(QLatin1String(n)));
  } else {
    for (const char* r : {"X(1)", "Y(1)", "X(2)", "Y(2)", "Z(1)", "Z(2)", "Reference"}) captions.push_back(QString::fromLatin1(r));
  }
  const QString caption = captions[static_cast<size_t>(Uniform(0, static_cast<int>(captions.size()) - 1))];
  if (Grids().ObjectGrid().RowOf(caption) < 0) return;
  const std::string of = " into " + caption.toStdString() + " of " + std::string(KindTableName(kind)) + " " +
                         std::to_string(dms) + where;
  ExpectTypedEdit(kind, caption);
  if (caption == QLatin1String("Reference")) {
    if (!ClickGridRow(caption)) return;
    x.Click(&Grids().DropButton(1));
    QListWidget& list = Grids().ValueList(1);
    if (!testing::XInput::WaitFor([&] { return list.isVisible() && list.count() > 0; }, 3000)) {
      x.Key(QStringLiteral("Escape"));
      return;
    }
    const int entry = Uniform(0, list.count() - 1);
    Note("entry " + std::to_string(entry) + " (" + list.item(entry)->text().toStdString() + ") chosen" + of);
    roadReattached_ = true;
    list.scrollToItem(list.item(entry));
    x.Settle();
    x.Click(list.viewport(), list.visualItemRect(list.item(entry)).center());
    testing::XInput::WaitFor([&] { return !list.isVisible(); });
    x.Settle();
    testing::XInput::WaitFor([this] { return Quiet(); }, 20000);
    return;
  }
  const double shown = RowText(caption).remove(QLatin1Char(',')).toDouble();
  QString typed;
  if (caption.startsWith(QLatin1String("Angle"))) {
    typed = QString::number(Uniform(5, 175));
  } else if (caption.startsWith(QLatin1Char('Z'))) {
    typed = QString::number(Uniform(-1500, 3000));
  } else if (Uniform(0, 3) == 0) {
    // Far off: across the site, which the move may refuse.
    typed = QString::number(std::round(shown) + (Uniform(0, 1) == 0 ? -1 : 1) * Uniform(12000, 25000));
  } else {
    typed = TypedNumber(shown, -3000, 3000);
  }
  Note("typed \"" + typed.toStdString() + "\"" + of);
  if (!TypeIntoGrid(caption, typed)) return;
  if (!messages_.empty()) {
    // A refused value leaves the tables as they were.
    const std::string changed = TablesDiff(before_, Snapshot());
    EXPECT_TRUE(changed.empty()) << "a refused value changed the tables: " << changed;
  }
}

// A site piece clicked, then the move, flip/rotate or enlarge/shrink
// dialog: the whole site and its roads go with the piece.
void Walker::SiteArranged(const std::string& where) {
  std::vector<Thing> pieces;
  for (const Thing& t : Things())
    if (t.kind == kKindPlot) pieces.push_back(t);
  if (pieces.empty()) return Step(0);
  if (!ClickOn(AnyOf(pieces))) return;
  Checkpoint();
  if (HasFailure() || !HasKind(SelectedSet(), kKindPlot)) return;
  static const int kDialogs[] = {14, 15, 16};
  Step(kDialogs[Uniform(0, 2)]);
  (void)where;
}

// The marker tool clicked on a point of the shown 5 m or 10 m line, its
// middle or a joint of two segments: the marker records the line it stands on.
void Walker::MarkerOnLine(const std::string& where) {
  auto rs = OpenLayerRow(Work(), Layer());
  if (!rs.ok() || !rs->Bool("BMLDsp").value_or(false)) return Step(2);
  const bool ten = Uniform(0, 1) == 1;
  const auto segs = LineTable(ten ? "ML10" : "ML5");
  const auto other = LineTable(ten ? "ML5" : "ML10");
  if (segs.empty()) return Step(2);
  const auto& s = segs[static_cast<size_t>(Uniform(0, static_cast<int>(segs.size()) - 1))];
  const int at = Uniform(0, 2);
  const float u = at == 0 ? 0.0f : at == 1 ? 0.5f : static_cast<float>(Uniform(10, 90)) / 100.0f;
  const PointXY q{s[0] + u * (s[2] - s[0]), s[1] + u * (s[3] - s[1])};
  ChooseTool(kKindMarker);
  if (HasFailure()) return;
  const QPoint p = ScreenOf(q);
  if (!OnDrawing(p)) return;
  // Nothing else within reach that the marker could snap to, the other line
  // well away.
  bool clear = true;
  for (const Thing& t : Things())
    for (const auto& seg : t.outline) clear = clear && PixelsTo(p, seg) > 12;
  for (const auto& o : other)
    clear = clear && PixelsTo(p, {PointXY{o[0], o[1]}, PointXY{o[2], o[3]}}) > 12;
  const auto was = LiveRowPositions(Work(), KindTableName(kKindMarker), Layer()).value_or({});
  Note(std::string("marker tool, click on the ") + (ten ? "10" : "5") + " m line" +
       (at == 0 ? " at a joint" : at == 1 ? " at a segment's middle" : "") + (clear ? "" : " (near others)") + where);
  ExpectAny();
  x.Click(p);
  testing::XInput::WaitFor([&] { return LiveRowPositions(Work(), KindTableName(kKindMarker), Layer()).value_or({}).size() > was.size(); }, 3000);
  Checkpoint();
  if (HasFailure() || !clear) return;
  std::vector<int32_t> added;
  for (const int32_t r : LiveRowPositions(Work(), KindTableName(kKindMarker), Layer()).value_or({}))
    if (std::find(was.begin(), was.end(), r) == was.end()) added.push_back(r);
  ASSERT_EQ(added.size(), 1u) << "the click set " << added.size() << " markers";
  EXPECT_EQ(StoredInt(kKindMarker, static_cast<int16_t>(added[0]), "Rst"), ten ? 2 : 1)
      << "the marker set on the " << (ten ? 10 : 5) << " m line does not record it";
}

// A plane drawn over a free plane, corner on corner, then the two clicked
// where they lie on one another: the click selects one of them (with its
// solid), and a drag of it moves that one alone.
void Walker::StackedPlanes(const std::string& where) {
  std::vector<Thing> planes;
  for (const Thing& t : Things())
    if (t.kind == kKindPlane && t.grp == 0) planes.push_back(t);
  if (planes.empty()) return DrawPlane(where);
  const Thing base = AnyOf(planes);
  const QPoint a = ScreenOf(base.ends[0]), b = ScreenOf(base.ends[1]);
  if (!OnDrawing(a) || !OnDrawing(b) || (a - b).manhattanLength() < 20) return;
  ChooseTool(kKindPlane);
  if (HasFailure()) return;
  Note("plane tool, drag over plane " + std::to_string(base.dms) + where);
  ExpectAny();
  x.Drag(a, b);
  Checkpoint();
  if (HasFailure()) return;
  for (const Thing& t : Things())
    if (t.kind == kKindPlane && t.dms == base.dms) {
      Note("click on the stacked planes" + where);
      if (!ClickOn(t)) return;
      Checkpoint();
      if (HasFailure()) return;
      // The plane the click chose is dragged, and it alone moves.
      const QPoint p = ScreenOf(t.pick), d(Uniform(20, 60), Uniform(-60, -20));
      if (!OnDrawing(p + d)) return;
      Note("drag of the chosen plane by (" + std::to_string(d.x()) + ", " + std::to_string(d.y()) + ") px" + where);
      ExpectWidened("the drag of a stacked plane");
      x.Drag(p, p + d, 10);
      return;
    }
}

// The cross cut or the plane cut of the transform menu, on everything of
// the layer selected.
void Walker::CutCommand(const std::string& where) {
  ChooseTool(0);
  if (HasFailure()) return;
  Note("select all" + where);
  Expect({{LiveSet(), {}}}, "select all");
  MenuIf(QStringLiteral("編集"), QStringLiteral("すべて選択"));
  Checkpoint();
  if (HasFailure()) return;
  const QString row = Uniform(0, 1) == 0 ? QStringLiteral("平面処理") : QStringLiteral("端末処理");
  Note(row.toStdString() + where);
  ExpectAny();
  MenuIf(QStringLiteral("変形"), row);
}

// A number row of the current object's page that a geometric change
// rewrites (coordinates, lengths, angles, centres, sizes, heights,
// distances), of whatever kind a click made current, typed over with a
// value near the one shown: a field of the object, or of what it carries,
// that follows from the geometry must follow it (CheckInvariants).
void Walker::GeometricRowTyped(const std::string& where) {
  const std::vector<Thing> things = Things();
  if (things.empty()) return Step(0);
  const Thing t = AnyOf(things);
  if (!ClickOn(t)) return;
  Checkpoint();
  if (HasFailure()) return;
  const CurrentObject cur = CurrentObjectOf(Work(), Layer()).value_or(CurrentObject{});
  if (cur.kind < kKindCompas) return;
  const PropertyGrid& g = Grids().ObjectGrid();
  std::vector<std::pair<QString, double>> rows;
  for (const int32_t row : RefreshedRows(cur.kind)) {
    bool number = false;
    const double shown = g.Value(row).remove(QLatin1Char(',')).toDouble(&number);
    // The side widths of a site piece and a plane's border width are
    // attributes that the page rewrites with the geometry, no geometry.
    if (number && !g.Caption(row).isEmpty() && !g.Caption(row).startsWith(QStringLiteral("BorderWidth")))
      rows.emplace_back(g.Caption(row), shown);
  }
  if (rows.empty()) return;
  const auto& [caption, shown] = rows[static_cast<size_t>(Uniform(0, static_cast<int>(rows.size()) - 1))];
  static const QRegularExpression size(QStringLiteral("^(Length|Width|Height|Radius|Depth)"));
  double value = 0.0;
  if (caption.contains(QStringLiteral("[deg]"))) {
    value = std::round(shown) + Uniform(-30, 30);
  } else if (size.match(caption).hasMatch()) {
    value = std::max(100.0, std::round(shown * Uniform(50, 150) / 100.0));
  } else {
    value = std::round(shown) + Uniform(-3000, 3000);
  }
  const QString typed = QString::number(value, 'f', 0);
  Note("typed " + typed.toStdString() + " into " + caption.toStdString() + " of " +
       std::string(KindTableName(cur.kind)) + " " + std::to_string(cur.dms) + where);
  ExpectAny();
  if (!TypeIntoGrid(caption, typed)) expected_.reset();
}

void Walker::Walk(int seed, int steps) {
  rng_.seed(static_cast<unsigned>(seed));
  site_ = seed % 2 == 0;
  modelled_ = true;
  // Weights of the steps above.
  std::vector<int> weights = {6, 3, 3, 6, 3, 8, 0, kGridUndoRecorded || qEnvironmentVariableIsSet("HGN_RANDOM_GRID") ? 5 : 0,
                                    3, 3, 3, 2, 2, 2, 3, 2, 2, 1, 2, 1};
  // Saving and reopening, a typed row read back, the zoom and the scale dialogs.
  weights.resize(30, 0);
  weights.insert(weights.end(), {1, 4, 1, 1});
  // Handle drags, keyboard entry, registration of paths and solids, planes.
  weights.resize(45, 0);
  weights[40] = 4;
  weights[41] = 3;
  weights[42] = 2;
  weights[43] = 2;
  weights[44] = 2;
  // Typed rows of sites and roads, the arrange dialogs on a site piece and
  // markers on the measurement lines, when the walk started with a site;
  // planes stacked on planes.
  // A project opened from a file saves into that file: the walk's save and
  // reopen go by a project it named itself.
  if (site_) weights[30] = 0;
  weights.resize(49, 0);
  weights[45] = site_ ? 4 : 0;
  weights[46] = site_ ? 3 : 0;
  weights[47] = site_ ? 2 : 0;
  weights[48] = 1;
  // The cross cut and the plane cut of the whole layer.
  weights.resize(51, 0);
  weights[49] = 1;
  // Any number row that a geometric change rewrites, of any kind.
  weights[50] = 4;
  std::discrete_distribution<int> pick(weights.begin(), weights.end());
  // Even seeds start from the site plan: two site pieces, a road, a
  // building, a dimension line and the regulation lines.
  if (site_) OpenSitePlan();
  if (HasFailure()) {
    ADD_FAILURE() << "seed " << seed << ": the site plan did not open; the steps:\n" << Log();
    return;
  }
  Restart();
  // The site plan's shadows are drawn by hand, like its regulation lines:
  // they become what the program computes for its drawing.
  if (site_) {
    const db::Status computed = testing::FreshResultsCheck::Recompute(Work());
    ASSERT_TRUE(computed.ok()) << computed.message().toStdString();
    doc->FrmReset();
    x.Settle();
  }
  fresh_.Baseline(Work());
  for (int i = 0; i < steps; ++i) {
    Step(pick(rng_));
    if (!HasFailure()) Checkpoint();
    if (!HasFailure() && (i + 1) % FreshResultsEvery() == 0) {
      const std::string results = fresh_.Fault(Work());
      EXPECT_TRUE(results.empty()) << "a regulation result differs from a fresh computation: " << results;
    }
    if (HasFailure()) {
      for (const QString& m : messages_) Note("  message: " + m.toStdString());
      ADD_FAILURE() << "seed " << seed << ", step " << (i + 1) << "; the steps:\n" << Log();
      return;
    }
  }
  // What the program holds and shows of the regulation results is what the
  // drawing saved and opened afresh gives.
  const std::string results = fresh_.Fault(Work());
  if (!results.empty())
    ADD_FAILURE() << "seed " << seed << ", after step " << steps
                  << ": a regulation result differs from a fresh computation: " << results << "; the steps:\n" << Log();
  if (qEnvironmentVariableIsSet("HGN_RANDOM_VERBOSE")) std::cout << "seed " << seed << ":\n" << Log();
}

class RandomEditing : public Walker, public ::testing::WithParamInterface<int> {
 protected:
  bool SiteStart() override { return GetParam() % 2 == 0; }
};

TEST_P(RandomEditing, InvariantsHoldAfterEveryStep) { Walk(GetParam(), StepsPerSeed()); }

INSTANTIATE_TEST_SUITE_P(Seeds, RandomEditing, ::testing::ValuesIn(Seeds()));

// Cases the walk found, each on its own.
class RandomEditingCase : public Walker {
 protected:
  using Selected = std::vector<std::pair<int16_t, int16_t>>;

  // A vertical wall 6 m high along y = `y` from x1 to x2, its face worked out.
  int16_t AddWall(float x1, float x2, float y) {
    return AddObject(kKindPlane, {{"Pt(1)_X", x1},     {"Pt(1)_Y", y},          {"Pt(2)_X", x2},
                                  {"Pt(2)_Y", y},      {"Pt(3)_X", x2},         {"Pt(3)_Y", y},
                                  {"Pt(4)_X", x1},     {"Pt(4)_Y", y},          {"Pt(5)_X", (x1 + x2) / 2},
                                  {"Pt(5)_Y", y},      {"Zp(1)", 0.0f},         {"Zp(2)", 0.0f},
                                  {"Zp(3)", 6000.0f},  {"Zp(4)", 6000.0f},      {"Zp(5)", 3000.0f},
                                  {"a_X", 0.0f},       {"a_Y", 1.0f},           {"a_Z", 0.0f},
                                  {"d", -y},           {"PRect_Left", 0.0f},    {"PRect_Top", 0.0f},
                                  {"PRect_Right", 0.0f}, {"PRect_Bottom", 0.0f}})
        .first;
  }

  // A line from (-10000, 8000) to (6000, 2000) is added to what the test
  // arranged, selected by a click, saved under the project's name and opened
  // again; `one` is the selection it was saved with.
  void SelectLineSaveAndReopen(Selected* one) {
    const int16_t line = AddObject(kKindLine, {{"Pt(1)_X", -10000.0f},
                                               {"Pt(1)_Y", 8000.0f},
                                               {"Pt(2)_X", 6000.0f},
                                               {"Pt(2)_Y", 2000.0f}})
                             .first;
    Shown();
    x.Click(ScreenOf({-2000.0f, 5000.0f}));
    *one = {{static_cast<int16_t>(kKindLine), line}};
    HGN_WAIT_FOR(Selection() == *one, "the click did not select the line");
    SaveAndReopen("");
  }
};

// A coordinate typed into the layer window's grid is a step of its own for
// undo: after a drag of one line, a row of another line typed and undone
// with Ctrl+Z while the grid keeps the focus (the floating panel is a window
// of its own) gives back that other line and leaves the dragged one where
// the drag put it.
TEST_F(RandomEditingCase, CtrlZInTheLayerWindowUndoesTheTypedRow) {
  const int16_t first =
      AddObject(kKindLine, {{"Pt(1)_X", -10000.0f}, {"Pt(1)_Y", 8000.0f}, {"Pt(2)_X", 10000.0f}, {"Pt(2)_Y", 8000.0f}})
          .first;
  const int16_t second = AddObject(kKindLine, {{"Pt(1)_X", -10000.0f},
                                               {"Pt(1)_Y", -8000.0f},
                                               {"Pt(2)_X", 10000.0f},
                                               {"Pt(2)_Y", -8000.0f}})
                             .first;
  Shown();
  const QPoint p = ScreenOf({0.0f, 8000.0f});
  x.Click(p);
  HGN_WAIT_FOR(Selection().size() == 1, "the click did not select the first line");
  x.Drag(p, p + QPoint(0, 30), 10);
  HGN_WAIT_FOR(std::fabs(Field(kKindLine, first, "Pt(1)_Y") - 8000.0f) > 1.0f, "the drag moved nothing");
  const float dragged = Field(kKindLine, first, "Pt(1)_Y");
  x.Click(ScreenOf({0.0f, -8000.0f}));
  HGN_WAIT_FOR(Selection().size() == 1 && Selection()[0].second == second, "the click did not select the second line");
  ASSERT_TRUE(TypeIntoGrid(QStringLiteral("Y(1)"), QStringLiteral("-6000")));
  ASSERT_NEAR(Field(kKindLine, second, "Pt(1)_Y"), -6000.0f, 0.01f);
  // Ctrl+Z while the grid has the focus, as after Enter.
  ASSERT_TRUE(Grids().Table(1).hasFocus());
  x.Key(QStringLiteral("ctrl+z"));
  EXPECT_NEAR(Field(kKindLine, second, "Pt(1)_Y"), -8000.0f, 0.01f) << "undo did not give back the typed row";
  EXPECT_NEAR(Field(kKindLine, first, "Pt(1)_Y"), dragged, 0.01f) << "undo went back to the drag instead";
  // Ctrl+Z again redoes.
  x.Key(QStringLiteral("ctrl+z"));
  EXPECT_NEAR(Field(kKindLine, second, "Pt(1)_Y"), -6000.0f, 0.01f);
  EXPECT_NEAR(Field(kKindLine, first, "Pt(1)_Y"), dragged, 0.01f);
}


// The first line dragged out with the line tool on a new drawing, right
// after a menu was opened and closed with Esc. The closing menu hands the
// activation back to the main window, which the window manager raised over
// the floating panels: the click meant for the tool button fell on the
// drawing (the tool stayed the pointer and the drag became a window
// selection).
TEST_F(RandomEditingCase, FirstLineAfterAClosedMenuLeavesNoBogusSelection) {
  EXPECT_FALSE(MenuIf(QStringLiteral("変形"), QStringLiteral("縮小/拡大")));
  QToolButton* tool = main_->Palettes().Tool(kKindLine);
  HGN_WAIT_FOR(Uncovered(tool) && main_->Palettes().Tool(0)->window()->windowHandle()->isExposed(),
               "the closed menu left the tool palette behind the main window");
  ChooseTool(kKindLine);
  ASSERT_EQ(doc->nowTool(), kKindLine);
  const QPoint a = FreeDrawingPoint();
  x.Drag(a, a + QPoint(40, 30));
  x.Settle();
  CheckInvariants();
  const int64_t lines = Count("SELECT COUNT(*) FROM \"Line\" WHERE \"Disp\" <> 0 AND \"id\" > 0");
  EXPECT_EQ(lines, 1) << "the drag drew no line";
  for (const auto& [kind, dms] : Selection()) EXPECT_EQ(kind, kKindLine) << "row " << dms;
}

// A press in the middle of a selected line that is only a few pixels long
// lies within 3 pixels of its ends: it grabs end 1 (which wins over end 2)
// and the drag moves that end alone, as a reshape. A longer line pressed in
// the middle moves as a whole. The walk took the short line's drag for a
// move of the body that had left it in place.
TEST_F(RandomEditingCase, PressInTheMiddleOfAShortLineDragsItsFirstEnd) {
  const double rpp = RealPerPixel();
  const float half = static_cast<float>(2 * rpp);  // two pixels each side of the middle
  const int16_t shortLine = AddObject(kKindLine, {{"Pt(1)_X", -2000.0f - half},
                                                  {"Pt(1)_Y", 3000.0f},
                                                  {"Pt(2)_X", -2000.0f + half},
                                                  {"Pt(2)_Y", 3000.0f}})
                                .first;
  const int16_t longLine = AddObject(kKindLine, {{"Pt(1)_X", 2000.0f},
                                                 {"Pt(1)_Y", -3000.0f},
                                                 {"Pt(2)_X", 2000.0f + static_cast<float>(60 * rpp)},
                                                 {"Pt(2)_Y", -3000.0f}})
                               .first;
  Shown();
  struct Case {
    int16_t dms;
    PointXY middle;
    bool bodyMoves;
  };
  const QPoint d(40, 30);
  for (const Case c : {Case{shortLine, {-2000.0f, 3000.0f}, false},
                       Case{longLine, {2000.0f + static_cast<float>(30 * rpp), -3000.0f}, true}}) {
    SCOPED_TRACE(c.bodyMoves ? "long line" : "short line");
    const auto was = Points(kKindLine, c.dms);
    const QPoint p = ScreenOf(c.middle);
    ASSERT_TRUE(OnDrawing(p) && OnDrawing(p + d)) << "the drag would not fall on the drawing";
    x.Click(p);
    HGN_WAIT_FOR(Selection().size() == 1 && Selection()[0].second == c.dms, "the click did not select the line");
    x.Drag(p, p + d, 10);
    HGN_WAIT_FOR(Points(kKindLine, c.dms) != was, "the drag changed nothing");
    const auto now = Points(kKindLine, c.dms);
    // Screen Y grows downwards, real Y upwards; within a pixel.
    const float dx = static_cast<float>(d.x() * rpp), dy = static_cast<float>(-d.y() * rpp);
    for (size_t j = 0; j < now.size(); ++j) {
      const bool firstEnd = j < 2, isX = j % 2 == 0;
      const float want = was[j].second + (c.bodyMoves || firstEnd ? (isX ? dx : dy) : 0.0f);
      EXPECT_NEAR(now[j].second, want, rpp * 1.01 + 0.02) << now[j].first;
    }
  }
  CheckInvariants();
}

// Every choice of the flip/rotate dialog and of the enlarge/shrink dialog on
// a selection of a line, an arc and a marker: Ctrl+Z gives back the tables
// of before, the redo those of after.
TEST_F(RandomEditingCase, FlipsRotationsAndScalesComeBackWithUndoAndRedo) {
  AddObject(kKindLine, {{"Pt(1)_X", -9000.0f}, {"Pt(1)_Y", 2000.0f}, {"Pt(2)_X", -3000.0f}, {"Pt(2)_Y", 5000.0f}});
  const float cx = 4000, cy = -3000, r = 2500;
  AddObject(kKindArc, {{"At(1)_X", cx}, {"At(1)_Y", cy}, {"At(2)_X", cx + r}, {"At(2)_Y", cy}, {"At(3)_X", 20.0f},
                       {"At(3)_Y", 160.0f}, {"At(4)_X", 0.6f}, {"Pt(1)_X", cx + r}, {"Pt(1)_Y", cy}});
  AddObject(kKindMarker, {{"Pt(1)_X", 1000.0f}, {"Pt(1)_Y", 6000.0f}});
  Shown();
  struct Case {
    bool flip;
    int option;
    const char* value;  // degrees for the rotation, per cent for a scale
  };
  for (const Case c : {Case{true, 0, ""}, Case{true, 1, ""}, Case{true, 2, ""}, Case{true, 3, ""},
                       Case{true, 4, "37"}, Case{true, 4, "-135"}, Case{false, 0, "125"}, Case{false, 1, "50"},
                       Case{false, 0, "200"}, Case{false, 1, "80"}}) {
    const std::string what =
        std::string(c.flip ? "flip/rotate option " : "enlarge/shrink option ") + std::to_string(c.option) + " " + c.value;
    SCOPED_TRACE(what);
    ASSERT_TRUE(MenuIf(QStringLiteral("編集"), QStringLiteral("すべて選択")));
    x.Click(ScreenOf({-6000.0f, 3500.0f}));  // the line becomes the current object
    HGN_WAIT_FOR(Selection().size() == 1, "the click did not select the line");
    ASSERT_TRUE(MenuIf(QStringLiteral("編集"), QStringLiteral("すべて選択")));
    HGN_WAIT_FOR(Selection().size() == 3, "select all did not select the three objects");
    const Tables before = Snapshot();
    const QString value = QString::fromLatin1(c.value);
    if (c.flip) {
      ASSERT_TRUE(Dialog<RolFrm>(QStringLiteral("変形"), QStringLiteral("反転/回転"), [&](RolFrm& d) {
        x.Click(d.Option(c.option));
        if (c.option == 4) Fill(d.AngleBox(), value);
        x.Click(d.OkButton());
      }));
    } else {
      ASSERT_TRUE(Dialog<ArgFrm>(QStringLiteral("変形"), QStringLiteral("縮小/拡大"), [&](ArgFrm& d) {
        x.Click(d.Option(c.option));
        Fill(d.Box(c.option), value);
        x.Click(d.OkButton());
      }));
    }
    x.Settle();
    const Tables after = Snapshot();
    ASSERT_FALSE(TablesDiff(before, after).empty()) << "the dialog changed nothing";
    ASSERT_TRUE(doc->Zumen()->isVisible());
    x.Click(FreeDrawingPoint());
    x.Settle();
    x.Key(QStringLiteral("ctrl+z"));
    x.Settle();
    EXPECT_EQ(TablesDiff(before, Snapshot(), true), "") << "undo";
    x.Key(QStringLiteral("ctrl+z"));
    x.Settle();
    EXPECT_EQ(TablesDiff(after, Snapshot(), true), "") << "redo";
    x.Key(QStringLiteral("ctrl+z"));
    x.Settle();
    EXPECT_EQ(TablesDiff(before, Snapshot(), true), "") << "undo again";
    CheckInvariants();
    if (HasFailure()) return;
  }
}

// Single clicks of the marker tool at 400 % on layer 2, each looked at as
// soon as the click returns: every click has left exactly one new marker
// by then. The window manager holds a press on a window until it has
// focused and raised it; a click that only arrived during the next step
// showed its marker one step late, and clicks that piled up so showed
// several markers at once.
TEST_F(RandomEditingCase, EachMarkerClickAt400PercentOnLayer2GivesOneMarkerAtOnce) {
  QTabBar& tabs = Grids().LayerTabs();
  x.Click(&tabs, tabs.tabRect(1).center());
  HGN_WAIT_FOR(doc->nowLayer() == 2, "the layer tab did not bring layer 2");
  ASSERT_TRUE(ToolbarZoomTo(400)) << "the zoom list did not zoom to 400 %";
  Checkpoint();
  ChooseTool(kKindMarker);
  const QPoint base = FreeDrawingPoint();
  const QPoint offsets[] = {{0, 0}, {70, 0}, {0, -70}, {70, -70}, {-70, -35}};
  size_t clicks = 0;
  for (const QPoint& d : offsets) {
    const QPoint p = base + d;
    if (!OnDrawing(p)) continue;
    ++clicks;
    x.Click(p);
    const auto markers = LiveRowPositions(Work(), KindTableName(kKindMarker), 2);
    ASSERT_TRUE(markers.ok());
    EXPECT_EQ(markers->size(), clicks) << "after click " << clicks;
    // The click is a step of its own for undo and redo.
    Checkpoint();
    ASSERT_FALSE(HasFailure());
  }
  EXPECT_GE(clicks, 3u);
  EXPECT_EQ(LiveRowPositions(Work(), KindTableName(kKindMarker), 1).value_or(std::vector<int32_t>{1}).size(), 0u)
      << "a marker went to layer 1";
}

}  // namespace
}  // namespace hgn

namespace hgn {
namespace {

// A line taken into a path that is already there, and the registration
// undone: the path's frame is that of its members again (the frame had
// stayed stretched over the released line), and redo stretches it again.
TEST_F(RandomEditingCase, UndoneJoinGivesThePathItsFrameBack) {
  AddObject(kKindLine, {{"Pt(1)_X", -10000.0f}, {"Pt(1)_Y", 8000.0f}, {"Pt(2)_X", -4000.0f}, {"Pt(2)_Y", 8000.0f}});
  AddObject(kKindLine, {{"Pt(1)_X", -10000.0f}, {"Pt(1)_Y", 2000.0f}, {"Pt(2)_X", -4000.0f}, {"Pt(2)_Y", 6000.0f}});
  Shown();
  ASSERT_TRUE(MenuIf(QStringLiteral("編集"), QStringLiteral("すべて選択")));
  ASSERT_TRUE(MenuIf(QStringLiteral("変形"), QStringLiteral("ﾊﾟｽ登録")));
  ASSERT_EQ(Count("SELECT COUNT(*) FROM \"Path\" WHERE \"id\" = 1 AND \"Disp\" <> 0"), 1);
  auto frame = [this] {
    return std::array<float, 4>{Field(kKindPath, 1, "PRect_Left"), Field(kKindPath, 1, "PRect_Top"),
                                Field(kKindPath, 1, "PRect_Right"), Field(kKindPath, 1, "PRect_Bottom")};
  };
  const std::array<float, 4> two = frame();
  EXPECT_NEAR(two[0], -10000.0f, 0.01f);
  EXPECT_NEAR(two[1], 8000.0f, 0.01f);
  EXPECT_NEAR(two[2], -4000.0f, 0.01f);
  EXPECT_NEAR(two[3], 2000.0f, 0.01f);
  // A third line drawn far to the right and below, then everything joined.
  ChooseTool(kKindLine);
  const QPoint a = ScreenOf({6000.0f, -6000.0f});
  x.Drag(a, a + QPoint(40, 30));
  HGN_WAIT_FOR(Count("SELECT COUNT(*) FROM \"Line\" WHERE \"id\" = 3 AND \"Disp\" <> 0") == 1, "no third line");
  ChooseTool(0);
  ASSERT_TRUE(MenuIf(QStringLiteral("編集"), QStringLiteral("すべて選択")));
  ASSERT_TRUE(MenuIf(QStringLiteral("変形"), QStringLiteral("ﾊﾟｽ登録")));
  ASSERT_EQ(GrpOf(kKindLine, 3), 1);
  const std::array<float, 4> three = frame();
  EXPECT_GT(three[2], 5000.0f);
  EXPECT_LT(three[3], -5000.0f);
  UndoOrRedo(true);
  EXPECT_EQ(GrpOf(kKindLine, 3), 0);
  const std::array<float, 4> undone = frame();
  for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(undone[i], two[i], 0.01f) << "frame side " << i << " after undo";
  UndoOrRedo(true);
  EXPECT_EQ(GrpOf(kKindLine, 3), 1);
  const std::array<float, 4> redone = frame();
  for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(redone[i], three[i], 0.01f) << "frame side " << i << " after redo";
}


// A line drawn with the line tool, the selection tool chosen, the line
// clicked and one of its ends dragged at once: the end goes where the
// pointer went and the other end stays. The window manager holds each press
// on the program's windows until it has focused and raised the window; the
// press of the drag, and the click before it, must reach the program before
// the moves and the release that follow them.
TEST_F(RandomEditingCase, EndDraggedRightAfterTheClickThatSelectedTheLine) {
  ChooseTool(kKindLine);
  const QPoint a = FreeDrawingPoint();
  const QPoint b = a + QPoint(40, 30);
  x.Drag(a, b);
  HGN_WAIT_FOR(Count("SELECT COUNT(*) FROM \"Line\" WHERE \"id\" = 1 AND \"Disp\" <> 0") == 1, "no line");
  const double rpp = RealPerPixel();
  // Each round clicks the line's middle and drags its first end away and back.
  const std::array<QPoint, 4> moves = {QPoint(1, -85), QPoint(-1, 85), QPoint(-86, -6), QPoint(86, 6)};
  for (const QPoint& d : moves) {
    ChooseTool(0);
    const PointXY p1{Field(kKindLine, 1, "Pt(1)_X"), Field(kKindLine, 1, "Pt(1)_Y")};
    const PointXY p2{Field(kKindLine, 1, "Pt(2)_X"), Field(kKindLine, 1, "Pt(2)_Y")};
    x.Click(ScreenOf(PointXY{(p1.X + p2.X) / 2, (p1.Y + p2.Y) / 2}));
    ASSERT_EQ(Selection().size(), 1u) << "the click did not select the line";
    const QPoint end = ScreenOf(p1);
    x.Drag(end, end + d, 10);
    x.Settle();
    EXPECT_NEAR(Field(kKindLine, 1, "Pt(1)_X"), p1.X + d.x() * rpp, rpp * 1.01 + 0.05) << "drag by " << d.x();
    EXPECT_NEAR(Field(kKindLine, 1, "Pt(1)_Y"), p1.Y - d.y() * rpp, rpp * 1.01 + 0.05) << "drag by " << d.y();
    EXPECT_NEAR(Field(kKindLine, 1, "Pt(2)_X"), p2.X, 0.05);
    EXPECT_NEAR(Field(kKindLine, 1, "Pt(2)_Y"), p2.Y, 0.05);
    if (HasFailure()) return;
  }
}

// A project saved with a line selected opens with that line selected: the
// file keeps the object list's selected flags, and the reopened window
// builds its selection from them.
TEST_F(RandomEditingCase, TheSelectionComesBackWithTheReopenedProject) {
  AddObject(kKindLine, {{"Pt(1)_X", -10000.0f}, {"Pt(1)_Y", -8000.0f}, {"Pt(2)_X", 6000.0f}, {"Pt(2)_Y", -8000.0f}});
  Selected one;
  SelectLineSaveAndReopen(&one);
  ASSERT_FALSE(HasFailure());
  EXPECT_EQ(Selection(), one) << "the reopened project lost its selection";
}

// The layer's origin and margin typed into the grid of a reopened project
// are steps for undo that the undo button offers at once: the line keeps its
// place on the sheet, and Ctrl+Z or the button gives back the origin, the
// line's coordinates and the margin exactly.
TEST_F(RandomEditingCase, OriginAndMarginTypedInAReopenedProjectAreOfferedForUndo) {
  const int16_t line = AddObject(kKindLine, {{"Pt(1)_X", -10000.0f},
                                             {"Pt(1)_Y", 4000.0f},
                                             {"Pt(2)_X", 6000.0f},
                                             {"Pt(2)_Y", -2000.0f}})
                           .first;
  Shown();
  SaveAndReopen("");
  ASSERT_FALSE(HasFailure());
  ASSERT_EQ(LayerSingle("OriginLeft"), 210.0f);
  ASSERT_EQ(LayerSingle("MergeLeft"), 20.0f);
  ASSERT_EQ(LayerSingle("LayerScale"), 100.0f);
  ChooseTool(0);
  x.Click(ScreenOf({-15000.0f, 10000.0f}));  // empty sheet: the layer is current
  HGN_WAIT_FOR(CurrentObjectOf(Work(), Layer()).value_or(CurrentObject{}).kind == 0 && Selection().empty(),
               "the layer did not become current");
  ASSERT_EQ(UndoTip(), kNoUndoTip) << "the reopened project offers an undo of its own";
  QToolButton* undoButton = main_->Palettes().MButton(7);
  const QString undoing = QStringLiteral("元に戻す ");

  // 337 - 210 = 127 paper millimetres, 12,700 real ones at 1/100: the line
  // keeps its place on the sheet, so its x coordinates go down by that much.
  ASSERT_TRUE(TypeIntoGrid(QStringLiteral("OriginLeft"), QStringLiteral("337")));
  ASSERT_EQ(LayerSingle("OriginLeft"), 337.0f);
  EXPECT_EQ(Field(kKindLine, line, "Pt(1)_X"), -22700.0f);
  EXPECT_EQ(Field(kKindLine, line, "Pt(2)_X"), -6700.0f);
  EXPECT_TRUE(undoButton->isEnabled() && UndoTip().startsWith(undoing))
      << "the origin typed is not offered for undo: " << UndoTip().toStdString();
  x.Key(QStringLiteral("ctrl+z"));
  x.Settle();
  EXPECT_EQ(LayerSingle("OriginLeft"), 210.0f) << "Ctrl+Z did not take the origin back";
  EXPECT_EQ(Field(kKindLine, line, "Pt(1)_X"), -10000.0f);
  EXPECT_EQ(Field(kKindLine, line, "Pt(1)_Y"), 4000.0f);
  EXPECT_EQ(Field(kKindLine, line, "Pt(2)_X"), 6000.0f);
  EXPECT_EQ(Field(kKindLine, line, "Pt(2)_Y"), -2000.0f);

  // MergeLeft 20 -> 27, undone by the undo button.
  ASSERT_TRUE(TypeIntoGrid(QStringLiteral("MergeLeft"), QStringLiteral("27")));
  ASSERT_EQ(LayerSingle("MergeLeft"), 27.0f);
  ASSERT_TRUE(undoButton->isEnabled() && UndoTip().startsWith(undoing))
      << "the margin typed is not offered for undo: " << UndoTip().toStdString();
  x.Click(undoButton);
  HGN_EXPECT_WAIT_FOR(LayerSingle("MergeLeft") == 20.0f, "the undo button did not take the margin back");
  EXPECT_EQ(LayerSingle("OriginLeft"), 210.0f);
  EXPECT_EQ(Field(kKindLine, line, "Pt(1)_X"), -10000.0f);
}

// --- Dialogs and reopening ------------------------------------------------------

// The zoom and the scale dialogs of the layer page refuse a user value out
// of their range at OK with their message and stay open; the value typed
// after it is applied. The zoom dialog is answered twice, the same dialog
// shown again.
TEST_F(RandomEditingCase, PageDialogsRefuseOutOfRangeValuesAndTakeTheNextOne) {
  ASSERT_TRUE(LayerPage()) << "no empty point of the sheet made the layer current";
  ASSERT_TRUE(AnswerPage<ZmFrm>(QStringLiteral("Zoom"), 2, 0, -1, false));
  ASSERT_FALSE(HasFailure());
  EXPECT_EQ(LayerInt("LayerZoom"), 2);
  EXPECT_EQ(ZoomShown(), 50);
  messages_.clear();
  ASSERT_TRUE(AnswerPage<ZmFrm>(QStringLiteral("Zoom"), 7, 110, 0, false));
  ASSERT_FALSE(HasFailure());
  EXPECT_EQ(LayerInt("LayerZoom"), 7);
  EXPECT_EQ(LayerInt("Zm7"), 110);
  EXPECT_EQ(ZoomShown(), 110);
  EXPECT_EQ(std::count(messages_.begin(), messages_.end(), QString::fromUtf8(kZoomRangeMsg)), 1)
      << "0 was not refused once";
  messages_.clear();
  ASSERT_TRUE(AnswerPage<SclFrm>(QStringLiteral("Scale"), 6, 250, 501, false));
  ASSERT_FALSE(HasFailure());
  EXPECT_EQ(LayerInt("LayerScale"), 250);
  EXPECT_EQ(LayerInt("Sy6"), 250);
  EXPECT_EQ(std::count(messages_.begin(), messages_.end(), QString::fromUtf8(kScaleRangeMsg)), 1)
      << "501 was not refused once";
}

// Saving a project that was saved before and has not changed since writes
// nothing: a selection cleared and a zoom chosen after reopening it are no
// changes of the drawing, so the next opening shows the file's selection
// and zoom again.
TEST_F(RandomEditingCase, SavingAnUnchangedProjectLeavesTheFileAsItWas) {
  Selected one;
  SelectLineSaveAndReopen(&one);
  ASSERT_FALSE(HasFailure());
  ASSERT_EQ(Selection(), one) << "the reopened project lost its selection";
  ASSERT_EQ(LayerInt("LayerZoom"), 0);
  x.Click(ScreenOf({-15000.0f, -10000.0f}));
  HGN_WAIT_FOR(Selection().empty(), "the click on the empty sheet kept the selection");
  QComboBox* zoom = main_->Palettes().TxtDai(2);
  int row = -1;
  for (int i = 0; i < zoom->count(); ++i)
    if (zoom->itemText(i).trimmed().startsWith(QStringLiteral("200"))) row = i;
  ASSERT_GE(row, 0) << "the zoom list has no 200 % row";
  ToolbarZoom(row);
  HGN_WAIT_FOR(LayerInt("LayerZoom") == 5, "the zoom list did not zoom to 200 %");
  ASSERT_FALSE(doc->DBChanged()) << "a selection or a zoom counted as a change";
  // The save writes nothing (checked by the walk's save); the file's
  // selection and zoom come back.
  SaveAndReopen("");
  ASSERT_FALSE(HasFailure());
  EXPECT_EQ(Selection(), one) << "the reopened project does not show the file's selection";
  EXPECT_EQ(LayerInt("LayerZoom"), 0) << "the reopened project does not show the file's zoom";
}

// A plane's frame is its face laid flat, stored when the property grid
// shows the plane: a click on a wall 10 m long and 6 m high whose frame was
// left stale stores a frame of that size, and the click is no step for
// undo.
TEST_F(RandomEditingCase, ClickOnAPlaneStoresItsTrueSizeWithoutAStepForUndo) {
  const int16_t wall = AddObject(kKindPlane, {{"Pt(1)_X", -10000.0f},
                                              {"Pt(1)_Y", 0.0f},
                                              {"Pt(2)_X", 0.0f},
                                              {"Pt(2)_Y", 0.0f},
                                              {"Pt(3)_X", 0.0f},
                                              {"Pt(3)_Y", 0.0f},
                                              {"Pt(4)_X", -10000.0f},
                                              {"Pt(4)_Y", 0.0f},
                                              {"Pt(5)_X", -5000.0f},
                                              {"Pt(5)_Y", 0.0f},
                                              {"Zp(1)", 0.0f},
                                              {"Zp(2)", 0.0f},
                                              {"Zp(3)", 6000.0f},
                                              {"Zp(4)", 6000.0f},
                                              {"Zp(5)", 3000.0f},
                                              {"a_X", 0.0f},
                                              {"a_Y", 1.0f},
                                              {"a_Z", 0.0f},
                                              {"d", 0.0f},
                                              {"PRect_Left", 0.0f},
                                              {"PRect_Top", 0.0f},
                                              {"PRect_Right", 0.0f},
                                              {"PRect_Bottom", 0.0f}})
                           .first;
  Shown();
  Checkpoint();
  ASSERT_EQ(UndoTip(), kNoUndoTip);
  ChooseTool(0);
  x.Click(ScreenOf({-5000.0f, 0.0f}));
  const std::vector<std::pair<int16_t, int16_t>> one{{static_cast<int16_t>(kKindPlane), wall}};
  HGN_WAIT_FOR(Selection() == one, "the click did not select the wall");
  HGN_EXPECT_WAIT_FOR(std::fabs(Field(kKindPlane, wall, "PRect_Left") - Field(kKindPlane, wall, "PRect_Right")) > 1,
                      "the grid did not store the wall's frame");
  EXPECT_NEAR(std::fabs(Field(kKindPlane, wall, "PRect_Left") - Field(kKindPlane, wall, "PRect_Right")), 10000.0f, 1.0f);
  EXPECT_NEAR(std::fabs(Field(kKindPlane, wall, "PRect_Top") - Field(kKindPlane, wall, "PRect_Bottom")), 6000.0f, 1.0f);
  EXPECT_EQ(UndoTip(), kNoUndoTip) << "the click is offered for undo";
  Checkpoint();
}

}  // namespace
}  // namespace hgn

// --- Undo, handles and layers ----------------------------------------------------

namespace hgn {
namespace {

}  // namespace
}  // namespace hgn

namespace hgn {
namespace {

// A path of two arcs far from the origin, one of them passing the end of its
// axis, copied and pasted three times with an offset: every copy's frame is
// the first path's frame moved by the offset, and undo and redo give back
// exactly the tables of before and after. The frame of a copy worked out
// again by the redo had depended on where the copy lay.
TEST_F(RandomEditingCase, PastedPathsOfArcsKeepTheirFramesThroughUndoAndRedo) {
  struct ArcDef {
    PointXY centre, axis;
    float start, end, ratio;
  };
  const ArcDef defs[] = {{{14713.5713f, 3704.75146f}, {15957.4707f, 3704.7478f}, -67.9799194f, 14.5118961f, 0.800000012f},
                         {{19463.5703f, 2904.75146f}, {20707.4668f, 2904.74927f}, -67.9798355f, 14.5118961f, 0.800000548f}};
  for (const ArcDef& a : defs) {
    const ArcAt at{a.centre, a.axis, PointXY{a.start, a.end}, PointXY{a.ratio, 0.0f}};
    PointXY e1, e2;
    ArcEndPt(at, 1, e1);
    ArcEndPt(at, 2, e2);
    AddObject(kKindArc, {{"At(1)_X", a.centre.X}, {"At(1)_Y", a.centre.Y}, {"At(2)_X", a.axis.X}, {"At(2)_Y", a.axis.Y},
                         {"At(3)_X", a.start}, {"At(3)_Y", a.end}, {"At(4)_X", a.ratio}, {"Pt(1)_X", e1.X},
                         {"Pt(1)_Y", e1.Y}, {"Pt(2)_X", e2.X}, {"Pt(2)_Y", e2.Y}});
  }
  Shown();
  ASSERT_TRUE(MenuIf(QStringLiteral("編集"), QStringLiteral("すべて選択")));
  ASSERT_TRUE(MenuIf(QStringLiteral("変形"), QStringLiteral("ﾊﾟｽ登録")));
  ASSERT_EQ(GrpOf(kKindArc, 1), 1);
  ASSERT_EQ(GrpOf(kKindArc, 2), 1);
  auto frame = [this](int16_t path) {
    return std::array<float, 4>{Field(kKindPath, path, "PRect_Left"), Field(kKindPath, path, "PRect_Top"),
                                Field(kKindPath, path, "PRect_Right"), Field(kKindPath, path, "PRect_Bottom")};
  };
  // The second arc runs through the end of its axis (angle 0): the path
  // reaches that far right.
  const std::array<float, 4> first = frame(1);
  EXPECT_NEAR(first[2], 20707.4668f, 0.02f) << "the path's right side";
  ASSERT_TRUE(MenuIf(QStringLiteral("編集"), QStringLiteral("すべて選択")));
  ASSERT_TRUE(MenuIf(QStringLiteral("編集"), QStringLiteral("ｺﾋﾟｰ")));
  ASSERT_TRUE(Dialog<PstFrm>(QStringLiteral("編集"), QStringLiteral("条件付き貼り付け"), [&](PstFrm& d) {
    Fill(d.Box(0), QStringLiteral("4000"));
    Fill(d.Box(1), QStringLiteral("1500"));
    Fill(d.CountBox(), QStringLiteral("3"));
    x.Click(d.OkButton());
  }));
  x.Settle();
  ASSERT_EQ(Count("SELECT COUNT(*) FROM \"Path\" WHERE \"id\" > 0 AND \"Disp\" <> 0"), 4);
  auto copiesShifted = [&](const char* when) {
    for (int16_t k = 1; k <= 3; ++k) {
      const std::array<float, 4> f = frame(static_cast<int16_t>(1 + k));
      const float dx = 4000.0f * k, dy = 1500.0f * k;
      const std::array<float, 4> want{first[0] + dx, first[1] + dy, first[2] + dx, first[3] + dy};
      for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(f[i], want[i], 0.02f) << "copy " << k << " side " << i << " " << when;
    }
  };
  copiesShifted("after the paste");
  const Tables after = Snapshot();
  UndoOrRedo(true);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM \"Path\" WHERE \"id\" > 0 AND \"Disp\" <> 0"), 1) << "undo";
  UndoOrRedo(true);
  EXPECT_EQ(TablesDiff(after, Snapshot(), true), "") << "redo";
  copiesShifted("after the redo");
  CheckInvariants();
}

}  // namespace
}  // namespace hgn

namespace hgn {
namespace {

// A wall taken into a solid, the registration undone, the wall taken in
// again and that undone too: the wall is free and the solid's list shows it
// nowhere, so the solid keeps the frame of its two walls; redo lists the
// wall once and stretches the frame over it again.
TEST_F(RandomEditingCase, WallTakenInAgainAfterAnUndoneRegistrationIsReleasedByTheNextUndo) {
  AddWall(-10000.0f, -4000.0f, 6000.0f);
  AddWall(-10000.0f, -4000.0f, 2000.0f);
  Shown();
  ASSERT_TRUE(MenuIf(QStringLiteral("編集"), QStringLiteral("すべて選択")));
  ASSERT_TRUE(MenuIf(QStringLiteral("変形"), QStringLiteral("立体登録")));
  ASSERT_EQ(Count("SELECT COUNT(*) FROM \"Solid\" WHERE \"id\" = 1 AND \"Disp\" <> 0"), 1);
  auto frame = [this] {
    return std::array<float, 4>{Field(kKindSolid, 1, "SRect_Left"), Field(kKindSolid, 1, "SRect_Top"),
                                Field(kKindSolid, 1, "SRect_Right"), Field(kKindSolid, 1, "SRect_Bottom")};
  };
  const std::array<float, 4> two{-10000.0f, 6000.0f, -4000.0f, 2000.0f};
  for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(frame()[i], two[i], 0.01f) << "frame side " << i << " of two walls";
  const int16_t third = AddWall(6000.0f, 9000.0f, -6000.0f);
  Shown();
  auto listed = [&] {
    return Count("SELECT COUNT(*) FROM \"" + SListTable(1) + "\" WHERE \"Obj\" = " + std::to_string(kKindPlane) +
                 " AND \"Dms\" = " + std::to_string(third) + " AND \"Disp\" <> 0");
  };
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE("registration " + std::to_string(round));
    ASSERT_TRUE(MenuIf(QStringLiteral("編集"), QStringLiteral("すべて選択")));
    Checkpoint();
    const Tables before = Snapshot();
    ASSERT_TRUE(MenuIf(QStringLiteral("変形"), QStringLiteral("立体登録")));
    ASSERT_EQ(GrpOf(kKindPlane, third), 1);
    EXPECT_EQ(listed(), 1);
    EXPECT_NEAR(frame()[2], 9000.0f, 0.01f);
    EXPECT_NEAR(frame()[3], -6000.0f, 0.01f);
    const Tables after = Snapshot();
    UndoOrRedo(true);
    EXPECT_EQ(GrpOf(kKindPlane, third), 0);
    EXPECT_EQ(listed(), 0) << "the solid still lists the released wall";
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(frame()[i], two[i], 0.01f) << "frame side " << i << " after undo";
    EXPECT_EQ(TablesDiff(before, Snapshot(), true), "") << "undo";
    CheckInvariants();
    if (round == 2) {
      UndoOrRedo(true);
      EXPECT_EQ(GrpOf(kKindPlane, third), 1);
      EXPECT_EQ(listed(), 1);
      EXPECT_EQ(TablesDiff(after, Snapshot(), true), "") << "redo";
      CheckInvariants();
    }
  }
}

}  // namespace
}  // namespace hgn

namespace hgn {
namespace {

// A marker dragged once after the layer's origin was typed, the zoom set to
// 25 % from the toolbar's list, the drag undone with Ctrl+Z and the marker
// dragged again by d pixels: it goes d x 15 twips / (0.567 twips a paper
// millimetre x 25 %) x the layer's scale in real millimetres, as far as the
// pointer. The drawing window kept the mapping of the origin before it was
// typed and carried the undo snapshot's window points to the new zoom with
// it: the undo gave the selection points off by the origin's move, and the
// next drag of the still selected marker jumped by as much.
TEST_F(RandomEditingCase, MarkerDraggedAfterAnUndoneDragAt25PercentGoesWithThePointer) {
  const int16_t marker = AddObject(kKindMarker, {{"Pt(1)_X", 3000.0f}, {"Pt(1)_Y", -2000.0f}}).first;
  Shown();
  const float scale = LayerSingle("LayerScale");
  ASSERT_EQ(LayerSingle("OriginTop"), 148.5f);
  auto at = [&] { return PointXY{Field(kKindMarker, marker, "Pt(1)_X"), Field(kKindMarker, marker, "Pt(1)_Y")}; };
  // The origin 28.5 paper millimetres up the sheet: real Y goes down by
  // 28.5 x the scale, and the marker keeps its place on the sheet.
  ChooseTool(0);
  x.Click(ScreenOf({-15000.0f, 10000.0f}));
  HGN_WAIT_FOR(Selection().empty(), "the click on the empty sheet kept a selection");
  ASSERT_TRUE(TypeIntoGrid(QStringLiteral("OriginTop"), QStringLiteral("120")));
  ASSERT_EQ(LayerSingle("OriginTop"), 120.0f);
  const PointXY home{3000.0f, static_cast<float>(-2000.0 - 28.5 * scale)};
  ASSERT_NEAR(at().X, home.X, 0.01);
  ASSERT_NEAR(at().Y, home.Y, 0.01);
  // Clicked and dragged at the zoom the drawing opened with.
  const QPoint p = ScreenOf(home);
  x.Click(p);
  HGN_WAIT_FOR(Selection().size() == 1 && Selection()[0] == std::make_pair(static_cast<int16_t>(kKindMarker), marker),
               "the click did not select the marker");
  x.Drag(p, p + QPoint(20, 20), 10);
  HGN_WAIT_FOR(at().X != home.X, "the first drag moved nothing");
  ASSERT_TRUE(ToolbarZoomTo(25)) << "the zoom list did not zoom to 25 %";
  x.Key(QStringLiteral("ctrl+z"));
  HGN_WAIT_FOR(at().X == home.X && at().Y == home.Y, "Ctrl+Z did not give the marker its place back");
  ASSERT_EQ(Selection(), (Selected{{static_cast<int16_t>(kKindMarker), marker}}));
  // Pressed where the marker is and dragged: with the pointer, within a pixel.
  const double mmPerPixel = 15.0 / (0.567 * 25) * scale;
  const QPoint d(15, -11);
  const QPoint q = ScreenOf(home);
  ASSERT_TRUE(OnDrawing(q) && OnDrawing(q + d)) << "the drag would not fall on the drawing";
  x.Drag(q, q + d, 10);
  HGN_WAIT_FOR(at().X != home.X, "the second drag moved nothing");
  // Screen Y grows downwards, real Y upwards.
  EXPECT_NEAR(at().X, home.X + d.x() * mmPerPixel, mmPerPixel * 1.01);
  EXPECT_NEAR(at().Y, home.Y - d.y() * mmPerPixel, mmPerPixel * 1.01);
}

}  // namespace
}  // namespace hgn

namespace hgn {
namespace {

// Two walls registered as a solid, the registration undone, the zoom set to
// 200 % from the toolbar's list and the registration redone: the move
// dialog's (5000, 3750) then moves every corner by exactly that. The redo
// gave back the selection kept at the zoom of the registration, window points
// and all; the move wrote those back through the new zoom's mapping and the
// walls shrank towards the window's corner instead of moving.
TEST_F(RandomEditingCase, RegistrationRedoneAtAnotherZoomMovesByTheMoveDialogsOffset) {
  const std::array<int16_t, 2> walls{AddWall(-6000.0f, -1000.0f, 4000.0f), AddWall(-6000.0f, -1000.0f, 1000.0f)};
  Shown();
  ASSERT_TRUE(MenuIf(QStringLiteral("編集"), QStringLiteral("すべて選択")));
  ASSERT_TRUE(MenuIf(QStringLiteral("変形"), QStringLiteral("立体登録")));
  ASSERT_EQ(GrpOf(kKindPlane, walls[0]), 1);
  UndoOrRedo(true);
  ASSERT_EQ(GrpOf(kKindPlane, walls[0]), 0);
  ASSERT_TRUE(ToolbarZoomTo(200)) << "the zoom list did not zoom to 200 %";
  ASSERT_TRUE(MenuIf(QStringLiteral("編集"), QStringLiteral("やり直し")));
  ASSERT_EQ(GrpOf(kKindPlane, walls[0]), 1);
  ASSERT_EQ(Selection().size(), 3u) << "the redo did not select the solid and its walls again";
  std::map<std::string, float> before;
  for (int16_t w : walls)
    for (int i = 1; i <= 4; ++i)
      for (const char* axis : {"X", "Y"}) {
        const std::string f = "Pt(" + std::to_string(i) + ")_" + axis;
        before[std::to_string(w) + " " + f] = Field(kKindPlane, w, f.c_str());
      }
  ASSERT_TRUE(Dialog<MoveFrm>(QStringLiteral("変形"), QStringLiteral("移動"), [this](MoveFrm& d) {
    Fill(d.Box(0), QStringLiteral("5000"));
    Fill(d.Box(1), QStringLiteral("3750"));
    x.Click(d.OkButton());
  }));
  x.Settle();
  for (int16_t w : walls)
    for (int i = 1; i <= 4; ++i)
      for (const char* axis : {"X", "Y"}) {
        const std::string f = "Pt(" + std::to_string(i) + ")_" + axis;
        const float want = before[std::to_string(w) + " " + f] + (axis[0] == 'X' ? 5000.0f : 3750.0f);
        EXPECT_NEAR(Field(kKindPlane, w, f.c_str()), want, 0.02f) << "wall " << w << " " << f;
      }
}

}  // namespace
}  // namespace hgn

namespace hgn {
namespace {

// What the walk checks, on the two faults that a typed edit and an arrange
// dialog of a site piece showed in the window, step by step as the walk
// takes them (the walk's own seeds meet them as well: its log names them).
class SiteWalkCase : public RandomEditingCase {
 protected:
  bool SiteStart() override { return true; }
  void SetUp() override {
    RandomEditingCase::SetUp();
    if (HasFatalFailure()) return;
    rng_.seed(56);
    site_ = true;
    modelled_ = true;
    OpenSitePlan();
    Restart();
  }
  void TearDown() override {
    if (HasFailure()) std::cerr << "the steps:\n" << Log();
    RandomEditingCase::TearDown();
  }
  std::optional<Thing> Find(int16_t kind, int16_t dms) {
    for (const Thing& t : Things())
      if (t.kind == kind && t.dms == dms) return t;
    return std::nullopt;
  }
};

// Site piece 1 clicked, a corner typed across the opposite side, which the
// move refuses: the selection holds the piece, or the whole site and its
// road, and nothing else; a drag of the site afterwards moves the site and
// its road and nothing else (the wall drawn away from the site stays).
TEST_F(SiteWalkCase, ARefusedTypedCornerLeavesTheSelectionToTheSite) {
  // A wall away from the site, drawn with the plane tool.
  ChooseTool(kKindPlane);
  ExpectAny();
  QPoint a;
  bool found = false;
  for (int i = 0; i < 200 && !found; ++i) {
    a = RandomDrawingPoint();
    found = OnDrawing(a + QPoint(60, 0)) && ClearOfSnaps(QRect(a, a + QPoint(60, 0)), 20, 0, 0);
  }
  ASSERT_TRUE(found) << "no room for the wall";
  Note("plane tool, drag by (60, 0) away from the site");
  x.Drag(a, a + QPoint(60, 0));
  // As a user goes on: the drawing is not undone and redone first.
  unrecorded_ = true;
  Checkpoint();
  ASSERT_TRUE(LayerPage()) << "no empty paper to click";
  Checkpoint();
  std::optional<Thing> piece = Find(kKindPlot, 1);
  ASSERT_TRUE(piece.has_value());
  Note("click on site piece 1");
  ASSERT_TRUE(ClickOn(*piece));
  Checkpoint();
  ASSERT_FALSE(HasFailure());
  // The refusal read for a second before its OK, as a user reads it.
  answerDelay_ = 1200;
  Note("typed -8000 into Y(3) of site piece 1");
  ExpectTypedEdit(kKindPlot, QStringLiteral("Y(3)"));
  ASSERT_TRUE(TypeIntoGrid(QStringLiteral("Y(3)"), QStringLiteral("-8000")));
  EXPECT_FALSE(messages_.empty()) << "the corner across the opposite side was not refused";
  Checkpoint();
  // A drag of the site by 40 pixels.
  piece = Find(kKindPlot, 1);
  ASSERT_TRUE(piece.has_value());
  const QPoint p = ScreenOf(piece->pick);
  Note("drag of site piece 1 by (40, 0) px");
  ExpectWidened("the drag of site piece 1");
  x.Drag(p, p + QPoint(40, 0), 10);
  Checkpoint();
  // An accepted height of a corner, then a drag again.
  for (const char* row : {"Z(1)", "Z(3)"}) {
    if (HasFailure()) return;
    ASSERT_TRUE(LayerPage()) << "no empty paper to click";
    Checkpoint();
    piece = Find(kKindPlot, 1);
    ASSERT_TRUE(piece.has_value());
    Note("click on site piece 1");
    ASSERT_TRUE(ClickOn(*piece));
    Checkpoint();
    Note(std::string("typed 1200 into ") + row + " of site piece 1");
    ExpectTypedEdit(kKindPlot, QString::fromLatin1(row));
    ASSERT_TRUE(TypeIntoGrid(QString::fromLatin1(row), QStringLiteral("1200")));
    Checkpoint();
    const QPoint q = ScreenOf(Find(kKindPlot, 1)->pick);
    Note("drag of site piece 1 by (0, 40) px");
    ExpectWidened("the drag of site piece 1");
    x.Drag(q, q + QPoint(0, 40), 10);
    Checkpoint();
  }
}

// Site piece 1 clicked and each arrange dialog used on it: the other piece
// and the road go along, the site stays whole, and the regulation lines
// are what a fresh computation gives, or off.
TEST_F(SiteWalkCase, TheArrangeDialogsTakeTheWholeSiteAlong) {
  for (const int dialog : {14, 15, 16}) {
    SCOPED_TRACE("step " + std::to_string(dialog));
    const std::optional<Thing> piece = Find(kKindPlot, 1);
    ASSERT_TRUE(piece.has_value());
    Note("click on site piece 1");
    ASSERT_TRUE(ClickOn(*piece));
    Checkpoint();
    ASSERT_FALSE(HasFailure());
    Step(dialog);
    Checkpoint();
    if (HasFailure()) return;
  }
}

}  // namespace
}  // namespace hgn
