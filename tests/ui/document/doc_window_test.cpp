// The drawing window's life: its working database from opening to closing,
// the question at closing, its numbers and captions, its layout in a real
// widget, the scroll bars and the zoom step buttons.
#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QFile>
#include <QMdiArea>
#include <QMouseEvent>
#include <QScrollBar>

#include "edit/selection_rows.h"
#include "geometry/coords.h"
#include "ui/document/doc_window.h"
#include "model/part_tables.h"
#include "projectfile/project_reader.h"
#include "ui/support/fake_shell.h"
#include "ui/support/quiet_file_ui.h"

namespace hgn {
namespace {

using testing::FakeShell;

class RecordingPanels : public MainPanels {
 public:
  bool refuse = false;
  std::vector<std::string> log;
  bool LostAllEditCheck() override { return refuse; }
  void PanelDispSet(bool on) override { log.push_back(on ? "panels on" : "panels off"); }
  void MenuStateSet(bool on) override { log.push_back(on ? "menus on" : "menus off"); }
};

class FakeFrame : public DocFrame {
 public:
  MainPanels& Panels() override { return panels; }
  void SetMainCaption(const QString& text) override { caption = text; }
  GRPFrm* DocByNumber(int16_t) override { return nullptr; }
  void MainTakeFocus() override {}
  RecordingPanels panels;
  QString caption;
};

class Saver : public DocSaver {
 public:
  bool result = false;
  int calls = 0;
  bool OverWrite(GRPFrm&) override {
    ++calls;
    return result;
  }
};

// The site plan read into the window's database with the selected flags of
// list rows 2 and 3 of layer 1 set, as a file saved with those two objects
// selected keeps them.
void ReadSitePlanWithTwoRowsSelected(GRPFrm* source) {
  const QString fixture =
      QString::fromLocal8Bit(qgetenv("HGN_SOURCE_DIR")) + QStringLiteral("/tests/ui/data/site_plan.hgn");
  testing::QuietFileUi ui;
  ASSERT_TRUE(ReadProjectFile(source->WorkDB(), fixture, QStringLiteral("site_plan.hgn"), ui));
  ASSERT_TRUE(source->WorkDB().Exec("UPDATE [LB(1)] SET Fcs = 0").ok());
  ASSERT_TRUE(source->WorkDB().Exec("UPDATE [LB(1)] SET Fcs = 1 WHERE rowid IN (2, 3)").ok());
}

class DocWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = Conv(); }
  void TearDown() override { Conv() = saved_; }

  GRPFrm* Open(int16_t n) {
    QString error;
    GRPFrm* w = GRPFrm::Create(n, shell, frame, error);
    EXPECT_NE(w, nullptr) << error.toStdString();
    if (w != nullptr) shell.DocOrderSet(kDocOrderInsert, n);
    return w;
  }

  FakeShell shell;
  FakeFrame frame;
  ConvState saved_;
};

TEST_F(DocWindowTest, WorkingDatabaseLivesFromOpeningToClosing) {
  GRPFrm* w = Open(3);
  ASSERT_NE(w, nullptr);
  const QString path = w->WorkDBPath();
  EXPECT_TRUE(QFile::exists(path));
  EXPECT_EQ(w->Caption(), QStringLiteral("Project3"));
  auto rs = w->WorkDB().OpenTable("Project");
  ASSERT_TRUE(rs.ok());
  EXPECT_EQ(rs->Text("FileName").value(), QStringLiteral("Project3"));
  EXPECT_EQ(w->nowPaper(), (PaperPair{420, 297}));
  EXPECT_FLOAT_EQ(w->ViewRatio(), 10.0f);
  // Unchanged: closes without a question, leaves the list, and the file is gone.
  EXPECT_TRUE(w->QueryUnload());
  EXPECT_TRUE(shell.questions.empty());
  EXPECT_FALSE(QFile::exists(path));
  EXPECT_EQ(shell.order, (std::vector<int16_t>{0}));
  EXPECT_EQ(frame.caption, QStringLiteral("Hikagenomics"));
  delete w;
}

