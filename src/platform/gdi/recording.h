#pragma once
// A recorded drawing: what a device context drew while it recorded, to be
// replayed onto another device context in the same order and with the same
// clipping. A recording sets no mix mode of its own, so replaying it while
// the target is in XOR mode draws every recorded primitive in XOR.
//
// The recording is a list of painter operations kept as they were made
// (paths, polygons, rectangle runs, ellipses, texts and the state changes
// between them); replaying walks the list and makes the same calls on the
// target painter. Runs of rectangles drawn in one state are kept as one
// operation, so the pixel runs of the exact line drawing replay in one call.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include <QPaintDevice>

class QPainter;
class QPaintEngine;

namespace hgn::gdi {

struct DisplayList;

class Recording {
 public:
  Recording() = default;
  explicit Recording(std::shared_ptr<const DisplayList> list) : list_(std::move(list)) {}

  // An empty slot: nothing was ever recorded (the platform's handle 0).
  [[nodiscard]] bool IsEmpty() const { return list_ == nullptr; }
  void Clear() { list_.reset(); }

  // Makes the recorded calls on painter, inside a save and restore of its
  // state; the recording's transforms apply on top of the painter's.
  void Play(QPainter& painter) const;

  // Leaves out the drawing of the objects whose bounds were marked with the
  // given keys (RecordingDevice::ObjectBegin): their drawing operations go,
  // their state changes stay, so that everything after them replays in the
  // state it was recorded in. False, and the recording unchanged, when a key
  // was not marked exactly once (for example after the recording was
  // replayed into another one, which keeps no bounds). A list shared with
  // another recording is copied first.
  [[nodiscard]] bool LeaveOut(std::span<const int64_t> keys);

 private:
  std::shared_ptr<const DisplayList> list_;
};

// The device a recording is drawn on: begin a QPainter on it, draw, end the
// painter, then Take() the recording.
class RecordingDevice final : public QPaintDevice {
 public:
  RecordingDevice();
  ~RecordingDevice() override;
  RecordingDevice(const RecordingDevice&) = delete;
  RecordingDevice& operator=(const RecordingDevice&) = delete;

  [[nodiscard]] QPaintEngine* paintEngine() const override;
  [[nodiscard]] Recording Take();
  // The bounds of one object's drawing (PictureDc::ObjectBegin).
  void ObjectBegin(int64_t key);
  void ObjectEnd();

  // The engine type that tells a painter it draws onto a recording.
  static constexpr int kEngineType = 60;  // QPaintEngine::User + 10

 protected:
  int metric(PaintDeviceMetric metric) const override;

 private:
  class Engine;
  std::unique_ptr<Engine> engine_;
};

}  // namespace hgn::gdi
