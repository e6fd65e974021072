// The commit context of the panels' edits in the active drawing window, and
// the program's message for a commit that failed.
#pragma once

#include "platform/db/db.h"
#include "properties/commits.h"
#include "ui/document/doc_commit_window.h"
#include "ui/document/doc_window.h"

namespace hgn {

// The commit context of the active window, DBChanged carried back on close.
class DocCommit {
 public:
  DocCommit(GRPFrm& doc, DocFrame& frame, const ValueListProvider& lists, PropertyGrid* objectGrid)
      : doc_(doc), win_(doc, frame, lists, &changed_, objectGrid), changed_(doc.DBChanged()),
        c_{doc.WorkDB(), doc.nowLayer(), doc.UndoRec(), changed_, win_, lists, objectGrid} {}
  ~DocCommit() { doc_.SetDBChanged(changed_); }
  DocCommit(const DocCommit&) = delete;
  DocCommit& operator=(const DocCommit&) = delete;
  CommitContext& operator*() { return c_; }

 private:
  GRPFrm& doc_;
  DocCommitWindow win_;
  bool changed_;
  CommitContext c_;
};

inline void ReportFailure(ShellServices& shell, const db::Status& s) {
  if (!s.ok()) shell.MsgShow(db::kUnexpectedError, kMsgError);
}

}  // namespace hgn
