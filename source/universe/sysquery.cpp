// Star system queries.
#include "source/universe/sysquery.h"

#include <cstdio>
#include <cstring>

#include "platform/os/osassert.h"
#include "source/game/building/edifice.h"
#include "source/game/economy/energy.h"
#include "source/game/economy/prodqueue.h"
#include "source/game/empire.h"
#include "source/game/military/milturn.h"
#include "source/game/military/shipclass.h"
#include "source/game/planval.h"
#include "source/game/tech/research.h"
#include "source/lexicon/dchar.h"
#include "source/lexicon/lexicon.h"
#include "lexwords.h"
#include "source/system/memory.h"
#include "source/util/random.h"

// The two slot numbers are byte offsets into an array of 4-byte entries, so the users divide them
// by 4: 148 reads slot[37] and 180 reads slot[45].
#define SOLAR_BENEFIT_GROUND_STRENGTH_SLOT 148   // mode-1 benefit slot (byte offset) of the ground forces
#define SOLAR_BENEFIT_SHIP_RATE_SLOT 180         // mode-1 benefit slot (byte offset) of the shipbuilding rate
#define SOLAR_BONUS_WORD_GROUND 12               // the owner's bonus word of benefit type 44
#define SOLAR_BENEFIT_GRID_EXTRA 38              // structures an attack on the grid always hits
#define SOLAR_ORBITAL_TECH_FIELD 3
// Floor of the build rate in SolarGetCurrentBuildInfo. An industry of 2 is estimated as 5, which
// also keeps the structure and upgrade estimates from dividing by zero.
#define SOLAR_MIN_BUILD_RATE 5
// Spread and base of the damage percentage: a non-negative draw modulo 47, plus 20, gives 20 to
// 66.
#define SOLAR_DAMAGE_SPREAD 47
#define SOLAR_DAMAGE_BASE 20

// The build texts: an upgrade to the sensor group, an upgrade named by the
// distinguishing word of its target, and one whose target name has no such
// word (the plain "unknown" word).
#define SOLAR_WORD_UPGRADE_FORMAT WORD_BUILD_UPGRADE_TO
#define SOLAR_WORD_SCANNER_UPGRADE WORD_BUILD_UPGRADE_SENSORS
#define SOLAR_WORD_UPGRADE_PLAIN WORD_EMPIRE_UNKNOWN

static SolarSystem_t *_queryGet(int16_t systemId)
{
    // Precondition: systemId is the index of an existing system. The array is indexed directly,
    // and the pointer returned belongs to the galaxy.
    return &GGalaxy.systems[systemId];
}

static Planet_t *_queryPlanets(int16_t systemId)
{
    return GalaxyGetSystem(systemId)->planets;
}

static int32_t _queryPlanetCount(int16_t systemId)
{
    // A system without a planet array counts as having 0 planets whatever planetCount says, so the
    // loops bounded by this count need no NULL check of their own.
    return _queryPlanets(systemId) != NULL ? _queryGet(systemId)->planetCount : 0;
}

static int32_t _queryIsEmpire(int32_t owner)
{
    // Guards the indexing of GEmpires and of the per-owner benefits: owner fields also hold values
    // that are no empire.
    return owner >= 0 && owner < MAX_EMPIRES;
}

// The structure's benefit for an owner: empires their own entry, any other
// owner the sixth.
static int32_t _queryOwnerValue(const StructureDef_t *def, int32_t owner)
{
    // Entries 0 to 4 belong to the empires; entry 5 serves natives and unowned systems alike.
    return def->ownerValue[_queryIsEmpire(owner) ? owner : 5];
}

static int32_t _queryGetDef(int32_t structureId, StructureDef_t *def)
{
    // Cleared before the range check, so an id out of range leaves an all-zero record.
    // SolarGetCurrentBuildInfo ignores the result and relies on this to show an empty name and a
    // cost of 0.
    memset(def, 0, sizeof(*def));
    // The range is tested on the 32-bit id, before the cast below; -1 would otherwise turn into
    // 65535.
    if (structureId < 0 || structureId > MAX_STRUCTURE_ID)
        return 0;
    return EdificeGet((uint16_t)structureId, def);
}

