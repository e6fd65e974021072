#include "ui/mainwindow/main_palettes.h"


#include <algorithm>

#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QProxyStyle>
#include <QStyle>
#include <QFontMetrics>
#include <QToolButton>

#include "geometry/value_texts.h"
#include "model/kind_rows.h"
#include "platform/db/db.h"
#include "platform/gdi/fonts.h"
#include "ui/document/doc_window.h"
#include "ui/mainwindow/grid_panels.h"
#include "ui/mainwindow/load_bar.h"
#include "ui/mainwindow/main_menus.h"
#include "ui/mainwindow/main_palettes_internal.h"
#include "ui/mainwindow/main_window.h"

namespace hgn {

namespace {

// The text cells' lists drop down as lists of a fixed number of rows that
// scroll the others into view, whatever the platform's style does with a
// drop-down list (a style may lay all its rows over the screen).
class CellListStyle : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == SH_ComboBox_Popup) return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};

QIcon Glyph(const char* name) {
  return QIcon(db::DataFilePath(QStringLiteral("icons/%1.svg").arg(QString::fromLatin1(name))));
}

// The content of the tool palette: the buttons' grid at its top left. The
// user may size the panel freely; the palette then takes as many columns as
// fit and the panel the size of the grid.
class ToolHost : public QWidget {
 public:
  ToolHost() { setMinimumSize(kToolButton, kToolButton); }
  QWidget* Grid = nullptr;
  [[nodiscard]] QSize sizeHint() const override { return Grid != nullptr ? Grid->size() : QWidget::sizeHint(); }
};

}  // namespace

// MainPalettes -----------------------------------------------------------------

MainPalettes::MainPalettes(FrmMDI& main, MainMenus& menus, ShellServices& shell)
    : QObject(&main), main_(main), menus_(menus), shell_(shell) {
  db::Database& menuDb = main_.Databases().MenuDb;
  for (const char* table : {"Topic", "PalTopic"}) {
    auto rs = menuDb.OpenTable(table);
    if (!rs.ok()) continue;
    for ((void)rs->MoveFirst(); !rs->Eof(); (void)rs->MoveNext()) {
      const auto id = rs->Long("Hlp_ID");
      const auto text = rs->Text("Text");
      if (!id.ok() || !text.ok()) break;
      // The palettes' own topics stand over the menus' rows of the same number.
      if (std::string(table) == "PalTopic" || *id == kTopicDisabled) topics_[*id] = *text;
    }
  }
  main_.setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowNestedDocks);
  std::array<QWidget*, 2> hosts{};
  for (int panel : {0, 1}) {
    auto* host = new QWidget;  // the grid host; the property grids fill it
    host->setFocusPolicy(Qt::StrongFocus);
    host->setAutoFillBackground(true);
    host->setBackgroundRole(QPalette::Base);
    host->setMinimumWidth(160);
    MakePanel(panel, host);
    hosts[static_cast<size_t>(panel)] = host;
  }
  grids_ = new GridPanels(*hosts[0], *hosts[1], main_.Databases().GridDb, main_, shell_);
  grids_->SetZoomSteps(&main_.Shell().Sheet().ZoomSteps);
  BuildToolPalette();
  BuildStdPalette();
  BuildEditPalette();
  // The object list drops down under the layer window's grid; its contents
  // come with the layer window.
  auto* list = new QFrame(nullptr, Qt::Popup);
  list->setFrameStyle(QFrame::Box | QFrame::Plain);
  list->resize(200, 160);
  panels_[5] = nullptr;
  objList_ = list;
  iro_ = new ColourPalette(&main_);
  grids_->SetPalette(*iro_);
  grids_->SetPassiveSurface([this](QWidget* w) { return w != nullptr && !PressCommitsEdit(w); });
  grids_->SetMenuMode([this](QWidget* w) { MenuModeFromPanel(w); });
  grids_->SetKeysClaimed([this](QWidget* w) { ModalKeysClaimed(w); });
  AddMainOperations();
  const QPalette pal = QApplication::palette();
  buttonColours_ = {pal.color(QPalette::Button).rgb(), pal.color(QPalette::Dark).rgb(), pal.color(QPalette::Light).rgb()};
  qApp->installEventFilter(this);
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
    // The menu bar taking the keys for keyboard menu mode: the control it
    // took them from gets them back when a command's modal window closes.
    if (now != nullptr && now == main_.menuBar() && old != nullptr && old != now) barFrom_ = old;
    ModalKeysLanded(now);
    PanelCaptionFollow(now);
    // In keyboard menu mode entered from a panel's control that panel's
    // caption stays the active one.
    if (now != nullptr && now == main_.menuBar() && menuKeys_ != nullptr) PanelCaptionFollow(menuKeys_);
    // The keys went on to a panel or a window of its own (not a drop-down),
    // not to the main window.
    if (now != nullptr && now->window() != &main_ && now->window()->windowType() != Qt::Popup) {
      keysLeft_ = nullptr;
      menuKeys_ = nullptr;
    }
    // A panel's control taking the keys: a later activation of the main
    // window is the user's again.
    if (now != nullptr)
      for (int p : {0, 1, 2})
        if (panels_[static_cast<size_t>(p)]->isAncestorOf(now)) drawingClaimed_ = false;
    // The bar leaving keyboard menu mode hands its keys back.
    if (old != nullptr && old == main_.menuBar()) MenuKeysBack();
  });
  for (int16_t m = kMenuFile; m <= kMenuHelp; ++m)
    connect(menus_.Menu(m), &QMenu::aboutToHide, this, &MainPalettes::MenuKeysBack);
}

