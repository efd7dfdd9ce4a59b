// The checks that a new game can start from the content: for every race,
// civilisation level and difficulty the set-up of source/game/setup/civ.cpp
// must find what it needs in the structure database, the build sets, the
// planet catalogue and the dictionary.
//
// Structures (with the structure table, CivCheckStructures):
//   - a farm (build type 0 to 5, tech field 0) every minor race may build at
//     every tech level, its best of type;
//   - every build-set entry names a race 0-34, a structure and a count of 0
//     or more;
//   - every shipyard of a build set can be powered when it is built: the
//     power plants its set lists before it, as many as the empire's home
//     population at that level staffs, give its energy cost;
//   - the minor races' building families hold their own kind of workers,
//     and the structures the set-up names (2, 5, 6, 15, 20, 144 and the
//     empires' shipyards) their roles;
//   - a tech of level 1 or more brings at most 15 structures to any empire
//     (its own field and level, and field 6 at that level), the most its
//     report can name.
// Ships, planets and words (with the built members, CivCheckContent):
//   - a tech of level 1 or more brings an empire at most 14 ship classes
//     (when the members hold the class tech records), fewer than the 15 the
//     refit of obsolete ships and the report take;
// and when they hold the planet catalogue:
//   - the planet catalogue holds the animations that "Sol" replaces;
//   - the special planet's name (its dictionary word) is 1 to 39 bytes and
//     no catalogue planet's name.
#pragma once

#include <string>
#include <vector>

#include "tools/resbuild/edifcompile.h"
#include "tools/resbuild/lexcompile.h"
#include "tools/resbuild/resbuilder.h"

// 1, or 0 with every fault found in *errors.
int CivCheckStructures(const EdifSource_t &source, std::vector<std::string> *errors);
int CivCheckContent(const std::string &displayFolder, const std::vector<ResMember_t> &members,
                    const std::vector<LexWordDef_t> &words, std::vector<std::string> *errors);
