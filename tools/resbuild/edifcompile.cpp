/*
 * Compiles the game's structure data: a structure table, benefit names, build sets and
 * descriptions are read as text, checked against each other, and written out as binary resource
 * members. Each CSV source is split into cells by one routine, its header is matched to the wanted
 * column names, and its rows are converted into an EdifSource_t that the later stages share.
 * Descriptions are attached to rows already in that source, so the table has to be parsed before
 * them. Rule checks run over the whole source and collect messages instead of stopping at the
 * first. The binary files are built only when parsing and both rule checks return success, because
 * the builder indexes and sorts by id, field and level without checking again.
 */
#include "tools/resbuild/edifcompile.h"

#include <cstring>
#include <sstream>

#include "platform/os/osbytes.h"
#include "source/game/empireids.h"
#include "tools/resbuild/civcheck.h"
#include "tools/resbuild/tdbcompile.h"

// ---------------------------------------------------------------------------
// CSV: comma-separated cells; a cell in double quotes may hold commas and
// the escapes of the other sources (\" and \\). Blank lines and lines
// starting with "#" are passed over; the first other line names the columns.

struct EdifCell_t {
    // Escapes stay here exactly as written. Numbers, masks and the picture stem are read from
    // these bytes, while text cells are converted from the source line by range.
    std::string raw;    // the cell's bytes (without quotes), trimmed
    // The range is half open and counts bytes of the line the row came from; _edifText hands it to
    // SrcConvertText together with the line number, so it must stay in step with raw.
    size_t begin = 0;   // its range in the line (inside the quotes)
    size_t end = 0;
    bool quoted = false;
};

// The line number starts at 1 and travels with the row, so that messages from later stages can
// still name the source line.
struct EdifCsvRow_t {
    int line = 0;
    std::vector<EdifCell_t> cells;
};

// Returns 1 only if a header was found and no line was malformed. A malformed line is reported and
// left out while the scan goes on, so one run can report several of them. The number of cells per
// row is not compared with the header here; each caller does that.
static int _edifSplitCsv(const SrcFile_t &file, std::vector<std::string> *header, std::vector<EdifCsvRow_t> *rows,
                         std::vector<std::string> *errors)
{
    int ok = 1;
    bool haveHeader = false;
    for (size_t n = 0; n < file.lines.size(); n++) {
        const std::string &line = file.lines[n];
        const int lineNumber = (int)n + 1;
        size_t at = 0;
        // Leading blanks are skipped before the test below, so an indented "#" line is a comment
        // too. A first cell that has to begin with "#" can be written in quotes.
        while (at < line.size() && SrcIsBlank(line[at]))
            at++;
        if (at == line.size() || line[at] == '#')
            continue;
        EdifCsvRow_t row;
        row.line = lineNumber;
        bool bad = false;
        // Each pass reads one cell and then the comma after it. A line ending in a comma goes
        // round once more and yields an empty last cell: "a,b," gives three cells.
        for (;;) {
            EdifCell_t cell;
            while (at < line.size() && SrcIsBlank(line[at]))
                at++;
            // A quote opens a quoted cell only as the cell's first non-blank byte; further on in
            // an unquoted cell it is an ordinary character.
            if (at < line.size() && line[at] == '"') {
                cell.quoted = true;
                size_t i = at + 1;
                // A backslash takes the next byte with it, so \" does not close the cell. The test
                // on i + 1 keeps the step inside the line when the backslash is its last byte; the
                // cell then counts as not closed.
                while (i < line.size() && line[i] != '"')
                    i += (line[i] == '\\' && i + 1 < line.size()) ? 2 : 1;
                if (i >= line.size()) {
                    errors->push_back(SrcFormatErrorAt(file.name, lineNumber, SrcColumnOf(line, at),
                                                       "a quoted cell is not closed"));
                    bad = true;
                    break;
                }
                // The range excludes both quotes, and blanks inside the quotes are kept, unlike
                // the blanks around an unquoted cell.
                cell.begin = at + 1;
                cell.end = i;
                cell.raw = line.substr(cell.begin, cell.end - cell.begin);
                at = i + 1;
                while (at < line.size() && SrcIsBlank(line[at]))
                    at++;
            } else {
                size_t end = at;
                while (end < line.size() && line[end] != ',')
                    end++;
                // Only trailing blanks need trimming here, since the leading ones were skipped at
                // the top of the loop. A cell of nothing but blanks becomes an empty cell.
                size_t trimmed = end;
                while (trimmed > at && SrcIsBlank(line[trimmed - 1]))
                    trimmed--;
                cell.begin = at;
                cell.end = trimmed;
                cell.raw = line.substr(at, trimmed - at);
                at = end;
            }
            row.cells.push_back(cell);
            if (at >= line.size())
                break;
            // Only a quoted cell can get here with something other than a comma, because an
            // unquoted one runs up to the next comma or the end of the line.
            if (line[at] != ',') {
                errors->push_back(SrcFormatErrorAt(file.name, lineNumber, SrcColumnOf(line, at),
                                                   "a comma must follow a quoted cell"));
                bad = true;
                break;
            }
            at++;
        }
        if (bad) {
            ok = 0;
            continue;
        }
        // The first well-formed line is taken as the header. Column names are compared as raw text
        // later, so they are case-sensitive.
        if (!haveHeader) {
            for (const EdifCell_t &c : row.cells)
                header->push_back(c.raw);
            haveHeader = true;
            continue;
        }
        rows->push_back(row);
    }
    // Reached for an empty source or one with comments alone. The line number 0 marks a message
    // that concerns the file as a whole.
    if (!haveHeader) {
        errors->push_back(SrcFormatError(file.name, 0, "no header line naming the columns"));
        ok = 0;
    }
    return ok;
}

// The columns of a table by name: index of each wanted column, or a message
// for each one missing or unknown.
static int _edifMapColumns(const SrcFile_t &file, const std::vector<std::string> &header,
                           const std::vector<std::string> &wanted, std::vector<int> *index,
                           std::vector<std::string> *errors)
{
    int ok = 1;
    // After success, index[w] is the cell position of wanted column w, so the columns of a source
    // may stand in any order. With wanted {"set", "race"} and a header "race,set", index becomes
    // {1, 0}. The value -1 means not found yet.
    index->assign(wanted.size(), -1);
    for (size_t h = 0; h < header.size(); h++) {
        bool known = false;
        for (size_t w = 0; w < wanted.size(); w++) {
            if (header[h] == wanted[w]) {
                // A name that appears twice would make it unclear which cell to read, so it is
                // refused instead of letting the later one win.
                if ((*index)[w] >= 0) {
                    errors->push_back(SrcFormatError(file.name, 0, "the column '" + header[h] + "' is named twice"));
                    ok = 0;
                }
                (*index)[w] = (int)h;
                known = true;
            }
        }
        if (!known) {
            errors->push_back(SrcFormatError(file.name, 0, "unknown column '" + header[h] + "'"));
            ok = 0;
        }
    }
    for (size_t w = 0; w < wanted.size(); w++) {
        if ((*index)[w] < 0) {
            errors->push_back(SrcFormatError(file.name, 0, "the column '" + wanted[w] + "' is missing"));
            ok = 0;
        }
    }
    return ok;
}

