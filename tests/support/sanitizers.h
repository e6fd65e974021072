#pragma once
// HGN_ASAN is 1 in a build with AddressSanitizer, from either compiler: the
// cases that read many large files take fewer of them there.
#if defined(__SANITIZE_ADDRESS__)
#define HGN_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HGN_ASAN 1
#endif
#endif
#ifndef HGN_ASAN
#define HGN_ASAN 0
#endif
