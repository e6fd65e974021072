// The attribute rows of the object grid: typed arrow sizes, captions and
// widths, list choices of alignment, styles and end marks, the site labels
// of the layer page, and the object's name and number with the rule that
// no two shown objects of a kind share both.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

#include "grid_fixture.h"
#include "model/layer_queries.h"
#include "model/object_list.h"
#include "properties/object_list_ops.h"

using namespace hgn;
using hgn::testing::GridDb;

namespace {

// Adds to the grid fixture the steps these tests share: make an object current with its page
// shown, pick a list entry, read back stored fields and shown cells, and tell from the window's
// log whether something was erased. Edits go through the grid's own commit functions, so a test
// sees the stored value, the cell and the repaint of one edit together.
class AttributeEdits : public GridDb {
 protected:
  // An object of the kind, current, its page shown.
  int16_t Current(int16_t kind, const QString& page, const QString& name = QStringLiteral("x"), int16_t index = 0) {
    const auto [dms, lbRow] = Add(kind, 1, name, index);
    // Qualified because the Current of this class hides the inherited one, which takes a list row.
    GridDb::Current(lbRow);
    ShowPage(page);
    return dms;
  }
  // Stands for a pick from a drop-down list: the list holds just the chosen entry, and index 0
  // selects it.
  void ChooseObject(const QString& caption, const QString& entry) {
    // Rows the page's data file leaves out still reach their writer by caption.
    if (objectGrid.RowOf(caption) < 0) objectGrid.rows.push_back({caption, QString(), QStringLiteral("8"), QString()});
    ChoiceList list;
    list.items = {entry};
    list.listIndex = 0;
    CommitContext c = Context();
    // Looked up after the row may have been appended above, so it is valid for such captions as
    // well.
    const int32_t row = objectGrid.RowOf(caption);
    const db::Status s = ObjGridSelect(c, objectGrid, row, list, 420, 297);
    ASSERT_TRUE(s.ok()) << s.message().toStdString();
  }
  QString Cell(const QString& caption) { return objectGrid.Value(objectGrid.RowOf(caption)); }
  // The fallback lies far from the values the tests expect. A null or non-numeric field then fails
  // a comparison instead of passing as 0.
  double Number(const std::string& table, int64_t pos, const std::string& field) {
    return db::ToDouble(Get(table, pos, field)).value_or(-99999);
  }
  // A null field gives "?", which keeps it apart from an empty text.
  QString Text(const std::string& table, int64_t pos, const std::string& field) {
    return db::ToText(Get(table, pos, field)).value_or(QStringLiteral("?"));
  }
  // The list entry "<code> - <head>" as the drop-down lists show it.
  QString Entry(const QString& caption, int16_t code) {
    const QString table = lists->ValueListTableOf(caption);
    return QString::number(code) + QStringLiteral(" - ") + lists->ValueListHead(table, code).value_or(QString());
  }
  // Forgets what the preparation caused, so that later checks see the next edit alone. Database
  // rows, grid cells and the undo state stay as they are.
  void Reset() {
    win.log.clear();
    win.cells.clear();
    win.messages.clear();
    changed = false;
  }
  // A prefix is enough, because the log may hold different entries that begin with "Erase".
  bool Erased() const {
    for (const QString& s : win.log)
      if (s.startsWith(QStringLiteral("Erase"))) return true;
    return false;
  }
};

TEST_F(AttributeEdits, TypedNumbersAreComparedStoredAndShown) {
  struct Case {
    int16_t kind;
    const char* page;
    const char* caption;
    const char* field;
    double stored;
    const char* typed;
    double want;
    bool redraw;     // erased and drawn again
    bool dbChanged;  // the document changed
  };
  // Worked through: 2.504 rounds to 2.50 and equals the stored 2.5, while 2.506 rounds to 2.51,
  // differs, and is then stored unrounded. The width -1.5 becomes -2, which tells rounding down
  // from cutting off the fraction, as that would give -1.
  const Case cases[] = {
      // Equal after rounding to hundredths: nothing at all.
      {2, "Line", "ArrowSize", "ESz", 2.5, "2.504", 2.5, false, false},
      // Stored as typed; the line's end marks are drawn at the size.
      {2, "Line", "ArrowSize", "ESz", 2.5, "2.506", 2.506, true, true},
      // A "," ends the typed number.
      {3, "Arc", "ArrowSize", "ESz", 2.5, "1,000", 1, true, true},
      // Whole part, rounded down.
      {2, "Line", "BorderWidth", "BWidth", 3, "3.9", 3, false, false},
      {2, "Line", "BorderWidth", "BWidth", 3, "4.9", 4, true, true},
      {6, "Road", "BorderWidth", "BWidth", 3, "-1.5", -2, true, true},
      {7, "Plane", "BorderWidth", "BWidth", 1, "2,000", 2, true, true},
      {10, "Table", "BorderWidth", "BWidth", 1, "5", 5, true, true},
      {5, "Plot", "BorderWidth(2)", "KWidth(2)", 1, "6", 6, true, true},
      {5, "Plot", "BorderWidth(3)", "KWidth(3)", 1, "1", 1, false, false},
      // Beyond an Integer: refused, the stored width stays.
      {2, "Line", "BorderWidth", "BWidth", 3, "40000", 3, false, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.page) + " " + k.caption + " " + k.typed);
    const int16_t dms = Current(k.kind, QString::fromLatin1(k.page));
    const std::string table = k.page;
    // The arrow size is a single-precision field and the widths are 16-bit integers, so the
    // starting value is written in the type of its field.
    if (std::string(k.field) == "ESz") {
      Put(table, dms, "ESz", static_cast<float>(k.stored));
      // An end mark that is drawn at the arrow size; without one the new size would be stored but
      // not repainted.
      Put(table, dms, "Edge(1)", int16_t{4});
    } else {
      Put(table, dms, k.field, static_cast<int16_t>(k.stored));
    }
    Reset();
    TypeObject(QString::fromLatin1(k.caption), QString::fromLatin1(k.typed));
    // The tolerance allows for a size such as 2.506 passing through single precision.
    EXPECT_NEAR(Number(table, dms, k.field), k.want, 1e-4);
    EXPECT_EQ(Erased(), k.redraw);
    EXPECT_EQ(win.Drew(), k.redraw);
    EXPECT_EQ(changed, k.dbChanged);
  }
  // Reset runs in each round, so this message belongs to the last case, the refused 40000. A case
  // added after that one would wipe it.
  EXPECT_EQ(win.messages.value(0), QStringLiteral("データ（整数型）が不正です。"));
}

