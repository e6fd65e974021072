#include "ui/mainwindow/main_menus.h"

#include <algorithm>
#include <utility>

#include <QAction>
#include <QApplication>
#include <QScopeGuard>
#include <QCursor>
#include <QDesktopServices>
#include <QDockWidget>
#include <QFileInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>
#include <QStyleOptionComplex>
#include <qdrawutil.h>
#include <QTimer>
#include <QUrl>
#include <QWhatsThis>
#include <QWindow>

#include "dialogs/print_dialog.h"
#include "geometry/coords.h"
#include "geometry/value_texts.h"
#include "platform/vb/vb.h"
#include "projectfile/project_open.h"
#include "ui/document/doc_window.h"
#include "ui/mainwindow/main_palettes.h"
#include "ui/mainwindow/main_window.h"
#include "ui/mainwindow/menu_rows_bar.h"
#include "ui/mainwindow/palette_table.h"
#include "ui/document/shell_file_ui.h"

namespace hgn {

namespace {

// The What's-This topic of a row that cannot be used now.
constexpr int32_t kTopicUnavailable = 1300;
constexpr int kRowSlots = 15;

QString Escaped(QString text) { return text.replace(QLatin1Char('&'), QStringLiteral("&&")); }

// The bar and its drop-downs take the Alt key as the program's own menu bar
// does, whatever the desktop's style says: Alt released alone highlights
// the File box (keyboard menu mode), Esc in an open drop-down goes back to
// that mode on its box, Alt in an open drop-down or in that mode leaves the
// menu. Everything else is drawn by the application's style.
class MenuKeysStyle : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == QStyle::SH_MenuBar_AltKeyNavigation) return 1;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
  QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                         const QWidget* widget) const override {
    const QSize s = QProxyStyle::sizeFromContents(type, option, size, widget);
    return type == QStyle::CT_MenuBarItem ? MenuRowsBar::BaseBoxSize(widget, s) : s;
  }
  // A highlighted box (under the pointer, or chosen by the keys with no
  // drop-down open) stands raised; the box of the open drop-down is drawn
  // by the style as pressed.
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    const bool raised = element == QStyle::CE_MenuBarItem && (option->state & QStyle::State_Selected) &&
                        !(option->state & QStyle::State_Sunken) && (option->state & QStyle::State_Enabled);
    if (!raised) return QProxyStyle::drawControl(element, option, painter, widget);
    QStyleOptionMenuItem plain = *qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    plain.state &= ~QStyle::State_Selected;
    QProxyStyle::drawControl(element, &plain, painter, widget);
    qDrawShadeRect(painter, option->rect, option->palette, false, 1, 0);
  }
};

// A row shows a mark rather than its enabled look: picture 5, the three text
// alignments, What's-This mode.
bool IsMarkRow(int16_t menu, int16_t row, int16_t pic) {
  return pic == 5 || (menu == kMenuOption && row >= 3 && row <= 5) || (menu == kMenuHelp && row == 1);
}

}  // namespace

MainMenus::MainMenus(FrmMDI& main, ShellServices& shell, db::Database& menuDb)
    : QObject(&main), main_(main), shell_(shell), menuDb_(menuDb) {
  QMenuBar* bar = main_.menuBar();
  bar->setNativeMenuBar(false);
  auto* keysStyle = new MenuKeysStyle;
  keysStyle->setParent(bar);
  bar->setStyle(keysStyle);
  for (int16_t m = kMenuFile; m <= kMenuHelp; ++m) {
    QMenu* menu = bar->addMenu(MenuBoxCaption(m));
    menu->setStyle(keysStyle);
    menu->setToolTipsVisible(false);
    connect(menu, &QMenu::aboutToShow, this, [this, m, menu] {
      Fill(m);
      // A drop-down opens with no row highlighted, also from the keys (the
      // menu bar highlights the first one right after showing it): Down
      // then highlights the first enabled row, Up the last, and Enter
      // closes the menu.
      opening_ = menu;
      QTimer::singleShot(0, this, [this] { opening_ = nullptr; });
    });
    connect(menu, &QMenu::hovered, this, [this, menu] {
      if (opening_ != menu) return;
      opening_ = nullptr;
      menu->setActiveAction(nullptr);
    });
    menus_[static_cast<size_t>(m)] = menu;
  }
  if (auto topics = menuDb_.OpenTable("Topic"); topics.ok()) {
    for (Report(topics->MoveFirst()); !topics->Eof(); Report(topics->MoveNext())) {
      const auto id = topics->Long("Hlp_ID");
      const auto text = topics->Text("Text");
      if (!id.ok() || !text.ok()) break;
      topics_[*id] = *text;
    }
  }
  qApp->installEventFilter(this);
  AddMainOperations();
}

MainMenus::~MainMenus() { qApp->removeEventFilter(this); }

void MainMenus::KeysFirst() {
  qApp->removeEventFilter(this);
  qApp->installEventFilter(this);
}

QMenu* MainMenus::Menu(int16_t menu) const {
  if (menu < kMenuFile || menu > kMenuHelp) return nullptr;
  return menus_[static_cast<size_t>(menu)];
}

void MainMenus::Report(const db::Status& s) {
  if (s.ok() || reported_) return;
  reported_ = true;
  shell_.MsgShow(db::kUnexpectedError, kMsgError);
}

// The menu database -------------------------------------------------------------

void MainMenus::RowWrite(int16_t menu, int16_t row, bool check, const QString* caption) {
  auto rs = menuDb_.OpenTable(MenuTableName(menu).toStdString());
  if (!rs.ok()) return Report(rs.status());
  if (const db::Status s = rs->MoveTo(row); !s.ok()) return Report(s);
  if (caption != nullptr)
    Report(rs->Write({{"Check", check}, {"Menu", *caption}}));
  else
    Report(rs->Write("Check", check));
}

void MainMenus::MenuCheckWrite(int16_t menu, int16_t first, int16_t last, bool value) {
  db::Batch batch(menuDb_);
  for (int16_t r = first; r <= last; ++r) RowWrite(menu, r, value);
}

std::vector<MainMenus::Row> MainMenus::RowsRead(int16_t menu) {
  std::vector<Row> rows;
  auto rs = menuDb_.OpenTable(MenuTableName(menu).toStdString());
  if (!rs.ok()) {
    Report(rs.status());
    return rows;
  }
  for (Report(rs->MoveFirst()); !rs->Eof(); Report(rs->MoveNext())) {
    Row r;
    const auto caption = rs->Text("Menu");
    const auto shortText = rs->Text("Short");
    const auto pic = rs->Int16("pic");
    const auto check = rs->Bool("Check");
    const auto topic = rs->Long("Hlp_ID");
    if (!caption.ok() || !shortText.ok() || !pic.ok() || !check.ok() || !topic.ok()) {
      Report(caption.status());
      break;
    }
    rows.push_back(Row{*caption, *shortText, *pic, *check, *topic});
  }
  return rows;
}

// Enabled states as documents open and close --------------------------------------

void MainMenus::PopupCloseAll() {
  iconPlace_ = false;
  for (QMenu* m : menus_)
    if (m != nullptr && m->isVisible()) m->hide();
  if (QMenu* control = OpenControlDropDown()) control->hide();
  // A title still highlighted (keyboard menu mode, or the box of a
  // drop-down opened from the keys) is let go like Esc does. Clearing it with setActiveAction(nullptr) would leave the bar opening
  // drop-downs on hover, so that the next click closed the one it opened.
  QMenuBar* bar = main_.menuBar();
  if (bar->activeAction() != nullptr) {
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(bar, &esc);
  }
}

