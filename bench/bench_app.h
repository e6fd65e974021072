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
  static QApplication app(argc, argv);
}

}  // namespace hgn::bench
