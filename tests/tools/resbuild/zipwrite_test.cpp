// The resource builder's ZIP writer, checked on the bytes it writes: record
// layout, sizes, CRCs, methods and the names it refuses. Reading the archives
// back through the game's reader is in unzip_test.cpp.
#include "tools/resbuild/zipwrite.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "lib/archive/zipformat.h"
#include "platform/os/osbytes.h"
#include "tests/support/testwork.h"

namespace {

// Each test writes a small archive through ZipWriterOpen, ZipWriterAdd and ZipWriterClose, and
// most then read the file back whole and check it against the ZIP record layout. The helpers make
// repeatable input, text that deflates well or noise that does not, and work out the expected data
// and CRC with zlib rather than with the writer. Files are read only after the close has
// succeeded. The tests use different file names, so they do not depend on one another.
typedef std::vector<unsigned char> Bytes;

// The size counts bytes, not copies: "ab" with 64 gives 32 pairs. The text must not be empty,
// since its length is the divisor of the index.
Bytes Repeat(const char *text, size_t size)
{
    Bytes out(size);
    size_t n = std::strlen(text);
    for (size_t i = 0; i < size; i++)
        out[i] = (unsigned char)text[i % n];
    return out;
}

// A xorshift generator of which only the low byte is kept, so a seed gives the same bytes on every
// run.
Bytes Noise(size_t size, uint32_t seed)
{
    Bytes out(size);
    // Xorshift never leaves a zero state, so the lowest bit is forced on. Seeds 6 and 7 therefore
    // give the same bytes.
    uint32_t x = seed | 1;
    for (size_t i = 0; i < size; i++) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        out[i] = (unsigned char)x;
    }
    return out;
}

Bytes Inflate(const unsigned char *data, size_t size, size_t expected)
{
    // The spare byte lets a stream that is one byte too long show up as a longer result instead of
    // being cut to the expected size. It also keeps the output buffer from being empty for an
    // empty member.
    Bytes out(expected + 1);
    z_stream s;
    std::memset(&s, 0, sizeof(s));
    // Negative window bits select raw deflate data, which is what a ZIP member holds: no zlib
    // header and no checksum after it.
    EXPECT_EQ(inflateInit2(&s, -MAX_WBITS), Z_OK);
    s.next_in = (Bytef *)data;
    s.avail_in = (uInt)size;
    s.next_out = out.data();
    s.avail_out = (uInt)out.size();
    // Z_FINISH asks for the whole stream in one call, so anything but Z_STREAM_END means damaged
    // or truncated data, or output too big for the buffer.
    EXPECT_EQ(inflate(&s, Z_FINISH), Z_STREAM_END);
    out.resize(s.total_out);
    inflateEnd(&s);
    return out;
}

// An empty vector may have a null data pointer. For that crc32 returns its initial value 0, which
// is also the CRC of no bytes.
uint32_t Crc(const Bytes &b)
{
    return (uint32_t)crc32(crc32(0L, Z_NULL, 0), b.data(), (uInt)b.size());
}

// The deflate field is only the request. The noise, the empty member and the single byte ask for
// deflation but are expected to be stored, because deflating would not make them smaller.
struct Input {
    const char *name;
    Bytes data;
    int deflate;
    uint16_t method;   // the method the writer should choose
};

