// The ship compiler: the sources of data/ships into the ship class database
// ("shiplist.sst", "shiptech.sst", "shiprace.sst", "shipdesc.sst", layouts in
// source/game/military/shipclass.h) and the ship-name lists ("shipname.bin",
// source/game/military/shipname.h).
//
// classes.txt, one block per class; a block begins with its "class" line at
// the start of a line, and the indented lines under it give its values as
// keys with a fixed number of values each, several keys to a line:
//
//     class 12 "Emberline Lancer"
//         alt "Ascendant Destroyer"
//         race 1  role 1  names 10  picture vw2
//         tech 0 0 1 0 1 1            # required levels of tech fields 0-5
//         replaces 11                 # "-" (or no replaces key): none
//         cost 240  upkeep 3  hull 120  defence 18
//         shield 4 60 6               # rating, strength, recharge
//         beams 2 10 8 2 1 90 3.0     # count base damage shots penetration arc range
//         torpedoes 1 12 20 2 1.5 4   # count base damage salvo speed range
//         third 0 0 0 0 0 0           # count base damage shots penetration range
//         rating 1820 640             # attack rating, second rating
//         range 1  move 1.5  scan 2  capacity 0
//         cloak                       # the class can cloak
//         about "The description, "
//             "continued by lines of quoted text."
//
// names.txt, one block per name list: "list <n>" at the start of a line, then
// one name per indented line.
//
// The compiler refuses what the game cannot rely on, naming the file and
// line: a class id not 0-124 or given twice or missing; a race's classes
// apart from each other; an empire without a scout, warship, colony ship,
// outpost, starbase and troop ship (roles 0, 1, 5, 6, 7, 9), or without a
// scout and a colony ship that need no technology; a race of the race
// records whose "hasShips" does not match its having classes; the monster
// classes out of their places (race 36 class 115, 37 118, 38 117, 39 116,
// 40 121, 41 124, 42 120, 43 119, 44 122), role 8 on any other class, or a
// starbase role outside the empires; a required level that names no
// technology of the tree; more than SHIPCOMPILE_TECH_CLASS_MAX classes of
// one race that one technology makes buildable; a replaced class of another
// race, of another kind (ships and starbases), that needs more than the
// class replacing it, or a chain of replacements that comes back; a colony
// ship's capacity outside 0-8, a troop ship's of 0, or a capacity on any
// other role; a hull of 0; a cost outside 1-65535; a weapon group whose
// count and values disagree; a picture stem that does not fit the pictures'
// 8.3 names; names that are empty, too long or used twice; a class without a
// description. In names.txt: a list id not 0-61 or given twice or missing, a
// list of 0, 2 or 3 names or of more than 998, a name longer than 37
// characters or given twice in its list, and a class whose list does not
// exist.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "source/game/military/shipclass.h"
#include "source/game/military/shipname.h"
#include "tools/resbuild/resbuilder.h"
#include "tools/resbuild/srctext.h"

#define SHIPCOMPILE_CLASS_SOURCE "classes.txt"
#define SHIPCOMPILE_NAME_SOURCE "names.txt"
#define SHIPCOMPILE_TECH_CLASS_MAX 14    // classes one technology may bring one race
#define SHIPCOMPILE_PICTURE_MAX 3        // "i_" + stem + "170" within 8 characters
#define SHIPCOMPILE_DESC_MAX 1000        // bytes of one description
#define SHIPCOMPILE_RATING_MAX 15868     // the AI's scale of the attack rating
#define SHIPCOMPILE_SECOND_RATING_MAX 5862

// One class as the source gives it.
struct ShipClassDef_t {
    ShipClassRecord_t record = {};
    ShipTechRecord_t tech = {};
    std::string description;   // code page bytes
    int line = 0;              // of its "class" line
};

// One name list.
struct ShipNameListDef_t {
    int id = -1;
    std::vector<std::string> names;   // code page bytes
    std::vector<int> lines;
    int line = 0;
};

// Parsers: append what the source defines and "file:line: ..." messages; 1
// when the source had no error.
// The class the builder requires of a monster race 36-44 (the class the game
// creates that monster with), -1 for another race.
int ShipCompileMonsterClass(int race);

int ShipParseClasses(const SrcFile_t &file, std::vector<ShipClassDef_t> *classes, std::vector<std::string> *errors);
int ShipParseNames(const SrcFile_t &file, std::vector<ShipNameListDef_t> *lists, std::vector<std::string> *errors);

// Checks the definitions against each other, against the technology tree
// "techtree.tec" and the race records "race.rst" (the images the builder
// made; NULL when there is none, and that check is left out) and builds the
// five members into *members. 1, or 0 with every fault found (nothing added
// then). classFile and nameFile are the names messages use.
int ShipBuildFiles(const std::string &classFile, const std::vector<ShipClassDef_t> &classes,
                   const std::string &nameFile, const std::vector<ShipNameListDef_t> &lists,
                   const std::vector<uint8_t> *techTree, const std::vector<uint8_t> *races,
                   std::vector<ResMember_t> *members, std::vector<std::string> *errors);

// The two sources as texts (displayFolder is the folder messages use), with
// the technology tree and race records found among *members.
int ShipCompileTexts(const std::string &displayFolder, const std::string &classText, const std::string &nameText,
                     std::vector<ResMember_t> *members, std::vector<std::string> *errors);
// The same from the folder (data/ships).
int ShipCompileFolder(const std::string &folder, const std::string &displayFolder, std::vector<ResMember_t> *members,
                      std::vector<std::string> *errors);
