// The boundary and measurement lines go only where their site goes: edits in
// the started program of a road or a site piece with the lines shown leave
// them either switched off or equal to what the site and its road give now.
// The project is the site plan of tests/ui/data: two site pieces, a road on
// the south side, a building, a dimension line under the road, and the
// measurement lines shown.
#include <gtest/gtest.h>

#include <set>

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "app/message_boxes.h"
#include "dialogs/arrange_dialogs.h"
#include "model/current_object.h"
#include "edit/derived_fields.h"
#include "ui/desktop/desktop_fixture.h"

namespace hgn {
namespace {

class LinesWithSite : public testing::SitePlanProgram {
 protected:
  int64_t LayerFlag(const char* field) {
    return Work()
        .Scalar(std::string("SELECT ") + db::Quoted(field) + " FROM \"Layer\" ORDER BY rowid LIMIT 1")
        .value_or(db::Value())
        .asInt();
  }
  QStringList Lines() {
    QStringList out;
    for (const char* t : {"Ly1BL0", "Ly1ML0", "Ly1ML5", "Ly1ML10"})
      if (Work().TableExists(t))
        for (const QString& row : TableText(t)) out << QString::fromLatin1(t) + QLatin1Char('|') + row;
    return out;
  }
  QStringList SiteRows() {
    QStringList out;
    for (const char* table : {"Plot", "Road"})
      for (const QString& row : TableText(table)) out << QString::fromLatin1(table) + QLatin1Char('|') + row;
    return out;
  }
  std::set<std::pair<int, int>> InFcsObj() {
    std::set<std::pair<int, int>> out;
    auto q = Work().Prepare("SELECT \"Obj\", \"Dms\" FROM \"FcsObj\"");
    EXPECT_TRUE(q.ok());
    while (q.ok() && q->Step().value_or(false))
      out.insert({static_cast<int>(q->Column(0).asInt()), static_cast<int>(q->Column(1).asInt())});
    return out;
  }
  void ChooseTool(int tool) {
    ASSERT_TRUE(ClickUncovered(main_->Palettes().Tool(tool))) << "the tool palette stays covered";
    HGN_WAIT_FOR(doc->nowTool() == tool, "the tool button did not choose tool " + std::to_string(tool));
  }
  void ClickAt(PointXY real) {
    x.Click(ScreenOf(real));
    x.Settle();
  }
  // Road 1 alone selected: empty paper, then the middle of its far side.
  void SelectRoad() {
    ClickAt(PointXY{-26000.0f, -4000.0f});
    HGN_WAIT_FOR(InFcsObj().empty(), "the click on empty paper left a selection");
    ClickAt(PointXY{(Field(kKindRoad, 1, "Pt(1)_X") + Field(kKindRoad, 1, "Pt(2)_X")) / 2,
                    (Field(kKindRoad, 1, "Pt(1)_Y") + Field(kKindRoad, 1, "Pt(2)_Y")) / 2});
    HGN_WAIT_FOR(InFcsObj() == (std::set<std::pair<int, int>>{{6, 1}}), "the click did not select the road alone");
  }
};

// The road alone flipped about the line through its middle along its side
// (which leaves its far side in place) or across: the shown lines stay
// where the site is; they go off (stale, computed again when next shown)
// instead of being mirrored or turned with the road.
TEST_F(LinesWithSite, ARoadFlippedWithoutItsSiteSwitchesTheLinesOff) {
  struct Case {
    int option;
    const char* angle;
  };
  // The file's road distance of 6,000 is none that the road's points give:
  // the flip measures it again, and so does its undo. Measured first, the
  // road's row comes back as it was.
  ASSERT_TRUE(DerivedFieldsStore(Work(), kKindRoad, 1).ok());
  for (const Case c : {Case{2, ""}, Case{0, ""}}) {
    SCOPED_TRACE("option " + std::to_string(c.option));
    ChooseTool(0);
    if (LayerFlag("BMLDsp") == 0) {
      ASSERT_TRUE(Menu(QStringLiteral("表示"), QStringLiteral("規制値ﾗｲﾝ表示")));
      HGN_WAIT_FOR(LayerFlag("BMLDsp") != 0, "the lines were not shown again");
    }
    const QStringList lines = Lines();
    ASSERT_FALSE(lines.isEmpty());
    SelectRoad();
    const QStringList site = SiteRows();
    bool answered = false;
    WhenActive<RolFrm>(
        [this, c](RolFrm& d) {
          x.Click(d.Option(c.option));
          if (c.option == 4) TypeOver(d.AngleBox(), QString::fromLatin1(c.angle));
          x.Click(d.OkButton());
        },
        &answered);
    ASSERT_TRUE(Menu(QStringLiteral("変形"), QStringLiteral("反転/回転")));
    HGN_WAIT_FOR(answered && testing::ActiveOf<RolFrm>() == nullptr, "the dialog was not answered");
    x.Settle();
    ASSERT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
    if (LayerFlag("BMLDsp") != 0) {
      EXPECT_EQ(Lines().join(QLatin1Char('\n')).toStdString(), lines.join(QLatin1Char('\n')).toStdString())
          << "the shown lines moved with the road, without their site";
    }
    EXPECT_EQ(LayerFlag("BMLDsp"), 0) << "the lines stay shown after the road moved";
    EXPECT_NE(LayerFlag("MLCng"), 0) << "the lines are not marked for a new computation";
    // Taken back: the road and its lines as they were.
    x.Key(QStringLiteral("ctrl+z"));
    HGN_WAIT_FOR(SiteRows() == site, "Ctrl+Z did not take the road back");
    if (LayerFlag("BMLDsp") != 0)
      EXPECT_EQ(Lines().join(QLatin1Char('\n')).toStdString(), lines.join(QLatin1Char('\n')).toStdString())
          << "the undo showed lines of another shape";
  }
}

// Lines switched off while a site piece had been selected with them shown
// (by the Disp menu, or by the cut of the other piece, whose paste is then
// refused): the next drag of a site piece leaves them off, instead of showing the selection's empty or
// old copies of them.
TEST_F(LinesWithSite, ADragOfTheSiteLeavesLinesOffThatWereSwitchedOff) {
  for (const bool cut : {false, true}) {
    SCOPED_TRACE(cut ? "site piece 2 cut" : "lines hidden by the menu");
    ChooseTool(0);
    if (LayerFlag("BMLDsp") == 0) {
      ASSERT_TRUE(Menu(QStringLiteral("表示"), QStringLiteral("規制値ﾗｲﾝ表示")));
      HGN_WAIT_FOR(LayerFlag("BMLDsp") != 0, "the lines were not shown");
    }
    ClickAt(PointXY{-26000.0f, -4000.0f});
    HGN_WAIT_FOR(InFcsObj().empty(), "the click on empty paper left a selection");
    const int16_t piece = cut ? 2 : 1;
    const PointXY mid{(Field(kKindPlot, piece, "Pt(2)_X") + Field(kKindPlot, piece, "Pt(3)_X")) / 2,
                      (Field(kKindPlot, piece, "Pt(2)_Y") + Field(kKindPlot, piece, "Pt(3)_Y")) / 2};
    ClickAt(mid);
    HGN_WAIT_FOR(InFcsObj() == (std::set<std::pair<int, int>>{{5, piece}}), "the click did not select the piece alone");
    if (cut) {
      ASSERT_TRUE(Menu(QStringLiteral("編集"), QStringLiteral("切り取り")));
      HGN_WAIT_FOR(InFcsObj().empty(), "the cut left a selection");
      // Pasted back onto the layer that keeps a site: refused.
      ASSERT_TRUE(Menu(QStringLiteral("編集"), QStringLiteral("貼り付け")));
      HGN_WAIT_FOR(!messages_.isEmpty() && !answering_, "the refusal of the paste was not shown");
      EXPECT_EQ(messages_, QStringList{QStringLiteral("すでに敷地ﾃﾞｰﾀのあるﾚｲﾔには敷地を貼り付けできません。")});
      messages_.clear();
    } else {
      ASSERT_TRUE(Menu(QStringLiteral("表示"), QStringLiteral("規制値ﾗｲﾝ非表示")));
    }
    HGN_WAIT_FOR(LayerFlag("BMLDsp") == 0, "the lines stayed on");
    // Site piece 1 clicked, then dragged by 40 px.
    ClickAt(PointXY{-26000.0f, -4000.0f});
    HGN_WAIT_FOR(InFcsObj().empty(), "the click on empty paper left a selection");
    const PointXY side{(Field(kKindPlot, 1, "Pt(2)_X") + Field(kKindPlot, 1, "Pt(3)_X")) / 2,
                       (Field(kKindPlot, 1, "Pt(2)_Y") + Field(kKindPlot, 1, "Pt(3)_Y")) / 2};
    ClickAt(side);
    HGN_WAIT_FOR(InFcsObj() == (std::set<std::pair<int, int>>{{5, 1}}), "the click did not select site piece 1 alone");
    const QStringList site = SiteRows();
    const PointXY p1{Field(kKindPlot, 1, "Pt(1)_X"), Field(kKindPlot, 1, "Pt(1)_Y")};
    const PointXY p3{Field(kKindPlot, 1, "Pt(3)_X"), Field(kKindPlot, 1, "Pt(3)_Y")};
    const QPoint grab = ScreenOf(side);
    x.Drag(grab, grab + QPoint(40, 0), 8);
    x.Settle();
    HGN_WAIT_FOR(SiteRows() != site, "the drag did not move the site");
    // The whole site moved, not a side of the piece.
    EXPECT_NEAR(Field(kKindPlot, 1, "Pt(1)_X") - p1.X, Field(kKindPlot, 1, "Pt(3)_X") - p3.X, 1.0f);
    EXPECT_NEAR(Field(kKindPlot, 1, "Pt(1)_Y") - p1.Y, Field(kKindPlot, 1, "Pt(3)_Y") - p3.Y, 1.0f);
    EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(LayerFlag("BMLDsp"), 0) << "the drag showed the lines again: " << Lines().size() << " rows";
  }
}

}  // namespace
}  // namespace hgn
