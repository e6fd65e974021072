#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>

#include "model/value_lists.h"
#include "platform/gdi/fonts.h"
#include "platform/gdi/painter_dc.h"
#include "model/rowaccess.h"
#include "platform/vb/vb.h"
#include "render/layer_drawing.h"
#include "render/metafile_export.h"
#include "platform/emf/emf_dc.h"
#include "render/object_renderers.h"
#include "render/primitives.h"
#include "drawing_fixture.h"
#include "emf_readers.h"

using namespace hgn;
using hgn::testing::DrawingDb;
using hgn::testing::EmfReader;
using hgn::testing::Fields;

namespace {

using hgn::testing::Rgb;

QString ObjectsReferencePath() {
  return QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("reference/object_kinds.png"));
}

// A site of two triangles with a two-storey building and a penthouse, roads
// on two sides, three measurement points, a shadow compass and a plain north
// arrow, and an elevation of the building in a picture with its heights.
// Scale 1/200 on A3: one metre is 5 paper mm, 15 pixels.
class ObjectReference : public DrawingDb {
 protected:
  void AddPart(const std::string& table, int16_t knd, int32_t dms, std::array<PointXY, 4> p,
               std::array<int16_t, 4> dstyle, std::array<float, 4> z = {0, 0, 0, 0}) {
    if (!work.TableExists(table)) {
      ASSERT_TRUE(db::CreateTableFromTemplate(work, table, "Part").ok());
    }
    auto rs = work.OpenTable(table);
    ASSERT_TRUE(rs.ok());
    ASSERT_TRUE(rs->Append({{"Dms", dms}, {"Knd", knd}, {"DStyle(1)", dstyle[0]}, {"DStyle(2)", dstyle[1]},
                            {"DStyle(3)", dstyle[2]}, {"DStyle(4)", dstyle[3]}, {"Pt(1)_X", p[0].X},
                            {"Pt(1)_Y", p[0].Y}, {"Pt(2)_X", p[1].X}, {"Pt(2)_Y", p[1].Y}, {"Pt(3)_X", p[2].X},
                            {"Pt(3)_Y", p[2].Y}, {"Pt(4)_X", p[3].X}, {"Pt(4)_Y", p[3].Y}, {"Zp(1)", z[0]},
                            {"Zp(2)", z[1]}, {"Zp(3)", z[2]}, {"Zp(4)", z[3]}, {"a_Z", 1.0f}})
                    .ok());
  }

