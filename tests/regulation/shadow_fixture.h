#pragma once
// A working database copied from HGNstd.dat with a rectangular site, box
// buildings (four walls and a roof as planes) and measurement points on
// layer 1, and recording fakes of the window side of the shadow
// computations. The conversion state is an A3 sheet at scale 1/200 on a
// 1260 x 891 pixel area (three pixels per paper millimetre), which the
// computations replace with their own while they run.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include <QString>

#include "geometry/coords.h"
#include "model/rowaccess.h"
#include "model/tables.h"
#include "platform/db/db.h"
#include "platform/gdi/region.h"
#include "regulation/shadow_services.h"

namespace hgn::testing {

// The window side: pointer, messages and the ground level, recorded.
class FakeShadowUi : public ShadowUi {
 public:
  std::vector<bool> pointer;  // every BusyPointer call
  std::vector<QString> messages;
  int groundLevelCalls = 0;
  // The ground region as a polygon in real millimetres (none: empty).
  std::vector<PointXY> groundPolygon;

  void BusyPointer(bool busy) override { pointer.push_back(busy); }
  void ShowMessage(const QString& text) override { messages.push_back(text); }
  db::Status GroundLevelCalc(db::Database& db, int16_t layer) override {
    ++groundLevelCalls;
    auto rs = db.OpenTable("Layer");
    if (!rs.ok()) return rs.status();
    if (db::Status s = rs->MoveTo(layer - 1); !s.ok()) return s;
    return rs->Write("GLCng", false);
  }
  db::Status GroundRgnMake(db::Database&, int16_t, gdi::Region& region, int32_t) override {
    if (groundPolygon.empty()) return db::Ok();
    std::vector<gdi::PointL> px;
    for (PointXY p : groundPolygon) {
      RealToZmn(p);
      px.push_back(gdi::PointL{static_cast<int32_t>(p.X / Conv().ScreenTpp.X),
                               static_cast<int32_t>(p.Y / Conv().ScreenTpp.Y)});
    }
    region = gdi::Region::FromPolygon(px, gdi::PolyFill::Alternate);
    return db::Ok();
  }
  // The pointer is back to normal after every busy stretch.
  bool PointerRestored() const { return pointer.empty() || !pointer.back(); }
};

// The drawing side, recorded.
class FakeShadowDrawing : public ShadowDrawing {
 public:
  std::vector<QString> erased;  // families erased
  int clips = 0;
  std::vector<int16_t> pieces;  // levels of the pieces drawn
  std::vector<int16_t> pairs;   // time pairs drawn
  std::vector<ConvState> drawStates;  // the conversion state of each drawing call

  db::Status EraseShownLines(gdi::Dc&, db::Database&, int16_t, const QString& family, int16_t) override {
    erased.push_back(family);
    return db::Ok();
  }
  void ClipToMargins(gdi::Dc&, const FrameRect&) override { ++clips; }
  void DrawShadowPiece(gdi::Dc&, int16_t level, const Segment&) override {
    pieces.push_back(level);
    drawStates.push_back(Conv());
  }
  void DrawTimeShadowPair(gdi::Dc&, db::Database&, int16_t, int16_t b) override {
    pairs.push_back(b);
    drawStates.push_back(Conv());
  }
};

// Where the shadow of the top of a unit height falls from its foot, minute j
// after 8:00 (j = 240 at noon), by the sun's declination and the latitude in
// degrees and the program's value of pi: an independent check of the grid.
struct UnitShadow {
  double sx, sy;
};
inline UnitShadow UnitShadowAt(int j, double decDeg, double latDeg) {
  constexpr double kPiUsed = 3.14159;
  const double d = decDeg * kPiUsed / 180, phi = latDeg * kPiUsed / 180;
  const double t = (j - 240) / 240.0 * kPiUsed / 3;
  const double s = std::cos(d) * std::cos(phi) * std::cos(t) + std::sin(phi) * std::sin(d);
  return UnitShadow{std::cos(d) * std::sin(t) / s,
                    (std::cos(d) * std::sin(phi) * std::cos(t) - std::cos(phi) * std::sin(d)) / s};
}

// A3 landscape at 1/200, 1260 x 891 pixels of 15 window units, origin at the
// sheet's centre.
inline void ShadowSheet(int16_t scale = 200) {
  Conv() = ConvState{};
  Conv().PaperW = 420;
  Conv().PaperH = 297;
  Conv().DevExtX = 1260 * 15;
  Conv().DevExtY = 891 * 15;
  Conv().LayerScale = scale;
  Conv().OriginLeft = 210;
  Conv().OriginTop = 148.5f;
}

struct Box {
  float x0, y0, x1, y1, h;
};

class ShadowDb : public ::testing::Test {
 protected:
  void SetUp() override {
    auto d = db::Database::CopyOfTemplate(db::DataFilePath(QStringLiteral("HGNstd.dat")));
    ASSERT_TRUE(d.ok()) << d.message().toStdString();
    work = std::move(d).value();
    saved_ = Conv();
    ShadowSheet();
    Layer(1, {{"LayerScale", 200}});
  }
  void TearDown() override { Conv() = saved_; }

