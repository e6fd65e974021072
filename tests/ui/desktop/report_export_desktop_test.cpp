// Report tables on the sheet of the started program: a table placed low on
// the sheet stays above the bottom margin as the user adds rows to it.
#include <gtest/gtest.h>

#include <QToolButton>

#include "app/message_boxes.h"
#include "model/kind_rows.h"
#include "model/tables.h"
#include "ui/desktop/desktop_fixture.h"

namespace hgn {
namespace {

class ReportOnSheet : public testing::AnsweringProgram {
 protected:
  void TearDown() override {
    EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
    DesktopProgram::TearDown();
  }
  float LayerSingle(const char* field) {
    auto rs = OpenLayerRow(Work(), doc->nowLayer());
    EXPECT_TRUE(rs.ok());
    return rs.ok() ? rs->Single(field).value_or(NAN) : NAN;
  }
  void ChooseTool(int tool) {
    ASSERT_TRUE(ClickUncovered(main_->Palettes().Tool(tool))) << "the tool palette stays covered";
    HGN_WAIT_FOR(doc->nowTool() == tool, "the click on the tool button did not choose tool " + std::to_string(tool));
  }
  int MarkerCount() {
    auto q = Work().Prepare("SELECT COUNT(*) FROM \"Marker\" WHERE \"id\" > 0 AND \"Disp\" <> 0");
    EXPECT_TRUE(q.ok() && q->Step().value_or(false));
    return q.ok() ? static_cast<int>(q->Column(0).asInt()) : -1;
  }

};

// A shadow-hours table placed in the lower half of the sheet, its data
// layer's points one short of a full block below it; a point clicked with
// the marker tool adds a row, and the table goes on in a second block
// instead of running off the sheet.
TEST_F(ReportOnSheet, ATableLowOnTheSheetEndsAboveTheBottomMargin) {
  const float top = 150.0f;
  const int16_t table = AddObject(kKindTable, {{"Knd", int16_t{3}},
                                               {"CData", int16_t{1}},
                                               {"CRect_Left", 30.0f},
                                               {"CRect_Top", top},
                                               {"CRect_Right", 120.0f},
                                               {"CRect_Bottom", top + 16.0f}})
                            .first;
  for (int i = 0; i < 15; ++i)
    AddObject(kKindMarker, {{"Pt(1)_X", -8000.0f + 1000.0f * static_cast<float>(i)}, {"Pt(1)_Y", 9000.0f}});
  Shown();
  const int before = MarkerCount();
  ChooseTool(kKindMarker);
  x.Click(FreeDrawingPoint());
  HGN_WAIT_FOR(MarkerCount() == before + 1, "the click did not add a measurement point");
  x.Settle();
  const float paperH = static_cast<float>(Conv().PaperH);
  const float bottom = Field(kKindTable, table, "CRect_Bottom");
  const float right = Field(kKindTable, table, "CRect_Right");
  Shot(QStringLiteral("report-table-low-on-the-sheet"));
  // 18 rows below a top at 150 mm: two blocks of 9 rows on an A3 sheet with
  // margins of 10 mm (a block of at most 17 rows).
  EXPECT_LE(bottom, paperH - LayerSingle("MergeBottom")) << "paper height " << paperH;
  EXPECT_FLOAT_EQ(right, 30.0f + 180.0f);
  EXPECT_FLOAT_EQ(bottom, top + 72.0f);
}

}  // namespace
}  // namespace hgn
