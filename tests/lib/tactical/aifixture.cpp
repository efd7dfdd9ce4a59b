// The movement tests' battle.
#include "tests/lib/tactical/aifixture.h"

#include <cstring>

#include "lib/tactical/ai/aigen.h"
#include "lib/tactical/tcmath/vector.h"
#include "lib/tactical/tcutil/tcutil.h"
#include "platform/os/osbytes.h"

// ---------------------------------------------------------------------------
// The replay table: what the movement events do to an entity.

namespace {

// Each payload handled here starts with the entity's index in its first four bytes. The index
// isn't range-checked before ApplyEvent uses it on GTcEntity.
int32_t PayloadEntity(const uint8_t *payload)
{
    int32_t value = 0;
    TcEventReadData(&value, payload, 4);
    return value;
}

// Rewinds an entity to planState, the state saved by _AiPlace and StartTurn, so that a replay
// starts from there. The path is dropped because the replayed events set it again.
void ResetEntity(int32_t index, int32_t forValidation)
{
    TcEntity_t *entity = &GTcEntity[index];
    AigenSetState(&entity->planState, entity);
    entity->pathKind = TC_PATH_NONE;
    // The validation pass also forgets how far the entity had been brought: -1 marks both the
    // state time and the event tick as not yet set.
    if (forValidation) {
        entity->stateTime = -1.0;
        entity->eventTick = -1;
    }
}

void ApplyEvent(const TcEvent_t *event, const uint8_t *payload)
{
    // Event times count ticks, while the path fields hold seconds.
    const double time = event->time / TC_TICKS_PER_SECOND;
    switch (event->type) {
    case TC_EVENT_SPLINE:
    case TC_EVENT_LINE:
    case TC_EVENT_PIVOT: {
        TcEntity_t *entity = &GTcEntity[PayloadEntity(payload)];
        // The way point block follows the entity index, hence the 4. pathWayPoints keeps this
        // event list offset rather than a pointer.
        uint32_t wayPoints = event->data + 4;
        TcWayPointInfo_t info;
        TcEventGetWayPoints(wayPoints, &info);
        TCWayPoint_t first, last;
        TcEventReadData(&first, info.wayPoints, sizeof(first));
        // The last way point supplies the path's end time, so the block must hold at least one way
        // point; with exactly one, first and last are the same.
        TcEventReadData(&last, info.wayPoints + (info.numWayPoints - 1) * sizeof(last), sizeof(last));
        entity->pathWayPoints = wayPoints;
        entity->pathParameter = 0.0;
        entity->pathStartTime = time;
        if (event->type == TC_EVENT_SPLINE) {
            entity->pathKind = TC_PATH_SPLINE;
            // Control data lies behind the block's four-byte head and its way points. With data at
            // 100 and 3 way points, the block starts at 104, the points at 108 and the control
            // data at 108 plus three times the way point size.
            entity->pathControlData = wayPoints + 4 + info.numWayPoints * (uint32_t)sizeof(TCWayPoint_t);
            entity->pathEndTime = last.time;
        } else if (event->type == TC_EVENT_LINE) {
            entity->pathKind = TC_PATH_LINE;
            // Only angles and speed come from the way point; the entity keeps its current
            // position. A line gets no end time here, so pathEndTime keeps its earlier value.
            TCPfs_t state = entity->pfs;
            state.angles = first.state.angles;
            state.speed = first.state.speed;
            AigenSetState(&state, entity);
        } else {
            entity->pathKind = TC_PATH_PIVOT;
            entity->pathEndTime = last.time;
            TCPfs_t state = entity->pfs;
            state.angles = first.state.angles;
            // A pivot turns on the spot, so the speed is forced to zero whatever the way point
            // says.
            state.speed = 0.0;
            AigenSetState(&state, entity);
        }
        break;
    }
    // Here the payload carries a full state behind the index, and it replaces the entity's own;
    // the current path stays as it is.
    case TC_EVENT_PFS: {
        TcEntity_t *entity = &GTcEntity[PayloadEntity(payload)];
        TCPfs_t state;
        TcEventReadData(&state, payload + 4, sizeof(state));
        AigenSetState(&state, entity);
        break;
    }
    case TC_EVENT_NILPATH: {
        TcEntity_t *entity = &GTcEntity[PayloadEntity(payload)];
        entity->pathParameter = 0.0;
        entity->pathKind = TC_PATH_NONE;
        entity->pathStartTime = time;
        break;
    }
    default:
        break;
    }
}

int32_t IsActive(int32_t index)
{
    return (GTcEntity[index].flags & TC_FLAG_ACTIVE) != 0;
}

// An eventTick of -1 comes out as the largest unsigned value, and SetEventTick turns it back into
// -1.
uint32_t GetEventTick(int32_t index)
{
    return (uint32_t)GTcEntity[index].eventTick;
}

void SetEventTick(int32_t index, uint32_t tick)
{
    GTcEntity[index].eventTick = (int32_t)tick;
}

// The initialiser is positional, so the order must follow the members of TcReplayHooks_t. The
// table is static, so the event list can hold its address between SetUp and TearDown.
const TcReplayHooks_t kHooks = {ResetEntity, ApplyEvent, IsActive, AigenReplayMoveEntityTo, GetEventTick,
                                SetEventTick};

}  // namespace

