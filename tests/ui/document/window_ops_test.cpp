// The drawing window's public operations, its mouse and keys on a real
// drawing area, the coordinate monitors and its own scroll bars.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include "edit/undo.h"
#include "geometry/coords.h"
#include "model/pick_state.h"
#include "ui/document/doc_window.h"
#include "ui/support/fake_shell.h"

namespace hgn {
namespace {

using testing::FakeShell;

class Panels : public MainPanels {
 public:
  bool refuse = false;
  int16_t lastIndex = 0;
  std::vector<int16_t> chosen;
  QString paper, real;
  QStringList tips;
  bool LostAllEditCheck() override { return refuse; }
  void MonitorSet(int16_t field, const QString& text) override { (field == 0 ? paper : real) = text; }
  void LayerTabTipsSet(const QStringList& t) override { tips = t; }
  int16_t ObjListLastIndex() override { return lastIndex; }
  // Entry k names the object of row k of its kind table.
  int16_t ObjListIndexOf(int16_t, int16_t dms) override { return dms; }
  void ObjListChoose(db::Database&, int16_t, int16_t index) override { chosen.push_back(index); }
  // As the program's panels do at every activation and change of layer: the
  // object list of the window's layer, whose entry of the layer itself an
  // undo of the origin or the margin frame makes current.
  void ObjListBuild(db::Database& d, int16_t layer) override { (void)ObjectListRebuild(d, layer); }
};

class OpsFrame : public DocFrame {
 public:
  MainPanels& Panels() override { return panels; }
  void SetMainCaption(const QString&) override {}
  GRPFrm* DocByNumber(int16_t) override { return nullptr; }
  void MainTakeFocus() override {}
  hgn::Panels panels;
};

class Actions : public MouseActions {
 public:
  int downs = 0, moves = 0, snaps = 0, commits = 0;
  void MouseDownAction(GRPFrm&, const PointXY&) override { ++downs; }
  void DragFeedback(GRPFrm&, const PointXY&, const PointXY&) override { ++moves; }
  void DragEndSnap(GRPFrm&, const PointXY&, const PointXY&) override { ++snaps; }
  void MouseUpCommit(GRPFrm&) override { ++commits; }
};

class WindowOpsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = Conv();
    area.resize(900, 700);
    // As the main window does: an activated sub-window runs the window's activation.
    QObject::connect(&area, &QMdiArea::subWindowActivated, [](QMdiSubWindow* sub) {
      if (auto* s = qobject_cast<DocSubWindow*>(sub); s != nullptr && s->doc() != nullptr) s->doc()->Activated();
    });
    w = Open(1);
    ASSERT_NE(w, nullptr);
    area.show();
    QApplication::processEvents();
    w->SetMouseActions(&actions);
  }
  void TearDown() override {
    for (GRPFrm* d : {w, other})
      if (d != nullptr) d->SetDBChanged(false);
    area.closeAllSubWindows();
    Pick() = PickState{};
    SkipMouseDown() = false;
    Conv() = saved_;
  }

  GRPFrm* Open(int16_t n) {
    QString error;
    GRPFrm* d = GRPFrm::Create(n, shell, frame, error);
    EXPECT_NE(d, nullptr) << error.toStdString();
    if (d == nullptr) return nullptr;
    shell.DocOrderSet(kDocOrderInsert, n);
    auto* sub = new DocSubWindow(d, shell.metrics);
    area.addSubWindow(sub);
    sub->setGeometry(0, 0, 800, 600);
    sub->showNormal();
    QApplication::processEvents();
    return d;
  }

  // The pixel of the drawing area at paper millimetres p (the area maps
  // pixels to paper linearly).
  QPointF PixelAt(const PointXY& p) const {
    const PointXY a = w->PaperMmAt(QPointF(0, 0));
    const PointXY b = w->PaperMmAt(QPointF(100, 100));
    return QPointF((p.X - a.X) * 100.0 / (b.X - a.X), (p.Y - a.Y) * 100.0 / (b.Y - a.Y));
  }
  static void Send(QWidget* target, QEvent::Type type, const QPointF& at, Qt::MouseButton button,
                   Qt::MouseButtons buttons) {
    QMouseEvent e(type, at, target->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &e);
  }
  void Press(const QPointF& at, Qt::MouseButton button = Qt::LeftButton) {
    Send(w->Zumen(), QEvent::MouseButtonPress, at, button, button);
  }
  void LayerWrite(const char* field, const db::Value& v) {
    auto rs = w->WorkDB().OpenTable("Layer");
    ASSERT_TRUE(rs.ok());
    ASSERT_TRUE(rs->Write(field, v).ok());
  }
  int16_t LayerInt(const char* field) {
    auto rs = w->WorkDB().OpenTable("Layer");
    return rs.ok() ? rs->Int16(field).value_or(-99) : -99;
  }
  // A line through the sheet's centre on layer 1, in LB(1) row 1.
  void AddCentreLine() {
    auto rs = w->WorkDB().OpenTable("Line");
    ASSERT_TRUE(rs.ok());
    auto row = rs->ReadRow();
    ASSERT_TRUE(row.ok());
    db::Row values = *row;
    values[0] = db::Value(1);
    ASSERT_TRUE(rs->AppendRow(values).ok());
    ASSERT_TRUE(rs->MoveTo(1).ok());
    ASSERT_TRUE(rs->Write({{"Pt(1)_X", -20000.0f}, {"Pt(1)_Y", 0.0f}, {"Pt(2)_X", 20000.0f}, {"Pt(2)_Y", 0.0f},
                           {"LayerNo", 1}, {"Disp", true}})
                    .ok());
    auto lb = w->WorkDB().OpenTable("LB(1)");
    ASSERT_TRUE(lb.ok());
    ASSERT_TRUE(lb->Append({{"Obj", 2}, {"Dms", 1}, {"Fcs", false}, {"Dsp", true}}).ok());
    w->FrmReset();
  }

