// Technology results, the research order and the player's previous-turn
// result log.
//
// The result log is a list of result copies: the player's results of the
// last processed turn, kept in the game record's place for them until the
// next turn's results are cleared. It is complete.
//
// The research order (ORDER_TECH, payload TechOrder_t: an empire's shares of
// its research output for fields 0-5) is complete, with its payload
// routines for the order list (registered by EconomyRegisterOrderTypes).
//
// A tech result is filled by TechResultSet; its text names the race and the
// tech, and its report (picture, title and text) names the structures and
// ship classes the tech brings the race.
//
// The structures a tech makes available (TechResultAddStructures) follow
// the structure database: a new structure replaces the one it supersedes,
// and an empire keeps the structures of its keep set.
//
// Ship classes: every race in the game has a pending list (its classes not
// yet buildable) and a buildable list, both in ascending class id, each
// entry a copy of the class's tech record (ShipTechRecord_t, shipclass.h).
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lib/containers/gdllist.h"
#include "source/game/building/edifformat.h"
#include "source/game/tech/techformat.h"
#include "source/game/turn/results.h"

typedef GdlList_t ResultLog_t;

#define TECH_ORDER_SHARES 6
#define TECH_ORDER_ANY_SHARE (-1)   // a template whose first share is -1 matches any order
#define TECH_RESULT_DETAIL 0x8000u  // sub-kind 1
#define TECH_RESULT_FLAGS 2048u
#define TECH_RESULT_TEXT_SIZE 40
#define TECH_RESULT_REPORT_LIMIT 15  // structures, and classes, one report may name
#define TECH_REPORT_PICTURE_SIZE 16
#define TECH_REPORT_TITLE_SIZE 128
#define TECH_REPORT_TEXT_SIZE 2048
#define TECH_SHIP_NO_CLASS (-1)

#pragma pack(push, 4)
// The payload of a research order: the percentage of the empire's research
// output given to each of the fields 0-5.
typedef struct TechOrder_t {
    int16_t shares[TECH_ORDER_SHARES];
} TechOrder_t;
// The payload of a tech result.
typedef struct TechResult_t {
    char text[TECH_RESULT_TEXT_SIZE];   // the tech's name or the future-level text
    int16_t race;                       // the empire that reached it
    int16_t field;                      // 0-5, or 6 for a future level
} TechResult_t;
#pragma pack(pop)
static_assert(sizeof(TechOrder_t) == 12, "TechOrder_t is 12 bytes");
static_assert(offsetof(TechOrder_t, shares) == 0);
static_assert(sizeof(TechResult_t) == 44, "TechResult_t is 44 bytes");
static_assert(offsetof(TechResult_t, race) == 40);
static_assert(offsetof(TechResult_t, field) == 42);

// The research order's payload routines: a new payload is all zero; a
// template whose first share is -1 matches any payload, else one with the
// same six shares; two orders differ when their empire, type or any share
// differs.
void TechResultOrderAlloc(void *payload);
int32_t TechResultOrderEqual(const void *templatePayload, const void *payload);
int32_t TechResultOrderDiffers(const Order_t *templateOrder, const Order_t *order);
// The payload (asserts "order->typeId == ORDER_TECH").
TechOrder_t *TechOrderData(Order_t *order);
// Six 32-bit values stored as the order's six 16-bit shares.
void TechResultSetOrderShares(Order_t *order, const int32_t values[TECH_ORDER_SHARES]);
// Six 32-bit values stored as six 16-bit shares into out.
void TechResultGetShares(int16_t out[TECH_ORDER_SHARES], const int32_t values[TECH_ORDER_SHARES]);

// Fills a new result of class RESULT_TECH: detail TECH_RESULT_DETAIL, race
// and visibility the empire's, flags TECH_RESULT_FLAGS, the text (cut to 39
// bytes) and the field.
void TechResultSet(Result_t *result, int32_t race, const char *text, int32_t field);
// A zeroed payload (the result class's allocation routine).
void TechResultAlloc(void *payload);
// Registers the tech results' routines (the payload's allocation and the
// text) with the result list; once at program start, beside the economy's.
void TechResultRegister(void);
// For a tech result (detail TECH_RESULT_DETAIL): a new text (MemoryFree),
// dictionary word 1019 formatted with the race's name and the payload's
// text; NULL for anything else.
char *TechResultText(const Result_t *result);
// The picture and the dictionary word of research field 0-6 (6: the
// combined field) in the event reports; NULL for another value.
#define TECH_FIELD_WORDS 7
const char *TechFieldPicture(int32_t field);
const char *TechFieldWord(int32_t field);

