// The economy's results: the payload, the posting helpers, the texts and
// the event reports.
#include "source/game/economy/econresult.h"

#include <cstdio>
#include <cstring>

#include "lexwords.h"
#include "lib/containers/gdllist.h"
#include "source/game/building/edifice.h"
#include "source/game/economy/economy.h"
#include "source/game/economy/morale.h"
#include "source/game/empire.h"
#include "source/game/empireids.h"
#include "source/game/gameinfo.h"
#include "source/game/incident.h"
#include "source/game/military/shipclass.h"
#include "source/game/race.h"
#include "source/game/ship.h"
#include "source/game/tech/techresult.h"
#include "source/game/view.h"
#include "source/lexicon/dchar.h"
#include "source/lexicon/lexicon.h"
#include "source/system/memory.h"
#include "source/universe/galaxy.h"
#include "source/universe/sector.h"
#include "source/universe/solarsys.h"
#include "source/universe/sysquery.h"
#include "source/util/random.h"

// Posts what happened in the economy as results and later turns them into words for the player.
// The posting helpers all end in _EconPost, which sets who sees the result, its detail code, flags
// and payload before adding it to the list. EconomyResultText, hooked in by EconomyResultRegister,
// makes the one-line text, choosing by detail code first and by flags last. EconomyReportEvent
// goes by flags instead and fills a picture, title and text for a dialog. Both read the live game
// state when called, so a name can be missing if its subject has gone.
void EconomyResultInit(void *payload)
{
    EconResult_t *data = (EconResult_t *)payload;
    std::memset(data, 0, sizeof(*data));
    // Zero is a valid system index, so "none" needs its own marks here; value2 and kind stay 0.
    data->value = ECON_RESULT_NO_VALUE;
    data->systemId = ECON_RESULT_NO_SYSTEM;
}

// Compares the attached orders, not the payloads of the results. Two results without an order are
// equal, one with and one without are not. The order of a acts as the template, so its wildcards
// match anything and swapping the arguments can change the answer.
int32_t EconomyResultPayloadEqual(const Result_t *a, const Result_t *b)
{
    if (a->order == NULL && b->order == NULL)
        return 1;
    if (a->order == NULL || b->order == NULL || a->order->data == NULL || b->order->data == NULL)
        return 0;
    return EconomyOrderMatches(a->order->data, b->order->data) != 0;
}

void EconomyResultRegister(void)
{
    ResultClassFuncs_t funcs;
    std::memset(&funcs, 0, sizeof(funcs));
    funcs.init = EconomyResultInit;
    funcs.compare = EconomyResultPayloadEqual;
    funcs.text = EconomyResultText;
    ResultsSetClassFuncs(RESULT_ECONOMY, &funcs);
}

// Shared body of the three posting helpers. It does not set kind, which the morale and payment
// texts read; a poster can write it through the returned payload. Returns NULL when no result
// could be made.
static EconResult_t *_EconPost(const Order_t *order, uint8_t alsoVisibleTo, int32_t empire, int32_t detailCode,
                               uint32_t flags, int16_t systemId, int32_t value, int32_t value2)
{
    Result_t *result = ResultsNew(RESULT_ECONOMY, order);
    if (result == NULL)
        return NULL;
    result->race = (uint16_t)empire;
    // Empire 2 gives the bit 1 << 2 = 4. An id outside the empires, such as a minor race, gets no
    // bit of its own, and the shift stays within the 8-bit mask.
    if (empire >= 0 && empire < MAX_EMPIRES)
        result->visibleMask = (uint8_t)(1u << empire);
    // alsoVisibleTo is a mask, not an empire number: 0x01 added to empire 2's bit 4 gives 5, so
    // empires 0 and 2 both see the result.
    result->visibleMask |= alsoVisibleTo;
    result->subjectId = systemId;
    // _EconCode undoes this shift and keeps 8 bits, so a detail code has to lie within 0 to 255 to
    // be read back unchanged.
    ResultsSetDetail(result, (uint32_t)detailCode << RESULT_DETAIL_SHIFT);
    if (flags != 0)
        ResultsSetFlags(result, flags);
    EconResult_t *data = (EconResult_t *)result->data;
    // The size is tested because the three writes need a whole EconResult_t behind the pointer.
    if (data != NULL && result->size >= sizeof(EconResult_t)) {
        data->value = value;
        data->systemId = systemId;
        data->value2 = value2;
    }
    ResultsAdd(result);
    return data;
}

EconResult_t *EconomyPostResult(int32_t empire, int32_t detailCode, uint32_t flags, int16_t systemId, int32_t value,
                                int32_t value2)
{
    return _EconPost(NULL, 0, empire, detailCode, flags, systemId, value, value2);
}

EconResult_t *EconomyPostResultSeenBy(uint8_t alsoVisibleTo, int32_t empire, int32_t detailCode, uint32_t flags,
                                      int16_t systemId, int32_t value, int32_t value2)
{
    return _EconPost(NULL, alsoVisibleTo, empire, detailCode, flags, systemId, value, value2);
}

// Needed for ECON_RESULT_BUILT: the text of that code is made from the attached order, and without
// one _EconOrderText gives none.
EconResult_t *EconomyPostOrderResult(const Order_t *order, int32_t empire, int32_t detailCode, uint32_t flags,
                                     int16_t systemId, int32_t value, int32_t value2)
{
    return _EconPost(order, 0, empire, detailCode, flags, systemId, value, value2);
}

// ---------------------------------------------------------------------------
// What the texts name. Every lookup stands up to a result that names
// something the game no longer has (or never had): the name is then left out.

