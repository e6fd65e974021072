/*
 * Holds a layer's measurement lines as rows of two end points and carries them through an edit.
 * BMLCopy fills a set of working copies from the layer's own tables and later writes the set back;
 * in between, the move, rotate, flip and mirror routines rewrite the Fcs set, all through
 * TransformCopies. FcsBMLFollow works out a rotation from a dragged object vertex and hands it to
 * the rotate routine. MLMove shifts the layer's own tables directly, and MLSnap only reads them,
 * to trace a path along the segments between two clicks. Stored points are real units, so window
 * points are converted on the way in and out.
 */
#include "regulation/line_tables.h"

#include <cmath>
#include <functional>
#include <string>

#include "geometry/coords.h"
#include "geometry/lines.h"
#include "model/rowaccess.h"
#include "model/site_rules.h"
#include "model/tables.h"
#include "platform/db/try.h"
#include "regulation/measure_records.h"

namespace hgn {

namespace {

db::Status Fail(const QString& what) { return db::Status::Error(what); }

template <class T>
db::Status Read(db::Result<T> r, T& out) {
  // On failure out keeps its earlier value and the status goes to the caller, which lets HGN_TRY
  // be used with a plain variable.
  if (!r.ok()) return r.status();
  out = std::move(r).value();
  return db::Ok();
}

// The prefix becomes part of the names of tables that are emptied and refilled, so anything but
// the two known sets is refused before a table is touched.
db::Status CheckPrefix(std::string_view prefix) {
  if (prefix == "Fcs" || prefix == "Ret") return db::Ok();
  return Fail(QStringLiteral("no measurement-line copies named %1")
                  .arg(QString::fromUtf8(prefix.data(), static_cast<qsizetype>(prefix.size()))));
}

db::Status CheckLayer(int16_t layer) {
  if (layer < 1 || layer > 10) return Fail(QStringLiteral("layer %1 out of 1..10").arg(layer));
  return db::Ok();
}

constexpr std::array<const char*, 4> kFields{"Pt(1)_X", "Pt(1)_Y", "Pt(2)_X", "Pt(2)_Y"};

db::Status ReadSegment(db::Recordset& rs, Segment& s) {
  HGN_TRY(Read(rs.Single(kFields[0]), s[0].X));
  HGN_TRY(Read(rs.Single(kFields[1]), s[0].Y));
  HGN_TRY(Read(rs.Single(kFields[2]), s[1].X));
  return Read(rs.Single(kFields[3]), s[1].Y);
}

db::Status AppendSegment(db::Recordset& rs, const Segment& s) {
  return rs.Append({{kFields[0], s[0].X}, {kFields[1], s[0].Y}, {kFields[2], s[1].X}, {kFields[3], s[1].Y}});
}

// Appends every row of `from` to `to`, field by field.
db::Status CopyRows(db::Database& db, const std::string& from, const std::string& to) {
  auto src = db.OpenTable(from);
  if (!src.ok()) return src.status();
  auto dst = db.OpenTable(to);
  if (!dst.ok()) return dst.status();
  while (!src->Eof()) {
    Segment s;
    HGN_TRY(ReadSegment(*src, s));
    // Rows are only appended, so the target has to be empty beforehand if it is to end up equal to
    // the source.
    HGN_TRY(AppendSegment(*dst, s));
    HGN_TRY(src->MoveNext());
  }
  return db::Ok();
}

// Every end point of the table's rows through f; an empty table is left alone.
db::Status TransformRows(db::Database& db, const std::string& table, const std::function<PointXY(PointXY)>& f) {
  auto rs = db.OpenTable(table);
  if (!rs.ok()) return rs.status();
  while (!rs->Eof()) {
    Segment s;
    HGN_TRY(ReadSegment(*rs, s));
    // Both ends are read and computed before the row is written, so f sees stored values only.
    const PointXY a = f(s[0]), b = f(s[1]);
    HGN_TRY(rs->Write({{kFields[0], a.X}, {kFields[1], a.Y}, {kFields[2], b.X}, {kFields[3], b.Y}}));
    HGN_TRY(rs->MoveNext());
  }
  return db::Ok();
}

// Applies f to the Fcs table of each suffix under one savepoint, so an error in a later table does
// not leave the earlier ones transformed alone. There is no existence test as in MLMove: a copy
// table that cannot be opened is an error.
db::Status TransformCopies(db::Database& db, const std::function<PointXY(PointXY)>& f) {
  db::Savepoint sp(db);
  HGN_TRY(sp.status());
  for (std::string_view suffix : kMeasureLineSuffixes) HGN_TRY(TransformRows(db, db::Name("Fcs", suffix), f));
  return sp.Commit();
}

}  // namespace

namespace measure_detail {

// A missing table is created whatever keep says. An existing one is emptied when keep is true and
// dropped otherwise, so a caller that wants no table must test for it first.
db::Status SegmentTableClear(db::Database& db, std::string_view name, bool keep) {
  if (!db.TableExists(name)) return WorkTableCreate(db, name, "Sen");
  return keep ? db.ClearTable(name) : db.DropTable(name);
}

}  // namespace measure_detail

db::Status BMLCopy(db::Database& db, int16_t layer, std::string_view prefix, bool toCopies) {
  HGN_TRY(CheckLayer(layer));
  HGN_TRY(CheckPrefix(prefix));
  db::Savepoint sp(db);
  HGN_TRY(sp.status());
  if (toCopies) {
    // The old copies go first, because CopyRows would add the new rows behind them. A suffix
    // without a table on the layer is then skipped.
    HGN_TRY(BMLDelete(db, prefix));
    for (std::string_view suffix : kMeasureLineSuffixes) {
      const std::string own = MeasureLineTable(layer, suffix);
      if (!TableExists(db, own)) continue;
      HGN_TRY(CopyRows(db, own, db::Name(prefix, suffix)));
    }
    return sp.Commit();
  }
  for (std::string_view suffix : kMeasureLineSuffixes) {
    const std::string copy = db::Name(prefix, suffix);
    const std::string own = MeasureLineTable(layer, suffix);
    int64_t rows = 0;
    {
      // The inner block closes this recordset before the tables are changed below.
      auto rs = db.OpenTable(copy);
      if (!rs.ok()) return rs.status();
      HGN_TRY(Read(rs->RecordCount(), rows));
    }
    if (rows > 0) {
      // Creates the layer's table if it has none and empties it otherwise, so the copied rows
      // replace the old ones.
      HGN_TRY(measure_detail::SegmentTableClear(db, own, true));
      HGN_TRY(CopyRows(db, copy, own));
    } else if (TableExists(db, own)) {
      // An empty copy means the layer has no lines of this suffix any more, so its table is
      // removed. The existence test above matters, since the clear would create a missing table.
      HGN_TRY(measure_detail::SegmentTableClear(db, own, false));
    }
  }
  return sp.Commit();
}

db::Status FcsBMLMove(db::Database& db, PointXY offset) {
  return TransformCopies(db, [&](PointXY q) {
    // The sum is formed in double and narrowed once to the stored Single.
    return PtD(double{q.X} + offset.X, double{q.Y} + offset.Y);
  });
}

db::Status FcsBMLRotate(db::Database& db, PointXY centre, float angle) {
  return TransformCopies(db, [&](PointXY q) {
    PointXY out;
    // PtRotate takes the point relative to the centre, hence the subtraction. FcsBMLFollow passes
    // an angle in radians.
    PtRotate(centre, PtD(double{q.X} - centre.X, double{q.Y} - centre.Y), angle, out);
    return out;
  });
}

db::Status FcsBMLFlip(db::Database& db, PointXY centre, int16_t factorX, int16_t factorY) {
  return TransformCopies(db, [&](PointXY q) {
    // Factor 1 reflects a coordinate about the centre and -1 leaves it alone: with centre 100 and
    // X 130, 1 gives 70 and -1 gives 130. A factor of 0 would collapse the axis onto the centre.
    return PtD(centre.X - (double{q.X} - centre.X) * factorX, centre.Y - (double{q.Y} - centre.Y) * factorY);
  });
}

db::Status FcsBMLMirror(db::Database& db, const Segment& line) {
  return TransformCopies(db, [&](PointXY q) {
    // PtLineFoot replaces its argument with the foot on the line, so it works on a copy of q. The
    // image lies as far beyond the foot: foot 50 and q 30 give 70.
    PointXY foot = q;
    PtLineFoot(line, foot);
    return PtD(2.0 * foot.X - q.X, 2.0 * foot.Y - q.Y);
  });
}

// Shifts the three listed tables of the layer, skipping those it does not have. The offset is
// subtracted here, whereas FcsBMLMove adds it, so the same vector moves the lines in opposite
// directions.
db::Status MLMove(db::Database& db, int16_t layer, PointXY offset) {
  HGN_TRY(CheckLayer(layer));
  db::Savepoint sp(db);
  HGN_TRY(sp.status());
  for (std::string_view suffix : {"ML0", "ML5", "ML10"}) {
    const std::string own = MeasureLineTable(layer, suffix);
    if (!TableExists(db, own)) continue;
    HGN_TRY(TransformRows(db, own, [&](PointXY q) {
      return PtD(double{q.X} - offset.X, double{q.Y} - offset.Y);
    }));
  }
  return sp.Commit();
}

// Fills pts with a reference point in [0] and the grabbed vertex in [1], both in real units. It
// answers false for a kind or vertex it has no pair for, and pts is then untouched; a row that
// does not exist is an error.
db::Result<bool> ObjVertexGet(db::Database& db, int16_t kind, int16_t record, int16_t part, int16_t vertex,
                              const PointXY& pressPoint, std::array<PointXY, 2>& pts) {
  if (kind < kKindLine || kind > kKindSolid) return false;
  if (kind == kKindPlane && vertex < 1) return false;
  auto rs = db.OpenTable(KindTableName(kind));
  if (!rs.ok()) return rs.status();
  HGN_TRY(rs->MoveTo(record));
  if (!rs->HasCurrent()) return Fail(QStringLiteral("no object at row %1").arg(record));
  auto point = [&](std::string_view base, int i, PointXY& out) -> db::Status {
    HGN_TRY(Read(rs->Single(db::Name(base, "(", i, ")_X")), out.X));
    return Read(rs->Single(db::Name(base, "(", i, ")_Y")), out.Y);
  };
  auto centre = [&](std::string_view prefix, PointXY& out) -> db::Status {
    FrameRect r;
    HGN_TRY(RectFieldRW(*rs, prefix, r, false));
    out = PtD((double{r.Left} + r.Right) / 2, (double{r.Top} + r.Bottom) / 2);
    return db::Ok();
  };
  std::array<PointXY, 2> out{};
  switch (kind) {
    case kKindLine:
    case kKindRoad:
      HGN_TRY(point("Pt", vertex == 2 ? 1 : 2, out[0]));
      HGN_TRY(point("Pt", vertex, out[1]));
      break;
    case kKindArc:
      HGN_TRY(point("At", 1, out[0]));
      HGN_TRY(point("At", 2, out[1]));
      if (part == 3 && vertex == 0) std::swap(out[0], out[1]);
      break;
    case kKindPath:
    case kKindSolid: {
      // These kinds offer no corner here, so the pair runs from the centre of the bounding
      // rectangle to the press point, which arrives in window units.
      HGN_TRY(centre(kind == kKindPath ? "PRect_" : "SRect_", out[0]));
      out[1] = pressPoint;
      ZmnToReal(out[1]);
      break;
    }
    case kKindPlot:
      // The corner before the grabbed one, going round the triangle: 1 takes 3, 2 takes 1 and 3
      // takes 2.
      HGN_TRY(point("Pt", vertex == 1 ? 3 : vertex - 1, out[0]));
      HGN_TRY(point("Pt", vertex, out[1]));
      break;
    case kKindPlane: {
      HGN_TRY(point("Pt", vertex, out[1]));
      // The reference is the corner farthest from the grabbed one: with vertex 1 and distances 3,
      // 5 and 4 to corners 2, 3 and 4, corner 3 wins. On a tie the lower number stays, and this
      // start value serves when all the corners coincide.
      int best = vertex == 2 ? 1 : 2;
      float bestDist = 0.0f;
      for (int i = 1; i <= 4; ++i) {
        if (i == vertex) continue;
        PointXY c;
        HGN_TRY(point("Pt", i, c));
        // Single: the distances are compared as stored Singles.
        const float d = Dist(c, out[1]);
        if (d > bestDist) {
          bestDist = d;
          best = i;
        }
      }
      HGN_TRY(point("Pt", best, out[0]));
      break;
    }
    default:
      return false;
  }
  // Assigned only now, so a failed read cannot leave the caller with half a pair.
  pts = out;
  return true;
}

db::Status FcsBMLFollow(db::Database& db, const PickState& pick, const PointXY& pressPoint) {
  db::Savepoint sp(db);
  HGN_TRY(sp.status());
  if (pick.Vertex < 1 || pick.Vertex > 4) return sp.Commit();
  int16_t obj = 0, dms = 0;
  PointXY grabbed;
  {
    auto fcs = db.OpenTable("FcsObj");
    if (!fcs.ok()) return fcs.status();
    int32_t row = 0;
    HGN_TRY(Read(FindRowByObjDms(*fcs, pick.Kind, pick.Dms), row));
    // The grabbed object is not selected: the copies stay as they are.
    if (row == 0) return sp.Commit();
    // These reads rely on the search having left the recordset on the row it found.
    HGN_TRY(Read(fcs->Int16("Obj"), obj));
    HGN_TRY(Read(fcs->Int16("Dms"), dms));
    HGN_TRY(Read(fcs->Single(db::Name("Pt(", pick.Vertex, ")_X")), grabbed.X));
    HGN_TRY(Read(fcs->Single(db::Name("Pt(", pick.Vertex, ")_Y")), grabbed.Y));
  }
  std::array<PointXY, 2> pv{};
  bool filled = false;
  HGN_TRY(Read(ObjVertexGet(db, obj, dms, pick.Part, pick.Vertex, pressPoint, pv), filled));
  if (!filled) return sp.Commit();
  // The object's own row supplies the pair, while FcsObj supplies the grabbed point. The angle
  // between them turns the copies about pv[0], which therefore stays fixed.
  const float a = SegmentAngleRad(Segment{pv[0], pv[1]}, grabbed);
  HGN_TRY(FcsBMLRotate(db, pv[0], a));
  return sp.Commit();
}

// The qualified name is needed: inside the class the plain one would find this member again and
// recurse without end.
db::Status MeasureLineFollowUps::FcsBMLMove(db::Database& db, PointXY offset) { return ::hgn::FcsBMLMove(db, offset); }

db::Status MeasureLineFollowUps::FcsBMLFollow(db::Database& db) {
  return ::hgn::FcsBMLFollow(db, Pick(), clicks_[0]);
}

db::Status MLSnap(db::Database& db, int16_t layer, int16_t line, int32_t a, int32_t b, std::vector<PointXY>& points,
                  const ClickPointSet& clicks) {
  HGN_TRY(CheckLayer(layer));
  if (line != 1 && line != 2) return Fail(QStringLiteral("no measurement line %1").arg(line));
  if (points.size() < 2) return Fail(QStringLiteral("MLSnap: no press point"));
  auto rs = db.OpenTable(MeasureLineTable(layer, line == 1 ? "ML5" : "ML10"));
  if (!rs.ok()) return rs.status();
  // Segment numbers start at 1 and row positions at 0. A number below 1 is never passed to MoveTo
  // and ends in the error below.
  if (a >= 1) HGN_TRY(rs->MoveTo(a - 1));
  if (a < 1 || !rs->HasCurrent()) return Fail(QStringLiteral("MLSnap: no segment %1").arg(a));
  Segment rowA;
  HGN_TRY(ReadSegment(*rs, rowA));
  PointXY press = points[1];
  ZmnToReal(press);
  // Element 0 is a filler, so the path proper starts at index 1: the start point, then the end of
  // segment a through which the chain leaves. This try goes through the first end, later ones
  // through the second.
  std::vector<PointXY> first{PointXY{}, press, rowA[0]};
  bool missed = true;
  HGN_TRY(Read(SegChainPath(*rs, a, b, first, clicks[1]), missed));
  if (missed) {
    first = {PointXY{}, press, rowA[1]};
    HGN_TRY(Read(SegChainPath(*rs, a, b, first, clicks[1]), missed));
    if (missed) {
      // No chain was found through either end, so the result is the straight line between the
      // clicks. They are already window units and skip the conversion at the end.
      points = {PointXY{}, clicks[0], clicks[1]};
      return db::Ok();
    }
  } else {
    PointXY start = clicks[0];
    ZmnToReal(start);
    std::vector<PointXY> second{PointXY{}, start, rowA[1]};
    bool secondMissed = true;
    HGN_TRY(Read(SegChainPath(*rs, a, b, second, clicks[1]), secondMissed));
    if (!secondMissed) {
      auto length = [](const std::vector<PointXY>& l) {
        double sum = 0;
        // Starts at 2 so that the first leg measured is from point 1 to point 2 and the filler is
        // left out. The shorter path wins, and equal lengths keep the first.
        for (size_t k = 2; k < l.size(); ++k) sum += Dist(l[k - 1], l[k]);
        return sum;
      };
      if (length(first) > length(second)) first = second;
    }
  }
  // Back to window units for the caller, again without the filler at index 0.
  for (size_t k = 1; k < first.size(); ++k) RealToZmn(first[k]);
  points = std::move(first);
  return db::Ok();
}

}  // namespace hgn
