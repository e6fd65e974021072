// A program that starts as the program does, without the sanitizers' own
// allocator (so that it really starts again for large pages where the system
// gives them on request), then starts a command the way the print command is
// started and writes out what that command's environment holds.
//   start_probe  ->  "<request taken>\n<the command's GLIBC_TUNABLES or (unset)>\n"
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include <QCoreApplication>
#include <QProcess>

#include "platform/memory/heap.h"

int main(int argc, char* argv[]) {
  hgn::memory::StartWithLargePages(argv);
  // The environment the process was started with (the new start's, when it
  // started again): the request, if it was taken.
  std::ifstream f("/proc/self/environ", std::ios::binary);
  const std::string started((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  const bool taken = started.find(hgn::memory::kLargePagesTunable) != std::string::npos;
  QCoreApplication app(argc, argv);
  QProcess command;
  command.start(QStringLiteral("/bin/sh"),
                {QStringLiteral("-c"), QStringLiteral("printf '%s' \"${GLIBC_TUNABLES-(unset)}\"")});
  if (!command.waitForFinished(60000)) return 2;
  std::printf("%d\n%s\n", taken ? 1 : 0, command.readAllStandardOutput().constData());
  return 0;
}
