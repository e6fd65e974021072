#pragma once
// The sun-direction table of one shadow computation: for each time step from
// 8:00 to noon the offset of the shadow of a vertical pole of unit height,
// scaled by 32000. Step i of N is 8:00 + i x 240 / N minutes; its afternoon
// mirror, 16:00 - i x 240 / N minutes, has the offset (-SunX(i), SunY(i)).

#include <cstdint>
#include <vector>

namespace hgn {

struct SunTable {
  std::vector<int32_t> SunX;  // index 0 to N; negative in the morning (west)
  std::vector<int32_t> SunY;  // index 0 to N; positive toward north
};

// Fills SunX and SunY for steps 0 to n with the declination and latitude in
// radians. False when the sun is not above the horizon at some step (the sine
// of its altitude is 0 or below) or an offset does not fit a Long: those
// entries are 0, and the table must not be used.
[[nodiscard]] bool SunTableSet(SunTable& table, int16_t n, float dec, float lat);

// Whether the sun stands above the horizon from 8:00 to 16:00 on the day of
// the declination at the latitude, with shadow offsets that fit a Long. 8:00
// is the lowest sun of the day, so the first step decides.
[[nodiscard]] bool SunUpAtEight(float dec, float lat);

}  // namespace hgn
