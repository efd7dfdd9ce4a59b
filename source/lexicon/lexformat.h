// The dictionary file "lexicon.dic", shared by the game's reader and the
// resource builder. Little-endian; fields are read and written at byte
// offsets (platform/os/osbytes.h).
//
//   0            int32   offset D of the word table
//   D            4 bytes not read (written as 0)
//   D + 4        uint16  word count
//   D + 6 + 8n   int32   offset of word n's text from the start of the file
//   D + 10 + 8n  4 bytes not read (written as 0)
//   texts        NUL-terminated, 8-bit code page
#pragma once

#include <cstdint>

#define LEX_HEADER_SIZE 4
#define LEX_TABLE_COUNT 4            // from D
#define LEX_TABLE_ENTRIES 6          // from D
#define LEX_ENTRY_SIZE 8
#define LEX_ENTRY_TEXT_OFFSET 0      // within an entry
#define LEX_MAX_WORDS 65535          // word numbers are 16-bit

// The size of the word table of count words.
inline uint32_t LexTableSize(uint32_t count)
{
    return LEX_TABLE_ENTRIES + LEX_ENTRY_SIZE * count;
}
