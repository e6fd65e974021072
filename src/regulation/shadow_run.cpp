/*
 * Carries the opening steps that the shadow computations share, and the reading and writing of
 * their Layer flags. A run calls ShadowStart::Begin first, then CastersOnGrid, which relies on the
 * conditions Begin has set, and Commit at the end to keep its database changes.
 */
#include "regulation/shadow_run.h"

#include "model/rowaccess.h"
#include "platform/db/try.h"
#include "regulation/result_tables.h"
#include "regulation/shadow_casters.h"
#include "regulation/shadow_support.h"
#include "regulation/sun_table.h"

namespace hgn::shadow_detail {

db::Result<LineFlags> ReadLineFlags(db::Database& db, int16_t layer, const char* dsp, const char* cng) {
  LineFlags f;
  HGN_TRY_ASSIGN(db::Recordset lr, OpenLayerRow(db, layer));
  HGN_TRY_ASSIGN(f.MsInterval, lr.Int16("MsInterval"));
  HGN_TRY_ASSIGN(f.Calculation, lr.Int16("Calculation"));
  HGN_TRY_ASSIGN(f.Dsp, lr.Bool(dsp));
  HGN_TRY_ASSIGN(f.Cng, lr.Bool(cng));
  HGN_TRY_ASSIGN(f.GLCng, lr.Bool("GLCng"));
  HGN_TRY(RectFieldRW(lr, "Merge", f.Margins, false));
  return f;
}

// Opens no savepoint of its own; a caller that needs these fields to change together with other
// data holds one, as EraseShown does.
db::Status WriteLayerFlags(db::Database& db, int16_t layer,
                           std::initializer_list<std::pair<std::string_view, db::Value>> fields) {
  HGN_TRY_ASSIGN(db::Recordset lr, OpenLayerRow(db, layer));
  return lr.Write(fields);
}

db::Status EraseShown(gdi::Dc& dc, db::Database& db, int16_t layer, ShadowDrawing& drawing, const QString& prefix,
                      const LineFlags& flags, const char* dspField) {
  db::Savepoint sp(db);
  // A failure below returns before the commit, so the flag is not left cleared when the erasing
  // fails.
  HGN_TRY(sp.status());
  HGN_TRY(drawing.EraseShownLines(dc, db, layer, prefix, flags.MsInterval));
  HGN_TRY(WriteLayerFlags(db, layer, {{dspField, false}}));
  return sp.Commit();
}

db::Status ShadowStart::Begin(bool glCng, std::string_view clearSuffix, ShadowSteps steps, bool& shown) {
  HGN_TRY_ASSIGN(settings, ShadowSettingsRead(db_, layer_));
  // Tested before the pointer, savepoint and conversion state are touched, so a refusal has
  // nothing to undo. Setting shown stops RunShadowComputation from adding its own message.
  if (!SunUpAtEight(DeclinationRad(settings.Declination), LatitudeRad(settings.Latitude))) {
    ui_.ShowMessage(kSunBelowHorizon);
    shown = true;
    return db::Status::Error(kSunBelowHorizon);
  }
  busy_.emplace(ui_);
  sp_.emplace(db_);
  HGN_TRY(sp_->status());
  // Must be copied before CanonicalConvSet replaces the state, since drawing during the run needs
  // the window's own.
  window = Conv();
  computing_.emplace();
  HGN_TRY(CanonicalConvSet(db_, layer_));
  if (glCng) HGN_TRY(ui_.GroundLevelCalc(db_, layer_));
  if (!clearSuffix.empty()) HGN_TRY(LayerLineTablesClear(db_, layer_, clearSuffix));
  HGN_TRY_ASSIGN(settings, ShadowSettingsRead(db_, layer_));  // GL as brought up to date
  ShadowConditionsInit(ctx, settings, steps, cond);
  return db::Ok();
}

// Pass an empty vector, as the collection appends. The faces come back turned and scaled, no
// longer in millimetres.
db::Result<bool> ShadowStart::CastersOnGrid(std::vector<CasterFace>& faces, ShadowGrid& grid) {
  HGN_TRY(LayerPlanesCollect(db_, layer_, cond.PlaneZ, faces));
  if (faces.empty()) return false;
  FaceNorthSet(cond, faces);
  if (!ShadeExtentGet(ctx, cond, faces, grid)) return db::Status::Error(QStringLiteral("sun table not usable"));
  return true;
}

}  // namespace hgn::shadow_detail
