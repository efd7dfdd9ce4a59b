#include "lib/archive/lzss.h"

#include <bit>
#include <cstring>

namespace {

constexpr int32_t N = LZSS_RING_SIZE;
constexpr int32_t F = LZSS_LOOKAHEAD;
constexpr int32_t NIL = N;              // "no node" in the search tree
constexpr int32_t RING_MASK = N - 1;

static_assert((N & (N - 1)) == 0, "the ring size is a power of two");
static_assert(F - LZSS_MIN_MATCH <= 15, "a match length fits its four bits");

// ---------------------------------------------------------------------------
// Encoder: a binary search tree over the ring positions. Node p stands for
// the F bytes that start at ring position p. Nodes N + 1 .. N + 256 are the
// roots, one per first byte (only their right child is used). The ring has
// F - 1 bytes more than N, a copy of its first F - 1 bytes, so that a string
// that wraps can be compared without masking.
// ---------------------------------------------------------------------------

struct LzssTree_t {
    uint8_t text[N + F - 1];
    int16_t lson[N + 1];
    int16_t rson[N + 257];
    int16_t dad[N + 1];
    int32_t matchPosition;
    int32_t matchLength;
};

void _LzssTreeInit(LzssTree_t *t)
{
    std::memset(t->text, 0, sizeof(t->text));
    for (int32_t i = N + 1; i <= N + 256; i++)
        t->rson[i] = (int16_t)NIL;
    for (int32_t i = 0; i < N; i++)
        t->dad[i] = (int16_t)NIL;
}

// Stores one byte in the ring (and in the copy of its start).
inline void _LzssTreeStore(LzssTree_t *t, int32_t pos, uint8_t c)
{
    t->text[pos] = c;
    if (pos < F - 1)
        t->text[pos + N] = c;
}

// The index (1 .. F - 1) of the first byte after the first in which the two
// strings of F bytes differ; F when they are equal. Bytes 1 .. 16 are
// compared as two little-endian words: the lowest differing byte is the first.
inline int32_t _LzssFirstDifference(const uint8_t *a, const uint8_t *b)
{
    static_assert(F == 17, "two words cover bytes 1 .. F - 1");
    uint64_t x, y;
    std::memcpy(&x, a + 1, 8);
    std::memcpy(&y, b + 1, 8);
    if (x != y)
        return 1 + std::countr_zero(x ^ y) / 8;
    std::memcpy(&x, a + 9, 8);
    std::memcpy(&y, b + 9, 8);
    if (x != y)
        return 9 + std::countr_zero(x ^ y) / 8;
    return F;
}

// Inserts the string at r and leaves the longest match with a string of the
// tree in matchPosition / matchLength. A string equal over all F bytes takes
// the old node's place, so the tree never holds two equal strings.
void _LzssTreeInsert(LzssTree_t *t, int32_t r)
{
    const uint8_t *key = &t->text[r];
    int32_t cmp = 1;
    int32_t p = N + 1 + key[0];
    t->rson[r] = t->lson[r] = (int16_t)NIL;
    t->matchLength = 0;
    for (;;) {
        if (cmp >= 0) {
            if (t->rson[p] != NIL) {
                p = t->rson[p];
            } else {
                t->rson[p] = (int16_t)r;
                t->dad[r] = (int16_t)p;
                return;
            }
        } else {
            if (t->lson[p] != NIL) {
                p = t->lson[p];
            } else {
                t->lson[p] = (int16_t)r;
                t->dad[r] = (int16_t)p;
                return;
            }
        }
        int32_t i = _LzssFirstDifference(key, &t->text[p]);
        cmp = i < F ? (int32_t)key[i] - (int32_t)t->text[p + i] : 0;
        // On equal lengths the node met later in the descent wins.
        if (i >= t->matchLength) {
            t->matchPosition = p;
            t->matchLength = i;
            if (i >= F)
                break;
        }
    }
    // r replaces p.
    t->dad[r] = t->dad[p];
    t->lson[r] = t->lson[p];
    t->rson[r] = t->rson[p];
    t->dad[t->lson[p]] = (int16_t)r;
    t->dad[t->rson[p]] = (int16_t)r;
    if (t->rson[t->dad[p]] == p)
        t->rson[t->dad[p]] = (int16_t)r;
    else
        t->lson[t->dad[p]] = (int16_t)r;
    t->dad[p] = (int16_t)NIL;
}

// Removes node p (nothing when it is not in the tree).
void _LzssTreeDelete(LzssTree_t *t, int32_t p)
{
    if (t->dad[p] == NIL)
        return;
    int32_t q;
    if (t->rson[p] == NIL) {
        q = t->lson[p];
    } else if (t->lson[p] == NIL) {
        q = t->rson[p];
    } else {
        q = t->lson[p];
        if (t->rson[q] != NIL) {
            do {
                q = t->rson[q];
            } while (t->rson[q] != NIL);
            t->rson[t->dad[q]] = t->lson[q];
            t->dad[t->lson[q]] = t->dad[q];
            t->lson[q] = t->lson[p];
            t->dad[t->lson[p]] = (int16_t)q;
        }
        t->rson[q] = t->rson[p];
        t->dad[t->rson[p]] = (int16_t)q;
    }
    t->dad[q] = t->dad[p];
    if (t->rson[t->dad[p]] == p)
        t->rson[t->dad[p]] = (int16_t)q;
    else
        t->lson[t->dad[p]] = (int16_t)q;
    t->dad[p] = (int16_t)NIL;
}

// ---------------------------------------------------------------------------
// Decoder
// ---------------------------------------------------------------------------

struct LzssDecoder_t {
    uint8_t ring[N];
    int32_t writeIndex;
    uint32_t flags;          // the current flag byte, shifted to the next item
    int32_t itemsLeft;       // items of the current group still to come
    int32_t matchPosition;   // ring position of a match in progress
    int32_t matchLeft;       // bytes of that match still to copy
};

void _LzssDecoderInit(LzssDecoder_t *d)
{
    std::memset(d->ring, 0, sizeof(d->ring));
    d->writeIndex = LZSS_RING_START;
    d->flags = 0;
    d->itemsLeft = 0;
    d->matchPosition = 0;
    d->matchLeft = 0;
}

// Decodes count bytes (into output when it is not NULL). Returns the stream
// bytes consumed, or -1 when the stream ends first.
int32_t _LzssDecoderRun(LzssDecoder_t *d, const uint8_t *stream, int32_t streamSize,
                        uint8_t *output, int32_t count)
{
    int32_t in = 0;
    int32_t out = 0;
    while (out < count) {
        if (d->matchLeft > 0) {
            int32_t n = d->matchLeft < count - out ? d->matchLeft : count - out;
            for (int32_t k = 0; k < n; k++) {
                uint8_t c = d->ring[d->matchPosition];
                d->matchPosition = (d->matchPosition + 1) & RING_MASK;
                d->ring[d->writeIndex] = c;
                d->writeIndex = (d->writeIndex + 1) & RING_MASK;
                if (output != nullptr)
                    output[out] = c;
                out++;
            }
            d->matchLeft -= n;
            continue;
        }
        if (d->itemsLeft == 0) {
            if (in >= streamSize)
                return -1;
            d->flags = stream[in++];
            d->itemsLeft = 8;
        }
        if (d->flags & 1) {
            if (in >= streamSize)
                return -1;
            uint8_t c = stream[in++];
            d->ring[d->writeIndex] = c;
            d->writeIndex = (d->writeIndex + 1) & RING_MASK;
            if (output != nullptr)
                output[out] = c;
            out++;
        } else {
            if (streamSize - in < 2)
                return -1;
            uint32_t a = stream[in];
            uint32_t b = stream[in + 1];
            in += 2;
            d->matchPosition = (int32_t)(((a & 0x0F) << 8) | b);
            d->matchLeft = (int32_t)(a >> 4) + LZSS_MIN_MATCH;
        }
        d->flags >>= 1;
        d->itemsLeft--;
    }
    return in;
}

// The state a skip leaves for the next decode.
LzssDecoder_t _lzssResume;
int _lzssResumePending;

}  // namespace

