#pragma once
// The check that the regulation results a project holds are those computed
// afresh for the same drawing saved and opened again: the project is written
// as a project file, read into a new working database, and there the results
// are computed by the routines the program uses. Compared, layer by layer,
// with what the program would draw or print now:
//   - the plan-view parts of the sites and planes (Ly<n>Part, as the drawing
//     reads them), always drawn;
//   - the assumed site boundary and the 5 m and 10 m lines (ML0, ML5, ML10)
//     while they are shown, or while they are hidden and not marked stale
//     (the toggle then shows the tables as they are);
//   - the equal-time shadow lines (MSL0 to MSL16) and the time shadows (MTL0
//     to MTL16) the same way with MSLDsp, SLCng and MTLDsp, TLCng;
//   - the shadow hours of each shown marker (mS) while PTCng is clear;
//   - the average ground level (GL) and its polygons (Gp) while GLCng is
//     clear;
//   - whether the layer can show shadow results (CanDsp), and the height
//     range of its site (Zp(1)) when it has one.
// A result that is stale by its flag is computed when it is next shown, by
// the same routine as here, so it is not compared. The site area is not held:
// its table computes it from the site pieces when drawn. The boundary line
// BL0 is only carried from file to file.
//
// Lines carried along with a turned site keep their chords where the turn
// put them, so the regulation lines are compared by distance: the ends and
// the middle of each segment within kChordSag of the other's segments, or
// within the sagitta of a long chord (ChordsSag). Shadows, parts and
// heights are compared within what single precision allows.
//
// A file written by another program may hold results that do not follow
// from its drawing; a check against a project as opened takes its
// mismatches as the baseline, each kept while both its stored and its fresh
// value stay as they were opened.

#include <algorithm>
#include <array>
#include <limits>
#include <cmath>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include "model/part_tables.h"
#include "model/tables.h"
#include "platform/db/db.h"
#include "platform/gdi/region.h"
#include "projectfile/project_reader.h"
#include "projectfile/project_writer.h"
#include "regulation/equal_time_lines.h"
#include "regulation/ground_level.h"
#include "regulation/layer_results.h"
#include "regulation/marker_times.h"
#include "regulation/measurement_lines.h"
#include "regulation/time_shadows.h"
#include "regulation/shadow_fixture.h"
#include "support/fake_dc.h"

namespace hgn::testing {

class FreshResultsCheck {
 public:
  // How far a chord of a carried line may lie from the arc of a fresh one:
  // the sagitta of a 1 m chord on the 5 m arc is 25 mm.
  static constexpr double kChordSag = 30.0;

  // The mismatches of the project as it is now become the baseline.
  void Baseline(db::Database& live) {
    baseline_.clear();
    std::string failure;
    for (const Found& f : Mismatches(live, failure)) baseline_[{f.layer, f.result}] = f;
  }
  // The results of every layer that are shown or current computed again in
  // place by the program's routines, their display flags kept, and the
  // shadow hours of its markers as a shown table of them would compute
  // them: for a project whose results were drawn by hand.
  static db::Status Recompute(db::Database& live) {
    QuietUi ui;
    FakeShadowDrawing drawing;
    FakeDc dc;
    for (int16_t n = 1; n <= 10; ++n) {
      const LayerFlags L = Flags(live, n);
      if (L.BMLDsp || !L.MLCng) {
        auto polygon = CollectSitePolygon(live, n);
        auto roads = CollectRoads(live, n);
        if (!polygon.ok()) return polygon.status();
        if (!roads.ok()) return roads.status();
        HGN_TRY(WriteMeasureLines(live, n, ComputeMeasureLines(*polygon, *roads)));
      }
      if (L.MSLDsp || !L.SLCng) {
        HGN_TRY(SetFlags(live, n, {{"MSLDsp", false}, {"SLCng", true}}));
        HGN_TRY(SameTmShadeSet(dc, live, n, ui, drawing));
        HGN_TRY(SetFlags(live, n, {{"MSLDsp", L.MSLDsp}}));
      }
      if (L.MTLDsp || !L.TLCng) {
        HGN_TRY(SetFlags(live, n, {{"MTLDsp", false}, {"TLCng", true}}));
        HGN_TRY(TmShadeSet(dc, live, n, ui, drawing));
        HGN_TRY(SetFlags(live, n, {{"MTLDsp", L.MTLDsp}}));
      }
      if (!L.GLCng) HGN_TRY(GroundLevelCalc(live, n));
      HGN_TRY(SetFlags(live, n, {{"PTCng", true}}));
      HGN_TRY(PointShadowCalc(live, n, ui));
      HGN_TRY(CanDspSave(live, n));
    }
    return db::Ok();
  }
  // The first mismatch outside the baseline, empty when there is none.
  std::string Fault(db::Database& live) const {
    std::string failure;
    const std::vector<Found> found = Mismatches(live, failure);
    if (!failure.empty()) return "the fresh computation failed: " + failure;
    for (const Found& f : found) {
      const auto it = baseline_.find({f.layer, f.result});
      if (it != baseline_.end() && it->second.stored == f.stored && it->second.fresh == f.fresh) continue;
      return "layer " + std::to_string(f.layer) + " " + f.result + ": " + f.detail;
    }
    return {};
  }

