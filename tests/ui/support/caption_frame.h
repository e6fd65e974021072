#pragma once
// The main window as a drawing window sees it, with panels that do nothing
// and the main window's caption kept.

#include <QString>

#include "ui/document/doc_window.h"

namespace hgn::testing {

class CaptionFrame : public DocFrame {
 public:
  MainPanels& Panels() override { return panels; }
  void SetMainCaption(const QString& text) override { caption = text; }
  GRPFrm* DocByNumber(int16_t) override { return nullptr; }
  void MainTakeFocus() override {}
  MainPanels panels;
  QString caption;
};

}  // namespace hgn::testing
