#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include <QStringList>

#include "edit/delete_select.h"
#include "edit/selection_rows.h"
#include "edit/undo.h"
#include "grid_fixture.h"
#include "model/object_list.h"
#include "model/tables.h"
#include "properties/object_list_ops.h"

using namespace hgn;
using hgn::testing::GridDb;

namespace {

struct NoMessages : MessageService {
  int16_t MsgFrm(const QString& text, int16_t) override {
    ADD_FAILURE() << text.toStdString();
    return 0;
  }
};

// The window's list build takes the list a command has just built from the
// database as it stands; what it shows must be what a build from scratch
// shows. Names sort apart from the list's order, in both letter cases, with
// equal names of two kinds.
class ObjListKept : public GridDb {
 protected:
  void SetUp() override {
    GridDb::SetUp();
    Put("Layer", 0, "LayerName", QStringLiteral("Plan"));
    beta1 = Add(kKindLine, 1, QStringLiteral("beta"), 1).second;
    alpha1 = Add(kKindLine, 1, QStringLiteral("Alpha"), 1).second;
    alpha2 = Add(kKindArc, 1, QStringLiteral("alpha"), 2).second;
    beta2 = Add(kKindLine, 1, QStringLiteral("Beta"), 2).second;
    std::tie(gammaDms, gamma1) = Add(kKindLine, 1, QStringLiteral("gamma"), 1);
    betaArc = Add(kKindArc, 1, QStringLiteral("beta"), 1).second;
    ObjList() = ObjListState{};
  }
  void TearDown() override {
    ObjList() = ObjListState{};
    GridDb::TearDown();
  }

  struct Shown {
    QStringList texts;
    int16_t current = -1;
    int16_t nowObj = -1, nowLB = -1, nowEdg = -1;
  };
  Shown Build() {
    CommitContext c = Context();
    EXPECT_TRUE(ObjListBuild(c).ok());
    Shown s;
    for (const ObjListEntry& e : ObjList().ObjListTexts) s.texts << e.text;
    s.current = ObjList().ObjListCurrent;
    db::Recordset layer = Open("Layer");
    s.nowObj = layer.Int16("NowObj").value_or(-9);
    s.nowLB = layer.Int16("NowLB").value_or(-9);
    s.nowEdg = layer.Int16("NowEdg").value_or(-9);
    return s;
  }
  // The same database built from scratch: nothing marked as built.
  Shown BuildAfresh() {
    ObjList().built.reset();
    return Build();
  }
  static void ExpectSame(const Shown& a, const Shown& b) {
    EXPECT_EQ(a.texts, b.texts);
    EXPECT_EQ(a.current, b.current);
    EXPECT_EQ(a.nowObj, b.nowObj);
    EXPECT_EQ(a.nowLB, b.nowLB);
    EXPECT_EQ(a.nowEdg, b.nowEdg);
  }

  int16_t beta1 = 0, alpha1 = 0, alpha2 = 0, beta2 = 0, gamma1 = 0, betaArc = 0;
  int16_t gammaDms = 0;
};

TEST_F(ObjListKept, AfterADeleteTheKeptListIsTheListBuiltAfresh) {
  Build();
  ASSERT_TRUE(FcsObjFromLB(work, 1, alpha2).ok());
  ASSERT_TRUE(FcsObjFromLB(work, 1, gamma1).ok());
  UndoRecord u{};
  NoMessages msg;
  ASSERT_TRUE(DeleteCommand(work, 1, u, msg).ok());
  ASSERT_TRUE(ObjListStillBuilt(work, 1));
  const Shown kept = Build();
  EXPECT_EQ(kept.texts, (QStringList{"Alpha(1) Line", "beta(1) Arc", "beta(1) Line", "Beta(2) Line", "Plan Layer"}));
  EXPECT_EQ(kept.current, 4);
  EXPECT_EQ(kept.nowLB, 0);
  ExpectSame(kept, BuildAfresh());
}

TEST_F(ObjListKept, TheCurrentObjectIsFoundInTheKeptList) {
  Current(beta2, 1);
  ASSERT_TRUE(ObjectListRebuild(work, 1).ok());
  ObjListKeepBuilt(work, 1);
  const Shown kept = Build();
  EXPECT_EQ(kept.texts, (QStringList{"Alpha(1) Line", "alpha(2) Arc", "beta(1) Arc", "beta(1) Line", "Beta(2) Line",
                                     "gamma(1) Line", "Plan Layer"}));
  EXPECT_EQ(kept.current, 4);
  EXPECT_EQ(kept.nowLB, beta2);
  EXPECT_EQ(kept.nowEdg, 1);
  Current(beta2, 1);
  ExpectSame(kept, BuildAfresh());
}

// A list marked as built is not taken once the database or the list itself
// has changed since.
TEST_F(ObjListKept, AChangeSinceTheMarkBuildsAgain) {
  ASSERT_TRUE(ObjectListRebuild(work, 1).ok());
  ObjListKeepBuilt(work, 1);
  Put("Line", gammaDms, "ObjName", QStringLiteral("delta"));
  EXPECT_FALSE(ObjListStillBuilt(work, 1));
  EXPECT_TRUE(Build().texts.contains(QStringLiteral("delta(1) Line")));

  ASSERT_TRUE(ObjectListRebuild(work, 1).ok());
  ObjListKeepBuilt(work, 1);
  EXPECT_FALSE(ObjListStillBuilt(work, 2));
  ObjList().ObjListTexts.pop_back();
  EXPECT_FALSE(ObjListStillBuilt(work, 1));
  EXPECT_EQ(Build().texts.size(), 7);
}

}  // namespace
