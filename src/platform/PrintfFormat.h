#pragma once

// Marks a printf-style function for the compiler's format checks. On mingw, plain
// "printf" would check against the system C library's formats, which lack %zu; the
// build selects the C99 formats at run time, so the checks must use them too.
#if defined(__MINGW32__)
#define PARCELWRIGHT_PRINTF(formatIndex, firstArgument) __attribute__((format(gnu_printf, formatIndex, firstArgument)))
#else
#define PARCELWRIGHT_PRINTF(formatIndex, firstArgument) __attribute__((format(printf, formatIndex, firstArgument)))
#endif
