/*
 * Wipes the lines that show a changing value, and recentres layers after a change of paper.
 * DataLinesErase first collects the matching rows and then draws each one under its own layer's
 * scale, origin and clip. That state is shared through Conv() and the device context, so guards
 * save it before each line and restore it after. CentredOriginsSet works on the database alone,
 * inside one savepoint.
 */
#include "render/data_lines.h"

#include <string>
#include <vector>

#include "geometry/coords.h"
#include "model/kind_rows.h"
#include "platform/db/try.h"
#include "render/line_objects.h"
#include "render/primitives.h"

namespace hgn {

namespace {

struct LayerPlace {
  int16_t Scale = 0;
  float Left = 0.0f, Top = 0.0f;
  MarginRect Margin;
};

db::Result<LayerPlace> ReadPlace(db::Database& db, int16_t layer) {
  HGN_TRY_ASSIGN(db::Recordset rs, OpenLayerRow(db, layer));
  LayerPlace p;
  HGN_TRY_ASSIGN(p.Scale, rs.Int16("LayerScale"));
  HGN_TRY_ASSIGN(p.Left, rs.Single("OriginLeft"));
  HGN_TRY_ASSIGN(p.Top, rs.Single("OriginTop"));
  HGN_TRY_ASSIGN(p.Margin.Left, rs.Single("MergeLeft"));
  HGN_TRY_ASSIGN(p.Margin.Top, rs.Single("MergeTop"));
  HGN_TRY_ASSIGN(p.Margin.Right, rs.Single("MergeRight"));
  HGN_TRY_ASSIGN(p.Margin.Bottom, rs.Single("MergeBottom"));
  return p;
}

}  // namespace

db::Status DataLinesErase(gdi::Dc& dc, db::Database& db, int16_t layer, int16_t code, bool& drawn,
                          const std::function<void()>& beforeFirst, const RenderServices& services) {
  std::array<bool, 10> shown{};
  {
    HGN_TRY_ASSIGN(db::Recordset row, OpenLayerRow(db, layer));
    for (int16_t k = 1; k <= 10; ++k) {
      HGN_TRY_ASSIGN(shown[static_cast<size_t>(k - 1)], row.Bool("DispLayer(" + std::to_string(k) + ")"));
    }
  }
  struct Counted {
    int32_t Pos;
    int16_t Layer;
  };
  // Matches are collected before drawing because drawing moves the same record set, which would
  // upset the scan, and because beforeFirst may run only if there is something to erase.
  std::vector<Counted> lines;
  HGN_TRY_ASSIGN(db::Recordset rs, db.OpenTable("Line"));
  for (int32_t pos = 0; rs.HasCurrent(); ++pos) {
    // Row 0 is stepped over unread. pos rises with each MoveNext, so it is the row number that
    // MoveToRow is given later.
    if (pos > 0) {
      HGN_TRY_ASSIGN(const bool disp, rs.Bool("Disp"));
      HGN_TRY_ASSIGN(const int16_t data, rs.Int16("LData"));
      HGN_TRY_ASSIGN(const int16_t no, rs.Int16("LayerNo"));
      // The range test has to come before the lookup: layer 3 uses shown[2], and a number outside
      // 1 to 10 has no entry.
      if (disp && data == code && no >= 1 && no <= 10 && shown[static_cast<size_t>(no - 1)])
        lines.push_back(Counted{pos, no});
    }
    HGN_TRY(rs.MoveNext());
  }
  if (lines.empty()) return db::Ok();
  if (beforeFirst) beforeFirst();
  db::Status first;
  // Keeps the first error only; one failed line does not stop the others.
  auto note = [&first](const db::Status& s) {
    if (!s.ok() && first.ok()) first = s;
  };
  for (const Counted& line : lines) {
    auto place = ReadPlace(db, line.Layer);
    if (!place.ok()) {
      note(place.status());
      continue;
    }
    // Both guards must exist before the values they protect are changed. They end with each pass,
    // also through continue, so no line inherits another layer's origin or clip.
    ConvStateGuard restore;
    Conv().LayerScale = place->Scale;
    Conv().OriginLeft = place->Left;
    Conv().OriginTop = place->Top;
    gdi::DcStateGuard state(dc);
    SetClipRect(dc, place->Margin);
    int16_t cornerStyle = 0;
    float cornerSize = 0.0f;
    db::Status s = MoveToRow(rs, line.Pos);
    // A failed move is carried into grp, so the one check below covers the move and the read.
    auto grp = s.ok() ? rs.Int16("Grp") : db::Result<int16_t>(s);
    // The corner style comes from the line's group in Path. Without a group, or if that row or
    // field cannot be read, the line is drawn with style 0 and size 0.
    if (grp.ok() && *grp >= 1) {
      auto path = db.OpenTable("Path");
      if (path.ok() && MoveToRow(*path, *grp).ok()) {
        cornerStyle = path->Int16("PCStyle").value_or(0);
        cornerSize = path->Single("PCSz").value_or(0.0f);
      }
    }
    if (!grp.ok()) {
      note(grp.status());
      continue;
    }
    note(DrawLineObj(dc, rs, db, line.Pos, cornerStyle, cornerSize, false, services));
  }
  drawn = true;
  return first;
}

db::Status CentredOriginsSet(db::Database& db, int16_t paperW, int16_t paperH, int16_t current, bool& currentMoved) {
  currentMoved = false;
  // An early return skips Commit, so the origins and the placements change together or not at all.
  // currentMoved is set before the commit and therefore counts only with an ok status.
  db::Savepoint sp(db);
  HGN_TRY(sp.status());
  // The division is done in float to keep the half: a width of 297 gives 148.5.
  const float cx = static_cast<float>(paperW) / 2.0f;
  const float cy = static_cast<float>(paperH) / 2.0f;
  HGN_TRY_ASSIGN(db::Recordset layers, db.OpenTable("Layer"));
  for (int16_t k = 1; k <= 10; ++k) {
    // Layer k is kept in row k - 1, while current counts from 1 like k.
    HGN_TRY(MoveToRow(layers, k - 1));
    HGN_TRY_ASSIGN(const bool centred, layers.Bool("OriginCenter"));
    if (!centred) continue;
    HGN_TRY(layers.Write({{"OriginLeft", cx}, {"OriginTop", cy}}));
    if (k == current) currentMoved = true;
  }
  for (const char* table : {"Table", "Picture"}) {
    HGN_TRY_ASSIGN(db::Recordset rs, db.OpenTable(table));
    while (rs.HasCurrent()) {
      HGN_TRY_ASSIGN(const int16_t pos, rs.Int16("Pos"));
      // Rows already at 0 or below are not written.
      if (pos > 0) HGN_TRY(rs.Write("Pos", 0));
      HGN_TRY(rs.MoveNext());
    }
  }
  return sp.Commit();
}

}  // namespace hgn