TEST_F(DocWindowTest, WorkingDatabaseIsDeletedWhenTheWindowGoesAnyOtherWay) {
  GRPFrm* w = Open(1);
  ASSERT_NE(w, nullptr);
  const QString path = w->WorkDBPath();
  delete w;
  EXPECT_FALSE(QFile::exists(path));
}

TEST_F(DocWindowTest, ClosingAChangedWindowAsks) {
  struct Case {
    int16_t answer;
    bool saverResult;
    bool closes;
    int saves;
  };
  const Case cases[] = {
      {kAnswerNo, false, true, 0},       // closes without saving
      {kAnswerCancel, false, false, 0},  // stays open
      {kAnswerYes, false, false, 1},     // the save failed or was cancelled: stays open
      {kAnswerYes, true, true, 1},       // saved: closes
  };
  for (const Case& c : cases) {
    GRPFrm* w = Open(2);
    ASSERT_NE(w, nullptr);
    Saver saver;
    saver.result = c.saverResult;
    w->SetSaver(&saver);
    w->SetDBChanged(true);
    shell.answers = {c.answer};
    shell.questions.clear();
    const QString path = w->WorkDBPath();
    EXPECT_EQ(w->QueryUnload(), c.closes) << c.answer;
    ASSERT_EQ(shell.questions.size(), 1u);
    EXPECT_EQ(shell.questions[0], QStringLiteral("Project2 は変更されています。保存しますか？"));
    EXPECT_EQ(saver.calls, c.saves);
    EXPECT_EQ(QFile::exists(path), !c.closes);
    if (!c.closes) {
      EXPECT_TRUE(w->DBChanged());
    }
    delete w;
    shell.order = {0};
  }
}

TEST_F(DocWindowTest, LaidOutInAViewTheSheetFitsAndScrolls) {
  QMdiArea area;
  area.resize(900, 700);
  GRPFrm* w = Open(1);
  ASSERT_NE(w, nullptr);
  auto* sub = new DocSubWindow(w, shell.metrics);
  area.addSubWindow(sub);
  area.show();
  sub->setGeometry(0, 0, 800, 600);
  sub->showNormal();
  QApplication::processEvents();
  ASSERT_GT(w->FitZoomTag(), 0);
  EXPECT_EQ(shell.sheet.ZoomSteps[0], w->FitZoomTag());
  // The whole sheet is in view at fit page, centred.
  const QRect sheet = w->SheetRect();
  const QRect view = w->Zumen()->rect();
  EXPECT_TRUE(view.contains(sheet)) << sheet.x() << "," << sheet.y() << " " << sheet.width() << "x" << sheet.height();
  EXPECT_NEAR(sheet.center().x(), view.center().x(), 2);
  // The back buffer is the view's size, never the sheet's.
  EXPECT_EQ(w->Zumen()->buffer().size(), view.size());
  // The frame is recorded at the first layout.
  EXPECT_FALSE(w->Cache().Meta().WakuMeta[1].IsEmpty());

  // A press on the up arrow scrolls one line step up and stores the place.
  const BarState before = w->Bar(0);
  auto* vbar = w->findChildren<QScrollBar*>().at(0);
  ASSERT_EQ(vbar->orientation(), Qt::Vertical);
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(vbar, &press);
  EXPECT_NEAR(w->Bar(0).Pos, before.Pos - before.Range.LineStep, 1e-9);
  // Holding the button does not repeat.
  vbar->triggerAction(QAbstractSlider::SliderSingleStepSub);
  EXPECT_NEAR(w->Bar(0).Pos, before.Pos - before.Range.LineStep, 1e-9);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(vbar, &release);
  auto rs = w->WorkDB().OpenTable("Layer");
  ASSERT_TRUE(rs.ok());
  EXPECT_EQ(rs->Int16("ZuTop").value(), ScrollFieldValue(Sng(-w->Bar(0).Pos)));
  EXPECT_GT(w->SheetRect().top(), sheet.top());  // the sheet moved down in the view

  // The zoom step buttons: fit -> the next multiple of 5, as a user zoom.
  const int16_t fit = w->FitZoomTag();
  ASSERT_TRUE(w->ZoomStepChange(1));
  auto rs2 = w->WorkDB().OpenTable("Layer");
  EXPECT_EQ(rs2->Int16("LayerZoom").value(), 7);
  EXPECT_EQ(rs2->Int16("Zm7").value(), (fit / 5) * 5 + 5);
  EXPECT_GT(w->SheetRect().width(), sheet.width());
  sub->close();
}

