// The abstract resolution of a battle that no human watches: exchange
// passes of fire between the combat entities, without movement, at a range
// that closes from pass to pass (900, 450, then 50). The caller runs
// TcSetupBattle, TcAbsResolveBattle and TcCleanupBattle and reads the
// outcome from every entity's flags (active, destroyed, escaped), its
// damage record and the pass count GTcCombatTurn. No events are recorded
// and no files written.
//
// Every draw is a combat draw in a fixed order (shuffle, target choices,
// hit rolls, side choice), so every machine resolves the same way.
//
// Main thread only.
#pragma once

#include <cstdint>

#define TC_ABS_RANGE_FIRST 900.0
#define TC_ABS_RANGE_SECOND 450.0
#define TC_ABS_RANGE_LATER 50.0
#define TC_ABS_MAX_PASSES 50

// Resolves the battle set up from GOrderOfBattle; returns 1. The battle
// AI's unit state (BattleAICreate) must exist. An entity type that cannot
// act is an assertion ("0").
int32_t TcAbsResolveBattle(void);
