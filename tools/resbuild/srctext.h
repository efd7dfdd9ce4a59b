// Reading the authored text sources under data/: a file as numbered lines of
// UTF-8, and the "file:line: message" form of every complaint about them.
#pragma once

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
