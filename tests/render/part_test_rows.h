// Part tables for the overlay tests: faces put on layer 1, and every field of
// every part row as its bits, for comparing two tables exactly (a float's
// sign of zero and its last digit included).
#pragma once

#include <bit>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "geometry/faces.h"
#include "geometry/part_row.h"
#include "model/rowaccess.h"
#include "platform/db/db.h"

namespace hgn::testing {

inline std::vector<uint32_t> PartRowBits(const std::vector<PartRow>& rows) {
  std::vector<uint32_t> out;
  for (const PartRow& r : rows) {
    out.push_back(static_cast<uint16_t>(r.Dms));
    out.push_back(static_cast<uint16_t>(r.Knd));
    for (int16_t s : r.DStyle) out.push_back(static_cast<uint16_t>(s));
    for (const PointXY& p : r.Pt) {
      out.push_back(std::bit_cast<uint32_t>(p.X));
      out.push_back(std::bit_cast<uint32_t>(p.Y));
    }
    for (float z : r.Zp) out.push_back(std::bit_cast<uint32_t>(z));
    for (float v : {r.a.X, r.a.Y, r.a.Z, r.d}) out.push_back(std::bit_cast<uint32_t>(v));
  }
  return out;
}

// A face row of Plot (three corners) or Plane (four) with its plane, listed
// on layer 1, with the back and fill styles given.
inline void AddFace(db::Database& db, bool site, const std::array<PointXYZ, 4>& c, int16_t back, int16_t fill) {
  FacePts pts{};
  FaceZs zs{};
  PointXYZ n;
  float d = 0;
  (void)FaceFromCorners(c, pts, zs, n, d);
  auto rs = db.OpenTable(site ? "Plot" : "Plane");
  auto id = ObjRowDuplicate(*rs, 1, 0, 0);
  ASSERT_TRUE(id.ok());
  ASSERT_TRUE(rs->Edit().ok());
  for (int i = 0; i < (site ? 3 : 5); ++i) {
    ASSERT_TRUE(rs->Set(db::Name("Pt(", i + 1, ")_X"), pts[static_cast<size_t>(i)].X).ok());
    ASSERT_TRUE(rs->Set(db::Name("Pt(", i + 1, ")_Y"), pts[static_cast<size_t>(i)].Y).ok());
    ASSERT_TRUE(rs->Set(db::Name("Zp(", i + 1, ")"), zs[static_cast<size_t>(i)]).ok());
  }
  ASSERT_TRUE(rs->Set("a_X", n.X).ok());
  ASSERT_TRUE(rs->Set("a_Y", n.Y).ok());
  ASSERT_TRUE(rs->Set("a_Z", n.Z).ok());
  ASSERT_TRUE(rs->Set("d", d).ok());
  ASSERT_TRUE(rs->Set(site ? "KBStyle" : "BStyle", back).ok());
  ASSERT_TRUE(rs->Set(site ? "KFStyle" : "FStyle", fill).ok());
  ASSERT_TRUE(rs->Set("Disp", true).ok());
  ASSERT_TRUE(rs->Update().ok());
  auto lb = db.OpenTable("LB(1)");
  ASSERT_TRUE(lb->Append({{"Obj", site ? 5 : 7}, {"Dms", *id}, {"Fcs", false}, {"Dsp", true}}).ok());
}

}  // namespace hgn::testing