void MainMenus::PanelDispSet(bool on) { MenuCheckWrite(kMenuDisp, 0, 2, on); }

void MainMenus::MenuStateSet(bool on) {
  MenuCheckWrite(kMenuFile, 2, 6, on);
  if (on) return;
  MenuCheckWrite(kMenuEdit, 0, 7, false);
  MenuCheckWrite(kMenuDisp, 5, 8, false);
  MenuCheckWrite(kMenuOption, 0, 7, false);
  MenuCheckWrite(kMenuTransForm, 0, 8, false);
}

void MainMenus::OptionMenuReset() { MenuCheckWrite(kMenuOption, 0, 5, true); }

// The state setters ---------------------------------------------------------------

GRPFrm* MainMenus::UsableDoc() const {
  auto* doc = main_.ActiveDoc();
  return doc != nullptr && !doc->IsMinimized() ? doc : nullptr;
}

int16_t MainMenus::DocCount() const { return static_cast<int16_t>(shell_.DocOrder().size() - 1); }

void MainMenus::FileRowsSet() {
  const std::array<QString, 4>& mru = shell_.MRUList();
  const int16_t k = RecentFileCount(mru);
  const QFontMetrics fm(Menu(kMenuFile)->font());
  for (int16_t n = 1; n <= k; ++n) {
    const QString text = QStringLiteral("&%1 ").arg(n) +
                         Escaped(ShortPathText(mru[static_cast<size_t>(n - 1)],
                                               [&fm](const QString& t) { return fm.horizontalAdvance(t); }));
    RowWrite(kMenuFile, static_cast<int16_t>(7 + n), true, &text);
  }
}

void MainMenus::EditMenuStateSet(GRPFrm* doc) {
  static const QString kNoUndo = QStringLiteral("元に戻せません");
  static const QString kNoRepeat = QStringLiteral("繰り返し出来ません");
  if (doc == nullptr) {
    RowWrite(kMenuEdit, 0, false, &kNoUndo);
    RowWrite(kMenuEdit, 1, false, &kNoRepeat);
    MenuCheckWrite(kMenuEdit, 2, 7, false);
    return;
  }
  const OperationTable& ops = doc->Operations();
  QString name;
  const bool undo = ops.Ask(QStringLiteral("CheckReP"), 7, &name);
  // The operation's name follows the mnemonic directly, without a blank.
  const QString undoText = !undo ? kNoUndo
                           : ops.Ask(QStringLiteral("CheckRet")) ? QStringLiteral("元に戻す (&U)") + name
                                                                  : QStringLiteral("やり直し (&U)") + name;
  RowWrite(kMenuEdit, 0, undo, &undoText);
  const bool repeat = ops.Ask(QStringLiteral("CheckReP"), 8, &name);
  const QString repeatText = repeat ? QStringLiteral("繰り返し (&R)") + name : kNoRepeat;
  RowWrite(kMenuEdit, 1, repeat, &repeatText);
  // Cut, copy and paste follow the standard palette's buttons, which follow
  // the window's edit-command classes; conditional paste goes with paste.
  const bool selection = ops.Ask(QStringLiteral("CheckSet"), 1);
  const bool paste = ops.Ask(QStringLiteral("CheckSet"), -2);
  RowWrite(kMenuEdit, 2, selection);
  RowWrite(kMenuEdit, 3, selection);
  RowWrite(kMenuEdit, 4, paste);
  RowWrite(kMenuEdit, 5, paste);
  RowWrite(kMenuEdit, 6, selection);
  RowWrite(kMenuEdit, 7, ops.Ask(QStringLiteral("CheckSet"), 0));
}

void MainMenus::DispMenuStateSet(GRPFrm* doc, Marks& marks) {
  struct Toggle {
    const char* Query;
    const char* Show;
    const char* Hide;
  };
  static const Toggle toggles[] = {
      {"CheckMLDsp", "規制値ﾗｲﾝ表示(&R)", "規制値ﾗｲﾝ非表示(&R)"},
      {"CheckTLDsp", "時間日影ﾗｲﾝ表示(&H)", "時間日影ﾗｲﾝ非表示(&H)"},
      {"CheckSLDsp", "等時間日影ﾗｲﾝ表示(&T)", "等時間日影ﾗｲﾝ非表示(&T)"},
  };
  // The bar palettes are marked while they are shown.
  marks[3] = main_.Panels().PaletteShown(0) ? 1 : 0;
  marks[4] = main_.Panels().PaletteShown(1) ? 1 : 0;
  MenuCheckWrite(kMenuDisp, 3, 4, true);
  if (doc == nullptr) {
    MenuCheckWrite(kMenuDisp, 0, 2, false);
    RowWrite(kMenuDisp, 5, false);
    for (int i = 0; i < 3; ++i) {
      const QString text = QString::fromUtf8(toggles[i].Show);
      RowWrite(kMenuDisp, static_cast<int16_t>(6 + i), false, &text);
    }
    return;
  }
  const OperationTable& ops = doc->Operations();
  MenuCheckWrite(kMenuDisp, 0, 2, true);
  // As the edit palette's buttons 14 to 17: contours, regulation lines, and
  // the two shadow toggles while the layer can show shadow results.
  const bool canDsp = ops.Ask(QStringLiteral("CheckCanDsp"));
  const bool enabled[] = {ops.Ask(QStringLiteral("CheckSet"), 8), canDsp, canDsp};
  RowWrite(kMenuDisp, 5, ops.Ask(QStringLiteral("CheckSet"), 7));
  for (int i = 0; i < 3; ++i) {
    const bool shown = ops.Ask(QString::fromLatin1(toggles[i].Query));
    const QString text = QString::fromUtf8(shown ? toggles[i].Hide : toggles[i].Show);
    RowWrite(kMenuDisp, static_cast<int16_t>(6 + i), enabled[i], &text);
  }
}

void MainMenus::OptionMenuStateSet(GRPFrm* doc, Marks& marks) {
  if (doc == nullptr) {
    MenuCheckWrite(kMenuOption, 0, 7, false);
    for (int r = 0; r < 8; ++r) marks[static_cast<size_t>(r)] = -1;
    return;
  }
  const OperationTable& ops = doc->Operations();
  // The alignment buttons of the edit palette: pressed for the selection's
  // alignment, disabled when the window cannot tell it.
  OpArgs align;
  const bool known = ops.Run(QStringLiteral("AlignCheck"), align);
  for (int16_t k = 0; k < 3; ++k) {
    RowWrite(kMenuOption, static_cast<int16_t>(3 + k), known);
    marks[static_cast<size_t>(3 + k)] = known && align.N == k ? 1 : 0;
  }
  RowWrite(kMenuOption, 6, ops.Ask(QStringLiteral("CheckSet"), 2));
  RowWrite(kMenuOption, 7, ops.Ask(QStringLiteral("CheckSet"), 3));
}

