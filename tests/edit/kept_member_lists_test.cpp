// Delete all, its undo and its redo over member lists as a project file
// brings them in (handed to the database with their rows, not made into
// tables until something reaches them): every row of the kind tables, the
// layer list, the member lists and the part table comes out as it does over
// lists made as tables, the file saved after the delete is the same, and the
// walks and the save leave the lists unmade.

#include <gtest/gtest.h>

#include <algorithm>

#include <QFile>
#include <QTemporaryDir>

#include "edit/delete_select.h"
#include "edit/edit_fixture.h"
#include "edit/undo_step.h"
#include "model/part_tables.h"
#include "platform/db/names.h"
#include "projectfile/project_ui.h"
#include "projectfile/project_writer.h"
#include "support/table_text.h"

namespace hgn::testing {
namespace {

// A project-file user interface that shows nothing.
class NoUi : public ProjectFileUi {
 public:
  void MsgShow(const QString&) override {}
  void SetBusyPointer(bool) override {}
  void LoadBarShow(int64_t) override {}
  void LoadBarHide() override {}
  void LoadBarSet(int64_t) override {}
};

class KeptMemberLists : public StoreDb {
 protected:
  // The project file as written now (the lists stay as they are).
  QByteArray Saved(const QString& name) {
    const QString path = files.filePath(name);
    NoUi ui;
    EXPECT_TRUE(WriteProjectFile(work, path, QStringLiteral("plan"), ui));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
  }

  std::vector<std::string> ListNames() {
    std::vector<std::string> out;
    for (const std::string& n : Ok(work.TableNames()))
      if (n.rfind("PList(", 0) == 0 || n.rfind("SList(", 0) == 0) out.push_back(n);
    std::sort(out.begin(), out.end());
    return out;
  }

  // Every row of the tables the walks change, each field as exact text
  // (reading makes every list a table).
  QStringList Tables() {
    std::vector<std::string> names{"Line", "Arc", "Path", "Plane", "Solid", LBTable(1), "Ly1Part"};
    for (const std::string& n : ListNames()) names.push_back(n);
    QStringList out;
    for (const std::string& table : names)
      if (work.TableExists(table)) out << TableRowsText(work, table, QString::fromStdString(table));
    return out;
  }

  // Each member list made again as the reader of a project file makes it.
  void KeepLists() {
    auto types = db::Database::Open(db::DataFilePath(QStringLiteral("HGNtype.dat")), db::OpenMode::ReadOnly);
    ASSERT_TRUE(types.ok());
    for (const std::string& name : ListNames()) {
      std::vector<db::Row> rows;
      {
        db::Query q = Ok(work.Prepare("SELECT \"Obj\", \"Dms\", \"Disp\" FROM " + db::Quoted(name) + " ORDER BY rowid"));
        while (Ok(q.Step())) rows.push_back({q.Column(0), q.Column(1), q.Column(2)});
      }
      ASSERT_TRUE(work.DropTable(name).ok());
      ASSERT_TRUE(work.CreateDeferredTable(name, *types, "List", {"Obj", "Dms", "Disp"}, std::move(rows)).ok());
      ASSERT_TRUE(work.KeptRows(name, {"Disp"}).has_value());
    }
  }

  int Unmade() {
    int n = 0;
    for (int16_t k = 1; k < 40; ++k)
      for (const std::string& name : {PListTable(k), SListTable(k)}) n += work.KeptRows(name, {"Disp"}) ? 1 : 0;
    return n;
  }

  static std::string Diff(const QStringList& want, const QStringList& now) {
    std::string out;
    for (qsizetype i = 0; i < std::max(want.size(), now.size()); ++i)
      if (want.value(i) != now.value(i))
        out += "\n  want " + want.value(i).toStdString() + "\n  got  " + now.value(i).toStdString();
    return out;
  }

  // Box buildings: solids of four walls, a roof and a floor; two of them
  // held in a third solid.
  void Boxes(int n) {
    std::vector<int16_t> solids;
    for (int b = 0; b < n; ++b) {
      const float x0 = 20000.0f * static_cast<float>(b % 4), y0 = 20000.0f * static_cast<float>(b / 4);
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
      Members(s, planes, kKindPlane);
      solids.push_back(s);
    }
    const int16_t outer = Obj(kKindSolid, {{"Grp", 0}, {"SRect_Left", 0.0f}, {"SRect_Top", 8000.0f},
                                           {"SRect_Right", 30000.0f}, {"SRect_Bottom", 0.0f},
                                           {"SRz(1)", 7000.0f}, {"SRz(2)", 0.0f}})
                              .first;
    Members(outer, {solids[0], solids[1]}, kKindSolid);
  }
  void Members(int16_t owner, const std::vector<int16_t>& members, int16_t kind) {
    const std::string name = SListTable(owner);
    ASSERT_TRUE(WorkTableCreate(work, name, "List").ok());
    db::Recordset rs = Open(name);
    for (int16_t m : members) {
      Fields(kind == kKindPlane ? "Plane" : "Solid", m, {{"Grp", owner}});
      ASSERT_TRUE(rs.Append({{"Obj", kind}, {"Dms", m}, {"Disp", true}}).ok());
    }
  }

  QTemporaryDir files;
  RecordedMessages msg;
  UndoRecord undo{0, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  UndoStepServices services;
};

TEST_F(KeptMemberLists, DeleteAllUndoAndRedoWriteWhatTheyWriteOverMadeLists) {
  BuildNest();  // path A holds line 1 and path B (lines 2 and 3)
  Boxes(6);
  ASSERT_TRUE(BuildLayerParts(work, 1).ok());
  ASSERT_TRUE(ObjectListRebuild(work, 1).ok());
  ASSERT_TRUE(SelectAllCommand(work, 1, undo, msg).ok());
  const QStringList before = Tables();

  // Over lists made as tables.
  ASSERT_TRUE(DeleteCommand(work, 1, undo, msg).ok());
  const QByteArray file = Saved(QStringLiteral("made.hgn"));
  const QStringList deleted = Tables();
  ASSERT_TRUE(UndoRedoStep(work, 1, undo, services, msg).ok());
  ASSERT_TRUE(before == Tables()) << Diff(before, Tables());

  // The same steps over lists not made yet.
  KeepLists();
  const int lists = Unmade();
  ASSERT_GE(lists, 9);
  ASSERT_TRUE(DeleteCommand(work, 1, undo, msg).ok());
  EXPECT_EQ(Unmade(), lists);
  EXPECT_TRUE(file == Saved(QStringLiteral("kept.hgn"))) << "the files written differ";
  EXPECT_EQ(Unmade(), lists);
  EXPECT_TRUE(deleted == Tables()) << Diff(deleted, Tables());

  KeepLists();
  ASSERT_TRUE(UndoRedoStep(work, 1, undo, services, msg).ok());  // undo
  EXPECT_EQ(Unmade(), lists);
  EXPECT_TRUE(before == Tables()) << Diff(before, Tables());

  KeepLists();
  ASSERT_TRUE(UndoRedoStep(work, 1, undo, services, msg).ok());  // redo
  EXPECT_EQ(Unmade(), lists);
  EXPECT_TRUE(deleted == Tables()) << Diff(deleted, Tables());
  EXPECT_TRUE(msg.shown.empty());
}

}  // namespace
}  // namespace hgn::testing
