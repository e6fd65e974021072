// Object list entries, the mappings between entries and list rows, object
// numbers, the current object, the sorted rows and the list compaction.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model/object_list.h"
#include "model/work_fixture.h"

namespace hgn {
namespace {

using hgn::testing::Ok;
using ObjectList = hgn::testing::WorkDb;

// Records what the object list asks of the main window.
class RecordingWindow : public ObjectListWindow {
 public:
  void richAdd(const QString& text, int32_t row) override { calls.push_back(Q("richAdd", row, text)); }
  void RowLabelsSet(int32_t row, const QString& head, const QString& rest) override {
    calls.push_back(Q("labels", row, head + u'|' + rest));
  }
  void RowLabelsPlace(int32_t row) override { calls.push_back(Q("place", row, {})); }
  void ActiveListTextSet(const QString& text) override { calls.push_back(Q("text", 0, text)); }
  void RichHeadBold(RichBox box) override { calls.push_back(Q("bold", box == RichBox::ActiveList ? 0 : 1, {})); }
  void ActiveListTagSet(const QString& tag) override { calls.push_back(Q("tag", 0, tag)); }
  void FgObjectShow(db::Database&, int16_t layer, int16_t kind, int16_t dms) override {
    calls.push_back(Q("grid", layer, QStringLiteral("%1/%2").arg(kind).arg(dms)));
  }
  void LayerReset() override { calls.push_back(Q("layerReset", 0, {})); }

