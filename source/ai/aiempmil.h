// The empire military: the military step of an empire agent's turn.
//
// Main thread only.
#pragma once

struct AIAgent_t;

// The military step: the planning that creates and adjusts the empire's
// explore, patrol, attack, invade, raid, harass, colonize, terraform and
// build-base tasks. Until that planning lands the step plans nothing and
// the empire keeps the tasks it has.
void AIEmpMilRunTurn(struct AIAgent_t *agent);
