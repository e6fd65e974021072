#include <malloc.h>

#include <QApplication>

#include "app/end_signals.h"
#include "app/settings.h"
#include "app/startup.h"
#include "platform/memory/heap.h"

int main(int argc, char* argv[]) {
  // First of all, before anything is allocated to speak of: the heaps on
  // large pages (the program may start once more here for that).
  hgn::memory::StartWithLargePages(argv);
  // Memory the program frees stays with it for its next use instead of going
  // back to the system: an edit of a large drawing makes and drops rows by
  // the megabyte, and a page the process touches for the first time costs
  // far more than the work done on it (tens of microseconds on a virtual
  // machine). Blocks up to 32 MB come from the heap, which keeps up to
  // 512 MB free at its top.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 512 << 20);
  // The first 64 MB of it touched in the background: a drawing of 4,000
  // buildings opens into about that much.
  hgn::memory::PrepareHeap(std::size_t{64} << 20);
  // A logout may come at any moment: from here on it ends the program as the
  // program ends it, never the system's default.
  hgn::EndSignals::Catch();
  QApplication app(argc, argv);
  QApplication::setOrganizationName(hgn::kOrganizationName);
  QApplication::setApplicationName(hgn::kApplicationName);
  return hgn::RunProgram(app);
}
