#pragma once
// Point records, the program's constants and the shared numeric conventions of
// the geometry: coordinates are Singles (float), arithmetic runs in double and
// every stored value is rounded back to float.

#include <array>
#include <cstdint>

namespace hgn {

struct PointXY {
  float X = 0.0f;
  float Y = 0.0f;
  friend bool operator==(const PointXY&, const PointXY&) = default;
};

struct PointXYZ {
  float X = 0.0f;
  float Y = 0.0f;
  float Z = 0.0f;
  friend bool operator==(const PointXYZ&, const PointXYZ&) = default;
};

// A segment (or a line through two points): element 0 is the first point.
using Segment = std::array<PointXY, 2>;
// Two lines: [0] is line 1, [1] is line 2.
using LinePair = std::array<Segment, 2>;
// A 3-D segment.
using Segment3 = std::array<PointXYZ, 2>;

// pi is 3.14159 throughout the program; the other angles are the Singles of
// the quotients it uses.
inline constexpr float kPi = 3.14159f;
inline constexpr float kHalfPi = static_cast<float>(3.14159 / 2);        // 1.570795
inline constexpr float kThreeHalfPi = static_cast<float>(9.42477 / 2);   // 4.712385
inline constexpr float kFiveHalfPi = static_cast<float>(15.70795 / 2);   // 7.853975
inline constexpr float kTwoPi = 6.28318f;

inline PointXY PtSet(float x, float y) { return PointXY{x, y}; }
inline PointXYZ Pt3Set(float x, float y, float z) { return PointXYZ{x, y, z}; }

// Single: a double result stored as a float.
constexpr float Sng(double v) { return static_cast<float>(v); }

}  // namespace hgn
