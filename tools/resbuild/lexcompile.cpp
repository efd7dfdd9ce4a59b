#include "tools/resbuild/lexcompile.h"

#include <map>

#include "platform/os/osbytes.h"

// An entry that ended before its text began: a message, and the entry is
// dropped (it is the last one added).
static int _lexCheckAwaiting(long *awaiting, std::vector<LexWordDef_t> *words, std::vector<std::string> *errors)
{
    if (*awaiting < 0)
        return 1;
    const LexWordDef_t &w = (*words)[(size_t)*awaiting];
    errors->push_back(SrcFormatError(w.file, w.line, w.symbols[0] + " has no text (a text in double quotes "
                                                                    "must follow, on this line or the next)"));
    words->erase(words->begin() + *awaiting);
    *awaiting = -1;
    return 0;
}

static bool _lexIsValidSymbol(const std::string &symbol)
{
    if (symbol.size() <= 5 || symbol.compare(0, 5, "WORD_") != 0)
        return false;
    for (char c : symbol)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    return true;
}

int LexParseSource(const SrcFile_t &file, std::vector<LexWordDef_t> *words, std::vector<std::string> *errors)
{
    int ok = 1;
    // The entry that quoted continuation lines add to (an index into *words),
    // or -1 after a blank line, a comment or a faulty entry.
    long current = -1;
    // An entry whose text has not begun yet (its line ended after the
    // symbols), or -1: the next line must continue it.
    long awaiting = -1;
    for (size_t n = 0; n < file.lines.size(); n++) {
        int lineNumber = (int)n + 1;
        const std::string &line = file.lines[n];
        size_t at = 0;
        while (at < line.size() && SrcIsBlank(line[at]))
            at++;
        if (at < line.size() && line[at] == '"') {
            awaiting = -1;
        } else if (!_lexCheckAwaiting(&awaiting, words, errors)) {
            ok = 0;
            current = -1;
        }
        if (at == line.size() || line[at] == '#') {
            current = -1;
            continue;
        }
        if (line[at] == '"') {
            if (current < 0) {
                errors->push_back(SrcFormatErrorAt(file.name, lineNumber, SrcColumnOf(line, at),
                                                   "a continued text without a word entry above it"));
                ok = 0;
                continue;
            }
            std::string piece;
            if (!SrcParseQuoted(file, lineNumber, &at, &piece, errors) ||
                !SrcCheckLineEnd(file, lineNumber, at, errors)) {
                ok = 0;
                current = -1;
                continue;
            }
            (*words)[(size_t)current].text += piece;
            continue;
        }
        current = -1;
        if (line[at] < '0' || line[at] > '9') {
            errors->push_back(SrcFormatErrorAt(file.name, lineNumber, SrcColumnOf(line, at),
                                               "expected a word number, a symbol and a text in double quotes"));
            ok = 0;
            continue;
        }
        size_t numberAt = at;
        const SrcIntRule_t rule = {.low = 0, .high = LEX_HIGHEST_WORD};
        int64_t number = 0;
        int status = SrcParseInt(line, rule, &number, &at);
        if (at < line.size() && !SrcIsBlank(line[at])) {
            errors->push_back(SrcFormatErrorAt(file.name, lineNumber, SrcColumnOf(line, numberAt),
                                               "a word number is made of decimal digits only"));
            ok = 0;
            continue;
        }
        if (status != SRC_INT_OK) {
            errors->push_back(SrcFormatErrorAt(file.name, lineNumber, SrcColumnOf(line, numberAt),
                                               "word number " + line.substr(numberAt, at - numberAt) +
                                                   " is out of range (0 to " + std::to_string(LEX_HIGHEST_WORD) +
                                                   ")"));
            ok = 0;
            continue;
        }
        std::vector<std::string> symbols;
        bool bad = false;
        for (;;) {
            while (at < line.size() && SrcIsBlank(line[at]))
                at++;
            if (at == line.size() || line[at] == '"')
                break;
            size_t symbolAt = at;
            while (at < line.size() && !SrcIsBlank(line[at]) && line[at] != '"')
                at++;
            std::string symbol = line.substr(symbolAt, at - symbolAt);
            if (!_lexIsValidSymbol(symbol)) {
                errors->push_back(SrcFormatErrorAt(
                    file.name, lineNumber, SrcColumnOf(line, symbolAt),
                    "bad symbol '" + symbol + "' (a symbol is WORD_ followed by capital letters, digits and "
                                              "underscores)"));
                bad = true;
                break;
            }
            symbols.push_back(symbol);
        }
        if (bad) {
            ok = 0;
            continue;
        }
        if (symbols.empty()) {
            errors->push_back(SrcFormatErrorAt(file.name, lineNumber, SrcColumnOf(line, at),
                                               "expected the word's symbol after its number"));
            ok = 0;
            continue;
        }
        LexWordDef_t word;
        word.number = (uint32_t)number;
        word.symbols = symbols;
        word.file = file.name;
        word.line = lineNumber;
        if (at == line.size()) {
            // The text begins on the next line.
            words->push_back(word);
            current = (long)words->size() - 1;
            awaiting = current;
            continue;
        }
        if (!SrcParseQuoted(file, lineNumber, &at, &word.text, errors) ||
            !SrcCheckLineEnd(file, lineNumber, at, errors)) {
            ok = 0;
            continue;
        }
        words->push_back(word);
        current = (long)words->size() - 1;
    }
    if (!_lexCheckAwaiting(&awaiting, words, errors))
        ok = 0;
    return ok;
}

