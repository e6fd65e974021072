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

using Fields = std::initializer_list<std::pair<const char*, db::Value>>;

// A new object of the kind on the layer with the fields, listed in LB(layer).
inline void AddObject(db::Database& work, int16_t kind, const QString& name, Fields fields, int16_t layer = 1) {
  auto t = work.OpenTable(std::string(KindTableName(kind)));
  ASSERT_TRUE(t.ok());
  auto id = ObjRowDuplicate(*t, layer, 0, 1);
  ASSERT_TRUE(id.ok()) << id.message().toStdString();
  ASSERT_TRUE(t->Write({{"ObjName", name}, {"Disp", true}}).ok());
  for (const auto& [f, v] : fields) ASSERT_TRUE(t->Write(f, v).ok()) << f;
  auto lb = work.OpenTable(LBTable(layer));
  ASSERT_TRUE(lb.ok());
  ASSERT_TRUE(lb->Append({{"Obj", kind}, {"Dms", *id}, {"Fcs", false}, {"Dsp", true}}).ok());
}

}  // namespace hgn::testing
