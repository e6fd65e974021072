/*
 * Asks which layers to print, keeps the page setup of the printer in use, and prints by drawing
 * into a temporary PDF that is handed to the printing system when the document ends. PrnFrm works
 * on the choice cn_, the list text ct_ and the restore text ctSave_, and its event filter lets a
 * focus arrival change the choice just as a click does. QPrinterTarget needs StartDoc before its
 * pages, then EndDoc to deliver or AbandonDoc to drop the job; between pages KeepPrinting reads
 * the abort state of the AbtFrm box. The default printer and the delivery are reached through one
 * shared seam.
 */
#include "dialogs/print_dialog.h"

#include "dialogs/param_dialog.h"

#include <utility>

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "dialogs/number_box.h"

namespace hgn {

namespace {

bool RealPrinter(const QString& name) { return !name.isEmpty() && !QPrinterInfo::printerInfo(name).isNull(); }

}  // namespace

// One seam for the program, built at the first call and returned by reference, so a replaced hook
// is seen by later callers. The default delivery waits for lp to end and counts exit code 0 alone
// as success; "--" ends lp's options, so the path is read as a file name.
PrinterSeam& PrinterSeamRef() {
  static PrinterSeam seam{
      [] { return QPrinterInfo::defaultPrinterName(); },
      [](const QString& printerName, const QString& pdfPath, const QString& title) {
        // The job goes to the printing system's queue of that printer.
        return QProcess::execute(QStringLiteral("lp"), {QStringLiteral("-d"), printerName, QStringLiteral("-t"), title,
                                                        QStringLiteral("--"), pdfPath}) == 0;
      },
      {}};
  return seam;
}

// KeptPrinterSettings --------------------------------------------------------------

bool KeptPrinterSettings::Matches(const QString& printerName) const {
  // The kept name is compared by its beginning, since Refresh stores at most 32 characters of it.
  // The test for an empty name is needed because an empty beginning would match whatever is kept.
  return printer_ != nullptr && !printerName.isEmpty() && name_.left(printerName.size()) == printerName;
}

// Returns false and leaves everything alone while the same printer is in use, so a page setup
// confirmed earlier survives. For another printer it starts afresh: new QPrinter, orientation from
// paperForm, scale 100.
bool KeptPrinterSettings::Refresh(const QString& printerName, int16_t paperForm) {
  if (Matches(printerName)) return false;
  name_ = printerName.left(32);
  printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  // A name the system doesn't know gets PDF output, which gives a usable page layout without a
  // device.
  if (RealPrinter(printerName))
    printer_->setPrinterName(printerName);
  else
    printer_->setOutputFormat(QPrinter::PdfFormat);
  // Form 0 is upright and any other value is landscape. As this runs on a rebuild only, a
  // different paperForm for the same printer doesn't turn the kept page.
  printer_->setPageOrientation(paperForm == 0 ? QPageLayout::Portrait : QPageLayout::Landscape);
  scale_ = 100;
  return true;
}

KeptPrinterSettings& KeptPrinter() {
  static KeptPrinterSettings kept;
  return kept;
}

// False means that there is no default printer, which the message has told the user. Cancelling
// the page setup still returns true.
bool PrinterPropSet(int16_t paperForm, QWidget* owner, const std::function<void(const QString&)>& message) {
  const QString name = PrinterSeamRef().DefaultName ? PrinterSeamRef().DefaultName() : QString();
  if (name.isEmpty()) {
    message(kNoPrinterSetupMsg);
    return false;
  }
  KeptPrinterSettings& kept = KeptPrinter();
  // Must come before Printer() is used: the name isn't empty here, so Refresh either matched,
  // which requires an existing printer, or has just made one.
  kept.Refresh(name, paperForm);
  QPageSetupDialog dialog(&kept.Printer(), owner);
  dialog.exec();  // the printer keeps what an OK confirmed
  return true;
}

// PrnFrm ---------------------------------------------------------------------------

PrnFrm::PrnFrm(MessageFn message, std::function<void()> printerSettings, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      message_(std::move(message)),
      printerSettings_(std::move(printerSettings)) {
  setFixedSize(370, 183);
  auto* l0 = new QLabel(QStringLiteral("使用するﾌﾟﾘﾝﾀ"), this);
  l0->setGeometry(TwipsRect(240, 195, 1400, 240));
  printerLabel_ = new QLabel(this);
  printerLabel_->setGeometry(TwipsRect(1680, 195, 3825, 240));
  auto* frame = new QGroupBox(QStringLiteral("印刷範囲"), this);
  frame->setGeometry(TwipsRect(120, 555, 4095, 2055));
  const std::array<QString, 3> options{QStringLiteral("すべて(&A)"), QStringLiteral("現在のﾚｲﾔ(&E)"),
                                       QStringLiteral("ﾚｲﾔ指定(&G)")};
  // The index is also the value of cn_: 0 all, 1 the current layer, 2 the typed list. The tops
  // fall at 300, 660 and 1020, so the third option stands level with the list box placed at 1020
  // below.
  for (int i = 0; i < 3; ++i) {
    auto* b = new QRadioButton(options[static_cast<size_t>(i)], frame);
    b->setGeometry(TwipsRect(240, 300 + 360 * i, 1500, 285));
    b->installEventFilter(this);
    // Connected to clicked, which setChecked doesn't emit, so checking an option from code doesn't
    // come back here.
    connect(b, &QRadioButton::clicked, this, [this, i] { OptionChosen(i); });
    layBtn_[static_cast<size_t>(i)] = b;
  }
  // Checked before the Tab stop is set up: with no option chosen, all three would be Tab stops.
  layBtn_[0]->setChecked(true);
  OptionGroupTabStop(layBtn_);
  prnTxt_ = new QLineEdit(frame);
  prnTxt_->setGeometry(TwipsRect(1800, 1020, 1935, 300));
  prnTxt_->installEventFilter(this);
  auto* memo = new QLabel(QStringLiteral("1,3,6 のようにﾚｲﾔ番号をｶﾝﾏで区切って指定するか、4-8 "
                                         "のようにﾚｲﾔ範囲を指定してください。"),
                          frame);
  memo->setWordWrap(true);
  memo->setGeometry(TwipsRect(240, 1380, 3780, 600));
  memo->setForegroundRole(QPalette::Highlight);
  const std::array<QString, 3> commands{QStringLiteral("OK"), QStringLiteral("ｷｬﾝｾﾙ"), QStringLiteral("設定(&S)...")};
  for (int i = 0; i < 3; ++i) {
    auto* b = new QPushButton(commands[static_cast<size_t>(i)], this);
    b->setGeometry(TwipsRect(4320, 675 + 480 * i, 1110, 375));
    b->setAutoDefault(false);
    b->installEventFilter(this);
    prCmnd_[static_cast<size_t>(i)] = b;
  }
  connect(prCmnd_[0], &QPushButton::clicked, this, &PrnFrm::Ok);
  connect(prCmnd_[1], &QPushButton::clicked, this, &PrnFrm::Cancel);
  connect(prCmnd_[2], &QPushButton::clicked, this, [this] {
    if (cn_ == 2) TakeList(true);
    if (printerSettings_) printerSettings_();
  });
  GreyList();
}

// Call before showing: Activate takes the title and the focused option from here. A range outside
// 0 to 2 becomes 0, and the list is kept in ct_ even when another option is chosen, ready for when
// the list box is entered.
void PrnFrm::Prepare(const QString& projectName, const QString& printerName, int16_t range, const QString& list) {
  cp_ = projectName;
  printerLabel_->setText(printerName);
  cn_ = (range >= 0 && range <= 2) ? range : 0;
  ct_ = list;
  // The restore text comes from the caller the first time only; later calls leave the one last set
  // in the dialog.
  if (first_) ctSave_ = ct_;
  first_ = false;
  accepted_ = false;
  SelectCnOption();
  if (cn_ == 2) {
    prnTxt_->setText(ct_);
    prnTxt_->setPalette(QPalette());
  } else {
    GreyList();
  }
}

// Empties the box but not ct_, from which ListFocused fills it again.
void PrnFrm::GreyList() {
  prnTxt_->clear();
  QPalette p = prnTxt_->palette();
  p.setColor(QPalette::Base, palette().color(QPalette::Button));
  prnTxt_->setPalette(p);
}

void PrnFrm::SelectCnOption() {
  // Silences the toggled signal of the option being checked. The option that loses its check still
  // signals, and that keeps the Tab stop on the chosen one.
  const QSignalBlocker block(layBtn_[static_cast<size_t>(cn_)]);
  layBtn_[static_cast<size_t>(cn_)]->setChecked(true);
}

// Reached by a click, by focus arrival and by Up or Down in the list box, often twice for one
// action, so a repeat must do no harm. Options 0 and 1 take effect at once; option 2 leads into
// the list box, or checks the list when it was already chosen.
void PrnFrm::OptionChosen(int i) {
  layBtn_[static_cast<size_t>(i)]->setChecked(true);
  if (i < 2) {
    cn_ = static_cast<int16_t>(i);
    GreyList();
  } else if (cn_ != 2) {
    prnTxt_->setFocus();
    // Called directly as well, because setFocus brings no focus event while the window is
    // inactive. If the event did come, cn_ is already 2 and this call merely selects the text
    // again.
    ListFocused();
  } else if (!TakeList(true)) {
    prnTxt_->setFocus();
  }
}

void PrnFrm::ListFocused() {
  // Just the change to option 2 reloads the text and sets the restore point; coming back with
  // option 2 chosen keeps what was typed.
  if (cn_ != 2) {
    cn_ = 2;
    layBtn_[2]->setChecked(true);
    prnTxt_->setText(ct_);
    ctSave_ = ct_;
  }
  prnTxt_->setPalette(QPalette());
  prnTxt_->selectAll();
}

// Accepts the box's text as both current and restore text, or puts the restore text back and
// returns false. With "4-8" accepted and the box then emptied, the quiet form shows no message,
// yet "4-8" returns and the result is still false.
bool PrnFrm::TakeList(bool quietWhenEmpty) {
  std::vector<int16_t> pages;
  const QString text = prnTxt_->text();
  if (PageListParse(text, pages)) {
    ct_ = ctSave_ = text;
    return true;
  }
  if (!(quietWhenEmpty && text.isEmpty())) Refuse();
  prnTxt_->setText(ctSave_);
  return false;
}

// Parses the box once more, since OK can be reached without a fresh focus arrival. A refused list
// keeps the dialog open with the restore text in place.
void PrnFrm::Ok() {
  if (cn_ == 2) {
    std::vector<int16_t> pages;
    if (!PageListParse(prnTxt_->text(), pages)) {
      Refuse();
      prnTxt_->setText(ctSave_);
      return;
    }
    ct_ = prnTxt_->text();
  } else {
    GreyList();
  }
  accepted_ = true;
  done(QDialog::Accepted);
}

// Brings the option buttons and the box back in line with cn_; cn_ itself is not rolled back, and
// accepted_ stays false from Prepare.
void PrnFrm::Cancel() {
  SelectCnOption();
  if (cn_ != 2) GreyList();
  done(QDialog::Rejected);
}

void PrnFrm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  Activate();
}

void PrnFrm::Activate() {
  setWindowTitle(QStringLiteral("印刷 - ") + cp_);
  // This focus arrival runs OptionChosen through the event filter, so with option 2 an unreadable
  // or empty list sends the focus on into the list box.
  layBtn_[static_cast<size_t>(cn_)]->setFocus();
}

void PrnFrm::Refuse() {
  message_(kBadPrintRangeMsg);
  // Back in front after the message box: activated once the refusal has put
  // the accepted list back.
  QTimer::singleShot(0, this, [this] {
    // The dialog may have been closed before the timer fires.
    if (isVisible()) Activate();
  });
}

// QDialog's close handling rejects the dialog without passing through Cancel, so the same tidying
// is repeated here.
void PrnFrm::closeEvent(QCloseEvent* event) {
  SelectCnOption();
  if (cn_ != 2) GreyList();
  QDialog::closeEvent(event);
}

void PrnFrm::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    Cancel();
    return;
  }
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return;  // no default button
  QDialog::keyPressEvent(event);
}

