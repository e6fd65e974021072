// The property-grid commits on a real drawing window: the captions, the
// sheet and the changed flag follow a typed file name and a chosen paper form.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>

#include <array>
#include <cmath>
#include <functional>

#include "edit/list_rows.h"
#include "edit/selection_rows.h"
#include "geometry/coords.h"
#include "model/current_object.h"
#include "model/kind_rows.h"
#include "model/object_list.h"
#include "model/value_lists.h"
#include "ui/document/doc_commit_window.h"
#include "ui/support/layer_objects.h"
#include "properties/object_list_ops.h"
#include "properties/property_grid.h"
#include "ui/document/doc_window.h"
#include "properties/grid_settings.h"
#include "properties/recording_window.h"
#include "ui/support/caption_frame.h"
#include "ui/support/fake_shell.h"

namespace hgn {
namespace {

using testing::FakeShell;

class GridCommit : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = Conv();
    QString error;
    w = GRPFrm::Create(1, shell, frame, error);
    ASSERT_NE(w, nullptr) << error.toStdString();
    shell.DocOrderSet(kDocOrderInsert, 1);
    area.resize(900, 700);
    sub = new DocSubWindow(w, shell.metrics);
    area.addSubWindow(sub);
    area.show();
    sub->setGeometry(0, 0, 800, 600);
    sub->showNormal();
    QApplication::processEvents();
    settings.Open();
  }
  void TearDown() override { Conv() = saved_; }

  FakeShell shell;
  testing::CaptionFrame frame;
  QMdiArea area;
  GRPFrm* w = nullptr;
  DocSubWindow* sub = nullptr;
  testing::GridSettings settings;
  db::Database& fg = settings.fg;
  std::unique_ptr<ValueLists>& lists = settings.lists;
  ConvState saved_;
};

TEST_F(GridCommit, AFileNameTypedIntoTheProjectGridNamesTheWindows) {
  PropertyGrid project;
  ASSERT_TRUE(ProjectGridFill(w->WorkDB(), fg, *lists, 1, project).ok());
  EXPECT_EQ(project.Value(0), QStringLiteral("Project1"));
  ASSERT_FALSE(w->DBChanged());
  project.editorRow = 0;
  QString text = QStringLiteral("集合住宅A棟");
  w->DataSet(project, 0, text, *lists);
  EXPECT_EQ(text, QStringLiteral("集合住宅A棟"));
  EXPECT_EQ(w->Caption(), QStringLiteral("集合住宅A棟"));
  EXPECT_EQ(sub->windowTitle(), QStringLiteral("集合住宅A棟"));
  EXPECT_EQ(frame.caption, QStringLiteral("集合住宅A棟 - Hikagenomics"));
  EXPECT_TRUE(w->DBChanged());
  ASSERT_TRUE(ProjectGridFill(w->WorkDB(), fg, *lists, 1, project).ok());
  EXPECT_EQ(project.Value(0), QStringLiteral("集合住宅A棟"));
}

TEST_F(GridCommit, APaperFormChosenTurnsTheSheet) {
  PropertyGrid project;
  ASSERT_TRUE(ProjectGridFill(w->WorkDB(), fg, *lists, 1, project).ok());
  // The main window lists the layer's objects when the window is activated.
  testing::RecordingWindow none;
  bool changed = false;
  CommitContext c{w->WorkDB(), w->nowLayer(), w->UndoRec(), changed, none, *lists};
  ASSERT_TRUE(ObjListBuild(c).ok());
  const PaperPair before = w->nowPaper();
  const int32_t row = project.RowOf(QStringLiteral("PaperForm"));
  auto form = w->WorkDB().Scalar("SELECT \"PaperForm\" FROM \"Project\"");
  ASSERT_TRUE(form.ok());
  const int16_t other = db::ToInt16(*form).value_or(0) == 0 ? 1 : 0;
  w->ProjectSelect(project, row, QStringLiteral("%1 - x").arg(other), *lists);
  EXPECT_EQ(w->nowPaper().W, before.H);
  EXPECT_EQ(w->nowPaper().H, before.W);
  EXPECT_TRUE(w->DBChanged());
  EXPECT_TRUE(shell.messages.empty());
}


