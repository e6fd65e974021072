// The list and colour boxes of the started program's fill and font dialogs
// as a user meets them at the keyboard: Esc puts back what the box showed
// when the focus came into it (or what Enter kept), Backspace empties a box
// (a mixed value), the arrow keys step a colour through the palette's cells
// six to a row, and typed characters leave a list's row as it is.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <utility>
#include <vector>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QScrollBar>
#include <QTimer>

#include "dialogs/font_dialog.h"
#include "dialogs/style_dialogs.h"
#include "ui/desktop/desktop_fixture.h"
#include "ui/mainwindow/main_palettes.h"

namespace hgn {
namespace {

// Runs `then` from the event loop once the watched window is shown.
class OnShow : public QObject {
 public:
  OnShow(QWidget& w, std::function<void()> then) : w_(w), then_(std::move(then)) { w_.installEventFilter(this); }
  ~OnShow() override { w_.removeEventFilter(this); }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Show && then_) QTimer::singleShot(0, this, std::exchange(then_, nullptr));
    return false;
  }

 private:
  QWidget& w_;
  std::function<void()> then_;
};

class StyleBoxKeys : public testing::DesktopProgram {
 protected:
  void SetUp() override {
    DesktopProgram::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_NE(doc, nullptr);
  }
  // Opens a row of the Format menu and answers its dialog D; waits until it is gone.
  template <class D>
  void Answer(const QString& row, std::function<void(D&)> answer) {
    bool answered = false;
    WhenActive<D>(answer, &answered);
    ASSERT_TRUE(Menu(QStringLiteral("書式"), row));
    HGN_WAIT_FOR(answered && testing::ShownOf<D>() == nullptr, "the dialog was not answered");
    x.Settle();
  }
  // The box that a caption's access key gives the focus to.
  void Focus(const char* chord, QWidget* box) {
    x.Key(QString::fromLatin1(chord));
    EXPECT_TRUE(testing::XInput::WaitFor([box] { return box->hasFocus(); })) << chord << " gave the box no focus";
  }
  // The palette's cell of a colour, -1 when it has none.
  int CellOf(int32_t colour) {
    const std::array<int32_t, 48>& table = main_->Palettes().Iro()->Table();
    const auto* it = std::find(table.begin(), table.end(), colour);
    return colour == -1 || it == table.end() ? -1 : static_cast<int>(it - table.begin());
  }
  int32_t Cell(int p) { return main_->Palettes().Iro()->Table()[static_cast<size_t>(p)]; }
};

TEST_F(StyleBoxKeys, TheFillDialogsBoxesStepKeepRestoreAndEmptyByTheirKeys) {
  Answer<FilFrm>(QStringLiteral("塗りつぶし"), [this](FilFrm& d) {
    // The fill style: a typed digit leaves the row, Down steps, Esc puts back
    // the row shown when the focus came into the box.
    const int16_t fs = d.FS;
    Focus("alt+s", d.FillStyleBox());
    x.Type(QStringLiteral("1"));
    EXPECT_EQ(d.FS, fs) << "a typed character chose a row";
    x.Key(QStringLiteral("Down"));
    const int16_t stepped = fs < 0 ? 0 : static_cast<int16_t>(fs + 1);
    EXPECT_EQ(d.FS, stepped);
    x.Key(QStringLiteral("Escape"));
    EXPECT_EQ(d.FS, fs) << "Esc did not put the fill style back";
    EXPECT_EQ(d.FillStyleBox()->currentIndex(), fs);

    // The fill colour: each arrow key moves one cell (Right one column, Down
    // one row of six), Enter keeps the colour, Esc goes back to what it kept.
    Focus("alt+c", d.FillColourField());
    const int p = CellOf(d.FC);
    x.Key(QStringLiteral("Right"));
    const int right = p % 6 != 5 ? p + 1 : p;
    EXPECT_EQ(d.FC, Cell(right)) << "Right did not move to the next cell";
    x.Key(QStringLiteral("Return"));
    x.Key(QStringLiteral("Down"));
    const int down = right < 42 ? right + 6 : right;
    EXPECT_EQ(d.FC, Cell(down)) << "Down did not move one row";
    x.Key(QStringLiteral("Escape"));
    EXPECT_EQ(d.FC, Cell(right)) << "Esc did not go back to the colour Enter kept";

    // The back colour: Backspace empties it (a mixed value, no swatch); from
    // there Down takes the sixth cell and Right the first.
    Focus("alt+b", d.BackColourField());
    x.Key(QStringLiteral("BackSpace"));
    EXPECT_EQ(d.BC, -1) << "Backspace did not make the back colour mixed";
    EXPECT_TRUE(d.BackColourField()->text().isEmpty());
    Shot(QStringLiteral("fill-dialog-back-colour-emptied"));
    x.Key(QStringLiteral("Down"));
    EXPECT_EQ(d.BC, Cell(5));
    x.Key(QStringLiteral("BackSpace"));
    x.Key(QStringLiteral("Right"));
    EXPECT_EQ(d.BC, Cell(0));
    x.Click(d.OkButton());
  });
}

