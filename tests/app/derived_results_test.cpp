// The derived results from the menus on the real main window: a project with
// a site, two roads, two buildings, two measurement points and a table of
// their shadow hours is opened from the command line; the regulation lines,
// the equal-time shadow lines and the time shadows are turned on from the
// display menu, computed into their tables and drawn.
//
// With HGN_SHOT set to a file name the main window is saved there as a PNG
// once everything is drawn (run under a real X server for a screenshot).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <QAction>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressDialog>
#include <QSettings>
#include <QTimer>

#include "app/message_boxes.h"
#include "app/program_fixture.h"
#include "app/startup.h"
#include "model/tables.h"
#include "projectfile/project_writer.h"
#include "ui/document/doc_results.h"
#include "ui/mainwindow/main_menus.h"
#include "ui/mainwindow/main_window.h"
#include "ui/mainwindow/menu_table.h"

namespace hgn {
namespace {

using Fields = std::vector<std::pair<std::string, db::Value>>;

// The fixture project, built from the template.
class ProjectBuilder {
 public:
  explicit ProjectBuilder(db::Database& db) : db_(db) {}

  int32_t Add(const std::string& table, const Fields& fields) {
    auto rs = db_.OpenTable(table);
    EXPECT_TRUE(rs.ok()) << table;
    const int32_t id = static_cast<int32_t>(*rs->RecordCount());
    EXPECT_TRUE(rs->MoveTo(0).ok());
    db::Row values = *rs->ReadRow();
    values[0] = db::Value(id);
    EXPECT_TRUE(rs->AppendRow(values).ok()) << table;
    EXPECT_TRUE(rs->MoveTo(id).ok());
    for (const auto& [name, v] : fields) EXPECT_TRUE(rs->Write(name, v).ok()) << table << " " << name;
    return id;
  }
  void List(const std::string& table, int16_t obj, int32_t dms) {
    if (!db_.TableExists(table)) EXPECT_TRUE(db::CreateTableFromTemplate(db_, table, "List").ok());
    auto rs = db_.OpenTable(table);
    ASSERT_TRUE(rs.ok());
    if (table.rfind("LB(", 0) == 0)
      ASSERT_TRUE(rs->Append({{"Obj", obj}, {"Dms", dms}, {"Fcs", false}, {"Dsp", true}}).ok());
    else
      ASSERT_TRUE(rs->Append({{"Obj", obj}, {"Dms", dms}, {"Disp", true}}).ok());
  }
  void Set(const std::string& table, int32_t row, const Fields& fields) {
    auto rs = db_.OpenTable(table);
    ASSERT_TRUE(rs.ok());
    ASSERT_TRUE(rs->MoveTo(row).ok());
    for (const auto& [name, v] : fields) ASSERT_TRUE(rs->Write(name, v).ok()) << name;
  }
  // A plane over four plan corners with their heights; the plane's equation
  // a . p + d = 0 from three of its corners.
  int32_t Plane(const std::array<PointXY, 4>& p, const std::array<float, 4>& z, int32_t solid) {
    const double ux = p[1].X - p[0].X, uy = p[1].Y - p[0].Y, uz = z[1] - z[0];
    const double vx = p[3].X - p[0].X, vy = p[3].Y - p[0].Y, vz = z[3] - z[0];
    double ax = uy * vz - uz * vy, ay = uz * vx - ux * vz, az = ux * vy - uy * vx;
    const double n = std::sqrt(ax * ax + ay * ay + az * az);
    ax /= n, ay /= n, az /= n;
    const double d = -(ax * p[0].X + ay * p[0].Y + az * z[0]);
    Fields f = {{"a_X", static_cast<float>(ax)}, {"a_Y", static_cast<float>(ay)}, {"a_Z", static_cast<float>(az)},
                {"d", static_cast<float>(d)}, {"Grp", solid}, {"LayerNo", 1}, {"Disp", true}};
    for (int k = 0; k < 4; ++k) {
      const std::string i = std::to_string(k + 1);
      f.push_back({"Pt(" + i + ")_X", p[static_cast<size_t>(k)].X});
      f.push_back({"Pt(" + i + ")_Y", p[static_cast<size_t>(k)].Y});
      f.push_back({"Zp(" + i + ")", z[static_cast<size_t>(k)]});
    }
    const int32_t row = Add("Plane", f);
    List("SList(" + std::to_string(solid) + ")", 7, row);
    return row;
  }
  // A box building: the roof and four walls as one solid.
  void Box(const char* name, float l, float b, float r, float t, float h) {
    const int32_t solid = Add("Solid", {{"ObjName", QString::fromUtf8(name)}, {"LayerNo", 1}, {"Disp", true}});
    Plane({PointXY{l, b}, {r, b}, {r, t}, {l, t}}, {h, h, h, h}, solid);
    const std::array<PointXY, 5> ring = {PointXY{l, b}, {r, b}, {r, t}, {l, t}, {l, b}};
    for (int k = 0; k < 4; ++k) {
      const PointXY a = ring[static_cast<size_t>(k)], c = ring[static_cast<size_t>(k + 1)];
      Plane({a, c, c, a}, {0.0f, 0.0f, h, h}, solid);
    }
    List("LB(1)", 8, solid);
  }

