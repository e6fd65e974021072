#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>

#include "model/rowaccess.h"
#include "platform/emf/emf_dc.h"
#include "platform/emf_walker.h"
#include "platform/gdi/painter_dc.h"
#include "render/layer_drawing.h"
#include "render/metafile_export.h"
#include "drawing_fixture.h"
#include "emf_readers.h"
#include "object_test_support.h"

using namespace hgn;
using namespace hgn::testing;

namespace {

struct EmfRecord {
  uint32_t type = 0;
  QByteArray data;
  int32_t I32(int at) const {
    int32_t v = 0;
    std::memcpy(&v, data.constData() + at, 4);
    return v;
  }
};

std::vector<EmfRecord> Records(const QByteArray& file) {
  std::vector<EmfRecord> out;
  int at = 0;
  while (at + 8 <= file.size()) {
    uint32_t type = 0, size = 0;
    std::memcpy(&type, file.constData() + at, 4);
    std::memcpy(&size, file.constData() + at + 4, 4);
    if (size < 8 || at + static_cast<int>(size) > file.size()) break;
    out.push_back(EmfRecord{type, file.mid(at, static_cast<int>(size))});
    at += static_cast<int>(size);
  }
  return out;
}

struct Page {
  int32_t frame[4] = {};
  int32_t window[2] = {};
  int32_t viewport[2] = {};
};

Page PageOf(const QByteArray& file) {
  Page p;
  for (const EmfRecord& r : Records(file)) {
    if (r.type == 1)
      for (int i = 0; i < 4; ++i) p.frame[i] = r.I32(24 + 4 * i);
    if (r.type == 9) p.window[0] = r.I32(8), p.window[1] = r.I32(12);
    if (r.type == 11) p.viewport[0] = r.I32(8), p.viewport[1] = r.I32(12);
  }
  return p;
}

bool SameState(const ConvState& a, const ConvState& b) {
  return a.DevExtX == b.DevExtX && a.DevExtY == b.DevExtY && a.PaperW == b.PaperW && a.PaperH == b.PaperH &&
         a.LayerScale == b.LayerScale && a.DeviceTpp == b.DeviceTpp && a.ScreenTpp == b.ScreenTpp &&
         a.PenScale == b.PenScale && a.OriginLeft == b.OriginLeft && a.OriginTop == b.OriginTop;
}

class FakeExportUi : public MetafileExportUi {
 public:
  QString answer;  // empty: cancel
  std::vector<EmfSaveDialogSetup> shown;
  std::vector<QString> messages;
  bool RunSaveDialog(const EmfSaveDialogSetup& setup, QString& fileName) override {
    shown.push_back(setup);
    fileName = answer;
    return !answer.isEmpty();
  }
  void MsgShow(const QString& text) override { messages.push_back(text); }
};

class Export : public DrawingDb {
 protected:
  // The state while drawing, and the layers drawn, by a stand-in of the parts.
  RenderServices Recording() {
    RenderServices s;
    s.DrawLayerParts = [this](gdi::Dc&, db::Database&, int16_t layer, bool, bool) {
      layers.push_back(layer);
      during = Conv();
      return db::Ok();
    };
    s.DrawMarkerObj = [this](gdi::Dc&, db::Database&, int32_t row, bool) {
      markers.push_back(row);
      return db::Ok();
    };
    return s;
  }
  std::vector<int16_t> layers;
  std::vector<int32_t> markers;
  ConvState during;
};

}  // namespace

