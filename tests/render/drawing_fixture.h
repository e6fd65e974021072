#pragma once
// A working database made from the program's template, with helpers that add
// lines, arcs, paths, list rows and segment tables, and the conversion state
// of an A3 sheet at three pixels per millimetre (scale 1/100, origin at the
// sheet's centre), for the tests of the object drawing.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <QString>

#include "geometry/arcs.h"
#include "geometry/coords.h"
#include "platform/db/db.h"
#include "platform/gdi/gdi_types.h"

namespace hgn::testing {

using Fields = std::vector<std::pair<std::string, db::Value>>;

constexpr int32_t Rgb(int r, int g, int b) { return gdi::MakeRgb(r, g, b); }

// A3 landscape, 1260 x 891 pixels of 15 window units: 45 units per paper mm.
inline void SheetA3() {
  Conv() = ConvState{};
  Conv().PaperW = 420;
  Conv().PaperH = 297;
  Conv().DevExtX = 1260 * 15;
  Conv().DevExtY = 891 * 15;
  Conv().LayerScale = 100;
  Conv().OriginLeft = 210;
  Conv().OriginTop = 148.5f;
}

// Window units equal real millimetres with Y turned (scale 1, origin at the
// sheet's top left corner, one window unit per paper millimetre).
inline void UnitSheet() {
  Conv() = ConvState{};
  Conv().PaperW = 1000;
  Conv().PaperH = 1000;
  Conv().DevExtX = 1000;
  Conv().DevExtY = 1000;
  Conv().LayerScale = 1;
  Conv().DeviceTpp = PointXY{1.0f, 1.0f};
  Conv().ScreenTpp = PointXY{1.0f, 1.0f};
}

class DrawingDb : public ::testing::Test {
 protected:
  void SetUp() override {
    auto d = db::Database::CopyOfTemplate(db::DataFilePath(QStringLiteral("HGNstd.dat")));
    ASSERT_TRUE(d.ok()) << d.message().toStdString();
    work = std::move(d).value();
    saved_ = Conv();
    SheetA3();
  }
  void TearDown() override { Conv() = saved_; }

  // A new object row: a copy of the kind table's template row with the fields.
  int32_t AddObject(const std::string& table, const Fields& fields) {
    auto rs = work.OpenTable(table);
    EXPECT_TRUE(rs.ok()) << table;
    auto count = rs->RecordCount();
    EXPECT_TRUE(rs->MoveTo(0).ok());
    auto row = rs->ReadRow();
    EXPECT_TRUE(row.ok());
    db::Row values = *row;
    const int32_t id = static_cast<int32_t>(*count);
    values[0] = db::Value(id);
    EXPECT_TRUE(rs->AppendRow(values).ok()) << table;
    EXPECT_TRUE(rs->MoveTo(id).ok());
    for (const auto& [name, v] : fields) EXPECT_TRUE(rs->Write(name, v).ok()) << table << " " << name;
    return id;
  }

  int32_t AddLine(PointXY a, PointXY b, Fields more = {}) {
    Fields f = {{"Pt(1)_X", a.X}, {"Pt(1)_Y", a.Y}, {"Pt(2)_X", b.X}, {"Pt(2)_Y", b.Y}, {"LayerNo", 1}};
    f.insert(f.end(), more.begin(), more.end());
    return AddObject("Line", f);
  }

  // A circular or elliptic arc: centre, radius point, angles in degrees; its
  // end points are stored as the program keeps them.
  int32_t AddArc(PointXY c, PointXY v, float start, float end, Fields more = {}, float ratio = 1.0f) {
    const ArcAt arc = {c, v, PointXY{start, end}, PointXY{ratio, 0.0f}};
    PointXY p1, p2;
    ArcEndPt(arc, 1, p1);
    ArcEndPt(arc, 2, p2);
    Fields f = {{"At(1)_X", c.X}, {"At(1)_Y", c.Y}, {"At(2)_X", v.X}, {"At(2)_Y", v.Y}, {"At(3)_X", start},
                {"At(3)_Y", end},  {"At(4)_X", ratio}, {"At(4)_Y", 0.0f}, {"Pt(1)_X", p1.X}, {"Pt(1)_Y", p1.Y},
                {"Pt(2)_X", p2.X}, {"Pt(2)_Y", p2.Y}, {"LayerNo", 1}};
    f.insert(f.end(), more.begin(), more.end());
    return AddObject("Arc", f);
  }

