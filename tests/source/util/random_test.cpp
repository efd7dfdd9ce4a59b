/*
 * Checks the game, combat and local generators against small models, along with the saved state,
 * the draw guard and the draw logs around them. RefStep and RefShuffle recompute the expected
 * values, while the fixture resets the global generator state around each test. Tests steer the
 * code through two injected functions, one for the game context and one for the clock, which read
 * gContext and gClock. Game integers and reals advance the same seed, so the order of draws
 * matters to the expected values. Some tests write log or archive files and read them back.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "lib/archive/arc.h"
#include "source/util/random.h"
#include "source/util/randomtest.h"
#include "tests/support/fieldtabtest.h"

namespace {

const int64_t kModulus = 2147483647;

// The minimal standard step by plain 64-bit arithmetic.
int32_t RefStep(int64_t s)
{
    // The largest product, 2147483646 * 16807, is about 3.6e13, so 64 bits hold it. A seed of 0
    // stays 0.
    return (int32_t)(s * 16807 % kModulus);
}

// A straightforward model of the shuffled generator, written from its
// description: 40 warm-up steps of which the last 32 fill the table from the
// top down, then per draw one step, pick entry (output >> 26), hand it out and
// put the new seed in its place.
struct RefShuffle {
    int32_t seed;
    int32_t out;
    int32_t table[32];

    explicit RefShuffle(int32_t start) : seed(start)
    {
        for (int k = 0; k < 8; k++)
            seed = RefStep(seed);
        for (int k = 31; k >= 0; k--) {
            seed = RefStep(seed);
            table[k] = seed;
        }
        out = table[0];
    }

    float Draw()
    {
        seed = RefStep(seed);
        // out is below 2^31, so the shift gives 0 to 31; for example 282475249 >> 26 is 4. The
        // entry must be read before the new seed replaces it.
        int j = out >> 26;
        out = table[j];
        table[j] = seed;
        double r = (double)out * (1.0 / 2147483647.0);
        // Outputs close to the modulus would round to 1.0f; the cap returns the float 1 - 2^-23
        // instead.
        if (r > 0.99999988)
            return std::bit_cast<float>(0x3F7FFFFEu);
        return (float)r;
    }
};

RandomContext_t gContext;
int64_t gClock;

void TestContext(RandomContext_t *out)
{
    *out = gContext;
}

int64_t TestClock(void)
{
    return gClock;
}

std::string ReadFile(const char *name)
{
    std::ifstream in(name, std::ios::binary);
    // A marker instead of an empty string lets a test tell an absent log from one that was
    // emptied.
    if (!in)
        return "<missing>";
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFile(const char *name, const char *text)
{
    FILE *f = std::fopen(name, "w");
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_NE(f, nullptr);
    std::fputs(text, f);
    std::fclose(f);
}

class Random : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both hooks go back to null so that a context or clock from one test can't guard, log or
        // seed in the next.
        RandomReset();
        RandomSetContextProvider(nullptr);
        RandomSetTimeSource(nullptr);
        gContext = RandomContext_t{};
    }
    void TearDown() override
    {
        RandomReset();
        RandomSetContextProvider(nullptr);
        RandomSetTimeSource(nullptr);
    }
    static SeedInfo_t State()
    {
        SeedInfo_t s;
        RandomCopyState(&s);
        return s;
    }
};

TEST_F(Random, UnseededGeneratorsYieldZero)
{
    // A multiplicative generator can't leave 0: 0 * 16807 is 0, so draws before seeding repeat it
    // and the whole state stays zero.
    EXPECT_EQ(RandomInt("t", 1), 0);
    EXPECT_EQ(RandomInt("t", 1), 0);
    EXPECT_EQ(RandomCombatInt("t", 1), 0);
    EXPECT_EQ(RandomLocalInt(), 0);
    SeedInfo_t zero{};
    SeedInfo_t s = State();
    EXPECT_EQ(std::memcmp(&s, &zero, sizeof(s)), 0);
}

TEST_F(Random, MinimalStandardSequence)
{
    EXPECT_EQ(RandomSeedGame(1, 1), 1);
    EXPECT_EQ(RandomInt("t", 1), 16807);
    EXPECT_EQ(RandomInt("t", 2), 282475249);
    EXPECT_EQ(RandomGetSeed(), 282475249);
    // The published check value: from seed 1 the 10000th value is 1043618065.
    RandomSeedGame(1, 1);
    int32_t v = 0;
    for (int i = 0; i < 10000; i++)
        v = RandomInt("t", 3);
    EXPECT_EQ(v, 1043618065);
}

TEST_F(Random, StepAgreesWithPlainArithmeticAtTheEdges)
{
    // 127773 is the modulus divided by 16807, rounded down. Seed 127773 gives 2147480811, still
    // below the modulus, while 127774 gives 2147497618, which no longer fits a signed 32-bit
    // integer and reduces to 13971.
    for (int32_t seed : {1, 2, 127772, 127773, 127774, 16807, 1043618065, 2147483645, 2147483646}) {
        RandomSeedGame(seed, 1);
        EXPECT_EQ(RandomInt("t", 1), RefStep(seed)) << seed;
        RandomSeedCombat(seed, 1);
        EXPECT_EQ(RandomCombatInt("t", 1), RefStep(seed)) << seed;
        RandomSeedLocal(seed, 1);
        EXPECT_EQ(RandomLocalInt(), RefStep(seed)) << seed;
    }
}

TEST_F(Random, SeedsAreClamped)
{
    // Valid seeds run from 1 to 2147483646, because 0 and the modulus itself would both step to 0
    // for good. The game seeding returns the seed in use and also records it as the starting seed.
    const struct {
        int32_t given;
        int32_t seed;
    } cases[] = {{0, 1},       {-5, 1},          {INT32_MIN, 1},         {1, 1},
                 {123, 123},   {2147483646, 2147483646}, {2147483647, 2147483646}};
    for (const auto &c : cases) {
        EXPECT_EQ(RandomSeedGame(c.given, 1), c.seed) << c.given;
        EXPECT_EQ(RandomGetSeed(), c.seed) << c.given;
        EXPECT_EQ(RandomGetStartingSeed(), c.seed) << c.given;
        RandomSeedCombat(c.given, 1);
        EXPECT_EQ(RandomGetCombatSeed(), c.seed) << c.given;
        RandomSeedLocal(c.given, 1);
        EXPECT_EQ(State().localSeed, c.seed) << c.given;
    }
}

TEST_F(Random, StartingSeedOverridesTheGivenSeed)
{
    RandomSetStartingSeed(777);
    EXPECT_EQ(RandomSeedGame(5, 1), 5);   // flag not set yet: the given seed
    EXPECT_EQ(RandomGetStartingSeed(), 5);

    // The seeding above overwrote the starting seed with 5, so it has to be set again before the
    // flag is turned on.
    RandomSetStartingSeed(777);
    RandomUseStartingSeed();
    EXPECT_EQ(State().useStartingSeed, 1);
    EXPECT_EQ(RandomSeedGame(5, 1), 777);
    EXPECT_EQ(RandomInt("t", 1), RefStep(777));
    EXPECT_EQ(RandomSeedGame(9, 0), 777);   // nor the clock

    RandomSetStartingSeed(0);   // clamped like any other seed
    EXPECT_EQ(RandomSeedGame(5, 1), 1);
    EXPECT_EQ(RandomGetStartingSeed(), 1);
}

TEST_F(Random, TimeSeedIsReducedWithoutWrapping)
{
    // Large times are reduced by 2147483646, the number of valid seeds: 4102444800 - 2147483646 =
    // 1954961154, and 2147483648 becomes 2. Times below 1 give 1.
    const struct {
        int64_t clock;
        int32_t seed;
    } cases[] = {
        {1700000000, 1700000000},
        {2147483646, 2147483646},
        {2147483647, 1},            // 2038-01-19 03:14:07
        {2147483648, 2},
        {4102444800, 1954961154},   // 2100-01-01
        {1, 1},
        {0, 1},
        {-100, 1},
    };
    // With a second argument of 0 the given 42 is ignored and the clock supplies the seed.
    RandomSetTimeSource(TestClock);
    for (const auto &c : cases) {
        gClock = c.clock;
        EXPECT_EQ(RandomSeedGame(42, 0), c.seed) << c.clock;
        RandomSeedCombat(42, 0);
        EXPECT_EQ(RandomGetCombatSeed(), c.seed) << c.clock;
        RandomSeedLocal(42, 0);
        EXPECT_EQ(State().localSeed, c.seed) << c.clock;
    }
}

TEST_F(Random, SeedingClearsTheShuffleStateAndTail)
{
    // The fields checked below start out nonzero, so one that is left uncleared, or cleared by
    // mistake, shows.
    SeedInfo_t s{};
    s.seed = 99;
    s.localSeed = 5;
    s.combatSeed = 6;
    s.startingSeed = 7;
    s.shuffleOut = 1234;
    for (int i = 0; i < RANDOM_SHUFFLE_SIZE; i++)
        s.shuffleTable[i] = 1000 + i;
    std::memset(s.tail, 0xAB, sizeof(s.tail));
    ASSERT_EQ(RandomRestoreState(&s), 1);

    RandomSeedGame(42, 1);
    SeedInfo_t after = State();
    EXPECT_EQ(after.seed, 42);
    EXPECT_EQ(after.startingSeed, 42);
    EXPECT_EQ(after.localSeed, 5);
    EXPECT_EQ(after.combatSeed, 6);
    // With the shuffle state cleared, the next real draw builds a new table from the new seed; old
    // entries left in place would carry values of the previous sequence over.
    EXPECT_EQ(after.shuffleOut, 0);
    for (int i = 0; i < RANDOM_SHUFFLE_SIZE; i++)
        EXPECT_EQ(after.shuffleTable[i], 0) << i;
    for (int i = 0; i < RANDOM_SEED_TAIL_SIZE; i++)
        EXPECT_EQ(after.tail[i], 0) << i;
}

TEST_F(Random, RealFollowsTheShuffledSequence)
{
    RandomSeedGame(1, 1);
    RefShuffle ref(1);
    for (int i = 0; i < 200; i++) {
        float got = RandomReal("t", i);
        float want = ref.Draw();
        // Comparing bit patterns demands the same rounding, not just near values. The seed must
        // match as well: the first draw takes 41 steps, 40 to build the table and one for itself.
        ASSERT_EQ(std::bit_cast<uint32_t>(got), std::bit_cast<uint32_t>(want)) << "draw " << i;
        ASSERT_EQ(RandomGetSeed(), ref.seed) << "draw " << i;
    }
    SeedInfo_t s = State();
    EXPECT_EQ(s.shuffleOut, ref.out);
    EXPECT_EQ(std::memcmp(s.shuffleTable, ref.table, sizeof(ref.table)), 0);
}

TEST_F(Random, IntAndRealShareTheGameSeed)
{
    RandomSeedGame(1, 1);
    EXPECT_EQ(RandomInt("t", 1), 16807);
    // The first real builds its table from the seed as it stands.
    RefShuffle ref(16807);
    EXPECT_EQ(RandomReal("t", 2), ref.Draw());
    EXPECT_EQ(RandomGetSeed(), ref.seed);
    // An integer draw between reals moves the seed the table is fed with.
    int32_t next = RandomInt("t", 3);
    EXPECT_EQ(next, RefStep(ref.seed));
    // Only the model's seed moves; its table and output stay, as an integer draw does not touch
    // them.
    ref.seed = next;
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(RandomReal("t", 4), ref.Draw()) << i;
    // The other generators are untouched.
    EXPECT_EQ(RandomGetCombatSeed(), 0);
    EXPECT_EQ(State().localSeed, 0);
}

TEST_F(Random, GeneratorsAreKeptApart)
{
    // Equal seeds give equal sequences, so a shared seed would show as a skipped value when the
    // calls interleave.
    RandomSeedGame(1, 1);
    RandomSeedCombat(1, 1);
    RandomSeedLocal(1, 1);
    EXPECT_EQ(RandomCombatInt("t", 1), 16807);
    EXPECT_EQ(RandomCombatInt("t", 1), 282475249);
    EXPECT_EQ(RandomLocalInt(), 16807);
    EXPECT_EQ(RandomInt("t", 1), 16807);
    EXPECT_EQ(RandomLocalInt(), 282475249);
    EXPECT_EQ(RandomGetSeed(), 16807);
    EXPECT_EQ(RandomGetCombatSeed(), 282475249);
}

// A state whose next real hands out the chosen value: the shuffle output
// selects table entry 0, which holds `out`.
SeedInfo_t StateHandingOut(int32_t out)
{
    SeedInfo_t s{};
    s.seed = 1;
    // 5 >> 26 is 0, so the next draw hands out entry 0.
    s.shuffleOut = 5;
    for (int i = 0; i < RANDOM_SHUFFLE_SIZE; i++)
        s.shuffleTable[i] = 1;
    s.shuffleTable[0] = out;
    return s;
}

TEST_F(Random, RealStaysInsideTheOpenInterval)
{
    // 2147483389 scales to about 0.99999987986, under the 0.99999988 cap, and 2147483390 to about
    // 0.99999988033, over it; both must give the same float. The largest output would round to 1
    // without the cap.
    const struct {
        int32_t out;
        uint32_t bits;
    } cases[] = {
        {1, std::bit_cast<uint32_t>((float)(1.0 / 2147483647.0))},   // the smallest value
        {1073741824, std::bit_cast<uint32_t>(0.5f)},
        {2147483389, 0x3F7FFFFEu},   // just below the cap, rounds onto it
        {2147483390, 0x3F7FFFFEu},   // above the cap
        {2147483646, 0x3F7FFFFEu},   // the largest output
    };
    for (const auto &c : cases) {
        SeedInfo_t s = StateHandingOut(c.out);
        ASSERT_EQ(RandomRestoreState(&s), 1);
        float r = RandomReal("t", 1);
        EXPECT_EQ(std::bit_cast<uint32_t>(r), c.bits) << c.out;
        EXPECT_LT(r, 1.0f) << c.out;
    }

    RandomSeedGame(20240601, 1);
    float lo = 1.0f;
    float hi = 0.0f;
    for (int i = 0; i < 200000; i++) {
        float r = RandomReal("t", 2);
        lo = std::min(lo, r);
        hi = std::max(hi, r);
    }
    EXPECT_GT(lo, 0.0f);
    EXPECT_LT(hi, 1.0f);
    EXPECT_GT(hi, 0.999f);
    EXPECT_LT(lo, 0.001f);
}

TEST_F(Random, RealWithoutSeedBuildsFromOne)
{
    // A never-seeded game generator: the table build takes 1 for the seed.
    RefShuffle ref(1);
    EXPECT_EQ(RandomReal("t", 1), ref.Draw());
    EXPECT_EQ(RandomGetSeed(), ref.seed);
}

TEST_F(Random, CopyAndRestoreReplayTheSameDraws)
{
    RandomSeedGame(4242, 1);
    // Drawing first means the saved state holds a table in mid-use rather than an empty one.
    for (int i = 0; i < 10; i++)
        RandomReal("t", 1);
    SeedInfo_t saved = State();
    float first[8];
    int32_t ints[8];
    for (int i = 0; i < 8; i++) {
        first[i] = RandomReal("t", 2);
        ints[i] = RandomInt("t", 3);
    }
    ASSERT_EQ(RandomRestoreState(&saved), 1);
    SeedInfo_t again = State();
    EXPECT_EQ(std::memcmp(&again, &saved, sizeof(saved)), 0);
    for (int i = 0; i < 8; i++) {
        EXPECT_EQ(RandomReal("t", 2), first[i]) << i;
        EXPECT_EQ(RandomInt("t", 3), ints[i]) << i;
    }
}

TEST_F(Random, StateImageIsTheSavedBlock)
{
    // The 32 table entries of 4 bytes fill offsets 28 to 155, and the tail takes the 132 bytes
    // left up to 288.
    FieldTabExpectLayout(GSeedInfoTable, 288,
                         {{"seed", 0},
                          {"reserved", 4},
                          {"localSeed", 8},
                          {"combatSeed", 12},
                          {"useStartingSeed", 16},
                          {"startingSeed", 20},
                          {"shuffleOut", 24},
                          {"shuffleTable", 28},
                          {"tail", 156}});
    const std::vector<uint8_t> image = FieldTabExpectRoundTrip(GSeedInfoTable);
    EXPECT_EQ(std::vector<uint8_t>(image.begin() + 4, image.begin() + 8), std::vector<uint8_t>(4, 0));

    // The block the generator writes is read back as the same state.
    RandomSeedGame(4242, 1);
    for (int i = 0; i < 5; i++)
        RandomReal("t", 1);
    RandomSeedLocal(99, 1);
    const SeedInfo_t saved = State();
    ASSERT_EQ(ArcOpen("seedinfo.sav", "wb"), 1);
    ASSERT_EQ(RandomSaveState(), 1);
    ASSERT_EQ(ArcClose("seedinfo.sav"), 1);
    // The archive is closed after writing and reopened for reading, so the block comes from the
    // file and not from the generator's memory.
    ASSERT_EQ(ArcOpen("seedinfo.sav", "rb"), 1);
    EXPECT_EQ(ArcGetBlockSize(RANDOM_STATE_BLOCK), 288);
    SeedInfo_t back;
    // The fill exposes any byte the read leaves alone, as the whole struct is compared with the
    // saved state.
    std::memset(&back, 0x5A, sizeof(back));
    ASSERT_EQ(RandomReadStateBlock(&back), 1);
    ArcClose("seedinfo.sav");
    EXPECT_EQ(std::memcmp(&back, &saved, sizeof(back)), 0);
    std::remove("seedinfo.sav");
}

TEST_F(Random, RestoreRefusesNegativeShuffleValues)
{
    RandomSeedGame(77, 1);
    RandomReal("t", 1);
    const SeedInfo_t before = State();

    // A negative output would give a negative table index, since -1 >> 26 is -1, and a negative
    // entry becomes the output once it is drawn.
    SeedInfo_t good = StateHandingOut(1000);
    const struct {
        const char *what;
        int index;   // -1: the shuffle output
        int32_t value;
    } cases[] = {
        {"output -1", -1, -1},
        {"output INT32_MIN", -1, INT32_MIN},
        {"entry 0", 0, -1},
        {"entry 17", 17, -123456},
        {"entry 31", 31, INT32_MIN},
    };
    for (const auto &c : cases) {
        SeedInfo_t bad = good;
        if (c.index < 0)
            bad.shuffleOut = c.value;
        else
            bad.shuffleTable[c.index] = c.value;
        EXPECT_EQ(RandomRestoreState(&bad), 0) << c.what;
        // A refused state must change nothing, not even the fields ahead of the bad value.
        SeedInfo_t now = State();
        EXPECT_EQ(std::memcmp(&now, &before, sizeof(now)), 0) << c.what;
    }
    // The same state without the damage is taken.
    EXPECT_EQ(RandomRestoreState(&good), 1);
    EXPECT_EQ(RandomGetSeed(), 1);
}

// The draw guard: inside a running game, game draws are allowed only while a
// turn is processed.
struct GuardCase {
    int32_t gameInProgress;
    int32_t turn;
    int32_t turnState;
    bool fails;
};

// A draw fails when a game is in progress, the turn is above 0 and the turn state is anything but
// 1. Turn 0 and negative turns pass.
const GuardCase kGuardCases[] = {
    {1, 3, 0, true},  {1, 3, -1, true}, {1, 1, 2, true},
    {1, 3, 1, false}, {1, 0, 0, false}, {0, 3, 0, false}, {1, -2, 0, false},
};

TEST_F(Random, DrawOutsideTurnProcessingEndsTheProgram)
{
    RandomSetContextProvider(TestContext);
    for (const GuardCase &c : kGuardCases) {
        if (!c.fails)
            continue;
        gContext = {c.gameInProgress, c.turn, c.turnState, 0, 'K'};
        // EXPECT_EXIT runs the statement in a child process, so the loop can go on after the exit,
        // and matches the pattern against stderr, where the file and line passed to the draw must
        // appear.
        EXPECT_EXIT(RandomInt("caller.cpp", 77), testing::ExitedWithCode(255),
                    "File: caller\\.cpp, Line: 77, ")
            << c.turn << " " << c.turnState;
        EXPECT_EXIT(RandomReal("other.cpp", 1234), testing::ExitedWithCode(255),
                    "File: other\\.cpp, Line: 1234, ")
            << c.turn << " " << c.turnState;
    }
}

TEST_F(Random, DrawsAllowedOutsideARunningGameOrDuringATurn)
{
    RandomSetContextProvider(TestContext);
    RandomSeedGame(1, 1);
    RandomSeedCombat(1, 1);
    RandomSeedLocal(1, 1);
    int32_t game = 1;
    int32_t combat = 1;
    int32_t local = 1;
    for (const GuardCase &c : kGuardCases) {
        gContext = {c.gameInProgress, c.turn, c.turnState, 0, 'K'};
        // The combat and local generators are never checked.
        combat = RefStep(combat);
        EXPECT_EQ(RandomCombatInt("t", 1), combat);
        local = RefStep(local);
        EXPECT_EQ(RandomLocalInt(), local);
        if (c.fails)
            continue;
        game = RefStep(game);
        EXPECT_EQ(RandomInt("t", 1), game) << c.turn << " " << c.turnState;
        RandomReal("t", 2);
        // The first real draw takes the extra steps of building the table, so the model picks up
        // the resulting seed instead of predicting it.
        game = RandomGetSeed();
    }
}

TEST_F(Random, DrawLogsWhenTurnStatusIsOn)
{
    RandomSetContextProvider(TestContext);
    // Old content proves that seeding the game generator empties both logs, the combat one too.
    WriteFile("randomK.txt", "old line\n");
    WriteFile("comrndK.txt", "old line\n");

    gContext = {1, 5, 1, 1, 'K'};
    RandomSeedGame(1, 1);
    EXPECT_EQ(ReadFile("randomK.txt"), "");
    EXPECT_EQ(ReadFile("comrndK.txt"), "");

    RandomSeedCombat(1, 1);
    // The logged seed is the one after the draw: seed 1 steps to 16807.
    RandomInt("galaxy.cpp", 42);
    // The real draw builds its table from 16807, so the seed it logs lies 41 steps further on.
    RefShuffle ref(16807);
    ref.Draw();
    RandomReal("..\\..\\source\\util\\dist", 299);
    RandomCombatInt("tc.cpp", 620);
    RandomLocalInt();   // never logged

    std::string expected = "Turn 5: Seed = 16807; File = galaxy.cpp; Line = 42\n"
                           "Turn 5: Seed = " +
                           std::to_string(ref.seed) +
                           "; File = ..\\..\\source\\util\\dist; Line = 299\n";
    EXPECT_EQ(ReadFile("randomK.txt"), expected);
    EXPECT_EQ(ReadFile("comrndK.txt"), "Turn 5: Seed = 16807; File = tc.cpp; Line = 620\n");

    // Turn 0 (set-up) and a switched-off log write nothing.
    gContext = {0, 0, 0, 1, 'K'};
    RandomInt("t", 1);
    RandomCombatInt("t", 1);
    gContext = {1, 6, 1, 0, 'K'};
    RandomInt("t", 1);
    RandomReal("t", 1);
    RandomCombatInt("t", 1);
    EXPECT_EQ(ReadFile("randomK.txt"), expected);

    // Seeding with the log off leaves the files alone.
    RandomSeedGame(3, 1);
    EXPECT_EQ(ReadFile("randomK.txt"), expected);

    // The letter names the file.
    std::remove("randomV.txt");
    gContext = {1, 2, 1, 1, 'V'};
    RandomInt("t", 9);
    // rfind with start 0 matches only at the beginning of the text, so the seed after the prefix
    // is left open.
    EXPECT_EQ(ReadFile("randomV.txt").rfind("Turn 2: Seed = ", 0), 0u);
}

TEST_F(Random, EmptyDrawLogsOnlyWithTurnStatus)
{
    RandomSetContextProvider(TestContext);
    WriteFile("randomS.txt", "x\n");
    WriteFile("comrndS.txt", "y\n");
    gContext = {1, 4, 0, 0, 'S'};
    RandomEmptyDrawLogs();
    EXPECT_EQ(ReadFile("randomS.txt"), "x\n");
    gContext.turnStatusLog = 1;
    RandomEmptyDrawLogs();
    EXPECT_EQ(ReadFile("randomS.txt"), "");
    EXPECT_EQ(ReadFile("comrndS.txt"), "");
}

TEST_F(Random, MacrosNameTheCallingFile)
{
    RandomSetContextProvider(TestContext);
    std::remove("randomP.txt");
    gContext = {1, 1, 1, 1, 'P'};
    RandomSeedGame(1, 1);
    RandomSeedCombat(1, 1);
    // This must stay directly above the three macro calls, one to a line, as the expected numbers
    // are counted from it.
    int line = __LINE__ + 1;
    RANDOM_INT();
    RANDOM_REAL();
    RANDOM_COMBAT_INT();
    std::string log = ReadFile("randomP.txt");
    // The macros log the bare file name without directories. The closing newline stops a number
    // from matching the start of a longer one.
    EXPECT_NE(log.find("File = random_test.cpp; Line = " + std::to_string(line) + "\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("File = random_test.cpp; Line = " + std::to_string(line + 1) + "\n"),
              std::string::npos)
        << log;
    EXPECT_NE(ReadFile("comrndP.txt").find("Line = " + std::to_string(line + 2) + "\n"),
              std::string::npos);
}

}  // namespace
