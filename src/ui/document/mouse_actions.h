#pragma once
// The mouse actions of the drawing windows: the press, the bands, the
// release snap and the commit of the edit folder, run on a window's back
// buffer with its recordings and palettes. Every drawing window gets them
// when it is made.

#include <functional>

#include "edit/mouse_action.h"
#include "ui/document/doc_window.h"

namespace hgn {

// The registration of a new object and the commit of an edited selection,
// as the program builds them; tests may put their own in.
struct MouseCommits {
  std::function<db::Status(GRPFrm& window, bool fromMouse)> NewObjectRegist;
  std::function<db::Status(GRPFrm& window, UndoRecord& undo)> CommitSelectionEdit;
};
MouseCommits& ProgramMouseCommits();

// The one set of mouse actions that every drawing window uses.
MouseActions& ProgramMouseActions();

}  // namespace hgn
