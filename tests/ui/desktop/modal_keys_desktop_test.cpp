// Where the keys go when a modal window of the started program closes, keys
// and mouse through the X server: back to the control that had them when it
// opened, whichever window it was (a dialog opened by its key, its menu row
// or its palette button, the file dialog, the version box with a message
// over it, the save question), however it was closed (Cancel, OK, the close
// box), and wherever the keys were (the drawing, a grid's cell editor, a
// grid, the tool palette, the current-object box). Each walked twice.
// In the drawing the keys act on it again (Delete deletes the current line,
// Tab walks instead of switching the drawing window); in the cell editor its
// whole text is selected, so a digit typed replaces the value.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

#include "app/message_boxes.h"
#include "app/version_box.h"
#include "dialogs/file_dialog.h"
#include "dialogs/style_dialogs.h"
#include "ui/desktop/desktop_fixture.h"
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
    m.push_back({"file dialog by Ctrl+O, Cancel", [this] {
                   AnswerWith<OpnFrm>([this](OpnFrm& d) { x.Click(d.CancelButton()); });
                   x.Key(QStringLiteral("ctrl+o"));
                 }});
    m.push_back({"file dialog by its palette button, Cancel", [this] {
                   AnswerWith<OpnFrm>([this](OpnFrm& d) { x.Click(d.CancelButton()); });
                   x.Click(main_->Palettes().MButton(1));
                 }});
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
  bool answered_ = false;
};

// The drawing: Delete deletes the current line (Ctrl+Z brings it back) and
// Tab walks to it again, the drawing window staying the active one.
TEST_F(ModalKeys, BackToTheDrawing) {
  Table(
      [this]() -> QWidget* {
        LineCurrent();
        return doc->Zumen();
      },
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
      [this, &editor]() -> QWidget* {
        LineCurrent();
        ClickRow(1, QStringLiteral("BorderWidth"));
        x.Click(&editor);
        return &editor;
      },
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

// A grid, the tool palette's current tool and the current-object box.
TEST_F(ModalKeys, BackToTheGridTheToolPaletteAndTheObjectBox) {
  struct Place {
    const char* name;
    std::function<QWidget*()> focus;
    QWidget* altPlace;
  };
  const std::vector<Place> places = {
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
  for (const Place& p : places) {
    SCOPED_TRACE(p.name);
    // Not the save question (see the cell editor's table).
    Table(p.focus, [] {}, p.altPlace, false);
    if (HasFatalFailure()) return;
  }
}

}  // namespace
}  // namespace hgn