// Adds to the set the structures the tech of field 0-6 and level 0-10 makes
// available to the race (nothing for other values): every structure of that
// field and level, in file order, but those that exclude the race when it
// is an empire. A structure that replaces another takes that one out of the
// set; an empire that keeps the replaced structure (its keep set) loses the
// first structure down the replaced one's own chain that it does not keep,
// and nothing when the chain ends first.
void TechResultAddStructures(int32_t race, int32_t field, int32_t level, uint32_t *structureSet);
// The structures the tech brings the race, at most max 176-byte records
// copied into out; the count (which may be above max). Every structure of
// the tech's field and level in file order, but a minor race's own
// buildings and those that exclude the race; when the level is the race's
// level in field 6, those of field 6 at that level follow under the same
// rule.
int32_t TechResultNewStructures(int32_t race, const TechTreeRecord_t *tech, StructureDef_t *out, int32_t max);
// The race's pending ship classes that have become buildable move to the
// end of its buildable list; one that replaces another class takes that
// class out of the buildable list.
void TechResultUpdateShips(int32_t race);
// The ship classes that the tech brings the race: every class of the race
// whose six required levels the race has reached and whose required level
// in the tech's field is the tech's level, in class order, at most max
// class records copied into out; the count.
int32_t TechResultNewShipClasses(int32_t race, const void *techRecord, struct ShipClassRecord_t *out, int32_t max);
// The race's buildable list of ShipTechRecord_t (NULL when it has none) and
// the first class on it of the given role, TECH_SHIP_NO_CLASS when none.
GdlList_t *TechResultBuildableShips(int32_t race);
int32_t TechResultShipOfRole(int32_t race, int32_t role);

// The report of a tech result, as the event report dialog shows it.
typedef struct TechReport_t {
    char picture[TECH_REPORT_PICTURE_SIZE];   // the field's picture
    char title[TECH_REPORT_TITLE_SIZE];
    char text[TECH_REPORT_TEXT_SIZE];
} TechReport_t;
// Fills the report of a tech result: the field's picture; as title word
// 488 formatted with the empire's short name and the payload's text, upper
// case; as text the tech's description followed by word 32 and the names
// of the structures and classes it brings (a future level: word 511 with
// the race's name). More than TECH_RESULT_REPORT_LIMIT structures or
// classes end the program. 1, or 0 for anything but a tech result.
int32_t TechResultComposeReport(const Result_t *result, TechReport_t *out);
// Shows the report pop-up of a tech result in the event report dialog.
void TechResultShowReport(const Result_t *result);
// The empire's ships and starbases of the class that the new class record
// replaces are refitted to it. Not built yet: nothing.
void TechResultRefitShips(int32_t empire, const void *classRecord);

// A new empty log.
ResultLog_t *ResultLogCreate(void);
// Appends a copy of the result (ResultsDuplicate).
void ResultLogAppend(ResultLog_t *log, const Result_t *result);
// Frees every copy and empties the log; nothing for a NULL log.
void ResultLogClear(ResultLog_t *log);
// Frees the copies and the log; nothing for a NULL log.
void ResultLogFree(ResultLog_t *log);
// The n-th result counted from 1, NULL past the end (or for n below 1).
Result_t *ResultLogGetNth(const ResultLog_t *log, int32_t n);
// The number of results in the log (0 for a NULL log).
int32_t ResultLogGetCount(const ResultLog_t *log);

// The previous-turn result log of the running game (the game record keeps a
// pointer slot of 0 for it); NULL when none. The game lifecycle sets it.
ResultLog_t *ResultLogGetPlayerLog(void);
void ResultLogSetPlayerLog(ResultLog_t *log);

// The ship-class lists of every race in the game: built at a new game and
// after loading (every class pending, then updated), freed at game end.
void TechResultBuildShipLists(void);
void TechResultFreeShipLists(void);
