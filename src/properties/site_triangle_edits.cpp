#include "properties/site_triangle_edits.h"

#include <array>
#include <cmath>
#include <optional>

#include "edit/edit_support.h"
#include "edit/reshape.h"
#include "edit/selection_list.h"
#include "geometry/coords.h"
#include "geometry/lines.h"
#include "model/pick_state.h"
#include "model/selection_reset.h"
#include "properties/corner_edit_support.h"

namespace hgn {

namespace {

using namespace corner_edits;
using edit_detail::Zmn;

using Corners = std::array<PointXY, 3>;

int16_t W3(int k) { return Wrap(k, 3); }
PointXY At(const Corners& t, int k) { return t[static_cast<size_t>(W3(k) - 1)]; }

db::Result<Corners> ReadCorners(db::Database& db, int16_t dms) {
  HGN_TRY_ASSIGN(db::Recordset rs, KindRow(db, kKindPlot, dms));
  Corners t;
  for (int k = 1; k <= 3; ++k) {
    HGN_TRY_ASSIGN(t[static_cast<size_t>(k - 1)], ReadPt(rs, k));
  }
  return t;
}

// The signed angle at corner n from side n towards the other side, degrees.
float CornerAngle(const Corners& t, int16_t n) {
  const LinePair lines{Segment{At(t, n), At(t, n + 1)}, Segment{At(t, n), At(t, n + 2)}};
  return LinesAngle(lines) * 180.0f / kPiSingle;
}

// The height over side n and its foot.
float SideHeight(const Corners& t, int16_t n, PointXY& foot) {
  int16_t side = n;
  float length = 0;
  return TriangleHeight(t, side, foot, length, false);
}

float SideLength(const Corners& t, int16_t n) { return Length(Sub(At(t, n + 1), At(t, n))); }

struct SiteEdit : CornerEdit {
  // Steps 1 and 2 of every edit that goes ahead.
  db::Status Prepare() {
    c.win.hndFcsDraw();
    HGN_TRY(SiteWithRoads());
    return c.win.DrawFcsClipped(c.layer);
  }
  // Corner `vertex` of the piece dragged to `target` (real mm).
  db::Status CornerTo(int16_t vertex, PointXY target, PointXY from) { return Move(2, vertex, 0, target, from); }

  // Corners i and j of the piece to t2 and t1 (real mm) as one step. The
  // corners and road ends on them go along; the result is checked once, as
  // it stands after both moves, by the rules of a corner drag.
  db::Status BothCorners(int16_t i, int16_t j, PointXY t1, PointXY t2, UndoRecord& u, MoveRefusal& why) {
    u[kUndoIsUndo] = UndoBool(true);
    u[kUndoMirror] = 0;
    FcsList list;
    HGN_TRY_ASSIGN(const int16_t entry, SelectionEntry(list));
    if (entry == 0) return db::Status::Error(QStringLiteral("the site piece is not in the selection"));
    HGN_TRY(SaveRestoreRetSnapshot(c.db, c.layer, u, true));
    const FcsList before = list;
    ListVertices atJ{{entry, j}}, atI{{entry, i}};
    FindSharedVertices(list, entry, j, atJ);
    FindSharedVertices(list, entry, i, atI);
    auto place = [&](const ListVertices& shared, int16_t v, PointXY w) -> db::Status {
      FcsListEntry& en = list[static_cast<size_t>(entry - 1)];
      en.Pt[static_cast<size_t>(v - 1)] = w;
      if (v == 1) en.Pt[3] = w;
      return CarrySharedVertices(c.db, list, shared, w);
    };
    HGN_TRY(place(atJ, j, Zmn(t1)));
    HGN_TRY(place(atI, i, Zmn(t2)));
    for (size_t k = 0; k < list.size() && why == kMoveAccepted; ++k) {
      if (list[k].Obj != kKindPlot || list[k] == before[k]) continue;
      const ListVertices self{{static_cast<int16_t>(k + 1), 1}};
      HGN_TRY_ASSIGN(const bool ok, SiteVertexMoveValid(c.db, c.layer, list, self, list[k].Pt[0], why));
      if (!ok && why == kMoveAccepted) why = kMoveSiteTurnsOver;
    }
    if (why != kMoveAccepted) return db::Ok();
    HGN_TRY(SyncFcsList(c.db, list, false));
    u[kUndoCode] = kUndoOtherGeometricEdit;
    Pick() = PickState{kKindPlot, 2, cur.dms, cur.nowLB, i, 0, 0};
    const PointXY from = Zmn(t2);
    const ClickPointSet clicks{from, from, from, from};
    EditFollowUps follow(clicks);
    HGN_TRY(MLCngCheck(c.db, c.layer, u[kUndoFcsBMLDsp], follow));
    // The roads on the sides at the other moved corner are measured again too.
    HGN_TRY(UpdateRoadEdgeLinks(c.db, cur.dms, j));
    return CommitSelectionEdit(c.db, c.layer, u);
  }

