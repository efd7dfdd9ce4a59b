// The fixed tables of the starting civilisations, shared by the new-game
// set-up (civ.cpp) and the resource builder, which checks the structure
// database and the build sets against them.
#pragma once

#include <cstdint>

#include "source/game/empireids.h"

#define CIV_LEVELS 5                 // starting civilisation levels 0-4
#define CIV_START_VALUES 20          // per empire; the last ten are not read
#define CIV_START_TREASURY 5         // the first treasury value
#define CIV_FAMILIES 4
#define CIV_FAMILY_ALTERNATIVES 5
#define CIV_MINOR_MORALE 110         // base morale of a minor race's home world
#define CIV_SPECIAL_SYSTEMS 6        // anomalies with artifacts, at most
#define CIV_STRUCTURE_OFFICE 6       // ensured and powered at every starting system
#define CIV_STRUCTURE_MINOR_YARD 15
#define CIV_STRUCTURE_BATTERY 5
#define CIV_STRUCTURE_GARRISON 2
#define CIV_STRUCTURE_SHIELD 20
#define CIV_STRUCTURE_MINOR_FARM 144
#define CIV_HUMAN_MORALE_SHIFT (-20) // difficulty 5
#define CIV_COMPUTER_MORALE_SHIFT 10
#define CIV_BONUS_TIMER_4 100        // turns between the computer empires' bonuses
#define CIV_BONUS_TIMER_5 60
#define CIV_BONUS_MINIMUM 1000
#define CIV_BONUS_INCOME_FACTOR 20

// Per empire: the home system's population at levels 0-4, then the
// treasury at levels 0-4.
static const int32_t CivStartValues[MAX_EMPIRES][CIV_START_VALUES] = {
    {200, 300, 400, 400, 400, 400, 800, 2000, 10000, 20000},
    {210, 310, 335, 335, 335, 1000, 2000, 5000, 17500, 35000},
    {160, 230, 310, 310, 310, 800, 1600, 4000, 20000, 40000},
    {190, 280, 370, 370, 370, 500, 1000, 2500, 12500, 25000},
    {180, 270, 355, 355, 355, 600, 1200, 3000, 15000, 30000},
};

static inline int32_t CivStartPopulation(int32_t empire, int32_t level) { return CivStartValues[empire][level]; }
static inline int32_t CivStartTreasury(int32_t empire, int32_t level)
{
    return CivStartValues[empire][CIV_START_TREASURY + level];
}

// The minor races' building families: per family five alternative ranges
// of structure ids (first, last), of which a home world draws one.
static const int16_t CivFamilies[CIV_FAMILIES][CIV_FAMILY_ALTERNATIVES][2] = {
    {{88, 96}, {134, 142}, {180, 188}, {226, 234}, {272, 280}},
    {{97, 106}, {143, 152}, {189, 198}, {235, 244}, {281, 290}},
    {{116, 124}, {162, 170}, {208, 216}, {254, 262}, {300, 308}},
    {{125, 133}, {171, 179}, {217, 225}, {263, 271}, {309, 317}},
};

// The planet animations the system named "Sol" shows instead of its own,
// and the dictionary symbol of the special planet's name.
#define CIV_SOL_NAME "Sol"
#define CIV_SOL_ANIMATIONS 4
static const char *const CivSolAnimations[CIV_SOL_ANIMATIONS][2] = {
    {"eart.ani", "trol.ani"},
    {"venu.ani", "vsam.ani"},
    {"merc.ani", "vtos.ani"},
    {"plut.ani", "atom.ani"},
};
#define CIV_SPECIAL_PLANET_SYMBOL "WORD_CIV_SPECIAL_PLANET"

// The default shipyard of each empire (other races: the minors' yard).
static const int16_t CivEmpireShipyards[MAX_EMPIRES] = {21, 54, 52, 55, 87};
