#include <gtest/gtest.h>

#include "model/part_tables.h"
#include "model/row_geometry.h"
#include "model/rowaccess.h"
#include "model/site_rules.h"
#include "model/tables.h"
#include "render/part_test_rows.h"
#include "rules_fixture.h"

using namespace hgn;
using hgn::testing::RulesDb;

namespace {

class PartTables : public RulesDb {
 protected:
  // A level site piece at height z, its plane stored as the program does;
  // listed on the layer.
  int16_t Site(int16_t layer, PointXY a, PointXY b, PointXY c, float z = 0.0f, int16_t backStyle = 1) {
    const int16_t p = AddSite(layer, a, b, c, true, {z, z, z});
    db::Recordset rs = Open("Plot");
    EXPECT_TRUE(rs.MoveTo(p).ok());
    EXPECT_TRUE(rs.Write({{"a_X", 0.0f}, {"a_Y", 0.0f}, {"a_Z", 1.0f}, {"d", -z}, {"KBStyle", backStyle}}).ok());
    AddLB(layer, 5, p);
    return p;
  }
  // A level rectangle plane listed on the layer.
  int16_t Roof(int16_t layer, float x0, float y0, float x1, float y1, float z, bool shown = true) {
    const int16_t p = AddPlane(layer, {{{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}}});
    db::Recordset rs = Open("Plane");
    EXPECT_TRUE(rs.MoveTo(p).ok());
    EXPECT_TRUE(rs.Write({{"BStyle", 1}}).ok());
    AddLB(layer, 7, p, shown);
    return p;
  }
  std::vector<PartRow> Parts(int16_t layer) {
    auto r = ReadPartRows(work, LayerPartTable(layer));
    EXPECT_TRUE(r.ok()) << r.message().toStdString();
    return r.ok() ? *r : std::vector<PartRow>{};
  }
};

using DS = std::array<int16_t, 4>;

}  // namespace

TEST_F(PartTables, SiteOutlineChainsTheOuterEdgesIntoLoops) {
  const PointXY A{0, 0}, B{10000, 0}, C{10000, 8000}, D{0, 8000};
  // Nothing shown yet: no loop.
  EXPECT_TRUE(SiteOutlineLoops(work, 1)->empty());
  AddSite(1, A, B, C, true, {100, 200, 300});
  AddSite(1, A, C, D, true, {100, 300, 400});
  AddSite(2, A, B, C);              // another layer
  AddSite(1, A, B, D, false);       // not shown
  auto outline = SiteOutlineCollect(work, 1);
  ASSERT_TRUE(outline.ok());
  ASSERT_EQ(outline->size(), 4u);
  const std::vector<PointXYZ> want = {{0, 0, 100}, {10000, 0, 200}, {10000, 8000, 300}, {0, 8000, 400}};
  EXPECT_EQ(*outline, want);

  // A second region apart gives a second loop; no corner is left unset.
  AddSite(1, PointXY{20000, 0}, PointXY{30000, 0}, PointXY{20000, 5000});
  auto loops = SiteOutlineLoops(work, 1);
  ASSERT_TRUE(loops.ok());
  ASSERT_EQ(loops->size(), 2u);
  EXPECT_EQ((*loops)[0], want);
  EXPECT_EQ((*loops)[1].size(), 3u);
  for (const auto& loop : *loops)
    for (const PointXYZ& c : loop) EXPECT_NE(c, PointXYZ{});
  // A corner of the second region is an outline corner, not an inner one.
  auto inner = SiteVertexInner(work, 1, 5, 2);
  ASSERT_TRUE(inner.ok());
  EXPECT_FALSE(*inner);
}

TEST_F(PartTables, OneSiteTriangleIsWrittenAsBuilt) {
  Site(1, PointXY{0, 0}, PointXY{9000, 0}, PointXY{0, 6000}, 500);
  ASSERT_TRUE(BuildLayerParts(work, 1).ok());
  const std::vector<PartRow> parts = Parts(1);
  ASSERT_EQ(parts.size(), 1u);
  const PartRow& p = parts[0];
  EXPECT_EQ(p.Knd, 5);
  EXPECT_EQ(p.Dms, 1);
  EXPECT_EQ(p.DStyle, (DS{1, 2, 3, 0}));
  EXPECT_EQ(p.Pt[3], p.Pt[0]);
  EXPECT_EQ(p.Zp[3], p.Zp[0]);
  EXPECT_EQ(p.Pt[4], (PointXY{3000, 2000}));
  EXPECT_EQ(p.Zp[4], 500.0f);
  EXPECT_EQ(p.a.Z, 1.0f);
  EXPECT_EQ(p.d, -500.0f);
}