TEST_F(AttributeEdits, AnArrowSizeWithoutSizedEndMarksIsStoredWithoutARepaint) {
  const int16_t dms = Current(2, QStringLiteral("Line"));
  // Neither of these two marks is drawn at the arrow size, so nothing on the sheet depends on it.
  // The edit still counts as a change of the document.
  Put("Line", dms, "Edge(1)", int16_t{0});
  Put("Line", dms, "Edge(2)", int16_t{9});
  EXPECT_EQ(TypeObject(QStringLiteral("ArrowSize"), QStringLiteral("3.25")), QStringLiteral("3.25"));
  EXPECT_FLOAT_EQ(static_cast<float>(Number("Line", dms, "ESz")), 3.25f);
  EXPECT_TRUE(changed);
  EXPECT_FALSE(Erased());
  EXPECT_FALSE(win.Drew());
}

TEST_F(AttributeEdits, CaptionsAndLabelsAreCutToTheirLimit) {
  const int16_t line = Current(2, QStringLiteral("Line"));
  // A character outside ASCII, so a limit counted in encoded bytes would cut at a different place
  // than the 255 characters expected here.
  const QString long300(300, QChar(u'字'));
  EXPECT_EQ(TypeObject(QStringLiteral("Caption"), long300), long300.left(255));
  EXPECT_EQ(Text("Line", line, "Cap"), long300.left(255));
  EXPECT_TRUE(Erased());
  // The same text again (its cut form included) changes nothing.
  Reset();
  // Typed are 301 characters whose first 255 equal the stored caption. The text has to be cut
  // before it is compared, or the edit would count as a change.
  TypeObject(QStringLiteral("Caption"), long300 + QStringLiteral("x"));
  EXPECT_FALSE(changed);
  EXPECT_TRUE(win.log.isEmpty());

  const int16_t site = Current(5, QStringLiteral("Plot"));
  Reset();
  TypeObject(QStringLiteral("Label"), QStringLiteral("敷地A"));
  EXPECT_EQ(Text("Plot", site, "Cap"), QStringLiteral("敷地A"));
  EXPECT_TRUE(changed);
  const int16_t marker = Current(9, QStringLiteral("Marker"));
  TypeObject(QStringLiteral("Caption"), QStringLiteral("P1"));
  EXPECT_EQ(Text("Marker", marker, "Cap"), QStringLiteral("P1"));
}

