// Layers whose parts are built from their sites and buildings, drawn on an A3
// sheet and compared with reference images that were checked by eye.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include "edit/delete_select.h"
#include "edit/picture_parts.h"
#include "edit/selection_rows.h"
#include "edit/undo_step.h"
#include "geometry/faces.h"
#include "model/part_tables.h"
#include "model/selection_reset.h"
#include "model/value_lists.h"
#include "platform/db/try.h"
#include "platform/gdi/fonts.h"
#include "platform/gdi/painter_dc.h"
#include "projectfile/project_reader.h"
#include "projectfile/project_writer.h"
#include "render/layer_drawing.h"
#include "render/object_renderers.h"
#include "render/primitives.h"
#include "render/drawing_fixture.h"
#include "render/part_test_rows.h"
#include "support/table_text.h"

using namespace hgn;
using hgn::testing::DrawingDb;
using hgn::testing::Fields;

namespace {

constexpr int32_t Colour(int r, int g, int b) { return gdi::MakeRgb(r, g, b); }

QString ReferencePath(const char* name) {
  return QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("../render/reference/") + QLatin1String(name));
}

class PartsReference : public DrawingDb {
 protected:
  void SetUp() override {
    DrawingDb::SetUp();
    gdi::InstallFontSubstitutions();
    auto lists = ValueLists::Open();
    ASSERT_TRUE(lists.ok());
    services_ = StandardRenderServices(std::make_shared<ValueLists>(std::move(lists).value()),
                                       [](double, float, float) { return 35.9f; });
  }

  // A face row of Plot (three corners) or Plane (four), its centroid and
  // plane as the program stores them, listed on the layer.
  int32_t Face(int16_t layer, const std::string& table, std::vector<PointXYZ> c, Fields more) {
    if (c.size() == 3) c.push_back(c[0]);
    FacePts pts{};
    FaceZs zs{};
    PointXYZ n;
    float d = 0;
    EXPECT_TRUE(FaceFromCorners({c[0], c[1], c[2], c[3]}, pts, zs, n, d));
    Fields f = {{"LayerNo", layer}, {"a_X", n.X}, {"a_Y", n.Y}, {"a_Z", n.Z}, {"d", d}};
    const int corners = table == "Plot" ? 3 : 5;
    for (int i = 0; i < corners; ++i) {
      f.push_back({"Pt(" + std::to_string(i + 1) + ")_X", pts[static_cast<size_t>(i)].X});
      f.push_back({"Pt(" + std::to_string(i + 1) + ")_Y", pts[static_cast<size_t>(i)].Y});
      f.push_back({"Zp(" + std::to_string(i + 1) + ")", zs[static_cast<size_t>(i)]});
    }
    f.insert(f.end(), more.begin(), more.end());
    const int32_t row = AddObject(table, f);
    AddListRow("LB(" + std::to_string(layer) + ")", table == "Plot" ? 5 : 7, row);
    return row;
  }

  void Site(int16_t layer, std::vector<PointXYZ> c) {
    Face(layer, "Plot", std::move(c),
         {{"KBStyle", 1}, {"KBColor", Colour(225, 245, 215)}, {"KColor", Colour(0, 110, 0)}, {"KWidth(1)", 2},
          {"KWidth(2)", 2}, {"KWidth(3)", 2}});
  }

