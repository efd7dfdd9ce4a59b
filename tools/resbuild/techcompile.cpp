/*
 * Reads the three technology sources (tree, field names, start records of the races) and turns
 * them into four binary members. Parsing judges one line at a time and keeps file and line with
 * each definition, so that the later checks across definitions can still point at the source. The
 * build step indexes the definitions by their place in the output, reports gaps, duplicates and
 * broken orderings together, and writes only when nothing failed. A structure database, when
 * present, is decoded as well: technology names are checked against it, and start records marked
 * to be derived get their structure sets from it. That database has to be among the members before
 * the folder is compiled.
 */
#include "tools/resbuild/techcompile.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/os/osbytes.h"
#include "source/game/building/edifformat.h"

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------
// Reading the sources

// The pieces of a source line: blank-separated words up to a double quote or
// a comment, then the quoted texts.
struct _TechLine_t {
    std::vector<std::string> words;
    std::vector<size_t> wordAt;  // byte offset of each word, for columns
    size_t quoteAt;              // offset of the first double quote, npos when none
};

static _TechLine_t _techSplit(const std::string &line)
{
    _TechLine_t out;
    out.quoteAt = std::string::npos;
    size_t i = 0;
    while (i < line.size()) {
        if (SrcIsBlank(line[i])) {
            i++;
            continue;
        }
        if (line[i] == '#')
            break;
        if (line[i] == '"') {
            out.quoteAt = i;
            break;
        }
        size_t begin = i;
        // A word also ends directly at a quote or '#', so no blank is needed before either of
        // them.
        while (i < line.size() && !SrcIsBlank(line[i]) && line[i] != '"' && line[i] != '#')
            i++;
        out.words.push_back(line.substr(begin, i - begin));
        out.wordAt.push_back(begin);
    }
    return out;
}

// A whole word as a decimal number in [low, high].
static int _techNumber(const SrcFile_t &file, int lineNumber, const _TechLine_t &parts, size_t n, const char *what,
                       long long low, long long high, long long *value, std::vector<std::string> *errors)
{
    const std::string &word = parts.words[n];
    const std::string &line = file.lines[(size_t)lineNumber - 1];
    // The minus sign is accepted so that a value such as -3 is reported as out of range and not as
    // something that is no number.
    const SrcIntRule_t rule = {.low = low, .high = high, .sign = SRC_SIGN_MINUS};
    int64_t v = 0;
    int status = SrcParseInt(word, rule, &v);
    if (status == SRC_INT_NOT_A_NUMBER || status == SRC_INT_TOO_BIG) {
        errors->push_back(SrcFormatErrorAt(file.name, lineNumber, SrcColumnOf(line, parts.wordAt[n]),
                                           std::string(what) + " '" + word + "' is not a number"));
        return 0;
    }
    if (status != SRC_INT_OK) {
        errors->push_back(SrcFormatErrorAt(file.name, lineNumber, SrcColumnOf(line, parts.wordAt[n]),
                                           std::string(what) + " " + word + " is out of range (" +
                                               std::to_string(low) + " to " + std::to_string(high) + ")"));
        return 0;
    }
    *value = v;
    return 1;
}

// A technology line opens an entry and the quoted lines after it add to its description. A faulty
// line is skipped and reading goes on, so *techs may hold the good entries even when 0 is
// returned.
int TechParseTree(const SrcFile_t &file, std::vector<TechDef_t> *techs, std::vector<std::string> *errors)
{
    int ok = 1;
    long current = -1;  // the technology that quoted lines add to
    for (size_t n = 0; n < file.lines.size(); n++) {
        const int lineNumber = (int)n + 1;
        _TechLine_t parts = _techSplit(file.lines[n]);
        if (parts.words.empty() && parts.quoteAt == std::string::npos)
            continue;  // blank or comment: a description may go on after it
        if (parts.words.empty()) {
            if (current < 0) {
                errors->push_back(SrcFormatError(file.name, lineNumber,
                                                 "a description line must follow a technology line"));
                ok = 0;
                continue;
            }
            size_t at = parts.quoteAt;
            std::string piece;
            // Both calls work on the same offset: the first moves it past the closing quote, the
            // second checks what is left of the line from there.
            if (!SrcParseQuoted(file, lineNumber, &at, &piece, errors) || !SrcCheckLineEnd(file, lineNumber, at, errors)) {
                ok = 0;
                continue;
            }
            (*techs)[(size_t)current].description += piece;
            continue;
        }
        // Closed until the new line proves good; otherwise the description of a refused technology
        // would be added to the one before it.
        current = -1;
        if (parts.words.size() != 5 || parts.quoteAt == std::string::npos) {
            errors->push_back(SrcFormatError(file.name, lineNumber,
                                             "expected: index field level cost picture \"name\""));
            ok = 0;
            continue;
        }
        long long index, field, level, cost;
        if (!_techNumber(file, lineNumber, parts, 0, "index", 0, TECH_RECORD_COUNT - 1, &index, errors) ||
            !_techNumber(file, lineNumber, parts, 1, "field", 0, TECH_FIELD_COUNT - 1, &field, errors) ||
            !_techNumber(file, lineNumber, parts, 2, "level", 0, TECH_MAX_LEVEL, &level, errors) ||
            !_techNumber(file, lineNumber, parts, 3, "cost", 0, 0xFFFFFFFFll, &cost, errors)) {
            ok = 0;
            continue;
        }
        // The initialisers go by position, so their order must follow the declaration of
        // TechDef_t. The narrowing casts lose nothing, as the ranges were checked just above.
        TechDef_t def{(int)index, (int)field, (int)level, (uint32_t)cost, parts.words[4], "", "", file.name,
                      lineNumber};
        size_t at = parts.quoteAt;
        if (!SrcParseQuoted(file, lineNumber, &at, &def.name, errors) || !SrcCheckLineEnd(file, lineNumber, at, errors)) {
            ok = 0;
            continue;
        }
        techs->push_back(def);
        current = (long)techs->size() - 1;
    }
    return ok;
}

