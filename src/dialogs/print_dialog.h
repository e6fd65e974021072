#pragma once
// Printing's windows and its printer: the print dialog (PrnFrm) that asks
// which layers to print, the printing box (AbtFrm) shown while pages are
// sent, the printer settings kept for the run of the program, and the print
// target over QPrinter on the default printer.
//
// A job is drawn into a temporary PDF laid out on the printer's page and is
// handed to the printer only when it ends; an abandoned job never reaches it.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include <QDialog>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QString>
#include <QTemporaryFile>

#include "platform/gdi/painter_dc.h"
#include "render/print_pages.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace hgn {

// The messages of a printer that cannot be opened: the print loop's own
// spelling, and the spelling of the settings commands.
inline const QString kNoPrinterPrintMsg = QStringLiteral("ﾃﾞﾌｫﾙﾄﾌﾟﾘﾝﾀをｵ-ﾌﾟﾝできません。");
inline const QString kNoPrinterSetupMsg = QStringLiteral("ﾃﾞﾌｫﾙﾄﾌﾟﾘﾝﾀをｵｰﾌﾟﾝできません。");
inline const QString kBadPrintRangeMsg = QStringLiteral("印刷範囲が正しくありません。");

// Where the program's printer comes from. The program asks the printing
// system for its default printer and hands an ended job to it; a test
// replaces both so that the default printer is a PDF file.
struct PrinterSeam {
  // The default printer's name; empty when there is none.
  std::function<QString()> DefaultName;
  // Hands an ended job (a PDF file) to the printer; false when refused.
  std::function<bool(const QString& printerName, const QString& pdfPath, const QString& title)> Deliver;
  // Called after each page is ended, before the abort flag is read; tests
  // press the printing box's button here. Empty in the program.
  std::function<void(class AbtFrm& box, int page)> AfterPage;
};
PrinterSeam& PrinterSeamRef();

// The printer settings kept from their first use until the program ends:
// which printer they belong to and what the user chose in its properties.
class KeptPrinterSettings {
 public:
  // True when the kept settings belong to the printer of that name: their
  // name (at most 32 characters are kept) begins with it.
  [[nodiscard]] bool Matches(const QString& printerName) const;
  // Starts afresh from the printer's defaults when the kept settings belong
  // to another printer; the orientation then follows the sheet (paperForm 0
  // portrait). True when started afresh.
  bool Refresh(const QString& printerName, int16_t paperForm);
  [[nodiscard]] QPrinter& Printer() { return *printer_; }
  [[nodiscard]] bool HasPrinter() const { return printer_ != nullptr; }
  [[nodiscard]] int32_t ScalePercent() const { return scale_; }

 private:
  QString name_;  // the kept device name, at most 32 characters
  std::unique_ptr<QPrinter> printer_;
  int32_t scale_ = 100;
};
KeptPrinterSettings& KeptPrinter();

// The printer's properties dialog for the default printer (paperForm 0
// portrait, 1 landscape: the orientation when the kept settings start
// afresh); what the user confirms is kept. False, after the message, when
// there is no default printer.
bool PrinterPropSet(int16_t paperForm, QWidget* owner, const std::function<void(const QString&)>& message);

// The print dialog.
class PrnFrm : public QDialog {
  Q_OBJECT
 public:
  using MessageFn = std::function<void(const QString&)>;
  PrnFrm(MessageFn message, std::function<void()> printerSettings, QWidget* parent = nullptr);
  // The program's message box and the printer's properties for the next showing.
  void SetHandlers(MessageFn message, std::function<void()> printerSettings) {
    message_ = std::move(message);
    printerSettings_ = std::move(printerSettings);
  }

  // Set by the opener before each showing.
  void Prepare(const QString& projectName, const QString& printerName, int16_t range, const QString& list);
  [[nodiscard]] int16_t Cn() const { return cn_; }
  [[nodiscard]] QString Ct() const { return ct_; }
  // True after OK; the opener then prints.
  [[nodiscard]] bool Accepted() const { return accepted_; }

  QLineEdit* ListBox() const { return prnTxt_; }
  QRadioButton* Option(int i) const { return layBtn_[static_cast<size_t>(i)]; }
  QPushButton* Command(int i) const { return prCmnd_[static_cast<size_t>(i)]; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void OptionChosen(int i);
  void ListFocused();
  // Checks the typed list: accepted into Ct and CtSave, or refused (with the
  // message unless quiet) and set back to CtSave.
  bool TakeList(bool quietWhenEmpty);
  void GreyList();
  void SelectCnOption();
  // The dialog becoming the active window again (shown, or back in front
  // after a message box): the caption, and the focus on the chosen range.
  void Activate();
  // The refusal of a list; the dialog is activated again once the handler
  // that refused has ended.
  void Refuse();
  void Ok();
  void Cancel();

  MessageFn message_;
  std::function<void()> printerSettings_;
  QString cp_;
  int16_t cn_ = 0;
  QString ct_;
  QString ctSave_;
  bool first_ = true;
  bool swallowClick_ = false;  // a button whose focus refused the list ignores its click
  bool listClicked_ = false;   // the list box took the focus from the press being delivered
  bool accepted_ = false;
  QLabel* printerLabel_ = nullptr;
  std::array<QRadioButton*, 3> layBtn_{};
  QLineEdit* prnTxt_ = nullptr;
  std::array<QPushButton*, 3> prCmnd_{};
};

// The printing box: its button or Esc raises the abort flag.
class AbtFrm : public QDialog {
  Q_OBJECT
 public:
  explicit AbtFrm(QWidget* parent = nullptr);
  [[nodiscard]] bool AbortRaised() const { return abort_; }
  void RaiseAbort() { abort_ = true; }
  QPushButton* CancelButton() const { return cancel_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  bool abort_ = false;
  QPushButton* cancel_ = nullptr;
};

// The print target on the kept printer: pages go to a temporary PDF on the
// printer's page; EndDoc hands it to the printer, AbandonDoc drops it.
class QPrinterTarget : public PrintTarget {
 public:
  // A job for the printer of that name on the page of `layout`.
  QPrinterTarget(const QString& printerName, const QPageLayout& layout, int32_t scalePercent, AbtFrm& box);
  ~QPrinterTarget() override;

  [[nodiscard]] PrinterMetrics Metrics() const override;
  [[nodiscard]] int32_t ScalePercent() const override { return scale_; }
  bool StartDoc(const QString& documentName) override;
  gdi::Dc* StartPage() override;
  bool EndPage() override;
  bool KeepPrinting() override;
  bool EndDoc() override;
  void AbandonDoc() override;

 private:
  QPrinter printer_{QPrinter::HighResolution};
  int32_t scale_;
  AbtFrm& box_;
  QString printerName_;
  QString title_;
  QTemporaryFile spool_;
  QPainter painter_;
  std::unique_ptr<gdi::PainterDc> dc_;
  int pages_ = 0;
};

}  // namespace hgn
