// The economy's results: every outcome the economy reports is a result of
// class RESULT_ECONOMY with a 16-byte EconResult_t payload, registered with
// the result list (EconomyRegisterOrderTypes, economy.h).
//
// Here stand the payload with its fresh form, the template comparison, the
// helpers that post a result, the detail codes and event flags the economy
// and the random events post, the one-line text of a result (the summary and
// event lists), the text of a morale event, and the event report of a
// flagged result: a picture, a title and a text composed from the result and
// handed to the random events' report dialog.
//
// Texts are dictionary words filled by the positional formatter; what they
// name (systems, structures, races, sectors) is read from the game as it
// stands when the text is made. A text never draws from the game's random
// sequence: the few choices a report makes come from the presentation
// generator.
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "source/game/turn/results.h"

// Detail codes (detail = code << RESULT_DETAIL_SHIFT) of the economy's
// results; the payload words each carries stand beside it.
#define ECON_RESULT_BUILT 1              // a finished build or upgrade, the order attached; value: a new ship's id
#define ECON_RESULT_TRANSFER 1           // a credit transfer done, the order attached
#define ECON_RESULT_SYSTEM_LOST 5        // systemId
#define ECON_RESULT_ENERGY_NEGATIVE 13   // systemId
#define ECON_RESULT_STARVATION 15        // systemId, value2: the population change
#define ECON_RESULT_NO_SHIPYARD_SLOT 16  // systemId
#define ECON_RESULT_RIOT_HALT 22         // systemId: production halted
#define ECON_RESULT_MARTIAL_LAW 23       // systemId
#define ECON_RESULT_RIOT_CREDITS 24      // systemId: the system's credits lost
#define ECON_RESULT_UNREST_QUELLED 25    // systemId
#define ECON_RESULT_MARTIAL_LAW_ENDS 26  // systemId
#define ECON_RESULT_RIOT_MORALE 27       // systemId: morale -5
#define ECON_RESULT_TRADE_ROUTE 34       // systemId: a trade route added
#define ECON_RESULT_DEBT 37              // the empire is in debt
#define ECON_RESULT_STRUCTURE_LOST 53    // value: structure id, systemId
#define ECON_RESULT_RIOT_DEATHS 54       // value: the population lost (5 percent), systemId
#define ECON_RESULT_RIOT_MASSACRE 55     // value: the population lost (10 percent), systemId
#define ECON_RESULT_INDEPENDENCE 56      // systemId
#define ECON_RESULT_CELEBRATE_BUILD 57   // value: the points, systemId
#define ECON_RESULT_CELEBRATE_GROWTH 58  // value: the population gained, systemId
#define ECON_RESULT_CELEBRATE_BUILT 59   // value: structure id, systemId
#define ECON_RESULT_CELEBRATE_MORALE 60  // systemId
#define ECON_RESULT_CELEBRATE_CREDITS 61 // value: credits, systemId
#define ECON_RESULT_MORALE_EVENT 62      // kind: the event, systemId, value2: the other race, 255 or a battle's sector
#define ECON_RESULT_ENERGY_DAMAGE 63     // value: structures damaged, systemId, value2: non-zero for one
#define ECON_RESULT_MONSTER_ATTACK 64    // value: the monster race, systemId, value2: the population lost
#define ECON_RESULT_INCIDENT 65          // value: the other race: an incident that hurt relations
#define ECON_RESULT_DISASTER 66          // value: structures lost, systemId, value2: the population lost
#define ECON_RESULT_INCIDENT_EASED 69    // value: the other race: an incident that warmed relations
#define ECON_RESULT_RACE_ELIMINATED 73   // value: the race
#define ECON_RESULT_ENERGY_SHORTAGE 74   // value: structure id or STRUCTURE_ID_NONE, systemId, value2: switched off

// Event flags (the result's flags word, one value each): the event reports
// shown at the end of a turn. The random events post most of them with the
// race concerned, value the second value, systemId and value2 the amount.
#define ECON_RESULT_FLAG_TRADE_STOP 0x1u
#define ECON_RESULT_FLAG_MOVEMENT_STOP 0x2u
#define ECON_RESULT_FLAG_DISASTER 0x4u          // also a monster's attack (detail 64)
#define ECON_RESULT_FLAG_TRADE_RESUMES 0x8u
#define ECON_RESULT_FLAG_MOVEMENT_RESUMES 0x10u // also a race eliminated (detail 73)
#define ECON_RESULT_FLAG_FLEET_DAMAGE 0x20u     // value2: the sector index
#define ECON_RESULT_FLAG_POWER_DAMAGE 0x80u     // value2: energy structures damaged
#define ECON_RESULT_FLAG_ACCIDENT 0x200u        // value: the field, value2: points lost
#define ECON_RESULT_FLAG_RECORDS_LOST 0x400u    // value: the field, value2: points lost
#define ECON_RESULT_FLAG_WINDFALL 0x2000u       // value2: credits
#define ECON_RESULT_FLAG_THEFT 0x4000u          // value2: credits
#define ECON_RESULT_FLAG_INCIDENT 0x10000u
#define ECON_RESULT_FLAG_WRECKED 0x200000u      // value: structure id
#define ECON_RESULT_FLAG_BOOM 0x400000u         // value2: the population gained
#define ECON_RESULT_FLAG_SICKNESS 0x800000u     // value2: the population lost
#define ECON_RESULT_FLAG_REBELLION 0x1000000u
#define ECON_RESULT_FLAG_PLAGUE 0x2000000u      // value: the plague (0-8), value2: the population lost
#define ECON_RESULT_FLAG_NOVA 0x4000000u
#define ECON_RESULT_FLAG_CLIMATE 0x20000000u    // value: the planet's index
#define ECON_RESULT_FLAG_CLIMATE_BACK 0x40000000u
// Celebrations, riots, morale events and the energy shortage.
#define ECON_RESULT_FLAG_SHORTAGE 0x80000000u
#define ECON_RESULT_FLAG_SYSTEM_NEWS 0x80000000u

