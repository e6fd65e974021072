// No value a project file holds takes the program down: a drawing with every
// kind of object reaching across a hundred thousand kilometres, across 1e30
// or the whole range of Singles, or lying at 1e30 or at the lowest Single,
// and a compass whose arm is a thousand kilometres or 1e30 mm of paper, each
// opened through the File menu and taken through select all, move, enlarge,
// flip, delete, undo, printing to a PDF and a metafile export. Each step
// ends without failing (a report table or a path at the end of the range
// keeps its edges there), and the drawing costs what the window, the page
// or the metafile shows: the peak memory of the process grows by a bounded
// amount (a site triangle once grew the program by gigabytes when its
// selection was painted over).
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include "app/program_fixture.h"
#include "dialogs/arrange_dialogs.h"
#include "dialogs/move_dialog.h"
#include "dialogs/print_dialog.h"
#include "model/part_tables.h"
#include "platform/db/db.h"
#include "projectfile/kind_records.h"
#include "projectfile/pf_fixture.h"
#include "projectfile/project_writer.h"
#include "projectfile/sample_drawing.h"
#include "support/sanitizers.h"
#include "ui/document/doc_window.h"
#include "ui/mainwindow/main_menus.h"
#include "ui/mainwindow/main_window.h"
#include "ui/mainwindow/menu_table.h"
#include "ui/support/dialog_answer.h"

namespace hgn {
namespace {

long PeakKb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

// AddressSanitizer keeps freed memory in quarantine (256 MB): there the peak
// tells only that nothing grew with the coordinates.
#if HGN_ASAN
constexpr long kPeakGrowthKb = 1024 * 1024;
#else
constexpr long kPeakGrowthKb = 200 * 1024;
#endif

// Where corner n (1 to 5) of an object lies: around the middle at -span to
// span on both axes, or around `at` by a hundred-millionth of it.
struct Placement {
  const char* what;
  double span = 0;
  double at = 0;
  [[nodiscard]] double X(int n) const { return at + ((n == 1 || n == 4) ? -1 : n == 5 ? 0 : 1) * Reach(); }
  [[nodiscard]] double Y(int n) const { return at + (n <= 2 ? -1 : n == 5 ? 0 : 1) * Reach(); }
  [[nodiscard]] double Reach() const { return span != 0 ? span : at * 1e-8; }
};

class FarShapes : public testing::PrintingToPdfProgram {
 protected:

