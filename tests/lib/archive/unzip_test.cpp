// The resource archive reader, on archives made by the resource builder's
// writer, on archives damaged byte by byte, and on hand-made archives with
// the parts the writer never emits (extra fields, comments).
#include "lib/archive/unzip.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "lib/archive/zipformat.h"
#include "platform/heap/heap.h"
#include "platform/heap/heaptest.h"
#include "platform/os/osbytes.h"
#include "tests/support/testarchive.h"

namespace {

typedef std::vector<unsigned char> Bytes;

typedef TestArchiveMember_t Member;

// Gives exactly size bytes that look like prose, the last word cut short where the size falls
// inside it. The same seed gives the same bytes on every run. The words hold nothing but lower
// case letters, spaces and line ends, so no zip signature, which starts with a capital P, can turn
// up by chance. That matters where this text serves as junk or as a tail after the end record.
Bytes Text(size_t size, uint32_t seed)
{
    static const char *words[] = {"star ", "system ", "colony ", "fleet ", "empire ", "trade ", "route\n"};
    Bytes out;
    // The multiplication wraps modulo 2^32 and sets neighbouring seeds far apart. Seed 0 is
    // allowed and gives x = 1.
    uint32_t x = seed * 2654435761u + 1;
    while (out.size() < size) {
        x = x * 1103515245u + 12345u;
        // The word is chosen from the upper half of x because the low bits of a generator modulo
        // 2^32 repeat after short periods. With seed 0, x goes from 1 to 1103527590; shifted right
        // by 16 that is 16838, and 16838 % 7 = 3 selects "fleet ".
        const char *w = words[(x >> 16) % 7];
        for (const char *p = w; *p != '\0' && out.size() < size; p++)
            out.push_back((unsigned char)*p);
    }
    return out;
}

// Random bytes below limit: with a limit of 16 deflate halves them, with 256
// it cannot shrink them at all.
Bytes Noise(size_t size, uint32_t seed, unsigned limit)
{
    Bytes out(size);
    // A xorshift state of zero would stay zero for ever, so the lowest bit is set. An even seed
    // therefore gives the same bytes as the odd one after it: 4 and 5 are the same seed.
    uint32_t x = seed | 1;
    for (size_t i = 0; i < size; i++) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        // limit must not be zero. A limit of 256 keeps the low eight bits, so each byte value can
        // occur; 16 leaves the upper half of every byte empty, which is what deflate can then
        // save.
        out[i] = (unsigned char)(x % limit);
    }
    return out;
}

// Replaces whatever file is at path. The ASSERT leaves this helper but not the test that called
// it, so a file that cannot be created shows up as a failure here and the caller runs on.
void WriteBytes(const std::string &path, const Bytes &bytes)
{
    FILE *f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // An empty vector may have a null data pointer, so nothing is written for it; the open above
    // has already left a file of length 0.
    if (!bytes.empty()) {
        EXPECT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
    }
    std::fclose(f);
}

// Compares b.size() bytes and knows nothing of the length behind p, so callers check the loaded
// size separately. For an empty b neither pointer is read.
bool SameBytes(const void *p, const Bytes &b)
{
    return b.empty() || std::memcmp(p, b.data(), b.size()) == 0;
}

// Offsets in an archive of the writer (end record last, no comment).
size_t EndOffset(const Bytes &z)
{
    // Holds while the end record is the last thing in z. Shorter input would wrap around, so
    // patches take their offsets from an archive that is still whole.
    return z.size() - ZIP_END_SIZE;
}

// Walks the directory from its start, since records vary in length: a fixed part, then name, extra
// field and comment. In the damage archive record 0 is 46 bytes plus 5 for "a.txt", so record 1
// starts 51 bytes after the first. The index is not checked against the entry count, and a length
// field patched in an earlier record would send the walk astray; patches change lengths in the
// record they address or in none before it.
size_t CentralOffset(const Bytes &z, int index)
{
    size_t at = LeRead32(&z[EndOffset(z) + ZIP_END_DIRECTORY_OFFSET]);
    for (int i = 0; i < index; i++)
        at += ZIP_CENTRAL_SIZE + LeRead16(&z[at + ZIP_CENTRAL_NAME_LENGTH]) +
              LeRead16(&z[at + ZIP_CENTRAL_EXTRA_LENGTH]) + LeRead16(&z[at + ZIP_CENTRAL_COMMENT_LENGTH]);
    return at;
}

size_t LocalOffset(const Bytes &z, int index)
{
    return LeRead32(&z[CentralOffset(z, index) + ZIP_CENTRAL_LOCAL_OFFSET]);
}

// Takes the name and extra lengths from the local header and not from the directory, as the two
// extra fields may differ in length. A patch to the local extra length therefore moves the result.
size_t DataOffset(const Bytes &z, int index)
{
    size_t local = LocalOffset(z, index);
    return local + ZIP_LOCAL_SIZE + LeRead16(&z[local + ZIP_LOCAL_NAME_LENGTH]) +
           LeRead16(&z[local + ZIP_LOCAL_EXTRA_LENGTH]);
}

void Add32(Bytes &z, size_t at, int32_t delta)
{
    // The sum is unsigned and wraps, so a negative delta subtracts: adding (uint32_t)-1 to 5000
    // gives 4999.
    LeWrite32(&z[at], LeRead32(&z[at]) + (uint32_t)delta);
}

uint32_t Crc32(const Bytes &b)
{
    // The inner call returns zlib's starting value. For empty input the result is 0 even when the
    // vector has no storage, because zlib answers a null buffer with that starting value.
    return (uint32_t)crc32(crc32(0L, Z_NULL, 0), b.data(), (uInt)b.size());
}

// Raw inflate of packed as the reader does it: the output when the stream
// ends cleanly at exactly size bytes, else an empty optional.
std::optional<Bytes> InflateExactly(const unsigned char *packed, size_t packedSize, size_t size)
{
    z_stream s;
    std::memset(&s, 0, sizeof(s));
    // Negative window bits select raw deflate, with neither a zlib header nor its trailing
    // checksum, which is how zip members are stored.
    if (inflateInit2(&s, -MAX_WBITS) != Z_OK)
        return std::nullopt;
    // The spare byte shows up a stream that is too long: asked for 5000, one that holds 5001 bytes
    // ends normally but with 5001 produced, and is refused by the count. It also gives size 0 a
    // real output pointer.
    Bytes out(size + 1);
    s.next_in = (Bytef *)packed;
    s.avail_in = (uInt)packedSize;
    s.next_out = out.data();
    s.avail_out = (uInt)out.size();
    int z = inflate(&s, Z_FINISH);
    size_t produced = s.total_out;
    // Runs before the result is judged, so the inflater is released on the failing path as well.
    inflateEnd(&s);
    if (z != Z_STREAM_END || produced != size)
        return std::nullopt;
    out.resize(size);
    return out;
}

// The reader keeps one archive open for the whole process, so what one test leaves open would
// reach the next.
class UnzipTest : public testing::Test {
protected:
    // Runs even when an ASSERT has cut the test short. Without the close the next open would be
    // refused as already open; without the reset a heap limit would outlive the test that set it.
    void TearDown() override
    {
        UnzipCloseArchive();
        HeapSetBlockLimit(0);
    }

    // Loads a member and checks size, bytes and the name behind the data.
    void ExpectMember(const char *request, const Bytes &data, const char *nameBehind)
    {
        void *buffer = nullptr;
        // Starts at a value no member can have, so a load that forgets to set the size is noticed,
        // even for an empty member.
        int32_t size = -1;
        ASSERT_EQ(UnzipLoadFile(request, &buffer, &size), UNZIP_OK) << request;
        ASSERT_NE(buffer, nullptr);
        EXPECT_EQ(size, (int32_t)data.size()) << request;
        EXPECT_TRUE(SameBytes(buffer, data)) << request;
        EXPECT_STREQ((const char *)buffer + data.size(), nameBehind) << request;
        UnzipFreeFile(buffer);
    }
};

