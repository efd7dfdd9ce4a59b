// The combat records: the entities and groups a battle is fought with, the
// engine's globals and constants, and the battle's set-up and clean-up.
//
// A battle is fought between combat entities, one per ship, starbase and
// monster of the order of battle (source/game/military/oob.h), each directly
// followed by one missile slot per torpedo it can have in flight. Entities
// are referred to everywhere by their index in GTcEntity; the ships and
// monsters of one order-of-battle group form a ring (next, previous) and a
// TcGroup_t. Everything here lives from TcSetupBattle to TcCleanupBattle and
// runs on the main thread.
//
// The records live in memory only (they hold pointers and copies of the
// game's ship and starbase records); the first 60 bytes of an entity are
// its movement state, which the event list copies whole (tcutil/tcutil.h).
//
// The entities hold copies of the strategic records: after set-up the order
// of battle's ship pointers address the entities' copies, so the battle
// code reads and writes the engine's copy through the order of battle.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lib/tactical/tctypes.h"
#include "lib/tactical/tcutil/tcutil.h"
#include "source/game/military/oob.h"
#include "source/game/ship.h"
#include "source/game/starbase.h"

// ---------------------------------------------------------------------------
// Entity types. 2, 3 and 4 are never used; code that dispatches on the type
// asserts against them.
#define TC_ENTITY_SHIP 1
#define TC_ENTITY_STARBASE 5
#define TC_ENTITY_MISSILE 6
#define TC_ENTITY_MONSTER 7

// flags of an entity. Bits from TC_FLAG_MANOEUVRE_FIRST up belong to the
// manoeuvre code.
#define TC_FLAG_ACTIVE 0x0001u
#define TC_FLAG_DESTROYED 0x0002u
#define TC_FLAG_ESCAPED 0x0004u
#define TC_FLAG_CLOAKED_THIS_TURN 0x0008u
#define TC_FLAG_MANOEUVRE_FIRST 0x0100u

// pathKind: what the entity is following.
#define TC_PATH_NONE 0
#define TC_PATH_SPLINE 1      // a SPLINE event
#define TC_PATH_LINE 2        // a LINE event
#define TC_PATH_PIVOT 4       // a PIVOT event

// The flag byte of the ship record copy (Ship_t.flags) in battle.
#define TC_SHIP_CLOAKED 0x01u           // from the task force, by the order of battle
#define TC_SHIP_ORDERS_GIVEN 0x02u      // orders were given this turn; cleared at set-up
#define TC_SHIP_TARGET_IS_ENTITY 0x08u  // target holds an entity, else a group
#define TC_SHIP_OUT_OF_FIGHT 0x10u      // neither fires nor launches this turn

// shipFlags of a ship entity.
#define TC_SHIPFLAG_HAS_TARGET 0x01u    // orders given: its target stands this turn
#define TC_SHIPFLAG_COMMANDED 0x02u     // set by the battle code: its human player commanded it this turn
#define TC_SHIPFLAG_COMMAND 0x04u       // its class's role is 4
#define TC_SHIPFLAG_FORWARD 0x08u       // set by the battle code: its group deploys forward

// baseFlags of a starbase entity.
#define TC_BASE_ORDERS_GIVEN 0x01u
#define TC_BASE_HOLD_FIRE 0x02u

// hullFlags of a damage record.
#define TC_HULL_HIT 0x01u               // hit this combat turn
#define TC_HULL_SHIELDS_DOWN 0x02u

// launcherFlags; missileFlags.
#define TC_LAUNCHER_HOMING 0x01u        // never set by the engine
#define TC_MISSILE_WILL_MISS 0x01u
#define TC_MISSILE_HOMING 0x02u         // homes on target instead of flying at aimPoint
#define TC_MISSILE_PATH_RECORDED 0x04u

// cloakState of a damage record.
#define TC_CLOAK_NONE 0
#define TC_CLOAK_CLOAKING 1
#define TC_CLOAK_CLOAKED 2
#define TC_CLOAK_DECLOAKING 3

// Order codes of a ship or monster, and the tactic of a group.
#define TACTIC_INVALID 0
#define TACTIC_CLOSE_ASSAULT 1
#define TACTIC_STANDOFF_ASSAULT 2
#define TACTIC_CLOSE_ORBIT 3
#define TACTIC_FAR_ORBIT 4
#define TACTIC_CLOSE_FLYBY 5
#define TACTIC_WIDE_FLYBY 6
#define TACTIC_EVADE 7
#define TACTIC_EVADE_CLOAKED 8
#define TACTIC_RAM 9
#define TACTIC_RETREAT 10
#define TACTIC_DRIFT 11       // no planner: the entity keeps its reset way-points
#define TACTIC_HAIL 12
#define TACTIC_HOLD 13
#define TACTIC_UNSET (-1)     // a group's tactic until orders are given