MainPalettes::~MainPalettes() {
  qApp->removeEventFilter(this);
  delete objList_;
  delete outline_;
}

QDockWidget* MainPalettes::Panel(int panel) const {
  if (panel < 0 || panel > 4) return nullptr;
  return panels_[static_cast<size_t>(panel)];
}

PanelTitle* MainPalettes::Title(int panel) const {
  if (panel < 0 || panel > 4) return nullptr;
  return titles_[static_cast<size_t>(panel)];
}

QDockWidget* MainPalettes::MakePanel(int panel, QWidget* content) {
  auto* dock = new QDockWidget(PanelCaption(panel), &main_);
  dock->setObjectName(QStringLiteral("WinDai%1").arg(panel));
  dock->setWidget(content);
  auto* title = new PanelTitle(PanelCaption(panel), *dock);
  dock->setTitleBarWidget(title);
  dock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                    QDockWidget::DockWidgetFloatable);
  const bool palette = panel == 3 || panel == 4;
  dock->setAllowedAreas(palette ? Qt::TopDockWidgetArea | Qt::LeftDockWidgetArea : Qt::NoDockWidgetArea);
  main_.addDockWidget(palette ? Qt::TopDockWidgetArea : Qt::RightDockWidgetArea, dock);
  if (!palette) {
    // A floating panel comes on the screen only with a drawing window
    // (PanelDispSet), so after the main window: the window manager keeps a
    // window above the one it belongs to only when that one was on the
    // screen before it. Shown now, the panel would come before the main
    // window and fall behind it at every click on its caption.
    dock->hide();
    dock->setFloating(true);
  }
  dock->installEventFilter(this);
  // A palette docked in the bar has no place of its own on the screen: the
  // next time it floats, it goes where it is put then.
  if (palette)
    connect(dock, &QDockWidget::topLevelChanged, this, [this, panel](bool floating) {
      if (!floating) asked_[static_cast<size_t>(panel)].reset();
    });
  if (const int32_t topic = PanelTopic(panel); topic != 0) WhatsThisSet(title, topic, true);
  // A palette's grip and caption take their presses in What's-This mode as
  // at other times: the grip drags the palette, the caption does nothing,
  // and the mode goes on.
  if (palette) {
    title->setAttribute(Qt::WA_CustomWhatsThis);
    for (QLabel* label : title->findChildren<QLabel*>()) label->setAttribute(Qt::WA_CustomWhatsThis);
  }
  panels_[static_cast<size_t>(panel)] = dock;
  titles_[static_cast<size_t>(panel)] = title;
  if (palette) {
    const int k = panel - 3;
    connect(dock, &QDockWidget::topLevelChanged, this, [this, k] { PaletteLayoutNow(k); });
    connect(dock, &QDockWidget::dockLocationChanged, this, [this, k] { PaletteLayoutNow(k); });
  }
  return dock;
}

QToolButton* MainPalettes::MakeButton(const PaletteButtonDef& def, QWidget* parent, int size) {
  auto* b = new QToolButton(parent);
  b->setIcon(Glyph(def.Icon));
  b->setIconSize(QSize(16, 16));
  b->setFixedSize(size == kToolButton ? QSize(size, size) : kPaletteButtonSize);
  b->setAutoRaise(true);
  b->setToolTip(QString::fromUtf8(def.Tip));
  b->setFocusPolicy(Qt::NoFocus);
  b->installEventFilter(this);
  WhatsThisSet(b, def.Topic, true);
  return b;
}

void MainPalettes::WhatsThisSet(QWidget* w, int32_t topic, bool enabled) {
  const auto t = topics_.find(enabled ? topic : kTopicDisabled);
  w->setWhatsThis(t != topics_.end() ? t->second : QString());
}

