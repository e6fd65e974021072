#include "ui/mainwindow/main_window.h"

#include <QApplication>
#include <QFileInfo>
#include <QCloseEvent>
#include <QCursor>
#include <QEventLoop>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMoveEvent>
#include <QPointer>
#include <QResizeEvent>
#include <QWhatsThis>

#include "geometry/coords.h"
#include "platform/vb/vb.h"
#include "projectfile/project_open.h"
#include "ui/document/render_table.h"
#include "ui/document/shell_file_ui.h"
#include "ui/mainwindow/main_menus.h"
#include "ui/mainwindow/main_palettes.h"
#include "ui/mainwindow/menu_rows_bar.h"

namespace hgn {

namespace {
const QString kProduct = QStringLiteral("Hikagenomics");

// The client area of the drawing windows. Its keys are the drawing
// window's own: Ctrl+Tab and Ctrl+Shift+Tab walk the objects as Tab and
// Shift+Tab do, so the area switches no window by the keyboard (the Window
// menu and Ctrl+F6 do that).
class DocArea : public QMdiArea {
 public:
  using QMdiArea::QMdiArea;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
      return QAbstractScrollArea::eventFilter(watched, event);
    return QMdiArea::eventFilter(watched, event);
  }
};
}  // namespace

QIcon FrmMDI::ProgramIcon() { return QIcon(db::DataFilePath(QStringLiteral("icons/program.svg"))); }

FrmMDI::FrmMDI(ShellServices& shell) : shell_(shell) {
  SetMainCaption(kProduct);
  setWindowIcon(ProgramIcon());
  setMenuBar(new MenuRowsBar(this));
  area_ = new DocArea(this);
  // When the active drawing window closes, the one active before it comes
  // forward (the area would take the next one in the order they were made).
  area_->setActivationOrder(QMdiArea::ActivationHistoryOrder);
  setCentralWidget(area_);
  // The smallest size is the whole window's, frame and caption included:
  // the window manager adds those around the client area.
  const SysMetricsRec& m = shell_.SysMetrics();
  setMinimumSize(MinimumFor(m) - QSize(2 * m.FrameX, 2 * m.FrameY + m.CaptionY));
  connect(area_, &QMdiArea::subWindowActivated, this, &FrmMDI::SubWindowActivated);
  area_->installEventFilter(this);
  area_->viewport()->installEventFilter(this);
}

void FrmMDI::SetMainCaption(const QString& text) {
  caption_ = text;
  setWindowTitle(text);
}

void FrmMDI::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // The area writes a maximised drawing window's caption into the main
  // window's ("... - [Project1]"); the program's own caption is put back.
  // The area answers the first putting back once more, the second stays.
  if (event->type() == QEvent::WindowTitleChange && windowTitle() != caption_ && captionKeeping_ < 4) {
    ++captionKeeping_;
    setWindowTitle(caption_);
    --captionKeeping_;
  }
}

bool FrmMDI::eventFilter(QObject* watched, QEvent* event) {
  // The client area moves inside the main window only when the band above
  // it (the menu bar and the docked palettes) changes its height; that
  // comes before the client area's new size.
  if (watched == area_ && event->type() == QEvent::Move) {
    const auto* e = static_cast<QMoveEvent*>(event);
    const int dTop = e->pos().y() - e->oldPos().y();
    if (dTop != 0) DocWindowsKeepBottom(dTop);
  }
  if (watched == area_->viewport() && event->type() == QEvent::Resize) {
    const auto* e = static_cast<QResizeEvent*>(event);
    DocWindowsKeepInside(e->oldSize(), e->size());
  }
  return QMainWindow::eventFilter(watched, event);
}

void FrmMDI::DocWindowsKeepBottom(int dTop) {
  for (QMdiSubWindow* sub : area_->subWindowList()) {
    if (!sub->isVisible() || sub->isMaximized()) continue;
    const QRect r = sub->geometry();
    // A minimised window stays where it was on the screen; another keeps
    // its bottom edge there, its top going with the client area.
    if (sub->isMinimized())
      sub->move(r.x(), r.y() - dTop);
    else
      sub->resize(r.width(), std::max(sub->minimumHeight(), r.height() - dTop));
  }
}

void FrmMDI::DocWindowsKeepInside(QSize old, QSize now) {
  if (!old.isValid() || old.isEmpty() || now.isEmpty()) return;
  for (QMdiSubWindow* sub : area_->subWindowList()) {
    if (!sub->isVisible() || sub->isMinimized() || sub->isMaximized()) continue;
    // A window that reached to the client area's right or bottom edge keeps
    // reaching to it, and none sticks out past it.
    const QRect r = sub->geometry();
    const QSize least = sub->minimumSize();
    int right = r.x() + r.width();
    int bottom = r.y() + r.height();
    if (right >= old.width() || right > now.width()) right = now.width();
    if (bottom >= old.height() || bottom > now.height()) bottom = now.height();
    const int left = std::max(0, std::min(r.x(), right - least.width()));
    const int top = std::max(0, std::min(r.y(), bottom - least.height()));
    const QRect fitted(left, top, std::max(least.width(), right - left), std::max(least.height(), bottom - top));
    if (fitted != r) sub->setGeometry(fitted);
  }
}

