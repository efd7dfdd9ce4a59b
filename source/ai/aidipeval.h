// The diplomatic evaluation: the judgements every AI module asks about
// other races. Who is the runaway leader; whether a race is a friend, a
// threat or a worthwhile enemy; whether a sector may be entered; and, for
// each kind of treaty, whether an empire agent would propose or accept it
// and at what price in attitude points.
//
// Nothing here keeps state or changes anything: every answer reads the
// agent's relations, the empire and race records, the statistics, the
// treaties and the military evaluation. The operations are written for
// empire agents (race ids 0-4) unless said otherwise; the constant tables
// give each empire its own temperament.
//
// Race 35 and the monster ids (36-44) have no race record: wherever a rule
// asks whether such a race was met, or reads its treaty state, it answers
// as for a race not met. Walks over the races met pass the dead ones over.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "source/ai/aiagent.h"
#include "source/universe/galaxy.h"

#define INVALID_EMPIRE_ID 255

// The price and sweetener steps, in attitude points.
#define AI_DIPEVAL_POINTS_SMALL 40
#define AI_DIPEVAL_POINTS_MEDIUM 60
#define AI_DIPEVAL_POINTS_LARGE 80
#define AI_DIPEVAL_POINTS_HUGE 160

// The runaway leader: the first place when the second's score is 0 or the
// first's is at least 1.5 times it; else INVALID_EMPIRE_ID.
int32_t AIDipEvalGetLeadingEmpire(void);
int32_t AIDipEvalCanGrowPeacefully(AIAgent_t *agent);
// The other empire's conquered systems of another people within the agent's
// short or medium range.
int32_t AIDipEvalCountSubjectSystemsInReach(AIAgent_t *agent, int32_t empireId);
int32_t AIDipEvalCountFreeMinorsInReach(AIAgent_t *agent);
int32_t AIDipEvalCountOpenMinorsInReach(AIAgent_t *agent);
int32_t AIDipEvalHasCommonEnemy(AIAgent_t *agent, int32_t empireId);
// Race a judging race b (no agent needed).
int32_t AIDipEvalIsFriendly(int32_t raceA, int32_t raceB);
int32_t AIDipEvalIsTrustedPartner(AIAgent_t *agent, int32_t raceId);
int32_t AIDipEvalIsHostile(AIAgent_t *agent, int32_t raceId);
int32_t AIDipEvalIsHostileTarget(AIAgent_t *agent, int32_t raceId);
int32_t AIDipEvalIsSectorUnclaimed(AIAgent_t *agent, SectorPos_t sector);
int32_t AIDipEvalIsSectorOpen(AIAgent_t *agent, SectorPos_t sector);
// Any kind of agent.
int32_t AIDipEvalIsThreat(AIAgent_t *agent, int32_t raceId);
// The credits the agent's diplomacy budget grants for raising the race's
// attitude by lo to hi points.
int32_t AIDipEvalCreditsForAttitude(AIAgent_t *agent, int32_t raceId, int32_t lo, int32_t hi);
double AIDipEvalWarScore(AIAgent_t *agent, int32_t raceId);
int32_t AIDipEvalIsFarWeaker(AIAgent_t *agent, int32_t raceId);
int32_t AIDipEvalCanMakeDemand(AIAgent_t *agent, int32_t raceId);
// 120 per shared sector with a star system, 40 per one without.
int32_t AIDipEvalSharedTerritoryValue(int32_t raceA, int32_t raceB);
int32_t AIDipEvalKeepsTreaty(AIAgent_t *agent, int32_t raceId);
int32_t AIDipEvalWantsWar(AIAgent_t *agent, int32_t raceId);
int32_t AIDipEvalIsConquestTarget(AIAgent_t *agent, int32_t raceId);
int32_t AIDipEvalWarPactPrice(AIAgent_t *agent, int32_t proposer, int32_t target, int32_t joint, int32_t *price);
int32_t AIDipEvalWantsAlliance(AIAgent_t *agent, int32_t raceId);
int32_t AIDipEvalAcceptsAlliance(AIAgent_t *agent, int32_t raceId);
int32_t AIDipEvalWantsAffiliation(AIAgent_t *agent, int32_t raceId, int32_t duration);
int32_t AIDipEvalAcceptsAffiliation(AIAgent_t *agent, int32_t raceId, int32_t duration);
int32_t AIDipEvalWantsFriendship(AIAgent_t *agent, int32_t raceId);
int32_t AIDipEvalOfferNonAggression(AIAgent_t *agent, int32_t raceId, int32_t duration, int32_t *points);
int32_t AIDipEvalAcceptNonAggression(AIAgent_t *agent, int32_t raceId, int32_t duration, int32_t *points);
int32_t AIDipEvalOfferPeace(AIAgent_t *agent, int32_t raceId, int32_t duration, int32_t *points);
int32_t AIDipEvalAcceptPeace(AIAgent_t *agent, int32_t raceId, int32_t duration, int32_t *points);
int32_t AIDipEvalIsInvading(AIAgent_t *agent, int32_t raceId);

// 1 when the agent's race has met the race: a live race 0-34 in its set of
// races met; 0 for race 35 and the monsters.
int32_t AIDipEvalHasMet(int32_t raceId, int32_t otherRace);
