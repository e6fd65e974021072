#pragma once
// The mouse actions of the drawing windows: the press, the bands, the
// release snap and the commit of the edit folder, run on a window's back
// buffer with its recordings and palettes. Every drawing window gets them
// when it is made.

#include <functional>

#include "edit/mouse_action.h"
#include "ui/document/doc_window.h"

namespace hgn {

// Stands in for the registration of a new object when set (tests record
// the click points of the actions with it); else the window registers.
struct MouseCommits {
  std::function<bool(GRPFrm& window, bool fromMouse)> NewObjectRegist;
};
MouseCommits& ProgramMouseCommits();

// The one set of mouse actions that every drawing window uses.
MouseActions& ProgramMouseActions();

}  // namespace hgn
