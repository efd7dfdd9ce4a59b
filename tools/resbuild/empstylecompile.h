// The empire style compiler: data/empires/styles.txt into "empstyle.bin",
// the five 60-byte EmpireStyle_t rows in empire order (layout in
// source/game/empire.h).
//
// Source (data/README.md describes it for authors): one row per empire,
//   <id> <letter> <cursor file> <font name part> <c0> ... <c10>
// blank-separated, colours as six hexadecimal digits RRGGBB; '#' starts a
// comment line.
//
// The compiler refuses a source that breaks what the game relies on: every
// empire 0 to 4 once and in order, letters A-Z and unique, cursor and font
// names of 1 to 12 characters from letters, digits, '.', '_' and '-',
// unique per empire, and exactly eleven colours per row.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/resbuild/resbuilder.h"

#define EMPSTYLE_SOURCE "styles.txt"
#define EMPSTYLE_NAME_MAX 12

// Compiles the source text (displayFolder is the folder messages name) into
// "empstyle.bin" appended to *members. 1, or 0 with every fault found as
// "file:line: ..." in *errors.
int EmpStyleCompileText(const std::string &displayFolder, const std::string &text, std::vector<ResMember_t> *members,
                        std::vector<std::string> *errors);
// The same from the folder's styles.txt.
int EmpStyleCompileFolder(const std::string &folder, const std::string &displayFolder,
                          std::vector<ResMember_t> *members, std::vector<std::string> *errors);
