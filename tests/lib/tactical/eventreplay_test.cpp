// Replaying a hand-built event list: to chosen times and clamped to the
// turn, stopped by the callbacks, seeking forward from a known event, one
// entity alone, and the validation pass that cancels what can no longer
// happen.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "lib/tactical/tcutil/tcutil.h"
#include "platform/os/osbytes.h"

namespace {

#define ENTITIES 3

// A stand-in for the combat records: what every hook was asked to do.
struct World {
    int32_t active[ENTITIES];
    uint32_t eventTick[ENTITIES];
    double movedTo[ENTITIES];
    std::vector<uint32_t> applied;  // event times, in order
    int resets;
    int validationResets;
};

World world;

void ResetEntity(int32_t entity, int32_t forValidation)
{
    world.active[entity] = 1;
    world.movedTo[entity] = -1;
    if (forValidation) {
        world.eventTick[entity] = UINT32_MAX;
        world.validationResets++;
    } else {
        world.resets++;
    }
}

void ApplyEvent(const TcEvent_t *event, const uint8_t *payload)
{
    world.applied.push_back(event->time);
    int32_t entity = LeReadI32(payload);
    if (event->type == TC_EVENT_DESTROYED || event->type == TC_EVENT_RETREATS)
        world.active[entity] = 0;
    if (event->type == TC_EVENT_IS_IN_COMBAT)
        world.active[entity] = LeReadI32(payload + 4);
}

int32_t IsActive(int32_t entity)
{
    return world.active[entity];
}

void MoveEntityTo(int32_t entity, double time, uint32_t tick)
{
    world.movedTo[entity] = time;
    world.eventTick[entity] = tick;
}

uint32_t GetEventTick(int32_t entity)
{
    return world.eventTick[entity];
}

void SetEventTick(int32_t entity, uint32_t tick)
{
    world.eventTick[entity] = tick;
}

const TcReplayHooks_t kHooks = {ResetEntity, ApplyEvent, IsActive, MoveEntityTo, GetEventTick, SetEventTick};

const uint32_t kSecond = 65536;

class TacticalReplay : public testing::Test {
protected:
    void SetUp() override
    {
        TcEventListFree();
        TcEventListSetCounts(ENTITIES, 2);
        TcEventListSetReplayHooks(&kHooks);
        world = World();
        for (int i = 0; i < ENTITIES; i++)
            world.eventTick[i] = UINT32_MAX;
        GTcTurnStart = 0.0;
        GTcTurnEnd = 6.0;
        GTcViewTime = -1.0;
    }
    void TearDown() override
    {
        TcEventListSetReplayHooks(nullptr);
        TcEventListFree();
    }

