// When the program starts once more to have its heaps on large pages, and
// with what setting: only where the system gives them on request, the library
// knows the request, no memory checker runs it, and nobody has set it already.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include <gnu/libc-version.h>

#include <QProcess>
#include <QStringList>

#include "platform/memory/heap.h"

namespace hgn::memory {
namespace {

constexpr const char* kOnRequest = "always [madvise] never\n";

TEST(LargePages, StartsAgainWithTheRequestAddedToWhatIsSet) {
  struct Case {
    const char* tunables;
    std::optional<std::string> next;
  } cases[] = {
      {nullptr, "glibc.malloc.hugetlb=1"},
      {"", "glibc.malloc.hugetlb=1"},
      {"glibc.malloc.check=3", "glibc.malloc.check=3:glibc.malloc.hugetlb=1"},
      {"glibc.malloc.check=3:glibc.malloc.tcache_count=0",
       "glibc.malloc.check=3:glibc.malloc.tcache_count=0:glibc.malloc.hugetlb=1"},
      // Set by the first start, or by the user either way: never again.
      {"glibc.malloc.hugetlb=1", std::nullopt},
      {"glibc.malloc.hugetlb=0", std::nullopt},
      {"glibc.malloc.check=3:glibc.malloc.hugetlb=2", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tunables != nullptr ? c.tunables : "(unset)");
    EXPECT_EQ(TunablesForLargePages(c.tunables, kOnRequest, nullptr, "2.36"), c.next);
  }
}

TEST(LargePages, RunsOnAsItIsWhereTheRequestChangesNothing) {
  // Large pages for every process, or for none.
  EXPECT_EQ(TunablesForLargePages(nullptr, "[always] madvise never\n", nullptr, "2.36"), std::nullopt);
  EXPECT_EQ(TunablesForLargePages(nullptr, "always madvise [never]\n", nullptr, "2.36"), std::nullopt);
  EXPECT_EQ(TunablesForLargePages(nullptr, "", nullptr, "2.36"), std::nullopt);
  // A library that does not know the request.
  for (const char* version : {"2.34", "2.9", "1.99", "", "x"})
    EXPECT_EQ(TunablesForLargePages(nullptr, kOnRequest, nullptr, version), std::nullopt) << version;
  for (const char* version : {"2.35", "2.40", "3.0", "2.36.1"})
    EXPECT_NE(TunablesForLargePages(nullptr, kOnRequest, nullptr, version), std::nullopt) << version;
  // Under valgrind, whose allocator is preloaded: the new start would leave it.
  EXPECT_EQ(TunablesForLargePages(nullptr, kOnRequest,
                                  "/usr/libexec/valgrind/vgpreload_core-amd64-linux.so:"
                                  "/usr/libexec/valgrind/vgpreload_memcheck-amd64-linux.so",
                                  "2.36"),
            std::nullopt);
  EXPECT_NE(TunablesForLargePages(nullptr, kOnRequest, "/usr/lib/libother.so", "2.36"), std::nullopt);
}

// What the new start is told of the user's setting names it back, set or
// unset, empty or not.
TEST(LargePages, TheUsersSettingIsHandedToTheNewStartAsItWas) {
  for (const std::optional<std::string>& given :
       {std::optional<std::string>(), std::optional<std::string>(""), std::optional<std::string>("glibc.malloc.check=3"),
        std::optional<std::string>("=a:b=c")}) {
    SCOPED_TRACE(given ? "\"" + *given + "\"" : "(unset)");
    EXPECT_EQ(TunablesGiven(TunablesBeforeValue(given)), given);
  }
}

// A command the program starts (as the print command is started) gets the
// environment the user gave the program, whether or not the program started
// again with its own request; the request is taken where the system gives
// large pages on request. Run on a probe that starts as the released program
// does, without the sanitizers' allocator.
TEST(LargePages, WhatTheProgramStartsGetsTheUsersEnvironment) {
  const QString probe = QString::fromLocal8Bit(qgetenv("HGN_DATA_DIR")) + QStringLiteral("/hgn_start_probe");
  std::string mode;
  {
    std::ifstream f("/sys/kernel/mm/transparent_hugepage/enabled");
    mode.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  }
  for (const char* given : {static_cast<const char*>(nullptr), "", "glibc.malloc.check=0",
                            "glibc.malloc.check=0:glibc.malloc.tcache_count=7"}) {
    SCOPED_TRACE(given != nullptr ? std::string("\"") + given + "\"" : "(unset)");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("GLIBC_TUNABLES"));
    env.remove(QStringLiteral("LD_PRELOAD"));
    if (given != nullptr) env.insert(QStringLiteral("GLIBC_TUNABLES"), QString::fromUtf8(given));
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(probe, {});
    ASSERT_TRUE(p.waitForFinished(120000)) << probe.toStdString();
    ASSERT_EQ(p.exitCode(), 0);
    const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 2);
    const bool expected = TunablesForLargePages(given, mode, nullptr, gnu_get_libc_version()).has_value();
    EXPECT_EQ(lines[0] == QStringLiteral("1"), expected) << mode;
    EXPECT_EQ(lines[1].toStdString(), given != nullptr ? given : "(unset)");
  }
}

}  // namespace
}  // namespace hgn::memory
