#pragma once
// Whether an edit command can run now on a layer (the command classes that
// the palettes, the menus and the accelerators ask), the undo and repeat
// check with the operation's name, and the conditional paste's refusal.
// None of them writes anything.

#include <cstdint>

#include <QString>

#include "edit/undo.h"
#include "geometry/value_texts.h"
#include "platform/db/db.h"

namespace hgn {

// The command classes: -2 paste, -1 flip/rotate and enlarge/shrink, 0 select
// all, 1 cut, copy, delete and move, 2 bring to front, 3 send to back, 4
// cross cut, 5 register path, 6 dissolve path, 7 site contours, 8
// regulation lines, 9 plane cut, 10 register solid, 11 dissolve solid, 12
// shadow results possible, 13 a shown marker.
using EditCmdClass = int16_t;

// True when a command of the class can run on the layer; a class outside
// -2..13 answers False. `store` is the copy store (class -2; none holds
// nothing).
[[nodiscard]] db::Result<bool> EditCommandCheck(db::Database& db, db::Database* store, int16_t layer,
                                                EditCmdClass cls);

// The undo (kind 7) or repeat (kind 8) check: available, and the name of the
// operation (the head of its "ECom" row) in `caption`, "" when not.
[[nodiscard]] db::Result<bool> UndoRepeatCheck(db::Database& db, db::Database* store, int16_t layer,
                                               const UndoRecord& undo, int16_t kind,
                                               const ValueListProvider* lists, QString& caption);

// The conditional paste's refusal: `count` pastes, each shifted by (hn, vn)
// real millimetres from the one before. True when refused, with `code` 0 (a
// site onto a layer with a site), 1 (a site more than once), 2 (a road
// across the layer's site at the first paste) or 3 (at paste i >= 2), and
// `count` lowered to the pastes allowed; otherwise both are left.
[[nodiscard]] db::Result<bool> SpecialPasteValid(db::Database& db, db::Database& store, int16_t layer, float hn,
                                                 float vn, int16_t& code, int16_t& count);

}  // namespace hgn
