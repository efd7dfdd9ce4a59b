// The military course of a game, as counts per empire: the star-system
// sectors it has explored (and the turn by which it had explored all of
// them), those inside the range zones its ships may enter at the end and how
// many of them it explored, the colonies it founded (systems of nobody it
// came to own), the starbases it owns, the battles it fought against
// monsters and the monsters destroyed in its battles.
#pragma once

#include <cstdint>
#include <cstdio>

// Forgets the counts; the game as it stands is the start.
void MilTallyReset(void);
// Takes the turn just played (its results are still held).
void MilTallySample(int32_t turn);
// A line per empire: "empire E explored A/B in-reach X/Y all-by-turn T
// colonies C outposts O monster-battles F monsters M" (T -1 while a system
// sector is unexplored).
void MilTallyWriteSummary(FILE *out);