void MainMenus::TransFormMenuStateSet(GRPFrm* doc, Marks& marks) {
  if (doc == nullptr) {
    MenuCheckWrite(kMenuTransForm, 0, 8, false);
    for (int r = 0; r < 9; ++r) marks[static_cast<size_t>(r)] = -1;
    return;
  }
  // The classes of standard buttons 9 to 14 and edit buttons 8 to 10.
  static const int16_t classes[] = {4, 5, 6, 9, 10, 11, 1, -1, -1};
  for (int16_t r = 0; r < 9; ++r)
    RowWrite(kMenuTransForm, r, doc->Operations().Ask(QStringLiteral("CheckSet"), classes[r]));
}

void MainMenus::WindowRowsSet(Marks& marks, int16_t& last) {
  const std::vector<int16_t>& order = shell_.DocOrder();
  const int16_t n = DocCount();
  last = WindowLastRow(n);
  if (n == 0) {
    MenuCheckWrite(kMenuWindow, 0, 3, false);
    return;
  }
  bool anyShown = false;
  bool anyMinimized = false;
  for (size_t i = 1; i < order.size(); ++i) {
    const GRPFrm* w = main_.DocByNumber(order[i]);
    if (w == nullptr) continue;
    (w->IsMinimized() ? anyMinimized : anyShown) = true;
  }
  MenuCheckWrite(kMenuWindow, 0, 2, anyShown);
  RowWrite(kMenuWindow, 3, anyMinimized);
  const int16_t listed = n <= 8 ? n : int16_t{7};
  for (int16_t r = 4; r < 4 + listed; ++r) {
    const GRPFrm* w = main_.DocByNumber(order[static_cast<size_t>(r - 3)]);
    const QString text = QStringLiteral("&%1 ").arg(r - 3) + Escaped(w != nullptr ? w->Caption() : QString());
    RowWrite(kMenuWindow, r, true, &text);
  }
  if (n > 8) {
    const QString more = QStringLiteral("その他のｳｨﾝﾄﾞｳ(&M)...");
    RowWrite(kMenuWindow, 11, true, &more);
  }
  marks[4] = 1;
}

namespace {

// The rows of a drawing window's control menu, restore, move, size,
// minimise, maximise and close, in that order. The MDI area's system menu
// holds one more, stay on top, before close: it is not one of the
// program's, and `stayOnTop` gets it.
std::vector<QAction*> ControlRows(QMenu* sys, QAction** stayOnTop = nullptr) {
  std::vector<QAction*> rows;
  if (sys == nullptr) return rows;
  int slot = 0;
  for (QAction* a : sys->actions()) {
    if (a->isSeparator()) continue;
    if (slot++ == 5) {
      if (stayOnTop != nullptr) *stayOnTop = a;
      continue;
    }
    rows.push_back(a);
  }
  return rows;
}

}  // namespace

void MainMenus::SystemMenuSet(QMdiSubWindow* sub) {
  QAction* stayOnTop = nullptr;
  const std::vector<QAction*> actions = ControlRows(sub->systemMenu(), &stayOnTop);
  if (stayOnTop != nullptr) stayOnTop->setVisible(false);
  const std::vector<Row> rows = RowsRead(0);
  for (size_t i = 0; i < actions.size() && i < rows.size(); ++i) {
    const Row& r = rows[i];
    actions[i]->setText(r.Short.isEmpty() ? r.Menu : r.Menu + QLatin1Char('\t') + r.Short);
    const auto topic = topics_.find(r.HlpId);
    if (topic != topics_.end()) actions[i]->setWhatsThis(topic->second);
  }
  if (actions.size() >= 2) {
    QPointer<QMdiSubWindow> window(sub);
    // A minimised window is restored to the state it was minimised from,
    // maximised or normal.
    QAction* restore = actions[0];
    QObject::disconnect(restore, &QAction::triggered, sub, nullptr);
    QObject::connect(restore, &QAction::triggered, sub, [window] {
      if (window == nullptr) return;
      const auto* doc = qobject_cast<const GRPFrm*>(window->widget());
      if (window->isMinimized() && doc != nullptr && doc->FrmCtlTag() == 2)
        window->showMaximized();
      else
        window->showNormal();
    });
    // A minimised window's menu offers move (by the keys) as well; only size
    // and minimise are not offered.
    QAction* move = actions[1];
    QObject::connect(sub->systemMenu(), &QMenu::aboutToShow, sub, [window, move] {
      if (window != nullptr && window->isMinimized()) move->setEnabled(true);
    });
  }
  // In What's-This mode a press on the frame shows the help of the main
  // window's part that stands for it: the project window's caption for the
  // caption, the bar's own caption buttons of a maximised drawing window
  // (their rows of the control menu) for the buttons.
  if (auto* doc = qobject_cast<DocSubWindow*>(sub)) {
    const PanelTitle* caption = main_.Palettes().Title(0);
    doc->SetFrameHelp(DocSubWindow::FrameHelp{caption != nullptr ? caption->whatsThis() : QString(),
                                              SystemRowHelp(3), SystemRowHelp(0), SystemRowHelp(4),
                                              SystemRowHelp(5),
                                              QStringLiteral("ｳｨﾝﾄﾞｳの枠です。ﾄﾞﾗｯｸﾞするとｳｨﾝﾄﾞｳの大きさが変わります。")});
  }
}

QString MainMenus::SystemRowHelp(int16_t row) {
  const std::vector<Row> rows = RowsRead(0);
  if (row < 0 || static_cast<size_t>(row) >= rows.size()) return QString();
  const auto topic = topics_.find(rows[static_cast<size_t>(row)].HlpId);
  return topic != topics_.end() ? topic->second : QString();
}

// Building a drop-down -------------------------------------------------------------

int16_t MainMenus::StateSet(int16_t menu, Marks& marks) {
  // The rows read and rewritten one by one, in one transaction.
  db::Batch batch(menuDb_);
  GRPFrm* doc = UsableDoc();
  int16_t last = static_cast<int16_t>(MenuTableRows(menu) - 1);
  switch (menu) {
    case kMenuFile:
      FileRowsSet();
      last = static_cast<int16_t>(8 + RecentFileCount(shell_.MRUList()));
      break;
    case kMenuEdit:
      EditMenuStateSet(doc);
      break;
    case kMenuDisp:
      DispMenuStateSet(doc, marks);
      break;
    case kMenuOption:
      OptionMenuStateSet(doc, marks);
      break;
    case kMenuTransForm:
      TransFormMenuStateSet(doc, marks);
      break;
    case kMenuWindow:
      WindowRowsSet(marks, last);
      break;
    case kMenuHelp:
      marks[1] = QWhatsThis::inWhatsThisMode() ? 1 : 0;
      break;
    default:
      break;
  }
  return last;
}

std::vector<bool> MainMenus::RowsEnabledNow(int16_t menu) {
  // Without a usable drawing window only the main window's own commands can
  // run; the stored flags are left as the last document state wrote them.
  // The setters' writes are undone afterwards: the stored flags stay as the
  // documents' activation left them until a drop-down opens.
  const bool doc = UsableDoc() != nullptr;
  db::Batch batch(menuDb_);
  const std::vector<Row> before = doc ? RowsRead(menu) : std::vector<Row>{};
  Marks marks{};
  if (doc) (void)StateSet(menu, marks);
  const std::vector<Row> rows = RowsRead(menu);
  for (size_t r = 0; r < before.size() && r < rows.size(); ++r)
    if (before[r].Check != rows[r].Check || before[r].Menu != rows[r].Menu)
      RowWrite(menu, static_cast<int16_t>(r), before[r].Check, &before[r].Menu);
  std::vector<bool> enabled(rows.size(), false);
  for (size_t r = 0; r < rows.size(); ++r) {
    const auto item = static_cast<int16_t>(r);
    const std::optional<MenuCommand> cmd = MenuCommandOf(menu, item, DocCount());
    enabled[r] = rows[r].Check && CommandAvailable(menu, item) &&
                 (doc || (cmd && cmd->Target == CmdTarget::Main));
  }
  return enabled;
}

