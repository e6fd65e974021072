// Attribute rows edited through the layer window of the real main window: a
// name and a number typed into the object grid rename the object list's
// entry, and a line style picked from its list is stored.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QTest>

#include "model/object_list.h"
#include "properties/commits.h"
#include "ui/document/doc_window.h"
#include "ui/document/render_table.h"
#include "ui/mainwindow/grid_panels.h"
#include "ui/mainwindow/main_palettes.h"
#include "ui/mainwindow/main_window.h"
#include "ui/support/grid_input.h"
#include "ui/support/layer_objects.h"
#include "ui/support/mouse_fixture.h"

namespace hgn {
namespace {

class AttributeEditsWindow : public testing::MouseWindowTest {
 protected:
  void SetUp() override {
    MouseWindowTest::SetUp();
    main->resize(1200, 900);
    main->Panels().DockBarPalettes();
    QApplication::processEvents();
  }
  GridPanels& Grids() { return main->Palettes().Grids(); }
  // Two lines, "L" (row 1) and "W" (row 2), both numbered 1; "L" current.
  void TwoLines() {
    for (const char* name : {"L", "W"})
      testing::AddObject(doc->WorkDB(), 2, QString::fromLatin1(name),
                         {{"Pt(1)_X", 1000.0f}, {"Pt(1)_Y", 0.0f}, {"Pt(2)_X", 1000.0f}, {"Pt(2)_Y", 5000.0f}});
    main->Palettes().ObjListBuild(doc->WorkDB(), 1);
    QApplication::processEvents();
    Pick(QStringLiteral("L(1) Line"));
  }
  void Pick(const QString& entry) {
    QListWidget& list = Grids().ObjectList();
    for (int r = 0; r < list.count(); ++r)
      if (list.item(r)->text() == entry) list.setCurrentRow(r);
    QApplication::processEvents();
    ASSERT_EQ(Grids().ObjectTable().rowCount(), 22) << entry.toStdString();
  }
  void RowOf(const QString& caption) { testing::GridRowOf(Grids(), 1, caption); }
  void Type(const QString& text) { testing::GridType(Grids(), 1, text); }
  QStringList Entries() {
    QStringList out;
    QListWidget& list = Grids().ObjectList();
    for (int r = 0; r < list.count(); ++r) out << list.item(r)->text();
    return out;
  }
  QString Cell(const QString& caption) {
    return Grids().ObjectGrid().Value(Grids().ObjectGrid().RowOf(caption));
  }
  db::Value Field(int64_t pos, const char* field) {
    auto rs = doc->WorkDB().OpenTable("Line");
    EXPECT_TRUE(rs.ok());
    EXPECT_TRUE(rs->MoveTo(pos).ok());
    return rs->Get(field).value_or(db::Value());
  }