// Covers both storage methods at sizes 0, small, and larger than the whole pool, so that data
// passes through the pool and the general allocator alike.
TEST_F(UnzipTest, RoundTripStoredAndDeflatedMembers)
{
    std::vector<Member> members = {
        {"empty.bin", {}, 0},
        {"emptyd.bin", {}, 1},
        {"small.txt", Text(1000, 1), 0},
        {"smalld.txt", Text(1000, 2), 1},
        {"gfx/pic.bin", Text(3000, 3), 1},
        {"text.txt", Text(700000, 4), 1},         // deflated, above five pool buffers
        {"nibble.bin", Noise(600000, 5, 16), 1},  // deflated to well above one input window
        {"noise.bin", Noise(450000, 6, 256), 1},  // deflate cannot shrink it: stored
        {"stored.bin", Text(420000, 7), 0},       // stored, above five pool buffers
    };
    TestArchiveWrite("roundtrip.res", members);

    Bytes z = TestReadBytes("roundtrip.res");
    // Looks at the archive itself first, to prove that the members exercise what they are meant
    // to. Bytes below 16 carry four bits each, so 600,000 of them pack to about 300,000, more than
    // one input window; full random bytes do not shrink, and the writer stores them although
    // deflate was asked for.
    EXPECT_EQ(LeRead16(&z[CentralOffset(z, 6) + ZIP_CENTRAL_METHOD]), ZIP_METHOD_DEFLATED);
    EXPECT_GT(LeRead32(&z[CentralOffset(z, 6) + ZIP_CENTRAL_COMPRESSED]), (uint32_t)UNZIP_INPUT_WINDOW);
    EXPECT_EQ(LeRead16(&z[CentralOffset(z, 7) + ZIP_CENTRAL_METHOD]), ZIP_METHOD_STORED);

    ASSERT_EQ(UnzipOpenArchiveChecked("roundtrip.res"), 0);
    ASSERT_EQ(UnzipGetMemberCount(), (int)members.size());
    // The member was written with a forward slash; the reader lists it with a backslash.
    EXPECT_STREQ(UnzipGetMemberName(4), "gfx\\pic.bin");
    EXPECT_EQ(UnzipGetMemberName((int)members.size()), nullptr);
    EXPECT_EQ(UnzipGetMemberName(-1), nullptr);
    for (size_t i = 0; i < members.size(); i++) {
        std::string name = UnzipGetMemberName((int)i);
        ExpectMember(name.c_str(), members[i].data, name.c_str());
        // Checked after each member, so a pool buffer that is not given back is reported at the
        // member that kept it.
        EXPECT_EQ(UnzipPoolBuffersInUse(), 0);
    }

    // The size pointer may be left out.
    void *buffer = nullptr;
    ASSERT_EQ(UnzipLoadFile("small.txt", &buffer, nullptr), UNZIP_OK);
    EXPECT_EQ(std::memcmp(buffer, members[2].data.data(), 1000), 0);
    UnzipFreeFile(buffer);

    // Closed, nothing is found; opened again, everything is back.
    UnzipCloseArchive();
    // With no archive open, asking for existence answers 0, whereas a load in that state ends the
    // program.
    EXPECT_EQ(UnzipFileExists("small.txt"), 0);
    EXPECT_EQ(UnzipGetMemberCount(), 0);
    ASSERT_EQ(UnzipOpenArchiveChecked("roundtrip.res"), 0);
    EXPECT_EQ(UnzipFileExists("small.txt"), 1);
}

TEST_F(UnzipTest, NamesAreFoundWithoutRegardToCaseAndWithDoubledBackslashes)
{
    Bytes a = Text(100, 10), b = Text(200, 11), c = Text(300, 12), d = Text(400, 13);
    // "ab.txt" and "aj.txt" fall into one bucket: the hash ORs each letter
    // into the bits of the one before, and 'B' | ('A' << 3) == 'J' | ('A' << 3).
    TestArchiveWrite("names.res", {{"lower.txt", a, 0}, {"gfx/ship.bin", b, 1}, {"ab.txt", c, 0}, {"aj.txt", d, 1}});
    // The shared bucket in numbers: 'A' << 3 is 0x208, and both 0x208 | 0x42 ('B') and 0x208 |
    // 0x4A ('J') are 0x24A. A lookup that stopped at the hash would confuse these two members.
    ASSERT_EQ(UnzipOpenArchiveChecked("names.res"), 0);

    struct {
        const char *request;
        const Bytes *data;      // NULL: no such member
        // The request as it reads once each pair of backslashes has become one, with its own upper
        // and lower case kept.
        const char *nameBehind;
    } cases[] = {
        {"lower.txt", &a, "lower.txt"},
        {"LOWER.TXT", &a, "LOWER.TXT"},
        {"LoWeR.tXt", &a, "LoWeR.tXt"},
        {"gfx\\ship.bin", &b, "gfx\\ship.bin"},
        {"GFX\\\\SHIP.BIN", &b, "GFX\\SHIP.BIN"},
        {"gfx\\\\\\\\ship.bin", nullptr, nullptr},   // four backslashes are two
        {"ab.txt", &c, "ab.txt"},
        {"AJ.TXT", &d, "AJ.TXT"},
        {"ar.txt", nullptr, nullptr},
        {"lower.tx", nullptr, nullptr},
        {"lower.txtx", nullptr, nullptr},
        {"", nullptr, nullptr},
        {"a-much-longer-name.txt", nullptr, nullptr},
    };
    for (const auto &t : cases) {
        SCOPED_TRACE(t.request);
        // Existence and loading have to agree for every spelling, so both are asked with the same
        // request.
        EXPECT_EQ(UnzipFileExists(t.request), t.data != nullptr ? 1 : 0);
        if (t.data != nullptr) {
            ExpectMember(t.request, *t.data, t.nameBehind);
        } else {
            // Points at something on purpose: the check for null below then proves that the failed
            // load cleared the pointer, not that it was left alone.
            void *buffer = &a;
            EXPECT_EQ(UnzipLoadFile(t.request, &buffer, nullptr), UNZIP_ERR_NOT_FOUND);
            EXPECT_EQ(buffer, nullptr);
        }
    }
}

TEST_F(UnzipTest, PoolBuffersPerMemberSize)
{
    // A member takes name length + size + 1 bytes ("p.bin": 5 + 1).
    const int32_t unit = UNZIP_POOL_BUFFER_SIZE - 6;
    // The pool has five buffers and a member takes a run of them. The last case needs five buffers
    // and one byte, which no run can hold, so the pool count stays at 0 although the load
    // succeeds.
    struct {
        int32_t size;
        int buffers;   // 0: from the general allocator
    } cases[] = {
        {0, 1},
        {unit, 1},
        {unit + 1, 2},
        {unit + UNZIP_POOL_BUFFER_SIZE, 2},
        {unit + UNZIP_POOL_BUFFER_SIZE + 1, 3},
        {unit + 4 * UNZIP_POOL_BUFFER_SIZE, 5},
        {unit + 4 * UNZIP_POOL_BUFFER_SIZE + 1, 0},
    };
    for (const auto &t : cases) {
        SCOPED_TRACE(t.size);
        // Odd sizes get text, which deflate shrinks, and even ones noise, which ends up stored.
        // The number of buffers depends on the size of the unpacked data, so both kinds follow the
        // same table.
        Bytes data = t.size % 2 ? Text((size_t)t.size, 1) : Noise((size_t)t.size, (uint32_t)t.size, 256);
        TestArchiveWrite("pool.res", {{"p.bin", data, 1}});
        ASSERT_EQ(UnzipOpenArchiveChecked("pool.res"), 0);
        void *buffer = nullptr;
        int32_t size = 0;
        ASSERT_EQ(UnzipLoadFile("p.bin", &buffer, &size), UNZIP_OK);
        EXPECT_EQ(UnzipPoolBuffersInUse(), t.buffers);
        EXPECT_EQ(size, t.size);
        EXPECT_TRUE(SameBytes(buffer, data));
        EXPECT_STREQ((const char *)buffer + size, "p.bin");
        UnzipFreeFile(buffer);
        EXPECT_EQ(UnzipPoolBuffersInUse(), 0);
        // The next pass rewrites pool.res and opens it again, which would be refused with this one
        // still open.
        UnzipCloseArchive();
    }
}

