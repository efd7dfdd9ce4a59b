// The event list: everything that happens in a combat turn, in time order.
//
// The event block GEventList is one block of GEventMax bytes, which is also
// the body of a battle event file (tcfile.h):
//   - payloads grow upward from offset 0; GEventData bytes are in use, every
//     payload starts at a multiple of 4;
//   - the 12-byte headers grow downward from the end: event i (0 the
//     earliest) lies at GEventMax - 12 (i + 1); GEventIndex events;
//   - the free middle is 0xAB, except the guard byte 0xEE at GEventData.
// A header holds its payload's offset in the block, never an address. The
// block always keeps at least one free byte, so the guard written after a
// payload never lands on a header: it grows when a new event would leave
// none.
//
// Time stamps are ticks of 1/65536 second from the start of the combat turn,
// unique and strictly increasing with the index: an event recorded at an
// occupied tick is pushed past every event already there.
//
// Replaying the list rebuilds the state of the entities at a moment. What an
// event does to an entity belongs to the combat records, which the battle
// set-up owns; the set-up installs it here as a TcReplayHooks_t table
// (TcEventListSetReplayHooks) together with the entity and group counts
// (TcEventListSetCounts). Without a table the replay walks the list, calls
// its callbacks and keeps the view time, but changes no entity.
//
// Every broken invariant (a bad index, a count above MAX_WAYPOINTS, an offset
// outside the block, a missing guard byte, a code above 20 when recording)
// is an assertion.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lib/tactical/tctypes.h"

// Event codes.
#define TC_EVENT_SPLINE 0
#define TC_EVENT_PFS 1
#define TC_EVENT_LINE 2
#define TC_EVENT_BEAM_FIRED 3
#define TC_EVENT_PROJ_FIRED 4
#define TC_EVENT_PROJ_HITS 5
#define TC_EVENT_IS_IN_COMBAT 6
#define TC_EVENT_SHIP_STATUS 7
#define TC_EVENT_DESTROYED 8
#define TC_EVENT_GROUP_TACTIC 9
#define TC_EVENT_TACTIC 10
#define TC_EVENT_RAM 11
#define TC_EVENT_RETREATS 12
#define TC_EVENT_CLOAK 13
#define TC_EVENT_END_OF_TURN 14
#define TC_EVENT_PIVOT 15
#define TC_EVENT_NILPATH 16
#define TC_EVENT_TURNINITEND 17
#define TC_EVENT_GROUP_LEADER 18
#define TC_EVENT_THRENNEL_PULSE 19
#define TC_EVENT_THRENNEL_HITS 20
#define TC_EVENT_NOEVENT 21
// The highest code that may be recorded; NOEVENT is set only by validation.
#define TC_MAXIMUM_EVENT_CODE 20

#define TC_EVENT_HEADER_SIZE 12
// The free middle's fill and the guard byte after the payloads.
#define TC_EVENT_FILL 0xAB
#define TC_EVENT_GUARD 0xEE
// The block grows in steps of this many bytes.
#define TC_EVENT_BLOCK_STEP 4096

#define TC_TICKS_PER_SECOND 65536.0

#pragma pack(push, 4)

// An event header (12 bytes): time stamp in ticks, code, payload offset from
// the start of the block (0 for an event without payload).
typedef struct TcEvent_t {
    uint32_t time;
    uint32_t type;
    uint32_t data;
} TcEvent_t;

// What a shot, hit or ram did to an entity that survived: shields and hit
// points, the rest zero.
typedef struct TcDamageOutcome_t {
    int32_t shields;
    int32_t hitPoints;
    uint8_t pad8[52];
} TcDamageOutcome_t;

// An entity's outcome: its damage record, or its final movement state when
// it was destroyed (the event's flags say which).
typedef union TcOutcome_t {
    TcDamageOutcome_t damage;
    TCPfs_t finalState;
} TcOutcome_t;

#define TC_BEAM_FROM_BANK_1 0x1u
#define TC_BEAM_SHIELDS_DOWN 0x2u
#define TC_BEAM_DESTROYED 0x4u

