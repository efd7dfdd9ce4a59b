// Random events: the turn step that draws them, the pending galaxy-wide
// stops with their timers, the monsters they send, and the report chain.
#include "source/game/incident.h"
#include "source/game/incidenttest.h"

#include <cstring>
#include <vector>

#include "lib/containers/gdllist.h"
#include "lib/containers/hashtab.h"
#include "platform/os/osassert.h"
#include "source/archive/galsave.h"
#include "source/game/alien.h"
#include "source/game/building/edifformat.h"
#include "source/game/diplo/diplotext.h"
#include "source/game/economy/econresult.h"
#include "source/game/economy/population.h"
#include "source/game/empire.h"
#include "source/game/gameai.h"
#include "source/game/gameinfo.h"
#include "source/game/intelapi/intel.h"
#include "source/game/military/milresult.h"
#include "source/game/monster.h"
#include "source/game/planval.h"
#include "source/game/ship.h"
#include "source/game/tech/research.h"
#include "source/game/tech/techresult.h"
#include "source/game/turn/turntimer.h"
#include "source/game/view.h"
#include "source/system/memory.h"
#include "source/system/tmr.h"
#include "source/universe/planets.h"
#include "source/universe/sector.h"
#include "source/universe/solarsys.h"
#include "source/universe/sysquery.h"
#include "source/util/random.h"

#define _INCIDENT_SOURCE "incident"
// Bits 0 to 4, one for each empire, so results about the whole galaxy are visible to every one of
// them.
#define _INCIDENT_ALL_EMPIRES 0x1F
#define _INCIDENT_MORALE_REBELS (-4)   // the mode-1 morale level at which systems may rise
#define _INCIDENT_MORALE_UNRULY (-2)
#define _INCIDENT_NOVA_STAR 4
#define _INCIDENT_GAS_GIANT 3
#define _INCIDENT_BARREN 1
// Returned in place of a climate. It has to be tested before the value is used in a shift or
// stored as a planet's climate.
#define _INCIDENT_NO_SHIFT (-1)
#define _INCIDENT_ATTITUDE_STEP 400
#define _INCIDENT_DEBUG_COUNTDOWN 40
#define _INCIDENT_DISASTER_DETAIL 66
#define _INCIDENT_DISASTER_FLAGS 4
#define _INCIDENT_INCIDENT_EASED 69
#define _INCIDENT_INCIDENT_HURT 65
#define _INCIDENT_SECTOR_TRIES 100000  // a galaxy with no free sector gets no monster

// The system flags of the events that only mark a system.
#define _INCIDENT_SYSTEM_WRECKED 0x200000
#define _INCIDENT_SYSTEM_STRUCTURE 0x2
#define _INCIDENT_SYSTEM_DISASTER 0x4
#define _INCIDENT_SYSTEM_MARK_8 0x8000000
#define _INCIDENT_SYSTEM_MARK_9 0x10000000
#define _INCIDENT_SYSTEM_MARK_12 0x20

// The empire flags.
#define _INCIDENT_EMPIRE_MARK_0 0x1000
#define _INCIDENT_EMPIRE_MARK_4 0x20000
#define _INCIDENT_EMPIRE_MARK_7 0x80
#define _INCIDENT_EMPIRE_MARK_8 0x100

// The monster kinds by index (the bits of monstersSpawned).
static const int32_t _incidentMonsters[7] = {36, 39, 37, 40, 41, 38, 44};

// Owns the Incident_t items of trade and movement stops. A stop stays in the list after its timer
// has ended, so the count is not the number of stops in force; the galaxy flags tell that.
static GdlList_t *_incidentPending;
static int32_t _incidentTurnEvents;
// Turns until the next monster that comes without an event draw. _IncidentGalaxy counts it down,
// and only from IncidentStartTurn on.
static int32_t _incidentCountdown = INCIDENT_MONSTER_COUNTDOWN;
static GdlList_t *_incidentReports;
// Index from 0 of the report on show, or -1 while no chain is open.
static int32_t _incidentReportPos = -1;
// Set when the last report shown belongs to the turn's chain. IncidentReportNext does nothing
// without it, so closing a report opened on its own does not advance the chain.
static int32_t _incidentChained;
// Id of the timer waiting to speak the voice line, 0 when none is waiting.
static int32_t _incidentVoiceTimer;

static void _IncidentAnnounce(void)
{
    ViewIncidentAnnounceTurnEvents();
}

// Resets the list and the position together, so the position does not outlive the list it indexes.
static void _IncidentFreeReports(void)
{
    if (_incidentReports != NULL)
        ResultsFreeQuery(_incidentReports);
    _incidentReports = NULL;
    _incidentReportPos = -1;
}

void IncidentInit(void)
{
    GCurrentGame.monstersSpawned = 0;
    // Frees the state of an earlier game before the new list is made; otherwise that list and its
    // items would leak.
    IncidentFree();
    _incidentPending = GdlListCreate(MemoryAllocStrategic, MemoryFree);
    _incidentCountdown = INCIDENT_MONSTER_COUNTDOWN;
    MonsterResetDrawState();
}

void IncidentFree(void)
{
    _IncidentFreeReports();
    IncidentClearVoiceTimer();
    GdlListDestroy(_incidentPending);
    _incidentPending = NULL;
}

int32_t IncidentGetTurnEventCount(void) { return _incidentTurnEvents; }
int32_t IncidentGetMonsterCountdown(void) { return _incidentCountdown; }
void IncidentSetMonsterCountdown(int32_t countdown) { _incidentCountdown = countdown; }

// ---------------------------------------------------------------------------
// Helpers

static int32_t _IncidentDraw(int line) { return RandomInt(_INCIDENT_SOURCE, line); }

// The range test for everything that shifts a bit by a race id or indexes GEmpires with it. Race
// ids outside 0 to MAX_EMPIRES - 1 fail it.
static int32_t _IncidentIsEmpire(int32_t race) { return race >= 0 && race < MAX_EMPIRES; }