// The first table entry of a benefit type with its record, NULL when none.
static SolarStructure_t *_queryFirstOfBenefit(int16_t systemId, int32_t benefitType, StructureDef_t *def)
{
    if (GalaxyGetSystem(systemId)->structures == NULL)
        return NULL;
    StructureId id = SolarFindStructureIdByBenefit(systemId, benefitType);
    if (id == STRUCTURE_ID_NONE)
        return NULL;
    _queryGetDef(id, def);
    // The entry returned lives in the system's own table: callers read it and must not free it,
    // and it is gone once its structures are removed.
    return SolarFindStructure(systemId, id);
}

// The count the power state of a structure reports: the pending order's
// count, else the system's powered count; 0 when the system has none.
static int32_t _queryPoweredCount(int16_t systemId, int32_t structureId, int32_t *state)
{
    EnergyOrder_t order;
    // Zeroed so that powered reads 0 if the call leaves the order unfilled.
    memset(&order, 0, sizeof(order));
    int32_t s = EnergyPowerState(systemId, structureId, &order);
    if (state != NULL)
        *state = s;
    return s == ENERGY_STATE_NO_STRUCTURE ? 0 : order.powered;
}

// Planets and space.

uint32_t SolarGetMaxPopulation(int16_t systemId)
{
    // Whole division: ten units of space hold one unit of population, so 57 units give 5.
    return SolarGetPlanetSpace(systemId) / 10;
}

// Sums the worth of the finished planets for the system's inhabitants, not for its owner; the two
// can differ.
double SolarCalcHabitableCapacity(int16_t systemId)
{
    const SolarSystem_t *system = _queryGet(systemId);
    const Planet_t *planets = _queryPlanets(systemId);
    double capacity = 0.0;
    for (int32_t p = 0; p < _queryPlanetCount(systemId); p++) {
        const Planet_t *planet = &planets[p];
        // Skips planets whose terraforming is still running. A planet at cost 0 and progress 0
        // passes, since 0 < 0 is false; one at cost 40 and progress 10 is left out.
        if (planet->terraformProgress < planet->terraformCost)
            continue;
        int32_t space = PlanetSpaceMaxPopulation(planet->climate, planet->sizeClass, planet->bonusA,
                                                 planet->bonusB);
        capacity += HabitPlanetValue(system->inhabitants, planet->atmosphere, planet->climate,
                                     planet->sizeClass, space);
    }
    return capacity;
}

void SolarGetPlanetBonus(int16_t systemId, int32_t planetIndex, int32_t *value, int32_t *kind)
{
    // An index out of range leaves both outputs untouched, so callers must initialise them first,
    // as SolarHasPlanetBonus does.
    if (planetIndex < 0 || planetIndex >= _queryPlanetCount(systemId))
        return;
    const Planet_t *planet = &_queryPlanets(systemId)[planetIndex];
    *value = PlanetBonus(planet->climate, planet->sizeClass, planet->bonusA, planet->bonusB);
    *kind = planet->climate >= 4 && planet->climate <= 6 ? 1 : 0;
}

int32_t SolarHasPlanetBonus(int16_t systemId)
{
    // A special bonus of the system itself is enough; the planets are searched only without one.
    if (_queryGet(systemId)->specialBonus != 0)
        return 1;
    for (int32_t p = 0; p < _queryPlanetCount(systemId); p++) {
        int32_t value = 0, kind = 0;
        SolarGetPlanetBonus(systemId, p, &value, &kind);
        if (value > 0)
            return 1;
    }
    return 0;
}

Planet_t *SolarFindHabitablePlanet(int16_t systemId)
{
    Planet_t *planets = _queryPlanets(systemId);
    // Both fields must be 0, the state SolarAdvanceTerraform leaves when it finishes a planet. The
    // first match in array order is returned, as a pointer into the system's own array.
    for (int32_t p = 0; p < _queryPlanetCount(systemId); p++)
        if (planets[p].terraformCost == 0 && planets[p].terraformProgress == 0)
            return &planets[p];
    return NULL;
}

