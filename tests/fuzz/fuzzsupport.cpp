/*
 * Gives a fuzz target a folder of its own, turns its input into a file or archive member there and
 * decides which failed assertions end the run. FuzzEnterScratch has to come before the writers,
 * because they use relative names that land in the current folder. The assertion table, its length
 * and the count of tolerated hits are shared state: the handler reads the first two and raises the
 * third. That count feeds back into matching, so it should be taken between inputs, or one input's
 * refusal excuses a follow-up failure of the next.
 */
#include "tests/fuzz/fuzzsupport.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "lib/archive/unzip.h"
#include "platform/os/osassert.h"
#include "tools/resbuild/zipwrite.h"

#define FUZZ_ARCHIVE_NAME "fuzz.res"
// The longest text a missing member's assertion holds: a 13-byte name field
// of a layout read whole.
#define FUZZ_MEMBER_NAME_MAX 13

static std::string _fuzzScratch;
static const FuzzTolerated_t *_fuzzTolerated;
static int _fuzzToleratedCount;
static int _fuzzToleratedSeen;

static void _FuzzRemoveScratch(void)
{
    if (_fuzzScratch.empty())
        return;
    // The error_code form keeps a failed removal from throwing inside an exit handler.
    std::error_code error;
    std::filesystem::remove_all(_fuzzScratch, error);
}

void FuzzEnterScratch(const char *target)
{
    std::error_code error;
    std::filesystem::path base = "/dev/shm";
    if (!std::filesystem::is_directory(base, error))
        base = std::filesystem::temp_directory_path(error);
    // The process id keeps parallel runs of one target out of each other's folder.
    _fuzzScratch = (base / (std::string("hvfuzz-") + target + "-" + std::to_string((long)getpid()))).string();
    std::filesystem::create_directories(_fuzzScratch, error);
    if (error || chdir(_fuzzScratch.c_str()) != 0) {
        std::fprintf(stderr, "%s: cannot enter the scratch folder %s\n", target, _fuzzScratch.c_str());
        std::exit(1);
    }
    std::atexit(_FuzzRemoveScratch);
}

int FuzzWriteFile(const char *name, const void *data, size_t size)
{
    FILE *f = std::fopen(name, "wb");
    if (f == nullptr)
        return 0;
    // A size of 0 skips fwrite, so data may be null and an empty file still results.
    int ok = size == 0 || std::fwrite(data, 1, size, f) == size;
    // The close comes first so that it also happens after a short write; it can fail itself when
    // buffered bytes do not reach the disk.
    return std::fclose(f) == 0 && ok;
}

static int _FuzzWriteArchive(const std::vector<FuzzMember_t> &fixed, const char *name, const void *data, size_t size)
{
    // An earlier fuzz.res may still be open for reading, so it is let go before the writer
    // replaces it.
    UnzipCloseArchive();
    std::string error;
    ZipWriter_t *zip = ZipWriterOpen(FUZZ_ARCHIVE_NAME, &error);
    if (zip == nullptr)
        return 0;
    for (const FuzzMember_t &member : fixed)
        if (ZipWriterAdd(zip, member.name.c_str(), member.data.data(), member.data.size(), 0, &error) != 1) {
            ZipWriterClose(zip, &error);
            return 0;
        }
    if (name != nullptr && ZipWriterAdd(zip, name, data, size, 0, &error) != 1) {
        ZipWriterClose(zip, &error);
        return 0;
    }
    if (ZipWriterClose(zip, &error) != 1)
        return 0;
    return UnzipOpenArchiveChecked(FUZZ_ARCHIVE_NAME) == 0;
}

int FuzzOpenArchive(const std::vector<FuzzMember_t> &fixed, const char *name, const void *data, size_t size)
{
    return _FuzzWriteArchive(fixed, name, data, size);
}

int FuzzOpenFixedArchive(const std::vector<FuzzMember_t> &fixed)
{
    return _FuzzWriteArchive(fixed, nullptr, nullptr, 0);
}

FuzzQuiet_t::FuzzQuiet_t()
{
    std::fflush(stderr);
    saved = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
        // Descriptor 2 now refers to /dev/null by itself, so the extra descriptor can go; if
        // /dev/null did not open, the output simply stays audible.
        dup2(null, STDERR_FILENO);
        close(null);
    }
}

FuzzQuiet_t::~FuzzQuiet_t()
{
    std::fflush(stderr);
    if (saved >= 0) {
        dup2(saved, STDERR_FILENO);
        close(saved);
    }
}