static int32_t _IncidentIsDead(int32_t race) { return RaceSetHas(&GCurrentGame.deadRaces, race); }

// The inhabitants are the people of an empire that has fallen.
static int32_t _IncidentPeopleOfDeadEmpire(const SolarSystem_t *system)
{
    return _IncidentIsEmpire(system->inhabitants) && _IncidentIsDead(system->inhabitants);
}

// An empire without a list counts as having no systems. Rebellion at the lowest morale and the
// nova ask for more than 1, so those two do not take an empire's last system.
static int32_t _IncidentProvinceCount(int32_t empire)
{
    const GdlList_t *list = GEmpires[empire].provinceList;
    return list != NULL ? GdlListGetCount(list) : 0;
}

// First turn with random events, by difficulty; 3 and unlisted values give 30. Rebellion at the
// lowest morale does not wait for it.
int32_t IncidentStartTurn(void)
{
    switch (GCurrentGame.difficulty) {
    case 1: return 45;
    case 2: return 35;
    case 4: return 20;
    case 5: return 10;
    default: return 30;
    }
}

// Replaces the divisor by difficulty while it is above 0; 0 or less turns the override off.
static int32_t _incidentDivisorOverride;

void IncidentTestSetDivisor(int32_t divisor) { _incidentDivisorOverride = divisor; }

// The range of the draw for one system. IncidentApplySystemEvent acts on 0 to 13 only, so a
// smaller divisor means more events: with 1400, 14 values in 1400 hit a code, 1 percent per system
// and turn; with 800 it is 1.75 percent.
static int32_t _IncidentDivisor(void)
{
    if (_incidentDivisorOverride > 0)
        return _incidentDivisorOverride;
    switch (GCurrentGame.difficulty) {
    case 1: return 2100;
    case 2: return 1800;
    case 4: return 1050;
    case 5: return 800;
    default: return 1400;
    }
}

// Posts an economy result and decides by kind which empires see it. The meaning of secondValue and
// amount depends on the kind: a planet index and a loss for a plague, a research field and points
// for a setback.
void IncidentPostResult(uint32_t kind, int32_t race, int32_t system, int32_t secondValue, int32_t amount)
{
    Result_t *result = ResultsNew(RESULT_ECONOMY, NULL);
    if (result == NULL)
        return;
    uint8_t mask = 0;
    // Stays 0 for a race that is no empire, which also avoids shifting by an id outside the mask.
    const uint8_t own = _IncidentIsEmpire(race) ? (uint8_t)(1u << race) : 0;
    switch (kind) {
    case INCIDENT_TRADE_STOP:
    case INCIDENT_MOVEMENT_STOP:
    case INCIDENT_MOVEMENT_RESUMES: mask = _INCIDENT_ALL_EMPIRES; break;
    case INCIDENT_DIPLOMATIC:
        mask = own;
        // For this kind secondValue is the other race. It sees the result too, but only when it is
        // an empire.
        if (_IncidentIsEmpire(secondValue))
            mask |= (uint8_t)(1u << secondValue);
        break;
    case INCIDENT_REBELLION: {
        mask = own;
        const SolarSystem_t *s = system >= 0 ? GalaxyGetSystem(system) : NULL;
        // The living empire whose people inhabit the system also learns of the rebellion, even
        // when another empire owns the system.
        if (s != NULL && _IncidentIsEmpire(s->inhabitants) && !_IncidentIsDead(s->inhabitants))
            mask |= (uint8_t)(1u << s->inhabitants);
        break;
    }
    // The result is still added, but no empire has its bit in the mask.
    case INCIDENT_TRADE_RESUMES: mask = 0; break;
    default: mask = own; break;
    }
    result->race = (uint16_t)race;
    result->visibleMask = mask;
    result->subjectId = system;
    ResultsSetFlags(result, kind);
    EconResult_t *data = (EconResult_t *)result->data;
    // The payload is written only when the result has room for a whole EconResult_t; the other
    // fields are set either way.
    if (data != NULL && result->size >= sizeof(EconResult_t)) {
        data->value = secondValue;
        data->systemId = (int16_t)system;
        data->value2 = amount;
    }
    ResultsAdd(result);
}

// ---------------------------------------------------------------------------
// System events

static void _IncidentRebel(int16_t systemId, int32_t empire)
{
    GalaxyGetSystem(systemId)->incidentFlags |= (int32_t)INCIDENT_REBELLION;
    IncidentPostResult(INCIDENT_REBELLION, empire, systemId, INCIDENT_NO_VALUE, 0);
    SolarDeclareIndependence(systemId);
}

// R = 2. 0 when the system has no habitable planet (no event).
static int32_t _IncidentPlague(int16_t systemId, int32_t empire)
{
    Planet_t *planet = SolarFindHabitablePlanet(systemId);
    if (planet == NULL)
        return 0;
    SolarSystem_t *system = GalaxyGetSystem(systemId);
    system->incidentFlags |= (int32_t)INCIDENT_PLAGUE;
    // The climate changes first, so the maximum below is that of the planet already turned barren.
    SolarChangePlanetClimate(planet, _INCIDENT_BARREN, 0, 0, NULL);
    // A tenth of what the planet can now hold, not of the people living there: a maximum of 50
    // gives a loss of 5, whatever the system's population.
    const int32_t loss =
        PlanetSpaceMaxPopulation(planet->climate, planet->sizeClass, planet->bonusA, planet->bonusB) / 10;
    // The population is unsigned. A loss that is negative or not below it goes to SolarDepopulate
    // instead of wrapping round in the subtraction.
    if (loss >= 0 && (uint32_t)loss < system->population)
        system->population -= (uint32_t)loss;
    else
        SolarDepopulate(systemId);
    // The report names the planet by its place in the system's array, so planet must point into
    // that same array.
    const int32_t index = (int32_t)(planet - GalaxyGetSystem(systemId)->planets);
    IncidentPostResult(INCIDENT_PLAGUE, empire, systemId, index, loss);
    return 1;
}

