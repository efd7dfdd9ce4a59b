/*
 * Reads authored text into checked lines and picks quoted texts, cells, words, numbers and colours
 * out of them. SrcFileRead loads the bytes and hands them to SrcFileFromText, whose SrcFile_t then
 * goes, with a line number counted from 1, to SrcParseQuoted, SrcConvertText and SrcCheckLineEnd.
 * SrcParseQuoted finds the closing quote and lets SrcConvertText turn the piece into code page
 * bytes; the offset it moves can go on to SrcCheckLineEnd. The file and quoted-text readers append
 * messages to the caller's list, while the number and colour parsers only return a code. No state
 * is kept between calls.
 */
#include "tools/resbuild/srctext.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "lib/containers/gsort.h"
#include "tools/resbuild/codepage.h"

std::string SrcFormatError(const std::string &name, int line, const std::string &message)
{
    if (line <= 0)
        return name + ": " + message;
    return name + ":" + std::to_string(line) + ": " + message;
}

std::string SrcFormatErrorAt(const std::string &name, int line, int column, const std::string &message)
{
    return name + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + message;
}

int SrcColumnOf(const std::string &line, size_t offset)
{
    int column = 1;
    // Bytes of the form 10xxxxxx continue a character and are not counted. In "é=x" the '=' has
    // byte offset 2 and column 2, because 0xC3 counts and 0xA9 does not. An offset past the end
    // gives the column just after the last character.
    for (size_t i = 0; i < offset && i < line.size(); i++)
        if (((unsigned char)line[i] & 0xC0) != 0x80)
            column++;
    return column;
}

int SrcConvertText(const SrcFile_t &file, int lineNumber, size_t begin, size_t end, std::string *out,
                   std::vector<std::string> *errors)
{
    const std::string &line = file.lines[(size_t)lineNumber - 1];
    std::string bytes;
    std::string error;
    int column = 0;
    if (!CodePageConvertUtf8(line.data() + begin, end - begin, &bytes, &error, &column)) {
        // Both columns count from 1, so one is taken off: a text that begins at column 5 and fails
        // at its third character is reported at 5 + 3 - 1 = 7.
        errors->push_back(SrcFormatErrorAt(file.name, lineNumber, SrcColumnOf(line, begin) + column - 1, error));
        return 0;
    }
    // Escapes are ASCII, and every character before them became one byte, so
    // byte i of the converted text is character i of the source text.
    std::string text;
    for (size_t i = 0; i < bytes.size(); i++) {
        char c = bytes[i];
        if (c != '\\') {
            text.push_back(c);
            continue;
        }
        // The NUL stands for "nothing follows", so a backslash in the last place matches no escape
        // and reaches the error below.
        char next = i + 1 < bytes.size() ? bytes[i + 1] : '\0';
        if (next == '\\' || next == '"')
            text.push_back(next);
        else if (next == 'n')
            text.push_back('\n');
        else if (next == 't')
            text.push_back('\t');
        else {
            int at = SrcColumnOf(line, begin) + (int)i;
            std::string message = "a backslash ends the text";
            // A code page byte from 0x80 up fails this test whether char is signed or not, and
            // gets the general wording instead of being quoted.
            if (next > ' ' && next < 0x7F)
                message = std::string("unknown escape \\") + next;
            else if (next != '\0')
                message = "unknown escape (a backslash before a character that is not n, t, \\ or \")";
            errors->push_back(SrcFormatErrorAt(file.name, lineNumber, at, message));
            return 0;
        }
        // With the loop's own step this passes both bytes of the escape, so the second backslash
        // of a pair does not start another escape.
        i++;
    }
    // Appending only here leaves *out as it was when a character or an escape is refused.
    out->append(text);
    return 1;
}

bool SrcIsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The column (in characters from 1) of the first malformed sequence, or 0.
static int _srcBadUtf8Column(const std::string &line, unsigned *badByte)
{
    const unsigned char *p = (const unsigned char *)line.data();
    size_t at = 0;
    int column = 1;
    while (at < line.size()) {
        uint32_t codePoint;
        // A result of 0 marks a malformed sequence; otherwise it is the number of bytes used, so
        // at advances by bytes while column advances by characters.
        int used = CodePageDecodeUtf8(p + at, line.size() - at, &codePoint);
        if (used == 0) {
            *badByte = p[at];
            return column;
        }
        at += (size_t)used;
        column++;
    }
    return 0;
}

