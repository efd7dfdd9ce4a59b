// Ship names: the walk of a list from its random start by its prime stride,
// the pass letters, the lists without letters, the lists too short for a
// stride, long names, and the saved block "shipname.dat" with its refusals.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "lib/archive/arc.h"
#include "lib/archive/unzip.h"
#include "platform/os/osbytes.h"
#include "source/game/military/shipname.h"
#include "source/system/memory.h"
#include "source/util/random.h"
#include "source/util/randomtest.h"
#include "tests/support/dbdamage.h"
#include "tests/support/testarchive.h"

namespace {

// "shipname.bin" of the given lists (list r = lists[r]; the others empty).
std::vector<uint8_t> NameFile(const std::vector<std::vector<std::string>> &lists)
{
    // The header is 252 bytes: 62 four-byte counts, then at byte 248 the offset of the first
    // record. Counts of lists that were not passed in stay 0.
    std::vector<uint8_t> image(SHIP_NAME_HEADER_SIZE, 0);
    for (size_t r = 0; r < lists.size(); r++) {
        // image.data() is fetched anew here because the inserts below may move the vector's
        // storage.
        LeWrite32(image.data() + r * 4, (uint32_t)lists[r].size());
        for (const std::string &name : lists[r]) {
            // The record starts as zeros, so a shorter name is ended by a zero. A name of 40 bytes
            // fills its field and has no end mark, which the cutting test relies on.
            std::vector<uint8_t> record(SHIP_NAME_RECORD_SIZE, 0);
            std::memcpy(record.data() + SHIP_NAME_RECORD_SKIP, name.data(),
                        name.size() < SHIP_NAME_SIZE ? name.size() : SHIP_NAME_SIZE);
            image.insert(image.end(), record.begin(), record.end());
        }
    }
    // One offset serves the whole file, since the records lie back to back in list order: with
    // counts 4 and 10, list 1 begins at the fifth record.
    LeWrite32(image.data() + SHIP_NAME_LIST_COUNT * 4, SHIP_NAME_HEADER_SIZE);
    return image;
}

std::vector<std::string> Numbered(const std::string &stem, int count)
{
    // The number in a name is its index in the list, so a test can read the walk straight from the
    // names.
    std::vector<std::string> names;
    for (int i = 0; i < count; i++)
        names.push_back(stem + std::to_string(i));
    return names;
}

// The lists of the tests: 1 ten names, 2 one name, 3 two, 4 three, 5 a name
// of 37 characters and three more, 6 none; 0, 50 and 51 four names each.
std::vector<std::vector<std::string>> TestLists()
{
    // The vector has the full list count from the start, so lists that get no names below are
    // present with a count of 0.
    std::vector<std::vector<std::string>> lists(SHIP_NAME_LIST_COUNT);
    lists[0] = Numbered("Plain", 4);
    lists[1] = Numbered("Ten", 10);
    lists[2] = {"Solo"};
    lists[3] = Numbered("Pair", 2);
    lists[4] = Numbered("Three", 3);
    lists[5] = {std::string(37, 'L'), "B1", "B2", "B3"};
    lists[50] = Numbered("Beast", 4);
    lists[51] = Numbered("Engine", 4);
    return lists;
}

// A seed whose first game draw modulo n is want.
int32_t SeedGiving(int32_t n, int32_t want)
{
    // The first draw is seed * 16807 mod 2147483647, computed in 64 bits so the product does not
    // overflow. For n = 10 and want = 4, seed 1 gives 16807 (7) and seed 2 gives 33614 (4), so 2
    // is returned. The loop has no other end, so want must lie in 0 to n - 1.
    for (int64_t seed = 1;; seed++)
        if ((int32_t)((seed * 16807) % 2147483647) % n == want)
            return (int32_t)seed;
}

class ShipNames : public ::testing::Test {
protected:
    static void SetUpTestSuite() { MemoryInit(); }
    void SetUp() override
    {
        // The generator and the name states outlive a test, so both are set back here; otherwise
        // the names would depend on which tests ran before.
        RandomReset();
        RandomSeedGame(1, 1);
        ShipNameReset();
        Open(NameFile(TestLists()));
    }
    void TearDown() override { UnzipCloseArchive(); }
    void Open(const std::vector<uint8_t> &file)
    {
        // The archive in use is closed first, so a test can call Open again to swap the name file
        // halfway. A failed ASSERT leaves just this helper; from SetUp it still keeps the test
        // body from running.
        UnzipCloseArchive();
        ASSERT_NE(TestArchiveOpen("names.res", std::vector<TestArchiveMember_t>{{SHIP_NAME_FILE, file}}), "");
    }
    static std::string Next(int32_t list, int32_t *result = nullptr)
    {
        char name[SHIP_NAME_SIZE];
        // Filled with a nonzero byte, so a missing end mark shows in the check below instead of
        // being hidden by a zero that happened to be there.
        std::memset(name, 0x7F, sizeof(name));
        int32_t r = ShipNameNext(list, name);
        if (result != nullptr)
            *result = r;
        EXPECT_NE(std::memchr(name, 0, sizeof(name)), nullptr) << "a name ends within its 40 bytes";
        return std::string(name);
    }
};

TEST_F(ShipNames, ResetStartsEveryListAfresh)
{
    // Puts list 1 under way first, so the loop below sees that the reset really takes a state back
    // to -1.
    Next(1);
    ShipNameReset();
    for (int32_t list = 0; list < SHIP_NAME_LIST_COUNT; list++) {
        ShipNameState_t s;
        ASSERT_EQ(ShipNameGetState(list, &s), 1);
        EXPECT_EQ(s.start, -1);
        EXPECT_EQ(s.current, -1);
        EXPECT_EQ(s.pass, -1);
    }
    ShipNameState_t s;
    // The valid lists are 0 to 61; 62 is the first index past them.
    EXPECT_EQ(ShipNameGetState(62, &s), 0);
    EXPECT_EQ(ShipNameGetState(-1, &s), 0);
}

TEST_F(ShipNames, TenNamesFromStartFourWalkByStrideSeven)
{
    // Only the first draw matters here: it picks index 4 as the start, and the other nine names of
    // the pass follow from the stride.
    RandomSeedGame(SeedGiving(10, 4), 1);
    // Each index is the last plus 7, modulo 10: 4 + 7 = 11 gives 1, then 8, then 15 gives 5. Since
    // 7 and 10 share no factor, the walk meets all ten indexes and reaches the start itself last.
    const int order[] = {1, 8, 5, 2, 9, 6, 3, 0, 7, 4};
    for (int i : order) {
        int32_t result = 0;
        EXPECT_EQ(Next(1, &result), "Ten" + std::to_string(i) + " A");
        EXPECT_EQ(result, 1);
    }
    ShipNameState_t s;
    ASSERT_EQ(ShipNameGetState(1, &s), 1);
    EXPECT_EQ(s.start, 4);
    // Current equal to start marks a finished pass, while the pass number is still 0, the letter
    // A. The next call moves on to the next letter.
    EXPECT_EQ(s.current, 4);
    EXPECT_EQ(s.pass, 0);
    // The eleventh name begins a new pass from a new random start, with "B",
    // and that pass too gives every name once.
    std::set<std::string> second;
    // The start of this pass is a fresh draw that the test does not fix, so it checks the letter
    // and the number of different names, not their order.
    for (int i = 0; i < 10; i++) {
        std::string name = Next(1);
        ASSERT_GE(name.size(), 2u);
        EXPECT_EQ(name.substr(name.size() - 2), " B") << name;
        second.insert(name);
    }
    EXPECT_EQ(second.size(), 10u);
}

TEST_F(ShipNames, TheLetterGoesRoundAfterZ)
{
    // With one name each call is a whole pass, so 28 calls run through pass 0 to 25 and then 0 and
    // 1 again.
    std::string letters;
    for (int i = 0; i < 28; i++) {
        std::string name = Next(2);
        EXPECT_EQ(name.substr(0, 5), "Solo ") << "a list of one name gives that name every time";
        letters += name.back();
    }
    EXPECT_EQ(letters, "ABCDEFGHIJKLMNOPQRSTUVWXYZAB");
}

TEST_F(ShipNames, ListsZeroFiftyAndFiftyOneTakeNoLetter)
{
    const struct {
        int32_t list;
        const char *stem;
    } cases[] = {{0, "Plain"}, {50, "Beast"}, {51, "Engine"}};
    for (const auto &c : cases) {
        std::set<std::string> seen;
        // Eight calls are two passes over four names. Without a letter the second pass repeats the
        // first, so four different names are left; with letters there would be eight.
        for (int i = 0; i < 8; i++) {
            std::string name = Next(c.list);
            EXPECT_EQ(name.rfind(c.stem, 0), 0u) << name;
            // The stem and one digit, with no room for a space and a letter.
            EXPECT_EQ(name.size(), std::strlen(c.stem) + 1) << name;
            seen.insert(name);
        }
        EXPECT_EQ(seen.size(), 4u) << c.list;
    }
}

// Lists of two and three names have no prime below their size: they walk
// one name at a time, every name once a pass, never outside the list.
TEST_F(ShipNames, ShortListsWalkOneByOne)
{
    const struct {
        int32_t list;
        int32_t count;
        const char *stem;
    } cases[] = {{3, 2, "Pair"}, {4, 3, "Three"}};
    for (const auto &c : cases) {
        // The seeds vary the random start. Since the order depends on it, the test checks that a
        // pass is complete, not its order.
        for (int32_t seed : {1, 2, 3, 77}) {
            RandomSeedGame(seed, 1);
            // Without this the next seed would go on with the letter D instead of A.
            ShipNameReset();
            // A std::string is used because looping over the bare literal would also visit its
            // closing zero as a fourth letter.
            for (char letter : std::string("ABC")) {
                std::set<std::string> pass;
                for (int32_t i = 0; i < c.count; i++) {
                    std::string name = Next(c.list);
                    ShipNameState_t s;
                    ASSERT_EQ(ShipNameGetState(c.list, &s), 1);
                    // The index is checked after each step, so a step past the end that does not
                    // wrap is caught even if the name read there looks right.
                    EXPECT_GE(s.current, 0);
                    EXPECT_LT(s.current, c.count);
                    EXPECT_EQ(name.back(), letter) << name;
                    EXPECT_EQ(name.rfind(c.stem, 0), 0u) << name;
                    pass.insert(name);
                }
                EXPECT_EQ((int32_t)pass.size(), c.count) << c.list << " seed " << seed;
            }
        }
    }
}

TEST_F(ShipNames, ALongNameKeepsItsLetterWithinFortyBytes)
{
    bool seenLong = false;
    // The start is random, so the whole pass of four is walked to be sure of meeting the long
    // name, which comes with A in the first pass. 37 characters, a space, the letter and the zero
    // fill the 40 bytes exactly.
    for (int i = 0; i < 4; i++) {
        std::string name = Next(5);
        if (name[0] == 'L') {
            EXPECT_EQ(name, std::string(37, 'L') + " A");
            seenLong = true;
        }
    }
    EXPECT_TRUE(seenLong);
    // A file whose name fills its 40 bytes: cut to 37 before the letter.
    std::vector<std::vector<std::string>> lists(SHIP_NAME_LIST_COUNT);
    // List 7 takes a letter and list 0 does not, so the same full field shows both cuts: 37 bytes
    // to leave room for the letter, 39 to leave room for the zero.
    lists[7] = {std::string(40, 'W')};
    lists[0] = {std::string(40, 'P')};
    Open(NameFile(lists));
    EXPECT_EQ(Next(7), std::string(37, 'W') + " A");
    EXPECT_EQ(Next(0), std::string(39, 'P')) << "without a letter the name is cut to its 39 bytes";
}

TEST_F(ShipNames, AnEmptyListGivesABlank)
{
    // Lists 6 and 61 exist but have no names; 62, -1 and 1000 are no lists. Both kinds give the
    // same answer. The result starts as 1, so the 0 has to come from the call.
    for (int32_t list : {6, 61, 62, -1, 1000}) {
        int32_t result = 1;
        EXPECT_EQ(Next(list, &result), " ") << list;
        EXPECT_EQ(result, 0);
    }
    ShipNameState_t s;
    ASSERT_EQ(ShipNameGetState(6, &s), 1);
    EXPECT_EQ(s.pass, -1) << "the state stays";
}

// Damaged name files are refused, and give the blank name.
struct FileDamage {
    const char *what;
    // A function applied to a sound image in place, so each case differs from a good file by this
    // one edit.
    DbDamageEdit_t damage;
    const char *reason;
};

TEST_F(ShipNames, DamagedNameFilesAreRefused)
{
    // Byte 248, the header word that holds the offset of the first record.
    const size_t firstRecord = SHIP_NAME_LIST_COUNT * 4;
    // The count of list 9 is at byte 36, and 0xFFFFFFFF there reads as -1. Offset 8 would put the
    // records inside the header. Offset 0x7FFFFFF0 plus the size of the 32 records exceeds a
    // signed 32-bit number, so the fit must be judged without letting that sum wrap.
    const FileDamage cases[] = {
        {"a header cut short", DbDamageCut(SHIP_NAME_HEADER_SIZE - 1), "shorter than its 252-byte header"},
        {"a negative count", DbDamageWrite32(4 * 9, 0xFFFFFFFFu), "list 9 has -1 names"},
        {"a name record missing", DbDamageCutBy(1), "do not fit"},
        {"records before the header's end", DbDamageWrite32(firstRecord, 8), "from offset 8"},
        {"records past the end", DbDamageWrite32(firstRecord, 0x7FFFFFF0u), "do not fit"},
    };
    for (const FileDamage &c : cases) {
        std::vector<uint8_t> image = NameFile(TestLists());
        c.damage(&image);
        Open(image);
        // Starts from pass -1, so the check at the end of the loop shows that a refused file
        // begins no walk.
        ShipNameReset();
        DbDamageRecorder recorder;
        int32_t result = 1;
        EXPECT_EQ(Next(1, &result), " ") << c.what;
        EXPECT_EQ(result, 0);
        DbDamage_t d = {c.what, SHIP_NAME_FILE, nullptr, c.reason};
        DbDamageExpectRefused(d, result, recorder, "Cannot retrieve ship name binary data\n");
        ShipNameState_t s;
        ASSERT_EQ(ShipNameGetState(1, &s), 1);
        EXPECT_EQ(s.pass, -1) << c.what;
    }
    // No file at all.
    UnzipCloseArchive();
    // The archive itself opens well and merely lacks the name file, so the refusal concerns the
    // member and not the archive.
    ASSERT_NE(TestArchiveOpen("empty.res", std::vector<TestArchiveMember_t>{{"other.bin", {1, 2, 3}}}), "");
    DbDamageRecorder recorder;
    int32_t result = 1;
    EXPECT_EQ(Next(1, &result), " ");
    DbDamage_t d = {"missing", SHIP_NAME_FILE, nullptr, "no such member"};
    DbDamageExpectRefused(d, result, recorder, "Cannot retrieve ship name binary data\n");
}

// ---------------------------------------------------------------------------
// The saved block

// The bytes of the state of every list.
std::vector<uint8_t> StateBytes()
{
    // 62 states of 12 bytes make 744 bytes. The structs are copied raw, so bytes 10 and 11 of
    // each, which the tests below treat as unset, are compared too.
    std::vector<uint8_t> bytes;
    for (int32_t list = 0; list < SHIP_NAME_LIST_COUNT; list++) {
        ShipNameState_t s;
        EXPECT_EQ(ShipNameGetState(list, &s), 1);
        bytes.insert(bytes.end(), (const uint8_t *)&s, (const uint8_t *)&s + sizeof(s));
    }
    return bytes;
}

void WriteBlock(const char *path, const std::vector<uint8_t> &block)
{
    // Takes whatever bytes it is given, so damaged blocks can reach the loader. ASSERT works here
    // because the function returns nothing.
    ASSERT_EQ(ArcOpen(path, "wb"), 1);
    ASSERT_GE(ArcWriteBlock(block.data(), SHIP_NAME_BLOCK, (int32_t)block.size()), 0);
    ASSERT_EQ(ArcClose(path), 1);
}

std::vector<uint8_t> ReadBlock(const char *path)
{
    std::vector<uint8_t> out;
    // EXPECT and not ASSERT, since a fatal check cannot return from a function with a value. A
    // block that fails to load gives an empty vector.
    EXPECT_EQ(ArcOpen(path, "rb"), 1);
    void *buffer = nullptr;
    int32_t size = 0;
    // ArcLoadBlock reports success with 0, unlike ArcOpen and ArcClose with 1. The bytes are
    // copied out before the buffer is freed.
    if (ArcLoadBlock(SHIP_NAME_BLOCK, &buffer, &size) == 0) {
        out.assign((const uint8_t *)buffer, (const uint8_t *)buffer + size);
        ArcFreeBuffer(buffer);
    }
    ArcClose(path);
    return out;
}

TEST_F(ShipNames, TheBlockRoundTripsByteForByte)
{
    // Thirteen names leave list 1 three names into its second pass, so the block holds a walk
    // under way and not just fresh or finished ones.
    for (int i = 0; i < 13; i++)
        Next(1);
    Next(2);
    Next(5);
    Next(50);
    const std::vector<uint8_t> before = StateBytes();
    ASSERT_EQ(ArcOpen("names.sav", "wb"), 1);
    ASSERT_EQ(ShipNameSaveBlock(), 1);
    ASSERT_EQ(ArcClose("names.sav"), 1);
    EXPECT_EQ(ReadBlock("names.sav"), before) << "the block is the state, whole";

    ShipNameReset();
    ASSERT_EQ(ArcOpen("names.sav", "rb"), 1);
    EXPECT_EQ(ShipNameLoadBlock(), 1);
    ArcClose("names.sav");
    EXPECT_EQ(StateBytes(), before);
    // The loaded walk goes on where it was: the same names come next.
    const std::string a = Next(1), b = Next(1);
    // Loading again takes the walk back to where a was given. Seven names of the second pass were
    // left, so a and b need no random draw and the generator need not be restored for them to
    // repeat.
    ASSERT_EQ(ArcOpen("names.sav", "rb"), 1);
    EXPECT_EQ(ShipNameLoadBlock(), 1);
    ArcClose("names.sav");
    EXPECT_EQ(Next(1), a);
    EXPECT_EQ(Next(1), b);
}

TEST_F(ShipNames, TheUnsetBytesAreSavedAsLoaded)
{
    std::vector<uint8_t> block = StateBytes();
    for (int32_t list = 0; list < SHIP_NAME_LIST_COUNT; list++) {
        // A different value for each list, so bytes that end up in the wrong record would show.
        block[(size_t)list * 12 + 10] = (uint8_t)list;
        block[(size_t)list * 12 + 11] = 0xA5;
    }
    WriteBlock("pad.sav", block);
    ASSERT_EQ(ArcOpen("pad.sav", "rb"), 1);
    ASSERT_EQ(ShipNameLoadBlock(), 1);
    ArcClose("pad.sav");
    // The fields were -1 already, so this reset changes none of them. The block can only come back
    // equal if the reset also leaves bytes 10 and 11 as loaded.
    ShipNameReset();
    ASSERT_EQ(ArcOpen("again.sav", "wb"), 1);
    ASSERT_EQ(ShipNameSaveBlock(), 1);
    ASSERT_EQ(ArcClose("again.sav"), 1);
    EXPECT_EQ(ReadBlock("again.sav"), block);
}

struct BlockDamage {
    const char *what;
    int32_t list;
    int32_t start;
    int32_t current;
    // Held wide here but written to the block as 16 bits.
    int32_t pass;
    const char *reason;
};

TEST_F(ShipNames, DamagedBlocksAreRefusedAndNeverUsed)
{
    // List 1 allows indexes 0 to 9 and passes 0 to 25. The value -1 is sound when the three fields
    // have it together; the cases with a single -1 show that it is refused beside fields already
    // in use.
    const BlockDamage cases[] = {
        {"a start past the list", 1, 10, 3, 0, "list 1 (10 names): start 10"},
        {"a current past the list", 1, 2, 10, 0, "current 10"},
        {"a negative current", 1, 2, -2, 0, "current -2"},
        {"a pass past Z", 1, 2, 3, 26, "pass 26"},
        {"a negative pass", 1, 2, 3, -2, "pass -2"},
        {"a pass before any name, with names given", 1, 2, 3, -1, "pass -1"},
        {"a pass under way without a start", 1, -1, 3, 0, "start -1"},
        {"a walk in a list without names", 6, 0, 0, 0, "list 6 (0 names)"},
        {"an index past a list of two", 3, 0, 2, 0, "list 3 (2 names)"},
    };
    // Gets list 1 under way, so a refused load that reset the state instead of keeping it would be
    // noticed.
    for (int i = 0; i < 4; i++)
        Next(1);
    const std::vector<uint8_t> state = StateBytes();
    for (const BlockDamage &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> block = state;
        // A record is 12 bytes: start at 0, current at 4, pass at 8. List 6 thus begins at byte
        // 72.
        uint8_t *at = block.data() + (size_t)c.list * 12;
        LeWrite32(at, (uint32_t)c.start);
        LeWrite32(at + 4, (uint32_t)c.current);
        LeWrite16(at + 8, (uint16_t)c.pass);
        // Checks the block in memory and returns the reason, or null for a sound block. The same
        // bytes then go through a file, to show that loading refuses them as well.
        const char *reason = ShipNameCheckBlock(block.data(), (int32_t)block.size());
        ASSERT_NE(reason, nullptr);
        EXPECT_NE(std::string(reason).find(c.reason), std::string::npos) << reason;
        WriteBlock("damaged.sav", block);
        ASSERT_EQ(ArcOpen("damaged.sav", "rb"), 1);
        EXPECT_EQ(ShipNameLoadBlock(), 0);
        ArcClose("damaged.sav");
        EXPECT_EQ(StateBytes(), state) << "the state stays as it was";
    }
    // Blocks of another size, and none.
    for (size_t size : {(size_t)743, (size_t)745, (size_t)0}) {
        std::vector<uint8_t> block = state;
        block.resize(size, 0);
        EXPECT_NE(ShipNameCheckBlock(block.data(), (int32_t)block.size()), nullptr) << size;
        WriteBlock("sized.sav", block);
        ASSERT_EQ(ArcOpen("sized.sav", "rb"), 1);
        EXPECT_EQ(ShipNameLoadBlock(), 0) << size;
        ArcClose("sized.sav");
        EXPECT_EQ(StateBytes(), state);
    }
    // The undamaged block passes the same check, so the refusals above come from the edits and not
    // from the state they were made on.
    EXPECT_EQ(ShipNameCheckBlock(state.data(), (int32_t)state.size()), nullptr) << "the sound block passes";
}

}  // namespace
