// The five major empires (ids 0 to 4): their records GEmpires, their
// presentation styles (colours, letter, font and cursor names), their
// provinces, treasuries and tallies, their relations, their trade-route
// tables, the per-turn tabulation of their resources, the turn step that
// shares knowledge between allies, elimination, the hand-over between a human
// and the computer, the saved-game blocks and the debug keys' functions.
//
// EmpireInfo_t is saved whole (block "empsInfo", five records) as the
// 444-byte image that GEmpireInfoTable describes, its province list and route
// table pointers written as 0.
//
// The styles are data: the resource builder writes "empstyle.bin" (five
// 60-byte rows, empire 0 first) and EmpireStylesLoad reads it at start-up.
// Until a load succeeds the game's default rows serve, so tools and tests
// that run without a resource archive still tell the empires apart.
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lib/containers/gdllist.h"
#include "lib/containers/hashtab.h"
#include "source/game/raceset.h"
#include "source/game/empireids.h"

#define EMPIRE_INFO_SIZE 444
#define EMPIRE_NAME_SIZE 40
#define EMPIRE_MODES 2                 // 0 projection, 1 actual
#define EMPIRE_BONUS_WORDS 13
#define EMPIRE_FIELD_BONUSES 6
#define EMPIRE_STYLE_COLOURS 11
#define EMPIRE_STYLE_NAME_SIZE 13
#define EMPIRE_FONT_FILE_NAME_SIZE 24  // the buffer EmpireGetFontFileName fills
#define EMPIRE_UNIQUE_SLOTS 40
#define EMPIRE_UNIQUE_FREE 0x7FFF      // an unused unique-structure slot
#define EMPIRE_STRUCTURE_NONE 0x7FFF
#define EMPIRE_TRADE_ROUTE_BUCKETS 63
#define EMPIRE_STYLE_FILE "empstyle.bin"
#define EMPIRE_STYLE_FILE_SIZE (MAX_EMPIRES * 60)

// relation.
#define EMPIRE_RELATION_NONE 0
#define EMPIRE_RELATION_WAR 1
#define EMPIRE_RELATION_ALLIANCE 2
#define EMPIRE_RELATION_PEACE 3

// The bonus word of a mode that every research-field bonus total gains.
#define EMPIRE_FIELD_BONUS_WORD 4
// The bonus words the system formulas fill (source/universe/solarsys.h).
#define EMPIRE_CREDIT_BONUS_WORD 0
#define EMPIRE_MORALE_BONUS_WORD 1
#define EMPIRE_KEPT_BONUS_WORD 2     // kept when the words are cleared; nothing reads it
#define EMPIRE_INDUSTRY_BONUS_WORD 3
#define EMPIRE_SECURITY_BONUS_WORD 5
#define EMPIRE_ESPIONAGE_BONUS_WORD 6
#define EMPIRE_SABOTAGE_BONUS_WORD 7
#define EMPIRE_INTEL_BONUS_WORD 8
#define EMPIRE_TRADE_BONUS_WORD 11
#define EMPIRE_GROUND_BONUS_WORD 12
// What the debug keys give.
#define EMPIRE_DEBUG_CREDITS 10000
#define EMPIRE_DEBUG_RESEARCH 1000
#define EMPIRE_REVEAL_SCAN_STRENGTH 65000
// Morale every system of an eliminated empire's people loses.
#define EMPIRE_ELIMINATION_MORALE 30
// Economy result sub-kind of a morale event.

struct TradeRoute_t;
struct FieldTable_t;

// The tallies of one economy mode.
typedef struct EmpireTally_t {
    int32_t credits;         // treasury (mode 1) or projected treasury (mode 0); may be negative
    int32_t income;          // credit income of the turn (economy); at least 1 after tabulation
    int32_t upkeep;          // the turn's costs (economy)
    int32_t shipyardSlots;   // sum of the systems' shipyard slots
    int32_t shipBuilds;      // ship builds under way (economy)
    int32_t research;        // sum of the systems' research
    int32_t population;      // sum of the systems' populations
    int32_t moraleEvents;    // morale change collected since the last tabulation
    int32_t reportValue;     // low 16 bits: the empire's morale level (economy)
    int32_t intel;           // sum of the systems' intel
    int32_t fieldBonus[EMPIRE_FIELD_BONUSES];  // research-field bonus totals
    int32_t fleetAllowance;  // fleet upkeep allowance left over (economy)
} EmpireTally_t;

