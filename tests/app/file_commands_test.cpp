// New, open, save, save as and export on the real main window, offscreen,
// with the program's file dialog driven as a user does: typing the name and
// pressing its buttons. Write failures come through the writers' seams, since
// folder permissions do not stop a test run as root.
#include <gtest/gtest.h>

#include <deque>
#include <functional>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "app/message_boxes.h"
#include "app/program_fixture.h"
#include "app/startup.h"
#include "dialogs/file_dialog.h"
#include "geometry/coords.h"
#include "projectfile/project_writer.h"
#include "render/metafile_export.h"
#include "ui/mainwindow/main_menus.h"
#include "ui/mainwindow/main_window.h"
#include "ui/mainwindow/menu_table.h"

namespace hgn {
namespace {

class FileCommandsTest : public testing::ProgramFolders {
 protected:
  void SetUp() override {
    ProgramFolders::SetUp();
    ASSERT_TRUE(user_.isValid());
    QDir u(user_.path());
    ASSERT_TRUE(u.mkpath(QStringLiteral("docs")));
    ASSERT_TRUE(u.mkpath(QStringLiteral("desk")));
    places_.documents = user_.filePath(QStringLiteral("docs"));
    places_.documentsName = QStringLiteral("ﾏｲ ﾄﾞｷｭﾒﾝﾄ");
    places_.desktop = user_.filePath(QStringLiteral("desk"));
    places_.home = user_.path();
    docs_ = places_.documents;

    shell_ = std::make_unique<Shell>(
        std::make_unique<QSettings>(home_.filePath(QStringLiteral("user.ini")), QSettings::IniFormat));
    shell_->SetModalShow([this](QDialog& d, bool) { return Modal(d); });
    main_ = Main(*shell_, QString());
    ASSERT_NE(main_, nullptr);
    main_->SetFilePlaces(places_);
  }
  void TearDown() override {
    WriteSeam() = WriteOptions{};
    if (main_ != nullptr) {
      for (QMdiSubWindow* sub : main_->Area()->subWindowList())
        if (auto* w = qobject_cast<GRPFrm*>(sub->widget())) w->SetDBChanged(false);
      main_->close();
      shell_->SetPanels(nullptr);
      delete main_;
    }
    ProgramFolders::TearDown();
  }

  // The modal windows: the file dialog is handed to the next step of the
  // script; a message is recorded and answered from the queue.
  int Modal(QDialog& d) {
    if (auto* dialog = qobject_cast<OpnFrm*>(&d)) {
      ++dialogShown;
      d.show();
      QApplication::processEvents();
      EXPECT_FALSE(steps.empty()) << "the file dialog came unexpectedly";
      if (!steps.empty()) {
        auto step = steps.front();
        steps.pop_front();
        step(*dialog);
      }
      if (d.isVisible()) d.reject();  // a step that leaves it open gives up
      return d.result();
    }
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
      question->Button(1)->click();  // "いいえ"
      return 0;
    }
    return 0;
  }
  // A step that types the name and presses OK.
  static std::function<void(OpnFrm&)> TypeAndOk(const QString& name) {
    return [name](OpnFrm& d) {
      d.NameBox()->clear();
      QTest::keyClicks(d.NameBox(), name);
      QTest::mouseClick(d.OkButton(), Qt::LeftButton);
    };
  }
  // A step that notes what the dialog proposed and cancels.
  std::function<void(OpnFrm&)> NoteAndCancel() {
    return [this](OpnFrm& d) {
      proposedText = d.NameBox()->text();
      proposedTag = d.NameBoxTag();
      shownFolder = d.nowDir();
      QTest::mouseClick(d.CancelButton(), Qt::LeftButton);
    };
  }
  static QByteArray Bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  static QString Field(GRPFrm& w, const char* table, const char* field) {
    auto rs = w.WorkDB().OpenTable(table);
    EXPECT_TRUE(rs.ok());
    return rs.ok() ? rs->Text(field).value() : QString();
  }
  static void SetField(GRPFrm& w, const char* table, const char* field, const QString& value) {
    auto rs = w.WorkDB().OpenTable(table);
    ASSERT_TRUE(rs.ok());
    ASSERT_TRUE(rs->Write(field, value).ok());
  }
  GRPFrm* Active() { return static_cast<GRPFrm*>(main_->ActiveDocWindow()); }
  // A File menu row, run as the menus run it.
  void File(int16_t row) { main_->Menus().PBClick(kMenuFile, row); }
  // A drawing window's operation by name, as the menus call it; DF back.
  static bool Op(GRPFrm& w, const char* name, bool df = false) {
    OpArgs a;
    a.Flag = df;
    EXPECT_TRUE(w.Operations().Run(QString::fromLatin1(name), a)) << name;
    return a.Flag;
  }