// A cell read as a whole number in [low, high]: 1, or 0 with a message.
static int _edifNumber(const SrcFile_t &file, const EdifCsvRow_t &row, const std::string &column,
                       const EdifCell_t &cell, long low, long high, long *value, std::vector<std::string> *errors)
{
    // The value is stored only on success; after a failure the caller's variable still holds what
    // it had before.
    const std::string &s = cell.raw;
    // Nine digits cover the bounds used in this code, of which 65535 is the largest. A longer
    // number is reported with the same words as text that is no number.
    const SrcIntRule_t rule = {.low = low, .high = high, .sign = SRC_SIGN_ANY, .maxDigits = 9};
    int64_t v = 0;
    int status = SrcParseInt(s, rule, &v);
    if (status == SRC_INT_NOT_A_NUMBER || status == SRC_INT_TOO_BIG) {
        errors->push_back(SrcFormatError(file.name, row.line, column + ": '" + s + "' is not a whole number"));
        return 0;
    }
    // The parsed number is quoted in this message, which is why this case is kept apart from the
    // two above.
    if (status == SRC_INT_OUT_OF_RANGE) {
        errors->push_back(SrcFormatError(file.name, row.line,
                                         column + ": " + std::to_string(v) + " is out of range (" +
                                             std::to_string(low) + " to " + std::to_string(high) + ")"));
        return 0;
    }
    *value = v;
    return 1;
}

// A text cell converted to code page bytes, at most maxBytes long.
static int _edifText(const SrcFile_t &file, const EdifCsvRow_t &row, const std::string &column,
                     const EdifCell_t &cell, size_t maxBytes, std::string *out, std::vector<std::string> *errors)
{
    // Clearing first matters because callers reuse one string for several cells, and text from the
    // cell before must not remain.
    out->clear();
    if (!SrcConvertText(file, row.line, cell.begin, cell.end, out, errors))
        return 0;
    // The limit applies to the converted bytes, not to the cell as typed, since escapes and the
    // code page conversion can change the length.
    if (out->size() > maxBytes) {
        errors->push_back(SrcFormatError(file.name, row.line,
                                         column + ": '" + cell.raw + "' is longer than " + std::to_string(maxBytes) +
                                             " bytes"));
        return 0;
    }
    return 1;
}


// Empire letters (K V P D S) as a mask; "-" for none.
static int _edifEmpireMask(const SrcFile_t &file, const EdifCsvRow_t &row, const std::string &column,
                           const EdifCell_t &cell, uint8_t *mask, std::vector<std::string> *errors)
{
    *mask = 0;
    // The dash is accepted only as the whole cell; combined with letters it goes through the loop
    // below like any other character.
    if (cell.raw == "-")
        return 1;
    for (char c : cell.raw) {
        // strchr also finds the terminating zero of the string it searches, so a zero byte in the
        // cell has to be turned away before the call. The position found is the bit number: the
        // third letter sets 1 << 2 = 4. Repeating a letter changes nothing.
        const char *at = c != '\0' ? std::strchr(EMPIRE_LETTERS, c) : NULL;
        if (at == NULL) {
            errors->push_back(SrcFormatError(file.name, row.line,
                                             column + ": '" + cell.raw +
                                                 "' must be empire letters (K V P D S) or '-'"));
            return 0;
        }
        *mask = (uint8_t)(*mask | (1u << (at - EMPIRE_LETTERS)));
    }
    // The loop above does not run for an empty cell, so that case is caught here. It is an error
    // so that a forgotten cell is not taken for "no empires".
    if (cell.raw.empty()) {
        errors->push_back(SrcFormatError(file.name, row.line, column + ": empty (write '-' for none)"));
        return 0;
    }
    return 1;
}

// A race list: "all" (0-34), "empires" (0-4), "minors" (5-34), "-", or race
// ids and ranges "a-b" separated by blanks.
static int _edifRaces(const SrcFile_t &file, const EdifCsvRow_t &row, const EdifCell_t &cell, RaceSet *set,
                      std::vector<std::string> *errors)
{
    // The set is the union of all words in the cell, so overlapping ranges are harmless: "empires
    // 3-7" gives races 0 to 7.
    RaceSetClear(set);
    std::istringstream in(cell.raw);
    std::string word;
    int words = 0;
    while (in >> word) {
        words++;
        int low = -1, high = -1;
        if (word == "all") {
            low = 0;
            high = RACE_MAX - 1;
        } else if (word == "empires") {
            low = 0;
            high = MAX_EMPIRES - 1;
        } else if (word == "minors") {
            low = MAX_EMPIRES;
            high = RACE_MAX - 1;
        } else if (word == "-" && words == 1) {
            continue;
        } else {
            // The search starts at the second character, so a leading dash is not taken as the
            // separator of a range. For "12-20" the parts are "12" and "20"; for "7" no dash is
            // found and both ends are 7.
            size_t dash = word.find('-', 1);
            std::string a = word.substr(0, dash);
            std::string b = dash == std::string::npos ? a : word.substr(dash + 1);
            const SrcIntRule_t rule = {.low = 0, .high = RACE_MAX - 1, .maxDigits = 2};
            int64_t first = 0;
            int64_t last = 0;
            // Both ends have to parse; the second is not tried if the first fails. A reversed
            // range such as "9-5" is refused below, since the loop would otherwise add nothing
            // without a word.
            bool ids = SrcParseInt(a, rule, &first) == SRC_INT_OK && SrcParseInt(b, rule, &last) == SRC_INT_OK;
            low = (int)first;
            high = (int)last;
            if (!ids || low > high) {
                errors->push_back(SrcFormatError(file.name, row.line,
                                                 "races: '" + word + "' is not a race id 0 to 34, a range of them, "
                                                                     "'all', 'empires' or 'minors'"));
                return 0;
            }
        }
        for (int r = low; r <= high; r++)
            RaceSetAdd(set, r);
    }
    // A cell holding "-" has counted one word by now and passes with an empty set; only a blank
    // cell gets here with none.
    if (words == 0) {
        errors->push_back(SrcFormatError(file.name, row.line, "races: empty (write '-' for none)"));
        return 0;
    }
    return 1;
}

// The result always ends in a zero byte: text that fills the whole field or more is cut to size -
// 1 bytes. Zeroing the field first matters because the structure is later copied byte for byte
// into the file, so the bytes behind the text are output too.
static void _edifCopyText(char *to, size_t size, const std::string &text)
{
    std::memset(to, 0, size);
    std::memcpy(to, text.data(), text.size() < size ? text.size() : size - 1);
}

// Column order of the structure table.
enum {
    // These values index EDIF_COLUMNS, so both lists must keep the same order. They do not fix the
    // column order of the source, which the header decides.
    COL_ID, COL_NAME, COL_ALTNAME, COL_REPLACES, COL_PICTURE, COL_FIELD, COL_LEVEL, COL_EXCLUDED, COL_RACES,
    COL_MEMBERSHIP, COL_RESOURCE, COL_BENEFIT, COL_LIMIT, COL_BUILDTYPE, COL_CATEGORY, COL_COST, COL_SPACE,
    // Only the first and the last of the six owner values have a name; the ones between are
    // reached as COL_VALUE0 + e. Giving COL_VALUE5 its number makes COL_KEEP continue at the right
    // place.
    COL_ENERGY, COL_MAINTENANCE, COL_JOBS, COL_DISPLAY, COL_VALUE0, COL_VALUE5 = COL_VALUE0 + 5, COL_KEEP,
    COL_COUNT
};

