// New markers (one to five along a drag, straight or along a measurement
// line), report tables and pictures (only their top-left corner comes from
// the drag; their size follows from what they show).

#include <algorithm>
#include <cmath>
#include <vector>

#include "edit/new_object_kinds.h"
#include "edit/picture_parts.h"
#include "geometry/coords.h"
#include "geometry/hit_snap.h"
#include "geometry/part_overlay.h"
#include "model/kind_rows.h"
#include "model/layer_queries.h"
#include "model/row_geometry.h"
#include "model/rowaccess.h"
#include "model/tables.h"
#include "platform/db/try.h"
#include "regulation/line_tables.h"

namespace hgn::new_object_detail {

namespace {

// The caption of marker number k: "a".."z", "A".."Z", then the number.
QString MarkerCaption(int16_t k) {
  // The offsets are character codes: k = 0 gives 97, "a"; k = 26 gives 39 + 26 = 65, "A"; k = 51
  // gives 90, "Z". From 52 on, and for a negative k, the digits themselves are the caption.
  if (k >= 0 && k <= 25) return QString(QChar(97 + k));
  if (k >= 26 && k <= 51) return QString(QChar(39 + k));
  return QString::number(k);
}

db::Result<MarginFrame> LayerMargins(Reg& r) {
  HGN_TRY_ASSIGN(db::Recordset ly, OpenLayerRow(r.db, r.call.layer));
  FrameRect f;
  HGN_TRY(RectFieldRW(ly, "Merge", f, false));
  return MarginFrame{f.Left, f.Top, f.Right, f.Bottom};
}

// The drag may run in any direction, so the corner is taken per axis: from (80, 20) to (30, 60) it
// is (30, 20).
PointXY TopLeftOf(const PointXY& a, const PointXY& b) { return {std::min(a.X, b.X), std::min(a.Y, b.Y)}; }

}  // namespace

// Works in two stages: first the positions and, in step with them, the line each marker belongs to
// (0 for none), then one row per position. `points` and `rst` must keep the same length, since the
// second stage reads both with one index.
db::Status MarkerKind(Reg& r) {
  ClickPointSet& cp = r.cp();
  const PickState& pick = r.pick();
  // The press counts as lying on a measurement line only when both its line and its segment are
  // known; otherwise both numbers are 0.
  const int16_t pressLine = pick.Kind == kKindMarker && pick.SubIndex > 0 ? pick.Dms : int16_t{0};
  const int16_t pressRow = pressLine > 0 ? pick.SubIndex : int16_t{0};
  // At this point the pick's Vertex and Lns carry the line and segment under the release point,
  // not a corner and a list row.
  const int16_t releaseLine = pick.Vertex;
  const int16_t releaseRow = pick.Lns;
  std::vector<PointXY> points;
  std::vector<int16_t> rst;
  // Needs two different segments of the same line. A drag within one segment is straight anyway
  // and takes the other branch.
  if (pressRow > 0 && releaseRow > 0 && pressRow != releaseRow && pressLine == releaseLine) {
    // Along the measurement line through the shared ends of its segments.
    std::vector<PointXY> line{PointXY{}, cp[0], cp[1]};
    HGN_TRY(MLSnap(r.db, r.call.layer, pressLine, pressRow, releaseRow, line, cp));
    // Slot 0 was only a placeholder for MLSnap, which gets the points from slot 1 on. It has to go
    // before the line is drawn and divided, or both would start at the origin.
    line.erase(line.begin());
    if (r.erase()) r.call.band->PolylinePen(line, kXorWhite);
    std::vector<PointXY> division;
    std::vector<PointXY> walk = line;
    (void)MarkerPointsAlongLine(walk, division);
    points.push_back(cp[0]);
    points.insert(points.end(), division.begin(), division.end());
    rst.assign(points.size(), pressLine);
  } else {
    if (r.erase()) r.call.band->PolylinePen({cp[0], cp[1]}, kXorWhite);
    const double len = std::hypot(static_cast<double>(cp[1].X) - cp[0].X, static_cast<double>(cp[1].Y) - cp[0].Y);
    const double s = 3.0 * static_cast<double>(Conv().ScreenTpp.X);
    int n = 0;
    // Takes the largest number of gaps, at most four, that are each wider than s. With s = 45 and
    // a length of 150, 150 / 4 = 37.5 is too narrow and 150 / 3 = 50 fits, so n = 3 and four
    // markers result. A length of 40 leaves n at 0 and gives one marker.
    for (int k = 4; k >= 1; --k)
      if (len / k > s) {
        n = k;
        break;
      }
    for (int i = 0; i <= n; ++i) {
      // Without the test a short drag would divide 0 by 0; it puts the single marker on the press
      // point instead.
      const double f = n == 0 ? 0.0 : static_cast<double>(i) / n;
      points.push_back(PointXY{Sng(cp[0].X + f * (static_cast<double>(cp[1].X) - cp[0].X)),
                               Sng(cp[0].Y + f * (static_cast<double>(cp[1].Y) - cp[0].Y))});
    }
    if (pressRow > 0 && pressRow == releaseRow) {
      rst.assign(points.size(), pressLine);
    } else {
      rst.assign(points.size(), 0);
      // Only the end markers belong to a line here. When there is a single marker, front and back
      // are the same element and the release line replaces the press line.
      if (pressRow > 0) rst.front() = pressLine;
      if (releaseLine > 0) rst.back() = releaseLine;
    }
  }
  HGN_TRY_ASSIGN(db::Recordset t, r.db.OpenTable("Marker"));
  for (size_t i = 0; i < points.size(); ++i) {
    HGN_TRY_ASSIGN(const int16_t m, NewKindRow(r, t, kKindMarker, r.templ));
    // The row number m identifies the marker, while ObjIndex only feeds its caption.
    HGN_TRY_ASSIGN(const int16_t k, t.Int16("ObjIndex"));
    const PointXY real = Real(points[i]);
    HGN_TRY(EditNewRow(r, t, kKindMarker, r.templ));
    // Set after EditNewRow, so caption, line and position replace whatever a template row brought
    // along.
    HGN_TRY(t.Set("Cap", MarkerCaption(k)));
    HGN_TRY(t.Set("Rst", rst[i]));
    HGN_TRY(SetPoint(t, "Pt(1)_", real));
    HGN_TRY(t.Update());
    // Register lists exactly one object, the one in r.dms. With four markers, three are listed
    // here and the fourth there; listing the last one here too would enter it twice.
    if (i + 1 < points.size()) {
      HGN_TRY(AppendListed(r, kKindMarker, m, 0, {points[i], PointXY{}, PointXY{}, PointXY{}}, std::array<float, 4>{})
                  .status());
    } else {
      r.dms = m;  // the last marker is the registered object
      r.FcsPts[0] = points[i];
    }
  }
  r.MarkerChange = true;
  return db::Ok();
}

// The row is saved before its rectangle is known, because the size depends on Knd and CData, which
// come from the template or the defaults.
db::Status TableKind(Reg& r) {
  ClickPointSet& cp = r.cp();
  if (r.erase()) r.call.band->RectFrame(cp[0], cp[1], kXorWhite);
  HGN_TRY_ASSIGN(const MarginFrame margins, LayerMargins(r));
  HGN_TRY_ASSIGN(db::Recordset t, r.db.OpenTable("Table"));
  HGN_TRY_ASSIGN(r.dms, NewKindRow(r, t, kKindTable, r.templ));
  HGN_TRY(EditNewRow(r, t, kKindTable, r.templ));
  HGN_TRY(t.Update());
  HGN_TRY_ASSIGN(const int16_t knd, t.Int16("Knd"));
  HGN_TRY_ASSIGN(const int16_t data, t.Int16("CData"));
  float w = 0.0f;
  float h = 0.0f;
  const int16_t dataLayer = DataLayerOf(data, r.call.layer, r.call.layer);
  HGN_TRY(r.host.ReportTableSize(r.db, dataLayer, knd, w, h));
  PointXY top;
  if (r.call.FromMouse) {
    r.FcsPts[0] = TopLeftOf(cp[0], cp[1]);
    top = ZmnPaper(r.FcsPts[0]);
  } else {
    // Centred on the middle of the view.
    const PointXY m = ZmnPaper(cp[0]);
    // Here cp[0] is the middle, not a corner: with m at (100, 80), w = 60 and h = 20, the frame
    // runs from (70, 70) to (130, 90).
    top = PointXY{Sng(static_cast<double>(m.X) - w / 2.0), Sng(static_cast<double>(m.Y) - h / 2.0)};
    r.FcsPts[0] = PaperZmn(top);
  }
  FrameRect frame{top.X, top.Y, Sng(static_cast<double>(top.X) + w), Sng(static_cast<double>(top.Y) + h)};
  r.FcsPts[1] = PaperZmn(PointXY{frame.Right, frame.Bottom});
  HGN_TRY(MoveToRow(t, r.dms));
  HGN_TRY(RectFieldRW(t, "CRect_", frame, true));
  // Computed from the final frame, so a placement copied from a template does not survive.
  const int16_t pos =
      PlacementIndexAt(margins, {PointXY{frame.Left, frame.Top}, PointXY{frame.Right, frame.Bottom}});
  return t.Write("Pos", pos);
}

// A picture's size is known only once its parts are built. The row is therefore saved with just
// its top-left corner, BuildPictureParts works from it, and the finished rectangle is read back
// for the placement and the selection points.
db::Status PictureKind(Reg& r) {
  ClickPointSet& cp = r.cp();
  if (r.erase()) r.call.band->RectFrame(cp[0], cp[1], kXorWhite);
  HGN_TRY_ASSIGN(const MarginFrame margins, LayerMargins(r));
  int16_t scale = 0;
  {
    HGN_TRY_ASSIGN(db::Recordset ly, OpenLayerRow(r.db, r.call.layer));
    HGN_TRY_ASSIGN(scale, ly.Int16("LayerScale"));
  }
  HGN_TRY_ASSIGN(db::Recordset t, r.db.OpenTable("Picture"));
  HGN_TRY_ASSIGN(r.dms, NewKindRow(r, t, kKindPicture, r.templ));
  r.FcsPts[0] = TopLeftOf(cp[0], cp[1]);
  const PointXY top = ZmnPaper(r.FcsPts[0]);
  HGN_TRY(EditNewRow(r, t, kKindPicture, r.templ));
  // Only a picture without a template gets a scale and a reference plane here; a copy keeps those
  // of its template.
  if (r.templ == 0) {
    HGN_TRY(t.Set("PicScale", scale));
    // The reference plane: the current plane, the first shown face of the
    // current solid, or the layer's first shown plane.
    int16_t ref = 0;
    if (r.curObj == kKindPlane) {
      ref = r.curDms;
    } else if (r.curObj == kKindSolid) {
      HGN_TRY_ASSIGN(db::Recordset list, r.db.OpenTable(SListTable(r.curDms)));
      HGN_TRY_ASSIGN(const int16_t first, SListFirstDisp(list));
      if (first > 0) {
        // Relies on SListFirstDisp leaving the list on the row it found. When no face is shown,
        // ref stays 0.
        HGN_TRY_ASSIGN(ref, list.Int16("Dms"));
      }
    } else {
      HGN_TRY_ASSIGN(ref, LayerFirstPlane(r.db, r.call.layer));
    }
    HGN_TRY(t.Set("PRef", ref));
    // With no plane found, PRef is stored as 0 and the view point is left alone.
    if (ref > 0) {
      PointXY view;
      HGN_TRY(PlanePtsGet(r.db, ref, view));
      HGN_TRY(SetPoint(t, "PA_", view));
    }
  }
  HGN_TRY(t.Set("PRect_Left", top.X));
  HGN_TRY(t.Set("PRect_Top", top.Y));
  // Placed where it was dropped: a placement copied from the template would
  // move it onto that placement when its parts are built.
  HGN_TRY(t.Set("Pos", 0));
  HGN_TRY(t.Update());
  HGN_TRY_ASSIGN(const int16_t data, t.Int16("PData"));
  HGN_TRY(BuildPictureParts(r.db, DataLayerOf(data, r.call.layer, r.call.layer), r.dms, margins));
  // The build ran after this recordset was last written, so the row is sought again before its
  // rectangle is read.
  HGN_TRY(MoveToRow(t, r.dms));
  FrameRect frame;
  HGN_TRY(RectFieldRW(t, "PRect_", frame, false));
  if (!r.call.FromMouse) {
    // Centred on the middle of the view.
    const float w = Sng(static_cast<double>(frame.Right) - frame.Left);
    const float h = Sng(static_cast<double>(frame.Bottom) - frame.Top);
    frame.Left = Sng(static_cast<double>(frame.Left) - w / 2.0);
    frame.Top = Sng(static_cast<double>(frame.Top) - h / 2.0);
    frame.Right = Sng(static_cast<double>(frame.Left) + w);
    frame.Bottom = Sng(static_cast<double>(frame.Top) + h);
    HGN_TRY(RectFieldRW(t, "PRect_", frame, true));
    r.FcsPts[0] = PaperZmn(PointXY{frame.Left, frame.Top});
  }
  const int16_t pos =
      PlacementIndexAt(margins, {PointXY{frame.Left, frame.Top}, PointXY{frame.Right, frame.Bottom}});
  // Replaces the 0 that was stored for the build, now that the final frame is known.
  HGN_TRY(t.Write("Pos", pos));
  r.FcsPts[1] = PaperZmn(PointXY{frame.Right, frame.Bottom});
  return db::Ok();
}

}  // namespace hgn::new_object_detail
