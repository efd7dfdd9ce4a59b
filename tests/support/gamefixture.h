// The game-record fixture: between tests the game model goes back to its
// state at program start through the list GameEnd itself frees and zeroes
// (GameResetState), so that no suite keeps a reset list of its own; and the
// order and result lists are started as the program starts them.
#pragma once

#include <cstdint>

// Frees and zeroes the model's state: the computer players, fleets,
// treaties, the galaxy, results and orders, the races' and empires' lists,
// the result log, GCurrentGame and the turn timers, and the research tables
// (which the program frees only at its exit). Call it at a test's
// set-up and teardown while the memory pools are up; what the suite set up
// beyond the model (databases, the archive, the pools) stays its own.
void GameFixtureReset(void);
// A small galaxy of count systems in a row, one per sector along the top
// row of a small grid (system n in sector n), owned and inhabited by nobody,
// with their structure tables, the sector tables and every empire
// initialised. 1, or 0 when the galaxy could not be made.
int GameFixtureMakeSystemRow(int16_t count);
// What the program's start-up does for the turn: the order and result lists
// (TurnModuleInit), then the economy's payload routines registered
// (EconomyRegisterOrderTypes, MilitaryRegisterOrderTypes), so that a test
// sees the orders match as they do in the game. Call it with the memory pools
// up.
void GameFixtureStartTurnModule(void);
