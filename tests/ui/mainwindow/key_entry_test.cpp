// Keyboard entry of new objects on the real main window: a drawing tool
// chosen on the tool palette and Enter pressed there.
#include <gtest/gtest.h>

#include <cmath>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QToolButton>

#include "geometry/coords.h"
#include "model/object_list.h"
#include "model/tables.h"
#include "ui/document/doc_window.h"
#include "ui/mainwindow/main_palettes.h"
#include "ui/mainwindow/main_window.h"
#include "ui/support/main_window_fixture.h"

namespace hgn {
namespace {

class KeyEntryTest : public testing::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    main->Panels().DockBarPalettes();
    QApplication::processEvents();
    doc = static_cast<GRPFrm*>(main->NewDocWindow());
    ASSERT_NE(doc, nullptr);
    main->Area()->setActiveSubWindow(doc->SubWindow());
    QApplication::processEvents();
  }
  MainPalettes& Pal() { return main->Palettes(); }
  // Chooses the tool and presses Enter on the tool palette.
  void KeyIn(int tool) {
    QTest::mouseClick(Pal().Tool(tool), Qt::LeftButton);
    QTest::keyClick(Pal().Tool(tool), Qt::Key_Return);
    QApplication::processEvents();
  }
  int64_t Count(const std::string& table) {
    auto rs = doc->WorkDB().OpenTable(table);
    return rs.ok() ? rs->RecordCount().value_or(-1) : -1;
  }
  double Num(const std::string& table, int64_t pos, const std::string& field) {
    auto rs = doc->WorkDB().OpenTable(table);
    if (!rs.ok() || !rs->MoveTo(pos).ok()) return -99999;
    return rs->Double(field).value_or(-99999);
  }
  // A stored real point as a pixel of the drawing area.
  QPointF Pixel(PointXY real) {
    RealToZmn(real);
    const PointXY tpp = Conv().ScreenTpp;
    return {real.X / tpp.X + doc->SheetRect().left(), real.Y / tpp.Y + doc->SheetRect().top()};
  }
  GRPFrm* doc = nullptr;
};

TEST_F(KeyEntryTest, KeyedLineIsTheDiagonalOfA50PixelSquareAtTheVisibleMiddle) {
  // The whole sheet in view, then zoomed in so that only a part shows.
  for (int16_t zoom : {int16_t{-1}, int16_t{7}}) {
    SCOPED_TRACE(zoom);
    if (zoom >= 0) {
      // The first zoom step that makes the sheet larger than the area.
      for (int16_t step = 1; step <= zoom; ++step) {
        doc->SetZoom(step);
        QApplication::processEvents();
        if (!doc->Zumen()->rect().contains(doc->SheetRect())) break;
      }
      ASSERT_FALSE(doc->Zumen()->rect().contains(doc->SheetRect()));
    }
    const int64_t n = Count("Line");
    KeyIn(kKindLine);
    ASSERT_EQ(Count("Line"), n + 1);
    EXPECT_EQ(Count("FcsObj"), 1);
    EXPECT_TRUE(doc->DBChanged());
    EXPECT_TRUE(shell.messages.empty());
    // The middle of the part of the drawing box that the area shows.
    const QRect visible = doc->SheetRect().intersected(doc->Zumen()->rect());
    const QPointF mid((visible.left() + visible.right() + 1) / 2.0, (visible.top() + visible.bottom() + 1) / 2.0);
    const QPointF a = Pixel({static_cast<float>(Num("Line", n, "Pt(1)_X")), static_cast<float>(Num("Line", n, "Pt(1)_Y"))});
    const QPointF b = Pixel({static_cast<float>(Num("Line", n, "Pt(2)_X")), static_cast<float>(Num("Line", n, "Pt(2)_Y"))});
    EXPECT_NEAR(a.x(), mid.x() - 25, 0.05);  // lower left
    EXPECT_NEAR(a.y(), mid.y() + 25, 0.05);
    EXPECT_NEAR(b.x(), mid.x() + 25, 0.05);  // upper right
    EXPECT_NEAR(b.y(), mid.y() - 25, 0.05);
  }
  EXPECT_EQ(Count("LB(1)"), 3);
  // The object list shows it as the current entry.
  const ObjListState& list = ObjList();
  ASSERT_FALSE(list.ObjListTexts.empty());
  EXPECT_TRUE(list.ObjListTexts[static_cast<size_t>(list.ObjListCurrent)].text.endsWith(QStringLiteral("(1) Line")));
}

