// The event list's block: time order and its tie rule, payload layouts with
// their guard bytes, growth that keeps every header, a block filled to its
// last byte, the readers and their bounds.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "lib/tactical/tcutil/tcutil.h"
#include "platform/os/osbytes.h"

namespace {

// Shared state for the tests. The event list lives in globals (GEventList, GEventIndex,
// GEventData, GEventMax), so a test that starts without a reset would see the block size and
// events of the one before it.
class TacticalEventList : public testing::Test {
protected:
    void SetUp() override
    {
        // Freeing, unlike clearing, drops the block, so the first record in a test makes a new one
        // of 4096 bytes. The size checks below count on that start.
        TcEventListFree();
        TcEventListSetCounts(8, 3);
        TcEventListSetReplayHooks(nullptr);
        GTcTick = 0;
        std::memset(&spline, 0, sizeof(spline));
        // The LINE, PIVOT and SPLINE payloads take their way-points from GSpline, so a test fills
        // this member before it records one of them.
        GSpline = &spline;
    }
    void TearDown() override
    {
        TcEventListFree();
        // The member dies with the fixture, so the global must not keep pointing at it.
        GSpline = nullptr;
    }

    TcSpline_t spline;
};

// Records an event made of plain values and returns the index where its header landed, which is
// its place in time order. The third value is 0 here, so a SHIP_STATUS recorded this way ends in a
// zero word.
uint32_t RecordEntity(uint32_t time, uint32_t code, int32_t entity, int32_t value = 0)
{
    TcEventArgs_t args = {entity, value, 0, nullptr};
    return TcEventRecordAt(time, code, &args);
}

TcEvent_t Header(uint32_t index)
{
    TcEvent_t event;
    TcEventGet(index, &event, nullptr);
    return event;
}

// Reads one word of an event's payload, with the offset counted from the payload's start. Offset 0
// is the entity in the value layouts, and the first field of the record in those that hold only a
// record.
int32_t PayloadI32(uint32_t index, uint32_t offset)
{
    TcEvent_t event;
    const uint8_t *payload;
    TcEventGet(index, &event, &payload);
    int32_t value;
    TcEventReadData(&value, payload + offset, 4);
    return value;
}

// The block's free middle is the fill with the guard at its start.
void ExpectFreeMiddle(void)
{
    ASSERT_NE(GEventList, nullptr);
    // Payloads grow up from 0 to GEventData and headers grow down from GEventMax. With one 4-byte
    // event in 4096 bytes the headers start at 4084, so byte 4 is the guard and bytes 5 to 4083
    // are fill.
    uint32_t end = GEventMax - TC_EVENT_HEADER_SIZE * GEventIndex;
    // Strictly less, because the guard needs a byte of its own. A failed ASSERT here leaves only
    // this helper, and the calling test goes on.
    ASSERT_LT(GEventData, end);
    EXPECT_EQ(GEventList[GEventData], TC_EVENT_GUARD);
    for (uint32_t i = GEventData + 1; i < end; i++)
        ASSERT_EQ(GEventList[i], TC_EVENT_FILL) << i;
}

TEST_F(TacticalEventList, SameTickEventsGetConsecutiveTicks)
{
    EXPECT_EQ(RecordEntity(100, TC_EVENT_DESTROYED, 1), 0u);
    EXPECT_EQ(RecordEntity(100, TC_EVENT_DESTROYED, 2), 1u);
    EXPECT_EQ(RecordEntity(100, TC_EVENT_DESTROYED, 3), 2u);
    // One at an occupied tick lands after every event already there.
    EXPECT_EQ(RecordEntity(101, TC_EVENT_DESTROYED, 4), 3u);
    // The second event at 100 moves to 101 and the third to 102. The one asked for at 101 then
    // finds 101 and 102 taken and gets 103, so recording order is kept.
    const uint32_t times[] = {100, 101, 102, 103};
    for (uint32_t i = 0; i < 4; i++) {
        EXPECT_EQ(Header(i).time, times[i]);
        EXPECT_EQ(PayloadI32(i, 0), (int32_t)i + 1);
    }
    EXPECT_EQ(TcEventListLastTime(), 103u);
    // Recorded at GTcTick.
    GTcTick = 50;
    TcEventArgs_t args = {5, 0, 0, nullptr};
    // Tick 50 is before all four events, so the new header goes in at index 0 and the others move
    // up by one.
    EXPECT_EQ(TcEventRecord(TC_EVENT_NILPATH, &args), 0u);
    EXPECT_EQ(Header(0).time, 50u);
    EXPECT_EQ(Header(0).type, (uint32_t)TC_EVENT_NILPATH);
}

TEST_F(TacticalEventList, EarlierEventIsInsertedInOrder)
{
    RecordEntity(100, TC_EVENT_DESTROYED, 1);
    RecordEntity(200, TC_EVENT_DESTROYED, 2);
    RecordEntity(300, TC_EVENT_DESTROYED, 3);
    EXPECT_EQ(RecordEntity(150, TC_EVENT_RETREATS, 9), 1u);
    EXPECT_EQ(RecordEntity(0, TC_EVENT_NILPATH, 7), 0u);
    // Headers are sorted by time, but payloads stay in the order of recording. The event at 150
    // was recorded fourth, so its data is 12, and the one at 0 came fifth, at 16.
    struct {
        uint32_t time, type;
        int32_t entity;
        uint32_t data;
    } want[] = {{0, TC_EVENT_NILPATH, 7, 16},
                {100, TC_EVENT_DESTROYED, 1, 0},
                {150, TC_EVENT_RETREATS, 9, 12},
                {200, TC_EVENT_DESTROYED, 2, 4},
                {300, TC_EVENT_DESTROYED, 3, 8}};
    ASSERT_EQ(GEventIndex, 5u);
    for (uint32_t i = 0; i < 5; i++) {
        TcEvent_t h = Header(i);
        EXPECT_EQ(h.time, want[i].time) << i;
        EXPECT_EQ(h.type, want[i].type) << i;
        EXPECT_EQ(h.data, want[i].data) << i;
        EXPECT_EQ(PayloadI32(i, 0), want[i].entity) << i;
        // Event i's header is at GEventMax - 12 (i + 1).
        EXPECT_EQ(LeRead32(GEventList + GEventMax - 12 * (i + 1)), want[i].time);
    }
    EXPECT_EQ(GEventData, 20u);
    ExpectFreeMiddle();
}

TEST_F(TacticalEventList, ClearKeepsTheBlockAndStartsAtZero)
{
    RecordEntity(10, TC_EVENT_SHIP_STATUS, 1, 2);
    uint32_t size = GEventMax;
    TcEventListClear();
    EXPECT_EQ(GEventIndex, 0u);
    EXPECT_EQ(GEventData, 0u);
    EXPECT_EQ(GEventMax, size);
    EXPECT_EQ(GEventList[0], TC_EVENT_GUARD);
    // With no events the free middle is the whole block, so this also proves that the 12 payload
    // bytes and the header of the old event were filled over.
    ExpectFreeMiddle();
    EXPECT_EQ(RecordEntity(5, TC_EVENT_DESTROYED, 3), 0u);
    EXPECT_EQ(Header(0).data, 0u);
    EXPECT_EQ(LeReadI32(GEventList), 3);
    EXPECT_EQ(GEventList[4], TC_EVENT_GUARD);
}

TEST_F(TacticalEventList, EventsWithoutPayload)
{
    TcEventRecordAt(0, TC_EVENT_TURNINITEND, nullptr);
    RecordEntity(1, TC_EVENT_DESTROYED, 3);
    TcEventRecordAt(2, TC_EVENT_END_OF_TURN, nullptr);
    EXPECT_EQ(Header(0).data, 0u);
    EXPECT_EQ(Header(1).data, 0u);
    // An event without payload stores 0, not the current GEventData of 4. Event 1 has a real
    // payload at offset 0, so a data of 0 can't tell the two apart; the type has to.
    EXPECT_EQ(Header(2).data, 0u);
    EXPECT_EQ(GEventData, 4u);
    EXPECT_EQ(PayloadI32(1, 0), 3);
}

// Every layout of the codes with values: the fields in order, nothing after.
TEST_F(TacticalEventList, ValuePayloads)
{
    // The args may hold more than a layout uses: DESTROYED gets 6, 9, 9 and must write only the 6.
    struct Case {
        uint32_t code;
        TcEventArgs_t args;
        std::vector<int32_t> words;
    } cases[] = {
        {TC_EVENT_IS_IN_COMBAT, {4, 1, 0, nullptr}, {4, 1}},
        {TC_EVENT_SHIP_STATUS, {5, 120, 340, nullptr}, {5, 120, 340}},
        {TC_EVENT_DESTROYED, {6, 9, 9, nullptr}, {6}},
        {TC_EVENT_GROUP_TACTIC, {2, 13, 0, nullptr}, {2, 13}},
        {TC_EVENT_TACTIC, {3, 7, 0, nullptr}, {3, 7}},
        {TC_EVENT_RETREATS, {7, 0, 0, nullptr}, {7}},
        {TC_EVENT_CLOAK, {1, 0, 0, nullptr}, {1, 0}},
        {TC_EVENT_NILPATH, {0, 0, 0, nullptr}, {0}},
        {TC_EVENT_GROUP_LEADER, {1, -1, 0, nullptr}, {1, -1}},
        {TC_EVENT_THRENNEL_PULSE, {2, 0, 0, nullptr}, {2}},
    };
    for (const Case &c : cases) {
        // Clearing puts each payload at offset 0, so the words can be read straight from the start
        // of the block.
        TcEventListClear();
        TcEventRecordAt(7, c.code, &c.args);
        ASSERT_EQ(GEventData, 4 * c.words.size()) << c.code;
        EXPECT_EQ(TcEventPayloadSize(c.code, 0, 0), 4 * c.words.size()) << c.code;
        for (size_t i = 0; i < c.words.size(); i++)
            EXPECT_EQ(LeReadI32(GEventList + 4 * i), c.words[i]) << c.code << " word " << i;
        ExpectFreeMiddle();
    }
}

TEST_F(TacticalEventList, RecordPayloadsAreCopiedWhole)
{
    TCPfs_t state = {{1, 2, 3}, {0.5, 0.25, 0.125}, 42, 1};
    TcEventArgs_t pfs = {3, 0, 0, &state};
    TcEventRecordAt(0, TC_EVENT_PFS, &pfs);
    // A PFS record doesn't name its entity, so the entity word goes in front: 4 bytes, then 60 of
    // state.
    EXPECT_EQ(GEventData, 64u);
    EXPECT_EQ(LeReadI32(GEventList), 3);
    EXPECT_EQ(std::memcmp(GEventList + 4, &state, sizeof(state)), 0);

    TCBeamFired_t beam;
    std::memset(&beam, 0, sizeof(beam));
    beam.firer = 1;
    beam.target = 2;
    beam.damage = 30;
    beam.flags = TC_BEAM_SHIELDS_DOWN;
    beam.outcome.damage.shields = 0;
    beam.outcome.damage.hitPoints = 70;
    TCProjFired_t launch = {1, -1, 5, TC_PROJ_HOMING, {9, 8, 7}};
    TCProjHit_t hit;
    std::memset(&hit, 0, sizeof(hit));
    hit.target = 2;
    hit.missile = 5;
    TCRam_t ram;
    std::memset(&ram, 0x5A, sizeof(ram));
    TCThrennelHit_t pulse;
    std::memset(&pulse, 0x33, sizeof(pulse));
    // The sizes are written out rather than taken with sizeof, so a change to a struct's fields or
    // packing fails here. These payloads are the bare record, with no entity word before it.
    struct {
        uint32_t code;
        const void *record;
        uint32_t size;
    } records[] = {{TC_EVENT_BEAM_FIRED, &beam, 92},
                   {TC_EVENT_PROJ_FIRED, &launch, 40},
                   {TC_EVENT_PROJ_HITS, &hit, 100},
                   {TC_EVENT_RAM, &ram, 164},
                   {TC_EVENT_THRENNEL_HITS, &pulse, 100}};
    for (const auto &r : records) {
        TcEventListClear();
        TcEventArgs_t args = {0, 0, 0, r.record};
        TcEventRecordAt(3, r.code, &args);
        EXPECT_EQ(GEventData, r.size) << r.code;
        EXPECT_EQ(std::memcmp(GEventList, r.record, r.size), 0) << r.code;
        ExpectFreeMiddle();
    }
}

// A spline of n way-points and c control points: 84 n + 152 c - 68 bytes,
// read back through the way-point and control-data readers.
TEST_F(TacticalEventList, SplinePayloadAndReaders)
{
    spline.numWayPoints = 3;
    spline.numControlPoints = 3;
    for (uint32_t i = 0; i < 3; i++) {
        spline.wayPoints[i].state.position = {1.0 * i, 2.0 * i, 3.0 * i};
        spline.wayPoints[i].time = 0.5 * i;
        spline.p0[i] = {10.0 + i, 0, 0};
        spline.c1[i] = {20.0 + i, 0, 0};
        spline.c2[i] = {30.0 + i, 0, 0};
    }
    for (uint32_t s = 0; s < 2; s++)
        for (uint32_t t = 0; t < TC_ARC_PIECES; t++)
            spline.arcLengths[s][t] = 100.0 * s + t;
    RecordEntity(0, TC_EVENT_DESTROYED, 1);  // so the spline's payload is not at 0
    RecordEntity(9, TC_EVENT_SPLINE, 6);
    EXPECT_EQ(GEventData, 4 + 84u * 3 + 152u * 3 - 68);
    EXPECT_EQ(TcEventPayloadSize(TC_EVENT_SPLINE, 3, 3), 84u * 3 + 152u * 3 - 68);
    ExpectFreeMiddle();

    TcEvent_t event;
    const uint8_t *payload;
    TcEventGet(1, &event, &payload);
    EXPECT_EQ(event.data, 4u);
    EXPECT_EQ(PayloadI32(1, 0), 6);

    TcWayPointInfo_t info;
    // The readers take an offset into the block, not a pointer. The 4 skips the entity word, so
    // the offset is that of the way-point count.
    TcEventGetWayPoints(event.data + 4, &info);
    ASSERT_EQ(info.numWayPoints, 3u);
    for (uint32_t i = 0; i < 3; i++) {
        TCWayPoint_t wp;
        // The way-points start at offset 12 of the block, which is no multiple of 8, so they are
        // copied out rather than read in place as doubles.
        TcEventReadData(&wp, info.wayPoints + i * sizeof(TCWayPoint_t), sizeof(wp));
        // The unary plus hands EXPECT_EQ a value. Without it the macro would bind a reference to a
        // member that may be unaligned in an 84-byte struct.
        EXPECT_EQ(+wp.state.position.y, 2.0 * i);
        EXPECT_EQ(+wp.time, 0.5 * i);
    }
    TcControlInfo_t control;
    // Entity, way-point count and three way-points come to 260 bytes, and the control count
    // follows them.
    TcEventGetControlData(event.data + 8 + 84 * 3, &control);
    ASSERT_EQ(control.numControlPoints, 3u);
    for (uint32_t i = 0; i < 3; i++) {
        TcVector_t p0, c1, c2;
        TcEventReadData(&p0, control.p0 + 24 * i, 24);
        TcEventReadData(&c1, control.c1 + 24 * i, 24);
        TcEventReadData(&c2, control.c2 + 24 * i, 24);
        EXPECT_EQ(+p0.x, 10.0 + i);
        EXPECT_EQ(+c1.x, 20.0 + i);
        EXPECT_EQ(+c2.x, 30.0 + i);
    }
    double arcs[20];
    const uint8_t *end = TcEventReadData(arcs, control.arcLengths, sizeof(arcs));
    // The reader returns the address just after the bytes it copied. Since that is the end of the
    // payloads, the arc lengths are the last field.
    EXPECT_EQ(end, GEventList + GEventData);
    EXPECT_EQ(arcs[0], 0.0);
    // Ten lengths a piece, so index 13 is piece 1, length 3: 100 + 3.
    EXPECT_EQ(arcs[13], 103.0);
}

TEST_F(TacticalEventList, LineAndPivotPayloads)
{
    spline.numWayPoints = 4;
    for (uint32_t i = 0; i < 4; i++)
        spline.wayPoints[i].arcLength = 7.0 * i;
    RecordEntity(0, TC_EVENT_LINE, 2);
    EXPECT_EQ(GEventData, 8u + 84 * 4);
    EXPECT_EQ(LeRead32(GEventList + 4), 4u);
    RecordEntity(1, TC_EVENT_PIVOT, 3);
    // A pivot writes two way-points whatever the spline's count, 4 here: 8 + 2 * 84 = 176. They
    // are the first two, so the second has arc length 7.
    EXPECT_EQ(GEventData, 8u + 84 * 4 + 176);
    TcWayPointInfo_t info;
    TcEventGetWayPoints(Header(1).data + 4, &info);
    EXPECT_EQ(info.numWayPoints, 2u);
    TCWayPoint_t second;
    TcEventReadData(&second, info.wayPoints + sizeof(TCWayPoint_t), sizeof(second));
    EXPECT_EQ(+second.arcLength, 7.0);
    ExpectFreeMiddle();
}

// The first event makes the block; a payload that does not fit grows it by
// (size + 12) rounded up to 4096, keeping every header and payload.
TEST_F(TacticalEventList, GrowthKeepsEveryHeader)
{
    RecordEntity(0, TC_EVENT_DESTROYED, 0);
    EXPECT_EQ(GEventMax, 4096u);
    TCRam_t ram;
    std::memset(&ram, 0, sizeof(ram));
    uint32_t count = 1;
    // Each ram takes 164 + 12 = 176 bytes. The first event and 23 rams use 4064 of 4096, so the
    // 24th makes the block grow and count ends at 25. The loop stops right after that event, so it
    // is checked too.
    while (GEventMax == 4096u) {
        // The rammer is the first word of the payload and serves as the event's id, which ties a
        // header to its payload after all the shifting.
        ram.rammer = (int32_t)count;
        TcEventArgs_t args = {0, 0, 0, &ram};
        // Out of order on purpose, so the headers shift as the block fills.
        TcEventRecordAt(count % 2 ? 100000 + count : count, TC_EVENT_RAM, &args);
        count++;
    }
    EXPECT_EQ(GEventMax, 8192u);
    ASSERT_EQ(GEventIndex, count);
    uint32_t previous = 0;
    std::vector<int32_t> seen(count, 0);
    for (uint32_t i = 0; i < GEventIndex; i++) {
        TcEvent_t h = Header(i);
        if (i > 0) {
            EXPECT_GT(+h.time, previous);
        }
        previous = h.time;
        int32_t id = PayloadI32(i, 0);
        // The id comes from the block, so its range is checked before it indexes seen.
        ASSERT_GE(id, 0);
        ASSERT_LT(id, (int32_t)count);
        seen[id]++;
        // The same rule as in the recording loop: id 3 was recorded at 100003, id 4 at 4. No two
        // times are equal, so the tie rule moves none of them.
        uint32_t wantTime = id == 0 ? 0 : (id % 2 ? 100000 + id : id);
        EXPECT_EQ(h.time, wantTime);
    }
    for (uint32_t id = 0; id < count; id++)
        EXPECT_EQ(seen[id], 1) << id;
    ExpectFreeMiddle();
}

// 255 events of 4 bytes fill 4080 of 4096 bytes; the 256th would take the
// last 16, leaving no byte for the guard, so the block grows instead and
// the guard never lands on the lowest header.
TEST_F(TacticalEventList, BlockFilledExactlyGrows)
{
    for (uint32_t i = 0; i < 255; i++)
        RecordEntity(i, TC_EVENT_DESTROYED, (int32_t)i);
    EXPECT_EQ(GEventMax, 4096u);
    EXPECT_EQ(GEventData + 12 * GEventIndex, 4080u);
    ExpectFreeMiddle();
    // An event without payload still fits: 4 bytes stay free.
    TcEventRecordAt(1000, TC_EVENT_END_OF_TURN, nullptr);
    EXPECT_EQ(GEventMax, 4096u);
    EXPECT_EQ(GEventMax - GEventData - 12 * GEventIndex, 4u);
    ExpectFreeMiddle();
    // Clearing keeps the 4096-byte block, so the second round fills it from the same start.
    TcEventListClear();

    for (uint32_t i = 0; i < 255; i++)
        RecordEntity(i, TC_EVENT_DESTROYED, (int32_t)i);
    RecordEntity(255, TC_EVENT_DESTROYED, 255);
    EXPECT_EQ(GEventMax, 8192u);
    for (uint32_t i = 0; i < 256; i++) {
        ASSERT_EQ(Header(i).time, i);
        ASSERT_EQ(Header(i).data, 4 * i);
        ASSERT_EQ(PayloadI32(i, 0), (int32_t)i);
    }
    ExpectFreeMiddle();
}

TEST_F(TacticalEventList, CodeNames)
{
    EXPECT_STREQ(TcEventCodeName(TC_EVENT_SPLINE), "SPLINE");
    EXPECT_STREQ(TcEventCodeName(TC_EVENT_PROJ_HITS), "PROJ HITS");
    EXPECT_STREQ(TcEventCodeName(TC_EVENT_TURNINITEND), "TURNINITEND");
    EXPECT_STREQ(TcEventCodeName(TC_EVENT_THRENNEL_HITS), "THRENNEL HITS");
    EXPECT_STREQ(TcEventCodeName(TC_EVENT_NOEVENT), "NOEVENT");
    // A number with no event code gives a question mark, not a null pointer.
    EXPECT_STREQ(TcEventCodeName(22), "?");
}

// EXPECT_EXIT runs its statement in a child process. The broken guard and the oversized way-point
// count below stay in that child, so each case starts from an intact list.
TEST_F(TacticalEventList, BrokenInvariantsAreAssertions)
{
    EXPECT_EXIT(RecordEntity(0, 21, 0), testing::ExitedWithCode(255), "tcutil.cpp, Line: [0-9]+, 0\n");
    RecordEntity(0, TC_EVENT_DESTROYED, 1);
    // One event is recorded, so index 1 is the first one out of range.
    EXPECT_EXIT(Header(1), testing::ExitedWithCode(255), "index < GEventIndex");
    EXPECT_EXIT(
        {
            int32_t past[2];
            TcEventReadData(past, GEventList + GEventMax - 4, 8);
        },
        testing::ExitedWithCode(255), "inside the event block");
    EXPECT_EXIT(
        {
            TcWayPointInfo_t info;
            TcEventGetWayPoints(GEventData, &info);
        },
        testing::ExitedWithCode(255), "index < GEventData");
    EXPECT_EXIT(
        {
            GEventList[GEventData] = 0;
            RecordEntity(5, TC_EVENT_DESTROYED, 2);
        },
        testing::ExitedWithCode(255), "0xEE");
    EXPECT_EXIT(
        {
            spline.numWayPoints = MAX_WAYPOINTS + 1;
            RecordEntity(5, TC_EVENT_LINE, 2);
        },
        testing::ExitedWithCode(255), "numWayPoints <= MAX_WAYPOINTS");
}

}  // namespace