// ---------------------------------------------------------------------------
// Assertions

static int _FuzzLooksLikeMemberName(const char *text)
{
    // An empty name (a layout's empty field) is a missing member too.
    size_t length = std::strlen(text);
    if (length > FUZZ_MEMBER_NAME_MAX)
        return 0;
    // A name field may hold anything but its terminator ("======a" and
    // "x != NULL" are names), so the text itself cannot tell a name from
    // the image module's own checks of its pointers. Where it lies can: a
    // check's text is a literal of the program, a name is copied from the
    // data into memory of the run.
    Dl_info where;
    // dladdr returns 0 when the address lies in no loaded object, as for heap or stack memory.
    return dladdr(text, &where) == 0;
}

static int _FuzzMatches(const FuzzTolerated_t &entry, const char *file, const char *text)
{
    if (std::strcmp(entry.file, file) != 0)
        return 0;
    switch (entry.match) {
    case FUZZ_TEXT_EXACT:
        return std::strcmp(text, entry.pattern) == 0;
    case FUZZ_TEXT_PREFIX:
        return std::strncmp(text, entry.pattern, std::strlen(entry.pattern)) == 0;
    case FUZZ_TEXT_CONTAINS:
        return std::strstr(text, entry.pattern) != nullptr;
    case FUZZ_TEXT_MEMBER_NAME:
        return _FuzzLooksLikeMemberName(text);
    case FUZZ_TEXT_AFTER_REFUSAL:
        return _fuzzToleratedSeen > 0 && std::strcmp(text, entry.pattern) == 0;
    }
    return 0;
}

static int _FuzzAssertHandler(const char *file, int line, const char *text)
{
    const char *f = file != nullptr ? file : "";
    const char *t = text != nullptr ? text : "";
    for (int i = 0; i < _fuzzToleratedCount; i++)
        if (_FuzzMatches(_fuzzTolerated[i], f, t)) {
            // Counted after the match, so an AFTER_REFUSAL entry needs an earlier hit and cannot
            // vouch for itself.
            _fuzzToleratedSeen++;
            return 0;
        }
    std::fprintf(stderr, "assertion reached: %s:%d %s\n", f, line, t);
    std::abort();
}

void FuzzInstallAssertHandler(const FuzzTolerated_t *table, int count)
{
    // Only the pointer is kept, so the table has to outlive the handler.
    _fuzzTolerated = table;
    _fuzzToleratedCount = count;
    OsAssertSetHandler(_FuzzAssertHandler);
}

int FuzzTakeToleratedCount(void)
{
    int seen = _fuzzToleratedSeen;
    _fuzzToleratedSeen = 0;
    return seen;
}

// Writing to a volatile keeps the compiler from dropping the strlen whose reads are the point.
static volatile size_t _fuzzTextSink;

void FuzzReadText(const char *text)
{
    if (text != nullptr)
        _fuzzTextSink = _fuzzTextSink + std::strlen(text);
}

void FuzzCheck(int ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "broken promise: %s\n", what);
        std::abort();
    }
}

// ---------------------------------------------------------------------------
// Chunks

std::vector<std::vector<uint8_t>> FuzzSplitChunks(const uint8_t *data, size_t size)
{
    std::vector<std::vector<uint8_t>> chunks;
    size_t at = 0;
    // A single byte left at the end cannot hold a length and is dropped.
    while (at + 2 <= size) {
        size_t length = (size_t)data[at] | (size_t)data[at + 1] << 8;
        at += 2;
        // Bytes 05 00 41 42 ask for 5 with 2 left, so the chunk is 41 42. Comparing with size - at
        // cannot wrap, since at is at most size.
        if (length > size - at)
            length = size - at;
        chunks.emplace_back(data + at, data + at + length);
        at += length;
    }
    return chunks;
}

std::vector<uint8_t> FuzzJoinChunks(const std::vector<std::vector<uint8_t>> &chunks)
{
    std::vector<uint8_t> out;
    for (const std::vector<uint8_t> &chunk : chunks) {
        // A chunk over 65535 bytes is cut to what the length field can hold, so only shorter ones
        // survive a join and split whole.
        size_t length = chunk.size() > 0xFFFF ? 0xFFFF : chunk.size();
        out.push_back((uint8_t)length);
        out.push_back((uint8_t)(length >> 8));
        out.insert(out.end(), chunk.begin(), chunk.begin() + (ptrdiff_t)length);
    }
    return out;
}
