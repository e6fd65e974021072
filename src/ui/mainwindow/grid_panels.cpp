#include "ui/mainwindow/grid_panels.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QTimer>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStyle>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "edit/grid_colour.h"
#include "geometry/value_texts.h"
#include "model/kind_rows.h"
#include "model/layer_queries.h"
#include "model/tables.h"
#include "properties/grid_check.h"
#include "properties/grid_rows.h"
#include "properties/grid_views.h"
#include "properties/object_list_ops.h"
#include "properties/panel_layout.h"
#include "properties/ref_lists.h"
#include "ui/document/doc_window.h"
#include "ui/mainwindow/grid_colours.h"
#include "ui/mainwindow/grid_commit.h"
#include "ui/mainwindow/main_palettes.h"
#include "ui/mainwindow/palette_table.h"

namespace hgn {

namespace {

// The most entries an opened drop-down list shows at once.
constexpr int kDropListRows = 5;

// The caption label of the description area is 12 pixels high, as the
// panel's small font is.
constexpr int kMemoCaptionPx = 12;
constexpr int kSwatchPx = 18;

// The splitter above the description area moves in steps of 15 pixels (225
// twips) from where it was pressed, never closer than 23 pixels to the top
// of the grid nor than 40 pixels to the bottom of the panel. While it is
// dragged only its strip moves; the panel is laid out once, at the release,
// and only when the splitter really moved.
constexpr int kSplitStepPx = 15;
constexpr int kSplitGridLeastPx = 23;
constexpr int kSplitPanelBottomPx = 40;

class StepSplitter : public QSplitter {
 public:
  using QSplitter::QSplitter;
  void Strip(int pos) { setRubberBand(pos); }
  void MoveTo(int pos) { moveSplitter(pos, 1); }

 protected:
  QSplitterHandle* createHandle() override;
};

class StepSplitterHandle : public QSplitterHandle {
 public:
  StepSplitterHandle(Qt::Orientation o, StepSplitter* parent) : QSplitterHandle(o, parent), split_(parent) {}

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() != Qt::LeftButton) return;
    dragging_ = true;
    pressY_ = static_cast<int>(e->globalPosition().y());
    // The handle's own position: its window reaches a pixel further up.
    start_ = split_->sizes().value(0);
    now_ = start_;
    split_->Strip(now_);
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    if (!dragging_ || !(e->buttons() & Qt::LeftButton)) return;
    // The displacement cut down to whole steps, toward zero.
    const int d = (static_cast<int>(e->globalPosition().y()) - pressY_) / kSplitStepPx * kSplitStepPx;
    const int top = start_ + d;
    const QWidget* panel = split_->window();
    if (top < kSplitGridLeastPx || split_->mapTo(panel, QPoint(0, top)).y() > panel->height() - kSplitPanelBottomPx)
      return;
    now_ = top;
    split_->Strip(now_);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (!dragging_ || e->button() != Qt::LeftButton) return;
    dragging_ = false;
    split_->Strip(-1);
    if (now_ != start_) split_->MoveTo(now_);
  }

 private:
  StepSplitter* split_;
  bool dragging_ = false;
  int pressY_ = 0;
  int start_ = 0;
  int now_ = 0;
};

QSplitterHandle* StepSplitter::createHandle() { return new StepSplitterHandle(orientation(), this); }

QListWidget* NewDropList(QWidget* parent, bool multi) {
  auto* list = new QListWidget(parent);
  list->setFocusPolicy(Qt::NoFocus);
  list->setSelectionMode(multi ? QAbstractItemView::MultiSelection : QAbstractItemView::SingleSelection);
  list->setUniformItemSizes(true);
  list->hide();
  return list;
}

QToolButton* NewOverlayButton(QWidget* parent, const QString& text, Qt::ArrowType arrow = Qt::NoArrow) {
  auto* b = new QToolButton(parent);
  b->setFocusPolicy(Qt::NoFocus);
  if (arrow != Qt::NoArrow) b->setArrowType(arrow);
  else b->setText(text);
  b->hide();
  return b;
}

}  // namespace

// GridTable ----------------------------------------------------------------------

int GridTable::RowPx() const { return verticalHeader()->defaultSectionSize(); }

int GridTable::PageStep() const {
  return GridScrollStepsFor(viewport()->height(), RowPx(), rowCount()).pageStep;
}

QSize GridTable::minimumSizeHint() const {
  return {QTableWidget::minimumSizeHint().width(), RowPx() + 2 * frameWidth()};
}

void GridTable::updateGeometries() {
  QTableWidget::updateGeometries();
  // One row per arrow, the visible rows less one per page.
  verticalScrollBar()->setSingleStep(1);
  verticalScrollBar()->setPageStep(PageStep());
}

// GridPanels ---------------------------------------------------------------------

GridPanels::GridPanels(QWidget& projectHost, QWidget& layerHost, db::Database& fg, DocFrame& frame,
                       ShellServices& shell)
    : QObject(&projectHost), fg_(fg), frame_(frame), shell_(shell) {
  lists_ = ProgramValueLists();
  QWidget* main = projectHost.window();
  for (int i : {0, 1}) valueList_[static_cast<size_t>(i)] = NewDropList(main, false);
  layerList_ = NewDropList(main, true);
  for (int i : {0, 1}) {
    QListWidget* v = valueList_[static_cast<size_t>(i)];
    connect(v, &QListWidget::itemClicked, this, [this, i](QListWidgetItem* item) { ListPicked(i, item); });
  }
  connect(layerList_, &QListWidget::itemClicked, this, [this](QListWidgetItem*) {
    edit_.Grid(1).layerListChanged = true;
  });
  hosts_ = {&projectHost, &layerHost};
  BuildProjectWindow(projectHost);
  BuildLayerWindow(layerHost);
  // What's-This help of the grids, their editors and scroll bars, and of the
  // current-object box.
  for (int i : {0, 1}) {
    table_[static_cast<size_t>(i)]->setWhatsThis(
        i == 0 ? QStringLiteral("ﾌﾟﾛｼﾞｪｸﾄと日影計算の条件の一覧です。行を選んで値を入力するか、一覧から選びます。")
               : QStringLiteral("現在のﾚｲﾔまたはｵﾌﾞｼﾞｪｸﾄの属性の一覧です。行を選んで値を入力するか、一覧から選びます。"));
    editor_[static_cast<size_t>(i)]->setWhatsThis(
        QStringLiteral("選んだ行の値を入力します。Enter ｷｰで確定し、Esc ｷｰで元の値に戻します。"));
    table_[static_cast<size_t>(i)]->verticalScrollBar()->setWhatsThis(QStringLiteral("属性の一覧をｽｸﾛｰﾙします。"));
  }
  tabs_[0]->setWhatsThis(QStringLiteral("一覧に表示する内容を、ﾌﾟﾛｼﾞｪｸﾄの属性と日影計算の条件とで切り替えます。"));
  tabs_[1]->setWhatsThis(QStringLiteral("表示するﾚｲﾔを切り替えます。ﾀﾌﾞの番号がﾚｲﾔの番号です。"));
  activeList_->setWhatsThis(
      QStringLiteral("現在のｵﾌﾞｼﾞｪｸﾄです。ｸﾘｯｸするとﾚｲﾔのｵﾌﾞｼﾞｪｸﾄの一覧が開き、属性を表示するｵﾌﾞｼﾞｪｸﾄを選べます。"));
  ObjList().window = this;
  qApp->installEventFilter(this);
  // The panels' widgets go before this object when the main window closes.
  for (QWidget* host : {&projectHost, &layerHost})
    connect(host, &QObject::destroyed, this, [this] {
      hostsGone_ = true;
      qApp->removeEventFilter(this);
    });
}

