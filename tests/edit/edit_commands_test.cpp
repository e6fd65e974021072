// Which edit commands can run on a selection, the undo and repeat names,
// delete and select all, and the conditional paste's refusal of roads that
// would cross the site.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "edit/copy_store.h"
#include "edit/delete_select.h"
#include "edit/edit_availability.h"
#include "edit/edit_fixture.h"
#include "edit/list_rows.h"
#include "edit/selection_grips.h"
#include "edit/undo_step.h"
#include "model/selection_reset.h"
#include "support/fake_dc.h"

namespace hgn::testing {
namespace {

// The operation names as the list database holds them.
struct Names : ValueListProvider {
  QString ValueListTableOf(const QString&) const override { return {}; }
  std::optional<QString> ValueListHead(const QString& table, int16_t n) const override {
    static const std::map<int16_t, QString> heads{{1, QStringLiteral("切り取り")}, {2, QStringLiteral("ｺﾋﾟｰ")},
                                                  {3, QStringLiteral("貼り付け")}, {5, QStringLiteral("削除")},
                                                  {6, QStringLiteral("すべて選択")}};
    if (table != QStringLiteral("ECom") || !heads.count(n)) return std::nullopt;
    return heads.at(n);
  }
};

class EditCommands : public StoreDb {
 protected:
  bool Check(EditCmdClass cls) {
    auto r = EditCommandCheck(work, &store, 1, cls);
    EXPECT_TRUE(r.ok()) << r.status().message().toStdString();
    return r.ok() && *r;
  }
  // Selects the objects (kind, position, list row) as a click would.
  void SelectOnly(const std::vector<std::array<int16_t, 3>>& objs, int16_t now = 0) {
    ASSERT_TRUE(ClearFcs(work, 1).ok());
    for (const auto& o : objs) {
      Select(o[0], o[1], o[2]);
      Fields(LBTable(1), o[2], {{"Fcs", true}});
    }
    Fields("Layer", 0, {{"NowLB", now}});
  }
  RecordedMessages msg;
  UndoRecord undo{0, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
};

TEST_F(EditCommands, AvailabilityByClassAndSelection) {
  const auto [l1, l1r] = Line(0, 0, 100, 0);
  const auto [l2, l2r] = Line(0, 50, 100, 50);
  const auto [l3, l3r] = Line(0, 90, 100, 90);
  const auto [a, ar] = Arc({0, 0}, {50, 0}, 0, 90, {50, 0}, {0, 50});
  const auto [r1, r1r] = Road({-50, 0}, {-50, 100});
  const auto [r2, r2r] = Road({-60, 0}, {-60, 100});
  const auto [mk, mkr] = Obj(kKindMarker, {{"Pt(1)_X", 5.0f}, {"Pt(1)_Y", 5.0f}});
  const auto [s, sr] = Obj(kKindSolid, {{"Grp", 0}});
  const auto [p1, p1r] = Plane({PointXY{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {0, 0, 0, 0});
  const auto [p2, p2r] = Plane({PointXY{20, 0}, {30, 0}, {30, 10}, {20, 10}}, {0, 0, 0, 0});
  const auto [p3, p3r] = Plane({PointXY{40, 0}, {50, 0}, {50, 10}, {40, 10}}, {0, 0, 0, 0});
  Fields("Plane", p3, {{"Grp", s}});
  using Sel = std::vector<std::array<int16_t, 3>>;
  const std::array<int16_t, 3> L1{kKindLine, l1, l1r}, L2{kKindLine, l2, l2r}, L3{kKindLine, l3, l3r},
      A{kKindArc, a, ar}, R1{kKindRoad, r1, r1r}, R2{kKindRoad, r2, r2r}, MK{kKindMarker, mk, mkr},
      P1{kKindPlane, p1, p1r}, P2{kKindPlane, p2, p2r}, P3{kKindPlane, p3, p3r}, S{kKindSolid, s, sr};
  const int16_t topRow = p3r;  // the last list row
  struct Case {
    Sel sel;
    int16_t now;
    EditCmdClass cls;
    bool expected;
  };
  const Case cases[] = {
      // an empty selection offers none of the selection commands
      {{}, 0, -1, false}, {{}, 0, 1, false}, {{}, 0, 2, false}, {{}, 0, 3, false}, {{}, 0, 4, false},
      {{}, 0, 5, false}, {{}, 0, 6, false}, {{}, 0, 9, false}, {{}, 0, 10, false}, {{}, 0, 11, false},
      {{}, 0, 0, true},  // shown objects: select all
      {{L1}, 0, 1, true}, {{L1}, 0, -1, true},
      // a marker as the current object blocks flip and enlarge
      {{L1, MK}, mkr, -1, false}, {{L1, MK}, l1r, -1, true},
      // front and back: objects above / below the selection
      {{L1}, 0, 2, true}, {{L1}, 0, 3, false}, {{L2}, 0, 3, true},
      {{P3}, 0, 2, false}, {{P2}, 0, 2, true}, {{P2, P3}, 0, 2, false}, {{P2, P3}, 0, 3, true},
      {{L2, L1}, 0, 3, false}, {{L3, L2}, 0, 3, true},
      // cross cut: two roads, or two of lines and arcs
      {{R1, R2}, 0, 4, true}, {{L1, A}, 0, 4, true}, {{R1, L1}, 0, 4, false}, {{L1, L2, L3}, 0, 4, false},
      {{L1}, 0, 4, false},
      // path register
      {{A}, 0, 5, true}, {{L1}, 0, 5, false}, {{L1, L2}, 0, 5, true},
      // solid register and dissolve
      {{P1, P2}, 0, 10, true}, {{P3, S}, 0, 10, false}, {{P3, S}, p3r, 11, true}, {{P1}, p1r, 11, false},
      // classes outside the range
      {{L1}, 0, -3, false}, {{L1}, 0, 14, false},
  };
  (void)topRow;
  for (const Case& c : cases) {
    SelectOnly(c.sel, c.now);
    // the member of a solid is selected with its owner's link
    if (!c.sel.empty() && c.sel[0] == P3) {
      ASSERT_TRUE(work.Exec("UPDATE \"FcsObj\" SET \"Grp\" = " + std::to_string(s) + " WHERE \"Obj\" = 7").ok());
    }
    EXPECT_EQ(Check(c.cls), c.expected) << "class " << c.cls << ", " << c.sel.size() << " selected, now " << c.now;
  }
  // paste: an empty store offers nothing, a copied line a paste
  EXPECT_FALSE(Check(-2));
  SelectOnly({L1});
  ASSERT_TRUE(CopySelection(work, 1, store).ok());
  EXPECT_TRUE(Check(-2));
}

TEST_F(EditCommands, SiteClasses) {
  EXPECT_FALSE(Check(8));
  EXPECT_FALSE(Check(7));
  EXPECT_FALSE(Check(13));
  const auto [flat, flatR] = Site({0, 0}, {100, 0}, {0, 100}, {3, 3, 3});
  EXPECT_TRUE(Check(8));
  EXPECT_FALSE(Check(7));  // corners of one height
  EXPECT_FALSE(Check(12));  // no building on it
  Site({100, 0}, {100, 100}, {0, 100}, {3, 3, 4});
  EXPECT_TRUE(Check(7));
  Obj(kKindMarker, {{"Pt(1)_X", 5.0f}, {"Pt(1)_Y", 5.0f}});
  EXPECT_TRUE(Check(13));
  (void)flat;
  (void)flatR;
}

TEST_F(EditCommands, UndoAndRepeatNames) {
  const auto [l1, l1r] = Line(0, 0, 100, 0);
  Names names;
  QString caption = QStringLiteral("x");
  struct Case {
    int16_t repeat, undoCode, kind;
    bool selected;
    bool expected;
    const char* caption;
  };
  const Case cases[] = {
      {0, -1, 7, true, false, ""},        // after copy: nothing to undo
      {0, 5, 7, false, true, "削除"},     // undo names the edit
      {2, -1, 8, true, true, "ｺﾋﾟｰ"},     // repeat copy with a selection
      {2, -1, 8, false, false, ""},       // and without
      {5, 5, 8, true, true, "削除"},
      {3, 3, 8, true, false, ""},         // paste with an empty store
      {6, -1, 8, false, true, "すべて選択"},
      {0, -1, 8, true, false, ""},
      {2, 5, 9, true, false, ""},         // no such kind
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(ClearFcs(work, 1).ok());
    if (c.selected) Select(kKindLine, l1, l1r);
    const UndoRecord u{c.repeat, c.undoCode, 1, -1, 0, 0, 0, 0, 0, 0, 0};
    auto r = UndoRepeatCheck(work, &store, 1, u, c.kind, &names, caption);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(*r, c.expected) << c.repeat << " " << c.undoCode << " " << c.kind;
    EXPECT_EQ(caption, QString::fromUtf8(c.caption));
  }
  // select all on a layer that shows nothing cannot be repeated
  Fields(LBTable(1), l1r, {{"Dsp", false}});
  const UndoRecord u{6, -1, 1, -1, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_FALSE(*UndoRepeatCheck(work, &store, 1, u, 8, &names, caption));
  // no store: paste cannot be repeated
  const UndoRecord p{3, 3, 1, -1, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_FALSE(*UndoRepeatCheck(work, nullptr, 1, p, 8, &names, caption));
}

TEST_F(EditCommands, DeleteHidesAndUndoShowsAgain) {
  const auto [l1, l1r] = Line(0, 0, 100, 0);
  const auto [l2, l2r] = Line(0, 50, 100, 50);
  ASSERT_TRUE(ObjectListRebuild(work, 1).ok());
  PickListed(l1r);
  ASSERT_TRUE(DeleteCommand(work, 1, undo, msg).ok());
  EXPECT_FALSE(Flag("Line", l1, "Disp"));
  EXPECT_FALSE(Flag(LBTable(1), l1r, "Dsp"));
  EXPECT_TRUE(Flag("Line", l2, "Disp"));
  EXPECT_EQ(Count("FcsObj"), 0);
  EXPECT_EQ(undo[kUndoCode], 5);
  EXPECT_EQ(undo[kUndoRepeatCode], 5);
  EXPECT_EQ(undo[kUndoIsUndo], -1);
  UndoStepServices services;
  ASSERT_TRUE(UndoRedoStep(work, 1, undo, services, msg).ok());
  EXPECT_TRUE(Flag("Line", l1, "Disp"));
  EXPECT_TRUE(Flag(LBTable(1), l1r, "Fcs"));
  ASSERT_TRUE(UndoRedoStep(work, 1, undo, services, msg).ok());
  EXPECT_FALSE(Flag("Line", l1, "Disp"));
  EXPECT_TRUE(msg.shown.empty());
  (void)l2r;
}

TEST_F(EditCommands, SelectAllTakesShownTopLevelObjectsOnce) {
  BuildNest();  // path A holds line 1 and path B (lines 2 and 3)
  const auto [free, freeR] = Line(0, 300, 100, 300);
  const auto [hidden, hiddenR] = Line(0, 400, 100, 400);
  Fields("Line", hidden, {{"Disp", false}});
  Fields(LBTable(1), hiddenR, {{"Dsp", false}});
  const auto [other, otherR] = Add(kKindLine, 2);  // on layer 2
  ASSERT_TRUE(ObjectListRebuild(work, 1).ok());
  for (int pass = 0; pass < 2; ++pass) {  // once, then repeated
    ASSERT_TRUE(SelectAllCommand(work, 1, undo, msg).ok());
    std::multiset<std::pair<int16_t, int16_t>> sel;
    for (const FcsObjRow& r : Ok(SelectionRows(work, "FcsObj"))) sel.insert({r.Obj, r.Dms});
    const std::multiset<std::pair<int16_t, int16_t>> expected{{kKindLine, L1}, {kKindLine, L2}, {kKindLine, L3},
                                                              {kKindPath, B},  {kKindPath, A},  {kKindLine, free}};
    EXPECT_EQ(sel, expected) << "pass " << pass;
    EXPECT_EQ(undo[kUndoRepeatCode], 6);
    EXPECT_EQ(undo[kUndoCode], -1);
  }
  (void)freeR;
  (void)otherR;
}

// The snapshot select all hands back is the layer as a fresh read finds it,
// and the marks drawn over it are the marks drawn over a fresh read.
TEST_F(EditCommands, SelectAllSnapshotIsTheLayerAsReadAfterwards) {
  BuildNest();
  const auto [free, freeR] = Line(0, 300, 100, 300);
  const auto [hidden, hiddenR] = Line(0, 400, 100, 400);
  Fields("Line", hidden, {{"Disp", false}});
  Fields(LBTable(1), hiddenR, {{"Dsp", false}});
  ASSERT_TRUE(ObjectListRebuild(work, 1).ok());
  PickListed(freeR);  // a selection before, which select all replaces
  PickScene after;
  ASSERT_TRUE(SelectAllCommand(work, 1, undo, msg, &after).ok());
  const PickScene fresh = Ok(PickScene::Load(work, 1));
  EXPECT_EQ(after.Layer, 1);
  ASSERT_EQ(after.List.size(), fresh.List.size());
  for (size_t i = 0; i < fresh.List.size(); ++i) EXPECT_EQ(after.List[i], fresh.List[i]) << "list row " << i;
  EXPECT_TRUE(after.List[static_cast<size_t>(freeR)].Fcs);
  EXPECT_FALSE(after.List[static_cast<size_t>(hiddenR)].Fcs);
  auto marks = [&](const PickScene* s) {
    hgn::testing::FakeDc dc;
    bool boundary = false;
    const db::Status st = s != nullptr ? DrawSelectionGrips(dc, work, *s, boundary, true, {})
                                       : DrawSelectionGrips(dc, work, 1, boundary, true, {});
    EXPECT_TRUE(st.ok());
    std::vector<std::pair<std::string, std::vector<int64_t>>> out;
    for (const auto& c : dc.calls) out.emplace_back(c.op, c.a);
    return out;
  };
  const auto over = marks(&after);
  EXPECT_FALSE(over.empty());
  EXPECT_EQ(over, marks(nullptr));
}

TEST_F(EditCommands, ConditionalPasteOfRoadsAcrossTheSite) {
  Site({0, 0}, {100, 0}, {0, 100});
  const auto [road, roadR] = Road({-40, 10}, {-30, 10});
  Select(kKindRoad, road, roadR);
  ASSERT_TRUE(CopySelection(work, 1, store).ok());
  struct Case {
    float hn;
    int16_t count;
    bool refused;
    int16_t code, left;
  };
  const Case cases[] = {
      {12.0f, 3, true, 3, 2},   // the third copy reaches the site
      {12.0f, 2, false, -7, 2},  // two stay clear
      {35.0f, 1, true, 2, 0},   // the first already crosses
      {-10.0f, 5, false, -7, 5},  // away from the site
  };
  for (const Case& c : cases) {
    int16_t code = -7, count = c.count;
    auto r = SpecialPasteValid(work, store, 1, c.hn, 0.0f, code, count);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(*r, c.refused) << c.hn << " x " << c.count;
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(count, c.left);
  }
  // a layer without a shown site is never tested for crossings
  ASSERT_TRUE(work.Exec("UPDATE \"Plot\" SET \"Disp\" = 0").ok());
  int16_t code = -7, count = 3;
  EXPECT_FALSE(*SpecialPasteValid(work, store, 1, 12.0f, 0.0f, code, count));
}

TEST_F(EditCommands, ConditionalPasteOfASite) {
  const auto [site, siteR] = Site({0, 0}, {100, 0}, {0, 100});
  Select(kKindPlot, site, siteR);
  ASSERT_TRUE(CopySelection(work, 1, store).ok());
  int16_t code = -7, count = 1;
  EXPECT_TRUE(*SpecialPasteValid(work, store, 1, 0, 0, code, count));  // onto the layer's own site
  EXPECT_EQ(code, 0);
  EXPECT_EQ(count, 0);
  ASSERT_TRUE(work.Exec("UPDATE \"Plot\" SET \"Disp\" = 0").ok());
  code = -7, count = 1;
  EXPECT_FALSE(*SpecialPasteValid(work, store, 1, 0, 0, code, count));
  count = 2;
  EXPECT_TRUE(*SpecialPasteValid(work, store, 1, 0, 0, code, count));
  EXPECT_EQ(code, 1);
  EXPECT_EQ(count, 1);
}

}  // namespace
}  // namespace hgn::testing
