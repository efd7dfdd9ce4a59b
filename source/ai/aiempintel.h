// The empire intelligence: the intelligence step of an empire agent's turn.
//
// Main thread only.
#pragma once

struct AIAgent_t;

// The intelligence step: the choice of spy targets and the shares of the
// intelligence areas. Until that planning lands the step orders nothing and
// the empire's intelligence keeps its shares.
void AIEmpireIntelTurn(struct AIAgent_t *agent);