double AiFixtureHeading(double degrees)
{
    return VectorNormalizeAngle(degrees * TC_PI / 180.0, nullptr);
}

// Puts every slot into a neutral state and points the battle globals at this object's arrays.
// Unused slots are inactive missiles without a group.
void AiWorld::SetUp()
{
    std::memset(entities, 0, sizeof(entities));
    std::memset(groups, 0, sizeof(groups));
    std::memset(&spline, 0, sizeof(spline));
    for (int32_t i = 0; i < AI_FIXTURE_ENTITIES; i++) {
        entities[i].type = TC_ENTITY_MISSILE;
        // A ring of one: an entity outside any group links to itself. Index 0 is a valid entity,
        // so "none" has to be -1 and the zeroed memory isn't enough.
        entities[i].next = i;
        entities[i].previous = i;
        entities[i].group = -1;
        entities[i].eventTick = -1;
        entities[i].radius = 10.0;
        entities[i].maxSpeed = TC_MISSILE_SPEED;
    }
    for (int32_t g = 0; g < AI_FIXTURE_GROUPS; g++) {
        groups[g].side = g;
        groups[g].leader = -1;
        groups[g].firstEntity = -1;
        // The last group is reserved for monsters; AddMonster relies on this.
        groups[g].kind = g == AI_FIXTURE_GROUPS - 1 ? TC_GROUP_KIND_MONSTER : 0;
    }
    GTcEntity = entities;
    GTcEntityCount = AI_FIXTURE_ENTITIES;
    GTcGroup = groups;
    GTcGroupCount = AI_FIXTURE_GROUPS;
    GTcBattleCentre = TcVector_t{0.0, 0.0, 0.0};
    GTcStarbasePosition = TcVector_t{0.0, 0.0, 0.0};
    GSpline = &spline;
    GTcTick = 0;
    GTcTurnStart = 0.0;
    GTcTurnEnd = GTcTurnLength;
    GTcViewTime = 0.0;
    TcEventListFree();
    TcEventListClear();
    TcEventListSetCounts(AI_FIXTURE_ENTITIES, AI_FIXTURE_GROUPS);
    TcEventListSetReplayHooks(&kHooks);
}

// The globals point into this object's arrays, so they are cleared before those go away.
void AiWorld::TearDown()
{
    TcEventListSetReplayHooks(nullptr);
    TcEventListSetCounts(0, 0);
    TcEventListFree();
    GSpline = nullptr;
    GTcEntity = nullptr;
    GTcEntityCount = 0;
    GTcGroup = nullptr;
    GTcGroupCount = 0;
    GTcTick = 0;
}

// Adds index to the group's ring behind its last member.
static void _AiJoinRing(TcEntity_t *entities, TcGroup_t *group, int32_t index)
{
    TcEntity_t *entity = &entities[index];
    if (group->firstEntity < 0) {
        group->firstEntity = index;
        group->leader = index;
        entity->next = index;
        entity->previous = index;
    } else {
        TcEntity_t *first = &entities[group->firstEntity];
        // The last member must be read before first->previous is overwritten. Adding 7 to the ring
        // 2, 5 gives 5.next = 7, 7.next = 2, 7.previous = 5 and 2.previous = 7. An index may join
        // only once.
        int32_t last = first->previous;
        entity->next = group->firstEntity;
        entity->previous = last;
        entities[last].next = index;
        first->previous = index;
    }
    group->numberOfShips++;
}

