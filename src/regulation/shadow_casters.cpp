/*
 * Collects the parts of a layer's planes that rise above a given level, as four-cornered faces
 * whose heights count from that level. LayerPlanesCollect lists the live rows, keeps those that
 * the site test takes, reads their corners and passes them to FaceLevelClip, which appends zero,
 * one or two faces per plane. Existing entries in the list stay, and a failure midway leaves the
 * faces added so far.
 */
#include "regulation/shadow_casters.h"

#include <cmath>

#include "geometry/coords.h"
#include "model/kind_rows.h"
#include "model/layer_queries.h"
#include "model/object_queries.h"
#include "model/site_area.h"
#include "regulation/shadow_support.h"

namespace hgn {

namespace {

constexpr int Next(int k) { return (k + 1) % 4; }
constexpr int Prev(int k) { return (k + 3) % 4; }

struct Clip {
  const std::array<PointXY, 4>& p;
  const std::array<float, 4>& z;
  float level;

  // Single: the height above the level, as stored in the face.
  float Above(int k) const { return Sng(static_cast<double>(z[static_cast<size_t>(k)]) - level); }
  PointXYZ Own(int k) const { return PointXYZ{p[static_cast<size_t>(k)].X, p[static_cast<size_t>(k)].Y, Above(k)}; }

