#include <QApplication>

#include "app/settings.h"
#include "app/startup.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setOrganizationName(hgn::kOrganizationName);
  QApplication::setApplicationName(hgn::kApplicationName);
  return hgn::RunProgram(app);
}
