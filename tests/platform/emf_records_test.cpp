/*
 * Checks the records that EmfDc writes for drawing calls. Draw runs a callback on a fresh EmfDc,
 * parses the finished bytes with the walker and reports its faults; the tests then compare record
 * types, fields at byte offsets and object handles. Objects, clips and pixels are written late,
 * when a drawing or a later record calls for them, so the order of records can differ from the
 * order of calls. FollowRecords replays a file as a reader would, to learn which pen, brush, fill
 * mode and clip hold at each record.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>

#include <QPainterPath>
#include <QRegion>

#include "platform/emf/emf_dc.h"
#include "platform/emf_walker.h"
#include "platform/gdi/fonts.h"
#include "platform/gdi/painter_dc.h"

using namespace hgn;
using emftest::Rect;
namespace et = emftest;

namespace {

// Faults are reported without stopping the test, so the parsed file still comes back for the
// caller's own checks. Expectations inside the callback count towards the same test.
et::File Draw(const std::function<void(emf::EmfDc&)>& draw, emf::EmfOptions options = {}) {
  emf::EmfDc dc(std::move(options));
  draw(dc);
  et::File f = et::Walk(dc.Finish());
  for (const std::string& fault : f.faults) ADD_FAILURE() << fault;
  return f;
}

size_t Count(const et::File& f, uint32_t type) { return f.OfType(type).size(); }

// The point count is at byte 24 and the points start at 28, four bytes each with x first: point 2
// lies at byte 36. The coordinates are signed, so negative ones survive.
std::vector<gdi::PointL> Points16(const et::Record& r) {
  std::vector<gdi::PointL> out;
  for (uint32_t i = 0; i < r.U32(24); ++i) out.push_back({r.I16(28 + 4 * i), r.I16(30 + 4 * i)});
  return out;
}

// The same layout with eight bytes a point: point 2 lies at byte 44.
std::vector<gdi::PointL> Points32(const et::Record& r) {
  std::vector<gdi::PointL> out;
  for (uint32_t i = 0; i < r.U32(24); ++i) out.push_back({r.I32(28 + 8 * i), r.I32(32 + 8 * i)});
  return out;
}

// The rectangles of region data starting at `at`: count and rectangles,
// right and bottom outside.
std::vector<Rect> RegionRects(const et::Record& r, int at) {
  EXPECT_EQ(r.U32(at), 32u);     // header size
  EXPECT_EQ(r.U32(at + 4), 1u);  // rectangles
  const uint32_t n = r.U32(at + 8);
  // The size field counts the rectangles alone, 16 bytes each, without the header.
  EXPECT_EQ(r.U32(at + 12), n * 16);
  std::vector<Rect> out;
  // The rectangles follow the 32-byte header, whose last 16 bytes are the data's own bounds. In a
  // fill record, where the data start at 32, the bounds are at 48 and the first rectangle at 64.
  for (uint32_t i = 0; i < n; ++i) out.push_back(r.RectAt(at + 32 + 16 * static_cast<int>(i)));
  return out;
}

// A negative height asks for a character height and a positive one for a cell height. Angles are
// in tenths of a degree, and escapement and orientation are set alike so that characters turn with
// their line.
gdi::LogFont Gothic(int32_t height, int32_t escapement = 0) {
  gdi::LogFont f;
  f.faceName = QStringLiteral("ＭＳ Ｐゴシック");
  f.height = height;
  f.escapement = f.orientation = escapement;
  f.charSet = 128;
  return f;
}

}  // namespace

TEST(EmfObjects, EveryScenarioKeepsObjectsBalanced) {
  // The walker checks each file: objects created into free slots, used only
  // while alive, never deleted while selected here or in a saved state, all
  // deleted by the end.
  const gdi::PointL tri[] = {{0, 0}, {30, 0}, {15, 20}};
  struct Case {
    const char* name;
    std::function<void(emf::EmfDc&)> draw;
  };
  const Case cases[] = {
      {"pens switched while drawing",
       [&](emf::EmfDc& dc) {
         // The colour changes in each round, so all twenty pens are different and none can be
         // reused from the round before.
         for (int i = 0; i < 20; ++i) {
           dc.SelectPen(gdi::SolidPen(1 + i % 3, gdi::MakeRgb(i, 0, 0)));
           dc.MoveTo(0, i);
           dc.LineTo(50, i);
         }
       }},
      {"nested saves with objects changed inside",
       [&](emf::EmfDc& dc) {
         dc.SelectPen(gdi::SolidPen(2, 0xFF));
         dc.SelectBrush(gdi::SolidBrush(0xFF00));
         dc.Polygon(tri, 3);
         const int outer = dc.SaveDc();
         dc.SelectPen(gdi::SolidPen(3, 0xFF0000));
         dc.Polygon(tri, 3);
         dc.SaveDc();
         dc.SelectBrush(gdi::HatchBrush(gdi::HatchStyle::Cross, 0));
         dc.SelectFont(Gothic(-20));
         dc.Polygon(tri, 3);
         dc.TextOut(0, 0, QStringLiteral("影"));
         // Going back to the outer level drops two saves at once. The pen, brush and font chosen
         // inside go out of use together, and the polygon after it needs the first pen and brush
         // again.
         EXPECT_TRUE(dc.RestoreDc(outer));
         dc.Polygon(tri, 3);
       }},
      {"region fills with brushes never selected",
       [&](emf::EmfDc& dc) {
         const gdi::Region r = gdi::Region::FromRect(0, 0, 10, 10);
         // These brushes belong to the one call; the polygon afterwards must still be filled with
         // the context's own brush.
         dc.FillRgn(r, gdi::SolidBrush(0x123456));
         dc.FrameRgn(r, gdi::SolidBrush(0x654321), 1, 1);
         dc.Polygon(tri, 3);
       }},
      {"saves left open at the end",
       [&](emf::EmfDc& dc) {
         // Neither save is restored by the drawing. The objects they hold can be deleted only
         // after the file itself has undone the saves.
         dc.SaveDc();
         dc.SelectPen(gdi::SolidPen(4, 0xFF));
         dc.SelectFont(Gothic(-12));
         dc.TextOut(5, 5, QStringLiteral("北"));
         dc.SaveDc();
         dc.SelectPen(gdi::SolidPen(5, 0xFF));
         dc.LineTo(9, 9);
       }},
      {"pixels in XOR", [&](emf::EmfDc& dc) {
         dc.SetRop2(gdi::Rop2::XorPen);
         // Five pixels of five colours need five pens in turn, and the line after them must get
         // the context's own pen back.
         for (int i = 0; i < 5; ++i) dc.SetPixel(i, i, gdi::MakeRgb(0, i * 40, 0));
         dc.LineTo(20, 20);
       }},
      {"pixels of many colours between pens, saves and restores", [&](emf::EmfDc& dc) {
         dc.SelectPen(gdi::SolidPen(3, 0xFF));
         for (int i = 0; i < 12; ++i) {
           dc.SetPixel(i, 0, gdi::MakeRgb(i * 20, 0, 0));
           dc.SetPixel(i, 1, gdi::MakeRgb(i * 20, 0, 0));
           // Saves fall at i = 0, 3, 6 and 9 and restores at 4 and 9, so each restore finds an
           // open save and two saves remain open at the end.
           if (i % 3 == 0) dc.SaveDc();
           if (i % 4 == 0) dc.LineTo(i, 30);
           if (i % 5 == 4) {
             EXPECT_TRUE(dc.RestoreDc(-1));
           }
         }
         dc.SetPixel(40, 40, 0xFF);  // still waiting at the end
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Draw(c.draw);
  }
}

// A filled shape outlined by a one-pixel pen of the fill's colour makes some
// readers forget the pen: the next drawing with it selects it once more.
TEST(EmfObjects, PenOfAShapesOwnColourIsSelectedAgainAfterIt) {
  struct Case {
    const char* name;
    gdi::Pen pen;
    gdi::Brush brush;
    bool again;
  };
  // The true cases meet all the conditions; each false one breaks a single condition: another fill
  // colour, a wider pen or no fill at all.
  const Case cases[] = {
      {"black dot, black pen", gdi::SolidPen(1, 0), gdi::SolidBrush(0), true},
      {"red dot, red pen", gdi::SolidPen(1, 0xFF), gdi::SolidBrush(0xFF), true},
      {"white dot, black pen", gdi::SolidPen(1, 0), gdi::SolidBrush(0xFFFFFF), false},
      {"wide pen", gdi::SolidPen(3, 0), gdi::SolidBrush(0), false},
      {"hollow", gdi::SolidPen(1, 0), gdi::NullBrush(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const et::File f = Draw([&](emf::EmfDc& dc) {
      dc.SelectPen(c.pen);
      dc.SelectBrush(c.brush);
      dc.Ellipse(0, 0, 3, 3);
      dc.MoveTo(0, 10);
      dc.LineTo(20, 10);
    });
    const std::vector<const et::Record*> pens = f.OfType(et::kCreatePen);
    std::vector<uint32_t> selected;  // pens selected between the dot and the line
    bool afterDot = false;
    uint32_t pen = 0;
    for (const et::Record& r : f.records) {
      if (r.type == et::kEllipse) afterDot = true;
      // What is selected from the line onwards no longer matters, so the search ends here.
      if (r.type == et::kLineTo) break;
      if (r.type == et::kSelectObject) {
        const uint32_t h = r.U32(8);
        // A handle with its top bit set is a stock object: 0 to 5 are brushes and 6 to 8 pens.
        // Stock fonts have higher numbers, but no text is drawn here. Other handles are pens if a
        // pen record created them.
        const bool isPen = (h & 0x80000000u) ? (h & 0x7FFFFFFF) >= 6
                                             : std::any_of(pens.begin(), pens.end(),
                                                           [h](const et::Record* p) { return p->U32(8) == h; });
        if (!isPen) continue;
        if (afterDot)
          selected.push_back(h);
        else
          pen = h;
      }
    }
    // One more selection of the very handle used for the dot is expected, or none at all. A newly
    // made pen of the same look would fail too.
    EXPECT_EQ(selected, c.again ? std::vector<uint32_t>{pen} : std::vector<uint32_t>{});
  }
}

TEST(EmfObjects, ObjectsAreMadeWhenDrawnWithAndReusedWhileTheSame) {
  // Selecting without drawing writes nothing.
  et::File f = Draw([](emf::EmfDc& dc) {
    // Fifteen selections follow each other with nothing drawn between them, so none of the objects
    // is needed in the file.
    for (int i = 0; i < 5; ++i) {
      dc.SelectPen(gdi::SolidPen(i + 2, 0xFF));
      dc.SelectBrush(gdi::SolidBrush(i));
      dc.SelectFont(Gothic(-10 - i));
    }
  });
  EXPECT_EQ(Count(f, et::kCreatePen) + Count(f, et::kCreateBrushIndirect) + Count(f, et::kExtCreateFontIndirectW), 0u);
  EXPECT_EQ(Count(f, et::kSelectObject), 0u);

  // One pen for many lines; the default pen and brush are the stock ones.
  f = Draw([](emf::EmfDc& dc) {
    const gdi::PointL tri[] = {{0, 0}, {30, 0}, {15, 20}};
    dc.Polygon(tri, 3);  // black pen, white brush: the device's own
    dc.SelectPen(gdi::SolidPen(2, 0xFF));
    for (int i = 0; i < 10; ++i) {
      dc.MoveTo(0, i);
      dc.LineTo(10, i);
    }
  });
  EXPECT_EQ(Count(f, et::kCreatePen), 1u);
  EXPECT_EQ(Count(f, et::kCreateBrushIndirect), 0u);

  // A state restored brings its pen back without making it again.
  f = Draw([](emf::EmfDc& dc) {
    dc.SelectPen(gdi::SolidPen(2, 0xFF));
    dc.LineTo(10, 0);
    {
      // The guard saves the state when it is made and restores it at the end of the block, so the
      // first pen is current again on the next line.
      gdi::DcStateGuard guard(dc);
      dc.SelectPen(gdi::SolidPen(3, 0xFF00));
      dc.LineTo(10, 10);
    }
    EXPECT_EQ(dc.CurrentPen(), gdi::SolidPen(2, 0xFF));
    dc.LineTo(0, 10);
  });
  // Two pens, not three: the first stays alive while the inner one is in use and is taken up again
  // after the restore.
  EXPECT_EQ(Count(f, et::kCreatePen), 2u);
  // A negative level counts back from the latest save, so -1 undoes just that one.
  EXPECT_EQ(f.OfType(et::kRestoreDc).front()->I32(8), -1);
  // After the restore the next line needs no selection: the file's state is back.
  const std::vector<uint32_t> types = f.Types();
  const auto restore = std::find(types.begin(), types.end(), et::kRestoreDc);
  const auto nextLine = std::find(restore, types.end(), et::kLineTo);
  EXPECT_EQ(std::count(restore, nextLine, et::kSelectObject), 0);
  EXPECT_EQ(std::count(restore, nextLine, et::kDeleteObject), 1);  // the inner pen
}

TEST(EmfObjects, PenBrushAndFontRecordsCarryTheirValues) {
  // The font record is to carry the substituted face, so the substitutions must be in place before
  // the text is drawn; ＭＳ Ｐゴシック then becomes IPAPGothic.
  gdi::InstallFontSubstitutions();
  const et::File f = Draw([](emf::EmfDc& dc) {
    dc.SelectPen(gdi::Pen{gdi::PenStyle::DashDot, 1, gdi::MakeRgb(1, 2, 3)});
    dc.SelectBrush(gdi::HatchBrush(gdi::HatchStyle::BDiagonal, gdi::MakeRgb(4, 5, 6)));
    const gdi::PointL tri[] = {{0, 0}, {30, 0}, {15, 20}};
    dc.Polygon(tri, 3);
    gdi::LogFont font = Gothic(-24, 900);
    font.weight = 700;
    font.italic = true;
    dc.SelectFont(font);
    dc.TextOut(0, 0, QStringLiteral("あ"));
  });
  const et::Record& pen = *f.OfType(et::kCreatePen).at(0);
  EXPECT_EQ(pen.U32(12), 3u);  // dash-dot
  EXPECT_EQ(pen.I32(16), 1);
  // Colours keep red in the lowest byte, so the parts 1, 2, 3 read as 0x030201.
  EXPECT_EQ(pen.U32(24), 0x030201u);
  const et::Record& brush = *f.OfType(et::kCreateBrushIndirect).at(0);
  EXPECT_EQ(brush.U32(12), 2u);  // hatched
  EXPECT_EQ(brush.U32(16), 0x060504u);
  EXPECT_EQ(brush.U32(20), 3u);  // backward diagonal
  const et::Record& font = *f.OfType(et::kExtCreateFontIndirectW).at(0);
  EXPECT_EQ(font.data.size(), 332);
  EXPECT_EQ(font.I32(12), -24);
  EXPECT_EQ(font.I32(20), 900);  // escapement
  EXPECT_EQ(font.I32(24), 900);  // orientation
  EXPECT_EQ(font.I32(28), 700);
  EXPECT_EQ(static_cast<uint8_t>(font.data[32]), 1);    // italic
  EXPECT_EQ(static_cast<uint8_t>(font.data[35]), 128);  // character set
  // The face the program draws the text with, so that readers measure it
  // with the same font.
  EXPECT_EQ(font.Utf16(40, 11), QStringLiteral("IPAPGothic") + QChar(0));
}

// A cell height is written as the character height of the font it gives,
// which readers that take every height for a character height draw alike.
TEST(EmfObjects, CellHeightIsWrittenAsTheCharacterHeight) {
  const et::File f = Draw([](emf::EmfDc& dc) {
    dc.SelectFont(Gothic(40));
    dc.TextOut(10, 10, QStringLiteral("12:44"));
  });
  const et::Record& font = *f.OfType(et::kExtCreateFontIndirectW).at(0);
  // Gothic(40) asks for a cell of 40 pixels. The record holds the pixel size of the font chosen
  // for it, negated, because a negative height is what marks a character height.
  EXPECT_EQ(font.I32(12), -gdi::ToQFont(Gothic(40)).pixelSize());
  EXPECT_LT(font.I32(12), 0);
}

TEST(EmfDrawing, PrimitivesBecomeTheirRecords) {
  struct Case {
    const char* name;
    std::function<void(emf::EmfDc&)> draw;
    std::vector<uint32_t> types;  // drawing records, in order
  };
  const Case cases[] = {
      {"line", [](emf::EmfDc& dc) { dc.MoveTo(1, 2); dc.LineTo(30, 40); }, {et::kMoveToEx, et::kLineTo}},
      {"joined lines move once",
       [](emf::EmfDc& dc) { dc.MoveTo(1, 2); dc.LineTo(30, 40); dc.LineTo(50, 40); },
       {et::kMoveToEx, et::kLineTo, et::kLineTo}},
      {"line of no length", [](emf::EmfDc& dc) { dc.MoveTo(5, 5); dc.LineTo(5, 5); }, {}},
      {"line with the null pen",
       [](emf::EmfDc& dc) { dc.SelectPen(gdi::Pen{gdi::PenStyle::Null, 1, 0}); dc.LineTo(5, 5); }, {}},
      {"polyline of one repeated point",
       [](emf::EmfDc& dc) { const gdi::PointL p[] = {{3, 3}, {3, 3}}; dc.Polyline(p, 2); }, {}},
      {"polygon with neither pen nor brush",
       [](emf::EmfDc& dc) {
         // With no pen and no brush the polygon cannot leave a mark, so no record is expected;
         // either one alone would be enough to need it.
         dc.SelectPen(gdi::Pen{gdi::PenStyle::Null, 1, 0});
         dc.SelectBrush(gdi::NullBrush());
         const gdi::PointL p[] = {{0, 0}, {9, 0}, {9, 9}};
         dc.Polygon(p, 3);
       },
       {}},
      {"ellipse", [](emf::EmfDc& dc) { dc.Ellipse(30, 40, 10, 20); }, {et::kEllipse}},
      {"flat ellipse", [](emf::EmfDc& dc) { dc.Ellipse(10, 20, 10, 40); }, {}},
      {"arc", [](emf::EmfDc& dc) { dc.Arc(0, 0, 20, 20, 20, 10, 0, 10); }, {et::kArc}},
      {"pixel is a one-pixel line", [](emf::EmfDc& dc) { dc.SetPixel(7, 8, 0xFF); }, {et::kPolyline16}},
      {"pixel in XOR is a mixed one-pixel line",
       [](emf::EmfDc& dc) { dc.SetRop2(gdi::Rop2::XorPen); dc.SetPixel(7, 8, 0xFF); }, {et::kPolyline16}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // DrawingTypes leaves out object and mode records: the pixel cases list only their line,
    // although a pen is made for it and XOR is set.
    EXPECT_EQ(Draw(c.draw).DrawingTypes(), c.types);
  }

  const et::File f = Draw([](emf::EmfDc& dc) {
    // The corners are given in the wrong order, right and bottom first; the record must hold them
    // sorted.
    dc.Ellipse(30, 40, 10, 20);
    dc.Arc(0, 0, 20, 20, 20, 10, 0, 10);
    dc.SetPixel(7, 8, gdi::MakeRgb(9, 8, 7));
    dc.SetRop2(gdi::Rop2::XorPen);
    dc.SetPixel(7, 8, 0xFF);
  });
  EXPECT_EQ(f.OfType(et::kEllipse)[0]->RectAt(8), (Rect{10, 20, 30, 40}));  // the box set right
  const et::Record& arc = *f.OfType(et::kArc)[0];
  EXPECT_EQ(arc.RectAt(8), (Rect{0, 0, 20, 20}));
  EXPECT_EQ(arc.RectAt(24), (Rect{20, 10, 0, 10}));  // start and end radials
  // Each pixel a line from it to its right neighbour (left out), in a pen of
  // its colour; the second mixed in XOR.
  EXPECT_TRUE(f.OfType(et::kSetPixelV).empty());
  const auto lines = f.OfType(et::kPolyline16);
  ASSERT_EQ(lines.size(), 2u);
  for (const et::Record* line : lines) {
    EXPECT_EQ(Points16(*line), (std::vector<gdi::PointL>{{7, 8}, {8, 8}}));
    // The bounds cover the one pixel drawn, not the neighbour where the line ends.
    EXPECT_EQ(line->RectAt(8), (Rect{7, 8, 7, 8}));
  }
  const auto pens = f.OfType(et::kCreatePen);
  ASSERT_EQ(pens.size(), 2u);
  EXPECT_EQ(pens[0]->U32(24), 0x070809u);
  EXPECT_EQ(pens[0]->I32(16), 1);  // one pixel wide
  EXPECT_EQ(pens[1]->U32(24), 0xFFu);
  const et::Record& xorMode = *f.OfType(et::kSetRop2).back();
  // 7 is the platform's number for XOR.
  EXPECT_EQ(xorMode.U32(8), 7u);
  // The first pixel was still waiting when the mix mode changed. It must be written ahead of the
  // mode record, or it would be mixed in XOR as well.
  EXPECT_LT(lines[0]->offset, xorMode.offset);
  EXPECT_GT(lines[1]->offset, xorMode.offset);
}

// Pixels wait until something else is written and then go as one record of
// short lines, joined along their rows: every reader draws lines, where some
// skip a record that sets a pixel.
TEST(EmfDrawing, SetPixelsGoAsLinesInTheirPlace) {
  using P = gdi::PointL;
  const gdi::Rgb red = 0xFF, blue = 0xFF0000;
  struct Case {
    const char* name;
    std::function<void(emf::EmfDc&)> draw;
    std::vector<uint32_t> types;               // drawing records, in order
    std::vector<std::vector<P>> firstPixels;  // the lines of the first pixel record
  };
  // A pixel at (x, y) becomes a line to (x + 1, y), since a line leaves out its end point. A run
  // from 3 to 7 is therefore one line from 3 to 8.
  const Case cases[] = {
      {"a row of neighbours is one line",
       [&](emf::EmfDc& dc) { for (int x = 3; x <= 7; ++x) dc.SetPixel(x, 5, red); },
       {et::kPolyline16}, {{{3, 5}, {8, 5}}}},
      {"set from right to left as well",
       [&](emf::EmfDc& dc) { for (int x = 7; x >= 3; --x) dc.SetPixel(x, 5, red); },
       {et::kPolyline16}, {{{3, 5}, {8, 5}}}},
      {"a dotted row and a column are one record",
       [&](emf::EmfDc& dc) {
         // x takes the values 0, 2 and 4, and the gaps keep them from joining. With the pixel
         // below the last one that makes four lines of one pixel each.
         for (int x = 0; x <= 4; x += 2) dc.SetPixel(x, 1, red);
         dc.SetPixel(4, 2, red);
       },
       {et::kPolyPolyline16}, {{{0, 1}, {1, 1}}, {{2, 1}, {3, 1}}, {{4, 1}, {5, 1}}, {{4, 2}, {5, 2}}}},
      {"runs of two colours: a record each",
       [&](emf::EmfDc& dc) {
         // A record is drawn with one pen, so a change of colour ends it. The two red pixels still
         // join into a line from 0 to 2.
         dc.SetPixel(0, 0, red);
         dc.SetPixel(1, 0, red);
         dc.SetPixel(2, 0, blue);
       },
       {et::kPolyline16, et::kPolyline16}, {{{0, 0}, {2, 0}}}},
      {"pixels between lines keep their place",
       [&](emf::EmfDc& dc) {
         dc.SelectPen(gdi::SolidPen(2, blue));
         dc.MoveTo(1, 0);
         dc.LineTo(10, 0);
         // Red differs from the blue pen, so the pixel needs a record of its own, and the line
         // that goes on from the same point starts with a new move.
         dc.SetPixel(10, 0, red);
         dc.LineTo(10, 10);
         dc.Ellipse(0, 0, 4, 4);
         dc.SetPixel(20, 20, red);
         dc.TextOut(0, 0, QStringLiteral("A"));
       },
       {et::kMoveToEx, et::kLineTo, et::kPolyline16, et::kMoveToEx, et::kLineTo, et::kEllipse, et::kPolyline16,
        et::kExtTextOutW},
       {{{10, 0}, {11, 0}}}},
      {"a clip set between pixels comes between them",
       [&](emf::EmfDc& dc) {
         dc.SetPixel(1, 1, red);
         const gdi::Region clip = gdi::Region::FromRect(0, 0, 50, 50);
         // The first pixel was set before the clip and must not be cut by it, so it is written
         // first. The clip follows when the second pixel needs it.
         dc.SelectClipRgn(&clip);
         dc.SetPixel(2, 1, red);
       },
       {et::kPolyline16, et::kIntersectClipRect, et::kPolyline16}, {{{1, 1}, {2, 1}}}},
      {"pixels set while a path is open follow the path's end",
       [&](emf::EmfDc& dc) {
         dc.BeginPath();
         dc.MoveTo(0, 0);
         dc.LineTo(9, 0);
         // Between the begin and end of a path a line record would become part of the path, so the
         // pixel is held back until the path has ended.
         dc.SetPixel(3, 3, red);
         dc.LineTo(9, 9);
         dc.EndPath();
         dc.FillPath();
       },
       {et::kBeginPath, et::kMoveToEx, et::kLineTo, et::kLineTo, et::kEndPath, et::kPolyline16, et::kFillPath},
       {{{3, 3}, {4, 3}}}},
      {"in XOR a pixel set twice is drawn twice",
       [&](emf::EmfDc& dc) {
         dc.SetRop2(gdi::Rop2::XorPen);
         // Setting a pixel twice in XOR brings back the old colour, so the repeat must not be
         // dropped as a duplicate.
         dc.SetPixel(1, 1, red);
         dc.SetPixel(1, 1, red);
       },
       {et::kPolyPolyline16}, {{{1, 1}, {2, 1}}, {{1, 1}, {2, 1}}}},
      {"beyond sixteen bits, and at the edge of the coordinates",
       [&](emf::EmfDc& dc) {
         dc.SetPixel(40000, -3, red);
         // There is no x + 1 at INT32_MAX, so the line runs to the left neighbour instead. It
         // still starts at the pixel and leaves out the other one.
         dc.SetPixel(INT32_MAX, 7, red);
       },
       {et::kPolyPolyline}, {{{40000, -3}, {40001, -3}}, {{INT32_MAX, 7}, {INT32_MAX - 1, 7}}}},
      {"a pixel drawn under an empty clip is left out",
       [&](emf::EmfDc& dc) {
         // A region made without arguments is empty; as a clip it hides everything, which differs
         // from a null clip, which hides nothing.
         const gdi::Region none;
         dc.SelectClipRgn(&none);
         dc.SetPixel(1, 1, red);
       },
       {}, {}},
  };
  auto lines = [](const et::Record& r) {
    std::vector<std::vector<P>> out;
    if (r.type == et::kPolyline16) return std::vector<std::vector<P>>{Points16(r)};
    if (r.type == et::kPolyline) return std::vector<std::vector<P>>{Points32(r)};
    // A poly-polyline holds the number of lines at byte 24, the count of points for each line from
    // 32 and then all the points together. With four lines the points start at 32 + 4 * 4 = 48.
    const uint32_t n = r.U32(24);
    const bool small = r.type == et::kPolyPolyline16;
    int at = 32 + 4 * static_cast<int>(n);
    for (uint32_t i = 0; i < n; ++i) {
      std::vector<P> line;
      for (uint32_t k = 0; k < r.U32(32 + 4 * static_cast<int>(i)); ++k) {
        line.push_back(small ? P{r.I16(at), r.I16(at + 2)} : P{r.I32(at), r.I32(at + 4)});
        // The offset runs on from line to line, since the points are not divided by anything but
        // the counts.
        at += small ? 4 : 8;
      }
      out.push_back(line);
    }
    return out;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const et::File f = Draw(c.draw);
    EXPECT_EQ(f.DrawingTypes(), c.types);
    EXPECT_TRUE(f.OfType(et::kSetPixelV).empty());
    for (const et::Record& r : f.records) {
      // Only the first pixel record is compared with firstPixels; a file without one, as under the
      // empty clip, passes this loop unchecked and rests on the type list above.
      if (r.type != et::kPolyline16 && r.type != et::kPolyPolyline16 && r.type != et::kPolyPolyline) continue;
      EXPECT_EQ(lines(r), c.firstPixels);
      break;
    }
  }
}

// A dotted line drawn pixel by pixel costs no more records than it has
// pixels, and the end pixel of a line in the line's own colour adds one
// record and no pen.
TEST(EmfDrawing, SetPixelsCostNoMoreRecordsThanPixels) {
  const gdi::Rgb c = gdi::MakeRgb(0, 128, 128);
  auto segments = [&](bool ends) {
    return Draw([&](emf::EmfDc& dc) {
      dc.SelectPen(gdi::SolidPen(1, c));
      for (int i = 0; i < 10; ++i) {
        dc.MoveTo(0, 10 * i);
        dc.LineTo(100, 10 * i + 5);
        // The next line starts elsewhere, at x = 0, so it cannot take over the pixel and each one
        // keeps its own record: ten more in all.
        if (ends) dc.SetPixel(100, 10 * i + 5, c);
      }
    });
  };
  const et::File plain = segments(false), ended = segments(true);
  EXPECT_EQ(ended.records.size(), plain.records.size() + 10);
  // The pixels share the colour of the one-pixel pen already in use, so no further pen is made.
  EXPECT_EQ(Count(ended, et::kCreatePen), Count(plain, et::kCreatePen));

  // A dotted diagonal between lines of another pen: one record for its
  // pixels and the pen selected and made for it and back.
  const et::File dotted = Draw([&](emf::EmfDc& dc) {
    dc.SelectPen(gdi::SolidPen(2, 0));
    dc.LineTo(50, 0);
    for (int i = 0; i < 40; i += 2) dc.SetPixel(i, i, c);
    dc.LineTo(50, 50);
  });
  EXPECT_EQ(dotted.DrawingTypes(), (std::vector<uint32_t>{et::kMoveToEx, et::kLineTo, et::kPolyPolyline16,
                                                          et::kMoveToEx, et::kLineTo}));
  // Twenty pixels are set, at 0 to 38 in steps of two, and the whole file with its header, pens
  // and lines may not take more records than that.
  EXPECT_LE(dotted.records.size(), 20u);
}

// Readers that join moves and lines into figures start a new figure at any
// other record and drop one that begins with a line: a line after anything
// but a move or a line starts with a move, even where the position is known.
// A line starting where a pixel of its own colour was just set (the end a
// line leaves out, set by hand) draws that pixel itself: the chain of lines
// stays one figure.
TEST(EmfDrawing, LinesAfterOtherRecordsStartWithAMove) {
  const gdi::Rgb c = 0xFF;
  struct Case {
    const char* name;
    std::function<void(emf::EmfDc&)> draw;
    std::vector<uint32_t> types;
    gdi::PointL lastMove;  // where the last line starts
  };
  // The expected types list each move as well, so a missing or needless one shows up as a
  // difference.
  const Case cases[] = {
      {"a chain of lines with their end pixels",
       [&](emf::EmfDc& dc) {
         dc.SelectPen(gdi::SolidPen(1, c));
         dc.MoveTo(0, 0);
         dc.LineTo(10, 0);
         // The next line starts on this pixel with the same colour and draws it anyway, so it
         // needs no record. The pixel at (10, 10) has no line after it and is written.
         dc.SetPixel(10, 0, c);
         dc.LineTo(10, 10);
         dc.SetPixel(10, 10, c);
       },
       {et::kMoveToEx, et::kLineTo, et::kLineTo, et::kPolyline16}, {0, 0}},
      {"an end pixel of another colour stays",
       [&](emf::EmfDc& dc) {
         dc.SelectPen(gdi::SolidPen(1, c));
         dc.MoveTo(0, 0);
         dc.LineTo(10, 0);
         // A line starting here would paint its own colour over the pixel's place, so the record
         // of the other colour has to stay in front of it.
         dc.SetPixel(10, 0, 0xFF00);
         dc.LineTo(10, 10);
       },
       {et::kMoveToEx, et::kLineTo, et::kPolyline16, et::kMoveToEx, et::kLineTo}, {10, 0}},
      {"an end pixel stays in XOR",
       [&](emf::EmfDc& dc) {
         dc.SetRop2(gdi::Rop2::XorPen);
         dc.SelectPen(gdi::SolidPen(1, c));
         dc.MoveTo(0, 0);
         dc.LineTo(10, 0);
         // Under XOR a pixel drawn by itself and again by the next line cancels out, while drawn
         // once it shows; folding the two together would change the picture.
         dc.SetPixel(10, 0, c);
         dc.LineTo(10, 10);
       },
       {et::kMoveToEx, et::kLineTo, et::kPolyline16, et::kMoveToEx, et::kLineTo}, {10, 0}},
      {"an end pixel stays when the next line starts elsewhere",
       [&](emf::EmfDc& dc) {
         dc.SelectPen(gdi::SolidPen(1, c));
         dc.MoveTo(0, 0);
         dc.LineTo(10, 0);
         dc.SetPixel(10, 0, c);
         // The chain is broken: the next line starts at (20, 0) and would leave (10, 0) blank if
         // the pixel were dropped.
         dc.MoveTo(20, 0);
         dc.LineTo(20, 10);
       },
       {et::kMoveToEx, et::kLineTo, et::kPolyline16, et::kMoveToEx, et::kLineTo}, {20, 0}},
      {"a new pen at the same place",
       [&](emf::EmfDc& dc) {
         dc.SelectPen(gdi::SolidPen(1, c));
         dc.MoveTo(0, 0);
         dc.LineTo(10, 0);
         // The position stays (10, 0), but the records that switch pens stand between the two
         // lines, so the second one needs its own move.
         dc.SelectPen(gdi::SolidPen(3, c));
         dc.LineTo(10, 10);
       },
       {et::kMoveToEx, et::kLineTo, et::kMoveToEx, et::kLineTo}, {10, 0}},
      {"after a shape",
       [&](emf::EmfDc& dc) {
         dc.MoveTo(0, 0);
         dc.LineTo(10, 0);
         // The ellipse does not touch the current position; the move after it repeats (10, 0) for
         // the reader's sake alone.
         dc.Ellipse(0, 0, 5, 5);
         dc.LineTo(10, 10);
       },
       {et::kMoveToEx, et::kLineTo, et::kEllipse, et::kMoveToEx, et::kLineTo}, {10, 0}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const et::File f = Draw(k.draw);
    EXPECT_EQ(f.DrawingTypes(), k.types);
    // The last move is the start of the last figure. In the unbroken chain it is still the first
    // move, at (0, 0), which shows that no other was written.
    const et::Record& move = *f.OfType(et::kMoveToEx).back();
    EXPECT_EQ(move.I32(8), k.lastMove.x);
    EXPECT_EQ(move.I32(12), k.lastMove.y);
  }
}

TEST(EmfDrawing, PointsKeepTheirValuesInSixteenOrThirtyTwoBits) {
  // These points use both limits of a signed 16-bit number and still go into the short form. The
  // repeated (3, 3) tells polyline and polygon apart below.
  const std::vector<gdi::PointL> small = {{-32768, 0}, {32767, 5}, {3, 3}, {3, 3}, {0, -7}};
  // A single coordinate outside the 16-bit range is enough to need the long form; here each point
  // but the last has one in x, and the last in y.
  const std::vector<gdi::PointL> large = {{-40000, 0}, {70000, 100}, {0, 2000000}};
  const et::File f = Draw([&](emf::EmfDc& dc) {
    dc.Polyline(small.data(), static_cast<int>(small.size()));
    dc.Polyline(large.data(), static_cast<int>(large.size()));
    dc.Polygon(small.data(), static_cast<int>(small.size()));
    dc.Polygon(large.data(), static_cast<int>(large.size()));
  });
  EXPECT_EQ(f.DrawingTypes(), (std::vector<uint32_t>{et::kPolyline16, et::kPolyline, et::kPolygon16, et::kPolygon}));
  // A polyline leaves out a point repeating the one before it; a polygon is written as given.
  EXPECT_EQ(Points16(*f.OfType(et::kPolyline16)[0]),
            (std::vector<gdi::PointL>{{-32768, 0}, {32767, 5}, {3, 3}, {0, -7}}));
  EXPECT_EQ(Points32(*f.OfType(et::kPolyline)[0]), large);
  EXPECT_EQ(Points16(*f.OfType(et::kPolygon16)[0]), small);
  EXPECT_EQ(Points32(*f.OfType(et::kPolygon)[0]), large);
  // The header's box spans all four shapes: the left, right and bottom come from the large points
  // and the top, -7, from the small ones.
  EXPECT_EQ(f.header().RectAt(8), (Rect{-40000, -7, 70000, 2000000}));
}

TEST(EmfText, TextIsUtf16WithAdvancesAndTheDeviceModes) {
  // Full-width, half-width and Latin characters and a blank stand side by side, so the advances
  // differ from one character to the next.
  const QString text = QStringLiteral("日影規制ｱｲ 5ｍ");
  gdi::SizeL extent;
  const et::File f = Draw([&](emf::EmfDc& dc) {
    dc.SelectFont(Gothic(-20));
    dc.SetTextColor(gdi::MakeRgb(10, 20, 30));
    dc.SetBkMode(gdi::BkMode::Transparent);
    dc.SetTextAlign(gdi::ta::kCenter | gdi::ta::kBaseline);
    dc.TextOut(100, 200, text);
    // An empty text leaves no record, which is why a single text record is expected below.
    dc.TextOut(0, 0, QString());
    extent = dc.TextExtent(text);
  });
  EXPECT_EQ(extent, gdi::MeasureTextOnScreen(Gothic(-20), text));
  ASSERT_EQ(Count(f, et::kExtTextOutW), 1u);
  const et::Record& r = *f.OfType(et::kExtTextOutW)[0];
  EXPECT_EQ(r.U32(24), 1u);  // compatible graphics mode
  EXPECT_EQ(r.I32(36), 100);
  EXPECT_EQ(r.I32(40), 200);
  const uint32_t n = r.U32(44);
  ASSERT_EQ(n, static_cast<uint32_t>(text.size()));
  EXPECT_EQ(r.Utf16(static_cast<int>(r.U32(48)), static_cast<int>(n)), text);
  const uint32_t offDx = r.U32(72);
  EXPECT_EQ(offDx % 4, 0u);
  // The advances, four bytes for each UTF-16 unit, must lie wholly inside the record, or the loop
  // below would read past its end.
  ASSERT_LE(offDx + 4 * n, static_cast<uint32_t>(r.data.size()));
  int32_t sum = 0;
  for (uint32_t i = 0; i < n; ++i) {
    EXPECT_GT(r.I32(static_cast<int>(offDx + 4 * i)), 0) << i;
    sum += r.I32(static_cast<int>(offDx + 4 * i));
  }
  // A reader places the characters by these advances. Their sum has to match the measured width,
  // or the text would come out longer or shorter than the layout allows for.
  EXPECT_EQ(sum, extent.cx);
  // Centred on the reference point across, baseline on it.
  const Rect b = r.RectAt(8);
  EXPECT_NEAR((b.left + b.right) / 2.0, 100, 1.0);
  EXPECT_LT(b.top, 200);
  EXPECT_GT(b.bottom, 200);
  // Red is in the lowest byte: 10, 20, 30 are 0x0A, 0x14, 0x1E, which reads 0x1E140A.
  EXPECT_EQ(f.OfType(et::kSetTextColor).at(0)->U32(8), 0x1E140Au);
  EXPECT_EQ(f.OfType(et::kSetBkMode).at(0)->U32(8), 1u);
  // 6 is the platform's value for centred text and 24 the one for the baseline; the record holds
  // both combined.
  EXPECT_EQ(f.OfType(et::kSetTextAlign).at(0)->U32(8), 6u | 24u);
}

TEST(EmfText, TurnedTextBoundsFollowTheEscapement) {
  const QString text = QStringLiteral("北方向");
  const gdi::SizeL extent = gdi::MeasureTextOnScreen(Gothic(-20), text);
  struct Case {
    // In tenths of a degree, so 900 is a quarter turn.
    int32_t escapement;
    Rect bounds;
  };
  // Top-left of the cell at (100, 100); counter-clockwise on the sheet.
  const Case cases[] = {
      {0, {100, 100, 100 + extent.cx, 100 + extent.cy}},
      {900, {100, 100 - extent.cx, 100 + extent.cy, 100}},
      {1800, {100 - extent.cx, 100 - extent.cy, 100, 100}},
      {2700, {100 - extent.cy, 100, 100, 100 + extent.cx}},
  };
  // At 900 the text runs upwards from the reference point: its width reaches from 100 up to 100 -
  // cx, and its cell height, turned to the right, from 100 to 100 + cy. One pixel of tolerance
  // covers the rounding of the turned corners.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.escapement);
    const et::File f = Draw([&](emf::EmfDc& dc) {
      dc.SelectFont(Gothic(-20, c.escapement));
      dc.TextOut(100, 100, text);
    });
    const Rect b = f.OfType(et::kExtTextOutW).at(0)->RectAt(8);
    EXPECT_NEAR(b.left, c.bounds.left, 1);
    EXPECT_NEAR(b.top, c.bounds.top, 1);
    EXPECT_NEAR(b.right, c.bounds.right, 1);
    EXPECT_NEAR(b.bottom, c.bounds.bottom, 1);
  }
}

TEST(EmfRegions, FillsFramesAndClipsCarryTheRegionsRectangles) {
  // Known only as pixels: no outline to draw.
  const gdi::Region ring(QRegion(0, 0, 30, 30).subtracted(QRegion(10, 10, 10, 10)));
  // A region made from a bare QRegion carries no polygons. Were that to change, the fills below
  // would be written as polygons and this test would check the wrong records.
  ASSERT_FALSE(ring.Outline().has_value());
  const et::File f = Draw([&](emf::EmfDc& dc) {
    dc.FillRgn(ring, gdi::SolidBrush(0x00FF00));
    dc.FrameRgn(ring, gdi::SolidBrush(0xFF), 2, 3);
    // Neither an empty brush nor an empty region marks anything, so these two calls must write no
    // record.
    dc.FillRgn(ring, gdi::NullBrush());
    dc.FillRgn(gdi::Region(), gdi::SolidBrush(0));
  });
  EXPECT_EQ(f.DrawingTypes(), (std::vector<uint32_t>{et::kFillRgn, et::kFrameRgn}));
  // The ring is cut into horizontal bands: a full one above, two pieces beside the hole and a full
  // one below, with right and bottom outside.
  const std::vector<Rect> want = {{0, 0, 30, 10}, {0, 10, 10, 20}, {20, 10, 30, 20}, {0, 20, 30, 30}};
  const et::Record& fill = *f.OfType(et::kFillRgn)[0];
  // The record's bounds are inclusive and end at 29, whereas the bounds inside the region data end
  // at 30.
  EXPECT_EQ(fill.RectAt(8), (Rect{0, 0, 29, 29}));
  // 32 bytes of header and four rectangles of 16 make 96.
  EXPECT_EQ(fill.U32(24), 32u + 16u * 4u);
  EXPECT_EQ(RegionRects(fill, 32), want);
  EXPECT_EQ(fill.RectAt(48), (Rect{0, 0, 30, 30}));  // the data's own bounds
  const et::Record& frame = *f.OfType(et::kFrameRgn)[0];
  // A frame record keeps its stroke width and height here, so its region data start at byte 40,
  // eight bytes later than in a fill.
  EXPECT_EQ(frame.I32(32), 2);
  EXPECT_EQ(frame.I32(36), 3);
  EXPECT_EQ(RegionRects(frame, 40), want);
  // Each fill made its own brush and let it go again.
  EXPECT_EQ(Count(f, et::kCreateBrushIndirect), 2u);
  EXPECT_EQ(Count(f, et::kDeleteObject), 2u);
}

TEST(EmfRegions, ClipIsWrittenWhenDrawingNeedsItInDevicePixels) {
  struct Case {
    const char* name;
    std::optional<emf::Mapping> mapping;
    // The clip is set in logical units but stored in device pixels, which a reader does not scale
    // again. With the doubled mapping 5, 6, 25, 26 has to be written as 10, 12, 50, 52.
    Rect deviceRect;
    Rect deviceRect2;
  };
  const Case cases[] = {
      {"one to one", std::nullopt, {5, 6, 25, 26}, {100, 100, 110, 110}},
      {"doubled", emf::Mapping{{100, 100}, {200, 200}}, {10, 12, 50, 52}, {200, 200, 220, 220}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    emf::EmfOptions o;
    o.mapping = c.mapping;
    const et::File f = Draw(
        [](emf::EmfDc& dc) {
          // Two squares that do not touch cannot be given as a single rectangle, so the clip needs
          // a region record.
          const gdi::Region clip(QRegion(5, 6, 20, 20).united(QRegion(100, 100, 10, 10)));
          dc.SelectClipRgn(&clip);
          dc.SelectClipRgn(nullptr);
          dc.SelectClipRgn(&clip);  // only the last choice before drawing is written
          dc.LineTo(40, 40);
          dc.SelectClipRgn(nullptr);
          dc.LineTo(0, 40);
          const gdi::Region none;
          dc.SelectClipRgn(&none);
          dc.LineTo(0, 0);  // clipped to nothing: not written at all
          dc.Ellipse(0, 0, 9, 9);
        },
        o);
    // After a clip each line starts with a move of its own.
    EXPECT_EQ(f.DrawingTypes(), (std::vector<uint32_t>{et::kExtSelectClipRgn, et::kMoveToEx, et::kLineTo,
                                                       et::kExtSelectClipRgn, et::kMoveToEx, et::kLineTo}))
        << "a clip of more than one rectangle goes as a region";
    const auto clips = f.OfType(et::kExtSelectClipRgn);
    EXPECT_EQ(clips[0]->U32(12), 5u);  // copy
    EXPECT_EQ(RegionRects(*clips[0], 16), (std::vector<Rect>{c.deviceRect, c.deviceRect2}));
    EXPECT_EQ(clips[1]->U32(8), 0u);  // no region: clipping removed
    // A record that removes the clip is its fixed 16 bytes with no region data behind them.
    EXPECT_EQ(clips[1]->data.size(), 16);
  }
}

// What a reader has in force at each record: the selected pen and brush, the
// fill mode and the clip, followed through saves and restores.
struct ReaderState {
  // The starting values are those of a new device context: stock pen 7 is black, stock brush 0
  // white, fill mode 1 alternate, and there is no clip.
  uint32_t pen = 0x80000007;
  uint32_t brush = 0x80000000;
  uint32_t fill = 1;
  std::optional<QRegion> clip;
};

std::vector<std::vector<gdi::PointL>> Polygons16(const et::Record& r);

// The result has one entry per record, at the same index, holding the state after that record.
// Drawing records do not change the state, so for them it is also the state they are drawn with.
std::vector<ReaderState> FollowRecords(const et::File& f) {
  std::vector<ReaderState> at;
  ReaderState cur;
  std::vector<ReaderState> saved;
  std::map<uint32_t, uint32_t> kinds;  // handle -> creating record
  std::optional<QRegion> path;         // the area of the path being built or waiting
  for (const et::Record& r : f.records) {
    switch (r.type) {
      // An empty region marks a path that has begun, as opposed to no path at all. Only the two
      // 16-bit polygon records add an area to it, which is enough for the clip paths followed
      // here.
      case et::kBeginPath: path = QRegion(); break;
      case et::kPolygon16:
      case et::kPolyPolygon16:
        if (path) {
          // As the platform turns a path into a region: the figures under the fill mode.
          QPainterPath figures;
          figures.setFillRule(cur.fill == 2 ? Qt::WindingFill : Qt::OddEvenFill);
          for (const auto& poly : Polygons16(r)) {
            QPolygonF q;
            for (const gdi::PointL& p : poly) q << QPointF(p.x, p.y);
            figures.addPolygon(q);
            figures.closeSubpath();
          }
          path = QRegion(figures.toFillPolygon().toPolygon(), figures.fillRule());
        }
        break;
      case et::kSelectClipPath:
        EXPECT_EQ(r.U32(8), 5u);  // copy
        // Choosing the path as the clip uses it up, so nothing is left for a later record.
        cur.clip = path;
        path.reset();
        break;
      case et::kCreatePen:
      case et::kCreateBrushIndirect: kinds[r.U32(8)] = r.type; break;
      case et::kSelectObject: {
        const uint32_t h = r.U32(8);
        // Stock handles are told apart by number, others by the record that made them. A handle
        // used again after a deletion follows its latest creation, since the map entry is
        // overwritten.
        const bool pen = (h & 0x80000000u) ? (h & 0x7FFFFFFF) >= 6 : kinds[h] == et::kCreatePen;
        (pen ? cur.pen : cur.brush) = h;
        break;
      }
      case et::kSetPolyFillMode: cur.fill = r.U32(8); break;
      case et::kIntersectClipRect: {
        const Rect c = r.RectAt(8);
        const QRegion rect(c.left, c.top, c.right - c.left, c.bottom - c.top);
        // An intersection can only narrow a clip that is there; with none in force the rectangle
        // itself becomes the clip.
        cur.clip = cur.clip ? cur.clip->intersected(rect) : rect;
        break;
      }
      case et::kExtSelectClipRgn:
        // No region data means that clipping is switched off, not that everything is clipped away.
        if (r.U32(8) == 0) {
          cur.clip.reset();
        } else {
          QRegion rgn;
          for (const Rect& c : RegionRects(r, 16)) rgn += QRect(c.left, c.top, c.right - c.left, c.bottom - c.top);
          cur.clip = rgn;
        }
        break;
      case et::kSaveDc: saved.push_back(cur); break;
      case et::kRestoreDc: {
        // The level is a negative count of saves to undo. With three saved states and -2, the
        // second one is restored and a single state is left. The count must not exceed the saves
        // still open.
        const size_t back = static_cast<size_t>(-r.I32(8));
        cur = saved[saved.size() - back];
        saved.resize(saved.size() - back);
        break;
      }
      default: break;
    }
    // One entry is added whatever the type of the record, which keeps the indexes in step with the
    // file.
    at.push_back(cur);
  }
  return at;
}

// The polygons of a polygon or poly-polygon record with 16-bit points.
std::vector<std::vector<gdi::PointL>> Polygons16(const et::Record& r) {
  if (r.type == et::kPolygon16) return {Points16(r)};
  std::vector<std::vector<gdi::PointL>> out;
  const uint32_t polys = r.U32(24);
  // The points start behind the table of counts: with two polygons at 32 + 4 * 2 = 40.
  int at = 32 + 4 * static_cast<int>(polys);
  for (uint32_t i = 0; i < polys; ++i) {
    std::vector<gdi::PointL>& poly = out.emplace_back();
    // The offset is not reset between polygons, because the points of all of them follow each
    // other without a gap.
    for (uint32_t k = 0; k < r.U32(32 + 4 * static_cast<int>(i)); ++k, at += 4) poly.push_back({r.I16(at), r.I16(at + 2)});
  }
  return out;
}

TEST(EmfRegions, RegionsWithOutlinesAreFilledAsPolygonsWithoutAPen) {
  const gdi::PointL tri[] = {{0, 0}, {40, 0}, {20, 30}};
  QPainterPath circle;
  circle.addEllipse(QRectF(0, 0, 20, 20));
  struct Case {
    const char* name;
    gdi::Region region;
    uint32_t type;
    uint32_t fill;  // 1 alternate, 2 winding
    std::vector<std::vector<gdi::PointL>> polygons;  // empty: only counted
  };
  const Case cases[] = {
      {"rectangle", gdi::Region::FromRect(2, 3, 12, 8), et::kPolygon16, 1, {{{2, 3}, {12, 3}, {12, 8}, {2, 8}}}},
      {"winding polygon", gdi::Region::FromPolygon(tri, 3, gdi::PolyFill::Winding), et::kPolygon16, 2,
       {{{0, 0}, {40, 0}, {20, 30}}}},
      {"ring", gdi::Region::Combine(gdi::Region::FromRect(0, 0, 30, 30), gdi::Region::FromRect(10, 10, 20, 20),
                                    gdi::RegionOp::Diff),
       et::kPolyPolygon16, 1, {{{0, 0}, {30, 0}, {30, 30}, {0, 30}}, {{10, 10}, {20, 10}, {20, 20}, {10, 20}}}},
      {"two rectangles apart", gdi::Region::Combine(gdi::Region::FromRect(0, 0, 5, 5), gdi::Region::FromRect(10, 10, 15, 15),
                                                    gdi::RegionOp::Or),
       et::kPolyPolygon16, 1, {{{0, 0}, {5, 0}, {5, 5}, {0, 5}}, {{10, 10}, {15, 10}, {15, 15}, {10, 15}}}},
      {"a path's area", gdi::Region::FromPath(circle, false), et::kPolygon16, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const et::File f = Draw([&](emf::EmfDc& dc) {
      dc.SelectPen(gdi::SolidPen(3, 0xFF));
      dc.SetRop2(gdi::Rop2::XorPen);  // a region is painted whatever the mix mode
      dc.FillRgn(c.region, gdi::SolidBrush(0x123456));
      dc.FrameRgn(c.region, gdi::SolidBrush(0x654321), 2, 2);
    });
    // Each of these regions knows its outline, so no region record may appear.
    EXPECT_EQ(Count(f, et::kFillRgn) + Count(f, et::kFrameRgn), 0u);
    const std::vector<ReaderState> states = FollowRecords(f);
    std::vector<size_t> shapes;
    for (size_t i = 0; i < f.records.size(); ++i)
      if (f.records[i].type == c.type) shapes.push_back(i);
    // The fill and the frame give one shape each, in the order of the calls: index 0 is the fill
    // and index 1 the frame.
    ASSERT_EQ(shapes.size(), 2u);
    // The fill: the brush's colour, no pen, the outline's fill mode, copied.
    const ReaderState& fill = states[shapes[0]];
    // Stock object 8 is the null pen. With the selected pen of width 3 the fill would grow beyond
    // the region.
    EXPECT_EQ(fill.pen, 0x80000008u);
    EXPECT_EQ(fill.fill, c.fill);
    const et::Record* brush = nullptr;
    for (const et::Record* r : f.OfType(et::kCreateBrushIndirect))
      if (r->U32(8) == fill.brush) brush = r;
    ASSERT_NE(brush, nullptr);
    EXPECT_EQ(brush->U32(16), 0x123456u);
    // 13 is the platform's number for plain copying and its default, so a file that sets no mode
    // before the fill passes as well. The XOR chosen above must not be in force here.
    uint32_t rop = 13;
    for (size_t i = 0; i < shapes[0]; ++i)
      if (f.records[i].type == et::kSetRop2) rop = f.records[i].U32(8);
    EXPECT_EQ(rop, 13u);
    // The polygons cover the region's pixels.
    const std::vector<std::vector<gdi::PointL>> polys = Polygons16(f.records[shapes[0]]);
    if (!c.polygons.empty()) EXPECT_EQ(polys, c.polygons);
    QRegion covered;
    for (const auto& poly : polys) {
      QPolygon q;
      for (const gdi::PointL& p : poly) q << QPoint(p.x, p.y);
      // Combining the polygons by exclusive or turns an inner one into a hole: the ring covers 900
      // pixels less 100. Polygons that lie apart simply add up.
      covered = covered.xored(QRegion(q, c.fill == 2 ? Qt::WindingFill : Qt::OddEvenFill));
    }
    EXPECT_EQ(covered, c.region.qt());
    const gdi::RectI b = c.region.Bounds();
    // The region's right and bottom lie outside it, while the record's bounds name the last
    // pixels, hence the 1 taken off.
    EXPECT_EQ(f.records[shapes[0]].RectAt(8), (Rect{b.left, b.top, b.right - 1, b.bottom - 1}));
    // The frame: the same polygons drawn with a pen of the frame's colour and
    // width and no brush.
    const ReaderState& frame = states[shapes[1]];
    // Stock object 5 is the null brush; a filled frame would cover the inside of the region.
    EXPECT_EQ(frame.brush, 0x80000005u);
    const et::Record* pen = nullptr;
    for (const et::Record* r : f.OfType(et::kCreatePen))
      if (r->U32(8) == frame.pen) pen = r;
    ASSERT_NE(pen, nullptr);
    EXPECT_EQ(pen->I32(16), 2);
    EXPECT_EQ(pen->U32(24), 0x654321u);
    // Fill and frame must use the same points, or the stroke would not follow the edge of the
    // filled area.
    EXPECT_EQ(Polygons16(f.records[shapes[1]]), polys);
  }
}

TEST(EmfRegions, OutlinesBeyondSixteenBitsGoAsLongPoints) {
  // 40000 is above 32767, so the points cannot be stored in 16 bits.
  const gdi::Region far = gdi::Region::Combine(gdi::Region::FromRect(40000, 0, 40010, 10),
                                               gdi::Region::FromRect(40020, 0, 40030, 10), gdi::RegionOp::Or);
  const et::File f = Draw([&](emf::EmfDc& dc) { dc.FillRgn(far, gdi::SolidBrush(0x123456)); });
  EXPECT_EQ(f.DrawingTypes(), (std::vector<uint32_t>{et::kPolyPolygon}));
  const et::Record& r = *f.OfType(et::kPolyPolygon).at(0);
  ASSERT_EQ(r.U32(24), 2u);  // polygons
  ASSERT_EQ(r.U32(28), 8u);  // points
  EXPECT_EQ(r.U32(32), 4u);
  EXPECT_EQ(r.U32(36), 4u);
  std::vector<gdi::PointL> pts;
  // Two polygons take two counts, at bytes 32 and 36, so the points start at 40 with eight bytes
  // each.
  for (int i = 0; i < 8; ++i) pts.push_back({r.I32(40 + 8 * i), r.I32(44 + 8 * i)});
  EXPECT_EQ(pts, (std::vector<gdi::PointL>{{40000, 0}, {40010, 0}, {40010, 10}, {40000, 10},
                                           {40020, 0}, {40030, 0}, {40030, 10}, {40020, 10}}));
  // 40 + 8 * 8 = 104 bytes: the record ends right after the last point.
  EXPECT_EQ(r.data.size(), 40 + 8 * 8);
}

TEST(EmfRegions, RectangleClipsIntersectAndAreResetBeforeTheyWiden) {
  const gdi::Region a = gdi::Region::FromRect(0, 0, 100, 100);
  const gdi::Region inside = gdi::Region::FromRect(10, 10, 50, 50);
  const gdi::Region across = gdi::Region::FromRect(40, 40, 90, 90);
  const gdi::Region corner = gdi::Region::FromRect(0, 0, 20, 20);
  // The same two squares appear twice: here as a bare QRegion without an outline, and below, built
  // with Combine, with known polygons. The first goes as a region record, the second as a clip
  // path.
  const gdi::Region twoParts(QRegion(0, 0, 30, 30).united(QRegion(60, 60, 30, 30)));
  const gdi::Region inFirstPart = gdi::Region::FromRect(5, 6, 10, 10);
  const gdi::Region outlinedParts =
      gdi::Region::Combine(gdi::Region::FromRect(0, 0, 30, 30), gdi::Region::FromRect(60, 60, 90, 90), gdi::RegionOp::Or);
  std::vector<std::optional<QRegion>> want;  // the clip at each line
  const et::File f = Draw([&](emf::EmfDc& dc) {
    // Each call draws a line, which makes the waiting clip necessary in the file, and notes the
    // clip that a reader should have in force at that line.
    auto line = [&](const std::optional<gdi::Region>& clip) {
      dc.MoveTo(0, 0);
      dc.LineTo(99, 99);
      want.push_back(clip ? std::optional<QRegion>(clip->qt()) : std::nullopt);
    };
    dc.SelectClipRgn(&a);
    line(a);
    dc.SelectClipRgn(&inside);  // narrower: an intersection is enough
    line(inside);
    dc.SelectClipRgn(&across);  // wider in part: reset first
    line(across);
    const int level = dc.SaveDc();
    // The corner reaches outside the clip in force, which starts at (40, 40), so an intersection
    // alone would leave nothing.
    dc.SelectClipRgn(&corner);
    line(corner);
    dc.RestoreDc(level);  // the file's restore brings the clip back by itself
    line(across);
    dc.SelectClipRgn(nullptr);
    line(std::nullopt);
    dc.SelectClipRgn(&twoParts);
    line(twoParts);
    // The rectangle lies wholly inside the first square, so intersecting with a clip of two parts
    // gives exactly this rectangle.
    dc.SelectClipRgn(&inFirstPart);
    line(inFirstPart);
    dc.SelectClipRgn(&outlinedParts);  // known polygons: a clip path
    line(outlinedParts);
    dc.SelectClipRgn(&inFirstPart);
    line(inFirstPart);
  });
  const std::vector<ReaderState> states = FollowRecords(f);
  std::vector<std::optional<QRegion>> seen;
  for (size_t i = 0; i < f.records.size(); ++i)
    if (f.records[i].type == et::kLineTo) seen.push_back(states[i].clip);
  // The comparison is made on the clip in force at each line, so it holds whichever records
  // brought it about; the counts below then check the records.
  EXPECT_EQ(seen, want);
  // The six are a, inside, across, corner and inFirstPart twice. The return to across adds none,
  // since the restore brings it back.
  EXPECT_EQ(Count(f, et::kIntersectClipRect), 6u);
  EXPECT_EQ(Count(f, et::kSelectClipPath), 1u);
  // Resets: before the wider rectangle, before the corner, the removal.
  size_t resets = 0;
  // A clip record without region data adds 1, and the one carrying the two squares adds 0.
  for (const et::Record* r : f.OfType(et::kExtSelectClipRgn)) resets += r->U32(8) == 0;
  EXPECT_EQ(resets, 3u);
}

TEST(EmfPaths, PathRecordsFollowTheDeviceContextsPathState) {
  const gdi::PointL square[] = {{0, 0}, {20, 0}, {20, 20}, {0, 20}};
  struct Case {
    const char* name;
    std::function<void(emf::EmfDc&)> draw;
    std::vector<uint32_t> types;
  };
  const Case cases[] = {
      {"filled polygon",
       [&](emf::EmfDc& dc) {
         dc.BeginPath();
         dc.Polygon(square, 4);
         dc.EndPath();
         EXPECT_TRUE(dc.FillPath());
       },
       {et::kBeginPath, et::kPolygon16, et::kEndPath, et::kFillPath}},
      {"stroked lines with a closed figure",
       [&](emf::EmfDc& dc) {
         dc.BeginPath();
         dc.MoveTo(0, 0);
         dc.LineTo(10, 0);
         dc.LineTo(10, 10);
         dc.CloseFigure();
         dc.EndPath();
         EXPECT_TRUE(dc.StrokePath());
       },
       {et::kBeginPath, et::kMoveToEx, et::kLineTo, et::kLineTo, et::kCloseFigure, et::kEndPath, et::kStrokePath}},
      {"fill before the path is ended does nothing",
       [&](emf::EmfDc& dc) {
         dc.BeginPath();
         dc.Polygon(square, 4);
         // Filling, stroking, widening and turning into a region all need a path that has been
         // ended. On an open one they fail, write nothing and leave it open.
         EXPECT_FALSE(dc.FillPath());
         EXPECT_FALSE(dc.StrokePath());
         EXPECT_FALSE(dc.WidenPath());
         EXPECT_FALSE(dc.PathToRegion().has_value());
         dc.AbortPath();
         // The path is gone after the abort, so this fails for want of a path and again adds no
         // record.
         EXPECT_FALSE(dc.FillPath());
       },
       {et::kBeginPath, et::kPolygon16, et::kAbortPath}},
      {"widened and filled",
       [&](emf::EmfDc& dc) {
         dc.SelectPen(gdi::SolidPen(4, 0));
         dc.BeginPath();
         dc.Arc(0, 0, 40, 40, 40, 20, 0, 20);
         dc.Ellipse(50, 0, 60, 10);
         dc.EndPath();
         // The path becomes the outline of its own stroke with the pen 4 wide, so the fill after
         // it paints the stroke and not the inside of the figures.
         EXPECT_TRUE(dc.WidenPath());
         EXPECT_TRUE(dc.FillPath());
       },
       {et::kBeginPath, et::kArc, et::kEllipse, et::kEndPath, et::kWidenPath, et::kFillPath}},
      {"turned into a region, which the file does not keep",
       [&](emf::EmfDc& dc) {
         dc.BeginPath();
         dc.Polygon(square, 4);
         dc.EndPath();
         // The context uses up its path here, while a reader of the file would still hold one. The
         // abort record drops it there too, so that both sides agree.
         const std::optional<gdi::Region> r = dc.PathToRegion();
         ASSERT_TRUE(r.has_value());
         EXPECT_TRUE(r->Contains(10, 10));
         EXPECT_FALSE(r->Contains(25, 10));
         EXPECT_FALSE(dc.FillPath());  // the path is gone
       },
       {et::kBeginPath, et::kPolygon16, et::kEndPath, et::kAbortPath}},
      {"clip of known polygons chosen for a waiting path: a region, the path kept",
       [&](emf::EmfDc& dc) {
         const gdi::Region apart = gdi::Region::Combine(gdi::Region::FromRect(0, 0, 5, 5),
                                                        gdi::Region::FromRect(10, 10, 15, 15), gdi::RegionOp::Or);
         dc.BeginPath();
         dc.Polygon(square, 4);
         dc.EndPath();
         // A context has a single path. Writing this clip as a clip path would replace the square
         // that waits to be filled, so the clip goes as a region record although its polygons are
         // known.
         dc.SelectClipRgn(&apart);
         EXPECT_TRUE(dc.FillPath());
       },
       {et::kBeginPath, et::kPolygon16, et::kEndPath, et::kExtSelectClipRgn, et::kFillPath}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Draw(c.draw).DrawingTypes(), c.types);
  }
  // The widening uses the pen the file has selected.
  const et::File f = Draw(cases[3].draw);
  const std::vector<uint32_t> types = f.Types();
  const auto widen = std::find(types.begin(), types.end(), et::kWidenPath);
  // The search stops at the widening and returns that position if it finds no pen, so the check
  // demands a pen made earlier.
  EXPECT_NE(std::find(types.begin(), widen, et::kCreatePen), widen);
  // A filled path's bounds are the path's area.
  const et::File filled = Draw(cases[0].draw);
  // The square reaches from 0 to 20 with its far edges outside, so its last pixels are at 19.
  EXPECT_EQ(filled.OfType(et::kFillPath)[0]->RectAt(8), (Rect{0, 0, 19, 19}));
}

TEST(EmfRecordings, ReplayedRecordingBecomesVectorRecordsAndLeavesTheStateAlone) {
  gdi::Recording recording;
  {
    // The recording is handed over by Finish and outlives this context, which ends with the block.
    gdi::PictureDc pic;
    pic.SelectPen(gdi::SolidPen(3, gdi::MakeRgb(0, 0, 200)));
    const gdi::PointL pts[] = {{10, 10}, {60, 10}, {60, 40}};
    pic.Polyline(pts, 3);
    pic.SelectBrush(gdi::SolidBrush(gdi::MakeRgb(200, 0, 0)));
    // The call brings its own green brush; the red one selected just before plays no part in this
    // fill.
    pic.FillRgn(gdi::Region::FromRect(100, 100, 140, 130), gdi::SolidBrush(gdi::MakeRgb(0, 200, 0)));
    pic.SelectFont(Gothic(-16));
    pic.SetBkMode(gdi::BkMode::Transparent);
    pic.TextOut(20, 80, QStringLiteral("測定点"));
    recording = pic.Finish();
  }
  const gdi::Pen before = gdi::SolidPen(2, 0x123456);
  const et::File f = Draw([&](emf::EmfDc& dc) {
    dc.SelectPen(before);
    dc.PlayRecording(recording);
    // An empty recording writes nothing, not even a save and restore, as the counts at the end
    // show.
    dc.PlayRecording(gdi::Recording());
    // Pen, mix mode and clip are as they were before the playing, although the recording chose a
    // pen of its own.
    EXPECT_EQ(dc.CurrentPen(), before);
    EXPECT_EQ(dc.GetRop2(), gdi::Rop2::CopyPen);
    EXPECT_FALSE(dc.GetClipRgn().has_value());
  });
  const auto texts = f.OfType(et::kExtTextOutW);
  ASSERT_EQ(texts.size(), 1u);
  // The offset of the text inside its record is read from byte 48, and three UTF-16 units are
  // taken from there.
  EXPECT_EQ(texts[0]->Utf16(static_cast<int>(texts[0]->U32(48)), 3), QStringLiteral("測定点"));
  EXPECT_GE(Count(f, et::kPolyline16), 1u);
  EXPECT_EQ(Count(f, et::kFillRgn), 0u);  // the rectangle's fill is a polygon
  ASSERT_GE(Count(f, et::kPolygon16), 1u);
  // The first pen made is the recording's, 200 in the blue byte. The one selected before it has
  // drawn nothing and so has not been written yet.
  EXPECT_EQ(f.OfType(et::kCreatePen).at(0)->U32(24), 0xC80000u);
  const Rect b = f.header().RectAt(8);
  EXPECT_LE(b.left, 10);
  EXPECT_LE(b.top, 10);
  // The green rectangle ends outside at 140 and 130, so its last pixels are 139 and 129.
  // Inequalities are used because the pen's width and the text may reach further.
  EXPECT_GE(b.right, 139);
  EXPECT_GE(b.bottom, 129);
  // One save and one restore enclose the whole recording, however many objects and modes it sets.
  EXPECT_EQ(Count(f, et::kSaveDc), 1u);
  EXPECT_EQ(Count(f, et::kRestoreDc), 1u);
}
