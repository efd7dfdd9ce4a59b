// The suites that run research over the build's databases: the structure and
// technology databases loaded once per suite from the build's resource
// archive, and a game of the five empires and some minor races started for
// each test.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "lib/archive/unzip.h"
#include "source/game/building/edifice.h"
#include "source/game/empire.h"
#include "source/game/gameinfo.h"
#include "source/game/race.h"
#include "source/game/tech/research.h"
#include "source/game/tech/techdb.h"
#include "source/lexicon/lexicon.h"
#include "source/system/memory.h"
#include "source/util/random.h"
#include "source/util/randomtest.h"
#include "tests/support/gamefixture.h"

class TechBuiltGameTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        MemoryInit();
        ASSERT_EQ(UnzipOpenArchiveChecked(HV_TEST_INSTALL_DIR "/HVVKR.RES"), 0);
        LexiconLoad();
        EdificeLoad("edifice.bst");
        TechTreeLoad(TECH_TREE_FILE);
        TechDescLoad(TECH_DESC_FILE);
        TechFieldLoad(TECH_FIELD_FILE);
        TechHashCreate();
        TechHashBuild();
    }
    static void TearDownTestSuite()
    {
        TechHashFree();
        TechFieldFree();
        TechDescFree();
        TechTreeFree();
        EdificeFree();
        LexiconFree();
        UnzipCloseArchive();
    }
    void TearDown() override
    {
        GameFixtureReset();
        RaceFree();
    }

    // A game of the five empires at civilisation level 1 and the minor races
    // given, seeded with seed, its research started.
    static void StartGame(uint32_t seed, const std::vector<int32_t> &minors, int32_t minorTechLevel)
    {
        GameFixtureReset();
        GameFixtureStartTurnModule();
        RandomReset();
        RandomSeedGame(seed, 1);
        RaceSetClear(&GCurrentGame.racesInGame);
        for (int32_t race = 0; race < 5; race++) {
            RaceSetAdd(&GCurrentGame.racesInGame, race);
            GCurrentGame.civLevel[race] = 1;
        }
        for (int32_t race : minors)
            RaceSetAdd(&GCurrentGame.racesInGame, race);
        int32_t count = 0;
        RaceLoad(&GCurrentGame.racesInGame, &count);
        GCurrentGame.minorTechLevel = minorTechLevel;
    }
};
