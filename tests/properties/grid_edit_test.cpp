// The commit of a pending grid edit: case A (the editor on its own row),
// case B (the grid moved to another row), refusals that restore the cell
// and cancel the caller, both grids pending, and the choice rows.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "properties/grid_edit.h"

namespace hgn {
namespace {

class RecordingHost : public GridEditHost {
 public:
  void DataSet(int16_t grid, int32_t row, QString& text) override {
    calls.push_back(QStringLiteral("DataSet %1 %2 %3").arg(grid).arg(row).arg(text));
    if (!stored.isEmpty()) text = stored;
    // The window writes the committed text into the edited row.
    if (grids[static_cast<size_t>(grid)] != nullptr) grids[static_cast<size_t>(grid)]->SetValue(row, text);
  }
  void FgSelectList(int16_t grid, int32_t row) override {
    calls.push_back(QStringLiteral("FgSelectList %1 %2").arg(grid).arg(row));
  }
  bool DispCheck() override { return true; }
  void DispSelect(int16_t mode) override { calls.push_back(QStringLiteral("DispSelect %1").arg(mode)); }
  void ColorSelect(int16_t mode, int32_t row) override {
    calls.push_back(QStringLiteral("ColorSelect %1 %2").arg(mode).arg(row));
  }
  bool OtherDocAbove() override { return otherAbove; }
  void FrmBarTagSet(int16_t tag) override { frmBarTag = tag; }
  void DocFocus() override { calls.push_back(QStringLiteral("DocFocus")); }
  void PanelFocus(int16_t grid) override { calls.push_back(QStringLiteral("PanelFocus %1").arg(grid)); }
  void ShowMessage(const QString& text) override { messages.push_back(text); }
  void ListHide(int16_t list) override { calls.push_back(QStringLiteral("ListHide %1").arg(list)); }
  void CurrentRowShow(int16_t grid, int32_t row) override {
    calls.push_back(QStringLiteral("Row %1 %2").arg(grid).arg(row));
  }

  std::vector<QString> calls;
  std::vector<QString> messages;
  QString stored;  // what DataSet hands back, when set
  std::array<PropertyGrid*, 2> grids{};
  bool otherAbove = false;
  int16_t frmBarTag = 0;
};

PropertyGrid ShadeGrid() {
  PropertyGrid g;
  g.rows = {{QStringLiteral("Declination"), QStringLiteral("0 - 真北"), QStringLiteral("8"), QString()},
            {QStringLiteral("EastLongitude [deg]"), QStringLiteral("139.75"), QStringLiteral("3"), QString()},
            {QStringLiteral("MeasureLevel"), QStringLiteral("1 - 4m"), QStringLiteral("8"), QString()},
            {QStringLiteral("NorthLatitude [deg]"), QStringLiteral("35"), QStringLiteral("3"), QString()}};
  return g;
}

class GridEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    grid0 = ShadeGrid();
    grid1.rows = {{QStringLiteral("(ﾚｲﾔ名)"), QStringLiteral("Layer1"), QStringLiteral("5"), QString()},
                  {QStringLiteral("DispLayer"), QStringLiteral("(ﾘｽﾄ)"), QStringLiteral("9"), QString()},
                  {QStringLiteral("BorderColor"), QStringLiteral("   &H000000"), QStringLiteral("8"), QString()},
                  {QStringLiteral("Visible"), QStringLiteral("True"), QStringLiteral("7"), QString()}};
    p.Grid(0).grid = &grid0;
    p.Grid(1).grid = &grid1;
    host.grids = {&grid0, &grid1};
    Place(0, 3);
    Place(1, 0);
  }
  // The editor placed on a row, as the panels do.
  void Place(int16_t i, int32_t row) {
    GridEditState& g = p.Grid(i);
    g.current = row;
    g.grid->editorRow = row;
    g.editorText = TrimLeadingBlanks(g.grid->Value(row));
  }
  // The user clicks another row of grid i: leave-cell, the row set.
  void MoveTo(int16_t i, int32_t row) {
    p.LeaveCell(i);
    p.Grid(i).current = row;
  }

  PropertyGrid grid0, grid1;
  RecordingHost host;
  GridEditProtocol p{host};
};

TEST_F(GridEditTest, NothingPendingSendsNothingButClosesTheLists) {
  p.Grid(0).listOpen = true;
  // A colour cell's three leading blanks are not an edit.
  Place(1, 2);
  EXPECT_EQ(p.LostAllEditCheck(), 0);
  EXPECT_EQ(host.calls, std::vector<QString>{QStringLiteral("ListHide 0")});
  EXPECT_FALSE(p.Grid(0).listOpen);
}