void MainPalettes::BuildToolPalette() {
  auto* host = new ToolHost;
  host->setFocusPolicy(Qt::NoFocus);
  toolHost_ = host;
  toolGrid_ = new QWidget(host);
  host->Grid = toolGrid_;
  toolGrid_->setFocusPolicy(Qt::NoFocus);
  toolGroup_ = new QButtonGroup(this);
  toolGroup_->setExclusive(true);
  for (int i = 0; i < kToolCount; ++i) {
    QToolButton* b = MakeButton(ToolDef(i), toolGrid_, kToolButton);
    b->setIconSize(QSize(20, 20));
    b->setCheckable(true);
    b->setFocusPolicy(Qt::StrongFocus);
    toolGroup_->addButton(b, i);
    tools_[static_cast<size_t>(i)] = b;
  }
  tools_[0]->setChecked(true);
  connect(toolGroup_, &QButtonGroup::idClicked, this, [this](int id) { ToolChoose(static_cast<int16_t>(id)); });
  MakePanel(2, toolHost_);
  ToolPaletteLayout();
}

void MainPalettes::ToolPaletteLayout() {
  if (toolGrid_ == nullptr) return;
  const int n = std::clamp(toolColumns_, 1, kToolCount);
  for (int i = 0; i < kToolCount; ++i) {
    const int row = i / n;
    const int col = i % n;
    tools_[static_cast<size_t>(i)]->move(kToolButton * col, kToolButton * row);
  }
  const int rows = (kToolCount + n - 1) / n;
  toolGrid_->setFixedSize(kToolButton * n, kToolButton * rows);
}

void MainPalettes::BuildStdPalette() {
  auto* bar = new PaletteBar(0);
  bars_[0] = bar;
  for (int i = 0; i < kStdButtonCount; ++i) {
    const PaletteButtonDef& def = StdButtonDef(i);
    QToolButton* b = MakeButton(def, bar, 0);
    b->setEnabled(false);  // the first refresh enables what can run
    connect(b, &QToolButton::clicked, this, [this, cmd = def.Cmd] { CommandButtonRun(cmd); });
    b->setProperty("hgnCmd", QPoint(def.Cmd.Menu, def.Cmd.Item));
    mbuttons_[static_cast<size_t>(i)] = b;
    bar->AddButton(b);
  }
  QWidget* monitor0 = nullptr;
  for (int f = 0; f < 2; ++f) {
    // A monitor field: the icon and the value.
    auto* field = new QWidget(bar);
    auto* row = new QHBoxLayout(field);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    auto* icon = new QLabel(field);
    icon->setPixmap(Glyph(MonitorDef(f).Icon).pixmap(16, 16));
    icon->setFixedSize(20, 22);
    icon->setAlignment(Qt::AlignCenter);
    icon->setToolTip(QString::fromUtf8(MonitorDef(f).Tip));
    WhatsThisSet(icon, MonitorDef(f).Topic, true);
    auto* value = new QLabel(f == 0 ? QStringLiteral("LT") : QStringLiteral("XY"), field);
    value->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    WhatsThisSet(value, MonitorDef(f).Topic, true);
    row->addWidget(icon);
    row->addWidget(value, 1);
    moniLbl_[static_cast<size_t>(f)] = value;
    bar->AddCell(field);
    if (f == 0) monitor0 = field;
  }
  loadBar_ = new LoadBarBox(bar, monitor0, moniLbl_[0]);
  bar->SetLoadBar(loadBar_);
  auto* mark = new QToolButton(bar);
  mark->setArrowType(Qt::RightArrow);
  mark->setAutoRaise(false);
  mark->setFocusPolicy(Qt::NoFocus);
  bar->SetOverflowMark(mark);
  bar->Layout(0);
  MakePanel(3, bar);
}