// These names must match the header cells exactly, and they also serve as the column names in
// messages.
static const std::vector<std::string> EDIF_COLUMNS = {
    "id", "name", "altName", "replaces", "pictureStem", "techField", "techLevel", "excludedEmpires", "races",
    "membership", "requiredResource", "benefitType", "limitKind", "buildType", "category", "buildCost", "space",
    "energyCost", "maintenance", "jobSlots", "displayValue", "ownerValue0", "ownerValue1", "ownerValue2",
    "ownerValue3", "ownerValue4", "ownerValue5", "keep"};
// This holds the enum to 28 columns. The length of the name list is not part of the test, so a new
// column has to be entered in both places.
static_assert(COL_COUNT == 28);

// The kinds have a gap: 7 and 8 are refused although they lie between accepted values.
static bool _edifIsMembership(long v) { return (v >= 0 && v <= 6) || (v >= 9 && v <= 11); }
// Build types run without a gap from 0 to 30, and 34 stands alone; 31 to 33 are refused.
static bool _edifIsBuildType(long v) { return (v >= 0 && v <= BUILD_TYPE_SPECIAL) || v == BUILD_TYPE_SELF; }

// Appends one EdifRowDef_t to source->rows for each accepted row, in source order. Rules that need
// more than one row, such as unique ids, are left to EdifCheckSource.
static int _edifParseTable(const SrcFile_t &file, EdifSource_t *source, std::vector<std::string> *errors)
{
    std::vector<std::string> header;
    std::vector<EdifCsvRow_t> rows;
    std::vector<int> col;
    // The columns are mapped only if the split succeeded. One malformed line therefore leaves the
    // source without any row, and the later check then reports every structure id as missing.
    if (!_edifSplitCsv(file, &header, &rows, errors) || !_edifMapColumns(file, header, EDIF_COLUMNS, &col, errors))
        return 0;
    int ok = 1;
    for (const EdifCsvRow_t &row : rows) {
        // This test has to come first: col holds positions in the header, and they are valid cell
        // indexes only when the row has as many cells as the header.
        if (row.cells.size() != header.size()) {
            errors->push_back(SrcFormatError(file.name, row.line,
                                             std::to_string(row.cells.size()) + " cells; the header names " +
                                                 std::to_string(header.size()) + " columns"));
            ok = 0;
            continue;
        }
        // Looks up a cell in two steps, from enum value to header position to the row's cell, so
        // the code below never depends on the order of the source.
        auto cell = [&](int c) -> const EdifCell_t & { return row.cells[(size_t)col[(size_t)c]]; };
        auto name = [&](int c) -> const std::string & { return EDIF_COLUMNS[(size_t)c]; };
        EdifRowDef_t r;
        r.line = row.line;
        StructureDef_t &d = r.def;
        long v = 0;
        // Results are gathered with &= and not with &&, so a failed cell does not stop the reading
        // of the ones after it and one run can list several faults of a row.
        int good = 1;
        std::string text;
        good &= _edifNumber(file, row, name(COL_ID), cell(COL_ID), 0, MAX_STRUCTURE_ID, &v, errors);
        d.id = (uint16_t)v;
        // One byte of the field is held back for the terminating zero.
        if (_edifText(file, row, name(COL_NAME), cell(COL_NAME), sizeof(d.name) - 1, &text, errors))
            _edifCopyText(d.name, sizeof(d.name), text);
        else
            good = 0;
        // A structure must have a name, whereas altName may be empty at this stage;
        // EdifCheckSource asks for it in one case, that of the defence batteries.
        if (good && text.empty()) {
            errors->push_back(SrcFormatError(file.name, row.line, "name: empty"));
            good = 0;
        }
        if (_edifText(file, row, name(COL_ALTNAME), cell(COL_ALTNAME), sizeof(d.altName) - 1, &text, errors))
            _edifCopyText(d.altName, sizeof(d.altName), text);
        else
            good = 0;
        // The dash is tested before the number is read, so "replaces nothing" has its own marker
        // and id 0 remains a structure that can be replaced.
        if (cell(COL_REPLACES).raw == "-") {
            d.replaces = STRUCTURE_ID_NONE;
        } else {
            good &= _edifNumber(file, row, name(COL_REPLACES), cell(COL_REPLACES), 0, MAX_STRUCTURE_ID, &v, errors);
            d.replaces = (int16_t)v;
        }
        const std::string &stem = cell(COL_PICTURE).raw;
        // The stem is checked as raw bytes and not converted like the names. Its size must stay
        // below that of the field to leave room for the terminating zero.
        bool stemOk = !stem.empty() && stem.size() < sizeof(d.pictureStem);
        for (char c : stem)
            stemOk = stemOk && SrcIsNameChar(c);
        if (stemOk) {
            _edifCopyText(d.pictureStem, sizeof(d.pictureStem), stem);
        } else {
            errors->push_back(SrcFormatError(file.name, row.line,
                                             "pictureStem: '" + stem +
                                                 "' must be 1 to 12 lower-case letters, digits or underscores"));
            good = 0;
        }
        good &= _edifNumber(file, row, name(COL_FIELD), cell(COL_FIELD), 0, STRUCTURE_FIELD_COUNT - 1, &v, errors);
        d.techField = (uint8_t)v;
        good &= _edifNumber(file, row, name(COL_LEVEL), cell(COL_LEVEL), 0, STRUCTURE_LEVEL_COUNT - 1, &v, errors);
        d.techLevel = (uint8_t)v;
        good &= _edifEmpireMask(file, row, name(COL_EXCLUDED), cell(COL_EXCLUDED), &d.excludedEmpires, errors);
        good &= _edifRaces(file, row, cell(COL_RACES), &d.races, errors);
        if (_edifNumber(file, row, name(COL_MEMBERSHIP), cell(COL_MEMBERSHIP), 0, 11, &v, errors) &&
            !_edifIsMembership(v)) {
            errors->push_back(SrcFormatError(file.name, row.line,
                                             "membership: " + std::to_string(v) +
                                                 " is no membership kind (0 to 6, 9 to 11)"));
            good = 0;
        }
        d.membership = (uint8_t)v;
        good &= _edifNumber(file, row, name(COL_RESOURCE), cell(COL_RESOURCE), 0, 14, &v, errors);
        d.requiredResource = (uint8_t)v;
        good &= _edifNumber(file, row, name(COL_BENEFIT), cell(COL_BENEFIT), 0, STRUCTURE_BENEFIT_COUNT - 1, &v,
                            errors);
        d.benefitType = (uint8_t)v;
        good &= _edifNumber(file, row, name(COL_LIMIT), cell(COL_LIMIT), 0, 2, &v, errors);
        d.limitKind = (uint8_t)v;
        if (_edifNumber(file, row, name(COL_BUILDTYPE), cell(COL_BUILDTYPE), 0, 255, &v, errors) &&
            !_edifIsBuildType(v)) {
            errors->push_back(SrcFormatError(file.name, row.line,
                                             "buildType: " + std::to_string(v) + " is no build type (0 to 30, 34)"));
            good = 0;
        }
        d.buildType = (uint8_t)v;
        good &= _edifNumber(file, row, name(COL_CATEGORY), cell(COL_CATEGORY), 0, 4, &v, errors);
        d.category = (uint8_t)v;
        // The order of these pointers must follow COL_COST to COL_JOBS, because the loop pairs
        // them by position: COL_ENERGY - COL_COST is 2 and so fills energyCost.
        uint16_t *u16s[] = {&d.buildCost, &d.space, &d.energyCost, &d.maintenance, &d.jobSlots};
        for (int c = COL_COST; c <= COL_JOBS; c++) {
            good &= _edifNumber(file, row, name(c), cell(c), 0, 65535, &v, errors);
            *u16s[c - COL_COST] = (uint16_t)v;
        }
        good &= _edifNumber(file, row, name(COL_DISPLAY), cell(COL_DISPLAY), -32768, 32767, &v, errors);
        d.displayValue = (int16_t)v;
        // The owner values are signed 16-bit numbers, and negative ones are accepted here; the
        // checks demand non-zero or positive values only for certain benefit types.
        for (int e = 0; e < 6; e++) {
            good &= _edifNumber(file, row, name(COL_VALUE0 + e), cell(COL_VALUE0 + e), -32768, 32767, &v, errors);
            d.ownerValue[e] = (int16_t)v;
        }
        good &= _edifEmpireMask(file, row, name(COL_KEEP), cell(COL_KEEP), &r.keepMask, errors);
        // A refused row is left out of the source, so the check that runs later may also report
        // its id as missing.
        if (!good) {
            ok = 0;
            continue;
        }
        source->rows.push_back(r);
    }
    return ok;
}

