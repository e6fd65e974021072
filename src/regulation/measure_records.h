#pragma once
// The records that the measurement-line computation passes from stage to
// stage, the frame of an edge and of a corner, the road rule and the width
// class.
//
// Lists follow one convention: element 0 exists, holds zeros and is no part
// of the data; entries are 1..m, so an empty list has size 1. Coordinates are
// real millimetres (Y up), angles radians, widths millimetres.

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "geometry/lines.h"
#include "geometry/point.h"

namespace hgn {

// The site outline: P[1..n] counter-clockwise (site on the left of every
// edge); edge i runs from P[i] to P[i + 1], edge n back to P[1].
using SitePolygon = std::vector<PointXY>;

// The far side of one road, Pt(1) -> Pt(2) (its direction counts).
using RoadLine = Segment;
using RoadLineList = std::vector<RoadLine>;

// A (value, width) pair: X the position (mm along an edge) or angle (radians
// from the edge's outward normal about the corner), Y the width there.
using PiecePairs = std::array<PointXY, 2>;

// One piece of the boundary with the widths in front of it at its ends.
// EdgeCode +i: on edge i; -i: in the turn at the far vertex of edge i.
struct RoadPiece {
  PiecePairs End{};
  int16_t EdgeCode = 0;
  bool Facing = false;  // the road rule applies to its widths
  friend bool operator==(const RoadPiece&, const RoadPiece&) = default;
};
using RoadPieceList = std::vector<RoadPiece>;

// One straight segment of a measurement line.
using OffsetSegment = Segment;
using OffsetSegmentList = std::vector<OffsetSegment>;

// 1 ML0 (the assumed site boundary), 2 ML5, 3 ML10.
enum OffsetCode : int16_t { kML0 = 1, kML5 = 2, kML10 = 3 };

// The nominal chord by which arcs round corners are divided.
inline constexpr float kChordStep = 1000.0f;

// The line's own distance D: 0, 5000 or 10000; any other code gives 0.
inline float LineDistance(int16_t code) {
  if (code == kML5) return 5000.0f;
  if (code == kML10) return 10000.0f;
  return 0.0f;
}

// Number of entries of a list with the unused element 0.
template <class T>
int ListCount(const std::vector<T>& v) {
  return v.empty() ? 0 : static_cast<int>(v.size()) - 1;
}

// The vertex after v (1 after n).
inline int NextVertex(const SitePolygon& p, int v) { return v + 1 > ListCount(p) ? 1 : v + 1; }
// The vertex before v (n before 1).
inline int PrevVertex(const SitePolygon& p, int v) { return v - 1 < 1 ? ListCount(p) : v - 1; }

// The frame of edge i and of the corner at its far end.
struct EdgeFrame {
  int i = 0;
  int j = 0;          // i + 1, or 1 after n
  PointXY Pi{};       // P(i)
  PointXY V{};        // P(j), the corner of the corner pass
  float dx = 0.0f;    // d = P(j) - P(i)
  float dy = 0.0f;
  float L = 0.0f;     // |d|; 0 for a degenerate edge
  float nx = 0.0f;    // outward normal (dy, -dx) / L; (0, 0) when L is 0
  float ny = 0.0f;
  float theta = 0.0f; // EdgeNormalAngle: direction of the outward normal, [0, 2pi)
};
EdgeFrame Frame(const SitePolygon& p, int i);

// θ(i): VecAngle(dy, -dx) of edge i.
float EdgeNormalAngle(const SitePolygon& p, int i);

// The point at position u along edge i (P(i) + d u / L); P(i) for an edge
// of no length.
PointXY EdgePoint(const EdgeFrame& f, double u);
// The unit ray at angle a from the outward normal of edge i.
PointXY CornerRay(const EdgeFrame& f, double a);

// Width class from the mean width (w1 + w2) / 2 in double precision.
enum class WidthClass { Wide, Narrow, None };
WidthClass ClassOf(float w1, float w2);

// The road rule: D + w - 5000 wide, D + w / 2 narrow, D for class none.
double RoadRuleOffset(WidthClass c, double D, double w);

// |a - b| as a Single.
float Dist(const PointXY& a, const PointXY& b);

// A point from double components, each rounded to a Single.
inline PointXY PtD(double x, double y) { return PointXY{Sng(x), Sng(y)}; }

inline bool Finite(const PointXY& p) { return std::isfinite(p.X) && std::isfinite(p.Y); }

}  // namespace hgn