GridPanels::~GridPanels() {
  qApp->removeEventFilter(this);
  if (ObjList().window == this) ObjList().window = nullptr;
  delete objWindow_;
}

namespace {

// A grid's scroll bar: an arrow or the track beside the thumb scrolls once
// per press of any button (once more for the second press of a double
// click), never again while the button is held; a dragged thumb moves alone
// and the rows follow at its release.
class StepScrollBar : public QScrollBar {
 public:
  explicit StepScrollBar(QWidget* parent) : QScrollBar(Qt::Vertical, parent) {
    setContextMenuPolicy(Qt::PreventContextMenu);
  }

 protected:
  bool event(QEvent* event) override {
    if (const std::unique_ptr<QMouseEvent> left = AsLeftButton(event)) return QScrollBar::event(left.get());
    return QScrollBar::event(event);
  }
  void mousePressEvent(QMouseEvent* event) override {
    QScrollBar::mousePressEvent(event);
    setRepeatAction(SliderNoAction);  // the step is taken; no timer repeats it
  }
};

}  // namespace

void GridPanels::BuildGrid(int i, QWidget& host) {
  auto* table = new GridTable(&host);
  table_[static_cast<size_t>(i)] = table;
  auto* bar = new StepScrollBar(table);
  table->setVerticalScrollBar(bar);
  bar->setTracking(false);  // after the table took the bar: it hands on the old bar's tracking
  table->setColumnCount(2);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setSelectionMode(QAbstractItemView::SingleSelection);
  table->setSelectionBehavior(QAbstractItemView::SelectItems);
  table->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  table->horizontalHeader()->hide();
  table->verticalHeader()->hide();
  table->setTabKeyNavigation(false);
  auto* editor = new QLineEdit(table->viewport());
  editor->setFrame(false);
  editor->hide();
  editor_[static_cast<size_t>(i)] = editor;
  drop_[static_cast<size_t>(i)] = NewOverlayButton(table->viewport(), QString(), Qt::DownArrow);
  connect(table, &QTableWidget::currentCellChanged, this, [this, i](int row, int col, int prevRow, int) {
    if (col != 0 && row >= 0) {
      const QSignalBlocker block(table_[static_cast<size_t>(i)]);
      table_[static_cast<size_t>(i)]->setCurrentCell(row, 0);
    }
    if (row != prevRow && row >= 0) RowChanged(i, row, prevRow);
  });
  connect(table->verticalScrollBar(), &QScrollBar::valueChanged, this, [this, i](int) { OverlaysFollow(i); });
  // The value column fills the grid's width: the editor and the buttons
  // follow its right end as the panel or the scroll bar changes it, once the
  // header holds the new widths (it tells of a change before it takes it).
  // The grid's own resize is followed at once in eventFilter.
  connect(table->horizontalHeader(), &QHeaderView::sectionResized, this, [this, i](int, int, int) {
    QTimer::singleShot(0, this, [this, i] {
      if (!hostsGone_) OverlaysFollow(i);
    });
  });
  // The scroll bar's own steps (arrows, track, thumb) keep the current row
  // in view once the grid stands at its new first row; the wheel scrolls
  // the rows alone.
  connect(table->verticalScrollBar(), &QScrollBar::actionTriggered, this, [this, i](int) {
    if (wheeling_) return;
    QTimer::singleShot(0, this, [this, i] { CurrentRowKeepInView(i); });
  });
  connect(editor, &QLineEdit::textEdited, this, [this, i](const QString& t) { edit_.Grid(static_cast<int16_t>(i)).editorText = t; });
  connect(drop_[static_cast<size_t>(i)], &QToolButton::clicked, this, [this, i] {
    const bool openAtPress = openAtPress_[static_cast<size_t>(i)];
    openAtPress_[static_cast<size_t>(i)] = false;
    QListWidget* list = i == 1 && layerList_->isVisible() ? layerList_ : valueList_[static_cast<size_t>(i)];
    if (openAtPress || list->isVisible()) {
      LostAllEditCheck();  // closes the drop-down and applies it
      return;
    }
    if (LostAllEditCheck()) return;
    DropDownShow(i);
    // The editor takes the keys of the open drop-down (a value list, the
    // layer list or the colour palette): the arrows choose, Enter commits
    // (on the layer list it marks the entry).
    editor_[static_cast<size_t>(i)]->setFocus();
  });
  edit_.Grid(static_cast<int16_t>(i)).grid = &grid_[static_cast<size_t>(i)];
}