// The kinds of an attached economy order that finished orders name besides
// builds and upgrades.
#define _ECON_ORDER_PLANET 5
#define _ECON_ORDER_TRANSFER_EMPIRE 9
#define _ECON_ORDER_PAYMENT_FAVOUR 10
#define _ECON_ORDER_PAYMENT_TRIBUTE 11
#define _ECON_ORDER_SYSTEM 12
// Compared with the buildType of the attached order, whereas the kinds above are compared with its
// typeId.
#define _ECON_BUILD_STRUCTURE 1
#define _ECON_BUILD_SHIP 3
#define _ECON_RACE_NONE 255

// The one way from a result to its payload for the texts and reports. A missing or short payload
// gives NULL, which the callers turn into no text or no report.
static const EconResult_t *_EconData(const Result_t *result)
{
    return result->data != NULL && result->size >= sizeof(EconResult_t) ? (const EconResult_t *)result->data : NULL;
}

static int32_t _EconCode(const Result_t *result) { return (int32_t)((result->detail >> RESULT_DETAIL_SHIFT) & 0xFF); }

// Takes the wide id so that the range is tested before it is narrowed to 16 bits. NULL also when
// the galaxy has no systems loaded.
static SolarSystem_t *_EconSystem(int32_t systemId)
{
    if (systemId < 0 || systemId >= GGalaxy.systemCount || GGalaxy.systems == NULL)
        return NULL;
    return GalaxyGetSystem(systemId);
}

static const char *_EconSystemName(int32_t systemId)
{
    const SolarSystem_t *system = _EconSystem(systemId);
    return system != NULL ? system->name : NULL;
}

// Empires, minor races and monsters; NULL for any other id.
static const char *_EconRaceName(int32_t race)
{
    // MONSTER_RACE_RAIDER itself is excluded along with all ids above it, so the highest id that
    // can be named is the one below.
    if (race < 0 || race == RACE_NONE || race >= MONSTER_RACE_RAIDER)
        return NULL;
    return LexiconGetRaceName(race);
}

// Names the race living in the system, which need not be the race of its owner.
static const char *_EconInhabitantsName(int32_t systemId)
{
    const SolarSystem_t *system = _EconSystem(systemId);
    return system != NULL ? _EconRaceName(system->inhabitants) : NULL;
}

// Fills def and returns 1, or returns 0, after which def must not be read. The range is tested
// before the cast, as 65537 would otherwise narrow to structure 1.
static int32_t _EconStructure(int32_t structureId, StructureDef_t *def)
{
    if (structureId < 0 || structureId >= STRUCTURE_ID_COUNT || !EdificeIsLoaded() ||
        !EdificeGet((uint16_t)structureId, def))
        return 0;
    // Both fields are used as C strings later, so the last byte is forced to zero in case a record
    // fills the whole array.
    def->name[sizeof(def->name) - 1] = 0;
    def->pictureStem[sizeof(def->pictureStem) - 1] = 0;
    return 1;
}

// The structure's name into def (kept by the caller); NULL without a record.
static const char *_EconStructureName(int32_t structureId, StructureDef_t *def)
{
    // The name points into def, so def has to live until the text has been formatted; the callers
    // keep it in their own frame.
    return _EconStructure(structureId, def) ? def->name : NULL;
}

// The name of the sector with that index ("a1" for the first), "" when the
// galaxy has no such sector.
static void _EconSectorName(int32_t index, char text[SECTOR_NAME_SIZE])
{
    // Set before the checks, so each early exit leaves a valid empty string.
    text[0] = 0;
    if (index < 0 || index >= GGalaxy.sectorCount || GGalaxy.sectors == NULL)
        return;
    SectorPos_t position;
    SectorPosOfIndex((int16_t)index, &position);
    SectorName(position.row, position.col, text);
}

static const Planet_t *_EconPlanet(int32_t systemId, int32_t index)
{
    const SolarSystem_t *system = _EconSystem(systemId);
    const Planet_t *planets = system != NULL ? GalaxyGetSystem((int16_t)systemId)->planets : NULL;
    // planets is not NULL only if the system was found, so the order of these tests protects the
    // read of planetCount.
    if (planets == NULL || index < 0 || index >= system->planetCount)
        return NULL;
    return &planets[index];
}

// A NULL planet passes straight through, so the result of _EconPlanet can be handed in unchecked.
static const char *_EconPlanetTypeName(const Planet_t *planet)
{
    return planet != NULL ? ViewSysMapPlanetTypeName(planet->climate) : NULL;
}

// The empire's systems: its first, or one drawn with the presentation
// generator; -1 when it holds none.
static int32_t _EconProvince(int32_t empire, int32_t drawn)
{
    if (empire < 0 || empire >= MAX_EMPIRES)
        return -1;
    const GdlList_t *list = GEmpires[empire].provinceList;
    const int32_t count = GdlListGetCount(list);
    // An empty list leaves here, which also keeps the modulo below from dividing by zero.
    if (count <= 0)
        return -1;
    const int32_t n = drawn ? RandomLocalInt() % count : 0;
    // GdlListGetNth counts from 1 and n from 0. With 4 systems and a drawn 10, n is 10 % 4 = 2 and
    // the third system is taken.
    const int16_t *item = (const int16_t *)GdlListGetNth(list, n + 1);
    return item != NULL ? *item : -1;
}

// A new copy of a formatted word.
static char *_EconFormatNew(int32_t word, std::initializer_list<DCharArg_t> args)
{
    char text[ECON_REPORT_TEXT_SIZE];
    d_charFormat(text, LexiconGetWord(word), args);
    // The text goes in as an argument, not as the format, so a percent sign in a name is not read
    // as a conversion. The copy belongs to the caller, who releases it with MemoryFree.
    return d_charPrintf("%s", text);
}

// ---------------------------------------------------------------------------
// The one-line texts

