// The empire economy: the economy step of an empire agent's turn.
//
// Main thread only.
#pragma once

struct AIAgent_t;

// The economy step.
void AIEmpireEconomyTurn(struct AIAgent_t *agent);
// The further economy step after the priorities: does nothing.
struct AIAgent_t *AIEmpireEconEmptyStep(struct AIAgent_t *agent);