void GridPanels::BuildMemo(int i, QWidget& host) {
  auto* area = new QFrame(&host);
  area->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  memoArea_[static_cast<size_t>(i)] = area;
  memoHeight_[static_cast<size_t>(i)] = MemoHeightFirst(kMemoCaptionPx);
  auto* caption = new QLabel(area);
  auto* text = new QLabel(area);
  QFont f = host.font();
  f.setPixelSize(11);
  caption->setFont(f);
  text->setFont(f);
  caption->setFixedHeight(kMemoCaptionPx);
  text->setWordWrap(true);
  text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  memoCaption_[static_cast<size_t>(i)] = caption;
  memoText_[static_cast<size_t>(i)] = text;
  for (QLabel* l : {caption, text})
    l->setWhatsThis(QStringLiteral("選んだ行の属性の名前とその説明です。ｸﾘｯｸすると属性の一覧に戻ります。"));
  if (i == 0) {
    caption->setText(QStringLiteral("(ﾌｧｲﾙ名)"));
    text->setText(QStringLiteral("保存（選択）する時にﾌﾟﾛｼﾞｪｸﾄを識別する名前を設定します。"));
  } else {
    caption->setText(QStringLiteral("(ﾚｲﾔ名)"));
    text->setText(QStringLiteral("図面を識別する名前を設定します。値の取得も可能です。"));
  }
  auto* v = new QVBoxLayout(area);
  v->setContentsMargins(2, 2, 2, 0);
  v->setSpacing(2);
  v->addWidget(caption);
  v->addWidget(text);
  v->addStretch(1);
  area->setMinimumHeight(kMemoHeightLeast);
  const auto fit = [this, i] {
    QWidget* a = memoArea_[static_cast<size_t>(i)];
    memoText_[static_cast<size_t>(i)]->setFixedHeight(MemoLabelHeight(a->height() > 0 ? a->height()
                                                                                    : memoHeight_[static_cast<size_t>(i)]));
  };
  text->setFixedHeight(MemoLabelHeight(memoHeight_[static_cast<size_t>(i)]));
  auto* split = new StepSplitter(Qt::Vertical, &host);
  split->setOpaqueResize(false);
  split->setChildrenCollapsible(false);
  split->setHandleWidth(3);
  split->addWidget(table_[static_cast<size_t>(i)]);
  split->addWidget(area);
  split->setStretchFactor(0, 1);
  split->setStretchFactor(1, 0);
  split->setSizes({400, memoHeight_[static_cast<size_t>(i)]});
  splits_[static_cast<size_t>(i)] = split;
  connect(split, &QSplitter::splitterMoved, this, [this, i, fit](int, int) {
    memoHeight_[static_cast<size_t>(i)] = std::max(kMemoHeightLeast, memoArea_[static_cast<size_t>(i)]->height());
    fit();
    QTimer::singleShot(0, this, [this, i] { PanelSizeCorrect(i); });
  });
  host.layout()->addWidget(split);
}

void GridPanels::BuildProjectWindow(QWidget& host) {
  auto* layout = new QVBoxLayout(&host);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* tabs = new QTabBar(&host);
  tabs->addTab(QStringLiteral("ﾌﾟﾛｼﾞｪｸﾄ"));
  tabs->addTab(QStringLiteral("日影ﾃﾞｰﾀ"));
  tabs->setFocusPolicy(Qt::TabFocus);
  tabs_[0] = tabs;
  layout->addWidget(tabs);
  BuildGrid(0, host);
  BuildMemo(0, host);
  connect(tabs, &QTabBar::currentChanged, this, [this](int index) {
    tab_ = static_cast<int16_t>(index + 1);
    DropButtonsHide(0);
    fgiStr(doc_, tab_);
    InitReset();
    table_[0]->setFocus();
  });
}

void GridPanels::BuildLayerWindow(QWidget& host) {
  auto* layout = new QVBoxLayout(&host);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* tabs = new QTabBar(&host);
  for (int k = 1; k <= 10; ++k) tabs->addTab(QString::number(k));
  tabs->setFocusPolicy(Qt::TabFocus);
  tabs->setUsesScrollButtons(true);
  tabs->setExpanding(false);
  tabs_[1] = tabs;
  layout->addWidget(tabs);
  layout->addWidget(ObjListBoxBuild(host));
  BuildGrid(1, host);
  BuildMemo(1, host);
  QWidget* viewport = table_[1]->viewport();
  pageButton_ = NewOverlayButton(viewport, QStringLiteral("…"));
  zoomButtons_[0] = NewOverlayButton(viewport, QStringLiteral("－"));
  zoomButtons_[1] = NewOverlayButton(viewport, QStringLiteral("＋"));
  connect(pageButton_, &QToolButton::clicked, this, [this] { PageDialogRun(); });
  // The zoom step buttons of the "Zoom" row: one step smaller, one larger.
  for (int16_t b : {int16_t{0}, int16_t{1}})
    connect(zoomButtons_[static_cast<size_t>(b)], &QToolButton::clicked, this, [this, b] {
      if (doc_ == nullptr || LostAllEditCheck()) return;
      doc_->ZoomStepChange(b);
      CurrentObjectShow();
    });
  connect(tabs, &QTabBar::currentChanged, this, [this](int index) { LayerTabChosen(index); });
}

// Filling ------------------------------------------------------------------------

void GridPanels::GridShow(int i) {
  QTableWidget& t = *table_[static_cast<size_t>(i)];
  const PropertyGrid& g = grid_[static_cast<size_t>(i)];
  const int keep = std::clamp(edit_.Grid(static_cast<int16_t>(i)).current, 0,
                              std::max(0, static_cast<int>(g.rows.size()) - 1));
  const QSignalBlocker block(&t);
  if (i == 0) GridTableShow(g, t);
  else ObjectGridShow(g, swatches_, t);
  // A colour value leaves room for its swatch.
  t.setColumnWidth(0, t.columnWidth(0) + 6);
  if (!g.rows.empty()) t.setCurrentCell(keep, 0);
  edit_.Grid(static_cast<int16_t>(i)).current = g.rows.empty() ? 0 : keep;
  // The panel's height follows the number of rows.
  QTimer::singleShot(0, this, [this, i] { PanelSizeCorrect(i); });
}

void GridPanels::fgiStr(GRPFrm* doc, int16_t tab) {
  // A refused value's hold on the window ends when another window is shown.
  if (doc_ != nullptr && doc_ != doc) doc_->SetFrmBarTag(0);
  // The object list of another drawing window does not stay open.
  if (doc != doc_) ObjListWindowHide();
  doc_ = doc;
  tab_ = tab;
  {
    const QSignalBlocker block(tabs_[0]);
    tabs_[0]->setCurrentIndex(tab - 1);
  }
  if (!Usable() || !ProjectGridFill(doc->WorkDB(), fg_, *lists_, tab, grid_[0]).ok()) grid_[0] = PropertyGrid{};
  GridShow(0);
  grid_[0].editorRow = edit_.Grid(0).current;
  CellEditSet(0);
}

bool GridPanels::ObjListBuild(GRPFrm* doc) {
  if (doc != doc_) ObjListWindowHide();
  doc_ = doc;
  bool built = false;
  if (Usable()) {
    const QSignalBlocker block(tabs_[1]);
    tabs_[1]->setCurrentIndex(doc->nowLayer() - 1);
    DocCommit c(*doc, frame_, *lists_, &grid_[1]);
    built = hgn::ObjListBuild(*c).ok();
    if (!built) ObjList().ObjListTexts.clear();
  } else {
    ObjList().ObjListTexts.clear();
  }
  {
    const QSignalBlocker block(list_);
    ObjListShow(*list_);
  }
  CurrentObjectShow();
  return built;
}

