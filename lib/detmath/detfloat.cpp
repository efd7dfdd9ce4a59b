// The SSE floating-point state every machine runs game logic under.
#include "lib/detmath/detmath.h"

#include "platform/os/osassert.h"

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#endif

// Round to nearest (bits 13-14 clear), every exception masked (bits 7-12),
// no flush to zero (bit 15) and no denormals-are-zero (bit 6), flags clear.
static const uint32_t _detStandardCsr = 0x1F80;
// The control bits (everything but the six exception flags).
static const uint32_t _detControlMask = 0xFFC0;

void DetSetFloatState(void)
{
#if defined(__x86_64__) || defined(__i386__)
    _mm_setcsr(_detStandardCsr);
#ifndef NDEBUG
    GASSERT_MSG(DetFloatStateIsStandard(), "the SSE control register did not take the standard state");
#endif
#endif
}

int32_t DetFloatStateIsStandard(void)
{
#if defined(__x86_64__) || defined(__i386__)
    return (_mm_getcsr() & _detControlMask) == _detStandardCsr;
#else
    return 1;
#endif
}
