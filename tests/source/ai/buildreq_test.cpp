// The build-requirement database and the ship sets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/archive/unzip.h"
#include "platform/os/osassert.h"
#include "platform/os/osbytes.h"
#include "source/ai/buildreq.h"
#include "source/system/memory.h"
#include "tests/support/testarchive.h"

namespace {

// Builds one little-endian record, and bytes outside the four fields stay zero. The fill is signed
// but written through an unsigned cast, which keeps its bits, so a fill of -1 goes into the file
// as 0xFFFFFFFF and can be reported as -1 again.
std::vector<uint8_t> Record(int16_t id, uint32_t pop, uint32_t maxPop, int32_t fill)
{
    std::vector<uint8_t> r(BUILDREQ_RECORD_SIZE, 0);
    LeWrite16(&r[BUILDREQ_OFFSET_STRUCTURE], (uint16_t)id);
    LeWrite32(&r[BUILDREQ_OFFSET_MIN_POP], pop);
    LeWrite32(&r[BUILDREQ_OFFSET_MIN_MAX_POP], maxPop);
    LeWrite32(&r[BUILDREQ_OFFSET_MIN_FILL], (uint32_t)fill);
    return r;
}

// Puts the parts end to end with no padding, so a file whose length is no whole number of records
// can be made.
std::vector<uint8_t> Join(std::initializer_list<std::vector<uint8_t>> parts)
{
    std::vector<uint8_t> out;
    for (const std::vector<uint8_t> &p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// One list shared by every test here. It outlives each test, so a test that checks it must have it
// cleared first.
std::vector<std::string> &Asserts()
{
    static std::vector<std::string> asserts;
    return asserts;
}

int RecordAssert(const char *, int, const char *text)
{
    // A std::string must not be built from a null pointer, so a missing text is recorded as an
    // empty one.
    Asserts().push_back(text != nullptr ? text : "");
    return 0;
}

class BuildReqDB : public ::testing::Test {
protected:
    void SetUp() override
    {
        MemoryInit();
        Asserts().clear();
        OsAssertSetHandler(RecordAssert);
    }
    void TearDown() override
    {
        // The database and the archive are released while the memory system is still up; its
        // shutdown comes last.
        BuildReqDBFree();
        UnzipCloseArchive();
        OsAssertSetHandler(nullptr);
        MemoryShutdown();
    }
    // Loads the bytes as "aibldreq.bin" of a new archive (no member when
    // data is NULL); returns the count and what was said.
    static int32_t Load(const std::vector<uint8_t> *data, std::string *said)
    {
        // The unrelated member keeps the archive from being empty when the database member is left
        // out.
        std::vector<TestArchiveMember_t> members = {TestArchiveMember_t("other.bin", std::vector<uint8_t>{1})};
        if (data != nullptr)
            members.push_back(TestArchiveMember_t(BUILDREQ_FILE, *data));
        EXPECT_NE(TestArchiveOpen("buildreq.res", members), "");
        // Capturing starts after the archive is open, so the text handed back holds only what the
        // load itself wrote.
        testing::internal::CaptureStderr();
        const int32_t count = BuildReqDBLoad(BUILDREQ_FILE);
        *said = testing::internal::GetCapturedStderr();
        return count;
    }
};

TEST_F(BuildReqDB, FiftyBytesHoldTwoRecordsAndTheFirstOfAnIdIsUsed)
{
    // Two records of 24 bytes and a tail of 2 make 50. The tail is dropped without a report, and
    // the repeated id still counts as a record, though a lookup finds only the first one's values.
    std::vector<uint8_t> file = Join({Record(88, 10, 30, 5), Record(88, 99, 99, 99), {0xAB, 0xCD}});
    ASSERT_EQ(file.size(), 50u);
    std::string said;
    EXPECT_EQ(Load(&file, &said), 2);
    EXPECT_EQ(said, "");
    EXPECT_EQ(BuildReqDBGetCount(), 2);
    BuildReqRecord_t r;
    ASSERT_EQ(BuildReqDBGet(88, &r), 1);
    EXPECT_EQ(r.structureId, 88);
    EXPECT_EQ(r.minPopulation, 10u);
    EXPECT_EQ(r.minMaxPopulation, 30u);
    EXPECT_EQ(r.minFillPercent, 5);
    // An id without a record gives 0 and no assertion, unlike a lookup before any load.
    EXPECT_EQ(BuildReqDBGet(89, &r), 0);
    // A second load keeps the first.
    EXPECT_EQ(BuildReqDBLoad(BUILDREQ_FILE), 2);
    EXPECT_TRUE(Asserts().empty());
}

TEST_F(BuildReqDB, AskingBeforeLoadingIsAnAssertion)
{
    BuildReqRecord_t r;
    EXPECT_EQ(BuildReqDBGet(5, &r), 0);
    ASSERT_EQ(Asserts().size(), 1u);
    EXPECT_EQ(Asserts()[0], "buildReqDBMem is NULL\n");
}

struct BadFile {
    const char *what;
    bool present;
    std::vector<uint8_t> data;
    const char *said;  // a part of the report
};

// One bad record rejects the whole file: the valid record 5 ahead of structure 318 is not kept
// either. Records are numbered from 0 in the reports, so that second one is record 1.
TEST_F(BuildReqDB, DamagedOrMissingFilesLeaveItUnloaded)
{
    const BadFile cases[] = {
        {"no member", false, {}, "aibldreq.bin: "},
        {"empty", true, {}, "hold no record"},
        {"shorter than a record", true, std::vector<uint8_t>(23, 0), "hold no record"},
        {"a negative structure", true, Record(-1, 0, 1, 0), "names structure -1"},
        {"a structure past 317", true, Join({Record(5, 0, 1, 0), Record(318, 0, 1, 0)}), "record 1 names structure 318"},
        {"a fill above 100", true, Record(5, 0, 1, 101), "fill of 101"},
        {"a negative fill", true, Record(5, 0, 1, -1), "fill of -1"},
    };
    for (const BadFile &c : cases) {
        SCOPED_TRACE(c.what);
        std::string said;
        // Null stands for a missing member, while an empty vector makes a member of zero bytes;
        // the two are reported differently.
        EXPECT_EQ(Load(c.present ? &c.data : nullptr, &said), 0);
        EXPECT_NE(said.find(BUILDREQ_FILE), std::string::npos) << said;
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        EXPECT_EQ(BuildReqDBIsLoaded(), 0);
        EXPECT_EQ(BuildReqDBGetCount(), 0);
        // Load leaves its archive open and TearDown runs only once, so each case closes its own
        // before the next opens another.
        UnzipCloseArchive();
    }
    // Bad data is reported on stderr, not through the assertion handler.
    EXPECT_TRUE(Asserts().empty());
}

TEST_F(BuildReqDB, TheBuiltDatabaseLoads)
{
    ASSERT_EQ(UnzipOpenArchiveChecked(HV_TEST_INSTALL_DIR "/HVVKR.RES"), 0);
    testing::internal::CaptureStderr();
    const int32_t count = BuildReqDBLoad(BUILDREQ_FILE);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_GT(count, 200);
    BuildReqRecord_t r;
    // 317 is the highest structure id a record may name; 318 is refused in the damaged files
    // above.
    for (int32_t id : {5, 6, 20, 21, 54, 52, 55, 87, 88, 96, 98, 125, 317})
        EXPECT_EQ(BuildReqDBGet(id, &r), 1) << id;
    EXPECT_EQ(BuildReqDBGet(0, &r), 0) << "trade goods are no structure the AI builds";
}

// ---------------------------------------------------------------------------
// Ship sets

// The entry counts of every empire's sets (agendas 0 to 8) and where their
// loops start.
struct SetCase {
    int32_t empire;
    // Indexed by agenda. A loop start is an entry index from 0, so it has to lie below the count
    // of the same agenda.
    int32_t counts[AI_SHIP_SET_AGENDAS];
    int32_t loops[AI_SHIP_SET_AGENDAS];
};

TEST(AIShipSets, CountsAndLoopStarts)
{
    const SetCase cases[] = {
        {0, {23, 26, 28, 19, 30, 22, 23, 22, 18}, {8, 12, 8, 6, 7, 7, 5, 6, 4}},
        {1, {20, 24, 24, 22, 29, 22, 24, 23, 19}, {8, 11, 7, 7, 7, 7, 5, 6, 4}},
        {2, {27, 36, 26, 29, 32, 24, 25, 24, 27}, {8, 13, 10, 11, 7, 6, 5, 4, 5}},
        {3, {31, 27, 30, 27, 32, 26, 25, 25, 28}, {8, 13, 7, 7, 7, 7, 7, 7, 4}},
        {4, {27, 26, 27, 27, 31, 24, 20, 24, 26}, {8, 13, 7, 9, 7, 7, 6, 6, 4}},
    };
    for (const SetCase &c : cases)
        for (int32_t agenda = 0; agenda < AI_SHIP_SET_AGENDAS; agenda++) {
            const AIShipSet_t *set = AIShipSetOf(c.empire, agenda);
            ASSERT_NE(set, nullptr);
            EXPECT_EQ(AIShipSetCount(set), c.counts[agenda]) << c.empire << " " << agenda;
            EXPECT_EQ(AIShipSetLoopStart(set), c.loops[agenda]) << c.empire << " " << agenda;
            // Adds up the flags over the whole set, so a set with no loop start fails as well as
            // one with two.
            int32_t flagged = 0;
            for (int32_t n = 0; n < AIShipSetCount(set); n++) {
                flagged += AIShipSetGetEntry(set, n).loopStart;
                EXPECT_EQ(AIShipSetGetEntry(set, n).reserved, 0);
            }
            EXPECT_EQ(flagged, 1) << "one loop start in " << c.empire << " " << agenda;
        }
    const AIShipSet_t *crisis = AIShipSetCrisis();
    EXPECT_EQ(AIShipSetCount(crisis), 19);
    EXPECT_EQ(AIShipSetLoopStart(crisis), 6);
    EXPECT_EQ(AIShipSetGetEntry(crisis, 0).role, 5);
    EXPECT_EQ(AIShipSetGetEntry(crisis, 6).role, 2);
    // With 19 entries, index 18 is the last.
    EXPECT_EQ(AIShipSetGetEntry(crisis, 18).role, 2);
    // Empires run from 0 to 4 and agendas from 0 to 8; the first value past either range gives
    // null.
    EXPECT_EQ(AIShipSetOf(5, 0), nullptr);
    EXPECT_EQ(AIShipSetOf(0, 9), nullptr);
}

TEST(AIShipSets, AFullSetHasNoEndAndReadingPastTheCountAsserts)
{
    // This set fills all 36 entries, leaving no room for an end marker, so the count has to stop
    // at the array's size. Index 35 is its last entry.
    const AIShipSet_t *full = AIShipSetOf(2, 1);
    EXPECT_EQ(AIShipSetCount(full), AI_SHIP_SET_ENTRIES);
    EXPECT_EQ(AIShipSetGetEntry(full, 35).role, 1);
    // These tests have no fixture, so the list is cleared and the handler set by hand.
    Asserts().clear();
    OsAssertSetHandler(RecordAssert);
    // The set has 18 entries, so index 18 is the first past the count. The read asserts, yet still
    // returns the end marker stored there.
    const AIShipSet_t *set = AIShipSetOf(0, 8);
    EXPECT_EQ(AIShipSetGetEntry(set, 18).role, AI_SHIP_SET_END);
    // The handler is removed before the ASSERT below, which leaves the test on failure and would
    // otherwise keep the recorder installed for later tests.
    OsAssertSetHandler(nullptr);
    ASSERT_EQ(Asserts().size(), 1u);
    EXPECT_EQ(Asserts()[0], "itemNum < numItems");
}

}  // namespace
