// The empire diplomacy's conversions between credits and the attitude
// points of an empire agent: what a gain of attitude costs, what a lump sum
// buys, and what a payment every turn of a treaty is worth. Each scales by
// the agent empire's credit income (applied tally), taken as at least 50.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "source/ai/aiagent.h"

// The diplomacy step of the empire agent's turn: the proposals it makes and
// answers, its statements and the attitude drift towards the races it has
// met. Until that planning lands the step proposes and answers nothing.
void AIEmpDipProcessTurn(AIAgent_t *agent);

// The credit income below which the conversions count 50.
#define AI_EMPDIP_INCOME_FLOOR 50

// Credits that raise the agent empire's attitude by points:
// trunc(0.05 x income x (0.25 x points)^2).
int32_t AIEmpDipAmountWeight(AIAgent_t *agent, int32_t points);
// The attitude points a lump sum buys: trunc(4 x sqrt(20 x credits /
// income)); 0 for no credits.
int32_t AIEmpDipAttitudeForCredits(AIAgent_t *agent, int32_t credits);
// The points a payment each turn is worth over the duration:
// trunc(500 x credits / income x blocks), blocks the whole 50-turn blocks of
// the duration (an unlimited treaty counts 150 turns).
int32_t AIEmpDipPaymentValue(AIAgent_t *agent, int32_t credits, int32_t duration);
