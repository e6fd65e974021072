#pragma once
// A working database made from HGNstd.dat like a drawing window's, with a few
// calls to put objects, list rows, member lists and selection rows into it.

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include <QString>

#include "geometry/point.h"
#include "model/object_list.h"
#include "model/pick_state.h"
#include "model/rowaccess.h"
#include "model/tables.h"
#include "platform/db/db.h"

namespace hgn::testing {

class WorkDb : public ::testing::Test {
 protected:
  void SetUp() override {
    auto d = db::Database::CopyOfTemplate(db::DataFilePath(QStringLiteral("HGNstd.dat")));
    ASSERT_TRUE(d.ok()) << d.message().toStdString();
    work = std::move(d).value();
    ObjList() = ObjListState{};
    Pick() = PickState{};
  }
  void TearDown() override {
    ObjList() = ObjListState{};
    Pick() = PickState{};
  }

  db::Recordset Open(const std::string& table) {
    auto rs = work.OpenTable(table);
    EXPECT_TRUE(rs.ok()) << table << ": " << rs.message().toStdString();
    return rs.ok() ? std::move(rs).value() : db::Recordset();
  }

  // A new object: a copy of the kind table's row 0 on the layer, with the
  // name, number and live flag, and its row appended to LB(layer) (not
  // selected). Returns {position in the kind table, position in LB(layer)}.
  std::pair<int16_t, int16_t> Add(int16_t kind, int16_t layer, const QString& name = QStringLiteral("x"),
                                  int16_t number = 0, bool live = true) {
    db::Recordset t = Open(std::string(KindTableName(kind)));
    auto id = ObjRowDuplicate(t, layer, 0, number);
    EXPECT_TRUE(id.ok()) << id.message().toStdString();
    EXPECT_TRUE(t.Write({{"ObjName", name}, {"Disp", live}}).ok());
    const int16_t lns = ListAppend(layer, kind, *id, live);
    return {*id, lns};
  }

  // Appends {kind, dms, Fcs False, Dsp live} to LB(layer); returns its position.
  int16_t ListAppend(int16_t layer, int16_t kind, int16_t dms, bool live, bool fcs = false) {
    db::Recordset lb = Open(LBTable(layer));
    EXPECT_TRUE(lb.Append({{"Obj", kind}, {"Dms", dms}, {"Fcs", fcs}, {"Dsp", live}}).ok());
    return static_cast<int16_t>(lb.RecordCount().value() - 1);
  }

  // Creates the member list of a path (kind 4) or solid (kind 8) with rows {Obj, Dms, Disp}.
  struct MemberRow {
    int16_t Obj;
    int16_t Dms;
    bool Disp = true;
  };
  void Members(int16_t ownerKind, int16_t k, std::initializer_list<MemberRow> rows) {
    const std::string name = ownerKind == kKindPath ? PListTable(k) : SListTable(k);
    if (!work.TableExists(name)) {
      ASSERT_TRUE(WorkTableCreate(work, name, "List").ok());
    }
    db::Recordset rs = Open(name);
    for (const MemberRow& r : rows) ASSERT_TRUE(rs.Append({{"Obj", r.Obj}, {"Dms", r.Dms}, {"Disp", r.Disp}}).ok());
  }

  // Sets one field of the row at a position.
  void Put(const std::string& table, int64_t pos, const std::string& field, const db::Value& v) {
    db::Recordset rs = Open(table);
    ASSERT_TRUE(rs.MoveTo(pos).ok());
    db::Status s = rs.Write(field, v);
    ASSERT_TRUE(s.ok()) << s.message().toStdString();
  }

  // One field of the row at a position.
  db::Value Get(const std::string& table, int64_t pos, const std::string& field) {
    db::Recordset rs = Open(table);
    EXPECT_TRUE(rs.MoveTo(pos).ok());
    auto v = rs.Get(field);
    EXPECT_TRUE(v.ok()) << table << "." << field << ": " << v.message().toStdString();
    return v.ok() ? *v : db::Value();
  }
  bool Flag(const std::string& table, int64_t pos, const std::string& field) {
    return db::ToBool(Get(table, pos, field)).value_or(false);
  }
  int64_t Int(const std::string& table, int64_t pos, const std::string& field) {
    return db::ToInt64(Get(table, pos, field)).value_or(-99999);
  }

  int64_t Count(const std::string& table) {
    db::Recordset rs = Open(table);
    return rs.RecordCount().value_or(-1);
  }

  // Appends a selection row naming an object.
  void Select(int16_t kind, int16_t dms, int16_t lns, PointXY pt1 = {}) {
    db::Recordset sel = Open("FcsObj");
    std::array<PointXY, 4> pts{pt1, {}, {}, {}};
    ASSERT_TRUE(AddFcsRow(sel, kind, dms, lns, 0, pts, {}).ok());
  }

  // One row in each of the four selection copies of the measurement lines.
  void FillCopies(const char* prefix) {
    for (std::string_view s : kMeasureLineSuffixes) {
      db::Recordset rs = Open(db::Name(prefix, s));
      ASSERT_TRUE(rs.Append({{"Pt(1)_X", 1.0f}, {"Pt(1)_Y", 2.0f}, {"Pt(2)_X", 3.0f}, {"Pt(2)_Y", 4.0f}}).ok());
    }
  }
  int64_t CopyRows(const char* prefix) {
    int64_t n = 0;
    for (std::string_view s : kMeasureLineSuffixes) n += Count(db::Name(prefix, s));
    return n;
  }

  db::Database work;
};

// Expects a result to be ok and gives its value.
template <class T>
T Ok(db::Result<T> r) {
  EXPECT_TRUE(r.ok()) << r.message().toStdString();
  return r.ok() ? std::move(r).value() : T{};
}

}  // namespace hgn::testing