  QTemporaryDir user_;
  filedlg::Places places_;
  QString docs_;
  std::unique_ptr<Shell> shell_;
  FrmMDI* main_ = nullptr;
  std::deque<std::function<void(OpnFrm&)>> steps;
  std::deque<int16_t> answers;
  std::vector<QString> messages;
  int dialogShown = 0;
  QString proposedText, proposedTag, shownFolder;
};

TEST_F(FileCommandsTest, NewSaveAsChangeSaveCloseAndOpenAgain) {
  File(0);  // new
  GRPFrm* w = Active();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Number(), 2);
  // Save as into the documents folder, typing the name.
  steps.push_back(TypeAndOk(QStringLiteral("site")));
  bool df = false;
  df = Op(*w, "SaveNameFile", df);
  EXPECT_TRUE(df);
  const QString path = docs_ + QStringLiteral("/site.hgn");
  ASSERT_TRUE(QFile::exists(path));
  EXPECT_EQ(w->FileStr(), path);
  EXPECT_EQ(w->ShortStr(), QStringLiteral("site.hgn"));
  EXPECT_EQ(w->Caption(), QStringLiteral("site"));
  EXPECT_EQ(main_->windowTitle(), QStringLiteral("site - Hikagenomics"));
  EXPECT_TRUE(w->DBSaved());
  EXPECT_FALSE(w->DBChanged());
  EXPECT_EQ(shell_->Settings().MRUList[0], path);
  EXPECT_EQ(Field(*w, "Project", "FileName"), QStringLiteral("site"));
  EXPECT_FALSE(main_->HasFileDialog());  // unloaded after an accepted save as

  // A row changed through the working database, as an edit does, then saved
  // to the same file without the dialog.
  SetField(*w, "Project", "Address", QStringLiteral("東京都千代田区"));
  w->SetDBChanged(true);
  const int shown = dialogShown;
  df = false;
  df = Op(*w, "OverWrite", df);
  EXPECT_TRUE(df);
  EXPECT_EQ(dialogShown, shown);
  EXPECT_FALSE(w->DBChanged());
  const QByteArray saved = Bytes(path);
  ASSERT_TRUE(saved.size() > 100);
  // Unchanged: nothing is written and DF stays as the caller set it.
  df = false;
  df = Op(*w, "OverWrite", df);
  EXPECT_FALSE(df);