TEST_F(AttributeEdits, APathsBorderWidthReachesItsShownMembersAtEveryDepth) {
  // The tree is: outer holds inner, line, arc, hidden and hiddenPath; inner holds deep; hiddenPath
  // holds underHidden. The last two members of outer are not shown.
  const auto [outer, outerRow] = Add(4, 1, QStringLiteral("P"));
  const auto [inner, innerRow] = Add(4, 1, QStringLiteral("Q"));
  const int16_t line = Add(2, 1).first;
  const int16_t arc = Add(3, 1).first;
  const int16_t deep = Add(2, 1).first;
  const int16_t hidden = Add(2, 1).first;
  const int16_t underHidden = Add(2, 1).first;
  const int16_t hiddenPath = Add(4, 1).first;
  Members(4, outer, {{4, inner}, {2, line}, {3, arc}, {2, hidden, false}, {4, hiddenPath, false}});
  Members(4, inner, {{2, deep}});
  // This line is a shown member of its own path, so its width stays 1 only if the walk stops at
  // the hidden path above it. Testing each member's own flag alone would change it.
  Members(4, hiddenPath, {{2, underHidden}});
  // All members start at 1, so a width of 3 further down can only come from the edit.
  for (const int16_t r : {line, deep, hidden, underHidden}) Put("Line", r, "BWidth", int16_t{1});
  Put("Arc", arc, "BWidth", int16_t{1});
  // The row of the outer path exists already, so the inherited function is used; the fixture's own
  // version would add another object.
  GridDb::Current(outerRow);
  ShowPage(QStringLiteral("Path"));
  // The width is cut to its whole part, so 3.5 arrives as 3 in the path and in its members.
  TypeObject(QStringLiteral("BorderWidth"), QStringLiteral("3.5"));
  EXPECT_EQ(Int("Path", outer, "BWidth"), 3);
  EXPECT_EQ(Int("Path", inner, "BWidth"), 3);
  EXPECT_EQ(Int("Line", line, "BWidth"), 3);
  EXPECT_EQ(Int("Arc", arc, "BWidth"), 3);
  EXPECT_EQ(Int("Line", deep, "BWidth"), 3);
  EXPECT_EQ(Int("Line", hidden, "BWidth"), 1);
  EXPECT_EQ(Int("Line", underHidden, "BWidth"), 1);
  EXPECT_TRUE(win.Drew());
}

TEST_F(AttributeEdits, ListChoicesStoreTheirCodeAndRedrawOnlyWhatShows) {
  struct Case {
    int16_t kind;
    const char* page;
    const char* caption;
    const char* field;
    // Fields written before the choice to make its effect visible or not. Rows with the same
    // choice but different setup show what decides about the repaint.
    std::vector<std::pair<std::string, db::Value>> setup;
    int16_t code;
    bool redraw;
  };
  const std::vector<Case> cases = {
      // A line's back style shows only behind a text.
      {2, "Line", "BackStyle", "LBStyle", {}, 1, false},
      {2, "Line", "BackStyle", "LBStyle", {{"Cap", QStringLiteral("A")}}, 1, true},
      {2, "Line", "BackStyle", "LBStyle", {{"LData", int16_t{3}}}, 1, true},
      {3, "Arc", "BackStyle", "ABStyle", {}, 1, false},
      {3, "Arc", "BackStyle", "ABStyle", {{"AngDisp", true}}, 1, true},
      // An arc's route shows only inside a path.
      {3, "Arc", "PathRoute", "PathRoute", {{"Grp", int16_t{0}}}, 1, false},
      {3, "Arc", "PathRoute", "PathRoute", {{"Grp", int16_t{2}}}, 1, true},
      {2, "Line", "BorderStyle", "LStyle", {}, 2, true},
      {2, "Line", "DispSide", "LSide", {}, 1, true},
      {3, "Arc", "Form", "AForm", {}, 1, true},
      {1, "Compas", "DispStyle", "CStyle", {}, 2, true},
      {1, "Compas", "Indication", "Cap", {}, 1, true},
      {5, "Plot", "BorderStyle(3)", "KStyle(3)", {}, 2, true},
      {5, "Plot", "Caption(2)", "KCap(2)", {}, 1, true},
      {5, "Plot", "FillStyle", "KFStyle", {}, 1, true},
      {6, "Road", "BorderStyle", "RStyle", {}, 2, true},
      {7, "Plane", "BorderStyle", "DStyle", {}, 2, true},
      {9, "Marker", "Restriction", "Rst", {}, 1, true},
      {9, "Marker", "DispPosition", "DPos", {}, 1, true},
      {10, "Table", "BackStyle", "BStyle", {}, 1, true},
      {11, "Picture", "BackStyle", "BStyle", {}, 1, true},
      {2, "Line", "Alignment", "LAlign", {}, 2, true},
      {3, "Arc", "Alignment", "ALign", {}, 2, true},
  };
  for (const Case& k : cases) {
    const QString caption = QString::fromLatin1(k.caption);
    SCOPED_TRACE(std::string(k.page) + " " + k.caption + " " + std::to_string(k.setup.size()));
    const int16_t dms = Current(k.kind, QString::fromLatin1(k.page));
    // Starts from code 0, which none of the cases chooses, so the first choice is a real change.
    Put(k.page, dms, k.field, int16_t{0});
    for (const auto& [f, v] : k.setup) Put(k.page, dms, f, v);
    Reset();
    const QString entry = Entry(caption, k.code);
    ChooseObject(caption, entry);
    EXPECT_EQ(Int(k.page, dms, k.field), k.code);
    // The cell shows the whole entry, code and text, although just the code is stored.
    EXPECT_EQ(Cell(caption), entry);
    EXPECT_EQ(Erased(), k.redraw);
    EXPECT_EQ(win.Drew(), k.redraw);
    // This log entry comes with a repaint and is absent without one.
    EXPECT_EQ(win.log.contains("ZmnSet"), k.redraw);
    // Storing a code changes the document even where nothing visible depends on it, as with the
    // back style of a line without a text.
    EXPECT_TRUE(changed);
    // Of the captions in the table, Alignment alone leads to this log entry.
    EXPECT_EQ(win.log.contains("EButtonReset"), caption == QStringLiteral("Alignment"));
    // The entry already stored: nothing, the cell shows the chosen entry.
    Reset();
    ChooseObject(caption, entry);
    EXPECT_TRUE(win.log.isEmpty());
    EXPECT_FALSE(changed);
    EXPECT_EQ(Cell(caption), entry);
  }
  // Reset does not touch the undo state, so the value seen here is what the choices of the whole
  // loop left behind.
  EXPECT_EQ(undo[kUndoCode], 0);  // no undo step
}

