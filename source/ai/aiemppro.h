// The empire agent's treaty proposals: what a proposal made to it is worth
// (an acceptance value from 0 up, 1.0 or more always accepting), its answer
// to every proposal that reaches its race, and the two proposal task types:
// the offer task (type 9), which waits for the credits the agent pays under
// a treaty and then submits it, and the accept task (type 8), which nothing
// creates and which only keeps its data through a save.
//
// Proposals come from every player and from other machines: a proposal of a
// kind the agent does not know is refused, one from a race the agent holds
// no relation with gets no answer, and the terms read here count a negative
// amount as 0.
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "source/game/diplo/treaty.h"

struct AIAgent_t;
struct AITask_t;
struct Order_t;

#define AI_OFFER_PROPOSAL_DATA_SIZE 124
#define AI_ACCEPT_PROPOSAL_DATA_SIZE 120
// Bytes the describe slots write at most, the terminating zero included.
#define AI_PROPOSE_DESCRIBE_SIZE 96
// The most credits (and per-turn credits) a task can want: the 16-bit count.
#define AI_PROPOSE_AMOUNT_MAX 32767

// Memory kind of the demands a race made of the agent.
#define AI_MEMORY_DEMAND 11

// The statement parts of an answer.
#define AI_PROPOSAL_PART_ACCEPT 0x0003
#define AI_PROPOSAL_PART_REFUSE 0x0004
// The refusal towards a race the agent is closed to: (4, 0, 0x100).
#define AI_PROPOSAL_REASON_CLOSED 0x0100

#pragma pack(push, 4)
// The offer task's type data, saved raw after the task record.
typedef struct AIOfferProposalData_t {
    int32_t task;      // the owning task's id (set again at load)
    Treaty_t treaty;   // the treaty to submit
    int32_t sent;      // 1 once the task has executed
} AIOfferProposalData_t;

// The accept task's type data.
typedef struct AIAcceptProposalData_t {
    int32_t task;
    Treaty_t treaty;
} AIAcceptProposalData_t;
#pragma pack(pop)
static_assert(sizeof(AIOfferProposalData_t) == AI_OFFER_PROPOSAL_DATA_SIZE, "AIOfferProposalData_t is 124 bytes");
static_assert(offsetof(AIOfferProposalData_t, treaty) == 4);
static_assert(offsetof(AIOfferProposalData_t, sent) == 120);
static_assert(sizeof(AIAcceptProposalData_t) == AI_ACCEPT_PROPOSAL_DATA_SIZE, "AIAcceptProposalData_t is 120 bytes");
static_assert(offsetof(AIAcceptProposalData_t, treaty) == 4);

// ---------------------------------------------------------------------------
// Answers

// Answers one delivered proposal order (its treaty's first party the
// proposer): refused at once with the closed statement when the proposer is
// an empire the agent is closed to; no answer while the agent has a
// proposal of its own out to the proposer; else the answer of the treaty's
// kind, then the receptiveness step (acceptance or refusal). Answers the
// kind's answer (1 counted as accepted); 0 for no answer.
int32_t AIEmpProHandleProposal(struct AIAgent_t *agent, const struct Order_t *order);

// The acceptance value of a treaty proposed to the agent by the treaty's
// first party: by kind; the minor-race kinds 1.0; an unknown kind, a first
// party the agent holds no relation with, 0. A minor-race agent answers
// through the minor races' own evaluation.
double AIEmpProEvaluateProposal(struct AIAgent_t *agent, const Treaty_t *treaty);

double AIEmpProEvalPeace(struct AIAgent_t *agent, const Treaty_t *treaty);
double AIEmpProEvalFriendship(struct AIAgent_t *agent, const Treaty_t *treaty);
double AIEmpProEvalAffiliation(struct AIAgent_t *agent, const Treaty_t *treaty);
double AIEmpProEvalAlliance(struct AIAgent_t *agent, const Treaty_t *treaty);
double AIEmpProEvalWarPact(struct AIAgent_t *agent, const Treaty_t *treaty);
double AIEmpProEvalDemand(struct AIAgent_t *agent, const Treaty_t *treaty);

