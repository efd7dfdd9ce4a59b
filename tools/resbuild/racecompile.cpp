/*
 * Turns the texts of data/races into binary members for the resource archive, collecting messages
 * instead of stopping at the first fault. RaceCompileFolder reads the sources, has
 * RaceCompileTexts build the race records, descriptions and province counts, then hands the
 * finished record image to RaceCompileHomeWorthText, which needs it to check names. Each parser
 * remembers the line on which an id or level was first seen, which serves both to refuse repeats
 * and to find gaps at the end. Images are built only after the checks on their sources have
 * passed, so the building code uses ids as indexes without testing them again.
 */
#include "tools/resbuild/racecompile.h"

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "platform/os/osbytes.h"
#include "source/game/raceset.h"
#include "source/universe/placement.h"
#include "source/util/fieldtab.h"
#include "tools/resbuild/srctext.h"

namespace {

// The columns of the race table, in this order.
const char *const _raceColumns[] = {
    "id",       "name",     "picture",  "homePlanetKey", "startPopulation", "habitFactor",
    "moraleK",  "moraleV",  "moraleP",  "moraleD",       "moraleS",         "hasShips",
    "baseMorale", "researchBase", "researchIncrement", "combatFactor",
};
// Both the header check and the cell count of a row follow this number, but _raceParseTable picks
// its cells by fixed index. A column added or moved in the list therefore needs the same change in
// the indexes there.
const int _raceColumnCount = (int)(sizeof(_raceColumns) / sizeof(_raceColumns[0]));

// One accepted row of the race table. The id is kept beside the definition because it decides the
// record's slot in the image, and the line lets checks across rows point back to the source.
struct RaceRow_t {
    // The zeroed start matters: name and picture are copied in without a terminator, and the zeros
    // left behind them end the strings.
    RaceDef_t def = {};
    int id = -1;
    int line = 0;
};

// The test runs on the trimmed line, so an indented "#" line is a comment too. A "#" further along
// a line with content does not make it one.
bool _raceIsContent(const std::string &line)
{
    std::string t = SrcTrim(line);
    return !t.empty() && t[0] != '#';
}

// A whole number of the cell in [low, high], or 0 with a message.
int _raceInt(const SrcFile_t &file, int line, const char *column, const std::string &cell, long low, long high,
             long *out, std::vector<std::string> *errors)
{
    const SrcIntRule_t rule = {.low = low, .high = high, .sign = SRC_SIGN_ANY, .flags = SRC_INT_C_SPACE};
    int64_t v = 0;
    int status = SrcParseInt(cell, rule, &v);
    // These two outcomes share one message; whatever else is not SRC_INT_OK is reported as out of
    // range. *out is written only on success, so after a 0 the caller's variable still holds its
    // former value.
    if (status == SRC_INT_NOT_A_NUMBER || status == SRC_INT_TOO_BIG) {
        errors->push_back(SrcFormatError(file.name, line, std::string(column) + ": '" + cell + "' is not a whole number"));
        return 0;
    }
    if (status != SRC_INT_OK) {
        errors->push_back(SrcFormatError(file.name, line,
                                         std::string(column) + ": " + cell + " is out of range (" +
                                             std::to_string(low) + " to " + std::to_string(high) + ")"));
        return 0;
    }
    *out = (long)v;
    return 1;
}

// A real number of the cell in [low, high], or 0 with a message. The whole cell must be used up by
// strtod, so "1.5x" is refused. The range is tested on the double before narrowing to float, so a
// cell "0.1" equals the literal limit 0.1 and passes.
int _raceReal(const SrcFile_t &file, int line, const char *column, const std::string &cell, double low,
              double high, float *out, std::vector<std::string> *errors)
{
    char *end = nullptr;
    errno = 0;
    double v = cell.empty() ? 0.0 : std::strtod(cell.c_str(), &end);
    // An empty cell never reaches strtod, which is why end may still be null here. errno catches
    // figures a double can't hold, and v == v is false only for NaN, which would otherwise slip
    // through both range comparisons below.
    if (cell.empty() || errno != 0 || end == nullptr || *end != '\0' || !(v == v)) {
        errors->push_back(SrcFormatError(file.name, line, std::string(column) + ": '" + cell + "' is not a number"));
        return 0;
    }
    if (v < low || v > high) {
        std::ostringstream range;
        range << low << " to " << high;
        errors->push_back(SrcFormatError(file.name, line,
                                         std::string(column) + ": " + cell + " is out of range (" + range.str() + ")"));
        return 0;
    }
    *out = (float)v;
    return 1;
}

// Where the text of the second cell of a line begins.
size_t _raceSecondCell(const std::string &line)
{
    // Searches the raw line because SrcConvertText wants positions in it, not a split cell. For
    // "7, Abc" the comma is at 1, the blank at 2 is skipped and the result is 3; with the cell's
    // size 3 the name spans 3 to 6. Without a comma the result is the line's end.
    size_t at = line.find(',');
    at = at == std::string::npos ? line.size() : at + 1;
    while (at < line.size() && SrcIsBlank(line[at]))
        at++;
    return at;
}

// Reads the header, then one row per line of content. A faulty row is reported and left out while
// reading goes on, so *rows holds only rows whose cells all passed, even when the result is 0.
int _raceParseTable(const SrcFile_t &file, std::vector<RaceRow_t> *rows, std::vector<std::string> *errors)
{
    int ok = 1;
    bool header = false;
    for (size_t n = 0; n < file.lines.size(); n++) {
        const std::string &text = file.lines[n];
        int line = (int)n + 1;
        if (!_raceIsContent(text))
            continue;
        std::vector<std::string> cells = SrcSplitCells(text, ',');
        if (!header) {
            header = true;
            // The size is compared first so that the loop can't index past the cells of a short
            // header.
            bool same = (int)cells.size() == _raceColumnCount;
            for (int c = 0; same && c < _raceColumnCount; c++)
                same = cells[(size_t)c] == _raceColumns[c];
            if (!same) {
                std::string expected;
                for (int c = 0; c < _raceColumnCount; c++)
                    expected += std::string(c ? "," : "") + _raceColumns[c];
                errors->push_back(SrcFormatError(file.name, line, "the header must be: " + expected));
                // With unknown columns every row below would give misleading messages, so a wrong
                // header ends the table at once.
                return 0;
            }
            continue;
        }
        if ((int)cells.size() != _raceColumnCount) {
            errors->push_back(SrcFormatError(file.name, line,
                                             std::to_string(cells.size()) + " cells; a row has " +
                                                 std::to_string(_raceColumnCount)));
            ok = 0;
            continue;
        }
        RaceRow_t row;
        row.line = line;
        long v = 0;
        int rowOk = 1;
        if (_raceInt(file, line, "id", cells[0], 0, RACE_MAX - 1, &v, errors))
            row.id = (int)v;
        else
            rowOk = 0;
        // The name, in the code page, within the record's field.
        std::string name;
        if (cells[1].empty()) {
            errors->push_back(SrcFormatError(file.name, line, "name: empty"));
            rowOk = 0;
        } else if (!SrcConvertText(file, line, _raceSecondCell(text), _raceSecondCell(text) + cells[1].size(), &name,
                                   errors)) {
            rowOk = 0;
        } else if (name.size() > RACE_NAME_SIZE - 1) {
            errors->push_back(SrcFormatError(file.name, line,
                                             "name: '" + cells[1] + "' is longer than " +
                                                 std::to_string(RACE_NAME_SIZE - 1) + " bytes"));
            rowOk = 0;
        } else {
            std::memcpy(row.def.name, name.data(), name.size());
        }
        const std::string &picture = cells[2];
        // One byte of the field is kept back for the terminating zero, as with the name.
        bool pictureOk = !picture.empty() && picture.size() <= RACE_PICTURE_SIZE - 1;
        for (char c : picture)
            pictureOk = pictureOk && SrcIsNameChar(c);
        if (!pictureOk) {
            errors->push_back(SrcFormatError(file.name, line,
                                             "picture: '" + picture + "' must be 1 to " +
                                                 std::to_string(RACE_PICTURE_SIZE - 1) +
                                                 " lower-case letters, digits or underscores"));
            rowOk = 0;
        } else {
            std::memcpy(row.def.pictureName, picture.data(), picture.size());
        }
        // "&=" calls the check whatever rowOk already is, so one pass reports each faulty cell of
        // the row. After a failed check v is stale and still gets stored, which does no harm
        // because such a row is never added to *rows.
        rowOk &= _raceInt(file, line, "homePlanetKey", cells[3], 0, RACE_MAX - 1, &v, errors);
        row.def.homePlanetKey = (int16_t)v;
        rowOk &= _raceInt(file, line, "startPopulation", cells[4], 10, 1000, &v, errors);
        row.def.startPopulation = (uint16_t)v;
        rowOk &= _raceReal(file, line, "habitFactor", cells[5], 0.1, 4.0, &row.def.habitFactor, errors);
        // The morale columns start at index 6, one per empire: e = 0 reads moraleK and e = 4 reads
        // moraleS at 10. hasShips at 11 follows directly, so the fixed indexes hold only while
        // MAX_EMPIRES is 5.
        for (int e = 0; e < MAX_EMPIRES; e++) {
            // The upper limit of 127 is the largest value an int8_t holds, so the cast below can't
            // change the figure.
            rowOk &= _raceInt(file, line, _raceColumns[6 + e], cells[(size_t)(6 + e)], 1, 127, &v, errors);
            row.def.moraleAdjust[e] = (int8_t)v;
        }
        rowOk &= _raceInt(file, line, "hasShips", cells[11], 0, 1, &v, errors);
        row.def.hasShips = (uint16_t)v;
        rowOk &= _raceInt(file, line, "baseMorale", cells[12], 1, 200, &v, errors);
        row.def.baseMorale = (int32_t)v;
        rowOk &= _raceInt(file, line, "researchBase", cells[13], 0, 100, &v, errors);
        row.def.researchBase = (int16_t)v;
        rowOk &= _raceInt(file, line, "researchIncrement", cells[14], 0, 100, &v, errors);
        row.def.researchIncrement = (int16_t)v;
        rowOk &= _raceReal(file, line, "combatFactor", cells[15], 0.1, 5.0, &row.def.combatFactor, errors);
        // _raceCheckTable indexes its tables by id and home-planet key without testing them; it
        // may do so because rows with either out of range stop here.
        if (rowOk)
            rows->push_back(row);
        ok &= rowOk;
    }
    if (!header) {
        errors->push_back(SrcFormatError(file.name, 0, "empty: the header and 35 races are missing"));
        return 0;
    }
    return ok;
}

// Checks across the rows of the table.
int _raceCheckTable(const SrcFile_t &file, const std::vector<RaceRow_t> &rows, std::vector<std::string> *errors)
{
    int ok = 1;
    // 0 stands for "not seen yet", which works because source lines are counted from 1.
    std::vector<int> lineOfId(RACE_MAX, 0), lineOfKey(RACE_MAX, 0);
    std::vector<std::pair<std::string, int>> names;
    for (const RaceRow_t &row : rows) {
        if (lineOfId[(size_t)row.id] != 0) {
            errors->push_back(SrcFormatError(file.name, row.line,
                                             "race " + std::to_string(row.id) + " again (first on line " +
                                                 std::to_string(lineOfId[(size_t)row.id]) + ")"));
            ok = 0;
        } else {
            lineOfId[(size_t)row.id] = row.line;
        }
        int key = row.def.homePlanetKey;
        // Keys lie in 0 to RACE_MAX - 1, just as ids do. Once RACE_MAX rows pass without a repeat,
        // each key is therefore used exactly once.
        if (lineOfKey[(size_t)key] != 0) {
            errors->push_back(SrcFormatError(file.name, row.line,
                                             "homePlanetKey " + std::to_string(key) +
                                                 " is another race's home planet (line " +
                                                 std::to_string(lineOfKey[(size_t)key]) + ")"));
            ok = 0;
        } else {
            lineOfKey[(size_t)key] = row.line;
        }
        // Names are compared upper-cased, so two that differ only in case clash. Each row's name
        // is added to the list even after a clash, so a third use is reported against both earlier
        // lines.
        std::string upper = SrcUpper(row.def.name);
        for (const auto &other : names) {
            if (other.first == upper) {
                errors->push_back(SrcFormatError(file.name, row.line,
                                                 std::string("name '") + row.def.name +
                                                     "' is already used on line " + std::to_string(other.second)));
                ok = 0;
            }
        }
        names.push_back({upper, row.line});
        bool empire = row.id < MAX_EMPIRES;
        // The two research rules mirror each other: an empire, with an id below MAX_EMPIRES, must
        // have 0 for both values, while a minor race needs a researchBase of at least 1. Its
        // researchIncrement may be 0.
        if (empire && (row.def.researchBase != 0 || row.def.researchIncrement != 0)) {
            errors->push_back(SrcFormatError(file.name, row.line,
                                             "an empire has no research values of its own: researchBase and "
                                             "researchIncrement must be 0"));
            ok = 0;
        }
        if (!empire && row.def.researchBase == 0) {
            errors->push_back(SrcFormatError(file.name, row.line,
                                             "researchBase: a minor race must have one (1 to 100)"));
            ok = 0;
        }
    }
    // RACE_MAX rows with no repeated id can't leave a gap, so the search is skipped then. With 35
    // rows where id 7 stands twice and 9 is absent, the repeat has cleared ok and the search still
    // names 9. An id whose row was refused while parsing is listed as missing as well.
    if ((int)rows.size() != RACE_MAX || !ok) {
        std::string missing;
        for (int id = 0; id < RACE_MAX; id++)
            if (lineOfId[(size_t)id] == 0)
                missing += (missing.empty() ? "" : ", ") + std::to_string(id);
        if (!missing.empty()) {
            errors->push_back(SrcFormatError(file.name, 0,
                                             std::to_string(rows.size()) + " races; the game has exactly " +
                                                 std::to_string(RACE_MAX) + " (ids 0 to 34), missing: " + missing));
            ok = 0;
        }
    }
    return ok;
}

// "<id>: text" entries, continued by indented lines, ended by a blank line.
int _raceParseDescriptions(const SrcFile_t &file, std::vector<std::string> *texts, std::vector<std::string> *errors)
{
    // current is the race whose entry is open, or -1 when none is. It decides where an indented
    // line goes, and each fault that leaves no valid entry must reset it so that later text isn't
    // added to the wrong race.
    int ok = 1;
    texts->assign(RACE_MAX, std::string());
    std::vector<int> lineOfId(RACE_MAX, 0);
    int current = -1;
    for (size_t n = 0; n < file.lines.size(); n++) {
        const std::string &text = file.lines[n];
        int line = (int)n + 1;
        std::string trimmed = SrcTrim(text);
        // A comment line closes the entry just as a blank one does; an indented line after it is
        // reported as having no entry.
        if (trimmed.empty() || trimmed[0] == '#') {
            current = -1;
            continue;
        }
        size_t begin = 0;
        // text[0] exists because the trimmed line wasn't empty. The indent is dropped and the part
        // joined with one space, so "3: One" followed by an indented "two" gives "One two".
        if (SrcIsBlank(text[0])) {
            if (current < 0) {
                errors->push_back(SrcFormatError(file.name, line, "a continued line without an entry before it"));
                ok = 0;
                continue;
            }
            while (begin < text.size() && SrcIsBlank(text[begin]))
                begin++;
            std::string part;
            if (!SrcConvertText(file, line, begin, text.size(), &part, errors)) {
                ok = 0;
                continue;
            }
            (*texts)[(size_t)current] += " " + part;
            continue;
        }
        size_t colon = text.find(':');
        long id = -1;
        // Without a colon the id is never parsed, so that case needs its own message below. In the
        // other case _raceInt has already reported the bad id.
        if (colon == std::string::npos ||
            !_raceInt(file, line, "description id", SrcTrim(text.substr(0, colon)), 0, RACE_MAX - 1, &id, errors)) {
            if (colon == std::string::npos)
                errors->push_back(SrcFormatError(file.name, line, "an entry begins with '<race id>: '"));
            ok = 0;
            current = -1;
            continue;
        }
        if (lineOfId[(size_t)id] != 0) {
            errors->push_back(SrcFormatError(file.name, line,
                                             "race " + std::to_string(id) + " has a description already (line " +
                                                 std::to_string(lineOfId[(size_t)id]) + ")"));
            ok = 0;
            current = -1;
            continue;
        }
        // The line and the open entry are set before the conversion. If the text fails to convert,
        // indented lines below still belong to this race and don't cause a second kind of
        // complaint.
        lineOfId[(size_t)id] = line;
        current = (int)id;
        begin = colon + 1;
        while (begin < text.size() && SrcIsBlank(text[begin]))
            begin++;
        std::string part;
        if (!SrcConvertText(file, line, begin, text.size(), &part, errors)) {
            ok = 0;
            continue;
        }
        (*texts)[(size_t)current] = part;
    }
    for (int id = 0; id < RACE_MAX; id++) {
        const std::string &t = (*texts)[(size_t)id];
        if (lineOfId[(size_t)id] == 0 || t.empty()) {
            errors->push_back(SrcFormatError(file.name, lineOfId[(size_t)id],
                                             "race " + std::to_string(id) + " has no description"));
            ok = 0;
        } else if (t.size() > RACECOMPILE_DESC_MAX) {
            errors->push_back(SrcFormatError(file.name, lineOfId[(size_t)id],
                                             "the description of race " + std::to_string(id) + " has " +
                                                 std::to_string(t.size()) + " bytes; at most " +
                                                 std::to_string(RACECOMPILE_DESC_MAX)));
            ok = 0;
        }
    }
    return ok;
}

// Fills counts by level from "level,provinces" rows, which may come in any order. An entry is
// written only for an accepted row, so counts is complete only when the result is 1.
int _raceParseProvinces(const SrcFile_t &file, int32_t counts[PLACE_CIV_LEVELS], std::vector<std::string> *errors)
{
    int ok = 1;
    bool header = false;
    std::vector<int> lineOfLevel(PLACE_CIV_LEVELS, 0);
    for (size_t n = 0; n < file.lines.size(); n++) {
        const std::string &text = file.lines[n];
        int line = (int)n + 1;
        if (!_raceIsContent(text))
            continue;
        std::vector<std::string> cells = SrcSplitCells(text, ',');
        if (!header) {
            header = true;
            if (cells.size() != 2 || cells[0] != "level" || cells[1] != "provinces") {
                errors->push_back(SrcFormatError(file.name, line, "the header must be: level,provinces"));
                return 0;
            }
            continue;
        }
        if (cells.size() != 2) {
            errors->push_back(SrcFormatError(file.name, line, "a row is level,provinces"));
            ok = 0;
            continue;
        }
        long level = 0, provinces = 0;
        if (!_raceInt(file, line, "level", cells[0], 0, PLACE_CIV_LEVELS - 1, &level, errors) ||
            !_raceInt(file, line, "provinces", cells[1], 0, RACECOMPILE_PROVINCES_MAX, &provinces, errors)) {
            ok = 0;
            continue;
        }
        if (lineOfLevel[(size_t)level] != 0) {
            errors->push_back(SrcFormatError(file.name, line,
                                             "level " + std::to_string(level) + " again (first on line " +
                                                 std::to_string(lineOfLevel[(size_t)level]) + ")"));
            ok = 0;
            continue;
        }
        lineOfLevel[(size_t)level] = line;
        counts[level] = (int32_t)provinces;
    }
    // A level may have 0 provinces, but it must say so in a row; the default of 0 is not taken for
    // an answer.
    for (int level = 0; level < PLACE_CIV_LEVELS; level++) {
        if (lineOfLevel[(size_t)level] == 0) {
            errors->push_back(SrcFormatError(file.name, 0, "level " + std::to_string(level) + " has no row"));
            ok = 0;
        }
    }
    return ok;
}

// The home worth table: "id,name,worth", a row per minor race, the name
// that of the race's record (races: the image of "race.rst").
int _raceParseHomeWorths(const SrcFile_t &file, const std::vector<uint8_t> &races,
                         int32_t worth[RACE_MAX], std::vector<std::string> *errors)
{
    int ok = 1;
    bool header = false;
    std::vector<int> lineOfRace(RACE_MAX, 0);
    for (size_t n = 0; n < file.lines.size(); n++) {
        const int line = (int)n + 1;
        if (!_raceIsContent(file.lines[n]))
            continue;
        const std::vector<std::string> cells = SrcSplitCells(file.lines[n], ',');
        if (!header) {
            header = true;
            if (cells.size() != 3 || cells[0] != "id" || cells[1] != "name" || cells[2] != "worth") {
                errors->push_back(SrcFormatError(file.name, line, "the header must be: id,name,worth"));
                return 0;
            }
            continue;
        }
        long id = 0, figure = 0;
        if (cells.size() != 3) {
            errors->push_back(SrcFormatError(file.name, line, "a row is id,name,worth"));
            // The range starts at MAX_EMPIRES, so a row for an empire is refused as out of range.
            // Both figures are checked before id is used as an index.
            ok = 0;
        } else if (!_raceInt(file, line, "id", cells[0], MAX_EMPIRES, RACE_MAX - 1, &id, errors) ||
                   !_raceInt(file, line, "worth", cells[2], 0, PLACE_HOME_WORTH_MAX, &figure, errors)) {
            ok = 0;
        } else if (lineOfRace[(size_t)id] != 0) {
            errors->push_back(SrcFormatError(file.name, line,
                                             "race " + std::to_string(id) + " again (first on line " +
                                                 std::to_string(lineOfRace[(size_t)id]) + ")"));
            ok = 0;
        } else {
            // The name is read back from the finished record image. The bounds test covers an
            // image too short to hold the field, which yields an empty name, and strnlen stops at
            // the field's end even if no zero is found.
            const size_t at = RaceRecordFileOffset(id, "name");
            const std::string name =
                at + RACE_NAME_SIZE <= races.size() ? std::string((const char *)races.data() + at, strnlen(
                                                          (const char *)races.data() + at, RACE_NAME_SIZE))
                                                    : std::string();
            if (cells[1] != name) {
                errors->push_back(SrcFormatError(file.name, line,
                                                 "race " + std::to_string(id) + " is '" + name +
                                                     "' in the race table, not '" + cells[1] + "'"));
                ok = 0;
            }
            // The line is noted even when the name didn't match, so the race isn't also reported
            // as having no worth.
            lineOfRace[(size_t)id] = line;
            worth[id] = (int32_t)figure;
        }
    }
    for (int id = MAX_EMPIRES; id < RACE_MAX; id++)
        if (lineOfRace[(size_t)id] == 0) {
            errors->push_back(SrcFormatError(file.name, 0, "minor race " + std::to_string(id) + " has no worth"));
            ok = 0;
        }
    return ok;
}

}  // namespace

