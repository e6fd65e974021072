#pragma once
// The conditional paste dialog (PstFrm, "条件付き貼り付け"): the copy store
// is pasted Kn times into the current layer, each copy shifted by the
// offset (Hn, Vn) from the one before; the offset is typed along the axes
// or, when the object that was current at the copy has a direction, along
// it and across it. Its OK asks the active drawing window whether the paste
// is allowed (SpecialPasteCheck) and lets it paste (SpecialPasteSet), which
// reads Hn, Vn and Kn.

#include <functional>

#include "dialogs/offset_dialog.h"

namespace hgn {

inline const QString kPasteCountBelowMsg = QStringLiteral("データ（0 < 整数型）が不正です。");
inline const QString kPasteCountAboveMsg = QStringLiteral("データ（0 < 整数型 < 100）が不正です。");

// The refusal message of the paste check's code (0 a site onto a site, 1 a
// site more than once, 2 a road across the site at the first paste, 3 at a
// later one), with the count that the check left.
[[nodiscard]] QString PasteRefusalText(int16_t code, int16_t count);

// The paste check's answer: refused or not, the count it leaves (the number
// of pastes that stay clear of the site, 0 when none may be pasted) and the
// message of its code.
struct PasteAnswer {
  bool Refused = false;
  int16_t Count = 0;
  QString Message;
};
using PasteCheck = std::function<PasteAnswer(int16_t count)>;

class PstFrm : public OffsetDialog {
  Q_OBJECT
 public:
  explicit PstFrm(ParamDialogHost& host, QWidget* parent = nullptr);

  // The opener's values: FL and Az of the copied current object; the offsets
  // start at 0, the count at 1.
  void Prepare(bool fl, float az);
  // The check of the active drawing window, asked with the count.
  void SetCheck(PasteCheck check) { check_ = std::move(check); }

  [[nodiscard]] int16_t Kn() const { return kn_; }
  [[nodiscard]] NumberBox* CountBox() const { return count_; }
  [[nodiscard]] QLabel* CountCaption() const { return countCaption_; }

 protected:
  [[nodiscard]] NumberBox* ExtraBox() const override { return count_; }
  [[nodiscard]] QString CheckExtra() const override;
  void AcceptExtra() override;
  void ShowExtra() override;
  void ShowExtraRestorePoint() override;
  void TakeExtraRestorePoint() override { lastKn_ = kn_; }
  void OkClicked() override;
  void Pressed(QWidget* w) override;

 private:
  PasteCheck check_;
  int16_t kn_ = 1;
  int16_t lastKn_ = 1;
  NumberBox* count_ = nullptr;
  QLabel* countCaption_ = nullptr;
  QLabel* unit_ = nullptr;
};

}  // namespace hgn
