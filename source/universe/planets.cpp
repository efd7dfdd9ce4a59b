// The planets and resources of galaxy generation.
#include "source/universe/planets.h"

#include <cstdio>
#include <cstring>

#include "platform/os/osassert.h"
#include "source/game/gameinfo.h"
#include "source/game/planet.h"
#include "source/game/planval.h"
#include "source/system/memory.h"
#include "source/universe/galaxy.h"
#include "source/universe/solarsys.h"
#include "source/universe/stellar.h"
#include "source/util/dist.h"
#include "source/util/random.h"

// The sources the draws name in the draw log.
#define PLANETS_SOURCE "mkplanet"
#define PLANETS_LINE_GAS_GIANT 64
#define PLANETS_LINE_CLIMATE 68
#define PLANETS_LINE_RECORD 141
#define PLANETS_LINE_TERRAN_SLOT 302
#define RESOURCES_SOURCE "galresrc"
#define RESOURCES_LINE_CHANCE 138
#define RESOURCES_LINE_AMOUNT 141

#define PLANETS_CLIMATE_SUM_LIMIT 1.01f
// Used twice by the resources: as the chance that a system gets a bonus at all, and as an offset
// added to the draw that picks the amount, so changing it shifts both.
#define RESOURCES_CHANCE 0.1
#define RESOURCES_PER_PLANET 0.02

static const FieldDesc_t _planetFields[] = {
    FT_BYTES(Planet_t, name, 0),
    FT_BYTES(Planet_t, animation, 40),
    FT_INT(Planet_t, raceLink, 54),
    FT_INT(Planet_t, sizeClass, 56),
    FT_INT(Planet_t, pad57, 57),
    FT_INT(Planet_t, terraformCost, 58),
    FT_INT(Planet_t, terraformProgress, 60),
    FT_INT(Planet_t, reserved62, 62),
    FT_INT(Planet_t, bonusB, 64),
    FT_INT(Planet_t, bonusA, 66),
    FT_INT(Planet_t, position, 68),
    FT_INT(Planet_t, climate, 72),
    FT_INT(Planet_t, atmosphere, 73),
    FT_INT(Planet_t, reserved74, 74),
};
const FieldTable_t GPlanetTable = FT_TABLE(Planet_t, "Planet_t", PLANET_RECORD_SIZE, _planetFields);

static int32_t _planetMaxPopulation(const Planet_t *planet)
{
    // The record holds bonusB before bonusA, but the call takes bonusA first.
    return PlanetSpaceMaxPopulation(planet->climate, planet->sizeClass, planet->bonusA, planet->bonusB);
}

// Turns the probabilities into running upper bounds, so that one draw can be matched to a climate.
// With 0.2 and 0.3 for the first two climates, neither the gas giant, the bounds are 0.2 and 0.5,
// and a draw of 0.35 picks climate 1.
void PlanetClimateTableBuild(const float probabilities[PLANET_CLIMATE_COUNT], PlanetClimateTable_t *table)
{
    float sum = 0.0f;
    float bound = 0.0f;
    for (int32_t c = 0; c < PLANET_CLIMATE_COUNT; c++) {
        sum += probabilities[c];
        // The gas giant is drawn on its own: no interval in the table.
        if (c != PLANET_CLIMATE_GAS_GIANT)
            bound += probabilities[c];
        // Stored for the gas giant too: its bound equals the one before it, which gives an empty
        // interval that no draw can hit.
        table->bound[c] = bound;
    }
    table->gasGiant = probabilities[PLANET_CLIMATE_GAS_GIANT];
    GASSERT_MSG(sum <= PLANETS_CLIMATE_SUM_LIMIT, "Climate probabilities add up to greater than 1!!!\n");
}

