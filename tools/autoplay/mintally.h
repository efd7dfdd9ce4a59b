// The minor races' and the monsters' course over a game: for every minor
// race that is or was in the game, the treaties it entered and left with
// the empires (friendship, affiliation, membership and bribes), the wars it
// declared or had declared on it and the wars it left; and the move orders
// the monster races' agents gave.
#pragma once

#include <cstdio>

// Forgets the counts; the game as it stands is the start.
void MinTallyReset(void);
// Before a turn is played: every monster agent's turn is watched for the
// move orders it gives (the agent's turn itself runs as before).
void MinTallyWatchMonsters(void);
// Takes the turn just played: its diplomatic results and the minor races'
// treaty states.
void MinTallySample(void);
// A line per minor race, in race id order: "minor R treaties-made M
// treaties-ended N wars-declared W wars-ended P"; then "monsters moves N".
void MinTallyWriteSummary(FILE *out);