char *MoraleEventResultText(const Result_t *result)
{
    const EconResult_t *data = _EconData(result);
    // The payload's kind is the event number here, and the empire takes part in choosing the word,
    // so the same event can be worded differently from empire to empire.
    const int32_t empire = result->race, event = data != NULL ? data->kind : -1;
    if (data == NULL || empire >= MAX_EMPIRES || event < 0 || event >= MORALE_MAX_ENTRIES)
        return NULL;
    const int32_t word = MoraleEventWord(empire, event);
    // The event number decides what value2 means: a sector index for 1 to 6, an empire for 0, a
    // race for 7, 10 and from 17 on. The rest, such as 12, fall through to the last line and name
    // the payload's system.
    if (event >= 1 && event <= 6) {
        char sector[SECTOR_NAME_SIZE];
        _EconSectorName(data->value2, sector);
        return _EconFormatNew(word, {sector});
    }
    if (event == 0)
        return _EconFormatNew(word, {LexiconGetEmpireName(data->value2)});
    // 255 marks an event with no race behind it; the name is then passed as NULL and left out.
    if (event == 7 || event == 10 || event >= 17)
        return _EconFormatNew(word, {data->value2 != _ECON_RACE_NONE ? _EconRaceName(data->value2) : NULL});
    return _EconFormatNew(word, {_EconSystemName(data->systemId)});
}

// A finished order, by the attached order's kind.
static char *_EconOrderText(const Result_t *result, const EconResult_t *data)
{
    const Order_t *order = result->order;
    // Type and size are checked before the cast, because the payload of another order type has a
    // different layout.
    if (order == NULL || order->typeId != ORDER_ECONOMY || order->data == NULL || order->size < sizeof(EconOrder_t))
        return NULL;
    const EconOrder_t *o = (const EconOrder_t *)order->data;
    // The system in the result wins; the order's own systemId only fills in when the result
    // carries none.
    const char *system = _EconSystemName(data->systemId >= 0 ? data->systemId : o->systemId);
    StructureDef_t def;
    switch (o->typeId) {
    case ECON_BUILD:
        if (o->buildType == _ECON_BUILD_STRUCTURE)
            return _EconFormatNew(WORD_ECON_BUILT_STRUCTURE, {_EconStructureName(o->structureId, &def), system});
        if (o->buildType == _ECON_BUILD_SHIP) {
            // The payload's value is the id of the finished ship. The ship may be gone by the time
            // the text is made, so its class name can be missing while the system is still named.
            const Ship_t *ship = ShipGet(data->value);
            return _EconFormatNew(WORD_ECON_BUILT_SHIP,
                                  {ship != NULL ? ShipClassGetName(ship->classId) : NULL, system});
        }
        // Finished builds of other types, such as credits, have no line of their own.
        return NULL;
    case ECON_UPGRADE:
        // Names what the structure has become, not the one that was replaced.
        return _EconFormatNew(WORD_ECON_UPGRADED, {_EconStructureName(o->upgradeId, &def), system});
    case _ECON_ORDER_PLANET:
        return _EconFormatNew(WORD_ECON_PLANET_WORK, {(int32_t)o->planetId, system});
    case _ECON_ORDER_SYSTEM:
        return _EconFormatNew(WORD_ECON_SYSTEM_WORK, {system});
    case ECON_CREDIT_TRANSFER:
        return _EconFormatNew(WORD_ECON_GIFT_RACE,
                              {LexiconGetEmpireName(order->empire), o->amount, _EconRaceName(o->targetRace)});
    case _ECON_ORDER_TRANSFER_EMPIRE:
        return _EconFormatNew(WORD_ECON_GIFT_EMPIRE,
                              {LexiconGetEmpireName(order->empire), o->amount, LexiconGetEmpireName(o->targetRace)});
    case _ECON_ORDER_PAYMENT_FAVOUR:
    case _ECON_ORDER_PAYMENT_TRIBUTE:
        // The number in a payment text is the payload's kind, while the gift texts above take the
        // order's amount.
        return _EconFormatNew(o->typeId == _ECON_ORDER_PAYMENT_FAVOUR ? WORD_ECON_PAYMENT_FAVOUR
                                                                      : WORD_ECON_PAYMENT_TRIBUTE,
                              {LexiconGetEmpireName(order->empire), data->kind, _EconRaceName(o->targetRace)});
    default:
        return NULL;
    }
}

// What the text of a detail code names after the system.
enum _EconNames_t : uint8_t {
    _ECON_NAMES_SYSTEM,
    _ECON_NAMES_SYSTEM_VALUE,      // the payload's value as a number
    _ECON_NAMES_SYSTEM_STRUCTURE,  // the structure of the payload's value
    _ECON_NAMES_SYSTEM_RACE,       // the race living there
};

// One row of the table below: a detail code, the word that tells it and, as an _EconNames_t, the
// arguments that word expects. The names entry has to fit the placeholders of the word.
typedef struct _EconCodeText_t {
    int32_t code;
    uint16_t word;
    uint8_t names;
} _EconCodeText_t;