// Fills two tables indexed by benefit type: the name, and the source line that gave it.
static int _edifParseBenefits(const SrcFile_t &file, EdifSource_t *source, std::vector<std::string> *errors)
{
    std::vector<std::string> header;
    std::vector<EdifCsvRow_t> rows;
    std::vector<int> col;
    static const std::vector<std::string> columns = {"benefitType", "name"};
    source->benefits.assign(STRUCTURE_BENEFIT_COUNT, std::string());
    source->benefitLines.assign(STRUCTURE_BENEFIT_COUNT, 0);
    if (!_edifSplitCsv(file, &header, &rows, errors) || !_edifMapColumns(file, header, columns, &col, errors))
        return 0;
    int ok = 1;
    for (const EdifCsvRow_t &row : rows) {
        if (row.cells.size() != header.size()) {
            errors->push_back(SrcFormatError(file.name, row.line, "2 cells wanted: benefitType,name"));
            ok = 0;
            continue;
        }
        long v = 0;
        std::string text;
        if (!_edifNumber(file, row, "benefitType", row.cells[(size_t)col[0]], 0, STRUCTURE_BENEFIT_COUNT - 1, &v,
                         errors) ||
            !_edifText(file, row, "name", row.cells[(size_t)col[1]], 255, &text, errors)) {
            ok = 0;
            continue;
        }
        // The first name is kept and the later row refused, so the line number in the message
        // stays that of the first.
        if (source->benefitLines[(size_t)v] != 0) {
            errors->push_back(SrcFormatError(file.name, row.line,
                                             "benefit type " + std::to_string(v) + " is named twice (first on line " +
                                                 std::to_string(source->benefitLines[(size_t)v]) + ")"));
            ok = 0;
            continue;
        }
        source->benefits[(size_t)v] = text;
        source->benefitLines[(size_t)v] = row.line;
    }
    return ok;
}

// Rows are kept in source order, and EdifBuildFiles writes each set's entries in that same order.
// Whether a structure may be given to the race is tested later, when the table is known too.
static int _edifParseBuildSets(const SrcFile_t &file, EdifSource_t *source, std::vector<std::string> *errors)
{
    std::vector<std::string> header;
    std::vector<EdifCsvRow_t> rows;
    std::vector<int> col;
    static const std::vector<std::string> columns = {"set", "race", "structureId", "count"};
    if (!_edifSplitCsv(file, &header, &rows, errors) || !_edifMapColumns(file, header, columns, &col, errors))
        return 0;
    int ok = 1;
    for (const EdifCsvRow_t &row : rows) {
        if (row.cells.size() != header.size()) {
            errors->push_back(SrcFormatError(file.name, row.line, "4 cells wanted: set,race,structureId,count"));
            ok = 0;
            continue;
        }
        EdifBuildSetDef_t b;
        b.line = row.line;
        long v[4] = {};
        // Set numbers start at 1, as do the numbers in the names of the files written for them.
        // The upper bounds of the other three columns all fit the 16-bit fields they are stored
        // in.
        int good = _edifNumber(file, row, "set", row.cells[(size_t)col[0]], 1, BUILD_SET_COUNT, &v[0], errors);
        good &= _edifNumber(file, row, "race", row.cells[(size_t)col[1]], 0, RACE_MAX - 1, &v[1], errors);
        good &= _edifNumber(file, row, "structureId", row.cells[(size_t)col[2]], 0, MAX_STRUCTURE_ID, &v[2], errors);
        good &= _edifNumber(file, row, "count", row.cells[(size_t)col[3]], 0, 32767, &v[3], errors);
        if (!good) {
            ok = 0;
            continue;
        }
        b.set = (int)v[0];
        b.entry.race = (int16_t)v[1];
        b.entry.structureId = (int16_t)v[2];
        b.entry.count = (int16_t)v[3];
        source->buildSets.push_back(b);
    }
    return ok;
}

// Parses the four sources into one EdifSource_t and keeps going after a fault in the first three,
// so that their messages come out together. The names stored first are what EdifCheckSource puts
// in its messages.
int EdifParseSources(const SrcFile_t &table, const SrcFile_t &desc, const SrcFile_t &benefits,
                     const SrcFile_t &buildSets, EdifSource_t *source, std::vector<std::string> *errors)
{
    source->tableName = table.name;
    source->descName = desc.name;
    source->benefitName = benefits.name;
    source->buildSetName = buildSets.name;
    int ok = _edifParseTable(table, source, errors);
    ok &= _edifParseBenefits(benefits, source, errors);
    ok &= _edifParseBuildSets(buildSets, source, errors);

    std::vector<TdbEntryDef_t> texts;
    // If the description source cannot be parsed, no description is attached to any row.
    if (!TdbParseSource(desc, &texts, errors))
        return 0;
    for (const TdbEntryDef_t &t : texts) {
        EdifRowDef_t *row = NULL;
        // The first row with the id gets the text. If an id stands in the table twice, the second
        // row stays without a description, and the check reports the repeated id as well.
        for (EdifRowDef_t &r : source->rows)
            if (r.def.id == t.key && row == NULL)
                row = &r;
        if (t.key > MAX_STRUCTURE_ID) {
            errors->push_back(SrcFormatError(desc.name, t.line,
                                             "key " + std::to_string(t.key) + " is no structure id (0 to 317)"));
            ok = 0;
        } else if (row == NULL) {
            // The missing row itself is reported by the check (or was refused
            // by the parse), so nothing more here.
        } else if (row->descLine != 0) {
            // The first description is kept; descLine is non-zero once a row has one, which is how
            // the second is noticed.
            errors->push_back(SrcFormatError(desc.name, t.line,
                                             "structure " + std::to_string(t.key) +
                                                 " is described twice (first on line " +
                                                 std::to_string(row->descLine) + ")"));
            ok = 0;
        } else {
            row->description = t.text;
            row->descLine = t.line;
        }
    }
    return ok;
}