// Handles the list box, then focus arrivals on options and buttons, then the click to be
// swallowed. Returning true keeps the event from the control; the focus branches let it through,
// so the controls still do their own focus handling.
bool PrnFrm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == prnTxt_) {
    if (event->type() == QEvent::FocusIn) {
      ListFocused();
      if (static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason) {
        // The press that gave the focus is delivered next.
        listClicked_ = true;
        QTimer::singleShot(0, this, [this] { listClicked_ = false; });
      }
    } else if (event->type() == QEvent::MouseButtonPress && std::exchange(listClicked_, false)) {
      // The click that brought the focus into the list box leaves the list
      // selected whole, as its focus arrival selected it, instead of placing
      // the caret.
      return true;
    } else if (event->type() == QEvent::FocusOut) {
      std::vector<int16_t> pages;
      // Leaving the box keeps a readable list without moving the restore point. An unreadable one
      // raises no message here: OK and the settings button check it on arrival, while the cancel
      // button doesn't.
      if (PageListParse(prnTxt_->text(), pages)) ct_ = prnTxt_->text();
      prnTxt_->setCursorPosition(0);
    } else if (event->type() == QEvent::KeyPress) {
      auto* k = static_cast<QKeyEvent*>(event);
      switch (k->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: {
          std::vector<int16_t> pages;
          if (PageListParse(prnTxt_->text(), pages)) {
            ct_ = ctSave_ = prnTxt_->text();
          } else {
            Refuse();
            prnTxt_->setText(ct_);
          }
          prnTxt_->setCursorPosition(0);
          return true;
        }
        case Qt::Key_Escape:
          // Consumed here, so Esc in the list box restores the text and doesn't reach the dialog,
          // where it would cancel.
          prnTxt_->setText(ctSave_);
          return true;
        // The arrows go round the three options: above the list is option 1, and below it comes
        // option 0 again.
        case Qt::Key_Up:
          layBtn_[1]->setFocus();
          OptionChosen(1);
          return true;
        case Qt::Key_Down:
          layBtn_[0]->setFocus();
          OptionChosen(0);
          return true;
        default: break;
      }
      return DropTypedKey(*k, QStringLiteral("-,"));
    }
  } else if (event->type() == QEvent::FocusIn) {
    for (int i = 0; i < 3; ++i) {
      if (watched == layBtn_[static_cast<size_t>(i)]) {
        OptionChosen(i);
        return false;
      }
    }
    // A button other than the cancel button checks the list on its way in;
    // the click that brought it there is spent on the refusal.
    if ((watched == prCmnd_[0] || watched == prCmnd_[2]) && cn_ == 2) {
      // Read before TakeList, which replaces the text. An emptied box is refused quietly, so the
      // click isn't swallowed and goes on with the text put back.
      const bool empty = prnTxt_->text().isEmpty();
      swallowClick_ = !TakeList(true) && !empty;
    }
  } else if ((watched == prCmnd_[0] || watched == prCmnd_[2]) && swallowClick_) {
    if (event->type() == QEvent::MouseButtonRelease) {
      swallowClick_ = false;
      // The press has already sunk the button; as its release is withheld, it must be raised by
      // hand, and no clicked signal follows.
      static_cast<QPushButton*>(watched)->setDown(false);
      return true;
    }
    // A key press or loss of focus ends the wait, so a later, unrelated click isn't lost.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::FocusOut) swallowClick_ = false;
  }
  return QDialog::eventFilter(watched, event);
}

