// The AI's weight tables and the colony-site valuation.
//
// A weight table (".wtf", a member of the resource archive) is a grid of
// named rows and named columns of doubles. Each empire agent keeps its
// colony-valuation table "<letter>colval.wtf"; the minor-race agents read
// "aiminor.wtf". Layout, little-endian:
//   0   u32  version, 1
//   4   u16  column count NC
//   6   u16  row count NR
//   8   u16  value count NV = NR x NC
//   10  2    not read
//   12  33 x NC column names, then 33 x NR row names: NUL-terminated text
//       (at most 32 characters) padded with anything after the NUL
//   12 + 33 x (NC + NR)  8 x NV doubles, row after row
// A file of any other size, with NV other than NR x NC, a name without its
// NUL in its 33 bytes or another version is refused. Names compare exactly.
// A table that is missing or refused is reported on the standard error and
// reads as empty: every value 0.0.
//
// The module also gives a star system's development class and the
// terraforming cost of its five development plans, and the colony-site
// value of a system for an empire agent.
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lib/containers/hashtab.h"

struct AIAgent_t;

#define AI_WEIGHT_VERSION 1
#define AI_WEIGHT_HEADER_SIZE 12
#define AI_WEIGHT_NAME_SIZE 33      // 32 characters and the NUL
#define AI_WEIGHT_VALUE_SIZE 8
#define AI_WEIGHT_BUCKETS 63
#define AI_WEIGHT_MESSAGE_SIZE 160

// The colony-valuation table of empire letter c is "<c>colval.wtf".
#define AI_WEIGHT_COLVAL_SUFFIX "colval.wtf"
#define AI_WEIGHT_MINOR_FILE "aiminor.wtf"
#define AI_WEIGHT_COLVAL_ROW "Default"

// The colony-valuation columns.
#define AI_COLVAL_VIRELLIUM "Virellium"
#define AI_COLVAL_POOR_INDUSTRY "Poor_Industry"
#define AI_COLVAL_AVERAGE_INDUSTRY "Average_Industry"
#define AI_COLVAL_PRIME_INDUSTRY "Prime_Industry"
#define AI_COLVAL_DISTANCE "Distance"
#define AI_COLVAL_DENSITY "Gal_Density"
#define AI_COLVAL_FOOD "Food"
#define AI_COLVAL_ENERGY "Energy"
#define AI_COLVAL_NEAR_MINOR "Near_Minor"
#define AI_COLVAL_COLUMNS 9

// The minor-race columns (rows: the races' names).
#define AI_MINOR_PERSONALITY "Personality"
#define AI_MINOR_EXPLORER "Explorer"
#define AI_MINOR_COLUMNS 7
// The hostility column of each empire, in empire order.
inline constexpr const char *GAIMinorHostilityColumns[5] = {"Korrathi_Hostility", "Vessarine_Hostility",
                                                           "Pellaquin_Hostility", "Drovakh_Hostility",
                                                           "Sevrani_Hostility"};
// All nine colony-valuation columns, in file order.
inline constexpr const char *GAIColonyValueColumns[AI_COLVAL_COLUMNS] = {
    AI_COLVAL_VIRELLIUM, AI_COLVAL_POOR_INDUSTRY, AI_COLVAL_AVERAGE_INDUSTRY, AI_COLVAL_PRIME_INDUSTRY,
    AI_COLVAL_DISTANCE,  AI_COLVAL_DENSITY,       AI_COLVAL_FOOD,             AI_COLVAL_ENERGY,
    AI_COLVAL_NEAR_MINOR};

typedef char AIWeightName_t[AI_WEIGHT_NAME_SIZE];

// The file as loaded; every part owned (AI pool).
typedef struct AIWeightFile_t {
    uint32_t version;
    uint16_t numCols;
    uint16_t numRows;
    uint16_t numValues;
    char *name;                 // the member name
    AIWeightName_t *colNames;
    AIWeightName_t *rowNames;
    double *values;
} AIWeightFile_t;