TEST_F(Export, SheetFrameAndExtentsByPaperForm) {
  struct Case {
    int16_t w, h, form;
    Page page;
  } cases[] = {
      {210, 297, 0, {{0, 0, 21000, 29700}, {2100, 2970}, {2100, 2970}}},
      {210, 297, 1, {{0, 0, 29700, 21000}, {2970, 2100}, {2970, 2100}}},
      {420, 297, 0, {{0, 0, 29700, 42000}, {2970, 4200}, {2970, 4200}}},
      {420, 297, 5, {{0, 0, 42000, 29700}, {4200, 2970}, {4200, 2970}}},
  };
  for (const Case& c : cases) {
    Conv().PaperW = c.w;
    Conv().PaperH = c.h;
    SetFields("Project", 0, {{"PaperForm", c.form}});
    auto bytes = LayerEmfBytes(work, 1, NoRenderServices());  // a layer with no objects
    ASSERT_TRUE(bytes.ok());
    const Page p = PageOf(*bytes);
    EXPECT_EQ(std::vector<int32_t>(p.frame, p.frame + 4), std::vector<int32_t>(c.page.frame, c.page.frame + 4))
        << c.w << "x" << c.h << " " << c.form;
    EXPECT_EQ(p.window[0], c.page.window[0]);
    EXPECT_EQ(p.window[1], c.page.window[1]);
    EXPECT_EQ(p.viewport[0], c.page.viewport[0]);
    EXPECT_EQ(p.viewport[1], c.page.viewport[1]);
  }
}

TEST_F(Export, ConversionStateSwitchedWhileDrawingAndRestoredAfter) {
  Conv().PaperW = 210;
  Conv().PaperH = 297;
  SetFields("Project", 0, {{"PaperForm", 0}});
  SetFields("Layer", 0, {{"DispLayer(2)", true}});
  const ConvState before = Conv();
  ASSERT_TRUE(LayerEmfBytes(work, 1, Recording()).ok());
  EXPECT_TRUE(SameState(Conv(), before));
  // Layer 2 beneath, layer 1 on top.
  EXPECT_EQ(layers, (std::vector<int16_t>{2, 1}));
  EXPECT_EQ(during.DevExtX, 11906);  // 210 mm in twips through 1/960 inch
  EXPECT_EQ(during.DevExtY, 16838);
  EXPECT_EQ(during.DeviceTpp, PtSet(15, 15));
  EXPECT_FLOAT_EQ(during.PenScale, 1.0f / 3);
  // The same after the clipboard picture, and after a failing drawing.
  ASSERT_TRUE(CopyEmfToClipboard(work, 1, Recording()).ok());
  EXPECT_TRUE(SameState(Conv(), before));
  RenderServices failing;
  failing.DrawLayerParts = [](gdi::Dc&, db::Database&, int16_t, bool, bool) {
    return db::Status::Error(QStringLiteral("broken"));
  };
  EXPECT_FALSE(LayerEmfBytes(work, 1, failing).ok());
  EXPECT_TRUE(SameState(Conv(), before));
}

TEST_F(Export, ExportThroughTheSaveDialog) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  FakeExportUi ui;
  // Cancelled: nothing written, nothing said.
  ASSERT_TRUE(ExportLayerEmf(work, 1, ui, NoRenderServices()).ok());
  ASSERT_EQ(ui.shown.size(), 1u);
  const EmfSaveDialogSetup& s = ui.shown[0];
  EXPECT_EQ(s.FileTitle, QStringLiteral("ﾚｲﾔ1.emf"));
  EXPECT_EQ(s.Filter, QStringLiteral("拡張メタファイル (*.emf)|*.emf"));
  EXPECT_EQ(s.Caption, QStringLiteral("ﾌｧｲﾙ名を付けて保存"));
  EXPECT_EQ(s.FolderLabel, QStringLiteral("保存する場所(&I):"));
  EXPECT_EQ(s.OkCaption, QStringLiteral("保存(&S)"));
  EXPECT_EQ(s.OkHelpTopic, 1046);
  EXPECT_EQ(s.KindHelpTopic, 1044);
  EXPECT_EQ(s.FilterIndex, 1);
  EXPECT_FALSE(s.InitDir.endsWith(QLatin1Char('/')));
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());

  ui.answer = dir.filePath(QStringLiteral("ﾚｲﾔ1.emf"));
  ASSERT_TRUE(ExportLayerEmf(work, 1, ui, NoRenderServices()).ok());
  QFile f(ui.answer);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  EXPECT_EQ(Records(bytes).front().type, 1u);
  EXPECT_EQ(Records(bytes).back().type, 14u);  // complete
  EXPECT_TRUE(ui.messages.empty());

  // A folder that does not exist: the program's message, a failure, no file.
  ui.answer = dir.filePath(QStringLiteral("missing/x.emf"));
  const db::Status failed = ExportLayerEmf(work, 1, ui, NoRenderServices());
  EXPECT_FALSE(failed.ok());
  EXPECT_EQ(ui.messages, (std::vector<QString>{db::kUnexpectedError}));
  EXPECT_FALSE(QFile::exists(ui.answer));
}

