#pragma once
// The projects of the large-project benchmarks: a block of box buildings
// (each a solid of six planes: four walls, a floor and a roof, with its
// member list, every solid and its planes listed in layer 1) and a survey
// drawing of many lines and arcs. Built straight into a working copy of
// HGNstd.dat, each row as the program registers it (fixture_rows.h).

#include <array>
#include <cstdlib>
#include <string>
#include <tuple>

#include <QTemporaryDir>

#include "fixture_rows.h"
#include "platform/db/db.h"

namespace hgn::bench {

// The buildings stand in rows of 64 on a pitch of pitchX by pitchY (mm),
// the block centred on the origin so that a block of 4,000 stays within the
// drawing's reach; the default pitch leaves 5 m between neighbours, a pitch
// under 10 by 8 m makes every building overlap its neighbours (a dense block).
constexpr float kBlockPitch = 15000.0f;
// The south-west corner of building b (from 1) of a block of n.
inline std::array<float, 2> BlockCorner(int b, int n, float pitchX = kBlockPitch, float pitchY = kBlockPitch) {
  const int rows = (n + 63) / 64;
  return {static_cast<float>((b - 1) % 64 - 32) * pitchX, static_cast<float>((b - 1) / 64 - rows / 2) * pitchY};
}

// The block of n buildings, each a box of 10 by 8 m, 6 to 12 m high, as the
// solid tool registers it (fixture_rows.h).
inline Database MakeBlock(const QTemporaryDir& dir, int buildings, float pitchX = kBlockPitch,
                          float pitchY = kBlockPitch) {
  auto d = Database::CopyOfTemplate(hgn::db::DataFilePath(QStringLiteral("HGNstd.dat")), QStringLiteral("tw"),
                                    dir.path());
  Database db = std::move(d).value();
  hgn::db::Savepoint sp(db);
  {
    BoxWriter boxes(db);
    for (int b = 1; b <= buildings; ++b) {
      const auto corner = BlockCorner(b, buildings, pitchX, pitchY);
      const float x0 = corner[0], y0 = corner[1];
      boxes.Add(x0, y0, x0 + 10000.0f, y0 + 8000.0f, 6000.0f + 1000.0f * static_cast<float>(b % 7));
    }
  }
  Check(sp.Commit());
  return db;
}


// n lines of 3 m in rows of 100 (every line its own object, shown in layer
// 1), and as many arcs beside them when arcs is set. A layer's list holds
// at most 32,767 objects in a project file, so the arcs are listed in layer
// 2, which layer 1 shows with its own.
inline Database MakeSurvey(const QTemporaryDir& dir, int n, bool arcs) {
  auto d = Database::CopyOfTemplate(hgn::db::DataFilePath(QStringLiteral("HGNstd.dat")), QStringLiteral("tw"),
                                    dir.path());
  Database db = std::move(d).value();
  hgn::db::Savepoint sp(db);
  {
    Appender lines(db, "Line");
    const int id = lines.Field("id"), lay = lines.Field("LayerNo"), disp = lines.Field("Disp"),
              index = lines.Field("ObjIndex"), grp = lines.Field("Grp");
    const int x1 = lines.Field("Pt(1)_X"), y1 = lines.Field("Pt(1)_Y"), x2 = lines.Field("Pt(2)_X"),
              y2 = lines.Field("Pt(2)_Y");
    auto lb = std::move(db.Prepare("INSERT INTO \"LB(1)\" (\"Obj\", \"Dms\", \"Fcs\", \"Dsp\") VALUES (2, ?1, 0, -1)"))
                  .value();
    for (int i = 1; i <= n; ++i) {
      const float x = static_cast<float>((i - 1) % 100) * 4000.0f, y = static_cast<float>((i - 1) / 100) * 1000.0f;
      lines.Append([&](Row& r) {
        r[static_cast<std::size_t>(id)] = i;
        r[static_cast<std::size_t>(lay)] = 1;
        r[static_cast<std::size_t>(disp)] = true;
        r[static_cast<std::size_t>(index)] = static_cast<int16_t>(i - 1);  // the name's number, as registered
        r[static_cast<std::size_t>(grp)] = int16_t{0};
        r[static_cast<std::size_t>(x1)] = x;
        r[static_cast<std::size_t>(y1)] = y;
        r[static_cast<std::size_t>(x2)] = x + 3000.0f;
        r[static_cast<std::size_t>(y2)] = y + 500.0f;
      });
      Check(lb.BindAll({i}));
      Check(lb.Step().status());
    }
  }
  if (arcs) {
    Appender arc(db, "Arc");
    const int id = arc.Field("id"), lay = arc.Field("LayerNo"), disp = arc.Field("Disp"),
              index = arc.Field("ObjIndex"), grp = arc.Field("Grp");
    // The shape of the arcs of the window benchmarks' layer: a quarter of an
    // ellipse of 150 by 90 around its centre.
    const int cx = arc.Field("At(1)_X"), cy = arc.Field("At(1)_Y"), ex = arc.Field("At(2)_X"), ey = arc.Field("At(2)_Y"),
              a0 = arc.Field("At(3)_X"), a1 = arc.Field("At(3)_Y"), ratio = arc.Field("At(4)_X"),
              p1x = arc.Field("Pt(1)_X"), p1y = arc.Field("Pt(1)_Y"), p2x = arc.Field("Pt(2)_X"), p2y = arc.Field("Pt(2)_Y"),
              rad = arc.Field("RadDisp");
    auto lb = std::move(db.Prepare("INSERT INTO \"LB(2)\" (\"Obj\", \"Dms\", \"Fcs\", \"Dsp\") VALUES (3, ?1, 0, -1)"))
                  .value();
    auto layers = std::move(db.OpenTable("Layer")).value();
    Check(layers.MoveTo(0));
    Check(layers.Write("DispLayer(2)", true));
    for (int i = 1; i <= n; ++i) {
      const float x = static_cast<float>((i - 1) % 100) * 4000.0f + 3500.0f,
                  y = static_cast<float>((i - 1) / 100) * 1000.0f + 500.0f;
      arc.Append([&](Row& r) {
        auto at = [&](int f) -> Value& { return r[static_cast<std::size_t>(f)]; };
        at(id) = i;
        at(lay) = 2;
        at(disp) = true;
        at(index) = static_cast<int16_t>(i - 1);
        at(grp) = int16_t{0};
        at(cx) = x;
        at(cy) = y;
        at(ex) = x + 150.0f;
        at(ey) = y;
        at(a0) = 0.0f;
        at(a1) = 90.0f;
        at(ratio) = 0.6f;
        at(p1x) = x + 150.0f;
        at(p1y) = y;
        at(p2x) = x;
        at(p2y) = y + 90.0f;
        at(rad) = true;
      });
      Check(lb.BindAll({i}));
      Check(lb.Step().status());
    }
  }
  Check(sp.Commit());
  return db;
}

}  // namespace hgn::bench
