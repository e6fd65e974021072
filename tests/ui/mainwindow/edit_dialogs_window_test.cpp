// The edit commands' parameter dialogs on the real main window: the
// TransForm rows open them on the current object, and their OK calls the
// active drawing window back by name while the dialog is still shown.
#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "dialogs/arrange_dialogs.h"
#include "dialogs/contour_dialog.h"
#include "dialogs/move_dialog.h"
#include "dialogs/paste_dialog.h"
#include "edit/commit.h"
#include "edit/selection_rows.h"
#include "edit/undo.h"
#include "model/kind_rows.h"
#include "model/object_queries.h"
#include "model/rowaccess.h"
#include "model/tables.h"
#include "ui/document/doc_window.h"
#include "ui/mainwindow/main_window.h"
#include "ui/support/dialog_answer.h"
#include "ui/support/main_window_fixture.h"

namespace hgn {
namespace {

class EditDialogWindowTest : public testing::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    doc = static_cast<GRPFrm*>(main->NewDocWindow());
    ASSERT_NE(doc, nullptr);
  }

  // A shown line from a to b on the window's layer, selected and current.
  void AddCurrentLine(PointXY a, PointXY b) {
    db::Database& work = doc->WorkDB();
    auto t = work.OpenTable(std::string(KindTableName(2)));
    ASSERT_TRUE(t.ok());
    auto id = ObjRowDuplicate(*t, doc->nowLayer(), 0, 0);
    ASSERT_TRUE(id.ok());
    ASSERT_TRUE(t->Write({{"ObjName", QStringLiteral("x")}, {"Disp", true}, {"Pt(1)_X", a.X}, {"Pt(1)_Y", a.Y},
                          {"Pt(2)_X", b.X}, {"Pt(2)_Y", b.Y}})
                    .ok());
    auto lb = work.OpenTable(LBTable(doc->nowLayer()));
    ASSERT_TRUE(lb->Append({{"Obj", int16_t{2}}, {"Dms", *id}, {"Fcs", true}, {"Dsp", true}}).ok());
    lns = static_cast<int16_t>(lb->RecordCount().value() - 1);
    auto sel = work.OpenTable("FcsObj");
    ASSERT_TRUE(sel->Append({{"Obj", int16_t{2}}, {"Dms", *id}, {"Lns", lns}}).ok());
    auto ly = OpenLayerRow(work, doc->nowLayer());
    ASSERT_TRUE(ly.ok());
    ASSERT_TRUE(ly->Write("NowLB", lns).ok());
  }

  // A shown object of `kind` with its fields, made the selection and the
  // current object as a click on it makes them.
  int16_t AddSelected(int16_t kind, std::initializer_list<std::pair<std::string_view, db::Value>> fields) {
    db::Database& work = doc->WorkDB();
    auto t = work.OpenTable(std::string(KindTableName(kind)));
    EXPECT_TRUE(t.ok());
    auto id = ObjRowDuplicate(*t, doc->nowLayer(), 0, 0);
    EXPECT_TRUE(id.ok());
    EXPECT_TRUE(t->Write({{"ObjName", QStringLiteral("x")}, {"Disp", true}}).ok());
    EXPECT_TRUE(t->Write(fields).ok());
    auto lb = work.OpenTable(LBTable(doc->nowLayer()));
    EXPECT_TRUE(lb->Append({{"Obj", kind}, {"Dms", *id}, {"Fcs", true}, {"Dsp", true}}).ok());
    lns = static_cast<int16_t>(lb->RecordCount().value() - 1);
    EXPECT_TRUE(FcsObjFromLB(work, doc->nowLayer(), lns).ok());
    auto ly = OpenLayerRow(work, doc->nowLayer());
    EXPECT_TRUE(ly->Write({{"NowLB", lns}, {"NowEdg", int16_t{0}}}).ok());
    // The object list's entries, as the layer panel builds them.
    EXPECT_TRUE(ObjectListRebuild(work, doc->nowLayer()).ok());
    return *id;
  }
  PointXY Pt(int16_t kind, int16_t id, int i) {
    auto rs = doc->WorkDB().OpenTable(std::string(KindTableName(kind)));
    EXPECT_TRUE(rs.ok() && rs->MoveTo(id).ok());
    const std::string n = std::to_string(i);
    return PointXY{rs->Single("Pt(" + n + ")_X").value(), rs->Single("Pt(" + n + ")_Y").value()};
  }
  // The Edit menu's undo of the last geometric step.
  void Undo() {
    SelectionCommit commit;
    const db::Status s = UndoRedoGeomSwap(doc->WorkDB(), doc->nowLayer(), doc->UndoRec(), commit);
    ASSERT_TRUE(s.ok()) << s.message().toStdString();
  }
  static void Type(NumberBox* box, const char* text) { testing::TypeInto(box, QString::fromLatin1(text)); }

