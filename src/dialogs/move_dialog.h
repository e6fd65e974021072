#pragma once
// The move dialog (MoveFrm, "移動"): the offset by which the selection moves,
// typed along the axes or, when the current object has a direction, along
// it and across it. Its OK asks the active drawing window whether the move
// is allowed (ArrangeCheck 1) and lets it move the selection (ArrangeFcs 1),
// which reads Hn and Vn.

#include "dialogs/offset_dialog.h"

namespace hgn {

inline const QString kRoadCrossesSiteMoveMsg = QStringLiteral("道路が敷地内を通るため、移動できません。");

class MoveFrm : public OffsetDialog {
  Q_OBJECT
 public:
  explicit MoveFrm(ParamDialogHost& host, QWidget* parent = nullptr);
  // The offsets that the move reads.
  [[nodiscard]] const OffsetValues& Values() const { return Offsets(); }

 protected:
  void OkClicked() override;
};

}  // namespace hgn