  // A new table made from a template table, with the rows.
  void WriteTable(const std::string& name, const std::string& templ, const std::vector<Fields>& rows) {
    ASSERT_TRUE(db::CreateTableFromTemplate(work, name, templ).ok()) << name;
    auto rs = work.OpenTable(name);
    ASSERT_TRUE(rs.ok());
    for (const Fields& r : rows) {
      ASSERT_TRUE(rs->AddNew().ok());
      for (const auto& [k, v] : r) ASSERT_TRUE(rs->Set(k, v).ok());
      ASSERT_TRUE(rs->Update().ok());
    }
  }

  void SetFields(const std::string& table, int32_t row, const Fields& fields) {
    auto rs = work.OpenTable(table);
    ASSERT_TRUE(rs.ok());
    ASSERT_TRUE(rs->MoveTo(row).ok());
    for (const auto& [name, v] : fields) ASSERT_TRUE(rs->Write(name, v).ok()) << name;
  }

  // Appends a row to a list table (LB(n), PList(k), SList(k)), creating it
  // from its template when missing.
  void AddListRow(const std::string& table, int16_t obj, int32_t dms, bool shown = true) {
    if (!work.TableExists(table)) {
      ASSERT_TRUE(db::CreateTableFromTemplate(work, table, "List").ok()) << table;
    }
    auto rs = work.OpenTable(table);
    ASSERT_TRUE(rs.ok());
    const bool layerList = table.rfind("LB(", 0) == 0;
    if (layerList)
      ASSERT_TRUE(rs->Append({{"Obj", obj}, {"Dms", dms}, {"Fcs", false}, {"Dsp", shown}}).ok());
    else
      ASSERT_TRUE(rs->Append({{"Obj", obj}, {"Dms", dms}, {"Disp", shown}}).ok());
  }

  // An object of layer 1 listed after those before it, and where: its kind,
  // row and position in LB(1) (position 0 is the layer itself).
  struct ListedObj {
    int16_t kind;
    int32_t row;
    int32_t pos;
  };
  std::vector<ListedObj> listed;
  void AddListed(int16_t kind, int32_t row) {
    AddListRow("LB(1)", kind, row);
    listed.push_back({kind, row, static_cast<int32_t>(listed.size()) + 1});
  }

  // A path whose members are the given (kind, row) pairs; members get Grp.
  int32_t AddPath(const std::vector<std::pair<int16_t, int32_t>>& members, Fields more = {}) {
    const int32_t id = AddObject("Path", more);
    for (const auto& [kind, row] : members) {
      AddListRow("PList(" + std::to_string(id) + ")", kind, row);
      SetFields(kind == 2 ? "Line" : (kind == 3 ? "Arc" : "Path"), row, {{"Grp", id}});
    }
    return id;
  }

  void AddSegments(const std::string& table, const std::vector<std::array<float, 4>>& rows) {
    if (!work.TableExists(table)) {
      ASSERT_TRUE(db::CreateTableFromTemplate(work, table, "Sen").ok()) << table;
    }
    auto rs = work.OpenTable(table);
    ASSERT_TRUE(rs.ok());
    for (const auto& r : rows)
      ASSERT_TRUE(rs->Append({{"Pt(1)_X", r[0]}, {"Pt(1)_Y", r[1]}, {"Pt(2)_X", r[2]}, {"Pt(2)_Y", r[3]}}).ok());
  }

  db::Value Field(const std::string& table, int32_t row, const std::string& field) {
    auto rs = work.OpenTable(table);
    EXPECT_TRUE(rs.ok());
    EXPECT_TRUE(rs->MoveTo(row).ok());
    auto v = rs->Get(field);
    EXPECT_TRUE(v.ok()) << field;
    return v.ok() ? *v : db::Value();
  }

  db::Database work;

 private:
  ConvState saved_;
};

}  // namespace hgn::testing
