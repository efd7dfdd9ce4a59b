// The empire diplomacy: the diplomacy step of an empire agent's turn and
// the conversions between credits and attitude points that the whole AI
// diplomacy uses.
//
// In one pass the step lets the event handlers read last turn's results,
// cancels the treaties it no longer keeps, declares its wars, makes its
// proposals, demands, bribes and gifts (each a diplomacy order with a treaty
// and, for most kinds, a statement; gifts through offer-proposal tasks),
// sets its stance towards every empire and lets its relations drift.
//
// The conversions scale by the agent empire's credit income (applied
// tally), taken as at least 50; each result is held within the 32-bit
// range.
//
// Walks over the races met pass the dead ones over (their records are
// gone). A statement is joined from its parts into at most 1,023 bytes and
// a terminator.
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "source/ai/aiagent.h"
#include "source/game/diplo/treaty.h"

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

// ---------------------------------------------------------------------------
// The step

// The diplomacy step of the empire agent's turn, in six steps: the met
// races' turn words reset, the event handlers, the offers, the envy timer,
// the stances and the relation upkeep, the diplomatic texts freed. The
// agent's race must be alive ("alien!=NULL").
void AIEmpDipProcessTurn(AIAgent_t *agent);
// The envy of the empires that far outscore the agent's: for each met
// empire not at war with it whose score ratio over the agent's, truncated,
// is 2 or more, one chance in 50 of attitude -160, trust -100 and an event
// of kind 0x10000 for it. The step's turn timer runs it (the agent by id).
void AIEmpDipEnvyTimerCallback(AIAgent_t *agent);

// The offers and their proposals, in the order the step runs them.
void AIEmpDipCancelTreaties(AIAgent_t *agent);
void AIEmpDipOfferAlliance(AIAgent_t *agent);
void AIEmpDipProposeAlliance(AIAgent_t *agent, int32_t empire);
void AIEmpDipDeclareWars(AIAgent_t *agent);
// 1 when an assembled invade task with a destination aims at a system of
// the race (an empire's own, a minor race's native one), or an assembled
// harass task's destination sector is territory of the empire.
int32_t AIEmpDipHasAttackUnderWay(AIAgent_t *agent, int32_t race);
// The declaration with its statement; the war bit and statement turn set,
// the attitude towards the enemy 100.
void AIEmpDipDeclareWar(AIAgent_t *agent, int32_t empire);
void AIEmpDipOfferPeace(AIAgent_t *agent);
// The peace (atWar) or non-aggression of the duration, sweetened by d
// attitude points: the shared sectors ceded when they are worth no more
// than d, else a lump sum or a payment each turn when the treasury allows.
void AIEmpDipProposePeace(AIAgent_t *agent, int32_t empire, int32_t atWar, int32_t duration, int32_t sweetener);
void AIEmpDipOfferFriendship(AIAgent_t *agent);
void AIEmpDipProposeFriendship(AIAgent_t *agent, int32_t empire);
void AIEmpDipOfferAffiliation(AIAgent_t *agent);
void AIEmpDipProposeAffiliation(AIAgent_t *agent, int32_t empire, int32_t duration);
void AIEmpDipSeekWarPact(AIAgent_t *agent);
void AIEmpDipProposeWarPact(AIAgent_t *agent, int32_t partner, int32_t enemy);
void AIEmpDipMakeDemands(AIAgent_t *agent);
void AIEmpDipMakeDemand(AIAgent_t *agent, int32_t empire);
void AIEmpDipGiftToEmpires(AIAgent_t *agent);
void AIEmpDipOfferMinorFriendships(AIAgent_t *agent);
void AIEmpDipProposeMinorFriendship(AIAgent_t *agent, int32_t race);
void AIEmpDipOfferMinorAffiliations(AIAgent_t *agent);
void AIEmpDipProposeMinorAffiliation(AIAgent_t *agent, int32_t race);
void AIEmpDipOfferMemberships(AIAgent_t *agent);
void AIEmpDipProposeMembership(AIAgent_t *agent, int32_t race);
void AIEmpDipOfferBribes(AIAgent_t *agent);
void AIEmpDipProposeBribe(AIAgent_t *agent, int32_t race, int32_t target);
void AIEmpDipGiftToMinorRace(AIAgent_t *agent);