 private:
  db::Database& db_;
};

class DerivedResultsTest : public testing::ProgramFolders {
 protected:
  void SetUp() override {
    ProgramFolders::SetUp();
    path_ = tmp_.filePath(QStringLiteral("site_two_buildings.hgn"));
    WriteFixture();
    shell_ = std::make_unique<Shell>(
        std::make_unique<QSettings>(home_.filePath(QStringLiteral("user.ini")), QSettings::IniFormat));
    shell_->SetModalShow([this](QDialog& d, bool) {
      if (auto* box = qobject_cast<MsgFrm*>(&d)) messages.push_back(box->Label()->text());
      return 0;
    });
    main_ = Main(*shell_, path_);
    ASSERT_NE(main_, nullptr);
    main_->resize(1280, 900);
    main_->show();
  }
  void TearDown() override {
    if (shell_ != nullptr) CloseProgram(*shell_, main_);
    ProgramFolders::TearDown();
  }

  void WriteFixture() {
    auto copy = db::Database::CopyOfTemplate(db::DataFilePath(QStringLiteral("HGNstd.dat")));
    ASSERT_TRUE(copy.ok());
    db::Database work = std::move(copy).value();
    ProjectBuilder p(work);
    p.Set("Project", 0, {{"FileName", QStringLiteral("site_two_buildings")},
                         {"ProjectName", QStringLiteral("二棟の計画")}});
    p.Set("Layer", 0, {{"LayerScale", 300}, {"MLCng", true}, {"SLCng", true}, {"TLCng", true}, {"PTCng", true},
                       {"GLCng", true}, {"BMLDsp", false}, {"MSLDsp", false}, {"MTLDsp", false},
                       {"CanDsp", true}, {"MsInterval", 1}});
    // The site, 30 x 24 m, as two triangles.
    const int32_t s1 = p.Add("Plot", {{"Pt(1)_X", -15000.0f}, {"Pt(1)_Y", -12000.0f}, {"Pt(2)_X", 15000.0f},
                                      {"Pt(2)_Y", -12000.0f}, {"Pt(3)_X", 15000.0f}, {"Pt(3)_Y", 12000.0f},
                                      {"LayerNo", 1}, {"Disp", true}});
    const int32_t s2 = p.Add("Plot", {{"Pt(1)_X", -15000.0f}, {"Pt(1)_Y", -12000.0f}, {"Pt(2)_X", 15000.0f},
                                      {"Pt(2)_Y", 12000.0f}, {"Pt(3)_X", -15000.0f}, {"Pt(3)_Y", 12000.0f},
                                      {"LayerNo", 1}, {"Disp", true}});
    p.List("LB(1)", 5, s1);
    p.List("LB(1)", 5, s2);
    // Roads of 6 m along the south side and of 4 m along the west side, by
    // their far sides.
    const int32_t south = p.Add("Road", {{"Pt(1)_X", -15000.0f}, {"Pt(1)_Y", -18000.0f}, {"Pt(2)_X", 15000.0f},
                                         {"Pt(2)_Y", -18000.0f}, {"RDist_X", 6000.0f}, {"RRef_X", s1},
                                         {"RRef_Y", 1}, {"LayerNo", 1}, {"Disp", true}});
    const int32_t west = p.Add("Road", {{"Pt(1)_X", -19000.0f}, {"Pt(1)_Y", 12000.0f}, {"Pt(2)_X", -19000.0f},
                                        {"Pt(2)_Y", -12000.0f}, {"RDist_X", 4000.0f}, {"RRef_X", s2},
                                        {"RRef_Y", 3}, {"LayerNo", 1}, {"Disp", true}});
    p.List("LB(1)", 6, south);
    p.List("LB(1)", 6, west);
    // Two buildings: 10 m and 7 m high.
    p.Box("住棟A", -9000.0f, -7000.0f, 3000.0f, -1000.0f, 10000.0f);
    p.Box("住棟B", 5000.0f, 1000.0f, 11000.0f, 7000.0f, 7000.0f);
    // Measurement points behind the buildings and the table of their shadow hours.
    for (const PointXY at : {PointXY{8000.0f, 10000.0f}, PointXY{-3000.0f, 14000.0f}}) {
      const int32_t m = p.Add("Marker", {{"Pt(1)_X", at.X}, {"Pt(1)_Y", at.Y}, {"LayerNo", 1}, {"Disp", true}});
      p.List("LB(1)", 9, m);
    }
    const int32_t table = p.Add("Table", {{"Knd", 3}, {"CData", 1}, {"Pos", 0}, {"CRect_Left", 300.0f},
                                          {"CRect_Top", 20.0f}, {"LayerNo", 1}, {"Disp", true}});
    p.List("LB(1)", 10, table);
    auto bytes = ProjectFileBytes(work);
    ASSERT_TRUE(bytes.ok()) << bytes.message().toStdString();
    QFile out(path_);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(*bytes);
  }

