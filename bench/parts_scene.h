#pragma once
// The scene of the parts benchmarks: 40 box buildings of five planes each
// (200 planes) on a sloping site of 20 triangles, at 1:500.

#include <array>
#include <cstdlib>
#include <string>

#include "geometry/faces.h"
#include "model/rowaccess.h"
#include "platform/db/db.h"

namespace hgn::bench {

// A face row of Plot (three corners) or Plane (four) with its plane and
// centroid, listed on layer 1.
inline void AddFace(db::Database& db, const char* table, std::array<PointXYZ, 4> c) {
  FacePts pts{};
  FaceZs zs{};
  PointXYZ n;
  float d = 0;
  (void)FaceFromCorners(c, pts, zs, n, d);
  auto rs = db.OpenTable(table);
  auto id = ObjRowDuplicate(*rs, 1, 0, 0);
  if (!id.ok()) std::abort();
  (void)rs->Edit();
  const bool site = std::string(table) == "Plot";
  for (int i = 0; i < (site ? 3 : 5); ++i) {
    (void)rs->Set(db::Name("Pt(", i + 1, ")_X"), pts[static_cast<size_t>(i)].X);
    (void)rs->Set(db::Name("Pt(", i + 1, ")_Y"), pts[static_cast<size_t>(i)].Y);
    (void)rs->Set(db::Name("Zp(", i + 1, ")"), zs[static_cast<size_t>(i)]);
  }
  (void)rs->Set("a_X", n.X);
  (void)rs->Set("a_Y", n.Y);
  (void)rs->Set("a_Z", n.Z);
  (void)rs->Set("d", d);
  (void)rs->Set(site ? "KBStyle" : "BStyle", 1);
  (void)rs->Set("Disp", true);
  (void)rs->Update();
  auto lb = db.OpenTable("LB(1)");
  (void)lb->Append({{"Obj", site ? 5 : 7}, {"Dms", *id}, {"Fcs", false}, {"Dsp", true}});
}

inline db::Database Scene() {
  auto d = db::Database::CopyOfTemplate(db::DataFilePath(QStringLiteral("HGNstd.dat")));
  if (!d.ok()) std::abort();
  db::Database db = std::move(d).value();
  db::Savepoint sp(db);
  // The site: 5 x 2 cells of 32 x 50 m, each two triangles, rising to the north-east.
  auto z = [](float x, float y) { return (x + 80000) * 0.02f + (y + 50000) * 0.03f; };
  for (int i = 0; i < 5; ++i) {
    for (int j = 0; j < 2; ++j) {
      const float x0 = -80000.0f + 32000.0f * i, x1 = x0 + 32000, y0 = -50000.0f + 50000.0f * j, y1 = y0 + 50000;
      AddFace(db, "Plot", {{{x0, y0, z(x0, y0)}, {x1, y0, z(x1, y0)}, {x1, y1, z(x1, y1)}, {}}});
      AddFace(db, "Plot", {{{x0, y0, z(x0, y0)}, {x1, y1, z(x1, y1)}, {x0, y1, z(x0, y1)}, {}}});
    }
  }
  // 40 buildings: walls from the ground level at their middle, a roof.
  for (int i = 0; i < 8; ++i) {
    for (int j = 0; j < 5; ++j) {
      const float x0 = -72000.0f + i * 18000.0f, y0 = -45000.0f + j * 18000.0f, x1 = x0 + 10000, y1 = y0 + 8000;
      const float g = z((x0 + x1) / 2, (y0 + y1) / 2), h = g + 6000.0f + 2000.0f * static_cast<float>((i + j) % 6);
      const PointXY c[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
      for (int k = 0; k < 4; ++k) {
        const PointXY p = c[k], q = c[(k + 1) % 4];
        AddFace(db, "Plane", {{{p.X, p.Y, g}, {q.X, q.Y, g}, {q.X, q.Y, h}, {p.X, p.Y, h}}});
      }
      AddFace(db, "Plane", {{{x0, y0, h}, {x1, y0, h}, {x1, y1, h}, {x0, y1, h}}});
    }
  }
  (void)sp.Commit();
  auto rs = db.OpenTable("Layer");
  (void)rs->Write("LayerScale", static_cast<int16_t>(500));
  return db;
}

}  // namespace hgn::bench