void MainPalettes::BuildEditPalette() {
  auto* bar = new PaletteBar(1);
  bars_[1] = bar;
  for (int c = 0; c < kTextCellCount; ++c) {
    auto* cell = new TextCell(bar);
    cell->arrowClose = [this] {
      PanelTitleActivate(0);
      if (GRPFrm* doc = UsableDoc()) doc->SetFocus();
    };
    cell->setToolTip(QString::fromUtf8(TextCellDef(c).Tip));
    cell->setFocusPolicy(Qt::NoFocus);
    cell->setEnabled(false);
    QFont f = cell->font();
    f.setPointSizeF(8.0);
    cell->setFont(f);
    cell->installEventFilter(this);
    WhatsThisSet(cell, TextCellDef(c).Topic, false);
    connect(cell, &QComboBox::activated, this, [this, c](int index) { CellChosen(c, index); });
    cells_[static_cast<size_t>(c)] = cell;
    bar->AddCell(cell);
  }
  // The drop-down lists: the screen's fonts, the 17 sizes, the zoom steps;
  // the font lists show 13 rows at most, the zoom list its 8.
  auto* listStyle = new CellListStyle;
  listStyle->setParent(bar);
  for (QComboBox* cell : cells_) {
    cell->setStyle(listStyle);
    cell->view()->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    cell->view()->setTextElideMode(Qt::ElideNone);  // a long name is cut at the list's edge
  }
  cells_[0]->setMaxVisibleItems(13);
  cells_[1]->setMaxVisibleItems(13);
  cells_[2]->setMaxVisibleItems(8);
  // Only the zoom list is held inside the main window.
  static_cast<TextCell*>(cells_[2])->keepInside = &main_;
  cells_[0]->view()->setMinimumWidth(136);
  // The sizes keep their 40 pixels beside the list's scroll bar.
  cells_[1]->view()->setMinimumWidth(40 + cells_[1]->view()->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
  cells_[2]->view()->setMinimumWidth(64);
  CellsFill();
  for (int i = 0; i < kEditButtonCount; ++i) {
    const PaletteButtonDef& def = EditButtonDef(i);
    QToolButton* b = MakeButton(def, bar, 0);
    b->setEnabled(false);
    if (i <= 5) {
      b->setCheckable(true);
      connect(b, &QToolButton::clicked, this, [this, i] { EditToggleRelease(i); });
      b->setProperty("hgnToggle", i);
    } else {
      connect(b, &QToolButton::clicked, this, [this, cmd = def.Cmd] { CommandButtonRun(cmd); });
      b->setProperty("hgnCmd", QPoint(def.Cmd.Menu, def.Cmd.Item));
    }
    ebuttons_[static_cast<size_t>(i)] = b;
    bar->AddButton(b);
  }
  auto* mark = new QToolButton(bar);
  mark->setArrowType(Qt::RightArrow);
  mark->setFocusPolicy(Qt::NoFocus);
  bar->SetOverflowMark(mark);
  bar->Layout(0);
  MakePanel(4, bar);
}

void MainPalettes::CellsFill() {
  filling_ = true;
  cells_[0]->clear();
  cells_[0]->addItems(gdi::ScreenFontFamilies());
  cells_[1]->clear();
  for (float s : FontSizes()) cells_[1]->addItem(FontSizeText(s));
  cells_[2]->clear();
  if (auto rs = main_.Databases().ListDb.OpenTable("ZMSTR"); rs.ok()) {
    for ((void)rs->MoveFirst(); !rs->Eof() && cells_[2]->count() < 8; (void)rs->MoveNext()) {
      const auto text = rs->Text("head");
      if (!text.ok()) break;
      cells_[2]->addItem(QLatin1Char(' ') + *text);
    }
  }
  for (QComboBox* c : cells_) c->setCurrentIndex(-1);
  filling_ = false;
}

void MainPalettes::AddMainOperations() {
  OperationTable& ops = main_.Operations();
  ops.Add(QStringLiteral("PanelShow"), [this](OpArgs& a) { PanelShow(a.N); });
  ops.Add(QStringLiteral("PaletteToggle"), [this](OpArgs& a) {
    QDockWidget* dock = Panel(a.N);
    if (dock == nullptr || (a.N != 3 && a.N != 4)) return;
    const int own = a.N - 3;
    const int other = 1 - own;
    if (!dock->isHidden()) {
      // The palette left in the bar moves up to the first row.
      if (DockedShown(own) && DockedShown(other)) dockRow_[static_cast<size_t>(other)] = 1;
      dockRow_[static_cast<size_t>(own)] = 0;
      dock->hide();
    } else {
      // A docked palette shown again takes the row below the other docked
      // one; alone it takes the first. A floating one floats again.
      const bool below = DockedShown(other);
      dock->show();
      if (dock->isFloating())
        PaletteLayoutNow(own);
      else
        dockRow_[static_cast<size_t>(own)] = below ? 2 : 1;
    }
    DockRowsApply();
  });
}

void MainPalettes::SetColorTable(const std::array<int32_t, 48>& table) { iro_->SetTable(table); }

void MainPalettes::IroShow(int16_t code, int32_t colour, const QPoint& globalPos) {
  iro_->IroSelectSet(code, colour);
  iro_->move(globalPos);
  iro_->show();
}

GRPFrm* MainPalettes::UsableDoc() const { return menus_.UsableDoc(); }

// The tool palette ---------------------------------------------------------------

void MainPalettes::ToolChoose(int16_t tool) {
  if (tool < 0 || tool >= kToolCount) return;
  PanelTitleActivate(0);
  PanelTitleActivate(1);
  tools_[static_cast<size_t>(tool)]->setChecked(true);
  if (tool == currentTool_) return;
  currentTool_ = tool;
  if (GRPFrm* doc = main_.ActiveDoc()) {
    OpArgs a;
    a.N = currentTool_;
    doc->Operations().Run(QStringLiteral("ToolChange"), a);
  }
}

bool MainPalettes::ToolKey(int16_t tool, int key, bool shift) {
  (void)tool;
  std::optional<int16_t> next;
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape: {
      PanelTitleActivate(0);
      GRPFrm* doc = main_.ActiveDoc();
      if (doc == nullptr) return true;
      if (key != Qt::Key_Escape && currentTool_ != 0) {
        OpArgs a;
        doc->Operations().Run(QStringLiteral("KeyObjSet"), a);
      }
      doc->SetFocus();
      return true;
    }
    case Qt::Key_Tab: next = ToolTabNext(currentTool_, shift); break;
    case Qt::Key_Backtab: next = ToolTabNext(currentTool_, true); break;
    case Qt::Key_Left: next = ToolNeighbour(currentTool_, toolColumns_, -1, 0); break;
    case Qt::Key_Right: next = ToolNeighbour(currentTool_, toolColumns_, 1, 0); break;
    case Qt::Key_Up: next = ToolNeighbour(currentTool_, toolColumns_, 0, -1); break;
    case Qt::Key_Down: next = ToolNeighbour(currentTool_, toolColumns_, 0, 1); break;
    default: return false;
  }
  if (next) {
    tools_[static_cast<size_t>(*next)]->setFocus(Qt::TabFocusReason);
    ToolChoose(*next);
  }
  return true;
}