// R = 5.
static void _IncidentDisaster(int16_t systemId, int32_t empire)
{
    SolarSystem_t *system = GalaxyGetSystem(systemId);
    system->incidentFlags |= _INCIDENT_SYSTEM_DISASTER;
    const HashTable_t *table = GalaxyGetSystem(systemId)->structures;
    const int32_t entries = table != NULL ? HashTableGetSize(table) : 0;
    // The divisor of each loss: 1 removes a whole stack, 2 half of it, 3 a third. It is drawn once
    // and holds for every round.
    const int32_t share = _IncidentDraw(428) % 3 + 1;
    int32_t rounds = 2;
    // One round for every three entries, but at least two: 12 entries give 4 rounds, 7 give 2, and
    // an empty table also gives 2.
    if (entries > 3)
        rounds = entries / 3 > 2 ? entries / 3 : 2;
    int32_t total = 0;
    for (int32_t i = 0; i < rounds; i++) {
        // Drawn afresh each round, so one entry can be hit more than once. The loop ends early
        // when nothing is left to pick.
        SolarStructure_t *entry = SolarRandomStructure(systemId);
        if (entry == NULL)
            break;
        const int32_t count = entry->count;
        int32_t lose = count / share;
        // Small stacks would divide to 0: a count of 2 with share 3 still loses one.
        if (lose < 1)
            lose = 1;
        total += count;
        SolarRemoveStructures(systemId, (StructureId)entry->structureId, lose);
    }
    // A tenth, rounded down: 1005 people lose 100. It cannot exceed the population, so the
    // subtraction does not wrap.
    const uint32_t lost = (uint32_t)(0.1 * (double)system->population);
    system->population -= lost;
    EconomyPostResult(empire, _INCIDENT_DISASTER_DETAIL, _INCIDENT_DISASTER_FLAGS, systemId, total, (int32_t)lost);
}

// The next climate on the forward path: 7 to 1 to 2 to 4 to 6, with 0 to 5 joining at 4. The path
// ends at 6, and the gas giant (3) is not on it.
static int32_t _IncidentShiftForward(int32_t climate)
{
    switch (climate) {
    case 0: return 5;
    case 1: return 2;
    case 2: return 4;
    case 4: return 6;
    case 5: return 4;
    case 7: return 1;
    default: return _INCIDENT_NO_SHIFT;
    }
}

// R = 6 (forward) and R = 7 (reverse). 0 when no planet shifts (no event).
static int32_t _IncidentClimateShift(int16_t systemId, int32_t empire, int32_t forward)
{
    SolarSystem_t *system = GalaxyGetSystem(systemId);
    Planet_t *planets = GalaxyGetSystem(systemId)->planets;
    std::vector<int32_t> candidates;
    for (int32_t i = 0; planets != NULL && i < system->planetCount; i++) {
        // Only planets with no terraform cost take part, and gas giants keep their climate.
        if (planets[i].terraformCost == 0 && planets[i].climate != _INCIDENT_GAS_GIANT)
            candidates.push_back(i);
    }
    if (candidates.empty())
        return 0;
    // One draw without a second try: if the planet picked has no next climate, there is no event,
    // even when another candidate could have shifted.
    const int32_t index = candidates[(size_t)(_IncidentDraw(814) % (int32_t)candidates.size())];
    Planet_t *planet = &planets[index];
    int32_t climate;
    if (forward)
        climate = _IncidentShiftForward(planet->climate);
    else
        climate = planet->climate == _INCIDENT_BARREN ? 7 : _INCIDENT_BARREN;
    if (climate == _INCIDENT_NO_SHIFT)
        return 0;
    const uint32_t kind = forward ? INCIDENT_CLIMATE : INCIDENT_CLIMATE_BACK;
    system->incidentFlags |= (int32_t)kind;
    // One bit per climate number, so a shift to climate 4 sets 0x10. The NO_SHIFT test above keeps
    // -1 out of the shift.
    system->flags |= 1u << climate;
    SolarChangePlanetClimate(planet, climate, forward, 0, NULL);
    IncidentPostResult(kind, empire, systemId, index, climate);
    return 1;
}