TEST_F(AttributeEdits, EndMarksExcludeDataTextsAndGetASize) {
  const int16_t line = Current(2, QStringLiteral("Line"));
  Put("Line", line, "LData", int16_t{5});
  Put("Line", line, "ESz", 0.0f);
  // The line starts with data text 5, which cannot stand together with an end mark: choosing the
  // mark sets LData to 0 and refreshes that cell as well.
  ChooseObject(QStringLiteral("EdgeStyle(2)"), Entry(QStringLiteral("EdgeStyle(2)"), 9));
  EXPECT_EQ(Int("Line", line, "Edge(2)"), 9);
  EXPECT_EQ(Int("Line", line, "LData"), 0);
  const int32_t dataRow = objectGrid.RowOf(QStringLiteral("DispData"));
  EXPECT_EQ(dataRow, 10);
  // Searched among the updated cells rather than expected at a fixed place, as other cells may be
  // written by the same edit.
  EXPECT_NE(std::find(win.cells.begin(), win.cells.end(), std::make_pair(dataRow, Entry(QStringLiteral("DispData"), 0))),
            win.cells.end());
  EXPECT_FLOAT_EQ(static_cast<float>(Number("Line", line, "ESz")), 0.0f);  // style 9 takes no size
  // A sized mark on a line without a size gets 2.5; one with a size keeps it.
  ChooseObject(QStringLiteral("EdgeStyle(1)"), Entry(QStringLiteral("EdgeStyle(1)"), 4));
  EXPECT_EQ(Int("Line", line, "Edge(1)"), 4);
  // The size was 0, at which the mark would have no extent, so the default of 2.5 is stored along
  // with the style.
  EXPECT_FLOAT_EQ(static_cast<float>(Number("Line", line, "ESz")), 2.5f);
  // The size changed without being typed, so its cell has to be refreshed too; that is the last
  // cell written.
  EXPECT_EQ(win.cells.back(), std::make_pair(objectGrid.RowOf(QStringLiteral("ArrowSize")), QStringLiteral("2.5")));
  // A size other than 0 must survive a change from one sized mark to another: 1.2 stays and does
  // not become 2.5.
  Put("Line", line, "ESz", 1.2f);
  ChooseObject(QStringLiteral("EdgeStyle(1)"), Entry(QStringLiteral("EdgeStyle(1)"), 5));
  EXPECT_FLOAT_EQ(static_cast<float>(Number("Line", line, "ESz")), 1.2f);

  const int16_t arc = Current(3, QStringLiteral("Arc"));
  // For an arc the angle text takes the part that the data text has for a line: choosing an end
  // mark switches it off.
  Put("Arc", arc, "AngDisp", true);
  // The cells written for the line would otherwise come first and be compared in place of the
  // arc's.
  win.cells.clear();
  ChooseObject(QStringLiteral("EdgeStyle(1)"), Entry(QStringLiteral("EdgeStyle(1)"), 10));
  EXPECT_EQ(Int("Arc", arc, "Edge(1)"), 10);
  EXPECT_FALSE(Flag("Arc", arc, "AngDisp"));
  ASSERT_FALSE(win.cells.empty());
  EXPECT_EQ(win.cells.front(), std::make_pair(objectGrid.RowOf(QStringLiteral("AngleDisp")), QStringLiteral("False")));
}

