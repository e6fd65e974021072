#pragma once
// The rows of the benchmarks' drawings as the program's own registration
// writes them: a box (the solid tool's six member planes and its solid), a
// plane and a site triangle, each a copy of its kind's template row with
// what the registration sets (the window's defaults for a new object, the
// corners, the centroid, the plane's normal and d, the member and frame
// fields, the name numbers), through the program's own computations
// (NewFaceStore, PlaneOrLevel, SolidRectGet, SiteOuterSideSet,
// LayerZRangeSet). Written straight into the working database, many
// thousands at a time, without the registration's selection, object list
// and undo work. tests/bench checks them against the program's own save.

#include <array>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "edit/groups.h"
#include "edit/layer_edits.h"
#include "geometry/faces.h"
#include "geometry/value_texts.h"
#include "model/rows.h"
#include "model/tables.h"
#include "platform/db/db.h"
#include "regulation/layer_results.h"

namespace hgn::bench {

using hgn::db::Database;
using hgn::db::Row;
using hgn::db::Value;

inline void Check(const hgn::db::Status& s) {
  if (!s.ok()) std::abort();
}

// Appends copies of a kind table's template row, changed by fill.
class Appender {
 public:
  Appender(Database& db, const char* table) : rs_(std::move(db.OpenTable(table)).value()) {
    row_ = rs_.ReadRow().value();
  }
  int Field(const std::string& name) const { return rs_.FieldIndex(name); }
  template <class Fill>
  void Append(Fill fill) {
    Row r = row_;
    fill(r);
    Check(rs_.AppendRow(r));
  }
  // The row's field by name (looked up on each call).
  Value& At(Row& r, const std::string& name) const {
    const int i = Field(name);
    if (i < 0) std::abort();
    return r[static_cast<std::size_t>(i)];
  }

 private:
  hgn::db::Recordset rs_;
  Row row_;
};

// A stored face's corners, centroid, heights and plane into a Plane row.
inline void SetFaceFields(const Appender& t, Row& r, const FacePts& pts, const FaceZs& zs, const PointXYZ& n,
                          float d) {
  for (int i = 0; i < 5; ++i) {
    t.At(r, hgn::db::Name("Pt(", i + 1, ")_X")) = pts[static_cast<std::size_t>(i)].X;
    t.At(r, hgn::db::Name("Pt(", i + 1, ")_Y")) = pts[static_cast<std::size_t>(i)].Y;
    t.At(r, hgn::db::Name("Zp(", i + 1, ")")) = zs[static_cast<std::size_t>(i)];
  }
  t.At(r, "a_X") = n.X;
  t.At(r, "a_Y") = n.Y;
  t.At(r, "a_Z") = n.Z;
  t.At(r, "d") = d;
}

// Boxes as the solid tool registers them (the window's defaults: a new
// window's style), listed in `layer`: per box its six planes (the four walls
// from each corner to the next, the floor, the roof) each with its list row
// and member row, then the solid with its frame and heights. Objects are
// numbered on from those written before (a layer that had none of the kinds).
class BoxWriter {
 public:
  explicit BoxWriter(Database& db, int16_t layer = 1, StyleRec style = {})
      : db_(db), layer_(layer), style_(style), planes_(db, "Plane"), solids_(db, "Solid") {
    lb_.emplace(std::move(db.Prepare("INSERT INTO " + hgn::db::Quoted(LBTable(layer)) +
                                     " (\"Obj\", \"Dms\", \"Fcs\", \"Dsp\") VALUES (?1, ?2, 0, -1)"))
                    .value());
  }

  // A box on the plan rectangle (x0, y0)-(x1, y1) (x0 < x1, y0 < y1, the
  // corners anticlockwise from (x0, y0)) from height 0 to h. Returns its solid.
  int16_t Add(float x0, float y0, float x1, float y1, float h) {
    const int16_t solid = ++solidCount_;
    const std::array<PointXY, 5> p = {PointXY{x0, y0}, PointXY{x1, y0}, PointXY{x1, y1}, PointXY{x0, y1},
                                      PointXY{x0, y0}};
    const std::string list = SListTable(solid);
    Check(hgn::db::CreateTableFromTemplate(db_, list, "List"));
    auto member = std::move(db_.Prepare("INSERT INTO " + hgn::db::Quoted(list) +
                                        " (\"Obj\", \"Dms\", \"Disp\") VALUES (7, ?1, -1)"))
                      .value();
    for (int f = 1; f <= 6; ++f) {
      std::array<PointXY, 4> c{};
      std::array<float, 4> z{};
      BoxFace(p, h, f, c, z);
      FacePts pts{};
      FaceZs zs{};
      PointXYZ n{};
      float d = 0.0f;
      NewFaceStore(c, z, pts, zs, n, d);
      const int16_t plane = ++planeCount_;
      planes_.Append([&](Row& r) {
        planes_.At(r, "id") = plane;
        planes_.At(r, "LayerNo") = layer_;
        // The members are numbered on from 0, one name for all of them.
        planes_.At(r, "ObjIndex") = static_cast<int16_t>(plane - 1);
        planes_.At(r, "BColor") = style_.BC;
        planes_.At(r, "DColor") = style_.LC;
        planes_.At(r, "DStyle") = style_.LS;
        planes_.At(r, "BWidth") = style_.LW;
        planes_.At(r, "FColor") = style_.FC;
        planes_.At(r, "FStyle") = style_.FS;
        SetFaceFields(planes_, r, pts, zs, n, d);
        planes_.At(r, "Grp") = solid;
      });
      Listed(kKindPlane, plane);
      Check(member.BindAll({plane}));
      Check(member.Step().status());
    }
    FrameRect frame;
    std::array<float, 2> range{};
    Check(SolidRectGet(db_, solid, frame, range));
    solids_.Append([&](Row& r) {
      solids_.At(r, "id") = solid;
      solids_.At(r, "LayerNo") = layer_;
      solids_.At(r, "ObjIndex") = static_cast<int16_t>(solid - 1);  // numbered from 0, as the members
      solids_.At(r, "BWidth") = style_.LW;
      solids_.At(r, "SStyle") = style_.LS;
      solids_.At(r, "SColor") = style_.LC;
      solids_.At(r, "SFStyle") = style_.FS;
      solids_.At(r, "SFColor") = style_.FC;
      solids_.At(r, "SBColor") = style_.BC;
      solids_.At(r, "SRect_Left") = frame.Left;
      solids_.At(r, "SRect_Top") = frame.Top;
      solids_.At(r, "SRect_Right") = frame.Right;
      solids_.At(r, "SRect_Bottom") = frame.Bottom;
      solids_.At(r, "SRz(1)") = range[0];
      solids_.At(r, "SRz(2)") = range[1];
      solids_.At(r, "Grp") = int16_t{0};
    });
    Listed(kKindSolid, solid);
    return solid;
  }

