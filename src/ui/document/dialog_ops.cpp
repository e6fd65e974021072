// The drawing window's side of the edit commands' parameter dialogs: the
// openers that set a dialog's values from the current layer and show it,
// and the operations that the dialogs' OK calls back by name.

#include <cmath>

#include "dialogs/arrange_dialogs.h"
#include "dialogs/contour_dialog.h"
#include "dialogs/move_dialog.h"
#include "dialogs/paste_dialog.h"
#include "edit/contour_settings.h"
#include "edit/commit.h"
#include "edit/copy_direction.h"
#include "edit/list_rows.h"
#include "edit/selection_rows.h"
#include "edit/selection_wipe.h"
#include "edit/transform_support.h"
#include "edit/transforms.h"
#include "edit/undo.h"
#include "geometry/coords.h"
#include "model/current_object.h"
#include "model/kind_rows.h"
#include "model/object_queries.h"
#include "model/pick_state.h"
#include "model/site_rules.h"
#include "model/tables.h"
#include "model/value_lists.h"
#include "render/draw_services.h"
#include "ui/document/busy_pointer.h"
#include "ui/document/doc_results.h"
#include "ui/document/grid_refresh.h"
#include "ui/document/page_dialogs.h"
#include "ui/document/render_table.h"

namespace hgn {

namespace {

// Objects from a line (2) to a solid (8) have a direction of their own.
bool HasDirection(int16_t kind) { return kind >= 2 && kind <= 8; }

template <class Dialog>
Dialog* Shown(QWidget& owner) {
  return owner.findChild<Dialog*>(QString(), Qt::FindDirectChildrenOnly);
}

// The selected objects of one kind: their rows in the kind table.
db::Result<std::vector<int16_t>> SelectedOf(db::Database& db, int16_t kind) {
  HGN_TRY_ASSIGN(const std::vector<FcsObjRow> rows, SelectionRows(db, "FcsObj"));
  std::vector<int16_t> out;
  for (const FcsObjRow& r : rows)
    if (r.Obj == kind) out.push_back(r.Dms);
  return out;
}

// The two ends of road `dms`, real millimetres.
db::Result<Segment> RoadEnds(db::Database& db, int16_t dms) {
  HGN_TRY_ASSIGN(db::Recordset road, db.OpenTable(KindTableName(kKindRoad)));
  HGN_TRY(MoveToRow(road, dms));
  Segment s{};
  HGN_TRY_ASSIGN(s[0].X, road.Single("Pt(1)_X"));
  HGN_TRY_ASSIGN(s[0].Y, road.Single("Pt(1)_Y"));
  HGN_TRY_ASSIGN(s[1].X, road.Single("Pt(2)_X"));
  HGN_TRY_ASSIGN(s[1].Y, road.Single("Pt(2)_Y"));
  return s;
}

// Whether any of the roads, with their ends shifted by `by`, would run
// across a shown site piece of the layer.
db::Result<bool> RoadsCross(db::Database& db, int16_t layer, const std::vector<int16_t>& roads, PointXY by) {
  for (const int16_t r : roads) {
    HGN_TRY_ASSIGN(Segment s, RoadEnds(db, r));
    for (PointXY& p : s) p = PointXY{p.X + by.X, p.Y + by.Y};
    HGN_TRY_ASSIGN(const bool crosses, SiteOverlaps(db, layer, s));
    if (crosses) return true;
  }
  return false;
}

// Runs `transform` on the selection and answers `test` on the result, then
// puts everything back: the tables (rolled back), the undo record and the
// pick state. What the arrange checks use to see where the selection would go.
db::Result<bool> WhatIf(db::Database& db, UndoRecord undo, const std::function<db::Status(UndoRecord&)>& transform,
                        const std::function<db::Result<bool>()>& test) {
  const PickState pick = Pick();
  db::Result<bool> answer = false;
  {
    db::Savepoint sp(db);
    db::Status s = sp.status();
    if (s.ok()) s = transform(undo);
    answer = s.ok() ? test() : db::Result<bool>(s);
    const db::Status back = sp.Rollback();
    if (answer.ok() && !back.ok()) answer = db::Result<bool>(back);
  }
  Pick() = pick;
  return answer;
}

}  // namespace

void GRPFrm::ArrangeDialogOpen(int16_t kind) {
  if (kind < 1 || kind > 3) return;
  const db::Result<CurrentObject> now = CurrentObjectOf(work_, nowLayer_);
  ReportOnce(now.status());
  if (!now.ok()) return;
  const bool fl = HasDirection(now->kind);
  float az = 0.0f;
  if (fl) {
    const db::Result<float> angle = ObjDirAngle(work_, nowLayer_, now->nowLB);
    ReportOnce(angle.status());
    if (!angle.ok()) return;
    az = *angle;
  }
  // The transforms take the current object from the pick state.
  Pick() = PickState{now->kind, 0, now->dms, now->nowLB, now->nowEdg, 0, 0};
  QWidget& owner = *window();
  ActiveDocHost& host = PageDialogHost();
  ParamDialog* dialog = nullptr;
  if (kind == 1) {
    auto& d = DialogInstance<MoveFrm>(owner, host);
    d.Prepare(fl, az);
    dialog = &d;
  } else if (kind == 2) {
    auto& d = DialogInstance<RolFrm>(owner, host);
    d.Prepare(fl);
    dialog = &d;
  } else {
    auto& d = DialogInstance<ArgFrm>(owner, host);
    d.Prepare(fl);
    dialog = &d;
  }
  shell_.ShowModalDialog(*dialog);
}

bool GRPFrm::ArrangeCheck(int16_t kind) {
  // Only a road moved without its site can come to cross the site.
  const db::Result<std::vector<int16_t>> sites = SelectedOf(work_, kKindPlot);
  const db::Result<std::vector<int16_t>> roads = SelectedOf(work_, kKindRoad);
  ReportOnce(sites.status());
  ReportOnce(roads.status());
  if (!sites.ok() || !roads.ok() || !sites->empty() || roads->empty()) return false;
  QWidget& owner = *window();
  db::Result<bool> crosses = false;
  if (kind == 1) {
    const MoveFrm* d = Shown<MoveFrm>(owner);
    if (d == nullptr) return false;
    crosses = RoadsCross(work_, nowLayer_, *roads, PointXY{d->Values().Hn, d->Values().Vn});
  } else if (kind == 2 || kind == 3) {
    ArrangeValues v;
    if (kind == 2) {
      const RolFrm* d = Shown<RolFrm>(owner);
      if (d == nullptr) return false;
      v = d->Values();
    } else {
      const ArgFrm* d = Shown<ArgFrm>(owner);
      if (d == nullptr) return false;
      v = d->Values();
    }
    const int16_t layer = nowLayer_;
    const std::vector<int16_t> selected = *roads;
    crosses = WhatIf(
        work_, undo_,
        [&](UndoRecord& u) {
          return kind == 2 ? FlipRotateSelection(work_, layer, u, v.Cn, v.Ct)
                           : ScaleSelection(work_, layer, u, v.Cn, v.Ct);
        },
        [&] { return RoadsCross(work_, layer, selected, PointXY{}); });
  }
  ReportOnce(crosses.status());
  return crosses.ok() && *crosses;
}

bool GRPFrm::ArrangeArcCheck() {
  const ArgFrm* d = Shown<ArgFrm>(*window());
  const db::Result<std::vector<int16_t>> arcs = SelectedOf(work_, kKindArc);
  ReportOnce(arcs.status());
  if (d == nullptr || !arcs.ok() || arcs->empty()) return false;
  const ArrangeValues v = d->Values();
  const int16_t layer = nowLayer_;
  const std::vector<int16_t> selected = *arcs;
  const db::Result<bool> outside = WhatIf(
      work_, undo_, [&](UndoRecord& u) { return ScaleSelection(work_, layer, u, v.Cn, v.Ct); },
      [&]() -> db::Result<bool> {
        // At(4)_X holds the ratio of the ellipse's axes.
        HGN_TRY_ASSIGN(db::Recordset arc, work_.OpenTable(KindTableName(kKindArc)));
        for (const int16_t a : selected) {
          HGN_TRY(MoveToRow(arc, a));
          HGN_TRY_ASSIGN(const float ratio, arc.Single("At(4)_X"));
          if (ratio < 0.1f || ratio > 10.0f) return true;
        }
        return false;
      });
  ReportOnce(outside.status());
  return outside.ok() && *outside;
}

bool GRPFrm::ArrangeReachCheck(int16_t kind) {
  if (kind == 2 || kind == 3) {
    // The flip, turn or enlargement run on the selection as the command
    // takes it (with a site piece, the whole site and its roads) and written
    // back, then everything put back: a result that the file cannot hold,
    // or points that the layer's window units cannot carry, is refused.
    ArrangeValues v;
    if (const RolFrm* d = kind == 2 ? Shown<RolFrm>(*window()) : nullptr) {
      v = d->Values();
    } else if (const ArgFrm* a = kind == 3 ? Shown<ArgFrm>(*window()) : nullptr) {
      v = a->Values();
    } else {
      return false;
    }
    const int16_t layer = nowLayer_;
    int16_t lines = 0;
    const db::Result<bool> beyond = WhatIf(
        work_, undo_,
        [&](UndoRecord& u) -> db::Status {
          HGN_TRY(SelectSiteWithRoads(work_, layer, lines));
          HGN_TRY(kind == 2 ? FlipRotateSelection(work_, layer, u, v.Cn, v.Ct)
                            : ScaleSelection(work_, layer, u, v.Cn, v.Ct));
          return WriteBackSelection(work_, layer, u);
        },
        [] { return db::Result<bool>(false); });
    if (transform_detail::IsBeyondSingles(beyond.status())) return true;
    ReportOnce(beyond.status());
    return false;
  }
  const MoveFrm* d = kind == 1 ? Shown<MoveFrm>(*window()) : nullptr;
  if (d == nullptr) return false;
  // The step in window units, as the move takes it (ArrangeFcs): from the
  // window point of the real origin to that of the offset.
  PointXY origin{0.0f, 0.0f};
  RealToZmn(origin);
  PointXY to{d->Values().Hn, d->Values().Vn};
  RealToZmn(to);
  const PointXY step{to.X - origin.X, to.Y - origin.Y};
  const int16_t layer = nowLayer_;
  int16_t lines = 0;
  // The selection as the move takes it: with a site piece, the whole site
  // and its roads (put back afterwards). Its window points moved by the
  // step, each in real millimetres as it would be stored.
  const db::Result<bool> beyond = WhatIf(
      work_, undo_, [&](UndoRecord&) { return SelectSiteWithRoads(work_, layer, lines); },
      [&]() -> db::Result<bool> {
        HGN_TRY_ASSIGN(const std::vector<FcsObjRow> rows, SelectionRows(work_, "FcsObj"));
        for (const FcsObjRow& r : rows) {
          const int n = r.Obj == kKindPlot || r.Obj == kKindPlane ? 4 : r.Obj == kKindMarker ? 1 : 2;
          for (int i = 0; i < n; ++i) {
            const PointXY& p = r.P.Pt[static_cast<size_t>(i)];
            PointXY moved{p.X + step.X, p.Y + step.Y};
            ZmnToReal(moved);
            if (!std::isfinite(moved.X) || !std::isfinite(moved.Y)) return true;
          }
        }
        return false;
      });
  ReportOnce(beyond.status());
  return beyond.ok() && *beyond;
}

void GRPFrm::ArrangeFcs(int16_t kind) {
  // The busy pointer from the start, also when there is nothing to do.
  const doc_detail::BusyPointer busy;
  QWidget& owner = *window();
  ShellMessages messages(shell_);
  WindowGridRefresh grid(*this);
  bool done = false;
  hndFcsDraw();  // the selection marks off while the selection changes
  // Before a transform runs: with a site piece selected, every shown site
  // piece and road of the layer joins the selection (with the copies of the
  // boundary and measurement lines when they are shown), and the selection
  // is painted over, clipped to the margin.
  bool prepared = false;
  auto prepare = [this, &prepared]() -> db::Status {
    prepared = true;
    HGN_TRY(SelectSiteWithRoads(work_, nowLayer_, undo_[kUndoFcsBMLDsp]));
    ZumenArea* z = Zumen();
    if (z == nullptr || z->buffer().isNull()) return db::Ok();
    RendererWipe wipe(work_, ProgramRenderServices());
    db::Status s;
    {
      BufferDc dc(z->buffer(), SheetRect());
      s = DrawFcsClipped(dc.dc(), work_, nowLayer_, wipe);
    }
    z->update();
    return s;
  };
  if (kind == 1) {
    const MoveFrm* d = Shown<MoveFrm>(owner);
    if (d != nullptr && (d->Values().Hn != 0.0f || d->Values().Vn != 0.0f)) {
      const ValueListProvider* lists = ProgramValueLists();
      if (lists == nullptr) ReportOnce(db::Status::Error(QStringLiteral("the list database cannot be opened")));
      if (lists != nullptr) {
        // The offset as a target point from the window point of the real origin.
        PointXY origin{0.0f, 0.0f};
        RealToZmn(origin);
        PointXY point{d->Values().Hn, d->Values().Vn};
        int16_t code = kUndoMove;
        EditFollowUps followUps(ClickPoints());
        const MoveSelectionServices services{followUps, messages, *lists, &grid};
        const db::Status ready = prepare();
        ReportOnce(ready);
        Pick().Part = 1;
        // The typed offset is the move in real millimetres.
        const PointXY shift = point;
        done = ready.ok() && MoveSelection(work_, nowLayer_, undo_, DragPoints{origin, origin, {}}, point, code, services,
                                           shift) == MoveOutcome::Moved;
      }
    }
  } else if (kind == 2 || kind == 3) {
    const ArrangeServices services{messages, &grid, prepare};
    if (kind == 2) {
      if (const RolFrm* d = Shown<RolFrm>(owner))
        done = ArrangeFlipRotate(work_, nowLayer_, undo_, d->Values().Cn, d->Values().Ct, services) ==
               ArrangeOutcome::Done;
    } else if (const ArgFrm* d = Shown<ArgFrm>(owner)) {
      done = ArrangeScale(work_, nowLayer_, undo_, d->Values().Cn, d->Values().Ct, services) == ArrangeOutcome::Done;
    }
  }
  // A transform that ran is drawn anew also when it was refused or failed:
  // the selection was painted over.
  if (done || prepared) {
    FormatRedraw();
  } else {
    hndFcsDraw();  // the marks back
  }
  frame_.Panels().MButtonReset(work_, nowLayer_, undo_);
  frame_.Panels().EButtonReset();
}

void GRPFrm::SpecialPasteDialog(db::Database& store, int16_t current) {
  // The offsets go along and across the direction of the object that was
  // current at the copy, when it has one.
  bool fl = false;
  float az = 0.0f;
  if (current > 0) {
    auto con = store.OpenTable("Con");
    db::Status s = con.status();
    if (con.ok()) s = MoveToRow(*con, current - 1);
    const db::Result<int16_t> kind = s.ok() ? con->Int16("Obj") : db::Result<int16_t>(s);
    ReportOnce(kind.status());
    if (!kind.ok()) return;
    if (HasDirection(*kind)) {
      const db::Result<float> angle = CopyObjDirAngle(store, current);
      ReportOnce(angle.status());
      if (!angle.ok()) return;
      fl = true;
      az = *angle;
    }
  }
  QWidget& owner = *window();
  auto& d = DialogInstance<PstFrm>(owner, PageDialogHost());
  d.Prepare(fl, az);
  d.SetCheck([this](int16_t count) {
    OpArgs a;
    a.N = count;
    if (!ops_.Run(QStringLiteral("SpecialPasteCheck"), a)) return PasteAnswer{};
    return PasteAnswer{a.Flag, a.N, a.Text};
  });
  shell_.ShowModalDialog(d);
}

std::optional<PasteRequest> GRPFrm::SpecialPasteValues() const {
  auto* d = window()->findChild<PstFrm*>(QString(), Qt::FindDirectChildrenOnly);
  if (d == nullptr) return std::nullopt;
  return PasteRequest{d->Offsets().Hn, d->Offsets().Vn, d->Kn()};
}

void GRPFrm::ContourDialogOpen() {
  const db::Result<ContourSettings> s = ContourSettingsOpen(work_, nowLayer_);
  ReportOnce(s.status());
  if (!s.ok()) return;
  QWidget& owner = *window();
  auto& d = DialogInstance<CntFrm>(owner, PageDialogHost());
  d.Prepare(ContourValues{s->Top, s->Bottom, s->Start, s->Step, s->Shown});
  shell_.ShowModalDialog(d);
}

void GRPFrm::ContaFrmSet() {
  auto* d = window()->findChild<CntFrm*>(QString(), Qt::FindDirectChildrenOnly);
  if (d == nullptr) return;
  const ContourValues& v = d->Values();
  const db::Result<bool> changed = ContourSettingsApply(work_, nowLayer_, v.Zf, v.Zs, v.Zd);
  ReportOnce(changed.status());
  if (!changed.ok() || !*changed) return;
  // The shown sites painted over first, so that the old contour lines leave
  // no trace; then the layer is recorded and drawn again; no undo record.
  if (ZumenArea* z = Zumen(); z != nullptr && !z->buffer().isNull()) {
    ConvForLayer();
    WorkDrawServices host(work_, ProgramRenderServices());
    BufferDc dc(z->buffer(), SheetRect());
    ReportOnce(DrawListedPlots(dc.dc(), host, nowLayer_));
  }
  FormatRedraw();
}

void GRPFrm::AddDialogOperations() {
  // The TransForm menu's move, flip/rotate and enlarge/shrink.
  ops_.Add(QStringLiteral("FcsArrange"), [this](OpArgs& a) { ArrangeDialogOpen(a.N); });
  ops_.Add(QStringLiteral("ArrangeCheck"), [this](OpArgs& a) { a.Flag = ArrangeCheck(a.N); });
  ops_.Add(QStringLiteral("ArrangeArcCheck"), [this](OpArgs& a) { a.Flag = ArrangeArcCheck(); });
  ops_.Add(QStringLiteral("ArrangeReachCheck"), [this](OpArgs& a) { a.Flag = ArrangeReachCheck(a.N); });
  ops_.Add(QStringLiteral("ArrangeFcs"), [this](OpArgs& a) { ArrangeFcs(a.N); });
  // The Display menu's site contour lines and the contour dialog's OK.
  ops_.Add(QStringLiteral("ContaSet"), [this](OpArgs&) { ContourDialogOpen(); });
  ops_.Add(QStringLiteral("ContaFrmSet"), [this](OpArgs&) { ContaFrmSet(); });
}

}  // namespace hgn
