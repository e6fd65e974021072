#include <QApplication>

#include "app/end_signals.h"
#include "app/settings.h"
#include "app/startup.h"
#include "platform/memory/heap.h"

int main(int argc, char* argv[]) {
  // The first 64 MB of the heap touched in the background (the allocator
  // keeps what is freed, heap.cpp): a drawing of 4,000 buildings opens into
  // about that much.
  hgn::memory::PrepareHeap(std::size_t{64} << 20);
  // A logout may come at any moment: from here on it ends the program as the
  // program ends it, never the system's default.
  hgn::EndSignals::Catch();
  QApplication app(argc, argv);
  QApplication::setOrganizationName(hgn::kOrganizationName);
  QApplication::setApplicationName(hgn::kApplicationName);
  return hgn::RunProgram(app);
}
