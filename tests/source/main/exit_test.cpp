// The exit path: the crash-log block of a failed assertion, field by field;
// the order of the shut-down steps and the steps left out for what never
// started; the re-entry guard (a second way out and an assertion during the
// shut-down return, and the shut-down goes on); an assertion on a worker
// thread; and the exit code -1 after an ordinary close.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "platform/os/osassert.h"
#include "platform/os/osthread.h"
#include "source/game/gameinfo.h"
#include "source/game/turn/turn.h"
#include "source/main/main.h"
#include "source/main/mainexit.h"
#include "source/main/mainpriv.h"
#include "source/main/mainwin.h"
#include "source/system/pref.h"
#include "tests/source/main/maintestutil.h"

namespace {

#define STEPS_FILE "steps.txt"

volatile int gOne = 1;

// Each step of the exit path as a line of steps.txt in the current folder.
void RecordStep(const char *step)
{
    FILE *file = std::fopen(STEPS_FILE, "a");
    if (file != nullptr) {
        std::fprintf(file, "%s\n", step);
        std::fclose(file);
    }
}

// A nested way out at the timer pause: it must return at once, and so must
// an assertion failing there.
void RecordStepAndExitAgain(const char *step)
{
    RecordStep(step);
    if (std::strcmp(step, "TmrPause") == 0) {
        MainExit("nested.cpp", 7, "second way out");
        int result = GASSERT(gOne == 5);
        RecordStep(result == 0 ? "nested returned 0" : "nested returned 1");
    }
}

void PrepareChild(MainExitTraceFunc_t trace)
{
    OsThreadMarkMain();
    PrefSetDefaults();
    MainExitInstall();
    MainExitSetTrace(trace);
}

constexpr int kFailLine = __LINE__ + 3;
void FailAnAssertion()
{
    GASSERT(gOne == 2);
}

const char *const kStamp = "[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9][0-9] [0-9]{2}:[0-9]{2}:[0-9]{2} [0-9]{4}\n";

// One death test per case: a death test's child runs its test again from
// the start, so each case has a test (and a folder) of its own.
struct BlockCase {
    const char *name;
    int32_t initState;
    int32_t turnProgress;
    const char *expectedTail;  // what follows the file line
};

const BlockCase kBlockCases[] = {
    {"noturn", 8, 0, "Initialize State: 8\nPlayer Empire: 3\tStarting Seed: 123456789\nGalaxy shape: 2\tGalaxy Size: 1\n"},
    {"inturn", 0, 20,
     "Initialize State: 0\nPlayer Empire: 3\tStarting Seed: 123456789\nGalaxy shape: 2\tGalaxy Size: 1\n"
     "Turn State: 20\nTurn Number: 7\n"},
};

class CrashBlock : public testing::TestWithParam<BlockCase> {};

TEST_P(CrashBlock, AssertionWritesTheBlockThenGoesOnToTheExit)
{
    const BlockCase &c = GetParam();
    MainTestFolder folder(std::string("block-") + c.name);
    EXPECT_EXIT(
        {
            PrepareChild(RecordStep);
            _mainInitState = c.initState;
            GCurrentGame.playerEmpire = 3;
            GCurrentGame.seed = 123456789;
            GCurrentGame.galaxyShape = 2;
            GCurrentGame.galaxySize = 1;
            GCurrentGame.turn = 7;
            GTurnProgress = c.turnProgress;
            FailAnAssertion();
            std::fprintf(stderr, "the assertion returned\n");
            std::exit(0);
        },
        testing::ExitedWithCode(255), "");
    std::string log = MainTestReadFile("crash.log");
    const std::string fileLine = "File: exit_test.cpp, Line: " + std::to_string(kFailLine) + ", gOne == 2\n";
    std::string pattern =
        std::string("\n-{37}\nHV:VKR ") + kStamp + "\n" + "Version Under Test: 53\n" + fileLine + c.expectedTail;
    // The literal parts of the pattern hold no regex characters but dots.
    EXPECT_TRUE(std::regex_match(log, std::regex(pattern, std::regex::extended))) << "crash.log:\n" << log;
    // The way out went on after the block.
    std::vector<std::string> steps = MainTestReadLines(STEPS_FILE);
    ASSERT_GE(steps.size(), 2u);
    EXPECT_EQ(steps[0], "crash.log");
    EXPECT_EQ(steps[1], "PrefWrite");
    EXPECT_TRUE(MainTestFileExists("HVVKR.INI"));
}

INSTANTIATE_TEST_SUITE_P(ExitPath, CrashBlock, testing::ValuesIn(kBlockCases),
                         [](const testing::TestParamInfo<BlockCase> &info) { return std::string(info.param.name); });

struct OrderCase {
    const char *name;
    int32_t initState;
    int32_t databasesLoaded;
    const char *message;
    std::vector<std::string> steps;
};

const OrderCase kOrderCases[] = {
    {"bare", 0, 0, nullptr,
     {"PrefWrite", "ScreensShutdown", "TmrPause", "MovieShutdown", "ShowCursor", "TmrShutdown", "MemoryShutdown",
      "exit"}},
    {"soundAndDatabases", MAIN_INIT_WINDOW | MAIN_INIT_SOUND, 1, "fatal",
     {"crash.log", "PrefWrite", "ScreensShutdown", "TmrPause", "MainFreeDatabases", "MovieShutdown",
      "SoundShutdown", "ShowCursor", "TmrShutdown", "MemoryShutdown", "exit"}},
};

class ExitOrder : public testing::TestWithParam<OrderCase> {};

TEST_P(ExitOrder, StepsRunInTheirOrderAndOnlyForWhatStarted)
{
    const OrderCase &c = GetParam();
    MainTestFolder folder(std::string("order-") + c.name);
    EXPECT_EXIT(
        {
            PrepareChild(RecordStep);
            _mainInitState = c.initState;
            _mainDatabasesLoaded = c.databasesLoaded;
            MainExit("order.cpp", 1, c.message);
            std::exit(0);
        },
        testing::ExitedWithCode(255), "");
    EXPECT_EQ(MainTestReadLines(STEPS_FILE), c.steps);
    EXPECT_EQ(MainTestFileExists("crash.log"), c.message != nullptr);
}

INSTANTIATE_TEST_SUITE_P(ExitPath, ExitOrder, testing::ValuesIn(kOrderCases),
                         [](const testing::TestParamInfo<OrderCase> &info) { return std::string(info.param.name); });

TEST(ExitPath, ASecondWayOutDuringTheShutDownReturnsAtOnce)
{
    MainTestFolder folder("reentry");
    EXPECT_EXIT(
        {
            PrepareChild(RecordStepAndExitAgain);
            MainExit("first.cpp", 3, "first way out");
            std::exit(0);
        },
        testing::ExitedWithCode(255), "");
    std::vector<std::string> expected = {"crash.log",       "PrefWrite",         "ScreensShutdown",
                                         "TmrPause",        "nested returned 0", "MovieShutdown",
                                         "ShowCursor",      "TmrShutdown",       "MemoryShutdown",
                                         "exit"};
    EXPECT_EQ(MainTestReadLines(STEPS_FILE), expected);
    std::string log = MainTestReadFile("crash.log");
    EXPECT_NE(log.find("File: first.cpp, Line: 3, first way out\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("second way out"), std::string::npos) << log;
    EXPECT_EQ(log.find("gOne == 5"), std::string::npos) << log;
}

TEST(ExitPath, AnAssertionOnAWorkerThreadOnlyWritesItsBlock)
{
    MainTestFolder folder("worker");
    EXPECT_EXIT(
        {
            PrepareChild(RecordStep);
            std::thread worker([] { GASSERT(gOne == 3); });
            worker.join();
            std::exit(0);
        },
        testing::ExitedWithCode(255), "");
    std::string log = MainTestReadFile("crash.log");
    EXPECT_NE(log.find(", gOne == 3\nInitialize State: 0\n"), std::string::npos) << log;
    // The shut-down belongs to the main thread: none of it ran.
    EXPECT_FALSE(MainTestFileExists(STEPS_FILE));
    EXPECT_FALSE(MainTestFileExists("HVVKR.INI"));
}

TEST(ExitPath, ClosingTheWindowEndsWithMinusOneAndNoBlock)
{
    MainTestFolder folder("close");
    EXPECT_EXIT(
        {
            PrepareChild(RecordStep);
            MainWindowProc(GMainWindow, WM_CLOSE, 0, 0);
            std::exit(0);
        },
        testing::ExitedWithCode(255), "");
    EXPECT_FALSE(MainTestFileExists("crash.log"));
    EXPECT_TRUE(MainTestFileExists("HVVKR.INI"));
    std::vector<std::string> steps = MainTestReadLines(STEPS_FILE);
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.front(), "PrefWrite");
    EXPECT_EQ(steps.back(), "exit");
}

}  // namespace
