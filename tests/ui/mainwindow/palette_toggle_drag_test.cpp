// The style and alignment toggles of the edit palette turn over at the
// release of the press that started on them, wherever the pointer is then,
// as the command buttons run theirs: dragging off a button does not cancel it.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include <QApplication>
#include <QMdiArea>
#include <QTest>
#include <QToolButton>

#include "ui/document/doc_window.h"
#include "ui/mainwindow/main_palettes.h"
#include "ui/mainwindow/main_window.h"
#include "ui/support/main_window_fixture.h"

namespace hgn {
namespace {

class PaletteToggleDrag : public testing::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    main->Panels().DockBarPalettes();
    QApplication::processEvents();
  }
  MainPalettes& Pal() { return main->Palettes(); }
};

TEST_F(PaletteToggleDrag, ATogglePressedAndReleasedOffItStillTurnsOver) {
  auto* doc = static_cast<GRPFrm*>(main->NewDocWindow());
  ASSERT_NE(doc, nullptr);
  QApplication::processEvents();
  auto styles = std::make_shared<std::vector<std::pair<int, bool>>>();
  auto aligns = std::make_shared<std::vector<int>>();
  OperationTable& ops = doc->Operations();
  ops.Add(QStringLiteral("FontCheck"), [](OpArgs& a) {
    a.Text = QStringLiteral("IPAPGothic");
    a.N = 0;
    a.Value = 10.5f;
  });
  ops.Add(QStringLiteral("AlignCheck"), [](OpArgs& a) { a.N = 0; });
  ops.Add(QStringLiteral("NewStySet"), [styles](OpArgs& a) { styles->emplace_back(a.N, a.Flag); });
  ops.Add(QStringLiteral("NewAlgSet"), [aligns](OpArgs& a) { aligns->push_back(a.N); });
  main->Area()->setActiveSubWindow(doc->SubWindow());
  QApplication::processEvents();
  Pal().EButtonReset();
  ASSERT_EQ(Pal().EditValue(1), 0);
  ASSERT_EQ(Pal().EditValue(3), 1);
  const QPoint away(200, 60);  // well off the 23 x 22 button
  // Italic: pressed, dragged off, released: on.
  QTest::mousePress(Pal().EButton(1), Qt::LeftButton);
  QTest::mouseRelease(Pal().EButton(1), Qt::LeftButton, {}, away);
  EXPECT_EQ(Pal().EditValue(1), 1);
  EXPECT_TRUE(Pal().EButton(1)->isChecked());
  // Right alignment the same way: on, the others off.
  QTest::mousePress(Pal().EButton(5), Qt::LeftButton);
  QTest::mouseRelease(Pal().EButton(5), Qt::LeftButton, {}, away);
  EXPECT_EQ(Pal().EditValue(3), 0);
  EXPECT_EQ(Pal().EditValue(5), 1);
  EXPECT_EQ(*styles, (std::vector<std::pair<int, bool>>{{1, true}}));
  EXPECT_EQ(*aligns, (std::vector<int>{2}));
  // A release on the button itself still turns it over once, not twice.
  QTest::mouseClick(Pal().EButton(1), Qt::LeftButton);
  EXPECT_EQ(Pal().EditValue(1), 0);
  EXPECT_EQ(styles->size(), 2u);
}

}  // namespace
}  // namespace hgn
