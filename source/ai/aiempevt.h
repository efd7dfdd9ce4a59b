// The empire agent's event handlers: at the start of its diplomacy step the
// agent reads last turn's results (battles, invasions, conquests, raids,
// spying, war declarations, treaties, gifts and proposals) and a few
// standing facts, and turns them into changes of its relations towards the
// races involved and into reaction statements. The proposals delivered to
// its race are answered from here.
//
// Main thread only.
#pragma once

struct AIAgent_t;

// Every handler in turn (the diplomacy step's second step).
void AIEmpEvtProcessTurn(struct AIAgent_t *agent);
