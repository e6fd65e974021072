#pragma once
// A parameter dialog's host that records what the dialog asks of the active
// drawing window: the messages it shows and the operations it calls, with a
// hook that reads the dialog's values at the call, as the window does.

#include <functional>
#include <set>
#include <vector>

#include <QString>

#include "dialogs/param_dialog.h"

namespace hgn::testing {

class RecordingHost : public ParamDialogHost {
 public:
  int16_t DlgMsgShow(const QString& text, int16_t /*kind*/, const QString& caption) override {
    messages.push_back(text);
    captions.push_back(caption);
    return 6;
  }
  bool AskActive(const QString& operation, int16_t n) override {
    const QString call = Name(operation, n);
    calls.push_back(call);
    if (onCall) onCall(call);
    return refused.count(call) > 0;
  }
  void RunActive(const QString& operation, int16_t n) override {
    const QString call = Name(operation, n);
    calls.push_back(call);
    if (onCall) onCall(call);
  }

  static QString Name(const QString& operation, int16_t n) { return QStringLiteral("%1(%2)").arg(operation).arg(n); }

  std::vector<QString> messages;
  std::vector<QString> captions;
  std::vector<QString> calls;
  std::set<QString> refused;  // the checks that refuse, as "ArrangeCheck(1)"
  std::function<void(const QString&)> onCall;
};

}  // namespace hgn::testing