void GridPanels::CurrentObjectShow() {
  int16_t kind = 0, dms = 0;
  if (doc_ != nullptr) {
    if (auto cur = CurrentObjectOf(doc_->WorkDB(), doc_->nowLayer()); cur.ok()) {
      kind = cur->kind;
      dms = cur->dms;
    }
  }
  const ObjListState& ol = ObjList();
  if (ol.ObjListCurrent >= 0 && ol.ObjListCurrent < static_cast<int>(ol.ObjListTexts.size()))
    ActiveListTextSet(ol.ObjListTexts[static_cast<size_t>(ol.ObjListCurrent)].text);
  else
    ActiveListTextSet(QString());
  FgObjectShow(doc_, doc_ != nullptr ? doc_->nowLayer() : int16_t{1}, kind, dms);
}

void GridPanels::GridsRefresh() {
  if (!Usable()) return;
  if (ProjectGridFill(doc_->WorkDB(), fg_, *lists_, tab_, grid_[0]).ok()) GridShow(0);
  CurrentObjectShow();
  LayerTabTipsSet(doc_->LayerTabTips());
  {
    const QSignalBlocker block(list_);
    ObjListShow(*list_);
  }
}

void GridPanels::LayerTabTipsSet(const QStringList& tips) {
  for (int k = 0; k < tabs_[1]->count() && k < tips.size(); ++k) tabs_[1]->setTabToolTip(k, tips[k]);
}

// The editor on the current row ---------------------------------------------------

void GridPanels::InitReset() {
  DropButtonsHide(0);
  CellEditSet(0);
}

void GridPanels::LayerReset() {
  DropButtonsHide(1);
  CellEditSet(1);
}

std::vector<QToolButton*> GridPanels::OverlayButtons(int i) const {
  if (i == 1) return {drop_[1], pageButton_, zoomButtons_[1], zoomButtons_[0]};
  return {drop_[static_cast<size_t>(i)]};
}

void GridPanels::DropButtonsHide(int i) {
  for (QToolButton* b : OverlayButtons(i))
    if (b != nullptr) b->hide();
  rowButtons_[static_cast<size_t>(i)].clear();
}

void GridPanels::CellEditSet(int i) {
  const auto n = static_cast<int16_t>(i);
  GridEditState& st = edit_.Grid(n);
  const PropertyGrid& g = grid_[static_cast<size_t>(i)];
  QLineEdit* editor = editor_[static_cast<size_t>(i)];
  DropButtonsHide(i);
  if (st.current < 0 || st.current >= static_cast<int32_t>(g.rows.size())) {
    editor->hide();
    st.editorText.clear();
    return;
  }
  const int32_t row = st.current;
  const QString caption = g.Caption(row);
  const int16_t code = g.Type(row);
  // Only the rows scroll: the captions stay in view on a narrow panel.
  QTableWidget& shown = *table_[static_cast<size_t>(i)];
  shown.scrollTo(shown.model()->index(row, 0));
  shown.horizontalScrollBar()->setValue(0);
  st.editorText = i == 0 ? g.Value(row) : TrimLeadingBlanks(g.Value(row));
  editor->setText(st.editorText);
  editor->setReadOnly(IsChoiceType(code));
  const RowEditKind kind = i == 0 ? ProjectRowEdit(caption) : LayerRowEdit(caption, activeKind_);
  QListWidget* list = valueList_[static_cast<size_t>(i)];
  switch (kind.edit) {
    case RowEdit::List:
      if (lists_) {
        list->clear();
        for (const QString& e : ValueListEntries(*lists_, caption, kind.entries)) list->addItem(e);
        list->setCurrentRow(ListEntryOfValue(st.editorText));
      }
      drop_[static_cast<size_t>(i)]->show();
      break;
    case RowEdit::DrawnList:
      DrawnListLoad(caption);
      drop_[1]->show();
      break;
    case RowEdit::DispLayer:
      DispSelect(0);
      drop_[1]->show();
      break;
    case RowEdit::Colour:
      drop_[1]->show();
      break;
    case RowEdit::PageButton:
      pageButton_->show();
      break;
    case RowEdit::ZoomButtons:
      pageButton_->show();
      for (QToolButton* b : zoomButtons_) b->show();
      break;
    case RowEdit::Text:
      break;
  }
  for (QToolButton* b : OverlayButtons(i))
    if (b != nullptr && !b->isHidden()) rowButtons_[static_cast<size_t>(i)].push_back(b);
  memoCaption_[static_cast<size_t>(i)]->setText(caption);
  memoText_[static_cast<size_t>(i)]->setText(g.rows[static_cast<size_t>(row)].memo);
  editor->show();
  OverlaysFollow(i);
}

void GridPanels::GridListMark(int i) {
  const PropertyGrid& g = grid_[static_cast<size_t>(i)];
  const QString caption = g.Caption(edit_.Grid(static_cast<int16_t>(i)).current);
  const RowEditKind kind = i == 0 ? ProjectRowEdit(caption) : LayerRowEdit(caption, activeKind_);
  if (kind.edit == RowEdit::DispLayer) DispSelect(kListMark);
  else if (kind.edit == RowEdit::DrawnList) DrawnListLoad(caption);
  else valueList_[static_cast<size_t>(i)]->setCurrentRow(ListEntryOfValue(editor_[static_cast<size_t>(i)]->text()));
}

void GridPanels::DrawnListLoad(const QString& caption) {
  if (!Usable()) return;
  QListWidget* list = valueList_[1];
  choice_ = ChoiceList{};
  DocCommit c(*doc_, frame_, *lists_, &grid_[1]);
  db::Status s = db::Ok();
  if (caption == QLatin1String("ObjectList") && (activeKind_ == 4 || activeKind_ == 8)) {
    s = GroupMemberListFill(*c, activeKind_, choice_, kListFill);
    if (s.ok()) s = GroupMemberListFill(*c, activeKind_, choice_, kListMark);
  } else if (caption == QLatin1String("Reference") && activeKind_ == 6) {
    s = RoadRefListFill(doc_->WorkDB(), doc_->nowLayer(), choice_, kListFill);
    if (s.ok()) s = RoadRefListFill(doc_->WorkDB(), doc_->nowLayer(), choice_, kListMark);
  } else if (caption == QLatin1String("Reference") && activeKind_ == 11) {
    s = PlaneRefListFill(doc_->WorkDB(), doc_->nowLayer(), choice_, kListFill);
    if (s.ok()) s = PlaneRefListFill(doc_->WorkDB(), doc_->nowLayer(), choice_, kListMark);
  } else if (caption == QLatin1String("DataLayer")) {
    s = DataLayerListFill(doc_->WorkDB(), doc_->nowLayer(), activeKind_, choice_, kListFill);
    if (s.ok()) s = DataLayerListFill(doc_->WorkDB(), doc_->nowLayer(), activeKind_, choice_, kListMark);
  }
  ReportFailure(shell_, s);
  list->clear();
  for (const QString& e : choice_.items) list->addItem(e);
  list->setCurrentRow(choice_.listIndex);
}