int32_t SolarPlanetNeedsTerraform(int16_t systemId, int32_t planetId)
{
    if (!GASSERT(planetId >= 0))
        return 0;
    // An index past the last planet quietly gives 0, while a negative one fails the assertion
    // above.
    return planetId < _queryPlanetCount(systemId) && _queryPlanets(systemId)[planetId].terraformCost != 0;
}

int32_t SolarHasTerraformablePlanet(int16_t systemId)
{
    for (int32_t p = 0; p < _queryPlanetCount(systemId); p++)
        if (_queryPlanets(systemId)[p].terraformCost != 0)
            return 1;
    return 0;
}

int32_t SolarIsColonizable(int16_t systemId)
{
    const SolarSystem_t *system = _queryGet(systemId);
    // A system with inhabitants is refused whatever its planets are like.
    if (_queryPlanetCount(systemId) == 0 || system->inhabitants != SOLAR_INHABITANTS_NONE)
        return 0;
    for (int32_t p = 0; p < _queryPlanetCount(systemId); p++) {
        const Planet_t *planet = &_queryPlanets(systemId)[p];
        // One planet that needs no terraforming is enough, but a gas giant does not qualify even
        // at cost 0.
        if (planet->terraformCost == 0 && planet->climate != SOLAR_CLIMATE_GAS_GIANT)
            return 1;
    }
    return 0;
}

// The space taken by every structure of the system.
static uint32_t _queryUsedSpace(int16_t systemId)
{
    uint32_t used = 0;
    HashTable_t *table = GalaxyGetSystem(systemId)->structures;
    if (table == NULL)
        return 0;
    for (SolarStructure_t *entry = (SolarStructure_t *)HashTableGetFirst(table); entry != NULL;
         entry = (SolarStructure_t *)HashTableGetNext(table, entry)) {
        StructureDef_t def;
        // An entry whose record cannot be found takes no space in the sum.
        if (_queryGetDef(entry->structureId, &def))
            used += (uint32_t)def.space * entry->count;
    }
    return used;
}

// Adds points to one planet and settles it when the cost is reached. With cost 50 and progress 30,
// 15 points store 45, while 20 or more finish the planet; points beyond the cost are lost.
void SolarAdvanceTerraform(int16_t systemId, int32_t planetId, int32_t points)
{
    if (planetId < 0 || planetId >= _queryPlanetCount(systemId))
        return;
    SolarSystem_t *system = _queryGet(systemId);
    Planet_t *planet = &_queryPlanets(systemId)[planetId];
    // Compared as 32-bit integers, so the sum cannot wrap at 65535. The narrowing store below then
    // holds a value smaller than the cost.
    if ((int32_t)planet->terraformProgress + points < (int32_t)planet->terraformCost) {
        planet->terraformProgress = (uint16_t)(planet->terraformProgress + points);
        return;
    }
    // Cost and progress are cleared together, because 0 in both is how the other queries recognise
    // a planet that is ready.
    planet->terraformCost = 0;
    planet->terraformProgress = 0;
    // Free space is recomputed from scratch for empires alone; the freeSpace of any other system
    // stays as it was.
    if (_queryIsEmpire(system->owner)) {
        // Structures that take more than the planets give leave no space.
        uint32_t space = SolarGetPlanetSpace(systemId);
        uint32_t used = _queryUsedSpace(systemId);
        // The comparison comes before the unsigned subtraction: space 100 with 120 used gives 0
        // instead of wrapping to a huge value.
        system->freeSpace = (uint16_t)(used < space ? space - used : 0);
    }
}

// The climates with a picture of their own: climate, animation name.
static const struct {
    int32_t climate;
    const char *format;
} _queryClimateNames[] = {
    {0, "ato%c.ani"}, {1, "bno%c.ani"}, {2, "dto%c.ani"}, {4, "jro%c.ani"},
    {5, "oro%c.ani"}, {6, "tro%c.ani"}, {7, "vto%c.ani"},
};

