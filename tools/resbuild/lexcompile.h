// The dictionary compiler: the word sources (data/lexicon/*.txt) into the
// dictionary file "lexicon.dic" and the header of symbolic word numbers
// "lexwords.h".
//
// Source format, one word per entry:
//
//     # a comment line; blank lines are ignored
//     122 WORD_EMPIRE_SHORT_0 "Concord"
//     123 WORD_MEET_EMPIRE_0  "The first half of a long text, "
//                             "continued on the next line."
//     124 WORD_EMPIRE_NAME_0
//         "A text may also begin on the line after its symbols."
//
// An entry is the word number (decimal, 0 to 65534), its symbol (WORD_
// followed by capital letters, digits and underscores) or several symbols
// for a word that serves several purposes ("871 WORD_NONE
// WORD_STRUCT_RESOURCE_8 ..."), and its text in double quotes; lines that
// hold only a quoted text continue the entry above them (the pieces are
// joined as they stand). A "#" after the closing quote
// starts a comment. Escapes in texts: \" \\ \n \t. Numbers not given are
// empty words in the file; the word count is the highest number plus one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "source/lexicon/lexformat.h"
#include "tools/resbuild/srctext.h"

#define LEX_HIGHEST_WORD (LEX_MAX_WORDS - 1)

struct LexWordDef_t {
    uint32_t number;
    std::vector<std::string> symbols;  // one at least
    std::string text;  // code page bytes
    std::string file;  // where it was defined, for messages
    int line;
};

// Parses one source; appends its words to *words and "file:line: ..."
// messages to *errors. 1 when the source had no error.
int LexParseSource(const SrcFile_t &file, std::vector<LexWordDef_t> *words, std::vector<std::string> *errors);

// Sorts the words of every source by number and refuses duplicate numbers
// and symbols given twice (naming both places). 1 when there was none.
int LexCheckWords(std::vector<LexWordDef_t> *words, std::vector<std::string> *errors);

// The "lexicon.dic" image of checked, sorted words.
std::vector<uint8_t> LexBuildDictionary(const std::vector<LexWordDef_t> &words);

// The text of "lexwords.h" for checked, sorted words.
std::string LexBuildHeader(const std::vector<LexWordDef_t> &words);

// The word count of checked, sorted words: the highest number plus one.
uint32_t LexWordCount(const std::vector<LexWordDef_t> &words);