  GRPFrm* Active() { return main_->ActiveDoc(); }
  int64_t Rows(const std::string& table) {
    auto rs = Active()->WorkDB().OpenTable(table);
    return rs.ok() ? rs->RecordCount().value_or(0) : 0;
  }
  bool LayerFlag(const char* field) {
    auto rs = Active()->WorkDB().OpenTable("Layer");
    return rs.ok() && rs->Bool(field).value_or(false);
  }
  // The display menu's row, as the user chooses it.
  void Choose(int16_t row) {
    main_->Menus().Fill(kMenuDisp);
    QAction* a = main_->Menus().RowAction(kMenuDisp, row);
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(a->isEnabled()) << row;
    a->trigger();
    QApplication::processEvents();
  }
  // The lowest and highest Y of the segments of the tables from..to.
  std::pair<float, float> YSpan(const std::string& prefix, int from, int to) {
    float lo = 1e30f, hi = -1e30f;
    for (int i = from; i <= to; ++i) {
      auto rs = Active()->WorkDB().OpenTable(prefix + std::to_string(i));
      if (!rs.ok()) continue;
      while (rs->HasCurrent()) {
        for (const char* f : {"Pt(1)_Y", "Pt(2)_Y"}) {
          const float y = rs->Single(f).value_or(0.0f);
          lo = std::min(lo, y);
          hi = std::max(hi, y);
        }
        if (!rs->MoveNext().ok()) break;
      }
    }
    return {lo, hi};
  }

