// Edits of a site piece in the started program change the site and its roads
// and nothing else: a value typed into the piece's grid row, refused or
// accepted, and the arrange dialogs (move, flip/rotate, enlarge/shrink) with
// one piece selected. The project is the site plan of tests/ui/data: two
// site pieces, a road on the south side, a building, a dimension line under
// the road, and the measurement, equal-time and time shadow lines shown.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>

#include "app/message_boxes.h"
#include "dialogs/arrange_dialogs.h"
#include "dialogs/move_dialog.h"
#include "model/current_object.h"
#include "ui/desktop/desktop_fixture.h"
#include "ui/mainwindow/grid_panels.h"

namespace hgn {
namespace {

class SiteEditScope : public testing::SitePlanProgram {
 protected:
  CurrentObject Current() { return CurrentObjectOf(Work(), doc->nowLayer()).value_or(CurrentObject{}); }

  // The object grid's row of the caption clicked, a value typed over it and Return.
  void TypeRow(const QString& caption, const QString& text) {
    PropertyGrid& g = Grids().ObjectGrid();
    QTableWidget& t = Grids().Table(1);
    const int row = g.RowOf(caption);
    ASSERT_GE(row, 0) << caption.toStdString();
    t.scrollToItem(t.item(row, 0));
    x.Settle();
    x.Click(t.viewport(), t.visualItemRect(t.item(row, 0)).center());
    HGN_WAIT_FOR(t.currentRow() == row && Grids().Editor(1).isVisible(),
                 "the row " + caption.toStdString() + " did not take the editor");
    TypeOver(&Grids().Editor(1), text);
    x.Key(QStringLiteral("Return"));
    x.Settle();
  }
  // A row of the 変形 menu opened and its dialog D answered; waits until it is gone.
  template <class D>
  void Confirm(const QString& row, std::function<void(D&)> answer) {
    bool answered = false;
    WhenActive<D>(answer, &answered);
    ASSERT_TRUE(Menu(QStringLiteral("変形"), row));
    HGN_WAIT_FOR(answered && testing::ActiveOf<D>() == nullptr, "the dialog was not answered");
    x.Settle();
  }
  void ChooseTool(int tool) {
    ASSERT_TRUE(ClickUncovered(main_->Palettes().Tool(tool))) << "the tool palette stays covered";
    HGN_WAIT_FOR(doc->nowTool() == tool, "the tool button did not choose tool " + std::to_string(tool));
  }
  void ClickAt(PointXY real) {
    x.Click(ScreenOf(real));
    x.Settle();
  }
  // The selection as the layer list flags it and as FcsObj holds it: {kind, position}.
  std::set<std::pair<int, int>> Flagged() {
    std::set<std::pair<int, int>> out;
    auto q = Work().Prepare("SELECT \"Obj\", \"Dms\" FROM \"LB(1)\" WHERE \"Fcs\" <> 0 AND \"Dsp\" <> 0 AND rowid > "
                            "(SELECT min(rowid) FROM \"LB(1)\")");
    EXPECT_TRUE(q.ok());
    while (q.ok() && q->Step().value_or(false))
      out.insert({static_cast<int>(q->Column(0).asInt()), static_cast<int>(q->Column(1).asInt())});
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
  // The whole site with its road: both pieces and the road.
  static std::set<std::pair<int, int>> SiteAndRoad() { return {{5, 1}, {5, 2}, {6, 1}}; }
  void ExpectSelection(const std::set<std::pair<int, int>>& want, const std::string& when) {
    auto text = [](const std::set<std::pair<int, int>>& s) {
      std::string out;
      for (const auto& [k, d] : s) out += " " + std::to_string(k) + "/" + std::to_string(d);
      return out;
    };
    EXPECT_EQ(Flagged(), want) << when << ": flagged" << text(Flagged()) << ", want" << text(want);
    EXPECT_EQ(InFcsObj(), want) << when << ": FcsObj" << text(InFcsObj()) << ", want" << text(want);
  }
  // Every row of the tables of the objects that are not the site or its road.
  QStringList Others() {
    QStringList out;
    for (const char* table : {"Line", "Plane", "Solid", "Marker"})
      for (const QString& row : TableText(table)) out << QString::fromLatin1(table) + QLatin1Char('|') + row;
    return out;
  }
  QStringList SiteRows() {
    QStringList out;
    for (const char* table : {"Plot", "Road"})
      for (const QString& row : TableText(table)) out << QString::fromLatin1(table) + QLatin1Char('|') + row;
    return out;
  }

  // The corners of the site pieces and the ends of the road.
  QStringList Corners() {
    QStringList out;
    for (const auto& [kind, n] : {std::pair<int16_t, int>{kKindPlot, 3}, {kKindRoad, 2}})
      for (int16_t dms = 1; dms <= Count(std::string(KindTableName(kind)).c_str()); ++dms)
        for (int i = 1; i <= n; ++i) {
          const std::string p = "Pt(" + std::to_string(i) + ")";
          out << QStringLiteral("%1 %2 %3 %4 %5")
                     .arg(QString::fromLatin1(KindTableName(kind).data()))
                     .arg(dms)
                     .arg(QString::fromStdString(p))
                     .arg(Field(kind, dms, (p + "_X").c_str()), 0, 'g', 9)
                     .arg(Field(kind, dms, (p + "_Y").c_str()), 0, 'g', 9);
        }
    return out;
  }
};

// A typed row of site piece 1 that is refused (Y(3) would turn the piece
// over) and ones that are accepted (Z(1), Z(3)): the selection afterwards
// is the site and its road, which the edit takes along, and a drag of the
// site moves them only; the wall drawn before and the dimension line stay
// unselected and where they are.
TEST_F(SiteEditScope, TypedSitePieceRowKeepsTheSelectionToTheSite) {
  // A wall drawn with the plane tool well away from the site.
  ChooseTool(kKindPlane);
  x.Drag(ScreenOf(PointXY{-26000.0f, 14000.0f}), ScreenOf(PointXY{-19000.0f, 16000.0f}));
  x.Settle();
  HGN_WAIT_FOR(Count("Plane") == 2, "the wall was not drawn");
  ChooseTool(0);
  // Empty paper clicked: nothing is selected.
  ClickAt(PointXY{-26000.0f, -4000.0f});
  HGN_WAIT_FOR(InFcsObj().empty(), "the click on empty paper left a selection");
  ExpectSelection({}, "after the click on empty paper");

  // Site piece 1's right edge clicked; Y(3) typed as -8000: refused.
  ClickAt(PointXY{10000.0f, 2000.0f});
  HGN_WAIT_FOR(Current().kind == kKindPlot && Current().dms == 1, "the click did not make site piece 1 current");
  ExpectSelection({{5, 1}}, "after the click on the site piece");
  const QStringList others = Others();
  const QStringList site = SiteRows();
  TypeRow(QStringLiteral("Y(3)"), QStringLiteral("-8000"));
  HGN_WAIT_FOR(!messages_.isEmpty() && !answering_, "the refusal was not shown");
  EXPECT_EQ(messages_, QStringList{QStringLiteral("敷地が反転するため、変形できません。")});
  messages_.clear();
  x.Settle();
  EXPECT_EQ(SiteRows(), site) << "the refused edit changed the site";
  ExpectSelection(SiteAndRoad(), "after the refused Y(3)");

  // A 40 px drag of the site moves the site and its road, nothing else.
  const QPoint grab = ScreenOf(PointXY{10000.0f, 2000.0f});
  x.Drag(grab, grab + QPoint(40, 0), 8);
  x.Settle();
  HGN_WAIT_FOR(SiteRows() != site, "the drag did not move the site");
  EXPECT_EQ(Others(), others) << "the drag of the site moved objects outside the site";
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();

  // Accepted heights: Z(1), then Z(3), each after a fresh click on the piece.
  for (const char* caption : {"Z(1)", "Z(3)"}) {
    SCOPED_TRACE(caption);
    ClickAt(PointXY{-26000.0f, -4000.0f});
    HGN_WAIT_FOR(InFcsObj().empty(), "the click on empty paper left a selection");
    const float px = Field(kKindPlot, 1, "Pt(2)_X");
    const float py = (Field(kKindPlot, 1, "Pt(2)_Y") + Field(kKindPlot, 1, "Pt(3)_Y")) / 2;
    ClickAt(PointXY{px, py});
    HGN_WAIT_FOR(Current().kind == kKindPlot && Current().dms == 1, "the click did not make site piece 1 current");
    const QStringList before = SiteRows();
    TypeRow(QString::fromLatin1(caption), QStringLiteral("500"));
    HGN_WAIT_FOR(SiteRows() != before, "the height was not stored");
    EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
    ExpectSelection(SiteAndRoad(), std::string("after the accepted ") + caption);
    EXPECT_EQ(Others(), others) << "the height edit changed objects outside the site";
  }
}

// The move, flip/rotate and enlarge/shrink dialogs with one site piece
// selected take the whole site and its road along: the pieces keep their
// shared corners, the road stays on the site's side, and nothing else moves.
TEST_F(SiteEditScope, ArrangeDialogsTakeTheWholeSiteWithOnePieceSelected) {
  ChooseTool(0);
  const QStringList others = Others();
  // Corners that the two pieces and the road share: each pair stays together.
  auto torn = [this]() -> std::string {
    struct Shared {
      int16_t kindA, dmsA;
      const char* a;
      int16_t kindB, dmsB;
      const char* b;
    };
    const Shared shared[] = {{5, 1, "Pt(1)", 5, 2, "Pt(1)"},
                             {5, 1, "Pt(3)", 5, 2, "Pt(2)"},
                             {5, 1, "Pt(1)", 6, 1, "Pt(1)"},
                             {5, 1, "Pt(2)", 6, 1, "Pt(2)"}};
    std::string out;
    for (const Shared& s : shared) {
      const std::string a(s.a), b(s.b);
      const float ax = Field(s.kindA, s.dmsA, (a + "_X").c_str()), ay = Field(s.kindA, s.dmsA, (a + "_Y").c_str());
      const float bx = Field(s.kindB, s.dmsB, (b + "_X").c_str()), by = Field(s.kindB, s.dmsB, (b + "_Y").c_str());
      if (std::fabs(ax - bx) > 1.0f || std::fabs(ay - by) > 1.0f)
        out += "\n  " + std::string(KindTableName(s.kindA)) + " " + std::to_string(s.dmsA) + " " + a + " (" +
               std::to_string(ax) + ", " + std::to_string(ay) + ") apart from " + std::string(KindTableName(s.kindB)) + " " +
               std::to_string(s.dmsB) + " " + b + " (" + std::to_string(bx) + ", " + std::to_string(by) + ")";
    }
    return out;
  };
  // Site piece 1 alone selected: empty paper, then the middle of its right side.
  auto selectPieceOne = [this] {
    ClickAt(PointXY{-26000.0f, -4000.0f});
    HGN_WAIT_FOR(InFcsObj().empty(), "the click on empty paper left a selection");
    const PointXY mid{(Field(kKindPlot, 1, "Pt(2)_X") + Field(kKindPlot, 1, "Pt(3)_X")) / 2,
                      (Field(kKindPlot, 1, "Pt(2)_Y") + Field(kKindPlot, 1, "Pt(3)_Y")) / 2};
    ClickAt(mid);
    HGN_WAIT_FOR(InFcsObj() == (std::set<std::pair<int, int>>{{5, 1}}), "the click did not select site piece 1 alone");
  };

  // 変形 → 移動, 5000 along X.
  selectPieceOne();
  const float x1 = Field(kKindPlot, 2, "Pt(3)_X");
  const float road1 = Field(kKindRoad, 1, "Pt(1)_X");
  Confirm<MoveFrm>(QStringLiteral("移動"), [this](MoveFrm& d) {
    TypeOver(d.Box(0), QStringLiteral("5000"));
    x.Click(d.OkButton());
  });
  EXPECT_NEAR(Field(kKindPlot, 2, "Pt(3)_X"), x1 + 5000.0f, 0.5f) << "site piece 2 stayed behind";
  EXPECT_NEAR(Field(kKindRoad, 1, "Pt(1)_X"), road1 + 5000.0f, 0.5f) << "the road stayed behind";
  EXPECT_EQ(torn(), "") << "after the move";
  ExpectSelection(SiteAndRoad(), "after the move");

  // 変形 → 反転/回転, by 30 degrees.
  selectPieceOne();
  QStringList before = SiteRows();
  Confirm<RolFrm>(QStringLiteral("反転/回転"), [this](RolFrm& d) {
    x.Click(d.Option(4));
    TypeOver(d.AngleBox(), QStringLiteral("30"));
    x.Click(d.OkButton());
  });
  EXPECT_NE(SiteRows(), before) << "the rotation did nothing";
  EXPECT_EQ(torn(), "") << "after the rotation";
  ExpectSelection(SiteAndRoad(), "after the rotation");

  // 変形 → 縮小/拡大, to 50 per cent across.
  selectPieceOne();
  before = SiteRows();
  Confirm<ArgFrm>(QStringLiteral("縮小/拡大"), [this](ArgFrm& d) {
    x.Click(d.Option(0));
    TypeOver(d.Box(0), QStringLiteral("50"));
    x.Click(d.OkButton());
  });
  EXPECT_NE(SiteRows(), before) << "the scaling did nothing";
  EXPECT_EQ(torn(), "") << "after the scaling";
  ExpectSelection(SiteAndRoad(), "after the scaling");

  EXPECT_EQ(Others(), others) << "the arrange dialogs changed objects outside the site";
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
}

// A typed corner angle of a site piece, taken back and done again with
// Ctrl+Z: the edit switches the layer's derived results off and marks them
// stale; the undo brings the boundary and measurement lines back from its
// copies, as they were before the edit, while the shadow lines stay off
// (stale, computed again when next shown); the redo switches the lines off
// again instead of showing the copies of the shape before the edit.
TEST_F(SiteEditScope, TypedSiteEditAndItsUndoSwitchTheDerivedResults) {
  auto layerFlag = [this](const char* field) {
    return Work()
        .Scalar(std::string("SELECT ") + db::Quoted(field) + " FROM \"Layer\" ORDER BY rowid LIMIT 1")
        .value_or(db::Value())
        .asInt();
  };
  auto lines = [this] {
    QStringList out;
    for (const char* t : {"Ly1BL0", "Ly1ML0", "Ly1ML5", "Ly1ML10"})
      if (Work().TableExists(t))
        for (const QString& row : TableText(t)) out << QString::fromLatin1(t) + QLatin1Char('|') + row;
    return out;
  };
  auto expectFlags = [&](std::initializer_list<std::pair<const char*, int>> want, const std::string& when) {
    for (const auto& [field, value] : want) EXPECT_EQ(layerFlag(field), value) << field << " " << when;
  };
  ChooseTool(0);
  expectFlags({{"BMLDsp", -1}, {"MSLDsp", -1}, {"MTLDsp", -1}}, "as opened");
  const QStringList linesBefore = lines();
  ASSERT_FALSE(linesBefore.isEmpty());
  const QStringList siteBefore = Corners();

  // Site piece 1's Angle(1) typed as 40.
  ClickAt(PointXY{10000.0f, 2000.0f});
  HGN_WAIT_FOR(Current().kind == kKindPlot && Current().dms == 1, "the click did not make site piece 1 current");
  TypeRow(QStringLiteral("Angle(1) [deg]"), QStringLiteral("40"));
  HGN_WAIT_FOR(Corners() != siteBefore, "the angle was not stored");
  const QStringList siteAfter = Corners();
  expectFlags({{"BMLDsp", 0}, {"MLCng", -1}, {"MSLDsp", 0}, {"SLCng", -1}, {"MTLDsp", 0}, {"TLCng", -1}},
              "after the edit");

  // Undo: the shape and its lines as before; the shadow results stay off.
  x.Key(QStringLiteral("ctrl+z"));
  HGN_WAIT_FOR(Corners() == siteBefore, "Ctrl+Z did not take the angle back");
  expectFlags({{"BMLDsp", -1}, {"MSLDsp", 0}, {"SLCng", -1}, {"MTLDsp", 0}, {"TLCng", -1}}, "after the undo");
  EXPECT_EQ(lines(), linesBefore) << "the lines that came back are not those of the shape before the edit";

  // Redo: the edited shape, its lines off, not the copies of the old shape.
  x.Key(QStringLiteral("ctrl+z"));
  HGN_WAIT_FOR(Corners() == siteAfter, "the redo did not give back the angle");
  expectFlags({{"BMLDsp", 0}, {"MLCng", -1}, {"MSLDsp", 0}, {"MTLDsp", 0}}, "after the redo");

  // Undo again: the old shape with its lines once more.
  x.Key(QStringLiteral("ctrl+z"));
  HGN_WAIT_FOR(Corners() == siteBefore, "the second undo did not take the angle back");
  expectFlags({{"BMLDsp", -1}, {"MSLDsp", 0}, {"MTLDsp", 0}}, "after the second undo");
  EXPECT_EQ(lines(), linesBefore);
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace hgn