TEST_F(PartTables, SharedSiteEdgesAreNotDrawnAndPlanesKeepTheirOwnCentre) {
  Site(1, PointXY{0, 0}, PointXY{10000, 0}, PointXY{10000, 8000});
  Site(1, PointXY{0, 0}, PointXY{10000, 8000}, PointXY{0, 8000});
  const int16_t roof = Roof(1, 2000, 2000, 6000, 6000, 6000);
  Roof(1, 7000, 1000, 9000, 3000, 3000, false);  // hidden in the layer list
  AddLB(1, 2, 1);                                // a line gives no part
  ASSERT_TRUE(BuildLayerParts(work, 1).ok());
  const std::vector<PartRow> parts = Parts(1);
  ASSERT_EQ(parts.size(), 3u);
  // The roof lies over the site: painted last.
  EXPECT_EQ(parts.back().Knd, 7);
  EXPECT_EQ(parts.back().Dms, roof);
  EXPECT_EQ(parts.back().DStyle, (DS{1, 2, 3, 4}));
  EXPECT_EQ(parts.back().Pt[4], (PointXY{4000, 4000}));
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(parts[i].Knd, 5);
    const DS want = parts[i].Dms == 1 ? DS{1, 2, 0, 0} : DS{0, 2, 3, 0};
    EXPECT_EQ(parts[i].DStyle, want) << parts[i].Dms;
  }
}

TEST_F(PartTables, ALayerWithoutFacesLeavesAnEmptyTableThenNone) {
  EXPECT_FALSE(work.TableExists("Ly3Part"));
  ASSERT_TRUE(BuildLayerParts(work, 3).ok());
  EXPECT_TRUE(work.TableExists("Ly3Part"));
  EXPECT_TRUE(Parts(3).empty());
  ASSERT_TRUE(BuildLayerParts(work, 3).ok());
  EXPECT_FALSE(work.TableExists("Ly3Part"));
  EXPECT_FALSE(BuildLayerParts(work, 11).ok());
}

TEST_F(PartTables, MovingTheOriginShiftsEveryPointAndNothingElse) {
  ASSERT_TRUE(LayerPartsMove(work, 1, PointXY{100, 200}).ok());  // no table: nothing
  EXPECT_FALSE(work.TableExists("Ly1Part"));
  Site(1, PointXY{0, 0}, PointXY{9000, 0}, PointXY{0, 6000}, 500);
  ASSERT_TRUE(BuildLayerParts(work, 1).ok());
  const PartRow before = Parts(1).at(0);
  ASSERT_TRUE(LayerPartsMove(work, 1, PointXY{-1000.5f, 250}).ok());
  PartRow want = before;
  for (PointXY& p : want.Pt) {
    p.X += 1000.5f;
    p.Y -= 250;
  }
  EXPECT_EQ(Parts(1).at(0), want);
}

// A face that is not level moves its plane with its corners: each part's
// corners stay on the part's plane, as a build at the new place puts them.
TEST_F(PartTables, MovingTheOriginTakesASlopedPlaneAlong) {
  const int16_t p = AddPlane(1, {{{0, 0, 0}, {10000, 0, 0}, {10000, 6000, 4000}, {0, 6000, 4000}}});
  AddLB(1, 7, p);
  const int16_t q = AddPlane(1, {{{20000, 0, 0}, {26000, 0, 3000}, {26000, 5000, 3000}, {20000, 5000, 0}}});
  AddLB(1, 7, q);
  ASSERT_TRUE(BuildLayerParts(work, 1).ok());
  for (const PointXY offset : {PointXY{-1000.5f, 250}, PointXY{30000, -45000}}) {
    SCOPED_TRACE(offset.X);
    ASSERT_TRUE(LayerPartsMove(work, 1, offset).ok());
    const std::vector<PartRow> parts = Parts(1);
    ASSERT_EQ(parts.size(), 2u);
    for (const PartRow& r : parts)
      for (size_t i = 0; i < 5; ++i) {
        const double off = double{r.a.X} * r.Pt[i].X + double{r.a.Y} * r.Pt[i].Y + double{r.a.Z} * r.Zp[i] + r.d;
        EXPECT_NEAR(off, 0.0, 0.05) << "plane " << r.Dms << " corner " << i + 1;
      }
  }
}

TEST_F(PartTables, StaleTablesAreFoundAndRebuilt) {
  const int16_t s = Site(1, PointXY{0, 0}, PointXY{9000, 0}, PointXY{0, 6000});
  Roof(1, 1000, 1000, 3000, 3000, 3000);
  // No table although the layer shows faces.
  EXPECT_TRUE(*LayerPartsStale(work, 1));
  auto n = LayerPartsRefresh(work);
  ASSERT_TRUE(n.ok());
  EXPECT_EQ(*n, 1);
  EXPECT_FALSE(*LayerPartsStale(work, 1));
  EXPECT_EQ(*LayerPartsRefresh(work), 0);
  // The site moved since the table was written.
  db::Recordset rs = Open("Plot");
  ASSERT_TRUE(rs.MoveTo(s).ok());
  ASSERT_TRUE(rs.Write({{"Pt(2)_X", 20000.0f}}).ok());
  EXPECT_TRUE(*LayerPartsStale(work, 1));
  // A row naming something that is not a face of the layer.
  ASSERT_TRUE(BuildLayerParts(work, 1).ok());
  std::vector<PartRow> parts = Parts(1);
  parts[0].Dms = 9;
  ASSERT_TRUE(WritePartRows(work, "Ly1Part", parts).ok());
  EXPECT_TRUE(*LayerPartsStale(work, 1));
}