void MainMenus::Fill(int16_t menu) {
  QMenu* drop = Menu(menu);
  if (drop == nullptr) return;
  Marks marks{};
  const int16_t last = StateSet(menu, marks);
  const std::vector<Row> rows = RowsRead(menu);
  // The old rows go once control is back in the event loop: a row's own
  // command may be what refills its drop-down.
  for (QAction* old : drop->actions()) {
    drop->removeAction(old);
    old->deleteLater();
  }
  for (int16_t slot = 0; slot <= last && slot < kRowSlots; ++slot) {
    // With fewer than four recent files the exit row follows the last one.
    const int16_t row = menu == kMenuFile && slot == last ? int16_t{12} : slot;
    if (static_cast<size_t>(row) >= rows.size()) break;
    const Row& r = rows[static_cast<size_t>(row)];
    if (SeparatorBefore(menu, slot, last)) drop->addSeparator();
    QString text = r.Menu;
    if (!r.Short.isEmpty()) text += QLatin1Char('\t') + r.Short;
    QAction* a = drop->addAction(text);
    a->setData(static_cast<int>(slot));
    // The palette button's glyph; the menu greys it with a disabled row.
    if (const char* icon = MenuRowIcon(r.Pic))
      a->setIcon(QIcon(db::DataFilePath(QStringLiteral("icons/%1.svg").arg(QString::fromLatin1(icon)))));
    const bool enabled = r.Check && CommandAvailable(menu, slot);
    a->setEnabled(enabled);
    if (IsMarkRow(menu, slot, r.Pic)) {
      a->setCheckable(true);
      a->setChecked(marks[static_cast<size_t>(slot)] == 1);
    }
    const auto topic = topics_.find(enabled ? r.HlpId : kTopicUnavailable);
    if (topic != topics_.end()) a->setWhatsThis(topic->second);
    connect(a, &QAction::triggered, this, [this, menu, slot] { PBClick(menu, slot); });
  }
}

QAction* MainMenus::RowAction(int16_t menu, int16_t row) const {
  const QMenu* drop = Menu(menu);
  if (drop == nullptr) return nullptr;
  for (QAction* a : drop->actions())
    if (!a->isSeparator() && a->data().toInt() == row) return a;
  return nullptr;
}

bool MainMenus::CommandAvailable(int16_t menu, int16_t item) const {
  const std::optional<MenuCommand> cmd = MenuCommandOf(menu, item, DocCount());
  if (!cmd) return false;
  if (cmd->Target == CmdTarget::Main) return main_.Operations().Has(cmd->Name);
  GRPFrm* doc = main_.ActiveDoc();
  if (doc == nullptr) return cmd->Query.isEmpty() && main_.Operations().Has(cmd->Name);
  const OperationTable& ops = doc->Operations();
  return ops.Has(cmd->Name) && (cmd->Query.isEmpty() || ops.Has(cmd->Query));
}

bool MainMenus::RowEnabledNow(int16_t menu, int16_t row) {
  Fill(menu);
  const QAction* a = RowAction(menu, row);
  return a != nullptr && a->isEnabled();
}

// The dispatcher ------------------------------------------------------------------

namespace {

// While a modal window of the program is up (a dialog, a message, a progress
// window) no command runs, whichever way its row, accelerator or palette
// button was pressed: the accessibility interface (and the automation tools
// behind it) reach them past the modality that holds back the mouse and the
// keys. Run under its own dialog, a command's opener would set the open
// dialog's values back; another command would change the drawing behind it.
bool CommandsHeld() { return QApplication::activeModalWidget() != nullptr; }

}  // namespace

void MainMenus::PBClick(int16_t menu, int16_t item) {
  if (CommandsHeld()) return;
  PopupCloseAll();
  if (main_.Panels().LostAllEditCheck()) return;
  MenuCmdRun(menu, item);
}

void MainMenus::MenuCmdRun(int16_t menu, int16_t item) {
  const std::optional<MenuCommand> cmd = MenuCommandOf(menu, item, DocCount());
  if (!cmd || CommandsHeld()) return;
  // A modal window the command shows gives the keys back where they are now.
  MainPalettes& palettes = main_.Palettes();
  palettes.CommandKeysTake();
  const auto drop = qScopeGuard([&palettes] { palettes.CommandKeysDrop(); });
  if (cmd->Target == CmdTarget::Main) {
    OpArgs a;
    a.N = cmd->Arg;
    main_.Operations().Run(cmd->Name, a);
    return;
  }
  // Document commands have no target without a drawing window, except
  // those the main window runs in their place (printer setup).
  auto* doc = main_.ActiveDoc();
  if (doc == nullptr) {
    OpArgs a;
    a.N = cmd->Arg;
    if (main_.Operations().Has(cmd->Name)) main_.Operations().Run(cmd->Name, a);
    return;
  }
  OperationTable& ops = doc->Operations();
  if (!cmd->Query.isEmpty()) {
    // Text alignment: choosing the current alignment again returns to
    // centred, which is itself left alone.
    OpArgs current;
    if (!ops.Run(cmd->Query, current)) return;
    OpArgs a;
    a.N = cmd->Arg;
    if (cmd->Arg == current.N) {
      if (current.N == 1) return;
      a.N = 1;
    }
    ops.Run(cmd->Name, a);
    return;
  }
  OpArgs a;
  a.N = cmd->Arg;
  ops.Run(cmd->Name, a);
  if (menu == kMenuDisp && item >= 6) main_.Panels().EButtonReset();
}

// Main-window operations ----------------------------------------------------------