TEST_F(StyleBoxKeys, TheFontDialogsListBoxesKeepTheirRowsAgainstTypingAndComeBackWithEsc) {
  Answer<FontFrm>(QStringLiteral("ﾌｫﾝﾄ"), [this](FontFrm& d) {
    // Strike-out: a typed letter leaves the row; Up steps; Esc puts it back.
    const int16_t scn = d.Values().Scn;
    Focus("alt+k", d.StrikeBox());
    x.Type(QStringLiteral("t"));
    EXPECT_EQ(d.Values().Scn, scn) << "a typed character chose a row";
    x.Key(QStringLiteral("Up"));
    EXPECT_EQ(d.Values().Scn, scn > 0 ? scn - 1 : scn);
    x.Key(QStringLiteral("Escape"));
    EXPECT_EQ(d.Values().Scn, scn) << "Esc did not put the strike-out back";
    EXPECT_EQ(d.StrikeBox()->currentText(), scn == 0 ? QStringLiteral("True") : QStringLiteral("False"));

    // The face: Backspace empties it and hides the sample, Down takes the
    // first of the screen's fonts, Esc brings back the face it showed.
    const QString face = d.Values().Fn;
    ASSERT_FALSE(face.isEmpty());
    Focus("alt+f", d.FaceBox());
    x.Key(QStringLiteral("BackSpace"));
    EXPECT_TRUE(d.Values().Fn.isEmpty());
    EXPECT_FALSE(d.SampleShown());
    Shot(QStringLiteral("font-dialog-face-emptied"));
    x.Key(QStringLiteral("Down"));
    EXPECT_EQ(d.Values().Fn, d.FaceBox()->itemText(0));
    x.Key(QStringLiteral("Escape"));
    EXPECT_EQ(d.Values().Fn, face) << "Esc did not bring the face back";
    EXPECT_TRUE(d.SampleShown());

    // The size stepped up to the list's first entry: Left leaves the box's
    // text selected, as it stands at the end of the list.
    Focus("alt+s", d.SizeBox());
    for (int i = 0; i < 20 && d.Values().Sz != 8.0F; ++i) x.Key(QStringLiteral("Up"));
    ASSERT_EQ(d.Values().Sz, 8.0F);
    ASSERT_TRUE(d.SizeBox()->hasSelectedText());
    x.Key(QStringLiteral("Left"));
    EXPECT_TRUE(d.SizeBox()->hasSelectedText()) << "Left moved the caret at size 8";
    x.Key(QStringLiteral("Down"));
    x.Key(QStringLiteral("Left"));
    EXPECT_FALSE(d.SizeBox()->hasSelectedText()) << "Left did not move the caret at size 9";
    x.Click(d.CancelButton());
  });
}

// The program's own text face, the one new texts get, is a row of the font
// dialog's face list and of the edit palette's font list: the dialog shows
// it as a listed face, the arrows step from it to its neighbours and back.
TEST_F(StyleBoxKeys, TheProgramsOwnFaceIsARowOfTheFontLists) {
  const QString own = QStringLiteral("ＭＳ Ｐゴシック");
  EXPECT_GE(main_->Palettes().TxtDai(0)->findText(own, Qt::MatchExactly | Qt::MatchCaseSensitive), 0)
      << "the edit palette's font list has no row " << own.toStdString();
  for (int walk = 0; walk < 2; ++walk) {
    SCOPED_TRACE(walk);
    Answer<FontFrm>(QStringLiteral("ﾌｫﾝﾄ"), [&](FontFrm& d) {
      ASSERT_EQ(d.Values().Fn, own);
      QComboBox* face = d.FaceBox();
      const int row = face->currentIndex();
      ASSERT_GE(row, 0) << "the face is shown as one not installed";
      EXPECT_EQ(face->itemText(row), own);
      ASSERT_GT(row, 0);
      Focus("alt+f", face);
      x.Key(QStringLiteral("Up"));
      EXPECT_EQ(d.Values().Fn, face->itemText(row - 1)) << "Up did not step to the face above";
      x.Key(QStringLiteral("Down"));
      EXPECT_EQ(d.Values().Fn, own) << "Down did not step back";
      EXPECT_EQ(face->currentIndex(), row);
      x.Click(d.CancelButton());
    });
  }
}