  void BuildLayer() {
    Conv().LayerScale = 200;
    const double observed = vb::ToOleDate(QDateTime(QDate(2024, 12, 21), QTime(14, 5), Qt::UTC));
    SetFields("Layer", 0, {{"LayerScale", 200}, {"Azimuth", 15.0f}, {"GL", 300.0f}, {"Zf", false}});
    SetFields("Shade", 0, {{"ObservedTime", observed}, {"Latitude", 35.68f}, {"Longitude", 139.77f}});
    auto list = [&](int16_t obj, int32_t row) {
      AddListRow("LB(1)", obj, row);
      listed.emplace_back(obj, row);
    };

    // The site: two triangles, corners counter-clockwise, with their side
    // lengths and boundary captions.
    const Fields site = {{"KColor", Rgb(0, 100, 0)}, {"KStyle(1)", 1}, {"KStyle(2)", 1}, {"KStyle(3)", 1},
                         {"KWidth(1)", 4}, {"KWidth(2)", 4}, {"KWidth(3)", 4}, {"KBStyle", 1},
                         {"KBColor", Rgb(225, 245, 215)}, {"KFStyle", 0}, {"KRColor", Rgb(0, 90, 0)},
                         {"KFColor", Rgb(0, 90, 0)}, {"Fn", "ＭＳ Ｐゴシック"}, {"Sz", 9.0f}, {"PBStyle", 0},
                         {"LayerNo", 1}, {"Disp", true}};
    auto plot = [&](PointXY a, PointXY b, PointXY c, Fields more) {
      Fields f = {{"Pt(1)_X", a.X}, {"Pt(1)_Y", a.Y}, {"Pt(2)_X", b.X}, {"Pt(2)_Y", b.Y}, {"Pt(3)_X", c.X},
                  {"Pt(3)_Y", c.Y}};
      f.insert(f.end(), site.begin(), site.end());
      f.insert(f.end(), more.begin(), more.end());
      return AddObject("Plot", f);
    };
    const PointXY sw{-32000, -10000}, se{-6000, -10000}, ne{-6000, 10000}, nw{-32000, 10000};
    const int32_t a = plot(sw, se, ne, {{"KSiDisp(1)", true}, {"KSiDisp(2)", true}, {"KSiDisp(3)", true},
                                        {"KCap(1)", 2}, {"KCap(2)", 2}, {"KStyle(3)", 3}, {"KWidth(3)", 1}});
    const int32_t b = plot(sw, ne, nw, {{"KSiDisp(2)", true}, {"KSiDisp(3)", true}, {"KCap(2)", 1}, {"KCap(3)", 1},
                                        {"KLabDisp", true}, {"Cap", "敷地"}, {"KHiDisp", true}});
    AddPart("Ly1Part", 5, a, {sw, se, ne, sw}, {1, 2, 0, 0});
    AddPart("Ly1Part", 5, b, {sw, ne, nw, sw}, {0, 2, 3, 0});
    list(5, a);
    list(5, b);

    // The building and its penthouse.
    auto plane = [&](std::array<PointXY, 4> p, float h, Fields more) {
      Fields f = {{"Pt(1)_X", p[0].X}, {"Pt(1)_Y", p[0].Y}, {"Pt(2)_X", p[1].X}, {"Pt(2)_Y", p[1].Y},
                  {"Pt(3)_X", p[2].X}, {"Pt(3)_Y", p[2].Y}, {"Pt(4)_X", p[3].X}, {"Pt(4)_Y", p[3].Y},
                  {"Zp(1)", h},        {"Zp(2)", h},        {"Zp(3)", h},        {"Zp(4)", h},
                  {"a_Z", 1.0f},       {"DColor", Rgb(0, 0, 0)}, {"DStyle", 1}, {"BWidth", 4},
                  {"LayerNo", 1},      {"Disp", true}};
      f.insert(f.end(), more.begin(), more.end());
      return AddObject("Plane", f);
    };
    const std::array<PointXY, 4> roof = {PointXY{-26000, -5000}, PointXY{-12000, -5000}, PointXY{-12000, 5000},
                                         PointXY{-26000, 5000}};
    const std::array<PointXY, 4> top = {PointXY{-21000, -2000}, PointXY{-17000, -2000}, PointXY{-17000, 2000},
                                        PointXY{-21000, 2000}};
    const int32_t main = plane(roof, 9000, {{"BStyle", 1}, {"BColor", Rgb(235, 235, 235)}, {"FStyle", 4},
                                            {"FColor", Rgb(150, 150, 150)}});
    const int32_t pent = plane(top, 12000, {{"BStyle", 1}, {"BColor", Rgb(200, 200, 200)}, {"FStyle", 0}});
    AddPart("Ly1Part", 7, main, roof, {1, 2, 3, 4});
    AddPart("Ly1Part", 7, pent, top, {1, 2, 3, 4});

    // Roads beside the site: south (dash-dot) and east.
    const Fields road = {{"RColor", Rgb(90, 90, 90)}, {"BWidth", 4}, {"LayerNo", 1}, {"Disp", true}};
    auto addRoad = [&](PointXY p, PointXY q, int16_t style) {
      Fields f = {{"Pt(1)_X", p.X}, {"Pt(1)_Y", p.Y}, {"Pt(2)_X", q.X}, {"Pt(2)_Y", q.Y}, {"RStyle", style}};
      f.insert(f.end(), road.begin(), road.end());
      list(6, AddObject("Road", f));
    };
    addRoad({-34000, -16000}, {-4000, -16000}, 4);
    addRoad({0, -12000}, {0, 12000}, 1);

    // Measurement points with their captions.
    const Fields mark = {{"mSz", 3.0f}, {"DColor", Rgb(200, 0, 0)}, {"Fn", "ＭＳ Ｐゴシック"}, {"Sz", 9.0f},
                         {"FColor", Rgb(200, 0, 0)}, {"FBStyle", 1}, {"FBColor", Rgb(255, 255, 255)},
                         {"LayerNo", 1}, {"Disp", true}};
    auto addMarker = [&](PointXY p, int16_t form, const char* cap, int16_t pos) {
      Fields f = {{"Pt(1)_X", p.X}, {"Pt(1)_Y", p.Y}, {"DForm", form}, {"Cap", cap}, {"DPos", pos}};
      f.insert(f.end(), mark.begin(), mark.end());
      list(9, AddObject("Marker", f));
    };
    addMarker({-37000, 0}, 0, "測点1", 0);
    addMarker({-19000, 15000}, 1, "測点2", 0);
    addMarker({-19000, -21000}, 4, "測点3", 1);

    // A shadow compass turned with north, and a plain arrow.
    const Fields compass = {{"CColor", Rgb(0, 0, 160)}, {"CFColor", Rgb(0, 0, 160)}, {"CBColor", Rgb(255, 255, 255)},
                            {"CBStyle", 0}, {"Cap", 1}, {"Fn", "ＭＳ Ｐゴシック"}, {"Sz", 10.5f}, {"LayerNo", 1},
                            {"Disp", true}};
    auto addCompass = [&](float x, float y, float len, int16_t style) {
      Fields f = {{"Pt_X", x}, {"Pt_Y", y}, {"CLeng", len}, {"CStyle", style}};
      f.insert(f.end(), compass.begin(), compass.end());
      list(1, AddObject("Compas", f));
    };
    addCompass(365, 70, 25, 3);
    addCompass(395, 140, 10, 0);

    // The building's elevation: ground section on the left, the building and
    // its penthouse; the extent's middle at the origin.
    const int32_t pic = AddObject("Picture", {{"PRect_Left", 235.0f}, {"PRect_Top", 170.0f}, {"PRect_Right", 410.0f},
                                              {"PRect_Bottom", 285.0f}, {"BStyle", 1}, {"Cap", "南側"},
                                              {"PicScale", 200}, {"PA_X", 0.0f}, {"PRef", main}, {"PData", 1},
                                              {"LayerNo", 1}, {"Disp", true}});
    const std::string part = "Part(" + std::to_string(pic) + ")";
    const float dx = 3000, dy = -6000;
    auto at = [&](float x, float y) { return PointXY{x + dx, y + dy}; };
    AddPart(part, 12, 0, {at(-12000, 0), at(-6000, 0), at(-6000, 600), at(-12000, 300)}, {1, 2, 3, 4});
    AddPart(part, 7, main, {at(-6000, 0), at(6000, 0), at(6000, 9000), at(-6000, 9000)}, {1, 2, 3, 4});
    AddPart(part, 7, pent, {at(-2000, 9000), at(2000, 9000), at(2000, 12000), at(-2000, 12000)}, {1, 2, 3, 4});
    list(11, pic);
  }

