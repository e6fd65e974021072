// The stacking-order and cut operations of the drawing window on the real
// main window, run by name as the menus and palettes run them.
#include <gtest/gtest.h>

#include <vector>

#include <QApplication>
#include <QMdiArea>
#include <QTest>
#include <QToolButton>

#include "model/tables.h"
#include "ui/document/doc_window.h"
#include "ui/mainwindow/main_palettes.h"
#include "ui/mainwindow/main_window.h"
#include "ui/support/main_window_fixture.h"

namespace hgn {
namespace {

class ArrangeOpsTest : public testing::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    main->Panels().DockBarPalettes();
    QApplication::processEvents();
    doc = static_cast<GRPFrm*>(main->NewDocWindow());
    ASSERT_NE(doc, nullptr);
    main->Area()->setActiveSubWindow(doc->SubWindow());
    QApplication::processEvents();
  }
  // A line keyed in with the line tool; it becomes the selection.
  void KeyLine() {
    QToolButton* tool = main->Palettes().Tool(kKindLine);
    QTest::mouseClick(tool, Qt::LeftButton);
    QTest::keyClick(tool, Qt::Key_Return);
    QApplication::processEvents();
  }
  int64_t Int(const std::string& table, int64_t pos, const std::string& field) {
    auto rs = doc->WorkDB().OpenTable(table);
    if (!rs.ok() || !rs->MoveTo(pos).ok()) return -99999;
    return rs->Int16(field).value_or(-9999);
  }
  std::vector<int64_t> ListDms() {
    std::vector<int64_t> out;
    auto rs = doc->WorkDB().OpenTable(LBTable(doc->nowLayer()));
    if (!rs.ok()) return out;
    const int64_t n = rs->RecordCount().value_or(0);
    for (int64_t p = 1; p < n; ++p) out.push_back(Int(LBTable(doc->nowLayer()), p, "Dms"));
    return out;
  }
  GRPFrm* doc = nullptr;
};

TEST_F(ArrangeOpsTest, SendToBackAndBringToFrontReorderTheLayersList) {
  for (const char* name : {"MoveLB", "CrossCut", "PlaneCut"})
    EXPECT_TRUE(doc->Operations().Has(QString::fromLatin1(name))) << name;
  KeyLine();
  KeyLine();
  KeyLine();
  const std::vector<int64_t> before = ListDms();
  ASSERT_EQ(before.size(), 3u);
  doc->SetDBChanged(false);
  OpArgs back;
  back.N = 1;  // the last keyed line, selected, to the back
  ASSERT_TRUE(doc->Operations().Run(QStringLiteral("MoveLB"), back));
  EXPECT_EQ(ListDms(), (std::vector<int64_t>{before[2], before[0], before[1]}));
  EXPECT_EQ(Int("FcsObj", 0, "Lns"), 1);
  EXPECT_TRUE(doc->DBChanged());
  EXPECT_EQ(doc->UndoRec()[1], -1);  // nothing to undo
  OpArgs front;
  front.N = 0;
  ASSERT_TRUE(doc->Operations().Run(QStringLiteral("MoveLB"), front));
  EXPECT_EQ(ListDms(), before);
  EXPECT_EQ(Int("FcsObj", 0, "Lns"), 3);
}

TEST_F(ArrangeOpsTest, CutsOfAPairThatCannotBeCutChangeNothing) {
  KeyLine();  // one line selected: no pair
  doc->SetDBChanged(false);
  OpArgs a;
  ASSERT_TRUE(doc->Operations().Run(QStringLiteral("CrossCut"), a));
  ASSERT_TRUE(doc->Operations().Run(QStringLiteral("PlaneCut"), a));
  EXPECT_FALSE(doc->DBChanged());
}

}  // namespace
}  // namespace hgn