// The line dialog's colour palette is shown without taking the keys: while it
// is open the colour box keeps them, an arrow key moves the colour and the
// palette's mark together, and a click on a cell sets the colour and closes
// the palette.
TEST_F(StyleBoxKeys, TheLinePaletteLeavesTheKeysToItsColourBox) {
  Answer<SenFrm>(QStringLiteral("線"), [this](SenFrm& d) {
    ColourPalette& iro = *main_->Palettes().Iro();
    const int p = CellOf(d.LC);
    const int down = p < 0 ? 5 : p < 42 ? p + 6 : p;
    bool opened = false;
    bool shownAfterKey = false;
    int32_t afterKey = -2;
    int markAfterKey = -2;
    // The drop-down button's click returns when the palette closes: what is
    // done while it is open runs from the event loop.
    OnShow whenOpen(iro, [&] {
      opened = true;
      Shot(QStringLiteral("line-dialog-palette-open"));
      x.Key(QStringLiteral("Down"));
      testing::XInput::WaitFor([&] { return d.LC == Cell(down); });
      afterKey = d.LC;
      shownAfterKey = iro.isVisible();
      markAfterKey = iro.MarkIndex();
      // A cell clicked: column 2 of row 3.
      if (iro.isVisible()) x.Click(&iro, QPoint(2 * 17 + 10, 3 * 17 + 10));
      testing::XInput::WaitFor([&] { return !iro.isVisible(); });
    });
    x.Click(d.ColourButton());
    HGN_WAIT_FOR(!iro.isVisible(), "the palette stayed open");
    ASSERT_TRUE(opened) << "the palette did not open";
    EXPECT_EQ(afterKey, Cell(down)) << "Down in the colour box did not move the colour while the palette was open";
    EXPECT_TRUE(shownAfterKey) << "the key closed the palette";
    EXPECT_EQ(markAfterKey, down);
    EXPECT_EQ(d.LC, Cell(3 * 6 + 2));
    EXPECT_EQ(iro.Target(), 4);
    x.Click(d.OkButton());
  });
}