 private:
  using Segs = std::vector<std::array<double, 4>>;
  struct Found {
    int16_t layer = 0;
    std::string result;
    std::string stored;  // the stored value, as text
    std::string fresh;   // the fresh value, as text
    std::string detail;  // the difference, for the message
  };

  // The window side of the fresh computations: no pointer, no message box.
  class QuietUi : public ShadowUi {
   public:
    std::vector<QString> messages;
    void BusyPointer(bool) override {}
    void ShowMessage(const QString& text) override { messages.push_back(text); }
    db::Status GroundLevelCalc(db::Database& db, int16_t layer) override { return hgn::GroundLevelCalc(db, layer); }
    db::Status GroundRgnMake(db::Database& db, int16_t layer, gdi::Region& region, int32_t grow) override {
      return hgn::GroundRgnMake(db, layer, region, static_cast<float>(grow));
    }
  };
  static std::string Num(double v) { return QString::number(v, 'g', 9).toStdString(); }
  static bool Near(double a, double b, double abs) {
    return std::fabs(a - b) <= abs + 4e-7 * std::max(std::fabs(a), std::fabs(b));
  }

  // Every row of a table as numbers (a missing table: none).
  static std::vector<std::vector<double>> Numbers(db::Database& db, const std::string& table,
                                                  const std::vector<std::string>& columns) {
    std::vector<std::vector<double>> out;
    if (!db.TableExists(table)) return out;
    std::string sql = "SELECT ";
    for (size_t c = 0; c < columns.size(); ++c) sql += (c ? ", " : "") + db::Quoted(columns[c]);
    auto q = db.Prepare(sql + " FROM " + db::Quoted(table) + " ORDER BY rowid");
    if (!q.ok()) return out;
    while (q->Step().value_or(false)) {
      std::vector<double> row;
      for (int c = 0; c < q->ColumnCount(); ++c) row.push_back(q->Column(c).asNumber());
      out.push_back(std::move(row));
    }
    return out;
  }
  static Segs SegmentRows(db::Database& db, const std::string& table) {
    Segs out;
    for (const auto& r : Numbers(db, table, {"Pt(1)_X", "Pt(1)_Y", "Pt(2)_X", "Pt(2)_Y"})) out.push_back({r[0], r[1], r[2], r[3]});
    return out;
  }
  static std::string Text(const Segs& s) {
    std::string out;
    for (const auto& a : s) out += Num(a[0]) + "," + Num(a[1]) + "-" + Num(a[2]) + "," + Num(a[3]) + ";";
    return out;
  }
  static std::string SegText(const std::array<double, 4>& s) {
    return "(" + Num(s[0]) + ", " + Num(s[1]) + ") - (" + Num(s[2]) + ", " + Num(s[3]) + ")";
  }