TEST(ExportName, ProposedFromTheLayerName) {
  struct Case {
    const char* layer;
    const char* proposed;
  } cases[] = {{"ﾚｲﾔ1", "ﾚｲﾔ1.emf"}, {"plan.v2", "plan.v2"}, {"平面図", "平面図.emf"}, {"", ".emf"}};
  for (const Case& c : cases) EXPECT_EQ(ProposedEmfName(QString::fromUtf8(c.layer)), QString::fromUtf8(c.proposed));
}

TEST_F(Export, CopiedObjectsInSelectionOrderWithoutMembersAndPlanes) {
  const int32_t m1 = AddObject("Marker", {{"LayerNo", 1}});
  const int32_t m2 = AddObject("Marker", {{"LayerNo", 1}});
  const int32_t member = AddLine({0, 0}, {1000, 0}, {{"LColor", 5}});
  const int32_t free = AddLine({0, 0}, {1000, 1000}, {{"LColor", 6}});
  AddPath({{2, member}});
  const int32_t plane = AddObject("Plane", {{"LayerNo", 1}});
  auto sel = work.OpenTable("FcsObj");
  ASSERT_TRUE(sel.ok());
  const std::array<PointXY, 4> pts{};
  const std::array<float, 4> zs{};
  for (auto [kind, row] : std::vector<std::pair<int16_t, int32_t>>{{9, m2}, {2, member}, {7, plane}, {2, free}, {9, m1}})
    ASSERT_TRUE(AddFcsRow(*sel, kind, static_cast<int16_t>(row), 0, 0, pts, zs).ok());
  FakeDc dc;
  ASSERT_TRUE(DrawCopiedObjects(dc, work, 1, Recording()).ok());
  EXPECT_EQ(markers, (std::vector<int32_t>{m2, m1}));
  size_t memberLines = 0, freeLines = 0;
  for (const DcCall& c : dc.Only("LineTo")) {
    memberLines += c.pen.color == 5;
    freeLines += c.pen.color == 6;
  }
  EXPECT_EQ(memberLines, 0u);
  EXPECT_GT(freeLines, 0u);
  EXPECT_TRUE(layers.empty());  // no layer parts

  // On the clipboard: the metafile without a frame, and the two other forms.
  ASSERT_TRUE(CopyEmfToClipboard(work, 1, Recording()).ok());
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(mime, nullptr);
  const QByteArray emf = mime->data(QStringLiteral("image/x-emf"));
  ASSERT_FALSE(emf.isEmpty());
  EXPECT_TRUE(mime->hasImage());
  EXPECT_FALSE(mime->data(QStringLiteral("image/svg+xml")).isEmpty());
}

// ---- The derived lines of an exported layer in other programs -----------------

