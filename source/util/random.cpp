/*
 * Steps three independent seeds held in one shared record, _randomState, for game, battle and
 * presentation draws. Game and battle draws fetch a fresh RandomContext_t, step their seed and
 * append a line to a log when the context asks for it; game draws are also checked against the
 * turn state. RandomReal passes the game seed through a shuffle table, built on its first call
 * after RandomSeedGame. Seeding comes before drawing, because a seed of 0 steps to 0. Saving and
 * loading go through the fixed image of GSeedInfoTable, and a loaded record is validated before it
 * replaces the current one.
 */
#include "source/util/random.h"
#include "source/util/randomtest.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "lib/archive/arc.h"
#include "platform/os/osassert.h"
#include "platform/os/ospath.h"

// The minimal standard generator, stepped with Schrage's method.
#define RANDOM_IA 16807
#define RANDOM_IM 2147483647
// IQ and IR are the quotient and remainder of IM / IA: 16807 * 127773 + 2836 = 2147483647.
// Changing one constant means changing the others with it.
#define RANDOM_IQ 127773
#define RANDOM_IR 2836
// Shuffle output to table index: 1 + (IM - 1) / 32 = 2^26.
#define RANDOM_SHUFFLE_DIV 67108864
// Steps taken while the shuffle table is built; the last 32 fill it.
#define RANDOM_SHUFFLE_WARMUP 40
// Largest value RandomReal returns: the float with bits 0x3F7FFFFE.
#define RANDOM_REAL_CAP 0.99999988

static SeedInfo_t _randomState;

// The struct has no member for the reserved word, so every image offset after seed is 4 above the
// struct's own. The last field ends at 156 + 132 = 288, which has to stay equal to
// RANDOM_STATE_SIZE.
static const FieldDesc_t _seedInfoFields[] = {
    FT_INT(SeedInfo_t, seed, 0),
    FT_PAD("reserved", 4, 4),
    FT_INT(SeedInfo_t, localSeed, 8),
    FT_INT(SeedInfo_t, combatSeed, 12),
    FT_INT(SeedInfo_t, useStartingSeed, 16),
    FT_INT(SeedInfo_t, startingSeed, 20),
    FT_INT(SeedInfo_t, shuffleOut, 24),
    FT_INTS(SeedInfo_t, shuffleTable, 28),
    FT_BYTES(SeedInfo_t, tail, 156),
};
const FieldTable_t GSeedInfoTable = FT_TABLE(SeedInfo_t, "SeedInfo_t", RANDOM_STATE_SIZE, _seedInfoFields);
static RandomContextProvider_t _randomContextProvider = NULL;
static RandomTimeSource_t _randomTimeSource = NULL;

static const char _randomAssertText[] = "Game random draw outside turn processing";

static void _randomGetContext(RandomContext_t *ctx)
{
    // Whatever the provider leaves unset reads as 0: no game, turn 0, no logging.
    std::memset(ctx, 0, sizeof(*ctx));
    if (_randomContextProvider != NULL)
        _randomContextProvider(ctx);
}

// One minimal standard step. A seed of 0 stays 0; seeds 1..IM-1 stay in
// 1..IM-1. The products are formed in 64 bits so that a damaged (negative)
// seed cannot overflow; for valid seeds this is the 32-bit Schrage step.
static int32_t _randomStep(int32_t s)
{
    // For s = 127774, k is 1 and next is 16807 * 1 - 2836 = 13971. For s = 127773 the remainder is
    // 0, next is -2836, and adding IM gives 2147480811.
    int64_t k = s / RANDOM_IQ;
    int64_t next = (int64_t)RANDOM_IA * (s - k * RANDOM_IQ) - (int64_t)RANDOM_IR * k;
    if (next < 0)
        next += RANDOM_IM;
    return (int32_t)next;
}

static int32_t _randomClamp(int32_t seed)
{
    // Both ends of the range are dead ends for the step: 0 stays 0, and IM itself steps to 16807 *
    // 2836 - 2836 * 16807 = 0.
    if (seed <= 0)
        return 1;
    if (seed >= RANDOM_IM)
        return RANDOM_SEED_MAX;
    return seed;
}

// The clock in seconds reduced in 64 bits into 1..RANDOM_SEED_MAX: equal to
// the clock until it reaches 2^31 - 1 (early 2038), then wrapping round
// without ever giving 0 or a negative seed.
static int32_t _randomTimeSeed(void)
{
    int64_t t = (_randomTimeSource != NULL) ? _randomTimeSource() : (int64_t)std::time(NULL);
    if (t <= 0)
        return 1;
    // Subtracting 1 before the modulo and adding it after keeps 0 out: t = 2147483646 gives
    // itself, t = 2147483647 gives 1.
    return (int32_t)(1 + (t - 1) % RANDOM_SEED_MAX);
}