  // The point at the level on the edge from corner u (not above) to a (above).
  PointXYZ Cross(int u, int a) const {
    // The caller passes a corner a above the level, so A is positive and the division is defined.
    // With level 4000 and heights 3000 and 7000, w = 1000, A = 3000 and r = 0.25, a quarter of the
    // way from u to a.
    const float A = Above(a);
    const float w = Sng(static_cast<double>(level) - z[static_cast<size_t>(u)]);
    const float r = Sng(static_cast<double>(w) / (static_cast<double>(w) + A));
    const PointXY& pu = p[static_cast<size_t>(u)];
    const PointXY& pa = p[static_cast<size_t>(a)];
    return PointXYZ{Sng(pu.X + static_cast<double>(r) * (static_cast<double>(pa.X) - pu.X)),
                    Sng(pu.Y + static_cast<double>(r) * (static_cast<double>(pa.Y) - pu.Y)), 0.0f};
  }
};

double CasterDist3(const PointXYZ& a, const PointXYZ& b) {
  const double dx = static_cast<double>(a.X) - b.X, dy = static_cast<double>(a.Y) - b.Y,
               dz = static_cast<double>(a.Z) - b.Z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// A triangle face: the corner above twice, then the crossings toward its
// next and its previous corner.
CasterFace Peak(const Clip& c, int k) {
  return CasterFace{{c.Own(k), c.Own(k), c.Cross(Next(k), k), c.Cross(Prev(k), k)}};
}

}  // namespace

void FaceLevelClip(const std::array<PointXY, 4>& pts, const std::array<float, 4>& z, float level,
                   std::vector<CasterFace>& faces) {
  const Clip c{pts, z, level};
  std::array<bool, 4> up{};
  int count = 0;
  for (int k = 0; k < 4; ++k) {
    // A corner exactly at the level does not count as above, so a plane lying flat at the level
    // gives no face.
    up[static_cast<size_t>(k)] = c.Above(k) > 0.0f;
    if (up[static_cast<size_t>(k)]) ++count;
  }
  switch (count) {
    case 1:
      for (int k = 0; k < 4; ++k)
        if (up[static_cast<size_t>(k)]) faces.push_back(Peak(c, k));
      return;
    case 2: {
      int a = -1;
      for (int k = 0; k < 4; ++k)
        if (up[static_cast<size_t>(k)] && up[static_cast<size_t>(Next(k))]) a = k;
      if (a < 0) {  // opposite corners: a warped plane
        for (int k = 0; k < 4; ++k)
          if (up[static_cast<size_t>(k)]) faces.push_back(Peak(c, k));
        return;
      }
      const int b = Next(a);
      CasterFace f;
      // Corners and crossings keep the slots of the plane's own corners, so the face runs round in
      // the same direction as the plane.
      f.C[static_cast<size_t>(a)] = c.Own(a);
      f.C[static_cast<size_t>(b)] = c.Own(b);
      f.C[static_cast<size_t>(Next(b))] = c.Cross(Next(b), b);
      f.C[static_cast<size_t>(Prev(a))] = c.Cross(Prev(a), a);
      faces.push_back(f);
      return;
    }
    case 3: {
      int u = 0;
      for (int k = 0; k < 4; ++k)
        if (!up[static_cast<size_t>(k)]) u = k;
      // With the low corner exactly at the level both crossings would fall on it, so the plane is
      // kept whole with height 0 there.
      if (z[static_cast<size_t>(u)] == level) {
        faces.push_back(CasterFace{{c.Own(0), c.Own(1), c.Own(2), c.Own(3)}});
        return;
      }
      const int a1 = Next(u), a2 = Next(a1), a3 = Next(a2);
      const PointXYZ A1 = c.Own(a1), A2 = c.Own(a2), A3 = c.Own(a3);
      const PointXYZ P1 = c.Cross(u, a3), P2 = c.Cross(u, a1);
      // Cutting off one corner leaves five points, one too many for a face. If two neighbouring
      // upper corners coincide, one is dropped and a single face suffices.
      if (CasterDist3(A1, A2) < 0.01) {
        faces.push_back(CasterFace{{A2, A3, P1, P2}});
      } else if (CasterDist3(A2, A3) < 0.01) {
        faces.push_back(CasterFace{{A1, A2, P1, P2}});
      } else {
        // Otherwise the cut edge is halved at M, and the two faces share the side from A2 to M,
        // leaving no gap or overlap.
        const PointXYZ M{Sng((static_cast<double>(P1.X) + P2.X) / 2), Sng((static_cast<double>(P1.Y) + P2.Y) / 2),
                         0.0f};
        faces.push_back(CasterFace{{A1, A2, M, P2}});
        faces.push_back(CasterFace{{A2, A3, P1, M}});
      }
      return;
    }
    case 4:
      faces.push_back(CasterFace{{c.Own(0), c.Own(1), c.Own(2), c.Own(3)}});
      return;
    default:
      return;
  }
}

db::Status LayerPlanesCollect(db::Database& db, int16_t layer, float level, std::vector<CasterFace>& faces) {
  HGN_TRY(shadow_detail::CheckLayer(layer));
  HGN_TRY_ASSIGN(const SiteArea site, SiteArea::Read(db, layer));
  if (site.empty()) return db::Ok();  // no site: nothing casts shadow

  struct PlaneRow {
    int16_t pos = 0;
    int16_t grp = 0;
  };
  std::vector<PlaneRow> rows;
  HGN_TRY_ASSIGN(db::Recordset plane, db.OpenTable("Plane"));
  HGN_TRY(ForEachLiveRow(db, "Plane", layer, [&](db::Recordset& rs, int32_t pos) -> db::Status {
    HGN_TRY_ASSIGN(const int16_t grp, rs.Int16("Grp"));
    rows.push_back(PlaneRow{static_cast<int16_t>(pos), grp});
    return db::Ok();
  }));
  // One answer per outermost solid: the test walks the whole solid.
  PlanesInSite inSite(site, db, plane);
  for (const PlaneRow& r : rows) {
    HGN_TRY_ASSIGN(const bool taken, inSite.Taken(r.pos, r.grp));
    if (!taken) continue;
    // The site test works with the same recordset, so the row is sought again after it and before
    // the corners are read.
    HGN_TRY(shadow_detail::MoveToRow(plane, r.pos));
    std::array<PointXY, 4> pts{};
    std::array<float, 4> z{};
    for (int k = 0; k < 4; ++k) {
      HGN_TRY_ASSIGN(pts[static_cast<size_t>(k)].X, plane.Single(db::Name("Pt(", k + 1, ")_X")));
      HGN_TRY_ASSIGN(pts[static_cast<size_t>(k)].Y, plane.Single(db::Name("Pt(", k + 1, ")_Y")));
      HGN_TRY_ASSIGN(z[static_cast<size_t>(k)], plane.Single(db::Name("Zp(", k + 1, ")")));
    }
    FaceLevelClip(pts, z, level, faces);
  }
  return db::Ok();
}

}  // namespace hgn