int SrcFileFromText(const std::string &name, const std::string &text, SrcFile_t *file,
                    std::vector<std::string> *errors)
{
    file->name = name;
    file->lines.clear();
    size_t at = 0;
    // compare clips to the length of the text, so a text under three bytes is simply unequal.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        at = 3;
    int ok = 1;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        // next is fixed before end is trimmed, so the loop resumes past the whole line end. For
        // "a\r\nb" end is 2 and next 3; the '\r' then pulls end back to 1, giving "a", and "b"
        // follows as the last line. A final "\n" adds no empty line, and an empty text gives no
        // lines.
        size_t next = end == std::string::npos ? text.size() : end + 1;
        if (end == std::string::npos)
            end = text.size();
        if (end > at && text[end - 1] == '\r')
            end--;
        file->lines.push_back(text.substr(at, end - at));
        unsigned badByte = 0;
        int column = _srcBadUtf8Column(file->lines.back(), &badByte);
        if (column != 0) {
            char message[96];
            std::snprintf(message, sizeof(message), "malformed UTF-8 at column %d (byte 0x%02X)", column,
                          badByte);
            // The bad line stays in file->lines and the loop goes on, so later line numbers remain
            // right and one call reports each malformed line.
            errors->push_back(SrcFormatError(name, (int)file->lines.size(), message));
            ok = 0;
        }
        at = next;
    }
    return ok;
}

int SrcFileRead(const std::string &path, const std::string &name, SrcFile_t *file,
                std::vector<std::string> *errors)
{
    FILE *f = std::fopen(path.c_str(), "rb");
    if (f == NULL) {
        errors->push_back(SrcFormatError(name, 0, std::string("cannot read (") + std::strerror(errno) + ")"));
        return 0;
    }
    std::string text;
    char buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof(buffer), f)) > 0)
        text.append(buffer, got);
    // fread gives 0 at the end of the file and on an error alike. Only ferror tells them apart,
    // and it must be asked before fclose ends the stream.
    int failed = std::ferror(f);
    std::fclose(f);
    if (failed) {
        errors->push_back(SrcFormatError(name, 0, "cannot read (read error)"));
        return 0;
    }
    return SrcFileFromText(name, text, file, errors);
}

// Reads the quoted text that begins at line[*at] (a double quote), converts it
// and appends it to *text; *at moves past the closing quote. 0 with a message
// when the text is unterminated or cannot be converted.
int SrcParseQuoted(const SrcFile_t &file, int lineNumber, size_t *at, std::string *text,
                   std::vector<std::string> *errors)
{
    const std::string &line = file.lines[(size_t)lineNumber - 1];
    size_t begin = *at + 1;
    size_t i = begin;
    // Stepping over the byte after a backslash keeps an escaped quote from closing the text. For
    // "a\"b" with *at 0, the scan goes from 1 to 2, jumps to 4 and stops at 5, so bytes 1 to 4 are
    // converted and *at becomes 6. A backslash as the last byte of the line runs i to the end,
    // which counts as unterminated.
    while (i < line.size() && line[i] != '"') {
        if (line[i] == '\\' && i + 1 < line.size())
            i++;
        i++;
    }
    if (i >= line.size()) {
        errors->push_back(SrcFormatErrorAt(file.name, lineNumber, SrcColumnOf(line, *at),
                                           "unterminated text (no closing double quote)"));
        return 0;
    }
    if (!SrcConvertText(file, lineNumber, begin, i, text, errors))
        return 0;
    *at = i + 1;
    return 1;
}

// After a quoted text only blanks or a comment may follow.
int SrcCheckLineEnd(const SrcFile_t &file, int lineNumber, size_t at, std::vector<std::string> *errors)
{
    const std::string &line = file.lines[(size_t)lineNumber - 1];
    while (at < line.size() && SrcIsBlank(line[at]))
        at++;
    // The line may end right after the quote, so at is tested before the byte is read. A '#' needs
    // no blank before it.
    if (at < line.size() && line[at] != '#') {
        errors->push_back(SrcFormatErrorAt(file.name, lineNumber, SrcColumnOf(line, at),
                                           "unexpected text after the closing double quote"));
        return 0;
    }
    return 1;
}