int32_t DrawClimate(const PlanetClimateTable_t *table)
{
    if (RandomReal(PLANETS_SOURCE, PLANETS_LINE_GAS_GIANT) < table->gasGiant)
        return PLANET_CLIMATE_GAS_GIANT;
    // The second draw is not rescaled for the gas giant's share. With 0.2 for gas giants and 0.8
    // for the rest, the last bound is 0.8, and a draw of 0.9 matches no interval.
    float u = RandomReal(PLANETS_SOURCE, PLANETS_LINE_CLIMATE);
    float low = 0.0f;
    for (int32_t c = 0; c < PLANET_CLIMATE_COUNT; c++) {
        if (u >= low && u < table->bound[c])
            return c;
        low = table->bound[c];
    }
    // A draw above the last bound leaves the climate open, and DrawPlanet then picks from the
    // whole catalogue.
    return PLANET_CLIMATE_ANY;
}

// Returns 0 when the climate is unknown, has no planets or the lookup fails. The first two cases
// leave out untouched and use up no random number.
int32_t DrawPlanet(int32_t climate, Planet_t *out)
{
    PlanetCatalogueHeader_t header;
    PlanetCatalogueHeader(&header);
    int32_t count;
    if (climate == PLANET_CLIMATE_ANY)
        count = header.count;
    else if (climate >= 0 && climate < PLANET_CLIMATE_COUNT)
        count = header.climates[climate].count;
    else
        count = 0;
    if (count <= 0)
        return 0;
    // The remainder keeps n below count; n counts through the whole catalogue for an open climate,
    // else only through the planets of that climate.
    int32_t n = RandomInt(PLANETS_SOURCE, PLANETS_LINE_RECORD) % count;
    int32_t found = climate == PLANET_CLIMATE_ANY ? PlanetByIndex(n, out) : PlanetByClimate(climate, n, out);
    if (!found)
        return 0;
    PlanetFinish(out);
    return 1;
}

// Replaces the planet with the first drawn candidate that holds more people and adds the gain to
// total. Returns 0 with planet and total unchanged when the tries run out.
int32_t PlanetImprove(const PlanetClimateTable_t *table, Planet_t *planet, int32_t *total)
{
    const int32_t current = _planetMaxPopulation(planet);
    for (int32_t tries = 1;; tries++) {
        Planet_t candidate;
        std::memset(&candidate, 0, sizeof(candidate));
        int32_t drawn = DrawPlanet(DrawClimate(table), &candidate);
        // Tested after the draw, so giving up costs PLANET_IMPROVE_TRIES + 1 candidates from the
        // generator, and the last one is dropped even if it is better. Moving the test would shift
        // every later draw.
        if (tries > PLANET_IMPROVE_TRIES)
            return 0;
        if (!drawn)
            continue;
        int32_t better = _planetMaxPopulation(&candidate);
        // An equal candidate is refused, so a success always raises total.
        if (better > current) {
            *planet = candidate;
            *total += better - current;
            // The result is dropped, but the call advances the generator; without it every later
            // draw of the same seed would change.
            DrawClimate(table);
            return 1;
        }
    }
}

// Draws the planet of one slot: a terran planet for the terran slot, else a
// climate and a planet. A slot that cannot be drawn stays as it is.
static void _planetsDrawSlot(const PlanetClimateTable_t *table, Planet_t *slot, int32_t terran)
{
    if (terran)
        DrawPlanet(PLANET_CLIMATE_TERRAN, slot);
    else
        DrawPlanet(DrawClimate(table), slot);
}

