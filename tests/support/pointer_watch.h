#pragma once
// The pointer the X server shows (its cursor), as a user sees it: the one
// shown now, and every one it showed while a piece of work ran. The server
// reports each change of the shown pointer on a connection of the test's
// own, so a watch misses none, however briefly a pointer showed and however
// late a loaded machine lets the test read the reports.
//
// The pointers are told apart by their names ("left_ptr", "wait" ...). An
// animated pointer is named only until its second frame shows, so the
// desktop of the window tests shows still pointers (tests/support/xdesktop
// sets XCURSOR_ANIM=0).

#include <string>
#include <vector>

struct _XDisplay;

namespace hgn::testing {

class PointerWatch {
 public:
  PointerWatch();
  ~PointerWatch();
  PointerWatch(const PointerWatch&) = delete;
  PointerWatch& operator=(const PointerWatch&) = delete;

  // False without an X server, or on a desktop whose pointers are animated.
  [[nodiscard]] bool Ok() const { return display_ != nullptr && still_; }

  // The pointer shown now: its serial (a new one whenever a window's
  // pointer is set anew) and its name ("" for one without).
  struct Shown {
    unsigned long serial = 0;
    std::string name;
  };
  Shown Now();

  // From now on the pointers shown are noted. What the server showed before
  // is forgotten: the program is at rest first (XInput::Settle).
  void Start();
  // The names of the pointers shown since Start, in their order, up to all
  // that the server has done: the program is at rest first (XInput::Settle),
  // so that its requests have reached the server.
  std::vector<std::string> Stop();

 private:
  void Drain(std::vector<std::string>* names);

  ::_XDisplay* display_ = nullptr;
  int event_base_ = 0;
  bool still_ = false;
};

// Whether the names hold the busy pointer ("wait", or "watch" in some themes).
[[nodiscard]] bool HasBusyPointer(const std::vector<std::string>& names);

}  // namespace hgn::testing