// Sets the climate, shifts bonusA up or down and renames the picture. The caller's amount and
// nameFormat count only for a climate outside the table above, such as 3; a listed climate
// replaces both.
void SolarChangePlanetClimate(Planet_t *planet, int32_t climate, int32_t raise, int32_t amount,
                              const char *nameFormat)
{
    if (!GASSERT(planet != NULL))
        return;
    for (const auto &entry : _queryClimateNames) {
        if (entry.climate == climate) {
            amount = SOLAR_BONUS_KEY_STEP;
            nameFormat = entry.format;
            break;
        }
    }
    planet->climate = (uint8_t)climate;
    int32_t key = planet->bonusA;
    // The step is applied in 32 bits and clamped to 0..SOLAR_BONUS_KEY_MAX before it is narrowed
    // to 16, so bonusA stays in range however large the amount is.
    key = raise ? key + amount : key - amount;
    if (key > SOLAR_BONUS_KEY_MAX)
        key = SOLAR_BONUS_KEY_MAX;
    if (key < 0)
        key = 0;
    planet->bonusA = (int16_t)key;
    // With no format the old animation name stays. A format passed by the caller must take exactly
    // one character, the size letter: climate 4 with size class 1 gives "jrom.ani".
    if (nameFormat != NULL) {
        char size = planet->sizeClass == 0 ? 's' : (planet->sizeClass == 1 ? 'm' : 'l');
        char name[sizeof(planet->animation)] = {};   // the saved record holds no stray bytes
        snprintf(name, sizeof(name), nameFormat, size);
        memcpy(planet->animation, name, sizeof(name));
    }
}

// Structures of a kind.

int32_t SolarHasShipyard(int16_t systemId)
{
    return SolarFindShipyard(systemId) != NULL;
}

SolarStructure_t *SolarFindShipyard(int16_t systemId)
{
    StructureDef_t def;
    return _queryFirstOfBenefit(systemId, SB_SHIPYARD, &def);
}

// The range comes from the first scanner entry found and does not grow with its count. An unowned
// or native system has range 0.
int32_t SolarGetScannerRange(int16_t systemId)
{
    int32_t owner = _queryGet(systemId)->owner;
    if (!_queryIsEmpire(owner))
        return 0;
    StructureDef_t def;
    SolarStructure_t *entry = _queryFirstOfBenefit(systemId, SB_SCANNER, &def);
    if (entry == NULL)
        return 0;
    // A scanner that costs no energy works without a power check. One that does needs at least one
    // powered unit, or the range is 0.
    if (def.energyCost != 0) {
        int32_t state = 0;
        int32_t powered = _queryPoweredCount(systemId, entry->structureId, &state);
        if (state == ENERGY_STATE_NO_STRUCTURE || powered * def.energyCost == 0)
            return 0;
    }
    return _queryOwnerValue(&def, owner);
}

int32_t SolarGetGroundDefenseRating(int16_t systemId)
{
    StructureDef_t def;
    if (_queryFirstOfBenefit(systemId, SB_GROUND_DEFENSE, &def) == NULL)
        return 0;
    // The rating is that of one structure, not multiplied by how many stand;
    // SolarCountGroundDefenseStructures gives the number.
    return _queryOwnerValue(&def, _queryGet(systemId)->owner);
}

int32_t SolarCountGroundDefenseStructures(int16_t systemId)
{
    StructureDef_t def;
    const SolarStructure_t *entry = _queryFirstOfBenefit(systemId, SB_GROUND_DEFENSE, &def);
    return entry != NULL ? entry->count : 0;
}

int32_t SolarGetOrbitalDefenseRating(int16_t systemId)
{
    const SolarSystem_t *system = _queryGet(systemId);
    StructureDef_t def;
    if (_queryFirstOfBenefit(systemId, SB_ORBITAL_DEFENSE, &def) == NULL)
        return 0;
    // Without an empire as owner, the inhabitants' research level is used, while the structure's
    // value still comes from the sixth entry. A value of 4 at level 3 rates 12.
    int32_t race = _queryIsEmpire(system->owner) ? system->owner : system->inhabitants;
    return _queryOwnerValue(&def, system->owner) * ResearchFieldLevel(race, SOLAR_ORBITAL_TECH_FIELD);
}

