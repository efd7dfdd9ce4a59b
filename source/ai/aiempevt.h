// The empire agent's event handlers: at the start of its diplomacy step the
// agent reads last turn's results (battles, invasions, conquests, raids,
// spying, war declarations, treaties, gifts and proposals) and a few
// standing facts, and turns them into changes of its relations towards the
// races involved and into reaction statements. The proposals delivered to
// its race are answered from here.
//
// Results come from every player, from other machines and from saved games:
// every race id read from a result is checked before it is used, and a
// result naming a race the agent holds no relation with, a treaty of a kind
// no handler knows or an intelligence severity outside 1-4 is passed over.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "source/game/diplo/treaty.h"
#include "source/universe/galaxy.h"

struct AIAgent_t;
struct DiploOrder_t;
struct Order_t;
struct Result_t;

// The part of a reaction statement, the topics of complaint and approval,
// and the statement kind whose gap the reactions keep.
#define AI_EVT_PART_REACTION 5
#define AI_EVT_TOPIC_COMPLAINT 0x80
#define AI_EVT_TOPIC_APPROVAL 0x88
#define AI_EVT_STATEMENT_KIND 11
// No race named in a statement.
#define AI_EVT_NAMES_NONE (-1)

// Memory kinds the handlers record.
#define AI_EVT_MEMORY_RAIDED 0
#define AI_EVT_MEMORY_WAR_DECLARED 1
#define AI_EVT_MEMORY_DEFEATED 2
#define AI_EVT_MEMORY_INVADED 3
#define AI_EVT_MEMORY_TREATY_BROKEN 4
#define AI_EVT_MEMORY_TRESPASS 5
#define AI_EVT_MEMORY_SPIED_ON 6
#define AI_EVT_MEMORY_SABOTAGED 7
#define AI_EVT_MEMORY_GIFT 8
#define AI_EVT_MEMORY_CONQUERED 10
#define AI_EVT_MEMORY_DEMAND 11
#define AI_EVT_MEMORY_DEMAND_REFUSED 12
#define AI_EVT_MEMORY_ENCROACHED 20

// The proposalTurns entry of the last substantial gift.
#define AI_EVT_GIFT_TURN 7
// The duration of the truce an enemy's gift may buy.
#define AI_EVT_TRUCE_TURNS 25

// Every handler in turn (the diplomacy step's second step).
void AIEmpEvtProcessTurn(struct AIAgent_t *agent);

// ---------------------------------------------------------------------------
// The steps, in the order AIEmpEvtProcessTurn runs them (after the answered
// proposals are cleared).

void AIEmpEvtGreetNewContacts(struct AIAgent_t *agent);
void AIEmpEvtProcessWarDeclarations(struct AIAgent_t *agent);
void AIEmpEvtProcessInvasions(struct AIAgent_t *agent);
void AIEmpEvtProcessConquests(struct AIAgent_t *agent);
void AIEmpEvtProcessLiberations(struct AIAgent_t *agent);
void AIEmpEvtProcessIntel(struct AIAgent_t *agent);
void AIEmpEvtProcessBattles(struct AIAgent_t *agent);
void AIEmpEvtProcessTrespass(struct AIAgent_t *agent);
void AIEmpEvtProcessEncroachments(struct AIAgent_t *agent);
void AIEmpEvtProcessRaids(struct AIAgent_t *agent);
void AIEmpEvtProcessProposals(struct AIAgent_t *agent);
void AIEmpEvtProcessGifts(struct AIAgent_t *agent);
void AIEmpEvtTradeRoutes(struct AIAgent_t *agent);
void AIEmpEvtProcessNewTreaties(struct AIAgent_t *agent);
void AIEmpEvtProcessDemandRefusals(struct AIAgent_t *agent);
void AIEmpEvtProcessWarPactRefusals(struct AIAgent_t *agent);
void AIEmpEvtAllianceRefused(struct AIAgent_t *agent);
void AIEmpEvtProcessAcceptedProposals(struct AIAgent_t *agent);
void AIEmpEvtProcessBrokenTreaties(struct AIAgent_t *agent);
void AIEmpEvtTreatyUpkeep(struct AIAgent_t *agent);