TEST_F(AttributeEdits, SiteLabelsOfTheLayerDrawASharedSideOnce) {
  // Two pieces sharing the side from (10000, 0) to (0, 10000).
  auto piece = [&](PointXY a, PointXY b, PointXY c, int16_t layer, bool live) {
    const int16_t p = Add(5, layer, QStringLiteral("敷地"), 0, live).first;
    for (auto [f, v] : std::initializer_list<std::pair<const char*, float>>{
             {"Pt(1)_X", a.X}, {"Pt(1)_Y", a.Y}, {"Pt(2)_X", b.X}, {"Pt(2)_Y", b.Y}, {"Pt(3)_X", c.X}, {"Pt(3)_Y", c.Y}})
      Put("Plot", p, f, v);
    // The three sides start alike, with a style, a caption and no size shown, so the differences
    // checked later come from the switch.
    for (int k = 1; k <= 3; ++k) {
      Put("Plot", p, db::Indexed("KStyle", k), int16_t{2});
      Put("Plot", p, db::Indexed("KCap", k), int16_t{1});
      Put("Plot", p, db::Indexed("KSiDisp", k), false);
    }
    Put("Plot", p, "KHiDisp", false);
    return p;
  };
  // Side k runs from corner k to the next, and side 3 back to corner 1. Side 2 of this piece goes
  // from (10000, 0) to (0, 10000); side 3 of the next piece covers the same two points in the
  // opposite direction, so sides must match regardless of direction.
  const int16_t a = piece({0, 0}, {10000, 0}, {0, 10000}, 1, true);
  const int16_t b = piece({10000, 0}, {10000, 10000}, {0, 10000}, 1, true);
  // This piece and the next have the same corners as the first, but one lies on layer 2 and the
  // other is not shown. Neither may be altered by the switch on layer 1.
  const int16_t other = piece({0, 0}, {10000, 0}, {0, 10000}, 2, true);
  const int16_t hidden = piece({0, 0}, {10000, 0}, {0, 10000}, 1, false);
  // Starts switched off, so that choosing True is a change and not the entry already stored.
  Put("Layer", 0, "PSzDsp", false);
  GridDb::Current(0);
  ShowPage(QStringLiteral("Layer"));
  const int32_t row = objectGrid.RowOf(QStringLiteral("DispInPlot"));
  // A caption missing from the page gives a negative row, with which the selection below could not
  // work.
  ASSERT_GE(row, 0);
  // Chooses True or False in the row found above. A failed fatal check inside leaves this function
  // but not the test.
  auto toggle = [&](bool on) {
    ChoiceList list;
    list.items = {on ? QStringLiteral("True") : QStringLiteral("False")};
    list.listIndex = 0;
    CommitContext c = Context();
    ASSERT_TRUE(ObjGridSelect(c, objectGrid, row, list, 420, 297).ok());
  };
  toggle(true);
  EXPECT_TRUE(Flag("Layer", 0, "PSzDsp"));
  for (const int16_t p : {a, b}) {
    EXPECT_TRUE(Flag("Plot", p, "KHiDisp"));
    EXPECT_TRUE(Flag("Plot", p, "KLabDisp"));
  }
  // Outer sides: sizes shown, styles kept. The shared side: a's side 2
  // (the lower position) drawn, b's side 3 left as it was.
  struct Side {
    int16_t piece, k;
    bool size;
    int16_t style;
  };
  for (const Side& s : {Side{a, 1, true, 2}, Side{a, 2, true, 1}, Side{a, 3, true, 2}, Side{b, 1, true, 2},
                        Side{b, 2, true, 2}, Side{b, 3, false, 2}}) {
    EXPECT_EQ(Flag("Plot", s.piece, db::Indexed("KSiDisp", s.k)), s.size) << s.piece << "/" << s.k;
    EXPECT_EQ(Int("Plot", s.piece, db::Indexed("KStyle", s.k)), s.style) << s.piece << "/" << s.k;
  }
  // The piece on the other layer and the hidden one keep their flag, although their outlines
  // coincide with that of a changed piece.
  for (const int16_t p : {other, hidden}) EXPECT_FALSE(Flag("Plot", p, "KHiDisp"));
  EXPECT_TRUE(win.Drew());

  // Switching off is not the exact reverse of switching on. The shared side loses style and
  // caption in both pieces, including side 3 of the second one, which switching on had left alone;
  // outer sides lose their sizes and keep style 2.
  toggle(false);
  for (const int16_t p : {a, b})
    for (int k = 1; k <= 3; ++k) EXPECT_FALSE(Flag("Plot", p, db::Indexed("KSiDisp", k)));
  EXPECT_EQ(Int("Plot", a, "KStyle(2)"), 0);
  EXPECT_EQ(Int("Plot", a, "KCap(2)"), 0);
  EXPECT_EQ(Int("Plot", b, "KStyle(3)"), 0);
  EXPECT_EQ(Int("Plot", b, "KCap(3)"), 0);
  EXPECT_EQ(Int("Plot", a, "KStyle(1)"), 2);
  // The second side of this piece has the same end points as the shared one, but lies on layer 2,
  // so it keeps its style.
  EXPECT_EQ(Int("Plot", other, "KStyle(2)"), 2);
}

