#pragma once
// The frame of one shadow computation: one at a time, the busy pointer shown
// for its length and put back on every path, the conversion state in which it
// computes, and the window's own state for drawing while it runs. Internal to
// the regulation folder.

#include <QString>

#include "geometry/coords.h"
#include "geometry/hit_snap.h"
#include "platform/gdi/region.h"
#include "regulation/shadow_services.h"

namespace hgn::shadow_detail {

// Refuses a second computation while one runs (the sun table and the scan
// state belong to one run).
class RunGuard {
 public:
  RunGuard() : ok_(!running_) { running_ = true; }
  ~RunGuard() {
    if (ok_) running_ = false;
  }
  RunGuard(const RunGuard&) = delete;
  RunGuard& operator=(const RunGuard&) = delete;
  [[nodiscard]] bool ok() const { return ok_; }

 private:
  static inline bool running_ = false;
  bool ok_;
};

class BusyPointer {
 public:
  explicit BusyPointer(ShadowUi& ui) : ui_(ui) { ui_.BusyPointer(true); }
  ~BusyPointer() { ui_.BusyPointer(false); }
  BusyPointer(const BusyPointer&) = delete;
  BusyPointer& operator=(const BusyPointer&) = delete;

 private:
  ShadowUi& ui_;
};

// Puts the window's conversion state in force for a drawing call made in the
// middle of a computation, and the computation's state back afterwards.
class WindowState {
 public:
  explicit WindowState(const ConvState& window) : computing_(Conv()) { Conv() = window; }
  ~WindowState() { Conv() = computing_; }
  WindowState(const WindowState&) = delete;
  WindowState& operator=(const WindowState&) = delete;

 private:
  ConvState computing_;
};

// A device-pixel region seen by the geometry's segment tests.
class RegionPixels : public PixelRegion {
 public:
  explicit RegionPixels(const gdi::Region& r) : r_(r) {}
  bool Contains(int32_t x, int32_t y) const override { return r_.Contains(x, y); }

 private:
  const gdi::Region& r_;
};

// The message for a latitude at which the sun is not up all the regulated hours.
inline const QString kSunBelowHorizon =
    QStringLiteral("この緯度では、指定した日の8時と16時に太陽が地平線より上にないため、日影を計算できません。");

// Runs one shadow computation: refused while another runs; a failure that
// the run has not reported itself is reported as an unexpected error.
// run(shown) sets shown when it showed its own message.
template <typename Run>
db::Status RunShadowComputation(ShadowUi& ui, Run&& run) {
  RunGuard one;
  if (!one.ok()) return db::Status::Error(QStringLiteral("a shadow computation is already running"));
  bool shown = false;
  db::Status s = run(shown);
  if (!s.ok() && !shown) ui.ShowMessage(db::kUnexpectedError);
  return s;
}

}  // namespace hgn::shadow_detail
