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
#include "projectfile/overwrite_check.h"
#include "projectfile/project_writer.h"
#include "render/metafile_export.h"
#include "ui/mainwindow/main_menus.h"
#include "ui/mainwindow/main_window.h"
#include "ui/mainwindow/menu_table.h"

namespace hgn {
namespace {

class FileCommandsTest : public testing::StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    docs_ = places_.documents;
  }
  void TearDown() override {
    WriteSeam() = WriteOptions{};
    StartedProgram::TearDown();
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

  QString docs_;
  const int& dialogShown = modals.dialogsShown;
  QString proposedText, proposedTag, shownFolder;
};

TEST_F(FileCommandsTest, NewSaveAsChangeSaveCloseAndOpenAgain) {
  File(0);  // new
  GRPFrm* w = Active();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Number(), 2);
  // Save as into the documents folder, typing the name.
  modals.Then<OpnFrm>(TypeAndOk(QStringLiteral("site")));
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
  modals.Then<OpnFrm>(TypeAndOk(QStringLiteral("site")));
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
  modals.Then<OpnFrm>(TypeAndOk(QStringLiteral("site")));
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
  modals.Then<OpnFrm>(NoteAndCancel());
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
  modals.Then<OpnFrm>(NoteAndCancel());
  bool df = true;
  df = Op(*w3, "OverWrite", df);
  EXPECT_FALSE(df);
  EXPECT_EQ(proposedText, QStringLiteral("Project3"));
  EXPECT_EQ(proposedTag, QStringLiteral("Project3.hgn"));
  EXPECT_EQ(shownFolder, filedlg::kDocumentsKey);
  EXPECT_FALSE(w3->DBSaved());

  // Saved as PLAN.HGN: the caption is PLAN, and every later save asks for a
  // name, since the title is not the project name followed by ".hgn".
  modals.Then<OpnFrm>(TypeAndOk(QStringLiteral("PLAN.HGN")));
  df = Op(*w3, "SaveNameFile", df);
  ASSERT_TRUE(df);
  EXPECT_TRUE(QFile::exists(docs_ + QStringLiteral("/PLAN.HGN")));
  EXPECT_EQ(w3->Caption(), QStringLiteral("PLAN"));
  EXPECT_EQ(main_->windowTitle(), QStringLiteral("PLAN - Hikagenomics"));
  modals.Then<OpnFrm>(NoteAndCancel());
  const int shown = dialogShown;
  df = Op(*w3, "OverWrite", df);
  EXPECT_EQ(dialogShown, shown + 1);
  EXPECT_EQ(proposedTag, QStringLiteral("PLAN.hgn"));

  // A project whose name was changed (as the project grid does) goes through
  // save as, proposing the new name.
  modals.Then<OpnFrm>(TypeAndOk(QStringLiteral("plan2")));
  df = Op(*w3, "SaveNameFile", df);
  ASSERT_TRUE(df);
  SetField(*w3, "Project", "FileName", QStringLiteral("敷地A"));
  modals.Then<OpnFrm>(NoteAndCancel());
  df = true;
  df = Op(*w3, "OverWrite", df);
  EXPECT_FALSE(df);
  EXPECT_EQ(proposedTag, QStringLiteral("敷地A.hgn"));
  EXPECT_EQ(w3->Caption(), QStringLiteral("plan2"));

  // The recent files tell letter case apart.
  EXPECT_EQ(shell_->Settings().MRUList[0], docs_ + QStringLiteral("/plan2.hgn"));
  EXPECT_EQ(shell_->Settings().MRUList[1], docs_ + QStringLiteral("/PLAN.HGN"));

  // Saved as into another folder: the dialog, built afresh for the next
  // open, starts in the documents folder again, not where the last file went.
  ASSERT_TRUE(QDir(docs_).mkdir(QStringLiteral("sub")));
  modals.Then<OpnFrm>(TypeAndOk(QStringLiteral("sub/plan4")));
  df = Op(*w3, "SaveNameFile", df);
  ASSERT_TRUE(df);
  EXPECT_TRUE(QFile::exists(docs_ + QStringLiteral("/sub/plan4.hgn")));
  modals.Then<OpnFrm>(NoteAndCancel());
  File(1);  // open
  EXPECT_EQ(shownFolder, filedlg::kDocumentsKey);
}

