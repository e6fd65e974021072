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

}  // namespace
