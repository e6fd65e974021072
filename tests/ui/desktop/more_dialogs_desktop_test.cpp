// The print dialog and the site contour dialog of the started program,
// confirmed with OK as a user does; what they ask for is what is stored.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "app/message_boxes.h"
#include "dialogs/contour_dialog.h"
#include "dialogs/print_dialog.h"
#include "model/kind_rows.h"
#include "ui/desktop/desktop_fixture.h"

namespace hgn {
namespace {

class MoreDialogs : public testing::DesktopProgram {};

TEST_F(MoreDialogs, ThePrintDialogsChosenLayersAreStoredWithTheProject) {
  // This machine's printer: a queue that takes the job's file into a folder.
  QTemporaryDir spool;
  PrinterSeam saved = PrinterSeamRef();
  PrinterSeamRef().DefaultName = [] { return QStringLiteral("office"); };
  PrinterSeamRef().Deliver = [&spool](const QString&, const QString& pdf, const QString&) {
    return QFile::copy(pdf, spool.filePath(QStringLiteral("job.pdf")));
  };
  struct Restore {
    PrinterSeam& seam;
    PrinterSeam saved;
    ~Restore() { seam = saved; }
  } restore{PrinterSeamRef(), saved};
  bool answered = false;
  WhenActive<PrnFrm>(
      [this](PrnFrm& d) {
        x.Click(d.Option(2));  // chosen layers
        TypeOver(d.ListBox(), QStringLiteral("1-2"));
        Shot(QStringLiteral("print-dialog"));
        x.Click(d.Command(0));
      },
      &answered);
  ASSERT_TRUE(Menu(QStringLiteral("ﾌｧｲﾙ"), QStringLiteral("印刷")));
  HGN_WAIT_FOR(answered && testing::ActiveOf<PrnFrm>() == nullptr, "the print dialog was not answered");
  // Layers 1 and 2 went to the printer.
  HGN_EXPECT_WAIT_FOR(QFileInfo(spool.filePath(QStringLiteral("job.pdf"))).size() > 0, "nothing was printed");
  auto rs = Work().OpenTable("Project");
  ASSERT_TRUE(rs.ok());
  EXPECT_EQ(rs->Int16("PrnArea").value_or(-1), 2);
  EXPECT_EQ(rs->Text("PrnStr").value_or(QString()), QStringLiteral("1-2"));
}

TEST_F(MoreDialogs, TheContourDialogsStartAndStepAreStoredOnTheLayer) {
  ASSERT_NE(doc, nullptr);
  AddObject(5, {{"Pt(1)_X", 0.0f}, {"Pt(1)_Y", 0.0f}, {"Pt(2)_X", 20000.0f}, {"Pt(2)_Y", 0.0f}, {"Pt(3)_X", 0.0f},
                {"Pt(3)_Y", 15000.0f}, {"Zp(1)", 0.0f}, {"Zp(2)", 2000.0f}, {"Zp(3)", 4000.0f}});
  Shown();
  bool answered = false;
  WhenActive<CntFrm>(
      [this](CntFrm& d) {
        x.Click(d.Option(0));  // shown
        TypeOver(d.Box(0), QStringLiteral("500"));
        TypeOver(d.Box(1), QStringLiteral("1,000"));
        Shot(QStringLiteral("contour-dialog"));
        x.Click(d.OkButton());
      },
      &answered);
  ASSERT_TRUE(Menu(QStringLiteral("表示"), QStringLiteral("敷地等高線")));
  HGN_WAIT_FOR(answered && testing::ActiveOf<CntFrm>() == nullptr, "the contour dialog was not answered");
  Shot(QStringLiteral("contour-after"));
  auto ly = OpenLayerRow(Work(), doc->nowLayer());
  ASSERT_TRUE(ly.ok());
  EXPECT_TRUE(ly->Bool("Zf").value_or(false));
  EXPECT_FLOAT_EQ(ly->Single("Zp(2)_X").value_or(-1), 500.0f);
  EXPECT_FLOAT_EQ(ly->Single("Zp(2)_Y").value_or(-1), 1000.0f);
}

}  // namespace
}  // namespace hgn