int32_t LzssEncode(const void *input, void *output, int32_t length)
{
    if (input == nullptr || output == nullptr || length <= 0 || length > LZSS_MAX_INPUT)
        return 0;
    const uint8_t *src = (const uint8_t *)input;
    uint8_t *dst = (uint8_t *)output;
    LzssTree_t tree;
    _LzssTreeInit(&tree);

    int32_t r = LZSS_RING_START;
    int32_t s = (r + F) & RING_MASK;   // the position F ahead of r
    int32_t len = 0;                   // bytes in the look-ahead
    int32_t inPos = 0;
    while (len < F && inPos < length)
        _LzssTreeStore(&tree, r + len++, src[inPos++]);
    _LzssTreeInsert(&tree, r);

    uint8_t group[1 + 8 * 2];
    int32_t groupFill = 1;
    uint32_t mask = 1;
    int32_t outPos = 0;
    group[0] = 0;
    do {
        if (tree.matchLength > len)
            tree.matchLength = len;
        if (tree.matchLength < LZSS_MIN_MATCH) {
            tree.matchLength = 1;
            group[0] |= (uint8_t)mask;
            group[groupFill++] = tree.text[r];
        } else {
            group[groupFill++] = (uint8_t)(((tree.matchLength - LZSS_MIN_MATCH) << 4) |
                                           ((tree.matchPosition >> 8) & 0x0F));
            group[groupFill++] = (uint8_t)(tree.matchPosition & 0xFF);
        }
        mask <<= 1;
        if (mask == 0x100) {
            std::memcpy(dst + outPos, group, (size_t)groupFill);
            outPos += groupFill;
            group[0] = 0;
            groupFill = 1;
            mask = 1;
        }
        int32_t covered = tree.matchLength;
        int32_t i = 0;
        for (; i < covered && inPos < length; i++) {
            _LzssTreeDelete(&tree, s);
            _LzssTreeStore(&tree, s, src[inPos++]);
            s = (s + 1) & RING_MASK;
            r = (r + 1) & RING_MASK;
            _LzssTreeInsert(&tree, r);
        }
        // The input is used up: the look-ahead shrinks.
        for (; i < covered; i++) {
            _LzssTreeDelete(&tree, s);
            s = (s + 1) & RING_MASK;
            r = (r + 1) & RING_MASK;
            if (--len > 0)
                _LzssTreeInsert(&tree, r);
        }
    } while (len > 0);
    if (groupFill > 1) {
        std::memcpy(dst + outPos, group, (size_t)groupFill);
        outPos += groupFill;
    }
    return outPos;
}

