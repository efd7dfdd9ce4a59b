// The race compiler: the race tables of data/races into the race records
// "race.rst", their descriptions "racedesc.rst", the starting province
// counts "meprvnum.bin" and the minor races' home worths "homewrth.bin"
// (layouts in source/game/race.h and source/universe/placement.h).
//
// Sources (data/README.md describes them for authors):
//   races.csv      one row per race id 0-34, columns named as the record's fields
//   racedesc.txt   "<id>: text" per race (indented lines continue it)
//   provinces.csv  level,provinces for the starting civilisation levels 0-4
//   homeworth.csv  id,name,worth for every minor race 5-34 (its home system's
//                  worth, 0 to PLACE_HOME_WORTH_MAX credits; the name as in
//                  races.csv)
//
// The compiler refuses sources that break what the game relies on: exactly
// the 35 race ids once each, names unique (compared upper-cased), every
// figure in its range, one home-planet key per race, a description for
// every race and a province count for every level.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "source/game/race.h"
#include "tools/resbuild/resbuilder.h"
#include "tools/resbuild/srctext.h"

#define RACECOMPILE_SOURCE_TABLE "races.csv"
#define RACECOMPILE_SOURCE_DESC "racedesc.txt"
#define RACECOMPILE_SOURCE_PROVINCES "provinces.csv"
#define RACECOMPILE_SOURCE_HOME_WORTH "homeworth.csv"
#define RACECOMPILE_DESC_MAX 1200        // bytes of one description
#define RACECOMPILE_PROVINCES_MAX 8      // sectors around a home

// Parse, check and build from texts (displayFolder is the folder messages
// use). 1 with the three files appended to *members, or 0 with
// "file:line: ..." messages in *errors (every fault found).
int RaceCompileTexts(const std::string &displayFolder, const std::string &tableText, const std::string &descText,
                     const std::string &provincesText, std::vector<ResMember_t> *members,
                     std::vector<std::string> *errors);
// The home worth table from its text, checked against the race records
// built by RaceCompileTexts (the image of "race.rst"): 1 with "homewrth.bin"
// appended to *members, or 0 with the messages in *errors.
int RaceCompileHomeWorthText(const std::string &displayFolder, const std::string &worthText,
                             const std::vector<uint8_t> &raceRecords, std::vector<ResMember_t> *members,
                             std::vector<std::string> *errors);
// All four files of a folder: the three texts, then the home worths.
int RaceCompileFolder(const std::string &folder, const std::string &displayFolder, std::vector<ResMember_t> *members,
                      std::vector<std::string> *errors);
