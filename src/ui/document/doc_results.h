#pragma once
// The drawing window's side of the derived computations and of the drag
// feedback: the busy pointer, the message box, the progress with its cancel
// button, the drawing of the results onto the back buffer while they are
// computed, and the XOR rubber bands of the geometry layer on the same
// buffer.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QString>

#include "geometry/drag_feedback.h"
#include "platform/gdi/painter_dc.h"
#include "regulation/measurement_lines.h"
#include "regulation/shadow_services.h"
#include "ui/document/shell_services.h"

class QProgressDialog;
class QWidget;

namespace hgn {

// A device context on the back buffer, placed on the sheet (the origin at
// the drawing box's top-left pixel) and clipped to the box.
class BufferDc {
 public:
  BufferDc(QImage& buffer, const QRect& sheetRect);
  gdi::Dc& dc() { return dc_; }

 private:
  QPainter painter_;
  gdi::PainterDc dc_;
};

// The computations' view of the window. The results are drawn into the back
// buffer and the drawing area is repainted as they come; a run that lasts
// longer than half a second shows a progress box whose cancel button stops
// it (the computation then leaves the tables and flags as they were).
class WindowResultsUi : public ShadowUi, public ShadowDrawing, public MeasureLineScreen {
 public:
  // `area` is repainted after each drawn piece; `dc` draws on its buffer.
  WindowResultsUi(ShellServices& shell, QWidget* area, gdi::Dc& dc);
  ~WindowResultsUi() override;
  WindowResultsUi(const WindowResultsUi&) = delete;
  WindowResultsUi& operator=(const WindowResultsUi&) = delete;

  // ShadowUi
  void BusyPointer(bool busy) override;
  void ShowMessage(const QString& text) override;
  db::Status GroundLevelCalc(db::Database& db, int16_t layer) override;
  db::Status GroundRgnMake(db::Database& db, int16_t layer, gdi::Region& region, int32_t grow) override;
  [[nodiscard]] const std::atomic<bool>* CancelFlag() const override { return &cancel_; }
  void WhileWaiting() override { Tick(); }

  // ShadowDrawing
  db::Status EraseShownLines(gdi::Dc& dc, db::Database& db, int16_t layer, const QString& family,
                             int16_t interval) override;
  void ClipToMargins(gdi::Dc& dc, const FrameRect& margins) override;
  void DrawShadowPiece(gdi::Dc& dc, int16_t level, const Segment& piece) override;
  void DrawTimeShadowPair(gdi::Dc& dc, db::Database& db, int16_t layer, int16_t b) override;

  // MeasureLineScreen (the busy pointer is ShadowUi's)
  db::Status EraseMeasureLines(db::Database& db, int16_t layer) override;

  // Whether the user pressed cancel during this run.
  [[nodiscard]] bool Cancelled() const { return cancel_.load(); }
  // The delay before the progress box shows; tests shorten it.
  static int& ProgressDelayMs();

 private:
  // Shows the drawn pieces, the progress box once the delay has passed, and
  // takes the cancel button's press.
  void Tick();

  ShellServices& shell_;
  QPointer<QWidget> area_;
  gdi::Dc& dc_;
  int busy_ = 0;
  std::atomic<bool> cancel_{false};
  QElapsedTimer clock_;
  QElapsedTimer lastPaint_;
  std::unique_ptr<QProgressDialog> progress_;
};

}  // namespace hgn
