#pragma once
// What the shadow computations reach of the window side: the busy pointer
// and the message box, the ground level of a layer (recomputation and its
// region), and the drawing of results on the drawing area while they are
// computed. The document window implements it with its own pointer, message
// box and the renderers; tests use a recording fake.

#include <atomic>
#include <cstdint>

#include <QString>

#include "geometry/point.h"
#include "model/rows.h"
#include "platform/db/db.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/region.h"

namespace hgn {

class ShadowUi {
 public:
  virtual ~ShadowUi() = default;
  // The arrow-and-hourglass pointer (true) or the default pointer (false).
  virtual void BusyPointer(bool busy) = 0;
  // The program's message box with the text.
  virtual void ShowMessage(const QString& text) = 0;

  // Ground level of a layer: brings GL and the ground-level polygons up to
  // date and clears GLCng; the region of its polygons in screen pixels of the
  // conversion state in force, grown by `grow` pixels.
  [[nodiscard]] virtual db::Status GroundLevelCalc(db::Database& db, int16_t layer) = 0;
  [[nodiscard]] virtual db::Status GroundRgnMake(db::Database& db, int16_t layer, gdi::Region& region,
                                                 int32_t grow) = 0;

  // The flag that cancels a running computation when set (from a progress
  // window); none by default. A cancelled computation changes nothing and
  // shows no message.
  [[nodiscard]] virtual const std::atomic<bool>* CancelFlag() const { return nullptr; }
  // Called on the calling thread about every 50 ms while worker threads
  // compute: where a window keeps itself responsive and offers its cancel.
  virtual void WhileWaiting() {}
};

// The drawing of one computation's results on the drawing area, in the
// window's own conversion state.
class ShadowDrawing {
 public:
  virtual ~ShadowDrawing() = default;
  // Erases the shown lines of a family ("MSL" or "MTL") with the layer's interval.
  [[nodiscard]] virtual db::Status EraseShownLines(gdi::Dc& dc, db::Database& db, int16_t layer,
                                                   const QString& family, int16_t interval) = 0;
  // Clips the device context to the layer's margin frame (paper mm).
  virtual void ClipToMargins(gdi::Dc& dc, const FrameRect& margins) = 0;
  // One equal-time piece (real mm), solid, in the colour of its level.
  virtual void DrawShadowPiece(gdi::Dc& dc, int16_t level, const Segment& piece) = 0;
  // The time shadows of b and 16 - b (b = 8 alone) from their tables.
  virtual void DrawTimeShadowPair(gdi::Dc& dc, db::Database& db, int16_t layer, int16_t b) = 0;
};

}  // namespace hgn
