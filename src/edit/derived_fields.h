#pragma once
// The stored fields of an object's own row that follow from its geometry:
//
//   path     PRect_Left, _Top, _Right, _Bottom: the frame of its shown members
//            at any depth (PathRectGet); a path without one keeps its frame
//   site     a_X, a_Y, a_Z, d: the plane of its three corners (FacePlane2,
//            the level plane through corner 1 for corners in line)
//   road     RDist_X, RDist_Y: the signed distances of its far-side points
//            from the line of the site side RRef_X / RRef_Y it is attached
//            to, positive outside a counterclockwise site; 0 for a road
//            attached to no side (RRef_Y 0 or less) or to a piece that the
//            table does not hold
//   plane    Pt(5)_X, Pt(5)_Y, Zp(5): the centre of the face
//            (FaceCentroidSet); a_X, a_Y, a_Z, d: its plane (FacePlane);
//            PRect_: the extent of the face laid flat (PlaneFaceExtentGet)
//   solid    SRect_ and the height range SRz(1) (highest), SRz(2) (lowest)
//            over its shown planes and nested solids (SolidRectGet); a solid
//            without one keeps them
//
// None of them is part of the undo snapshot, which holds points and heights
// only: every geometric edit, undo and redo works them out again from the
// points and heights as committed, for the objects it changed and for those
// that follow them (the roads attached to a changed site piece, the paths
// and solids that hold a changed member, at every depth).
//
// A stored value that already stands for its recomputation is left as it
// is, so that a value carried exactly by a move keeps its digits (a move and
// its undo give it back): a position, distance or extent within the rounding
// of Singles of the object's size (its coordinates many metres from the
// origin round by hundredths of a millimetre), a plane equation when it is
// the same plane (normals within 0.01, every corner within 0.05 mm of it and
// that rounding).

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/db/db.h"

namespace hgn {

// One dependent field: its column and the value that follows from the
// geometry.
struct DerivedField {
  std::string Column;
  float Value = 0.0f;
  // How far a stored value may lie from Value and still stand for it.
  double Tolerance = 0.0;
  // The value the row holds now.
  float Stored = 0.0f;
};

// The dependent fields of row `dms` of kind `kind` (4 to 8) as the row's
// geometry gives them now; none for the other kinds.
[[nodiscard]] db::Result<std::vector<DerivedField>> DerivedFieldsOf(db::Database& db, int16_t kind, int16_t dms);

// Whether a stored dependent value stands for its recomputation.
[[nodiscard]] bool DerivedValueHolds(double stored, const DerivedField& computed);

// Works out the dependent fields of row `dms` of kind `kind` and stores
// those that differ. Other kinds change nothing.
[[nodiscard]] db::Status DerivedFieldsStore(db::Database& db, int16_t kind, int16_t dms);

// After an edit of `objects` (kind, row): their dependent fields and those
// of the objects that follow them, site pieces before their roads and
// members before the groups that hold them. The groups (kind, row) of
// `framed` had their frames worked out from their members as committed and
// stored by the edit itself; they are not worked out again.
[[nodiscard]] db::Status DerivedFieldsAfterEdit(db::Database& db, const std::vector<std::pair<int16_t, int16_t>>& objects,
                                                const std::set<std::pair<int16_t, int16_t>>& framed = {});

}  // namespace hgn