// Fills the slots from given on, then adds and improves planets until the total population reaches
// floor. Slots below given are counted but not drawn, those below keepFrom are never improved, and
// terranSlot is -1 for none. The returned count can be lower or higher than the one passed in, so
// planets needs room for PLANET_MAX_PER_SYSTEM records.
int32_t PlanetsRandom(const PlanetClimateTable_t *table, Planet_t *planets, int32_t count, int32_t given,
                      int32_t terranSlot, int32_t keepFrom, int32_t floor)
{
    if (count > PLANET_MAX_PER_SYSTEM)
        count = PLANET_MAX_PER_SYSTEM;
    int32_t total = 0;
    for (int32_t slot = 0; slot < count; slot++) {
        if (slot >= given)
            _planetsDrawSlot(table, &planets[slot], slot == terranSlot);
        total += _planetMaxPopulation(&planets[slot]);
        if (total > PLANET_SPACE_CUT) {
            if (slot < count - 1) {
                // The slot that crosses the limit is kept and the later ones are dropped: with
                // count 6, crossing at slot 3 leaves 4 planets. If terranSlot was 5, slot 3 is
                // redrawn as terran.
                count = slot + 1;
                // The terran planet was cut off: the last kept slot takes one.
                if (terranSlot >= 0 && slot <= terranSlot) {
                    int32_t before = _planetMaxPopulation(&planets[slot]);
                    DrawPlanet(PLANET_CLIMATE_TERRAN, &planets[slot]);
                    total += _planetMaxPopulation(&planets[slot]) - before;
                }
            }
            // A system over the limit leaves here, without the filling and improving below.
            return count;
        }
    }
    while (total < floor && count < PLANET_MAX_PER_SYSTEM) {
        std::memset(&planets[count], 0, sizeof(planets[count]));
        _planetsDrawSlot(table, &planets[count], 0);
        total += _planetMaxPopulation(&planets[count]);
        // Counts up even when the draw failed and the record stayed zeroed, so the loop ends at
        // PLANET_MAX_PER_SYSTEM at the latest.
        count++;
    }
    // Each pass works on the planet with the least population, the first one on a tie. A failed
    // improvement uses up its pass too, so the system can end below floor.
    for (int32_t pass = 0; pass < PLANET_IMPROVE_PASSES && total < floor; pass++) {
        // Nothing may be improved, for example in a system of one planet whose slot 0 is
        // protected.
        if (keepFrom >= count)
            break;
        int32_t chosen = keepFrom;
        int32_t least = PLANET_IMPROVE_NONE;
        for (int32_t p = keepFrom; p < count; p++) {
            int32_t space = _planetMaxPopulation(&planets[p]);
            if (space < least) {
                least = space;
                chosen = p;
            }
        }
        PlanetImprove(table, &planets[chosen], &total);
    }
    return count;
}

// The ordering group of a climate: volcanic first, the lived-on and barren
// climates next, arctic worlds and gas giants last.
static int32_t _planetsOrderGroup(int32_t climate)
{
    if (climate == PLANET_CLIMATE_VOLCANIC)
        return 0;
    if (climate == PLANET_CLIMATE_ARCTIC || climate == PLANET_CLIMATE_GAS_GIANT)
        return 2;
    return 1;
}

// Sorts by group with one sweep per group, which keeps the earlier order inside a group: arctic,
// terran, volcanic becomes volcanic, terran, arctic.
void PlanetsOrder(Planet_t *planets, int32_t count)
{
    if (count <= 0)
        return;
    Planet_t ordered[PLANET_MAX_PER_SYSTEM];
    Planet_t *scratch = count <= PLANET_MAX_PER_SYSTEM ? ordered
                                                       : (Planet_t *)MemoryAllocStrategic((size_t)count * sizeof(Planet_t));
    if (!GASSERT(scratch != NULL))
        return;
    int32_t n = 0;
    for (int32_t group = 0; group < 3; group++)
        for (int32_t p = 0; p < count; p++)
            if (_planetsOrderGroup(planets[p].climate) == group)
                scratch[n++] = planets[p];
    for (int32_t p = 0; p < count; p++) {
        planets[p] = scratch[p];
        // Both fields take the new slot number, replacing what the catalogue record held, so they
        // are right only while the array keeps this order.
        planets[p].raceLink = (int16_t)p;
        planets[p].position = p;
    }
    if (scratch != ordered)
        MemoryFree(scratch);
}

// The race whose home the system is (0-34), -1 when it is no race's home.
static int32_t _planetsHomeRace(int32_t systemId)
{
    const SolarSystem_t *system = GalaxyGetSystem(systemId);
    int32_t race = system->inhabitants;
    // The inhabitants alone do not make a home, since a race can live in several systems; the
    // race's home entry must name this system as well.
    if (race >= 0 && race < GALAXY_RACE_HOME_COUNT && GRaceHomeSystem[race] == systemId)
        return race;
    return -1;
}

