#pragma once
// The started program on a desktop of its own (a virtual X server with a
// window manager, see tests/support/xdesktop): its real message boxes and
// dialogs, keys and mouse through the server. A dialog is answered by
// clicking and typing into it once the window manager has made it the
// active window; nothing answers for the program or names its active window.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>

#include <QApplication>
#include <QDialog>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTableWidget>
#include <QTimer>
#include <QWindow>

#include "app/message_boxes.h"
#include "app/program_fixture.h"
#include "geometry/coords.h"
#include "model/object_list.h"
#include "model/part_tables.h"
#include "model/pick_state.h"
#include "model/rowaccess.h"
#include "model/tables.h"
#include "support/table_text.h"
#include "support/xinput.h"
#include "ui/support/layer_objects.h"
#include "ui/document/doc_window.h"
#include "ui/mainwindow/grid_panels.h"
#include "ui/mainwindow/main_palettes.h"
#include "ui/mainwindow/main_window.h"

namespace hgn::testing {

// The shown, active top-level window of class W; nullptr while there is none.
template <class W>
W* ActiveOf() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* d = qobject_cast<W*>(w);
    if (d != nullptr && d->isVisible() && d->isActiveWindow()) return d;
  }
  return nullptr;
}

// The shown top-level window of class W, active or not; nullptr while there is none.
template <class W>
W* ShownOf() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* d = qobject_cast<W*>(w);
    if (d != nullptr && d->isVisible() && d->windowHandle() != nullptr && d->windowHandle()->isExposed()) return d;
  }
  return nullptr;
}

// How many windows of class W exist, shown or not.
template <class W>
int CountOf() {
  int n = 0;
  for (QWidget* w : QApplication::allWidgets())
    if (qobject_cast<W*>(w) != nullptr) ++n;
  return n;
}

// The whole screen saved as NAME.png in the folder HGN_DESKTOP_SHOTS names,
// for the eye; nothing without it.
inline void DesktopShot(const QString& name) {
  const QString dir = qEnvironmentVariable("HGN_DESKTOP_SHOTS");
  if (dir.isEmpty()) return;
  // Pending repaints reach the server first.
  for (int i = 0; i < 3; ++i) {
    QApplication::processEvents();
    QGuiApplication::sync();
  }
  QDir().mkpath(dir);
  QGuiApplication::primaryScreen()->grabWindow(0).save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// The middle of a part of a scroll bar (an arrow, the track on a side, the
// thumb), in the bar's own pixels.
inline QPoint ScrollBarPart(const QScrollBar& bar, QStyle::SubControl part) {
  QStyleOptionSlider opt;
  opt.initFrom(&bar);
  opt.subControls = QStyle::SC_All;
  opt.orientation = bar.orientation();
  opt.minimum = bar.minimum();
  opt.maximum = bar.maximum();
  opt.sliderPosition = bar.sliderPosition();
  opt.sliderValue = bar.value();
  opt.singleStep = bar.singleStep();
  opt.pageStep = bar.pageStep();
  opt.upsideDown = bar.invertedAppearance();
  return bar.style()->subControlRect(QStyle::CC_ScrollBar, &opt, part, &bar).center();
}

// The middle of a part of a drawing window's own caption (its icon, label or
// a button), in the sub-window's own pixels, as the area's style lays the
// caption out.
inline QPoint CaptionPart(QMdiSubWindow* sub, QStyle::SubControl part) {
  QStyleOptionTitleBar opt;
  opt.initFrom(sub);
  opt.subControls = QStyle::SC_All;
  opt.titleBarFlags = sub->windowFlags();
  opt.titleBarState = static_cast<int>(sub->windowState());
  opt.icon = sub->windowIcon();
  opt.text = sub->windowTitle();
  const int border = sub->style()->styleHint(QStyle::SH_TitleBar_NoBorder, &opt, sub) ? 0 : 4;
  opt.rect = QRect(border, border, sub->width() - 2 * border,
                   sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &opt, sub));
  return sub->style()->subControlRect(QStyle::CC_TitleBar, &opt, part, sub).center();
}