// A drawing that closes lets go of what was kept of its part tables: the
// rows kept for its drawing and its layers' last overlays. Twice.
TEST_F(PartTables, AClosingDrawingLetsGoOfItsKeptRowsAndOverlays) {
  Roof(1, 1000, 1000, 3000, 3000, 3000);
  Roof(1, 2000, 2000, 4000, 4000, 4000);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(BuildLayerParts(work, 1).ok());
    const std::weak_ptr<const std::vector<PartRow>> rows = PartRowsAtOnce(work, "Ly1Part");
    ASSERT_FALSE(rows.expired());
    EXPECT_EQ(LayerOverlaysKept(), 1);
    PartCachesForget();
    EXPECT_TRUE(rows.expired());
    EXPECT_EQ(LayerOverlaysKept(), 0);
  }
}

// Tables are read whole where they can be; a value that would not read, or
// a listed row that is missing, sends the read row by row, which reads only
// the listed rows and reports what is wrong with them.
TEST_F(PartTables, UnreadableRowsAreReadRowByRowAndReported) {
  const int16_t roof = Roof(1, 1000, 1000, 3000, 3000, 3000);
  // A plane of another layer whose back style is text.
  AddPlane(2, {{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}});
  ASSERT_TRUE(work.Exec("UPDATE \"Plane\" SET \"BStyle\" = 'x' WHERE rowid = (SELECT MAX(rowid) FROM \"Plane\")").ok());
  std::vector<PartRow> faces;
  std::vector<int16_t> styles;
  ASSERT_TRUE(CollectLayerParts(work, 1, faces, styles).ok());
  ASSERT_EQ(faces.size(), 1u);
  EXPECT_EQ(faces[0].Knd, 7);
  EXPECT_EQ(faces[0].Dms, roof);
  EXPECT_EQ(faces[0].DStyle, (DS{1, 2, 3, 4}));
  EXPECT_EQ(faces[0].Pt[2], (PointXY{3000, 3000}));
  EXPECT_EQ(faces[0].Pt[4], (PointXY{2000, 2000}));
  EXPECT_EQ(faces[0].Zp[4], 3000.0f);
  EXPECT_EQ(styles, std::vector<int16_t>{1});

  // A listed plane that is not there.
  AddLB(1, 7, 99);
  EXPECT_FALSE(CollectLayerParts(work, 1, faces, styles).ok());

  // A part row with text where a corner belongs.
  ASSERT_TRUE(WritePartRows(work, "Ly1Part", {faces[0]}).ok());
  ASSERT_NE(PartRowsAtOnce(work, "Ly1Part"), nullptr);
  ASSERT_TRUE(work.Exec("UPDATE \"Ly1Part\" SET \"Pt(1)_X\" = 'x'").ok());
  EXPECT_EQ(PartRowsAtOnce(work, "Ly1Part"), nullptr);
  EXPECT_FALSE(ReadPartRows(work, "Ly1Part").ok());
}