// The line dialog's style list, dropped down, leaves the keys to its box:
// an arrow steps the style (and the list's row with it) and redraws the
// sample, Esc closes the list and puts back the style shown before, Enter
// closes it keeping the style, Backspace closes it and empties the box.
TEST_F(StyleBoxKeys, TheOpenStyleListLeavesTheKeysToItsBox) {
  Answer<SenFrm>(QStringLiteral("線"), [this](SenFrm& d) {
    QComboBox* box = d.StyleBox();
    Focus("alt+s", box);
    x.Key(QStringLiteral("BackSpace"));
    x.Key(QStringLiteral("Down"));
    x.Key(QStringLiteral("Down"));
    x.Key(QStringLiteral("Return"));
    ASSERT_EQ(d.LS, 1);
    auto open = [&] {
      x.Key(QStringLiteral("alt+Down"));
      return testing::XInput::WaitFor([box] { return box->view()->isVisible(); });
    };
    // Walked twice: the second opening must act as the first.
    for (int walk = 0; walk < 2; ++walk) {
      SCOPED_TRACE(walk);
      ASSERT_TRUE(open()) << "Alt+Down did not open the style list; style " << d.LS;
      Shot(QStringLiteral("line-dialog-style-list-open"));
      x.Key(QStringLiteral("Down"));
      EXPECT_TRUE(testing::XInput::WaitFor([&] { return d.LS == 2; })) << "Down in the open list did not step the style";
      EXPECT_EQ(box->view()->currentIndex().row(), 2) << "the list's row did not follow";
      EXPECT_TRUE(box->view()->isVisible()) << "Down closed the list";
      x.Key(QStringLiteral("Escape"));
      EXPECT_TRUE(testing::XInput::WaitFor([box] { return !box->view()->isVisible(); }));
      EXPECT_EQ(d.LS, 1) << "Esc in the open list did not put the style back";
      EXPECT_EQ(box->currentIndex(), 1);
      ASSERT_TRUE(open());
      x.Key(QStringLiteral("Up"));
      EXPECT_TRUE(testing::XInput::WaitFor([&] { return d.LS == 0; })) << "Up in the open list did not step the style";
      x.Key(QStringLiteral("Return"));
      EXPECT_TRUE(testing::XInput::WaitFor([box] { return !box->view()->isVisible(); }));
      EXPECT_EQ(d.LS, 0);
      x.Key(QStringLiteral("Down"));
      x.Key(QStringLiteral("Escape"));
      EXPECT_EQ(d.LS, 0) << "Esc did not go back to the style Enter kept";
      ASSERT_TRUE(open());
      x.Key(QStringLiteral("BackSpace"));
      EXPECT_TRUE(testing::XInput::WaitFor([box] { return !box->view()->isVisible(); })) << "Backspace left the list open";
      EXPECT_EQ(d.LS, -1) << "Backspace in the open list did not empty the box";
      x.Key(QStringLiteral("Down"));
      x.Key(QStringLiteral("Return"));
      ASSERT_EQ(d.LS, 0);
      x.Key(QStringLiteral("Down"));
      x.Key(QStringLiteral("Return"));
      ASSERT_EQ(d.LS, 1);
    }
    x.Click(d.OkButton());
  });
}

// A list box opens its list from its button only: a press on the value gives
// the box the focus and shows no list. The list drops down below the box,
// five rows at most beside a scroll bar; the button closes it again. Each
// list opened twice.
TEST_F(StyleBoxKeys, AStyleListDropsDownBelowItsBoxFromItsButtonOnly) {
  auto drop = [this](QComboBox* box, int shown, bool scrolls) {
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(round);
      x.Click(box, QPoint(8, box->height() / 2));
      EXPECT_TRUE(testing::XInput::WaitFor([box] { return box->hasFocus(); })) << "the press gave the box no focus";
      x.Settle();
      EXPECT_FALSE(box->view()->isVisible()) << "a press on the value opened the list";
      if (box->view()->isVisible()) x.Key(QStringLiteral("Escape"));
      x.Click(box, QPoint(box->width() - 6, box->height() / 2));
      ASSERT_TRUE(testing::XInput::WaitFor([box] { return box->view()->isVisible(); })) << "the button opened no list";
      x.Settle();
      QWidget* list = box->view()->window();
      EXPECT_EQ(list->geometry().top(), box->mapToGlobal(QPoint(0, box->height())).y() + 1)
          << "the list does not lie one pixel below its box";
      const int rowHeight = box->view()->sizeHintForRow(0);
      ASSERT_GT(rowHeight, 0);
      EXPECT_EQ((box->view()->viewport()->height() + rowHeight / 2) / rowHeight, shown) << "rows shown";
      EXPECT_EQ(box->view()->verticalScrollBar()->isVisible(), scrolls) << "the scroll bar";
      Shot(QStringLiteral("style-list-open"));
      x.Click(box, QPoint(box->width() - 6, box->height() / 2));
      EXPECT_TRUE(testing::XInput::WaitFor([box] { return !box->view()->isVisible(); })) << "the button left the list open";
    }
  };
  Answer<SenFrm>(QStringLiteral("線"), [&](SenFrm& d) {
    drop(d.StyleBox(), 5, true);
    x.Click(d.OkButton());
  });
  Answer<FilFrm>(QStringLiteral("塗りつぶし"), [&](FilFrm& d) {
    drop(d.BackStyleBox(), 2, false);
    // The fill style at its last row: the list shows its last five rows whole.
    QComboBox* box = d.FillStyleBox();
    Focus("alt+s", box);
    for (int i = 0; i < 20; ++i) x.Key(QStringLiteral("Down"));
    ASSERT_EQ(d.FS, box->count() - 1);
    x.Click(box, QPoint(box->width() - 6, box->height() / 2));
    ASSERT_TRUE(testing::XInput::WaitFor([box] { return box->view()->isVisible(); }));
    x.Settle();
    QAbstractItemView* view = box->view();
    EXPECT_EQ(view->indexAt(QPoint(2, 2)).row(), box->count() - 5) << "the first row shown";
    EXPECT_LE(view->visualRect(box->model()->index(box->count() - 1, 0)).bottom(), view->viewport()->height())
        << "the last row is not shown whole";
    EXPECT_EQ(view->indexAt(QPoint(2, view->viewport()->height() - 3)).row(), box->count() - 1)
        << "the list ends below its last row";
    Shot(QStringLiteral("fill-style-list-at-its-end"));
    x.Key(QStringLiteral("Escape"));
    x.Click(d.OkButton());
  });
}