TEST_F(UnzipTest, FullOrFragmentedPoolFallsBackToTheGeneralAllocator)
{
    // m1..m6: one buffer each; two.bin: two buffers.
    std::vector<Member> members;
    // Odd numbered members are deflated and even ones stored, so both ways of loading meet a pool
    // that is partly or wholly in use. Member m1 is members[0].
    for (int i = 1; i <= 6; i++)
        members.push_back({"m" + std::to_string(i) + ".bin", Text(50000 + i, (uint32_t)i), i % 2});
    members.push_back({"two.bin", Text(100000, 9), 1});
    TestArchiveWrite("full.res", members);
    ASSERT_EQ(UnzipOpenArchiveChecked("full.res"), 0);

    void *held[6] = {};
    for (int i = 0; i < 5; i++) {
        // Relies on the pool handing out its buffers in order, so that held[i] sits in buffer i;
        // the steps further down free buffers by that index.
        ASSERT_EQ(UnzipLoadFile(members[i].name.c_str(), &held[i], nullptr), UNZIP_OK);
        EXPECT_EQ(UnzipPoolBuffersInUse(), i + 1);
    }
    // All five in use: the sixth still loads, from the heap.
    ASSERT_EQ(UnzipLoadFile("m6.bin", &held[5], nullptr), UNZIP_OK);
    EXPECT_EQ(UnzipPoolBuffersInUse(), 5);
    EXPECT_EQ(std::memcmp(held[5], members[5].data.data(), members[5].data.size()), 0);
    UnzipFreeFile(held[5]);
    EXPECT_EQ(UnzipPoolBuffersInUse(), 5);

    // Buffers 1 and 3 free: no run of two, so two.bin comes from the heap...
    UnzipFreeFile(held[1]);
    UnzipFreeFile(held[3]);
    // Three buffers are in use and two are free but not adjacent. two.bin needs 100,000 + 7 + 1
    // bytes in one piece, so the number of free buffers alone is not enough.
    EXPECT_EQ(UnzipPoolBuffersInUse(), 3);
    void *two = nullptr;
    ASSERT_EQ(UnzipLoadFile("two.bin", &two, nullptr), UNZIP_OK);
    EXPECT_EQ(UnzipPoolBuffersInUse(), 3);
    EXPECT_EQ(std::memcmp(two, members[6].data.data(), members[6].data.size()), 0);
    UnzipFreeFile(two);
    // ...with buffer 2 free as well it takes buffers 1 and 2.
    UnzipFreeFile(held[2]);
    ASSERT_EQ(UnzipLoadFile("two.bin", &two, nullptr), UNZIP_OK);
    // Two were still held (0 and 4) and two.bin adds two. The count tells where the data went, as
    // a heap load leaves it unchanged.
    EXPECT_EQ(UnzipPoolBuffersInUse(), 4);
    // The members still held are untouched by all this.
    EXPECT_EQ(std::memcmp(held[0], members[0].data.data(), members[0].data.size()), 0);
    EXPECT_EQ(std::memcmp(held[4], members[4].data.data(), members[4].data.size()), 0);
    UnzipFreeFile(two);
    UnzipFreeFile(held[0]);
    UnzipFreeFile(held[4]);
    EXPECT_EQ(UnzipPoolBuffersInUse(), 0);
}

// Builds members whose four bytes of data are their own index, so loading a wrong member is
// noticed by its content. Four digits keep the names distinct and of equal length up to 10,000
// members.
std::vector<Member> ManyMembers(int count)
{
    std::vector<Member> members;
    char name[16];
    for (int i = 0; i < count; i++) {
        std::snprintf(name, sizeof(name), "m%04d.dat", i);
        Bytes data(4);
        LeWrite32(data.data(), (uint32_t)i);
        members.push_back({name, data, 0});
    }
    return members;
}

TEST_F(UnzipTest, EightThousandMembersOpenAndOneMoreEndsTheProgram)
{
    std::vector<Member> members = ManyMembers(8000);
    TestArchiveWrite("many.res", members);
    ASSERT_EQ(UnzipOpenArchiveChecked("many.res"), 0);
    ASSERT_EQ(UnzipGetMemberCount(), 8000);
    // The first, the last and two neighbours in between stand for all 8,000.
    for (int i : {0, 2999, 3000, 7999})
        ExpectMember(members[(size_t)i].name.c_str(), members[(size_t)i].data, members[(size_t)i].name.c_str());
    UnzipCloseArchive();

    // The end record claiming 8,001 entries.
    Bytes z = TestReadBytes("many.res");
    // Nothing but the count changes; the directory still holds 8,000 good records, so the refusal
    // comes from the claimed number alone.
    LeWrite16(&z[EndOffset(z) + ZIP_END_TOTAL_ENTRIES], 8001);
    WriteBytes("toomany.res", z);
    EXPECT_EQ(UnzipOpenArchiveChecked("toomany.res"), UNZIP_OPEN_TOO_MANY);
    EXPECT_EQ(UnzipGetMemberCount(), 0);
    // EXPECT_EXIT runs the call in a child process, so the exit with 255 does not end the test
    // run, and matches the pattern against the child's standard error.
    EXPECT_EXIT(UnzipOpenArchive("toomany.res"), testing::ExitedWithCode(255),
                "members_remaining <= INSANE_FILE_THRESH_HOLD");
}

std::string ReadText(const std::string &path)
{
    Bytes b = TestReadBytes(path);
    return std::string(b.begin(), b.end());
}

