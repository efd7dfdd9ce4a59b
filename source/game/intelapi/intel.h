// The intelligence engine: every empire's intelligence output, its
// allocation to security, espionage and sabotage against each rival, and the
// turn step that runs the attempts and reports them.
//
// Target indices of an empire: 0 security; 1-4 espionage and 5-8 sabotage
// against the four other empires in ascending id order, the empire itself
// skipped. The whole state is one block of the saved game, "intelInfo".
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "source/game/intelapi/intelkeys.h"

struct Result_t;

#define INTEL_EMPIRES MAX_EMPIRES
#define INTEL_TARGETS 9
#define INTEL_RIVALS 4
#define INTEL_AREAS 4
#define INTEL_HISTORY 20
#define INTEL_RING 40
#define INTEL_TABLE_VALUES 24
#define INTEL_NO_EMPIRE 255
#define INTEL_BLOCK "intelInfo"

#define INTEL_AREA_GENERAL 0
#define INTEL_AREA_ECONOMY 1
#define INTEL_AREA_SCIENCE 2
#define INTEL_AREA_MILITARY 3

#define INTEL_ORDER_FOCUS 0
#define INTEL_ORDER_ALLOCATION 1
#define INTEL_ORDER_FRAMED 2

// The grade of an attempt with no effect.
#define INTEL_GRADE_NONE (-1)

// The payload of an intelligence order, kept by the order list as it stands
// in memory, which is GIntelOrderTable's image.
typedef struct IntelOrder_t {
    int32_t kind;                        // INTEL_ORDER_..., -1 fresh
    int32_t areaFocus[INTEL_RIVALS];     // 0-3 per rival slot, -1 fresh
    int32_t allocation[INTEL_TARGETS];   // percent per target index
    uint8_t attacker;                    // framed attack: empire ids, 255 fresh
    uint8_t victim;
    uint8_t blamed;
    uint8_t pad59;
    int32_t targetIndex;                 // -1 fresh
    int32_t grade;                       // 0-4, -1 fresh
    int32_t area;                        // 0-3, -1 fresh
} IntelOrder_t;
static_assert(sizeof(IntelOrder_t) == 72);

// The payload of an intelligence result, kept by the result list as it
// stands in memory, which is GIntelResultTable's image.
typedef struct IntelResult_t {
    int32_t slot;
    uint8_t culprit;
    uint8_t race;
    uint8_t pad6[2];
    int32_t category;   // 0 other, 1 espionage, 2 sabotage
    int32_t urgency;
    char text[100];
} IntelResult_t;
static_assert(sizeof(IntelResult_t) == 116);

// One report of an empire's ring.
typedef struct IntelReport_t {
    int32_t slot;
    int32_t turn;
    uint8_t culprit;
    uint8_t race;
    uint8_t pad10[2];
    int32_t area;
    char title[20];
    uint32_t blameKey;
    uint32_t reserved40;
    uint32_t introKey;
    uint32_t specificKey;
    uint32_t taglineKey;
    char arg[5][40];
} IntelReport_t;

typedef struct IntelTarget_t {
    int32_t lastAttemptTurn;
    int32_t points;
    int32_t history[INTEL_HISTORY];
} IntelTarget_t;

typedef struct IntelRecord_t {
    int32_t historyIndex;
    int32_t espionageCost[INTEL_EMPIRES];
    int32_t sabotageCost[INTEL_EMPIRES];
    int32_t moraleDefence[8];
    int32_t relationCost[4];
    int32_t reserved92;
    int32_t areaFocus[INTEL_RIVALS];
    int32_t allocation[INTEL_TARGETS];
    int32_t framing[4];
    IntelTarget_t target[INTEL_TARGETS];
    int32_t areaValue[INTEL_RIVALS][INTEL_AREAS];
    int32_t reportFirst;
    int32_t reportNext;
    int32_t reportCount;
    IntelReport_t reports[INTEL_RING];
    int32_t lastAttempt[INTEL_EMPIRES];
} IntelRecord_t;

