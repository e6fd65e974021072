#pragma once
// The program's page and parameter dialogs reach the active drawing window
// through this host: its operations by name, the dialog message box.

#include "dialogs/style_dialogs.h"
#include "ui/document/doc_window.h"

namespace hgn {

class ActiveDocHost : public StyleDialogHost {
 public:
  ActiveDocHost(ShellServices& shell, DocFrame& frame) : shell_(shell), frame_(frame) {}
  int16_t DlgMsgShow(const QString& text, int16_t kind, const QString& caption) override {
    return shell_.DlgMsgShow(text, kind, caption);
  }
  bool AskActive(const QString& operation, int16_t n) override;
  void RunActive(const QString& operation, int16_t n) override;
  std::optional<int32_t> ChooseColour(int16_t target, int32_t colour, const QPoint& below) override {
    return frame_.ChooseColour(target, colour, below);
  }
  std::array<int32_t, 48> PaletteColours() override { return frame_.PaletteColours(); }
  bool PaletteShown() override { return frame_.PaletteShown(); }
  bool PaletteClosingPress() override { return frame_.PaletteClosingPress(); }
  void PaletteHide() override { frame_.PaletteHide(); }
  void PaletteMark(int16_t target, int32_t colour) override { frame_.PaletteMark(target, colour); }

 private:
  // Element 1 of DocOrder, by FormIndexByTag; nullptr when none is open.
  GRPFrm* Active();
  ShellServices& shell_;
  DocFrame& frame_;
};

// Keeps the host beside the dialogs it serves, as a child of the main window.
class HostHolder : public QObject {
  Q_OBJECT
 public:
  HostHolder(ShellServices& shell, DocFrame& frame, QObject* parent) : QObject(parent), host(shell, frame) {}
  ActiveDocHost host;
};

// The one instance of a dialog class, owned by the top-level window `owner`
// (the main window) and made at its first use.
template <class Dialog, class Host>
Dialog& DialogInstance(QWidget& owner, Host& host) {
  auto* d = owner.findChild<Dialog*>(QString(), Qt::FindDirectChildrenOnly);
  if (d == nullptr) d = new Dialog(host, &owner);
  return *d;
}

}  // namespace hgn
