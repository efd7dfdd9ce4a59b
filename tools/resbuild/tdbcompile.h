// The text database compiler: one source (data/text/<name>.txt) into one
// keyed text database "<name>.tdb".
//
// Source format, one text per entry:
//
//     # a comment line
//     1001: The first line of the text,
//         and its continuation: lines that begin with a blank continue the
//         entry above them and are joined to it with one space.
//     0x00A00003: keys are decimal or hexadecimal (0x), 0 to 0xFFFFFFFF.
//
// A blank line or a comment line ends an entry. The text is taken without
// the blanks around it; escapes: \n (a line break), \t, \\ and \".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "source/lexicon/textdbformat.h"
#include "tools/resbuild/srctext.h"

struct TdbEntryDef_t {
    uint32_t key;
    std::string text;  // code page bytes
    std::string file;  // where it was defined, for messages
    int line;
};

// Parses one source; appends its entries to *entries and "file:line: ..."
// messages to *errors. 1 when the source had no error.
int TdbParseSource(const SrcFile_t &file, std::vector<TdbEntryDef_t> *entries, std::vector<std::string> *errors);

// Sorts the entries by key (unsigned, ascending), refuses duplicate keys and
// builds the ".tdb" image in *image; refuses a database that would reach
// TEXT_DB_INTERNAL_LIMIT bytes (a message naming name). 1 on success.
int TdbBuildDatabase(const std::string &name, std::vector<TdbEntryDef_t> *entries, std::vector<uint8_t> *image,
                     std::vector<std::string> *errors);
