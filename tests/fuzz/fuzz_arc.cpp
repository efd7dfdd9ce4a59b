// The block archive and its LZSS coder on arbitrary input.
//
// The input becomes a saved-game file: it is opened for reading and every
// block its directory lists is read whole, part by part and as a range into
// buffers of exactly their stated sizes, then loaded and released. The same
// bytes then serve as an LZSS stream for the decoder and as input for an
// encode and decode round trip. Any crash, sanitizer report, failed
// assertion or broken promise of the coder is a finding.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "lib/archive/arc.h"
#include "lib/archive/lzss.h"
#include "platform/os/osassert.h"
#include "platform/os/osbytes.h"

namespace {

// Larger blocks are not read: 16 MB is far above any saved-game block.
constexpr int32_t FUZZ_MAX_BLOCK = 16 * 1024 * 1024;
constexpr int32_t FUZZ_MAX_ENTRIES = 256;
constexpr int32_t FUZZ_MAX_PARTS = 64;

char _fuzzPath[64];

int _FuzzAssertHandler(const char *file, int line, const char *text)
{
    // Damaged input must never reach an assertion.
    std::fprintf(stderr, "assertion reached: %s:%d %s\n", file ? file : "?", line, text ? text : "");
    std::abort();
}

int _FuzzWriteInput(const uint8_t *data, size_t size)
{
    if (_fuzzPath[0] == '\0') {
        std::snprintf(_fuzzPath, sizeof(_fuzzPath), "/tmp/fuzz_arc_%ld.sav", (long)getpid());
        std::atexit([] { std::remove(_fuzzPath); });
        OsAssertSetHandler(_FuzzAssertHandler);
    }
    FILE *f = std::fopen(_fuzzPath, "wb");
    if (f == nullptr)
        return 0;
    int ok = size == 0 || std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}

void _FuzzCheck(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "broken promise: %s\n", what);
        std::abort();
    }
}

// Every read of one block, each into a fresh buffer of its stated size.
void _FuzzReadBlock(const char *name)
{
    int32_t size = ArcGetBlockSize(name);
    _FuzzCheck(size >= 0, "block size not negative");
    if (size > FUZZ_MAX_BLOCK)
        return;
    size_t bytes = size > 0 ? (size_t)size : 1;
    uint8_t *dest = (uint8_t *)std::malloc(bytes);
    if (dest == nullptr)
        return;

    std::memset(dest, 0xA5, bytes);
    if (ArcReadBlock(dest, name) < 0) {
        for (size_t i = 0; i < bytes; i++)
            _FuzzCheck(dest[i] == 0xA5, "a refused block read changes nothing");
    }

    std::memset(dest, 0xA5, bytes);
    int32_t offset = size / 3;
    int32_t n = ArcReadBlockRange(dest, name, offset, size);
    _FuzzCheck(n == 0 || n == size - offset, "a range read gives the rest of the block or nothing");
    if (n == 0) {
        for (size_t i = 0; i < bytes; i++)
            _FuzzCheck(dest[i] == 0xA5, "a refused range read changes nothing");
    }

    for (int32_t part = 0; part < FUZZ_MAX_PARTS; part++) {
        std::memset(dest, 0xA5, bytes);
        if (ArcReadBlockPart(dest, name, size) < 0) {
            for (size_t i = 0; i < bytes; i++)
                _FuzzCheck(dest[i] == 0xA5, "a refused part read changes nothing");
            break;
        }
    }

    void *buffer = nullptr;
    int32_t loaded = -1;
    if (ArcLoadBlock(name, &buffer, &loaded) == 0) {
        _FuzzCheck(buffer != nullptr && loaded == size, "a loaded block has its size");
        ArcFreeBuffer(buffer);
    } else {
        _FuzzCheck(buffer == nullptr && loaded == -1, "a refused load changes nothing");
    }
    std::free(dest);
}

void _FuzzArchive(const uint8_t *data, size_t size)
{
    if (!_FuzzWriteInput(data, size))
        return;
    if (ArcOpen(_fuzzPath, "rb") != 1)
        return;
    // The names as the directory holds them (when the input has one).
    if (size >= ARC_HEADER_SIZE) {
        int64_t dir = LeReadI32(data + 16);
        int64_t count = LeReadI32(data + 20);
        for (int64_t i = 0; i < count && i < FUZZ_MAX_ENTRIES; i++) {
            int64_t at = dir + i * ARC_DIR_ENTRY_SIZE;
            if (at < 0 || at + ARC_NAME_SIZE > (int64_t)size)
                break;
            char name[ARC_NAME_SIZE + 1];
            std::memcpy(name, data + at, ARC_NAME_SIZE);
            name[ARC_NAME_SIZE] = 0;
            _FuzzReadBlock(name);
        }
    }
    _FuzzReadBlock("no such block");
    _FuzzCheck(ArcClose(_fuzzPath) == 1, "an open archive closes");
}

// The input as an LZSS stream: the first two bytes give the count.
void _FuzzDecoder(const uint8_t *data, size_t size)
{
    if (size < 2)
        return;
    int32_t count = (int32_t)LeRead16(data);
    const uint8_t *stream = data + 2;
    int32_t streamSize = (int32_t)(size - 2);
    uint8_t *whole = (uint8_t *)std::malloc((size_t)count + 1);
    if (whole == nullptr)
        return;
    int32_t used = LzssDecode(stream, streamSize, whole, count);
    int32_t described = LzssMeasureOutput(stream, streamSize, count);
    _FuzzCheck(used <= streamSize, "the decoder reads only its input");
    _FuzzCheck((used >= 0) == (described == count), "decoder and measure agree");
    if (used >= 0 && count > 0) {
        // A skip to any offset continues where the whole decode was.
        int32_t offset = (int32_t)(data[0] % (uint32_t)count);
        int32_t pos = LzssSkip(stream, streamSize, offset);
        _FuzzCheck(pos >= 0 && pos <= streamSize, "a skip inside the stream succeeds");
        int32_t rest = count - offset;
        uint8_t *tail = (uint8_t *)std::malloc((size_t)rest);
        if (tail != nullptr) {
            _FuzzCheck(LzssDecode(stream + pos, streamSize - pos, tail, rest) >= 0, "the rest decodes");
            _FuzzCheck(std::memcmp(tail, whole + offset, (size_t)rest) == 0, "skip and decode agree");
            std::free(tail);
        }
    }
    std::free(whole);
}

// Whatever the input, encoding and decoding it gives it back.
void _FuzzRoundTrip(const uint8_t *data, size_t size)
{
    if (size == 0 || size > 1024 * 1024)
        return;
    uint8_t *packed = (uint8_t *)std::malloc(size * 2);
    uint8_t *back = (uint8_t *)std::malloc(size);
    if (packed != nullptr && back != nullptr) {
        int32_t n = LzssEncode(data, packed, (int32_t)size);
        _FuzzCheck(n > 0 && (size_t)n <= size + (size + 7) / 8, "the encoder's bound");
        _FuzzCheck(LzssDecode(packed, n, back, (int32_t)size) == n, "the stream is used whole");
        _FuzzCheck(std::memcmp(back, data, size) == 0, "round trip");
    }
    std::free(packed);
    std::free(back);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    _FuzzArchive(data, size);
    _FuzzDecoder(data, size);
    _FuzzRoundTrip(data, size);
    return 0;
}