// Group kinds: the order-of-battle group types 0-3 hold ships, 4 monsters.
#define TC_GROUP_KIND_MONSTER SHIPGROUP_MONSTER
#define TC_SHIP_GROUP_KINDS 4

// Crew experience levels 0-4.
#define TC_CREW_LEVELS 5

// The words of an entity's initiative block (initiative[]), copied whole
// into its group's leaderInitiative when it leads.
#define TC_INITIATIVE_WORDS 6
#define TC_INITIATIVE_SECOND 0     // the second value
#define TC_INITIATIVE_PLANNING 1   // the planning initiative
#define TC_INITIATIVE_STORED 4     // a stored second value
#define TC_INITIATIVE_FLAGS 5      // bit 0: the next draw takes the stored value
#define TC_INITIATIVE_USE_STORED 0x1u

// Top speeds.
#define TC_MONSTER_SPEED 200.0
#define TC_MISSILE_SPEED 425.0
#define TC_STARBASE_SPEED 0.0

// A combat turn in ticks (GTcTurnLength x 65536).
#define TC_TURN_TICKS 393216u

#pragma pack(push, 4)

// One beam bank: a ship has two (bank 1 the fixed forward bank with a
// 45-degree arc, bank 0 the class's main bank), a starbase and a monster one
// each. Chances are in tenths of a percent; the chance and elapsed fields
// are cleared at the start of each weapons phase.
typedef struct TcBeamWeapon_t {
    double cosHalfArc;        // cosine of half the firing arc (-1: all round)
    double range;             // maximum range; 0: no shots
    double firstTime;         // the first firing solution of the turn
    int32_t firstChance;
    double bestTime;          // the best one
    int32_t bestChance;
    double lastTime;          // the latest one
    int32_t lastChance;
    int32_t accuracy;         // the class's accuracy plus the ship's beam bonus
    int32_t shots;            // shots per combat turn
    int32_t multiplier;       // hits per shot given to the damage rule
    int32_t damage;           // damage per hit at close range
    int32_t penetration;      // taken off the target's shield threshold
    int32_t interval;         // ticks between two shots
    int32_t elapsed;          // ticks gathered towards the next shot
    int32_t shotsFired;       // this turn
} TcBeamWeapon_t;

// The torpedo launcher; copied whole into a missile when it fires.
typedef struct TcTorpedoLauncher_t {
    double fireTime;          // of the launch being prepared; cleared each weapons phase
    double launchDistance;    // a torpedo's minimum target distance beyond both radii
    double range;             // maximum range; 0: no torpedoes
    TcVector_t firePoint;     // where the target will be when the torpedo arrives
    int32_t accuracy;         // the class's torpedo accuracy plus the ship's bonus
    int32_t torpedoes;        // per combat turn, and the missile slots behind the entity
    int32_t multiplier;
    int32_t damage;
    int32_t salvo;            // 1
    int32_t reload;           // 0; lowered by one per combat turn
    int32_t fired;            // this turn
    uint32_t launcherFlags;   // TC_LAUNCHER_...
} TcTorpedoLauncher_t;

#define TC_CLASS_NAME_SIZE 40

// The damage record of a ship, starbase or monster.
typedef struct TcHull_t {
    int32_t shieldMax;        // the class's shield strength
    int32_t shields;          // current; recharged once per turn while above 0
    int32_t shieldThreshold;  // lost by each hit to shields that are up, less penetration
    int32_t shieldRecharge;   // regained per combat turn
    int32_t hitPoints;        // current, from the ship or starbase record
    int32_t hitPointMax;      // of the class
    int32_t defence;          // the class's plus the ship's bonus; lowers hit chances
    int32_t damageConductance;  // percent of hull damage reaching the hit points
    int32_t classValue;       // a 16-bit value of the class (the leader choice)
    int32_t cloakState;       // TC_CLOAK_...
    double cloakTime;         // seconds: when the cloak state last changed
    char className[TC_CLASS_NAME_SIZE];
    uint32_t hullFlags;       // TC_HULL_...
} TcHull_t;

