// Research: every race's research record (the points and levels of the seven
// research fields, the structures available to it), the empires' allocation
// of research points, and the turn step that turns points into levels.
//
// For now the research state is not built: initialising it only marks it as
// existing, the turn step does nothing, and freeing clears the mark.
//
// Main thread only.
#pragma once

#include <cstdint>

// New game, after galaxy generation: builds all research state.
void ResearchInit(void);
// The turn step.
void ResearchTechProcessTurn(void);
// At exit and game end, when research state exists: frees the buildable ship
// lists and the research tables.
void ResearchFree(void);
// 1 while research state exists.
int32_t ResearchIsAllocated(void);
// The race's level in research field 0-6. The research records are not built
// yet: every race stands at level 0.
int32_t ResearchFieldLevel(int32_t raceId, int32_t field);