std::string SrcTrim(const std::string &text)
{
    size_t b = 0, e = text.size();
    while (b < e && SrcIsBlank(text[b]))
        b++;
    // A text of blanks alone has b == e by now, so this loop does not run and the result is empty.
    while (e > b && SrcIsBlank(text[e - 1]))
        e--;
    return text.substr(b, e - b);
}

std::string SrcUpper(const std::string &text)
{
    std::string out = text;
    // Only ASCII letters change, byte by byte and whatever the locale, so code page bytes from
    // 0x80 up stay as they are.
    for (char &c : out)
        if (c >= 'a' && c <= 'z')
            c = (char)(c - 'a' + 'A');
    return out;
}

int SrcReadWhole(const std::string &path, const std::string &name, std::string *text,
                 std::vector<std::string> *errors)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        errors->push_back(SrcFormatError(name, 0, "missing (the file cannot be read)"));
        return 0;
    }
    std::ostringstream all;
    // An empty file only sets failbit on the string stream, so it still gives an empty text and a
    // result of 1.
    all << in.rdbuf();
    *text = all.str();
    return 1;
}

std::vector<std::string> SrcSplitCells(const std::string &text, char separator)
{
    std::vector<std::string> cells;
    size_t start = 0;
    // There is one more cell than there are separators, and empty cells are kept: "a, b,," gives
    // "a", "b", "" and "". Callers can therefore check the shape of a row by its cell count.
    for (;;) {
        size_t at = text.find(separator, start);
        cells.push_back(SrcTrim(text.substr(start, at == std::string::npos ? std::string::npos : at - start)));
        if (at == std::string::npos)
            break;
        start = at + 1;
    }
    return cells;
}

