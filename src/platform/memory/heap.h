#pragma once
// The program's heap made ready for large drawings as the program starts.
// Opening or editing a large drawing takes tens of megabytes of memory the
// process has never touched, and on a virtual machine the first touch of a
// page costs more than the work done on it.
//
// The C library's heaps go on large (2 MiB) pages where the system gives them
// on request: a 4 KiB page costs about as much to take as a large one. The
// library takes the request only from its environment as the program starts,
// so the program starts itself once more with it set. Nothing is done where
// the system gives large pages to every process anyway or to none, where the
// request or its opposite is already set, under a memory checker that brings
// its own allocator, or where the library is too old to know it.
//
// Then the first tens of megabytes of the heap are taken and touched in the
// background while the user picks a drawing, so that its open finds them
// ready.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace hgn::memory {

// The library's setting that asks for large pages.
inline constexpr std::string_view kLargePagesTunable = "glibc.malloc.hugetlb=1";

// Set for the new start only: what GLIBC_TUNABLES was before the request was
// added, so that the new start gives it back to its environment at once (the
// library has read the request by then). Its value is "=" and the value the
// user gave, or "-" where it was unset.
inline constexpr const char* kTunablesBefore = "HGN_GLIBC_TUNABLES_BEFORE";
std::string TunablesBeforeValue(const std::optional<std::string>& tunables);
// The user's GLIBC_TUNABLES that such a value names (nothing: unset).
std::optional<std::string> TunablesGiven(std::string_view before);

// The environment's GLIBC_TUNABLES to start again with, or nothing when the
// program runs on as it is. tunables: the variable's value (nullptr when
// unset); pageMode: the contents of the system's transparent_hugepage/enabled
// ("always [madvise] never"); preload: LD_PRELOAD (nullptr when unset);
// libraryVersion: the C library's ("2.36").
std::optional<std::string> TunablesForLargePages(const char* tunables, std::string_view pageMode, const char* preload,
                                                 std::string_view libraryVersion);

// Starts the program again (the same file, the same arguments and process)
// with the large-page request when TunablesForLargePages asks for it; returns
// when it does not, or when the new start fails. The signals that end the
// program (kEndingSignals) stay blocked across the new start until the
// program catches them. In the new start it gives the environment back as the
// user set it, so nothing the program starts inherits the request.
void StartWithLargePages(char** argv);

// Makes `bytes` of the calling thread's heap ready for use in the background:
// takes them as blocks at once, has a thread of its own touch every page of
// them (the system gives each page its memory then) and give them back. The
// heap keeps them (see main), so the drawings the program opens next find
// their memory there instead of waiting for it page by page.
void PrepareHeap(std::size_t bytes);

}  // namespace hgn::memory
