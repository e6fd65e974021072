/*
 * Guards a save: a file unchanged since its stamp is written without a question, otherwise the
 * user's answer picks the next step.
 */
#include "projectfile/overwrite_check.h"

namespace hgn {

QString ChangedOnDiskQuestion(const QString& title) {
  return title + QStringLiteral(" は、開いた後または前回保存した後に、ほかのプログラムによって変更されています。") +
         QStringLiteral("\r上書きすると、その変更は失われます。上書きしますか？");
}

OverwriteStep OverwriteCheck(const files::FileStamp& stamp, const QString& path, const QString& title,
                             const std::function<int(const QString&)>& ask) {
  if (!files::ChangedSince(stamp, path)) return OverwriteStep::Write;
  switch (ask(ChangedOnDiskQuestion(title))) {
    case kOverwriteAnswerWrite: return OverwriteStep::Write;
    case kOverwriteAnswerSaveAs: return OverwriteStep::SaveAs;
    // Every answer but 6 and 7 cancels, such as the 2 of a closed box.
    default: return OverwriteStep::Cancel;
  }
}

}  // namespace hgn