// The same on the screen.
inline QPoint CaptionPartOnScreen(QMdiSubWindow* sub, QStyle::SubControl part) {
  return sub->mapToGlobal(CaptionPart(sub, part));
}

class DesktopProgram : public ProgramFolders {
 protected:
  void SetUp() override {
    ASSERT_TRUE(x.Ok()) << "the window tests run on a desktop of their own (tests/support/xdesktop)";
    ProgramFolders::SetUp();
    UserPlaces(user_, places_);
    shell_ = std::make_unique<Shell>(
        std::make_unique<QSettings>(home_.filePath(QStringLiteral("user.ini")), QSettings::IniFormat));
    main_ = Main(*shell_, StartArguments());
    ASSERT_NE(main_, nullptr);
    main_->SetFilePlaces(places_);
    // The window manager frames, maps and activates it on its own time,
    // which on a loaded machine can take many seconds.
    ASSERT_TRUE(XInput::WaitFor([this] { return main_->isActiveWindow() && main_->windowHandle()->isExposed(); }, 60000))
        << "the main window never came up";
    // The floating panels it shows are framed and mapped, and the window
    // manager has put them in their places: a click aimed at one reaches it.
    ASSERT_TRUE(XInput::WaitFor(
        [this] {
          for (int p = 0; p < 5; ++p) {
            QDockWidget* d = main_->Palettes().Panel(p);
            if (d != nullptr && d->isVisible() && d->isFloating() &&
                (d->windowHandle() == nullptr || !d->windowHandle()->isExposed()))
              return false;
          }
          return true;
        },
        60000))
        << "the floating panels never came up";
    x.WindowManagerSettle();
    doc = static_cast<GRPFrm*>(main_->ActiveDocWindow());
    UnansweredMessagesFail();
  }
  void TearDown() override {
    // The screen of a failed test, for the eye: HGN_FAILURE_SHOTS names a folder.
    const QString shots = qEnvironmentVariable("HGN_FAILURE_SHOTS");
    if (HasFailure() && !shots.isEmpty()) {
      const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
      QDir().mkpath(shots);
      QGuiApplication::primaryScreen()->grabWindow(0).save(
          shots + QLatin1Char('/') + QString::fromLatin1(info->test_suite_name()) + QLatin1Char('.') +
          QString::fromLatin1(info->name()) + QStringLiteral(".png"));
    }
    // The messages a failed test answered, which its own failure may not tell.
    if (HasFailure() && !messages_.isEmpty())
      std::fprintf(stderr, "The messages answered in the test:\n%s\n",
                   messages_.join(QLatin1Char('\n')).toLocal8Bit().constData());
    // A dialog a failed test left open is closed first.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<QDialog*>(w); d != nullptr && d->isVisible()) d->reject();
    if (shell_ != nullptr) CloseProgram(*shell_, main_);
    ObjList() = ObjListState{};
    Pick() = PickState{};
    ProgramFolders::TearDown();
  }
  static void Shot(const QString& name) { DesktopShot(name); }
  // The command line the program starts with.
  virtual QString StartArguments() { return QString(); }
  // A writable copy of the test project tests/ui/data/NAME beside the user's settings.
  QString DataCopy(const QString& name) {
    const QString source = QString::fromLocal8Bit(qgetenv("HGN_SOURCE_DIR")) + QStringLiteral("/tests/ui/data/") + name;
    const QString copy = home_.filePath(name);
    QFile::remove(copy);
    EXPECT_TRUE(QFile::copy(source, copy)) << source.toStdString();
    QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return copy;
  }
  // From now on every message box the program shows is noted in messages_
  // and answered with its first button, so that a message fails the test
  // instead of holding it.
  void AnswerMessages() {
    auto* t = new QTimer(main_);
    t->setInterval(50);
    QObject::connect(t, &QTimer::timeout, t, [this] {
      MsgFrm* m = ShownOf<MsgFrm>();
      if (m == nullptr || answering_) return;
      answering_ = true;
      messages_ << m->Label()->text();
      x.Click(m->Button(0));
      XInput::WaitFor([m] { return !m->isVisible(); }, 3000);
      answering_ = false;
    });
    t->start();
  }
  QStringList messages_;     // the messages answered so far
  bool answering_ = false;   // a message is being answered

