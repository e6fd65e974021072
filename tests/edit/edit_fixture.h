#pragma once
// A working database with layer 1 laid out so that one real millimetre is one
// window unit (twip) at 15 twips per pixel: scale 1:100 on a sheet of
// 420 x 297 mm shown 42000 x 29700 units wide, the real origin at paper
// (100, 200). Real (x, y) lies at window (10000 + x, 20000 - y); one screen
// pixel is 15 real millimetres, the pick tolerance 45.

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "edit/copy_store.h"
#include "edit/pick_scene.h"
#include "edit/selection_rows.h"
#include "edit/undo.h"
#include "model/object_list.h"
#include "model/command_services.h"
#include "geometry/coords.h"
#include "model/tables.h"
#include "model/work_fixture.h"

namespace hgn::testing {

inline PointXY W(float x, float y) { return {10000.0f + x, 20000.0f - y}; }

// The program's message box, recording what it was asked to show.
struct RecordedMessages : MessageService {
  std::vector<QString> shown;
  int16_t MsgFrm(const QString& text, int16_t) override {
    shown.push_back(text);
    return 0;
  }
};

// An object list window whose rows are what its label rows hold.
struct RowsWindow : ObjectListWindow {
  std::map<int32_t, QString> rows;
  void richAdd(const QString& t, int32_t r) override { rows[r] = t; }
  void RowLabelsSet(int32_t r, const QString& h, const QString& rest) override { rows[r] = h + rest; }
  void RowLabelsPlace(int32_t) override {}
  void ActiveListTextSet(const QString&) override {}
  void RichHeadBold(RichBox) override {}
  void ActiveListTagSet(const QString&) override {}
  void FgObjectShow(db::Database&, int16_t, int16_t, int16_t) override {}
  void LayerReset() override {}
  // The rows that show an entry (cleared rows past the list show none).
  std::vector<QString> Shown() const {
    std::vector<QString> v;
    for (const auto& [r, t] : rows)
      if (!t.isEmpty()) v.push_back(t);
    return v;
  }
};

class EditDb : public WorkDb {
 protected:
  void SetUp() override {
    WorkDb::SetUp();
    saved_ = Conv();
    Conv() = ConvState{};
    ASSERT_TRUE(LayerConvSet(PointXY{42000.0f, 29700.0f}, 420, 297, 100, 100.0f, 200.0f));
    // The layer row as the scene reads it: nothing current, the origin
    // symbol hidden and no margin frame near the test objects.
    Fields("Layer", 0, {{"NowLB", 0}, {"NowEdg", 0}, {"OriginVisible", false}, {"Zf", false}, {"BMLDsp", false},
                        {"MergeLeft", 0.0f}, {"MergeTop", 0.0f}, {"MergeRight", 0.0f}, {"MergeBottom", 0.0f},
                        {"OriginLeft", 100.0f}, {"OriginTop", 200.0f}, {"LayerScale", 100}});
  }
  void TearDown() override {
    Conv() = saved_;
    WorkDb::TearDown();
  }

  void Fields(const std::string& table, int64_t pos,
              std::initializer_list<std::pair<std::string_view, db::Value>> fields) {
    db::Recordset rs = Open(table);
    ASSERT_TRUE(rs.MoveTo(pos).ok());
    db::Status s = rs.Write(fields);
    ASSERT_TRUE(s.ok()) << table << ": " << s.message().toStdString();
  }

  // A new shown object on layer 1 with its fields; {position, list row}.
  std::pair<int16_t, int16_t> Obj(int16_t kind, std::initializer_list<std::pair<std::string_view, db::Value>> fields) {
    auto r = Add(kind, 1);
    Fields(std::string(KindTableName(kind)), r.first, fields);
    return r;
  }
  std::pair<int16_t, int16_t> Line(float x1, float y1, float x2, float y2) {
    return Obj(kKindLine, {{"Pt(1)_X", x1}, {"Pt(1)_Y", y1}, {"Pt(2)_X", x2}, {"Pt(2)_Y", y2}, {"TFlag", false},
                           {"Grp", 0}});
  }
  std::pair<int16_t, int16_t> Plane(std::array<PointXY, 4> p, std::array<float, 4> z, int16_t bstyle = 0) {
    return Obj(kKindPlane, {{"Pt(1)_X", p[0].X}, {"Pt(1)_Y", p[0].Y}, {"Pt(2)_X", p[1].X}, {"Pt(2)_Y", p[1].Y},
                            {"Pt(3)_X", p[2].X}, {"Pt(3)_Y", p[2].Y}, {"Pt(4)_X", p[3].X}, {"Pt(4)_Y", p[3].Y},
                            {"Zp(1)", z[0]}, {"Zp(2)", z[1]}, {"Zp(3)", z[2]}, {"Zp(4)", z[3]}, {"BStyle", bstyle},
                            {"FStyle", 0}, {"Grp", 0}});
  }

