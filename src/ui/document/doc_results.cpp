/*
 * Draws the results of a running computation straight into the window's back buffer and keeps the
 * window alive meanwhile. BufferDc supplies the device context, and WindowResultsUi receives the
 * computation's callbacks. Drawing a piece or waiting leads to Tick, which repaints the area and
 * polls the cancel button. Tick works only between BusyPointer(true) and its matching false, so a
 * run has to be bracketed by that pair.
 */
#include "ui/document/doc_results.h"

#include <string>

#include <QApplication>
#include <QProgressDialog>
#include <QWidget>

#include "edit/xor_draw.h"
#include "regulation/ground_level.h"
#include "render/derived_lines.h"
#include "render/draw_services.h"
#include "render/primitives.h"
#include "ui/document/render_table.h"

namespace hgn {

// BufferDc ---------------------------------------------------------------------------

BufferDc::BufferDc(QImage& buffer, const QRect& sheetRect) : painter_(&buffer), dc_(painter_) {
  // The clip is set before the translation because sheetRect is in buffer pixels; the other way
  // round its offset would count twice.
  painter_.setClipRect(sheetRect);
  painter_.translate(sheetRect.topLeft());
}

// WindowResultsUi ---------------------------------------------------------------------

namespace {

// Repaints at most this often while results come in.
constexpr qint64 kPaintEveryMs = 40;

}  // namespace

int& WindowResultsUi::ProgressDelayMs() {
  // Returned by reference, so a new value holds for the whole program until it is set again.
  static int delay = 500;
  return delay;
}

WindowResultsUi::WindowResultsUi(ShellServices& shell, QWidget* area, gdi::Dc& dc)
    : shell_(shell), area_(area), dc_(dc) {
  clock_.start();
  lastPaint_.start();
}

// Unwinds calls left open by an early exit, or the override cursor would outlast the run.
WindowResultsUi::~WindowResultsUi() {
  while (busy_ > 0) BusyPointer(false);
}

void WindowResultsUi::BusyPointer(bool busy) {
  if (busy) {
    // Calls nest: only the outermost sets the cursor and starts the delay, and only its end
    // restores them.
    if (busy_++ == 0) {
      QApplication::setOverrideCursor(Qt::BusyCursor);  // the arrow with the hourglass
      clock_.restart();
    }
    return;
  }
  if (busy_ == 0) return;
  if (--busy_ == 0) {
    QApplication::restoreOverrideCursor();
    progress_.reset();
  }
}

void WindowResultsUi::ShowMessage(const QString& text) { shell_.MsgShow(text, kMsgError); }

db::Status WindowResultsUi::GroundLevelCalc(db::Database& db, int16_t layer) {
  // The qualifier picks the free function; without it the member would call itself.
  return hgn::GroundLevelCalc(db, layer);
}

db::Status WindowResultsUi::GroundRgnMake(db::Database& db, int16_t layer, gdi::Region& region, int32_t grow) {
  return hgn::GroundRgnMake(db, layer, region, static_cast<float>(grow));
}

void WindowResultsUi::Tick() {
  // A cancel is never reset here, so each run needs a new object.
  if (busy_ == 0 || cancel_.load()) return;
  if (!progress_ && clock_.elapsed() >= ProgressDelayMs()) {
    progress_ = std::make_unique<QProgressDialog>(QStringLiteral("日影を計算しています..."),
                                                  QStringLiteral("ｷｬﾝｾﾙ"), 0, 0, area_ ? area_->window() : nullptr);
    progress_->setWindowTitle(QStringLiteral("Hikagenomics"));
    progress_->setWindowModality(Qt::WindowModal);
    progress_->setMinimumDuration(0);
    progress_->setAutoReset(false);
    progress_->setAutoClose(false);
    progress_->show();
  }
  // Without the box, a tick 25 ms after the last paint is skipped; with it, every tick paints and
  // handles events, so a press on cancel is noticed.
  if (lastPaint_.elapsed() >= kPaintEveryMs || progress_) {
    lastPaint_.restart();
    if (area_) area_->repaint();
    if (progress_) {
      QApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
      if (progress_->wasCanceled()) cancel_.store(true);
    }
  }
}

db::Status WindowResultsUi::EraseShownLines(gdi::Dc& dc, db::Database& db, int16_t layer, const QString& family,
                                            int16_t interval) {
  return DrawShadowLineLevels(dc, db, layer, family, false, interval);
}

void WindowResultsUi::ClipToMargins(gdi::Dc& dc, const FrameRect& margins) {
  SetClipRect(dc, MarginRect{margins.Left, margins.Top, margins.Right, margins.Bottom});
}

void WindowResultsUi::DrawShadowPiece(gdi::Dc& dc, int16_t level, const Segment& piece) {
  DrawShadowLinePiece(dc, piece, QBColorRgb(level));
  Tick();
}

void WindowResultsUi::DrawTimeShadowPair(gdi::Dc& dc, db::Database& db, int16_t layer, int16_t b) {
  WorkDrawServices host(db, ProgramRenderServices());
  (void)DrawTmShadowPair(dc, host, layer, b);  // the table drawing shows its failure
  Tick();
}

db::Status WindowResultsUi::EraseMeasureLines(db::Database& db, int16_t layer) {
  // No context is passed in, so the one given at construction is used.
  return DrawMeasureLines(dc_, db, layer, false);
}

}  // namespace hgn
