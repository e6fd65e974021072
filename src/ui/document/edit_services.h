#pragma once
// What the drawing window's edit commands hand the edit logic besides the
// message box (ShellMessages): the store of whether a layer can show shadow
// results, written again after its parts changed.

#include "model/command_services.h"
#include "regulation/layer_results.h"

namespace hgn {

class WindowCanDsp final : public LayerStateService {
 public:
  db::Status CanDspSave(db::Database& db, int16_t layer) override { return hgn::CanDspSave(db, layer); }
};

}  // namespace hgn