  // A box building: its walls, then its roof at height h.
  void Building(int16_t layer, float x0, float y0, float x1, float y1, float h, gdi::Rgb roof) {
    const PointXY c[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    const Fields wall = {{"BStyle", 1}, {"BColor", Colour(235, 235, 235)}, {"DColor", Colour(60, 60, 60)}};
    for (int i = 0; i < 4; ++i) {
      const PointXY a = c[i], b = c[(i + 1) % 4];
      Face(layer, "Plane", {{a.X, a.Y, 0}, {b.X, b.Y, 0}, {b.X, b.Y, h}, {a.X, a.Y, h}}, wall);
    }
    Face(layer, "Plane", {{x0, y0, h}, {x1, y0, h}, {x1, y1, h}, {x0, y1, h}},
         {{"BStyle", 1}, {"BColor", roof}, {"DColor", Colour(0, 0, 0)}, {"BWidth", 2}, {"FStyle", 4},
          {"FColor", Colour(150, 150, 150)}});
  }

  // The site of two pieces and two box buildings, the taller one over a
  // corner of the lower one.
  void TwoBuildings() {
    Site(1, {{-18000, -12000, 0}, {18000, -12000, 0}, {18000, 12000, 0}});
    Site(1, {{-18000, -12000, 0}, {18000, 12000, 0}, {-18000, 12000, 0}});
    Building(1, -14000, -6000, 2000, 3000, 6000, Colour(255, 235, 200));  // lower, wide
    Building(1, -4000, -2000, 8000, 8000, 15000, Colour(200, 220, 255));  // taller
  }

  // The project as the program reads its file back, into a working copy of
  // its own.
  db::Result<db::Database> ReadBack() {
    HGN_TRY_ASSIGN(const QByteArray bytes, ProjectFileBytes(work));
    HGN_TRY_ASSIGN(db::Database fresh, db::Database::CopyOfTemplate(db::DataFilePath(QStringLiteral("HGNstd.dat"))));
    HGN_TRY_ASSIGN(db::Database types,
                   db::Database::Open(db::DataFilePath(QStringLiteral("HGNtype.dat")), db::OpenMode::ReadOnly));
    const ReadOutcome r = ReadProjectData(fresh, bytes, QStringLiteral("town.hgn"), types);
    if (!r.ok) return db::Status::Error(r.detail);
    return fresh;
  }

  QImage Draw(int16_t layer) {
    QImage im(1260, 891, QImage::Format_RGB32);
    im.fill(0xFFFFFFFF);
    gdi::ImageDc dc(im);
    EXPECT_TRUE(DrawLayer(dc, work, layer, services_).ok());
    return im;
  }

  void Compare(const QImage& im, const char* name) {
    const QString path = ReferencePath(name);
    if (qEnvironmentVariableIsSet("HGN_UPDATE_REFERENCE")) {
      ASSERT_TRUE(im.save(path)) << path.toStdString();
      return;
    }
    QImage ref(path);
    ASSERT_FALSE(ref.isNull()) << path.toStdString();
    EXPECT_EQ(im, ref.convertToFormat(QImage::Format_RGB32)) << name;
  }

  gdi::Rgb Pixel(const QImage& im, float x, float y) {
    PointXY p{x, y};
    RealToZmn(p);
    return im.pixel(PxX(p.X), PxY(p.Y)) & 0xFFFFFF;
  }

  RenderServices services_;
};

}  // namespace

TEST_F(PartsReference, TheTallerBuildingHidesPartOfTheLowerOne) {
  TwoBuildings();
  ASSERT_TRUE(BuildLayerParts(work, 1).ok());
  const QImage im = Draw(1);
  Compare(im, "parts_two_buildings.png");
  // The lower roof shows outside the taller one and not under it; the site
  // shows around both.
  EXPECT_EQ(Pixel(im, -10000, -3000), static_cast<gdi::Rgb>(0xFFEBC8));
  EXPECT_EQ(Pixel(im, 0, 1000) & 0xFFFFFF, static_cast<gdi::Rgb>(0xC8DCFF));
  EXPECT_EQ(Pixel(im, 12000, -9000), static_cast<gdi::Rgb>(0xE1F5D7));
}

TEST_F(PartsReference, AProjectReadWithoutPartTablesShowsItsSiteAndBuildings) {
  TwoBuildings();  // no part table
  db::Result<db::Database> fresh = ReadBack();
  ASSERT_TRUE(fresh.ok()) << fresh.message().toStdString();
  QImage im(1260, 891, QImage::Format_RGB32);
  im.fill(0xFFFFFFFF);
  {
    gdi::ImageDc dc(im);
    ASSERT_TRUE(DrawLayer(dc, *fresh, 1, services_).ok());
  }
  // Drawn as the program draws the layer whose parts it built itself.
  Compare(im, "parts_two_buildings.png");
}

