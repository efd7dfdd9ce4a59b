/*
 * Compiles three AI text sources (build requirements, colony value weights, minor race traits)
 * into binary members appended to the builder's member list. AiCompileFolder reads each source and
 * hands it to its compiler, which splits it into rows, checks them and gathers faults as messages
 * instead of stopping at the first. A compiler appends its members only when it found no fault.
 * The structure and race members must already be in the list, because the build requirement and
 * minor race rows are checked against them. The two weight sources share one table layout, written
 * by AiBuildWeightTable.
 */
#include "tools/resbuild/aicompile.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/os/osbytes.h"
#include "source/ai/aiempecon.h"
#include "source/ai/aiweight.h"
#include "source/ai/buildreq.h"
#include "source/game/building/edifformat.h"
#include "source/game/empireids.h"
#include "source/game/race.h"
#include "source/game/raceset.h"
#include "tools/resbuild/srctext.h"

// Race ids below MAX_EMPIRES are the empires, so the minor races start right after them. The name
// lookup begins here, which is why an empire's name is refused in the minor race source.
#define AI_FIRST_MINOR MAX_EMPIRES
#define AI_MINOR_PERSONALITY_MAX 4
#define AI_MINOR_HOSTILITY_MAX 8

namespace {

// The words of every row of a source: comments and blank lines dropped.
struct AiRow {
    int line = 0;
    std::vector<std::string> words;
};

// The number comes from the position in the file and not from the rows kept, so messages still
// point at the right line after skipped ones.
std::vector<AiRow> Rows(const SrcFile_t &file)
{
    std::vector<AiRow> rows;
    for (size_t n = 0; n < file.lines.size(); n++) {
        AiRow row;
        row.line = (int)n + 1;
        row.words = SrcLineWords(file.lines[n]);
        if (!row.words.empty())
            rows.push_back(row);
    }
    return rows;
}

// The result points into the vector, so a push_back on the same list may leave it dangling. The
// callers copy what they need from it before they append their own members. With duplicate names
// the first one is returned.
const ResMember_t *FindMember(const std::vector<ResMember_t> &members, const char *name)
{
    for (const ResMember_t &m : members)
        if (m.name == name)
            return &m;
    return nullptr;
}

// The names of the races of the built "race.rst", by id.
std::vector<std::string> RaceNames(const ResMember_t &member)
{
    std::vector<std::string> names;
    const std::vector<uint8_t> &d = member.data;
    // A record counts only when it fits whole, so a cut-off tail is ignored. No record is skipped
    // before that, which keeps the index in the result equal to the race id.
    for (size_t n = 0; RACE_FILE_HEADER_SIZE + (n + 1) * RACE_RECORD_SIZE <= d.size() && n < RACE_MAX; n++) {
        const char *name = (const char *)&d[RACE_FILE_HEADER_SIZE + n * RACE_RECORD_SIZE];
        // A name that fills its whole field has no terminator, so the length is bounded by the
        // field.
        names.push_back(std::string(name, strnlen(name, RACE_NAME_SIZE)));
    }
    return names;
}

bool ParseWhole(const std::string &word, int64_t low, int64_t high, int64_t *value)
{
    SrcIntRule_t rule;
    rule.low = low;
    rule.high = high;
    return SrcParseInt(word, rule, value) == SRC_INT_OK;
}

// The whole word must be a number: "0.5x" fails because strtod stops at the x. An empty word needs
// its own test, since there the end pointer already stands on the terminator. NaN would pass both
// range comparisons, so isfinite has to refuse it. On failure *value keeps what it held.
bool ParseWeight(const std::string &word, double *value)
{
    char *end = nullptr;
    const double v = std::strtod(word.c_str(), &end);
    if (word.empty() || end == nullptr || *end != '\0' || !std::isfinite(v) || v < -AI_WEIGHT_LIMIT ||
        v > AI_WEIGHT_LIMIT)
        return false;
    *value = v;
    return true;
}

// Copies at most AI_WEIGHT_NAME_SIZE - 1 bytes into an image that is already zeroed, so the field
// always ends in a zero byte. A longer name is cut without a message; the caller has to refuse it
// beforehand if the cut matters.
void PutName(std::vector<uint8_t> *image, size_t at, const std::string &name)
{
    std::memcpy(&(*image)[at], name.data(), name.size() < AI_WEIGHT_NAME_SIZE ? name.size() : AI_WEIGHT_NAME_SIZE - 1);
}

}  // namespace