// What an observing empire last learned of each empire: economic strength,
// military strength, tech standing and morale level.
typedef struct IntelViewGroup_t {
    int32_t stamp[INTEL_EMPIRES];
    int16_t value[INTEL_EMPIRES];
    uint8_t pad30[2];
} IntelViewGroup_t;

typedef struct IntelView_t {
    IntelViewGroup_t group[4];
} IntelView_t;

typedef struct IntelState_t {
    int32_t lead[2];
    IntelOrder_t workingOrder;
    int32_t afterOrder[2];
    IntelView_t views[INTEL_EMPIRES];
    IntelRecord_t records[INTEL_EMPIRES];
} IntelState_t;

// "intel.bin": one record of 24 values per empire.
typedef struct IntelTable_t {
    int32_t value[INTEL_EMPIRES][INTEL_TABLE_VALUES];
} IntelTable_t;

// The file images: the block "intelInfo" is GIntelStateTable's (nesting the
// others), "intel.bin" GIntelTableTable's.
#define INTEL_STATE_SIZE 57188
#define INTEL_TABLE_SIZE 480
struct FieldTable_t;
extern const FieldTable_t GIntelOrderTable;
extern const FieldTable_t GIntelResultTable;
extern const FieldTable_t GIntelReportTable;
extern const FieldTable_t GIntelTargetTable;
extern const FieldTable_t GIntelRecordTable;
extern const FieldTable_t GIntelViewGroupTable;
extern const FieldTable_t GIntelViewTable;
extern const FieldTable_t GIntelStateTable;
extern const FieldTable_t GIntelTableTable;

// ---------------------------------------------------------------------------
// Set-up, turn step and saved game

// New game: builds the intelligence state from the table.
void IntelInit(void);
// The turn step.
void IntelProcessTurn(void);
// 1 after IntelInit or IntelLoad.
int32_t IntelIsInitialised(void);
// The live state.
IntelState_t *IntelGetState(void);
IntelRecord_t *IntelGetRecord(int32_t empire);

// The table used by IntelInit: set from the 480 bytes of "intel.bin" (1), or
// refused when the size is wrong (0, the table is unchanged).
int32_t IntelLoadTable(const uint8_t *bytes, int32_t size);
// The table IntelInit uses.
const IntelTable_t *IntelGetTable(void);
#define INTEL_TABLE_FILE "intel.bin"

// The block "intelInfo" of the open archive. 1, or 0 on failure. A load
// reads the order list too (read before it): the attempts set aside for
// framing are taken back from their pending orders (IntelRestoreFramings).
int32_t IntelSave(void);
int32_t IntelLoad(void);
// The framing attempts set aside, rebuilt from the framing orders waiting in
// the order list that match an attempt made in the last turn step.
void IntelRestoreFramings(void);
// The check of a stored block before a load: NULL when it may be read, else
// what is wrong.
const char *IntelCheckBlock(const uint8_t *bytes, int32_t size);

// Registers the order payload routines of ORDER_INTEL.
void IntelRegister(void);

// ---------------------------------------------------------------------------
// Targets, points and attempts

// The empire of a target index (-1 for index 0 or outside 1-8).
int32_t IntelTargetEmpire(int32_t empire, int32_t index);
// The target index of another empire: kind 1 espionage, 2 sabotage, 0
// security (0); -1 when other is not a rival.
int32_t IntelTargetIndex(int32_t empire, int32_t other, int32_t kind);