// Accepts ids up to 255, the most the one-byte id of the output record can hold. Whether the ids
// in use are all named, and named once, is left to TechBuildFiles, which sees the whole list.
int TechParseFields(const SrcFile_t &file, std::vector<TechFieldDef_t> *fields, std::vector<std::string> *errors)
{
    int ok = 1;
    for (size_t n = 0; n < file.lines.size(); n++) {
        const int lineNumber = (int)n + 1;
        _TechLine_t parts = _techSplit(file.lines[n]);
        if (parts.words.empty() && parts.quoteAt == std::string::npos)
            continue;
        if (parts.words.size() != 1 || parts.quoteAt == std::string::npos) {
            errors->push_back(SrcFormatError(file.name, lineNumber, "expected: id \"name\""));
            ok = 0;
            continue;
        }
        long long id;
        if (!_techNumber(file, lineNumber, parts, 0, "id", 0, 255, &id, errors)) {
            ok = 0;
            continue;
        }
        TechFieldDef_t def{(int)id, "", file.name, lineNumber};
        size_t at = parts.quoteAt;
        if (!SrcParseQuoted(file, lineNumber, &at, &def.name, errors) || !SrcCheckLineEnd(file, lineNumber, at, errors)) {
            ok = 0;
            continue;
        }
        fields->push_back(def);
    }
    return ok;
}

// "levels", "none" or ids and ranges "0-4,9".
static int _techParseStructures(const SrcFile_t &file, int lineNumber, size_t column, const std::string &word,
                                RaceTechDef_t *def, std::vector<std::string> *errors)
{
    // Needed only for messages: column is the word's offset in this line, and column + i points at
    // the faulty item inside the word.
    const std::string &line = file.lines[(size_t)lineNumber - 1];
    def->derive = 0;
    def->ids.clear();
    if (word == "levels") {
        def->derive = 1;
        return 1;
    }
    if (word == "none")
        return 1;
    size_t i = 0;
    // In "0-4,9" the first comma is at 3, so the item "0-4" adds ids 0 to 4 and i becomes 4. No
    // comma follows, so comma becomes 5, the item "9" adds id 9, and i = 6 ends the loop. The test
    // is <= so that a trailing comma yields an empty item, which is refused, and does not pass
    // unnoticed.
    while (i <= word.size()) {
        size_t comma = word.find(',', i);
        if (comma == std::string::npos)
            comma = word.size();
        std::string item = word.substr(i, comma - i);
        size_t dash = item.find('-');
        std::string a = item.substr(0, dash);
        // A single id is treated as a range from itself to itself.
        std::string b = dash == std::string::npos ? a : item.substr(dash + 1);
        const SrcIntRule_t rule = {.low = 0, .high = MAX_STRUCTURE_ID};
        int64_t first = 0;
        int64_t last = 0;
        int statusA = SrcParseInt(a, rule, &first);
        int statusB = SrcParseInt(b, rule, &last);
        if (statusA == SRC_INT_NOT_A_NUMBER || statusB == SRC_INT_NOT_A_NUMBER) {
            errors->push_back(SrcFormatErrorAt(file.name, lineNumber, SrcColumnOf(line, column + i),
                                               "structures: expected \"levels\", \"none\" or structure ids and "
                                               "ranges such as 0-4,9 (not '" +
                                                   item + "')"));
            return 0;
        }
        // A reversed range such as 7-3 is refused here; the loop below would otherwise add nothing
        // and the mistake would go unseen.
        if (statusA != SRC_INT_OK || statusB != SRC_INT_OK || first > last) {
            errors->push_back(SrcFormatErrorAt(file.name, lineNumber, SrcColumnOf(line, column + i),
                                               "structures: '" + item + "' is not a range of structure ids 0 to " +
                                                   std::to_string(MAX_STRUCTURE_ID)));
            return 0;
        }
        for (int64_t id = first; id <= last; id++)
            def->ids.push_back((int)id);
        i = comma + 1;
    }
    return 1;
}