// Searched from the top, so rows may stand in any order but a code should appear once.
// ECON_RESULT_BUILT, ECON_RESULT_MORALE_EVENT and ECON_RESULT_ENERGY_DAMAGE are handled before the
// search and a row for them would not be reached.
static const _EconCodeText_t _econCodeTexts[] = {
    {ECON_RESULT_ENERGY_NEGATIVE, WORD_ECON_ENERGY_NEGATIVE, _ECON_NAMES_SYSTEM},
    {ECON_RESULT_STARVATION, WORD_ECON_STARVATION, _ECON_NAMES_SYSTEM},
    {ECON_RESULT_RIOT_HALT, WORD_ECON_RIOT_HALT, _ECON_NAMES_SYSTEM},
    {ECON_RESULT_MARTIAL_LAW, WORD_ECON_MARTIAL_LAW, _ECON_NAMES_SYSTEM},
    {ECON_RESULT_RIOT_CREDITS, WORD_ECON_RIOT_CREDITS, _ECON_NAMES_SYSTEM},
    {ECON_RESULT_UNREST_QUELLED, WORD_ECON_UNREST_QUELLED, _ECON_NAMES_SYSTEM},
    {ECON_RESULT_MARTIAL_LAW_ENDS, WORD_ECON_MARTIAL_LAW_ENDS, _ECON_NAMES_SYSTEM},
    {ECON_RESULT_RIOT_MORALE, WORD_ECON_RIOT_MORALE, _ECON_NAMES_SYSTEM},
    {ECON_RESULT_TRADE_ROUTE, WORD_ECON_TRADE_ROUTE, _ECON_NAMES_SYSTEM},
    {ECON_RESULT_STRUCTURE_LOST, WORD_ECON_STRUCTURE_LOST, _ECON_NAMES_SYSTEM_STRUCTURE},
    {ECON_RESULT_RIOT_DEATHS, WORD_ECON_RIOT_DEATHS, _ECON_NAMES_SYSTEM_VALUE},
    {ECON_RESULT_RIOT_MASSACRE, WORD_ECON_RIOT_MASSACRE, _ECON_NAMES_SYSTEM_VALUE},
    {ECON_RESULT_INDEPENDENCE, WORD_ECON_INDEPENDENCE, _ECON_NAMES_SYSTEM_RACE},
    {ECON_RESULT_CELEBRATE_BUILD, WORD_ECON_CELEBRATE_BUILD, _ECON_NAMES_SYSTEM_VALUE},
    {ECON_RESULT_CELEBRATE_GROWTH, WORD_ECON_CELEBRATE_GROWTH, _ECON_NAMES_SYSTEM_VALUE},
    {ECON_RESULT_CELEBRATE_BUILT, WORD_ECON_CELEBRATE_BUILT, _ECON_NAMES_SYSTEM_STRUCTURE},
    {ECON_RESULT_CELEBRATE_MORALE, WORD_ECON_CELEBRATE_MORALE, _ECON_NAMES_SYSTEM},
    {ECON_RESULT_CELEBRATE_CREDITS, WORD_ECON_CELEBRATE_CREDITS, _ECON_NAMES_SYSTEM_VALUE},
    {ECON_RESULT_DISASTER, WORD_ECON_DISASTER, _ECON_NAMES_SYSTEM},
};

// The same payload field is a plain number for some codes and a structure id for others; the row's
// names entry decides, so a wrong entry prints an id as an amount.
static char *_EconCodeText(const _EconCodeText_t *entry, const EconResult_t *data)
{
    const char *system = _EconSystemName(data->systemId);
    StructureDef_t def;
    switch (entry->names) {
    case _ECON_NAMES_SYSTEM_VALUE: return _EconFormatNew(entry->word, {system, data->value});
    case _ECON_NAMES_SYSTEM_STRUCTURE:
        return _EconFormatNew(entry->word, {system, _EconStructureName(data->value, &def)});
    case _ECON_NAMES_SYSTEM_RACE: return _EconFormatNew(entry->word, {system, _EconInhabitantsName(data->systemId)});
    default: return _EconFormatNew(entry->word, {system});
    }
}

// The galaxy's events as "title: text".
static char *_EconTitledText(int32_t titleWord, int32_t textWord)
{
    return d_charPrintf("%s: %s", LexiconGetWord(titleWord), LexiconGetWord(textWord));
}

static char *_EconFlagText(const Result_t *result, const EconResult_t *data)
{
    const char *system = _EconSystemName(data->systemId);
    // Compares the whole flag word, not single bits: a result with two flags set matches no case
    // and gets no text.
    switch (result->flags) {
    case ECON_RESULT_FLAG_TRADE_STOP: return _EconTitledText(WORD_ECON_TRADE_STOP_TITLE, WORD_ECON_TRADE_STOP);
    case ECON_RESULT_FLAG_MOVEMENT_STOP:
        return _EconTitledText(WORD_ECON_MOVEMENT_STOP_TITLE, WORD_ECON_MOVEMENT_STOP);
    case ECON_RESULT_FLAG_TRADE_RESUMES:
        return _EconTitledText(WORD_ECON_TRADE_RESUMES_TITLE, WORD_ECON_TRADE_RESUMES);
    case ECON_RESULT_FLAG_MOVEMENT_RESUMES:
        return _EconTitledText(WORD_ECON_MOVEMENT_RESUMES_TITLE, WORD_ECON_MOVEMENT_RESUMES);
    // For accidents and lost records value is the research field and value2 the amount, so the two
    // go in swapped against their order in the payload.
    case ECON_RESULT_FLAG_ACCIDENT: return _EconFormatNew(WORD_ECON_ACCIDENT, {data->value2, TechFieldWord(data->value)});
    case ECON_RESULT_FLAG_RECORDS_LOST:
        return _EconFormatNew(WORD_ECON_RECORDS_LOST, {data->value2, TechFieldWord(data->value)});
    case ECON_RESULT_FLAG_WINDFALL: return _EconFormatNew(WORD_ECON_WINDFALL, {data->value2});
    case ECON_RESULT_FLAG_THEFT: return _EconFormatNew(WORD_ECON_THEFT, {data->value2});
    case ECON_RESULT_FLAG_BOOM: return _EconFormatNew(WORD_ECON_BOOM_ENTRY, {data->value2, system});
    case ECON_RESULT_FLAG_SICKNESS: return _EconFormatNew(WORD_ECON_LOSS_ENTRY, {data->value2, system});
    case ECON_RESULT_FLAG_REBELLION:
        return _EconFormatNew(WORD_ECON_INDEPENDENCE, {system, _EconInhabitantsName(data->systemId)});
    case ECON_RESULT_FLAG_NOVA: return _EconFormatNew(WORD_ECON_NOVA, {system});
    case ECON_RESULT_FLAG_CLIMATE:
    case ECON_RESULT_FLAG_CLIMATE_BACK:
        // value is the planet's index from 0 and the text counts from 1: index 2 reads as planet
        // 3. The type is looked up now, so it is the climate the planet has when the text is made.
        return _EconFormatNew(WORD_ECON_CLIMATE_ENTRY,
                              {data->value + 1, system, _EconPlanetTypeName(_EconPlanet(data->systemId, data->value))});
    default: return NULL;
    }
}

