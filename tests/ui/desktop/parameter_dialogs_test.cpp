// The parameter dialogs of the started program confirmed as a user confirms
// them: opened from the menu bar with the mouse, typed into, OK clicked; what
// they ask for is what is stored.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QRadioButton>

#include <cmath>

#include <QTableWidget>
#include <QToolButton>

#include "dialogs/arrange_dialogs.h"
#include "dialogs/move_dialog.h"
#include "dialogs/paste_dialog.h"
#include "dialogs/style_dialogs.h"
#include "dialogs/zoom_scale_dialogs.h"
#include "model/kind_rows.h"
#include "model/rowaccess.h"
#include "ui/desktop/desktop_fixture.h"
#include "ui/mainwindow/grid_panels.h"
#include "ui/mainwindow/main_palettes.h"

namespace hgn {
namespace {

// Each test selects or copies, opens a dialog through the real menus or a page button, and lets an
// answer registered beforehand type and click in it. The results are then read back from the
// stored rows, and in places from the windows that show them. The tests share one line, laid by
// SetUp, whose row number is what P and the table checks go by.
class ParameterDialogs : public testing::DesktopProgram {
 protected:
  void SetUp() override {
    DesktopProgram::SetUp();
    // A fatal assertion in the base SetUp returns from that function only, so without this check
    // the lines below would run on a program that did not start.
    if (HasFatalFailure()) return;
    ASSERT_NE(doc, nullptr);
    line = AddObject(2, {{"Pt(1)_X", 0.0f}, {"Pt(1)_Y", 0.0f}, {"Pt(2)_X", 10000.0f}, {"Pt(2)_Y", -5000.0f}}).first;
    Shown();
  }
  // End i of the line as a pair (x, y), read from the row at each call: a value wanted from before
  // a dialog has to be kept in a variable first.
  std::pair<float, float> P(int i) {
    const std::string n = std::to_string(i);
    return {Field(2, line, ("Pt(" + n + ")_X").c_str()), Field(2, line, ("Pt(" + n + ")_Y").c_str())};
  }
  // The assertion ends this helper alone; the calling test runs on after a failure.
  void SelectAll() { ASSERT_TRUE(Menu(QStringLiteral("編集"), QStringLiteral("すべて選択"))); }
  // Opens a row of a menu and answers its dialog D; waits until it is gone.
  template <class D>
  void Confirm(const QString& menu, const QString& row, std::function<void(D&)> answer) {
    bool answered = false;
    // Registered before the row is chosen, so that the answer is in place when the dialog comes
    // up.
    WhenActive<D>(answer, &answered);
    ASSERT_TRUE(Menu(menu, row));
    // Both halves are needed: no active dialog is also the state before it opens, and the flag
    // alone does not tell that the dialog has closed.
    HGN_WAIT_FOR(answered && testing::ActiveOf<D>() == nullptr, "the dialog was not answered");
  }
  // The layer window's row of the caption clicked, then its page button.
  void PageButtonOf(const QString& caption) {
    GridPanels& grids = main_->Palettes().Grids();
    QTableWidget& table = grids.ObjectTable();
    // A caption that is not in the grid gives a negative row, which must stop here, before it is
    // used to fetch an item.
    const int row = grids.ObjectGrid().RowOf(caption);
    ASSERT_GE(row, 0) << caption.toStdString();
    // A row scrolled out of sight has its rectangle outside the viewport, where the click below
    // would miss it.
    table.scrollToItem(table.item(row, 0));
    // After a dialog the layer window takes the focus back first.
    HGN_WAIT_FOR(QApplication::activeModalWidget() == nullptr && QApplication::activeWindow() != nullptr,
                 "no window is active");
    // visualItemRect answers in the viewport's coordinates, hence the click on the viewport and
    // not on the table.
    x.Click(table.viewport(), table.visualItemRect(table.item(row, 0)).center());
    // The current row is checked too, as a button that is visible might still belong to the row
    // chosen before.
    HGN_WAIT_FOR(grids.PageButton().isVisible() && table.currentRow() == row, "the row shows no page button");
    x.Click(&grids.PageButton());
  }
  // Gives -1 both for a layer row that does not open and for a field without a value, so a
  // comparison with an expected positive number fails. EXPECT is used because ASSERT cannot stand
  // in a function that returns a value.
  int16_t LayerInt(const char* field) {
    auto rs = OpenLayerRow(Work(), doc->nowLayer());
    EXPECT_TRUE(rs.ok());
    return rs.ok() ? rs->Int16(field).value_or(-1) : int16_t{-1};
  }
  int16_t line = 0;
};

TEST_F(ParameterDialogs, MoveByTypedOffsetMovesTheSelectionAndOneInstanceServesEveryOpening) {
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(Menu(QStringLiteral("編集"), QStringLiteral("すべて選択")));
    // Declared inside the loop, so the second round waits for its own answer.
    bool answered = false;
    WhenActive<MoveFrm>(
        [this](MoveFrm& d) {
          TypeOver(d.Box(0), QStringLiteral("5000"));
          // Typed with a thousands separator; the checks below take it as -2000.
          TypeOver(d.Box(1), QStringLiteral("-2,000"));
          Shot(QStringLiteral("move-dialog"));
          x.Click(d.OkButton());
        },
        &answered);
    ASSERT_TRUE(Menu(QStringLiteral("変形"), QStringLiteral("移動")));
    HGN_WAIT_FOR(answered && testing::ActiveOf<MoveFrm>() == nullptr, "the move dialog was not answered");
    if (round == 0) Shot(QStringLiteral("move-after"));
    // The moves add up: the first end is at (5000, -2000) after the first round and at (10000,
    // -4000) after the second.
    const float dx = 5000.0f * static_cast<float>(round + 1);
    const float dy = -2000.0f * static_cast<float>(round + 1);
    // Within the round trip through window units (a few thousandths).
    EXPECT_NEAR(P(1).first, dx, 0.01f);
    EXPECT_NEAR(P(1).second, dy, 0.01f);
    EXPECT_NEAR(P(2).first, 10000.0f + dx, 0.01f);
    EXPECT_NEAR(P(2).second, -5000.0f + dy, 0.01f);
  }
  EXPECT_EQ(testing::CountOf<MoveFrm>(), 1);
}

// The program's pi, as its transforms turn by it.
constexpr double kPi = 3.14159;

TEST_F(ParameterDialogs, FlipRotateAndScaleDoWhatTheirOkAsks) {
  // The line (0, 0)-(10000, -5000) turns about its middle (5000, -2500).
  SelectAll();
  Confirm<RolFrm>(QStringLiteral("変形"), QStringLiteral("反転/回転"), [this](RolFrm& d) {
    x.Click(d.Option(0));  // a horizontal flip
    x.Click(d.OkButton());
  });
  // The flip mirrors x about 5000, so 0 and 10000 change places and y stays.
  EXPECT_NEAR(P(1).first, 10000.0f, 0.01f);
  EXPECT_NEAR(P(1).second, 0.0f, 0.01f);
  EXPECT_NEAR(P(2).first, 0.0f, 0.01f);
  EXPECT_NEAR(P(2).second, -5000.0f, 0.01f);

  // The selection made at the start of the test has to last through all three dialogs; it is not
  // made again.
  Confirm<RolFrm>(QStringLiteral("変形"), QStringLiteral("反転/回転"), [this](RolFrm& d) {
    x.Click(d.Option(4));  // by an angle
    TypeOver(d.AngleBox(), QStringLiteral("30"));
    Shot(QStringLiteral("rotate-dialog"));
    x.Click(d.OkButton());
  });
  Shot(QStringLiteral("rotate-after"));
  // Rounded to float first, then used in double for the expected places.
  const double a = static_cast<float>(30.0 * kPi / 180.0);
  auto turned = [a](double px, double py) {
    const double dx = px - 5000.0, dy = py + 2500.0;
    return std::pair<double, double>{5000.0 + dx * std::cos(a) - dy * std::sin(a),
                                     -2500.0 + dx * std::sin(a) + dy * std::cos(a)};
  };
  // The ends as the flip left them. By 30 degrees the first goes to about (8080, 2165), the second
  // to about (1920, -7165).
  const auto want1 = turned(10000.0, 0.0);
  const auto want2 = turned(0.0, -5000.0);
  EXPECT_NEAR(P(1).first, want1.first, 0.05);
  EXPECT_NEAR(P(1).second, want1.second, 0.05);
  EXPECT_NEAR(P(2).first, want2.first, 0.05);
  EXPECT_NEAR(P(2).second, want2.second, 0.05);

  // Halved across the vertical line through the middle.
  const auto before1 = P(1);
  const auto before2 = P(2);
  Confirm<ArgFrm>(QStringLiteral("変形"), QStringLiteral("縮小/拡大"), [this](ArgFrm& d) {
    x.Click(d.Option(0));
    TypeOver(d.Box(0), QStringLiteral("50"));
    Shot(QStringLiteral("scale-selection-dialog"));
    x.Click(d.OkButton());
  });
  Shot(QStringLiteral("scale-selection-after"));
  // Measured from the stored ends, so the rotation's rounding does not count here: x of about 8080
  // becomes about 6540, while y is kept.
  EXPECT_NEAR(P(1).first, 5000.0f + (before1.first - 5000.0f) / 2, 0.05f);
  EXPECT_NEAR(P(1).second, before1.second, 0.05f);
  EXPECT_NEAR(P(2).first, 5000.0f + (before2.first - 5000.0f) / 2, 0.05f);
  EXPECT_NEAR(P(2).second, before2.second, 0.05f);
  EXPECT_EQ(testing::CountOf<RolFrm>(), 1);
  EXPECT_EQ(testing::CountOf<ArgFrm>(), 1);
}

TEST_F(ParameterDialogs, TheLineStyleDialogsWidthIsStored) {
  SelectAll();
  Confirm<SenFrm>(QStringLiteral("書式"), QStringLiteral("線種"), [this](SenFrm& d) {
    TypeOver(d.WidthBox(), QStringLiteral("3"));
    Shot(QStringLiteral("line-style-dialog"));
    x.Click(d.OkButton());
  });
  Shot(QStringLiteral("line-style-after"));
  auto rs = Work().OpenTable("Line");
  ASSERT_TRUE(rs.ok() && rs->MoveTo(line).ok());
  EXPECT_EQ(rs->Int16("BWidth").value_or(-1), 3);
}

TEST_F(ParameterDialogs, TheConditionalPasteLaysCopiesAtTheTypedOffsets) {
  SelectAll();
  ASSERT_TRUE(Menu(QStringLiteral("編集"), QStringLiteral("ｺﾋﾟｰ")));
  Confirm<PstFrm>(QStringLiteral("編集"), QStringLiteral("条件付き貼り付け"), [this](PstFrm& d) {
    TypeOver(d.Box(0), QStringLiteral("1,500"));
    TypeOver(d.Box(1), QStringLiteral("-2000"));
    TypeOver(d.CountBox(), QStringLiteral("3"));
    Shot(QStringLiteral("paste-dialog"));
    x.Click(d.OkButton());
  });
  Shot(QStringLiteral("paste-after"));
  // Every shown line: the original and a copy at k x (1500, -2000), k = 1..3.
  std::vector<std::pair<float, float>> starts;
  auto rs = Work().OpenTable("Line");
  ASSERT_TRUE(rs.ok());
  const int32_t n = rs->RecordCount().value();
  for (int16_t i = 1; i < n; ++i) {
    ASSERT_TRUE(rs->MoveTo(i).ok());
    // A row whose flag cannot be read counts as not shown.
    if (!rs->Bool("Disp").value_or(false)) continue;
    starts.emplace_back(rs->Single("Pt(1)_X").value(), rs->Single("Pt(1)_Y").value());
  }
  // Pairs sort by x first, and x grows with k, so index k is the k-th copy whatever row it was
  // stored in: (0, 0), (1500, -2000), (3000, -4000), (4500, -6000).
  std::sort(starts.begin(), starts.end());
  // Fatal, because the loop below indexes four entries.
  ASSERT_EQ(starts.size(), 4u);
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR(starts[static_cast<size_t>(k)].first, 1500.0f * static_cast<float>(k), 0.01f);
    EXPECT_NEAR(starts[static_cast<size_t>(k)].second, -2000.0f * static_cast<float>(k), 0.01f);
  }
  EXPECT_EQ(testing::CountOf<PstFrm>(), 1);
}

