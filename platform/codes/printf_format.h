#pragma once

/// Marks a function whose argument `formatAt` is a printf format, checked
/// against the arguments from `firstAt` on. MinGW's plain `printf` archetype is
/// the host C library's, which knows no %zu; the program's formatting is the
/// standard one on every host.
#if defined(__MINGW32__)
#define PRINTF_FORMAT(formatAt, firstAt) \
  __attribute__((format(gnu_printf, formatAt, firstAt)))
#else
#define PRINTF_FORMAT(formatAt, firstAt) \
  __attribute__((format(printf, formatAt, firstAt)))
#endif
