#include "render/path_objects.h"

#include <algorithm>
#include <optional>
#include <set>
#include <string>

#include <QImage>

#include "geometry/arcs.h"
#include "geometry/coords.h"
#include "geometry/lines.h"
#include "model/row_geometry.h"
#include "platform/gdi/painter_dc.h"
#include "render/fill_patterns.h"
#include "render/line_objects.h"
#include "render/object_rows.h"
#include "render/path_corners.h"
#include "render/primitives.h"

namespace hgn {

namespace {

std::string MemberListName(int32_t pathRow) { return "PList(" + std::to_string(pathRow) + ")"; }

gdi::PointL PixelOf(PointXY p) {
  RealToZmn(p);
  return gdi::PointL{PxX(p.X), PxY(p.Y)};
}

struct PathFields {
  int16_t BWidth = 0;
  int16_t PCStyle = 0;
  float PCSz = 0.0f;
  int16_t PBStyle = 0;
  gdi::Rgb PBColor = 0;
  int16_t PFStyle = 0;
  gdi::Rgb PFColor = 0;
};

db::Result<PathFields> ReadPathFields(db::Recordset& pathRs, int32_t row) {
  if (db::Status s = pathRs.MoveTo(row); !s.ok()) return s;
  FieldReader f(pathRs);
  PathFields p;
  p.BWidth = f.Int("BWidth");
  p.PCStyle = f.Int("PCStyle");
  p.PCSz = f.Single("PCSz");
  p.PBStyle = f.Int("PBStyle");
  p.PBColor = f.Long("PBColor");
  p.PFStyle = f.Int("PFStyle");
  p.PFColor = f.Long("PFColor");
  if (!f.status().ok()) return f.status();
  return p;
}

// Room kept around the drawing when outlines are cut to it, in pixels.
constexpr int32_t kViewRoom = 2048;

// The outline of one path as regions: the polygon with winding fill, and the
// polygon less the band that the border pen selected in the tracing device
// context covers along it.
struct OutlineRegions {
  std::optional<gdi::Region> outline;
  std::optional<gdi::Region> inner;
};

// An outline far larger than the drawing (a high magnification, a large
// scale) is cut to `view`, the part of the device that can show it: building
// regions costs in proportion to the pixels spanned. Inside the view the
// regions stay as they were.
OutlineRegions RegionsOf(gdi::Dc& tracing, const std::vector<gdi::PointL>& polygon,
                         const std::optional<gdi::RectI>& view) {
  OutlineRegions r;
  if (polygon.empty()) return r;
  const bool cut = view && !gdi::AllInside(polygon, *view);
  r.outline = gdi::Region::FromPolygonShown(polygon, gdi::PolyFill::Winding, view);
  // The band runs along the open line of points, not back to the first.
  const std::vector<std::vector<gdi::PointL>> pieces =
      cut ? gdi::ClipPolyline(polygon, *view) : std::vector<std::vector<gdi::PointL>>{polygon};
  tracing.BeginPath();
  for (const std::vector<gdi::PointL>& piece : pieces) {
    tracing.MoveTo(piece[0].x, piece[0].y);
    for (size_t i = 1; i < piece.size(); ++i) tracing.LineTo(piece[i].x, piece[i].y);
  }
  tracing.EndPath();
  if (tracing.WidenPath()) {
    if (std::optional<gdi::Region> band = tracing.PathToRegion())
      r.inner = gdi::Region::Combine(*r.outline, *band, gdi::RegionOp::Diff);
  } else {
    tracing.AbortPath();
  }
  return r;
}

// Everything one drawing of a path tree builds.
struct PathTree {
  PathRegionTable table;
  gdi::Region unionRegion;
  std::vector<PathMemberRef> members;
  std::set<int32_t> visited;  // paths already in the tree: the guard against cycles
  std::optional<gdi::RectI> view;  // where regions are needed, or everywhere
};

db::Status AddPathEntry(gdi::Dc& tracing, db::Recordset& lineRs, db::Recordset& arcRs,
                        db::Database& db, int32_t pathRow, int16_t cornerStyle, float cornerSize, PathTree& tree,
                        std::vector<int32_t>& nested) {
  std::vector<gdi::PointL> polygon;
  const std::string name = MemberListName(pathRow);
  if (db.TableExists(name)) {
    auto list = db.OpenTable(name);
    if (!list.ok()) return list.status();
    if (db::Status s = PathOutlinePoints(*list, lineRs, arcRs, db, pathRow, cornerStyle, cornerSize, polygon,
                                         tree.members);
        !s.ok())
      return s;
    if (db::Status s = list->MoveFirst(); !s.ok()) return s;
    for (; !list->Eof(); (void)list->MoveNext()) {
      FieldReader f(*list);
      const int16_t obj = f.Int("Obj");
      const int16_t dms = f.Int("Dms");
      const bool disp = f.Bool("Disp");
      if (!f.status().ok()) return f.status();
      if (obj == 4 && disp) nested.push_back(dms);
    }
  }
  const OutlineRegions r = RegionsOf(tracing, polygon, tree.view);
  tree.table.Outline.push_back(r.outline);
  tree.table.Inner.push_back(r.inner);
  tree.table.Row.push_back(r.outline ? pathRow : 0);
  if (r.outline) tree.unionRegion = gdi::Region::Combine(tree.unionRegion, *r.outline, gdi::RegionOp::Or);
  return db::Ok();
}

// The nested path and, depth first, the paths nested in it.
db::Status NestedPathRegions(gdi::Dc& tracing, db::Recordset& pathRs, db::Recordset& lineRs, db::Recordset& arcRs,
                             db::Database& db, int32_t pathRow, PathTree& tree) {
  if (!tree.visited.insert(pathRow).second) return db::Ok();  // already in the tree
  auto fields = ReadPathFields(pathRs, pathRow);
  if (!fields.ok()) return fields.status();
  std::vector<int32_t> nested;
  if (db::Status s =
          AddPathEntry(tracing, lineRs, arcRs, db, pathRow, fields->PCStyle, fields->PCSz, tree, nested);
      !s.ok())
    return s;
  for (int32_t child : nested)
    if (db::Status s = NestedPathRegions(tracing, pathRs, lineRs, arcRs, db, child, tree); !s.ok()) return s;
  return db::Ok();
}

void Widen(std::array<PointXY, 2>& box, const std::array<PointXY, 2>& more) {
  box[0].X = std::min(box[0].X, more[0].X);
  box[0].Y = std::max(box[0].Y, more[0].Y);
  box[1].X = std::max(box[1].X, more[1].X);
  box[1].Y = std::min(box[1].Y, more[1].Y);
}

PointXY TurnAbout(const PointXY& base, const PointXY& p, float angle) {
  PointXY out;
  PtRotateN(base, PointXY{Sng(static_cast<double>(p.X) - base.X), Sng(static_cast<double>(p.Y) - base.Y)}, -angle,
            out);
  return out;
}

// The half of a fillet that the outline takes at end `end` of a line whose
// tangent point is `tangent`: from the tangent point to the fillet's midpoint
// at the line's end 2, from the midpoint to the tangent point at its end 1.
// The corner piece of the line lies so only where the corner turns
// counter-clockwise; where it turns clockwise the piece lies on the other
// line's side, and the outline takes the mirrored half instead, so that it
// runs along the chain and does not cross itself at the corner.
void FilletHalfAlongChain(ArcRecord& corner, const PointXY& tangent, int16_t end) {
  // Axis (centre to midpoint) and centre to tangent point, Y turned upward.
  const double ax = static_cast<double>(corner[1].X) - corner[0].X;
  const double ay = static_cast<double>(corner[0].Y) - corner[1].Y;
  const double tx = static_cast<double>(tangent.X) - corner[0].X;
  const double ty = static_cast<double>(corner[0].Y) - tangent.Y;
  const double side = ax * ty - ay * tx;  // > 0: the tangent point lies counter-clockwise of the axis
  if (end == 2 && side > 0) {
    corner[2] = PointXY{0.0f, -corner[2].X};  // from the tangent point at +g back to the midpoint
    corner[3].Y = 1.0f;
  } else if (end == 1 && side < 0) {
    corner[2] = PointXY{-corner[2].Y, 0.0f};  // from the midpoint back to the tangent point at -g
    corner[3].Y = 1.0f;
  }
}

}  // namespace

db::Status PathOutlinePoints(db::Recordset& memberList, db::Recordset& lineRs, db::Recordset& arcRs,
                             db::Database& db, int32_t pathRow, int16_t cornerStyle, float cornerSize,
                             std::vector<gdi::PointL>& polygon, std::vector<PathMemberRef>& members) {
  if (db::Status s = memberList.MoveFirst(); !s.ok()) return s;
  for (; !memberList.Eof(); (void)memberList.MoveNext()) {
    FieldReader m(memberList);
    const int16_t obj = m.Int("Obj");
    const int16_t dms = m.Int("Dms");
    const bool disp = m.Bool("Disp");
    if (!m.status().ok()) return m.status();
    if (!disp) continue;
    if (obj == 2) {
      members.push_back(PathMemberRef{pathRow, 2, dms});
      if (db::Status s = lineRs.MoveTo(dms); !s.ok()) return s;
      FieldReader f(lineRs);
      const std::array<PointXY, 2> ends = {f.Point("Pt(1)"), f.Point("Pt(2)")};
      if (!f.status().ok()) return f.status();
      for (int16_t end = 1; end <= 2; ++end) {
        if (cornerStyle < 1) {
          polygon.push_back(PixelOf(ends[static_cast<size_t>(end - 1)]));
          continue;
        }
        PointXY point;
        ArcRecord corner;
        if (db::Status s = PathCornerPoints(db, dms, end, pathRow, cornerStyle, cornerSize, point, corner); !s.ok())
          return s;
        if (corner[3].X != 0.0f) {
          corner[3].Y = 0.0f;
          FilletHalfAlongChain(corner, point, end);
          ArcOutlinePoints(corner, polygon);
        } else {
          polygon.push_back(gdi::PointL{PxX(corner[1].X), PxY(corner[1].Y)});
        }
      }
    } else if (obj == 3) {
      members.push_back(PathMemberRef{pathRow, 3, dms});
      if (db::Status s = arcRs.MoveTo(dms); !s.ok()) return s;
      FieldReader f(arcRs);
      ArcRecord rec = {f.Point("At(1)"), f.Point("At(2)"), f.Point("At(3)"), f.Point("At(4)")};
      const int16_t route = f.Int("PathRoute");
      if (!f.status().ok()) return f.status();
      RealToZmn(rec[0]);
      RealToZmn(rec[1]);
      rec[3].Y = static_cast<float>(route);
      ArcOutlinePoints(rec, polygon);
    }
  }
  return db::Ok();
}

db::Result<float> PathMemberDirection(db::Recordset& lineRs, db::Recordset& arcRs, int16_t kind, int32_t row,
                                      PointXY& base) {
  if (kind != 2 && kind != 3) return 0.0f;
  db::Recordset& rs = kind == 2 ? lineRs : arcRs;
  if (db::Status s = rs.MoveTo(row); !s.ok()) return s;
  FieldReader f(rs);
  const PointXY a = f.Point(kind == 2 ? "Pt(1)" : "At(1)");
  const PointXY b = f.Point(kind == 2 ? "Pt(2)" : "At(2)");
  if (!f.status().ok()) return f.status();
  base = a;
  return VecNormalAngle(Sng(static_cast<double>(b.X) - a.X), Sng(static_cast<double>(b.Y) - a.Y));
}

db::Status MemberExtentTurned(db::Recordset& lineRs, db::Recordset& arcRs, int16_t kind, int32_t row, float angle,
                              const PointXY& base, std::array<PointXY, 2>& box) {
  if (kind == 2) {
    if (db::Status s = lineRs.MoveTo(row); !s.ok()) return s;
    FieldReader f(lineRs);
    const PointXY a = TurnAbout(base, f.Point("Pt(1)"), angle);
    const PointXY b = TurnAbout(base, f.Point("Pt(2)"), angle);
    if (!f.status().ok()) return f.status();
    box[0] = PointXY{std::min(a.X, b.X), std::max(a.Y, b.Y)};
    box[1] = PointXY{std::max(a.X, b.X), std::min(a.Y, b.Y)};
  } else if (kind == 3) {
    if (db::Status s = arcRs.MoveTo(row); !s.ok()) return s;
    FieldReader f(arcRs);
    ArcAt arc = {f.Point("At(1)"), f.Point("At(2)"), f.Point("At(3)"), f.Point("At(4)")};
    if (!f.status().ok()) return f.status();
    arc[0] = TurnAbout(base, arc[0], angle);
    arc[1] = TurnAbout(base, arc[1], angle);
    // The box of the turned arc itself, not of its whole ellipse.
    const FrameRect r = ArcRectGet(arc);
    box[0] = PointXY{std::min(r.Left, r.Right), std::max(r.Top, r.Bottom)};
    box[1] = PointXY{std::max(r.Left, r.Right), std::min(r.Top, r.Bottom)};
  }
  return db::Ok();
}

db::Status MembersExtentTurned(db::Recordset& lineRs, db::Recordset& arcRs, const std::vector<PathMemberRef>& members,
                               float angle, const PointXY& base, std::array<PointXY, 2>& box) {
  for (size_t i = 1; i < members.size(); ++i) {
    std::array<PointXY, 2> more = box;
    if (db::Status s = MemberExtentTurned(lineRs, arcRs, members[i].Kind, members[i].Row, angle, base, more); !s.ok())
      return s;
    Widen(box, more);
  }
  return db::Ok();
}

db::Status DrawPathMembers(gdi::Dc& dc, db::Recordset& pathRs, db::Recordset& lineRs, db::Recordset& arcRs,
                           db::Database& db, int32_t pathRow, const std::vector<PathMemberRef>& members,
                           bool colorFlag, const RenderServices& services) {
  DrawReport report;
  for (const PathMemberRef& m : members) {
    if (pathRow >= 0 && m.Path != pathRow) continue;
    if (m.Kind == 2) {
      if (db::Status s = lineRs.MoveTo(m.Row); !s.ok()) {
        report.Note(s);
        continue;
      }
      auto grp = lineRs.Int16("Grp");
      if (!grp.ok()) {
        report.Note(grp.status());
        continue;
      }
      int16_t cs = 0;
      float sz = 0.0f;
      if (*grp >= 1) {
        auto owner = ReadPathFields(pathRs, *grp);
        report.Note(owner.status());
        if (owner.ok()) {
          cs = owner->PCStyle;
          sz = owner->PCSz;
        }
        if (db::Status s = lineRs.MoveTo(m.Row); !s.ok()) {
          report.Note(s);
          continue;
        }
      }
      report.Note(DrawLineObj(dc, lineRs, db, m.Row, cs, sz, colorFlag, services));
    } else if (m.Kind == 3) {
      if (db::Status s = arcRs.MoveTo(m.Row); !s.ok()) {
        report.Note(s);
        continue;
      }
      report.Note(DrawArcObj(dc, arcRs, db, colorFlag));
    }
  }
  return report.status();
}

db::Status ErasePathMembers(gdi::Dc& dc, db::Recordset& pathRs, db::Recordset& lineRs, db::Recordset& arcRs,
                            db::Database& db, const std::vector<PathMemberRef>& members,
                            const RenderServices& services) {
  return DrawPathMembers(dc, pathRs, lineRs, arcRs, db, -1, members, false, services);
}

db::Status DrawPathObj(gdi::Dc& dc, const gdi::Region& margin, db::Recordset& pathRs, db::Recordset& lineRs,
                       db::Recordset& arcRs, db::Database& db, int32_t row, bool colorFlag,
                       const RenderServices& services) {
  auto read = ReadPathFields(pathRs, row);
  if (!read.ok()) return read.status();
  const PathFields path = *read;
  DrawReport report;

  // The outlines are traced and widened on a scratch raster of their own:
  // regions are sets of device pixels and serve any target, a recording too.
  QImage scratch(1, 1, QImage::Format_RGB32);
  gdi::ImageDc tracing(scratch);
  const ConvState& c = Conv();
  const int32_t band = c.PenScale <= 1.0f ? (path.BWidth - 1) / 3 + 1 : path.BWidth;
  tracing.SelectPen(gdi::SolidPen(std::max(1, band), Color16(0)));

  PathTree tree;
  tree.visited.insert(row);
  // What can show: the margin and the target's clip, with room for the band
  // and for drawing just outside them.
  std::optional<gdi::RectI> view;
  const auto take = [&view](const gdi::RectI& b) {
    if (b.right <= b.left || b.bottom <= b.top) return;
    view = view ? gdi::RectI{std::min(view->left, b.left), std::min(view->top, b.top), std::max(view->right, b.right),
                             std::max(view->bottom, b.bottom)}
                : b;
  };
  take(margin.Bounds());
  if (const std::optional<gdi::Region> clip = dc.GetClipRgn()) take(clip->Bounds());
  if (view) tree.view = gdi::Inflated(*view, kViewRoom + 2 * std::max(1, band));
  std::vector<int32_t> nested;
  report.Note(AddPathEntry(tracing, lineRs, arcRs, db, row, path.PCStyle, path.PCSz, tree, nested));
  for (int32_t child : nested) report.Note(NestedPathRegions(tracing, pathRs, lineRs, arcRs, db, child, tree));
  const bool hasNested = tree.table.Row.size() > 1;

  if (colorFlag) {
    if (path.PBStyle == 1) dc.FillRgn(tree.unionRegion, gdi::SolidBrush(path.PBColor));
    if (path.PFStyle > 0 && !tree.members.empty()) {
      PointXY base;
      auto angle = PathMemberDirection(lineRs, arcRs, tree.members[0].Kind, tree.members[0].Row, base);
      std::array<PointXY, 2> box{};
      db::Status s = angle.status();
      if (angle.ok()) s = MemberExtentTurned(lineRs, arcRs, tree.members[0].Kind, tree.members[0].Row, *angle, base, box);
      if (s.ok()) s = MembersExtentTurned(lineRs, arcRs, tree.members, *angle, base, box);
      report.Note(s);
      if (s.ok()) {
        const gdi::Region area = gdi::Region::Combine(tree.unionRegion, margin, gdi::RegionOp::And);
        dc.SelectClipRgn(&area);
        RealToZmn(base);
        RealToZmn(box[0]);
        RealToZmn(box[1]);
        DrawFillPattern(dc, *angle, base, box, path.PFStyle, path.PFColor);
        dc.SelectClipRgn(&margin);
      }
    }
  } else {
    if (path.PBStyle == 1 || path.PFStyle > 0) dc.FillRgn(tree.unionRegion, gdi::SolidBrush(Color16(15)));
    report.Note(ErasePathMembers(dc, pathRs, lineRs, arcRs, db, tree.members, services));
  }

  if (colorFlag) {
    if (hasNested) {
      for (size_t i = 0; i < tree.table.Row.size(); ++i) {
        if (!tree.table.Outline[i]) continue;
        // The margin less the inside of every other path of the tree.
        gdi::Region others;
        for (size_t j = 0; j < tree.table.Inner.size(); ++j)
          if (j != i && tree.table.Inner[j])
            others = gdi::Region::Combine(others, *tree.table.Inner[j], gdi::RegionOp::Or);
        const gdi::Region clip = gdi::Region::Combine(margin, others, gdi::RegionOp::Diff);
        if (clip.IsEmpty()) continue;
        dc.SelectClipRgn(&clip);
        report.Note(DrawPathMembers(dc, pathRs, lineRs, arcRs, db, tree.table.Row[i], tree.members, true, services));
      }
      dc.SelectClipRgn(&margin);
    } else {
      report.Note(DrawPathMembers(dc, pathRs, lineRs, arcRs, db, row, tree.members, true, services));
    }
  }
  report.Note(pathRs.MoveTo(row));
  return report.status();
}

}  // namespace hgn
