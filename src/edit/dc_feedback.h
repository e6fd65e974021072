#pragma once
// The feedback drawings of the geometry (rubber bands, height marks) on a
// device context: solid or dotted one-pixel pens in the colour given, which
// the callers choose for the XOR mix.

#include <array>
#include <vector>

#include "geometry/drag_feedback.h"
#include "platform/gdi/dc.h"
#include "render/primitives.h"

namespace hgn {

class DcFeedbackDrawer : public FeedbackDrawer {
 public:
  explicit DcFeedbackDrawer(gdi::Dc& dc) : dc_(dc) {}
  void PolylinePen(const std::vector<PointXY>& pts, uint32_t rgb) override {
    DrawPolylinePen(dc_, pts, static_cast<gdi::Rgb>(rgb));
  }
  void ArcRecord(const ClickPointSet& c, uint32_t rgb) override {
    DrawArcRecord(dc_, hgn::ArcRecord{c[0], c[1], c[2], c[3]}, static_cast<gdi::Rgb>(rgb));
  }
  void RectFrame(const PointXY& a, const PointXY& b, uint32_t rgb) override {
    DrawRectFrame(dc_, std::array<PointXY, 2>{a, b}, static_cast<gdi::Rgb>(rgb));
  }
  void DottedPolyline(const std::vector<PointXY>& pts, uint32_t rgb) override {
    const gdi::Pen old = dc_.SelectPen(gdi::Pen{gdi::PenStyle::Dot, 1, static_cast<gdi::Rgb>(rgb)});
    DrawPolyline(dc_, pts);
    dc_.SelectPen(old);
  }

 private:
  gdi::Dc& dc_;
};

}  // namespace hgn
