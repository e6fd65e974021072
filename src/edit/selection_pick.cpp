/*
 * Turns a click or a dragged window into a new selection. SelectClickedObject starts from one list
 * row and may move up to the owner of its group; SelectInWindow tests the shown rows against a
 * band and then settles which object is current. Both change the selection through a
 * SelectionAdder and its scene, clear the old selection before adding, and hold their database
 * changes in a savepoint until the end.
 */
#include "edit/selection_pick.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "edit/edit_support.h"
#include "edit/groups.h"
#include "edit/pick_scene.h"
#include "edit/selection_rows.h"
#include "geometry/coords.h"
#include "model/object_list.h"
#include "model/pick_state.h"
#include "platform/db/try.h"
#include "platform/vb/vb.h"
#include "regulation/sun_azimuth.h"

namespace hgn {

// `lns` is a row of the layer's list counted from 1; zero or less does nothing. Without a scene,
// or with one of another layer, a snapshot is read here; otherwise the caller's is first brought
// up to date.
db::Status SelectClickedObject(db::Database& db, int16_t layer, int16_t lns,
                               const std::function<void()>& eraseMarks, PickScene* scene) {
  if (lns <= 0) return db::Ok();
  db::Savepoint sp(db);
  HGN_TRY(sp.status());
  // Declared at this level because `scene` may point to it until the function ends.
  PickScene read;
  if (scene == nullptr || scene->Layer != layer) {
    HGN_TRY_ASSIGN(read, PickScene::Load(db, layer));
    scene = &read;
  } else {
    HGN_TRY(scene->Follow(db));
  }
  HGN_TRY_ASSIGN(SelectionAdder add, SelectionAdder::Over(db, *scene));
  const PickScene& s = add.Scene();
  // Element 0 of the list is not a row, so with a size of 5 the last valid number is 4.
  if (static_cast<size_t>(lns) >= s.List.size())
    return db::Status::Error(QStringLiteral("selection: list row %1 does not exist").arg(lns));
  const LBRow clicked = s.List[static_cast<size_t>(lns)];
  const int16_t owner = selection_detail::GroupOfRow(s, clicked);
  int16_t row = lns;
  if (owner > 0) {
    // Kept because the resolvers may change the pick state; it is put back when they lead to no
    // shown row.
    const PickState before = Pick();
    const bool path = clicked.Obj == 2 || clicked.Obj == 3 || clicked.Obj == 4;
    // With Part 3 a plane or solid stands for itself and is not replaced by its owner.
    const bool solid = (clicked.Obj == 7 || clicked.Obj == 8) && before.Part != 3;
    if (path) HGN_TRY(PathOwnerResolve(db, layer, s.LayerRow.NowLB, clicked.Obj, clicked.Dms, owner, row));
    if (solid) HGN_TRY(SolidOwnerResolve(db, layer, s.LayerRow.NowLB, clicked.Obj, clicked.Dms, owner, row));
    if (row <= 0) {
      // The owner is not shown: the clicked object itself.
      row = lns;
      Pick() = before;
    }
  }
  const LBRow meant = s.List[static_cast<size_t>(row)];
  // Runs while the old selection is still in place, and also when the row turns out to be selected
  // already.
  if (eraseMarks) eraseMarks();
  // A row that is already selected leaves the whole selection as it is, so clicking one of several
  // selected objects does not drop the others.
  if (!meant.Fcs) {
    HGN_TRY(add.Clear());
    HGN_TRY(add.AddByKind(row));
  }
  HGN_TRY(sp.Commit());
  add.SceneListKept();
  return db::Ok();
}

namespace {

// Halves go to the even number: 2.5 gives 2 and 3.5 gives 4. The clamp comes before the cast,
// since converting a double outside the range of int32_t is undefined.
int32_t BandCorner(float v) {
  const double r = vb::RoundHalfEven(static_cast<double>(v));
  return static_cast<int32_t>(std::clamp(r, static_cast<double>(std::numeric_limits<int32_t>::min()),
                                         static_cast<double>(std::numeric_limits<int32_t>::max())));
}

struct Band {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  // Cut toward zero; left and top inside, right and bottom outside.
  [[nodiscard]] bool Holds(const PointXY& p) const {
    // Points that are infinite or not a number count as outside.
    if (!std::isfinite(p.X) || !std::isfinite(p.Y)) return false;
    // With Left 0 and Right 10, an x of -0.5 becomes 0 and is inside, 9.9 becomes 9 and is inside,
    // and 10 is outside. A band without width or height therefore holds nothing.
    const double x = std::trunc(static_cast<double>(p.X)), y = std::trunc(static_cast<double>(p.Y));
    return Left <= x && x < Right && Top <= y && y < Bottom;
  }
  // Real and Paper differ in the conversion to window units; the caller must pick the one that
  // fits how the object's points are stored.
  [[nodiscard]] bool Real(const PointXY& p) const { return Holds(edit_detail::Zmn(p)); }
  [[nodiscard]] bool Paper(const PointXY& p) const { return Holds(edit_detail::PaperZmn(p)); }
};

// Angle 0 points toward smaller Y: length 10 from (50, 50) gives (50, 40). A negative length goes
// the opposite way.
PointXY Polar(const PointXY& c, double length, double angle) {
  return {Sng(c.X - length * std::sin(angle)), Sng(c.Y - length * std::cos(angle))};
}

// Tests the outermost points of each style instead of what is drawn. Styles 0 and 1 use the
// corners of the square around the centre, so the angle has no part in them.
bool CompassInside(const Band& b, const SceneCompas& c, float a, const SceneShade& shade) {
  const double L = c.CLeng, A = a;
  const double h = 1.570795;
  switch (c.CStyle) {
    case 0:
    case 1: return b.Paper({Sng(c.Pt.X - L), Sng(c.Pt.Y - L)}) && b.Paper({Sng(c.Pt.X + L), Sng(c.Pt.Y + L)});
    case 2: return b.Paper(Polar(c.Pt, L, A)) && b.Paper(Polar(c.Pt, -L, A));
    case 3: {
      if (!b.Paper(Polar(c.Pt, L, A)) || !b.Paper(Polar(c.Pt, -L / 2, A))) return false;
      if (!b.Paper(Polar(c.Pt, L / 4, A + h)) || !b.Paper(Polar(c.Pt, L / 4, A - h))) return false;
      // The azimuth comes in degrees and is taken off the angle in radians. The direction found
      // this way must fit at half the length, and its opposite at a quarter.
      const float sun = SunAzimuth(shade.ObservedTime, shade.Latitude, shade.Longitude);
      const double bAngle = Sng(A - static_cast<double>(sun) * 3.14159 / 180.0);
      return b.Paper(Polar(c.Pt, L / 2, bAngle)) && b.Paper(Polar(c.Pt, L / 4, bAngle + 3.14159));
    }
    default: return false;
  }
}

// Whether the object of a shown list row lies in the band; members never.
bool Inside(const Band& b, const PickScene& s, const LBRow& lb, float a) {
  // Each kind needs all its test points in the band, so an object that is merely crossed by the
  // edge is not taken. An entry that At does not find counts as outside.
  switch (lb.Obj) {
    case 1: {
      const SceneCompas* c = PickScene::At(s.Compasses, lb.Dms);
      return c && CompassInside(b, *c, a, s.Shade);
    }
    case 2: {
      const SceneLine* l = PickScene::At(s.Lines, lb.Dms);
      return l && l->Grp == 0 && b.Real(l->Pt[0]) && b.Real(l->Pt[1]);
    }
    case 3: {
      const SceneArc* r = PickScene::At(s.Arcs, lb.Dms);
      // The first two points decide alone; the curve between them may reach beyond the band.
      return r && r->Grp == 0 && b.Real(r->Pt[0]) && b.Real(r->Pt[1]);
    }
    case 4: {
      const ScenePath* p = PickScene::At(s.Paths, lb.Dms);
      return p && p->Grp == 0 && b.Real({p->Rect.Left, p->Rect.Top}) && b.Real({p->Rect.Right, p->Rect.Bottom});
    }
    case 5: {
      const ScenePlot* p = PickScene::At(s.Plots, lb.Dms);
      return p && b.Real(p->Pt[0]) && b.Real(p->Pt[1]) && b.Real(p->Pt[2]);
    }
    case 6: {
      const SceneRoad* r = PickScene::At(s.Roads, lb.Dms);
      return r && b.Real(r->Pt[0]) && b.Real(r->Pt[1]);
    }
    case 7: {
      const ScenePlane* p = PickScene::At(s.Planes, lb.Dms);
      if (!p || p->Grp != 0) return false;
      for (size_t i = 0; i < 4; ++i)
        if (!b.Real(p->Pt[i])) return false;
      return true;
    }
    case 8: {
      const SceneSolid* p = PickScene::At(s.Solids, lb.Dms);
      return p && p->Grp == 0 && b.Real({p->Rect.Left, p->Rect.Top}) && b.Real({p->Rect.Right, p->Rect.Bottom});
    }
    case 9: {
      const PointXY* m = PickScene::At(s.Markers, lb.Dms);
      return m && b.Real(*m);
    }
    case 10:
    case 11: {
      const SceneBox* x = PickScene::At(lb.Obj == 10 ? s.Tables : s.Pictures, lb.Dms);
      return x && x->Vsb && b.Paper({x->Rect.Left, x->Rect.Top}) && b.Paper({x->Rect.Right, x->Rect.Bottom});
    }
    default: return false;
  }
}

// Zero for kind, dms and lns is how the window selection asks for no current object. The index is
// looked up first, so a failed lookup leaves ObjListCurrent alone.
db::Status MakeCurrent(db::Database& db, int16_t layer, int16_t kind, int16_t dms, int16_t lns) {
  HGN_TRY_ASSIGN(const int16_t index, ObjectListIndex(kind, dms));
  ObjList().ObjListCurrent = index;
  return NowObjSet(db, layer, lns, 0);
}

}  // namespace

db::Status SelectInWindow(db::Database& db, int16_t layer, const PointXY& press, const PointXY& release) {
  db::Savepoint sp(db);
  HGN_TRY(sp.status());
  HGN_TRY_ASSIGN(SelectionAdder add, SelectionAdder::Open(db, layer));
  // Done before the search, so a window that catches nothing still empties the selection.
  HGN_TRY(add.Clear());
  Band b{BandCorner(press.X), BandCorner(press.Y), BandCorner(release.X), BandCorner(release.Y)};
  // The drag may run in any direction: from (200, 120) to (50, 40) gives Left 50, Top 40, Right
  // 200, Bottom 120.
  if (b.Left > b.Right) std::swap(b.Left, b.Right);
  if (b.Top > b.Bottom) std::swap(b.Top, b.Bottom);
  // The current row is noted before anything is added, for the decision at the end.
  const int16_t nowLB = add.Scene().LayerRow.NowLB;
  const float a = add.Angle();
  int32_t count = 0;
  const size_t n = add.Scene().List.size();
  for (size_t r = 1; r < n; ++r) {
    // Taken as a copy, because the adder works on the same scene while the loop runs.
    const LBRow lb = add.Scene().List[r];
    if (!lb.Dsp || !Inside(b, add.Scene(), lb, a)) continue;
    // Counts objects found in the band, not rows written: one for which no row can be made below
    // is counted all the same.
    ++count;
    const auto lns = static_cast<int16_t>(r);
    if (lb.Obj == 4) {
      HGN_TRY(add.AddPathToFcs(lns));
    } else if (lb.Obj == 8) {
      HGN_TRY(add.AddSolidToFcs(lns));
    } else {
      std::optional<FcsObjRow> row = SelectionRowOf(add.Scene(), lb.Obj, lb.Dms, a);
      if (!row) continue;
      row->Obj = lb.Obj;
      row->Lns = lns;
      row->Grp = 0;
      HGN_TRY(add.AddRow(*row));
    }
  }
  // A single find becomes the current object, by way of the last row appended. If it produced no
  // row, the other branch leaves no object current.
  const std::optional<FcsObjRow> last = add.LastAppended();
  if (count == 1 && last) {
    HGN_TRY(MakeCurrent(db, layer, last->Obj, last->Dms, last->Lns));
  } else {
    // With several finds the earlier current object stays if it is among them: with NowLB 4,
    // catching rows 2, 4 and 7 keeps it, catching 2 and 7 clears it. Fcs must be read from the
    // adder's scene after the loop, since the selection was cleared before it.
    const bool keep = count > 1 && nowLB > 0 && static_cast<size_t>(nowLB) < n &&
                      add.Scene().List[static_cast<size_t>(nowLB)].Fcs;
    if (!keep) HGN_TRY(MakeCurrent(db, layer, 0, 0, 0));
  }
  return sp.Commit();
}

}  // namespace hgn
