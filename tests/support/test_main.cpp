// Test entry point: one QApplication for the whole run (offscreen platform,
// 96 dpi, scale factor 1 are set by CTest), so that fonts, images and widgets
// behave as in the program.
#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
  if (qgetenv("QT_FONT_DPI").isEmpty()) qputenv("QT_FONT_DPI", "96");
  if (qgetenv("QT_SCALE_FACTOR").isEmpty()) qputenv("QT_SCALE_FACTOR", "1");
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
