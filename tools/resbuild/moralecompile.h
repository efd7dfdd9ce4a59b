// The morale compiler: data/morale/morale.txt into "morale.bin", the value
// of each of the 23 morale events for each of the five empires, 23 x 5
// little-endian int32, event-major (source/game/economy/morale.h).
//
// Source (data/README.md describes it for authors): one row per event,
//   <event> <empire 0> <empire 1> <empire 2> <empire 3> <empire 4>
// blank-separated whole numbers; '#' starts a comment, on a line of its own
// or after a row.
//
// The compiler refuses a source that breaks what the game relies on: every
// event 0 to 22 once and in order, exactly five values per row, each within
// MORALE_VALUE_MIN to MORALE_VALUE_MAX.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/resbuild/resbuilder.h"

#define MORALE_SOURCE "morale.txt"
// An event moves morale (1 to 200) by at most half its range.
#define MORALE_VALUE_MIN (-100)
#define MORALE_VALUE_MAX 100

// Compiles the source text (displayFolder is the folder messages name) into
// "morale.bin" appended to *members. 1, or 0 with every fault found as
// "file:line: ..." in *errors.
int MoraleCompileText(const std::string &displayFolder, const std::string &text, std::vector<ResMember_t> *members,
                      std::vector<std::string> *errors);
// The same from the folder's morale.txt.
int MoraleCompileFolder(const std::string &folder, const std::string &displayFolder,
                        std::vector<ResMember_t> *members, std::vector<std::string> *errors);
