// A program that starts as the released program does, with its allocator and
// that allocator's compiled-in settings (built without the sanitizers, whose
// allocator would stand in its place), then starts a command the way the
// print command is started and writes out what that command's environment
// holds.
//   start_probe  ->  "<thp> <dirty decay> <muzzy decay> <metadata thp> <background thread>\n<the command's
//                     GLIBC_TUNABLES or (unset)>\n"
#include <cstdio>
#include <cstring>

#include <jemalloc/jemalloc.h>

#include <QCoreApplication>
#include <QProcess>

int main(int argc, char* argv[]) {
  // The settings the allocator took as the process started.
  const char* thp = "?";
  const char* metadata = "?";
  ssize_t dirty = 0;
  ssize_t muzzy = 0;
  bool background = false;
  std::size_t n = sizeof thp;
  if (mallctl("opt.thp", &thp, &n, nullptr, 0) != 0) return 3;
  n = sizeof metadata;
  if (mallctl("opt.metadata_thp", &metadata, &n, nullptr, 0) != 0) return 3;
  n = sizeof dirty;
  if (mallctl("opt.dirty_decay_ms", &dirty, &n, nullptr, 0) != 0) return 3;
  n = sizeof muzzy;
  if (mallctl("opt.muzzy_decay_ms", &muzzy, &n, nullptr, 0) != 0) return 3;
  // Whether the thread that gives freed pages back runs (it starts with the
  // first use of the heap).
  n = sizeof background;
  if (mallctl("background_thread", &background, &n, nullptr, 0) != 0) return 3;
  QCoreApplication app(argc, argv);
  QProcess command;
  command.start(QStringLiteral("/bin/sh"),
                {QStringLiteral("-c"), QStringLiteral("printf '%s' \"${GLIBC_TUNABLES-(unset)}\"")});
  if (!command.waitForFinished(60000)) return 2;
  std::printf("%s %zd %zd %s %s\n%s\n", thp, dirty, muzzy, metadata, background ? "true" : "false",
              command.readAllStandardOutput().constData());
  return 0;
}