  static std::string Q(const char* what, int n, const QString& s) {
    return std::string(what) + ":" + std::to_string(n) + (s.isEmpty() ? "" : ":" + s.toStdString());
  }
  std::vector<std::string> calls;
};

ObjListEntry Entry(const char* text, int16_t obj = 0, int16_t dms = 0) {
  return {QString::fromUtf8(text), obj, dms};
}

// Builds the object list of a layer as the list builder does: the layer's
// entry, one per live list row, sorted.
void BuildList(db::Database& work, int16_t layer) {
  ObjList().ObjListTexts.clear();
  ObjListAdd(Ok(ObjectListEntryOf(work, layer, 0, 0)));
  db::Recordset lb = work.OpenTable(LBTable(layer)).value();
  ASSERT_TRUE(lb.MoveTo(1).ok());
  while (!lb.Eof()) {
    if (lb.Bool("Dsp").value())
      ObjListAdd(Ok(ObjectListEntryOf(work, layer, lb.Int16("Obj").value(), lb.Int16("Dms").value())));
    ASSERT_TRUE(lb.MoveNext().ok());
  }
  ObjListSort();
}

TEST_F(ObjectList, EntryTextsOfEveryKindAndOfTheLayer) {
  struct Case {
    int16_t kind;
    const char* word;
  };
  const Case cases[] = {{1, "Compas"}, {2, "Line"},  {3, "Arc"},    {4, "Path"},   {5, "Plot"},     {6, "Road"},
                        {7, "Plane"},  {8, "Solid"}, {9, "Marker"}, {10, "Table"}, {11, "Picture"}};
  for (const Case& c : cases) {
    auto [dms, lns] = Add(c.kind, 1, QStringLiteral("名前"), -1);
    EXPECT_EQ(Ok(ObjectListText(work, 1, c.kind, dms)), QStringLiteral("名前(-1) ") + QString::fromLatin1(c.word))
        << c.word;
    ObjListEntry e = Ok(ObjectListEntryOf(work, 1, c.kind, dms));
    EXPECT_EQ(e.Obj, c.kind);
    EXPECT_EQ(e.Dms, dms);
  }
  EXPECT_EQ(Ok(ObjectListText(work, 1, 0, 0)), QStringLiteral("ﾚｲﾔ1 Layer"));
  Put("Layer", 9, "LayerName", QStringLiteral("屋上"));
  EXPECT_EQ(Ok(ObjectListText(work, 10, 0, 0)), QStringLiteral("屋上 Layer"));

  // Kinds outside 0..11, layers outside 1..10 and rows past the end fail.
  EXPECT_FALSE(ObjectListText(work, 1, 12, 1).ok());
  EXPECT_FALSE(ObjectListText(work, 1, -1, 1).ok());
  EXPECT_FALSE(ObjectListText(work, 0, 0, 0).ok());
  EXPECT_FALSE(ObjectListText(work, 11, 0, 0).ok());
  EXPECT_FALSE(ObjectListText(work, 1, 2, 99).ok());
}

TEST_F(ObjectList, LineRowThreeNamedLineNumberTwo) {
  Add(kKindLine, 1, QStringLiteral("a"));
  Add(kKindLine, 1, QStringLiteral("b"));
  auto [dms, lns] = Add(kKindLine, 1, QStringLiteral("Line"), 2);
  ASSERT_EQ(dms, 3);
  EXPECT_EQ(Ok(ObjectListText(work, 1, kKindLine, 3)), QStringLiteral("Line(2) Line"));
  BuildList(work, 1);
  const int16_t idx = Ok(ObjectListIndex(kKindLine, 3));
  EXPECT_EQ(ObjList().ObjListTexts[idx].text, QStringLiteral("Line(2) Line"));
  EXPECT_EQ(Ok(ObjListTextToRow(work, 1, idx)), lns);
}

TEST_F(ObjectList, EntriesAndRowsMapBothWaysWhateverTheName) {
  // Names that a split at the first blank or bracket would break.
  const char* names[] = {"a b", "x(1)", "(", ")", "", " Layer", "Line(2) Line", "門 (東) 側"};
  std::vector<std::pair<int16_t, int16_t>> objs;
  Add(kKindArc, 1, QStringLiteral("dead"), 0, false);  // a deleted object has no entry
  for (const char* n : names) objs.push_back(Add(kKindPlane, 1, QString::fromUtf8(n), 0));
  // The same name and number twice: each entry still names its own object.
  objs.push_back(Add(kKindPlane, 1, QStringLiteral("a b"), 0));
  Put("Layer", 0, "LayerName", QStringLiteral("地 (1) 階"));
  BuildList(work, 1);
  ASSERT_EQ(ObjList().ObjListTexts.size(), objs.size() + 1);

  for (const auto& [dms, lns] : objs) {
    const int16_t idx = Ok(ObjectListIndex(kKindPlane, dms));
    ASSERT_LT(static_cast<std::size_t>(idx), ObjList().ObjListTexts.size());
    EXPECT_EQ(ObjList().ObjListTexts[idx].Dms, dms);
    EXPECT_EQ(Ok(ObjListTextToRow(work, 1, idx)), lns) << ObjList().ObjListTexts[idx].text.toStdString();
  }
  // The layer's entry, wherever sorting put it.
  const int16_t layerIdx = Ok(ObjectListIndex(0, 0));
  EXPECT_EQ(ObjList().ObjListTexts[layerIdx].text, QStringLiteral("地 (1) 階 Layer"));
  EXPECT_EQ(Ok(ObjListTextToRow(work, 1, layerIdx)), 0);
}

TEST_F(ObjectList, LookupsThatFindNothing) {
  auto [dms, lns] = Add(kKindLine, 1, QStringLiteral("a"));
  Add(kKindLine, 1, QStringLiteral("b"));
  BuildList(work, 1);
  // No entry for the object: one past the last index.
  EXPECT_EQ(Ok(ObjectListIndex(kKindLine, 7)), 3);
  EXPECT_EQ(Ok(ObjectListIndex(kKindArc, dms)), 3);
  EXPECT_FALSE(ObjectListIndex(12, 1).ok());
  // An entry whose object's list row is no longer displayed: the last row's position.
  Put(LBTable(1), lns, "Dsp", false);
  const int16_t idx = Ok(ObjectListIndex(kKindLine, dms));
  EXPECT_EQ(Ok(ObjListTextToRow(work, 1, idx)), 2);
  // An index outside the entries fails.
  EXPECT_FALSE(ObjListTextToRow(work, 1, 3).ok());
  EXPECT_FALSE(ObjListTextToRow(work, 1, -1).ok());
}

TEST_F(ObjectList, FreeObjIndexCases) {
  struct Num {
    int16_t n;
    bool live = true;
  };
  struct Case {
    std::vector<Num> numbers;
    int16_t expected;
  };
  const Case cases[] = {
      {{}, -1},
      {{{0}, {1}, {2}}, 2},
      {{{1}, {2}}, -1},
      {{{0}, {2}}, 0},
      {{{0}, {0}, {2}}, 2},  // as many numbers as 0..2 has, although 1 is free
      {{{0}, {0}, {1}, {2}}, 2},
      {{{-1}, {1}}, 1},
      {{{0, false}, {1}}, -1},  // a deleted object does not hold its number
      {{{0}, {1, false}, {2}}, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    for (const Num& n : c.numbers) Add(kKindLine, 1, QStringLiteral("柱"), n.n, n.live);
    // Objects of another name, another kind and another layer do not count.
    Add(kKindLine, 1, QStringLiteral("柱 "), 5);
    Add(kKindArc, 1, QStringLiteral("柱"), 0);
    Add(kKindLine, 2, QStringLiteral("柱"), 0);
    db::Recordset lb = Open(LBTable(1));
    EXPECT_EQ(Ok(FreeObjIndex(lb, work, kKindLine, QStringLiteral("柱"))), c.expected)
        << "case with " << c.numbers.size() << " numbers";
    EXPECT_TRUE(lb.Eof());
  }
  db::Recordset lb = Open(LBTable(1));
  EXPECT_FALSE(FreeObjIndex(lb, work, 0, QStringLiteral("x")).ok());
  // Letter case counts.
  SetUp();
  Add(kKindLine, 1, QStringLiteral("Line"), 0);
  db::Recordset lb2 = Open(LBTable(1));
  EXPECT_EQ(Ok(FreeObjIndex(lb2, work, kKindLine, QStringLiteral("line"))), -1);
}

TEST_F(ObjectList, NowObjSetWritesTheLayerRowTheFlagAndShowsTheObject) {
  auto [dms, lns] = Add(kKindRoad, 2, QStringLiteral("道路"), 1);
  BuildList(work, 2);
  RecordingWindow win;
  ObjList().window = &win;
  ObjList().ObjListCurrent = Ok(ObjectListIndex(kKindRoad, dms));
  ASSERT_TRUE(NowObjSet(work, 2, lns, 3).ok());
  EXPECT_EQ(Int("Layer", 1, "NowObj"), ObjList().ObjListCurrent);
  EXPECT_EQ(Int("Layer", 1, "NowLB"), lns);
  EXPECT_EQ(Int("Layer", 1, "NowEdg"), 3);
  EXPECT_TRUE(Flag(LBTable(2), lns, "Fcs"));
  const std::vector<std::string> expected{"text:0:道路(1) Road", "bold:0", "grid:2:6/" + std::to_string(dms), "tag:0:6",
                                          "layerReset:0"};
  EXPECT_EQ(win.calls, expected);

  // Row 0: the layer itself.
  win.calls.clear();
  ObjList().ObjListCurrent = Ok(ObjectListIndex(0, 0));
  ASSERT_TRUE(NowObjSet(work, 2, 0, 0).ok());
  EXPECT_EQ(Int("Layer", 1, "NowLB"), 0);
  EXPECT_EQ(win.calls[2], "grid:2:0/0");
  EXPECT_EQ(win.calls[3], "tag:0:0");
}

TEST_F(ObjectList, NowObjSetRefusalsWriteAndShowNothing) {
  auto [dms, lns] = Add(kKindLine, 1);
  BuildList(work, 1);
  RecordingWindow win;
  ObjList().window = &win;
  struct Case {
    int16_t layer, row, current;
  };
  const Case cases[] = {{1, 5, 0}, {1, -1, 0}, {1, lns, 2}, {1, lns, -1}, {0, lns, 0}, {11, lns, 0}};
  for (const Case& c : cases) {
    ObjList().ObjListCurrent = c.current;
    EXPECT_FALSE(NowObjSet(work, c.layer, c.row, 1).ok()) << c.layer << " " << c.row << " " << c.current;
  }
  EXPECT_EQ(Int("Layer", 0, "NowLB"), 0);
  EXPECT_EQ(Int("Layer", 0, "NowEdg"), 0);
  EXPECT_FALSE(Flag(LBTable(1), lns, "Fcs"));
  EXPECT_TRUE(win.calls.empty());
}

TEST_F(ObjectList, AddSortAndRowsSet) {
  RecordingWindow win;
  ObjList().window = &win;
  ObjListAdd(Entry("ﾚｲﾔ1 Layer"));
  ObjListAdd(Entry("b(0) Line", 2, 1));
  ObjListAdd(Entry("A(0) Line", 2, 2));
  EXPECT_EQ(win.calls, (std::vector<std::string>{"richAdd:0:ﾚｲﾔ1 Layer", "richAdd:1:b(0) Line", "richAdd:2:A(0) Line"}));
  ObjListSort();
  // Text order without regard to letter case.
  std::vector<QString> texts;
  for (const auto& e : ObjList().ObjListTexts) texts.push_back(e.text);
  EXPECT_EQ(texts, (std::vector<QString>{QStringLiteral("A(0) Line"), QStringLiteral("b(0) Line"),
                                         QStringLiteral("ﾚｲﾔ1 Layer")}));

  // A new object's entry: added, put in the sorted list, rows set; it becomes current.
  win.calls.clear();
  ObjList().ObjListCurrent = 2;
  const ObjListEntry added = Entry("a(1) Arc", 3, 1);
  ObjListAdd(added);
  ObjListSortedAdd(added);
  ObjListRowsSet(added);
  EXPECT_EQ(ObjList().ObjListCurrent, 1);
  EXPECT_EQ(ObjList().ObjListTexts[1], added);
  EXPECT_EQ(win.calls.back(), "labels:3:ﾚｲﾔ1 |Layer");
  ASSERT_EQ(win.calls.size(), 5u);  // richAdd and four label rows

  // A text no entry equals leaves the current entry.
  ObjListRowsSet(Entry("nothing Line", 2, 9));
  EXPECT_EQ(ObjList().ObjListCurrent, 1);
  // An equal text of another object is not that entry.
  ObjListRowsSet(Entry("b(0) Line", 2, 99));
  EXPECT_EQ(ObjList().ObjListCurrent, 1);

  // A caller that forgot the sorted list: the rows still hold every entry once.
  ObjListAdd(Entry("c(0) Line", 2, 3));
  ObjListRowsSet(Entry("c(0) Line", 2, 3));
  ASSERT_EQ(ObjList().ObjListTexts.size(), 5u);
  EXPECT_EQ(ObjList().ObjListTexts[ObjList().ObjListCurrent].text, QStringLiteral("c(0) Line"));
  EXPECT_EQ(ObjList().ObjListTexts[4].text, QStringLiteral("ﾚｲﾔ1 Layer"));
}

TEST_F(ObjectList, SortKeepsTheListOrderOfTextsEqualButForCase) {
  // Texts that differ only in letter case, and a repeated text, interleaved
  // with others: each group comes out in the order the list had it.
  for (const auto& [text, dms] : std::vector<std::pair<const char*, int16_t>>{
           {"Wall(1) Plane", 1}, {"b(0) Line", 2}, {"wall(1) Plane", 3}, {"a(0) Line", 4}, {"WALL(1) Plane", 5},
           {"b(0) Line", 6}, {"Wall(1) Plane", 7}})
    ObjListAdd(Entry(text, 7, dms));
  ObjListSort();
  std::vector<int16_t> order;
  for (const auto& e : ObjList().ObjListTexts) order.push_back(e.Dms);
  EXPECT_EQ(order, (std::vector<int16_t>{4, 2, 6, 1, 3, 5, 7}));
}

TEST_F(ObjectList, SortFollowsTheJapaneseCollationOfASortedListBox) {
  // The order a sorted list box of a Japanese desktop keeps: symbols, digits
  // (numbers compare as text), Latin letters without regard to case, kana
  // (voiced after unvoiced), then kanji in JIS order (level 1 by reading,
  // level 2 after it), not in the order of their codes.
  const char* ordered[] = {"(1) Line",      "12(1) Line",    "2(1) Line",     "ABC(1) Line",   "abd(1) Line",
                           "Line(10) Line", "line(2) Line",  "あ(1) Line",    "カ(1) Line",    "ｶﾞ(1) Line",
                           "ﾚｲﾔ1 Layer",    "建物(1) Solid", "直線(1) Line",  "道路(1) Road",  "敷地(1) Plot",
                           "平面(1) Plane", "丶(1) Line"};
  std::vector<ObjListEntry> expected;
  int16_t dms = 0;
  for (const char* t : ordered) expected.push_back(Entry(t, 2, dms++));
  for (size_t i = 1; i < expected.size(); ++i)
    EXPECT_LT(ObjListTextCompare(expected[i - 1].text, expected[i].text), 0) << expected[i].text.toStdString();
  // Whatever order the list had: reversed, the code order, every third.
  std::vector<ObjListEntry> byCode = expected;
  std::sort(byCode.begin(), byCode.end(), [](const ObjListEntry& a, const ObjListEntry& b) { return a.text < b.text; });
  std::vector<ObjListEntry> thirds;
  for (size_t start = 0; start < 3; ++start)
    for (size_t i = start; i < expected.size(); i += 3) thirds.push_back(expected[i]);
  const std::vector<ObjListEntry> orders[] = {{expected.rbegin(), expected.rend()}, byCode, thirds};
  for (const auto& list : orders) {
    // Sorted whole, and added one by one to the hidden sorted list (as a
    // new object's entry is): the same order.
    ObjList() = ObjListState{};
    for (const ObjListEntry& e : list) ObjListAdd(e);
    ObjListSort();
    EXPECT_EQ(ObjList().ObjListTexts, expected);
    ObjList() = ObjListState{};
    for (const ObjListEntry& e : list) {
      ObjListAdd(e);
      ObjListSortedAdd(e);
    }
    ObjListRowsSet(list.front());
    EXPECT_EQ(ObjList().ObjListTexts, expected);
  }
}

TEST_F(ObjectList, TextsEqualButForCaseWidthOrKanaTypeKeepTheListOrder) {
  // Full- and half-width letters, digits and kana, hiragana and katakana,
  // compare as the same text: each group stays in the list's order.
  const std::pair<const char*, int16_t> list[] = {
      {"ｱ(1) Line", 1}, {"12(1) Line", 2}, {"あ(1) Line", 3}, {"Ａ(1) Line", 4}, {"１２(1) Line", 5},
      {"ア(1) Line", 6}, {"a(1) Line", 7},  {"ａ(1) Line", 8}};
  for (const auto& [text, d] : list) ObjListAdd(Entry(text, 2, d));
  ObjListSort();
  std::vector<int16_t> order;
  for (const auto& e : ObjList().ObjListTexts) order.push_back(e.Dms);
  EXPECT_EQ(order, (std::vector<int16_t>{2, 5, 4, 7, 8, 1, 3, 6}));
}

TEST_F(ObjectList, SortOfAListBuiltAgainUnchangedShortenedOrLengthened) {
  // The list in list order, as a build gives it; the entries named by Dms.
  const std::vector<std::pair<const char*, int16_t>> all{
      {"Wall(1) Plane", 1}, {"b(0) Line", 2}, {"wall(1) Plane", 3}, {"a(0) Line", 4},
      {"WALL(1) Plane", 5}, {"b(0) Line", 6}, {"Wall(1) Plane", 7}, {"B(0) Line", 8}};
  auto sortedDms = [&](const std::vector<int16_t>& dmsInList) {
    ObjList().ObjListTexts.clear();
    for (const int16_t d : dmsInList)
      for (const auto& [text, dms] : all)
        if (dms == d) ObjListAdd(Entry(text, 7, dms));
    ObjListSort();
    std::vector<int16_t> order;
    for (const auto& e : ObjList().ObjListTexts) order.push_back(e.Dms);
    EXPECT_EQ(ObjList().sorted, ObjList().ObjListTexts);
    return order;
  };
  const struct {
    const char* step;
    std::vector<int16_t> list;
    std::vector<int16_t> sorted;
  } steps[] = {
      {"first build", {1, 2, 3, 4, 5, 6, 7, 8}, {4, 2, 6, 8, 1, 3, 5, 7}},
      {"the same again", {1, 2, 3, 4, 5, 6, 7, 8}, {4, 2, 6, 8, 1, 3, 5, 7}},
      {"entries taken out", {1, 3, 4, 6, 7, 8}, {4, 6, 8, 1, 3, 7}},
      {"the first and last taken out", {3, 4, 6, 7}, {4, 6, 3, 7}},
      {"one put back", {2, 3, 4, 6, 7}, {4, 2, 6, 3, 7}},
      {"another order", {7, 6, 4, 3, 2}, {4, 6, 2, 7, 3}},
      {"the order's last entries taken out", {7, 6, 4}, {4, 6, 7}},
      {"nothing", {}, {}},
      {"everything", {1, 2, 3, 4, 5, 6, 7, 8}, {4, 2, 6, 8, 1, 3, 5, 7}},
  };
  for (const auto& s : steps) EXPECT_EQ(sortedDms(s.list), s.sorted) << s.step;
}

TEST_F(ObjectList, RowLabelsAndTheBoldHead) {
  struct Case {
    const char* text;
    const char* head;
    const char* rest;
    int32_t bold;
  };
  const Case cases[] = {
      {"Line(2) Line", "Line(2) ", "Line", 7},
      {"NoBlank", "", "NoBlank", 0},  // no blank: empty first label, nothing bold
      {" Layer", " ", "Layer", 0},
      {"a b Plane", "a ", "b Plane", 1},
  };
  RecordingWindow win;
  ObjList().window = &win;
  for (const Case& c : cases) {
    RowLabelTexts t = ObjListRowSplit(QString::fromUtf8(c.text));
    EXPECT_EQ(t.head, QString::fromUtf8(c.head)) << c.text;
    EXPECT_EQ(t.rest, QString::fromUtf8(c.rest)) << c.text;
    EXPECT_EQ(RichHeadLength(QString::fromUtf8(c.text)), c.bold) << c.text;
  }
  ObjListRowSet(4, QStringLiteral("a b Plane"));
  EXPECT_EQ(win.calls, (std::vector<std::string>{"labels:4:a |b Plane", "place:4"}));

  struct Place {
    int32_t head, frame, left, width;
  };
  const Place places[] = {{900, 3000, 900, 2100}, {3000, 3000, 3000, 720}, {3500, 3000, 3500, 720}, {0, 3000, 0, 3000}};
  for (const Place& p : places) {
    LabelPlace got = SecondLabelPlace(p.head, p.frame);
    EXPECT_EQ(got.left, p.left);
    EXPECT_EQ(got.width, p.width) << p.head;
  }
}

TEST_F(ObjectList, LBCompactKeepsTheDisplayedRowsInOrder) {
  // Rows 2 and 4 of 5 hidden: rows 1, 3, 5 become 1, 2, 3, the rest deleted.
  for (int i = 1; i <= 5; ++i) ListAppend(3, kKindLine, static_cast<int16_t>(10 + i), i != 2 && i != 4, true);
  EXPECT_EQ(Ok(LBCompact(work, 3)), 3);
  ASSERT_EQ(Count(LBTable(3)), 4);
  const int expected[] = {11, 13, 15};
  for (int r = 1; r <= 3; ++r) {
    EXPECT_EQ(Int(LBTable(3), r, "Dms"), expected[r - 1]);
    EXPECT_EQ(Int(LBTable(3), r, "Obj"), kKindLine);
    EXPECT_FALSE(Flag(LBTable(3), r, "Fcs"));
    EXPECT_TRUE(Flag(LBTable(3), r, "Dsp"));
  }
  // Every row displayed: only the selection flags change.
  for (int i = 1; i <= 3; ++i) Put(LBTable(3), i, "Fcs", true);
  EXPECT_EQ(Ok(LBCompact(work, 3)), 3);
  EXPECT_EQ(Count(LBTable(3)), 4);
  EXPECT_FALSE(Flag(LBTable(3), 2, "Fcs"));
  // A list without objects, or with only hidden ones.
  EXPECT_EQ(Ok(LBCompact(work, 4)), 0);
  ListAppend(4, kKindLine, 1, false);
  EXPECT_EQ(Ok(LBCompact(work, 4)), 0);
  EXPECT_EQ(Count(LBTable(4)), 1);
}

TEST_F(ObjectList, LBCompactFailureLeavesTheListAsItWas) {
  ListAppend(1, kKindLine, 1, false);
  ListAppend(1, kKindLine, 2, true);
  // A damaged row whose kind does not fit an Integer.
  ASSERT_TRUE(work.Exec("UPDATE \"LB(1)\" SET \"Obj\" = 70000 WHERE \"Dms\" = 2").ok());
  EXPECT_FALSE(LBCompact(work, 1).ok());
  EXPECT_EQ(Count(LBTable(1)), 3);
  EXPECT_FALSE(LBCompact(work, 0).ok());
}

TEST_F(ObjectList, DeletedLineKeepsItsRowAndTheNextOneIsAppended) {
  Add(kKindLine, 1);
  Add(kKindLine, 1);
  auto [dms, lns] = Add(kKindLine, 1);
  ASSERT_EQ(dms, 3);
  // Deleting clears both flags; the rows stay.
  Put("Line", 3, "Disp", false);
  Put(LBTable(1), lns, "Dsp", false);
  auto [next, nextLns] = Add(kKindLine, 1);
  EXPECT_EQ(next, 4);
  EXPECT_EQ(Int("Line", 4, "id"), 4);
  EXPECT_EQ(nextLns, 4);
  EXPECT_FALSE(Flag("Line", 3, "Disp"));
}

}  // namespace
}  // namespace hgn