int32_t SolarGetPoweredDefenseCount(int16_t systemId)
{
    return _queryPoweredCount(systemId, SOLAR_DEFENSE_BATTERY_ID, NULL);
}

int32_t SolarGetShipyardEnergyUse(int16_t systemId)
{
    // A yard draws energy only while the current build is a ship. Two powered yards at energy cost
    // 5 then use 10.
    if (!SolarIsBuildingShip(systemId))
        return 0;
    StructureDef_t def;
    const SolarStructure_t *yard = _queryFirstOfBenefit(systemId, SB_SHIPYARD, &def);
    if (yard == NULL)
        return 0;
    return _queryPoweredCount(systemId, yard->structureId, NULL) * def.energyCost;
}

int32_t SolarIsBuildingShip(int16_t systemId)
{
    return _queryGet(systemId)->currentBuild.type == SOLAR_BUILD_SHIP;
}

// Population times two bonus factors times the race's strength factor, cut to a whole number.
// Natives get the system's benefit factor but no empire bonus, so b stays 1 for them.
int32_t SolarGetGroundForceStrength(int16_t systemId)
{
    const SolarSystem_t *system = _queryGet(systemId);
    int32_t race;
    int32_t b = 1;
    int32_t a = (100 + system->benefits[SOLAR_MODE_ACTUAL].slot[SOLAR_BENEFIT_GROUND_STRENGTH_SLOT / 4]) / 100;
    if (_queryIsEmpire(system->owner)) {
        race = system->owner;
        b = (100 + GEmpires[race].bonusWords[SOLAR_MODE_ACTUAL][SOLAR_BONUS_WORD_GROUND]) / 100;
    } else if (system->inhabitants >= MAX_EMPIRES && system->inhabitants <= RACE_NONE) {
        race = system->inhabitants;
    } else {
        // Neither an empire nor a native race holds the system. Callers must tell this -1 from 0,
        // the strength of an empty population.
        return -1;
    }
    double strength = (double)system->population * (double)a * (double)b * MilitaryRaceStrengthFactor(race);
    return (int32_t)strength;
}

int32_t SolarDamageEnergyStructures(int16_t systemId)
{
    // Drawn before the early returns, so this draw is consumed even when there is nothing to hit.
    // Moving it below them would shift the random sequence that follows.
    int32_t percent = RANDOM_INT() % SOLAR_DAMAGE_SPREAD + SOLAR_DAMAGE_BASE;
    HashTable_t *table = GalaxyGetSystem(systemId)->structures;
    if (table == NULL)
        return 0;
    // The hits are chosen first and dealt afterwards: removing a whole entry
    // takes it out of the table being walked.
    int32_t entries = HashTableGetSize(table);
    if (entries <= 0)
        return 0;
    struct Hit {
        StructureId id;
        int32_t n;
    };
    // One place per table entry is enough, since each entry adds at most one hit; the loop also
    // stops at that number.
    Hit *hits = (Hit *)MemoryAllocStrategic(sizeof(Hit) * (size_t)entries);
    if (!GASSERT(hits != NULL))
        return 0;
    int32_t hitCount = 0;
    for (SolarStructure_t *entry = (SolarStructure_t *)HashTableGetFirst(table);
         entry != NULL && hitCount < entries; entry = (SolarStructure_t *)HashTableGetNext(table, entry)) {
        StructureDef_t def;
        if (!_queryGetDef(entry->structureId, &def))
            continue;
        int32_t n = 0;
        if (def.benefitType == SB_ENERGY_INCREMENTAL) {
            // Whole division, then a cap of one loss per entry: 5 structures at 20 percent lose 1,
            // while 1 structure at 66 percent gives 0 and is spared.
            n = entry->count * percent / 100;
            if (n > 1)
                n = 1;
        } else if (def.benefitType == SOLAR_BENEFIT_GRID_EXTRA) {
            n = 1;
        }
        if (n > 0)
            hits[hitCount++] = {entry->structureId, n};
    }
    int32_t removed = 0;
    // Only removals that succeed are counted, so the result can be lower than the number of hits
    // chosen.
    for (int32_t i = 0; i < hitCount; i++)
        if (SolarRemoveStructures(systemId, hits[i].id, hits[i].n))
            removed += hits[i].n;
    MemoryFree(hits);
    return removed;
}