// ---------------------------------------------------------------------------
// The rules.

// The empires (bits 0-4) that may build a structure.
static uint8_t _edifAllowed(const StructureDef_t &d) { return (uint8_t)(~d.excludedEmpires & 0x1F); }

// These are the benefit types of the five families below. EdifCheckSource ties job slots to them
// in both directions: a worker structure must have slots, and other structures must have none.
static bool _edifIsWorker(int benefit)
{
    return benefit == SB_FOOD_INCREMENTAL || benefit == SB_ENERGY_INCREMENTAL ||
           benefit == SB_GEN_RESEARCH_INCREMENTAL || benefit == SB_INTEL_STRENGTH_INCREMENTAL ||
           benefit == SB_INDUSTRY_INCREMENTAL;
}

// The build type families: base per-empire value, shared value, field,
// benefit type, first id of track 0, name.
struct EdifFamily_t {
    // Each family covers six build types: base + k belongs to empire k for k from 0 to 4, and base
    // + 5 is shared. Power has base 12, so 14 is empire 2's power type and 17 the shared one.
    int base;
    int field;
    int benefit;
    // The worker tracks of empires 0 to 4 are laid out from this id on, EDIF_TRACK_STRIDE ids
    // apart.
    int track0;
    const char *name;
};
// The bases are six apart and cover build types 0 to 29 without overlap, so a build type matches
// at most one family. Type 30 comes after them and has its own rule.
static const EdifFamily_t EDIF_FAMILIES[5] = {
    {0, 0, SB_FOOD_INCREMENTAL, EDIF_FARM_TRACK_0, "farm"},
    {6, 2, SB_INDUSTRY_INCREMENTAL, EDIF_FACTORY_TRACK_0, "factory"},
    {12, 3, SB_ENERGY_INCREMENTAL, EDIF_POWER_TRACK_0, "power"},
    {18, 6, SB_INTEL_STRENGTH_INCREMENTAL, EDIF_INTEL_TRACK_0, "intelligence"},
    {24, 6, SB_GEN_RESEARCH_INCREMENTAL, EDIF_RESEARCH_TRACK_0, "research"},
};

// A structure that the rules name by id: its benefit type, whether it must
// use energy (it is powered where it is placed), and the one empire that may
// build it (-1: no condition, 5: no empire).
// The most industry one system puts into a build in one turn, with a
// margin: the room a build cost leaves below 65536.
#define EDIF_TURN_INDUSTRY_ROOM 16384

struct EdifRole_t {
    // Ids must lie below STRUCTURE_ID_COUNT, because the check indexes its row table with them
    // directly.
    int id;
    // A value of -1 sets no condition on the benefit type, as for the garrison.
    int benefit;
    int powered;
    int empire;
    // The text is put after "structure N is" in messages, so it has to read on from there.
    const char *role;
};
static const EdifRole_t EDIF_ROLES[] = {
    {STRUCTURE_ID_GARRISON, -1, 1, -1, "the garrison of grown minor-race worlds"},
    {STRUCTURE_ID_DEFENSE_BATTERY, SB_GROUND_DEFENSE, 1, -1, "the defence batteries"},
    {STRUCTURE_ID_FLEET_COMMAND, SB_SHIPYARD_SLOTS, 1, -1, "the shipyard-slot structure of every starting system"},
    {STRUCTURE_ID_MINOR_SHIPYARD, SB_SHIPYARD, 0, 5, "the shipyard of races other than the empires"},
    {STRUCTURE_ID_PLANETARY_SHIELD, SB_ORBITAL_DEFENSE, 0, -1, "the planetary shield"},
    {21, SB_SHIPYARD, 0, 0, "empire 0's basic shipyard"},
    {54, SB_SHIPYARD, 0, 1, "empire 1's basic shipyard"},
    {52, SB_SHIPYARD, 0, 2, "empire 2's basic shipyard"},
    {55, SB_SHIPYARD, 0, 3, "empire 3's basic shipyard"},
    {87, SB_SHIPYARD, 0, 4, "empire 4's basic shipyard"},
    {27, SB_UNREST_MEASURE, 0, 0, "empire 0's unrest measure"},
    {39, SB_UNREST_MEASURE, 0, 1, "empire 1's unrest measure"},
    {33, SB_UNREST_MEASURE, 0, 2, "empire 2's unrest measure"},
    {44, SB_UNREST_MEASURE, 0, 3, "empire 3's unrest measure"},
    {51, SB_UNREST_MEASURE, 0, 4, "empire 4's unrest measure"},
    {STRUCTURE_ID_SHIPBUILDING_RATE, SB_SHIPBUILDING_RATE, 1, 1, "empire 1's shipbuilding boost"},
    {43, SB_TRAINING, 1, -1, "an elite training ground"},
    {57, SB_TRAINING, 1, -1, "an elite training ground"},
    {85, SB_TRAINING, 1, -1, "an elite training ground"},
    {12, SB_SCANNER, 0, -1, "the scanner group"},
    {13, SB_SCANNER, 0, -1, "the scanner group"},
    {24, SB_SCANNER, 0, -1, "the scanner group"},
    {14, SB_SCANNER, 0, -1, "the scanner group"},
};

