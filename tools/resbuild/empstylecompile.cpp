/*
 * Reads a blank-separated table of empire styles, checks it and packs it into one binary member
 * that holds the raw EmpireStyle_t array. EmpStyleCompileFolder reads the source and hands its
 * text to EmpStyleCompileText, which fills the array in one pass over the lines and then compares
 * the finished rows with each other. Faults are gathered in *errors instead of stopping at the
 * first, and one flag decides at the end whether the member is appended.
 */
#include "tools/resbuild/empstylecompile.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <sstream>

#include "source/game/empire.h"
#include "tools/resbuild/srctext.h"

// Takes 1 to EMPSTYLE_NAME_MAX characters. The ranges are spelled out, so the result does not
// depend on the locale.
static bool _empStyleNameOk(const std::string &name)
{
    if (name.empty() || name.size() > EMPSTYLE_NAME_MAX)
        return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                        c == '_' || c == '-';
        if (!ok)
            return false;
    }
    return true;
}

// Stores the colour as bytes in the order red, green, blue: "FF8000" becomes FF, 80, 00. The
// output stays untouched when the word does not parse.
static bool _empStyleColour(const std::string &word, uint8_t out[3])
{
    uint32_t value = 0;
    if (!SrcParseRgb(word, &value))
        return false;
    out[0] = (uint8_t)(value >> 16);
    out[1] = (uint8_t)(value >> 8);
    out[2] = (uint8_t)value;
    return true;
}

// The colours are separate members of EmpireStyle_t, not an array, so this table gives the row
// loop an index into them. n must be 0 to EMPIRE_STYLE_COLOURS - 1.
static uint8_t *_empStyleColourSlot(EmpireStyle_t *style, int n)
{
    uint8_t *slots[EMPIRE_STYLE_COLOURS] = {style->colour0, style->colour1, style->colour2, style->colour3,
                                            style->colour4, style->colour5, style->colour6, style->colour7,
                                            style->colour8, style->colour9, style->colour10};
    return slots[n];
}

