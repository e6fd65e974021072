#pragma once
// The whole sites of the measurement-line tests: each a few site triangles
// (counter-clockwise, as the program stores them) and the far sides of its
// roads, in real millimetres.

#include <array>
#include <string>
#include <vector>

#include "geometry/point.h"
#include "regulation/measure_records.h"

namespace hgn::testing {

struct SiteCase {
  std::string name;
  std::vector<std::array<PointXY, 3>> triangles;
  std::vector<Segment> roads;  // far sides, Pt(1) -> Pt(2)
  SitePolygon outline;         // the outline the triangles make, element 0 unused
  // Whether the checker of line_checks.h measures the distances of the lines:
  // it measures along the rays with the nearest far side in front, while the
  // program takes a far side drawn to the site along an end ray for a side
  // road that ends the road in front there; of such a layout only the shape
  // of the lines is checked.
  bool measured = true;
};

inline RoadLineList RoadList(const SiteCase& c) {
  RoadLineList r{RoadLine{}};
  r.insert(r.end(), c.roads.begin(), c.roads.end());
  return r;
}

// A 20 m square without roads.
inline SiteCase SquareSite() {
  const PointXY a{0, 0}, b{20000, 0}, c{20000, 20000}, d{0, 20000};
  return {"square", {{a, b, c}, {a, c, d}}, {}, {PointXY{}, a, b, c, d}};
}

// The square with a 6 m road along its lower side, the far side as long as
// the site's frontage.
inline SiteCase SquareWithRoad() {
  SiteCase s = SquareSite();
  s.name = "road";
  s.roads = {{PointXY{0, -6000}, PointXY{20000, -6000}}};
  return s;
}

// A corner site: 6 m roads along its lower and right sides, their far sides
// meeting at the far corner of the junction.
inline SiteCase CornerSite() {
  SiteCase s = SquareSite();
  s.name = "corner";
  s.roads = {{PointXY{0, -6000}, PointXY{26000, -6000}}, {PointXY{26000, -6000}, PointXY{26000, 20000}}};
  return s;
}

// An irregular five-sided site of three triangles, with a road whose far
// side is parallel to none of its sides.
inline SiteCase IrregularSite() {
  const PointXY p1{0, 0}, p2{18000, -3000}, p3{26000, 8000}, p4{15000, 20000}, p5{2000, 16000};
  return {"irregular",
          {{p1, p2, p3}, {p1, p3, p4}, {p1, p4, p5}},
          {{PointXY{-8000, -7000}, PointXY{28000, -14000}}},
          {PointXY{}, p1, p2, p3, p4, p5}};
}

// An L-shaped site: the 20 m square without its upper right 10 m quarter,
// in one piece of four triangles.
inline SiteCase LShapedSite() {
  const PointXY a{0, 0}, b{20000, 0}, c{20000, 10000}, d{10000, 10000}, e{10000, 20000}, f{0, 20000};
  return {"L-shaped", {{a, b, c}, {a, c, d}, {a, d, e}, {a, e, f}}, {}, {PointXY{}, a, b, c, d, e, f}};
}

// The L-shaped site with 6 m roads along both sides of its inner corner:
// their far sides meeting in one L, drawn across each other to the site, and
// stopping 2 m short of the site.
inline std::vector<SiteCase> LShapedCases() {
  std::vector<SiteCase> out;
  SiteCase s = LShapedSite();
  s.name = "L-shaped, far sides meeting in an L";
  s.roads = {{PointXY{20000, 16000}, PointXY{16000, 16000}}, {PointXY{16000, 16000}, PointXY{16000, 20000}}};
  out.push_back(s);
  s.name = "L-shaped, far sides drawn to the site";
  s.roads = {{PointXY{20000, 16000}, PointXY{10000, 16000}}, {PointXY{16000, 10000}, PointXY{16000, 20000}}};
  s.measured = false;
  out.push_back(s);
  s.measured = true;
  s.name = "L-shaped, far sides stopping short of the site";
  s.roads = {{PointXY{20000, 16000}, PointXY{12000, 16000}}, {PointXY{16000, 12000}, PointXY{16000, 20000}}};
  out.push_back(s);
  return out;
}

// A road ending where the site turns by a side of about 1.4 mm.
inline SiteCase ShortSideRoadEnd() {
  const PointXY a{0, 0}, b{20000, 0}, c{20001, 1}, d{20001, 20000}, e{0, 20000};
  return {"road ending on a 1.4 mm side",
          {{a, b, c}, {a, c, d}, {a, d, e}},
          {{PointXY{0, -6000}, PointXY{20000, -6000}}},
          {PointXY{}, a, b, c, d, e}};
}

inline std::vector<SiteCase> AllSiteCases() { return {SquareSite(), SquareWithRoad(), CornerSite(), IrregularSite()}; }

// A U-shaped site whose notch, 4 m wide, is narrower than twice the lines'
// distances, with a road along its bottom side: the 5 m and 10 m lines pass
// over the notch.
inline SiteCase NarrowNotch() {
  const PointXY a{0, 0}, b{20000, 0}, c{20000, 8000}, d{12000, 8000}, e{8000, 8000}, f{0, 8000}, g{20000, 20000},
      h{12000, 20000}, i{8000, 20000}, j{0, 20000};
  return {"U-shaped, notch narrower than twice the distance",
          {{a, b, c}, {a, c, d}, {a, d, e}, {a, e, f}, {f, e, i}, {f, i, j}, {d, c, g}, {d, g, h}},
          {{PointXY{0, -6000}, PointXY{20000, -6000}}},
          {PointXY{}, a, b, g, h, d, e, i, j}};
}

// Two layouts that the construction cannot close yet, given by their outline
// alone (no triangles). A road 4.2 m wide along a side 4 m long, next to a
// second road: the turns round both ends of the short road swing through the
// site, and the pieces beside them leave the outer boundary open.
inline SiteCase RoadWiderThanItsSide() {
  SiteCase s;
  s.name = "road wider than its side";
  s.outline = {PointXY{},          PointXY{9300, 596},   PointXY{-1332, 3871}, PointXY{-7962, 2011},
               PointXY{-7355, -5131}, PointXY{-3286, -2787}, PointXY{-4507, -8325}, PointXY{10396, -3203}};
  s.roads = {{PointXY{14476, -2026}, PointXY{13380, 1773}}, {PointXY{-2376, -14526}, PointXY{9210, -10544}}};
  return s;
}

// A far side that another side of the site sees across a notch: that side
// takes the road for its own, and at some turns of the drawing its pieces cut
// the line short.
inline SiteCase FarSideSeenAcrossANotch() {
  SiteCase s;
  s.name = "far side seen across a notch";
  s.outline = {PointXY{},           PointXY{18039, 4370},  PointXY{7385, 12992},   PointXY{-5358, 18341},
               PointXY{-17197, -10629}, PointXY{-6022, -8199}, PointXY{14367, -17662}, PointXY{14418, -5806}};
  s.roads = {{PointXY{-5652, -21214}, PointXY{9462, -28229}}, {PointXY{8609, 25104}, PointXY{-852, 29076}}};
  return s;
}

// The sites above whose lines are sound: the four cases, the L-shaped ones,
// the short side and the narrow notch.
inline std::vector<SiteCase> NamedSiteCases() {
  std::vector<SiteCase> out = AllSiteCases();
  for (const SiteCase& c : LShapedCases()) out.push_back(c);
  out.push_back(ShortSideRoadEnd());
  out.push_back(NarrowNotch());
  return out;
}

}  // namespace hgn::testing
