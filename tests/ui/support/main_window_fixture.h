#pragma once
// A main window of its own for each test, over the fake shell: created
// offscreen at 1000 x 700 and shown, closed and deleted after the test, the
// conversion state put back as it was.

#include <gtest/gtest.h>

#include "geometry/coords.h"
#include "ui/document/doc_window.h"
#include "ui/mainwindow/main_window.h"
#include "ui/support/fake_shell.h"

namespace hgn::testing {

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = Conv();
    QString error;
    main = FrmMDI::Create(shell, error);
    ASSERT_NE(main, nullptr) << error.toStdString();
    main->resize(1000, 700);
    main->show();
  }
  void TearDown() override {
    if (main != nullptr) {
      main->close();
      delete main;
    }
    Conv() = saved_;
  }

  FakeShell shell;
  FrmMDI* main = nullptr;
  ConvState saved_;
};

}  // namespace hgn::testing