TEST_F(GridEditTest, CaseACommitsTheTypedValueAndShowsTheReturnedText) {
  p.Grid(0).editorText = QStringLiteral("35.68");
  host.stored = QStringLiteral("35.68");
  EXPECT_EQ(p.LostAllEditCheck(), 0);
  EXPECT_EQ(host.calls, std::vector<QString>{QStringLiteral("DataSet 0 3 35.68")});
  EXPECT_EQ(p.Grid(0).editorText, QStringLiteral("35.68"));
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(GridEditTest, CaseARefusalRestoresTheCellAndCancels) {
  p.Grid(0).editorText = QStringLiteral("abc");
  EXPECT_EQ(p.LostAllEditCheck(), -1);
  EXPECT_EQ(host.messages, std::vector<QString>{QStringLiteral("データ（実数型）が不正です。")});
  EXPECT_EQ(p.Grid(0).editorText, QStringLiteral("35"));
  EXPECT_EQ(host.frmBarTag, 1);
  EXPECT_EQ(host.calls, std::vector<QString>{QStringLiteral("PanelFocus 0")});
  // Nothing is pending any more: the next check lets the caller go on.
  EXPECT_EQ(p.LostAllEditCheck(), 0);
}

TEST_F(GridEditTest, ARefusalUnderAnotherWindowLetsTheCallerGoOn) {
  host.otherAbove = true;
  p.Grid(0).editorText = QStringLiteral("abc");
  EXPECT_EQ(p.LostAllEditCheck(), 0);
  EXPECT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(p.Grid(0).editorText, QStringLiteral("35"));
  EXPECT_EQ(host.calls, std::vector<QString>{QStringLiteral("DocFocus")});
}

TEST_F(GridEditTest, CaseBCommitsForTheEditedRowAndShowsTheNewRow) {
  p.Grid(0).editorText = QStringLiteral("36");
  MoveTo(0, 1);
  EXPECT_TRUE(p.HasPendingEdit(0));
  EXPECT_EQ(p.LostAllEditCheck(), 0);
  EXPECT_EQ(host.calls, std::vector<QString>{QStringLiteral("DataSet 0 3 36")});
  EXPECT_EQ(p.Grid(0).pendingText, QStringLiteral("36"));
  EXPECT_EQ(p.Grid(0).editorText, QStringLiteral("139.75"));
}

TEST_F(GridEditTest, CaseBRefusalReturnsToTheEditedRow) {
  p.Grid(0).editorText = QStringLiteral("x");
  MoveTo(0, 1);
  EXPECT_EQ(p.LostAllEditCheck(), -1);
  EXPECT_EQ(p.Grid(0).current, 3);
  EXPECT_EQ(p.Grid(0).editorText, QStringLiteral("35"));
  EXPECT_EQ(host.calls, (std::vector<QString>{QStringLiteral("Row 0 3"), QStringLiteral("PanelFocus 0")}));
  EXPECT_EQ(host.messages.size(), 1u);
}

TEST_F(GridEditTest, CaseBWithTheStoredTextShowsTheNewRowOnly) {
  MoveTo(0, 1);
  p.Grid(0).editorText = QStringLiteral("35");  // the edited row's own value, still in the editor
  EXPECT_EQ(p.GridEditCommit(0), 0);
  EXPECT_TRUE(host.calls.empty());
  EXPECT_EQ(p.Grid(0).editorText, QStringLiteral("139.75"));
}

TEST_F(GridEditTest, BothGridsPendingCommitGridZeroFirst) {
  p.Grid(0).editorText = QStringLiteral("35.5");
  p.Grid(1).editorText = QStringLiteral("Site");
  EXPECT_EQ(p.LostAllEditCheck(), 0);
  EXPECT_EQ(host.calls, std::vector<QString>{QStringLiteral("DataSet 0 3 35.5")});
  EXPECT_EQ(p.LostAllEditCheck(), 0);
  EXPECT_EQ(host.calls.back(), QStringLiteral("DataSet 1 0 Site"));
}

TEST_F(GridEditTest, ChoiceRowsGoToTheListOperations) {
  // A value list's entry.
  Place(0, 0);
  p.Grid(0).listOpen = true;
  p.Grid(0).editorText = QStringLiteral("1 - 真北から1度");
  EXPECT_EQ(p.GridEditCommit(0), 0);
  EXPECT_EQ(host.calls, (std::vector<QString>{QStringLiteral("ListHide 0"), QStringLiteral("FgSelectList 0 0")}));
  EXPECT_EQ(p.Grid(0).editorText, QStringLiteral("0 - 真北"));  // the cell again, as the window rewrote it
  host.calls.clear();

  // A palette colour.
  Place(1, 2);
  p.Grid(1).editorText = QStringLiteral("&H0000FF");
  EXPECT_EQ(p.GridEditCommit(1), 0);
  EXPECT_EQ(host.calls, std::vector<QString>{QStringLiteral("ColorSelect 1 2")});
  host.calls.clear();

  // The layer display list: only a mouse click in it applies it.
  Place(1, 1);
  p.Grid(1).layerListOpen = true;
  EXPECT_EQ(p.GridEditCommit(1), 0);
  EXPECT_TRUE(host.calls.empty());
  p.Grid(1).layerListChanged = true;
  EXPECT_EQ(p.GridEditCommit(1), 0);
  EXPECT_EQ(host.calls, (std::vector<QString>{QStringLiteral("ListHide 2"), QStringLiteral("DispSelect 1")}));
  EXPECT_FALSE(p.Grid(1).layerListChanged);
}

}  // namespace
}  // namespace hgn