void MainPalettes::ToolFollow(int16_t tool) {
  // The window being activated keeps its own tool (and pointer); the palette
  // only shows it. It may not stand first in the window order yet.
  if (tool < 0 || tool >= kToolCount) return;
  tools_[static_cast<size_t>(tool)]->setChecked(true);
  currentTool_ = tool;
}

void MainPalettes::ToolButtonsInit() {
  currentTool_ = 0;
  tools_[0]->setChecked(true);
}

// Commands -----------------------------------------------------------------------

void MainPalettes::CommandButtonRun(const MenuCmdId& cmd) {
  if (cmd.Menu < 0) return;
  menus_.MenuCmdRun(cmd.Menu, cmd.Item);
  if (main_.IsUnloaded()) return;
  if (GRPFrm* doc = UsableDoc()) MButtonReset(doc->WorkDB(), doc->nowLayer(), doc->UndoRec());
  else MButtonReset(main_.Databases().MenuDb, 0, dummyUndo_);
  EButtonReset();
}

void MainPalettes::EditValueSet(int i, int16_t value) {
  editValue_[static_cast<size_t>(i)] = value;
  QToolButton* b = ebuttons_[static_cast<size_t>(i)];
  b->setEnabled(value >= 0);
  b->setChecked(value == 1);
  WhatsThisSet(b, EditButtonDef(i).Topic, value >= 0);
}

void MainPalettes::EditToggleRelease(int i) {
  const int16_t value = editValue_[static_cast<size_t>(i)];
  if (value < 0) return;
  if (value == 0) {
    EditValueSet(i, 1);
    if (i >= 3)
      for (int k = 3; k <= 5; ++k)
        if (k != i) EditValueSet(k, 0);
  } else if (i <= 2) {
    EditValueSet(i, 0);
  } else if (i == 4) {
    EditValueSet(4, 1);  // the centre stays on
  } else {
    // Switching off left or right alignment selects centred alignment.
    EditValueSet(i, 0);
    EditValueSet(4, 1);
  }
  GRPFrm* doc = main_.ActiveDoc();
  if (doc == nullptr) return;
  OpArgs a;
  if (i <= 2) {
    a.N = static_cast<int16_t>(i);
    a.Flag = editValue_[static_cast<size_t>(i)] == 1;
    doc->Operations().Run(QStringLiteral("NewStySet"), a);
  } else {
    for (int k = 3; k <= 5; ++k)
      if (editValue_[static_cast<size_t>(k)] == 1) a.N = static_cast<int16_t>(k - 3);
    doc->Operations().Run(QStringLiteral("NewAlgSet"), a);
  }
}

void MainPalettes::CellChosen(int cell, int index) {
  if (filling_ || index < 0) return;
  GRPFrm* doc = UsableDoc();
  if (doc == nullptr) return;
  OpArgs a;
  if (cell == 2) {
    a.N = static_cast<int16_t>(index);
    doc->Operations().Run(QStringLiteral("SetZoom"), a);
  } else {
    a.N = static_cast<int16_t>(cell);
    a.Text = cells_[static_cast<size_t>(cell)]->itemText(index);
    // The entry the cell already shows changes nothing, not even the
    // window's font for new texts.
    if (cell < 2 && a.Text == cellLabels_[static_cast<size_t>(cell)]) {
      EButtonReset();
      doc->SetFocus();
      return;
    }
    if (cell == 1) a.Value = FontSizes()[static_cast<size_t>(std::clamp(index, 0, 16))];
    doc->Operations().Run(QStringLiteral("NewFontSet"), a);
  }
  EButtonReset();
  doc->SetFocus();
}

