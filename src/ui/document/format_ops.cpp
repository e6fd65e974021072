// The format commands of the drawing window: the font and alignment of the
// selection's texts (the edit palette's cells and buttons, the Format menu)
// and the font dialog.
#include "dialogs/font_dialog.h"
#include "model/current_object.h"
#include "edit/font_format.h"
#include "edit/grid_colour.h"
#include "ui/document/doc_window.h"
#include "ui/document/page_dialogs.h"

namespace hgn {

void GRPFrm::AddFormatOperations() {
  // FontCheck: the common font of the selection for the edit palette.
  ops_.Add(QStringLiteral("FontCheck"), [this](OpArgs& a) {
    const db::Result<FontValues> v = FcsFontGet(work_, nowFont_, nowColor_);
    ReportOnce(v.status());
    const FontValues f = v.ok() ? *v : FontValuesOf(nowFont_, nowColor_);
    a.Text = f.Fn;
    a.Value = f.Sz;
    a.N = f.Sty;
    a.Flag = f.Sud == 0;
  });
  ops_.Add(QStringLiteral("AlignCheck"), [this](OpArgs& a) {
    const db::Result<int16_t> v = FcsAlignGet(work_, nowAlg_);
    ReportOnce(v.status());
    a.N = v.ok() ? *v : int16_t{-1};
  });
  ops_.Add(QStringLiteral("NewAlgSet"), [this](OpArgs& a) {
    FormatDone(FcsAlignSet(work_, nowLayer_, a.N, nowAlg_));
    frame_.Panels().EButtonReset();
    frame_.Panels().PanelTitleActivate(0);
    SetFocus();
  });
  ops_.Add(QStringLiteral("NewStySet"), [this](OpArgs& a) {
    FormatDone(FcsFontStyleSet(work_, nowLayer_, a.N, a.Flag, nowFont_));
    frame_.Panels().PanelTitleActivate(0);
    SetFocus();
  });
  ops_.Add(QStringLiteral("NewFontSet"), [this](OpArgs& a) {
    bool ok = false;
    const float typed = a.Text.toFloat(&ok);
    const float size = ok ? typed : a.Value;
    // No face, or a size out of the font dialog's range, changes nothing.
    if ((a.N == 0 && a.Text.isEmpty()) || (a.N == 1 && (size <= 0.0F || size > 1638.0F))) return;
    FormatDone(FcsFontSet(work_, nowLayer_, a.N, a.Text, size, nowFont_));
    frame_.Panels().PanelTitleActivate(0);
    SetFocus();
  });
}

void GRPFrm::FormatDone(const db::Result<FormatResult>& result) {
  ReportOnce(result.status());
  if (result.ok()) FormatEnd(result->Written(), result->CurrentWritten);
}

void GRPFrm::FormatEnd(bool written, bool currentWritten) {
  if (!written) return;
  FormatRedraw();
  if (currentWritten) {
    const db::Result<CurrentObject> now = CurrentObjectOf(work_, nowLayer_);
    ReportOnce(now.status());
    if (now.ok()) frame_.Panels().FgObjectShow(work_, nowLayer_, now->kind, now->dms);
  }
}

void GRPFrm::FormatRedraw() {
  // The layer is recorded and drawn again with its marks; no undo record.
  zumen_->setUpdatesEnabled(false);
  hndZmnSet();
  hndWakuSet();
  hndFcsSet();
  AllDraw();
  zumen_->setUpdatesEnabled(true);
  SetDBChanged(true);
  ReportOnce(cache_.LayerChange(work_, nowLayer_));
}

void GRPFrm::FontDialogOpen(bool current) {
  const db::Result<FontValues> v =
      current ? CurrentFontGet(work_, nowLayer_, nowFont_, nowColor_) : FcsFontGet(work_, nowFont_, nowColor_);
  ReportOnce(v.status());
  if (!v.ok()) return;
  auto& d = DialogInstance<FontFrm>(*window(), PageDialogHost());
  d.FC = current;
  d.SetCn(0);
  d.SetValues(*v);
  shell_.ShowModalDialog(d);
}

void GRPFrm::FontDialogApply() {
  auto* d = window()->findChild<FontFrm*>(QString(), Qt::FindDirectChildrenOnly);
  if (d == nullptr) return;
  FormatDone(FontApply(work_, nowLayer_, d->Values(), d->FC, nowFont_, nowColor_));
  frame_.Panels().EButtonReset();
}

std::optional<GridColourResult> GRPFrm::PaletteColorApply(const QString& key, const QString& committed,
                                                          const std::array<int32_t, 48>& palette) {
  // The colour is the one the committed cell reads; a text that is no
  // colour, or a colour outside the palette, changes nothing.
  const std::optional<int32_t> colour = ColourOfHexText(committed);
  if (!colour) return std::nullopt;
  const db::Result<GridColourResult> r = GridColourApply(work_, nowLayer_, key, *colour, palette);
  ReportOnce(r.status());
  if (!r.ok() || r->Swatch < 0) return std::nullopt;
  if (r->Written) {
    SetDBChanged(true);
    if (r->Visible) FormatRedraw();
  }
  return *r;
}

}  // namespace hgn
