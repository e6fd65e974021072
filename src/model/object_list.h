#pragma once
// The object list of the current layer: entry texts, the mappings between
// entries and layer-list rows, the numbering of objects of one name, the
// current object, the sorted order of the entries and the compaction of a
// layer's object list LB(n).
//
// An entry's text is "<LayerName> Layer" or "<ObjName>(<ObjIndex>) <kind word>".
// Every entry also keeps the kind and row (Obj, Dms) it was built from, so an
// entry is found from its object and its object from the entry whatever the
// name holds (blanks, brackets).
//
// The window side (label rows, the current-object bar, the property grid and
// the layer panel) is reached through ObjectListWindow, which the main window
// implements; without one registered those steps are left out.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include <QString>

#include "platform/db/db.h"

namespace hgn {

// One entry of the object list: its text and the object it names (Obj 0 and
// Dms 0 for the layer's own entry).
struct ObjListEntry {
  QString text;
  int16_t Obj = 0;
  int16_t Dms = 0;
  friend bool operator==(const ObjListEntry&, const ObjListEntry&) = default;
};

// The two rich-text boxes whose head word can be made bold.
enum class RichBox { ActiveList, RichEdit };

// What the object list asks of the main window.
class ObjectListWindow {
 public:
  virtual ~ObjectListWindow() = default;
  // Loads row n's label pair when it is not loaded yet and writes the entry into it.
  virtual void richAdd(const QString& text, int32_t row) = 0;
  // Loads the label pairs of rows up to `count` that are not loaded yet, at
  // once, before a build writes many new rows (richAdd loads them one by
  // one otherwise).
  virtual void RowsLoad(int32_t count) { (void)count; }
  // Sets the captions of row n: the head (up to and including the first
  // blank) and the rest of the entry.
  virtual void RowLabelsSet(int32_t row, const QString& head, const QString& rest) = 0;
  // Sets the captions of row n from a whole entry (RowLabelsSet with the
  // entry split by ObjListRowSplit). A window that shows an entry in one
  // caption may take it whole.
  virtual void RowEntrySet(int32_t row, const QString& text);
  // Places row n's second label after its first (see SecondLabelPlace).
  virtual void RowLabelsPlace(int32_t row) = 0;
  // Writes every entry into its row after the list was built again from a
  // list of `oldCount` rows: rows the window holds are written over (and
  // their second labels placed), the others loaded by richAdd, and rows
  // beyond a shortened list are cleared. A window that can tell which rows
  // changed may write only those.
  virtual void RowsRewrite(const std::vector<ObjListEntry>& entries, int32_t oldCount);
  // Writes entry i into row i for every entry (RowEntrySet), rows beyond
  // them left as they are. A window may write only the rows that change.
  virtual void RowsEntriesSet(const std::vector<ObjListEntry>& entries);
  // The text of the current-object bar.
  virtual void ActiveListTextSet(const QString& text) = 0;
  // Shows the box's text with its head word bold (see RichHeadLength).
  virtual void RichHeadBold(RichBox box) = 0;
  // The Tag of the current-object bar: the current object's kind as text.
  virtual void ActiveListTagSet(const QString& tag) = 0;
  // Fills the object property grid for the kind (0: the layer) and row.
  virtual void FgObjectShow(db::Database& db, int16_t layer, int16_t kind, int16_t dms) = 0;
  // Lays out the layer panel after the grid was filled.
  virtual void LayerReset() = 0;
};

// The object-list state of the current layer of the active drawing window.
struct ObjListState {
  std::vector<ObjListEntry> ObjListTexts;  // entries from 0
  int16_t ObjListCurrent = 0;              // index of the current entry
  std::vector<ObjListEntry> sorted;        // the hidden sorted list's items, in text order
  ObjectListWindow* window = nullptr;      // the main window, when there is one
  // The entries as a build from a database left them (see ObjListKeepBuilt).
  struct Built {
    db::ChangeMark mark;
    int16_t layer = 0;
    std::vector<ObjListEntry> texts;
    // Where the kind tables (by kind, 1 to 11), which hold the names, stood.
    std::array<db::ChangeMark, 12> kinds{};
  };
  std::optional<Built> built;
};

// The one process-wide object-list state.
ObjListState& ObjList();

// Marks the entries, and the sorted list, as those a build of the layer's
// list from the database gives as it stands now (the caller has just built
// them and changed nothing they are made from since), so that a build asked
// for before the database changes can take them as they are.
void ObjListKeepBuilt(db::Database& db, int16_t layer);
// Whether the entries and the sorted list are still those marked for this
// database and layer, and the database has not changed since.
[[nodiscard]] bool ObjListStillBuilt(db::Database& db, int16_t layer);
// Whether the entries and the sorted list are still those marked for this
// database and layer and no kind table has changed since (the names and
// numbers they show stand; the layer's list and its name may have changed).
[[nodiscard]] bool ObjListNamesStand(db::Database& db, int16_t layer);
// A delete's update of the entries: `shownBefore` are the (Obj, Dms) of the
// rows from 1 of the layer's list that were shown before the delete, in
// their order, and `hidden` those of them that it hid. When the entries are
// those a build from the rows shown before gives (ObjListNamesStand held
// before the delete, the same objects, one entry each, the layer's entry
// `layerEntry`, and no two entries whose texts sort as equal), the entries
// of the hidden rows are taken out, which leaves the entries, in their
// order, that a build from the rows shown now gives: the sorted list
// follows and the window's rows are written (RowsRewrite). Otherwise
// nothing changes and the result is false: the caller builds the list.
[[nodiscard]] bool ObjListEntriesHide(const std::vector<std::pair<int16_t, int16_t>>& shownBefore,
                                      const std::vector<std::pair<int16_t, int16_t>>& hidden,
                                      const ObjListEntry& layerEntry);

// Entry texts ---------------------------------------------------------------

// The entry of kind 0 (the layer's, from its Layer row) or of row `dms` of
// kind table 1 to 11. A kind outside 0 to 11, a layer outside 1 to 10 and a
// row that does not exist are failures.
[[nodiscard]] db::Result<ObjListEntry> ObjectListEntryOf(db::Database& db, int16_t layer, int16_t kind,
                                                         int16_t dms);
// The entries of many objects in one walk: each kind table asked for is read
// once from its first row to its last (a walk steps on where a seek per row
// would search again), so that a list of thousands of objects reads in
// linear time. A row the walk could not read is read alone, so that its
// failure is the one ObjectListEntryOf gives.
class ObjectListReader {
 public:
  explicit ObjectListReader(db::Database& db) : db_(db) {}
  // As ObjectListEntryOf.
  [[nodiscard]] db::Result<ObjListEntry> Entry(int16_t layer, int16_t kind, int16_t dms);

