#pragma once
// The edit fixture with the objects and selection rows that the tests of the
// commit and the transforms build: site pieces, roads and arcs in real
// millimetres, selection rows by hand, reads of single fields, and a dump of
// every table to prove that a refused or failed command changed nothing.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>

#include "edit/edit_fixture.h"
#include "model/command_services.h"
#include "model/rowaccess.h"

#define ASSERT_OK(expr)                                         \
  do {                                                          \
    const ::hgn::db::Status ok_s_ = (expr);                     \
    ASSERT_TRUE(ok_s_.ok()) << ok_s_.message().toStdString();   \
  } while (0)

namespace hgn::testing {

class ObjectDb : public EditDb {
 protected:
  void TearDown() override {
    Pick() = PickState{};
    EditDb::TearDown();
  }

  // Appends a selection row as given (window units) and flags its list row.
  void SelectAs(int16_t kind, int16_t dms, int16_t lns, const std::array<PointXY, 4>& pt,
                const std::array<float, 4>& zp, int16_t grp = 0) {
    db::Recordset sel = Open("FcsObj");
    ASSERT_TRUE(AddFcsRow(sel, kind, dms, lns, grp, pt, zp).ok());
    if (lns > 0) Put(LBTable(1), lns, "Fcs", true);
  }

  float F(const std::string& table, int64_t pos, const std::string& field) {
    return static_cast<float>(Get(table, pos, field).asNumber());
  }

  // Every table's rows, in order, as text.
  std::string DumpTables() {
    std::string out;
    auto names = work.TableNames();
    EXPECT_TRUE(names.ok());
    if (!names.ok()) return out;
    for (const std::string& t : *names) {
      out += "[" + t + "]\n";
      auto q = work.Prepare("SELECT * FROM " + db::Quoted(t) + " ORDER BY rowid");
      EXPECT_TRUE(q.ok()) << t;
      if (!q.ok()) continue;
      for (;;) {
        auto row = q->Step();
        if (!row.ok() || !*row) break;
        for (int i = 0; i < q->ColumnCount(); ++i) {
          const db::Value v = q->Column(i);
          out += v.isNumber() ? std::to_string(v.asNumber()) : v.asText().toStdString();
          out += ",";
        }
        out += "\n";
      }
    }
    return out;
  }

  UndoRecord undo{0, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
};

}  // namespace hgn::testing
