/*
 * Checks DrawPictureObj by drawing into a FakeDc, which records device calls, and comparing the
 * recorded texts, fills and coordinates with values worked out by hand. A test first stores
 * planes, a picture row and its faces in the work database, then draws the row by its number.
 * Since drawing reads the database afresh, a test can change a field or add a plane and draw the
 * same row again to see the effect.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "render/picture_objects.h"
#include "drawing_fixture.h"
#include "object_test_support.h"

using namespace hgn;
using namespace hgn::testing;

namespace {

class Pictures : public DrawingDb {
 protected:
  // A picture on layer 1 showing layer 2, rectangle 100..200 by 50..150 mm.
  int32_t Add(Fields more = {}) {
    Fields f = {{"PRect_Left", 100.0f}, {"PRect_Top", 50.0f}, {"PRect_Right", 200.0f}, {"PRect_Bottom", 150.0f},
                {"BStyle", 0}, {"Cap", ""}, {"PicScale", 200}, {"PA_X", 0.0f}, {"PRef", 0}, {"PData", 2},
                {"LayerNo", 1}, {"Disp", true}};
    // Overrides go after the defaults, so a field may occur twice in the list; the tests rely on
    // the later entry winning, as with Cap and PicScale.
    f.insert(f.end(), more.begin(), more.end());
    return AddObject("Picture", f);
  }
  // Heights are in millimetres, and the returned row number is what a picture's PRef and a face's
  // Dms refer to.
  int32_t AddPlane(int16_t layer, float height, bool disp = true) {
    return AddObject("Plane", {{"Zp(1)", height}, {"Zp(2)", height}, {"Zp(3)", 0.0f}, {"Zp(4)", 0.0f},
                               {"LayerNo", layer}, {"Disp", disp}, {"BStyle", 1}, {"BColor", Color16(14)},
                               {"DStyle", 1}, {"BWidth", 1}});
  }
  // One face of the picture, 8 m wide and `high` tall, standing on y = 0.
  void AddFace(int32_t picture, int32_t plane, float high) {
    // Faces live in a table of their own per picture, named after its row number and created with
    // the first face, so the picture must be added before its faces.
    const std::string name = "Part(" + std::to_string(picture) + ")";
    if (!work.TableExists(name)) {
      ASSERT_TRUE(db::CreateTableFromTemplate(work, name, "Part").ok());
    }
    auto rs = work.OpenTable(name);
    ASSERT_TRUE(rs->Append({{"Dms", plane}, {"Knd", 7}, {"DStyle(1)", 1}, {"DStyle(2)", 2}, {"DStyle(3)", 3},
                            {"DStyle(4)", 4}, {"Pt(1)_X", -4000.0f}, {"Pt(1)_Y", 0.0f}, {"Pt(2)_X", 4000.0f},
                            {"Pt(2)_Y", 0.0f}, {"Pt(3)_X", 4000.0f}, {"Pt(3)_Y", high}, {"Pt(4)_X", -4000.0f},
                            {"Pt(4)_Y", high}, {"a_Z", 1.0f}})
                    .ok());
  }
  // A failed draw is reported with EXPECT because ASSERT needs a function returning void; the
  // calls recorded so far still reach the test.
  FakeDc Draw(int32_t row, bool colorFlag = true) {
    FakeDc dc;
    EXPECT_TRUE(DrawPictureObj(dc, work, 1, row, colorFlag).ok());
    return dc;
  }
  static std::vector<QString> TextsOf(const FakeDc& dc) {
    std::vector<QString> out;
    for (const DcCall& c : dc.Only("TextOut")) out.push_back(c.text);
    return out;
  }
};

}  // namespace

TEST_F(Pictures, CaptionLineWithTheScale) {
  struct Case {
    // An empty caption also drops the three separating spaces, and a scale of 1, 0 or below reads
    // as full size.
    const char* cap;
    int16_t scale;
    const char* text;
  } cases[] = {{"南側", 200, "南側   1/200"}, {"", 1, "1/1(実寸)"}, {"", 0, "1/1(実寸)"}, {"東", -5, "東   1/1(実寸)"}};
  for (const Case& c : cases) {
    FakeDc dc = Draw(Add({{"Cap", c.cap}, {"PicScale", c.scale}}));
    EXPECT_EQ(TextsOf(dc), (std::vector<QString>{QString::fromUtf8(c.text)})) << c.text;
    // Centred across the rectangle, 5 mm above its bottom.
    const auto t = dc.Only("TextOut")[0];
    EXPECT_LT(t.a[0], PaperPx(150, 0).x);
    EXPECT_NEAR(t.a[1], PaperPx(0, 145).y - 7, 4);
  }
}

TEST_F(Pictures, BackgroundAndErasing) {
  const int32_t plane = AddPlane(2, 6000);
  const int32_t opaque = Add({{"BStyle", 1}, {"Cap", "A"}});
  AddFace(opaque, plane, 6000);
  FakeDc drawn = Draw(opaque);
  const auto fills = drawn.Only("FillRgn");
  // The second fill comes from the face. The background has to be first, or it would cover the
  // parts.
  ASSERT_GE(fills.size(), 2u);
  EXPECT_EQ(fills[0].brush.color, Color16(15));  // the rectangle first
  EXPECT_EQ(fills[0].a, (std::vector<int64_t>{PaperPx(100, 50).x, PaperPx(100, 50).y, PaperPx(200, 150).x,
                                              PaperPx(200, 150).y}));
  // Erasing paints the rectangle white and nothing else.
  FakeDc erased = Draw(opaque, false);
  // One call in total proves that neither the caption "A" nor the face is drawn when erasing.
  ASSERT_EQ(erased.calls.size(), 1u);
  EXPECT_EQ(erased.calls[0].op, "FillRgn");
  EXPECT_EQ(erased.calls[0].brush.color, Color16(15));
  // BStyle 0: no white rectangle under the picture.
  const int32_t clear = Add({{"BStyle", 0}});
  AddFace(clear, plane, 6000);
  for (const DcCall& c : Draw(clear).Only("FillRgn")) EXPECT_NE(c.brush.color, Color16(15));
}

TEST_F(Pictures, MarksOnALevelViewOfAReferencePlane) {
  const int32_t ref = AddPlane(2, 999.5f);
  // Layer rows count from 0, so row 1 belongs to layer 2, the one the picture shows.
  SetFields("Layer", 1, {{"GL", 300.0f}});
  const int32_t row = Add({{"PRef", ref}, {"PicScale", 100}});
  AddFace(row, ref, 999.5f);
  std::vector<QString> texts = TextsOf(Draw(row));
  // Sorted on both sides because the order of drawing is not part of the check. The heights are
  // 999.5 shown as 1,000, GL as 300, and 999.5 - 300 = 699.5 shown as 700.
  std::sort(texts.begin(), texts.end());
  std::vector<QString> expected = {QStringLiteral("1/100"), QStringLiteral("1,000"), QStringLiteral("300"),
                                   QStringLiteral("700"), QStringLiteral("▽±０"), QStringLiteral("▽平均地盤面")};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(texts, expected);
  // A building higher than the reference adds its height on the left.
  AddPlane(2, 6000);
  // The new plane has no face in the picture; lying on the shown layer is enough for its height to
  // count.
  texts = TextsOf(Draw(row));
  EXPECT_NE(std::find(texts.begin(), texts.end(), QStringLiteral("6,000")), texts.end());
  // GL 0: only the reference height and level zero on the right.
  SetFields("Layer", 1, {{"GL", 0.0f}});
  texts = TextsOf(Draw(row));
  EXPECT_EQ(std::find(texts.begin(), texts.end(), QStringLiteral("▽平均地盤面")), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), QStringLiteral("▽±０")), texts.end());
}

TEST_F(Pictures, NoMarksWithoutALevelViewOrAReferencePlane) {
  const int32_t ref = AddPlane(2, 5000);
  const int32_t low = AddPlane(2, 0.01f);
  struct Case {
    int32_t pref;
    // In turn: no reference plane, a view raised by 30, a reference plane only 0.01 mm high, and a
    // row that does not exist. The face is the same throughout, so the marks depend on these
    // values alone.
    float elevation;
  } cases[] = {{0, 0}, {ref, 30}, {low, 0}, {500, 0}};  // 500 names no plane
  for (const Case& c : cases) {
    const int32_t row = Add({{"PRef", c.pref}, {"PA_X", c.elevation}, {"Cap", "X"}});
    AddFace(row, ref, 5000);
    FakeDc dc = Draw(row);
    EXPECT_EQ(TextsOf(dc), (std::vector<QString>{QStringLiteral("X   1/200")})) << c.pref << " " << c.elevation;
    EXPECT_EQ(dc.Count("Ellipse"), 0u);
  }
}

TEST_F(Pictures, PartsCentredFiveMillimetresAboveTheMiddle) {
  const int32_t plane = AddPlane(2, 6000);
  const int32_t row = Add();
  // 8000 / 200 = 40 mm, so the strip reaches 20 mm to either side of x = 150. The rectangle's
  // middle is y = 100, and 5 mm above it is 95.
  AddFace(row, plane, 0);  // a flat strip on y = 0 across 8 m: 40 mm at 1/200
  FakeDc dc = Draw(row);
  const auto moves = dc.Only("MoveTo");
  ASSERT_FALSE(moves.empty());
  // Edge 1 starts at (-4000, 0): paper (150 - 20, 95).
  EXPECT_EQ(moves[0].a, (std::vector<int64_t>{PaperPx(130, 95).x, PaperPx(130, 95).y}));
}

TEST_F(Pictures, DataLayerZeroIsThePicturesOwnLayer) {
  const int32_t ref = AddPlane(1, 999.5f);
  // Row 0 is layer 1, the picture's own. Row 1 gets GL 0, so the text "300" can appear only if
  // PData 0 leads to the picture's layer.
  SetFields("Layer", 0, {{"GL", 300.0f}});
  SetFields("Layer", 1, {{"GL", 0.0f}});
  const int32_t row = Add({{"PRef", ref}, {"PData", 0}});
  AddFace(row, ref, 999.5f);
  const auto texts = TextsOf(Draw(row));
  EXPECT_NE(std::find(texts.begin(), texts.end(), QStringLiteral("300")), texts.end());
}
