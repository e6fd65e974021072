#pragma once
// What the mouse work of the drawing window needs to know about one layer,
// read from the working database in one pass: its object list LB(n), the
// geometry and styles of the kind tables, the member lists of paths and
// solids, and the switches of its Layer row. The hit tests and snaps run over
// this snapshot instead of moving record sets row by row, so that one mouse
// position is tested against thousands of objects within a millisecond.
// Geometry stays in the stored units (real millimetres; paper millimetres for
// compasses, tables and pictures); the tests convert with the conversion
// state of the moment, so a snapshot stays valid across zoom and scroll.
//
// A snapshot follows its database: Follow reads again only the tables that
// changed since they were read (by the database's table marks), so that the
// drawing window keeps one snapshot per layer across edits and activations.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "geometry/arcs.h"
#include "geometry/point.h"
#include "model/rows.h"
#include "platform/db/db.h"

namespace hgn {

struct SceneLine {
  Segment Pt{};
  bool TFlag = false;
  std::array<PointXY, 4> Wt{};
  int16_t Grp = 0;
};

struct SceneArc {
  ArcAt At{};
  Segment Pt{};  // start and end point
  bool RadDisp = false;
  bool TFlag = false;
  int16_t AForm = 0;
  int16_t ASide = 0;
  std::array<PointXY, 4> Wt{};
  int16_t Grp = 0;
};

struct ScenePath {
  int16_t PBStyle = 0;
  int16_t PFStyle = 0;
  int16_t PCStyle = 0;
  float PCSz = 0.0f;
  int16_t Grp = 0;
  FrameRect Rect;  // PRect_, real millimetres
};

struct ScenePlane {
  std::array<PointXY, 5> Pt{};
  std::array<float, 5> Zp{};
  PointXYZ a{};
  float d = 0.0f;
  int16_t BStyle = 0;
  int16_t FStyle = 0;
  int16_t Grp = 0;
};

struct SceneSolid {
  int16_t Grp = 0;
  FrameRect Rect;
  std::array<float, 2> SRz{};  // highest, lowest height
};

struct ScenePlot {
  std::array<PointXY, 3> Pt{};
  std::array<float, 4> Zp{};  // corner heights, then the outer side
  int16_t KBStyle = 0;
  int16_t KFStyle = 0;
  int16_t LayerNo = 0;
  bool Disp = false;
};

struct SceneRoad {
  Segment Pt{};
  std::array<float, 2> Zp{};
  PointXY RDist{};         // the road's widths, real millimetres
  int32_t RRef_X = 0;      // the site triangle it lies on, 0 none
  int32_t RRef_Y = 0;      // that triangle's side 1 to 3
};

struct SceneCompas {
  PointXY Pt{};  // paper millimetres
  float CLeng = 0.0f;
  int16_t CStyle = 0;
};

// A report table (Vsb read) or a picture (always visible); paper millimetres.
struct SceneBox {
  bool Vsb = true;
  FrameRect Rect;
};

struct SceneMember {
  int16_t Obj = 0;
  int16_t Dms = 0;
  bool Disp = false;
};

// The switches of the layer's Layer row that picking reads.
struct SceneLayer {
  int16_t NowLB = 0;
  int16_t NowEdg = 0;
  float Azimuth = 0.0f;  // degrees
  bool Zf = false;
  bool OriginVisible = false;
  bool BMLDsp = false;
  FrameRect Merge;
};

struct SceneShade {
  double ObservedTime = 0.0;
  float Latitude = 0.0f;
  float Longitude = 0.0f;
};

// The face of a plane laid down into the plan about its lowest horizontal
// line and moved off it by the pick tolerance, in window units: [0..3] the
// laid-down corners, [4] their centre.
using PlaneOutlineFn = std::function<void(const ScenePlane& plane, std::array<PointXY, 5>& outline)>;

class PickScene {
 public:
  PickScene();
  ~PickScene();
  PickScene(const PickScene&);
  PickScene& operator=(const PickScene&);
  PickScene(PickScene&&) noexcept;
  PickScene& operator=(PickScene&&) noexcept;