// Gives an empty list both when the member is absent and when it is too short for its header, so a
// caller that must tell these apart has to look for the member itself.
std::vector<StructureDef_t> AiStructureRecords(const std::vector<ResMember_t> &members)
{
    std::vector<StructureDef_t> defs;
    const ResMember_t *edifice = FindMember(members, AI_EDIFICE_MEMBER);
    if (edifice == nullptr)
        return defs;
    const std::vector<uint8_t> &d = edifice->data;
    if (d.size() < (size_t)EDIF_RECORDS)
        return defs;
    // The header holds one 16-bit count per structure field and the records follow in one run, so
    // the total is the sum: counts of 3, 0 and 2 mean 5 records.
    size_t count = 0;
    for (int f = 0; f < STRUCTURE_FIELD_COUNT; f++)
        count += LeRead16(&d[EDIF_FIELD_COUNTS + 2 * (size_t)f]);
    // Stops at the stated count or at the last whole record, whichever comes first, so a count too
    // high for the data reads nothing past its end.
    for (size_t n = 0; n < count && EDIF_RECORDS + (n + 1) * EDIF_RECORD_SIZE <= d.size(); n++) {
        StructureDef_t def;
        // Copied instead of cast, as the byte buffer promises no alignment for the struct. The
        // struct must match the file layout and be no larger than EDIF_RECORD_SIZE, the only size
        // the loop condition checks.
        std::memcpy(&def, &d[EDIF_RECORDS + n * EDIF_RECORD_SIZE], sizeof(def));
        defs.push_back(def);
    }
    return defs;
}

// Decides which structures must have a build requirement row. A structure that starts to meet one
// of these tests makes the compile fail until the source gets a row for it.
int AiMayBuild(const StructureDef_t &def)
{
    const bool worker = def.buildType < BUILD_TYPE_SPECIAL && def.jobSlots > 0;
    const bool yard = def.benefitType == SB_SHIPYARD;
    const bool named = def.id == STRUCTURE_ID_DEFENSE_BATTERY || def.id == STRUCTURE_ID_FLEET_COMMAND;
    const bool defence = def.benefitType == SB_GROUND_DEFENSE || def.benefitType == SB_ORBITAL_DEFENSE;
    return worker || yard || named || defence || AIEmpireIsWonderKind(def);
}

// Layout: header, column names, row names, then the values row by row. With 2 columns and 3 rows
// there are 5 names and 6 values, the third value being the first of row 1. The caller must pass
// exactly columns times rows values in that order, as nothing here checks it, and each count must
// fit 16 bits.
std::vector<uint8_t> AiBuildWeightTable(const std::vector<std::string> &columns, const std::vector<std::string> &rows,
                                        const std::vector<double> &values)
{
    const size_t names = columns.size() + rows.size();
    std::vector<uint8_t> image(AI_WEIGHT_HEADER_SIZE + AI_WEIGHT_NAME_SIZE * names + AI_WEIGHT_VALUE_SIZE * values.size(),
                               0);
    LeWrite32(&image[0], AI_WEIGHT_VERSION);
    LeWrite16(&image[4], (uint16_t)columns.size());
    LeWrite16(&image[6], (uint16_t)rows.size());
    LeWrite16(&image[8], (uint16_t)values.size());
    size_t at = AI_WEIGHT_HEADER_SIZE;
    for (const std::string &c : columns) {
        PutName(&image, at, c);
        at += AI_WEIGHT_NAME_SIZE;
    }
    for (const std::string &r : rows) {
        PutName(&image, at, r);
        at += AI_WEIGHT_NAME_SIZE;
    }
    for (double v : values) {
        // The double goes out as its bit pattern, low half first: 1.0 is 0x3FF0000000000000, so 0
        // is written and then 0x3FF00000.
        uint64_t bits;
        std::memcpy(&bits, &v, sizeof(bits));
        LeWrite32(&image[at], (uint32_t)bits);
        LeWrite32(&image[at + 4], (uint32_t)(bits >> 32));
        at += AI_WEIGHT_VALUE_SIZE;
    }
    return image;
}

