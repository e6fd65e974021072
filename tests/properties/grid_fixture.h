#pragma once

#include <functional>
// A working database with the settings databases of the property grids and
// a recording fake of the window side of the commits.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QString>
#include <QStringList>

#include "model/value_lists.h"
#include "model/work_fixture.h"
#include "properties/commits.h"
#include "properties/grid_settings.h"
#include "properties/recording_window.h"

namespace hgn::testing {

class GridDb : public WorkDb {
 protected:
  void SetUp() override {
    WorkDb::SetUp();
    settings.Open();
  }
  CommitContext Context(int16_t layer = 1) {
    CommitContext c{work, layer, undo, changed, win, *lists};
    c.objectGrid = &objectGrid;
    return c;
  }
  // The object grid of a page with empty values.
  void ShowPage(const QString& page) {
    auto defs = GridDefRead(fg, page);
    ASSERT_TRUE(defs.ok()) << defs.message().toStdString();
    objectGrid.rows.clear();
    for (const GridDefRow& d : *defs) objectGrid.rows.push_back({d.Str, QString(), QString::number(d.FMT), d.Memo});
  }
  // Makes row `lbRow` of LB(layer) the current object.
  void Current(int16_t lbRow, int16_t edge = 0, int16_t layer = 1) {
    Put("Layer", layer - 1, "NowLB", lbRow);
    Put("Layer", layer - 1, "NowEdg", edge);
  }
  // A typed value of a row of the page shown in `grid`, by caption.
  QString Type(PropertyGrid& grid, const QString& caption, const QString& typed) {
    const int32_t row = grid.RowOf(caption);
    EXPECT_GE(row, 0) << caption.toStdString();
    grid.editorRow = row;
    QString text = typed;
    CommitContext c = Context();
    const db::Status s = FgValueCommit(c, grid, row, text);
    EXPECT_TRUE(s.ok()) << s.message().toStdString();
    return text;
  }
  QString TypeObject(const QString& caption, const QString& typed) { return Type(objectGrid, caption, typed); }

  GridSettings settings;
  db::Database& fg = settings.fg;
  std::unique_ptr<ValueLists>& lists = settings.lists;
  RecordingWindow win;
  UndoRecord undo{};
  bool changed = false;
  PropertyGrid objectGrid;
};

}  // namespace hgn::testing