// Reads one start record per line: race, level, seven field levels, seven point counts and the
// structures word. These are fixed word positions, so a line with any other number of words, or
// with a quote, is refused as a whole.
int TechParseRaceTech(const SrcFile_t &file, std::vector<RaceTechDef_t> *records, std::vector<std::string> *errors)
{
    int ok = 1;
    // With the seven fields 0-6 this is 2 + 14 + 1 = 17; the structures list is one word and so
    // may hold no blanks.
    const size_t words = 2 + 2 * TECH_FIELD_COUNT + 1;
    for (size_t n = 0; n < file.lines.size(); n++) {
        const int lineNumber = (int)n + 1;
        _TechLine_t parts = _techSplit(file.lines[n]);
        if (parts.words.empty() && parts.quoteAt == std::string::npos)
            continue;
        if (parts.words.size() != words || parts.quoteAt != std::string::npos) {
            errors->push_back(SrcFormatError(file.name, lineNumber,
                                             "expected: race level, the levels of fields 0-6, the points of "
                                             "fields 0-6 and the structures (" +
                                                 std::to_string(words) + " words)"));
            ok = 0;
            continue;
        }
        RaceTechDef_t def{};
        def.file = file.name;
        def.line = lineNumber;
        long long race, level;
        // The level is only held to the minor races' range here. The limit that depends on the
        // kind of race is applied in TechBuildFiles, through RaceTechEntryIndex.
        int lineOk = _techNumber(file, lineNumber, parts, 0, "race", 0, RACE_MAX - 1, &race, errors) &&
                     _techNumber(file, lineNumber, parts, 1, "level", 0, RACETECH_MINOR_LEVELS - 1, &level, errors);
        // lineOk stops both loops at the first bad word, so a line gives at most one message.
        for (int f = 0; lineOk && f < TECH_FIELD_COUNT; f++) {
            long long v;
            lineOk = _techNumber(file, lineNumber, parts, 2 + (size_t)f, "field level", 0, TECH_MAX_LEVEL, &v, errors);
            def.levels[f] = (int)v;
        }
        for (int f = 0; lineOk && f < TECH_FIELD_COUNT; f++) {
            long long v;
            lineOk = _techNumber(file, lineNumber, parts, 2 + TECH_FIELD_COUNT + (size_t)f, "points", 0,
                                 0xFFFFFFFFll, &v, errors);
            def.points[f] = (uint32_t)v;
        }
        lineOk = lineOk && _techParseStructures(file, lineNumber, parts.wordAt[words - 1], parts.words[words - 1],
                                                &def, errors);
        if (!lineOk) {
            ok = 0;
            continue;
        }
        def.race = (int)race;
        def.level = (int)level;
        records->push_back(def);
    }
    return ok;
}

// ---------------------------------------------------------------------------
// The structure database being built

struct _TechEdifice_t {
    // Records are copied byte for byte from the file, so StructureDef_t must have the same layout
    // as a file record.
    std::vector<StructureDef_t> records;  // file order
    int byId[STRUCTURE_ID_COUNT];         // index into records, -1 for none
    // One bit per structure id for each empire. A set bit means that the empire keeps that
    // structure when a newer one replaces it.
    uint32_t keep[MAX_EMPIRES][STRUCTURE_SET_WORDS];
};

