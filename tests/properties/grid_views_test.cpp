#include <gtest/gtest.h>

#include "grid_fixture.h"
#include "model/object_list.h"
#include "properties/grid_views.h"
#include "properties/object_list_ops.h"

using namespace hgn;
using hgn::testing::GridDb;

namespace {

class GridViews : public GridDb {};

TEST_F(GridViews, TheShadeGridAndTheObjectListInWidgets) {
  PropertyGrid shade;
  ASSERT_TRUE(ProjectGridFill(work, fg, *lists, 2, shade).ok());
  QTableWidget table;
  GridTableShow(shade, table);
  ASSERT_EQ(table.rowCount(), 7);
  EXPECT_EQ(table.item(3, 0)->text(), QStringLiteral("NorthLatitude [deg]"));
  EXPECT_EQ(table.item(3, 1)->text(), shade.Value(3));
  EXPECT_EQ(table.item(3, 0)->data(kGridTypeRole).toString(), shade.rows[3].type);
  EXPECT_FALSE(table.item(3, 0)->flags() & Qt::ItemIsEditable);

  const auto [dms, row] = Add(2, 1, QStringLiteral("Wall"), 1);
  Current(row);
  CommitContext c = Context();
  ASSERT_TRUE(ObjListBuild(c).ok());
  QListWidget list;
  ObjListShow(list);
  ASSERT_EQ(list.count(), 2);
  EXPECT_EQ(list.currentItem()->text(), QStringLiteral("Wall(1) Line"));
  const ObjListEntry& entry = ObjList().ObjListTexts.at(static_cast<size_t>(list.currentRow()));
  EXPECT_EQ(entry.Obj, 2);
  EXPECT_EQ(entry.Dms, dms);
}

// A list that held other rows (more, fewer, sized by the object-list
// window, one selected) shows the entries as a new list does.
TEST(ObjListShowOver, RowsHeldBeforeEndAsInANewList) {
  const ObjListState saved = ObjList();
  struct Held {
    int rows;
    int selected;  // -1: none
    bool sized;
  };
  const Held cases[] = {{0, -1, false}, {6, 5, true}, {3, 2, true}, {2, 0, false}, {4, -1, true}};
  for (const int16_t current : {int16_t{1}, int16_t{-1}}) {
    ObjList().ObjListTexts = {{QStringLiteral("L Layer"), 0, 0},
                              {QStringLiteral("A(1) Plane"), 6, 1},
                              {QStringLiteral("B(1) Plane"), 6, 2},
                              {QStringLiteral("C(2) Line"), 2, 4}};
    ObjList().ObjListCurrent = current;
    QListWidget fresh;
    ObjListShow(fresh);
    for (const Held& h : cases) {
      SCOPED_TRACE(::testing::Message() << "held " << h.rows << " current " << current);
      QListWidget list;
      for (int r = 0; r < h.rows; ++r) {
        list.addItem(QStringLiteral("old %1").arg(r));
        if (h.sized) list.item(r)->setSizeHint(QSize(0, 17));
      }
      if (h.selected >= 0) list.setCurrentRow(h.selected);
      ObjListShow(list);
      ASSERT_EQ(list.count(), fresh.count());
      for (int r = 0; r < list.count(); ++r) {
        EXPECT_EQ(list.item(r)->text(), fresh.item(r)->text());
        EXPECT_FALSE(list.item(r)->data(Qt::SizeHintRole).isValid());
      }
      EXPECT_EQ(list.currentRow(), fresh.currentRow());
      ASSERT_EQ(list.selectedItems().size(), fresh.selectedItems().size());
      if (!fresh.selectedItems().empty())
        EXPECT_EQ(list.row(list.selectedItems().front()), fresh.row(fresh.selectedItems().front()));
    }
  }
  ObjList() = saved;
}

// Writing only the rows that change leaves the rows, the current and the
// selected row as writing every row in turn does: rows taken out in runs
// (a delete of a building whose entries lie apart), put back (its undo),
// changed in place, and lists that grow or shrink at either end.
TEST(ObjListRowsShowChanged, RowsEndAsWrittenInTurn) {
  auto entries = [](const QString& letters) {
    std::vector<ObjListEntry> v;
    for (const QChar c : letters) v.push_back({QString(c) + QStringLiteral("(1) Line"), 2, static_cast<int16_t>(c.unicode())});
    return v;
  };
  struct Case {
    const char* before;
    const char* after;
    int current;  // the list's current (and selected) row before; -1 none
  };
  const Case cases[] = {
      {"abcdefgh", "abdgh", 3},    // runs taken out, the current row among them
      {"abdgh", "abcdefgh", 4},    // put back
      {"abcdefgh", "bcdefgh", 0},  // the first taken out
      {"abcdefgh", "abcdefg", 7},  // the last: the current row moves to the new last
      {"abcdefgh", "axcdyfgh", 2}, // changed in place
      {"abc", "", 1},              // emptied
      {"", "abc", -1},             // filled
      {"aabbcc", "abc", 5},        // equal texts
      {"abcd", "dcba", 1},         // no row kept in place
      {"abcdef", "xbcdefyz", -1},  // changed at the start, grown at the end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.before << " -> " << c.after);
    const auto was = entries(QString::fromLatin1(c.before));
    const auto now = entries(QString::fromLatin1(c.after));
    // Every row written in turn, the rows past the end taken out.
    QListWidget turn, changed;
    for (QListWidget* l : {&turn, &changed}) {
      for (const ObjListEntry& e : was) l->addItem(e.text);
      if (c.current >= 0) l->setCurrentRow(c.current);
    }
    for (int r = 0; r < static_cast<int>(now.size()); ++r) {
      if (r < turn.count())
        turn.item(r)->setText(now[static_cast<size_t>(r)].text);
      else
        turn.addItem(now[static_cast<size_t>(r)].text);
    }
    if (turn.count() > static_cast<int>(now.size()))
      turn.model()->removeRows(static_cast<int>(now.size()), turn.count() - static_cast<int>(now.size()));
    ObjListRowsShow(changed, now);
    ASSERT_EQ(changed.count(), turn.count());
    for (int r = 0; r < changed.count(); ++r) EXPECT_EQ(changed.item(r)->text(), turn.item(r)->text()) << r;
    EXPECT_EQ(changed.currentRow(), turn.currentRow());
    std::vector<int> a, b;
    for (const QModelIndex& i : changed.selectionModel()->selectedIndexes()) a.push_back(i.row());
    for (const QModelIndex& i : turn.selectionModel()->selectedIndexes()) b.push_back(i.row());
    EXPECT_EQ(a, b);
    // Rows past the entries kept when asked.
    QListWidget longer;
    for (const ObjListEntry& e : was) longer.addItem(e.text);
    longer.addItem(QStringLiteral("past"));
    ObjListRowsShow(longer, now, true);
    ASSERT_GE(longer.count(), static_cast<int>(now.size()));
    for (int r = 0; r < static_cast<int>(now.size()); ++r)
      EXPECT_EQ(longer.item(r)->text(), now[static_cast<size_t>(r)].text);
    if (now.size() <= was.size()) EXPECT_EQ(longer.item(longer.count() - 1)->text(), QStringLiteral("past"));
  }
}

}  // namespace