void MainMenus::AddMainOperations() {
  OperationTable& ops = main_.Operations();
  ops.Add(QStringLiteral("NewDocWindow"), [this](OpArgs&) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const GRPFrm* before = UsableDoc();
    const bool keepMaximized = before != nullptr && before->IsMaximized();
    auto* doc = dynamic_cast<GRPFrm*>(main_.NewDocWindow());
    if (doc != nullptr && keepMaximized && doc->SubWindow() != nullptr) doc->SubWindow()->showMaximized();
    if (doc != nullptr) doc->SetFocus();
    QApplication::restoreOverrideCursor();
  });
  ops.Add(QStringLiteral("CloseActiveWindow"), [this](OpArgs&) {
    auto* doc = main_.ActiveDoc();
    if (doc != nullptr && doc->SubWindow() != nullptr) doc->SubWindow()->close();
  });
  ops.Add(QStringLiteral("RecentFileOpen"), [this](OpArgs& a) { RecentFileOpen(a.N); });
  ops.Add(QStringLiteral("Unload"), [this](OpArgs&) { main_.close(); });
  ops.Add(QStringLiteral("Arrange"), [this](OpArgs& a) { Arrange(a.N); });
  ops.Add(QStringLiteral("DocActivate"), [this](OpArgs& a) { main_.DocActivate(a.N); });
  ops.Add(QStringLiteral("WhatsThisMode"), [](OpArgs&) { QWhatsThis::enterWhatsThisMode(); });
  // Printer setup stays usable with no drawing window open: the printer's
  // properties for the sheet of a new drawing (landscape).
  ops.Add(QStringLiteral("PrinterSet"), [this](OpArgs&) {
    constexpr int16_t kNewSheetPaperForm = 1;
    (void)PrinterPropSet(kNewSheetPaperForm, &main_, [this](const QString& text) { shell_.MsgShow(text, kMsgError); });
  });
  // The help files are opened by the desktop's viewer; without them the
  // rows stay disabled.
  const struct {
    const char* Op;
    const char* File;
  } helps[] = {{"HelpContents", "HGN.chm"}, {"SupportHelp", "Support.chm"}};
  for (const auto& h : helps) {
    const QString file = QString::fromLatin1(h.File);
    if (QFileInfo(db::DataFilePath(file)).isFile())
      ops.Add(QString::fromLatin1(h.Op), [this, file](OpArgs&) { HelpFileOpen(file); });
  }
}

void MainMenus::RecentFileOpen(int16_t k) {
  if (k < 0 || k > 3) return;
  const QString path = shell_.MRUList()[static_cast<size_t>(k)];
  if (path.isEmpty()) {
    // The row of an empty entry is the exit row.
    main_.close();
    return;
  }
  const auto* doc = main_.ActiveDoc();
  if (doc != nullptr && doc->FileStr() == path) return;
  ShellFileUi ui(shell_, &main_.Panels());
  if (CheckFileReady(path, ui))
    (void)OpenProjectFile(path, PathTail(path), main_, ui);  // a failure has shown its message
  else
    shell_.MRUDel(path);
}

void MainMenus::Arrange(int16_t kind) {
  QMdiArea* area = main_.Area();
  if (kind == 2) {
    // Cascade: from the back to the front, window n at ((n - 1) mod 10) x 210
    // twips from the client area's top left, reaching to its right and bottom
    // edges; the active window stays in front.
    const PointXY tpp = Conv().ScreenTpp;
    const QSize client = area->viewport()->size();
    int16_t n = 0;
    for (QMdiSubWindow* sub : area->subWindowList(QMdiArea::StackingOrder)) {
      if (!sub->isVisible() || sub->isMinimized()) continue;
      if (sub->isMaximized()) sub->showNormal();
      const int32_t d = FrmMDI::CascadeOffset(++n);
      const int left = static_cast<int>(vb::RoundHalfEven(d / static_cast<double>(tpp.X)));
      const int top = static_cast<int>(vb::RoundHalfEven(d / static_cast<double>(tpp.Y)));
      sub->setGeometry(left, top, std::max(client.width() - left, sub->minimumWidth()),
                       std::max(client.height() - top, sub->minimumHeight()));
    }
    return;
  }
  std::vector<QMdiSubWindow*> shown;
  std::vector<QMdiSubWindow*> icons;
  for (QMdiSubWindow* sub : area->subWindowList(QMdiArea::StackingOrder)) {
    if (!sub->isVisible()) continue;
    (sub->isMinimized() ? icons : shown).push_back(sub);
  }
  const QSize client = area->viewport()->size();
  // Icons line up along the bottom edge, left to right; a row that is full
  // goes on in the row above it.
  int x = 0;
  int rowBottom = client.height();
  int rowHeight = 0;
  for (QMdiSubWindow* icon : icons) {
    const QSize s = icon->size();
    if (x > 0 && x + s.width() > client.width()) {
      rowBottom -= rowHeight;
      x = 0;
      rowHeight = 0;
    }
    icon->move(x, rowBottom - s.height());
    x += s.width();
    rowHeight = std::max(rowHeight, s.height());
  }
  const int iconHeight = client.height() - rowBottom + rowHeight;
  if (kind == 3 || shown.empty()) return;
  // Tiling, above the icons, from the front window on: rows = the whole
  // square root of the count, columns = count / rows, the windows filling
  // each column from the top and the last column taking those left over.
  // Side by side (1) as that; one above the other (0) with rows and columns
  // exchanged, so that two or three windows lie in rows, four in a square.
  std::reverse(shown.begin(), shown.end());
  const int count = static_cast<int>(shown.size());
  int rows = 1;
  while ((rows + 1) * (rows + 1) <= count) ++rows;
  int columns = count / rows;
  if (kind == 0) std::swap(rows, columns);
  const int height = client.height() - iconHeight;
  int i = 0;
  for (int c = 0; c < columns; ++c) {
    const int inColumn = c == columns - 1 ? count - i : rows;
    const int left = client.width() * c / columns;
    const int width = client.width() * (c + 1) / columns - left;
    for (int r = 0; r < inColumn; ++r, ++i) {
      QMdiSubWindow* sub = shown[static_cast<size_t>(i)];
      if (sub->isMaximized()) sub->showNormal();
      const int top = height * r / inColumn;
      sub->setGeometry(left, top, width, height * (r + 1) / inColumn - top);
    }
  }
}

void MainMenus::HelpFileOpen(const QString& name) {
  QDesktopServices::openUrl(QUrl::fromLocalFile(db::DataFilePath(name)));
}

// Keys -------------------------------------------------------------------------------

bool MainMenus::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  // A press anywhere leaves the caption icon's place, as it leaves the menu.
  if (iconPlace_ && (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)) iconPlace_ = false;
  if (type == QEvent::MouseButtonPress && PressOutsideOpenMenu(watched, static_cast<QMouseEvent*>(event))) return true;
  if ((type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease) &&
      CaptionButtonRelease(watched, static_cast<QMouseEvent*>(event)))
    return true;
  if (type == QEvent::MouseButtonRelease && QWhatsThis::inWhatsThisMode() &&
      WhatsThisOffRow(watched, static_cast<QMouseEvent*>(event)))
    return true;
  if (type == QEvent::MouseButtonPress) PressOnBarClosing(watched, static_cast<QMouseEvent*>(event));
  if ((type == QEvent::WhatsThis || type == QEvent::QueryWhatsThis) && CaptionButtonHelp(watched, event)) return true;
  if (type == QEvent::MouseMove) {
    // A pointer resting where it was when a key last moved the menu does not
    // take the menu back from the keys; a real move does.
    const QPoint at = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
    if (keyMoved_ && at == keyCursor_) return QObject::eventFilter(watched, event);
    keyMoved_ = false;
    if (PointerOverBar(watched, at)) return true;
    return QObject::eventFilter(watched, event);
  }
  if (type == QEvent::KeyRelease) {
    // Alt released alone enters keyboard menu mode on the File box, also
    // when the pointer rests on another box (the bar would start there).
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Alt && !stepping_ && !barFocusedAtAlt_ && main_.menuBar()->hasFocus() &&
        OursWithKeys(watched))
      BarModeFirstBox();
    return QObject::eventFilter(watched, event);
  }
  if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride) return QObject::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  if (key->key() == Qt::Key_Alt && !stepping_) barFocusedAtAlt_ = main_.menuBar()->hasFocus();
  if (type == QEvent::KeyPress && !stepping_) {
    keyMoved_ = true;
    keyCursor_ = QCursor::pos();
  }
  // Alt pressed on the caption icon's place leaves the menu; the bar does
  // not see it, so that its release does not enter keyboard menu mode again.
  if (type == QEvent::ShortcutOverride)
    return iconPlace_ && key->key() == Qt::Key_Alt && !stepping_ && OursWithKeys(watched);
  if (stepping_) return false;
  for (int16_t m = kMenuFile; m <= kMenuHelp; ++m)
    if (watched == menus_[static_cast<size_t>(m)]) return DropDownKey(m, key);
  if (QMenu* control = OpenControlDropDown(); control != nullptr && watched == control)
    return ControlDropDownKey(control, key);
  if (!OursWithKeys(watched)) return QObject::eventFilter(watched, event);
  if (MainWindowKey(key)) {
    iconPlace_ = false;
    return true;
  }
  if (iconPlace_) return IconPlaceKey(key);
  return watched == main_.menuBar() && MenuModeKey(key);
}