// Works in three stages: convert the texts, parse and check them, build the images. *members is
// touched only at the end of the last, so a 0 leaves it as it was.
int RaceCompileTexts(const std::string &displayFolder, const std::string &tableText, const std::string &descText,
                     const std::string &provincesText, std::vector<ResMember_t> *members,
                     std::vector<std::string> *errors)
{
    SrcFile_t table, desc, provincesFile;
    int ok = SrcFileFromText(displayFolder + "/" RACECOMPILE_SOURCE_TABLE, tableText, &table, errors);
    ok &= SrcFileFromText(displayFolder + "/" RACECOMPILE_SOURCE_DESC, descText, &desc, errors);
    ok &= SrcFileFromText(displayFolder + "/" RACECOMPILE_SOURCE_PROVINCES, provincesText, &provincesFile, errors);
    if (!ok)
        return 0;
    std::vector<RaceRow_t> rows;
    std::vector<std::string> texts;
    int32_t provinces[PLACE_CIV_LEVELS] = {0, 0, 0, 0, 0};
    ok = _raceParseTable(table, &rows, errors);
    // Runs even if parsing failed, so repeats and gaps are reported along with faulty cells. The
    // checks of all three files are joined by "&=" for the same reason.
    ok &= _raceCheckTable(table, rows, errors);
    ok &= _raceParseDescriptions(desc, &texts, errors);
    ok &= _raceParseProvinces(provincesFile, provinces, errors);
    if (!ok)
        return 0;

    // The descriptions one after another, each ended by a zero byte.
    std::vector<uint8_t> descImage;
    std::vector<int32_t> offsets(RACE_MAX, 0);
    for (int id = 0; id < RACE_MAX; id++) {
        // The offset is taken before the text is added and so points at its first byte. If the
        // first two texts have 10 and 4 bytes, the offsets begin 0, 11, 16, each step counting the
        // zero byte.
        offsets[(size_t)id] = (int32_t)descImage.size();
        descImage.insert(descImage.end(), texts[(size_t)id].begin(), texts[(size_t)id].end());
        descImage.push_back(0);
    }
    // The race count goes at the front of the header, and the records follow it in order of id.
    std::vector<uint8_t> records(RACE_FILE_HEADER_SIZE + (size_t)RACE_MAX * RACE_RECORD_SIZE, 0);
    LeWrite16(records.data(), (uint16_t)RACE_MAX);
    // Rows may stand in any order in the source; the id picks the slot, so race 3 lands three
    // record sizes behind the header. Each slot gets filled because _raceCheckTable has proved
    // that all ids are present.
    for (const RaceRow_t &row : rows) {
        RaceDef_t def = row.def;
        def.descriptionOffset = offsets[(size_t)row.id];
        FieldTableEncode(&GRaceDefTable, &def,
                         records.data() + RACE_FILE_HEADER_SIZE + (size_t)row.id * RACE_RECORD_SIZE);
    }
    // Four bytes per level, indexed by level: level 2 starts at byte 8.
    std::vector<uint8_t> provinceImage((size_t)PLACE_CIV_LEVELS * 4, 0);
    for (int level = 0; level < PLACE_CIV_LEVELS; level++)
        LeWrite32(provinceImage.data() + level * 4, (uint32_t)provinces[level]);
    // The race records must stay the first member added, because RaceCompileFolder picks them up
    // by that position.
    members->push_back(ResMember_t{RACE_RECORD_FILE, records});
    members->push_back(ResMember_t{RACE_DESCRIPTION_FILE, descImage});
    members->push_back(ResMember_t{PLACE_PROVINCE_FILE, provinceImage});
    return 1;
}