  // Runs the TransForm row of `kind` and, once its dialog is up, answers it.
  template <class Dialog>
  void Arrange(int16_t kind, const std::function<void(Dialog&)>& answer) {
    const bool answered = testing::OpenAndAnswer<Dialog>(
        main,
        [&] {
          OpArgs args;
          args.N = kind;
          ASSERT_TRUE(doc->Operations().Run(QStringLiteral("FcsArrange"), args));
        },
        [&](Dialog& d) {
          answer(d);
          if (d.isVisible()) QTest::mouseClick(d.CancelButton(), Qt::LeftButton);
        });
    EXPECT_TRUE(answered);
  }

  // Records the calls of the dialogs' check and apply operations with the
  // values the dialog holds at the call.
  void RecordCallbacks(bool refuse) {
    for (const char* name : {"ArrangeCheck", "ArrangeArcCheck", "ArrangeFcs"}) {
      const QString op = QString::fromLatin1(name);
      doc->Operations().Add(op, [this, op, refuse](OpArgs& a) {
        calls.push_back(QStringLiteral("%1(%2)").arg(op).arg(a.N));
        if (auto* m = main->findChild<MoveFrm*>(); m != nullptr && m->isVisible()) moved = m->Values();
        if (op != QStringLiteral("ArrangeFcs")) a.Flag = refuse;
      });
    }
  }

  GRPFrm* doc = nullptr;
  int16_t lns = 0;
  std::vector<QString> calls;
  OffsetValues moved;
};

TEST_F(EditDialogWindowTest, TheMoveDialogHandsItsOffsetToTheActiveWindow) {
  AddCurrentLine({0.0f, 0.0f}, {0.0f, 100.0f});
  RecordCallbacks(false);
  const db::Result<float> az = ObjDirAngle(doc->WorkDB(), doc->nowLayer(), lns);
  ASSERT_TRUE(az.ok());
  Arrange<MoveFrm>(1, [&](MoveFrm& d) {
    // A line has a direction: the parallel and azimuth boxes are offered.
    EXPECT_TRUE(d.Box(2)->isEnabled());
    EXPECT_FLOAT_EQ(d.Values().Az, *az);
    d.Box(0)->setFocus();
    d.Box(0)->selectAll();
    QTest::keyClicks(d.Box(0), QStringLiteral("1,500"));
    QTest::keyClick(d.Box(0), Qt::Key_Return);
    QTest::mouseClick(d.OkButton(), Qt::LeftButton);
    EXPECT_FALSE(d.isVisible());
  });
  EXPECT_EQ(calls, (std::vector<QString>{"ArrangeCheck(1)", "ArrangeFcs(1)"}));
  EXPECT_FLOAT_EQ(moved.Hn, 1500.0f);
  EXPECT_FLOAT_EQ(moved.Vn, 0.0f);
}

TEST_F(EditDialogWindowTest, ARefusedTransformKeepsTheDialogOpen) {
  AddCurrentLine({0.0f, 0.0f}, {100.0f, 0.0f});
  RecordCallbacks(true);
  Arrange<RolFrm>(2, [&](RolFrm& d) {
    EXPECT_TRUE(d.Option(2)->isEnabled());
    QTest::mouseClick(d.OkButton(), Qt::LeftButton);
    EXPECT_TRUE(d.isVisible());
  });
  EXPECT_EQ(calls, (std::vector<QString>{"ArrangeCheck(2)"}));
  ASSERT_FALSE(shell.messages.empty());
  EXPECT_EQ(shell.messages.back(), QStringLiteral("道路が敷地内を通るため、反転できません。"));
}

