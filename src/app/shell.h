#pragma once
// The program's one instance of its shared services: the settings, the
// open-window list, the message and question boxes and the recent-file list
// with its store.

#include <cstdint>
#include <functional>
#include <memory>

#include <QDialog>
#include <QSettings>

#include "app/message_boxes.h"
#include "app/settings.h"
#include "ui/document/main_panels.h"
#include "ui/document/shell_services.h"

namespace hgn {

class Shell : public ShellServices {
 public:
  // How a modal window is shown: the dialog and whether it is a message
  // from inside a dialog (the second bracket). Tests replace it.
  using ModalShow = std::function<int(QDialog&, bool dialogBracket)>;

  explicit Shell(std::unique_ptr<QSettings> store);
  ~Shell() override;

  [[nodiscard]] SharedSettings& Settings() { return s_; }
  [[nodiscard]] QSettings& Store() { return *store_; }
  void SetPanels(MainPanels* panels) { panels_ = panels; }
  void SetModalShow(ModalShow show) { show_ = std::move(show); }
  // Window subclassing equivalents in use (set first thing at start-up).
  bool UseSubclass = false;

  // ShellServices
  SheetSettings& Sheet() override { return s_.Sheet; }
  [[nodiscard]] const SysMetricsRec& SysMetrics() const override { return s_.SysMetrics; }
  [[nodiscard]] const std::vector<int16_t>& DocOrder() const override { return s_.DocOrder; }
  void DocOrderSet(int16_t operation, int16_t number) override;
  int16_t NextDocNumber() override;
  bool TakeKeepMaximized() override;
  int16_t MsgShow(const QString& text, int16_t kind) override;
  int16_t ShowQuestionBox(const QString& text, int16_t kind, const QString& caption) override;
  [[nodiscard]] const std::array<QString, 4>& MRUList() const override { return s_.MRUList; }
  void MRUAdd(const QString& name) override;
  void MRUDel(const QString& name) override;
  void MRUSave() override;

  // A message from inside a dialog, with the dialog's caption; not dropped
  // while another message is shown.
  int16_t DlgMsgShow(const QString& text, int16_t kind, const QString& caption) override;
  int ShowModalDialog(QDialog& dialog) override { return show_(dialog, false); }
  [[nodiscard]] bool KeyboardOn(const QWidget& window) const override;
  // The answer of the last box.
  [[nodiscard]] int16_t MsgBoxResult() const { return msgBoxResult_; }
  // The message box window (made on first use, then only hidden).
  MsgFrm& MessageBox();

 private:
  SharedSettings s_;
  std::unique_ptr<QSettings> store_;
  MainPanels* panels_ = nullptr;
  ModalShow show_;
  std::unique_ptr<MsgFrm> msgBox_;
  int16_t msgBoxResult_ = 7;
};

}  // namespace hgn