  // The renderers' services: the value lists and a fixed shadow angle.
  static void OpenServices(std::optional<RenderServices>& out) {
    auto lists = ValueLists::Open();
    ASSERT_TRUE(lists.ok()) << lists.message().toStdString();
    out.emplace(StandardRenderServices(std::make_shared<ValueLists>(std::move(lists).value()),
                                       [](double, float, float) { return 35.9f; }));
  }

  // The layer built on a landscape sheet, as it is exported, and the services.
  void PrepareExport(std::optional<RenderServices>& services) {
    gdi::InstallFontSubstitutions();
    BuildLayer();
    SetFields("Project", 0, {{"PaperForm", 1}});
    OpenServices(services);
  }

  // The objects of the layer's list, in order.
  std::vector<std::pair<int16_t, int32_t>> listed;
};

}  // namespace

TEST_F(ObjectReference, EveryKindOfTheLayerMatchesItsReference) {
  gdi::InstallFontSubstitutions();
  BuildLayer();
  std::optional<RenderServices> opened;
  ASSERT_NO_FATAL_FAILURE(OpenServices(opened));
  const RenderServices& services = *opened;
  QImage im(1260, 891, QImage::Format_RGB32);
  im.fill(0xFFFFFFFF);
  {
    gdi::ImageDc dc(im);
    ASSERT_TRUE(DrawLayer(dc, work, 1, services).ok());
  }
  const QString path = ObjectsReferencePath();
  if (qEnvironmentVariableIsSet("HGN_UPDATE_REFERENCE")) {
    ASSERT_TRUE(im.save(path)) << path.toStdString();
    return;
  }
  QImage ref(path);
  ASSERT_FALSE(ref.isNull()) << path.toStdString();
  EXPECT_EQ(im, ref.convertToFormat(QImage::Format_RGB32));
  // The site's back inside the triangle, the building's back over it.
  auto pixel = [&](float x, float y) {
    PointXY p{x, y};
    RealToZmn(p);
    return im.pixel(PxX(p.X), PxY(p.Y)) & 0xFFFFFF;
  };
  EXPECT_EQ(pixel(-29000, 8000), 0xE1F5D7u);
  EXPECT_EQ(pixel(-19000, 1000), 0xC8C8C8u);
}

