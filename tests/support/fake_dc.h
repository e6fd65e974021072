/*
 * Turns drawing and state-changing calls into a flat list that a test reads back in call order,
 * while keeping enough state to answer the renderer's queries. Setters store the new value, log,
 * and hand back the previous one; drawing calls log their arguments with the pen, brush and raster
 * mode held at that moment. Saving and restoring copies the state on a stack, but the list is not
 * part of it, so a restore takes no entries back.
 */
#pragma once
// A device context that only writes down what is asked of it, for tests that
// assert on the primitive calls a renderer makes.

#include <optional>
#include <string>
#include <vector>

#include "platform/gdi/dc.h"

namespace hgn::testing {

// Log fills this by position, so the order of the members matters.
struct DcCall {
  std::string op;          // "MoveTo", "LineTo", "Arc", "SetPixel", ...
  std::vector<int64_t> a;  // the integer arguments in order
  QString text;
  gdi::Pen pen;            // the pen in force
  gdi::Brush brush;        // the brush in force (or the one passed)
  gdi::Rop2 rop = gdi::Rop2::CopyPen;
};

class FakeDc : public gdi::Dc {
 public:
  std::vector<DcCall> calls;

  [[nodiscard]] std::vector<DcCall> Only(const std::string& op) const {
    std::vector<DcCall> out;
    for (const DcCall& c : calls)
      if (c.op == op) out.push_back(c);
    return out;
  }
  [[nodiscard]] size_t Count(const std::string& op) const { return Only(op).size(); }

  gdi::Pen SelectPen(const gdi::Pen& p) override { return Swap(s_.pen, p, "SelectPen"); }
  gdi::Brush SelectBrush(const gdi::Brush& b) override { return Swap(s_.brush, b, "SelectBrush"); }
  gdi::LogFont SelectFont(const gdi::LogFont& f) override { return Swap(s_.font, f, "SelectFont"); }
  [[nodiscard]] gdi::Pen CurrentPen() const override { return s_.pen; }
  [[nodiscard]] gdi::Brush CurrentBrush() const override { return s_.brush; }
  [[nodiscard]] gdi::LogFont CurrentFont() const override { return s_.font; }
  gdi::Rop2 SetRop2(gdi::Rop2 m) override { return Swap(s_.rop, m, "SetRop2"); }
  [[nodiscard]] gdi::Rop2 GetRop2() const override { return s_.rop; }
  gdi::BkMode SetBkMode(gdi::BkMode m) override { return Swap(s_.bk, m, "SetBkMode"); }
  gdi::Rgb SetBkColor(gdi::Rgb c) override { return Swap(s_.bkColor, c, "SetBkColor"); }
  gdi::Rgb SetTextColor(gdi::Rgb c) override { return Swap(s_.textColor, c, "SetTextColor"); }
  uint32_t SetTextAlign(uint32_t f) override { return Swap(s_.align, f, "SetTextAlign"); }
  gdi::PolyFill SetPolyFillMode(gdi::PolyFill m) override { return Swap(s_.fill, m, "SetPolyFillMode"); }
  // The level returned is the depth after the push, so the first save gives 1, and RestoreDc
  // accepts that number as is.
  int SaveDc() override {
    saved_.push_back(s_);
    Log("SaveDc", {});
    return static_cast<int>(saved_.size());
  }
  bool RestoreDc(int level) override {
    // Logged before the state changes, so the entry shows the pen and brush being left, and a
    // refused level is logged too.
    Log("RestoreDc", {level});
    const int depth = static_cast<int>(saved_.size());
    // A negative level counts back from the newest save: with three saved, -1 gives 3 - 1 + 1 = 3
    // and -3 gives 1. Level 0 stays 0 and is refused.
    const int target = level < 0 ? depth + level + 1 : level;
    if (target < 1 || target > depth) return false;
    s_ = saved_[static_cast<size_t>(target - 1)];
    // The restored level is dropped along with those above it: restoring 2 of 3 leaves one saved
    // state.
    saved_.resize(static_cast<size_t>(target - 1));
    return true;
  }
  void SelectClipRgn(const gdi::Region* r) override {
    if (r) {
      s_.clip = *r;
      // The entry holds just the bounds, so different shapes with the same box look alike in it;
      // GetClipRgn gives the region itself. Removing the clip logs no arguments.
      const gdi::RectI b = r->Bounds();
      Log("SelectClipRgn", {b.left, b.top, b.right, b.bottom});
    } else {
      s_.clip.reset();
      Log("SelectClipRgn", {});
    }
  }
  [[nodiscard]] std::optional<gdi::Region> GetClipRgn() const override { return s_.clip; }
  void MoveTo(int32_t x, int32_t y) override {
    s_.pos = {x, y};
    Log("MoveTo", {x, y});
  }
  void LineTo(int32_t x, int32_t y) override {
    s_.pos = {x, y};
    Log("LineTo", {x, y});
  }
  [[nodiscard]] gdi::PointL CurrentPosition() const override { return s_.pos; }
  void Polyline(const gdi::PointL* p, int n) override { LogPoints("Polyline", p, n); }
  void Polygon(const gdi::PointL* p, int n) override { LogPoints("Polygon", p, n); }
  void Ellipse(int32_t l, int32_t t, int32_t r, int32_t b) override { Log("Ellipse", {l, t, r, b}); }
  void Arc(int32_t l, int32_t t, int32_t r, int32_t b, int32_t xs, int32_t ys, int32_t xe, int32_t ye) override {
    Log("Arc", {l, t, r, b, xs, ys, xe, ye});
  }
  void SetPixel(int32_t x, int32_t y, gdi::Rgb c) override { Log("SetPixel", {x, y, c}); }
  void FillRgn(const gdi::Region& r, const gdi::Brush& b) override {
    const gdi::RectI bb = r.Bounds();
    Log("FillRgn", {bb.left, bb.top, bb.right, bb.bottom});
    // Log stored the selected brush; the one passed replaces it in the entry just pushed, and the
    // selection stays as it was.
    calls.back().brush = b;
  }
  void FrameRgn(const gdi::Region& r, const gdi::Brush& b, int32_t, int32_t) override {
    const gdi::RectI bb = r.Bounds();
    Log("FrameRgn", {bb.left, bb.top, bb.right, bb.bottom});
    calls.back().brush = b;
  }
  void TextOut(int32_t x, int32_t y, const QString& t) override {
    Log("TextOut", {x, y});
    calls.back().text = t;
  }
  [[nodiscard]] gdi::SizeL TextExtent(const QString& t) const override {
    // A fixed size per UTF-16 unit, whatever the font, keeps layouts predictable: "abc" measures
    // 30 by 20.
    return gdi::SizeL{static_cast<int32_t>(t.size()) * 10, 20};
  }
  void BeginPath() override { Log("BeginPath", {}); }
  void EndPath() override { Log("EndPath", {}); }
  void AbortPath() override { Log("AbortPath", {}); }
  void CloseFigure() override { Log("CloseFigure", {}); }
  bool FillPath() override {
    Log("FillPath", {});
    return true;
  }
  bool StrokePath() override {
    Log("StrokePath", {});
    return true;
  }
  bool WidenPath() override {
    Log("WidenPath", {});
    return true;
  }
  std::optional<gdi::Region> PathToRegion() override {
    Log("PathToRegion", {});
    // An empty optional would read as failure, so a default region is returned; it does not
    // reflect the path logged before.
    return gdi::Region();
  }
  void PlayRecording(const gdi::Recording& r) override { Log("PlayRecording", {r.IsEmpty() ? 0 : 1}); }