// Returns a newly allocated text that the caller frees, or NULL when there is nothing to say. The
// detail code is tried first; only a code that no branch or table row knows leads on to the flags.
char *EconomyResultText(const Result_t *result)
{
    const EconResult_t *data = result != NULL ? _EconData(result) : NULL;
    if (data == NULL)
        return NULL;
    const int32_t code = _EconCode(result);
    if (code == ECON_RESULT_BUILT)
        return _EconOrderText(result, data);
    if (code == ECON_RESULT_MORALE_EVENT)
        return MoraleEventResultText(result);
    if (code == ECON_RESULT_ENERGY_DAMAGE) {
        const char *system = _EconSystemName(data->systemId);
        // With this code value2 merely tells that a single structure was hit and value holds the
        // count. The report for ECON_RESULT_FLAG_POWER_DAMAGE takes its count from value2 instead.
        return data->value2 != 0 ? _EconFormatNew(WORD_ECON_POWER_ONE, {system})
                                 : _EconFormatNew(WORD_ECON_POWER_MANY, {data->value, system});
    }
    for (const _EconCodeText_t &entry : _econCodeTexts)
        if (entry.code == code)
            return _EconCodeText(&entry, data);
    return _EconFlagText(result, data);
}

// ---------------------------------------------------------------------------
// The event reports

// The words of a diplomatic incident of our own making: title and text.
static const uint16_t _econIncidentWords[5][2] = {
    {WORD_ECON_INCIDENT_TITLE_1, WORD_ECON_INCIDENT_TEXT_1}, {WORD_ECON_INCIDENT_TITLE_2, WORD_ECON_INCIDENT_TEXT_2},
    {WORD_ECON_INCIDENT_TITLE_3, WORD_ECON_INCIDENT_TEXT_3}, {WORD_ECON_INCIDENT_TITLE_4, WORD_ECON_INCIDENT_TEXT_4},
    {WORD_ECON_INCIDENT_TITLE_5, WORD_ECON_INCIDENT_TEXT_5},
};

// The plague names, by the payload's value.
static const uint16_t _econPlagueWords[] = {
    WORD_ECON_PLAGUE_0, WORD_ECON_PLAGUE_1, WORD_ECON_PLAGUE_2, WORD_ECON_PLAGUE_3, WORD_ECON_PLAGUE_4,
    WORD_ECON_PLAGUE_5, WORD_ECON_PLAGUE_6, WORD_ECON_PLAGUE_7, WORD_ECON_PLAGUE_8,
};

// The monsters a disaster of detail 64 names, with their pictures.
typedef struct _EconMonster_t {
    // Compared with the payload's value of a monster attack.
    int32_t race;
    const char *picture;
    uint16_t name;
} _EconMonster_t;

static const _EconMonster_t _econMonsters[] = {
    {36, "i_t01270.tga", WORD_MONSTER_36},
    {37, "i_t03270.tga", WORD_MONSTER_37},
    {41, "i_t07270.tga", WORD_MONSTER_41},
};

// The rule a rebellion of the player's own empire throws off, by empire
// (0: the rebels name the empire itself).
static const uint16_t _econRebellionRule[MAX_EMPIRES] = {WORD_ECON_REBELLION_RULE_0, 0, 0, WORD_ECON_REBELLION_RULE_3,
                                                         WORD_ECON_REBELLION_RULE_4};

#define _ECON_TITLE_AS_IS 0
#define _ECON_TITLE_CAPITAL 1  // the title names a system or an empire

// format must hold exactly one %s: a plain "%s" for a complete file name, or a pattern that wraps
// a structure's picture stem. A longer name is cut to fit.
static void _EconSetPicture(EconReport_t *out, const char *format, const char *name)
{
    std::snprintf(out->picture, sizeof(out->picture), format, name);
}

static void _EconSetTitle(EconReport_t *out, int32_t capital, int32_t word, std::initializer_list<DCharArg_t> args)
{
    d_charFormat(out->title, LexiconGetWord(word), args);
    // Done after formatting, since the first letter may come from a name put in by the word. Only
    // a to z change: 'v' is 118, and 118 - 97 + 65 = 86 is 'V'.
    if (capital && out->title[0] >= 'a' && out->title[0] <= 'z')
        out->title[0] = (char)(out->title[0] - 'a' + 'A');
}

static void _EconSetText(EconReport_t *out, int32_t word, std::initializer_list<DCharArg_t> args)
{
    d_charFormat(out->text, LexiconGetWord(word), args);
}

// For events that concern the whole galaxy: neither word gets an argument, so both must read
// complete as they stand.
static void _EconSetPlain(EconReport_t *out, const char *picture, int32_t titleWord, int32_t textWord)
{
    _EconSetPicture(out, "%s", picture);
    _EconSetTitle(out, _ECON_TITLE_AS_IS, titleWord, {});
    _EconSetText(out, textWord, {});
}

// NULL for a race outside the table, which makes the monster report give up, as it has neither
// picture nor name for it.
static const _EconMonster_t *_EconFindMonster(int32_t race)
{
    for (const _EconMonster_t &m : _econMonsters)
        if (m.race == race)
            return &m;
    return NULL;
}

