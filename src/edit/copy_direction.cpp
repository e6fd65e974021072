#include "edit/copy_direction.h"

#include <string>

#include "geometry/faces.h"
#include "geometry/lines.h"
#include "model/layer_queries.h"
#include "model/rules_support.h"
#include "model/tables.h"
#include "platform/db/try.h"

namespace hgn {

namespace {

using rules_detail::ReadPt;
using rules_detail::ReadZp;

// Deeper than any path or solid a drawing holds; only a loop gets here.
constexpr int kMaxDepth = 64;

float VecDir(const PointXY& from, const PointXY& to) {
  return VecNormalAngle(Sng(static_cast<double>(to.X) - from.X), Sng(static_cast<double>(to.Y) - from.Y));
}

db::Result<float> DirOf(db::Database& store, int16_t n, int depth) {
  if (depth > kMaxDepth) return 0.0f;
  int16_t kind = 0;
  int64_t rank = 0;
  {
    HGN_TRY_ASSIGN(db::Recordset con, store.OpenTable("Con"));
    HGN_TRY_ASSIGN(const int64_t count, con.RecordCount());
    if (n < 1 || n > count) return db::Status::Error(QStringLiteral("the copy store has no object %1").arg(n));
    HGN_TRY(con.MoveTo(n - 1));
    HGN_TRY_ASSIGN(kind, con.Int16("Obj"));
    HGN_TRY(con.MoveFirst());
    for (int16_t i = 1; i <= n; ++i) {
      HGN_TRY_ASSIGN(const int16_t k, con.Int16("Obj"));
      if (k == kind) ++rank;
      HGN_TRY(con.MoveNext());
    }
  }
  const bool hasDirection = kind == kKindLine || kind == kKindArc || kind == kKindPath || kind == kKindPlot ||
                            kind == kKindRoad || kind == kKindPlane || kind == kKindSolid;
  if (!hasDirection) return 0.0f;
  // The store's kind tables have no template row: rank k is row k - 1.
  HGN_TRY_ASSIGN(db::Recordset t, store.OpenTable(KindTableName(kind)));
  HGN_TRY(t.MoveTo(rank - 1));
  switch (kind) {
    case kKindArc: {
      HGN_TRY_ASSIGN(const PointXY a, ReadPt(t, "At", 1));
      HGN_TRY_ASSIGN(const PointXY b, ReadPt(t, "At", 2));
      return VecDir(a, b);
    }
    case kKindPlane: {
      FacePts pts{};
      FaceZs zs{};
      for (int i = 0; i < 4; ++i) {
        HGN_TRY_ASSIGN(pts[static_cast<size_t>(i)], ReadPt(t, i + 1));
        HGN_TRY_ASSIGN(zs[static_cast<size_t>(i)], ReadZp(t, i + 1));
      }
      pts[4] = pts[0];
      zs[4] = zs[0];
      // A level face without an edge longer than 0.01 comes back as 0.
      float dir = 0.0f;
      (void)FaceSlope(pts, zs, dir);
      return Sng(static_cast<double>(dir) * kPi / 180);
    }
    case kKindPath:
    case kKindSolid: {
      HGN_TRY_ASSIGN(const int16_t id, t.Int16("id"));
      t.Close();
      int16_t mObj = 0, mDms = 0;
      {
        HGN_TRY_ASSIGN(db::Recordset list,
                       store.OpenTable(kind == kKindPath ? PListTable(id) : SListTable(id)));
        // A group copied while none of its members was shown (a solid
        // whose planes were all deleted on their own) has no direction.
        if (list.Eof()) return 0.0f;
        HGN_TRY_ASSIGN(mObj, list.Int16("Obj"));
        HGN_TRY_ASSIGN(mDms, list.Int16("Dms"));
      }
      HGN_TRY_ASSIGN(const int16_t m, ConRowOfObject(store, mObj, mDms));
      if (m == 0) return 0.0f;
      return DirOf(store, m, depth + 1);
    }
    default: {
      HGN_TRY_ASSIGN(const PointXY a, ReadPt(t, 1));
      HGN_TRY_ASSIGN(const PointXY b, ReadPt(t, 2));
      return VecDir(a, b);
    }
  }
}

}  // namespace

db::Result<float> CopyObjDirAngle(db::Database& store, int16_t n) { return DirOf(store, n, 0); }

}  // namespace hgn
