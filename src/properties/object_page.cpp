/*
 * Builds the text rows of the property grid for one layer or one drawn object. For objects,
 * ObjectPageFill and ObjectPageValues both go through KindPage, which opens the kind's table,
 * wraps the record in a Row and lets one page function append caption and value pairs to a
 * PageRows in a fixed order. Values that need another table get an empty row first, which Replace
 * fills after the kind table is closed. ObjectPageValues hands the values out in that order, while
 * ObjectPageFill looks them up by caption, so a caption here must match its grid definition
 * exactly.
 */
#include "properties/object_page.h"

#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "edit/groups.h"
#include "geometry/lines.h"
#include "geometry/numbers.h"
#include "geometry/value_texts.h"
#include "model/rowaccess.h"
#include "model/tables.h"
#include "platform/db/names.h"
#include "platform/db/try.h"

namespace hgn {

namespace {

// NaN and both infinities become 0, so a degenerate shape shows 0 in the grid instead of a text
// such as nan.
float Finite(float x) { return std::isfinite(x) ? x : 0.0f; }

// Works in plan only, heights are ignored: from (0, 0) to (3, 4) it gives 5. If the squares
// overflow to infinity the result is 0.
float PlanLen(const PointXY& a, const PointXY& b) {
  return Finite(std::sqrt((b.X - a.X) * (b.X - a.X) + (b.Y - a.Y) * (b.Y - a.Y)));
}

// The order of the points matters: the angle is taken from a towards b, and swapping them negates
// both differences.
float AzimuthDeg(const PointXY& a, const PointXY& b) { return GridDeg(VecNormalAngle(b.X - a.X, b.Y - a.Y)); }

// The values of one page by caption, in fill order.
struct PageRows {
  // A vector of pairs and not a map, because ObjectPageValues returns the values in the order in
  // which they were added.
  std::vector<std::pair<QString, QString>> rows;
  void Add(const QString& caption, const QString& value) { rows.emplace_back(caption, value); }
  void Num(const QString& caption, float v) { Add(caption, FmtNum(Finite(v))); }
};

QString BoolText(bool v) { return v ? QStringLiteral("True") : QStringLiteral("False"); }

// Readers of the current row of a kind table.
struct Row {
  // Row only borrows the recordset, the output and the lists, so all three must outlive it. It
  // never moves the recordset: each reader takes the record on which OpenAt left it. A reader that
  // fails returns before Add, so a failed field leaves no half-made row behind.
  db::Recordset& rs;
  PageRows& out;
  const ValueListProvider& lists;

