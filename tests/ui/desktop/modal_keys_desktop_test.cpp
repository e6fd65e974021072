// Where the keys go when a modal window of the started program closes, keys
// and mouse through the X server: back to the control that had them when it
// opened, whichever window it was (a dialog opened by its key, its menu row
// or its palette button, the file dialog, the version box with a message
// over it, the save question, the print dialog), however it was closed
// (Cancel, OK, Esc, the close box), and wherever the keys were (the drawing,
// a grid's cell editor, a grid, the tool palette, the current-object box);
// and where the object list window, no modal window, hands them on as it
// closes. Each walked twice.
// In the drawing the keys act on it again (Delete deletes the current line,
// Tab walks instead of switching the drawing window); in the cell editor its
// whole text is selected, so a digit typed replaces the value.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>

#include "app/message_boxes.h"
#include "app/version_box.h"
#include "dialogs/file_dialog.h"
#include "dialogs/print_dialog.h"
#include "dialogs/style_dialogs.h"
#include "ui/desktop/desktop_fixture.h"
#include "ui/desktop/spool_printer.h"
#include "ui/mainwindow/grid_panels.h"
#include "ui/mainwindow/main_palettes.h"

namespace hgn {
namespace {

// A modal window: what sets up its answer and opens it.
struct Modal {
  std::string name;
  std::function<void()> open;
  // The save question's cancel gives the keys to its drawing window, as the
  // window's closing says, wherever they were.
  bool toDrawing = false;
  // Opened with Alt and a letter: Alt on a grid first hands the keys to its
  // cell editor, where the command then finds them.
  bool alt = false;
};

class ModalKeys : public testing::DesktopProgram {
 protected:
  void SetUp() override {
    DesktopProgram::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_NE(doc, nullptr);
    // A second drawing window, in front, with a line drawn by keys: the line
    // tool chosen on the tool palette and placed, then the arrow again.
    x.Key(QStringLiteral("ctrl+n"));
    HGN_WAIT_FOR(main_->Area()->subWindowList().size() == 2, "no second drawing window");
    GRPFrm* first = doc;
    doc = static_cast<GRPFrm*>(main_->ActiveDocWindow());
    ASSERT_NE(doc, first);
    for (const char* k : {"ctrl+t", "Down", "Return", "ctrl+t", "Up", "Return"}) x.Key(QString::fromLatin1(k));
    HGN_WAIT_FOR(Lines() == 1, "no line was drawn");
    x.Settle();
  }
  int64_t Lines() {
    return Work().Scalar("SELECT count(*) FROM \"LB(1)\" WHERE \"Obj\" = 2 AND \"Dsp\" <> 0").value_or(db::Value()).asInt();
  }
  // The line current and the drawing holding the keys: the drawing clicked
  // where nothing lies, Esc, Tab.
  void LineCurrent() {
    x.Click(FreeDrawingPoint());
    HGN_WAIT_FOR(doc->Zumen()->hasFocus(), "the drawing took no focus");
    x.Key(QStringLiteral("Escape"));
    x.Key(QStringLiteral("Tab"));
    HGN_WAIT_FOR(Grids().ObjectGrid().RowOf(QStringLiteral("BorderWidth")) >= 0, "the line's page is not shown");
    x.Settle();
  }
  // A modal window opened while `w` has the keys, answered; then the keys
  // are where they were, in the same drawing window.
  void Walk(QWidget* w, const Modal& m, QWidget* altPlace) {
    QWidget* back = m.toDrawing ? doc->Zumen() : m.alt && altPlace != nullptr ? altPlace : w;
    HGN_WAIT_FOR(w->hasFocus(), "the place had no keys before the window");
    answered_ = false;
    m.open();
    if (HasFatalFailure()) return;
    HGN_WAIT_FOR(answered_ && QApplication::activeModalWidget() == nullptr, "the window was not answered");
    x.Settle();
    HGN_EXPECT_WAIT_FOR(back->hasFocus() && back->window()->isActiveWindow(),
                        std::string("the keys went to ") +
                            (QApplication::focusWidget() != nullptr ? QApplication::focusWidget()->metaObject()->className()
                                                                    : "nothing"));
    EXPECT_EQ(main_->ActiveDocWindow(), doc) << "another drawing window became the active one";
  }
  // Runs `answer` on the active window of class D; the walk waits for it.
  template <class D>
  void AnswerWith(std::function<void(D&)> answer) {
    WhenActive<D>(
        [this, answer](D& d) {
          answer(d);
          answered_ = true;
        },
        nullptr);
  }
  // Every modal window of the table, each opened and answered one way.
  std::vector<Modal> Modals() {
    std::vector<Modal> m;
    struct Close {
      const char* name;
      std::function<void(SenFrm&)> act;
    };
    const std::vector<Close> closes = {
        {"Cancel", [this](SenFrm& d) { x.Click(d.CancelButton()); }},
        {"OK", [this](SenFrm& d) { x.Click(d.OkButton()); }},
        {"close box", [this](SenFrm& d) { x.CloseByWindowManager(&d); }},
    };
    for (const Close& c : closes) {
      m.push_back({std::string("line dialog by its keys, ") + c.name, [this, c] {
                     AnswerWith<SenFrm>(c.act);
                     x.Key(QStringLiteral("alt+o"));
                     x.Key(QStringLiteral("l"));
                   },
                   false, true});
      m.push_back({std::string("line dialog by its menu row, ") + c.name, [this, c] {
                     AnswerWith<SenFrm>(c.act);
                     ASSERT_TRUE(Menu(QStringLiteral("書式"), QStringLiteral("線種")));
                   }});
    }
    // The file dialog, each way it closes without a choice, by its key and
    // by its palette button.
    struct FileClose {
      const char* name;
      std::function<void(OpnFrm&)> act;
    };
    const std::vector<FileClose> fileCloses = {
        {"Cancel", [this](OpnFrm& d) { x.Click(d.CancelButton()); }},
        {"Esc", [this](OpnFrm&) { x.Key(QStringLiteral("Escape")); }},
        {"close box", [this](OpnFrm& d) { x.CloseByWindowManager(&d); }},
    };
    for (const FileClose& c : fileCloses) {
      m.push_back({std::string("file dialog by Ctrl+O, ") + c.name, [this, c] {
                     AnswerWith<OpnFrm>(c.act);
                     x.Key(QStringLiteral("ctrl+o"));
                   }});
      m.push_back({std::string("file dialog by its palette button, ") + c.name, [this, c] {
                     AnswerWith<OpnFrm>(c.act);
                     x.Click(main_->Palettes().MButton(1));
                   }});
    }
    // The print dialog by its menu row, each way it closes; OK prints the
    // current layer (the printing box comes and goes meanwhile).
    const std::vector<std::pair<const char*, std::function<void(PrnFrm&)>>> printCloses = {
        {"Cancel", [this](PrnFrm& d) { x.Click(d.Command(1)); }},
        {"Esc", [this](PrnFrm&) { x.Key(QStringLiteral("Escape")); }},
        {"close box", [this](PrnFrm& d) { x.CloseByWindowManager(&d); }},
        {"OK", [this](PrnFrm& d) {
           x.Click(d.Option(1));
           HGN_WAIT_FOR(d.Option(1)->isChecked(), "the current layer was not chosen");
           x.Click(d.Command(0));
         }},
    };
    for (const auto& close : printCloses) {
      const char* name = close.first;
      const std::function<void(PrnFrm&)> act = close.second;
      const bool prints = std::string(name) == "OK";
      m.push_back({std::string("print dialog by its menu row, ") + name, [this, act, prints] {
                     AnswerWith<PrnFrm>(act);
                     printedBefore_ = printer_.jobs;
                     ASSERT_TRUE(Menu(QStringLiteral("ﾌｧｲﾙ"), QStringLiteral("印刷")));
                     if (prints) HGN_WAIT_FOR(printer_.Printed(printedBefore_ + 1), "nothing was printed");
                   }});
    }
    m.push_back({"version box by its menu row, a message over it, OK", [this] {
                   AnswerWith<InfFrm>([this](InfFrm& box) {
                     bool told = false;
                     WhenActive<MsgFrm>([this](MsgFrm& msg) { x.Click(msg.Button(0)); }, &told);
                     x.Click(box.SysInfoButton());
                     HGN_WAIT_FOR(told && testing::ShownOf<MsgFrm>() == nullptr, "the message was not answered");
                     HGN_WAIT_FOR(box.isActiveWindow(), "the version box did not get the activation back");
                     x.Click(box.OkButton());
                   });
                   ASSERT_TRUE(Menu(QStringLiteral("ﾍﾙﾌﾟ"), QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報")));
                 }});
    m.push_back({"save question by Ctrl+F4, Cancel", [this] {
                   AnswerWith<DsgFrm>([this](DsgFrm& d) { x.Click(d.Button(2)); });
                   x.Key(QStringLiteral("ctrl+F4"));
                 },
                 true});
    m.push_back({"save question by Ctrl+F4, close box", [this] {
                   AnswerWith<DsgFrm>([this](DsgFrm& d) { x.CloseByWindowManager(&d); });
                   x.Key(QStringLiteral("ctrl+F4"));
                 },
                 true});
    return m;
  }
  // The whole table for one place of the keys: `focus` gives the place the
  // keys and returns it, `check` tries the keys there after each window
  // that gives them back there.
  void Table(const std::function<QWidget*()>& focus, const std::function<void()>& check,
             QWidget* altPlace = nullptr, bool saveQuestion = true) {
    const std::vector<Modal> modals = Modals();
    for (int round = 1; round <= 2; ++round)
      for (const Modal& m : modals) {
        if (m.toDrawing && !saveQuestion) continue;
        SCOPED_TRACE(m.name + ", round " + std::to_string(round));
        QWidget* w = focus();
        if (HasFatalFailure()) return;
        Walk(w, m, altPlace);
        if (HasFatalFailure()) return;
        if (!m.toDrawing || w == doc->Zumen()) check();
        if (HasFatalFailure()) return;
      }
  }
  // The places the keys are in when a window opens: what gives them there
  // and returns the control that has them, and the control Alt (for a
  // command by its menu letter) hands them on to there.
  struct Place {
    const char* name;
    std::function<QWidget*()> focus;
    QWidget* altPlace;
  };
  std::vector<Place> Places() {
    return {
        {"drawing", [this]() -> QWidget* {
           LineCurrent();
           return doc->Zumen();
         },
         nullptr},
        {"cell editor", [this]() -> QWidget* {
           LineCurrent();
           ClickRow(1, QStringLiteral("BorderWidth"));
           x.Click(&Grids().Editor(1));
           return &Grids().Editor(1);
         },
         nullptr},
        {"layer grid", [this]() -> QWidget* {
           LineCurrent();
           ClickRow(1, QStringLiteral("BorderWidth"));
           return &Grids().Table(1);
         },
         &Grids().Editor(1)},
        {"current tool of the tool palette", [this]() -> QWidget* {
           LineCurrent();
           x.Key(QStringLiteral("ctrl+t"));
           MainPalettes& pal = main_->Palettes();
           return pal.Tool(pal.CurrentTool());
         },
         nullptr},
        {"current-object box", [this]() -> QWidget* {
           LineCurrent();
           ClickRow(1, QStringLiteral("BorderWidth"));
           x.Key(QStringLiteral("shift+Tab"));
           return &Grids().ActiveList();
         },
         nullptr},
    };
  }
  // `walk` from each place of the keys in turn, twice: the place given the
  // keys first, and the control that has them.
  void EachPlaceTwice(const std::function<void(const Place&, QWidget*)>& walk) {
    const std::vector<Place> places = Places();
    for (int round = 1; round <= 2; ++round)
      for (const Place& p : places) {
        SCOPED_TRACE(std::string(p.name) + ", round " + std::to_string(round));
        QWidget* w = p.focus();
        if (HasFatalFailure()) return;
        HGN_WAIT_FOR(w->hasFocus(), "the place had no keys before the window");
        walk(p, w);
        if (HasFatalFailure()) return;
      }
  }
  // The keys come back to `w` in its active window, stay there once the
  // server and the window manager have settled, in the same drawing window.
  void KeysBackAndStaying(QWidget* w) {
    HGN_EXPECT_WAIT_FOR(w->hasFocus() && w->window()->isActiveWindow(),
                        std::string("the keys went to ") +
                            (QApplication::focusWidget() != nullptr
                                 ? QApplication::focusWidget()->metaObject()->className()
                                 : "nothing"));
    x.Settle();
    x.WindowManagerSettle();
    EXPECT_TRUE(w->hasFocus() && w->window()->isActiveWindow())
        << "the keys went on to "
        << (QApplication::focusWidget() != nullptr ? QApplication::focusWidget()->metaObject()->className()
                                                   : "nothing");
    EXPECT_EQ(main_->ActiveDocWindow(), doc) << "another drawing window became the active one";
  }
  bool answered_ = false;
  // The print dialog comes up on a printer that takes its jobs.
  testing::SpoolPrinter printer_;
  int printedBefore_ = 0;
};

// The drawing: Delete deletes the current line (Ctrl+Z brings it back) and
// Tab walks to it again, the drawing window staying the active one.
TEST_F(ModalKeys, BackToTheDrawing) {
  Table(
      Places()[0].focus,
      [this] {
        x.Key(QStringLiteral("Delete"));
        HGN_EXPECT_WAIT_FOR(Lines() == 0, "Delete did not delete the line");
        x.Key(QStringLiteral("ctrl+z"));
        HGN_WAIT_FOR(Lines() == 1, "Ctrl+Z did not bring the line back");
        x.Key(QStringLiteral("Tab"));
        x.Settle();
        EXPECT_EQ(main_->ActiveDocWindow(), doc) << "Tab switched the drawing window";
        EXPECT_TRUE(doc->Zumen()->hasFocus());
      });
}

// A grid's cell editor: its whole text selected, a digit replaces it (Esc
// puts the value back). Not the save question: its cancel hands the keys to
// its drawing window from a floating panel too, and whether the window
// manager then activates the panel again is not settled here.
TEST_F(ModalKeys, BackToTheCellEditor) {
  QLineEdit& editor = Grids().Editor(1);
  Table(
      Places()[1].focus,
      [this, &editor] {
        EXPECT_EQ(editor.selectedText().toStdString(), editor.text().toStdString()) << "not selected whole";
        x.Type(QStringLiteral("7"));
        x.Settle();
        EXPECT_EQ(editor.text().toStdString(), "7") << "the digit did not replace the value";
        x.Key(QStringLiteral("Escape"));
        HGN_WAIT_FOR(!editor.hasFocus(), "Esc did not leave the editor");
      },
      nullptr, false);
}

// The file dialog ended from outside its own buttons and keys (its reject,
// as a caller that ends a modal window does) is a cancel as its Cancel is:
// nothing is opened and no message says that a file is not found; the keys
// are back in the cell editor. By its key and by its palette button, twice.
TEST_F(ModalKeys, AFileDialogEndedFromOutsideIsACancel) {
  AnswerMessages();
  const auto ended = [](OpnFrm& d) { d.reject(); };
  const std::vector<Modal> modals = {
      {"file dialog by Ctrl+O", [this, ended] {
         AnswerWith<OpnFrm>(ended);
         x.Key(QStringLiteral("ctrl+o"));
       }},
      {"file dialog by its palette button", [this, ended] {
         AnswerWith<OpnFrm>(ended);
         x.Click(main_->Palettes().MButton(1));
       }},
  };
  const int windows = static_cast<int>(main_->Area()->subWindowList().size());
  for (int round = 1; round <= 2; ++round)
    for (const Modal& m : modals) {
      SCOPED_TRACE(m.name + ", round " + std::to_string(round));
      QWidget* w = Places()[1].focus();
      if (HasFatalFailure()) return;
      Walk(w, m, nullptr);
      if (HasFatalFailure()) return;
      EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
      messages_.clear();
      EXPECT_EQ(main_->Area()->subWindowList().size(), windows) << "a drawing window was opened or closed";
    }
}

// A modal window closed before the window manager has shown it (a busy
// machine, or the printing box of a short print): the keys are back where
// they were, and the next click puts them where it goes, not back there.
// Each place twice; the line dialog opened by its keys with the manager
// held and closed by its close box's request.
TEST_F(ModalKeys, AWindowClosedBeforeTheWindowManagerShowedItLeavesTheNextClickAlone) {
  EachPlaceTwice([this](const Place& p, QWidget* w) {
    ASSERT_TRUE(x.WindowManagerHold()) << "the desktop names no window manager";
    // Closed as soon as the program shows it (inside its own event loop).
    bool closed = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [this, &closed] {
      for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<SenFrm*>(top); d != nullptr && d->isVisible() && !closed) {
          closed = true;
          x.DeleteWindowSent(d);
        }
    });
    poll.start();
    x.Key(QStringLiteral("alt+o"));
    x.Key(QStringLiteral("l"));
    HGN_WAIT_FOR(closed && QApplication::activeModalWidget() == nullptr, "the line dialog did not open and close");
    poll.stop();
    x.WindowManagerRelease();
    x.WindowManagerSettle();
    // Alt on a grid hands the keys to its cell editor first.
    QWidget* back = p.altPlace != nullptr ? p.altPlace : w;
    HGN_EXPECT_WAIT_FOR(back->hasFocus(), "the keys did not come back");
    QWidget* to = doc->Zumen();
    if (w == doc->Zumen()) {
      ClickRow(1, QStringLiteral("BorderWidth"));
      to = &Grids().Table(1);
    } else {
      x.Click(FreeDrawingPoint());
    }
    HGN_EXPECT_WAIT_FOR(to->hasFocus(), "the click did not give the keys");
    x.Settle();
    x.WindowManagerSettle();
    EXPECT_TRUE(to->hasFocus()) << "the keys went on to "
                                << (QApplication::focusWidget() != nullptr
                                        ? QApplication::focusWidget()->metaObject()->className()
                                        : "nothing");
  });
}

// The printing box shown and given the keyboard by the window manager after
// the print loop last read the server's reports (a busy machine: the manager
// held until the last page is printed, then let go until it has done so):
// the program still counts the window before it active as the box goes, and
// the manager then activates the main window. The keys are back where they
// were when the print dialog was chosen from its menu row, and stay there.
// Each place twice.
TEST_F(ModalKeys, ThePrintingBoxShownLateGivesTheKeysBack) {
  bool late = false;  // the next job is delivered once the manager has shown the box
  bool showed = false;
  const std::function<bool(const QString&, const QString&, const QString&)> deliver = PrinterSeamRef().Deliver;
  PrinterSeamRef().Deliver = [this, deliver, &late, &showed](const QString& printer, const QString& pdf,
                                                              const QString& title) {
    if (std::exchange(late, false)) {
      AbtFrm* box = nullptr;
      for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* b = qobject_cast<AbtFrm*>(top); b != nullptr && b->isVisible()) box = b;
      const bool unshown = box != nullptr && !x.ServerShows(box);
      x.WindowManagerRelease();
      // Without reading the program's events, as the print loop does.
      showed = unshown && x.ServerShowsWithKeyboard(box, 10000);
    }
    return deliver(printer, pdf, title);
  };
  EachPlaceTwice([this, &late, &showed](const Place&, QWidget* w) {
    answered_ = false;
    showed = false;
    AnswerWith<PrnFrm>([this, w, &late](PrnFrm& d) {
      x.Click(d.Option(1));
      HGN_WAIT_FOR(d.Option(1)->isChecked(), "the current layer was not chosen");
      x.Click(d.Command(0));
      // The keys back from the print dialog, also for the server; then the
      // manager held before the printing box shows.
      HGN_WAIT_FOR(w->hasFocus() && w->window()->isActiveWindow() && x.ServerFocusOn(w),
                   "the keys did not come back from the print dialog");
      ASSERT_TRUE(x.WindowManagerHold()) << "the desktop names no window manager";
      late = true;
    });
    printedBefore_ = printer_.jobs;
    ASSERT_TRUE(Menu(QStringLiteral("ﾌｧｲﾙ"), QStringLiteral("印刷")));
    HGN_WAIT_FOR(answered_ && printer_.Printed(printedBefore_ + 1) && QApplication::activeModalWidget() == nullptr,
                 "nothing was printed");
    x.WindowManagerRelease();
    EXPECT_TRUE(showed) << "the window manager did not show the printing box and give it the keyboard";
    KeysBackAndStaying(w);
  });
}

// The printing box never shown by the window manager while it was up (a
// busy machine: the manager let go only once the box was gone), after the
// manager had given the main window the keyboard as the print dialog went:
// the program counts the main window active as the box goes, and no
// activation follows. The keys are back where they were when the print
// dialog was chosen from its menu row. Each place twice.
TEST_F(ModalKeys, APrintingBoxTheWindowManagerNeverShowedGivesTheKeysBack) {
  struct BoxShown : QObject {
    std::function<void()> hidden, then;
    bool eventFilter(QObject* o, QEvent* e) override {
      if (e->type() == QEvent::Hide && qobject_cast<PrnFrm*>(o) != nullptr && hidden) std::exchange(hidden, nullptr)();
      if (e->type() == QEvent::Show && qobject_cast<AbtFrm*>(o) != nullptr && then) std::exchange(then, nullptr)();
      return false;
    }
  } boxShown;
  qApp->installEventFilter(&boxShown);
  bool held = false;
  EachPlaceTwice([this, &boxShown, &held](const Place&, QWidget* w) {
    answered_ = false;
    held = false;
    AnswerWith<PrnFrm>([this, &boxShown, &held](PrnFrm& d) {
      x.Click(d.Option(1));
      HGN_WAIT_FOR(d.Option(1)->isChecked(), "the current layer was not chosen");
      // As the box shows (before it is mapped): once the manager has given
      // the main window the keyboard back from the dialog, it is held.
      // As the dialog goes: the manager's activation of the main window
      // reaches the program before the box shows; the box is then never
      // mapped while it is up.
      boxShown.hidden = [this] {
        if (x.ServerShowsWithKeyboard(main_, 10000)) QCoreApplication::processEvents();
      };
      boxShown.then = [this, &held] { held = x.WindowManagerHold(); };
      x.Click(d.Command(0));
    });
    printedBefore_ = printer_.jobs;
    ASSERT_TRUE(Menu(QStringLiteral("ﾌｧｲﾙ"), QStringLiteral("印刷")));
    HGN_WAIT_FOR(answered_ && printer_.Printed(printedBefore_ + 1) && QApplication::activeModalWidget() == nullptr,
                 "nothing was printed");
    boxShown.hidden = nullptr;
    boxShown.then = nullptr;
    EXPECT_TRUE(held) << "the desktop names no window manager";
    x.WindowManagerRelease();
    KeysBackAndStaying(w);
  });
  qApp->removeEventFilter(&boxShown);
}

// A grid, the tool palette's current tool and the current-object box.
TEST_F(ModalKeys, BackToTheGridTheToolPaletteAndTheObjectBox) {
  const std::vector<Place> places = Places();
  for (size_t k = 2; k < places.size(); ++k) {
    const Place& p = places[k];
    SCOPED_TRACE(p.name);
    // Not the save question (see the cell editor's table).
    Table(p.focus, [] {}, p.altPlace, false);
    if (HasFatalFailure()) return;
  }
}

// The object list window, opened by a press on the current-object box or
// its button (by Alt+Down on the box) wherever the keys were, hands them on
// as it closes: Esc, Enter, Tab and a pick by a click to the layer grid,
// Shift+Tab to the layer tab strip, Alt+Up back to the box it dropped from,
// a press on the box to the grid, a click on the drawing to the drawing.
TEST_F(ModalKeys, TheObjectListWindowHandsTheKeysOnAsItCloses) {
  QFrame& window = Grids().ObjListWindow();
  QListWidget& list = Grids().ObjectList();
  QLabel& box = Grids().ActiveList();
  QToolButton* button = box.parentWidget()->findChild<QToolButton*>();
  ASSERT_NE(button, nullptr);
  struct Close {
    const char* name;
    std::function<void()> act;
    QWidget* to;  // nullptr: the drawing
  };
  const std::vector<Close> closes = {
      {"Esc", [this] { x.Key(QStringLiteral("Escape")); }, &Grids().Table(1)},
      {"Enter", [this] { x.Key(QStringLiteral("Return")); }, &Grids().Table(1)},
      {"Tab", [this] { x.Key(QStringLiteral("Tab")); }, &Grids().Table(1)},
      {"Shift+Tab", [this] { x.Key(QStringLiteral("shift+Tab")); }, &Grids().LayerTabs()},
      {"Alt+Up", [this] { x.Key(QStringLiteral("alt+Up")); }, &box},
      {"Alt+Down", [this] { x.Key(QStringLiteral("alt+Down")); }, &box},
      {"a click on another row", [this, &list] {
         const int row = ObjList().ObjListCurrent == 0 ? 1 : 0;
         x.Click(list.viewport(), list.visualItemRect(list.item(row)).center());
       },
       &Grids().Table(1)},
      {"a press on the box", [this, &box] { x.Click(&box); }, &Grids().Table(1)},
      {"a press on its button", [this, button] { x.Click(button); }, &Grids().Table(1)},
      {"a click on the drawing", [this] { x.Click(FreeDrawingPoint()); }, nullptr},
  };
  struct Open {
    const char* name;
    std::function<void()> act;
    bool fromBoxOnly;
  };
  const std::vector<Open> opens = {
      {"a press on the box", [this, &box] { x.Click(&box); }, false},
      {"a press on its button", [this, button] { x.Click(button); }, false},
      {"Alt+Down on the box", [this] { x.Key(QStringLiteral("alt+Down")); }, true},
  };
  const std::vector<Place> places = Places();
  for (int round = 1; round <= 2; ++round)
    for (const Place& p : places)
      for (const Open& o : opens) {
        if (o.fromBoxOnly && &p != &places.back()) continue;
        for (const Close& c : closes) {
          SCOPED_TRACE(std::string(p.name) + ", opened by " + o.name + ", closed by " + c.name + ", round " +
                       std::to_string(round));
          QWidget* w = p.focus();
          if (HasFatalFailure()) return;
          HGN_WAIT_FOR(w->hasFocus(), "the place had no keys before the list opened");
          o.act();
          HGN_WAIT_FOR(window.isVisible() && list.hasFocus() && window.isActiveWindow(), "the list did not open");
          x.Settle();
          c.act();
          HGN_WAIT_FOR(!window.isVisible(), "the list stayed open");
          x.Settle();
          QWidget* to = c.to != nullptr ? c.to : doc->Zumen();
          HGN_EXPECT_WAIT_FOR(to->hasFocus() && to->window()->isActiveWindow(),
                              std::string("the keys went to ") +
                                  (QApplication::focusWidget() != nullptr
                                       ? QApplication::focusWidget()->metaObject()->className()
                                       : "nothing"));
          EXPECT_EQ(main_->ActiveDocWindow(), doc) << "another drawing window became the active one";
          if (HasFatalFailure()) return;
        }
      }
}

}  // namespace
}  // namespace hgn
