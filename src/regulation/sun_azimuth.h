#pragma once
// The sun's azimuth at one moment and place, for the shadow direction that a
// compass shows. A short series for the sun's position and the sidereal time;
// independent of the season tables of the shadow computations.

namespace hgn {

// Degrees from south, positive towards the west (afternoon), negative towards
// the east (morning), for the moment (an OLE date: days since 1899-12-30, the
// clock time in Japan standard time, taken to the whole second) at latitude
// (degrees north) and longitude (degrees east). Exactly 180 when the sun is
// below the horizon, exactly 0 when the hour angle is 0, otherwise the
// magnitude rounded half up to 0.001 with its sign kept.
// A moment, latitude or longitude that is not a finite number gives 180.
[[nodiscard]] float SunAzimuth(double moment, float latitude, float longitude);

}  // namespace hgn
