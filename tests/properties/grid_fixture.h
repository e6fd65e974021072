#pragma once

#include <functional>
// A working database with the settings databases of the property grids and
// a recording fake of the window side of the commits.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QString>
#include <QStringList>

#include "model/value_lists.h"
#include "model/work_fixture.h"
#include "properties/commits.h"
#include "properties/grid_settings.h"

namespace hgn::testing {

// Records every window step as a short text, in order.
class RecordingWindow : public CommitWindow {
 public:
  QStringList log;
  std::vector<NumericMoveSpec> moves;
  // What a numeric move does to the stored geometry (nothing: refused).
  std::function<db::Status(const NumericMoveSpec&)> moveHook;
  float reportW = 0, reportH = 0;
  std::vector<std::pair<int32_t, QString>> cells;  // FgValueSet
  std::vector<FcsAdder> adders;
  std::vector<std::pair<int16_t, int16_t>> added;  // kind, dms
  QString docCaption, mainCaption, toolTip;
  int32_t paperW = 420, paperH = 297;
  bool linesShowData = false;  // LineDataErase finds lines
  bool refuseRoad = false;
  QStringList messages;
  std::vector<int32_t> picks;  // ObjListSelect

  void hndFcsDraw() override { log << "FcsDraw"; }
  void hndZmnSet() override { log << "ZmnSet"; }
  void hndZmnFcsSet() override { log << "ZmnFcsSet"; }
  void hndWakuSet() override { log << "WakuSet"; }
  void hndWakuDraw() override { log << "WakuDraw"; }
  void hndFcsSetDraw() override { log << "FcsSetDraw"; }
  void ZumenClear() override { log << "Clear"; }
  void AllDraw() override { log << "AllDraw"; }
  void LayerChange(int16_t) override { log << "LayerChange"; }
  void EButtonReset() override { log << "EButtonReset"; }
  db::Status EraseObject(int16_t, int16_t kind, int16_t dms) override {
    log << QStringLiteral("Erase %1/%2").arg(kind).arg(dms);
    return db::Ok();
  }
  db::Result<bool> LineDataErase(int16_t, int16_t code) override {
    log << QStringLiteral("LineDataErase %1").arg(code);
    return linesShowData;
  }
  db::Status LineDataLayersInvalidate(int16_t, int16_t code) override {
    log << QStringLiteral("LineDataInvalidate %1").arg(code);
    return db::Ok();
  }
  void DocCaptionSet(const QString& t) override { docCaption = t; }
  void MainCaptionSet(const QString& t) override { mainCaption = t; }
  void LayerTabToolTipSet(const QString& t) override { toolTip = t; }
  void FgValueSet(int32_t row, const QString& text) override { cells.push_back({row, text}); }
  db::Status BuildLayerParts(int16_t) override {
    log << "BuildLayerParts";
    return db::Ok();
  }
  db::Status AddToFcs(FcsAdder how, int16_t, int16_t kind, int16_t dms, int16_t) override {
    adders.push_back(how);
    added.push_back({kind, dms});
    return db::Ok();
  }
  db::Status NumericMove(int16_t, UndoRecord&, const NumericMoveSpec& m) override {
    moves.push_back(m);
    return moveHook ? moveHook(m) : db::Ok();
  }
  db::Status ReportTableSizeOf(int16_t dataLayer, int16_t kind, float& w, float& h) override {
    log << QStringLiteral("ReportTableSize %1 %2").arg(dataLayer).arg(kind);
    w = reportW;
    h = reportH;
    return db::Ok();
  }
  db::Status GroundLevelCheck(int16_t layer) override {
    log << QStringLiteral("GroundLevelCheck %1").arg(layer);
    return db::Ok();
  }
  db::Status BuildPictureParts(int16_t dataLayer, int16_t record) override {
    log << QStringLiteral("BuildPictureParts %1 %2").arg(dataLayer).arg(record);
    return db::Ok();
  }
  void PaperSize(int32_t& w, int32_t& h) override {
    w = paperW;
    h = paperH;
  }
  void PaperTurn() override { std::swap(paperW, paperH); }
  db::Result<bool> RoadRefSet(int16_t, UndoRecord&, int16_t, int32_t, int32_t) override { return refuseRoad; }
  void ShowMessage(const QString& t) override { messages << t; }
  db::Status ObjListSelect(int16_t, UndoRecord&, int32_t index) override {
    picks.push_back(index);
    return db::Ok();
  }
  bool Drew() const { return log.contains("AllDraw"); }
};

class GridDb : public WorkDb {
 protected:
  void SetUp() override {
    WorkDb::SetUp();
    settings.Open();
  }
  CommitContext Context(int16_t layer = 1) {
    CommitContext c{work, layer, undo, changed, win, *lists};
    c.objectGrid = &objectGrid;
    return c;
  }
  // The object grid of a page with empty values.
  void ShowPage(const QString& page) {
    auto defs = GridDefRead(fg, page);
    ASSERT_TRUE(defs.ok()) << defs.message().toStdString();
    objectGrid.rows.clear();
    for (const GridDefRow& d : *defs) objectGrid.rows.push_back({d.Str, QString(), QString::number(d.FMT), d.Memo});
  }
  // Makes row `lbRow` of LB(layer) the current object.
  void Current(int16_t lbRow, int16_t edge = 0, int16_t layer = 1) {
    Put("Layer", layer - 1, "NowLB", lbRow);
    Put("Layer", layer - 1, "NowEdg", edge);
  }
  // A typed value of a row of the page shown in `grid`, by caption.
  QString Type(PropertyGrid& grid, const QString& caption, const QString& typed) {
    const int32_t row = grid.RowOf(caption);
    EXPECT_GE(row, 0) << caption.toStdString();
    grid.editorRow = row;
    QString text = typed;
    CommitContext c = Context();
    const db::Status s = FgValueCommit(c, grid, row, text);
    EXPECT_TRUE(s.ok()) << s.message().toStdString();
    return text;
  }
  QString TypeObject(const QString& caption, const QString& typed) { return Type(objectGrid, caption, typed); }

  GridSettings settings;
  db::Database& fg = settings.fg;
  std::unique_ptr<ValueLists>& lists = settings.lists;
  RecordingWindow win;
  UndoRecord undo{};
  bool changed = false;
  PropertyGrid objectGrid;
};

}  // namespace hgn::testing