TEST_F(EditDialogWindowTest, WithTheLayerCurrentOnlyTheAxesAreOffered) {
  RecordCallbacks(false);
  Arrange<ArgFrm>(3, [&](ArgFrm& d) {
    EXPECT_FALSE(d.Option(2)->isEnabled());
    EXPECT_FALSE(d.Option(3)->isEnabled());
    d.Box(0)->selectAll();
    QTest::keyClicks(d.Box(0), QStringLiteral("50"));
    QTest::mouseClick(d.OkButton(), Qt::LeftButton);
    EXPECT_FALSE(d.isVisible());
  });
  EXPECT_EQ(calls, (std::vector<QString>{"ArrangeCheck(3)", "ArrangeArcCheck(0)", "ArrangeFcs(3)"}));
}

// Through the window's own callbacks, with the distances of the window's
// round trip between real millimetres and window units.
constexpr float kNear = 0.05f;

TEST_F(EditDialogWindowTest, TheMoveDialogMovesTheSelectionByTheTypedOffset) {
  const int16_t l = AddSelected(kKindLine, {{"Pt(1)_X", 0.0f}, {"Pt(1)_Y", 0.0f}, {"Pt(2)_X", 100.0f}, {"Pt(2)_Y", 0.0f}});
  Arrange<MoveFrm>(1, [&](MoveFrm& d) {
    Type(d.Box(0), "250");
    Type(d.Box(1), "-40");
    QTest::mouseClick(d.OkButton(), Qt::LeftButton);
    EXPECT_FALSE(d.isVisible());
  });
  EXPECT_NEAR(Pt(kKindLine, l, 1).X, 250.0f, kNear);
  EXPECT_NEAR(Pt(kKindLine, l, 1).Y, -40.0f, kNear);
  EXPECT_NEAR(Pt(kKindLine, l, 2).X, 350.0f, kNear);
  EXPECT_NEAR(Pt(kKindLine, l, 2).Y, -40.0f, kNear);
  EXPECT_TRUE(doc->DBChanged());
  EXPECT_EQ(doc->UndoRec()[kUndoCode], kUndoMove);
  Undo();
  EXPECT_NEAR(Pt(kKindLine, l, 1).X, 0.0f, kNear);
  EXPECT_NEAR(Pt(kKindLine, l, 2).X, 100.0f, kNear);
  EXPECT_NEAR(Pt(kKindLine, l, 2).Y, 0.0f, kNear);
}

// A move along one axis leaves the other exactly as it was, however far
// the move goes: the stored values are carried by the typed offset, not
// taken through the window's units and back (two moves of 500,000 mm to the
// east once turned a Y of 10000 into 10000.001953). A building's corners
// and centre alike; undo gives back every value.
TEST_F(EditDialogWindowTest, AMoveAlongOneAxisLeavesTheOtherExactlyAsItWas) {
  // Values that the window's units do not give back exactly.
  const int16_t p = AddSelected(kKindPlane, {{"Pt(1)_X", -123.456f}, {"Pt(1)_Y", 777.77f}, {"Pt(2)_X", 33.33f},
                                              {"Pt(2)_Y", 777.77f}, {"Pt(3)_X", 33.33f}, {"Pt(3)_Y", 4321.1f},
                                              {"Pt(4)_X", -123.456f}, {"Pt(4)_Y", 4321.1f}, {"Pt(5)_X", -45.063f},
                                              {"Pt(5)_Y", 2549.435f}, {"Zp(1)", 10.0f}, {"Zp(2)", 10.0f},
                                              {"Zp(3)", 10.0f}, {"Zp(4)", 10.0f}});
  std::vector<PointXY> was;
  for (int i = 1; i <= 5; ++i) was.push_back(Pt(kKindPlane, p, i));
  const auto move = [&](const char* east, const char* north) {
    Arrange<MoveFrm>(1, [&](MoveFrm& d) {
      Type(d.Box(0), east);
      Type(d.Box(1), north);
      QTest::mouseClick(d.OkButton(), Qt::LeftButton);
      EXPECT_FALSE(d.isVisible());
    });
  };
  move("500000", "0");
  move("500000", "0");
  for (int i = 1; i <= 5; ++i) {
    EXPECT_EQ(Pt(kKindPlane, p, i).Y, was[static_cast<size_t>(i - 1)].Y) << i;
    EXPECT_NEAR(Pt(kKindPlane, p, i).X, was[static_cast<size_t>(i - 1)].X + 1e6f, 0.25f) << i;
  }
  std::vector<PointXY> east;
  for (int i = 1; i <= 5; ++i) east.push_back(Pt(kKindPlane, p, i));
  move("0", "-250000");
  for (int i = 1; i <= 5; ++i) {
    EXPECT_EQ(Pt(kKindPlane, p, i).X, east[static_cast<size_t>(i - 1)].X) << i;
    EXPECT_NEAR(Pt(kKindPlane, p, i).Y, was[static_cast<size_t>(i - 1)].Y - 250000.0f, 0.25f) << i;
  }
  Undo();
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(Pt(kKindPlane, p, i), east[static_cast<size_t>(i - 1)]) << i;
}