// 1 when the structure's exclusion mask names the race.
static int32_t _queryExcludes(const StructureDef_t *def, int32_t raceId)
{
    // Bit n of the mask bars race n: a mask of 5 bars races 0 and 2. Ids outside 0 to 7 are not
    // barred, and the range test keeps the shift valid.
    return raceId >= 0 && raceId < 8 && ((def->excludedEmpires >> raceId) & 1u) != 0;
}

// The first record of the family's five first-level ids (one per empire)
// that the race may build.
static int32_t _queryRaceFamilyStructure(int32_t firstId, int32_t raceId, StructureDef_t *out)
{
    // The same first-level structure recurs every EDIF_TRACK_STRIDE ids, once per empire. The
    // search goes by the exclusion mask, not by assuming that track e belongs to race e.
    for (int32_t e = 0; e < MAX_EMPIRES; e++) {
        StructureDef_t def;
        if (_queryGetDef(firstId + EDIF_TRACK_STRIDE * e, &def) && !_queryExcludes(&def, raceId)) {
            *out = def;
            return 1;
        }
    }
    // Nothing was found and *out has not been written, so callers must check the result before
    // reading it.
    return 0;
}

int32_t SolarGetRaceFarmStructure(int32_t raceId, StructureDef_t *out)
{
    return _queryRaceFamilyStructure(EDIF_FARM_TRACK_0, raceId, out);
}

int32_t SolarGetRaceFactoryStructure(int32_t raceId, StructureDef_t *out)
{
    return _queryRaceFamilyStructure(EDIF_FACTORY_TRACK_0, raceId, out);
}

int32_t SolarGetRacePowerStructure(int32_t raceId, StructureDef_t *out)
{
    return _queryRaceFamilyStructure(EDIF_POWER_TRACK_0, raceId, out);
}

int32_t SolarGetRaceIntelStructure(int32_t raceId, StructureDef_t *out)
{
    return _queryRaceFamilyStructure(EDIF_INTEL_TRACK_0, raceId, out);
}

int32_t SolarGetRaceResearchStructure(int32_t raceId, StructureDef_t *out)
{
    return _queryRaceFamilyStructure(EDIF_RESEARCH_TRACK_0, raceId, out);
}

int32_t SolarGetRaceStructure12(int32_t raceId, StructureDef_t *out)
{
    StructureDef_t def;
    // This structure has one id for all races rather than a family, so a barred race gets 0 with
    // no alternative tried.
    if (!_queryGetDef(SOLAR_RACE_STRUCTURE_12, &def) || _queryExcludes(&def, raceId))
        return 0;
    *out = def;
    return 1;
}

// Positions.

void SolarGetSectorPos(int16_t systemId, SectorPos_t *out)
{
    const SolarSystem_t *system = _queryGet(systemId);
    // Whole division turns map cells into sectors: with sectors of 5 cells, column 13 lies in
    // sector 2.
    out->row = system->mapY / SECTOR_CELLS;
    out->col = system->mapX / SECTOR_CELLS;
}

int32_t SolarSectorDistance(int32_t row1, int32_t col1, int32_t row2, int32_t col2)
{
    int32_t dr = row1 > row2 ? row1 - row2 : row2 - row1;
    int32_t dc = col1 > col2 ? col1 - col2 : col2 - col1;
    int32_t longer = dr > dc ? dr : dc;
    int32_t shorter = dr > dc ? dc : dr;
    // Approximates the straight-line distance as the longer leg plus half the shorter, rounded
    // down. From (0, 0) to (3, 5) it is 5 + 1.5, so 6.
    return (int32_t)((double)longer + 0.5 * (double)shorter);
}