// Names and numbers -----------------------------------------------------------------

class NamesAndNumbers : public AttributeEdits {
 protected:
  // Lines on layer 1 named `name` with the numbers; the object list built.
  std::vector<int16_t> Lines(const QString& name, std::initializer_list<int16_t> numbers) {
    // The positions come back in the order of the given numbers, so a test can refer to the line
    // with the n-th number by index n.
    std::vector<int16_t> rows;
    for (const int16_t n : numbers) rows.push_back(Add(2, 1, name, n).first);
    return rows;
  }
  // Has to run after the objects are added and before MakeCurrent, which looks up the object's
  // place in the list built here.
  void Build() {
    CommitContext c = Context();
    ASSERT_TRUE(ObjListBuild(c).ok());
  }
  // Makes the object current in both places that track it: the layer's row list and the object
  // list. It needs an object that both of them contain, since the results of the lookups are used
  // without a check.
  void MakeCurrent(int16_t kind, int16_t dms) {
    db::Recordset lb = Open(LBTable(1));
    const int16_t row = FindLayerListRow(lb, kind, dms).value();
    GridDb::Current(row);
    ObjList().ObjListCurrent = ObjectListIndex(kind, dms).value();
    ShowPage(GridPageOfKind(kind));
  }
  // The layer's entry: its name in the new drawing and the word Layer.
  QString LayerEntry() { return QStringLiteral("ﾚｲﾔ1 Layer"); }
  // The entries' texts in list order.
  QStringList Entries() {
    QStringList out;
    for (const ObjListEntry& e : ObjList().ObjListTexts) out << e.text;
    return out;
  }
};

TEST_F(NamesAndNumbers, ARenameTakesTheLowestFreeNumberOfItsNewName) {
  struct Case {
    std::initializer_list<int16_t> shownW;
    int16_t want;
  };
  for (const Case& k : {Case{{0, 1, 3}, 2}, Case{{0, 1, 2}, 3}, Case{{}, 0}, Case{{1}, 0}, Case{{-5}, 0}}) {
    // Keeps the first row of the layer's list, the layer's own, and drops the objects of earlier
    // rounds. Their rows remain in the Line table, so this also relies on numbers being looked for
    // among listed objects.
    ASSERT_TRUE(work.Exec("DELETE FROM \"LB(1)\" WHERE rowid > (SELECT MIN(rowid) FROM \"LB(1)\")").ok());
    // Worked through: {0, 1, 3} leaves the gap 2, {0, 1, 2} leads to 3, and both {1} and an empty
    // set leave 0 free. The negative number -5 does not lower the start below 0.
    Lines(QStringLiteral("W"), k.shownW);
    // Objects that do not count: an arc named W, a hidden line named W and
    // a line named W on another layer, all bearing the expected number.
    Add(3, 1, QStringLiteral("W"), k.want);
    Add(2, 1, QStringLiteral("W"), k.want, false);
    Add(2, 2, QStringLiteral("W"), k.want);
    // Begins with number 7 under another name. None of the cases expects 7, so a rename that kept
    // the old number would fail.
    const int16_t me = Add(2, 1, QStringLiteral("M"), 7).first;
    Build();
    MakeCurrent(2, me);
    Reset();
    EXPECT_EQ(TypeObject(QStringLiteral("(ｵﾌﾞｼﾞｪｸﾄ名)"), QStringLiteral("W")), QStringLiteral("W"));
    EXPECT_EQ(Int("Line", me, "ObjIndex"), k.want);
    // The number changed without being typed, so the Index cell must be refreshed; it is the last
    // cell written.
    EXPECT_EQ(win.cells.back(), std::make_pair(objectGrid.RowOf(QStringLiteral("Index")), QString::number(k.want)));
    EXPECT_TRUE(changed);
    // Name and number are not part of the drawing, so a rename changes the document without a
    // repaint.
    EXPECT_FALSE(win.Drew());
  }
}