int RaceCompileHomeWorthText(const std::string &displayFolder, const std::string &worthText,
                             const std::vector<uint8_t> &raceRecords, std::vector<ResMember_t> *members,
                             std::vector<std::string> *errors)
{
    SrcFile_t file;
    if (!SrcFileFromText(displayFolder + "/" RACECOMPILE_SOURCE_HOME_WORTH, worthText, &file, errors))
        return 0;
    // Empires have no rows in the source, so their entries keep this 0 in the image.
    int32_t worth[RACE_MAX] = {};
    if (!_raceParseHomeWorths(file, raceRecords, worth, errors))
        return 0;
    // The table has a place for every race id, empires included, so a reader can index it by id
    // directly: race 5 starts at byte 20.
    std::vector<uint8_t> image((size_t)RACE_MAX * 4, 0);
    for (int id = 0; id < RACE_MAX; id++)
        LeWrite32(image.data() + id * 4, (uint32_t)worth[id]);
    // raceRecords may refer to a member of this same vector, as it does when called from
    // RaceCompileFolder. push_back can move the elements, so the records must not be read from
    // here on.
    members->push_back(ResMember_t{PLACE_HOME_WORTH_FILE, image});
    return 1;
}

int RaceCompileFolder(const std::string &folder, const std::string &displayFolder, std::vector<ResMember_t> *members,
                      std::vector<std::string> *errors)
{
    std::string table, desc, provinces, worth;
    // All four reads are tried before giving up, so several unreadable files are reported in one
    // run.
    int ok = SrcReadWhole(folder + "/" RACECOMPILE_SOURCE_TABLE, displayFolder + "/" RACECOMPILE_SOURCE_TABLE,
                            &table, errors);
    ok &= SrcReadWhole(folder + "/" RACECOMPILE_SOURCE_DESC, displayFolder + "/" RACECOMPILE_SOURCE_DESC, &desc,
                         errors);
    ok &= SrcReadWhole(folder + "/" RACECOMPILE_SOURCE_PROVINCES,
                         displayFolder + "/" RACECOMPILE_SOURCE_PROVINCES, &provinces, errors);
    ok &= SrcReadWhole(folder + "/" RACECOMPILE_SOURCE_HOME_WORTH,
                         displayFolder + "/" RACECOMPILE_SOURCE_HOME_WORTH, &worth, errors);
    if (!ok)
        return 0;
    // *members may already hold files of other compilers, so the position of the race records is
    // noted before anything is added. If only the home worths fail, the three members added by
    // then stay in the list, and the caller has to go by the returned 0.
    const size_t before = members->size();
    if (!RaceCompileTexts(displayFolder, table, desc, provinces, members, errors))
        return 0;
    // The race records are the first member the texts made.
    return RaceCompileHomeWorthText(displayFolder, worth, (*members)[before].data, members, errors);
}