FrmMDI::~FrmMDI() {
  SelectedLayerSourceSet({});
  // The drawing windows still open (a changed one whose closing was turned
  // down) go first, while the frame they call back is whole: left to the
  // widget destructor, they would be hidden and told of their state change
  // after this part of the main window is gone.
  disconnect(area_, nullptr, this, nullptr);
  const QList<QMdiSubWindow*> subs = area_->subWindowList();
  for (QMdiSubWindow* sub : subs) {
    if (auto* doc = qobject_cast<GRPFrm*>(sub->widget())) shell_.DocOrderSet(kDocOrderRemove, doc->Number());
    delete sub;
  }
  Unload();
}

FrmMDI* FrmMDI::Create(ShellServices& shell, QString& error) {
  // The template of the drawing windows is needed as much as the settings.
  for (const char* name : {"HGNstd.dat", "HGNtype.dat"}) {
    error = DataFileProblem(QString::fromLatin1(name));
    if (!error.isEmpty()) return nullptr;
  }
  auto* w = new FrmMDI(shell);
  if (!w->dbs_.Open(error)) {
    w->unloaded_ = true;
    delete w;
    return nullptr;
  }
  w->menus_ = new MainMenus(*w, shell, w->dbs_.MenuDb);
  w->palettes_ = new MainPalettes(*w, *w->menus_, shell);
  w->panels_ = w->palettes_;
  // Every key-down of the panels' controls goes to the menu bar first; a key
  // it takes (an accelerator that ran) reaches no control.
  w->menus_->KeysFirst();
  w->ops_.Add(QStringLiteral("OpenProject"), [w](OpArgs&) { w->OpenProject(); });
  // The data texts of lines read the layer of the selected tab.
  SelectedLayerSourceSet([w]() -> int16_t {
    GRPFrm* doc = w->ActiveDoc();
    return doc != nullptr ? doc->nowLayer() : int16_t{1};
  });
  return w;
}

QSize FrmMDI::MinimumFor(const SysMetricsRec& m) {
  return QSize(2 * m.FrameX + 167, 2 * m.FrameY + m.CaptionY + 219);
}

GRPFrm* FrmMDI::DocByNumber(int16_t number) {
  for (QMdiSubWindow* sub : area_->subWindowList()) {
    auto* doc = qobject_cast<GRPFrm*>(sub->widget());
    if (doc != nullptr && doc->Number() == number) return doc;
  }
  return nullptr;
}

void FrmMDI::MainTakeFocus() { setFocus(); }

void FrmMDI::SetPanels(MainPanels* panels) { panels_ = panels != nullptr ? panels : palettes_; }

GRPFrm* FrmMDI::ActiveDoc() {
  const std::vector<int16_t>& order = shell_.DocOrder();
  if (order.size() < 2) return nullptr;
  return DocByNumber(order[1]);
}

DocWindow* FrmMDI::ActiveDocWindow() { return ActiveDoc(); }

int32_t FrmMDI::CascadeOffset(int16_t number) { return ((number - 1) % 10) * 210; }

GRPFrm* FrmMDI::OpenDocWindow(int16_t number) {
  QString error;
  GRPFrm* doc = GRPFrm::Create(number, shell_, *this, error);
  if (doc == nullptr) {
    shell_.MsgShow(error, kMsgError);
    return nullptr;
  }
  auto* sub = new DocSubWindow(doc, shell_.SysMetrics());
  // The program's icon on the caption, and on the menu bar while maximised.
  sub->setWindowIcon(ProgramIcon());
  area_->addSubWindow(sub);
  if (menus_ != nullptr) menus_->SystemMenuSet(sub);
  // Cascade: from the offset to the right and bottom edges of the client area.
  const PointXY tpp = Conv().ScreenTpp;
  const int32_t d = CascadeOffset(number);
  const int left = static_cast<int>(vb::RoundHalfEven(d / static_cast<double>(tpp.X)));
  const int top = static_cast<int>(vb::RoundHalfEven(d / static_cast<double>(tpp.Y)));
  const QSize client = area_->viewport()->size();
  sub->setGeometry(left, top, std::max(client.width() - left, sub->minimumWidth()),
                   std::max(client.height() - top, sub->minimumHeight()));
  sub->showNormal();
  return doc;
}