int LexCheckWords(std::vector<LexWordDef_t> *words, std::vector<std::string> *errors)
{
    std::vector<uint32_t> numbers;
    for (const LexWordDef_t &w : *words)
        numbers.push_back(w.number);
    std::vector<LexWordDef_t> sorted;
    sorted.reserve(words->size());
    for (uint32_t index : SrcOrderByKey(numbers))
        sorted.push_back((*words)[index]);

    int ok = 1;
    std::map<std::string, size_t> symbols;  // symbol -> index in sorted
    size_t runStart = 0;                    // the first word of the current number
    for (size_t i = 0; i < sorted.size(); i++) {
        const LexWordDef_t &w = sorted[i];
        if (i == 0 || sorted[runStart].number != w.number)
            runStart = i;
        if (runStart != i) {
            const LexWordDef_t &first = sorted[runStart];
            errors->push_back(SrcFormatError(w.file, w.line,
                                             "duplicate word number " + std::to_string(w.number) + " (" +
                                                 first.symbols[0] + " has it at " + first.file + ":" +
                                                 std::to_string(first.line) + ")"));
            ok = 0;
        }
        for (const std::string &symbol : w.symbols) {
            auto found = symbols.find(symbol);
            if (found == symbols.end()) {
                symbols.emplace(symbol, i);
                continue;
            }
            const LexWordDef_t &first = sorted[found->second];
            errors->push_back(SrcFormatError(w.file, w.line,
                                             "duplicate symbol " + symbol + " (first given to word " +
                                                 std::to_string(first.number) + " at " + first.file + ":" +
                                                 std::to_string(first.line) + ")"));
            ok = 0;
        }
    }
    *words = sorted;
    return ok;
}

uint32_t LexWordCount(const std::vector<LexWordDef_t> &words)
{
    return words.empty() ? 0 : words.back().number + 1;
}

std::vector<uint8_t> LexBuildDictionary(const std::vector<LexWordDef_t> &words)
{
    uint32_t count = LexWordCount(words);
    const uint32_t table = LEX_HEADER_SIZE;
    const uint32_t texts = table + LexTableSize(count);
    std::vector<uint8_t> image(texts, 0);
    LeWrite32(&image[0], table);
    LeWrite16(&image[table + LEX_TABLE_COUNT], (uint16_t)count);
    // The texts: first one empty text that every gap and every empty word
    // shares, then the words in number order.
    const uint32_t empty = texts;
    image.push_back(0);
    size_t next = 0;
    for (uint32_t n = 0; n < count; n++) {
        uint32_t offset = empty;
        if (next < words.size() && words[next].number == n) {
            const std::string &text = words[next].text;
            if (!text.empty()) {
                offset = (uint32_t)image.size();
                image.insert(image.end(), text.begin(), text.end());
                image.push_back(0);
            }
            next++;
        }
        LeWrite32(&image[table + LEX_TABLE_ENTRIES + LEX_ENTRY_SIZE * n + LEX_ENTRY_TEXT_OFFSET], offset);
    }
    return image;
}

std::string LexBuildHeader(const std::vector<LexWordDef_t> &words)
{
    std::string out;
    out += "// The dictionary's word numbers by name, made by resbuild from the\n";
    out += "// dictionary sources (data/lexicon). Do not edit: edit the sources.\n";
    out += "#pragma once\n\n";
    out += "#include <cstdint>\n\n";
    out += "enum LexWord_t : uint16_t {\n";
    for (const LexWordDef_t &w : words)
        for (const std::string &symbol : w.symbols)
            out += "    " + symbol + " = " + std::to_string(w.number) + ",\n";
    out += "};\n\n";
    out += "#define LEX_WORD_COUNT " + std::to_string(LexWordCount(words)) + "\n";
    return out;
}
