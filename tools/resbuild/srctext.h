// Reading the authored text sources under data/: a file as numbered lines of
// UTF-8, and the "file:line: message" form of every complaint about them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SrcFile_t {
    std::string name;                // the name messages use, e.g. "data/text/teachtip.txt"
    std::vector<std::string> lines;  // line n is lines[n - 1], without its line end
};

// Splits text into lines at "\n" (a "\r" before it is dropped) after removing
// a UTF-8 byte order mark at the start. Every line must be well-formed UTF-8:
// 1, or 0 with "name:line: ..." messages appended to *errors.
int SrcFileFromText(const std::string &name, const std::string &text, SrcFile_t *file,
                    std::vector<std::string> *errors);
// Reads the file at path and splits it as above; a file that cannot be read
// gives "name: cannot read (reason)".
int SrcFileRead(const std::string &path, const std::string &name, SrcFile_t *file,
                std::vector<std::string> *errors);

// "name:line: message", or "name: message" for line 0.
std::string SrcFormatError(const std::string &name, int line, const std::string &message);
// "name:line:column: message".
std::string SrcFormatErrorAt(const std::string &name, int line, int column, const std::string &message);

// The column (in characters, from 1) of the byte at offset in a UTF-8 line.
int SrcColumnOf(const std::string &line, size_t offset);

// Turns the UTF-8 text line[begin, end) of line number lineNumber into code
// page bytes appended to *out, with the escapes \\ (a backslash), \" (a
// double quote), \n (a line break) and \t (a tab). 1, or 0 with a
// "name:line:column: ..." message appended to *errors for an unknown escape
// or a character the code page lacks.
int SrcConvertText(const SrcFile_t &file, int lineNumber, size_t begin, size_t end, std::string *out,
                   std::vector<std::string> *errors);

// Space and tab.
bool SrcIsBlank(char c);

// Reads the quoted text that begins at line[*at] (a double quote; a backslash
// escapes the next character), converts it and appends it to *text; *at moves
// past the closing quote. 0 with a message when the text is unterminated or
// cannot be converted.
int SrcParseQuoted(const SrcFile_t &file, int lineNumber, size_t *at, std::string *text,
                   std::vector<std::string> *errors);
// Only blanks or a comment may follow a line's last quoted text: 1, or 0
// with a message.
int SrcCheckLineEnd(const SrcFile_t &file, int lineNumber, size_t at, std::vector<std::string> *errors);

// text without the blanks and tabs around it.
std::string SrcTrim(const std::string &text);
// A copy with a to z in upper case (the game's name comparisons).
std::string SrcUpper(const std::string &text);
// Reads the whole file at path into *text; 1, or 0 with the message "<name>:
// missing (the file cannot be read)" appended to *errors.
int SrcReadWhole(const std::string &path, const std::string &name, std::string *text,
                 std::vector<std::string> *errors);

// The words of a separated line: the text split at every separator, each
// cell without the blanks around it (an empty text is one empty cell).
std::vector<std::string> SrcSplitCells(const std::string &text, char separator);
// The words of a line of a number table: the line up to any '#' (what
// follows is a comment) split at blanks; none for a blank line.
std::vector<std::string> SrcLineWords(const std::string &line);
// 1 when text ends in suffix.
bool SrcEndsWith(const std::string &text, const std::string &suffix);
// Lower-case letters a to z, digits and the underscore: the characters of
// member names and of the names sources give.
bool SrcIsNameChar(char c);

// The names of the sources (".txt" files) of a folder, in byte order,
// appended to *names. Hidden files and editor backups (ending in "~") are
// passed over; so is any other file or folder when what is NULL, else it
// is refused with "<displayFolder>/<name>: not a <what> source (sources are
// .txt files)" and the listing goes on. 1, or 0 with messages (a folder that
// cannot be listed: "<displayFolder>: cannot list the folder (reason)").
int SrcListSources(const std::string &folder, const std::string &displayFolder, const char *what,
                   std::vector<std::string> *names, std::vector<std::string> *errors);

// The places of keys in ascending order of the keys, equal keys in the
// order they came (the project sort, GSort): definitions are sorted through
// their keys and places, so that each is copied once.
std::vector<uint32_t> SrcOrderByKey(const std::vector<uint32_t> &keys);

// ---------------------------------------------------------------------------
// Numbers

// The value of a hexadecimal digit (0-9, a-f, A-F), or -1.
int SrcHexDigit(char c);
// Exactly six hexadecimal digits "RRGGBB" as 0xRRGGBB: 1, or 0.
int SrcParseRgb(const std::string &text, uint32_t *rgb);

// The signs a whole number may carry.
#define SRC_SIGN_NONE 0    // digits only
#define SRC_SIGN_MINUS 1   // an optional '-'
#define SRC_SIGN_ANY 2     // an optional '-' or '+'

// Flags of a rule.
#define SRC_INT_HEX 1      // "0x" or "0X" then hexadecimal digits; else decimal digits
#define SRC_INT_C_SPACE 2  // C white space before the sign is passed over, as strtol does

// How SrcParseInt reads a whole number.
struct SrcIntRule_t {
    int64_t low = INT64_MIN;     // the values accepted
    int64_t high = INT64_MAX;
    int sign = SRC_SIGN_NONE;
    int flags = 0;
    int maxDigits = 0;           // at most this many digits are read (0: any number)
    uint64_t maxMagnitude = 0;   // 0, or a magnitude past which the number is
                                 // SRC_INT_TOO_BIG as soon as its digits pass it
};

// What SrcParseInt found.
#define SRC_INT_OK 0
#define SRC_INT_NOT_A_NUMBER 1   // no digits, or (a whole text) anything after them
#define SRC_INT_TOO_BIG 2        // past maxMagnitude, or past the 64-bit range
#define SRC_INT_OUT_OF_RANGE 3   // a number outside low to high, in *value

// The one reader of whole numbers: the optional white space (SRC_INT_C_SPACE)
// and sign, then the digits. Without at the number is the whole text; with
// at it starts at text[*at] and ends at the first character that is not one
// of its digits, and *at moves past what was read (sign and digits) whatever
// the result. *value is set for SRC_INT_OK and SRC_INT_OUT_OF_RANGE.
int SrcParseInt(const std::string &text, const SrcIntRule_t &rule, int64_t *value, size_t *at = nullptr);
