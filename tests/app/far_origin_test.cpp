// A layer whose fields lie at the ends of what a project file holds: the
// origin out at the largest Single, the margins, the scale, the zoom and the
// paper size at their limits. The site plan (a site with a road, a building
// of planes) with a line and a table on that layer is opened through the
// File menu and taken through select all, move, enlarge, flip, delete, undo,
// redo, save, reopening, printing to a PDF and a metafile export. Each edit
// is done or refused with the program's own message before it changes
// anything; no step fails, no undo loses an object and every save is written.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <QDir>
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
#include "geometry/value_texts.h"
#include "model/kind_rows.h"
#include "platform/db/db.h"
#include "projectfile/kind_records.h"
#include "projectfile/pf_fixture.h"
#include "projectfile/project_reader.h"
#include "projectfile/project_writer.h"
#include "ui/document/doc_window.h"
#include "ui/mainwindow/main_menus.h"
#include "ui/mainwindow/main_window.h"
#include "ui/mainwindow/menu_table.h"
#include "ui/support/dialog_answer.h"
#include "ui/support/quiet_file_ui.h"

namespace hgn {
namespace {

// One layer field (or the project's paper size) and the value written there.
struct Setting {
  std::string table;  // "Layer" (row of layer 1) or "Project"
  std::string field;
  double value;
};

class FarOrigin : public testing::PrintingToPdfProgram {
 protected:

  // The site plan with a line and a table added on layer 1, the settings
  // written, as NAME.hgn in the documents folder.
  void WriteProject(const QString& name, const std::vector<Setting>& settings) {
    QTemporaryDir dir;
    db::Database db = testing::FreshWorkingDb(dir);
    ASSERT_TRUE(testing::ReadDataProject(db, QStringLiteral("site_plan.hgn")));
    const int line = testing::AddObject(db, "Line", {{"Pt(1)_X", -3000.0}, {"Pt(1)_Y", -2000.0},
                                                      {"Pt(2)_X", 4000.0}, {"Pt(2)_Y", 2500.0}});
    testing::AddListRow(db, 1, kKindLine, line);
    const int table = testing::AddObject(db, "Table", {{"Knd", 3}, {"CData", 1}, {"CRect_Left", 30.0},
                                                        {"CRect_Top", 30.0}, {"CRect_Right", 120.0},
                                                        {"CRect_Bottom", 80.0}});
    testing::AddListRow(db, 1, kKindTable, table);
    for (const Setting& s : settings)
      testing::Exec(db,
                    "UPDATE " + db::Quoted(s.table) + " SET " + db::Quoted(s.field) + " = ?1" +
                        (s.table == "Layer" ? " WHERE \"_ord\" = 0" : ""),
                    {s.value});
    const db::Result<QByteArray> bytes = ProjectFileBytes(db);
    ASSERT_TRUE(bytes.ok()) << bytes.message().toStdString();
    QFile f(FilePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(*bytes), bytes->size());
  }
  QString FilePath(const QString& name) const {
    return places_.documents + QLatin1Char('/') + name + QStringLiteral(".hgn");
  }

  static std::function<void(OpnFrm&)> TypeAndOk(const QString& name) {
    return [name](OpnFrm& d) {
      d.NameBox()->clear();
      QTest::keyClicks(d.NameBox(), name);
      QTest::mouseClick(d.OkButton(), Qt::LeftButton);
    };
  }
  GRPFrm* Doc() { return static_cast<GRPFrm*>(main_->ActiveDocWindow()); }
  db::Database& Work() { return Doc()->WorkDB(); }

