// The intelligence engine: every empire's intelligence output, its
// allocation to security, espionage and sabotage against each rival, and the
// turn step that runs the attempts and reports them.
//
// For now the engine is not built: initialising it only marks the state as
// existing, and the turn step does nothing.
//
// Main thread only.
#pragma once

#include <cstdint>

// New game: builds the intelligence state.
void IntelInit(void);
// The turn step.
void IntelProcessTurn(void);
// 1 after IntelInit.
int32_t IntelIsInitialised(void);