// One history slot of the accrual: allocation A, output and the target's
// modifier percentage.
int32_t IntelAccrualSlot(int32_t output, int32_t allocation, int32_t modifier);
// The accrual step of one empire.
void IntelAccruePoints(int32_t empire);
// Cost of an attempt: trunc(relationCost x 0.01 x base x (1 + 0.01 x last)).
int32_t IntelAttemptCost(int32_t relationCost, int32_t base, int32_t lastAttemptTurn);
int32_t IntelAttemptReady(int32_t empire, int32_t index);
int32_t IntelChooseArea(int32_t empire, int32_t index);
// The ratio term of the roll, -50 to 50.
int32_t IntelRatioModifier(int32_t attack, int32_t defence);
// Bonus minus malus at difficulty 4 and 5.
int32_t IntelDifficultyModifier(int32_t difficulty, int32_t attackerHuman, int32_t defenderHuman,
                                int32_t attackerSystems, int32_t defenderSystems, int32_t ratioModifier);
// The grade of a roll total: 0-4 success, -1 nothing, 5-9 failure.
int32_t IntelGradeOfTotal(int32_t total);
int32_t IntelRollAttempt(int32_t empire, int32_t index);
// Loss percentage of a failure grade from the two draws (0 for 5 and 6).
int32_t IntelFailureLoss(int32_t grade, int32_t g, int32_t h);
void IntelFailure(int32_t empire, int32_t index, int32_t grade);
// The attacker's key of a failure (the victim's is one more).
uint32_t IntelFailureKey(int32_t index, int32_t grade);
// The reports of a failure: the attacker's that its agents failed, the
// victim's that it caught them.
void IntelPostFailureReports(int32_t empire, int32_t index, int32_t grade);

// 1 when the attacker is identified: the draw (0-99) is below the grade's
// threshold; always outside grades 0-4.
int32_t IntelAttackerIdentified(int32_t grade, int32_t draw);
// The empire a framing names: blamed when it is among the candidates (bit
// per empire), else INTEL_NO_EMPIRE (255 and 0xFFFF are none).
int32_t IntelFramingCulprit(int32_t blamed, uint32_t candidates);
// The player's choice of whom to blame for the attempt of target index j
// in an area: the blame dialog with the frame question; INTEL_NO_EMPIRE when
// the player chose nobody (or there is no dialog).
int32_t IntelAskBlame(int32_t attacker, int32_t victim, int32_t index, int32_t area, uint32_t candidates);
// The candidates a framing of victim by attacker may blame.
uint32_t IntelFramingCandidates(int32_t attacker, int32_t victim);

// ---------------------------------------------------------------------------
// Orders

void IntelOrderInit(void *payload);
int32_t IntelOrderMatches(const void *templatePayload, const void *payload);
int32_t IntelOrderSameAllocation(const IntelOrder_t *a, const IntelOrder_t *b);
void IntelOrderSetAreaFocus(IntelOrder_t *order, const IntelOrder_t *image);
void IntelOrderSetAllocation(IntelOrder_t *order, const IntelOrder_t *image);
void IntelOrderSetFraming(IntelOrder_t *order, const IntelOrder_t *image);
int32_t IntelRecordApplyOrder(IntelRecord_t *record, const IntelOrder_t *order);
// 1 when an order of issuer may run: allocations 0-100 summing to at most
// 100, focus values 0-3, and a framed attack only when it matches an attempt
// this machine set aside for framing in the last turn.
int32_t IntelOrderAcceptable(int32_t issuer, const IntelOrder_t *order);
// The framing attempts set aside in the last turn step.
void IntelClearFramings(void);
void IntelNoteFraming(int32_t attacker, int32_t victim, int32_t index, int32_t grade, int32_t area,
                      uint32_t candidates);

// ---------------------------------------------------------------------------
// Reports

// Takes the next ring slot of an empire: the slot written.
int32_t IntelReportAdvance(int32_t empire);
int32_t IntelReportNext(int32_t empire);
int32_t IntelReportCount(int32_t empire);
// The report in a slot, or NULL for a slot outside 0-39.
IntelReport_t *IntelReportSlot(int32_t empire, int32_t slot);
// Destroys up to n reports at random; the number destroyed.
int32_t IntelDestroyRandomReports(int32_t empire, int32_t n);

// ---------------------------------------------------------------------------
// Areas and actions

