// Keyed text databases: ".tdb" members of the resource archive (layout in
// textdbformat.h) holding longer texts under 32-bit keys.
//
// A database is one block: the file image followed by a scratch buffer of the
// header's scratch size. The image keeps its layout; at load its address
// words are filled with offsets from the start of the block (the entry table,
// each entry's text record, the scratch buffer), which the accessors turn into
// addresses. Every offset and length is checked at load, so a damaged file is
// refused there and lookups never leave the block.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lib/containers/gdllist.h"
#include "source/lexicon/textdbformat.h"

typedef struct TextDB_t TextDB_t;

// The copy of one entry that TextDBSelect lists: the key, the record length L
// and the address of the text record inside the database (a lead byte, the
// L - 3 text characters, two trailing bytes; not NUL-terminated). Valid while
// the database is loaded.
typedef struct TextDBEntry_t {
    uint32_t key;
    uint32_t length;
    const char *record;
} TextDBEntry_t;

// The filter of TextDBSelect: non-zero keeps the entry.
typedef int (*TextDBFilterFunc_t)(void *userData, uint32_t key);

// Loads the member name from the open resource archive. A missing or empty
// member fails "size > 0", one of TEXT_DB_INTERNAL_LIMIT bytes or more fails
// "size < TEXT_DB_INTERNAL_LIMIT" (each followed by a line with the member's
// name and the reason), no memory fails "textDB != NULL". A damaged
// file (count, entries, records or scratch size that do not fit, keys out of
// order) is refused: the reason is printed and the result is NULL.
TextDB_t *TextDBLoad(const char *name);

// The text under key, NUL-terminated in the database's scratch buffer (the
// next lookup overwrites it); NULL when the key is absent (or no database).
const char *TextDBGetText(TextDB_t *textDB, uint32_t key);

// A new list (default allocation functions) of copies of every entry, in
// table order, for which filter(userData, key) is non-zero; an empty list
// when none passes. The caller destroys it with GdlListDestroy.
GdlList_t *TextDBSelect(TextDB_t *textDB, TextDBFilterFunc_t filter, void *userData);

// Copies the text of a selected entry into dest (at most destSize - 1
// characters, always terminated); returns the characters written.
int32_t TextDBEntryCopyText(const TextDBEntry_t *entry, char *dest, size_t destSize);

// Releases the database's block with MemoryFree.
void TextDBFree(TextDB_t *textDB);
