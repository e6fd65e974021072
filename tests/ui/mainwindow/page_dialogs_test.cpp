// The zoom and scale dialogs on the real main window: opened through the
// drawing window's PageSelect as the layer grid opens them, answered as a
// user would, and checked on the window, the layer row and the flags.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "dialogs/zoom_scale_dialogs.h"
#include "geometry/coords.h"
#include "model/kind_rows.h"
#include "ui/document/doc_window.h"
#include "ui/mainwindow/main_window.h"
#include "ui/support/fake_shell.h"

namespace hgn {
namespace {

using testing::FakeShell;

class PageDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = Conv();
    QString error;
    main = FrmMDI::Create(shell, error);
    ASSERT_NE(main, nullptr) << error.toStdString();
    main->resize(1000, 700);
    main->show();
    doc = static_cast<GRPFrm*>(main->NewDocWindow());
    ASSERT_NE(doc, nullptr);
  }
  void TearDown() override {
    // Nothing to save: the window closes without asking.
    doc->SetDBChanged(false);
    main->close();
    delete main;
    Conv() = saved_;
  }

  // Opens page dialog `kind` and, once it is up, chooses option `option`
  // (typing `typed` into the user box when given) and clicks OK.
  template <class Dialog>
  void Answer(int16_t kind, int option, const char* typed = nullptr) {
    bool answered = false;
    QTimer::singleShot(0, main, [&] {
      auto* d = main->findChild<Dialog*>();
      ASSERT_NE(d, nullptr);
      ASSERT_TRUE(d->isVisible());
      QApplication::setActiveWindow(d);
      ASSERT_TRUE(QTest::qWaitForWindowActive(d));
      d->OptionButton(option)->setFocus(Qt::MouseFocusReason);
      if (typed != nullptr) {
        d->UserBox()->selectAll();
        QTest::keyClicks(d->UserBox(), typed);
      }
      QTest::mouseClick(d->OkButton(), Qt::LeftButton);
      answered = true;
    });
    OpArgs args;
    args.N = kind;
    ASSERT_TRUE(doc->Operations().Run(QStringLiteral("PageSelect"), args));
    EXPECT_TRUE(answered);
  }

  int16_t LayerInt(const char* field) {
    auto rs = OpenLayerRow(doc->WorkDB(), doc->nowLayer());
    EXPECT_TRUE(rs.ok());
    return rs->Int16(field).value();
  }

  FakeShell shell;
  FrmMDI* main = nullptr;
  GRPFrm* doc = nullptr;
  ConvState saved_;
};

TEST_F(PageDialogTest, ZoomTo200PercentLaysTheWindowOutAgain) {
  // 100 % first, then 200 %: the sheet is drawn twice as wide.
  Answer<ZmFrm>(1, 4);
  EXPECT_EQ(LayerInt("LayerZoom"), 4);
  const int w100 = doc->SheetRect().width();
  Answer<ZmFrm>(1, 5);
  EXPECT_EQ(LayerInt("LayerZoom"), 5);
  EXPECT_NEAR(doc->SheetRect().width(), 2 * w100, 2);
  // A zoom is not a change of the document.
  EXPECT_FALSE(doc->DBChanged());
  // The user percentage: slot 7 follows it.
  Answer<ZmFrm>(1, 7, "150");
  EXPECT_EQ(LayerInt("LayerZoom"), 7);
  EXPECT_EQ(LayerInt("Zm7"), 150);
  EXPECT_EQ(shell.Sheet().ZoomSteps[7], 150);
  EXPECT_NEAR(doc->SheetRect().width(), 1.5 * w100, 2);
  // Only one dialog of each kind is ever made.
  EXPECT_EQ(main->findChildren<ZmFrm*>().size(), 1);
}

TEST_F(PageDialogTest, ScaleTo500ChangesTheLayerAndDiscardsUndo) {
  ASSERT_FALSE(doc->DBChanged());
  const int16_t sy6 = LayerInt("Sy6");
  Answer<SclFrm>(0, 5);
  EXPECT_EQ(LayerInt("LayerScale"), 500);
  EXPECT_EQ(LayerInt("Sy6"), sy6);
  EXPECT_EQ(Conv().LayerScale, 500);
  EXPECT_TRUE(doc->DBChanged());
  EXPECT_EQ(doc->UndoRec()[1], -1);
  // Confirmed unchanged: nothing happens.
  doc->SetDBChanged(false);
  Answer<SclFrm>(0, 5);
  EXPECT_FALSE(doc->DBChanged());
  // A user denominator.
  Answer<SclFrm>(0, 6, "300");
  EXPECT_EQ(LayerInt("LayerScale"), 300);
  EXPECT_EQ(LayerInt("Sy6"), 300);
}

}  // namespace
}  // namespace hgn