// The states ---------------------------------------------------------------------

void MainPalettes::MButtonReset(db::Database&, int16_t, UndoRecord&) {
  std::map<int16_t, std::vector<bool>> rows;
  auto enabled = [&](const MenuCmdId& cmd) {
    auto it = rows.find(cmd.Menu);
    if (it == rows.end()) it = rows.emplace(cmd.Menu, menus_.RowsEnabledNow(cmd.Menu)).first;
    return cmd.Item >= 0 && static_cast<size_t>(cmd.Item) < it->second.size() && it->second[static_cast<size_t>(cmd.Item)];
  };
  for (int i = 0; i < kStdButtonCount; ++i) {
    QToolButton* b = mbuttons_[static_cast<size_t>(i)];
    const bool on = enabled(StdButtonDef(i).Cmd);
    if (b->isEnabled() != on) b->setEnabled(on);
    WhatsThisSet(b, StdButtonDef(i).Topic, on);
  }
  // The undo and repeat tips name what a click would do.
  GRPFrm* doc = UsableDoc();
  QString name;
  if (doc != nullptr && doc->Operations().Ask(QStringLiteral("CheckReP"), 7, &name))
    mbuttons_[7]->setToolTip((doc->Operations().Ask(QStringLiteral("CheckRet")) ? QStringLiteral("元に戻す ")
                                                                                  : QStringLiteral("やり直し ")) +
                             name);
  else
    mbuttons_[7]->setToolTip(kNoUndoTip);
  if (doc != nullptr && doc->Operations().Ask(QStringLiteral("CheckReP"), 8, &name))
    mbuttons_[8]->setToolTip(QStringLiteral("繰り返し ") + name);
  else
    mbuttons_[8]->setToolTip(kNoRepeatTip);
}

void MainPalettes::EButtonReset() {
  GRPFrm* doc = UsableDoc();
  // Styles and alignment: asked of the window, which must also take them.
  int16_t style = -1;
  bool underline = false;
  int16_t align = -1;
  bool alignKnown = false;
  OpArgs font;
  bool fontKnown = false;
  if (doc != nullptr) {
    OperationTable& ops = doc->Operations();
    if (ops.Has(QStringLiteral("NewStySet")) && ops.Run(QStringLiteral("FontCheck"), font)) {
      fontKnown = true;
      style = font.N;
      underline = font.Flag;
    }
    OpArgs a;
    alignKnown = ops.Has(QStringLiteral("NewAlgSet")) && ops.Run(QStringLiteral("AlignCheck"), a);
    if (alignKnown) align = a.N;
  }
  if (fontKnown) {
    EditValueSet(0, style == 2 || style == 3 ? 1 : 0);
    EditValueSet(1, style == 1 || style == 3 ? 1 : 0);
    EditValueSet(2, underline ? 1 : 0);
  } else {
    for (int i = 0; i < 3; ++i) EditValueSet(i, -1);
  }
  // Differing alignments (-1) leave all three off.
  for (int k = 0; k < 3; ++k) EditValueSet(3 + k, !alignKnown ? -1 : align == k ? 1 : 0);

  std::map<int16_t, std::vector<bool>> rows;
  for (int i = 6; i < kEditButtonCount; ++i) {
    const MenuCmdId cmd = EditButtonDef(i).Cmd;
    auto it = rows.find(cmd.Menu);
    if (it == rows.end()) it = rows.emplace(cmd.Menu, menus_.RowsEnabledNow(cmd.Menu)).first;
    const bool on = static_cast<size_t>(cmd.Item) < it->second.size() && it->second[static_cast<size_t>(cmd.Item)];
    QToolButton* b = ebuttons_[static_cast<size_t>(i)];
    if (b->isEnabled() != on) b->setEnabled(on);
    WhatsThisSet(b, EditButtonDef(i).Topic, on);
  }
  // The display toggles name what a click will do.
  const char* queries[] = {"CheckMLDsp", "CheckTLDsp", "CheckSLDsp"};
  for (int k = 0; k < 3; ++k) {
    const bool shown = doc != nullptr && doc->Operations().Ask(QString::fromLatin1(queries[k]));
    ebuttons_[static_cast<size_t>(15 + k)]->setToolTip(DisplayToggleTip(15 + k, shown));
  }

  // The text cells: the font name and size of the selection, the zoom step.
  filling_ = true;
  const bool fontCells = doc != nullptr && fontKnown && doc->Operations().Has(QStringLiteral("NewFontSet"));
  for (int c = 0; c < 2; ++c) {
    QComboBox* cell = cells_[static_cast<size_t>(c)];
    cell->setEnabled(fontCells);
    WhatsThisSet(cell, TextCellDef(c).Topic, fontCells);
    const QString text = !fontKnown ? QString() : c == 0 ? font.Text : FontSizeText(font.Value);
    cellLabels_[static_cast<size_t>(c)] = text;
    const int index = text.isEmpty() ? -1 : cell->findText(text, Qt::MatchExactly);
    cell->setPlaceholderText(text);
    cell->setCurrentIndex(index);
  }
  OpArgs zoom;
  const bool zoomCell = doc != nullptr && doc->Operations().Has(QStringLiteral("SetZoom")) &&
                        doc->Operations().Run(QStringLiteral("CheckZoom"), zoom);
  cells_[2]->setEnabled(zoomCell);
  WhatsThisSet(cells_[2], TextCellDef(2).Topic, zoomCell);
  cells_[2]->setCurrentIndex(zoomCell ? zoom.N : -1);
  if (!zoomCell) static_cast<TextCell*>(cells_[2])->SetShownText(QString());
  filling_ = false;
}

