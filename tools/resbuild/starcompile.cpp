/*
 * Compiles two authored texts, the table of stellar kinds and the list of star names, into two
 * binary resource members. StarCompileFolder reads both texts and passes them to StarCompileTexts,
 * which splits them into numbered lines, parses these into rows, checks the rows against each
 * other and lays them out as bytes. Rows carry their line number so that the checks, which run
 * after parsing, can still point into the source. Faults gather in the caller's error list, and
 * the builders run only when no stage has failed, because they rely on the checks for counts, ids
 * and name lengths.
 */
#include "tools/resbuild/starcompile.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/os/osbytes.h"
#include "source/universe/starname.h"
#include "source/universe/stellar.h"
#include "tools/resbuild/codepage.h"
#include "tools/resbuild/srctext.h"

namespace {

// One data row of the kinds table. The name is already converted, so its size() is the byte length
// that is checked and later written. The weight stays a double until _starBuildKinds narrows it,
// so the sum is checked before that rounding.
struct StarKindRow_t {
    int id = -1;
    double weight = 0.0;
    std::string name;   // code page bytes
    int line = 0;
};

struct StarNameRow_t {
    std::string name;   // code page bytes
    int line = 0;
};

// A line's text without blanks around it; empty for a blank or comment line.
std::string _starContent(const std::string &line)
{
    std::string text = SrcTrim(line);
    // Only a '#' at the start makes a comment. Later in the line it is ordinary text, so "Vega #
    // x" as a whole would be taken as the name.
    if (!text.empty() && text[0] == '#')
        return std::string();
    return text;
}

// The code page bytes of a UTF-8 text of a line, or 0 with a message.
int _starConvert(const SrcFile_t &file, int line, const std::string &text, std::string *out,
                 std::vector<std::string> *errors)
{
    std::string error;
    int column = 0;
    if (!CodePageConvertUtf8(text, out, &error, &column)) {
        // The converter's column counts from the start of text, which may be one cell inside the
        // line, so the message gives the line alone.
        errors->push_back(SrcFormatError(file.name, line, error));
        return 0;
    }
    return 1;
}

// A name must be printable and hold no doubled or outer blanks.
int _starCheckNameText(const SrcFile_t &file, int line, const std::string &name, const char *what,
                       std::vector<std::string> *errors)
{
    for (size_t i = 0; i < name.size(); i++) {
        // Without the cast, code page bytes from 0x80 up would be negative where char is signed
        // and would be taken for control characters.
        unsigned char c = (unsigned char)name[i];
        // Outer blanks need no test here: SrcTrim has removed them before the name was converted,
        // both from cells and from whole lines.
        if (c < 0x20 || c == 0x7F || (c == ' ' && i + 1 < name.size() && name[i + 1] == ' ')) {
            errors->push_back(SrcFormatError(file.name, line, std::string("the ") + what + " '" + name +
                                                                  "' holds a control character or two blanks in a row"));
            return 0;
        }
    }
    return 1;
}

int _starParseKinds(const SrcFile_t &file, std::vector<StarKindRow_t> *rows, std::vector<std::string> *errors)
{
    int ok = 1;
    bool haveHeader = false;
    for (size_t n = 0; n < file.lines.size(); n++) {
        const int line = (int)n + 1;
        std::string text = _starContent(file.lines[n]);
        if (text.empty())
            continue;
        std::vector<std::string> cells = SrcSplitCells(text, ',');
        if (!haveHeader) {
            // Set before the header is judged, so a wrong header is reported once and the lines
            // after it are still read as rows. The first line with content is used up as the
            // header whatever it holds.
            haveHeader = true;
            if (cells.size() != 3 || cells[0] != "id" || cells[1] != "weight" || cells[2] != "name") {
                errors->push_back(SrcFormatError(file.name, line, "the header must be 'id,weight,name'"));
                ok = 0;
            }
            continue;
        }
        if (cells.size() != 3) {
            errors->push_back(SrcFormatError(file.name, line,
                                             "a kind has 3 cells (id,weight,name), this row " +
                                                 std::to_string(cells.size())));
            ok = 0;
            continue;
        }
        StarKindRow_t row;
        row.line = line;
        // The range only makes sure that the id is a small number that is not negative. An id of
        // 12 passes here and is refused by _starCheckKinds, which compares ids with places.
        const SrcIntRule_t idRule = {.low = 0, .high = 32767, .sign = SRC_SIGN_ANY, .flags = SRC_INT_C_SPACE};
        int64_t id = 0;
        if (SrcParseInt(cells[0], idRule, &id) != SRC_INT_OK) {
            errors->push_back(SrcFormatError(file.name, line, "the id '" + cells[0] + "' is not a kind number"));
            ok = 0;
            continue;
        }
        row.id = (int)id;
        char *end = nullptr;
        double weight = std::strtod(cells[1].c_str(), &end);
        // strtod leaves *end at 0 for an empty cell too, hence the separate test. *end catches
        // leftovers as in "0.5x", and isfinite catches "inf", "nan" and values too large for a
        // double.
        if (cells[1].empty() || *end != 0 || !std::isfinite(weight) || weight < 0.0) {
            errors->push_back(SrcFormatError(file.name, line,
                                             "the weight '" + cells[1] + "' of kind " + cells[0] +
                                                 " must be a number not below 0"));
            ok = 0;
            continue;
        }
        row.weight = weight;
        if (!_starConvert(file, line, cells[2], &row.name, errors)) {
            ok = 0;
            continue;
        }
        // Reached only when all three cells were read; a refused row is reported and left out, so
        // the row count can fall below the number of data lines.
        rows->push_back(row);
    }
    if (!haveHeader) {
        errors->push_back(SrcFormatError(file.name, 0, "no header line 'id,weight,name'"));
        ok = 0;
    }
    return ok;
}

int _starCheckKinds(const SrcFile_t &file, const std::vector<StarKindRow_t> &rows, std::vector<std::string> *errors)
{
    int ok = 1;
    if (rows.size() != STELLAR_KIND_COUNT) {
        errors->push_back(SrcFormatError(file.name, 0,
                                         std::to_string(rows.size()) + " kinds; the game knows exactly " +
                                             std::to_string(STELLAR_KIND_COUNT) + " (ids 0 to 11)"));
        ok = 0;
    }
    double total = 0.0, stars = 0.0, objects = 0.0;
    for (size_t i = 0; i < rows.size(); i++) {
        const StarKindRow_t &row = rows[i];
        // A row refused while parsing is absent here and those after it move up: without kind 3,
        // kind 4 stands in place 3 and is reported as well.
        if (row.id != (int)i) {
            errors->push_back(SrcFormatError(file.name, row.line,
                                             "kind " + std::to_string(row.id) + " stands in place " +
                                                 std::to_string(i) + ": the kinds must run 0 to 11 in order"));
            ok = 0;
        }
        // The length is counted in code page bytes. _starBuildKinds copies the name without a
        // check of its own, so this limit has to hold before it runs.
        if (row.name.empty() || row.name.size() > STARCOMPILE_KIND_NAME_MAX) {
            errors->push_back(SrcFormatError(file.name, row.line,
                                             "the name of kind " + std::to_string(row.id) + " must be 1 to " +
                                                 std::to_string(STARCOMPILE_KIND_NAME_MAX) + " characters"));
            ok = 0;
        } else if (!_starCheckNameText(file, row.line, row.name, "kind name", errors)) {
            ok = 0;
        }
        for (size_t j = 0; j < i; j++) {
            // Case is ignored for a to z, so "Nova" and "NOVA" clash. Empty names are left out
            // because they were reported above, and the break keeps it to one such message for
            // each row.
            if (!row.name.empty() && SrcUpper(rows[j].name) == SrcUpper(row.name)) {
                errors->push_back(SrcFormatError(file.name, row.line,
                                                 "the name '" + row.name + "' is the name of kind " +
                                                     std::to_string(rows[j].id)));
                ok = 0;
                break;
            }
        }
        total += row.weight;
        // Splits the weights into two sums by id, so that each group can be required to have
        // something to draw from.
        if (row.id >= STELLAR_KIND_STAR_FIRST && row.id <= STELLAR_KIND_STAR_LAST)
            stars += row.weight;
        else
            objects += row.weight;
    }
    // With a row missing or too many the sums would only repeat that fault in another form, so
    // they are judged just for a full table.
    if (rows.size() == STELLAR_KIND_COUNT) {
        if (std::fabs(total - 1.0) > STARCOMPILE_WEIGHT_TOLERANCE) {
            errors->push_back(SrcFormatError(file.name, 0, "the weights add up to " + std::to_string(total) +
                                                               "; they must add up to 1"));
            ok = 0;
        }
        // No weight is below 0, so the sum is 0 only when each star kind has weight 0.
        if (stars <= 0.0) {
            errors->push_back(SrcFormatError(file.name, 0, "no star kind (4 to 9) has a weight above 0"));
            ok = 0;
        }
        if (objects <= 0.0) {
            errors->push_back(SrcFormatError(file.name, 0,
                                             "no stellar object kind (0 to 3, 10, 11) has a weight above 0"));
            ok = 0;
        }
    }
    return ok;
}

int _starParseNames(const SrcFile_t &file, std::vector<StarNameRow_t> *rows, std::vector<std::string> *errors)
{
    int ok = 1;
    for (size_t n = 0; n < file.lines.size(); n++) {
        const int line = (int)n + 1;
        std::string text = _starContent(file.lines[n]);
        if (text.empty())
            continue;
        StarNameRow_t row;
        row.line = line;
        // A name that cannot be converted is dropped from the rows, so it also lowers the count
        // that _starCheckNames compares with the minimum.
        if (!_starConvert(file, line, text, &row.name, errors)) {
            ok = 0;
            continue;
        }
        rows->push_back(row);
    }
    return ok;
}

int _starCheckNames(const SrcFile_t &file, const std::vector<StarNameRow_t> &rows, std::vector<std::string> *errors)
{
    int ok = 1;
    bool haveSol = false;
    for (size_t i = 0; i < rows.size(); i++) {
        const StarNameRow_t &row = rows[i];
        // The name must stay at least one byte shorter than STARNAME_NAME_SIZE, so a zero byte can
        // follow even the longest one.
        if (row.name.size() >= STARNAME_NAME_SIZE) {
            errors->push_back(SrcFormatError(file.name, row.line,
                                             "the star name '" + row.name + "' is longer than " +
                                                 std::to_string(STARNAME_NAME_SIZE - 1) + " characters"));
            ok = 0;
        } else if (!_starCheckNameText(file, row.line, row.name, "star name", errors)) {
            ok = 0;
        }
        // Compared exactly, unlike the test for duplicates below: "SOL" does not count as the
        // required name.
        if (row.name == "Sol")
            haveSol = true;
        // Converted once for each row, as the inner loop compares it with all the names before it.
        const std::string upper = SrcUpper(row.name);
        for (size_t j = 0; j < i; j++) {
            if (SrcUpper(rows[j].name) == upper) {
                errors->push_back(SrcFormatError(file.name, row.line,
                                                 "the star name '" + row.name + "' stands already on line " +
                                                     std::to_string(rows[j].line)));
                ok = 0;
                break;
            }
        }
    }
    if (rows.size() < STARCOMPILE_MIN_NAMES) {
        errors->push_back(SrcFormatError(file.name, 0,
                                         std::to_string(rows.size()) + " star names; a large galaxy needs at least " +
                                             std::to_string(STARCOMPILE_MIN_NAMES)));
        ok = 0;
    }
    if (!haveSol) {
        errors->push_back(SrcFormatError(file.name, 0, "the star name 'Sol' is missing: the game looks it up"));
        ok = 0;
    }
    return ok;
}

std::vector<uint8_t> _starBuildKinds(const std::vector<StarKindRow_t> &rows)
{
    // A 16-bit count, then the records without a gap: kind 3 starts at byte 2 + 3 *
    // sizeof(StellarKind_t). The zero fill also covers the rest of each name and any padding, so
    // equal input gives equal bytes.
    std::vector<uint8_t> out(2 + rows.size() * sizeof(StellarKind_t), 0);
    LeWrite16(out.data(), (uint16_t)rows.size());
    for (size_t i = 0; i < rows.size(); i++) {
        uint8_t *rec = out.data() + 2 + i * sizeof(StellarKind_t);
        LeWrite16(rec + offsetof(StellarKind_t, id), (uint16_t)rows[i].id);
        float weight = (float)rows[i].weight;
        uint32_t bits;
        // Copies the bits of the float unchanged so that they can be written as an integer: 0.25
        // becomes 0x3E800000. A cast to uint32_t would give 0 instead.
        std::memcpy(&bits, &weight, sizeof(bits));
        LeWrite32(rec + offsetof(StellarKind_t, weight), bits);
        std::memcpy(rec + offsetof(StellarKind_t, name), rows[i].name.data(), rows[i].name.size());
    }
    return out;
}

std::vector<uint8_t> _starBuildNames(const std::vector<StarNameRow_t> &rows)
{
    // The count takes 32 bits here, not 16 as in the kinds table, so the entries begin at byte 4.
    std::vector<uint8_t> out(4 + rows.size() * STARNAME_ENTRY_SIZE, 0);
    LeWrite32(out.data(), (uint32_t)rows.size());
    for (size_t i = 0; i < rows.size(); i++) {
        uint8_t *entry = out.data() + 4 + i * STARNAME_ENTRY_SIZE;
        // The name sits at the very start of the entry, and no terminator is copied: the zero fill
        // provides it, given the length limit in _starCheckNames.
        std::memcpy(entry, rows[i].name.data(), rows[i].name.size());
        // Each name starts out marked as available.
        LeWrite32(entry + offsetof(StarNameEntry_t, available), 1);
    }
    return out;
}

}  // namespace

