// The game-record fixture: between tests the game model goes back to its
// state at program start through the list GameEnd itself frees and zeroes
// (GameResetState), so that no suite keeps a reset list of its own.
#pragma once

// Frees and zeroes the model's state: the computer players, fleets,
// treaties, the galaxy, results and orders, the races' and empires' lists,
// the result log, GCurrentGame and the turn timers. Call it at a test's
// set-up and teardown while the memory pools are up; what the suite set up
// beyond the model (databases, the archive, the pools) stays its own.
void GameFixtureReset(void);
