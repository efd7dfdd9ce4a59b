// Fought battles: a battle the local player fights, combat turn by combat
// turn, on the battle screen (reached through the view services): the order
// phase, the combat engine's turn, the heartbeat with the other machines,
// the end test and the replay of the turn. The battle AI orders every unit
// no human commands. With no battle screen installed the battle runs on its
// own: the player's units take battle-AI orders and every replay is done at
// once.
//
// Main thread only; the order phase and the replay are modal loops.
#pragma once

#include <cstdint>

#include "source/game/military/battlestate.h"

// End test results.
#define BATTLE_END_NO_UNITS 0    // go on: the player has no units to command
#define BATTLE_END_UNITS 1       // go on: the player has active units
#define BATTLE_END_OVER 3

// Battle outcomes (BattlePhase_t.outcome).
#define BATTLE_OUTCOME_QUIET 1
#define BATTLE_OUTCOME_STOPPED 7

// Dictionary words of the battle's text dialogs.
#define BATTLE_WORD_WAIT 50
#define BATTLE_WORD_NO_UNITS 1144
#define BATTLE_WORD_CLOAK_NOTICE 164
// How long the wait dialog stays at least (ms).
#define BATTLE_WAIT_DIALOG_MS 5000

// Fights the battle to its end and writes its outcome back.
void BattleFight(BattleEntry_t *battle, OrderOfBattle_t *orderOfBattle);
// The end test after a combat turn (and after an abstract resolution):
// BATTLE_END_...; sets the phase's outcome. With clearOrderFlags every
// active unit's orders-given and hold-fire marks are cleared.
int32_t BattleCheckEnd(int32_t clearOrderFlags);
// The order-phase callback the battle screen calls when the player commits
// the turn's orders.
void BattleCommitPlayerOrders(void);
// A new order phase: the player's orders of the combat turn not committed
// yet (at the battle's start and after each combat turn).
void BattleOpenOrders(void);
// The action of the cloak notice's button.
void BattleCommitOrdersButton(void);
// The voice line of the outcome (abstract: category 5).
void BattleSayOutcome(int32_t abstract);
// The voice line of the first monster of the battle.
void BattleAnnounceMonster(void);

// The steps, exposed for the tests.
// Every living-ship monster whose class gives it no beam fires one long one.
void BattleArmThrennel(void);
// The stellar object of the sector: kind 0 slows every ship to a third,
// kind 2 takes every ship's, starbase's and kind-41 monster's shields.
void BattleApplyStellarEffects(const Sector_t *sector);
// The cloaked sides: with exactly one, every other side holds this turn;
// 1 when the player must be shown the cloak notice.
int32_t BattleApplyCloak(void);
// One order phase; human: the player commands units on this machine.
void BattleOrderPhase(int32_t human);
// The replay of the turn just fought.
void BattleReplayTurn(int32_t last);
// 1 when the local player commanded the entity this combat turn.
int32_t BattleEntityIsCommanded(int32_t entity);
// The combat turn from which the player watches (0 while it commands units).
int32_t BattleSpectatorTurn(void);