  // The same segments in any order, either way round, ends within tol.
  static std::string SameSegments(const Segs& stored, Segs fresh, double tol) {
    if (stored.size() != fresh.size())
      return "stored " + std::to_string(stored.size()) + " segments, afresh " + std::to_string(fresh.size());
    for (const auto& s : stored) {
      auto close = [&](double x1, double y1, double x2, double y2) {
        return Near(x1, x2, tol) && Near(y1, y2, tol);
      };
      const auto it = std::find_if(fresh.begin(), fresh.end(), [&](const std::array<double, 4>& t) {
        return (close(s[0], s[1], t[0], t[1]) && close(s[2], s[3], t[2], t[3])) ||
               (close(s[0], s[1], t[2], t[3]) && close(s[2], s[3], t[0], t[1]));
      });
      if (it == fresh.end()) return "stored " + SegText(s) + " has no counterpart afresh" + Nearest(s, fresh);
      fresh.erase(it);
    }
    return {};
  }
  static std::string Nearest(const std::array<double, 4>& s, const Segs& among) {
    if (among.empty()) return {};
    auto gap = [&](const std::array<double, 4>& t) {
      return std::min(std::hypot(t[0] - s[0], t[1] - s[1]), std::hypot(t[2] - s[0], t[3] - s[1]));
    };
    const auto n = std::min_element(among.begin(), among.end(), [&](const auto& a, const auto& b) { return gap(a) < gap(b); });
    return " (nearest " + SegText(*n) + ")";
  }
  // Distance of a point from the nearest segment of a list.
  static double Distance(double x, double y, const Segs& segs) {
    double best = INFINITY;
    for (const auto& s : segs) {
      const double dx = s[2] - s[0], dy = s[3] - s[1], l2 = dx * dx + dy * dy;
      const double t = l2 > 0 ? std::clamp(((x - s[0]) * dx + (y - s[1]) * dy) / l2, 0.0, 1.0) : 0.0;
      best = std::min(best, std::hypot(x - (s[0] + t * dx), y - (s[1] + t * dy)));
    }
    return best;
  }
  // Both lines run the same way within tol: every end and middle point of
  // each lies within tol of the other.
  // An arc is drawn in chords of about a chord step, but a short arc's one
  // chord can be nearly two steps long: a point of a chord and the other
  // line's nearest chord may lie apart by the sagitta of the longer of the
  // two on the 5 m arc. Segments longer than two steps are straight sides.
  static double ChordsSag(const std::array<double, 4>& s, double x, double y, const Segs& b) {
    auto length = [](const std::array<double, 4>& g) { return std::hypot(g[2] - g[0], g[3] - g[1]); };
    double best = std::numeric_limits<double>::infinity(), nearest = 0.0;
    for (const auto& g : b) {
      const double d = Distance(x, y, Segs{g});
      if (d < best) {
        best = d;
        nearest = length(g);
      }
    }
    double l = 0.0;
    for (const double len : {length(s), nearest})
      if (len <= 2100.0) l = std::max(l, len);
    return l * l / (8.0 * 5000.0) + 5.0;
  }

  static std::string SameLine(const Segs& stored, const Segs& fresh, double tol) {
    if (stored.empty() != fresh.empty())
      return "stored " + std::to_string(stored.size()) + " segments, afresh " + std::to_string(fresh.size());
    for (int way = 0; way < 2; ++way) {
      const Segs& a = way == 0 ? stored : fresh;
      const Segs& b = way == 0 ? fresh : stored;
      for (const auto& s : a)
        for (const double t : {0.0, 0.5, 1.0}) {
          const double x = s[0] + t * (s[2] - s[0]), y = s[1] + t * (s[3] - s[1]);
          const double d = Distance(x, y, b);
          if (d > std::max(tol, ChordsSag(s, x, y, b)) + 2e-6 * (std::fabs(x) + std::fabs(y)))
            return std::string(way == 0 ? "stored " : "fresh ") + SegText(s) + " lies " + Num(d) + " mm from the " +
                   (way == 0 ? "fresh" : "stored") + " line" + Nearest(s, b);
        }
    }
    return {};
  }

  // The file numbers of the live rows of a kind: the file keeps the shown
  // rows, numbered 1, 2, ... in table order.
  static std::map<int64_t, int64_t> FileNumbers(db::Database& db, int16_t kind) {
    std::map<int64_t, int64_t> out;
    auto q = db.Prepare("SELECT \"id\" FROM " + db::Quoted(std::string(KindTableName(kind))) +
                        " WHERE \"id\" > 0 AND \"Disp\" <> 0 ORDER BY \"id\"");
    if (!q.ok()) return out;
    int64_t n = 0;
    while (q->Step().value_or(false)) out[q->Column(0).asInt()] = ++n;
    return out;
  }

