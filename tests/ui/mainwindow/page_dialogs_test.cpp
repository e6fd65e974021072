// The zoom and scale dialogs on the real main window: opened through the
// drawing window's PageSelect as the layer grid opens them, answered as a
// user would, and checked on the window, the layer row and the flags.
#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <QComboBox>
#include <QToolButton>

#include "dialogs/font_dialog.h"
#include "dialogs/style_dialogs.h"
#include "dialogs/zoom_scale_dialogs.h"
#include "model/rowaccess.h"
#include "model/tables.h"
#include "geometry/coords.h"
#include "model/kind_rows.h"
#include "ui/document/doc_window.h"
#include "ui/mainwindow/main_palettes.h"
#include "ui/mainwindow/main_window.h"
#include "ui/support/dialog_answer.h"
#include "ui/support/main_window_fixture.h"

namespace hgn {
namespace {

class PageDialogTest : public testing::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    doc = static_cast<GRPFrm*>(main->NewDocWindow());
    ASSERT_NE(doc, nullptr);
  }

  // Opens page dialog `kind` and, once it is up, chooses option `option`
  // (typing `typed` into the user box when given) and clicks OK.
  template <class Dialog>
  void Answer(int16_t kind, int option, const char* typed = nullptr) {
    const bool answered = testing::OpenAndAnswer<Dialog>(
        main,
        [&] {
          OpArgs args;
          args.N = kind;
          ASSERT_TRUE(doc->Operations().Run(QStringLiteral("PageSelect"), args));
        },
        [&](Dialog& d) {
          d.OptionButton(option)->setFocus(Qt::MouseFocusReason);
          if (typed != nullptr) {
            d.UserBox()->selectAll();
            QTest::keyClicks(d.UserBox(), typed);
          }
          QTest::mouseClick(d.OkButton(), Qt::LeftButton);
        });
    EXPECT_TRUE(answered);
  }

  int16_t LayerInt(const char* field) {
    auto rs = OpenLayerRow(doc->WorkDB(), doc->nowLayer());
    EXPECT_TRUE(rs.ok());
    return rs->Int16(field).value();
  }

  // A new shown object on the window's layer with its fields, selected.
  int16_t AddSelected(int16_t kind, std::initializer_list<std::pair<std::string_view, db::Value>> fields) {
    db::Database& work = doc->WorkDB();
    auto t = work.OpenTable(std::string(KindTableName(kind)));
    EXPECT_TRUE(t.ok());
    auto id = ObjRowDuplicate(*t, doc->nowLayer(), 0, 0);
    EXPECT_TRUE(id.ok());
    EXPECT_TRUE(t->Write({{"ObjName", QStringLiteral("x")}, {"Disp", true}}).ok());
    EXPECT_TRUE(t->Write(fields).ok());
    auto lb = work.OpenTable(LBTable(doc->nowLayer()));
    EXPECT_TRUE(lb->Append({{"Obj", kind}, {"Dms", *id}, {"Fcs", true}, {"Dsp", true}}).ok());
    const auto lns = static_cast<int16_t>(lb->RecordCount().value() - 1);
    auto sel = work.OpenTable("FcsObj");
    EXPECT_TRUE(sel->Append({{"Obj", kind}, {"Dms", *id}, {"Lns", lns}}).ok());
    return *id;
  }
  int32_t Field(int16_t kind, int16_t pos, const char* field) {
    auto rs = doc->WorkDB().OpenTable(std::string(KindTableName(kind)));
    EXPECT_TRUE(rs.ok() && rs->MoveTo(pos).ok());
    return rs->Long(field).value();
  }
  // Runs the Format menu's line or fill row and answers its dialog.
  template <class Dialog>
  void Style(int16_t kind, const std::function<void(Dialog&)>& answer) {
    const bool answered = testing::OpenAndAnswer<Dialog>(
        main,
        [&] {
          OpArgs args;
          args.N = kind;
          ASSERT_TRUE(doc->Operations().Run(QStringLiteral("FcsColor"), args));
        },
        [&](Dialog& d) {
          answer(d);
          QTest::mouseClick(d.OkButton(), Qt::LeftButton);
        });
    EXPECT_TRUE(answered);
  }

