// The shadow-hours table exported as a metafile and read back by another
// program: the clock-time labels of a point stand apart there as they do in
// the program's own drawing.
#include <gtest/gtest.h>

#include <map>
#include <optional>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "model/value_lists.h"
#include "platform/gdi/fonts.h"
#include "render/layer_drawing.h"
#include "render/metafile_export.h"
#include "render/object_renderers.h"
#include "render/report_tables.h"
#include "drawing_fixture.h"
#include "platform/emf_walker.h"

using namespace hgn;
using hgn::testing::DrawingDb;
using hgn::testing::Fields;

namespace {

struct Box {
  double x = 0, w = 0;
};

// Inkscape's reading of the metafile as plain SVG, and the visual box of
// every text piece in it, by its text; empty when Inkscape is not installed.
std::optional<std::map<QString, Box>> InkscapeTextBoxes(const QByteArray& emf, const QString& folder) {
  const QString program = QStandardPaths::findExecutable(QStringLiteral("inkscape"));
  if (program.isEmpty()) return std::nullopt;
  const QDir dir(folder);
  const QString input = dir.filePath(QStringLiteral("table.emf"));
  const QString svg = dir.filePath(QStringLiteral("table.svg"));
  {
    QFile f(input);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(emf) == emf.size());
  }
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  const QString home = dir.filePath(QStringLiteral("home"));
  QDir().mkpath(home);
  env.insert(QStringLiteral("HOME"), home);
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
  env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home);
  env.remove(QStringLiteral("DISPLAY"));
  env.remove(QStringLiteral("WAYLAND_DISPLAY"));
  env.remove(QStringLiteral("QT_QPA_PLATFORM"));
  auto run = [&](const QStringList& args) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(folder);
    p.start(program, args);
    EXPECT_TRUE(p.waitForFinished(120000)) << args.join(QLatin1Char(' ')).toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
  };
  run({QStringLiteral("--export-plain-svg"), QStringLiteral("--export-filename=") + svg, input});
  QFile f(svg);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << "Inkscape made no SVG";
  const QString text = QString::fromUtf8(f.readAll());
  // The text of every tspan that holds text directly, by its id.
  std::map<QString, QString> textOf;
  static const QRegularExpression piece(QStringLiteral(R"re(<tspan[^>]*\bid="([^"]+)"[^>]*>([^<]+)</tspan>)re"));
  for (auto it = piece.globalMatch(text); it.hasNext();) {
    const auto m = it.next();
    textOf[m.captured(1)] = m.captured(2);
  }
  // Their boxes as Inkscape lays them out: id,x,y,width,height.
  std::map<QString, Box> out;
  for (const QString& line : run({QStringLiteral("--query-all"), svg}).split(QLatin1Char('\n'))) {
    const QStringList f = line.split(QLatin1Char(','));
    if (f.size() != 5) continue;
    auto t = textOf.find(f[0]);
    if (t != textOf.end()) out[t->second] = Box{f[1].toDouble(), f[3].toDouble()};
  }
  return out;
}

class ReportExport : public DrawingDb {
 protected:
  void SetUp() override {
    DrawingDb::SetUp();
    gdi::InstallFontSubstitutions();
    SetFields("Layer", 0, {{"LayerScale", 200}});
    SetFields("Project", 0, {{"PaperForm", 1}});
    Conv().LayerScale = 200;
  }
};

// A point in shadow until 11:19 and again from 12:44: the two labels lie
// close on the time scale. Inkscape joins texts written one after the other
// on one line into one text and lays them out by its own measure of the
// font; the labels must keep their gap there.
TEST_F(ReportExport, ShadowHoursLabelsStandApartInInkscape) {
  const int32_t m = AddObject("Marker", {{"Cap", "P1"}, {"Rst", int16_t{1}}, {"LayerNo", int16_t{1}}, {"Disp", true}});
  WriteTable("mS(" + std::to_string(m) + ")", "mS",
             {{{"X", int16_t{0}}, {"Y", int16_t{199}}}, {{"X", int16_t{284}}, {"Y", int16_t{480}}}});
  const int32_t table = AddObject("Table", {{"Knd", int16_t{3}},
                                            {"CData", int16_t{1}},
                                            {"Vsb", true},
                                            {"DColor", 0},
                                            {"BColor", 0xFFFFFF},
                                            {"FColor", 0},
                                            {"BWidth", int16_t{1}},
                                            {"BStyle", int16_t{0}},
                                            {"CRect_Left", 40.0f},
                                            {"CRect_Top", 40.0f},
                                            {"CRect_Right", 130.0f},
                                            {"CRect_Bottom", 64.0f},
                                            {"LayerNo", int16_t{1}},
                                            {"Disp", true}});
  AddListRow("LB(1)", 10, table);

  auto lists = ValueLists::Open();
  ASSERT_TRUE(lists.ok()) << lists.message().toStdString();
  RenderServices services = StandardRenderServices(
      std::make_shared<ValueLists>(std::move(lists).value()), [](double, float, float) { return 35.9f; });
  services.ReportTableSize = [](db::Database&, int16_t, int16_t, float& w, float& h) {
    w = 90;
    h = 24;
    return db::Ok();
  };
  services.DrawShadowHoursTable = [](gdi::Dc& dc, db::Database& db, int32_t row, int16_t r5, int16_t r1,
                                     bool colorFlag) { return DrawShadowHoursTable(dc, db, row, r5, r1, colorFlag); };
  auto bytes = LayerEmfBytes(work, 1, services);
  ASSERT_TRUE(bytes.ok()) << bytes.message().toStdString();

  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  folder.setAutoRemove(!qEnvironmentVariableIsSet("HGN_KEEP_READER_FILES"));
  const auto boxes = InkscapeTextBoxes(*bytes, folder.path());
  if (!boxes) GTEST_SKIP() << "Inkscape is not installed: how it reads the labels is not checked.";
  const QString early = QStringLiteral("11:19"), late = QStringLiteral("12:44");
  ASSERT_TRUE(boxes->count(early) == 1 && boxes->count(late) == 1)
      << "each label is a text piece of its own; pieces read: " << boxes->size();
  const Box a = boxes->at(early), b = boxes->at(late);
  // The labels as the program wrote them: the reference point and the sum
  // of the advances of each, in the file's units.
  std::map<QString, Box> written;
  const emftest::File file = emftest::Walk(*bytes);
  for (const emftest::Record* r : file.OfType(emftest::kExtTextOutW)) {
    const int n = static_cast<int>(r->U32(44));
    const QString text = r->Utf16(static_cast<int>(r->U32(48)), n);
    Box box{static_cast<double>(r->I32(36)), 0};
    for (int i = 0; i < n; ++i) box.w += r->I32(static_cast<int>(r->U32(72)) + 4 * i);
    written[text] = box;
  }
  ASSERT_TRUE(written.count(early) == 1 && written.count(late) == 1);
  const Box wa = written.at(early), wb = written.at(late);
  const double ours = (wb.x - (wa.x + wa.w)) / wa.w;
  ASSERT_GT(ours, 0.1) << "the program's own labels stand apart";
  // In Inkscape's reading the gap, by the label's own width, is at least
  // half of what it is in the program's drawing.
  const double theirs = (b.x - (a.x + a.w)) / a.w;
  EXPECT_GT(theirs, ours / 2) << "11:19 at " << a.x << " width " << a.w << ", 12:44 at " << b.x << "; written gap "
                              << ours << " of the label's width";
}

}  // namespace