bool MainMenus::OursWithKeys(QObject* watched) const {
  auto* widget = qobject_cast<QWidget*>(watched);
  // The panels floating above the main window take its keys as docked ones do.
  QWidget* top = widget != nullptr ? widget->window() : nullptr;
  // A drop-down window of a panel's own (the object list) takes them as its
  // owner does.
  if (top != nullptr && top->windowType() == Qt::Tool && qobject_cast<QDockWidget*>(top) == nullptr &&
      top->parentWidget() != nullptr)
    top = top->parentWidget()->window();
  const bool ours = top == &main_ || (qobject_cast<QDockWidget*>(top) != nullptr && top->parentWidget() == &main_);
  return ours && QApplication::activeModalWidget() == nullptr;
}

QMdiSubWindow* MainMenus::ActiveSub() const {
  GRPFrm* doc = main_.ActiveDoc();
  return doc != nullptr ? doc->SubWindow() : nullptr;
}

QMenu* MainMenus::OpenControlDropDown() const {
  QMdiSubWindow* sub = ActiveSub();
  QMenu* control = sub != nullptr ? sub->systemMenu() : nullptr;
  return control != nullptr && control->isVisible() ? control : nullptr;
}

void MainMenus::BarStep(bool back) {
  QMenuBar* bar = main_.menuBar();
  QKeyEvent step(QEvent::KeyPress, back ? Qt::Key_Left : Qt::Key_Right, Qt::NoModifier);
  stepping_ = true;
  QApplication::sendEvent(bar, &step);
  stepping_ = false;
}

bool MainMenus::PressOutsideOpenMenu(QObject* watched, QMouseEvent* press) {
  auto* menu = qobject_cast<QMenu*>(watched);
  if (menu == nullptr || !menu->isVisible()) return false;
  if (std::find(menus_.begin(), menus_.end(), menu) == menus_.end() && menu != OpenControlDropDown()) return false;
  const QPoint at = press->globalPosition().toPoint();
  QMenuBar* bar = main_.menuBar();
  // A press on the drop-down or on the bar is theirs.
  if (menu->geometry().contains(at) || QRect(bar->mapToGlobal(QPoint(0, 0)), bar->size()).contains(at)) return false;
  // Elsewhere the drop-down closes and the press goes on to what is under
  // the pointer, as if no menu had been open.
  PopupCloseAll();
  QWidget* under = QApplication::widgetAt(at);
  QWindow* window = under != nullptr ? under->window()->windowHandle() : nullptr;
  if (window == nullptr || !OursWithKeys(under)) return true;
  const QPointF local = window->mapFromGlobal(press->globalPosition());
  QMouseEvent again(QEvent::MouseButtonPress, local, local, press->globalPosition(), press->button(), press->buttons(),
                    press->modifiers());
  QApplication::sendEvent(window, &again);
  return true;
}

bool MainMenus::CaptionButtonRelease(QObject* watched, QMouseEvent* event) {
  QWidget* buttons = main_.menuBar()->cornerWidget(Qt::TopRightCorner);
  if (buttons == nullptr || watched != buttons || event->button() != Qt::LeftButton) return false;
  if (event->type() == QEvent::MouseButtonPress) {
    if (QWhatsThis::inWhatsThisMode())
      captionPress_.reset();
    else
      captionPress_ = event->position();
    return false;
  }
  const std::optional<QPointF> pressedAt = captionPress_;
  captionPress_.reset();
  // Released elsewhere: the buttons see the release where the press was,
  // so that the pressed button runs its command.
  if (!pressedAt || *pressedAt == event->position()) return false;
  QMouseEvent again(QEvent::MouseButtonRelease, *pressedAt, buttons->mapToGlobal(*pressedAt), Qt::LeftButton,
                    event->buttons(), event->modifiers());
  QApplication::sendEvent(buttons, &again);
  return true;
}

bool MainMenus::WhatsThisOffRow(QObject* watched, QMouseEvent* click) {
  auto* menu = qobject_cast<QMenu*>(watched);
  if (menu == nullptr || !menu->isVisible()) return false;
  if (std::find(menus_.begin(), menus_.end(), menu) == menus_.end() && menu != OpenControlDropDown()) return false;
  const QPoint at = click->position().toPoint();
  if (!menu->rect().contains(at)) return false;
  // A usable row shows its own help, as the drop-down does it.
  const QAction* row = menu->actionAt(at);
  if (row != nullptr && !row->isSeparator() && row->isEnabled()) return false;
  const QPoint global = click->globalPosition().toPoint();
  PopupCloseAll();
  QWhatsThis::leaveWhatsThisMode();
  const auto topic = topics_.find(kTopicUnavailable);
  if (topic != topics_.end()) QWhatsThis::showText(global, topic->second, &main_);
  return true;
}

bool MainMenus::CaptionButtonHelp(QObject* watched, QEvent* event) {
  // The caption buttons of a maximised drawing window on the bar, pressed
  // in What's-This mode: minimise, restore and close show their help (the
  // rows of the control menu that they run).
  QWidget* corner = main_.menuBar()->cornerWidget(Qt::TopRightCorner);
  auto* w = qobject_cast<QWidget*>(watched);
  if (corner == nullptr || !corner->isVisible() || w == nullptr || (w != corner && !corner->isAncestorOf(w)))
    return false;
  const auto* help = static_cast<QHelpEvent*>(event);
  QStyleOptionComplex opt;
  opt.initFrom(w);
  opt.subControls = QStyle::SC_MdiMinButton | QStyle::SC_MdiNormalButton | QStyle::SC_MdiCloseButton;
  int16_t row = -1;
  switch (w->style()->hitTestComplexControl(QStyle::CC_MdiControls, &opt, help->pos(), w)) {
    case QStyle::SC_MdiMinButton: row = 3; break;
    case QStyle::SC_MdiNormalButton: row = 0; break;
    case QStyle::SC_MdiCloseButton: row = 5; break;
    default: return false;
  }
  if (event->type() == QEvent::WhatsThis) QWhatsThis::showText(help->globalPos(), SystemRowHelp(row), w);
  event->accept();
  return true;
}