  GRPFrm* doc = nullptr;
};

TEST_F(PageDialogTest, ZoomTo200PercentLaysTheWindowOutAgain) {
  // 100 % first, then 200 %: the sheet is drawn twice as wide.
  Answer<ZmFrm>(1, 4);
  EXPECT_EQ(LayerInt("LayerZoom"), 4);
  const int w100 = doc->SheetRect().width();
  Answer<ZmFrm>(1, 5);
  EXPECT_EQ(LayerInt("LayerZoom"), 5);
  EXPECT_NEAR(doc->SheetRect().width(), 2 * w100, 2);
  // A zoom is not a change of the document.
  EXPECT_FALSE(doc->DBChanged());
  // The user percentage: slot 7 follows it.
  Answer<ZmFrm>(1, 7, "150");
  EXPECT_EQ(LayerInt("LayerZoom"), 7);
  EXPECT_EQ(LayerInt("Zm7"), 150);
  EXPECT_EQ(shell.Sheet().ZoomSteps[7], 150);
  EXPECT_NEAR(doc->SheetRect().width(), 1.5 * w100, 2);
  // Only one dialog of each kind is ever made.
  EXPECT_EQ(main->findChildren<ZmFrm*>().size(), 1);
}

TEST_F(PageDialogTest, ScaleTo500ChangesTheLayerAndDiscardsUndo) {
  ASSERT_FALSE(doc->DBChanged());
  const int16_t sy6 = LayerInt("Sy6");
  Answer<SclFrm>(0, 5);
  EXPECT_EQ(LayerInt("LayerScale"), 500);
  EXPECT_EQ(LayerInt("Sy6"), sy6);
  EXPECT_EQ(Conv().LayerScale, 500);
  EXPECT_TRUE(doc->DBChanged());
  EXPECT_EQ(doc->UndoRec()[1], -1);
  // Confirmed unchanged: nothing happens.
  doc->SetDBChanged(false);
  Answer<SclFrm>(0, 5);
  EXPECT_FALSE(doc->DBChanged());
  // A user denominator.
  Answer<SclFrm>(0, 6, "300");
  EXPECT_EQ(LayerInt("LayerScale"), 300);
  EXPECT_EQ(LayerInt("Sy6"), 300);
}