// The same layer exported as a metafile of the A3 sheet. With HGN_EMF_LAYER
// set, the file is written there to look at in other programs (the readers'
// own check is ExportedInReaders below).
TEST_F(ObjectReference, ExportedLayerIsACompleteMetafile) {
  std::optional<RenderServices> opened;
  ASSERT_NO_FATAL_FAILURE(PrepareExport(opened));
  const RenderServices& services = *opened;
  const ConvState before = Conv();
  auto bytes = LayerEmfBytes(work, 1, services);
  ASSERT_TRUE(bytes.ok()) << bytes.message().toStdString();
  EXPECT_EQ(Conv().DevExtX, before.DevExtX);
  EXPECT_EQ(Conv().DeviceTpp, before.DeviceTpp);
  // Header first, end record last, and the texts of every kind inside.
  ASSERT_GE(bytes->size(), 108);
  uint32_t first = 0, last = 0;
  std::memcpy(&first, bytes->constData(), 4);
  std::memcpy(&last, bytes->constData() + bytes->size() - 20, 4);
  EXPECT_EQ(first, 1u);
  EXPECT_EQ(last, 14u);
  for (const char* text : {"測点2", "南側   1/200", "における影の方向", "隣地境界線 26,000"}) {
    const QString t = QString::fromUtf8(text);
    const QByteArray utf16(reinterpret_cast<const char*>(t.utf16()), static_cast<qsizetype>(t.size() * 2));
    EXPECT_TRUE(bytes->contains(utf16)) << text;
  }
  const QByteArray out = qgetenv("HGN_EMF_LAYER");
  if (!out.isEmpty()) {
    EXPECT_TRUE(emf::WriteEmfFile(QString::fromLocal8Bit(out), *bytes));
  }
}

// ---- The exported pictures in other programs ---------------------------------

namespace {

// The program's own drawing on an image, noting where it paints hatches.
class HatchNotingDc final : public gdi::ImageDc {
 public:
  HatchNotingDc(QImage& image, QRegion& hatched) : gdi::ImageDc(image), hatched_(hatched) {}
  void FillRgn(const gdi::Region& region, const gdi::Brush& brush) override {
    if (brush.style == gdi::BrushStyle::Hatch) hatched_ += region.qt();
    gdi::ImageDc::FillRgn(region, brush);
  }

 private:
  QRegion& hatched_;
};

// Pixels of either drawing that may differ beyond anti-aliasing: the readers
// set the texts in fonts of their own and LibreOffice paints hatches plain
// (both allowed for), so a few per cent differ where everything is drawn; a
// reader that leaves out the fills differs in most of them.
constexpr double kReaderThreshold = 0.15;

// The folder for a reader's files: kept under HGN_EMF_READERS_OUT when it is
// set (to look at the pictures), else a temporary one.
class ReaderFolder {
 public:
  explicit ReaderFolder(const QString& name) {
    const QString keep = qEnvironmentVariable("HGN_EMF_READERS_OUT");
    if (keep.isEmpty()) {
      path_ = temp_.path();
    } else {
      path_ = QDir(keep).filePath(name);
      QDir().mkpath(path_);
    }
  }
  [[nodiscard]] const QString& path() const { return path_; }
  [[nodiscard]] QString file(const QString& name) const { return QDir(path_).filePath(name); }

 private:
  QTemporaryDir temp_;
  QString path_;
};

// Converts the metafile with the reader and compares its picture with ours;
// skips when the reader is not installed.
void ExpectReaderDrawsAsTheProgram(EmfReader reader, const QByteArray& emf, const QImage& ours,
                                   const QRegion& hatched, const QString& name) {
  const ReaderFolder folder(name + QLatin1Char('-') + hgn::testing::ReaderName(reader).toLower());
  const hgn::testing::ReaderRun run = hgn::testing::ConvertWithReader(reader, emf, folder.path());
  if (!run.present)
    GTEST_SKIP() << hgn::testing::ReaderName(reader).toStdString()
                 << " is not installed: how it draws our metafiles is not checked.";
  ASSERT_FALSE(run.image.isNull()) << run.error.toStdString();
  const hgn::testing::PictureComparison c = hgn::testing::CompareWithReader(ours, run.image, hatched);
  ours.save(folder.file(QStringLiteral("program.png")));
  c.aligned.save(folder.file(QStringLiteral("reader.png")));
  c.marked.save(folder.file(QStringLiteral("differing.png")));
  EXPECT_LT(c.share, kReaderThreshold) << c.differing << " of " << c.ink << " drawn pixels differ; see "
                                       << folder.path().toStdString() << " (HGN_EMF_READERS_OUT keeps it)";
  std::printf("%s: %lld of %lld drawn pixels differ (%.1f %%)\n", name.toStdString().c_str(),
              static_cast<long long>(c.differing), static_cast<long long>(c.ink), 100.0 * c.share);
}

}  // namespace