// Returns 1 after appending the member, or 0 with the list unchanged and the faults in *errors.
int AiCompileBuildReqText(const std::string &displayFolder, const std::string &text,
                          std::vector<ResMember_t> *members, std::vector<std::string> *errors)
{
    const std::string name = displayFolder + "/" + AI_SOURCE_BUILDREQ;
    SrcFile_t file;
    if (!SrcFileFromText(name, text, &file, errors))
        return 0;
    if (FindMember(*members, AI_EDIFICE_MEMBER) == nullptr) {
        errors->push_back(SrcFormatError(name, 0, "the structure records are needed to check it (data/structures)"));
        return 0;
    }
    const std::vector<StructureDef_t> defs = AiStructureRecords(*members);
    // Line of the row that gave each structure, 0 for none. It serves both the duplicate message
    // and the search for missing rows at the end.
    std::vector<int> seenAt(STRUCTURE_ID_COUNT, 0);
    std::vector<uint8_t> image;
    int ok = 1;
    auto fail = [&](int line, const std::string &message) {
        errors->push_back(SrcFormatError(name, line, message));
        ok = 0;
    };
    for (const AiRow &row : Rows(file)) {
        if (row.words.size() != 4) {
            fail(row.line, "a row holds 4 numbers (structure, population, maximum population, fill percentage), "
                           "this one " + std::to_string(row.words.size()));
            continue;
        }
        int64_t id = 0, pop = 0, maxPop = 0, fill = 0;
        if (!ParseWhole(row.words[0], 0, MAX_STRUCTURE_ID, &id)) {
            fail(row.line, "the structure '" + row.words[0] + "' must be an id from 0 to " +
                               std::to_string(MAX_STRUCTURE_ID));
            continue;
        }
        bool known = false;
        for (const StructureDef_t &d : defs)
            known = known || d.id == id;
        if (!known) {
            fail(row.line, "structure " + row.words[0] + " is not in the structure table");
            continue;
        }
        if (seenAt[(size_t)id] != 0) {
            fail(row.line, "structure " + row.words[0] + " has a row already (line " +
                               std::to_string(seenAt[(size_t)id]) + ")");
            continue;
        }
        // Marked before the figures are parsed, so a row with a bad figure is reported once and
        // not again as missing.
        seenAt[(size_t)id] = row.line;
        if (!ParseWhole(row.words[1], 0, AI_MIN_POPULATION_MAX, &pop) ||
            !ParseWhole(row.words[2], 1, AI_MIN_POPULATION_MAX, &maxPop)) {
            fail(row.line, "the populations must be whole numbers from 0 (maximum population: 1) to " +
                               std::to_string(AI_MIN_POPULATION_MAX));
            continue;
        }
        if (!ParseWhole(row.words[3], 0, BUILDREQ_MAX_FILL, &fill)) {
            fail(row.line, "the fill '" + row.words[3] + "' must be a percentage from 0 to " +
                               std::to_string(BUILDREQ_MAX_FILL));
            continue;
        }
        // Starts zeroed, so bytes outside the four written fields are 0. Records keep the order of
        // the source rows, not the order of ids.
        std::vector<uint8_t> record(BUILDREQ_RECORD_SIZE, 0);
        LeWrite16(&record[BUILDREQ_OFFSET_STRUCTURE], (uint16_t)id);
        LeWrite32(&record[BUILDREQ_OFFSET_MIN_POP], (uint32_t)pop);
        LeWrite32(&record[BUILDREQ_OFFSET_MIN_MAX_POP], (uint32_t)maxPop);
        LeWrite32(&record[BUILDREQ_OFFSET_MIN_FILL], (uint32_t)fill);
        image.insert(image.end(), record.begin(), record.end());
    }
    // The id here comes from the structure table and not from a checked row, so it is tested
    // against the size of seenAt before it is used as an index.
    for (const StructureDef_t &d : defs)
        if (AiMayBuild(d) && d.id < STRUCTURE_ID_COUNT && seenAt[d.id] == 0)
            fail(0, "structure " + std::to_string(d.id) + " (" + std::string(d.name, strnlen(d.name, 40)) +
                        ") may be built by the AI and needs a row");
    if (!ok)
        return 0;
    members->push_back(ResMember_t{BUILDREQ_FILE, image});
    return 1;
}