// The panels as the window's commit steps reach them.
class PanelsLog : public MainPanels {
 public:
  void FgValueSet(int32_t row, const QString& text) override { cells.push_back({row, text}); }
  void FgObjectShow(db::Database&, int16_t layer, int16_t kind, int16_t dms) override {
    shown.push_back({layer, kind, dms});
  }
  void FgDataRefresh(db::Database&, int16_t layer) override { refreshed.push_back(layer); }
  std::vector<std::pair<int32_t, QString>> cells;
  std::vector<int16_t> refreshed;
  std::vector<std::array<int16_t, 3>> shown;
};

class ActiveBox : public ObjectListWindow {
 public:
  void richAdd(const QString&, int32_t) override {}
  void RowLabelsSet(int32_t, const QString&, const QString&) override {}
  void RowLabelsPlace(int32_t) override {}
  void ActiveListTextSet(const QString& t) override { text = t; }
  void RichHeadBold(RichBox) override {}
  void ActiveListTagSet(const QString&) override {}
  void FgObjectShow(db::Database&, int16_t, int16_t, int16_t) override {}
  void LayerReset() override {}
  QString text;
};

class CommitSteps : public GridCommit {
 protected:
  db::Database& Work() { return w->WorkDB(); }
  // A new shown object on the layer; its row and its LB row.
  std::pair<int16_t, int16_t> Add(int16_t kind, testing::ObjectFields fields, int16_t layer = 1) {
    testing::AddObject(Work(), kind, QStringLiteral("x"), fields, layer);
    auto t = Work().OpenTable(std::string(KindTableName(kind)));
    auto lb = Work().OpenTable(LBTable(layer));
    return {static_cast<int16_t>(t->RecordCount().value() - 1), static_cast<int16_t>(lb->RecordCount().value() - 1)};
  }
  void Set(const char* table, int row, testing::ObjectFields fields) {
    auto rs = Work().OpenTable(table);
    ASSERT_TRUE(rs.ok() && rs->MoveTo(row).ok());
    for (const auto& [f, v] : fields) ASSERT_TRUE(rs->Write(f, v).ok()) << f;
  }
  float Single(const char* table, int row, const char* field) {
    auto rs = Work().OpenTable(table);
    EXPECT_TRUE(rs.ok() && rs->MoveTo(row).ok());
    return rs->Single(field).value_or(NAN);
  }
  bool Flag(const char* table, int row, const char* field) {
    auto rs = Work().OpenTable(table);
    EXPECT_TRUE(rs.ok() && rs->MoveTo(row).ok());
    return rs->Bool(field).value_or(false);
  }
  QImage& Buffer() { return w->Zumen()->buffer(); }
  // The drawing area's pixel of a real point of the current layer.
  QPoint PixelOf(PointXY real) {
    RealToZmn(real);
    const QRect r = w->SheetRect();
    return QPoint(static_cast<int>(std::lround(r.left() + real.X / Conv().ScreenTpp.X)),
                  static_cast<int>(std::lround(r.top() + real.Y / Conv().ScreenTpp.Y)));
  }
  // Whether a pixel within `radius` of p is not white.
  bool InkNear(QPoint p, int radius = 2) {
    for (int dy = -radius; dy <= radius; ++dy)
      for (int dx = -radius; dx <= radius; ++dx)
        if (Buffer().valid(p.x() + dx, p.y() + dy) && (Buffer().pixel(p.x() + dx, p.y() + dy) & 0xFFFFFF) != 0xFFFFFF)
          return true;
    return false;
  }
  // The pixels that differ from `before`: their count and the largest
  // distance (in either axis) from p.
  std::pair<int, int> Changed(const QImage& before, QPoint p) {
    int n = 0, far = 0;
    for (int y = 0; y < before.height(); ++y)
      for (int x = 0; x < before.width(); ++x)
        if (before.pixel(x, y) != Buffer().pixel(x, y)) {
          ++n;
          far = std::max({far, std::abs(x - p.x()), std::abs(y - p.y())});
        }
    return {n, far};
  }
  bool Recorded(int16_t layer) { return !w->Cache().Meta().ZmnMeta[static_cast<size_t>(layer)].IsEmpty(); }
};

