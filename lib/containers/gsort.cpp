#include "lib/containers/gsort.h"

#include <cstdint>
#include <cstring>

#include "platform/heap/heap.h"
#include "platform/os/osassert.h"

// Runs of this many elements are sorted by insertion before the merging.
#define GSORT_RUN 8
// Merge buffers up to this size live on the stack.
#define GSORT_STACK_BYTES 4096

namespace {

struct _GSortPlain_t {
    GSortCompareFunc_t compare;
    int operator()(const void *a, const void *b) const { return compare(a, b); }
};

struct _GSortWithCtx_t {
    GSortCompareCtxFunc_t compare;
    void *ctx;
    int operator()(const void *a, const void *b) const { return compare(a, b, ctx); }
};

}  // namespace

// Fixed is the element size when known at compile time (0: size is used), so
// small elements move as plain loads and stores.
template <size_t Fixed>
static void _GSortSwap(char *a, char *b, size_t size)
{
    if constexpr (Fixed != 0) {
        unsigned char tmp[Fixed];
        memcpy(tmp, a, Fixed);
        memcpy(a, b, Fixed);
        memcpy(b, tmp, Fixed);
        return;
    }
    unsigned char tmp[64];
    while (size > 0) {
        size_t n = size < sizeof(tmp) ? size : sizeof(tmp);
        memcpy(tmp, a, n);
        memcpy(a, b, n);
        memcpy(b, tmp, n);
        a += n;
        b += n;
        size -= n;
    }
}

// Reverses elements [lo, hi).
template <size_t Fixed>
static void _GSortReverse(char *base, size_t lo, size_t hi, size_t size)
{
    while (lo + 1 < hi) {
        hi--;
        _GSortSwap<Fixed>(base + lo * size, base + hi * size, size);
        lo++;
    }
}

// Exchanges the blocks [lo, mid) and [mid, hi) in place.
template <size_t Fixed>
static void _GSortRotate(char *base, size_t lo, size_t mid, size_t hi, size_t size)
{
    _GSortReverse<Fixed>(base, lo, mid, size);
    _GSortReverse<Fixed>(base, mid, hi, size);
    _GSortReverse<Fixed>(base, lo, hi, size);
}

template <size_t Fixed, class Cmp>
static void _GSortInsertion(char *base, size_t lo, size_t hi, size_t size, const Cmp &cmp)
{
    if (Fixed != 0)
        size = Fixed;
    for (size_t i = lo + 1; i < hi; i++) {
        for (size_t j = i; j > lo; j--) {
            char *a = base + (j - 1) * size;
            char *b = a + size;
            if (cmp(a, b) <= 0)
                break;
            _GSortSwap<Fixed>(a, b, size);
        }
    }
}

// Merges the sorted runs [lo, mid) and [mid, hi) through a copy of the left
// run. The right element goes first only when compare(left, right) > 0.
template <size_t Fixed, class Cmp>
static void _GSortMergeBuffered(char *base, size_t lo, size_t mid, size_t hi, size_t size,
                                char *buffer, const Cmp &cmp)
{
    if (Fixed != 0)
        size = Fixed;
    size_t leftCount = mid - lo;
    memcpy(buffer, base + lo * size, leftCount * size);
    size_t i = 0, j = mid, k = lo;
    // k < j while left elements remain, so the copies never overlap.
    while (i < leftCount && j < hi) {
        if (cmp(buffer + i * size, base + j * size) > 0) {
            memcpy(base + k * size, base + j * size, size);
            j++;
        } else {
            memcpy(base + k * size, buffer + i * size, size);
            i++;
        }
        k++;
    }
    memcpy(base + k * size, buffer + i * size, (leftCount - i) * size);
}

