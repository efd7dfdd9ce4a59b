// The ship class database: the class records ("shiplist.sst"), their tech
// records ("shiptech.sst"), each race's first class ("shiprace.sst") and the
// class descriptions ("shipdesc.sst"), read whole at start-up and freed at
// exit.
//
// "shiplist.sst"  125 ShipClassRecord_t images, record n for class id n
// "shiptech.sst"  125 ShipTechRecord_t images, record n for class id n
// "shiprace.sst"  35 i32, per race id 0-34 the id of its first class, -1
//                 for a race without ships
// "shipdesc.sst"  zero-terminated texts, found by their offset
//
// The classes of one race stand together, in ascending id. All files are
// little-endian; the resource builder (tools/resbuild/shipcompile.h) writes
// them from data/ships through these same tables. The loaders decode the
// records once; the lookups read the native records.
//
// Main thread only; read-only once loaded.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lib/containers/gdllist.h"
#include "source/util/fieldtab.h"

#define SHIP_CLASS_COUNT 125
#define SHIP_CLASS_RECORD_SIZE 288
#define SHIP_TECH_RECORD_SIZE 16
#define SHIP_CLASS_NAME_SIZE 40
#define SHIP_CLASS_PICTURE_SIZE 14
#define SHIP_CLASS_TECH_FIELDS 6      // the tech fields 0-5 a class requires levels in
#define SHIP_RACE_COUNT 35            // "shiprace.sst" has an entry per race id 0-34
#define SHIP_RACE_FILE_SIZE (SHIP_RACE_COUNT * 4)
#define SHIP_CLASS_ROLE_COUNT 10      // roles 0-9
#define SHIP_CLASS_ABILITY_CLOAK 4    // abilityFlags: the class can cloak

#define SHIP_CLASS_LIST_FILE "shiplist.sst"
#define SHIP_CLASS_TECH_FILE "shiptech.sst"
#define SHIP_CLASS_RACE_FILE "shiprace.sst"
#define SHIP_CLASS_DESC_FILE "shipdesc.sst"

// The roles the game's rules single out.
#define SHIP_ROLE_SCOUT 0
#define SHIP_ROLE_WARSHIP 1
#define SHIP_ROLE_COLONY 5            // capacity: the colonisation level 0-8
#define SHIP_ROLE_OUTPOST 6           // starbase roles 6 and 7
#define SHIP_ROLE_STARBASE 7
#define SHIP_ROLE_MONSTER 8
#define SHIP_ROLE_TROOPS 9            // capacity: construction, a tenth of it troops
#define SHIP_COLONY_LEVEL_MAX 8

// One class of "shiplist.sst" (GShipClassTable: its file image is
// SHIP_CLASS_RECORD_SIZE bytes, with a description pointer slot at 80 that
// the file holds as 0). The combat values are kept as stored; the combat
// engine, the battle view, the screens and the AI give them their meaning.
typedef struct ShipClassRecord_t {
    char name[SHIP_CLASS_NAME_SIZE];          // zero-terminated
    char altName[SHIP_CLASS_NAME_SIZE];       // second name, shown with the role name
    uint32_t descOffset;                      // of the text in "shipdesc.sst"; ShipClassDescription gives it
    char pictureStem[SHIP_CLASS_PICTURE_SIZE];   // "i_%s170.tga", "i_%sw.tga"
    int16_t classId;                          // must equal the record number
    int16_t role;                             // 0-9
    int16_t nameList;                         // ship-name list 0-61 (shipname.h)
    int32_t beamBase;                         // beam weapons: base combat value
    int32_t beamCount;                        // 0: no beam weapons
    int32_t beamDamage;                       // shown as beamDamage x beamShots
    int32_t beamShots;                        // shown beside the beam count
    int32_t beamPenetration;                  // read by the combat engine
    int32_t torpedoBase;                      // projectile weapons: base combat value
    int32_t torpedoCount;                     // 0: no launchers
    int32_t torpedoDamage;                    // shown as torpedoDamage x torpedoSalvo
    int32_t torpedoSalvo;                     // shown beside the launcher count
    int32_t shieldRating;                     // hits are reduced by it while shields hold
    int32_t classValue;                       // shield strength, copied into every new ship
    int32_t shieldRecharge;                   // read by the combat engine
    int32_t attackRating;                     // the AI ranks it by x 100 / 15868
    int32_t secondRating;                     // the AI ranks it by x 100 / 5862
    int32_t hull;                             // full hull points
    int32_t defence;                          // of a battle unit
    uint8_t abilityFlags;                     // SHIP_CLASS_ABILITY_CLOAK
    int32_t thirdCount;                       // a third weapon group; 0: none
    int32_t thirdBase;
    int32_t thirdDamage;
    int32_t thirdShots;
    int32_t thirdPenetration;
    double beamArc;                           // degrees
    double beamRange;                         // 0: the combat engine gives no beams
    double torpedoSpeed;
    double torpedoRange;                      // 0: the combat engine gives no launchers
    double thirdRange;                        // 0: no weapons of the third group
    double rangeClass;                        // 0, 1, 2 or other (ShipClassRangeName)
    double move;                              // movement value
    uint16_t scanRange;
    uint16_t capacity;                        // role 5: colonisation level; role 9: construction
    int16_t ownerRace;                        // chooses the weapon names
    uint16_t buildCost;                       // industry
    uint16_t upkeep;                          // per existing ship or starbase
} ShipClassRecord_t;