  struct LayerFlags {
    bool BMLDsp = false, MLCng = false, MSLDsp = false, SLCng = false, MTLDsp = false, TLCng = false,
         PTCng = false, GLCng = false, CanDsp = false;
    double GL = 0, ZHigh = 0, ZLow = 0;
  };
  static LayerFlags Flags(db::Database& db, int16_t layer) {
    LayerFlags f;
    auto q = db.Prepare(
        "SELECT \"BMLDsp\", \"MLCng\", \"MSLDsp\", \"SLCng\", \"MTLDsp\", \"TLCng\", \"PTCng\", \"GLCng\", "
        "\"CanDsp\", \"GL\", \"Zp(1)_X\", \"Zp(1)_Y\" FROM \"Layer\" ORDER BY \"_ord\" LIMIT 1 OFFSET " +
        std::to_string(layer - 1));
    if (!q.ok() || !q->Step().value_or(false)) return f;
    auto b = [&](int c) { return q->Column(c).asNumber() != 0; };
    f = {b(0), b(1), b(2), b(3), b(4), b(5), b(6), b(7), b(8), q->Column(9).asNumber(), q->Column(10).asNumber(),
         q->Column(11).asNumber()};
    return f;
  }
  static db::Status SetFlags(db::Database& db, int16_t layer,
                             std::initializer_list<std::pair<std::string_view, db::Value>> fields) {
    auto rs = db.OpenTable("Layer");
    if (!rs.ok()) return rs.status();
    if (db::Status s = rs->MoveTo(layer - 1); !s.ok()) return s;
    return rs->Write(fields);
  }