  // Runs `answer` on the dialog of class D once it is shown and active; the
  // flag says whether it ran. Answers that the test sends later run inside
  // the dialog's own event loop.
  template <class D>
  void WhenActive(std::function<void(D&)> answer, bool* ran = nullptr) {
    auto* t = new QTimer(main_);
    t->setInterval(20);
    auto since = std::make_shared<QElapsedTimer>();
    auto clicked = std::make_shared<bool>(false);
    QObject::connect(t, &QTimer::timeout, t, [this, t, answer, ran, since, clicked] {
      D* d = ActiveOf<D>();
      // A shown dialog that the window manager has not made active after a
      // while is clicked on its caption, as a user makes it active; keys
      // typed before it is active would go to another window. One that stays
      // inactive even so is answered all the same.
      if (d == nullptr) {
        D* shown = ShownOf<D>();
        if (shown == nullptr) {
          since->invalidate();
          return;
        }
        if (!since->isValid()) since->start();
        if (since->elapsed() < 1500) return;
        const QRect frame = shown->frameGeometry();
        if (!*clicked && shown->geometry().top() > frame.top()) {
          *clicked = true;
          // The middle of its caption, above the window's client area.
          x.Click(shown, QPoint(frame.center().x() - shown->geometry().left(),
                                (frame.top() - shown->geometry().top()) / 2));
          return;
        }
        if (since->elapsed() < 30000) return;
        d = shown;
      }
      t->stop();
      t->deleteLater();
      QPointer<D> shown(d);
      const int failedBefore = FailedParts();
      answer(*d);
      if (ran != nullptr) *ran = true;
      // A failed answer leaves nothing behind that would keep the test
      // waiting inside the dialog's own event loop. Only this answer's own
      // failure: after an earlier one, an answer that closes the dialog on
      // the window manager's time (its close box) would find it still shown
      // and end it otherwise than the test asked.
      if (FailedParts() > failedBefore && shown != nullptr && shown->isVisible()) shown->reject();
      // Nor does an answer whose last click got lost: the test fails instead
      // of waiting for ever.
      static int answers = 0;
      const int answer_no = ++answers;
      QTimer::singleShot(30000, qApp, [shown, answer_no] {
        // Only while no later answer has run: a dialog shown again since is not this one.
        if (answer_no != answers || shown == nullptr || !shown->isVisible()) return;
        ADD_FAILURE() << "a dialog stayed open after its answer";
        shown->reject();
      });
    });
    t->start();
  }

