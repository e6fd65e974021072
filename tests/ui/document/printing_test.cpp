// Printing from a drawing window through the program's own path, with the
// default printer made a PDF file: the pages of a layer list in order, a
// cancel in the printing box, and the window's state after the job.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QMdiArea>
#include <QPushButton>
#include <QTemporaryDir>

#include "dialogs/print_dialog.h"
#include "geometry/coords.h"
#include "projectfile/project_reader.h"
#include "render/drawing_fixture.h"
#include "ui/document/doc_window.h"
#include "ui/support/fake_shell.h"
#include "ui/support/quiet_file_ui.h"

namespace hgn {
namespace {

class NoPanels : public MainPanels {};

// The least a drawing window needs around it: caption and focus requests are ignored, and looking
// up a window by number finds none, not even the one under test.
class PrintFrame : public DocFrame {
 public:
  MainPanels& Panels() override { return panels; }
  void SetMainCaption(const QString&) override {}
  GRPFrm* DocByNumber(int16_t) override { return nullptr; }
  void MainTakeFocus() override {}
  NoPanels panels;
};

// The number of pages of a PDF that the program wrote (one page object each).
int PdfPageCount(const QByteArray& pdf) {
  int n = 0;
  // The search also hits the page tree nodes, "/Type /Pages". The pattern is 11 characters long,
  // so the character at + 11 tells them apart: an "s" there is not counted.
  for (qsizetype at = pdf.indexOf("/Type /Page"); at >= 0; at = pdf.indexOf("/Type /Page", at + 1)) {
    if (pdf.mid(at + 11, 1) != "s") ++n;
  }
  return n;
}

// The site plan of the screenshots on layer 1 (site, road, building and its
// shadows); layer 2 with a diagonal line of its own; layer 4 with a frame of
// lines, showing layer 1 beneath it.
class PrintingTest : public testing::DrawingDb {
 protected:
  void SetUp() override {
    DrawingDb::SetUp();
    // HGN_SOURCE_DIR must name the source tree; without it the path starts at /tests and the read
    // below is expected to fail the set-up.
    const QString fixture =
        QString::fromLocal8Bit(qgetenv("HGN_SOURCE_DIR")) + QStringLiteral("/tests/ui/data/site_plan.hgn");
    testing::QuietFileUi ui;
    ASSERT_TRUE(ReadProjectFile(work, fixture, QStringLiteral("site_plan.hgn"), ui));
    const int32_t l2 = AddLine(PointXY{-20000, -15000}, PointXY{20000, 15000}, {{"LayerNo", 2}});
    AddListRow("LB(2)", 2, static_cast<int32_t>(l2));
    const std::array<PointXY, 4> box{PointXY{-30000, -20000}, PointXY{30000, -20000}, PointXY{30000, 20000},
                                     PointXY{-30000, 20000}};
    for (size_t i = 0; i < 4; ++i) {
      const int32_t id = AddLine(box[i], box[(i + 1) % 4], {{"LayerNo", 4}});
      AddListRow("LB(4)", 2, id);
    }
    // Rows count from 0, so row 3 is layer 4 and row 1 is layer 2.
    SetFields("Layer", 3, {{"DispLayer(1)", true}, {"LayerScale", 200}});
    SetFields("Layer", 1, {{"LayerScale", 200}});

    area.resize(900, 700);
    QString error;
    w = GRPFrm::Create(1, shell, frame, error);
    ASSERT_NE(w, nullptr) << error.toStdString();
    shell.DocOrderSet(0, 1);
    auto* sub = new DocSubWindow(w, shell.metrics);
    area.addSubWindow(sub);
    area.show();
    sub->setGeometry(0, 0, 800, 600);
    sub->showNormal();
    // Lets the pending show and resize events run, so that the file is loaded into a window that
    // already has its size.
    QApplication::processEvents();
    w->LoadFileSet(work.path(), QStringLiteral("/tmp/site_plan.hgn"), QStringLiteral("site_plan.hgn"));
    QApplication::processEvents();

    // The default printer is a PDF file in the test's folder.
    saved = PrinterSeamRef();
    PrinterSeamRef().DefaultName = [] { return QStringLiteral("PDF"); };
    // Stands in for the printer and counts the jobs that get this far. QFile::copy does not
    // overwrite, so an output left by an earlier run has to go first.
    PrinterSeamRef().Deliver = [this](const QString& printer, const QString& pdf, const QString&) {
      EXPECT_EQ(printer, QStringLiteral("PDF"));
      ++deliveries;
      QFile::remove(Output());
      return QFile::copy(pdf, Output());
    };
  }
  // Runs even when an assertion stopped SetUp, hence the null check on w. The seam outlives the
  // test and its hooks hold this fixture and locals of the test, so it is put back here. The
  // window closes before the base class takes down the database it was loaded from.
  void TearDown() override {
    PrinterSeamRef() = saved;
    if (w != nullptr) {
      w->SetDBChanged(false);
      area.closeAllSubWindows();
    }
    DrawingDb::TearDown();
  }

  // Setting HGN_PRINT_PDF keeps the PDF at that path for looking at; otherwise it goes away with
  // the temporary folder.
  QString Output() const {
    const QString keep = QString::fromLocal8Bit(qgetenv("HGN_PRINT_PDF"));
    return keep.isEmpty() ? dir.filePath(QStringLiteral("job.pdf")) : keep;
  }