// Produces one member per empire, named by its letter plus a common suffix, each a table with a
// single row. A fault in one empire's row holds back the members of all of them.
int AiCompileColValText(const std::string &displayFolder, const std::string &text, std::vector<ResMember_t> *members,
                        std::vector<std::string> *errors)
{
    const std::string name = displayFolder + "/" + AI_SOURCE_COLVAL;
    SrcFile_t file;
    if (!SrcFileFromText(name, text, &file, errors))
        return 0;
    const std::vector<std::string> columns(GAIColonyValueColumns, GAIColonyValueColumns + AI_COLVAL_COLUMNS);
    std::vector<std::vector<double>> weights(MAX_EMPIRES);
    std::vector<int> seenAt(MAX_EMPIRES, 0);
    int ok = 1;
    auto fail = [&](int line, const std::string &message) {
        errors->push_back(SrcFormatError(name, line, message));
        ok = 0;
    };
    for (const AiRow &row : Rows(file)) {
        if (row.words.size() != 1 + AI_COLVAL_COLUMNS) {
            fail(row.line, "a row holds the empire letter and " + std::to_string(AI_COLVAL_COLUMNS) +
                               " weights, this one " + std::to_string(row.words.size()) + " cells");
            continue;
        }
        // strchr also matches the terminator when asked for a zero byte, hence the second test
        // below. The letter's position in EMPIRE_LETTERS is the empire's index.
        const char *letter = row.words[0].size() == 1 ? std::strchr(EMPIRE_LETTERS, row.words[0][0]) : nullptr;
        if (letter == nullptr || *letter == '\0') {
            fail(row.line, "'" + row.words[0] + "' is no empire letter (" EMPIRE_LETTERS ")");
            continue;
        }
        const size_t empire = (size_t)(letter - EMPIRE_LETTERS);
        if (seenAt[empire] != 0) {
            fail(row.line, "empire " + row.words[0] + " has a row already (line " + std::to_string(seenAt[empire]) + ")");
            continue;
        }
        seenAt[empire] = row.line;
        for (size_t c = 0; c < columns.size(); c++) {
            double v = 0.0;
            if (!ParseWeight(row.words[1 + c], &v))
                fail(row.line, "the weight " + columns[c] + ", '" + row.words[1 + c] + "', must be a number from -1 to 1");
            // Pushed even after a bad weight, as 0.0, so later weights keep their column; the
            // fault already prevents any output.
            weights[empire].push_back(v);
        }
    }
    for (size_t e = 0; e < MAX_EMPIRES; e++)
        if (seenAt[e] == 0)
            fail(0, std::string("empire ") + EMPIRE_LETTERS[e] + " has no row of weights");
    if (!ok)
        return 0;
    for (size_t e = 0; e < MAX_EMPIRES; e++)
        members->push_back(ResMember_t{std::string(1, EMPIRE_LETTERS[e]) + AI_WEIGHT_COLVAL_SUFFIX,
                                       AiBuildWeightTable(columns, {AI_WEIGHT_COLVAL_ROW}, weights[e])});
    return 1;
}