TEST_F(NamesAndNumbers, TheEntryMovesToItsSortedPlaceAndStaysCurrent) {
  Lines(QStringLiteral("B"), {0});
  const int16_t me = Lines(QStringLiteral("C"), {0})[0];
  Build();
  MakeCurrent(2, me);
  // The entries are sorted by their text, and the layer's own entry comes last here because its
  // name sorts after the Latin letters.
  EXPECT_EQ(Entries(), QStringList({QStringLiteral("B(0) Line"), QStringLiteral("C(0) Line"), LayerEntry()}));
  TypeObject(QStringLiteral("(ｵﾌﾞｼﾞｪｸﾄ名)"), QStringLiteral("A"));
  EXPECT_EQ(Entries(), QStringList({QStringLiteral("A(0) Line"), QStringLiteral("B(0) Line"), LayerEntry()}));
  // The renamed line moves from place 1 to place 0, and the current index has to follow it. Left
  // at 1, it would point to line B.
  EXPECT_EQ(ObjList().ObjListCurrent, 0);
  // The layer's row stores the same index, so the two must be changed together.
  EXPECT_EQ(Int("Layer", 0, "NowObj"), 0);
  // Its own name again, or a longer text whose first 50 characters are its
  // name: nothing changes, its number included.
  const QString fifty(50, QLatin1Char('n'));
  TypeObject(QStringLiteral("(ｵﾌﾞｼﾞｪｸﾄ名)"), fifty + QStringLiteral("tail"));
  EXPECT_EQ(Text("Line", me, "ObjName"), fifty);
  EXPECT_EQ(Int("Line", me, "ObjIndex"), 0);
  Reset();
  TypeObject(QStringLiteral("(ｵﾌﾞｼﾞｪｸﾄ名)"), fifty + QStringLiteral("other"));
  // After the cut to 50 characters both texts equal the stored name. Treated as a rename, they
  // could give the object a new number.
  TypeObject(QStringLiteral("(ｵﾌﾞｼﾞｪｸﾄ名)"), fifty);
  EXPECT_EQ(Int("Line", me, "ObjIndex"), 0);
  EXPECT_FALSE(changed);
  // A name the list could not map back is refused with a message.
  EXPECT_EQ(TypeObject(QStringLiteral("(ｵﾌﾞｼﾞｪｸﾄ名)"), QStringLiteral("a b")), fifty);
  // A list entry reads "<name>(<number>) <kind>", so a space or bracket within the name would make
  // it unclear where the name ends. The refused edit puts the stored name back into the cell.
  EXPECT_EQ(TypeObject(QStringLiteral("(ｵﾌﾞｼﾞｪｸﾄ名)"), QStringLiteral("a(1)")), fifty);
  EXPECT_EQ(Text("Line", me, "ObjName"), fifty);
  EXPECT_EQ(win.messages.size(), 2);
  EXPECT_FALSE(changed);
}

TEST_F(NamesAndNumbers, ANumberPushesTheSameNamedNumbersAboveItUp) {
  // Traced for number 1: the line at 0 stays, 1 becomes 2 and 5 becomes 6. The push takes all
  // same-named lines from the wanted number upwards, even though the gap at 2 would have been
  // enough for one of them.
  const std::vector<int16_t> w = Lines(QStringLiteral("W"), {0, 1, 5});
  const int16_t me = Lines(QStringLiteral("W"), {7})[0];
  // The arc and the hidden line both bear the number that is about to be taken. They keep it,
  // because the rule covers shown objects of one kind.
  const int16_t arc = Add(3, 1, QStringLiteral("W"), 1).first;
  const int16_t hidden = Add(2, 1, QStringLiteral("W"), 1, false).first;
  Build();
  MakeCurrent(2, me);
  EXPECT_EQ(TypeObject(QStringLiteral("Index"), QStringLiteral("1")), QStringLiteral("1"));
  EXPECT_EQ(Int("Line", me, "ObjIndex"), 1);
  EXPECT_EQ(Int("Line", w[0], "ObjIndex"), 0);
  EXPECT_EQ(Int("Line", w[1], "ObjIndex"), 2);
  EXPECT_EQ(Int("Line", w[2], "ObjIndex"), 6);
  EXPECT_EQ(Int("Arc", arc, "ObjIndex"), 1);
  EXPECT_EQ(Int("Line", hidden, "ObjIndex"), 1);
  EXPECT_EQ(Entries(), QStringList({QStringLiteral("W(0) Line"), QStringLiteral("W(1) Arc"),
                                    QStringLiteral("W(1) Line"), QStringLiteral("W(2) Line"),
                                    QStringLiteral("W(6) Line"), LayerEntry()}));
  // The arc with the same name and number sorts before the line, so the edited object ends at
  // place 2, not 1.
  EXPECT_EQ(ObjList().ObjListCurrent, 2);
  EXPECT_EQ(Int("Layer", 0, "NowObj"), 2);
  EXPECT_TRUE(changed);
  // The whole part of the number; its own number changes nothing.
  Reset();
  EXPECT_EQ(TypeObject(QStringLiteral("Index"), QStringLiteral("2.7")), QStringLiteral("2"));
  // Typing 2.7 claims number 2, held by the line pushed there before; that line moves on to 3.
  EXPECT_EQ(Int("Line", me, "ObjIndex"), 2);
  EXPECT_EQ(Int("Line", w[1], "ObjIndex"), 3);
  Reset();
  // The object's own number must be recognised before the push, or its neighbour at 3 would move
  // again.
  TypeObject(QStringLiteral("Index"), QStringLiteral("2"));
  EXPECT_FALSE(changed);
  EXPECT_EQ(Int("Line", w[1], "ObjIndex"), 3);
  // Outside 0 to 32766: refused with the integer message, the stored number shown.
  for (const char* bad : {"-1", "32767", "1e9"}) {
    Reset();
    EXPECT_EQ(TypeObject(QStringLiteral("Index"), QString::fromLatin1(bad)), QStringLiteral("2")) << bad;
    EXPECT_EQ(win.messages, QStringList{QStringLiteral("データ（整数型）が不正です。")}) << bad;
    EXPECT_EQ(Int("Line", me, "ObjIndex"), 2);
    EXPECT_FALSE(changed);
  }
  // A number whose push would leave the Integer: refused, nothing moved.
  Put("Line", w[2], "ObjIndex", int16_t{32767});
  Reset();
  // The line at 32767 lies above 100 and would have to become 32768, which a 16-bit integer cannot
  // hold. The overflow has to be found before the first row is written, so that no object is moved
  // halfway.
  TypeObject(QStringLiteral("Index"), QStringLiteral("100"));
  EXPECT_EQ(Int("Line", me, "ObjIndex"), 2);
  EXPECT_EQ(Int("Line", w[2], "ObjIndex"), 32767);
  EXPECT_EQ(win.messages.size(), 1);
}

