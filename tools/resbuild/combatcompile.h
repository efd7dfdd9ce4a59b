// The matchup table "combat.bin": 125 x 125 little-endian int32, row by row,
// entry (a, b) the worth of one ship of class a against one of class b,
// computed from the class database the ship step built ("shiplist.sst",
// from data/ships), so it has no source of its own.
//
// Worth of a against b: a's offence (the base value times the count of each
// of its three weapon groups) x 100 / b's toughness (hull + shield points +
// defence, at least 1), clipped to 0 .. 2^31 - 1. No entry is ever -1, which
// the game refuses.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/resbuild/resbuilder.h"

#define COMBAT_TABLE_FILE "combat.bin"

// The table from a class database image into *table. 1, or 0 with a message
// in *errors when the image is not 125 records long (nothing made then).
int CombatBuildTable(const std::vector<uint8_t> &classList, std::vector<uint8_t> *table,
                     std::vector<std::string> *errors);
// The table from the class database among *members, appended to them. 1, or
// 0 with a message when the class database is missing or broken.
int CombatCompileMembers(std::vector<ResMember_t> *members, std::vector<std::string> *errors);
