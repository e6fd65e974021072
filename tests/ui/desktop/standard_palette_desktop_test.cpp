// The standard palette on the started program: its fourth button, the one
// with the tip "印刷", prints through the print dialog.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include "dialogs/file_dialog.h"
#include "dialogs/print_dialog.h"
#include "platform/db/db.h"
#include "ui/desktop/desktop_fixture.h"
#include "ui/desktop/spool_printer.h"

namespace hgn {
namespace {

class StandardPaletteDesktop : public testing::AnsweringProgram {};

TEST_F(StandardPaletteDesktop, TheFourthButtonOpensThePrintDialog) {
  testing::SpoolPrinter printer;
  QToolButton* button = main_->Palettes().MButton(3);
  EXPECT_EQ(button->toolTip(), QStringLiteral("印刷"));
  HGN_WAIT_FOR(button->isEnabled(), "the fourth button is not enabled with a drawing open");
  QString caption;
  bool answered = false;
  WhenActive<PrnFrm>(
      [&](PrnFrm& d) {
        caption = d.windowTitle();
        x.Click(d.Command(0));  // OK: the current range, all layers
      },
      &answered);
  // A file dialog in its place (the layer's export) is cancelled and fails the test.
  QString fileDialog;
  WhenActive<OpnFrm>([&](OpnFrm& d) {
    fileDialog = d.windowTitle();
    x.Click(d.CancelButton());
  });
  ASSERT_TRUE(ClickUncovered(button)) << "the standard palette stays covered";
  HGN_WAIT_FOR(answered || !messages_.isEmpty() || !fileDialog.isEmpty(),
               "neither the print dialog nor a message came up: " + messages_.join(u'|').toStdString());
  ASSERT_TRUE(fileDialog.isEmpty()) << "the button opened " << fileDialog.toStdString();
  ASSERT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(caption.startsWith(QStringLiteral("印刷 - "))) << caption.toStdString();
  HGN_WAIT_FOR(testing::ActiveOf<PrnFrm>() == nullptr, "the print dialog stayed open");
  HGN_EXPECT_WAIT_FOR(printer.Printed(), "nothing was printed");
  EXPECT_TRUE(QDir(places_.desktop).entryList({QStringLiteral("*.emf")}).isEmpty()) << "a metafile was written";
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
