#pragma once
// Objects written straight into a working database for the panel tests: a
// new row of a kind table with its name and fields, listed on a layer.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

#include "model/kind_rows.h"
#include "model/rowaccess.h"
#include "model/tables.h"
#include "platform/db/db.h"

namespace hgn::testing {

using ObjectFields = std::initializer_list<std::pair<const char*, db::Value>>;

// A new shown object of the kind on the layer with the fields, listed in
// LB(layer): its position in the kind table and its list row ({0, 0} when it
// could not be written, with the test failed).
inline std::pair<int16_t, int16_t> AddListedObject(db::Database& work, int16_t kind, const QString& name,
                                                   ObjectFields fields, int16_t layer = 1) {
  auto t = work.OpenTable(std::string(KindTableName(kind)));
  EXPECT_TRUE(t.ok());
  if (!t.ok()) return {0, 0};
  auto id = ObjRowDuplicate(*t, layer, 0, 1);
  EXPECT_TRUE(id.ok()) << id.message().toStdString();
  if (!id.ok()) return {0, 0};
  EXPECT_TRUE(t->Write({{"ObjName", name}, {"Disp", true}}).ok());
  for (const auto& [f, v] : fields) EXPECT_TRUE(t->Write(f, v).ok()) << f;
  auto lb = work.OpenTable(LBTable(layer));
  EXPECT_TRUE(lb.ok());
  if (!lb.ok()) return {0, 0};
  EXPECT_TRUE(lb->Append({{"Obj", kind}, {"Dms", *id}, {"Fcs", false}, {"Dsp", true}}).ok());
  return {*id, static_cast<int16_t>(lb->RecordCount().value() - 1)};
}

// The same, for tests that need neither number.
inline void AddObject(db::Database& work, int16_t kind, const QString& name, ObjectFields fields, int16_t layer = 1) {
  (void)AddListedObject(work, kind, name, fields, layer);
}

}  // namespace hgn::testing