#define ECON_RESULT_NO_VALUE (-2)
#define ECON_RESULT_NO_SYSTEM (-1)

#pragma pack(push, 4)
// The payload of an economy result; saved with the result.
typedef struct EconResult_t {
    int32_t kind;        // morale event of detail 62; otherwise what the maker sets
    int32_t value;       // ECON_RESULT_NO_VALUE fresh
    int16_t systemId;    // ECON_RESULT_NO_SYSTEM fresh
    uint8_t pad10[2];
    int32_t value2;
} EconResult_t;
#pragma pack(pop)
static_assert(sizeof(EconResult_t) == RESULT_ECONOMY_SIZE, "EconResult_t is 16 bytes");
static_assert(offsetof(EconResult_t, value) == 4);
static_assert(offsetof(EconResult_t, systemId) == 8);
static_assert(offsetof(EconResult_t, value2) == 12);

// A fresh payload: kind 0, value -2, system -1, value2 0.
void EconomyResultInit(void *payload);
// The class's template comparison: 1 when neither result has an order, or
// both have and the template's order payload matches the other's
// (EconomyOrderMatches), else 0.
int32_t EconomyResultPayloadEqual(const Result_t *a, const Result_t *b);
// Registers the class's routines with the result list.
void EconomyResultRegister(void);
// Posts an economy result for the empire (visible to it alone) about the
// system, with the detail code, flags and payload words; returns its payload
// (in the list), NULL when none could be made.
EconResult_t *EconomyPostResult(int32_t empire, int32_t detailCode, uint32_t flags, int16_t systemId, int32_t value,
                                int32_t value2);
// The same, visible to the empires of the mask as well.
EconResult_t *EconomyPostResultSeenBy(uint8_t alsoVisibleTo, int32_t empire, int32_t detailCode, uint32_t flags,
                                      int16_t systemId, int32_t value, int32_t value2);
// The same, with a copy of the order that caused it attached.
EconResult_t *EconomyPostOrderResult(const Order_t *order, int32_t empire, int32_t detailCode, uint32_t flags,
                                     int16_t systemId, int32_t value, int32_t value2);

// The one-line text of a result (the class's display text): a new string
// (MemoryFree), NULL when the result has none. By the detail code first: a
// finished order by its order's kind, the system events of the codes above
// and a morale event; then by the flags.
char *EconomyResultText(const Result_t *result);
// The text of a morale event result (detail 62): the event's text for the
// result's empire, naming the battle's sector (events 1-6: the sector index
// in value2), the other empire (0), the other race (7, 10, 17-22) or the
// system (8, 9, 11-16); a new string (MemoryFree), NULL for another event.
char *MoraleEventResultText(const Result_t *result);

// The pictures of the event reports (the archive's members; the builder
// refuses an archive that lacks one).
#define ECON_PICTURE_GALAXY "ev_gpl.tga"   // trade lanes, windfalls and thefts
#define ECON_PICTURE_STORM "ev_sd.tga"     // storms, plagues, a star's death
#define ECON_PICTURE_PLANET "ev_pd.tga"    // disasters, sickness, rebellion
#define ECON_PICTURE_FLEET "ev_shp.tga"    // a fleet struck
#define ECON_PICTURE_WORLD "ev_shp1.tga"   // booms and climate shifts
#define ECON_PICTURE_SPY_FORMAT "ev_spy%c.tga"   // the empire's letter: its incidents
#define ECON_PICTURE_EMBLEM_FORMAT "ev_%cicn.tga"  // the empire's letter: its fall
#define ECON_PICTURE_STRUCTURE_FORMAT "%s_b.tga"  // a structure's picture stem
#define ECON_PICTURE_STRUCTURE_STEM_NONE "Gsp4"   // a shortage that names no structure
inline constexpr const char *EconReportPictures[] = {ECON_PICTURE_GALAXY, ECON_PICTURE_STORM, ECON_PICTURE_PLANET,
                                                     ECON_PICTURE_FLEET, ECON_PICTURE_WORLD};
inline constexpr const char *EconReportEmpirePictureFormats[] = {ECON_PICTURE_SPY_FORMAT,
                                                                 ECON_PICTURE_EMBLEM_FORMAT};

#define ECON_REPORT_PICTURE_SIZE 32
#define ECON_REPORT_TITLE_SIZE 256
#define ECON_REPORT_TEXT_SIZE 2048

// An event report as the dialog shows it.
typedef struct EconReport_t {
    char picture[ECON_REPORT_PICTURE_SIZE];  // an archive member
    char title[ECON_REPORT_TITLE_SIZE];      // may be empty
    char text[ECON_REPORT_TEXT_SIZE];
} EconReport_t;

// Composes the event report of a result by its flags: 1 with *out filled,
// 0 (and *out emptied) when the flags have no report or the report's
// condition fails. A title that names a system or an empire starts with an
// upper-case letter. Draws only the presentation generator (a diplomatic
// incident of our own picks one of five texts).
int32_t EconomyComposeReport(const Result_t *result, EconReport_t *out);
// Shows the event report of a result (the turn's report list calls it for
// economy results): the composed report, handed to the report dialog
// (IncidentShowReportDialog); nothing when there is none.
void EconomyReportEvent(const Result_t *result);