  // A write that fails part-way keeps the old file byte for byte, the
  // window changed and its names, and says why.
  SetField(*w, "Project", "Address", QStringLiteral("大阪市"));
  w->SetDBChanged(true);
  WriteSeam().failAfterBytes = 64;
  messages.clear();
  df = true;
  df = Op(*w, "OverWrite", df);
  WriteSeam() = WriteOptions{};
  EXPECT_FALSE(df);
  EXPECT_EQ(Bytes(path), saved);
  EXPECT_TRUE(w->DBChanged());
  EXPECT_EQ(w->FileStr(), path);
  EXPECT_EQ(Field(*w, "Project", "FileName"), QStringLiteral("site"));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], kDeviceIoErrorMsg);
  EXPECT_EQ(QDir(docs_).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("site.hgn")});
  // The same through save as: the chosen file is not touched either.
  steps.push_back(TypeAndOk(QStringLiteral("site")));
  answers = {kAnswerYes};  // overwrite
  WriteSeam().failAfterBytes = 10;
  df = Op(*w, "SaveNameFile", df);
  WriteSeam() = WriteOptions{};
  EXPECT_FALSE(df);
  EXPECT_EQ(Bytes(path), saved);
  EXPECT_EQ(w->Caption(), QStringLiteral("site"));

  // Closed without saving the last change ("いいえ"), then opened again
  // through the dialog: the empty first window takes it.
  ASSERT_TRUE(w->SubWindow()->close());
  EXPECT_EQ(shell_->DocOrder(), (std::vector<int16_t>{0, 1}));
  main_->DocByNumber(1)->UndoRec()[0] = 3;  // something that could be undone
  steps.push_back(TypeAndOk(QStringLiteral("site")));
  File(1);  // open
  GRPFrm* again = Active();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->Number(), 1);
  EXPECT_EQ(again->Caption(), QStringLiteral("site"));
  EXPECT_EQ(again->FileStr(), path);
  EXPECT_TRUE(main_->HasFileDialog());  // the open dialog stays built
  EXPECT_EQ(Field(*again, "Project", "Address"), QStringLiteral("東京都千代田区"));
  // The take-over leaves nothing of the window's old project to undo or selected.
  EXPECT_EQ(again->UndoRec(), (UndoRecord{0, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  auto fcs = again->WorkDB().OpenTable("FcsObj");
  ASSERT_TRUE(fcs.ok());
  EXPECT_TRUE(fcs->Eof());
  // The same drawing: written out again it gives the saved file's bytes.
  auto bytes = ProjectFileBytes(again->WorkDB());
  ASSERT_TRUE(bytes.ok());
  EXPECT_EQ(*bytes, saved);
  // Cancelling the open changes nothing and gives the focus back.
  steps.push_back(NoteAndCancel());
  File(1);  // open
  EXPECT_EQ(shownFolder, filedlg::kDocumentsKey);  // where the last file was chosen
  EXPECT_EQ(main_->Area()->subWindowList().size(), 1);
}

TEST_F(FileCommandsTest, WhichSavesGoThroughSaveAs) {
  File(0);
  File(0);
  GRPFrm* w3 = Active();
  ASSERT_EQ(w3->Number(), 3);
  // A new window 3 proposes Project3.hgn in the documents folder.
  steps.push_back(NoteAndCancel());
  bool df = true;
  df = Op(*w3, "OverWrite", df);
  EXPECT_FALSE(df);
  EXPECT_EQ(proposedText, QStringLiteral("Project3"));
  EXPECT_EQ(proposedTag, QStringLiteral("Project3.hgn"));
  EXPECT_EQ(shownFolder, filedlg::kDocumentsKey);
  EXPECT_FALSE(w3->DBSaved());

  // Saved as PLAN.HGN: the caption is PLAN, and every later save asks for a
  // name, since the title is not the project name followed by ".hgn".
  steps.push_back(TypeAndOk(QStringLiteral("PLAN.HGN")));
  df = Op(*w3, "SaveNameFile", df);
  ASSERT_TRUE(df);
  EXPECT_TRUE(QFile::exists(docs_ + QStringLiteral("/PLAN.HGN")));
  EXPECT_EQ(w3->Caption(), QStringLiteral("PLAN"));
  EXPECT_EQ(main_->windowTitle(), QStringLiteral("PLAN - Hikagenomics"));
  steps.push_back(NoteAndCancel());
  const int shown = dialogShown;
  df = Op(*w3, "OverWrite", df);
  EXPECT_EQ(dialogShown, shown + 1);
  EXPECT_EQ(proposedTag, QStringLiteral("PLAN.hgn"));

  // A project whose name was changed (as the project grid does) goes through
  // save as, proposing the new name.
  steps.push_back(TypeAndOk(QStringLiteral("plan2")));
  df = Op(*w3, "SaveNameFile", df);
  ASSERT_TRUE(df);
  SetField(*w3, "Project", "FileName", QStringLiteral("敷地A"));
  steps.push_back(NoteAndCancel());
  df = true;
  df = Op(*w3, "OverWrite", df);
  EXPECT_FALSE(df);
  EXPECT_EQ(proposedTag, QStringLiteral("敷地A.hgn"));
  EXPECT_EQ(w3->Caption(), QStringLiteral("plan2"));

  // The recent files tell letter case apart.
  EXPECT_EQ(shell_->Settings().MRUList[0], docs_ + QStringLiteral("/plan2.hgn"));
  EXPECT_EQ(shell_->Settings().MRUList[1], docs_ + QStringLiteral("/PLAN.HGN"));
}

TEST_F(FileCommandsTest, ExportThroughTheDialog) {
  GRPFrm* w = Active();
  ASSERT_NE(w, nullptr);
  // The open dialog stays built after a cancel, with the project kinds.
  steps.push_back(NoteAndCancel());
  File(1);  // open
  ASSERT_TRUE(main_->HasFileDialog());
  // The export shows the metafile kind; the layer's name is proposed with
  // ".emf"; a typed name without a full stop gets ".emf", never ".hgn".
  const EmfFileWriter real = EmfWriterSeam();
  EmfWriterSeam() = [](const QString&, const QByteArray&) { return QFileDevice::PermissionsError; };
  QString kind;
  steps.push_back([&](OpnFrm& d) {
    proposedText = d.NameBox()->text();
    kind = d.KindBox()->currentText();
    TypeAndOk(QStringLiteral("layer"))(d);
  });
  messages.clear();
  File(5);  // export
  EmfWriterSeam() = real;
  EXPECT_EQ(proposedText, QStringLiteral("ﾚｲﾔ1.emf"));
  EXPECT_EQ(kind, QStringLiteral("拡張メタファイル (*.emf)"));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], kEmfNoPermissionMsg);
  EXPECT_FALSE(QFile::exists(docs_ + QStringLiteral("/layer.emf")));
  // Written for real.
  steps.push_back(TypeAndOk(QStringLiteral("layer")));
  File(5);  // export
  const QByteArray emf = Bytes(docs_ + QStringLiteral("/layer.emf"));
  ASSERT_GE(emf.size(), 88);
  EXPECT_EQ(emf.left(4), QByteArray("\x01\x00\x00\x00", 4));  // EMR_HEADER
  EXPECT_EQ(emf.mid(40, 4), QByteArray(" EMF"));
  EXPECT_FALSE(QFile::exists(docs_ + QStringLiteral("/layer.hgn")));
}

}  // namespace
}  // namespace hgn
