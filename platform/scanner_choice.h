#pragma once

/// TARVELO_SSE2_SCANNERS is 1 when the hand-tuned byte scanners use SSE2: on
/// where the compiler offers it, unless the build defines
/// TARVELO_PLAIN_SCANNERS, which selects their plain twins everywhere (the
/// tests run once that way).
#if defined(__SSE2__) && !defined(TARVELO_PLAIN_SCANNERS)
#define TARVELO_SSE2_SCANNERS 1
#else
#define TARVELO_SSE2_SCANNERS 0
#endif