int32_t LzssDecode(const void *stream, int32_t streamSize, void *output, int32_t count)
{
    LzssDecoder_t decoder;
    if (_lzssResumePending) {
        decoder = _lzssResume;
        _lzssResumePending = 0;
    } else {
        _LzssDecoderInit(&decoder);
    }
    if (count <= 0)
        return 0;
    if (output == nullptr || (stream == nullptr && streamSize > 0))
        return -1;
    if (streamSize < 0)
        streamSize = 0;
    return _LzssDecoderRun(&decoder, (const uint8_t *)stream, streamSize, (uint8_t *)output, count);
}

int32_t LzssSkip(const void *stream, int32_t streamSize, int32_t count)
{
    _lzssResumePending = 0;
    _LzssDecoderInit(&_lzssResume);
    if (count < 0 || (stream == nullptr && streamSize > 0))
        return -1;
    if (streamSize < 0)
        streamSize = 0;
    int32_t pos = _LzssDecoderRun(&_lzssResume, (const uint8_t *)stream, streamSize, nullptr, count);
    if (pos < 0)
        return -1;
    _lzssResumePending = 1;
    return pos;
}

int32_t LzssMeasureOutput(const void *stream, int32_t streamSize, int32_t limit)
{
    if (stream == nullptr || streamSize <= 0 || limit <= 0)
        return 0;
    const uint8_t *bytes = (const uint8_t *)stream;
    int64_t out = 0;
    int32_t in = 0;
    while (in < streamSize && out < limit) {
        uint32_t flags = bytes[in++];
        for (int32_t item = 0; item < 8 && out < limit; item++, flags >>= 1) {
            if (flags & 1) {
                if (in >= streamSize)
                    return (int32_t)out;
                in++;
                out++;
            } else {
                if (streamSize - in < 2)
                    return (int32_t)out;
                out += (bytes[in] >> 4) + LZSS_MIN_MATCH;
                in += 2;
            }
        }
    }
    return out < limit ? (int32_t)out : limit;
}
