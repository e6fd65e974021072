// Values typed into the property grids of the started program: what the
// drawing and the computations cannot take is refused with the grid's
// message and leaves the stored tables as they were. The object list's
// anchor lasts only while the current-object box keeps the focus.
#include <gtest/gtest.h>

#include <cmath>

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include "app/message_boxes.h"
#include "ui/desktop/desktop_fixture.h"
#include "ui/mainwindow/grid_panels.h"

namespace hgn {
namespace {

const QString kRealRefused = QStringLiteral("データ（実数型）が不正です。");
const QString kNameRefused = QStringLiteral("データ（文字列型）が不正です。");

class GridValues : public testing::DesktopProgram {
 protected:

  // Clicks the row of the caption in grid g (0 the project grid, 1 the
  // layer grid), types the text and presses Enter. Gives the text of the
  // message box the commit showed (answered with its button), or nothing.
  std::optional<QString> TypeInto(int g, const QString& caption, const QString& text) {
    GridTable& table = Grids().Table(g);
    PropertyGrid& grid = g == 0 ? Grids().ProjectGrid() : Grids().ObjectGrid();
    const int row = grid.RowOf(caption);
    EXPECT_GE(row, 0) << caption.toStdString();
    if (row < 0) return std::nullopt;
    table.scrollToItem(table.item(row, 0));
    x.Settle();
    EXPECT_TRUE(testing::XInput::WaitFor([] { return QApplication::activeModalWidget() == nullptr; }))
        << "a modal window is still up";
    x.Click(table.viewport(), table.visualItemRect(table.item(row, 0)).center());
    EXPECT_TRUE(testing::XInput::WaitFor([&] { return table.currentRow() == row && table.hasFocus(); }))
        << "the row " << caption.toStdString() << " did not become current";
    // Tab moves into the row's editor; its text is typed over.
    QLineEdit& editor = Grids().Editor(g);
    x.Key(QStringLiteral("Tab"));
    EXPECT_TRUE(testing::XInput::WaitFor([&] { return editor.hasFocus(); })) << "the editor took no focus";
    x.Key(QStringLiteral("End"));
    x.Key(QStringLiteral("shift+Home"));
    std::optional<QString> shown;
    bool answered = false;
    WhenActive<MsgFrm>(
        [this, &shown](MsgFrm& m) {
          shown = m.Label()->text();
          x.Click(m.Button(0));
        },
        &answered);
    x.Type(text);
    x.Key(QStringLiteral("Return"));
    x.Settle();
    // A refusal's box comes up within the commit; once it has, wait for it
    // to be answered and gone, however long a loaded machine takes.
    const bool came = testing::XInput::WaitFor(
        [&] { return answered || testing::ShownOf<MsgFrm>() != nullptr; }, 1500);
    if (came)
      EXPECT_TRUE(testing::XInput::WaitFor([&] { return answered && testing::ShownOf<MsgFrm>() == nullptr; }))
          << "the message box was not answered";
    x.Settle();
    return shown;
  }