  // The sample drawing with every kind, its coordinates moved as `place`
  // says (`compassArm`, when not 0, the compass's arm in paper mm at the
  // sheet's corner), written into the documents folder as NAME.hgn.
  void WriteProject(const QString& name, const Placement& place, double compassArm) {
    QTemporaryDir dir;
    db::Database db = testing::FreshWorkingDb(dir);
    testing::BuildSampleDrawing(db);
    if (place.span != 0 || place.at != 0) {
      for (int16_t kind = 1; kind <= kKindCount; ++kind) {
        const std::string table(KindTableName(kind));
        for (const RecordField& f : KindRecordLayout(kind)) {
          const std::string n(f.name);
          if (f.type != FieldType::Single) continue;
          std::optional<double> v;
          if ((n.starts_with("Pt(") || n.starts_with("At(1)") || n.starts_with("At(2)")) && n.size() == 7) {
            const int corner = n[3] - '0';
            v = n.back() == 'X' ? place.X(corner) : place.Y(corner);
          } else if (n == "Pt_X" || n == "Pt_Y") {
            v = n.back() == 'X' ? place.X(1) : place.Y(1);
          } else if (n.ends_with("_Left") || n.ends_with("_Top")) {
            v = place.X(1);
          } else if (n.ends_with("_Right") || n.ends_with("_Bottom")) {
            v = place.X(3);
          }
          if (v) testing::Exec(db, "UPDATE " + db::Quoted(table) + " SET " + db::Quoted(n) + " = ?1", {*v});
        }
      }
    }
    if (compassArm != 0)
      testing::Exec(db, "UPDATE \"Compas\" SET \"Pt_X\" = 0, \"Pt_Y\" = 0, \"CLeng\" = ?1", {compassArm});
    for (int16_t layer : {1, 2}) EXPECT_TRUE(BuildLayerParts(db, layer).ok());
    const db::Result<QByteArray> bytes = ProjectFileBytes(db);
    ASSERT_TRUE(bytes.ok()) << bytes.message().toStdString();
    QFile f(places_.documents + QLatin1Char('/') + name + QStringLiteral(".hgn"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(*bytes), bytes->size());
  }

  // A step of the file dialog: the name typed, then OK.
  static std::function<void(OpnFrm&)> TypeAndOk(const QString& name) {
    return [name](OpnFrm& d) {
      d.NameBox()->clear();
      QTest::keyClicks(d.NameBox(), name);
      QTest::mouseClick(d.OkButton(), Qt::LeftButton);
    };
  }
  // Each command's time goes into the test's report (--gtest_output=xml), a
  // measure to read, not a check.
  void Row(int16_t menu, int16_t row) {
    QElapsedTimer clock;
    clock.start();
    main_->Menus().PBClick(menu, row);
    RecordProperty(QStringLiteral("command %1 (%2, %3)").arg(++commands_).arg(menu).arg(row).toStdString(),
                   static_cast<int>(clock.elapsed()));
  }
  int commands_ = 0;
  GRPFrm* Doc() { return static_cast<GRPFrm*>(main_->ActiveDocWindow()); }

  // Opened, then every command of the list; each one ends.
  void Walk(const QString& name) {
    modals.Then<OpnFrm>(TypeAndOk(name));
    Row(kMenuFile, 1);  // open
    ASSERT_NE(Doc(), nullptr);
    ASSERT_EQ(Doc()->Caption(), name);
    Row(kMenuEdit, 7);  // select all
    modals.Then<MoveFrm>([](MoveFrm& d) {
      testing::TypeInto(d.Box(0), QStringLiteral("1000"));
      QTest::mouseClick(d.OkButton(), Qt::LeftButton);
    });
    Row(kMenuTransForm, 6);  // move
    modals.Then<ArgFrm>([](ArgFrm& d) {
      testing::TypeInto(d.Box(0), QStringLiteral("50000"));
      QTest::mouseClick(d.OkButton(), Qt::LeftButton);
    });
    Row(kMenuTransForm, 8);  // enlarge
    modals.Then<RolFrm>([](RolFrm& d) {
      QTest::mouseClick(d.Option(0), Qt::LeftButton);
      QTest::mouseClick(d.OkButton(), Qt::LeftButton);
    });
    Row(kMenuTransForm, 7);  // flip
    Row(kMenuEdit, 6);       // delete
    Row(kMenuEdit, 0);       // undo
    modals.Then<PrnFrm>([](PrnFrm& d) { QTest::mouseClick(d.Command(0), Qt::LeftButton); });
    Row(kMenuFile, 6);  // print
    modals.Then<OpnFrm>(TypeAndOk(name + QStringLiteral("-layer")));
    Row(kMenuFile, 5);  // export
    EXPECT_TRUE(modals.steps.empty()) << "a dialog did not come";
    modals.steps.clear();
  }
};

TEST_F(FarShapes, EveryKindFarAndWideAndTheLongestCompassArmsGoThroughEveryCommand) {
  struct Case {
    Placement place;
    double compassArm = 0;
  };
  const Case cases[] = {
      {{"every kind a hundred thousand kilometres across", 1e11}},
      {{"every kind 1e30 mm across", 1e30}},
      {{"every kind across the range of Singles", 3.4e38}},
      {{"every kind at 1e30 mm", 0, 1e30}},
      {{"every kind at -3.4e38 mm", 0, -3.4e38}},
      {{"a compass arm of a thousand kilometres"}, 1e9},
      {{"a compass arm of 1e30 mm"}, 1e30},
  };
  const long before = PeakKb();
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.place.what);
    const QString name = QStringLiteral("far%1").arg(++n);
    WriteProject(name, c.place, c.compassArm);
    if (HasFatalFailure()) return;
    const int printed = deliveries;
    Walk(name);
    if (HasFatalFailure()) return;
    // Every step ended with the drawing in its window, printed and exported.
    EXPECT_EQ(Doc()->Caption(), name);
    EXPECT_EQ(deliveries, printed + 1);
    QFile pdf(PdfPath());
    EXPECT_TRUE(pdf.open(QIODevice::ReadOnly) && pdf.size() > 100);
    QFile emf(places_.documents + QLatin1Char('/') + name + QStringLiteral("-layer.emf"));
    EXPECT_TRUE(emf.open(QIODevice::ReadOnly));
    EXPECT_GT(emf.size(), 88);
    EXPECT_LT(emf.size(), 20 * 1024 * 1024);
    // Refusals may come (an ellipse stretched beyond its ratio), never a
    // failure.
    for (const QString& m : messages) EXPECT_NE(m, db::kUnexpectedError);
    messages.clear();
    Doc()->SetDBChanged(false);
    Row(kMenuFile, 2);  // close
  }
  EXPECT_LT(PeakKb() - before, kPeakGrowthKb);
}

}  // namespace
}  // namespace hgn
