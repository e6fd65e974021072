/*
 * Keeps its state in public members, so a test can set what the windows read and afterwards check
 * what they asked for. The overrides return references to that state or record the call in it.
 * Question replies must be queued before the action that asks, since nothing here waits for input.
 */
#pragma once
// A stand-in for the program's shared services in the window tests: the
// sheet settings as start-up fills them, the open-window list, and boxes
// that answer from a queue and record what they were asked.

#include <array>
#include <deque>
#include <string>
#include <vector>

#include <QString>

#include "ui/document/shell_services.h"

namespace hgn::testing {

class FakeShell : public ShellServices {
 public:
  FakeShell() {
    sheet.PaperTable = {PaperPair{1189, 841}, {841, 594}, {594, 420}, {420, 297},
                        {297, 210},           {210, 148}, {148, 105}};
    sheet.ZoomSteps = {35, 25, 50, 75, 100, 200, 400, 35};
    sheet.DefaultFont = FontRec{QStringLiteral("ＭＳ Ｐゴシック"), 10.5f, 0, false, false};
  }

  SheetSettings& Sheet() override { return sheet; }
  const SysMetricsRec& SysMetrics() const override { return metrics; }
  const std::vector<int16_t>& DocOrder() const override { return order; }
  // Slot 0 is skipped by the search and by each insert, so the leading 0 stays in front. With {0,
  // 2, 3}, op 1 on 3 gives {0, 3, 2}; ops 1 and 2 ignore a number not listed.
  void DocOrderSet(int16_t op, int16_t n) override {
    auto it = std::find(order.begin() + 1, order.end(), n);
    if (op == 0) order.insert(order.begin() + 1, n);
    if (op == 1 && it != order.end()) {
      order.erase(it);
      order.insert(order.begin() + 1, n);
    }
    if (op == 2 && it != order.end()) order.erase(it);
  }
  // Increments before returning, so the first number handed out is 2.
  int16_t NextDocNumber() override { return ++counter; }
  bool TakeKeepMaximized() override { return false; }
  int16_t MsgShow(const QString& text, int16_t) override {
    messages.push_back(text);
    return kAnswerNo;
  }
  int16_t ShowQuestionBox(const QString& text, int16_t, const QString&) override {
    questions.push_back(text);
    // An empty queue answers cancel, so an unexpected question still returns and stays recorded.
    if (answers.empty()) return kAnswerCancel;
    const int16_t a = answers.front();
    answers.pop_front();
    return a;
  }
  const std::array<QString, 4>& MRUList() const override { return mruList; }
  // Only records the name; the list returned by MRUList stays as the test set it.
  void MRUAdd(const QString& name) override { mru.push_back(name); }
  void MRUDel(const QString& name) override { mruDeleted.push_back(name); }
  void MRUSave() override { ++mruSaves; }

  SheetSettings sheet;
  SysMetricsRec metrics;
  std::vector<int16_t> order{0};
  int16_t counter = 1;
  std::vector<QString> messages;
  std::vector<QString> questions;
  std::deque<int16_t> answers;
  std::vector<QString> mru;
  std::array<QString, 4> mruList;
  std::vector<QString> mruDeleted;
  int mruSaves = 0;
};

}  // namespace hgn::testing