// The variant of a ship.
typedef struct TcShip_t {
    Ship_t shipData;          // the ship record, copied whole
    TcBeamWeapon_t beamBank1; // the fixed forward bank (the class's second beam)
    TcBeamWeapon_t beamBank0; // the main bank
    TcTorpedoLauncher_t launcher;
    TcHull_t hull;
    TcVector_t formationOffset;  // its place relative to the group leader
    int32_t groupIndex;       // its position 0, 1, 2 ... in its order-of-battle group
    uint32_t shipFlags;       // TC_SHIPFLAG_...
} TcShip_t;

// The variant of a monster.
typedef struct TcMonster_t {
    Ship_t monsterData;       // the monster's ship record, copied whole
    TcBeamWeapon_t beam;
    TcTorpedoLauncher_t launcher;
    TcHull_t hull;
    TcVector_t formationOffset;
    int32_t targetSlot;       // -1 at each turn's start; the target choice's
    int32_t side;             // its side and race index in the order of battle
    int32_t raceSlot;
} TcMonster_t;

// The variant of a starbase.
typedef struct TcStarbase_t {
    StarBase_t baseData;      // the starbase record, copied whole
    TcBeamWeapon_t beam;      // all round
    TcTorpedoLauncher_t launcher;
    TcHull_t hull;
    int32_t target;           // the entity it fires at, -1 none
    int32_t side;             // decides whom it may fire at
    int32_t raceSlot;
    uint32_t baseFlags;       // TC_BASE_...
} TcStarbase_t;

// The variant of a missile slot.
typedef struct TcMissile_t {
    int32_t target;           // -1 none
    int32_t launcher;         // the entity that owns the slot and fires it
    TcTorpedoLauncher_t warhead;  // the firer's launcher, taken at launch
    TcVector_t aimPoint;      // aimed at when it does not home on target
    double launchTime;        // seconds
    double hitTime;           // of its hit, or the end of the turn
    uint32_t missileFlags;    // TC_MISSILE_...
} TcMissile_t;

// A combat entity.
typedef struct TcEntity_t {
    TCPfs_t pfs;              // current position, orientation, speed, cloak
    TcTrig_t headingTrig;     // sines and cosines of the angles, refreshed
    TcTrig_t pitchTrig;       // whenever an angle is set
    TcTrig_t rollTrig;
    TCPfs_t planState;        // the state this turn's motion is computed from
    TCPfs_t turnStartState;   // the state at the start of the turn
    double pathLength;        // total length of the path being followed
    double pathParameter;     // completed segments plus the fraction of the current one
    double stateTime;         // seconds the movement state corresponds to
    double pathStartTime;     // seconds the current path began
    double maxSpeed;
    double pathEndTime;       // of the path's last way-point; 0 at a turn's start
    double radius;            // 0 at set-up; set by the battle screen
    int32_t pathKind;         // TC_PATH_...
    uint32_t pathControlData; // block offsets of the path event's control-point
    uint32_t pathWayPoints;   // and way-point counts (tcutil.h)
    int32_t type;             // TC_ENTITY_...
    int32_t next;             // the group ring; a starbase or missile points to itself
    int32_t previous;
    int32_t initiative[TC_INITIATIVE_WORDS];  // TC_INITIATIVE_...
    int32_t group;            // -1 for a starbase or missile
    int32_t eventTick;        // applied up to; -1 none
    int32_t viewObject;       // -1 until the battle screen sets it
    int32_t destroyedTurn;    // combat turn it was destroyed or escaped in; 0 at set-up
    int16_t destroyedBy;      // the attacker's entity, the rammer's owner race, or -1
    uint16_t flags;           // TC_FLAG_...
    union {
        TcShip_t ship;
        TcMonster_t monster;
        TcStarbase_t base;
        TcMissile_t missile;
    };
} TcEntity_t;

// A combat group: the ships (or the monsters) of one order-of-battle group.
typedef struct TcGroup_t {
    OobGroup_t *original;     // the order-of-battle group it was made from
    double slowestSpeed;      // the smallest maxSpeed of its ships (not for monsters)
    TcVector_t centre;        // kept by the movement code; cleared at set-up
    double bearing;           // the group's heading: its side's bearing from the centre
    double pitch;             // the rest of its orientation (movement code;
    double roll;              // cleared at deployment)
    int32_t kind;             // 0-3 ship groups, 4 the monsters
    int32_t side;
    int32_t raceSlot;
    int32_t numberOfShips;
    int32_t firstEntity;
    int32_t leader;           // -1 none
    int32_t tactic;           // TACTIC_...; TACTIC_UNSET until orders are given
    int32_t leaderInitiative[TC_INITIATIVE_WORDS];
    uint32_t moveFlags;       // the movement code's
} TcGroup_t;

#pragma pack(pop)

