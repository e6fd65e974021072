#pragma once
// The object commit of typed geometry values over the edit fixture: a window
// whose numeric moves run through the real selection machinery, recording
// the messages and single cells it was asked to show, and the typing of a
// value into a caption's row, the reads of points and the undo command.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "edit/commit.h"
#include "edit/object_fixture.h"
#include "edit/undo.h"
#include "model/value_lists.h"
#include "properties/commits.h"
#include "properties/geometry_edits.h"
#include "properties/recording_window.h"

namespace hgn::testing {

// Pi to five places, as the expected values of the angle cases use it.
inline constexpr double kPi = 3.14159;

// Numeric moves through the real selection machinery; the messages of the
// moves land with those of the commits.
struct MoveWindow final : RecordingWindow, MessageService {
  db::Database* db = nullptr;
  const ValueListProvider* lists = nullptr;
  int16_t MsgFrm(const QString& t, int16_t) override {
    messages.push_back(t);
    return 1;
  }
  db::Status NumericMove(int16_t layer, UndoRecord& undo, const NumericMoveRequest& m) override {
    return NumericMoveSelection(*db, layer, undo, m, *this, *lists, nullptr);
  }
};

// Window units to real millimetres and back cost a few thousandths.
inline constexpr float kTol = 0.01f;

class TypedEdits : public ObjectDb {
 protected:
  void SetUp() override {
    ObjectDb::SetUp();
    auto l = ValueLists::Open();
    ASSERT_TRUE(l.ok()) << l.message().toStdString();
    lists = std::make_unique<ValueLists>(std::move(l).value());
    win.db = &work;
    win.lists = lists.get();
  }
  // Makes list row lns current with point `edge` and the only selected object.
  void Current(int16_t lns, int16_t edge = 0) {
    ASSERT_TRUE(work.ClearTable("FcsObj").ok());
    Fields("Layer", 0, {{"NowLB", lns}, {"NowEdg", edge}});
    PickListed(lns);
  }
  // The typed text through the object commit; the text the row shows after.
  QString Type(const QString& caption, const QString& typed) {
    changed = false;
    CommitContext c{work, 1, undo, changed, win, *lists};
    QString text = typed;
    const db::Status s = ObjPropertyCommit(c, caption, text);
    EXPECT_TRUE(s.ok()) << s.message().toStdString();
    return text;
  }
  QString Type(const char* caption, const char* typed) {
    return Type(QString::fromUtf8(caption), QString::fromUtf8(typed));
  }
  void ExpectPt(const char* table, int16_t dms, int n, double x, double y, const std::string& what) {
    const std::string p = "Pt(" + std::to_string(n) + ")_";
    EXPECT_NEAR(F(table, dms, p + "X"), x, kTol) << what << " point " << n;
    EXPECT_NEAR(F(table, dms, p + "Y"), y, kTol) << what << " point " << n;
  }
  db::Status Undo() {
    SelectionCommit commit;
    return UndoRedoGeomSwap(work, 1, undo, commit);
  }

  MoveWindow win;
  std::unique_ptr<ValueLists> lists;
  bool changed = false;
};

}  // namespace hgn::testing
