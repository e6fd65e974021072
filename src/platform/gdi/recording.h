#pragma once
// A recorded drawing: what a device context drew while it recorded, to be
// replayed onto another device context in the same order and with the same
// clipping. A recording sets no mix mode of its own, so replaying it while
// the target is in XOR mode draws every recorded primitive in XOR.

#include <memory>

#include <QPicture>

namespace hgn::gdi {

class Recording {
 public:
  Recording() = default;
  explicit Recording(QPicture picture) : pic_(std::make_shared<const QPicture>(std::move(picture))) {}

  // An empty slot: nothing was ever recorded (the platform's handle 0).
  [[nodiscard]] bool IsEmpty() const { return pic_ == nullptr; }
  void Clear() { pic_.reset(); }
  [[nodiscard]] const QPicture* picture() const { return pic_.get(); }

 private:
  std::shared_ptr<const QPicture> pic_;
};

}  // namespace hgn::gdi