void MainMenus::PressOnBarClosing(QObject* watched, const QMouseEvent* press) {
  // A press on the bar while a box's drop-down is open closes it (the
  // drop-down's window takes the press); the box under the pointer is
  // highlighted at once, not only after the pointer moves.
  const bool open = std::any_of(menus_.begin(), menus_.end(), [watched](const QMenu* m) {
    return m != nullptr && m->isVisible() && (watched == m || watched == m->windowHandle());
  });
  if (!open) return;
  QMenuBar* bar = main_.menuBar();
  if (!QRect(bar->mapToGlobal(QPoint(0, 0)), bar->size()).contains(press->globalPosition().toPoint())) return;
  QTimer::singleShot(0, this, [this] {
    for (const QMenu* m : menus_)
      if (m != nullptr && m->isVisible()) return;
    QMenuBar* b = main_.menuBar();
    const QPoint global = QCursor::pos();
    const QPoint local = b->mapFromGlobal(global);
    if (!b->rect().contains(local) || b->activeAction() != nullptr) return;
    // As a move with no button held: the press's own button must not open
    // the box again.
    QMouseEvent move(QEvent::MouseMove, local, global, Qt::NoButton, Qt::NoButton,
                     QGuiApplication::keyboardModifiers());
    QApplication::sendEvent(b, &move);
  });
}

bool MainMenus::PointerOverBar(QObject* watched, QPoint at) {
  QMenuBar* bar = main_.menuBar();
  // A box's drop-down open: the pointer on the caption icon of the
  // maximised drawing window moves it to the control drop-down there.
  for (const QMenu* m : menus_) {
    if (m == nullptr || watched != m || !m->isVisible()) continue;
    QWidget* icon = bar->cornerWidget(Qt::TopLeftCorner);
    QMdiSubWindow* sub = ActiveSub();
    if (icon == nullptr || !icon->isVisible() || sub == nullptr || !sub->isMaximized() ||
        !icon->rect().contains(icon->mapFromGlobal(at)))
      return false;
    ControlPlaceEnter(true);
    return true;
  }
  // The control drop-down open: the pointer on a box opens that box's.
  QMenu* control = OpenControlDropDown();
  if (control == nullptr || watched != control) return false;
  const QPoint local = bar->mapFromGlobal(at);
  if (!bar->rect().contains(local)) return false;
  const auto* rows = qobject_cast<const MenuRowsBar*>(bar);
  const qsizetype box = bar->actions().indexOf(rows != nullptr ? rows->BoxAt(local) : bar->actionAt(local));
  if (box < 0) return false;
  DropDownOpen(static_cast<int>(box));
  return true;
}

void MainMenus::BarModeFirstBox() {
  QMenuBar* bar = main_.menuBar();
  for (const QMenu* m : menus_)
    if (m != nullptr && m->isVisible()) return;
  for (qsizetype at = bar->actions().indexOf(bar->activeAction()); at > 0; --at) BarStep(true);
}

void MainMenus::BarModeAt(int box) {
  PopupCloseAll();
  QMenuBar* bar = main_.menuBar();
  const int boxes = static_cast<int>(bar->actions().size());
  if (box < 0 || box >= boxes) return;
  // The bar's own way into keyboard menu mode, on its first box: Alt
  // pressed and released alone.
  stepping_ = true;
  QKeyEvent over(QEvent::ShortcutOverride, Qt::Key_Alt, Qt::AltModifier);
  QApplication::sendEvent(&main_, &over);
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
  QApplication::sendEvent(&main_, &press);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
  QApplication::sendEvent(&main_, &release);
  stepping_ = false;
  BarModeFirstBox();
  // Then the highlight steps on to the box, the shorter way round.
  const bool back = box > boxes / 2;
  for (int n = back ? boxes - box : box; n > 0; --n) BarStep(back);
}

void MainMenus::DropDownOpen(int box) {
  PopupCloseAll();
  QMenuBar* bar = main_.menuBar();
  const QList<QAction*> boxes = bar->actions();
  if (box >= 0 && box < boxes.size()) bar->setActiveAction(boxes[box]);
}

void MainMenus::ControlPlaceEnter(bool open) {
  QMdiSubWindow* sub = ActiveSub();
  PopupCloseAll();
  if (sub == nullptr) return;
  if (sub->isMaximized() && !open) {
    iconPlace_ = true;
    return;
  }
  // At the caption icon on the bar, or at the window's own caption icon.
  sub->showSystemMenu();
}

bool MainMenus::MenuModeKey(QKeyEvent* key) {
  // Keyboard menu mode: a box highlighted with no drop-down open.
  QMenuBar* bar = main_.menuBar();
  if (bar->activeAction() == nullptr) return false;
  for (const QMenu* m : menus_)
    if (m != nullptr && m->isVisible()) return false;
  const int k = key->key();
  // Only Enter opens the highlighted box's drop-down.
  if (k == Qt::Key_Up || k == Qt::Key_Down || k == Qt::Key_Space) return true;
  // Tab and Shift+Tab move the highlight to the next and the previous box,
  // round from the last to the first and back, never to the caption icon.
  if (k == Qt::Key_Tab || k == Qt::Key_Backtab) {
    BarStep(k == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier) != 0);
    return true;
  }
  // Left from the first box and Right from the last go to the caption
  // icon's place while a drawing window is open.
  if (k == Qt::Key_Left || k == Qt::Key_Right) {
    const qsizetype box = bar->actions().indexOf(bar->activeAction());
    const bool left = k == Qt::Key_Left;
    if (main_.ActiveDoc() != nullptr && ((left && box == 0) || (!left && box == bar->actions().size() - 1))) {
      ControlPlaceEnter(false);
      return true;
    }
    return false;
  }
  // Letters and digits pick nothing here: only Alt with a letter opens a menu.
  const bool plain = (key->modifiers() & (Qt::AltModifier | Qt::ControlModifier)) == 0;
  return plain && ((k >= Qt::Key_A && k <= Qt::Key_Z) || (k >= Qt::Key_0 && k <= Qt::Key_9));
}

bool MainMenus::IconPlaceKey(QKeyEvent* key) {
  // Every key is taken; Alt and Esc leave the menu, Enter opens the control
  // drop-down, Left, Right and Tab go on to the boxes.
  const int k = key->key();
  const bool shift = (key->modifiers() & Qt::ShiftModifier) != 0;
  switch (k) {
    case Qt::Key_Alt:
    case Qt::Key_Escape:
      iconPlace_ = false;
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      ControlPlaceEnter(true);
      break;
    case Qt::Key_Left:
      BarModeAt(kMenuHelp - 1);
      break;
    case Qt::Key_Right:
      BarModeAt(0);
      break;
    case Qt::Key_Tab:
      BarModeAt(shift ? kMenuHelp - 1 : 0);
      break;
    case Qt::Key_Backtab:
      BarModeAt(kMenuHelp - 1);
      break;
    default:
      break;
  }
  return true;
}

