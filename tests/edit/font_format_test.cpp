// The font and alignment of the selection: the common values answered for
// the edit palette and the font dialog, and the writers with their fallback
// to the window's attributes for new texts.
#include <gtest/gtest.h>

#include <vector>

#include "edit/edit_fixture.h"
#include "edit/font_format.h"

namespace hgn {
namespace {

class FontFormatTest : public testing::EditDb {
 protected:
  void Select(std::pair<int16_t, int16_t> obj, int16_t kind) {
    db::Recordset sel = Open("FcsObj");
    ASSERT_TRUE(sel.Append({{"Obj", kind}, {"Dms", obj.first}, {"Lns", obj.second}}).ok());
  }
  void ClearSelection() {
    db::Recordset sel = Open("FcsObj");
    for (;;) {
      ASSERT_TRUE(sel.MoveFirst().ok());
      if (sel.Eof()) break;
      ASSERT_TRUE(sel.Delete().ok());
    }
  }
  void MakeCurrent(std::pair<int16_t, int16_t> obj) { Fields("Layer", 0, {{"NowLB", obj.second}}); }
  db::Value Get(int16_t kind, int16_t pos, const char* field) {
    db::Recordset rs = Open(std::string(KindTableName(kind)));
    EXPECT_TRUE(rs.MoveTo(pos).ok());
    return rs.Get(field).value();
  }
  // A text line with its font and text colours.
  std::pair<int16_t, int16_t> Text(const char* face, float size, int16_t sty, bool strike, int32_t colour = 0) {
    return Obj(kKindLine, {{"Fn", QString::fromUtf8(face)},
                           {"Sz", size},
                           {"Sty", sty},
                           {"Scn", strike},
                           {"Sud", false},
                           {"LFColor", colour},
                           {"LBStyle", 0},
                           {"LBColor", 0xFFFFFF},
                           {"LAlign", 1}});
  }
  FontRec font{QStringLiteral("ＭＳ 明朝"), 10.5F, 0, false, false};
  TextColorRec colour;
};

TEST_F(FontFormatTest, CommonValuesWithMixedOnesAndTheWindowsWhenNothingIsRead) {
  // Nothing selected: the window's font, strike-out off answering 1.
  FontValues v = FcsFontGet(work, font, colour).value();
  EXPECT_EQ(v, (FontValues{QStringLiteral("ＭＳ 明朝"), 10.5F, 0, 1, 1, 0, 0, 0xFFFFFF}));

  auto a = Text("A", 12.0F, 0, true);
  auto b = Text("B", 12.0F, 0, false);
  Select(a, kKindLine);
  Select(b, kKindLine);
  v = FcsFontGet(work, font, colour).value();
  EXPECT_TRUE(v.Fn.isEmpty());
  EXPECT_EQ(v.Sz, 12.0F);
  EXPECT_EQ(v.Scn, -1);  // one with strike-out, one without
  EXPECT_EQ(v.Sud, 1);
  EXPECT_EQ(v.CC, 0);

  // Two lines without strike-out answer 1.
  ClearSelection();
  auto c = Text("B", 12.0F, 0, false);
  Select(b, kKindLine);
  Select(c, kKindLine);
  v = FcsFontGet(work, font, colour).value();
  EXPECT_EQ(v.Fn, "B");
  EXPECT_EQ(v.Scn, 1);

  // The origin mark first: nothing was read, the window's values.
  ClearSelection();
  db::Recordset sel = Open("FcsObj");
  ASSERT_TRUE(sel.Append({{"Obj", 0}, {"Dms", 0}, {"Lns", 0}}).ok());
  Select(a, kKindLine);
  EXPECT_EQ(FcsFontGet(work, font, colour).value().Fn, QStringLiteral("ＭＳ 明朝"));
}

TEST_F(FontFormatTest, ALargeSelectionOfOneKindAnswersAsEachRowRead) {
  // 70 selected lines of one font (a selection large enough to be read as
  // its distinct fonts) and two lines outside the selection in other fonts.
  std::vector<std::pair<int16_t, int16_t>> lines;
  for (int i = 0; i < 70; ++i) lines.push_back(Text("A", 12.0F, 1, false, 5));
  const auto outside1 = Text("Z", 30.0F, 3, true, 9);
  const auto outside2 = Text("A", 0.0F, 1, false, 5);
  for (const auto& l : lines) Select(l, kKindLine);
  // The positions are the rows' ids, as in every working database.
  ASSERT_EQ(work.Scalar("SELECT MAX(rowid) + 1 - COUNT(*) FROM \"Line\"").value().asInt(), 0);
  const FontValues common{QStringLiteral("A"), 12.0F, 1, 1, 1, 5, 0, 0xFFFFFF};
  EXPECT_EQ(FcsFontGet(work, font, colour).value(), common);
  (void)outside1;
  (void)outside2;

  // One selected line of another size, another face, struck out, another
  // back colour: each such field is mixed, the others stay.
  Fields("Line", lines[40].first, {{"Sz", 14.0F}});
  FontValues v = common;
  v.Sz = -1.0F;
  EXPECT_EQ(FcsFontGet(work, font, colour).value(), v);
  Fields("Line", lines[3].first, {{"Fn", QStringLiteral("B")}, {"Scn", true}});
  v.Fn.clear();
  v.Scn = -1;
  EXPECT_EQ(FcsFontGet(work, font, colour).value(), v);
  Fields("Line", lines[69].first, {{"LBColor", 0}});
  v.CBC = -1;
  EXPECT_EQ(FcsFontGet(work, font, colour).value(), v);

  // Back to one font, then a size of zero on one line (read row by row):
  // the size is mixed.
  Fields("Line", lines[40].first, {{"Sz", 12.0F}});
  Fields("Line", lines[3].first, {{"Fn", QStringLiteral("A")}, {"Scn", false}});
  Fields("Line", lines[69].first, {{"LBColor", 0xFFFFFF}});
  EXPECT_EQ(FcsFontGet(work, font, colour).value(), common);
  Fields("Line", lines[10].first, {{"Sz", 0.0F}});
  v = common;
  v.Sz = -1.0F;
  EXPECT_EQ(FcsFontGet(work, font, colour).value(), v);
  Fields("Line", lines[10].first, {{"Sz", 12.0F}});

  // A report table of another text colour in the selection: the colour is mixed.
  auto t = Obj(kKindTable, {{"FColor", 7}});
  Select(t, kKindTable);
  v = common;
  v.CC = -1;
  EXPECT_EQ(FcsFontGet(work, font, colour).value(), v);

  // A selected row that does not exist fails as the read of that row does.
  Select({500, 1}, kKindLine);
  EXPECT_FALSE(FcsFontGet(work, font, colour).ok());
}

TEST_F(FontFormatTest, ReportTablesGiveOnlyTheirTextColour) {
  auto t1 = Obj(kKindTable, {{"FColor", 0x0000FF}});
  auto t2 = Obj(kKindTable, {{"FColor", 0x0000FF}});
  Select(t1, kKindTable);
  Select(t2, kKindTable);
  EXPECT_EQ(FcsFontGet(work, font, colour).value(), (FontValues{QString(), -1.0F, -1, -1, -1, 0x0000FF, -1, -1}));
  // A red table and a blue marker disagree on the text colour.
  auto m = Obj(kKindMarker, {{"Fn", QStringLiteral("X")}, {"Sz", 9.0F}, {"Sty", 0}, {"Scn", false},
                             {"Sud", false}, {"FColor", 0xFF0000}, {"FBStyle", 0}, {"FBColor", 0}});
  Select(m, kKindMarker);
  const FontValues v = FcsFontGet(work, font, colour).value();
  EXPECT_EQ(v.CC, -1);
  EXPECT_EQ(v.Fn, "X");
}

TEST_F(FontFormatTest, BoldAndItalicSwitchEachObjectsOwnStyle) {
  // The switch table, written out: bold on/off and italic on/off from each
  // of the four styles.
  const int16_t boldOn[] = {2, 3, 2, 3}, boldOff[] = {0, 1, 0, 1};
  const int16_t italicOn[] = {1, 1, 3, 3}, italicOff[] = {0, 0, 2, 2};
  for (int16_t s = 0; s < 4; ++s) {
    EXPECT_EQ(FontStyleStepped(0, true, s), boldOn[s]) << s;
    EXPECT_EQ(FontStyleStepped(0, false, s), boldOff[s]) << s;
    EXPECT_EQ(FontStyleStepped(1, true, s), italicOn[s]) << s;
    EXPECT_EQ(FontStyleStepped(1, false, s), italicOff[s]) << s;
  }
  auto regular = Text("A", 10.0F, 0, false);
  auto italic = Text("A", 10.0F, 1, false);
  Select(regular, kKindLine);
  Select(italic, kKindLine);
  EXPECT_EQ(FcsFontStyleSet(work, 1, 0, true, font).value().Count, 2);
  EXPECT_EQ(Get(kKindLine, regular.first, "Sty").asInt(), 2);
  EXPECT_EQ(Get(kKindLine, italic.first, "Sty").asInt(), 3);
  EXPECT_EQ(font.Sty, 0);  // objects changed: the window's style stays
  EXPECT_EQ(FcsFontStyleSet(work, 1, 0, false, font).value().Count, 2);
  EXPECT_EQ(Get(kKindLine, regular.first, "Sty").asInt(), 0);
  EXPECT_EQ(Get(kKindLine, italic.first, "Sty").asInt(), 1);
  // Underline on, then again: the second time nothing changes and the
  // window's underline is switched instead.
  EXPECT_EQ(FcsFontStyleSet(work, 1, 2, true, font).value().Count, 2);
  EXPECT_FALSE(font.Sud);
  EXPECT_EQ(FcsFontStyleSet(work, 1, 2, true, font).value().Count, 0);
  EXPECT_TRUE(font.Sud);
  // Nothing selected: only the window's record.
  ClearSelection();
  EXPECT_EQ(FcsFontStyleSet(work, 1, 1, true, font).value().Count, 0);
  EXPECT_EQ(font.Sty, 1);
}

TEST_F(FontFormatTest, AlignmentOfLinesAndArcsOrOfTheWindow) {
  auto site = Obj(kKindPlot, {{"KStyle(1)", 1}});
  Select(site, kKindPlot);
  int16_t nowAlg = 1;
  EXPECT_EQ(FcsAlignSet(work, 1, 2, nowAlg).value().Count, 0);
  EXPECT_EQ(nowAlg, 2);
  EXPECT_EQ(FcsAlignGet(work, nowAlg).value(), -1);  // no lines or arcs
  ClearSelection();
  EXPECT_EQ(FcsAlignGet(work, nowAlg).value(), 2);

  auto a = Text("A", 10.0F, 0, false);
  auto arc = Obj(kKindArc, {{"ALign", 0}});
  Select(a, kKindLine);
  Select(arc, kKindArc);
  MakeCurrent(arc);
  EXPECT_EQ(FcsAlignGet(work, nowAlg).value(), -1);  // 1 and 0
  const FormatResult r = FcsAlignSet(work, 1, 0, nowAlg).value();
  EXPECT_EQ(r.Count, 1);  // the arc had 0 already
  EXPECT_FALSE(r.CurrentWritten);
  EXPECT_EQ(Get(kKindLine, a.first, "LAlign").asInt(), 0);
  EXPECT_EQ(nowAlg, 2);
  EXPECT_EQ(FcsAlignGet(work, nowAlg).value(), 0);
}

// A selection of many rows of one kind (select all of a large drawing),
// whose alignment is read in one pass over the kind table: the same common
// values, mixed ones found anywhere in it, a row that is missing still a
// failure.
TEST_F(FontFormatTest, LargeSelectionsGiveTheSameCommonValues) {
  constexpr int kLines = 80;
  std::vector<std::pair<int16_t, int16_t>> lines;
  for (int i = 0; i < kLines; ++i) {
    lines.push_back(Text("A", 12.0F, 1, false, 0x00FF00));
    Select(lines.back(), kKindLine);
  }
  // A kind with few rows, read row by row, with the lines' values.
  auto arc = Obj(kKindArc, {{"ALign", 1},
                            {"Fn", QStringLiteral("A")},
                            {"Sz", 12.0F},
                            {"Sty", 1},
                            {"Scn", false},
                            {"Sud", false},
                            {"AFColor", 0x00FF00},
                            {"ABStyle", 0},
                            {"ABColor", 0xFFFFFF}});
  Select(arc, kKindArc);
  int16_t nowAlg = 2;
  EXPECT_EQ(FcsAlignGet(work, nowAlg).value(), 1);
  FontValues v = FcsFontGet(work, font, colour).value();
  EXPECT_EQ(v, (FontValues{QStringLiteral("A"), 12.0F, 1, 1, 1, 0x00FF00, 0, 0xFFFFFF}));

  // One line in the middle differs in alignment, size and colour.
  Fields("Line", lines[57].first, {{"LAlign", 0}, {"Sz", 9.0F}, {"LFColor", 0x0000FF}});
  EXPECT_EQ(FcsAlignGet(work, nowAlg).value(), -1);
  v = FcsFontGet(work, font, colour).value();
  EXPECT_EQ(v, (FontValues{QStringLiteral("A"), -1.0F, 1, 1, 1, -1, 0, 0xFFFFFF}));
  Fields("Line", lines[57].first, {{"LAlign", 1}, {"Sz", 12.0F}, {"LFColor", 0x00FF00}});

  // Many report tables: their text colour only, common with the lines'.
  for (int i = 0; i < kLines; ++i) Select(Obj(kKindTable, {{"FColor", 0x00FF00}}), kKindTable);
  v = FcsFontGet(work, font, colour).value();
  EXPECT_EQ(v.CC, 0x00FF00);
  EXPECT_EQ(v.Sz, 12.0F);
  Select(Obj(kKindTable, {{"FColor", 0x000000}}), kKindTable);
  EXPECT_EQ(FcsFontGet(work, font, colour).value().CC, -1);

  // A selected line whose row is gone.
  Select({static_cast<int16_t>(kLines + 5), 0}, kKindLine);
  EXPECT_FALSE(FcsAlignGet(work, nowAlg).ok());
  EXPECT_FALSE(FcsFontGet(work, font, colour).ok());
}

TEST_F(FontFormatTest, FaceAndSizeWithTheCurrentObject) {
  auto a = Text("A", 12.0F, 0, false);
  auto b = Text("B", 12.0F, 0, false);
  Select(a, kKindLine);
  Select(b, kKindLine);
  MakeCurrent(b);
  // The size every text already has: nothing written, the window takes it.
  FormatResult r = FcsFontSet(work, 1, 1, QStringLiteral("12"), 12.0F, font).value();
  EXPECT_EQ(r.Count, 0);
  EXPECT_EQ(font.Sz, 12.0F);
  r = FcsFontSet(work, 1, 0, QStringLiteral("IPAGothic"), 0.0F, font).value();
  EXPECT_EQ(r.Count, 2);
  EXPECT_TRUE(r.CurrentWritten);
  EXPECT_EQ(Get(kKindLine, a.first, "Fn").asText(), "IPAGothic");
  EXPECT_EQ(font.Fn, QStringLiteral("ＭＳ 明朝"));
  r = FcsFontSet(work, 1, 1, QStringLiteral("10.5"), 10.5F, font).value();
  EXPECT_EQ(r.Count, 2);
  EXPECT_FLOAT_EQ(static_cast<float>(Get(kKindLine, b.first, "Sz").asNumber()), 10.5F);
}

TEST_F(FontFormatTest, TheFontDialogOverTheSelection) {
  auto a = Text("A", 12.0F, 0, false, 0x0000FF);
  auto b = Text("A", 12.0F, 0, false, 0x00FF00);
  Select(a, kKindLine);
  Select(b, kKindLine);
  // Opened over two colours: the colour is mixed; only the face changes.
  FontValues v = FcsFontGet(work, font, colour).value();
  EXPECT_EQ(v.CC, -1);
  v.Fn = QStringLiteral("B");
  EXPECT_EQ(FontApply(work, 1, v, false, font, colour).value().Count, 2);
  EXPECT_EQ(Get(kKindLine, a.first, "Fn").asText(), "B");
  EXPECT_EQ(Get(kKindLine, a.first, "LFColor").asInt(), 0x0000FF);
  EXPECT_EQ(Get(kKindLine, b.first, "LFColor").asInt(), 0x00FF00);
  EXPECT_EQ(font.Fn, QStringLiteral("ＭＳ 明朝"));

  // Confirmed unchanged over agreeing values: nothing written, and the
  // window's attributes become the selection's.
  Fields("Line", b.first, {{"LFColor", 0x0000FF}});
  v = FcsFontGet(work, font, colour).value();
  EXPECT_EQ(FontApply(work, 1, v, false, font, colour).value().Count, 0);
  EXPECT_EQ(font.Fn, "B");
  EXPECT_EQ(font.Sz, 12.0F);
  EXPECT_EQ(colour.CC, 0x0000FF);

  // Empty selection with the size emptied: the window's size stays.
  ClearSelection();
  v = FontValues{QStringLiteral("C"), -1.0F, 2, 0, 1, 0x111111, 1, 0x222222};
  EXPECT_EQ(FontApply(work, 1, v, false, font, colour).value().Count, 0);
  EXPECT_EQ(font, (FontRec{QStringLiteral("C"), 12.0F, 2, true, false}));
  EXPECT_EQ(colour, (TextColorRec{0x111111, 1, 0x222222}));
}

TEST_F(FontFormatTest, AMixedValueLeftInTheFontDialogCountsEveryObjectAsRewritten) {
  // Two texts whose colours differ, confirmed unchanged: the colour stays
  // mixed, so both objects count (the layer is drawn again and the document
  // changed) while neither colour is written, and the window's attributes
  // for new texts stay as they were.
  auto a = Text("A", 12.0F, 0, false, 0x0000FF);
  auto b = Text("A", 12.0F, 0, false, 0x00FF00);
  auto t = Obj(kKindTable, {{"FColor", 0x0000FF}});
  Select(a, kKindLine);
  Select(b, kKindLine);
  Select(t, kKindTable);
  const FontRec fontBefore = font;
  const TextColorRec colourBefore = colour;
  FontValues v = FcsFontGet(work, font, colour).value();
  ASSERT_EQ(v.CC, -1);
  const FormatResult r = FontApply(work, 1, v, false, font, colour).value();
  EXPECT_EQ(r.Count, 3);
  EXPECT_EQ(Get(kKindLine, a.first, "LFColor").asInt(), 0x0000FF);
  EXPECT_EQ(Get(kKindLine, b.first, "LFColor").asInt(), 0x00FF00);
  EXPECT_EQ(Get(kKindTable, t.first, "FColor").asInt(), 0x0000FF);
  EXPECT_EQ(font, fontBefore);
  EXPECT_EQ(colour, colourBefore);

  // A face box emptied over agreeing texts: each counts, no face is written.
  Fields("Line", b.first, {{"LFColor", 0x0000FF}});
  ClearSelection();
  Select(a, kKindLine);
  Select(b, kKindLine);
  v = FcsFontGet(work, font, colour).value();
  v.Fn.clear();
  EXPECT_EQ(FontApply(work, 1, v, false, font, colour).value().Count, 2);
  EXPECT_EQ(Get(kKindLine, a.first, "Fn").asText(), "A");
  EXPECT_EQ(font, fontBefore);
}

TEST_F(FontFormatTest, TheFontDialogOverTablesAndOverTheCurrentObject) {
  auto t1 = Obj(kKindTable, {{"FColor", 0x0000FF}});
  auto t2 = Obj(kKindTable, {{"FColor", 0x00FF00}});
  Select(t1, kKindTable);
  Select(t2, kKindTable);
  FontValues v = FcsFontGet(work, font, colour).value();
  EXPECT_TRUE(v.Fn.isEmpty());
  // Left empty, nothing changes; a new colour reaches the table with another.
  v.CC = 0x0000FF;
  EXPECT_EQ(FontApply(work, 1, v, false, font, colour).value().Count, 1);
  EXPECT_EQ(Get(kKindTable, t2.first, "FColor").asInt(), 0x0000FF);

  // From the grid: only the current object, even with others selected.
  auto a = Text("A", 12.0F, 0, false);
  auto b = Text("A", 12.0F, 0, false);
  Select(a, kKindLine);
  Select(b, kKindLine);
  MakeCurrent(b);
  v = CurrentFontGet(work, 1, font, colour).value();
  EXPECT_EQ(v, (FontValues{QStringLiteral("A"), 12.0F, 0, 1, 1, 0, 0, 0xFFFFFF}));
  const FontRec before = font;
  EXPECT_EQ(FontApply(work, 1, v, true, font, colour).value().Count, 0);  // unchanged
  v.Sty = 3;
  v.Sud = 0;
  const FormatResult r = FontApply(work, 1, v, true, font, colour).value();
  EXPECT_EQ(r.Count, 1);
  EXPECT_TRUE(r.CurrentWritten);
  EXPECT_EQ(Get(kKindLine, b.first, "Sty").asInt(), 3);
  EXPECT_TRUE(Get(kKindLine, b.first, "Sud").asInt() != 0);
  EXPECT_EQ(Get(kKindLine, a.first, "Sty").asInt(), 0);
  EXPECT_EQ(font, before);
  // A current object without a font: the window's values, nothing written.
  auto p = Obj(kKindPlane, {{"Grp", 0}});
  MakeCurrent(p);
  EXPECT_EQ(CurrentFontGet(work, 1, font, colour).value(),
            (FontValues{QStringLiteral("ＭＳ 明朝"), 10.5F, 0, 1, 1, 0, 0, 0xFFFFFF}));
  EXPECT_EQ(FontApply(work, 1, v, true, font, colour).value().Count, 0);
}

}  // namespace
}  // namespace hgn