// A project just read is drawn from what the read kept of its tables (the
// planes' styles, the layer's list): exactly as the tables draw through
// another connection, which keeps nothing of this one's, twice over; a
// building whose rows are not shown in the list stays out.
TEST_F(PartsReference, AProjectJustReadDrawsAsItsTablesDraw) {
  TwoBuildings();
  Building(1, 9000, -11000, 17000, -7000, 4000, Colour(255, 200, 200));
  ASSERT_TRUE(work.Exec("UPDATE \"LB(1)\" SET \"Dsp\" = 0 WHERE rowid IN (SELECT rowid FROM \"LB(1)\" "
                        "ORDER BY rowid DESC LIMIT 5)").ok());
  ASSERT_TRUE(BuildLayerParts(work, 1).ok());
  db::Result<db::Database> fresh = ReadBack();
  ASSERT_TRUE(fresh.ok()) << fresh.message().toStdString();
  auto draw = [&](db::Database& d) {
    QImage im(1260, 891, QImage::Format_RGB32);
    im.fill(0xFFFFFFFF);
    gdi::ImageDc dc(im);
    EXPECT_TRUE(DrawLayer(dc, d, 1, services_).ok());
    return im;
  };
  const QImage kept = draw(*fresh), again = draw(*fresh);
  // The part table is made in the file for the other connection to see.
  ASSERT_GT(fresh->Scalar("SELECT count(*) FROM Ly1Part")->asInt(), 0);
  auto other = db::Database::Open(fresh->path(), db::OpenMode::ReadOnly);
  ASSERT_TRUE(other.ok());
  const QImage tables = draw(*other);
  EXPECT_EQ(kept, tables);
  EXPECT_EQ(again, tables);
  // The hidden building's roof colour shows nowhere; the others' do.
  EXPECT_NE(Pixel(kept, 13000, -9000), static_cast<gdi::Rgb>(0xFFC8C8));
  EXPECT_EQ(Pixel(kept, 0, 1000), static_cast<gdi::Rgb>(0xC8DCFF));
}