// Decodes the image and checks offsets against its size before reading through them. On failure
// *error says why and *out may be partly filled, so it must not be used.
static int _techReadEdifice(const std::vector<uint8_t> &image, _TechEdifice_t *out, std::string *error)
{
    const size_t size = image.size();
    const uint8_t *p = image.data();
    for (int id = 0; id < STRUCTURE_ID_COUNT; id++)
        out->byId[id] = -1;
    if (size < EDIF_RECORDS) {
        *error = "edifice.bst is too short for its header";
        return 0;
    }
    size_t count = 0;
    // The header holds one count per field; the records of all fields lie behind each other, so
    // the sum is the number of records.
    for (int f = 0; f < STRUCTURE_FIELD_COUNT; f++)
        count += LeRead16(p + EDIF_FIELD_COUNTS + 2 * f);
    if (EDIF_RECORDS + count * EDIF_RECORD_SIZE > size) {
        *error = "edifice.bst: its records run past the end of the file";
        return 0;
    }
    for (int e = 0; e < MAX_EMPIRES; e++)
        std::memcpy(out->keep[e], p + EDIF_KEEP_SETS + EDIF_KEEP_SET_SIZE * e, EDIF_KEEP_SET_SIZE);
    out->records.resize(count);
    for (size_t i = 0; i < count; i++)
        std::memcpy(&out->records[i], p + EDIF_RECORDS + EDIF_RECORD_SIZE * i, EDIF_RECORD_SIZE);
    uint32_t table = LeRead32(p + EDIF_ID_TABLE_OFFSET);
    // Widened to 64 bits, as a table offset near 4 GB would wrap in 32 bits and pass the test.
    if ((uint64_t)table + 4ull * STRUCTURE_ID_COUNT > size) {
        *error = "edifice.bst: its id table lies outside the file";
        return 0;
    }
    for (int id = 0; id < STRUCTURE_ID_COUNT; id++) {
        uint32_t at = LeRead32(p + table + 4 * id);
        // Offset 0 marks an id without a structure; byId keeps its -1.
        if (at == 0)
            continue;
        // The table stores byte offsets, which are turned back into record indexes. The first test
        // must come first: the subtraction is unsigned and would wrap for an offset below the
        // records.
        if (at < EDIF_RECORDS || (at - EDIF_RECORDS) % EDIF_RECORD_SIZE != 0 ||
            (at - EDIF_RECORDS) / EDIF_RECORD_SIZE >= count) {
            *error = "edifice.bst: the id table entry of structure " + std::to_string(id) + " names no record";
            return 0;
        }
        int index = (int)((at - EDIF_RECORDS) / EDIF_RECORD_SIZE);
        if (out->records[(size_t)index].id != id) {
            *error = "edifice.bst: the record of structure " + std::to_string(id) + " holds another id";
            return 0;
        }
        out->byId[id] = index;
    }
    return 1;
}

static int _techTestBit(const uint32_t *set, int n) { return (set[n / 32] >> (n % 32)) & 1u; }
static void _techSetBit(uint32_t *set, int n) { set[n / 32] |= 1u << (n % 32); }
static void _techClearBit(uint32_t *set, int n) { set[n / 32] &= ~(1u << (n % 32)); }

// Collects what a race knows at the given field levels, then removes what has been replaced.
// Removal is a second pass because file order does not matter: a replacement may stand before the
// structure it replaces, which would be set again if both were done in one pass.
static void _techDerive(const _TechEdifice_t &db, int race, const int levels[TECH_FIELD_COUNT],
                        uint32_t set[TECH_SET_WORDS])
{
    std::memset(set, 0, TECH_SET_WORDS * sizeof(uint32_t));
    std::vector<const StructureDef_t *> known;
    for (const StructureDef_t &def : db.records) {
        // The field test guards the index into levels, so it must stay in front of the level test.
        if (def.techField >= TECH_FIELD_COUNT || def.techLevel > levels[def.techField] || def.id > MAX_STRUCTURE_ID)
            continue;
        if (!RaceSetHas(&def.races, race))
            continue;
        // excludedEmpires has bits for empires only; the range test keeps the shift away from
        // minor races.
        if (race < MAX_EMPIRES && ((def.excludedEmpires >> race) & 1))
            continue;
        _techSetBit(set, def.id);
        known.push_back(&def);
    }
    for (const StructureDef_t *def : known) {
        int replaced = def->replaces;
        if (replaced < 0 || replaced > MAX_STRUCTURE_ID)
            continue;
        if (race < MAX_EMPIRES) {
            // Down the chain while the empire keeps what it reaches; a guard
            // against a chain that loops.
            for (int steps = 0; replaced >= 0 && replaced <= MAX_STRUCTURE_ID &&
                                _techTestBit(db.keep[race], replaced) && steps < STRUCTURE_ID_COUNT;
                 steps++) {
                // A kept id without a record ends the chain, and then nothing is cleared for this
                // structure.
                int at = db.byId[replaced];
                replaced = at >= 0 ? db.records[(size_t)at].replaces : STRUCTURE_ID_NONE;
            }
            if (replaced < 0 || replaced > MAX_STRUCTURE_ID)
                continue;
        }
        _techClearBit(set, replaced);
    }
}

