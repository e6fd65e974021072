#pragma once
// The registration of a new object: the click points of a finished drawing
// action (the mouse-up commit, or the keyboard entry's default figure) become
// a new object of the current tool's kind, copied from a template row (the
// current object's row when it is of the same kind, else row 0 with the
// window's defaults). The new object gets its kind row, its row in the
// layer's list LB(n), its selection row (it becomes the only selected object
// and the current object), its object-list entry, the layer's change flags,
// the redraw and the undo snapshot (undo code 0).
//
// Paths, solids and marker drags make several objects in one go: the members
// (four lines, six planes) or the earlier markers come first, each with its
// own list row, selection row and entry, and the registered object last.
//
// Every registration is one transaction: when the working database fails on
// the way, everything it wrote is rolled back, the object list, the undo
// record and the pick state are as before (the pick state's Part 0), the
// program's message "予期しないエラーが発生しました。" is shown and the
// registration reports failure.
//
// Click points and selection points are window units (Y down); lines, arcs,
// paths, sites, roads, planes, solids and markers store real millimetres
// (Y up), compasses, tables and pictures paper millimetres. The conversion
// state must be that of the layer.

#include <array>
#include <cstdint>

#include <QString>

#include "geometry/drag_feedback.h"
#include "model/command_services.h"
#include "model/pick_state.h"
#include "model/rows.h"
#include "platform/db/db.h"

namespace hgn {

// The window's defaults for new objects (used when the template row is row 0).
struct NewObjectDefaults {
  StyleRec style;          // LW, LS, LC, FS, FC, BS, BC
  FontRec font;            // Fn, Sz, Sty, Scn, Sud
  int16_t align = 1;       // nowAlg
  TextColorRec text;       // CC, CBS, CBC
};

// What the registration asks of the drawing window.
class NewObjectHost {
 public:
  virtual ~NewObjectHost() = default;
  // The redraw after a registration: `recordAgain` records the layer's
  // drawing, its selection marks and its frame anew; otherwise only the new
  // object (kind, dms) is appended to the drawing and the marks are recorded
  // anew. Then the drawing area is painted once.
  virtual void NewObjectRedraw(int16_t layer, bool recordAgain, int16_t kind, int16_t dms) = 0;
  // The width and height (paper mm) of a report table of the kind showing
  // data layer `dataLayer` (stale results it needs are brought up to date).
  [[nodiscard]] virtual db::Status ReportTableSize(db::Database& db, int16_t dataLayer, int16_t kind, float& width,
                                                   float& height) = 0;
  // The program's message box with the error icon.
  virtual void MsgShow(const QString& text) = 0;
};

// One registration. `pick` is the pick state of the action (Kind, Dms,
// Vertex, SubIndex, Lns tell where a site, road, plane or marker started);
// the registration may change its Kind (5 after a site triangle) and, for a
// compass, click point 2 (turned to the layer's north).
struct NewObjectCall {
  int16_t layer = 1;
  int16_t tool = 0;            // the kind to register, 1 to 11
  bool FromMouse = false;      // true: the rubber band is on the screen and is erased
  FeedbackDrawer* band = nullptr;  // where the rubber band is erased (FromMouse only)
  ClickPointSet* clickPoints = nullptr;
  PickState* pick = nullptr;
  NewObjectDefaults defaults;
};

// Registers the new object. True when it was registered; false when it
// failed (reported through the host, nothing changed) or the figure was
// refused (a road whose base has no length: nothing changed, no message).
[[nodiscard]] bool NewObjectRegist(db::Database& db, UndoRecord& undo, NewObjectCall& call, NewObjectHost& host);

// The same without the message and the restore of the in-memory state: the
// working database is rolled back on failure and the failure returned;
// `registered` tells whether an object was made.
[[nodiscard]] db::Status NewObjectWrite(db::Database& db, UndoRecord& undo, NewObjectCall& call, NewObjectHost& host,
                                        bool& registered);

}  // namespace hgn
