// The diplomatic course of a game, as counts per empire: the treaties it
// entered (its relation with another empire turning to peace or alliance)
// and left, the wars it entered and left, its attacks on systems other
// empires defend and the systems it took from them, and the turns its
// intelligence allocation changed.
#pragma once

#include <cstdint>
#include <cstdio>

// Forgets the counts; the game as it stands is the start.
void DipTallyReset(void);
// Takes the turn just played.
void DipTallySample(void);
// A line per empire: "empire E treaties-made M treaties-ended N
// wars-declared W wars-ended P invasions I conquests C
// intelligence-changes K".
void DipTallyWriteSummary(FILE *out);