// Gives callers outside the build the same rule that derived start records use. The image is
// decoded anew in each call, and set is left untouched when that fails.
int TechDeriveStructureSet(const std::vector<uint8_t> &edifice, int race, const int levels[TECH_FIELD_COUNT],
                           uint32_t set[TECH_SET_WORDS], std::string *error)
{
    _TechEdifice_t db;
    if (!_techReadEdifice(edifice, &db, error))
        return 0;
    _techDerive(db, race, levels, set);
    return 1;
}

// ---------------------------------------------------------------------------
// Checks and output

static bool _techIsStem(const std::string &stem)
{
    // One byte of the field is reserved for the terminating zero; the same holds for the name
    // limits in TechBuildFiles.
    if (stem.empty() || stem.size() > TECH_PICTURE_STEM_SIZE - 1)
        return false;
    for (char c : stem)
        if (!SrcIsNameChar(c))
            return false;
    return true;
}

static std::string _techRaceText(int race, int level)
{
    return (race < RACE_MINOR_FIRST ? "empire " : "minor race ") + std::to_string(race) + " at level " +
           std::to_string(level);
}

// Checks everything first and writes afterwards. Faults are collected and do not stop the checks,
// except for an unreadable structure database, which later checks need. *members is touched only
// at the very end, so a failed build adds nothing to it. With edifice NULL the checks against
// structures are left out and derived records are refused.
int TechBuildFiles(const std::vector<TechDef_t> &techs, const std::vector<TechFieldDef_t> &fields,
                   const std::vector<RaceTechDef_t> &records, const std::vector<uint8_t> *edifice,
                   std::vector<ResMember_t> *members, std::vector<std::string> *errors)
{
    int ok = 1;
    // Goes through this lambda so that reporting a fault and failing the build cannot come apart.
    auto fail = [&](const std::string &file, int line, const std::string &message) {
        errors->push_back(SrcFormatError(file, line, message));
        ok = 0;
    };

    _TechEdifice_t db;
    const bool haveDb = edifice != NULL;
    if (haveDb) {
        std::string why;
        if (!_techReadEdifice(*edifice, &db, &why)) {
            fail("edifice.bst", 0, "the structure database cannot be read: " + why);
            return 0;
        }
    }

    // The technologies: one per field and level.
    const std::string treeFile = techs.empty() ? std::string(TECH_TREE_SOURCE) : techs[0].file;
    // Points into techs, which does not change during the build. An entry still NULL after the
    // loop is a missing technology.
    const TechDef_t *byIndex[TECH_RECORD_COUNT] = {};
    std::vector<std::pair<std::string, const TechDef_t *>> upperNames;
    for (const TechDef_t &t : techs) {
        if (t.index < 0 || t.index >= TECH_RECORD_COUNT || t.field < 0 || t.field >= TECH_FIELD_COUNT ||
            t.level < 0 || t.level > TECH_MAX_LEVEL) {
            fail(t.file, t.line, "index, field or level out of range");
            continue;
        }
        // The position is fixed by field and level: field 2, level 3 must be index 2 x 11 + 3 =
        // 25. The checks below rely on it when they step from one level to the next by adding 1.
        if (t.index != t.field * TECH_LEVEL_COUNT + t.level) {
            fail(t.file, t.line,
                 "technology " + std::to_string(t.index) + " must have index field x 11 + level = " +
                     std::to_string(t.field * TECH_LEVEL_COUNT + t.level));
            continue;
        }
        if (byIndex[t.index] != NULL) {
            fail(t.file, t.line,
                 "technology " + std::to_string(t.index) + " is defined twice (first at line " +
                     std::to_string(byIndex[t.index]->line) + ")");
            continue;
        }
        // Entered before the name and picture are checked, so a bad name is not reported as a
        // missing technology as well.
        byIndex[t.index] = &t;
        if (t.name.empty() || t.name.size() > TECH_NAME_SIZE - 1)
            fail(t.file, t.line, "the name must be 1 to " + std::to_string(TECH_NAME_SIZE - 1) + " characters");
        if (!_techIsStem(t.picture))
            fail(t.file, t.line,
                 "the picture stem '" + t.picture + "' must be 1 to " + std::to_string(TECH_PICTURE_STEM_SIZE - 1) +
                     " lower-case letters, digits or underscores");
        if (t.description.empty())
            fail(t.file, t.line, "technology " + std::to_string(t.index) + " has no description");
        const std::string upper = SrcUpper(t.name);
        for (const auto &u : upperNames)
            if (u.first == upper)
                fail(t.file, t.line,
                     "the name \"" + t.name + "\" is the name of technology " + std::to_string(u.second->index) +
                         " (line " + std::to_string(u.second->line) + ") when upper-cased");
        upperNames.push_back({upper, &t});
        if (haveDb)
            for (const StructureDef_t &s : db.records) {
                // The name may fill its array without a terminating zero, so its length is bounded
                // by the array.
                std::string sname(s.name, strnlen(s.name, sizeof(s.name)));
                if (SrcUpper(sname) == upper)
                    fail(t.file, t.line,
                         "the name \"" + t.name + "\" is also the name of structure " + std::to_string(s.id) +
                             ": the name hash tells them apart by name alone");
            }
    }
    // Guards the cost checks, here and for the start records, which follow byIndex without testing
    // for NULL.
    bool treeComplete = true;
    for (int i = 0; i < TECH_RECORD_COUNT; i++)
        if (byIndex[i] == NULL) {
            treeComplete = false;
            fail(treeFile, 0,
                 "technology " + std::to_string(i) + " (field " + std::to_string(i / TECH_LEVEL_COUNT) + ", level " +
                     std::to_string(i % TECH_LEVEL_COUNT) + ") is missing");
        }
    if (treeComplete)
        for (int i = 0; i < TECH_RECORD_COUNT; i++)
            if (i % TECH_LEVEL_COUNT > 0 && byIndex[i]->cost <= byIndex[i - 1]->cost)
                fail(byIndex[i]->file, byIndex[i]->line,
                     "the cost " + std::to_string(byIndex[i]->cost) + " of level " +
                         std::to_string(i % TECH_LEVEL_COUNT) + " must be above the cost " +
                         std::to_string(byIndex[i - 1]->cost) + " of the level below");

    // The field names.
    const std::string fieldFile = fields.empty() ? std::string(TECH_FIELD_SOURCE) : fields[0].file;
    // Has room for any one-byte id. Only the ids of the tech fields must be named; further ids are
    // allowed and are written out too.
    const TechFieldDef_t *byId[256] = {};
    for (const TechFieldDef_t &f : fields) {
        if (f.id < 0 || f.id > 255) {
            fail(f.file, f.line, "the id must be 0 to 255");
            continue;
        }
        if (byId[f.id] != NULL) {
            fail(f.file, f.line,
                 "id " + std::to_string(f.id) + " is named twice (first at line " + std::to_string(byId[f.id]->line) +
                     ")");
            continue;
        }
        byId[f.id] = &f;
        if (f.name.empty() || f.name.size() > TECH_FIELD_NAME_SIZE - 1)
            fail(f.file, f.line, "the name must be 1 to " + std::to_string(TECH_FIELD_NAME_SIZE - 1) + " characters");
    }
    for (int id = 0; id < TECH_FIELD_COUNT; id++)
        if (byId[id] == NULL)
            fail(fieldFile, 0, "tech field " + std::to_string(id) + " has no name");

    // The start records.
    const std::string raceFile = records.empty() ? std::string(RACETECH_SOURCE) : records[0].file;
    const RaceTechDef_t *byEntry[RACETECH_ENTRY_COUNT] = {};
    bool deriveRefused = false;  // said once, not for every line
    for (const RaceTechDef_t &r : records) {
        // Maps race and level to the position in the output table; a negative result means that
        // this race has no such level.
        int entry = RaceTechEntryIndex(r.race, r.level);
        if (entry < 0) {
            fail(r.file, r.line,
                 r.race < RACE_MINOR_FIRST
                     ? "an empire's civilisation level is 0 to " + std::to_string(RACETECH_EMPIRE_LEVELS - 1)
                     : "a minor race's level is 0 to " + std::to_string(RACETECH_MINOR_LEVELS - 1));
            continue;
        }
        if (byEntry[entry] != NULL) {
            fail(r.file, r.line,
                 _techRaceText(r.race, r.level) + " is given twice (first at line " +
                     std::to_string(byEntry[entry]->line) + ")");
            continue;
        }
        byEntry[entry] = &r;
        // The combined field may not be ahead of any field it builds on. With levels 3, 2, 4, 2,
        // 5, 3 in fields 0-5 the lowest is 2, so a combined level of 3 is refused.
        int lowest = TECH_MAX_LEVEL;
        for (int f = 0; f < TECH_POINT_FIELD_COUNT; f++)
            lowest = r.levels[f] < lowest ? r.levels[f] : lowest;
        if (r.levels[TECH_COMBINED_FIELD] > lowest)
            fail(r.file, r.line,
                 "the combined field's level " + std::to_string(r.levels[TECH_COMBINED_FIELD]) +
                     " is above the lowest level of fields 0-5 (" + std::to_string(lowest) + ")");
        if (treeComplete)
            for (int f = 0; f < TECH_FIELD_COUNT; f++)
                if (r.levels[f] < TECH_MAX_LEVEL &&
                    r.points[f] >= byIndex[f * TECH_LEVEL_COUNT + r.levels[f] + 1]->cost)
                    fail(r.file, r.line,
                         "the points " + std::to_string(r.points[f]) + " of field " + std::to_string(f) +
                             " reach the cost of its next level (" +
                             std::to_string(byIndex[f * TECH_LEVEL_COUNT + r.levels[f] + 1]->cost) + ")");
        if (r.derive && !haveDb && !deriveRefused) {
            fail(r.file, r.line,
                 "\"levels\" takes the structures from the structure database, and none is built (data/structures)");
            deriveRefused = true;
        }
        if (haveDb)
            for (int id : r.ids)
                if (db.byId[id] < 0)
                    fail(r.file, r.line, "structure " + std::to_string(id) + " does not exist");
    }
    // Runs over the table and not over the records, so that gaps show. Race and level of a gap are
    // worked back from the entry number: the empires come first, then the minor races.
    for (int e = 0; e < RACETECH_ENTRY_COUNT; e++) {
        const RaceTechDef_t *r = byEntry[e];
        if (r == NULL) {
            int race = e < RACETECH_MINOR_BASE ? e / RACETECH_EMPIRE_LEVELS
                                               : RACE_MINOR_FIRST + (e - RACETECH_MINOR_BASE) / RACETECH_MINOR_LEVELS;
            int level = e < RACETECH_MINOR_BASE ? e % RACETECH_EMPIRE_LEVELS
                                                : (e - RACETECH_MINOR_BASE) % RACETECH_MINOR_LEVELS;
            fail(raceFile, 0, "the start record of " + _techRaceText(race, level) + " is missing");
            continue;
        }
        if (r->level == 0)
            continue;
        // Levels of one race are neighbours in the table, so with a level above 0 the entry before
        // is the same race one level lower.
        const RaceTechDef_t *below = byEntry[e - 1];
        if (below == NULL)
            continue;
        for (int f = 0; f < TECH_FIELD_COUNT; f++)
            if (r->levels[f] < below->levels[f])
                fail(r->file, r->line,
                     "field " + std::to_string(f) + " is lower (" + std::to_string(r->levels[f]) + ") than at level " +
                         std::to_string(r->level - 1) + " (" + std::to_string(below->levels[f]) + ")");
    }
    // Past this point each slot of byIndex and byEntry is filled and the names fit their fields;
    // the code below relies on that and does not test again.
    if (!ok)
        return 0;

    // "techtree.tec" and "techdesc.tec".
    std::vector<uint8_t> tree(TECH_RECORD_COUNT * sizeof(TechTreeRecord_t), 0);
    std::vector<uint8_t> desc;
    for (int i = 0; i < TECH_RECORD_COUNT; i++) {
        const TechDef_t &t = *byIndex[i];
        TechTreeRecord_t rec;
        // Clears the whole record, so the names copied without a terminator end in zeros and no
        // stray bytes reach the file.
        std::memset(&rec, 0, sizeof(rec));
        std::memcpy(rec.name, t.name.data(), t.name.size());
        rec.index = (int16_t)t.index;
        std::memcpy(rec.pictureStem, t.picture.data(), t.picture.size());
        rec.techField = (uint8_t)t.field;
        rec.techLevel = (uint8_t)t.level;
        rec.cost = t.cost;
        rec.description = 0;
        // Taken before the text is appended. A first description of 5 bytes plus its zero puts the
        // second at offset 6.
        rec.descOffset = (uint32_t)desc.size();
        desc.insert(desc.end(), t.description.begin(), t.description.end());
        desc.push_back(0);
        std::memcpy(tree.data() + (size_t)i * sizeof(rec), &rec, sizeof(rec));
    }

    // "tecfield.tec", in source order.
    std::vector<uint8_t> fieldImage(TECH_FIELD_COUNT_SIZE, 0);
    // Ids are unique and at most 255, so there are no more than 256 fields and the count fits in
    // 16 bits.
    LeWrite16(fieldImage.data(), (uint16_t)fields.size());
    for (const TechFieldDef_t &f : fields) {
        TechField_t rec;
        std::memset(&rec, 0, sizeof(rec));
        std::memcpy(rec.name, f.name.data(), f.name.size());
        rec.id = (uint8_t)f.id;
        const uint8_t *bytes = (const uint8_t *)&rec;
        fieldImage.insert(fieldImage.end(), bytes, bytes + sizeof(rec));
    }

    // "racetech.tec": the table, then the records in entry order.
    std::vector<uint8_t> race(RACETECH_TABLE_SIZE + RACETECH_ENTRY_COUNT * GResearchRecordTable.fileSize, 0);
    for (int e = 0; e < RACETECH_ENTRY_COUNT; e++) {
        const RaceTechDef_t &r = *byEntry[e];
        ResearchRecord_t rec = {};
        rec.raceId = (uint16_t)r.race;
        for (int f = 0; f < TECH_FIELD_COUNT; f++) {
            rec.fields[f].level = (uint16_t)r.levels[f];
            rec.fields[f].points = r.points[f];
        }
        // db is filled whenever a record is derived, since a derived record without a database has
        // already failed the build. Listing an id twice only sets the same bit again.
        if (r.derive)
            _techDerive(db, r.race, r.levels, rec.structures);
        else
            for (int id : r.ids)
                _techSetBit(rec.structures, id);
        // The table holds offsets from the start of the file. Records have a fixed size, so entry
        // e lies e records behind the table.
        const uint32_t at = (uint32_t)(RACETECH_TABLE_SIZE + (size_t)e * GResearchRecordTable.fileSize);
        LeWrite32(race.data() + 4 * e, at);
        FieldTableEncode(&GResearchRecordTable, &rec, race.data() + at);
    }

    members->push_back(ResMember_t{"techtree.tec", tree});
    members->push_back(ResMember_t{"techdesc.tec", desc});
    members->push_back(ResMember_t{"tecfield.tec", fieldImage});
    members->push_back(ResMember_t{"racetech.tec", race});
    return 1;
}