// An open table: the file and its name indexes.
typedef struct AIWeightTable_t {
    AIWeightFile_t *file;
    AIWeightName_t *colNames;
    int32_t numCols;
    AIWeightName_t *rowNames;
    int32_t numRows;
    double *values;
    HashTable_t *rowIndex;      // name -> row
    HashTable_t *colIndex;      // name -> column
} AIWeightTable_t;

// One row taken out of a table: {column name, value} per column.
typedef struct AIWeightRow_t {
    HashTable_t *values;
} AIWeightRow_t;

// Checks a file image: 1 when it is sound, else 0 with the reason.
int32_t AIWeightCheckImage(const uint8_t *data, int32_t size, char *message, size_t messageSize);

// The file layer.
AIWeightFile_t *AIWeightFileOpen(const char *name);
// Fills the file from the archive: 1, or 0 when the member cannot be loaded
// or is refused (the reason in message when it is not NULL).
int32_t AIWeightFileRead(AIWeightFile_t *file, char *message, size_t messageSize);
// The same from an image in memory.
int32_t AIWeightFileReadImage(AIWeightFile_t *file, const uint8_t *data, int32_t size, char *message,
                              size_t messageSize);
const AIWeightName_t *AIWeightFileGetColumnNames(const AIWeightFile_t *file, int32_t *count);
const AIWeightName_t *AIWeightFileGetRowNames(const AIWeightFile_t *file, int32_t *count);
const double *AIWeightFileGetValues(const AIWeightFile_t *file, int32_t *count);
// NULL is ignored.
void AIWeightFileFree(AIWeightFile_t *file);

// Opens the member: the table, or NULL (reported on the standard error) when
// it is missing or refused.
AIWeightTable_t *AIWeightTableOpen(const char *name);
// The same from an image in memory (name: for the messages); NULL when
// refused, reported.
AIWeightTable_t *AIWeightTableOpenImage(const char *name, const uint8_t *data, int32_t size);
// NULL is ignored.
void AIWeightTableClose(AIWeightTable_t *table);
// The value, 0.0 when the row or the column is not there (or table is NULL).
double AIWeightTableGetValue(const AIWeightTable_t *table, const char *rowName, const char *colName);
// A new row with every column of that row; NULL when the row is not there.
AIWeightRow_t *AIWeightTableGetRow(const AIWeightTable_t *table, const char *rowName);
// The value, 0.0 when the column is not in the row (or row is NULL).
double AIWeightRowGetValue(const AIWeightRow_t *row, const char *colName);
// NULL is ignored.
void AIWeightRowFree(AIWeightRow_t *row);

// ---------------------------------------------------------------------------
// Development classes, plans and the colony-site value

#define AI_SYSDEV_PLANS 5
#define AI_SYSDEV_UNREACHABLE (-1)
#define AI_SYSDEV_NO_CANDIDATE 32768
#define AI_SYSDEV_SPACE_SMALL 1500
#define AI_SYSDEV_SPACE_LARGE 3000
#define AI_SYSDEV_HABIT_LOW 3.0
#define AI_SYSDEV_HABIT_HIGH 4.0
#define AI_COLONY_DISTANCE_RANGE 25
#define AI_COLONY_DENSITY_CAP 75.0
#define AI_COLONY_MINOR_RADIUS 2
#define AI_COLONY_FOOD_BONUS 50
#define AI_COLONY_ENERGY_BONUS 100
#define AI_COLONY_VALUE_RANGE 1100.0

// 1 when the system has a Virellium deposit (its special resource).
int32_t AISystemHasVirellium(int16_t systemId);
// The development class 0 to 4 of a system for a race.
int32_t AISystemClassify(int16_t systemId, int32_t race);
// The values of plans 0 to 4: the terraforming still needed to reach each,
// 0 when reached, -1 when it cannot be reached.
void AISysDevEvaluatePlans(int16_t systemId, int32_t race, int32_t plans[AI_SYSDEV_PLANS]);
// The colony-site value (0..100 for weights of 0..1) of a system for an
// empire agent with the weights of the row (a NULL row weighs nothing).
double AIColonySiteValue(struct AIAgent_t *agent, int16_t systemId, const AIWeightRow_t *row);