// One class of "shiptech.sst" (GShipTechTable, SHIP_TECH_RECORD_SIZE bytes).
typedef struct ShipTechRecord_t {
    int16_t race;                             // the race owning the class
    int16_t classId;                          // must equal the record number
    int16_t replaces;                         // the class this one replaces, -1 none
    uint8_t techLevel[SHIP_CLASS_TECH_FIELDS];   // required level in tech fields 0-5
} ShipTechRecord_t;

// The two tables stand here, not in shipclass.cpp, because the resource
// builder writes the files through them without linking the game.
inline const FieldDesc_t GShipClassFields[] = {
    FT_BYTES(ShipClassRecord_t, name, 0),
    FT_BYTES(ShipClassRecord_t, altName, 40),
    FT_POINTER("description", 80, 0),
    FT_INT(ShipClassRecord_t, descOffset, 84),
    FT_BYTES(ShipClassRecord_t, pictureStem, 88),
    FT_INT(ShipClassRecord_t, classId, 102),
    FT_INT(ShipClassRecord_t, role, 104),
    FT_INT(ShipClassRecord_t, nameList, 106),
    FT_INT(ShipClassRecord_t, beamBase, 108),
    FT_INT(ShipClassRecord_t, beamCount, 112),
    FT_INT(ShipClassRecord_t, beamDamage, 116),
    FT_INT(ShipClassRecord_t, beamShots, 120),
    FT_INT(ShipClassRecord_t, beamPenetration, 124),
    FT_INT(ShipClassRecord_t, torpedoBase, 128),
    FT_INT(ShipClassRecord_t, torpedoCount, 132),
    FT_INT(ShipClassRecord_t, torpedoDamage, 136),
    FT_INT(ShipClassRecord_t, torpedoSalvo, 140),
    FT_INT(ShipClassRecord_t, shieldRating, 144),
    FT_INT(ShipClassRecord_t, classValue, 148),
    FT_INT(ShipClassRecord_t, shieldRecharge, 152),
    FT_INT(ShipClassRecord_t, attackRating, 156),
    FT_INT(ShipClassRecord_t, secondRating, 160),
    FT_PAD("pad164", 164, 4),
    FT_INT(ShipClassRecord_t, hull, 168),
    FT_INT(ShipClassRecord_t, defence, 172),
    FT_INT(ShipClassRecord_t, abilityFlags, 176),
    FT_PAD("pad177", 177, 3),
    FT_INT(ShipClassRecord_t, thirdCount, 180),
    FT_INT(ShipClassRecord_t, thirdBase, 184),
    FT_INT(ShipClassRecord_t, thirdDamage, 188),
    FT_INT(ShipClassRecord_t, thirdShots, 192),
    FT_INT(ShipClassRecord_t, thirdPenetration, 196),
    FT_PAD("pad200", 200, 20),
    FT_DOUBLE(ShipClassRecord_t, beamArc, 220),
    FT_DOUBLE(ShipClassRecord_t, beamRange, 228),
    FT_DOUBLE(ShipClassRecord_t, torpedoSpeed, 236),
    FT_DOUBLE(ShipClassRecord_t, torpedoRange, 244),
    FT_DOUBLE(ShipClassRecord_t, thirdRange, 252),
    FT_DOUBLE(ShipClassRecord_t, rangeClass, 260),
    FT_DOUBLE(ShipClassRecord_t, move, 268),
    FT_INT(ShipClassRecord_t, scanRange, 276),
    FT_INT(ShipClassRecord_t, capacity, 278),
    FT_INT(ShipClassRecord_t, ownerRace, 280),
    FT_PAD("pad282", 282, 2),
    FT_INT(ShipClassRecord_t, buildCost, 284),
    FT_INT(ShipClassRecord_t, upkeep, 286),
};
inline const FieldTable_t GShipClassTable =
    FT_TABLE(ShipClassRecord_t, "ShipClassRecord_t", SHIP_CLASS_RECORD_SIZE, GShipClassFields);