  // With HGN_SHOT_DIR set, the widget's window (its panel, floated whole)
  // is saved there as a picture.
  void Shot(QWidget* w, const char* name) {
    const QString dir = qEnvironmentVariable("HGN_SHOT_DIR");
    if (dir.isEmpty()) return;
    QWidget* panel = w->window();
    for (QWidget* p = w; p != nullptr; p = p->parentWidget())
      if (auto* dock = qobject_cast<QDockWidget*>(p)) {
        dock->setFloating(true);
        dock->resize(330, 640);
        panel = dock;
      }
    QApplication::processEvents();
    panel->grab().save(QDir(dir).filePath(QString::fromLatin1(name) + QStringLiteral(".png")));
  }
};

TEST_F(AttributeEditsWindow, ANameAndANumberTypedIntoTheGridRenameTheListEntry) {
  TwoLines();
  RowOf(QStringLiteral("(ｵﾌﾞｼﾞｪｸﾄ名)"));
  Type(QStringLiteral("W"));
  // "W" bears 1 already: the renamed line takes the lowest free number, 0.
  EXPECT_EQ(db::ToText(Field(1, "ObjName")).value_or(QString()), QStringLiteral("W"));
  EXPECT_EQ(db::ToInt64(Field(1, "ObjIndex")).value_or(-1), 0);
  EXPECT_TRUE(Entries().contains(QStringLiteral("W(0) Line")));
  EXPECT_FALSE(Entries().contains(QStringLiteral("L(1) Line")));
  EXPECT_EQ(Cell(QStringLiteral("Index")), QStringLiteral("0"));
  EXPECT_TRUE(Grids().ActiveList().text().contains(QStringLiteral("W(0)")));
  EXPECT_TRUE(doc->DBChanged());

  // Number 1 for it: the other "W" moves up to 2.
  RowOf(QStringLiteral("Index"));
  Type(QStringLiteral("1"));
  EXPECT_EQ(db::ToInt64(Field(1, "ObjIndex")).value_or(-1), 1);
  EXPECT_EQ(db::ToInt64(Field(2, "ObjIndex")).value_or(-1), 2);
  const QStringList entries = Entries();
  EXPECT_TRUE(entries.contains(QStringLiteral("W(1) Line")));
  EXPECT_TRUE(entries.contains(QStringLiteral("W(2) Line")));
  EXPECT_EQ(Cell(QStringLiteral("Index")), QStringLiteral("1"));
  // The current entry is still the edited line's.
  EXPECT_EQ(entries.value(ObjList().ObjListCurrent), QStringLiteral("W(1) Line"));
  EXPECT_TRUE(Grids().ActiveList().text().contains(QStringLiteral("W(1)")));
  Shot(&Grids().ObjectTable(), "renamed_line");
  // 0 is a number too: the other "W" (2) moves up again.
  Type(QStringLiteral("0"));
  EXPECT_EQ(db::ToInt64(Field(1, "ObjIndex")).value_or(-1), 0);
  EXPECT_EQ(db::ToInt64(Field(2, "ObjIndex")).value_or(-1), 3);
  EXPECT_TRUE(Entries().contains(QStringLiteral("W(0) Line")));

  // A blank cannot be part of a name: refused with the type's message.
  RowOf(QStringLiteral("(ｵﾌﾞｼﾞｪｸﾄ名)"));
  shell.messages.clear();
  Type(QStringLiteral("a b"));
  EXPECT_EQ(db::ToText(Field(1, "ObjName")).value_or(QString()), QStringLiteral("W"));
  EXPECT_FALSE(shell.messages.empty());
}

TEST_F(AttributeEditsWindow, ALineStylePickedFromItsListIsStored) {
  TwoLines();
  RowOf(QStringLiteral("BorderStyle"));
  QLineEdit& e = Grids().Editor(1);
  QTest::keyClick(&e, Qt::Key_Down, Qt::AltModifier);
  QListWidget& list = Grids().ValueList(1);
  ASSERT_TRUE(list.isVisible());
  ASSERT_GE(list.count(), 3);
  while (!e.text().startsWith(QStringLiteral("2 - ")) && list.currentRow() < list.count() - 1)
    QTest::keyClick(&e, Qt::Key_Down);
  ASSERT_TRUE(e.text().startsWith(QStringLiteral("2 - ")));
  const QString chosen = e.text();
  QTest::keyClick(&e, Qt::Key_Down, Qt::AltModifier);
  QApplication::processEvents();
  EXPECT_EQ(db::ToInt64(Field(1, "LStyle")).value_or(-1), 2);
  EXPECT_EQ(Cell(QStringLiteral("BorderStyle")), chosen);
  EXPECT_TRUE(doc->DBChanged());
}

TEST_F(AttributeEditsWindow, LinesShowTheDrawingNameOfTheSelectedLayer) {
  {
    auto rs = doc->WorkDB().OpenTable("Layer");
    ASSERT_TRUE(rs.ok());
    ASSERT_TRUE(rs->Write("DrawingName", QStringLiteral("配置図")).ok());
    ASSERT_TRUE(rs->MoveTo(2).ok());
    ASSERT_TRUE(rs->Write({{"DrawingName", QStringLiteral("日影図")}, {"LayerScale", int16_t{300}}}).ok());
  }
  // A line showing the drawing name as its data text.
  testing::AddObject(doc->WorkDB(), 2, QStringLiteral("L"),
                     {{"Pt(1)_X", 0.0f}, {"Pt(1)_Y", 0.0f}, {"Pt(2)_X", 20000.0f}, {"Pt(2)_Y", 0.0f},
                      {"LData", int16_t{7}}, {"Cap", QStringLiteral("図面:")}});
  doc->hndZmnSet();
  doc->AllDraw();
  Shot(doc->Zumen(), "line_data_text");
  const RenderServices& services = ProgramRenderServices();
  ASSERT_TRUE(services.ProjectSummaryText);
  EXPECT_EQ(services.ProjectSummaryText(doc->WorkDB(), 7), QStringLiteral("配置図"));
  doc->ZN_Change(3);
  QApplication::processEvents();
  EXPECT_EQ(services.ProjectSummaryText(doc->WorkDB(), 7), QStringLiteral("日影図"));
  EXPECT_EQ(services.ProjectSummaryText(doc->WorkDB(), 20), QStringLiteral("1/300"));
}

// A placement chosen from a table's Position list moves the table there: the
// centre placement puts the 100 x 50 box stored for it at
// ((20 + 400) / 2 - 50, (20 + 277) / 2 - 25) on the sheet inside margins of
// 20 mm; the table then takes the size its rows need from that corner.
TEST_F(AttributeEditsWindow, APlacementChosenFromATablesListMovesItThere) {
  {
    auto layer = doc->WorkDB().OpenTable("Layer");
    ASSERT_TRUE(layer.ok());
    ASSERT_TRUE(
        layer->Write({{"MergeLeft", 20.0f}, {"MergeTop", 20.0f}, {"MergeRight", 20.0f}, {"MergeBottom", 20.0f}}).ok());
  }
  testing::AddObject(doc->WorkDB(), kKindTable, QStringLiteral("T"),
                     {{"CRect_Left", 30.0f}, {"CRect_Top", 30.0f}, {"CRect_Right", 130.0f}, {"CRect_Bottom", 80.0f},
                      {"Pos", int16_t{0}}});
  main->Palettes().ObjListBuild(doc->WorkDB(), 1);
  QApplication::processEvents();
  QListWidget& objects = Grids().ObjectList();
  for (int r = 0; r < objects.count(); ++r)
    if (objects.item(r)->text().startsWith(QStringLiteral("T("))) objects.setCurrentRow(r);
  QApplication::processEvents();
  RowOf(QStringLiteral("Position"));
  QLineEdit& e = Grids().Editor(1);
  QTest::keyClick(&e, Qt::Key_Down, Qt::AltModifier);
  QListWidget& list = Grids().ValueList(1);
  ASSERT_TRUE(list.isVisible());
  while (!e.text().startsWith(QStringLiteral("5 - ")) && list.currentRow() < list.count() - 1)
    QTest::keyClick(&e, Qt::Key_Down);
  ASSERT_TRUE(e.text().startsWith(QStringLiteral("5 - ")));
  QTest::keyClick(&e, Qt::Key_Down, Qt::AltModifier);
  QApplication::processEvents();

  auto rs = doc->WorkDB().OpenTable("Table");
  ASSERT_TRUE(rs.ok());
  ASSERT_TRUE(rs->MoveTo(1).ok());
  const float left = rs->Single("CRect_Left").value_or(-1);
  const float top = rs->Single("CRect_Top").value_or(-1);
  const PaperPair paper = doc->nowPaper();
  ASSERT_EQ(paper, (PaperPair{420, 297}));
  EXPECT_NEAR(left, (20.0 + (paper.W - 20.0)) / 2 - 50, 0.01);
  EXPECT_NEAR(top, (20.0 + (paper.H - 20.0)) / 2 - 25, 0.01);
  EXPECT_EQ(rs->Int16("Pos").value_or(-1), 5);
  EXPECT_TRUE(doc->DBChanged());
}

}  // namespace
}  // namespace hgn