void MainPalettes::ZoomLabelsSet(int16_t zoom, int16_t layerZoom, int16_t nowLB) {
  grids_->ZoomRowSet(zoom, layerZoom, nowLB);
  filling_ = true;
  cells_[2]->setCurrentIndex(layerZoom >= 0 && layerZoom < cells_[2]->count() ? layerZoom : -1);
  static_cast<TextCell*>(cells_[2])->SetShownText(ZoomText(zoom, layerZoom, false));
  filling_ = false;
}

void MainPalettes::ZoomCellFromLayer(GRPFrm& doc, int16_t layer) {
  // The zoom cell names the listed layer's zoom in the window whose list it
  // is: its step, or the window's fit or the layer's own percentage, which
  // the shared zoom slots take over first.
  auto rs = OpenLayerRow(doc.WorkDB(), layer);
  if (!rs.ok()) return;
  int16_t layerZoom = rs->Int16("LayerZoom").value_or(0);
  if (layerZoom < 0 || layerZoom > 7) layerZoom = 0;
  std::array<int16_t, 8>& steps = main_.Shell().Sheet().ZoomSteps;
  if (doc.FitZoomTag() != 0) steps[0] = doc.FitZoomTag();
  if (auto z7 = rs->Int16("Zm7"); z7.ok()) steps[7] = *z7;
  const int16_t zoom = steps[static_cast<size_t>(layerZoom)];
  filling_ = true;
  cells_[2]->setCurrentIndex(layerZoom < cells_[2]->count() ? layerZoom : -1);
  static_cast<TextCell*>(cells_[2])->SetShownText(ZoomText(zoom, layerZoom, false));
  filling_ = false;
}

// MainPanels ---------------------------------------------------------------------

void MainPalettes::DockBarPalettes() {
  menus_.DockBarPalettes();
  DockRowsSet(0);
}

void MainPalettes::MenuBarRebuild(int16_t n) {
  menus_.MenuBarRebuild(n);
  MenuBarLayout();
}

void MainPalettes::PopupsLoad() {
  menus_.PopupsLoad();
  // The end of the start-up: the buttons take the states of the window that
  // is open now, or of none.
  if (GRPFrm* doc = UsableDoc())
    MButtonReset(doc->WorkDB(), doc->nowLayer(), doc->UndoRec());
  else
    MButtonReset(main_.Databases().MenuDb, 0, dummyUndo_);
  EButtonReset();
}

void MainPalettes::PopupCloseAll() {
  menus_.PopupCloseAll();
  for (QComboBox* c : cells_)
    if (c != nullptr) c->hidePopup();
}

bool MainPalettes::LostAllEditCheck() { return menus_.LostAllEditCheck() || grids_->LostAllEditCheck(); }

void MainPalettes::PanelDispSet(bool on) {
  menus_.PanelDispSet(on);
  docOpen_ = on;
  for (int p = 0; p < 3; ++p) {
    QDockWidget* d = panels_[static_cast<size_t>(p)];
    const bool show = on && panelShown_[static_cast<size_t>(p)];
    if (d->isHidden() == show) d->setVisible(show);
  }
}

void MainPalettes::MenuStateSet(bool on) {
  menus_.MenuStateSet(on);
  if (!on) {
    // No usable window: every state from the menu rows, the cells and the
    // two coordinate monitors blank.
    MButtonReset(main_.Databases().MenuDb, 0, dummyUndo_);
    EButtonReset();
    MonitorSet(0, QString());
    MonitorSet(1, QString());
  }
}

void MainPalettes::MenuBarLayout() {
  menus_.MenuBarLayout();
  for (int k = 0; k < 2; ++k)
    if (!Panel(3 + k)->isFloating()) PaletteLayoutNow(k);
}