// Flag 4: a disaster, or a monster's attack.
static int32_t _EconReportDisaster(const Result_t *result, const EconResult_t *data, EconReport_t *out)
{
    const char *system = _EconSystemName(data->systemId);
    // One flag covers two stories and the detail code separates them. For a monster value is its
    // race; for a disaster it is a number put into the text.
    if (_EconCode(result) == ECON_RESULT_MONSTER_ATTACK) {
        const _EconMonster_t *monster = _EconFindMonster(data->value);
        if (monster == NULL)
            return 0;
        const SolarSystem_t *s = _EconSystem(data->systemId);
        _EconSetPicture(out, "%s", monster->picture);
        _EconSetTitle(out, _ECON_TITLE_CAPITAL, WORD_ECON_MONSTER_TITLE, {LexiconGetWord(monster->name), system});
        // Looks at the population left now: survivors get the text with value2, an empty or
        // unknown system the one that says it was emptied.
        if (s != NULL && s->population > 0)
            _EconSetText(out, WORD_ECON_MONSTER_FED, {data->value2});
        else
            _EconSetText(out, WORD_SYSTEM_EMPTIED, {system});
        return 1;
    }
    _EconSetPicture(out, "%s", ECON_PICTURE_PLANET);
    _EconSetTitle(out, _ECON_TITLE_CAPITAL, WORD_ECON_DISASTER_TITLE, {system});
    // A value of exactly 1 has its own wording without any numbers.
    if (data->value == 1) {
        _EconSetText(out, WORD_ECON_DISASTER_ONE, {});
    } else {
        // The planet is only searched for once the system is known to exist. Without a habitable
        // planet the name is left out and the numbers are still told.
        const Planet_t *planet = data->systemId >= 0 && _EconSystem(data->systemId) != NULL
                                     ? SolarFindHabitablePlanet(data->systemId)
                                     : NULL;
        _EconSetText(out, WORD_ECON_DISASTER_REPORT, {planet != NULL ? planet->name : NULL, data->value, data->value2});
    }
    return 1;
}

// Flag 0x10000: a diplomatic incident. One that warmed relations and one
// that hurt them (our own blunder, one of five told at random) have their
// own texts; any other (a rival's envy) the third.
static void _EconReportIncident(const Result_t *result, EconReport_t *out)
{
    std::snprintf(out->picture, sizeof(out->picture), ECON_PICTURE_SPY_FORMAT, EmpireGetLetter(result->race));
    const int32_t code = _EconCode(result);
    if (code == ECON_RESULT_INCIDENT) {
        // One draw picks the row, so title and text always belong together. The 5 has to equal the
        // number of rows in _econIncidentWords. Composing the same result again can give another
        // incident.
        const uint16_t *pair = _econIncidentWords[RandomLocalInt() % 5];
        _EconSetTitle(out, _ECON_TITLE_AS_IS, pair[0], {});
        _EconSetText(out, pair[1], {});
        return;
    }
    _EconSetTitle(out, _ECON_TITLE_AS_IS, WORD_ECON_INCIDENT_TITLE, {});
    _EconSetText(out, code == ECON_RESULT_INCIDENT_EASED ? WORD_ECON_INCIDENT_EASED : WORD_ECON_INCIDENT_ENVY, {});
}

// Flag 0x1000000: a rebellion, told to the empire that lost the system or
// to the empire whose people rose against another.
static void _EconReportRebellion(const Result_t *result, const EconResult_t *data, EconReport_t *out)
{
    const char *system = _EconSystemName(data->systemId);
    const int32_t player = GCurrentGame.playerEmpire;
    _EconSetPicture(out, "%s", ECON_PICTURE_PLANET);
    _EconSetTitle(out, _ECON_TITLE_CAPITAL, WORD_ECON_REBELLION_TITLE, {system});
    // The result's race is the empire that lost the system. If that is the player, the rebels
    // speak of the rule they throw off, or of the empire itself where the table holds 0.
    if (result->race == player && player < MAX_EMPIRES) {
        if (_econRebellionRule[player] != 0)
            _EconSetText(out, WORD_ECON_REBELLION,
                         {system, _EconInhabitantsName(data->systemId), LexiconGetWord(_econRebellionRule[player])});
        else
            _EconSetText(out, WORD_ECON_REBELLION_HOUSES, {system, LexiconGetEmpireName(player)});
        return;
    }
    const SolarSystem_t *s = _EconSystem(data->systemId);
    // Names the empire whose people live in the system. Inhabitants that are no empire's race, or
    // a system that cannot be found, fall back to the player's empire.
    const int32_t people = s != NULL && s->inhabitants < MAX_EMPIRES ? s->inhabitants : player;
    _EconSetText(out, WORD_ECON_REBELLION_ABROAD,
                 {system, LexiconGetEmpireName(result->race), LexiconGetEmpireName(people)});
}