// The same merge without a buffer: it asks the very same questions in the
// same order, so it yields the same result, moving each stretch of right
// elements that goes before the current left element by one rotation.
template <size_t Fixed, class Cmp>
static void _GSortMergeInPlace(char *base, size_t lo, size_t mid, size_t hi, size_t size,
                               const Cmp &cmp)
{
    if (Fixed != 0)
        size = Fixed;
    size_t i = lo, m = mid;
    while (i < m && m < hi) {
        if (cmp(base + i * size, base + m * size) > 0) {
            size_t j = m + 1;
            while (j < hi && cmp(base + i * size, base + j * size) > 0)
                j++;
            _GSortRotate<Fixed>(base, i, m, j, size);
            i += j - m;
            m = j;
            if (m >= hi)
                break;
            // The last question (element i against element m) was answered
            // "left first": element i is placed.
        }
        i++;
    }
}

template <size_t Fixed, class Cmp>
static void _GSortRunSized(char *base, size_t count, size_t size, const Cmp &cmp)
{
    if (Fixed != 0)
        size = Fixed;
    for (size_t lo = 0; lo < count; lo += GSORT_RUN) {
        size_t hi = count - lo > GSORT_RUN ? lo + GSORT_RUN : count;
        _GSortInsertion<Fixed>(base, lo, hi, size, cmp);
    }
    if (count <= GSORT_RUN)
        return;

    // The widest left run of the last pass sets the buffer size.
    size_t widest = GSORT_RUN;
    while (widest < count - widest)
        widest *= 2;
    alignas(16) char stackBuffer[GSORT_STACK_BYTES];
    char *buffer = NULL;
    char *heapBuffer = NULL;
    if (widest <= GSORT_STACK_BYTES / size) {
        buffer = stackBuffer;
    } else {
        heapBuffer = (char *)HeapGeneralAlloc(widest * size);
        buffer = heapBuffer;   // NULL: merge in place, same result, slower
    }

    for (size_t width = GSORT_RUN; width < count; width *= 2) {
        for (size_t lo = 0; lo < count && count - lo > width; lo += 2 * width) {
            size_t mid = lo + width;
            size_t hi = count - mid > width ? mid + width : count;
            // Runs already in order need no merge.
            if (cmp(base + (mid - 1) * size, base + mid * size) <= 0)
                continue;
            if (buffer != NULL)
                _GSortMergeBuffered<Fixed>(base, lo, mid, hi, size, buffer, cmp);
            else
                _GSortMergeInPlace<Fixed>(base, lo, mid, hi, size, cmp);
        }
        if (width > count / 2)
            break;
    }
    if (heapBuffer != NULL)
        HeapGeneralFree(heapBuffer);
}

template <class Cmp>
static void _GSortRun(void *basePtr, size_t count, size_t size, const Cmp &cmp)
{
    if (count < 2 || size == 0)
        return;
    if (!GASSERT(basePtr != NULL))
        return;
    if (!GASSERT(count <= SIZE_MAX / size))
        return;
    char *base = (char *)basePtr;
    // The same algorithm for every size: only the moves differ.
    switch (size) {
    case 4:
        _GSortRunSized<4>(base, count, size, cmp);
        break;
    case 8:
        _GSortRunSized<8>(base, count, size, cmp);
        break;
    case 16:
        _GSortRunSized<16>(base, count, size, cmp);
        break;
    default:
        _GSortRunSized<0>(base, count, size, cmp);
        break;
    }
}

void GSort(void *base, size_t count, size_t size, GSortCompareFunc_t compare)
{
    if (count < 2 || size == 0)
        return;
    if (!GASSERT(compare != NULL))
        return;
    _GSortRun(base, count, size, _GSortPlain_t{compare});
}

void GSortCtx(void *base, size_t count, size_t size, GSortCompareCtxFunc_t compare, void *ctx)
{
    if (count < 2 || size == 0)
        return;
    if (!GASSERT(compare != NULL))
        return;
    _GSortRun(base, count, size, _GSortWithCtx_t{compare, ctx});
}
