// The star compiler: the stellar object kinds of data/stars into the object
// table "objstruc.smt" and the star name catalogue into "starname.bin"
// (layouts in source/universe/stellar.h and source/universe/starname.h).
//
// Sources (data/README.md describes them for authors):
//   objstruc.csv   id,weight,name: one row per kind, ids 0 to 11 in order
//   starname.txt   one star name per line
//
// The compiler refuses sources that break what generation relies on: every
// kind 0 to 11 once and in order, names of 1 to 12 characters (a system
// keeps its star's name in 13 bytes) and unique, weights not below 0 that
// add up to 1, both the star kinds (4 to 9) and the object kinds weighted;
// star names of 1 to 19 characters, unique (compared upper-cased), at
// least STARCOMPILE_MIN_NAMES of them, "Sol" among them.
#pragma once

#include <string>
#include <vector>

#include "tools/resbuild/resbuilder.h"

#define STARCOMPILE_SOURCE_KINDS "objstruc.csv"
#define STARCOMPILE_SOURCE_NAMES "starname.txt"
#define STARCOMPILE_MIN_NAMES 260       // room for every system of a large galaxy
#define STARCOMPILE_KIND_NAME_MAX 12
#define STARCOMPILE_WEIGHT_TOLERANCE 0.0005

// Compiles the two sources (their texts; displayFolder is the folder that
// messages name) into "objstruc.smt" and "starname.bin" appended to
// *members. 1, or 0 with every fault found as "file:line: ..." in *errors.
int StarCompileTexts(const std::string &displayFolder, const std::string &kindText, const std::string &nameText,
                     std::vector<ResMember_t> *members, std::vector<std::string> *errors);
// The same from the two files of a folder.
int StarCompileFolder(const std::string &folder, const std::string &displayFolder, std::vector<ResMember_t> *members,
                      std::vector<std::string> *errors);