// Draws of a running game must happen while a turn is processed.
static void _randomCheckDraw(const RandomContext_t *ctx, const char *file, int line)
{
    // Turn 0 is exempt, so draws made before the first turn pass.
    if (ctx->gameInProgress && ctx->turn > 0 && ctx->turnState != RANDOM_TURN_PROCESS)
        OsAssertFailed(file, line, _randomAssertText);
}

static void _randomLogDraw(const RandomContext_t *ctx, const char *prefix, int32_t seed,
                           const char *file, int line)
{
    if (ctx->turn == 0 || !ctx->turnStatusLog)
        return;
    char name[32];
    std::snprintf(name, sizeof(name), "%s%c.txt", prefix, ctx->empireLetter);
    // The file is opened and closed for each line, so earlier lines are already written out if the
    // program stops. A failed open drops the line but not the draw.
    FILE *f = OsFileOpen(name, "a");
    if (f == NULL)
        return;
    std::fprintf(f, "Turn %d: Seed = %d; File = %s; Line = %d\n", (int)ctx->turn, (int)seed,
                 file != NULL ? file : "", line);
    std::fclose(f);
}

static void _randomEmptyLog(const char *prefix, char letter)
{
    char name[32];
    std::snprintf(name, sizeof(name), "%s%c.txt", prefix, letter);
    FILE *f = OsFileOpen(name, "w");
    if (f != NULL)
        std::fclose(f);
}

void RandomSetContextProvider(RandomContextProvider_t provider)
{
    _randomContextProvider = provider;
}

void RandomSetTimeSource(RandomTimeSource_t source)
{
    _randomTimeSource = source;
}

void RandomEmptyDrawLogs(void)
{
    RandomContext_t ctx;
    _randomGetContext(&ctx);
    if (!ctx.turnStatusLog)
        return;
    _randomEmptyLog("random", ctx.empireLetter);
    _randomEmptyLog("comrnd", ctx.empireLetter);
}

int32_t RandomSeedGame(int32_t seed, int32_t useGiven)
{
    int32_t s;
    // The flag outranks the arguments and is not cleared here, so each later call seeds the same
    // game again until the flag is reset or a restored state replaces it.
    if (_randomState.useStartingSeed == 1)
        s = _randomState.startingSeed;
    else if (useGiven)
        s = seed;
    else
        s = _randomTimeSeed();
    s = _randomClamp(s);

    _randomState.seed = s;
    // Output 0 makes the next RandomReal rebuild the table; otherwise entries of the previous game
    // would leak into this one.
    _randomState.shuffleOut = 0;
    std::memset(_randomState.shuffleTable, 0, sizeof(_randomState.shuffleTable));
    std::memset(_randomState.tail, 0, sizeof(_randomState.tail));
    RandomEmptyDrawLogs();
    _randomState.startingSeed = s;
    return s;
}

int32_t RandomInt(const char *file, int line)
{
    RandomContext_t ctx;
    _randomGetContext(&ctx);
    _randomCheckDraw(&ctx, file, line);
    _randomState.seed = _randomStep(_randomState.seed);
    _randomLogDraw(&ctx, "random", _randomState.seed, file, line);
    return _randomState.seed;
}

float RandomReal(const char *file, int line)
{
    RandomContext_t ctx;
    _randomGetContext(&ctx);
    _randomCheckDraw(&ctx, file, line);

    SeedInfo_t *st = &_randomState;
    // A fresh state (shuffle output 0) builds the table from the seed itself:
    // the seed is negated here and negated back below.
    if (st->shuffleOut == 0)
        st->seed = (int32_t)(-(int64_t)st->seed);
    // For a fresh state with seed 5, the line above made it -5 and neg is 5 again. A seed of 0
    // gives neg 0 and becomes 1.
    if (st->seed <= 0 || st->shuffleOut == 0) {
        int64_t neg = -(int64_t)st->seed;
        st->seed = (neg >= 1 && neg <= INT32_MAX) ? (int32_t)neg : 1;
        // Steps 39 to 32 are discarded, then entries 31 down to 0 are filled. The first real after
        // seeding therefore moves the game seed 41 steps, later ones move it by one.
        for (int j = RANDOM_SHUFFLE_WARMUP - 1; j >= 0; j--) {
            st->seed = _randomStep(st->seed);
            if (j < RANDOM_SHUFFLE_SIZE)
                st->shuffleTable[j] = st->seed;
        }
        st->shuffleOut = st->shuffleTable[0];
    }
    st->seed = _randomStep(st->seed);
    // The largest output, 2147483646, gives index 31, so a non-negative output stays inside the 32
    // entries.
    int j = st->shuffleOut / RANDOM_SHUFFLE_DIV;
    // The old entry is taken out before the new seed overwrites it; in the other order the draw
    // would return the seed just made and nothing would be shuffled.
    st->shuffleOut = st->shuffleTable[j];
    st->shuffleTable[j] = st->seed;

    // The logged seed is the one just put into the table, not the number this call returns.
    _randomLogDraw(&ctx, "random", st->seed, file, line);

    double r = (double)st->shuffleOut * (1.0 / (double)RANDOM_IM);
    // Output 2147483646 gives about 0.9999999995, which would round to 1.0 as a float.
    if (r > RANDOM_REAL_CAP)
        return (float)RANDOM_REAL_CAP;
    return (float)r;
}

