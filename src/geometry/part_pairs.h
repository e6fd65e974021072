#pragma once
// Which parts of a view can affect each other: the overlay compares only the
// pairs whose plan boxes, widened by how far its tests reach, meet. A uniform
// grid over the boxes finds those pairs without comparing every pair.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "geometry/part_row.h"

namespace hgn {

// A plan box in real millimetres (or picture-plane units). A part whose
// corners are not finite, or whose plane normal is too short for the reach
// below to bound its tests, gets an unbounded box that meets every box.
struct PlanBox {
  double Left = 0, Bottom = 0, Right = 0, Top = 0;
  bool Unbounded = false;
};

// The box of corners 1 to 4, widened by reach on every side.
[[nodiscard]] PlanBox PartPlanBox(const PartRow& p, double reach);
// Inline: the grid asks it for every box in the cells a query covers.
[[nodiscard]] inline bool BoxesMeet(const PlanBox& a, const PlanBox& b) {
  if (a.Unbounded || b.Unbounded) return true;
  return a.Left <= b.Right && b.Left <= a.Right && a.Bottom <= b.Top && b.Bottom <= a.Top;
}

// How far apart in plan (per axis) two parts of a view may lie and still be
// split, hidden or ordered by one of the overlay's tests, in the coordinates
// of the parts at the conversion state in force. Each box widened by this
// distance meets the other's whenever the two parts can affect each other.
[[nodiscard]] double OverlayReach(const std::vector<PartRow>& parts);
// The same leaving out the parts whose flag in `gone` is set.
[[nodiscard]] double OverlayReach(const std::vector<PartRow>& parts, const std::vector<bool>& gone);

// A grid of boxes answering which boxes meet a given one.
class BoxGrid {
 public:
  explicit BoxGrid(std::vector<PlanBox> boxes);
  // What a query marks as it goes: one for each thread that asks.
  struct Scratch {
    std::vector<uint32_t> stamp, hit;
    uint32_t query = 0;
  };
  // The numbers of the boxes that meet box, ascending, appended to out
  // (cleared first).
  void Meeting(const PlanBox& box, std::vector<uint32_t>& out) const { Meeting(box, out, scratch_); }
  // The same with the caller's scratch (threads asking at once), only the
  // boxes numbered from `from` on.
  void Meeting(const PlanBox& box, std::vector<uint32_t>& out, Scratch& scratch, uint32_t from = 0) const;
  [[nodiscard]] const PlanBox& Box(std::size_t i) const { return boxes_[i]; }
  [[nodiscard]] std::size_t Size() const { return boxes_.size(); }

 private:
  void CellRange(const PlanBox& b, int64_t& x0, int64_t& y0, int64_t& x1, int64_t& y1) const;

  std::vector<PlanBox> boxes_;
  std::vector<uint32_t> wide_;                    // boxes kept outside the grid, compared with every query
  // The box numbers of cell c (row by row), ascending: cellItems_[cellStart_[c]]
  // up to cellItems_[cellStart_[c + 1]].
  std::vector<uint32_t> cellStart_, cellItems_;
  double x0_ = 0, y0_ = 0, cell_ = 1;
  int64_t nx_ = 0, ny_ = 0;
  mutable Scratch scratch_;  // of the queries without one of their own
};

}  // namespace hgn
