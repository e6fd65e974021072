// When the program starts once more to have its heaps on large pages, and
// with what setting: only where the system gives them on request, the library
// knows the request, no memory checker runs it, and nobody has set it already.
#include <gtest/gtest.h>

#include <optional>
#include <string>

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

}  // namespace
}  // namespace hgn::memory
