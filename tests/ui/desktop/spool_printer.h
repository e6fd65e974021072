#pragma once
// This machine's printer for a window test: a queue named "office" that takes
// each job's file into a folder (job1.pdf, job2.pdf, ...); the printer seam
// is put back when the queue goes.

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "dialogs/print_dialog.h"

namespace hgn::testing {

class SpoolPrinter {
 public:
  SpoolPrinter() : saved_(PrinterSeamRef()) {
    PrinterSeamRef().DefaultName = [] { return QStringLiteral("office"); };
    PrinterSeamRef().Deliver = [this](const QString&, const QString& pdf, const QString&) {
      ++jobs;
      return QFile::copy(pdf, Job(jobs));
    };
  }
  ~SpoolPrinter() { PrinterSeamRef() = saved_; }
  SpoolPrinter(const SpoolPrinter&) = delete;
  SpoolPrinter& operator=(const SpoolPrinter&) = delete;

  // The file of job n (from 1), there once the job was delivered.
  [[nodiscard]] QString Job(int n) const { return spool_.filePath(QStringLiteral("job%1.pdf").arg(n)); }
  [[nodiscard]] bool Printed(int n = 1) const { return QFileInfo(Job(n)).size() > 0; }
  int jobs = 0;

 private:
  QTemporaryDir spool_;
  PrinterSeam saved_;
};

}  // namespace hgn::testing
