#pragma once
// The frame of one shadow computation: one at a time, the busy pointer shown
// for its length and put back on every path, the conversion state in which it
// computes, and the window's own state for drawing while it runs. Internal to
// the regulation folder.

#include <initializer_list>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include <QString>

#include "geometry/coords.h"
#include "geometry/hit_snap.h"
#include "model/rows.h"
#include "platform/gdi/region.h"
#include "regulation/shadow_grid.h"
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

// The Layer fields that the equal-time lines and the time shadows read first:
// Dsp and Cng are the flags named by the caller (lines shown, results out of
// date).
struct LineFlags {
  int16_t MsInterval = 0;
  int16_t Calculation = 0;
  bool Dsp = false;
  bool Cng = false;
  bool GLCng = false;
  FrameRect Margins;
};
[[nodiscard]] db::Result<LineFlags> ReadLineFlags(db::Database& db, int16_t layer, const char* dsp, const char* cng);

// Writes fields of the layer's Layer row.
[[nodiscard]] db::Status WriteLayerFlags(db::Database& db, int16_t layer,
                                         std::initializer_list<std::pair<std::string_view, db::Value>> fields);

// Erases the shown lines of the tables `prefix` and clears the flag `dspField`,
// in one savepoint.
[[nodiscard]] db::Status EraseShown(gdi::Dc& dc, db::Database& db, int16_t layer, ShadowDrawing& drawing,
                                    const QString& prefix, const LineFlags& flags, const char* dspField);

// The start that the three shadow computations share, and what it leaves for
// the rest of the run: the settings, the sun table's context, the conditions,
// the window's conversion state before the computation took the canonical
// one, and (while this object lives) the busy pointer, the savepoint and the
// restoring of the conversion state.
class ShadowStart {
 public:
  ShadowStart(db::Database& db, int16_t layer, ShadowUi& ui) : db_(db), layer_(layer), ui_(ui) {}
  ShadowStart(const ShadowStart&) = delete;
  ShadowStart& operator=(const ShadowStart&) = delete;

  // Reads the settings; refuses a sun below the horizon at 8:00 (its message
  // shown, `shown` set); shows the busy pointer, opens the savepoint, puts the
  // layer's canonical conversion in force, brings the ground level up to date
  // when `glCng`, clears the layer's result tables named by `clearSuffix`
  // (none when empty), reads the settings again and sets up the conditions
  // for `steps`.
  [[nodiscard]] db::Status Begin(bool glCng, std::string_view clearSuffix, ShadowSteps steps, bool& shown);

  // The layer's casting faces at the measurement plane, turned to north, and
  // the grid over their shadows. False when nothing casts shadow (faces and
  // grid then untouched beyond the collection).
  [[nodiscard]] db::Result<bool> CastersOnGrid(std::vector<CasterFace>& faces, ShadowGrid& grid);

  [[nodiscard]] db::Status Commit() { return sp_->Commit(); }

  ShadowSettings settings;
  ShadowContext ctx;
  ShadowConditions cond;
  ConvState window;

 private:
  db::Database& db_;
  int16_t layer_;
  ShadowUi& ui_;
  // Destroyed in reverse: the conversion state back, the savepoint rolled
  // back unless committed, then the pointer.
  std::optional<BusyPointer> busy_;
  std::optional<db::Savepoint> sp_;
  std::optional<ConvStateGuard> computing_;
};

// The failure of a computation that was cancelled.
inline db::Status Cancelled() { return db::Status::Error(QStringLiteral("cancelled")); }

// Runs one shadow computation: refused while another runs; a failure that
// the run has not reported itself is reported as an unexpected error, unless
// the computation was cancelled. run(shown) sets shown when it showed its own
// message.
template <typename Run>
db::Status RunShadowComputation(ShadowUi& ui, Run&& run) {
  RunGuard one;
  if (!one.ok()) return db::Status::Error(QStringLiteral("a shadow computation is already running"));
  bool shown = false;
  db::Status s = run(shown);
  const std::atomic<bool>* cancel = ui.CancelFlag();
  if (!s.ok() && !shown && !(cancel && cancel->load())) ui.ShowMessage(db::kUnexpectedError);
  return s;
}

}  // namespace hgn::shadow_detail