  QString path_;
  std::unique_ptr<Shell> shell_;
  FrmMDI* main_ = nullptr;
  std::vector<QString> messages;
};

TEST_F(DerivedResultsTest, TheDisplayMenuComputesAndDrawsTheResults) {
  GRPFrm* w = Active();
  ASSERT_NE(w, nullptr);
  QApplication::processEvents();
  const QImage before = w->Zumen()->buffer().copy();
  ASSERT_FALSE(before.isNull());

  Choose(6);  // regulation lines
  Choose(8);  // equal-time shadow lines
  Choose(7);  // time shadows
  EXPECT_TRUE(messages.empty()) << messages.front().toStdString();

  // The result tables are filled and the flags say so.
  EXPECT_TRUE(LayerFlag("BMLDsp"));
  EXPECT_TRUE(LayerFlag("MSLDsp"));
  EXPECT_TRUE(LayerFlag("MTLDsp"));
  EXPECT_FALSE(LayerFlag("SLCng"));
  EXPECT_FALSE(LayerFlag("TLCng"));
  for (const char* t : {"Ly1ML0", "Ly1ML5", "Ly1ML10"}) EXPECT_GT(Rows(t), 0) << t;
  int64_t sameTime = 0, timeShadows = 0;
  for (int i = 0; i <= 16; ++i) {
    sameTime += Rows("Ly1MSL" + std::to_string(i));
    timeShadows += Rows("Ly1MTL" + std::to_string(i));
  }
  EXPECT_GT(sameTime, 0);
  EXPECT_GT(timeShadows, 0);
  // The shadow hours of the two measurement points, through the table: both
  // lie just north of a building.
  EXPECT_GT(Rows(MarkerTimesTable(1)), 0);
  EXPECT_GT(Rows(MarkerTimesTable(2)), 0);

  // Where the regulation puts them: across the 6 m road the boundary is its
  // centre line, 3 m out, and the 5 m and 10 m lines lie beyond it; on the
  // north side they lie 5 m and 10 m off the site. Shadows fall north of the
  // buildings' south walls.
  const auto ml5 = YSpan("Ly1ML", 5, 5);
  const auto ml10 = YSpan("Ly1ML", 10, 10);
  EXPECT_NEAR(ml5.first, -20000.0f, 1.0f);
  EXPECT_NEAR(ml10.first, -25000.0f, 1.0f);
  EXPECT_NEAR(ml5.second, 17000.0f, 1.0f);
  const auto noon = YSpan("Ly1MTL", 8, 8);
  EXPECT_GE(noon.first, -7000.0f - 1.0f);
  EXPECT_GT(noon.second, 7000.0f);
  const auto lines = YSpan("Ly1MSL", 0, 16);
  EXPECT_GE(lines.first, -7000.0f - 1.0f);

  // The drawing changed.
  const QImage after = w->Zumen()->buffer();
  ASSERT_EQ(after.size(), before.size());
  EXPECT_NE(after, before);

  // Toggled again: hidden without computing, shown again from the tables.
  const int64_t kept = sameTime;
  Choose(8);
  EXPECT_FALSE(LayerFlag("MSLDsp"));
  Choose(8);
  EXPECT_TRUE(LayerFlag("MSLDsp"));
  int64_t again = 0;
  for (int i = 0; i <= 16; ++i) again += Rows("Ly1MSL" + std::to_string(i));
  EXPECT_EQ(again, kept);

  if (const QByteArray shot = qgetenv("HGN_SHOT"); !shot.isEmpty()) {
    w->SubWindow()->showMaximized();
    QApplication::processEvents();
    main_->grab().save(QString::fromLocal8Bit(shot));
  }
}

TEST_F(DerivedResultsTest, ACancelledComputationLeavesTheLayerAsItWas) {
  GRPFrm* w = Active();
  ASSERT_NE(w, nullptr);
  // The progress box at once, and its cancel pressed as soon as it shows.
  const int delay = WindowResultsUi::ProgressDelayMs();
  WindowResultsUi::ProgressDelayMs() = 0;
  bool pressed = false;
  QTimer cancel;
  QObject::connect(&cancel, &QTimer::timeout, [&] {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* box = qobject_cast<QProgressDialog*>(top); box != nullptr && box->isVisible()) {
        box->cancel();
        pressed = true;
      }
  });
  cancel.start(0);
  Choose(7);  // time shadows: the run looks at the cancel between its times
  cancel.stop();
  WindowResultsUi::ProgressDelayMs() = delay;
  EXPECT_TRUE(pressed);
  EXPECT_TRUE(messages.empty());
  EXPECT_FALSE(LayerFlag("MTLDsp"));
  EXPECT_TRUE(LayerFlag("TLCng"));  // a later run computes them
  int64_t rows = 0;
  for (int i = 0; i <= 16; ++i) rows += Rows("Ly1MTL" + std::to_string(i));
  EXPECT_EQ(rows, 0);
  // No progress box is left behind; the next run computes in full.
  for (QWidget* top : QApplication::topLevelWidgets()) EXPECT_EQ(qobject_cast<QProgressDialog*>(top), nullptr);
  Choose(7);
  EXPECT_TRUE(LayerFlag("MTLDsp"));
}

}  // namespace
}  // namespace hgn