  FakeShell shell;
  OpsFrame frame;
  QMdiArea area;
  Actions actions;
  GRPFrm* w = nullptr;
  GRPFrm* other = nullptr;
  ConvState saved_;
};

TEST_F(WindowOpsTest, EveryOperationDispatches) {
  // The operations this window offers for the menus, by the names they call.
  for (const char* name : {"MSLineSet", "Sh_Tm", "Sh_SameTm", "CheckSet", "CheckMLDsp", "CheckSLDsp", "CheckTLDsp",
                           "CheckCanDsp", "CheckRet", "RepSet", "richChange", "ToolChange", "ZN_Change",
                           "DataLinesErase", "AllGentenSet", "nowGentenSet", "nowScaleSet", "OverWrite",
                           "SaveNameFile", "ExportSet"})
    EXPECT_TRUE(w->Operations().Has(QString::fromLatin1(name))) << name;
  // Every one of them runs on an empty project without harm; printing talks
  // to the printer and has its own tests.
  // The page and style operations open their modal dialogs: each one that
  // opens is closed again like Cancel, and noted.
  const QStringList printing{QStringLiteral("Insatu"), QStringLiteral("InsatuSet"), QStringLiteral("PrinterSet")};
  QStringList opened;
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&opened] {
    if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      opened << QString::fromLatin1(d->metaObject()->className());
      d->reject();
    }
  });
  closer.start(20);
  for (const QString& name : w->Operations().Names()) {
    if (printing.contains(name)) continue;
    OpArgs a;
    a.N = 1;
    EXPECT_TRUE(w->Operations().Run(name, a)) << name.toStdString();
  }
  closer.stop();
  EXPECT_TRUE(shell.messages.empty()) << shell.messages.front().toStdString();
  // PageSelect 1 opened the zoom dialog, FcsColor 1 the fill dialog.
  EXPECT_TRUE(opened.contains(QStringLiteral("hgn::ZmFrm"))) << opened.join(u' ').toStdString();
  EXPECT_TRUE(opened.contains(QStringLiteral("hgn::FilFrm"))) << opened.join(u' ').toStdString();
}

TEST_F(WindowOpsTest, RecordsForNewObjectsComeBackAsSet) {
  const FontRec font{QStringLiteral("ＭＳ 明朝"), 12.5f, 3, true, false};
  w->SetFont(font);
  EXPECT_EQ(w->GetFont(), font);
  const TextColorRec color{0x123456, 1, 0x00FF00};
  w->FcsColorSet(color);
  EXPECT_EQ(w->GetColor(), color);
  OpArgs ret;
  ASSERT_TRUE(w->Operations().Run(QStringLiteral("CheckRet"), ret));
  EXPECT_FALSE(ret.Flag);  // nothing to undo after opening
}

TEST_F(WindowOpsTest, RepeatOfTheConditionalPasteIsCheckedAsTheDialogChecks) {
  int pastes = 0, copies = 0;
  bool refuse = true;
  w->Operations().Add(QStringLiteral("SpecialPasteSet"), [&](OpArgs&) { ++pastes; });
  w->Operations().Add(QStringLiteral("FcsObjCopy"), [&](OpArgs&) { ++copies; });
  w->Operations().Add(QStringLiteral("SpecialPasteCheck"), [&](OpArgs& a) {
    a.Flag = refuse;
    a.Text = QStringLiteral("道路が敷地内を通るため、貼り付けできません。");
  });
  // Nothing to repeat right after opening.
  w->RepSet();
  EXPECT_EQ(pastes + copies, 0);
  w->UndoRec()[0] = 4;
  w->RepSet();
  EXPECT_EQ(pastes, 0);
  ASSERT_EQ(shell.messages.size(), 1u);
  EXPECT_EQ(shell.messages[0], QStringLiteral("道路が敷地内を通るため、貼り付けできません。"));
  refuse = false;
  w->RepSet();
  EXPECT_EQ(pastes, 1);
  w->UndoRec()[0] = 2;
  w->RepSet();
  EXPECT_EQ(copies, 1);
}