#define INTEL_SIDE_ESPIONAGE 0
#define INTEL_SIDE_SABOTAGE 1

// The actions an area and side allow at a grade (bit n: action n).
uint32_t IntelActionMask(int32_t area, int32_t side, int32_t grade);
// The bits of an area and side that name an action; a pick of another
// bit fails.
uint32_t IntelActionsNamed(int32_t area, int32_t side);
// Tries one action (bit of the area's table) at a grade: 1 when it took
// place.
typedef int32_t (*IntelActionFunc_t)(int32_t area, int32_t side, int32_t action, int32_t grade, void *userData);
// The area run: the allowed actions of the grade in random order, then the
// weaker grades up to 4. The action that took place (its bit), or -1 when
// the fallback action is to run; *gradeUsed the grade of the action.
int32_t IntelRunAreaActions(int32_t area, int32_t side, int32_t grade, IntelActionFunc_t tryAction,
                            void *userData, int32_t *gradeUsed);
// The success of an attempt in its area (Part of the turn step and of a
// framed attack): the allowed actions of the grade, the weaker grades, then
// the fallback action. Always 1.
int32_t IntelRunArea(int32_t attacker, int32_t index, int32_t grade, int32_t area);
// One action of an area's table (its bit) by attacker against victim at a
// grade: 1 when it took place. A bit that names no action gives 0.
int32_t IntelTryAction(int32_t area, int32_t side, int32_t action, int32_t attacker, int32_t victim, int32_t grade);
// The fallback action after grade 4 failed: always takes place.
void IntelFallbackAction(int32_t attacker, int32_t victim);
// Structure sets of the structure actions: 1 when the id is a member for
// side, area and grade; the number of members.
int32_t IntelStructureSetHas(int32_t side, int32_t area, int32_t grade, int32_t id);
int32_t IntelStructureSetCount(int32_t side, int32_t area, int32_t grade);
// Fills the structure sets (IntelInit and IntelLoad).
void IntelInitAreaTables(void);
// The security bonus of an empire's intelligence structures.
int32_t IntelStructureBonus(int32_t empire);
// The attempt being executed: its grade and the empire a framed attempt
// blames (INTEL_NO_EMPIRE when none).
void IntelSetAttempt(int32_t grade, int32_t framingCulprit);
int32_t IntelGetAttemptGrade(void);
int32_t IntelGetFramingCulprit(void);
// The culprit a victim's report names: the framing culprit while one is set,
// else the attacker when identified (one draw), else INTEL_NO_EMPIRE.
int32_t IntelVictimCulprit(int32_t attacker, int32_t grade);

// Population a kill takes from a system of population p at a grade; 0 when
// below 2 (nothing happens).
int32_t IntelPopulationLoss(int32_t population, int32_t grade, int32_t homeSystem);
// Credits a theft or destruction takes from a treasury at a grade.
int32_t IntelCreditsAmount(int32_t treasury, int32_t victimHuman, int32_t difficulty, int32_t grade);
// Structures a sabotage removes of the count a system has.
int32_t IntelStructuresRemoved(int32_t count, int32_t grade);

// An empire was eliminated: allocations against it move to security.
void IntelEmpireEliminated(int32_t empire);

// Area draws of the turn steps since IntelInit, per area (for the tests and
// soak runs).
int32_t IntelAreaDrawCount(int32_t area);


// ---------------------------------------------------------------------------
// Report texts and results

// Text categories: the databases "inttext0.tdb" to "inttext4.tdb" and the
// event summaries "intqueue.tdb".
#define INTEL_TEXT_BLAME 0
#define INTEL_TEXT_COMMENT 1
#define INTEL_TEXT_INTRO 2
#define INTEL_TEXT_SPECIFIC 3
#define INTEL_TEXT_TAGLINE 4
#define INTEL_TEXT_SUMMARY 5
#define INTEL_TEXT_CATEGORIES 6
#define INTEL_KEY_NONE 0xFFFFFFFFu
#define INTEL_KEY_FRAMING_NOTICE 0xFFFFFFFEu
#define INTEL_RESULT_DETAIL 0x8000u
#define INTEL_RESULT_HARMFUL_FLAG 0x40000u
#define INTEL_SUMMARY_SIZE 100
#define INTEL_ARG_SIZE 40
#define INTEL_TITLE_SIZE 20
#define INTEL_PICTURE_FORMAT "ev_spy%c.tga"
#define INTEL_SCREEN_INTEL 4