 private:
  struct State {
    gdi::Pen pen{};
    gdi::Brush brush{};
    gdi::LogFont font{};
    gdi::Rop2 rop = gdi::Rop2::CopyPen;
    gdi::BkMode bk = gdi::BkMode::Opaque;
    gdi::Rgb bkColor = 0xFFFFFF;
    gdi::Rgb textColor = 0;
    uint32_t align = 0;
    gdi::PolyFill fill = gdi::PolyFill::Alternate;
    std::optional<gdi::Region> clip;
    gdi::PointL pos{};
  };

  template <class T>
  T Swap(T& field, const T& value, const char* op) {
    T old = field;
    // Stored before logging, so a SelectPen entry already carries the new pen. The value is not
    // among the arguments: a SetBkColor entry shows the call but not the colour.
    field = value;
    Log(op, {});
    return old;
  }
  void Log(const char* op, std::vector<int64_t> args) {
    calls.push_back(DcCall{op, std::move(args), {}, s_.pen, s_.brush, s_.rop});
  }
  // Points are flattened in pairs: (1,2), (3,4) become 1, 2, 3, 4, so n points give 2n arguments.
  void LogPoints(const char* op, const gdi::PointL* p, int n) {
    std::vector<int64_t> a;
    for (int i = 0; i < n; ++i) {
      a.push_back(p[i].x);
      a.push_back(p[i].y);
    }
    Log(op, std::move(a));
  }

  State s_;
  std::vector<State> saved_;
};

// A fake device that also notes the turn of the font each text is written with.
class TurnNotingDc : public FakeDc {
 public:
  // One value per TextOut, in the same order as the TextOut entries, because an entry does not
  // hold the font.
  std::vector<int32_t> turns;
  void TextOut(int32_t x, int32_t y, const QString& t) override {
    turns.push_back(CurrentFont().escapement);
    FakeDc::TextOut(x, y, t);
  }
};

}  // namespace hgn::testing
