// The battle AI: combat orders for every unit of a battle that no human
// commands (computer empires' ships and starbases, minor races, monsters,
// and the player's own units under automatic orders), in each order phase
// of a fought battle and in every pass of an abstract one.
//
// A side first decides whether it fights, hails or retreats, judged by a
// quick simulated exchange of fire on copies of every unit's damage record;
// a fighting side then gets a target and a tactic per ship. Every draw is a
// combat draw with this module's line, so that every machine of a
// multiplayer game draws the same values in the same order.
//
// It works on the combat engine's records (lib/tactical/tc.h) between
// TcSetupBattle and TcCleanupBattle; entities are named by their index.
// The strategic AI is asked through the game's AI entry points (gameai.h).
//
// Main thread only.
#pragma once

#include <cstdint>

#include "source/game/military/oob.h"

// The values 0-5 of BattleAIHostility.
#define BATTLEAI_HOSTILITY_MAX 5

// The Thrennel's ship record flag: it bonds to a race when the battle's
// outcome is applied (the race is in its bondValue).
#define BATTLEAI_MONSTER_BOND_PENDING 0x20u

// Installs into the combat engine (lib/tactical/tcmodel.h) the battle AI's
// orders and the facts of the game record, the empires, the races and the
// guardians that the engine reads; the battles of the turn do so before
// they set up a battle.
void BattleAIInstallHooks(void);
// Allocates and frees the unit state of one battle (after TcSetupBattle,
// before TcCleanupBattle); a second create or a free without one is an
// assertion ("_unit == 0", "_unit != 0").
void BattleAICreate(void);
void BattleAIFree(void);
// Orders for the side of a ship or starbase entity that has none yet.
void BattleAIGiveOrders(int32_t entity, OrderOfBattle_t *orderOfBattle);
// Orders for one monster entity (some kinds wait for every ship's orders).
void BattleAIMonsterOrders(int32_t entity);
// 1 when an empire's side may leave an abstract battle. Side -1: the first
// side holding the race, which must exist ("friendlySide != (ulong)-1").
int32_t BattleAICanRetreat(int32_t race, int32_t side);
// 1 when the entity is the local player's, or its owner is an empire allied
// with the player or a minor race in friendship, affiliation or membership
// with the player; 0 for monsters and every other entity.
int32_t BattleAIIsPlayerFriend(int32_t entity);
// Draws one default tactic per ship group 0-3 of every race entry and gives
// it to the group's ships (with all 0 only to ships holding); then every
// ship group with a leader takes its leader's order as tactic (with all 0
// only a holding group).
void BattleSetDefaultTactics(OrderOfBattle_t *orderOfBattle, int32_t all);
// Every ship of the side without orders: tactic and order = order, target
// = target; every starbase of the side without orders: hold fire when the
// order is hail; all marked as given orders.
void BattleAISetSideOrder(int32_t side, int32_t order, int32_t target);

// The steps, exposed for the tests.
// A default tactic of a group kind: one of three with equal chance (one
// draw), kind 3 always retreat (no draw).
int32_t BattleRandomTactic(int32_t kind);
// The hostility 0-5 of our race towards theirs.
int32_t BattleAIHostility(int32_t ourRace, int32_t theirRace);
// The tactic of a shooter of group kind 0-2 against the target entity (-1
// none: hold), cloaked or not; one draw for a target that is no starbase.
int32_t BattleAIChooseTactic(int32_t kind, int32_t target, int32_t cloaked);
// The aggression row of a race (empires 0-4 their own, every other race
// the minor races' row): five values.
const int32_t *BattleAIAggression(int32_t race);
