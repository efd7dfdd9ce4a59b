// The minor-race agent's diplomacy and event handlers: once a turn, before
// its military step, a minor race turns last turn's events into changes of
// its feelings towards the five empires, answers the proposals empires sent
// it (friendship, affiliation, membership, bribes), makes its own, declares
// war on empires it hates and lets its memory and attitude settle. The
// empire diplomacy asks it the value of a proposal before making one, and
// the minor-race military asks it whether an empire threatens the race.
//
// Proposals and results come from every player, other machines and saved
// games: a proposal of a kind the race does not answer values 0 and is
// refused, one whose first party is not an empire the race holds a
// relation with gets no answer and no reaction, a negative amount counts as
// 0, and every race, system and sector id read from a result is checked
// before it is used.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "source/ai/aiagent.h"
#include "source/game/diplo/treaty.h"

struct Order_t;

// The statements a minor race makes, each one key of the table in
// aimindip.cpp (part, topic, reason).
#define AI_MINDIP_SAY_OPENING 0              // opening of the race's own proposals
#define AI_MINDIP_SAY_OPENING_AFTER_GIFT 1   // the same within 10 turns of a gift
#define AI_MINDIP_SAY_FRIENDSHIP 2           // bodies of the race's proposals
#define AI_MINDIP_SAY_AFFILIATION 3
#define AI_MINDIP_SAY_MEMBERSHIP 4
#define AI_MINDIP_SAY_PROTECT_US 5           // membership sought of the threatening empire
#define AI_MINDIP_SAY_PROTECT_FROM 6         // membership sought against another (%1)
#define AI_MINDIP_SAY_CLOSING 7
#define AI_MINDIP_SAY_WAR 8                  // declaration of war
#define AI_MINDIP_SAY_ANSWER_FRIENDSHIP 9    // answers (acceptance part; refusal part 4)
#define AI_MINDIP_SAY_ANSWER_AFFILIATION 10
#define AI_MINDIP_SAY_ANSWER_MEMBERSHIP 11
#define AI_MINDIP_SAY_ANSWER_BRIBE 12        // %1 the bribe's target
#define AI_MINDIP_SAY_CLOSED 13              // refusal while closed
#define AI_MINDIP_SAY_BRIBED 14              // to the target of an accepted bribe
#define AI_MINDIP_SAY_APPEAL 15              // appeal for help (%1 the aggressor)
#define AI_MINDIP_SAY_DEFIANCE 16            // to an aggressor, personality 2 or 3
#define AI_MINDIP_SAY_INVADED 17             // to an invader or conqueror, other personalities
#define AI_MINDIP_SAY_LIBERATED 18           // to a liberator
#define AI_MINDIP_SAY_ENEMY_OF 19            // + the enemy's empire id 0-4: to an empire at war with it
#define AI_MINDIP_SAYINGS (AI_MINDIP_SAY_ENEMY_OF + 5)

// Statement kinds of the relation's statementTurns: the race's friendship,
// affiliation and membership proposals, and its reactions.
#define AI_MINDIP_KIND_FRIENDSHIP 0
#define AI_MINDIP_KIND_AFFILIATION 1
#define AI_MINDIP_KIND_MEMBERSHIP 2
#define AI_MINDIP_KIND_REACTION 11
// proposalsIn bit of an accepted bribe.
#define AI_MINDIP_BRIBE_ACCEPTED 0x400u
// The value the race's own proposals need.
#define AI_MINDIP_WORTH_PROPOSING 0.7
// The threat test's fleet strength against the home system.
#define AI_MINDIP_THREAT_STRENGTH 0.85

typedef struct AIMinDipKey_t {
    uint32_t part;
    uint32_t topic;
    uint32_t reason;
} AIMinDipKey_t;

// The key of a saying (AI_MINDIP_SAY_...); {0, 0, 0} for another number.
AIMinDipKey_t AIMinDipStatementKey(int32_t saying);
// The statement order (DIPLO_STATEMENT) of the saying to the empire, %1
// filled with the named race's name (-1 none), submitted. Nothing for a
// recipient that is not an empire the race holds a relation with. The
// caller stamps what it must.
void AIMinDipSay(AIAgent_t *agent, int32_t recipient, int32_t saying, int32_t named);

// ---------------------------------------------------------------------------
// Entry points

// The diplomacy step of the minor race's turn.
void AIMinDipProcessTurn(AIAgent_t *agent);
// The event handlers (the diplomacy step's second step).
void AIMinEvtProcessTurn(AIAgent_t *agent);

// 1 when the empire threatens the minor race, else 0.
int32_t AIMinDipIsThreatenedBy(AIAgent_t *agent, int32_t empire);
// The first empire (id order) that threatens the minor race: 1 with it in
// empire, else 0 with 255.
int32_t AIMinDipFindThreat(AIAgent_t *agent, int32_t *empire);

// The value 0 and up of a treaty proposed to the minor race by its first
// party (the empire diplomacy proposes at 0.3 or more): by type; another
// type, or a first party that is not an empire the race holds a relation
// with, values 0.
double AIMinDipEvaluateProposal(AIAgent_t *agent, const Treaty_t *treaty);
double AIMinDipEvalFriendship(AIAgent_t *agent, const Treaty_t *treaty);
double AIMinDipEvalAffiliation(AIAgent_t *agent, const Treaty_t *treaty);
double AIMinDipEvalMembership(AIAgent_t *agent, const Treaty_t *treaty);
// A target outside 0-4 values 0.
double AIMinDipEvalBribe(AIAgent_t *agent, const Treaty_t *treaty);

// ---------------------------------------------------------------------------
// Proposals received

// Every proposal delivered to the race last turn, answered.
void AIMinDipProcessProposals(AIAgent_t *agent);
// One delivered proposal order: refused with the closed statement while the
// race is closed to the proposer; no answer while the race has a proposal
// of its own out to it; else the answer of its type (another type refused
// without a statement) and the receptiveness step. 1 when accepted.
int32_t AIMinDipHandleProposal(AIAgent_t *agent, const struct Order_t *order);
// One draw against the type's value: the answer order with its statement,
// and on acceptance the proposalsIn bit. 1 accepted, 0 refused.
int32_t AIMinDipAnswerFriendship(AIAgent_t *agent, const Treaty_t *treaty);
int32_t AIMinDipAnswerAffiliation(AIAgent_t *agent, const Treaty_t *treaty);
int32_t AIMinDipAnswerMembership(AIAgent_t *agent, const Treaty_t *treaty);
// On acceptance the bribe's target also hears of it.
int32_t AIMinDipAnswerBribe(AIAgent_t *agent, const Treaty_t *treaty);

// ---------------------------------------------------------------------------
// Own initiatives

void AIMinDipSeekMembership(AIAgent_t *agent);
void AIMinDipOfferFriendships(AIAgent_t *agent);
void AIMinDipOfferAffiliations(AIAgent_t *agent);
void AIMinDipDeclareWars(AIAgent_t *agent);
// The proposals: submitted with their statements, the proposalsOut bit set
// and the statementTurns entry stamped. Membership for protection names the
// threatening race unless it is proposed to that race itself.
void AIMinDipProposeMembership(AIAgent_t *agent, int32_t empire, int32_t forProtection, int32_t threat);
void AIMinDipProposeFriendship(AIAgent_t *agent, int32_t empire);
void AIMinDipProposeAffiliation(AIAgent_t *agent, int32_t empire);

// Memory decay and attitude drift towards one met empire.
void AIMinDipRelationUpkeep(AIAgent_t *agent, int32_t empire);
