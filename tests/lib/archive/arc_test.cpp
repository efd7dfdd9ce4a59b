/*
 * Checks the block archive module by writing small archives in the current folder, reading them
 * back, damaging them and making their writing fail. Contents come from seeded generators, and
 * ParseArchive decodes the stored file with offsets of its own, so a mistake made alike in writing
 * and reading still shows. The module holds one open archive as global state, so an open needs its
 * close before the next open. A written archive grows in "archive.tmp" beside the target and
 * replaces it at the close, which is what the failure tests lean on. Cases that end the process
 * run in a child through EXPECT_EXIT.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "lib/archive/arc.h"
#include "lib/archive/crc16.h"
#include "lib/archive/lzss.h"
#include "platform/os/osassert.h"
#include "platform/os/osbytes.h"
#include "tests/support/testwork.h"

namespace {

typedef std::vector<uint8_t> Bytes;

// --- files ----------------------------------------------------------------

void WriteFile(const std::string &path, const Bytes &bytes)
{
    FILE *fp = std::fopen(path.c_str(), "wb");
    // A fatal assertion leaves this helper but not the calling test, and it needs a function that
    // returns void.
    ASSERT_NE(fp, nullptr) << path;
    // An empty vector may give a null data pointer, so the write is skipped; the file is still
    // made, with length 0, as the empty-file tests need.
    if (!bytes.empty()) {
        EXPECT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), fp), bytes.size());
    }
    std::fclose(fp);
}

bool PathExists(const std::string &path)
{
    // lstat looks at the link itself, so an "archive.tmp" that is a symlink counts as present
    // whatever it points to.
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

void RemovePath(const std::string &path)
{
    // unlink refuses a folder, so rmdir gets the second try and takes it only when it is empty. A
    // symlink goes without its target being touched, and a path that is not there is passed over.
    if (unlink(path.c_str()) != 0)
        rmdir(path.c_str());
}

// --- contents -------------------------------------------------------------

Bytes RandomBytes(size_t size, uint32_t seed)
{
    // The standard fixes the sequence of mt19937, so a seed gives the same bytes on every run.
    // Such bytes hardly compress, which the tests use when the stored size has to stay near the
    // block size.
    std::mt19937 rng(seed);
    Bytes out(size);
    for (auto &b : out)
        b = (uint8_t)rng();
    return out;
}

Bytes TextBytes(size_t size, uint32_t seed)
{
    // The modulo 12 below has to stay equal to the number of words here. Repeated words give the
    // compressor plenty of matches, the opposite of RandomBytes.
    static const char *const words[] = {"colony", "fleet", "star", "the", "of", "trade",
                                        "empire", "minor", "race", "treaty", "war", "peace"};
    std::mt19937 rng(seed);
    Bytes out;
    while (out.size() < size) {
        // The size is tested for every letter, so the last word is cut to give exactly the size
        // asked for: with size 8, "fleet", a separator and "star" end as "fleet st".
        for (const char *c = words[rng() % 12]; *c && out.size() < size; c++)
            out.push_back((uint8_t)*c);
        if (out.size() < size)
            out.push_back(rng() % 7 == 0 ? '\n' : ' ');
    }
    return out;
}

// --- the file format, read independently of the module -------------------

struct RawEntry {
    std::string name;
    // In the file these follow the 16-byte name as little-endian 32-bit numbers at offsets 16, 20,
    // 24, 28, 32 and 36, which makes an entry 40 bytes long.
    int32_t offset, id, size, storedSize, partCount, checkValue;
};

struct RawArchive {
    std::string name;
    int32_t directoryOffset = 0;
    int32_t entryCount = 0;
    std::vector<RawEntry> entries;
};

// Decodes header and directory without calling the archive module. A file shorter than a header
// gives an empty result, and the entry loop stops at the first entry that would pass the end.
// entryCount keeps the number the file claims, so tests compare entries.size() to learn how many
// entries were really there.
RawArchive ParseArchive(const Bytes &file)
{
    RawArchive a;
    if (file.size() < ARC_HEADER_SIZE)
        return a;
    // strnlen stops at 16, so a name field without a terminator does not run into the numbers
    // after it.
    a.name.assign((const char *)file.data(), strnlen((const char *)file.data(), 16));
    a.directoryOffset = LeReadI32(&file[16]);
    a.entryCount = LeReadI32(&file[20]);
    for (int32_t i = 0; i < a.entryCount; i++) {
        size_t at = (size_t)a.directoryOffset + (size_t)i * ARC_DIR_ENTRY_SIZE;
        if (at + ARC_DIR_ENTRY_SIZE > file.size())
            break;
        const uint8_t *p = &file[at];
        RawEntry e;
        e.name.assign((const char *)p, strnlen((const char *)p, 16));
        e.offset = LeReadI32(p + 16);
        e.id = LeReadI32(p + 20);
        e.size = LeReadI32(p + 24);
        e.storedSize = LeReadI32(p + 28);
        e.partCount = LeReadI32(p + 32);
        e.checkValue = LeReadI32(p + 36);
        a.entries.push_back(e);
    }
    return a;
}

// The byte offset of field `field` of directory entry i.
size_t EntryField(const Bytes &file, int32_t i, size_t field)
{
    // With the directory at 1000, field 16 (the data offset) of entry 1 is at 1000 + 40 + 16 =
    // 1056.
    return (size_t)LeReadI32(&file[16]) + (size_t)i * ARC_DIR_ENTRY_SIZE + field;
}

void PutI32(Bytes &file, size_t at, int32_t value)
{
    // Four bytes from at on have to lie inside the file; nothing here checks that.
    LeWrite32(&file[at], (uint32_t)value);
}

// --- archives -------------------------------------------------------------

typedef std::vector<std::pair<std::string, Bytes>> Blocks;

void WriteArchive(const std::string &path, const Blocks &blocks)
{
    // Mode "wb" carries over the blocks of an archive already at this path, so a caller that wants
    // just its own blocks has to remove the file first.
    ASSERT_EQ(ArcOpen(path.c_str(), "wb"), 1);
    for (const auto &b : blocks)
        ASSERT_GE(ArcWriteBlock(b.second.data(), b.first.c_str(), (int32_t)b.second.size()), 0)
            << b.first;
    ASSERT_EQ(ArcClose(path.c_str()), 1);
}

// A whole block of the open archive, read into a buffer of exactly its size.
Bytes ReadBlock(const std::string &name, int32_t *id)
{
    // A name that is not there has size 0, so the result is empty and id holds the error code. The
    // buffer has no spare byte, which lets a memory checker notice a write one past the block.
    int32_t size = ArcGetBlockSize(name.c_str());
    Bytes out((size_t)size);
    *id = ArcReadBlock(out.data(), name.c_str());
    return out;
}

// The archive tests use fixed file names, so they cannot run side by side in the same folder.
class ArcTest : public testing::Test {
protected:
    // Clears what a run that stopped midway may have left. An old "a.sav" would otherwise add its
    // blocks to the next archive written there and upset the entry counts.
    void SetUp() override
    {
        for (const char *f : {"a.sav", "b.sav", "dmg.sav", "archive.tmp", "disk.bin", "empty.bin"})
            RemovePath(f);
    }
    void TearDown() override { SetUp(); }
};

TEST(Crc16, KnownValues)
{
    // The message is not padded with zero bytes, so this is the plain remainder in the register.
    // That is also why the single byte 0x01 below comes back as 0x0001.
    EXPECT_EQ(Crc16("abc", 3), 0x1EE4u);
    const uint8_t one = 0x01;
    EXPECT_EQ(Crc16(&one, 1), 0x0001u);
    EXPECT_EQ(Crc16("abc", 0), 0u);
    EXPECT_EQ(Crc16("abc", -1), 0u);
    // Two zero bytes after a byte b bring table entry b out.
    const uint8_t t1[] = {0x01, 0x00, 0x00};
    const uint8_t t2[] = {0x02, 0x00, 0x00};
    // The 1 is shifted 16 times by the two zero bytes and falls out at the last shift, leaving the
    // polynomial 0x1021. The bit of 0x02 falls out one shift earlier, so the polynomial is shifted
    // once more to 0x2042.
    EXPECT_EQ(Crc16(t1, 3), 0x1021u);
    EXPECT_EQ(Crc16(t2, 3), 0x2042u);
}

TEST(Crc16, AgreesWithTheBitwiseDivision)
{
    // The augmented form: message bits shifted in at the low end, the
    // polynomial subtracted whenever a bit falls out of the top.
    auto reference = [](const Bytes &data) {
        uint32_t crc = 0;
        for (uint8_t byte : data) {
            for (int bit = 7; bit >= 0; bit--) {
                // The top bit is taken before the shift pushes it out of the 16-bit register;
                // afterwards the mask would have removed it.
                uint32_t top = crc & 0x8000;
                crc = ((crc << 1) | ((byte >> bit) & 1)) & 0xFFFF;
                if (top)
                    crc ^= 0x1021;
            }
        }
        return crc;
    };
    // Runs over the lengths 0, 7, 14 up to 294, so the empty message and both odd and even lengths
    // are covered; the length doubles as the seed.
    for (uint32_t length = 0; length < 300; length += 7) {
        Bytes data = RandomBytes(length, length);
        EXPECT_EQ(Crc16(data.data(), (int32_t)data.size()), reference(data)) << length;
    }
}

// Opens an existing archive for writing and replaces its second block. Directory order and ids
// have to stay as they were although the data changes places: "two" is written first and lands
// right after the header, while "one" is carried over behind it. A reader that took directory
// order for file order would go wrong here.
TEST_F(ArcTest, RewritingOneBlockCarriesTheOtherOverInPlace)
{
    Bytes one = TextBytes(3000, 1), two = RandomBytes(500, 2), newTwo = TextBytes(800, 3);
    WriteArchive("a.sav", {{"one", one}, {"two", two}});
    RawArchive before = ParseArchive(TestReadBytes("a.sav"));
    Bytes oldFile = TestReadBytes("a.sav");

    ASSERT_EQ(ArcOpen("a.sav", "wb"), 1);
    ASSERT_GE(ArcWriteBlock(newTwo.data(), "two", (int32_t)newTwo.size()), 0);
    ASSERT_EQ(ArcClose("a.sav"), 1);
    EXPECT_FALSE(PathExists("archive.tmp"));

    Bytes file = TestReadBytes("a.sav");
    RawArchive after = ParseArchive(file);
    ASSERT_EQ(after.entries.size(), 2u);
    EXPECT_EQ(after.entries[0].name, "one");
    EXPECT_EQ(after.entries[0].id, 0);
    EXPECT_EQ(after.entries[1].name, "two");
    EXPECT_EQ(after.entries[1].id, 1);
    // The new block comes first, the carried-over one after it, copied
    // byte for byte.
    EXPECT_EQ(after.entries[1].offset, ARC_HEADER_SIZE);
    EXPECT_GT(after.entries[0].offset, after.entries[1].offset);
    const RawEntry &o = before.entries[0], &n = after.entries[0];
    // Fatal, because the comparison below reads this many bytes from both files. Equal bytes show
    // that the block was moved in its stored form and not packed anew.
    ASSERT_EQ(n.storedSize, o.storedSize);
    EXPECT_TRUE(std::equal(oldFile.begin() + o.offset, oldFile.begin() + o.offset + o.storedSize,
                           file.begin() + n.offset));
    EXPECT_EQ(n.checkValue, o.checkValue);

    ASSERT_EQ(ArcOpen("a.sav", "rb"), 1);
    int32_t id;
    EXPECT_EQ(ReadBlock("one", &id), one);
    EXPECT_EQ(id, 0);
    EXPECT_EQ(ReadBlock("two", &id), newTwo);
    EXPECT_EQ(id, 1);
    EXPECT_EQ(ArcClose("a.sav"), 1);
}

// Adds a block in append mode. The old blocks keep ids 0 and 1, and the new name gets the next
// one, 2.
TEST_F(ArcTest, ReopeningCarriesEverythingAndNewBlocksGoLast)
{
    Bytes one = TextBytes(2000, 4), two = RandomBytes(300, 5), three = TextBytes(100, 6);
    WriteArchive("a.sav", {{"one", one}, {"two", two}});
    ASSERT_EQ(ArcOpen("a.sav", "ab"), 1);
    // Sizes can be asked for while writing, because the old directory is known from the open on.
    ASSERT_EQ(ArcGetBlockSize("two"), 300);
    ASSERT_GE(ArcWriteBlock(three.data(), "three", (int32_t)three.size()), 0);
    ASSERT_EQ(ArcClose("a.sav"), 1);

    RawArchive a = ParseArchive(TestReadBytes("a.sav"));
    ASSERT_EQ(a.entries.size(), 3u);
    EXPECT_EQ(a.entries[2].name, "three");
    EXPECT_EQ(a.entries[2].id, 2);
    ASSERT_EQ(ArcOpen("a.sav", "r"), 1);
    int32_t id;
    EXPECT_EQ(ReadBlock("one", &id), one);
    EXPECT_EQ(ReadBlock("two", &id), two);
    EXPECT_EQ(ReadBlock("three", &id), three);
    EXPECT_EQ(id, 2);
    EXPECT_EQ(ArcClose("a.sav"), 1);
}

// Replaces a block of 40000 random bytes five times. If the old data stayed behind, the file would
// grow by about that much per round.
TEST_F(ArcTest, RewrittenBlocksDropTheirOldData)
{
    Bytes big = RandomBytes(40000, 7);
    WriteArchive("a.sav", {{"keep", TextBytes(1000, 8)}, {"big", big}});
    size_t length = TestReadBytes("a.sav").size();
    for (int round = 0; round < 5; round++) {
        ASSERT_EQ(ArcOpen("a.sav", "wb"), 1);
        ASSERT_GE(ArcWriteBlock(big.data(), "big", (int32_t)big.size()), 0);
        ASSERT_EQ(ArcClose("a.sav"), 1);
    }
    EXPECT_EQ(TestReadBytes("a.sav").size(), length);
}

TEST_F(ArcTest, EmptyBlockHasSizesZeroAndNoData)
{
    Bytes after = TextBytes(50, 9);
    ASSERT_EQ(ArcOpen("a.sav", "wb"), 1);
    EXPECT_EQ(ArcWriteBlock(NULL, "empty", 0), 0);
    // A null pointer wins over the size: the 123 is ignored and an empty block is stored.
    EXPECT_EQ(ArcWriteBlock(NULL, "nulldata", 123), 0);
    ASSERT_GT(ArcWriteBlock(after.data(), "after", (int32_t)after.size()), 0);
    ASSERT_EQ(ArcClose("a.sav"), 1);

    RawArchive a = ParseArchive(TestReadBytes("a.sav"));
    ASSERT_EQ(a.entries.size(), 3u);
    for (int i = 0; i < 2; i++) {
        EXPECT_EQ(a.entries[i].size, 0);
        EXPECT_EQ(a.entries[i].storedSize, 0);
        EXPECT_EQ(a.entries[i].partCount, 1);
        EXPECT_EQ(a.entries[i].checkValue, 0);
    }
    // No bytes were written for them: the next block starts right after the header.
    EXPECT_EQ(a.entries[2].offset, ARC_HEADER_SIZE);

    ASSERT_EQ(ArcOpen("a.sav", "rb"), 1);
    uint8_t dest[4] = {0xA5, 0xA5, 0xA5, 0xA5};
    EXPECT_EQ(ArcReadBlock(dest, "empty"), 0);
    // Success is told by the block id, so the second block gives 1, and the destination keeps its
    // filler because there is nothing to copy.
    EXPECT_EQ(ArcReadBlock(dest, "nulldata"), 1);
    EXPECT_EQ(dest[0], 0xA5);
    EXPECT_EQ(ArcGetBlockSize("empty"), 0);
    EXPECT_EQ(ArcReadBlockRange(dest, "empty", 0, 4), 0);
    void *buffer = dest;
    int32_t size = 77;
    // Loading differs from reading here: an empty block is a failure for ArcLoadBlock, and neither
    // the pointer nor the size is written.
    EXPECT_EQ(ArcLoadBlock("empty", &buffer, &size), -1);
    EXPECT_EQ(buffer, (void *)dest);
    EXPECT_EQ(size, 77);
    int32_t id;
    EXPECT_EQ(ReadBlock("after", &id), after);
    EXPECT_EQ(ArcClose("a.sav"), 1);
}

// Writes one block as three parts and follows them through the file layout and the part reader.
// The writer returns the packed size of a part without its header, which is what the offsets below
// are built from.
TEST_F(ArcTest, PartsReadBackInOrder)
{
    Bytes p0 = RandomBytes(40, 10), p1 = TextBytes(1000, 11), p2 = RandomBytes(7, 12);
    ASSERT_EQ(ArcOpen("a.sav", "wb"), 1);
    ASSERT_GE(ArcWriteBlock(p1.data(), "before", (int32_t)p1.size()), 0);
    int32_t c0 = ArcWriteBlockPart(p0.data(), "parts", (int32_t)p0.size());
    int32_t c1 = ArcWriteBlockPart(p1.data(), "parts", (int32_t)p1.size());
    int32_t c2 = ArcWriteBlockPart(p2.data(), "parts", (int32_t)p2.size());
    ASSERT_GT(c0, 0);
    ASSERT_GT(c1, 0);
    ASSERT_GT(c2, 0);
    ASSERT_EQ(ArcClose("a.sav"), 1);

    // The layout: each part header holds its data offset from the block start.
    Bytes file = TestReadBytes("a.sav");
    RawArchive a = ParseArchive(file);
    ASSERT_EQ(a.entries.size(), 2u);
    const RawEntry &e = a.entries[1];
    EXPECT_EQ(e.partCount, 3);
    EXPECT_EQ(e.size, 40 + 1000 + 7);
    EXPECT_EQ(e.storedSize, c0 + c1 + c2 + 3 * ARC_PART_HEADER_SIZE);
    // Each earlier part adds its 12-byte header and its packed bytes. With c0 = 45 and c1 = 600
    // the headers start at 0, 57 and 669 from the block start.
    const int32_t starts[3] = {0, 12 + c0, 24 + c0 + c1};
    const int32_t packed[3] = {c0, c1, c2};
    const int32_t sizes[3] = {40, 1000, 7};
    int32_t checkSum = 0;
    for (int k = 0; k < 3; k++) {
        const uint8_t *h = &file[(size_t)(e.offset + starts[k])];
        EXPECT_EQ(LeReadI32(h + 0), starts[k] + 12) << k;
        EXPECT_EQ(LeReadI32(h + 4), sizes[k]) << k;
        EXPECT_EQ(LeReadI32(h + 8), packed[k]) << k;
        // The entry holds the sum of the parts' CRCs, each taken over packed bytes without the
        // header.
        checkSum += (int32_t)Crc16(h + 12, packed[k]);
    }
    EXPECT_EQ(e.checkValue, checkSum);

    ASSERT_EQ(ArcOpen("a.sav", "rb"), 1);
    Bytes out(1000, 0);
    // The result is the block id, 1, since "before" took id 0; the part's own length is not
    // returned. The buffer is sized for the largest of the three parts.
    ASSERT_EQ(ArcReadBlockPart(out.data(), "parts", 1000), 1);
    EXPECT_TRUE(std::equal(p0.begin(), p0.end(), out.begin()));
    ASSERT_EQ(ArcReadBlockPart(out.data(), "parts", 1000), 1);
    EXPECT_EQ(out, p1);
    ASSERT_EQ(ArcReadBlockPart(out.data(), "parts", 1000), 1);
    EXPECT_TRUE(std::equal(p2.begin(), p2.end(), out.begin()));
    // The part index is past the last part now, so the read is refused and does not start over by
    // itself.
    EXPECT_EQ(ArcReadBlockPart(out.data(), "parts", 1000), -1);
    // A whole-block read in between starts the parts again.
    Bytes whole((size_t)ArcGetBlockSize("before"));
    EXPECT_EQ(ArcReadBlock(whole.data(), "before"), 0);
    ASSERT_EQ(ArcReadBlockPart(out.data(), "parts", 1000), 1);
    EXPECT_TRUE(std::equal(p0.begin(), p0.end(), out.begin()));
    EXPECT_EQ(ArcClose("a.sav"), 1);
}

TEST_F(ArcTest, PartWithoutDataAndPartsAfterIt)
{
    Bytes p0 = TextBytes(64, 13), p2 = TextBytes(300, 14);
    ASSERT_EQ(ArcOpen("a.sav", "wb"), 1);
    ASSERT_GT(ArcWriteBlockPart(p0.data(), "parts", (int32_t)p0.size()), 0);
    EXPECT_EQ(ArcWriteBlockPart(NULL, "parts", 0), 0);
    int32_t c2 = ArcWriteBlockPart(p2.data(), "parts", (int32_t)p2.size());
    ASSERT_GT(c2, 0);
    ASSERT_EQ(ArcClose("a.sav"), 1);

    Bytes file = TestReadBytes("a.sav");
    RawEntry e = ParseArchive(file).entries.at(0);
    EXPECT_EQ(e.partCount, 3);
    // The packed size of part 0 sits at offset 8 of its header, and 12 + c0 then leads to the
    // header of part 1.
    int32_t c0 = LeReadI32(&file[(size_t)e.offset + 8]);
    // The empty part's header holds its own offset.
    const uint8_t *h1 = &file[(size_t)(e.offset + 12 + c0)];
    EXPECT_EQ(LeReadI32(h1), 12 + c0);
    EXPECT_EQ(LeReadI32(h1 + 8), 0);

    ASSERT_EQ(ArcOpen("a.sav", "rb"), 1);
    Bytes out(300, 0x5A);
    ASSERT_EQ(ArcReadBlockPart(out.data(), "parts", 300), 0);
    Bytes untouched = out;
    // An empty part reads as a success that writes nothing, yet it moves the index on: the next
    // call returns p2.
    ASSERT_EQ(ArcReadBlockPart(out.data(), "parts", 300), 0);
    EXPECT_EQ(out, untouched);
    ASSERT_EQ(ArcReadBlockPart(out.data(), "parts", 300), 0);
    EXPECT_EQ(out, p2);
    EXPECT_EQ(ArcClose("a.sav"), 1);
}

// The destination is one byte short of the 100-byte part. The refusal has to come before anything
// is written and must not use up the part.
TEST_F(ArcTest, PartLargerThanItsDestinationIsRefused)
{
    Bytes p0 = TextBytes(100, 15), p1 = TextBytes(20, 16);
    ASSERT_EQ(ArcOpen("a.sav", "wb"), 1);
    ASSERT_GT(ArcWriteBlockPart(p0.data(), "parts", 100), 0);
    ASSERT_GT(ArcWriteBlockPart(p1.data(), "parts", 20), 0);
    ASSERT_EQ(ArcClose("a.sav"), 1);

    ASSERT_EQ(ArcOpen("a.sav", "rb"), 1);
    Bytes small(99, 0xA5);
    EXPECT_EQ(ArcReadBlockPart(small.data(), "parts", 99), -1);
    EXPECT_EQ(small, Bytes(99, 0xA5));
    // The part index stayed: with room enough the same part comes.
    Bytes out(100);
    ASSERT_EQ(ArcReadBlockPart(out.data(), "parts", 100), 0);
    EXPECT_EQ(out, p0);
    ASSERT_EQ(ArcReadBlockPart(out.data(), "parts", 100), 0);
    EXPECT_TRUE(std::equal(p1.begin(), p1.end(), out.begin()));
    EXPECT_EQ(ArcClose("a.sav"), 1);
}

// Reads 40 bytes from every offset of a block of 2200 bytes: the 25-letter phrase 80 times, then
// 200 random bytes. Ranges thus start inside matches, on literals and across the border between
// them.
TEST_F(ArcTest, RangeFromEveryOffset)
{
    // A phrase repeated: after its first copy every offset lies inside a match.
    std::string phrase = "the colony of the empire ";
    Bytes data;
    while (data.size() < 2000)
        data.insert(data.end(), phrase.begin(), phrase.end());
    Bytes tail = RandomBytes(200, 17);
    data.insert(data.end(), tail.begin(), tail.end());
    WriteArchive("a.sav", {{"range", data}});

    ASSERT_EQ(ArcOpen("a.sav", "rb"), 1);
    const int32_t size = (int32_t)data.size();
    for (int32_t offset = 0; offset < size; offset++) {
        // One byte more than is asked for, as a guard behind the range.
        Bytes out(41, 0xA5);
        int32_t n = ArcReadBlockRange(out.data(), "range", offset, 40);
        // Near the end the range is cut: at offset 2190 just 10 bytes are left, so n is 10 and
        // out[10] must still be filler.
        int32_t expected = std::min(40, size - offset);
        ASSERT_EQ(n, expected) << offset;
        ASSERT_TRUE(std::equal(data.begin() + offset, data.begin() + offset + n, out.begin())) << offset;
        ASSERT_EQ(out[(size_t)n], 0xA5) << offset;
    }
    Bytes out(8, 0xA5);
    // An offset at or past the end, a negative one, a count of 0 and an unknown block all give 0,
    // so a caller cannot tell them apart by the result.
    EXPECT_EQ(ArcReadBlockRange(out.data(), "range", size, 8), 0);
    EXPECT_EQ(ArcReadBlockRange(out.data(), "range", size + 5, 8), 0);
    EXPECT_EQ(ArcReadBlockRange(out.data(), "range", -1, 8), 0);
    EXPECT_EQ(ArcReadBlockRange(out.data(), "range", 0, 0), 0);
    EXPECT_EQ(ArcReadBlockRange(out.data(), "missing", 0, 8), 0);
    EXPECT_EQ(out, Bytes(8, 0xA5));
    EXPECT_EQ(ArcClose("a.sav"), 1);
}

// Checks the rounding of the file length for no blocks, a small one, one of nearly 16384 bytes and
// two large ones.
TEST_F(ArcTest, FileIsHeaderPlusWholeChunks)
{
    const std::vector<Blocks> cases = {
        {},
        {{"small", TextBytes(10, 18)}},
        {{"chunk", RandomBytes(16384 - ARC_HEADER_SIZE - 40 - 1, 19)}},
        {{"big", RandomBytes(40000, 20)}, {"text", TextBytes(30000, 21)}},
    };
    for (size_t i = 0; i < cases.size(); i++) {
        WriteArchive("a.sav", cases[i]);
        Bytes file = TestReadBytes("a.sav");
        // Strictly greater, so even an archive with no blocks has at least one chunk behind its
        // header.
        ASSERT_GT(file.size(), (size_t)ARC_HEADER_SIZE) << i;
        EXPECT_EQ((file.size() - ARC_HEADER_SIZE) % ARC_WRITE_BUFFER_SIZE, 0u) << i;
        RawArchive a = ParseArchive(file);
        EXPECT_EQ(a.name, "a.sav") << i;
        EXPECT_EQ(a.entryCount, (int32_t)cases[i].size()) << i;
        // After the directory only zero bytes follow.
        size_t end = (size_t)a.directoryOffset + (size_t)a.entryCount * ARC_DIR_ENTRY_SIZE;
        ASSERT_LE(end, file.size()) << i;
        // The filler has to be zero, so nothing left in the write buffer from earlier data ends up
        // in the file.
        for (size_t k = end; k < file.size(); k++)
            ASSERT_EQ(file[k], 0) << i;
        // Needed before the next case: writing over this file would carry its blocks along and
        // make the entry count too high.
        RemovePath("a.sav");
    }
}

// Sends 20 blocks through one archive: random bytes, text, zeros and runs, each in five sizes from
// 0 to 102400. The stored bytes are first decoded straight from the file and then read through the
// module, which tells a writer's mistake from a reader's.
TEST_F(ArcTest, ManyBlocksRoundTripByteForByte)
{
    Blocks blocks;
    const size_t sizes[] = {0, 1, 17, 4096, 100 * 1024};
    for (size_t size : sizes) {
        std::string s = std::to_string(size);
        blocks.push_back({"rnd" + s, RandomBytes(size, (uint32_t)size)});
        blocks.push_back({"txt" + s, TextBytes(size, (uint32_t)size + 1)});
        blocks.push_back({"zero" + s, Bytes(size, 0)});
        Bytes runs;
        std::mt19937 rng((uint32_t)size);
        // Adds runs of 1 to 30 equal bytes; the min trims the last run so that the block has
        // exactly the wanted size.
        while (runs.size() < size)
            runs.insert(runs.end(), std::min<size_t>(1 + rng() % 30, size - runs.size()), (uint8_t)rng());
        blocks.push_back({"runs" + s, runs});
    }
    WriteArchive("a.sav", blocks);

    Bytes file = TestReadBytes("a.sav");
    RawArchive a = ParseArchive(file);
    ASSERT_EQ(a.entries.size(), blocks.size());
    for (size_t i = 0; i < blocks.size(); i++) {
        const RawEntry &e = a.entries[i];
        EXPECT_EQ(e.name, blocks[i].first);
        EXPECT_EQ(e.id, (int32_t)i);
        EXPECT_EQ(e.size, (int32_t)blocks[i].second.size());
        EXPECT_EQ(e.partCount, 1);
        // The stored bytes are one LZSS stream with its check value.
        const uint8_t *stored = file.data() + e.offset;
        // The check value covers the packed bytes, so it can be tested without unpacking.
        EXPECT_EQ(e.checkValue, (int32_t)Crc16(stored, e.storedSize)) << e.name;
        Bytes decoded((size_t)e.size);
        // The decoder returns how many packed bytes it used, not how many it wrote. Equality with
        // storedSize means that no byte of the stream is left over; an empty block has no stream
        // and gives 0.
        EXPECT_EQ(LzssDecode(stored, e.storedSize, decoded.data(), e.size), e.size > 0 ? e.storedSize : 0);
        EXPECT_TRUE(decoded == blocks[i].second) << e.name;
    }

    ASSERT_EQ(ArcOpen("a.sav", "rb"), 1);
    for (size_t i = 0; i < blocks.size(); i++) {
        int32_t id;
        EXPECT_TRUE(ReadBlock(blocks[i].first, &id) == blocks[i].second) << blocks[i].first;
        EXPECT_EQ(id, (int32_t)i);
    }
    int32_t id;
    // The id is checked on the next line because an empty result alone could also be an empty
    // block.
    EXPECT_TRUE(ReadBlock("nosuchblock", &id).empty());
    EXPECT_EQ(id, ARC_FILE_NOT_FOUND);
    EXPECT_EQ(ArcClose("a.sav"), 1);
}

TEST_F(ArcTest, LoadBlockFromTheArchiveOrFromDisk)
{
    Bytes data = TextBytes(5000, 22), disk = RandomBytes(1234, 23);
    WriteArchive("a.sav", {{"pic", data}});
    WriteFile("disk.bin", disk);
    WriteFile("empty.bin", {});

    ASSERT_EQ(ArcOpen("a.sav", "rb"), 1);
    void *buffer = nullptr;
    int32_t size = 0;
    // The module allocates the buffer and returns the block id, 0 here; the caller gives the
    // memory back with ArcFreeBuffer.
    ASSERT_EQ(ArcLoadBlock("pic", &buffer, &size), 0);
    ASSERT_EQ(size, 5000);
    EXPECT_EQ(std::memcmp(buffer, data.data(), 5000), 0);
    ArcFreeBuffer(buffer);
    // Within an open archive only its blocks count.
    buffer = &size;
    EXPECT_EQ(ArcLoadBlock("disk.bin", &buffer, &size), -1);
    EXPECT_EQ(buffer, (void *)&size);
    EXPECT_EQ(size, 5000);
    EXPECT_EQ(ArcClose("a.sav"), 1);

    // With no archive open: the whole file on disk.
    ASSERT_EQ(ArcLoadBlock("disk.bin", &buffer, &size), 0);
    ASSERT_EQ(size, 1234);
    EXPECT_EQ(std::memcmp(buffer, disk.data(), 1234), 0);
    ArcFreeBuffer(buffer);
    buffer = nullptr;
    // An empty file fails like a missing one, so no zero-length buffer is handed out.
    EXPECT_EQ(ArcLoadBlock("empty.bin", &buffer, &size), -1);
    EXPECT_EQ(ArcLoadBlock("nothere.bin", &buffer, &size), -1);
    EXPECT_EQ(buffer, nullptr);
}

TEST_F(ArcTest, FileExistsAndIsEmpty)
{
    EXPECT_EQ(ArcFileExists("disk.bin"), 0);
    // A missing file counts as empty, so this answer alone does not show that the file exists.
    EXPECT_EQ(ArcFileIsEmpty("disk.bin"), 1);
    WriteFile("empty.bin", {});
    EXPECT_EQ(ArcFileExists("empty.bin"), 1);
    EXPECT_EQ(ArcFileIsEmpty("empty.bin"), 1);
    WriteFile("disk.bin", {1});
    EXPECT_EQ(ArcFileExists("disk.bin"), 1);
    EXPECT_EQ(ArcFileIsEmpty("disk.bin"), 0);
    // Paths go through the game's resolver: any letter case, backslashes.
    EXPECT_EQ(ArcFileExists("DISK.BIN"), 1);
}

TEST_F(ArcTest, ModesDecideReadingOrWriting)
{
    Bytes data = TextBytes(200, 24);
    for (const char *mode : {"w", "wb", "w+", "wb+", "a", "a+", "ab", "ab+"}) {
        // Each mode has to be able to start an archive from nothing, so the file of the previous
        // mode goes first.
        RemovePath("a.sav");
        ASSERT_EQ(ArcOpen("a.sav", mode), 1) << mode;
        ASSERT_GT(ArcWriteBlock(data.data(), "b", 200), 0) << mode;
        ASSERT_EQ(ArcClose("a.sav"), 1) << mode;
    }
    // These modes read the archive that the last round of the loop above left behind.
    for (const char *mode : {"r", "r+", "rb", "rb+"}) {
        ASSERT_EQ(ArcOpen("a.sav", mode), 1) << mode;
        int32_t id;
        EXPECT_EQ(ReadBlock("b", &id), data) << mode;
        ASSERT_EQ(ArcClose("a.sav"), 1) << mode;
    }
    // Mode strings are compared by exact spelling: capitals, a text flag and mixed letters are
    // refused with -1 and do not end the process.
    for (const char *mode : {"", "x", "rw", "wr", "R", "rt"})
        EXPECT_EQ(ArcOpen("a.sav", mode), -1) << mode;
    // Nothing is left open by a refused mode.
    ASSERT_EQ(ArcOpen("a.sav", "rb"), 1);
    EXPECT_EQ(ArcClose("a.sav"), 1);
}

// A file of length 0 holds no directory, yet writing takes it as a fresh start. Reading the same
// file is refused, as the next test shows.
TEST_F(ArcTest, WritingOverAnEmptyFileStartsANewArchive)
{
    WriteFile("a.sav", {});
    Bytes data = TextBytes(100, 25);
    WriteArchive("a.sav", {{"x", data}});
    RawArchive a = ParseArchive(TestReadBytes("a.sav"));
    EXPECT_EQ(a.name, "a.sav");
    ASSERT_EQ(a.entries.size(), 1u);
    EXPECT_EQ(a.entries[0].size, 100);
}

TEST_F(ArcTest, ReadingAMissingOrEmptyFileIsRefused)
{
    EXPECT_EQ(ArcOpen("a.sav", "rb"), -1);
    WriteFile("a.sav", {});
    EXPECT_EQ(ArcOpen("a.sav", "rb"), -1);
    // Nothing is open afterwards: reads find nothing, a new open works.
    Bytes dest(4, 0xA5);
    EXPECT_EQ(ArcReadBlock(dest.data(), "x"), -1);
    EXPECT_EQ(ArcGetBlockSize("x"), 0);
    // Doubles as the proof that the refused opens left nothing open: with an archive still open,
    // this open would fail its assertion and end the process.
    WriteArchive("b.sav", {{"x", Bytes(4, 1)}});
    EXPECT_EQ(dest, Bytes(4, 0xA5));
}

// The name field has 16 bytes and one is the terminator, so 15 characters are the limit. A longer
// name is refused and not cut, since two long names could become the same block that way.
TEST_F(ArcTest, BlockNamesLongerThanFifteenCharactersAreRefused)
{
    const char *path15 = "abcdefghijk.sav";    // 15 characters
    const char *path16 = "abcdefghijkl.sav";   // 16
    RemovePath(path15);
    RemovePath(path16);
    ASSERT_EQ(ArcOpen(path15, "wb"), 1);
    Bytes data = TextBytes(30, 26);
    EXPECT_GT(ArcWriteBlock(data.data(), "fifteen_chars_x", 30), 0);
    EXPECT_EQ(ArcWriteBlock(data.data(), "sixteen_chars_xx", 30), -1);
    EXPECT_EQ(ArcWriteBlockPart(data.data(), "sixteen_chars_xx", 30), -1);
    EXPECT_EQ(ArcGetBlockSize("sixteen_chars_xx"), 0);
    ASSERT_EQ(ArcClose(path15), 1);
    RawArchive a = ParseArchive(TestReadBytes(path15));
    EXPECT_EQ(a.name, path15);
    ASSERT_EQ(a.entries.size(), 1u);
    EXPECT_EQ(a.entries[0].name, "fifteen_chars_x");
    // Reading takes any path; a long block name is simply not there.
    RemovePath(path16);
    // The header still holds the old name after this, and the open below succeeds all the same:
    // reading does not hold the name against the path.
    ASSERT_EQ(std::rename(path15, path16), 0);
    ASSERT_EQ(ArcOpen(path16, "rb"), 1);
    Bytes dest(30, 0xA5);
    EXPECT_EQ(ArcReadBlock(dest.data(), "sixteen_chars_xx"), -1);
    EXPECT_EQ(ArcReadBlock(dest.data(), "fifteen_chars_x"), 0);
    EXPECT_EQ(dest, data);
    EXPECT_EQ(ArcClose(path16), 1);
    RemovePath(path16);
}

// A path of any length is written; only the header's name field is cut.
TEST_F(ArcTest, LongPathsAreWrittenWithTheirNameCut)
{
    struct Case {
        const char *folder;   // made first, "" for none
        const char *path;
        const char *headerName;
    };
    // The header takes the part after the last slash and cuts it to 15 characters: the 16 of
    // "abcdefghijkl.sav" lose their last letter, while "game3.sav" stays whole.
    const Case cases[] = {
        {"", "abcdefghijkl.sav", "abcdefghijkl.sa"},
        {"a-folder-with-a-long-name", "a-folder-with-a-long-name/game3.sav", "game3.sav"},
        {"a-folder-with-a-long-name", "a-folder-with-a-long-name/a-long-file-name.sav", "a-long-file-nam"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        // create_directories accepts a folder that is there already, so two cases can share one.
        if (c.folder[0] != 0)
            std::filesystem::create_directories(c.folder);
        RemovePath(c.path);
        Bytes data = TextBytes(300, 31);
        ASSERT_EQ(ArcOpen(c.path, "wb"), 1);
        EXPECT_GT(ArcWriteBlock(data.data(), "block", 300), 0);
        ASSERT_EQ(ArcClose(c.path), 1);
        RawArchive a = ParseArchive(TestReadBytes(c.path));
        EXPECT_EQ(a.name, c.headerName);
        ASSERT_EQ(ArcOpen(c.path, "rb"), 1);
        Bytes dest(300, 0);
        EXPECT_EQ(ArcReadBlock(dest.data(), "block"), 0);
        EXPECT_EQ(dest, data);
        EXPECT_EQ(ArcClose(c.path), 1);
        RemovePath(c.path);
    }
}

// A new archive over an old file carries none of its blocks, and the old
// file stays as it was until the close replaces it.
TEST_F(ArcTest, NewArchiveCarriesNothingOver)
{
    WriteArchive("n.sav", {{"old", TextBytes(100, 27)}, {"kept", TextBytes(50, 28)}});
    const Bytes before = TestReadBytes("n.sav");
    ASSERT_EQ(ArcOpenNew("n.sav"), 1);
    Bytes data = TextBytes(40, 29);
    EXPECT_GT(ArcWriteBlock(data.data(), "kept", 40), 0);
    // The new block is not in the target yet; until the close a reader still gets the old archive.
    EXPECT_EQ(TestReadBytes("n.sav"), before);
    ASSERT_EQ(ArcClose("n.sav"), 1);
    RawArchive a = ParseArchive(TestReadBytes("n.sav"));
    // One entry: "old" is gone, whereas opening with "wb" would have carried it over.
    ASSERT_EQ(a.entries.size(), 1u);
    EXPECT_EQ(a.entries[0].name, "kept");
    EXPECT_EQ(a.name, "n.sav");
    RemovePath("n.sav");
}

TEST_F(ArcTest, ReadsWhileWritingFindNothing)
{
    WriteArchive("a.sav", {{"old", TextBytes(100, 27)}});
    ASSERT_EQ(ArcOpen("a.sav", "wb"), 1);
    Bytes dest(100, 0xA5);
    // The size is known from the old directory although the data cannot be read now, so a size
    // above 0 does not promise that a read will work in this mode.
    EXPECT_EQ(ArcGetBlockSize("old"), 100);
    EXPECT_EQ(ArcReadBlock(dest.data(), "old"), -1);
    EXPECT_EQ(ArcReadBlockPart(dest.data(), "old", 100), -1);
    // The range read reports refusal as 0, the other reads as -1.
    EXPECT_EQ(ArcReadBlockRange(dest.data(), "old", 0, 10), 0);
    void *buffer = nullptr;
    int32_t size = 0;
    EXPECT_EQ(ArcLoadBlock("old", &buffer, &size), -1);
    EXPECT_EQ(dest, Bytes(100, 0xA5));
    EXPECT_EQ(ArcClose("a.sav"), 1);
}

// --- damaged files ----------------------------------------------------------

// The archive the damage is done to: "alpha" whole, "beta" in three parts.
struct Sample {
    Bytes file;
    // The plain contents, kept to compare what still reads after the damage.
    Bytes alpha, beta0, beta1, beta2;
};

// Builds the sample at the first call and keeps it for later ones; the filled file marks it as
// done. That first call writes an archive, so none may be open at the time. The order of writing
// matters: the damage cases address "alpha" as directory entry 0 and "beta" as entry 1. EXPECT is
// used because ASSERT does not compile in a function that returns a value.
const Sample &GetSample()
{
    static Sample s;
    if (s.file.empty()) {
        s.alpha = TextBytes(5000, 30);
        s.beta0 = TextBytes(40, 31);
        s.beta1 = RandomBytes(300, 32);
        s.beta2 = TextBytes(900, 33);
        RemovePath("sample.sav");
        EXPECT_EQ(ArcOpen("sample.sav", "wb"), 1);
        EXPECT_GT(ArcWriteBlock(s.alpha.data(), "alpha", 5000), 0);
        EXPECT_GT(ArcWriteBlockPart(s.beta0.data(), "beta", 40), 0);
        EXPECT_GT(ArcWriteBlockPart(s.beta1.data(), "beta", 300), 0);
        EXPECT_GT(ArcWriteBlockPart(s.beta2.data(), "beta", 900), 0);
        EXPECT_EQ(ArcClose("sample.sav"), 1);
        s.file = TestReadBytes("sample.sav");
        RemovePath("sample.sav");
    }
    return s;
}

// Offset of the part header k of "beta" in the file.
size_t BetaPartHeader(const Bytes &file, int k)
{
    // Field 16 of entry 1 is where the data of "beta" begins; the part offsets count from there.
    size_t block = (size_t)LeReadI32(&file[EntryField(file, 1, 16)]);
    size_t pos = 0;
    // Steps from header to header: data offset plus packed size is where the next one starts. A
    // part 0 with data at 12 and 45 packed bytes puts the header of part 1 at 57.
    for (int i = 0; i < k; i++)
        pos = (size_t)LeReadI32(&file[block + pos]) + (size_t)LeReadI32(&file[block + pos + 8]);
    return block + pos;
}

// Tells where the damage has to be noticed. Impossible numbers in the header or directory are
// caught at the open, damage to a stream or part header when that block or part is read.
enum Failure {
    FAIL_OPEN,     // ArcOpen refuses the file
    FAIL_ALPHA,    // the whole block "alpha" is refused
    FAIL_BETA1,    // part 1 of "beta" is refused (part 0 reads)
};

struct DamageCase {
    const char *what;
    // Works on a copy of the sample, so the cases do not build on one another.
    std::function<void(Bytes &)> damage;
    Failure failure;
};

// Applies one damage and checks three things: the refusal comes at the expected step, the caller's
// memory is untouched by it, and the rest of the archive still works where it opened at all.
void ExpectRefused(const DamageCase &c)
{
    const Sample &s = GetSample();
    Bytes file = s.file;
    c.damage(file);
    WriteFile("dmg.sav", file);
    int32_t opened = ArcOpen("dmg.sav", "rb");
    if (c.failure == FAIL_OPEN) {
        EXPECT_EQ(opened, -1) << c.what;
        // Closes an archive that opened against expectation, so that the next case does not meet
        // the assertion on a second open.
        if (opened == 1)
            ArcClose("dmg.sav");
        // The file is left alone for writing too, and nothing is started.
        EXPECT_EQ(ArcOpen("dmg.sav", "wb"), -1) << c.what;
        EXPECT_FALSE(PathExists("archive.tmp")) << c.what;
        EXPECT_TRUE(TestReadBytes("dmg.sav") == file) << c.what;
        return;
    }
    ASSERT_EQ(opened, 1) << c.what;
    int32_t alphaSize = ArcGetBlockSize("alpha");
    // Sized by the directory, which may claim 4990 or 5010 here instead of 5000; at least one byte
    // keeps the pointer usable.
    Bytes dest((size_t)std::max(alphaSize, 1), 0xA5);
    Bytes fresh = dest;
    if (c.failure == FAIL_ALPHA) {
        EXPECT_EQ(ArcReadBlock(dest.data(), "alpha"), -1) << c.what;
        EXPECT_EQ(ArcReadBlockRange(dest.data(), "alpha", 0, alphaSize), 0) << c.what;
        // Ten bytes from the middle lie far from the damaged tail of the stream and are refused
        // too: a range is handed out only if the whole block holds up.
        EXPECT_EQ(ArcReadBlockRange(dest.data(), "alpha", alphaSize / 2, 10), 0) << c.what;
        void *buffer = nullptr;
        int32_t size = -7;
        EXPECT_EQ(ArcLoadBlock("alpha", &buffer, &size), -1) << c.what;
        EXPECT_EQ(buffer, nullptr) << c.what;
        EXPECT_EQ(size, -7) << c.what;
        EXPECT_TRUE(dest == fresh) << c.what;
    } else {
        Bytes part(1000, 0xA5);
        // Part 0 has to be read first because parts come in order; its success, block id 1, also
        // shows that the damage is confined to part 1.
        ASSERT_EQ(ArcReadBlockPart(part.data(), "beta", 1000), 1) << c.what;
        EXPECT_TRUE(std::equal(s.beta0.begin(), s.beta0.end(), part.begin())) << c.what;
        Bytes before = part;
        // Compared with the contents of part 0 that are still in the buffer, so even a partial
        // write of part 1 would show.
        EXPECT_EQ(ArcReadBlockPart(part.data(), "beta", 1000), -1) << c.what;
        EXPECT_TRUE(part == before) << c.what;
        // The whole other block still reads.
        EXPECT_EQ(ArcReadBlock(dest.data(), "alpha"), 0) << c.what;
    }
    EXPECT_EQ(ArcClose("dmg.sav"), 1) << c.what;
}

TEST_F(ArcTest, DamagedArchivesAreRefused)
{
    // Fields are given by their offset in a directory entry: 16 data offset, 20 id, 24 size, 28
    // stored size, 32 part count. Adding 50 to the stored size takes "beta", the last block, into
    // the directory. The "alpha" stream cases change a size so little that the open accepts it,
    // and decoding has to notice that stream and size disagree.
    const DamageCase cases[] = {
        {"header cut short", [](Bytes &f) { f.resize(10); }, FAIL_OPEN},
        {"header only", [](Bytes &f) { f.resize(ARC_HEADER_SIZE); }, FAIL_OPEN},
        {"directory offset past the end", [](Bytes &f) { PutI32(f, 16, (int32_t)f.size() + 1); }, FAIL_OPEN},
        {"directory offset inside the header", [](Bytes &f) { PutI32(f, 16, 8); }, FAIL_OPEN},
        {"directory offset negative", [](Bytes &f) { PutI32(f, 16, -40); }, FAIL_OPEN},
        {"directory count past the end", [](Bytes &f) { PutI32(f, 20, 1000); }, FAIL_OPEN},
        {"directory count huge", [](Bytes &f) { PutI32(f, 20, 0x7FFFFFFF); }, FAIL_OPEN},
        {"directory count negative", [](Bytes &f) { PutI32(f, 20, -1); }, FAIL_OPEN},
        {"file cut inside the directory",
         [](Bytes &f) { f.resize(EntryField(f, 1, 20)); }, FAIL_OPEN},
        {"entry offset past the end",
         [](Bytes &f) { PutI32(f, EntryField(f, 0, 16), (int32_t)f.size() + 100); }, FAIL_OPEN},
        {"entry offset inside the header", [](Bytes &f) { PutI32(f, EntryField(f, 0, 16), 4); }, FAIL_OPEN},
        {"entry offset negative", [](Bytes &f) { PutI32(f, EntryField(f, 1, 16), -100); }, FAIL_OPEN},
        {"stored size past the directory",
         [](Bytes &f) { PutI32(f, EntryField(f, 1, 28), LeReadI32(&f[EntryField(f, 1, 28)]) + 50); },
         FAIL_OPEN},
        {"stored size huge", [](Bytes &f) { PutI32(f, EntryField(f, 0, 28), 0x7FFFFFF0); }, FAIL_OPEN},
        {"stored size negative", [](Bytes &f) { PutI32(f, EntryField(f, 0, 28), -1); }, FAIL_OPEN},
        {"size negative", [](Bytes &f) { PutI32(f, EntryField(f, 0, 24), -5); }, FAIL_OPEN},
        {"size more than its stream can hold",
         [](Bytes &f) { PutI32(f, EntryField(f, 0, 24), 9 * LeReadI32(&f[EntryField(f, 0, 28)])); },
         FAIL_OPEN},
        {"no parts", [](Bytes &f) { PutI32(f, EntryField(f, 0, 32), 0); }, FAIL_OPEN},
        {"more parts than headers fit", [](Bytes &f) { PutI32(f, EntryField(f, 1, 32), 100000); }, FAIL_OPEN},
        {"name without terminator",
         [](Bytes &f) { std::memset(&f[EntryField(f, 0, 0)], 'n', ARC_NAME_SIZE); }, FAIL_OPEN},
        {"negative block id", [](Bytes &f) { PutI32(f, EntryField(f, 0, 20), -1); }, FAIL_OPEN},
        {"LZSS stream cut short",
         [](Bytes &f) { PutI32(f, EntryField(f, 0, 28), LeReadI32(&f[EntryField(f, 0, 28)]) - 1); },
         FAIL_ALPHA},
        {"LZSS stream ends before the size",
         [](Bytes &f) { PutI32(f, EntryField(f, 0, 24), 5000 + 10); }, FAIL_ALPHA},
        {"LZSS stream would write past its output",
         [](Bytes &f) { PutI32(f, EntryField(f, 0, 24), 5000 - 10); }, FAIL_ALPHA},
        {"part data offset outside the block",
         [](Bytes &f) { PutI32(f, BetaPartHeader(f, 1), 1000000); }, FAIL_BETA1},
        {"part data offset negative", [](Bytes &f) { PutI32(f, BetaPartHeader(f, 1), -12); }, FAIL_BETA1},
        {"part data offset pointing back into part 0",
         [](Bytes &f) { PutI32(f, BetaPartHeader(f, 1), 12); }, FAIL_BETA1},
        {"part stored size running past the block",
         [](Bytes &f) { PutI32(f, BetaPartHeader(f, 1) + 8, 100000); }, FAIL_BETA1},
        {"part stored size negative", [](Bytes &f) { PutI32(f, BetaPartHeader(f, 1) + 8, -3); }, FAIL_BETA1},
        {"part LZSS stream cut short",
         [](Bytes &f) {
             size_t h = BetaPartHeader(f, 1);
             // One packed byte less still fits the block, so the part header looks plausible and
             // the decoder has to find that its input runs out.
             PutI32(f, h + 8, LeReadI32(&f[h + 8]) - 1);
         },
         FAIL_BETA1},
        {"part size more than its stream holds",
         [](Bytes &f) { PutI32(f, BetaPartHeader(f, 1) + 4, 301); }, FAIL_BETA1},
        {"part size negative", [](Bytes &f) { PutI32(f, BetaPartHeader(f, 1) + 4, -300); }, FAIL_BETA1},
    };
    for (const DamageCase &c : cases)
        ExpectRefused(c);
}

// Damages the sample at random 400 times with a fixed seed. A refusal at any step is a good
// result; what counts is that sizes stay bounded, that a refused read writes nothing and that the
// archive can be closed.
TEST_F(ArcTest, RandomDamageIsNeverTrusted)
{
    const Sample &s = GetSample();
    std::mt19937 rng(41);
    const char *const names[] = {"alpha", "beta"};
    for (int round = 0; round < 400; round++) {
        Bytes file = s.file;
        // Every fifth round, starting with round 4, cuts the file at a random length below its
        // own, possibly to nothing.
        if (round % 5 == 4) {
            file.resize(rng() % file.size());
        } else {
            // One to eight bytes are replaced. About half fall anywhere, a quarter in the 24
            // header bytes and a quarter in the two 40-byte directory entries. The directory is
            // located in the unchanged sample, because the copy's own offset may be damaged
            // already. A byte may get its old value, so some rounds can leave less damage than
            // planned.
            int flips = 1 + (int)(rng() % 8);
            for (int k = 0; k < flips; k++) {
                // Mostly the header, directory and part headers, where the
                // numbers are.
                size_t at = rng() % 2 ? rng() % file.size()
                                      : (rng() % 2 ? rng() % 24 : EntryField(s.file, 0, 0) + rng() % 80);
                if (at < file.size())
                    file[at] = (uint8_t)rng();
            }
        }
        WriteFile("dmg.sav", file);
        if (ArcOpen("dmg.sav", "rb") != 1)
            continue;
        for (const char *name : names) {
            // A damaged name makes the block unknown, which gives 0 and is covered by the same
            // checks.
            int32_t size = ArcGetBlockSize(name);
            ASSERT_GE(size, 0);
            // The open refuses a size that its stream cannot hold, so a damaged number cannot make
            // a caller allocate more than eight times the file.
            ASSERT_LE(size, 8 * (int32_t)file.size());
            Bytes dest((size_t)size, 0xA5);
            int32_t r = ArcReadBlock(dest.data(), name);
            if (r < 0) {
                EXPECT_TRUE(dest == Bytes((size_t)size, 0xA5)) << round << " " << name;
            }
            Bytes range((size_t)size, 0xA5);
            // Asks for more than is left. A size of 5000 starts at 1666, so the answer is either
            // 3334 or 0, with nothing in between.
            int32_t n = ArcReadBlockRange(range.data(), name, size / 3, size);
            if (n == 0) {
                EXPECT_TRUE(range == Bytes((size_t)size, 0xA5)) << round << " " << name;
            } else {
                EXPECT_EQ(n, size - size / 3) << round << " " << name;
            }
            // Five tries go beyond the three parts of "beta", so the refusal after the last part
            // is met as well.
            for (int k = 0; k < 5; k++) {
                Bytes part((size_t)size, 0xA5);
                if (ArcReadBlockPart(part.data(), name, size) < 0) {
                    EXPECT_TRUE(part == Bytes((size_t)size, 0xA5)) << round << " " << name;
                    break;
                }
            }
        }
        EXPECT_EQ(ArcClose("dmg.sav"), 1);
    }
}

// --- failed writes leave the target alone ---------------------------------

struct WriteFault {
    const char *what;
    size_t blockSize;   // how much is written before the close
};

// A folder of the test's own with an archive "t.sav" in it.
struct TargetFolder {
    // Members are initialised in the order of declaration, and target and temp are built from dir,
    // so dir has to stay first.
    std::string dir, target, temp;
    Bytes old;
    explicit TargetFolder(const char *name) : dir(name), target(dir + "/t.sav"), temp(dir + "/archive.tmp")
    {
        // A folder left by a stopped run would make the mkdir below fail.
        Clean();
        EXPECT_EQ(mkdir(dir.c_str(), 0777), 0);
        WriteArchive(target, {{"old", TextBytes(700, 50)}, {"older", RandomBytes(300, 51)}});
        old = TestReadBytes(target);
        EXPECT_FALSE(old.empty());
    }
    ~TargetFolder() { Clean(); }
    // The contents go before the folder, because rmdir takes only an empty one.
    void Clean()
    {
        RemovePath(temp);
        RemovePath(target);
        RemovePath(dir + "/no");
        RemovePath(dir);
    }
};

TEST_F(ArcTest, NoWayToMakeTheNewFileLeavesTheTargetIntact)
{
    TargetFolder f("wf1");
    // "archive.tmp" is a folder here, so the new file cannot be made.
    ASSERT_EQ(mkdir(f.temp.c_str(), 0777), 0);
    // The check ends a child process, so the parent can look at the folder afterwards. Leaving by
    // exit does not run the destructors of locals, so the child does not clear the folder away.
    EXPECT_EXIT(ArcOpen(f.target.c_str(), "wb"), testing::ExitedWithCode(255), "_writeArcFp!=NULL");
    EXPECT_TRUE(TestReadBytes(f.target) == f.old);
}

bool CanUseFullDevice()
{
    // Opening /dev/full works on Linux and writes to it fail for want of space; nothing is written
    // here, so the close has nothing to flush.
    FILE *fp = std::fopen("/dev/full", "wb");
    if (fp == nullptr)
        return false;
    std::fclose(fp);
    return true;
}

// Writes a block of the given size into the target of f and closes it.
void WriteAndClose(const TargetFolder &f, size_t blockSize, int32_t *written, int32_t *closed)
{
    Bytes data = RandomBytes(blockSize, 52);
    *written = -2;
    *closed = -2;
    // Both results stay -2 when the open fails, which sets that case apart from the -1 of a failed
    // write or close.
    if (ArcOpen(f.target.c_str(), "wb") != 1)
        return;
    *written = ArcWriteBlock(data.data(), "new", (int32_t)data.size());
    *closed = ArcClose(f.target.c_str());
}

// The 1000 bytes fit the write buffer, so the disk is first touched at the close. The 40000 random
// bytes do not pack small enough and overflow it inside ArcWriteBlock.
const WriteFault _diskFullCases[] = {
    {"full disk found at close", 1000},
    {"full disk found while writing a block", 40000},
};

TEST_F(ArcTest, FullDiskLeavesTheTargetIntactAndRemovesTheNewFile)
{
    if (!CanUseFullDevice())
        GTEST_SKIP() << "no /dev/full";
    for (const WriteFault &c : _diskFullCases) {
        TargetFolder f("wf2");
        // Every write to "archive.tmp" fails as on a full disk.
        ASSERT_EQ(symlink("/dev/full", f.temp.c_str()), 0) << c.what;
        EXPECT_EXIT(
            {
                int32_t written;
                int32_t closed;
                WriteAndClose(f, c.blockSize, &written, &closed);
            },
            testing::ExitedWithCode(255), "n>=1")
            << c.what;
        EXPECT_TRUE(TestReadBytes(f.target) == f.old) << c.what;
        // The link is gone although the process ended in the failed check, so the new file is
        // cleared away on that path too.
        EXPECT_FALSE(PathExists(f.temp)) << c.what;
    }
}

// Global because the handler is a plain function with no pointer to the test's data.
std::vector<std::string> _reportedFailures;

int ReturningHandler(const char *file, int line, const char *text)
{
    (void)file;
    (void)line;
    _reportedFailures.push_back(text);
    // Returning hands control back to the module, which then has to give up by its own return
    // values.
    return 0;
}

TEST_F(ArcTest, FailedWriteDuringTheExitPathGivesUpCleanly)
{
    if (!CanUseFullDevice())
        GTEST_SKIP() << "no /dev/full";
    struct Expect {
        int32_t written, closed;
    };
    // One row per disk-full case. A written of -2 stands for any positive result, since the small
    // block is taken and the failure shows at the close. The large block fails in the write, and
    // the close after it has to report failure as well.
    const Expect expects[] = {{-2, -1}, {-1, -1}};
    for (size_t i = 0; i < 2; i++) {
        const WriteFault &c = _diskFullCases[i];
        TargetFolder f("wf3");
        ASSERT_EQ(symlink("/dev/full", f.temp.c_str()), 0);
        // As while the exit path runs: a failed check returns.
        _reportedFailures.clear();
        OsAssertSetHandler(ReturningHandler);
        int32_t written, closed;
        WriteAndClose(f, c.blockSize, &written, &closed);
        // The handler was set in the test's own process, not in a child, so it is taken out before
        // another check could be swallowed by it.
        OsAssertSetHandler(nullptr);
        if (expects[i].written != -2) {
            EXPECT_EQ(written, expects[i].written) << c.what;
        } else {
            EXPECT_GT(written, 0) << c.what;
        }
        EXPECT_EQ(closed, expects[i].closed) << c.what;
        // Exactly one report: after a failed write the close must not raise the same check a
        // second time.
        ASSERT_EQ(_reportedFailures.size(), 1u) << c.what;
        EXPECT_EQ(_reportedFailures[0], "n>=1") << c.what;
        EXPECT_TRUE(TestReadBytes(f.target) == f.old) << c.what;
        EXPECT_FALSE(PathExists(f.temp)) << c.what;
        // Nothing stays open: the next archive is written as usual.
        WriteArchive("a.sav", {{"x", Bytes(10, 1)}});
        EXPECT_TRUE(PathExists("a.sav")) << c.what;
    }
}

TEST_F(ArcTest, FailedMoveLeavesTheTargetIntactAndRemovesTheNewFile)
{
    TargetFolder f("wf4");
    // The path given to ArcClose decides where the new file goes, so opening one path and closing
    // with another makes just the final move fail.
    ASSERT_EQ(ArcOpen(f.target.c_str(), "wb"), 1);
    Bytes data = TextBytes(100, 53);
    ASSERT_GT(ArcWriteBlock(data.data(), "old", 100), 0);
    // The folder of this target does not exist: the new file cannot go there.
    std::string missing = f.dir + "/no/t.sav";
    // A failed move is an ordinary -1 and no assertion, so the caller has to look at the result to
    // learn that nothing was saved.
    EXPECT_EQ(ArcClose(missing.c_str()), -1);
    EXPECT_TRUE(TestReadBytes(f.target) == f.old);
    EXPECT_FALSE(PathExists(f.temp));
    EXPECT_FALSE(PathExists(missing));
    // Nothing is left open.
    ASSERT_EQ(ArcOpen(f.target.c_str(), "rb"), 1);
    EXPECT_EQ(ArcClose(f.target.c_str()), 1);
}

TEST_F(ArcTest, CloseReplacesTheTargetWhole)
{
    TargetFolder f("wf5");
    Bytes data = TextBytes(100, 54);
    ASSERT_EQ(ArcOpen(f.target.c_str(), "wb"), 1);
    ASSERT_GT(ArcWriteBlock(data.data(), "old", 100), 0);
    // Until the close the target is the old file.
    EXPECT_TRUE(TestReadBytes(f.target) == f.old);
    // The new file lies in the folder of its target and not in the current one.
    EXPECT_TRUE(PathExists(f.temp));
    ASSERT_EQ(ArcClose(f.target.c_str()), 1);
    EXPECT_FALSE(PathExists(f.temp));
    ASSERT_EQ(ArcOpen(f.target.c_str(), "rb"), 1);
    int32_t id;
    EXPECT_EQ(ReadBlock("old", &id), data);
    // This block was not written in this session; its presence shows that the close carries over
    // the untouched ones.
    EXPECT_EQ(ArcGetBlockSize("older"), 300);
    EXPECT_EQ(ArcClose(f.target.c_str()), 1);
}

// --- programming errors ------------------------------------------------------

struct MisuseCase {
    const char *what;
    // Runs in a child process, so an archive it leaves open does not reach the next case.
    std::function<void()> misuse;
    // A pattern searched for in the child's error output, where the failed check prints its
    // condition.
    const char *text;
};

TEST_F(ArcTest, ProgrammingErrorsAreAssertions)
{
    // The file has to exist, because a reading open of a missing file just returns -1 and the
    // second open would then meet no conflict.
    WriteArchive("b.sav", {{"x", Bytes(10, 1)}});
    const MisuseCase cases[] = {
        {"second archive while reading",
         [] {
             ArcOpen("b.sav", "rb");
             ArcOpen("a.sav", "wb");
         },
         "_readArcFp==NULL"},
        {"second archive while writing",
         [] {
             ArcOpen("a.sav", "wb");
             ArcOpen("b.sav", "rb");
         },
         "_writeArcFp==NULL"},
        {"writing with no archive open", [] { ArcWriteBlock("abc", "x", 3); }, "_writeArcFp!=NULL"},
        {"writing into an archive being read",
         [] {
             ArcOpen("b.sav", "rb");
             ArcWriteBlockPart("abc", "x", 3);
         },
         "_writeArcFp!=NULL"},
        {"parts of another block",
         [] {
             ArcOpen("a.sav", "wb");
             // Parts of one block have to follow each other directly; a part of "y" while "x" is
             // being collected has another id and fails the check.
             ArcWriteBlockPart("abc", "x", 3);
             ArcWriteBlockPart("abc", "y", 3);
         },
         "id==_currentBlockData.blockFileId"},
        {"closing with no archive open", [] { ArcClose("a.sav"); }, "_readArcFp!=NULL"},
        {"freeing no buffer", [] { ArcFreeBuffer(NULL); }, "retbuf != NULL"},
    };
    for (const MisuseCase &c : cases)
        EXPECT_EXIT(c.misuse(), testing::ExitedWithCode(255), c.text) << c.what;
}

}  // namespace