int EmpStyleCompileText(const std::string &displayFolder, const std::string &text, std::vector<ResMember_t> *members,
                        std::vector<std::string> *errors)
{
    const std::string name = displayFolder + "/" + EMPSTYLE_SOURCE;
    SrcFile_t file;
    if (!SrcFileFromText(name, text, &file, errors))
        return 0;
    EmpireStyle_t styles[MAX_EMPIRES];
    // The names are shorter than their fields can be, and the bytes after them go into the file
    // too; zeroing first makes the same source give the same image.
    std::memset(styles, 0, sizeof(styles));
    int ok = 1;
    // Both the id expected next and the slot in styles. One comparison therefore finds gaps,
    // duplicates and wrong order: a second row "0" stands where "1" is expected.
    int rows = 0;
    std::set<char> letters;
    for (size_t n = 0; n < file.lines.size(); n++) {
        const int line = (int)n + 1;
        std::istringstream in(file.lines[n]);
        std::vector<std::string> words;
        for (std::string word; in >> word;)
            words.push_back(word);
        // '#' marks a comment only at the start of the first word; the later columns are not
        // searched for it.
        if (words.empty() || words[0][0] == '#')
            continue;
        const size_t expected = 4 + EMPIRE_STYLE_COLOURS;
        if (words.size() != expected) {
            errors->push_back(SrcFormatError(name, line,
                                             "a row holds " + std::to_string(expected) + " columns (id, letter, "
                                             "cursor, font and eleven colours), this one " +
                                                 std::to_string(words.size())));
            ok = 0;
            continue;
        }
        // Compared as text, so "01" is refused where "1" is expected.
        if (words[0] != std::to_string(rows)) {
            errors->push_back(SrcFormatError(name, line,
                                             rows >= MAX_EMPIRES ? "more than " + std::to_string(MAX_EMPIRES) +
                                                                       " empires"
                                                                 : "expected the row of empire " +
                                                                       std::to_string(rows) + ", found '" +
                                                                       words[0] + "'"));
            ok = 0;
            // The refused row still counts, so the next one is compared with the following id.
            rows++;
            continue;
        }
        // Reached when a sixth row carries the matching id "5". styles has no slot for it, so this
        // test must come before the address is taken.
        if (rows >= MAX_EMPIRES) {
            errors->push_back(SrcFormatError(name, line, "more than " + std::to_string(MAX_EMPIRES) + " empires"));
            ok = 0;
            rows++;
            continue;
        }
        EmpireStyle_t *style = &styles[rows];
        const std::string &letter = words[1];
        if (letter.size() != 1 || letter[0] < 'A' || letter[0] > 'Z') {
            errors->push_back(SrcFormatError(name, line, "the letter '" + letter + "' must be one of A-Z"));
            ok = 0;
        } else if (!letters.insert(letter[0]).second) {
            errors->push_back(SrcFormatError(name, line, "the letter '" + letter + "' is taken by another empire"));
            ok = 0;
        } else {
            style->letter = letter[0];
        }
        for (int k = 2; k <= 3; k++) {
            if (!_empStyleNameOk(words[k])) {
                errors->push_back(SrcFormatError(name, line,
                                                 "the " + std::string(k == 2 ? "cursor" : "font") + " name '" +
                                                     words[k] + "' must be 1 to " +
                                                     std::to_string(EMPSTYLE_NAME_MAX) +
                                                     " letters, digits, '.', '_' or '-'"));
                ok = 0;
            }
        }
        // Runs after a refused name as well, so that the colours of the row are still checked; the
        // size limit keeps the copy inside its field.
        std::snprintf(style->cursorFileName, sizeof(style->cursorFileName), "%s", words[2].c_str());
        std::snprintf(style->fontName, sizeof(style->fontName), "%s", words[3].c_str());
        for (int c = 0; c < EMPIRE_STYLE_COLOURS; c++) {
            if (!_empStyleColour(words[4 + (size_t)c], _empStyleColourSlot(style, c))) {
                errors->push_back(SrcFormatError(name, line,
                                                 "colour " + std::to_string(c) + " '" + words[4 + (size_t)c] +
                                                     "' must be six hexadecimal digits RRGGBB"));
                ok = 0;
            }
        }
        rows++;
    }
    if (rows < MAX_EMPIRES) {
        errors->push_back(SrcFormatError(name, 0,
                                         "holds " + std::to_string(rows) + " empires, the game has " +
                                             std::to_string(MAX_EMPIRES)));
        ok = 0;
    }
    // Skipped after an earlier fault: rows left zeroed would count as sharing their empty names.
    for (int a = 0; ok && a < MAX_EMPIRES; a++) {
        for (int b = a + 1; b < MAX_EMPIRES; b++) {
            if (std::strcmp(styles[a].fontName, styles[b].fontName) == 0 ||
                std::strcmp(styles[a].cursorFileName, styles[b].cursorFileName) == 0) {
                errors->push_back(SrcFormatError(name, 0,
                                                 "empires " + std::to_string(a) + " and " + std::to_string(b) +
                                                     " share a cursor or font name"));
                ok = 0;
            }
        }
    }
    // Returning before the append leaves *members unchanged on failure.
    if (!ok)
        return 0;
    // The file is the memory of the array, so a change to EmpireStyle_t changes the file layout
    // with it.
    std::vector<uint8_t> image(sizeof(styles));
    std::memcpy(image.data(), styles, sizeof(styles));
    members->push_back(ResMember_t{EMPIRE_STYLE_FILE, image});
    return 1;
}

int EmpStyleCompileFolder(const std::string &folder, const std::string &displayFolder,
                          std::vector<ResMember_t> *members, std::vector<std::string> *errors)
{
    SrcFile_t file;
    const std::string path = (std::filesystem::path(folder) / EMPSTYLE_SOURCE).string();
    if (!SrcFileRead(path, displayFolder + "/" + EMPSTYLE_SOURCE, &file, errors))
        return 0;
    std::string text;
    // Each line gets its newline back, so the text splits into the same lines again and messages
    // keep the right line numbers.
    for (const std::string &line : file.lines)
        text += line + "\n";
    return EmpStyleCompileText(displayFolder, text, members, errors);
}