  db::Status Text(const char* caption, std::string_view field) {
    HGN_TRY_ASSIGN(const QString v, rs.Text(field));
    out.Add(QString::fromUtf8(caption), v);
    return db::Ok();
  }
  db::Status Int(const char* caption, std::string_view field) {
    HGN_TRY_ASSIGN(const int16_t v, rs.Int16(field));
    out.Add(QString::fromUtf8(caption), QString::number(v));
    return db::Ok();
  }
  db::Status Bool(const char* caption, std::string_view field) {
    HGN_TRY_ASSIGN(const bool v, rs.Bool(field));
    out.Add(QString::fromUtf8(caption), BoolText(v));
    return db::Ok();
  }
  db::Status Num(const char* caption, std::string_view field) {
    HGN_TRY_ASSIGN(const float v, rs.Single(field));
    out.Num(QString::fromUtf8(caption), v);
    return db::Ok();
  }
  // A coded row whose value list has the caption's name.
  db::Status Coded(const char* caption, std::string_view field) {
    // The caption is used twice, as the row's name and as the key of the value list. Renaming a
    // caption therefore also changes which list decodes the number.
    HGN_TRY_ASSIGN(const int16_t v, rs.Int16(field));
    out.Add(QString::fromUtf8(caption), ValueListText(lists, QString::fromUtf8(caption), v));
    return db::Ok();
  }
  // A colour row and its swatch.
  db::Status Colour(const char* caption, std::string_view field, GridSwatch& swatch) {
    HGN_TRY_ASSIGN(const int32_t v, rs.Long(field));
    // The used flag is set even when the colour read is white, since white is also the default of
    // an unused swatch and the colour alone could not tell the two apart.
    swatch = GridSwatch{v, true};
    out.Add(QString::fromUtf8(caption), HexColorText(v));
    return db::Ok();
  }
  // Field numbers start at 1, so k = 1 reads Pt(1)_X and Pt(1)_Y. Callers that keep the points in
  // an array store point k at index k - 1.
  db::Result<PointXY> Pt(int k) {
    HGN_TRY_ASSIGN(const float x, rs.Single(db::Name("Pt(", k, ")_X")));
    HGN_TRY_ASSIGN(const float y, rs.Single(db::Name("Pt(", k, ")_Y")));
    return PointXY{x, y};
  }
  db::Result<float> Z(int k) { return rs.Single(db::Indexed("Zp", k)); }
};

// The position counts from 0. Layer callers pass the layer number less 1, while kind tables take
// the row number as it is, because their row 0 is the template row.
db::Result<db::Recordset> OpenAt(db::Database& work, const std::string& table, int64_t pos) {
  HGN_TRY_ASSIGN(db::Recordset rs, work.OpenTable(table));
  HGN_TRY(rs.MoveTo(pos));
  return rs;
}

// "現在のﾚｲﾔ" for the shown layer, else the name of layer n.
db::Result<QString> LayerRefText(db::Database& work, int16_t layer, int16_t n) {
  // The shown layer is answered before the range test and without opening a table.
  if (n == layer) return QStringLiteral("現在のﾚｲﾔ");
  // A number outside 1 to 10 gives an empty text and not a failure, so an object whose data layer
  // is 0 still gets its page.
  if (n < 1 || n > 10) return QString();
  HGN_TRY_ASSIGN(db::Recordset rs, OpenAt(work, "Layer", n - 1));
  return rs.Text("LayerName");
}

db::Status LayerPage(ObjectPageContext& c, int16_t layer, PageRows& out) {
  // Layer numbers start at 1 and record positions at 0, so layer 3 is read at position 2. The
  // layer number is not checked here and must be 1 or more.
  HGN_TRY_ASSIGN(db::Recordset rs, OpenAt(c.work, "Layer", layer - 1));
  Row r{rs, out, c.lists};
  HGN_TRY(r.Text("(ﾚｲﾔ名)", "LayerName"));
  HGN_TRY(r.Num("Azimuth [deg]", "Azimuth"));
  HGN_TRY(r.Coded("Calculation", "Calculation"));
  HGN_TRY(r.Bool("CornerLabelDisp", "GpDsp"));
  HGN_TRY(r.Bool("DispInPlot", "PSzDsp"));
  // A fixed text: this row stands for a list and has no single stored value to show.
  out.Add(QStringLiteral("DispLayer"), QStringLiteral("(ﾘｽﾄ)"));
  HGN_TRY(r.Text("DrawingName", "DrawingName"));
  HGN_TRY(r.Text("DrawingNo", "DrawingNo"));
  HGN_TRY_ASSIGN(const int16_t interval, rs.Int16("MsInterval"));
  out.Add(QStringLiteral("Interval"), ValueListText(c.lists, QStringLiteral("Interval"), interval));
  for (const char* f : {"MergeBottom", "MergeLeft", "MergeRight", "MergeTop"}) HGN_TRY(r.Num(f, f));
  HGN_TRY(r.Bool("OriginCenter", "OriginCenter"));
  HGN_TRY(r.Num("OriginLeft", "OriginLeft"));
  HGN_TRY(r.Num("OriginTop", "OriginTop"));
  HGN_TRY(r.Bool("OriginVisible", "OriginVisible"));
  HGN_TRY_ASSIGN(const int16_t scale, rs.Int16("LayerScale"));
  out.Add(QStringLiteral("Scale"), ScaleText(scale));
  HGN_TRY_ASSIGN(const int16_t zoom, rs.Int16("LayerZoom"));
  // Keeps the index inside the eight entries of zoomSteps. A stored zoom of 12 reads entry 7, yet
  // ZoomText still receives the 12 itself; a negative zoom is treated the same way.
  const int16_t step = zoom >= 0 && zoom <= 7 ? zoom : int16_t{7};
  out.Add(QStringLiteral("Zoom"), ZoomText(c.zoomSteps[static_cast<size_t>(step)], zoom, true));
  return db::Ok();
}

db::Status CompassPage(Row& r, GridSwatches& sw) {
  HGN_TRY(r.Text("(ｵﾌﾞｼﾞｪｸﾄ名)", "ObjName"));
  HGN_TRY(r.Colour("BorderColor", "CColor", sw[0]));
  HGN_TRY(r.Num("CenterLeft", "Pt_X"));
  HGN_TRY(r.Num("CenterTop", "Pt_Y"));
  HGN_TRY(r.Coded("DispStyle", "CStyle"));
  HGN_TRY(r.Text("Font", "Fn"));
  HGN_TRY(r.Int("Index", "ObjIndex"));
  HGN_TRY(r.Coded("Indication", "Cap"));
  return r.Num("Length", "CLeng");
}

db::Status LinePage(Row& r, GridSwatches& sw) {
  // Both points are read before the first row is added, because azimuth, centre and length are not
  // read from fields of their own but worked out from the points, and their rows lie scattered
  // through the page.
  HGN_TRY_ASSIGN(const PointXY p1, r.Pt(1));
  HGN_TRY_ASSIGN(const PointXY p2, r.Pt(2));
  HGN_TRY(r.Text("(ｵﾌﾞｼﾞｪｸﾄ名)", "ObjName"));
  HGN_TRY(r.Coded("Alignment", "LAlign"));
  HGN_TRY(r.Num("ArrowSize", "ESz"));
  r.out.Num(QStringLiteral("Azimuth [deg]"), AzimuthDeg(p1, p2));
  HGN_TRY(r.Colour("BorderColor", "LColor", sw[0]));
  HGN_TRY(r.Coded("BorderStyle", "LStyle"));
  HGN_TRY(r.Int("BorderWidth", "BWidth"));
  HGN_TRY(r.Text("Caption", "Cap"));
  // The midpoint of the two ends: X values of 2 and 6 show 4.
  r.out.Num(QStringLiteral("CenterX"), (p1.X + p2.X) / 2.0f);
  r.out.Num(QStringLiteral("CenterY"), (p1.Y + p2.Y) / 2.0f);
  HGN_TRY(r.Coded("DispData", "LData"));
  HGN_TRY(r.Coded("DispSide", "LSide"));
  HGN_TRY(r.Coded("EdgeStyle(1)", "Edge(1)"));
  HGN_TRY(r.Coded("EdgeStyle(2)", "Edge(2)"));
  HGN_TRY(r.Text("Font", "Fn"));
  HGN_TRY(r.Coded("Form", "LForm"));
  HGN_TRY(r.Int("Index", "ObjIndex"));
  r.out.Num(QStringLiteral("Length"), PlanLen(p1, p2));
  r.out.Num(QStringLiteral("X(1)"), p1.X);
  r.out.Num(QStringLiteral("X(2)"), p2.X);
  r.out.Num(QStringLiteral("Y(1)"), p1.Y);
  r.out.Num(QStringLiteral("Y(2)"), p2.Y);
  return db::Ok();
}

db::Status ArcPage(Row& r, GridSwatches& sw) {
  // The At fields hold different things: At(1) is the centre, At(2) the source point that fixes
  // radius and azimuth, At(3) the two angles and At(4)_X the aspect ratio.
  HGN_TRY_ASSIGN(const float a1x, r.rs.Single("At(1)_X"));
  HGN_TRY_ASSIGN(const float a1y, r.rs.Single("At(1)_Y"));
  HGN_TRY_ASSIGN(const float a2x, r.rs.Single("At(2)_X"));
  HGN_TRY_ASSIGN(const float a2y, r.rs.Single("At(2)_Y"));
  // At(3) is no point here: its X part is the start angle and its Y part the end angle, both shown
  // as degrees without conversion.
  HGN_TRY_ASSIGN(const float start, r.rs.Single("At(3)_X"));
  HGN_TRY_ASSIGN(const float end, r.rs.Single("At(3)_Y"));
  HGN_TRY(r.Text("(ｵﾌﾞｼﾞｪｸﾄ名)", "ObjName"));
  HGN_TRY(r.Coded("Alignment", "ALign"));
  r.out.Num(QStringLiteral("Angle [deg]"), ArcSweep(PointXY{start, end}, false));
  r.out.Num(QStringLiteral("Angle(1) [deg]"), start);
  r.out.Num(QStringLiteral("Angle(2) [deg]"), end);
  HGN_TRY(r.Bool("AngleDisp", "AngDisp"));
  HGN_TRY(r.Num("ArrowSize", "ESz"));
  HGN_TRY(r.Num("AspectRatio", "At(4)_X"));
  r.out.Num(QStringLiteral("Azimuth [deg]"), AzimuthDeg({a1x, a1y}, {a2x, a2y}));
  HGN_TRY(r.Colour("BorderColor", "AColor", sw[0]));
  HGN_TRY(r.Coded("BorderStyle", "AStyle"));
  HGN_TRY(r.Int("BorderWidth", "BWidth"));
  HGN_TRY(r.Text("Caption", "Cap"));
  r.out.Num(QStringLiteral("CenterX"), a1x);
  r.out.Num(QStringLiteral("CenterY"), a1y);
  HGN_TRY(r.Bool("DispReversal", "ARever"));
  HGN_TRY(r.Coded("DispSide", "ASide"));
  HGN_TRY(r.Coded("EdgeStyle(1)", "Edge(1)"));
  HGN_TRY(r.Coded("EdgeStyle(2)", "Edge(2)"));
  HGN_TRY(r.Text("Font", "Fn"));
  HGN_TRY(r.Coded("Form", "AForm"));
  HGN_TRY(r.Int("Index", "ObjIndex"));
  HGN_TRY(r.Coded("PathRoute", "PathRoute"));
  // The radius is the plan distance from the centre to the source point: centre (1, 1) and source
  // (4, 5) show 5.
  r.out.Num(QStringLiteral("Radius"), PlanLen({a1x, a1y}, {a2x, a2y}));
  HGN_TRY(r.Bool("RadiusDisp", "RadDisp"));
  r.out.Num(QStringLiteral("SourceX"), a2x);
  r.out.Num(QStringLiteral("SourceY"), a2y);
  HGN_TRY(r.Num("X(1)", "Pt(1)_X"));
  HGN_TRY(r.Num("X(2)", "Pt(2)_X"));
  HGN_TRY(r.Num("Y(1)", "Pt(1)_Y"));
  return r.Num("Y(2)", "Pt(2)_Y");
}

db::Status PathPage(Row& r, GridSwatches& sw) {
  FrameRect f;
  // The last argument false reads the stored frame into f; PlanePage and SolidPage pass true to
  // write theirs.
  HGN_TRY(RectFieldRW(r.rs, "PRect_", f, false));
  HGN_TRY(r.Text("(ｵﾌﾞｼﾞｪｸﾄ名)", "ObjName"));
  HGN_TRY(r.Colour("BackColor", "PBColor", sw[0]));
  HGN_TRY(r.Coded("BackStyle", "PBStyle"));
  HGN_TRY(r.Colour("BorderColor", "PColor", sw[1]));
  HGN_TRY(r.Coded("BorderStyle", "PStyle"));
  HGN_TRY(r.Int("BorderWidth", "BWidth"));
  r.out.Num(QStringLiteral("CenterX"), (f.Left + f.Right) / 2.0f);
  r.out.Num(QStringLiteral("CenterY"), (f.Top + f.Bottom) / 2.0f);
  HGN_TRY(r.Num("CornerSize", "PCSz"));
  HGN_TRY(r.Coded("CornerStyle", "PCStyle"));
  HGN_TRY(r.Colour("FillColor", "PFColor", sw[2]));
  HGN_TRY(r.Coded("FillStyle", "PFStyle"));
  // Y grows upwards in these frames, so the height is top less bottom: a top of 10 and a bottom of
  // 4 show 6.
  r.out.Num(QStringLiteral("Height"), f.Top - f.Bottom);
  HGN_TRY(r.Int("Index", "ObjIndex"));
  r.out.Num(QStringLiteral("LeftX"), f.Left);
  r.out.Add(QStringLiteral("ObjectList"), QStringLiteral("(ﾘｽﾄ)"));
  r.out.Num(QStringLiteral("TopY"), f.Top);
  r.out.Num(QStringLiteral("Width"), f.Right - f.Left);
  return db::Ok();
}

db::Status SitePage(Row& r, GridSwatches& sw) {
  TriPts p{};
  TriVals z{};
  // All three corners and heights are needed together by the angles, the centroid and the triangle
  // heights below, so they are read before any row is added.
  for (int k = 1; k <= 3; ++k) {
    HGN_TRY_ASSIGN(p[k - 1], r.Pt(k));
    HGN_TRY_ASSIGN(z[k - 1], r.Z(k));
  }
  HGN_TRY(r.Text("(ｵﾌﾞｼﾞｪｸﾄ名)", "ObjName"));
  // The remainder by 3 wraps round the triangle: for k = 2 the next corner is index 0 and the
  // previous one index 1, and the row is captioned Angle(3).
  for (int k = 0; k < 3; ++k) {
    // The turn at corner k from the line to the next corner to the line to the previous one.
    const LinePair lines{Segment{p[k], p[(k + 1) % 3]}, Segment{p[k], p[(k + 2) % 3]}};
    r.out.Num(QStringLiteral("Angle(%1) [deg]").arg(k + 1), GridDeg(LinesAngle(lines)));
  }
  r.out.Num(QStringLiteral("Azimuth [deg]"), AzimuthDeg(p[0], p[1]));
  HGN_TRY(r.Colour("BackColor", "KBColor", sw[0]));
  HGN_TRY(r.Coded("BackStyle", "KBStyle"));
  HGN_TRY(r.Colour("BorderColor", "KColor", sw[1]));
  for (int k = 1; k <= 3; ++k)
    HGN_TRY(r.Coded(db::Name("BorderStyle(", k, ")").c_str(), db::Indexed("KStyle", k)));
  // The caption is built in a temporary string. Its pointer is good for the length of the call,
  // which is enough because Int turns it into a QString at once.
  for (int k = 1; k <= 3; ++k) HGN_TRY(r.Int(db::Name("BorderWidth(", k, ")").c_str(), db::Indexed("KWidth", k)));
  for (int k = 1; k <= 3; ++k) HGN_TRY(r.Coded(db::Name("Caption(", k, ")").c_str(), db::Indexed("KCap", k)));
  PointXY centre;
  float centreZ = 0.0f;
  // Fills both the plan centre and the height that belongs to it, which the three rows below show.
  TriCentroidVal(p, z, centre, centreZ);
  r.out.Num(QStringLiteral("CenterX"), centre.X);
  r.out.Num(QStringLiteral("CenterY"), centre.Y);
  r.out.Num(QStringLiteral("CenterZ"), centreZ);
  HGN_TRY(r.Colour("FillColor", "KFColor", sw[2]));
  HGN_TRY(r.Coded("FillStyle", "KFStyle"));
  HGN_TRY(r.Text("Font", "Fn"));
  for (int16_t k = 1; k <= 3; ++k) {
    // The call gets a copy, so the loop counter keeps its value whatever is done with the
    // argument.
    int16_t side = k;
    PointXY foot;
    float length = 0.0f;
    const float h = Finite(TriangleHeight(p, side, foot, length, false));
    // Heights below 0.001 show as 0, which hides the rounding noise of a flat triangle: 0.0004
    // becomes 0 while 0.002 stays. A negative result would show as 0 too.
    r.out.Num(QStringLiteral("Height(%1)").arg(k), h < 0.001f ? 0.0f : h);
  }
  HGN_TRY(r.Bool("HeightDisp", "KHiDisp"));
  HGN_TRY(r.Int("Index", "ObjIndex"));
  HGN_TRY(r.Text("Label", "Cap"));
  HGN_TRY(r.Bool("LabelDisp", "KLabDisp"));
  // Side k runs from corner k to the next one, so Length(3) closes the triangle from the third
  // corner back to the first.
  for (int k = 0; k < 3; ++k) r.out.Num(QStringLiteral("Length(%1)").arg(k + 1), PlanLen(p[k], p[(k + 1) % 3]));
  for (int k = 1; k <= 3; ++k) HGN_TRY(r.Bool(db::Name("SizeDisp(", k, ")").c_str(), db::Indexed("KSiDisp", k)));
  for (int k = 0; k < 3; ++k) r.out.Num(QStringLiteral("X(%1)").arg(k + 1), p[k].X);
  for (int k = 0; k < 3; ++k) r.out.Num(QStringLiteral("Y(%1)").arg(k + 1), p[k].Y);
  for (int k = 0; k < 3; ++k) r.out.Num(QStringLiteral("Z(%1)").arg(k + 1), z[k]);
  return db::Ok();
}

// The road page; `site` and `side` come back for the reference row.
db::Status RoadPage(Row& r, GridSwatches& sw, int32_t& site, int32_t& side) {
  HGN_TRY_ASSIGN(const PointXY p1, r.Pt(1));
  HGN_TRY_ASSIGN(const PointXY p2, r.Pt(2));
  HGN_TRY_ASSIGN(const float z1, r.Z(1));
  HGN_TRY_ASSIGN(const float z2, r.Z(2));
  // The reference is a pair stored in two fields: the X part is the row of the site piece in Plot,
  // the Y part the side of that piece. They leave through the parameters because the name must be
  // read from Plot.
  HGN_TRY_ASSIGN(site, r.rs.Long("RRef_X"));
  HGN_TRY_ASSIGN(side, r.rs.Long("RRef_Y"));
  HGN_TRY(r.Text("(ｵﾌﾞｼﾞｪｸﾄ名)", "ObjName"));
  r.out.Num(QStringLiteral("Azimuth [deg]"), AzimuthDeg(p1, p2));
  HGN_TRY(r.Colour("BorderColor", "RColor", sw[0]));
  HGN_TRY(r.Coded("BorderStyle", "RStyle"));
  HGN_TRY(r.Int("BorderWidth", "BWidth"));
  r.out.Num(QStringLiteral("CenterX"), (p1.X + p2.X) / 2.0f);
  r.out.Num(QStringLiteral("CenterY"), (p1.Y + p2.Y) / 2.0f);
  r.out.Num(QStringLiteral("CenterZ"), (z1 + z2) / 2.0f);
  HGN_TRY(r.Num("Distance(1)", "RDist_X"));
  HGN_TRY(r.Num("Distance(2)", "RDist_Y"));
  r.out.Num(QStringLiteral("Inclination [deg]"), RoadInclination(p1, p2, z1, z2));
  HGN_TRY(r.Int("Index", "ObjIndex"));
  r.out.Num(QStringLiteral("Length"), PlanLen(p1, p2));
  r.out.Add(QStringLiteral("Reference"), QString());  // filled once the site row is read
  r.out.Num(QStringLiteral("X(1)"), p1.X);
  r.out.Num(QStringLiteral("X(2)"), p2.X);
  r.out.Num(QStringLiteral("Y(1)"), p1.Y);
  r.out.Num(QStringLiteral("Y(2)"), p2.Y);
  r.out.Num(QStringLiteral("Z(1)"), z1);
  r.out.Num(QStringLiteral("Z(2)"), z2);
  return db::Ok();
}

db::Status PlanePage(Row& r, GridSwatches& sw) {
  FacePts p{};
  FaceZs z{};
  // Five points are read: the first four are the corners shown as X(1) to X(4), the fifth is shown
  // as the centre.
  for (int k = 1; k <= 5; ++k) {
    HGN_TRY_ASSIGN(p[k - 1], r.Pt(k));
    HGN_TRY_ASSIGN(z[k - 1], r.Z(k));
  }
  FrameRect extent;
  PlaneFaceExtentGet(p, z, extent);
  HGN_TRY(RectFieldRW(r.rs, "PRect_", extent, true));
  float direction = 0.0f;
  // Gives two results: the tilt as return value and the direction through its last argument, which
  // must be set before the azimuth row is added.
  const float tilt = FaceSlope(p, z, direction);
  HGN_TRY(r.Text("(ｵﾌﾞｼﾞｪｸﾄ名)", "ObjName"));
  for (int16_t k = 1; k <= 4; ++k) r.out.Num(QStringLiteral("Angle(%1) [deg]").arg(k), FaceCornerAngle(p, z, k));
  r.out.Num(QStringLiteral("Azimuth [deg]"), direction);
  HGN_TRY(r.Colour("BackColor", "BColor", sw[0]));
  HGN_TRY(r.Coded("BackStyle", "BStyle"));
  HGN_TRY(r.Colour("BorderColor", "DColor", sw[1]));
  HGN_TRY(r.Coded("BorderStyle", "DStyle"));
  HGN_TRY(r.Int("BorderWidth", "BWidth"));
  r.out.Num(QStringLiteral("CenterX"), p[4].X);
  r.out.Num(QStringLiteral("CenterY"), p[4].Y);
  r.out.Num(QStringLiteral("CenterZ"), z[4]);
  HGN_TRY(r.Colour("FillColor", "FColor", sw[2]));
  HGN_TRY(r.Coded("FillStyle", "FStyle"));
  r.out.Num(QStringLiteral("Height"), extent.Top - extent.Bottom);
  r.out.Num(QStringLiteral("Inclination [deg]"), tilt);
  HGN_TRY(r.Int("Index", "ObjIndex"));
  for (int16_t k = 1; k <= 4; ++k) r.out.Num(QStringLiteral("Length(%1)").arg(k), FaceEdgeLen(p, z, k));
  for (int k = 0; k < 4; ++k) r.out.Num(QStringLiteral("X(%1)").arg(k + 1), p[k].X);
  for (int k = 0; k < 4; ++k) r.out.Num(QStringLiteral("Y(%1)").arg(k + 1), p[k].Y);
  for (int k = 0; k < 4; ++k) r.out.Num(QStringLiteral("Z(%1)").arg(k + 1), z[k]);
  r.out.Num(QStringLiteral("Width"), extent.Left - extent.Right);
  return db::Ok();
}

db::Status SolidPage(db::Database& work, int16_t dms, Row& r, GridSwatches& sw) {
  FrameRect f;
  std::array<float, 2> zr{};
  // The frame and height range are computed anew and written to the solid's row before any row is
  // added, so a failed write ends the page early.
  HGN_TRY(SolidRectGet(work, dms, f, zr));
  HGN_TRY(RectFieldRW(r.rs, "SRect_", f, true));
  HGN_TRY(r.rs.Write({{"SRz(1)", zr[0]}, {"SRz(2)", zr[1]}}));
  HGN_TRY(r.Text("(ｵﾌﾞｼﾞｪｸﾄ名)", "ObjName"));
  HGN_TRY(r.Colour("BackColor", "SBColor", sw[0]));
  HGN_TRY(r.Coded("BackStyle", "SBStyle"));
  HGN_TRY(r.Colour("BorderColor", "SColor", sw[1]));
  HGN_TRY(r.Coded("BorderStyle", "SStyle"));
  HGN_TRY(r.Int("BorderWidth", "BWidth"));
  r.out.Num(QStringLiteral("CenterX"), (f.Left + f.Right) / 2.0f);
  r.out.Num(QStringLiteral("CenterY"), (f.Top + f.Bottom) / 2.0f);
  r.out.Num(QStringLiteral("CenterZ"), (zr[0] + zr[1]) / 2.0f);
  // zr[0] is the upper height and zr[1] the lower one: 12 and 3 show a depth of 9, a centre of 7.5
  // and a level of 3.
  r.out.Num(QStringLiteral("Depth"), zr[0] - zr[1]);
  HGN_TRY(r.Colour("FillColor", "SFColor", sw[2]));
  HGN_TRY(r.Coded("FillStyle", "SFStyle"));
  r.out.Num(QStringLiteral("Height"), f.Top - f.Bottom);
  HGN_TRY(r.Int("Index", "ObjIndex"));
  r.out.Num(QStringLiteral("LeftX"), f.Left);
  r.out.Num(QStringLiteral("Level"), zr[1]);
  r.out.Add(QStringLiteral("ObjectList"), QStringLiteral("(ﾘｽﾄ)"));
  r.out.Num(QStringLiteral("TopY"), f.Top);
  r.out.Num(QStringLiteral("Width"), f.Right - f.Left);
  return db::Ok();
}

db::Status MarkerPage(Row& r, GridSwatches& sw) {
  HGN_TRY(r.Text("(ｵﾌﾞｼﾞｪｸﾄ名)", "ObjName"));
  HGN_TRY(r.Colour("BorderColor", "DColor", sw[0]));
  HGN_TRY(r.Text("Caption", "Cap"));
  HGN_TRY(r.Coded("DispForm", "DForm"));
  HGN_TRY(r.Coded("DispPosition", "DPos"));
  HGN_TRY(r.Num("DispSize", "mSz"));
  HGN_TRY(r.Text("Font", "Fn"));
  HGN_TRY(r.Int("Index", "ObjIndex"));
  HGN_TRY(r.Coded("Restriction", "Rst"));
  HGN_TRY(r.Num("X(1)", "Pt(1)_X"));
  return r.Num("Y(1)", "Pt(1)_Y");
}

db::Status TablePage(Row& r, GridSwatches& sw, int16_t& dataLayer) {
  // Only the layer number is taken here. Its text may need a record of Layer, so KindPage looks it
  // up later and puts it into the empty DataLayer row.
  HGN_TRY_ASSIGN(dataLayer, r.rs.Int16("CData"));
  HGN_TRY(r.Text("(ｵﾌﾞｼﾞｪｸﾄ名)", "ObjName"));
  HGN_TRY(r.Colour("BackColor", "BColor", sw[0]));
  HGN_TRY(r.Coded("BackStyle", "BStyle"));
  HGN_TRY(r.Colour("BorderColor", "DColor", sw[1]));
  HGN_TRY(r.Int("BorderWidth", "BWidth"));
  r.out.Add(QStringLiteral("DataLayer"), QString());  // filled once the table row is closed
  HGN_TRY(r.Colour("ForeColor", "FColor", sw[2]));
  HGN_TRY(r.Int("Index", "ObjIndex"));
  HGN_TRY(r.Coded("Kind", "Knd"));
  HGN_TRY(r.Num("Left", "CRect_Left"));
  HGN_TRY(r.Coded("Position", "Pos"));
  HGN_TRY(r.Num("Top", "CRect_Top"));
  return r.Bool("Visible", "Vsb");
}

db::Status PicturePage(Row& r, int16_t& dataLayer, int16_t& plane) {
  // Layer and plane numbers go back to KindPage, which fills the two empty rows. A picture has no
  // colour rows, so this page takes no swatches.
  HGN_TRY_ASSIGN(dataLayer, r.rs.Int16("PData"));
  HGN_TRY_ASSIGN(plane, r.rs.Int16("PRef"));
  HGN_TRY(r.Text("(ｵﾌﾞｼﾞｪｸﾄ名)", "ObjName"));
  HGN_TRY(r.Num("Altitude [deg]", "PA_X"));
  HGN_TRY(r.Num("Azimuth [deg]", "PA_Y"));
  HGN_TRY(r.Coded("BackStyle", "BStyle"));
  HGN_TRY(r.Text("Caption", "Cap"));
  r.out.Add(QStringLiteral("DataLayer"), QString());
  HGN_TRY(r.Int("Index", "ObjIndex"));
  HGN_TRY(r.Num("Left", "PRect_Left"));
  HGN_TRY(r.Coded("Position", "Pos"));
  r.out.Add(QStringLiteral("Reference"), QString());
  HGN_TRY_ASSIGN(const int16_t scale, r.rs.Int16("PicScale"));
  r.out.Add(QStringLiteral("Scale"), ScaleText(scale));
  return r.Num("Top", "PRect_Top");
}

// Changes the value in place, so the row keeps the position its page function gave it. A caption
// that is not there changes nothing.
void Replace(PageRows& out, const QString& caption, const QString& value) {
  for (auto& [cap, v] : out.rows)
    if (cap == caption) v = value;
}

// The name and number of row `pos` of a kind table (its template row for 0).
db::Status NameNumberOf(db::Database& work, const char* table, int32_t pos, QString& name, int16_t& number) {
  HGN_TRY_ASSIGN(db::Recordset rs, OpenAt(work, table, pos));
  HGN_TRY_ASSIGN(name, rs.Text("ObjName"));
  HGN_TRY_ASSIGN(number, rs.Int16("ObjIndex"));
  return db::Ok();
}

db::Status KindPage(ObjectPageContext& c, int16_t layer, int16_t kind, int16_t dms, PageRows& out,
                    GridSwatches& sw) {
  int32_t site = 0, side = 0;
  int16_t dataLayer = 0, plane = 0;
  {
    // The inner block ends the life of this recordset before the lookups below open Plot, Layer or
    // Plane.
    HGN_TRY_ASSIGN(db::Recordset rs, OpenAt(c.work, std::string(KindTableName(kind)), dms));
    Row r{rs, out, c.lists};
    switch (kind) {
      case 1: HGN_TRY(CompassPage(r, sw)); break;
      case 2: HGN_TRY(LinePage(r, sw)); break;
      case 3: HGN_TRY(ArcPage(r, sw)); break;
      case 4: HGN_TRY(PathPage(r, sw)); break;
      case 5: HGN_TRY(SitePage(r, sw)); break;
      case 6: HGN_TRY(RoadPage(r, sw, site, side)); break;
      case 7: HGN_TRY(PlanePage(r, sw)); break;
      case 8: HGN_TRY(SolidPage(c.work, dms, r, sw)); break;
      case 9: HGN_TRY(MarkerPage(r, sw)); break;
      case 10: HGN_TRY(TablePage(r, sw, dataLayer)); break;
      // Stands for kind 11: both callers refuse numbers above 11, and ObjectPageFill sends kind 0
      // to LayerPage.
      default: HGN_TRY(PicturePage(r, dataLayer, plane)); break;
    }
  }
  if (kind == 6) {
    QString name;
    int16_t number = 0;
    // A site of 0 is not refused: it reads the template row of Plot, and the pair text is given
    // the 0 as well.
    HGN_TRY(NameNumberOf(c.work, "Plot", site, name, number));
    Replace(out, QStringLiteral("Reference"),
            NameNumberPairText(name, number, static_cast<int16_t>(site), static_cast<int16_t>(side)));
  }
  if (kind == 10 || kind == 11) {
    HGN_TRY_ASSIGN(const QString ref, LayerRefText(c.work, layer, dataLayer));
    Replace(out, QStringLiteral("DataLayer"), ref);
  }
  if (kind == 11) {
    QString name;
    int16_t number = 0;
    HGN_TRY(NameNumberOf(c.work, "Plane", plane, name, number));
    Replace(out, QStringLiteral("Reference"), NameNumberText(plane, name, number));
  }
  return db::Ok();
}

}  // namespace

float GridDeg(float radians) { return Finite(radians * 180.0f / kPi); }

float RoadInclination(const PointXY& p1, const PointXY& p2, float z1, float z2) {
  const float len = PlanLen(p1, p2);
  // Without this test two points that coincide would divide by 0.
  if (len <= 0.0f) return 0.0f;
  // The absolute value drops uphill and downhill: a rise or a fall of 1 over a plan length of 1
  // both give 45 degrees.
  return GridDeg(std::atan(std::fabs(z2 - z1) / len));
}

db::Result<std::vector<QString>> ObjectPageValues(ObjectPageContext& c, int16_t layer, int16_t kind, int16_t dms) {
  // Kind 0 is refused here although the fill accepts it, since KindPage would treat it as a
  // picture.
  if (kind < 1 || kind > 11) return db::Status::Error(QStringLiteral("no object page for this kind"));
  GridSwatches sw{};
  PageRows out;
  HGN_TRY(KindPage(c, layer, kind, dms, out, sw));
  std::vector<QString> values;
  values.reserve(out.rows.size());
  // The texts are moved out because the rows are local and dropped on return.
  for (auto& [caption, value] : out.rows) values.push_back(std::move(value));
  return values;
}

db::Status ObjectPageFill(ObjectPageContext& c, int16_t layer, int16_t kind, int16_t dms, PropertyGrid& grid,
                          GridSwatches& swatches) {
  if (kind < 0 || kind > 11) return db::Status::Error(QStringLiteral("no grid page for this kind"));
  // The page is gathered in local objects, so a failure at any later read returns with the
  // caller's grid and swatches as they were.
  GridSwatches sw{};
  PageRows out;
  if (kind == 0)
    HGN_TRY(LayerPage(c, layer, out));
  else
    HGN_TRY(KindPage(c, layer, kind, dms, out, sw));
  HGN_TRY_ASSIGN(const std::vector<GridDefRow> defs, GridDefRead(c.fg, GridPageOfKind(kind)));
  // Row order is lost here on purpose: the order shown is that of the grid definitions. If a
  // caption came twice, the map would keep the first value.
  std::map<QString, QString> byCaption(out.rows.begin(), out.rows.end());
  PropertyGrid filled;
  // The new grid starts empty, so the caller's editor row has to be carried over by hand.
  filled.editorRow = grid.editorRow;
  for (const GridDefRow& d : defs) {
    const auto it = byCaption.find(d.Str);
    // A definition without a computed value still gets its row, with an empty text. A computed
    // value without a definition is not shown.
    filled.rows.push_back({d.Str, it != byCaption.end() ? it->second : QString(), QString::number(d.FMT), d.Memo});
  }
  // Handed over only after the last step that can fail.
  grid = std::move(filled);
  swatches = sw;
  return db::Ok();
}

}  // namespace hgn