// Empire lookups.

static GdlList_t *_queryProvinces(int32_t empireId)
{
    return _queryIsEmpire(empireId) ? GEmpires[empireId].provinceList : NULL;
}

int16_t SolarFirstSystemOfEmpire(int32_t empireId)
{
    const int16_t *first = (const int16_t *)GdlListGetFirst(_queryProvinces(empireId));
    return first != NULL ? *first : -1;
}

int16_t SolarRandomSystemOfEmpire(int32_t empireId)
{
    GdlList_t *provinces = _queryProvinces(empireId);
    int32_t count = GdlListGetCount(provinces);
    if (count <= 0)
        return -1;
    // List positions count from 1, so four systems give 1 to 4. The draw comes from
    // RandomLocalInt, not from the RANDOM_INT that the damage code uses.
    int32_t n = RandomLocalInt() % count + 1;
    const int16_t *id = (const int16_t *)GdlListGetNth(provinces, n);
    return id != NULL ? *id : -1;
}

int16_t SolarReassignHomeSystem(int32_t empireId, int16_t systemId)
{
    if (!_queryIsEmpire(empireId))
        return -1;
    // The home moves only if it is the system named. The caller should have taken that system off
    // the empire's list first: while it still heads the list, it is chosen again.
    if (GRaceHomeSystem[empireId] == systemId) {
        int16_t first = SolarFirstSystemOfEmpire(empireId);
        // An empire with no system left keeps its old home entry.
        if (first >= 0)
            GRaceHomeSystem[empireId] = first;
    }
    return GRaceHomeSystem[empireId];
}

// Build information.

static const char *_queryWord(int32_t n)
{
    const char *word = LexiconGetWord(n);
    // An absent word becomes an empty string, so the formatting calls are not handed NULL.
    return word != NULL ? word : "";
}

void SolarFormatUpgradeText(const StructureDef_t *def, char *text, size_t size)
{
    if (size == 0)
        return;
    text[0] = 0;
    if (def->buildType == BUILD_TYPE_SPECIAL) {
        snprintf(text, size, "%s", _queryWord(SOLAR_WORD_SCANNER_UPGRADE));
        return;
    }
    // One byte longer than the field, so the copy is terminated even when the name fills the field
    // completely.
    char name[sizeof(def->name) + 1];
    memcpy(name, def->name, sizeof(def->name));
    name[sizeof(def->name)] = 0;
    // A space takes precedence over a dash, wherever the dash stands; the dash is looked for only
    // in names without a space.
    const char *start = strchr(name, ' ');
    if (start == NULL)
        start = strchr(name, '-');
    if (start == NULL || start[1] == 0) {
        snprintf(text, size, "%s", _queryWord(SOLAR_WORD_UPGRADE_PLAIN));
        return;
    }
    char part[sizeof(name)];
    snprintf(part, sizeof(part), "%s", start + 1);
    // Cuts the word at the next space or dash: "Farm Mk-2" yields "Mk". Two separators in a row
    // leave it empty, and the plain word is used instead.
    part[strcspn(part, " -")] = 0;
    if (part[0] == 0) {
        snprintf(text, size, "%s", _queryWord(SOLAR_WORD_UPGRADE_PLAIN));
        return;
    }
    d_charFormat(text, size, _queryWord(SOLAR_WORD_UPGRADE_FORMAT), {part});
}

// (remaining / rate) + 1, at least 1.
static int32_t _queryTurns(int32_t remaining, int32_t rate)
{
    // 100 points at rate 30 take 4 turns, and so do 90. Progress beyond the cost makes remaining
    // negative, which the next line lifts to 1. The rate must not be 0.
    int32_t turns = remaining / rate + 1;
    return turns < 1 ? 1 : turns;
}