TEST(ZipWrite, RecordsAreLaidOutAsTheReaderTakesThem)
{
    const Input inputs[] = {
        {"words.txt", Repeat("colony fleet empire ", 20000), 1, ZIP_METHOD_DEFLATED},
        {"words.raw", Repeat("colony fleet empire ", 3000), 0, ZIP_METHOD_STORED},
        {"noise.bin", Noise(5000, 7), 1, ZIP_METHOD_STORED},   // deflate would grow it
        {"empty.bin", {}, 1, ZIP_METHOD_STORED},
        {"gfx/a.pcx", Repeat("ab", 64), 1, ZIP_METHOD_DEFLATED},
        {"ABCDEFGH.XYZ", {'x'}, 1, ZIP_METHOD_STORED},
    };
    std::string error;
    ZipWriter_t *zip = ZipWriterOpen("layout.res", &error);
    ASSERT_NE(zip, nullptr) << error;
    for (const Input &in : inputs)
        ASSERT_EQ(ZipWriterAdd(zip, in.name, in.data.data(), in.data.size(), in.deflate, &error), 1) << error;
    ASSERT_EQ(ZipWriterClose(zip, &error), 1) << error;

    Bytes z = TestReadBytes("layout.res");
    ASSERT_GE(z.size(), (size_t)ZIP_END_SIZE);
    // The end record closes the file: no archive comment.
    const unsigned char *end = &z[z.size() - ZIP_END_SIZE];
    ASSERT_EQ(LeRead32(end), ZIP_END_SIGNATURE);
    EXPECT_EQ(LeRead16(end + ZIP_END_DISK), 0);
    EXPECT_EQ(LeRead16(end + ZIP_END_DIRECTORY_DISK), 0);
    EXPECT_EQ(LeRead16(end + ZIP_END_DISK_ENTRIES), 6);
    EXPECT_EQ(LeRead16(end + ZIP_END_TOTAL_ENTRIES), 6);
    EXPECT_EQ(LeRead16(end + ZIP_END_COMMENT_LENGTH), 0);
    size_t directory = LeRead32(end + ZIP_END_DIRECTORY_OFFSET);
    // The directory must end exactly where the end record starts, with no gap or overlap.
    EXPECT_EQ(directory + LeRead32(end + ZIP_END_DIRECTORY_SIZE), z.size() - ZIP_END_SIZE);

    size_t local = 0;     // members follow each other from the start, in order
    size_t central = directory;
    for (const Input &in : inputs) {
        SCOPED_TRACE(in.name);
        size_t nameLength = std::strlen(in.name);
        const unsigned char *c = &z[central];
        ASSERT_EQ(LeRead32(c), ZIP_CENTRAL_SIGNATURE);
        EXPECT_EQ(LeRead16(c + ZIP_CENTRAL_METHOD), in.method);
        // The version is ten times the ZIP specification's number: 2.0 is needed for deflate, 1.0
        // for a stored member.
        EXPECT_EQ(LeRead16(c + ZIP_CENTRAL_VERSION_NEEDED), in.method == ZIP_METHOD_DEFLATED ? 20 : 10);
        EXPECT_EQ(LeRead16(c + ZIP_CENTRAL_FLAGS), 0);
        EXPECT_EQ(LeRead16(c + ZIP_CENTRAL_TIME), 0);
        // A DOS date holds the years since 1980 from bit 9, the month from bit 5 and the day
        // below: 9216 + 32 + 1 = 9249.
        EXPECT_EQ(LeRead16(c + ZIP_CENTRAL_DATE), (18 << 9) | (1 << 5) | 1);   // 1998-01-01
        EXPECT_EQ(LeRead32(c + ZIP_CENTRAL_CRC), Crc(in.data));
        EXPECT_EQ(LeRead32(c + ZIP_CENTRAL_UNCOMPRESSED), in.data.size());
        EXPECT_EQ(LeRead16(c + ZIP_CENTRAL_NAME_LENGTH), nameLength);
        EXPECT_EQ(LeRead16(c + ZIP_CENTRAL_EXTRA_LENGTH), 0);
        EXPECT_EQ(LeRead16(c + ZIP_CENTRAL_COMMENT_LENGTH), 0);
        EXPECT_EQ(LeRead16(c + ZIP_CENTRAL_DISK), 0);
        EXPECT_EQ(std::memcmp(c + ZIP_CENTRAL_SIZE, in.name, nameLength), 0);
        // The running sum of the earlier members' sizes must match the offset the directory gives
        // for this one.
        EXPECT_EQ(LeRead32(c + ZIP_CENTRAL_LOCAL_OFFSET), local);
        uint32_t compressed = LeRead32(c + ZIP_CENTRAL_COMPRESSED);
        if (in.method == ZIP_METHOD_STORED)
            EXPECT_EQ(compressed, in.data.size());
        else
            EXPECT_LT(compressed, in.data.size());

        // The local header repeats the central record's facts.
        const unsigned char *l = &z[local];
        ASSERT_EQ(LeRead32(l), ZIP_LOCAL_SIGNATURE);
        // The 16-bit fields are compared here and the 32-bit ones in the next loop, since each
        // width needs its own read. The first pair sets the element type for the braces after it.
        for (auto [lo, co] : {std::pair{ZIP_LOCAL_VERSION, ZIP_CENTRAL_VERSION_NEEDED},
                              {ZIP_LOCAL_FLAGS, ZIP_CENTRAL_FLAGS},
                              {ZIP_LOCAL_METHOD, ZIP_CENTRAL_METHOD},
                              {ZIP_LOCAL_TIME, ZIP_CENTRAL_TIME},
                              {ZIP_LOCAL_DATE, ZIP_CENTRAL_DATE},
                              {ZIP_LOCAL_NAME_LENGTH, ZIP_CENTRAL_NAME_LENGTH}})
            EXPECT_EQ(LeRead16(l + lo), LeRead16(c + co)) << lo;
        for (auto [lo, co] : {std::pair{ZIP_LOCAL_CRC, ZIP_CENTRAL_CRC},
                              {ZIP_LOCAL_COMPRESSED, ZIP_CENTRAL_COMPRESSED},
                              {ZIP_LOCAL_UNCOMPRESSED, ZIP_CENTRAL_UNCOMPRESSED}})
            EXPECT_EQ(LeRead32(l + lo), LeRead32(c + co)) << lo;
        EXPECT_EQ(LeRead16(l + ZIP_LOCAL_EXTRA_LENGTH), 0);
        EXPECT_EQ(std::memcmp(l + ZIP_LOCAL_SIZE, in.name, nameLength), 0);

        // The data follows the name directly, because the extra field was just checked to be
        // empty.
        const unsigned char *data = l + ZIP_LOCAL_SIZE + nameLength;
        Bytes got = in.method == ZIP_METHOD_DEFLATED ? Inflate(data, compressed, in.data.size())
                                                     : Bytes(data, data + compressed);
        EXPECT_TRUE(got == in.data);

        local += ZIP_LOCAL_SIZE + nameLength + compressed;
        central += ZIP_CENTRAL_SIZE + nameLength;
    }
    // Both walks must end on a boundary: the members where the directory begins, the directory
    // where the end record begins. Stray bytes after the last record of either would show here.
    EXPECT_EQ(local, directory);
    EXPECT_EQ(central, z.size() - ZIP_END_SIZE);
}