void GridPanels::ZoomRowSet(int16_t zoom, int16_t layerZoom, int16_t nowLB) {
  if (nowLB != 0) return;
  PropertyGrid& g = grid_[1];
  const int row = g.RowOf(QStringLiteral("Zoom"));
  if (row < 0 || row >= table_[1]->rowCount()) return;
  const QString text = ZoomText(zoom, layerZoom, true);
  g.rows[static_cast<size_t>(row)].value = text;
  if (QTableWidgetItem* item = table_[1]->item(row, 1)) {
    const QSignalBlocker block(table_[1]);
    item->setText(text);
  }
  if (edit_.Grid(1).current == row && g.editorRow == row) {
    editor_[1]->setText(text);
    edit_.Grid(1).editorText = text;
  }
}

void GridPanels::OverlaysFollow(int i) {
  QTableWidget& t = *table_[static_cast<size_t>(i)];
  QLineEdit* editor = editor_[static_cast<size_t>(i)];
  const int32_t row = edit_.Grid(static_cast<int16_t>(i)).current;
  if (row < 0 || row >= t.rowCount()) return;
  QRect cell = t.visualRect(t.model()->index(row, 1));
  const bool inView = cell.isValid() && cell.bottom() >= 0 && cell.top() < t.viewport()->height();
  // Buttons from the right end of the value cell leftwards, that end kept
  // inside the grid's visible width.
  int right = std::min(cell.right() + 1, t.viewport()->width());
  // The row's buttons, also those hidden while the row was out of view.
  for (QToolButton* b : rowButtons_[static_cast<size_t>(i)]) {
    const int w = std::min(cell.height() + 2, 20);
    right -= w;
    b->setGeometry(right, cell.top(), w, cell.height());
    b->setVisible(inView);
  }
  int left = cell.left() + 3;
  if (i == 1 && IsColourCaption(grid_[1].Caption(row))) left += kSwatchPx;
  const int width = right - left;
  editor->setGeometry(left, cell.top() + 1, width > 0 ? width : cell.width(), cell.height() - 2);
  // Out of view the editor is hidden, unless it holds the focus: hiding it
  // would hand the focus on and commit its edit, which the wheel leaves
  // open (the grid clips it meanwhile).
  const bool shown = inView || editor->window()->focusWidget() == editor;
  if (!editor->isHidden() || shown) editor->setVisible(shown);
}

void GridPanels::CurrentRowReveal(int i) {
  QTableWidget& t = *table_[static_cast<size_t>(i)];
  const int32_t row = edit_.Grid(static_cast<int16_t>(i)).current;
  if (row < 0 || row >= t.rowCount()) return;
  const QRect cell = t.visualRect(t.model()->index(row, 0));
  if (cell.bottom() < 0 || cell.top() >= t.viewport()->height()) t.scrollTo(t.model()->index(row, 0));
}

bool GridPanels::GridWheel(int i, QWheelEvent* wheel) {
  QScrollBar& bar = *table_[static_cast<size_t>(i)]->verticalScrollBar();
  const QPoint d = wheel->angleDelta();
  // Only the rows scroll: a sideways turn leaves the captions in view.
  if (std::abs(d.y()) >= std::abs(d.x())) {
    const int before = bar.value();
    wheeling_ = true;
    QCoreApplication::sendEvent(&bar, wheel);
    wheeling_ = false;
    // An open drop-down stays with the row it belongs to only while the
    // grid stands still; the edit it serves stays pending.
    if (bar.value() != before) edit_.DropDownsClose();
  }
  wheel->accept();
  return true;
}

void GridPanels::CurrentRowKeepInView(int i) {
  if (hostsGone_) return;
  GridTable& t = *table_[static_cast<size_t>(i)];
  const int row = t.currentRow();
  if (row < 0 || t.rowCount() == 0) return;
  const int first = t.verticalScrollBar()->value();
  const int visible = std::max(1, t.viewport()->height() / std::max(1, t.RowPx()));
  const int last = std::min(first + visible - 1, t.rowCount() - 1);
  // The row change commits the pending edit and puts the editor on the row.
  if (row < first) t.setCurrentCell(first, 0);
  else if (row > last) t.setCurrentCell(last, 0);
}

void GridPanels::CurrentRowIntoView(int i) {
  if (hostsGone_) return;
  GridTable& t = *table_[static_cast<size_t>(i)];
  const int row = t.currentRow();
  if (!t.isVisible() || row < 0 || row >= t.rowCount()) return;
  // A row cut by the lower edge counts as below the view. The grid moves by
  // one row at most, never past its last first row; a row still outside
  // gives way to the first or the last visible row, whose row change
  // commits a pending edit and puts the editor there.
  QScrollBar& bar = *t.verticalScrollBar();
  const int top = t.visualRect(t.model()->index(row, 0)).top();
  if (top < 0) bar.setValue(std::max(bar.value() - 1, bar.minimum()));
  else if (top + t.RowPx() > t.viewport()->height()) bar.setValue(std::min(bar.value() + 1, bar.maximum()));
  else return;
  CurrentRowKeepInView(i);
}

void GridPanels::RowChanged(int i, int row, int previous) {
  const auto n = static_cast<int16_t>(i);
  if (previous >= 0) {
    edit_.LeaveCell(n);
    DropButtonsHide(i);
  }
  edit_.Grid(n).current = row;
  PropertyGrid& g = grid_[static_cast<size_t>(i)];
  if (g.editorRow == row) {
    OverlaysFollow(i);
    return;
  }
  if (LostAllEditCheck()) return;
  g.editorRow = row;
  CellEditSet(i);
  // An editor that keeps the focus while the grid moves it to the new row
  // (an arrow or page key passed on to the grid) gets no focus gain, which
  // selects its whole text: it is selected here, so that what is typed
  // replaces the value instead of adding to it. An editor without the focus
  // shows no selection; it selects its text when it gains the focus.
  QLineEdit* editor = editor_[static_cast<size_t>(i)];
  if (editor->hasFocus()) editor->selectAll();
}

void GridPanels::CurrentRowShow(int16_t grid, int32_t row) {
  QTableWidget& t = *table_[static_cast<size_t>(grid)];
  {
    const QSignalBlocker block(&t);
    t.setCurrentCell(row, 0);
  }
  CellEditSet(grid);
}

// The commit protocol ---------------------------------------------------------------

