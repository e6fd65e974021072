/*
 * Turns a layer's height range into a rounded contour increment and moves the contour fields
 * between the layer row and the dialog. Opening can also write: a stored increment of 0 is
 * replaced by the proposal before the settings are returned. Applying compares with the row first
 * and writes just what differs.
 */
#include "edit/contour_settings.h"

#include <cmath>

#include "model/kind_rows.h"

namespace hgn {

float ContourStepProposal(float top, float bottom) {
  const double r = (static_cast<double>(top) - static_cast<double>(bottom)) / 10.0;
  // No range to divide (heights not yet taken, or all alike): one unit, so
  // that the dialog never opens on an increment it would refuse.
  if (!(r > 0.0) || !std::isfinite(r)) return 1.0f;
  if (r > 10.0) {
    // Heights 372 and 0 give r 37.2, whole 37 and p 10; 3.7 rounds to 4, so the increment is 40.
    const double whole = std::floor(r);
    const double p = std::pow(10.0, std::floor(std::log10(whole)));
    return static_cast<float>(std::floor(whole / p + 0.5) * p);
  }
  if (r >= 1.0) return static_cast<float>(std::floor(r + 0.5));
  // The place of the first non-zero decimal digit.
  int k = 1;
  while (r * std::pow(10.0, k) < 1.0) ++k;
  // Heights 0.34 and 0 give r 0.034, so k stops at 2, p is 100, and 3.4 rounds to 3: the increment
  // is 0.03.
  const double p = std::pow(10.0, k);
  return static_cast<float>(std::floor(r * p + 0.5) / p);
}

db::Result<ContourSettings> ContourSettingsOpen(db::Database& db, int16_t layer) {
  HGN_TRY_ASSIGN(db::Recordset ly, OpenLayerRow(db, layer));
  ContourSettings s;
  HGN_TRY_ASSIGN(s.Top, ly.Single("Zp(1)_X"));
  HGN_TRY_ASSIGN(s.Bottom, ly.Single("Zp(1)_Y"));
  HGN_TRY_ASSIGN(s.Start, ly.Single("Zp(2)_X"));
  HGN_TRY_ASSIGN(s.Step, ly.Single("Zp(2)_Y"));
  HGN_TRY_ASSIGN(s.Shown, ly.Bool("Zf"));
  if (s.Step == 0.0f) {
    const float step = ContourStepProposal(s.Top, s.Bottom);
    s.Step = step;
    // Truncation goes towards 0: with step 5 a lowest height of 23 starts at 20, but -23 starts at
    // -20, above the lowest.
    s.Start = static_cast<float>(static_cast<double>(step) * std::trunc(static_cast<double>(s.Bottom) / step));
    HGN_TRY(ly.Write({{"Zp(2)_X", s.Start}, {"Zp(2)_Y", s.Step}}));
  }
  return s;
}

db::Result<bool> ContourSettingsApply(db::Database& db, int16_t layer, bool shown, float start, float step) {
  HGN_TRY_ASSIGN(db::Recordset ly, OpenLayerRow(db, layer));
  HGN_TRY_ASSIGN(bool wasShown, ly.Bool("Zf"));
  HGN_TRY_ASSIGN(float oldStart, ly.Single("Zp(2)_X"));
  HGN_TRY_ASSIGN(float oldStep, ly.Single("Zp(2)_Y"));
  const bool flagChanged = wasShown != shown;
  const bool levelsChanged = oldStart != start || oldStep != step;
  if (flagChanged) HGN_TRY(ly.Write("Zf", shown));
  if (levelsChanged) HGN_TRY(ly.Write({{"Zp(2)_X", start}, {"Zp(2)_Y", step}}));
  // New levels under hidden lines are stored, yet the result is false.
  return flagChanged || (levelsChanged && shown);
}

}  // namespace hgn