// A project just read keeps its part table unmade through a deletion of a
// building, its undo and its redo: each step leaves the rows a made table
// gets from the same step, and the table once made holds them.
TEST_F(PartsReference, APartTableNotMadeYetGoesThroughADeleteAndItsUndoAsAMadeOne) {
  TwoBuildings();
  Building(1, 9000, -11000, 17000, -7000, 4000, Colour(255, 200, 200));
  ASSERT_TRUE(BuildLayerParts(work, 1).ok());
  struct Quiet : MessageService {
    int16_t MsgFrm(const QString&, int16_t) override { return 0; }
  } msg;
  const UndoStepServices services;
  // The steps on a project just read, twice over; after each, the rows the
  // drawing is given. The kept rows are one table's at a time: each
  // project goes through all its steps before the other is read.
  auto walk = [&](db::Database& d, const std::function<void(const char*)>& after) {
    UndoRecord undo{0, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // The last building's five planes: the list's last five rows.
    const int64_t listed = d.Scalar("SELECT count(*) FROM \"LB(1)\"")->asInt();
    for (int round = 1; round <= 2; ++round) {
      SCOPED_TRACE(round);
      ASSERT_TRUE(ClearFcs(d, 1).ok());
      for (int64_t r = listed - 5; r < listed; ++r) ASSERT_TRUE(FcsObjFromLB(d, 1, static_cast<int16_t>(r)).ok());
      ASSERT_TRUE(DeleteCommand(d, 1, undo, msg).ok());
      after("deleted");
      for (const char* step : {"undone", "redone", "undone again"}) {
        ASSERT_TRUE(UndoRedoStep(d, 1, undo, services, msg).ok()) << step;
        after(step);
      }
    }
  };
  auto rowsOf = [](db::Database& d) {
    auto rows = SharedPartRows(d, "Ly1Part");
    EXPECT_TRUE(rows.ok());
    return rows.ok() ? hgn::testing::PartRowBits(**rows) : std::vector<uint32_t>();
  };
  // Made at once.
  db::Result<db::Database> made = ReadBack();
  ASSERT_TRUE(made.ok());
  ASSERT_GT(made->Scalar("SELECT count(*) FROM Ly1Part")->asInt(), 0);
  std::vector<std::vector<uint32_t>> steps;
  walk(*made, [&](const char*) { steps.push_back(rowsOf(*made)); });
  const QStringList madeText = hgn::testing::TableRowsText(*made, "Ly1Part");
  // Not made.
  db::Result<db::Database> kept = ReadBack();
  ASSERT_TRUE(kept.ok());
  auto inFile = [&] {
    auto other = db::Database::Open(kept->path(), db::OpenMode::ReadOnly);
    return other.ok() && other->TableExists("Ly1Part");
  };
  ASSERT_FALSE(inFile());
  size_t at = 0;
  walk(*kept, [&](const char* step) {
    ASSERT_LT(at, steps.size());
    EXPECT_EQ(rowsOf(*kept), steps[at++]) << step;
    EXPECT_FALSE(inFile()) << step;
  });
  EXPECT_EQ(at, steps.size());
  EXPECT_EQ(hgn::testing::TableRowsText(*kept, "Ly1Part"), madeText);
  EXPECT_TRUE(inFile());
}

TEST_F(PartsReference, ABuildingOnASlopingSiteOfSeveralTriangles) {
  // A hexagonal site around a raised middle, falling to one side, with its
  // contours every 500.
  const PointXYZ mid{0, 0, 2000};
  const PointXYZ ring[6] = {{16000, 0, 3000},   {8000, 12000, 3500},  {-8000, 12000, 2500},
                            {-16000, 0, 1000},  {-8000, -12000, 0},   {8000, -12000, 1500}};
  for (int i = 0; i < 6; ++i) Site(1, {mid, ring[i], ring[(i + 1) % 6]});
  SetFields("Layer", 0, {{"Zf", true}, {"Zp(1)_X", 3500.0f}, {"Zp(1)_Y", 0.0f}, {"Zp(2)_X", 500.0f},
                         {"Zp(2)_Y", 500.0f}});
  Building(1, -5000, -4000, 6000, 5000, 9000, Colour(255, 235, 200));
  ASSERT_TRUE(BuildLayerParts(work, 1).ok());
  const QImage im = Draw(1);
  Compare(im, "parts_sloping_site.png");
  EXPECT_EQ(Pixel(im, 2000, 2500), static_cast<gdi::Rgb>(0xFFEBC8));  // the roof over the site's middle
}

TEST_F(PartsReference, APictureObjectShowsItsElevation) {
  // Layer 2 holds a raised site and two buildings; layer 1 a picture of it,
  // seen from the south (a little east), referring to the lower building's
  // south wall (plane 1).
  Site(2, {{-18000, -12000, 0}, {18000, -12000, 1500}, {18000, 12000, 1500}});
  Site(2, {{-18000, -12000, 0}, {18000, 12000, 1500}, {-18000, 12000, 0}});
  Building(2, -12000, -6000, 0, 4000, 6000, Colour(255, 235, 200));
  Building(2, 2000, -2000, 12000, 8000, 12000, Colour(200, 220, 255));
  const int32_t pic = AddObject("Picture", {{"LayerNo", 1}, {"PData", 2}, {"PA_X", 0.0f}, {"PA_Y", 200.0f}, {"PRef", 1},
                                            {"PicScale", 200}, {"Cap", QStringLiteral("南側立面")},
                                            {"PRect_Left", 60.0f}, {"PRect_Top", 60.0f}, {"Pos", 0}});
  AddListRow("LB(1)", 11, pic);
  ASSERT_TRUE(BuildPictureParts(work, 2, pic, MarginFrame{}).ok());
  const QImage im = Draw(1);
  Compare(im, "parts_picture_elevation.png");
}