bool GridPanels::LostAllEditCheck() {
  if (committing_) return false;
  committing_ = true;
  for (int i : {0, 1}) edit_.Grid(static_cast<int16_t>(i)).editorText = editor_[static_cast<size_t>(i)]->text();
  // The editor loses the focus before anything else sees the press, so a
  // layer list changed by a click is applied before the drop-downs close.
  if (layerList_->isVisible() && edit_.Grid(1).layerListChanged) edit_.GridEditCommit(1);
  const int16_t r = edit_.LostAllEditCheck();
  for (int i : {0, 1}) {
    const QString& t = edit_.Grid(static_cast<int16_t>(i)).editorText;
    if (editor_[static_cast<size_t>(i)]->text() != t) editor_[static_cast<size_t>(i)]->setText(t);
  }
  committing_ = false;
  return r != 0;
}

bool GridPanels::IsDropControl(const QWidget* w) const {
  if (w == nullptr) return false;
  for (const QWidget* c : {static_cast<const QWidget*>(valueList_[0]), static_cast<const QWidget*>(valueList_[1]),
                           static_cast<const QWidget*>(layerList_), static_cast<const QWidget*>(objWindow_.data())})
    if (c != nullptr && (w == c || c->isAncestorOf(w))) return true;
  return false;
}

void GridPanels::DropButtonPressed(const QWidget* w) {
  for (size_t i : {size_t{0}, size_t{1}})
    if (w != nullptr && w == drop_[i])
      openAtPress_[i] = std::exchange(openAtFocusLoss_[i], false) || valueList_[i]->isVisible() ||
                        (i == 1 && (layerList_->isVisible() || PaletteOpen()));
}

void GridPanels::DataSet(int16_t grid, int32_t row, QString& text) {
  if (!Usable()) return;
  PropertyGrid& g = grid_[static_cast<size_t>(grid)];
  doc_->DataSet(g, row, text, *lists_, &grid_[1]);
  // Everything the value changed (derived rows, names, tool tips) shown again;
  // the edited row keeps the text the commit handed back.
  GridsRefresh();
  g.SetValue(row, text);
  if (QTableWidgetItem* item = table_[static_cast<size_t>(grid)]->item(row, 1)) {
    const QSignalBlocker block(table_[static_cast<size_t>(grid)]);
    item->setText(text);
  }
}

void GridPanels::FgSelectList(int16_t grid, int32_t row) {
  // Only the project grid (0) and the object grid (1) have value lists.
  if (!Usable() || (grid != 0 && grid != 1)) return;
  QListWidget* list = valueList_[static_cast<size_t>(grid)];
  if (grid == 0) {
    const QString chosen = list->currentItem() != nullptr ? list->currentItem()->text() : QString();
    if (ChosenCode(chosen) || chosen == QLatin1String("True") || chosen == QLatin1String("False"))
      doc_->ProjectSelect(grid_[0], row, chosen, *lists_);
  } else {
    const RowEditKind kind = LayerRowEdit(grid_[1].Caption(row), activeKind_);
    if (kind.edit != RowEdit::DrawnList) {
      choice_ = ChoiceList{};
      for (int k = 0; k < list->count(); ++k) choice_.items.push_back(list->item(k)->text());
    }
    choice_.listIndex = list->currentRow();
    const int32_t nowPaperW = doc_->nowPaper().W;
    const int32_t nowPaperH = doc_->nowPaper().H;
    db::Status s = db::Ok();
    {
      DocCommit c(*doc_, frame_, *lists_, &grid_[1]);
      s = ObjGridSelect(*c, grid_[1], row, choice_, nowPaperW, nowPaperH);
    }
    ReportFailure(shell_, s);
  }
  GridsRefresh();
}

// Whether the marks of the shown-layer list differ from the layer's
// DispLayer fields: only an edited list is applied.
bool GridPanels::DispCheck() {
  if (!Usable()) return false;
  std::vector<bool> selected;
  for (int k = 0; k < layerList_->count(); ++k) selected.push_back(layerList_->item(k)->isSelected());
  const db::Result<bool> changed = DispLayerChanged(doc_->WorkDB(), doc_->nowLayer(), selected);
  return !changed.ok() || *changed;  // an unread row is left to the apply, which reports it
}

void GridPanels::DispSelect(int16_t mode) {
  if (!Usable()) return;
  ChoiceList layers;
  if (mode == kListApply) {
    for (int k = 0; k < layerList_->count(); ++k) {
      layers.items.push_back(layerList_->item(k)->text());
      layers.selected.push_back(layerList_->item(k)->isSelected());
    }
  }
  db::Status s = db::Ok();
  {
    DocCommit c(*doc_, frame_, *lists_, &grid_[1]);
    if (mode != kListApply) s = LayerDispToggle(*c, layers, kListFill);
    if (s.ok()) s = LayerDispToggle(*c, layers, mode == kListApply ? kListApply : kListMark);
  }
  ReportFailure(shell_, s);
  if (mode != kListApply) {
    const QSignalBlocker block(layerList_);
    layerList_->clear();
    for (size_t k = 0; k < layers.items.size(); ++k) {
      layerList_->addItem(layers.items[k]);
      layerList_->item(static_cast<int>(k))->setSelected(k < layers.selected.size() && layers.selected[k]);
    }
  } else {
    GridsRefresh();
  }
}

// Mode 2 opens the palette under the colour row with the field's colour
// marked; mode 1 applies the colour of the committed editor text to the
// current object's field and shows the row and its swatch again.
void GridPanels::ColorSelect(int16_t mode, int32_t row) {
  if (!Usable() || iro_ == nullptr) return;
  const QString caption = grid_[1].Caption(row);
  if (mode == 2) {
    std::optional<int32_t> colour = ColourOfHexText(grid_[1].Value(row));
    if (const auto stored = GridColourRead(doc_->WorkDB(), doc_->nowLayer(), caption); stored.ok() && stored->has_value())
      colour = **stored;
    QTableWidget& t = *table_[1];
    QWidget* view = t.viewport();
    const QRect cell = t.visualRect(t.model()->index(row, 1));
    const QRect global(view->mapToGlobal(cell.topLeft()), cell.size());
    QWidget* main = dynamic_cast<QWidget*>(&frame_);
    const int bottom = main != nullptr ? main->mapToGlobal(QPoint(0, main->height() - 1)).y() : global.bottom() + 1000;
    const int right = view->mapToGlobal(QPoint(view->width() - 1, 0)).x();
    iro_->IroSelectSet(1, colour.value_or(-1));
    iro_->move(ColourPalettePlace(right, global, iro_->size(), bottom));
    iro_->show();
    return;
  }
  if (mode != 1) return;
  // The text the commit hands on: the editor's on the edited row, or the one
  // kept when the grid left that row.
  const GridEditState& st = edit_.Grid(1);
  const QString committed = grid_[1].editorRow == st.current ? st.editorText : st.pendingText;
  (void)doc_->PaletteColorApply(caption, committed, iro_->Table());
  // The row and its swatch show what is stored now.
  CurrentObjectShow();
}

