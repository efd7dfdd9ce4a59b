// Games among computer players from the build's resource archive, 200
// turns long: every computer-run system builds what the AI chooses, the
// empires' structures rise, no assertion fails on the way, and the same
// game played twice builds the same.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "lib/archive/unzip.h"
#include "lib/containers/hashtab.h"
#include "platform/os/osassert.h"
#include "source/ai/ai.h"
#include "source/game/game.h"
#include "source/game/gamedb.h"
#include "source/game/gameinfo.h"
#include "source/game/turn/turn.h"
#include "source/system/memory.h"
#include "source/system/pref.h"
#include "source/universe/galaxy.h"
#include "source/universe/solarsys.h"
#include "source/util/random.h"
#include "tests/support/gamefixture.h"

namespace {

std::vector<std::string> &Asserts()
{
    static std::vector<std::string> asserts;
    return asserts;
}

int RecordAssert(const char *file, int line, const char *text)
{
    Asserts().push_back(std::string(file != nullptr ? file : "") + ":" + std::to_string(line) + ": " +
                        (text != nullptr ? text : ""));
    return 0;
}

class AIAutoplayEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        MemoryInit();
        PrefSetDefaults();
        GPreferences.autoSave = 0;
        GameFixtureStartTurnModule();
        AIInstallHooks();
        ASSERT_EQ(UnzipOpenArchiveChecked(HV_TEST_INSTALL_DIR "/HVVKR.RES"), 0);
        GameLoadDatabases();
    }
    void TearDown() override
    {
        GameFreeDatabases();
        UnzipCloseArchive();
    }
};
const ::testing::Environment *const gEnvironment = ::testing::AddGlobalTestEnvironment(new AIAutoplayEnvironment);

// What the empires have built after a turn.
struct Tally {
    int32_t structures = 0;        // every structure of every empire's systems
    int32_t aiBuilds = 0;          // computer-run systems building a structure or an upgrade
    int32_t computerSystems = 0;
    uint32_t builds = 0;           // a digest of every system's current build
    bool operator==(const Tally &o) const
    {
        return structures == o.structures && aiBuilds == o.aiBuilds && computerSystems == o.computerSystems &&
               builds == o.builds;
    }
};

Tally Take()
{
    Tally t;
    for (int32_t s = 0; s < GGalaxy.systemCount; s++) {
        const SolarSystem_t *system = GalaxyGetSystem(s);
        if (system->owner >= 5)
            continue;
        const HashTable_t *table = SolarGetExt((int16_t)s)->structures;
        for (const SolarStructure_t *e = (const SolarStructure_t *)HashTableGetFirst(table); e != nullptr;
             e = (const SolarStructure_t *)HashTableGetNext(table, e))
            t.structures += e->count;
        const Build_t &b = system->currentBuild;
        t.builds = t.builds * 31u + (uint32_t)b.type * 65537u + (uint16_t)b.structureId * 7u + (uint16_t)b.upgradeTo;
        if (system->controlKind != SOLAR_CONTROL_COMPUTER)
            continue;
        t.computerSystems++;
        t.aiBuilds += b.type == 1 || b.type == 2;
    }
    return t;
}

// A new game among computer players, played for turns turns: the tally of
// every turn.
std::vector<Tally> Play(int32_t seed, int32_t turns)
{
    RandomReset();
    GameFixtureReset();
    GameClearInfo();
    GCurrentGame.multiPlayer = 0;
    GCurrentGame.playerEmpire = 0;
    GCurrentGame.galaxyShape = GALAXY_SHAPE_ELLIPTICAL;
    GCurrentGame.galaxySize = GALAXY_SIZE_SMALL;
    GCurrentGame.minorRaces = 2;
    GCurrentGame.difficulty = 3;
    GCurrentGame.tacticalMode = 2;
    GCurrentGame.victory = GAME_VICTORY_KILLALL;
    GameSetAllComputer(1);
    RandomSetStartingSeed(seed);
    RandomUseStartingSeed();
    std::vector<Tally> tallies;
    EXPECT_EQ(GameNew(), 1);
    GCurrentGame.gameInProgress = 1;
    tallies.push_back(Take());
    for (int32_t n = 0; n < turns && GCurrentGame.turnState == 0; n++) {
        TurnProcess();
        tallies.push_back(Take());
    }
    GameEnd();
    RandomReset();
    return tallies;
}

TEST(AIAutoplay, ComputerRunSystemsBuildWhatTheAIChoosesFor200Turns)
{
    Asserts().clear();
    OsAssertSetHandler(RecordAssert);
    const std::vector<Tally> first = Play(7, 200);
    const std::vector<Tally> second = Play(7, 200);
    OsAssertSetHandler(nullptr);
    EXPECT_TRUE(Asserts().empty()) << Asserts().front();

    ASSERT_GE(first.size(), 101u) << "the game ended early";
    std::printf("turns %d structures %d -> %d, computer systems %d -> %d, building %d -> %d\n", (int)first.size() - 1,
                (int)first.front().structures, (int)first.back().structures, (int)first.front().computerSystems,
                (int)first.back().computerSystems, (int)first.front().aiBuilds, (int)first.back().aiBuilds);
    EXPECT_GT(first.back().structures, first.front().structures) << "structures rise";
    int32_t turnsBuilding = 0;
    for (const Tally &t : first)
        turnsBuilding += t.aiBuilds > 0;
    EXPECT_GT(turnsBuilding, (int32_t)first.size() / 2) << "computer-run systems build what the AI chooses";
    EXPECT_GT(first.front().computerSystems, 0);

    ASSERT_EQ(first.size(), second.size());
    for (size_t n = 0; n < first.size(); n++)
        EXPECT_TRUE(first[n] == second[n]) << "the same game builds differently at turn " << n;
}

}  // namespace
