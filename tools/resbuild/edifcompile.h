// The structure compiler: the structure tables of data/structures into the
// structure database "edifice.bst", its descriptions "edifdesc.bst", the
// benefit names "edifbnft.bst" and the build sets "bldset1.bin" to
// "bldset5.bin" (layouts in source/game/building/edifformat.h).
//
// Sources (data/README.md describes them for authors):
//   edifice.csv   one row per structure, columns named as the record's fields
//   edifdesc.txt  "<id>: text" per structure (indented lines continue it)
//   edifbnft.csv  benefitType,name for benefit types 0 to 44
//   bldset.csv    set,race,structureId,count: the build sets 1 to 5
//
// The compiler refuses a table that breaks what the game's rules rely on:
// every id 0 to 317 once, names unique (compared upper-cased), every field
// in its range, build types in their fields with their families' benefits,
// the worker tracks and the structures the rules name by id in their roles,
// replacement chains that end.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "source/game/building/edifformat.h"
#include "tools/resbuild/resbuilder.h"
#include "tools/resbuild/srctext.h"

#define EDIF_SOURCE_TABLE "edifice.csv"
#define EDIF_SOURCE_DESC "edifdesc.txt"
#define EDIF_SOURCE_BENEFITS "edifbnft.csv"
#define EDIF_SOURCE_BUILDSETS "bldset.csv"

// One structure as the table gives it.
struct EdifRowDef_t {
    StructureDef_t def = {};  // descOffset and description filled by the build
    uint8_t keepMask = 0;     // bit e: in empire e's keep set
    std::string description;  // code page bytes
    int line = 0;             // its line in the table
    int descLine = 0;         // its line in the description source, 0 when none
};

struct EdifBuildSetDef_t {
    int set = 0;              // 1 to 5
    BuildSetEntry_t entry = {};
    int line = 0;
};

struct EdifSource_t {
    std::string tableName;    // the names messages use
    std::string descName;
    std::string benefitName;
    std::string buildSetName;
    std::vector<EdifRowDef_t> rows;
    std::vector<std::string> benefits;      // 45 names, code page
    std::vector<int> benefitLines;          // line of each name, 0 when missing
    std::vector<EdifBuildSetDef_t> buildSets;
};

// Parses the four sources (their texts) into *source. 1, or 0 with
// "file:line: ..." messages in *errors.
int EdifParseSources(const SrcFile_t &table, const SrcFile_t &desc, const SrcFile_t &benefits,
                     const SrcFile_t &buildSets, EdifSource_t *source, std::vector<std::string> *errors);
// Checks the rules above. 1, or 0 with every fault found.
int EdifCheckSource(const EdifSource_t &source, std::vector<std::string> *errors);
// The files of a checked source, appended to *members.
void EdifBuildFiles(const EdifSource_t &source, std::vector<ResMember_t> *members);

// Parse, check and build from texts (name is the folder messages use).
int EdifCompileTexts(const std::string &displayFolder, const std::string &tableText, const std::string &descText,
                     const std::string &benefitText, const std::string &buildSetText,
                     std::vector<ResMember_t> *members, std::vector<std::string> *errors);
// The same from the four files of a folder.
int EdifCompileFolder(const std::string &folder, const std::string &displayFolder, std::vector<ResMember_t> *members,
                      std::vector<std::string> *errors);
