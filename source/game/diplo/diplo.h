// Diplomacy: the orders races give each other (proposals, answers,
// cancellations, declarations of war, statements and treaties put into
// force without an answer), the results they post, and the two turn steps
// that resolve them.
//
// Phase 1 (before the economy) resolves answers, wars, cancellations,
// expiries and enactments of the turn and drops the proposals nobody
// answered; phase 2 delivers the proposals made this turn, so a proposal
// made in turn N is answered in turn N+1.
//
// Orders arrive from other machines and saved games: every order is checked
// before it is resolved, and a forged one is dropped (with a void result for
// a proposal or an acceptance) without changing anything.
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "source/game/diplo/treaty.h"
#include "source/game/turn/orders.h"
#include "source/game/turn/results.h"

// Order sub-types.
#define DIPLO_ANY (-1)
#define DIPLO_PROPOSE 0
#define DIPLO_ACCEPT 1
#define DIPLO_REJECT 2
#define DIPLO_CANCEL_TREATY 4
#define DIPLO_DECLARE_WAR 6
#define DIPLO_STATEMENT 7
#define DIPLO_ENACT 8

#define DIPLO_STATEMENT_SIZE 1024
#define DIPLO_NO_RACE (-1)

// Result details (sub-kind << RESULT_DETAIL_SHIFT).
#define DIPLO_RESULT_WAR_DECLARED 0x140000u
#define DIPLO_RESULT_STATEMENT 0x148000u
#define DIPLO_RESULT_TREATY_ACCEPTED 0x150000u
#define DIPLO_RESULT_REJECTED 0x158000u
#define DIPLO_RESULT_VOID 0x160000u
#define DIPLO_RESULT_UNANSWERED 0x168000u
#define DIPLO_RESULT_PROPOSAL_RECEIVED 0x170000u
#define DIPLO_RESULT_TREATY_ENDED 0x178000u
#define DIPLO_RESULT_PEACE_EXPIRED 0x180000u
#define DIPLO_RESULT_ENACTED 0x190000u

// The flags word of a result that gets an event report.
#define DIPLO_RESULT_FLAG_REPORT 0x8000u

// Morale events the resolution applies.
#define DIPLO_MORALE_DECLARED_WAR 17
#define DIPLO_MORALE_WAR_DECLARED_ON 18
#define DIPLO_MORALE_PEACE_REJECTED 19
#define DIPLO_MORALE_CANCELLED 20

// The payload of ORDER_DIPLOMACY: travels in the orders packet and the
// saved game's order block as it stands in memory, which is GDiploOrderTable's
// image.
typedef struct DiploOrder_t {
    int32_t subType;       // DIPLO_...; -1 any
    int32_t treatyId;      // stored treaty (cancellations); -1 none or any
    Treaty_t treaty;       // partyA the proposer, partyB the recipient
    int16_t targetRace;    // statement and war; answers hold the proposer; -1 none
    int16_t pad126;
    int32_t turnCreated;   // 0 in templates: any
    int32_t hasStatement;  // 1 when statement holds a text
    char statement[DIPLO_STATEMENT_SIZE];
    int32_t reserved1160;
} DiploOrder_t;

// The payload of RESULT_DIPLOMACY results; saved with them as it stands in
// memory, which is GDiploResultTable's image.
typedef struct DiploResult_t {
    int32_t treatyId;      // treaty created by an acceptance; -1 otherwise
    int16_t race;          // second race of the event; -1 none
    int16_t pad6;
    int32_t treatyType;    // 0 none
    int32_t peaceLevel;
} DiploResult_t;
static_assert(sizeof(DiploOrder_t) == ORDER_DIPLOMACY_SIZE, "DiploOrder_t is 1164 bytes");
static_assert(sizeof(DiploResult_t) == RESULT_DIPLOMACY_SIZE, "DiploResult_t is 16 bytes");

extern const FieldTable_t GDiploOrderTable;
extern const FieldTable_t GDiploResultTable;

// ---------------------------------------------------------------------------
// Orders and results

// The fresh payload: treatyId -1, treaty as TreatyInit, targetRace -1,
// turnCreated 0, no statement, subType -1 (the order list's default form).
void DiploOrderInit(void *payload);
// A new fresh payload of the sub-type (MemoryFree, DiploOrderFree).
DiploOrder_t *DiploOrderAllocData(int32_t subType);
void DiploOrderFree(void *payload);
// The payload; asserts "order->typeId == ORDER_DIPLOMACY".
DiploOrder_t *DiploOrderGetData(Order_t *order);
const DiploOrder_t *DiploOrderGetConstData(const Order_t *order);
// An answer to a received treaty: the treaty copied, subType 1 or 2,
// targetRace the proposer.
void DiploOrderSetAccept(Order_t *order, const Treaty_t *treaty);
void DiploOrderSetReject(Order_t *order, const Treaty_t *treaty);
void DiploOrderSetDeclareWar(Order_t *order, int32_t race);
// The template test: subType, treatyId and both parties equal unless the
// template holds -1, turnCreated unless it holds 0. 1 or 0.
int32_t DiploOrderMatches(const void *templatePayload, const void *payload);

// The fresh result payload: treatyId -1, race -1, type 0, level 0.
void DiploResultInit(void *payload);
DiploResult_t *DiploResultAllocData(void);
void DiploResultFree(void *payload);
// 1 when neither result has an order copy, 0 when one has, else the order
// test of the two copies.
int32_t DiploResultMatches(const Result_t *templateResult, const Result_t *result);
// The payload of a diplomacy result, NULL for another class or none.
DiploResult_t *DiploResultData(const Result_t *result);

// Registers the order type's and the result class's routines (program
// start, beside the economy's).
void DiploRegister(void);

// ---------------------------------------------------------------------------
// Resolution

// The turn steps "_turnResolveDiplomacyPhase1" and "...Phase2".
void DiploResolvePhase1(void);
void DiploResolvePhase2(void);

// NULL when the order may be resolved, else why it is forged. Proposals and
// acceptances are also checked against the state (an acceptance needs a
// delivered proposal to the issuer equal to its treaty, byte for byte).
const char *DiploOrderRefusal(const Order_t *order);

// Also used by the treaty handlers.
void DiploDeclareWar(int32_t race, int32_t other);
void DiploCancelTreaty(int32_t treatyId, int32_t canceller);
void DiploVoidProposals(int32_t race1, int32_t race2);
void DiploVoidAcceptances(int32_t race1, int32_t race2);
void DiploDropOlderProposals(int32_t proposer, int32_t recipient);
void DiploPurgeRace(int32_t race);
// Posts a diplomacy result about the race, seen by the mask, with a copy of
// the order when given; returns its payload (in the list), NULL when none
// could be made.
DiploResult_t *DiploPostResult(int32_t race, uint8_t visibleMask, uint32_t detail, uint32_t flags,
                               const Order_t *order);
// The mask bit of a race that is an empire (0 for any other id).
uint8_t DiploEmpireBit(int32_t race);
// Every empire 0-4 that met either race.
uint8_t DiploMetEither(int32_t race1, int32_t race2);