// The offered value of the proposer's terms: trunc(1.25 x P + S), P the
// worth of its credits (a payment every turn over the duration, else a lump
// sum; the amount counted within 0 and AI_PROPOSE_AMOUNT_MAX), S the shared
// territory's value when withShared and both parties are empires.
int32_t AIEmpProOfferedValue(struct AIAgent_t *agent, const Treaty_t *treaty, int32_t withShared);
// The price rule: 1.0 for no price or an offer of at least the price,
// offer / price from 0.8 x the price on, else 0.
double AIEmpProPriceValue(int32_t offered, int32_t price);

// The answers of the kinds: one draw against the acceptance value when it
// is above 0, the answer order with its statement, and on acceptance the
// proposalsIn bit, the proposalTurns entry and the agent's payment. 1 when
// the answer counts as an acceptance.
int32_t AIEmpProAnswerPeace(struct AIAgent_t *agent, const Treaty_t *treaty);
int32_t AIEmpProAnswerFriendship(struct AIAgent_t *agent, const Treaty_t *treaty);
int32_t AIEmpProAnswerAffiliation(struct AIAgent_t *agent, const Treaty_t *treaty);
int32_t AIEmpProAnswerAlliance(struct AIAgent_t *agent, const Treaty_t *treaty);
int32_t AIEmpProAnswerWarPact(struct AIAgent_t *agent, const Treaty_t *treaty);
// A demand always counts as accepted; granted or refused, it costs 3
// goodwill and attitude by the demand memory, which it then raises.
int32_t AIEmpProAnswerDemand(struct AIAgent_t *agent, const Treaty_t *treaty);
int32_t AIEmpProAnswerMinorFriendship(struct AIAgent_t *agent, const Treaty_t *treaty);
int32_t AIEmpProAnswerMinorAffiliation(struct AIAgent_t *agent, const Treaty_t *treaty);
int32_t AIEmpProAnswerMembership(struct AIAgent_t *agent, const Treaty_t *treaty);

// ---------------------------------------------------------------------------
// The offer task

// A new root offer task holding a copy of the treaty (the agent's own
// amount held within 0 and AI_PROPOSE_AMOUNT_MAX), its wanted credits set.
struct AITask_t *AIProposeCreateOfferTask(struct AIAgent_t *agent, const Treaty_t *treaty);
// The wanted credits (payment once) or per-turn credits (every turn) of the
// agent's own payment under the treaty, at most AI_PROPOSE_AMOUNT_MAX.
void AIProposeSetPaymentWanted(struct AITask_t *task, const Treaty_t *treaty);

// The methods (slots 0, 1, 2, 3, 10).
void AIProposeOfferFree(struct AITask_t *task);
void AIProposeOfferExecute(struct AITask_t *task);
int32_t AIProposeOfferIsFinished(struct AITask_t *task);
void AIProposeOfferDescribe(struct AITask_t *task, char *text);
int32_t AIProposeOfferAllotCredits(struct AITask_t *task, int32_t credits, int32_t perTurn);
// The block of the task (its record and the 124 data bytes): 1, or 0.
int32_t AIProposeOfferSave(const struct AITask_t *task, const char *name);
// The after-load step: the task word set again.
void AIProposeOfferLoad(struct AITask_t *task);
// The saved type data's check: 0 unless 124 bytes with a sent word of 0 or
// 1 and a treaty of a known type between two races 0-34.
int32_t AIProposeOfferCheckData(const uint8_t *data, uint32_t size);

// The accept task (nothing creates one): executing does nothing, it never
// finishes, and allotted credits go to the default allotment.
void AIProposeAcceptFree(struct AITask_t *task);
void AIProposeAcceptExecute(struct AITask_t *task);
int32_t AIProposeAcceptIsFinished(struct AITask_t *task);
void AIProposeAcceptDescribe(struct AITask_t *task, char *text);
int32_t AIProposeAcceptAllotCredits(struct AITask_t *task, int32_t credits, int32_t perTurn);
int32_t AIProposeAcceptSave(const struct AITask_t *task, const char *name);
void AIProposeAcceptLoad(struct AITask_t *task);
int32_t AIProposeAcceptCheckData(const uint8_t *data, uint32_t size);

// The two types' methods, after-load steps and data checks
// (AITaskInstallTypes).
void AIProposeInstallTypes(void);