TEST(DocSubWindowSize, MinimumFollowsTheMetrics) {
  SysMetricsRec m;
  m.FrameX = 4;
  m.FrameY = 4;
  m.CaptionY = 18;
  m.HScrollY = 17;
  EXPECT_EQ(DocSubWindow::MinimumFor(m), QSize(8 + 17 + 138, 8 + 18 + 17 + 49));
}

// A project saved with objects selected opens with them selected: the
// object lists keep the selected flags the file holds, and the current
// layer's selection list is built from them.
TEST_F(DocWindowTest, AProjectOpensWithTheSelectionItWasSavedWith) {
  GRPFrm* source = Open(1);
  GRPFrm* w = Open(2);
  ASSERT_NE(source, nullptr);
  ASSERT_NE(w, nullptr);
  ReadSitePlanWithTwoRowsSelected(source);
  ASSERT_FALSE(HasFatalFailure());
  auto count = [](db::Database& d, const std::string& sql) {
    auto v = d.Scalar(sql);
    EXPECT_TRUE(v.ok());
    return v.ok() ? static_cast<int>(v->asInt()) : -1;
  };
  ASSERT_EQ(count(source->WorkDB(), "SELECT COUNT(*) FROM [LB(1)] WHERE Fcs <> 0"), 2);
  ASSERT_EQ(count(source->WorkDB(), "SELECT COUNT(*) FROM [LB(1)] WHERE rowid IN (2, 3) AND Dsp <> 0"), 2);

  w->LoadFileSet(source->WorkDBPath(), QStringLiteral("/tmp/site_plan.hgn"), QStringLiteral("site_plan.hgn"));
  ASSERT_EQ(w->nowLayer(), 1);
  EXPECT_EQ(count(w->WorkDB(), "SELECT COUNT(*) FROM [LB(1)] WHERE Fcs <> 0"), 2);
  EXPECT_EQ(count(w->WorkDB(), "SELECT COUNT(*) FROM [LB(1)] WHERE Fcs <> 0 AND rowid IN (2, 3)"), 2);
  // The two objects of those list rows (positions 2 and 3), nothing else.
  EXPECT_EQ(count(w->WorkDB(), "SELECT COUNT(*) FROM FcsObj"), 2);
  EXPECT_EQ(count(w->WorkDB(), "SELECT COUNT(*) FROM FcsObj WHERE Lns IN (2, 3)"), 2);
  w->SetDBChanged(false);
  delete w;
  delete source;
}