// Two copies of the program on one file: a save over a file that the other
// copy has saved since asks first, and each answer does what its button
// says; a save over a file nobody else touched asks nothing.
TEST_F(FileCommandsTest, TwoProgramsOnOneFileAskBeforeASaveOverwritesTheOther) {
  // The first copy saves a new drawing as site.hgn.
  GRPFrm* a = Active();
  ASSERT_NE(a, nullptr);
  modals.Then<OpnFrm>(TypeAndOk(QStringLiteral("site")));
  ASSERT_TRUE(Op(*a, "SaveNameFile"));
  const QString path = docs_ + QStringLiteral("/site.hgn");
  // The second copy is started on the same file.
  QTemporaryDir home2;
  testing::ScriptedModals modals2;
  Shell shell2(std::make_unique<QSettings>(home2.filePath(QStringLiteral("user.ini")), QSettings::IniFormat));
  shell2.SetModalShow([&](QDialog& d, bool) { return modals2.Show(d); });
  struct Closer {
    Shell& shell;
    FrmMDI* main;
    ~Closer() { CloseProgram(shell, main); }
  } second{shell2, Main(shell2, path)};
  ASSERT_NE(second.main, nullptr);
  second.main->SetFilePlaces(places_);
  auto* b = static_cast<GRPFrm*>(second.main->ActiveDocWindow());
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(b->FileStr(), path);
  EXPECT_TRUE(modals2.messages.empty());

  // The second copy changes the drawing and saves: nobody saved since it
  // opened the file, so no question.
  SetField(*b, "Project", "Address", QStringLiteral("二つ目の変更"));
  b->SetDBChanged(true);
  ASSERT_TRUE(Op(*b, "OverWrite"));
  EXPECT_TRUE(modals2.messages.empty());
  const QByteArray secondsSave = Bytes(path);
  EXPECT_EQ(secondsSave, *ProjectFileBytes(b->WorkDB()));

  // The first copy changes its drawing and saves: asked; cancelled, nothing
  // is written and the drawing stays changed.
  SetField(*a, "Project", "Address", QStringLiteral("一つ目の変更"));
  a->SetDBChanged(true);
  messages.clear();
  modals.questionPresses = {QStringLiteral("ｷｬﾝｾﾙ")};
  EXPECT_FALSE(Op(*a, "OverWrite", true));
  const QString question = BoxText(ChangedOnDiskQuestion(QStringLiteral("site.hgn")));
  EXPECT_EQ(messages, std::vector<QString>{question});
  EXPECT_EQ(Bytes(path), secondsSave);
  EXPECT_TRUE(a->DBChanged());
  // Asked again; overwritten.
  messages.clear();
  modals.questionPresses = {QStringLiteral("上書き保存(&O)")};
  EXPECT_TRUE(Op(*a, "OverWrite"));
  EXPECT_EQ(messages, std::vector<QString>{question});
  const QByteArray firstsSave = Bytes(path);
  EXPECT_EQ(firstsSave, *ProjectFileBytes(a->WorkDB()));
  EXPECT_NE(firstsSave, secondsSave);
  EXPECT_FALSE(a->DBChanged());
  // Its next save is over its own save: no question.
  SetField(*a, "Project", "Address", QStringLiteral("一つ目の二度目の変更"));
  a->SetDBChanged(true);
  messages.clear();
  EXPECT_TRUE(Op(*a, "OverWrite"));
  EXPECT_TRUE(messages.empty());
  const QByteArray firstsLast = Bytes(path);

  // The second copy saves again: asked; saved under another name through
  // the save-as dialog, the first copy's file untouched.
  SetField(*b, "Project", "Address", QStringLiteral("二つ目の二度目の変更"));
  b->SetDBChanged(true);
  modals2.questionPresses = {QStringLiteral("別名で保存(&A)")};
  modals2.Then<OpnFrm>(TypeAndOk(QStringLiteral("site-b")));
  EXPECT_TRUE(Op(*b, "OverWrite"));
  EXPECT_EQ(modals2.messages, std::vector<QString>{question});
  EXPECT_EQ(Bytes(path), firstsLast);
  EXPECT_EQ(b->FileStr(), docs_ + QStringLiteral("/site-b.hgn"));
  EXPECT_EQ(Bytes(b->FileStr()), *ProjectFileBytes(b->WorkDB()));
  EXPECT_EQ(Field(*b, "Project", "Address"), QStringLiteral("二つ目の二度目の変更"));
  EXPECT_FALSE(b->DBChanged());
}

TEST_F(FileCommandsTest, ExportThroughTheDialog) {
  GRPFrm* w = Active();
  ASSERT_NE(w, nullptr);
  // The open dialog stays built after a cancel, with the project kinds.
  modals.Then<OpnFrm>(NoteAndCancel());
  File(1);  // open
  ASSERT_TRUE(main_->HasFileDialog());
  // The export shows the metafile kind; the layer's name is proposed with
  // ".emf"; a typed name without a full stop gets ".emf", never ".hgn".
  const EmfFileWriter real = EmfWriterSeam();
  EmfWriterSeam() = [](const QString&, const QByteArray&) { return QFileDevice::PermissionsError; };
  QString kind;
  modals.Then<OpnFrm>([&](OpnFrm& d) {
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
  modals.Then<OpnFrm>(TypeAndOk(QStringLiteral("layer")));
  File(5);  // export
  const QByteArray emf = Bytes(docs_ + QStringLiteral("/layer.emf"));
  ASSERT_GE(emf.size(), 88);
  EXPECT_EQ(emf.left(4), QByteArray("\x01\x00\x00\x00", 4));  // EMR_HEADER
  EXPECT_EQ(emf.mid(40, 4), QByteArray(" EMF"));
  EXPECT_FALSE(QFile::exists(docs_ + QStringLiteral("/layer.hgn")));
}

}  // namespace
}  // namespace hgn