  // A site piece, a free road and a circular arc, real millimetres.
  std::pair<int16_t, int16_t> Site(PointXY a, PointXY b, PointXY c, std::array<float, 3> z = {0, 0, 0}) {
    return Obj(kKindPlot, {{"Pt(1)_X", a.X}, {"Pt(1)_Y", a.Y}, {"Pt(2)_X", b.X}, {"Pt(2)_Y", b.Y}, {"Pt(3)_X", c.X},
                           {"Pt(3)_Y", c.Y}, {"Zp(1)", z[0]}, {"Zp(2)", z[1]}, {"Zp(3)", z[2]}, {"Zp(4)", 1.0f}});
  }
  std::pair<int16_t, int16_t> Road(PointXY a, PointXY b, float z1 = 0, float z2 = 0) {
    return Obj(kKindRoad, {{"Pt(1)_X", a.X}, {"Pt(1)_Y", a.Y}, {"Pt(2)_X", b.X}, {"Pt(2)_Y", b.Y}, {"Zp(1)", z1},
                           {"Zp(2)", z2}, {"RDist_X", 0.0f}, {"RDist_Y", 0.0f}, {"RRef_X", 0}, {"RRef_Y", 0}});
  }
  std::pair<int16_t, int16_t> Arc(PointXY c, PointXY axis, float a1, float a2, PointXY p1, PointXY p2) {
    return Obj(kKindArc, {{"At(1)_X", c.X}, {"At(1)_Y", c.Y}, {"At(2)_X", axis.X}, {"At(2)_Y", axis.Y}, {"At(3)_X", a1},
                          {"At(3)_Y", a2}, {"At(4)_X", 1.0f}, {"At(4)_Y", 0.0f}, {"Pt(1)_X", p1.X}, {"Pt(1)_Y", p1.Y},
                          {"Pt(2)_X", p2.X}, {"Pt(2)_Y", p2.Y}, {"TFlag", false}, {"Grp", 0}});
  }

  // Path A holds line L1 and path B; B holds lines L2 and L3: lines from x 0
  // to 100 at y 0, 100 and 200, the paths' frames stored.
  void BuildNest() {
    std::tie(L1, L1r) = Line(0, 0, 100, 0);
    std::tie(L2, L2r) = Line(0, 100, 100, 100);
    std::tie(L3, L3r) = Line(0, 200, 100, 200);
    std::tie(B, Br) = Obj(kKindPath, {{"Grp", 0}, {"PRect_Left", 0.0f}, {"PRect_Top", 200.0f}, {"PRect_Right", 100.0f},
                                      {"PRect_Bottom", 100.0f}});
    std::tie(A, Ar) = Obj(kKindPath, {{"Grp", 0}, {"PRect_Left", 0.0f}, {"PRect_Top", 200.0f}, {"PRect_Right", 100.0f},
                                      {"PRect_Bottom", 0.0f}});
    Fields("Line", L1, {{"Grp", A}});
    Fields("Line", L2, {{"Grp", B}});
    Fields("Line", L3, {{"Grp", B}});
    Fields("Path", B, {{"Grp", A}});
    Members(kKindPath, A, {{kKindLine, L1}, {kKindPath, B}});
    Members(kKindPath, B, {{kKindLine, L2}, {kKindLine, L3}});
  }
  int16_t L1 = 0, L2 = 0, L3 = 0, A = 0, B = 0;
  int16_t L1r = 0, L2r = 0, L3r = 0, Ar = 0, Br = 0;

  // Selects list row lns of layer 1 as a click does (a member with its
  // outermost group); the object list is brought up to date first, as the
  // window keeps it.
  void PickListed(int16_t lns) {
    ASSERT_TRUE(ObjectListRebuild(work, 1).ok());
    ASSERT_TRUE(FcsObjFromLB(work, 1, lns).ok());
  }

  PickScene Scene() {
    auto s = PickScene::Load(work, 1);
    EXPECT_TRUE(s.ok()) << s.message().toStdString();
    return s.ok() ? std::move(s).value() : PickScene{};
  }

 private:
  ConvState saved_;
};

// A working database with an empty copy store of its own.
class StoreDb : public EditDb {
 protected:
  void SetUp() override {
    EditDb::SetUp();
    auto s = CopyStoreCreate();
    ASSERT_TRUE(s.ok()) << s.message().toStdString();
    store = std::move(s).value();
    CopyStoreCurrent() = 0;
  }
  void TearDown() override {
    store.Close();
    CopyStoreCurrent() = 0;
    EditDb::TearDown();
  }
  db::Database store;
};

}  // namespace hgn::testing
