#pragma once
// Saving over a window's own project file that something else has written
// since the window read or last saved it: the user is asked before that
// other save is lost.

#include <functional>

#include <QString>

#include "platform/files/file_io.h"

namespace hgn {

// The answers of the question box that asks: "上書き保存(&O)" 6,
// "別名で保存(&A)" 7, "ｷｬﾝｾﾙ" (or the box closed) 2.
inline constexpr int kOverwriteAnswerWrite = 6;
inline constexpr int kOverwriteAnswerSaveAs = 7;

// The question for the file named title.
QString ChangedOnDiskQuestion(const QString& title);

enum class OverwriteStep { Write, SaveAs, Cancel };

// Write when the file at path is still as stamp knows it (or gone, or the
// window knows no file); else asks, with ask given the question's text and
// returning its answer: Write, SaveAs (the save-as path follows) or Cancel.
OverwriteStep OverwriteCheck(const files::FileStamp& stamp, const QString& path, const QString& title,
                             const std::function<int(const QString&)>& ask);

}  // namespace hgn