// What the painting steps do to the drawing area.
TEST_F(CommitSteps, PaintingStepsChangeTheDrawingArea) {
  const auto [plain, plainRow] = Add(2, {{"Pt(1)_X", -10000.0f}, {"Pt(1)_Y", 0.0f}, {"Pt(2)_X", 10000.0f},
                                         {"Pt(2)_Y", 0.0f}});
  // A line that shows the project name (data item 16) beside its caption.
  const auto [named, namedRow] = Add(2, {{"Pt(1)_X", -10000.0f}, {"Pt(1)_Y", -8000.0f}, {"Pt(2)_X", 10000.0f},
                                         {"Pt(2)_Y", -8000.0f}, {"LData", int16_t{16}},
                                         {"Cap", QStringLiteral("物件:")}});
  (void)namedRow;
  ASSERT_TRUE(FcsObjFromLB(Work(), 1, plainRow).ok());
  w->FrmReset();
  DocCommitWindow win(*w, frame, *lists);
  const QPoint a = PixelOf({5000.0f, 0.0f});
  const QPoint b = PixelOf({5000.0f, -8000.0f});
  ASSERT_TRUE(InkNear(a) && InkNear(b));

  // The selection marks, the frame and the origin symbol are played in XOR:
  // once takes them off (or puts them on), twice gives the drawing back.
  const QImage drawn = Buffer().copy();
  const QPoint origin = PixelOf({0.0f, 0.0f});
  struct Toggle {
    const char* what;
    std::function<void()> run;
    int within;  // pixels from the origin that the change stays within; 0 anywhere
  } toggles[] = {{"hndFcsDraw", [&] { win.hndFcsDraw(); }, 0},
                 {"hndWakuDraw", [&] { win.hndWakuDraw(); }, 0},
                 {"DrawLayerOrigin", [&] { win.DrawLayerOrigin(1); }, 40}};
  for (const Toggle& t : toggles) {
    t.run();
    const auto [n, far] = Changed(drawn, origin);
    EXPECT_GT(n, 0) << t.what;
    if (t.within > 0) EXPECT_LE(far, t.within) << t.what;
    t.run();
    EXPECT_TRUE(Buffer() == drawn) << t.what;
  }

  // EraseObject paints the line over; LineDataErase only the lines that show the item.
  win.hndFcsDraw();
  ASSERT_TRUE(win.EraseObject(1, 2, plain).ok());
  EXPECT_FALSE(InkNear(a, 1));
  EXPECT_TRUE(InkNear(b));
  EXPECT_FALSE(win.LineDataErase(1, 17).value_or(true));
  EXPECT_TRUE(InkNear(b));
  EXPECT_TRUE(win.LineDataErase(1, 16).value_or(false));
  EXPECT_FALSE(InkNear(b, 1));
  (void)named;

  // ZumenClear leaves a blank sheet on the workspace.
  w->AllDraw();
  ASSERT_TRUE(InkNear(a));
  win.ZumenClear();
  EXPECT_FALSE(InkNear(a, 1));
  EXPECT_FALSE(InkNear(b, 1));
  const QRect sheet = w->SheetRect();
  EXPECT_EQ(Buffer().pixel(sheet.center()) & 0xFFFFFF, 0xFFFFFFu);
  if (sheet.left() > 0) EXPECT_EQ(Buffer().pixel(sheet.left() - 1, sheet.center().y()), w->palette().color(QPalette::Dark).rgb());
}