  // Reads layer `layer` (1 to 10) of the working database. The database must
  // outlive the snapshot: the painted inside of a path is traced from it when
  // a test reaches the path.
  [[nodiscard]] static db::Result<PickScene> Load(db::Database& db, int16_t layer);
  // Only the layer's row (LayerRow), for the work that needs nothing else.
  [[nodiscard]] static db::Result<PickScene> LoadLayerRow(db::Database& db, int16_t layer);

  // Brings a snapshot of layer Layer read by Load up to date with db: the
  // tables changed since they were read (every table when the snapshot was
  // read from another database or never read) are read again, so that it
  // holds what Load would read now. On failure the snapshot is read whole
  // the next time.
  [[nodiscard]] db::Status Follow(db::Database& db);
  // Whether nothing has changed in db since the snapshot was read or followed.
  [[nodiscard]] bool Current(const db::Database& db) const;
  // Layer `layer` of db as Load reads it: a copy of `from` brought up to date
  // when it is a snapshot of that layer, else read whole.
  [[nodiscard]] static db::Result<PickScene> Followed(db::Database& db, int16_t layer, const PickScene* from);
  // Whether List was read from db's list LB(n) as it stands now.
  [[nodiscard]] bool ListCurrent(const db::Database& db) const;
  // The caller has changed db's list only as List shows (its flags, set in
  // step with the writes), starting from a List that was current: List
  // counts as read now, so that the next Follow leaves it as it is.
  void ListKept(const db::Database& db);

  db::Database* Db = nullptr;
  int16_t Layer = 0;
  // Set by the drawing window from the reshape of planes: the handles of the
  // laid-out face of the current plane (or of a plane of the current solid)
  // are offered only with it.
  PlaneOutlineFn PlaneOutline;
  SceneLayer LayerRow;
  SceneShade Shade;
  std::vector<LBRow> List;  // LB(n), [0] the template row
  std::vector<int64_t> ListKeys;  // the rowid of each row of List

  // Kind-table rows by position (the template row 0 included). Lines and
  // Arcs are read only when the list reaches them (a row of that kind, or a
  // path, whose members they may be); otherwise they are empty.
  std::vector<SceneLine> Lines;
  std::vector<SceneArc> Arcs;
  std::vector<ScenePath> Paths;
  std::vector<ScenePlane> Planes;
  std::vector<SceneSolid> Solids;
  std::vector<ScenePlot> Plots;
  std::vector<SceneRoad> Roads;
  std::vector<SceneCompas> Compasses;
  std::vector<PointXY> Markers;
  std::vector<SceneBox> Tables;
  std::vector<SceneBox> Pictures;

  // Member lists of paths and solids by the owner's position; a missing list
  // reads as empty.
  std::map<int16_t, std::vector<SceneMember>> PLists;
  std::map<int16_t, std::vector<SceneMember>> SLists;

  [[nodiscard]] const std::vector<SceneMember>& PList(int16_t k) const;
  [[nodiscard]] const std::vector<SceneMember>& SList(int16_t k) const;

  // The row position of a kind table row, or nullptr past the table's end.
  template <class T>
  [[nodiscard]] static const T* At(const std::vector<T>& rows, int16_t pos) {
    return pos >= 0 && static_cast<size_t>(pos) < rows.size() ? &rows[static_cast<size_t>(pos)] : nullptr;
  }

  // Real-millimetre boxes of the rows of List that the walks may pass over:
  // everything a test of the row can hit lies inside (an object without
  // such a box, Bounded false, is always tried).
  struct RowBox {
    bool Bounded = false;
    FrameRect Box;
  };
  std::vector<RowBox> Boxes;
  // Whether row lns may be hit at the real point within the margins (real
  // millimetres each way).
  [[nodiscard]] bool MayReach(size_t lns, const PointXY& real, float marginX, float marginY) const;

  // FindLayerListRow over the snapshot: the first displayed row of LB(n)
  // with that Obj and Dms, counted from 1; 0 when none.
  [[nodiscard]] int16_t ListRowOf(int16_t kind, int16_t dms) const;

 private:
  struct Marks;
  std::unique_ptr<Marks> marks_;
};

}  // namespace hgn
