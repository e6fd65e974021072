// An architect's whole job on the started program, driven only as a user
// drives it: the menus, the palette's tools, presses, drags and releases on
// the drawing area, and typing into the grids and dialogs. From a new project
// to a saved file opened again from the recent files, a printed PDF of two
// layers, an exported metafile and the building on the clipboard. The model
// is only read, to check after each step what the user would check.
//
// With HGN_JOB_SHOTS set to a folder, the main window is saved there after
// steps 3, 4, 5 and 7, and each page of the printed PDF as a PNG (when
// pdftoppm is installed); run it under a real X server for the pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QPixmap>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "app/message_boxes.h"
#include "app/program_fixture.h"
#include "app/startup.h"
#include "dialogs/file_dialog.h"
#include "dialogs/print_dialog.h"
#include "dialogs/zoom_scale_dialogs.h"
#include "model/tables.h"
#include "platform/emf_walker.h"
#include "render/report_tables.h"
#include "support/fake_dc.h"
#include "ui/document/doc_window.h"
#include "ui/mainwindow/grid_panels.h"
#include "ui/mainwindow/main_menus.h"
#include "ui/mainwindow/main_palettes.h"
#include "ui/mainwindow/main_window.h"
#include "ui/mainwindow/menu_table.h"
#include "ui/support/grid_input.h"
#include "ui/support/mouse_fixture.h"

namespace hgn {
namespace {

// The number of pages of a PDF (one page object each).
int PdfPageCount(const QByteArray& pdf) {
  int n = 0;
  for (qsizetype at = pdf.indexOf("/Type /Page"); at >= 0; at = pdf.indexOf("/Type /Page", at + 1))
    if (pdf.mid(at + 11, 1) != "s") ++n;
  return n;
}

std::string ValueText(const db::Value& v) {
  switch (v.kind()) {
    case db::Value::Kind::Int: return std::to_string(v.asInt());
    case db::Value::Kind::Real: return std::to_string(v.asReal());
    case db::Value::Kind::Text: return v.asText().toStdString();
    case db::Value::Kind::Blob: return "(blob)";
    default: return "(null)";
  }
}

QByteArray Bytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Twice the signed area of a polygon (the shoelace formula), in mm².
double Shoelace2(const std::vector<PointXY>& p) {
  double s = 0.0;
  for (size_t i = 0; i < p.size(); ++i) {
    const PointXY& a = p[i];
    const PointXY& b = p[(i + 1) % p.size()];
    s += static_cast<double>(a.X) * b.Y - static_cast<double>(b.X) * a.Y;
  }
  return s;
}

class ArchitectJob : public testing::StartedProgram {
 protected:
  void SetUp() override {
    // The default printer is a PDF file in the test's folder.
    savedPrinter_ = PrinterSeamRef();
    PrinterSeamRef().DefaultName = [] { return QStringLiteral("PDF"); };
    PrinterSeamRef().Deliver = [this](const QString&, const QString& pdf, const QString&) {
      ++deliveries;
      QFile::remove(PdfPath());
      return QFile::copy(pdf, PdfPath());
    };
    shots_ = qEnvironmentVariable("HGN_JOB_SHOTS");
    StartedProgram::SetUp();
    if (HasFatalFailure()) return;
    // A window of the same size on every platform (an X server without a
    // window manager maximises nothing); the floating panels placed for it
    // as the start-up places them.
    main_->showNormal();
    main_->setGeometry(0, 24, 1280, 900);
    QApplication::processEvents();
    main_->Palettes().FloatPanels(shell_->Settings().SysMetrics);
    QApplication::processEvents();
  }
  void TearDown() override {
    StartedProgram::TearDown();
    PrinterSeamRef() = savedPrinter_;
  }

  // A file dialog step: the name typed, then OK.
  using ScriptedStep = testing::ScriptedModals::Step;
  static ScriptedStep TypeNameAndOk(const QString& name) {
    return [name](QDialog& d) {
      auto& f = static_cast<OpnFrm&>(d);
      f.NameBox()->clear();
      QTest::keyClicks(f.NameBox(), name);
      QTest::mouseClick(f.OkButton(), Qt::LeftButton);
    };
  }

  GRPFrm* Doc() { return main_->ActiveDoc(); }
  db::Database& Work() { return Doc()->WorkDB(); }
  GridPanels& Grids() { return main_->Palettes().Grids(); }
  QString PdfPath() const { return user_.filePath(QStringLiteral("job.pdf")); }

