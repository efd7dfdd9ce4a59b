// The planet value tables, loaded at start-up and kept until the exit path
// frees them: planet space "planspac.bin" (a planet's maximum population),
// planet bonus "planboni.bin" (its food or energy bonus), habitability
// "habit.bin" (how well a race lives on it) and population growth
// "ppgrowth.bin" (growth steps by population).
//
// A missing or broken table is fatal (an assertion with the reason).
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#define PLANET_SPACE_FILE "planspac.bin"
#define PLANET_BONUS_FILE "planboni.bin"
#define HABIT_FILE "habit.bin"
#define POP_GROWTH_FILE "ppgrowth.bin"

#define PLANET_VALUE_RECORD_SIZE 40
#define PLANET_VALUE_KEY_PAIRS 9       // (A, B) = (0,0) (0,310) (0,620) (310,0) ... (620,620)
#define PLANET_VALUE_DEFAULT_PAIR 4    // (310, 310): the value of a key pair outside the nine
#define HABIT_RECORD_SIZE 8
#define HABIT_COLUMNS 6                // empires 0-4, then one column for every minor race
#define HABIT_MINOR_COLUMN 5
#define HABIT_NO_RECORD (-1)           // habitability of a pair without a record
#define POP_GROWTH_RECORD_SIZE 12

#pragma pack(push, 4)
// One record of "planspac.bin" and "planboni.bin".
typedef struct PlanetValueRecord_t {
    uint8_t climate;
    uint8_t sizeClass;
    uint16_t pad2;
    int32_t value[PLANET_VALUE_KEY_PAIRS];   // by key pair, index = 3 x keyIndex(A) + keyIndex(B)
} PlanetValueRecord_t;

// One record of "habit.bin".
typedef struct HabitRecord_t {
    uint8_t climate;
    uint8_t atmosphere;
    uint8_t habitability[HABIT_COLUMNS];
} HabitRecord_t;

// One record of "ppgrowth.bin": the growth step of the populations from low
// up to high.
typedef struct PopGrowthRecord_t {
    int16_t populationLow;
    int16_t populationHigh;
    int32_t growthPercentage;           // ten-thousandths
    int32_t habitabilityMultiplierStatus;   // non-zero: habitability scales the step
} PopGrowthRecord_t;
#pragma pack(pop)

static_assert(sizeof(PlanetValueRecord_t) == PLANET_VALUE_RECORD_SIZE, "PlanetValueRecord_t is 40 bytes");
static_assert(offsetof(PlanetValueRecord_t, value) == 4);
static_assert(sizeof(HabitRecord_t) == HABIT_RECORD_SIZE, "HabitRecord_t is 8 bytes");
static_assert(offsetof(HabitRecord_t, habitability) == 2);
static_assert(sizeof(PopGrowthRecord_t) == POP_GROWTH_RECORD_SIZE, "PopGrowthRecord_t is 12 bytes");
static_assert(offsetof(PopGrowthRecord_t, growthPercentage) == 4);
static_assert(offsetof(PopGrowthRecord_t, habitabilityMultiplierStatus) == 8);

// The index of a key pair in a value record: 3 x (A / 310) + B / 310 for
// keys 0, 310 and 620, PLANET_VALUE_DEFAULT_PAIR for any other pair.
int32_t PlanetValueKeyIndex(int32_t bonusA, int32_t bonusB);

// Checks of a whole table image (shared with the resource builder): 1, or 0
// with the reason in message.
int32_t PlanetValueCheckImage(const uint8_t *data, int32_t size, char *message, int32_t messageSize);
int32_t HabitCheckImage(const uint8_t *data, int32_t size, char *message, int32_t messageSize);
int32_t PopGrowthCheckImage(const uint8_t *data, int32_t size, char *message, int32_t messageSize);

// Loaders: each reads its table once (a second call keeps the first) and
// returns 1. A missing or broken table is fatal: "Cannot retrieve planet
// space binary file\n", "Cannot retrieve planet bonus binary file\n",
// "Cannot retrieve habitability binary file\n", "Cannot retrieve population
// growth binary file\n".
int32_t PlanetSpaceLoad(const char *fileName);
int32_t PlanetBonusLoad(const char *fileName);
int32_t HabitLoad(const char *fileName);
int32_t PopGrowthLoad(const char *fileName);

// The planet space value of the first record with that climate and size,
// picked by the key pair; 0 when no record matches (or no table is loaded).
int32_t PlanetSpaceValue(int32_t climate, int32_t size, int32_t bonusA, int32_t bonusB);
// 10 x PlanetSpaceValue.
int32_t PlanetSpaceMaxPopulation(int32_t climate, int32_t size, int32_t bonusA, int32_t bonusB);
// The same lookup in the planet bonus table.
int32_t PlanetBonusValue(int32_t climate, int32_t size, int32_t bonusA, int32_t bonusB);
// 5 x PlanetBonusValue (a percentage).
int32_t PlanetBonus(int32_t climate, int32_t size, int32_t bonusA, int32_t bonusB);

// The habitability byte of a race (0-4 its own column, 5 and above the
// minor-race column) for the first record of that climate and atmosphere;
// HABIT_NO_RECORD when none (or no table is loaded).
int32_t HabitGetByte(int32_t race, int32_t atmosphere, int32_t climate);
// A planet's value for a race (a growth percentage, in tenths): the
// habitability byte, scaled for a minor race (5-34) by its record's
// habitability factor, times the maximum population, by size class with a
// floor of 0.1, 0.2 or 0.4 for small, medium and large planets once the
// scaled byte is not 0.
float HabitPlanetValue(int32_t race, int32_t atmosphere, int32_t climate, int32_t sizeClass,
                       int32_t maxPopulation);

// The population growth steps.
int32_t PopGrowthGetCount(void);
// Entry i of the population bounds (count + 1 entries): 0.01 x the low end of
// step i, the last 0.01 x the high end of the last step; 0 outside.
float PopGrowthGetRange(int32_t i);
// 0.0001 x the growth percentage of step i; 0 outside.
float PopGrowthGetPercentage(int32_t i);
// The habitability multiplier status of step i; 0 outside.
uint8_t PopGrowthGetMultiplierStatus(int32_t i);

// Release each table; nothing when it is not loaded.
void PlanetSpaceFree(void);
void PlanetBonusFree(void);
void HabitFree(void);
void PopGrowthFree(void);
