#include "tools/resbuild/srctext.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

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
            if (next > ' ' && next < 0x7F)
                message = std::string("unknown escape \\") + next;
            else if (next != '\0')
                message = "unknown escape (a backslash before a character that is not n, t, \\ or \")";
            errors->push_back(SrcFormatErrorAt(file.name, lineNumber, at, message));
            return 0;
        }
        i++;
    }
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
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        at = 3;
    int ok = 1;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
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
    while (e > b && SrcIsBlank(text[e - 1]))
        e--;
    return text.substr(b, e - b);
}

std::string SrcUpper(const std::string &text)
{
    std::string out = text;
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
    all << in.rdbuf();
    *text = all.str();
    return 1;
}