// Each failure is met twice: by the checked open, which returns a code and leaves the reason in
// UnzipGetLastError, and by the plain open, which logs, prints and exits.
TEST_F(UnzipTest, OpenFailuresEndTheProgramWithThePathAndTheReason)
{
    TestArchiveWrite("good.res", {{"a.txt", Text(10, 1), 0}});
    WriteBytes("junk.res", Text(5000, 2));
    // Leftovers of an interrupted run would make mkdir and mkfifo fail because the name exists.
    // The result is ignored, as normally there is nothing to remove.
    rmdir("folder.res");
    ASSERT_EQ(mkdir("folder.res", 0755), 0);
    std::remove("fifo.res");
    ASSERT_EQ(mkfifo("fifo.res", 0644), 0);

    struct {
        const char *path;
        int checked;
        const char *reason;   // the line after "Error: ", in the log and on the standard error
        // Parentheses have a meaning in a regular expression, so dots stand in their place.
        const char *pattern;  // the same as a regular expression
    } cases[] = {
        {"missing.res", UNZIP_OPEN_NO_FILE, "No such file or directory", "No such file or directory"},
        {"junk.res", UNZIP_OPEN_NO_END_RECORD, "no end-of-central-directory record in the last 5000 bytes",
         "no end-of-central-directory record in the last 5000 bytes"},
        {"folder.res", UNZIP_OPEN_NOT_REGULAR, "not a regular file (a folder)", "not a regular file .a folder."},
        // A FIFO without a writer: refused at once, not waited on.
        {"fifo.res", UNZIP_OPEN_NOT_REGULAR, "not a regular file (a FIFO)", "not a regular file .a FIFO."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        // Removed for every case, so that the file's absence after the checked open, and its text
        // after the plain one, belong to this case.
        std::remove("resmgr.err");
        EXPECT_EQ(UnzipOpenArchiveChecked(c.path), c.checked);
        EXPECT_STREQ(UnzipGetLastError(), c.reason);
        EXPECT_FALSE(std::ifstream("resmgr.err").good()) << "the checked open logs nothing";
        const std::string lines = std::string("Cannot open res file ") + c.path + "\nError: " + c.reason + "\n";
        // After the two lines the path must appear a second time in the output, with anything,
        // line ends included, in between.
        EXPECT_EXIT(UnzipOpenArchive(c.path), testing::ExitedWithCode(255),
                    std::string("Cannot open res file ") + c.path + "\nError: " + c.pattern + "\n(.|\n)*" + c.path);
        // The child process wrote this file; unlike its memory, files on disk are visible to the
        // parent.
        EXPECT_EQ(ReadText("resmgr.err"), lines);
    }
    rmdir("folder.res");
    std::remove("fifo.res");

    ASSERT_EQ(UnzipOpenArchive("good.res"), 0);
    // The second open fails although the file is good, because one archive is open already. The
    // failure must not close that one, as the last line of the test checks.
    EXPECT_EQ(UnzipOpenArchiveChecked("good.res"), UNZIP_OPEN_ALREADY_OPEN);
    EXPECT_EXIT(UnzipOpenArchive("good.res"), testing::ExitedWithCode(255), "good.res");
    EXPECT_EQ(UnzipFileExists("a.txt"), 1);   // the first stays open
}


// With no archive open, a load is a programming error and ends the program, while the existence
// check simply answers 0. Freeing a null pointer is refused likewise, unlike with free().
TEST_F(UnzipTest, MisuseFailsItsAssertion)
{
    void *buffer = nullptr;
    EXPECT_EXIT(UnzipLoadFile("early.txt", &buffer, nullptr), testing::ExitedWithCode(255), "early.txt");
    EXPECT_EXIT(UnzipFreeFile(nullptr), testing::ExitedWithCode(255), "buf != NULL");
    EXPECT_EQ(UnzipFileExists("early.txt"), 0);
}

TEST_F(UnzipTest, OutOfMemory)
{
    TestArchiveWrite("memory.res", {{"big.txt", Text(500000, 1), 1}, {"small.txt", Text(20000, 2), 1}});
    ASSERT_EQ(UnzipOpenArchiveChecked("memory.res"), 0);
    // The inflater cannot get its window: error 5, and the buffer goes back.
    HeapSetBlockLimit(20000);
    void *buffer = nullptr;
    EXPECT_EQ(UnzipLoadFile("small.txt", &buffer, nullptr), UNZIP_ERR_INFLATE_MEMORY);
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(UnzipPoolBuffersInUse(), 0);
    // A member too big for the pool, with no heap block for it.
    EXPECT_EXIT(UnzipLoadFile("big.txt", &buffer, nullptr), testing::ExitedWithCode(255), "outbuf != NULL");
    HeapSetBlockLimit(0);
    // The same member loads once the limit is lifted, so the earlier failure left the reader
    // usable.
    EXPECT_EQ(UnzipLoadFile("small.txt", &buffer, nullptr), UNZIP_OK);
    UnzipFreeFile(buffer);
}

// ---------------------------------------------------------------------------
// Damaged archives

// The good archive every damage starts from.
const Bytes kStored = Text(1000, 21);
// Text is compressible, so this member really is deflated in the archive. The damage tables point
// at these constants, which therefore have to live as long as the tables.
const Bytes kDeflated = Text(5000, 22);
const Bytes kThird = Text(800, 24);
const Bytes kLast = Text(700, 23);
// Being last in the directory, this name is followed directly by the end record. A stated length
// of 13 thus reads one byte into that record and still stays inside the file.
const char *const kLongName = "abcdefghijkl";   // 12 characters, the last member

std::vector<Member> DamageBase()
{
    return {{"a.txt", kStored, 0}, {"b.txt", kDeflated, 1}, {"c.txt", kThird, 0}, {kLongName, kLast, 0}};
}

// One load and its outcome. data is not owned and stays null for a load that fails; error is
// looked for as a part of the message, so it may leave out offsets and counts.
struct Expect {
    const char *name;
    int result;
    const Bytes *data;   // checked on success
    const char *error;   // in UnzipGetLastError; "" for none
};

// What stands at the archive's path.
enum Kind { BYTES, FIFO, FOLDER, MISSING };

// One way to damage the base archive. patch edits a fresh copy of it, and the loads are tried when
// open is 0; members and loads mean nothing for a refused archive.
struct Damage {
    const char *what;
    std::function<void(Bytes &)> patch;
    int open;
    const char *openError;        // in UnzipGetLastError after the open; "" for none
    int members;                  // directory entries after a good open
    std::vector<Expect> loads;
    // The default lets the many cases that are plain files leave the field out.
    Kind kind = BYTES;
};

// The index of a bit of the deflated member's data whose flip still inflates
// to the stated size, but to other bytes: only the CRC-32 can tell.
size_t SilentFlip(const Bytes &z, int member, const Bytes &original)
{
    // Tries the bits in order and returns the first whose flip inflates cleanly to the right size
    // with wrong content. Most of the other flips would be caught by the inflater or the length,
    // and the test would then prove nothing about the checksum.
    const size_t at = DataOffset(z, member);
    const size_t packed = LeRead32(&z[CentralOffset(z, member) + ZIP_CENTRAL_COMPRESSED]);
    Bytes data(z.begin() + (long)at, z.begin() + (long)(at + packed));
    for (size_t bit = 0; bit < packed * 8; bit++) {
        data[bit / 8] ^= (unsigned char)(1u << (bit % 8));
        std::optional<Bytes> out = InflateExactly(data.data(), data.size(), original.size());
        // Undone before the result is judged, so each trial differs from the good data by one bit
        // and never by the sum of earlier ones.
        data[bit / 8] ^= (unsigned char)(1u << (bit % 8));
        if (out && *out != original)
            return bit;
    }
    // The function returns a value, so an ASSERT cannot be used here; the failure is recorded and
    // bit 0 stands in as a result.
    ADD_FAILURE() << "no flip inflates to the stated size";
    return 0;
}

void FlipBit(Bytes &z, size_t at, size_t bit)
{
    // Bits count from the lowest of each byte: bit 8 * 400 + 5 is in byte at + 400 with the mask
    // 0x20.
    z[at + bit / 8] ^= (unsigned char)(1u << (bit % 8));
}

// Puts the case's file (or FIFO, or folder, or nothing) at path.
void MakeDamaged(const std::string &path, Kind kind, const Bytes &z)
{
    // Clears a file, a FIFO or an empty folder left by the previous case. Either call may fail
    // because there is nothing of its kind, so the results are ignored.
    std::remove(path.c_str());
    rmdir(path.c_str());
    // MISSING matches no branch, and the path stays empty.
    if (kind == BYTES) {
        WriteBytes(path, z);
    } else if (kind == FIFO) {
        ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
    } else if (kind == FOLDER) {
        ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
    }
}

TEST_F(UnzipTest, DamagedArchivesGiveTheirErrors)
{
    TestArchiveWrite("base.res", DamageBase());
    const Bytes base = TestReadBytes("base.res");
    ASSERT_FALSE(base.empty());
    const size_t baseSize = base.size();
    // What a.txt reads as when its data is taken to start four bytes late: its last 996 bytes and
    // the four that follow them in the file.
    Bytes shifted(base.begin() + (long)DataOffset(base, 0) + 4, base.begin() + (long)DataOffset(base, 0) + 4 + 1000);
    // Computed once from the undamaged archive, since the search inflates the member again for
    // every bit it tries.
    const size_t silentFlip = SilentFlip(base, 1, kDeflated);
    const char *const dataPastEnd = "the data runs past the end of the file";
    const char *const crcMismatch = "CRC-32 mismatch";
    const char *const damagedEntry = "damaged directory entry";
    const char *const noMember = "no such member";
    const char *const noEnd = "no end-of-central-directory record";

    // Some outcomes follow from the walk through the directory. A name length of 0xFFFF makes
    // record 3 unusable and also throws the walk past the end, so the message names record 4 while
    // two members remain. An oversized comment leaves its own record listed and loses the next.
    // With nine entries claimed, the fifth record would start at the end record, where 22 bytes
    // are left and 46 are needed. A repeated name stays in the count, but lookups ignore case and
    // stop at the first.
    const Damage cases[] = {
        {"intact", [](Bytes &) {}, 0, "", 4,
         {{"a.txt", 0, &kStored, ""}, {"b.txt", 0, &kDeflated, ""}, {"c.txt", 0, &kThird, ""},
          {kLongName, 0, &kLast, ""}}},
        // The file cannot be opened as an archive at all.
        {"missing file", [](Bytes &) {}, UNZIP_OPEN_NO_FILE, "No such file or directory", 0, {}, MISSING},
        {"a FIFO", [](Bytes &) {}, UNZIP_OPEN_NOT_REGULAR, "not a regular file (a FIFO)", 0, {}, FIFO},
        {"a folder", [](Bytes &) {}, UNZIP_OPEN_NOT_REGULAR, "not a regular file (a folder)", 0, {}, FOLDER},
        {"empty file", [](Bytes &z) { z.clear(); }, UNZIP_OPEN_NO_END_RECORD,
         "no end-of-central-directory record in the last 0 bytes", 0, {}},
        {"truncated to half", [](Bytes &z) { z.resize(z.size() / 2); }, UNZIP_OPEN_NO_END_RECORD, noEnd, 0, {}},
        {"end record cut short", [](Bytes &z) { z.resize(z.size() - 1); }, UNZIP_OPEN_NO_END_RECORD, noEnd, 0, {}},
        {"no end record", [](Bytes &z) { z[EndOffset(z) + 3] = 0x07; }, UNZIP_OPEN_NO_END_RECORD, noEnd, 0, {}},
        {"directory offset past the end",
         [](Bytes &z) { LeWrite32(&z[EndOffset(z) + ZIP_END_DIRECTORY_OFFSET], (uint32_t)z.size() + 100); },
         UNZIP_OPEN_BAD_DIRECTORY, "central directory offset", 0, {}},
        {"directory offset off by one", [](Bytes &z) { Add32(z, EndOffset(z) + ZIP_END_DIRECTORY_OFFSET, 1); },
         UNZIP_OPEN_BAD_DIRECTORY, "no central directory record 1 of 4 at offset", 0, {}},
        {"directory truncated in its first record",
         [](Bytes &z) { z.erase(z.begin() + (long)CentralOffset(z, 0) + 10, z.begin() + (long)EndOffset(z)); },
         UNZIP_OPEN_BAD_DIRECTORY, "central directory record 1 of 4 runs past the end of the file", 0, {}},
        {"too many members",
         [](Bytes &z) { LeWrite16(&z[EndOffset(z) + ZIP_END_TOTAL_ENTRIES], INSANE_FILE_THRESH_HOLD + 1); },
         UNZIP_OPEN_TOO_MANY, "8001 members, more than the 8000", 0, {}},
        // The directory ends early: what was read before stays.
        {"no members", [](Bytes &z) { LeWrite16(&z[EndOffset(z) + ZIP_END_TOTAL_ENTRIES], 0); }, 0, "", 0,
         {{"a.txt", UNZIP_ERR_NOT_FOUND, nullptr, noMember}}},
        {"more members claimed than recorded",
         [](Bytes &z) { LeWrite16(&z[EndOffset(z) + ZIP_END_TOTAL_ENTRIES], 9); }, 0,
         "central directory record 5 of 9 runs past the end of the file", 4, {{"a.txt", 0, &kStored, ""}, {kLongName, 0, &kLast, ""}}},
        {"second central signature damaged", [](Bytes &z) { z[CentralOffset(z, 1)] = 'Q'; }, 0,
         "no central directory record 2 of 4", 1,
         {{"a.txt", 0, &kStored, ""}, {"b.txt", UNZIP_ERR_NOT_FOUND, nullptr, noMember}}},
        {"directory truncated in its third record",
         [](Bytes &z) { z.erase(z.begin() + (long)CentralOffset(z, 2) + 10, z.begin() + (long)EndOffset(z)); }, 0,
         "central directory record 3 of 4 runs past the end of the file", 2,
         {{"a.txt", 0, &kStored, ""}, {"b.txt", 0, &kDeflated, ""}, {"c.txt", UNZIP_ERR_NOT_FOUND, nullptr, noMember}}},
        {"name length too large", [](Bytes &z) { LeWrite16(&z[CentralOffset(z, 2) + ZIP_CENTRAL_NAME_LENGTH], 0xFFFF); },
         0, "central directory record 4 of 4 runs past the end of the file", 2,
         {{"b.txt", 0, &kDeflated, ""}, {"c.txt", UNZIP_ERR_NOT_FOUND, nullptr, noMember},
          {kLongName, UNZIP_ERR_NOT_FOUND, nullptr, noMember}}},
        {"comment length too large",
         [](Bytes &z) { LeWrite16(&z[CentralOffset(z, 0) + ZIP_CENTRAL_COMMENT_LENGTH], 0x8000); }, 0,
         "central directory record 2 of 4 runs past the end of the file", 1,
         {{"a.txt", 0, &kStored, ""}, {"b.txt", UNZIP_ERR_NOT_FOUND, nullptr, noMember}}},
        // A damaged member is there, and reported as damaged.
        {"stored size mismatch",
         [](Bytes &z) { Add32(z, CentralOffset(z, 0) + ZIP_CENTRAL_UNCOMPRESSED, 1); }, 0, "", 4,
         {{"a.txt", UNZIP_ERR_DATA, nullptr, damagedEntry}, {"b.txt", 0, &kDeflated, ""}}},
        {"method 12", [](Bytes &z) { LeWrite16(&z[CentralOffset(z, 1) + ZIP_CENTRAL_METHOD], 12); }, 0, "", 4,
         {{"b.txt", UNZIP_ERR_METHOD, nullptr, "method 12, neither stored nor deflated"}, {"c.txt", 0, &kThird, ""}}},
        {"method 1", [](Bytes &z) { LeWrite16(&z[CentralOffset(z, 0) + ZIP_CENTRAL_METHOD], 1); }, 0, "", 4,
         {{"a.txt", UNZIP_ERR_METHOD, nullptr, "method 1,"}}},
        // The last name grows into the first byte of the end record.
        {"name of 13 characters",
         [](Bytes &z) { LeWrite16(&z[CentralOffset(z, 3) + ZIP_CENTRAL_NAME_LENGTH], 13); }, 0, "", 3,
         {{kLongName, UNZIP_ERR_NOT_FOUND, nullptr, noMember}, {"c.txt", 0, &kThird, ""}}},
        {"empty name", [](Bytes &z) { LeWrite16(&z[CentralOffset(z, 3) + ZIP_CENTRAL_NAME_LENGTH], 0); }, 0, "", 3,
         {{kLongName, UNZIP_ERR_NOT_FOUND, nullptr, noMember}, {"", UNZIP_ERR_NOT_FOUND, nullptr, noMember}}},
        {"duplicate name: the first wins", [](Bytes &z) { z[CentralOffset(z, 2) + ZIP_CENTRAL_SIZE] = 'A'; }, 0, "",
         4, {{"a.txt", 0, &kStored, ""}, {"c.txt", UNZIP_ERR_NOT_FOUND, nullptr, noMember}}},
        {"stored data past the end",
         [](Bytes &z) {
             // Both sizes grow together, as a stored member whose sizes differ is already refused
             // as a damaged entry. After this last member's data come 211 bytes of directory and
             // 22 of end record, so 1,000 more bytes do run past the end.
             Add32(z, CentralOffset(z, 3) + ZIP_CENTRAL_COMPRESSED, 1000);
             Add32(z, CentralOffset(z, 3) + ZIP_CENTRAL_UNCOMPRESSED, 1000);
         },
         0, "", 4, {{kLongName, UNZIP_ERR_DATA, nullptr, dataPastEnd}, {"a.txt", 0, &kStored, ""}}},
        {"deflated data past the end",
         [](Bytes &z) { LeWrite32(&z[CentralOffset(z, 1) + ZIP_CENTRAL_COMPRESSED], 0x7FFFFFFF); }, 0, "", 4,
         {{"b.txt", UNZIP_ERR_DATA, nullptr, dataPastEnd}}},
        {"header offset past the end",
         [](Bytes &z) { LeWrite32(&z[CentralOffset(z, 0) + ZIP_CENTRAL_LOCAL_OFFSET], 0x7FFFFF00); }, 0, "", 4,
         {{"a.txt", UNZIP_ERR_DATA, nullptr, "the local header runs past the end of the file"}}},
        {"header offset beyond 2 GB",
         [](Bytes &z) { LeWrite32(&z[CentralOffset(z, 0) + ZIP_CENTRAL_LOCAL_OFFSET], 0x80000000u); }, 0, "", 4,
         {{"a.txt", UNZIP_ERR_DATA, nullptr, damagedEntry}, {"c.txt", 0, &kThird, ""}}},
        {"sizes beyond 2 GB",
         [](Bytes &z) {
             // Neither value fits a signed 32-bit size, so the entry is refused as such, before
             // its data is looked for.
             LeWrite32(&z[CentralOffset(z, 1) + ZIP_CENTRAL_COMPRESSED], 0x80000000u);
             LeWrite32(&z[CentralOffset(z, 1) + ZIP_CENTRAL_UNCOMPRESSED], 0xFFFFFFFFu);
         },
         0, "", 4, {{"b.txt", UNZIP_ERR_DATA, nullptr, damagedEntry}, {"a.txt", 0, &kStored, ""}}},
        {"no local header there", [](Bytes &z) { z[LocalOffset(z, 2) + 2] = 0; }, 0, "", 4,
         {{"c.txt", UNZIP_ERR_DATA, nullptr, "no local header at offset"}, {"a.txt", 0, &kStored, ""}}},
        {"bad deflate stream", [](Bytes &z) { z[DataOffset(z, 1)] = 0xFF; }, 0, "", 4,
         {{"b.txt", UNZIP_ERR_DATA, nullptr, "bad deflated data"}}},
        {"deflate stream cut short", [](Bytes &z) { Add32(z, CentralOffset(z, 1) + ZIP_CENTRAL_COMPRESSED, -8); },
         0, "", 4, {{"b.txt", UNZIP_ERR_DATA, nullptr, "the deflated data ends before its stream does"}}},
        {"inflated output too large",
         [](Bytes &z) { Add32(z, CentralOffset(z, 1) + ZIP_CENTRAL_UNCOMPRESSED, -1); }, 0, "", 4,
         {{"b.txt", UNZIP_ERR_DATA, nullptr, "the deflated data holds more than the stated 4999 bytes"}}},
        {"inflated output too small",
         [](Bytes &z) { Add32(z, CentralOffset(z, 1) + ZIP_CENTRAL_UNCOMPRESSED, 1); }, 0, "", 4,
         {{"b.txt", UNZIP_ERR_DATA, nullptr, "the deflated data holds 5000 of the stated 5001 bytes"}}},
        {"stated size beyond any deflate stream",
         [](Bytes &z) { LeWrite32(&z[CentralOffset(z, 1) + ZIP_CENTRAL_UNCOMPRESSED], 0x7FFFFFF0); }, 0, "", 4,
         {{"b.txt", UNZIP_ERR_DATA, nullptr, "deflated bytes cannot hold"}}},
        // Damage that only the CRC-32 finds.
        {"one bit flipped in the deflated data",
         [&](Bytes &z) { FlipBit(z, DataOffset(z, 1), silentFlip); }, 0, "", 4,
         {{"b.txt", UNZIP_ERR_DATA, nullptr, crcMismatch}, {"a.txt", 0, &kStored, ""}, {"c.txt", 0, &kThird, ""}}},
        {"one bit flipped in the stored data", [](Bytes &z) { FlipBit(z, DataOffset(z, 2), 8 * 400 + 5); }, 0, "", 4,
         {{"c.txt", UNZIP_ERR_DATA, nullptr, crcMismatch}, {"b.txt", 0, &kDeflated, ""}}},
        {"stored member truncated by a byte",
         [](Bytes &z) {
             // The two sizes still agree and lie inside the file, so 999 good bytes are read and
             // the checksum alone can tell that one is missing.
             Add32(z, CentralOffset(z, 0) + ZIP_CENTRAL_COMPRESSED, -1);
             Add32(z, CentralOffset(z, 0) + ZIP_CENTRAL_UNCOMPRESSED, -1);
         },
         0, "", 4, {{"a.txt", UNZIP_ERR_DATA, nullptr, crcMismatch}, {"b.txt", 0, &kDeflated, ""}}},
        {"deflated member's CRC field changed",
         [](Bytes &z) { Add32(z, CentralOffset(z, 1) + ZIP_CENTRAL_CRC, 1); }, 0, "", 4,
         {{"b.txt", UNZIP_ERR_DATA, nullptr, crcMismatch}, {"a.txt", 0, &kStored, ""}}},
        {"stored member's CRC field changed",
         [](Bytes &z) { LeWrite32(&z[CentralOffset(z, 3) + ZIP_CENTRAL_CRC], 0); }, 0, "", 4,
         {{kLongName, UNZIP_ERR_DATA, nullptr, crcMismatch}, {"c.txt", 0, &kThird, ""}}},
        // The central directory's CRC counts; the local header's copy is not read.
        {"local header's CRC field changed", [](Bytes &z) { Add32(z, LocalOffset(z, 1) + ZIP_LOCAL_CRC, 1); }, 0, "",
         4, {{"b.txt", 0, &kDeflated, ""}}},
        // A local extra field moves the data: its 4 bytes are skipped.
        {"local extra field honoured",
         [&](Bytes &z) {
             // The four bytes now counted as an extra field are the first of the old data, so the
             // member begins there four bytes later.
             LeWrite16(&z[LocalOffset(z, 0) + ZIP_LOCAL_EXTRA_LENGTH], 4);
             // Without the matching checksum the load would fail as a mismatch, and the test could
             // not tell whether the right bytes had been read.
             LeWrite32(&z[CentralOffset(z, 0) + ZIP_CENTRAL_CRC], Crc32(shifted));
         },
         0, "", 4, {{"a.txt", 0, &shifted, ""}, {"b.txt", 0, &kDeflated, ""}}},
        {"local extra field past the end",
         [](Bytes &z) { LeWrite16(&z[LocalOffset(z, 3) + ZIP_LOCAL_EXTRA_LENGTH], 0xFFFF); }, 0, "", 4,
         {{kLongName, UNZIP_ERR_DATA, nullptr, dataPastEnd}}},
    };

    for (const Damage &d : cases) {
        SCOPED_TRACE(d.what);
        // Each case starts from the good archive, so damage never adds up from one to the next.
        Bytes z = base;
        d.patch(z);
        MakeDamaged("damaged.res", d.kind, z);
        ASSERT_EQ(UnzipOpenArchiveChecked("damaged.res"), d.open);
        // Copied at once, because the loads below replace the reader's message.
        const std::string openError = UnzipGetLastError();
        // An expected "" has to be compared for equality: searching for an empty text succeeds in
        // any message and would hide an unexpected one.
        if (*d.openError == '\0')
            EXPECT_EQ(openError, "");
        else
            EXPECT_NE(openError.find(d.openError), std::string::npos) << openError;
        // An error text made from an errno of 0 would read "Success" on Linux.
        EXPECT_EQ(openError.find("Success"), std::string::npos) << openError;
        if (d.open != 0) {
            EXPECT_EQ(UnzipGetMemberCount(), 0);
        } else {
            EXPECT_EQ(UnzipGetMemberCount(), d.members);
        }
        // A refused archive gets an empty list, since a load with nothing open would end the
        // program. The conditional yields a temporary vector, which the range-based loop keeps
        // alive until it is done.
        for (const Expect &e : d.open == 0 ? d.loads : std::vector<Expect>{}) {
            SCOPED_TRACE(e.name);
            void *buffer = nullptr;
            int32_t size = -1;
            ASSERT_EQ(UnzipLoadFile(e.name, &buffer, &size), e.result);
            const std::string loadError = UnzipGetLastError();
            if (*e.error == '\0')
                EXPECT_EQ(loadError, "");
            else
                EXPECT_NE(loadError.find(e.error), std::string::npos) << loadError;
            // A damaged member still exists; not being found is the one result that goes with 0.
            EXPECT_EQ(UnzipFileExists(e.name), e.result != UNZIP_ERR_NOT_FOUND ? 1 : 0);
            if (e.result == UNZIP_OK) {
                // Fatal on a mismatch, because the comparison below reads as many bytes as the
                // expected data has.
                ASSERT_EQ(size, (int32_t)e.data->size());
                EXPECT_TRUE(SameBytes(buffer, *e.data));
                UnzipFreeFile(buffer);
            } else {
                EXPECT_EQ(buffer, nullptr);
            }
            EXPECT_EQ(UnzipPoolBuffersInUse(), 0);
        }
        // Whatever the directory lists loads or fails cleanly, and a failed
        // load leaves the archive open for the next.
        for (int i = 0; i < UnzipGetMemberCount(); i++) {
            void *buffer = nullptr;
            if (UnzipLoadFile(UnzipGetMemberName(i), &buffer, nullptr) == UNZIP_OK)
                UnzipFreeFile(buffer);
        }
        EXPECT_EQ(UnzipPoolBuffersInUse(), 0);
        UnzipCloseArchive();
        // The reader never changes the file; a refused one leaves nothing
        // behind, so the next archive opens.
        if (d.kind == BYTES) {
            EXPECT_EQ(TestReadBytes("damaged.res"), z);
        }
        if (d.open != 0) {
            // An open that was refused halfway must not count as open, or this one would fail as
            // already open.
            ASSERT_EQ(UnzipOpenArchiveChecked("base.res"), 0);
            ExpectMember("b.txt", kDeflated, "b.txt");
            UnzipCloseArchive();
        }
        MakeDamaged("damaged.res", MISSING, z);
    }
    EXPECT_EQ(base.size(), baseSize);
}

// Bits of a member's data flipped one at a time (every bit of the deflated
// member, one of each byte of the stored one): the member is refused as
// damaged, or, for the few unused bits after the deflate stream's last code,
// loads its own bytes; never other bytes. The other members load.
TEST_F(UnzipTest, EveryFlippedBitOfAMembersDataIsRefused)
{
    // Every flip makes a full round of writing, opening, loading and closing, and the result is
    // put into one of three groups: refused by the checksum, refused by something else, or loaded
    // unchanged.
    TestArchiveWrite("flipbase.res", DamageBase());
    const Bytes base = TestReadBytes("flipbase.res");
    struct {
        const char *name;
        int member;
        const Bytes *data;
        // A step of 9 moves on by one byte and one bit: bit 0 of byte 0, bit 1 of byte 1, up to
        // bit 7 of byte 7, then bit 0 of byte 9. The 6,400 bits of c.txt give 712 flips spread
        // over all bit positions.
        size_t step;   // bits from one flip to the next
    } members[] = {{"b.txt", 1, &kDeflated, 1}, {"c.txt", 2, &kThird, 9}};
    for (const auto &m : members) {
        SCOPED_TRACE(m.name);
        const size_t at = DataOffset(base, m.member);
        const size_t size = LeRead32(&base[CentralOffset(base, m.member) + ZIP_CENTRAL_COMPRESSED]);
        int flips = 0, crcOnly = 0, unchanged = 0;
        for (size_t bit = 0; bit < size * 8; bit += m.step) {
            Bytes z = base;
            FlipBit(z, at, bit);
            WriteBytes("flipped.res", z);
            ASSERT_EQ(UnzipOpenArchiveChecked("flipped.res"), 0);
            void *buffer = nullptr;
            int32_t length = 0;
            const int result = UnzipLoadFile(m.name, &buffer, &length);
            flips++;
            // Success is accepted if the length and all bytes are the member's own; a flip that
            // yields other bytes and still loads is what this test exists to catch.
            if (result == UNZIP_OK) {
                ASSERT_EQ(length, (int32_t)m.data->size()) << "bit " << bit;
                EXPECT_TRUE(SameBytes(buffer, *m.data)) << "bit " << bit;
                UnzipFreeFile(buffer);
                unchanged++;
            } else {
                ASSERT_EQ(result, UNZIP_ERR_DATA) << "bit " << bit;
                // The comparison adds 1 when the message names the checksum and 0 otherwise.
                crcOnly += std::string(UnzipGetLastError()).find("CRC-32 mismatch") != std::string::npos;
            }
            // A sample, to keep the run short. For c.txt the bit is also a multiple of 9, so it is
            // taken at 0, 873, 1746 and so on, eight times in all.
            if (bit % 97 == 0)
                ExpectMember("a.txt", kStored, "a.txt");
            UnzipCloseArchive();
        }
        // Stored data has no other check than the CRC-32; deflated data
        // leaves a good share of the flips to it (the rest break the stream
        // or its length).
        if (m.member == 2) {
            // Equality also means that no flip in the stored member went unnoticed, as each loaded
            // one would be missing from this count.
            EXPECT_EQ(crcOnly, flips);
        } else {
            EXPECT_GT(crcOnly, flips / 10);
            // A deflate stream ends somewhere inside its last byte, which leaves at most seven
            // bits that no code uses.
            EXPECT_LT(unchanged, 8);
        }
    }
}

// A directory that ends early is damage the game can live with: the members
// before the break load, and the log and the standard error say so.
TEST_F(UnzipTest, ADirectoryThatEndsEarlyIsReportedAndTheRestLoads)
{
    TestArchiveWrite("short.res", DamageBase());
    Bytes z = TestReadBytes("short.res");
    // Breaks the signature of the third record. The offset stays computable afterwards, because
    // the walk to index 2 reads the lengths of the first two records alone.
    z[CentralOffset(z, 2)] = 'Q';
    WriteBytes("short.res", z);
    std::remove("resmgr.err");
    testing::internal::CaptureStderr();
    // The plain open returns 0 here, so it can run in this process with its standard error
    // captured and needs no child.
    ASSERT_EQ(UnzipOpenArchive("short.res"), 0);
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string lines = "Damaged res file short.res\nError: no central directory record 3 of 4 at offset " +
                              std::to_string(CentralOffset(z, 2)) + "\n";
    // Compared whole, so any additional line on the standard error or in the log is a failure.
    EXPECT_EQ(err, lines);
    EXPECT_EQ(ReadText("resmgr.err"), lines);
    EXPECT_EQ(UnzipGetMemberCount(), 2);
    ExpectMember("a.txt", kStored, "a.txt");
    ExpectMember("b.txt", kDeflated, "b.txt");
    EXPECT_EQ(UnzipFileExists("c.txt"), 0);
}

// The archive the build makes: the writer's CRC-32 of every member is the
// one the reader computes.
TEST_F(UnzipTest, EveryMemberOfTheBuiltArchiveLoadsWithItsCheck)
{
    ASSERT_EQ(UnzipOpenArchiveChecked(HV_TEST_INSTALL_DIR "/HVVKR.RES"), 0) << UnzipGetLastError();
    // An empty directory would let the loop below pass without checking anything.
    ASSERT_GT(UnzipGetMemberCount(), 0);
    for (int i = 0; i < UnzipGetMemberCount(); i++) {
        SCOPED_TRACE(UnzipGetMemberName(i));
        void *buffer = nullptr;
        ASSERT_EQ(UnzipLoadFile(UnzipGetMemberName(i), &buffer, nullptr), UNZIP_OK) << UnzipGetLastError();
        UnzipFreeFile(buffer);
    }
}

// Bytes after the end record (an archive comment or anything else): the
// record is found while it starts within the last 66,000 bytes, also when
// its signature straddles the edge of a 2,048-byte search page.
TEST_F(UnzipTest, EndRecordIsFoundWithinTheLastSixtySixThousandBytes)
{
    TestArchiveWrite("tail.res", {{"a.txt", kStored, 1}});
    const Bytes base = TestReadBytes("tail.res");
    // The end record is 22 bytes, so a tail of 65,978 puts its start exactly 66,000 bytes before
    // the end, and 65,979 one byte too far. Tails of 2,027 to 2,029 put one to three bytes of the
    // signature beyond the 2,048th byte from the end, with 2,026 and 2,030 just clear of it on
    // either side; 4,075 and 4,076 do the same around 4,096.
    struct {
        size_t tail;
        int open;
    } cases[] = {
        {0, 0},     {1, 0},     {2025, 0},  {2026, 0},  {2027, 0},
        {2028, 0},  {2029, 0},  {2030, 0},  {4075, 0},  {4076, 0},
        {30000, 0}, {65535, 0}, {65978, 0}, {65979, UNZIP_OPEN_NO_END_RECORD},
        {70000, UNZIP_OPEN_NO_END_RECORD},
    };
    for (const auto &t : cases) {
        SCOPED_TRACE(t.tail);
        Bytes z = base;
        Bytes tail = Text(t.tail, (uint32_t)t.tail);
        z.insert(z.end(), tail.begin(), tail.end());
        // The comment length is the last field of the end record and has 16 bits. Longer tails
        // leave it at 0, and the archive still has to open at 65,978, so the record must be found
        // without this length matching the tail.
        if (t.tail <= 0xFFFF)
            LeWrite16(&z[base.size() - 2], (uint16_t)t.tail);
        WriteBytes("tailed.res", z);
        ASSERT_EQ(UnzipOpenArchiveChecked("tailed.res"), t.open);
        if (t.open == 0)
            ExpectMember("a.txt", kStored, "a.txt");
        UnzipCloseArchive();
    }
}

// An archive from another writer: extra fields in local and central
// records, member comments, an archive comment, a directory name.
TEST_F(UnzipTest, ForeignArchiveWithExtraFieldsAndComments)
{
    // One member with the sizes of its extra fields and comment. The local and central extra
    // lengths differ on purpose: a reader that used the central 24 to find the data of one.txt
    // would start 15 bytes late.
    struct Raw {
        const char *name;
        Bytes data;
        int deflate;
        size_t localExtra, centralExtra, comment;
    } raws[] = {
        {"one.txt", Text(3000, 31), 1, 9, 24, 5},
        {"dir/", {}, 0, 0, 0, 0},
        {"dir/two.txt", Text(500, 32), 0, 28, 0, 300},
    };
    // Local headers and data collect in z and directory records in central; the directory is
    // appended once all members are in place.
    Bytes z, central;
    for (const Raw &r : raws) {
        Bytes payload = r.data;
        if (r.deflate) {
            z_stream s;
            std::memset(&s, 0, sizeof(s));
            ASSERT_EQ(deflateInit2(&s, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
            // Room for the worst case, so that the single call with Z_FINISH is certain to reach
            // the end of the stream.
            payload.resize(deflateBound(&s, r.data.size()));
            s.next_in = (Bytef *)r.data.data();
            s.avail_in = (uInt)r.data.size();
            s.next_out = payload.data();
            s.avail_out = (uInt)payload.size();
            ASSERT_EQ(deflate(&s, Z_FINISH), Z_STREAM_END);
            payload.resize(s.total_out);
            deflateEnd(&s);
        }
        size_t nameLength = std::strlen(r.name);
        const uint32_t crc = Crc32(r.data);
        // Starts zeroed, so the fields not set below, such as flags and times, are 0.
        unsigned char local[ZIP_LOCAL_SIZE] = {};
        LeWrite32(local, ZIP_LOCAL_SIGNATURE);
        LeWrite16(local + ZIP_LOCAL_METHOD, r.deflate ? 8 : 0);
        LeWrite32(local + ZIP_LOCAL_CRC, crc);
        LeWrite32(local + ZIP_LOCAL_COMPRESSED, (uint32_t)payload.size());
        LeWrite32(local + ZIP_LOCAL_UNCOMPRESSED, (uint32_t)r.data.size());
        LeWrite16(local + ZIP_LOCAL_NAME_LENGTH, (uint16_t)nameLength);
        LeWrite16(local + ZIP_LOCAL_EXTRA_LENGTH, (uint16_t)r.localExtra);
        unsigned char record[ZIP_CENTRAL_SIZE] = {};
        LeWrite32(record, ZIP_CENTRAL_SIGNATURE);
        LeWrite16(record + ZIP_CENTRAL_METHOD, r.deflate ? 8 : 0);
        LeWrite32(record + ZIP_CENTRAL_CRC, crc);
        LeWrite32(record + ZIP_CENTRAL_COMPRESSED, (uint32_t)payload.size());
        LeWrite32(record + ZIP_CENTRAL_UNCOMPRESSED, (uint32_t)r.data.size());
        LeWrite16(record + ZIP_CENTRAL_NAME_LENGTH, (uint16_t)nameLength);
        LeWrite16(record + ZIP_CENTRAL_EXTRA_LENGTH, (uint16_t)r.centralExtra);
        LeWrite16(record + ZIP_CENTRAL_COMMENT_LENGTH, (uint16_t)r.comment);
        // Has to come before the inserts that follow: at this moment the length of z is the offset
        // at which this member's local header will stand.
        LeWrite32(record + ZIP_CENTRAL_LOCAL_OFFSET, (uint32_t)z.size());
        z.insert(z.end(), local, local + sizeof(local));
        z.insert(z.end(), r.name, r.name + nameLength);
        z.insert(z.end(), r.localExtra, 0xEE);
        z.insert(z.end(), payload.begin(), payload.end());
        central.insert(central.end(), record, record + sizeof(record));
        central.insert(central.end(), r.name, r.name + nameLength);
        // Extra fields and comments full of central signatures, to be skipped.
        for (size_t i = 0; i < r.centralExtra + r.comment; i++)
            central.push_back("PK\x01\x02"[i % 4]);
    }
    unsigned char end[ZIP_END_SIZE] = {};
    LeWrite32(end, ZIP_END_SIGNATURE);
    LeWrite16(end + ZIP_END_DISK_ENTRIES, 3);
    LeWrite16(end + ZIP_END_TOTAL_ENTRIES, 3);
    LeWrite32(end + ZIP_END_DIRECTORY_SIZE, (uint32_t)central.size());
    // Taken before the directory is appended, so it is the offset where the directory begins.
    LeWrite32(end + ZIP_END_DIRECTORY_OFFSET, (uint32_t)z.size());
    LeWrite16(end + ZIP_END_COMMENT_LENGTH, 40);
    z.insert(z.end(), central.begin(), central.end());
    z.insert(z.end(), end, end + sizeof(end));
    Bytes comment = Text(40, 33);
    z.insert(z.end(), comment.begin(), comment.end());
    WriteBytes("foreign.res", z);

    ASSERT_EQ(UnzipOpenArchiveChecked("foreign.res"), 0);
    // The entry for the folder counts as a member. Reaching the third one also proves that the
    // extra fields and comments before it were stepped over by their stated lengths, not searched
    // for the next signature.
    ASSERT_EQ(UnzipGetMemberCount(), 3);
    EXPECT_STREQ(UnzipGetMemberName(1), "dir\\");
    ExpectMember("ONE.TXT", raws[0].data, "ONE.TXT");
    ExpectMember("dir\\\\two.txt", raws[2].data, "dir\\two.txt");
    // A folder entry loads like an empty member, with its name directly at the start of the
    // buffer.
    ExpectMember("dir\\", {}, "dir\\");
}

}  // namespace