static void _AiPlace(TcEntity_t *entity, TcVector_t position, double heading, double speed)
{
    TCPfs_t state;
    std::memset(&state, 0, sizeof(state));
    state.position = position;
    state.angles.heading = heading;
    state.speed = speed;
    AigenSetState(&state, entity);
    // Copied from pfs rather than from the local state, so both snapshots match what AigenSetState
    // stored.
    entity->planState = entity->pfs;
    entity->turnStartState = entity->pfs;
    entity->flags = TC_FLAG_ACTIVE;
    entity->eventTick = -1;
}

// The slot is wiped first, then linked, then placed, since the wipe would erase ring links. The
// target is an entity index, and the group number doubles as the owner.
TcEntity_t *AiWorld::AddShip(int32_t index, int32_t group, TcVector_t position, double heading, double speed,
                             int32_t order, int32_t target)
{
    TcEntity_t *ship = &entities[index];
    std::memset(ship, 0, sizeof(*ship));
    ship->type = TC_ENTITY_SHIP;
    ship->group = group;
    ship->radius = 10.0;
    ship->maxSpeed = 150.0;
    ship->ship.shipData.order = order;
    ship->ship.shipData.target = target;
    ship->ship.shipData.owner = (int16_t)group;
    ship->ship.shipData.flags = TC_SHIP_TARGET_IS_ENTITY;
    _AiJoinRing(entities, &groups[group], index);
    _AiPlace(ship, position, heading, speed);
    return ship;
}

TcEntity_t *AiWorld::AddMonster(int32_t index, int32_t race, TcVector_t position, double heading, int32_t order,
                                int32_t target)
{
    TcEntity_t *monster = &entities[index];
    std::memset(monster, 0, sizeof(*monster));
    monster->type = TC_ENTITY_MONSTER;
    monster->group = AI_FIXTURE_GROUPS - 1;
    monster->radius = 10.0;
    monster->maxSpeed = TC_MONSTER_SPEED;
    monster->monster.monsterData.order = order;
    monster->monster.monsterData.target = target;
    monster->monster.monsterData.owner = (int16_t)race;
    monster->monster.monsterData.flags = TC_SHIP_TARGET_IS_ENTITY;
    monster->monster.side = AI_FIXTURE_GROUPS - 1;
    _AiJoinRing(entities, &groups[AI_FIXTURE_GROUPS - 1], index);
    _AiPlace(monster, position, heading, 0.0);
    return monster;
}

// A starbase belongs to no group and stays a ring of one; its side is stored directly. The global
// starbase position follows the latest one added.
TcEntity_t *AiWorld::AddStarbase(int32_t index, int32_t side, TcVector_t position)
{
    TcEntity_t *base = &entities[index];
    std::memset(base, 0, sizeof(*base));
    base->type = TC_ENTITY_STARBASE;
    base->group = -1;
    base->next = index;
    base->previous = index;
    base->radius = 10.0;
    base->maxSpeed = TC_STARBASE_SPEED;
    base->base.side = side;
    base->base.target = -1;
    _AiPlace(base, position, 0.0, 0.0);
    GTcStarbasePosition = position;
    return base;
}

// Makes the present state the base of the next replay, then discards the old events and paths,
// which led up to that state.
void AiWorld::StartTurn(void)
{
    for (int32_t i = 0; i < AI_FIXTURE_ENTITIES; i++) {
        entities[i].planState = entities[i].pfs;
        entities[i].eventTick = -1;
        entities[i].pathKind = TC_PATH_NONE;
        entities[i].pathEndTime = 0.0;
    }
    TcEventListClear();
    GTcTick = 0;
}

// Counts events of one type. lastTick may be null; otherwise it gets the tick of the last match in
// list order and stays untouched when nothing matches.
int32_t AiWorld::CountEvents(uint32_t code, uint32_t *lastTick)
{
    int32_t count = 0;
    for (uint32_t i = 0; i < GEventIndex; i++) {
        TcEvent_t event;
        TcEventGet(i, &event, nullptr);
        if (event.type == code) {
            count++;
            if (lastTick != nullptr)
                *lastTick = event.time;
        }
    }
    return count;
}

// Signed shortest turn from b to a, above -pi and up to pi. For 350 and 10 degrees the difference
// of 340 becomes -20; swapped, -340 normalises to 20.
double AiFixtureAngleGap(double a, double b)
{
    double d = VectorNormalizeAngle(a - b, nullptr);
    return d > TC_PI ? d - TC_TWO_PI : d;
}