// The two paths differ, so a path written into the archive would show. The runs are too close
// together to reveal a clock time reliably; the fixed date is checked in the layout test.
TEST(ZipWrite, SameInputMakesTheSameFile)
{
    for (const char *path : {"same1.res", "same2.res"}) {
        std::string error;
        ZipWriter_t *zip = ZipWriterOpen(path, &error);
        ASSERT_NE(zip, nullptr) << error;
        Bytes a = Repeat("trade route ", 9000), b = Noise(300, 3);
        ASSERT_EQ(ZipWriterAdd(zip, "a.txt", a.data(), a.size(), 1, &error), 1);
        ASSERT_EQ(ZipWriterAdd(zip, "b.bin", b.data(), b.size(), 0, &error), 1);
        ASSERT_EQ(ZipWriterClose(zip, &error), 1);
    }
    Bytes first = TestReadBytes("same1.res");
    // Two empty reads would compare equal, so the first must hold something.
    EXPECT_FALSE(first.empty());
    EXPECT_TRUE(first == TestReadBytes("same2.res"));
}

TEST(ZipWrite, EmptyArchiveIsJustTheEndRecord)
{
    std::string error;
    ZipWriter_t *zip = ZipWriterOpen("empty.res", &error);
    ASSERT_NE(zip, nullptr);
    ASSERT_EQ(ZipWriterClose(zip, &error), 1);
    Bytes z = TestReadBytes("empty.res");
    ASSERT_EQ(z.size(), (size_t)ZIP_END_SIZE);
    EXPECT_EQ(LeRead32(z.data()), ZIP_END_SIGNATURE);
    EXPECT_EQ(LeRead16(&z[ZIP_END_TOTAL_ENTRIES]), 0);
    // With no members ahead of it the directory starts at offset 0.
    EXPECT_EQ(LeRead32(&z[ZIP_END_DIRECTORY_OFFSET]), 0u);
}

