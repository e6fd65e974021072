#pragma once
// The layer of 5,000 objects that the benchmarks of the drawing window's
// mouse work run on, and the screen mapping they use.
// Run with HGN_DATA_DIR pointing at the folder of HGNstd.dat.

#include <QString>

#include "fixture_rows.h"
#include "geometry/coords.h"
#include "platform/db/db.h"

namespace hgn::bench {

using hgn::PointXY;
namespace db = hgn::db;

// 2,000 lines (every fourth with a text box), 1,000 arcs, 1,000 painted
// planes, 500 site triangles and 500 roads on a grid of 100 x 50 cells of
// 400 x 500 mm, in list order of their kinds mixed.
inline db::Database MakeLayer() {
  auto d = db::Database::CopyOfTemplate(db::DataFilePath(QStringLiteral("HGNstd.dat")));
  db::Database work = std::move(d).value();
  db::Savepoint sp(work);
  int16_t line = 0, arc = 0, plane = 0, plot = 0, road = 0;
  Appender planes(work, "Plane");
  SiteWriter sites(work);
  for (int i = 0; i < 5000; ++i) {
    const float x = static_cast<float>(i % 100) * 400.0f, y = static_cast<float>(i / 100) * 500.0f;
    int16_t kind = 0, id = 0;
    switch (i % 10) {
      case 0: case 1: case 2: case 3: {
        id = ++line;
        kind = 2;
        const bool text = i % 4 == 0;
        (void)work.Exec("INSERT INTO \"Line\" (\"id\", \"Pt(1)_X\", \"Pt(1)_Y\", \"Pt(2)_X\", \"Pt(2)_Y\", \"TFlag\","
                        " \"Wt(1)_X\", \"Wt(1)_Y\", \"Wt(2)_X\", \"Wt(2)_Y\", \"Wt(3)_X\", \"Wt(3)_Y\", \"Wt(4)_X\","
                        " \"Wt(4)_Y\", \"Grp\", \"LayerNo\", \"Disp\") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?2, ?3, ?4, ?3,"
                        " ?4, ?7, ?2, ?7, 0, 1, -1)",
                        {id, x, y, x + 300.0f, y + 100.0f, text, y + 60.0f});
        break;
      }
      case 4: case 5: {
        id = ++arc;
        kind = 3;
        (void)work.Exec("INSERT INTO \"Arc\" (\"id\", \"At(1)_X\", \"At(1)_Y\", \"At(2)_X\", \"At(2)_Y\", \"At(3)_X\","
                        " \"At(3)_Y\", \"At(4)_X\", \"At(4)_Y\", \"Pt(1)_X\", \"Pt(1)_Y\", \"Pt(2)_X\", \"Pt(2)_Y\","
                        " \"RadDisp\", \"TFlag\", \"Grp\", \"LayerNo\", \"Disp\") VALUES (?1, ?2, ?3, ?4, ?3, 0, 90,"
                        " 0.6, 0, ?4, ?3, ?2, ?5, -1, 0, 0, 1, -1)",
                        {id, x + 200.0f, y + 250.0f, x + 350.0f, y + 340.0f});
        break;
      }
      case 6: case 7: {
        id = ++plane;
        kind = 7;
        // A painted face rising 3 m to the north, as the plane tool stores it.
        planes.Append([&](db::Row& r) {
          planes.At(r, "id") = id;
          planes.At(r, "LayerNo") = int16_t{1};
          planes.At(r, "ObjIndex") = static_cast<int16_t>(id - 1);
          planes.At(r, "BStyle") = int16_t{1};
          planes.At(r, "Grp") = int16_t{0};
          const float x0 = x + 20.0f, y0 = y + 20.0f, x1 = x + 380.0f, y1 = y + 480.0f;
          SetPlaneFace(planes, r, {PointXY{x0, y0}, PointXY{x1, y0}, PointXY{x1, y1}, PointXY{x0, y1}},
                       {0.0f, 0.0f, 3000.0f, 3000.0f});
        });
        break;
      }
      case 8: {
        id = ++plot;
        kind = 5;
        sites.Add({PointXY{x, y}, PointXY{x + 390.0f, y}, PointXY{x, y + 490.0f}}, {0.0f, 0.0f, 0.0f});
        continue;  // listed by the site writer
      }
      default: {
        id = ++road;
        kind = 6;
        (void)work.Exec("INSERT INTO \"Road\" (\"id\", \"Pt(1)_X\", \"Pt(1)_Y\", \"Pt(2)_X\", \"Pt(2)_Y\", \"LayerNo\","
                        " \"Disp\") VALUES (?1, ?2, ?3, ?4, ?3, 1, -1)",
                        {id, x, y + 450.0f, x + 390.0f});
        break;
      }
    }
    (void)work.Exec("INSERT INTO \"LB(1)\" (\"Obj\", \"Dms\", \"Fcs\", \"Dsp\") VALUES (?1, ?2, 0, -1)", {kind, id});
  }
  sites.Finish();
  (void)work.Exec("UPDATE \"Layer\" SET \"NowLB\" = 0, \"OriginVisible\" = -1 WHERE rowid = (SELECT MIN(rowid) FROM \"Layer\")");
  (void)sp.Commit();
  return work;
}

inline void ScreenState() {
  // The sheet at 100 %: 420 x 297 mm in twips, 1:100, origin near the bottom left.
  (void)hgn::LayerConvSet(PointXY{23811.0f, 16838.0f}, 420, 297, 100, 10.0f, 287.0f);
}

}  // namespace hgn::bench
