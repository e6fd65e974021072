// Road attachment: widths and far sides, refusals that leave the road row
// as it was, and the services called on success.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/road_attach.h"
#include "model/rules_fixture.h"

namespace hgn {
namespace {

using hgn::testing::P;

// Records the service calls in order; a call can be made to fail.
struct Recorder : UndoSnapshotService, SelectionCommitService, PropertyRefreshService, MessageService {
  std::vector<std::string> calls;
  std::vector<QString> messages;
  bool failCommit = false;
  db::Status SaveRestoreRetSnapshot(db::Database&, int16_t layer, UndoRecord&, bool save) override {
    calls.push_back("snapshot " + std::to_string(layer) + (save ? " save" : " restore"));
    return db::Ok();
  }
  db::Status CommitSelectionEdit(db::Database& db, int16_t layer, UndoRecord&) override {
    calls.push_back("commit " + std::to_string(layer));
    // Something the commit writes, to see it rolled back on failure.
    db::Status s = db.Exec("UPDATE \"Layer\" SET \"MLCng\" = -1");
    if (!s.ok()) return s;
    return failCommit ? db::Status::Error(QStringLiteral("commit failed")) : db::Ok();
  }
  void FgDataRefresh(db::Database&, int16_t layer) override { calls.push_back("refresh " + std::to_string(layer)); }
  int16_t MsgFrm(const QString& text, int16_t kind) override {
    messages.push_back(text);
    calls.push_back("message " + std::to_string(kind));
    return 6;
  }
  RoadRefServices Services() { return RoadRefServices{*this, *this, *this, *this}; }
};

class RoadAttach : public hgn::testing::RulesDb {
 protected:
  void SetUp() override {
    RulesDb::SetUp();
    // Site above edge 1 (0,0)->(10000,0); edge 3 runs (0,10000)->(0,0).
    site = AddSite(1, P(0, 0), P(10000, 0), P(0, 10000));
    // A second piece below, its edge 1 (0,-20000)->(10000,-20000).
    lower = AddSite(1, P(0, -20000), P(10000, -20000), P(0, -30000));
    undo.fill(0);
    undo[kUndoCode] = -1;
  }

  // A road with the reference the caller has just written, selected.
  int16_t Road(PointXY a, PointXY b, int32_t refX, int32_t refY, float w1 = 0, float w2 = 0) {
    const int16_t r = AddRoad(1, a, b, refX, refY, w1, w2);
    const int16_t lns = AddLB(1, 6, r);
    SelPoints p;
    p.Pt = {Win(a.X, a.Y), Win(b.X, b.Y), P(w1, w2), P(0, 0)};
    AddFcs(6, r, lns, p);
    return r;
  }

  db::Row RoadRow(int16_t r) {
    db::Recordset rs = Open("Road");
    EXPECT_TRUE(rs.MoveTo(r).ok());
    return rs.ReadRow().value();
  }

  FcsObjRow Sel(int16_t road) {
    db::Recordset rs = Open("FcsObj");
    EXPECT_GT(FindRowByObjDms(rs, 6, road).value(), 0);
    FcsObjRow row;
    EXPECT_TRUE(FcsRowRead(rs, row).ok());
    return row;
  }

  float RoadField(int16_t r, const char* f) {
    db::Recordset rs = Open("Road");
    EXPECT_TRUE(rs.MoveTo(r).ok());
    return rs.Single(f).value();
  }