DocWindow* FrmMDI::NewDocWindow() {
  const int16_t n = shell_.NextDocNumber();
  GRPFrm* doc = OpenDocWindow(n);
  const bool keepMaximized = shell_.TakeKeepMaximized();
  if (doc == nullptr) return nullptr;
  doc->SetFrmBarTag(0);
  // Maximised only when File, New was chosen from a maximised window; the
  // area maximises a window shown while another is, so it is made normal.
  if (keepMaximized)
    doc->SubWindow()->showMaximized();
  else if (doc->SubWindow()->isMaximized())
    doc->SubWindow()->showNormal();
  shell_.DocOrderSet(kDocOrderInsert, n);
  // Now first in the order, the window brings the palettes to its own state.
  if (!doc->IsMinimized()) doc->DocWindowActivate();
  return doc;
}

void FrmMDI::DocActivate(int16_t position) {
  const std::vector<int16_t>& order = shell_.DocOrder();
  if (position < 1 || static_cast<size_t>(position) >= order.size()) return;
  GRPFrm* w = DocByNumber(order[static_cast<size_t>(position)]);
  if (w == nullptr || position == 1) return;
  if (w->IsMinimized()) {
    // Restored maximised when another drawing window shows maximised.
    bool anotherMaximized = false;
    for (QMdiSubWindow* sub : area_->subWindowList())
      if (sub->widget() != w && sub->isMaximized()) anotherMaximized = true;
    if (anotherMaximized)
      w->SubWindow()->showMaximized();
    else
      w->SubWindow()->showNormal();
    w->SetFocus();
    return;
  }
  shell_.DocOrderSet(kDocOrderToFront, w->Number());
  w->SetFocus();
}

void FrmMDI::DocActivateNext(bool previous) {
  GRPFrm* active = ActiveDoc();
  if (active == nullptr || active->SubWindow() == nullptr) return;
  QMdiSubWindow* current = active->SubWindow();
  // The drawing windows from the bottom of the stack to the top, minimised
  // ones among them.
  std::vector<QMdiSubWindow*> stack;
  for (QMdiSubWindow* sub : area_->subWindowList(QMdiArea::StackingOrder))
    if (sub->isVisible() && qobject_cast<GRPFrm*>(sub->widget()) != nullptr) stack.push_back(sub);
  if (stack.size() < 2) return;
  QMdiSubWindow* target = nullptr;
  if (previous) {
    // The bottom one comes forward.
    target = stack.front() != current ? stack.front() : stack[1];
  } else {
    // The one below the active window comes forward and the active one
    // goes to the bottom, so that the key goes round every window.
    const auto at = std::find(stack.begin(), stack.end(), current);
    target = at == stack.begin() || at == stack.end() ? stack.back() : *(at - 1);
  }
  if (target == current) return;
  area_->setActiveSubWindow(target);
  if (!previous) current->lower();
  auto* doc = qobject_cast<GRPFrm*>(target->widget());
  if (doc != nullptr && !doc->IsMinimized()) doc->SetFocus();
}

void FrmMDI::DocWindowsReset(bool scrollBarSizeChanged) {
  const std::vector<int16_t> order = shell_.DocOrder();
  for (size_t i = order.size(); i-- > 1;) {
    GRPFrm* w = DocByNumber(order[i]);
    if (w == nullptr) continue;
    if (QMdiSubWindow* sub = w->SubWindow()) sub->setMinimumSize(DocSubWindow::MinimumFor(shell_.SysMetrics()));
    // A window already in the workspace colour is left alone for the colour.
    if (!scrollBarSizeChanged && !w->InWorkspaceColour()) w->AllDraw();
    if (scrollBarSizeChanged) {
      w->WindowResized();
      w->FrmReset();
    }
  }
}

OpnFrm& FrmMDI::FileDialog() {
  if (!fileDialog_) fileDialog_ = std::make_unique<OpnFrm>(static_cast<FileDialogHost&>(*this), places_);
  return *fileDialog_;
}

bool FrmMDI::RunFileDialog(const OpenDialogSetup& setup, QString& fileName, QString& fileTitle, bool unloadAfter) {
  OpenDialogSetup s = setup;
  // Every caller starts in the program's own folder; an installed program's
  // folder is no place for the user's files, so the documents folder stands
  // in for it (the folder the computer's plain names go to as well).
  s.InitDir = filedlg::FolderOfKey(filedlg::kComputerKey, places_);
  panels_->PopupCloseAll();
  OpnFrm& dialog = FileDialog();
  dialog.Prepare(s);
  shell_.ShowModalDialog(dialog);
  dialog.hide();
  repaint();
  if (dialog.ClosedFromTitleBar()) {
    // Closed from its title bar: discarded; the next showing loads afresh.
    fileDialog_.reset();
    return false;
  }
  if (dialog.FileDlgCancel() != 0) return false;
  fileName = dialog.FileName();
  fileTitle = dialog.FileTitle();
  if (unloadAfter) fileDialog_.reset();
  return true;
}

