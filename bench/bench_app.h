#pragma once
// The one application object of the benchmark process: a QApplication on the
// offscreen platform, so that both the painting benchmarks and those driving
// the program's main window can run without a display.

#include <QApplication>

namespace hgn::bench {

inline void EnsureApp() {
  static int argc = 1;
  static char name[] = "hgn_bench";
  static char* argv[] = {name, nullptr};
  if (QCoreApplication::instance() != nullptr) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Never destroyed: the main window of the program benchmarks lives to the
  // end of the process, and an application object destroyed among the exit
  // handlers would take its windows down after Qt's thread data is gone.
  new QApplication(argc, argv);
}

}  // namespace hgn::bench
