#pragma once
// The time shadows of a layer: the outline of the whole shadow that its
// buildings cast on the measurement plane at each half hour from 8:00 to
// 16:00, seventeen outlines b = 0 to 16 for 8:00 + 30 min x b, stored as
// segments in the tables "Ly<n>MTL<b>". Each face's shadow is a quadrilateral;
// the outline of one time is every edge piece that lies inside no other
// quadrilateral of that time. The afternoon time 16 - b mirrors the morning
// time b east to west.

#include <array>
#include <cstdint>
#include <vector>

#include "geometry/hit_snap.h"
#include "geometry/point.h"
#include "platform/db/db.h"
#include "platform/gdi/dc.h"
#include "regulation/shadow_grid.h"
#include "regulation/shadow_services.h"
#include "regulation/shadow_threads.h"

namespace hgn {

// The shadow quadrilaterals of one time in grid units: corners 1 to 4 and
// corner 5 = corner 1 (elements 0 to 4) per face.
using ShadowQuad = std::array<PointXY, 5>;

// The quadrilaterals of the morning time b (0 to 8, step b of the sun table
// with N = 8) and of its afternoon mirror 16 - b.
void TmShadeQuads(const ShadowContext& ctx, const ShadowGrid& grid, int16_t b, std::vector<ShadowQuad>& morning,
                  std::vector<ShadowQuad>& afternoon);

// Clips an interval that lies on the edge's line to the edge. True when they
// overlap, with the interval replaced by the overlap, its first point the one
// nearer the edge's start; false otherwise (also for an interval of no length).
[[nodiscard]] bool SegOverlapClip(const Segment& edge, Segment& interval);

// The union outline of the quadrilaterals (grid units) as pieces in real
// millimetres, face by face, edge by edge, piece by piece along the edge. A
// piece not longer than minLen (real mm), or whose ends and midpoint all lie
// inside the ground region, is left out. The faces are split over the shadow
// threads and their pieces appended in face order; after a cancel
// (workers.Cancelled()) the pieces are incomplete.
void ShadeOutlineWrite(const ShadowConditions& cond, const std::vector<ShadowQuad>& quads,
                       const PixelRegion& ground, float minLen, std::vector<Segment>& pieces,
                       const ShadowWorkers& workers = ShadowWorkers());

// The display toggle and the computation of the layer's time shadows, as
// SameTmShadeSet for the equal-time lines: MTLDsp, TLCng and the tables
// "Ly<n>MTL0" to "Ly<n>MTL16"; each finished time pair is drawn at once.
[[nodiscard]] db::Status TmShadeSet(gdi::Dc& dc, db::Database& db, int16_t layer, ShadowUi& ui,
                                    ShadowDrawing& drawing);

}  // namespace hgn