class ExportedInReaders : public ObjectReference, public ::testing::WithParamInterface<EmfReader> {};

// The exported layer, converted by the reader, shows what the program draws
// of the same sheet: fills, hatches, frames, lines and texts.
TEST_P(ExportedInReaders, LayerLooksAsTheProgramDrawsIt) {
  std::optional<RenderServices> opened;
  ASSERT_NO_FATAL_FAILURE(PrepareExport(opened));
  const RenderServices& services = *opened;
  auto bytes = LayerEmfBytes(work, 1, services);
  ASSERT_TRUE(bytes.ok()) << bytes.message().toStdString();

  // The same sheet drawn by the program: one logical unit of the metafile is
  // one pixel.
  auto sheet = ExportSheet(work);
  ASSERT_TRUE(sheet.ok());
  const double hmmPerPixel = 2540.0 / emf::kReferenceDpi;
  QImage ours(static_cast<int>(std::ceil(sheet->frame.right / hmmPerPixel)),
              static_cast<int>(std::ceil(sheet->frame.bottom / hmmPerPixel)), QImage::Format_RGB32);
  ours.fill(Qt::white);
  QRegion hatched;
  {
    MetafileConvScope scope(*sheet);
    HatchNotingDc dc(ours, hatched);
    ASSERT_TRUE(DrawOtherLayers(dc, work, 1, services).ok());
    ASSERT_TRUE(DrawLayer(dc, work, 1, services).ok());
  }
  EXPECT_FALSE(hatched.isEmpty());  // the building's hatch is part of the check
  ExpectReaderDrawsAsTheProgram(GetParam(), *bytes, ours, hatched, QStringLiteral("layer"));
}

// The clipboard picture of every object of the layer (the planes are not
// copied) shows its fills in the reader as in the picture's image form.
TEST_P(ExportedInReaders, ClipboardPictureLooksAsItsImage) {
  gdi::InstallFontSubstitutions();
  BuildLayer();
  std::optional<RenderServices> opened;
  ASSERT_NO_FATAL_FAILURE(OpenServices(opened));
  const RenderServices& services = *opened;
  {
    auto sel = work.OpenTable("FcsObj");
    ASSERT_TRUE(sel.ok());
    for (const auto& [kind, row] : listed)
      ASSERT_TRUE(AddFcsRow(*sel, kind, static_cast<int16_t>(row), 0, 0, {}, {}).ok());
  }
  ASSERT_TRUE(CopyEmfToClipboard(work, 1, services).ok());
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(mime, nullptr);
  const QByteArray emf = mime->data(QStringLiteral("image/x-emf"));
  const QImage image = qvariant_cast<QImage>(mime->imageData());
  ASSERT_FALSE(emf.isEmpty());
  ASSERT_FALSE(image.isNull());
  // The penthouse's grey in the elevation is among what is compared.
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  EXPECT_GT(std::count(reinterpret_cast<const QRgb*>(rgb.constBits()),
                       reinterpret_cast<const QRgb*>(rgb.constBits()) + rgb.width() * rgb.height(),
                       qRgb(200, 200, 200)),
            2000);
  // Where the drawing paints hatches, in the picture's pixels: the picture
  // starts at the metafile's bounds.
  auto sheet = ExportSheet(work);
  ASSERT_TRUE(sheet.ok());
  QImage scratch(2000, 2000, QImage::Format_RGB32);
  QRegion hatched;
  {
    MetafileConvScope scope(*sheet);
    HatchNotingDc dc(scratch, hatched);
    ASSERT_TRUE(DrawCopiedObjects(dc, work, 1, services).ok());
  }
  int32_t left = 0, top = 0;
  std::memcpy(&left, emf.constData() + 8, 4);
  std::memcpy(&top, emf.constData() + 12, 4);
  hatched.translate(-left, -top);
  EXPECT_FALSE(hatched.isEmpty());  // the elevation's hatch
  ExpectReaderDrawsAsTheProgram(GetParam(), emf, rgb, hatched,
                                QStringLiteral("clipboard"));
}

INSTANTIATE_TEST_SUITE_P(Readers, ExportedInReaders,
                         ::testing::Values(EmfReader::LibreOffice, EmfReader::Inkscape),
                         [](const ::testing::TestParamInfo<EmfReader>& info) {
                           return hgn::testing::ReaderName(info.param).toStdString();
                         });