// The planets of an empire's home: its planets of "meplanet.bin", completed
// from the catalogue; a planet whose level lies above the empire's starting
// civilisation level (and below MAJOR_LEVEL_ALWAYS) still needs terraforming.
static int32_t _planetsEmpireHome(int32_t empire, Planet_t *planets, int32_t count)
{
    MajorPlanetRecord_t records[PLANET_MAX_PER_SYSTEM];
    // Returning 0 here or below leaves the home system without planets. The caller must keep count
    // within PLANET_MAX_PER_SYSTEM, the size of records.
    if (!MajorPlanetsCopy(empire, records))
        return 0;
    int32_t civLevel = GCurrentGame.civLevel[empire];
    for (int32_t p = 0; p < count; p++) {
        Planet_t *planet = &planets[p];
        std::memset(planet, 0, sizeof(*planet));
        // Copies one byte less than the field, so the zero from the memset still ends the name
        // that PlanetByName searches for.
        std::memcpy(planet->name, records[p].name, sizeof(planet->name) - 1);
        int32_t success = PlanetByName(planet);
        if (!success) {
            char text[160];
            std::snprintf(text, sizeof(text), "success==TRUE\n%s: the planet \"%.39s\" is not in %s\n",
                          PLANET_MAJOR_FILE, planet->name, PLANET_CATALOGUE_FILE);
            GASSERT_MSG(0, text);
            return 0;
        }
        int32_t level = records[p].level;
        // Set after the lookup, which fills the record, and before PlanetFinish. With a
        // civilisation level of 2, a planet of level 3 (below MAJOR_LEVEL_ALWAYS) gets 0 and one
        // of level 2 gets the mark.
        planet->terraformCost = (level < MAJOR_LEVEL_ALWAYS && level > civLevel) ? 0 : PLANET_HOME_MARK;
        PlanetFinish(planet);
    }
    return count;
}

// Needs the homes and inhabitants to be placed already, as they decide how each system is filled:
// empire home, minor race home, other inhabited system or empty one. If either file fails to load,
// no system is changed.
void PlanetsCreateAll(void)
{
    int16_t environCount = 0;
    float probabilities[PLANET_CLIMATE_COUNT];
    std::memset(probabilities, 0, sizeof(probabilities));
    if (!EnvironLoad(PLANET_ENVIRON_FILE, &environCount, probabilities))
        return;
    if (!MajorPlanetsLoad(PLANET_MAJOR_FILE)) {
        EnvironFree();
        return;
    }
    PlanetClimateTable_t table;
    PlanetClimateTableBuild(probabilities, &table);

    for (int32_t id = 0; id < GGalaxy.systemCount; id++) {
        SolarSystem_t *system = GalaxyGetSystem(id);
        const int32_t race = _planetsHomeRace(id);
        const int32_t inhabited = system->inhabitants != SOLAR_INHABITANTS_NONE;

        int32_t count;
        if (race >= 0 && race < MAX_EMPIRES) {
            count = MajorPlanetCount(race);
            if (count > PLANET_MAX_PER_SYSTEM)
                count = PLANET_MAX_PER_SYSTEM;
        } else {
            // Gives 1 to PLANET_MAX_PER_SYSTEM: a draw of 0 becomes one planet, and a draw equal
            // to the maximum wraps round to one as well.
            count = DistPoisson(PLANET_COUNT_MEAN) % PLANET_MAX_PER_SYSTEM + 1;
        }

        Planet_t planets[PLANET_MAX_PER_SYSTEM];
        std::memset(planets, 0, sizeof(planets));
        if (race >= 0 && race < MAX_EMPIRES) {
            count = _planetsEmpireHome(race, planets, count);
        } else if (race >= MAX_EMPIRES) {
            if (PlanetOfRace(race, &planets[0]))
                PlanetFinish(&planets[0]);
            // Read while the race's own planet is still in slot 0; PlanetsOrder may move it
            // afterwards.
            system->homeClimateMask |= 1u << (planets[0].climate & 31);
            // The two 1s keep slot 0 from being drawn over or improved, while its population still
            // counts towards the floor.
            count = PlanetsRandom(&table, planets, count, 1, -1, 1, PLANET_FLOOR_INHABITED);
        } else if (inhabited) {
            int32_t terranSlot = RandomInt(PLANETS_SOURCE, PLANETS_LINE_TERRAN_SLOT) % count;
            count = PlanetsRandom(&table, planets, count, 0, terranSlot, 1, PLANET_FLOOR_INHABITED);
        } else {
            count = PlanetsRandom(&table, planets, count, 0, -1, 0, PLANET_FLOOR_UNINHABITED);
        }
        PlanetsOrder(planets, count);

        // Arrays from an earlier run are released first, and the fields are reset so that a system
        // that gets no planets holds no stale pointers or count.
        if (system->planets != NULL)
            MemoryFree(system->planets);
        if (system->planetWords != NULL)
            MemoryFree(system->planetWords);
        system->planets = NULL;
        system->planetWords = NULL;
        system->planetCount = 0;
        if (count <= 0)
            continue;
        system->planets = (Planet_t *)MemoryAllocStrategicZeroed((size_t)count * sizeof(Planet_t));
        system->planetWords = (uint32_t *)MemoryAllocStrategicZeroed((size_t)count * SOLAR_PLANET_WORD_SIZE);
        // Leaves the loop rather than the function, so that both loaded files are still freed
        // below.
        if (!GASSERT(system->planets != NULL) || !GASSERT(system->planetWords != NULL))
            break;
        std::memcpy(system->planets, planets, (size_t)count * sizeof(Planet_t));
        system->planetCount = (uint16_t)count;
    }

    MajorPlanetsFree();
    EnvironFree();
}