// Stances: at war with a met empire, else at peace.
void AIEmpDipUpdateStances(AIAgent_t *agent);
void AIEmpDipChooseStancesAtWar(AIAgent_t *agent);
void AIEmpDipChooseStancesAtPeace(AIAgent_t *agent);
// The target attitude, the memory decay, the attitude drift and the trust
// rise of the relation towards the empire. The agent's race must be alive
// ("alien!=NULL").
void AIEmpDipRelationUpkeep(AIAgent_t *agent, int32_t empire);
// What an untouched memory kind loses each turn in the relation towards
// the empire (0 outside the table).
double AIEmpDipMemoryDecay(int32_t empire, int32_t kind);

// ---------------------------------------------------------------------------
// Orders and statements

// The statements of the diplomacy, each a row of parts (part, topic,
// reason) that the agent's diplomatic texts turn into words.
#define AI_EMPDIP_SAY_NOTHING (-1)
#define AI_EMPDIP_SAY_CANCEL 0
#define AI_EMPDIP_SAY_WAR 1
#define AI_EMPDIP_SAY_WAR_PACT 2
#define AI_EMPDIP_SAY_DEMAND 3
#define AI_EMPDIP_SAY_FRIENDSHIP 4
#define AI_EMPDIP_SAY_AFFILIATION 5
#define AI_EMPDIP_SAY_NON_AGGRESSION 6
#define AI_EMPDIP_SAY_PEACE 7
#define AI_EMPDIP_SAY_ALLIANCE 8
#define AI_EMPDIP_SAYINGS 9
// The most parts of a statement.
#define AI_EMPDIP_STATEMENT_PARTS 3

// One part's key words.
typedef struct AIEmpDipKey_t {
    uint32_t part;
    uint32_t topic;
    uint32_t reason;
} AIEmpDipKey_t;

// The most recent memory kind of the relation towards the race within the
// last 10 turns (the smallest turn difference from 0 to 10, the lower kind
// on ties; a turn word of 0 was never stamped); -1 when none.
int32_t AIEmpDipRecentMemoryKind(AIAgent_t *agent, int32_t race);
// The parts of the statement to the empire about the treaty (NULL when the
// statement needs none) into keys; returns how many, and the race whose name
// fills %1 in named (-1 none).
int32_t AIEmpDipStatementKeys(AIAgent_t *agent, int32_t saying, int32_t empire, const Treaty_t *treaty,
                              AIEmpDipKey_t keys[AI_EMPDIP_STATEMENT_PARTS], int32_t *named);
// Appends text to the statement in dest, which holds at most destSize - 1
// bytes and the terminator (what does not fit is cut).
void AIEmpDipAppendStatement(char *dest, size_t destSize, const char *text);
// The statement's words into dest (at most destSize - 1 bytes): the texts
// of its parts joined, %1 filled with the named race's name.
void AIEmpDipFormStatement(AIAgent_t *agent, int32_t saying, int32_t empire, const Treaty_t *treaty, char *dest,
                           size_t destSize);
// Submits one diplomacy order of the agent's race and frees it: sub-type
// DIPLO_PROPOSE, DIPLO_CANCEL_TREATY (the treaty id) or DIPLO_DECLARE_WAR
// (on race), the treaty copied when given, turnCreated the current turn,
// and the statement of the saying to race when race is an empire.
void AIEmpDipSubmit(AIAgent_t *agent, int32_t subType, int32_t race, const Treaty_t *treaty, int32_t treatyId,
                    int32_t saying);
// A fresh treaty of the kind from the agent's race to race: TreatyInit,
// then the status and type (and level for a peace).
Treaty_t AIEmpDipTreaty(const AIAgent_t *agent, int32_t race, int32_t status, int32_t type, int32_t peaceLevel);

// Readings the steps share.
// The agent empire's credit income, at least AI_EMPDIP_INCOME_FLOOR.
double AIEmpDipIncome(const AIAgent_t *agent);
int32_t AIEmpDipIsHuman(int32_t race);          // an empire no agent plays
// An empire other than the agent's that its race has met (and is alive).
int32_t AIEmpDipHasMetEmpire(const AIAgent_t *agent, int32_t empire);
int32_t AIEmpDipAtWar(int32_t empire, int32_t other);
int32_t AIEmpDipRelationState(int32_t empire, int32_t other);
// The proposal bit set and the statement turn of the kind stamped.
void AIEmpDipMarkProposal(AIAgent_t *agent, int32_t race, uint8_t bit, uint8_t bit2, int32_t kind);