// ---------------------------------------------------------------------------
// The handlers of single events.

void AIEmpEvtWarDeclaredOnUs(struct AIAgent_t *agent, int32_t declarer);
void AIEmpEvtWarOnEnemy(struct AIAgent_t *agent, int32_t declarer, int32_t target);
void AIEmpEvtWarOnFriend(struct AIAgent_t *agent, int32_t declarer, int32_t target);
void AIEmpEvtInvaded(struct AIAgent_t *agent, int32_t attacker);
void AIEmpEvtOthersInvasion(struct AIAgent_t *agent, int32_t attacker, int32_t owner);
void AIEmpEvtOthersConquest(struct AIAgent_t *agent, int32_t conqueror, int32_t victim);
void AIEmpEvtLiberatedOurSystem(struct AIAgent_t *agent, int32_t liberator);
void AIEmpEvtOthersLiberation(struct AIAgent_t *agent, int32_t liberator, int32_t owner);
// severity 1-4 (another is passed over).
void AIEmpEvtSpiedOn(struct AIAgent_t *agent, int32_t spy, int32_t severity);
void AIEmpEvtSabotaged(struct AIAgent_t *agent, int32_t saboteur, int32_t severity);
void AIEmpEvtSpyOnFriend(struct AIAgent_t *agent, int32_t spy, int32_t target);
void AIEmpEvtSpyOnEnemy(struct AIAgent_t *agent, int32_t spy, int32_t target);
void AIEmpEvtDefeatedBy(struct AIAgent_t *agent, int32_t victor, SectorPos_t sector, int32_t lostUnits);
// The three race sets of a battle: victors, defeated, those that lost
// destroyed units.
void AIEmpEvtOthersBattle(struct AIAgent_t *agent, const struct RaceSet *victors, const struct RaceSet *defeated,
                          const struct RaceSet *destroyed);
void AIEmpEvtTrespass(struct AIAgent_t *agent, int32_t intruder);
void AIEmpEvtEncroachment(struct AIAgent_t *agent, int32_t race, int32_t strong);
void AIEmpEvtRaided(struct AIAgent_t *agent, int32_t raider);
void AIEmpEvtOthersRaid(struct AIAgent_t *agent, int32_t raider, int32_t owner);
void AIEmpEvtGiftReceived(struct AIAgent_t *agent, int32_t giver, int32_t worth);
void AIEmpEvtGiftFromEnemy(struct AIAgent_t *agent, int32_t giver, int32_t worth);
// The worth of the sectors the giver ceded to the agent's race: 120 for a
// sector with a star system and 40 for one without, over the sectors whose
// claim entry for the giver (an empire) names the agent's race and where
// the giver's influence map of the previous AI pass is not 0.
int32_t AIEmpEvtCededTerritoryValue(struct AIAgent_t *agent, int32_t giver);
// The worth of a gift in attitude points (its first party the giver).
int32_t AIEmpEvtGiftWorth(struct AIAgent_t *agent, const Treaty_t *treaty);
void AIEmpEvtProposeTruce(struct AIAgent_t *agent, int32_t enemy);
void AIEmpEvtTreatyConcluded(struct AIAgent_t *agent, int32_t other, const Treaty_t *treaty);
void AIEmpEvtOthersTreaty(struct AIAgent_t *agent, int32_t empire, int32_t other, const Treaty_t *treaty);
void AIEmpEvtDemandRefused(struct AIAgent_t *agent, int32_t refuser);
void AIEmpEvtWarPactRefused(struct AIAgent_t *agent, int32_t refuser);
void AIEmpEvtTreatyBroken(struct AIAgent_t *agent, int32_t breaker, int32_t treatyType, int32_t peaceLevel);
void AIEmpEvtOthersTreatyBroken(struct AIAgent_t *agent, int32_t breaker, int32_t victim);