// A text cut to the destination's size (always terminated).
void IntelCopyText(char *dest, size_t size, const char *text);

// The databases of the open archive: all six around the turn step, the
// first five around one report text. A member the archive lacks stays
// unloaded (its texts are then missing).
void IntelTextLoad(void);
void IntelTextRelease(void);
void IntelTextLoadForDisplay(void);
void IntelTextReleaseForDisplay(void);
// 1 while the category's database is loaded.
int32_t IntelTextIsLoaded(int32_t category);
// The key of one matching entry (one draw among several), or
// INTEL_KEY_NONE. A missing intro text, or a missing blame text while a
// framing culprit is set, is an internal error.
uint32_t IntelTextFind(int32_t category, uint32_t key);
// The text of a found key (NULL when there is none).
const char *IntelTextGet(int32_t category, uint32_t key);

// Posts one report (its argument texts already in the owner's next record):
// the result with its summary, the ring entry and its text keys. The ring
// slot after the posted one.
int32_t IntelPostReport(int32_t owner, int32_t culprit, int32_t race, const char *title, uint32_t key,
                        const char *s1, const char *s2);
// The copies of an attacker's report for its allies.
void IntelShareWithAllies(int32_t attacker, int32_t victim, const IntelReport_t *report, const char *title,
                          uint32_t key, const char *s1, const char *s2);
// The notice to the empire a framed attempt blamed.
void IntelPostFramingNotice(int32_t blamed, int32_t victim, int32_t area);
// The text of a report as the screen shows it (screen 4: the intelligence
// screen with intro and tagline); the current screen from the view.
void IntelReportTextOn(int32_t empire, int32_t slot, int32_t screen, char *out, int32_t size);
void IntelReportText(int32_t empire, int32_t slot, char *out, int32_t size);
// 1 when a report about the race was posted in this turn step.
int32_t IntelReportPostedAbout(int32_t race);
void IntelClearPostedAbout(void);

// The result payload routines of RESULT_INTEL.
void IntelResultInit(void *payload);
int32_t IntelResultMatches(const Result_t *templateResult, const Result_t *result);
char *IntelResultText(const Result_t *result);
void IntelResultSet(Result_t *result, int32_t owner, const IntelResult_t *payload);
void IntelRegisterResults(void);
// The event report of an intelligence result: picture, title and text; 0
// when the result has none (*out emptied).
typedef struct IntelEventReport_t {
    char picture[32];
    char title[256];
    char text[4096];
} IntelEventReport_t;
int32_t IntelComposeResultReport(const Result_t *result, IntelEventReport_t *out);
void IntelShowResultReport(const Result_t *result);

// ---------------------------------------------------------------------------
// Observer views and standing

#define INTEL_VIEW_ECONOMIC 0
#define INTEL_VIEW_MILITARY 1
#define INTEL_VIEW_TECH 2
#define INTEL_VIEW_MORALE 3
void IntelViewSet(int32_t observer, int32_t group, int32_t empire, int32_t value);
// Every group of observer's view of empire refreshed from the game.
void IntelViewRefresh(int32_t observer, int32_t empire);
// The allied views of the end of the turn step.
void IntelUpdateAllyViews(void);
// -6 to 6: how empire's intelligence measures up against other's.
int32_t IntelStanding(int32_t empire, int32_t other);
// 1 when empire's average standing against the living empires is negative.
int32_t IntelIsOutmatched(int32_t empire);
