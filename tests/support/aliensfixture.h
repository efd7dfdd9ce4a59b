// Shared set-up of the race record, star system query and upgrade tests: one
// archive of the real structure table and dictionary (compiled from data/)
// with small planet value tables and race records written here, a galaxy of
// a few systems and the five empires' province lists.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "lib/archive/unzip.h"
#include "platform/os/osassert.h"
#include "source/game/alien.h"
#include "source/game/building/edifice.h"
#include "source/game/empire.h"
#include "source/game/gameinfo.h"
#include "source/game/planval.h"
#include "source/game/race.h"
#include "source/game/turn/orders.h"
#include "source/game/turn/results.h"
#include "source/lexicon/lexicon.h"
#include "source/system/memory.h"
#include "source/universe/galaxy.h"
#include "source/universe/solarsys.h"
#include "source/util/fieldtab.h"
#include "source/util/random.h"
#include "source/util/randomtest.h"
#include "tests/support/gamefixture.h"
#include "tests/support/testarchive.h"
#include "tools/resbuild/edifcompile.h"
#include "tools/resbuild/lexcompile.h"

#define ALIENS_TEST_ARCHIVE "aliens_test.res"
#define ALIENS_SYSTEMS 6

// Minor races of the test game; race 6 builds ships, the others do not.
#define ALIENS_MINOR_A 5
#define ALIENS_MINOR_SHIPS 6
#define ALIENS_MINOR_C 7

inline void AliensPut32(std::vector<uint8_t> &image, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        image[at + i] = (uint8_t)(v >> (8 * i));
}

// The planet space value of a climate, size and key pair index in the test
// table: climate x 100 + size x 10 + pair.
inline int32_t AliensSpaceValue(int32_t climate, int32_t size, int32_t pair)
{
    return climate * 100 + size * 10 + pair;
}

// Planet space and bonus tables: one record per climate 0-7 and size 0-2.
// Bonus: the pair index for climates 4 and above, 0 below.
inline std::vector<uint8_t> AliensValueTable(bool bonus)
{
    std::vector<uint8_t> image;
    for (int32_t c = 0; c < 8; c++)
        for (int32_t s = 0; s < 3; s++) {
            std::vector<uint8_t> record(40, 0);
            record[0] = (uint8_t)c;
            record[1] = (uint8_t)s;
            for (int32_t p = 0; p < 9; p++)
                AliensPut32(record, 4 + 4 * p,
                            (uint32_t)(bonus ? (c >= 4 ? p : 0) : AliensSpaceValue(c, s, p)));
            image.insert(image.end(), record.begin(), record.end());
        }
    return image;
}

// Habitability: climate c with atmosphere 8 gives 10 x (c + 1) to every column.
inline std::vector<uint8_t> AliensHabitTable()
{
    std::vector<uint8_t> image;
    for (int32_t c = 0; c < 8; c++) {
        uint8_t record[8] = {(uint8_t)c, 8};
        for (int k = 0; k < 6; k++)
            record[2 + k] = (uint8_t)(10 * (c + 1));
        image.insert(image.end(), record, record + 8);
    }
    return image;
}

// Combat factor of race r in the test records.
inline float AliensCombatFactor(int32_t race)
{
    return 1.0f + 0.5f * (float)(race % 4);
}

// "race.rst": the count and 35 records.
inline std::vector<uint8_t> AliensRaceFile()
{
    std::vector<uint8_t> image(RACE_FILE_HEADER_SIZE + 35 * RACE_RECORD_SIZE, 0);
    image[0] = 35;
    for (int32_t r = 0; r < 35; r++) {
        RaceDef_t def;
        memset(&def, 0, sizeof(def));
        snprintf(def.name, sizeof(def.name), "Race %d", r);
        def.hasShips = (uint16_t)(r < 5 || r == ALIENS_MINOR_SHIPS);
        def.habitFactor = 1.0f;
        def.combatFactor = AliensCombatFactor(r);
        FieldTableEncode(&GRaceDefTable, &def, &image[RACE_FILE_HEADER_SIZE + r * RACE_RECORD_SIZE]);
    }
    return image;
}

inline std::string AliensFileText(const std::string &path)
{
    FILE *f = fopen(path.c_str(), "rb");
    std::string text;
    if (f == nullptr)
        return text;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof(buffer), f)) > 0)
        text.append(buffer, n);
    fclose(f);
    return text;
}

// The dictionary of data/lexicon.
inline std::vector<uint8_t> AliensDictionary()
{
    std::vector<LexWordDef_t> words;
    std::vector<std::string> errors;
    std::vector<std::string> paths;
    for (const auto &entry : std::filesystem::directory_iterator(std::string(HV_DATA_DIR) + "/lexicon"))
        if (entry.path().extension() == ".txt")
            paths.push_back(entry.path().string());
    std::sort(paths.begin(), paths.end());
    for (const std::string &path : paths) {
        SrcFile_t file;
        if (SrcFileFromText(path, AliensFileText(path), &file, &errors))
            LexParseSource(file, &words, &errors);
    }
    LexCheckWords(&words, &errors);
    for (const std::string &e : errors)
        ADD_FAILURE() << e;
    return LexBuildDictionary(words);
}

inline void AliensWriteArchive()
{
    std::vector<ResMember_t> members;
    std::vector<std::string> errors;
    EdifCompileFolder(std::string(HV_DATA_DIR) + "/structures", "data/structures", &members, &errors);
    for (const std::string &e : errors)
        ADD_FAILURE() << e;
    std::vector<TestArchiveMember_t> all(members.begin(), members.end());
    all.insert(all.end(), {{"planspac.bin", AliensValueTable(false)},
                           {"planboni.bin", AliensValueTable(true)},
                           {"habit.bin", AliensHabitTable()},
                           {"race.rst", AliensRaceFile()},
                           {"lexicon.dic", AliensDictionary()}});
    ASSERT_EQ(TestArchiveWrite(ALIENS_TEST_ARCHIVE, all), 1);
}

class AliensTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { AliensWriteArchive(); }

    void SetUp() override
    {
        MemoryInit();
        OsAssertSetHandler(nullptr);
        RandomReset();
        OrdersInit();
        ResultsInit();
        UnzipCloseArchive();
        ASSERT_EQ(UnzipOpenArchiveChecked(ALIENS_TEST_ARCHIVE), 0);
        ASSERT_EQ(EdificeLoad("edifice.bst"), 1);
        ASSERT_EQ(LexiconLoad(), 1);
        ASSERT_EQ(PlanetSpaceLoad("planspac.bin"), 1);
        ASSERT_EQ(PlanetBonusLoad("planboni.bin"), 1);
        ASSERT_EQ(HabitLoad("habit.bin"), 1);
        GameFixtureReset();
        for (int32_t r = 0; r < 5; r++)
            RaceSetAdd(&GCurrentGame.racesInGame, r);
        for (int32_t r : {ALIENS_MINOR_A, ALIENS_MINOR_SHIPS, ALIENS_MINOR_C})
            RaceSetAdd(&GCurrentGame.racesInGame, r);
        int32_t count = 0;
        RaceLoad(&GCurrentGame.racesInGame, &count);
        ASSERT_EQ(count, 8);
        GalaxyInit(1, 0, GALAXY_SIZE_SMALL);
        ASSERT_EQ(GalaxySetSystemCount(ALIENS_SYSTEMS), 1);
        for (int16_t id = 0; id < ALIENS_SYSTEMS; id++) {
            SolarInit(id);
            SolarCreateStructureTable(id);
            SolarSystem_t *s = GalaxyGetSystem(id);
            s->owner = SOLAR_OWNER_NONE;
            s->inhabitants = SOLAR_INHABITANTS_NONE;
            s->freeSpace = 5000;
        }
        memset(GEmpires, 0, sizeof(GEmpires));
        for (int32_t e = 0; e < MAX_EMPIRES; e++)
            GEmpires[e].provinceList = GdlListCreate(MemoryAllocStrategic, MemoryFree);
        // Home systems: empire e at system e (0-4), the minor races at 5.
        for (int32_t r = 0; r < RACE_MAX; r++)
            GRaceHomeSystem[r] = (int16_t)(r < 5 ? r : 5);
    }

    void TearDown() override
    {
        for (int32_t r = 0; r < ALIEN_RECORD_COUNT; r++) {
            GdlListDestroy(GAliens[r].taskForceIdList);
            GAliens[r].taskForceIdList = nullptr;
        }
        memset(GAliens, 0, sizeof(GAliens));
        GameFixtureReset();   // the empires' lists, the galaxy, orders, the record
        RaceFree();
        PlanetSpaceFree();
        PlanetBonusFree();
        HabitFree();
        LexiconFree();
        EdificeFree();
        UnzipCloseArchive();
        ResultsShutdown();
        OrdersShutdown();
        RandomReset();
        MemoryShutdown();
    }

    // Gives the empire the system (owner and province list).
    static void Own(int32_t empire, int16_t systemId)
    {
        GalaxyGetSystem(systemId)->owner = (uint8_t)empire;
        int16_t *item = (int16_t *)GdlListAllocItem(GEmpires[empire].provinceList, sizeof(int16_t));
        *item = systemId;
        GdlListAppend(GEmpires[empire].provinceList, item);
    }

    // Builds n structures of the id in a system (while no empire owns it, so
    // that the test's free space holds) and sets how many are powered.
    static void Build(int16_t systemId, StructureId id, int32_t n, int32_t powered = 0)
    {
        SolarSystem_t *s = GalaxyGetSystem(systemId);
        uint8_t owner = s->owner;
        s->owner = SOLAR_OWNER_NONE;
        s->freeSpace = 5000;
        for (int32_t i = 0; i < n; i++)
            SolarAddStructure(systemId, id);
        s->owner = owner;
        SolarStructure_t *entry = SolarFindStructure(systemId, id);
        ASSERT_NE(entry, nullptr) << id;
        ASSERT_EQ(entry->count, n) << id;
        entry->powered = powered;
    }

    // Gives a system planets: {climate, size, terraformCost, progress}.
    struct TestPlanet {
        uint8_t climate, size;
        uint16_t cost, progress;
        int16_t bonusA = 0, bonusB = 0;
    };
    static void Planets(int16_t systemId, const std::vector<TestPlanet> &wanted)
    {
        SolarSystem_t *ext = GalaxyGetSystem(systemId);
        if (ext->planets != nullptr)
            MemoryFree(ext->planets);
        ext->planets = nullptr;
        GalaxyGetSystem(systemId)->planetCount = (uint16_t)wanted.size();
        if (wanted.empty())
            return;
        ext->planets = (Planet_t *)MemoryAllocStrategic(sizeof(Planet_t) * wanted.size());
        memset(ext->planets, 0, sizeof(Planet_t) * wanted.size());
        for (size_t i = 0; i < wanted.size(); i++) {
            Planet_t *p = &ext->planets[i];
            p->climate = wanted[i].climate;
            p->atmosphere = 8;
            p->sizeClass = wanted[i].size;
            p->terraformCost = wanted[i].cost;
            p->terraformProgress = wanted[i].progress;
            p->bonusA = wanted[i].bonusA;
            p->bonusB = wanted[i].bonusB;
        }
    }
};
