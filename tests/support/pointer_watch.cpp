/*
 * Listens on its own X connection for XFixes cursor notices and turns them into pointer names. The
 * constructor subscribes on the root window; Start empties the queue and Stop collects what
 * arrived since, both through Drain. Without a display or the extension the connection is null,
 * and the methods then give empty results.
 */
#include "support/pointer_watch.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

namespace hgn::testing {

PointerWatch::PointerWatch() : display_(XOpenDisplay(nullptr)) {
  if (display_ == nullptr) return;
  // The pointers are named throughout only when they are still (libXcursor
  // loads one frame of an animated theme pointer then).
  const char* anim = std::getenv("XCURSOR_ANIM");
  still_ = anim != nullptr && std::strcmp(anim, "0") == 0;
  int error_base = 0;
  if (!XFixesQueryExtension(display_, &event_base_, &error_base)) {
    XCloseDisplay(display_);
    display_ = nullptr;
    return;
  }
  XFixesSelectCursorInput(display_, DefaultRootWindow(display_), XFixesDisplayCursorNotifyMask);
  // Waits until the server has processed the subscription, so changes after construction are
  // reported.
  XSync(display_, False);
}

PointerWatch::~PointerWatch() {
  if (display_ != nullptr) XCloseDisplay(display_);
}

PointerWatch::Shown PointerWatch::Now() {
  Shown out;
  if (display_ == nullptr) return out;
  if (XFixesCursorImage* c = XFixesGetCursorImage(display_)) {
    out.serial = c->cursor_serial;
    // The name lies in the block that XFree releases, so it is copied first.
    out.name = c->name != nullptr ? c->name : "";
    XFree(c);
  }
  return out;
}

void PointerWatch::Drain(std::vector<std::string>* names) {
  // Every report the server sent before it answered this round trip is here.
  XSync(display_, False);
  while (XPending(display_) > 0) {
    XEvent e;
    XNextEvent(display_, &e);
    // The server assigns extension event numbers at run time, hence the base from the constructor.
    if (names == nullptr || e.type != event_base_ + XFixesCursorNotify) continue;
    const auto* c = reinterpret_cast<const XFixesCursorNotifyEvent*>(&e);
    std::string name;
    if (c->cursor_name != None) {
      char* n = XGetAtomName(display_, c->cursor_name);
      if (n != nullptr) {
        name = n;
        XFree(n);
      }
    }
    // An unnamed pointer is added as an empty string, so its change still counts.
    names->push_back(name);
  }
}

void PointerWatch::Start() {
  if (display_ != nullptr) Drain(nullptr);
}

std::vector<std::string> PointerWatch::Stop() {
  std::vector<std::string> names;
  if (display_ != nullptr) Drain(&names);
  return names;
}

bool HasBusyPointer(const std::vector<std::string>& names) {
  return std::any_of(names.begin(), names.end(), [](const std::string& n) { return n == "wait" || n == "watch"; });
}

}  // namespace hgn::testing