// Collects every broken rule it finds and returns 1 only if there was none. It has to cope with an
// incomplete source, since it also runs after a parse fault; that is why missing rows are skipped
// wherever byId is used.
int EdifCheckSource(const EdifSource_t &source, std::vector<std::string> *errors)
{
    int ok = 1;
    const std::string &tn = source.tableName;
    // Every rule reports through this helper, so a message and the failed result cannot come
    // apart.
    auto fail = [&](const std::string &file, int line, const std::string &message) {
        errors->push_back(SrcFormatError(file, line, message));
        ok = 0;
    };

    // Every id once.
    const EdifRowDef_t *byId[STRUCTURE_ID_COUNT] = {};
    // Ids are used as indexes without a test, relying on the range check made when the table was
    // parsed. For a repeated id the first row stays in byId, and later lookups see that one.
    for (const EdifRowDef_t &r : source.rows) {
        if (byId[r.def.id] != NULL)
            fail(tn, r.line,
                 "structure id " + std::to_string(r.def.id) + " is defined twice (first on line " +
                     std::to_string(byId[r.def.id]->line) + ")");
        else
            byId[r.def.id] = &r;
    }
    for (int id = 0; id < STRUCTURE_ID_COUNT; id++)
        if (byId[id] == NULL)
            fail(tn, 0, "structure id " + std::to_string(id) + " is missing (every id 0 to 317 must have a row)");

    // Names unique, compared upper-cased.
    for (size_t i = 0; i < source.rows.size(); i++) {
        // Only the letters a to z are folded, by subtracting 32 ('a' 97 becomes 'A' 65). Other
        // bytes, including accented letters of the code page, are compared as they are.
        std::string a = source.rows[i].def.name;
        for (char &c : a)
            c = (c >= 'a' && c <= 'z') ? (char)(c - 32) : c;
        // Comparing only with earlier rows reports a pair once, on the line of the later row, and
        // the break limits it to one message per row.
        for (size_t j = 0; j < i; j++) {
            std::string b = source.rows[j].def.name;
            for (char &c : b)
                c = (c >= 'a' && c <= 'z') ? (char)(c - 32) : c;
            if (a == b) {
                fail(tn, source.rows[i].line,
                     "the name '" + std::string(source.rows[i].def.name) + "' is the name of structure " +
                         std::to_string(source.rows[j].def.id) + " too (names are compared upper-cased)");
                break;
            }
        }
    }

    for (const EdifRowDef_t &r : source.rows) {
        const StructureDef_t &d = r.def;
        const std::string id = "structure " + std::to_string(d.id);
        if (r.descLine == 0)
            fail(source.descName, 0, id + " has no description");
        // Replacement: an existing other structure, and a chain that ends.
        if (d.replaces != STRUCTURE_ID_NONE) {
            // The second test also protects the walk below from starting at an id that has no row.
            if (d.replaces == d.id || byId[d.replaces] == NULL) {
                fail(tn, r.line, id + " replaces " + std::to_string(d.replaces) + ", which is no other structure");
            } else {
                int steps = 0;
                int at = d.replaces;
                // Follows the chain until it ends, meets a missing row or returns to the start.
                // With 10 replacing 11, 11 replacing 12 and 12 replacing 10, the walk from 10 goes
                // 11, 12, 10 and stops there. The step limit is needed for a loop that does not
                // contain the start: from 5 to 6, 7, 6, 7 it would never come back to 5.
                while (at != STRUCTURE_ID_NONE && byId[at] != NULL && at != d.id && steps <= STRUCTURE_ID_COUNT) {
                    at = byId[at]->def.replaces;
                    steps++;
                }
                if (at == d.id || steps > STRUCTURE_ID_COUNT)
                    fail(tn, r.line, id + ": its replacement chain comes back to it");
            }
        }
        // Build types and their families.
        for (const EdifFamily_t &f : EDIF_FAMILIES) {
            // Only rows whose build type falls in the family's six values are held to its tech
            // field and benefit type.
            if (d.buildType < f.base || d.buildType > f.base + 5)
                continue;
            if (d.techField != f.field)
                fail(tn, r.line,
                     id + ": build type " + std::to_string(d.buildType) + " (" + f.name + ") belongs to tech field " +
                         std::to_string(f.field) + ", not " + std::to_string(d.techField));
            if (d.benefitType != f.benefit)
                fail(tn, r.line,
                     id + ": build type " + std::to_string(d.buildType) + " (" + f.name + ") needs benefit type " +
                         std::to_string(f.benefit) + ", not " + std::to_string(d.benefitType));
            int k = d.buildType - f.base;
            // The set of allowed empires must be exactly this one bit. For empire 2 it must be 1
            // << 2 = 4, so the excluded mask has to hold the other four bits, 0x1B. The shared
            // type, with k equal to 5, has no such condition.
            if (k < 5 && _edifAllowed(d) != (1u << k))
                fail(tn, r.line,
                     id + ": build type " + std::to_string(d.buildType) + " is empire " + std::to_string(k) +
                         "'s: it must exclude every other empire and not empire " + std::to_string(k));
        }
        if (d.buildType == BUILD_TYPE_SPECIAL) {
            bool inGroup = false;
            // This looks from the build type to the ids; the scanner loop further down looks from
            // the ids to the build type. Together they make type 30 and the group of four the same
            // set.
            for (uint16_t g : EDIF_SCANNER_GROUP)
                inGroup = inGroup || g == d.id;
            if (!inGroup)
                fail(tn, r.line, id + ": build type 30 is kept for the scanner group 12, 13, 24, 14");
            if (d.techField != 1)
                fail(tn, r.line, id + ": build type 30 belongs to tech field 1");
        }
        // Workers and job slots.
        if (_edifIsWorker(d.benefitType) && d.jobSlots == 0)
            fail(tn, r.line, id + ": a worker structure (benefit type " + std::to_string(d.benefitType) +
                                 ") needs job slots");
        if (!_edifIsWorker(d.benefitType) && d.jobSlots != 0)
            fail(tn, r.line, id + ": only worker structures (benefit types 0, 2, 7, 10, 13) have job slots");
        // Progress is a 16-bit count: a build nearly done still takes a
        // whole turn of a system's industry without passing it.
        if (d.buildCost > 65535 - EDIF_TURN_INDUSTRY_ROOM)
            fail(tn, r.line, id + ": build cost " + std::to_string(d.buildCost) + " leaves no room for a turn of " +
                                 "industry in the 16-bit progress (at most " +
                                 std::to_string(65535 - EDIF_TURN_INDUSTRY_ROOM) + ")");
        // A food or energy structure feeds the economy's estimates, which
        // divide by its value: every owner must get something from it.
        if (d.benefitType == SB_FOOD_INCREMENTAL || d.benefitType == SB_ENERGY_INCREMENTAL)
            for (int k = 0; k < 6; k++)
                if (d.ownerValue[k] == 0)
                    fail(tn, r.line, id + (d.benefitType == SB_FOOD_INCREMENTAL ? ": a food" : ": an energy") +
                                         " structure needs a value for every owner (ownerValue" +
                                         std::to_string(k) + " is 0)");
    }

    // The worker tracks: per family and empire nine consecutive ids.
    for (const EdifFamily_t &f : EDIF_FAMILIES) {
        for (int k = 0; k < 5; k++) {
            // Starting below 0 lets the first level pass the order test whatever its tech level
            // is.
            int previousLevel = -1;
            for (int l = 0; l < EDIF_TRACK_LENGTH; l++) {
                int sid = f.track0 + EDIF_TRACK_STRIDE * k + l;
                const EdifRowDef_t *r = byId[sid];
                // A missing level has been reported already. The next one present is then compared
                // with the last level that exists.
                if (r == NULL)
                    continue;
                std::string where = "structure " + std::to_string(sid) + " (level " + std::to_string(l) + " of " +
                                    f.name + " track " + std::to_string(k) + ")";
                // The family rule above starts from a row's build type; this one starts from its
                // id, so a structure placed in a track cannot carry the type of another family or
                // empire.
                if (r->def.buildType != f.base + k)
                    fail(tn, r->line, where + " must have build type " + std::to_string(f.base + k));
                if (l == 0 && r->def.techLevel != 0)
                    fail(tn, r->line, where + " must be available at tech level 0");
                // Equal tech levels are accepted: 0, 1, 1, 2 passes, while 0, 2, 1 fails at the
                // third.
                if (r->def.techLevel < previousLevel)
                    fail(tn, r->line, where + ": its tech level is below the level before it");
                previousLevel = r->def.techLevel;
            }
        }
    }
    // The scanner group: all four of build type 30, tech levels rising.
    for (int g = 0; g < 4; g++) {
        const EdifRowDef_t *r = byId[EDIF_SCANNER_GROUP[g]];
        if (r == NULL)
            continue;
        if (r->def.buildType != BUILD_TYPE_SPECIAL)
            fail(tn, r->line, "structure " + std::to_string(EDIF_SCANNER_GROUP[g]) +
                                  " belongs to the scanner group: build type 30");
        // Each member is compared with the one just before it in the group, and equal levels pass.
        // Without a row for that one there is nothing to compare.
        if (g > 0 && byId[EDIF_SCANNER_GROUP[g - 1]] != NULL &&
            r->def.techLevel < byId[EDIF_SCANNER_GROUP[g - 1]]->def.techLevel)
            fail(tn, r->line, "structure " + std::to_string(EDIF_SCANNER_GROUP[g]) +
                                  ": the scanner group's tech levels must rise in the order 12, 13, 24, 14");
    }
    // The structures the rules name by id.
    for (const EdifRole_t &role : EDIF_ROLES) {
        // A role is tested only if its structure exists, as a missing id has been reported above.
        const EdifRowDef_t *r = byId[role.id];
        if (r == NULL)
            continue;
        std::string where = "structure " + std::to_string(role.id) + " is " + role.role;
        if (role.benefit >= 0 && r->def.benefitType != role.benefit)
            fail(tn, r->line, where + ": benefit type " + std::to_string(role.benefit) + " wanted, not " +
                                  std::to_string(r->def.benefitType));
        if (role.powered && r->def.energyCost == 0)
            fail(tn, r->line, where + " and is powered where it is placed: it needs an energy cost");
        // The value 5 is no empire number; it asks for an empty set of allowed empires, which is
        // the case when all five bits are excluded.
        if (role.empire == 5 && _edifAllowed(r->def) != 0)
            fail(tn, r->line, where + ": it must exclude every empire");
        // For empire 3 the allowed set must be exactly 1 << 3 = 8, neither wider nor empty.
        if (role.empire >= 0 && role.empire < 5 && _edifAllowed(r->def) != (1u << role.empire))
            fail(tn, r->line, where + ": it must exclude every other empire and not empire " +
                                  std::to_string(role.empire));
        // The test on the empire also guards the index into ownerValue, since the role table can
        // hold -1 and 5 there.
        if (role.benefit == SB_UNREST_MEASURE && role.empire >= 0 && role.empire < 5 &&
            r->def.ownerValue[role.empire] <= 0)
            fail(tn, r->line, where + ": its value for empire " + std::to_string(role.empire) +
                                  " is the morale it gives back each turn and must be above 0");
    }
    // The reports of raids and attacks count the defence batteries by their
    // second name ("2 of 5 Defence Batteries").
    if (const EdifRowDef_t *r = byId[STRUCTURE_ID_DEFENSE_BATTERY]; r != NULL && r->def.altName[0] == '\0')
        fail(tn, r->line, "structure " + std::to_string(STRUCTURE_ID_DEFENSE_BATTERY) +
                              " is the defence batteries: the reports count them by their second name, which is empty");
    // The empires' unique structures and shipyards have the limits the rules
    // expect of them.
    for (int e = 0; e < MAX_EMPIRES; e++) {
        // Only a missing limit is refused here; which of the two kinds of limit is used is left to
        // the table.
        const EdifRowDef_t *r = byId[EDIF_EMPIRE_SHIPYARD[e]];
        if (r != NULL && r->def.limitKind == STRUCTURE_LIMIT_NONE)
            fail(tn, r->line, "structure " + std::to_string(EDIF_EMPIRE_SHIPYARD[e]) +
                                  " is a basic shipyard: one per system at most (limitKind 1 or 2)");
    }

    // Benefit names.
    for (int t = 0; t < STRUCTURE_BENEFIT_COUNT; t++)
        if (source.benefitLines.size() != STRUCTURE_BENEFIT_COUNT || source.benefitLines[(size_t)t] == 0)
            fail(source.benefitName, 0, "benefit type " + std::to_string(t) + " has no name");

    // Build sets.
    for (const EdifBuildSetDef_t &b : source.buildSets) {
        const EdifRowDef_t *r = byId[b.entry.structureId];
        if (r == NULL)
            continue;  // reported as a missing id
        // The exclusion mask has bits for the empires alone, so sets of other races are not
        // tested. With race 2 and an excluded mask of 4, 4 >> 2 is odd and the entry is refused.
        if (b.entry.race < MAX_EMPIRES && (r->def.excludedEmpires >> b.entry.race) & 1)
            fail(source.buildSetName, b.line,
                 "structure " + std::to_string(b.entry.structureId) + " excludes empire " +
                     std::to_string(b.entry.race) + ", whose set gives it");
    }
    return ok;
}