  // BothCorners as one transaction: a refusal or a failure keeps nothing.
  db::Status TwoCornerStep(int16_t i, int16_t j, PointXY t1, PointXY t2) {
    return RefusableStep(
        [&](UndoRecord& u, MoveRefusal& why) { return BothCorners(i, j, t1, t2, u, why); });
  }
};

db::Status VertexAngleSet(SiteEdit& e, int16_t n, QString& text, bool& changed) {
  HGN_TRY_ASSIGN(const Corners t, ReadCorners(e.c.db, e.cur.dms));
  const float shown = CornerAngle(t, n);
  const std::optional<float> change = TypedChange(text, shown);
  if (!change) return db::Ok();
  const float v = *change;
  // The side that keeps its direction: side n, or the other side at corner n
  // when that one is the current edge.
  int16_t f = W3(n + 1), m = W3(n + 2);
  float s = 1.0f;
  if (e.cur.nowEdg == W3(n + 2)) {
    f = W3(n + 2);
    m = W3(n + 1);
    s = -1.0f;
  }
  const PointXY pn = At(t, n);
  const PointXY df = Sub(At(t, f), pn);
  const float r = Length(Sub(At(t, m), pn));
  // A side of length 0 has no direction to turn.
  if (!(r > 0.0f) || !(Length(df) > 0.0f)) {
    text = FmtNum(Round2(shown));
    return db::Ok();
  }
  HGN_TRY(e.Prepare());
  const float theta = VecAngle(df.X, df.Y) + s * v * kPiSingle / 180.0f;
  const PointXY target{pn.X + r * std::cos(theta), pn.Y + r * std::sin(theta)};
  HGN_TRY(e.CornerTo(m, target, At(t, m)));
  HGN_TRY_ASSIGN(const Corners now, ReadCorners(e.c.db, e.cur.dms));
  text = FmtNum(CornerAngle(now, n));
  changed = true;
  return db::Ok();
}

db::Status HeightSet(SiteEdit& e, int16_t n, QString& text, bool& changed) {
  HGN_TRY_ASSIGN(const Corners t, ReadCorners(e.c.db, e.cur.dms));
  PointXY foot;
  const float shown = SideHeight(t, n, foot);
  const std::optional<float> change = TypedChange(text, shown);
  if (!change) return db::Ok();
  const float v = *change;
  const int16_t opposite = W3(n + 2);
  const PointXY d = Sub(At(t, opposite), foot);
  const float l = Length(d);
  // A corner on the line of its side has no direction to slide in.
  if (!(l > 0.0f) || !(SideLength(t, n) > 0.0f)) {
    text = FmtNum(Round2(shown));
    return db::Ok();
  }
  HGN_TRY(e.Prepare());
  HGN_TRY(e.CornerTo(opposite, Add(foot, Scaled(d, v / l)), At(t, opposite)));
  HGN_TRY_ASSIGN(const Corners now, ReadCorners(e.c.db, e.cur.dms));
  text = FmtNum(SideHeight(now, n, foot));
  changed = true;
  return db::Ok();
}

db::Status SideLengthSet(SiteEdit& e, int16_t n, QString& text, bool& changed) {
  HGN_TRY_ASSIGN(const Corners t, ReadCorners(e.c.db, e.cur.dms));
  const float c0 = SideLength(t, n);
  const QString old = FmtNum(Round2(c0));
  const std::optional<float> change = TypedChange(text, c0);
  if (!change) return db::Ok();
  const float v = *change;
  const int16_t i = n, j = W3(n + 1), o = W3(n + 2);
  if (!(c0 > 0.0f)) {
    text = old;
    return db::Ok();
  }
  const int16_t edge = e.cur.nowEdg;
  if (edge == n || edge == j) {
    // One end stays: the start of the current edge.
    const int16_t anchor = edge == n ? i : j, moving = edge == n ? j : i;
    HGN_TRY(e.Prepare());
    const PointXY a = At(t, anchor);
    HGN_TRY(e.CornerTo(moving, Add(a, Scaled(Sub(At(t, moving), a), v / c0)), At(t, moving)));
  } else {
    // The opposite corner stays and the other two sides keep their lengths.
    const float c = v, p = Length(Sub(At(t, o), At(t, j))), q = Length(Sub(At(t, i), At(t, o)));
    if (!(p + c > q && q + p > c && c + q > p)) {
      e.c.win.ShowMessage(QStringLiteral("他の二辺の合計長さより長いため、三角形を形成できません。"));
      text = old;
      e.CellSet(QStringLiteral("Length(%1)").arg(n), 29 + n, text);
      return db::Ok();
    }
    PointXY foot = At(t, o);
    PtLineFoot(Segment{At(t, i), At(t, j)}, foot);
    const PointXY down = Sub(foot, At(t, o));
    const float l = Length(down);
    if (!(l > 0.0f)) {
      text = old;
      return db::Ok();
    }
    const float k = q * q - p * p;
    const float x = (c + k / c) / 2.0f;
    const float h = std::sqrt(std::fabs(p * p - (c - x) * (c - x)));
    const PointXY footNew = Add(At(t, o), Scaled(down, h / l));
    const PointXY u = Scaled(Sub(At(t, j), At(t, i)), 1.0f / c0);
    const PointXY t1 = Add(footNew, Scaled(u, c - x)), t2 = Sub(footNew, Scaled(u, x));
    if (!Finite(t1) || !Finite(t2)) {
      text = old;
      return db::Ok();
    }
    HGN_TRY(e.Prepare());
    HGN_TRY(e.TwoCornerStep(i, j, t1, t2));
  }
  HGN_TRY_ASSIGN(const Corners now, ReadCorners(e.c.db, e.cur.dms));
  text = FmtNum(Round2(SideLength(now, n)));
  changed = true;
  return db::Ok();
}

}  // namespace

db::Status SiteTriangleRowCommit(CommitContext& c, const CurrentObject& cur, const QString& caption, QString& text,
                                 bool& changed, bool& served) {
  served = false;
  if (cur.kind != kKindPlot) return db::Ok();
  SiteEdit e{{c, cur}};
  if (const auto n = CaptionNumber(caption, QStringLiteral("Angle"), QStringLiteral(" [deg]"), 3)) {
    served = true;
    return VertexAngleSet(e, *n, text, changed);
  }
  if (const auto n = CaptionNumber(caption, QStringLiteral("Height"), QString(), 3)) {
    served = true;
    return HeightSet(e, *n, text, changed);
  }
  if (const auto n = CaptionNumber(caption, QStringLiteral("Length"), QString(), 3)) {
    served = true;
    return SideLengthSet(e, *n, text, changed);
  }
  return db::Ok();
}

}  // namespace hgn