namespace {

// A line colour of the layer and what draws in it.
struct LineColour {
  const char* what;
  gdi::Rgb rgb;
};

// The colours of the derived lines drawn below, all different (the program's
// colour table gives some levels the colour of a measurement line; those
// levels are left out).
constexpr LineColour kLineColours[] = {
    {"assumed boundary", gdi::MakeRgb(128, 0, 0)},      {"5 m line", gdi::MakeRgb(0, 128, 128)},
    {"10 m line", gdi::MakeRgb(0, 0, 255)},             {"equal time, level 4", gdi::MakeRgb(255, 0, 0)},
    {"equal time, level 6", gdi::MakeRgb(128, 0, 128)}, {"time shadow, level 2", gdi::MakeRgb(0, 255, 0)},
    {"time shadow, level 10", gdi::MakeRgb(255, 0, 255)},
};

// How much of colour c the pixel shows laid over white, from 0 (none, or
// another colour) to 1 (the colour itself). A reader that smooths a thin line
// draws it lighter over two pixels where another draws it sharp in one; the
// amounts of the line come out alike.
double StrengthOfColour(QRgb p, gdi::Rgb c) {
  const int want[3] = {gdi::RedOf(c), gdi::GreenOf(c), gdi::BlueOf(c)};
  const int got[3] = {qRed(p), qGreen(p), qBlue(p)};
  double num = 0, den = 0;
  for (int i = 0; i < 3; ++i) {
    num += (255.0 - got[i]) * (255.0 - want[i]);
    den += (255.0 - want[i]) * (255.0 - want[i]);
  }
  const double strength = den == 0 ? 0 : num / den;
  if (strength < 0.2) return 0;
  for (int i = 0; i < 3; ++i)
    if (std::fabs(got[i] - (255.0 - strength * (255.0 - want[i]))) > 28) return 0;
  return std::min(strength, 1.0);
}

// The pixels of the colour in the picture, each counted by its strength.
double PixelsOfColour(const QImage& image, gdi::Rgb c) {
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  double n = 0;
  for (int y = 0; y < rgb.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    for (int x = 0; x < rgb.width(); ++x) n += StrengthOfColour(line[x], c);
  }
  return n;
}

using Seg = std::array<float, 4>;

std::vector<Seg> ClosedRect(float l, float b, float r, float t) {
  return {{l, b, r, b}, {r, b, r, t}, {r, t, l, t}, {l, t, l, b}};
}

std::vector<Seg> ClosedEllipse(float cx, float cy, float a, float b) {
  std::vector<Seg> s;
  for (int i = 0; i < 36; ++i) {
    const double t0 = i * 2 * M_PI / 36, t1 = (i + 1) * 2 * M_PI / 36;
    s.push_back({static_cast<float>(cx + a * std::cos(t0)), static_cast<float>(cy + b * std::sin(t0)),
                 static_cast<float>(cx + a * std::cos(t1)), static_cast<float>(cy + b * std::sin(t1))});
  }
  return s;
}

// The folder of a reader's files: kept under HGN_EMF_READERS_OUT when it is
// set (to look at the pictures), else a temporary one.
QString ReaderFolderPath(const QTemporaryDir& temp, const QString& name) {
  const QString keep = qEnvironmentVariable("HGN_EMF_READERS_OUT");
  const QString path = QDir(keep.isEmpty() ? temp.path() : keep).filePath(name);
  QDir().mkpath(path);
  return path;
}

class DerivedLinesExport : public DrawingDb {
 protected:
  // A 20 by 15 m site at 1/200 on an A3 sheet: its assumed boundary, the
  // 5 m and 10 m lines, two equal-time lines north of a building and two
  // time shadows, all switched on.
  void BuildLayer() {
    Conv().LayerScale = 200;
    SetFields("Project", 0, {{"PaperForm", 1}});
    SetFields("Layer", 0, {{"LayerScale", 200}, {"BMLDsp", true}, {"MSLDsp", true}, {"MTLDsp", true},
                           {"MsInterval", 1}, {"MLCng", false}, {"SLCng", false}, {"TLCng", false}});
    AddSegments("Ly1ML0", ClosedRect(-10000, -7500, 10000, 7500));
    AddSegments("Ly1ML5", ClosedRect(-15000, -12500, 15000, 12500));
    AddSegments("Ly1ML10", ClosedRect(-20000, -17500, 20000, 17500));
    AddSegments("Ly1MSL4", ClosedEllipse(0, 9000, 17000, 11000));
    AddSegments("Ly1MSL6", ClosedEllipse(0, 7500, 13000, 8000));
    AddSegments("Ly1MTL2", {{-5000, -2000, -22000, 9000}, {-22000, 9000, -12000, 13000}, {-12000, 13000, 5000, 2000}});
    AddSegments("Ly1MTL10", {{5000, -2000, 16000, 10000}, {16000, 10000, 6000, 14000}, {6000, 14000, -5000, 2000}});
  }
};

}  // namespace

