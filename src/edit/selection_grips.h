#pragma once
// The selection marks of a layer: small square grips at the handle points of
// the current object and of every other selected object, and the handle
// lines of the current object (a site's height profile, a road's offset
// line, the laid-out outline of a plane or of each plane of a solid). Every
// mark is drawn in the complement of the colour it shows on white, for the
// XOR mix: the drawing window records the marks and plays the recording in
// XOR to show them and once more to take them away.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "edit/pick_scene.h"
#include "platform/db/db.h"
#include "platform/gdi/dc.h"

namespace hgn {

// The grips drawn so far in one recording, by screen pixel, so that a grip
// falling within one pixel of an earlier one is not drawn again.
class DrawnGrips {
 public:
  // The index of the first grip within one pixel on both axes, or -1.
  [[nodiscard]] int32_t Find(int32_t px, int32_t py) const;
  void Append(int32_t px, int32_t py);
  void Move(int32_t index, int32_t px, int32_t py);
  [[nodiscard]] size_t size() const { return pixels_.size(); }

 private:
  static int64_t Key(int32_t x, int32_t y) { return (static_cast<int64_t>(x) << 32) ^ static_cast<uint32_t>(y); }
  // The grips at one pixel: nearly always one, kept without a list of its own.
  struct Cell {
    int32_t first = -1;
    std::vector<int32_t> more;
  };
  std::vector<std::pair<int32_t, int32_t>> pixels_;
  std::unordered_map<int64_t, Cell> at_;
};

// Colour numbers of the grips: 1 dark blue, 7 light grey.
inline constexpr int kGripBlue = 1;
inline constexpr int kGripGrey = 7;

// One grip at a point in window units: a square of 5 x 5 pixels (7 x 7 when
// larger), filled or outlined, in the complement of colour `color`. A normal
// grip within one pixel of an earlier one is left out; a larger one there
// first takes away the normal square and then draws the larger one.
void DrawGrip(gdi::Dc& dc, const PointXY& point, DrawnGrips& grips, bool filled, int color, bool larger);

// The marks of layer `layer` from FcsObj and the kind tables, clipped to the
// layer's margin (the clip is left on the whole sheet): first the current
// object's, then every other selected row's. The Fcs flags of the drawn rows
// are set to `mark` (only rows that FcsObj holds); with mark false the
// selection is emptied afterwards. When a site or road was drawn and the
// layer shows its boundary lines, their selection copies are made again and
// `boundaryDisplay` becomes true. `planeOutline` lays a plane's face out
// (the reshape's outline); without it plane outlines are left out.
[[nodiscard]] db::Status DrawSelectionGrips(gdi::Dc& dc, db::Database& db, int16_t layer, bool& boundaryDisplay,
                                            bool mark, const PlaneOutlineFn& planeOutline);
// The same over `scene`, a snapshot of the layer just read from db (or kept
// up to date with it since).
[[nodiscard]] db::Status DrawSelectionGrips(gdi::Dc& dc, db::Database& db, const PickScene& scene,
                                            bool& boundaryDisplay, bool mark, const PlaneOutlineFn& planeOutline);

}  // namespace hgn