// Any "edifice.bst" must already be in *members when this is called; without it, "levels" in the
// start records is refused.
int TechCompileFolder(const std::string &folder, const std::string &displayFolder,
                      std::vector<ResMember_t> *members, std::vector<std::string> *errors)
{
    int ok = 1;
    SrcFile_t treeSource, fieldSource, raceSource;
    std::vector<TechDef_t> techs;
    std::vector<TechFieldDef_t> fields;
    std::vector<RaceTechDef_t> records;
    const fs::path dir(folder);
    // Reading and parsing are chained so that an unread file is not parsed, but the three sources
    // are handled separately: a fault in one does not hide those in the others.
    if (!SrcFileRead((dir / TECH_TREE_SOURCE).string(), displayFolder + "/" + TECH_TREE_SOURCE, &treeSource,
                     errors) ||
        !TechParseTree(treeSource, &techs, errors))
        ok = 0;
    if (!SrcFileRead((dir / TECH_FIELD_SOURCE).string(), displayFolder + "/" + TECH_FIELD_SOURCE, &fieldSource,
                     errors) ||
        !TechParseFields(fieldSource, &fields, errors))
        ok = 0;
    if (!SrcFileRead((dir / RACETECH_SOURCE).string(), displayFolder + "/" + RACETECH_SOURCE, &raceSource, errors) ||
        !TechParseRaceTech(raceSource, &records, errors))
        ok = 0;
    // Anything else in the folder is a mistake (a misnamed source).
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::string name = it->path().filename().string();
        // Hidden files and names ending in '~' are passed over and do not count as misnamed
        // sources.
        if (name.empty() || name[0] == '.' || name.back() == '~')
            continue;
        if (name != TECH_TREE_SOURCE && name != TECH_FIELD_SOURCE && name != RACETECH_SOURCE) {
            errors->push_back(SrcFormatError(displayFolder + "/" + name, 0,
                                             "not a technology source (the folder holds " TECH_TREE_SOURCE
                                             ", " TECH_FIELD_SOURCE " and " RACETECH_SOURCE ")"));
            ok = 0;
        }
    }
    // The checks across definitions need complete lists; after a refused line they would also
    // report its entry as missing.
    if (!ok)
        return 0;
    const std::vector<uint8_t> *edifice = NULL;
    for (const ResMember_t &m : *members)
        if (m.name == "edifice.bst")
            edifice = &m.data;
    // The members may grow: work on a copy of the structure database.
    std::vector<uint8_t> edificeCopy;
    if (edifice != NULL)
        edificeCopy = *edifice;
    // From here edifice only tells whether a database was found; the build reads the copy.
    return TechBuildFiles(techs, fields, records, edifice != NULL ? &edificeCopy : NULL, members, errors);
}