  float ShadeLatitude() {
    auto rs = Work().OpenTable("Shade");
    EXPECT_TRUE(rs.ok() && rs->MoveFirst().ok());
    return rs->Single("Latitude").value_or(NAN);
  }
};

TEST_F(GridValues, LatitudesTheSunTableDoesNotServeAreRefused) {
  x.Click(&Grids().Tabs(), Grids().Tabs().tabRect(1).center());
  HGN_WAIT_FOR(Grids().ProjectGrid().RowOf(QStringLiteral("NorthLatitude [deg]")) >= 0, "no shade page");
  const float before = ShadeLatitude();
  const QString own = QStringLiteral("データ（0 <= 実数型 <= 180）が不正です。");
  const QString sun = QStringLiteral("データ（0 <= 実数型 <= 49）が不正です。");
  struct Case {
    const char* typed;
    QString refusal;  // empty: accepted
  };
  // South of the equator and beyond 180 degrees the row's own check refuses;
  // beyond a pole and beyond the winter sun at 8:00 (about 49 degrees) the
  // sun table's range; then values the table serves.
  for (const Case& c : {Case{"-45", own}, Case{"181", own}, Case{"95", sun}, Case{"70", sun}, Case{"89.9", sun},
                        Case{"180", sun}, Case{"49.5", sun}, Case{"43.07", {}}, Case{"26.2", {}}}) {
    SCOPED_TRACE(c.typed);
    const float was = ShadeLatitude();
    const std::optional<QString> shown =
        TypeInto(0, QStringLiteral("NorthLatitude [deg]"), QString::fromLatin1(c.typed));
    if (!c.refusal.isEmpty()) {
      ASSERT_TRUE(shown.has_value()) << "no message";
      EXPECT_EQ(*shown, c.refusal);
      EXPECT_EQ(ShadeLatitude(), was);
    } else {
      EXPECT_FALSE(shown.has_value()) << shown.value_or(QString()).toStdString();
      EXPECT_FLOAT_EQ(ShadeLatitude(), QString::fromLatin1(c.typed).toFloat());
    }
  }
  EXPECT_NE(before, 95.0f);
}

// A coordinate row takes any number a Single holds, however far from the
// sheet: the site goes there and keeps its shape. A number past the largest
// Single is refused and leaves the site as it was.
TEST_F(GridValues, SiteCentreAnywhereASingleHoldsIsTaken) {
  const int16_t site = AddObject(5, {{"Pt(1)_X", 0.0f}, {"Pt(1)_Y", 0.0f}, {"Pt(2)_X", 12000.0f},
                                     {"Pt(2)_Y", 0.0f}, {"Pt(3)_X", 3000.0f}, {"Pt(3)_Y", -9000.0f},
                                     {"Zp(1)", 0.0f}, {"Zp(2)", 0.0f}, {"Zp(3)", 0.0f}, {"Zp(4)", 1.0f},
                                     {"a_X", 0.0f}, {"a_Y", 0.0f}, {"a_Z", -1.0f}, {"d", 0.0f}})
                           .first;
  Shown();
  x.Click(ScreenOf(PointXY{6000.0f, 0.0f}));
  HGN_WAIT_FOR(Grids().ObjectGrid().RowOf(QStringLiteral("CenterX")) >= 0, "the site did not become current");
  // The refusals first: a value taken leaves its message's answer waiting.
  const QStringList before = TableText("Plot");
  for (const char* typed : {"3.5e38", "1e39", "-1e300"}) {
    SCOPED_TRACE(typed);
    const std::optional<QString> shown = TypeInto(1, QStringLiteral("CenterX"), QString::fromLatin1(typed));
    ASSERT_TRUE(shown.has_value()) << "no message";
    EXPECT_EQ(*shown, kRealRefused);
    EXPECT_EQ(TableText("Plot"), before);
  }
  for (const char* typed : {"728200", "-1,000,000"}) {
    SCOPED_TRACE(typed);
    const std::optional<QString> shown = TypeInto(1, QStringLiteral("CenterX"), QString::fromLatin1(typed));
    EXPECT_FALSE(shown.has_value()) << shown.value_or(QString()).toStdString();
    const float want = QString::fromLatin1(typed).remove(QLatin1Char(',')).toFloat();
    EXPECT_NEAR(Field(5, site, "Pt(2)_X") - Field(5, site, "Pt(1)_X"), 12000.0f, 0.2f);
    EXPECT_NEAR((Field(5, site, "Pt(1)_X") + Field(5, site, "Pt(2)_X") + Field(5, site, "Pt(3)_X")) / 3, want, 0.2f);
  }
}

// A plane's inclination row takes every tilt the row can show, a standing
// wall (90) and a face leaning over its lowest line (135) included: the face
// turns about that line to the typed tilt.
TEST_F(GridValues, APlaneTakesEveryInclinationItsRowShows) {
  // A face rising at 45 degrees from its lowest line, the X axis.
  const int16_t plane =
      AddObject(7, {{"Pt(1)_X", 0.0f}, {"Pt(1)_Y", 0.0f}, {"Pt(2)_X", 4000.0f}, {"Pt(2)_Y", 0.0f},
                    {"Pt(3)_X", 4000.0f}, {"Pt(3)_Y", 3000.0f}, {"Pt(4)_X", 0.0f}, {"Pt(4)_Y", 3000.0f},
                    {"Pt(5)_X", 2000.0f}, {"Pt(5)_Y", 1500.0f}, {"Zp(1)", 0.0f}, {"Zp(2)", 0.0f},
                    {"Zp(3)", 3000.0f}, {"Zp(4)", 3000.0f}, {"Zp(5)", 1500.0f}, {"a_X", 0.0f},
                    {"a_Y", -0.70710678f}, {"a_Z", 0.70710678f}, {"d", 0.0f}, {"Grp", int16_t{0}}})
          .first;
  Shown();
  x.Click(ScreenOf(PointXY{2000.0f, 0.0f}));
  HGN_WAIT_FOR(Grids().ObjectGrid().RowOf(QStringLiteral("Inclination [deg]")) >= 0,
               "the plane did not become current");
  // Its far corners lie 3000 x sqrt(2) from the lowest line, in the face.
  const float reach = 3000.0f * std::sqrt(2.0f);
  struct Case {
    const char* typed;
    float y, z;  // where corner 3 then lies
  };
  for (const Case& c : {Case{"90", 0.0f, reach}, Case{"135", -3000.0f, 3000.0f}}) {
    SCOPED_TRACE(c.typed);
    const std::optional<QString> shown = TypeInto(1, QStringLiteral("Inclination [deg]"), QString::fromLatin1(c.typed));
    EXPECT_FALSE(shown.has_value()) << shown.value_or(QString()).toStdString();
    EXPECT_NEAR(Field(7, plane, "Pt(3)_Y"), c.y, 1.0f);
    EXPECT_NEAR(Field(7, plane, "Zp(3)"), c.z, 1.0f);
    EXPECT_NEAR(Field(7, plane, "Zp(1)"), 0.0f, 0.01f);
    const int row = Grids().ObjectGrid().RowOf(QStringLiteral("Inclination [deg]"));
    EXPECT_EQ(Grids().Table(1).item(row, 1)->text(), QString::fromLatin1(c.typed));
  }
}

TEST_F(GridValues, NamesTheProjectFileCannotStoreAreRefused) {
  const int16_t line =
      AddObject(2, {{"Pt(1)_X", 0.0f}, {"Pt(1)_Y", 0.0f}, {"Pt(2)_X", 10000.0f}, {"Pt(2)_Y", -5000.0f}}).first;
  Shown();
  x.Click(ScreenOf(PointXY{5000.0f, -2500.0f}));
  HGN_WAIT_FOR(Grids().ObjectGrid().RowOf(QStringLiteral("(ｵﾌﾞｼﾞｪｸﾄ名)")) >= 0, "the line did not become current");
  auto name = [this, line] {
    auto rs = Work().OpenTable("Line");
    EXPECT_TRUE(rs.ok() && rs->MoveTo(line).ok());
    return rs->Text("ObjName").value_or(QString());
  };
  struct Case {
    QString typed;
    bool refused;
  };
  // é and è have no code in the project file's code page; ｱ (half-width
  // katakana) and 漢 do.
  for (const Case& c : {Case{QStringLiteral("Wé"), true}, Case{QStringLiteral("Wè"), true},
                        Case{QStringLiteral("W€"), true}, Case{QStringLiteral("Wｱ漢"), false}}) {
    SCOPED_TRACE(c.typed.toStdString());
    const QString was = name();
    const std::optional<QString> shown = TypeInto(1, QStringLiteral("(ｵﾌﾞｼﾞｪｸﾄ名)"), c.typed);
    if (c.refused) {
      ASSERT_TRUE(shown.has_value()) << "no message";
      EXPECT_EQ(*shown, kNameRefused);
      EXPECT_EQ(name(), was);
    } else {
      EXPECT_FALSE(shown.has_value());
      EXPECT_EQ(name(), c.typed);
    }
  }
  // The project's file name is a name of the same kind.
  const std::optional<QString> shown = TypeInto(0, QStringLiteral("(ﾌｧｲﾙ名)"), QStringLiteral("Wé"));
  ASSERT_TRUE(shown.has_value()) << "no message";
  EXPECT_EQ(*shown, kNameRefused);
}

TEST_F(GridValues, TheAnchorEndsWhenTheBoxTakesTheFocusAgain) {
  AddObject(2, {{"Pt(1)_X", 0.0f}, {"Pt(1)_Y", 0.0f}, {"Pt(2)_X", 10000.0f}, {"Pt(2)_Y", 0.0f}});
  AddObject(2, {{"Pt(1)_X", 0.0f}, {"Pt(1)_Y", -6000.0f}, {"Pt(2)_X", 10000.0f}, {"Pt(2)_Y", -6000.0f}});
  AddObject(2, {{"Pt(1)_X", 0.0f}, {"Pt(1)_Y", -12000.0f}, {"Pt(2)_X", 10000.0f}, {"Pt(2)_Y", -12000.0f}});
  Shown();
  auto fcsCount = [this] {
    auto q = Work().Prepare("SELECT COUNT(*) FROM \"FcsObj\"");
    if (!q.ok() || !q->Step().value_or(false)) return int64_t{-1};
    return q->Column(0).asInt();
  };
  QWidget& box = Grids().ActiveList();
  GridTable& table = Grids().Table(1);
  // The first line current.
  x.Click(ScreenOf(PointXY{5000.0f, 0.0f}));
  HGN_WAIT_FOR(fcsCount() == 1, "the first line was not selected");
  // The box focused: its list opened and closed again with Esc.
  x.Click(&box);
  HGN_WAIT_FOR(Grids().ObjListWindow().isVisible(), "the object list did not open");
  x.Key(QStringLiteral("Escape"));
  HGN_WAIT_FOR(!Grids().ObjListWindow().isVisible() && table.hasFocus(), "Esc did not close the list");
  x.Key(QStringLiteral("shift+Tab"));
  HGN_WAIT_FOR(box.hasFocus(), "Shift+Tab did not reach the box");
  // Shift+Enter anchors the current entry; Tab and Shift+Tab leave and come back.
  x.Key(QStringLiteral("shift+Return"));
  x.Key(QStringLiteral("Tab"));
  HGN_WAIT_FOR(!box.hasFocus(), "Tab did not leave the box");
  x.Key(QStringLiteral("shift+Tab"));
  HGN_WAIT_FOR(box.hasFocus(), "Shift+Tab did not come back to the box");
  x.Key(QStringLiteral("Down"));
  x.Settle();
  EXPECT_EQ(fcsCount(), 1) << "the anchor outlived the box's focus";

}

}  // namespace
}  // namespace hgn