// AbtFrm ---------------------------------------------------------------------------

AbtFrm::AbtFrm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setWindowTitle(QStringLiteral("Hikagenomics"));
  // Shown while the print loop runs on (show, not exec), with the main window
  // taking no input; modal to the program, so that the keys go back where
  // they were when it closes, as after every modal window.
  setWindowModality(Qt::ApplicationModal);
  setFixedSize(130, 72);
  auto* label = new QLabel(QStringLiteral("印刷中..."), this);
  label->setGeometry(TwipsRect(660, 240, 1000, 240));
  cancel_ = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
  cancel_->setGeometry(TwipsRect(480, 600, 975, 375));
  connect(cancel_, &QPushButton::clicked, this, &AbtFrm::RaiseAbort);
}

void AbtFrm::keyPressEvent(QKeyEvent* event) {
  // Esc counts as the cancel button; QDialog's own handling would close the box while printing
  // goes on.
  if (event->key() == Qt::Key_Escape) {
    RaiseAbort();
    return;
  }
  QDialog::keyPressEvent(event);
}

// A close request is refused, so the box stays until the code that showed it hides it.
void AbtFrm::closeEvent(QCloseEvent* event) { event->ignore(); }

// QPrinterTarget -------------------------------------------------------------------

QPrinterTarget::QPrinterTarget(const QString& printerName, const QPageLayout& layout, int32_t scalePercent,
                               AbtFrm& box)
    : scale_(scalePercent > 0 ? scalePercent : 100), box_(box), printerName_(printerName) {
  if (RealPrinter(printerName)) printer_.setPrinterName(printerName);
  printer_.setPageLayout(layout);
  spool_.setFileTemplate(QDir::tempPath() + QStringLiteral("/hgnprintXXXXXX.pdf"));
  // Opening creates the file and fixes its unique name; it is closed again so that the printer can
  // write to it. If opening fails the name stays empty, which StartDoc tests.
  if (spool_.open()) spool_.close();
  // Set after the printer name, because naming a valid printer switches QPrinter to native output.
  printer_.setOutputFormat(QPrinter::PdfFormat);
  printer_.setOutputFileName(spool_.fileName());
}