// The active window keeps the conversion when a window behind it is resized,
// and a window made active again holds its selection in its own window
// units, whichever window laid itself out last: the selection rows are those
// the kind tables give under its own mapping.
TEST_F(DocWindowTest, AnActivatedWindowKeepsItsSelectionInItsOwnWindowUnits) {
  QMdiArea area;
  area.resize(900, 700);
  GRPFrm* source = Open(1);
  GRPFrm* w = Open(2);
  GRPFrm* other = Open(3);
  ASSERT_NE(source, nullptr);
  ASSERT_NE(w, nullptr);
  ASSERT_NE(other, nullptr);
  ReadSitePlanWithTwoRowsSelected(source);
  ASSERT_FALSE(HasFatalFailure());
  std::vector<DocSubWindow*> subs;
  for (GRPFrm* g : {w, other}) {
    auto* sub = new DocSubWindow(g, shell.metrics);
    area.addSubWindow(sub);
    subs.push_back(sub);
  }
  area.show();
  subs[0]->setGeometry(0, 0, 800, 600);
  subs[1]->setGeometry(40, 40, 500, 400);
  for (DocSubWindow* sub : subs) sub->showNormal();
  QApplication::processEvents();
  w->LoadFileSet(source->WorkDBPath(), QStringLiteral("/tmp/site_plan.hgn"), QStringLiteral("site_plan.hgn"));
  ASSERT_TRUE(w->ZoomStepChange(1));
  auto rows = [&w] {
    std::vector<double> out;
    auto q = w->WorkDB().Prepare("SELECT * FROM FcsObj ORDER BY _ord");
    EXPECT_TRUE(q.ok());
    while (q.ok() && q->Step().value_or(false))
      for (int i = 0; i < q->ColumnCount(); ++i)
        out.push_back(q->Column(i).kind() == db::Value::Kind::Real ? q->Column(i).asReal()
                                                                     : static_cast<double>(q->Column(i).asInt()));
    return out;
  };
  // The window in front keeps the conversion while the one behind it is
  // resized and lays itself out.
  shell.DocOrderSet(1, 2);
  w->DocWindowActivate();
  const PointXY real{-12000.0f, 7000.0f};
  PointXY before = real;
  RealToZmn(before);
  subs[1]->resize(620, 330);
  QApplication::processEvents();
  PointXY after = real;
  RealToZmn(after);
  EXPECT_EQ(after.X, before.X) << "the window behind took the conversion";
  EXPECT_EQ(after.Y, before.Y) << "the window behind took the conversion";
  // The other window, at another zoom, lays itself out last.
  other->DocLayoutReset();
  w->DocWindowActivate();
  const std::vector<double> kept = rows();
  ASSERT_FALSE(kept.empty());
  ASSERT_TRUE(RefreshFcsScreenPoints(w->WorkDB(), w->nowLayer()).ok());
  EXPECT_EQ(kept, rows()) << "the selection rows are not in the window's own units";
  for (GRPFrm* g : {w, other}) g->SetDBChanged(false);
  for (DocSubWindow* sub : subs) sub->close();
  delete source;
}

// The fixture project read into a scratch database of its own, changed by
// prepare and left on disk for a window to take over; its path (empty on a
// failure).
QString ReadIntoScratch(const std::function<void(db::Database&)>& prepare) {
  const QString fixture =
      QString::fromLocal8Bit(qgetenv("HGN_SOURCE_DIR")) + QStringLiteral("/tests/ui/data/site_plan.hgn");
  auto d = db::Database::CopyOfTemplate(db::DataFilePath(QStringLiteral("HGNstd.dat")));
  if (!d.ok()) return {};
  testing::QuietFileUi ui;
  if (!ReadProjectFile(*d, fixture, QStringLiteral("site_plan.hgn"), ui)) return {};
  prepare(*d);
  if (::testing::Test::HasFatalFailure()) return {};
  const QString scratch = d->path();
  d->setDeleteOnClose(false);
  d->Close();
  return scratch;
}