// The derived tables that follow a value, and the layers whose drawings show them.
TEST_F(CommitSteps, DerivedTablesAndTheLayersThatShowThem) {
  DocCommitWindow win(*w, frame, *lists);
  // Layer 2 holds a compass of the sun's direction and a line showing the project name.
  Add(1, {{"Pt_X", 100.0f}, {"Pt_Y", 100.0f}, {"CLeng", 20.0f}, {"CStyle", int16_t{3}}, {"LayerNo", int16_t{2}}}, 2);
  Add(2, {{"Pt(1)_X", 0.0f}, {"Pt(1)_Y", 0.0f}, {"Pt(2)_X", 5000.0f}, {"Pt(2)_Y", 0.0f}, {"LData", int16_t{16}},
          {"LayerNo", int16_t{2}}},
      2);
  Add(2, {{"Pt(1)_X", 0.0f}, {"Pt(1)_Y", 0.0f}, {"Pt(2)_X", 5000.0f}, {"Pt(2)_Y", 0.0f}});
  auto showBoth = [&] {
    w->ZN_Change(2);
    w->ZN_Change(1);
    ASSERT_TRUE(Recorded(1) && Recorded(2));
  };
  showBoth();
  ASSERT_TRUE(win.CompasLayersInvalidate().ok());
  EXPECT_FALSE(Recorded(2));
  EXPECT_TRUE(Recorded(1));
  showBoth();
  ASSERT_TRUE(win.LineDataLayersInvalidate(1, 17).ok());
  EXPECT_TRUE(Recorded(2)) << "no line of layer 2 shows item 17";
  ASSERT_TRUE(win.LineDataLayersInvalidate(1, 16).ok());
  EXPECT_FALSE(Recorded(2));
  EXPECT_TRUE(Recorded(1));

  // The markers' shadow hours: computed, their stale flag cleared.
  ASSERT_TRUE(Flag("Layer", 0, "PTCng") && Flag("Layer", 1, "PTCng") && Flag("Layer", 2, "PTCng"));
  ASSERT_TRUE(win.PointShadowCalc(1).ok());
  EXPECT_FALSE(Flag("Layer", 0, "PTCng"));
  // A shown table of shadow hours on layer 1 that takes its data from layer 2
  // (not drawn yet: drawing it would compute its data).
  showBoth();
  Add(10, {{"Knd", int16_t{3}}, {"CData", int16_t{2}}, {"CRect_Left", 20.0f}, {"CRect_Top", 20.0f}});
  ASSERT_TRUE(win.PointTableLayersRefresh().ok());
  EXPECT_FALSE(Flag("Layer", 1, "PTCng"));
  EXPECT_TRUE(Flag("Layer", 2, "PTCng")) << "layer 3 has no table";
  EXPECT_FALSE(Recorded(2));
  EXPECT_TRUE(Recorded(1));
}