inline const FieldDesc_t GShipTechFields[] = {
    FT_INT(ShipTechRecord_t, race, 0),
    FT_PAD("pad2", 2, 2),
    FT_INT(ShipTechRecord_t, classId, 4),
    FT_INT(ShipTechRecord_t, replaces, 6),
    FT_BYTES(ShipTechRecord_t, techLevel, 8),
    FT_PAD("pad14", 14, 2),
};
inline const FieldTable_t GShipTechTable =
    FT_TABLE(ShipTechRecord_t, "ShipTechRecord_t", SHIP_TECH_RECORD_SIZE, GShipTechFields);

// ---------------------------------------------------------------------------
// Loading and freeing

// Each loader reads its member once: a second call keeps what is held and
// returns 1. A missing member, or one of the wrong size, is refused through
// the assertion path (source/game/dbfile.h) with the loader's text:
//   class and tech files  "num ships in binary not same as SHIPLIST.H\n"
//                         (also a class whose name, second name or picture
//                         stem is not terminated)
//   race file             "shipRaceIndexMem is not NULL\n" when loaded while
//                         held under another name; a first class outside
//                         0-124 or -1 is refused as damaged
//   description file      "Need to open ship class database before ship
//                         description\n" before the class file;
//                         "Cannot retrieve ship description binary data\n"
//                         when missing, or when a class's text lies outside it
// 1 when the file is held after the call, 0 after a refusal (nothing held).
int32_t ShipClassLoadRaces(const char *fileName);
int32_t ShipClassLoadList(const char *fileName);
int32_t ShipClassLoadTech(const char *fileName);
int32_t ShipClassLoadDescriptions(const char *fileName);
// The four frees of the exit path; each does nothing when its file is not
// held.
void ShipClassFreeDescriptions(void);
void ShipClassFreeTech(void);
void ShipClassFreeList(void);
void ShipClassFreeRaces(void);

// ---------------------------------------------------------------------------
// Lookups

// The class record of id: 1 with a copy in *out, 0 for an id outside 0-124
// or a record that does not carry its own id (out untouched). Before the
// class file is held the lookup fails "shipClassMem is NULL\n" and gives 0.
int32_t ShipClassGet(int32_t classId, ShipClassRecord_t *out);
// The same for the tech record ("shipTechMem is NULL\n" before loading).
int32_t ShipClassGetTech(int32_t classId, ShipTechRecord_t *out);
// The description text of a class record copy ("" when the descriptions are
// not held or the offset is outside them).
const char *ShipClassDescription(const ShipClassRecord_t *record);
// A copy of the tech record of every class of race, from its first class in
// id order while the records name the race, appended to list (made in the
// general pool when NULL); the list, or NULL for a race id outside 0-34 or a
// race without ships (list is then left as it was and returned when given).
GdlList_t *ShipClassListForRace(GdlList_t *list, int32_t race);
// The first class of a race (0-34), -1 for none or when the race file is not
// held.
int32_t ShipClassFirstOfRace(int32_t race);

// Field accessors; each 0 for an id outside 0-124.
int32_t ShipClassGetRole(int32_t classId);
double ShipClassGetRange(int32_t classId);
double ShipClassGetMove(int32_t classId);
int32_t ShipClassGetMaxValue(int32_t classId);   // scanRange
int32_t ShipClassGetCapacity(int32_t classId);
// beamBase + torpedoBase + thirdBase.
int32_t ShipClassGetWeaponBaseSum(int32_t classId);
// The role and the ability flags of a class the file holds: 1, or 0 (both
// left as they were) for one it does not, as ShipClassGet would answer.
int32_t ShipClassGetRoleAndAbilities(int32_t classId, int32_t *role, uint32_t *abilityFlags);
// buildCost, and the class name. Unlike the lookups above these two never
// fail an assertion: they give 0 ("" for the name) while the class file is
// not held, so that the economy's figures stand without a database.
int32_t ShipClassBuildCost(int32_t classId);
const char *ShipClassGetName(int32_t classId);

// ---------------------------------------------------------------------------
// Texts

// The dictionary word of a role (the name of role 8 and of any role outside
// 0-9 is word 553), copied into text (textSize bytes, cut to fit).
void ShipClassRoleName(int32_t role, char *text, int32_t textSize);
// The description word of a role; a class whose abilityFlags hold
// SHIP_CLASS_ABILITY_CLOAK adds two blanks and word 116.
void ShipClassRoleDescription(int32_t role, int32_t classId, char *text, int32_t textSize);
// The word of a range class, truncated toward zero: 0, 1, 2, any other.
void ShipClassRangeName(double range, char *text, int32_t textSize);
// The dictionary word numbers behind the three texts.
int32_t ShipClassRoleNameWord(int32_t role);
int32_t ShipClassRoleDescriptionWord(int32_t role);
int32_t ShipClassRangeNameWord(double range);