// Opening a file hands the window the scratch database it was read into:
// the window works in that very file, its selected flags as read, and deletes it
// with the shard files beside it when it closes.
TEST_F(DocWindowTest, AReadProjectIsTakenOverWithoutACopy) {
  GRPFrm* w = Open(1);
  ASSERT_NE(w, nullptr);
  const QString oldWork = w->WorkDBPath();
  const QString scratch = ReadIntoScratch([](db::Database& d) {
    ASSERT_TRUE(d.Exec("UPDATE [LB(1)] SET Fcs = 0").ok());
    ASSERT_TRUE(d.Exec("UPDATE [LB(1)] SET Fcs = 1 WHERE rowid IN (2, 3)").ok());
  });
  ASSERT_FALSE(scratch.isEmpty());
  ASSERT_TRUE(w->LoadFileTake(scratch, QStringLiteral("/tmp/site_plan.hgn"), QStringLiteral("site_plan.hgn"), {}));
  EXPECT_EQ(w->WorkDBPath(), scratch);
  EXPECT_FALSE(QFile::exists(oldWork));
  auto selected = w->WorkDB().Scalar("SELECT COUNT(*) FROM [LB(1)] WHERE Fcs <> 0");
  ASSERT_TRUE(selected.ok());
  EXPECT_EQ(selected->asInt(), 2) << "the selected flags the file holds";
  auto rows = w->WorkDB().Scalar("SELECT COUNT(*) FROM [LB(1)]");
  ASSERT_TRUE(rows.ok());
  EXPECT_GT(rows->asInt(), 1);
  ASSERT_TRUE(QFile::exists(scratch + QStringLiteral("-shard0")));
  w->SetDBChanged(false);
  delete w;
  EXPECT_FALSE(QFile::exists(scratch));
  EXPECT_FALSE(QFile::exists(scratch + QStringLiteral("-shard0")));
}

// A drawing that closes, asked or not, takes with it what the program kept
// of its layers' parts for its edits (the last overlay of each layer): an
// idle program holds none of a closed project. Each way twice.
TEST_F(DocWindowTest, AClosedDrawingLeavesNoOverlayOfItsLayersBehind) {
  for (int round = 0; round < 4; ++round) {
    const bool asked = round % 2 == 0;
    SCOPED_TRACE(asked ? "closed by its question" : "deleted");
    GRPFrm* w = Open(1);
    ASSERT_NE(w, nullptr);
    const QString scratch = ReadIntoScratch([](db::Database&) {});
    ASSERT_FALSE(scratch.isEmpty());
    ASSERT_TRUE(w->LoadFileTake(scratch, QStringLiteral("/tmp/site_plan.hgn"), QStringLiteral("site_plan.hgn"), {}));
    LayerOverlaysSettle();
    ASSERT_GT(LayerOverlaysKept(), 0) << "the open kept no overlay";
    w->SetDBChanged(false);
    if (asked) EXPECT_TRUE(w->QueryUnload());
    delete w;
    EXPECT_EQ(LayerOverlaysKept(), 0);
  }
}

// A project opens with no selection and no copies of selected lines, whether
// its file left rows in those tables or not (nothing selected in its lists).
TEST_F(DocWindowTest, AReadProjectOpensWithTheSelectionTablesEmpty) {
  const std::vector<std::string> tables = {"FcsObj", "FcsBL0", "FcsML0", "FcsML5", "FcsML10"};
  const struct {
    const char* what;
    std::vector<std::string> filled;
  } cases[] = {
      {"all empty", {}},
      {"a stray selection row", {"FcsObj"}},
      {"one copy table with a row", {"FcsML5"}},
      {"every table with a row", tables},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GRPFrm* w = Open(1);
    ASSERT_NE(w, nullptr);
    const QString scratch = ReadIntoScratch([&](db::Database& d) {
      ASSERT_TRUE(d.Exec("UPDATE [LB(1)] SET Fcs = 0").ok());
      for (const std::string& t : c.filled) ASSERT_TRUE(d.Exec("INSERT INTO [" + t + "] DEFAULT VALUES").ok()) << t;
    });
    ASSERT_FALSE(scratch.isEmpty());
    ASSERT_TRUE(w->LoadFileTake(scratch, QStringLiteral("/tmp/site_plan.hgn"), QStringLiteral("site_plan.hgn"), {}));
    for (const std::string& t : tables) {
      auto n = w->WorkDB().Scalar("SELECT COUNT(*) FROM [" + t + "]");
      ASSERT_TRUE(n.ok()) << t;
      EXPECT_EQ(n->asInt(), 0) << t;
    }
    w->SetDBChanged(false);
    delete w;
  }
}

}  // namespace
}  // namespace hgn
