// A table of the shadow hours at the measurement points, copied with its
// points and the building from one drawing window and pasted into a new
// project, shows the hours of the project it was pasted into: they are
// computed there, under that project's sun, when the table is drawn.
#include <gtest/gtest.h>

#include <vector>

#include "model/kind_rows.h"
#include "model/tables.h"
#include "regulation/marker_times.h"
#include "render/report_tables.h"
#include "support/fake_dc.h"
#include "ui/desktop/desktop_fixture.h"
#include "ui/document/render_table.h"

namespace hgn {
namespace {

class PastedHoursTable : public testing::SitePlanProgram {
 protected:
  void TearDown() override {
    EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
    DesktopProgram::TearDown();
  }
  // The texts the window's last table draws, as the drawing of the window
  // draws them from the hours stored in its project.
  static QStringList Drawn(GRPFrm& w) {
    auto t = w.WorkDB().OpenTable("Table");
    EXPECT_TRUE(t.ok());
    const auto last = static_cast<int32_t>(t->RecordCount().value_or(1) - 1);
    testing::FakeDc dc;
    const db::Status s = DrawShadowHoursTable(dc, w.WorkDB(), last, 1, 1, true);
    EXPECT_TRUE(s.ok()) << s.message().toStdString();
    QStringList texts;
    for (const testing::DcCall& c : dc.Only("TextOut")) texts << c.text;
    return texts;
  }
  static bool HoursStale(GRPFrm& w) {
    auto ly = OpenLayerRow(w.WorkDB(), 1);
    return !ly.ok() || ly->Bool("PTCng").value_or(true);
  }
};

TEST_F(PastedHoursTable, ShowsTheHoursOfTheProjectItWasPastedInto) {
  // Six points in a row north of the building and the table of their hours.
  for (int i = 0; i < 6; ++i)
    AddObject(kKindMarker, {{"Pt(1)_X", -15000.0f + 6000.0f * static_cast<float>(i)},
                            {"Pt(1)_Y", 12000.0f},
                            {"Cap", QString::number(i)}});
  AddObject(kKindTable, {{"Knd", int16_t{3}}, {"CData", int16_t{1}}, {"CRect_Left", 30.0f}, {"CRect_Top", 30.0f}});
  {
    auto ly = OpenLayerRow(Work(), 1);
    ASSERT_TRUE(ly.ok() && ly->Write("PTCng", true).ok());
  }
  Shown();
  GRPFrm* source = doc;
  HGN_WAIT_FOR(!HoursStale(*source), "the source's hours were not computed");
  QStringList sourceHours = Drawn(*source);
  ASSERT_TRUE(sourceHours.contains(QStringLiteral("2.57"))) << sourceHours.join(u' ').toStdString();

  // Twice: into a new project at another latitude, and from that one into
  // a third at yet another.
  const float latitudes[] = {43.0f, 30.0f};
  for (int walk = 0; walk < 2; ++walk) {
    SCOPED_TRACE(walk);
    x.Click(x.At(source->Zumen(), QPoint(source->Zumen()->width() * 2 / 5, source->Zumen()->height() * 4 / 5)));
    HGN_WAIT_FOR(main_->ActiveDoc() == source && source->Zumen()->hasFocus(), "the source's drawing took no focus");
    x.Key(QStringLiteral("ctrl+a"));
    x.Key(QStringLiteral("ctrl+c"));
    x.Key(QStringLiteral("ctrl+n"));
    HGN_WAIT_FOR(main_->ActiveDoc() != nullptr && main_->ActiveDoc() != source, "no new drawing window");
    GRPFrm* target = main_->ActiveDoc();
    {
      auto shade = target->WorkDB().OpenTable("Shade");
      ASSERT_TRUE(shade.ok() && shade->Write("Latitude", latitudes[walk]).ok());
    }
    x.Click(x.At(target->Zumen(), QPoint(target->Zumen()->width() / 2, target->Zumen()->height() * 4 / 5)));
    HGN_WAIT_FOR(target->Zumen()->hasFocus(), "the new drawing took no focus");
    x.Key(QStringLiteral("ctrl+v"));
    HGN_WAIT_FOR(target->WorkDB().TableExists(MarkerTimesTable(6)) && !HoursStale(*target),
                 "the pasted table's hours were not computed in the new project");
    const QStringList shown = Drawn(*target);
    EXPECT_NE(shown, sourceHours) << "the pasted table shows the source's hours";
    // What it shows is what the project computes for itself.
    ASSERT_TRUE(PointShadowCalc(target->WorkDB(), 1, QuietShadowUi()).ok());
    EXPECT_EQ(shown, Drawn(*target));
    Shot(QStringLiteral("pasted-hours-table-%1").arg(walk));
    source = target;
    sourceHours = shown;
  }
}

}  // namespace
}  // namespace hgn