TEST_F(NamesAndNumbers, NoTwoShownObjectsOfAKindEverShareNameAndNumber) {
  // Random renames and renumberings of six lines and two arcs; after each
  // edit the shown lines (and arcs) are checked pair by pair.
  std::vector<std::pair<int16_t, int16_t>> objects;
  // Lines and arcs share name and starting numbers, which is allowed because each kind is numbered
  // on its own.
  for (int i = 0; i < 6; ++i) objects.push_back({2, Add(2, 1, QStringLiteral("A"), static_cast<int16_t>(i)).first});
  for (int i = 0; i < 2; ++i) objects.push_back({3, Add(3, 1, QStringLiteral("A"), static_cast<int16_t>(i)).first});
  Build();
  // The fixed seed gives the same edits in each run, so a failing step can be repeated. The
  // numbers are reduced with % because the results of the standard distributions may differ
  // between libraries.
  std::mt19937 random(34);
  const QStringList names = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
  for (int step = 0; step < 120; ++step) {
    const auto [kind, dms] = objects[random() % objects.size()];
    MakeCurrent(kind, dms);
    if (random() % 2 == 0) {
      TypeObject(QStringLiteral("(ｵﾌﾞｼﾞｪｸﾄ名)"), names[static_cast<int>(random() % 3)]);
    } else {
      // Numbers 0 to 4 for six lines with three names make clashes frequent, which drives the push
      // again and again.
      TypeObject(QStringLiteral("Index"), QString::number(random() % 5));
    }
    // The kind is part of the key, so a line and an arc with equal name and number are not taken
    // for a clash.
    std::set<std::tuple<int16_t, QString, int64_t>> seen;
    // Each row's entry text as "<name>(<number>) <kind word>" from what the row holds.
    std::set<QString> texts;
    for (const auto& [k, r] : objects) {
      const std::string table(KindTableName(k));
      const QString name = Text(table, r, "ObjName");
      const int64_t number = Int(table, r, "ObjIndex");
      // The insertion reports false if the combination was there already, so each row is compared
      // with all rows before it.
      EXPECT_TRUE(seen.insert(std::make_tuple(k, name, number)).second) << "step " << step;
      const QString word = k == 2 ? QStringLiteral("Line") : QStringLiteral("Arc");
      texts.insert(QStringLiteral("%1(%2) %3").arg(name, QString::number(number), word));
    }
    // The entries say what the rows hold, and the current entry is the object's.
    for (const ObjListEntry& e : ObjList().ObjListTexts)
      if (e.Obj != 0) EXPECT_TRUE(texts.count(e.text)) << e.text.toStdString();
    // Both bounds are checked with fatal assertions because the index is used directly below; out
    // of range it would read past the entries.
    ASSERT_GE(ObjList().ObjListCurrent, 0);
    ASSERT_LT(static_cast<size_t>(ObjList().ObjListCurrent), ObjList().ObjListTexts.size());
    const ObjListEntry& current = ObjList().ObjListTexts[static_cast<size_t>(ObjList().ObjListCurrent)];
    // Compares kind and row rather than the text, as the current entry must be the edited object
    // itself.
    EXPECT_EQ(std::make_pair(current.Obj, current.Dms), std::make_pair(kind, dms));
    // Stops at the first bad step; later edits would build on the broken state and bury the cause
    // under further failures.
    if (HasFailure()) break;
  }
}

}  // namespace
