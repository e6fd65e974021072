/*
 * Checks what surrounds the drawing in an enhanced metafile: sheet geometry, header fields,
 * mapping records, bounds, finishing and saving. Most tests draw on an EmfDc, call Finish for the
 * bytes and let the walker parse them; ExpectSound turns each fault the walker found into a test
 * failure. Fields are read by byte offset from the start of their record. Bounds are inclusive
 * device pixels, while frames count hundredths of a millimetre.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include "platform/emf/emf_dc.h"
#include "platform/emf/metafile_sheet.h"
#include "platform/emf_walker.h"

using namespace hgn;
using emftest::Rect;

namespace {

// Frame and mapping are taken from the same sheet, so the size in the header and the drawing's
// units agree.
emf::EmfOptions SheetOptions(const emf::MetafileSheet& sheet) {
  emf::EmfOptions o;
  o.frame = sheet.frame;
  o.mapping = sheet.mapping;
  o.application = QStringLiteral("Hikagenomics");
  o.title = QStringLiteral("hikagenomics");
  return o;
}

void ExpectSound(const emftest::File& f) {
  for (const std::string& fault : f.faults) ADD_FAILURE() << fault;
}

}  // namespace

TEST(EmfSheet, OrientsThePaperAndRoundsTwipsHalvesToEven) {
  struct Case {
    int16_t w, h, form;
    int32_t width, height, devX, devY;
  };
  // devX/devY: round(round(mm / 25.4 * 960) * 1.5), halves to even at both steps.
  const Case cases[] = {
      {210, 297, 0, 210, 297, 11906, 16838},  // 7937 * 1.5 = 11905.5 -> 11906; 11225 * 1.5 -> 16838
      {297, 210, 0, 210, 297, 11906, 16838},  // shorter side across
      {210, 297, 1, 297, 210, 16838, 11906},  // longer side across
      {297, 210, 1, 297, 210, 16838, 11906},
      {297, 210, 2, 297, 210, 16838, 11906},  // any other value keeps the paper
      {210, 297, -1, 210, 297, 11906, 16838},
      {841, 1189, 0, 841, 1189, 47679, 67408},  // 44939 * 1.5 = 67408.5 -> 67408
      {0, 0, 0, 0, 0, 0, 0},
  };
  // For 841 mm the first step gives 31785.8, rounded to 31786, and 31786 * 1.5 is exactly 47679.
  // For 297 mm, 11225 * 1.5 = 16837.5 is a tie that goes up to the even 16838.
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " form " << c.form);
    const emf::MetafileSheet s = emf::OrientSheet(c.w, c.h, c.form);
    EXPECT_EQ(s.width, c.width);
    EXPECT_EQ(s.height, c.height);
    // The frame counts hundredths of a millimetre and the window tenths, so a side of 210 mm is
    // 21000 in one and 2100 in the other. With the viewport equal to the window, one logical unit
    // is one pixel.
    EXPECT_EQ(s.frame, (emf::EmfRect{0, 0, c.width * 100, c.height * 100}));
    EXPECT_EQ(s.mapping.window, (gdi::SizeL{c.width * 10, c.height * 10}));
    EXPECT_EQ(s.mapping.viewport, s.mapping.window);
    EXPECT_EQ(s.devExtX, c.devX);
    EXPECT_EQ(s.devExtY, c.devY);
  }
}

TEST(EmfHeader, EmptyA4PortraitSheetHasTheWholeFrameMappingAndDescription) {
  emf::EmfDc dc(SheetOptions(emf::OrientSheet(210, 297, 0)));
  const QByteArray bytes = dc.Finish();
  const emftest::File f = emftest::Walk(bytes);
  ExpectSound(f);
  ASSERT_FALSE(f.records.empty());
  const emftest::Record& h = f.header();
  EXPECT_EQ(h.RectAt(8), (Rect{0, 0, -1, -1}));  // nothing drawn
  EXPECT_EQ(h.RectAt(24), (Rect{0, 0, 21000, 29700}));
  EXPECT_EQ(h.U32(44), 0x10000u);
  // The header states the length of the whole file in bytes, which is known only once the last
  // record is written.
  EXPECT_EQ(h.U32(48), static_cast<uint32_t>(bytes.size()));
  EXPECT_GE(h.U32(56) & 0xFFFF, 1u);  // slot 0 is always counted
  // Description: program, NUL, title, two NULs, in UTF-16 after the fixed part.
  const QString want = QStringLiteral("Hikagenomics") + QChar(0) + QStringLiteral("hikagenomics") + QChar(0) + QChar(0);
  // The length counts UTF-16 units: 12 + 1 + 12 + 2 = 27.
  ASSERT_EQ(h.U32(60), static_cast<uint32_t>(want.size()));
  ASSERT_EQ(h.U32(64), 108u);
  EXPECT_EQ(h.Utf16(108, want.size()), want);
  // Records are padded to whole groups of four bytes: 108 + 27 * 2 = 162, so padding has to follow
  // the text.
  EXPECT_EQ(h.data.size() % 4, 0);
  EXPECT_EQ(static_cast<uint32_t>(h.data.size()), h.U32(4));
  // The reference device: 96 pixels per inch in both directions.
  EXPECT_DOUBLE_EQ(h.I32(72) / (h.I32(80) / 25.4), 96.0);
  EXPECT_DOUBLE_EQ(h.I32(76) / (h.I32(84) / 25.4), 96.0);
  // The device size is held twice, in millimetres and in micrometres, and the two must agree.
  EXPECT_EQ(h.I32(100), h.I32(80) * 1000);
  EXPECT_EQ(h.I32(104), h.I32(84) * 1000);

  // Anisotropic mapping 2100 x 2970 onto 2100 x 2970, then the end.
  ASSERT_EQ(f.records.size(), 5u);
  // The mode has to come before the extents, which the platform ignores while a fixed mapping mode
  // is in force.
  EXPECT_EQ(f.records[1].type, emftest::kSetMapMode);
  EXPECT_EQ(f.records[1].U32(8), 8u);
  EXPECT_EQ(f.records[2].type, emftest::kSetWindowExtEx);
  EXPECT_EQ(f.records[2].I32(8), 2100);
  EXPECT_EQ(f.records[2].I32(12), 2970);
  EXPECT_EQ(f.records[3].type, emftest::kSetViewportExtEx);
  EXPECT_EQ(f.records[3].I32(8), 2100);
  EXPECT_EQ(f.records[3].I32(12), 2970);
  EXPECT_EQ(f.records[4].type, emftest::kEof);
}

TEST(EmfHeader, LandscapeSheetAndDegenerateMapping) {
  {
    emf::EmfDc dc(SheetOptions(emf::OrientSheet(210, 297, 1)));
    const emftest::File f = emftest::Walk(dc.Finish());
    ExpectSound(f);
    EXPECT_EQ(f.header().RectAt(24), (Rect{0, 0, 29700, 21000}));
    ASSERT_EQ(f.OfType(emftest::kSetWindowExtEx).size(), 1u);
    EXPECT_EQ(f.OfType(emftest::kSetWindowExtEx)[0]->I32(8), 2970);
  }
  {
    // A sheet of no size cannot be mapped: no mapping is written at all, and
    // drawing still lands one logical unit on one pixel.
    emf::EmfDc dc(SheetOptions(emf::OrientSheet(0, 297, 0)));
    // The end point counts in the bounds checked below, although a line leaves out its last pixel.
    const gdi::PointL pts[] = {{10, 10}, {20, 10}};
    dc.Polyline(pts, 2);
    const emftest::File f = emftest::Walk(dc.Finish());
    ExpectSound(f);
    EXPECT_TRUE(f.OfType(emftest::kSetMapMode).empty());
    EXPECT_EQ(f.header().RectAt(8), (Rect{10, 10, 20, 10}));
  }
}

TEST(EmfHeader, WithoutDescriptionOrFrameTheFrameIsTheDrawnBox) {
  emf::EmfDc dc;
  dc.SelectBrush(gdi::SolidBrush(gdi::MakeRgb(200, 0, 0)));
  const gdi::PointL square[] = {{10, 20}, {40, 20}, {40, 50}, {10, 50}};
  dc.Polygon(square, 4);
  const emftest::File f = emftest::Walk(dc.Finish());
  ExpectSound(f);
  const emftest::Record& h = f.header();
  EXPECT_EQ(h.U32(60), 0u);
  EXPECT_EQ(h.U32(64), 0u);
  EXPECT_EQ(h.data.size(), 108);
  // The box is inclusive but the frame reaches the far edge: the left side is 10 * 2540 / 96 =
  // 264.6, so 265, and the right side 41 * 2540 / 96 = 1084.8, so 1085.
  EXPECT_EQ(h.RectAt(8), (Rect{10, 20, 40, 50}));
  // 2540 / 96 hundredths of a millimetre per pixel, to the far edge of the last pixel.
  EXPECT_EQ(h.RectAt(24), (Rect{265, 529, 1085, 1349}));
}

TEST(EmfHeader, BoundsFollowTheMappingTheClipAndThePenWidth) {
  struct Case {
    const char* name;
    std::optional<emf::Mapping> mapping;
    std::optional<gdi::RectI> clip;
    int32_t penWidth;
    Rect bounds;
  };
  // A line from (10, 10) to (50, 30).
  const Case cases[] = {
      {"plain", std::nullopt, std::nullopt, 1, {10, 10, 50, 30}},
      {"wide pen", std::nullopt, std::nullopt, 5, {7, 7, 53, 33}},
      {"doubled across, tripled down", emf::Mapping{{100, 100}, {200, 300}}, std::nullopt, 1, {20, 30, 100, 90}},
      {"clipped", std::nullopt, gdi::RectI{0, 0, 31, 21}, 1, {10, 10, 30, 20}},
  };
  // A pen 5 wide reaches 2.5 to each side, counted as 3, so 10 becomes 7 and 50 becomes 53. Under
  // the mapping, x is multiplied by 200 / 100 and y by 300 / 100. The clip's right and bottom lie
  // outside it, so 31 and 21 leave 30 and 20 as the last pixels.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    emf::EmfOptions o;
    o.mapping = c.mapping;
    emf::EmfDc dc(o);
    if (c.clip) {
      const gdi::Region r = gdi::Region::FromRect(c.clip->left, c.clip->top, c.clip->right, c.clip->bottom);
      dc.SelectClipRgn(&r);
    }
    dc.SelectPen(gdi::SolidPen(c.penWidth, 0));
    dc.MoveTo(10, 10);
    dc.LineTo(50, 30);
    const emftest::File f = emftest::Walk(dc.Finish());
    ExpectSound(f);
    EXPECT_EQ(f.header().RectAt(8), c.bounds);
  }
}

TEST(EmfHeader, FinishIsFinalAndLaterDrawingWritesNothing) {
  emf::EmfDc dc;
  dc.MoveTo(0, 0);
  dc.LineTo(5, 5);
  const QByteArray first = dc.Finish();
  EXPECT_TRUE(dc.IsFinished());
  // Selecting, drawing, writing text and saving are still accepted after Finish but leave the
  // bytes as they were; a second Finish returns the same file.
  dc.SelectPen(gdi::SolidPen(3, 0xFF));
  dc.LineTo(100, 100);
  dc.TextOut(0, 0, QStringLiteral("後"));
  dc.SaveDc();
  EXPECT_EQ(dc.Finish(), first);
  ExpectSound(emftest::Walk(first));
}

TEST(EmfFile, WritesWholeFileAndRefusesAnUnwritablePath) {
  emf::EmfDc dc(SheetOptions(emf::OrientSheet(210, 297, 0)));
  dc.Ellipse(10, 10, 100, 60);
  const QByteArray bytes = dc.Finish();
  // The process id keeps test runs that go on at the same time out of each other's folder.
  const QString dir = QDir::tempPath() + QStringLiteral("/hgn_emf_test_%1").arg(QCoreApplication::applicationPid());
  ASSERT_TRUE(QDir().mkpath(dir));
  // The name goes beyond ASCII, so the path has to survive as Unicode on its way to the file
  // system.
  const QString path = dir + QStringLiteral("/層1.emf");
  ASSERT_TRUE(emf::WriteEmfFile(path, bytes));
  QFile back(path);
  ASSERT_TRUE(back.open(QIODevice::ReadOnly));
  EXPECT_EQ(back.readAll(), bytes);
  // Windows does not delete a file that is still open, so it is closed before the folder is
  // removed.
  back.close();

  // The writer does not create folders: a missing one makes it fail and leaves nothing behind.
  const QString missing = dir + QStringLiteral("/no such folder/a.emf");
  EXPECT_FALSE(emf::WriteEmfFile(missing, bytes));
  EXPECT_FALSE(QFile::exists(missing));
  // Empty bytes are no metafile; they are refused before a file of no length appears on disk.
  EXPECT_FALSE(emf::WriteEmfFile(dir + QStringLiteral("/empty.emf"), QByteArray()));
  EXPECT_FALSE(QFile::exists(dir + QStringLiteral("/empty.emf")));
  QDir(dir).removeRecursively();
}