TEST_F(WindowOpsTest, MonitorsReadZeroAtTheOriginsAndTheTabsShowNameAndScale) {
  LayerWrite("LayerScale", 200);
  w->FrmReset();
  w->DocWindowActivate();
  // The layer's origin: the sheet's centre by the template.
  const PointXY origin = w->MoniOrigin();
  EXPECT_EQ(w->MoniScale(), 200);
  QMouseEvent atOrigin(QEvent::MouseMove, PixelAt(origin), QPointF(), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w->Zumen(), &atOrigin);
  EXPECT_EQ(frame.panels.real, QStringLiteral("0.0 , 0.0"));
  QMouseEvent atCorner(QEvent::MouseMove, PixelAt({0, 0}), QPointF(), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w->Zumen(), &atCorner);
  EXPECT_EQ(frame.panels.paper, QStringLiteral("0.0 , 0.0"));
  // North up: a point 10 mm above and 5 mm right of the origin on paper.
  const MonitorTexts t = MonitorTextsAt({origin.X + 5.0f, origin.Y - 10.0f}, origin, 200);
  EXPECT_EQ(t.Real, QStringLiteral("1000.0 , 2000.0"));
  // A move with the right button held shows nothing new.
  frame.panels.paper.clear();
  QMouseEvent held(QEvent::MouseMove, PixelAt(origin), QPointF(), Qt::NoButton, Qt::RightButton, Qt::NoModifier);
  QApplication::sendEvent(w->Zumen(), &held);
  EXPECT_TRUE(frame.panels.paper.isEmpty());

  ASSERT_EQ(frame.panels.tips.size(), 10);
  EXPECT_TRUE(frame.panels.tips[0].endsWith(QStringLiteral("  1/200"))) << frame.panels.tips[0].toStdString();
}

