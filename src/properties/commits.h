#pragma once
// The commits of the property grids: a typed value of the project, shade,
// layer or object rows (FgValueCommit, ObjPropertyCommit), a choice from a
// drop-down list of the project grid (ProjectGridSelect) or of the object
// grid (ObjGridSelect), written into the working database together with the
// stale flags, erasing, recording and redrawing that the value implies, and
// the text the cell shows afterwards.
//
// Every commit runs as one transaction: on a failure the database is as it
// was before, and the failure comes back for the caller's message.

#include <cstdint>
#include <vector>

#include <QString>

#include "geometry/numbers.h"
#include "geometry/value_texts.h"
#include "model/command_services.h"
#include "model/current_object.h"
#include "platform/db/db.h"
#include "properties/commit_window.h"
#include "properties/property_grid.h"

namespace hgn {

// The state of the active drawing window that a commit works on.
struct CommitContext {
  db::Database& db;
  int16_t layer;  // the current layer, 1 to 10
  UndoRecord& undo;
  bool& DBChanged;
  CommitWindow& win;
  const ValueListProvider& lists;
  PropertyGrid* objectGrid = nullptr;  // the object grid, for rows found by caption
};

// Length limits of names and texts written by the commits.
inline constexpr int kLayerNameLimit = 50;
inline constexpr int kFileNameLimit = 80;
inline constexpr int kObjNameLimit = 50;
inline constexpr int kTextLimit = 255;

// Whether a file, layer or object name may be stored: not empty, no "/",
// no "..", no blank and no bracket.
[[nodiscard]] bool NameRuleAllowed(const QString& name);

// A typed number as most commits read it: the text without its "," read
// from its start ("1,000" is 1000); an empty text reads 0.
[[nodiscard]] float TypedNumber(const QString& text);
// A typed number read from the start of the text as it stands, so that a ","
// ends it ("1,5" is 1): the rows of sizes, border widths, numbers and
// azimuths that keep their commas; an empty text reads 0.
[[nodiscard]] float LeadingNumber(const QString& text);
// Whether a typed number is the stored one as the grid shows it (to two decimals).
[[nodiscard]] inline bool Unchanged(float typed, float stored) { return Round2(typed) == Round2(stored); }

// The code of a value-list entry "<code> - <text>"; nothing for a text
// without " - " or whose code does not read as an Integer.
[[nodiscard]] std::optional<int16_t> ChosenCode(const QString& entry);

// A typed value of row `row` of `grid` (the project grid or the object grid).
// On return `text` holds the text the cell shows, already written into the
// grid's editor row.
[[nodiscard]] db::Status FgValueCommit(CommitContext& c, PropertyGrid& grid, int32_t row, QString& text);

// A typed value of the current object's row `caption`; `text` as above (the
// caller writes it into the cell).
[[nodiscard]] db::Status ObjPropertyCommit(CommitContext& c, const QString& caption, QString& text);

// A choice of the project grid's drop-down list for row `row`: `chosen` is
// the entry text. The chosen text goes into the cell.
[[nodiscard]] db::Status ProjectGridSelect(CommitContext& c, PropertyGrid& grid, int32_t row, const QString& chosen);

// The list control of the object grid (ListEdit(1)) and its editor text, as
// the reference and member lists fill, mark and read them.
struct ChoiceList {
  std::vector<QString> items;
  std::vector<bool> selected;  // the multi-select list's states (layer switches)
  int32_t listIndex = -1;      // the chosen entry, -1 none
  QString editorText;          // txtEdit(1)
  QString Text() const {
    return listIndex >= 0 && listIndex < static_cast<int32_t>(items.size()) ? items[listIndex] : QString();
  }
};

// A choice of the object grid for row `row` (value type 7 or 8); the chosen
// text is the list's entry. `paperWidth` and `paperHeight` are the window's
// sheet in millimetres.
[[nodiscard]] db::Status ObjGridSelect(CommitContext& c, PropertyGrid& grid, int32_t row, ChoiceList& list,
                                       int32_t paperWidth, int32_t paperHeight);

// Helpers shared by the commits ---------------------------------------------------

// The current layer recorded anew and the whole drawing shown again under
// the update lock, then the layers showing it told.
void RecordAndRedraw(CommitContext& c);
// The closing replay of a commit that painted something over: frame and
// drawing replayed under the update lock; the document is changed.
void ReplayChanged(CommitContext& c);
// The layer's origin moved to `origin` (paper millimetres) as an undoable
// move, the origin symbol following when it is shown, the marks again. With
// checkCentre OriginCenter follows the new origin; else it stays as stored.
[[nodiscard]] db::Status OriginMoveTo(CommitContext& c, PointXY origin, bool visible, bool checkCentre);

// Every layer other than `layer`: the shadow results stale and hidden, as
// OtherLayersShadowReset leaves them, and their point times (PTCng) stale too.
[[nodiscard]] db::Status OtherLayersShadeReset(db::Database& db, int16_t layer);

}  // namespace hgn