typedef struct EmpireInfo_t {
    char name[EMPIRE_NAME_SIZE];
    char title[EMPIRE_NAME_SIZE];
    GdlList_t *provinceList;   // int16 system ids owned by the empire (Strategic pool)
    EmpireTally_t tally[EMPIRE_MODES];
    int16_t bonusWords[EMPIRE_MODES][EMPIRE_BONUS_WORDS];
    int32_t relation[MAX_EMPIRES];         // EMPIRE_RELATION_...
    int32_t passage[MAX_EMPIRES];          // 1: may pass through that empire's territory
    int32_t tradePermission[MAX_EMPIRES];  // 1: routes may go to that empire's systems
    int32_t nextTradeRouteId;
    HashTable_t *tradeRoutes;  // TradeRoute_t records (Strategic pool)
    RaceSet racesMet;
    int16_t uniqueStructures[EMPIRE_UNIQUE_SLOTS];  // EMPIRE_UNIQUE_FREE: free slot
    int32_t incidentFlags;   // bits of the empire-wide random events
    int32_t fleetStrength;   // stored by the actual-mode tabulation
    int32_t extraCost;       // further cost deducted from the treasury in the actual mode
} EmpireInfo_t;

// The file images: EmpireTally_t 68 bytes, EmpireInfo_t EMPIRE_INFO_SIZE
// bytes with its two pointer words 0.
extern const FieldTable_t GEmpireTallyTable;
extern const FieldTable_t GEmpireInfoTable;

#pragma pack(push, 4)

// The presentation of one empire: eleven colours (R, G, B), its cursor file,
// its one-letter file code and the name part of its font files.
typedef struct EmpireStyle_t {
    uint8_t colour0[3];
    char cursorFileName[EMPIRE_STYLE_NAME_SIZE];
    uint8_t colour1[3];
    char letter;
    char fontName[EMPIRE_STYLE_NAME_SIZE];
    uint8_t colour2[3];
    uint8_t colour3[3];
    uint8_t colour4[3];
    uint8_t colour5[3];
    uint8_t colour6[3];
    uint8_t colour7[3];
    uint8_t colour8[3];
    uint8_t colour9[3];
    uint8_t colour10[3];
} EmpireStyle_t;

#pragma pack(pop)

static_assert(sizeof(EmpireStyle_t) == 60, "EmpireStyle_t is 60 bytes");
static_assert(offsetof(EmpireStyle_t, cursorFileName) == 3);
static_assert(offsetof(EmpireStyle_t, colour1) == 16);
static_assert(offsetof(EmpireStyle_t, letter) == 19);
static_assert(offsetof(EmpireStyle_t, fontName) == 20);
static_assert(offsetof(EmpireStyle_t, colour2) == 33);
static_assert(offsetof(EmpireStyle_t, colour3) == 36);
static_assert(offsetof(EmpireStyle_t, colour4) == 39);
static_assert(offsetof(EmpireStyle_t, colour5) == 42);
static_assert(offsetof(EmpireStyle_t, colour6) == 45);
static_assert(offsetof(EmpireStyle_t, colour7) == 48);
static_assert(offsetof(EmpireStyle_t, colour8) == 51);
static_assert(offsetof(EmpireStyle_t, colour9) == 54);
static_assert(offsetof(EmpireStyle_t, colour10) == 57);
static_assert(EMPIRE_STYLE_FILE_SIZE == MAX_EMPIRES * sizeof(EmpireStyle_t));

extern EmpireInfo_t GEmpires[MAX_EMPIRES];

// ---------------------------------------------------------------------------
// Styles

// Reads the five style rows from the resource archive member fileName
// (exactly EMPIRE_STYLE_FILE_SIZE bytes). 1 when read; 0 (the rows in use
// stay) when the archive has no such member or it has another size.
int32_t EmpireStylesLoad(const char *fileName);
// Puts the game's default rows back (as before any load).
void EmpireStylesReset(void);
// The style row of an empire 0-4, NULL for any other id.
const EmpireStyle_t *EmpireGetStyle(int32_t empireId);

// The one-letter file code ("KVPDS" in empire order).
char EmpireGetLetter(int32_t empireId);
// Writes "<font name part><pointSize>.fnt" into buffer (at least
// EMPIRE_FONT_FILE_NAME_SIZE bytes); ids above 4 use the player's empire.
void EmpireGetFontFileName(int32_t empireId, char *buffer, int32_t pointSize);
// Colour n (0-10) of the empire's style packed as 0x00BBGGRR. Ids above 4
// assert ("empireId < MAX_EMPIRES") unless they are the player's empire;
// colour 10 asserts for every id above 4; colours 5 to 9 are not checked.
uint32_t EmpireGetPaletteColor(int32_t empireId, int32_t colour);
uint32_t EmpireGetPaletteColor0(int32_t empireId);
uint32_t EmpireGetPaletteColor1(int32_t empireId);
uint32_t EmpireGetPaletteColor2(int32_t empireId);
uint32_t EmpireGetPaletteColor3(int32_t empireId);
uint32_t EmpireGetPaletteColor4(int32_t empireId);
uint32_t EmpireGetPaletteColor5(int32_t empireId);
uint32_t EmpireGetPaletteColor6(int32_t empireId);
uint32_t EmpireGetPaletteColor7(int32_t empireId);
uint32_t EmpireGetPaletteColor8(int32_t empireId);
uint32_t EmpireGetPaletteColor9(int32_t empireId);
uint32_t EmpireGetPaletteColor10(int32_t empireId);
// Colour 2 as three separate bytes.
void EmpireGetPaletteColor2Components(int32_t empireId, uint8_t *red, uint8_t *green, uint8_t *blue);
// Colours 3 and 4 in the display's pixel format.
uint32_t EmpireGetPaletteColor3Display(int32_t empireId);
uint32_t EmpireGetPaletteColor4Display(int32_t empireId);

