// The standard palette on the started program: its fourth button, the one
// with the tip "印刷", runs the File row that writes the current layer as an
// enhanced metafile, through the program's save dialog.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "dialogs/file_dialog.h"
#include "ui/desktop/desktop_fixture.h"

namespace hgn {
namespace {

class StandardPaletteDesktop : public testing::AnsweringProgram {};

TEST_F(StandardPaletteDesktop, TheFourthButtonWritesTheLayerAsAMetafile) {
  QToolButton* button = main_->Palettes().MButton(3);
  EXPECT_EQ(button->toolTip(), QStringLiteral("印刷"));
  HGN_WAIT_FOR(button->isEnabled(), "the fourth button is not enabled with a drawing open");
  const QDir desk(places_.desktop);
  QString caption;
  bool answered = false;
  WhenActive<OpnFrm>(
      [&](OpnFrm& d) {
        caption = d.windowTitle();
        x.Click(d.ToolButton(4));  // the desktop
        HGN_WAIT_FOR(d.nowDir() == filedlg::kDesktopKey, "the desktop did not open");
        TypeOver(d.NameBox(), QStringLiteral("layer1"));
        HGN_WAIT_FOR(d.NameBox()->text() == QStringLiteral("layer1"), "typed: " + d.NameBox()->text().toStdString());
        x.Click(d.OkButton());
      },
      &answered);
  ASSERT_TRUE(ClickUncovered(button)) << "the standard palette stays covered";
  HGN_WAIT_FOR(answered || !messages_.isEmpty(),
               "neither the save dialog nor a message came up: " + messages_.join(u'|').toStdString());
  ASSERT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(caption, QStringLiteral("ﾌｧｲﾙ名を付けて保存"));
  HGN_WAIT_FOR(testing::ActiveOf<OpnFrm>() == nullptr, "the save dialog stayed open");
  HGN_EXPECT_WAIT_FOR(QFileInfo(desk.filePath(QStringLiteral("layer1.emf"))).size() > 0,
                      "no metafile was written: " + desk.entryList().join(u'|').toStdString());
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace hgn
