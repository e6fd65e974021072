#pragma once
// The cross cut: two selected lines, two roads, two arcs or a line and an
// arc are joined where they cross. Each object's end nearer to the crossing
// (for an arc, the nearer of its start and end angles) moves onto it; when
// the crossing lies on one object only, only the other one is lengthened to
// reach it. The objects of the first two selection rows are cut.

#include <array>
#include <cstdint>

#include "geometry/arcs.h"
#include "geometry/point.h"
#include "geometry/value_texts.h"
#include "model/command_services.h"
#include "platform/db/db.h"

namespace hgn {

// One object of the pair, real millimetres: a line or road by its ends, an
// arc by its definition points At(1) to At(4).
struct CutObject {
  int16_t Kind = 0;  // kKindLine, kKindArc or kKindRoad
  Segment Seg{};
  ArcAt Arc{};
};

// What the cut changes of one object: a line or road end (1 or 2) gets a
// point, an arc its start angle (Pt(3)_X) or end angle (Pt(3)_Y), degrees.
struct CutEdit {
  bool Changed = false;
  std::array<bool, 2> EndSet{};     // ends 1 and 2 of a line or road
  std::array<PointXY, 2> End{};     // real millimetres
  std::array<bool, 2> AngleSet{};   // the start and the end angle of an arc
  std::array<float, 2> Angle{};     // degrees
};

// The edits of the pair, from the geometry as it stands: for every crossing
// (one for lines and roads; up to two with an arc, each worked out from the
// original geometry, a later one winning where both write the same field).
// A line or road pair within 4 degrees of parallel (in either sense) has no
// crossing, nor has a pair of other kinds. False when nothing changes.
[[nodiscard]] bool CrossCutPlan(const CutObject& o1, const CutObject& o2, std::array<CutEdit, 2>& edits);

// What the command needs of the window.
struct CrossCutServices {
  MessageService& msg;
  const ValueListProvider& lists;  // the operation names "ECom"
  PropertyRefreshService* grid = nullptr;
};

enum class CrossCutOutcome {
  Cut,      // committed as one undoable step (undo code 7)
  Nothing,  // no crossing, parallel lines, other kinds: nothing changed
  Refused,  // a road would run through the site: the message was shown
  Failed,   // a database failure: rolled back, the message was shown
};

// The command on the first two selection rows of the layer: the edits of
// CrossCutPlan written into the selection rows and committed
// (CommitSelectionEdit) with the undo snapshot, undo[3] True, the mirror
// flag 0 and undo code 7. A cut road whose far side would cross a shown
// site triangle refuses the whole cut with "道路が敷地内を通るため、" + the
// name of operation 7 + "できません。". A road pair empties the selection's
// copies of the boundary and measurement lines, turns their display off
// (undo[9] False) and sets MLCng. The pick state names the layer's current
// object afterwards. The caller takes the selection marks off before and
// redraws after a cut.
[[nodiscard]] CrossCutOutcome CrossCutCmd(db::Database& db, int16_t layer, UndoRecord& undo,
                                          const CrossCutServices& services);

}  // namespace hgn
