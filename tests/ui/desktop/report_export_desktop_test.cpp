// Report tables on the sheet of the started program: a table placed low on
// the sheet keeps the shape it has anywhere else as the user adds rows to it,
// running past the bottom margin where the user put it.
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

// A shadow-hours table placed in the lower half of the sheet; a point clicked
// with the marker tool adds a row each time, and the table grows down in its
// one block of the sheet's free height, as it would at the top of the sheet.
TEST_F(ReportOnSheet, ATableLowOnTheSheetKeepsItsShape) {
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
  ChooseTool(kKindMarker);
  const float paperH = static_cast<float>(Conv().PaperH);
  // A3 with margins of 10 mm: 271 mm free, a block of at most 33 rows.
  ASSERT_FLOAT_EQ(paperH - LayerSingle("MergeTop") - LayerSingle("MergeBottom") - 6.0f, 271.0f);
  for (int step = 1; step <= 2; ++step) {
    SCOPED_TRACE("point " + std::to_string(step));
    const int before = MarkerCount();
    x.Click(FreeDrawingPoint() + QPoint(30 * step, 0));
    HGN_WAIT_FOR(MarkerCount() == before + 1, "the click did not add a measurement point");
    x.Settle();
    // The title, the header and one row per point, in one block.
    const int rows = before + 1 + 2;
    EXPECT_FLOAT_EQ(Field(kKindTable, table, "CRect_Right"), 30.0f + 90.0f);
    EXPECT_FLOAT_EQ(Field(kKindTable, table, "CRect_Bottom"), top + 8.0f * static_cast<float>(rows));
  }
  Shot(QStringLiteral("report-table-low-on-the-sheet"));
  EXPECT_GT(Field(kKindTable, table, "CRect_Bottom"), paperH - LayerSingle("MergeBottom"));
}

}  // namespace
}  // namespace hgn