std::vector<std::string> SrcLineWords(const std::string &line)
{
    std::string body = line;
    // The '#' counts even inside a word: "12 3#4" gives "12" and "3".
    const size_t hash = body.find('#');
    if (hash != std::string::npos)
        body.erase(hash);
    std::istringstream in(body);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

bool SrcEndsWith(const std::string &text, const std::string &suffix)
{
    // The sizes are compared first because the unsigned subtraction would wrap for a text shorter
    // than the suffix.
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool SrcIsNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

int SrcListSources(const std::string &folder, const std::string &displayFolder, const char *what,
                   std::vector<std::string> *names, std::vector<std::string> *errors)
{
    std::error_code ec;
    std::vector<std::string> found;
    std::filesystem::directory_iterator it(std::filesystem::path(folder), ec);
    if (ec) {
        errors->push_back(SrcFormatError(displayFolder, 0, "cannot list the folder (" + ec.message() + ")"));
        return 0;
    }
    int ok = 1;
    // A failing increment sets ec and makes the iterator equal to the end, so the test of ec after
    // the loop is what tells a broken listing from a finished one.
    for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.' || name.back() == '~')
            continue;
        // A folder whose name ends in ".txt" is not a regular file and is handled like a wrong
        // extension.
        if (!it->is_regular_file(ec) || !SrcEndsWith(name, ".txt")) {
            if (what != NULL) {
                errors->push_back(SrcFormatError(displayFolder + "/" + name, 0,
                                                 std::string("not a ") + what + " source (sources are .txt files)"));
                ok = 0;
            }
            continue;
        }
        found.push_back(name);
    }
    if (ec) {
        errors->push_back(SrcFormatError(displayFolder, 0, "cannot list the folder (" + ec.message() + ")"));
        return 0;
    }
    // Byte order, whatever order the file system lists them in (a plain
    // insertion sort: a folder holds a handful of files).
    for (size_t i = 1; i < found.size(); i++)
        for (size_t j = i; j > 0 && found[j] < found[j - 1]; j--)
            found[j].swap(found[j - 1]);
    // Refused entries do not hold back the good names, which are appended even when ok is 0; a
    // listing that broke off appends none.
    names->insert(names->end(), found.begin(), found.end());
    return ok;
}

// Keeps the place a key came from beside it, so that the place survives the sort.
struct SrcSortKey_t {
    uint32_t key;
    uint32_t index;
};

static int _srcCompareKeys(const void *a, const void *b)
{
    // Compared rather than subtracted, since the difference of two 32-bit unsigned keys need not
    // fit an int. Equal keys give 0, which leaves their order to GSort.
    uint32_t x = ((const SrcSortKey_t *)a)->key;
    uint32_t y = ((const SrcSortKey_t *)b)->key;
    return x < y ? -1 : x > y ? 1 : 0;
}

std::vector<uint32_t> SrcOrderByKey(const std::vector<uint32_t> &keys)
{
    std::vector<SrcSortKey_t> sortKeys(keys.size());
    for (size_t i = 0; i < keys.size(); i++)
        sortKeys[i] = SrcSortKey_t{keys[i], (uint32_t)i};
    GSort(sortKeys.data(), sortKeys.size(), sizeof(SrcSortKey_t), _srcCompareKeys);
    // order[n] is the input place of the n-th smallest key: keys {30, 10, 20} give {1, 2, 0}.
    std::vector<uint32_t> order;
    order.reserve(keys.size());
    for (const SrcSortKey_t &k : sortKeys)
        order.push_back(k.index);
    return order;
}

int SrcHexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

int SrcParseRgb(const std::string &text, uint32_t *rgb)
{
    if (text.size() != 6)
        return 0;
    uint32_t value = 0;
    for (char c : text) {
        int digit = SrcHexDigit(c);
        if (digit < 0)
            return 0;
        // Six digits fill just 24 bits, so nothing is shifted out. *rgb is written only after the
        // last digit has passed.
        value = value << 4 | (uint32_t)digit;
    }
    *rgb = value;
    return 1;
}

static bool _srcIsCSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

int SrcParseInt(const std::string &text, const SrcIntRule_t &rule, int64_t *value, size_t *at)
{
    size_t i = at != nullptr ? *at : 0;
    if (rule.flags & SRC_INT_C_SPACE)
        while (i < text.size() && _srcIsCSpace(text[i]))
            i++;
    bool negative = false;
    // A sign the rule does not allow is left unread. The digit loop then stops at once, and the
    // result is SRC_INT_NOT_A_NUMBER.
    if (i < text.size() &&
        ((text[i] == '-' && rule.sign != SRC_SIGN_NONE) || (text[i] == '+' && rule.sign == SRC_SIGN_ANY))) {
        negative = text[i] == '-';
        i++;
    }
    uint64_t base = 10;
    // i may equal text.size() here, which compare accepts. The prefix does not count as a digit,
    // so "0x" alone is not a number.
    if ((rule.flags & SRC_INT_HEX) && (text.compare(i, 2, "0x") == 0 || text.compare(i, 2, "0X") == 0)) {
        base = 16;
        i += 2;
    }
    // The largest magnitude a signed 64-bit number of that sign holds.
    const uint64_t limit = negative ? (uint64_t)INT64_MAX + 1 : (uint64_t)INT64_MAX;
    uint64_t magnitude = 0;
    bool overflow = false;
    bool tooBig = false;
    int digits = 0;
    while (i < text.size() && (rule.maxDigits == 0 || digits < rule.maxDigits)) {
        int digit = base == 16 ? SrcHexDigit(text[i]) : (text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : -1);
        if (digit < 0)
            break;
        i++;
        digits++;
        // Tests before multiplying, so magnitude cannot wrap. With limit 9223372036854775807 and
        // magnitude 922337203685477580, a digit 7 still fits, while for 8 the quotient drops to
        // 922337203685477579 and overflow is set. Later digits are still read, so that *at ends
        // past the whole number.
        if (overflow || magnitude > (limit - (uint64_t)digit) / base)
            overflow = true;
        else
            magnitude = magnitude * base + (uint64_t)digit;
        // Stops at the digit that passes the limit, so *at may be left in the middle of a longer
        // run of digits.
        if (rule.maxMagnitude != 0 && (overflow || magnitude > rule.maxMagnitude)) {
            tooBig = true;
            break;
        }
    }
    if (at != nullptr)
        *at = i;
    if (tooBig)
        return SRC_INT_TOO_BIG;
    // Tested before overflow, so a whole text with too many digits and then a stray letter is not
    // a number rather than too big. Digits beyond maxDigits also count as leftover text here.
    if (digits == 0 || (at == nullptr && i != text.size()))
        return SRC_INT_NOT_A_NUMBER;
    if (overflow)
        return SRC_INT_TOO_BIG;
    *value = negative ? (int64_t)(0 - magnitude) : (int64_t)magnitude;
    // For the lowest 64-bit number magnitude is 2^63, and the unsigned 0 - magnitude above yields
    // its bit pattern without a signed overflow.
    return *value < rule.low || *value > rule.high ? SRC_INT_OUT_OF_RANGE : SRC_INT_OK;
}