  // A menu row, chosen as the user chooses it.
  void Menu(int16_t menu, int16_t row) {
    main_->Menus().Fill(menu);
    QAction* a = main_->Menus().RowAction(menu, row);
    ASSERT_NE(a, nullptr) << menu << " " << row;
    ASSERT_TRUE(a->isEnabled()) << menu << " " << row;
    a->trigger();
    QApplication::processEvents();
  }
  void Tool(int kind) {
    QTest::mouseClick(main_->Palettes().Tool(kind), Qt::LeftButton);
    QApplication::processEvents();
  }
  void RowOf(int i, const QString& caption) { testing::GridRowOf(Grids(), i, caption); }
  void Type(int i, const QString& caption, const QString& text) {
    RowOf(i, caption);
    testing::GridType(Grids(), i, text);
  }
  // The entry of the row's list that reads `text`, picked with the mouse.
  void Choose(int i, const QString& caption, const QString& text) {
    RowOf(i, caption);
    QTest::mouseClick(&Grids().DropButton(i), Qt::LeftButton);
    QApplication::processEvents();
    QListWidget& list = Grids().ValueList(i);
    ASSERT_TRUE(list.isVisible()) << caption.toStdString();
    QListWidgetItem* item = nullptr;
    for (int k = 0; k < list.count(); ++k)
      if (list.item(k)->text().contains(text)) item = list.item(k);
    ASSERT_NE(item, nullptr) << text.toStdString();
    list.scrollToItem(item);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(item).center());
    QApplication::processEvents();
  }
  static void ClickTab(QTabBar& tabs, int index) {
    QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.tabRect(index).center());
    QApplication::processEvents();
  }

