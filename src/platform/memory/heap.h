#pragma once
// The program's heap made ready for large drawings as the program starts.
// Opening or editing a large drawing takes tens of megabytes of memory the
// process has never touched, and on a virtual machine the first touch of a
// page costs more than the work done on it.
//
// The released program's allocator is jemalloc, with its settings compiled
// in (heap.cpp): its memory on large (2 MiB) pages where the system gives
// them on request (a 4 KiB page costs about as much to take as a large one),
// and the pages it has freed kept for the next use instead of handed back.
// The settings live inside the program: nothing of them reaches the
// environment of what the program starts.
//
// Then the first tens of megabytes of the heap are taken and touched in the
// background while the user picks a drawing, so that its open finds them
// ready.

#include <cstddef>

namespace hgn::memory {

// The allocator's settings as the program compiles them in.
extern const char* const kAllocatorSettings;

// Makes `bytes` of the calling thread's heap ready for use in the background:
// takes them as blocks at once, has a thread of its own touch every page of
// them (the system gives each page its memory then) and give them back. The
// heap keeps them, so the drawings the program opens next find their memory
// there instead of waiting for it page by page.
void PrepareHeap(std::size_t bytes);

}  // namespace hgn::memory
