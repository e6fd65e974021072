#pragma once
// The copy store: the program's own object clipboard, one database in the
// temporary folder shared by every drawing window for the whole run. A copy
// fills it anew from the selection of one layer; the paste reads it and never
// changes it. The system clipboard gets only a picture of the copied objects
// (CopyEmfToClipboard), which the window puts there after the copy.
//
// In the store every kind table has no template row: the m-th Con row of
// kind K is the m-th row of table K. Rows keep their source id, Grp and
// member positions; a road's RRef_X names the Con row of its copied site (0
// with the other link fields when its site was not copied).

#include <cstdint>

#include "edit/undo.h"
#include "render/render_services.h"
#include "platform/db/db.h"

namespace hgn {

// The Con row (from 1) of the object that was the layer's current object
// when the last copy was made; 0 when it was not copied. Shared by every
// drawing window, like the store.
int16_t& CopyStoreCurrent();

// Fills a new store from the template HGNcopy.dat with the objects of the
// selection FcsObj of the layer (the origin mark and the margin frame are
// skipped), the member lists of copied paths and solids (their live entries)
// and the part tables of copied pictures, then swaps it in for `store` (whose
// file is deleted when it closes). On failure `store` and CopyStoreCurrent
// stay as they were.
[[nodiscard]] db::Status CopySelection(db::Database& work, int16_t layer, db::Database& store);

// The copy command: CopySelection, the picture of the copied objects on the
// system clipboard (CopyEmfToClipboard with `picture`, when given: the
// metafile, SVG and PNG), then nothing to undo (UndoCode -1) and RepeatCode 2. The cut command: CopySelection, the picture (drawn before
// the objects go), the undo snapshot of the selection, the selection hidden (DeleteSelection), UndoCode and RepeatCode
// 1, UndoNext True, Mirror False. Each is one transaction: on failure the
// document, the store and the record stay as they were and the program's
// message "予期しないエラーが発生しました。" is shown (a program without a
// clipboard fails the same way).
[[nodiscard]] db::Status CopyCommand(db::Database& work, int16_t layer, db::Database& store, UndoRecord& undo,
                                     MessageService& msg, const RenderServices* picture = nullptr);
[[nodiscard]] db::Status CutCommand(db::Database& work, int16_t layer, db::Database& store, UndoRecord& undo,
                                    MessageService& msg, const RenderServices* picture = nullptr,
                                    LayerStateService* canDsp = nullptr);

// Whether the store holds nothing to paste (the paste button is off then).
[[nodiscard]] db::Result<bool> CopyStoreEmpty(db::Database& store);

}  // namespace hgn
