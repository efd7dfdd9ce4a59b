// Battle event files: a turn written and read back identically, reading
// into a block that has grown since, a table of damaged files each refused
// with the list unchanged, loading a turn, failed writes and the deletion
// of this player's files only.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <unistd.h>
#include <string>
#include <vector>

#include "lib/tactical/tcutil/tcfile.h"
#include "lib/tactical/tcutil/tcutil.h"
#include "platform/os/osbytes.h"
#include "platform/os/ospath.h"
#include "tests/support/testwork.h"

namespace {

// Raw file bytes, held so that a test can compare them whole or damage them one 32-bit field at a
// time.
typedef std::vector<uint8_t> Bytes;

// Event times are ticks, 65536 to the second, so the turn end recorded at 6 * kSecond must come
// back as 6.0.
const uint32_t kSecond = 65536;
// The array sizes handed to the event list, which are also the limits for the index checks on
// reading: entities run 0 to 7 and groups 0 to 2. BuildTurn stays inside them, and the damage
// table steps just outside with 8 and 3. Raising either makes those cases valid indices.
const int32_t kEntities = 8;
const int32_t kGroups = 3;

// The list's state as the file carries it: the payloads in use, the
// headers in use and the counts.
struct ListImage {
    // The unused gap between payloads and headers is left out, so images taken from blocks of
    // different sizes can still be equal.
    Bytes payloads;
    Bytes headers;
    uint32_t index, data;