QPrinterTarget::~QPrinterTarget() {
  dc_.reset();
  if (painter_.isActive()) painter_.end();
}

// The millimetre sizes are those of the printer's drawing area, while PhysWidth and PhysHeight
// cover the whole sheet in pixels at its resolution.
PrinterMetrics QPrinterTarget::Metrics() const {
  PrinterMetrics m;
  m.HorzSizeMm = printer_.widthMM();
  m.VertSizeMm = printer_.heightMM();
  m.DpiX = printer_.logicalDpiX();
  m.DpiY = printer_.logicalDpiY();
  const QRect full = printer_.pageLayout().fullRectPixels(printer_.resolution());
  m.PhysWidth = full.width();
  m.PhysHeight = full.height();
  return m;
}

bool QPrinterTarget::StartDoc(const QString& documentName) {
  if (spool_.fileName().isEmpty()) return false;
  title_ = documentName;
  printer_.setDocName(documentName);
  return painter_.begin(&printer_);
}

gdi::Dc* QPrinterTarget::StartPage() {
  if (!painter_.isActive()) return nullptr;
  // Beginning the painter already opened the first page, so a new one is asked for from the second
  // call on.
  if (pages_ > 0 && !printer_.newPage()) return nullptr;
  ++pages_;
  dc_ = std::make_unique<gdi::PainterDc>(painter_);
  // The target keeps ownership; the pointer is good until EndPage, the next StartPage or the end
  // of the document.
  return dc_.get();
}

bool QPrinterTarget::EndPage() {
  dc_.reset();
  return painter_.isActive();
}

// Runs the hook, then lets waiting events through. Without that, a press of the cancel button
// could not reach the box while the print loop holds the program. False means stop.
bool QPrinterTarget::KeepPrinting() {
  if (const PrinterSeam& seam = PrinterSeamRef(); seam.AfterPage) seam.AfterPage(box_, pages_);
  QCoreApplication::processEvents();
  return !box_.AbortRaised();
}

bool QPrinterTarget::EndDoc() {
  dc_.reset();
  // The PDF is complete once the painter has ended, so delivery must wait for it; a failed end
  // delivers nothing.
  if (!painter_.end()) return false;
  const PrinterSeam& seam = PrinterSeamRef();
  return seam.Deliver && seam.Deliver(printerName_, spool_.fileName(), title_);
}

void QPrinterTarget::AbandonDoc() {
  dc_.reset();
  // The painter ends first, as it still writes to the file that is removed next.
  if (painter_.isActive()) painter_.end();
  // The spool file goes with the target; nothing was handed to the printer.
  spool_.remove();
}

}  // namespace hgn