// Runs the next of its steps from the event loop each time the watched
// window is shown; a showing with no step left is counted and closed by Esc.
class OnEachShow : public QObject {
 public:
  OnEachShow(QWidget& w, testing::XInput& x) : w_(w), x_(x) { w_.installEventFilter(this); }
  ~OnEachShow() override { w_.removeEventFilter(this); }
  void Then(std::function<void()> step) { steps_.push_back(std::move(step)); }
  int unexpected = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::Show) return false;
    std::function<void()> step;
    if (steps_.empty()) {
      ++unexpected;
      step = [this] { x_.Key(QStringLiteral("Escape")); };
    } else {
      step = std::move(steps_.front());
      steps_.erase(steps_.begin());
    }
    QTimer::singleShot(0, this, step);
    return false;
  }

 private:
  QWidget& w_;
  testing::XInput& x_;
  std::vector<std::function<void()>> steps_;
};

// The palette takes no press meant for its dialog: with the palette open, a
// press on the colour box's button closes it (and opens nothing), a press
// on the style box moves the focus there, and one click on OK answers the
// dialog. Walked twice.
TEST_F(StyleBoxKeys, APressBesideTheOpenPaletteReachesTheDialog) {
  ColourPalette& iro = *main_->Palettes().Iro();
  for (int walk = 0; walk < 2; ++walk) {
    SCOPED_TRACE(walk);
    Answer<SenFrm>(QStringLiteral("線"), [&](SenFrm& d) {
      OnEachShow shows(iro, x);
      // The button's click returns when the palette closes: what is done
      // while it is open runs from the event loop.
      bool opened = false;
      shows.Then([&] {
        opened = true;
        x.Click(d.ColourButton());
        testing::XInput::WaitFor([&] { return !iro.isVisible(); });
      });
      x.Click(d.ColourButton());
      x.Settle();
      ASSERT_TRUE(opened) << "the button opened no palette";
      EXPECT_FALSE(iro.isVisible()) << "the button left the palette open";
      EXPECT_EQ(shows.unexpected, 0) << "the press that closed the palette opened it again";

      shows.Then([&] {
        x.Click(d.StyleBox(), QPoint(8, d.StyleBox()->height() / 2));
        testing::XInput::WaitFor([&] { return !iro.isVisible(); });
      });
      x.Click(d.ColourButton());
      EXPECT_TRUE(testing::XInput::WaitFor([&] { return d.StyleBox()->hasFocus(); }))
          << "a press on the style box did not reach it";
      EXPECT_FALSE(iro.isVisible());

      shows.Then([&] {
        x.Click(d.OkButton());
        testing::XInput::WaitFor([&] { return !iro.isVisible(); });
      });
      x.Click(d.ColourButton());
      EXPECT_TRUE(testing::XInput::WaitFor([&] { return !d.isVisible(); }, 3000))
          << "one click on OK did not answer the dialog";
      if (d.isVisible()) x.Click(d.OkButton());
    });
  }
}

