// The intelligence compiler: data/intel/intel.txt into "intel.bin" (the
// costs and factors of every empire, 5 records of 24 little-endian int32),
// and the intelligence text sources data/text/inttext0.txt to inttext4.txt
// and intqueue.txt into their keyed text databases.
//
// Table source: one row per empire 0 to 4, in order,
//   <empire> <L0> <L1> ... <L23>
// with '#' comments. L0 and L1 (base costs) are 1 to 100000, the
// percentages L2 to L23 are 1 to 1000.
//
// Text sources: the format of every text database (an entry per key, lines
// with a blank in front continue it), but an entry's key may also be a list
// of keys, separated by '|', each either a number or a set of key fields:
//
//     side=1 kind=1 party=6-10,16-20 event=5 detail=20,34,22 outcome=2: text
//
// The fields (side, kind, party, event, detail, outcome, number; 0 when not
// given) take numbers, lists and ranges, and the entry is given every key of
// their combinations. Entries that share a key (bits 0-26) are alternatives:
// the compiler numbers them in bits 27-31.
//
// The compiler refuses text databases that lack a text the game will ask
// for: a specific text or summary of any action or failure key, an intro
// text of any report, a blame text of any victim's report, or a blame text
// of a framed attempt's report (the attacker's own report may go without
// one when it was not framed, and taglines are optional). It also
// checks that the structure families the intelligence areas name repeat for
// every empire 46 ids apart.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/resbuild/resbuilder.h"
#include "tools/resbuild/srctext.h"
#include "tools/resbuild/tdbcompile.h"
#include "tools/resbuild/edifcompile.h"

#define INTEL_TABLE_SOURCE "intel.txt"
#define INTEL_TABLE_MEMBER "intel.bin"
#define INTEL_TEXT_SOURCES 6
#define INTEL_COST_MAX 100000
#define INTEL_PERCENT_MAX 1000

// The stems of the six text sources, by category (blame, comment, intro,
// specific, tagline, event summary).
extern const char *const GIntelTextStems[INTEL_TEXT_SOURCES];
// 1 when a data/text source stem is one of them.
int IntelIsTextStem(const std::string &stem);

// "intel.bin" from the table source text. 1, or 0 with messages.
int IntelCompileTableText(const std::string &displayFolder, const std::string &text, std::vector<ResMember_t> *members,
                          std::vector<std::string> *errors);

// Parses one text source of the format above into entries (keys with their
// variants). 1, or 0 with messages.
int IntelParseTextSource(const SrcFile_t &file, std::vector<TdbEntryDef_t> *entries, std::vector<std::string> *errors);

// The check of the six databases' entries (by category) against every key
// the rules form. 1, or 0 with a message per missing text.
int IntelCheckTextKeys(const std::vector<TdbEntryDef_t> (&entries)[INTEL_TEXT_SOURCES], const std::string &displayFolder,
                       std::vector<std::string> *errors);

// The check of the structure families: every id of the families 88-133 has
// a copy 46, 92, 138 and 184 ids on, whose build type is the empire's own
// of the same family.
int IntelCheckStructureRuns(const EdifSource_t &source, std::vector<std::string> *errors);

// The pictures of the intelligence event report ("ev_spy%c.tga", one per
// empire letter) among the members, when they hold pictures at all. 1, or
// 0 with a message per missing picture.
int IntelCheckPictures(const std::vector<ResMember_t> &members, const std::string &displayFolder,
                       std::vector<std::string> *errors);

// The whole intelligence content of a data folder: the table (data/intel),
// the six text databases (data/text), the structure check
// (data/structures) and the pictures among the members built before. Nothing is done for a folder without data/intel.
int IntelCompileData(const std::string &dataFolder, const std::string &display, std::vector<ResMember_t> *members,
                     std::vector<std::string> *errors);
