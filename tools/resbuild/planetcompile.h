// The planet compiler: the sources of data/planets into the planet catalogue
// "planet.pst", the environments "environ.est", the empires' home planets
// "meplanet.bin" (source/game/planet.h) and the planet value tables
// "planspac.bin", "planboni.bin", "habit.bin" and "ppgrowth.bin"
// (source/game/planval.h).
//
// Every source is a text of lines; blanks separate the fields, "#" begins a
// comment, names are quoted. Climates, sizes and atmospheres are written by
// name: arctic barren desert gasgiant oceanic tundra terran volcanic; small
// medium large; caustic thin breathable reducing humid.
//
//   catalogue.txt  climate size atmosphere bonusA bonusB home animation "name"
//                  home: "-" for a planet of the draws, or the race id 0-34
//                  whose home planet it is
//   environ.txt    type "name" probability   (types 0-12; climates 0-7 with
//                  their draw probability, atmospheres 8-12 with "-")
//   homes.txt      empire <id> "<race name>", then "planet name" level
//                  lines: the planets of that empire's home system
//   space.txt      climate size and nine values by bonus keys (A, B) =
//   bonus.txt      (0,0) (0,310) (0,620) (310,0) (310,310) (310,620) (620,0)
//                  (620,310) (620,620)
//   habit.txt      climate atmosphere and six habitability values: empires
//                  0-4, then the minor races
//   growth.txt     populationLow populationHigh percentage status
//
// The compiler refuses sources that break what the game relies on: every
// climate with planets to draw, one home planet for every race 0-34 (none a
// gas giant), names unique and each empire home planet found by its name,
// the environment types 0-12 once each with "gas giant" as climate 3 and
// probabilities adding up to 1, a space and a bonus record for every climate
// and size, a habitability record for every climate and atmosphere, growth
// steps that follow each other from population 0. When the race compiler's
// "race.rst" is among the members already, every race's home-planet key must
// name a home planet here and every empire's race name must head its home
// planets.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "source/game/planet.h"
#include "source/game/planval.h"
#include "tools/resbuild/resbuilder.h"
#include "tools/resbuild/srctext.h"

#define PLANETCOMPILE_CATALOGUE "catalogue.txt"
#define PLANETCOMPILE_ENVIRON "environ.txt"
#define PLANETCOMPILE_HOMES "homes.txt"
#define PLANETCOMPILE_SPACE "space.txt"
#define PLANETCOMPILE_BONUS "bonus.txt"
#define PLANETCOMPILE_HABIT "habit.txt"
#define PLANETCOMPILE_GROWTH "growth.txt"

#define PLANETCOMPILE_SPACE_MAX 900     // a space value (maximum population / 10)
#define PLANETCOMPILE_BONUS_MAX 20      // a bonus value, either sign
#define PLANETCOMPILE_HABIT_MAX 20      // a habitability value (10: a perfect world)
#define PLANETCOMPILE_GROWTH_MAX 100000 // a growth percentage, in ten-thousandths

// The seven source texts.
struct PlanetSourceTexts_t {
    std::string catalogue;
    std::string environ;
    std::string homes;
    std::string space;
    std::string bonus;
    std::string habit;
    std::string growth;
};

// Parse, check and build from texts (displayFolder is the folder messages
// use). 1 with the seven files appended to *members, or 0 with
// "file:line: ..." messages in *errors (every fault found).
int PlanetCompileTexts(const std::string &displayFolder, const PlanetSourceTexts_t &texts,
                       std::vector<ResMember_t> *members, std::vector<std::string> *errors);
// The same from the seven files of a folder.
int PlanetCompileFolder(const std::string &folder, const std::string &displayFolder,
                        std::vector<ResMember_t> *members, std::vector<std::string> *errors);