    bool operator==(const ListImage &) const = default;
};

ListImage Snapshot(void)
{
    ListImage image;
    image.index = GEventIndex;
    image.data = GEventData;
    image.payloads.assign(GEventList, GEventList + GEventData);
    // Headers fill the block from its end downward, 12 bytes each, so the used ones start 12 *
    // GEventIndex before the end. With 15 events that is the last 180 bytes.
    image.headers.assign(GEventList + GEventMax - 12 * GEventIndex, GEventList + GEventMax);
    return image;
}

// The whole block, for the checks that nothing at all changed.
Bytes WholeBlock(void)
{
    return Bytes(GEventList, GEventList + GEventMax);
}

// The assertions return from this helper only; the calling test carries on after a failure here.
void WriteFile(const std::string &name, const Bytes &bytes)
{
    FILE *file = std::fopen(name.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    // An empty vector may hand out a null pointer, so the empty damage case skips fwrite and just
    // leaves a file of length 0.
    if (!bytes.empty()) {
        ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
    }
    std::fclose(file);
}

// At namespace scope because the report hook is a plain function with no context argument. SetUp
// empties it, and the damage loop empties it again before each read.
std::vector<std::string> reports;

void KeepReport(const char *name, const char *what)
{
    reports.push_back(std::string(name) + ": " + what);
}

class TacticalEventFile : public testing::Test {
protected:
    void SetUp() override
    {
        // Event file names carry no folder, so the work folder has to be current before anything
        // is written or deleted.
        ASSERT_TRUE(OsSetCurrentDirectory(TestWorkFolder().c_str()));
        TcEventListFree();
        TcEventListSetCounts(kEntities, kGroups);
        TcEventListSetReplayHooks(nullptr);
        // Letter C, game turn 12, battle 3. The letter starts the file names, the two numbers are
        // stored in the file header and compared on reading, and TcEventFilesDelete below goes by
        // the letter, so this has to come first.
        TcEventFileSetBattle('C', 12, 3);
        TcEventFileSetReport(KeepReport);
        reports.clear();
        std::memset(&spline, 0, sizeof(spline));
        // Spline, line and pivot events are recorded without a record pointer; their way-points
        // come from the spline GSpline points to. TearDown clears it because the target is a
        // member of the fixture.
        GSpline = &spline;
        TcEventFilesDelete();
    }
    void TearDown() override
    {
        TcEventFilesDelete();
        TcEventFileSetReport(nullptr);
        TcEventListFree();
        GSpline = nullptr;
    }

    void Record(uint32_t time, uint32_t code, int32_t entity, int32_t value = 0)
    {
        TcEventArgs_t args = {entity, value, 77, nullptr};
        TcEventRecordAt(time, code, &args);
    }
    // For the kinds whose whole payload is a caller's struct; the entity and value arguments stay
    // 0, as the struct carries its own indices.
    void RecordRecord(uint32_t time, uint32_t code, const void *record)
    {
        TcEventArgs_t args = {0, 0, 0, record};
        TcEventRecordAt(time, code, &args);
    }

    // A combat turn with every kind of payload; the indices in the comments
    // are the events' places in time order.
    void BuildTurn(void)
    {
        // Five events ask for tick 0, but stored times must rise strictly, so each one whose tick
        // is taken moves to the next. TURNINITEND, the third, ends up at tick 2, which
        // LoadCombatTurnSetsTheViewedTurn relies on.
        Record(0, TC_EVENT_IS_IN_COMBAT, 0, 1);                  // 0
        TCPfs_t state = {{1, 2, 3}, {0.1, 0.2, 0.0}, 30, 0};
        TcEventArgs_t pfs = {1, 0, 0, &state};
        TcEventRecordAt(0, TC_EVENT_PFS, &pfs);                  // 1
        TcEventRecordAt(0, TC_EVENT_TURNINITEND, nullptr);       // 2
        Record(0, TC_EVENT_GROUP_TACTIC, 1, 5);                  // 3
        // A leader of -1 is a legal value here, as is the launch target of -1 further down; the
        // same -1 as an entity or group index is refused.
        Record(0, TC_EVENT_GROUP_LEADER, 1, -1);                 // 4
        spline.numWayPoints = 3;
        spline.numControlPoints = 3;
        for (uint32_t i = 0; i < 3; i++) {
            spline.wayPoints[i].state.position = {10.0 * i, 0, 0};
            spline.wayPoints[i].time = 2.0 * i;
            spline.p0[i] = {10.0 * i, 0, 0};
        }
        spline.arcLengths[1][9] = 1.5;
        Record(kSecond, TC_EVENT_SPLINE, 2);                     // 5
        // The spline event already holds its own copy with three way-points, so this changes only
        // the line and the pivot that follow. A pivot of three would be refused on reading.
        spline.numWayPoints = 2;
        Record(kSecond + 100, TC_EVENT_LINE, 3);                 // 6
        Record(kSecond + 200, TC_EVENT_PIVOT, 4);                // 7
        TCBeamFired_t beam;
        // Cleared first so that unset fields and padding go into the list as zeros rather than
        // stack leftovers.
        std::memset(&beam, 0, sizeof(beam));
        beam.firer = 0;
        beam.target = 1;
        beam.damage = 12;
        RecordRecord(2 * kSecond, TC_EVENT_BEAM_FIRED, &beam);   // 8
        TCProjFired_t launch = {0, -1, 5, 0, {4, 5, 6}};
        RecordRecord(2 * kSecond + 1, TC_EVENT_PROJ_FIRED, &launch);  // 9
        TCProjHit_t hit;
        std::memset(&hit, 0, sizeof(hit));
        hit.target = 1;
        hit.missile = 5;
        RecordRecord(3 * kSecond, TC_EVENT_PROJ_HITS, &hit);     // 10
        TCRam_t ram;
        std::memset(&ram, 0, sizeof(ram));
        ram.rammer = 2;
        ram.rammed = 3;
        RecordRecord(4 * kSecond, TC_EVENT_RAM, &ram);           // 11
        TCThrennelHit_t pulse;
        std::memset(&pulse, 0, sizeof(pulse));
        pulse.monster = 6;
        pulse.target = 2;
        RecordRecord(4 * kSecond + 1, TC_EVENT_THRENNEL_HITS, &pulse);  // 12
        Record(5 * kSecond, TC_EVENT_SHIP_STATUS, 7, 40);        // 13
        TcEventRecordAt(6 * kSecond, TC_EVENT_END_OF_TURN, nullptr);  // 14
        // The damage table addresses events by these places, so an event added or moved here
        // shifts every index used there.
        ASSERT_EQ(GEventIndex, 15u);
    }

    TcSpline_t spline;
};

// Offsets in a file image: header i and the payload of header i.
size_t HeaderAt(const Bytes &file, uint32_t i)
{
    // Header 0 is the last 12 bytes of the file and header i lies 12 * i before it. Within a
    // header the time is at +0, the code at +4 and the payload offset at +8.
    return TC_EVENT_FILE_HEADER_SIZE + LeRead32(&file[12]) - 12 * (i + 1);
}

size_t PayloadAt(const Bytes &file, uint32_t i)
{
    // The stored offset counts from the start of the block, so the 24 bytes of file header are
    // added. A case that spoils that offset must not call this for the same event afterwards.
    return TC_EVENT_FILE_HEADER_SIZE + LeRead32(&file[HeaderAt(file, i) + 8]);
}

TEST_F(TacticalEventFile, FileName)
{
    char name[TC_EVENT_FILE_NAME_SIZE];
    TcEventFileName(3, name);
    EXPECT_STREQ(name, "C0000003.tac");
    // Seven digits fill the zero-padded number completely.
    TcEventFileName(1234567, name);
    EXPECT_STREQ(name, "C1234567.tac");
}

TEST_F(TacticalEventFile, TurnThreeWrittenAndReadBack)
{
    BuildTurn();
    ListImage written = Snapshot();
    uint32_t size = GEventMax;
    ASSERT_EQ(TcEventFileWrite(3), 1);

    Bytes file = TestReadBytes("C0000003.tac");
    // The whole block is written, including the gap between payloads and headers, so the length
    // depends on the block size and not on the number of events.
    ASSERT_EQ(file.size(), 24u + size);
    EXPECT_EQ(LeRead32(&file[0]), EVENT_LIST_FILE_SIG);
    EXPECT_EQ(LeRead32(&file[4]), 12u);
    EXPECT_EQ(LeRead32(&file[8]), 3u);
    EXPECT_EQ(LeRead32(&file[12]), size);
    EXPECT_EQ(LeRead32(&file[16]), 15u);
    EXPECT_EQ(LeRead32(&file[20]), GEventData);
    EXPECT_EQ(std::memcmp(&file[24], GEventList, size), 0);

    // Another turn in between, then turn 3 again.
    TcEventListClear();
    // Overwrites the start of the list, so the final comparison cannot pass on bytes left over
    // from BuildTurn.
    Record(5, TC_EVENT_DESTROYED, 4);
    ASSERT_EQ(TcEventFileRead(3), TC_FILE_OK);
    EXPECT_EQ(Snapshot(), written);
}

// The block has grown since turn 3 was written: the headers land at the
// end of the larger block, and every payload offset still holds.
TEST_F(TacticalEventFile, ReadIntoALargerBlock)
{
    BuildTurn();
    ListImage written = Snapshot();
    ASSERT_EQ(TcEventFileWrite(3), 1);
    TcEventListClear();
    // Recording is what makes the block grow, and reading afterwards keeps the grown size.
    while (GEventMax < 3 * TC_EVENT_BLOCK_STEP)
        Record(GEventIndex, TC_EVENT_SHIP_STATUS, 1, 2);
    ASSERT_EQ(TcEventFileRead(3), TC_FILE_OK);
    EXPECT_EQ(Snapshot(), written);
    TcEvent_t event;
    const uint8_t *payload;
    TcEventGet(5, &event, &payload);
    TcWayPointInfo_t info;
    // The first 4 bytes of the payload are the entity; the way-point count and the way-points
    // follow.
    TcEventGetWayPoints(event.data + 4, &info);
    ASSERT_EQ(info.numWayPoints, 3u);
    TCWayPoint_t last;
    TcEventReadData(&last, info.wayPoints + 2 * sizeof(TCWayPoint_t), sizeof(last));
    // BuildTurn gave way-point i the time 2.0 * i, so the third has 4.0. The unary plus passes a
    // copy, so that the macro does not bind a reference to the struct's member.
    EXPECT_EQ(+last.time, 4.0);
}

TEST_F(TacticalEventFile, LoadCombatTurnSetsTheViewedTurn)
{
    BuildTurn();
    ASSERT_EQ(TcEventFileWrite(2), 1);
    TcEventListClear();
    // Values no turn here produces, so the checks below prove that loading set both.
    GTcTurnStart = GTcTurnEnd = 99;
    uint32_t tick = 0;
    ASSERT_EQ(TcLoadCombatTurn(2, &tick), 1);
    EXPECT_EQ(tick, 2u);
    EXPECT_EQ(GTcTurnStart, 2.0 / kSecond);
    EXPECT_EQ(GTcTurnEnd, 6.0);

    // A turn that ends early still runs to the turn length; one that ends
    // late runs to its last event.
    TcEventListClear();
    TcEventRecordAt(0, TC_EVENT_TURNINITEND, nullptr);
    TcEventRecordAt(kSecond, TC_EVENT_END_OF_TURN, nullptr);
    ASSERT_EQ(TcEventFileWrite(4), 1);
    ASSERT_EQ(TcLoadCombatTurn(4, &tick), 1);
    EXPECT_EQ(GTcTurnEnd, GTcTurnLength);
    // The list still holds turn 4 as just loaded, so turn 5 is that turn with a second END_OF_TURN
    // at 7 s, and the later one decides.
    TcEventRecordAt(7 * kSecond, TC_EVENT_END_OF_TURN, nullptr);
    ASSERT_EQ(TcEventFileWrite(5), 1);
    ASSERT_EQ(TcLoadCombatTurn(5, &tick), 1);
    EXPECT_EQ(GTcTurnEnd, 7.0);

    // A missing turn changes nothing and goes on.
    ListImage before = Snapshot();
    GTcTurnStart = 1.5;
    EXPECT_EQ(TcLoadCombatTurn(9, &tick), 0);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(GTcTurnStart, 1.5);
}

struct Damage {
    // Names the case in failure messages. The spoil function edits a fresh copy of a good file,
    // and the result is expected from both the check and the read.
    const char *what;
    std::function<void(Bytes &)> spoil;
    int32_t result;
};

void Put32(Bytes &file, size_t at, uint32_t value)
{
    LeWrite32(&file[at], value);
}

// Every damaged file is refused for its own reason, and the list it would
// have replaced stays as it was, to the byte.
TEST_F(TacticalEventFile, DamagedFilesAreRefused)
{
    BuildTurn();
    ASSERT_EQ(TcEventFileWrite(3), 1);
    const Bytes good = TestReadBytes("C0000003.tac");
    ASSERT_FALSE(good.empty());
    const uint32_t listSize = LeRead32(&good[12]);
    const uint32_t dataSize = LeRead32(&good[20]);

    // Most cases change one field and leave the rest valid, so that the expected code can only
    // come from that field. The header count case asks for one header more than fits beside the
    // data.
    const Damage cases[] = {
        {"intact", [](Bytes &) {}, TC_FILE_OK},
        {"a cancelled event", [](Bytes &f) { Put32(f, HeaderAt(f, 8) + 4, TC_EVENT_NOEVENT); }, TC_FILE_OK},
        {"empty", [](Bytes &f) { f.clear(); }, TC_FILE_SHORT},
        {"half a header", [](Bytes &f) { f.resize(10); }, TC_FILE_SHORT},
        {"the header alone", [](Bytes &f) { f.resize(24); }, TC_FILE_SHORT},
        {"block cut short", [](Bytes &f) { f.resize(f.size() - 1); }, TC_FILE_SHORT},
        {"signature", [](Bytes &f) { Put32(f, 0, 0xabcdef02u); }, TC_FILE_SIGNATURE},
        {"another game turn", [](Bytes &f) { Put32(f, 4, 13); }, TC_FILE_GAME_TURN},
        {"another battle", [](Bytes &f) { Put32(f, 8, 4); }, TC_FILE_BATTLE},
        {"stored block larger than the current",
         [&](Bytes &f) {
             // The file is lengthened by the same amount as the stored size; otherwise it would be
             // refused as too short before the sizes were compared.
             Put32(f, 12, listSize + TC_EVENT_BLOCK_STEP);
             f.resize(f.size() + TC_EVENT_BLOCK_STEP, 0);
         },
         TC_FILE_SIZES},
        {"headers beyond the block", [&](Bytes &f) { Put32(f, 16, (listSize - dataSize) / 12 + 1); },
         TC_FILE_SIZES},
        {"a huge event count", [](Bytes &f) { Put32(f, 16, 0x40000000u); }, TC_FILE_SIZES},
        {"data beyond the block", [&](Bytes &f) { Put32(f, 20, listSize); }, TC_FILE_SIZES},
        {"data size not a multiple of 4", [&](Bytes &f) { Put32(f, 20, dataSize + 2); }, TC_FILE_SIZES},
        {"code 22", [](Bytes &f) { Put32(f, HeaderAt(f, 6) + 4, 22); }, TC_FILE_CODE},
        {"equal times",
         [](Bytes &f) { Put32(f, HeaderAt(f, 9), LeRead32(&f[HeaderAt(f, 8)])); }, TC_FILE_TIME},
        {"time going back", [](Bytes &f) { Put32(f, HeaderAt(f, 14), 0); }, TC_FILE_TIME},
        {"payload past the data", [&](Bytes &f) { Put32(f, HeaderAt(f, 13) + 8, dataSize - 8); }, TC_FILE_PAYLOAD},
        {"payload offset far out", [](Bytes &f) { Put32(f, HeaderAt(f, 0) + 8, 0xFFFFFFF0u); }, TC_FILE_PAYLOAD},
        {"payload offset unaligned", [](Bytes &f) { Put32(f, HeaderAt(f, 13) + 8, LeRead32(&f[HeaderAt(f, 13) + 8]) + 2); },
         TC_FILE_PAYLOAD},
        {"a payload on an event without", [](Bytes &f) { Put32(f, HeaderAt(f, 14) + 8, 4); }, TC_FILE_PAYLOAD},
        {"spline of 17 way-points", [](Bytes &f) { Put32(f, PayloadAt(f, 5) + 4, 17); }, TC_FILE_COUNT},
        {"the last payload read as a beam", [](Bytes &f) { Put32(f, HeaderAt(f, 13) + 4, TC_EVENT_BEAM_FIRED); },
         TC_FILE_PAYLOAD},
        {"the last payload read as a line of 16 way-points",
         [](Bytes &f) {
             // Sixteen way-points is still an allowed count, so the refusal comes from the length:
             // 16 * 84 bytes run past the end of the data.
             Put32(f, HeaderAt(f, 13) + 4, TC_EVENT_LINE);
             Put32(f, PayloadAt(f, 13) + 4, 16);
         },
         TC_FILE_PAYLOAD},
        {"spline of 17 control points", [](Bytes &f) { Put32(f, PayloadAt(f, 5) + 8 + 3 * 84, 17); }, TC_FILE_COUNT},
        {"spline of 0 way-points", [](Bytes &f) { Put32(f, PayloadAt(f, 5) + 4, 0); }, TC_FILE_COUNT},
        {"line of 17 way-points", [](Bytes &f) { Put32(f, PayloadAt(f, 6) + 4, 17); }, TC_FILE_COUNT},
        {"pivot of 3 way-points", [](Bytes &f) { Put32(f, PayloadAt(f, 7) + 4, 3); }, TC_FILE_COUNT},
        {"entity past the array", [](Bytes &f) { Put32(f, PayloadAt(f, 13), 8); }, TC_FILE_INDEX},
        {"entity -1", [](Bytes &f) { Put32(f, PayloadAt(f, 0), 0xFFFFFFFFu); }, TC_FILE_INDEX},
        {"spline entity", [](Bytes &f) { Put32(f, PayloadAt(f, 5), 100); }, TC_FILE_INDEX},
        {"beam target", [](Bytes &f) { Put32(f, PayloadAt(f, 8) + 4, 8); }, TC_FILE_INDEX},
        {"launch missile", [](Bytes &f) { Put32(f, PayloadAt(f, 9) + 8, 9); }, TC_FILE_INDEX},
        {"launch target -2", [](Bytes &f) { Put32(f, PayloadAt(f, 9) + 4, 0xFFFFFFFEu); }, TC_FILE_INDEX},
        {"hit missile", [](Bytes &f) { Put32(f, PayloadAt(f, 10) + 4, 8); }, TC_FILE_INDEX},
        {"rammed entity", [](Bytes &f) { Put32(f, PayloadAt(f, 11) + 4, 8); }, TC_FILE_INDEX},
        {"pulse monster", [](Bytes &f) { Put32(f, PayloadAt(f, 12), 8); }, TC_FILE_INDEX},
        {"group past the array", [](Bytes &f) { Put32(f, PayloadAt(f, 3), 3); }, TC_FILE_INDEX},
        {"leader group -1", [](Bytes &f) { Put32(f, PayloadAt(f, 4), 0xFFFFFFFFu); }, TC_FILE_INDEX},
        {"leader past the array", [](Bytes &f) { Put32(f, PayloadAt(f, 4) + 4, 8); }, TC_FILE_INDEX},
        {"a leader", [](Bytes &f) { Put32(f, PayloadAt(f, 4) + 4, 7); }, TC_FILE_OK},
        {"no turn start", [](Bytes &f) { Put32(f, HeaderAt(f, 2) + 4, TC_EVENT_END_OF_TURN); }, TC_FILE_NO_TURN_START},
    };

    // The list the files would replace: another turn, with its own fill.
    TcEventListClear();
    Record(7, TC_EVENT_DESTROYED, 2);
    Record(9, TC_EVENT_SHIP_STATUS, 3, 4);
    // Taken whole, gap included, so that a refused read which wrote even one stray byte is
    // noticed.
    const Bytes before = WholeBlock();
    const uint32_t index = GEventIndex, data = GEventData;
    for (const Damage &c : cases) {
        Bytes file = good;
        c.spoil(file);
        // The good file was written as turn 3 and is read here as turn 4. The intact case passes,
        // since the combat turn is only in the file name.
        WriteFile("C0000004.tac", file);
        EXPECT_EQ(TcEventFileCheck(file.data(), file.size(), GEventMax), c.result) << c.what;
        reports.clear();
        EXPECT_EQ(TcEventFileRead(4), c.result) << c.what;
        if (c.result == TC_FILE_OK) {
            EXPECT_TRUE(reports.empty()) << c.what;
        } else {
            ASSERT_EQ(reports.size(), 1u) << c.what;
            // Searching backwards from position 0 can match only at the start, so this tests for a
            // prefix.
            EXPECT_EQ(reports[0].rfind("C0000004.tac: ", 0), 0u) << reports[0];
        }
        if (c.result == TC_FILE_OK) {
            // Put the other turn back for the next case.
            TcEventListClear();
            // The comparison below covers the gap too, so it also requires that clearing leaves no
            // bytes of the file just read.
            Record(7, TC_EVENT_DESTROYED, 2);
            Record(9, TC_EVENT_SHIP_STATUS, 3, 4);
        }
        EXPECT_EQ(WholeBlock(), before) << c.what;
        EXPECT_EQ(GEventIndex, index) << c.what;
        EXPECT_EQ(GEventData, data) << c.what;
    }
    EXPECT_EQ(TcEventFileRead(6), TC_FILE_MISSING);
    EXPECT_EQ(WholeBlock(), before);
}

// With no block yet, nothing can be read (and nothing is written to).
TEST_F(TacticalEventFile, NoBlockReadsNothing)
{
    BuildTurn();
    ASSERT_EQ(TcEventFileWrite(3), 1);
    TcEventListFree();
    // Without a block even an intact file is too large, hence the same code as for a stored block
    // larger than the current one.
    EXPECT_EQ(TcEventFileRead(3), TC_FILE_SIZES);
    EXPECT_EQ(GEventList, nullptr);
    EXPECT_EQ(GEventIndex, 0u);
}

TEST_F(TacticalEventFile, FailedWriteGoesOn)
{
    BuildTurn();
    // A directory of that name makes opening for writing fail. One left by an interrupted run
    // serves as well.
    ASSERT_TRUE(OsMakeDirectory("C0000005.tac") || OsFileExists("C0000005.tac"));
    EXPECT_EQ(TcEventFileWrite(5), 0);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], "C0000005.tac: cannot be written; the turn cannot be revisited");
    // Nothing lost in memory; the turn cannot be read back.
    EXPECT_EQ(GEventIndex, 15u);
    // The exact code is left open, because platforms differ on whether opening a directory for
    // reading fails at once or only when it is read.
    EXPECT_NE(TcEventFileRead(5), TC_FILE_OK);
    // A directory left behind would make later writes of turn 5 fail.
    EXPECT_EQ(std::remove("C0000005.tac"), 0);
#ifdef __linux__
    // A full disk: the partial file is removed.
    if (OsFileExists("/dev/full")) {
        char name[TC_EVENT_FILE_NAME_SIZE];
        TcEventFileName(6, name);
        // The device opens normally and fails on writing, so this reaches the path after a
        // successful open. Removing the name deletes the link, not the device.
        ASSERT_EQ(symlink("/dev/full", name), 0);
        EXPECT_EQ(TcEventFileWrite(6), 0);
        EXPECT_FALSE(OsFileExists(name));
    }
#endif
}

