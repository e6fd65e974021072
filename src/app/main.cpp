#include <cstdio>

#include <QApplication>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setOrganizationName(QStringLiteral("Hikagenomics"));
  QApplication::setApplicationName(QStringLiteral("Hikagenomics"));
  std::puts("Hikagenomics: the drawing windows are not built yet; nothing to show.");
  return 0;
}
