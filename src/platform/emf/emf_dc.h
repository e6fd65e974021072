#pragma once
// The enhanced-metafile target of the drawing device: everything drawn on an
// EmfDc becomes records of an enhanced metafile held in memory, which Finish()
// completes and WriteEmfFile() puts on disk. Renderers draw on it through
// gdi::Dc exactly as on the screen.
//
// Pens, brushes and fonts are values on the gdi::Dc side; here they become
// objects of the file, created when a drawing first needs them and deleted as
// soon as neither the current state nor a saved state refers to them, so the
// file's object table stays small and every created object is deleted again.
//
// The reference device is a screen of 96 pixels per inch. Logical units are
// that screen's pixels unless a mapping says otherwise.

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QFileDevice>
#include <QPainterPath>
#include <QString>

#include "platform/gdi/dc.h"

namespace hgn::emf {

// A rectangle as the file stores it: right and bottom lie inside.
struct EmfRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  friend bool operator==(const EmfRect&, const EmfRect&) = default;
};

// The anisotropic mapping: window extent (logical units) onto viewport extent
// (device pixels), both origins at 0.
struct Mapping {
  gdi::SizeL window;
  gdi::SizeL viewport;
};

struct EmfOptions {
  // The picture's frame in hundredths of a millimetre; without one the frame
  // is the box of what was drawn.
  std::optional<EmfRect> frame;
  // The description: the program's name and the picture's title. Both empty:
  // the file carries no description.
  QString application;
  QString title;
  // Written right after the header. A mapping with a zero extent cannot map
  // anything: it is left out and one logical unit stays one device pixel.
  std::optional<Mapping> mapping;
};

// Pixels per inch of the reference device.
constexpr int kReferenceDpi = 96;

class EmfDc final : public gdi::Dc {
 public:
  explicit EmfDc(EmfOptions options = {});
  ~EmfDc() override;
  EmfDc(const EmfDc&) = delete;
  EmfDc& operator=(const EmfDc&) = delete;

  // Ends the picture and returns the whole file. Later calls return the same
  // bytes; drawing after the first call writes nothing.
  [[nodiscard]] QByteArray Finish();
  [[nodiscard]] bool IsFinished() const { return finished_; }
  // The box of what was drawn so far in device pixels, right and bottom
  // inside; nothing when nothing was drawn.
  [[nodiscard]] std::optional<EmfRect> DrawnBounds() const;

  gdi::Pen SelectPen(const gdi::Pen& pen) override;
  gdi::Brush SelectBrush(const gdi::Brush& brush) override;
  gdi::LogFont SelectFont(const gdi::LogFont& font) override;
  [[nodiscard]] gdi::Pen CurrentPen() const override { return s_.pen; }
  [[nodiscard]] gdi::Brush CurrentBrush() const override { return s_.brush; }
  [[nodiscard]] gdi::LogFont CurrentFont() const override { return s_.font; }
  gdi::Rop2 SetRop2(gdi::Rop2 mode) override;
  [[nodiscard]] gdi::Rop2 GetRop2() const override { return s_.rop; }
  gdi::BkMode SetBkMode(gdi::BkMode mode) override;
  gdi::Rgb SetBkColor(gdi::Rgb color) override;
  gdi::Rgb SetTextColor(gdi::Rgb color) override;
  uint32_t SetTextAlign(uint32_t flags) override;
  gdi::PolyFill SetPolyFillMode(gdi::PolyFill mode) override;
  int SaveDc() override;
  bool RestoreDc(int level) override;
  void SelectClipRgn(const gdi::Region* region) override;
  [[nodiscard]] std::optional<gdi::Region> GetClipRgn() const override { return s_.clip; }
  // The clip and the picture's frame, with room around them.
  [[nodiscard]] std::optional<gdi::RectI> ShownBox() const override;

  void MoveTo(int32_t x, int32_t y) override;
  void LineTo(int32_t x, int32_t y) override;
  [[nodiscard]] gdi::PointL CurrentPosition() const override { return s_.pos; }
  void Polyline(const gdi::PointL* pts, int n) override;
  void Polygon(const gdi::PointL* pts, int n) override;
  void Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
  void Arc(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t xs, int32_t ys, int32_t xe,
           int32_t ye) override;
  void SetPixel(int32_t x, int32_t y, gdi::Rgb color) override;
  void FillRgn(const gdi::Region& region, const gdi::Brush& brush) override;
  void FrameRgn(const gdi::Region& region, const gdi::Brush& brush, int32_t w, int32_t h) override;
  void TextOut(int32_t x, int32_t y, const QString& text) override;
  [[nodiscard]] gdi::SizeL TextExtent(const QString& text) const override;
  void BeginPath() override;
  void EndPath() override;
  void AbortPath() override;
  void CloseFigure() override;
  bool FillPath() override;
  bool StrokePath() override;
  bool WidenPath() override;
  std::optional<gdi::Region> PathToRegion() override;
  void PlayRecording(const gdi::Recording& recording) override;