// Runs after PlanetsCreateAll, because the bonus, the climate flags and the free space are all
// worked out from the planets of each system.
void GalResourcesCreate(void)
{
    for (int32_t id = 0; id < GGalaxy.systemCount; id++) {
        SolarSystem_t *system = GalaxyGetSystem(id);
        const Planet_t *planets = GalaxyGetSystem((int16_t)id)->planets;
        const int32_t race = _planetsHomeRace(id);

        int32_t amount;
        if (race >= 0 && race < MAX_EMPIRES) {
            // Empire homes have a fixed bonus and take no random number.
            amount = PLANET_EMPIRE_HOME_BONUS;
        } else if (RandomReal(RESOURCES_SOURCE, RESOURCES_LINE_CHANCE) >= RESOURCES_CHANCE) {
            amount = 0;
        } else {
            // Each planet lowers the figure by 0.02, so crowded systems tend to smaller bonuses.
            // With 5 planets a draw of 0.65 gives 0.65 + 0.1 - 0.1 = 0.65, an amount of 2; with
            // one planet it gives 0.73, an amount of 3.
            double d = (double)RandomReal(RESOURCES_SOURCE, RESOURCES_LINE_AMOUNT) + RESOURCES_CHANCE -
                       RESOURCES_PER_PLANET * system->planetCount;
            if (d < 0.5)
                amount = 1;
            else if (d < 0.7)
                amount = 2;
            else if (d < 0.8)
                amount = 3;
            else if (d < 0.9)
                amount = 4;
            else if (d < 1.0)
                amount = 5;
            else
                amount = PLANET_SPECIAL_BONUS_MAX;
        }
        system->specialBonus = (int16_t)amount;
        if (amount != 0)
            system->flags |= PLANET_FLAG_SPECIAL;

        int32_t feature = StarsFeatureOfSector(id);
        // Feature 0 sets no flag, and numbers from 32 up would shift past the 32-bit value.
        if (feature > 0 && feature < 32)
            system->flags |= 1u << feature;

        uint32_t space = 0;
        for (int32_t p = 0; p < system->planetCount && planets != NULL; p++) {
            system->flags |= 1u << (planets[p].climate & 31);
            // Gas giants and planets with a terraforming cost set their climate flag but add no
            // free space.
            if (planets[p].terraformCost == 0 && planets[p].climate != PLANET_CLIMATE_GAS_GIANT)
                space += (uint32_t)_planetMaxPopulation(&planets[p]);
        }
        // Capped because the field has 16 bits: a sum of 70000 is stored as 65535, where a plain
        // cast would leave 4464.
        system->freeSpace = (uint16_t)(space > 0xFFFF ? 0xFFFF : space);
    }
}
