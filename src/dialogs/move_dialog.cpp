#include "dialogs/move_dialog.h"

#include "dialogs/number_box.h"

namespace hgn {

MoveFrm::MoveFrm(ParamDialogHost& host, QWidget* parent)
    : OffsetDialog(host, QStringLiteral("移動"), 180, parent) {
  setFixedSize(TwipsRect(0, 0, 2520, 2640).size());
  PlaceButtons(2115);
}

void MoveFrm::OkClicked() {
  // No offset: nothing to move and nothing to ask.
  if (v_.Hn == 0.0f && v_.Vn == 0.0f) {
    hide();
    return;
  }
  // Any offset passes that the moved drawing can hold: one that would take
  // a corner of it beyond the largest Single is refused as a number the
  // dialog cannot take, and the dialog stays.
  if (Host().AskActive(QStringLiteral("ArrangeReachCheck"), 1)) {
    ShowMessage(QString::fromUtf8(kNotRealNumberMsg));
    return;
  }
  CallBack(QStringLiteral("ArrangeCheck"), 1, kRoadCrossesSiteMoveMsg, QStringLiteral("ArrangeFcs"), 1);
}

}  // namespace hgn