// Needs the race member for the exact names and ids of the minor races. Each of those races must
// have one row, and the table is appended only if every row passes.
int AiCompileMinorText(const std::string &displayFolder, const std::string &text, std::vector<ResMember_t> *members,
                       std::vector<std::string> *errors)
{
    const std::string name = displayFolder + "/" + AI_SOURCE_MINOR;
    SrcFile_t file;
    if (!SrcFileFromText(name, text, &file, errors))
        return 0;
    const ResMember_t *races = FindMember(*members, RACE_RECORD_FILE);
    if (races == nullptr) {
        errors->push_back(SrcFormatError(name, 0, "the race records are needed to check it (data/races)"));
        return 0;
    }
    const std::vector<std::string> raceNames = RaceNames(*races);
    std::vector<std::string> columns = {AI_MINOR_PERSONALITY, AI_MINOR_EXPLORER};
    for (int e = 0; e < MAX_EMPIRES; e++)
        columns.push_back(GAIMinorHostilityColumns[e]);
    std::vector<std::vector<double>> byRace(RACE_MAX);
    std::vector<int> seenAt(RACE_MAX, 0);
    int ok = 1;
    auto fail = [&](int line, const std::string &message) {
        errors->push_back(SrcFormatError(name, line, message));
        ok = 0;
    };
    for (const AiRow &row : Rows(file)) {
        if (row.words.size() != columns.size() + 1) {
            fail(row.line, "a row holds the race name and " + std::to_string(columns.size()) + " numbers, this one " +
                               std::to_string(row.words.size()) + " cells");
            continue;
        }
        // RACE_MAX stands for "not found", as real indexes stay below it. If two minor races
        // shared a name, the later one would be taken.
        size_t race = RACE_MAX;
        for (size_t r = AI_FIRST_MINOR; r < raceNames.size(); r++)
            if (raceNames[r] == row.words[0])
                race = r;
        if (race == RACE_MAX) {
            fail(row.line, "'" + row.words[0] + "' is the exact name of no minor race of the race table");
            continue;
        }
        if (seenAt[race] != 0) {
            fail(row.line, row.words[0] + " has a row already (line " + std::to_string(seenAt[race]) + ")");
            continue;
        }
        seenAt[race] = row.line;
        // Upper limits in column order: personality, explorer flag, then one hostility per empire.
        // It is indexed by column, so it must keep an entry for each one when columns or empires
        // change.
        const int64_t high[] = {AI_MINOR_PERSONALITY_MAX, 1, AI_MINOR_HOSTILITY_MAX, AI_MINOR_HOSTILITY_MAX,
                                AI_MINOR_HOSTILITY_MAX, AI_MINOR_HOSTILITY_MAX, AI_MINOR_HOSTILITY_MAX};
        for (size_t c = 0; c < columns.size(); c++) {
            int64_t v = 0;
            if (!ParseWhole(row.words[1 + c], 0, high[c], &v))
                fail(row.line, columns[c] + " '" + row.words[1 + c] + "' must be a whole number from 0 to " +
                                   std::to_string(high[c]));
            byRace[race].push_back((double)v);
        }
    }
    // Rows are written in race id order, whatever their order in the source.
    std::vector<std::string> rows;
    std::vector<double> values;
    for (size_t r = AI_FIRST_MINOR; r < raceNames.size(); r++) {
        // A name of exactly AI_WEIGHT_NAME_SIZE bytes is refused too, since the field needs one
        // byte for the terminator; PutName would otherwise shorten it and the row would no longer
        // carry the race's exact name.
        if (raceNames[r].size() >= AI_WEIGHT_NAME_SIZE) {
            fail(0, "the race name " + raceNames[r] + " is longer than a row name (" +
                        std::to_string(AI_WEIGHT_NAME_SIZE - 1) + " bytes)");
            continue;
        }
        if (seenAt[r] == 0) {
            fail(0, "the minor race " + raceNames[r] + " has no row");
            continue;
        }
        rows.push_back(raceNames[r]);
        values.insert(values.end(), byRace[r].begin(), byRace[r].end());
    }
    if (!ok)
        return 0;
    members->push_back(ResMember_t{AI_WEIGHT_MINOR_FILE, AiBuildWeightTable(columns, rows, values)});
    return 1;
}

// Goes on after a failed source so that one run reports the faults of all three. Members from
// sources that passed stay in the list even when the result is 0, so the caller must look at the
// result before using the list.
int AiCompileFolder(const std::string &folder, const std::string &displayFolder, std::vector<ResMember_t> *members,
                    std::vector<std::string> *errors)
{
    int ok = 1;
    const std::pair<const char *, int (*)(const std::string &, const std::string &, std::vector<ResMember_t> *,
                                          std::vector<std::string> *)>
        parts[] = {{AI_SOURCE_BUILDREQ, AiCompileBuildReqText},
                   {AI_SOURCE_COLVAL, AiCompileColValText},
                   {AI_SOURCE_MINOR, AiCompileMinorText}};
    for (const auto &part : parts) {
        std::string text;
        const std::string path = (std::filesystem::path(folder) / part.first).string();
        // The compiler runs only if the file could be read, so an unreadable source does not also
        // raise a missing-row message for every entry.
        if (!SrcReadWhole(path, displayFolder + "/" + part.first, &text, errors) ||
            !part.second(displayFolder, text, members, errors))
            ok = 0;
    }
    return ok;
}
