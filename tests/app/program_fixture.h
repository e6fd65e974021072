#pragma once
// A run of the program's start-up in folders of its own: a copy of the data
// folder (with the palettes' pictures), a temporary folder for the working
// databases and a home for the settings store; the environment and the
// conversion state come back after.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <vector>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>

#include "app/message_boxes.h"
#include "app/shell.h"
#include "app/startup.h"
#include "dialogs/file_dialog.h"
#include "dialogs/print_dialog.h"
#include "geometry/coords.h"
#include "ui/document/doc_window.h"
#include "ui/mainwindow/main_window.h"

namespace hgn::testing {

// The program's modal windows answered by a script: a dialog goes to the
// next step (and is given up when the step leaves it open); a message box is
// recorded and takes the next queued answer ("OK" when none is queued); a
// question is recorded and answered with the button of the next queued
// caption, "いいえ" (its middle button) when none is queued.
class ScriptedModals {
 public:
  using Step = std::function<void(QDialog&)>;
  // A step for dialogs of one kind.
  template <class Dialog>
  void Then(std::function<void(Dialog&)> step) {
    steps.push_back([step](QDialog& d) { step(static_cast<Dialog&>(d)); });
  }
  int Show(QDialog& d) {
    if (auto* box = qobject_cast<MsgFrm*>(&d)) {
      messages.push_back(box->Label()->text());
      if (!answers.empty()) {
        box->SetAnswer(answers.front());
        answers.pop_front();
      }
      return 0;
    }
    if (auto* question = qobject_cast<DsgFrm*>(&d)) {
      messages.push_back(question->findChild<QLabel*>()->text());
      QPushButton* press = question->Button(1);  // "いいえ"
      if (!questionPresses.empty()) {
        press = nullptr;
        for (int i = 0; i < 3; ++i)
          if (question->Button(i)->isVisibleTo(question) && question->Button(i)->text() == questionPresses.front())
            press = question->Button(i);
        EXPECT_NE(press, nullptr) << "no button " << questionPresses.front().toStdString();
        questionPresses.pop_front();
      }
      if (press != nullptr) press->click();
      return 0;
    }
    ++dialogsShown;
    d.show();
    QApplication::processEvents();
    EXPECT_FALSE(steps.empty()) << "a dialog came unexpectedly";
    if (!steps.empty()) {
      const Step step = steps.front();
      steps.pop_front();
      step(d);
    }
    if (d.isVisible()) d.reject();
    return d.result();
  }

  std::deque<Step> steps;
  std::deque<int16_t> answers;
  std::deque<QString> questionPresses;
  std::vector<QString> messages;
  int dialogsShown = 0;
};

class ProgramFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(data_.isValid());
    ASSERT_TRUE(home_.isValid());
    savedData_ = qgetenv("HGN_DATA_DIR");
    savedTmp_ = qgetenv("TMPDIR");
    const QDir src(QString::fromLocal8Bit(savedData_));
    for (const QString& name : src.entryList({QStringLiteral("*.dat")}, QDir::Files))
      ASSERT_TRUE(QFile::copy(src.filePath(name), data_.filePath(name)));
    // The palettes' pictures, so that the buttons show them.
    const QDir icons(src.filePath(QStringLiteral("icons")));
    if (icons.exists()) {
      ASSERT_TRUE(QDir(data_.path()).mkdir(QStringLiteral("icons")));
      for (const QString& name : icons.entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(icons.filePath(name), data_.filePath(QStringLiteral("icons/") + name)));
    }
    qputenv("HGN_DATA_DIR", QFile::encodeName(data_.path()));
    qputenv("TMPDIR", QFile::encodeName(tmp_.path()));
    saved_ = Conv();
  }
  void TearDown() override {
    qputenv("HGN_DATA_DIR", savedData_);
    if (savedTmp_.isEmpty())
      qunsetenv("TMPDIR");
    else
      qputenv("TMPDIR", savedTmp_);
    Conv() = saved_;
  }

  // The file dialog's places in a folder of the user's: the documents in
  // "docs", the desktop in "desk".
  static void UserPlaces(const QTemporaryDir& user, filedlg::Places& places) {
    ASSERT_TRUE(user.isValid());
    QDir u(user.path());
    ASSERT_TRUE(u.mkpath(QStringLiteral("docs")));
    ASSERT_TRUE(u.mkpath(QStringLiteral("desk")));
    places.documents = user.filePath(QStringLiteral("docs"));
    places.documentsName = QStringLiteral("ﾏｲ ﾄﾞｷｭﾒﾝﾄ");
    places.desktop = user.filePath(QStringLiteral("desk"));
    places.home = user.path();
  }
  // The started program's main window closed without the questions about
  // saving, and deleted.
  static void CloseProgram(Shell& shell, FrmMDI*& main) {
    if (main == nullptr) return;
    for (QMdiSubWindow* sub : main->Area()->subWindowList())
      if (auto* w = qobject_cast<GRPFrm*>(sub->widget())) w->SetDBChanged(false);
    main->close();
    shell.SetPanels(nullptr);
    delete main;
    main = nullptr;
  }

  QTemporaryDir data_, home_, tmp_;
  QByteArray savedData_, savedTmp_;
  ConvState saved_;
};

// The program started with no project in those folders: its main window, the
// file dialog's places in a folder of the user's, and its modal windows
// answered by the script; closed without questions after the test.
class StartedProgram : public ProgramFolders {
 protected:
  void SetUp() override {
    ProgramFolders::SetUp();
    UserPlaces(user_, places_);
    shell_ = std::make_unique<Shell>(
        std::make_unique<QSettings>(home_.filePath(QStringLiteral("user.ini")), QSettings::IniFormat));
    shell_->SetModalShow([this](QDialog& d, bool) { return modals.Show(d); });
    main_ = Main(*shell_, QString());
    ASSERT_NE(main_, nullptr);
    main_->SetFilePlaces(places_);
  }
  void TearDown() override {
    if (shell_ != nullptr) CloseProgram(*shell_, main_);
    ProgramFolders::TearDown();
  }

  QTemporaryDir user_;
  filedlg::Places places_;
  std::unique_ptr<Shell> shell_;
  FrmMDI* main_ = nullptr;
  ScriptedModals modals;
  std::deque<int16_t>& answers = modals.answers;
  std::vector<QString>& messages = modals.messages;
};

// The started program whose default printer is a PDF file in the user's
// folder (PdfPath); deliveries counts the jobs printed.
class PrintingToPdfProgram : public StartedProgram {
 protected:
  void SetUp() override {
    savedPrinter_ = PrinterSeamRef();
    PrinterSeamRef().DefaultName = [] { return QStringLiteral("PDF"); };
    PrinterSeamRef().Deliver = [this](const QString&, const QString& pdf, const QString&) {
      ++deliveries;
      QFile::remove(PdfPath());
      return QFile::copy(pdf, PdfPath());
    };
    StartedProgram::SetUp();
  }
  void TearDown() override {
    StartedProgram::TearDown();
    PrinterSeamRef() = savedPrinter_;
  }
  QString PdfPath() const { return user_.filePath(QStringLiteral("far.pdf")); }

  PrinterSeam savedPrinter_;
  int deliveries = 0;
};

}  // namespace hgn::testing
