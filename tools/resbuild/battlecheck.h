// The checks that the combat engine can fight a battle with the content:
// its set-up reads every class with hit points above 0 and names entities
// and groups with dictionary words.
//
// When the members hold the built class database (shiplist.sst), for every
// class with hit points above 0:
//   - shield strength, threshold and recharge, defence and the weapon
//     accuracies are 0 or more, and the class value (the build cost, which
//     the choice of group leaders compares) above 0;
//   - every weapon group with a count reaches at least TC_MIN_WEAPON_RANGE
//     battle units (the engine's spacing unit), beams within an arc of 360
//     degrees, a launcher's launch distance below its range;
// the monster classes 115-124 have hit points, and a monster whose third
// weapon group is armed has beams or torpedoes too (the engine arms a
// monster with its beams and torpedoes only).
// and the words the battle's names take: 1137-1141 (group kinds, ships), 893
// and 1174 (outposts, starbases), 207 and 235 (monster kinds).
#pragma once

#include <string>
#include <vector>

#include "tools/resbuild/lexcompile.h"
#include "tools/resbuild/resbuilder.h"

#define TC_MIN_WEAPON_RANGE 20.0
#define BATTLE_FIRST_MONSTER_CLASS 115
#define BATTLE_LAST_MONSTER_CLASS 124

// 1, or 0 with every fault found in *errors (displayFolder names the data
// folder in the messages).
int BattleCheckContent(const std::string &displayFolder, const std::vector<ResMember_t> &members,
                       const std::vector<LexWordDef_t> &words, std::vector<std::string> *errors);
