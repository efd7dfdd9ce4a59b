#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "lib/archive/lzss.h"

namespace {

typedef std::vector<uint8_t> Bytes;

enum ContentKind {
    CONTENT_RANDOM,        // incompressible
    CONTENT_TEXT,          // words, spaces and line ends
    CONTENT_ZERO,
    CONTENT_RUNS,          // runs of one byte of random lengths
    CONTENT_FAR_REPEAT,    // a random stretch repeated near the edge of the ring
};

const char *const _kindNames[] = {"random", "text", "zero", "runs", "far-repeat"};

Bytes MakeContent(int kind, size_t size, uint32_t seed)
{
    std::mt19937 rng(seed);
    Bytes out;
    out.reserve(size);
    static const char *const words[] = {"star", "system", "empire", "fleet", "colony", "the",
                                        "of", "research", "morale", "trade", "route", "and"};
    switch (kind) {
    case CONTENT_RANDOM:
        while (out.size() < size)
            out.push_back((uint8_t)rng());
        break;
    case CONTENT_TEXT:
        while (out.size() < size) {
            const char *w = words[rng() % 12];
            for (const char *c = w; *c && out.size() < size; c++)
                out.push_back((uint8_t)*c);
            if (out.size() < size)
                out.push_back(rng() % 9 == 0 ? '\n' : ' ');
        }
        break;
    case CONTENT_ZERO:
        out.assign(size, 0);
        break;
    case CONTENT_RUNS:
        while (out.size() < size) {
            uint8_t b = (uint8_t)rng();
            size_t run = 1 + rng() % 40;
            for (size_t i = 0; i < run && out.size() < size; i++)
                out.push_back(b);
        }
        break;
    case CONTENT_FAR_REPEAT: {
        // A random stretch, then copies of it 4,070 to 4,100 bytes further
        // on: the matches worth taking lie at the edge of the ring.
        Bytes stretch(64);
        for (auto &b : stretch)
            b = (uint8_t)rng();
        while (out.size() < size) {
            size_t gap = 4070 + rng() % 31;
            size_t start = out.size();
            for (size_t i = 0; i < stretch.size() && out.size() < size; i++)
                out.push_back(stretch[i]);
            while (out.size() < start + gap && out.size() < size)
                out.push_back((uint8_t)rng());
        }
        break;
    }
    }
    return out;
}

Bytes Encode(const Bytes &in)
{
    Bytes out(2 * in.size() + 1, 0);
    int32_t n = LzssEncode(in.data(), out.data(), (int32_t)in.size());
    EXPECT_GE(n, 0);
    out.resize((size_t)n);
    return out;
}

// The decoded bytes of a whole stream, into a buffer of exactly count bytes.
Bytes Decode(const Bytes &stream, size_t count, int32_t *consumed)
{
    Bytes out(count, 0xEE);
    *consumed = LzssDecode(stream.data(), (int32_t)stream.size(), out.data(), (int32_t)count);
    return out;
}

// Walks a stream as the format defines it and checks that every match takes
// its first byte from output already written (the ring's write index starts
// at 1, so ring position p lies (writeIndex - p) mod 4096 bytes back, or a
// whole ring back when that is 0).
void ExpectMatchesReferToWrittenBytes(const Bytes &stream, size_t total, const char *what)
{
    size_t in = 0;
    int64_t written = 0;
    while (in < stream.size() && written < (int64_t)total) {
        uint32_t flags = stream[in++];
        for (int item = 0; item < 8 && in < stream.size(); item++, flags >>= 1) {
            if (flags & 1) {
                in++;
                written++;
                continue;
            }
            ASSERT_LT(in + 1, stream.size()) << what;
            uint32_t a = stream[in];
            uint32_t b = stream[in + 1];
            in += 2;
            int64_t position = (int64_t)(((a & 0x0F) << 8) | b);
            int64_t writeIndex = (LZSS_RING_START + written) % LZSS_RING_SIZE;
            int64_t back = (writeIndex - position + LZSS_RING_SIZE) % LZSS_RING_SIZE;
            if (back == 0)
                back = LZSS_RING_SIZE;
            ASSERT_GE(written - back, 0) << what << ": match at output " << written
                                         << " reaches before the start";
            written += (a >> 4) + LZSS_MIN_MATCH;
        }
    }
    EXPECT_EQ(written, (int64_t)total) << what;
    EXPECT_EQ(in, stream.size()) << what;
}

TEST(LzssEncode, OneByteGivesAFlagByteAndTheByte)
{
    uint8_t in = 0x7B;
    uint8_t out[4] = {0xCC, 0xCC, 0xCC, 0xCC};
    ASSERT_EQ(LzssEncode(&in, out, 1), 2);
    EXPECT_EQ(out[0], 0x01);
    EXPECT_EQ(out[1], 0x7B);
    EXPECT_EQ(out[2], 0xCC);
}

TEST(LzssEncode, NothingGivesNothing)
{
    uint8_t out[2] = {0xCC, 0xCC};
    EXPECT_EQ(LzssEncode("x", out, 0), 0);
    EXPECT_EQ(LzssEncode("x", out, -5), 0);
    EXPECT_EQ(out[0], 0xCC);
}

TEST(LzssEncode, HundredEqualBytesTakeLongestMatches)
{
    Bytes in(100, 'x');
    Bytes stream = Encode(in);
    // One literal, five matches of 17 and one of the last 14 bytes: one
    // group of seven items.
    ASSERT_EQ(stream.size(), 14u);
    EXPECT_EQ(stream[0], 0x01);   // only item 0 is a literal
    EXPECT_EQ(stream[1], 'x');
    EXPECT_EQ(stream[2], 0xF0);   // length 17 at ring position 1 ...
    EXPECT_EQ(stream[3], 0x01);
    EXPECT_EQ(stream[4], 0xF0);   // ... then at 18, the latest copy
    EXPECT_EQ(stream[5], 0x12);
    EXPECT_EQ(stream[12] >> 4, 14 - LZSS_MIN_MATCH);
    int32_t consumed;
    EXPECT_EQ(Decode(stream, 100, &consumed), in);
    EXPECT_EQ(consumed, 14);
}

TEST(LzssEncode, OnEqualLengthsTheLaterNodeWins)
{
    // At "abZ" the tree holds "abX..." (ring 1) and, as its right child,
    // "abY..." (ring 4): both match two bytes, and the one met later in the
    // descent is taken.
    const char *in = "abXabYabZ";
    uint8_t out[18];
    ASSERT_EQ(LzssEncode(in, out, 9), 10);
    const uint8_t expected[10] = {0x57, 'a', 'b', 'X', 0x00, 0x01, 'Y', 0x00, 0x04, 'Z'};
    EXPECT_EQ(Bytes(out, out + 10), Bytes(expected, expected + 10));
}

TEST(Lzss, RoundTripsEveryKindAndSize)
{
    const size_t sizes[] = {1, 2, 16, 17, 18, 4095, 4096, 4097, 100 * 1024};
    for (int kind = CONTENT_RANDOM; kind <= CONTENT_FAR_REPEAT; kind++) {
        for (size_t size : sizes) {
            std::string what = std::string(_kindNames[kind]) + " " + std::to_string(size);
            Bytes in = MakeContent(kind, size, (uint32_t)(kind * 1000 + size));
            Bytes stream = Encode(in);
            EXPECT_LE(stream.size(), size + (size + 7) / 8) << what;
            EXPECT_EQ(LzssMeasureOutput(stream.data(), (int32_t)stream.size(), 0x7FFFFFFF),
                      (int32_t)size)
                << what;
            int32_t consumed;
            Bytes out = Decode(stream, size, &consumed);
            EXPECT_EQ(consumed, (int32_t)stream.size()) << what;
            EXPECT_TRUE(out == in) << what;
            ExpectMatchesReferToWrittenBytes(stream, size, what.c_str());
        }
    }
}

TEST(Lzss, CompressibleContentShrinks)
{
    struct Case {
        int kind;
        size_t maxStream;
    } cases[] = {
        {CONTENT_ZERO, 100 * 1024 / 7},       // 17 bytes per 2 + a flag bit
        {CONTENT_RUNS, 100 * 1024 / 3},
        {CONTENT_TEXT, 100 * 1024 / 2},
    };
    for (const Case &c : cases) {
        Bytes stream = Encode(MakeContent(c.kind, 100 * 1024, 7));
        EXPECT_LT(stream.size(), c.maxStream) << _kindNames[c.kind];
    }
}

TEST(LzssDecode, StopsAtTheEndOfItsInput)
{
    Bytes in = MakeContent(CONTENT_TEXT, 700, 3);
    Bytes stream = Encode(in);
    for (size_t cut = 0; cut < stream.size(); cut++) {
        // The prefix alone in a buffer of its size: reading past it is caught
        // by the sanitizer build.
        Bytes prefix(stream.begin(), stream.begin() + (long)cut);
        Bytes out(in.size() + 8, 0xEE);
        int32_t r = LzssDecode(prefix.data(), (int32_t)prefix.size(), out.data(), (int32_t)in.size());
        EXPECT_EQ(r, -1) << "cut " << cut;
        int32_t produced = LzssMeasureOutput(prefix.data(), (int32_t)prefix.size(), (int32_t)in.size());
        ASSERT_LT(produced, (int32_t)in.size()) << "cut " << cut;
        EXPECT_TRUE(std::equal(in.begin(), in.begin() + produced, out.begin())) << "cut " << cut;
        for (size_t i = in.size(); i < out.size(); i++)
            ASSERT_EQ(out[i], 0xEE) << "cut " << cut;
    }
}

TEST(LzssDecode, NeverWritesPastTheCount)
{
    Bytes in = MakeContent(CONTENT_RUNS, 3000, 5);
    Bytes stream = Encode(in);
    for (int32_t count : {0, 1, 2, 16, 17, 18, 999, 2999}) {
        Bytes out((size_t)count + 32, 0xEE);
        int32_t r = LzssDecode(stream.data(), (int32_t)stream.size(), out.data(), count);
        EXPECT_GE(r, 0) << count;
        EXPECT_LE(r, (int32_t)stream.size()) << count;
        EXPECT_TRUE(std::equal(in.begin(), in.begin() + count, out.begin())) << count;
        for (size_t i = (size_t)count; i < out.size(); i++)
            ASSERT_EQ(out[i], 0xEE) << count;
    }
    // Arbitrary bytes as a stream: whatever they say, nothing past the count
    // is written and nothing past the input is read.
    std::mt19937 rng(11);
    for (int round = 0; round < 300; round++) {
        Bytes garbage(1 + rng() % 200);
        for (auto &b : garbage)
            b = (uint8_t)rng();
        int32_t count = (int32_t)(rng() % 2000);
        Bytes out((size_t)count + 16, 0xEE);
        int32_t r = LzssDecode(garbage.data(), (int32_t)garbage.size(), out.data(), count);
        EXPECT_LE(r, (int32_t)garbage.size());
        int32_t described = LzssMeasureOutput(garbage.data(), (int32_t)garbage.size(), count);
        EXPECT_EQ(r >= 0, described == count) << round;
        for (size_t i = (size_t)count; i < out.size(); i++)
            ASSERT_EQ(out[i], 0xEE) << round;
    }
}

TEST(LzssDecode, RingStartsZeroedOnEveryCall)
{
    // Fill the decoder's ring with other bytes first.
    Bytes noise = MakeContent(CONTENT_RANDOM, 5000, 9);
    Bytes noiseStream = Encode(noise);
    int32_t consumed;
    Decode(noiseStream, noise.size(), &consumed);
    // A match of 5 from ring position 0x080, which this stream never wrote.
    const Bytes stream = {0x00, 0x30, 0x80};
    Bytes out = Decode(stream, 5, &consumed);
    EXPECT_EQ(consumed, 3);
    EXPECT_EQ(out, Bytes(5, 0));
}

TEST(LzssSkip, ThenDecodeGivesEverySlice)
{
    // Repeats of a short phrase: most offsets fall inside a match.
    std::string phrase = "fleet of the empire, ";
    Bytes in;
    for (int i = 0; i < 40; i++)
        in.insert(in.end(), phrase.begin(), phrase.end());
    Bytes random = MakeContent(CONTENT_RANDOM, 50, 4);
    in.insert(in.end(), random.begin(), random.end());
    Bytes stream = Encode(in);
    for (size_t offset = 0; offset <= in.size(); offset++) {
        size_t count = std::min<size_t>(37, in.size() - offset);
        int32_t pos = LzssSkip(stream.data(), (int32_t)stream.size(), (int32_t)offset);
        ASSERT_GE(pos, 0) << offset;
        Bytes out(count + 4, 0xEE);
        int32_t r = LzssDecode(stream.data() + pos, (int32_t)stream.size() - pos, out.data(), (int32_t)count);
        ASSERT_GE(r, 0) << offset;
        EXPECT_TRUE(std::equal(in.begin() + (long)offset, in.begin() + (long)(offset + count), out.begin()))
            << "offset " << offset;
        EXPECT_EQ(out[count], 0xEE) << offset;
    }
}

TEST(LzssSkip, PastTheEndFailsAndKeepsNothing)
{
    Bytes in = MakeContent(CONTENT_TEXT, 300, 2);
    Bytes stream = Encode(in);
    EXPECT_EQ(LzssSkip(stream.data(), (int32_t)stream.size(), 301), -1);
    // The next decode starts at the beginning of its stream again.
    int32_t consumed;
    EXPECT_EQ(Decode(stream, in.size(), &consumed), in);
    EXPECT_EQ(consumed, (int32_t)stream.size());
}

TEST(LzssMeasureOutput, CountsWholeItemsUpToTheLimit)
{
    struct Case {
        Bytes stream;
        int32_t limit;
        int32_t expected;
    } cases[] = {
        {{}, 100, 0},
        {{0x00}, 100, 0},                       // a flag byte alone
        {{0x00, 0xF0}, 100, 0},                 // a match missing its second byte
        {{0x00, 0xF0, 0x01}, 100, 17},
        {{0x00, 0xF0, 0x01}, 5, 5},
        {{0x03, 'a', 'b', 0x00, 0x01}, 100, 4},  // two literals and a match of 2
        {{0x03, 'a'}, 100, 1},                  // the second literal is missing
        {{0xFF, 1, 2, 3, 4, 5, 6, 7, 8, 0x01, 9}, 100, 9},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LzssMeasureOutput(c.stream.data(), (int32_t)c.stream.size(), c.limit), c.expected);
}

}  // namespace
