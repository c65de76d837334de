#pragma once

// Which sanitizer a build runs under, for the few places that must know: the
// pools that hand every object a heap block of its own, the leak checks told
// what they must not report, tests of heap figures. gcc says it with
// __SANITIZE_ADDRESS__/__SANITIZE_THREAD__, clang only through
// __has_feature; each of QF_ADDRESS_SANITIZER and QF_THREAD_SANITIZER is 1 or 0.

#if defined(__SANITIZE_ADDRESS__)
#define QF_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QF_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef QF_ADDRESS_SANITIZER
#define QF_ADDRESS_SANITIZER 0
#endif

#if defined(__SANITIZE_THREAD__)
#define QF_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define QF_THREAD_SANITIZER 1
#endif
#endif
#ifndef QF_THREAD_SANITIZER
#define QF_THREAD_SANITIZER 0
#endif
