// The four report tables: their texts and figures, the push-apart of time
// labels, and each table drawn for a small drawing against its reference
// picture.

#include "render/report_tables.h"

#include <gtest/gtest.h>

#include <map>

#include <string>
#include <vector>

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include "geometry/coords.h"
#include "platform/gdi/fonts.h"
#include "platform/gdi/painter_dc.h"
#include "drawing_fixture.h"
#include "support/fake_dc.h"

namespace hgn {
namespace {

using testing::DrawingDb;
using testing::FakeDc;
using testing::Fields;

TEST(ReportTexts, SplitDisplay) {
  struct Case {
    float v;
    const char* whole;
    const char* decimals;
  };
  const std::vector<Case> cases = {
      {0, "0.", "000"},          {5, "0.", "005"},        {-1500, "-1.", "500"},
      {12345, "12.", "345"},     {1234567, "1,234.", "567"},
      {2.5f, "0.", "002"},       {3.5f, "0.", "004"},     // halves to even
      {1200000, "1,200.", "000"}, {-0.4f, "0.", "000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.v);
    const SplitText s = SplitDisplay(c.v);
    EXPECT_EQ(s.Whole, QString::fromUtf8(c.whole));
    EXPECT_EQ(s.Decimals, QString::fromUtf8(c.decimals));
  }
}

TEST(ReportTexts, ClockAndDuration) {
  EXPECT_EQ(ClockText(65), "9:05");
  EXPECT_EQ(ClockText(300), "13:00");
  EXPECT_EQ(ClockText(480), "16:00");
  EXPECT_EQ(DurationText(95), "1.35");
  EXPECT_EQ(DurationText(480), "8.00");
  EXPECT_EQ(DurationText(1), "0.01");
}

TEST(ReportTexts, LabelsPushApart) {
  struct Case {
    const char* name;
    std::vector<float> anchors;
    std::vector<float> gaps;  // element 0 unused
    std::vector<float> expected;
  };
  const std::vector<Case> cases = {
      {"far enough apart", {0, 100}, {0, 50}, {0, 100}},
      {"two close labels move apart symmetrically", {100, 110}, {0, 50}, {80, 130}},
      // The third pushes the second left; the first then moves left by the
      // whole shortfall.
      {"a third label close to the left", {0, 60, 70}, {0, 50, 50}, {-10, 40, 90}},
      {"a single label", {10}, {0}, {10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<float> a = c.anchors;
    LabelsPushApart(a, c.gaps);
    ASSERT_EQ(a.size(), c.expected.size());
    for (size_t i = 0; i < a.size(); ++i) EXPECT_FLOAT_EQ(a[i], c.expected[i]) << i;
  }
}

// A site of two triangles, two ground-level polygons and three measurement
// points on layer 1, with one table of every kind. Layer scale 1/200.
class ReportTables : public DrawingDb {
 protected:
  void SetUp() override {
    DrawingDb::SetUp();
    gdi::InstallFontSubstitutions();
    SetFields("Layer", 0, {{"LayerScale", 200}});
    Conv().LayerScale = 200;
  }
  int32_t AddTable(int16_t kind, int16_t data, PointXY at, float w, float h, Fields more = {}) {
    Fields f = {{"Knd", kind},          {"CData", data},         {"Vsb", true},
                {"DColor", 0},          {"BColor", 0xFFFFFF},    {"FColor", 0},
                {"BWidth", 4},          {"BStyle", 1},           {"CRect_Left", at.X},
                {"CRect_Top", at.Y},    {"CRect_Right", at.X + w}, {"CRect_Bottom", at.Y + h},
                {"LayerNo", 1},         {"Disp", true}};
    f.insert(f.end(), more.begin(), more.end());
    return AddObject("Table", f);
  }
  void AddTriangle(const char* cap, PointXY a, PointXY b, PointXY c, int16_t layer = 1, bool disp = true) {
    AddObject("Plot", {{"Cap", cap}, {"Pt(1)_X", a.X}, {"Pt(1)_Y", a.Y}, {"Pt(2)_X", b.X}, {"Pt(2)_Y", b.Y},
                       {"Pt(3)_X", c.X}, {"Pt(3)_Y", c.Y}, {"LayerNo", layer}, {"Disp", disp}});
  }
  void WriteGroup(int k, const std::vector<PointXYZ>& pts) {
    std::vector<Fields> rows;
    for (const PointXYZ& p : pts) rows.push_back({{"X", p.X}, {"Y", p.Y}, {"Z", p.Z}});
    WriteTable("Ly1Gp" + std::to_string(k), "D3", rows);
  }
  void WriteRuns(int32_t m, const std::vector<std::pair<int16_t, int16_t>>& runs) {
    std::vector<Fields> rows;
    for (auto [x, y] : runs) rows.push_back({{"X", x}, {"Y", y}});
    WriteTable("mS(" + std::to_string(m) + ")", "mS", rows);
  }
  int32_t AddMarker(const char* cap, int16_t rst, int16_t layer = 1) {
    return AddObject("Marker", {{"Cap", cap}, {"Rst", rst}, {"LayerNo", layer}, {"Disp", true}});
  }
  void BuildData() {
    AddTriangle("A", {0, 0}, {30000, 0}, {0, 40000});  // legs 30 m and 40 m
    AddTriangle("B", {30000, 0}, {30000, 40000}, {0, 40000});
    AddTriangle("X", {0, 0}, {1, 0}, {0, 1}, 2);          // another layer
    AddTriangle("Y", {0, 0}, {1, 0}, {0, 1}, 1, false);   // hidden
    // A 6 x 4 m building on ground rising to the north, and a small
    // triangular one beside it.
    WriteGroup(1, {{0, 0, 0}, {6000, 0, 0}, {6000, 4000, 1500}, {0, 4000, 1500}, {0, 0, 0}});
    WriteGroup(2, {{9000, 0, 300}, {12000, 0, 300}, {9000, 4000, 700}, {9000, 0, 300}});
    const int32_t m1 = AddMarker("P1", 1);
    const int32_t m2 = AddMarker("P2", 2);
    const int32_t m3 = AddMarker("P3", 0);
    const int32_t m4 = AddMarker("P4", 1);
    const int32_t m5 = AddMarker("P5", 7);  // an unknown line: listed with the points on no line
    WriteRuns(m1, {{65, 160}});
    WriteRuns(m2, {{0, 120}, {240, 245}, {300, 480}});
    WriteRuns(m3, {});
    WriteRuns(m4, {{0, 480}});
    WriteRuns(m5, {});
  }

  // The table drawn at 6 pixels to the paper millimetre, cut to its frame
  // and a 4 mm margin; with `colorFlags` {true, false} drawn and then erased
  // on the same picture.
  QImage Render(int32_t row, int16_t kind, float gl = 0, std::initializer_list<bool> colorFlags = {true}) {
    Conv().DevExtX = 420 * 90;
    Conv().DevExtY = 297 * 90;
    QImage im(420 * 6, 297 * 6, QImage::Format_RGB32);
    im.fill(0xFFFFFFFF);
    for (const bool colorFlag : colorFlags) {
      gdi::ImageDc dc(im);
      db::Status s;
      switch (kind) {
        case 0: s = DrawSiteAreaTable(dc, work, row, colorFlag); break;
        case 1: s = DrawAvgGLTable(dc, work, row, colorFlag); break;
        case 2: s = DrawAvgGLDiagram(dc, work, row, gl, 200, colorFlag); break;
        default: s = DrawShadowHoursTable(dc, work, row, 1, 1, colorFlag); break;
      }
      EXPECT_TRUE(s.ok()) << s.message().toStdString();
    }
    auto rs = work.OpenTable("Table");
    EXPECT_TRUE(rs->MoveTo(row).ok());
    const float l = rs->Single("CRect_Left").value(), t = rs->Single("CRect_Top").value();
    const float r = rs->Single("CRect_Right").value(), b = rs->Single("CRect_Bottom").value();
    return im.copy(static_cast<int>((l - 4) * 6), static_cast<int>((t - 4) * 6), static_cast<int>((r - l + 8) * 6),
                   static_cast<int>((b - t + 8) * 6));
  }

  void MatchReference(const QImage& im, const char* name) {
    const QString path = QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("reference/") + name);
    if (qEnvironmentVariableIsSet("HGN_UPDATE_REFERENCE")) {
      ASSERT_TRUE(im.save(path)) << path.toStdString();
      return;
    }
    QImage ref(path);
    ASSERT_FALSE(ref.isNull()) << path.toStdString();
    EXPECT_EQ(im, ref.convertToFormat(QImage::Format_RGB32)) << name;
  }

  std::vector<QString> Texts(int32_t row, int16_t kind, float gl = 0) {
    FakeDc dc;
    db::Status s;
    switch (kind) {
      case 0: s = DrawSiteAreaTable(dc, work, row, true); break;
      case 1: s = DrawAvgGLTable(dc, work, row, true); break;
      case 2: s = DrawAvgGLDiagram(dc, work, row, gl, 200, true); break;
      default: s = DrawShadowHoursTable(dc, work, row, 1, 1, true); break;
    }
    EXPECT_TRUE(s.ok());
    std::vector<QString> out;
    for (const auto& c : dc.Only("TextOut")) out.push_back(c.text);
    return out;
  }
  static bool Has(const std::vector<QString>& texts, const QString& t) {
    return std::find(texts.begin(), texts.end(), t) != texts.end();
  }
};

TEST_F(ReportTables, SiteAreaTable) {
  BuildData();
  const int32_t row = AddTable(0, 1, {20, 20}, 90, 32);
  const std::vector<QString> t = Texts(row, 0);
  // The right triangle: base the hypotenuse 50 m, height 24 m, product 1,200.
  for (const char* s : {"敷 地 求 積 表", "A", "B", "50.", "24.", "1,200.", "000", "総合計 ×  ／", "＝"})
    EXPECT_TRUE(Has(t, QString::fromUtf8(s))) << s;
  EXPECT_FALSE(Has(t, "X"));
  EXPECT_FALSE(Has(t, "Y"));
  EXPECT_TRUE(Has(t, "1,200.")) << "site area: two halves of 1,200 m2";
  MatchReference(Render(row, 0), "report_site_area.png");
}

TEST_F(ReportTables, AverageGroundLevelTable) {
  BuildData();
  const int32_t row = AddTable(1, 1, {20, 20}, 90, 72);
  const std::vector<QString> t = Texts(row, 1);
  // Segment numbers run on: polygon 2 starts at 4.
  for (const char* s : {"平均地盤面算定表", "0", "4", "6", "総合計（", "）×  ／  ÷ 周長（"})
    EXPECT_TRUE(Has(t, QString::fromUtf8(s))) << s;
  // (z1 + z2) x L: 0 + 6 + 18 + 6 + 1.8 + 5 + 4 = 40.8 m2 over a perimeter of
  // 20 m + 12 m; the average 40.8 / 2 / 32 = 0.6375 m, shown 0.638 (halves to even).
  for (const char* s : {"40.", "800", "32.", "000", "0.", "638"}) EXPECT_TRUE(Has(t, QString::fromUtf8(s))) << s;
  MatchReference(Render(row, 1), "report_avg_gl_table.png");
}

TEST_F(ReportTables, AverageGroundLevelDiagram) {
  BuildData();
  const float gl = Sng((6000.0 * 0 + 4000.0 * 750 + 6000 * 1500 + 4000 * 750 + 3000 * 300 + 5000 * 500 +
                        4000 * 500) / 32000.0);
  const int32_t row = AddTable(2, 1, {20, 20}, 10 + 100 + 10 + 60 + 10 + 25, 63);
  const std::vector<QString> t = Texts(row, 2, gl);
  for (const char* s : {"平均地盤面算定図   1/200", "A", "E", "F", "±0", "+1,500", "6,000", "20,000", "▽ 平均地盤面",
                        "▽ ±0m部分", "638"})
    EXPECT_TRUE(Has(t, QString::fromUtf8(s))) << s;
  MatchReference(Render(row, 2, gl), "report_avg_gl_diagram.png");
}

TEST_F(ReportTables, ShadowHoursTable) {
  BuildData();
  const int32_t row = AddTable(3, 1, {20, 20}, 90, 56);
  const std::vector<QString> t = Texts(row, 3);
  for (const char* s : {"各測定点における日影時間一覧表", "9:05", "10:40", "1.35", "8.00", "0.00", "≦ ４", "≦ ２.５",
                        "測定線外", "P5"})
    EXPECT_TRUE(Has(t, QString::fromUtf8(s))) << s;
  MatchReference(Render(row, 3), "report_shadow_hours.png");
}

// A triangle whose corners are in line: base 20 m, height and product 0.
TEST_F(ReportTables, SiteAreaOfACollinearTriangle) {
  AddTriangle("C", {0, 0}, {10000, 0}, {20000, 0});
  const int32_t row = AddTable(0, 1, {20, 20}, 90, 24);
  const std::vector<QString> t = Texts(row, 0);
  EXPECT_TRUE(Has(t, "20."));
  EXPECT_EQ(std::count(t.begin(), t.end(), QStringLiteral("0.")), 3);  // height, product, site area
  EXPECT_EQ(std::count(t.begin(), t.end(), QStringLiteral("000")), 4);
}

// Tables too long for one block: the site area table in two blocks of two
// rows (its total row opens the second block) and the shadow hours table in
// two blocks of four, where the 5 m line group runs over both blocks and
// shows its limit once in each.
TEST_F(ReportTables, TablesInSeveralBlocks) {
  BuildData();
  const int32_t site = AddTable(0, 1, {20, 20}, 180, 16);
  MatchReference(Render(site, 0), "report_site_area_blocks.png");
  WriteRuns(AddMarker("P6", 1), {});  // a third point on the 5 m line, never in shadow
  const int32_t hours = AddTable(3, 1, {20, 20}, 180, 32);
  const std::vector<QString> t = Texts(hours, 3);
  EXPECT_EQ(std::count(t.begin(), t.end(), QStringLiteral("≦ ４")), 2);
  EXPECT_EQ(std::count(t.begin(), t.end(), QStringLiteral("≦ ２.５")), 1);
  MatchReference(Render(hours, 3), "report_shadow_hours_blocks.png");
}

TEST_F(ReportTables, FaultyRowsDrawWhatTheyCan) {
  BuildData();
  // A data layer out of range: the frame alone, no text.
  for (int16_t kind : {int16_t{0}, int16_t{1}, int16_t{3}}) {
    const int32_t row = AddTable(kind, 11, {20, 20}, 90, 16);
    EXPECT_TRUE(Texts(row, kind).empty()) << kind;
  }
  // Restriction codes the program does not know: no limit text.
  const int32_t row = AddTable(3, 1, {20, 20}, 90, 56);
  FakeDc dc;
  ASSERT_TRUE(DrawShadowHoursTable(dc, work, row, 9, -1, true).ok());
  for (const auto& c : dc.Only("TextOut")) EXPECT_FALSE(c.text.startsWith(QStringLiteral("≦")));
}

// The shadow times make a table for every shown point of the layer; a shown
// point without one is a fault reported to the caller, not a point that is
// never in shadow. Points hidden or on another layer need no table.
TEST_F(ReportTables, AShownPointWithoutItsShadowTimesIsReported) {
  BuildData();
  AddObject("Marker", {{"Cap", "H"}, {"Rst", 1}, {"LayerNo", 1}, {"Disp", false}});
  AddMarker("Q", 1, 2);
  const int32_t row = AddTable(3, 1, {20, 20}, 90, 56);
  {
    FakeDc dc;
    EXPECT_TRUE(DrawShadowHoursTable(dc, work, row, 1, 1, true).ok()) << "hidden and other-layer points";
  }
  AddMarker("P6", 1);
  FakeDc dc;
  EXPECT_FALSE(DrawShadowHoursTable(dc, work, row, 1, 1, true).ok());
  for (const auto& c : dc.Only("TextOut")) EXPECT_NE(c.text, QStringLiteral("P6"));
}

// A table drawn and then erased leaves the sheet white: the erasing pass
// paints over every pixel the drawing set.
TEST_F(ReportTables, ErasingRemovesWhatWasDrawn) {
  BuildData();
  auto inkPixels = [](const QImage& im) {
    int n = 0;
    for (int y = 0; y < im.height(); ++y)
      for (int x = 0; x < im.width(); ++x) n += (im.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    return n;
  };
  for (int16_t kind : {int16_t{0}, int16_t{1}, int16_t{2}, int16_t{3}}) {
    SCOPED_TRACE(kind);
    // The frame as the sizing makes it: the diagram is wider than the lists.
    const int32_t row = kind == 2 ? AddTable(kind, 1, {20, 20}, 215, 63) : AddTable(kind, 1, {20, 20}, 90, 72);
    EXPECT_GT(inkPixels(Render(row, kind, 300, {true})), 1000) << "the drawing itself shows";
    const QImage erased = Render(row, kind, 300, {true, false});
    EXPECT_EQ(inkPixels(erased), 0);
  }
}

// Labels of short segments alternate between two places so that neighbours
// do not overlap; a long segment puts every label back at its own place. At
// scale 1/200 the sides of 6 m and 4 m are long, those of 400 mm (2 mm on
// the sheet) short. The diagram stands on a sheet of 3 pixels to the mm.
TEST_F(ReportTables, DiagramLabelsOfShortSegmentsAlternate) {
  WriteGroup(1, {{0, 0, 0}, {6000, 0, 0}, {6000, 400, 0}, {6000, 800, 0}, {0, 800, 0}, {0, 0, 0}});
  const int32_t row = AddTable(2, 1, {20, 20}, 10 + 69 + 10 + 25, 63);
  FakeDc dc;
  ASSERT_TRUE(DrawAvgGLDiagram(dc, work, row, 0, 200, true).ok());
  // The Y of every text, in drawing order, by text.
  std::map<QString, std::vector<int64_t>> ys;
  for (const auto& c : dc.Only("TextOut")) ys[c.text].push_back(c.a[1]);
  struct Case {
    const char* what;
    std::vector<QString> texts;  // the label of every segment in order
    std::vector<int> mmUp;       // how far each stands above the first one, mm
  };
  const std::vector<Case> cases = {
      // Under 3 mm and the flag set: shifted up 3 mm, alternating; the
      // closing side of 4 mm is long enough for a letter.
      {"end letters", {"B", "C", "D", "E", "A"}, {0, 3, 0, 0, 0}},
      // Under 8 mm and the flag set: shifted down 4 mm, alternating.
      {"lengths", {"6,000", "400", "400", "6,000", "800"}, {0, -4, 0, 0, -4}},
      // Under 5 mm and the flag clear: the first short one stays, the second
      // moves up 4 mm; the closing side of 4 mm follows a long one and stays.
      {"segment labels", {"Ｓ", "Ｓ", "Ｓ", "Ｓ", "Ｓ"}, {0, 0, 4, 0, 0}},
      {"subscripts", {"0", "1", "2", "3", "4"}, {0, 0, 4, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::map<QString, size_t> seen;
    int64_t first = 0;
    for (size_t i = 0; i < c.texts.size(); ++i) {
      const QString& t = c.texts[i];
      size_t k = seen[t]++;
      if (t == QStringLiteral("A")) k = 1;  // the first vertex's letter comes first
      ASSERT_LT(k, ys[t].size()) << t.toStdString();
      const int64_t y = ys[t][k];
      if (i == 0) first = y;
      EXPECT_NEAR(static_cast<double>(first - y), 3.0 * c.mmUp[i], 1.0) << i;
    }
  }
}

}  // namespace
}  // namespace hgn
