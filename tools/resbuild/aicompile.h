// The AI compiler: the computer players' tables of data/ai into the
// build-requirement database "aibldreq.bin" (source/ai/buildreq.h) and the
// weight tables "<letter>colval.wtf" and "aiminor.wtf"
// (source/ai/aiweight.h).
//
// Sources (data/README.md describes them for authors); '#' starts a
// comment, on a line of its own or after a row; cells are separated by
// blanks:
//   aibldreq.txt  <structure id> <min population> <min maximum population> <min fill %>
//   colval.txt    <empire letter> and the nine colony-valuation weights, in
//                 the column order of GAIColonyValueColumns: each empire's
//                 "Default" row
//   aiminor.txt   <race name> <personality 0-4> <explorer 0-1> and five
//                 hostility levels 0-8 (towards empires 0 to 4)
//
// Checked against the structure and race records already built (the
// members "edifice.bst" and "race.rst"): every requirement names a
// structure once, and every structure the AI may build has one
// (AiMayBuild: the worker families of every empire and level, the
// shipyards, structures 5 and 6, the defences of benefit types 17 and 19,
// the one-per-empire structures the AI's wonder choice may take); every
// empire has its row of weights, each a number from -1 to 1; every minor
// race has its row under its exact name, and no other name has one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "source/game/building/edifformat.h"
#include "tools/resbuild/resbuilder.h"

#define AI_SOURCE_BUILDREQ "aibldreq.txt"
#define AI_SOURCE_COLVAL "colval.txt"
#define AI_SOURCE_MINOR "aiminor.txt"
#define AI_WEIGHT_LIMIT 1.0
#define AI_MIN_POPULATION_MAX 100000
#define AI_EDIFICE_MEMBER "edifice.bst"


// The structure records of the built "edifice.bst" among the members, in
// file order; none when it is missing or too short.
std::vector<StructureDef_t> AiStructureRecords(const std::vector<ResMember_t> &members);
// 1 when the AI may be asked to build the structure, so that it needs a
// build requirement: a worker structure of a family, a shipyard, structure
// 5 or 6, a defence, or one the wonder choice may take.
int AiMayBuild(const StructureDef_t &def);

// A weight table file image of those names and values (row after row).
std::vector<uint8_t> AiBuildWeightTable(const std::vector<std::string> &columns, const std::vector<std::string> &rows,
                                        const std::vector<double> &values);

// The three compilers, each from its source text. members must already
// hold "edifice.bst" (requirements) or "race.rst" (minor races). 1 with
// the output appended to *members, or 0 with every fault found as
// "file:line: ..." in *errors.
int AiCompileBuildReqText(const std::string &displayFolder, const std::string &text,
                          std::vector<ResMember_t> *members, std::vector<std::string> *errors);
int AiCompileColValText(const std::string &displayFolder, const std::string &text, std::vector<ResMember_t> *members,
                        std::vector<std::string> *errors);
int AiCompileMinorText(const std::string &displayFolder, const std::string &text, std::vector<ResMember_t> *members,
                       std::vector<std::string> *errors);
// All three from the folder's files.
int AiCompileFolder(const std::string &folder, const std::string &displayFolder, std::vector<ResMember_t> *members,
                    std::vector<std::string> *errors);