// Flag 0x80000000: the energy shortage and the morale events.
static int32_t _EconReportSystemNews(const Result_t *result, const EconResult_t *data, EconReport_t *out)
{
    StructureDef_t def;
    const int32_t code = _EconCode(result);
    if (code == ECON_RESULT_ENERGY_SHORTAGE) {
        const char *system = _EconSystemName(data->systemId);
        // Tests the id before the lookup and keeps the answer, because def holds a picture stem
        // only when the structure was found; otherwise the stock picture is used.
        const int32_t named = data->value != STRUCTURE_ID_NONE && _EconStructure(data->value, &def);
        _EconSetPicture(out, ECON_PICTURE_STRUCTURE_FORMAT, named ? def.pictureStem : ECON_PICTURE_STRUCTURE_STEM_NONE);
        _EconSetTitle(out, _ECON_TITLE_CAPITAL, WORD_ECON_SHORTAGE_TITLE, {system});
        _EconSetText(out, WORD_ECON_SHORTAGE, {system});
        return 1;
    }
    // The picture comes from the empire's unrest structure, so an empire without one gets no
    // report. This is settled before the text is allocated, leaving nothing to free on this exit.
    if (code != ECON_RESULT_MORALE_EVENT || result->race >= MAX_EMPIRES ||
        !_EconStructure(EmpireGetUnrestStructureId(result->race), &def))
        return 0;
    char *text = MoraleEventResultText(result);
    _EconSetPicture(out, ECON_PICTURE_STRUCTURE_FORMAT, def.pictureStem);
    _EconSetTitle(out, _ECON_TITLE_AS_IS, WORD_ECON_INCIDENT_TITLE_3, {});
    // The text is copied, cut to the size of the report, and then released, as
    // MoraleEventResultText hands over ownership. Without a text the report still appears with its
    // picture and title.
    if (text != NULL) {
        std::snprintf(out->text, sizeof(out->text), "%s", text);
        MemoryFree(text);
    }
    return 1;
}

