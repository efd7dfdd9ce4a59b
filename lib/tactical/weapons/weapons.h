// The weapons phase of a combat turn: every beam shot and torpedo of the
// turn, their hits and damage, recorded in the event list (BEAM FIRED, PROJ
// FIRED, PROJ HITS, LINE, THRENNEL PULSE, THRENNEL HITS).
//
// The phase works on the event list. At each weapons step it replays the
// list to learn where everybody is and how damaged, computes the shots on
// copies of the damage records and records the outcome; afterwards the
// resolution walks the whole list in time order and applies every recorded
// damage to the real records, the list's validation cancels what units
// destroyed earlier would still have done, and the torpedo flight records
// each missile's path.
//
// Chances are in tenths of a percent. Every draw is the combat generator's,
// named "weapons" with its line (319 per beam shot; per torpedo 1477, 1486
// on a hit, 1490), in a fixed order: beam shots in step order, by entity
// index within a step, main bank before the second bank, shot by shot; then
// the torpedo decisions by entity index.
//
// The damage and chance rules are also the battle AI's and the abstract
// resolution's. Main thread only.
#pragma once

#include <cstdint>

#include "lib/tactical/tc.h"

// The weapons step and the phase's start, in ticks.
#define WEAPONS_STEP_TICKS 6554u
#define WEAPONS_START_TICK 65536u
// Torpedoes fly 500 per second, decided and flown in steps of 0.1 second.
#define WEAPONS_TORPEDO_SPEED 500.0
#define WEAPONS_TORPEDO_STEP 0.1
// Torpedoes are fired only within 30 degrees of the launcher's heading.
#define WEAPONS_TORPEDO_ARC_COS 0.866025403
// A bank holds fire below this chance while its firer is above
// WEAPONS_HOLD_STRENGTH percent of its strength.
#define WEAPONS_HOLD_CHANCE 900
#define WEAPONS_HOLD_STRENGTH 75
// Seconds a monster tracks a target before it fires for less.
#define WEAPONS_MONSTER_PATIENCE 4.0
// The living ship's pulse (MONSTER_KIND_PULSE): the milliseconds its front
// takes to reach the monster's beam range, ending with the phase.
#define WEAPONS_PULSE_MILLISECONDS 2400

// The draws' lines in the combat draw log.
#define WEAPONS_DRAW_BEAM_SHOT 319
#define WEAPONS_DRAW_TORPEDO_HIT 1477
#define WEAPONS_DRAW_TORPEDO_OFFSET 1486
#define WEAPONS_DRAW_TORPEDO_ANGLE 1490

// ---------------------------------------------------------------------------
// Weapon mounts. The battle screen's view record of an entity's 3D model
// lists its weapon mounts as one code byte each; the weapons read it through
// the battle screen's ObjViewGetObject, which the screen installs here (the
// engine includes no screen). Until it does, every view object has one
// all-round mount (WEAPONS_MOUNT_ALL_ROUND). An entity whose view object has
// no record or no mount fires no beams.

#define WEAPONS_MOUNT_ALL_ROUND 192
// Mounts beyond the 32 bits of a BEAM FIRED event's mask are not read.
#define WEAPONS_MAX_MOUNTS 32

// What the weapons read of a view record.
typedef struct TcViewObject_t {
    int32_t numMounts;
    const uint8_t *mounts;     // numMounts code bytes
} TcViewObject_t;

// The view record of view object index viewObject; null when it has none.
typedef const TcViewObject_t *(*TcObjViewGetObject_t)(int32_t viewObject);
// Installs the battle screen's query (null: back to one all-round mount
// for every view object).
void WeaponsSetObjViewGetObject(TcObjViewGetObject_t objViewGetObject);
// The view record of view object viewObject through the installed query.
const TcViewObject_t *WeaponsGetViewObject(int32_t viewObject);

// A mount's unit direction in the entity's frame into out, and its arc
// cosine (-1 all round): 192 forward all round; (code & 63) 16 straight up,
// 32 straight down; otherwise a heading by (code & 15) (codes defining none
// point forward) and a pitch of +-45 degrees by (code & 48); the arc by
// (code & 192): 60, 30, 90 and 60 degrees.
double WeaponsMountArc(int32_t code, TcVector_t *out);
// The mask of the firer's mounts whose arcs hold the target: bit k for
// mount k. A target is inside an arc when the mount's direction (turned by
// the firer's heading, pitch and roll) dotted with the vector to the target
// is at least the arc cosine times the distance between their surfaces.
uint32_t WeaponsMountMask(const TcEntity_t *firer, const TcEntity_t *target);

// ---------------------------------------------------------------------------
// Damage and chances