  int16_t site = 0, lower = 0;
  UndoRecord undo{};
  PickState pick{};
  Recorder rec;
};

TEST_F(RoadAttach, FreeRoadTakesWidthsFromTheEdge) {
  struct Case {
    const char* name;
    Segment far;
    int16_t piece;  // 0: the upper piece, 1: the lower one
    float w1, w2;
  };
  const Case cases[] = {
      {"6000 on the right", {P(0, -6000), P(10000, -6000)}, 0, 6000.0f, 6000.0f},
      {"slanted on the right", {P(0, -4000), P(10000, -7000)}, 0, 4000.0f, 7000.0f},
      {"on the left", {P(0, -17000), P(10000, -17000)}, 1, -3000.0f, -3000.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int16_t piece = c.piece == 0 ? site : lower;
    // The free road's own widths, which the change must not touch before
    // the commit has taken the row into the undo snapshot.
    const int16_t r = Road(c.far[0], c.far[1], piece, 1, 1234.0f, 2345.0f);
    pick = PickState{};
    rec.calls.clear();
    ASSERT_FALSE(RoadRefSet(work, 1, undo, r, 0, 0, pick, rec.Services()));
    const FcsObjRow s = Sel(r);
    EXPECT_EQ(s.P.Pt[0], Win(c.far[0].X, c.far[0].Y));  // the far side does not move
    EXPECT_EQ(s.P.Pt[1], Win(c.far[1].X, c.far[1].Y));
    EXPECT_FLOAT_EQ(s.P.Pt[2].X, c.w1);
    EXPECT_FLOAT_EQ(s.P.Pt[2].Y, c.w2);
    EXPECT_EQ(s.P.Pt[3], P(0, 0));
    EXPECT_EQ(s.P.Zp[2], piece);
    EXPECT_EQ(s.P.Zp[3], 1.0f);
    // The row shows the road as before the choice, its widths included:
    // the measured ones reach it through the selection row at the commit.
    EXPECT_EQ(RoadField(r, "RRef_X"), 0.0f);
    EXPECT_EQ(RoadField(r, "RRef_Y"), 0.0f);
    EXPECT_FLOAT_EQ(RoadField(r, "RDist_X"), 1234.0f);
    EXPECT_FLOAT_EQ(RoadField(r, "RDist_Y"), 2345.0f);
    EXPECT_EQ(pick.Kind, 6);
    EXPECT_EQ(pick.Dms, r);
    EXPECT_EQ(undo[kUndoCode], 7);
    EXPECT_EQ(undo[kUndoIsUndo], -1);
    EXPECT_EQ(undo[kUndoMirror], 0);
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"snapshot 1 save", "commit 1", "refresh 1"}));
  }
}

TEST_F(RoadAttach, AttachedRoadMovesOntoAnotherEdge) {
  // Attached to edge 1 with widths 4000 and 6000; chosen: edge 3, whose
  // right-hand normal points to -X.
  const int16_t r = Road(P(0, -4000), P(10000, -6000), site, 3, 4000, 6000);
  ASSERT_FALSE(RoadRefSet(work, 1, undo, r, site, 1, pick, rec.Services()));
  const FcsObjRow s = Sel(r);
  EXPECT_EQ(s.P.Pt[0], Win(-4000, 10000));
  EXPECT_EQ(s.P.Pt[1], Win(-6000, 0));
  EXPECT_EQ(s.P.Pt[2], P(4000, 6000));
  EXPECT_EQ(s.P.Zp[3], 3.0f);
  EXPECT_EQ(RoadField(r, "RRef_Y"), 1.0f);  // previous reference back in the row
  EXPECT_EQ(RoadField(r, "RDist_X"), 4000.0f);
}

// The selection's copies of the layer's lines were taken when the road was
// selected; the changed road makes them stale, so the command ends with the
// lines marked for recomputation and off, before the commit.
TEST_F(RoadAttach, AcceptedChangeMakesTheLinesStaleBeforeTheCommit) {
  ASSERT_TRUE(work.Exec("UPDATE \"Layer\" SET \"BMLDsp\" = -1, \"MLCng\" = 0").ok());
  ASSERT_TRUE(work.Exec("INSERT INTO \"FcsML5\" (\"Pt(1)_X\", \"Pt(1)_Y\", \"Pt(2)_X\", \"Pt(2)_Y\") "
                        "VALUES (0, -5000, 10000, -5000)")
                  .ok());
  undo[kUndoFcsBMLDsp] = -1;
  // The commit sees the copies already emptied and the lines already stale.
  struct Commit : SelectionCommitService {
    db::Status CommitSelectionEdit(db::Database& db, int16_t, UndoRecord& u) override {
      copies = static_cast<int>(db.Scalar("SELECT COUNT(*) FROM \"FcsML5\"")->asNumber());
      stale = db.Scalar("SELECT \"MLCng\" FROM \"Layer\" ORDER BY rowid LIMIT 1")->asNumber() != 0;
      shown = u[kUndoFcsBMLDsp];
      return db::Ok();
    }
    int copies = -1;
    bool stale = false;
    int16_t shown = -2;
  } commit;
  const int16_t r = Road(P(0, -6000), P(10000, -6000), site, 3, 6000, 6000);
  ASSERT_FALSE(RoadRefSet(work, 1, undo, r, site, 1, pick, RoadRefServices{rec, commit, rec, rec}));
  EXPECT_EQ(commit.copies, 0);
  EXPECT_TRUE(commit.stale);
  EXPECT_EQ(commit.shown, 0);
  EXPECT_EQ(undo[kUndoFcsBMLDsp], 0);
}

