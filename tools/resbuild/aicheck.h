// The checks that the computer empires can play with the content: their
// economy builds ships by role from each empire's classes, bases where it
// claims space, the structures of the five worker families and their
// upgrades, the shipyards, structures 5 and 6 and the one-per-empire
// wonders, each where a build-requirement record allows it.
//
// Ship classes (when the members hold "shiplist.sst" and "shiptech.sst"),
// for every empire (races 0 to 4):
//   - it has classes of the ship roles 0-5 and 9 and of the base roles 6
//     and 7; of roles 0, 1, 5, 6 and 9 one that needs no technology (the
//     start's launches, the role every other role falls back on, the first
//     colonies, construction ships and outposts);
//   - every class of it has an upkeep above 0 (the economy gives ships up
//     by their upkeep) and a range class of 0, 1 or 2; a ship moves, a base
//     has range class 0 and stays where it is built;
//   - its scouts, warships, cruisers, patrol ships, raiders and bases have an
//     attack rating above 0 (the AI weighs its fleets by it);
//   - a class that replaces another keeps its role (the AI finds a role's
//     class among the buildable ones) and costs, upkeeps, hull, ratings and
//     capacity no less;
//   - its troop ships carry troops (a tenth of the capacity, at least 1).
// For every class: a minor race's ships have roles 0-5 and 9 only (the
// minor races' AI keeps no resource of the others); the monsters begin at
// class 115, a monster with a build cost above 0 (the AI measures the fleets
// that may face monsters by it), and no class before it is a monster.
// Structures and build requirements (when the members hold "edifice.bst";
// the records' figures when they hold "aibldreq.bin"), for every empire:
//   - each worker family (farms, factories, power plants, intelligence,
//     research) has its track of nine levels, every level open to the
//     empire (not excluded, the empire's race among its inhabitants) with
//     workers to employ, any number to a system, in a system of any status
//     and flags; every level after the first replaces the one before
//     it, costs more (the AI refuses an upgrade to a cheaper step) and its
//     record asks no less population, maximum population or fill;
//   - its basic shipyard and structures 5 and 6 are open to it, in a
//     system of any status and flags;
//   - it has a one-per-empire wonder the AI's wonder choice may take
//     (AIEmpireIsWonderKind) with a record;
//   - a training ground (benefit 16) and a ground defence (benefit 17) are
//     open to it (its train tasks and the invasions it faces need them).
// Every message names the record (class or structure, id and name) and the
// rule it breaks.
#pragma once

#include <string>
#include <vector>

#include "tools/resbuild/resbuilder.h"

// 1, or 0 with every fault found in *errors (displayFolder names the data
// folder in the messages).
int AiCheckContent(const std::string &displayFolder, const std::vector<ResMember_t> &members,
                   std::vector<std::string> *errors);