bool FrmMDI::Run(const OpenDialogSetup& setup, QString& fileName, QString& fileTitle) {
  return RunFileDialog(setup, fileName, fileTitle, false);
}

namespace {

// Ends a local event loop when the watched window hides. The palette is
// never the window that takes the keys: what is typed while it is open goes
// to the box that opened it.
class HideQuit : public QObject {
 public:
  HideQuit(QEventLoop& loop, QWidget* keysTo) : loop_(loop), keysTo_(keysTo) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Hide) loop_.quit();
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) && keysTo_ != nullptr) {
      QApplication::sendEvent(keysTo_, event);
      return true;
    }
    return false;
  }

 private:
  QEventLoop& loop_;
  QPointer<QWidget> keysTo_;
};

}  // namespace

std::optional<int32_t> FrmMDI::ChooseColour(int16_t target, int32_t colour, const QPoint& below) {
  ColourPalette* iro = palettes_->Iro();
  std::optional<int32_t> chosen;
  QEventLoop loop;
  HideQuit quit(loop, QApplication::focusWidget());
  iro->installEventFilter(&quit);
  const QMetaObject::Connection c = connect(iro, &ColourPalette::ColourChosen, &loop, [&](int16_t t, int32_t picked) {
    if (t == target) chosen = picked;
    loop.quit();
  });
  palettes_->IroShow(target, colour, below);
  if (iro->isVisible()) loop.exec();
  disconnect(c);
  iro->removeEventFilter(&quit);
  return chosen;
}

std::array<int32_t, 48> FrmMDI::PaletteColours() { return palettes_->Iro()->Table(); }

bool FrmMDI::PaletteShown() { return palettes_->Iro()->isVisible(); }

bool FrmMDI::PaletteClosingPress() { return palettes_->Iro()->ClosingPress(); }

void FrmMDI::PaletteHide() { palettes_->Iro()->hide(); }

void FrmMDI::PaletteMark(int16_t target, int32_t colour) {
  if (palettes_->Iro()->isVisible()) palettes_->Iro()->IroSelectSet(target, colour);
}

bool FrmMDI::RunSaveDialog(const OpenDialogSetup& setup, QString& fileName, QString& fileTitle) {
  return RunFileDialog(setup, fileName, fileTitle, true);
}

int16_t FrmMDI::DlgMsgShow(const QString& text, int16_t kind, const QString& caption) {
  return shell_.DlgMsgShow(text, kind, caption);
}

int16_t FrmMDI::RetryQuestion(const QString& text, const QString& caption) {
  return shell_.ShowQuestionBox(text, kQuestionRetry, caption);
}

void FrmMDI::OpenProject() {
  QString path, title;
  ShellFileUi ui(shell_, &Panels());
  // Cancelled or not opened: the keys go back where they were (MainPalettes).
  if (ShowOpenFileDialog(*this, path, title) && CheckFileReady(path, ui)) (void)OpenProjectFile(path, title, *this, ui);
}

void FrmMDI::SubWindowActivated(QMdiSubWindow* sub) {
  if (sub == nullptr) return;
  if (auto* doc = qobject_cast<GRPFrm*>(sub->widget())) doc->Activated();
}

void FrmMDI::closeEvent(QCloseEvent* event) {
  // The close box pressed in What's-This mode shows the help of the close
  // button instead; the program goes on.
  if (event->spontaneous() && QWhatsThis::inWhatsThisMode()) {
    event->ignore();
    QWhatsThis::showText(QCursor::pos(), menus_->SystemRowHelp(5), this);
    return;
  }
  panels_->PopupCloseAll();
  if (shell_.DocOrder().size() > 1 && panels_->LostAllEditCheck()) {
    event->ignore();
    return;
  }
  // Each drawing window closes on its own, the active one first; a cancelled
  // save question stops the whole exit.
  while (shell_.DocOrder().size() > 1) {
    const int16_t n = shell_.DocOrder()[1];
    GRPFrm* w = DocByNumber(n);
    if (w == nullptr || w->SubWindow() == nullptr) {
      shell_.DocOrderSet(kDocOrderRemove, n);  // a number without a window
      continue;
    }
    if (!w->SubWindow()->close()) {
      event->ignore();
      return;
    }
  }
  Unload();
  event->accept();
}

void FrmMDI::Unload() {
  if (unloaded_) return;
  unloaded_ = true;
  fileDialog_.reset();
  dbs_.Close();
  shell_.MRUSave();
}

}  // namespace hgn