// A press on a box's caption label moves the focus into the box, as its
// access key does: the width box arriving so has its text selected.
TEST_F(StyleBoxKeys, APressOnACaptionLabelFocusesItsBox) {
  Answer<SenFrm>(QStringLiteral("線"), [this](SenFrm& d) {
    auto labelOf = [&d](QWidget* box) -> QLabel* {
      for (QLabel* l : d.findChildren<QLabel*>())
        if (l->buddy() == box) return l;
      return nullptr;
    };
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(round);
      for (QWidget* box : {static_cast<QWidget*>(d.WidthBox()), static_cast<QWidget*>(d.StyleBox()),
                           static_cast<QWidget*>(d.ColourField())}) {
        QLabel* label = labelOf(box);
        ASSERT_NE(label, nullptr);
        x.Click(label, QPoint(4, label->height() / 2));
        EXPECT_TRUE(testing::XInput::WaitFor([box] { return box->hasFocus(); }))
            << "a press on " << label->text().toStdString() << " did not focus its box";
      }
      x.Click(labelOf(d.WidthBox()), QPoint(4, 4));
      EXPECT_TRUE(testing::XInput::WaitFor([&] { return d.WidthBox()->hasFocus(); }));
      EXPECT_EQ(d.WidthBox()->selectedText(), d.WidthBox()->text());
    }
    x.Click(d.OkButton());
  });
}

// The palette opened from a colour row of the layer grid takes no press
// meant for the main window either: one click on a tool beside it chooses
// the tool. Walked twice.
TEST_F(StyleBoxKeys, APressBesideTheGridsPaletteChoosesATool) {
  const int16_t line =
      AddObject(2, {{"Pt(1)_X", 0.0f}, {"Pt(1)_Y", 0.0f}, {"Pt(2)_X", 10000.0f}, {"Pt(2)_Y", -5000.0f}}).first;
  ASSERT_GT(line, 0);
  Shown();
  MainPalettes& pal = main_->Palettes();
  HGN_WAIT_FOR(pal.Panel(2)->isVisible(), "the tool palette is not shown");
  for (int walk = 0; walk < 2; ++walk) {
    SCOPED_TRACE(walk);
    if (pal.CurrentTool() != 0) x.Click(pal.Tool(0));
    HGN_WAIT_FOR(pal.CurrentTool() == 0, "the pick tool was not chosen");
    x.Click(FreeDrawingPoint());
    x.Key(QStringLiteral("ctrl+Tab"));
    HGN_WAIT_FOR(Grids().ObjectGrid().RowOf(QStringLiteral("BorderColor")) >= 0, "the line did not become current");
    ClickRow(1, QStringLiteral("BorderColor"));
    x.Click(&Grids().DropButton(1));
    HGN_WAIT_FOR(Grids().PaletteOpen(), "the row's button opened no palette");
    x.Click(pal.Tool(2));
    HGN_EXPECT_WAIT_FOR(pal.CurrentTool() == 2 && doc->nowTool() == 2,
                        "one click beside the palette did not choose the tool");
    EXPECT_FALSE(Grids().PaletteOpen());
  }
}

// Tab in the editor of a colour row whose palette is open leaves as Tab does
// with the palette shut: the palette closes, the colour marked with the
// arrows is stored and the layer window's tab strip takes the keys; Shift+Tab
// and Enter hand them to the grid. Tab and Shift+Tab walked twice.
TEST_F(StyleBoxKeys, TabFromTheGridsPaletteStoresTheMarkedColourAndMovesOn) {
  const int16_t line =
      AddObject(2, {{"Pt(1)_X", 0.0f}, {"Pt(1)_Y", 0.0f}, {"Pt(2)_X", 10000.0f}, {"Pt(2)_Y", -5000.0f}}).first;
  ASSERT_GT(line, 0);
  Shown();
  auto stored = [&] {
    auto rs = Work().OpenTable(std::string(KindTableName(2)));
    EXPECT_TRUE(rs.ok() && rs->MoveTo(line).ok());
    return rs.ok() ? rs->Long("LColor").value_or(-1) : -1;
  };
  for (const char* leave : {"Return", "Tab", "shift+Tab", "Tab", "shift+Tab"}) {
    SCOPED_TRACE(leave);
    x.Click(FreeDrawingPoint());
    x.Key(QStringLiteral("ctrl+Tab"));
    HGN_WAIT_FOR(Grids().ObjectGrid().RowOf(QStringLiteral("BorderColor")) >= 0, "the line did not become current");
    ClickRow(1, QStringLiteral("BorderColor"));
    x.Click(&Grids().DropButton(1));
    HGN_WAIT_FOR(Grids().PaletteOpen(), "the row's button opened no palette");
    const int32_t before = stored();
    const QString text = Grids().Editor(1).text();
    // Right then Down: the mark moves unless it stands in the last cell.
    x.Key(QStringLiteral("Right"));
    x.Key(QStringLiteral("Down"));
    HGN_WAIT_FOR(Grids().Editor(1).text() != text, "the arrows did not move the palette's mark");
    x.Key(QString::fromLatin1(leave));
    HGN_WAIT_FOR(!Grids().PaletteOpen(), "the palette stayed open");
    QWidget* to = QString::fromLatin1(leave) == QLatin1String("Tab") ? static_cast<QWidget*>(&Grids().LayerTabs())
                                                                      : static_cast<QWidget*>(&Grids().Table(1));
    HGN_EXPECT_WAIT_FOR(to->hasFocus(), "the keys did not move on");
    HGN_EXPECT_WAIT_FOR(stored() != before, "the marked colour was not stored");
    x.Settle();
  }
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
}