// BEAM FIRED (92 bytes).
typedef struct TCBeamFired_t {
    int32_t firer;
    int32_t target;
    int32_t hits;
    int32_t misses;
    int32_t damage;          // sum of damage x multiplier over the hits; 0 changes nothing
    uint32_t mountMask;      // bit k: mount k had the target in its arc
    int32_t seed;            // the combat generator's seed after the shots
    uint32_t flags;          // TC_BEAM_...
    TcOutcome_t outcome;     // the target's
} TCBeamFired_t;

#define TC_PROJ_WILL_MISS 0x1u
#define TC_PROJ_HOMING 0x2u

// PROJ FIRED (40 bytes).
typedef struct TCProjFired_t {
    int32_t firer;
    int32_t target;          // -1 none
    int32_t missile;
    uint32_t flags;          // TC_PROJ_...
    TcVector_t aimPoint;
} TCProjFired_t;

#define TC_HIT_SHIELDS_DOWN 0x1u
#define TC_HIT_DESTROYED 0x2u

// PROJ HITS (100 bytes).
typedef struct TCProjHit_t {
    int32_t target;
    int32_t missile;
    TcVector_t impact;       // the missile's direction times -1
    int32_t damage;
    uint32_t flags;          // TC_HIT_...
    TcOutcome_t outcome;
} TCProjHit_t;

// THRENNEL HITS (100 bytes): the living-ship monster's pulse reaching a
// target.
typedef struct TCThrennelHit_t {
    int32_t monster;
    int32_t target;
    TcVector_t direction;    // unit vector from the target towards the monster
    int32_t damage;
    uint32_t flags;          // TC_HIT_...
    TcOutcome_t outcome;
} TCThrennelHit_t;

#define TC_RAM_RAMMER_DESTROYED 0x2u
#define TC_RAM_RAMMED_DESTROYED 0x8u

// RAM (164 bytes).
typedef struct TCRam_t {
    int32_t rammer;
    int32_t rammed;
    int32_t rammerDamage;
    int32_t rammedDamage;
    uint32_t flags;          // TC_RAM_...
    TcVector_t heading;      // the rammer's unit heading
    TcOutcome_t rammerOutcome;
    TcOutcome_t rammedOutcome;
} TCRam_t;

#pragma pack(pop)

static_assert(sizeof(TcEvent_t) == TC_EVENT_HEADER_SIZE);
static_assert(sizeof(TcOutcome_t) == 60);
static_assert(sizeof(TCBeamFired_t) == 92);
static_assert(offsetof(TCBeamFired_t, mountMask) == 20);
static_assert(offsetof(TCBeamFired_t, flags) == 28);
static_assert(offsetof(TCBeamFired_t, outcome) == 32);
static_assert(sizeof(TCProjFired_t) == 40);
static_assert(offsetof(TCProjFired_t, aimPoint) == 16);
static_assert(sizeof(TCProjHit_t) == 100);
static_assert(offsetof(TCProjHit_t, impact) == 8);
static_assert(offsetof(TCProjHit_t, damage) == 32);
static_assert(offsetof(TCProjHit_t, outcome) == 40);
static_assert(sizeof(TCThrennelHit_t) == 100);
static_assert(offsetof(TCThrennelHit_t, outcome) == 40);
static_assert(sizeof(TCRam_t) == 164);
static_assert(offsetof(TCRam_t, heading) == 20);
static_assert(offsetof(TCRam_t, rammerOutcome) == 44);
static_assert(offsetof(TCRam_t, rammedOutcome) == 104);

// Payload sizes of the fixed-size codes.
#define TC_PAYLOAD_PFS (4 + sizeof(TCPfs_t))
#define TC_PAYLOAD_PIVOT (8 + 2 * sizeof(TCWayPoint_t))

// ---------------------------------------------------------------------------
// The engine state the list keeps and reads. The battle set-up resets them;
// the combat turn sets the times.