static int32_t _EconReportByFlag(const Result_t *result, const EconResult_t *data, EconReport_t *out)
{
    const char *system = _EconSystemName(data->systemId);
    const int32_t empire = result->race;
    StructureDef_t def;
    // As in _EconFlagText the whole flag word has to be equal, so a combination of flags gives no
    // report. A case returns 1 once out is filled and 0 when the payload names something that
    // cannot be shown.
    switch (result->flags) {
    case ECON_RESULT_FLAG_TRADE_STOP:
        _EconSetPlain(out, ECON_PICTURE_GALAXY, WORD_ECON_TRADE_STOP_TITLE, WORD_ECON_TRADE_STOP);
        return 1;
    case ECON_RESULT_FLAG_MOVEMENT_STOP:
        _EconSetPlain(out, ECON_PICTURE_STORM, WORD_ECON_MOVEMENT_STOP_TITLE, WORD_ECON_MOVEMENT_STOP);
        return 1;
    case ECON_RESULT_FLAG_DISASTER: return _EconReportDisaster(result, data, out);
    case ECON_RESULT_FLAG_TRADE_RESUMES:
        _EconSetPlain(out, ECON_PICTURE_GALAXY, WORD_ECON_TRADE_RESUMES_TITLE, WORD_ECON_TRADE_RESUMES);
        return 1;
    case ECON_RESULT_FLAG_MOVEMENT_RESUMES:
        // This flag also carries the fall of an empire, told apart by the detail code.
        if (_EconCode(result) != ECON_RESULT_RACE_ELIMINATED) {
            _EconSetPlain(out, ECON_PICTURE_STORM, WORD_ECON_MOVEMENT_RESUMES_TITLE, WORD_ECON_MOVEMENT_RESUMES);
            return 1;
        }
        // value is the fallen empire. It is checked before it selects the emblem letter and the
        // name; no title is set, so it stays empty.
        if (data->value < 0 || data->value >= MAX_EMPIRES)
            return 0;
        std::snprintf(out->picture, sizeof(out->picture), ECON_PICTURE_EMBLEM_FORMAT, EmpireGetLetter(data->value));
        _EconSetText(out, WORD_ECON_EMPIRE_FALLEN, {LexiconGetEmpireName(data->value)});
        return 1;
    case ECON_RESULT_FLAG_FLEET_DAMAGE: {
        char sector[SECTOR_NAME_SIZE];
        // value2 is a sector index here, where other cases use it as an amount.
        _EconSectorName(data->value2, sector);
        _EconSetPicture(out, "%s", ECON_PICTURE_FLEET);
        _EconSetTitle(out, _ECON_TITLE_AS_IS, WORD_ECON_FLEET_DAMAGE_TITLE, {});
        _EconSetText(out, WORD_ECON_FLEET_DAMAGE, {_EconRaceName(empire), sector});
        return 1;
    }
    case ECON_RESULT_FLAG_POWER_DAMAGE:
        _EconSetPicture(out, "%s", ECON_PICTURE_PLANET);
        _EconSetTitle(out, _ECON_TITLE_CAPITAL, WORD_ECON_POWER_TITLE, {system});
        // Exactly 1 takes the singular wording, which needs no number; any other count is put into
        // the text.
        if (data->value2 == 1)
            _EconSetText(out, WORD_ECON_POWER_ONE, {system});
        else
            _EconSetText(out, WORD_ECON_POWER_MANY, {data->value2, system});
        return 1;
    case ECON_RESULT_FLAG_ACCIDENT:
    case ECON_RESULT_FLAG_RECORDS_LOST: {
        const char *picture = TechFieldPicture(data->value);
        const char *field = TechFieldWord(data->value);
        // A field without a picture is treated as unknown, and the report is dropped before
        // anything has been written.
        if (picture == NULL)
            return 0;
        _EconSetPicture(out, "%s", picture);
        if (result->flags == ECON_RESULT_FLAG_ACCIDENT) {
            _EconSetTitle(out, _ECON_TITLE_AS_IS, WORD_ECON_ACCIDENT_TITLE, {field});
            // The place of the accident is not in the payload: one of the empire's systems is
            // drawn for colour, so it can differ each time the report is composed. Lost records
            // below name the first system instead.
            _EconSetText(out, WORD_ECON_ACCIDENT_REPORT,
                         {LexiconGetEmpireName(empire), field, _EconSystemName(_EconProvince(empire, 1)), data->value2});
        } else {
            _EconSetTitle(out, _ECON_TITLE_AS_IS, WORD_ECON_RECORDS_LOST_TITLE, {field});
            _EconSetText(out, WORD_ECON_RECORDS_LOST_REPORT,
                         {field, _EconSystemName(_EconProvince(empire, 0)), data->value2});
        }
        return 1;
    }
    case ECON_RESULT_FLAG_WINDFALL:
        _EconSetPicture(out, "%s", ECON_PICTURE_GALAXY);
        _EconSetTitle(out, _ECON_TITLE_CAPITAL, WORD_ECON_WINDFALL_TITLE, {LexiconGetEmpireName(empire)});
        _EconSetText(out, WORD_ECON_WINDFALL_REPORT,
                     {_EconSystemName(_EconProvince(empire, 1)), _EconRaceName(empire), data->value2});
        return 1;
    case ECON_RESULT_FLAG_THEFT:
        _EconSetPicture(out, "%s", ECON_PICTURE_GALAXY);
        _EconSetTitle(out, _ECON_TITLE_CAPITAL, WORD_ECON_THEFT_TITLE, {LexiconGetEmpireName(empire)});
        _EconSetText(out, WORD_ECON_THEFT_REPORT,
                     {_EconSystemName(_EconProvince(empire, 1)), LexiconGetEmpireName(empire), data->value2});
        return 1;
    case ECON_RESULT_FLAG_INCIDENT: _EconReportIncident(result, out); return 1;
    case ECON_RESULT_FLAG_WRECKED:
        if (!_EconStructure(data->value, &def))
            return 0;
        _EconSetPicture(out, ECON_PICTURE_STRUCTURE_FORMAT, def.pictureStem);
        _EconSetTitle(out, _ECON_TITLE_CAPITAL, WORD_ECON_WRECKED_TITLE, {system});
        // A structure with no limit is told as an ordinary loss. The other wording expects its
        // arguments the other way round, system before structure.
        if (def.limitKind == 0)
            _EconSetText(out, WORD_ECON_WRECKED, {def.name, system});
        else
            _EconSetText(out, WORD_ECON_WRECKED_UNIQUE, {system, def.name});
        return 1;
    case ECON_RESULT_FLAG_BOOM:
        _EconSetPicture(out, "%s", ECON_PICTURE_WORLD);
        _EconSetTitle(out, _ECON_TITLE_CAPITAL, WORD_ECON_BOOM_TITLE, {system});
        _EconSetText(out, WORD_ECON_BOOM, {system});
        return 1;
    case ECON_RESULT_FLAG_SICKNESS:
        _EconSetPicture(out, "%s", ECON_PICTURE_PLANET);
        _EconSetTitle(out, _ECON_TITLE_CAPITAL, WORD_ECON_SICKNESS_TITLE, {system});
        _EconSetText(out, WORD_ECON_SICKNESS, {system, data->value2});
        return 1;
    case ECON_RESULT_FLAG_REBELLION: _EconReportRebellion(result, data, out); return 1;
    case ECON_RESULT_FLAG_PLAGUE: {
        // The table's entries are 2 bytes each, so the division gives their number, 9: values 0 to
        // 8 have a name, and 9 or a negative value leaves it out.
        const int32_t known = data->value >= 0 && data->value < (int32_t)(sizeof(_econPlagueWords) / 2);
        _EconSetPicture(out, "%s", ECON_PICTURE_STORM);
        _EconSetTitle(out, _ECON_TITLE_CAPITAL, WORD_ECON_PLAGUE_TITLE, {system});
        _EconSetText(out, WORD_ECON_PLAGUE,
                     {known ? LexiconGetWord(_econPlagueWords[data->value]) : NULL, system, data->value2});
        return 1;
    }
    case ECON_RESULT_FLAG_NOVA:
        _EconSetPicture(out, "%s", ECON_PICTURE_STORM);
        _EconSetTitle(out, _ECON_TITLE_CAPITAL, WORD_ECON_NOVA_TITLE, {system});
        _EconSetText(out, WORD_ECON_NOVA, {system});
        return 1;
    case ECON_RESULT_FLAG_CLIMATE:
    case ECON_RESULT_FLAG_CLIMATE_BACK: {
        // Both directions of a climate change share this case; only the picture and the words
        // differ. value is the index of the planet within the system.
        const int32_t forward = result->flags == ECON_RESULT_FLAG_CLIMATE;
        const Planet_t *planet = _EconPlanet(data->systemId, data->value);
        _EconSetPicture(out, "%s", forward ? ECON_PICTURE_WORLD : ECON_PICTURE_PLANET);
        _EconSetTitle(out, _ECON_TITLE_CAPITAL, forward ? WORD_ECON_CLIMATE_TITLE : WORD_ECON_CLIMATE_BACK_TITLE,
                      {system});
        _EconSetText(out, forward ? WORD_ECON_CLIMATE : WORD_ECON_CLIMATE_BACK,
                     {planet != NULL ? planet->name : NULL, _EconPlanetTypeName(planet)});
        return 1;
    }
    case ECON_RESULT_FLAG_SYSTEM_NEWS: return _EconReportSystemNews(result, data, out);
    default: return 0;
    }
}

// Returns 1 with a filled report or 0 with an all-zero one. A NULL result is accepted and gives 0.
int32_t EconomyComposeReport(const Result_t *result, EconReport_t *out)
{
    std::memset(out, 0, sizeof(*out));
    const EconResult_t *data = result != NULL ? _EconData(result) : NULL;
    if (data == NULL)
        return 0;
    if (_EconReportByFlag(result, data, out))
        return 1;
    // Cleared again, so a case that gives up halfway cannot leave a picture or title behind for
    // the caller.
    std::memset(out, 0, sizeof(*out));
    return 0;
}

// A result without a report is passed over silently. The strings live in the local report, so they
// are valid only for the duration of the dialog call.
void EconomyReportEvent(const Result_t *result)
{
    EconReport_t report;
    if (EconomyComposeReport(result, &report))
        IncidentShowReportDialog(result, report.picture, report.title, report.text);
}