TEST_F(KeyEntryTest, TwoSiteTrianglesAndARoadAlongTheSite) {
  KeyIn(kKindPlot);  // a free triangle in the middle
  KeyIn(kKindPlot);  // joined to a free side of the first
  ASSERT_EQ(Count("Plot"), 3);
  // The second shares a side with the first: its corners 1 and 2 are two of the first's.
  int shared = 0;
  for (int c = 1; c <= 2; ++c)
    for (int k = 1; k <= 3; ++k) {
      const std::string n = "Pt(" + std::to_string(c) + ")_", m = "Pt(" + std::to_string(k) + ")_";
      if (std::fabs(Num("Plot", 2, n + "X") - Num("Plot", 1, m + "X")) < 0.01 &&
          std::fabs(Num("Plot", 2, n + "Y") - Num("Plot", 1, m + "Y")) < 0.01)
        ++shared;
    }
  EXPECT_EQ(shared, 2);
  KeyIn(kKindRoad);  // along a free outer side of the current triangle
  ASSERT_EQ(Count("Road"), 2);
  EXPECT_EQ(Num("Road", 1, "RRef_X"), 2);
  EXPECT_GT(Num("Road", 1, "RDist_X"), 0.0);
  EXPECT_TRUE(shell.messages.empty());
  EXPECT_EQ(Count("FcsObj"), 1);
}

TEST_F(KeyEntryTest, RefusedSiteAndFailedRegistrationChangeNothing) {
  KeyIn(kKindPlot);
  db::Database& db = doc->WorkDB();
  // Roads on all three sides of the triangle.
  for (int s = 1; s <= 3; ++s) {
    auto road = db.OpenTable("Road");
    ASSERT_TRUE(road.ok());
    const int64_t id = road->RecordCount().value();
    ASSERT_TRUE(db.Exec("INSERT INTO \"Road\" (\"id\", \"ObjName\", \"Pt(1)_X\", \"Pt(1)_Y\", \"Pt(2)_X\", \"Pt(2)_Y\", "
                        "\"RRef_X\", \"RRef_Y\", \"LayerNo\", \"Disp\", \"ObjIndex\") VALUES (?1, 'r', 0, 0, 1, 1, 1, ?2, 1, -1, ?1)",
                        {id, s})
                    .ok());
    ASSERT_TRUE(db.Exec("INSERT INTO \"LB(1)\" (\"Obj\", \"Dms\", \"Fcs\", \"Dsp\") VALUES (6, ?1, 0, -1)", {id}).ok());
  }
  const int64_t plots = Count("Plot");
  KeyIn(kKindPlot);
  ASSERT_EQ(shell.messages.size(), 1u);
  EXPECT_EQ(shell.messages[0], QStringLiteral("所定位置に、敷地を入力できません。"));
  EXPECT_EQ(Count("Plot"), plots);
  EXPECT_EQ(Count("FcsObj"), 1);  // the selection as it was

  // The layer list refuses new rows: the registration fails and leaves all.
  ASSERT_TRUE(db.Exec("CREATE TRIGGER fail_lb BEFORE INSERT ON \"LB(1)\" BEGIN SELECT RAISE(ABORT, 'full'); END").ok());
  const size_t entries = ObjList().ObjListTexts.size();
  KeyIn(kKindLine);
  ASSERT_EQ(shell.messages.size(), 2u);
  EXPECT_EQ(shell.messages[1], QStringLiteral("予期しないエラーが発生しました。"));
  EXPECT_EQ(Count("Line"), 1);
  EXPECT_EQ(Count("FcsObj"), 1);
  EXPECT_EQ(ObjList().ObjListTexts.size(), entries);
}

// With HGN_KEYENTRY_SHOT set to a file name, a session keys in a site of two
// triangles, a road along it, a solid on it and a marker, and saves the main
// window as a picture for the eye.
TEST_F(KeyEntryTest, KeyedSessionPicture) {
  const QByteArray out = qgetenv("HGN_KEYENTRY_SHOT");
  if (out.isEmpty()) GTEST_SKIP() << "HGN_KEYENTRY_SHOT not set";
  doc->SubWindow()->showMaximized();
  QApplication::processEvents();
  for (int tool : {kKindPlot, kKindPlot, kKindRoad, kKindSolid, kKindMarker}) KeyIn(tool);
  EXPECT_TRUE(shell.messages.empty());
  QApplication::processEvents();
  ASSERT_TRUE(main->grab().save(QString::fromLocal8Bit(out)));
}

}  // namespace
}  // namespace hgn