// ---------------------------------------------------------------------------
// The files.

static void _edifPut16(std::vector<uint8_t> *out, size_t at, uint16_t v) { LeWrite16(out->data() + at, v); }
// Writes over bytes that are already there and does not grow the vector, so callers size the
// buffer first.
static void _edifPut32(std::vector<uint8_t> *out, size_t at, uint32_t v) { LeWrite32(out->data() + at, v); }

// Expects a source that passed the checks, with one row for each id. Appends the structure file,
// the descriptions, the benefit names and one file per build set to members; what is in the list
// already stays.
void EdifBuildFiles(const EdifSource_t &source, std::vector<ResMember_t> *members)
{
    // Descriptions, in id order.
    std::vector<const EdifRowDef_t *> byId(STRUCTURE_ID_COUNT, nullptr);
    for (const EdifRowDef_t &r : source.rows)
        byId[r.def.id] = &r;
    std::vector<uint8_t> desc;
    // Offsets are collected here by id because the descriptions are laid out in id order, while
    // the records that refer to them are sorted differently.
    std::vector<uint32_t> descOffset(STRUCTURE_ID_COUNT, 0);
    for (int id = 0; id < STRUCTURE_ID_COUNT; id++) {
        if (byId[(size_t)id] == nullptr)
            continue;
        // The offset is taken before the text is appended. If the first description has 10 bytes,
        // it starts at 0 and the second at 11, after the terminating zero.
        descOffset[(size_t)id] = (uint32_t)desc.size();
        const std::string &t = byId[(size_t)id]->description;
        desc.insert(desc.end(), t.begin(), t.end());
        desc.push_back(0);
    }

    // Records by field, level and id.
    std::vector<const EdifRowDef_t *> order;
    // Counts the records of each field and level. As the records are sorted by the same two keys,
    // these counts are enough to work out where the run of a level begins.
    uint16_t levelCount[STRUCTURE_FIELD_COUNT][STRUCTURE_LEVEL_COUNT] = {};
    for (int f = 0; f < STRUCTURE_FIELD_COUNT; f++)
        for (int l = 0; l < STRUCTURE_LEVEL_COUNT; l++)
            for (int id = 0; id < STRUCTURE_ID_COUNT; id++) {
                // Scanning all ids for each field and level gives the sort order without a
                // separate sort, with ids ascending inside a level. A record's place is therefore
                // independent of the row order in the source.
                const EdifRowDef_t *r = byId[(size_t)id];
                if (r != nullptr && r->def.techField == f && r->def.techLevel == l) {
                    order.push_back(r);
                    levelCount[f][l]++;
                }
            }
    // The id table follows the last record, so its position depends on the number of records and
    // has to be stored in the header.
    const size_t tableAt = EDIF_RECORDS + EDIF_RECORD_SIZE * order.size();
    // The file gets its full size at once, filled with zeros, so keep bits that are not set and
    // header bytes that are not written come out as 0.
    std::vector<uint8_t> file(tableAt + 4 * STRUCTURE_ID_COUNT, 0);
    _edifPut32(&file, EDIF_ID_TABLE_OFFSET, (uint32_t)tableAt);
    for (int f = 0; f < STRUCTURE_FIELD_COUNT; f++) {
        uint16_t sum = 0;
        for (int l = 0; l < STRUCTURE_LEVEL_COUNT; l++) {
            _edifPut16(&file, EDIF_LEVEL_BLOCKS + EDIF_LEVEL_BLOCK_SIZE * f + 2 * l, levelCount[f][l]);
            sum = (uint16_t)(sum + levelCount[f][l]);
        }
        // The field's total repeats the sum of its level counts, and both are derived from the
        // same array so that they agree.
        _edifPut16(&file, EDIF_FIELD_COUNTS + 2 * f, sum);
    }
    for (const EdifRowDef_t &r : source.rows)
        for (int e = 0; e < MAX_EMPIRES; e++)
            if ((r.keepMask >> e) & 1) {
                // Each empire has one bit per structure id, stored in 32-bit words. Id 70 is bit 6
                // of word 2, which lies 8 bytes into the empire's set. The word is read back and
                // combined, since other ids share it.
                size_t at = EDIF_KEEP_SETS + EDIF_KEEP_SET_SIZE * e + 4 * (r.def.id / 32);
                _edifPut32(&file, at, LeRead32(file.data() + at) | (1u << (r.def.id % 32)));
            }
    for (size_t n = 0; n < order.size(); n++) {
        // Works on a copy because two fields get file values that the source must not take over.
        StructureDef_t d = order[n]->def;
        // The text's place is given by descOffset, a byte offset into edifdesc.bst; this field is
        // written as 0 so that the file does not depend on what it held in memory.
        d.description = 0;
        d.descOffset = descOffset[d.id];
        const size_t at = EDIF_RECORDS + EDIF_RECORD_SIZE * n;
        // The record is the structure's memory image, so StructureDef_t itself defines the file
        // format. Changing the order, size or padding of its fields changes the file, and it must
        // not outgrow EDIF_RECORD_SIZE or it would run into the next record.
        std::memcpy(file.data() + at, &d, sizeof(d));
        // Maps an id to the offset of its record from the start of the file, which is needed
        // because the records are not in id order.
        _edifPut32(&file, tableAt + 4 * d.id, (uint32_t)at);
    }

    // Benefit names: the table pointer, the table, the names.
    std::vector<uint8_t> benefits(4 + 4 * STRUCTURE_BENEFIT_COUNT, 0);
    // The value 4 is the table's offset: it begins right after this 4-byte pointer.
    _edifPut32(&benefits, EDIF_BENEFIT_TABLE_POINTER, 4);
    for (int t = 0; t < STRUCTURE_BENEFIT_COUNT; t++) {
        // The offset has to be stored before the name is appended, while the vector's size still
        // is the place where the name will start. Type 0 gets 4 + 4 * STRUCTURE_BENEFIT_COUNT, the
        // first byte after the table.
        _edifPut32(&benefits, 4 + 4 * (size_t)t, (uint32_t)benefits.size());
        // A source with too few names yields an empty string here. The reference keeps the
        // resulting temporary string alive until the end of the loop pass.
        const std::string &name = (size_t)t < source.benefits.size() ? source.benefits[(size_t)t] : std::string();
        benefits.insert(benefits.end(), name.begin(), name.end());
        benefits.push_back(0);
    }

    members->push_back(ResMember_t{"edifice.bst", file});
    members->push_back(ResMember_t{"edifdesc.bst", desc});
    members->push_back(ResMember_t{"edifbnft.bst", benefits});
    // Every set number gets a file, and a set without entries gives one of zero bytes.
    for (int s = 1; s <= BUILD_SET_COUNT; s++) {
        std::vector<uint8_t> set;
        for (const EdifBuildSetDef_t &b : source.buildSets) {
            if (b.set != s)
                continue;
            // An entry starts where the set ended so far. The resize fills it with zeros before
            // race, structure id and count go to bytes 0, 2 and 4.
            size_t at = set.size();
            set.resize(at + BUILD_SET_ENTRY_SIZE, 0);
            _edifPut16(&set, at, (uint16_t)b.entry.race);
            _edifPut16(&set, at + 2, (uint16_t)b.entry.structureId);
            _edifPut16(&set, at + 4, (uint16_t)b.entry.count);
        }
        members->push_back(ResMember_t{"bldset" + std::to_string(s) + ".bin", set});
    }
}

