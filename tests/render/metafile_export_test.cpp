#include <gtest/gtest.h>

#include <cstring>

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryDir>

#include "model/rowaccess.h"
#include "render/metafile_export.h"
#include "drawing_fixture.h"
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