TEST_F(EditDialogWindowTest, EnlargeShrinkAtFiftyPercentHalvesALine) {
  const int16_t l = AddSelected(kKindLine, {{"Pt(1)_X", 0.0f}, {"Pt(1)_Y", 0.0f}, {"Pt(2)_X", 100.0f}, {"Pt(2)_Y", 0.0f}});
  Arrange<ArgFrm>(3, [&](ArgFrm& d) {
    Type(d.Box(0), "50");
    QTest::mouseClick(d.OkButton(), Qt::LeftButton);
    EXPECT_FALSE(d.isVisible());
  });
  // Halved about its middle (50, 0).
  EXPECT_NEAR(Pt(kKindLine, l, 1).X, 25.0f, kNear);
  EXPECT_NEAR(Pt(kKindLine, l, 2).X, 75.0f, kNear);
  EXPECT_NEAR(Pt(kKindLine, l, 2).Y, 0.0f, kNear);
  EXPECT_TRUE(doc->DBChanged());
  Undo();
  EXPECT_NEAR(Pt(kKindLine, l, 1).X, 0.0f, kNear);
  EXPECT_NEAR(Pt(kKindLine, l, 2).X, 100.0f, kNear);
}

TEST_F(EditDialogWindowTest, FlipRotateAtNinetyDegreesTurnsABuilding) {
  // A building block 100 x 50, 10 high, its stored centre (50, 25).
  const int16_t p = AddSelected(kKindPlane, {{"Pt(1)_X", 0.0f}, {"Pt(1)_Y", 0.0f}, {"Pt(2)_X", 100.0f},
                                              {"Pt(2)_Y", 0.0f}, {"Pt(3)_X", 100.0f}, {"Pt(3)_Y", 50.0f},
                                              {"Pt(4)_X", 0.0f}, {"Pt(4)_Y", 50.0f}, {"Pt(5)_X", 50.0f},
                                              {"Pt(5)_Y", 25.0f}, {"Zp(1)", 10.0f}, {"Zp(2)", 10.0f},
                                              {"Zp(3)", 10.0f}, {"Zp(4)", 10.0f}});
  Arrange<RolFrm>(2, [&](RolFrm& d) {
    QTest::mouseClick(d.Option(4), Qt::LeftButton);
    Type(d.AngleBox(), "90");
    QTest::mouseClick(d.OkButton(), Qt::LeftButton);
    EXPECT_FALSE(d.isVisible());
  });
  // A quarter turn counter-clockwise about (50, 25): (x, y) -> (75 - y, x - 25).
  const PointXY before[4] = {{0, 0}, {100, 0}, {100, 50}, {0, 50}};
  for (int i = 0; i < 4; ++i) {
    const PointXY got = Pt(kKindPlane, p, i + 1);
    EXPECT_NEAR(got.X, 75.0f - before[i].Y, kNear) << i;
    EXPECT_NEAR(got.Y, before[i].X - 25.0f, kNear) << i;
  }
  EXPECT_TRUE(doc->DBChanged());
  Undo();
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(Pt(kKindPlane, p, i + 1).X, before[i].X, kNear) << i;
    EXPECT_NEAR(Pt(kKindPlane, p, i + 1).Y, before[i].Y, kNear) << i;
  }
}