TEST_F(PageDialogTest, LineAndFillStyleOfTwoLinesAndAPlane) {
  const int16_t a = AddSelected(kKindLine, {{"BWidth", 1}, {"LStyle", 1}, {"LColor", 0}, {"Grp", 0},
                                            {"Pt(1)_X", 0.0F}, {"Pt(1)_Y", 0.0F}, {"Pt(2)_X", 20000.0F},
                                            {"Pt(2)_Y", 0.0F}});
  const int16_t b = AddSelected(kKindLine, {{"BWidth", 2}, {"LStyle", 1}, {"LColor", 0}, {"Grp", 0},
                                            {"Pt(1)_X", 0.0F}, {"Pt(1)_Y", 5000.0F}, {"Pt(2)_X", 20000.0F},
                                            {"Pt(2)_Y", 5000.0F}});
  const int16_t p = AddSelected(kKindPlane, {{"BWidth", 1}, {"DStyle", 1}, {"DColor", 0}, {"BColor", 0},
                                             {"BStyle", 0}, {"FColor", 0}, {"FStyle", 0}, {"Grp", 0}});
  ASSERT_FALSE(doc->DBChanged());
  doc->FrmReset();
  const QImage before = doc->Zumen()->buffer().copy();
  // The line dialog opens with the common values: the widths differ.
  Style<SenFrm>(0, [](SenFrm& d) {
    EXPECT_EQ(d.WidthBox()->text(), "");
    EXPECT_EQ(d.StyleBox()->currentIndex(), 1);
    d.WidthBox()->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(d.WidthBox(), "4");
    QTest::keyClick(d.WidthBox(), Qt::Key_Return);
    d.StyleBox()->setCurrentIndex(2);
  });
  for (int16_t line : {a, b}) {
    EXPECT_EQ(Field(kKindLine, line, "BWidth"), 4);
    EXPECT_EQ(Field(kKindLine, line, "LStyle"), 2);
  }
  EXPECT_EQ(Field(kKindPlane, p, "BWidth"), 4);
  EXPECT_EQ(Field(kKindPlane, p, "DStyle"), 2);
  EXPECT_TRUE(doc->DBChanged());
  EXPECT_EQ(doc->Style().LW, 1);  // objects changed: the window's style stays
  // The drawing was drawn again with the wider lines.
  EXPECT_NE(doc->Zumen()->buffer(), before);
  // The colour from the program's colour palette, opened by the box's button.
  int32_t picked = -1;
  Style<SenFrm>(0, [&](SenFrm& d) {
    QTimer::singleShot(0, main, [&] {
      ColourPalette* iro = main->Palettes().Iro();
      ASSERT_TRUE(iro->isVisible());
      EXPECT_EQ(iro->Target(), 4);
      QTest::mouseClick(iro, Qt::LeftButton, {}, QPoint(2 + 17 * 2 + 8, 2 + 17 * 1 + 8));
    });
    QTest::mouseClick(d.ColourButton(), Qt::LeftButton);
    picked = d.LC;
  });
  EXPECT_NE(picked, -1);
  EXPECT_EQ(Field(kKindLine, a, "LColor"), picked);
  EXPECT_EQ(Field(kKindPlane, p, "DColor"), picked);
  // The fill dialog: only the plane has fill fields; the lists offer 7 rows.
  doc->SetDBChanged(false);
  Style<FilFrm>(1, [](FilFrm& d) {
    EXPECT_EQ(d.FillStyleBox()->count(), 7);
    d.FillStyleBox()->setCurrentIndex(3);
    d.BackStyleBox()->setCurrentIndex(1);
  });
  EXPECT_EQ(Field(kKindPlane, p, "FStyle"), 3);
  EXPECT_EQ(Field(kKindPlane, p, "BStyle"), 1);
  EXPECT_TRUE(doc->DBChanged());
  // Confirmed unchanged: nothing is written, the values become the style.
  doc->SetDBChanged(false);
  Style<FilFrm>(1, [](FilFrm&) {});
  EXPECT_FALSE(doc->DBChanged());
  EXPECT_EQ(doc->Style().FS, 3);
}

TEST_F(PageDialogTest, LineWidthMessagesAndSteps) {
  Style<SenFrm>(0, [this](SenFrm& d) {
    EXPECT_EQ(d.WidthBox()->text(), "1");  // nothing selected: the window's style
    d.WidthBox()->setFocus(Qt::MouseFocusReason);
    d.WidthBox()->selectAll();
    QTest::keyClicks(d.WidthBox(), "0");
    QTest::keyClick(d.WidthBox(), Qt::Key_Return);
    ASSERT_EQ(shell.messages.size(), 1U);
    EXPECT_EQ(shell.messages[0], QStringLiteral("データ（0 < 整数型 <= 8192）が不正です。"));
    EXPECT_EQ(d.WidthBox()->text(), "1");
    // Up makes the width smaller and stops at 1; Down makes it larger.
    QTest::keyClick(d.WidthBox(), Qt::Key_Up);
    EXPECT_EQ(d.WidthBox()->text(), "1");
    QTest::keyClick(d.WidthBox(), Qt::Key_Down);
    QTest::keyClick(d.WidthBox(), Qt::Key_Down);
    EXPECT_EQ(d.WidthBox()->text(), "3");
    QTest::mouseClick(d.SpinUp(), Qt::LeftButton);
    EXPECT_EQ(d.LW, 2);
    // A typed 0 steps like any whole width: Up keeps it and the width, Down
    // gives 1; no message. A width above 8192 is refused instead.
    d.WidthBox()->selectAll();
    QTest::keyClicks(d.WidthBox(), "0");
    QTest::keyClick(d.WidthBox(), Qt::Key_Up);
    EXPECT_EQ(d.WidthBox()->text(), "0");
    EXPECT_EQ(d.LW, 2);
    QTest::keyClick(d.WidthBox(), Qt::Key_Down);
    EXPECT_EQ(d.WidthBox()->text(), "1");
    EXPECT_EQ(d.LW, 1);
    EXPECT_EQ(shell.messages.size(), 1U);
    d.WidthBox()->selectAll();
    QTest::keyClicks(d.WidthBox(), "9000");
    QTest::keyClick(d.WidthBox(), Qt::Key_Up);
    EXPECT_EQ(shell.messages.size(), 2U);
    EXPECT_EQ(d.LW, 1);
    QTest::mouseClick(d.SpinUp(), Qt::LeftButton);
    QTest::mouseClick(d.SpinDown(), Qt::LeftButton);
    EXPECT_EQ(d.LW, 2);
    EXPECT_EQ(SenFrm::SamplePenWidth(3), 1);
    EXPECT_EQ(SenFrm::SamplePenWidth(4), 2);
    EXPECT_EQ(SenFrm::SamplePenWidth(8192), 2731);
  });
  EXPECT_EQ(doc->Style().LW, 2);
  EXPECT_FALSE(doc->DBChanged());
}

