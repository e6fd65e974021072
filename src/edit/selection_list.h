#pragma once
// The in-memory selection list of a drag: one entry per FcsObj row, loaded at
// the start of the drag and written back at its end. Points are window units
// (an arc keeps its angles and ratio as stored in Pt(3) and Pt(4); a path its
// frame corners in Pt(1) and Pt(2)). Entry k of the list (position k, from
// 1) is element k - 1; position 0 stands for "not in the list".
//
// Between a load and a store the users change entries in place; none is
// added or removed and FcsObj keeps its rows.

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "geometry/point.h"
#include "model/pick_state.h"
#include "platform/db/db.h"
#include "platform/gdi/dc.h"

namespace hgn {

struct FcsListEntry {
  int16_t Obj = 0;
  int16_t Dms = 0;
  int16_t Lns = 0;
  int16_t Grp = 0;
  std::array<PointXY, 4> Pt{};
  std::array<float, 4> Zp{};
  friend bool operator==(const FcsListEntry&, const FcsListEntry&) = default;
};

using FcsList = std::vector<FcsListEntry>;

// The 1-based position of the first entry with that Obj and Dms; 0 when none.
[[nodiscard]] inline int16_t FindFcsEntry(const FcsList& list, int16_t kind, int16_t dms) {
  for (size_t i = 0; i < list.size() && i < 32767; ++i)
    if (list[i].Obj == kind && list[i].Dms == dms) return static_cast<int16_t>(i + 1);
  return 0;
}

// The one list of the program (it describes the selection of the window
// whose operation loaded it).
FcsList& SelectionList();

// load true: the list becomes a copy of the rows of FcsObj, in table order.
// load false: every row of FcsObj gets the entry at its position (all
// fields), entries beyond the last row are dropped, and the list is emptied.
// The list is left as it was when reading or writing fails.
[[nodiscard]] db::Status SyncFcsList(db::Database& db, FcsList& list, bool load);

// Draws a plane's laid-out outline (corners in real millimetres, their
// heights) in the complement of light grey; the reshape's drawing.
using PlaneOutlineXorFn =
    std::function<void(gdi::Dc& dc, const std::array<PointXY, 4>& corners, const std::array<float, 4>& heights)>;

// The outline of the listed selection while it is dragged, in the XOR mode
// the caller has set: each entry by its kind in the complement of grey, the
// grabbed one (pick.Lns) with its handle marks, and while the whole
// selection moves (pick.Part 1) the text boxes of lines and arcs shifted with
// them; the edges of the planes of solids once each. Drawing it twice leaves
// the device as it was. The list is not changed.
[[nodiscard]] db::Status DrawFcsOutline(gdi::Dc& dc, db::Database& db, const FcsList& list, const PickState& pick,
                                        const PlaneOutlineXorFn& planeOutline);

// The text box of line or arc (kind 2 or 3) `dms` moved by the offset of its
// first point to `first` (window units), in the colour; nothing when it
// shows no text.
[[nodiscard]] db::Status DrawWidthOutline(gdi::Dc& dc, db::Database& db, int16_t kind, int16_t dms,
                                          const PointXY& first, gdi::Rgb color);

}  // namespace hgn