TEST_F(EditDialogWindowTest, ARoadBroughtAcrossTheSiteIsRefused) {
  // A site triangle, not selected, and a free road beside it, selected.
  {
    db::Database& work = doc->WorkDB();
    auto plot = work.OpenTable(std::string(KindTableName(kKindPlot)));
    auto id = ObjRowDuplicate(*plot, doc->nowLayer(), 0, 0);
    ASSERT_TRUE(id.ok());
    ASSERT_TRUE(plot->Write({{"ObjName", QStringLiteral("s")}, {"Disp", true}, {"Pt(1)_X", 0.0f}, {"Pt(1)_Y", 0.0f},
                             {"Pt(2)_X", 100.0f}, {"Pt(2)_Y", 0.0f}, {"Pt(3)_X", 0.0f}, {"Pt(3)_Y", 100.0f}})
                    .ok());
    auto lb = work.OpenTable(LBTable(doc->nowLayer()));
    ASSERT_TRUE(lb->Append({{"Obj", kKindPlot}, {"Dms", *id}, {"Fcs", false}, {"Dsp", true}}).ok());
  }
  const int16_t r = AddSelected(kKindRoad, {{"Pt(1)_X", 40.0f}, {"Pt(1)_Y", 120.0f}, {"Pt(2)_X", 120.0f},
                                             {"Pt(2)_Y", 40.0f}, {"RRef_X", int16_t{0}}, {"RRef_Y", int16_t{0}}});
  // Moved 20 to the left and 70 down, the road would cross the site's bottom side.
  Arrange<MoveFrm>(1, [&](MoveFrm& d) {
    Type(d.Box(0), "-20");
    Type(d.Box(1), "-70");
    QTest::mouseClick(d.OkButton(), Qt::LeftButton);
    EXPECT_TRUE(d.isVisible());
  });
  ASSERT_FALSE(shell.messages.empty());
  EXPECT_EQ(shell.messages.back(), QStringLiteral("道路が敷地内を通るため、移動できません。"));
  // A quarter turn about its middle (80, 80) lays it along y = x, across the site.
  Arrange<RolFrm>(2, [&](RolFrm& d) {
    QTest::mouseClick(d.Option(4), Qt::LeftButton);
    Type(d.AngleBox(), "90");
    QTest::mouseClick(d.OkButton(), Qt::LeftButton);
    EXPECT_TRUE(d.isVisible());
  });
  EXPECT_EQ(shell.messages.back(), QStringLiteral("道路が敷地内を通るため、回転できません。"));
  // Nothing moved and nothing to undo.
  EXPECT_EQ(Pt(kKindRoad, r, 1), (PointXY{40.0f, 120.0f}));
  EXPECT_EQ(Pt(kKindRoad, r, 2), (PointXY{120.0f, 40.0f}));
  EXPECT_FALSE(doc->DBChanged());
  // A turn that keeps it clear goes through.
  Arrange<RolFrm>(2, [&](RolFrm& d) {
    QTest::mouseClick(d.Option(4), Qt::LeftButton);
    Type(d.AngleBox(), "180");
    QTest::mouseClick(d.OkButton(), Qt::LeftButton);
    EXPECT_FALSE(d.isVisible());
  });
  EXPECT_NEAR(Pt(kKindRoad, r, 1).X, 120.0f, kNear);
  EXPECT_NEAR(Pt(kKindRoad, r, 1).Y, 40.0f, kNear);
}