// ---------------------------------------------------------------------------
// What the handlers share.

// A race id 0-34 (the races that can hold a relation).
int32_t AIEmpEvtIsRace(int32_t race);
int32_t AIEmpEvtIsEmpire(int32_t race);
// The agent's race has met the race (a live race 0-34).
int32_t AIEmpEvtHasMet(const struct AIAgent_t *agent, int32_t race);
// The two races are at war (empires by their relation word, a minor race
// by its treaty state with the empire).
int32_t AIEmpEvtAtWar(int32_t race, int32_t other);
// The agent's stance towards the race is ColdWar or War.
int32_t AIEmpEvtHostileStance(const struct AIAgent_t *agent, int32_t race);
// The reaction statement (AI_EVT_PART_REACTION, topic, reason) to an empire,
// its %1 filled with the named race's name (AI_EVT_NAMES_NONE: none): with
// the gap test of statement kind 11 when gapTest is 1; submitted and freed,
// then statementTurns[11] holds the current turn. Nothing for a recipient
// that is not an empire or with no relation.
void AIEmpEvtReact(struct AIAgent_t *agent, int32_t race, uint32_t topic, uint32_t reason, int32_t named,
                   int32_t gapTest);
// A new diplomacy order of the sub-type from the agent to the race (the
// treaty's parties the agent's race and the race, targetRace the race,
// turnCreated the current turn), its statement empty; NULL when none could
// be made.
struct Order_t *AIEmpEvtNewOrder(struct AIAgent_t *agent, int32_t subType, int32_t race);
// Appends the text of one statement part (part, topic, reason) to the
// order's statement, which stays within its size and ended; the statement
// flag set.
void AIEmpEvtAppendPart(struct AIAgent_t *agent, struct DiploOrder_t *data, int32_t recipient, uint32_t part,
                        uint32_t topic, uint32_t reason);
// %1 of the order's statement filled with the race's name (none for an id
// outside 0-34), into a cleared buffer.
void AIEmpEvtNameRace(struct DiploOrder_t *data, int32_t named);
// Submits the order and frees it.
void AIEmpEvtSubmit(struct Order_t *order);
// The memory of an event towards the race: the kind's weight raised by its
// increment for the agent's empire times factor (stamped when it reaches
// the top), and the touched bit when touch is 1.
void AIEmpEvtRecordMemory(struct AIAgent_t *agent, int32_t kind, int32_t race, double factor, int32_t touch);
// The increment of a memory kind for the agent's empire 0-4 (0 for a kind
// the handlers do not raise).
double AIEmpEvtMemoryIncrement(int32_t kind, int32_t empire);
// The sector of a position read from a result, NULL off the grid.
struct Sector_t *AIEmpEvtSectorAt(SectorPos_t position);
// The sector of a system id read from a result, NULL for no such system.
struct Sector_t *AIEmpEvtSectorOfSystem(int32_t systemId);
// The race that holds a system: its owner, else the minor race living in
// it; -1 for no such system or nobody.
int32_t AIEmpEvtSystemHolder(int32_t systemId);
// The treaty of a diplomacy result's order copy into *out; 0 when the
// result carries none.
int32_t AIEmpEvtResultTreaty(const struct Result_t *result, Treaty_t *out);
// Every result of the class and detail (sub-kind << 15) about any race,
// in id order, through visit; the query freed after the walk.
void AIEmpEvtForEachResult(struct AIAgent_t *agent, uint32_t resultClass, uint32_t detail,
                           void (*visit)(struct AIAgent_t *agent, const struct Result_t *result));
// The treaty of every diplomacy result of the detail whose order copy holds
// one between two races 0-34, through visit.
void AIEmpEvtForEachTreaty(struct AIAgent_t *agent, uint32_t detail,
                           void (*visit)(struct AIAgent_t *agent, const Treaty_t *treaty));