  // The project written as a project file and read into a new working
  // database, as the program opens one.
  static db::Result<db::Database> Reopened(db::Database& live) {
    auto bytes = ProjectFileBytes(live);
    if (!bytes.ok()) return bytes.status();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fresh.hgn"));
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(*bytes) != bytes->size()) return db::Status::Error(QStringLiteral("cannot write ") + path);
    out.close();
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) return db::Status::Error(QStringLiteral("cannot read ") + path);
    const QByteArray data = in.readAll();
    auto fresh = db::Database::CopyOfTemplate(db::DataFilePath(QStringLiteral("HGNstd.dat")), QStringLiteral("twf"));
    if (!fresh.ok()) return fresh.status();
    fresh->setDeleteOnClose(true);
    auto types = db::Database::Open(db::DataFilePath(QStringLiteral("HGNtype.dat")), db::OpenMode::ReadOnly);
    if (!types.ok()) return types.status();
    const ReadOutcome read = ReadProjectData(*fresh, data, QStringLiteral("fresh"), *types);
    if (!read.ok) return db::Status::Error(QStringLiteral("the saved file does not read: ") + read.detail);
    return fresh;
  }

  static std::vector<Found> Mismatches(db::Database& live, std::string& failure) {
    std::vector<Found> out;
    auto fresh = Reopened(live);
    if (!fresh.ok()) {
      failure = fresh.message().toStdString();
      return out;
    }
    db::Database& f = *fresh;
    const std::map<int64_t, int64_t> plots = FileNumbers(live, kKindPlot), planes = FileNumbers(live, kKindPlane),
                                     markers = FileNumbers(live, kKindMarker);
    auto add = [&out](int16_t layer, const std::string& result, const std::string& stored, const std::string& now,
                      const std::string& detail) {
      if (!detail.empty()) out.push_back({layer, result, stored, now, detail});
    };
    auto fail = [&failure](const std::string& what, const db::Status& s) {
      if (!s.ok() && failure.empty()) failure = what + ": " + s.message().toStdString();
      return !s.ok();
    };
    QuietUi ui;
    FakeShadowDrawing drawing;
    FakeDc dc;
    for (int16_t n = 1; n <= 10; ++n) {
      const LayerFlags L = Flags(live, n);

      // The plan-view parts, as the drawing reads them, against a new build.
      {
        auto mine = SharedPartRows(live, LayerPartTable(n));
        if (fail("the parts of layer " + std::to_string(n), mine.status())) return out;
        if (fail("the parts built afresh", BuildLayerParts(f, n))) return out;
        auto theirs = ReadPartRows(f, LayerPartTable(n));
        if (fail("the parts built afresh", theirs.status())) return out;
        std::vector<PartRow> stored = **mine;
        for (PartRow& p : stored) {
          const auto& numbers = p.Knd == kKindPlot ? plots : planes;
          const auto it = numbers.find(p.Dms);
          p.Dms = static_cast<int16_t>(it == numbers.end() ? -p.Dms : it->second);
        }
        add(n, "parts", PartsText(stored), PartsText(*theirs), SameParts(stored, *theirs));
      }

      // The regulation lines.
      if (L.BMLDsp || !L.MLCng) {
        auto polygon = CollectSitePolygon(f, n);
        auto roads = CollectRoads(f, n);
        if (fail("the site afresh", polygon.ok() ? roads.status() : polygon.status())) return out;
        const MeasureLineSet set = ComputeMeasureLines(*polygon, *roads);
        static const char* kNames[] = {"ML0", "ML5", "ML10"};
        for (size_t c = 0; c < 3; ++c) {
          Segs now;
          for (size_t k = 1; k < set.Lines[c].size(); ++k) {
            const auto& s = set.Lines[c][k];
            now.push_back({s[0].X, s[0].Y, s[1].X, s[1].Y});
          }
          const Segs stored = SegmentRows(live, MeasureLineTable(n, kNames[c]));
          const std::string d = SameLine(stored, now, kChordSag);
          add(n, kNames[c], Text(stored), Text(now), d.empty() ? d : (L.BMLDsp ? "shown, " : "hidden and not stale, ") + d);
        }
      }

      // The equal-time shadow lines and the time shadows.
      struct Family {
        const char* name;
        bool take;
        const char* dsp;
        const char* cng;
        std::function<db::Status()> compute;
      };
      const Family families[] = {
          {"MSL", L.MSLDsp || !L.SLCng, "MSLDsp", "SLCng", [&] { return SameTmShadeSet(dc, f, n, ui, drawing); }},
          {"MTL", L.MTLDsp || !L.TLCng, "MTLDsp", "TLCng", [&] { return TmShadeSet(dc, f, n, ui, drawing); }}};
      for (const Family& fam : families) {
        if (!fam.take) continue;
        if (fail("the flags afresh", SetFlags(f, n, {{fam.dsp, false}, {fam.cng, true}}))) return out;
        if (fail(std::string(fam.name) + " afresh", fam.compute())) return out;
        const bool shown = fam.name[1] == 'S' ? L.MSLDsp : L.MTLDsp;
        for (int i = 0; i <= 16; ++i) {
          const std::string table = db::Name("Ly", n, fam.name, i);
          const Segs stored = SegmentRows(live, table), now = SegmentRows(f, table);
          const std::string d = SameSegments(stored, now, 0.5);
          add(n, table.substr(table.find(fam.name)), Text(stored), Text(now),
              d.empty() ? d : (shown ? "shown, " : "hidden and not stale, ") + d);
        }
      }

      // The shadow hours of the layer's shown markers.
      if (!L.PTCng) {
        if (fail("the flags afresh", SetFlags(f, n, {{"PTCng", true}}))) return out;
        if (fail("the marker times afresh", PointShadowCalc(f, n, ui))) return out;
        auto q = live.Prepare("SELECT \"id\" FROM \"Marker\" WHERE \"id\" > 0 AND \"Disp\" <> 0 AND \"LayerNo\" = " +
                              std::to_string(n) + " ORDER BY \"id\"");
        std::vector<int64_t> ids;
        while (q.ok() && q->Step().value_or(false)) ids.push_back(q->Column(0).asInt());
        for (const int64_t id : ids) {
          const auto stored = Numbers(live, MarkerTimesTable(static_cast<int32_t>(id)), {"X", "Y"});
          const auto number = markers.find(id);
          const auto now = Numbers(f, MarkerTimesTable(static_cast<int32_t>(number == markers.end() ? 0 : number->second)), {"X", "Y"});
          std::string s, t;
          for (const auto& r : stored) s += Num(r[0]) + "-" + Num(r[1]) + " ";
          for (const auto& r : now) t += Num(r[0]) + "-" + Num(r[1]) + " ";
          add(n, "shadow minutes of marker " + std::to_string(id), s, t,
              s == t ? std::string() : "stored [" + s + "], afresh [" + t + "]");
        }
      }

      // The average ground level and its polygons.
      if (!L.GLCng) {
        if (fail("the ground level afresh", GroundLevelCalc(f, n))) return out;
        const LayerFlags F = Flags(f, n);
        add(n, "GL", Num(L.GL), Num(F.GL), Near(L.GL, F.GL, 0.05) ? std::string() : "stored " + Num(L.GL) + ", afresh " + Num(F.GL));
        for (int k = 1;; ++k) {
          const std::string table = GroundGroupTable(n, k);
          if (!live.TableExists(table) && !f.TableExists(table)) break;
          const auto stored = Numbers(live, table, {"X", "Y", "Z"}), now = Numbers(f, table, {"X", "Y", "Z"});
          std::string detail;
          if (stored.size() != now.size()) {
            detail = "stored " + std::to_string(stored.size()) + " points, afresh " + std::to_string(now.size());
          } else {
            for (size_t i = 0; i < stored.size() && detail.empty(); ++i)
              for (size_t c = 0; c < 3; ++c)
                if (!Near(stored[i][c], now[i][c], 0.05))
                  detail = "point " + std::to_string(i + 1) + ": stored (" + Num(stored[i][0]) + ", " + Num(stored[i][1]) +
                           ", " + Num(stored[i][2]) + "), afresh (" + Num(now[i][0]) + ", " + Num(now[i][1]) + ", " +
                           Num(now[i][2]) + ")";
          }
          std::string s, t;
          for (const auto& r : stored) s += Num(r[0]) + "," + Num(r[1]) + "," + Num(r[2]) + ";";
          for (const auto& r : now) t += Num(r[0]) + "," + Num(r[1]) + "," + Num(r[2]) + ";";
          add(n, "Gp" + std::to_string(k), s, t, detail);
        }
      }

      // Whether shadows can be shown, and the height range of the site.
      auto can = CanShowShadows(f, n);
      if (fail("CanDsp afresh", can.status())) return out;
      add(n, "CanDsp", L.CanDsp ? "1" : "0", *can ? "1" : "0",
          L.CanDsp == *can ? std::string() : std::string("stored ") + (L.CanDsp ? "True" : "False") + ", afresh " + (*can ? "True" : "False"));
      if (!plots.empty()) {
        PointXY range{NAN, NAN};
        bool contour = false;
        if (fail("the height range afresh", SiteHeightRange(f, n, range, contour))) return out;
        if (std::isfinite(range.X)) {
          const bool same = Near(L.ZHigh, range.X, 0.011) && Near(L.ZLow, range.Y, 0.011);
          add(n, "Zp(1)", Num(L.ZHigh) + "/" + Num(L.ZLow), Num(range.X) + "/" + Num(range.Y),
              same ? std::string() : "stored highest " + Num(L.ZHigh) + " lowest " + Num(L.ZLow) + ", afresh " +
                                         Num(range.X) + " and " + Num(range.Y));
        }
      }
    }
    return out;
  }

  static std::string PartText(const PartRow& p) {
    std::string s = std::to_string(p.Knd) + " " + std::to_string(p.Dms) + " [";
    for (const int16_t d : p.DStyle) s += std::to_string(d) + " ";
    s += "]";
    for (const PointXY& q : p.Pt) s += " (" + Num(q.X) + ", " + Num(q.Y) + ")";
    s += " z";
    for (const float z : p.Zp) s += " " + Num(z);
    return s + " a (" + Num(p.a.X) + ", " + Num(p.a.Y) + ", " + Num(p.a.Z) + ") d " + Num(p.d);
  }
  static std::string PartsText(const std::vector<PartRow>& rows) {
    std::string out;
    for (const PartRow& p : rows) out += PartText(p) + ";";
    return out;
  }
  // The same parts in any order, within single precision.
  static std::string SameParts(const std::vector<PartRow>& stored, std::vector<PartRow> fresh) {
    auto same = [](const PartRow& a, const PartRow& b) {
      if (a.Knd != b.Knd || a.Dms != b.Dms || a.DStyle != b.DStyle) return false;
      for (size_t i = 0; i < 5; ++i)
        if (!Near(a.Pt[i].X, b.Pt[i].X, 0.011) || !Near(a.Pt[i].Y, b.Pt[i].Y, 0.011) || !Near(a.Zp[i], b.Zp[i], 0.011))
          return false;
      return Near(a.a.X, b.a.X, 1e-5) && Near(a.a.Y, b.a.Y, 1e-5) && Near(a.a.Z, b.a.Z, 1e-5) &&
             Near(a.d, b.d, 0.05 + 2e-6 * std::fabs(a.d));
    };
    if (stored.size() != fresh.size())
      return "stored " + std::to_string(stored.size()) + " parts, afresh " + std::to_string(fresh.size()) +
             (stored.empty() ? std::string() : "; first stored " + PartText(stored[0])) +
             (fresh.empty() ? std::string() : "; first afresh " + PartText(fresh[0]));
    for (const PartRow& p : stored) {
      const auto it = std::find_if(fresh.begin(), fresh.end(), [&](const PartRow& q) { return same(p, q); });
      if (it == fresh.end()) {
        const auto like = std::find_if(fresh.begin(), fresh.end(), [&](const PartRow& q) { return q.Knd == p.Knd && q.Dms == p.Dms; });
        return "stored part " + PartText(p) + " has no counterpart afresh" +
               (like == fresh.end() ? std::string() : "; afresh " + PartText(*like));
      }
      fresh.erase(it);
    }
    return {};
  }

  std::map<std::pair<int16_t, std::string>, Found> baseline_;
};

}  // namespace hgn::testing