TEST_F(RoadAttach, DetachKeepsFarSideAndClearsWidths) {
  const int16_t r = Road(P(0, -4000), P(10000, -6000), 0, 0, 4000, 6000);
  ASSERT_FALSE(RoadRefSet(work, 1, undo, r, site, 1, pick, rec.Services()));
  const FcsObjRow s = Sel(r);
  EXPECT_EQ(s.P.Pt[0], Win(0, -4000));
  EXPECT_EQ(s.P.Pt[1], Win(10000, -6000));
  // On no side any more: its distances from the side are 0.
  EXPECT_EQ(s.P.Pt[2], P(0, 0));
  EXPECT_EQ(s.P.Zp[2], 0.0f);
  EXPECT_EQ(s.P.Zp[3], 0.0f);
  EXPECT_EQ(RoadField(r, "RRef_X"), static_cast<float>(site));
}

TEST_F(RoadAttach, FarSideCrossingTheSiteIsRefusedAndNothingChanges) {
  struct Case {
    const char* name;
    Segment far;
    int32_t refX, refY;      // the choice the caller wrote
    int32_t prevX, prevY;
    float w1, w2;
    bool refused;
  };
  const Case cases[] = {
      {"free, cutting through", {P(-1000, 2000), P(5000, 2000)}, 1, 1, 0, 0, 0, 0, true},
      {"moved to an edge the widths push inside", {P(0, -3000), P(10000, -3000)}, 1, 3, 1, 1, -3000, -3000, true},
      {"free, touching a corner", {P(10000, 0), P(15000, -5000)}, 1, 1, 0, 0, 0, 0, false},
      {"free, along an edge", {P(0, 0), P(10000, 0)}, 1, 1, 0, 0, 0, 0, false},
      {"edge out of range", {P(0, -3000), P(10000, -3000)}, 1, 4, 0, 0, 0, 0, true},
      {"piece out of range", {P(0, -3000), P(10000, -3000)}, 99, 1, 0, 0, 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int16_t r = Road(c.far[0], c.far[1], c.refX, c.refY, c.w1, c.w2);
    const db::Row before = RoadRow(r);
    const auto selBefore = Rows("FcsObj");
    rec.calls.clear();
    undo[kUndoCode] = -1;
    undo[kUndoIsUndo] = 0;
    pick = PickState{};
    const bool refused = RoadRefSet(work, 1, undo, r, c.prevX, c.prevY, pick, rec.Services());
    EXPECT_EQ(refused, c.refused);
    if (!refused) continue;
    EXPECT_EQ(RoadRow(r), before);  // byte for byte
    EXPECT_EQ(Rows("FcsObj"), selBefore);
    EXPECT_TRUE(rec.calls.empty());
    EXPECT_EQ(undo[kUndoCode], -1);
    EXPECT_EQ(undo[kUndoIsUndo], 0);
    EXPECT_EQ(pick, PickState{});
  }
}

TEST_F(RoadAttach, EdgeWithoutLengthIsRefused) {
  const int16_t flat = AddSite(1, P(50000, 0), P(50000, 0), P(60000, 5000));
  const int16_t r = Road(P(50000, -3000), P(60000, -3000), flat, 1);
  const db::Row before = RoadRow(r);
  EXPECT_TRUE(RoadRefSet(work, 1, undo, r, 0, 0, pick, rec.Services()));
  EXPECT_EQ(RoadRow(r), before);
  EXPECT_TRUE(rec.calls.empty());
}

TEST_F(RoadAttach, FailureRollsBackRestoresAndTellsTheUser) {
  struct Case {
    const char* name;
    bool selected;
    bool failCommit;
  };
  const Case cases[] = {{"road not selected", false, false}, {"commit fails", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(work.Exec("DELETE FROM \"FcsObj\"").ok());
    int16_t r;
    if (c.selected) {
      r = Road(P(0, -6000), P(10000, -6000), site, 1);
    } else {
      r = AddRoad(1, P(0, -6000), P(10000, -6000), site, 1);
    }
    const db::Row before = RoadRow(r);
    const auto selBefore = Rows("FcsObj");
    const auto layerBefore = Rows("Layer");
    rec.failCommit = c.failCommit;
    rec.calls.clear();
    rec.messages.clear();
    undo[kUndoCode] = -1;
    undo[kUndoIsUndo] = 0;
    pick = PickState{};
    pick.Kind = 2;
    const PickState pickBefore = pick;
    const UndoRecord undoBefore = undo;
    EXPECT_TRUE(RoadRefSet(work, 1, undo, r, 0, 0, pick, rec.Services()));
    EXPECT_EQ(RoadRow(r), before);
    EXPECT_EQ(Rows("FcsObj"), selBefore);
    EXPECT_EQ(Rows("Layer"), layerBefore);
    EXPECT_EQ(undo, undoBefore);
    EXPECT_EQ(pick, pickBefore);
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0], QStringLiteral("予期しないエラーが発生しました。"));
    EXPECT_EQ(rec.calls.back(), "message 0");
  }
}

}  // namespace
}  // namespace hgn
