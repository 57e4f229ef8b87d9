// Whether this test program runs under the address sanitizer, for GCC and clang alike.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define AEROTRACK_TESTS_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define AEROTRACK_TESTS_UNDER_ASAN 1
#endif
#endif

namespace testing_support {

// GCC says so with __SANITIZE_ADDRESS__, clang only through __has_feature.
#ifdef AEROTRACK_TESTS_UNDER_ASAN
inline constexpr bool kUnderAddressSanitizer = true;
#else
inline constexpr bool kUnderAddressSanitizer = false;
#endif

}  // namespace testing_support