void GridPanels::SetPalette(ColourPalette& iro) {
  iro_ = &iro;
  connect(&iro, &ColourPalette::ColourChosen, this, [this](int16_t target, int32_t colour) {
    if (target == 1) PaletteColourPicked(colour);
  });
}

bool GridPanels::PaletteOpen() { return iro_ != nullptr && iro_->isVisible(); }

void GridPanels::PaletteHide() {
  if (iro_ != nullptr) iro_->hide();
}

// A palette cell picked for the grid: the row's editor takes the colour's
// text and the edit is committed at once.
void GridPanels::PaletteColourPicked(int32_t colour) {
  const int32_t row = edit_.Grid(1).current;
  if (!IsColourCaption(grid_[1].Caption(row))) return;
  const QString text = TrimLeadingBlanks(HexColorText(colour));
  editor_[1]->setText(text);
  edit_.Grid(1).editorText = text;
  committing_ = true;
  edit_.GridEditCommit(1);
  editor_[1]->setText(edit_.Grid(1).editorText);
  committing_ = false;
  table_[1]->setFocus();
}

// The palette's mark on the colour and the row's swatch painted in it; a
// colour outside the palette leaves no cell marked.
void GridPanels::ColorMarkMove(int32_t row, int32_t colour) {
  if (iro_ != nullptr) iro_->IroSelectSet(iro_->Target(), colour);
  if (QTableWidgetItem* item = table_[1]->item(row, 1)) {
    const QSignalBlocker block(table_[1]);
    item->setData(Qt::DecorationRole, QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF));
  }
}

// Left, Up, Right and Down step the mark over the palette's cells from the
// colour the editor shows; the editor takes the new colour's text.
void GridPanels::ColourKey(int row, int key) {
  if (iro_ == nullptr) return;
  const std::array<int32_t, 48>& table = iro_->Table();
  const std::optional<int32_t> shown = ColourOfHexText(editor_[1]->text());
  const int16_t h = shown ? PaletteIndexOf(table, *shown) : iro_->MarkIndex();
  const bool back = key == Qt::Key_Left || key == Qt::Key_Up;
  const bool vertical = key == Qt::Key_Up || key == Qt::Key_Down;
  const int16_t next = ColourMarkStep(h, back, vertical);
  if (next == h || next < 0 || next >= 48) return;
  const int32_t colour = table[static_cast<size_t>(next)];
  ColorMarkMove(row, colour);
  editor_[1]->setText(TrimLeadingBlanks(HexColorText(colour)));
  edit_.Grid(1).editorText = editor_[1]->text();
  editor_[1]->selectAll();
}

void GridPanels::PageDialogRun() {
  if (doc_ == nullptr || LostAllEditCheck()) return;
  const QString caption = grid_[1].Caption(edit_.Grid(1).current);
  if (caption == QLatin1String("Font")) {
    doc_->PageSelect(2, true);  // the font dialog edits the current object
  } else {
    doc_->PageSelect(caption == QLatin1String("Zoom") ? int16_t{1} : int16_t{0});
  }
  if (doc_ != nullptr) CurrentObjectShow();
}

bool GridPanels::InPanels(const QWidget* w) const {
  if (w == nullptr) return false;
  for (QWidget* h : hosts_)
    if (h != nullptr && (w == h || h->isAncestorOf(w))) return true;
  return false;
}

QWidget* GridPanels::PanelOf(int i) const {
  for (QWidget* p = hosts_[static_cast<size_t>(i)]; p != nullptr; p = p->parentWidget())
    if (p->isWindow()) return p;
  return nullptr;
}

void GridPanels::PanelSizeCorrect(int i) {
  const auto n = static_cast<size_t>(i);
  QWidget* panel = PanelOf(i);
  GridTable& t = *table_[n];
  QWidget* host = hosts_[n];
  QSplitter* split = splits_[n];
  // Only a panel of its own (floating), never the main window.
  if (hostsGone_ || panel == nullptr || split == nullptr || !panel->isVisible() ||
      qobject_cast<QMainWindow*>(panel) != nullptr)
    return;
  const int32_t rowPx = t.RowPx();
  const int32_t rows = t.rowCount();
  if (rowPx <= 0 || rows <= 0) return;
  // The description keeps its height and the grid takes the rest of the
  // splitter, so everything of the panel but the grid's rows is fixed.
  const int32_t memo = memoHeight_[n];
  const int32_t handle = split->handleWidth();
  const int32_t frame = t.height() - t.viewport()->height();
  const int32_t around = panel->height() - split->height() + handle + memo + frame;
  int32_t want = wantedHeight_[n] > 0 ? wantedHeight_[n] : panel->height();
  if (room_[n] > 0) want = std::min(want, room_[n]);
  // The trim counts the panel's own parts; ours are measured instead.
  const auto k = static_cast<int16_t>(i);
  const int32_t fixed = kPanelFixedHeight[i];
  const int32_t h = PanelHeightTrim(k, want - around + fixed, 0, rowPx, 0, rows) - fixed + around;
  const int32_t w = std::max(panel->width(), panel->width() - host->width() + kPanelLeastWidth);
  if (w != panel->width() || h != panel->height()) {
    std::rotate(asked_[n].rbegin(), asked_[n].rbegin() + 1, asked_[n].rend());
    asked_[n][0] = QSize(w, h);
    sizing_ = true;
    panel->resize(w, h);
    sizing_ = false;
  }
  split->setSizes({std::max(0, split->height() - handle - memo), memo});
}

void GridPanels::PanelRoomSet(int32_t height) {
  for (int i : {0, 1}) {
    if (room_[static_cast<size_t>(i)] == height) continue;
    room_[static_cast<size_t>(i)] = height;
    PanelSizeCorrect(i);
  }
}

int32_t GridPanels::PanelWantedHeight(int i) const {
  const auto n = static_cast<size_t>(i);
  const QWidget* panel = PanelOf(i);
  if (wantedHeight_[n] > 0 || panel == nullptr) return wantedHeight_[n];
  return panel->height();
}