void MainPalettes::MaximizedControlsShow(bool on) { menus_.MaximizedControlsShow(on); }

void MainPalettes::OptionMenuReset() { menus_.OptionMenuReset(); }
void MainPalettes::fgiStr(int16_t i) {
  menus_.fgiStr(i);
  grids_->fgiStr(main_.ActiveDoc(), i);
}
void MainPalettes::InitReset() {
  menus_.InitReset();
  grids_->InitReset();
}
void MainPalettes::ObjListBuild(db::Database& d, int16_t layer) {
  menus_.ObjListBuild(d, layer);
  GRPFrm* doc = main_.ActiveDoc();
  if (doc != nullptr && &doc->WorkDB() == &d) ZoomCellFromLayer(*doc, layer);
  grids_->ObjListBuild(doc != nullptr && &doc->WorkDB() == &d ? doc : nullptr);
}
void MainPalettes::ObjListBuildAndButtons(db::Database& d, int16_t layer, UndoRecord& undo) {
  menus_.ObjListBuild(d, layer);
  GRPFrm* doc = main_.ActiveDoc();
  if (doc != nullptr && &doc->WorkDB() == &d) ZoomCellFromLayer(*doc, layer);
  if (grids_->ObjListBuild(doc != nullptr && &doc->WorkDB() == &d ? doc : nullptr)) return;
  MButtonReset(d, layer, undo);
  EButtonReset();
}
void MainPalettes::FgObjectShow(db::Database& d, int16_t a, int16_t b, int16_t c) {
  menus_.FgObjectShow(d, a, b, c);
  GRPFrm* doc = main_.ActiveDoc();
  grids_->FgObjectShow(doc != nullptr && &doc->WorkDB() == &d ? doc : nullptr, a, b, c);
}
void MainPalettes::FgValueSet(int32_t row, const QString& text) { grids_->FgValueSet(row, text); }
void MainPalettes::FgDataRefresh(db::Database& d, int16_t layer) { grids_->FgDataRefresh(d, layer); }
void MainPalettes::LayerRowSet(int32_t row, const QString& text) { grids_->LayerRowSet(row, text); }
void MainPalettes::LayerReset() {
  menus_.LayerReset();
  grids_->LayerReset();
}
int16_t MainPalettes::ProjectTab() { return grids_->ProjectTab(); }
void MainPalettes::LayerTabTipsSet(const QStringList& tips) { grids_->LayerTabTipsSet(tips); }
int16_t MainPalettes::ObjListLastIndex() { return grids_->ObjListLastIndex(); }
int16_t MainPalettes::ObjListIndexOf(int16_t kind, int16_t dms) { return grids_->ObjListIndexOf(kind, dms); }
void MainPalettes::ObjListChoose(db::Database& d, int16_t, int16_t index) {
  GRPFrm* doc = main_.ActiveDoc();
  if (doc != nullptr && &doc->WorkDB() == &d) grids_->ObjListChoose(doc, index);
}

bool MainPalettes::PaletteShown(int16_t palette) {
  QDockWidget* d = Panel(3 + palette);
  return d != nullptr && !d->isHidden();
}

bool MainPalettes::ButtonColoursRefresh() {
  const QPalette pal = QApplication::palette();
  const std::array<QRgb, 3> now{pal.color(QPalette::Button).rgb(), pal.color(QPalette::Dark).rgb(),
                                pal.color(QPalette::Light).rgb()};
  if (now == buttonColours_) return false;
  buttonColours_ = now;
  for (int p = 0; p < 5; ++p) {
    titles_[static_cast<size_t>(p)]->SetActive(titles_[static_cast<size_t>(p)]->IsActive());
    panels_[static_cast<size_t>(p)]->update();
  }
  for (auto* b : tools_) b->update();
  for (auto* b : mbuttons_) b->update();
  for (auto* b : ebuttons_) b->update();
  for (auto* bar : bars_) bar->update();
  return true;
}

StatusLoadBar* MainPalettes::LoadBar() { return loadBar_; }

void MainPalettes::MonitorSet(int16_t field, const QString& text) {
  if (field != 0 && field != 1) return;
  QLabel* label = moniLbl_[static_cast<size_t>(field)];
  label->setText(text);
  // The field keeps its size in the palette's layout: a long pair of
  // coordinates is shown in a smaller type rather than cut off.
  QFont f = label->parentWidget()->font();
  const int room = label->contentsRect().width() - 2 * label->margin() - 2;
  while (room > 0 && f.pointSizeF() > 6.0 && QFontMetrics(f).horizontalAdvance(text) > room)
    f.setPointSizeF(f.pointSizeF() - 0.5);
  label->setFont(f);
}

}  // namespace hgn
