// Values typed into the object grid and drags of the started program, each
// taken back with Ctrl+Z and done again with the next Ctrl+Z: the kind
// tables come back bit for bit, not rounded to the window's units. And
// values typed straight onto a row, with no editor opened first, arrive
// whole.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include "app/message_boxes.h"

#include "model/current_object.h"
#include "ui/desktop/desktop_fixture.h"
#include "ui/mainwindow/grid_panels.h"

namespace hgn {
namespace {

class ExactUndo : public testing::DesktopProgram {
 protected:
  void SetUp() override {
    DesktopProgram::SetUp();
    if (HasFatalFailure()) return;
    AnswerMessages();
  }
  void TearDown() override {
    EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
    DesktopProgram::TearDown();
  }
  CurrentObject Current() { return CurrentObjectOf(Work(), doc->nowLayer()).value_or(CurrentObject{}); }

  // The row of the caption in the object grid clicked; its editor shows.
  void ClickRow(const QString& caption) {
    PropertyGrid& g = Grids().ObjectGrid();
    QTableWidget& t = Grids().Table(1);
    const int row = g.RowOf(caption);
    ASSERT_GE(row, 0) << caption.toStdString();
    t.scrollToItem(t.item(row, 0));
    x.Settle();
    x.Click(t.viewport(), t.visualItemRect(t.item(row, 0)).center());
    HGN_WAIT_FOR(t.currentRow() == row && t.hasFocus() && Grids().Editor(1).isVisible(),
                 "the row " + caption.toStdString() + " did not become current");
  }
  // A value typed over the row's editor and committed with Return.
  void TypeRow(const QString& caption, const QString& text) {
    ClickRow(caption);
    if (HasFatalFailure()) return;
    TypeOver(&Grids().Editor(1), text);
    x.Key(QStringLiteral("Return"));
    x.Settle();
  }
  // The shown objects' tables, every field of every row as exact text.
  QStringList Tables() {
    QStringList out;
    for (const char* table : {"Line", "Arc", "Plot", "Road", "Plane", "Marker"})
      for (const QString& row : TableText(table)) out << QString::fromLatin1(table) + QLatin1Char('|') + row;
    return out;
  }
  // The rows of `now` that differ from `want`, for the failure message.
  static std::string Diff(const QStringList& want, const QStringList& now) {
    std::string out;
    for (int i = 0; i < std::max(want.size(), now.size()); ++i)
      if (want.value(i) != now.value(i))
        out += "\n  want " + want.value(i).toStdString() + "\n  got  " + now.value(i).toStdString();
    return out;
  }
  // Ctrl+Z gives back `before` exactly, and the next Ctrl+Z `after`.
  void UndoRedoExact(const QStringList& before, const QStringList& after, const std::string& what) {
    SCOPED_TRACE(what);
    ASSERT_TRUE(before != after) << "the edit changed nothing";
    x.Key(QStringLiteral("ctrl+z"));
    HGN_EXPECT_WAIT_FOR(Tables() == before, "Ctrl+Z did not give back the tables:" + Diff(before, Tables()));
    x.Key(QStringLiteral("ctrl+z"));
    HGN_EXPECT_WAIT_FOR(Tables() == after, "the redo did not give back the edit:" + Diff(after, Tables()));
  }
  // The object at the real point made current by a click.
  void Pick(PointXY at, int16_t kind) {
    x.Click(ScreenOf(at));
    HGN_WAIT_FOR(Current().kind == kind, "the click did not make kind " + std::to_string(kind) + " current");
    x.Settle();
  }
};

TEST_F(ExactUndo, TypedRowsAndADragComeBackBitForBit) {
  // A site, a line, a circle of radius 3000 and a building of 3000; values
  // that are whole millimetres, where a step through window units shows.
  // The roof's centre corner and plane are those its corners give: every
  // edit and undo works them out from the corners.
  // The site's corners run anticlockwise, as the site tool draws them: a
  // corner may move as long as the piece keeps that turning sense.
  AddObject(5, {{"Pt(1)_X", 0.0f}, {"Pt(1)_Y", 0.0f}, {"Pt(2)_X", 3000.0f}, {"Pt(2)_Y", -9000.0f},
                {"Pt(3)_X", 12000.0f}, {"Pt(3)_Y", 0.0f}, {"Zp(1)", 0.0f}, {"Zp(2)", 0.0f}, {"Zp(3)", 0.0f},
                {"Zp(4)", 1.0f}, {"a_X", 0.0f}, {"a_Y", 0.0f}, {"a_Z", 1.0f}, {"d", 0.0f}});
  AddObject(2, {{"Pt(1)_X", -17000.0f}, {"Pt(1)_Y", 9000.0f}, {"Pt(2)_X", -7000.0f}, {"Pt(2)_Y", 13000.0f}});
  const float cx = -20000, cy = -5000, r = 3000;
  AddObject(3, {{"At(1)_X", cx}, {"At(1)_Y", cy}, {"At(2)_X", cx + r}, {"At(2)_Y", cy}, {"At(3)_X", 0.0f},
                {"At(3)_Y", 270.0f}, {"At(4)_X", 1.0f}, {"Pt(1)_X", cx + r}, {"Pt(1)_Y", cy}});
  AddObject(7, {{"Pt(1)_X", 16000.0f}, {"Pt(1)_Y", 4000.0f}, {"Pt(2)_X", 22000.0f}, {"Pt(2)_Y", 4000.0f},
                {"Pt(3)_X", 22000.0f}, {"Pt(3)_Y", 9000.0f}, {"Pt(4)_X", 16000.0f}, {"Pt(4)_Y", 9000.0f},
                {"Zp(1)", 3000.0f}, {"Zp(2)", 3000.0f}, {"Zp(3)", 3000.0f}, {"Zp(4)", 3000.0f},
                {"Pt(5)_X", 19000.0f}, {"Pt(5)_Y", 6500.0f}, {"Zp(5)", 3000.0f}, {"a_Z", 1.0f}, {"d", -3000.0f},
                {"BStyle", int16_t{1}}, {"Grp", int16_t{0}}});
  Shown();

  struct Case {
    PointXY at;  // where a click picks the object
    int16_t kind;
    const char* caption;
    const char* typed;
  };
  for (const Case c : {Case{{6000, 0}, 5, "CenterX", "6000"}, Case{{6000, 0}, 5, "X(3)", "13000"},
                       Case{{6000, 0}, 5, "Y(2)", "-8000.5"}, Case{{6000, 0}, 5, "X(1)", "-1234"},
                       Case{{-12000, 11000}, 2, "X(1)", "-16000"},
                       Case{{-12000, 11000}, 2, "Y(2)", "12345.67"}, Case{{cx + r, cy}, 3, "CenterX", "-21000"},
                       Case{{19000, 4000}, 7, "CenterZ", "4500"}, Case{{19000, 4000}, 7, "X(1)", "15000"}}) {
    const std::string what = std::string(c.caption) + " of kind " + std::to_string(c.kind) + " := " + c.typed;
    Pick(c.at, c.kind);
    const QStringList before = Tables();
    TypeRow(QString::fromLatin1(c.caption), QString::fromLatin1(c.typed));
    HGN_EXPECT_WAIT_FOR(Tables() != before, what + " changed nothing");
    UndoRedoExact(before, Tables(), what);
    // Back to where the next case starts from.
    x.Key(QStringLiteral("ctrl+z"));
    HGN_EXPECT_WAIT_FOR(Tables() == before, what + ": the last Ctrl+Z did not undo");
    EXPECT_TRUE(messages_.isEmpty()) << what << ": " << messages_.join(QLatin1Char(' ')).toStdString();
    messages_.clear();
  }

  // A corner typed across the line through the other two would turn the
  // site over: refused with the program's message, nothing changes.
  {
    Pick({6000, 0}, 5);
    const QStringList before = Tables();
    TypeRow(QStringLiteral("Y(2)"), QStringLiteral("1000"));
    HGN_EXPECT_WAIT_FOR(messages_.size() == 1, "turning the site over was not refused");
    EXPECT_TRUE(messages_.value(0).startsWith(QStringLiteral("敷地が反転するため、")) &&
                messages_.value(0).endsWith(QStringLiteral("できません。")))
        << messages_.value(0).toStdString();
    EXPECT_EQ(Tables(), before) << Diff(before, Tables());
    messages_.clear();
  }

  // A drag of the line's body by the mouse.
  Pick({-12000, 11000}, 2);
  const QStringList before = Tables();
  const QPoint from = ScreenOf({-12000, 11000});
  x.Drag(from, from + QPoint(17, 9));
  HGN_EXPECT_WAIT_FOR(Tables() != before, "the drag moved nothing");
  x.Click(FreeDrawingPoint());
  x.Settle();
  UndoRedoExact(before, Tables(), "the drag");
}

// A row clicked and the value typed straight onto it (no Tab, no click into
// the editor): every character arrives, the first one too.
TEST_F(ExactUndo, ValuesTypedStraightOntoRowsArriveWhole) {
  const int16_t line =
      AddObject(2, {{"Pt(1)_X", -17000.0f}, {"Pt(1)_Y", 9000.0f}, {"Pt(2)_X", -7000.0f}, {"Pt(2)_Y", 13000.0f}})
          .first;
  Shown();
  Pick({-12000, 11000}, 2);
  struct Case {
    const char* caption;
    const char* field;
    const char* typed;
    float stored;
  };
  for (const Case c : {Case{"X(1)", "Pt(1)_X", "-26.2", -26.2f}, Case{"Y(1)", "Pt(1)_Y", "2621", 2621.0f},
                       Case{"X(2)", "Pt(2)_X", "36.25", 36.25f}, Case{"Y(2)", "Pt(2)_Y", "14000", 14000.0f},
                       Case{"X(1)", "Pt(1)_X", "9.5", 9.5f}, Case{"Y(1)", "Pt(1)_Y", "-777", -777.0f}}) {
    SCOPED_TRACE(c.typed);
    ClickRow(QString::fromLatin1(c.caption));
    x.Type(QString::fromLatin1(c.typed));
    x.Key(QStringLiteral("Return"));
    x.Settle();
    // Through window units a stored value may differ from the typed one by a
    // fraction of a millimetre, never by a lost digit.
    HGN_EXPECT_WAIT_FOR(std::fabs(Field(2, line, c.field) - c.stored) < 0.05f,
                        std::string(c.caption) + " stored " + std::to_string(Field(2, line, c.field)));
  }
}

}  // namespace
}  // namespace hgn
