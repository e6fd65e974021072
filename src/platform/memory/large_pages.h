#pragma once
// The C library's heaps on large (2 MiB) pages where the system gives them on
// request. Opening or editing a large drawing touches tens of thousands of
// fresh 4 KiB pages, and on a virtual machine each first touch costs more than
// the work done on the page: with large pages an open of 4,000 buildings takes
// a good third less time.
//
// The C library takes the request only from its environment as the program
// starts, so the program starts itself once more with it set. Nothing is done
// where the system gives large pages to every process anyway or to none, where
// the request or its opposite is already set, under a memory checker that
// brings its own allocator, or where the library is too old to know it.

#include <optional>
#include <string>
#include <string_view>

namespace hgn::memory {

// The library's setting that asks for large pages.
inline constexpr std::string_view kLargePagesTunable = "glibc.malloc.hugetlb=1";

// The environment's GLIBC_TUNABLES to start again with, or nothing when the
// program runs on as it is. tunables: the variable's value (nullptr when
// unset); pageMode: the contents of the system's transparent_hugepage/enabled
// ("always [madvise] never"); preload: LD_PRELOAD (nullptr when unset);
// libraryVersion: the C library's ("2.36").
std::optional<std::string> TunablesForLargePages(const char* tunables, std::string_view pageMode, const char* preload,
                                                 std::string_view libraryVersion);

// Starts the program again (the same file, the same arguments and process)
// with the large-page request when TunablesForLargePages asks for it; returns
// when it does not, or when the new start fails. SIGTERM and SIGHUP stay
// blocked across the new start until the program catches them.
void StartWithLargePages(char** argv);

}  // namespace hgn::memory
