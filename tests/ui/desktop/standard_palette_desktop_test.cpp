// The standard palette on the started program: its fourth button, the one
// with the tip "印刷", runs the File row that writes the current layer as an
// enhanced metafile (as Ctrl+P does), through the program's save dialog; it
// does not print.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "dialogs/file_dialog.h"
#include "dialogs/print_dialog.h"
#include "platform/db/db.h"
#include "ui/desktop/desktop_fixture.h"
#include "ui/desktop/spool_printer.h"

namespace hgn {
namespace {

class StandardPaletteDesktop : public testing::AnsweringProgram {};

TEST_F(StandardPaletteDesktop, TheFourthButtonWritesTheLayerAsAMetafile) {
  // A printer that would take a job, so that the print command, were it run,
  // would come up with its dialog rather than a message.
  testing::SpoolPrinter printer;
  QString printDialog;
  WhenActive<PrnFrm>([&](PrnFrm& d) {
    printDialog = d.windowTitle();
    x.Click(d.Command(1));  // Cancel
  });
  QToolButton* button = main_->Palettes().MButton(3);
  EXPECT_EQ(button->toolTip(), QStringLiteral("印刷"));
  HGN_WAIT_FOR(button->isEnabled(), "the fourth button is not enabled with a drawing open");
  const QDir desk(places_.desktop);
  for (const char* name : {"layer-a", "layer-b"}) {
    SCOPED_TRACE(name);
    QString caption;
    QString kinds;
    bool answered = false;
    WhenActive<OpnFrm>(
        [&](OpnFrm& d) {
          caption = d.windowTitle();
          kinds = d.Pattern();
          x.Click(d.ToolButton(4));  // the desktop
          HGN_WAIT_FOR(d.nowDir() == filedlg::kDesktopKey, "the desktop did not open");
          TypeOver(d.NameBox(), QString::fromUtf8(name));
          HGN_WAIT_FOR(d.NameBox()->text() == QString::fromUtf8(name), "typed: " + d.NameBox()->text().toStdString());
          x.Click(d.OkButton());
        },
        &answered);
    ASSERT_TRUE(ClickUncovered(button)) << "the standard palette stays covered";
    HGN_WAIT_FOR(answered || !messages_.isEmpty() || !printDialog.isEmpty(),
                 "neither the save dialog nor a message came up: " + messages_.join(u'|').toStdString());
    ASSERT_TRUE(printDialog.isEmpty()) << "the button opened " << printDialog.toStdString();
    ASSERT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(caption, QStringLiteral("ﾌｧｲﾙ名を付けて保存"));
    EXPECT_TRUE(kinds.contains(QStringLiteral("emf"))) << "the file kind: " << kinds.toStdString();
    HGN_WAIT_FOR(testing::ActiveOf<OpnFrm>() == nullptr, "the save dialog stayed open");
    const QString file = desk.filePath(QString::fromUtf8(name) + QStringLiteral(".emf"));
    HGN_EXPECT_WAIT_FOR(QFileInfo(file).size() > 0,
                        "no metafile was written: " + desk.entryList().join(u'|').toStdString());
  }
  x.Settle();
  EXPECT_TRUE(printDialog.isEmpty()) << "the button opened " << printDialog.toStdString();
  EXPECT_EQ(printer.jobs, 0) << "the button printed";
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
}

// A press on a disabled button of the standard or edit palette, or on the
// palette's bare surface, leaves a pending edit of the project window's grid
// open with the focus back in its editor: nothing is stored until Return.
TEST_F(StandardPaletteDesktop, APressOnADisabledButtonOrThePaletteLeavesTheGridEditOpen) {
  MainPalettes& pal = main_->Palettes();
  auto firstDisabled = [](auto button, int count) -> QWidget* {
    for (int i = 0; i < count; ++i)
      if (QToolButton* b = button(i); b != nullptr && b->isVisible() && !b->isEnabled()) return b;
    return nullptr;
  };
  QWidget* standard = firstDisabled([&](int i) { return pal.MButton(i); }, 16);
  QWidget* edit = firstDisabled([&](int i) { return pal.EButton(i); }, 18);
  ASSERT_NE(standard, nullptr) << "no disabled standard button on a new drawing";
  ASSERT_NE(edit, nullptr) << "no disabled edit button on a new drawing";
  PaletteBar* bar = pal.Bar(0);
  // A point of the standard palette that no button or cell covers.
  QPoint bare(-1, -1);
  for (int x0 = bar->width() - 2; x0 > 0 && bare.x() < 0; --x0) {
    const QPoint at(x0, bar->height() / 2);
    if (bar->childAt(at) == nullptr) bare = at;
  }
  ASSERT_GE(bare.x(), 0) << "the standard palette has no bare surface";
  struct Case {
    const char* what;
    std::function<void()> press;
    const char* typed;
  };
  const Case cases[] = {
      {"a disabled standard button", [&] { ASSERT_TRUE(ClickUncovered(standard)); }, "Osaka"},
      {"a disabled edit button", [&] { ASSERT_TRUE(ClickUncovered(edit)); }, "Kobe"},
      {"the palette's surface", [&] { x.Click(bar, bare); }, "Nara"},
  };
  auto address = [&] {
    auto v = Work().Scalar("SELECT \"Address\" FROM \"Project\"");
    return v.ok() ? v->asText() : QStringLiteral("?");
  };
  QLineEdit& editor = Grids().Editor(0);
  for (const Case& c : cases) {
    const QString before = address();
    ClickRow(0, QStringLiteral("Address"));
    ASSERT_FALSE(HasFatalFailure()) << c.what;
    TypeOver(&editor, QString::fromUtf8(c.typed));
    HGN_WAIT_FOR(editor.text() == QString::fromUtf8(c.typed), c.what);
    c.press();
    HGN_EXPECT_WAIT_FOR(editor.isVisible() && editor.hasFocus(),
                        std::string(c.what) + ": the editor was closed or lost the focus to " +
                            (QApplication::focusWidget() != nullptr ? QApplication::focusWidget()->metaObject()->className()
                                                                    : "nothing"));
    EXPECT_EQ(address(), before) << c.what << ": the edit was stored by the press";
    EXPECT_EQ(editor.text(), QString::fromUtf8(c.typed)) << c.what;
    x.Key(QStringLiteral("Return"));
    HGN_EXPECT_WAIT_FOR(address() == QString::fromUtf8(c.typed), c.what);
  }
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace hgn
