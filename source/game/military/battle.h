// Battles: finding the sectors where hostile task forces meet, deciding how
// each battle is fought (on the battle screen or abstractly), resolving it
// and writing its outcome back into the game.
//
// The battle phase of the military step builds one battle per engaged
// sector whose parties are hostile, with its order of battle. A battle the
// local player takes part in is decided by the game's tactical mode (the
// choice dialog, or abstract); every other one is resolved abstractly by the
// combat engine with a combat seed drawn from the game generator, so every
// machine gets the same outcome. Outcomes become battle records
// (battlestate.h), exchanged between the machines of a multiplayer game
// (battlemp.h), then applied to ships, starbases, monsters, morale and the
// turn's results.
//
// Main thread only (the lock guards the state that network messages reach).
#pragma once

#include <cstdint>

#include "source/game/military/battlestate.h"

struct Ship_t;

// Experience levels by points (more than the figure).
#define BATTLE_EXPERIENCE_LEVEL_4 8000
#define BATTLE_EXPERIENCE_LEVEL_3 5000
#define BATTLE_EXPERIENCE_LEVEL_2 1500
#define BATTLE_EXPERIENCE_LEVEL_1 700
#define BATTLE_EXPERIENCE_BONUS_PER_LEVEL 5

// The game's tactical modes (GameInfo_t.tacticalMode).
#define BATTLE_MODE_DETAILED 0
#define BATTLE_MODE_QUICK 1
#define BATTLE_MODE_ABSTRACT 2

// The battle choice dialog's answers.
#define BATTLE_CHOICE_FIGHT 3
#define BATTLE_CHOICE_ABSTRACT 4
#define BATTLE_CHOICE_RETREAT 5

// Program start: no battle, record counters 0, the battle lock created.
void BattleStartup(void);
// Program exit: the battle lock deleted.
void BattleShutdown(void);
// 1 after BattleStartup.
int32_t BattleIsStarted(void);
// The battle phase of the military step, over its engaged sectors: 1, or 0
// when the multiplayer battle list check failed (nothing is resolved then).
int32_t BattleProcessTurn(void);

// The steps of the phase, exposed for the tests and the fought battle.
// Fills the next battle entry from the sector and builds its order of
// battle; the battle counts only when it has two sides that are hostile.
void BattleCreate(Sector_t *sector);
// 1 when some race entry of a side is hostile to one of an earlier side.
int32_t BattleIsHostile(const OrderOfBattle_t *orderOfBattle);
// A battle the local player may take part in: by the tactical mode, fought,
// resolved abstractly or with the player's retreat. The order of battle is
// freed afterwards.
void BattleDecide(BattleEntry_t *battle, OrderOfBattle_t *orderOfBattle);
// Resolves the battle without a screen; with retreat, a retreat the battle
// AI allows ends it at once with outcome 1.
void BattleResolveAbstract(BattleEntry_t *battle, OrderOfBattle_t *orderOfBattle, int32_t retreat);
// The outcome of the battle just fought or resolved (the combat entities and
// GOrderOfBattle) into battle records.
void BattleWriteBack(BattleEntry_t *battle);
// Appends one record (its battle index the current battle's); the array
// must have room.
void BattleAddRecord(const BattleRecord_t *record);
// Every record of the phase into the game, in battle, kind and unit order;
// the record count is 0 afterwards.
void BattleApplyRecords(void);
// The morale events of a battle's summary record.
void BattleApplyMorale(const BattleRecord_t *summary);
// The ship's experience level and its three bonus values from its points.
void BattleSetExperienceLevel(Ship_t *ship);
// The level 0-4 of experience points.
int32_t BattleExperienceLevel(int32_t experience);
// -1, 0 or 1 by battle index, then kind, then unit id.
int BattleRecordCompare(const void *a, const void *b);