static_assert(offsetof(TcEntity_t, pfs) == 0);
static_assert(offsetof(TcEntity_t, headingTrig) == offsetof(TcOrientedPfs_t, headingTrig));
static_assert(offsetof(TcEntity_t, pitchTrig) == offsetof(TcOrientedPfs_t, pitchTrig));
static_assert(offsetof(TcEntity_t, rollTrig) == offsetof(TcOrientedPfs_t, rollTrig));
static_assert(sizeof(TcBeamWeapon_t) == 84);
static_assert(sizeof(TcTorpedoLauncher_t) == 80);
static_assert(offsetof(TcHull_t, cloakTime) == 40);
static_assert(sizeof(TcHull_t) == 92);

// The movement state with its sines and cosines: the head of every entity.
static inline TcOrientedPfs_t *TcEntityOrientedState(TcEntity_t *entity)
{
    return (TcOrientedPfs_t *)(void *)entity;
}

// ---------------------------------------------------------------------------
// The engine's globals. GEventList, GEventMax, GEventIndex, GEventData,
// GTcTick, GTcTurnStart, GTcTurnEnd, GTcViewTime, GTcTurnLength and GSpline
// belong to the event list (tcutil/tcutil.h).

extern TcEntity_t *GTcEntity;         // the entity array, null outside a battle
extern int32_t GTcEntityCount;
extern TcGroup_t *GTcGroup;           // the group array, null outside a battle
extern int32_t GTcGroupCount;
extern OrderOfBattle_t *GOrderOfBattle;  // the battle being fought
extern const double GTcUnitDistance;  // 20: formation margin, stand-offs
extern double GTcHalfUnitDistance;    // 10 at deployment; a monster formation changes it
extern TcVector_t GTcBattleCentre;    // (0, 0, 0)
extern TcVector_t GTcStarbasePosition;   // the deployed starbase
extern int32_t GTcCombatTurn;         // combat turns fought; 0 after set-up
extern int32_t GTcViewTurn;           // the turn whose events are loaded for viewing
extern int32_t GTcSpectatorTurn;      // 0 while the local player has units
extern const int32_t GTcDamageConductance[TC_CREW_LEVELS];  // {100, 90, 75, 60, 25}
// Top speeds of ships by the kind 0-3 of their group: 150, 50, 100, 37.5.
extern const double GTcShipGroupSpeed[TC_SHIP_GROUP_KINDS];

// The group of an entity (a ship or monster).
#define GROUP(entity) (&GTcGroup[(entity)->group])

// ---------------------------------------------------------------------------
// Set-up and clean-up (tc.cpp)

// Builds the battle from the order of battle: entities, missile slots,
// groups with their first leaders, the cleared path buffer; the event list's
// replay hooks, counts and file identity are installed, and the old event
// files of the player's letter deleted. Returns 1. A ship class that cannot
// be read, an empty battle or arrays still allocated are assertions ("tc").
int32_t TcSetupBattle(OrderOfBattle_t *orderOfBattle);
// Frees the event block, the path buffer, the groups and the entities (each
// pointer back to null), takes the replay hooks out of the event list and
// deletes the battle's event files; the counts stay until the next set-up.
// Returns 1.
int32_t TcCleanupBattle(void);
// 1 when the entity lies whole inside the entity array, its next and
// previous indices are in range and it is a ship or monster; else 0.
int32_t TcShipIsValid(const TcEntity_t *entity);
// 1 when index names an entity of the array.
int32_t TcEntityIndexIsValid(int32_t index);

// The ship record copy of a ship (shipData) or monster (monsterData); null
// for other types.
Ship_t *TcEntityShipRecord(TcEntity_t *entity);
// The damage record of a ship, starbase or monster; null for a missile.
TcHull_t *TcEntityHull(TcEntity_t *entity);
// The owner race of a ship, starbase or monster; -1 for other types.
int32_t TcEntityOwner(const TcEntity_t *entity);
// The side of a ship (its group's), starbase or monster; -1 otherwise.
int32_t TcEntitySide(const TcEntity_t *entity);
// Destroys an entity at a time (seconds): shields and hit points 0, flags
// destroyed only, destroyedTurn the current combat turn, no path, the
// destroyer recorded; then its group's leader is re-elected when it led and
// whoever aimed at it retargeted (AiutilEntityLost).
void TcEntityDestroy(int32_t entity, double time, int32_t destroyedBy);

// The replay hooks the set-up installs in the event list (exposed for the
// tests and for a battle loaded from files).
const TcReplayHooks_t *TcReplayHooks(void);