// ---------------------------------------------------------------------------
// Records

// The record for a new game: zeroed, a new route table and province list,
// the home system (GRaceHomeSystem) added, every unique slot free, relation
// 0, passage 1 and trade permission 1 for empire 2 (0 for the others) towards
// every empire, name and title from the dictionary; the player's empire
// loads its fonts in its text colour. Ids above 4 assert ("Illegal id").
void EmpireInit(int32_t empireId);

// The display name of a race (empires, minor races and monsters).
const char *EmpireGetRaceName(int32_t raceId);
// The race's level in research field 0-6.
int32_t EmpireGetResearchLevel(int32_t raceId, int32_t field);

// Credits (the actual-mode treasury).
int32_t EmpireGetCredits(int32_t empireId);
// 1 when id < 5 and the treasury is negative.
int32_t EmpireIsInDebt(int32_t empireId);
// Adds amount (negative: takes) to the treasury; nothing for ids above 4.
void EmpireAddCredits(int32_t empireId, int32_t amount);
// 0 when amount is 0 or larger than the treasury, else subtracts it and 1.
int32_t EmpireSpendCredits(int32_t empireId, int32_t amount);
// 0 when amount is 0 or larger than the giver's treasury, else moves it and 1.
int32_t EmpireTransferCredits(int32_t receiverId, int32_t giverId, int32_t amount);

// Unique structures: the first free slot takes the id (nothing when all 40
// are used); removing frees the first slot holding it.
void EmpireAddUniqueStructure(int32_t empireId, int32_t structureId);
void EmpireRemoveUniqueStructure(int32_t empireId, int32_t structureId);
int32_t EmpireHasUniqueStructure(int32_t empireId, int32_t structureId);

// The empire-specific structures: its basic shipyard (15 for other ids), its
// martial-law structure (0x7FFF after the assertion "id < MAX_EMPIRES" for
// other ids), that structure's name (NULL when it has none) and the turns of
// a martial-law order (other ids assert "Shouldn't be processing an unrest
// orders in this system\n" and get 0).
int32_t EmpireGetShipyardStructureId(int32_t empireId);
// The lowest structure id in the empire's set of available structures
// (research) whose record has the build type and a tech level above 0;
// EMPIRE_STRUCTURE_NONE when none (and for an id above 4 or without research).
int32_t EmpireFindAvailableStructureByBuildType(int32_t empireId, int32_t buildType);
int32_t EmpireGetUnrestStructureId(int32_t empireId);
const char *EmpireGetUnrestStructureName(int32_t empireId);
int32_t EmpireGetUnrestOrderTurns(int32_t empireId);

// Adds the morale event's value for the empire to its actual-mode
// moraleEvents and posts an economy result about it (sub-kind 62, visible to
// the empire; payload: the event, the system id or -1 and the other race or
// 255). Ignored for ids above 4.
void EmpireApplyMoraleEvent(int32_t empireId, int32_t moraleEvent, int32_t systemId, int32_t otherRace);
// The offender offends a race: nothing when the race is a human-played
// empire; otherwise its computer player's attitude towards the offender
// falls by EMPIRE_OFFENCE_ATTITUDE_LOSS (from the lowest value of attitude
// level 5 to that of level 1).
#define EMPIRE_OFFENCE_ATTITUDE_LOSS 400
void EmpireOffendRace(int32_t offender, int32_t offendedRace);

// ---------------------------------------------------------------------------
// Systems and control

