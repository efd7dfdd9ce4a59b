// The minor-race agent's diplomacy and event handlers: once a turn, before
// its military step, a minor race turns last turn's events into changes of
// its feelings towards the five empires, answers the proposals empires sent
// it (friendship, affiliation, membership, bribes), makes its own, declares
// war on empires it hates and lets its memory and attitude settle. The
// empire diplomacy asks it the value of a proposal before making one, and
// the minor-race military asks it whether an empire threatens the race.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "source/ai/aiagent.h"
#include "source/game/diplo/treaty.h"

// The diplomacy step of the minor race's turn.
void AIMinDipProcessTurn(AIAgent_t *agent);
// The event handlers (the diplomacy step's second step).
void AIMinEvtProcessTurn(AIAgent_t *agent);

// 1 when the empire threatens the minor race, else 0.
int32_t AIMinDipIsThreatenedBy(AIAgent_t *agent, int32_t empire);
// The first empire (id order) that threatens the minor race: 1 with it in
// empire, else 0 with 255.
int32_t AIMinDipFindThreat(AIAgent_t *agent, int32_t *empire);

// The value 0 and up of a treaty proposed to the minor race (the empire
// diplomacy proposes at 0.3 or more).
double AIMinDipEvaluateProposal(AIAgent_t *agent, const Treaty_t *treaty);
