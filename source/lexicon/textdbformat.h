// The keyed text database file (".tdb"), shared by the game's reader and the
// resource builder. Little-endian.
//
//   0          int32  entry count n
//   4          int32  0 in the file (the entry table's address once loaded)
//   8          int32  scratch size: at least the longest text record
//   12         int32  0 in the file (the scratch buffer's address once loaded)
//   16 + 16i   entry i: key (uint32), record length L (uint32), 0 (int32),
//              offset of the record from the end of the entry table (int32);
//              entries sorted by key, ascending, unsigned, keys unique
//   16 + 16n   the text records: a lead byte, the L - 3 text characters and
//              two trailing bytes (the builder writes 0 for the lead and
//              trailing bytes)
#pragma once

#include <cstdint>

#define TEXTDB_HEADER_SIZE 16
#define TEXTDB_ENTRY_SIZE 16
#define TEXTDB_ENTRY_KEY 0
#define TEXTDB_ENTRY_LENGTH 4
#define TEXTDB_ENTRY_ADDRESS 8
#define TEXTDB_ENTRY_OFFSET 12
#define TEXTDB_RECORD_OVERHEAD 3     // lead byte and two trailing bytes
// A database must stay below this size.
#define TEXT_DB_INTERNAL_LIMIT 819200
