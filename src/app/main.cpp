#include <QApplication>

#include "app/end_signals.h"
#include "app/settings.h"
#include "app/startup.h"

int main(int argc, char* argv[]) {
  // A logout may come at any moment: from here on it ends the program as the
  // program ends it, never the system's default.
  hgn::EndSignals::Catch();
  QApplication app(argc, argv);
  QApplication::setOrganizationName(hgn::kOrganizationName);
  QApplication::setApplicationName(hgn::kApplicationName);
  return hgn::RunProgram(app);
}