  db::Recordset Open(const std::string& table) {
    auto rs = work.OpenTable(table);
    EXPECT_TRUE(rs.ok()) << table << ": " << rs.message().toStdString();
    return rs.ok() ? std::move(rs).value() : db::Recordset();
  }

  void Layer(int16_t layer, std::initializer_list<std::pair<std::string_view, db::Value>> fields) {
    db::Recordset rs = Open("Layer");
    ASSERT_TRUE(rs.MoveTo(layer - 1).ok());
    ASSERT_TRUE(rs.Write(fields).ok());
  }
  void Shade(std::initializer_list<std::pair<std::string_view, db::Value>> fields) {
    db::Recordset rs = Open("Shade");
    ASSERT_TRUE(rs.Write(fields).ok());
  }
  bool LayerFlag(int16_t layer, const std::string& field) {
    db::Recordset rs = Open("Layer");
    EXPECT_TRUE(rs.MoveTo(layer - 1).ok());
    return rs.Bool(field).value_or(false);
  }

  // A copy of the kind table's row 0 on the layer with the fields; its position.
  int16_t AddObject(const std::string& table, int16_t layer,
                    const std::vector<std::pair<std::string, db::Value>>& fields, bool disp = true) {
    db::Recordset rs = Open(table);
    auto id = ObjRowDuplicate(rs, layer, 0, 0);
    EXPECT_TRUE(id.ok()) << id.message().toStdString();
    if (!id.ok()) return 0;
    EXPECT_TRUE(rs.Edit().ok());
    for (const auto& [name, v] : fields) EXPECT_TRUE(rs.Set(name, v).ok()) << name;
    EXPECT_TRUE(rs.Set("Disp", disp).ok());
    EXPECT_TRUE(rs.Update().ok());
    return *id;
  }

  // A rectangular site as two triangles.
  void AddSiteRect(int16_t layer, float x0, float y0, float x1, float y1) {
    auto tri = [&](PointXY a, PointXY b, PointXY c) {
      AddObject("Plot", layer,
                {{"Pt(1)_X", a.X}, {"Pt(1)_Y", a.Y}, {"Pt(2)_X", b.X}, {"Pt(2)_Y", b.Y}, {"Pt(3)_X", c.X},
                 {"Pt(3)_Y", c.Y}});
    };
    tri({x0, y0}, {x1, y0}, {x1, y1});
    tri({x0, y0}, {x1, y1}, {x0, y1});
  }

  int16_t AddPlane(int16_t layer, const std::array<PointXYZ, 4>& c, bool disp = true, int16_t grp = 0) {
    std::vector<std::pair<std::string, db::Value>> f;
    for (int i = 0; i < 5; ++i) {
      const PointXYZ& p = c[static_cast<size_t>(i % 4)];
      f.push_back({db::Name("Pt(", i + 1, ")_X"), p.X});
      f.push_back({db::Name("Pt(", i + 1, ")_Y"), p.Y});
      f.push_back({db::Name("Zp(", i + 1, ")"), p.Z});
    }
    f.push_back({"Grp", grp});
    return AddObject("Plane", layer, f, disp);
  }

  // Four walls (counter-clockwise from the south-west corner) and a roof.
  std::vector<int16_t> AddBox(int16_t layer, const Box& b, int16_t grp = 0) {
    const PointXY c[4] = {{b.x0, b.y0}, {b.x1, b.y0}, {b.x1, b.y1}, {b.x0, b.y1}};
    std::vector<int16_t> rows;
    for (int i = 0; i < 4; ++i) {
      const PointXY p = c[i], q = c[(i + 1) % 4];
      rows.push_back(AddPlane(layer, {PointXYZ{p.X, p.Y, 0}, {q.X, q.Y, 0}, {q.X, q.Y, b.h}, {p.X, p.Y, b.h}}, true,
                              grp));
    }
    rows.push_back(AddPlane(layer, {PointXYZ{c[0].X, c[0].Y, b.h}, {c[1].X, c[1].Y, b.h}, {c[2].X, c[2].Y, b.h},
                                    {c[3].X, c[3].Y, b.h}},
                            true, grp));
    return rows;
  }

  int16_t AddMarker(int16_t layer, PointXY p, bool disp = true) {
    return AddObject("Marker", layer, {{"Pt(1)_X", p.X}, {"Pt(1)_Y", p.Y}}, disp);
  }

  int64_t Rows(const std::string& table) {
    if (!work.TableExists(table)) return -1;
    db::Recordset rs = Open(table);
    return rs.RecordCount().value_or(-1);
  }

  // Every segment of a table.
  std::vector<Segment> Segments(const std::string& table) {
    std::vector<Segment> out;
    if (!work.TableExists(table)) return out;
    db::Recordset rs = Open(table);
    while (!rs.Eof()) {
      Segment s{PointXY{rs.Single("Pt(1)_X").value_or(0), rs.Single("Pt(1)_Y").value_or(0)},
                PointXY{rs.Single("Pt(2)_X").value_or(0), rs.Single("Pt(2)_Y").value_or(0)}};
      out.push_back(s);
      EXPECT_TRUE(rs.MoveNext().ok());
    }
    return out;
  }

  db::Database work;

 private:
  ConvState saved_;
};

}  // namespace hgn::testing