  QPoint Px(PointXY real) { return testing::AreaPixelOf(*Doc(), real); }
  // The program in front before the mouse goes to the drawing: under an X
  // server without a window manager, typing into a floating panel leaves no
  // window active, and a press that only brings the program forward starts
  // nothing.
  void Forward() {
    if (QGuiApplication::applicationState() == Qt::ApplicationActive) return;
    main_->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(main_));
  }
  void Drag(PointXY from, PointXY to) {
    Forward();
    testing::AreaDrag(*Doc(), Px(from), Px(to));
  }
  void Click(PointXY at, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    Forward();
    testing::AreaDragThrough(*Doc(), Px(at), {}, mods);
  }

  // Reading the working database.
  int64_t Rows(const std::string& table) {
    if (!Work().TableExists(table)) return 0;
    auto rs = Work().OpenTable(table);
    return rs.ok() ? rs->RecordCount().value_or(0) : 0;
  }
  float Single(const std::string& table, int32_t row, const std::string& field) {
    auto rs = Work().OpenTable(table);
    EXPECT_TRUE(rs.ok() && rs->MoveTo(row).ok()) << table << " " << row;
    return rs.ok() ? rs->Single(field).value_or(-1e30f) : -1e30f;
  }
  int16_t Int(const std::string& table, int32_t row, const std::string& field) {
    auto rs = Work().OpenTable(table);
    EXPECT_TRUE(rs.ok() && rs->MoveTo(row).ok()) << table << " " << row;
    return rs.ok() ? rs->Int16(field).value_or(-1) : int16_t{-1};
  }
  bool LayerRowFlag(int32_t row, const char* field) {
    auto rs = Work().OpenTable("Layer");
    return rs.ok() && rs->MoveTo(row).ok() && rs->Bool(field).value_or(false);
  }
  bool LayerFlag(const char* field) {
    auto rs = Work().OpenTable("Layer");
    return rs.ok() && rs->Bool(field).value_or(false);
  }
  // The kinds and rows listed on layer 1, after its layer row.
  std::vector<std::pair<int16_t, int16_t>> Listed() {
    std::vector<std::pair<int16_t, int16_t>> out;
    auto lb = Work().OpenTable(LBTable(1));
    if (!lb.ok()) return out;
    (void)lb->MoveFirst();
    while (!lb->Eof()) {
      out.emplace_back(lb->Int16("Obj").value_or(-1), lb->Int16("Dms").value_or(-1));
      if (!lb->MoveNext().ok()) break;
    }
    if (!out.empty()) out.erase(out.begin());
    return out;
  }
  std::vector<int16_t> ListedOf(int16_t kind) {
    std::vector<int16_t> out;
    for (const auto& [k, d] : Listed())
      if (k == kind) out.push_back(d);
    return out;
  }
  std::vector<PointXY> Corners(const std::string& table, int16_t row, int count) {
    std::vector<PointXY> out;
    for (int k = 1; k <= count; ++k) {
      const std::string n = "Pt(" + std::to_string(k) + ")_";
      out.push_back(PointXY{Single(table, row, n + "X"), Single(table, row, n + "Y")});
    }
    return out;
  }

  // Every table of the working database that the drawing is made of, row by
  // row: not the window's selection (Fcs...) and undo store (Ret...).
  using Snapshot = std::map<std::string, std::vector<std::vector<db::Value>>>;
  Snapshot Tables() {
    Snapshot out;
    auto names = Work().TableNames();
    EXPECT_TRUE(names.ok());
    if (!names.ok()) return out;
    for (const std::string& name : *names) {
      if (name.rfind("Fcs", 0) == 0 || name.rfind("Ret", 0) == 0) continue;
      auto q = Work().Prepare("SELECT * FROM " + db::Quoted(name) + " ORDER BY rowid");
      if (!q.ok()) continue;
      auto& rows = out[name];
      while (q->Step().value_or(false)) {
        std::vector<db::Value> row;
        // A Single column holds a float's value, however it got there.
        for (int i = 0; i < q->ColumnCount(); ++i) {
          const db::Value v = q->Column(i);
          row.push_back(v.kind() == db::Value::Kind::Real ? db::Value(static_cast<float>(v.asReal())) : v);
        }
        rows.push_back(std::move(row));
      }
    }
    return out;
  }
  struct Extent {
    float left = 1e30f, bottom = 1e30f, right = -1e30f, top = -1e30f;
  };
  // The box of the segments of a segment table.
  Extent SegmentExtent(const std::string& table) {
    Extent e;
    if (!Work().TableExists(table)) return e;
    auto rs = Work().OpenTable(table);
    if (!rs.ok()) return e;
    (void)rs->MoveFirst();
    while (rs->HasCurrent()) {
      for (const char* n : {"Pt(1)_", "Pt(2)_"}) {
        const float x = rs->Single(std::string(n) + "X").value_or(0.0f);
        const float y = rs->Single(std::string(n) + "Y").value_or(0.0f);
        e.left = std::min(e.left, x);
        e.right = std::max(e.right, x);
        e.bottom = std::min(e.bottom, y);
        e.top = std::max(e.top, y);
      }
      if (!rs->MoveNext().ok()) break;
    }
    return e;
  }
  // The real point at paper millimetres (x, y) from the sheet's top left.
  static PointXY PaperPoint(float x, float y) {
    const ConvState& c = Conv();
    return PointXY{(x - c.OriginLeft) * c.LayerScale, (c.OriginTop - y) * c.LayerScale};
  }

  QString Text(const std::string& table, int32_t row, const std::string& field) {
    auto rs = Work().OpenTable(table);
    EXPECT_TRUE(rs.ok() && rs->MoveTo(row).ok()) << table << " " << row;
    return rs.ok() ? rs->Text(field).value_or(QString()) : QString();
  }
  // The texts of a report table, in the order it draws them.
  std::vector<QString> TableTexts(int16_t dms, int16_t kind) {
    testing::FakeDc dc;
    db::Status st;
    switch (kind) {
      case 0: st = DrawSiteAreaTable(dc, Work(), dms, true); break;
      case 1: st = DrawAvgGLTable(dc, Work(), dms, true); break;
      default: st = DrawShadowHoursTable(dc, Work(), dms, 1, 1, true); break;
    }
    EXPECT_TRUE(st.ok()) << st.message().toStdString();
    std::vector<QString> out;
    for (const testing::DcCall& c : dc.Only("TextOut")) out.push_back(c.text);
    return out;
  }
  // The position of the last text that reads `text`.
  static size_t Last(const std::vector<QString>& texts, const QString& text) {
    size_t at = texts.size();
    for (size_t i = 0; i < texts.size(); ++i)
      if (texts[i] == text) at = i;
    EXPECT_LT(at, texts.size()) << text.toStdString();
    return at;
  }
  // A number as a table shows it: its whole part ("1,200.") and, in a smaller
  // font, its decimals ("000").
  static double Number(const std::vector<QString>& texts, size_t whole, size_t decimals) {
    if (whole >= texts.size() || decimals >= texts.size()) return -1.0;
    QString number = texts[whole] + texts[decimals];
    number.remove(QLatin1Char(','));
    return number.toDouble();
  }
  struct Box {
    float left, bottom, right, top, height;
  };
  static constexpr double kSunLatitude = 36.0;
  // The minutes of shadow from 8:00 to 16:00 true solar time at a point
  // `level` above the ground among the boxes standing on it, looked at minute
  // by minute: shaded when the ray towards the sun (x east, y north, z up)
  // meets a box; each shaded look stands for the minute after it, up to 16:00.
  static int ShadowMinutes(PointXY at, double level, const std::vector<Box>& boxes, double latitude,
                           double declination) {
    const double deg = 3.14159265358979 / 180.0;
    const double phi = latitude * deg, d = declination * deg;
    int first = -1, last = -1, total = 0;
    for (int m = 0; m <= 480; ++m) {
      const double t = (m - 240) / 4.0 * deg;
      const double sx = -std::cos(d) * std::sin(t);
      const double sy = std::cos(phi) * std::sin(d) - std::sin(phi) * std::cos(d) * std::cos(t);
      const double sz = std::sin(phi) * std::sin(d) + std::cos(phi) * std::cos(d) * std::cos(t);
      if (sz <= 0.0) continue;
      bool hit = false;
      for (const Box& b : boxes) {
        double lo = 0.0, hi = 1e300;
        const std::array<std::array<double, 4>, 3> slabs{{{at.X, sx, b.left, b.right},
                                                           {at.Y, sy, b.bottom, b.top},
                                                           {level, sz, 0.0, b.height}}};
        bool miss = false;
        for (const auto& [p, v, a, e] : slabs) {
          if (std::fabs(v) < 1e-12) {
            miss = miss || p < a || p > e;
            continue;
          }
          const double t1 = (a - p) / v, t2 = (e - p) / v;
          lo = std::max(lo, std::min(t1, t2));
          hi = std::min(hi, std::max(t1, t2));
        }
        hit = hit || (!miss && lo <= hi);
      }
      if (hit) {
        if (first < 0) first = m;
        last = m;
      } else if (first >= 0) {
        total += last + 1 - first;
        first = -1;
      }
    }
    if (first >= 0) total += std::max(std::min(last + 1, 480) - first, 1);
    return total;
  }
  static void ExpectCorners(const std::vector<PointXY>& got, const std::vector<PointXY>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_NEAR(got[i].X, want[i].X, 0.01f) << "corner " << i + 1;
      EXPECT_NEAR(got[i].Y, want[i].Y, 0.01f) << "corner " << i + 1;
    }
  }

  void Shot(const char* name) {
    if (shots_.isEmpty()) return;
    for (int i = 0; i < 5; ++i) {
      QApplication::processEvents();
      QTest::qWait(20);
    }
    // Under a real X server the whole screen, with the floating panels;
    // offscreen the main window alone.
    const QPixmap picture = QGuiApplication::platformName() == QStringLiteral("xcb")
                                ? QGuiApplication::primaryScreen()->grabWindow(0)
                                : main_->grab();
    EXPECT_TRUE(picture.save(QDir(shots_).filePath(QString::fromLatin1(name))));
  }

  QString shots_;
  std::deque<ScriptedStep>& steps = modals.steps;
  PrinterSeam savedPrinter_;
  int deliveries = 0;
};

