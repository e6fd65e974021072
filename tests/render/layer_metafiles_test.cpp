/*
 * Checks the recordings kept for a layer by replaying them into small images and probing single
 * pixels. A fake host supplies the rows and draws plain squares in place of real objects. A test
 * sets the shared conversion state to a sheet where one pixel is one millimetre, has a slot or a
 * device drawn through the host, then reads the pixels and, in some tests, the host's call log.
 * The log shows which calls were made and in what order; the pixels show clipping, raster mode and
 * what is left of an earlier recording.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QImage>

#include "geometry/coords.h"
#include "platform/gdi/painter_dc.h"
#include "render/layer_metafiles.h"

using namespace hgn;

namespace {

constexpr QRgb kWhite = 0xFFFFFFFF;

// A 64 x 48 mm sheet at one pixel per millimetre, origin at (20, 30) mm.
void ScreenSheet() {
  // Conv() is shared state, so each test creates a ConvStateGuard before calling this. Starting
  // from a fresh ConvState drops settings left from elsewhere. 64 * 15 units over 64 mm is 15
  // units per millimetre, that is one pixel, so pixel numbers in the tests read as millimetres.
  Conv() = ConvState{};
  Conv().DevExtX = 64 * 15;
  Conv().DevExtY = 48 * 15;
  Conv().PaperW = 64;
  Conv().PaperH = 48;
  Conv().LayerScale = 1;
  Conv().OriginLeft = 20;
  Conv().OriginTop = 30;
}

// Stands in for the working database and the object renderers: every object
// row r is a 4 x 4 pixel square at (4r, 4r), in red.
class FakeHost : public LayerDrawHost {
 public:
  // An empty optional makes the read fail; the default row is a read that succeeded. The same
  // split holds for the selection, where an empty vector means no objects selected and not an
  // error.
  std::optional<LayerFrameRow> frame = LayerFrameRow{};
  std::optional<std::vector<SelectedObjRow>> selected = std::vector<SelectedObjRow>{};
  std::vector<std::string> log;

  std::optional<LayerFrameRow> ReadLayerFrame(int16_t layer) override {
    log.push_back("frame " + std::to_string(layer));
    return frame;
  }
  // Leaves no log entry, unlike the frame read, so expected logs do not show it.
  std::optional<std::vector<SelectedObjRow>> ReadSelectedRows() override { return selected; }
  void DrawLayerWithOthers(gdi::Dc& dc, int16_t layer) override {
    log.push_back("layer " + std::to_string(layer));
    dc.FillRgn(gdi::Region::FromRect(40, 30, 50, 40), gdi::SolidBrush(gdi::MakeRgb(0, 0, 255)));
  }
  void DrawSelectionGrips(gdi::Dc& dc, int16_t layer, bool& boundaryFlag) override {
    log.push_back("grips " + std::to_string(layer));
    boundaryFlag = true;
    dc.FillRgn(gdi::Region::FromRect(1, 1, 3, 3), gdi::SolidBrush(0));
  }
  // The one callback that notes colorFlag in the log; the line, arc and path callbacks ignore it.
  void DrawObjectByKind(gdi::Dc& dc, int16_t, int16_t kind, int32_t row, bool colorFlag) override {
    log.push_back("kind " + std::to_string(kind) + " row " + std::to_string(row) + (colorFlag ? " colour" : " white"));
    Square(dc, row);
  }
  void DrawLineObj(gdi::Dc& dc, int32_t row, bool) override {
    log.push_back("line " + std::to_string(row));
    Square(dc, row);
  }
  void DrawArcObj(gdi::Dc& dc, int32_t row, bool) override {
    log.push_back("arc " + std::to_string(row));
    Square(dc, row);
  }
  void DrawPathObj(gdi::Dc& dc, const gdi::Region& margin, int32_t row, bool) override {
    // Right and bottom are exclusive: a sheet without margins has its edge pixels at 64 and 48, so
    // the log reads 65,49.
    const gdi::RectI b = margin.Bounds();
    log.push_back("path " + std::to_string(row) + " margin " + std::to_string(b.right) + "," + std::to_string(b.bottom));
    Square(dc, row);
  }

  static void Square(gdi::Dc& dc, int32_t row) {
    dc.FillRgn(gdi::Region::FromRect(4 * row, 4 * row, 4 * row + 4, 4 * row + 4), gdi::SolidBrush(gdi::MakeRgb(255, 0, 0)));
  }
};

// The image is taken by value and QImage copies its pixels on the first write, so the caller's
// image stays usable for comparison. The default image is larger than the 64 x 48 sheet, so that
// the edge pixels and those beyond can be read.
QImage Replay(const gdi::Recording& rec, gdi::Rop2 mode = gdi::Rop2::CopyPen, QImage im = {}) {
  if (im.isNull()) {
    im = QImage(70, 55, QImage::Format_RGB32);
    im.fill(kWhite);
  }
  gdi::ImageDc dc(im);
  dc.SetRop2(mode);
  dc.PlayRecording(rec);
  return im;
}

// kWhite has alpha 0xFF, which is what pixel() returns for Format_RGB32, so whole values can be
// compared.
int CountNonWhite(const QImage& im) {
  int n = 0;
  for (int y = 0; y < im.height(); ++y)
    for (int x = 0; x < im.width(); ++x) n += im.pixel(x, y) != kWhite;
  return n;
}

}  // namespace

TEST(LayerMetafiles, DrawingIsRecordedAnewOrEmptied) {
  ConvStateGuard guard;
  ScreenSheet();
  FakeHost host;
  LayerMetafileSet set;
  ZmnMetaMake(set.ZmnMeta[3], host, 3, true);
  ASSERT_FALSE(set.ZmnMeta[3].IsEmpty());
  EXPECT_EQ(Replay(set.ZmnMeta[3]).pixel(45, 35), qRgb(0, 0, 255));
  // The exact match also proves that a full recording does not read the frame row.
  EXPECT_EQ(host.log, (std::vector<std::string>{"layer 3"}));

  ZmnMetaMake(set.ZmnMeta[3], host, 3, false);
  EXPECT_TRUE(set.ZmnMeta[3].IsEmpty());

  bool boundary = false;
  FcsMetaMake(set.FcsMeta[3], host, 3, boundary, true);
  // The flag is set by the host's grips callback and has to reach the caller through the
  // reference.
  EXPECT_TRUE(boundary);
  EXPECT_FALSE(set.FcsMeta[3].IsEmpty());
  FcsMetaMake(set.FcsMeta[3], host, 3, boundary, false);
  EXPECT_TRUE(set.FcsMeta[3].IsEmpty());
}

TEST(LayerMetafiles, AppendingKeepsTheOldDrawingAndClipsToTheMargin) {
  ConvStateGuard guard;
  ScreenSheet();
  FakeHost host;
  gdi::Recording slot;
  // Onto an empty slot: the one object only.
  ASSERT_TRUE(ZmnMetaAddObj(slot, host, 1, 9, 2));
  QImage im = Replay(slot);
  // Row 2 covers pixels 8 to 11 both ways, 4 x 4 = 16. A higher count would mean that the layer's
  // own drawing was recorded too.
  EXPECT_EQ(CountNonWhite(im), 16);
  EXPECT_EQ(im.pixel(9, 9), qRgb(255, 0, 0));

  // Onto the layer's drawing, with a margin that cuts the object at row 9
  // (pixels 36..39) at 37 mm from the left edge.
  ZmnMetaMake(slot, host, 1, true);
  // The margin is measured from the right edge: 64 - 27 = 37. Columns 36 and 37 of the square
  // stay, 38 and 39 are cut. The blue square starts at column 40, so it cannot colour the probes.
  host.frame = LayerFrameRow{MarginRect{0, 0, 64 - 37, 0}, false};
  ASSERT_TRUE(ZmnMetaAddObj(slot, host, 1, 9, 9));
  im = Replay(slot);
  EXPECT_EQ(im.pixel(45, 35), qRgb(0, 0, 255));  // the old drawing
  EXPECT_EQ(im.pixel(37, 37), qRgb(255, 0, 0));  // the margin's own column is inside
  EXPECT_EQ(im.pixel(38, 37), kWhite);           // beyond the margin
  // The recording leaves the clip on the whole sheet: drawing after a replay
  // is not held to the margin.
  {
    gdi::ImageDc dc(im);
    dc.PlayRecording(slot);
    dc.FillRgn(gdi::Region::FromRect(60, 45, 62, 47), gdi::SolidBrush(0));
  }
  EXPECT_EQ(im.pixel(61, 46), qRgb(0, 0, 0));
}

TEST(LayerMetafiles, AppendingTheSelectionSkipsMembersAndDispatchesByKind) {
  ConvStateGuard guard;
  ScreenSheet();
  FakeHost host;
  gdi::Recording slot;
  ZmnMetaMake(slot, host, 2, true);
  const QImage before = Replay(slot);

  // An empty selection re-records the old drawing unchanged.
  ASSERT_TRUE(ZmnFcsMetaAddObj(slot, host, 2));
  EXPECT_EQ(Replay(slot), before);

  // The layer drawing and the empty append have already written to the log.
  host.log.clear();
  // Each row is kind, row and owning path, with 0 for an object on its own. Kinds 2, 3 and 4 have
  // their own callbacks; kind 9 takes the general one. The frame is read once, before the first
  // object.
  host.selected = std::vector<SelectedObjRow>{{2, 1, 0}, {3, 2, 0}, {2, 5, 4}, {4, 4, 0}, {9, 3, 0}};
  ASSERT_TRUE(ZmnFcsMetaAddObj(slot, host, 2));
  EXPECT_EQ(host.log, (std::vector<std::string>{"frame 2", "line 1", "arc 2", "path 4 margin 65,49",
                                                "kind 9 row 3 colour"}));
  const QImage im = Replay(slot);
  EXPECT_EQ(im.pixel(5, 5), qRgb(255, 0, 0));
  EXPECT_EQ(im.pixel(21, 21), kWhite);  // row 5 is a member of path 4: not on its own
}

TEST(LayerMetafiles, FailedReadsLeaveTheSlotAsItWas) {
  ConvStateGuard guard;
  ScreenSheet();
  FakeHost host;
  gdi::Recording slot;
  ZmnMetaMake(slot, host, 1, true);
  const QImage before = Replay(slot);
  host.selected.reset();
  // The frame row can still be read here, so the failure comes from the selection alone.
  EXPECT_FALSE(ZmnFcsMetaAddObj(slot, host, 1));
  EXPECT_EQ(Replay(slot), before);
  host.frame.reset();
  EXPECT_FALSE(ZmnMetaAddObj(slot, host, 1, 9, 1));
  EXPECT_EQ(Replay(slot), before);
  QImage im(70, 55, QImage::Format_RGB32);
  gdi::ImageDc dc(im);
  EXPECT_FALSE(DrawLayerFrame(dc, host, 1));
  EXPECT_FALSE(DrawLayerOrigin(dc, host, 1, true));
}

TEST(LayerMetafiles, FrameRunsAlongTheSheetEdgeAndTogglesInXor) {
  ConvStateGuard guard;
  ScreenSheet();
  FakeHost host;
  host.frame = LayerFrameRow{MarginRect{}, false};
  gdi::Recording dotsOnly, withOrigin;
  {
    auto dc = PlayMetafileOn(dotsOnly, false, true);
    ASSERT_TRUE(DrawLayerFrame(*dc, host, 1));
    dotsOnly = dc->Finish();
  }
  host.frame->OriginVisible = true;
  {
    auto dc = PlayMetafileOn(withOrigin, false, true);
    ASSERT_TRUE(DrawLayerFrame(*dc, host, 1));
    withOrigin = dc->Finish();
  }
  QImage white(70, 55, QImage::Format_RGB32);
  white.fill(kWhite);
  // In XOR a red dot on white gives cyan: 255,255,255 xor 255,0,0 is 0,255,255.
  const QImage dots = Replay(dotsOnly, gdi::Rop2::XorPen, white);
  // Dots every second pixel along the sheet's edge pixels 0 and 64 / 48.
  EXPECT_EQ(dots.pixel(0, 0), qRgb(0, 255, 255));
  EXPECT_EQ(dots.pixel(2, 0), qRgb(0, 255, 255));
  EXPECT_EQ(dots.pixel(1, 0), kWhite);
  EXPECT_EQ(dots.pixel(64, 48), qRgb(0, 255, 255));
  EXPECT_EQ(dots.pixel(0, 48), qRgb(0, 255, 255));
  // Pixels 0 to 64 in steps of 2 are 33 dots, 0 to 48 are 25. The four corners lie on two sides
  // each and are counted once.
  EXPECT_EQ(CountNonWhite(dots), 2 * 33 + 2 * 25 - 4);
  const QImage both = Replay(withOrigin, gdi::Rop2::XorPen, white);
  // The origin mark adds 36 pixels of its own, away from the dots on the edge.
  EXPECT_EQ(CountNonWhite(both), CountNonWhite(dots) + 36);
  EXPECT_EQ(both.pixel(20, 30), qRgb(0, 0, 255));
  // Replayed twice in XOR, the frame leaves nothing behind.
  EXPECT_EQ(Replay(withOrigin, gdi::Rop2::XorPen, both), white);
}

TEST(LayerMetafiles, OriginDrawnStraightIsClippedAndLeavesTheStateAsItWas) {
  ConvStateGuard guard;
  ScreenSheet();
  FakeHost host;
  host.frame = LayerFrameRow{MarginRect{0, 0, 64 - 22, 0}, true};  // margin at x = 22 px
  QImage im(70, 55, QImage::Format_RGB32);
  im.fill(kWhite);
  const QImage before = im;
  {
    gdi::ImageDc dc(im);
    ASSERT_TRUE(DrawLayerOrigin(dc, host, 1, true));
    // The margin clip and the XOR mode must be undone before the call returns, or the caller's
    // next drawing would be cut off or inverted.
    EXPECT_FALSE(dc.GetClipRgn().has_value());
    EXPECT_EQ(dc.GetRop2(), gdi::Rop2::CopyPen);
    EXPECT_EQ(im.pixel(20, 30), qRgb(0, 0, 255));
    EXPECT_EQ(im.pixel(22, 28), qRgb(0, 0, 255));  // circle pixel (2, -2): on the margin, inside
    EXPECT_EQ(im.pixel(23, 31), kWhite);           // circle pixel (3, 1): beyond the margin
    // A second XOR pass over the same pixels takes the mark away again, including its clipped
    // outline. The images are compared after the block, once the device has let go of the image.
    ASSERT_TRUE(DrawLayerOrigin(dc, host, 1, true));
  }
  EXPECT_EQ(im, before);
}