  // How many failures the running test has recorded so far.
  static int FailedParts() {
    const ::testing::TestResult* r = ::testing::UnitTest::GetInstance()->current_test_info()->result();
    int n = 0;
    for (int i = 0; i < r->total_part_count(); ++i)
      if (r->GetTestPartResult(i).failed()) ++n;
    return n;
  }
  // A message box that nobody answers holds the test inside its event loop
  // for good (an unexpected message, or one shown after a window the test
  // answered went otherwise than it asked): after a minute shown it fails
  // the test, naming its text, and is answered with its first button.
  void UnansweredMessagesFail() {
    auto* t = new QTimer(main_);
    t->setInterval(200);
    auto since = std::make_shared<QElapsedTimer>();
    QObject::connect(t, &QTimer::timeout, t, [since] {
      MsgFrm* m = nullptr;
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<MsgFrm*>(w); box != nullptr && box->isVisible()) m = box;
      if (m == nullptr) {
        since->invalidate();
        return;
      }
      if (!since->isValid()) since->start();
      if (since->elapsed() < 60000) return;
      since->invalidate();
      ADD_FAILURE() << "a message stayed unanswered: " << m->Label()->text().toStdString();
      m->Button(0)->click();
    });
    t->start();
  }

  // Whether a press at the middle of `w` reaches it: no other window lies
  // over it there (the window manager restacks windows on its own time, as
  // after a click on the main window that the floating panels follow).
  static bool Uncovered(const QWidget* w) {
    const QWidget* at = QApplication::widgetAt(w->mapToGlobal(w->rect().center()));
    return at != nullptr && (at == w || w->isAncestorOf(at));
  }
  // A click on `w` once a press there reaches it; false if it stays covered.
  bool ClickUncovered(const QWidget* w) {
    if (!XInput::WaitFor([w] { return Uncovered(w); }, 5000)) return false;
    x.Click(w);
    return true;
  }

  QMenuBar* MenuBar() { return main_->menuBar(); }
  // A row of a menu of the menu bar clicked.
  bool Menu(const QString& title, const QString& row) { return x.MenuClick(MenuBar(), title, row); }

  // A number box (or any line edit) typed over: a click into it, all its
  // text selected with the keys, the text typed.
  void TypeOver(QWidget* box, const QString& text) {
    x.Click(box);
    if (!XInput::WaitFor([box] { return box->hasFocus(); })) {
      QWidget* at = QApplication::widgetAt(box->mapToGlobal(box->rect().center()));
      QWidget* f = QApplication::focusWidget();
      DesktopShot(QStringLiteral("box-without-focus"));
      FAIL() << "the box did not take the focus; enabled " << box->isEnabled() << ", under the pointer "
             << (at != nullptr ? at->metaObject()->className() : "nothing") << ", focus on "
             << (f != nullptr ? f->metaObject()->className() : "nothing") << ", active window "
             << (QApplication::activeWindow() != nullptr ? QApplication::activeWindow()->metaObject()->className()
                                                         : "none");
    }
    x.Key(QStringLiteral("End"));
    x.Key(QStringLiteral("shift+Home"));
    x.Type(text);
  }
  GridPanels& Grids() { return main_->Palettes().Grids(); }
  // The caption's row of grid i (0 the project window, 1 the layer window) clicked.
  void ClickRow(int i, const QString& caption) {
    PropertyGrid& g = i == 0 ? Grids().ProjectGrid() : Grids().ObjectGrid();
    QTableWidget& t = Grids().Table(i);
    const int row = g.RowOf(caption);
    ASSERT_GE(row, 0) << caption.toStdString();
    t.scrollToItem(t.item(row, 0));
    x.Click(t.viewport(), t.visualItemRect(t.item(row, 0)).center());
    HGN_WAIT_FOR(t.currentRow() == row && Grids().Editor(i).isVisible(), "the row did not take the editor");
  }
  // A value typed into the row and committed with Return.
  void TypeRow(int i, const QString& caption, const QString& text) {
    ClickRow(i, caption);
    if (HasFatalFailure()) return;
    TypeOver(&Grids().Editor(i), text);
    x.Key(QStringLiteral("Return"));
    x.Settle();
  }
  // The first entry of the row's drop-down list that holds `entry`, clicked.
  void ChooseRow(int i, const QString& caption, const QString& entry) {
    ClickRow(i, caption);
    if (HasFatalFailure()) return;
    x.Click(&Grids().DropButton(i));
    QListWidget& list = Grids().ValueList(i);
    HGN_WAIT_FOR(list.isVisible() && list.count() > 0, "the row's list did not open");
    QListWidgetItem* item = nullptr;
    for (int k = 0; k < list.count() && item == nullptr; ++k)
      if (list.item(k)->text().contains(entry)) item = list.item(k);
    ASSERT_NE(item, nullptr) << entry.toStdString();
    list.scrollToItem(item);
    x.Click(list.viewport(), list.visualItemRect(item).center());
    HGN_WAIT_FOR(!list.isVisible(), "the list stayed open");
    x.Settle();
  }


  // The entry of object (kind, dms) in the layer's object list clicked;
  // waits until the list names it current.
  void PickListed(int16_t kind, int16_t dms) {
    x.Click(&Grids().ActiveList());
    QListWidget& list = Grids().ObjectList();
    HGN_WAIT_FOR(Grids().ObjListWindow().isVisible() && list.count() >= 3, "the object list did not open");
    int row = -1;
    for (int k = 0; k < static_cast<int>(ObjList().ObjListTexts.size()) && row < 0; ++k) {
      const ObjListEntry& e = ObjList().ObjListTexts[static_cast<size_t>(k)];
      if (e.Obj == kind && e.Dms == dms) row = k;
    }
    ASSERT_GE(row, 0) << "the object has no entry";
    list.scrollToItem(list.item(row));
    x.Settle();
    x.Click(list.viewport(), list.visualItemRect(list.item(row)).center());
    HGN_WAIT_FOR(ObjList().ObjListCurrent == row, "the object was not picked");
    x.Settle();
  }

  db::Database& Work() { return doc->WorkDB(); }
  using Fields = std::initializer_list<std::pair<const char*, db::Value>>;
  // A new shown object of the kind on layer 1; {position, list row}.
  // Every row of a table in position order, each field as exact text
  // ("~" for Null), fields joined by '|'.
  QStringList TableText(const char* table) { return TableRowsText(Work(), table); }
  std::pair<int16_t, int16_t> AddObject(int16_t kind, Fields fields) {
    return AddListedObject(Work(), kind, QStringLiteral("x"), fields);
  }
  // The window shows what was added: the layer's parts, the object list, the drawing.
  void Shown() {
    ASSERT_TRUE(BuildLayerParts(Work(), 1).ok());
    main_->Palettes().ObjListBuild(Work(), 1);
    doc->FrmReset();
    x.Settle();
  }
  float Field(int16_t kind, int16_t id, const char* name) {
    auto rs = Work().OpenTable(std::string(KindTableName(kind)));
    EXPECT_TRUE(rs.ok() && rs->MoveTo(id).ok());
    return rs->Single(name).value_or(NAN);
  }
  // A point of the drawing area that no floating panel covers (the tool
  // palette lies over its top left corner, the grids over its right side).
  QPoint FreeDrawingPoint() {
    return x.At(doc->Zumen(), QPoint(doc->Zumen()->width() * 2 / 5, doc->Zumen()->height() * 4 / 5));
  }
  // The drawing area's pixel of a real point of the current layer.
  QPoint AreaOf(PointXY real) const {
    RealToZmn(real);
    const PointXY tpp = Conv().ScreenTpp;
    const QRect r = doc->SheetRect();
    return QPoint(static_cast<int>(std::lround(r.left() + real.X / tpp.X)),
                  static_cast<int>(std::lround(r.top() + real.Y / tpp.Y)));
  }
  // Its point on the screen, for a click or a drag there (XInput::At).
  QPoint ScreenOf(PointXY real) { return x.At(doc->Zumen(), AreaOf(real)); }

  XInput x;
  QTemporaryDir user_;
  filedlg::Places places_;
  std::unique_ptr<Shell> shell_;
  FrmMDI* main_ = nullptr;
  GRPFrm* doc = nullptr;
};

// The program started on a new drawing, its messages noted and answered.
class AnsweringProgram : public DesktopProgram {
 protected:
  void SetUp() override {
    DesktopProgram::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_NE(doc, nullptr);
    AnswerMessages();
    x.Settle();
  }
};

// The program started on the site plan of the window tests (two site pieces,
// a road, a building), its messages noted and answered.
class SitePlanProgram : public DesktopProgram {
 protected:
  // The site plan, copied beside the user's settings, named on the command line.
  QString StartArguments() override { return DataCopy(QStringLiteral("site_plan.hgn")); }
  void SetUp() override {
    DesktopProgram::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_NE(doc, nullptr);
    HGN_WAIT_FOR(Count("Plot") == 2, "the site plan was not opened");
    AnswerMessages();
    x.Settle();
  }
  // The rows of a kind table, its template row not counted.
  int Count(const char* table) {
    return static_cast<int>(
        Work().Scalar("SELECT count(*) FROM " + db::Quoted(table) + " WHERE rowid > (SELECT min(rowid) FROM " +
                      db::Quoted(table) + ")")
            .value_or(db::Value())
            .asInt());
  }
};

}  // namespace hgn::testing
