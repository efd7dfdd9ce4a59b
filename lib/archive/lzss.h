// The LZSS coder of the block archive.
//
// Stream format: groups of one flag byte followed by up to eight items. Bit i
// of the flag byte (least significant first) describes item i: 1, a literal
// byte; 0, a match of two bytes A and B with length (A >> 4) + 2 (2 to 17)
// and ring position ((A & 0x0F) << 8) | B (0 to 4,095). Encoder and decoder
// keep a ring of 4,096 bytes, zeroed at the start, with a write index that
// starts at 1; every output byte is also stored at the write index, which
// then advances modulo 4,096. A match copies its bytes from the ring starting
// at its position. A stream carries no length: the reader knows how many
// bytes it stands for.
//
// Every decoding function takes the size of its input and never reads past
// it, and never writes more than the count it was asked for.
#pragma once

#include <cstdint>

#define LZSS_RING_SIZE 4096        // bytes of history
#define LZSS_LOOKAHEAD 17          // longest match, and the encoder's look-ahead
#define LZSS_MIN_MATCH 2           // shortest match written as a match item
#define LZSS_RING_START 1          // first write index of the ring
// The longest input LzssEncode takes (its output then still fits an int32).
#define LZSS_MAX_INPUT 0x70000000

// Compresses length bytes of input with the greedy method (longest match
// found in a binary search tree over the ring positions; on equal lengths the
// match met later in the tree descent wins). The output must hold
// 2 x length bytes (length + (length + 7) / 8 at most are written). Returns the
// compressed length: 0 for a length of 0 or less (or above LZSS_MAX_INPUT),
// nothing written then. Re-entrant.
int32_t LzssEncode(const void *input, void *output, int32_t length);

// Decodes count bytes from a stream of streamSize bytes into output. Returns
// the number of stream bytes consumed, or -1 when the stream ended before
// count bytes came out (the bytes that did come out are in output; nothing
// past output + count is ever written). Starts a fresh ring, unless the
// previous call of this module was a successful LzssSkip: then it continues
// from where the skip stopped, and stream must point at the skip's returned
// position (streamSize counting from there).
int32_t LzssDecode(const void *stream, int32_t streamSize, void *output, int32_t count);

// Decodes count bytes of a stream into the ring only and keeps the decoder's
// state (write index, flag byte and bit, and a match cut by the count), so
// that the next LzssDecode continues at that uncompressed offset. Returns the
// position in the stream where decoding goes on, or -1 when the stream ended
// first (nothing is kept then). Main thread: the kept state is the module's.
int32_t LzssSkip(const void *stream, int32_t streamSize, int32_t count);

// The number of bytes the stream of streamSize bytes decodes to, counting
// stops at limit: a reader checks a stream with it before it touches its
// destination. An item cut by the end of the stream counts for nothing.
// Re-entrant.
int32_t LzssMeasureOutput(const void *stream, int32_t streamSize, int32_t limit);