    void Record(uint32_t time, uint32_t code, int32_t entity, int32_t value = 0)
    {
        TcEventArgs_t args = {entity, value, 100, nullptr};
        TcEventRecordAt(time, code, &args);
    }
    void RecordBeam(uint32_t time, int32_t firer, int32_t target)
    {
        TCBeamFired_t beam;
        std::memset(&beam, 0, sizeof(beam));
        beam.firer = firer;
        beam.target = target;
        beam.damage = 5;
        TcEventArgs_t args = {0, 0, 0, &beam};
        TcEventRecordAt(time, TC_EVENT_BEAM_FIRED, &args);
    }
    // The turn: entity 0 and 1 placed, the turn start, a status at 1 s, a
    // beam of 1 on 0 at 2 s, 1 destroyed at 3 s, the end at 6 s.
    void BuildTurn(void)
    {
        Record(0, TC_EVENT_IS_IN_COMBAT, 0, 1);      // 0
        Record(0, TC_EVENT_IS_IN_COMBAT, 1, 1);      // 1 (tick 1)
        TcEventRecordAt(0, TC_EVENT_TURNINITEND, nullptr);  // 2 (tick 2)
        Record(kSecond, TC_EVENT_SHIP_STATUS, 0, 50);       // 3
        RecordBeam(2 * kSecond, 1, 0);                      // 4
        Record(3 * kSecond, TC_EVENT_DESTROYED, 1);         // 5
        TcEventRecordAt(6 * kSecond, TC_EVENT_END_OF_TURN, nullptr);  // 6
    }
};

TEST_F(TacticalReplay, PlayToChosenTimes)
{
    BuildTurn();
    struct Case {
        double time;
        double view;          // the view time after
        size_t applied;       // events applied
        int activeOne;        // entity 1 after
    } cases[] = {
        {2.5, 2.5, 5, 1},
        {3.0, 3.0, 6, 0},     // an event exactly at the time is applied
        {2.0 - 1.0 / kSecond, 2.0 - 1.0 / kSecond, 4, 1},
        {-3.0, 0.0, 1, 1},    // clamped to the turn start: only tick 0
        {100.0, 6.0, 7, 0},   // clamped to the turn end
    };
    for (const Case &c : cases) {
        world.applied.clear();
        EXPECT_EQ(TcEventListPlayTo(c.time, nullptr, nullptr), 1) << c.time;
        EXPECT_EQ(world.applied.size(), c.applied) << c.time;
        EXPECT_EQ(GTcViewTime, c.view) << c.time;
        EXPECT_EQ(world.active[1], c.activeOne) << c.time;
        // Every active entity was moved to the time with its tick.
        EXPECT_EQ(world.movedTo[0], c.view) << c.time;
        EXPECT_EQ(world.eventTick[0], (uint32_t)(c.view * kSecond + 0.5)) << c.time;
        EXPECT_EQ(world.movedTo[1], c.activeOne ? c.view : -1.0) << c.time;
    }
}

TEST_F(TacticalReplay, SameTimeAgainChangesNothing)
{
    BuildTurn();
    EXPECT_EQ(TcEventListPlayTo(2.5, nullptr, nullptr), 1);
    int resets = world.resets;
    size_t applied = world.applied.size();
    EXPECT_EQ(TcEventListPlayTo(2.5, nullptr, nullptr), 0);
    // Clamped to the same end as before.
    EXPECT_EQ(TcEventListPlayTo(9.0, nullptr, nullptr), 1);
    EXPECT_EQ(TcEventListPlayTo(7.0, nullptr, nullptr), 0);
    EXPECT_EQ(world.resets, resets + ENTITIES);
    EXPECT_EQ(world.applied.size(), applied + 7);
}

TEST_F(TacticalReplay, EmptyListAppliesNothing)
{
    EXPECT_EQ(TcEventListPlayTo(1.0, nullptr, nullptr), 1);
    EXPECT_TRUE(world.applied.empty());
    EXPECT_EQ(world.movedTo[2], 1.0);
}

uint32_t stopType;

int32_t StopAtType(const TcEvent_t *event, const uint8_t *)
{
    return event->type != stopType;
}

TEST_F(TacticalReplay, CallbacksStopTheReplay)
{
    BuildTurn();
    // Before: the beam is not applied, and its time becomes the view time.
    stopType = TC_EVENT_BEAM_FIRED;
    EXPECT_EQ(TcEventListPlayTo(5.0, StopAtType, nullptr), 1);
    EXPECT_EQ(world.applied.size(), 4u);
    EXPECT_EQ(GTcViewTime, 2.0);
    EXPECT_EQ(world.eventTick[0], 2 * kSecond);
    // After: the status is applied, then the replay stops.
    world.applied.clear();
    stopType = TC_EVENT_SHIP_STATUS;
    EXPECT_EQ(TcEventListPlayTo(5.0, nullptr, StopAtType), 1);
    ASSERT_EQ(world.applied.size(), 4u);
    EXPECT_EQ(world.applied.back(), kSecond);
    EXPECT_EQ(GTcViewTime, 1.0);
}

TEST_F(TacticalReplay, SeekForward)
{
    BuildTurn();
    EXPECT_EQ(TcEventListSeek(2.5, 0, nullptr, nullptr), 4u);
    EXPECT_EQ(world.resets, ENTITIES);
    EXPECT_EQ(world.applied.size(), 5u);
    // Forward from event 4: no reset, only the destruction is applied.
    EXPECT_EQ(TcEventListSeek(4.0, 4, nullptr, nullptr), 5u);
    EXPECT_EQ(world.resets, ENTITIES);
    ASSERT_EQ(world.applied.size(), 6u);
    EXPECT_EQ(world.applied.back(), 3 * kSecond);
    EXPECT_EQ(GTcViewTime, 4.0);
    EXPECT_EQ(world.eventTick[0], 4 * kSecond);
    // Nothing new before the next event: the index stays.
    EXPECT_EQ(TcEventListSeek(5.0, 5, nullptr, nullptr), 5u);
    EXPECT_EQ(world.applied.size(), 6u);
    // Backwards: everything again from the start.
    world.applied.clear();
    EXPECT_EQ(TcEventListSeek(1.0, 5, nullptr, nullptr), 3u);
    EXPECT_EQ(world.resets, 2 * ENTITIES);
    EXPECT_EQ(world.applied.size(), 4u);
    EXPECT_EQ(world.active[1], 1);
    // From the end: returned at once.
    EXPECT_EQ(TcEventListSeek(0.5, GEventIndex, nullptr, nullptr), GEventIndex);
    EXPECT_EQ(world.applied.size(), 4u);
    // Clamped past the end: all applied.
    EXPECT_EQ(TcEventListSeek(50.0, 3, nullptr, nullptr), 6u);
    EXPECT_EQ(GTcViewTime, 6.0);
    // A callback stop takes the event's time.
    stopType = TC_EVENT_DESTROYED;
    EXPECT_EQ(TcEventListSeek(5.0, 0, StopAtType, nullptr), 4u);
    EXPECT_EQ(GTcViewTime, 3.0);
    EXPECT_EQ(world.eventTick[0], 3 * kSecond);
}

TEST_F(TacticalReplay, ReplayOneEntity)
{
    BuildTurn();
    Record(4 * kSecond, TC_EVENT_NILPATH, 2);
    TcEventListReplayEntity(0, 5 * kSecond);
    // Entity 0's placement, its status and the beam that hit it.
    const std::vector<uint32_t> want = {0, kSecond, 2 * kSecond};
    EXPECT_EQ(world.applied, want);
    EXPECT_EQ(world.resets, 1);
    EXPECT_EQ(world.eventTick[0], 5 * kSecond);
    // The same tick again: nothing.
    TcEventListReplayEntity(0, 5 * kSecond);
    EXPECT_EQ(world.resets, 1);
    // Entity 1: the beam it fired is not its, its destruction is.
    world.applied.clear();
    TcEventListReplayEntity(1, 100 * kSecond);
    const std::vector<uint32_t> wantOne = {1, 3 * kSecond};
    EXPECT_EQ(world.applied, wantOne);
    EXPECT_EQ(world.eventTick[1], 6 * kSecond);  // clamped
    // Before the turn start: clamped to it.
    world.applied.clear();
    GTcTurnStart = 2.0 / kSecond;
    TcEventListReplayEntity(2, 0);
    EXPECT_TRUE(world.applied.empty());
    EXPECT_EQ(world.eventTick[2], 2u);
}

TEST_F(TacticalReplay, ConcernsEntity)
{
    TCRam_t ram;
    std::memset(&ram, 0, sizeof(ram));
    ram.rammer = 1;
    ram.rammed = 2;
    TcEventArgs_t args = {0, 0, 0, &ram};
    TcEventRecordAt(0, TC_EVENT_RAM, &args);
    TCThrennelHit_t pulse;
    std::memset(&pulse, 0, sizeof(pulse));
    pulse.monster = 0;
    pulse.target = 1;
    args.record = &pulse;
    TcEventRecordAt(1, TC_EVENT_THRENNEL_HITS, &args);
    Record(2, TC_EVENT_GROUP_TACTIC, 1, 4);
    struct {
        uint32_t index;
        int32_t entity;
        int32_t concerns;
    } cases[] = {{0, 1, 1}, {0, 2, 1}, {0, 0, 0}, {1, 1, 1}, {1, 0, 0}, {2, 1, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(TcEventConcernsEntity(c.index, c.entity), c.concerns) << c.index << " " << c.entity;
}

// A ship destroyed at 1 s: its later beam, pivot and ram disappear; the
// status, in-combat and nil-path events stay; a launch at no target by a
// living ship stays.
TEST_F(TacticalReplay, ValidationCancelsADeadFirersShots)
{
    Record(kSecond, TC_EVENT_DESTROYED, 1);                   // 0
    RecordBeam(2 * kSecond, 1, 0);                            // 1: cancelled
    TCProjFired_t launch = {0, -1, 2, 0, {1, 2, 3}};
    TcEventArgs_t args = {0, 0, 0, &launch};
    TcEventRecordAt(2 * kSecond + 10, TC_EVENT_PROJ_FIRED, &args);  // 2
    Record(3 * kSecond, TC_EVENT_SHIP_STATUS, 1, 0);          // 3: always
    TCRam_t ram;
    std::memset(&ram, 0, sizeof(ram));
    ram.rammer = 0;
    ram.rammed = 1;
    args.record = &ram;
    TcEventRecordAt(4 * kSecond, TC_EVENT_RAM, &args);        // 4: cancelled
    Record(4 * kSecond + 5, TC_EVENT_NILPATH, 1);             // 5: always
    Record(5 * kSecond, TC_EVENT_TACTIC, 1, 3);               // 6: not applied here
    Record(5 * kSecond + 1, TC_EVENT_IS_IN_COMBAT, 1, 1);     // 7: always; 1 is back
    RecordBeam(5 * kSecond + 2, 1, 0);                        // 8: stays

    std::vector<uint8_t> before(GEventList, GEventList + GEventData);
    TcEventListValidate();
    EXPECT_EQ(world.validationResets, ENTITIES);
    const uint32_t wantTypes[] = {TC_EVENT_DESTROYED, TC_EVENT_NOEVENT,     TC_EVENT_PROJ_FIRED,
                                  TC_EVENT_SHIP_STATUS, TC_EVENT_NOEVENT,   TC_EVENT_NILPATH,
                                  TC_EVENT_TACTIC,    TC_EVENT_IS_IN_COMBAT, TC_EVENT_BEAM_FIRED};
    const uint32_t wantTimes[] = {kSecond,     2 * kSecond,     2 * kSecond + 10, 3 * kSecond,    4 * kSecond,
                                  4 * kSecond + 5, 5 * kSecond, 5 * kSecond + 1,  5 * kSecond + 2};
    ASSERT_EQ(GEventIndex, 9u);
    for (uint32_t i = 0; i < 9; i++) {
        TcEvent_t event;
        TcEventGet(i, &event, nullptr);
        EXPECT_EQ(event.type, wantTypes[i]) << i;
        EXPECT_EQ(event.time, wantTimes[i]) << i;
    }
    // Payloads kept byte for byte.
    EXPECT_EQ(std::memcmp(before.data(), GEventList, before.size()), 0);
    const std::vector<uint32_t> applied = {kSecond,         2 * kSecond + 10, 3 * kSecond,
                                           4 * kSecond + 5, 5 * kSecond + 1,  5 * kSecond + 2};
    EXPECT_EQ(world.applied, applied);

    // A cancelled event has no effect in a later replay.
    world.applied.clear();
    TcEventListPlayTo(6.0, nullptr, nullptr);
    EXPECT_EQ(world.applied.size(), 7u);
    for (uint32_t t : world.applied)
        EXPECT_TRUE(t != 2 * kSecond && t != 4 * kSecond) << t;
}

}  // namespace