// Applies hits to a damage record: with shields down the hull takes
// damage x multiplier; else each hit loses max(0, shieldThreshold -
// penetration) to shields that are up, nothing happens when that leaves
// nothing, and the rest times multiplier comes off the shields, the
// overflow going to the hull. Returns the hit points lost (0 when the
// shields held).
int32_t WeaponsApplyDamage(TcHull_t *hull, int32_t damage, int32_t multiplier, int32_t penetration);
// The hull rule: marks the record hit this turn; amount below the hit
// points loses amount x damageConductance / 100, else the unit is destroyed
// (hit points 0) and the whole amount returned.
int32_t WeaponsApplyHullDamage(TcHull_t *hull, int32_t amount);
// max(0, (accuracy - defence - trunc(range x 0.01 + 0.5)) x 10).
int32_t WeaponsBeamHitChance(const TcBeamWeapon_t *beam, const TcHull_t *hull, double range);
// The full damage up to half the beam's range, falling linearly to 0 at
// its range; 0 beyond it or for a beam of range 0.
int32_t WeaponsBeamDamageAtRange(const TcBeamWeapon_t *beam, double range);
// max(0, (accuracy - defence) x 10).
int32_t WeaponsTorpedoHitChance(const TcTorpedoLauncher_t *launcher, const TcHull_t *hull);
// What the two ships' orders add to the firer's chance (tenths of a
// percent): the firer's attack by group kind and order, less the target's
// defence, and the bonus or malus of their two orders.
int32_t WeaponsTacticBonus(const TcEntity_t *firer, const TcEntity_t *target);
// A draw of the combat generator (1 .. 2^31 - 2) as 0 .. 999: the upper 32
// bits of 2 draw x 1000. A shot hits when it is not above its chance.
int32_t WeaponsRollThousandths(int32_t draw);

// ---------------------------------------------------------------------------
// The phase

// The weapons phase of a combat turn from startTick (WEAPONS_START_TICK) to
// endTick (the turn's end).
void WeaponsStep(uint32_t startTick, uint32_t endTick);

// Its parts, in the order the phase runs them:

// 1 when the starbases may fire this turn: the ships before the first
// starbase (in index order) and its hold-fire flag decide.
int32_t WeaponsStarbaseMayFire(void);
// Clears every active unit's firing solutions, shot clocks and launch time.
void WeaponsClearSolutions(void);
// The beam steps from startTick to endTick.
void WeaponsBeamSteps(uint32_t startTick, uint32_t endTick, int32_t starbasesFire);
// One unit's beams at time t (seconds): 1 while it has beam shots or
// torpedoes left, 0 when it has none or no target to fire at.
int32_t WeaponsEntityFire(int32_t firer, double t);
// A starbase without a target takes the first active ship or monster of
// another side that is neither cloaked nor cloaked this turn; -1 none.
int32_t WeaponsStarbaseFire(int32_t starbase);
// Updates the bank's firing solutions at t against the target at surface
// distance d.
void WeaponsBeamTrack(const TcEntity_t *firer, TcBeamWeapon_t *beam, TcEntity_t *target, double d, double t);
// Fires the bank (0 main, 1 second) at the target when its shot clock
// allows and it does not hold fire; records BEAM FIRED.
void WeaponsBeamFire(int32_t firer, TcBeamWeapon_t *beam, int32_t bank, int32_t target, double patience);
// The torpedo launches of one unit over start .. end (seconds).
void WeaponsTorpedoDecide(int32_t launcherEntity, double start, double end);
// The candidates of a torpedo aimed at target into list (room for
// GTcEntityCount): the target, then every other active ship, monster or
// starbase of its group. Returns the count.
int32_t WeaponsTorpedoCandidates(int32_t target, int32_t *list);
// Launches the missile at the launcher's fireTime towards target; records
// PROJ FIRED and, for a torpedo that will hit, its PROJ HITS.
void WeaponsTorpedoLaunch(int32_t launcherEntity, TcTorpedoLauncher_t *launcher, int32_t missile, int32_t target);
// A torpedo striking its target at time (seconds): PROJ HITS.
void WeaponsTorpedoHit(int32_t missile, int32_t target, double time);
// The living ship's pulse (the first monster of race 40) ending at endTick.
void WeaponsThrennelPulse(int32_t monster, uint32_t endTick);
// Re-applies every recorded damage to the real records in time order,
// rewriting each event's outcome.
void WeaponsResolveDamage(void);
// Records every launched missile's straight path (LINE) and takes every
// missile out of combat at the turn's end.
void WeaponsMissileFlight(void);
// Records the missile's path once.
void WeaponsMissileGuide(int32_t missile);
// The missile's straight path from its launch state to its aim point into
// GSpline (two way-points), recorded as LINE at its launch time.
void WeaponsMissileLinePath(int32_t missile);