// Applies event code r to one system. A 1 means the draw counts toward the empire's limit and the
// turn's events, even where the conditions of a case fail and nothing changes. A 0 comes from
// codes above 13 and from a plague or climate shift that found no planet.
int32_t IncidentApplySystemEvent(int16_t systemId, int32_t empire, int32_t r)
{
    SolarSystem_t *system = GalaxyGetSystem(systemId);
    switch (r) {
    case 0: system->incidentFlags |= _INCIDENT_SYSTEM_WRECKED; return 1;
    case 1:
        // Needs morale of -2 or lower and spares home systems. People of a fallen empire do not
        // rise, but the draw still counts as an event.
        if (system->status != SOLAR_STATUS_HOME && !_IncidentPeopleOfDeadEmpire(system) &&
            system->output[1].moraleLevel <= _INCIDENT_MORALE_UNRULY)
            _IncidentRebel(systemId, empire);
        return 1;
    case 2: return _IncidentPlague(systemId, empire);
    case 3:
        // Limited to difficulties 4 and 5, to empires with another system left, and to one star
        // type.
        if ((GCurrentGame.difficulty == 4 || GCurrentGame.difficulty == 5) && system->status != SOLAR_STATUS_HOME &&
            _IncidentProvinceCount(empire) > 1 && system->starType == _INCIDENT_NOVA_STAR) {
            system->incidentFlags |= (int32_t)INCIDENT_NOVA;
            // Posted before the two calls that empty and wipe out the system.
            IncidentPostResult(INCIDENT_NOVA, empire, systemId, INCIDENT_NO_VALUE, 0);
            SolarDepopulate(systemId);
            SolarWipeOut(systemId);
        }
        return 1;
    case 4:
        system->incidentFlags |= _INCIDENT_SYSTEM_STRUCTURE;
        SolarDestroyRandomStructure(systemId, empire);
        return 1;
    case 5: _IncidentDisaster(systemId, empire); return 1;
    case 6: return _IncidentClimateShift(systemId, empire, 1);
    case 7: return _IncidentClimateShift(systemId, empire, 0);
    case 8: system->incidentFlags |= _INCIDENT_SYSTEM_MARK_8; return 1;
    case 9: system->incidentFlags |= _INCIDENT_SYSTEM_MARK_9; return 1;
    case 10: {
        // 10 to 45 percent in steps of 5: a draw remainder of 3 gives 25 percent, so 1000 people
        // lose 250.
        const uint32_t percent = (uint32_t)(_IncidentDraw(652) % 8) * 5 + 10;
        // The product is taken in 64 bits, because a large population times the percentage can
        // pass the 32-bit range.
        const uint32_t lost = (uint32_t)((uint64_t)system->population * percent / 100);
        system->incidentFlags |= (int32_t)INCIDENT_SICKNESS;
        IncidentPostResult(INCIDENT_SICKNESS, empire, systemId, INCIDENT_NO_VALUE, (int32_t)lost);
        system->population -= lost;
        return 1;
    }
    case 11: {
        // 5 to 25 percent in steps of 5, drawn even when the system turns out to be full.
        const uint32_t percent = (uint32_t)(_IncidentDraw(659) % 5) * 5 + 5;
        uint32_t gain = (uint32_t)((uint64_t)system->population * percent / 100);
        const uint32_t most = SolarGetMaxPopulation(systemId);
        // Must come before the subtraction below: with a population above the maximum, most -
        // population would wrap to a huge unsigned room.
        if (system->population >= most)
            return 1;
        // The gain fills the system at most: 980 people with a maximum of 1000 and 10 percent
        // would gain 98, and get 20.
        if (gain > most - system->population)
            gain = most - system->population;
        system->incidentFlags |= (int32_t)INCIDENT_BOOM;
        IncidentPostResult(INCIDENT_BOOM, empire, systemId, INCIDENT_NO_VALUE, (int32_t)gain);
        system->population += gain;
        return 1;
    }
    case 12: system->incidentFlags |= _INCIDENT_SYSTEM_MARK_12; return 1;
    case 13:
        // A system without such structures gets neither flag nor report, though the draw is
        // counted.
        if (SolarHasStructureBenefit(systemId, SB_ENERGY_INCREMENTAL)) {
            system->incidentFlags |= (int32_t)INCIDENT_ENERGY_DAMAGE;
            const int32_t damaged = SolarDamageEnergyStructures(systemId);
            IncidentPostResult(INCIDENT_ENERGY_DAMAGE, empire, systemId, INCIDENT_NO_VALUE, damaged);
        }
        return 1;
    default: return 0;
    }
}

// Tests for a rebellion first, then draws one random event. The count at events is shared by all
// systems of the empire, so systems early in the list can use up the limit for the later ones.
static void _IncidentSystem(int16_t systemId, int32_t empire, int32_t *events)
{
    SolarSystem_t *system = GalaxyGetSystem(systemId);
    if (system == NULL)
        return;
    if (system->status != SOLAR_STATUS_HOME && system->output[1].moraleLevel == _INCIDENT_MORALE_REBELS) {
        const int32_t draw = _IncidentDraw(504);
        // At least 10, so the chance is at most 1 in 10; a morale of 50 makes it 1 in 50.
        const int32_t m = system->output[1].morale > 10 ? system->output[1].morale : 10;
        if (draw % m == 1 && _IncidentProvinceCount(empire) > 1) {
            if (!_IncidentPeopleOfDeadEmpire(system))
                _IncidentRebel(systemId, empire);
            // A hit ends the system's turn, also when the people of a fallen empire stay quiet. It
            // is not counted as an event.
            return;
        }
    }
    if (GCurrentGame.turn < IncidentStartTurn() || *events >= INCIDENT_EMPIRE_EVENT_LIMIT)
        return;
    const int32_t r = _IncidentDraw(551) % _IncidentDivisor();
    if (IncidentApplySystemEvent(systemId, empire, r)) {
        (*events)++;
        _incidentTurnEvents++;
    }
}

// ---------------------------------------------------------------------------
// Pending events

static Incident_t *_IncidentFindTimer(int32_t timerId)
{
    for (Incident_t *item = (Incident_t *)GdlListGetFirst(_incidentPending); item != NULL;
         item = (Incident_t *)GdlListGetNext(item))
        if (item->timerId == timerId)
            return item;
    return NULL;
}

// Ends a galaxy-wide stop. The item is found again by its timer id, since the timer carries no
// user data.
static void _IncidentTimerEnds(int32_t timerId, void *userData)
{
    (void)userData;
    const Incident_t *item = _IncidentFindTimer(timerId);
    if (item == NULL)
        return;
    // Testing the flag keeps the resume report single. When two stops of one kind overlap, the
    // first timer to end lifts the stop and the second finds the flag clear.
    if (item->kind == INCIDENT_TRADE_STOP && (GCurrentGame.incidentFlags & INCIDENT_GAME_TRADE_STOPPED)) {
        GCurrentGame.incidentFlags &= ~INCIDENT_GAME_TRADE_STOPPED;
        IncidentPostResult(INCIDENT_TRADE_RESUMES, INCIDENT_RACE_GALAXY, INCIDENT_NO_SYSTEM, INCIDENT_NO_VALUE, 0);
    } else if (item->kind == INCIDENT_MOVEMENT_STOP && (GCurrentGame.incidentFlags & INCIDENT_GAME_MOVEMENT_STOPPED)) {
        GCurrentGame.incidentFlags &= ~INCIDENT_GAME_MOVEMENT_STOPPED;
        IncidentPostResult(INCIDENT_MOVEMENT_RESUMES, INCIDENT_RACE_GALAXY, INCIDENT_NO_SYSTEM, INCIDENT_NO_VALUE, 0);
    }
}

