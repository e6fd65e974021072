/*
 * Types text into the object, project and shade grids and checks what the commit leaves behind:
 * the text shown, the stored field, the changed flag and the calls logged by the window. What must
 * be redrawn depends on the field and on what is on display, so several tests commit the same
 * field twice under different display states. The flag and the log carry over within a test, so
 * they are reset by hand before a step expects no change or no call after an earlier one.
 */
#include <gtest/gtest.h>

#include "grid_fixture.h"
#include "model/object_list.h"
#include "platform/vb/vb.h"
#include "properties/property_grid.h"

using namespace hgn;
using hgn::testing::GridDb;

namespace {

class ValueCommit : public GridDb {
 protected:
  // The base goes first, since the page and both fills work on the databases and value lists the
  // fixture holds. The number passed to ProjectGridFill picks the rows: 1 for the project grid, 2
  // for the shade grid.
  void SetUp() override {
    GridDb::SetUp();
    ShowPage(QStringLiteral("Layer"));
    ASSERT_TRUE(ProjectGridFill(work, fg, *lists, 1, project).ok());
    ASSERT_TRUE(ProjectGridFill(work, fg, *lists, 2, shade).ok());
  }
  PropertyGrid project, shade;
};

TEST_F(ValueCommit, AMarginEqualAfterRoundingStoresNothing) {
  // 10.001 and 10.0 are equal once rounded, so nothing is stored, yet the cell keeps the digits as
  // typed.
  Put("Layer", 0, "MergeLeft", 10.0f);
  EXPECT_EQ(TypeObject(QStringLiteral("MergeLeft"), QStringLiteral("10.001")), QStringLiteral("10.001"));
  EXPECT_FALSE(changed);
  EXPECT_TRUE(win.log.isEmpty());
  EXPECT_EQ(objectGrid.Value(objectGrid.RowOf(QStringLiteral("MergeLeft"))), QStringLiteral("10.001"));
  // "1,000" is the number 1000, as the check reads it.
  EXPECT_EQ(TypeObject(QStringLiteral("MergeLeft"), QStringLiteral("1,000")), QStringLiteral("1,000"));
  EXPECT_FLOAT_EQ(static_cast<float>(db::ToDouble(Get("Layer", 0, "MergeLeft")).value_or(0)), 1000.0f);
  EXPECT_TRUE(changed);
  EXPECT_EQ(undo[kUndoCode], kUndoOtherGeometricEdit);
}

TEST_F(ValueCommit, LayerNameIsCutAndSortedIntoTheList) {
  const QString name(60, QLatin1Char('N'));
  // The layer's entry starts at 0, ahead of the line, so the new name has to move it and the
  // current index has to follow.
  ObjList().ObjListTexts = {{QStringLiteral("Layer1 Layer"), 0, 0}, {QStringLiteral("Line(1) Line"), 2, 1}};
  const QString shown = TypeObject(QStringLiteral("(ﾚｲﾔ名)"), name);
  EXPECT_EQ(shown, name.left(50));
  EXPECT_EQ(db::ToText(Get("Layer", 0, "LayerName")).value_or(QString()), name.left(50));
  EXPECT_TRUE(changed);
  // "L..." sorts after "Line(1) Line"? "Line" < "NNN": the layer's entry moves to 1.
  EXPECT_EQ(ObjList().ObjListTexts[1].text, name.left(50) + QStringLiteral(" Layer"));
  EXPECT_EQ(ObjList().ObjListCurrent, 1);
  EXPECT_EQ(Int("Layer", 0, "NowObj"), 1);
  EXPECT_TRUE(win.toolTip.startsWith(name.left(50) + QStringLiteral("  1/")));
  // A name breaking the name rules is not stored.
  changed = false;
  // One breach per name: a space, parentheses, a slash, two dots in a row. The text returned is
  // the name stored by the edit above, not the rejected one.
  for (const char* bad : {"a b", "a(1)", "x/y", "a..b"}) {
    EXPECT_EQ(TypeObject(QStringLiteral("(ﾚｲﾔ名)"), QLatin1String(bad)), name.left(50)) << bad;
    EXPECT_FALSE(changed) << bad;
  }
}

// Both window captions are built from the cut name of 80 characters, not from the 100 typed, and a
// rename needs no redraw.
TEST_F(ValueCommit, FileNameIsCutAndCaptionsFollow) {
  const QString name(100, QLatin1Char('f'));
  EXPECT_EQ(Type(project, QStringLiteral("(ﾌｧｲﾙ名)"), name), name.left(80));
  EXPECT_EQ(db::ToText(Get("Project", 0, "FileName")).value_or(QString()), name.left(80));
  EXPECT_EQ(win.docCaption, name.left(80));
  EXPECT_EQ(win.mainCaption, name.left(80) + QStringLiteral(" - Hikagenomics"));
  EXPECT_TRUE(changed);
  EXPECT_FALSE(win.Drew());
}

TEST_F(ValueCommit, LayerAzimuthMarksShadowsStaleAndRedrawsOnlyWhatShowsIt) {
  // Layer rows count from 0, so layer n is row n - 1. The flags start cleared so that a set flag
  // can only come from the edit.
  for (int16_t n = 1; n <= 3; ++n)
    for (const char* f : {"SLCng", "TLCng", "PTCng"}) Put("Layer", n - 1, f, false);
  EXPECT_EQ(TypeObject(QStringLiteral("Azimuth [deg]"), QStringLiteral("15")), QStringLiteral("15"));
  EXPECT_TRUE(changed);
  EXPECT_FALSE(win.Drew());
  for (const char* f : {"SLCng", "TLCng", "PTCng"}) EXPECT_TRUE(Flag("Layer", 0, f)) << f;
  // Azimuth belongs to one layer, so the second layer's shadows stay current.
  EXPECT_FALSE(Flag("Layer", 1, "SLCng"));
  // With the equal-time lines shown: switched off, the whole drawing again.
  Put("Layer", 0, "MSLDsp", true);
  win.log.clear();
  // 20 differs from the 15 stored above; the same value again would count as unchanged and switch
  // nothing off.
  TypeObject(QStringLiteral("Azimuth [deg]"), QStringLiteral("20"));
  EXPECT_FALSE(Flag("Layer", 0, "MSLDsp"));
  EXPECT_TRUE(win.log.contains("Clear") && win.Drew());
  // A compass as the current object: the layer's azimuth stays.
  const auto [dms, lbRow] = Add(1, 1);
  Current(lbRow);
  win.log.clear();
  // The caption is the same, but the current object decides where the value goes: the layer keeps
  // its 20.
  EXPECT_EQ(TypeObject(QStringLiteral("Azimuth [deg]"), QStringLiteral("45")), QStringLiteral("45"));
  EXPECT_FLOAT_EQ(static_cast<float>(db::ToDouble(Get("Layer", 0, "Azimuth")).value_or(0)), 20.0f);
  EXPECT_TRUE(win.log.isEmpty());
}

TEST_F(ValueCommit, ObservedTimeIsComparedAsAnInstant) {
  Put("Shade", 0, "ObservedTime", vb::ToOleDate(QDateTime(QDate(2001, 2, 3), QTime(9, 5, 0))));
  // The typed text lacks the leading zeros and the seconds but names the stored instant, so
  // nothing changes. Unlike an unchanged margin, the text is still rewritten in full form.
  EXPECT_EQ(Type(shade, QStringLiteral("ObservedTime"), QStringLiteral("2001/2/3 9:05")),
            QStringLiteral("2001/02/03 09:05:00"));
  EXPECT_FALSE(changed);
  EXPECT_EQ(Type(shade, QStringLiteral("ObservedTime"), QStringLiteral("2001/2/3 10:05")),
            QStringLiteral("2001/02/03 10:05:00"));
  EXPECT_TRUE(changed);
  EXPECT_EQ(vb::FromOleDate(db::ToDouble(Get("Shade", 0, "ObservedTime")).value_or(0)),
            QDateTime(QDate(2001, 2, 3), QTime(10, 5)));
  EXPECT_TRUE(win.log.contains("LineDataErase 15"));
  EXPECT_EQ(shade.Value(4), QStringLiteral("2001/02/03 10:05:00"));
}

TEST_F(ValueCommit, LatitudeWithShadowsShownResetsEveryLayer) {
  Put("Shade", 0, "Latitude", 35.0f);
  // The two layers show different kinds of lines, and one latitude serves them all, so the edit
  // has to hide both.
  Put("Layer", 0, "MTLDsp", true);
  Put("Layer", 1, "MSLDsp", true);
  Put("Layer", 1, "SLCng", false);
  EXPECT_EQ(Type(shade, QStringLiteral("NorthLatitude [deg]"), QStringLiteral("36.5")), QStringLiteral("36.5"));
  EXPECT_FALSE(Flag("Layer", 0, "MTLDsp"));
  EXPECT_FALSE(Flag("Layer", 1, "MSLDsp"));
  EXPECT_TRUE(Flag("Layer", 1, "SLCng"));
  EXPECT_TRUE(Flag("Layer", 1, "PTCng"));
  EXPECT_TRUE(win.log.contains("LineDataInvalidate 14"));
  EXPECT_FALSE(win.log.contains("LineDataErase 14"));
  EXPECT_TRUE(win.log.contains("EButtonReset") && win.Drew());
  // Unchanged after rounding: as typed, nothing stored.
  changed = false;
  EXPECT_EQ(Type(shade, QStringLiteral("NorthLatitude [deg]"), QStringLiteral("36.501")), QStringLiteral("36.501"));
  EXPECT_FALSE(changed);
  // A "," ends the typed number: "36,5" is 36.
  Type(shade, QStringLiteral("NorthLatitude [deg]"), QStringLiteral("36,5"));
  // Reading stops at the comma, so the value is 36 against the stored 36.5 and counts as a change.
  // The margin above treats the comma differently and reads "1,000" as 1000.
  EXPECT_TRUE(changed);
  EXPECT_EQ(db::ToDouble(Get("Shade", 0, "Latitude")).value_or(0), 36.0);
}

TEST_F(ValueCommit, DrawingNumberWithoutLinesStoresWithoutRedraw) {
  EXPECT_EQ(TypeObject(QStringLiteral("DrawingNo"), QStringLiteral("A-101")), QStringLiteral("A-101"));
  EXPECT_EQ(db::ToText(Get("Layer", 0, "DrawingNo")).value_or(QString()), QStringLiteral("A-101"));
  EXPECT_TRUE(changed);
  EXPECT_FALSE(win.Drew());
  // With this switch on, the same edit also erases line data and redraws; A-102 differs from A-101
  // so that the commit is not a repeat.
  win.linesShowData = true;
  TypeObject(QStringLiteral("DrawingNo"), QStringLiteral("A-102"));
  EXPECT_TRUE(win.log.contains("LineDataErase 8") && win.Drew());
}

}  // namespace
