#pragma once
// A main window with one drawing window for the mouse tests: objects added
// to layer 1 and shown, real positions turned into pixels of the drawing
// area, and presses, moves and releases sent there as the mouse sends them.

#include <cmath>
#include <string>
#include <vector>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include "geometry/coords.h"
#include "model/object_list.h"
#include "model/part_tables.h"
#include "model/pick_state.h"
#include "model/rowaccess.h"
#include "model/tables.h"
#include "ui/document/doc_window.h"
#include "ui/mainwindow/main_palettes.h"
#include "ui/mainwindow/main_window.h"
#include "ui/support/layer_objects.h"
#include "ui/support/main_window_fixture.h"

namespace hgn::testing {

// The drawing area's pixel of a real point of the window's current layer.
inline QPoint AreaPixelOf(GRPFrm& doc, PointXY real) {
  RealToZmn(real);
  const PointXY tpp = Conv().ScreenTpp;
  const QRect r = doc.SheetRect();
  return QPoint(static_cast<int>(std::lround(r.left() + real.X / tpp.X)),
                static_cast<int>(std::lround(r.top() + real.Y / tpp.Y)));
}
// Real millimetres of one pixel across at the layer's scale.
inline float AreaRealPerPixel() {
  PointXY a{0, 0}, b{Conv().ScreenTpp.X, 0};
  ZmnToReal(a);
  ZmnToReal(b);
  return b.X - a.X;
}
inline void AreaMove(GRPFrm& doc, const QPoint& to, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QWidget* z = doc.Zumen();
  QMouseEvent move(QEvent::MouseMove, to, z->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, mods);
  QApplication::sendEvent(z, &move);
}
// Press at `from`, move through the points, release at the last one.
inline void AreaDragThrough(GRPFrm& doc, const QPoint& from, const std::vector<QPoint>& points,
                            Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QTest::mousePress(doc.Zumen(), Qt::LeftButton, mods, from);
  QPoint last = from;
  for (const QPoint& p : points) AreaMove(doc, last = p, mods);
  QTest::mouseRelease(doc.Zumen(), Qt::LeftButton, mods, last);
  QApplication::processEvents();
}
// Press at `from` and reach `to` in `steps` even moves.
inline void AreaDrag(GRPFrm& doc, const QPoint& from, const QPoint& to, Qt::KeyboardModifiers mods = Qt::NoModifier,
                     int steps = 8) {
  std::vector<QPoint> points;
  for (int i = 1; i <= steps; ++i) points.push_back(from + (to - from) * i / steps);
  AreaDragThrough(doc, from, points, mods);
}

class MouseWindowTest : public MainWindowTest {
 protected:
  using Fields = std::initializer_list<std::pair<const char*, db::Value>>;

  void SetUp() override {
    MainWindowTest::SetUp();
    doc = static_cast<GRPFrm*>(main->NewDocWindow());
    ASSERT_NE(doc, nullptr);
    QApplication::processEvents();
  }
  void TearDown() override {
    MainWindowTest::TearDown();
    ObjList() = ObjListState{};
    Pick() = PickState{};
  }
  db::Database& Work() { return doc->WorkDB(); }

  // A new shown object of the kind on layer 1; {position, list row}.
  std::pair<int16_t, int16_t> AddObject(int16_t kind, Fields fields) {
    return AddListedObject(Work(), kind, QStringLiteral("x"), fields);
  }
  // The window shows what was added: the layer's parts, the object list, the drawing.
  void Shown() {
    ASSERT_TRUE(BuildLayerParts(Work(), 1).ok());
    main->Palettes().ObjListBuild(Work(), 1);
    doc->FrmReset();
    QApplication::processEvents();
  }
  QPoint PixelOf(PointXY real) const { return AreaPixelOf(*doc, real); }
  float RealPerPixel() const { return AreaRealPerPixel(); }
  void Move(const QPoint& to, Qt::KeyboardModifiers mods = Qt::NoModifier) { AreaMove(*doc, to, mods); }
  void DragThrough(const QPoint& from, const std::vector<QPoint>& points,
                   Qt::KeyboardModifiers mods = Qt::NoModifier) {
    AreaDragThrough(*doc, from, points, mods);
  }
  void Drag(const QPoint& from, const QPoint& to, Qt::KeyboardModifiers mods = Qt::NoModifier, int steps = 8) {
    AreaDrag(*doc, from, to, mods, steps);
  }
  void Click(const QPoint& at, Qt::KeyboardModifiers mods = Qt::NoModifier) { AreaDragThrough(*doc, at, {}, mods); }

  GRPFrm* doc = nullptr;
};

}  // namespace hgn::testing