// The selection, its undo snapshots, the origin, the list texts and the panels.
TEST_F(CommitSteps, SelectionSnapshotsOriginAndPanels) {
  PanelsLog panels;
  struct Frame : testing::CaptionFrame {
    explicit Frame(PanelsLog& p) : p_(p) {}
    MainPanels& Panels() override { return p_; }
    PanelsLog& p_;
  } logFrame(panels);
  DocCommitWindow win(*w, logFrame, *lists);
  const auto [line, lineRow] = Add(2, {{"Pt(1)_X", 1000.0f}, {"Pt(1)_Y", 2000.0f}, {"Pt(2)_X", 6000.0f},
                                       {"Pt(2)_Y", 2000.0f}});
  w->FrmReset();
  UndoRecord& undo = w->UndoRec();

  EXPECT_EQ(win.ECommandHead(7), QStringLiteral("変形"));
  EXPECT_EQ(win.ECommandHead(8), QStringLiteral("移動"));

  // The selection as it is into the undo snapshot.
  ASSERT_TRUE(FcsObjFromLB(Work(), 1, lineRow).ok());
  ASSERT_TRUE(win.SnapshotSelection(1, undo).ok());
  auto ret = SelectionRows(Work(), "RetObj");
  ASSERT_TRUE(ret.ok() && ret->size() == 1);
  EXPECT_EQ((*ret)[0].Obj, 2);
  EXPECT_EQ((*ret)[0].Dms, line);
  // The origin pseudo-row alone, at the stored origin; the margin frame alone, at the stored margins.
  struct Case {
    const char* what;
    std::function<db::Status()> run;
    int16_t dms;
    PointXY p1, p2;
  } cases[] = {{"origin", [&] { return win.SnapshotOrigin(1, undo); }, 1, {210.0f, 148.5f}, {}},
               {"margins", [&] { return win.SnapshotMergeFrame(1, undo); }, 2,
                {Single("Layer", 0, "MergeLeft"), Single("Layer", 0, "MergeTop")},
                {Single("Layer", 0, "MergeRight"), Single("Layer", 0, "MergeBottom")}}};
  for (const Case& c : cases) {
    ASSERT_TRUE(c.run().ok()) << c.what;
    for (const char* table : {"FcsObj", "RetObj"}) {
      auto rows = SelectionRows(Work(), table);
      ASSERT_TRUE(rows.ok() && rows->size() == 1) << c.what << " " << table;
      EXPECT_EQ((*rows)[0].Obj, 0) << c.what;
      EXPECT_EQ((*rows)[0].Dms, c.dms) << c.what;
      EXPECT_EQ((*rows)[0].P.Pt[0], c.p1) << c.what << " " << table;
      if (c.dms == 2) EXPECT_EQ((*rows)[0].P.Pt[1], c.p2) << c.what << " " << table;
    }
    EXPECT_FALSE(Flag(LBTable(1).c_str(), lineRow, "Fcs")) << c.what;
  }

  // The origin moved 10 mm right on the 1/100 sheet: the line 1000 mm left in real terms.
  ASSERT_TRUE(win.LayerOriginMove(1, PointXY{220.0f, 148.5f}, true).ok());
  EXPECT_EQ(Single("Layer", 0, "OriginLeft"), 220.0f);
  EXPECT_NEAR(Single("Line", line, "Pt(1)_X"), 0.0f, 0.01f);
  EXPECT_NEAR(Single("Line", line, "Pt(2)_X"), 5000.0f, 0.01f);
  EXPECT_EQ(w->MoniOrigin(), (PointXY{220.0f, 148.5f}));

  // A centred layer that does not sit at the centre of the window's sheet is put there.
  Set("Layer", 3, {{"OriginCenter", true}, {"OriginLeft", 100.0f}, {"OriginTop", 50.0f}});
  ASSERT_TRUE(win.AllGentenSet().ok());
  EXPECT_EQ(Single("Layer", 3, "OriginLeft"), 210.0f);
  EXPECT_EQ(Single("Layer", 3, "OriginTop"), 148.5f);

  // A pick of the line's entry of the object list: current and only selected.
  bool changed = false;
  testing::RecordingWindow none;
  CommitContext c{Work(), 1, undo, changed, none, *lists};
  ASSERT_TRUE(ObjListBuild(c).ok());
  const auto index = ObjectListIndex(2, line);
  ASSERT_TRUE(index.ok());
  ASSERT_TRUE(win.ObjListSelect(1, undo, *index).ok());
  EXPECT_EQ(CurrentObjectOf(Work(), 1).value().nowLB, lineRow);
  auto fcs = SelectionRows(Work(), "FcsObj");
  ASSERT_TRUE(fcs.ok() && fcs->size() == 1);
  EXPECT_EQ((*fcs)[0].Obj, 2);
  EXPECT_EQ(ObjList().ObjListCurrent, *index);

  // The panels: one cell, the refresh of the object grid's rows, the current-object box.
  win.FgValueSet(7, QStringLiteral("12.5"));
  ASSERT_EQ(panels.cells.size(), 1u);
  EXPECT_EQ(panels.cells[0], (std::pair<int32_t, QString>{7, QStringLiteral("12.5")}));
  const size_t shownBefore = panels.shown.size();
  win.FgDataRefresh(1);
  EXPECT_EQ(panels.refreshed, (std::vector<int16_t>{1}));
  EXPECT_EQ(panels.shown.size(), shownBefore) << "the refresh filled the page again";
  ActiveBox box;
  ObjList().window = &box;
  win.ActiveListTextSet(QStringLiteral("L(1) Line"));
  ObjList().window = nullptr;
  EXPECT_EQ(box.text, QStringLiteral("L(1) Line"));
  ObjList() = ObjListState{};
}

}  // namespace
}  // namespace hgn