 private:
  void Listed(int16_t kind, int16_t dms) {
    Check(lb_->BindAll({kind, dms}));
    Check(lb_->Step().status());
  }

  Database& db_;
  int16_t layer_;
  StyleRec style_;
  Appender planes_, solids_;
  std::optional<hgn::db::Query> lb_;
  int16_t planeCount_ = 0, solidCount_ = 0;
};

// Site triangles as the site tool registers them (the window's defaults of a
// new window), listed in `layer`; Finish sets the outer sides and the
// layer's height range as every registration does.
class SiteWriter {
 public:
  explicit SiteWriter(Database& db, int16_t layer = 1, StyleRec style = {}, FontRec font = DefaultFont(),
                      TextColorRec text = {})
      : db_(db), layer_(layer), style_(style), font_(std::move(font)), text_(text), plots_(db, "Plot") {
    lb_.emplace(std::move(db.Prepare("INSERT INTO " + hgn::db::Quoted(LBTable(layer)) +
                                     " (\"Obj\", \"Dms\", \"Fcs\", \"Dsp\") VALUES (5, ?1, 0, -1)"))
                    .value());
  }
  // The font of a new window.
  static FontRec DefaultFont() { return FontRec{QStringLiteral("ＭＳ Ｐゴシック"), 10.5f, 0, false, false}; }

  // A triangle with its corners' heights; returns its row.
  int16_t Add(const TriPts& pts, const TriVals& zs) {
    const int16_t id = ++count_;
    PointXYZ n{};
    float d = 0.0f;
    PlaneOrLevel(pts, zs, n, d);
    plots_.Append([&](Row& r) {
      auto at = [&](const std::string& f) -> Value& { return plots_.At(r, f); };
      at("id") = id;
      at("LayerNo") = layer_;
      // Numbered from 0, the caption the number's letter.
      at("ObjIndex") = static_cast<int16_t>(id - 1);
      at("Cap") = IndexToLetter(static_cast<int16_t>(id - 1));
      at("KBColor") = style_.BC;
      for (const char* k : {"KWidth(1)", "KWidth(2)", "KWidth(3)"}) at(k) = style_.LW;
      for (const char* k : {"KStyle(1)", "KStyle(2)", "KStyle(3)"}) at(k) = style_.LS;
      at("KColor") = style_.LC;
      at("KRColor") = text_.CC;
      at("PBStyle") = text_.CBS;
      at("PBColor") = text_.CBC;
      at("KFColor") = style_.FC;
      at("KFStyle") = style_.FS;
      at("Fn") = font_.Fn;
      at("Sz") = font_.Sz;
      at("Sty") = font_.Sty;
      at("Scn") = font_.Scn;
      at("Sud") = font_.Sud;
      for (int i = 0; i < 3; ++i) {
        at(hgn::db::Name("Pt(", i + 1, ")_X")) = pts[static_cast<std::size_t>(i)].X;
        at(hgn::db::Name("Pt(", i + 1, ")_Y")) = pts[static_cast<std::size_t>(i)].Y;
        at(hgn::db::Name("Zp(", i + 1, ")")) = zs[static_cast<std::size_t>(i)];
      }
      at("a_X") = n.X;
      at("a_Y") = n.Y;
      at("a_Z") = n.Z;
      at("d") = d;
    });
    Check(lb_->BindAll({id}));
    Check(lb_->Step().status());
    return id;
  }
  void Finish() {
    Check(SiteOuterSideSet(db_, layer_));
    Check(LayerZRangeSet(db_, layer_));
  }

 private:
  Database& db_;
  int16_t layer_;
  StyleRec style_;
  FontRec font_;
  TextColorRec text_;
  Appender plots_;
  std::optional<hgn::db::Query> lb_;
  int16_t count_ = 0;
};

// A single plane (not a member of a solid) as the plane tool's commit stores
// its corners: the centroid and the plane through them.
inline void SetPlaneFace(const Appender& planes, Row& r, const std::array<PointXY, 4>& corners,
                         const std::array<float, 4>& heights) {
  FacePts pts{};
  FaceZs zs{};
  PointXYZ n{};
  float d = 0.0f;
  NewFaceStore(corners, heights, pts, zs, n, d);
  SetFaceFields(planes, r, pts, zs, n, d);
}

}  // namespace hgn::bench
