// The released program's allocator takes its settings from inside the
// program: they hold as it starts, and nothing of them reaches the
// environment of what the program starts.
#include <gtest/gtest.h>

#include <string>

#include <QProcess>
#include <QStringList>

namespace hgn::memory {
namespace {

// A command the program starts (as the print command is started) gets the
// environment the user gave the program, with GLIBC_TUNABLES set or unset;
// the allocator runs with the program's own settings (ordinary pages, freed
// pages given back within 10 s by the allocator's own thread). Run on a probe
// that starts as the released program does, with its allocator, without the
// sanitizers'.
TEST(Allocator, TakesItsSettingsInsideAndWhatTheProgramStartsGetsTheUsersEnvironment) {
  const QString probe = QString::fromLocal8Bit(qgetenv("HGN_DATA_DIR")) + QStringLiteral("/hgn_start_probe");
  for (const char* given : {static_cast<const char*>(nullptr), "", "glibc.malloc.check=0",
                            "glibc.malloc.check=0:glibc.malloc.tcache_count=7"}) {
    SCOPED_TRACE(given != nullptr ? std::string("\"") + given + "\"" : "(unset)");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("GLIBC_TUNABLES"));
    env.remove(QStringLiteral("LD_PRELOAD"));
    env.remove(QStringLiteral("MALLOC_CONF"));
    if (given != nullptr) env.insert(QStringLiteral("GLIBC_TUNABLES"), QString::fromUtf8(given));
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(probe, {});
    ASSERT_TRUE(p.waitForFinished(120000)) << probe.toStdString();
    ASSERT_EQ(p.exitCode(), 0) << "the probe could not read its allocator's settings";
    const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[0].toStdString(), "default 10000 0 disabled true");
    EXPECT_EQ(lines[1].toStdString(), given != nullptr ? given : "(unset)");
  }
}

// Large blocks taken and freed on several threads beside small ones, the
// freed pages handed back: the arena of the large blocks (on large pages)
// and the rest of the heap stay whole.
TEST(Allocator, LargeBlocksTakenFreedAndHandedBackLeaveTheHeapWhole) {
  const QString probe = QString::fromLocal8Bit(qgetenv("HGN_DATA_DIR")) + QStringLiteral("/hgn_start_probe");
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove(QStringLiteral("LD_PRELOAD"));
  env.remove(QStringLiteral("MALLOC_CONF"));
  QProcess p;
  p.setProcessEnvironment(env);
  p.start(probe, {QStringLiteral("large-blocks")});
  ASSERT_TRUE(p.waitForFinished(600000)) << probe.toStdString();
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << "the probe crashed";
  EXPECT_EQ(p.exitCode(), 0);
  EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).toStdString(), "large blocks: 3 rounds\n");
}

}  // namespace
}  // namespace hgn::memory
