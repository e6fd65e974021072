#pragma once
// What a user waits for, timed on a desktop: the started program on a real X
// server with a window manager (tests/support/xdesktop, the window tests'
// set-up), input only through the server, and the clock running from the
// action (a key, a click, a release) to the program at rest with the drawing
// shown -- the input handled, every event it queued handled, and every
// drawing request done by the server.
//
// Run: HGN_DATA_DIR=build/rel/bin tests/support/xdesktop build/rel/bench/hgn_desktop_bench

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <QWindow>

#include "app/message_boxes.h"
#include "app/modal_bracket.h"
#include "app/shell.h"
#include "app/startup.h"
#include "dialogs/file_dialog.h"
#include "geometry/coords.h"
#include "projectfile/project_open.h"
#include "support/xinput.h"
#include "ui/document/doc_window.h"
#include "ui/document/shell_file_ui.h"
#include "ui/mainwindow/main_window.h"

namespace hgn::bench {

// Every event the program is given, counted: the program is at rest once a
// round of handling its queue and a round trip to the server bring none.
class EventCount : public QObject {
 public:
  uint64_t n = 0;
  bool eventFilter(QObject*, QEvent*) override {
    ++n;
    return false;
  }
};

// The started program on the desktop, once for the process: settings and
// working files in folders of their own, its main window maximised and
// active as the window manager makes it. A message box it shows is noted
// and answered (a benchmark that shows one fails).
class DesktopProgram {
 public:
  DesktopProgram() {
    qputenv("TMPDIR", QFile::encodeName(tmp_.path()));
    shell_ = std::make_unique<Shell>(
        std::make_unique<QSettings>(home_.filePath(QStringLiteral("user.ini")), QSettings::IniFormat));
    shell_->SetModalShow([this](QDialog& d, bool bracket) {
      if (auto* box = qobject_cast<MsgFrm*>(&d)) messages_ << box->Label()->text();
      if (auto* open = qobject_cast<OpnFrm*>(&d); open != nullptr && !openPath_.isEmpty()) {
        AnswerOpen(*open);
        return ShowModal(d, bracket);
      }
      return 1;
    });
    main_ = hgn::Main(*shell_, QString());
    qApp->installEventFilter(&events_);
    testing::XInput::WaitFor([this] { return main_ != nullptr && main_->isActiveWindow() && main_->windowHandle()->isExposed(); },
                             20000);
    AtRest();
  }

  [[nodiscard]] bool Ok() const { return x_.Ok() && main_ != nullptr && main_->isActiveWindow(); }
  testing::XInput& X() { return x_; }
  FrmMDI& MainWindow() { return *main_; }
  QTemporaryDir& Files() { return files_; }
  // The messages shown since the last call.
  QStringList TakeMessages() {
    QStringList m = messages_;
    messages_.clear();
    return m;
  }

  // Every drawing window closed without the question about saving.
  void CloseDocs() {
    for (QMdiSubWindow* sub : main_->Area()->subWindowList()) {
      if (auto* w = qobject_cast<GRPFrm*>(sub->widget())) w->SetDBChanged(false);
      sub->close();
    }
    AtRest();
  }
  // The project opened as the program opens a file (not what the caller
  // times), shown, active and at rest, with the keyboard's focus on its
  // drawing area.
  GRPFrm* Open(const QString& path) {
    CloseDocs();
    ShellFileUi ui(*shell_, &main_->Panels());
    if (!OpenProjectFile(path, QFileInfo(path).fileName(), *main_, ui)) return nullptr;
    GRPFrm* doc = main_->ActiveDoc();
    if (doc == nullptr) return nullptr;
    AtRest();
    doc->SetFocus();
    testing::XInput::WaitFor([doc] { return doc->Zumen()->hasFocus(); }, 5000);
    AtRest();
    return doc;
  }

