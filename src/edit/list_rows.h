#pragma once
// A layer's object list LB(n) read once into memory, with writes of its
// display and selection flags by position (0 the template row). Positions
// outside the list are failures: a stale position never writes another row.

#include <cstdint>
#include <memory>
#include <vector>

#include "model/rowaccess.h"
#include "platform/db/db.h"

namespace hgn {

struct LayerListRow {
  int64_t rowid = 0;
  int16_t Obj = 0;
  int16_t Dms = 0;
  bool Fcs = false;
  bool Dsp = false;
};

class LayerList {
 public:
  [[nodiscard]] static db::Result<LayerList> Read(db::Database& db, int16_t layer);

  // The first row after the template with that Obj and Dms (only shown ones
  // when `shownOnly`); 0 when none.
  [[nodiscard]] int16_t Find(int16_t kind, int16_t dms, bool shownOnly) const;

  [[nodiscard]] db::Status SetFlags(int16_t pos, bool dsp, bool fcs);
  // One flag ("Dsp" or "Fcs") of many rows written by one statement; every
  // position is checked first.
  [[nodiscard]] db::Status SetMany(const std::vector<int16_t>& positions, const char* field, bool value);
  [[nodiscard]] db::Status SetFcs(int16_t pos, bool fcs);
  [[nodiscard]] db::Status SetDsp(int16_t pos, bool dsp);

  std::vector<LayerListRow> rows;

 private:
  db::Status Write(int16_t pos, const char* field, bool value);
  db::Database* db_ = nullptr;
  std::string table_;
  // The writes of each flag, prepared at the first: a walk that shows or
  // hides every row of a large list prepares two statements, not one a row.
  std::shared_ptr<db::Query> dspWrite_, fcsWrite_;
};

// The rows of a selection-type table (FcsObj, RetObj, AnsObj) in order.
[[nodiscard]] db::Result<std::vector<FcsObjRow>> SelectionRows(db::Database& db, std::string_view table);

}  // namespace hgn