  // Every Single of every shown object of layer 1, by table, row and field.
  std::map<std::string, float> Objects() {
    std::map<std::string, float> out;
    auto q = Work().Prepare("SELECT \"Obj\", \"Dms\" FROM \"LB(1)\" WHERE \"Dsp\" <> 0");
    EXPECT_TRUE(q.ok());
    if (!q.ok()) return out;
    while (q->Step().value_or(false)) {
      const auto kind = static_cast<int16_t>(q->Column(0).asInt());
      const auto dms = static_cast<int>(q->Column(1).asInt());
      if (kind < 1 || kind > kKindCount) continue;
      const std::string table(KindTableName(kind));
      auto rs = Work().OpenTable(table);
      EXPECT_TRUE(rs.ok());
      if (!rs.ok() || !rs->MoveTo(dms).ok()) continue;
      const std::string object = table + "(" + std::to_string(dms) + ")";
      out[object + ".Disp"] = rs->Bool("Disp").value_or(false) ? 1.0f : 0.0f;
      for (const RecordField& f : KindRecordLayout(kind))
        if (f.type == FieldType::Single && (f.name.starts_with("Pt(") || f.name.starts_with("At(") ||
                                            f.name.starts_with("CRect_") || f.name.starts_with("PRect_") ||
                                            f.name.starts_with("SRect_")))
          out[object + "." + std::string(f.name)] = rs->Single(f.name).value_or(NAN);
    }
    return out;
  }
  int Shown() {
    return static_cast<int>(
        Work().Scalar("SELECT count(*) FROM \"LB(1)\" WHERE \"Dsp\" <> 0").value_or(db::Value()).asInt());
  }