  // Milliseconds a user waits for a project to open: Ctrl+O on the main
  // window brings the program's file dialog, the path is put into its name
  // box (the typing is the user's time) and the clock runs from the click on
  // its OK to the program at rest with the drawing shown. Negative when the
  // dialog never came up.
  double TimedOpen(const QString& path) {
    CloseDocs();
    openPath_ = path;
    clock_.invalidate();
    x_.Key(QStringLiteral("ctrl+o"));  // the dialog and the open run inside
    AtRest();
    openPath_.clear();
    return clock_.isValid() ? static_cast<double>(clock_.nsecsElapsed()) / 1e6 : -1.0;
  }

  // The drawing area's screen point of a real point of the active drawing's
  // current layer.
  static QPoint ScreenOf(GRPFrm& doc, PointXY real) {
    RealToZmn(real);
    const PointXY tpp = Conv().ScreenTpp;
    const QRect r = doc.SheetRect();
    return doc.Zumen()->mapToGlobal(QPoint(static_cast<int>(std::lround(r.left() + real.X / tpp.X)),
                                           static_cast<int>(std::lround(r.top() + real.Y / tpp.Y))));
  }

  // Waits until the program is at rest: what was sent through the server
  // has been handled, then rounds of its queue (the events its handling
  // posted: repaints, deferred work) and of round trips to the server (the
  // drawing done) until one brings no event.
  void AtRest() {
    x_.Settle();
    for (int round = 0; round < 1000; ++round) {
      const uint64_t before = events_.n;
      QApplication::sendPostedEvents();
      QApplication::processEvents();
      QGuiApplication::sync();
      QApplication::processEvents();
      if (events_.n == before) break;
    }
  }

  // Milliseconds from the action to the program at rest.
  double Timed(const std::function<void()>& action) {
    QElapsedTimer t;
    t.start();
    action();
    AtRest();
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
  }

 private:
  // Once the file dialog is shown and active, openPath_ put into its name
  // box and its OK clicked through the server, the clock started at the click.
  void AnswerOpen(OpnFrm& dialog) {
    QPointer<OpnFrm> d(&dialog);
    auto* t = new QTimer(main_);
    t->setInterval(10);
    QObject::connect(t, &QTimer::timeout, t, [this, d, t] {
      if (d == nullptr || !d->isActiveWindow() || d->windowHandle() == nullptr || !d->windowHandle()->isExposed())
        return;
      t->stop();
      t->deleteLater();
      d->NameBox()->setText(openPath_);
      clock_.start();
      x_.Click(d->OkButton());
    });
    t->start();
  }

  QTemporaryDir home_, tmp_, files_;
  testing::XInput x_;
  EventCount events_;
  std::unique_ptr<Shell> shell_;
  FrmMDI* main_ = nullptr;
  QStringList messages_;
  QString openPath_;     // the path the next file dialog is answered with
  QElapsedTimer clock_;  // started at the click on its OK
};

// The program of the process: started at the first use, left alive to the
// end (the main window outlives no application object).
inline DesktopProgram& TheDesktop() {
  static auto* p = new DesktopProgram;
  return *p;
}

// The time of one timed step reported as the iteration's (manual time), and
// a message the program showed turned into the benchmark's error.
inline void Report(benchmark::State& state, double ms) {
  state.SetIterationTime(ms / 1000.0);
  const QStringList m = TheDesktop().TakeMessages();
  if (!m.isEmpty()) state.SkipWithError(("the program showed: " + m.join(QLatin1Char('\n'))).toStdString().c_str());
}

// Counts in the window's working database: a query's single number, the
// shown objects of layer 1, the selected objects.
inline int64_t Count(GRPFrm& doc, const char* sql) {
  auto v = doc.WorkDB().Scalar(sql);
  return v.ok() ? v->asInt() : -1;
}
inline int64_t Shown(GRPFrm& doc) {
  return Count(doc, "SELECT COUNT(*) FROM \"LB(1)\" WHERE rowid > (SELECT MIN(rowid) FROM \"LB(1)\") AND \"Dsp\" <> 0");
}
inline int64_t Selected(GRPFrm& doc) { return Count(doc, "SELECT COUNT(*) FROM \"FcsObj\""); }

}  // namespace hgn::bench
