// Shared set-up of the planet tests: the real race and planet sources
// compiled into an archive (or hand-made images put in place of members),
// opened with the memory pools running.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "lib/archive/unzip.h"
#include "platform/os/osassert.h"
#include "source/game/planet.h"
#include "source/game/planval.h"
#include "source/game/race.h"
#include "source/system/memory.h"
#include "tests/support/testarchive.h"
#include "tools/resbuild/planetcompile.h"
#include "tools/resbuild/racecompile.h"

// The members that the real race and planet sources make, in the resource
// builder's order (the planet compiler checks the race records).
inline const std::vector<ResMember_t> &PlanetsRealMembers()
{
    static std::vector<ResMember_t> members = [] {
        std::vector<ResMember_t> m;
        std::vector<std::string> errors;
        RaceCompileFolder(std::string(HV_DATA_DIR) + "/races", "data/races", &m, &errors);
        PlanetCompileFolder(std::string(HV_DATA_DIR) + "/planets", "data/planets", &m, &errors);
        for (const std::string &e : errors)
            ADD_FAILURE() << e;
        return m;
    }();
    return members;
}

inline std::vector<uint8_t> PlanetsRealMember(const char *name)
{
    for (const ResMember_t &m : PlanetsRealMembers())
        if (m.name == name)
            return m.data;
    ADD_FAILURE() << "no member " << name;
    return {};
}

// The real members with some replaced (a null data pointer leaves one out).
struct PlanetsReplacement_t {
    const char *name;
    const std::vector<uint8_t> *data;
};

inline std::vector<ResMember_t> PlanetsMembersWith(std::initializer_list<PlanetsReplacement_t> replacements)
{
    std::vector<ResMember_t> out;
    for (const ResMember_t &m : PlanetsRealMembers()) {
        const PlanetsReplacement_t *r = nullptr;
        for (const PlanetsReplacement_t &x : replacements)
            if (m.name == x.name)
                r = &x;
        if (r == nullptr)
            out.push_back(m);
        else if (r->data != nullptr)
            out.push_back(ResMember_t{m.name, *r->data});
    }
    return out;
}

// Writes members into the archive at path and opens it; false on failure.
inline bool PlanetsOpenArchive(const char *path, const std::vector<ResMember_t> &members)
{
    UnzipCloseArchive();
    return !TestArchiveOpen(path, members).empty();
}

// A catalogue image of the given planets (grouped by climate as they come).
inline std::vector<uint8_t> PlanetsCatalogueImage(const std::vector<Planet_t> &planets)
{
    PlanetCatalogueHeader_t header = {};
    std::vector<Planet_t> ordered;
    for (int c = 0; c < PLANET_CLIMATE_COUNT; c++) {
        header.climates[c].first = (int32_t)ordered.size();
        for (const Planet_t &p : planets)
            if (p.climate == c)
                ordered.push_back(p);
        header.climates[c].count = (int16_t)(ordered.size() - (size_t)header.climates[c].first);
    }
    header.count = (int16_t)ordered.size();
    std::vector<uint8_t> image(sizeof(header) + ordered.size() * PLANET_RECORD_SIZE);
    std::memcpy(image.data(), &header, sizeof(header));
    FieldTableEncodeArray(&GPlanetTable, ordered.data(), ordered.size(), image.data() + sizeof(header));
    return image;
}

inline Planet_t PlanetsMake(const char *name, int climate, int size, int atmosphere, int bonusA = 0, int bonusB = 0,
                            int raceLink = PLANET_NO_RACE)
{
    Planet_t p = {};
    std::snprintf(p.name, sizeof(p.name), "%s", name);
    std::snprintf(p.animation, sizeof(p.animation), "test.ani");
    p.climate = (uint8_t)climate;
    p.sizeClass = (uint8_t)size;
    p.atmosphere = (uint8_t)atmosphere;
    p.bonusA = (int16_t)bonusA;
    p.bonusB = (int16_t)bonusB;
    p.raceLink = (int16_t)raceLink;
    p.terraformCost = raceLink >= 0 ? PLANET_HOME_MARK : 0;
    return p;
}

// A value table image: one record per (climate, size) with the nine values.
struct PlanetsValueRow_t {
    int climate;
    int size;
    int32_t values[PLANET_VALUE_KEY_PAIRS];
};

inline std::vector<uint8_t> PlanetsValueImage(const std::vector<PlanetsValueRow_t> &rows)
{
    std::vector<uint8_t> image(rows.size() * sizeof(PlanetValueRecord_t), 0);
    for (size_t i = 0; i < rows.size(); i++) {
        PlanetValueRecord_t r = {};
        r.climate = (uint8_t)rows[i].climate;
        r.sizeClass = (uint8_t)rows[i].size;
        std::memcpy(r.value, rows[i].values, sizeof(r.value));
        std::memcpy(image.data() + i * sizeof(r), &r, sizeof(r));
    }
    return image;
}

// Every table and database of the planet modules released, the archive
// closed, the pools down.
inline void PlanetsReleaseAll()
{
    PlanetFreeCatalogue();
    EnvironFree();
    MajorPlanetsFree();
    PlanetSpaceFree();
    PlanetBonusFree();
    HabitFree();
    PopGrowthFree();
    RaceFree();
    RaceDescriptionFree();
    UnzipCloseArchive();
}

// Loads the race records of all 35 races.
inline void PlanetsLoadAllRaces()
{
    RaceSet set;
    RaceSetClear(&set);
    for (int r = 0; r < RACE_MAX; r++)
        RaceSetAdd(&set, r);
    int32_t count = 0;
    RaceLoad(&set, &count);
    ASSERT_EQ(count, RACE_MAX);
}
