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

}  // namespace