bool GridPanels::MenuAltKey(QObject* watched, QEvent* event) {
  auto* w = qobject_cast<QWidget*>(watched);
  if (w == nullptr || QApplication::activeModalWidget() != nullptr) return false;
  bool ours = false;
  for (QWidget* h : hosts_) ours = ours || w == h || h->isAncestorOf(w);
  ours = ours || w == objWindow_ || (objWindow_ != nullptr && objWindow_->isAncestorOf(w));
  if (!ours) return false;
  auto* main = dynamic_cast<QMainWindow*>(&frame_);
  if (main == nullptr) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  const int k = key->key();
  if (event->type() == QEvent::KeyRelease) {
    if (k != Qt::Key_Alt || key->isAutoRepeat()) return false;
    const bool alone = altAlone_;
    altAlone_ = false;
    // The object list's drop-down swallows the release of Alt: it opens no menu.
    if (objWindow_ != nullptr && (w == objWindow_ || objWindow_->isAncestorOf(w))) return true;
    if (!alone || main->menuBar()->actions().isEmpty()) return false;
    // Keyboard menu mode on the File box; its drop-down opens only by Enter.
    if (menuMode_) menuMode_(w);
    return true;
  }
  if (k == Qt::Key_Alt) {
    if (event->type() == QEvent::KeyPress && !key->isAutoRepeat()) altAlone_ = true;
    return false;
  }
  altAlone_ = false;
  if (key->modifiers() != Qt::AltModifier) return false;
  // The key comes here rather than to the bar's own shortcuts.
  static const QString letters = QStringLiteral("FEVOIWH");
  const bool letter = k >= Qt::Key_A && k <= Qt::Key_Z;
  const qsizetype m = letter ? letters.indexOf(QChar(static_cast<char16_t>(k))) : -1;
  if (event->type() == QEvent::ShortcutOverride) {
    if (m < 0 && k != Qt::Key_Q) return false;
    event->accept();
    return true;
  }
  if (k == Qt::Key_Q) {
    main->close();
    return true;
  }
  // The letters of the menu-bar boxes, File to Help.
  const QList<QAction*> boxes = main->menuBar()->actions();
  if (m < 0 || m >= boxes.size()) return false;
  if (LostAllEditCheck()) return true;
  main->menuBar()->setActiveAction(boxes[m]);
  return true;
}

void GridPanels::FrmBarTagSet(int16_t tag) {
  if (doc_ != nullptr) doc_->SetFrmBarTag(tag);
}

bool GridPanels::FrmBarTagEvent(QObject* watched, QEvent* event) {
  if (doc_ == nullptr || doc_->FrmBarTag() == 0) return false;
  auto* w = qobject_cast<QWidget*>(watched);
  QWidget* sub = doc_->SubWindow() != nullptr ? static_cast<QWidget*>(doc_->SubWindow()) : doc_.data();
  if (w == nullptr || (w != sub && !sub->isAncestorOf(w))) return false;
  if (event->type() == QEvent::FocusIn) {
    doc_->SetFrmBarTag(0);
    return false;
  }
  if (event->type() == QEvent::MouseButtonPress) {
    // The press after a refused grid value only gives the window the focus.
    doc_->SetFrmBarTag(0);
    doc_->SetFocus();
    return true;
  }
  return false;
}

void GridPanels::DocFocus() {
  if (doc_ != nullptr) doc_->SetFocus();
}

void GridPanels::PanelFocus(int16_t grid) {
  QWidget* t = table_[static_cast<size_t>(grid)];
  t->setFocus();
  if (keysClaimed_) keysClaimed_(t);
}

void GridPanels::ShowMessage(const QString& text) { shell_.MsgShow(text, kMsgError); }

void GridPanels::ListHide(int16_t list) {
  if (list == 2) layerList_->hide();
  else valueList_[static_cast<size_t>(list)]->hide();
}

void GridPanels::DropDownShow(int i) {
  QTableWidget& t = *table_[static_cast<size_t>(i)];
  const int32_t row = edit_.Grid(static_cast<int16_t>(i)).current;
  const QString caption = grid_[static_cast<size_t>(i)].Caption(row);
  QListWidget* list = valueList_[static_cast<size_t>(i)];
  if (i == 1 && caption == QLatin1String("DispLayer")) {
    DispSelect(kListMark);
    list = layerList_;
  } else if (i == 1 && IsColourCaption(caption)) {
    ColorSelect(2, row);
    return;
  }
  // The list is a window of its own over the window that holds the grid (the
  // main window, or the panel itself while it floats), so that no panel edge
  // cuts it: under the value cell, as wide as the value column left of the
  // grid's scroll bar less one pixel, five entries high at most.
  QWidget* main = t.window();
  if (list->parentWidget() != main || !list->isWindow()) {
    list->setParent(main, Qt::ToolTip | Qt::FramelessWindowHint);
    list->setAttribute(Qt::WA_ShowWithoutActivating);
  }
  QRect cell = t.visualRect(t.model()->index(row, 1));
  cell.setRight(std::min(cell.right(), t.viewport()->width() - 1));
  // The entries are as high as the list lays them out (all alike, from a
  // sample entry that need not be the first: an entry written in other
  // fonts than the first one has another height of its own).
  int rowPx = list->count() > 0 ? list->visualItemRect(list->item(0)).height() : 0;
  if (rowPx <= 0) rowPx = list->sizeHintForRow(0) > 0 ? list->sizeHintForRow(0) : 14;
  // A list without entries opens as its frame alone.
  const int shown = std::min(list->count(), kDropListRows);
  const int h = shown * rowPx + 2 * list->frameWidth();
  const int w = cell.width() > 1 ? cell.width() - 1 : cell.width();
  QPoint at = t.viewport()->mapToGlobal(cell.bottomLeft() + QPoint(0, 1));
  // Above the cell when the list would reach below the main window's client
  // area (the panels' main window also while a panel floats).
  QWidget* frame = &t;
  while (frame->parentWidget() != nullptr) frame = frame->parentWidget();
  const int clientBottom = frame->mapToGlobal(QPoint(0, frame->height())).y();
  if (at.y() + h > clientBottom) at.setY(at.y() - h - cell.height());
  // Kept on the screen at the right.
  const QRect screen = t.screen() != nullptr ? t.screen()->availableGeometry() : QRect(at, QSize(w, h));
  if (at.x() + w > screen.right()) at.setX(std::max(screen.left(), screen.right() + 1 - w));
  list->setGeometry(at.x(), at.y(), w, h);
  list->raise();
  list->show();
  if (list == layerList_) edit_.Grid(1).layerListOpen = true;
  else edit_.Grid(static_cast<int16_t>(i)).listOpen = true;
  if (QListWidgetItem* cur = list->currentItem()) list->scrollToItem(cur);
}

void GridPanels::ListPicked(int i, QListWidgetItem* item) {
  if (item == nullptr) return;
  const auto n = static_cast<int16_t>(i);
  editor_[static_cast<size_t>(i)]->setText(item->text());
  edit_.Grid(n).editorText = item->text();
  committing_ = true;
  edit_.GridEditCommit(n);
  editor_[static_cast<size_t>(i)]->setText(edit_.Grid(n).editorText);
  committing_ = false;
  table_[static_cast<size_t>(i)]->setFocus();
}

void GridPanels::LayerTabChosen(int index) {
  if (doc_ == nullptr) return;
  DropButtonsHide(1);
  doc_->ZN_Change(static_cast<int16_t>(index + 1));
  LayerReset();
  table_[1]->setFocus();
}

}  // namespace hgn
