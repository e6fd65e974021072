// The colour rows of the object grid: which field a row names, the write of
// a palette colour with its visibility, and its way into a group's members.
#include <gtest/gtest.h>

#include "edit/edit_fixture.h"
#include "edit/grid_colour.h"

namespace hgn {
namespace {

// These tests pair a colour row's key with the field it names, then write colours through that row
// and read the kind table back. No test passes an object to the write: MakeCurrent names the
// object in the layer row, and Apply acts on layer 1's current object, so MakeCurrent has to come
// first.
class GridColourTest : public testing::EditDb {
 protected:
  void SetUp() override {
    EditDb::SetUp();
    // Entry i has i * 5 in each of its three bytes, a grey. The last, 47, gives 235, so no byte
    // carries into the next and the 48 values are distinct.
    for (size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<int32_t>(i * 0x050505);
  }
  // NowLB takes the list row, the pair's second value; the first is the position in the kind
  // table.
  void MakeCurrent(std::pair<int16_t, int16_t> obj) { Fields("Layer", 0, {{"NowLB", obj.second}}); }
  int32_t Get(int16_t kind, int16_t pos, const char* field) {
    db::Recordset rs = Open(std::string(KindTableName(kind)));
    // EXPECT rather than ASSERT, because a failed ASSERT returns without a value and would not
    // compile here.
    EXPECT_TRUE(rs.MoveTo(pos).ok());
    return rs.Long(field).value();
  }
  GridColourResult Apply(const char* key, int32_t colour) {
    return GridColourApply(work, 1, QString::fromLatin1(key), colour, palette).value();
  }
  std::array<int32_t, 48> palette{};
  // Palette entry 3, 0x0F0F0F: a colour that Apply accepts and that differs from the stored 0.
  const int32_t kBlue = 3 * 0x050505;
};

TEST(GridColour, RowsNameTheirFieldsAndCellsReadAsColours) {
  struct Case {
    const char* key;
    int16_t kind;
    const char* field;  // nullptr: none
    int16_t swatch;
  };
  const Case cases[] = {
      {"BorderColor", kKindLine, "LColor", 0}, {"BorderColor", kKindPlane, "DColor", 1},
      {"BorderColor", kKindMarker, "DColor", 0}, {"BorderColor", kKindPicture, nullptr, 0},
      {"BackColor", kKindSolid, "SBColor", 0},  {"BackColor", kKindLine, nullptr, 0},
      {"FillColor", kKindPath, "PFColor", 2},   {"FillColor", kKindTable, nullptr, 0},
      {"ForeColor", kKindTable, "FColor", 2},   {"ForeColor", kKindPlane, nullptr, 0},
  };
  for (const Case& c : cases) {
    const auto f = GridColourFieldOf(QString::fromLatin1(c.key), c.kind);
    ASSERT_EQ(f.has_value(), c.field != nullptr) << c.key << " " << c.kind;
    // A kind without a field for the row ends here, so the swatch 0 in those cases is never
    // compared.
    if (!f) continue;
    EXPECT_EQ(f->Field, c.field);
    EXPECT_EQ(f->Swatch, c.swatch) << c.key << " " << c.kind;
  }
  EXPECT_EQ(ColourOfHexText(QStringLiteral("   &H00FF8000&")), 0xFF8000);
  EXPECT_EQ(ColourOfHexText(QStringLiteral("&H0000000A&")), 0x0A);
  // One above 0xFFFFFF, the largest 24-bit value.
  EXPECT_FALSE(ColourOfHexText(QStringLiteral("&H01000000&")));  // beyond 24 bits
  EXPECT_FALSE(ColourOfHexText(QStringLiteral("FF8000")));
  EXPECT_FALSE(ColourOfHexText(QStringLiteral("&HXYZ&")));
}

TEST_F(GridColourTest, TheLayerIsDrawnAgainOnlyWhenTheColourShows) {
  auto line = Obj(kKindLine, {{"LStyle", 0}, {"LColor", 0}});
  MakeCurrent(line);
  // The colour already stored: nothing.
  EXPECT_FALSE(Apply("BorderColor", 0).Written);
  // A line of style 0: stored, not drawn.
  GridColourResult r = Apply("BorderColor", kBlue);
  // Written tells that the field was stored, Visible that the change shows; here they differ.
  EXPECT_TRUE(r.Written);
  EXPECT_FALSE(r.Visible);
  EXPECT_EQ(r.Swatch, 0);
  EXPECT_EQ(Get(kKindLine, line.first, "LColor"), kBlue);
  // A colour outside the palette does nothing.
  EXPECT_FALSE(Apply("BorderColor", 0x123457).Written);
  EXPECT_EQ(Get(kKindLine, line.first, "LColor"), kBlue);

  auto plane = Obj(kKindPlane, {{"BStyle", 0}, {"BColor", 0}, {"Grp", 0}});
  MakeCurrent(plane);
  EXPECT_FALSE(Apply("BackColor", kBlue).Visible);
  Fields("Plane", plane.first, {{"BStyle", 1}});
  // The plane already holds kBlue from the write above, so the colour goes back to 0; an equal one
  // would not be written.
  r = Apply("BackColor", 0);
  EXPECT_TRUE(r.Written);
  EXPECT_TRUE(r.Visible);

  // A site triangle without edges shows its colour through KHiDisp only.
  auto site = Obj(kKindPlot, {{"KStyle(1)", 0}, {"KStyle(2)", 0}, {"KStyle(3)", 0}, {"KHiDisp", true}, {"KColor", 0}});
  MakeCurrent(site);
  EXPECT_TRUE(Apply("BorderColor", kBlue).Visible);
  Fields("Plot", site.first, {{"KHiDisp", false}});
  EXPECT_FALSE(Apply("BorderColor", 0).Visible);
}

TEST_F(GridColourTest, APathsColourReachesItsLiveMembersDownTheNesting) {
  auto outer = Obj(kKindPath, {{"PStyle", 1}, {"PColor", 0}, {"Grp", 0}});
  auto inner = Obj(kKindPath, {{"PStyle", 1}, {"PColor", 0}, {"Grp", outer.first}});
  auto line = Obj(kKindLine, {{"LColor", 0}, {"Grp", outer.first}});
  auto deep = Obj(kKindArc, {{"AColor", 0}, {"Grp", inner.first}});
  auto hidden = Obj(kKindLine, {{"LColor", 0}, {"Grp", outer.first}, {"Disp", false}});
  // In no group and no member list, so it must keep its colour.
  auto other = Obj(kKindLine, {{"LColor", 0}, {"Grp", 0}});
  // Membership is stored twice, as Grp in the member's row and as an entry in the owner's list.
  // The hidden line is switched off in both its own row and its entry.
  Members(kKindPath, outer.first, {{kKindPath, inner.first}, {kKindLine, line.first}, {kKindLine, hidden.first, false}});
  Members(kKindPath, inner.first, {{kKindArc, deep.first}});
  MakeCurrent(outer);
  const GridColourResult r = Apply("BorderColor", kBlue);
  EXPECT_TRUE(r.Visible);
  EXPECT_EQ(r.Swatch, 1);
  EXPECT_EQ(Get(kKindPath, outer.first, "PColor"), kBlue);
  EXPECT_EQ(Get(kKindPath, inner.first, "PColor"), kBlue);
  EXPECT_EQ(Get(kKindLine, line.first, "LColor"), kBlue);
  // The arc is listed only under the inner path, so the colour gets here only by going down a
  // second level, and it lands in the arc's own field, AColor.
  EXPECT_EQ(Get(kKindArc, deep.first, "AColor"), kBlue);
  EXPECT_EQ(Get(kKindLine, hidden.first, "LColor"), 0);
  EXPECT_EQ(Get(kKindLine, other.first, "LColor"), 0);
  // A fill colour reaches the member path's fill, not the lines.
  EXPECT_TRUE(Apply("FillColor", kBlue).Written);
  // PFColor is separate from the PColor that the border colour set above.
  EXPECT_EQ(Get(kKindPath, inner.first, "PFColor"), kBlue);
}

}  // namespace
}  // namespace hgn