// The empire takes a system: explored by it, its sector explored and held,
// the empire's routes ending there unassigned, the id appended to the
// province list (once); a human-played empire runs it (controlKind 2) with a
// production queue holding its current build.
void EmpireAddSystem(int32_t empireId, int16_t systemId);
// The empire loses a system: its routes from there deleted, every route to
// there unassigned in its owner's table, the id taken off the province list.
// Returns the number of systems left; when none is left the empire is
// eliminated and that result (0) is returned.
int32_t EmpireRemoveSystem(int32_t empireId, int16_t systemId);
// Every trade route of any owner that ends at the system is unassigned.
void EmpireUnassignRoutesTo(int16_t systemId);
// Every system of the empire becomes explored by the race (and gets its map
// label while a game is in progress).
void EmpireRevealSystemsTo(int32_t empireId, int32_t raceId);
// The number of systems the empire holds (0 without a list).
int32_t EmpireGetSystemCount(int32_t empireId);
// The empire leaves the game: its pending orders killed, its controller
// dropped (a human's bit moves from humanMask to lostMask, a computer's agent
// is destroyed), every system its people inhabit loses
// EMPIRE_ELIMINATION_MORALE morale, and the race eliminated. Returns 0.
int32_t EmpireEliminate(int32_t empireId);
// A multiplayer player left: the computer plays the empire from now on.
void EmpireHandToAI(int32_t empireId);
// A player takes the empire over from the computer.
void EmpireHandToPlayer(int32_t empireId);
// Every system of a human-played empire gets a production queue holding its
// current build when it has none.
void EmpireUpdateProductionQueues(int32_t empireId);

// ---------------------------------------------------------------------------
// Trade routes (records in source/game/trade.h)

// A new route from the source (destination or -1); its key is listed at the
// source and the destination. Returns the key (-1 for an id above 4).
int32_t EmpireCreateTradeRoute(int32_t empireId, int16_t source, int16_t destination);
// The route, NULL when none.
TradeRoute_t *EmpireGetTradeRoute(int32_t empireId, int32_t key);
// Destination -1 unassigns and gives 1 (also when there is no such route);
// otherwise 1 when the route exists and may go there (the old destination
// drops the key, the new one receives it), else 0.
int32_t EmpireAssignTradeRoute(int32_t empireId, int32_t key, int16_t destination);
// The destination drops the key and becomes -1 (nothing when unassigned).
void EmpireUnassignTradeRoute(int32_t empireId, int32_t key);
// Removes the route from the table and both systems' lists; 0 when there is
// no such route.
int32_t EmpireDeleteTradeRoute(int32_t empireId, int32_t key);
// Unassigns every route of the empire whose destination is owned by the
// race, or has no empire owner and is inhabited by it.
void EmpireDetachTradeRoutesFrom(int32_t empireId, int32_t raceId);
// The number of routes in the empire's table.
int32_t EmpireGetTradeRouteCount(int32_t empireId);

// ---------------------------------------------------------------------------
// Turn steps

// Before a mode is recomputed: the empire's bonus words of the mode become 0,
// but word 2, which keeps its value.
void EmpireClearOutputSums(int32_t empireId, int32_t mode);
// Recomputes the empire's tallies of mode 0 (projection) or 1 (actual) from
// its systems; in mode 1 a computer-played empire also gets the difficulty
// bonus. An id above 4 asserts ("empireId < MAX_EMPIRES") unless it is the
// player's.
void EmpireTabulateResources(int32_t empireId, int32_t mode);
// Allies share their explored sectors and systems; peace partners share
// their sectors, and their systems too under a friendship or affiliation.
void EmpireTurnExpose(void);
// Frees the empire's trade-route table and province list, each when present
// (game end).
void EmpireFreeLists(int32_t empireId);

// ---------------------------------------------------------------------------
// Saved game (the archive open at the time)

// "empsInfo" (the five records, pointer words 0), then "provInfo<id>" for
// each empire, then "trdeInfo<id>" with its ".cnt" block for each empire.
// 1, or 0 when a block could not be written.
int32_t EmpLoadSaveWrite(void);
// Reads the blocks back: the records, then each province list rebuilt
// through EmpireAddSystem, then each route table. 1, or 0 for a damaged
// saved game.
int32_t EmpLoadSaveRead(void);

// ---------------------------------------------------------------------------
// Debug keys

// 1000 points to each of the seven research fields of the race's record.
void EmpireDebugAddResearch(int32_t raceId);
// 10000 credits to the treasury.
void EmpireDebugAddCredits(int32_t empireId);
// Flips the whole-map reveal (debug flags bit value 1) and refreshes the
// galaxy screen.
void EmpireDebugToggleRevealMap(void);
// Flips the reveal-all view (debug flags bit value 2), saving or restoring
// the exploration state.
void EmpireDebugToggleRevealAll(void);
// Saves every system's explored-by byte and every sector's scanned set and
// scan strengths, then reveals everything to the player.
void EmpireDebugRevealAll(void);
// Puts the saved exploration state back.
void EmpireDebugRestoreExploration(void);
// (Re)allocates the save buffers for the galaxy's sizes.
void EmpireDebugAllocRevealBuffers(void);
void EmpireDebugFreeRevealBuffers(void);