extern uint8_t *GEventList;      // the block, null until the first event
extern uint32_t GEventMax;       // its size
extern uint32_t GEventIndex;     // events in it
extern uint32_t GEventData;      // payload bytes in use
extern uint32_t GTcTick;         // the stamp of events recorded without a time
extern double GTcTurnStart;      // start and end of the viewed turn, seconds
extern double GTcTurnEnd;
extern double GTcViewTime;       // what the replay has applied up to; -1 after a fought turn
extern const double GTcTurnLength;  // 6 seconds
extern TcSpline_t *GSpline;      // the steering path buffer the path events copy

// ---------------------------------------------------------------------------
// Recording

// The arguments of an event after its code:
//   SPLINE, LINE, PIVOT               entity (the path comes from GSpline)
//   PFS                               entity and record (a TCPfs_t)
//   BEAM FIRED, PROJ FIRED, PROJ HITS,
//   RAM, THRENNEL HITS                record (the payload, copied whole)
//   SHIP STATUS                       entity, value (shields), hitPoints
//   DESTROYED, RETREATS, NILPATH,
//   THRENNEL PULSE                    entity
//   IS IN COMBAT, GROUP TACTIC, TACTIC,
//   CLOAK, GROUP LEADER               entity (or group) and value
//   END OF TURN, TURNINITEND          nothing
typedef struct TcEventArgs_t {
    int32_t entity;
    int32_t value;
    int32_t hitPoints;
    const void *record;
} TcEventArgs_t;

// Records an event stamped with GTcTick (TcEventRecord) or with the given
// tick; returns the new event's index. args may be null for END OF TURN and
// TURNINITEND.
uint32_t TcEventRecord(uint32_t code, const TcEventArgs_t *args);
uint32_t TcEventRecordAt(uint32_t time, uint32_t code, const TcEventArgs_t *args);
// The body of both: reserves the event and writes its payload field by
// field, each field checked against the guard byte.
uint32_t TcEventWriteData(uint32_t time, uint32_t code, const TcEventArgs_t *args);
// Reserves the header at its place in time order and size bytes (rounded up
// to 4) of payload; the event's index goes to outIndex. Returns the
// payload's address (the guard byte at GEventData when size is 0).
uint8_t *TcEventAllocate(uint32_t time, uint32_t code, uint32_t size, uint32_t *outIndex);
// The payload size of an event; for the path codes it depends on the
// way-point and control-point counts.
uint32_t TcEventPayloadSize(uint32_t code, uint32_t numWayPoints, uint32_t numControlPoints);
// "SPLINE", "PFS", ... "NOEVENT"; "?" for a code above 21.
const char *TcEventCodeName(uint32_t code);

// Empties the list; the block keeps its size, refilled with 0xAB and the
// guard at offset 0.
void TcEventListClear(void);
// Frees the block (the battle's clean-up).
void TcEventListFree(void);

// ---------------------------------------------------------------------------
// Reading

// The header of event index and its payload's address in the block.
void TcEventGet(uint32_t index, TcEvent_t *out, const uint8_t **payload);
// The time stamp of the latest event.
uint32_t TcEventListLastTime(void);

typedef struct TcWayPointInfo_t {
    uint32_t numWayPoints;
    const uint8_t *wayPoints;        // numWayPoints TCWayPoint_t, read with TcEventReadData
} TcWayPointInfo_t;

typedef struct TcControlInfo_t {
    uint32_t numControlPoints;
    const uint8_t *p0;               // numControlPoints TcVector_t each
    const uint8_t *c1;
    const uint8_t *c2;
    const uint8_t *arcLengths;       // (numControlPoints - 1) x TC_ARC_PIECES doubles
} TcControlInfo_t;

// The way-points at the block offset of a path event's way-point count.
void TcEventGetWayPoints(uint32_t dataOffset, TcWayPointInfo_t *out);
// The control data at the block offset of a spline's control-point count.
void TcEventGetControlData(uint32_t dataOffset, TcControlInfo_t *out);
// Copies size bytes of a payload (asserted to lie inside the block) and
// returns src + size.
const uint8_t *TcEventReadData(void *dst, const uint8_t *src, uint32_t size);