bool MainMenus::ControlDropDownKey(QMenu* control, QKeyEvent* key) {
  const int k = key->key();
  if (k == Qt::Key_Alt) {
    PopupCloseAll();
    return true;
  }
  const Qt::KeyboardModifiers mods = key->modifiers();
  // Alt+- closes it again.
  if (k == Qt::Key_Minus && (mods & Qt::AltModifier) != 0) {
    PopupCloseAll();
    return true;
  }
  if ((mods & Qt::AltModifier) != 0) return false;
  // As in the boxes' drop-downs, every key is taken and Ctrl changes none
  // of them: a letter picks this menu's row, no accelerator runs.
  if ((mods & Qt::ControlModifier) != 0) {
    if (k != Qt::Key_Control) {
      QKeyEvent plain(QEvent::KeyPress, k, mods & ~Qt::ControlModifier, QString(), key->isAutoRepeat());
      QApplication::sendEvent(control, &plain);
    }
    return true;
  }
  // The letters of the rows (restore R, move M, size S, minimise N,
  // maximise X, close C) run an enabled row as a click does; the letter of
  // a disabled row closes the menu; other letters and the digits do nothing.
  if (k >= Qt::Key_A && k <= Qt::Key_Z) {
    const std::optional<int16_t> row = MnemonicRow(0, QChar(static_cast<char16_t>(k)), shell_.MRUList(), DocCount());
    if (!row) return true;
    QAction* a = ControlRowAction(control, *row);
    PopupCloseAll();
    if (a != nullptr && a->isEnabled()) a->trigger();
    return true;
  }
  if (k >= Qt::Key_0 && k <= Qt::Key_9) return true;
  switch (k) {
    // The open drop-down moves to the Help box or to the File box.
    case Qt::Key_Left:
      DropDownOpen(kMenuHelp - 1);
      return true;
    case Qt::Key_Right:
      DropDownOpen(0);
      return true;
    // Esc at the caption icon of a maximised window goes back to keyboard
    // menu mode there; a normal window's control drop-down simply closes.
    case Qt::Key_Escape: {
      QMdiSubWindow* sub = ActiveSub();
      const bool icon = sub != nullptr && sub->isMaximized();
      PopupCloseAll();
      iconPlace_ = icon;
      return true;
    }
    // Enter with no row highlighted closes it.
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (control->activeAction() != nullptr) return false;
      PopupCloseAll();
      return true;
    // The drop-down's own keys move its highlight; any other key (Space,
    // F4, Delete ...) does nothing.
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return false;
    default:
      return true;
  }
}

QAction* MainMenus::ControlRowAction(const QMenu* control, int16_t row) {
  // The rows as the drop-down shows them (the area's own stay-on-top row is
  // hidden, the separator is none).
  int16_t r = 0;
  for (QAction* a : control->actions()) {
    if (a->isSeparator() || !a->isVisible()) continue;
    if (r++ == row) return a;
  }
  return nullptr;
}

bool MainMenus::DropDownKey(int16_t menu, QKeyEvent* key) {
  const int k = key->key();
  const Qt::KeyboardModifiers mods = key->modifiers();
  // Alt+-, the drawing window's control menu key, does nothing here.
  if ((mods & Qt::AltModifier) != 0) return k == Qt::Key_Minus;
  // An open drop-down takes every key, and Ctrl changes none of them: a
  // letter picks this menu's row, no accelerator runs.
  if ((mods & Qt::ControlModifier) != 0) {
    if (k != Qt::Key_Control) {
      QKeyEvent plain(QEvent::KeyPress, k, mods & ~Qt::ControlModifier, key->text(), key->isAutoRepeat());
      QApplication::sendEvent(Menu(menu), &plain);
    }
    return true;
  }
  // Left from File and Right from Help move the open drop-down to the
  // caption icon's place while a drawing window is open.
  if (main_.ActiveDoc() != nullptr &&
      ((k == Qt::Key_Left && menu == kMenuFile) || (k == Qt::Key_Right && menu == kMenuHelp))) {
    ControlPlaceEnter(true);
    return true;
  }
  // Enter with no row highlighted closes the menu, keyboard menu mode too.
  if ((k == Qt::Key_Return || k == Qt::Key_Enter) && Menu(menu)->activeAction() == nullptr) {
    PopupCloseAll();
    return true;
  }
  const std::array<QString, 4>& mru = shell_.MRUList();
  if (k >= Qt::Key_1 && k <= Qt::Key_8) {
    if (const std::optional<int16_t> row = DigitRow(menu, k - Qt::Key_0, mru, DocCount())) PBClick(menu, *row);
    return true;
  }
  if (k >= Qt::Key_A && k <= Qt::Key_Z) {
    const std::optional<int16_t> row = MnemonicRow(menu, QChar(static_cast<char16_t>(k)), mru, DocCount());
    if (!row) return true;  // not a mnemonic: nothing
    const QAction* a = RowAction(menu, *row);
    if (a != nullptr && a->isEnabled())
      PBClick(menu, *row);
    else
      PopupCloseAll();  // the mnemonic of a disabled row closes the menu
    return true;
  }
  // The drop-down's own keys move its highlight, run the highlighted row or
  // close it; any other key (Space, F4, Shift+F1 ...) does nothing and
  // reaches no control.
  switch (k) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
      return false;
    default:
      return true;
  }
}

bool MainMenus::MainWindowKey(QKeyEvent* key) {
  const Qt::KeyboardModifiers mods = key->modifiers();
  const int k = key->key();
  if ((mods & Qt::ControlModifier) != 0 && k >= Qt::Key_A && k <= Qt::Key_Z) {
    // Ctrl+R and Ctrl+T: the focus to the project window and to the tool
    // palette; a closed panel leaves the key to the control.
    if (k == Qt::Key_R || k == Qt::Key_T) return main_.Palettes().PanelFocus(k == Qt::Key_R ? 0 : 2);
    const std::optional<MenuCmdId> cmd = CtrlAcceleratorCommand(QChar(static_cast<char16_t>(k)));
    // A command that cannot run now leaves the key to the control.
    if (!cmd || !RowEnabledNow(cmd->Menu, cmd->Item)) return false;
    PBClick(cmd->Menu, cmd->Item);
    return true;
  }
  // F4 without Ctrl: the focus to the layer window.
  if (k == Qt::Key_F4 && (mods & Qt::ControlModifier) == 0) return main_.Palettes().PanelFocus(1);
  // Ctrl+F4, the key the control menu shows beside its close row: that row
  // of the active drawing window.
  if (k == Qt::Key_F4 && (mods & Qt::AltModifier) == 0) {
    const QMdiSubWindow* sub = ActiveSub();
    const std::vector<QAction*> rows = ControlRows(sub != nullptr ? sub->systemMenu() : nullptr);
    if (rows.size() < 6 || !rows[5]->isEnabled()) return false;
    rows[5]->trigger();
    return true;
  }
  // Ctrl+F6 and Ctrl+Shift+F6: the next and the previous drawing window, as
  // the desktop's windows with several documents go round theirs.
  if (k == Qt::Key_F6 && (mods & Qt::ControlModifier) != 0 && (mods & Qt::AltModifier) == 0 &&
      main_.ActiveDoc() != nullptr) {
    main_.DocActivateNext((mods & Qt::ShiftModifier) != 0);
    return true;
  }
  // Alt+-: the active drawing window's own control menu, at its caption
  // icon (on the bar when it is maximised).
  if (k == Qt::Key_Minus && (mods & ~Qt::KeypadModifier) == Qt::AltModifier && main_.ActiveDoc() != nullptr) {
    ControlPlaceEnter(true);
    return true;
  }
  if (k == Qt::Key_F1 && mods == Qt::ShiftModifier) {
    PBClick(kMenuHelp, 1);
    return true;
  }
  if (k == Qt::Key_Q && mods == Qt::AltModifier) {
    main_.close();
    return true;
  }
  return false;
}

}  // namespace hgn
