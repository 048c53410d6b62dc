#pragma once
// Which sanitizer instruments this build: GCC says so with a macro, clang through __has_feature.

#if defined(__SANITIZE_ADDRESS__)
#define ORVAN_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVAN_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(__SANITIZE_THREAD__)
#define ORVAN_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ORVAN_THREAD_SANITIZER 1
#endif
#endif