TEST_F(EditDialogWindowTest, ThePasteDialogTakesTheCopiedLinesDirectionAndAsksTheWindow) {
  auto made = db::Database::CopyOfTemplate(db::DataFilePath(QStringLiteral("HGNcopy.dat")));
  ASSERT_TRUE(made.ok());
  db::Database store = std::move(made).value();
  // A line going up the Y axis: its right-hand normal points along +X, 0.
  auto line = store.OpenTable(KindTableName(kKindLine));
  ASSERT_TRUE(line->Append({{"id", int16_t{0}}, {"Pt(1)_X", 0.0f}, {"Pt(1)_Y", 0.0f}, {"Pt(2)_X", 0.0f},
                            {"Pt(2)_Y", 10.0f}})
                  .ok());
  ASSERT_TRUE(store.OpenTable("Con")->Append({{"Obj", kKindLine}}).ok());
  std::vector<int16_t> asked;
  std::vector<PasteRequest> pasted;
  doc->Operations().Add(QStringLiteral("SpecialPasteCheck"), [&](OpArgs& a) {
    asked.push_back(a.N);
    a.Flag = a.N > 3;
    if (a.Flag) {
      a.N = 3;
      a.Text = PasteRefusalText(3, 3);
    }
  });
  doc->Operations().Add(QStringLiteral("SpecialPasteSet"), [&](OpArgs&) {
    const auto v = doc->SpecialPasteValues();
    ASSERT_TRUE(v.has_value());
    pasted.push_back(*v);
  });
  const bool answered = testing::OpenAndAnswer<PstFrm>(
      main, [&] { doc->SpecialPasteDialog(store, 1); },
      [&](PstFrm& d) {
        EXPECT_TRUE(d.Box(2)->isEnabled());
        // Along the direction (+X) 50, across it 0: the axes follow.
        testing::TypeInto(d.Box(2), QStringLiteral("50"), true);
        EXPECT_EQ(d.Box(0)->text(), QStringLiteral("50"));
        testing::TypeInto(d.CountBox(), QStringLiteral("5"));
        QTest::mouseClick(d.OkButton(), Qt::LeftButton);
        // Refused beyond three: the count box offers three.
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.CountBox()->text(), QStringLiteral("3"));
        QTest::mouseClick(d.OkButton(), Qt::LeftButton);
        EXPECT_FALSE(d.isVisible());
      });
  EXPECT_TRUE(answered);
  EXPECT_EQ(asked, (std::vector<int16_t>{5, 3}));
  ASSERT_EQ(pasted.size(), 1u);
  EXPECT_FLOAT_EQ(pasted[0].Hn, 50.0f);
  EXPECT_NEAR(pasted[0].Vn, 0.0f, 1e-4);
  EXPECT_EQ(pasted[0].Kn, 3);
  ASSERT_FALSE(shell.messages.empty());
  EXPECT_EQ(shell.messages.back(), QStringLiteral("道路が敷地内を通るため、3回しか貼り付けできません。"));
}

TEST_F(EditDialogWindowTest, TheContourDialogProposesAnIncrementAndWritesTheLayer) {
  {
    auto ly = OpenLayerRow(doc->WorkDB(), doc->nowLayer());
    ASSERT_TRUE(ly.ok());
    ASSERT_TRUE(ly->Write({{"Zp(1)_X", 1250.0f}, {"Zp(1)_Y", 130.0f}, {"Zp(2)_X", 0.0f}, {"Zp(2)_Y", 0.0f},
                           {"Zf", false}})
                    .ok());
  }
  const auto open = [&](const std::function<void(CntFrm&)>& answer) {
    EXPECT_TRUE(testing::OpenAndAnswer<CntFrm>(
        main,
        [&] {
          OpArgs args;
          ASSERT_TRUE(doc->Operations().Run(QStringLiteral("ContaSet"), args));
        },
        answer));
  };
  open([&](CntFrm& d) {
    // A tenth of the range, to one digit, and the start below the lowest height.
    EXPECT_EQ(d.Box(1)->text(), QStringLiteral("100"));
    EXPECT_EQ(d.Box(0)->text(), QStringLiteral("100"));
    QTest::mouseClick(d.CancelButton(), Qt::LeftButton);
  });
  // The proposal is stored; Cancel wrote nothing else.
  auto ly = OpenLayerRow(doc->WorkDB(), doc->nowLayer());
  EXPECT_FLOAT_EQ(ly->Single("Zp(2)_Y").value(), 100.0f);
  EXPECT_FALSE(ly->Bool("Zf").value());
  EXPECT_FALSE(doc->DBChanged());
  open([&](CntFrm& d) {
    QTest::mouseClick(d.Option(0), Qt::LeftButton);
    d.Box(1)->setFocus();
    d.Box(1)->selectAll();
    QTest::keyClicks(d.Box(1), QStringLiteral("250"));
    QTest::mouseClick(d.OkButton(), Qt::LeftButton);
    EXPECT_FALSE(d.isVisible());
  });
  ly = OpenLayerRow(doc->WorkDB(), doc->nowLayer());
  EXPECT_TRUE(ly->Bool("Zf").value());
  EXPECT_FLOAT_EQ(ly->Single("Zp(2)_Y").value(), 250.0f);
  EXPECT_TRUE(doc->DBChanged());
}

}  // namespace
}  // namespace hgn