// Writes the name of the current build and returns its turns, or a SOLAR_BUILD_INFO code in their
// place. Later checks overwrite earlier results, so their order sets which reason is reported when
// several apply.
int16_t SolarGetCurrentBuildInfo(int16_t systemId, char *name, size_t size)
{
    const SolarSystem_t *system = _queryGet(systemId);
    const Build_t *build = &system->currentBuild;
    if (size > 0)
        name[0] = 0;
    int32_t industry = system->output[SOLAR_MODE_PROJECTION].industry;
    int32_t rate = industry < SOLAR_MIN_BUILD_RATE ? SOLAR_MIN_BUILD_RATE : industry;
    int32_t turns = 0;
    switch (build->type) {
    case SOLAR_BUILD_STRUCTURE: {
        StructureDef_t def;
        _queryGetDef(build->structureId, &def);
        snprintf(name, size, "%s", def.name);
        turns = _queryTurns((int32_t)def.buildCost - build->progress, rate);
        // Tests the real industry, not the floored rate: without industry the estimate gives way
        // to the code.
        if (industry == 0)
            turns = SOLAR_BUILD_INFO_NO_INDUSTRY;
        break;
    }
    case SOLAR_BUILD_UPGRADE: {
        StructureDef_t target, old;
        _queryGetDef(build->upgradeTo, &target);
        _queryGetDef(build->structureId, &old);
        SolarFormatUpgradeText(&target, name, size);
        // An upgrade costs the price difference for every old structure. From 50 to 80 with 4
        // standing is 120; with progress 20 and rate 25 that leaves 100 / 25 + 1 = 5 turns. A
        // cheaper target costs nothing.
        int32_t step = (int32_t)target.buildCost - (int32_t)old.buildCost;
        if (step < 0)
            step = 0;
        // The sign is checked before the cast to StructureId, so a build without an old structure
        // counts 0.
        int32_t oldCount = build->structureId >= 0 ? SolarGetStructureCount(systemId, (StructureId)build->structureId) : 0;
        turns = _queryTurns(step * oldCount - build->progress, rate);
        if (industry == 0)
            turns = SOLAR_BUILD_INFO_NO_INDUSTRY;
        break;
    }
    case SOLAR_BUILD_SHIP: {
        snprintf(name, size, "%s", ShipClassGetName(build->shipClass));
        int32_t raised = rate + system->benefits[SOLAR_MODE_ACTUAL].slot[SOLAR_BENEFIT_SHIP_RATE_SLOT / 4];
        // A negative benefit can cancel the rate, so this must come before the division. The break
        // also skips the yard and ship-limit checks below.
        if (raised == 0) {
            turns = SOLAR_BUILD_INFO_NO_INDUSTRY;
            break;
        }
        turns = _queryTurns(ShipClassBuildCost(build->shipClass) - build->progress, raised);
        const SolarStructure_t *yard = SolarFindShipyard(systemId);
        if (yard == NULL) {
            turns = SOLAR_BUILD_INFO_NO_YARD;
        } else {
            int32_t state = 0;
            _queryPoweredCount(systemId, yard->structureId, &state);
            if (state == ENERGY_STATE_NO_STRUCTURE || state == ENERGY_STATE_UNPOWERED ||
                state == ENERGY_STATE_ORDER_OFF)
                turns = SOLAR_BUILD_INFO_UNPOWERED_YARD;
        }
        // Checked after the yard, so the ship limit replaces a yard code. It applies when the
        // empire's projected ship builds outnumber its slots; builds equal to the slots still fit.
        if (_queryIsEmpire(system->owner)) {
            const EmpireTally_t *tally = &GEmpires[system->owner].tally[SOLAR_MODE_PROJECTION];
            if (tally->shipyardSlots < tally->shipBuilds)
                turns = SOLAR_BUILD_INFO_SHIP_LIMIT;
        }
        break;
    }
    default:
        turns = 0;
        break;
    }
    // Comes last and overrides every result above, even for a system that builds nothing. It
    // applies to human-controlled systems that have a production queue.
    if (system->controlKind == SOLAR_CONTROL_HUMAN && GalaxyGetSystem(systemId)->productionQueue != NULL &&
        ProductionQueueGetFlag(systemId) != 0)
        turns = SOLAR_BUILD_INFO_QUEUE_FLAGGED;
    return (int16_t)turns;
}
