#pragma once
// A working database copied from HGNstd.dat, with helpers that add the few
// site pieces, roads, planes, list and selection rows a test needs. The
// conversion state is set so that one real millimetre is one window unit:
// A3 paper (420 x 297 mm) on a 42000 x 29700 area, scale 1/100, origin at the
// paper's centre; window = (real X + 21000, 14850 - real Y); 15 units a pixel.

#include <gtest/gtest.h>

#include <array>
#include <string>

#include <QTemporaryDir>

#include "geometry/coords.h"
#include "geometry/faces.h"
#include "model/rowaccess.h"
#include "platform/db/db.h"

namespace hgn::testing {

class RulesDb : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    auto d = db::Database::CopyOfTemplate(db::DataFilePath(QStringLiteral("HGNstd.dat")), QStringLiteral("twt"),
                                          dir.path());
    ASSERT_TRUE(d.ok()) << d.message().toStdString();
    work = std::move(d).value();
    ASSERT_TRUE(LayerConvSet(PointXY{42000.0f, 29700.0f}, 420, 297, 100, 210.0f, 148.5f));
    Conv().ScreenTpp = PointXY{15.0f, 15.0f};
  }

  static PointXY Win(float x, float y) {
    PointXY p{x, y};
    RealToZmn(p);
    return p;
  }

  db::Recordset Open(const std::string& table) {
    auto rs = work.OpenTable(table);
    EXPECT_TRUE(rs.ok()) << rs.message().toStdString();
    return rs.ok() ? std::move(rs).value() : db::Recordset();
  }

  // The rows of a segment table (Pt(1) -> Pt(2)) in their order.
  std::vector<Segment> SegmentRows(const std::string& table) {
    std::vector<Segment> out;
    db::Recordset rs = Open(table);
    while (!rs.Eof()) {
      out.push_back({PointXY{*rs.Single("Pt(1)_X"), *rs.Single("Pt(1)_Y")},
                     PointXY{*rs.Single("Pt(2)_X"), *rs.Single("Pt(2)_Y")}});
      EXPECT_TRUE(rs.MoveNext().ok());
    }
    return out;
  }

  // Appends a copy of the kind table's row 0 on the layer, displayed, and
  // writes the fields; returns its position.
  int16_t AddObject(const std::string& table, int16_t layer,
                    std::initializer_list<std::pair<std::string_view, db::Value>> fields, bool disp = true) {
    db::Recordset rs = Open(table);
    auto id = ObjRowDuplicate(rs, layer, 0, 0);
    EXPECT_TRUE(id.ok()) << id.message().toStdString();
    if (!id.ok()) return 0;
    EXPECT_TRUE(rs.Write(fields).ok());
    EXPECT_TRUE(rs.Write("Disp", disp).ok());
    return *id;
  }

  int16_t AddSite(int16_t layer, PointXY a, PointXY b, PointXY c, bool disp = true,
                  std::array<float, 3> z = {0.0f, 0.0f, 0.0f}) {
    return AddObject("Plot", layer,
                     {{"Pt(1)_X", a.X}, {"Pt(1)_Y", a.Y}, {"Pt(2)_X", b.X}, {"Pt(2)_Y", b.Y},
                      {"Pt(3)_X", c.X}, {"Pt(3)_Y", c.Y}, {"Zp(1)", z[0]}, {"Zp(2)", z[1]}, {"Zp(3)", z[2]}},
                     disp);
  }

  int16_t AddRoad(int16_t layer, PointXY p1, PointXY p2, int32_t refX = 0, int32_t refY = 0, float w1 = 0.0f,
                  float w2 = 0.0f, bool disp = true) {
    return AddObject("Road", layer,
                     {{"Pt(1)_X", p1.X}, {"Pt(1)_Y", p1.Y}, {"Pt(2)_X", p2.X}, {"Pt(2)_Y", p2.Y},
                      {"RRef_X", refX}, {"RRef_Y", refY}, {"RDist_X", w1}, {"RDist_Y", w2}},
                     disp);
  }

  // A plane through four 3-D corners with its centre and plane equation as
  // the program stores them.
  int16_t AddPlane(int16_t layer, const std::array<PointXYZ, 4>& c, bool disp = true) {
    FacePts pts{};
    FaceZs zs{};
    PointXYZ n;
    float d = 0.0f;
    (void)FaceFromCorners(c, pts, zs, n, d);
    db::Recordset rs = Open("Plane");
    auto id = ObjRowDuplicate(rs, layer, 0, 0);
    EXPECT_TRUE(id.ok());
    if (!id.ok()) return 0;
    EXPECT_TRUE(rs.Edit().ok());
    for (int i = 0; i < 5; ++i) {
      EXPECT_TRUE(rs.Set(db::Name("Pt(", i + 1, ")_X"), pts[i].X).ok());
      EXPECT_TRUE(rs.Set(db::Name("Pt(", i + 1, ")_Y"), pts[i].Y).ok());
      EXPECT_TRUE(rs.Set(db::Indexed("Zp", i + 1), zs[i]).ok());
    }
    EXPECT_TRUE(rs.Set("a_X", n.X).ok());
    EXPECT_TRUE(rs.Set("a_Y", n.Y).ok());
    EXPECT_TRUE(rs.Set("a_Z", n.Z).ok());
    EXPECT_TRUE(rs.Set("d", d).ok());
    EXPECT_TRUE(rs.Set("Disp", disp).ok());
    EXPECT_TRUE(rs.Update().ok());
    return *id;
  }

  // Appends a row to LB(layer); returns its position.
  int16_t AddLB(int16_t layer, int16_t obj, int16_t dms, bool dsp = true) {
    db::Recordset lb = Open(db::Indexed("LB", layer));
    EXPECT_TRUE(lb.Append({{"Obj", obj}, {"Dms", dms}, {"Fcs", true}, {"Dsp", dsp}}).ok());
    return static_cast<int16_t>(lb.RecordCount().value() - 1);
  }

  void AddFcs(int16_t obj, int16_t dms, int16_t lns, const SelPoints& p = {}) {
    db::Recordset sel = Open("FcsObj");
    EXPECT_TRUE(AddFcsRow(sel, obj, dms, lns, 0, p.Pt, p.Zp).ok());
  }

  // A member list made from the "List" template, with its rows.
  void MakeList(const std::string& name, std::initializer_list<std::array<int, 3>> rows) {
    ASSERT_TRUE(db::CreateTableFromTemplate(work, name, "List").ok());
    db::Recordset rs = Open(name);
    for (const auto& r : rows) {
      ASSERT_TRUE(rs.Append({{"Obj", r[0]}, {"Dms", r[1]}, {"Disp", r[2] != 0}}).ok());
    }
  }

  // Every row of a table, for before-and-after comparisons.
  std::vector<db::Row> Rows(const std::string& table) {
    std::vector<db::Row> out;
    db::Recordset rs = Open(table);
    while (!rs.Eof()) {
      auto r = rs.TakeRow();
      EXPECT_TRUE(r.ok());
      if (!r.ok()) break;
      out.push_back(*r);
    }
    return out;
  }

  ConvStateGuard guard;
  QTemporaryDir dir;
  db::Database work;
};

}  // namespace hgn::testing

namespace hgn::testing {

// Short point makers for tables of cases.
inline PointXY P(float x, float y) { return PointXY{x, y}; }
inline PointXYZ P3(float x, float y, float z) { return PointXYZ{x, y, z}; }

}  // namespace hgn::testing