// The assumed boundary, the 5 m and 10 m lines, the equal-time lines and the
// time shadows of an exported layer are drawn alike by both readers, colour by
// colour; the metafile sets no pixel on its own (a record some readers skip).
TEST_F(DerivedLinesExport, BothReadersDrawEveryLineColour) {
  BuildLayer();
  auto bytes = LayerEmfBytes(work, 1, NoRenderServices());
  ASSERT_TRUE(bytes.ok()) << bytes.message().toStdString();
  const emftest::File walked = emftest::Walk(*bytes);
  EXPECT_TRUE(walked.faults.empty()) << walked.faults.front();
  EXPECT_TRUE(walked.OfType(emftest::kSetPixelV).empty()) << walked.OfType(emftest::kSetPixelV).size();

  // Every colour is in the program's own picture of the sheet.
  auto sheet = ExportSheet(work);
  ASSERT_TRUE(sheet.ok());
  const double hmmPerPixel = 2540.0 / emf::kReferenceDpi;
  QImage ours(static_cast<int>(std::ceil(sheet->frame.right / hmmPerPixel)),
              static_cast<int>(std::ceil(sheet->frame.bottom / hmmPerPixel)), QImage::Format_RGB32);
  ours.fill(Qt::white);
  {
    MetafileConvScope scope(*sheet);
    gdi::ImageDc dc(ours);
    ASSERT_TRUE(DrawLayer(dc, work, 1, NoRenderServices()).ok());
  }
  for (const LineColour& c : kLineColours) EXPECT_GT(PixelsOfColour(ours, c.rgb), 100) << c.what;

  QTemporaryDir temp;
  ASSERT_TRUE(temp.isValid());
  QImage pictures[2];
  const EmfReader readers[2] = {EmfReader::LibreOffice, EmfReader::Inkscape};
  for (int i = 0; i < 2; ++i) {
    const QString folder = ReaderFolderPath(temp, QStringLiteral("lines-") + ReaderName(readers[i]).toLower());
    const ReaderRun run = ConvertWithReader(readers[i], *bytes, folder);
    if (!run.present)
      GTEST_SKIP() << ReaderName(readers[i]).toStdString()
                   << " is not installed: how the readers draw our lines is not checked.";
    ASSERT_FALSE(run.image.isNull()) << ReaderName(readers[i]).toStdString() << ": " << run.error.toStdString();
    // Laid over the program's sheet, so that both readers' pixels count alike.
    pictures[i] = CompareWithReader(ours, run.image).aligned;
    pictures[i].save(QDir(folder).filePath(QStringLiteral("aligned.png")));
  }
  for (const LineColour& c : kLineColours) {
    const double office = PixelsOfColour(pictures[0], c.rgb);
    const double inkscape = PixelsOfColour(pictures[1], c.rgb);
    const double own = PixelsOfColour(ours, c.rgb);
    std::printf("%-22s program %6.0f  LibreOffice %6.0f  Inkscape %6.0f\n", c.what, own, office, inkscape);
    // Neither reader leaves out or doubles what the program draws...
    EXPECT_GE(office, 0.7 * own) << c.what;
    EXPECT_LE(office, 1.4 * own) << c.what;
    EXPECT_GE(inkscape, 0.7 * own) << c.what;
    EXPECT_LE(inkscape, 1.4 * own) << c.what;
    // ...and they draw alike.
    const double ratio = office == 0 ? 0.0 : inkscape / office;
    EXPECT_GE(ratio, 0.7) << c.what << ": LibreOffice " << office << ", Inkscape " << inkscape;
    EXPECT_LE(ratio, 1.4) << c.what << ": LibreOffice " << office << ", Inkscape " << inkscape;
  }
}