TEST_F(PageDialogTest, FontOfTwoTextsThroughTheFormatMenuAndTheirAlignment) {
  const int16_t a = AddSelected(kKindLine, {{"Fn", QStringLiteral("IPAGothic")}, {"Sz", 12.0F}, {"Sty", 0},
                                            {"Scn", false}, {"Sud", false}, {"LFColor", 0x0000FF},
                                            {"LBStyle", 0}, {"LBColor", 0xFFFFFF}, {"LAlign", 1}, {"Grp", 0},
                                            {"Pt(1)_X", 0.0F}, {"Pt(1)_Y", 0.0F}, {"Pt(2)_X", 20000.0F},
                                            {"Pt(2)_Y", 0.0F}});
  const int16_t b = AddSelected(kKindLine, {{"Fn", QStringLiteral("IPAGothic")}, {"Sz", 12.0F}, {"Sty", 0},
                                            {"Scn", false}, {"Sud", false}, {"LFColor", 0x00FF00},
                                            {"LBStyle", 0}, {"LBColor", 0xFFFFFF}, {"LAlign", 1}, {"Grp", 0},
                                            {"Pt(1)_X", 0.0F}, {"Pt(1)_Y", 5000.0F}, {"Pt(2)_X", 20000.0F},
                                            {"Pt(2)_Y", 5000.0F}});
  ASSERT_FALSE(doc->DBChanged());
  const FontRec windowFont = doc->GetFont();
  // The Format menu's font row: the dialog shows the selection's values,
  // the differing colours as an empty box; only the face is changed.
  const bool answered = testing::OpenAndAnswer<FontFrm>(
      main,
      [&] {
        OpArgs args;
        args.N = 2;
        ASSERT_TRUE(doc->Operations().Run(QStringLiteral("PageSelect"), args));
      },
      [&](FontFrm& d) {
        EXPECT_FALSE(d.FC);
        EXPECT_EQ(d.SizeBox()->text(), "12");
        EXPECT_EQ(d.ColourField()->text(), "");
        const int mincho = d.FaceBox()->findText(QStringLiteral("IPAMincho"));
        ASSERT_GE(mincho, 0);
        d.FaceBox()->setCurrentIndex(mincho);
        QTest::mouseClick(d.OkButton(), Qt::LeftButton);
      });
  EXPECT_TRUE(answered);
  for (int16_t line : {a, b}) {
    auto rs = doc->WorkDB().OpenTable("Line");
    ASSERT_TRUE(rs->MoveTo(line).ok());
    EXPECT_EQ(rs->Text("Fn").value(), QStringLiteral("IPAMincho"));
  }
  EXPECT_EQ(Field(kKindLine, a, "LFColor"), 0x0000FF);
  EXPECT_EQ(Field(kKindLine, b, "LFColor"), 0x00FF00);
  EXPECT_TRUE(doc->DBChanged());
  EXPECT_EQ(doc->GetFont(), windowFont);
  // FontCheck as the edit palette asks it.
  OpArgs font;
  ASSERT_TRUE(doc->Operations().Run(QStringLiteral("FontCheck"), font));
  EXPECT_EQ(font.Text, QStringLiteral("IPAMincho"));
  EXPECT_EQ(font.Value, 12.0F);

  // The Format menu's right alignment, then AlignCheck.
  doc->SetDBChanged(false);
  OpArgs right;
  right.N = 2;
  ASSERT_TRUE(doc->Operations().Run(QStringLiteral("NewAlgSet"), right));
  EXPECT_EQ(Field(kKindLine, a, "LAlign"), 2);
  EXPECT_EQ(Field(kKindLine, b, "LAlign"), 2);
  EXPECT_TRUE(doc->DBChanged());
  OpArgs align;
  ASSERT_TRUE(doc->Operations().Run(QStringLiteral("AlignCheck"), align));
  EXPECT_EQ(align.N, 2);
  // Bold through the edit palette's operation.
  OpArgs bold;
  bold.N = 0;
  bold.Flag = true;
  ASSERT_TRUE(doc->Operations().Run(QStringLiteral("NewStySet"), bold));
  EXPECT_EQ(Field(kKindLine, a, "Sty"), 2);
  // A size of 0 or an empty face from a cell changes nothing.
  for (int16_t k : {0, 1}) {
    OpArgs bad;
    bad.N = k;
    bad.Text = k == 0 ? QString() : QStringLiteral("0");
    ASSERT_TRUE(doc->Operations().Run(QStringLiteral("NewFontSet"), bad));
  }
  auto rs = doc->WorkDB().OpenTable("Line");
  ASSERT_TRUE(rs->MoveTo(a).ok());
  EXPECT_EQ(rs->Single("Sz").value(), 12.0F);
  EXPECT_EQ(rs->Text("Fn").value(), QStringLiteral("IPAMincho"));
}