 private:
  struct NameAndNumber {
    QString name;
    int16_t number = 0;
  };
  db::Database& db_;
  // By kind, the rows of its table in order (none where a read failed).
  std::map<int16_t, std::vector<std::optional<NameAndNumber>>> walked_;
  std::map<int16_t, db::Recordset> tables_;
};
// Its text.
[[nodiscard]] db::Result<QString> ObjectListText(db::Database& db, int16_t layer, int16_t kind, int16_t dms);

// The position in LB(layer) of the object that entry `index` names: 0 for
// the layer's entry; else the first row from 1 that is displayed and holds
// the entry's Obj and Dms. When none does, the position of the list's last
// row. An index outside the entries is a failure.
[[nodiscard]] db::Result<int16_t> ObjListTextToRow(db::Database& db, int16_t layer, int32_t index);

// The index of the entry of the object (kind 0: the layer's entry); one past
// the last index when no entry names it. A kind outside 0 to 11 is a failure.
[[nodiscard]] db::Result<int16_t> ObjectListIndex(int16_t kind, int16_t dms);

// One less than the ObjIndex that a new object of the kind and name takes in
// the layer whose list `lb` is (callers add 1): the numbers of the displayed
// objects of that kind and exact name decide (-1 when there are none, or
// when a damaged file gives them only negative numbers). Walks
// `lb` from its first row to the end and leaves it there. A new number that
// would not fit an Integer is a failure.
[[nodiscard]] db::Result<int16_t> FreeObjIndex(db::Recordset& lb, db::Database& db, int16_t kind,
                                               const QString& name);

// A new object of the kind on the layer whose list `lb` is: the kind table
// `t` gets a copy of row `templ`, named as that row is and numbered by the
// free index under that name (FreeObjIndex + 1), so that names stay unique.
// `t` stays on the new row; the new row's position.
[[nodiscard]] db::Result<int16_t> NamedObjRowDuplicate(db::Recordset& lb, db::Database& db, db::Recordset& t,
                                                       int16_t kind, int16_t layer, int16_t templ);

// Makes row `row` of LB(layer) (0: the layer itself) the current object:
// NowObj = ObjListCurrent, NowLB = row, NowEdg = edge in the layer's Layer row
// and Fcs on the list row (not on row 0), in one transaction; then the current-object bar,
// the property grid and the layer panel through the window. The caller sets
// ObjListCurrent first. A row past the list's end or an ObjListCurrent
// outside the entries is a failure that writes nothing and shows nothing.
[[nodiscard]] db::Status NowObjSet(db::Database& db, int16_t layer, int16_t row, int16_t edge);
// The window half of NowObjSet alone: the current-object bar, the property
// grid and the layer panel show row `row` of LB(layer) as the current object
// (entry ObjListCurrent); nothing is written.
[[nodiscard]] db::Status NowObjShow(db::Database& db, int16_t layer, int16_t row);

// The list rows ----------------------------------------------------------------

// Appends the entry (new last index k) and writes it into row k of the window.
void ObjListAdd(const ObjListEntry& entry);
// Adds the entry to the hidden sorted list at its place in text order (after
// equal texts).
void ObjListSortedAdd(const ObjListEntry& entry);
// The text order of the hidden sorted list (a sorted list box's order,
// text::ListBoxCompare): negative, 0 or positive as a sorts before, with or
// after b.
int ObjListTextCompare(const QString& a, const QString& b);
// Rebuilds the sorted list from the entries and takes the entries back in
// that order (ObjListTextCompare); equal texts keep their order.
void ObjListSort();
// Entry i = item i of the sorted list for every i, row labels set from it;
// the entry equal to `current` (text, Obj and Dms) becomes ObjListCurrent,
// which stays when none is. When the sorted list does not hold as many items
// as there are entries it is rebuilt from the entries first.
void ObjListRowsSet(const ObjListEntry& current);
// Writes row n's label pair from the text and places the second label.
void ObjListRowSet(int32_t row, const QString& text);

// The label captions of a row: `head` the text up to and including its first
// blank (empty when it has none), `rest` the remaining text.
struct RowLabelTexts {
  QString head;
  QString rest;
};
[[nodiscard]] RowLabelTexts ObjListRowSplit(const QString& text);

// The second label's left edge and width (whole twips) after a first label of
// width `headWidth` in a frame of width `frameWidth`: left = headWidth, width
// = frameWidth - headWidth, or 720 when the head is as wide as the frame or wider.
struct LabelPlace {
  int32_t left = 0;
  int32_t width = 0;
};
[[nodiscard]] LabelPlace SecondLabelPlace(int32_t headWidth, int32_t frameWidth);

// The number of characters of the head word that RichHeadBold makes bold:
// those before the first blank; 0 (nothing bold) for a text without one.
[[nodiscard]] int32_t RichHeadLength(const QString& text);

// Rewrites LB(layer) so that its rows from 1 are exactly its displayed rows,
// in their order, none selected, and returns their count; rows after them are
// deleted. One transaction: on failure the list is as it was.
[[nodiscard]] db::Result<int16_t> LBCompact(db::Database& db, int16_t layer);

}  // namespace hgn