int StarCompileTexts(const std::string &displayFolder, const std::string &kindText, const std::string &nameText,
                     std::vector<ResMember_t> *members, std::vector<std::string> *errors)
{
    SrcFile_t kindFile, nameFile;
    int ok = SrcFileFromText(displayFolder + "/" STARCOMPILE_SOURCE_KINDS, kindText, &kindFile, errors);
    // With &= the call is made even when the first text has failed, so malformed lines of both are
    // reported together. Parsing starts only if both texts are well formed.
    ok &= SrcFileFromText(displayFolder + "/" STARCOMPILE_SOURCE_NAMES, nameText, &nameFile, errors);
    if (!ok)
        return 0;
    std::vector<StarKindRow_t> kinds;
    std::vector<StarNameRow_t> names;
    // Every check runs even after a fault, so that one run names them all.
    ok = _starParseKinds(kindFile, &kinds, errors);
    ok &= _starCheckKinds(kindFile, kinds, errors);
    ok &= _starParseNames(nameFile, &names, errors);
    ok &= _starCheckNames(nameFile, names, errors);
    if (!ok)
        return 0;
    // Nothing is appended before this point, so a failed compile leaves *members as it was. On
    // success the kinds come first, then the names.
    members->push_back(ResMember_t{STELLAR_TABLE_FILE_NAME, _starBuildKinds(kinds)});
    members->push_back(ResMember_t{STARNAME_FILE_NAME, _starBuildNames(names)});
    return 1;
}

int StarCompileFolder(const std::string &folder, const std::string &displayFolder, std::vector<ResMember_t> *members,
                      std::vector<std::string> *errors)
{
    std::string kinds, names;
    int ok = SrcReadWhole(folder + "/" STARCOMPILE_SOURCE_KINDS, displayFolder + "/" STARCOMPILE_SOURCE_KINDS,
                            &kinds, errors);
    // Runs even if the first read failed, so two missing files are both named in one go. Messages
    // use displayFolder, while folder is the path that is opened.
    ok &= SrcReadWhole(folder + "/" STARCOMPILE_SOURCE_NAMES, displayFolder + "/" STARCOMPILE_SOURCE_NAMES, &names,
                         errors);
    if (!ok)
        return 0;
    return StarCompileTexts(displayFolder, kinds, names, members, errors);
}