  // The messages since the last look; none may be the unexpected error.
  QStringList Said(const char* step) {
    QStringList out;
    for (const QString& m : messages) {
      EXPECT_NE(m, db::kUnexpectedError) << step;
      out << m;
    }
    messages.clear();
    return out;
  }
};

// Every edit of the walk is done or refused as a number the program cannot
// take; a refused one changes nothing. Delete, undo and redo come back to
// exactly what was there; the save writes the file and the file opens as it
// was saved; printing and the export end. Each edit path is walked twice.
TEST_F(FarOrigin, LayerFieldsAtTheEndsOfTheirRangeGoThroughEveryCommand) {
  struct Case {
    const char* what;
    std::vector<Setting> settings;
  };
  const auto origin = [](double v) {
    return std::vector<Setting>{{"Layer", "OriginLeft", v}, {"Layer", "OriginTop", v}};
  };
  const auto margins = [](double v) {
    return std::vector<Setting>{{"Layer", "MergeLeft", v},
                                {"Layer", "MergeTop", v},
                                {"Layer", "MergeRight", v},
                                {"Layer", "MergeBottom", v}};
  };
  const Case cases[] = {
      {"the origin at 3.4e38", origin(3.4e38)},
      {"the origin at -3.4e38", origin(-3.4e38)},
      {"the origin at 1e37", origin(1e37)},
      {"the origin at -1e37", origin(-1e37)},
      {"the origin at 1e36", origin(1e36)},
      {"the origin left at 3.4e38 alone", {{"Layer", "OriginLeft", 3.4e38}}},
      {"the margins at 3.4e38", margins(3.4e38)},
      {"the margins at -3.4e38", margins(-3.4e38)},
      {"the margins at 1e37", margins(1e37)},
      {"the margins at -1e37", margins(-1e37)},
      {"the smallest scale", {{"Layer", "LayerScale", 1}}},
      {"the largest scale", {{"Layer", "LayerScale", 32767}}},
      {"the smallest user zoom", {{"Layer", "LayerZoom", 7}, {"Layer", "Zm7", 1}}},
      {"the largest user zoom", {{"Layer", "LayerZoom", 7}, {"Layer", "Zm7", 32767}}},
      {"the largest paper", {{"Project", "PaperSize", 0}}},
      {"the smallest paper", {{"Project", "PaperSize", 6}, {"Project", "PaperForm", 0}}},
      {"the origin at 3.4e38 at the largest scale", [&] {
         std::vector<Setting> s = origin(3.4e38);
         s.push_back({"Layer", "LayerScale", 32767});
         return s;
       }()},
  };
  const QString refused = QString::fromUtf8(kNotRealNumberMsg);
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString name = QStringLiteral("layer%1").arg(++n);
    WriteProject(name, c.settings);
    if (HasFatalFailure()) return;
    modals.Then<OpnFrm>(TypeAndOk(name));
    main_->Menus().PBClick(kMenuFile, 1);
    ASSERT_NE(Doc(), nullptr);
    ASSERT_EQ(Doc()->Caption(), name);
    for (const QString& m : Said("open")) ADD_FAILURE() << "the opening said " << m.toStdString();
    const int shown = Shown();
    ASSERT_GE(shown, 5);

    // An edit through its dialog: done, or refused with the message and
    // nothing changed.
    const auto edit = [&](const char* step, int16_t row, const std::function<void()>& answer) {
      const std::map<std::string, float> before = Objects();
      answer();
      main_->Menus().PBClick(kMenuTransForm, row);
      EXPECT_TRUE(modals.steps.empty()) << step << ": the dialog did not come";
      modals.steps.clear();
      const QStringList said = Said(step);
      for (const QString& m : said) EXPECT_EQ(m, refused) << step;
      if (!said.isEmpty()) EXPECT_EQ(Objects(), before) << step << " was refused but changed the drawing";
      EXPECT_EQ(Shown(), shown) << step;
      for (const auto& [field, v] : Objects()) EXPECT_TRUE(std::isfinite(v)) << step << ": " << field << " " << v;
    };
    for (int pass = 1; pass <= 2; ++pass) {
      SCOPED_TRACE(pass);
      main_->Menus().PBClick(kMenuEdit, 7);  // select all
      edit("move", 6, [&] {
        modals.Then<MoveFrm>([](MoveFrm& d) {
          testing::TypeInto(d.Box(0), QStringLiteral("1000"));
          QTest::mouseClick(d.OkButton(), Qt::LeftButton);
        });
      });
      edit("enlarge", 8, [&] {
        modals.Then<ArgFrm>([](ArgFrm& d) {
          testing::TypeInto(d.Box(0), QStringLiteral("200"));
          QTest::mouseClick(d.OkButton(), Qt::LeftButton);
        });
      });
      edit("flip", 7, [&] {
        modals.Then<RolFrm>([](RolFrm& d) {
          QTest::mouseClick(d.Option(0), Qt::LeftButton);
          QTest::mouseClick(d.OkButton(), Qt::LeftButton);
        });
      });
      const std::map<std::string, float> kept = Objects();
      main_->Menus().PBClick(kMenuEdit, 6);  // delete
      EXPECT_TRUE(Said("delete").isEmpty());
      EXPECT_LT(Shown(), shown) << "nothing was deleted";
      main_->Menus().PBClick(kMenuEdit, 0);  // undo
      EXPECT_TRUE(Said("undo").isEmpty());
      EXPECT_EQ(Objects(), kept) << "the undo did not bring back what was deleted";
      main_->Menus().PBClick(kMenuEdit, 1);  // redo
      EXPECT_TRUE(Said("redo").isEmpty());
      EXPECT_LT(Shown(), shown) << "the redo deleted nothing";
      main_->Menus().PBClick(kMenuEdit, 0);  // undo again
      EXPECT_TRUE(Said("undo").isEmpty());
      EXPECT_EQ(Objects(), kept) << "the second undo did not bring back what was deleted";
    }

    // Saved, closed and opened again: as it was saved.
    const std::map<std::string, float> saved = Objects();
    main_->Menus().PBClick(kMenuFile, 3);
    for (const QString& m : Said("save")) ADD_FAILURE() << "the save said " << m.toStdString();
    EXPECT_FALSE(Doc()->DBChanged()) << "the save did not save";
    main_->Menus().PBClick(kMenuFile, 2);  // close
    Said("close");
    modals.Then<OpnFrm>(TypeAndOk(name));
    main_->Menus().PBClick(kMenuFile, 1);
    ASSERT_NE(Doc(), nullptr);
    ASSERT_EQ(Doc()->Caption(), name);
    for (const QString& m : Said("reopen")) ADD_FAILURE() << "the reopening said " << m.toStdString();
    EXPECT_EQ(Objects(), saved) << "the file did not open as it was saved";
    EXPECT_EQ(Shown(), shown);

    // Printed and exported.
    const int printed = deliveries;
    modals.Then<PrnFrm>([](PrnFrm& d) { QTest::mouseClick(d.Command(0), Qt::LeftButton); });
    main_->Menus().PBClick(kMenuFile, 6);
    modals.Then<OpnFrm>(TypeAndOk(name + QStringLiteral("-layer")));
    main_->Menus().PBClick(kMenuFile, 5);
    EXPECT_TRUE(modals.steps.empty()) << "a dialog did not come";
    modals.steps.clear();
    Said("print and export");
    EXPECT_EQ(deliveries, printed + 1);
    QFile emf(places_.documents + QLatin1Char('/') + name + QStringLiteral("-layer.emf"));
    EXPECT_TRUE(emf.open(QIODevice::ReadOnly) && emf.size() > 88);

    Doc()->SetDBChanged(false);
    main_->Menus().PBClick(kMenuFile, 2);
    Said("close");
  }
}

}  // namespace
}  // namespace hgn