// A part table written at once holds, byte for byte, what appending empty
// rows and writing each with FaceRowRW leaves: every value of the same type
// and bits (a NaN stored as Null, signed zeros, whole Singles, the ends of
// the whole numbers).
TEST_F(PartTables, WrittenAtOnceAsRowByRowWithFaceRowRW) {
  std::vector<PartRow> rows(3);
  for (size_t k = 0; k < rows.size(); ++k) {
    PartRow& p = rows[k];
    p.Dms = static_cast<int16_t>(k + 1);
    p.Knd = k == 2 ? 12 : 7;
    p.DStyle = {-32768, 32767, 0, static_cast<int16_t>(k)};
    for (size_t i = 0; i < 5; ++i) {
      p.Pt[i] = PointXY{0.1f * static_cast<float>(i + k), -1.0f * static_cast<float>(i)};
      p.Zp[i] = 3.0e38f / static_cast<float>(i + 1);
    }
    p.a = PointXYZ{-0.0f, 1.0f, 1.0e-40f};
    p.d = -12.5f;
  }
  rows[1].Zp[3] = std::nanf("");
  rows[2].Pt[4] = PointXY{-0.0f, 16777217.0f};
  ASSERT_TRUE(WritePartRows(work, "Ly1Part", rows).ok());

  ASSERT_TRUE(WorkTableCreate(work, "Ly2Part", "Part").ok());
  db::Recordset rs = Open("Ly2Part");
  for (size_t k = 0; k < rows.size(); ++k) ASSERT_TRUE(rs.Append({}).ok());
  ASSERT_TRUE(rs.MoveFirst().ok());
  for (PartRow& p : rows) {
    const db::Status s = FaceRowRW(rs, p, false);
    ASSERT_TRUE(s.ok()) << s.message().toStdString();
    ASSERT_TRUE(rs.MoveNext().ok());
  }

  auto rowsOf = [&](const char* table) {
    auto cols = work.Columns(table);
    EXPECT_TRUE(cols.ok());
    std::string sql = "SELECT ";
    for (const db::ColumnInfo& c : *cols) sql += db::Name("typeof(", db::Quoted(c.name), ") || ':' || quote(", db::Quoted(c.name), ") || ' ' || ");
    sql += "'' FROM " + db::Quoted(table) + " ORDER BY rowid";
    auto q = work.Prepare(sql);
    EXPECT_TRUE(q.ok());
    std::vector<QString> out;
    while (q.ok() && q->Step().value_or(false)) out.push_back(q->Column(0).asText());
    return out;
  };
  const std::vector<QString> atOnce = rowsOf("Ly1Part"), byRow = rowsOf("Ly2Part");
  ASSERT_EQ(atOnce.size(), rows.size());
  EXPECT_EQ(atOnce, byRow);
  EXPECT_TRUE(atOnce[1].contains(QStringLiteral("null:NULL"))) << atOnce[1].toStdString();
}

TEST_F(PartTables, CornersInDevicePixels) {
  // Window units are (real X + 21000, 14850 - real Y), 15 to a pixel; 7.5
  // units is half a pixel, which goes to the even neighbour.
  AddSite(1, PointXY{0, 0}, PointXY{1507.5f, 0}, PointXY{0, -22.5f});
  auto tri = SitePixelTriangle(work, 1);
  ASSERT_TRUE(tri.ok());
  EXPECT_EQ((*tri)[0].x, 1400);
  EXPECT_EQ((*tri)[0].y, 990);
  EXPECT_EQ((*tri)[1].x, 1500);  // 22507.5 / 15 = 1500.5
  EXPECT_EQ((*tri)[2].y, 992);   // 14872.5 / 15 = 991.5
  const int16_t p = AddPlane(1, {{{15, 0, 0}, {30, 0, 0}, {30, 15, 0}, {15, 15, 0}}});
  db::Recordset rs = Open("Plane");
  ASSERT_TRUE(rs.MoveTo(p).ok());
  auto quad = RowPointsToPixels(rs);
  ASSERT_TRUE(quad.ok());
  EXPECT_EQ((*quad)[0].x, 1401);
  EXPECT_EQ((*quad)[2].y, 989);
}


// What the drawing is given without reading the table after a build, a move
// or a write is what a read of the table gives (through another connection,
// which keeps nothing of this one's), signed zeros included.
TEST_F(PartTables, TheRowsKeptForTheDrawingAreWhatTheTableReads) {
  Site(1, PointXY{0, 0}, PointXY{9000, 0}, PointXY{0, 6000}, 0);  // its plane's d is -0
  Roof(1, -3000, -2000, 4000, 3000, 6000);
  Roof(1, 1000, 1000, 2000, 2000, 3000);
  ASSERT_TRUE(BuildLayerParts(work, 1).ok());
  PartRow signedZeros;
  signedZeros.Dms = 1;
  signedZeros.Knd = 7;
  signedZeros.Pt[0] = PointXY{-0.0f, 5.0f};
  signedZeros.Zp[2] = -0.0f;
  signedZeros.a = PointXYZ{-0.0f, 0.0f, -1.0f};
  signedZeros.d = -0.0f;
  ASSERT_TRUE(WritePartRows(work, "Ly2Part", {signedZeros}).ok());
  KeepPartRows(work, "Ly2Part", {signedZeros});
  auto other = db::Database::Open(work.path(), db::OpenMode::ReadOnly);
  ASSERT_TRUE(other.ok());
  auto compare = [&](const char* step) {
    SCOPED_TRACE(step);
    for (int16_t layer : {1, 2}) {
      const auto read = ReadPartRows(*other, LayerPartTable(layer));
      ASSERT_TRUE(read.ok());
      ASSERT_FALSE(read->empty());
      EXPECT_EQ(hgn::testing::PartRowBits(Parts(layer)), hgn::testing::PartRowBits(*read)) << layer;
    }
  };
  compare("built");
  ASSERT_TRUE(LayerPartsMove(work, 1, PointXY{1000, -2000}).ok());
  compare("moved");
}