// Runs the whole compilation on texts already in memory; displayFolder serves only to form the
// names used in messages. On failure members is left as it was, because building is the last step.
int EdifCompileTexts(const std::string &displayFolder, const std::string &tableText, const std::string &descText,
                     const std::string &benefitText, const std::string &buildSetText,
                     std::vector<ResMember_t> *members, std::vector<std::string> *errors)
{
    SrcFile_t table, desc, benefits, buildSets;
    // All four texts are prepared before the result is tested, so faults in several of them are
    // reported in one run.
    int ok = SrcFileFromText(displayFolder + "/" EDIF_SOURCE_TABLE, tableText, &table, errors);
    ok &= SrcFileFromText(displayFolder + "/" EDIF_SOURCE_DESC, descText, &desc, errors);
    ok &= SrcFileFromText(displayFolder + "/" EDIF_SOURCE_BENEFITS, benefitText, &benefits, errors);
    ok &= SrcFileFromText(displayFolder + "/" EDIF_SOURCE_BUILDSETS, buildSetText, &buildSets, errors);
    if (!ok)
        return 0;
    EdifSource_t source;
    ok = EdifParseSources(table, desc, benefits, buildSets, &source, errors);
    // The rules are checked even after a parse fault, so that one run names
    // every fault it can.
    ok &= EdifCheckSource(source, errors);
    // What the new-game set-up needs of the structures.
    ok &= CivCheckStructures(source, errors);
    // The builder must not see a source that failed: it would skip missing ids and let the later
    // of two equal ids win, giving files that look complete.
    if (!ok)
        return 0;
    EdifBuildFiles(source, members);
    return 1;
}

// Reads the four sources from folder and passes their contents on. Messages name them by
// displayFolder instead, so the two paths may differ.
int EdifCompileFolder(const std::string &folder, const std::string &displayFolder, std::vector<ResMember_t> *members,
                      std::vector<std::string> *errors)
{
    std::string table, desc, benefits, buildSets;
    int ok = SrcReadWhole(folder + "/" EDIF_SOURCE_TABLE, displayFolder + "/" EDIF_SOURCE_TABLE, &table, errors);
    ok &= SrcReadWhole(folder + "/" EDIF_SOURCE_DESC, displayFolder + "/" EDIF_SOURCE_DESC, &desc, errors);
    ok &= SrcReadWhole(folder + "/" EDIF_SOURCE_BENEFITS, displayFolder + "/" EDIF_SOURCE_BENEFITS, &benefits,
                         errors);
    ok &= SrcReadWhole(folder + "/" EDIF_SOURCE_BUILDSETS, displayFolder + "/" EDIF_SOURCE_BUILDSETS, &buildSets,
                         errors);
    // Stops only after all four reads were tried, so that several unreadable sources are named at
    // once; compiling with one absent would only add messages that follow from it.
    if (!ok)
        return 0;
    return EdifCompileTexts(displayFolder, table, desc, benefits, buildSets, members, errors);
}