TEST_F(WindowOpsTest, PressesAreGated) {
  AddCentreLine();
  const QPointF centre = PixelAt(w->MoniOrigin());
  // A right or middle press does nothing.
  Press(centre, Qt::RightButton);
  Press(centre, Qt::MiddleButton);
  EXPECT_EQ(actions.downs, 0);
  // The first press after a What's-This help does nothing; the next acts.
  SkipMouseDown() = true;
  Press(centre);
  EXPECT_EQ(actions.downs, 0);
  EXPECT_FALSE(SkipMouseDown());
  Press(centre);
  EXPECT_EQ(actions.downs, 1);
  Send(w->Zumen(), QEvent::MouseMove, centre + QPointF(10, 0), Qt::NoButton, Qt::LeftButton);
  Send(w->Zumen(), QEvent::MouseButtonRelease, centre + QPointF(10, 0), Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(actions.moves, 1);
  EXPECT_EQ(actions.snaps, 1);  // ten pixels away: the end snaps
  EXPECT_EQ(actions.commits, 1);
  EXPECT_EQ(Pick().Part, 0);
  // A refused grid value: nothing starts, and the release does nothing.
  frame.panels.refuse = true;
  Press(centre);
  Send(w->Zumen(), QEvent::MouseButtonRelease, centre, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(actions.downs, 1);
  EXPECT_EQ(actions.commits, 1);
  frame.panels.refuse = false;

  // A press on a window that is not the active one only activates it.
  other = Open(2);
  ASSERT_NE(other, nullptr);
  ASSERT_EQ(shell.order[1], 2);
  Press(centre);
  EXPECT_EQ(actions.downs, 1);
  EXPECT_EQ(shell.order[1], 1);
  Press(centre);
  EXPECT_EQ(actions.downs, 2);
}

TEST_F(WindowOpsTest, KeysWalkStepHandlesAndLeaveAnEmptySelectionAlone) {
  AddCentreLine();
  int deletes = 0;
  w->Operations().Add(QStringLiteral("FcsDel"), [&](OpArgs&) { ++deletes; });
  // Delete with nothing selected: nothing at all.
  w->SetDBChanged(false);
  QTest::keyClick(w->Zumen(), Qt::Key_Delete);
  EXPECT_EQ(deletes, 0);
  EXPECT_FALSE(w->DBChanged());
  // The walk goes through the object list's interface.
  QTest::keyClick(w->Zumen(), Qt::Key_Tab);
  EXPECT_TRUE(frame.panels.chosen.empty());  // a list of the layer alone
  frame.panels.lastIndex = 1;
  QTest::keyClick(w->Zumen(), Qt::Key_Tab);
  ASSERT_EQ(frame.panels.chosen.size(), 1u);
  EXPECT_EQ(frame.panels.chosen[0], 1);
  // The line as the current object: Left steps its handles 1, 2, 0.
  LayerWrite("NowLB", 1);
  LayerWrite("NowEdg", 0);
  std::vector<int16_t> seen;
  for (int i = 0; i < 3; ++i) {
    QTest::keyClick(w->Zumen(), Qt::Key_Left);
    seen.push_back(LayerInt("NowEdg"));
  }
  EXPECT_EQ(seen, (std::vector<int16_t>{1, 2, 0}));
  EXPECT_FALSE(w->DBChanged());
  // Esc makes the layer itself current.
  QTest::keyClick(w->Zumen(), Qt::Key_Escape);
  EXPECT_EQ(LayerInt("NowLB"), 0);
  // Ctrl+Down scrolls one line; Page Down at the end stays at the end.
  const BarState before = w->Bar(0);
  QTest::keyClick(w->Zumen(), Qt::Key_Down, Qt::ControlModifier);
  EXPECT_NEAR(w->Bar(0).Pos, Sng(before.Pos + before.Range.LineStep), 1e-3);
  for (int i = 0; i < 20; ++i) QTest::keyClick(w->Zumen(), Qt::Key_PageDown);
  EXPECT_DOUBLE_EQ(w->Bar(0).Pos, before.Range.High);
}

TEST_F(WindowOpsTest, EachWindowKeepsItsOwnZoomAndTheSharedSlotsFollowTheActiveOne) {
  LayerWrite("LayerZoom", 7);
  LayerWrite("Zm7", 150);
  w->FrmReset();
  other = Open(2);
  ASSERT_NE(other, nullptr);
  ASSERT_EQ(shell.order[1], 2);
  const int16_t otherZm7 = [&] {
    auto rs = other->WorkDB().OpenTable("Layer");
    return rs.ok() ? rs->Int16("Zm7").value_or(-1) : -1;
  }();
  const auto shared = shell.sheet.ZoomSteps;
  // The window behind is laid out again (as an arrangement does).
  w->FrmReset();
  EXPECT_EQ(shell.sheet.ZoomSteps, shared);
  EXPECT_EQ(LayerInt("Zm7"), 150);
  auto rs = other->WorkDB().OpenTable("Layer");
  ASSERT_TRUE(rs.ok());
  EXPECT_EQ(rs->Int16("Zm7").value(), otherZm7);
  // Brought forward, it lends the shared slots its own values.
  w->SetFocus();
  QApplication::processEvents();
  ASSERT_EQ(shell.order[1], 1);
  EXPECT_EQ(shell.sheet.ZoomSteps[7], 150);
  EXPECT_EQ(shell.sheet.ZoomSteps[0], w->FitZoomTag());
}

TEST_F(WindowOpsTest, TheDrawingFollowsTheScrollBarsWheelTrackAndThumb) {
  auto* vbar = w->findChildren<QScrollBar*>().at(0);
  ASSERT_EQ(vbar->orientation(), Qt::Vertical);
  const QRect sheet = w->SheetRect();
  const BarState before = w->Bar(0);
  // The wheel steps as the arrows do, and the drawing moves with the thumb.
  QWheelEvent wheel(QPointF(5, 100), vbar->mapToGlobal(QPointF(5, 100)), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(vbar, &wheel);
  EXPECT_NEAR(w->Bar(0).Pos, Sng(before.Pos + before.Range.LineStep), 1e-3);
  EXPECT_LT(w->SheetRect().top(), sheet.top());
  EXPECT_EQ(vbar->value(), static_cast<int>(std::lround(w->Bar(0).Pos)));
  // A press on the track below the thumb: one page down.
  const double p0 = w->Bar(0).Pos;
  const QPoint track(vbar->width() / 2, vbar->height() - 30);
  QTest::mousePress(vbar, Qt::LeftButton, Qt::NoModifier, track);
  QTest::mouseRelease(vbar, Qt::LeftButton, Qt::NoModifier, track);
  EXPECT_NEAR(w->Bar(0).Pos, std::min<double>(Sng(p0 + before.Range.PageStep), before.Range.High), 1e-3);
  // The thumb moved and released: the drawing takes its place.
  vbar->setSliderDown(true);
  vbar->setSliderPosition(vbar->minimum() + 3);
  vbar->setSliderDown(false);
  EXPECT_DOUBLE_EQ(w->Bar(0).Pos, vbar->minimum() + 3);
  auto rs = w->WorkDB().OpenTable("Layer");
  ASSERT_TRUE(rs.ok());
  EXPECT_EQ(rs->Int16("ZuTop").value(), ScrollFieldValue(Sng(-w->Bar(0).Pos)));
}

}  // namespace
}  // namespace hgn