// The font dialog's size list drops down below the size box five rows high
// beside a scroll bar, and leaves the keys to the box: Down steps the size
// with the list's row following, Esc closes it and puts the size back, a
// second Alt+Down closes it. Walked twice.
TEST_F(StyleBoxKeys, TheOpenSizeListShowsFiveRowsAndLeavesTheKeysToTheSizeBox) {
  Answer<FontFrm>(QStringLiteral("ﾌｫﾝﾄ"), [this](FontFrm& d) {
    NumberBox* box = d.SizeBox();
    Focus("alt+s", box);
    for (int i = 0; i < 20 && d.Values().Sz != 8.0F; ++i) x.Key(QStringLiteral("Up"));
    x.Key(QStringLiteral("Down"));
    x.Key(QStringLiteral("Return"));
    ASSERT_EQ(d.Values().Sz, 9.0F);
    auto list = [] { return qobject_cast<QAbstractItemView*>(QApplication::activePopupWidget()); };
    for (int walk = 0; walk < 2; ++walk) {
      SCOPED_TRACE(walk);
      x.Key(QStringLiteral("alt+Down"));
      ASSERT_TRUE(testing::XInput::WaitFor([&] { return list() != nullptr; })) << "Alt+Down opened no list";
      x.Settle();
      QAbstractItemView* view = list();
      EXPECT_EQ(view->geometry().top(), box->mapToGlobal(QPoint(0, box->height())).y() + 1)
          << "the list does not lie one pixel below the box";
      const int rowHeight = view->sizeHintForRow(0);
      ASSERT_GT(rowHeight, 0);
      EXPECT_EQ((view->viewport()->height() + rowHeight / 2) / rowHeight, 5) << "rows shown";
      EXPECT_EQ(view->currentIndex().row(), 1) << "the size's row is not marked";
      Shot(QStringLiteral("font-size-list-open"));
      x.Key(QStringLiteral("Down"));
      EXPECT_TRUE(testing::XInput::WaitFor([&] { return d.Values().Sz == 10.0F; }))
          << "Down in the open list did not step the size";
      EXPECT_EQ(list(), view) << "Down closed the list";
      if (list() == view) {
        EXPECT_EQ(view->currentIndex().row(), 2) << "the list's row did not follow";
      }
      x.Key(QStringLiteral("Escape"));
      EXPECT_TRUE(testing::XInput::WaitFor([&] { return list() == nullptr; })) << "Esc left the list open";
      EXPECT_EQ(d.Values().Sz, 9.0F) << "Esc did not put the size back";
      x.Key(QStringLiteral("alt+Down"));
      ASSERT_TRUE(testing::XInput::WaitFor([&] { return list() != nullptr; }));
      x.Key(QStringLiteral("alt+Down"));
      EXPECT_TRUE(testing::XInput::WaitFor([&] { return list() == nullptr; })) << "a second Alt+Down left the list open";
      // A size chosen in the list is undone by Esc.
      x.Key(QStringLiteral("alt+Down"));
      ASSERT_TRUE(testing::XInput::WaitFor([&] { return list() != nullptr; }));
      view = list();
      x.Click(view->viewport(), view->visualRect(view->model()->index(3, 0)).center());
      EXPECT_TRUE(testing::XInput::WaitFor([&] { return list() == nullptr && d.Values().Sz == 10.5F; }))
          << "the row clicked was not chosen";
      x.Key(QStringLiteral("Escape"));
      EXPECT_EQ(d.Values().Sz, 9.0F) << "Esc did not undo the size chosen in the list";
    }
    x.Click(d.CancelButton());
  });
}

}  // namespace
}  // namespace hgn