TEST_F(ArchitectJob, FromANewProjectToAPrintedShadowDiagram) {
  // 1. The program starts with a new drawing window.
  ASSERT_NE(Doc(), nullptr);
  EXPECT_EQ(Doc()->Caption(), QStringLiteral("Project1"));
  Menu(kMenuWindow, 0);  // tiled: the one window fills the main window
  QApplication::processEvents();

  // 2. The project and its shade data, typed and chosen in the grids.
  ClickTab(Grids().Tabs(), 0);
  Type(0, QStringLiteral("ProjectName"), QStringLiteral("日影計画ブロック"));
  Type(0, QStringLiteral("Address"), QStringLiteral("東京都千代田区丸の内1-1"));
  Choose(0, QStringLiteral("UseZoning"), QStringLiteral("第一種中高層住居専用地域"));
  ClickTab(Grids().Tabs(), 1);
  Type(0, QStringLiteral("NorthLatitude [deg]"), QStringLiteral("35.68"));
  Choose(0, QStringLiteral("Declination"), QStringLiteral("冬至"));
  Choose(0, QStringLiteral("MeasureLevel"), QStringLiteral("4m"));
  Choose(0, QStringLiteral("Restriction(5m)"), QStringLiteral("4時間"));
  Choose(0, QStringLiteral("Restriction(10m)"), QStringLiteral("2.5時間"));
  EXPECT_TRUE(messages.empty()) << messages.front().toStdString();
  {
    auto p = Work().OpenTable("Project");
    ASSERT_TRUE(p.ok());
    EXPECT_EQ(p->Text("ProjectName").value_or(QString()), QStringLiteral("日影計画ブロック"));
    EXPECT_EQ(p->Text("Address").value_or(QString()), QStringLiteral("東京都千代田区丸の内1-1"));
    EXPECT_EQ(p->Int16("UseZoning").value_or(-1), 2);
    auto s = Work().OpenTable("Shade");
    ASSERT_TRUE(s.ok());
    EXPECT_FLOAT_EQ(s->Single("Latitude").value_or(0), 35.68f);
    EXPECT_EQ(s->Int16("Declination").value_or(-1), 0);
    EXPECT_EQ(s->Int16("MsLevel").value_or(-1), 1);
    EXPECT_EQ(s->Int16("Restriction5").value_or(-1), 1);
    EXPECT_EQ(s->Int16("Restriction1").value_or(-1), 1);
  }
  EXPECT_TRUE(Doc()->DBChanged());

  // 3. The site: a free triangle, drawn equilateral on the dragged side and
  // brought to its corners by typing them; a second triangle joined to its
  // diagonal; a 6 m road along the south side and a 4 m one along the east.
  // First the layer's scale, 1/300, in the scale dialog of the layer grid.
  steps.push_back([](QDialog& d) {
    auto& scale = static_cast<SclFrm&>(d);
    QTest::mouseClick(scale.OptionButton(6), Qt::LeftButton);
    scale.UserBox()->selectAll();
    QTest::keyClicks(scale.UserBox(), QStringLiteral("300"));
    QTest::mouseClick(scale.OkButton(), Qt::LeftButton);
  });
  RowOf(1, QStringLiteral("Scale"));
  QTest::mouseClick(&Grids().PageButton(), Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_EQ(Int("Layer", 0, "LayerScale"), 300);
  Tool(kKindPlot);
  Drag({-15000, -10000}, {15000, -10000});
  std::vector<int16_t> sites = ListedOf(kKindPlot);
  ASSERT_EQ(sites.size(), 1u);
  {
    // Drawn equilateral on the dragged side.
    const std::vector<PointXY> c = Corners("Plot", sites[0], 3);
    const double side = std::hypot(c[1].X - c[0].X, c[1].Y - c[0].Y);
    EXPECT_NEAR(std::hypot(c[2].X - c[0].X, c[2].Y - c[0].Y), side, 1.0);
    EXPECT_GT(c[2].Y, c[0].Y);
  }
  for (const auto& [caption, value] : std::vector<std::pair<const char*, const char*>>{
           {"X(1)", "-15000"}, {"Y(1)", "-10000"}, {"X(2)", "15000"}, {"Y(2)", "-10000"},
           {"X(3)", "15000"}, {"Y(3)", "10000"}})
    Type(1, QString::fromLatin1(caption), QString::fromLatin1(value));
  // Typed corners go through the move of the selection in window units: they
  // land within the single precision of that round trip.
  ExpectCorners(Corners("Plot", sites[0], 3), {{-15000, -10000}, {15000, -10000}, {15000, 10000}});
  // Joined to the diagonal (side 3, from corner 3 to corner 1), pressed
  // away from its middle grip, and dragged out to the north-west corner.
  Drag({-5000, -3333.3f}, {-15000, 10000});
  sites = ListedOf(kKindPlot);
  ASSERT_EQ(sites.size(), 2u);
  Type(1, QStringLiteral("X(3)"), QStringLiteral("-15000"));
  Type(1, QStringLiteral("Y(3)"), QStringLiteral("10000"));
  const std::vector<PointXY> second = Corners("Plot", sites[1], 3);
  ExpectCorners(second, {{-15000, -10000}, {15000, 10000}, {-15000, 10000}});
  // The roads: pressed on a side of the site and dragged out to the far
  // side; the widths typed.
  Tool(kKindRoad);
  Drag({0, -10000}, {0, -16000});
  Type(1, QStringLiteral("Distance(1)"), QStringLiteral("6000"));
  Type(1, QStringLiteral("Distance(2)"), QStringLiteral("6000"));
  Drag({15000, 0}, {19000, 0});
  Type(1, QStringLiteral("Distance(1)"), QStringLiteral("4000"));
  Type(1, QStringLiteral("Distance(2)"), QStringLiteral("4000"));
  const std::vector<int16_t> roads = ListedOf(kKindRoad);
  ASSERT_EQ(roads.size(), 2u);
  EXPECT_EQ(Int("Road", roads[0], "RRef_X"), sites[0]);
  EXPECT_EQ(Int("Road", roads[0], "RRef_Y"), 1);
  EXPECT_NEAR(Single("Road", roads[0], "RDist_X"), 6000.0f, 0.01f);
  EXPECT_NEAR(Single("Road", roads[0], "RDist_Y"), 6000.0f, 0.01f);
  EXPECT_NEAR(Single("Road", roads[0], "Pt(1)_Y"), -16000.0f, 1.0f);
  EXPECT_EQ(Int("Road", roads[1], "RRef_X"), sites[0]);
  EXPECT_EQ(Int("Road", roads[1], "RRef_Y"), 2);
  EXPECT_NEAR(Single("Road", roads[1], "RDist_X"), 4000.0f, 0.01f);
  EXPECT_NEAR(Single("Road", roads[1], "RDist_Y"), 4000.0f, 0.01f);
  EXPECT_NEAR(Single("Road", roads[1], "Pt(1)_X"), 19000.0f, 1.0f);
  EXPECT_TRUE(messages.empty()) << messages.front().toStdString();
  Shot("step3-site.png");

  // 4. Two blocks with the solid tool, their heights typed, the lower one
  // moved by a drag; the move undone and done again from the Edit menu.
  // Each drawn as high as its shorter plan side, then its vertical size
  // typed: the higher block 15 m, the lower 9 m.
  Tool(kKindSolid);
  Drag({-12000, -6000}, {0, 2000});
  std::vector<int16_t> blocks = ListedOf(kKindSolid);
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_NEAR(Single("Solid", blocks[0], "SRz(1)"), 8000.0f, 200.0f);
  Type(1, QStringLiteral("Depth"), QStringLiteral("15000"));
  Drag({3000, -6000}, {11000, 0});
  blocks = ListedOf(kKindSolid);
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_NEAR(Single("Solid", blocks[1], "SRz(1)"), 6000.0f, 200.0f);
  Type(1, QStringLiteral("Depth"), QStringLiteral("9000"));
  EXPECT_NEAR(Single("Solid", blocks[0], "SRz(1)"), 15000.0f, 0.5f);
  EXPECT_NEAR(Single("Solid", blocks[1], "SRz(1)"), 9000.0f, 0.5f);
  for (const int16_t b : blocks) EXPECT_NEAR(Single("Solid", b, "SRz(2)"), 0.0f, 0.5f);
  Tool(0);
  const float lowBefore = Single("Solid", blocks[1], "SRect_Left");
  Drag({6000, -6000}, {8000, -6000});  // pressed on its south edge
  const float moved = Single("Solid", blocks[1], "SRect_Left") - lowBefore;
  EXPECT_NEAR(moved, 2000.0f, 2 * testing::AreaRealPerPixel());
  EXPECT_NEAR(Single("Solid", blocks[0], "SRect_Left"), -12000.0f, testing::AreaRealPerPixel());
  Menu(kMenuEdit, 0);  // undo
  EXPECT_FLOAT_EQ(Single("Solid", blocks[1], "SRect_Left"), lowBefore);
  Menu(kMenuEdit, 0);  // redo
  EXPECT_FLOAT_EQ(Single("Solid", blocks[1], "SRect_Left"), lowBefore + moved);
  EXPECT_TRUE(messages.empty()) << messages.front().toStdString();
  Shot("step4-building.png");

  // 5. The regulation lines, the equal-time lines and the time shadows from
  // the display menu; a row of markers along the 5 m line; the four report
  // tables placed on the sheet and their kinds chosen.
  Menu(kMenuDisp, 6);  // the assumed boundary and the 5 m / 10 m lines
  Menu(kMenuDisp, 8);  // equal-time shadow lines
  Menu(kMenuDisp, 7);  // time shadows
  EXPECT_TRUE(messages.empty()) << messages.front().toStdString();
  for (const char* f : {"BMLDsp", "MSLDsp", "MTLDsp"}) EXPECT_TRUE(LayerFlag(f)) << f;
  for (const char* f : {"SLCng", "TLCng"}) EXPECT_FALSE(LayerFlag(f)) << f;
  // Where the regulation puts the lines: across the 6 m road on the south
  // the boundary is the road's centre line, 3 m out; across the 4 m road on
  // the east 2 m out; on the north and west the site's own sides.
  const Extent ml0 = SegmentExtent("Ly1ML0"), ml5 = SegmentExtent("Ly1ML5"), ml10 = SegmentExtent("Ly1ML10");
  EXPECT_NEAR(ml0.bottom, -13000.0f, 1.0f);
  EXPECT_NEAR(ml0.right, 17000.0f, 1.0f);
  EXPECT_NEAR(ml0.top, 10000.0f, 1.0f);
  EXPECT_NEAR(ml0.left, -15000.0f, 1.0f);
  EXPECT_NEAR(ml5.bottom, -18000.0f, 1.0f);
  EXPECT_NEAR(ml5.right, 22000.0f, 1.0f);
  EXPECT_NEAR(ml5.top, 15000.0f, 1.0f);
  EXPECT_NEAR(ml5.left, -20000.0f, 1.0f);
  EXPECT_NEAR(ml10.bottom, -23000.0f, 1.0f);
  EXPECT_NEAR(ml10.top, 20000.0f, 1.0f);
  int64_t equalTime = 0, timeShadows = 0;
  for (int i = 0; i <= 16; ++i) {
    equalTime += Rows("Ly1MSL" + std::to_string(i));
    timeShadows += Rows("Ly1MTL" + std::to_string(i));
  }
  EXPECT_GT(equalTime, 0);
  EXPECT_GT(timeShadows, 0);
  // Shadows fall north: the noon shadow reaches beyond the blocks' north walls.
  const float south = std::min(Single("Solid", blocks[0], "SRect_Bottom"), Single("Solid", blocks[1], "SRect_Bottom"));
  const float north = Single("Solid", blocks[0], "SRect_Top");
  EXPECT_GT(SegmentExtent("Ly1MTL8").top, north + 1000.0f);
  EXPECT_GE(SegmentExtent("Ly1MTL8").bottom, south - 1.0f);

  // Five markers along the north stretch of the 5 m line.
  Tool(kKindMarker);
  Drag({-10000, 15000}, {10000, 15000});
  const std::vector<int16_t> markers = ListedOf(kKindMarker);
  ASSERT_EQ(markers.size(), 5u);
  for (const int16_t m : markers) {
    // Pressed on the line's body: where the press was, within a pixel of it.
    EXPECT_NEAR(Single("Marker", m, "Pt(1)_Y"), 15000.0f, testing::AreaRealPerPixel()) << m;
    EXPECT_EQ(Int("Marker", m, "Rst"), 1) << m;
  }

  // The report tables: the site area, the ground level and the shadow hours
  // down the left of the drawing frame, the ground level diagram under the
  // plan; each dragged out from its top left corner and its kind chosen.
  struct Placed {
    const char* kind;
    float left;
  };
  const std::array<Placed, 4> placed{Placed{"敷地面積表", 25.0f}, Placed{"平均地盤面算定表", 25.0f},
                                     Placed{"測定点日影時間表", 25.0f}, Placed{"平均地盤面算定図", 120.0f}};
  float paperTop = 25.0f;
  for (const Placed& p : placed) {
    if (p.left > 25.0f) paperTop = 232.0f;
    Tool(kKindTable);
    Drag(PaperPoint(p.left, paperTop), PaperPoint(p.left + 20.0f, paperTop + 10.0f));
    const std::vector<int16_t> tables = ListedOf(kKindTable);
    ASSERT_FALSE(tables.empty());
    Choose(1, QStringLiteral("Kind"), QString::fromUtf8(p.kind));
    // Opaque, so that the long morning shadows do not run through its figures.
    Choose(1, QStringLiteral("BackStyle"), QStringLiteral("不透明"));
    EXPECT_EQ(Int("Table", tables.back(), "BStyle"), 1);
    paperTop = Single("Table", tables.back(), "CRect_Bottom") + 5.0f;
  }
  const std::vector<int16_t> tables = ListedOf(kKindTable);
  ASSERT_EQ(tables.size(), 4u);
  const std::array<int16_t, 4> knd{0, 1, 3, 2};
  for (size_t k = 0; k < 4; ++k) EXPECT_EQ(Int("Table", tables[k], "Knd"), knd[k]);

  // The tables' numbers, as they are drawn, against fresh computations.
  // The site area: half the sum of the triangles' doubled areas by the
  // shoelace formula over their stored corners, in m² to three places.
  {
    double area2 = 0.0;
    for (const int16_t site : sites) area2 += std::fabs(Shoelace2(Corners("Plot", site, 3)));
    const std::vector<QString> texts = TableTexts(tables[0], 0);
    // The total follows the last "＝"; its decimals are the small font's first text.
    const size_t e = Last(texts, QStringLiteral("＝"));
    EXPECT_NEAR(Number(texts, e + 1, e + 2), area2 / 2.0 / 1e6, 0.0015);
    EXPECT_NEAR(area2 / 2.0 / 1e6, 600.0, 0.01);
  }
  // The average ground level: on level ground the perimeter of the two
  // blocks' footprints (from their stored frames) and a level of 0.
  {
    double perimeter = 0.0;
    for (const int16_t b : blocks)
      perimeter += 2.0 * (std::fabs(Single("Solid", b, "SRect_Right") - Single("Solid", b, "SRect_Left")) +
                          std::fabs(Single("Solid", b, "SRect_Top") - Single("Solid", b, "SRect_Bottom")));
    const std::vector<QString> texts = TableTexts(tables[1], 1);
    // After the last "＝" the level, then in the small font the decimals of
    // the sum, of the perimeter and of the level.
    const size_t e = Last(texts, QStringLiteral("＝"));
    EXPECT_NEAR(Number(texts, Last(texts, QStringLiteral("）×  ／  ÷ 周長（")) + 1, e + 3), perimeter / 1000.0, 0.002);
    EXPECT_NEAR(Number(texts, e + 1, e + 4), 0.0, 0.0005);
  }
  // The shadow hours of each marker: the minutes from 8:00 to 16:00 true
  // solar time at which the ray from the marker, 4 m above the ground,
  // towards the winter solstice sun meets one of the blocks. The sun's path
  // is that of the latitude rounded up to the next half degree, as the
  // program takes it: 36° for 35.68°.
  {
    ASSERT_FLOAT_EQ(Single("Layer", 0, "Azimuth"), 0.0f);  // the sheet's up is north
    std::vector<Box> boxes;
    for (const int16_t b : blocks)
      boxes.push_back(Box{Single("Solid", b, "SRect_Left"), Single("Solid", b, "SRect_Bottom"),
                          Single("Solid", b, "SRect_Right"), Single("Solid", b, "SRect_Top"),
                          Single("Solid", b, "SRz(1)")});
    const std::vector<QString> texts = TableTexts(tables[2], 3);
    ASSERT_GE(texts.size(), 2 * markers.size() + 1);
    const size_t first = texts.size() - 1 - 2 * markers.size();
    int shaded = 0;
    for (size_t i = 0; i < markers.size(); ++i) {
      const PointXY at{Single("Marker", markers[i], "Pt(1)_X"), Single("Marker", markers[i], "Pt(1)_Y")};
      const int minutes = ShadowMinutes(at, 4000.0, boxes, kSunLatitude, -23.45);
      const QString drawn = texts[first + markers.size() + i];
      EXPECT_EQ(texts[first + i], Text("Marker", markers[i], "Cap"));
      const int shown = drawn.section(QLatin1Char('.'), 0, 0).toInt() * 60 + drawn.section(QLatin1Char('.'), 1).toInt();
      EXPECT_NEAR(shown, minutes, 1) << "marker " << i << " shows " << drawn.toStdString();
      if (minutes > 0) ++shaded;
    }
    EXPECT_GT(shaded, 0);  // the blocks do shade the 5 m line
    EXPECT_EQ(texts.back(), QStringLiteral("≦ ４"));
  }
  EXPECT_TRUE(messages.empty()) << messages.front().toStdString();
  for (const char* f : {"SLCng", "TLCng", "PTCng", "GLCng"}) EXPECT_FALSE(LayerFlag(f)) << f;
  // Layer 2, the second sheet, shows layer 1 beneath it: picked in the
  // layer list of its DispLayer row.
  {
    QTabBar& layers = Grids().LayerTabs();
    ClickTab(layers, 1);
    ASSERT_EQ(Doc()->nowLayer(), 2);
    RowOf(1, QStringLiteral("DispLayer"));
    QTest::mouseClick(&Grids().DropButton(1), Qt::LeftButton);
    QApplication::processEvents();
    QListWidget& list = Grids().LayerList();
    ASSERT_TRUE(list.isVisible());
    ASSERT_GE(list.count(), 1);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.item(0)).center());
    EXPECT_TRUE(list.isVisible());  // open for more layers
    EXPECT_TRUE(list.item(0)->isSelected());
    QTest::mouseClick(&Grids().DropButton(1), Qt::LeftButton);  // closed again, applied
    QApplication::processEvents();
    EXPECT_FALSE(list.isVisible());
    EXPECT_TRUE(LayerRowFlag(1, "DispLayer(1)"));
    ClickTab(layers, 0);
    ASSERT_EQ(Doc()->nowLayer(), 1);
  }
  Tool(0);
  Shot("step5-results.png");

  // 6. Saved as block.hgn through the file dialog, saved again with no
  // change, closed, and opened again from the recent files. Nothing is
  // selected first, so that the drawing shows no selection marks.
  Click(PaperPoint(330.0f, 40.0f));
  steps.push_back(TypeNameAndOk(QStringLiteral("block")));
  Menu(kMenuFile, 4);  // save as
  const QString path = places_.documents + QStringLiteral("/block.hgn");
  ASSERT_TRUE(QFile::exists(path));
  EXPECT_FALSE(Doc()->DBChanged());
  EXPECT_EQ(Doc()->Caption(), QStringLiteral("block"));
  EXPECT_EQ(shell_->Settings().MRUList[0], path);
  const QByteArray saved = Bytes(path);
  ASSERT_GT(saved.size(), 1000);
  steps.push_back(TypeNameAndOk(QStringLiteral("block")));
  answers.push_back(kAnswerYes);
  Menu(kMenuFile, 4);  // save as again, over the same file
  EXPECT_TRUE(answers.empty());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].contains(QStringLiteral("上書きしますか"))) << messages[0].toStdString();
  messages.clear();
  EXPECT_EQ(Bytes(path), saved);
  const Snapshot before = Tables();
  const QImage drawn = Doc()->Zumen()->buffer().copy();
  Menu(kMenuFile, 2);  // close
  EXPECT_TRUE(main_->Area()->subWindowList().isEmpty());
  Menu(kMenuFile, 8);  // the first recent file
  ASSERT_NE(Doc(), nullptr);
  EXPECT_EQ(Doc()->Caption(), QStringLiteral("block"));
  EXPECT_EQ(Doc()->FileStr(), path);
  Menu(kMenuWindow, 0);  // tiled as before
  const Snapshot after = Tables();
  for (const auto& [name, rows] : before) {
    auto it = after.find(name);
    ASSERT_NE(it, after.end()) << name;
    ASSERT_EQ(it->second.size(), rows.size()) << name;
    for (size_t r = 0; r < rows.size(); ++r)
      for (size_t c = 0; c < rows[r].size(); ++c)
        EXPECT_EQ(it->second[r][c], rows[r][c]) << name << " row " << r << " column " << c << ": "
                                                << ValueText(rows[r][c]) << " became " << ValueText(it->second[r][c]);
  }
  EXPECT_EQ(after.size(), before.size());
  EXPECT_EQ(Doc()->Zumen()->buffer(), drawn);
  if (!shots_.isEmpty() && Doc()->Zumen()->buffer() != drawn) {
    drawn.save(QDir(shots_).filePath(QStringLiteral("step6-before.png")));
    Doc()->Zumen()->buffer().save(QDir(shots_).filePath(QStringLiteral("step6-after.png")));
  }
  EXPECT_TRUE(messages.empty()) << messages.front().toStdString();

  // 7. Layers 1 and 2 printed to the PDF printer; the layer exported as a
  // metafile; the building copied to the clipboard.
  steps.push_back([](QDialog& d) {
    auto& p = static_cast<PrnFrm&>(d);
    QTest::mouseClick(p.Option(2), Qt::LeftButton);
    p.ListBox()->clear();
    QTest::keyClicks(p.ListBox(), QStringLiteral("1,2"));
    QTest::mouseClick(p.Command(0), Qt::LeftButton);
  });
  Menu(kMenuFile, 6);  // print
  EXPECT_EQ(deliveries, 1);
  const QByteArray pdf = Bytes(PdfPath());
  EXPECT_EQ(PdfPageCount(pdf), 2);
  if (!shots_.isEmpty()) QFile::copy(PdfPath(), QDir(shots_).filePath(QStringLiteral("step7-print.pdf")));
  if (!shots_.isEmpty() && !QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty()) {
    EXPECT_EQ(QProcess::execute(QStringLiteral("pdftoppm"),
                                {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-png"), PdfPath(),
                                 QDir(shots_).filePath(QStringLiteral("step7-page"))}),
              0);
  }
  steps.push_back(TypeNameAndOk(QStringLiteral("block-layer1")));
  Menu(kMenuFile, 5);  // export
  const QByteArray emf = Bytes(places_.documents + QStringLiteral("/block-layer1.emf"));
  ASSERT_GT(emf.size(), 88);
  const emftest::File walked = emftest::Walk(emf);
  EXPECT_TRUE(walked.faults.empty()) << walked.faults.front();
  EXPECT_FALSE(walked.OfType(emftest::kExtTextOutW).empty());
  // The derived lines' end pixels go as lines, which every reader draws.
  EXPECT_TRUE(walked.OfType(emftest::kSetPixelV).empty());
  EXPECT_FALSE(walked.OfType(emftest::kPolyline16).empty());
  // Both blocks picked and copied.
  QApplication::clipboard()->clear();
  Tool(0);
  const float blockY = (Single("Solid", blocks[0], "SRect_Top") + Single("Solid", blocks[0], "SRect_Bottom")) / 2;
  Click({Single("Solid", blocks[0], "SRect_Left"), blockY});  // on the west wall of the higher block
  Click({Single("Solid", blocks[1], "SRect_Right"), -3000}, Qt::ShiftModifier);  // the east wall of the lower
  Menu(kMenuEdit, 3);  // copy
  const QMimeData* clip = QApplication::clipboard()->mimeData();
  ASSERT_NE(clip, nullptr);
  const emftest::File copied = emftest::Walk(clip->data(QStringLiteral("image/x-emf")));
  EXPECT_TRUE(copied.faults.empty()) << copied.faults.front();
  EXPECT_GT(copied.records.size(), 2u);
  EXPECT_TRUE(messages.empty()) << messages.front().toStdString();
  Shot("step7-done.png");
}

}  // namespace
}  // namespace hgn