int32_t RandomGetSeed(void)
{
    return _randomState.seed;
}

void RandomSetStartingSeed(int32_t seed)
{
    // Stored as given and clamped only when RandomSeedGame uses it. Without RandomUseStartingSeed
    // the next RandomSeedGame overwrites it.
    _randomState.startingSeed = seed;
}

int32_t RandomGetStartingSeed(void)
{
    return _randomState.startingSeed;
}

void RandomUseStartingSeed(void)
{
    _randomState.useStartingSeed = 1;
}

void RandomCopyState(SeedInfo_t *dest)
{
    if (!GASSERT(dest != NULL))
        return;
    std::memcpy(dest, &_randomState, sizeof(*dest));
}

int32_t RandomStateIsValid(const SeedInfo_t *state)
{
    // Seed 0 is accepted, so a state stored before seeding can be restored. The local, combat and
    // starting seeds are not examined: they index nothing, and the step takes any 32-bit value
    // without overflow.
    if (state->seed < 0 || state->seed > RANDOM_SEED_MAX)
        return 0;
    // The shuffle output picks the table entry (output div 2^26) and becomes
    // a table entry in turn: a negative value would index before the table.
    if (state->shuffleOut < 0)
        return 0;
    for (int i = 0; i < RANDOM_SHUFFLE_SIZE; i++) {
        if (state->shuffleTable[i] < 0)
            return 0;
    }
    return 1;
}

int32_t RandomRestoreState(const SeedInfo_t *src)
{
    if (!GASSERT(src != NULL))
        return 0;
    if (!RandomStateIsValid(src))
        return 0;
    // This also replaces the starting seed and its flag, so a restored flag of 1 governs the next
    // RandomSeedGame.
    std::memcpy(&_randomState, src, sizeof(_randomState));
    return 1;
}

int32_t RandomSaveState(void)
{
    uint8_t image[RANDOM_STATE_SIZE];
    FieldTableEncode(&GSeedInfoTable, &_randomState, image);
    return ArcWriteBlock(image, RANDOM_STATE_BLOCK, RANDOM_STATE_SIZE) >= 0;
}

int32_t RandomReadStateBlock(SeedInfo_t *out)
{
    uint8_t image[RANDOM_STATE_SIZE];
    // ArcReadBlock is not told the size of image, so the block's size has to be compared before
    // the read.
    if (ArcGetBlockSize(RANDOM_STATE_BLOCK) != RANDOM_STATE_SIZE || ArcReadBlock(image, RANDOM_STATE_BLOCK) < 0)
        return 0;
    *out = SeedInfo_t{};
    FieldTableDecode(&GSeedInfoTable, image, out);
    return 1;
}

int32_t RandomLoadState(void)
{
    SeedInfo_t stored;
    if (!RandomReadStateBlock(&stored) || !RandomRestoreState(&stored))
        return 0;
    RandomEmptyDrawLogs();
    return 1;
}

void RandomSeedCombat(int32_t seed, int32_t useGiven)
{
    _randomState.combatSeed = _randomClamp(useGiven ? seed : _randomTimeSeed());
}

int32_t RandomCombatInt(const char *file, int line)
{
    RandomContext_t ctx;
    _randomGetContext(&ctx);
    // Stepping a seed of its own keeps the number of battle draws from shifting the game sequence.
    _randomState.combatSeed = _randomStep(_randomState.combatSeed);
    _randomLogDraw(&ctx, "comrnd", _randomState.combatSeed, file, line);
    return _randomState.combatSeed;
}

int32_t RandomGetCombatSeed(void)
{
    return _randomState.combatSeed;
}

void RandomSeedLocal(int32_t seed, int32_t useGiven)
{
    _randomState.localSeed = _randomClamp(useGiven ? seed : _randomTimeSeed());
}

int32_t RandomLocalInt(void)
{
    _randomState.localSeed = _randomStep(_randomState.localSeed);
    return _randomState.localSeed;
}

void RandomReset(void)
{
    // The context provider and time source live outside the record and stay installed.
    std::memset(&_randomState, 0, sizeof(_randomState));
}
