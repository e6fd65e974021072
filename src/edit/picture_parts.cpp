/*
 * Turns the faces of one data layer into the painted parts of a picture and sizes the picture's
 * frame to hold them. BuildPictureParts reads the picture's row, collects the faces in plan,
 * projects them, adds walls along the site outline, centres the result, orders it and then writes
 * the parts and the frame. The caption is measured first, while the caller's conversion state
 * still applies, because the overlay sets a state of its own. PicturePartsRefresh lists the shown
 * pictures that lack a part table and runs the same build on them.
 */
#include "edit/picture_parts.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/coords.h"
#include "geometry/faces.h"
#include "geometry/part_overlay.h"
#include "geometry/value_texts.h"
#include "model/part_tables.h"
#include "model/query_support.h"
#include "model/row_geometry.h"
#include "model/rowaccess.h"
#include "model/site_rules.h"
#include "regulation/ground_level.h"
#include "render/page_text.h"

namespace hgn {

using model_detail::CheckLayer;
using model_detail::MoveToRow;

namespace {

constexpr int16_t kSiteKind = 5;
constexpr int16_t kPlaneKind = 7;
constexpr int16_t kWallKind = 12;

// Corners 1 to 4 seen from the view: (right, up, toward the viewer).
void Project(const PointXY& view, PartRow& p) {
  // The fifth point, the centroid, is left alone here, so the caller has to set it from the
  // projected corners afterwards.
  for (size_t k = 0; k < 4; ++k) {
    PointXYZ q{p.Pt[k].X, p.Pt[k].Y, p.Zp[k]};
    PtViewProject(view, q);
    p.Pt[k] = PointXY{q.X, q.Y};
    p.Zp[k] = q.Z;
  }
}

// The caption's width on the paper, 0 without a font.
float CaptionWidth(const FontRec& font, const QString& cap, int16_t scale) {
  const ConvState& c = Conv();
  const std::optional<gdi::LogFont> lf = MakePageFont(font, 0.0f, c.PaperH);
  // DevExtX is the divisor below, so 0 must leave here as well as a missing font.
  if (!lf || c.DevExtX == 0) return 0.0f;
  const QString scaleText = ScaleText(scale);
  const QString text = cap.isEmpty() ? scaleText : cap + QStringLiteral("   ") + scaleText;
  int32_t length = 0;
  gdi::SizeL extent;
  TextExtentZmn(text, length, extent, *lf);
  // The text's share of the device width becomes the same share of the paper width: a share of
  // 0.25 on paper 420 wide gives 105.
  return Sng(static_cast<double>(extent.cx) * c.DeviceTpp.X / c.DevExtX * c.PaperW);
}

}  // namespace

FontRec PictureCaptionFont() {
  FontRec f;
  f.Fn = QStringLiteral("ＭＳ Ｐゴシック");
  f.Sz = 10.5f;
  return f;
}

db::Status BuildPictureParts(db::Database& db, int16_t layer, int32_t pictureRow, const MarginFrame& margins,
                             const FontRec& font) {
  HGN_TRY(CheckLayer(layer));
  HGN_TRY_ASSIGN(db::Recordset pic, db.OpenTable("Picture"));
  HGN_TRY(MoveToRow(pic, pictureRow));
  HGN_TRY_ASSIGN(const float paX, pic.Single("PA_X"));
  HGN_TRY_ASSIGN(const float paY, pic.Single("PA_Y"));
  HGN_TRY_ASSIGN(const int16_t pRef, pic.Int16("PRef"));
  HGN_TRY_ASSIGN(int16_t scale, pic.Int16("PicScale"));
  HGN_TRY_ASSIGN(const QString cap, pic.Text("Cap"));
  HGN_TRY_ASSIGN(const int16_t pos, pic.Int16("Pos"));
  FrameRect frame;
  HGN_TRY(RectFieldRW(pic, "PRect_", frame, false));
  // A scale of 0 or below from damaged data would divide by zero.
  scale = std::max<int16_t>(scale, 1);
  const PointXY view{paX, paY};

  // The faces of the data layer, as in plan, then projected.
  std::vector<PartRow> parts;
  std::vector<int16_t> styles;
  HGN_TRY(CollectLayerParts(db, layer, parts, styles));
  float refTop = 0.0f, highest = 0.0f;
  for (PartRow& p : parts) {
    // The tops must be taken before Project, which overwrites Zp with the depth toward the viewer.
    if (p.Knd == kPlaneKind) {
      const float top = std::max({p.Zp[0], p.Zp[1], p.Zp[2], p.Zp[3]});
      if (p.Dms == pRef) refTop = std::max(0.0f, top);
      highest = std::max(highest, top);
    }
    Project(view, p);
    if (p.Knd == kSiteKind) {
      p.DStyle = {1, 2, 3, 0};  // every side of a site piece shows in a picture
      // A site piece is a triangle, so the fourth corner repeats the first and the centroid is
      // formed from three corners.
      p.Pt[3] = p.Pt[0];
      p.Zp[3] = p.Zp[0];
      TriCentroidVal(TriPts{p.Pt[0], p.Pt[1], p.Pt[2]}, TriVals{p.Zp[0], p.Zp[1], p.Zp[2]}, p.Pt[4], p.Zp[4]);
    } else {
      PartCentroidSet(p);
    }
  }
  // A wall under every raised stretch of the site outline.
  HGN_TRY_ASSIGN(const auto loops, SiteOutlineLoops(db, layer));
  int16_t wall = 0;
  for (const std::vector<PointXYZ>& loop : loops) {
    if (loop.size() < 2) continue;
    // The modulo closes the loop: with four points the last stretch runs from point 3 back to
    // point 0.
    for (size_t i = 0; i < loop.size(); ++i) {
      const PointXYZ& b = loop[i];
      const PointXYZ& c = loop[(i + 1) % loop.size()];
      if (!(b.Z > 0.1f || c.Z > 0.1f)) continue;
      PartRow w;
      w.Knd = kWallKind;
      w.Dms = ++wall;
      // Corners run along the bottom from b to c and back along the top. With b at 0 and c at 500
      // the heights are 0, 0, 500, 0, so the wall narrows to a triangle.
      w.Pt = {PointXY{b.X, b.Y}, PointXY{c.X, c.Y}, PointXY{c.X, c.Y}, PointXY{b.X, b.Y}, PointXY{}};
      w.Zp = {0.0f, 0.0f, c.Z, b.Z, 0.0f};
      w.DStyle = {1, 2, 3, 4};
      Project(view, w);
      PartCentroidSet(w);
      parts.push_back(w);
      // styles runs parallel to parts, and both go to OverlayParts, so each added part needs its
      // style here.
      styles.push_back(1);
    }
  }

  float width = CaptionWidth(font, cap, scale);
  if (parts.empty()) {
    frame.Right = Sng(static_cast<double>(frame.Left) + width + 10);
    frame.Bottom = frame.Top + 10;
  } else {
    float minX = parts[0].Pt[0].X, maxX = minX, minY = parts[0].Pt[0].Y, maxY = minY, minZ = parts[0].Zp[0];
    for (const PartRow& p : parts) {
      for (size_t k = 0; k < 4; ++k) {
        minX = std::min(minX, p.Pt[k].X);
        maxX = std::max(maxX, p.Pt[k].X);
        minY = std::min(minY, p.Pt[k].Y);
        maxY = std::max(maxY, p.Pt[k].Y);
        minZ = std::min(minZ, p.Zp[k]);
      }
    }
    const PointXY centre{Sng((static_cast<double>(minX) + maxX) / 2), Sng((static_cast<double>(minY) + maxY) / 2)};
    // The centre of the extents moves to the origin and the smallest depth to 0. The centroid has
    // to shift with the corners, and the plane terms come last because they depend on the shifted
    // points.
    for (PartRow& p : parts) {
      for (size_t k = 0; k < 5; ++k) {
        p.Pt[k] = PointXY{Sng(static_cast<double>(p.Pt[k].X) - centre.X), Sng(static_cast<double>(p.Pt[k].Y) - centre.Y)};
        p.Zp[k] = Sng(static_cast<double>(p.Zp[k]) - minZ);
      }
      (void)FacePlane(p.Pt, p.Zp, p.a, p.d);
    }
    // Real size over scale is paper size: 12000 wide at scale 100 takes 120, unless the caption is
    // wider.
    width = std::max(width, Sng(std::fabs(static_cast<double>(maxX) - minX) / scale));
    float room = 0.0f;
    // Room at the side is added only for a view with PA_X near 0 and a reference plane above the
    // ground. It is 24 when another plane rises more than 0.1 above the reference, otherwise 10,
    // and 10 more for a positive GL.
    if (std::fabs(paX) < 0.01f && pRef > 0 && refTop > 0.01f) {
      room = highest - refTop > 0.1f ? 24.0f : 10.0f;
      HGN_TRY_ASSIGN(db::Recordset lr, db.OpenTable("Layer"));
      HGN_TRY(MoveToRow(lr, layer - 1));
      HGN_TRY_ASSIGN(const bool changed, lr.Bool("GLCng"));
      if (changed) {
        HGN_TRY(GroundLevelCalc(db, layer));
        // The calculation may have changed the row, so it is looked up again before GL is read.
        HGN_TRY(MoveToRow(lr, layer - 1));
      }
      HGN_TRY_ASSIGN(const float gl, lr.Single("GL"));
      if (gl > 0) room += 10;
    }
    // With Left 20, width 120 and room 24 the right edge is 20 + 5 + 120 + 24 + 5 = 174.
    frame.Right = Sng(static_cast<double>(frame.Left) + 5 + width + room + 5);
    const double height = std::fabs(static_cast<double>(maxY) - minY) / scale;
    frame.Bottom = Sng(height > 0 ? frame.Top + height + 15 : frame.Top + 10.0);
    // Only a picture that shows something goes to its fixed placement; an
    // empty one keeps its corner.
    if (pos > 0) {
      PointXY at{frame.Left, frame.Top};
      PlacePosGet(margins, pos, {PointXY{frame.Left, frame.Top}, PointXY{frame.Right, frame.Bottom}}, at);
      // The size is taken before the frame is replaced, so placing the picture moves it without
      // resizing it.
      const float w = frame.Right - frame.Left, h = frame.Bottom - frame.Top;
      frame = FrameRect{at.X, at.Y, at.X + w, at.Y + h};
    }
  }
  if (parts.size() > 1) {
    // The guard limits the changed conversion state to this block. A single part has nothing to be
    // ordered against and skips it.
    ConvStateGuard guard;
    HGN_TRY(CanonicalConvSet(db, layer));
    Conv().LayerScale = scale;
    const PartRegionAroundOrigin around;
    parts = OverlayParts(parts, styles);
  }
  HGN_TRY(WritePartRows(db, PartTable(pictureRow), parts));
  HGN_TRY(MoveToRow(pic, pictureRow));
  return RectFieldRW(pic, "PRect_", frame, true);
}

db::Result<int> PicturePartsRefresh(db::Database& db, const FontRec& font) {
  struct Pic {
    int32_t row;
    int16_t data, owner;
  };
  std::vector<Pic> pics;
  {
    // The block ends this recordset before the builds below open the Picture table for themselves.
    HGN_TRY_ASSIGN(db::Recordset rs, db.OpenTable("Picture"));
    HGN_TRY(rs.MoveFirst());
    for (int32_t pos = 0; !rs.Eof(); ++pos) {
      // pos must advance with each row, skipped or not, because the row number names the part
      // table. Row 0 is passed over.
      if (pos > 0 && !db.TableExists(PartTable(pos))) {
        HGN_TRY_ASSIGN(const bool disp, rs.Bool("Disp"));
        HGN_TRY_ASSIGN(const int16_t data, rs.Int16("PData"));
        HGN_TRY_ASSIGN(const int16_t owner, rs.Int16("LayerNo"));
        if (disp && data >= 1 && data <= 10 && owner >= 1 && owner <= 10) pics.push_back(Pic{pos, data, owner});
      }
      HGN_TRY(rs.MoveNext());
    }
  }
  if (pics.empty()) return 0;
  HGN_TRY_ASSIGN(db::Recordset layers, db.OpenTable("Layer"));
  for (const Pic& p : pics) {
    // Margins come from the layer the picture is placed on, while the faces come from p.data; the
    // two can differ.
    HGN_TRY(MoveToRow(layers, p.owner - 1));
    FrameRect m;
    HGN_TRY(RectFieldRW(layers, "Merge", m, false));
    HGN_TRY(BuildPictureParts(db, p.data, p.row, MarginFrame{m.Left, m.Top, m.Right, m.Bottom}, font));
  }
  return static_cast<int>(pics.size());
}

}  // namespace hgn