TEST_F(PageDialogTest, TheEditPalettesFontCellsActOnlyOnAnEntryOtherThanTheirLabel) {
  // Two texts of one face and size: the cells show them. Choosing the size
  // or face the cell already shows writes nothing and leaves the window's
  // font for new texts alone; another size is written into both texts.
  const int16_t a = AddSelected(kKindLine, {{"Fn", QStringLiteral("IPAGothic")}, {"Sz", 12.0F}, {"Sty", 0},
                                            {"Scn", false}, {"Sud", false}, {"LFColor", 0}, {"LBStyle", 0},
                                            {"LBColor", 0xFFFFFF}, {"LAlign", 1}, {"Grp", 0}, {"Pt(1)_X", 0.0F},
                                            {"Pt(1)_Y", 0.0F}, {"Pt(2)_X", 20000.0F}, {"Pt(2)_Y", 0.0F}});
  const int16_t b = AddSelected(kKindLine, {{"Fn", QStringLiteral("IPAGothic")}, {"Sz", 12.0F}, {"Sty", 0},
                                            {"Scn", false}, {"Sud", false}, {"LFColor", 0}, {"LBStyle", 0},
                                            {"LBColor", 0xFFFFFF}, {"LAlign", 1}, {"Grp", 0}, {"Pt(1)_X", 0.0F},
                                            {"Pt(1)_Y", 5000.0F}, {"Pt(2)_X", 20000.0F}, {"Pt(2)_Y", 5000.0F}});
  MainPalettes& palettes = main->Palettes();
  palettes.EButtonReset();
  const FontRec windowFont = doc->GetFont();
  ASSERT_NE(windowFont.Sz, 12.0F);
  ASSERT_NE(windowFont.Fn, QStringLiteral("IPAGothic"));
  auto choose = [&](int c, const QString& entry) {
    QComboBox* cell = palettes.TxtDai(c);
    const int i = cell->findText(entry);
    ASSERT_GE(i, 0) << entry.toStdString();
    cell->setCurrentIndex(i);
    emit cell->activated(i);
  };
  choose(1, QStringLiteral("12"));
  if (palettes.TxtDai(0)->findText(QStringLiteral("IPAGothic")) >= 0) choose(0, QStringLiteral("IPAGothic"));
  EXPECT_EQ(doc->GetFont(), windowFont);
  EXPECT_FALSE(doc->DBChanged());

  choose(1, QStringLiteral("14"));
  auto rs = doc->WorkDB().OpenTable("Line");
  for (int16_t line : {a, b}) {
    ASSERT_TRUE(rs->MoveTo(line).ok());
    EXPECT_EQ(rs->Single("Sz").value(), 14.0F);
  }
  EXPECT_TRUE(doc->DBChanged());
  EXPECT_EQ(doc->GetFont(), windowFont);
}