// The two kinds _IncidentTimerEnds knows how to end. Scheduling and loading both drop all others.
static int32_t _IncidentSchedulable(uint32_t kind) { return kind == INCIDENT_TRADE_STOP || kind == INCIDENT_MOVEMENT_STOP; }

// Records a stop and starts its timer. It does not set the galaxy flag; the caller does that.
void IncidentSchedule(uint32_t kind, int16_t system, int32_t startTurn, int32_t delay, int32_t repeat)
{
    if (!_IncidentSchedulable(kind) || _incidentPending == NULL)
        return;
    Incident_t *item = (Incident_t *)GdlListAllocItem(_incidentPending, sizeof(Incident_t));
    if (!GASSERT(item != NULL))
        return;
    std::memset(item, 0, sizeof(*item));
    item->kind = kind;
    item->system = system;
    // 0 stands for the current turn. The timer below runs for delay turns from now, whatever start
    // turn is stored.
    item->startTurn = startTurn != 0 ? startTurn : GCurrentGame.turn;
    item->delay = delay;
    item->repeat = repeat;
    // The stored id is the only link from the timer back to this item.
    item->timerId = TurnTimerAdd(delay, repeat, _IncidentTimerEnds, NULL);
    GdlListAppend(_incidentPending, item);
}

int32_t IncidentGetPendingCount(void) { return _incidentPending != NULL ? GdlListGetCount(_incidentPending) : 0; }

const Incident_t *IncidentGetPending(int32_t n)
{
    if (n < 0)
        return NULL;
    // n counts from 0 while GdlListGetNth counts from 1.
    return _incidentPending != NULL ? (const Incident_t *)GdlListGetNth(_incidentPending, n + 1) : NULL;
}

// ---------------------------------------------------------------------------
// Monsters

