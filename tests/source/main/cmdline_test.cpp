// The command line: every switch, the case rules of the letters, the word
// options that count only at the end, the host address after "-c" and its
// 16-character limit, and where parsing stops.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "source/game/gamestat.h"
#include "platform/krx/krx3d.h"
#include "source/game/gameinfo.h"
#include "source/main/main.h"
#include "source/main/mainexit.h"
#include "source/system/pref.h"
#include "source/util/random.h"
#include "tests/support/gamefixture.h"

namespace {

// What a command line left behind.
struct Parsed {
    int host;
    int join;
    std::string address;
    int debugBreak;
    int debugKeys;
    int lobby;
    int useStartingSeed;
    uint8_t victory;  // victoryCheck's answer with player empire 1: the test switch
    int victoryKind;
};

void ResetAll()
{
    MainResetCommandLine();
    PrefSetLobbyLaunched(0);
    SeedInfo_t state;
    std::memset(&state, 0, sizeof(state));
    state.seed = 1;
    RandomRestoreState(&state);
    victoryCheck();  // forgets a test switch left from before
    GameFixtureReset();
}

Parsed Parse(const char *text)
{
    ResetAll();
    MainParseCommandLine(text);
    Parsed p;
    p.host = MainGetHostSwitch();
    p.join = MainGetJoinSwitch();
    p.address = MainGetHostAddress();
    p.debugBreak = MainGetDebugBreak();
    p.debugKeys = GDebugKeys;
    PrefSetDefaults();
    p.lobby = GPreferences.lobby;
    SeedInfo_t state;
    RandomCopyState(&state);
    p.useStartingSeed = state.useStartingSeed;
    GCurrentGame.playerEmpire = 1;
    p.victory = victoryCheck();
    p.victoryKind = GameStatGetVictoryKind();
    return p;
}

struct Case {
    const char *text;
    int host, join;
    const char *address;
    int debugBreak, debugKeys, lobby, seed;
    uint8_t victory;  // 0, 2 (player 1 wins) or GAMESTAT_LOST
};

const Case kCases[] = {
    // text                              host join address          dbg keys lobby seed victory
    {"", 0, 0, "", 0, 0, 0, 0, 0},
    {"-h", 1, 0, "", 0, 0, 0, 0, 0},
    {"-H", 1, 0, "", 0, 0, 0, 0, 0},
    {"-c", 0, 1, "", 0, 0, 0, 0, 0},
    {"-C", 0, 1, "", 0, 0, 0, 0, 0},
    {"-c -i 192.168.0.10", 0, 1, "192.168.0.10", 0, 0, 0, 0, 0},
    {"-i 192.168.0.10 -c", 0, 1, "", 0, 0, 0, 0, 0},
    {"-c -I 192.168.0.10", 0, 1, "", 0, 0, 0, 0, 0},
    // 16 characters fit, 17 are ignored.
    {"-c -i 255.255.255.255.12", 0, 1, "", 0, 0, 0, 0, 0},
    {"-c -i 1234567890.12345", 0, 1, "1234567890.12345", 0, 0, 0, 0, 0},
    {"-c -i 1234567890.123456", 0, 1, "", 0, 0, 0, 0, 0},
    {"-c -i 10.0.0.1 -h", 1, 1, "10.0.0.1", 0, 0, 0, 0, 0},
    {"-L", 0, 0, "", 0, 0, 1, 0, 0},
    {"-l", 0, 0, "", 0, 0, 0, 0, 0},
    {"-n", 0, 0, "", 0, 0, 0, 1, 0},
    {"-N", 0, 0, "", 0, 0, 0, 0, 0},
    {"-d", 0, 0, "", 1, 0, 0, 0, 0},
    {"-D", 0, 0, "", 1, 0, 0, 0, 0},
    {"-Zeph", 0, 0, "", 0, 1, 0, 0, 0},
    {"-ZEPH", 0, 0, "", 0, 1, 0, 0, 0},
    {"-zeph", 0, 0, "", 0, 0, 0, 0, 0},
    {"-h -Zeph", 1, 0, "", 0, 1, 0, 0, 0},
    {"-Zeph -h", 0, 0, "", 0, 0, 0, 0, 0},  // a word option counts only last
    {"-Welso", 0, 0, "", 0, 0, 0, 0, 2},
    {"-welso", 0, 0, "", 0, 0, 0, 0, 2},
    {"-WELSO", 0, 0, "", 0, 0, 0, 0, 0},
    {"-Welso -n", 0, 0, "", 0, 0, 0, 0, 0},  // parsing stops at "elso -n"
    {"-Fasp", 0, 0, "", 0, 0, 0, 0, 2},
    {"-oltane", 0, 0, "", 0, 0, 0, 0, 2},
    {"-Yeth", 0, 0, "", 0, 0, 0, 0, GAMESTAT_LOST},
    {" -h", 0, 0, "", 0, 0, 0, 0, 0},        // a leading blank: nothing
    {"h -c", 0, 0, "", 0, 0, 0, 0, 0},
    {"-hx -c", 1, 0, "", 0, 0, 0, 0, 0},     // any other character ends it
    {"-q -h", 1, 0, "", 0, 0, 0, 0, 0},      // unknown letters are skipped
    {"-h\t\r\n -d", 1, 0, "", 1, 0, 0, 0, 0},
    {"-h-d", 1, 0, "", 1, 0, 0, 0, 0},
    {"-", 0, 0, "", 0, 0, 0, 0, 0},
};

TEST(CommandLine, TableOfCases)
{
    for (const Case &c : kCases) {
        SCOPED_TRACE(std::string("command line \"") + c.text + "\"");
        Parsed p = Parse(c.text);
        EXPECT_EQ(p.host, c.host);
        EXPECT_EQ(p.join, c.join);
        EXPECT_EQ(p.address, c.address);
        EXPECT_EQ(p.debugBreak, c.debugBreak);
        EXPECT_EQ(p.debugKeys, c.debugKeys);
        EXPECT_EQ(p.lobby, c.lobby);
        EXPECT_EQ(p.useStartingSeed, c.seed);
        EXPECT_EQ(p.victory, c.victory);
    }
    ResetAll();
}

TEST(CommandLine, WordOptionsChooseTheVictoryKind)
{
    const struct {
        const char *text;
        int kind;
    } kinds[] = {{"-Welso", 1}, {"-Fasp", 0}, {"-Oltane", 2}};
    for (const auto &k : kinds) {
        SCOPED_TRACE(k.text);
        EXPECT_EQ(Parse(k.text).victoryKind, k.kind);
    }
    ResetAll();
}

TEST(CommandLine, SoundAndPlayerEmpireAreSetFirst)
{
    for (const char *text : {"", " -h", "-c"}) {
        SCOPED_TRACE(text);
        ResetAll();
        GPreferences.soundOn = 0;
        GCurrentGame.playerEmpire = 4;
        MainParseCommandLine(text);
        EXPECT_EQ(GPreferences.soundOn, 1);
        EXPECT_EQ(GCurrentGame.playerEmpire, 1);
    }
    ResetAll();
}

TEST(CommandLine, TheAddressBufferIsTerminatedAfterSixteenCharacters)
{
    ResetAll();
    MainParseCommandLine("-c -i 1234567890.12345");
    const char *address = MainGetHostAddress();
    EXPECT_EQ(std::strlen(address), (size_t)MAIN_HOST_ADDRESS_MAX);
    // A shorter address later replaces it whole.
    MainParseCommandLine("-c -i 1.2");
    EXPECT_STREQ(MainGetHostAddress(), "1.2");
    ResetAll();
}


// The number of workers that draw a 3D frame: the environment's count when it
// is one of 1 to the library's limit, else the machine's threads up to the
// default's cap.
TEST(RenderWorkers, TheEnvironmentChoosesWithinTheLimitsElseTheMachine)
{
    const unsigned cores = std::thread::hardware_concurrency();
    const int32_t fallback = (int32_t)std::clamp<unsigned>(cores, 1u, MAIN_RENDER_WORKERS_DEFAULT_MAX);
    const struct {
        const char *value;  // NULL: unset
        int32_t expected;
        bool refused;       // said on the standard error
    } cases[] = {
        {nullptr, fallback, false}, {"", fallback, false},   {"1", 1, false},          {"3", 3, false},
        {"64", KRX3D_MAX_WORKERS, false}, {"0", fallback, true}, {"65", fallback, true}, {"-2", fallback, true},
        {"4x", fallback, true},     {"many", fallback, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value == nullptr ? "unset" : c.value);
        if (c.value == nullptr)
            unsetenv(MAIN_RENDER_WORKERS_ENV);
        else
            setenv(MAIN_RENDER_WORKERS_ENV, c.value, 1);
        testing::internal::CaptureStderr();
        EXPECT_EQ(MainRenderWorkers(), c.expected);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(!said.empty(), c.refused) << said;
    }
    unsetenv(MAIN_RENDER_WORKERS_ENV);
}

}  // namespace