TEST_F(PageDialogTest, AGridColourRowTakesAPaletteColour) {
  const int16_t p = AddSelected(kKindPlane, {{"BWidth", 3}, {"DStyle", 1}, {"DColor", 0}, {"BColor", 0xFFFFFF},
                                             {"BStyle", 0}, {"FColor", 0}, {"FStyle", 0}, {"Grp", 0},
                                             {"Pt(1)_X", 0.0F}, {"Pt(1)_Y", 0.0F}, {"Pt(2)_X", 20000.0F},
                                             {"Pt(2)_Y", 0.0F}, {"Pt(3)_X", 20000.0F}, {"Pt(3)_Y", 10000.0F},
                                             {"Pt(4)_X", 0.0F}, {"Pt(4)_Y", 10000.0F}, {"Pt(5)_X", 0.0F},
                                             {"Pt(5)_Y", 0.0F}});
  {
    auto lb = doc->WorkDB().OpenTable(LBTable(doc->nowLayer()));
    const auto lns = static_cast<int16_t>(lb->RecordCount().value() - 1);
    auto ly = OpenLayerRow(doc->WorkDB(), doc->nowLayer());
    ASSERT_TRUE(ly->Write("NowLB", lns).ok());
  }
  std::array<int32_t, 48> palette{};
  palette[1] = 0x00FF00;
  palette[2] = 0x0000FF;
  doc->FrmReset();
  const QImage before = doc->Zumen()->buffer().copy();
  // A text that is no colour, and a colour outside the palette: nothing.
  EXPECT_FALSE(doc->PaletteColorApply(QStringLiteral("BackColor"), QStringLiteral("abc"), palette));
  EXPECT_FALSE(doc->PaletteColorApply(QStringLiteral("BackColor"), QStringLiteral("&H00123456&"), palette));
  EXPECT_FALSE(doc->DBChanged());
  // The back style is 0: stored without a redraw.
  auto r = doc->PaletteColorApply(QStringLiteral("BackColor"), QStringLiteral("   &H0000FF00&"), palette);
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->Written);
  EXPECT_EQ(r->Swatch, 0);
  EXPECT_EQ(Field(kKindPlane, p, "BColor"), 0x00FF00);
  EXPECT_TRUE(doc->DBChanged());
  EXPECT_EQ(doc->Zumen()->buffer(), before);
  // The line colour of a drawn line shows: drawn again.
  const int16_t line = AddSelected(kKindLine, {{"BWidth", 3}, {"LStyle", 1}, {"LColor", 0}, {"Grp", 0},
                                               {"Pt(1)_X", 0.0F}, {"Pt(1)_Y", 0.0F}, {"Pt(2)_X", 20000.0F},
                                               {"Pt(2)_Y", 0.0F}});
  {
    auto lb = doc->WorkDB().OpenTable(LBTable(doc->nowLayer()));
    auto ly = OpenLayerRow(doc->WorkDB(), doc->nowLayer());
    ASSERT_TRUE(ly->Write("NowLB", static_cast<int16_t>(lb->RecordCount().value() - 1)).ok());
  }
  doc->FrmReset();
  const QImage black = doc->Zumen()->buffer().copy();
  r = doc->PaletteColorApply(QStringLiteral("BorderColor"), QStringLiteral("&H000000FF&"), palette);
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->Visible);
  EXPECT_EQ(Field(kKindLine, line, "LColor"), 0x0000FF);
  EXPECT_NE(doc->Zumen()->buffer(), black);
}

}  // namespace
}  // namespace hgn