 private:
  struct State {
    gdi::Pen pen{};
    gdi::Brush brush{};
    gdi::LogFont font{};
    gdi::Rop2 rop = gdi::Rop2::CopyPen;
    gdi::BkMode bkMode = gdi::BkMode::Opaque;
    gdi::Rgb bkColor = 0xFFFFFF;
    gdi::Rgb textColor = 0;
    uint32_t align = 0;
    gdi::PolyFill fill = gdi::PolyFill::Alternate;
    std::optional<gdi::Region> clip;
    gdi::PointL pos{};
  };
  // What the file's own device context has in force: object handles (stock
  // objects have the high bit set) and modes.
  struct FileState {
    uint32_t pen = 0;
    uint32_t brush = 0;
    uint32_t font = 0;
    gdi::Pen penValue{};  // what `pen` draws with
    gdi::Rop2 rop = gdi::Rop2::CopyPen;
    gdi::BkMode bkMode = gdi::BkMode::Opaque;
    gdi::Rgb bkColor = 0xFFFFFF;
    gdi::Rgb textColor = 0;
    uint32_t align = 0;
    gdi::PolyFill fill = gdi::PolyFill::Alternate;
    std::optional<gdi::Region> clip;
    std::optional<gdi::PointL> pos;  // unknown after a restore
  };
  struct Object {
    enum class Kind { Pen, Brush, Font } kind = Kind::Pen;
    gdi::Pen pen{};
    gdi::Brush brush{};
    gdi::LogFont font{};
    // The fields of the other kinds stay at their defaults, so equal objects
    // are equal values.
    friend bool operator==(const Object&, const Object&) = default;
  };
  enum class PathState { None, Open, Closed };
  class Record;
  // Pixels set one after another along a row, from x0 to x1 (both set).
  struct PixelRun {
    int32_t y = 0;
    int32_t x0 = 0;
    int32_t x1 = 0;
    gdi::Rgb color = 0;
  };

  // Brings the file's modes and clip in line with the state; false when the
  // clip leaves nothing to draw on (or the picture is finished).
  bool Prepare();
  void RealizePen(const gdi::Pen& pen);
  // After a filled shape: notes when the pen must be selected again (see the
  // definition).
  void NoteFoldedPen();
  void RealizeBrush();
  void RealizeFont();
  // The handle of an object with this value, created when there is none.
  // 0 when the table is full.
  uint32_t ObjectFor(const Object& value);
  void Select(uint32_t handle, uint32_t& slot);
  // Deletes the objects that no state refers to any more.
  void Collect();
  void Emit(Record& record);
  void EmitMoveTo(gdi::PointL p);
  void EmitPoints(uint32_t type16, uint32_t type32, const gdi::PointL* pts, int n, const EmfRect& bounds);
  // The polygons of a region, filled or outlined by what is selected.
  void EmitOutline(const gdi::RegionOutline& outline, const EmfRect& bounds);
  // The polygons alone, under their fill mode.
  void EmitPolygons(const gdi::RegionOutline& outline, const EmfRect& bounds);
  void EmitClip();
  // The region as far as it can show: its polygons cut to ShownBox when
  // they are known, else its pixels there.
  [[nodiscard]] std::optional<gdi::RegionOutline> ShownOutline(const gdi::Region& region) const;
  [[nodiscard]] gdi::Region ShownPixels(const gdi::Region& region) const;
  // Whether nothing of the box (both edges inside) can show.
  [[nodiscard]] bool Unseen(double left, double top, double right, double bottom) const;
  // The pieces of the line that can show (the whole line when it lies
  // inside what shows).
  [[nodiscard]] std::vector<std::vector<gdi::PointL>> ShownPieces(const std::vector<gdi::PointL>& line) const;
  // Whether the file's modes and clip are those of the state, so that
  // Prepare() would write nothing.
  [[nodiscard]] bool FileMatchesState() const;
  // Writes the pixels set since the last record as short lines (see the
  // definition); called before any other record is written.
  void FlushPixels();
  QByteArray RegionData(const gdi::Region& region, bool toDevice) const;

  // Logical to device pixels under the mapping.
  [[nodiscard]] gdi::PointL ToDevice(double x, double y) const;
  // The device box of a logical box (both edges inside), clipped to the
  // current clip, added to the picture's bounds; returned for the record.
  EmfRect Touch(double left, double top, double right, double bottom);
  EmfRect TouchPoints(const gdi::PointL* pts, int n, int32_t penWidth);
  [[nodiscard]] int32_t PenReach() const;

  EmfOptions options_;
  double scaleX_ = 1.0;
  double scaleY_ = 1.0;
  State s_;
  std::vector<State> saved_;
  FileState f_;
  std::vector<FileState> fileSaved_;
  std::map<uint32_t, Object> objects_;
  uint32_t maxHandle_ = 0;
  QByteArray body_;
  uint32_t records_ = 0;
  std::optional<EmfRect> bounds_;
  bool finished_ = false;
  QByteArray file_;
  PathState pathState_ = PathState::None;
  QPainterPath path_;
  bool pathWidened_ = false;
  bool penFolded_ = false;
  std::vector<PixelRun> pixels_;
  uint32_t lastType_ = 0;  // the type of the last record written
};

// Writes the bytes to the path in one step: the file appears complete or not
// at all, and an existing file is kept when writing fails.
[[nodiscard]] bool WriteEmfFile(const QString& path, const QByteArray& bytes);
// The same, with the file error (QFileDevice::NoError when written).
[[nodiscard]] QFileDevice::FileError SaveEmfFile(const QString& path, const QByteArray& bytes);

}  // namespace hgn::emf