TEST_F(TacticalEventFile, BattleNames)
{
    // A battle name is the letter, exactly seven digits and .tac, in either case; each refused
    // name breaks one part of that.
    struct {
        const char *name;
        char letter;
        int32_t is;
    } cases[] = {
        {"C0000003.tac", 'C', 1}, {"c0000003.TAC", 'C', 1}, {"C0000003.tac", 'D', 0},
        {"C000003.tac", 'C', 0},  {"C00000003.tac", 'C', 0}, {"C00000a3.tac", 'C', 0},
        {"C0000003.tacx", 'C', 0}, {"C0000003.ta", 'C', 0},  {"C0000003_tac", 'C', 0},
        {"Cbattle.tac", 'C', 0},  {"C", 'C', 0},            {"", 'C', 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TcEventFileIsBattleName(c.name, c.letter), c.is) << c.name;
}

TEST_F(TacticalEventFile, DeleteRemovesOnlyThisPlayersFiles)
{
    // Near misses: another letter, six digits, no digits, a further extension and eight digits.
    const char *theirs[] = {"D0000001.tac", "C000001.tac", "Cnotes.tac", "C0000001.tac.bak", "C00000012.tac"};
    const char *ours[] = {"C0000001.tac", "C0000002.tac", "c0000003.TAC"};
    for (const char *name : theirs)
        WriteFile(name, Bytes{1, 2, 3});
    for (const char *name : ours)
        WriteFile(name, Bytes{1, 2, 3});
    TcEventFilesDelete();
    for (const char *name : ours)
        EXPECT_FALSE(OsFileExists(name)) << name;
    for (const char *name : theirs) {
        EXPECT_TRUE(OsFileExists(name)) << name;
        // TearDown deletes by the same rule and would leave these in the work folder.
        std::remove(name);
    }
}

}  // namespace
