// The technology compiler: the sources of data/tech into "techtree.tec",
// "techdesc.tec", "tecfield.tec" and "racetech.tec"
// (source/game/tech/techformat.h).
//
// techtree.txt, one technology per record line, its description on the
// quoted lines that follow (joined as they stand):
//
//     # index field level cost picture name
//       12    1     1     260  tcmp01  "Signal Lattices"
//           "The first sentence of the description, "
//           "and the rest of it."
//
//   77 technologies, index = field x 11 + level (fields 0-6, levels 0-10);
//   names 1 to 39 code-page bytes, unique when upper-cased; picture stems 1
//   to 12 lower-case letters, digits or underscores; the cost of every level
//   above 0 greater than the cost of the level below it.
//
// tecfield.txt, one name per line:
//
//     # id name
//     0 "Biotechnology"
//
//   ids 0 to 255, unique; the tech fields 0 to 6 must be named.
//
// racetech.txt, one start record per line:
//
//     # race level  levels of fields 0-6  points of fields 0-6  structures
//       0    2      2 1 2 1 1 1 1         40 0 0 0 0 0 0        levels
//
//   one line for each empire 0-4 at civilisation level 0-4 and each minor
//   race 5-34 at tech level 0-9; field levels 0 to 10, the combined field 6
//   not above the lowest of fields 0-5, no field lower than at the race's
//   level below; points below the cost of the field's next level.
//   structures: "levels" (every structure the levels make available, taken
//   from the structure database being built: see TechDeriveStructureSet),
//   "none", or ids and ranges of structure ids such as "0-4,9,12-14".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "source/game/tech/techformat.h"
#include "tools/resbuild/resbuilder.h"
#include "tools/resbuild/srctext.h"

#define TECH_TREE_SOURCE "techtree.txt"
#define TECH_FIELD_SOURCE "tecfield.txt"
#define RACETECH_SOURCE "racetech.txt"

struct TechDef_t {
    int index;
    int field;
    int level;
    uint32_t cost;
    std::string picture;
    std::string name;         // code page bytes
    std::string description;  // code page bytes
    std::string file;
    int line;
};

struct TechFieldDef_t {
    int id;
    std::string name;
    std::string file;
    int line;
};

struct RaceTechDef_t {
    int race;
    int level;
    int levels[TECH_FIELD_COUNT];
    uint32_t points[TECH_FIELD_COUNT];
    int derive;                // 1: "levels"
    std::vector<int> ids;      // the listed structure ids otherwise
    std::string file;
    int line;
};

// Parsers: append what the source defines and "file:line: ..." messages; 1
// when the source had no error.
int TechParseTree(const SrcFile_t &file, std::vector<TechDef_t> *techs, std::vector<std::string> *errors);
int TechParseFields(const SrcFile_t &file, std::vector<TechFieldDef_t> *fields, std::vector<std::string> *errors);
int TechParseRaceTech(const SrcFile_t &file, std::vector<RaceTechDef_t> *records, std::vector<std::string> *errors);

// Checks the definitions against each other and against the structure
// database image edifice ("edifice.bst" as the structure compiler wrote it;
// NULL when there is none) and builds the four members into *members. 1, or
// 0 with every fault found in *errors (nothing added then).
int TechBuildFiles(const std::vector<TechDef_t> &techs, const std::vector<TechFieldDef_t> &fields,
                   const std::vector<RaceTechDef_t> &records, const std::vector<uint8_t> *edifice,
                   std::vector<ResMember_t> *members, std::vector<std::string> *errors);

// The structures a race knows at the given field levels, by the rule of a
// technology advance: every structure of the race (its race set holds the
// race) whose field's level is reached, except those an empire is excluded
// from; then each structure it holds that replaces another takes that one
// out (an empire keeps a replaced structure of its keep set and loses the
// first one down its replacement chain that is not in the set). edifice
// must be a sound image: 1, or 0 with the reason.
int TechDeriveStructureSet(const std::vector<uint8_t> &edifice, int race, const int levels[TECH_FIELD_COUNT],
                           uint32_t set[TECH_SET_WORDS], std::string *error);

// The whole folder (data/tech): the three sources, compiled against the
// "edifice.bst" already among *members (when there is one); the four
// members are appended. 1, or 0 with messages.
int TechCompileFolder(const std::string &folder, const std::string &displayFolder,
                      std::vector<ResMember_t> *members, std::vector<std::string> *errors);
