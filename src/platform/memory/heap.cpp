// The released program's allocator is jemalloc (linked into the program
// alone; the sanitizer builds keep their own allocator and nothing reads
// this there). It reads its settings from this symbol as it starts, before
// main, so that nothing of them reaches the environment of what the program
// starts:
// - the heap on the system's ordinary pages: a large page is cleared whole
//   at its first touch, which costs a small drawing more than the drawing's
//   own work;
// - pages freed and left unused for some seconds handed back to the system
//   by a thread of the allocator's own, so that the memory of a closed or
//   emptied drawing goes back while the program stays idle.
extern "C" {
extern const char* malloc_conf;
const char* malloc_conf = "thp:default,metadata_thp:disabled,dirty_decay_ms:10000,muzzy_decay_ms:0,"
                          "background_thread:true,max_background_threads:1";
}