TEST(ZipWrite, RefusedNamesLeaveTheArchiveAsItWas)
{
    std::string error;
    ZipWriter_t *zip = ZipWriterOpen("refused.res", &error);
    ASSERT_NE(zip, nullptr);
    const unsigned char one = 1;
    ASSERT_EQ(ZipWriterAdd(zip, "kept.txt", &one, 1, 0, &error), 1);
    // The backslash name is accepted here so that "gfx/A.PCX" below can collide with it, which
    // takes both the slash and the letter case being treated alike.
    ASSERT_EQ(ZipWriterAdd(zip, "gfx\\a.pcx", &one, 1, 0, &error), 1);
    ASSERT_EQ(ZipWriterAdd(zip, "twelve.chars", &one, 1, 0, &error), 1);
    ASSERT_EQ(ZipWriterAdd(zip, "with space", &one, 1, 0, &error), 1);
    // In order: no name, 13 characters where 12 are allowed, two control characters, a byte beyond
    // ASCII, the delete character, and three names already taken when case and slash direction are
    // ignored.
    const char *refused[] = {
        "", "thirteen.char", "tab\there", "new\nline", "caf\xe9.txt", "del\x7f", "KEPT.TXT", "Kept.txt", "gfx/A.PCX",
    };
    for (const char *name : refused) {
        SCOPED_TRACE(name);
        // Cleared so that the message of an earlier refusal cannot pass for this one's.
        error.clear();
        EXPECT_EQ(ZipWriterAdd(zip, name, &one, 1, 0, &error), 0);
        EXPECT_FALSE(error.empty());
    }
    EXPECT_EQ(ZipWriterAdd(zip, nullptr, &one, 1, 0, &error), 0);
    // A null pointer is refused only when a size comes with it. The next call reuses the name, so
    // it also shows that the refusal did not reserve it.
    EXPECT_EQ(ZipWriterAdd(zip, "nodata.bin", nullptr, 5, 0, &error), 0);
    EXPECT_EQ(ZipWriterAdd(zip, "nodata.bin", nullptr, 0, 1, &error), 1);   // empty is fine
    ASSERT_EQ(ZipWriterClose(zip, &error), 1) << error;

    Bytes z = TestReadBytes("refused.res");
    ASSERT_GE(z.size(), (size_t)ZIP_END_SIZE);
    // The names take 8 + 9 + 12 + 10 + 10 = 49 bytes and the data 4. A refused member that had
    // left even its header behind would push the directory further back.
    EXPECT_EQ(LeRead16(&z[z.size() - ZIP_END_SIZE + ZIP_END_TOTAL_ENTRIES]), 5);
    // Four one-byte members and one empty one, nothing of the refused ones.
    EXPECT_EQ(LeRead32(&z[z.size() - ZIP_END_SIZE + ZIP_END_DIRECTORY_OFFSET]),
              5u * ZIP_LOCAL_SIZE + 8 + 9 + 12 + 10 + 10 + 4);
}

TEST(ZipWrite, AtMostEightThousandMembers)
{
    std::string error;
    ZipWriter_t *zip = ZipWriterOpen("limit.res", &error);
    ASSERT_NE(zip, nullptr);
    char name[16];
    for (int i = 0; i < ZIP_MAX_MEMBERS; i++) {
        // Gives n00000, n00001 and so on: unique names of six characters, which also serve as the
        // six bytes of data.
        std::snprintf(name, sizeof(name), "n%05d", i);
        ASSERT_EQ(ZipWriterAdd(zip, name, name, 6, 0, &error), 1) << error;
    }
    EXPECT_EQ(ZipWriterAdd(zip, "onemore", "x", 1, 0, &error), 0);
    // The limit is spelled out in the message, so this text has to change together with
    // ZIP_MAX_MEMBERS.
    EXPECT_NE(error.find("8000"), std::string::npos) << error;
    // Running into the limit must not spoil the archive: it still closes and keeps every member
    // accepted before.
    ASSERT_EQ(ZipWriterClose(zip, &error), 1) << error;
    Bytes z = TestReadBytes("limit.res");
    ASSERT_GE(z.size(), (size_t)ZIP_END_SIZE);
    EXPECT_EQ(LeRead16(&z[z.size() - ZIP_END_SIZE + ZIP_END_TOTAL_ENTRIES]), ZIP_MAX_MEMBERS);
}

TEST(ZipWrite, UncreatableFileIsReported)
{
    std::string error;
    EXPECT_EQ(ZipWriterOpen("no-such-folder/x.res", &error), nullptr);
    EXPECT_NE(error.find("no-such-folder/x.res"), std::string::npos) << error;
    EXPECT_EQ(ZipWriterOpen("", &error), nullptr);
    // A failed open leaves the caller with a null writer, and closing that must report failure.
    EXPECT_EQ(ZipWriterClose(nullptr, &error), 0);
}

}  // namespace
