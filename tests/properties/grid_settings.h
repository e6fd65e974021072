#pragma once
// The settings databases of the property grids opened as the main window
// opens them, and the stored equal-time lines of a layer for comparisons.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "model/value_lists.h"
#include "platform/db/db.h"

namespace hgn::testing {

struct GridSettings {
  db::Database fg;
  std::unique_ptr<ValueLists> lists;

  // Opens HGNfg.dat and HGNlst.dat beside the program.
  void Open() {
    auto fgDb = db::Database::Open(db::DataFilePath(QStringLiteral("HGNfg.dat")), db::OpenMode::ReadOnly);
    ASSERT_TRUE(fgDb.ok()) << fgDb.message().toStdString();
    fg = std::move(fgDb).value();
    auto l = ValueLists::Open();
    ASSERT_TRUE(l.ok()) << l.message().toStdString();
    lists = std::make_unique<ValueLists>(std::move(l).value());
  }
};

// Every row of the layer's 17 equal-time line tables, in order.
inline std::vector<std::vector<db::Row>> EqualTimeLines(db::Database& work, int16_t layer) {
  std::vector<std::vector<db::Row>> all;
  for (int i = 0; i <= 16; ++i) {
    std::vector<db::Row> rows;
    auto rs = work.OpenTable(db::Name("Ly", layer, "MSL", i));
    if (rs.ok() && rs->MoveFirst().ok()) {
      while (!rs->Eof()) {
        auto r = rs->TakeRow();
        if (!r.ok()) break;
        rows.push_back(*r);
      }
    }
    all.push_back(std::move(rows));
  }
  return all;
}

}  // namespace hgn::testing
