#pragma once
// The layer window's grid brought up to date after an edit command changed
// the current object: the cross cut, the plane cut, undo and redo, the move,
// flip/rotate and enlarge/shrink dialogs hand this to the edit logic, which
// calls it once the change is committed.

#include "model/command_services.h"

namespace hgn {

class GRPFrm;

class WindowGridRefresh final : public PropertyRefreshService {
 public:
  explicit WindowGridRefresh(GRPFrm& window) : w_(window) {}
  // The object grid's refresh for the object that the pick state names.
  void FgDataRefresh(db::Database& db, int16_t layer) override;
  void LayerRowSet(int32_t row, const QString& text) override;

 private:
  GRPFrm& w_;
};

}  // namespace hgn