// ---------------------------------------------------------------------------
// Replay

// What an event does to the engine's entities: the entry points the combat
// records fill, installed by the battle set-up; any entry may be null.
typedef struct TcReplayHooks_t {
    // Back to the turn-start state: movement state = planState with fresh
    // sines and cosines, pathKind 0. forValidation: also stateTime and the
    // event tick -1.
    void (*resetEntity)(int32_t entity, int32_t forValidation);
    // Applies one event to the entities and groups: paths taken from the
    // payload's block offsets (TcEventGetWayPoints, TcEventGetControlData),
    // movement states, damage and destruction (with the group leader's
    // re-election and the retargeting of whoever aimed at the lost entity),
    // launches, escapes placed by the movement evaluation at the event's
    // time, cloaking, tactics, orders and leaders. Never called for NOEVENT.
    void (*applyEvent)(const TcEvent_t *event, const uint8_t *payload);
    // 1 when the entity is active.
    int32_t (*isActive)(int32_t entity);
    // Sets the entity's event tick, moves it to time (the movement
    // evaluation) and refreshes the sines and cosines of its angles.
    void (*moveEntityTo)(int32_t entity, double time, uint32_t tick);
    // The entity's event tick, and setting it.
    uint32_t (*getEventTick)(int32_t entity);
    void (*setEventTick)(int32_t entity, uint32_t tick);
} TcReplayHooks_t;

// Installs the table (null: none); the list keeps the pointer.
void TcEventListSetReplayHooks(const TcReplayHooks_t *hooks);
// The sizes of the entity and group arrays, which every index the list reads
// must lie under.
void TcEventListSetCounts(int32_t entityCount, int32_t groupCount);
int32_t TcEventListEntityCount(void);
int32_t TcEventListGroupCount(void);

// Applies one event to the entities through the installed table (nothing
// for NOEVENT or without a table): for passes that walk the list
// themselves.
void TcEventApply(const TcEvent_t *event, const uint8_t *payload);
// Resets every entity through the table (forValidation as resetEntity).
void TcEventListResetEntities(int32_t forValidation);

// A replay callback: 0 stops the replay at this event.
typedef int32_t (*TcEventCallback_t)(const TcEvent_t *event, const uint8_t *payload);

// Replays the viewed turn up to time (seconds, clamped to the turn): every
// entity reset, then the events up to time applied, `before` called ahead of
// each and `after` behind it (either may be null; a 0 stops there, taking
// the event's time as the target). Returns 1, or 0 when the view is already
// at that time.
int32_t TcEventListPlayTo(double time, TcEventCallback_t before, TcEventCallback_t after);
// Moves the view forward from event fromIndex (taken as applied) when time
// is not earlier than that event, else replays from the start; returns the
// index of the last event applied (fromIndex when none was).
uint32_t TcEventListSeek(double time, uint32_t fromIndex, TcEventCallback_t before, TcEventCallback_t after);
// Replays only the events concerning one entity up to tick (clamped to the
// viewed turn): its own path and state events, the hits it took and the
// rams it was in; then sets its event tick to tick. Does nothing when the
// entity's event tick is tick already.
void TcEventListReplayEntity(int32_t entity, uint32_t tick);
// The weapons step's pass: every entity reset for validation, then every
// event applied in time order, except that an event whose acting entity is
// no longer active becomes NOEVENT (place, time and payload kept).
void TcEventListValidate(void);
// 1 for the codes whose payload begins with the one entity the event is
// about (a path, a state, a status, a tactic, a cloak...).
int32_t TcEventIsOfOneEntity(uint32_t type);
// 1 when event index concerns the entity as TcEventListReplayEntity counts
// it.
int32_t TcEventConcernsEntity(uint32_t index, int32_t entity);
// Makes the file of combat turn n the event list (tcfile.h) and sets the
// viewed turn's start (its TURNINITEND) and end (its latest event, at least
// the turn length); the start's tick goes to outTick. 0 when the file was
// missing or refused: the list is then unchanged.
int32_t TcLoadCombatTurn(int32_t n, uint32_t *outTick);
