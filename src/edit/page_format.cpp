/*
 * Reads and changes the zoom of a layer and the scale of either the layer or its current picture.
 * The Get functions return the chosen option with the stored user value, and the Apply functions
 * take the same pair back. An Apply that would change nothing returns an empty optional without
 * writing. A scale change also resizes a picture that has parts, refreshes its selection row and
 * drops the pending undo step; a zoom change leaves undo alone.
 */
#include "edit/page_format.h"

#include <array>

#include "edit/selection_rows.h"
#include "geometry/hit_snap.h"
#include "geometry/value_texts.h"
#include "model/kind_rows.h"
#include "model/layer_queries.h"
#include "model/rowaccess.h"
#include "model/tables.h"
#include "platform/db/try.h"
#include "platform/vb/vb.h"

namespace hgn {

namespace {

// Only with this option does the user value in Zm7 count.
constexpr int16_t kZoomUser = 7;
// The same for scales, with the user value in Sy6.
constexpr int16_t kScaleUser = 6;

// The pending undo step is gone after a scale change.
void UndoDiscard(UndoRecord& undo) {
  // The code is set to -1 because 0 is a real one, that of a new object.
  undo[0] = 0;
  undo[kUndoCode] = -1;
  undo[kUndoIsUndo] = vb::kFalse;
  undo[kUndoMirror] = 0;
}

}  // namespace

db::Result<PageChoice> LayerZoomGet(db::Database& db, int16_t layer) {
  HGN_TRY_ASSIGN(db::Recordset ly, OpenLayerRow(db, layer));
  HGN_TRY_ASSIGN(int16_t zoom, ly.Int16("LayerZoom"));
  HGN_TRY_ASSIGN(int16_t z7, ly.Int16("Zm7"));
  return PageChoice{zoom, z7};
}

// With no current object the scale is the layer's, with a picture its own. Another kind gives an
// empty optional, which is not an error.
db::Result<std::optional<PageChoice>> PageScaleGet(db::Database& db, int16_t layer) {
  HGN_TRY_ASSIGN(CurrentObject now, CurrentObjectOf(db, layer));
  if (now.kind == 0) {
    HGN_TRY_ASSIGN(db::Recordset ly, OpenLayerRow(db, layer));
    HGN_TRY_ASSIGN(int16_t scale, ly.Int16("LayerScale"));
    HGN_TRY_ASSIGN(int16_t sy6, ly.Int16("Sy6"));
    return std::optional<PageChoice>(PageChoice{ScaleToIndex(scale, sy6), sy6});
  }
  if (now.kind != kKindPicture) return std::optional<PageChoice>();
  HGN_TRY_ASSIGN(db::Recordset pic, db.OpenTable("Picture"));
  HGN_TRY(MoveToRow(pic, now.dms));
  HGN_TRY_ASSIGN(int16_t scale, pic.Int16("PicScale"));
  HGN_TRY_ASSIGN(int16_t sy6, pic.Int16("Sy6"));
  return std::optional<PageChoice>(PageChoice{ScaleToIndex(scale, sy6), sy6});
}

db::Result<std::optional<int16_t>> LayerZoomApply(db::Database& db, int16_t layer, const PageChoice& choice) {
  HGN_TRY_ASSIGN(db::Recordset ly, OpenLayerRow(db, layer));
  HGN_TRY_ASSIGN(int16_t zoom, ly.Int16("LayerZoom"));
  HGN_TRY_ASSIGN(int16_t z7, ly.Int16("Zm7"));
  // Choosing a preset keeps the stored user zoom. With option 3 and Zm7 150 stored, {3, 200}
  // changes nothing, while {7, 200} writes both and returns 200.
  const int16_t user = choice.Option == kZoomUser ? choice.User : z7;
  if (choice.Option == zoom && (choice.Option != kZoomUser || user == z7)) return std::optional<int16_t>();
  db::Savepoint sp(db);
  HGN_TRY(sp.status());
  HGN_TRY(ly.Write({{"LayerZoom", choice.Option}, {"Zm7", user}}));
  HGN_TRY(sp.Commit());
  return std::optional<int16_t>(user);
}

// Picks its target as PageScaleGet does, and returns the new scale, not the user value.
db::Result<std::optional<int16_t>> PageScaleApply(db::Database& db, int16_t layer, const PageChoice& choice,
                                                  UndoRecord& undo) {
  HGN_TRY_ASSIGN(CurrentObject now, CurrentObjectOf(db, layer));
  const bool picture = now.kind == kKindPicture;
  if (now.kind != 0 && !picture) return std::optional<int16_t>();
  HGN_TRY_ASSIGN(db::Recordset ly, OpenLayerRow(db, layer));
  db::Recordset pic;
  if (picture) {
    HGN_TRY_ASSIGN(pic, db.OpenTable("Picture"));
    HGN_TRY(MoveToRow(pic, now.dms));
  }
  db::Recordset& rs = picture ? pic : ly;
  const char* scaleField = picture ? "PicScale" : "LayerScale";
  HGN_TRY_ASSIGN(int16_t oldScale, rs.Int16(scaleField));
  HGN_TRY_ASSIGN(int16_t sy6, rs.Int16("Sy6"));
  const int16_t user = choice.Option == kScaleUser ? choice.User : sy6;
  if (ScaleToIndex(oldScale, sy6) == choice.Option && (choice.Option != kScaleUser || user == sy6))
    return std::optional<int16_t>();
  const int16_t scale = IndexToScale(choice.Option, user);

  db::Savepoint sp(db);
  HGN_TRY(sp.status());
  HGN_TRY(rs.Write({{"Sy6", user}, {scaleField, scale}}));
  if (picture) {
    HGN_TRY_ASSIGN(int16_t parts, PartCount(db, now.dms));
    // Without parts the frame keeps its size; the scale checks also keep the ratio free of a
    // division by zero.
    if (parts > 0 && oldScale > 0 && scale > 0) {
      FrameRect r;
      HGN_TRY(RectFieldRW(pic, "PRect_", r, false));
      // Single: the frame is stored in single precision; 10 and 15 mm are the
      // frame's own margins around the parts.
      const float ratio = static_cast<float>(oldScale) / static_cast<float>(scale);
      // The margins do not scale. Going from 100 to 200 the ratio is 0.5, so a frame 210 wide and
      // 135 high becomes 110 by 75, with its top left corner held.
      const float w = (r.Right - r.Left - 10.0F) * ratio;
      const float h = (r.Bottom - r.Top - 15.0F) * ratio;
      r.Right = r.Left + w + 10.0F;
      r.Bottom = r.Top + h + 15.0F;
      HGN_TRY_ASSIGN(int16_t pos, pic.Int16("Pos"));
      // A positive Pos ties the frame to a place within the layer's margins, so the resized frame
      // is shifted there without changing its size. Otherwise it stays where it is.
      if (pos > 0) {
        HGN_TRY_ASSIGN(float ml, ly.Single("MergeLeft"));
        HGN_TRY_ASSIGN(float mt, ly.Single("MergeTop"));
        HGN_TRY_ASSIGN(float mr, ly.Single("MergeRight"));
        HGN_TRY_ASSIGN(float mb, ly.Single("MergeBottom"));
        PointXY corner{r.Left, r.Top};
        PlacePosGet(MarginFrame{ml, mt, mr, mb}, pos, {PointXY{r.Left, r.Top}, PointXY{r.Right, r.Bottom}},
                    corner);
        const float dx = corner.X - r.Left;
        const float dy = corner.Y - r.Top;
        r = FrameRect{r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
      }
      // The frame is stored before the selection row is refreshed, so that the row can follow it.
      HGN_TRY(RectFieldRW(pic, "PRect_", r, true));
      HGN_TRY(RefreshFcsRow(db, layer, now.nowLB));
    }
  }
  HGN_TRY(sp.Commit());
  // Comes after the commit, so a failed change leaves the undo step as it was.
  UndoDiscard(undo);
  return std::optional<int16_t>(scale);
}

}  // namespace hgn