  // Fills in the shared print dialog as a user would, then starts the job from it, without showing
  // the dialog here.
  void Print(int16_t range, const QString& list) {
    PrnFrm& dialog = *PrintDialogInstance();
    dialog.Prepare(QStringLiteral("site_plan"), QStringLiteral("PDF"), range, list);
    w->InsatuSet();
  }

  // shell and frame are declared before area so that they are destroyed after it and the windows
  // it holds.
  testing::FakeShell shell;
  PrintFrame frame;
  QMdiArea area;
  GRPFrm* w = nullptr;
  QTemporaryDir dir;
  PrinterSeam saved;
  int deliveries = 0;
};

// The repeated 2 is a page of its own, so the list gives three pages, not two. The conversion
// state is copied before the job because it is shared with drawing on screen: a value left over
// from the printer would spoil the window's later drawing.
TEST_F(PrintingTest, TheListFourTwoTwoGivesThreePagesInThatOrder) {
  const ConvState before = Conv();
  const int16_t layer = w->nowLayer();
  std::vector<bool> mainEnabled;
  PrinterSeamRef().AfterPage = [&](AbtFrm& box, int) {
    mainEnabled.push_back(w->window()->isEnabled());
    EXPECT_TRUE(box.isVisible());
    EXPECT_FALSE(w->QueryUnload());  // nothing closes the printed window
  };
  Print(2, QStringLiteral("4,2,2"));
  EXPECT_EQ(deliveries, 1);
  QFile pdf(Output());
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  EXPECT_EQ(PdfPageCount(pdf.readAll()), 3);
  // One entry per page: the hook ran three times, and the main window was disabled each time.
  EXPECT_EQ(mainEnabled, (std::vector<bool>{false, false, false}));
  EXPECT_TRUE(w->window()->isEnabled());
  EXPECT_EQ(w->nowLayer(), layer);
  EXPECT_EQ(Conv().DevExtX, before.DevExtX);
  EXPECT_EQ(Conv().DevExtY, before.DevExtY);
  EXPECT_EQ(Conv().LayerScale, before.LayerScale);
  EXPECT_EQ(Conv().OriginLeft, before.OriginLeft);
  EXPECT_EQ(Conv().PaperOff, before.PaperOff);
  EXPECT_EQ(Conv().DeviceTpp, before.DeviceTpp);
  EXPECT_EQ(Conv().PenScale, before.PenScale);
  auto rs = w->WorkDB().OpenTable("Project");
  ASSERT_TRUE(rs.ok());
  // The job stores the range and list it was given in the window's own database.
  EXPECT_EQ(rs->Int16("PrnArea").value(), 2);
  EXPECT_EQ(rs->Text("PrnStr").value(), QStringLiteral("4,2,2"));
}

// The click is handled inside the hook, before the job goes on. pagesSeen staying at 2 shows that
// no third page was drawn, and the empty message list that a cancel is not reported as an error.
TEST_F(PrintingTest, CancelInThePrintingBoxAfterPageTwoHandsNothingToThePrinter) {
  const ConvState before = Conv();
  const int16_t layer = w->nowLayer();
  int pagesSeen = 0;
  PrinterSeamRef().AfterPage = [&](AbtFrm& box, int page) {
    pagesSeen = page;
    if (page == 2) box.CancelButton()->click();
  };
  Print(0, QString());
  EXPECT_EQ(pagesSeen, 2);
  EXPECT_EQ(deliveries, 0);
  EXPECT_FALSE(QFile::exists(Output()));
  EXPECT_EQ(w->nowLayer(), layer);
  EXPECT_TRUE(w->window()->isEnabled());
  EXPECT_EQ(Conv().DevExtX, before.DevExtX);
  EXPECT_EQ(Conv().LayerScale, before.LayerScale);
  EXPECT_EQ(Conv().PaperOff, before.PaperOff);
  EXPECT_EQ(Conv().DeviceTpp, before.DeviceTpp);
  EXPECT_TRUE(shell.messages.empty());
}

TEST_F(PrintingTest, WithoutADefaultPrinterTheMessagesOfEachCommand) {
  // Replaces the name set in SetUp; TearDown restores the seam as usual.
  PrinterSeamRef().DefaultName = [] { return QString(); };
  w->Insatu();
  Print(2, QStringLiteral("3"));
  w->PrinterSet();
  // One message per command, in the order called. The texts are compared exactly, and the last one
  // differs: it has a long vowel mark where the first two have a hyphen, so they must not be
  // merged into one constant.
  EXPECT_EQ(shell.messages, (std::vector<QString>{QStringLiteral("ﾃﾞﾌｫﾙﾄﾌﾟﾘﾝﾀをｵ-ﾌﾟﾝできません。"),
                                                  QStringLiteral("ﾃﾞﾌｫﾙﾄﾌﾟﾘﾝﾀをｵ-ﾌﾟﾝできません。"),
                                                  QStringLiteral("ﾃﾞﾌｫﾙﾄﾌﾟﾘﾝﾀをｵｰﾌﾟﾝできません。")}));
  // The range was stored before the printer was missed.
  auto rs = w->WorkDB().OpenTable("Project");
  ASSERT_TRUE(rs.ok());
  EXPECT_EQ(rs->Text("PrnStr").value(), QStringLiteral("3"));
  // Both commands are entered among the operations even though each ended in a message.
  EXPECT_TRUE(w->Operations().Has(QStringLiteral("Insatu")));
  EXPECT_TRUE(w->Operations().Has(QStringLiteral("PrinterSet")));
}

}  // namespace
}  // namespace hgn
