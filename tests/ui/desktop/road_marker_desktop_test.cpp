// Roads and markers against the boundary and measurement lines on the
// started program: a road's side of the site chosen in the grid switches
// the lines off (a refused one says nothing and keeps the road), a marker
// clicked on the 5 m or 10 m line stands on it and names it, and a marker
// dragged to just beside the line names it and stays where it was dropped.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>

#include "app/message_boxes.h"
#include "model/current_object.h"
#include "model/kind_rows.h"
#include "model/layer_queries.h"
#include "ui/desktop/desktop_fixture.h"
#include "ui/mainwindow/grid_panels.h"

namespace hgn {
namespace {

class RoadMarker : public testing::DesktopProgram {
 protected:
  void SetUp() override {
    DesktopProgram::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_NE(doc, nullptr);
  }

  // A site triangle S(1) with corners (0, 0), (20000, 0), (0, 15000).
  int16_t Site() {
    return AddObject(5, {{"ObjName", QStringLiteral("S")}, {"Pt(1)_X", 0.0f}, {"Pt(1)_Y", 0.0f},
                         {"Pt(2)_X", 20000.0f}, {"Pt(2)_Y", 0.0f}, {"Pt(3)_X", 0.0f}, {"Pt(3)_Y", 15000.0f},
                         {"Zp(4)", 1.0f}, {"a_Z", 1.0f}})
        .first;
  }
  // The boundary and measurement lines switched on from the menu.
  void LinesOn() {
    ASSERT_TRUE(Menu(QStringLiteral("表示"), QStringLiteral("規制値ﾗｲﾝ表示")));
    HGN_WAIT_FOR(LayerInt("BMLDsp") != 0 && Rows("Ly1ML5") > 0, "the lines did not come on");
    x.Settle();
  }
  int LayerInt(const char* field) {
    auto rs = OpenLayerRow(Work(), 1);
    return rs.ok() ? rs->Int16(field).value_or(-99) : -99;
  }
  int Rows(const char* table) {
    if (!Work().TableExists(table)) return 0;
    auto v = Work().Scalar("SELECT COUNT(*) FROM " + db::Quoted(table));
    return v.ok() ? static_cast<int>(v->asNumber()) : -1;
  }
  int16_t Int(int16_t kind, int16_t id, const char* name) {
    auto rs = Work().OpenTable(std::string(KindTableName(kind)));
    EXPECT_TRUE(rs.ok() && rs->MoveTo(id).ok());
    return rs->Int16(name).value_or(-1);
  }
  CurrentObject Current() { return CurrentObjectOf(Work(), doc->nowLayer()).value_or(CurrentObject{}); }
  // The rows of the layer's menu "表示" as they read when it is opened.
  QStringList DispMenuRows() {
    QStringList rows;
    QAction* top = nullptr;
    for (QAction* a : MenuBar()->actions())
      if (a->menu() != nullptr && a->text().remove(QLatin1Char('&')).startsWith(QStringLiteral("表示"))) top = a;
    EXPECT_NE(top, nullptr);
    if (top == nullptr) return rows;
    x.Click(MenuBar(), MenuBar()->actionGeometry(top).center());
    EXPECT_TRUE(testing::XInput::WaitFor([&] { return top->menu()->isVisible(); })) << "the menu did not open";
    for (QAction* a : top->menu()->actions()) rows << a->text().remove(QLatin1Char('&'));
    x.Key(QStringLiteral("Escape"));
    testing::XInput::WaitFor([&] { return !top->menu()->isVisible(); });
    x.Settle();
    return rows;
  }
  // The caption's row of the layer window clicked, then its list's entry
  // that holds `entry`.
  void ChooseTool(int tool) {
    ASSERT_TRUE(ClickUncovered(main_->Palettes().Tool(tool))) << "the tool palette stays covered";
    HGN_WAIT_FOR(doc->nowTool() == tool, "the tool was not chosen");
  }
  // Whether a press at the screen point reaches the drawing area.
  bool OnDrawing(QPoint p) {
    QWidget* at = QApplication::widgetAt(p);
    return at != nullptr && (at == doc->Zumen() || doc->Zumen()->isAncestorOf(at));
  }
  struct LineRow {
    PointXY a, b;  // real mm
  };
  std::vector<LineRow> LineRows(const char* table) {
    std::vector<LineRow> out;
    auto q = Work().Prepare("SELECT \"Pt(1)_X\", \"Pt(1)_Y\", \"Pt(2)_X\", \"Pt(2)_Y\" FROM " + db::Quoted(table) +
                            " ORDER BY rowid");
    EXPECT_TRUE(q.ok());
    if (!q.ok()) return out;
    while (q->Step().value_or(false))
      out.push_back({PointXY{static_cast<float>(q->Column(0).asNumber()), static_cast<float>(q->Column(1).asNumber())},
                     PointXY{static_cast<float>(q->Column(2).asNumber()), static_cast<float>(q->Column(3).asNumber())}});
    return out;
  }
  // The distance of p from the nearest row of the line, real mm.
  static double Off(const std::vector<LineRow>& rows, PointXY p) {
    double best = std::numeric_limits<double>::infinity();
    for (const LineRow& r : rows) {
      const double dx = r.b.X - r.a.X, dy = r.b.Y - r.a.Y, len2 = dx * dx + dy * dy;
      double t = len2 > 0 ? ((p.X - r.a.X) * dx + (p.Y - r.a.Y) * dy) / len2 : 0;
      t = std::clamp(t, 0.0, 1.0);
      best = std::min(best, std::hypot(r.a.X + t * dx - p.X, r.a.Y + t * dy - p.Y));
    }
    return best;
  }
  // The longest row of the line whose middle the drawing area shows.
  std::optional<LineRow> ShownRow(const std::vector<LineRow>& rows) {
    std::optional<LineRow> best;
    double len = 0;
    for (const LineRow& r : rows) {
      const PointXY mid{(r.a.X + r.b.X) / 2, (r.a.Y + r.b.Y) / 2};
      const double l = std::hypot(r.b.X - r.a.X, r.b.Y - r.a.Y);
      if (l > len && OnDrawing(doc->Zumen()->mapToGlobal(AreaOf(mid)))) {
        best = r;
        len = l;
      }
    }
    return best;
  }
  // The real millimetres of one screen pixel at the layer's scale and zoom.
  double PixelMm() {
    const int px = AreaOf(PointXY{0.0f, -15000.0f}).y() - AreaOf(PointXY{0.0f, -5000.0f}).y();
    return px > 0 ? 10000.0 / px : std::numeric_limits<double>::infinity();
  }
  std::vector<int32_t> Markers() { return LiveRowPositions(Work(), "Marker", 1).value_or(std::vector<int32_t>{}); }
};

// Lines on, the road clicked, its side changed in the grid: the road moves
// and the lines, drawn for the old road, go off (menu and layer), as they
// do when the road was not clicked first. Ctrl+Z brings road and lines back.
TEST_F(RoadMarker, RoadReferenceChosenAfterAClickSwitchesTheLinesOff) {
  const int16_t site = Site();
  const int16_t road =
      AddObject(6, {{"Pt(1)_X", 0.0f}, {"Pt(1)_Y", -6000.0f}, {"Pt(2)_X", 20000.0f}, {"Pt(2)_Y", -6000.0f},
                    {"RRef_X", static_cast<int32_t>(site)}, {"RRef_Y", int32_t{1}}, {"RDist_X", 6000.0f},
                    {"RDist_Y", 6000.0f}})
          .first;
  Shown();
  LinesOn();
  if (HasFatalFailure()) return;
  const QStringList lines5 = TableText("Ly1ML5");

  x.Click(ScreenOf(PointXY{10000.0f, -6000.0f}));
  x.Settle();
  HGN_WAIT_FOR(Current().kind == 6, "the click did not make the road current");
  ChooseRow(1, QStringLiteral("Reference"), QStringLiteral("S(1)-2"));
  if (HasFatalFailure()) return;
  HGN_WAIT_FOR(Int(6, road, "RRef_Y") == 2, "the new side was not stored");
  Shot(QStringLiteral("road-reference-changed"));
  EXPECT_EQ(LayerInt("BMLDsp"), 0) << "the lines of the old road are still on";
  EXPECT_NE(LayerInt("MLCng"), 0) << "the lines are not marked for computing again";
  const QStringList rows = DispMenuRows();
  EXPECT_TRUE(rows.filter(QStringLiteral("規制値ﾗｲﾝ非表示")).isEmpty()) << rows.join(QLatin1Char(' ')).toStdString();
  EXPECT_FALSE(rows.filter(QStringLiteral("規制値ﾗｲﾝ表示")).isEmpty()) << rows.join(QLatin1Char(' ')).toStdString();
  // The palette offers the change for undo.
  const QString tip = main_->Palettes().MButton(7)->toolTip();
  EXPECT_TRUE(tip.startsWith(QStringLiteral("元に戻す"))) << tip.toStdString();

  x.Key(QStringLiteral("ctrl+z"));
  x.Settle();
  HGN_EXPECT_WAIT_FOR(Int(6, road, "RRef_Y") == 1, "Ctrl+Z did not take the side back");
  EXPECT_NEAR(Field(6, road, "Pt(1)_Y"), -6000.0f, 0.5f);
  EXPECT_NE(LayerInt("BMLDsp"), 0) << "Ctrl+Z did not bring the lines back";
  EXPECT_EQ(TableText("Ly1ML5"), lines5);
}

// A side whose far side would cut through a piece of the site is refused
// without a message: the road and its row stay as they were, the cell shows
// the old side, and the document counts as changed.
TEST_F(RoadMarker, RefusedRoadReferenceSaysNothingAndKeepsTheRoad) {
  const int16_t site = Site();
  // A second piece beyond the hypotenuse, where side 2's far side would pass.
  AddObject(5, {{"ObjName", QStringLiteral("S")}, {"Pt(1)_X", 12000.0f}, {"Pt(1)_Y", 8000.0f},
                {"Pt(2)_X", 22000.0f}, {"Pt(2)_Y", 8000.0f}, {"Pt(3)_X", 17000.0f}, {"Pt(3)_Y", 16000.0f},
                {"Zp(4)", 1.0f}, {"a_Z", 1.0f}});
  const int16_t road =
      AddObject(6, {{"Pt(1)_X", 0.0f}, {"Pt(1)_Y", -6000.0f}, {"Pt(2)_X", 20000.0f}, {"Pt(2)_Y", -6000.0f},
                    {"RRef_X", static_cast<int32_t>(site)}, {"RRef_Y", int32_t{1}}, {"RDist_X", 6000.0f},
                    {"RDist_Y", 6000.0f}})
          .first;
  Shown();
  x.Click(ScreenOf(PointXY{10000.0f, -6000.0f}));
  x.Settle();
  HGN_WAIT_FOR(Current().kind == 6, "the click did not make the road current");
  doc->SetDBChanged(false);
  const QStringList before = TableText("Road");
  bool answered = false;
  QString shown;
  WhenActive<MsgFrm>(
      [this, &shown](MsgFrm& m) {
        shown = m.Label()->text();
        x.Click(m.Button(0));
      },
      &answered);
  ChooseRow(1, QStringLiteral("Reference"), QStringLiteral("S(1)-2"));
  if (HasFatalFailure()) return;
  // A message would come up within the commit.
  testing::XInput::WaitFor([&] { return answered || testing::ShownOf<MsgFrm>() != nullptr; }, 1500);
  testing::XInput::WaitFor([&] { return testing::ShownOf<MsgFrm>() == nullptr; });
  x.Settle();
  EXPECT_FALSE(answered) << "a message was shown: " << shown.toStdString();
  EXPECT_EQ(TableText("Road"), before);
  EXPECT_EQ(Int(6, road, "RRef_Y"), 1);
  const int row = Grids().ObjectGrid().RowOf(QStringLiteral("Reference"));
  ASSERT_GE(row, 0);
  EXPECT_EQ(Grids().ObjectGrid().Value(row), QStringLiteral("S(1)-1"));
  EXPECT_TRUE(doc->DBChanged());
}

// The marker tool clicked on the 5 m line, on the 10 m line and on the end
// of a drawn line: the markers on the measurement lines stand where they were
// clicked, within a pixel of the line, and name it in Rst; the one on the
// drawn line names none.
TEST_F(RoadMarker, MarkerClickedOnAMeasurementLineStandsOnIt) {
  Site();
  const int16_t line =
      AddObject(2, {{"Pt(1)_X", -12000.0f}, {"Pt(1)_Y", 4000.0f}, {"Pt(2)_X", -12000.0f}, {"Pt(2)_Y", 9000.0f}})
          .first;
  (void)line;
  Shown();
  LinesOn();
  if (HasFatalFailure()) return;
  ChooseTool(kKindMarker);
  if (HasFatalFailure()) return;
  struct Case {
    const char* table;
    int16_t rst;
  };
  for (const Case c : {Case{"Ly1ML5", 1}, Case{"Ly1ML10", 2}}) {
    SCOPED_TRACE(c.table);
    const std::vector<LineRow> rows = LineRows(c.table);
    const std::optional<LineRow> r = ShownRow(rows);
    ASSERT_TRUE(r.has_value()) << "no row of the line is on the screen";
    const size_t count = Markers().size();
    x.Click(ScreenOf(PointXY{(r->a.X + r->b.X) / 2, (r->a.Y + r->b.Y) / 2}));
    x.Settle();
    HGN_WAIT_FOR(Markers().size() == count + 1, "the click placed no marker");
    const int16_t m = static_cast<int16_t>(Markers().back());
    EXPECT_EQ(Int(9, m, "Rst"), c.rst);
    EXPECT_LT(Off(rows, PointXY{Field(9, m, "Pt(1)_X"), Field(9, m, "Pt(1)_Y")}), PixelMm())
        << "the marker is off the line";
  }
  // The end of the drawn line, far from the measurement lines.
  const size_t count = Markers().size();
  const QPoint end = ScreenOf(PointXY{-12000.0f, 9000.0f});
  ASSERT_TRUE(OnDrawing(end));
  x.Click(end);
  x.Settle();
  HGN_WAIT_FOR(Markers().size() == count + 1, "the click placed no marker");
  EXPECT_EQ(Int(9, static_cast<int16_t>(Markers().back()), "Rst"), 0);
  Shot(QStringLiteral("markers-on-lines"));
}

// A marker dragged with the selection tool to two pixels beside the 5 m line
// names the line, and stays where it was dropped: picking the line's body
// does not move the point onto it (only its ends pull a point onto them).
TEST_F(RoadMarker, MarkerDraggedBesideTheFiveMetreLineStaysWhereDropped) {
  Site();
  const int16_t marker = AddObject(9, {{"Pt(1)_X", 10000.0f}, {"Pt(1)_Y", -2500.0f}}).first;
  Shown();
  LinesOn();
  if (HasFatalFailure()) return;
  const std::vector<LineRow> rows = LineRows("Ly1ML5");
  ASSERT_GT(Off(rows, PointXY{10000.0f, -2500.0f}), 1000.0);
  const QPoint from = ScreenOf(PointXY{10000.0f, -2500.0f});
  // Two pixels below the line's point under the marker.
  const QPoint to = ScreenOf(PointXY{10000.0f, -5000.0f}) + QPoint(0, 2);
  ASSERT_TRUE(OnDrawing(from) && OnDrawing(to));
  x.Click(from);
  x.Settle();
  HGN_WAIT_FOR(Current().kind == 9, "the click did not select the marker");
  x.Drag(from, to);
  x.Settle();
  HGN_WAIT_FOR(Field(9, marker, "Pt(1)_Y") < -4000.0f, "the marker was not moved");
  const PointXY at{Field(9, marker, "Pt(1)_X"), Field(9, marker, "Pt(1)_Y")};
  const double px = PixelMm();
  EXPECT_GT(Off(rows, at), px) << "the marker was pulled onto the line, to (" << at.X << ", " << at.Y << ")";
  EXPECT_LT(Off(rows, at), 3 * px) << "the marker ended at (" << at.X << ", " << at.Y << ")";
  EXPECT_EQ(Int(9, marker, "Rst"), 1);
}

}  // namespace
}  // namespace hgn