int32_t IncidentSpawnMonster(int32_t race)
{
    int32_t index = -1;
    if (race == -1) {
        // Two of the 14 remainders lead to each index: 8 and 9 both give 4.
        index = _IncidentDraw(1272) % 14 / 2;
    } else {
        for (int32_t i = 0; i < 7; i++)
            if (_incidentMonsters[i] == race)
                index = i;
    }
    if (index < 0)
        return 0;
    const int32_t kind = _incidentMonsters[index];
    // This kind has no once-only bit; MonsterIncidentDue decides whether it may come.
    if (kind == MONSTER_RACE_BLIGHT) {
        if (!MonsterIncidentDue())
            return 0;
    } else {
        // Every other kind comes once per game; index 3 is bit 0x8. The kind counts as used from
        // here on, before a sector has been found.
        if (GCurrentGame.monstersSpawned & (1 << index))
            return 0;
        GCurrentGame.monstersSpawned |= 1 << index;
    }
    const int32_t rows = GalaxyGetNumRows();
    const int32_t cols = GalaxyGetNumCols();
    // Rows and columns are divisors in the draws below, so a galaxy of size 0 must leave here.
    if (GGalaxy.sectors == NULL || GGalaxy.monsters == NULL || rows <= 0 || cols <= 0)
        return 0;
    for (int32_t tries = 0; tries < _INCIDENT_SECTOR_TRIES; tries++) {
        SectorPos_t at;
        at.col = _IncidentDraw(1298) % cols;
        at.row = _IncidentDraw(1299) % rows;
        const Sector_t *sector = GalaxyGetSector(at);
        const GdlList_t *present = GGalaxy.sectors[SectorIndex(at.row, at.col)].taskForces;
        // A sector is free only without a system, a star base and a task force list.
        if (sector->systemId >= 0 || sector->starBaseId >= 0 || present != NULL)
            continue;
        const int32_t id = MonsterCreate(at.row, at.col, kind);
        if (id < 0)
            return 0;
        // The galaxy's monster list holds its own copy of the id.
        int16_t *item = (int16_t *)GdlListAllocItem(GGalaxy.monsters, sizeof(int16_t));
        if (!GASSERT(item != NULL))
            return 0;
        *item = (int16_t)id;
        GdlListAppend(GGalaxy.monsters, item);
        GameAIGetOrCreateRaceAgent(kind);
        return 1;
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Galaxy and empire events

static void _IncidentGalaxy(void)
{
    // The debug switch works once: it forces a monster, clears itself and restarts the countdown.
    if (GCurrentGame.debugFlags & GAME_DEBUG_FORCE_EVENT) {
        IncidentSpawnMonster(-1);
        GCurrentGame.debugFlags &= ~GAME_DEBUG_FORCE_EVENT;
        _incidentCountdown = _INCIDENT_DEBUG_COUNTDOWN;
    } else if (--_incidentCountdown <= 0) {
        IncidentSpawnMonster(-1);
        // The next monster is due in 50 to 74 turns. Monsters from the countdown are not counted
        // in the turn's events.
        _incidentCountdown = _IncidentDraw(243) % 25 + 50;
    }
    // Of 700 values, 0 stops trade, 1 and 2 stop movement, 3 to 24 may send a monster, and the
    // rest leave without counting an event.
    const int32_t b = _IncidentDraw(247) % 700;
    if (b == 0) {
        GCurrentGame.incidentFlags |= INCIDENT_GAME_TRADE_STOPPED;
        IncidentPostResult(INCIDENT_TRADE_STOP, INCIDENT_RACE_GALAXY, INCIDENT_NO_SYSTEM, INCIDENT_NO_VALUE, 0);
        // Lasts 2 to 7 turns.
        IncidentSchedule(INCIDENT_TRADE_STOP, INCIDENT_NO_SYSTEM, 0, _IncidentDraw(259) % 6 + 2, 0);
    } else if (b <= 2) {
        GCurrentGame.incidentFlags |= INCIDENT_GAME_MOVEMENT_STOPPED;
        IncidentPostResult(INCIDENT_MOVEMENT_STOP, INCIDENT_RACE_GALAXY, INCIDENT_NO_SYSTEM, INCIDENT_NO_VALUE, 0);
        // Lasts 2 to 4 turns.
        IncidentSchedule(INCIDENT_MOVEMENT_STOP, INCIDENT_NO_SYSTEM, 0, _IncidentDraw(267) % 3 + 2, 0);
    } else if (b <= 24) {
        // Before this turn the draw sends no monster but still counts as an event.
        const int32_t from = GCurrentGame.difficulty == 4 || GCurrentGame.difficulty == 5 ? 40 : 75;
        if (GCurrentGame.turn >= from) {
            GCurrentGame.incidentFlags |= INCIDENT_GAME_MONSTER_CHOSEN;
            IncidentSpawnMonster(-1);
        }
    } else {
        return;
    }
    _incidentTurnEvents++;
}

static void _IncidentFleetDamage(int32_t empire)
{
    GdlList_t *list = AlienGetTaskForceList(empire);
    const int32_t n = list != NULL ? GdlListGetCount(list) : 0;
    if (n == 0)
        return;
    // A single task force is taken without a draw, because n - 1 would be a division by zero.
    const int32_t pick = n == 1 ? 0 : _IncidentDraw(1197) % (n - 1);
    const int16_t *id = (const int16_t *)GdlListGetNth(list, pick + 1);
    TaskForce_t *taskForce = id != NULL ? ShipTaskForceFind(*id, 0) : NULL;
    if (taskForce == NULL)
        return;
    for (int32_t i = 0; i < taskForce->shipCount; i++) {
        Ship_t *ship = ShipGet(taskForce->ships[i]);
        if (ship == NULL)
            continue;
        // A fifth of the hull, but at least 1, so the event itself destroys no ship: 47 becomes 9,
        // and 3 becomes 1.
        ship->hull = ship->hull / 5 > 1 ? ship->hull / 5 : 1;
        ship->flags = (uint8_t)(ship->flags & ~SHIP_FLAG_CLOAKED);
    }
    const int32_t sector = SectorIndex(taskForce->sectorPos.row, taskForce->sectorPos.col);
    // There is no system to name, so the amount carries the sector index.
    IncidentPostResult(INCIDENT_FLEET_DAMAGE, empire, INCIDENT_NO_SYSTEM, INCIDENT_NO_VALUE, sector);
}

// 1 when the incident happened.
static int32_t _IncidentDiplomatic(int32_t empire, int32_t improve)
{
    RaceSet met;
    const int32_t n = AlienGetRacesMet(empire, &met);
    if (n <= 0)
        return 0;
    const int32_t k = _IncidentDraw(1115) % n;
    int32_t target = -1;
    for (int32_t race = 0, seen = 0; race < ALIEN_RECORD_COUNT; race++) {
        if (!RaceSetHas(&met, race))
            continue;
        // Walks the set to its member number k: with races 2, 5 and 7 met and k = 1, race 5 is
        // taken.
        if (seen++ == k) {
            target = race;
            break;
        }
    }
    if (target < 0)
        return 0;
    if (!_IncidentIsEmpire(target) && GAliens[target].diplomacyStatus == ALIEN_STATUS_SUBJUGATED)
        return 0;
    const uint8_t also = _IncidentIsEmpire(target) ? (uint8_t)(1u << target) : 0;
    EconomyPostResultSeenBy(also, empire, improve ? _INCIDENT_INCIDENT_EASED : _INCIDENT_INCIDENT_HURT,
                            INCIDENT_DIPLOMATIC, INCIDENT_NO_SYSTEM, target, improve);
    // A human player's empire gets the report, but its attitude is not changed by the game.
    if (_IncidentIsEmpire(target) && (GCurrentGame.humanMask & (1u << target)))
        return 1;
    GameAIChangeAttitude(target, empire, improve ? _INCIDENT_ATTITUDE_STEP : -_INCIDENT_ATTITUDE_STEP);
    return 1;
}

// A research setback of field draw (fieldLine) by draw (amountLine).
static void _IncidentSetback(int32_t empire, int fieldLine, int amountLine, int32_t flag, uint32_t kind)
{
    // Both draws are made before the record is looked up, so their number does not depend on it.
    const int32_t field = _IncidentDraw(fieldLine) % 6;
    // 500 to 4999 points.
    const int32_t amount = _IncidentDraw(amountLine) % 4500 + 500;
    ResearchRecord_t *record = ResearchGetRecord(empire);
    if (record == NULL)
        return;
    uint32_t *points = &record->fields[field].points;
    // The points are unsigned, so a loss greater than the stock is not subtracted: 300 points fall
    // to 1, while 50 or fewer stay as they are. Neither case sets the flag or posts a report.
    if (*points < (uint32_t)amount) {
        if (*points > 50)
            *points = 1;
        return;
    }
    *points -= (uint32_t)amount;
    GEmpires[empire].incidentFlags |= flag;
    IncidentPostResult(kind, empire, INCIDENT_NO_SYSTEM, field, amount);
}

// Applies event code a to one empire. The caller draws 0 to 19; 10 and 12 to 19 do nothing and
// return 0. A 1 counts the event even when, as in case 6, nothing changes.
int32_t IncidentApplyEmpireEvent(int32_t empire, int32_t a)
{
    EmpireInfo_t *info = &GEmpires[empire];
    switch (a) {
    case 0: info->incidentFlags |= _INCIDENT_EMPIRE_MARK_0; return 1;
    case 1: {
        // 1000, 2000 or 3000 credits; the theft below uses the same steps.
        const int32_t amount = (_IncidentDraw(324) % 3 + 1) * 1000;
        info->incidentFlags |= (int32_t)INCIDENT_WINDFALL;
        EmpireAddCredits(empire, amount);
        IncidentPostResult(INCIDENT_WINDFALL, empire, INCIDENT_NO_SYSTEM, INCIDENT_NO_VALUE, amount);
        return 1;
    }
    case 2: {
        const int32_t amount = (_IncidentDraw(334) % 3 + 1) * 1000;
        info->incidentFlags |= (int32_t)INCIDENT_THEFT;
        EmpireAddCredits(empire, -amount);
        IncidentPostResult(INCIDENT_THEFT, empire, INCIDENT_NO_SYSTEM, INCIDENT_NO_VALUE, amount);
        return 1;
    }
    case 3:
        // Flagged only when the incident took place; the event counts either way.
        if (_IncidentDiplomatic(empire, 0))
            info->incidentFlags |= (int32_t)INCIDENT_DIPLOMATIC;
        return 1;
    case 4: info->incidentFlags |= _INCIDENT_EMPIRE_MARK_4; return 1;
    case 5:
        info->incidentFlags |= (int32_t)INCIDENT_FLEET_DAMAGE;
        _IncidentFleetDamage(empire);
        return 1;
    case 6: return 1;
    case 7: info->incidentFlags |= _INCIDENT_EMPIRE_MARK_7; return 1;
    case 8: info->incidentFlags |= _INCIDENT_EMPIRE_MARK_8; return 1;
    case 9: _IncidentSetback(empire, 370, 371, (int32_t)INCIDENT_ACCIDENT, INCIDENT_ACCIDENT); return 1;
    case 11: _IncidentSetback(empire, 383, 384, (int32_t)INCIDENT_RECORDS_LOST, INCIDENT_RECORDS_LOST); return 1;
    default: return 0;
    }
}

// Runs the systems of each living empire first, then the galaxy draw, then one empire draw each.
// The order fixes the sequence of random draws, so moving a step changes the outcome of a game
// replayed from the same random state.
void IncidentProcessTurn(void)
{
    _incidentTurnEvents = 0;
    for (int32_t e = 0; e < MAX_EMPIRES; e++) {
        if (_IncidentIsDead(e))
            continue;
        // An empire with an incident flag still set has a 4 in 10 chance that its systems are left
        // out this turn, rebellions included.
        if (GEmpires[e].incidentFlags != 0 && _IncidentDraw(721) % 10 < 4)
            continue;
        // A system that rebels leaves the list: walk a copy.
        std::vector<int16_t> systems;
        for (const int16_t *id = (const int16_t *)GdlListGetFirst(GEmpires[e].provinceList); id != NULL;
             id = (const int16_t *)GdlListGetNext(id))
            systems.push_back(*id);
        int32_t events = 0;
        for (int16_t id : systems)
            _IncidentSystem(id, e, &events);
    }
    // The galaxy and empire events wait for the start turn. The systems above run earlier because
    // of the rebellion test.
    if (GCurrentGame.turn < IncidentStartTurn())
        return;
    _IncidentGalaxy();
    for (int32_t e = 0; e < MAX_EMPIRES; e++) {
        // The dead test comes first, so a fallen empire uses no draw. Remainders 0 to 10 pass: 11
        // in 800, about 1.4 percent per turn.
        if (_IncidentIsDead(e) || _IncidentDraw(303) % 800 > 10)
            continue;
        if (IncidentApplyEmpireEvent(e, _IncidentDraw(310) % 20))
            _incidentTurnEvents++;
    }
}

// ---------------------------------------------------------------------------
// The report chain

int32_t IncidentGetReportCount(void) { return _incidentReports != NULL ? GdlListGetCount(_incidentReports) : 0; }
int32_t IncidentGetReportPosition(void) { return _incidentReportPos; }

// Opens the chain with the player's first flagged result. Each IncidentReportNext moves it on, and
// the turn's events are announced when it ends.
void IncidentReportTurn(void)
{
    _IncidentFreeReports();
    // With no dialog (autoplay, the model's tests) there is nothing to show.
    if (!ViewHasService(VIEW_SERVICE_incidentShowDialog))
        return;
    _incidentReports = ResultsQueryFlagged(GCurrentGame.playerEmpire);
    // With nothing to show the chain ends at once, and the announcement must be made here because
    // IncidentReportNext will not run for it.
    if (IncidentGetReportCount() == 0) {
        _IncidentFreeReports();
        _IncidentAnnounce();
        return;
    }
    _incidentReportPos = 0;
    IncidentShowResultReport((const Result_t *)GdlListGetFirst(_incidentReports), 1);
}

// Hands a result to the report function of its class. A result without flags has no report and
// leaves the chained state as it was.
void IncidentShowResultReport(const Result_t *result, int32_t chained)
{
    if (result == NULL || result->flags == 0)
        return;
    _incidentChained = chained;
    switch (result->resultClass) {
    case RESULT_ECONOMY: EconomyReportEvent(result); break;
    case RESULT_TECH: TechResultShowReport(result); break;
    case RESULT_MILITARY: MilitaryShowResultReport(result); break;
    case RESULT_INTEL: IntelShowResultReport(result); break;
    case RESULT_DIPLOMACY: DiploShowResultReport(result); break;
    default: break;
    }
}

static void _IncidentSayVoice(int32_t timerId, void *userData)
{
    (void)timerId;
    (void)userData;
    // The timer has fired, so its id is forgotten before IncidentClearVoiceTimer could cancel it.
    _incidentVoiceTimer = 0;
    ViewIncidentVoiceSay(GCurrentGame.playerEmpire, INCIDENT_VOICE_LINE);
}

// Turns the title into capitals in place, so the caller must pass a writable buffer. Only the
// letters a to z change, and this happens even when no dialog can be shown.
void IncidentShowReportDialog(const Result_t *result, const char *picture, char *title, const char *text)
{
    if (title != NULL) {
        for (char *c = title; *c != '\0'; c++)
            if (*c >= 'a' && *c <= 'z')
                *c = (char)(*c - 'a' + 'A');
    }
    if (!ViewHasService(VIEW_SERVICE_incidentShowDialog))
        return;
    ViewIncidentShowDialog(result, picture, title, text);
    if (result != NULL && result->resultClass == RESULT_MILITARY && result->detail == INCIDENT_VOICE_DETAIL) {
        // Drops a voice line still waiting, so that at most one is queued.
        IncidentClearVoiceTimer();
        _incidentVoiceTimer = TmrAddTimer(INCIDENT_VOICE_DELAY, 0, _IncidentSayVoice, NULL);
    }
}

int32_t IncidentGetVoiceTimer(void) { return _incidentVoiceTimer; }

void IncidentClearVoiceTimer(void)
{
    if (_incidentVoiceTimer != 0)
        TmrCancelTimer(_incidentVoiceTimer);
    _incidentVoiceTimer = 0;
}

// Reads the position when it runs, not when it was queued, and so shows whatever report is current
// by then.
static void _IncidentShowNext(int32_t timerId, void *userData)
{
    (void)timerId;
    (void)userData;
    const Result_t *next = (const Result_t *)GdlListGetNth(_incidentReports, _incidentReportPos + 1);
    if (next != NULL)
        IncidentShowResultReport(next, 1);
}

// Moves the chain on by one report. With 3 reports, two calls show the second and third, and the
// next call frees the list and makes the announcement.
void IncidentReportNext(void)
{
    if (!_incidentChained || _incidentReports == NULL)
        return;
    _incidentReportPos++;
    // Turn processing also ends the chain; the reports not yet shown are dropped with the list.
    if (_incidentReportPos < IncidentGetReportCount() && GCurrentGame.turnState != TURN_PROCESS) {
        // A dialog closed inside its own callback opens the next one a
        // moment later; with no timer queue at once.
        if (TmrAddTimer(1, 0, _IncidentShowNext, NULL) == 0)
            _IncidentShowNext(0, NULL);
        return;
    }
    _IncidentFreeReports();
    _IncidentAnnounce();
}

// ---------------------------------------------------------------------------
// The saved game

static const FieldDesc_t _incidentFields[] = {
    FT_INT(Incident_t, kind, 0),
    FT_INT(Incident_t, system, 4),
    FT_PAD("pad6", 6, 2),
    FT_INT(Incident_t, startTurn, 8),
    FT_INT(Incident_t, timerId, 12),
    FT_INT(Incident_t, delay, 16),
    FT_INT(Incident_t, repeat, 20),
};
const FieldTable_t GIncidentTable = FT_TABLE(Incident_t, "Incident_t", INCIDENT_ITEM_SIZE, _incidentFields);

// Writes one item in the field table's layout, so the saved bytes do not depend on how the struct
// lies in memory.
static int32_t _IncidentCopy(const void *item, uint8_t *destination, void *userValue)
{
    (void)userValue;
    FieldTableEncode(&GIncidentTable, item, destination);
    return INCIDENT_ITEM_SIZE;
}

int32_t IncidentLoadSaveWrite(void)
{
    return GdlLoadSaveWrite(_incidentPending, INCIDENT_BLOCK, _IncidentCopy, INCIDENT_ITEM_SIZE, NULL);
}

// Returns the number of bytes used. A remainder too short for a whole item gives 0 and adds
// nothing.
static int32_t _IncidentRead(GdlList_t *list, const uint8_t *at, int32_t left, void *userData)
{
    (void)userData;
    if (left < INCIDENT_ITEM_SIZE)
        return 0;
    Incident_t *item = (Incident_t *)GdlListAllocItem(list, sizeof(Incident_t));
    if (!GASSERT(item != NULL))
        return 0;
    std::memset(item, 0, sizeof(*item));
    FieldTableDecode(&GIncidentTable, at, item);
    GdlListAppend(list, item);
    return INCIDENT_ITEM_SIZE;
}

// Appends the saved stops to the pending list without clearing it first. GCurrentGame.turn must
// already hold the loaded turn, since the time left is worked out from it.
int32_t IncidentLoadSaveRead(void)
{
    if (_incidentPending == NULL)
        _incidentPending = GdlListCreate(MemoryAllocStrategic, MemoryFree);
    // Read into a list of its own, so a failed read leaves the pending events untouched.
    GdlList_t *read = GdlListCreate(MemoryAllocStrategic, MemoryFree);
    if (!GdlLoadSaveRead(read, INCIDENT_BLOCK, _IncidentRead, NULL)) {
        GdlListDestroy(read);
        return 0;
    }
    // Each item keeps its fields; its timer runs for what is left of the
    // event (none when it has ended), so the stop ends on the turn it would
    // have ended in the game that was saved. A save is made after the turn
    // count moved on, so an event whose end is the current turn has not
    // ended yet: its timer fires at the next turn's update (0 turns left).
    for (const Incident_t *stored = (const Incident_t *)GdlListGetFirst(read); stored != NULL;
         stored = (const Incident_t *)GdlListGetNext(stored)) {
        // Skips records that could not come from a running stop: another kind, a start in the
        // future or a negative delay.
        if (!_IncidentSchedulable(stored->kind) || stored->startTurn > GCurrentGame.turn || stored->delay < 0)
            continue;
        // A copy, because the list that was read is destroyed below together with its items.
        Incident_t *item = (Incident_t *)GdlListAllocItemCopy(_incidentPending, stored, sizeof(Incident_t));
        if (!GASSERT(item != NULL))
            break;
        // A stop from turn 50 with delay 4, loaded on turn 52, has 2 turns left; on turn 56 the
        // result is -2 and it gets no timer.
        const int32_t left = stored->startTurn + stored->delay - GCurrentGame.turn;
        // Replaces the saved timer id, which belonged to the game that wrote it. An ended stop is
        // kept with id 0.
        item->timerId = left >= 0 ? TurnTimerAdd(left, stored->repeat, _IncidentTimerEnds, NULL) : 0;
        GdlListAppend(_incidentPending, item);
    }
    GdlListDestroy(read);
    return 1;
}
