#pragma once
// ROPEWICK_HAS_LSAN is 1 in a build under AddressSanitizer (whose leak check
// runs at exit): tests that start SDL's video skip there, because the system
// libraries it loads leave allocations and threads behind.

#if defined(__SANITIZE_ADDRESS__)
#define ROPEWICK_HAS_LSAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ROPEWICK_HAS_LSAN 1
#endif
#endif