TEST_F(ParameterDialogs, TheScaleAndZoomDialogsSetTheLayersScaleAndZoom) {
  bool answered = false;
  // Written out instead of using Confirm, which opens its dialog from a menu; this one opens from
  // a page button.
  WhenActive<SclFrm>(
      [this](SclFrm& d) {
        x.Click(d.OptionButton(6));  // the user's scale
        TypeOver(d.UserBox(), QStringLiteral("300"));
        Shot(QStringLiteral("layer-scale-dialog"));
        x.Click(d.OkButton());
      },
      &answered);
  PageButtonOf(QStringLiteral("Scale"));
  HGN_WAIT_FOR(answered && testing::ActiveOf<SclFrm>() == nullptr, "the scale dialog was not answered");
  EXPECT_EQ(LayerInt("Sy6"), 300);
  EXPECT_EQ(LayerInt("LayerScale"), 300);  // the layer is at 1/300
  // What the layer window shows of it: the scale row and the layer tab's tip.
  GridPanels& grids = main_->Palettes().Grids();
  const int scaleRow = grids.ObjectGrid().RowOf(QStringLiteral("Scale"));
  ASSERT_GE(scaleRow, 0);
  EXPECT_EQ(grids.ObjectTable().item(scaleRow, 1)->text(), QStringLiteral("1/300"));
  EXPECT_EQ(grids.Editor(1).text(), QStringLiteral("1/300"));
  QTabBar& tabs = grids.LayerTabs();
  EXPECT_TRUE(tabs.tabToolTip(tabs.currentIndex()).endsWith(QStringLiteral("  1/300")))
      << tabs.tabToolTip(tabs.currentIndex()).toStdString();

  // Still true from the scale dialog; left so, the wait below could pass before the zoom dialog
  // had opened.
  answered = false;
  WhenActive<ZmFrm>(
      [this](ZmFrm& d) {
        x.Click(d.OptionButton(7));  // the user's zoom
        TypeOver(d.UserBox(), QStringLiteral("150"));
        Shot(QStringLiteral("zoom-dialog"));
        x.Click(d.OkButton());
      },
      &answered);
  PageButtonOf(QStringLiteral("Zoom"));
  HGN_WAIT_FOR(answered && testing::ActiveOf<ZmFrm>() == nullptr, "the zoom dialog was not answered");
  Shot(QStringLiteral("zoom-after"));
  EXPECT_EQ(LayerInt("Zm7"), 150);
  // Unlike LayerScale, which holds the scale number itself, this field holds the chosen option's
  // index; the 150 typed is in Zm7.
  EXPECT_EQ(LayerInt("LayerZoom"), 7);
  // The zoom row and its editor, and the edit palette's zoom cell, which
  // shows the same text.
  const int zoomRow = grids.ObjectGrid().RowOf(QStringLiteral("Zoom"));
  ASSERT_GE(zoomRow, 0);
  EXPECT_EQ(grids.ObjectTable().item(zoomRow, 1)->text(), QStringLiteral("150 %"));
  EXPECT_EQ(grids.Editor(1).text(), QStringLiteral("150 %"));
  // The cast gives null if the cell is of another type, so it is checked before its text is asked
  // for.
  auto* zoomCell = dynamic_cast<TextCell*>(main_->Palettes().TxtDai(2));
  ASSERT_NE(zoomCell, nullptr);
  EXPECT_EQ(zoomCell->ShownText(), QStringLiteral("150 %"));
  EXPECT_EQ(testing::CountOf<SclFrm>(), 1);
  EXPECT_EQ(testing::CountOf<ZmFrm>(), 1);
}

}  // namespace
}  // namespace hgn
