#pragma once
// The shared state and steps of one registration (new_object.cpp), used by
// the work of each kind (new_site_road.cpp, new_plane_solid.cpp,
// new_marker_table.cpp). Not for use outside the registration.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "edit/edit_support.h"
#include "edit/new_object.h"
#include "geometry/coords.h"
#include "geometry/faces.h"
#include "geometry/point.h"
#include "geometry/value_texts.h"
#include "model/object_list.h"
#include "platform/db/db.h"

namespace hgn::new_object_detail {

struct Reg {
  Reg(db::Database& d, NewObjectCall& c, NewObjectHost& h) : db(d), call(c), host(h) {}
  db::Database& db;
  NewObjectCall& call;
  NewObjectHost& host;
  int16_t kind = 0;
  // The layer's current list row's object and the template row.
  int16_t curObj = 0;
  int16_t curDms = 0;
  int16_t templ = 0;
  float azimuth = 0.0f;
  // The new object's selection points (window units) and heights.
  std::array<PointXY, 5> FcsPts{};
  std::array<float, 5> FcsZp{};
  // The change marks.
  bool BoundaryChange = false;
  bool ShadeChange = false;
  bool MarkerChange = false;
  // The new object's row in its kind table.
  int16_t dms = 0;
  // Set by a kind that refuses its figure: nothing is registered.
  bool refused = false;
  // LB(layer) and FcsObj, open for the whole registration.
  db::Recordset lb;
  db::Recordset fcs;

  [[nodiscard]] ClickPointSet& cp() { return *call.clickPoints; }
  [[nodiscard]] PickState& pick() { return *call.pick; }
  [[nodiscard]] const NewObjectDefaults& d() const { return call.defaults; }
  [[nodiscard]] bool erase() const { return call.FromMouse && call.band != nullptr; }
};

// Window units to real millimetres and paper millimetres, and back.
using edit_detail::PaperZmn;
using edit_detail::Real;
using edit_detail::Zmn;
using edit_detail::ZmnPaper;

// Steps 1 to 3 of a kind's new row: the kind table `t` (opened by the
// caller) gets a copy of row `templ` with the ObjIndex that is free for the
// template's name on the layer; `t` stays on the new row. The new row's
// position.
[[nodiscard]] db::Result<int16_t> NewKindRow(Reg& r, db::Recordset& t, int16_t kind, int16_t templ);

// Starts the edit of the new row that `t` stands on, with the window's
// defaults set when it was copied from row 0.
[[nodiscard]] db::Status EditNewRow(Reg& r, db::Recordset& t, int16_t kind, int16_t templ);

// Sets <prefix>X and <prefix>Y of the pending edit ("Pt(1)_", "At(2)_").
[[nodiscard]] db::Status SetPoint(db::Recordset& t, const std::string& prefix, const PointXY& p);

// Sets the window's defaults of the kind into the pending edit of `t` (for a
// template row 0).
[[nodiscard]] db::Status SetDefaults(Reg& r, db::Recordset& t, int16_t kind);

// A listed object's list row and object-list entry.
struct Listed {
  int16_t lns = 0;
  ObjListEntry entry;
};

// An object appended to the lists (a member, an earlier marker, the
// registered object): its list row after the last one, its selection row
// and its object-list entry (the list rows are rebuilt once at the end).
[[nodiscard]] db::Result<Listed> AppendListed(Reg& r, int16_t kind, int16_t dms, int16_t grp,
                                              const std::array<PointXY, 4>& pts, const std::array<float, 4>& zp);

// The start of a new path or solid: its row by the common pattern with the
// window's defaults written (template row 0), `t` left on it; its member
// list created; the name of the members' template row and the free numbers
// of the members' kind on the layer.
struct GroupStart {
  db::Recordset members;
  db::Recordset memberTable;  // the members' kind table
  QString memberName;
  NameSerialTable names;
};
[[nodiscard]] db::Result<GroupStart> NewGroupRow(Reg& r, db::Recordset& t, int16_t kind, int16_t memberKind);

// The corners of the rectangle dragged from click point 1 to click point 2
// in real millimetres, anticlockwise from the press corner; [4] = [0].
[[nodiscard]] std::array<PointXY, 5> RectCornersOf(const ClickPointSet& cp);

// The work of the kinds beyond compass, line and arc.
[[nodiscard]] db::Status PathKind(Reg& r);
[[nodiscard]] db::Status SiteKind(Reg& r);
[[nodiscard]] db::Status RoadKind(Reg& r);
[[nodiscard]] db::Status PlaneKind(Reg& r);
[[nodiscard]] db::Status SolidKind(Reg& r);
[[nodiscard]] db::Status MarkerKind(Reg& r);
[[nodiscard]] db::Status TableKind(Reg& r);
[[nodiscard]] db::Status PictureKind(Reg& r);

}  // namespace hgn::new_object_detail
