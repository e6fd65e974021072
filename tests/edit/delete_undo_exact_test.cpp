// Delete all and its undo on a layer of every kind that takes part in the
// walks (free lines and arcs, nested paths, solids of planes with their part
// table, a site with a road attached to it and a free road): after the undo
// every row of the kind tables, the layer list, the member lists and the
// part table is what it was before the delete, field for field; the redo
// hides exactly what the delete hid. With HGN_DELETE_UNDO_DUMP=<file> the
// tables after the delete, the undo and the redo are written to the file,
// so that two builds can be compared.

#include <gtest/gtest.h>

#include <QFile>

#include "edit/delete_select.h"
#include "edit/edit_fixture.h"
#include "edit/undo_step.h"
#include "model/part_tables.h"
#include "support/table_text.h"

namespace hgn::testing {
namespace {

class DeleteUndoExact : public StoreDb {
 protected:
  // Every row of the tables that the delete and the undo change, each field
  // as exact text.
  QStringList Tables() {
    QStringList out;
    std::vector<std::string> names{"Line", "Arc", "Path", "Plane", "Solid", "Plot", "Road", LBTable(1), "Ly1Part"};
    for (const std::string& n : Ok(work.TableNames()))
      if (n.rfind("PList(", 0) == 0 || n.rfind("SList(", 0) == 0) names.push_back(n);
    for (const std::string& table : names) {
      if (!work.TableExists(table)) continue;
      out << TableRowsText(work, table, QString::fromStdString(table));
    }
    return out;
  }
  static std::string Diff(const QStringList& want, const QStringList& now) {
    std::string out;
    for (qsizetype i = 0; i < std::max(want.size(), now.size()); ++i)
      if (want.value(i) != now.value(i))
        out += "\n  want " + want.value(i).toStdString() + "\n  got  " + now.value(i).toStdString();
    return out;
  }

  // n box buildings on a 20 m pitch, each a solid of four walls, a roof and
  // a floor, with the frame and height range (top first) that showing the
  // solid again computes.
  void Boxes(int n) {
    for (int b = 0; b < n; ++b) {
      const float x0 = 20000.0f * static_cast<float>(b % 5), y0 = 20000.0f * static_cast<float>(b / 5);
      const float x1 = x0 + 10000.0f, y1 = y0 + 8000.0f, h = 6000.0f + 1000.0f * static_cast<float>(b % 3);
      const std::array<PointXY, 4> c{PointXY{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
      std::vector<int16_t> planes;
      for (int f = 0; f < 4; ++f) {
        const PointXY a = c[static_cast<size_t>(f)], d = c[static_cast<size_t>((f + 1) % 4)];
        planes.push_back(Plane({a, d, d, a}, {0.0f, 0.0f, h, h}).first);
      }
      planes.push_back(Plane(c, {h, h, h, h}).first);
      planes.push_back(Plane(c, {0.0f, 0.0f, 0.0f, 0.0f}).first);
      const int16_t s = Obj(kKindSolid, {{"Grp", 0}, {"SRect_Left", x0}, {"SRect_Top", y1}, {"SRect_Right", x1},
                                         {"SRect_Bottom", y0}, {"SRz(1)", h}, {"SRz(2)", 0.0f}})
                            .first;
      std::vector<MemberRow> members;
      for (int16_t p : planes) {
        Fields("Plane", p, {{"Grp", s}});
        members.push_back({kKindPlane, p, true});
      }
      const std::string name = SListTable(s);
      ASSERT_TRUE(WorkTableCreate(work, name, "List").ok());
      db::Recordset rs = Open(name);
      for (const MemberRow& m : members) ASSERT_TRUE(rs.Append({{"Obj", m.Obj}, {"Dms", m.Dms}, {"Disp", m.Disp}}).ok());
    }
  }

  RecordedMessages msg;
  UndoRecord undo{0, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
};

TEST_F(DeleteUndoExact, UndoOfDeleteAllRestoresEveryRowAndRedoHidesItAgain) {
  BuildNest();  // path A holds line 1 and path B (lines 2 and 3)
  for (int i = 0; i < 40; ++i) Line(0, 1000.0f + 100.0f * static_cast<float>(i), 3000, 1500.0f + 100.0f * static_cast<float>(i));
  Arc({5000, 5000}, {5150, 5000}, 0, 90, {5150, 5000}, {5000, 5090});
  Boxes(12);
  const int16_t site = Site({-20000, -20000}, {-10000, -20000}, {-10000, -10000}).first;
  const int16_t road = Road({-20000, -21000}, {-10000, -21000}).first;
  Fields("Road", road, {{"RRef_X", site}, {"RRef_Y", 1}});
  Road({-30000, 0}, {-25000, 0});
  ASSERT_TRUE(BuildLayerParts(work, 1).ok());
  ASSERT_TRUE(ObjectListRebuild(work, 1).ok());
  ASSERT_TRUE(SelectAllCommand(work, 1, undo, msg).ok());
  const QStringList before = Tables();
  ASSERT_GT(Count("FcsObj"), 100);

  QStringList dump;
  ASSERT_TRUE(DeleteCommand(work, 1, undo, msg).ok());
  const QStringList deleted = Tables();
  dump << deleted;
  EXPECT_EQ(Count("FcsObj"), 0);
  EXPECT_EQ(Ok(work.Scalar("SELECT COUNT(*) FROM " + db::Quoted(LBTable(1)) + " WHERE \"Dsp\" <> 0")).asInt(), 0);

  UndoStepServices services;
  ASSERT_TRUE(UndoRedoStep(work, 1, undo, services, msg).ok());  // undo
  const QStringList undone = Tables();
  dump << undone;
  EXPECT_TRUE(before == undone) << Diff(before, undone);

  ASSERT_TRUE(UndoRedoStep(work, 1, undo, services, msg).ok());  // redo
  const QStringList redone = Tables();
  dump << redone;
  EXPECT_TRUE(deleted == redone) << Diff(deleted, redone);
  EXPECT_TRUE(msg.shown.empty());

  const QString file = qEnvironmentVariable("HGN_DELETE_UNDO_DUMP");
  if (!file.isEmpty()) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(dump.join(QLatin1Char('\n')).toUtf8());
  }
}

}  // namespace
}  // namespace hgn::testing
