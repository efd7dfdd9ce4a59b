// The start of a suite whose games the computer players play from the
// build's resource archive: the memory pools, the turn module as the program
// starts it and the AI's hooks, and the archive with the game's databases
// opened and closed around the suite. Header only, so that
// HV_TEST_INSTALL_DIR is the including suite's own.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/archive/unzip.h"
#include "platform/os/osassert.h"
#include "source/ai/ai.h"
#include "source/game/game.h"
#include "source/game/gamedb.h"
#include "source/game/gameinfo.h"
#include "source/system/memory.h"
#include "source/system/pref.h"
#include "source/universe/galaxy.h"
#include "source/util/random.h"
#include "source/util/randomtest.h"
#include "tests/support/gamefixture.h"

// Opens the build's resource archive and loads the game's databases from it.
inline void AIGameFixtureOpenDatabases(void)
{
    ASSERT_EQ(UnzipOpenArchiveChecked(HV_TEST_INSTALL_DIR "/HVVKR.RES"), 0);
    GameLoadDatabases();
}

// Frees the databases and closes the archive.
inline void AIGameFixtureCloseDatabases(void)
{
    GameFreeDatabases();
    UnzipCloseArchive();
}

// The game record of a new game among computer players from the seed: an
// elliptical galaxy of the size, two minor races, difficulty 3, tactical
// mode 2 and victory by elimination, for GameNew to make.
inline void AIGameFixtureSetUpGame(int32_t seed, int32_t size)
{
    GameClearInfo();
    GCurrentGame.multiPlayer = 0;
    GCurrentGame.playerEmpire = 0;
    GCurrentGame.galaxyShape = GALAXY_SHAPE_ELLIPTICAL;
    GCurrentGame.galaxySize = size;
    GCurrentGame.minorRaces = 2;
    GCurrentGame.difficulty = 3;
    GCurrentGame.tacticalMode = 2;
    GCurrentGame.victory = GAME_VICTORY_KILLALL;
    GameSetAllComputer(1);
    RandomSetStartingSeed(seed);
    RandomUseStartingSeed();
}

// The memory pools, the turn module and the AI's hooks, once for the program.
class AIGameEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        MemoryInit();
        GameFixtureStartTurnModule();
        AIInstallHooks();
    }
};

// A suite with the databases loaded around it.
class AIGameSuiteTest : public ::testing::Test {
public:
    static void SetUpTestSuite() { AIGameFixtureOpenDatabases(); }
    static void TearDownTestSuite() { AIGameFixtureCloseDatabases(); }
};

// Failed assertions of a game suite, recorded as "file:line: text" instead
// of ending the test (install AIGameFixtureRecordAssert with
// OsAssertSetHandler).
inline std::vector<std::string> &AIGameFixtureAsserts()
{
    static std::vector<std::string> asserts;
    return asserts;
}
inline int AIGameFixtureRecordAssert(const char *file, int line, const char *text)
{
    AIGameFixtureAsserts().push_back(std::string(file != nullptr ? file : "") + ":" + std::to_string(line) + ": " +
                                     (text != nullptr ? text : ""));
    return 0;
}

// A new game in progress from the seed (AIGameFixtureSetUpGame), the
// assertions recorded from here on: 1 when GameNew made it.
inline int32_t AIGameFixtureNewGame(int32_t seed, int32_t size)
{
    AIGameFixtureAsserts().clear();
    OsAssertSetHandler(AIGameFixtureRecordAssert);
    RandomReset();
    GameFixtureReset();
    AIGameFixtureSetUpGame(seed, size);
    if (GameNew() != 1)
        return 0;
    GCurrentGame.gameInProgress = 1;
    return 1;
}

// The memory pools, the turn module and the AI's hooks with the preferences
// at their defaults (no autosave) and the databases loaded for the whole
// program.
class AIGameArchiveEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        MemoryInit();
        PrefSetDefaults();
        GPreferences.autoSave = 0;
        GameFixtureStartTurnModule();
        AIInstallHooks();
        AIGameFixtureOpenDatabases();
    }
    void TearDown() override { AIGameFixtureCloseDatabases(); }
};
